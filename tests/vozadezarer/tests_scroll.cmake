# The scroll bar and scroll controller.
list(APPEND VOZADEZARER_TEST_SOURCES
  test_scrollbar.cpp
)
