# Image filters, and the skins assembled beside the program.
list(APPEND VOZADEZARER_TEST_SOURCES test_imagefilter.cpp)
