# The splitter, the zoomable image box and the slider box.
list(APPEND VOZADEZARER_SOURCES
  controls/ElementImageZoomeableBox.cpp
  controls/ElementSliderBox.cpp
  controls/ElementSplitter.cpp
)
