# The font manager, its bitmap-font (".cfont") renderer and the system text renderer (drawn
# with FreeType from a system face).
find_package(Freetype REQUIRED)
list(APPEND VOZADEZARER_SOURCES
  FontManager.cpp
  controls/CfontFormat.cpp
  controls/FontRendererCFONT.cpp
  controls/FontRendererGDI.cpp
)
list(APPEND VOZADEZARER_LIBS Freetype::Freetype)
