/*
 * Runs image filters over small bitmaps and compares the resulting pixels exactly, so rounding,
 * clamping and channel order are all pinned down. Most cases pass through a one-pixel bitmap: a
 * helper builds it, applies the filter and returns the new pixel. Larger bitmaps then cover row
 * order, mirroring and depths other than 32 bits. The remaining tests cover null and empty
 * bitmaps, the preparation step that yields straight 32-bit pixels, and the creation of filters
 * from theme names with their parameter limits.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "skin/ImageFilter.h"

namespace {

// A BGRA word from its bytes.
constexpr uint32_t Px(uint32_t b, uint32_t g, uint32_t r, uint32_t a) { return b | (g << 8) | (r << 16) | (a << 24); }

// A 32-bit top-down bitmap of one row holding the given pixels.
void MakeRow(TDibIG& dib, const std::vector<uint32_t>& pixels) {
  // The negative height asks for top-down rows. A failed ASSERT returns from this helper only, not
  // from the test that called it.
  ASSERT_TRUE(dib.Create(static_cast<int32_t>(pixels.size()), -1, 32));
  for (size_t i = 0; i < pixels.size(); ++i) dib.SetPixelBGRA(static_cast<int32_t>(i), 0, pixels[i]);
}

// Works on a bitmap of its own, so one filter can be applied again and again without the results
// building up.
uint32_t Apply1(TVOZADEzarerImageFilter& f, uint32_t px) {
  TDibIG dib;
  MakeRow(dib, {px});
  f.Apply(&dib);
  return dib.GetPixelBGRA(0, 0);
}

struct PixelCase {
  const char* what;
  // A const shared pointer still gives access to a filter that is not const, which Apply1 needs
  // although the table is const.
  std::shared_ptr<TVOZADEzarerImageFilter> filter;
  uint32_t in;
  uint32_t out;
};

// F is named by the caller and the arguments are deduced. The result is converted to the base
// pointer, so different filters fit in one table.
template <class F, class... Args>
std::shared_ptr<TVOZADEzarerImageFilter> Make(Args... args) {
  return std::make_shared<F>(args...);
}

// Opacity scales alpha and truncates: 255 at 50 percent is 127.5, stored as 127. Brightness 50
// adds 63.5 rounded down to 63, while -50 gives -63.5 and rounds down to -64, so the two
// directions differ by one. Contrast works on the distance from 127: at 100 it is multiplied by 8,
// so 130 becomes 127 + 24 = 151 and 120 becomes 127 - 56 = 71.
TEST(ImageFilter, ExactPixels) {
  using Op = TVOZADEzarerImageFilterOpacity;
  using BC = TVOZADEzarerImageFilterBrightnessContrast;
  using Hsl = TVOZADEzarerImageFilterHSL;
  using Fill = TVOZADEzarerImageFilterFill;
  // Grayscale takes the mean of the three channels, 61 / 3 giving 20, and colorize red puts that
  // mean into red alone. HSL replaces hue and saturation but adds to the lightness, which is half
  // the sum of the largest and smallest channel: 0, 50 and 100 give 50. Fill takes blue, green and
  // red in that order. Its alpha level scales the old alpha, 200 * 128 / 255 giving 100, and -1 is
  // the one negative level that keeps it.
  const PixelCase cases[] = {
      {"opacity 50 of 255", Make<Op>(50), Px(1, 2, 3, 255), Px(1, 2, 3, 127)},
      {"opacity 50 of 3", Make<Op>(50), Px(1, 2, 3, 3), Px(1, 2, 3, 1)},
      {"opacity 100 keeps", Make<Op>(100), Px(9, 8, 7, 77), Px(9, 8, 7, 77)},
      {"opacity 0 clears", Make<Op>(0), Px(9, 8, 7, 200), Px(9, 8, 7, 0)},
      {"opacity above 100 clamps at 255", Make<Op>(1000), Px(0, 0, 0, 100), Px(0, 0, 0, 255)},
      {"opacity negative clamps at 0", Make<Op>(-5), Px(0, 0, 0, 100), Px(0, 0, 0, 0)},
      {"opacity huge does not overflow", Make<Op>(2147483647), Px(0, 0, 0, 100), Px(0, 0, 0, 255)},

      {"bc (0,0) identity", Make<BC>(0, 0), Px(0, 128, 255, 10), Px(0, 128, 255, 10)},
      {"bc (50,0) adds 63", Make<BC>(50, 0), Px(0, 100, 200, 10), Px(63, 163, 255, 10)},
      {"bc (-50,0) subtracts 64", Make<BC>(-50, 0), Px(0, 100, 255, 10), Px(0, 36, 191, 10)},
      {"bc (0,100) distance from 127 times 8", Make<BC>(0, 100), Px(127, 130, 120, 1), Px(127, 151, 71, 1)},
      {"bc (0,100) clamps", Make<BC>(0, 100), Px(0, 255, 150, 1), Px(0, 255, 255, 1)},
      {"bc (0,-50) halves the distance", Make<BC>(0, -50), Px(27, 227, 128, 9), Px(77, 177, 127, 9)},
      // x = -1 -> floor(-0.5) = -1 -> 126: floor, not truncation toward zero.
      {"bc (0,-50) floors negatives", Make<BC>(0, -50), Px(126, 125, 129, 9), Px(126, 126, 128, 9)},
      {"bc (-100,-100) flattens to 127", Make<BC>(-100, -100), Px(0, 90, 255, 4), Px(127, 127, 127, 4)},
      {"bc extreme parameters clamp", Make<BC>(2147483647, 2147483647), Px(0, 127, 255, 4), Px(255, 255, 255, 4)},

      {"grayscale", std::make_shared<TVOZADEzarerImageFilterGrayscale>(), Px(31, 20, 10, 99), Px(20, 20, 20, 99)},
      {"grayscale truncates", std::make_shared<TVOZADEzarerImageFilterGrayscale>(), Px(255, 255, 254, 1),
       Px(254, 254, 254, 1)},
      {"invert", std::make_shared<TVOZADEzarerImageFilterInvert>(), Px(0, 100, 255, 42), Px(255, 155, 0, 42)},
      {"colorize red", std::make_shared<TVOZADEzarerImageFilterColorizeRed>(), Px(31, 20, 10, 99), Px(0, 0, 20, 99)},

      {"hsl (0,100,0) on grey 128 is red", Make<Hsl>(0, 100, 0), Px(128, 128, 128, 255), Px(0, 0, 255, 255)},
      {"hsl hue 360 leaves grey", Make<Hsl>(360, 100, 0), Px(10, 200, 100, 7), Px(105, 105, 105, 7)},
      {"hsl negative hue leaves grey", Make<Hsl>(-30, 100, 0), Px(10, 200, 100, 7), Px(105, 105, 105, 7)},
      {"hsl saturation 0 gives grey", Make<Hsl>(120, 0, 0), Px(0, 50, 100, 7), Px(50, 50, 50, 7)},
      {"hsl lightness +200 is white", Make<Hsl>(120, 100, 200), Px(0, 50, 100, 7), Px(255, 255, 255, 7)},
      // L = 50 + 128 = 178: v = 256, m = 100, t = 156, d = 254*156*256 >> 16 = 154.
      {"hsl lightness +100", Make<Hsl>(120, 100, 100), Px(0, 50, 100, 7), Px(100, 255, 102, 7)},
      {"hsl lightness -100 is black", Make<Hsl>(120, 100, -100), Px(0, 50, 250, 7), Px(0, 0, 0, 7)},
      // H = 120*256/360 = 85, h6 = 510, sector 1, f = 254; S = 256, L = 64: v = 128, m = 0,
      // t = 256, d = 254*256*128 >> 16 = 127; (down, v, m) = (1, 128, 0).
      {"hsl sector 1", Make<Hsl>(120, 100, 0), Px(0, 28, 128, 7), Px(0, 128, 1, 7)},
      // H = 240*256/360 = 170, h6 = 1020, sector 3, f = 252; S = 128, L = 200:
      // v = 128 + 200 - 100 = 228, m = 172, t = 56*256/228 = 62, d = 252*62*228 >> 16 = 54;
      // (m, down, v) = (172, 174, 228).
      {"hsl sector 3 above half lightness", Make<Hsl>(240, 50, 0), Px(210, 190, 190, 7), Px(228, 174, 172, 7)},
      {"hsl huge parameters stay defined", Make<Hsl>(300, 2147483647, 2147483647), Px(1, 2, 3, 7),
       Px(255, 255, 255, 7)},

      {"fill blue keeps alpha", Make<Fill>(255, 0, 0, -1), Px(1, 2, 3, 77), Px(255, 0, 0, 77)},
      {"fill takes the low byte", Make<Fill>(0x1FF, 0x102, -1, -1), Px(1, 2, 3, 77), Px(255, 2, 255, 77)},
      {"fill alpha 255 keeps", Make<Fill>(1, 2, 3, 255), Px(0, 0, 0, 200), Px(1, 2, 3, 200)},
      {"fill alpha 128 halves", Make<Fill>(1, 2, 3, 128), Px(0, 0, 0, 200), Px(1, 2, 3, 100)},
      {"fill alpha 0 clears", Make<Fill>(1, 2, 3, 0), Px(0, 0, 0, 200), Px(1, 2, 3, 0)},
      {"fill alpha -2 clears", Make<Fill>(1, 2, 3, -2), Px(0, 0, 0, 200), Px(1, 2, 3, 0)},
      {"fill alpha huge clamps", Make<Fill>(1, 2, 3, 2147483647), Px(0, 0, 0, 200), Px(1, 2, 3, 255)},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The streamed part is evaluated only on failure, so the second Apply1 costs nothing in a
    // passing run. It returns the same pixel because it starts from c.in again.
    EXPECT_EQ(Apply1(*c.filter, c.in), c.out) << std::hex << Apply1(*c.filter, c.in) << " vs " << c.out;
  }
}

TEST(ImageFilter, HslConversionSectors) {
  // Full saturation, half lightness: the six primary and secondary hues.
  struct Case {
    // Hue runs from 0 to 255 around the circle, with 256 already outside it. Multiplied by 6, it
    // splits into a sector and a fraction of 256: 42 gives 252, still in sector 0 with green
    // rising to 252, while 43 gives 258, which is sector 1 with red down by 2 to 254. At 256 no
    // sector matches, and the result is grey at the lightness, 128.
    int64_t h;
    int32_t r, g, b;
  } cases[] = {{0, 255, 0, 0},   {42, 255, 252, 0},  {43, 254, 255, 0},   {85, 2, 255, 0},
               {128, 0, 255, 255}, {171, 2, 0, 255}, {213, 254, 0, 255}, {256, 128, 128, 128}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h);
    // Starting at -1 exposes a channel that the conversion leaves unwritten.
    int32_t r = -1, g = -1, b = -1;
    TVOZADEzarerImageFilterHSL::HslToRgb(c.h, 256, 128, r, g, b);
    EXPECT_EQ(r, c.r);
    EXPECT_EQ(g, c.g);
    EXPECT_EQ(b, c.b);
  }
  int32_t r = -1, g = -1, b = -1;
  // Saturation and lightness use a scale of 256, so this is a fully saturated colour at lightness
  // 0, which must still come out black.
  TVOZADEzarerImageFilterHSL::HslToRgb(100, 256, 0, r, g, b);  // black has no hue
  EXPECT_EQ(r + g + b, 0);
}

TEST(ImageFilter, EveryPixelInMemoryOrderWithBothRowOrders) {
  // A positive height stores the rows bottom-up and a negative one top-down; the filter must reach
  // all of them either way.
  for (int32_t height : {3, -3}) {
    SCOPED_TRACE(height);
    TDibIG dib;
    // Blue depends on x and green on y, so a pixel that is skipped, inverted twice or moved shows
    // up at its own coordinates.
    ASSERT_TRUE(dib.Create(5, height, 32));
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 5; ++x) dib.SetPixelBGRA(x, y, Px(x * 10, y * 10, 7, 255));
    // Inverts the three colour channels, so the constant red 7 becomes 248, and alpha stays 255.
    TVOZADEzarerImageFilterInvert().Apply(&dib);
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(dib.GetPixelBGRA(x, y), Px(255 - x * 10, 255 - y * 10, 248, 255));
  }
}

TEST(ImageFilter, FlipMirrorsRowsAndKeepsTheMiddleColumn) {
  // Odd and even widths, a single column, both row orders and four depths. Pixel sizes from one to
  // four bytes matter because mirroring has to move whole pixels, not bytes.
  struct Case {
    int32_t width, height, bits;
  } cases[] = {{5, 3, 32}, {4, -2, 32}, {1, 2, 32}, {3, 3, 24}, {3, -2, 16}, {5, 2, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bits);
    TDibIG dib, ref;
    // Both bitmaps go through the same fill and the same depth conversion. Whatever colour detail
    // 16 or 8 bits lose is then lost in the reference too, and only the mirroring can make a
    // difference.
    for (TDibIG* d : {&dib, &ref}) {
      ASSERT_TRUE(d->Create(c.width, c.height, 32));
      for (int32_t y = 0; y < d->GetAbsHeight(); ++y)
        for (int32_t x = 0; x < c.width; ++x) d->SetPixelBGRA(x, y, Px(x * 40, y * 40, 100, 200 - x));
      ASSERT_TRUE(d->ConvertDIB_Bits(c.bits));
    }
    TVOZADEzarerImageFilterFlipH().Apply(&dib);
    // The filter must leave the bitmap at the depth it came with.
    EXPECT_EQ(dib.GetBits(), c.bits);
    // Column x must hold what column width - 1 - x held before: with a width of 5, columns 0 and 4
    // change places and column 2 stays.
    for (int32_t y = 0; y < dib.GetAbsHeight(); ++y)
      for (int32_t x = 0; x < c.width; ++x)
        EXPECT_EQ(dib.GetPixelBGRA(x, y), ref.GetPixelBGRA(c.width - 1 - x, y)) << x << "," << y;
    // Only an odd width has a middle column, and only at 32 bits does the written pixel read back
    // exactly. For a width of 5 the column is 2, with blue 80 and alpha 198, compared here with
    // the formula instead of the reference.
    if (c.bits == 32 && c.width % 2 == 1) {
      const int32_t mid = c.width / 2;
      EXPECT_EQ(dib.GetPixelBGRA(mid, 0), Px(mid * 40, 0, 100, 200 - mid));
    }
  }
}

TEST(ImageFilter, NullAndEmptyBitmapsAreLeftAlone) {
  // One filter of each kind, held through the base pointer. A new filter has to be added here by
  // hand to be covered.
  std::vector<std::unique_ptr<TVOZADEzarerImageFilter>> all;
  all.emplace_back(new TVOZADEzarerImageFilterOpacity(50));
  all.emplace_back(new TVOZADEzarerImageFilterBrightnessContrast(10, 10));
  all.emplace_back(new TVOZADEzarerImageFilterGrayscale());
  all.emplace_back(new TVOZADEzarerImageFilterFlipH());
  all.emplace_back(new TVOZADEzarerImageFilterInvert());
  all.emplace_back(new TVOZADEzarerImageFilterHSL(10, 10, 10));
  all.emplace_back(new TVOZADEzarerImageFilterFill(1, 2, 3, 4));
  all.emplace_back(new TVOZADEzarerImageFilterColorizeRed());
  for (auto& f : all) {
    // Both null and a bitmap that was never created must be accepted, and the filter must not
    // create pixels in the empty one.
    f->Apply(nullptr);
    TDibIG empty;
    f->Apply(&empty);
    EXPECT_FALSE(empty.IsValid());
  }
  // The preparation step follows the same rule as the filters.
  TVOZADEzarerImageFilter::PrepareBitmap(nullptr, "x");
  TDibIG empty;
  TVOZADEzarerImageFilter::PrepareBitmap(&empty, "x");
  EXPECT_FALSE(empty.IsValid());
}

TEST(ImageFilter, PrepareBitmapGivesStraight32Bits) {
  TDibIG grey;
  // 24-bit pixels carry no alpha, so after the conversion each one must come out opaque, at 255.
  // The colour is given as red, green, blue and read back as blue, green, red.
  ASSERT_TRUE(grey.Create(2, 2, 24));
  grey.Fill(TColorIG(10, 20, 30));
  TVOZADEzarerImageFilter::PrepareBitmap(&grey, "commonCheck");
  EXPECT_EQ(grey.GetBits(), 32);
  EXPECT_EQ(grey.GetPixelBGRA(1, 1), Px(30, 20, 10, 255));

  TDibIG pre;
  ASSERT_TRUE(pre.Create(1, 1, 32));
  pre.GetPixels()[0] = 50;  // blue 100 at alpha 128, premultiplied
  pre.GetPixels()[3] = 128;
  // The flag tells PrepareBitmap that the bytes are multiplied by alpha; without it, 50 would
  // count as the straight value.
  pre.SetPreMultiplied(true);
  TVOZADEzarerImageFilter::PrepareBitmap(&pre, "x");
  EXPECT_FALSE(pre.IsPreMultiplied());
  // 50 * 255 / 128 is 99.6, so the division has to round to reach 100. Alpha itself is not
  // changed.
  EXPECT_EQ(pre.GetPixels()[0], 100);
  EXPECT_EQ(pre.GetPixels()[3], 128);
}

// Creation limits the parameters before the filter sees them. Opacity 150 becomes 100 and leaves
// alpha at 200; unlimited, it would reach 255. Contrast 500 becomes 100, so 128 turns into 127 + 8
// = 135. On a single pixel flipH changes nothing, so its row shows only that the name is known.
TEST(ImageFilter, FiltersFromThemeText) {
  struct Case {
    const char* name;
    int32_t p1, p2, p3, p4;
    uint32_t in, out;  // nonzero out: what the filter makes of in
  } cases[] = {
      {"opacity", 150, 0, 0, -1, Px(1, 2, 3, 200), Px(1, 2, 3, 200)},        // clamped to 100
      {"opacity", -20, 0, 0, -1, Px(1, 2, 3, 200), Px(1, 2, 3, 0)},          // clamped to 0
      {"opacity", 50, 0, 0, -1, Px(1, 2, 3, 200), Px(1, 2, 3, 100)},
      {"brightnesscontrast", 500, 0, 0, -1, Px(0, 0, 0, 5), Px(127, 127, 127, 5)},  // brightness 100
      {"brightnesscontrast", 0, 500, 0, -1, Px(127, 128, 126, 5), Px(127, 135, 119, 5)},  // contrast 100
      {"grayscale", 0, 0, 0, -1, Px(31, 20, 10, 9), Px(20, 20, 20, 9)},
      {"flipH", 0, 0, 0, -1, Px(1, 2, 3, 4), Px(1, 2, 3, 4)},
      {"invert", 0, 0, 0, -1, Px(1, 2, 3, 4), Px(254, 253, 252, 4)},
      {"hsl", 0, 100, 0, -1, Px(128, 128, 128, 9), Px(0, 0, 255, 9)},
      {"fill", 255, 0, 0, -1, Px(1, 2, 3, 4), Px(255, 0, 0, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.p1 << " " << c.p2);
    // The caller owns the filter it gets back, and the smart pointer deletes it.
    std::unique_ptr<TVOZADEzarerImageFilter> f(
        TVOZADEzarerImageFilter::CreateFromThemeText(c.name, c.p1, c.p2, c.p3, c.p4));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Apply1(*f, c.in), c.out);
  }
  std::unique_ptr<TVOZADEzarerImageFilter> op(TVOZADEzarerImageFilter::CreateFromThemeText("opacity", 30));
  // The cast confirms the concrete type behind the name and gives access to the stored percentage.
  auto* o = dynamic_cast<TVOZADEzarerImageFilterOpacity*>(op.get());
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->percent, 30);
  // Defaults of missing parameters: Fill's alpha level -1 keeps alpha.
  std::unique_ptr<TVOZADEzarerImageFilter> fill(TVOZADEzarerImageFilter::CreateFromThemeText("fill", 9));
  // Only blue is given, so green and red fall back to 0, and alpha 44 survives.
  EXPECT_EQ(Apply1(*fill, Px(1, 2, 3, 44)), Px(9, 0, 0, 44));
  // Names are matched with their exact case, so "Opacity" and "fliph" fail. "colorizered" gives
  // nothing either, although a filter class for that effect exists. Unknown and null names both
  // give null, which callers have to check before use.
  for (const char* unknown : {"Opacity", "fliph", "colorizered", "", "blur"}) {
    std::unique_ptr<TVOZADEzarerImageFilter> none(TVOZADEzarerImageFilter::CreateFromThemeText(unknown, 1, 2, 3, 4));
    EXPECT_EQ(none, nullptr) << unknown;
  }
  EXPECT_EQ(TVOZADEzarerImageFilter::CreateFromThemeText(nullptr), nullptr);
}

TEST(ImageFilter, OtherDepthsAreWrittenBack) {
  TDibIG dib;
  ASSERT_TRUE(dib.Create(3, 2, 24));
  dib.Fill(TColorIG(10, 20, 30));
  // Each channel becomes 255 minus itself, so red 10, green 20 and blue 30 turn into 245, 235 and
  // 225.
  TVOZADEzarerImageFilterInvert().Apply(&dib);
  // The bitmap keeps its depth, and the inverted colours must have reached its own pixels. The
  // last column of the last row is read to show that the whole area was written.
  EXPECT_EQ(dib.GetBits(), 24);
  EXPECT_EQ(dib.GetPixelBGRA(2, 1), Px(225, 235, 245, 255));
}

}  // namespace
