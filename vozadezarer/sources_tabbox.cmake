# The tab box with its row of tabs and stack of pages.
list(APPEND VOZADEZARER_SOURCES
  controls/ElementTabBox.cpp
)
