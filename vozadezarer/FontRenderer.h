// TVOZADEzarerFontManager::TFontRenderer: the abstract renderer of one registered font file.
// The font manager owns its renderers and hands each text operation to the renderer whose
// name or alias matches the style's face.
//
// Format flags are the DrawText flag values below; a renderer ignores the flags it does not
// handle. Texts are DString values in their own code page; a renderer converts them to
// UTF-16 before laying them out.
#pragma once

#include <cstdint>

#include "DString.h"
#include "FontManager.h"
#include "Values.h"
#include "Vectors.h"

class IDC;
class TDibIG;
class TVOZADEzarerFontStyle;

// Text format flags taken by every measure, fit and draw call.
enum : int32_t {
  kTextCenter = 0x1,
  kTextRight = 0x2,
  kTextVCenter = 0x4,
  kTextBottom = 0x8,
  kTextWordBreak = 0x10,
  kTextSingleLine = 0x20,
  kTextCalcRect = 0x400,
  kTextWordEllipsis = 0x40000,
  kTextLastLineFullHeight = 0x400000,  // the last line is as high as the pixel size
  kTextJustify = 0x800000,
  kTextReportGlyphBoxes = 0x1000000,   // glyph boxes go to the text cursor
};

class TVOZADEzarerFontManager::TFontRenderer {
 public:
  TFontRenderer() : files(3, 3) {}
  virtual ~TFontRenderer() = default;
  TFontRenderer(const TFontRenderer&) = delete;
  TFontRenderer& operator=(const TFontRenderer&) = delete;

  // Moves style's size to one the font has (only a bitmap font changes anything).
  virtual void SnapFontSize(TVOZADEzarerFontStyle& style) = 0;
  // The size of text laid out with style within maximumWidth (-1: unlimited).
  virtual void MeasureText(TVOZADEzarerTextSize& size, const TVOZADEzarerFontStyle& style, const DString& text,
                           int32_t maximumWidth, int32_t flags) = 0;
  // The largest size (per the renderer's search) at which text fits rect in at most
  // maximumLines lines; style itself is left unchanged.
  virtual int32_t FitFontSize(const TVOZADEzarerFontStyle& style, const DString& text, const TRectIG& rect,
                              int32_t flags, int32_t maximumLines) = 0;
  // Draws text into rect (background: null for none); true when something was laid out.
  // With kTextCalcRect rect's right and bottom become the measured size and nothing is drawn.
  virtual bool DrawText(IDC* idc, const TVOZADEzarerFontStyle& style, TColorIG colour, const TColorIG* background,
                        const DString& text, TRectIG& rect, int32_t flags, int32_t maximumLines) = 0;
  // Pixel height of lineCount lines (-1: all lines) of text laid out in width.
  virtual int32_t GetTextHeight(const TVOZADEzarerFontStyle& style, const DString& text, int32_t lineCount,
                                int32_t width) = 0;
  // Bytes held by the renderer.
  virtual int32_t GetMemoryUsage() = 0;
  // The glyph's cached coverage bitmap (owned by the renderer) or null, with its source
  // rectangle, advance and top offset.
  virtual TDibIG* GetGlyphBitmap(uint32_t code, int32_t size, TRectIG& rect, int32_t& advance, int32_t& top) = 0;

  DString name;            // face name: the file stem, or its display name
  DString alias;           // second name the renderer answers to (may be empty)
  DString path;            // full path of the file that was opened (empty when none)
  VectorS<DString> files;  // file names (with extension, without folder) loaded
  bool loaded = false;     // construction succeeded
  TVOZADEzarerFontManager* owner = nullptr;  // set by AddFont; non-owning
};
