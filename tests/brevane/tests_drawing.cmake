# Drawing context: shapes and clip, blits, frames, fonts and the recording context.
list(APPEND BREVANE_TEST_SOURCES test_idc.cpp test_idc_blit.cpp test_idc_frame.cpp)
