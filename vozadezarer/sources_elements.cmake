# Element framework: the element base (tree, attributes, events and commands, sizing) and the
# page, box, scroll bar and list box parts the engine core relies on.
list(APPEND VOZADEZARER_SOURCES
  elements/Element.cpp
  elements/ElementAttributes.cpp
  elements/ElementEvents.cpp
  elements/ElementSizing.cpp
)
