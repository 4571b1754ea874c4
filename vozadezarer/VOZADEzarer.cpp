/*
 * Publishes the engine's configuration through a static pointer while the engine lives, hands font
 * registration to the font manager, and builds skin paths in two joins, skin folder first and then
 * file.
 */
#include "VOZADEzarer.h"

TVOZADEzarer::TVOZADEzarer() : fontManager(this), resourceManager(this) {
  TVOZADEzarerConfiguration::current = &configuration;
}

TVOZADEzarer::~TVOZADEzarer() {
  // Another engine built later may have published its own record; that one must stay.
  if (TVOZADEzarerConfiguration::current == &configuration) TVOZADEzarerConfiguration::current = nullptr;
}

bool TVOZADEzarer::LoadFontFile(const char* file) { return fontManager.AddFont(file, tempPath.c_str(), ""); }

void TVOZADEzarer::ReleaseFonts() { fontManager.Clear(); }

TStringNomFitx TVOZADEzarer::GetSkinFilePath(const char* skin, const char* file) const {
  TStringNomFitx folder;
  folder.Set_Path_y_Fitx(skinsPath.c_str(), skin ? skin : "");
  TStringNomFitx path;
  path.Set_Path_y_Fitx(folder.c_str(), file ? file : "");
  return path;
}
