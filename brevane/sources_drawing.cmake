# Drawing context IDC/IDCdir and the recording context for tests. AGG (static, position
# independent, as the library may end up in loadable modules) rasterises the smooth shapes
# and the rotated and filtered blits.
find_path(AGG_INCLUDE_DIR agg_basics.h PATH_SUFFIXES agg2 REQUIRED)
find_library(AGG_PIC_LIBRARY NAMES agg_pic REQUIRED)
list(APPEND BREVANE_SOURCES IDC.cpp IDCShapes.cpp IDCBlit.cpp RecordingDC.cpp)
list(APPEND BREVANE_LIBS ${AGG_PIC_LIBRARY})
# AGG's headers are a system library's: included with -isystem so that their own warnings stay
# out of our warning-free build.
# AGG's inline rasterizer code also shifts negative cover values left (defined since C++20,
# and what every compiler we use does); the sanitizer's shift-base check would stop every
# sanitized run on it, so it is left out for the two files that include AGG.
set(IDC_AGG_OPTIONS -isystem ${AGG_INCLUDE_DIR})
if(ONDREL_SANITIZE)
  list(APPEND IDC_AGG_OPTIONS -fno-sanitize=shift-base)
endif()
set_source_files_properties(IDCShapes.cpp IDCBlit.cpp PROPERTIES COMPILE_OPTIONS "${IDC_AGG_OPTIONS}")
