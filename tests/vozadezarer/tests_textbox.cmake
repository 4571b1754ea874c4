# The text box.
list(APPEND VOZADEZARER_TEST_SOURCES
  test_textbox.cpp
)
