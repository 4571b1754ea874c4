# The label family (label, anchor, auto-fit label, scrolling label) and the progress bar.
list(APPEND VOZADEZARER_SOURCES
  controls/ElementLabel.cpp
  controls/ElementAnchor.cpp
  controls/ElementAutoFitLabel.cpp
  controls/ElementSliderLabel.cpp
  controls/ElementProgressBar.cpp
)
