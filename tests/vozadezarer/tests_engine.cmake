# The engine object's core: page stack, posted events, tick and element timers. TestEngine.h
# is the window-free engine that the other areas' tests reuse.
list(APPEND VOZADEZARER_TEST_SOURCES test_pagestack.cpp test_posted.cpp test_tick.cpp)
