# The .cskin archive and its container handler, and the folder walks.
list(APPEND BREVANE_TEST_SOURCES test_archive.cpp test_filewalk.cpp)
