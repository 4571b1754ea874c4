# The keys manager: key events, held keys, key definitions fired by press kind and timing
# (KeysManager.cpp) and the key-map file it loads and saves (KeyMap.cpp).
list(APPEND VOZADEZARER_SOURCES
  KeysManager.cpp
  KeyMap.cpp
)
