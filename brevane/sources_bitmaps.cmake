# Bitmaps (TDibIG, TGetTDibBits) and bitmap files (TDibIGformat: png, jpeg, bmp, cbmp, svg
# through the SVG plug-in loaded at run time).
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
list(APPEND BREVANE_SOURCES DibIG.cpp DibIGformat.cpp BitmapCodecs.cpp)
list(APPEND BREVANE_LIBS PNG::PNG JPEG::JPEG ${CMAKE_DL_LIBS})
# The SVG reader follows the plug-in interface's records and export prototypes.
include_directories(${PROJECT_SOURCE_DIR}/plugins)
