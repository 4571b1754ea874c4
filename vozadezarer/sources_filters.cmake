# Image filters that themes run over bitmaps as they are read.
list(APPEND VOZADEZARER_SOURCES ImageFilter.cpp)
