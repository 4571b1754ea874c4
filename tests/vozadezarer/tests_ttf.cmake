# The TrueType renderer: faces, caches and measuring; layout, rich text and drawing. The
# fonts come from the extra fonts folder assembled beside the test program.
list(APPEND VOZADEZARER_TEST_SOURCES test_ttf.cpp test_ttf_layout.cpp)
if(TARGET ondrel_symbols)
  cmake_language(DEFER CALL add_dependencies vozadezarer_tests ondrel_symbols)
endif()
