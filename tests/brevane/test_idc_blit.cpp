// Blits of the drawing context: exact copies and nearest-pixel stretches, colour key, alpha,
// the advanced modes, and hostile rectangles that must never read or write outside.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "DibIGformat.h"
#include "IDC.h"
#include "brevane/drawing/Canvas.h"

namespace {

constexpr uint32_t kIdcBlitBlack = 0xFF000000u;
constexpr TColorIG kMagenta = 0xFF00FFu;

// A 4 x 4 32-bit source whose pixel (x, y) is opaque with blue = x, green = y (+ 16 each so
// that no pixel is black).
void MakeNumbered(TDibIG& bmp, int32_t w = 4, int32_t h = 4, bool topDown = true) {
  ASSERT_TRUE(bmp.Create(w, topDown ? -h : h, 32));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) bmp.SetPixelBGRA(x, y, 0xFF000000u | uint32_t(16 + y) << 8 | uint32_t(16 + x));
}
uint32_t Numbered(int32_t x, int32_t y) { return 0xFF000000u | uint32_t(16 + y) << 8 | uint32_t(16 + x); }

// An 8 x 8 black canvas (Start gives another size).
class IdcBlit : public drawing_test::Canvas {
 protected:
  void SetUp() override { Start(8, 8); }
  void Clear() { bmp.Fill(TColorIG(0u), 255); }
};

TEST_F(IdcBlit, UnscaledCopyIsExactWhateverTheSourceRowOrder) {
  for (bool topDown : {true, false}) {
    Clear();
    TDibIG src;
    MakeNumbered(src, 4, 4, topDown);
    src.SetPixelBGRA(3, 3, 0x40102030u);  // a translucent pixel is copied as it is
    EXPECT_TRUE(dc.StretchDIBits(TRectIG(2, 1, 6, 5), TRectIG(0, 0, 4, 4), &src, IDC_SRCCOPY));
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(At(2 + x, 1 + y), x == 3 && y == 3 ? 0x40102030u : Numbered(x, y)) << x << "," << y;
    EXPECT_EQ(At(1, 1), kIdcBlitBlack);
    EXPECT_EQ(At(6, 1), kIdcBlitBlack);
    EXPECT_EQ(At(2, 5), kIdcBlitBlack);
  }
}

TEST_F(IdcBlit, ScaledBlitsPickTheNearestSourcePixel) {
  TDibIG src;
  MakeNumbered(src);
  EXPECT_TRUE(dc.StretchDIBits(TRectIG(0, 0, 8, 8), TRectIG(0, 0, 4, 4), &src));
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(At(x, y), Numbered(x / 2, y / 2)) << x << "," << y;

  Clear();
  EXPECT_TRUE(dc.StretchDIBits(TRectIG(0, 0, 2, 2), TRectIG(0, 0, 4, 4), &src));
  EXPECT_EQ(At(0, 0), Numbered(1, 1));
  EXPECT_EQ(At(1, 1), Numbered(3, 3));
  EXPECT_EQ(At(2, 0), kIdcBlitBlack);
}

TEST_F(IdcBlit, SourcesOfOtherDepthsAreReadAsTheirPicture) {
  TDibIG rgb;
  ASSERT_TRUE(rgb.Create(2, 2, 24));
  rgb.Fill(TColorIG(0x336699u));
  EXPECT_TRUE(dc.StretchDIBits(TRectIG(0, 0, 2, 2), TRectIG(0, 0, 2, 2), &rgb));
  EXPECT_EQ(At(1, 1), 0xFF996633u);  // 24 bits give alpha 255

  TDibIG grey;
  ASSERT_TRUE(grey.Create(2, 2, 8));
  grey.Fill(TColorIG(0x808080u));
  EXPECT_TRUE(dc.StretchDIBits(TRectIG(2, 0, 4, 2), TRectIG(0, 0, 2, 2), &grey));
  EXPECT_EQ(At(3, 1), 0xFF808080u);

  TDibIG pre;
  ASSERT_TRUE(pre.Create(1, 1, 32));
  pre.SetPixelBGRA(0, 0, 0x80404040u);
  pre.SetPreMultiplied(true);
  EXPECT_TRUE(dc.StretchDIBits(TRectIG(4, 0, 5, 1), TRectIG(0, 0, 1, 1), &pre));
  EXPECT_EQ(At(4, 0), 0x80808080u);  // straight alpha again
}

TEST_F(IdcBlit, TransparentBlitsSkipTheKeyAndBlendByTheSourceAlpha) {
  TDibIG src;
  ASSERT_TRUE(src.Create(3, 1, 32));
  src.SetPixelBGRA(0, 0, 0xFFFF00FFu);  // magenta, the key
  src.SetPixelBGRA(1, 0, 0xFF00FF00u);  // opaque green
  src.SetPixelBGRA(2, 0, 0x80FFFFFFu);  // white at alpha 128
  bmp.Fill(TColorIG(0x0000FFu), 255);   // red
  EXPECT_TRUE(dc.StretchDIBits_Transparent(TRectIG(0, 0, 3, 1), TRectIG(0, 0, 3, 1), &src, kMagenta));
  EXPECT_EQ(At(0, 0), 0xFFFF0000u);  // red left alone
  EXPECT_EQ(At(1, 0), 0xFF00FF00u);
  EXPECT_EQ(At(2, 0), 0xFFFF8080u);  // red + (white - red) x 128 / 255

  // Without a key the magenta pixel is drawn; by its alpha like the others.
  bmp.Fill(TColorIG(0x0000FFu), 255);
  EXPECT_TRUE(dc.StretchDIBits_Transparent(TRectIG(0, 0, 3, 1), TRectIG(0, 0, 3, 1), &src));
  EXPECT_EQ(At(0, 0), 0xFFFF00FFu);
  EXPECT_EQ(At(2, 0), 0xFFFF8080u);

  // A plain copy keeps the alpha; another raster operation blends.
  bmp.Fill(TColorIG(0x0000FFu), 255);
  EXPECT_TRUE(dc.StretchDIBits(TRectIG(0, 0, 3, 1), TRectIG(0, 0, 3, 1), &src, IDC_SRCCOPY));
  EXPECT_EQ(At(2, 0), 0x80FFFFFFu);
  EXPECT_TRUE(dc.StretchDIBits(TRectIG(0, 1, 3, 2), TRectIG(0, 0, 3, 1), &src, 0x008800C6u));
  EXPECT_EQ(At(2, 1), 0xFFFF8080u);
}

TEST_F(IdcBlit, BadArgumentsAnswerFalseAndDrawNothing) {
  TDibIG src, empty;
  MakeNumbered(src);
  EXPECT_FALSE(dc.StretchDIBits(TRectIG(0, 0, 4, 4), TRectIG(0, 0, 4, 4), nullptr));
  EXPECT_FALSE(dc.StretchDIBits(TRectIG(0, 0, 4, 4), TRectIG(0, 0, 4, 4), &empty));
  EXPECT_FALSE(dc.StretchDIBits(TRectIG(4, 0, 0, 4), TRectIG(0, 0, 4, 4), &src));
  EXPECT_FALSE(dc.StretchDIBits_Transparent(TRectIG(0, 0, 4, 4), TRectIG(0, 4, 4, 0), &src, kMagenta));
  EXPECT_FALSE(dc.StretchDIBits_Adv(TRectIG(0, 0, 4, 4), TRectIG(0, 0, 0, 4), &src, {2, 0u, 0u, 255, nullptr}));
  EXPECT_FALSE(dc.StretchDIBits_Adv(TRectIG(0, 0, 4, 4), TRectIG(0, 0, 4, 4), &src, {5, 0u, 0u, 255, nullptr}));
  EXPECT_STRNE(dc.GetLastError(), "");
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) ASSERT_EQ(At(x, y), kIdcBlitBlack);
}

// Rectangles reaching outside the source bitmap, the target or the clip: only the pixels
// whose source exists and whose destination is visible are drawn (AddressSanitizer watches
// the rest).
TEST_F(IdcBlit, HostileRectanglesNeverReachOutsideEitherBitmap) {
  TDibIG src;
  MakeNumbered(src);
  // Source half outside: only the part with pixels lands.
  EXPECT_TRUE(dc.StretchDIBits(TRectIG(0, 0, 4, 4), TRectIG(-2, -2, 2, 2), &src));
  EXPECT_EQ(At(1, 1), kIdcBlitBlack);
  EXPECT_EQ(At(2, 2), Numbered(0, 0));
  EXPECT_EQ(At(3, 3), Numbered(1, 1));

  struct Case {
    TRectIG dst, src;
  };
  const std::vector<Case> cases = {
      {{0, 0, 8, 8}, {100, 100, 104, 104}},
      {{-1000, -1000, 8, 8}, {0, 0, 4, 4}},
      {{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2}, {0, 0, 4, 4}},
      {{0, 0, 8, 8}, {INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2}},
      {{6, 6, 100000, 100000}, {-3, -3, 7, 7}},
      {{0, 0, 1, 1}, {0, 0, 1000000, 1000000}},
  };
  TDibIG grey;
  ASSERT_TRUE(grey.Create(4, 4, 8));
  TMatriz3RodAdv turn(TRectIG(0, 0, 8, 8), TRectIG(0, 0, 4, 4), 1.0);
  for (const Case& c : cases) {
    dc.PushClipRect(TRectIG(1, 1, 7, 7));
    Clear();
    EXPECT_TRUE(dc.StretchDIBits(c.dst, c.src, &src));
    EXPECT_TRUE(dc.StretchDIBits_Transparent(c.dst, c.src, &src, kMagenta));
    EXPECT_TRUE(dc.StretchDIBits_Adv(c.dst, c.src, &src, {3, kMagenta, 0u, 100, nullptr}));
    EXPECT_TRUE(dc.StretchDIBits_Adv(c.dst, c.src, &grey, {64, 0u, 0x0000FFu, 255, nullptr}));
    EXPECT_TRUE(dc.StretchDIBits_Adv(c.dst, c.src, &src, {128, 0u, 0u, 255, nullptr}));
    EXPECT_TRUE(dc.StretchDIBits_Adv(c.dst, c.src, &src, {33, 0u, 0u, 255, &turn}));
    dc.PopClipRect();
    for (int32_t i = 0; i < 8; ++i) {
      ASSERT_EQ(At(i, 0), kIdcBlitBlack);
      ASSERT_EQ(At(i, 7), kIdcBlitBlack);
      ASSERT_EQ(At(0, i), kIdcBlitBlack);
      ASSERT_EQ(At(7, i), kIdcBlitBlack);
    }
  }
}

TEST_F(IdcBlit, AdvancedModesKeyAlphaAndMask) {
  TDibIG src;
  ASSERT_TRUE(src.Create(2, 1, 32));
  src.SetPixelBGRA(0, 0, 0xFFFF00FFu);  // magenta
  src.SetPixelBGRA(1, 0, 0xFFFFFFFFu);  // white
  struct Case {
    int32_t mode, opacity;
    uint32_t magentaPixel, whitePixel;  // what lands on black
  };
  const std::vector<Case> cases = {
      {1, 255, kIdcBlitBlack, 0xFFFFFFFFu},         // key
      {1, 100, kIdcBlitBlack, 0xFFFFFFFFu},         // the key mode has no opacity
      {2, 128, 0xFF800080u, 0xFF808080u},    // constant alpha
      {3, 128, kIdcBlitBlack, 0xFF808080u},         // key plus alpha
  };
  for (const Case& c : cases) {
    Clear();
    EXPECT_TRUE(dc.StretchDIBits_Adv(TRectIG(0, 0, 2, 1), TRectIG(0, 0, 2, 1), &src, {c.mode, kMagenta, 0u, c.opacity, nullptr}));
    EXPECT_EQ(At(0, 0), c.magentaPixel) << "mode " << c.mode;
    EXPECT_EQ(At(1, 0), c.whitePixel) << "mode " << c.mode;
  }

  // A grey coverage mask: 0 is full ink, 255 is none, drawn in the mask colour.
  TDibIG mask;
  ASSERT_TRUE(mask.Create(3, -1, 8));
  mask.SetPixel(0, 0, TColorIG(0x000000u));
  mask.SetPixel(1, 0, TColorIG(0xFFFFFFu));
  mask.SetPixel(2, 0, TColorIG(0x808080u));
  for (int32_t opacity : {255, 128}) {
    Clear();
    EXPECT_TRUE(dc.StretchDIBits_Adv(TRectIG(0, 0, 3, 1), TRectIG(0, 0, 3, 1), &mask, {64, 0u, 0x00FF00u, opacity, nullptr}));
    EXPECT_EQ(At(0, 0), opacity == 255 ? 0xFF00FF00u : 0xFF008000u);
    EXPECT_EQ(At(1, 0), kIdcBlitBlack);
    EXPECT_EQ(At(2, 0), opacity == 255 ? 0xFF007F00u : 0xFF004000u);
  }
}

TEST_F(IdcBlit, RotatedBlitTurnsThePictureAboutTheTargetCentre) {
  Start(20, 20);
  TDibIG src;
  ASSERT_TRUE(src.Create(20, -20, 32));
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x) src.SetPixelBGRA(x, y, x < 10 ? 0xFFFF0000u : 0xFF0000FFu);  // red | blue
  const TRectIG all(0, 0, 20, 20);

  TMatriz3RodAdv none(all, all, 0.0);
  EXPECT_TRUE(dc.StretchDIBits_Adv(all, all, &src, {33, 0u, 0u, 255, &none}));
  EXPECT_EQ(At(3, 10), 0xFFFF0000u);
  EXPECT_EQ(At(16, 10), 0xFF0000FFu);
  EXPECT_EQ(At(0, 0), 0xFFFF0000u);  // the edges are fully covered
  EXPECT_EQ(At(19, 19), 0xFF0000FFu);

  Clear();
  TMatriz3RodAdv halfTurn(all, all, M_PI);
  EXPECT_TRUE(dc.StretchDIBits_Adv(all, all, &src, {33, 0u, 0u, 255, &halfTurn}));
  EXPECT_EQ(At(3, 10), 0xFF0000FFu);
  EXPECT_EQ(At(16, 10), 0xFFFF0000u);

  // An eighth of a turn leaves the target's corners uncovered.
  Clear();
  TMatriz3RodAdv eighth(all, all, M_PI / 4);
  EXPECT_TRUE(dc.StretchDIBits_Adv(all, all, &src, {33, 0u, 0u, 255, &eighth}));
  EXPECT_EQ(At(0, 0), kIdcBlitBlack);
  EXPECT_EQ(At(19, 19), kIdcBlitBlack);
  EXPECT_NE(At(10, 10), kIdcBlitBlack);

  // The opacity applies to the turned picture too.
  bmp.Fill(TColorIG(0u), 255);
  EXPECT_TRUE(dc.StretchDIBits_Adv(all, all, &src, {33, 0u, 0u, 128, &none}));
  EXPECT_EQ(At(3, 10), 0xFF800000u);
}

TEST_F(IdcBlit, SmoothStretchFillsTheTargetAndBlendsBetweenPixels) {
  Start(16, 4);
  TDibIG src;
  ASSERT_TRUE(src.Create(2, -1, 32));
  src.SetPixelBGRA(0, 0, 0xFF000000u);
  src.SetPixelBGRA(1, 0, 0xFFFFFFFFu);
  EXPECT_TRUE(dc.StretchDIBits_Adv(TRectIG(0, 0, 16, 4), TRectIG(0, 0, 2, 1), &src, {128, 0u, 0u, 255, nullptr}));
  EXPECT_EQ(At(0, 0), 0xFF000000u);
  EXPECT_EQ(At(15, 3), 0xFFFFFFFFu);
  // Between the two pixel centres the values climb steadily through grey.
  const uint32_t mid = At(8, 2) & 0xFF;
  EXPECT_GT(mid, 60u);
  EXPECT_LT(mid, 200u);
  for (int32_t x = 1; x < 16; ++x) EXPECT_GE(At(x, 1) & 0xFF, At(x - 1, 1) & 0xFF);

  // Shrinking averages: a 2:1 reduction of a black and white checker is grey.
  Start(4, 4);
  TDibIG checker;
  ASSERT_TRUE(checker.Create(8, -8, 32));
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) checker.SetPixelBGRA(x, y, (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u);
  EXPECT_TRUE(dc.StretchDIBits_Adv(TRectIG(0, 0, 4, 4), TRectIG(0, 0, 8, 8), &checker, {128, 0u, 0u, 255, nullptr}));
  EXPECT_NEAR(double(At(1, 1) & 0xFF), 128.0, 24.0);
  EXPECT_NEAR(double(At(2, 2) & 0xFF), 128.0, 24.0);
}

}  // namespace
