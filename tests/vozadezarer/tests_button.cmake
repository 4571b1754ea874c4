# The button, the canvas, the check box and the radio button.
list(APPEND VOZADEZARER_TEST_SOURCES
  test_button.cpp
  test_checkbox.cpp
)
