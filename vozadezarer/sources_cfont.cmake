# The font manager and its bitmap-font (".cfont") renderer.
list(APPEND VOZADEZARER_SOURCES
  FontManager.cpp
  controls/CfontFormat.cpp
  controls/FontRendererCFONT.cpp
)
