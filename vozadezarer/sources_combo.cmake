# The combo box, the image boxes (image box, animated image box, image list) and the track bar.
list(APPEND VOZADEZARER_SOURCES
  controls/ElementComboBox.cpp
  controls/ElementImageBox.cpp
  controls/ElementTrackBar.cpp
)
