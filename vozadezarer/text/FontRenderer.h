// TVOZADEzarerFontManager::TFontRenderer: the abstract renderer of one registered font file.
// The font manager owns its renderers and hands each text operation to the renderer whose
// name or alias matches the style's face.
//
// Format flags are the DrawText flag values below; a renderer ignores the flags it does not
// handle. Texts are DString values in their own code page; a renderer converts them to
// UTF-16 (ToWide) before laying them out, and never changes the caller's text: whatever it
// rewrites (simplified characters, shaping, inserted breaks) it rewrites in its own copy.
//
// The helpers at the end of the class are shared by every renderer: the skin settings they
// read, the invisible-size rule, the conversion to UTF-16 and the Arabic shaping of
// right-to-left languages (done once, by the renderer, never by the conversion as well).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "DString.h"
#include "text/FontManager.h"
#include "Values.h"
#include "Vectors.h"

class DUString;
class IDC;
class TDibIG;
class TVOZADEzarerConfiguration;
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

  // ---- Shared by the renderers ----
  // The skin settings the renderer reads: those of its owner's engine, else the running
  // engine's record (TVOZADEzarerConfiguration::current); null when there is neither.
  const TVOZADEzarerConfiguration* Settings() const;
  // Whether the current language is written right to left (false without settings).
  bool IsRightToLeft() const;
  // Whether text in style is laid out right to left: the language is, and the style does not
  // keep its text left to right.
  bool IsRightToLeft(const TVOZADEzarerFontStyle& style) const;
  // The invisible-size rule: a style whose size is at most fontSizeIncrement
  // (+ fontSizeIncrementRTL for a right-to-left language) + 2 is neither measured, snapped
  // nor drawn. Without settings both increments count as 0.
  bool IsBelowMinimumSize(const TVOZADEzarerFontStyle& style) const;
  // text as UTF-16 in out, decoded with the text's own code page. For a right-to-left
  // language the conversion does not shape Arabic (the renderer shapes with ShapeArabic);
  // otherwise the conversion's own shaping stands.
  static void ToWide(const DString& text, bool rightToLeft, DUString& out);
  // Arabic contextual shaping of the length units of text, in place: each letter of
  // U+0621..U+063A and U+0641..U+064A takes its Presentation Forms-B form by whether the
  // letter before it joins (a dual-joining letter) and the letter after it joins (dual- or
  // right-joining), judged on the text before shaping; lam followed by alef in the initial
  // case becomes the ligature U+FEFB. The text keeps its length: what ligatures save is
  // filled with spaces at the end.
  static void ShapeArabic(char16_t* text, int32_t length);
  // The left-to-right runs of one line of a right-to-left text, in logical order: [begin,
  // end) ranges that begin and end with a left-to-right letter or a digit and hold no
  // right-to-left letter (the spaces and signs between two such characters belong to the
  // run, and so does the bracket that closes one the run opened, or opens one it closes).
  // Signs written against a run without a space belong to it as well: in front "/", "\\",
  // "~", ".", "-", "+" and the minus sign ("/tmp", "-5"); behind "/", "\\", "%", the degree,
  // per-mille, prime and double prime signs, and an apostrophe or quotation mark right after
  // a digit or a degree sign (minutes and seconds). Such signs stay outside when a
  // right-to-left letter touches them on the far side.
  static std::vector<std::pair<size_t, size_t>> LeftToRightRuns(const char16_t* text, size_t length);
  // One line of a right-to-left text put in display order, in place: reversed, with its
  // left-to-right runs (names, numbers) turned back so that they read as written, and the
  // brackets outside them mirrored. origin (may be null) holds a value per unit and follows
  // the units.
  static void RightToLeftLine(char16_t* text, int32_t* origin, size_t length);

  DString name;            // face name: the file stem, or its display name
  DString alias;           // second name the renderer answers to (may be empty)
  DString path;            // full path of the file that was opened (empty when none)
  VectorS<DString> files;  // file names (with extension, without folder) loaded
  bool loaded = false;     // construction succeeded
  TVOZADEzarerFontManager* owner = nullptr;  // set by AddFont; non-owning
};
