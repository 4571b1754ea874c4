# The box container and the auto-hide box.
list(APPEND VOZADEZARER_TEST_SOURCES
  test_box.cpp
)
