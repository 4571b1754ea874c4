# Pages, user controls and inner-page frames, through the page driver that later page tests
# reuse.
list(APPEND VOZADEZARER_TEST_SOURCES
  PageDriver.cpp
  test_page.cpp
  test_usercontrol.cpp
)
