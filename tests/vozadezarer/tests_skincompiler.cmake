# The skin compiler and developer modes. Its tests read the default skin and its archive
# assembled beside the test program.
list(APPEND VOZADEZARER_TEST_SOURCES test_skincompiler.cpp)
if(TARGET ondrel_symbols)
  cmake_language(DEFER CALL add_dependencies vozadezarer_tests ondrel_symbols)
endif()
