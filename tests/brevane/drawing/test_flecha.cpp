// The arrow primitive: where its tip and tail fall for the angle, the size of its head, the
// notch that the factor cuts, the shaft's width, and its refusals.
#include <cmath>

#include "Canvas.h"
#include "RecordingDC.h"

namespace {

using drawing_test::Canvas;

constexpr TColorIG kFlechaRed = 0x0000FFu;

class FlechaTest : public Canvas {
 protected:
  void SetUp() override {
    Start(41, 41);
    dc.SetPen(kFlechaRed, 3);
  }
  // Drawn with head 10 by 10, line width 1, through the centre (20, 20), half-length 15.
  bool Draw(double angle, double factor = 0.25) { return dc.Flecha(20, 20, 15, angle, 10, 10, 1, factor); }
  // Red pixels on row y (or column x) of the picture.
  int RowCount(int32_t y, int threshold = 128) const {
    int n = 0;
    for (int32_t x = 0; x < 41; ++x) n += Red(x, y) >= threshold;
    return n;
  }
  int ColumnCount(int32_t x, int threshold = 128) const {
    int n = 0;
    for (int32_t y = 0; y < 41; ++y) n += Red(x, y) >= threshold;
    return n;
  }
};

TEST_F(FlechaTest, TipLiesOppositeTheAngleAndTailAtIt) {
  // angle, a pixel just inside the tip, a pixel just beyond the tip, a pixel of the tail's end.
  struct Case {
    double angle;
    int tx, ty, bx, by, lx, ly;
  } cases[] = {
      {90, 20, 7, 20, 3, 20, 34},    // points up
      {180, 33, 20, 37, 20, 6, 20},  // points right
      {270, 20, 33, 20, 37, 20, 6},  // points down
      {0, 7, 20, 3, 20, 34, 20},     // points left
  };
  for (const Case& c : cases) {
    Start(41, 41);
    dc.SetPen(kFlechaRed, 3);
    ASSERT_TRUE(Draw(c.angle)) << c.angle;
    EXPECT_GE(Red(c.tx, c.ty), 128) << "tip, angle " << c.angle;
    EXPECT_EQ(Red(c.bx, c.by), 0) << "beyond the tip, angle " << c.angle;
    EXPECT_GE(Red(c.lx, c.ly), 128) << "tail, angle " << c.angle;
  }
}

TEST_F(FlechaTest, HeadIsTenWideAndTheShaftOneLineWide) {
  ASSERT_TRUE(Draw(90, 0));
  // Near the back of the head (10 pixels below the tip at y 5) the head spans about 9 pixels.
  EXPECT_GE(RowCount(14), 8);
  EXPECT_LE(RowCount(14, 1), 11);
  // On the shaft only the line's own pixel is solid.
  EXPECT_EQ(RowCount(25), 1);
  EXPECT_EQ(RowCount(25, 1), 1);
  // Nothing beside the arrow; the pen's own width is kept for other shapes.
  EXPECT_EQ(ColumnCount(10, 1), 0);
  EXPECT_EQ(dc.GetPenWidth(), 3);
  // A wider line makes a wider shaft.
  Start(41, 41);
  dc.SetPen(kFlechaRed);
  ASSERT_TRUE(dc.Flecha(20, 20, 15, 90, 10, 10, 3, 0));
  EXPECT_EQ(RowCount(25), 3);
}

TEST_F(FlechaTest, FactorNotchesTheBackOfTheHead) {
  // (18, 14) lies inside a plain triangular head but behind the notched back of one whose
  // notch reaches a quarter of the head length in.
  ASSERT_TRUE(Draw(90, 0));
  EXPECT_GE(Red(18, 14), 200);
  Start(41, 41);
  dc.SetPen(kFlechaRed);
  ASSERT_TRUE(Draw(90, 0.25));
  EXPECT_LT(Red(18, 14), 40);
  EXPECT_GE(Red(20, 8), 200);  // the head's middle stays solid
}

TEST_F(FlechaTest, ArrowsAtEveryAngleStayInsideTheirCircle) {
  for (int angle = 0; angle < 360; angle += 15) {
    Start(41, 41);
    dc.SetPen(kFlechaRed);
    ASSERT_TRUE(Draw(angle));
    int outside = 0, painted = 0;
    for (int32_t y = 0; y < 41; ++y)
      for (int32_t x = 0; x < 41; ++x) {
        if (Red(x, y) == 0) continue;
        ++painted;
        if (std::hypot(x - 20.0, y - 20.0) > 17.5) ++outside;
      }
    EXPECT_EQ(outside, 0) << angle;
    EXPECT_GT(painted, 40) << angle;
  }
}

TEST_F(FlechaTest, BadValuesAreRefusedAndDrawNothing) {
  EXPECT_FALSE(dc.Flecha(20, 20, 0, 90, 10, 10, 1, 0.25));
  EXPECT_FALSE(dc.Flecha(20, 20, -3, 90, 10, 10, 1, 0.25));
  EXPECT_FALSE(dc.Flecha(20, 20, NAN, 90, 10, 10, 1, 0.25));
  EXPECT_FALSE(dc.Flecha(20, 20, 10, INFINITY, 10, 10, 1, 0.25));
  EXPECT_FALSE(dc.Flecha(1 << 30, 20, 10, 90, 10, 10, 1, 0.25));
  EXPECT_STRNE(dc.GetLastError(), "");
  EXPECT_EQ(CountNot(drawing_test::kBlackBGRA, TRectIG(0, 0, 41, 41)), 0);
  // A head longer than the arrow and a factor outside 0-0.9 are limited, not refused.
  EXPECT_TRUE(dc.Flecha(20, 20, 4, 90, 30, 10, 1, 5));
  EXPECT_TRUE(dc.Flecha(20, 20, 4, 90, 0, 0, 1, -1));
}

TEST(FlechaRecording, TheRecordingContextLogsTheArrowAndDrawsIt) {
  TDibIGformat bmp;
  ASSERT_TRUE(bmp.Create(41, -41, 32));
  bmp.Fill(TColorIG(0u), 255);
  RecordingDC dc;
  ASSERT_TRUE(dc.BeginPaintDBuffer(&bmp));
  dc.SetPen(kFlechaRed);
  EXPECT_TRUE(dc.Flecha(20, 20, 15, 90, 10, 10, 1, 0.25));
  EXPECT_EQ(dc.CallsStartingWith("Flecha"), (std::vector<std::string>{"Flecha(20,20,15,90,10,10,1,0.25)"}));
  dc.EndPaintDBuffer();
  EXPECT_NE(bmp.GetPixelBGRA(20, 7), drawing_test::kBlackBGRA);
}

}  // namespace
