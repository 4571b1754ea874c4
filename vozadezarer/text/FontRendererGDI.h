// TVOZADEzarerFontRendererGDI: the system text renderer, the font manager's last choice for a
// ".ttf" file that the TrueType renderer could not open. It installs a copy of the font file
// for the process and draws plain text (no markup, no orientation, no effects, no sizes of
// its own) the way the window system's text drawing does: lines split at newlines, word
// breaks at spaces, per-line alignment, vertical centring and bottom alignment of single
// lines, clipped to the rectangle.
//
// This system has no window-system text output: "installing" a file means FreeType accepts
// the copy, and text is drawn with FreeType from a system face (Liberation Sans, else DejaVu
// Sans; the bold file of the face for a bold stock font), looked for in the "fonts" folder
// beside the program and in the system's font folders. A file FreeType rejects does not
// load, so in practice the font manager never registers this renderer (the TrueType renderer
// takes every file FreeType accepts); it is constructed directly where it is needed.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/FontRenderer.h"

struct FT_FaceRec_;
struct FT_LibraryRec_;

class TVOZADEzarerFontRendererGDI : public TVOZADEzarerFontManager::TFontRenderer {
 public:
  // Opens file (else the same name in "../base" beside it), copies it to folder (the engine's
  // temporary folder; none: nothing is installed) as installedPath and installs the copy;
  // loaded tells whether all three succeeded. The file name is listed in files whenever the file was opened.
  TVOZADEzarerFontRendererGDI(const char* file, const char* folder);
  // Uninstalls the copy (when loaded) and releases the faces.
  ~TVOZADEzarerFontRendererGDI() override;

  // Nothing: the system fonts have every size.
  void SnapFontSize(TVOZADEzarerFontStyle& style) override;
  // An empty text: width 0, height the style size. Otherwise the rectangle the text takes
  // when laid out with flags in maximumWidth (99999 when 0 or less); the height is at least
  // the style size.
  void MeasureText(TVOZADEzarerTextSize& size, const TVOZADEzarerFontStyle& style, const DString& text,
                   int32_t maximumWidth, int32_t flags) override;
  // The style's size.
  int32_t FitFontSize(const TVOZADEzarerFontStyle& style, const DString& text, const TRectIG& rect, int32_t flags,
                      int32_t maximumLines) override;
  // Draws text into rect with the flags as given (below the invisible size: false). The
  // background and the line limit are not used. With kTextCalcRect rect's right and bottom
  // become the text's extent and nothing is drawn.
  bool DrawText(IDC* idc, const TVOZADEzarerFontStyle& style, TColorIG colour, const TColorIG* background,
                const DString& text, TRectIG& rect, int32_t flags, int32_t maximumLines) override;
  // lineCount x size.
  int32_t GetTextHeight(const TVOZADEzarerFontStyle& style, const DString& text, int32_t lineCount,
                        int32_t width) override;
  // 64.
  int32_t GetMemoryUsage() override;
  // Null: no glyph bitmaps.
  TDibIG* GetGlyphBitmap(uint32_t code, int32_t size, TRectIG& rect, int32_t& advance, int32_t& top) override;

  DString installedPath;  // the copy of the font file that was installed

  // One laid-out line: text units [begin, end) and its width.
  struct Line {
    size_t begin = 0;
    size_t end = 0;
    int32_t width = 0;
  };

 private:
  // The system face for a stock font of that boldness at pixel size (null when the system
  // has neither face), set to that size.
  FT_FaceRec_* SystemFace(bool bold, int32_t pixelSize);
  // Lays text out in width with flags: the lines and the line height.
  std::vector<Line> LayoutLines(FT_FaceRec_* face, std::u16string& text, int32_t width, int32_t flags);
  int32_t Advance(FT_FaceRec_* face, uint32_t code);

  FT_LibraryRec_* library_ = nullptr;
  FT_FaceRec_* installedFace_ = nullptr;   // the installed copy
  FT_FaceRec_* systemFaces_[2] = {};       // regular, bold; opened on first use
  bool systemLooked_[2] = {false, false};
};
