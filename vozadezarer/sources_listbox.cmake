# The list box: rows, attributes, compiled form and layout; drawing; selection, pointer and keys.
list(APPEND VOZADEZARER_SOURCES
  elements/ElementListBox.cpp
  elements/ListBoxDraw.cpp
  elements/ListBoxInput.cpp
)
