// The TrueType renderer's layout and drawing: wrapping and its inserted breaks, ellipsis,
// tabs and kerning pairs, alignment, justification, the rich-text codes, floating images,
// right-to-left shaping and reversal, turned text, the text cursor's boxes, and pixels.
#include <string>
#include <vector>

#include "text/FontManager.h"
#include "text/FontRendererTTF.h"
#include "records/FontStyle.h"
#include "text/RichText.h"
#include "Services.h"
#include "kit/TestEngine.h"
#include "kit/test_ttf_kit.h"

using ttf_kit::Canvas;
using ttf_kit::SansRegular;
using TTF = TVOZADEzarerFontRendererTTF;

namespace {

constexpr TColorIG kTtfLayoutRed(255, 0, 0);
constexpr TColorIG kTtfLayoutBlue(0, 0, 255);

TVOZADEzarerFontStyle TtfLayoutStyle(int32_t size, bool bold = false) {
  TVOZADEzarerFontStyle style;
  style.size = size;
  style.bold = bold;
  return style;
}

class TtfLayout : public ::testing::Test {
 protected:
  TtfLayout() : manager(&engine), renderer(new TTF(SansRegular().c_str(), "", "")) {
    renderer->owner = &manager;
    manager.renderers.Add(renderer);
  }

  struct Laid {
    std::u16string text;
    std::vector<int32_t> origin;
    TVOZADEzarerTextSize size;
    TTF::TLineLists lines;
  };
  Laid Lay(const char* text, int32_t flags, int32_t width, int32_t maxLines = -1,
           TVOZADEzarerFontStyle style = TtfLayoutStyle(12)) {
    Laid out;
    TTF::TWorkText work = renderer->ToWorkText(DString(text));
    style.richText = BeginsWithRichTextMarker(work.text.data(), static_cast<int32_t>(work.text.size()));
    out.size = renderer->Layout(style, work, flags, width, maxLines, &out.lines);
    out.text = work.text;
    out.origin = work.origin;
    return out;
  }
  int32_t Advance(char16_t c, const TVOZADEzarerFontStyle& style = TtfLayoutStyle(12)) {
    return renderer->GetCachedChar(style, renderer->GetCachedSize(style), c)->advance;
  }
  int32_t Width(const char* text, TVOZADEzarerFontStyle style = TtfLayoutStyle(12)) {
    TVOZADEzarerTextSize size;
    renderer->MeasureText(size, style, DString(text), -1, 0);
    return size.width;
  }
  bool Draw(Canvas& canvas, const char* text, TRectIG rect, int32_t flags, TColorIG colour = kTtfLayoutRed,
            TVOZADEzarerFontStyle style = TtfLayoutStyle(12), int32_t maxLines = -1) {
    return renderer->DrawText(&canvas.dc, style, colour, nullptr, DString(text), rect, flags, maxLines);
  }

  TestEngine engine;
  TVOZADEzarerFontManager manager;
  TTF* renderer;  // owned by the manager
};

TEST_F(TtfLayout, WrapsAtSpacesAndReplacesTheBreakingSpace) {
  const Laid laid = Lay("alpha beta gamma delta", kTextWordBreak, 70);
  ASSERT_GE(laid.lines.widths.size(), 2u);
  EXPECT_EQ(laid.text.size(), std::string("alpha beta gamma delta").size());  // spaces replaced, nothing inserted
  EXPECT_NE(laid.text.find(u'\n'), std::u16string::npos);
  for (size_t i = 0; i < laid.lines.widths.size(); i++) {
    EXPECT_LE(laid.lines.widths[i], 70) << i;
    EXPECT_EQ(laid.lines.heights[i], 13);
    EXPECT_EQ(laid.lines.paragraphEnds[i], i + 1 == laid.lines.widths.size());
  }
  EXPECT_EQ(laid.size.height, 13 * static_cast<int32_t>(laid.lines.widths.size()));
  // A wrapped line's width stops before its breaking space.
  const std::u16string first = laid.text.substr(0, laid.text.find(u'\n'));
  EXPECT_EQ(laid.lines.widths[0], Width(std::string(first.begin(), first.end()).c_str()));
}

TEST_F(TtfLayout, ALongWordWrapsBeforeTheFirstGlyphThatDoesNotFit) {
  const Laid laid = Lay("abcdefghijklmnopqrstuvwxyz", kTextWordBreak, 50);
  const size_t soft = laid.text.find(char16_t(0x03));
  ASSERT_NE(soft, std::u16string::npos);
  // Everything before the break fits; the glyph after it would not have.
  const std::string before = "abcdefghijklmnopqrstuvwxyz";
  EXPECT_LE(Width(before.substr(0, soft).c_str()), 50);
  EXPECT_GT(Width(before.substr(0, soft + 1).c_str()), 50);
  EXPECT_EQ(laid.text.size(), before.size() + laid.lines.widths.size() - 1);
  // The inserted break takes the position of the glyph it precedes.
  EXPECT_EQ(laid.origin[soft], static_cast<int32_t>(soft));
  EXPECT_EQ(laid.origin[soft + 1], static_cast<int32_t>(soft));
}

TEST_F(TtfLayout, BreaksAfterAColonWhenTheLineIsFull) {
  const int32_t width = Width("12:30:") + 2;
  const Laid laid = Lay("12:30:45", kTextWordBreak, width);
  EXPECT_EQ(laid.text, u"12:30:\x03" u"45");
  ASSERT_EQ(laid.lines.widths.size(), 2u);
  EXPECT_EQ(laid.lines.widths[0], Width("12:30:"));  // the pen after the colon
}

// A line never ends after an opening bracket nor just before a closing mark: a caption too
// wide for its box breaks at the space before its bracket, not inside "(km/h):".
TEST_F(TtfLayout, ABracketAndTheMarksClosingItStayWithTheirWord) {
  for (const char* fitsTo : {"Alert margin (", "Alert margin (km/h)", "Alert margin (km/h):"}) {
    SCOPED_TRACE(fitsTo);
    const Laid laid = Lay("Alert margin (km/h): 5", kTextWordBreak, Width(fitsTo) + 1);
    const std::u16string first = laid.text.substr(0, laid.text.find_first_of(u"\n\x03"));
    EXPECT_EQ(std::string(first.begin(), first.end()), std::string(fitsTo).size() > 19 ? "Alert margin (km/h):" : "Alert margin");
  }
}

TEST_F(TtfLayout, EllipsisCutsTheTextToTheWidth) {
  const Laid laid = Lay("A rather long caption here", kTextWordEllipsis, 80);
  const size_t dots = laid.text.find(u"...");
  ASSERT_NE(dots, std::u16string::npos);
  for (size_t i = dots + 3; i < laid.text.size(); i++) EXPECT_EQ(laid.text[i], u' ');
  EXPECT_EQ(laid.size.width, 80);
  // What is left before the dots plus the dots fits.
  std::string kept(laid.text.begin(), laid.text.begin() + static_cast<ptrdiff_t>(dots + 3));
  EXPECT_LT(Width(kept.c_str()), 80 + Advance('.'));
  // Padding reserves more room: the dots come earlier.
  TVOZADEzarerFontStyle padded = TtfLayoutStyle(12);
  padded.paddingEllipsis = 8;
  const Laid paddedLaid = Lay("A rather long caption here", kTextWordEllipsis, 80, -1, padded);
  EXPECT_LT(paddedLaid.text.find(u"..."), dots);
}

TEST_F(TtfLayout, EllipsisOnTheLastAllowedLine) {
  const Laid laid = Lay("one two three four five six seven eight", kTextWordBreak | kTextWordEllipsis, 60, 2);
  ASSERT_EQ(laid.lines.widths.size(), 2u);
  const size_t newline = laid.text.find(u'\n');
  const size_t dots = laid.text.find(u"...");
  ASSERT_NE(newline, std::u16string::npos);
  ASSERT_NE(dots, std::u16string::npos);
  EXPECT_GT(dots, newline);
  EXPECT_EQ(laid.lines.widths[1], 60);
}

TEST_F(TtfLayout, TabsMoveToMultiplesOfFourLetterWidths) {
  TTF::TCachedSize* size = renderer->GetCachedSize(TtfLayoutStyle(12));
  const int32_t tab = 4 * renderer->GetCachedChar(TtfLayoutStyle(12), size, u'a')->bitmapWidth;
  ASSERT_GT(tab, 0);
  const Laid one = Lay("\tx", 0, -1);
  EXPECT_EQ(one.size.width, tab + Advance('x'));
  const Laid two = Lay("\t\tx", 0, -1);
  EXPECT_EQ(two.size.width, 2 * tab + Advance('x'));
  // From the middle of a stop the pen goes to the next one.
  const Laid mid = Lay("W\tx", 0, -1);
  EXPECT_EQ(mid.size.width % tab, Advance('x') % tab);
}

// The built-in kerning pairs move the second glyph by one pixel.
TEST_F(TtfLayout, KerningPairs) {
  struct Case {
    const char* pair;
    bool bold;
    int32_t adjustment;
  } cases[] = {{"vo", false, -1}, {"so", false, -1}, {"es", false, +1}, {"PS", false, +1}, {"ab", false, 0},
               {"ok", true, -1},  {"ma", true, +1},  {"ca", true, 0},   {"vo", true, 0},
               {"73", false, +1}, {"pd", false, +1}, {"do", true, -1},  {"Se", true, +1}, {"Ca", true, +1},
               {"ko", false, 0},  {"Sa", false, 0}};
  for (const Case& c : cases) {
    const TVOZADEzarerFontStyle style = TtfLayoutStyle(14, c.bold);
    const int32_t together = Width(c.pair, style);
    const std::string first(1, c.pair[0]);
    const int32_t apart = Width(first.c_str(), style) + Advance(static_cast<char16_t>(c.pair[1]), style);
    EXPECT_EQ(together - apart, c.adjustment) << c.pair << (c.bold ? " bold" : "");
  }
}

// Drawing keeps its last layouts: a text drawn again (after others, in other widths, flags and
// styles) looks exactly as a renderer drawing it for the first time draws it.
TEST_F(TtfLayout, TextsDrawnAgainLookAsWhenFirstDrawn) {
  const char* text = "Turn left onto the main road, then keep right at the fork";
  struct Case {
    int32_t width;
    int32_t flags;
    bool bold;
  } cases[] = {{200, kTextWordBreak, false}, {90, kTextWordBreak, false},  {200, kTextWordBreak, true},
               {200, kTextCenter, false},    {90, kTextWordEllipsis, false}, {200, kTextWordBreak, false}};
  for (int32_t round = 0; round < 3; round++)
    for (const Case& c : cases) {
      const TRectIG rect(0, 0, c.width, 80);
      Canvas drawn(220, 80), fresh(220, 80);
      ASSERT_TRUE(Draw(drawn, text, rect, c.flags, kTtfLayoutRed, TtfLayoutStyle(12, c.bold)));
      TVOZADEzarerFontManager freshManager(&engine);
      auto* freshRenderer = new TTF(SansRegular().c_str(), "", "");
      freshRenderer->owner = &freshManager;
      freshManager.renderers.Add(freshRenderer);
      TRectIG freshRect = rect;
      ASSERT_TRUE(freshRenderer->DrawText(&fresh.dc, TtfLayoutStyle(12, c.bold), kTtfLayoutRed, nullptr, DString(text), freshRect,
                                          c.flags, -1));
      ASSERT_EQ(std::memcmp(drawn.bitmap.GetPixels(), fresh.bitmap.GetPixels(),
                            static_cast<size_t>(drawn.bitmap.GetPixelBytesSize())),
                0)
          << "round " << round << ", width " << c.width << ", flags " << c.flags << (c.bold ? ", bold" : "");
    }
}

TEST_F(TtfLayout, BorderedGlyphsAdvanceTwoMore) {
  TVOZADEzarerFontStyle bordered = TtfLayoutStyle(12);
  bordered.bordered = true;
  EXPECT_EQ(Width("abc", bordered), Width("abc") + 6);
}

TEST_F(TtfLayout, LastLineFullHeightFlag) {
  TTF::TCachedSize* size = renderer->GetCachedSize(TtfLayoutStyle(12));
  EXPECT_EQ(Lay("a\nb", kTextWordBreak | kTextLastLineFullHeight, -1).size.height, 13 + size->pixelSize);
  EXPECT_EQ(Lay("a\nb", kTextWordBreak, -1).size.height, 26);
  EXPECT_EQ(Lay("a\nb", 0, -1).size.height, 13);  // without word break a newline only counts
}

// ---- rich text ----------------------------------------------------------------------------

TEST(TtfRichCodes, FontSizeValues) {
  struct Case {
    const char* code;
    int32_t current;
    int32_t expected;
  } cases[] = {{"\\fontsize:++;", 12, 14},
               {"\\fontsize:+10;", 12, 15},
               {"\\fontsize:+;", 12, 13},
               {"\\fontsize:-----;", 4, 4},
               {"\\fontsize:--;", 12, 10},
               {"\\fontsize:20;", 12, 20},
               {"\\fontsize:0;", 12, 12},
               {"\\fontsize:abc;", 12, 12},
               {"\\fontsize:99999999999;", 12, kRichTextMaxFontSize},
               {"\\fontsize:reset;", 30, 16}};
  for (const Case& c : cases) {
    const std::u16string text(c.code, c.code + std::string(c.code).size());
    TRichCode code;
    ASSERT_TRUE(ParseRichCode(text.data(), static_cast<int32_t>(text.size()), 0, code)) << c.code;
    EXPECT_EQ(code.length, static_cast<int32_t>(text.size()));
    EXPECT_EQ(ApplyRichFontSize(code, c.current, 16), c.expected) << c.code;
  }
  // At most 50 characters of the value count.
  const std::string many = "\\fontsize:" + std::string(60, '+') + ";";
  const std::u16string text(many.begin(), many.end());
  TRichCode code;
  ASSERT_TRUE(ParseRichCode(text.data(), static_cast<int32_t>(text.size()), 0, code));
  EXPECT_EQ(ApplyRichFontSize(code, 12, 12), 62);
}

TEST(TtfRichCodes, KindsAndMalformedCodes) {
  struct Case {
    const char* text;
    bool code;
    TRichCodeKind kind;
    int32_t length;
  } cases[] = {{"\\b;x", true, TRichCodeKind::Bold, 3},
               {"\\-b;", true, TRichCodeKind::BoldOff, 4},
               {"\\B;", true, TRichCodeKind::Ignored, 3},
               {"\\;", true, TRichCodeKind::Ignored, 2},
               {"\\\\b;", true, TRichCodeKind::Character, 2},
               {"\\n;", true, TRichCodeKind::Character, 3},
               {"\\center;", true, TRichCodeKind::Align, 8},
               {"\\color:#FF0000;", true, TRichCodeKind::Color, 15},
               {"\\bgcolor:reset;", true, TRichCodeKind::BgColorReset, 15},
               {"\\image:logo|20|10|left;", true, TRichCodeKind::Image, 23},
               {"\\b", false, TRichCodeKind::Ignored, 0},
               {"\\", false, TRichCodeKind::Ignored, 0}};
  for (const Case& c : cases) {
    const std::u16string text(c.text, c.text + std::string(c.text).size());
    TRichCode code;
    EXPECT_EQ(ParseRichCode(text.data(), static_cast<int32_t>(text.size()), 0, code), c.code) << c.text;
    if (!c.code) continue;
    EXPECT_EQ(code.kind, c.kind) << c.text;
    EXPECT_EQ(code.length, c.length) << c.text;
  }
  const std::u16string image = u"\\image:logo|20|10|left||7;";
  TRichCode code;
  ASSERT_TRUE(ParseRichCode(image.data(), static_cast<int32_t>(image.size()), 0, code));
  EXPECT_EQ(code.imageName, "logo");
  EXPECT_EQ(code.imageWidth, 20);
  EXPECT_EQ(code.imageHeight, 10);
  EXPECT_TRUE(code.imageFloatLeft);
  EXPECT_EQ(code.imageHSpace, 10);  // empty: the default
  EXPECT_EQ(code.imageVSpace, 7);
  const std::u16string colour = u"\\color:#00FF00;";
  ASSERT_TRUE(ParseRichCode(colour.data(), static_cast<int32_t>(colour.size()), 0, code));
  EXPECT_TRUE(code.colourValid);
  EXPECT_EQ(code.colour.GetRGB(), TColorIG(0, 255, 0).GetRGB());
}

TEST_F(TtfLayout, RichBoldCaptionThenPlainWord) {
  const char* rich = "\\zarnrichtext;\\b;Title:\\-b; plain";
  EXPECT_EQ(Width(rich), Width("Title:", TtfLayoutStyle(12, true)) + Width(" plain") + renderer->GetCachedChar(
                                                                                  TtfLayoutStyle(12), renderer->GetCachedSize(TtfLayoutStyle(12)), u' ')->bitmapLeft);
  Canvas richCanvas(200, 30), boldCanvas(200, 30);
  ASSERT_TRUE(Draw(richCanvas, rich, TRectIG(0, 0, 200, 30), 0));
  ASSERT_TRUE(Draw(boldCanvas, "Title:", TRectIG(0, 0, 200, 30), 0, kTtfLayoutRed, TtfLayoutStyle(12, true)));
  const int32_t captionRight = Width("Title:", TtfLayoutStyle(12, true));
  for (int32_t y = 0; y < 30; y++)
    for (int32_t x = 0; x < captionRight; x++)
      ASSERT_EQ(richCanvas.bitmap.GetPixelBGRA(x, y), boldCanvas.bitmap.GetPixelBGRA(x, y)) << x << "," << y;
  // Something is drawn after the caption, and the marker is not: ink starts where the
  // caption's does.
  EXPECT_GT(richCanvas.InkBox().right, captionRight + 10);
  EXPECT_EQ(richCanvas.InkBox().left, boldCanvas.InkBox().left);
}

TEST_F(TtfLayout, CodesInPlainTextAreDrawnLiterally) {
  EXPECT_GT(Width("\\b;x"), Width("x") + Advance('b'));
  // Unknown codes vanish, a backslash without ';' stays.
  EXPECT_EQ(Width("\\zarnrichtext;\\unknown;x"), Width("x"));
  EXPECT_EQ(Width("\\zarnrichtext;x\\"), Width("x\\"));
  EXPECT_EQ(Width("\\zarnrichtext;a\\\\b"), Width("a\\b"));
}

TEST_F(TtfLayout, SizeCodesRaiseTheLine) {
  EXPECT_EQ(Lay("\\zarnrichtext;a\\fontsize:++;b", 0, -1).size.height, 15);
  EXPECT_EQ(Lay("\\zarnrichtext;a\\fontsize:20;b\\fontsize:reset;c", 0, -1).size.height, 21);
  // A smaller run on a taller line shares the baseline: both glyphs end on the same row.
  Canvas canvas(120, 40);
  ASSERT_TRUE(Draw(canvas, "\\zarnrichtext;\\fontsize:24;H\\fontsize:reset;H", TRectIG(0, 0, 120, 40), 0));
  const int32_t bigRight = Width("\\zarnrichtext;\\fontsize:24;H");
  const TRectIG big = canvas.InkBoxIn(TRectIG(0, 0, bigRight, 40));
  const TRectIG small = canvas.InkBoxIn(TRectIG(bigRight, 0, 120, 40));
  EXPECT_EQ(big.bottom, small.bottom);
  EXPECT_GT(big.Height(), small.Height());
}

TEST_F(TtfLayout, ColourCodesAndTheirReset) {
  Canvas canvas(300, 40);
  const TVOZADEzarerFontStyle style = TtfLayoutStyle(24);
  ASSERT_TRUE(Draw(canvas, "\\zarnrichtext;HH\\color:#00FF00;HH\\color:reset;HH", TRectIG(0, 0, 300, 40), 0, kTtfLayoutBlue,
                   style));
  const int32_t first = Width("HH", style);
  const int32_t second = Width("\\zarnrichtext;HHHH", style);
  // Pixels by their dominant channel (edges are blended with the white ground).
  auto countIn = [&](const TRectIG& area, int32_t channel) {
    int32_t n = 0;
    for (int32_t y = area.top; y < area.bottom; y++)
      for (int32_t x = area.left; x < area.right; x++) {
        const uint32_t px = canvas.bitmap.GetPixelBGRA(x, y);
        const int32_t b = px & 0xFF, g = (px >> 8) & 0xFF, r = (px >> 16) & 0xFF;
        const int32_t mine = channel == 0 ? b : g;
        const int32_t others = channel == 0 ? std::max(r, g) : std::max(r, b);
        if (mine > others + 100) n++;
      }
    return n;
  };
  const TRectIG one(0, 0, first - 1, 40), two(first + 1, 0, second - 1, 40), three(second + 1, 0, 300, 40);
  EXPECT_GT(countIn(one, 0), 20);
  EXPECT_EQ(countIn(one, 1), 0);
  EXPECT_GT(countIn(two, 1), 20);
  EXPECT_EQ(countIn(two, 0), 0);
  EXPECT_GT(countIn(three, 0), 20);
  EXPECT_EQ(countIn(three, 1), 0);
}

TEST_F(TtfLayout, HighlightAndUnderline) {
  Canvas canvas(200, 30);
  ASSERT_TRUE(Draw(canvas, "\\zarnrichtext;\\bgcolor:#FFFF00;ab\\bgcolor:reset; \\u;cd", TRectIG(0, 0, 200, 30), 0));
  EXPECT_GT(canvas.CountPixels(0xFFFF00), 40);  // the highlight box behind "ab"
  TTF::TCachedSize* size = renderer->GetCachedSize(TtfLayoutStyle(12));
  const int32_t uy = size->ascender - size->underlinePosition;
  const int32_t start = Width("\\zarnrichtext;ab ") + 1;
  int32_t underlined = 0;
  for (int32_t x = start; x < start + 8; x++)
    if (canvas.IsInk(x, uy)) underlined++;
  EXPECT_EQ(underlined, 8);
}

// ---- drawing and alignment -------------------------------------------------------------------

TEST_F(TtfLayout, AlignmentFlagsPlaceTheInk) {
  const TRectIG rect(10, 5, 190, 45);
  struct Case {
    int32_t flags;
    const char* name;
  } cases[] = {{0, "left"}, {kTextRight, "right"}, {kTextCenter, "centre"}, {kTextVCenter, "vcentre"},
               {kTextBottom, "bottom"}};
  for (const Case& c : cases) {
    Canvas canvas(200, 50);
    ASSERT_TRUE(Draw(canvas, "Hxy", rect, c.flags)) << c.name;
    const TRectIG ink = canvas.InkBox();
    ASSERT_FALSE(ink.IsEmpty()) << c.name;
    EXPECT_GE(ink.left, rect.left) << c.name;
    EXPECT_LE(ink.right, rect.right) << c.name;
    if (c.flags == 0) {
      EXPECT_LE(ink.left, rect.left + 2) << c.name;
    }
    if (c.flags == kTextRight) {
      EXPECT_GE(ink.right, rect.right - 3) << c.name;
    }
    if (c.flags == kTextCenter) {
      EXPECT_NEAR(ink.left - rect.left, rect.right - ink.right, 3) << c.name;
    }
    if (c.flags == kTextVCenter) {
      EXPECT_NEAR(ink.top - rect.top, rect.bottom - ink.bottom, 6) << c.name;
    }
    if (c.flags == kTextBottom) {
      EXPECT_GE(ink.bottom, rect.bottom - 4) << c.name;
    }
    if (c.flags == 0) {
      EXPECT_LE(ink.top, rect.top + 4) << c.name;
    }
  }
}

TEST_F(TtfLayout, DrawingStaysInsideTheRectangle) {
  Canvas canvas(200, 60);
  ASSERT_TRUE(Draw(canvas, "A text far too long for the little box", TRectIG(20, 10, 80, 30), 0));
  const TRectIG ink = canvas.InkBox();
  EXPECT_GE(ink.left, 20);
  EXPECT_LE(ink.right, 80);
  EXPECT_GE(ink.top, 10);
  EXPECT_LE(ink.bottom, 30);
}

TEST_F(TtfLayout, CalcRectAndEmptyAndInvisibleTexts) {
  Canvas canvas(100, 40);
  TRectIG rect(5, 5, 100, 40);
  ASSERT_TRUE(renderer->DrawText(&canvas.dc, TtfLayoutStyle(12), kTtfLayoutRed, nullptr, DString("Hello"), rect, kTextCalcRect, -1));
  EXPECT_EQ(rect, TRectIG(5, 5, 5 + Width("Hello"), 5 + 13));
  EXPECT_TRUE(canvas.InkBox().IsEmpty());
  TRectIG box(0, 0, 100, 40);
  EXPECT_FALSE(renderer->DrawText(&canvas.dc, TtfLayoutStyle(12), kTtfLayoutRed, nullptr, DString(""), box, 0, -1));
  engine.configuration.fontSizeIncrement = 10;
  EXPECT_FALSE(renderer->DrawText(&canvas.dc, TtfLayoutStyle(12), kTtfLayoutRed, nullptr, DString("Hello"), box, 0, -1));
  EXPECT_TRUE(canvas.InkBox().IsEmpty());
}

TEST_F(TtfLayout, BackgroundFillsTheRectangle) {
  Canvas canvas(60, 30);
  const TColorIG grey(200, 200, 200);
  TRectIG rect(10, 5, 50, 25);
  ASSERT_TRUE(renderer->DrawText(&canvas.dc, TtfLayoutStyle(12), kTtfLayoutRed, &grey, DString("x"), rect, kTextRight, -1));
  EXPECT_EQ(canvas.bitmap.GetPixelBGRA(11, 6) & 0xFFFFFF, 0xC8C8C8u);
  EXPECT_EQ(canvas.bitmap.GetPixelBGRA(9, 6) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(TtfLayout, JustifiedLinesReachTheRightEdgeExceptTheLast) {
  Canvas canvas(200, 100);
  const TRectIG rect(0, 0, 150, 100);
  const char* text = "The quick brown fox jumps over the lazy dog and then it runs far away to the hills";
  ASSERT_TRUE(Draw(canvas, text, rect, kTextWordBreak | kTextJustify));
  const Laid laid = Lay(text, kTextWordBreak, 150);
  ASSERT_GE(laid.lines.heights.size(), 3u);
  int32_t top = 0;
  for (size_t i = 0; i < laid.lines.heights.size(); i++) {
    const TRectIG ink = canvas.InkBoxIn(TRectIG(0, top, 200, top + laid.lines.heights[i]));
    if (i + 1 < laid.lines.heights.size())
      EXPECT_GE(ink.right, 147) << "line " << i;
    else
      EXPECT_LT(ink.right, 140) << "last line";
    EXPECT_LE(ink.right, 150);
    top += laid.lines.heights[i];
  }
}

TEST_F(TtfLayout, CentreCodeCentresTheFollowingLines) {
  Canvas canvas(200, 60);
  const char* text = "\\zarnrichtext;first line \\center;words more words";
  ASSERT_TRUE(Draw(canvas, text, TRectIG(0, 0, 200, 60), kTextWordBreak));
  // The width holds one line: wrap it narrower.
  Canvas narrow(200, 60);
  ASSERT_TRUE(Draw(narrow, text, TRectIG(0, 0, 110, 60), kTextWordBreak));
  const TRectIG line1 = narrow.InkBoxIn(TRectIG(0, 0, 200, 13));
  const TRectIG line2 = narrow.InkBoxIn(TRectIG(0, 13, 200, 26));
  ASSERT_FALSE(line2.IsEmpty());
  EXPECT_LE(line1.left, 2);
  EXPECT_NEAR(line2.left, 110 - line2.right, 3);
  EXPECT_GT(line2.left, 5);
}

TEST_F(TtfLayout, WordBreakWithLineLimitDrawsOnlyThoseLines) {
  Canvas canvas(200, 100);
  ASSERT_TRUE(Draw(canvas, "one two three four five six seven eight", TRectIG(0, 0, 60, 100), kTextWordBreak,
                   kTtfLayoutRed, TtfLayoutStyle(12), 2));
  EXPECT_LE(canvas.InkBox().bottom, 26);
}

TEST_F(TtfLayout, TurnedTextRunsDownOrUp) {
  for (int16_t orientation : {90, -90}) {
    Canvas canvas(40, 120);
    TVOZADEzarerFontStyle style = TtfLayoutStyle(14);
    style.orientation = orientation;
    ASSERT_TRUE(Draw(canvas, "Turned", TRectIG(0, 0, 40, 120), 0, kTtfLayoutRed, style)) << orientation;
    const TRectIG ink = canvas.InkBox();
    EXPECT_GT(ink.Height(), 2 * ink.Width()) << orientation;
    // Clockwise text starts at the top right; anticlockwise at the bottom left.
    if (orientation == 90)
      EXPECT_LT(ink.top, 6);
    else
      EXPECT_GT(ink.bottom, 114);
  }
}

// ---- images ------------------------------------------------------------------------------

TDibIG* FindImage(void* user, const char* name) {
  auto* bitmap = static_cast<TDibIG*>(user);
  return std::string(name) == "box" ? bitmap : nullptr;
}

TEST_F(TtfLayout, ImagesInlineScaledAndFloating) {
  TDibIG image;
  image.Create(100, -40, 32);
  image.Fill(TColorIG(0, 0, 255), 255);
  manager.SetBitmapCallback(FindImage, &image);
  // Inline: widens the line and raises it.
  const Laid inlineLaid = Lay("\\zarnrichtext;a\\image:box|30|20;b", 0, -1);
  EXPECT_EQ(inlineLaid.size.width, Width("a") + 30 + Advance('b'));
  EXPECT_EQ(inlineLaid.size.height, 20);
  // Too wide for the room left: scaled down, keeping the aspect.
  const Laid scaled = Lay("\\zarnrichtext;\\image:box|200|80;", 0, 100);
  EXPECT_EQ(scaled.size.width, 100);
  EXPECT_EQ(scaled.size.height, 40);
  // A missing image is skipped.
  EXPECT_EQ(Lay("\\zarnrichtext;\\image:none|30|20;x", 0, -1).size.width, Width("x"));
  // Floating 100 wide in 140: less than 50 left, so the text starts below the image.
  Canvas canvas(140, 120);
  ASSERT_TRUE(Draw(canvas, "\\zarnrichtext;\\image:box|100|40|left;Text below", TRectIG(0, 0, 140, 120),
                   kTextWordBreak));
  EXPECT_EQ(canvas.bitmap.GetPixelBGRA(50, 20) & 0xFFFFFF, 0xFFu);  // the image (blue)
  int32_t redTop = -1;
  for (int32_t y = 0; y < 120 && redTop < 0; y++)
    for (int32_t x = 0; x < 140; x++)
      if ((canvas.bitmap.GetPixelBGRA(x, y) & 0xFFFFFF) == 0xFF0000u) {
        redTop = y;
        break;
      }
  EXPECT_GE(redTop, 45);  // below the image and its 5-pixel gap
  // 60 wide in 200: the text runs beside it.
  Canvas wide(200, 120);
  ASSERT_TRUE(Draw(wide, "\\zarnrichtext;\\image:box|60|40|left;Beside", TRectIG(0, 0, 200, 120), kTextWordBreak));
  const TRectIG beside = wide.InkBoxIn(TRectIG(61, 0, 200, 120));
  EXPECT_LT(beside.top, 15);
  EXPECT_GE(beside.left, 70);
}

// ---- right to left -----------------------------------------------------------------------

TEST_F(TtfLayout, RightToLeftShapesOnceAndReversesLines) {
  engine.configuration.rightToLeft = true;
  // Decoded without the converter's shaping.
  const TTF::TWorkText work = renderer->ToWorkText(DString("\xD9\x84\xD8\xA7"));  // lam alef
  EXPECT_EQ(work.text, std::u16string(u"\u0644\u0627"));
  // The layout makes the ligature, pads the length and reverses the line.
  EXPECT_EQ(Lay("\xD9\x84\xD8\xA7", 0, -1).text, std::u16string(u" \uFEFB"));
  // beh beh beh: initial, medial, final, reversed.
  EXPECT_EQ(Lay("\xD8\xA8\xD8\xA8\xD8\xA8", 0, -1).text, std::u16string(u"\uFE90\uFE92\uFE91"));
  // Hebrew alef bet: reversed, each line.
  EXPECT_EQ(Lay("\xD7\x90\xD7\x91", 0, -1).text, u"\u05D1\u05D0");
  EXPECT_EQ(Lay("\xD7\x90\xD7\x91\n\xD7\x92\xD7\x93", kTextWordBreak, -1).text, u"\u05D1\u05D0\n\u05D3\u05D2");
  // Left-to-right runs keep their own order; brackets outside them are mirrored.
  EXPECT_EQ(Lay("abc", 0, -1).text, u"abc");
  EXPECT_EQ(Lay("ab\ncd", kTextWordBreak, -1).text, u"ab\ncd");
  EXPECT_EQ(Lay("\xD7\x90\xD7\x91 Ashanthorpe", 0, -1).text, u"Ashanthorpe \u05D1\u05D0");
  EXPECT_EQ(Lay("\xD7\x90 1.4 km", 0, -1).text, u"1.4 km \u05D0");
  EXPECT_EQ(Lay("Ashanthorpe (Westmark)", 0, -1).text, u"Ashanthorpe (Westmark)");
  EXPECT_EQ(Lay("(10/303)", 0, -1).text, u"(10/303)");
  EXPECT_EQ(Lay("\xD7\x90 (\xD7\x91)", 0, -1).text, u"(\u05D1) \u05D0");
  // So are the arrow-like signs: a lone "<" (a back button's label) points the other way.
  EXPECT_EQ(Lay("<", 0, -1).text, u">");
  EXPECT_EQ(Lay("\xD7\x90 >", 0, -1).text, u"< \u05D0");
  EXPECT_EQ(Lay("< \xD7\x90\xD7\x91", 0, -1).text, u"\u05D1\u05D0 >");
  EXPECT_EQ(Lay("\xC2\xAB\xD7\x90\xC2\xBB", 0, -1).text, u"\u00AB\u05D0\u00BB");
  // Left to right: the conversion's shaping stands and nothing is reversed.
  engine.configuration.rightToLeft = false;
  EXPECT_EQ(Lay("\xD9\x84\xD8\xA7", 0, -1).text, std::u16string(u"\uFEDF\uFE8E"));
  EXPECT_EQ(Lay("abc", 0, -1).text, u"abc");
}

// A right-to-left line keeps its left-to-right pieces in their own order: paths with their
// slashes, numbers with their units and signs, coordinates, Latin names; the pieces and the
// right-to-left words around them are placed from the right.
TEST(RightToLeftLine, KeepsPathsNumbersCoordinatesAndNamesInTheirOwnOrder) {
  // alef, bet, gimel, lamed
  const std::u16string A = u"\u05D0", B = u"\u05D1", G = u"\u05D2", L = u"\u05DC";
  const struct {
    std::u16string logical, visual;
  } cases[] = {
      {u"/tmp", u"/tmp"},
      {u"/home/user/maps", u"/home/user/maps"},
      {u"/home/user/maps/", u"/home/user/maps/"},
      {u"~/maps", u"~/maps"},
      {u"12 km/h", u"12 km/h"},
      {u"547 m", u"547 m"},
      {u"-5", u"-5"},
      {u"50%", u"50%"},
      {u"N 51\u00B028.5' W 000\u00B000.3'", u"N 51\u00B028.5' W 000\u00B000.3'"},
      {u"51\u00B028'30\"", u"51\u00B028'30\""},
      {A + B + u": /tmp", u"/tmp :" + B + A},
      {A + u" 12 km/h", u"12 km/h " + A},
      {A + u" N 51\u00B028.5' W 000\u00B000.3' " + B, B + u" N 51\u00B028.5' W 000\u00B000.3' " + A},
      {A + u" Harbour Street " + B + G, G + B + u" Harbour Street " + A},
      {A + u" 300 " + B, B + u" 300 " + A},
      // A hyphen between a Hebrew prefix and a Latin name stays with the Hebrew word.
      {L + u"-Harbour", u"Harbour-" + L},
      // Quotes around a name and a sentence's last full stop stay with the sentence.
      {A + u" \"Harbour\" " + B, B + u" \"Harbour\" " + A},
      {A + u" Harbour.", u".Harbour " + A},
      {A + u" (Westmark)", u"(Westmark) " + A},
      // Chinese, Japanese and Korean letters are written left to right as Latin ones are.
      {u"\u6F22\u5B57", u"\u6F22\u5B57"},
      {A + u" \u6F22\u5B57 " + B, B + u" \u6F22\u5B57 " + A},
      {A + u" Harbour \u6F22\u5B57", u"Harbour \u6F22\u5B57 " + A},
      {u"<>&\"'%s{}\\\u20AC\u6F22\u5B57", u"s{}\\\u20AC\u6F22\u5B57%'\"&<>"},
      {A + u" \u3072\u3089\u304C\u306A \uD55C\uAE00", u"\u3072\u3089\u304C\u306A \uD55C\uAE00 " + A},
      // A character outside the basic plane keeps its two halves in order.
      {A + u" \U00020000", u"\U00020000 " + A},
  };
  for (const auto& c : cases) {
    std::u16string text = c.logical;
    std::vector<int32_t> origin(text.size());
    for (size_t i = 0; i < origin.size(); i++) origin[i] = static_cast<int32_t>(i);
    TVOZADEzarerFontManager::TFontRenderer::RightToLeftLine(text.data(), origin.data(), text.size());
    EXPECT_TRUE(text == c.visual) << std::string(c.logical.begin(), c.logical.end());
    // Every glyph keeps the position of the character it shows (a bracket or an arrow-like
    // sign outside the runs shows its partner).
    const auto partner = [](char16_t x) -> char16_t {
      switch (x) {
        case u'(': return u')';
        case u')': return u'(';
        case u'<': return u'>';
        case u'>': return u'<';
        default: return x;
      }
    };
    for (size_t i = 0; i < text.size(); i++) {
      const char16_t shown = c.logical[static_cast<size_t>(origin[i])];
      EXPECT_TRUE(text[i] == shown || text[i] == partner(shown)) << i;
    }
  }
}

TEST_F(TtfLayout, RightToLeftLayoutKeepsAPathAndALeftToRightStyleAsWritten) {
  engine.configuration.rightToLeft = true;
  EXPECT_EQ(Lay("/tmp", 0, -1).text, u"/tmp");
  EXPECT_EQ(Lay("\xD7\x90 /tmp", 0, -1).text, u"/tmp \u05D0");
  // A style that keeps its text left to right (a keyboard's keys): no line reversal and no
  // mirrored signs; a Hebrew word still reads from the right.
  TVOZADEzarerFontStyle keys = TtfLayoutStyle(12);
  keys.leftToRight = true;
  EXPECT_EQ(Lay("<", 0, -1, -1, keys).text, u"<");
  EXPECT_EQ(Lay("(", 0, -1, -1, keys).text, u"(");
  EXPECT_EQ(Lay("\xD7\x90\xD7\x91 ab", 0, -1, -1, keys).text, u"\u05D1\u05D0 ab");
  EXPECT_EQ(Lay("<", 0, -1).text, u">");
}

TEST_F(TtfLayout, RightToLeftDrawingEndsOnTheRight) {
  engine.configuration.rightToLeft = true;
  TTF arabic((ttf_kit::FontsFolder() + "/arialuni.ttf").c_str(), "", "");
  arabic.owner = &manager;
  ASSERT_TRUE(arabic.loaded);
  Canvas canvas(200, 30);
  TRectIG rect(0, 0, 200, 30);
  ASSERT_TRUE(arabic.DrawText(&canvas.dc, TtfLayoutStyle(16), kTtfLayoutRed, nullptr, DString("\xD8\xA8\xD8\xB3\xD9\x85"), rect,
                              kTextRight, -1));
  const TRectIG ink = canvas.InkBox();
  EXPECT_GE(ink.right, 195);
  EXPECT_GT(ink.Width(), 15);
}

// ---- the text cursor ---------------------------------------------------------------------

TEST_F(TtfLayout, GlyphBoxesCarryTheCallersPositions) {
  Canvas canvas(200, 60);
  ASSERT_TRUE(Draw(canvas, "abcdefghijklmnop", TRectIG(0, 0, 50, 60), kTextWordBreak | kTextReportGlyphBoxes));
  const std::vector<TCursorTTF::Caja> boxes = TCursorTTF::Cajas();
  ASSERT_EQ(boxes.size(), 17u);  // 16 glyphs and the closing entry
  for (int32_t i = 0; i < 16; i++) {
    EXPECT_EQ(boxes[static_cast<size_t>(i)].indice, i);
    EXPECT_EQ(boxes[static_cast<size_t>(i)].caracter, static_cast<uint32_t>('a' + i));
  }
  EXPECT_EQ(boxes[16].indice, 16);
  EXPECT_EQ(boxes[16].caracter, 0u);
  // The wrapped glyphs sit on the second line.
  EXPECT_GT(boxes[15].caja.top, boxes[0].caja.top);
  EXPECT_EQ(boxes[0].caja.left, 0 - renderer->GetCachedChar(TtfLayoutStyle(12), renderer->GetCachedSize(TtfLayoutStyle(12)), 'a')->bitmapLeft);
}

TEST_F(TtfLayout, RendererNeverChangesTheCallersText) {
  DString text("Caf\xC3\xA9 long text that wraps");
  const std::string before = text.c_str();
  TVOZADEzarerFontStyle style = TtfLayoutStyle(12);
  style.simplifyCharacters = true;
  Canvas canvas(100, 60);
  TRectIG rect(0, 0, 40, 60);
  renderer->DrawText(&canvas.dc, style, kTtfLayoutRed, nullptr, text, rect, kTextWordBreak | kTextWordEllipsis, 2);
  EXPECT_EQ(before, text.c_str());
}

}  // namespace
