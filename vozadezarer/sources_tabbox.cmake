# The tab box with its row of tabs and stack of pages; the repeater and its rows.
list(APPEND VOZADEZARER_SOURCES
  controls/ElementRepeater.cpp
  controls/ElementTabBox.cpp
)
