# The splitter, the zoomable image box and the slider box.
list(APPEND VOZADEZARER_TEST_SOURCES
  test_sliderbox.cpp
  test_splitter.cpp
  test_zoomeable.cpp
)
