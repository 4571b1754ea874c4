# Values: colour text syntax, named colours, rectangles, fonts, the blit transform.
list(APPEND BREVANE_TEST_SOURCES test_values.cpp)
