# Box arrangements: the plain layout functions, and boxes laid out through the engine.
list(APPEND VOZADEZARER_TEST_SOURCES test_boxlayout.cpp test_boxlayout_box.cpp)
