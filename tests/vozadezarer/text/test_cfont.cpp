// The bitmap-font renderer: the file reader on whole, truncated and corrupt files, opening
// and naming, the size snap and fit, measuring, wrapping and the ellipsis, right-to-left
// shaping and reversal, and glyph, box, effect and alignment pixels drawn into a bitmap.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "text/CfontFormat.h"
#include "kit/CfontWriter.h"
#include "skin/Configuration.h"
#include "DibIG.h"
#include "text/FontRendererCFONT.h"
#include "records/FontStyle.h"
#include "IDC.h"
#include "SysUtils.h"

namespace fs = std::filesystem;

namespace {

using Renderer = TVOZADEzarerFontRendererCFONT;

// The fixture font: heights 10, 12 and 16. Every printable ASCII character is a block
// (width 4, 5, 7; advance one more), the space is narrower (advance 3, 4, 5) and '.' is one
// pixel (advance 2). At 12 a few glyphs have shapes of their own, a bold range holds a wider
// 'A', and a few Arabic presentation forms are there for the right-to-left tests.
CfontWriter FixtureFont() {
  CfontWriter font;
  const struct {
    int32_t height, width, space;
  } sets[] = {{10, 4, 2}, {12, 5, 3}, {16, 7, 4}};
  for (const auto& set : sets) {
    for (uint32_t c = 33; c <= 126; c++)
      font.AddGlyph(set.height, c, std::vector<std::string>(static_cast<size_t>(set.height), std::string(set.width, '#')), 0,
                    1);
    font.AddGlyph(set.height, ' ', {std::string(static_cast<size_t>(set.space), '.')}, 0, 1);
    font.AddGlyph(set.height, '.', {"#"}, 0, 1);
  }
  font.AddGlyph(12, 'X', {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"}, 0, 1);
  font.AddGlyph(12, 'L', {"#..", "#..", "###"}, 0, 3);  // advance 6 like the others
  font.AddGlyph(12, 'H', {"++", "++"}, 0, 4);           // half ink
  font.AddGlyph(12, 'o', {"#"}, 0, 5);
  font.AddGlyph(12, 'A', std::vector<std::string>(12, "######"), 0, 1, true);  // bold: advance 7
  font.AddGlyph(12, 0xFE90, {"#....", "#...."}, 0, 1);  // beh, final form
  font.AddGlyph(12, 0xFE91, {"....#", "....#"}, 0, 1);  // beh, initial form
  font.AddGlyph(12, 0xFEFB, {"#####"}, 0, 1);           // lam-alef
  return font;
}

class TempFolder {
 public:
  TempFolder() {
    root_ = fs::temp_directory_path() / ("ondrel_cfont_" + std::to_string(::getpid()) + "_" + std::to_string(n_++));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~TempFolder() { fs::remove_all(root_); }
  std::string Path(const std::string& rel) const {
    fs::create_directories((root_ / rel).parent_path());
    return (root_ / rel).string();
  }

 private:
  fs::path root_;
  static inline int n_ = 0;
};

class Cfont : public ::testing::Test {
 protected:
  Cfont() : saved_(TVOZADEzarerConfiguration::current) {
    TVOZADEzarerConfiguration::current = &config;
    FixtureFont().Write(file);
  }
  ~Cfont() override { TVOZADEzarerConfiguration::current = saved_; }

  TVOZADEzarerFontStyle Style(int32_t size) const {
    TVOZADEzarerFontStyle style;
    style.size = size;
    return style;
  }
  // Layout of text at size through the renderer; text receives the laid-out text.
  Renderer::LayoutResult Lay(Renderer& font, std::u16string& text, int32_t size, int32_t flags, int32_t width,
                             std::vector<int32_t>* lines = nullptr, int32_t maxLines = -1) {
    return font.Layout(font.FindHeight(size), Style(size), text, flags, width, lines, maxLines);
  }
  // Draws into a fresh white 40 x 32 bitmap.
  bool Draw(Renderer& font, const TVOZADEzarerFontStyle& style, const DString& text, TRectIG rect, int32_t flags,
            TColorIG colour = TColorIG(255, 0, 0), const TColorIG* background = nullptr, int32_t maxLines = -1) {
    target.Destroy();
    EXPECT_TRUE(target.Create(40, -32, 32));
    target.Fill(TColoresIG::F_White, 255);
    IDC idc;
    EXPECT_TRUE(idc.BeginPaintDBuffer(&target));
    const bool drawn = font.DrawText(&idc, style, colour, background, text, rect, flags, maxLines);
    idc.EndPaintDBuffer();
    return drawn;
  }
  uint32_t Rgb(int32_t x, int32_t y) const { return target.GetPixel(x, y).GetRGB(); }

  TVOZADEzarerConfiguration config;
  TempFolder folder;
  std::string file = folder.Path("own/Fixture.cfont");
  TDibIG target;

 private:
  TVOZADEzarerConfiguration* saved_;
};

constexpr uint32_t kCfontRed = 0x0000FF;
constexpr uint32_t kWhite = 0xFFFFFF;

// ---- The reader ----

TEST(CfontReader, ReadsTheStructureAndLocatesTheAtlases) {
  const std::vector<uint8_t> bytes = FixtureFont().Bytes();
  TCfontFileInfo info;
  std::string error;
  ASSERT_TRUE(ReadCfontFile(bytes.data(), bytes.size(), info, &error)) << error;
  ASSERT_EQ(info.heights.size(), 3u);
  EXPECT_EQ(info.heights[0].height, 10);
  EXPECT_EQ(info.heights[2].height, 16);
  ASSERT_EQ(info.heights[1].ranges.size(), 3u);  // ASCII, bold ASCII, Arabic forms
  const TCfontRangeInfo& ascii = info.heights[1].ranges[0];
  EXPECT_EQ(ascii.firstCode, 0);
  EXPECT_FALSE(ascii.bold);
  EXPECT_TRUE(info.heights[1].ranges[1].bold);
  EXPECT_EQ(info.heights[1].ranges[2].firstCode, 0xFE00);
  EXPECT_EQ(ascii.glyphs['X'].width, 5);
  EXPECT_EQ(ascii.glyphs['X'].height, 5);
  EXPECT_EQ(ascii.glyphs['X'].Advance(), 6);
  EXPECT_EQ(ascii.glyphs[' '].Advance(), 4);
  EXPECT_EQ(ascii.rawSize % 256, 0);
  // The sizes sit right before the atlas data.
  const uint8_t* sizes = bytes.data() + ascii.atlasOffset - 8;
  int32_t compressed = 0;
  std::memcpy(&compressed, sizes, 4);
  EXPECT_EQ(compressed, ascii.compressedSize);
}

TEST(CfontReader, RefusesEveryTruncatedFile) {
  const std::vector<uint8_t> bytes = FixtureFont().Bytes();
  TCfontFileInfo info;
  for (size_t n = 0; n < bytes.size(); n++) ASSERT_FALSE(ReadCfontFile(bytes.data(), n, info)) << n;
  EXPECT_TRUE(ReadCfontFile(bytes.data(), bytes.size(), info));
}

TEST(CfontReader, RefusesCountsSizesAndBoxesThatDoNotFit) {
  const std::vector<uint8_t> good = FixtureFont().Bytes();
  TCfontFileInfo info;
  ASSERT_TRUE(ReadCfontFile(good.data(), good.size(), info));
  const int32_t atlas = info.heights[0].ranges[0].atlasOffset;
  auto put32 = [](std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); };
  const struct {
    const char* what;
    size_t at;
    int32_t value;
  } patches[] = {
      {"negative height count", 6, -1},
      {"height count beyond the file", 6, 0x7FFFFFFF},
      {"height 0", 10, 0},
      {"height beyond int16", 10, 40000},
      {"negative range count", 14, -2},
      {"range count beyond the file", 14, 1000},
      {"compressed size beyond the file", size_t(atlas - 8), 0x7FFFFF00},
      {"negative compressed size", size_t(atlas - 8), -5},
      {"raw size not in whole rows", size_t(atlas - 4), info.heights[0].ranges[0].rawSize + 3},
      {"negative raw size", size_t(atlas - 4), -256},
      {"raw size below the glyphs", size_t(atlas - 4), 256},
      {"raw size beyond any glyph", size_t(atlas - 4), 256 * 40000},
  };
  for (const auto& p : patches) {
    SCOPED_TRACE(p.what);
    std::vector<uint8_t> bytes = good;
    put32(bytes, p.at, p.value);
    EXPECT_FALSE(ReadCfontFile(bytes.data(), bytes.size(), info));
  }
  // Glyph boxes outside the 256-byte rows or below the rows there are.
  const struct {
    const char* what;
    int16_t x, y;
  } boxes[] = {{"past the row end", 252, 0}, {"below the atlas", 0, 200}, {"negative column", -1, 0}, {"negative row", 0, -3}};
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.what);
    CfontWriter font = FixtureFont();
    CfontWriter::Glyph& g = font.AddGlyph(12, 'Q', {"####", "####"});
    g.forceBox = true;
    g.atlasX = b.x;
    g.atlasY = b.y;
    const std::vector<uint8_t> bytes = font.Bytes();
    EXPECT_FALSE(ReadCfontFile(bytes.data(), bytes.size(), info));
  }
  // The end mark decides; the header is not checked.
  CfontWriter font = FixtureFont();
  font.endMark = "CFONTENX";
  std::vector<uint8_t> bytes = font.Bytes();
  EXPECT_FALSE(ReadCfontFile(bytes.data(), bytes.size(), info));
  font = FixtureFont();
  font.header = "xxxxx";
  bytes = font.Bytes();
  EXPECT_TRUE(ReadCfontFile(bytes.data(), bytes.size(), info));
  EXPECT_FALSE(ReadCfontFile(nullptr, 0, info));
}

// ---- Opening ----

TEST_F(Cfont, OpensTheFileOrItsTwinInBaseAndNamesItByItsStem) {
  Renderer font(file.c_str(), "/tmp/x");
  ASSERT_TRUE(font.loaded);
  EXPECT_STREQ(font.name.c_str(), "Fixture");
  EXPECT_STREQ(font.path.c_str(), file.c_str());
  ASSERT_EQ(font.files.Count(), 1);
  EXPECT_STREQ(font.files.Get(0)->c_str(), "Fixture.cfont");
  EXPECT_STREQ(font.folder.c_str(), "/tmp/x");
  EXPECT_EQ(font.heights.Count(), 3);

  const std::string twin = folder.Path("base/Twin.v2.cfont");
  FixtureFont().Write(twin);
  Renderer fromBase(folder.Path("own/Twin.v2.cfont").c_str(), "");
  ASSERT_TRUE(fromBase.loaded);
  EXPECT_STREQ(fromBase.path.c_str(), twin.c_str());
  EXPECT_STREQ(fromBase.name.c_str(), "Twin");  // up to the first '.'

  EXPECT_FALSE(Renderer(folder.Path("own/Missing.cfont").c_str(), "").loaded);
  EXPECT_FALSE(Renderer(nullptr, nullptr).loaded);
  CfontWriter broken = FixtureFont();
  broken.endMark = "CFONT";
  broken.Write(folder.Path("own/Broken.cfont"));
  EXPECT_FALSE(Renderer(folder.Path("own/Broken.cfont").c_str(), "").loaded);
}

// ---- Sizes ----

TEST_F(Cfont, SnapsAndMeasuresWithTheHeightsItHas) {
  Renderer font(file.c_str(), "");
  const struct {
    int32_t size, snapped, measuredHeight;
  } cases[] = {{13, 12, 16}, {9, 10, 10}, {20, 16, 16}, {12, 12, 12}, {10, 10, 10}, {11, 10, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    TVOZADEzarerFontStyle style = Style(c.size);
    font.SnapFontSize(style);
    EXPECT_EQ(style.size, c.snapped);
    TVOZADEzarerTextSize size;
    font.MeasureText(size, Style(c.size), "AB", -1, 0);
    EXPECT_EQ(size.height, c.measuredHeight);
  }
  TVOZADEzarerTextSize size;
  font.MeasureText(size, Style(13), "AB", -1, 0);
  EXPECT_EQ(size.width, 16);  // two advances of 8 in the 16 block
  TVOZADEzarerFontStyle turned = Style(12);
  turned.orientation = 90;
  font.MeasureText(size, turned, "ABC", -1, 0);
  EXPECT_EQ(size.width, 12);
  EXPECT_EQ(size.height, 18);
  TVOZADEzarerFontStyle bold = Style(12);
  bold.bold = true;
  font.MeasureText(size, bold, "AA", -1, 0);
  EXPECT_EQ(size.width, 14);  // the bold range's wider 'A'
}

TEST_F(Cfont, TheInvisibleSizeRuleStopsMeasuringSnappingAndDrawing) {
  Renderer font(file.c_str(), "");
  config.fontSizeIncrement = 8;
  config.fontSizeIncrementRTL = 2;
  const struct {
    bool rightToLeft;
    int32_t size;
    bool hidden;
  } cases[] = {{false, 10, true}, {false, 11, false}, {true, 12, true}, {true, 13, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    config.rightToLeft = c.rightToLeft;
    TVOZADEzarerTextSize size;
    font.MeasureText(size, Style(c.size), "AB", -1, 0);
    EXPECT_EQ(size.width == 0 && size.height == 0, c.hidden);
    TVOZADEzarerFontStyle style = Style(c.size);
    font.SnapFontSize(style);
    if (c.hidden) {
      EXPECT_EQ(style.size, c.size);
    }
    EXPECT_EQ(Draw(font, Style(c.size), "AB", TRectIG(0, 0, 40, 32), 0), !c.hidden);
  }
}

TEST_F(Cfont, FitTakesTheLastHeightThatFits) {
  Renderer font(file.c_str(), "");
  const struct {
    TRectIG rect;
    int32_t fit;
  } cases[] = {
      {TRectIG(0, 0, 20, 14), 12},   // 16 is too tall
      {TRectIG(0, 0, 14, 20), 12},   // 16 is too wide: 16 - 1 > 14
      {TRectIG(0, 0, 15, 16), 16},   // everything fits
      {TRectIG(0, 0, 5, 5), 10},     // nothing fits: the first height
  };
  TVOZADEzarerFontStyle style = Style(30);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fit);
    EXPECT_EQ(font.FitFontSize(style, "AB", c.rect, 0, -1), c.fit);
  }
  EXPECT_EQ(style.size, 30);
}

TEST_F(Cfont, TextHeightIsLinesTimesSize) {
  Renderer font(file.c_str(), "");
  EXPECT_EQ(font.GetTextHeight(Style(14), "anything", 3, 10), 42);
  EXPECT_EQ(font.GetTextHeight(Style(14), "", 3, 10), 42);
  // All lines: the lines the text takes word-wrapped in the width.
  EXPECT_EQ(font.GetTextHeight(Style(12), "AB CD EF", -1, 20), 36);
}

TEST_F(Cfont, MemoryCountsHeightsRangesAndLoadedAtlases) {
  Renderer font(file.c_str(), "");
  int32_t count = 0;  // 10: ASCII; 12: ASCII, bold, Arabic forms; 16: ASCII
  for (int32_t i = 0; i < font.heights.Count(); i++) count += font.heights.Get(i)->ranges.Count();
  EXPECT_EQ(count, 5);
  EXPECT_EQ(font.GetMemoryUsage(), 96 + 36 * 3 + 2072 * 5);
  Draw(font, Style(12), "X", TRectIG(0, 0, 40, 32), 0);
  Renderer::Range* ascii = font.heights.Get(1)->ranges.Get(0);
  ASSERT_NE(ascii->atlas, nullptr);
  EXPECT_EQ(font.GetMemoryUsage(), 96 + 36 * 3 + 2072 * 5 + ascii->rawSize);
  TRectIG rect;
  EXPECT_EQ(font.GetGlyphBitmap('X', 12, rect, count, count), nullptr);
}

// ---- Layout ----

TEST_F(Cfont, WrapsAtBreakCharactersOnly) {
  Renderer font(file.c_str(), "");
  const struct {
    const char16_t* text;
    int32_t width, flags;
    const char16_t* laidOut;
    std::vector<int32_t> lines;
    int32_t resultWidth, height;
  } cases[] = {
      {u"AB CD", 20, kTextWordBreak, u"AB\nCD", {12, 12}, 16, 24},
      {u"ABCDEF", 20, kTextWordBreak, u"ABCDEF", {36}, 36, 12},    // no break character: grows past
      {u"12:30", 20, kTextWordBreak, u"12:\n30", {18, 12}, 18, 24},  // the ':' stays on its line
      {u"AB-CD EF", 20, kTextWordBreak, u"AB-\nCD\nEF", {18, 12, 12}, 18, 36},
      {u"A (BC):", 32, kTextWordBreak, u"A\n(BC):", {6, 30}, 30, 24},  // a bracket goes with its word
      {u"AB CD", 20, 0, u"AB CD", {28}, 28, 12},                    // no word break
      {u"AB\nCD", -1, kTextWordBreak, u"AB\nCD", {12, 12}, 12, 24},  // a newline
      {u"ABCD\nA", -1, kTextWordBreak, u"ABCD\nA", {24, 6}, 24, 24},  // widest line, one letter after
      {u"AB\n", -1, kTextWordBreak, u"AB\n", {12, 0}, 12, 12},        // a final newline adds no height
      {u"A\r\nB", -1, kTextWordBreak, u"A\r\nB", {6, 6}, 6, 24},
  };
  for (const auto& c : cases) {
    std::u16string text = c.text;
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    std::vector<int32_t> lines;
    const Renderer::LayoutResult r = Lay(font, text, 12, c.flags, c.width, &lines);
    EXPECT_EQ(text, c.laidOut);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(r.width, c.resultWidth);
    EXPECT_EQ(r.height, c.height);
  }
}

TEST_F(Cfont, TheEllipsisReplacesTheOverflowAndBlanksTheRest) {
  Renderer font(file.c_str(), "");
  // Advances: letters 6, '.' 2 (so "..." is 6 wide).
  std::u16string text = u"ABCDEFGH";
  Renderer::LayoutResult r = Lay(font, text, 12, kTextWordEllipsis, 30);
  EXPECT_EQ(text, u"ABC...  ");  // 36 - 6 - 6 = 24 < 30: two letters make room
  EXPECT_EQ(r.width, 30);

  // Reserved padding takes a letter more.
  TVOZADEzarerFontStyle padded = Style(12);
  padded.paddingEllipsis = 6;
  text = u"ABCDEFGH";
  font.Layout(font.FindHeight(12), padded, text, kTextWordEllipsis, 30, nullptr, -1);
  EXPECT_EQ(text, u"AB...   ");

  // On the last allowed line of a wrapped text; the earlier lines wrap as usual.
  text = u"AB CD EFGHIJ";
  std::vector<int32_t> lines;
  Lay(font, text, 12, kTextWordBreak | kTextWordEllipsis, 20, &lines, 2);
  EXPECT_EQ(text, u"AB\nCD...    ");
  // Without word break a line limit keeps the ellipsis away.
  text = u"ABCDEFGH";
  Lay(font, text, 12, kTextWordEllipsis, 30, nullptr, 1);
  EXPECT_EQ(text, u"ABCDEFGH");
  // An overflow at the last character grows the text to hold the dots.
  text = u"ABCDEF";
  Lay(font, text, 12, kTextWordEllipsis, 34);
  EXPECT_EQ(text, u"ABCD...");
}

TEST_F(Cfont, MissingGlyphsWidenTheResultOnly) {
  Renderer font(file.c_str(), "");
  std::u16string text = u"A\u20ACB";
  std::vector<int32_t> lines;
  const Renderer::LayoutResult r = Lay(font, text, 12, 0, -1, &lines);
  EXPECT_EQ(lines, std::vector<int32_t>{12});  // the pen passes over the box
  EXPECT_EQ(r.width, 12);                      // 6 + 6 (box) then the pen reaches 12
  text = u"\u20AC\u20AC\u20AC";
  EXPECT_EQ(Lay(font, text, 12, 0, 10).width, 10);  // held to the maximum width
}

// ---- Right to left ----

TEST(CfontShaping, ChoosesFormsByTheJoiningNeighboursAndMakesLamAlef) {
  const struct {
    const char16_t* text;
    const char16_t* shaped;
  } cases[] = {
      {u"\u0628", u"\uFE8F"},                          // beh alone
      {u"\u0628\u0628", u"\uFE91\uFE90"},              // initial, final
      {u"\u0628\u0628\u0628", u"\uFE91\uFE92\uFE90"},  // medial between
      {u"\u0627\u0628", u"\uFE8D\uFE8F"},              // alef does not join forward
      {u"\u0628\u0627", u"\uFE91\uFE8E"},              // beh joins the alef
      {u"\u0644\u0627", u"\uFEFB "},                   // lam-alef, padded
      {u"\u0628\u0644\u0627", u"\uFE91\uFEE0\uFE8E"},  // no ligature after a joining letter
      {u"\u0621\u0628", u"\uFE80\uFE8F"},              // hamza never joins
      {u"a\u0629b", u"a\uFE93b"},                      // other characters unchanged
  };
  for (const auto& c : cases) {
    std::u16string text = c.text;
    TVOZADEzarerFontManager::TFontRenderer::ShapeArabic(text.data(), static_cast<int32_t>(text.size()));
    EXPECT_EQ(text, c.shaped);
  }
}

TEST(CfontShaping, TheConversionShapesOnlyForLeftToRight) {
  DUString wide;
  TVOZADEzarerFontManager::TFontRenderer::ToWide("\xD8\xA8\xD8\xA8", true, wide);  // beh beh, UTF-8
  EXPECT_EQ(std::u16string(wide.c_str()), u"\u0628\u0628");
  TVOZADEzarerFontManager::TFontRenderer::ToWide("\xD8\xA8\xD8\xA8", false, wide);
  EXPECT_EQ(std::u16string(wide.c_str()), u"\uFE91\uFE90");
  // A text in another code page is read in its own code page.
  DString latin("\xE9");
  latin.SetCodepage(1252);
  TVOZADEzarerFontManager::TFontRenderer::ToWide(latin, false, wide);
  EXPECT_EQ(std::u16string(wide.c_str()), u"\u00E9");
}

TEST_F(Cfont, RightToLeftLinesAreShapedAndReversed) {
  Renderer font(file.c_str(), "");
  config.rightToLeft = true;
  // Latin words keep their order in a right-to-left line; the line's order is reversed.
  std::u16string text = u"ABC";
  Lay(font, text, 12, 0, -1);
  EXPECT_EQ(text, u"ABC");
  text = u"AB CD";
  Lay(font, text, 12, kTextWordBreak, 20);
  EXPECT_EQ(text, u"AB\nCD");
  text = u"\u05D0\u05D1 AB";
  Lay(font, text, 12, 0, -1);
  EXPECT_EQ(text, u"AB \u05D1\u05D0");
  text = u"\u0628\u0628";
  Lay(font, text, 12, 0, -1);
  EXPECT_EQ(text, u"\uFE90\uFE91");

  // Drawn: lam-alef shaped once (as one ligature glyph) after the padding space.
  EXPECT_TRUE(Draw(font, Style(12), "\xD9\x84\xD8\xA7", TRectIG(0, 0, 40, 20), 0));
  EXPECT_EQ(Rgb(1 + 4, 0), kCfontRed);       // the ligature after the space's advance
  EXPECT_EQ(Rgb(1 + 4 + 4, 0), kCfontRed);
  EXPECT_EQ(Rgb(1 + 4, 1), kWhite);     // one row high
  // Beh beh: the final form is drawn first (left), the initial form after it.
  EXPECT_TRUE(Draw(font, Style(12), "\xD8\xA8\xD8\xA8", TRectIG(0, 0, 40, 20), 0));
  EXPECT_EQ(Rgb(1, 0), kCfontRed);          // final: ink in its first column
  EXPECT_EQ(Rgb(1 + 6 + 4, 0), kCfontRed);  // initial: ink in its last column
  EXPECT_EQ(Rgb(1 + 6, 0), kWhite);
}

// ---- Drawing ----

TEST_F(Cfont, DrawsGlyphsFromTheAtlasWhereTheFlagsPlaceThem) {
  Renderer font(file.c_str(), "");
  const TRectIG rect(2, 3, 38, 18);  // 36 x 15
  const struct {
    const char* what;
    int32_t flags;
    int32_t x, y;  // top-left of the glyph box
  } cases[] = {
      {"left", 0, 3, 3},
      {"right", kTextRight, 38 + 1 - 6, 3},
      {"centre", kTextCenter, 3 + (36 - 6) / 2, 3},
      {"vertical centre", kTextVCenter, 3, 3 + (15 - 12) / 2},
      {"bottom", kTextBottom, 3, 18 - 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Draw(font, Style(12), "X", rect, c.flags));
    EXPECT_EQ(Rgb(c.x, c.y), kCfontRed);
    EXPECT_EQ(Rgb(c.x + 1, c.y), kWhite);
    EXPECT_EQ(Rgb(c.x + 2, c.y + 2), kCfontRed);
    EXPECT_EQ(Rgb(c.x + 4, c.y + 4), kCfontRed);
    EXPECT_EQ(Rgb(c.x + 5, c.y + 4), kWhite);  // the atlas column after the glyph is empty
    EXPECT_EQ(Rgb(c.x - 1, c.y), kWhite);
  }
  // Half ink: 255 - 128 = 127 over white.
  ASSERT_TRUE(Draw(font, Style(12), "H", rect, 0));
  const TColorIG half = target.GetPixel(3, 3);
  EXPECT_EQ(half.GetR(), 255);
  EXPECT_NEAR(half.GetG(), 128, 2);
  EXPECT_EQ(Rgb(3, 5), kWhite);
}

TEST_F(Cfont, WrappedLinesAreCentredAndLimited) {
  Renderer font(file.c_str(), "");
  const TRectIG rect(0, 0, 20, 32);
  const int32_t flags = kTextWordBreak | kTextCenter | kTextVCenter;
  // Two lines, 12 and 6 wide, in 32 rows: the top moves down by (32 - 24) / 2 and each line
  // starts at left + 1 + (20 - its width) / 2.
  ASSERT_TRUE(Draw(font, Style(12), "XX X", rect, flags));
  EXPECT_EQ(Rgb(5, 4), kCfontRed);
  EXPECT_EQ(Rgb(8, 16), kCfontRed);
  ASSERT_TRUE(Draw(font, Style(12), "XX\nX", rect, flags));
  EXPECT_EQ(Rgb(5, 4), kCfontRed);
  EXPECT_EQ(Rgb(8, 16), kCfontRed);
  // One line allowed: centred as one line, the second one not drawn.
  ASSERT_TRUE(Draw(font, Style(12), "XX\nX", rect, flags, TColorIG(255, 0, 0), nullptr, 1));
  EXPECT_EQ(Rgb(5, 10), kCfontRed);
  EXPECT_EQ(Rgb(8, 22), kWhite);
}

TEST_F(Cfont, MissingGlyphsAndBrokenAtlasesDrawCrossedBoxes) {
  CfontWriter broken = FixtureFont();
  broken.RangeFor(16, 'A').damage = CfontWriter::AtlasDamage::Garbage;
  broken.RangeFor(10, 'A').damage = CfontWriter::AtlasDamage::WrongRawSize;
  broken.Write(file);
  Renderer font(file.c_str(), "");
  ASSERT_TRUE(font.loaded);
  for (int32_t size : {12, 16, 10}) {
    SCOPED_TRACE(size);
    const char* text = size == 12 ? "\xE2\x82\xAC" : "A";  // a euro sign is in no range
    ASSERT_TRUE(Draw(font, Style(size), text, TRectIG(2, 3, 38, 30), 0));
    const int32_t w = size / 2;
    EXPECT_EQ(Rgb(3, 3), kCfontRed);
    EXPECT_EQ(Rgb(3 + w, 3), kCfontRed);
    EXPECT_EQ(Rgb(3, 3 + size), kCfontRed);
    EXPECT_EQ(Rgb(3 + w, 3 + size), kCfontRed);
    EXPECT_EQ(Rgb(3 + w / 2, 4), kWhite);  // inside, between the diagonals
  }
  // The broken ranges keep no atlas, and their glyphs keep their advances.
  EXPECT_EQ(font.heights.Get(2)->ranges.Get(0)->atlas, nullptr);
  EXPECT_EQ(font.heights.Get(0)->ranges.Get(0)->atlas, nullptr);
  TVOZADEzarerTextSize size;
  font.MeasureText(size, Style(16), "AB", -1, 0);
  EXPECT_EQ(size.width, 16);
}

TEST_F(Cfont, ShadowOutlineAndBackground) {
  Renderer font(file.c_str(), "");
  TVOZADEzarerFontStyle style = Style(12);
  style.shadowed = true;
  style.bordered = true;
  const TColorIG grey(100, 100, 100);
  ASSERT_TRUE(Draw(font, style, "o", TRectIG(2, 3, 20, 20), 0, TColorIG(0, 0, 0), &grey));
  EXPECT_EQ(Rgb(3, 3), 0u);                  // the glyph, black
  for (auto [x, y] : {std::pair{3, 2}, std::pair{4, 3}, std::pair{3, 4}, std::pair{2, 3}})
    EXPECT_EQ(Rgb(x, y), kWhite) << x << "," << y;  // outline: white round a dark colour
  const TColorIG shadow = target.GetPixel(4, 4);  // the negative, white, at 200
  EXPECT_NEAR(shadow.GetR(), 100 + (255 - 100) * 200 / 255, 2);
  EXPECT_EQ(Rgb(20, 10), grey.GetRGB());    // the background is one pixel wider
  EXPECT_EQ(Rgb(21, 10), kWhite);
  EXPECT_EQ(Rgb(10, 19), grey.GetRGB());
  EXPECT_EQ(Rgb(10, 20), kWhite);
}

TEST_F(Cfont, TurnedTextRunsDownOrUp) {
  Renderer font(file.c_str(), "");
  TVOZADEzarerFontStyle style = Style(12);
  const TRectIG rect(0, 0, 20, 32);
  // 'L': rows "#..", "#..", "###".
  style.orientation = 90;  // clockwise: glyph rows become columns from the right
  ASSERT_TRUE(Draw(font, style, "L", rect, 0));
  EXPECT_EQ(Rgb(19, 1), kCfontRed);
  EXPECT_EQ(Rgb(17, 3), kCfontRed);
  EXPECT_EQ(Rgb(19, 3), kWhite);
  style.orientation = -90;  // anticlockwise: from the left, upwards
  ASSERT_TRUE(Draw(font, style, "L", rect, 0));
  EXPECT_EQ(Rgb(0, 30), kCfontRed);
  EXPECT_EQ(Rgb(2, 28), kCfontRed);
  EXPECT_EQ(Rgb(0, 28), kWhite);
}

TEST_F(Cfont, CalculatedRectanglesAndEmptyTexts) {
  Renderer font(file.c_str(), "");
  TRectIG rect(5, 6, 100, 100);
  ASSERT_TRUE(font.DrawText(nullptr, Style(12), TColorIG(0u), nullptr, "AB CD", rect, kTextCalcRect, -1));
  EXPECT_EQ(rect, TRectIG(5, 6, 5 + 28, 6 + 12));
  rect = TRectIG(5, 6, 25, 100);
  ASSERT_TRUE(font.DrawText(nullptr, Style(12), TColorIG(0u), nullptr, "AB CD", rect,
                            kTextCalcRect | kTextWordBreak, -1));
  EXPECT_EQ(rect, TRectIG(5, 6, 5 + 16, 6 + 24));  // the widest pen, after "AB "
  EXPECT_FALSE(Draw(font, Style(12), "", TRectIG(0, 0, 40, 32), 0));
  // Simplified characters: the accented letter is drawn as its plain letter, not a box.
  TVOZADEzarerFontStyle simple = Style(12);
  simple.simplifyCharacters = true;
  const DString text("\xC3\x89");  // E acute, UTF-8
  ASSERT_TRUE(Draw(font, simple, text, TRectIG(0, 0, 40, 32), 0));
  EXPECT_STREQ(text.c_str(), "\xC3\x89");
  EXPECT_EQ(Rgb(1 + 4, 1), kCfontRed);  // a filled block, not a box outline
}

}  // namespace
