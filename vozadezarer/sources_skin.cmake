# Skin settings and loading, resource manager, themes, and the engine object they hang on.
list(APPEND VOZADEZARER_SOURCES
  VOZADEzarer.cpp
  Configuration.cpp
  SkinLoading.cpp
  ResourceManager.cpp
  Theme.cpp
)
