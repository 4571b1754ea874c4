// Scrolling labels through the page driver on the fixed-metrics renderer (12-pixel font:
// 6-pixel characters): the timer starts only for text that overflows, the pauses and passes
// follow the engine's paint time on the virtual clock, the text is clipped to the content and
// moved by the offset, the image sits at the left, attributes and the compiled record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DibIG.h"
#include "controls/ElementSliderLabel.h"
#include "RecordingDC.h"
#include "kit/test_label_kit.h"
#include "kit/test_ttf_kit.h"

namespace {

using Slider = TVOZADEzarerElementSliderLabel;

Slider* SliderlabelFind(PageDriver& driver, const char* id) {
  auto* slider = dynamic_cast<Slider*>(driver.Find(id));
  EXPECT_NE(slider, nullptr) << id;
  return slider;
}

// A driver showing pageLabelFamily at scale 1 whose frames do not move the clock, so a test
// sets every paint time itself. In that page "long" and "fast" are 60 pixels wide with a
// 120-pixel text: they overflow by 60; "short" fits.
struct SliderlabelSliderPage {
  SliderlabelSliderPage() {
    driver.SetScreen(240, 320, 1.0f);
    driver.engine.frameStepMs = 0;
    driver.engine.Tick(1000);  // engine time 0 would read as "no phase start yet"
    driver.Show("pageLabelFamily");
  }

  // Paints the label alone at the current engine time (as a frame does) and returns the
  // scroll offset it drew the text with; -1 when it drew no text.
  int32_t PaintOffset(Slider* slider) {
    driver.engine.lastPaintTime = driver.engine.GetTicks();
    driver.Draws().clear();
    RecordingDC dc;
    slider->Paint(&dc, 0, 0);
    if (driver.Draws().empty()) return -1;
    return slider->left - driver.Draws().back().rect.left;
  }

  BlockPageDriver driver;
};

TEST(SliderLabel, TextThatFitsNeverStartsTheTimer) {
  SliderlabelSliderPage page;
  Slider* slider = SliderlabelFind(page.driver, "short");
  for (int32_t i = 0; i < 5; i++) {
    page.driver.engine.Tick(500);
    page.driver.Paint();
    EXPECT_EQ(page.PaintOffset(slider), 0);
  }
  EXPECT_FALSE(slider->timerRegistered);
  EXPECT_EQ(slider->scrollPhase, Slider::kPauseAtStart);
  EXPECT_EQ(slider->phaseStart, 0);
}

TEST(SliderLabel, PausesScrollsOutPausesAndScrollsBackWithTheDefaultVelocity) {
  SliderlabelSliderPage page;
  Slider* slider = SliderlabelFind(page.driver, "long");
  ASSERT_EQ(slider->sliderVelocity, 2000);
  // Frames every 50 ms from the first paint: 1 s at the start, 2 s out, 1 s at the end, 2 s
  // back, then the start again. A phase ends at the first frame past its length.
  const struct {
    int32_t at;  // ms after the first paint
    int32_t offset;
    int32_t phase;  // after that frame
  } frames[] = {
      {0, 0, Slider::kPauseAtStart},     {1000, 0, Slider::kPauseAtStart}, {1050, 0, Slider::kScrollingOut},
      {1100, 1, Slider::kScrollingOut},  {2050, 30, Slider::kScrollingOut}, {3050, 60, Slider::kScrollingOut},
      {3100, 60, Slider::kPauseAtEnd},   {4100, 60, Slider::kPauseAtEnd},   {4150, 60, Slider::kScrollingBack},
      {5150, 30, Slider::kScrollingBack}, {6150, 0, Slider::kScrollingBack}, {6200, 0, Slider::kPauseAtStart},
      {7200, 0, Slider::kPauseAtStart},  {7250, 0, Slider::kScrollingOut},  {8250, 30, Slider::kScrollingOut},
  };
  size_t next = 0;
  int32_t previous = 0;
  for (int32_t at = 0; at <= 8250; at += 50) {
    if (at > 0) page.driver.engine.Tick(50);
    const int32_t offset = page.PaintOffset(slider);
    ASSERT_GE(offset, 0) << at;
    ASSERT_LE(offset, 60) << at;
    // Out passes only move left, back passes only move right.
    if (slider->scrollPhase == Slider::kScrollingOut && at > 1050) {
      EXPECT_GE(offset, previous) << at;
    }
    if (slider->scrollPhase == Slider::kScrollingBack && at > 4150) {
      EXPECT_LE(offset, previous) << at;
    }
    previous = offset;
    if (next < sizeof(frames) / sizeof(frames[0]) && frames[next].at == at) {
      SCOPED_TRACE(at);
      EXPECT_EQ(offset, frames[next].offset);
      EXPECT_EQ(slider->scrollPhase, frames[next].phase);
      next++;
    }
  }
  EXPECT_EQ(next, sizeof(frames) / sizeof(frames[0]));
  EXPECT_TRUE(slider->timerRegistered);
}

TEST(SliderLabel, TheTimerRepaintsWhileShownAndStopsWhenTheTextFitsOrTheLabelIsHidden) {
  SliderlabelSliderPage page;
  TestEngine& engine = page.driver.engine;
  Slider* slider = SliderlabelFind(page.driver, "fast");
  page.driver.Paint();  // a frame starts the timers of the overflowing labels
  ASSERT_TRUE(slider->timerRegistered);
  EXPECT_EQ(slider->timerInterval, 50u);

  const int32_t before = engine.elementInvalidations;
  engine.Tick(60);
  EXPECT_GT(engine.elementInvalidations, before);

  // Hidden: the next timer call stops the timer instead of repainting.
  SliderlabelFind(page.driver, "long")->StopTimer();
  slider->visible = false;
  const int32_t hidden = engine.elementInvalidations;
  engine.Tick(60);
  EXPECT_FALSE(slider->timerRegistered);
  EXPECT_EQ(engine.elementInvalidations, hidden);

  // Shown again, a paint starts it again; once the text fits, a paint stops it.
  slider->visible = true;
  page.PaintOffset(slider);
  EXPECT_TRUE(slider->timerRegistered);
  slider->label = "abc";
  EXPECT_EQ(page.PaintOffset(slider), 0);
  EXPECT_FALSE(slider->timerRegistered);
  slider->label = "";
  EXPECT_EQ(page.PaintOffset(slider), -1);  // an empty text draws nothing
  EXPECT_FALSE(slider->timerRegistered);
}

TEST(SliderLabel, OddVelocitiesKeepTheOffsetInsideTheOverflow) {
  for (const int32_t velocity : {0, -5, 1, 2147483647}) {
    SCOPED_TRACE(velocity);
    SliderlabelSliderPage page;
    Slider* slider = SliderlabelFind(page.driver, "long");
    slider->sliderVelocity = velocity;
    for (int32_t i = 0; i < 40; i++) {
      page.driver.engine.Tick(50);
      const int32_t offset = page.PaintOffset(slider);
      EXPECT_GE(offset, 0);
      EXPECT_LE(offset, 60);
    }
  }
}

TEST(SliderLabel, TextIsClippedToTheContentWithoutDroppingAnEnclosingClip) {
  SliderlabelSliderPage page;
  Slider* slider = SliderlabelFind(page.driver, "long");
  slider->padding.values[TVOZADEzarerPadding::Left] = 2;
  slider->padding.values[TVOZADEzarerPadding::Right] = 3;
  slider->wordEllipsis = true;
  RecordingDC dc;
  dc.PushClipRect(TRectIG(0, 0, 100, 100));  // the clip of a box around the label
  page.driver.Draws().clear();
  slider->Paint(&dc, 0, 0);
  EXPECT_EQ(dc.GetClipDepth(), 1);
  const TRectIG content(slider->left + 2, slider->top, slider->left + 60 - 3, slider->top + 12);
  const auto clips = dc.CallsStartingWith("PushClipRect");
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[1], "PushClipRect((" + std::to_string(content.left) + "," + std::to_string(content.top) + "," +
                          std::to_string(content.right) + "," + std::to_string(content.bottom) + "))");
  ASSERT_EQ(page.driver.Draws().size(), 1u);
  const BlockRenderer::Draw& draw = page.driver.Draws()[0];
  EXPECT_EQ(draw.flags, kTextSingleLine | kTextVCenter | kTextWordEllipsis);
  EXPECT_EQ(draw.lines, -1);
  EXPECT_EQ(draw.rect.right, content.right);
  EXPECT_EQ(draw.rect.left, content.left);  // the start pause: no offset yet
}

TEST(SliderLabel, FocusPaintsTheFocusLookButTheTextKeepsTheNormalColour) {
  SliderlabelSliderPage page;
  Slider* slider = SliderlabelFind(page.driver, "short");
  slider->foregrounds[TVOZADEzarerElement::kStateNormal] = TColorIG(0x000011u);
  slider->foregrounds[TVOZADEzarerElement::kStateFocus] = TColorIG(0x000022u);
  slider->foregrounds[TVOZADEzarerElement::kStateHover] = TColorIG(0x000033u);
  slider->hover = true;  // hover has no look of its own
  for (const bool focused : {false, true}) {
    SCOPED_TRACE(focused);
    page.driver.Top()->focusedElement = focused ? slider : nullptr;
    RecordingDC dc;
    page.driver.Draws().clear();
    slider->Paint(&dc, 0, 0);
    const auto pens = dc.CallsStartingWith("SetPen(");
    ASSERT_FALSE(pens.empty());
    EXPECT_EQ(pens[0].find(focused ? "SetPen(0x00000022" : "SetPen(0x00000011"), 0u) << pens[0];
    ASSERT_EQ(page.driver.Draws().size(), 1u);
    EXPECT_EQ(page.driver.Draws()[0].colour.value, 0x000011u);
  }
  page.driver.Top()->focusedElement = nullptr;
}

TEST(SliderLabel, AnImageTakesASquareAtTheLeftAndPushesTheText) {
  SliderlabelSliderPage page;
  Slider* slider = SliderlabelFind(page.driver, "short");
  TDibIG image;
  ASSERT_TRUE(image.Create(8, 6, 32));
  slider->imageBitmap = &image;
  slider->padding.values[TVOZADEzarerPadding::Inner] = 3;
  slider->SetBounds(0, 0, 100, 20);
  RecordingDC dc;
  const int32_t offset = page.PaintOffset(slider);
  slider->Paint(&dc, 0, 0);
  const auto blits = dc.CallsStartingWith("StretchDIBits_Transparent");
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0].find("StretchDIBits_Transparent((1,1,19,19),(0,0,8,6)"), 0u) << blits[0];
  EXPECT_EQ(offset, -23);  // the text starts at 20 + 3
  // The image makes the text overflow: "Fits" (24) from 23 ends past 40.
  slider->SetBounds(0, 0, 40, 20);
  page.PaintOffset(slider);
  EXPECT_TRUE(slider->timerRegistered);
  slider->imageBitmap = nullptr;
}

TEST(SliderLabel, SettingsSurviveAttributesCopiesAndTheCompiledRecord) {
  Slider made;
  EXPECT_STREQ(made.tag.c_str(), "sliderlabel");
  EXPECT_FALSE(made.wordBreak);
  EXPECT_FALSE(made.wordEllipsis);
  EXPECT_EQ(made.timerInterval, 50u);
  made.SetAttribute("sliderVelocity", "750");
  EXPECT_STREQ(made.GetAttribute("sliderVelocity").c_str(), "750");
  made.SetAttribute("maxLines", "3");  // label names still reach the label
  EXPECT_EQ(made.maxLines, 3);
  Slider copy;
  copy.CopyFrom(&made);
  EXPECT_EQ(copy.sliderVelocity, 750);
  EXPECT_EQ(copy.maxLines, 3);

  BlockPageDriver driver;
  DriverPage* page = driver.Show("pageLabelFamily");
  SliderlabelFind(driver, "long")->sliderVelocity = 1234;
  SliderlabelFind(driver, "long")->forId = "short";
  const std::string before = driver.Dump();
  const std::vector<char> bytes = PageDriver::Compile(*page);
  driver.Show("pageLabelFamily", &bytes);
  EXPECT_TRUE(driver.engine.errorMessages.empty());
  EXPECT_EQ(driver.Dump(), before);
  EXPECT_EQ(SliderlabelFind(driver, "long")->sliderVelocity, 1234);
  EXPECT_STREQ(SliderlabelFind(driver, "long")->forId.c_str(), "short");
  EXPECT_EQ(SliderlabelFind(driver, "fast")->sliderVelocity, 400);
  EXPECT_STREQ(SliderlabelFind(driver, "fast")->label.c_str(), "abcdefghijklmnopqrst");
}

}  // namespace

namespace {

// Real glyphs: whatever the phase, no ink lands outside the label's content, and at the end
// pause the text's end is what shows.
TEST(SliderLabel, TrueTypeTextStaysInsideTheLabel) {
  PageDriver driver(std::string(ONDREL_FIXTURES) + "/controls/labelskins");
  const std::string font = ttf_kit::SansRegular();
  ASSERT_TRUE(driver.engine.LoadFontFile(font.c_str())) << font;
  driver.engine.fontManager.UseFirstRendererAsDefault();
  driver.SetScreen(240, 320, 1.0f);
  driver.engine.frameStepMs = 0;
  driver.engine.Tick(1000);
  driver.Show("pageLabelFamily");
  auto* slider = dynamic_cast<TVOZADEzarerElementSliderLabel*>(driver.Find("long"));
  ASSERT_NE(slider, nullptr);
  slider->foregrounds[TVOZADEzarerElement::kStateNormal] = TColorIG(0x0000FFu);  // red
  slider->label = "WWWWWWWWWWWWWWWWWWWW";
  slider->SetBounds(40, 10, 60, 30);
  for (int32_t step = 0; step < 8; step++) {
    SCOPED_TRACE(step);
    driver.engine.lastPaintTime = driver.engine.GetTicks();
    TDibIG frame;
    ASSERT_TRUE(frame.Create(240, 50, 32));
    IDCdir dc;
    ASSERT_TRUE(dc.BeginPaintDBuffer(&frame));
    dc.SetBrush(TColorIG(0xFFFFFFu));
    dc.SetPen(TColorIG(0xFFFFFFu));
    dc.Rectangle(0, 0, 240, 50);
    slider->Paint(&dc, 0, 0);
    dc.EndPaintDBuffer();
    int32_t inside = 0, outside = 0;
    for (int32_t y = 0; y < 50; y++) {
      for (int32_t x = 0; x < 240; x++) {
        const uint32_t p = frame.GetPixel(x, y).value;
        if ((p & 0xFF) > 128 && ((p >> 16) & 0xFF) < 100) (x >= 40 && x < 100 && y >= 10 && y < 40 ? inside : outside)++;
      }
    }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 0);
    driver.engine.Tick(700);  // through both pauses and passes
  }
}

}  // namespace
