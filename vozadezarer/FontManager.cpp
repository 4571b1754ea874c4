#include "FontManager.h"

#include <strings.h>

#include <cstring>

#include "FicheroUMB.h"
#include "NomFitx.h"
#include "VOZADEzarer.h"

namespace {

// Whether the file opens and begins with a TrueType ("\0\1\0\0", "true"), OpenType ("OTTO")
// or collection ("ttcf") signature.
bool LooksLikeFontFile(const TStringNomFitx& path) {
  TFicheroUMB file;
  if (!file.Abre(path, FICHUMB_READ | FICHUMB_BINARY)) return false;
  unsigned char sig[4] = {};
  if (!file.Lee(sig, 4)) return false;
  static const unsigned char kTrueType[4] = {0, 1, 0, 0};
  return std::memcmp(sig, kTrueType, 4) == 0 || std::memcmp(sig, "true", 4) == 0 ||
         std::memcmp(sig, "OTTO", 4) == 0 || std::memcmp(sig, "ttcf", 4) == 0;
}

// The display names under which some well-known font files are found.
const char* DisplayName(const DString& stem) {
  static const char* const kNames[][2] = {
      {"couriernew", "Courier New"},         {"liberationmono-regular", "Liberation Mono"},
      {"liberationsans-regular", "Liberation Sans"}, {"freesans", "FreeSans"},
      {"freemono", "Free Mono"},             {"freeserif", "Free Serif"},
      {"droidsans", "Droid Sans"},           {"arialuni", "arialuni"},
      {"gbsn00lp", "AR PLSungtil GB"},
  };
  DString lower = stem;
  lower.A_Minusculas(false);
  for (const auto& entry : kNames)
    if (lower == entry[0]) return entry[1];
  return nullptr;
}

}  // namespace

TVOZADEzarerFontManager::TVOZADEzarerFontManager(TVOZADEzarer* engine_) : renderers(2, 2, true), engine(engine_) {}

TVOZADEzarerFontManager::~TVOZADEzarerFontManager() = default;

bool TVOZADEzarerFontManager::AddFont(const char* file, const char* folder, const char* alias) {
  (void)folder;
  TStringNomFitx name(file ? file : "");
  if (name.IsEmpty()) return false;
  // No CFONT renderer yet: a ".cfont" request goes on as its TrueType twin.
  if (name.strstr(".cfont") >= 0) {
    const int32_t at = name.strstr(".cfont");
    name = name.SubString(0, at) + ".ttf" + name.SubString(at + 6);
  }
  if (name.strstr(".ttf") < 0 && name.strstr(".TTF") < 0 && name.strstr(".otf") < 0) return false;

  // The places a TrueType file is looked for: as given, "../base" beside it, the extra
  // fonts folder.
  TStringNomFitx candidates[3];
  candidates[0] = name;
  candidates[1] = name;
  candidates[1].cd("../base", true);
  if (engine && !engine->extraFontsPath.IsEmpty())
    candidates[2].Set_Path_y_Fitx(engine->extraFontsPath.c_str(), name.nom_fitx_ext());
  for (const TStringNomFitx& path : candidates) {
    if (path.IsEmpty() || !LooksLikeFontFile(path)) continue;
    TFontRenderer* renderer = new TFontRenderer();
    renderers.Add(renderer);
    renderer->path = path;
    renderer->files.Add(DString(path.nom_fitx_ext()));
    renderer->name = path.nom_fitx_sinext();
    if (const char* display = DisplayName(renderer->name)) renderer->name = display;
    renderer->alias = alias ? alias : "";
    renderer->loaded = true;
    renderer->owner = this;
    return true;
  }
  return false;
}

int32_t TVOZADEzarerFontManager::FindRenderer(const char* face) const {
  if (!face) return -1;
  for (int32_t i = 0; i < renderers.Count(); i++) {
    const TFontRenderer* renderer = renderers.Get(i);
    if (strcasecmp(renderer->name.c_str(), face) == 0) return i;
    if (!renderer->alias.IsEmpty() && strcasecmp(renderer->alias.c_str(), face) == 0) return i;
  }
  return -1;
}

bool TVOZADEzarerFontManager::IsFileLoaded(const char* fileName) const {
  if (!fileName) return false;
  for (int32_t i = 0; i < renderers.Count(); i++) {
    const TFontRenderer* renderer = renderers.Get(i);
    for (int32_t k = 0; k < renderer->files.Count(); k++)
      if (strcasecmp(renderer->files.Get(k)->c_str(), fileName) == 0) return true;
  }
  return false;
}

void TVOZADEzarerFontManager::Clear() { renderers.Clear(true); }
