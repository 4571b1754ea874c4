// The drawing context's row blends (vectorised) against the one-pixel rule they stand for,
// BlendPixel, over runs of every length up to a few vector widths (so that every tail length
// and both vector widths are met), with and without key colour, at several opacities and mask
// alphas, and through the context's unscaled blits, which hand whole rows to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "IDC.h"
#include "IDCRaster.h"
#include "IDCRows.h"

namespace {

using idc_raster::BlendPixel;
using idc_raster::Div255;

// Held in BGRA word order with a zero high byte. Pixels are compared with it on their low 24 bits
// only.
constexpr uint32_t kKey = 0x00FF00FFu;

// Random pixels whose alphas are mostly 0 or 255 (as in skin pictures), some in between, and
// some of the key colour.
std::vector<uint32_t> Pixels(std::mt19937& random, size_t count) {
  std::vector<uint32_t> out(count);
  for (uint32_t& px : out) {
    const uint32_t kind = random() % 8;
    const uint32_t rgb = random() & 0x00FFFFFFu;
    // Of eight kinds, three are opaque, two are clear and two get a random alpha. The eighth is
    // replaced below by the key colour.
    const uint32_t alpha = kind < 3 ? 255u : kind < 5 ? 0u : random() & 0xFFu;
    // Key pixels get a random alpha, so a comparison that included the high byte would miss nearly
    // all of them.
    px = kind == 7 ? (kKey | (random() & 0xFF000000u)) : (rgb | (alpha << 24));
  }
  return out;
}

TEST(IdcRows, PixelBlendsMatchTheOnePixelRuleForEveryRunLength) {
  // A fixed seed repeats the same pixels on each run, so a failure can be reproduced.
  std::mt19937 random(7);
  // Starts at 0 to cover the empty run. With eight pixels in a step, 37 makes four full steps and
  // a tail of five, and the shorter counts supply the other tails.
  for (int32_t count = 0; count <= 37; count++)
    for (const bool useKey : {false, true})
      for (const uint32_t opacity : {255u, 200u, 1u, 0u}) {
        const std::vector<uint32_t> src = Pixels(random, static_cast<size_t>(count));
        // The pixel before the run and the one after it are compared too, so a blend that writes
        // outside its range fails the test.
        std::vector<uint32_t> dst = Pixels(random, static_cast<size_t>(count) + 2);  // a guard each side
        std::vector<uint32_t> want = dst;
        for (int32_t i = 0; i < count; i++) {
          const uint32_t px = src[static_cast<size_t>(i)];
          // A key pixel leaves the destination exactly as it was, its alpha included.
          if (useKey && (px & 0x00FFFFFFu) == kKey) continue;
          // Opacity scales the source alpha before the blend: alpha 128 at opacity 200 gives
          // 25600/255, about 100. At 255 the alpha is used as it is.
          BlendPixel(reinterpret_cast<uint8_t*>(&want[static_cast<size_t>(i) + 1]), px,
                     opacity >= 255 ? px >> 24 : Div255((px >> 24) * opacity));
        }
        // When count is 0 the source vector is empty and its data() may be null, so the call must
        // not read from it.
        idc_rows::BlendPixels(dst.data() + 1, src.data(), count, kKey, useKey, opacity);
        ASSERT_EQ(dst, want) << "count " << count << " key " << useKey << " opacity " << opacity;
      }
}

TEST(IdcRows, ColourAndMaskBlendsMatchTheOnePixelRuleForEveryRunLength) {
  std::mt19937 random(11);
  for (int32_t count = 0; count <= 37; count++) {
    // The lowest, middle and highest partial opacities, where rounding differences between the
    // vector code and the one-pixel rule would show.
    for (const uint32_t alpha : {1u, 128u, 254u}) {
      std::vector<uint32_t> dst = Pixels(random, static_cast<size_t>(count) + 2);
      std::vector<uint32_t> want = dst;
      // Setting bits in the high byte makes sure it is never zero, so a blend that took it for the
      // opacity would give different pixels.
      const uint32_t colour = random() | 0x12000000u;  // its own alpha is ignored
      for (int32_t i = 1; i <= count; i++) BlendPixel(reinterpret_cast<uint8_t*>(&want[static_cast<size_t>(i)]), colour, alpha);
      idc_rows::BlendColour(dst.data() + 1, count, colour, alpha);
      ASSERT_EQ(dst, want) << "colour, count " << count << " alpha " << alpha;
    }
    for (const uint32_t maskAlpha : {255u, 77u, 0u}) {
      // Coverage runs: none (255), full (0) and partial greys, in groups and alone.
      std::vector<uint8_t> grey(static_cast<size_t>(count));
      for (size_t i = 0; i < grey.size(); i++) {
        // Two times in three the kind follows the position: pixels 0 to 3 uncovered, 4 to 7 fully
        // covered, 8 to 11 partial, and so on. The rest are random. Vector steps thus meet both
        // uniform groups and mixed ones.
        const uint32_t kind = (random() % 3 == 0) ? random() % 3 : (i / 4) % 3;
        grey[i] = kind == 0 ? 255 : kind == 1 ? 0 : static_cast<uint8_t>(random());
      }
      std::vector<uint32_t> dst = Pixels(random, static_cast<size_t>(count) + 2);
      std::vector<uint32_t> want = dst;
      const uint32_t colour = random() & 0x00FFFFFFu;
      // Coverage is the inverse of the grey: 55 with mask alpha 77 blends at 200*77/255, about 60.
      // Grey 255 covers nothing and leaves the pixel alone.
      for (int32_t i = 0; i < count; i++)
        if (grey[static_cast<size_t>(i)] != 255)
          BlendPixel(reinterpret_cast<uint8_t*>(&want[static_cast<size_t>(i) + 1]), colour,
                     Div255((255u - grey[static_cast<size_t>(i)]) * maskAlpha));
      idc_rows::BlendMask(dst.data() + 1, grey.data(), count, colour, maskAlpha);
      ASSERT_EQ(dst, want) << "mask, count " << count << " alpha " << maskAlpha;
    }
  }
}

// The unscaled blits of the context, cut by the target's edges and a clip, against the same
// blit done pixel by pixel.
TEST(IdcRows, UnscaledBlitsCutToTheClipGiveThePixelByPixelResult) {
  std::mt19937 random(3);
  TDibIG source;
  ASSERT_TRUE(source.Create(23, -9, 32));
  const std::vector<uint32_t> pixels = Pixels(random, 23 * 9);
  // Rows are addressed from the top of the picture, 23 pixels each, taken from one packed array.
  for (int32_t y = 0; y < 9; y++) source.WriteRowBGRA(y, 0, 23, pixels.data() + y * 23);
  TDibIG glyph;  // a grey mask, stored bottom-up
  ASSERT_TRUE(glyph.Create(13, 7, 8));
  // A repeating ramp clamped to a byte. At (7,0) the value 280 becomes 255, which means no
  // coverage, while (1,1) gives 130, so one mask holds uncovered and partly covered pixels.
  for (int32_t y = 0; y < 7; y++)
    for (int32_t x = 0; x < 13; x++) glyph.GetRow(y)[x] = static_cast<uint8_t>((x * 40 + y * 90) % 300 > 255 ? 255 : (x * 40 + y * 90) % 300);
  struct Case {
    const char* what;
    // Only the left and top of this rectangle are used. The size comes from the bitmap, so the
    // smaller glyph is not stretched and each blit stays unscaled.
    TRectIG dst;
    TRectIG clip;
  } cases[] = {{"inside", TRectIG(4, 3, 27, 12), TRectIG(0, 0, 40, 20)},
               {"over the left and top edges", TRectIG(-5, -2, 18, 7), TRectIG(0, 0, 40, 20)},
               {"cut by a clip", TRectIG(6, 5, 29, 14), TRectIG(9, 7, 21, 11)}};
  for (const Case& c : cases) {
    // Mode 0 is a plain copy, 1 blends by the pixel's alpha, 2 does the same but skips the key
    // colour, and 3 paints one colour through the grey mask.
    for (int32_t mode = 0; mode < 4; mode++) {
      TDibIG target, expected;
      ASSERT_TRUE(target.Create(40, -20, 32));
      const std::vector<uint32_t> back = Pixels(random, 40 * 20);
      for (int32_t y = 0; y < 20; y++) target.WriteRowBGRA(y, 0, 40, back.data() + y * 40);
      // Both bitmaps start from the same background, so each later difference comes from the blit.
      ASSERT_TRUE(expected.CopyFrom(target));
      const TDibIG& bmp = mode == 3 ? glyph : source;
      const TRectIG src(0, 0, bmp.GetWidth(), bmp.GetAbsHeight());
      const TRectIG dst(c.dst.left, c.dst.top, c.dst.left + src.Width(), c.dst.top + src.Height());
      const TColorIG maskColour(0x3366CCu);
      for (int32_t y = 0; y < src.Height(); y++)
        for (int32_t x = 0; x < src.Width(); x++) {
          const int32_t tx = dst.left + x, ty = dst.top + y;
          // The drawable area is the clip cut by the 40 by 20 target. In the second case the
          // columns with tx from -5 to -1 are skipped, and the source still advances with them.
          if (tx < std::max(0, c.clip.left) || tx >= std::min(40, c.clip.right) || ty < std::max(0, c.clip.top) ||
              ty >= std::min(20, c.clip.bottom))
            continue;
          // Starts as the background, so a pixel that its mode skips is written back unchanged.
          uint32_t out = expected.GetPixelBGRA(tx, ty);
          const uint32_t px = bmp.GetPixelBGRA(x, y);
          // The plain copy replaces the whole pixel, alpha included, instead of blending.
          if (mode == 0) out = px;
          if (mode == 1 || (mode == 2 && (px & 0x00FFFFFFu) != kKey))
            BlendPixel(reinterpret_cast<uint8_t*>(&out), px, px >> 24);
          // An 8-bit pixel reads back with its grey in the low byte. The mask opacity is 255, so
          // coverage is used without further scaling.
          if (mode == 3 && (px & 0xFF) != 255)
            BlendPixel(reinterpret_cast<uint8_t*>(&out), maskColour.ToBGRA(), 255 - (px & 0xFF));
          expected.SetPixelBGRA(tx, ty, out);
        }
      // A new context for each pass, so the clip pushed here can't reach the next case.
      IDC dc;
      ASSERT_TRUE(dc.BeginPaintDBuffer(&target));
      dc.PushClipRect(c.clip);
      if (mode == 0) dc.StretchDIBits(dst, src, &bmp, IDC_SRCCOPY);
      if (mode == 1) dc.StretchDIBits_Transparent(dst, src, &bmp);
      // The key is a BGRA word and the call takes a TColorIG, which orders red and blue the other
      // way round, hence the conversion.
      if (mode == 2) dc.StretchDIBits_Transparent(dst, src, &bmp, TColorIG::FromBGRA(kKey));
      if (mode == 3) {
        TAdvStetchDIBitsData data;
        data.mode = ADV_STRETCH_MASK;
        data.maskColor = maskColour;
        data.opacity = 255;
        dc.StretchDIBits_Adv(dst, src, &bmp, data);
      }
      dc.EndPaintDBuffer();
      for (int32_t y = 0; y < 20; y++)
        for (int32_t x = 0; x < 40; x++)
          ASSERT_EQ(target.GetPixelBGRA(x, y), expected.GetPixelBGRA(x, y))
              << c.what << ", mode " << mode << " at " << x << "," << y;
    }
  }
}

// Fill writes every pixel of each depth as SetPixel would, and leaves the row padding alone.
TEST(IdcRows, FillGivesEveryPixelTheColourInEachDepth) {
  for (const int32_t bits : {8, 16, 24, 32})
    for (const int32_t height : {5, -5}) {
      TDibIG filled, reference;
      // Seven pixels take 7, 14 or 21 bytes at 8, 16 and 24 bits. None is a multiple of four, so
      // those rows end in padding.
      ASSERT_TRUE(filled.Create(7, height, bits));
      ASSERT_TRUE(reference.Create(7, height, bits));
      filled.Fill(TColorIG(0x00336699u), 200);
      for (int32_t y = 0; y < 5; y++)
        for (int32_t x = 0; x < 7; x++) reference.SetPixel(x, y, TColorIG(0x00336699u), 200);
      ASSERT_EQ(filled.GetPixelBytesSize(), reference.GetPixelBytesSize());
      // Compares the raw storage with its padding, so Fill must not touch the bytes after the last
      // pixel of a row.
      EXPECT_EQ(0, std::memcmp(filled.GetPixels(), reference.GetPixels(), static_cast<size_t>(filled.GetPixelBytesSize())))
          << bits << " bits, height " << height;
      // At 16 bits the alpha lives in a separate plane that the pixel comparison doesn't reach, so
      // its five rows are compared on their own.
      if (bits == 16) {
        EXPECT_EQ(0, std::memcmp(filled.GetAlphaPlane(), reference.GetAlphaPlane(),
                                 static_cast<size_t>(filled.GetAlphaRowSize() * 5)));
      }
    }
}

}  // namespace
