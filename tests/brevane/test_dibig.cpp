/*
 * Checks the in-memory bitmap class TDibIG and its pixel accessor TGetTDibBits: creation limits,
 * row layout, depth conversion, alpha handling, flipping, copying, stretching and shrinking.
 * Pixels go in through SetPixel or SetPixelBGRA in image coordinates, one operation runs, and the
 * result is compared with values worked out by hand. In the words read back, blue is the lowest
 * byte and alpha the highest. A negative height means top-down storage, so many tests use both
 * signs. Where the storage itself matters, raw rows or pixel pointers are compared instead.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "DibIG.h"

namespace {

// A w x h bitmap whose pixel (x, y) is BGRA (x*40, y*40, 200, 255 - 10*(x + y)).
void MakeGradient(TDibIG& dib, int32_t w, int32_t h, int32_t bits) {
  // The pixels are written at 32 bits and converted only at the end, so lower depths hold whatever
  // ConvertDIB_Bits makes of the same colours. A failed ASSERT leaves this helper but not the
  // calling test.
  ASSERT_TRUE(dib.Create(w, h, 32));
  int32_t absH = h < 0 ? -h : h;
  for (int32_t y = 0; y < absH; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      // Each term must fit its byte: x * 40 does so up to x = 6 (240), while 7 would give 280 and
      // spill into green. The tests stay within 4 x 4, where the lowest alpha is 255 - 60 = 195.
      uint32_t px = uint32_t(x * 40) | (uint32_t(y * 40) << 8) | (200u << 16) | (uint32_t(255 - 10 * (x + y)) << 24);
      dib.SetPixelBGRA(x, y, px);
    }
  }
  if (bits != 32) {
    ASSERT_TRUE(dib.ConvertDIB_Bits(bits));
  }
}

// Height may be negative but width may not. 40000 x 10 is small in bytes, so it is the side length
// that gets refused. INT_MIN has no positive counterpart in 32 bits, and 32768 x 32768 at 4 bytes
// a pixel is 2^32 bytes, too many for a 32-bit size.
TEST(DibIG, CreateRefusesAbsurdSizesAndDepths) {
  struct Case {
    int32_t w, h, bits;
  } bad[] = {{0, 10, 32},     {10, 0, 32},         {-5, 10, 32},         {10, INT_MIN, 32}, {40000, 10, 32},
             {10, -40000, 24}, {32768, 32768, 32}, {10, 10, 15},         {10, 10, 0}};
  for (const Case& c : bad) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.bits);
    TDibIG dib;
    DString error;
    EXPECT_FALSE(dib.Create(c.w, c.h, c.bits, &error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_FALSE(dib.IsValid());
    EXPECT_EQ(dib.GetWidth(), 0);
  }
}

// Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and occupy 16, 3
// pixels of 16 bits take 6 and occupy 8.
TEST(DibIG, RowSizesAndStorageOrder) {
  struct Case {
    int32_t w, bits, row;
  } cases[] = {{1, 8, 4}, {5, 8, 8}, {1, 16, 4}, {3, 16, 8}, {1, 24, 4}, {5, 24, 16}, {3, 32, 12}};
  for (const Case& c : cases) {
    TDibIG dib;
    ASSERT_TRUE(dib.Create(c.w, 2, c.bits));
    EXPECT_EQ(dib.GetRowSize(), c.row) << c.w << " " << c.bits;
    EXPECT_EQ(dib.GetPixelBytesSize(), c.row * 2);
  }
  TDibIG up, down;
  ASSERT_TRUE(up.Create(2, 3, 32));
  ASSERT_TRUE(down.Create(2, -3, 32));
  EXPECT_FALSE(up.IsTopDown());
  EXPECT_TRUE(down.IsTopDown());
  // Image row 0 is the last stored row of a bottom-up bitmap and the first of a top-down one.
  EXPECT_EQ(up.GetRow(0), up.GetPixels() + 2 * 8);
  EXPECT_EQ(down.GetRow(0), down.GetPixels());
  // Valid rows are 0 to 2 here. A row outside gives a null pointer, so callers with an unchecked y
  // must test the result.
  EXPECT_EQ(up.GetRow(3), nullptr);
  EXPECT_EQ(up.GetRow(-1), nullptr);
  EXPECT_GE(up.GetMemorySize(), 24);
}

TEST(DibIG, PixelsFillAndOutsideAccess) {
  TDibIG dib;
  ASSERT_TRUE(dib.Create(3, 2, 24));
  dib.Fill(TColorIG(10, 20, 30));
  // 10, 20, 30 are red, green and blue, hence 0A 14 1E after the alpha byte. A depth without alpha
  // reads back as opaque.
  EXPECT_EQ(dib.GetPixelBGRA(2, 1), 0xFF0A141Eu);
  dib.SetPixel(1, 0, TColorIG(1, 2, 3, 50));
  EXPECT_EQ(dib.GetPixelBGRA(1, 0), 0xFF010203u);  // 24 bits keep no alpha
  // Writes just past each edge must be dropped. The reads below show that they give 0 outside, and
  // that pixel (0, 0) still has its fill colour.
  dib.SetPixel(-1, 0, TColorIG(0u));
  dib.SetPixel(3, 0, TColorIG(0u));
  dib.SetPixel(0, 2, TColorIG(0u));
  EXPECT_EQ(dib.GetPixelBGRA(5, 5), 0u);
  EXPECT_EQ(static_cast<uint32_t>(dib.GetPixel(-1, 0)), 0u);
  EXPECT_EQ(dib.GetPixelBGRA(0, 0), 0xFF0A141Eu);

  TDibIG a32;
  ASSERT_TRUE(a32.Create(2, 2, 32));
  a32.Fill(TColoresIG::F_LtRed, 128);
  EXPECT_EQ(a32.GetPixelBGRA(1, 1), 0x80FF0000u);
  EXPECT_EQ(a32.GetPixel(1, 1).GetAlpha(), 128);
  // The answer depends on the alpha values, not on the depth: the bitmap has 32 bits in both
  // checks, yet the second fill, opaque by default, turns it to false.
  EXPECT_TRUE(a32.Tiene_Alphas());
  a32.Fill(TColoresIG::F_White);
  EXPECT_FALSE(a32.Tiene_Alphas());
}

TEST(DibIG, ConversionsGiveExactPixels) {
  // 24 -> 32: alpha 255, the key colour clear.
  TDibIG d;
  ASSERT_TRUE(d.Create(2, 1, 24));
  d.SetPixel(0, 0, TColorIG(255, 0, 255));
  d.SetPixel(1, 0, TColorIG(1, 2, 3));
  // The second argument is the key colour. Only the alpha of a matching pixel is cleared; its
  // colour stays, so dropping alpha in the next step brings back plain magenta.
  ASSERT_TRUE(d.ConvertDIB_Bits(32, static_cast<int32_t>(TColoresIG::F_Magenta.GetRGB())));
  EXPECT_EQ(d.GetBits(), 32);
  EXPECT_EQ(d.GetPixelBGRA(0, 0), 0x00FF00FFu);
  EXPECT_EQ(d.GetPixelBGRA(1, 0), 0xFF010203u);

  // 32 -> 24 drops alpha; 24 -> 8 grey = (299 R + 587 G + 114 B + 500) / 1000.
  ASSERT_TRUE(d.ConvertDIB_Bits(24));
  EXPECT_EQ(d.GetPixelBGRA(0, 0), 0xFFFF00FFu);
  TDibIG grey;
  // With a destination given, the result goes there and d keeps its 24 bits.
  ASSERT_TRUE(d.ConvertDIB_Grises(&grey));
  EXPECT_EQ(d.GetBits(), 24);
  EXPECT_EQ(grey.GetBits(), 8);
  // Magenta: (76245 + 29070 + 500) / 1000 = 105, which is 0x69. The second pixel gives 2315 / 1000
  // = 2.
  EXPECT_EQ(grey.GetRow(0)[0], (299 * 255 + 114 * 255 + 500) / 1000);
  EXPECT_EQ(grey.GetRow(0)[1], (299 * 1 + 587 * 2 + 114 * 3 + 500) / 1000);
  EXPECT_EQ(grey.GetPixelBGRA(0, 0), 0xFF696969u);

  // 32 -> 16 x alpha -> 32: 5-6-5 colour with exact expansion, alpha through the alpha plane.
  TDibIG a;
  ASSERT_TRUE(a.Create(2, -1, 32));
  a.SetPixelBGRA(0, 0, 0x800000FFu);  // blue, alpha 128
  a.SetPixel(1, 0, TColorIG(10, 20, 30, 7));
  TDibIG sixteen;
  ASSERT_TRUE(a.ConvertDIB_16xAlpha(&sixteen));
  EXPECT_EQ(a.GetBits(), 32);
  EXPECT_EQ(sixteen.GetBits(), 16);
  EXPECT_TRUE(sixteen.Tiene_Alphas());
  EXPECT_EQ(sixteen.GetAlphaRow(0)[0], 128);
  EXPECT_EQ(sixteen.GetPixelBGRA(0, 0), 0x800000FFu);
  // Channels go to the nearest step rather than losing their low bits: blue 30 is 30 x 31 / 255 =
  // 3.6, so step 4, which expands to 33. Cutting bits would give step 3.
  EXPECT_EQ(sixteen.GetPixelBGRA(1, 0), 0x07081421u);  // (8, 20, 33), alpha 7
  ASSERT_TRUE(sixteen.ConvertDIB_Bits(32));
  EXPECT_EQ(sixteen.GetPixelBGRA(0, 0), 0x800000FFu);
  EXPECT_TRUE(sixteen.IsTopDown());

  // Converting to the same depth changes nothing; an unknown depth or an empty bitmap fails.
  EXPECT_TRUE(sixteen.ConvertDIB_Bits(32));
  EXPECT_FALSE(sixteen.ConvertDIB_Bits(12));
  TDibIG empty;
  EXPECT_FALSE(empty.ConvertDIB_Bits(32));
  EXPECT_FALSE(empty.ConvertDIB_Grises());
}

// An 8-bit result has no room for alpha, so a 32-bit source gives a 32-bit grey with equal colour
// channels, unlike the 24-bit source in the test above.
TEST(DibIG, GreyOfA32BitImageKeepsItsAlpha) {
  TDibIG colour;
  ASSERT_TRUE(colour.Create(3, -1, 32));
  colour.SetPixelBGRA(0, 0, 0x40FF0000u);  // red, alpha 0x40
  colour.SetPixelBGRA(1, 0, 0xFF010203u);
  colour.SetPixelBGRA(2, 0, 0x00FFFFFFu);  // fully transparent white
  TDibIG grey;
  ASSERT_TRUE(colour.ConvertDIB_Grises(&grey));
  EXPECT_EQ(colour.GetBits(), 32);
  EXPECT_EQ(colour.GetPixelBGRA(0, 0), 0x40FF0000u);  // the source stays as it is
  EXPECT_EQ(grey.GetBits(), 32);
  EXPECT_TRUE(grey.IsTopDown());
  EXPECT_TRUE(grey.Tiene_Alphas());
  EXPECT_EQ(grey.GetPixelBGRA(0, 0), 0x404C4C4Cu);  // (299 x 255 + 500) / 1000 = 76
  EXPECT_EQ(grey.GetPixelBGRA(1, 0), 0xFF020202u);
  EXPECT_EQ(grey.GetPixelBGRA(2, 0), 0x00FFFFFFu);

  ASSERT_TRUE(colour.ConvertDIB_Grises());  // in place the same
  EXPECT_EQ(colour.GetBits(), 32);
  EXPECT_EQ(colour.GetPixelBGRA(0, 0), 0x404C4C4Cu);
}

// The flag decides, not the pixel values. Cancel_PreMultiplied returns true only when it did the
// work, and it clears the flag, so a second call cannot scale the colours again.
TEST(DibIG, PremultipliedAlphaIsUndoneOnlyWhenFlagged) {
  TDibIG d;
  ASSERT_TRUE(d.Create(3, 1, 32));
  d.SetPixelBGRA(0, 0, 0x80402010u);  // premultiplied at alpha 128
  d.SetPixelBGRA(1, 0, 0x00112233u);  // alpha 0
  d.SetPixelBGRA(2, 0, 0xFF010203u);
  EXPECT_FALSE(d.Cancel_PreMultiplied());
  EXPECT_EQ(d.GetPixelBGRA(0, 0), 0x80402010u);
  d.SetPreMultiplied(true);
  ASSERT_TRUE(d.Cancel_PreMultiplied());
  EXPECT_FALSE(d.IsPreMultiplied());
  uint32_t px;
  // Raw stored bytes are read here, to show that the memory itself was changed and not just the
  // value GetPixelBGRA returns.
  std::memcpy(&px, d.GetRow(0), 4);
  // 0x40 is 64 x 255 / 128 = 127.5, rounded to 0x80; likewise 0x20 becomes 0x40 and 0x10 becomes
  // 0x20.
  EXPECT_EQ(px, 0x80804020u);  // c * 255 / 128 rounded
  std::memcpy(&px, d.GetRow(0) + 4, 4);
  // With alpha 0 there is nothing to divide by, so the whole pixel becomes 0 and its old colour is
  // lost.
  EXPECT_EQ(px, 0u);
  std::memcpy(&px, d.GetRow(0) + 8, 4);
  EXPECT_EQ(px, 0xFF010203u);
  EXPECT_FALSE(d.Cancel_PreMultiplied());
}

TEST(DibIG, SetYDirectionKeepsTheImage) {
  for (int32_t bits : {8, 16, 24, 32}) {
    SCOPED_TRACE(bits);
    TDibIG d;
    MakeGradient(d, 3, 4, bits);
    // Taken after the depth conversion, so each depth is compared with its own rounded colours.
    // Index i runs along the rows: i = 7 is pixel (1, 2).
    uint32_t before[12];
    for (int i = 0; i < 12; ++i) before[i] = d.GetPixelBGRA(i % 3, i / 3);
    // False asks for top-down. The sign of the height and the stored rows must change together;
    // flipping just one would turn the picture upside down.
    ASSERT_TRUE(d.SetYDirection(false, 0));
    EXPECT_EQ(d.GetHeight(), -4);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(d.GetPixelBGRA(i % 3, i / 3), before[i]);
    ASSERT_TRUE(d.SetYDirection(true));
    EXPECT_EQ(d.GetHeight(), 4);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(d.GetPixelBGRA(i % 3, i / 3), before[i]);
  }
}

TEST(DibIG, SwapAndCopyExchangeEverything) {
  TDibIG a, b;
  MakeGradient(a, 4, -2, 32);
  ASSERT_TRUE(b.Create(1, 1, 24));
  a.SetMarkPoint_Exif(3, 1);
  a.SetOrientation(6);
  uint8_t* pa = a.GetPixels();
  a.Swap(b);
  // The buffer changes owner without being copied, so a pointer taken before the swap now belongs
  // to b.
  EXPECT_EQ(b.GetPixels(), pa);
  EXPECT_EQ(b.GetWidth(), 4);
  EXPECT_EQ(b.GetHeight(), -2);
  EXPECT_EQ(a.GetBits(), 24);
  int32_t x = 0, y = 0;
  EXPECT_TRUE(b.GetMarkPoint_Exif(x, y));
  EXPECT_EQ(x, 3);
  EXPECT_FALSE(a.GetMarkPoint_Exif(x, y));
  // Orientation 6 is a quarter turn, so the 4 x 2 bitmap reports a 2 x 4 rectangle. It also shows
  // that the orientation moved with the swap.
  EXPECT_EQ(b.RectRot(), TRectIG(0, 0, 2, 4));
  EXPECT_EQ(a.RectRot(), TRectIG(0, 0, 1, 1));

  TDibIG c;
  ASSERT_TRUE(c.CopyFrom(b));
  EXPECT_NE(c.GetPixels(), b.GetPixels());
  EXPECT_EQ(0, std::memcmp(c.GetPixels(), b.GetPixels(), b.GetPixelBytesSize()));
  EXPECT_TRUE(c.GetMarkPoint_Exif(x, y));
  c.RemoveMarkPoint_Exif();
  EXPECT_FALSE(c.GetMarkPoint_Exif(x, y));
}

TEST(DibIG, StretchCopiesScalesMirrorsAndClips) {
  TDibIG src;
  MakeGradient(src, 4, 4, 32);
  // Right and bottom edges are exclusive, and swapped edges mirror. Scaling samples at pixel
  // centres: in "half", destination 1 reads (1 + 0.5) x 2 = 3, and in "double", 5 reads 5.5 / 2 =
  // 2.75, so 2. In "source beyond", destination 3 would need source column 5, which does not
  // exist, so it stays untouched.
  struct Case {
    const char* name;
    TRectIG dst, srcRect;
    int32_t dx, dy;       // destination pixel checked
    int32_t sx, sy;       // the source pixel it must hold (-1: untouched)
  } cases[] = {
      {"copy", {0, 0, 4, 4}, {0, 0, 4, 4}, 3, 2, 3, 2},
      {"offset", {2, 1, 4, 3}, {1, 1, 3, 3}, 2, 1, 1, 1},
      {"double", {0, 0, 8, 8}, {0, 0, 4, 4}, 5, 7, 2, 3},
      {"half", {0, 0, 2, 2}, {0, 0, 4, 4}, 1, 1, 3, 3},
      {"mirror x", {4, 0, 0, 4}, {0, 0, 4, 4}, 0, 0, 3, 0},
      {"mirror y by source", {0, 0, 4, 4}, {0, 4, 4, 0}, 1, 0, 1, 3},
      {"off the left", {-2, 0, 2, 4}, {0, 0, 4, 4}, 0, 0, 2, 0},
      {"source beyond", {0, 0, 4, 4}, {2, 0, 6, 4}, 3, 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDibIG dst;
    // The destination is top-down and the source bottom-up, so image coordinates must hold across
    // both storage orders. The fill has red 1 while each source pixel has red 200, so an untouched
    // pixel cannot pass for a copied one.
    ASSERT_TRUE(dst.Create(8, -8, 32));
    dst.Fill(TColorIG(1, 2, 3));
    EXPECT_TRUE(dst.StretchDIBits(c.dst, c.srcRect, src));
    uint32_t want = c.sx < 0 ? TColorIG(1, 2, 3).ToBGRA() : src.GetPixelBGRA(c.sx, c.sy);
    EXPECT_EQ(dst.GetPixelBGRA(c.dx, c.dy), want);
  }
  // Hostile rectangles: nothing outside either bitmap is touched, nothing crashes.
  TDibIG dst;
  ASSERT_TRUE(dst.Create(8, 8, 24));
  // The first rectangle is 2^32 - 1 wide, more than a 32-bit difference can hold.
  const TRectIG hostile[] = {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {100, 100, 200, 200}, {-50, -50, -10, -10},
                             {0, 0, 0, 5}, {5, 5, 5, 5}};
  for (const TRectIG& r : hostile) {
    dst.StretchDIBits(r, TRectIG(0, 0, 4, 4), src);
    dst.StretchDIBits(TRectIG(0, 0, 8, 8), r, src);
  }
  EXPECT_FALSE(dst.StretchDIBits(TRectIG(0, 0, 8, 8), TRectIG(100, 100, 200, 200), src));
  // A bitmap copied onto itself, shifted, reads the original pixels.
  TDibIG self;
  MakeGradient(self, 4, 1, 32);
  uint32_t p0 = self.GetPixelBGRA(0, 0), p1 = self.GetPixelBGRA(1, 0);
  // The rectangles overlap. Copying left to right in place would read pixel 1 after it was
  // overwritten and spread p0 over the row.
  ASSERT_TRUE(self.StretchDIBits(TRectIG(1, 0, 4, 1), TRectIG(0, 0, 3, 1), self));
  EXPECT_EQ(self.GetPixelBGRA(1, 0), p0);
  EXPECT_EQ(self.GetPixelBGRA(2, 0), p1);
}

TEST(DibIG, ReduceImageSizeMaxAveragesAndKeepsProportions) {
  TDibIG d;
  ASSERT_TRUE(d.Create(4, -2, 32));
  // Left half: opaque red and clear black; right half: opaque white.
  d.SetPixelBGRA(0, 0, 0xFFFF0000u);
  d.SetPixelBGRA(1, 0, 0x00000000u);
  d.SetPixelBGRA(0, 1, 0xFFFF0000u);
  d.SetPixelBGRA(1, 1, 0x00000000u);
  for (int y = 0; y < 2; ++y) {
    d.SetPixelBGRA(2, y, 0xFFFFFFFFu);
    d.SetPixelBGRA(3, y, 0xFFFFFFFFu);
  }
  d.SetMarkPoint_Exif(3, 1);
  // False means nothing was changed: the longer side is already 4, and a limit of 0 gives no size
  // to reduce to.
  EXPECT_FALSE(d.ReduceImageSizeMax(4));
  EXPECT_FALSE(d.ReduceImageSizeMax(0));
  ASSERT_TRUE(d.ReduceImageSizeMax(2, 0));
  EXPECT_EQ(d.GetWidth(), 2);
  EXPECT_EQ(d.GetHeight(), -1);
  // The clear pixels do not darken the red: colour weighted by alpha, alpha averaged.
  EXPECT_EQ(d.GetPixelBGRA(0, 0), 0x80FF0000u);
  EXPECT_EQ(d.GetPixelBGRA(1, 0), 0xFFFFFFFFu);
  int32_t x, y;
  ASSERT_TRUE(d.GetMarkPoint_Exif(x, y));
  // The mark shrinks with the picture: 3 x 2 / 4 gives 1 and 1 x 1 / 2 gives 0.
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 0);

  TDibIG tall;
  ASSERT_TRUE(tall.Create(3, 3000, 24));
  ASSERT_TRUE(tall.ReduceImageSizeMax(2048));
  // 3 x 2048 / 3000 = 2.05, so 2.
  EXPECT_EQ(tall.GetWidth(), 2);
  EXPECT_EQ(tall.GetHeight(), 2048);
}

TEST(GetTDibBits, GivesBgraWordsAndWritesThemBack) {
  TDibIG d;
  ASSERT_TRUE(d.Create(2, 2, 24));
  d.Fill(TColorIG(10, 20, 30));
  {
    // For a 24-bit bitmap the accessor offers 32-bit words and stores them back when it is
    // destroyed. The inner scope is therefore needed before d is checked.
    TGetTDibBits bits(&d);
    EXPECT_TRUE(bits.PideAlphas());
    ASSERT_EQ(bits.GetSize(), 16);
    uint32_t* px = bits.GetPixels32();
    EXPECT_EQ(px[0], 0xFF0A141Eu);
    // Inverts the colour and leaves alpha alone: 0A 14 1E becomes F5 EB E1.
    for (int i = 0; i < 4; ++i) px[i] ^= 0x00FFFFFFu;
  }
  EXPECT_EQ(d.GetBits(), 24);
  EXPECT_EQ(d.GetPixelBGRA(1, 1), 0xFFF5EBE1u);
  {
    // With false the changes are thrown away. The pixel checked afterwards, (0, 1), is the one
    // stored first in a bottom-up bitmap of height 2.
    TGetTDibBits readOnly(&d, false);
    readOnly.GetPixels32()[0] = 0;
  }
  EXPECT_EQ(d.GetPixelBGRA(0, 1), 0xFFF5EBE1u);

  // A 32-bit bitmap is accessed in place, premultiplied alpha undone first.
  TDibIG p;
  ASSERT_TRUE(p.Create(1, 1, 32));
  p.SetPixelBGRA(0, 0, 0x80402010u);
  p.SetPreMultiplied(true);
  TGetTDibBits bits(&p);
  EXPECT_EQ(bits.GetBits(), p.GetPixels());
  EXPECT_EQ(bits.GetPixels32()[0], 0x80804020u);
  // A null bitmap is accepted and gives no pixels and size 0.
  TGetTDibBits none(nullptr);
  EXPECT_EQ(none.GetBits(), nullptr);
  EXPECT_EQ(none.GetSize(), 0);
}

}  // namespace
