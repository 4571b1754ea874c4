# XML tree (reader and writers) and the stylesheet.
list(APPEND VOZADEZARER_SOURCES
  VOZADEzarerXml.cpp
  StyleSheet.cpp
)
