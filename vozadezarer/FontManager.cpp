#include "FontManager.h"

#include <strings.h>

#include <cstring>

#include "Configuration.h"
#include "FicheroUMB.h"
#include "FontRenderer.h"
#include "FontStyle.h"
#include "NomFitx.h"
#include "VOZADEzarer.h"

DString TVOZADEzarerFontManager::activeFaceName;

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

// PLACEHOLDER for the TrueType renderer: registration only. It loads a file with a TrueType
// or OpenType signature, found as given, in "../base" beside it or in the extra fonts
// folder, and answers every text operation with "nothing": the manager's forwarding and
// default-face rules work on it while no text can be laid out yet.
class TPlaceholderTrueTypeRenderer : public TVOZADEzarerFontManager::TFontRenderer {
 public:
  TPlaceholderTrueTypeRenderer(const char* file, const char* extraFontsFolder) {
    TStringNomFitx candidates[3];
    candidates[0] = file;
    candidates[1] = file;
    candidates[1].cd("../base", true);
    if (extraFontsFolder && extraFontsFolder[0])
      candidates[2].Set_Path_y_Fitx(extraFontsFolder, candidates[0].nom_fitx_ext());
    for (const TStringNomFitx& candidate : candidates) {
      if (candidate.IsEmpty() || !LooksLikeFontFile(candidate)) continue;
      path = candidate;
      files.Add(DString(candidate.nom_fitx_ext()));
      name = candidate.nom_fitx_sinext();
      loaded = true;
      return;
    }
  }

  void SnapFontSize(TVOZADEzarerFontStyle&) override {}
  void MeasureText(TVOZADEzarerTextSize& size, const TVOZADEzarerFontStyle&, const DString&, int32_t,
                   int32_t) override {
    size = TVOZADEzarerTextSize();
  }
  int32_t FitFontSize(const TVOZADEzarerFontStyle& style, const DString&, const TRectIG&, int32_t,
                      int32_t) override {
    return style.size;
  }
  bool DrawText(IDC*, const TVOZADEzarerFontStyle&, TColorIG, const TColorIG*, const DString&, TRectIG&, int32_t,
                int32_t) override {
    return false;
  }
  int32_t GetTextHeight(const TVOZADEzarerFontStyle&, const DString&, int32_t, int32_t) override { return 0; }
  int32_t GetMemoryUsage() override { return 0; }
  TDibIG* GetGlyphBitmap(uint32_t, int32_t, TRectIG&, int32_t&, int32_t&) override { return nullptr; }
};

// Renderer construction, one function per kind, so that each kind's real renderer replaces
// one body. Each returns a renderer whose loaded flag tells whether the file was opened.
// PLACEHOLDER: no bitmap-font renderer yet; such a request goes on as its ".ttf" twin.
TVOZADEzarerFontManager::TFontRenderer* NewBitmapFontRenderer(const char*, const char*) { return nullptr; }
TVOZADEzarerFontManager::TFontRenderer* NewTrueTypeRenderer(const char* file, const char*, const char* extraFolder) {
  return new TPlaceholderTrueTypeRenderer(file, extraFolder);
}
// PLACEHOLDER: no system text renderer yet.
TVOZADEzarerFontManager::TFontRenderer* NewSystemRenderer(const char*, const char*) { return nullptr; }

// The display names under which some well-known font files are found.
const char* DisplayName(const DString& stem) {
  static const char* const kNames[][2] = {
      {"couriernew", "Courier New"},
      {"liberationmono-regular", "Liberation Mono"},
      {"liberationsans-regular", "Liberation Sans"},
      {"freesans", "FreeSans"},
      {"freemono", "Free Mono"},
      {"freeserif", "Free Serif"},
      {"droidsans", "Droid Sans"},
      {"arialuni", "arialuni"},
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

TVOZADEzarerFontManager::~TVOZADEzarerFontManager() { renderers.Clear(true); }

void TVOZADEzarerFontManager::SetBitmapCallback(TVOZADEzarerFindBitmapCallback callback, void* userData) {
  bitmapCallback = callback;
  bitmapCallbackData = userData;
}

TDibIG* TVOZADEzarerFontManager::FindBitmap(const char* name) const {
  if (!bitmapCallback || !bitmapCallbackData) return nullptr;
  return bitmapCallback(bitmapCallbackData, name);
}

bool TVOZADEzarerFontManager::AddFont(const char* file, const char* folder, const char* alias) {
  DString name(file ? file : "");
  if (name.IsEmpty()) return false;
  const char* extraFolder = engine ? engine->extraFontsPath.c_str() : "";
  TFontRenderer* renderer = nullptr;

  // 1. A bitmap font; when it does not load, its ".ttf" twin is tried instead.
  const int32_t cfont = name.strstr(".cfont");
  if (cfont >= 0) {
    renderer = NewBitmapFontRenderer(name.c_str(), folder);
    if (renderer && !renderer->loaded) {
      delete renderer;
      renderer = nullptr;
    }
    if (!renderer) name = name.SubString(0, cfont) + ".ttf" + name.SubString(cfont + 6);
  }
  // 2. TrueType or OpenType.
  if (!renderer && (name.strstr(".ttf") >= 0 || name.strstr(".TTF") >= 0 || name.strstr(".otf") >= 0)) {
    renderer = NewTrueTypeRenderer(name.c_str(), folder, extraFolder);
    if (renderer && !renderer->loaded) {
      delete renderer;
      renderer = nullptr;
    }
  }
  // 3. The system text renderer, for lower-case ".ttf" only.
  if (!renderer && name.strstr(".ttf") >= 0) {
    renderer = NewSystemRenderer(name.c_str(), folder);
    if (renderer && !renderer->loaded) {
      delete renderer;
      renderer = nullptr;
    }
  }
  // 4. Nothing could open it.
  if (!renderer) return false;

  renderers.Add(renderer);
  // 5. Display names of well-known files.
  if (const char* display = DisplayName(renderer->name)) renderer->name = display;
  // 6. Links.
  renderer->owner = this;
  renderer->alias = alias ? alias : "";
  // 7. The first font chooses the default face.
  if (renderers.Count() == 1) ChooseDefaultFace();
  return true;
}

int32_t TVOZADEzarerFontManager::FindRenderer(const char* face) const {
  if (!face) return -1;
  for (int32_t i = 0; i < renderers.Count(); i++) {
    const TFontRenderer* renderer = renderers.Get(i);
    if (strcasecmp(renderer->name.c_str(), face) == 0) return i;
    if (strcasecmp(renderer->alias.c_str(), face) == 0) return i;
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

void TVOZADEzarerFontManager::Clear() {
  renderers.Clear(true);
  activeFaceName = "";
}

bool TVOZADEzarerFontManager::SetDefaultFace(const char* face) {
  if (!face || !face[0]) return false;
  // Copied first: the registration below may replace activeFaceName, which face may be.
  const DString wanted(face);
  if (FindRenderer(wanted.c_str()) < 0) {
    const DString file = wanted + ".ttf";
    if (!AddFont(file.c_str(), engine ? engine->tempPath.c_str() : "", "")) return false;
  }
  activeFaceName = wanted;
  return true;
}

void TVOZADEzarerFontManager::UseFirstRendererAsDefault() {
  if (renderers.Count() > 0) activeFaceName = renderers.Get(0)->name;
}

void TVOZADEzarerFontManager::ChooseDefaultFace() {
  if (engine && !engine->configuration.defaultFaceName.IsEmpty()) {
    const DString wanted = engine->configuration.defaultFaceName;
    if (SetDefaultFace(wanted.c_str())) return;
  }
  UseFirstRendererAsDefault();
}

void TVOZADEzarerFontManager::SnapFontSize(TVOZADEzarerFontStyle& style) {
  const int32_t index = FindRenderer(style.face.c_str());
  if (index >= 0) renderers.Get(index)->SnapFontSize(style);
}

void TVOZADEzarerFontManager::MeasureText(TVOZADEzarerTextSize& size, const TVOZADEzarerFontStyle& style,
                                          const DString& text, int32_t maximumWidth, int32_t flags) {
  const int32_t index = FindRenderer(style.face.c_str());
  if (index < 0) {
    size = TVOZADEzarerTextSize();
    return;
  }
  renderers.Get(index)->MeasureText(size, style, text, maximumWidth, flags);
}

int32_t TVOZADEzarerFontManager::FitFontSize(const TVOZADEzarerFontStyle& style, const DString& text,
                                             const TRectIG& rect, int32_t flags, int32_t maximumLines) {
  const int32_t index = FindRenderer(style.face.c_str());
  if (index < 0) return style.size;
  return renderers.Get(index)->FitFontSize(style, text, rect, flags, maximumLines);
}

bool TVOZADEzarerFontManager::DrawText(IDC* idc, const TVOZADEzarerFontStyle& style, TColorIG colour,
                                       const TColorIG* background, const DString& text, TRectIG& rect, int32_t flags,
                                       int32_t maximumLines) {
  const int32_t index = FindRenderer(style.face.c_str());
  if (index < 0) return false;
  return renderers.Get(index)->DrawText(idc, style, colour, background, text, rect, flags, maximumLines);
}

int32_t TVOZADEzarerFontManager::GetTextHeight(const TVOZADEzarerFontStyle& style, const DString& text,
                                               int32_t lineCount, int32_t width) {
  const int32_t index = FindRenderer(style.face.c_str());
  if (index < 0) return 0;
  return renderers.Get(index)->GetTextHeight(style, text, lineCount, width);
}

TDibIG* TVOZADEzarerFontManager::GetGlyphBitmap(const char* face, uint32_t code, int32_t size, TRectIG& rect,
                                                int32_t& advance, int32_t& top) {
  if (renderers.Count() == 0) return nullptr;
  int32_t index = FindRenderer(face);
  if (index < 0) index = 0;
  return renderers.Get(index)->GetGlyphBitmap(code, size, rect, advance, top);
}

int32_t TVOZADEzarerFontManager::GetMemoryUsage() const {
  int32_t total = 48;
  for (int32_t i = 0; i < renderers.Count(); i++) total += renderers.Get(i)->GetMemoryUsage();
  return total;
}
