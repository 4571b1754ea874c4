# The bitmap-font renderer and its file reader (CfontWriter.h builds the fixture files), and
# the system text renderer (it reads the fonts assembled beside the test program).
list(APPEND VOZADEZARER_TEST_SOURCES test_cfont.cpp test_gdi.cpp)
if(TARGET ondrel_symbols)
  cmake_language(DEFER CALL add_dependencies vozadezarer_tests ondrel_symbols)
endif()
