# Image filters, and the skins assembled beside the program (symbols/, target ondrel_symbols).
list(APPEND VOZADEZARER_TEST_SOURCES test_imagefilter.cpp test_symbols.cpp)
if(TARGET ondrel_symbols)
  cmake_language(DEFER CALL add_dependencies vozadezarer_tests ondrel_symbols)
endif()
