# The paint compositor, input routing, image downloads and page animations.
list(APPEND VOZADEZARER_TEST_SOURCES test_compositor.cpp test_input.cpp test_animations.cpp test_download.cpp)
