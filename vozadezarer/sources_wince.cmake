# The UI engine in a desktop window: the window, the message loop, window modes and placement,
# the splash window, drops, clipboard, physical screen size and registered window messages.
list(APPEND VOZADEZARER_SOURCES
  VOZADEzarerWinCE.cpp
  WinCEServices.cpp
)
list(APPEND VOZADEZARER_LIBS platform)
