# The on-screen keyboard.
list(APPEND VOZADEZARER_TEST_SOURCES
  test_keyboard.cpp
)
