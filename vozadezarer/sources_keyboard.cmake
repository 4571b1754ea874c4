# The on-screen keyboard.
list(APPEND VOZADEZARER_SOURCES
  controls/ElementKeyboardBox.cpp
)
