# The engine object's core: page stack, command record and posted events, tick and element
# timers, and the placeholders of the keys manager, download manager and page animations.
# (VOZADEzarer.cpp itself is listed with the skin sources.)
list(APPEND VOZADEZARER_SOURCES
  Command.cpp
  PageStack.cpp
  Tick.cpp
  KeysManager.cpp
  DownloadManager.cpp
  PageAnimations.cpp
)
