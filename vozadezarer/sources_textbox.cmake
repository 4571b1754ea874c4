# The text box.
list(APPEND VOZADEZARER_SOURCES
  controls/ElementTextBox.cpp
)
