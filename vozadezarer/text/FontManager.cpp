#include "text/FontManager.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "CodePages.h"
#include "skin/Configuration.h"
#include "text/FontRenderer.h"
#include "text/FontRendererCFONT.h"
#include "text/FontRendererGDI.h"
#include "text/FontRendererTTF.h"
#include "records/FontStyle.h"
#include "NomFitx.h"
#include "SysUtils.h"
#include "core/VOZADEzarer.h"

DString TVOZADEzarerFontManager::activeFaceName;

namespace {

// Renderer construction, one function per kind, so that each kind's real renderer replaces
// one body. Each returns a renderer whose loaded flag tells whether the file was opened.
TVOZADEzarerFontManager::TFontRenderer* NewBitmapFontRenderer(const char* file, const char* folder) {
  return new TVOZADEzarerFontRendererCFONT(file, folder);
}
TVOZADEzarerFontManager::TFontRenderer* NewTrueTypeRenderer(const char* file, const char* folder,
                                                            const char* extraFolder) {
  return new TVOZADEzarerFontRendererTTF(file, folder, extraFolder);
}
TVOZADEzarerFontManager::TFontRenderer* NewSystemRenderer(const char* file, const char* folder) {
  return new TVOZADEzarerFontRendererGDI(file, folder);
}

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

// Presentation forms of the Arabic letters U+0621..U+063A and U+0641..U+064A for the four
// joining cases. Letters that join only to the letter before them take their final form in
// the medial case and their isolated form in the initial case; hamza joins neither way.
struct ArabicForms {
  char16_t isolated, final_, initial, medial;
};
constexpr ArabicForms kArabicForms[36] = {
    {0xFE80, 0xFE80, 0xFE80, 0xFE80},  // 0621 hamza
    {0xFE81, 0xFE82, 0xFE81, 0xFE82},  // 0622 alef with madda above
    {0xFE83, 0xFE84, 0xFE83, 0xFE84},  // 0623 alef with hamza above
    {0xFE85, 0xFE86, 0xFE85, 0xFE86},  // 0624 waw with hamza above
    {0xFE87, 0xFE88, 0xFE87, 0xFE88},  // 0625 alef with hamza below
    {0xFE89, 0xFE8A, 0xFE8B, 0xFE8C},  // 0626 yeh with hamza above
    {0xFE8D, 0xFE8E, 0xFE8D, 0xFE8E},  // 0627 alef
    {0xFE8F, 0xFE90, 0xFE91, 0xFE92},  // 0628 beh
    {0xFE93, 0xFE94, 0xFE93, 0xFE94},  // 0629 teh marbuta
    {0xFE95, 0xFE96, 0xFE97, 0xFE98},  // 062A teh
    {0xFE99, 0xFE9A, 0xFE9B, 0xFE9C},  // 062B theh
    {0xFE9D, 0xFE9E, 0xFE9F, 0xFEA0},  // 062C jeem
    {0xFEA1, 0xFEA2, 0xFEA3, 0xFEA4},  // 062D hah
    {0xFEA5, 0xFEA6, 0xFEA7, 0xFEA8},  // 062E khah
    {0xFEA9, 0xFEAA, 0xFEA9, 0xFEAA},  // 062F dal
    {0xFEAB, 0xFEAC, 0xFEAB, 0xFEAC},  // 0630 thal
    {0xFEAD, 0xFEAE, 0xFEAD, 0xFEAE},  // 0631 reh
    {0xFEAF, 0xFEB0, 0xFEAF, 0xFEB0},  // 0632 zain
    {0xFEB1, 0xFEB2, 0xFEB3, 0xFEB4},  // 0633 seen
    {0xFEB5, 0xFEB6, 0xFEB7, 0xFEB8},  // 0634 sheen
    {0xFEB9, 0xFEBA, 0xFEBB, 0xFEBC},  // 0635 sad
    {0xFEBD, 0xFEBE, 0xFEBF, 0xFEC0},  // 0636 dad
    {0xFEC1, 0xFEC2, 0xFEC3, 0xFEC4},  // 0637 tah
    {0xFEC5, 0xFEC6, 0xFEC7, 0xFEC8},  // 0638 zah
    {0xFEC9, 0xFECA, 0xFECB, 0xFECC},  // 0639 ain
    {0xFECD, 0xFECE, 0xFECF, 0xFED0},  // 063A ghain
    {0xFED1, 0xFED2, 0xFED3, 0xFED4},  // 0641 feh
    {0xFED5, 0xFED6, 0xFED7, 0xFED8},  // 0642 qaf
    {0xFED9, 0xFEDA, 0xFEDB, 0xFEDC},  // 0643 kaf
    {0xFEDD, 0xFEDE, 0xFEDF, 0xFEE0},  // 0644 lam
    {0xFEE1, 0xFEE2, 0xFEE3, 0xFEE4},  // 0645 meem
    {0xFEE5, 0xFEE6, 0xFEE7, 0xFEE8},  // 0646 noon
    {0xFEE9, 0xFEEA, 0xFEEB, 0xFEEC},  // 0647 heh
    {0xFEED, 0xFEEE, 0xFEED, 0xFEEE},  // 0648 waw
    {0xFEEF, 0xFEF0, 0xFEEF, 0xFEF0},  // 0649 alef maksura
    {0xFEF1, 0xFEF2, 0xFEF3, 0xFEF4},  // 064A yeh
};

const ArabicForms* FindArabicForms(char16_t c) {
  if (c >= 0x0621 && c <= 0x063A) return &kArabicForms[c - 0x0621];
  if (c >= 0x0641 && c <= 0x064A) return &kArabicForms[26 + (c - 0x0641)];
  return nullptr;
}

}  // namespace

// ---- Helpers shared by the renderers ----

const TVOZADEzarerConfiguration* TVOZADEzarerFontManager::TFontRenderer::Settings() const {
  if (owner && owner->engine) return &owner->engine->configuration;
  return TVOZADEzarerConfiguration::current;
}

bool TVOZADEzarerFontManager::TFontRenderer::IsRightToLeft() const {
  const TVOZADEzarerConfiguration* settings = Settings();
  return settings && settings->rightToLeft;
}

bool TVOZADEzarerFontManager::TFontRenderer::IsRightToLeft(const TVOZADEzarerFontStyle& style) const {
  return IsRightToLeft() && !style.leftToRight;
}

bool TVOZADEzarerFontManager::TFontRenderer::IsBelowMinimumSize(const TVOZADEzarerFontStyle& style) const {
  const TVOZADEzarerConfiguration* settings = Settings();
  int64_t minimum = 2;
  if (settings) {
    minimum += settings->fontSizeIncrement;
    if (settings->rightToLeft) minimum += settings->fontSizeIncrementRTL;
  }
  return style.size <= minimum;
}

void TVOZADEzarerFontManager::TFontRenderer::ToWide(const DString& text, bool rightToLeft, DUString& out) {
  const int codePage = text.GetCodepage();
  if (!rightToLeft) {
    out.Asigna(text.c_str(), -1, codePage);
    return;
  }
  if (NormalizeCodepageZarn(codePage) == CODEPAGE_DEFAULT_ZARN) {
    // UTF-8 decoded without the conversion's own shaping: the renderer shapes once.
    const int length = Utf8ToWide(text.c_str(), -1, nullptr, 0);
    std::vector<char16_t> units(static_cast<size_t>(length) + 1, 0);
    Utf8ToWide(text.c_str(), -1, units.data(), length + 1);
    out.Asigna(units.data());
    return;
  }
  // An 8-bit Arabic table may hand out contextual forms already: back to the letters.
  out.Asigna(text.c_str(), -1, codePage);
  ArabicPresentationToBase(out.text, out.strlen());
}

namespace {

bool IsRightToLeftLetter(char16_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

bool IsLeftToRightLetterOrDigit(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) return true;
  // Latin, Greek and Cyrillic letters (the multiplication and division signs are signs).
  if (c >= 0x00C0 && c < 0x0590) return c != 0x00D7 && c != 0x00F7;
  // The scripts of South and East Asia written left to right: Indic, Thai, Georgian, Hangul
  // and the rest up to the Greek extensions; kana, the CJK ideographs, Yi and Hangul
  // syllables (after the CJK punctuation); the compatibility ideographs; full-width Latin
  // letters and digits and half-width kana. The two halves of a character outside the basic
  // plane stay in their order as well.
  return (c >= 0x0900 && c < 0x2000) || (c >= 0x3040 && c < 0xD800) || (c >= 0xD800 && c < 0xE000) ||
         (c >= 0xF900 && c < 0xFB00) || (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) ||
         (c >= 0xFF41 && c <= 0xFF5A) || (c >= 0xFF66 && c <= 0xFFDC);
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Signs written against the front of a path or a number: "/tmp", "~/maps", "-5", "+3", ".5".
bool IsLeadingSign(char16_t c) {
  return c == u'/' || c == u'\\' || c == u'~' || c == u'.' || c == u'-' || c == u'+' || c == 0x2212;
}

// Signs written against the end of a path or a number: "maps/", "50%", a degree sign; the
// minute and second marks (apostrophe, quotation mark) only right after a digit, where they
// cannot be quotes.
bool IsTrailingSign(char16_t previous, char16_t c) {
  if (c == u'/' || c == u'\\' || c == u'%' || c == 0x00B0 || c == 0x2030 || c == 0x2032 || c == 0x2033) return true;
  return (c == u'\'' || c == u'"') && (IsDigit(previous) || previous == 0x00B0);
}

constexpr char16_t kBrackets[][2] = {{u'(', u')'}, {u'[', u']'}, {u'{', u'}'}};

bool IsOpeningBracket(char16_t c) {
  for (const auto& pair : kBrackets)
    if (c == pair[0]) return true;
  return false;
}

bool IsClosingBracket(char16_t c) {
  for (const auto& pair : kBrackets)
    if (c == pair[1]) return true;
  return false;
}

// The glyph a bracket shows in right-to-left order: its partner.
// The glyphs a right-to-left line shows mirrored: the brackets and the arrow-like signs, so
// that "<" beside a right-to-left title still points away from it.
constexpr char16_t kMirrored[][2] = {{u'<', u'>'}, {u'\u00AB', u'\u00BB'}, {u'\u2039', u'\u203A'}};

char16_t MirroredBracket(char16_t c) {
  for (const auto& pair : kBrackets) {
    if (c == pair[0]) return pair[1];
    if (c == pair[1]) return pair[0];
  }
  for (const auto& pair : kMirrored) {
    if (c == pair[0]) return pair[1];
    if (c == pair[1]) return pair[0];
  }
  return c;
}

}  // namespace

std::vector<std::pair<size_t, size_t>> TVOZADEzarerFontManager::TFontRenderer::LeftToRightRuns(const char16_t* text,
                                                                                                  size_t length) {
  std::vector<std::pair<size_t, size_t>> runs;
  if (!text) return runs;
  size_t i = 0;
  while (i < length) {
    if (!IsLeftToRightLetterOrDigit(text[i])) {
      i++;
      continue;
    }
    size_t begin = i, end = i + 1;
    for (size_t j = i + 1; j < length && !IsRightToLeftLetter(text[j]); j++)
      if (IsLeftToRightLetterOrDigit(text[j])) end = j + 1;
    // A bracket the run opened and does not close, closed after it before any right-to-left
    // letter, belongs to it; so does one opened before it that the run closes.
    int32_t open = 0;
    for (size_t j = begin; j < end; j++) {
      if (IsOpeningBracket(text[j])) open++;
      if (IsClosingBracket(text[j])) open--;
    }
    for (size_t j = end; open > 0 && j < length && !IsRightToLeftLetter(text[j]); j++)
      if (IsClosingBracket(text[j])) {
        end = j + 1;
        open--;
      }
    for (size_t j = begin; open < 0 && j > 0 && !IsRightToLeftLetter(text[j - 1]); j--)
      if (IsOpeningBracket(text[j - 1])) {
        begin = j - 1;
        open++;
      }
    // Signs written against the run (no space between) belong to it, unless they touch a
    // right-to-left letter on their other side (the hyphen between a Hebrew prefix and a
    // Latin name stays with the Hebrew word).
    size_t lead = begin;
    while (lead > 0 && IsLeadingSign(text[lead - 1])) lead--;
    if (lead < begin && (lead == 0 || !IsRightToLeftLetter(text[lead - 1]))) begin = lead;
    size_t trail = end;
    while (trail < length && IsTrailingSign(text[trail - 1], text[trail])) trail++;
    if (trail > end && (trail == length || !IsRightToLeftLetter(text[trail]))) end = trail;
    if (!runs.empty() && begin < runs.back().second) begin = runs.back().second;
    runs.emplace_back(begin, end);
    i = end;
  }
  return runs;
}

void TVOZADEzarerFontManager::TFontRenderer::RightToLeftLine(char16_t* text, int32_t* origin, size_t length) {
  if (!text || length == 0) return;
  const std::vector<std::pair<size_t, size_t>> runs = LeftToRightRuns(text, length);
  auto reverse = [&](size_t from, size_t to) {
    std::reverse(text + from, text + to);
    if (origin) std::reverse(origin + from, origin + to);
  };
  reverse(0, length);
  std::vector<bool> inRun(length, false);
  for (const auto& run : runs) {
    const size_t from = length - run.second, to = length - run.first;
    reverse(from, to);
    for (size_t j = from; j < to; j++) inRun[j] = true;
  }
  for (size_t j = 0; j < length; j++)
    if (!inRun[j]) text[j] = MirroredBracket(text[j]);
}

void TVOZADEzarerFontManager::TFontRenderer::ShapeArabic(char16_t* text, int32_t length) {
  if (!text || length <= 0) return;
  std::vector<char16_t> shaped(static_cast<size_t>(length), u' ');
  int32_t out = 0;
  for (int32_t i = 0; i < length; i++) {
    const char16_t c = text[i];
    const ArabicForms* forms = FindArabicForms(c);
    if (!forms) {
      shaped[out++] = c;
      continue;
    }
    const char16_t before = i > 0 ? text[i - 1] : 0;
    const char16_t after = i + 1 < length ? text[i + 1] : 0;
    const bool beforeJoins = IsArabicDualJoining(before);
    const bool afterJoins = IsArabicDualJoining(after) || IsArabicRightJoining(after);
    if (beforeJoins && afterJoins) {
      shaped[out++] = forms->medial;
    } else if (beforeJoins) {
      shaped[out++] = forms->final_;
    } else if (afterJoins) {
      if (c == 0x0644 && after == 0x0627) {
        shaped[out++] = 0xFEFB;  // lam-alef; the alef is consumed
        i++;
      } else {
        shaped[out++] = forms->initial;
      }
    } else {
      shaped[out++] = forms->isolated;
    }
  }
  for (int32_t i = 0; i < length; i++) text[i] = shaped[static_cast<size_t>(i)];
}

TVOZADEzarerFontManager::TVOZADEzarerFontManager(TVOZADEzarer* engine_) : renderers(2, 2, true), engine(engine_) {}

TVOZADEzarerFontManager::~TVOZADEzarerFontManager() {
  renderers.Clear(true);
  delete fallbackRenderer;
}

TVOZADEzarerFontManager::TFontRenderer* TVOZADEzarerFontManager::GetFallbackRenderer() {
  if (fallbackTried) return fallbackRenderer;
  fallbackTried = true;
  if (fallbackFontFile.IsEmpty()) return nullptr;
  const char* extraFolder = engine ? engine->extraFontsPath.c_str() : "";
  // Not linked to the manager: the fallback serves the renderers' glyphs and is never chosen
  // by a style's face.
  TFontRenderer* renderer = NewTrueTypeRenderer(fallbackFontFile.c_str(), "", extraFolder);
  if (renderer->loaded)
    fallbackRenderer = renderer;
  else
    delete renderer;
  return fallbackRenderer;
}

void TVOZADEzarerFontManager::SetFallbackFontFile(const char* file) {
  delete fallbackRenderer;
  fallbackRenderer = nullptr;
  fallbackTried = false;
  fallbackFontFile = file ? file : "";
}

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
