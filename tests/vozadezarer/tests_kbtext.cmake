# The on-screen keyboard typing into a text box through its page.
list(APPEND VOZADEZARER_TEST_SOURCES
  test_keyboard_textbox.cpp
)
