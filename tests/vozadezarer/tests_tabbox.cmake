# The tab box and the repeater.
list(APPEND VOZADEZARER_TEST_SOURCES
  test_repeater.cpp
  test_tabbox.cpp
)
