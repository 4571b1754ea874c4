# The button and the canvas.
list(APPEND VOZADEZARER_TEST_SOURCES
  test_button.cpp
)
