# The button, the canvas, the check box and the radio button.
list(APPEND VOZADEZARER_SOURCES
  controls/ElementButton.cpp
  controls/ElementCanvas.cpp
  controls/ElementCheckBox.cpp
  controls/ElementRadioButton.cpp
)
