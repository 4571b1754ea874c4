# Element factory and host hooks, length units and screen scale, text services, font manager.
list(APPEND VOZADEZARER_TEST_SOURCES test_factory.cpp test_fontmanager.cpp test_textservices.cpp test_units.cpp)
