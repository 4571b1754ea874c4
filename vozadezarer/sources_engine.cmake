# The engine object's core: page stack, command record and posted events, tick and element
# timers. The keys manager (sources_keys.cmake) and the compositor, input routing, downloads
# and page animations (sources_compositor.cmake) list their own sources.
# (VOZADEzarer.cpp itself is listed with the skin sources.)
list(APPEND VOZADEZARER_SOURCES
  Command.cpp
  PageStack.cpp
  Tick.cpp
)
