// Shared by the label, anchor and progress-bar tests: a text renderer with fixed metrics and a
// page driver on the label fixture skin that uses it.
//
// BlockRenderer: every character is size / 2 pixels wide (at least 1) and a line is size
// pixels high. Wrapping (0x10 with a width above 0) breaks after as many characters as fit.
// Drawing records the call and fills the text's block, placed by the alignment flags, in the
// text colour, so that pixel checks can see where text went without real glyphs.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "text/FontRenderer.h"
#include "records/FontStyle.h"
#include "IDC.h"
#include "PageDriver.h"

class BlockRenderer : public TVOZADEzarerFontManager::TFontRenderer {
 public:
  struct Draw {
    std::string text;
    TRectIG rect;
    int32_t flags = 0;
    int32_t lines = 0;
    int32_t size = 0;
    bool underline = false;
    TColorIG colour = TColorIG(0u);
  };

  explicit BlockRenderer(const char* name_) {
    name = name_;
    loaded = true;
  }

  static int32_t Advance(int32_t size) { return std::max(1, size / 2); }

  // Width and height of text laid out at maximumWidth with flags.
  static void Block(int32_t size, const DString& text, int32_t maximumWidth, int32_t flags, int32_t& width,
                    int32_t& height) {
    const int32_t n = text.Strlen();
    const int32_t advance = Advance(size);
    if ((flags & kTextWordBreak) && maximumWidth > 0 && n > 0) {
      const int32_t perLine = std::max(1, maximumWidth / advance);
      const int32_t lines = (n + perLine - 1) / perLine;
      width = std::min(n, perLine) * advance;
      height = lines * size;
    } else {
      width = n * advance;
      height = size;
    }
  }

  void SnapFontSize(TVOZADEzarerFontStyle&) override {}
  void MeasureText(TVOZADEzarerTextSize& out, const TVOZADEzarerFontStyle& style, const DString& text,
                   int32_t maximumWidth, int32_t flags) override {
    measures++;
    lastMeasureFlags = flags;
    Block(style.size, text, maximumWidth, flags, out.width, out.height);
  }
  int32_t FitFontSize(const TVOZADEzarerFontStyle&, const DString& text, const TRectIG& rect, int32_t flags,
                      int32_t maximumLines) override {
    fits++;
    for (int32_t size = 200; size > 1; size--) {
      int32_t w = 0, h = 0;
      Block(size, text, rect.Width(), flags, w, h);
      const int32_t lines = h / size;
      if (w <= rect.Width() && h <= rect.Height() && (maximumLines <= 0 || lines <= maximumLines)) return size;
    }
    return 1;
  }
  bool DrawText(IDC* idc, const TVOZADEzarerFontStyle& style, TColorIG colour, const TColorIG*, const DString& text,
                TRectIG& rect, int32_t flags, int32_t maximumLines) override {
    draws.push_back({text.c_str(), rect, flags, maximumLines, style.size, style.underline, colour});
    int32_t w = 0, h = 0;
    Block(style.size, text, rect.Width(), flags, w, h);
    int32_t x = rect.left;
    int32_t y = rect.top;
    if (flags & kTextCenter) x = rect.left + (rect.Width() - w) / 2;
    else if (flags & kTextRight) x = rect.right - w;
    if (flags & kTextVCenter) y = rect.top + (rect.Height() - h) / 2;
    else if (flags & kTextBottom) y = rect.bottom - h;
    if (idc && w > 0 && h > 0) {
      idc->SetPen(colour);
      idc->SetBrush(colour);
      idc->Rectangle(x, y, x + w, y + h);
    }
    return true;
  }
  int32_t GetTextHeight(const TVOZADEzarerFontStyle& style, const DString& text, int32_t lines,
                        int32_t width) override {
    int32_t w = 0, h = 0;
    Block(style.size, text, width, kTextWordBreak, w, h);
    return lines < 0 ? h : std::min(h, lines * style.size);
  }
  int32_t GetMemoryUsage() override { return 0; }
  TDibIG* GetGlyphBitmap(uint32_t, int32_t, TRectIG&, int32_t&, int32_t&) override { return nullptr; }

  std::vector<Draw> draws;
  int32_t measures = 0;
  int32_t lastMeasureFlags = 0;
  int32_t fits = 0;
};

// A page driver on the label fixture skin whose only font is a BlockRenderer named "Block",
// the default face of every element created afterwards.
class BlockPageDriver : public PageDriver {
 public:
  BlockPageDriver() : PageDriver(std::string(ONDREL_FIXTURES) + "/controls/labelskins") {
    engine.fontManager.Clear();
    renderer = new BlockRenderer("Block");
    renderer->owner = &engine.fontManager;
    engine.fontManager.renderers.Add(renderer);
    TVOZADEzarerFontManager::activeFaceName = "Block";
  }
  ~BlockPageDriver() { TVOZADEzarerFontManager::activeFaceName = ""; }

  // The draws of text (in order) since the renderer was last cleared.
  std::vector<BlockRenderer::Draw>& Draws() { return renderer->draws; }

  BlockRenderer* renderer;  // owned by the engine's font manager
};
