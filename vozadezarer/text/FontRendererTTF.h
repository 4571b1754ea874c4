// TVOZADEzarerFontRendererTTF: the renderer of ".ttf" and ".otf" fonts, through FreeType.
//
// One renderer holds one FreeType library, up to four faces of one family (regular, bold,
// italic, bold italic; the variants found beside the regular file by name suffixes), each
// read whole into memory, and per face variant a cache of sizes, each with a cache of
// rendered glyphs. Glyphs are kept as 8-bit grey coverage bitmaps (255 - coverage, a white
// margin of one pixel on the top and left, sides rounded up to powers of two) and are never
// evicted while the renderer lives.
//
// Faces, caches and the measuring operations are in FontRendererTTF.cpp; the line layout
// (wrap, ellipsis, tabs, kerning pairs, images, right-to-left), the rich-text markup
// (RichText.h) and DrawText are in TextLayoutTTF.cpp.
//
// The renderer never changes the caller's text: it lays out and draws a UTF-16 copy, decoded
// with the text's own code page. For a right-to-left language the copy is decoded without
// the converter's Arabic shaping and the layout shapes it once (with the lam-alef ligature).
//
// The skin settings it reads (minimum size, right-to-left, skin scale) are the renderer
// base's Settings(): the owning font manager's engine's, else the running engine's; without
// either, a left-to-right language, no size increments and scale 1. Inline images of rich text are
// looked up through the owner's bitmap callback (none without an owner).
// User-interface thread only.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>
#include <vector>

#include "DString.h"
#include "DibIG.h"
#include "text/FontManager.h"
#include "records/FontStyle.h"
#include "Vectors.h"

class TVOZADEzarerFontRendererTTF : public TVOZADEzarerFontManager::TFontRenderer {
 public:
  class TCachedSize;

  // One rendered glyph of one size and style.
  class TCachedChar {
   public:
    uint16_t code = 0;        // UTF-16 code
    int32_t width = 0;        // glyph metrics width / 64
    int32_t advance = 0;      // horizontal advance / 64
    int32_t bitmapTop = 0;    // rows above the baseline
    int32_t bitmapLeft = 0;   // 0 for the tab character
    int32_t bitmapWidth = 0;  // size of the coverage
    int32_t bitmapRows = 0;
    bool rendered = false;    // FreeType loaded it (else zero metrics and no bitmap)
    bool grey = false;        // bitmap converted to the grey format
    bool fromFallback = false;  // drawn from the font manager's fallback font
    TDibIG bitmap;            // coverage as grey 255 - coverage (see the header comment)
    TVOZADEzarerFontStyle style;  // the style it was rendered for
    TCachedSize* owner = nullptr; // non-owning
  };

  // The glyphs of one style at one size, found by character code: an open-addressing table
  // (a power of two of slots, at most half of them used) of entries of the size's chars.
  class TGlyphTable {
   public:
    TVOZADEzarerFontStyle style;
    std::vector<TCachedChar*> slots;  // non-owning; null: free
    int32_t used = 0;
    // The entry for code, or null.
    TCachedChar* Find(uint16_t code) const {
      if (slots.empty()) return nullptr;
      const size_t mask = slots.size() - 1;
      for (size_t i = Slot(code, mask);; i = (i + 1) & mask) {
        TCachedChar* c = slots[i];
        if (!c || c->code == code) return c;
      }
    }
    void Insert(TCachedChar* entry);

   private:
    static size_t Slot(uint16_t code, size_t mask) { return (code * 0x9E3779B1u >> 16) & mask; }
  };

  // One requested size of one face variant.
  class TCachedSize {
   public:
    TCachedSize() : chars(50, 50, true) {}
    ~TCachedSize();
    int32_t requestedSize = 0;      // the style size it serves (lookup key)
    int32_t pixelSize = 0;          // the FreeType pixel size chosen for it
    int32_t ascender = 0;           // size metrics / 64
    int32_t descender = 0;          // negative below the baseline
    int32_t underlinePosition = 0;
    int32_t underlineThickness = 1;
    int32_t lineHeight = 0;         // requested size + 1
    FT_Face face = nullptr;         // the face it belongs to (non-owning)
    VectorP<TCachedChar> chars;     // owning
    std::vector<TGlyphTable*> tables;  // owning; one per style that asked for glyphs
    // The table of style's glyphs (made on first use).
    TGlyphTable* TableFor(const TVOZADEzarerFontStyle& style);
  };

  // Finds file (as given, in "../base" beside it, else by name in extraFontsFolder), reads it
  // and opens it as the regular face, then looks for its bold, italic and bold-italic
  // companions. loaded tells whether the regular face opened. folder is kept, not used.
  TVOZADEzarerFontRendererTTF(const char* file, const char* folder, const char* extraFontsFolder);
  ~TVOZADEzarerFontRendererTTF() override;

  // ---- renderer operations ----
  // Nothing: outline fonts have every size.
  void SnapFontSize(TVOZADEzarerFontStyle& style) override;
  // 0 x 0 below the minimum size; else the laid-out size (exchanged for a turned text).
  void MeasureText(TVOZADEzarerTextSize& size, const TVOZADEzarerFontStyle& style, const DString& text,
                   int32_t maximumWidth, int32_t flags) override;
  // The size search from 300 down (halving on overflow, moving half the distance back up on
  // a fit); the style is not changed.
  int32_t FitFontSize(const TVOZADEzarerFontStyle& style, const DString& text, const TRectIG& rect, int32_t flags,
                      int32_t maximumLines) override;
  bool DrawText(IDC* idc, const TVOZADEzarerFontStyle& style, TColorIG colour, const TColorIG* background,
                const DString& text, TRectIG& rect, int32_t flags, int32_t maximumLines) override;
  // Laid out word-wrapped in width: the whole height (lineCount -1) or that of the first
  // lineCount lines.
  int32_t GetTextHeight(const TVOZADEzarerFontStyle& style, const DString& text, int32_t lineCount,
                        int32_t width) override;
  int32_t GetMemoryUsage() override;
  // The regular face's glyph for code at size; the bitmap stays in the cache. Null for a code
  // outside the basic plane or a renderer that did not load.
  TDibIG* GetGlyphBitmap(uint32_t code, int32_t size, TRectIG& rect, int32_t& advance, int32_t& top) override;

  // ---- caches ----
  // The cached size for style's size in the style's face variant (created on first use);
  // null when the renderer did not load.
  TCachedSize* GetCachedSize(const TVOZADEzarerFontStyle& style);
  // The cached glyph of code for style at size (rendered on first use; a glyph FreeType
  // cannot load is cached with zero metrics). Never null for a non-null size.
  TCachedChar* GetCachedChar(const TVOZADEzarerFontStyle& style, TCachedSize* size, uint16_t code);
  // The same with the style's table already found (size->TableFor(style)).
  TCachedChar* GetCachedChar(TGlyphTable* table, TCachedSize* size, uint16_t code) {
    TCachedChar* c = table->Find(code);
    return c ? c : RenderChar(table, size, code);
  }
  // Whether text begins with the rich-text marker (a UTF-16 text, code page 1200, with the
  // wide marker).
  static bool IsRichText(const DString& text);

  // ---- layout (TextLayoutTTF.cpp) ----
  // One entry per line, filled by Layout when asked for.
  struct TLineLists {
    std::vector<int32_t> widths;
    std::vector<int32_t> spaces;
    std::vector<bool> paragraphEnds;
    std::vector<int32_t> heights;
    std::vector<int32_t> descents;
    void Clear() {
      widths.clear();
      spaces.clear();
      paragraphEnds.clear();
      heights.clear();
      descents.clear();
    }
  };
  // A UTF-16 working text with, for every unit, its position in the text as the caller gave
  // it (units that layout inserts take the position of the unit they precede).
  struct TWorkText {
    std::u16string text;
    std::vector<int32_t> origin;
  };
  // Decodes text with its own code page (for a right-to-left language without the
  // converter's Arabic shaping).
  TWorkText ToWorkText(const DString& text) const;
  // Lays text out (changing it: wrapping breaks, ellipsis, shaping and line reversal) with
  // the working style (its richText flag already set), maximumWidth (0 or less: none) and
  // maximumLines (-1: none); fills lists when given. Returns the width and height.
  TVOZADEzarerTextSize Layout(const TVOZADEzarerFontStyle& style, TWorkText& text, int32_t flags,
                              int32_t maximumWidth, int32_t maximumLines, TLineLists* lists);

  DString folder;
  FT_Library library = nullptr;
  FT_Face faceRegular = nullptr;
  FT_Face faceBold = nullptr;
  FT_Face faceItalic = nullptr;
  FT_Face faceBoldItalic = nullptr;
  std::vector<uint8_t> dataRegular;
  std::vector<uint8_t> dataBold;
  std::vector<uint8_t> dataItalic;
  std::vector<uint8_t> dataBoldItalic;
  VectorP<TCachedSize> sizesRegular;
  VectorP<TCachedSize> sizesBold;
  VectorP<TCachedSize> sizesItalic;
  VectorP<TCachedSize> sizesBoldItalic;

 private:
  // The face and size list of the variant a style chooses.
  FT_Face ChooseFace(const TVOZADEzarerFontStyle& style, VectorP<TCachedSize>** sizes);
  // Sets face to pixelSize unless it is already there.
  bool SetPixelSize(FT_Face face, int32_t pixelSize);
  // Opens one file into a face; false (buffer emptied) on failure.
  bool OpenFace(const char* path, std::vector<uint8_t>& data, FT_Face& face);
  // Renders code at size for the table's style and enters it in the size and the table.
  TCachedChar* RenderChar(TGlyphTable* table, TCachedSize* size, uint16_t code);
  // A copy of style with richText set from the text's marker and the size held in range.
  static TVOZADEzarerFontStyle WorkStyle(const TVOZADEzarerFontStyle& style, const TWorkText& text);

  // The pixel size each of the four faces was last set to (-1: unknown), so that the same
  // FreeType call is not repeated for every glyph.
  int32_t sizedPixels_[4] = {-1, -1, -1, -1};
  // Per face (as sizedPixels_): the line height in pixels at each probe size from the first
  // up (-1 where the size, or at the first size the probe glyph, fails), filled as sizes are
  // asked for, so that the size search of a new requested size repeats no probe.
  std::vector<int32_t> probeHeights_[4];
  int32_t ProbeHeight(FT_Face face, int32_t pixelSize);

  // The last layouts DrawText made (plain texts only: rich text may hold images), so that a
  // text drawn again in the same style and width is not laid out again. A few entries,
  // replaced in turn.
  struct TLayoutEntry {
    std::u16string text;          // the working text as decoded, before layout
    TVOZADEzarerFontStyle style;  // the working style
    int32_t flags = 0;            // as asked
    int32_t width = 0;
    int32_t maximumLines = 0;
    bool rightToLeft = false;
    float scale = 1.0f;
    TWorkText work;               // laid out
    TLineLists lines;
    TVOZADEzarerTextSize laid;
    int32_t laidFlags = 0;        // the flags the layout ended with
  };
  static constexpr size_t kLayoutCacheSize = 16;
  std::vector<TLayoutEntry> layouts_;
  size_t nextLayout_ = 0;

  friend class TTextDrawerTTF;
};
