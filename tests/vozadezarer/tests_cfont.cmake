# The bitmap-font renderer and its file reader (CfontWriter.h builds the fixture files).
list(APPEND VOZADEZARER_TEST_SOURCES test_cfont.cpp)
