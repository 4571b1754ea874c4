// Pixels of rendered SVG documents, compared with values worked out by hand
// from the drawing rules (straight-alpha BGRA blending, even-odd fills, reflected
// gradients through a 256-entry table, stack blur limited to the shape's box).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "SvgTestSupport.h"

namespace ondrel_test {
namespace {

using SvgRender = SvgPlugInTest;

constexpr Bgra kRed{0, 0, 255, 255};
constexpr Bgra kBlue{255, 0, 0, 255};
constexpr Bgra kGreen{0, 255, 0, 255};

::testing::AssertionResult Near(const Bgra& actual, const Bgra& expected, int tolerance) {
  for (int i = 0; i < 4; ++i) {
    if (std::abs(actual[i] - expected[i]) > tolerance) {
      return ::testing::AssertionFailure()
             << "BGRA (" << actual[0] << "," << actual[1] << "," << actual[2] << "," << actual[3]
             << ") expected (" << expected[0] << "," << expected[1] << "," << expected[2] << ","
             << expected[3] << ") +-" << tolerance;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(SvgRender, SolidFillCoversExactlyItsPixels) {
  Render(Svg(20, 10, "<rect x='2' y='2' width='10' height='4' fill='#ff0000'/>"));
  EXPECT_EQ(At(2, 2), kRed);
  EXPECT_EQ(At(11, 5), kRed);
  EXPECT_EQ(At(1, 2), kClear);
  EXPECT_EQ(At(12, 2), kClear);
  EXPECT_EQ(At(2, 1), kClear);
  EXPECT_EQ(At(2, 6), kClear);
  EXPECT_EQ(At(19, 9), kClear);
}

TEST_F(SvgRender, TranslucentFillsBlendWithStraightAlpha) {
  // Red at alpha 128 over transparent white: a = 128, green and blue
  // ((0 - 255) * 128 + 255 * 256) >> 8 = 127, alpha 128 + 0 - 0 = 128.
  // Blue at alpha 128 over that: blue ((255 - 127) * 128 + 127 * 256) >> 8 = 191,
  // green 63, red 127, alpha 128 + 128 - ((128 * 128 + 255) >> 8) = 192.
  Render(Svg(10, 4,
             "<rect x='0' y='0' width='6' height='4' fill='red' fill-opacity='0.5'/>"
             "<rect x='3' y='0' width='7' height='4' style='fill:blue;opacity:0.5'/>"));
  EXPECT_EQ(At(1, 1), (Bgra{127, 127, 255, 128}));
  EXPECT_EQ(At(4, 1), (Bgra{191, 63, 127, 192}));
  EXPECT_EQ(At(8, 1), (Bgra{255, 127, 127, 128}));
}

struct ColorCase {
  const char* fill;
  Bgra expected;
};

class SvgColors : public SvgPlugInTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(SvgColors, FillColourIsReadAsSvgReadsIt) {
  Render(Svg(2, 2, std::string("<rect width='2' height='2' fill='") + GetParam().fill + "'/>"));
  EXPECT_EQ(At(0, 0), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SvgColors,
    ::testing::Values(ColorCase{"#ff0000", kRed}, ColorCase{"#f00", kRed},
                      ColorCase{"#080", Bgra{0, 0x88, 0, 255}}, ColorCase{"#0f0", kGreen},
                      ColorCase{"#12345678", Bgra{0x78, 0x56, 0x34, 255}}, ColorCase{" #0000FF", kBlue},
                      ColorCase{"teal", Bgra{128, 128, 0, 255}},
                      ColorCase{"lightgoldenrodyellow", Bgra{210, 250, 250, 255}},
                      ColorCase{"nosuchcolour", Bgra{204, 51, 255, 255}},
                      ColorCase{"Red", Bgra{204, 51, 255, 255}}, ColorCase{"url(#nothing)", kGreen},
                      ColorCase{"url(nothing)", kGreen}),
    [](const ::testing::TestParamInfo<ColorCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(SvgRender, NoFillLeavesPixelsClear) {
  Render(Svg(4, 4, "<rect width='4' height='4' fill='none'/><rect width='4' height='4' fill='red' fill-opacity='0'/>"));
  EXPECT_EQ(At(1, 1), kClear);
}

TEST_F(SvgRender, FillOpacityIsKeptWhenTheColourChanges) {
  Render(Svg(4, 4, "<g fill-opacity='0.5'><rect width='4' height='4' fill='black'/></g>"));
  EXPECT_EQ(At(1, 1), (Bgra{127, 127, 127, 128}));
}

struct StrokeCase {
  const char* name;
  const char* cap;
  int firstX, lastX;  // first and last covered column on row 4
};

class SvgStrokeCaps : public SvgPlugInTest, public ::testing::WithParamInterface<StrokeCase> {};

TEST_P(SvgStrokeCaps, StrokeWidthAndCapSetTheCoveredPixels) {
  const StrokeCase& c = GetParam();
  Render(Svg(20, 10, std::string("<line x1='4' y1='5' x2='16' y2='5' stroke='blue' stroke-width='2' "
                                 "stroke-linecap='") + c.cap + "'/>"));
  EXPECT_EQ(At(10, 4), kBlue);
  EXPECT_EQ(At(10, 5), kBlue);
  EXPECT_EQ(At(10, 3), kClear);
  EXPECT_EQ(At(10, 6), kClear);
  EXPECT_EQ(At(c.firstX, 4), kBlue);
  EXPECT_EQ(At(c.lastX, 4), kBlue);
  EXPECT_EQ(At(c.firstX - 1, 4), kClear);
  EXPECT_EQ(At(c.lastX + 1, 4), kClear);
}

INSTANTIATE_TEST_SUITE_P(Caps, SvgStrokeCaps,
                         ::testing::Values(StrokeCase{"Butt", "butt", 4, 15}, StrokeCase{"Square", "square", 3, 16}),
                         [](const ::testing::TestParamInfo<StrokeCase>& info) { return std::string(info.param.name); });

TEST_F(SvgRender, ZeroLengthSubpathDrawsItsCapDot) {
  Render(Svg(20, 12,
             "<path d='M 4 5 L 4 5' stroke='red' stroke-width='4' stroke-linecap='round'/>"
             "<path d='M 14 5 Z' stroke='red' stroke-width='4' stroke-linecap='square'/>"
             "<path d='M 10 10 L 10 10' stroke='red' stroke-width='4'/>"));
  // Round: a disc of radius 2; the four pixels round the centre lie inside it.
  EXPECT_EQ(At(3, 4), kRed);
  EXPECT_EQ(At(4, 5), kRed);
  EXPECT_EQ(At(1, 5), kClear);
  // Square: a 4 x 4 square centred on the point.
  EXPECT_EQ(At(12, 3), kRed);
  EXPECT_EQ(At(15, 6), kRed);
  EXPECT_EQ(At(11, 3), kClear);
  EXPECT_EQ(At(16, 6), kClear);
  // Butt: nothing.
  EXPECT_EQ(At(9, 9), kClear);
  EXPECT_EQ(At(10, 10), kClear);
}

TEST_F(SvgRender, JoinBeyondTheMiterLimitIsBevelled) {
  // The two segments meet at (40, 16) at an angle of about 12 degrees: the miter
  // would reach 9.6 half-widths, beyond the default limit 4.
  const std::string path = "<path d='M 2 20 L 40 16 L 2 12' fill='none' stroke='black' stroke-width='4'";
  Render(Svg(50, 30, path + "/>"));
  EXPECT_EQ(At(38, 16)[3], 255);
  EXPECT_EQ(At(43, 16), kClear);
  Render(Svg(50, 30, path + " stroke-miterlimit='20'/>"));
  EXPECT_GT(At(43, 16)[3], 200);
}

struct TransformCase {
  const char* name;
  const char* transform;
  int inX, inY;    // a pixel inside the transformed 2 x 2 square
  int in2X, in2Y;  // another
  int outX, outY;  // a pixel just outside
};

class SvgTransforms : public SvgPlugInTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(SvgTransforms, MoveTheSquareWhereTheRulesSay) {
  const TransformCase& c = GetParam();
  Render(Svg(20, 20, std::string("<rect width='2' height='2' fill='red' transform='") + c.transform + "'/>"));
  EXPECT_EQ(At(c.inX, c.inY), kRed);
  EXPECT_EQ(At(c.in2X, c.in2Y), kRed);
  EXPECT_EQ(At(c.outX, c.outY), kClear);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SvgTransforms,
    ::testing::Values(TransformCase{"Translate", "translate(10,3)", 10, 3, 11, 4, 12, 3},
                      TransformCase{"TranslateX", "translate(10)", 10, 0, 11, 1, 10, 2},
                      TransformCase{"Scale", "scale(3)", 0, 0, 5, 5, 6, 6},
                      TransformCase{"ScaleXY", "scale(2 4)", 3, 7, 0, 0, 4, 0},
                      TransformCase{"ListAppliesRightToLeft", "translate(10,0) scale(2)", 10, 0, 13, 3, 14, 0},
                      TransformCase{"RotateAboutPoint", "rotate(90 5 5)", 8, 0, 9, 1, 10, 0},
                      TransformCase{"Matrix", "matrix(1 0 0 1 4 4)", 4, 4, 5, 5, 6, 6},
                      TransformCase{"SkewX", "skewX(45)", 2, 1, 1, 0, 0, 1}),
    [](const ::testing::TestParamInfo<TransformCase>& info) { return std::string(info.param.name); });

TEST_F(SvgRender, GroupTransformsCombineWithShapeTransforms) {
  Render(Svg(10, 10, "<g transform='translate(5,0)'><rect transform='translate(0,5)' width='2' height='2' fill='red'/></g>"));
  EXPECT_EQ(At(5, 5), kRed);
  EXPECT_EQ(At(6, 6), kRed);
  EXPECT_EQ(At(4, 5), kClear);
  EXPECT_EQ(At(5, 4), kClear);
}

TEST_F(SvgRender, PolygonClosesItsOutlineAndPolylineDoesNot) {
  const char* pts = "2,2 12,2 12,12 2,12";
  Render(Svg(16, 16, std::string("<polygon points='") + pts + "' fill='none' stroke='red' stroke-width='2'/>"));
  EXPECT_EQ(At(1, 7), kRed);
  Render(Svg(16, 16, std::string("<polyline points='") + pts + "' fill='none' stroke='red' stroke-width='2'/>"));
  EXPECT_EQ(At(1, 7), kClear);
  EXPECT_EQ(At(7, 1), kRed);
  // Filling closes the outline either way.
  Render(Svg(16, 16, std::string("<polyline points='") + pts + "' fill='blue'/>"));
  EXPECT_EQ(At(7, 7), kBlue);
}

TEST_F(SvgRender, SmallCircleCoversItsDisc) {
  Render(Svg(40, 40, "<circle cx='20' cy='20' r='10' fill='red'/>"));
  EXPECT_EQ(At(20, 20), kRed);
  EXPECT_TRUE(Near(At(26, 14), kRed, 1));
  EXPECT_EQ(At(20, 9), kClear);
  EXPECT_EQ(At(30, 20), kClear);
  EXPECT_GT(At(29, 20)[3], 200);
  EXPECT_EQ(At(5, 5), kClear);
}

TEST_F(SvgRender, LargeCircleIsRoundWithinHalfAPixel) {
  // The coverage summed over one pixel row is the length of the chord the row cuts from
  // the disc; half of it is where the outline crosses the row. Rows through the diagonal
  // points (45 degrees), the axis and between them.
  const double cy = 500, r = 480;
  Render(Svg(1000, 1000, "<circle cx='500' cy='500' r='480' fill='black'/>"));
  for (int y : {500, 839, 161, 700, 900, 960}) {
    double coverage = 0.0;
    for (int x = 0; x < 1000; ++x) coverage += At(x, y)[3] / 255.0;
    const double dy = y + 0.5 - cy;
    const double halfChord = std::sqrt(r * r - dy * dy);
    EXPECT_NEAR(coverage / 2.0, halfChord, 0.5) << "row " << y;
  }
}

TEST_F(SvgRender, OverlappingSubpathsFillEvenOdd) {
  // Both squares wind the same way; even-odd leaves the inner one empty.
  Render(Svg(12, 12, "<path d='M0 0 L12 0 L12 12 L0 12 Z M3 3 L9 3 L9 9 L3 9 Z' fill='red'/>"));
  EXPECT_EQ(At(1, 1), kRed);
  EXPECT_EQ(At(6, 6), kClear);
}

TEST_F(SvgRender, PathCommandsAbsoluteAndRelative) {
  // Relative forms add the last vertex; H and V keep the other coordinate.
  Render(Svg(12, 12, "<path d='M2 2 h8 v8 H2 z' fill='red'/><path d='m1 1 l0 0' fill='none'/>"));
  EXPECT_EQ(At(2, 2), kRed);
  EXPECT_EQ(At(9, 9), kRed);
  EXPECT_EQ(At(10, 10), kClear);
}

using Pixels = std::vector<std::array<int, 2>>;

struct PathCase {
  const char* name;
  const char* d;
  Pixels inside;   // pixels the fill covers
  Pixels outside;  // pixels it leaves clear
};

class SvgPathData : public SvgPlugInTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(SvgPathData, FillsWhereSvgPutsThePath) {
  Render(Svg(16, 12, std::string("<path fill='red' d='") + GetParam().d + "'/>"));
  for (const auto& p : GetParam().inside) EXPECT_EQ(At(p[0], p[1]), kRed) << p[0] << "," << p[1];
  for (const auto& p : GetParam().outside) EXPECT_EQ(At(p[0], p[1]), kClear) << p[0] << "," << p[1];
}

const PathCase kPathCases[] = {
    // Pairs after a move are lines: absolute after M, relative after m.
    {"PairsAfterMoveAreLines", "M2 2 10 2 10 10 2 10", {{3, 3}, {9, 9}}, {{1, 1}, {10, 10}}},
    {"PairsAfterRelativeMoveAreRelativeLines", "m2 2 8 0 0 8 -8 0 z", {{3, 3}, {9, 9}}, {{1, 1}, {10, 10}}},
    // After a close the current point is the start of the closed subpath.
    {"RelativeMoveAfterCloseStartsFromTheSubpath", "M2 2 h4 v4 h-4 z m6 0 h4 v4 h-4 z",
     {{2, 2}, {5, 5}, {8, 2}, {11, 5}}, {{7, 3}, {12, 3}, {8, 6}, {1, 1}}},
    {"ImplicitLinesAfterCloseAndMove", "M2 2 h4 v4 h-4 z m6 0 4 0 0 4 -4 0 z", {{8, 2}, {11, 5}},
     {{7, 3}, {12, 3}, {8, 6}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SvgPathData, ::testing::ValuesIn(kPathCases),
                         [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

std::string TwoStops(const char* c0, const char* c1, const char* o0 = "0", const char* o1 = "1") {
  return std::string("<stop offset='") + o0 + "' style='stop-color:" + c0 + "'/><stop offset='" + o1 +
         "' style='stop-color:" + c1 + "'/>";
}

int Ramp(int i) { return (255 * i) >> 8; }  // table entry i of a black-to-white gradient

TEST_F(SvgRender, LinearGradientMapsEachPixelToItsTableEntry) {
  // Length 256: pixel i maps to entry i, entry i = 255 * i >> 8.
  Render(Svg(256, 1, "<linearGradient id='g' x1='0' y1='0' x2='256' y2='0'>" + TwoStops("black", "white") +
                         "</linearGradient><rect width='256' height='1' fill='url(#g)'/>"));
  for (int i : {0, 1, 100, 200, 255}) {
    EXPECT_EQ(At(i, 0), (Bgra{Ramp(i), Ramp(i), Ramp(i), 255})) << i;
  }
}

TEST_F(SvgRender, LinearGradientReflectsBeyondItsLength) {
  // Length 128: pixel i < 128 maps to entry 2i + 1, and the pattern mirrors at 128.
  Render(Svg(256, 1, "<linearGradient id='g' x1='0' y1='0' x2='128' y2='0'>" + TwoStops("black", "white") +
                         "</linearGradient><rect width='256' height='1' fill='url(#g)'/>"));
  EXPECT_EQ(At(10, 0)[2], Ramp(21));
  EXPECT_EQ(At(200, 0)[2], Ramp(111));
  for (int n : {0, 5, 60}) EXPECT_EQ(At(127 - n, 0), At(128 + n, 0)) << n;
}

TEST_F(SvgRender, GradientTableFillsBeforeTheFirstAndAfterTheLastStop) {
  // Stops at 0.3 (red) and 0.6 (blue): entries 0..76 red, 153..255 blue; entry
  // 100 is k = 24 of 76.8, t = 80: red 255 + ((-255 * 80) >> 8) = 175, blue 79.
  Render(Svg(256, 1, "<linearGradient id='g' x1='0' y1='0' x2='256' y2='0'>" +
                         TwoStops("red", "blue", "0.3", "0.6") +
                         "</linearGradient><rect width='256' height='1' fill='url(#g)'/>"));
  EXPECT_EQ(At(0, 0), kRed);
  EXPECT_EQ(At(76, 0), kRed);
  EXPECT_EQ(At(100, 0), (Bgra{79, 0, 175, 255}));
  EXPECT_EQ(At(153, 0), kBlue);
  EXPECT_EQ(At(255, 0), kBlue);
}

TEST_F(SvgRender, StopOffsetCountsWhereverItStandsInTheStop) {
  // Red at 0.5, blue at 1: entries up to 127 red; entry 192 is t = 128 between them.
  Render(Svg(256, 1,
             "<linearGradient id='g' x1='0' y1='0' x2='256' y2='0'>"
             "<stop style='stop-color:red' offset='0.5'/><stop offset='1' style='stop-color:blue'/>"
             "</linearGradient><rect width='256' height='1' fill='url(#g)'/>"));
  EXPECT_EQ(At(64, 0), kRed);
  EXPECT_EQ(At(127, 0), kRed);
  EXPECT_EQ(At(192, 0), (Bgra{127, 0, 127, 255}));
}

// A 256 x 1 image filled with a horizontal gradient of `stops` over its whole width.
std::string Ramp256(const std::string& stops) {
  return Svg(256, 1, "<linearGradient id='g' x1='0' y1='0' x2='256' y2='0'>" + stops +
                         "</linearGradient><rect width='256' height='1' fill='url(#g)'/>");
}

struct StopCase {
  const char* name;
  const char* stops;      // as an exporter writes them
  const char* reference;  // the same gradient in the form read since the start
};

class SvgStops : public SvgPlugInTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(SvgStops, ReadAsTheirReference) {
  Render(Ramp256(GetParam().reference));
  std::vector<Bgra> expected;
  for (int x = 0; x < 256; ++x) expected.push_back(At(x, 0));
  Render(Ramp256(GetParam().stops));
  for (int x = 0; x < 256; ++x) ASSERT_EQ(At(x, 0), expected[x]) << "pixel " << x;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SvgStops,
    ::testing::Values(
        StopCase{"ColourAndOpacityAttributes",
                 "<stop offset='0' stop-color='red'/><stop offset='1' stop-opacity='0.5' stop-color='blue'/>",
                 "<stop offset='0' style='stop-color:red'/><stop offset='1' style='stop-color:blue;stop-opacity:0.5'/>"},
        StopCase{"PercentOffsets",
                 "<stop offset='0%' style='stop-color:red'/><stop offset='25%' style='stop-color:lime'/>"
                 "<stop offset=' 75 %' style='stop-color:blue'/>",
                 "<stop offset='0' style='stop-color:red'/><stop offset='0.25' style='stop-color:lime'/>"
                 "<stop offset='0.75' style='stop-color:blue'/>"},
        StopCase{"OffsetsClampedAndNeverDecreasing",
                 "<stop offset='-0.5' style='stop-color:red'/><stop offset='0.6' style='stop-color:lime'/>"
                 "<stop offset='0.3' style='stop-color:blue'/><stop offset='150%' style='stop-color:white'/>",
                 "<stop offset='0' style='stop-color:red'/><stop offset='0.6' style='stop-color:lime'/>"
                 "<stop offset='0.6' style='stop-color:blue'/><stop offset='1' style='stop-color:white'/>"}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

struct VectorCase {
  const char* name;
  double x1, y1, x2, y2;
};

class SvgLinearVectors : public SvgPlugInTest, public ::testing::WithParamInterface<VectorCase> {};

TEST_P(SvgLinearVectors, RampRunsAlongTheVector) {
  // Black to white along the vector: a pixel whose centre projects to the fraction t of the
  // vector takes table entry t * 256 (within one entry of the sub-pixel rounding).
  const VectorCase& c = GetParam();
  char gradient[200];
  std::snprintf(gradient, sizeof gradient, "<linearGradient id='g' x1='%g' y1='%g' x2='%g' y2='%g'>", c.x1, c.y1,
                c.x2, c.y2);
  Render(Svg(64, 64, std::string(gradient) + TwoStops("black", "white") +
                         "</linearGradient><rect width='64' height='64' fill='url(#g)'/>"));
  const double dx = c.x2 - c.x1, dy = c.y2 - c.y1, len2 = dx * dx + dy * dy;
  int checked = 0;
  for (int y = 0; y < 64; y += 7) {
    for (int x = 0; x < 64; x += 7) {
      const double t = ((x + 0.5 - c.x1) * dx + (y + 0.5 - c.y1) * dy) / len2;
      if (t < 0.02 || t > 0.98) continue;  // the reflected parts lie outside the vector
      const int expected = Ramp(static_cast<int>(t * 256));
      EXPECT_NEAR(At(x, y)[2], expected, 2) << x << "," << y << " t=" << t;
      ++checked;
    }
  }
  EXPECT_GT(checked, 20);
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, SvgLinearVectors,
    ::testing::Values(VectorCase{"LeftToRight", 0, 0, 64, 0}, VectorCase{"RightToLeft", 64, 0, 0, 0},
                      VectorCase{"RightToLeftSloped", 64, 10, 0, 50}, VectorCase{"BottomToTop", 0, 64, 0, 0},
                      VectorCase{"Diagonal", 0, 0, 64, 64}, VectorCase{"AntiDiagonal", 64, 0, 0, 64},
                      VectorCase{"ShortDiagonal", 16, 16, 40, 40}),
    [](const ::testing::TestParamInfo<VectorCase>& info) { return std::string(info.param.name); });

TEST_F(SvgRender, StopOpacitySetsTheAlphaOfItsStop) {
  Render(Svg(4, 1,
             "<linearGradient id='g' x1='0' y1='0' x2='4' y2='0'>"
             "<stop offset='0' style='stop-color:black;stop-opacity:0.5'/>"
             "<stop offset='1' style='stop-color:black;stop-opacity:0.5'/>"
             "</linearGradient><rect width='4' height='1' fill='url(#g)'/>"));
  EXPECT_EQ(At(1, 0), (Bgra{127, 127, 127, 128}));
}

struct FlatGradientCase {
  const char* name;
  const char* gradient;
  Bgra expected;
};

class SvgFlatGradients : public SvgPlugInTest, public ::testing::WithParamInterface<FlatGradientCase> {};

TEST_P(SvgFlatGradients, FillWithOneColour) {
  Render(Svg(8, 8, std::string(GetParam().gradient) + "<rect width='8' height='8' fill='url(#g)'/>"));
  EXPECT_EQ(At(0, 0), GetParam().expected);
  EXPECT_EQ(At(7, 7), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SvgFlatGradients,
    ::testing::Values(
        FlatGradientCase{"NoStops", "<linearGradient id='g' x2='8'/>", kRed},
        FlatGradientCase{"OneStop", "<linearGradient id='g' x2='8'><stop style='stop-color:blue'/></linearGradient>", kRed},
        // No length or radius: the last stop's own colour and opacity.
        FlatGradientCase{"ZeroLength",
                         "<linearGradient id='g' x1='3' y1='3' x2='3' y2='3'><stop offset='0' style='stop-color:black'/>"
                         "<stop offset='1' style='stop-color:white'/></linearGradient>",
                         Bgra{255, 255, 255, 255}},
        FlatGradientCase{"ZeroRadius",
                         "<radialGradient id='g' cx='3' cy='3' r='0'><stop offset='0' style='stop-color:black'/>"
                         "<stop offset='1' style='stop-color:white'/></radialGradient>",
                         Bgra{255, 255, 255, 255}},
        // Blue at alpha 128 over transparent white: green and red 127, blue 255.
        FlatGradientCase{"ZeroLengthTranslucentLastStop",
                         "<linearGradient id='g' x1='3' y1='3' x2='3' y2='3'><stop offset='0' stop-color='black'/>"
                         "<stop offset='0.5' stop-color='blue' stop-opacity='0.5'/></linearGradient>",
                         Bgra{255, 127, 127, 128}},
        FlatGradientCase{"SameColours",
                         "<linearGradient id='g' x2='8'><stop offset='0' style='stop-color:#00ff00'/>"
                         "<stop offset='1' style='stop-color:#00ff00'/></linearGradient>",
                         kGreen}),
    [](const ::testing::TestParamInfo<FlatGradientCase>& info) { return std::string(info.param.name); });

TEST_F(SvgRender, RadialGradientSpansItsRadius) {
  // Radius 64 in a 256-wide image: pixel i of row 0 lies (i + 0.5) from the centre, entry
  // (i + 0.5) * 4; beyond the radius the ramp mirrors.
  Render(Svg(256, 1, "<radialGradient id='g' cx='0' cy='0' r='64'>" + TwoStops("black", "white") +
                         "</radialGradient><rect width='256' height='1' fill='url(#g)'/>"));
  for (int i : {1, 10, 40, 63}) {
    EXPECT_EQ(At(i, 0), (Bgra{Ramp(4 * i + 2), Ramp(4 * i + 2), Ramp(4 * i + 2), 255})) << i;
  }
  for (int n : {0, 5, 30}) EXPECT_EQ(At(64 + n, 0), At(63 - n, 0)) << n;
}

TEST_F(SvgRender, GradientFillCoversTheInnerHalfOfTheStroke) {
  Render(Svg(20, 20,
             "<linearGradient id='g' x2='20'><stop offset='0' style='stop-color:#00ff00'/>"
             "<stop offset='1' style='stop-color:#00ff00'/></linearGradient>"
             "<rect x='4' y='4' width='12' height='12' fill='url(#g)' stroke='blue' stroke-width='4'/>"));
  EXPECT_EQ(At(2, 10), kBlue);
  EXPECT_EQ(At(3, 10), kBlue);
  EXPECT_EQ(At(4, 10), kGreen);
  EXPECT_EQ(At(10, 10), kGreen);
  EXPECT_EQ(At(1, 10), kClear);
}

const char kBlurFilter[] = "<filter id='f'><feGaussianBlur stdDeviation='3'/></filter>";

TEST_F(SvgRender, BlurSpreadsWithinTheShapesBoxWidenedByTheRadius) {
  Render(Svg(40, 40, std::string(kBlurFilter) + "<rect x='10' y='10' width='20' height='20' fill='black' filter='url(#f)'/>"));
  // Inside, far from the edges, the colour is uniform and stays.
  EXPECT_EQ(At(20, 20), (Bgra{0, 0, 0, 255}));
  // Just outside the edge the blur has spread some coverage.
  const Bgra spread = At(8, 20);
  EXPECT_GT(spread[3], 0);
  EXPECT_LT(spread[3], 255);
  const Bgra inner = At(10, 20);
  EXPECT_LT(inner[3], 255);
  // Beyond the widened box nothing changes.
  EXPECT_EQ(At(5, 20), kClear);
  EXPECT_EQ(At(20, 5), kClear);
}

TEST_F(SvgRender, GroupFilterBlursOnlyItsFirstShape) {
  Render(Svg(60, 20, std::string(kBlurFilter) +
                         "<g filter='url(#f)'><rect x='5' y='5' width='10' height='10'/>"
                         "<rect x='40' y='5' width='10' height='10'/></g>"));
  EXPECT_GT(At(4, 10)[3], 0);
  EXPECT_EQ(At(39, 10), kClear);
  EXPECT_EQ(At(40, 10), (Bgra{0, 0, 0, 255}));
}

TEST_F(SvgRender, FilterWithoutBlurStepDrawsUnblurred) {
  Render(Svg(20, 20, "<filter id='f'/><rect x='5' y='5' width='10' height='10' filter='url(#f)'/>"));
  EXPECT_EQ(At(4, 10), kClear);
  EXPECT_EQ(At(5, 10), (Bgra{0, 0, 0, 255}));
}

TEST_F(SvgRender, NegativeStrideDrawsRowZeroAtTheHighestRow) {
  const std::string svg = Svg(6, 4, "<rect x='0' y='0' width='6' height='1' fill='red'/>");
  Render(svg, /*negativeStride=*/true);
  const std::vector<uint8_t>& block = Buffer().Block();
  const size_t row = 6 * 4;
  // Highest row in memory is image row 0 (red), the lowest is row 3 (clear).
  EXPECT_EQ(block[3 * row + 2], 255);
  EXPECT_EQ(block[3 * row + 3], 255);
  EXPECT_EQ(block[2], 255);
  EXPECT_EQ(block[3], 0);
  EXPECT_EQ(At(0, 0), kRed);
  EXPECT_EQ(At(5, 3), kClear);
}

TEST_F(SvgRender, PaddedRowsKeepTheirPadding) {
  Render(Svg(3, 3, "<rect width='3' height='3' fill='red'/>"), false, 8);
  const std::vector<uint8_t>& block = Buffer().Block();
  for (int y = 0; y < 3; ++y) {
    for (int k = 0; k < 8; ++k) EXPECT_EQ(block[y * 20 + 12 + k], 0xAB) << y << "," << k;
  }
  EXPECT_EQ(At(2, 2), kRed);
}

TEST_F(SvgRender, EveryZoneRendersTheWholeImageAgain) {
  ASSERT_TRUE(Open(Svg(5, 5, "<rect x='1' y='1' width='2' height='2' fill='red'/>")));
  BitBuffer a, b(true);
  ASSERT_EQ(Zone(a), 1);
  ASSERT_EQ(Zone(b), 1);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(std::memcmp(a.Pixel(x, y), b.Pixel(x, y), 4), 0);
  }
  EXPECT_EQ(a.Height(), 5);
}

// A zone inside the raster renders that part alone, as the whole image has it there
// (strokes, translucent fills, both gradients, at a scale that puts edges between pixels); a
// zone that is the whole raster, empty or reaches outside it renders the whole. The zone's
// border cuts the segments that cross it at other points than the image's border does: the
// rounding of those points to sub-pixels moves the coverage of a few edge pixels along such a
// segment by one level (nothing else may differ).
TEST_F(SvgRender, AZoneInsideTheRasterRendersThatPartAsTheWholeImageHasIt) {
  const std::string svg = Svg(
      60, 40,
      "<linearGradient id='l' x1='5' y1='0' x2='45' y2='0'>" + std::string("<stop offset='0' stop-color='red'/>") +
          "<stop offset='1' stop-color='blue'/></linearGradient>"
          "<radialGradient id='r' cx='40' cy='25' r='12'><stop offset='0' stop-color='yellow'/>"
          "<stop offset='1' stop-color='green'/></radialGradient>"
          "<rect x='3.3' y='2.7' width='50' height='20' fill='url(#l)'/>"
          "<circle cx='40' cy='25' r='12' fill='url(#r)'/>"
          "<path d='M2 35 L30 10 L58 38' fill='none' stroke='#204060' stroke-width='3.5' stroke-linejoin='round'/>"
          "<rect x='10' y='15' width='30' height='20' fill='teal' fill-opacity='0.4'/>");
  ASSERT_TRUE(Open(svg, "/s=173")) << m_errors.Joined();
  const int32_t w = Val(m_info.width), h = -Val(m_info.height);
  BitBuffer whole;
  ASSERT_EQ(X().Abre_Zona(&m_info, 0, w, 0, h, 0, 0, whole.Record(), m_errors.Callback(), nullptr), 1);
  struct Zone {
    int32_t x1, x2, y1, y2;
    bool part;
  };
  const Zone zones[] = {{0, w, 0, h, false},       {17, 71, 9, 50, true},      {0, 1, 0, 1, true},
                        {w - 5, w, h - 7, h, true}, {-1, w, 0, h, false},       {0, w + 1, 0, h, false},
                        {10, 10, 0, h, false},      {30, 20, 5, 9, false},      {0, 0, 0, 0, false}};
  for (const Zone& z : zones) {
    SCOPED_TRACE(std::to_string(z.x1) + "," + std::to_string(z.x2) + "," + std::to_string(z.y1) + "," +
                 std::to_string(z.y2));
    BitBuffer part(z.x1 == 17);  // one of them with rows running upwards
    ASSERT_EQ(X().Abre_Zona(&m_info, z.x1, z.x2, z.y1, z.y2, 0, 0, part.Record(), m_errors.Callback(), nullptr), 1);
    const int32_t x0 = z.part ? z.x1 : 0, y0 = z.part ? z.y1 : 0;
    ASSERT_EQ(part.Width(), z.part ? z.x2 - z.x1 : w);
    ASSERT_EQ(part.Height(), z.part ? z.y2 - z.y1 : h);
    int differ = 0, most = 0;
    for (int32_t y = 0; y < part.Height(); ++y)
      for (int32_t x = 0; x < part.Width(); ++x) {
        const uint8_t *a = part.Pixel(x, y), *b = whole.Pixel(x0 + x, y0 + y);
        int d = 0;
        for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(a[c] - b[c]));
        differ += d != 0;
        most = std::max(most, d);
      }
    EXPECT_LE(most, 1);
    EXPECT_LE(differ, part.Width() * part.Height() / 100);
  }
}

// An opaque rectangle drawn first (a map's background) gives the same pixels as when anything
// else was drawn before it, whole or in a zone: partly covered pixels at its edges blend with
// the clear pixels, the others take its colour.
TEST_F(SvgRender, AnOpaqueFirstRectangleGivesThePixelsItGivesAfterAnotherShape) {
  const std::string rest = "<circle cx='20' cy='12' r='6' fill='navy' fill-opacity='0.5'/>";
  const char* firsts[] = {"<rect x='0.3' y='0.6' width='35.2' height='19.1' fill='teal'/>",
                          "<rect x='-5' y='-5' width='60' height='60' fill='teal'/>",
                          "<rect x='2' y='3' width='30' height='12' fill='teal' transform='scale(1.1)'/>",
                          "<path d='M1.5 1 H38.5 V21 H1.5 Z' fill='teal'/>",
                          "<path d='M0 0 H40 V24 H0 Z M10 6 H30 V18 H10 Z' fill='teal'/>",  // with a hole
                          "<rect x='2' y='3' width='30' height='12' fill='teal' transform='rotate(10)'/>",
                          "<rect x='2' y='3' width='30' height='12' fill='teal' fill-opacity='0.7'/>"};
  for (const char* first : firsts) {
    SCOPED_TRACE(first);
    for (const char* params : {"/s=100", "/s=137"}) {
      // The reference: an invisible shape first.
      ASSERT_TRUE(Open(Svg(40, 24, "<rect width='2' height='2' fill='red' fill-opacity='0'/>" + std::string(first) + rest),
                       params));
      const int32_t w = Val(m_info.width), h = -Val(m_info.height);
      BitBuffer expected, expectedZone;
      ASSERT_EQ(Zone(expected), 1);
      ASSERT_EQ(X().Abre_Zona(&m_info, 3, w - 2, 1, h - 4, 0, 0, expectedZone.Record(), m_errors.Callback(), nullptr),
                1);
      ASSERT_TRUE(Open(Svg(40, 24, std::string(first) + rest), params));
      BitBuffer actual(true), actualZone;
      ASSERT_EQ(Zone(actual), 1);
      ASSERT_EQ(X().Abre_Zona(&m_info, 3, w - 2, 1, h - 4, 0, 0, actualZone.Record(), m_errors.Callback(), nullptr), 1);
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
          ASSERT_EQ(std::memcmp(actual.Pixel(x, y), expected.Pixel(x, y), 4), 0) << params << " " << x << "," << y;
          if (x >= 3 && x < w - 2 && y >= 1 && y < h - 4) {
            ASSERT_EQ(std::memcmp(actualZone.Pixel(x - 3, y - 1), expectedZone.Pixel(x - 3, y - 1), 4), 0)
                << params << " zone " << x << "," << y;
          }
        }
    }
  }
}

TEST_F(SvgRender, ScaleParameterScalesTheDrawing) {
  ASSERT_TRUE(Open(Svg(40, 20, "<rect x='0' y='0' width='20' height='10' fill='red'/>"), "/s=50"));
  EXPECT_EQ(Val(m_info.width), 20);
  m_buffer = std::make_unique<BitBuffer>();
  ASSERT_EQ(Zone(*m_buffer), 1);
  EXPECT_EQ(At(9, 4), kRed);
  EXPECT_EQ(At(10, 4), kClear);
  EXPECT_EQ(At(9, 5), kClear);
}

TEST_F(SvgRender, ShapeWithoutGeometryLendsNoStyleToTheNextShape) {
  Render(Svg(16, 16,
             "<rect width='0' height='5' fill='none' stroke='red' stroke-width='4'/>"
             "<path d='M2 2 L12 2 L12 12 L2 12 Z' fill='blue'/>"));
  EXPECT_EQ(At(1, 5), kClear);
  EXPECT_EQ(At(2, 5), kBlue);
}

TEST_F(SvgRender, RootThatIsNotSvgLosesItsFirstShape) {
  Render("<g><rect width='4' height='3' fill='red'/><rect x='1' width='1' height='1' fill='blue'/></g>");
  EXPECT_EQ(At(0, 0), kClear);
  EXPECT_EQ(At(1, 0), kBlue);
}

TEST_F(SvgRender, ContentAtNegativeCoordinatesFallsOutside) {
  Render("<svg><rect x='-4' y='-4' width='8' height='8' fill='red'/></svg>");
  EXPECT_EQ(Val(m_info.width), 4);
  EXPECT_EQ(At(0, 0), kRed);
  EXPECT_EQ(At(3, 3), kRed);
}

TEST_F(SvgRender, ExtremeGeometryRendersWithoutHarm) {
  Render(Svg(16, 16,
             "<path d='M0 0 C 1e11 1e11 -1e11 1e11 16 16' stroke='red' stroke-width='1e9' stroke-linejoin='round'/>"
             "<g transform='scale(1e200) scale(1e200)'><rect width='1' height='1' fill='blue'/></g>"
             "<radialGradient id='g' r='1e12'><stop style='stop-color:red'/></radialGradient>"
             "<rect width='16' height='16' fill='url(#g)' filter='url(#none)'/>"));
  EXPECT_EQ(Buffer().Width(), 16);
}

}  // namespace
}  // namespace ondrel_test
