# The button and the canvas.
list(APPEND VOZADEZARER_SOURCES
  controls/ElementButton.cpp
  controls/ElementCanvas.cpp
)
