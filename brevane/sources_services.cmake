# Services: downloads on their own thread, busy clock, beat, random texts, decompression
# (zlib), text cursor, photo mark, clipboard text and the configuration store.
find_package(ZLIB REQUIRED)
list(APPEND BREVANE_SOURCES Download.cpp Services.cpp Config.cpp)
list(APPEND BREVANE_LIBS ZLIB::ZLIB Threads::Threads)
