# Skin settings and loading, resource manager, themes. The test of the project's own default
# skin reads the symbols/ folder assembled beside the test program.
list(APPEND VOZADEZARER_TEST_SOURCES test_configuration.cpp test_loadskin.cpp test_resources.cpp test_theme.cpp)
if(TARGET ondrel_symbols)
  cmake_language(DEFER CALL add_dependencies vozadezarer_tests ondrel_symbols)
endif()
