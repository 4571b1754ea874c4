# HTTP fetch core (libcurl): fetches into memory or files, and the plug-in host's HTTP service.
find_package(CURL REQUIRED)
list(APPEND BREVANE_SOURCES HttpFetch.cpp)
list(APPEND BREVANE_LIBS CURL::libcurl)
# The host's HTTP service fills the plug-in interface's request record.
include_directories(${PROJECT_SOURCE_DIR}/plugins)
