# Bitmaps and bitmap files; the svg tests read through the SVG plug-in built beside the tests.
list(APPEND BREVANE_TEST_SOURCES test_dibig.cpp test_dibigformat.cpp)
if(TARGET ZarnPlugIn_SVG)
  cmake_language(DEFER CALL add_dependencies brevane_tests ZarnPlugIn_SVG)
endif()
