# The skin compiler and the developer modes (compile skins, convert splashes, raise the
# required skin version, unpack an archive). The version bump edits the required-version
# header of this source tree and the splash conversion reads the splash folder of the
# source tree: both locations are recorded here at build time.
list(APPEND VOZADEZARER_SOURCES SkinCompiler.cpp)
set_source_files_properties(SkinCompiler.cpp PROPERTIES COMPILE_DEFINITIONS
  "ONDREL_SKIN_VERSION_HEADER=\"${CMAKE_CURRENT_SOURCE_DIR}/VOZADEzarerConfigurationSkinRequiredVersion.h\";ONDREL_SPLASH_SOURCE=\"${PROJECT_SOURCE_DIR}/symbols/splashes\"")
