# The scroll bar, which is also the scroll controller of VerticalScroll boxes and list boxes.
list(APPEND VOZADEZARER_SOURCES
  elements/ElementVScrollBar.cpp
)
