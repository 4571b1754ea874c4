# Downloads (loopback HTTP server, file:// and local paths), services and configuration.
list(APPEND BREVANE_TEST_SOURCES test_download.cpp test_services.cpp test_config.cpp)
