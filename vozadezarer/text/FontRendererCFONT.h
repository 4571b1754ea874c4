// TVOZADEzarerFontRendererCFONT: draws text from pre-rendered bitmap fonts in ".cfont" files
// (format and reader: CfontFormat.h). For each of several pixel heights the file holds
// blocks of 256 consecutive codes with their glyph boxes and one compressed 8-bit atlas;
// atlases are inflated on first use and kept. Right-to-left languages are shaped and each
// line reversed here. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/CfontFormat.h"
#include "text/FontRenderer.h"

class TVOZADEzarerFontRendererCFONT : public TVOZADEzarerFontManager::TFontRenderer {
 public:
  // One block of 256 codes of one height.
  class Range {
   public:
    Range() = default;
    ~Range() { delete[] atlas; }
    Range(const Range&) = delete;
    Range& operator=(const Range&) = delete;

    bool Covers(uint32_t code) const { return int64_t(code) >= firstCode && int64_t(code) < int64_t(firstCode) + 256; }

    int32_t firstCode = 0;
    bool bold = false;
    TCfontGlyph glyphs[kCfontGlyphsPerRange];
    uint8_t* atlas = nullptr;  // owned; rawSize bytes in rows of 256, null until loaded
    int32_t atlasOffset = 0;   // file offset of the compressed atlas
    int32_t rawSize = 0;
    int32_t compressedSize = 0;
  };

  // The glyph set of one pixel height.
  class Height {
   public:
    Height() : ranges(10, 10, true) {}
    int32_t height = 0;
    VectorP<Range> ranges;  // owning, in file order
  };

  // Opens file (else the same name in "../base" beside it) and reads its structure; loaded
  // tells whether the file was whole. folder is kept, not used.
  TVOZADEzarerFontRendererCFONT(const char* file, const char* folder);
  ~TVOZADEzarerFontRendererCFONT() override;

  // Inflates range's atlas from the file (kept only when it gives exactly rawSize bytes);
  // true when the atlas is there afterwards. A failure is retried at the next use.
  bool LoadAtlas(Range& range);
  // The first height block at least size high, else the last; null without blocks.
  Height* FindHeight(int32_t size);

  // What a layout produced.
  struct LayoutResult {
    int32_t width = 0;
    int32_t height = 0;
    int32_t lines = 1;  // lines laid out (wrapped and newline-ended ones)
  };
  // Lays text (UTF-16, changed in place: shaping, a breaking space becomes '\n' and a '\n' is
  // inserted after any other break character, the ellipsis, the right-to-left reversal) out
  // with height's glyphs. maximumWidth <= 0: unlimited;
  // maximumLines -1: unlimited. lineWidths (may be null) receives each line's width.
  LayoutResult Layout(Height* height, const TVOZADEzarerFontStyle& style, std::u16string& text, int32_t flags,
                      int32_t maximumWidth, std::vector<int32_t>* lineWidths, int32_t maximumLines);

  void SnapFontSize(TVOZADEzarerFontStyle& style) override;
  void MeasureText(TVOZADEzarerTextSize& size, const TVOZADEzarerFontStyle& style, const DString& text,
                   int32_t maximumWidth, int32_t flags) override;
  int32_t FitFontSize(const TVOZADEzarerFontStyle& style, const DString& text, const TRectIG& rect, int32_t flags,
                      int32_t maximumLines) override;
  bool DrawText(IDC* idc, const TVOZADEzarerFontStyle& style, TColorIG colour, const TColorIG* background,
                const DString& text, TRectIG& rect, int32_t flags, int32_t maximumLines) override;
  // lineCount x size; for lineCount -1 the lines of text laid out word-wrapped in width.
  int32_t GetTextHeight(const TVOZADEzarerFontStyle& style, const DString& text, int32_t lineCount,
                        int32_t width) override;
  // 96 + 36 per height + 2072 per range + the raw size of every loaded atlas.
  int32_t GetMemoryUsage() override;
  // Bitmap fonts hand out no glyph bitmaps: null.
  TDibIG* GetGlyphBitmap(uint32_t code, int32_t size, TRectIG& rect, int32_t& advance, int32_t& top) override;

  VectorP<Height> heights;  // owning, in file order
  DString folder;           // kept, not used
  bool headerFlag = false;  // read from the file, not used

 private:
  // The glyph of code for a bold or regular style in height (remembering the range found),
  // or null; range receives its block.
  const TCfontGlyph* FindGlyph(Height* height, uint32_t code, bool bold, Range** range);
  // The text as UTF-16 for the renderer's own editing.
  std::u16string Wide(const DString& text, bool rightToLeft) const;

  Range* lastRange_ = nullptr;    // the range found last, tried first
  Height* lastHeight_ = nullptr;  // the height block lastRange_ belongs to
};
