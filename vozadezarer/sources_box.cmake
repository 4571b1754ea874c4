# The box container and the auto-hide box.
list(APPEND VOZADEZARER_SOURCES
  elements/ElementBox.cpp
  elements/ElementAutoHideBox.cpp
)
