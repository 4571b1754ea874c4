# The tab box and the repeater.
list(APPEND VOZADEZARER_TEST_SOURCES
  test_tabbox.cpp
)
