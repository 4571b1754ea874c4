// The track bar through a page loaded by the page driver: values by keys and by dragging,
// abandoned presses, disabled bars, clamping in paint, thumb placement (recorded calls) in
// both directions, the value text and the progress fill, preferred sizes, attributes and the
// compiled record.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DibIG.h"
#include "controls/ElementTrackBar.h"
#include "kit/PageDriver.h"
#include "kit/RecordedBlits.h"
#include "RecordingDC.h"

namespace {

const std::string kTrackbarSkins = std::string(ONDREL_FIXTURES) + "/controls/comboskins";
constexpr int32_t kTrackbarLeft = 0x25;
constexpr int32_t kTrackbarRight = 0x27;

// A bitmap of w x h pixels registered with the engine's resources under a handle name.
struct TrackbarMemoryBitmap {
  TrackbarMemoryBitmap(TVOZADEzarer& engine_, int32_t w, int32_t h) : engine(engine_) {
    bitmap.Create(w, h, 32);
    bitmap.Fill(TColorIG(0x00FF00), 255);
    name = engine.resourceManager.RegisterMemoryBitmap(&bitmap).c_str();
  }
  ~TrackbarMemoryBitmap() { engine.resourceManager.UnregisterMemoryBitmap(&bitmap); }
  TVOZADEzarer& engine;
  TDibIG bitmap;
  std::string name;
};

class TrackBarPage : public ::testing::Test {
 protected:
  void SetUp() override {
    driver.SetScreen(320, 240, 1.0f);
    page = driver.Show("pageTrackBars");
    ASSERT_NE(page, nullptr);
    page->received.clear();  // the page's "load"
    track = Bar("track");
    off = Bar("off");
    styled = Bar("styled");
    upright = Bar("upright");
    ASSERT_TRUE(track && off && styled && upright);
    thumb.Create(10, 20, 32);
    thumb.Fill(TColorIG(0x0000FF), 255);
  }
  void TearDown() override {
    for (auto* bar : {track, off, styled, upright}) bar->imageBitmap = nullptr;
  }
  TVOZADEzarerElementTrackBar* Bar(const char* id) {
    return dynamic_cast<TVOZADEzarerElementTrackBar*>(driver.Find(id));
  }
  static std::vector<std::string> PaintBlits(TVOZADEzarerElement& element) {
    RecordingDC dc;
    element.Paint(&dc, 0, 0);
    return RecordedBlits(dc);
  }
  std::vector<std::string> Names() const { return page->Names(); }

  PageDriver driver{kTrackbarSkins};
  DriverPage* page = nullptr;
  TDibIG thumb;
  TVOZADEzarerElementTrackBar* track = nullptr;
  TVOZADEzarerElementTrackBar* off = nullptr;
  TVOZADEzarerElementTrackBar* styled = nullptr;
  TVOZADEzarerElementTrackBar* upright = nullptr;
};

// ---- keys ----

TEST_F(TrackBarPage, ArrowKeysStepWithinTheRangeAndRaiseTheCommand) {
  const struct {
    int32_t start, key, expected;
  } cases[] = {{95, kTrackbarRight, 100}, {5, kTrackbarLeft, 0}, {50, kTrackbarRight, 60}, {50, kTrackbarLeft, 40}, {100, kTrackbarRight, 100}};
  page->SetFocusedElement(track);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " key " + std::to_string(c.key));
    page->received.clear();
    track->value = c.start;
    bool handled = false, handled2 = false;
    track->OnKeyDown(c.key, handled, handled2);
    EXPECT_TRUE(handled && handled2);
    EXPECT_EQ(track->value, c.expected);
    EXPECT_EQ(Names(), std::vector<std::string>{"moved"});
  }
  // Up and Down are the page's: they climb to it and leave the value alone.
  page->received.clear();
  track->value = 50;
  bool handled = false, handled2 = false;
  track->OnKeyDown(40, handled, handled2);
  EXPECT_EQ(track->value, 50);
  EXPECT_TRUE(Names().empty());
  // Through the page's key routing too.
  page->SetFocusedElement(track);
  track->value = 0;
  EXPECT_TRUE(driver.Key(kTrackbarRight));
  EXPECT_EQ(track->GetAttribute("value"), "10");
}

TEST_F(TrackBarPage, HugeStepsSaturateAtTheLimits) {
  track->smallStep = 2147483647;
  track->value = 1;
  bool handled = false, handled2 = false;
  track->OnKeyDown(kTrackbarRight, handled, handled2);
  EXPECT_EQ(track->value, 100);
  track->minimumValue = -2147483647 - 1;
  track->OnKeyDown(kTrackbarLeft, handled, handled2);
  track->OnKeyDown(kTrackbarLeft, handled, handled2);
  EXPECT_EQ(track->value, -2147483647 - 1);
}

TEST_F(TrackBarPage, DisabledBarIgnoresKeysAndRaisesNothing) {
  off->value = 50;
  page->received.clear();
  bool handled = false, handled2 = false;
  off->OnKeyDown(kTrackbarRight, handled, handled2);
  EXPECT_EQ(off->value, 50);
  EXPECT_TRUE(Names().empty());
  // The press goes to the element's own handling; the release clears it and raises nothing.
  driver.PointerDown(30, 50);
  EXPECT_EQ(off->dragState, TVOZADEzarerElementTrackBar::kDragPressed);
  driver.PointerUp(30, 50);
  off->OnMouseUp(20, 10, 0, handled);
  EXPECT_EQ(off->pressed, 0);
  EXPECT_TRUE(Names().empty());
}

// ---- pointer ----

TEST_F(TrackBarPage, DragStartsBeyondThirtyPixelsAndFollowsThePointer) {
  track->imageBitmap = &thumb;
  driver.PointerDown(20, 20);  // local (10, 10)
  EXPECT_EQ(track->pressed, 1);
  EXPECT_EQ(track->dragState, TVOZADEzarerElementTrackBar::kDragPressed);
  bool handled = false;
  track->OnMouseMove(40, 10, 0, handled, 0);  // 30 pixels: not yet
  EXPECT_FALSE(handled);
  EXPECT_EQ(track->value, 0);
  EXPECT_TRUE(Names().empty());
  track->OnMouseMove(105, 10, 0, handled, 0);  // 105 x 100 / (200 - 13, the thumb as drawn) = 56
  EXPECT_TRUE(handled);
  EXPECT_EQ(track->dragState, TVOZADEzarerElementTrackBar::kDragging);
  EXPECT_EQ(track->value, 56);
  // While dragging, leaving the bar vertically no longer abandons; the value is clamped.
  track->OnMouseMove(500, 60, 0, handled, 0);
  EXPECT_EQ(track->value, 100);
  track->OnMouseMove(-40, 10, 0, handled, 0);
  EXPECT_EQ(track->value, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"moved", "moved", "moved"}));
  driver.PointerUp(20, 20);
  EXPECT_EQ(track->pressed, 0);
  EXPECT_EQ(Names().size(), 4u);  // the release near the press raises once more
}

TEST_F(TrackBarPage, PressLeavingTheBarVerticallyIsAbandoned) {
  track->OnMouseDown(10, 10, 0, 0);
  bool handled = false;
  track->OnMouseMove(12, -6, 0, handled, 0);
  EXPECT_EQ(track->dragState, TVOZADEzarerElementTrackBar::kDragAbandoned);
  track->OnMouseMove(150, 10, 0, handled, 0);
  EXPECT_EQ(track->value, 0);
  EXPECT_FALSE(handled);
  EXPECT_TRUE(Names().empty());
  // A release far below the press raises nothing.
  track->OnMouseUp(150, 45, 0, handled);
  EXPECT_TRUE(handled);
  EXPECT_TRUE(Names().empty());
}

TEST_F(TrackBarPage, NoFreeLengthOrNoRangeKeepsTheValueWhileDragging) {
  TDibIG wide;
  wide.Create(200, 20, 32);
  track->imageBitmap = &wide;  // as wide as the bar
  track->value = 40;
  track->OnMouseDown(10, 10, 0, 0);
  bool handled = false;
  track->OnMouseMove(150, 10, 0, handled, 0);
  EXPECT_EQ(track->value, 40);
  track->imageBitmap = &thumb;
  track->minimumValue = track->maximumValue = 40;
  track->OnMouseMove(160, 10, 0, handled, 0);
  EXPECT_EQ(track->value, 40);
  EXPECT_EQ(PaintBlits(*track), std::vector<std::string>{"10,7,23,33 <- 0,0,10,20"});
}

// ---- painting ----

TEST_F(TrackBarPage, ThumbPlacementInBothDirections) {
  track->imageBitmap = &thumb;
  upright->imageBitmap = &thumb;
  const struct {
    const char* what;
    TVOZADEzarerElementTrackBar* bar;
    int32_t value;
    const char* blit;
  } cases[] = {
      // Horizontal: height 20 x 1.33 = 26, centred on the bar; width 10 x 26 / 20 = 13;
      // left = 10 + value x (200 - 13) / 100: at the maximum it ends where the track ends.
      {"start", track, 0, "10,7,23,33 <- 0,0,10,20"},
      {"middle", track, 50, "103,7,116,33 <- 0,0,10,20"},
      {"end", track, 100, "197,7,210,33 <- 0,0,10,20"},
      // Above the maximum: drawn, and kept, as the maximum.
      {"above", track, 250, "197,7,210,33 <- 0,0,10,20"},
      // Vertical: top = 10 + 180 x value / 100, the thumb at its scaled size.
      {"upright", upright, 50, "220,100,230,120 <- 0,0,10,20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.bar->value = c.value;
    EXPECT_EQ(PaintBlits(*c.bar), std::vector<std::string>{c.blit});
  }
  EXPECT_EQ(track->GetAttribute("value"), "100");
}

TEST_F(TrackBarPage, PressedThumbIsUsedWhilePressed) {
  TrackbarMemoryBitmap down(driver.engine, 5, 20);
  track->imageBitmap = &thumb;
  track->SetAttribute("imagePressedName", down.name.c_str());
  ASSERT_EQ(track->pressedThumbBitmap, &down.bitmap);
  EXPECT_EQ(track->GetAttribute("imagePressedName"), down.name.c_str());
  track->OnMouseDown(10, 10, 0, 0);
  EXPECT_EQ(PaintBlits(*track), std::vector<std::string>{"10,7,23,33 <- 0,0,5,20"});
  // A name that the resources do not know leaves no bitmap (the page's own name).
  EXPECT_EQ(styled->pressedThumbBitmap, nullptr);
}

TEST_F(TrackBarPage, ValueTextMovesTheTrackDownAndTheFillStopsAtTheThumb) {
  TrackbarMemoryBitmap fill(driver.engine, 4, 4);
  styled->imageBitmap = &thumb;
  styled->backgrounds[TVOZADEzarerElement::kStatePressed].kind = TVOZADEzarerBackground::Bitmap;
  styled->backgrounds[TVOZADEzarerElement::kStatePressed].bitmap = &fill.bitmap;
  RecordingDC dc;
  styled->Paint(&dc, 0, 0);
  const int32_t text = 70 + styled->font.size + styled->padding.GetInner();
  // The track starts low enough for the thumb, a third taller, to stay under the text.
  const int32_t top = 100 - static_cast<int32_t>((100 - text) / 1.165);
  // The thumb lies in the track below the text, a third taller than the track, its picture's
  // proportions kept; it travels the track less its drawn width (7 of 5..50).
  const int32_t h = 100 - top;
  const int32_t S = static_cast<int32_t>(h * 1.33);
  const int32_t thumbTop = top + h / 2 - S / 2;
  const int32_t drawn = 10 * S / 20;
  const int32_t thumbLeft = 10 + (200 - drawn) * 7 / 45;
  // The fill ends under the thumb's middle.
  const std::vector<std::string> clips = dc.CallsStartingWith("PushClipRect(");
  ASSERT_FALSE(clips.empty());
  EXPECT_EQ(clips.back(), "PushClipRect((10," + std::to_string(top) + "," + std::to_string(thumbLeft + drawn / 2) + ",100))");
  char expected[96];
  std::snprintf(expected, sizeof expected, "%d,%d,%d,%d <- 0,0,10,20", thumbLeft, thumbTop, thumbLeft + drawn,
                thumbTop + S);
  const std::vector<std::string> blits = RecordedBlits(dc);
  ASSERT_FALSE(blits.empty());
  EXPECT_EQ(blits.back(), expected);
  EXPECT_GE(thumbTop, text);
  styled->backgrounds[TVOZADEzarerElement::kStatePressed].bitmap = nullptr;
}

TEST_F(TrackBarPage, ZeroSizeAndNullContextsPaintSafely) {
  track->imageBitmap = &thumb;
  track->SetBounds(0, 0, 0, 0);
  RecordingDC dc;
  track->Paint(&dc, 0, 0);
  track->Paint(nullptr, 0, 0);
  track->minimumValue = 10;
  track->maximumValue = -10;  // an inverted range: clamped to the maximum, no division
  track->value = 3;
  track->Paint(&dc, 0, 0);
  EXPECT_EQ(track->value, -10);
}

// ---- sizes ----

TEST_F(TrackBarPage, PreferredSizesFromTheBackgroundBitmapTheTextAndTheThumb) {
  TrackbarMemoryBitmap back(driver.engine, 30, 24);
  TVOZADEzarerElementTrackBar bar;
  bar.Create(&driver.engine, page, page, nullptr, nullptr);
  EXPECT_EQ(bar.minimumHeight, 16);
  bar.backgrounds[TVOZADEzarerElement::kStateNormal].kind = TVOZADEzarerBackground::Bitmap;
  bar.backgrounds[TVOZADEzarerElement::kStateNormal].bitmap = &back.bitmap;
  EXPECT_EQ(bar.GetPreferredHeight(100), 24);
  EXPECT_EQ(bar.GetPreferredWidth(-1), 30);
  bar.showValueAsText = true;
  EXPECT_EQ(bar.GetPreferredHeight(100), 24 + bar.font.size + bar.padding.GetInner());
  TDibIG tall;
  tall.Create(10, 90, 32);
  bar.imageBitmap = &tall;
  EXPECT_EQ(bar.GetPreferredHeight(100), 90);
  bar.maximumHeight = 50;
  EXPECT_EQ(bar.GetPreferredHeight(100), 50);
  bar.imageBitmap = nullptr;
  bar.Detach();
}

// ---- attributes and records ----

TEST_F(TrackBarPage, AttributesReadBack) {
  const struct {
    const char* name;
    const char* set;
    const char* get;
  } cases[] = {{"value", "42", "42"},
               {"minimumValue", "-7", "-7"},
               {"maximumValue", "99999999999", "2147483647"},
               {"smallStep", "abc", "0"},
               {"showValueAsText", "true", "true"},
               {"showValueAsText", "TRUE", "false"},
               {"showBackgroundPressedAsProgress", "true", "true"},
               {"imagePressedName", "", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.set);
    track->SetAttribute(c.name, c.set);
    EXPECT_EQ(track->GetAttribute(c.name), c.get);
  }
}

TEST_F(TrackBarPage, CompiledPageAndCopiesKeepEveryField) {
  const std::vector<char> bytes = PageDriver::Compile(*page);
  DriverPage* again = driver.Show("pageTrackBars", &bytes);
  ASSERT_NE(again, nullptr);
  for (const char* id : {"track", "off", "styled", "upright"}) {
    TVOZADEzarerElement* original = page->FindById(id, false);
    TVOZADEzarerElement* copy = again->FindById(id, false);
    ASSERT_TRUE(original && copy) << id;
    for (const char* name : {"value", "minimumValue", "maximumValue", "smallStep", "showValueAsText",
                             "showBackgroundPressedAsProgress", "imagePressedName", "onCommand", "enabled"})
      EXPECT_EQ(copy->GetAttribute(name), original->GetAttribute(name)) << id << " " << name;
  }
  EXPECT_EQ(dynamic_cast<TVOZADEzarerElementTrackBar*>(again->FindById("styled", false))->smallStep, 3);
  TVOZADEzarerElementTrackBar clone;
  clone.CopyFrom(styled);
  EXPECT_EQ(clone.value, 7);
  EXPECT_EQ(clone.maximumValue, 50);
  EXPECT_EQ(clone.imagePressedName, "thumbDown");
}

}  // namespace
