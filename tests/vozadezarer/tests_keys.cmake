# The keys manager (key events, press kinds and timing, commands, input lock, mapping) and its
# key-map file (reading, writing, the default map installed beside the program).
list(APPEND VOZADEZARER_TEST_SOURCES test_keys.cpp test_keys_map.cpp)
