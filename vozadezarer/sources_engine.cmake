# The engine object's core: page stack, command record and posted events, tick and element
# timers, and the placeholders of the download manager and page animations. The keys manager
# lists its own sources (sources_keys.cmake).
# (VOZADEzarer.cpp itself is listed with the skin sources.)
list(APPEND VOZADEZARER_SOURCES
  Command.cpp
  PageStack.cpp
  Tick.cpp
  DownloadManager.cpp
  PageAnimations.cpp
)
