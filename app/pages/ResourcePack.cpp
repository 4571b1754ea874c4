/*
 * Reads text members of the resource pack by joining the pack's path and the member's name; a
 * process-wide override path wins over the default.
 */
#include "pages/ResourcePack.h"

#include "OndrelApp.h"
#include "skin/ResourceManager.h"

namespace {
DString& PackPath() {
  static DString path;
  return path;
}
}  // namespace

// Null works like an empty path and brings the default back.
void SetResourcePackPath(const char* path) { PackPath() = path ? path : ""; }

DString ResourcePackPath() {
  DString path = PackPath();
  if (path.IsEmpty()) {
    path = TOndrelApp::ProgramFolder();
    path << "/res.res";
  }
  return path;
}

DString ReadResourceText(TOndrelApp* app, TVOZADEzarerResourceManager& resources, const char* name) {
  DString path = ResourcePackPath();
  path << "/" << (name ? name : "");
  DString text, error;
  if (!resources.ReadTextFile(text, path, &error)) {
    DString line("Resource pack: ");
    line << (name ? name : "") << " not read: " << error << "\n";
    app->Engine().RegistraGPS2(line.c_str(), true);
    // Returns a fresh empty text, not whatever the failed read left behind.
    return DString();
  }
  return text;
}
