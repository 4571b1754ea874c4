# Menus and menu items, the tool bar with its overflow menu, and the separator.
list(APPEND VOZADEZARER_SOURCES
  elements/ElementMenu.cpp
  elements/ElementMenuItem.cpp
  elements/ElementToolBar.cpp
  controls/ElementSeparator.cpp
)
