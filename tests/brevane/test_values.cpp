/*
 * Checks the small value types that drawing code passes around: colours, rectangles, the rotation
 * matrix, font records and the block of stretch options. Each test builds values directly and
 * compares exact results, so no drawing context or shared state is involved and the tests can run
 * in any order. The expected numbers fix conventions that other code depends on, such as the byte
 * order of a colour, rounding toward zero and the direction of a turn.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Values.h"

namespace {

// Expected channels after decoding. In the eight-digit form alpha comes first, so #80FF0000 is red
// at alpha 128; without an alpha the colour is opaque.
struct ColourCase {
  const char* text;
  uint8_t r, g, b, alpha;
};

TEST(ColorIG, DecodesEveryTextForm) {
  const ColourCase cases[] = {
      {"#FF0000", 255, 0, 0, 255},     {"#00ff80", 0, 255, 128, 255},  {"#80FF0000", 255, 0, 0, 128},
      {"#00123456", 0x12, 0x34, 0x56, 0}, {"255,0,0", 255, 0, 0, 255}, {" 1, 2 ,3 ", 1, 2, 3, 255},
      {"10,20,30,40", 10, 20, 30, 40}, {"white", 255, 255, 255, 255}, {"LtRed", 255, 0, 0, 255},
      {"F_Magenta", 255, 0, 255, 255}, {"  gray  ", 128, 128, 128, 255},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.text);
    TColorIG colour(0x123456u);
    // A value that decoding can't produce, so an alpha left unwritten is noticed.
    int32_t alpha = -7;
    ASSERT_TRUE(colour.DecodeFromString(c.text, &alpha));
    EXPECT_EQ(colour.GetR(), c.r);
    EXPECT_EQ(colour.GetG(), c.g);
    EXPECT_EQ(colour.GetB(), c.b);
    EXPECT_EQ(colour.GetAlpha(), c.alpha);
    EXPECT_EQ(alpha, c.alpha);
  }
}

TEST(ColorIG, RefusesMalformedTextAndKeepsTheColour) {
  const char* bad[] = {"",       "#",        "#FFF",     "#FF00001", "#GG0000",  "256,0,0", "1,2",
                       "1,2,3,4,5", "1,,3",  "-1,0,0",   "1,2,3x",   "nosuchcolour", "#FF0000 extra", nullptr};
  // Decoding is all or nothing: a text that goes wrong only near its end, such as "1,2,3x", must
  // leave both the colour and the alpha as they were.
  for (const char* text : bad) {
    SCOPED_TRACE(text ? text : "(null)");
    TColorIG colour(0x00112233u);
    int32_t alpha = 77;
    EXPECT_FALSE(colour.DecodeFromString(text, &alpha));
    EXPECT_EQ(static_cast<uint32_t>(colour), 0x00112233u);
    EXPECT_EQ(alpha, 77);
  }
}

TEST(ColorIG, LiteralsAreOpaqueAndTheHighByteIsTransparency) {
  TColorIG red(0x0000FFu);
  EXPECT_EQ(red.GetR(), 255);
  EXPECT_EQ(red.GetAlpha(), 255);
  red.SetAlpha(64);
  // The high byte holds 255 minus alpha: 255 - 64 = 191, which is 0xBF. This is why a plain
  // literal with a zero high byte is opaque. Values outside 0 to 255 are clamped.
  EXPECT_EQ(static_cast<uint32_t>(red), 0xBF0000FFu);
  red.SetAlpha(300);
  EXPECT_EQ(red.GetAlpha(), 255);
  red.SetAlpha(-5);
  EXPECT_EQ(red.GetAlpha(), 0);
  EXPECT_EQ(red.GetRGB(), 0x0000FFu);

  TColorIG c(10, 20, 30, 200);
  // Each channel becomes 255 minus itself, 10 giving 245, while alpha is kept.
  EXPECT_EQ(c.Negative().GetR(), 245);
  EXPECT_EQ(c.Negative().GetG(), 235);
  EXPECT_EQ(c.Negative().GetB(), 225);
  EXPECT_EQ(c.Negative().GetAlpha(), 200);
  c.SwapRB();
  EXPECT_EQ(c.GetR(), 30);
  EXPECT_EQ(c.GetB(), 10);
  EXPECT_EQ(c.GetAlpha(), 200);
  EXPECT_EQ(c.ToBGRA(), 0xC81E140Au);
  EXPECT_EQ(static_cast<uint32_t>(TColorIG::FromBGRA(c.ToBGRA())), static_cast<uint32_t>(c));
}

TEST(ColorIG, EncodeDecodeRoundTrip) {
  // Covers alpha 255, 128 and 0, so the encoded text has to carry transparency for the value to
  // survive.
  for (uint32_t v : {0x00000000u, 0x00FF8000u, 0x7F102030u, 0xFF00FF00u}) {
    TColorIG c(v), back;
    ASSERT_TRUE(back.DecodeFromString(c.EncodeToString().c_str()));
    EXPECT_EQ(static_cast<uint32_t>(back), v);
  }
}

TEST(RectIG, ScaleAlignCentreAndIntersect) {
  TRectIG r(1, 3, 11, 9);
  r.MultiplicatePor(1.5f);
  EXPECT_EQ(r, TRectIG(1, 4, 16, 13));  // truncation toward zero
  TRectIG n(-3, -3, 3, 3);
  // -3 * 0.5 is -1.5 and becomes -1, which tells truncation from rounding down.
  n.MultiplicatePor(0.5f);
  EXPECT_EQ(n, TRectIG(-1, -1, 1, 1));

  TRectIG img(5, 5, 9, 9);
  // Aligning moves the rectangle and keeps its size: a height of 4 with its bottom at 30 puts the
  // top at 26.
  img.Align_Bottom(TRectIG(0, 0, 20, 30));
  img.Align_Left(TRectIG(2, 0, 20, 30));
  EXPECT_EQ(img, TRectIG(2, 26, 6, 30));

  TRectIG c(0, 0, 4, 2);
  // The spare width is 11 - 4 = 7 and half of it truncates to 3, so left is 10 + 3 = 13.
  c.Centra(TRectIG(10, 10, 21, 20));
  EXPECT_EQ(c, TRectIG(13, 14, 17, 16));

  TRectIG a(0, 0, 10, 10);
  EXPECT_TRUE(a.Intersecta(TRectIG(5, -5, 20, 5)));
  EXPECT_EQ(a, TRectIG(5, 0, 10, 5));
  // With no overlap the call returns false and also leaves the rectangle empty.
  EXPECT_FALSE(a.Intersecta(TRectIG(50, 50, 60, 60)));
  EXPECT_TRUE(a.IsEmpty());

  TRectIG inv(10, 8, 2, 1);
  EXPECT_TRUE(inv.IsEmpty());
  inv.Normaliza();
  EXPECT_EQ(inv, TRectIG(2, 1, 10, 8));
  inv.Inflate(1, 2);
  EXPECT_EQ(inv, TRectIG(1, -1, 11, 10));
}

TEST(Matriz3RodAdv, MapsSourceOntoTargetAndTurnsAboutItsCentre) {
  // The target comes first and the source second. Here 10 by 20 maps onto 20 by 40, a scale of two
  // from the corner (100,50).
  TMatriz3RodAdv m(TRectIG(100, 50, 120, 90), TRectIG(0, 0, 10, 20), 0.0);
  double x, y;
  m.Transforma(0, 0, x, y);
  EXPECT_NEAR(x, 100, 1e-9);
  EXPECT_NEAR(y, 50, 1e-9);
  m.Transforma(10, 20, x, y);
  EXPECT_NEAR(x, 120, 1e-9);
  EXPECT_NEAR(y, 90, 1e-9);
  double sx, sy;
  ASSERT_TRUE(m.TransformaInversa(110, 70, sx, sy));
  EXPECT_NEAR(sx, 5, 1e-9);
  EXPECT_NEAR(sy, 10, 1e-9);

  // A positive quarter turn is clockwise on the screen: the right-hand middle of the source
  // goes to the bottom middle, and the top middle to the right-hand middle (a compass dial
  // turned by minus 90 degrees brings its north to the left).
  TMatriz3RodAdv r(TRectIG(0, 0, 10, 10), TRectIG(0, 0, 10, 10), M_PI / 2);
  r.Transforma(10, 5, x, y);
  EXPECT_NEAR(x, 5, 1e-9);
  EXPECT_NEAR(y, 10, 1e-9);
  r.Transforma(5, 0, x, y);
  EXPECT_NEAR(x, 10, 1e-9);
  EXPECT_NEAR(y, 5, 1e-9);
  TMatriz3RodAdv back(TRectIG(0, 0, 10, 10), TRectIG(0, 0, 10, 10), -M_PI / 2);
  back.Transforma(5, 0, x, y);
  EXPECT_NEAR(x, 0, 1e-9);
  EXPECT_NEAR(y, 5, 1e-9);
  // A square turned by a quarter covers itself. The tiny errors of sine and cosine must not widen
  // the result by a pixel.
  EXPECT_EQ(r.RectDestino(TRectIG(0, 0, 10, 10)), TRectIG(0, 0, 10, 10));
  EXPECT_TRUE(TMatriz3RodAdv().IsIdentity());

  // A target without area collapses each source point into one, so no inverse exists and the call
  // returns false.
  TMatriz3RodAdv flat(TRectIG(0, 0, 0, 0), TRectIG(0, 0, 10, 10), 0.0);
  EXPECT_FALSE(flat.TransformaInversa(1, 1, sx, sy));
}

TEST(FontIG, PreparesTheScaledSize) {
  TFontIG f;
  f.Create("Arial", 12, 0, true, 1.0f);
  EXPECT_EQ(f.preparedSize, 12);
  EXPECT_EQ(f.Prepare(1.5f), 18);
  // A scale of zero counts as 1. The next line would give 0.12, which is raised to the minimum of
  // 1.
  EXPECT_EQ(f.Prepare(0.0f), 12);
  EXPECT_EQ(f.Prepare(0.01f), 1);
  // The comparison uses the requested size, still 12 although the prepared size is now 1, and
  // ignores the case of the face.
  EXPECT_TRUE(f.IsSame("arial", 12, 0, true));
  EXPECT_FALSE(f.IsSame("arial", 12, 0, false));
}

TEST(AdvStetchDIBitsData, ModeIsFirstAndOpacityFourth) {
  TMatriz3RodAdv m;
  // Callers fill this structure by position, so reordering its fields would silently change what
  // those numbers mean.
  TAdvStetchDIBitsData d = {33, 0u, 0u, 128, &m};
  EXPECT_EQ(d.mode, ADV_STRETCH_ROTATE);
  EXPECT_EQ(d.opacity, 128);
  EXPECT_EQ(d.matriz, &m);
}

}  // namespace
