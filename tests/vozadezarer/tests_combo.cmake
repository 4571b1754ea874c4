# The combo box, the image boxes and the track bar.
list(APPEND VOZADEZARER_TEST_SOURCES
  test_combobox.cpp
  test_imagebox.cpp
  test_trackbar.cpp
)
