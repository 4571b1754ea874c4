// Background record: the kinds chosen by the text forms, names, regions and colours read from
// them, each kind painted into a bitmap (or onto the recording context), and the compiled form.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "records/Background.h"
#include "skin/Configuration.h"
#include "DibIG.h"
#include "FicheroUMB.h"
#include "IDC.h"
#include "RecordingDC.h"
#include "skin/ResourceManager.h"
#include "common/TempFolder.h"

namespace {

using Kind = TVOZADEzarerBackground::Kind;

// A configuration published for the test (skin scale, transparent colour), the previous one
// restored afterwards.
class BackgroundTest : public ::testing::Test {
 protected:
  // The saved pointer is read before the body swaps in this fixture's own config, so code under
  // test sees the member, and a test can change the skin scale just by assigning config.skinScale.
  BackgroundTest() : saved(TVOZADEzarerConfiguration::current) { TVOZADEzarerConfiguration::current = &config; }
  // The destructor body runs before the members are destroyed, so the global pointer no longer
  // points at config by the time config goes away.
  ~BackgroundTest() override { TVOZADEzarerConfiguration::current = saved; }

  // A 32-bit bitmap registered with the resource manager; returns its name.
  DString AddBitmap(int32_t w, int32_t h, const std::function<TColorIG(int32_t, int32_t)>& pixel) {
    // The negative height asks for a top-down bitmap, so row 0 is the top row. This is also why
    // recorded calls describe a 20 x 20 bitmap as 20x-20x32.
    auto bmp = std::make_unique<TDibIG>();
    EXPECT_TRUE(bmp->Create(w, -h, 32));
    for (int32_t y = 0; y < h; y++)
      for (int32_t x = 0; x < w; x++) bmp->SetPixel(x, y, pixel(x, y));
    // The fixture owns the bitmaps. They sit behind unique_ptr so that their addresses stay the
    // same when the vector grows, because the resource manager is given the bare pointer and Parse
    // hands that same pointer back.
    bitmaps.push_back(std::move(bmp));
    return resources.RegisterMemoryBitmap(bitmaps.back().get());
  }
  // A 4 x 4 bitmap whose every pixel has its own opaque colour (Source(x, y)).
  DString AddGrid() { return AddBitmap(4, 4, Source); }
  // Red encodes the column and green the row: 10, 70, 130, 190 for 0 to 3, so Source(3, 1) is
  // (190, 70, 100). A painted pixel therefore tells exactly which source pixel it came from. The
  // factor 60 keeps values within a byte for coordinates up to 4, and no channel is ever zero.
  static TColorIG Source(int32_t x, int32_t y) {
    return TColorIG(static_cast<uint8_t>(10 + 60 * x), static_cast<uint8_t>(10 + 60 * y), 100);
  }

  // Paints bg on rect into a fresh clear 16 x 16 target.
  void PaintInto(const TVOZADEzarerBackground& bg, const TRectIG& rect, int32_t alpha = -1) {
    // Untouched() takes an all-zero pixel as unpainted, so the target is built anew for each
    // paint. Pixels left from an earlier call in the same test would otherwise count as paint.
    target.Destroy();
    ASSERT_TRUE(target.Create(16, -16, 32));
    IDC idc;
    // ASSERT_TRUE returns from the enclosing function, which is why this helper has to stay void.
    // A failure here ends the helper and is reported, but the calling test runs on.
    ASSERT_TRUE(idc.BeginPaintDBuffer(&target));
    bg.Paint(&idc, rect, alpha);
    idc.EndPaintDBuffer();
  }
  // GetRGB() holds red in the low byte, the reverse of the text form: "#FF0000" reads back as
  // 0x0000FF and "#0000FF" as 0xFF0000. The literals in the painting tests follow this order.
  uint32_t At(int32_t x, int32_t y) const { return target.GetPixel(x, y).GetRGB(); }
  // Compares all four bytes, so a pixel counts as painted as soon as one channel, alpha included,
  // is not zero.
  bool Untouched(int32_t x, int32_t y) const { return target.GetPixelBGRA(x, y) == 0; }

  TVOZADEzarerConfiguration config;
  TVOZADEzarerConfiguration* saved;
  TVOZADEzarerResourceManager resources{nullptr};
  std::vector<std::unique_ptr<TDibIG>> bitmaps;
  TDibIG target;
};

// ---- Parsing ----------------------------------------------------------------------------------

TEST_F(BackgroundTest, TextFormsChooseTheirKindAndName) {
  struct Case {
    const char* text;
    int32_t kind;
    const char* name;  // null: the image name is not touched
  } cases[] = {
      {"None", Kind::None, nullptr},
      {"#FF0000", Kind::Colour, nullptr},
      {"!tile", Kind::Tiled, "tile"},
      {"%%logo", Kind::ScaledTopLeft, "logo"},
      {"%logo", Kind::NaturalTopLeft, "logo"},
      {"$logo", Kind::ScaledCentred, "logo"},
      {"??logo", Kind::ScaledBottomLeft, "logo"},
      {"?logo", Kind::NaturalBottomLeft, "logo"},
      {"\\edge", Kind::StretchEdges, "edge"},
      {"-bar", Kind::ThreeSliceH, "bar"},
      {"-bar(0 0 40 10)", Kind::ThreeSliceH, "bar"},
      {"=frame(0 0 8 8)", Kind::NineSlice, "frame"},
      {"=frame", Kind::NineSlice, "frame"},
      {"x=frame(1 2 3 4)", Kind::NineSlice, "=frame"},  // "=" wins over "("; the first character is dropped
      {"sheet(1 2 3 4)", Kind::BitmapRegion, "sheet"},
      {"my_image", Kind::ThreeSliceV, "y_image"},
      {"*#FF0000*#0000FF", Kind::Gradient, nullptr},
      {"@#FF0000@#0000FF@30", Kind::LevelBand, nullptr},
      {"picture.png", Kind::Bitmap, "picture.png"},
  };
  for (const Case& c : cases) {
    TVOZADEzarerBackground bg;
    // A marker value: kinds that take no image, such as "None" or a colour, must leave it
    // standing. With no resource manager passed, the loop checks the kind and the name without
    // fetching a bitmap.
    bg.imageName = "before";
    bg.Parse(c.text, nullptr);
    EXPECT_EQ(bg.kind, c.kind) << c.text;
    EXPECT_STREQ(bg.imageName.c_str(), c.name ? c.name : "before") << c.text;
  }
}

TEST_F(BackgroundTest, EmptyTextChangesNothingAndNoneKeepsTheRest) {
  TVOZADEzarerBackground bg;
  // The list is x, y, w, h, so w becomes 3. That value is used below to show that the region
  // outlives the later calls.
  bg.Parse("sheet(1 2 3 4)", nullptr);
  bg.Parse("", nullptr);
  bg.Parse(nullptr, nullptr);
  EXPECT_EQ(bg.kind, Kind::BitmapRegion);
  // "None" switches the kind and nothing else. The name and region of the earlier text remain, so
  // code that paints or measures has to look at the kind and not at leftover fields.
  bg.Parse("None", nullptr);
  EXPECT_EQ(bg.kind, Kind::None);
  EXPECT_STREQ(bg.imageName.c_str(), "sheet");
  EXPECT_EQ(bg.w, 3);
}

TEST_F(BackgroundTest, NumberListsSetTheRegionOnlyWithTheRightCount) {
  struct Case {
    const char* text;
    int32_t x, y, w, h, edge;
  } cases[] = {
      {"sheet(1 2 3 4)", 1, 2, 3, 4, 99},
      {"sheet(1 2 3)", 9, 9, 9, 9, 99},          // wrong count: unchanged
      {"sheet(1 2 3 4 5)", 9, 9, 9, 9, 99},      // kind 3 wants exactly four
      {"-bar(1 2 3 4)", 1, 2, 3, 4, 8},          // four numbers: edge 8
      {"-bar(1 2 3 4 5)", 1, 2, 3, 4, 5},        // a fifth gives the edge
      {"-bar(1 2 3)", 9, 9, 9, 9, 99},           // fewer than four: nothing
      {"sheet(1 2 3 4", 9, 9, 9, 9, 99},         // no ")"
  };
  for (const Case& c : cases) {
    TVOZADEzarerBackground bg;
    // 9 and 99 do not occur among the parsed values of the table, so finding them afterwards
    // proves that a rejected list wrote nothing, not even its first numbers. A four-number region
    // leaves the edge at 99, while the three-slice form sets it to 8 when no fifth number is
    // given.
    bg.x = bg.y = bg.w = bg.h = 9;
    bg.edge = 99;
    bg.Parse(c.text, nullptr);
    EXPECT_EQ(bg.x, c.x) << c.text;
    EXPECT_EQ(bg.y, c.y) << c.text;
    EXPECT_EQ(bg.w, c.w) << c.text;
    EXPECT_EQ(bg.h, c.h) << c.text;
    EXPECT_EQ(bg.edge, c.edge) << c.text;
  }
}

TEST_F(BackgroundTest, BitmapsAreFetchedAndGiveTheirDefaultRegions) {
  const DString name = AddBitmap(40, 20, [](int32_t, int32_t) { return TColorIG(1, 2, 3); });
  TVOZADEzarerBackground whole;
  whole.Parse(name.c_str(), &resources);
  EXPECT_EQ(whole.kind, Kind::Bitmap);
  // Compared by address: the background refers to the registered bitmap itself and does not hold a
  // copy of it.
  ASSERT_EQ(whole.bitmap, bitmaps.back().get());
  EXPECT_EQ(whole.w, 40);
  EXPECT_EQ(whole.h, 20);

  // Without a number list the nine-slice region falls back to a fixed 16 x 16, whatever the size
  // of the bitmap (40 x 20 here), whereas the plain and three-slice forms take the whole bitmap.
  TVOZADEzarerBackground nine;
  nine.Parse((DString("=") + name).c_str(), &resources);
  EXPECT_EQ(nine.kind, Kind::NineSlice);
  EXPECT_EQ(nine.w, 16);
  EXPECT_EQ(nine.h, 16);

  // The edge is 16 when the region comes from the bitmap, unlike the 8 that a list of four numbers
  // gives.
  TVOZADEzarerBackground bar;
  bar.Parse((DString("-") + name).c_str(), &resources);
  EXPECT_EQ(bar.w, 40);
  EXPECT_EQ(bar.h, 20);
  EXPECT_EQ(bar.edge, 16);

  // A missing bitmap leaves the bitmap null, and a new name drops the old bitmap.
  whole.Parse("0x7777", &resources);
  // The default region is taken from a bitmap that was found. When the lookup fails the pointer is
  // cleared, but the width of 40 from the earlier bitmap stays.
  EXPECT_EQ(whole.bitmap, nullptr);
  EXPECT_EQ(whole.w, 40);
}

TEST_F(BackgroundTest, ColourListsNeedTheirExactCount) {
  TVOZADEzarerBackground bg;
  bg.Parse("*#FF0000*#0000FF", nullptr);
  EXPECT_EQ(bg.colour2, TColorIG(255, 0, 0));
  EXPECT_EQ(bg.colour3, TColorIG(0, 0, 255));

  // One colour and three colours are both wrong for a gradient. The green of these texts must not
  // reach either field, so the red and blue copied from bg have to survive; a partly applied list
  // would show up as green in colour2.
  for (const char* text : {"*#00FF00", "*#00FF00*#00FF00*#00FF00"}) {
    TVOZADEzarerBackground keep = bg;
    keep.Parse(text, nullptr);
    EXPECT_EQ(keep.kind, Kind::Gradient) << text;
    EXPECT_EQ(keep.colour2, TColorIG(255, 0, 0)) << text;
    EXPECT_EQ(keep.colour3, TColorIG(0, 0, 255)) << text;
  }

  TVOZADEzarerBackground band;
  // Eight hex digits start with the alpha, so #80FF0000 is red at 0x80. In a band the alpha stays
  // inside colour2.
  band.Parse("@#80FF0000@#0000FF@30", nullptr);
  EXPECT_EQ(band.colour2.GetAlpha(), 0x80);
  EXPECT_EQ(band.colour3, TColorIG(0, 0, 255));
  EXPECT_EQ(band.percent, 30);
  band.Parse("@#00FF00@#00FF00", nullptr);  // two parts: the band is left as it was
  EXPECT_EQ(band.percent, 30);
  EXPECT_EQ(band.colour3, TColorIG(0, 0, 255));

  TVOZADEzarerBackground colour;
  // For a plain colour the leading 0x80 ends up in the background's own alpha field, where
  // painting finds it.
  colour.Parse("#80FF0000", nullptr);
  EXPECT_EQ(colour.kind, Kind::Colour);
  EXPECT_EQ(colour.alpha, 0x80);
  colour.Parse("#nonsense", nullptr);  // a broken colour keeps the old one
  EXPECT_EQ(colour.colour.GetRGB(), TColorIG(255, 0, 0).GetRGB());
}

// ---- Painting ---------------------------------------------------------------------------------

TEST_F(BackgroundTest, ColourGradientAndBandFillTheirRectangle) {
  TVOZADEzarerBackground bg;
  bg.Parse("#FF0000", nullptr);
  // Rectangles are half open: (2, 2, 6, 6) covers columns and rows 2 to 5. Pixel (5, 5) is the
  // last one painted and (6, 6) the first one outside.
  PaintInto(bg, TRectIG(2, 2, 6, 6));
  EXPECT_EQ(At(2, 2), 0x0000FFu);
  EXPECT_EQ(At(5, 5), 0x0000FFu);
  EXPECT_TRUE(Untouched(6, 6));
  EXPECT_TRUE(Untouched(1, 2));

  bg.Parse("#80FF0000", nullptr);  // half transparent over black
  PaintInto(bg, TRectIG(0, 0, 4, 4));
  // Red 255 at alpha 128 over zero gives 255 * 128 / 255 = 128. The tolerance of 2 allows for
  // different roundings in the blend.
  EXPECT_NEAR(static_cast<int>(target.GetPixel(1, 1).GetR()), 128, 2);

  bg.Parse("*#FF0000*#0000FF", nullptr);
  // The gradient runs from top to bottom, and its first and last rows must carry the two colours
  // exactly, which is why rows 0 and 9 of the ten are compared without a tolerance.
  PaintInto(bg, TRectIG(0, 0, 4, 10));
  EXPECT_EQ(At(0, 0), 0x0000FFu);
  EXPECT_EQ(At(3, 9), 0xFF0000u);

  bg.Parse("@#FF0000@#0000FF@30", nullptr);  // lower 30 % in the second colour
  // 30 % of 10 rows is 3, so rows 7 to 9 take the second colour and row 6 is the last one in the
  // first colour.
  PaintInto(bg, TRectIG(0, 0, 4, 10));
  EXPECT_EQ(At(0, 6), 0x0000FFu);
  EXPECT_EQ(At(0, 7), 0xFF0000u);
  EXPECT_EQ(At(3, 9), 0xFF0000u);
  EXPECT_TRUE(Untouched(0, 10));
}

TEST_F(BackgroundTest, LevelBandOutsideZeroToHundredStaysInsideTheRectangle) {
  for (int32_t percent : {-50, 150, 100000, INT32_MIN, INT32_MAX}) {
    TVOZADEzarerBackground bg;
    bg.Parse("@#FF0000@#0000FF@0", nullptr);
    // Set directly, so that the painting code has to cope with the value itself. The 4-pixel
    // height times INT32_MAX does not fit in 32 bits, so the band height needs wider arithmetic or
    // an earlier limit.
    bg.percent = percent;
    PaintInto(bg, TRectIG(0, 4, 4, 8));
    for (int32_t y : {0, 3, 8, 15}) EXPECT_TRUE(Untouched(1, y)) << percent << " row " << y;
    // Below zero the band vanishes and the top row keeps the first colour, red. Above one hundred
    // the band fills the rectangle and the top row turns blue. Rows 3 and 8, checked above, lie
    // directly outside the rectangle.
    EXPECT_EQ(At(1, 4), percent < 0 ? 0x0000FFu : 0xFF0000u) << percent;
  }
}

TEST_F(BackgroundTest, GradientAndBandOverAStillSetBitmapPaintTheirColours) {
  const DString name = AddGrid();
  TVOZADEzarerBackground normal;
  normal.Parse(name.c_str(), &resources);
  ASSERT_NE(normal.bitmap, nullptr);
  // A pressed look copied from the bitmap background, then given a gradient or a band: the
  // bitmap of the copy stays set.
  TVOZADEzarerBackground pressed = normal;
  pressed.Parse("*#FF0000*#0000FF", nullptr);
  ASSERT_NE(pressed.bitmap, nullptr);
  PaintInto(pressed, TRectIG(0, 0, 4, 10));
  EXPECT_EQ(At(0, 0), 0x0000FFu);
  EXPECT_EQ(At(3, 9), 0xFF0000u);
  EXPECT_TRUE(Untouched(4, 0));

  // Starts again from the bitmap background, so the band is also tested with the image fields of a
  // bitmap kind and not with what the gradient text left behind.
  pressed = normal;
  pressed.Parse("@#FF0000@#0000FF@30", nullptr);
  PaintInto(pressed, TRectIG(0, 0, 4, 10));
  EXPECT_EQ(At(0, 6), 0x0000FFu);
  EXPECT_EQ(At(0, 7), 0xFF0000u);

  RecordingDC dc;  // and no bitmap is drawn under or over the colours
  pressed.Paint(&dc, TRectIG(0, 0, 10, 10));
  EXPECT_EQ(dc.Count("StretchDIBits_Transparent"), 0);
}

TEST_F(BackgroundTest, BitmapKindsPlaceTheBitmap) {
  const DString grid = AddGrid();
  struct Case {
    const char* prefix;
    float scale;
    TRectIG rect;
    // For each destination pixel checked, the source pixel expected there.
    std::vector<std::pair<TPointIG, TPointIG>> checks;
    std::vector<TPointIG> untouched;
  } cases[] = {
      {"", 1.0f, TRectIG(0, 0, 8, 8), {{{0, 0}, {0, 0}}, {{7, 7}, {3, 3}}, {{4, 2}, {2, 1}}}, {{8, 8}}},
      {"%", 1.0f, TRectIG(2, 2, 12, 12), {{{2, 2}, {0, 0}}, {{5, 4}, {3, 2}}}, {{6, 6}, {1, 1}}},
      {"%%", 2.0f, TRectIG(2, 2, 12, 12), {{{2, 2}, {0, 0}}, {{9, 9}, {3, 3}}, {{4, 6}, {1, 2}}}, {{10, 10}}},
      {"$", 1.0f, TRectIG(0, 0, 10, 10), {{{3, 3}, {0, 0}}, {{6, 6}, {3, 3}}}, {{2, 2}, {7, 7}}},
      {"?", 1.0f, TRectIG(0, 0, 10, 10), {{{0, 6}, {0, 0}}, {{3, 9}, {3, 3}}}, {{0, 5}, {4, 9}}},
      {"?", 1.0f, TRectIG(0, 0, 10, 2), {{{0, 0}, {0, 2}}, {{3, 1}, {3, 3}}}, {{0, 2}}},
      {"??", 2.0f, TRectIG(0, 0, 10, 10), {{{0, 2}, {0, 0}}, {{7, 9}, {3, 3}}}, {{0, 1}, {8, 9}}},
      {"??", 2.0f, TRectIG(0, 0, 10, 4), {{{0, 0}, {0, 2}}, {{7, 3}, {3, 3}}}, {{0, 4}}},
      {"\\", 1.0f, TRectIG(0, 0, 8, 6),
       {{{1, 2}, {1, 2}}, {{6, 1}, {3, 1}}, {{1, 5}, {1, 3}}, {{7, 5}, {3, 3}}}, {{8, 0}, {0, 6}}},
      {"!", 1.0f, TRectIG(0, 0, 10, 10), {{{5, 6}, {1, 2}}, {{9, 9}, {1, 1}}, {{0, 0}, {0, 0}}}, {{10, 0}, {0, 10}}},
  };
  for (const Case& c : cases) {
    // Set before both Parse and Paint, so the case holds whichever of them reads the scale. The
    // fixture is new for each test, so the last value does not leak into another one.
    config.skinScale = c.scale;
    TVOZADEzarerBackground bg;
    bg.Parse((DString(c.prefix) + grid).c_str(), &resources);
    ASSERT_NE(bg.bitmap, nullptr) << c.prefix;
    PaintInto(bg, c.rect);
    for (const auto& check : c.checks)
      EXPECT_EQ(At(check.first.x, check.first.y), Source(check.second.x, check.second.y).GetRGB())
          << "\"" << c.prefix << "\" at " << check.first.x << "," << check.first.y;
    for (const TPointIG& p : c.untouched)
      EXPECT_TRUE(Untouched(p.x, p.y)) << "\"" << c.prefix << "\" at " << p.x << "," << p.y;
  }
}

TEST_F(BackgroundTest, RegionAndTileVariantsTakeTheRightSourcePixels) {
  const DString grid = AddGrid();
  TVOZADEzarerBackground region;
  // The region is the 2 x 2 block at (1, 1), stretched to twice its size: destination (3, 3) comes
  // from 1 + 3 / 2 = 2 in both directions.
  region.Parse((grid + "(1 1 2 2)").c_str(), &resources);
  ASSERT_EQ(region.kind, Kind::BitmapRegion);
  PaintInto(region, TRectIG(0, 0, 4, 4));
  EXPECT_EQ(At(0, 0), Source(1, 1).GetRGB());
  EXPECT_EQ(At(3, 3), Source(2, 2).GetRGB());

  TVOZADEzarerBackground tiled;
  tiled.Parse((DString("!") + grid).c_str(), &resources);
  PaintInto(tiled, TRectIG(0, 0, 4, 3));  // as wide and taller: cropped 1:1
  EXPECT_EQ(At(3, 2), Source(3, 2).GetRGB());
  EXPECT_TRUE(Untouched(0, 3));
  // The rectangle is narrower than the tile, so column 3 of the grid does not appear. Rows repeat
  // every 4, which makes rows 5 and 9 both show source row 1.
  PaintInto(tiled, TRectIG(0, 0, 3, 10));  // as wide, shorter: the left part repeated down
  EXPECT_EQ(At(2, 5), Source(2, 1).GetRGB());
  EXPECT_EQ(At(0, 9), Source(0, 1).GetRGB());
  EXPECT_TRUE(Untouched(3, 0));
  EXPECT_TRUE(Untouched(0, 10));

  // Vertical three-slice of a 4-pixel-high bitmap: r = 1, middle rows 1-2 stretched.
  TVOZADEzarerBackground slice;
  // Kind and bitmap are set by hand, without Parse, so the region fields keep their defaults and
  // the slices have to come from the size of the bitmap.
  slice.kind = Kind::ThreeSliceV;
  slice.bitmap = bitmaps.back().get();
  PaintInto(slice, TRectIG(0, 0, 4, 10));
  EXPECT_EQ(At(2, 0), Source(2, 0).GetRGB());
  EXPECT_EQ(At(2, 9), Source(2, 3).GetRGB());
  // Row 5 lies in the middle of the stretched part, where source rows 1 and 2 meet. Which one
  // appears depends on how the stretch rounds, so either is accepted.
  const uint32_t middle = At(2, 5);
  EXPECT_TRUE(middle == Source(2, 1).GetRGB() || middle == Source(2, 2).GetRGB());
}

TEST_F(BackgroundTest, TransparentColourIsLeftUndrawn) {
  // Two pixels side by side, one in magenta and one in green. Magenta is the 0x00FF00FF that the
  // recorded drawing calls pass along as the transparent colour.
  const DString name = AddBitmap(2, 1, [](int32_t x, int32_t) { return x == 0 ? TColoresIG::F_Magenta : TColorIG(0, 255, 0); });
  TVOZADEzarerBackground bg;
  bg.Parse((DString("%") + name).c_str(), &resources);
  PaintInto(bg, TRectIG(0, 0, 4, 4));
  EXPECT_TRUE(Untouched(0, 0));
  EXPECT_EQ(At(1, 0), 0x00FF00u);
}

TEST_F(BackgroundTest, NineSliceCornersShrinkToFitTheRectangle) {
  // A 20 x 20 bitmap always gets 10-pixel corners; a 14-pixel-high rectangle cuts the corner
  // height to 14 / 2 - 1 = 6.
  const DString name = AddBitmap(20, 20, [](int32_t, int32_t) { return TColorIG(1, 2, 3); });
  TVOZADEzarerBackground bg;
  bg.Parse((DString("=") + name + "(0 0 4 4)").c_str(), &resources);
  RecordingDC dc;
  bg.Paint(&dc, TRectIG(0, 0, 40, 14));
  const auto parts = dc.CallsStartingWith("StretchDIBits_Adv");
  // The recorder keeps the calls in order, so the indexes below pin the drawing order as well as
  // the geometry: index 4 is the top left corner, 2 the left side, and the centre comes last at 8.
  ASSERT_EQ(parts.size(), 9u);
  EXPECT_EQ(parts[4], "StretchDIBits_Adv((0,0,10,6),(0,0,10,6),20x-20x32,1,0x00FF00FF,0x00000000,255)");
  EXPECT_EQ(parts[2], "StretchDIBits_Adv((0,6,10,7),(0,6,10,14),20x-20x32,1,0x00FF00FF,0x00000000,255)");
  // The 10-pixel corners meet in the middle of the 20-pixel bitmap, so the centre has an empty
  // source width, columns 10 to 10. Its source rows run from 6 to 20 - 6 = 14.
  EXPECT_EQ(parts[8], "StretchDIBits_Adv((10,6,30,8),(10,6,10,14),20x-20x32,1,0x00FF00FF,0x00000000,255)");

  // With an alpha the parts are blended (mode 3); the paint offset moves them.
  dc.ClearCalls();
  bg.paintOffsetX = 5;
  bg.paintOffsetY = 1;
  bg.Paint(&dc, TRectIG(0, 0, 40, 14), 128);
  const auto moved = dc.CallsStartingWith("StretchDIBits_Adv");
  ASSERT_EQ(moved.size(), 9u);
  // The offset moves the destination alone, from (0,0,10,6) to (5,1,15,7); the source rectangle
  // stays where it was.
  EXPECT_EQ(moved[4], "StretchDIBits_Adv((5,1,15,7),(0,0,10,6),20x-20x32,3,0x00FF00FF,0x00000000,128)");

  // A large bitmap keeps the corners it was given.
  const DString big = AddBitmap(64, 64, [](int32_t, int32_t) { return TColorIG(1, 2, 3); });
  TVOZADEzarerBackground large;
  large.Parse((DString("=") + big + "(0 0 12 14)").c_str(), &resources);
  // Without clearing, index 4 would still be the corner recorded for the small bitmap.
  dc.ClearCalls();
  large.Paint(&dc, TRectIG(0, 0, 100, 100));
  EXPECT_EQ(dc.CallsStartingWith("StretchDIBits_Adv")[4],
            "StretchDIBits_Adv((0,0,12,14),(0,0,12,14),64x-64x32,1,0x00FF00FF,0x00000000,255)");
}

TEST_F(BackgroundTest, HorizontalThreeSliceDrawsEndsAndMiddle) {
  const DString name = AddBitmap(40, 10, [](int32_t, int32_t) { return TColorIG(1, 2, 3); });
  TVOZADEzarerBackground bg;
  bg.Parse((DString("-") + name).c_str(), &resources);  // whole bitmap, edge 16
  RecordingDC dc;
  bg.Paint(&dc, TRectIG(0, 0, 100, 30));
  const auto parts = dc.CallsStartingWith("StretchDIBits_Transparent");
  // The two ends share the 40 source columns, 24 on the left and the edge of 16 on the right. The
  // right end starts at 100 - 16 = 84, and the middle fills 25 to 83 from source columns 8 to 24.
  // The height stays at the bitmap's 10 although the rectangle is 30 high.
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0], "StretchDIBits_Transparent((0,0,24,10),(0,0,24,10),40x-10x32,0x00FF00FF)");
  EXPECT_EQ(parts[1], "StretchDIBits_Transparent((25,0,83,10),(8,0,24,10),40x-10x32,0x00FF00FF)");
  EXPECT_EQ(parts[2], "StretchDIBits_Transparent((84,0,100,10),(24,0,40,10),40x-10x32,0x00FF00FF)");

  // Too narrow for a middle part: only the two ends.
  dc.ClearCalls();
  // At width 40 the right end starts at 40 - 16 = 24, exactly where the left one stops, so nothing
  // remains between them.
  bg.Paint(&dc, TRectIG(0, 0, 40, 30));
  EXPECT_EQ(dc.Count("StretchDIBits_Transparent"), 2);

  // The skin scale stretches the ends' widths and the height.
  config.skinScale = 2.0f;
  dc.ClearCalls();
  bg.Paint(&dc, TRectIG(0, 0, 100, 30));
  EXPECT_EQ(dc.CallsStartingWith("StretchDIBits_Transparent")[0],
            "StretchDIBits_Transparent((0,0,48,20),(0,0,24,10),40x-10x32,0x00FF00FF)");
}

TEST_F(BackgroundTest, NothingIsPaintedForEmptyRectanglesOrMissingBitmaps) {
  const DString grid = AddGrid();
  RecordingDC dc;
  TVOZADEzarerBackground colour;
  colour.Parse("#FF0000", nullptr);
  // One rectangle has no width and the next has its bottom above its top; both count as empty.
  colour.Paint(&dc, TRectIG(5, 5, 5, 10));
  colour.Paint(&dc, TRectIG(5, 5, 10, 4));
  TVOZADEzarerBackground missing;
  for (const char* text : {"%nothing", "=nothing", "-nothing", "!nothing", "\\nothing", "no_thing", "nothing"}) {
    missing.Parse(text, &resources);
    missing.Paint(&dc, TRectIG(0, 0, 10, 10));
  }
  TVOZADEzarerBackground unknown;
  unknown.kind = 200;  // as a damaged compiled page might give
  // A real bitmap is attached, so it is the unknown kind, not a null pointer, that has to stop the
  // painting.
  unknown.bitmap = bitmaps.back().get();
  unknown.Paint(&dc, TRectIG(0, 0, 10, 10));
  colour.Paint(nullptr, TRectIG(0, 0, 10, 10));
  // One recorder serves the whole test, so a single stray call from one of the cases fails it, and
  // the dump names the call.
  EXPECT_TRUE(dc.Calls().empty()) << dc.Dump();
}

TEST_F(BackgroundTest, TilingAHugeRectangleDrawsOnlyVisibleTiles) {
  const DString dot = AddBitmap(1, 1, [](int32_t, int32_t) { return TColorIG(0, 255, 0); });
  TVOZADEzarerBackground bg;
  bg.Parse((DString("!") + dot).c_str(), &resources);
  TDibIG frame;
  ASSERT_TRUE(frame.Create(16, -16, 32));
  RecordingDC dc;
  ASSERT_TRUE(dc.BeginPaintDBuffer(&frame));
  // The sides are 2,000,000,000 long, which still fits in an int32, but one call per 1 x 1 tile
  // would never finish. The loop has to start and stop at the visible 16 x 16 pixels, hence at
  // most 256 draws, while both corners of the frame still get painted.
  bg.Paint(&dc, TRectIG(-1000000000, -1000000000, 1000000000, 1000000000));
  dc.EndPaintDBuffer();
  EXPECT_LE(dc.Count("StretchDIBits_Transparent"), 16 * 16);
  EXPECT_EQ(frame.GetPixel(0, 0).GetRGB(), 0x00FF00u);
  EXPECT_EQ(frame.GetPixel(15, 15).GetRGB(), 0x00FF00u);
  // Clipping pushed during the painting must be popped again, or later drawing on the same context
  // would stay cut off.
  EXPECT_EQ(dc.GetClipDepth(), 0);
}

TEST_F(BackgroundTest, HostileTextsAndNumbersNeitherCrashNorOverflow) {
  const DString big = AddBitmap(40, 40, [](int32_t, int32_t) { return TColorIG(1, 2, 3); });
  const char* texts[] = {"(", ")", "=", "=(", "-(", "-()", "?", "??", "%%", "%", "$", "!", "\\", "_", "*", "**",
                         "@", "@@@", "#", "#zz", "a(1 2 3 4 5 6 7)", "-x(1 2 3 4 5 6 7)", "a(x y z w)",
                         "@#FF0000@#00FF00@99999999999", "*#FF0000*#00FF00", "a(99999999999 -99999999999 1 1)"};
  RecordingDC dc;
  // The result of these texts does not matter, just that parsing and then painting them comes to
  // an end. They cover markers with nothing behind them, unclosed or overlong lists, words in
  // place of numbers and numbers beyond int32.
  for (const char* text : texts) {
    TVOZADEzarerBackground bg;
    bg.Parse(text, &resources);
    bg.Paint(&dc, TRectIG(0, 0, 30, 30));
  }
  // Regions and corners at the ends of the int32 range, drawn with a real bitmap.
  for (int32_t kind : {Kind::BitmapRegion, Kind::NineSlice, Kind::ThreeSliceH}) {
    for (int32_t v : {INT32_MAX, INT32_MIN}) {
      TVOZADEzarerBackground bg;
      // Parsing a valid name first supplies the bitmap. The kind and the extreme fields are then
      // written over it, so painting gets past the null check and into the arithmetic, where sums
      // such as x + w leave the int32 range.
      bg.Parse(big.c_str(), &resources);
      bg.kind = kind;
      bg.x = bg.y = bg.w = bg.h = bg.edge = v;
      bg.paintOffsetX = bg.paintOffsetY = v;
      bg.Paint(&dc, TRectIG(-5, -5, 30, 30));
      // The halved limits make the width exactly INT32_MAX (1073741823 + 1073741824), the largest
      // that a rectangle can have without its own width overflowing.
      bg.Paint(&dc, TRectIG(INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2), 100);
    }
  }
  SUCCEED();
}

// ---- Compiled form ----------------------------------------------------------------------------

class BackgroundFileTest : public BackgroundTest {
 protected:
  // Has to be declared before path, whose initialiser uses it; members are initialised in the
  // order of their declaration.
  TempFolder folder{"background_record"};
  std::string path = folder / "record.bin";
};

TEST_F(BackgroundFileTest, CompiledFormRoundTrips) {
  TVOZADEzarerBackground out;
  out.kind = Kind::ThreeSliceH;
  out.colour = TColorIG(1, 2, 3, 40);
  out.imageName = "bar.bmp";
  out.alpha = 77;
  out.x = -1, out.y = 2, out.w = 300, out.h = 4, out.edge = 5;
  out.colour2 = TColorIG(9, 8, 7);
  out.colour3 = TColorIG(6, 5, 4, 3);
  out.percent = 30;
  out.paintOffsetX = 3;
  {
    // The inner block ends the writer's life before the same file is opened for reading.
    TFicheroUMB f;
    ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_WRITE | FICHUMB_BINARY));
    out.Write(f);
    // kind, colour, the name (count + bytes), alpha, five ints, two colours.
    EXPECT_EQ(f.PosActual(), 1 + 4 + 4 + 8 + 1 + 20 + 8);
  }
  TVOZADEzarerBackground in;
  // The address is not that of a bitmap, so Read must overwrite the pointer without following it.
  in.bitmap = reinterpret_cast<TDibIG*>(&in);  // a stale pointer that reading must drop
  {
    TFicheroUMB f;
    ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_READ | FICHUMB_BINARY));
    in.Read(f);
    EXPECT_FALSE(f.Fallo());
  }
  EXPECT_EQ(in.kind, out.kind);
  EXPECT_EQ(in.colour, out.colour);
  EXPECT_STREQ(in.imageName.c_str(), "bar.cbmp");
  EXPECT_EQ(in.alpha, 77);
  EXPECT_EQ(in.x, -1);
  EXPECT_EQ(in.y, 2);
  EXPECT_EQ(in.w, 300);
  EXPECT_EQ(in.h, 4);
  EXPECT_EQ(in.edge, 5);
  EXPECT_EQ(in.colour2, out.colour2);
  EXPECT_EQ(in.colour3, out.colour3);
  EXPECT_EQ(in.percent, 0);       // not stored
  EXPECT_EQ(in.paintOffsetX, 0);  // not stored
  EXPECT_EQ(in.bitmap, nullptr);
}

TEST_F(BackgroundFileTest, ShortStreamFailsCleanly) {
  {
    TFicheroUMB f;
    ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_WRITE | FICHUMB_BINARY));
    // A kind, a colour and a name length of 1000000 with no name bytes behind it. Read has to
    // notice that the stream ends, set the failure flag and leave the name empty.
    f << static_cast<unsigned char>(4) << static_cast<unsigned int>(0x10) << 1000000;  // name longer than the file
  }
  TVOZADEzarerBackground in;
  TFicheroUMB f;
  ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_READ | FICHUMB_BINARY));
  in.Read(f);
  EXPECT_TRUE(f.Fallo());
  EXPECT_TRUE(in.imageName.IsEmpty());
}

}  // namespace
