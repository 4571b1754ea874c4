// TVOZADEzarerFontManager: the engine's registry of fonts. It owns one renderer object per
// registered font file (the renderer interface is in FontRenderer.h) and routes every text
// operation of the engine (snap or fit a size, measure, draw, line heights, glyph bitmaps,
// memory use) to the renderer whose name or alias matches the face of the font style.
//
// AddFont tries, in this order, the bitmap-font renderer (".cfont", FontRendererCFONT.h; a
// file that does not load goes on as its ".ttf" twin), the TrueType renderer (".ttf", ".TTF",
// ".otf", FontRendererTTF.h) and the system text renderer (".ttf" only, FontRendererGDI.h;
// it loads only files FreeType accepts, which the TrueType renderer takes first).
//
// The default face: activeFaceName is the one process-wide text that new font styles and
// the elements of compiled pages take as their face. Empty means unset; a font style built
// while it is unset takes "arial" and makes that the default.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "DString.h"
#include "Values.h"
#include "Vectors.h"

class IDC;
class TDibIG;
class TVOZADEzarer;
class TVOZADEzarerFontStyle;

// A measured text: width and height in pixels.
struct TVOZADEzarerTextSize {
  int32_t width = 0;
  int32_t height = 0;
};

// Finds an image by name for the inline images of rich text; the bitmap belongs to whoever
// found it (a resource manager), or null.
using TVOZADEzarerFindBitmapCallback = TDibIG* (*)(void* user, const char* name);

class TVOZADEzarerFontManager {
 public:
  // The abstract renderer of one font file: FontRenderer.h.
  class TFontRenderer;

  // engine: the owning engine (non-owning link; gives the temporary and extra fonts
  // folders); may be null.
  explicit TVOZADEzarerFontManager(TVOZADEzarer* engine);
  // Deletes the renderers.
  ~TVOZADEzarerFontManager();
  TVOZADEzarerFontManager(const TVOZADEzarerFontManager&) = delete;
  TVOZADEzarerFontManager& operator=(const TVOZADEzarerFontManager&) = delete;

  // ---- Bitmap lookup for rich text ----
  void SetBitmapCallback(TVOZADEzarerFindBitmapCallback callback, void* userData);
  // Null when no callback or no user data is set, else the callback's answer.
  TDibIG* FindBitmap(const char* name) const;

  // ---- Registration ----
  // Registers one font file: the first renderer that loads it is appended (see the header
  // comment for the order), renamed to its display name when its file stem is a well-known
  // one ("liberationsans-regular" -> "Liberation Sans", ...), linked to this manager and given
  // alias. The first renderer registered chooses the default face (ChooseDefaultFace).
  // folder is the engine's temporary folder (where the system renderer copies the file).
  // False, and nothing registered, when no renderer loads the file.
  bool AddFont(const char* file, const char* folder, const char* alias);
  // Index of the first renderer (registration order) whose name, or else whose alias, equals
  // face without regard to case; -1 when none (or face is null).
  int32_t FindRenderer(const char* face) const;
  // Whether any renderer loaded a file of that name (without folder; case ignored).
  bool IsFileLoaded(const char* fileName) const;
  int32_t GetRendererCount() const { return renderers.Count(); }
  // Deletes every renderer, empties the list and unsets the default face.
  void Clear();

  // ---- Default face ----
  // When no renderer answers to face, registers "<face>.ttf" (the engine's temporary folder,
  // no alias) and fails (default unchanged) when that fails; otherwise face becomes the
  // default face. False for a null or empty face.
  bool SetDefaultFace(const char* face);
  // The first renderer's name becomes the default face (nothing without renderers).
  void UseFirstRendererAsDefault();
  // The configuration's defaultFaceName when it is set and SetDefaultFace accepts it; else
  // the first renderer's name.
  void ChooseDefaultFace();

  // ---- Text operations: each looks the renderer up by the style's face ----
  // No renderer: nothing.
  void SnapFontSize(TVOZADEzarerFontStyle& style);
  // No renderer: 0 x 0.
  void MeasureText(TVOZADEzarerTextSize& size, const TVOZADEzarerFontStyle& style, const DString& text,
                   int32_t maximumWidth, int32_t flags);
  // No renderer: the style's own size.
  int32_t FitFontSize(const TVOZADEzarerFontStyle& style, const DString& text, const TRectIG& rect, int32_t flags,
                      int32_t maximumLines);
  // No renderer: false, nothing drawn. With the calculate-rectangle flag (0x400) the
  // renderer sets rect's right and bottom to the measured size and draws nothing.
  bool DrawText(IDC* idc, const TVOZADEzarerFontStyle& style, TColorIG colour, const TColorIG* background,
                const DString& text, TRectIG& rect, int32_t flags, int32_t maximumLines);
  // No renderer: 0. lineCount -1: all lines.
  int32_t GetTextHeight(const TVOZADEzarerFontStyle& style, const DString& text, int32_t lineCount, int32_t width);
  // The renderer of face, else the first renderer; null without renderers. The bitmap belongs
  // to the renderer's cache.
  TDibIG* GetGlyphBitmap(const char* face, uint32_t code, int32_t size, TRectIG& rect, int32_t& advance,
                         int32_t& top);
  // 48 plus every renderer's memory.
  int32_t GetMemoryUsage() const;

  // ---- Fallback for the characters a font lacks ----
  // The TrueType renderers draw a character their own face has no glyph for (Chinese,
  // Japanese and Korean, for instance) from this font instead, glyph by glyph: the file
  // fallbackFontFile, as given or else by name in the engine's extra fonts folder, opened on
  // the first such character. Null when it does not open (or fallbackFontFile is empty):
  // then the face's own missing-glyph box is drawn. The renderer stays the manager's.
  TFontRenderer* GetFallbackRenderer();
  // Sets the fallback font's file; the renderer opened for the former one is dropped.
  void SetFallbackFontFile(const char* file);
  const DString& FallbackFontFile() const { return fallbackFontFile; }

  // The process-wide default face name (empty: unset).
  static DString activeFaceName;

  void* bitmapCallbackData = nullptr;
  TVOZADEzarerFindBitmapCallback bitmapCallback = nullptr;
  VectorP<TFontRenderer> renderers;  // owning, in registration order
  TVOZADEzarer* engine;              // non-owning

 private:
  // The build puts a CJK font from Debian's fonts-wqy-microhei under this name into the extra
  // fonts folder (tools/setup-debian installs the package).
  DString fallbackFontFile = "fallback.ttc";
  TFontRenderer* fallbackRenderer = nullptr;  // owning; opened on first use
  bool fallbackTried = false;                 // an attempt was made for fallbackFontFile
};

// The renderer interface completes the manager's nested class, so that every user of the
// manager may read its renderers' names and files.
#include "text/FontRenderer.h"  // IWYU pragma: export
