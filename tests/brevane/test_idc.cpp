// Shapes, pixels and the clip stack of the drawing context, checked pixel by pixel on a small
// 32-bit bitmap. The pixel conventions come first: every later picture depends on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "DibIGformat.h"
#include "IDC.h"
#include "brevane/drawing/Canvas.h"

namespace {

// Draws with the context `dc` into the bitmap `bmp`, both from `drawing_test::Canvas`, and
// compares the pixels read back through `At` with words worked out by hand. A test sets the brush,
// pen or clip, calls a primitive, checks its answer and then its picture. The brush, pen and clip
// stack stay in `dc` when the bitmap is refilled, so a later picture in the same test starts from
// the settings left by the one before. `Painted` and `CountPainted` compare with opaque black, so
// they mean something only after a fill with black at alpha 255.
constexpr uint32_t kBlack = 0xFF000000u;  // BGRA words as GetPixelBGRA gives them
// The two notations hold red at opposite ends: the low byte here, bits 16 to 23 in a pixel word.
// Drawing takes the first form and `At` gives the second, hence the pairs of constants.
constexpr TColorIG kRed = 0x0000FFu;      // TColorIG 0x00BBGGRR
constexpr uint32_t kRedBGRA = 0xFFFF0000u;
constexpr TColorIG kGreen = 0x00FF00u;
constexpr uint32_t kGreenBGRA = 0xFF00FF00u;

// A context painting into a 10 x 10 bitmap filled with opaque black (Start gives another
// size); a failing test leaves the picture as <test name>_actual.png in the working folder.
class IdcCanvas : public drawing_test::Canvas {
 protected:
  void SetUp() override { Start(10, 10); }
  // The pixels that are not black, as "x,y" texts in row order.
  std::vector<std::string> Painted() const {
    std::vector<std::string> out;
    // The whole word is compared, so a black pixel whose alpha is not 255 counts as painted too.
    for (int32_t y = 0; y < bmp.GetAbsHeight(); ++y)
      for (int32_t x = 0; x < bmp.GetWidth(); ++x)
        if (At(x, y) != kBlack) out.push_back(std::to_string(x) + "," + std::to_string(y));
    return out;
  }
  int CountPainted() const { return static_cast<int>(Painted().size()); }
};

// Left and top are included, right and bottom are not: columns 2 to 5 by rows 3 to 6 give 4 x 4 =
// 16 pixels.
TEST_F(IdcCanvas, FilledRectangleExcludesRightAndBottomEdges) {
  dc.SetBrush(kRed);
  EXPECT_TRUE(dc.Rectangle(2, 3, 6, 7));
  EXPECT_EQ(At(2, 3), kRedBGRA);
  EXPECT_EQ(At(5, 6), kRedBGRA);
  EXPECT_EQ(At(6, 3), kBlack);
  EXPECT_EQ(At(2, 7), kBlack);
  EXPECT_EQ(CountPainted(), 16);
}

// Unlike the filled rectangle, the outline includes the right and bottom it is given, so the same
// numbers reach one pixel further each way. Columns 2 to 6 by rows 2 to 5 make two rows of 5 and
// two sides of 2 more: 14.
TEST_F(IdcCanvas, HollowRectangleDrawsBothCornersItIsGiven) {
  dc.SetPen(kGreen, 1, 0, nullptr, 0);
  EXPECT_TRUE(dc.Rectangle_Vacio(2, 2, 6, 5));
  // The first element spells out `std::pair` so that the list's type can be deduced; the bare
  // braces after it cannot supply it.
  for (auto [x, y] : {std::pair{2, 2}, {6, 2}, {2, 5}, {6, 5}, {4, 2}, {4, 5}, {2, 3}, {6, 4}})
    EXPECT_EQ(At(x, y), kGreenBGRA) << x << "," << y;
  EXPECT_EQ(At(3, 3), kBlack);
  EXPECT_EQ(At(7, 5), kBlack);
  EXPECT_EQ(CountPainted(), 14);  // 5 x 4 pixels round the edge
}

TEST_F(IdcCanvas, LineStopsBeforeItsEndPoint) {
  struct Case {
    int32_t x1, y1, x2, y2;
    std::vector<std::string> pixels;
  };
  // The start is drawn and the end is not, so swapping the ends moves the picture by one pixel: 1
  // to 5 paints 1 to 4, 5 to 1 paints 5 to 2. In the 4 by 2 slope y is x / 2 with halves rounded
  // up: 0, 0.5, 1, 1.5 become 0, 1, 1, 2. A line of no length paints nothing but still answers
  // true.
  const std::vector<Case> cases = {
      {1, 1, 5, 1, {"1,1", "2,1", "3,1", "4,1"}},
      {5, 1, 1, 1, {"2,1", "3,1", "4,1", "5,1"}},
      {3, 0, 3, 3, {"3,0", "3,1", "3,2"}},
      {0, 0, 4, 4, {"0,0", "1,1", "2,2", "3,3"}},
      {4, 4, 0, 0, {"4,4", "3,3", "2,2", "1,1"}},
      {0, 0, 4, 2, {"0,0", "1,1", "2,1", "3,2"}},
      {2, 2, 2, 2, {}},
  };
  dc.SetPen(kRed);
  for (const Case& c : cases) {
    bmp.Fill(TColorIG(0u), 255);
    EXPECT_TRUE(dc.Line(c.x1, c.y1, c.x2, c.y2));
    std::vector<std::string> want = c.pixels;
    std::vector<std::string> got = Painted();
    // The cases list pixels in any order, while `Painted` goes row by row; sorting both sides
    // leaves just the set of pixels to compare.
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want) << "line " << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
}

// The first row or column is the line's own minus width / 2 in whole numbers. Width 2 on row 5
// starts at 5 - 1 = 4 and covers 4 and 5; width 3 on column 5 also starts at 4 and covers 4 to 6.
// Width adds nothing along the line, so the end point stays excluded.
TEST_F(IdcCanvas, WidePenCoversWidthPixelsFromHalfBeforeTheLine) {
  dc.SetPen(kRed, 2);
  dc.Line(1, 5, 4, 5);
  EXPECT_EQ(Painted(), (std::vector<std::string>{"1,4", "2,4", "3,4", "1,5", "2,5", "3,5"}));
  bmp.Fill(TColorIG(0u), 255);
  dc.SetPen(kRed, 3);
  dc.Line(5, 1, 5, 3);
  EXPECT_EQ(Painted(), (std::vector<std::string>{"4,1", "5,1", "6,1", "4,2", "5,2", "6,2"}));
}

TEST_F(IdcCanvas, GradientRunsTopToBottomWhenTheFlagIsFalse) {
  const TColorIG top = 0x000000u, bottom = 0x0000FFu;  // black to red
  EXPECT_TRUE(dc.RectangleGradient(0, 0, 10, 6, top, bottom, false));
  EXPECT_EQ(At(0, 0), kBlack);
  // The last row reaches the end colour exactly, because the steps are divided by rows - 1 = 5 and
  // not by 6.
  EXPECT_EQ(At(9, 5), kRedBGRA);
  EXPECT_EQ(At(4, 3), 0xFF990000u);  // row 3 of 6: 255 x 3 / 5 = 153
  // Whole words can be compared here because alpha, green and blue are constant down the column
  // and red alone grows.
  for (int32_t y = 1; y < 6; ++y) EXPECT_GT(At(0, y), At(0, y - 1));
  EXPECT_EQ(At(0, 6), kBlack);

  bmp.Fill(TColorIG(0u), 255);
  EXPECT_TRUE(dc.RectangleGradient(0, 0, 5, 10, top, bottom, true));
  // With the flag true the colour runs left to right: the bottom of column 0 is still the first
  // colour and the top of column 4 is already the last.
  EXPECT_EQ(At(0, 9), kBlack);
  EXPECT_EQ(At(4, 0), kRedBGRA);
  EXPECT_EQ(At(5, 0), kBlack);
}

TEST_F(IdcCanvas, RectangleABlendsTheBrushColourAtTheGivenAlpha) {
  bmp.Fill(TColorIG(0xFFFFFFu), 255);
  dc.SetBrush(0x0A0A0Au);  // the compositor's dimming
  EXPECT_TRUE(dc.RectangleA(0, 0, 10, 10, 128));
  // 255 x 127 / 255 + 10 x 128 / 255 = 132.02
  EXPECT_EQ(At(5, 5), 0xFF848484u);

  // Over a clear bitmap the colour is laid down as over black and the alpha accumulates.
  bmp.Fill(TColorIG(0u), 0);
  dc.SetBrush(kRed);
  dc.RectangleA(0, 0, 10, 10, 128);
  // Red is 255 x 128 / 255 = 128 and alpha rises from 0 to 128, so both bytes are 0x80.
  EXPECT_EQ(At(5, 5), 0x80800000u);
}

// Runs of one colour are blended two channels at a time; single pixels one at a time. Both
// must give the same bytes for every alpha over every kind of destination pixel.
TEST_F(IdcCanvas, BlendedRunsMatchBlendedPixelsForEveryAlpha) {
  // Row 0 takes the run and row 1 the single pixels; the column number doubles as the
  // destination's alpha, so 256 columns cover all of its values.
  Start(256, 2);
  const TColorIG colour = 0x2080F0u;
  for (int32_t alpha = 0; alpha < 256; ++alpha) {
    for (int32_t x = 0; x < 256; ++x) {
      // 37 and 91 are odd, so modulo 256 each product takes all 256 values once, in a different
      // order for red and green, while blue counts down.
      const uint32_t d = uint32_t(x) << 24 | uint32_t((x * 37) & 255) << 16 | uint32_t((x * 91) & 255) << 8 |
                         uint32_t(255 - x);
      // Both rows are rewritten for each alpha, since the previous round has blended over them.
      bmp.SetPixelBGRA(x, 0, d);
      bmp.SetPixelBGRA(x, 1, d);
    }
    dc.SetBrush(colour);
    dc.RectangleA(0, 0, 256, 1, alpha);
    for (int32_t x = 0; x < 256; ++x) dc.SetPixel(x, 1, colour, alpha);
    for (int32_t x = 0; x < 256; ++x) ASSERT_EQ(At(x, 0), At(x, 1)) << "alpha " << alpha << " x " << x;
  }
}

TEST_F(IdcCanvas, BrushColourWithTransparencyIsBlendedAndPlainLiteralsAreOpaque) {
  bmp.Fill(TColorIG(0xFFFFFFu), 255);
  TColorIG halfRed = kRed;
  // A literal such as `kRed` has a zero top byte and yet paints opaque; transparency has to be set
  // through `SetAlpha`, and plain `Rectangle` then honours it.
  halfRed.SetAlpha(51);
  dc.SetBrush(halfRed);
  dc.Rectangle(0, 0, 5, 10);
  EXPECT_EQ(At(0, 0), 0xFFFFCCCCu);  // 255 - 255 x 51 / 255 = 204 in green and blue
  dc.SetBrush(kRed);
  dc.Rectangle(5, 0, 10, 10);
  EXPECT_EQ(At(5, 0), kRedBGRA);
}

TEST_F(IdcCanvas, HatchBrushPaintsOnlyTheForwardDiagonals) {
  dc.SetHatchBrush(kRed, IDC_HS_FDIAGONAL);
  EXPECT_TRUE(dc.IsHatchBrush());
  dc.Rectangle(0, 0, 10, 10);
  // Lines are 8 pixels apart and run down to the right. The remainder of a negative x - y is zero
  // at multiples of 8 as well, so (1, 9), with -8, belongs to a line.
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) EXPECT_EQ(At(x, y), (x - y) % 8 == 0 ? kRedBGRA : kBlack) << x << "," << y;
  // A refused hatch style leaves the former brush in place, which the colour check below shows.
  EXPECT_FALSE(dc.SetHatchBrush(kGreen, 3));
  EXPECT_EQ(dc.GetBrushColor(), kRed);
  dc.SetBrush(kGreen);
  EXPECT_FALSE(dc.IsHatchBrush());
}

TEST_F(IdcCanvas, SetPixelBlendsAtItsAlphaAndIgnoresPointsOutside) {
  EXPECT_TRUE(dc.SetPixel(3, 4, 0xFFFFFFu, 255));
  EXPECT_TRUE(dc.SetPixel(4, 4, 0xFFFFFFu, 102));
  // A point outside is skipped but is no error: the answer stays true, also for (10, 10), one step
  // past the last pixel.
  EXPECT_TRUE(dc.SetPixel(-1, 4, 0xFFFFFFu, 255));
  EXPECT_TRUE(dc.SetPixel(10, 10, 0xFFFFFFu, 255));
  EXPECT_EQ(At(3, 4), 0xFFFFFFFFu);
  EXPECT_EQ(At(4, 4), 0xFF666666u);
  EXPECT_EQ(CountPainted(), 2);
}

TEST_F(IdcCanvas, SmoothShapesCoverTheirInsideAndLeaveTheOutside) {
  Start(40, 40);
  dc.SetBrush(kRed);
  dc.SetPen(kGreen);
  EXPECT_TRUE(dc.CircleSolid(20, 20, 10));
  EXPECT_EQ(At(20, 20), kRedBGRA);
  EXPECT_EQ(At(27, 20), kRedBGRA);
  EXPECT_EQ(At(20, 31), kBlack);
  // Distance from the centre is the root of 8 x 8 + 8 x 8, about 11.3, beyond the radius of 10.
  EXPECT_EQ(At(28, 28), kBlack);  // outside the disc, inside its square
  EXPECT_EQ(At(12, 12), kBlack);

  bmp.Fill(TColorIG(0u), 255);
  EXPECT_TRUE(dc.Circle(20, 20, 10));
  EXPECT_EQ(At(20, 20), kBlack);  // an outline only
  // The ring is anti-aliased: nearly full green where it crosses the axes.
  for (auto [x, y] : {std::pair{30, 20}, {10, 20}, {20, 10}, {20, 30}}) {
    EXPECT_GT((At(x, y) >> 8) & 0xFF, 200u) << x << "," << y;
    // The mask keeps red and blue, so smoothing may dim the green but must not bring in another
    // colour.
    EXPECT_EQ(At(x, y) & 0x00FF00FFu, 0u) << x << "," << y;
  }

  bmp.Fill(TColorIG(0u), 255);
  dc.SetPen(kRed);
  const TPointIG triangle[] = {{5, 30}, {35, 30}, {20, 5}};
  EXPECT_TRUE(dc.Polygon(triangle, 3));
  EXPECT_EQ(At(20, 20), kRedBGRA);
  EXPECT_EQ(At(20, 29), kRedBGRA);
  EXPECT_EQ(At(6, 8), kBlack);
  EXPECT_EQ(At(20, 34), kBlack);
  // Two points enclose no area and are refused.
  EXPECT_FALSE(dc.Polygon(triangle, 2));
}

// The same rectangle is given to both forms: the filled one stops before 35 and 25, the hollow one
// draws on them, as with the square-cornered pair.
TEST_F(IdcCanvas, RoundedRectanglesCutTheirCornersAndHollowOnesLeaveTheInside) {
  Start(40, 40);
  dc.SetBrush(kRed);
  dc.SetPen(kRed);
  EXPECT_TRUE(dc.Rectangle_Arrodonit(5, 5, 35, 25, 8));
  EXPECT_EQ(At(20, 15), kRedBGRA);
  EXPECT_EQ(At(20, 5), kRedBGRA);   // straight part of the top edge
  EXPECT_EQ(At(5, 5), kBlack);      // the corner is cut
  EXPECT_EQ(At(35, 15), kBlack);    // right edge excluded
  EXPECT_EQ(At(20, 25), kBlack);    // bottom edge excluded

  bmp.Fill(TColorIG(0u), 255);
  dc.SetPen(kGreen);
  EXPECT_TRUE(dc.Rectangle_Arrodonit_Vacio(5, 5, 35, 25, 8));
  EXPECT_EQ(At(20, 15), kBlack);
  EXPECT_EQ(At(20, 5), kGreenBGRA);
  EXPECT_EQ(At(20, 25), kGreenBGRA);  // through the bottom it is given
  EXPECT_EQ(At(35, 15), kGreenBGRA);  // and the right
  EXPECT_EQ(At(5, 5), kBlack);
}

TEST_F(IdcCanvas, InvertedRectanglesAndBadArgumentsDrawNothingAndAnswerFalse) {
  dc.SetBrush(kRed);
  dc.SetPen(kRed);
  EXPECT_FALSE(dc.Rectangle(6, 2, 2, 6));
  EXPECT_STRNE(dc.GetLastError(), "");
  // Equal left and right count as an error here, whereas a line of no length is accepted.
  EXPECT_FALSE(dc.Rectangle(2, 2, 2, 6));  // empty
  EXPECT_FALSE(dc.RectangleA(2, 6, 6, 2, 128));
  EXPECT_FALSE(dc.RectangleGradient(6, 6, 2, 2, kRed, kGreen, false));
  EXPECT_FALSE(dc.Rectangle_Vacio(6, 2, 2, 6));
  EXPECT_FALSE(dc.Rectangle_Arrodonit(6, 2, 2, 6, 2));
  EXPECT_FALSE(dc.Rectangle_Arrodonit_Vacio(6, 2, 2, 6, 2));
  EXPECT_FALSE(dc.Circle(5, 5, 0));
  EXPECT_FALSE(dc.CircleSolid(5, 5, -3));
  EXPECT_FALSE(dc.Polygon(nullptr, 3));
  EXPECT_EQ(CountPainted(), 0);
}

TEST_F(IdcCanvas, HugeCoordinatesStayInsideTheBitmap) {
  dc.SetBrush(kRed);
  dc.SetPen(kGreen, 3);
  // The width, INT_MAX - INT_MIN, does not fit in 32 bits, so clipping has to come before any such
  // subtraction in `int32_t`.
  EXPECT_TRUE(dc.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
  EXPECT_EQ(CountPainted(), 100);
  bmp.Fill(TColorIG(0u), 255);
  EXPECT_TRUE(dc.Line(-2000000000, 5, 2000000000, 5));
  // Pen width 3 covers rows 4 to 6, and 3 x 10 visible columns make 30.
  EXPECT_EQ(CountPainted(), 30);
  EXPECT_TRUE(dc.Line(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
  EXPECT_TRUE(dc.Rectangle_Vacio(-5, -5, 2000000000, 2000000000));
  // A radius this large is refused, not clipped like the shapes above.
  EXPECT_FALSE(dc.Circle(5, 5, INT_MAX));
}

TEST_F(IdcCanvas, ClipStackIntersectsPopsAndClears) {
  TRectIG clip;
  // False means that no clip is set; the rectangle is still filled in, with the whole bitmap.
  EXPECT_FALSE(dc.GetClipRect(clip));
  EXPECT_EQ(clip, TRectIG(0, 0, 10, 10));

  dc.PushClipRect(TRectIG(2, 2, 6, 6));
  // A pushed rectangle can only narrow the current clip: the overlap of 2 to 6 and 4 to 9 is 4 to
  // 6, a 2 x 2 area.
  dc.PushClipRect(TRectIG(4, 4, 9, 9));
  EXPECT_TRUE(dc.GetClipRect(clip));
  EXPECT_EQ(clip, TRectIG(4, 4, 6, 6));
  dc.SetBrush(kRed);
  dc.Rectangle(0, 0, 10, 10);
  EXPECT_EQ(Painted(), (std::vector<std::string>{"4,4", "5,4", "4,5", "5,5"}));

  dc.PopClipRect();
  EXPECT_TRUE(dc.GetClipRect(clip));
  EXPECT_EQ(clip, TRectIG(2, 2, 6, 6));
  dc.PushClipRect(TRectIG(7, 7, 9, 9));  // disjoint: nothing is drawable
  dc.Rectangle(0, 0, 10, 10);
  // The bitmap was not cleared, so these are the four pixels of the earlier rectangle; the empty
  // clip let nothing new through.
  EXPECT_EQ(CountPainted(), 4);

  dc.ClearClipRect();
  EXPECT_EQ(dc.GetClipDepth(), 0);
  dc.PopClipRect();  // popping an empty stack is harmless
  dc.Rectangle(0, 0, 10, 10);
  EXPECT_EQ(CountPainted(), 100);
}

// Every primitive, drawn over the whole bitmap with a clip set, leaves the outside alone.
TEST_F(IdcCanvas, EveryPrimitiveHonoursTheClip) {
  Start(24, 24);
  TDibIG source;
  ASSERT_TRUE(source.Create(8, 8, 32));
  source.Fill(kGreen, 255);
  TMatriz3RodAdv turn(TRectIG(-4, -4, 28, 28), TRectIG(0, 0, 8, 8), 0.5);
  const TPointIG triangle[] = {{-10, -10}, {40, 0}, {0, 40}};
  // The lambdas hold references to `source`, `turn` and `triangle`, which must therefore outlive
  // the loop below. A new entry has to cross the clip's area and also reach past it, or one of the
  // two checks proves nothing. The circle of radius 5, for example, leaves the clip on the axes at
  // 7 and 17 and passes inside it on the diagonals.
  const std::vector<std::pair<const char*, std::function<void()>>> primitives = {
      {"Rectangle", [&] { dc.Rectangle(-5, -5, 30, 30); }},
      {"RectangleA", [&] { dc.RectangleA(-5, -5, 30, 30, 200); }},
      {"Rectangle_Vacio", [&] { dc.Rectangle_Vacio(4, 4, 12, 12); }},
      {"RectangleGradient", [&] { dc.RectangleGradient(-5, -5, 30, 30, kRed, kGreen, true); }},
      {"Rectangle_Arrodonit", [&] { dc.Rectangle_Arrodonit(-5, -5, 30, 30, 6); }},
      {"Rectangle_Arrodonit_Vacio", [&] { dc.Rectangle_Arrodonit_Vacio(7, 7, 16, 16, 3); }},
      {"Line", [&] { dc.Line(-5, 12, 30, 12); }},
      {"Circle", [&] { dc.Circle(12, 12, 5); }},
      {"CircleSolid", [&] { dc.CircleSolid(12, 12, 20); }},
      {"Polygon", [&] { dc.Polygon(triangle, 3); }},
      {"SetPixel", [&] { for (int i = 0; i < 24; ++i) dc.SetPixel(i, i, kRed, 255); }},
      {"StretchDIBits", [&] { dc.StretchDIBits(TRectIG(-4, -4, 28, 28), TRectIG(0, 0, 8, 8), &source); }},
      {"StretchDIBits_Transparent", [&] { dc.StretchDIBits_Transparent(TRectIG(0, 0, 24, 24), TRectIG(0, 0, 8, 8), &source, kRed); }},
      {"StretchDIBits_Adv 33", [&] { dc.StretchDIBits_Adv(TRectIG(-4, -4, 28, 28), TRectIG(0, 0, 8, 8), &source, {33, 0u, 0u, 255, &turn}); }},
      {"StretchDIBits_Adv 64", [&] { dc.StretchDIBits_Adv(TRectIG(0, 0, 24, 24), TRectIG(0, 0, 8, 8), &source, {64, 0u, kRed, 255, nullptr}); }},
      {"StretchDIBits_Adv 128", [&] { dc.StretchDIBits_Adv(TRectIG(-4, -4, 28, 28), TRectIG(0, 0, 8, 8), &source, {128, 0u, 0u, 255, nullptr}); }},
  };
  const TRectIG clip(8, 8, 16, 16);
  dc.SetBrush(kRed);
  dc.SetPen(kRed, 3);
  for (const auto& [name, draw] : primitives) {
    // `Fill` works on the bitmap itself and not through `dc`, so black is restored everywhere
    // before the clip is set.
    bmp.Fill(TColorIG(0u), 255);
    dc.PushClipRect(clip);
    draw();
    dc.PopClipRect();
    // Without this flag a primitive that draws nothing at all would pass the outside check.
    bool insideChanged = false;
    for (int32_t y = 0; y < 24; ++y)
      for (int32_t x = 0; x < 24; ++x) {
        if (clip.PtInRect(x, y))
          insideChanged = insideChanged || At(x, y) != kBlack;
        else
          ASSERT_EQ(At(x, y), kBlack) << name << " drew outside the clip at " << x << "," << y;
      }
    EXPECT_TRUE(insideChanged) << name << " drew nothing inside the clip";
  }
}

}  // namespace
