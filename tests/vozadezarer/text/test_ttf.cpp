// The TrueType renderer: finding and opening faces and their companions, the size search,
// the size and glyph caches, the measuring operations, the fit search, line heights, glyph
// bitmaps for the drawing context, memory, and broken files.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <string>
#include <vector>

#include "text/FontManager.h"
#include "text/FontRendererTTF.h"
#include "records/FontStyle.h"
#include "kit/TestEngine.h"
#include "kit/test_ttf_kit.h"

using ttf_kit::FontsFolder;
using ttf_kit::SansRegular;
using ttf_kit::ScratchFolder;
using TTF = TVOZADEzarerFontRendererTTF;

namespace {

TVOZADEzarerFontStyle Style(int32_t size, bool bold = false, bool italic = false) {
  TVOZADEzarerFontStyle style;
  style.size = size;
  style.bold = bold;
  style.italic = italic;
  return style;
}

TEST(TtfRenderer, OpensTheRegularFaceAndItsCompanions) {
  TTF renderer(SansRegular().c_str(), "/tmp", "");
  ASSERT_TRUE(renderer.loaded);
  EXPECT_STREQ(renderer.name.c_str(), "LiberationSans-Regular");
  EXPECT_STREQ(renderer.path.c_str(), SansRegular().c_str());
  // The list holds only files that were opened, in the order regular, bold, italic, bold italic.
  ASSERT_EQ(renderer.files.Count(), 4);
  EXPECT_STREQ(renderer.files.Get(0)->c_str(), "LiberationSans-Regular.ttf");
  EXPECT_STREQ(renderer.files.Get(1)->c_str(), "LiberationSans-Bold.ttf");
  EXPECT_STREQ(renderer.files.Get(2)->c_str(), "LiberationSans-Italic.ttf");
  EXPECT_STREQ(renderer.files.Get(3)->c_str(), "LiberationSans-BoldItalic.ttf");
  EXPECT_NE(renderer.faceBold, nullptr);
  EXPECT_NE(renderer.faceItalic, nullptr);
  EXPECT_NE(renderer.faceBoldItalic, nullptr);
}

TEST(TtfRenderer, FindsTheFileInBaseBesideItOrInTheExtraFontsFolder) {
  ScratchFolder scratch;
  scratch.CopyFont("LiberationMono-Regular.ttf", "base/LiberationMono-Regular.ttf");
  scratch.CopyFont("LiberationSans-Regular.ttf", "extra/arialuni.ttf");
  {
    // The "skin" folder is never made, so the file has to come from the "base" folder next to it,
    // and the path reports that place.
    TTF renderer(scratch.Path("skin/LiberationMono-Regular.ttf").c_str(), "", "");
    EXPECT_TRUE(renderer.loaded);
    EXPECT_STREQ(renderer.path.c_str(), scratch.Path("base/LiberationMono-Regular.ttf").c_str());
  }
  {
    // The third argument is the extra folder, where the file is found because neither "skin" nor
    // "base" has it.
    TTF renderer(scratch.Path("skin/arialuni.ttf").c_str(), "", scratch.Path("extra").c_str());
    EXPECT_TRUE(renderer.loaded);
    EXPECT_STREQ(renderer.name.c_str(), "arialuni");
    EXPECT_EQ(renderer.faceBold, nullptr);  // no companion beside it
  }
  TTF missing(scratch.Path("skin/nothing.ttf").c_str(), "", scratch.Path("extra").c_str());
  EXPECT_FALSE(missing.loaded);
  // A renderer that finds no file keeps no FreeType library either.
  EXPECT_EQ(missing.library, nullptr);
  EXPECT_EQ(missing.files.Count(), 0);
}

TEST(TtfRenderer, RefusesTruncatedAndCorruptFiles) {
  ScratchFolder scratch;
  std::ifstream in(SansRegular(), std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty.ttf", ""},
      {"header.ttf", whole.substr(0, 12)},
      {"text.ttf", "this is not a font at all"},
      {"zeros.ttf", std::string(4096, '\0')},
  };
  for (const Case& c : cases) {
    // The temporary stream closes at the end of the statement, so the renderer opens a complete
    // file.
    std::ofstream(scratch.Path(c.name), std::ios::binary) << c.bytes;
    TTF renderer(scratch.Path(c.name).c_str(), "", "");
    EXPECT_FALSE(renderer.loaded) << c.name;
    EXPECT_EQ(renderer.faceRegular, nullptr) << c.name;
    // A renderer that failed to load must still answer calls: the measured width is zero although
    // the size started at 5, drawing returns false before it needs a context, and glyphs are null.
    TVOZADEzarerTextSize size{5, 5};
    renderer.MeasureText(size, Style(12), DString("abc"), -1, 0);
    EXPECT_EQ(size.width, 0) << c.name;
    TRectIG rect(0, 0, 10, 10);
    EXPECT_FALSE(renderer.DrawText(nullptr, Style(12), 0, nullptr, DString("abc"), rect, 0, -1)) << c.name;
    TRectIG out;
    int32_t advance = 0, top = 0;
    EXPECT_EQ(renderer.GetGlyphBitmap('a', 12, out, advance, top), nullptr) << c.name;
  }
}

// The variants a style chooses when only the regular and bold files exist.
TEST(TtfRenderer, StylesFallBackToTheVariantsThatExist) {
  ScratchFolder scratch;
  scratch.CopyFont("LiberationSans-Regular.ttf", "LiberationSans-Regular.ttf");
  scratch.CopyFont("LiberationSans-Bold.ttf", "LiberationSans-Bold.ttf");
  TTF renderer(scratch.Path("LiberationSans-Regular.ttf").c_str(), "", "");
  ASSERT_TRUE(renderer.loaded);
  ASSERT_NE(renderer.faceBold, nullptr);
  EXPECT_EQ(renderer.faceItalic, nullptr);
  EXPECT_EQ(renderer.files.Count(), 2);
  struct Case {
    bool bold, italic;
    // Weight goes before slant: bold italic falls back to bold, not to regular, while italic alone
    // falls back to regular.
    FT_Face expected;
  } cases[] = {{false, false, renderer.faceRegular},
               {true, false, renderer.faceBold},
               {false, true, renderer.faceRegular},
               {true, true, renderer.faceBold}};
  for (const Case& c : cases) {
    TTF::TCachedSize* size = renderer.GetCachedSize(Style(12, c.bold, c.italic));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->face, c.expected) << c.bold << c.italic;
  }
}

TEST(TtfRenderer, CompanionSuffixesAfterTheStem) {
  ScratchFolder scratch;
  scratch.CopyFont("LiberationSans-Regular.ttf", "Face.ttf");
  scratch.CopyFont("LiberationSans-Bold.ttf", "FaceBD.ttf");
  scratch.CopyFont("LiberationSans-Italic.ttf", "Face-Oblique.ttf");
  scratch.CopyFont("LiberationSans-BoldItalic.ttf", "Face_bold_italic.ttf");
  // The broken file must not end the search for a bold companion. The next suffix is tried, and
  // the broken file does not appear in the list, which holds four names and not five.
  std::ofstream(scratch.Path("Face_bold.ttf"), std::ios::binary) << "broken";  // tried first, fails
  TTF renderer(scratch.Path("Face.ttf").c_str(), "", "");
  ASSERT_TRUE(renderer.loaded);
  ASSERT_EQ(renderer.files.Count(), 4);
  EXPECT_STREQ(renderer.files.Get(1)->c_str(), "FaceBD.ttf");
  EXPECT_STREQ(renderer.files.Get(2)->c_str(), "Face-Oblique.ttf");
  EXPECT_STREQ(renderer.files.Get(3)->c_str(), "Face_bold_italic.ttf");
}

TEST(TtfRenderer, OneCachedSizePerSizeAndVariant) {
  TTF renderer(SansRegular().c_str(), "", "");
  // Cached sizes are returned as pointers that later requests must give back unchanged. Each
  // variant has its own list, so the bold request leaves the regular list at one entry and the
  // italic list empty.
  TTF::TCachedSize* first = renderer.GetCachedSize(Style(12));
  EXPECT_EQ(renderer.GetCachedSize(Style(12)), first);
  EXPECT_NE(renderer.GetCachedSize(Style(12, true)), first);
  EXPECT_EQ(renderer.sizesRegular.Count(), 1);
  EXPECT_EQ(renderer.sizesBold.Count(), 1);
  EXPECT_EQ(renderer.sizesItalic.Count(), 0);
}

// The pixel size is the first from 9 whose line height reaches the requested size.
TEST(TtfRenderer, SizeSearchStopsAtTheFirstPixelSizeTallEnough) {
  TTF renderer(SansRegular().c_str(), "", "");
  // The expected values come from a separate FreeType library and face, so that setting pixel
  // sizes here does not disturb the face the renderer holds.
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(library, SansRegular().c_str(), 0, &face), 0);
  // FreeType gives size metrics in 64ths of a pixel, and the division drops the fraction. A width
  // of 0 means the same as the height. The call also leaves the face set to that size, which the
  // checks below use.
  auto lineHeightAt = [&](int32_t p) {
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(p));
    return static_cast<int32_t>(face->size->metrics.height / 64);
  };
  // The values include one below the starting size of 9, and 20 and 21 on both sides of the limit
  // where the underline changes.
  for (int32_t requested : {1, 9, 12, 13, 20, 21, 40, 100}) {
    TTF::TCachedSize* size = renderer.GetCachedSize(Style(requested));
    ASSERT_NE(size, nullptr);
    EXPECT_GE(lineHeightAt(size->pixelSize), requested) << requested;
    // At 9 there is no smaller candidate to compare with, since the search starts there.
    if (size->pixelSize > 9) {
      EXPECT_LT(lineHeightAt(size->pixelSize - 1), requested) << requested;
    }
    // The line height comes from the requested size and not from the font: a request for 12 gives
    // 13.
    EXPECT_EQ(size->lineHeight, requested + 1);
    // Called for its side effect: the check above may have left the face one pixel size lower, and
    // the ascender and descender must be read at the chosen size.
    lineHeightAt(size->pixelSize);
    EXPECT_EQ(size->ascender, face->size->metrics.ascender / 64);
    EXPECT_EQ(size->descender, face->size->metrics.descender / 64);
    EXPECT_LT(size->descender, 0);
    // Up to size 20 the underline sits at half the distance, so the divisor is doubled.
    const int32_t divisor = requested <= 20 ? 128 : 64;
    EXPECT_EQ(size->underlinePosition, face->underline_position / divisor) << requested;
    int32_t thickness = std::max(1, face->underline_thickness / 64);
    // The minimum of 1 is applied before the halving, so a thin underline ends at 1 / 2 = 0 for
    // small sizes. Swapping the two steps would give 1.
    if (requested <= 20) thickness /= 2;
    EXPECT_EQ(size->underlineThickness, thickness) << requested;
  }
  // Huge sizes stop at 300.
  EXPECT_EQ(renderer.GetCachedSize(Style(5000))->pixelSize, 300);
  // The face belongs to the library and has to be released before it.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

// Glyph bitmaps: sides the smallest powers of two holding the coverage and a one-pixel
// margin, white margin, grey 255 - coverage, one entry per code and style.
TEST(TtfRenderer, GlyphsAreCachedAsGreyMasksWithAMargin) {
  TTF renderer(SansRegular().c_str(), "", "");
  TTF::TCachedSize* size = renderer.GetCachedSize(Style(24));
  for (char16_t code : {u'W', u'i', u'g', u'.', u' ', u'M'}) {
    TTF::TCachedChar* glyph = renderer.GetCachedChar(Style(24), size, code);
    ASSERT_NE(glyph, nullptr);
    ASSERT_TRUE(glyph->rendered);
    // The sides grow by doubling from 2 until ink and margin fit: 14 columns need 16 and get 16,
    // while 15 need 17 and get 32. A glyph without ink stays at 2 by 2.
    int32_t w = 2, h = 2;
    while (w < glyph->bitmapWidth + 2) w *= 2;
    while (h < glyph->bitmapRows + 2) h *= 2;
    EXPECT_EQ(glyph->bitmap.GetWidth(), w) << char(code);
    EXPECT_EQ(glyph->bitmap.GetAbsHeight(), h) << char(code);
    EXPECT_EQ(glyph->bitmap.GetBits(), 8);
    EXPECT_TRUE(glyph->grey);
    for (int32_t x = 0; x < w; x++) EXPECT_EQ(glyph->bitmap.GetPixel(x, 0).GetR(), 255);
    for (int32_t y = 0; y < h; y++) EXPECT_EQ(glyph->bitmap.GetPixel(0, y).GetR(), 255);
    // A second request must give the same entry, not render the glyph again.
    EXPECT_EQ(renderer.GetCachedChar(Style(24), size, code), glyph);
  }
  // 'W' has full-ink pixels.
  TTF::TCachedChar* w = renderer.GetCachedChar(Style(24), size, u'W');
  int32_t darkest = 255;
  // The ink starts at (1, 1) behind the margin, so the loops run from 1 up to and including the
  // ink's rows and columns.
  for (int32_t y = 1; y <= w->bitmapRows; y++)
    for (int32_t x = 1; x <= w->bitmapWidth; x++) darkest = std::min<int32_t>(darkest, w->bitmap.GetPixel(x, y).GetR());
  EXPECT_LT(darkest, 10);
  // Another style is another entry, even at the same size.
  TVOZADEzarerFontStyle underlined = Style(24);
  underlined.underline = true;
  // The style is part of the key: the same size object and code with underline on make a separate
  // glyph.
  EXPECT_NE(renderer.GetCachedChar(underlined, size, u'W'), w);
  // The tab keeps no left bearing.
  EXPECT_EQ(renderer.GetCachedChar(Style(24), size, u'\t')->bitmapLeft, 0);
}

// Many glyphs of one size and style (the look-up table grows several times) are each found
// again as the same entry, and each once in the size's list.
TEST(TtfRenderer, EveryCachedGlyphIsFoundAgain) {
  TTF renderer(SansRegular().c_str(), "", "");
  TTF::TCachedSize* size = renderer.GetCachedSize(Style(14));
  std::vector<TTF::TCachedChar*> glyphs;
  std::vector<char16_t> codes;
  // The codes are 32 to 255 one by one and then every seventh up to 599, which makes 224 + 50 =
  // 274 glyphs.
  for (char16_t code = 32; code < 600; code += (code < 256 ? 1 : 7)) codes.push_back(code);
  for (char16_t code : codes) glyphs.push_back(renderer.GetCachedChar(Style(14), size, code));
  // The second pass starts after all glyphs are in, so the look-up table has already grown.
  // Callers hold these pointers, so growing may not move or duplicate an entry.
  for (size_t i = 0; i < codes.size(); i++) {
    ASSERT_EQ(renderer.GetCachedChar(Style(14), size, codes[i]), glyphs[i]) << int(codes[i]);
    EXPECT_EQ(glyphs[i]->code, codes[i]);
  }
  EXPECT_EQ(size->chars.Count(), static_cast<int32_t>(codes.size()));
}

TEST(TtfRenderer, GlyphBitmapForTheDrawingContext) {
  TTF renderer(SansRegular().c_str(), "", "");
  TRectIG rect;
  int32_t advance = 0, top = 0;
  // The call takes a size but no style, and the checks below show that it uses the plain regular
  // one. The bitmap stays the renderer's: it is the cached glyph's own, not a copy.
  TDibIG* bitmap = renderer.GetGlyphBitmap('H', 20, rect, advance, top);
  ASSERT_NE(bitmap, nullptr);
  TTF::TCachedSize* size = renderer.GetCachedSize(Style(20));
  TTF::TCachedChar* glyph = renderer.GetCachedChar(Style(20), size, u'H');
  EXPECT_EQ(bitmap, &glyph->bitmap);
  // The rectangle leaves out the one-pixel margin, so it starts at 1, 1 and covers just the ink.
  EXPECT_EQ(rect, TRectIG(1, 1, glyph->bitmapWidth + 1, glyph->bitmapRows + 1));
  EXPECT_EQ(advance, glyph->advance);
  // The top is the distance from the top of the line down to the first row of ink: with an
  // ascender of 18 and a glyph reaching 14 above the baseline it is 4.
  EXPECT_EQ(top, size->ascender - glyph->bitmapTop);
  // Cached glyphs are keyed by 16-bit codes, and this one is above 0xFFFF, so there is no bitmap
  // for it.
  EXPECT_EQ(renderer.GetGlyphBitmap(0x1F600, 20, rect, advance, top), nullptr);
}

// Characters the face lacks (Chinese here) are drawn from the font manager's fallback font,
// glyph by glyph, within the line; without a fallback font that opens they stay the face's
// missing-glyph box (the same picture for every such character).
TEST(TtfRenderer, CharactersTheFaceLacksComeFromTheFallbackFont) {
  const std::string fallback = FontsFolder() + "/fallback.ttc";
  ASSERT_TRUE(std::ifstream(fallback).good()) << fallback << " (the build copies it from fonts-wqy-microhei)";
  const struct {
    std::string file;
    bool drawn;
  } cases[] = {{fallback, true}, {"fallback.ttc", false}, {"", false}, {FontsFolder() + "/no-such.ttc", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TVOZADEzarerFontManager manager(nullptr);  // no engine: a bare name is not looked up anywhere
    // The fallback file is named before any glyph is requested, since a glyph is cached with the
    // source it was first rendered from.
    manager.SetFallbackFontFile(c.file.c_str());
    ASSERT_TRUE(manager.AddFont(SansRegular().c_str(), "", ""));
    // The manager stores renderers by their base type, and the cast also confirms that the
    // TrueType renderer took the file.
    auto* renderer = dynamic_cast<TTF*>(manager.renderers.Get(0));
    ASSERT_NE(renderer, nullptr);
    TTF::TCachedSize* size = renderer->GetCachedSize(Style(24));
    ASSERT_NE(size, nullptr);
    TTF::TCachedChar* han = renderer->GetCachedChar(Style(24), size, 0x6F22);
    TTF::TCachedChar* zi = renderer->GetCachedChar(Style(24, true), size, 0x5B57);
    TTF::TCachedChar* latin = renderer->GetCachedChar(Style(24), size, u'A');
    EXPECT_FALSE(latin->fromFallback) << "the face's own glyphs stay its own";
    EXPECT_EQ(han->fromFallback, c.drawn);
    EXPECT_EQ(zi->fromFallback, c.drawn);
    // The fallback renderer is looked at after the glyph requests, and it must be there exactly
    // when the characters came from it.
    EXPECT_EQ(manager.GetFallbackRenderer() != nullptr, c.drawn);
    ASSERT_TRUE(han->rendered && zi->rendered);
    // The two characters look different in a real font, so equal pictures mean that both are the
    // missing-glyph box. Sizes are compared first, which keeps the pixel loops within both
    // bitmaps, and the loops stop at the first difference.
    bool samePicture = han->bitmapWidth == zi->bitmapWidth && han->bitmapRows == zi->bitmapRows;
    for (int32_t y = 1; samePicture && y <= han->bitmapRows; y++)
      for (int32_t x = 1; samePicture && x <= han->bitmapWidth; x++)
        samePicture = han->bitmap.GetPixel(x, y).GetR() == zi->bitmap.GetPixel(x, y).GetR();
    EXPECT_EQ(samePicture, !c.drawn);
    if (c.drawn) {
      // A full-width character of about the line's height, inside the line.
      EXPECT_GT(han->advance, 24 / 2);
      EXPECT_LE(han->bitmapRows, size->lineHeight);
      // The ink may rise at most two pixels above the face's own ascender, so a line that mixes
      // both fonts keeps its place.
      EXPECT_LE(han->bitmapTop, size->ascender + 2);
    }
  }
}

TEST(TtfRenderer, MemoryCountsSizesAndGlyphs) {
  TTF renderer(SansRegular().c_str(), "", "");
  // The base amount does not grow with the companions, which are already open here. Each cached
  // size then adds 60, and each glyph adds 180 plus its bitmap.
  EXPECT_EQ(renderer.GetMemoryUsage(), 224);
  TTF::TCachedSize* size = renderer.GetCachedSize(Style(16));
  EXPECT_EQ(renderer.GetMemoryUsage(), 224 + 60);
  TTF::TCachedChar* a = renderer.GetCachedChar(Style(16), size, u'a');
  TTF::TCachedChar* b = renderer.GetCachedChar(Style(16), size, u'b');
  EXPECT_EQ(renderer.GetMemoryUsage(),
            224 + 60 + 180 + a->bitmap.GetMemorySize() + 180 + b->bitmap.GetMemorySize());
}

TEST(TtfRenderer, RichTextMarker) {
  struct Case {
    const char* text;
    // The marker counts only at the very start and in full: a leading space, a missing backslash
    // or a shortened word makes the text plain. Nothing needs to follow it.
    bool rich;
  } cases[] = {{"\\zarnrichtext;hello", true}, {"\\zarnrichtext;", true}, {"zarnrichtext;x", false},
               {" \\zarnrichtext;", false},     {"\\zarnrich", false},     {"", false}};
  for (const Case& c : cases) EXPECT_EQ(TTF::IsRichText(DString(c.text)), c.rich) << c.text;
  // A UTF-16 text (code page 1200) carries the wide marker.
  const std::u16string wide = u"\\zarnrichtext;x";
  DString bytes;
  // Two bytes for each character, low byte first, and two more for the end. The high byte can be a
  // plain zero because the text is all ASCII.
  bytes.Reserva(static_cast<int>(wide.size() * 2 + 2), false);
  for (size_t i = 0; i < wide.size(); i++) {
    bytes[static_cast<int>(2 * i)] = static_cast<char>(wide[i] & 0xFF);
    bytes[static_cast<int>(2 * i + 1)] = '\0';
  }
  // The bytes alone do not say that they are UTF-16; the code page does, and it selects the wide
  // comparison.
  bytes.SetCodepage(1200);
  EXPECT_TRUE(TTF::IsRichText(bytes));
}

// Puts the renderer under a manager with an engine, so that measuring can take its settings from
// the engine's configuration. The engine is declared before the manager and is therefore destroyed
// after it.
class TtfMeasure : public ::testing::Test {
 protected:
  TtfMeasure() : manager(&engine), renderer(new TTF(SansRegular().c_str(), "", "")) {
    renderer->owner = &manager;
    manager.renderers.Add(renderer);
  }
  // The pen after the glyphs of text (no kerning pairs in it), as the layout walks it.
  int32_t PenAfter(const TVOZADEzarerFontStyle& style, const std::u16string& text) {
    TTF::TCachedSize* size = renderer->GetCachedSize(style);
    int32_t x = 0;
    for (size_t i = 0; i < text.size(); i++) {
      TTF::TCachedChar* glyph = renderer->GetCachedChar(style, size, text[i]);
      // The first glyph's left bearing is taken off so that the ink starts at 0: with a bearing of
      // 1 and advances of 9 and 7 the pen ends at -1 + 9 + 7 = 15.
      if (i == 0) x -= glyph->bitmapLeft;
      x += glyph->advance;
    }
    return x;
  }
  TestEngine engine;
  TVOZADEzarerFontManager manager;
  TTF* renderer;  // owned by the manager
};

TEST_F(TtfMeasure, WidthIsThePenAfterTheGlyphsAndHeightTheLineHeight) {
  TVOZADEzarerTextSize size;
  renderer->MeasureText(size, Style(12), DString("Hello"), -1, 0);
  EXPECT_EQ(size.width, PenAfter(Style(12), u"Hello"));
  // One line at size 12 is 12 + 1 = 13 high.
  EXPECT_EQ(size.height, 13);
  TVOZADEzarerFontStyle turned = Style(12);
  // A quarter turn exchanges width and height of the measured box, and the layout itself stays the
  // same.
  turned.orientation = 90;
  TVOZADEzarerTextSize turnedSize;
  renderer->MeasureText(turnedSize, turned, DString("Hello"), -1, 0);
  EXPECT_EQ(turnedSize.width, size.height);
  EXPECT_EQ(turnedSize.height, size.width);
}

// The invisible-size rule: at or below fontSizeIncrement (+ fontSizeIncrementRTL for a
// right-to-left language) + 2 nothing is measured.
TEST_F(TtfMeasure, InvisibleSizeRule) {
  engine.configuration.fontSizeIncrement = 3;
  engine.configuration.fontSizeIncrementRTL = 4;
  struct Case {
    bool rightToLeft;
    int32_t size;
    // With increments of 3 and 4 the last invisible size is 3 + 2 = 5 from left to right and 3 + 4
    // + 2 = 9 from right to left. Each limit is tested at its value and one above.
    bool visible;
  } cases[] = {{false, 5, false}, {false, 6, true}, {true, 9, false}, {true, 10, true}};
  for (const Case& c : cases) {
    // The same renderer is used throughout, so the configuration has to be read at each
    // measurement and not once at loading.
    engine.configuration.rightToLeft = c.rightToLeft;
    TVOZADEzarerTextSize size;
    renderer->MeasureText(size, Style(c.size), DString("abc"), -1, 0);
    EXPECT_EQ(size.width > 0, c.visible) << c.size;
    EXPECT_EQ(size.height > 0, c.visible) << c.size;
  }
}

TEST_F(TtfMeasure, TextHeightOfTheFirstLines) {
  const DString oneLine("Short");
  // The line count is an upper limit: two lines of a text that fills one still give 13. A count of
  // -1 means all lines, and 0 gives no height.
  EXPECT_EQ(renderer->GetTextHeight(Style(12), oneLine, 2, 500), 13);
  EXPECT_EQ(renderer->GetTextHeight(Style(12), oneLine, -1, 500), 13);
  const DString paragraph("one two three four five six seven eight nine ten");
  const int32_t all = renderer->GetTextHeight(Style(12), paragraph, -1, 60);
  // The paragraph must need more than three lines at this width, or the limit of three further
  // down would not cut anything.
  EXPECT_GT(all, 3 * 13);
  EXPECT_EQ(all % 13, 0);
  EXPECT_EQ(renderer->GetTextHeight(Style(12), paragraph, 3, 60), 3 * 13);
  EXPECT_EQ(renderer->GetTextHeight(Style(12), paragraph, 0, 60), 0);
}

TEST_F(TtfMeasure, FitReturns300WhenThatFits) {
  TRectIG huge(0, 0, 5000, 5000);
  EXPECT_EQ(renderer->FitFontSize(Style(12), DString("Hi"), huge, 0, -1), 300);
  // A single cached size shows that the search ended after its first try and looked at no smaller
  // size.
  EXPECT_EQ(renderer->sizesRegular.Count(), 1);  // one layout, at 300
}

// The fit search step by step: from 300, halve after an overflow, move up half the distance
// to the previous size after a fit, stop when the size repeats. A size fits when its layout
// is at most one pixel wider and no taller than the rectangle.
TEST_F(TtfMeasure, FitFollowsTheSearchStepByStep) {
  // The expected size is worked out by a second copy of the search written out below and then
  // compared with FitFontSize, so a change to the order of the steps in the renderer has to be
  // made here too.
  const DString text("Fit this text");
  for (TRectIG rect : {TRectIG(0, 0, 100, 30), TRectIG(0, 0, 240, 60), TRectIG(0, 0, 37, 200), TRectIG(0, 0, 1, 1)}) {
    auto fits = [&](int32_t s) {
      TVOZADEzarerFontStyle style = Style(s);
      // Each try starts from a fresh style and a fresh work text, so no layout can affect the next
      // one.
      TTF::TWorkText work = renderer->ToWorkText(text);
      const TVOZADEzarerTextSize laid = renderer->Layout(style, work, 0, rect.Width(), -1, nullptr);
      return laid.width <= rect.Width() + 1 && laid.height <= rect.Height();
    };
    // Here s is the size being tried and g the one before it. Starting g at 0 keeps the two apart
    // on the first round.
    int32_t s = 300, g = 0, expected = -1;
    bool first = true;
    std::vector<int32_t> steps;
    // The cap of 200 rounds keeps a search that never settles from hanging the test; the expected
    // size then stays at -1 and the assertion below fails.
    for (int32_t n = 0; n < 200 && expected < 0; n++) {
      if (s == g) {
        expected = s;
        break;
      }
      steps.push_back(s);
      if (!fits(s)) {
        g = s;
        s /= 2;
      } else if (first) {
        expected = s;
      } else {
        // If 37 was too large and 18 fits, the next try is 18 + 19 / 2 = 27. Near the end the half
        // distance becomes 0: 18 after 17 gives 18 again, the size repeats and the search stops
        // there. This is why the result need not be the largest size that fits.
        const int32_t m = s + std::abs(s - g) / 2;
        g = s;
        s = m;
      }
      first = false;
    }
    ASSERT_GE(expected, 0);
    EXPECT_EQ(renderer->FitFontSize(Style(12), text, rect, 0, -1), expected) << rect.Width() << "x" << rect.Height();
    // At least two steps mean that 300 did not fit, so each of these rectangles really goes
    // through the halving.
    EXPECT_GE(steps.size(), 2u);
  }
  // The search does not change the style, and a turned style exchanges the sides.
  TVOZADEzarerFontStyle turned = Style(12);
  turned.orientation = -90;
  // The turned text gets a rectangle 30 by 100 and must fit like the straight one in 100 by 30.
  EXPECT_EQ(renderer->FitFontSize(turned, text, TRectIG(0, 0, 30, 100), 0, -1),
            renderer->FitFontSize(Style(12), text, TRectIG(0, 0, 100, 30), 0, -1));
}

TEST_F(TtfMeasure, BadTextAndSizesNeverCrash) {
  // The text mixes letters with broken UTF-8: 0xC3 and 0xE2 each announce a following byte that
  // does not come, and 0xFF is not valid anywhere.
  const char invalid[] = {'a', char(0xC3), char(0xFF), char(0xE2), char(0x28), 'b', 0};
  // The sizes run from zero through the invisible ones and a normal one to values far above the
  // 300 at which the size search stops.
  for (int32_t size : {0, 1, 3, 12, 400, 100000, INT32_MAX}) {
    TVOZADEzarerTextSize out;
    renderer->MeasureText(out, Style(size), DString(invalid), 50, kTextWordBreak | kTextWordEllipsis);
    EXPECT_GE(out.width, 0);
    EXPECT_GE(out.height, 0);
  }
  TVOZADEzarerTextSize out;
  renderer->MeasureText(out, Style(12), DString(invalid), -1, 0);
  EXPECT_GT(out.width, 0);  // the replacement characters take room
}

}  // namespace
