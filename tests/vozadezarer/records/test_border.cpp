// Border record: parsing the text form, the side widths and the inset by style, every style
// painted into a bitmap, and the compiled form with its scaling.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "records/Border.h"
#include "skin/Configuration.h"
#include "DibIG.h"
#include "FicheroUMB.h"
#include "IDC.h"
#include "RecordingDC.h"
#include "common/TempFolder.h"

namespace {

using S = TVOZADEzarerBorder::Style;

// Parse, Write and Read convert widths with the skin scale of the published configuration, so the
// fixture puts its own in place and restores the old pointer before its members are destroyed.
class BorderTest : public ::testing::Test {
 protected:
  BorderTest() : saved(TVOZADEzarerConfiguration::current) { TVOZADEzarerConfiguration::current = &config; }
  ~BorderTest() override { TVOZADEzarerConfiguration::current = saved; }

  // Paints border on rect into a fresh clear 16 x 16 target.
  void PaintInto(const TVOZADEzarerBorder& border, const TRectIG& rect) {
    // Pixel() reads an all-zero pixel as untouched, so a new target is made for each border and
    // nothing painted earlier can show through.
    target.Destroy();
    ASSERT_TRUE(target.Create(16, -16, 32));
    IDC idc;
    ASSERT_TRUE(idc.BeginPaintDBuffer(&target));
    border.Paint(&idc, rect);
    idc.EndPaintDBuffer();
  }
  // 'a' colour, 'b' colour 2, '.' untouched, '?' anything, for pixel (x, y).
  char Pixel(int32_t x, int32_t y, const TVOZADEzarerBorder& border) const {
    // The untouched test looks at all four bytes, the colour tests at the colour without its
    // alpha. Colour is compared before colour 2, so a border with two equal colours shows 'a'
    // throughout.
    const uint32_t bgra = target.GetPixelBGRA(x, y);
    if (bgra == 0) return '.';
    const uint32_t rgb = target.GetPixel(x, y).GetRGB();
    if (rgb == border.colour.GetRGB()) return 'a';
    if (rgb == border.colour2.GetRGB()) return 'b';
    return '?';
  }

  TVOZADEzarerConfiguration config;
  TVOZADEzarerConfiguration* saved;
  TDibIG target;
};

const TColorIG kRed(255, 0, 0);
const TColorIG kBlue(0, 0, 255);

TEST_F(BorderTest, ParseReadsStyleWidthAndColours) {
  // With this scale a width of 2 becomes 2 * 1.5 = 3, 4 becomes 6 and the radius of 6 becomes 9.
  config.skinScale = 1.5f;
  TVOZADEzarerBorder b;
  b.Parse("Solid 2 #FF0000");
  EXPECT_EQ(b.style, S::Solid);
  EXPECT_EQ(b.width, 3);
  EXPECT_EQ(b.colour, kRed);
  // With no second colour in the text, colour 2 is derived as the negative of the first.
  EXPECT_EQ(b.colour2, kRed.Negative());
  EXPECT_EQ(b.alpha, 255);

  b.Parse("Outset 1 #80FF0000 #0000FF");
  EXPECT_EQ(b.style, S::Outset);
  // 1 * 1.5 = 1.5 is cut down to 1, not rounded up to 2.
  EXPECT_EQ(b.width, 1);
  EXPECT_EQ(b.alpha, 0x80);
  EXPECT_EQ(b.colour2, kBlue);

  b.Parse("Wavy 4 #0000FF");  // an unknown style word counts as Solid
  EXPECT_EQ(b.style, S::Solid);
  EXPECT_EQ(b.width, 6);

  b.Parse("Round 2 #FF0000 6");  // the fourth word is the radius (and also tried as colour 2)
  EXPECT_EQ(b.style, S::Round);
  EXPECT_EQ(b.radius, 9);
}

TEST_F(BorderTest, OtherWordCountsAndNoneChangeOnlyWhatTheySay) {
  config.skinScale = 2.0f;
  TVOZADEzarerBorder b;
  // Stored width is 3 * 2 = 6. The copy taken below is what the texts with too few words are
  // compared against.
  b.Parse("Groove 3 #FF0000 #0000FF");
  const TVOZADEzarerBorder before = b;
  for (const char* text : {"", "Solid 2", "Solid", "Radius"}) {
    b.Parse(text);
    EXPECT_EQ(b.style, before.style) << text;
    EXPECT_EQ(b.width, before.width) << text;
    EXPECT_EQ(b.colour, before.colour) << text;
    EXPECT_EQ(b.radius, before.radius) << text;
  }
  // The one two-word form that has an effect. It scales the radius to 6 * 2 = 12 and leaves style
  // and width alone.
  b.Parse("Radius 6");
  EXPECT_EQ(b.radius, 12);
  EXPECT_EQ(b.style, S::Groove);
  EXPECT_EQ(b.width, 6);
  // The width of 6 outlives "None", so a width above zero does not mean that there is a border;
  // painting and insetting have to check the style as well.
  b.Parse("None");
  EXPECT_EQ(b.style, S::None);
  EXPECT_EQ(b.width, 6);
  EXPECT_EQ(b.colour, kRed);
}

TEST_F(BorderTest, HugeWidthsAreHeldInRange) {
  config.skinScale = 2.5f;
  TVOZADEzarerBorder b;
  b.Parse("Solid 99999999999 #FF0000");
  // The number is already beyond int32 before the scale of 2.5 is applied, so it has to be held at
  // the limit instead of wrapping to a small or negative width.
  EXPECT_EQ(b.width, INT32_MAX);
  RecordingDC dc;
  b.Paint(&dc, TRectIG(0, 0, 4, 4));  // ends: the line count is bounded
  // Lines are drawn one rectangle at a time. Without an upper limit this width would mean about
  // two thousand million calls.
  EXPECT_LE(dc.Count("Rectangle_Vacio"), 32768);
}

TEST_F(BorderTest, SideWidthsFollowTheStyle) {
  struct Case {
    int32_t style;
    int32_t top, bottom, left, right;
  } cases[] = {
      {S::None, 0, 0, 0, 0},          {S::Solid, 2, 2, 2, 2},         {S::Round, 2, 2, 2, 2},
      {S::Outset, 2, 2, 2, 2},        {S::Dotted, 2, 2, 2, 2},        {S::Groove, 2, 2, 2, 2},
      {S::Top, 2, 0, 0, 0},           {S::Left, 0, 0, 2, 0},          {S::Right, 0, 0, 0, 2},
      {S::Bottom, 0, 2, 0, 0},        {S::BottomOutset, 0, 4, 0, 0},  {S::LeftRightBottom, 0, 2, 2, 2},
      {S::LeftRightTop, 2, 0, 2, 2},  {S::RightBottom, 0, 2, 0, 2},   {S::LeftBottom, 0, 2, 2, 0},
      {S::LeftTop, 2, 0, 2, 0},
  };
  for (const Case& c : cases) {
    TVOZADEzarerBorder b;
    // Style and width are set directly, so no scale applies. BottomOutset is the one style whose
    // side is thicker than its width: 2 * 2 = 4.
    b.style = c.style;
    b.width = 2;
    EXPECT_EQ(b.GetTopWidth(), c.top) << c.style;
    EXPECT_EQ(b.GetBottomWidth(), c.bottom) << c.style;
    EXPECT_EQ(b.GetLeftWidth(), c.left) << c.style;
    EXPECT_EQ(b.GetRightWidth(), c.right) << c.style;
  }
}

TEST_F(BorderTest, InsetRectByWidthAndStyle) {
  struct Case {
    int32_t style, width;
    TRectIG expected;
    int32_t result;
  } cases[] = {
      // Every side the style draws moves in by the inset of its thickness, and only those.
      {S::Solid, 5, TRectIG(13, 23, 97, 197), 3},
      {S::Solid, 1, TRectIG(11, 21, 99, 199), 1},
      {S::Solid, 4, TRectIG(12, 22, 98, 198), 2},
      {S::Solid, 6, TRectIG(14, 24, 96, 196), 4},
      {S::Solid, 7, TRectIG(10, 20, 100, 200), 0},
      {S::Round, 2, TRectIG(11, 21, 99, 199), 1},
      {S::Top, 5, TRectIG(10, 23, 100, 200), 3},
      {S::Left, 1, TRectIG(11, 20, 100, 200), 1},
      {S::Right, 1, TRectIG(10, 20, 99, 200), 1},
      {S::Bottom, 3, TRectIG(10, 20, 100, 198), 2},
      {S::BottomOutset, 2, TRectIG(10, 20, 100, 198), 2},  // its bottom is 4 pixels thick
      {S::LeftRightBottom, 3, TRectIG(12, 20, 98, 198), 2},
      {S::LeftRightTop, 3, TRectIG(12, 22, 98, 200), 2},
      {S::RightBottom, 2, TRectIG(10, 20, 99, 199), 1},
      {S::LeftBottom, 6, TRectIG(14, 20, 100, 196), 4},
      {S::LeftTop, 2, TRectIG(11, 21, 100, 200), 1},
      {S::None, 0, TRectIG(10, 20, 100, 200), 0},
      {S::None, 3, TRectIG(10, 20, 100, 200), 0},  // a width left by "None" draws nothing
      {99, 2, TRectIG(10, 20, 100, 200), 0},       // an unknown style draws nothing
  };
  for (const Case& c : cases) {
    TVOZADEzarerBorder b;
    b.style = c.style;
    b.width = c.width;
    TRectIG r(10, 20, 100, 200);
    // The rectangle is changed in place and the inset is returned. Widths 1 to 6 give 1, 1, 2, 2,
    // 3, 4 and a width of 7 gives 0. For LeftBottom at width 6 the left side goes from 10 to 14
    // and the bottom from 200 to 196. BottomOutset at width 2 is looked up by its thickness of 4,
    // which gives 2.
    EXPECT_EQ(TVOZADEzarerBorder::InsetRect(r, b), c.result) << c.style << " " << c.width;
    EXPECT_EQ(r, c.expected) << c.style << " " << c.width;
  }
}

// Each style of width 2 painted on (2, 2, 10, 10): the rows 1-10 of columns 1-10, as
// 'a' (colour), 'b' (colour 2) and '.' (untouched).
TEST_F(BorderTest, EveryStylePaintsItsLines) {
  // The pictures include a ring one pixel wide around the rectangle, so a line drawn outside shows
  // up. They also fix who owns the corners: in Outset the right side takes the top right corner,
  // and the left side runs down through the bottom left one.
  struct Case {
    int32_t style;
    const char* rows[10];  // y = 1 ... 10, x = 1 ... 10
  } cases[] = {
      {S::Solid,
       {"..........", ".aaaaaaaa.", ".aaaaaaaa.", ".aa....aa.", ".aa....aa.", ".aa....aa.", ".aa....aa.",
        ".aaaaaaaa.", ".aaaaaaaa.", ".........."}},
      {S::Outset,
       {"..........", ".aaaaaaab.", ".aaaaaabb.", ".aa....bb.", ".aa....bb.", ".aa....bb.", ".aa....bb.",
        ".aabbbbbb.", ".abbbbbbb.", ".........."}},
      {S::Groove,
       {"..........", ".aaaaaaaa.", ".abbbbbba.", ".ab....ba.", ".ab....ba.", ".ab....ba.", ".ab....ba.",
        ".abbbbbba.", ".aaaaaaaa.", ".........."}},
      {S::Top,
       {"..........", ".aaaaaaaa.", ".aaaaaaaa.", "..........", "..........", "..........", "..........",
        "..........", "..........", ".........."}},
      {S::Left,
       {"..........", ".aa.......", ".aa.......", ".aa.......", ".aa.......", ".aa.......", ".aa.......",
        ".aa.......", ".aa.......", ".........."}},
      {S::Right,  // lines at R - 1 and R - 2
       {"..........", ".......aa.", ".......aa.", ".......aa.", ".......aa.", ".......aa.", ".......aa.",
        ".......aa.", ".......aa.", ".........."}},
      {S::Bottom,  // lines at B - 1 and B - 2
       {"..........", "..........", "..........", "..........", "..........", "..........", "..........",
        ".aaaaaaaa.", ".aaaaaaaa.", ".........."}},
      {S::BottomOutset,  // colour at B - 1 and B - 2, colour 2 at B - 3 (its line at B - 2 is drawn over)
       {"..........", "..........", "..........", "..........", "..........", "..........", ".bbbbbbbb.",
        ".aaaaaaaa.", ".aaaaaaaa.", ".........."}},
      {S::LeftTop,
       {"..........", ".aaaaaaa..", ".aaaaaaa..", ".aa.......", ".aa.......", ".aa.......", ".aa.......",
        ".aa.......", ".aa.......", ".........."}},
      {S::RightBottom,
       {"..........", ".......aa.", ".......aa.", ".......aa.", ".......aa.", ".......aa.", ".......aa.",
        ".aaaaaaaa.", ".aaaaaaaa.", ".........."}},
      {S::LeftBottom,  // the bottom lines end a pixel short of the right edge, as LeftTop's do
       {"..........", ".aa.......", ".aa.......", ".aa.......", ".aa.......", ".aa.......", ".aa.......",
        ".aaaaaaa..", ".aaaaaaa..", ".........."}},
      {S::LeftRightBottom,
       {"..........", ".aa....aa.", ".aa....aa.", ".aa....aa.", ".aa....aa.", ".aa....aa.", ".aa....aa.",
        ".aaaaaaaa.", ".aaaaaaaa.", ".........."}},
      {S::LeftRightTop,
       {"..........", ".aaaaaaaa.", ".aaaaaaaa.", ".aa....aa.", ".aa....aa.", ".aa....aa.", ".aa....aa.",
        ".aa....aa.", ".aa....aa.", ".........."}},
  };
  for (const Case& c : cases) {
    TVOZADEzarerBorder b;
    b.style = c.style;
    b.width = 2;
    b.colour = kRed;
    b.colour2 = kBlue;
    PaintInto(b, TRectIG(2, 2, 10, 10));
    // Both pictures are built as text with line breaks, so a failure prints them as two drawings
    // that can be compared by eye.
    std::string actual, expected;
    for (int32_t y = 1; y <= 10; y++) {
      for (int32_t x = 1; x <= 10; x++) actual += Pixel(x, y, b);
      actual += '\n';
      // Row 0 of the table is y = 1, hence the shift by one.
      expected += c.rows[y - 1];
      expected += '\n';
    }
    EXPECT_EQ(actual, expected) << "style " << c.style;
  }
}

// Every style at several widths: no pixel outside the rectangle, the outermost line of every
// side the style draws, nothing on the sides it does not draw, and a background inset by
// InsetRect still reaches under the drawn lines.
TEST_F(BorderTest, EveryStyleStaysInsideItsRectangleAndInsetRectFollowsItsSides) {
  // Leaves a margin of 3 pixels around the rectangle on the 16 x 16 target, enough to catch lines
  // that grow outwards at the widths used.
  const TRectIG rect(3, 3, 13, 13);
  // Relies on the style values being consecutive from Solid to LeftTop. A style added after
  // LeftTop is not covered until the upper bound changes.
  for (int32_t style = S::Solid; style <= S::LeftTop; style++) {
    for (int32_t width : {1, 2, 3}) {
      TVOZADEzarerBorder b;
      b.style = style;
      b.width = width;
      b.colour = kRed;
      b.colour2 = kBlue;
      PaintInto(b, rect);
      const std::string what = "style " + std::to_string(style) + " width " + std::to_string(width);
      for (int32_t y = 0; y < 16; y++) {
        for (int32_t x = 0; x < 16; x++) {
          if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom) {
            EXPECT_EQ(Pixel(x, y, b), '.') << what << " at " << x << "," << y;
          }
        }
      }
      // The middle of a side, here 8, lies clear of the corners, so the line of a neighbouring
      // side is not mistaken for one of this side.
      const int32_t midX = (rect.left + rect.right) / 2, midY = (rect.top + rect.bottom) / 2;
      EXPECT_EQ(Pixel(rect.left, midY, b) != '.', b.GetLeftWidth() > 0) << what << " left";
      EXPECT_EQ(Pixel(rect.right - 1, midY, b) != '.', b.GetRightWidth() > 0) << what << " right";
      EXPECT_EQ(Pixel(midX, rect.top, b) != '.', b.GetTopWidth() > 0) << what << " top";
      EXPECT_EQ(Pixel(midX, rect.bottom - 1, b) != '.', b.GetBottomWidth() > 0) << what << " bottom";

      TRectIG inner = rect;
      TVOZADEzarerBorder::InsetRect(inner, b);
      // A side may move in exactly when the style draws it. Otherwise the background would leave a
      // bare strip along a side without a line.
      EXPECT_EQ(inner.left > rect.left, b.GetLeftWidth() > 0) << what;
      EXPECT_EQ(inner.top > rect.top, b.GetTopWidth() > 0) << what;
      EXPECT_EQ(inner.right < rect.right, b.GetRightWidth() > 0) << what;
      EXPECT_EQ(inner.bottom < rect.bottom, b.GetBottomWidth() > 0) << what;
    }
  }
}

TEST_F(BorderTest, RoundAndDottedUseTheirPens) {
  RecordingDC dc;
  TVOZADEzarerBorder round;
  round.Parse("Round 2 #FF0000 5");
  round.Paint(&dc, TRectIG(0, 0, 20, 20));
  // The whole dump is compared, so the pen has to be set first and no further call may follow.
  // Width 2 gives two outlines, the second one pixel further in on each side and with its radius
  // reduced from 5 to 4, which keeps the curves parallel.
  EXPECT_EQ(dc.Dump(),
            "SetPen(0x000000FF,2,0)\n"
            "Rectangle_Arrodonit_Vacio(1,1,18,18,5)\n"
            "Rectangle_Arrodonit_Vacio(2,2,17,17,4)\n");

  dc.ClearCalls();
  TVOZADEzarerBorder dotted;
  dotted.Parse("Dotted 1 #FF0000");
  dotted.Paint(&dc, TRectIG(0, 0, 20, 20));
  EXPECT_EQ(dc.Count("SetHatchBrush"), 1);
  EXPECT_EQ(dc.Count("Rectangle_Vacio"), 1);

  dc.ClearCalls();
  for (int32_t style : std::initializer_list<int32_t>{S::Solid, S::Round, S::Outset, S::Dotted, S::Groove, S::Top, S::None, 99}) {
    TVOZADEzarerBorder none;
    none.style = style;
    // The known styles get width 0 and must not even set a pen or brush. Style 99 gets a real
    // width, so there the unknown style alone has to prevent the drawing.
    none.width = style == 99 ? 2 : 0;
    none.Paint(&dc, TRectIG(0, 0, 20, 20));
  }
  round.Paint(nullptr, TRectIG(0, 0, 20, 20));
  EXPECT_TRUE(dc.Calls().empty()) << dc.Dump();
}

class BorderFileTest : public BorderTest {
 protected:
  // Declared ahead of path because path is built from it during initialisation.
  TempFolder folder{"border_record"};
  std::string path = folder / "record.bin";
  void WriteAt(const TVOZADEzarerBorder& b, float scale) {
    // The scale must be in place before Write, which divides the width by it.
    config.skinScale = scale;
    TFicheroUMB f;
    ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_WRITE | FICHUMB_BINARY));
    b.Write(f);
    // Two colours of 4 bytes and one byte each for style, width, alpha and radius make 12.
    EXPECT_EQ(f.PosActual(), 12);
  }
  // Returns a value, so the checks inside are EXPECT; the ASSERT macros can be used only in
  // functions returning void.
  TVOZADEzarerBorder ReadAt(float scale) {
    config.skinScale = scale;
    TVOZADEzarerBorder b;
    TFicheroUMB f;
    EXPECT_TRUE(f.Abre(path.c_str(), FICHUMB_READ | FICHUMB_BINARY));
    b.Read(f);
    EXPECT_FALSE(f.Fallo());
    return b;
  }
};

TEST_F(BorderFileTest, CompiledFormStoresTheUnscaledWidth) {
  TVOZADEzarerBorder out;
  out.style = S::Groove;
  out.width = 4;
  out.colour = TColorIG(1, 2, 3, 200);
  out.colour2 = kBlue;
  out.alpha = 99;
  out.radius = 7;
  WriteAt(out, 2.0f);
  // The width is stored without the scale so that a compiled skin can be loaded at another one: 4
  // / 2.0 = 2 in the file, then 2 * 1.5 = 3 here. The radius gets no such treatment and comes back
  // as 7.
  const TVOZADEzarerBorder in = ReadAt(1.5f);  // stored 2, read back as 3
  EXPECT_EQ(in.width, 3);
  EXPECT_EQ(in.style, S::Groove);
  EXPECT_EQ(in.colour, out.colour);
  EXPECT_EQ(in.colour2, kBlue);
  EXPECT_EQ(in.alpha, 99);
  EXPECT_EQ(in.radius, 7);  // as held, not scaled
}

TEST_F(BorderFileTest, ValuesBeyondAByteSaturate) {
  TVOZADEzarerBorder out;
  out.style = S::Solid;
  // These values do not fit in their single bytes. Plain truncation would turn 1000 into 232, -5
  // into 251 and 300 into 44; they have to stop at the nearest end of 0 to 255 instead. Scale 1
  // keeps the conversion of the width out of the result.
  out.width = 1000;
  out.radius = -5;
  out.alpha = 300;
  WriteAt(out, 1.0f);
  const TVOZADEzarerBorder in = ReadAt(1.0f);
  EXPECT_EQ(in.width, 255);
  EXPECT_EQ(in.radius, 0);
  EXPECT_EQ(in.alpha, 255);
}

}  // namespace
