# Sources of the SVG reader and renderer, shared by the module and the fuzz build.
set(SVG_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SvgColors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SvgDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SvgException.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SvgPathTokenizer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SvgRasterizer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SvgReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SvgRender.cpp)
