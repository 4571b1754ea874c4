# The engine's paint compositor and input routing, the image download manager and the page
# animations.
list(APPEND VOZADEZARER_SOURCES
  Compositor.cpp
  InputRouting.cpp
  DownloadManager.cpp
  PageAnimations.cpp
)
