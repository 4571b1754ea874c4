# Files: the .cskin archive (writer, reader, container handler) and the folder walks.
list(APPEND BREVANE_SOURCES Archive.cpp FileWalk.cpp)
