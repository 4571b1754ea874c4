# HTTP fetch core, against a loopback server started by the test itself.
list(APPEND BREVANE_TEST_SOURCES test_httpfetch.cpp)
include_directories(${PROJECT_SOURCE_DIR}/plugins)
