# XML tree (reader, lookups, writers) and the stylesheet.
list(APPEND VOZADEZARER_TEST_SOURCES test_xml.cpp test_stylesheet.cpp)
