# Element records: background, border, margin and padding, shortcut, font style.
list(APPEND VOZADEZARER_SOURCES
  Background.cpp
  Border.cpp
  MarginPadding.cpp
  Shortcut.cpp
  controls/FontStyle.cpp
)
