# The TrueType renderer (FreeType): faces, size and glyph caches, line layout, rich-text
# markup and drawing.
find_package(Freetype REQUIRED)
list(APPEND VOZADEZARER_SOURCES
  controls/FontRendererTTF.cpp
  controls/TextLayoutTTF.cpp
  controls/RichText.cpp
)
list(APPEND VOZADEZARER_LIBS Freetype::Freetype)
