// The zoomable image box through a page loaded by the page driver: zoom steps by buttons,
// wheel and gesture within 0.1 .. 3.0, fitting (also of a bitmap turned by its orientation),
// actual size, panning by dragging with the pan held so that small images stay inside and
// large ones leave no gap, mark points, the command raised on every change, and a box
// without a bitmap that changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "DibIG.h"
#include "controls/ElementImageZoomeableBox.h"
#include "kit/PageDriver.h"
#include "RecordingDC.h"

namespace {

const std::string kZoomeableSkins = std::string(ONDREL_FIXTURES) + "/controls/sliderskins";
using Box = TVOZADEzarerElementImageZoomeableBox;

class ZoomPage : public ::testing::Test {
 protected:
  void SetUp() override {
    driver.SetScreen(320, 240, 1.0f);
    page = driver.Show("pageZoom");
    ASSERT_NE(page, nullptr);
    page->received.clear();
    zoom = dynamic_cast<Box*>(driver.Find("zoom"));
    quiet = dynamic_cast<Box*>(driver.Find("quiet"));
    ASSERT_TRUE(zoom && quiet);
    ASSERT_EQ(zoom->borders[TVOZADEzarerElement::kStateNormal].width, 0);
    wide.Create(400, 200, 32);
    small.Create(100, 50, 32);
  }
  void TearDown() override { zoom->imageBitmap = quiet->imageBitmap = nullptr; }
  // Destination rectangle of the recorded smooth stretch, "l,t,r,b", or "none".
  std::string PaintTarget(Box& box) {
    RecordingDC dc;
    box.Paint(&dc, 0, 0);
    const std::vector<std::string> calls = dc.CallsStartingWith("StretchDIBits_Adv(");
    if (calls.empty()) return "none";
    int d[4], mode = 0;
    if (std::sscanf(calls[0].c_str(), "StretchDIBits_Adv((%d,%d,%d,%d),(%*d,%*d,%*d,%*d),%*[^,],%d", &d[0], &d[1],
                    &d[2], &d[3], &mode) != 5)
      return calls[0];
    EXPECT_EQ(mode, 128);
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", d[0], d[1], d[2], d[3]);
    return text;
  }

  PageDriver driver{kZoomeableSkins};
  DriverPage* page = nullptr;
  Box* zoom = nullptr;
  Box* quiet = nullptr;
  TDibIG wide;
  TDibIG small;
};

TEST_F(ZoomPage, StepsStayBetweenTheLimits) {
  zoom->imageBitmap = &wide;
  const struct {
    const char* name;
    double start;
    std::function<void(Box&)> step;
    double expected;
  } cases[] = {
      {"in", 1.0, [](Box& b) { b.ZoomIn(); }, 1.05},
      {"in at the top", 3.0, [](Box& b) { b.ZoomIn(); }, 3.0},
      {"out", 1.0, [](Box& b) { b.ZoomOut(); }, 0.95},
      {"out at the bottom", 0.1, [](Box& b) { b.ZoomOut(); }, 0.1},
      {"wheel down near the bottom", 0.15, [](Box& b) { b.OnMouseWheel(0, 0, -120); }, 0.1},
      {"wheel up below one", 0.9, [](Box& b) { b.OnMouseWheel(0, 0, 120); }, 1.0},
      {"wheel up from one", 1.0, [](Box& b) { b.OnMouseWheel(0, 0, 120); }, 1.3},
      {"wheel zero delta zooms in", 2.0, [](Box& b) { b.OnMouseWheel(0, 0, 0); }, 2.3},
      {"wheel down from one", 1.0, [](Box& b) { b.OnMouseWheel(0, 0, -120); }, 0.7},
      {"wheel up near the top", 2.9, [](Box& b) { b.OnMouseWheel(0, 0, 120); }, 3.0},
      {"gesture zooms out whatever the factor", 1.0, [](Box& b) { b.OnGesture(0, 0, 2.0); }, 0.7},
      {"zero zoom", 0.0, [](Box& b) { b.UpdateZoom(); }, 0.1},
      {"negative zoom", -4.0, [](Box& b) { b.UpdateZoom(); }, 0.1},
      {"not a number", std::nan(""), [](Box& b) { b.UpdateZoom(); }, 0.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zoom->zoom = c.start;
    page->received.clear();
    c.step(*zoom);
    EXPECT_NEAR(zoom->zoom, c.expected, 1e-9);
    EXPECT_EQ(page->Names(), std::vector<std::string>{"zoomed"});
  }
}

TEST_F(ZoomPage, FitShowsTheWholeImageCentred) {
  // 400 x 200 in a 200 x 200 content box: zoom 0.5, 200 x 100 centred vertically.
  zoom->imageBitmap = &wide;
  zoom->panX = 30;
  zoom->panY = -12;
  zoom->ZoomToFit();
  EXPECT_DOUBLE_EQ(zoom->zoom, 0.5);
  EXPECT_EQ(zoom->panX, 0);
  EXPECT_EQ(zoom->panY, 0);
  EXPECT_EQ(PaintTarget(*zoom), "10,60,210,160");
  EXPECT_EQ(zoom->lastImageRect, TRectIG(0, 50, 200, 150));

  // Turned a quarter by its orientation the image is 200 x 400: the height decides.
  wide.SetOrientation(6);
  zoom->ZoomToFit();
  EXPECT_DOUBLE_EQ(zoom->zoom, 0.5);
  EXPECT_EQ(PaintTarget(*zoom), "60,10,160,210");
}

TEST_F(ZoomPage, ActualSizeShrinksHugeBitmapsAndResetsThePan) {
  TDibIG huge;
  huge.Create(3000, 1500, 32);
  zoom->imageBitmap = &huge;
  zoom->zoom = 0.3;
  zoom->panX = 5;
  zoom->ZoomActualSize();
  EXPECT_EQ(huge.GetWidth(), 2048);
  EXPECT_EQ(huge.GetAbsHeight(), 1024);
  EXPECT_DOUBLE_EQ(zoom->zoom, 1.0);
  EXPECT_EQ(zoom->panY, 0);
  // Zoom 1 of a 2048-wide image: the pan is 0, the image centred over the 200-pixel box.
  EXPECT_EQ(zoom->panX, 0);
  EXPECT_EQ(PaintTarget(*zoom), "-914,-402,1134,622");
}

TEST_F(ZoomPage, DraggingPansWithinTheEdges) {
  const struct {
    const char* name;
    TDibIG* bitmap;
    int32_t dx, dy;
    int32_t panX, panY;
  } cases[] = {
      // 100 x 50 inside 200 x 200: the image stops at the edges.
      {"small right and down", &small, 500, 500, 50, 75},
      {"small left and up", &small, -500, -500, -50, -75},
      {"small a little", &small, 20, -10, 20, -10},
      // 400 x 200 inside 200 x 200: no gap opens on either side.
      {"large right", &wide, 300, 0, 100, 0},
      {"large left", &wide, -500, 0, -100, 0},
      {"large a little", &wide, -60, 0, -60, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zoom->imageBitmap = c.bitmap;
    zoom->zoom = 1.0;
    zoom->panX = zoom->panY = 0;
    driver.PointerDown(110, 110);
    EXPECT_EQ(zoom->pressed, 1);
    driver.engine.OnMouseMove(110 + c.dx / 2, 110 + c.dy / 2, 0, 0);
    driver.engine.OnMouseMove(110 + c.dx, 110 + c.dy, 0, 0);
    EXPECT_EQ(zoom->panX, c.panX);
    EXPECT_EQ(zoom->panY, c.panY);
    page->received.clear();
    driver.PointerUp(110 + c.dx, 110 + c.dy);
    EXPECT_EQ(zoom->pressed, 0);
    EXPECT_TRUE(page->Names().empty());  // the release raises nothing
  }
  // Moves without a press pan nothing.
  bool handled = false;
  zoom->OnMouseMove(150, 150, 0, handled, 0);
  EXPECT_FALSE(handled);
  EXPECT_EQ(zoom->panX, -60);
}

TEST_F(ZoomPage, MarkModeStoresThePressedPointInBitmapPixels) {
  zoom->imageBitmap = &wide;
  zoom->ZoomToFit();
  PaintTarget(*zoom);  // the image lies at (0, 50) .. (200, 150) of the box
  int32_t x = 0, y = 0;
  zoom->OnMouseDown(100, 100, 0, 0);
  EXPECT_FALSE(wide.GetMarkPoint_Exif(x, y));  // mark mode is off
  zoom->markMode = true;
  const struct {
    int32_t px, py;
    bool marked;
    int32_t x, y;
  } cases[] = {{100, 100, true, 200, 100}, {0, 50, true, 0, 0}, {199, 149, true, 398, 198},
               {100, 20, false, 0, 0},     {200, 100, false, 0, 0}, {100, 150, false, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.px) + "," + std::to_string(c.py));
    wide.RemoveMarkPoint_Exif();
    zoom->OnMouseDown(c.px, c.py, 0, 0);
    ASSERT_EQ(wide.GetMarkPoint_Exif(x, y), c.marked);
    if (c.marked) {
      EXPECT_EQ(x, c.x);
      EXPECT_EQ(y, c.y);
    }
    zoom->pressed = 0;
  }
  // Other buttons neither press nor mark.
  wide.RemoveMarkPoint_Exif();
  zoom->OnMouseDown(100, 100, 1, 0);
  EXPECT_EQ(zoom->pressed, 0);
  EXPECT_FALSE(wide.GetMarkPoint_Exif(x, y));
}

TEST_F(ZoomPage, WithoutABitmapNothingChanges) {
  quiet->zoom = 1.0;
  quiet->ZoomIn();
  quiet->ZoomOut();
  quiet->ZoomToFit();
  quiet->ZoomActualSize();
  quiet->OnMouseWheel(0, 0, 120);
  quiet->OnGesture(0, 0, 1.0);
  quiet->zoom = 0.0;
  quiet->UpdateZoom();
  EXPECT_EQ(quiet->zoom, 0.0);
  quiet->zoom = 1.0;
  EXPECT_EQ(PaintTarget(*quiet), "none");
  EXPECT_TRUE(page->Names().empty());
  // A bitmap without pixels is no bitmap either.
  TDibIG empty;
  zoom->imageBitmap = &empty;
  zoom->ZoomToFit();
  EXPECT_DOUBLE_EQ(zoom->zoom, 1.0);
  EXPECT_TRUE(page->Names().empty());
}

TEST_F(ZoomPage, ComesFromTheFactoryWithStretchedPlacement) {
  EXPECT_EQ(zoom->tag, "imagezoomeablebox");
  EXPECT_EQ(zoom->pack, TVOZADEzarerElement::kStretch);
  EXPECT_EQ(zoom->align, TVOZADEzarerElement::kStretch);
  EXPECT_EQ(driver.Bounds("zoom"), "10 10 200 200");
}

}  // namespace
