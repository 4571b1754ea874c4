// The paint compositor on the window-free engine: which pages of the stack are painted, the
// dimming below the top page, closed top pages, popups, the background snapshot, busy mode,
// the long-press strip and the touch crosses. Frames are painted into the engine's back
// buffer (TestEngine's Invalidate(1)) and read back pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DibIGformat.h"
#include "kit/TestEngine.h"

namespace {

constexpr int32_t kWidth = 100;
constexpr int32_t kHeight = 80;

// A page that fills its part of the screen (the whole screen when it covers it, else the
// square 10..30) with its colour and counts its paints.
class ColourPage : public TestPage {
 public:
  ColourPage(TVOZADEzarer* engine_, const char* name_, uint32_t colour_, bool covers)
      : TestPage(engine_, name_), colour(colour_) {
    coversScreen = covers;
  }
  void Paint(IDC* idc, int32_t, int32_t) override {
    paints++;
    idc->SetPen(TColorIG(colour), 1);
    idc->SetBrush(TColorIG(colour));
    if (coversScreen)
      idc->Rectangle(0, 0, kWidth, kHeight);
    else
      idc->Rectangle(10, 10, 30, 30);
  }
  uint32_t colour;
  int32_t paints = 0;
};

// A popup square of one colour.
class ColourPopup : public TVOZADEzarerElement {
 public:
  explicit ColourPopup(uint32_t colour_) : colour(colour_) {}
  void Paint(IDC* idc, int32_t, int32_t) override {
    paints++;
    idc->SetPen(TColorIG(colour), 1);
    idc->SetBrush(TColorIG(colour));
    idc->Rectangle(60, 50, 70, 60);
  }
  uint32_t colour;
  int32_t paints = 0;
};

// The colour of a dimmed pixel: 0x0A0A0A at alpha 128 over c, channel by channel.
uint32_t Dimmed(uint32_t c, int32_t times = 1) {
  uint32_t out = 0;
  for (int32_t shift = 0; shift < 24; shift += 8) {
    double v = (c >> shift) & 0xFF;
    for (int32_t i = 0; i < times; i++) v = v + (10 - v) * 128.0 / 255.0;
    out |= static_cast<uint32_t>(v + 0.5) << shift;
  }
  return out;
}

bool Near(uint32_t a, uint32_t b) {
  for (int32_t shift = 0; shift < 24; shift += 8)
    if (std::abs(static_cast<int32_t>((a >> shift) & 0xFF) - static_cast<int32_t>((b >> shift) & 0xFF)) > 2)
      return false;
  return true;
}

class Compositor : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.configuration.screenWidth = kWidth;
    engine.configuration.screenHeight = kHeight;
  }
  void TearDown() override {
    engine.pages.Clear(false);
    for (ColourPage* p : owned) delete p;
  }
  // Pushes a loaded, visible page straight onto the stack (no transition, no "load").
  ColourPage* Push(uint32_t colour, bool covers) {
    auto* page = new ColourPage(&engine, "page", colour, covers);
    page->loaded = true;
    Stack(page);
    owned.push_back(page);
    return page;
  }
  // Adds a page to the stack as loaded for the engine's screen, theme, language and skin
  // scale, so that it needs no reload.
  void Stack(TVOZADEzarerElementPage* page) {
    page->loadScreenWidth = kWidth;
    page->loadScreenHeight = kHeight;
    page->loadTheme = engine.configuration.themeName;
    page->loadLanguage = engine.configuration.language;
    page->loadSkinScale = engine.configuration.skinScale;
    engine.pages.Add(page);
  }
  void Frame() { engine.Invalidate(1); }
  uint32_t Pixel(int32_t x, int32_t y) { return engine.backBuffer.GetBackBuffer().GetPixel(x, y).value & 0xFFFFFF; }

  TestEngine engine;
  std::vector<ColourPage*> owned;
};

TEST_F(Compositor, PaintsFromTheHighestCoveringPageAndDimsOnceBelowTheTop) {
  struct Case {
    bool avoidDim;
    bool dimmed;
  } cases[] = {{false, true}, {true, false}};
  for (const Case& c : cases) {
    engine.pages.Clear(false);
    ColourPage* bottom = Push(0x0000FF, true);
    ColourPage* middle = Push(0x00FF00, true);
    ColourPage* top = Push(0xFF0000, false);
    top->avoidPreviousPageBackgroundEffect = c.avoidDim;
    Frame();
    EXPECT_EQ(bottom->paints, 0);
    EXPECT_EQ(middle->paints, 1);
    EXPECT_EQ(top->paints, 1);
    EXPECT_EQ(Pixel(20, 20), 0xFF0000u);  // the top page itself is never dimmed
    if (c.dimmed)
      EXPECT_TRUE(Near(Pixel(50, 50), Dimmed(0x00FF00))) << std::hex << Pixel(50, 50);
    else
      EXPECT_EQ(Pixel(50, 50), 0x00FF00u);
    EXPECT_EQ(top->lastPaintTime, engine.GetTicks() - static_cast<uint32_t>(engine.frameStepMs));
  }
}

TEST_F(Compositor, SeveralPagesBelowAreDimmedOnlyOnce) {
  Push(0x808080, true);
  Push(0x00FF00, false);
  Push(0xFF0000, false);
  Frame();
  EXPECT_TRUE(Near(Pixel(50, 50), Dimmed(0x808080))) << std::hex << Pixel(50, 50);
}

TEST_F(Compositor, ClosedTopPageIsSkippedAndTheOneBelowIsTheUndimmedTop) {
  ColourPage* below = Push(0x00FF00, true);
  ColourPage* top = Push(0xFF0000, false);
  top->closed = true;
  Frame();
  EXPECT_EQ(top->paints, 0);
  EXPECT_EQ(below->paints, 1);
  EXPECT_EQ(Pixel(20, 20), 0x00FF00u);
  EXPECT_EQ(Pixel(50, 50), 0x00FF00u);
}

TEST_F(Compositor, PopupsArePaintedOverTheTopPageOnly) {
  ColourPage* below = Push(0x0000FF, true);
  ColourPopup lower(0x00FFFF);
  below->popups.Add(&lower);
  ColourPage* page = Push(0x00FF00, true);
  ColourPopup popup(0xFF00FF);
  page->popups.Add(&popup);
  Frame();
  EXPECT_EQ(Pixel(65, 55), 0xFF00FFu);
  EXPECT_EQ(popup.paints, 1);
  EXPECT_EQ(lower.paints, 0);
  page->popups.Clear(false);
  below->popups.Clear(false);
}

TEST_F(Compositor, TransitionImagesAreDrawnAtTheirTargetWithTheirAlpha) {
  engine.configuration.pageTransitionsEnabled = true;
  ColourPage* below = Push(0x00FF00, true);
  ColourPage* top = Push(0xFF0000, true);  // covers the screen: only its image is seen
  TDibIG image;
  ASSERT_TRUE(image.Create(kWidth, kHeight, 32));
  image.Fill(TColorIG(0xFF0000u), 255);
  top->transitionImage = &image;
  top->transitionSource = TRectIG(0, 0, kWidth, kHeight);
  struct Case {
    const char* what;
    int32_t shift;
    int32_t alpha;
  } cases[] = {{"slide half way", 50, 255}, {"fade half way", 0, 128}};
  for (const Case& c : cases) {
    top->transitionTarget = TRectIG(c.shift, 0, c.shift + kWidth, kHeight);
    top->transitionAlpha = c.alpha;
    const int32_t belowPaints = below->paints;
    Frame();
    EXPECT_EQ(below->paints, belowPaints + 1) << c.what;  // the page below shows through
    EXPECT_EQ(top->paints, 0) << c.what;                  // the top page is its image
    if (c.shift > 0) {
      EXPECT_EQ(Pixel(c.shift + 10, 40), 0xFF0000u) << c.what;
      EXPECT_TRUE(Near(Pixel(c.shift - 10, 40), Dimmed(0x00FF00))) << c.what << std::hex << Pixel(c.shift - 10, 40);
    } else {
      // Half of the image over the dimmed page below.
      const uint32_t under = Dimmed(0x00FF00);
      uint32_t mixed = 0;
      for (int32_t shift = 0; shift < 24; shift += 8) {
        const double d = (under >> shift) & 0xFF;
        const double src = (0xFF0000u >> shift) & 0xFF;
        mixed |= static_cast<uint32_t>(d + (src - d) * 128.0 / 255.0 + 0.5) << shift;
      }
      EXPECT_TRUE(Near(Pixel(50, 40), mixed)) << c.what << std::hex << Pixel(50, 40) << " " << mixed;
    }
  }
  top->transitionImage = nullptr;
}

TEST_F(Compositor, SnapshotIsTakenOnceAndPaintingStartsAtItsPage) {
  ColourPage* bottom = Push(0x0000FF, true);
  ColourPage* top = Push(0xFF0000, false);
  top->snapshotBackground = true;
  engine.snapshotWanted = true;
  Frame();
  ASSERT_NE(engine.backgroundSnapshot, nullptr);
  EXPECT_EQ(bottom->paints, 1);
  Frame();  // the snapshot stands in for the pages below
  EXPECT_EQ(bottom->paints, 1);
  EXPECT_EQ(top->paints, 2);
  EXPECT_TRUE(Near(Pixel(50, 50), Dimmed(0x0000FF))) << std::hex << Pixel(50, 50);
}

TEST_F(Compositor, PagesBelowTheTopAreComposedOnceWhileNothingOfThemChanges) {
  ColourPage* bottom = Push(0x808080, true);
  ColourPage* middle = Push(0x00FF00, false);
  ColourPage* top = Push(0xFF0000, false);
  Frame();
  const TDibIG& frame = engine.backBuffer.GetBackBuffer();
  TDibIG first;
  ASSERT_TRUE(first.CopyFrom(frame));
  auto sameFrame = [&]() {
    return std::memcmp(first.GetPixels(), frame.GetPixels(), static_cast<size_t>(first.GetPixelBytesSize())) == 0;
  };
  // Frames with nothing changed below: only the top page paints, over the kept picture.
  Frame();
  top->Invalidate();  // the top page's own changes need nothing below
  Frame();
  EXPECT_EQ(bottom->paints, 1);
  EXPECT_EQ(middle->paints, 1);
  EXPECT_EQ(top->paints, 3);
  EXPECT_TRUE(sameFrame());

  // Each of these makes the next frame compose the pages below again, with the same picture.
  struct Change {
    const char* what;
    std::function<void()> make;
    std::function<void()> undo;
  } changes[] = {
      {"an element below asks to be repainted", [&] { middle->Invalidate(); }, [] {}},
      {"a page is made (it may stand where one below stood)", [&] { engine.OnPageCreated(middle); }, [] {}},
      {"a page below waits for its layout", [&] { middle->layoutPending = true; },
       [&] { middle->layoutPending = false; }},  // (these pages never lay out)
      {"a page below animates", [&] { bottom->pageAnimating = true; }, [&] { bottom->pageAnimating = false; }},
      {"a page below moves", [&] { middle->left = 1; }, [&] { middle->left = 0; }},
      {"the top page keeps the veil off", [&] { top->avoidPreviousPageBackgroundEffect = true; },
       [&] { top->avoidPreviousPageBackgroundEffect = false; }},
      {"another page is on top", [&] { top->closed = true; }, [&] { top->closed = false; }},
  };
  for (const Change& change : changes) {
    const int32_t before = middle->paints;
    change.make();
    Frame();
    EXPECT_EQ(middle->paints, before + 1) << change.what;
    change.undo();
    Frame();  // composed again after the undo, then kept
    const int32_t settled = middle->paints;
    Frame();
    EXPECT_EQ(middle->paints, settled) << change.what;
    EXPECT_TRUE(sameFrame()) << change.what;
  }
  EXPECT_EQ(bottom->paints, middle->paints);
  engine.pages.Clear(false);
  Push(0x0000FF, true);
  Frame();
  EXPECT_EQ(engine.belowTopPicture, nullptr);  // no page below the top: nothing kept
}

// A page painted by a function of its own, counting its paints.
class DrawnPage : public TestPage {
 public:
  DrawnPage(TVOZADEzarer* engine_, bool covers, std::function<void(IDC*)> draw_)
      : TestPage(engine_, "drawn"), draw(std::move(draw_)) {
    coversScreen = covers;
    loaded = true;
    visible = true;
  }
  void Paint(IDC* idc, int32_t, int32_t) override {
    paints++;
    draw(idc);
  }
  std::function<void(IDC*)> draw;
  int32_t paints = 0;
};

// A map under two pages: the bottom page changes (and asks to be repainted) before every
// frame, as a moving map does under a dialog. Over it a page with opaque, half see-through and
// smoothed parts and the top page (a dialog with a smoothed corner).
class ChangingBottom : public Compositor {
 protected:
  void SetUp() override {
    Compositor::SetUp();
    bottom = Add(true, [this](IDC* idc) {
      // A pattern that moves with the step, so that every frame differs everywhere.
      for (int32_t y = 0; y < kHeight; y += 10) {
        const uint32_t c = 0x102030u * static_cast<uint32_t>((y / 10 + step) % 7 + 1);
        idc->SetPen(TColorIG(c), 1);
        idc->SetBrush(TColorIG(c));
        idc->Rectangle(0, y, kWidth, y + 10);
      }
    });
    middle = Add(false, [this](IDC* idc) {
      idc->SetPen(TColorIG(middleColour), 1);
      idc->SetBrush(TColorIG(middleColour));
      idc->Rectangle(0, 0, kWidth, 20);                      // opaque
      idc->RectangleA(TRectIG(0, 60, kWidth, 70), 100);      // half see-through
      idc->CircleSolid(80, 40, 9);                            // smoothed edge
    });
    dialog = Add(false, [this](IDC* idc) {
      idc->SetPen(TColorIG(dialogColour), 1);
      idc->SetBrush(TColorIG(dialogColour));
      idc->Rectangle_Arrodonit(20, 25, 60, 55, 6);
    });
  }
  void TearDown() override {
    engine.pages.Clear(false);
    for (DrawnPage* p : drawn) delete p;
    Compositor::TearDown();
  }
  DrawnPage* Add(bool covers, std::function<void(IDC*)> draw) {
    auto* page = new DrawnPage(&engine, covers, std::move(draw));
    Stack(page);
    drawn.push_back(page);
    return page;
  }
  // The next frame with the bottom page moved on.
  void MovedFrame() {
    step++;
    bottom->Invalidate();
    Frame();
  }
  // The frame the pages make painted one after the other (the veil over the bottom page, or
  // over the middle one when the middle one keeps it off the bottom page).
  void Expected(TDibIG& out) {
    ASSERT_TRUE(out.Create(kWidth, -kHeight, 32));
    IDCdir dc;
    dc.fAncho = kWidth;
    dc.fAlto = kHeight;
    ASSERT_TRUE(dc.BeginPaintDBuffer(&out));
    auto veil = [&] {
      dc.SetBrush(TColorIG(0x0A0A0Au));
      dc.RectangleA(TRectIG(0, 0, kWidth, kHeight), 128);
    };
    bottom->draw(&dc);
    if (!middle->avoidPreviousPageBackgroundEffect) veil();
    middle->draw(&dc);
    if (middle->avoidPreviousPageBackgroundEffect && !dialog->avoidPreviousPageBackgroundEffect) veil();
    dialog->draw(&dc);
    dc.EndPaintDBuffer();
  }
  // The largest difference of a colour channel between the frame and the expected picture
  // (where the pages above are partly see-through, the overlay rounds once where the pages
  // round at each page).
  int32_t Difference() {
    TDibIG expected;
    Expected(expected);
    int32_t worst = 0;
    for (int32_t y = 0; y < kHeight; y++)
      for (int32_t x = 0; x < kWidth; x++) {
        const uint32_t a = Pixel(x, y), b = expected.GetPixel(x, y).value & 0xFFFFFF;
        for (int32_t shift = 0; shift < 24; shift += 8)
          worst = std::max(worst, std::abs(static_cast<int32_t>((a >> shift) & 0xFF) - static_cast<int32_t>((b >> shift) & 0xFF)));
      }
    return worst;
  }

  std::vector<DrawnPage*> drawn;
  DrawnPage* bottom = nullptr;
  DrawnPage* middle = nullptr;
  DrawnPage* dialog = nullptr;
  int32_t step = 0;
  uint32_t middleColour = 0x00C000u;
  uint32_t dialogColour = 0xC00000u;
};

TEST_F(ChangingBottom, FramesShowTheBottomPageUnderThePagesAboveWithoutPaintingThem) {
  Frame();
  for (int32_t i = 0; i < 6; i++) {
    MovedFrame();
    EXPECT_LE(Difference(), 2) << "frame " << i;  // see-through parts: within the rounding
  }
  // After two frames of a moving bottom page only the bottom page paints.
  const int32_t middlePaints = middle->paints, dialogPaints = dialog->paints;
  MovedFrame();
  MovedFrame();
  EXPECT_EQ(middle->paints, middlePaints);
  EXPECT_EQ(dialog->paints, dialogPaints);
  EXPECT_EQ(bottom->paints, 1 + 8);
  EXPECT_LE(Difference(), 2);
  // Opaque, bare and only veiled parts are exact.
  TDibIG expected;
  Expected(expected);
  for (int32_t x = 0; x < kWidth; x += 7)
    for (int32_t y : {5, 40, 75}) EXPECT_EQ(Pixel(x, y), expected.GetPixel(x, y).value & 0xFFFFFF) << x << "," << y;
}

TEST_F(ChangingBottom, APageAboveTheMovingBottomPageShowsItsChangesAtOnce) {
  Frame();
  for (int32_t i = 0; i < 3; i++) MovedFrame();
  struct Change {
    const char* what;
    std::function<void()> make;
  } changes[] = {
      {"the middle page repaints in another colour", [&] { middleColour = 0x00FFFFu; middle->Invalidate(); }},
      {"the dialog repaints in another colour", [&] { dialogColour = 0xFF00FFu; dialog->Invalidate(); }},
      {"the middle page keeps the veil off the bottom page",
       [&] { middle->avoidPreviousPageBackgroundEffect = true; }},
      {"the dialog keeps the veil off too", [&] { dialog->avoidPreviousPageBackgroundEffect = true; }},
  };
  for (const Change& change : changes) {
    change.make();
    MovedFrame();
    EXPECT_LE(Difference(), 2) << change.what;
    MovedFrame();
    MovedFrame();
    EXPECT_LE(Difference(), 2) << change.what;
  }
  EXPECT_EQ(Pixel(5, 5), middleColour);
  EXPECT_EQ(Pixel(40, 40), dialogColour);
}

TEST_F(ChangingBottom, WhatIsDrawnOverTheOverlayIsGoneInTheNextFrame) {
  Frame();
  for (int32_t i = 0; i < 3; i++) MovedFrame();
  // A popup of the dialog over a part where the bottom page does not show (the middle page's
  // opaque band).
  DrawnPage popup(&engine, false, [](IDC* idc) {
    idc->SetPen(TColorIG(0xFF00FFu), 1);
    idc->SetBrush(TColorIG(0xFF00FFu));
    idc->Rectangle(40, 5, 50, 15);
  });
  dialog->popups.Add(&popup);
  MovedFrame();
  EXPECT_EQ(Pixel(45, 10), 0xFF00FFu);
  dialog->popups.Clear(false);
  MovedFrame();
  EXPECT_LE(Difference(), 2);
  // The long-press strip the same way.
  TDibIG strip;
  ASSERT_TRUE(strip.Create(640, 64, 32));
  strip.Fill(TColorIG(0x00FFFFu), 255);
  engine.configuration.commonContextMenuAnimation = engine.resourceManager.RegisterMemoryBitmap(&strip);
  engine.lastX = 40;
  engine.lastY = 10;
  engine.longPressShown = true;
  MovedFrame();
  EXPECT_EQ(Pixel(40, 10), 0x00FFFFu);
  engine.longPressShown = false;
  MovedFrame();
  EXPECT_LE(Difference(), 2);
  engine.resourceManager.UnregisterMemoryBitmap(&strip);
}

TEST_F(Compositor, BusyModeWithoutTheHourglassKeepsTheLastFrame) {
  ColourPage* page = Push(0x00FF00, true);
  Frame();
  const int32_t frames = engine.frameCount;
  engine.busyMode = true;
  Frame();
  engine.busyMode = false;
  EXPECT_EQ(page->paints, 1);
  EXPECT_EQ(engine.frameCount, frames);
  EXPECT_EQ(Pixel(50, 50), 0x00FF00u);
}

TEST_F(Compositor, BusyClockPaintsTheHourglassAtOnceAfterTwoFrames) {
  Push(0x00FF00, true);
  TDibIG clock;
  ASSERT_TRUE(clock.Create(10, 10, 32));
  clock.Fill(TColorIG(0x0000FFu), 255);
  const DString handle = engine.resourceManager.RegisterMemoryBitmap(&clock);
  ASSERT_FALSE(handle.IsEmpty());
  // The hourglass is found by name: a memory bitmap stands in for the skin's file.
  TDibIG* found = engine.resourceManager.GetBitmap(handle.c_str());
  ASSERT_EQ(found, &clock);
  engine.OnBusyClock(true);  // fewer than two frames: nothing
  EXPECT_EQ(engine.invalidateCalls[2], 0);
  Frame();
  Frame();
  engine.OnBusyClock(true);
  EXPECT_EQ(engine.invalidateCalls[2], 1);
  EXPECT_FALSE(engine.busyMode);
  engine.resourceManager.UnregisterMemoryBitmap(&clock);
}

TEST_F(Compositor, LongPressStripRunsThroughInHalfTheLongPressTime) {
  Push(0x000000, true);
  engine.Clock().Advance(2000);
  // Ten 64 x 64 frames, frame i filled with red i * 20 + 10.
  TDibIG strip;
  ASSERT_TRUE(strip.Create(640, 64, 32));
  for (int32_t f = 0; f < 10; f++)
    for (int32_t y = 0; y < 64; y++)
      for (int32_t x = 0; x < 64; x++) strip.SetPixel(f * 64 + x, y, TColorIG(static_cast<uint32_t>(f * 20 + 10)), 255);
  engine.configuration.commonContextMenuAnimation = engine.resourceManager.RegisterMemoryBitmap(&strip);
  engine.configuration.transparentColour = TColorIG(0xFF00FFu);
  engine.longPressTime = 600;
  engine.lastX = 50;
  engine.lastY = 40;
  struct Case {
    uint32_t elapsed;
    int32_t frame;
  } cases[] = {{0, 0}, {150, 4}, {299, 8}, {300, 9}, {1000, 9}};
  for (const Case& c : cases) {
    engine.longPressShown = true;
    engine.longPressStart = engine.GetTicks() - c.elapsed;
    Frame();
    EXPECT_EQ(Pixel(50, 40), static_cast<uint32_t>(c.frame * 20 + 10)) << c.elapsed;
    EXPECT_EQ(Pixel(50 - 32, 40 - 32), static_cast<uint32_t>(c.frame * 20 + 10)) << c.elapsed;  // centred
  }
  engine.resourceManager.UnregisterMemoryBitmap(&strip);
}

TEST_F(Compositor, TouchCrossesKeepElevenPointsAndMarkTheNewest) {
  Push(0x000000, true);
  TvarConfigBool setting("touchPoints", true);
  engine.touchPointsSetting = &setting;
  for (int32_t i = 0; i < 12; i++) {
    engine.OnMouseDown(5 + i * 5, 10 + i * 5, 0, 0);
    engine.OnMouseUp(5 + i * 5, 10 + i * 5, 0, 0);
  }
  EXPECT_EQ(engine.touchPoints.Count(), 11);
  Frame();
  const TPointIG newest = *engine.touchPoints.At(10);
  EXPECT_EQ(Pixel(newest.x + 15, newest.y), 0x0000FFu);  // the long red arm
  const TPointIG older = *engine.touchPoints.At(5);
  EXPECT_EQ(Pixel(older.x + 5, older.y), 0x7E7EFFu);
  EXPECT_EQ(Pixel(older.x, older.y + 15), 0u);           // short arms
  engine.touchPointsSetting = nullptr;
}

}  // namespace
