// The desktop-window engine on the offscreen backend: placement and centring, window modes,
// the modal loop and timer 6, continuous repaints while pressed, the wake-up hook's swallowed
// click, WM_CLOSE routing and Terminate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WinCETestKit.h"

namespace {

std::string ClientText(const TWinRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.Width()) + "x" +
         std::to_string(r.Height());
}

struct PlacementCase {
  const char* name;
  int32_t screenWidth;
  int32_t screenHeight;
  WinCEArgs args;
  const char* client;  // expected client area on the screen
};

WinCEArgs With(int32_t mode, float zoom, int32_t fw, int32_t fh, int32_t x, int32_t y, const char* placement) {
  WinCEArgs a;
  a.mode = mode;
  a.zoom = zoom;
  a.fixedWidth = fw;
  a.fixedHeight = fh;
  a.x = x;
  a.y = y;
  a.placement = placement;
  return a;
}

}  // namespace

TEST_F(WinCETest, PlacesTheWindowFromDefaultsFixedSizesPositionsAndThePlacementText) {
  const PlacementCase cases[] = {
      {"landscape default", 1920, 1080, With(1, 1, 0, 0, -1, -1, ""), "560,240 800x600"},
      {"portrait default", 1080, 1920, With(1, 1, 0, 0, -1, -1, ""), "240,560 600x800"},
      {"saved placement", 1920, 1080, With(1, 1, 0, 0, -1, -1, "1,100,80,1024,700"), "100,80 1024x700"},
      {"blanks in placement", 1920, 1080, With(1, 1, 0, 0, -1, -1, " 1, 100 ,80,1024,700 "), "100,80 1024x700"},
      {"placement of another mode", 1920, 1080, With(1, 1, 0, 0, -1, -1, "2,100,80,1024,700"), "560,240 800x600"},
      {"placement too narrow", 1920, 1080, With(1, 1, 0, 0, -1, -1, "1,100,80,50,700"), "560,240 800x600"},
      {"placement at x 0", 1920, 1080, With(1, 1, 0, 0, -1, -1, "1,0,80,1024,700"), "560,240 800x600"},
      {"placement of four values", 1920, 1080, With(1, 1, 0, 0, -1, -1, "1,100,80,1024"), "560,240 800x600"},
      {"placement of six values", 1920, 1080, With(1, 1, 0, 0, -1, -1, "1,100,80,1024,700,5"), "560,240 800x600"},
      {"placement not numbers", 1920, 1080, With(1, 1, 0, 0, -1, -1, "1,a,80,1024,700"), "560,240 800x600"},
      {"placement ignored with a position", 1920, 1080, With(1, 1, 0, 0, 300, -1, "1,100,80,1024,700"),
       "300,240 800x600"},
      {"fixed size divided by the zoom", 1920, 1080, With(1, 2, 1000, 500, -1, -1, ""), "710,415 500x250"},
      {"fixed size with zoom 0", 1920, 1080, With(1, 0, 1000, 500, -1, -1, ""), "460,290 1000x500"},
      {"fixed size with a negative zoom", 1920, 1080, With(1, -1, 1000, 500, -1, -1, ""), "460,290 1000x500"},
      {"huge fixed size", 1920, 1080, With(1, 1, 100000, 600, -1, -1, ""), "-15423,240 32767x600"},
      {"negative fixed size", 1920, 1080, With(1, 1, -40, 600, -1, -1, ""), "959,240 1x600"},
      {"frame above the screen moves down to 10", 1920, 1080, With(1, 1, 0, 0, 100, 0, ""), "100,41 800x600"},
      {"minimised start is placed like a normal one", 1920, 1080, With(4, 1, 0, 0, -1, -1, ""), "560,240 800x600"},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    off->SetScreen(c.screenWidth, c.screenHeight, {0, 0, c.screenWidth, c.screenHeight - 40});
    Make(c.args);
    if (std::string(c.name) == "huge fixed size" || std::string(c.name) == "negative fixed size") {
      // The left edge of the frame is moved onto the screen.
      const TWinRect client = off->ClientOnScreen();
      EXPECT_EQ(client.Width(), c.name[0] == 'h' ? 32767 : 1);
      EXPECT_GE(client.left - 8, 0);
    } else {
      EXPECT_EQ(ClientText(off->ClientOnScreen()), c.client);
    }
    engine.reset();
  }
}

TEST_F(WinCETest, StartModesShowTheWindowAndSizeReportsKeepTheModeMembers) {
  struct Case {
    int32_t mode;
    TShowMode shown;
    bool topmost;
    int32_t modeAfterReports;
  } cases[] = {
      {0, TShowMode::Maximised, false, 2},  {1, TShowMode::Normal, false, 1},
      {2, TShowMode::Maximised, false, 2},  {3, TShowMode::FullScreen, false, 3},
      {4, TShowMode::Normal, false, 1},     {5, TShowMode::Normal, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    WinCEArgs args;
    args.mode = c.mode;
    WinCEEngine& e = Make(args);
    EXPECT_EQ(GetWindowShowMode(), c.shown);
    EXPECT_EQ(off->Topmost(), c.topmost);
    Pump();  // the move and size reports of the placement and of the mode
    EXPECT_EQ(e.windowMode, c.modeAfterReports);
    engine.reset();
  }
}

TEST_F(WinCETest, SetWindowModeChangesTheWindowAndActivationRestoresAMinimisedOne) {
  WinCEEngine& e = Make();
  Pump();
  e.SetWindowMode(3, false);
  EXPECT_EQ(GetWindowShowMode(), TShowMode::FullScreen);
  EXPECT_EQ(e.savedWindowMode, 1);
  Pump();
  EXPECT_EQ(e.windowMode, 3);
  EXPECT_EQ(e.configuration.screenWidth, 1920);
  EXPECT_EQ(e.configuration.screenHeight, 1080);

  e.SetWindowMode(4, false);
  EXPECT_EQ(GetWindowShowMode(), TShowMode::Minimised);
  Pump();
  EXPECT_EQ(e.windowMode, 4);
  EXPECT_EQ(e.savedWindowMode, 3);

  off->InjectActivate(true);
  Pump();
  EXPECT_EQ(GetWindowShowMode(), TShowMode::FullScreen);
  EXPECT_EQ(e.windowMode, 3);
  EXPECT_TRUE(e.hasFocus);

  // Unchanged mode without force: nothing; with force the window is set again.
  off->ClearWindowOps();
  e.SetWindowMode(3, false);
  EXPECT_TRUE(off->WindowOps().empty());
  e.SetWindowMode(3, true);
  EXPECT_FALSE(off->WindowOps().empty());

  // A maximise report while restored sets mode 2 without touching the window.
  e.SetWindowMode(1, false);
  Pump();
  EXPECT_EQ(e.windowMode, 1);
  SetWindowShowMode(TShowMode::Maximised);  // as the user's maximise button does
  off->ClearWindowOps();
  Pump();
  EXPECT_EQ(e.windowMode, 2);
  EXPECT_EQ(e.savedWindowMode, 1);
  EXPECT_TRUE(off->WindowOps().empty());
}

TEST_F(WinCETest, TheModalLoopRunsTheTickOnTimer6AndReturnsWhenItsPageCloses) {
  WinCEEngine& e = Make();
  RecordingPage* main = Show("main");
  RecordingPage dialog(&e, "dialog");
  off->At(1000, [&] { dialog.ClosePage(true); });
  const int32_t ticksBefore = e.ticks;
  EXPECT_TRUE(e.ShowModal(&dialog));
  EXPECT_EQ(e.GetTopPage(), main);
  EXPECT_FALSE(e.exiting);
  // The page marked closed at 1000 ms leaves at the next tick; ticks every 100 ms.
  EXPECT_GE(off->Now(), 1000.0);
  EXPECT_LE(off->Now(), 1100.0);
  EXPECT_GE(e.ticks - ticksBefore, 10);
  EXPECT_LE(e.ticks - ticksBefore, 13);
}

TEST_F(WinCETest, WhileThePointerIsHeldTheLoopRepaintsContinuously) {
  WinCEEngine& e = Make();
  Show("main");
  RecordingPage dialog(&e, "dialog");
  int32_t idleFrames = 0, heldFrames = 0;
  off->At(500, [&] { idleFrames = off->PresentCount(); });
  off->At(600, [&] { off->InjectMouseButton(TOffscreenBackend::TMouseButton::Left, true, 10, 10); });
  off->At(1100, [&] {
    heldFrames = off->PresentCount() - idleFrames;
    off->InjectMouseButton(TOffscreenBackend::TMouseButton::Left, false, 10, 10);
  });
  off->At(2000, [&] { dialog.ClosePage(false); });
  e.ShowModal(&dialog);
  // Idle: only the frames the page changes asked for. Held for 500 ms: a frame every 16 ms.
  EXPECT_LT(idleFrames, 10);
  EXPECT_GE(heldFrames, 25);
  EXPECT_LE(heldFrames, 40);
  EXPECT_FALSE(e.pressed);
  EXPECT_FALSE(HasCapture());
}

namespace {
// A page that, while it moves (here: while the pointer is held), asks for another paint as it
// paints, as a moving page may.
class RepaintingPage : public RecordingPage {
 public:
  using RecordingPage::RecordingPage;
  void Paint(IDC* idc, int32_t originX, int32_t originY) override {
    RecordingPage::Paint(idc, originX, originY);
    paints++;
    if (engine->pressed) Invalidate();
    // Without the loop's wait the clock stands still: the test ends itself instead of hanging.
    if (paints > 5000 && !closed) ClosePage(false);
  }
  int32_t paints = 0;
};
}  // namespace

// While the loop repaints continuously, a paint request made during a paint waits for the
// next frame: the loop still waits for the frame timer, and time goes on.
TEST_F(WinCETest, APageThatAsksForAPaintWhilePaintingStillLetsTheFramesWait) {
  WinCEEngine& e = Make();
  Show("main");
  RepaintingPage dialog(&e, "dialog");
  bool released = false;
  off->At(600, [&] { off->InjectMouseButton(TOffscreenBackend::TMouseButton::Left, true, 10, 10); });
  off->At(1100, [&] {
    released = true;
    off->InjectMouseButton(TOffscreenBackend::TMouseButton::Left, false, 10, 10);
  });
  off->At(2000, [&] { dialog.ClosePage(false); });
  e.ShowModal(&dialog);
  EXPECT_TRUE(released);
  EXPECT_GE(off->Now(), 2000.0);
  // A frame every 16 ms while held, and the paints the page asked for when idle.
  EXPECT_LT(dialog.paints, 200);
}

TEST_F(WinCETest, APressEatenByTheWakeUpHookEatsItsMovesAndRelease) {
  WinCEEngine& e = Make();
  Show("main");
  int32_t hookCalls = 0;
  e.callbackUserData = &hookCalls;
  e.callbackWakeUpClick = [](void* user) { return ++*static_cast<int32_t*>(user) == 1; };
  off->InjectMouseButton(TOffscreenBackend::TMouseButton::Left, true, 30, 40);
  Pump();
  EXPECT_TRUE(e.swallowedClick);
  EXPECT_FALSE(e.pressed);
  off->InjectMouseMove(200, 40);
  Pump();
  EXPECT_EQ(e.lastX, 0);
  off->InjectMouseButton(TOffscreenBackend::TMouseButton::Left, false, 200, 40);
  Pump();
  EXPECT_FALSE(e.swallowedClick);
  // The next press is the page's.
  off->InjectMouseButton(TOffscreenBackend::TMouseButton::Left, true, 30, 40);
  Pump();
  EXPECT_TRUE(e.pressed);
  EXPECT_EQ(e.pressX, 30);
  EXPECT_TRUE(HasCapture());
  off->InjectMouseButton(TOffscreenBackend::TMouseButton::Left, false, 30, 40);
  Pump();
  EXPECT_FALSE(HasCapture());
}

TEST_F(WinCETest, ClosingGoesToARegisteredPageFirstAndOtherwiseEndsTheEngine) {
  WinCEEngine& e = Make();
  RecordingPage* main = Show("main");
  e.RegisterNativeMessage(WM_CLOSE, "WM_CLOSE", main);
  off->InjectClose();
  Pump();
  ASSERT_FALSE(main->Names().empty());
  EXPECT_EQ(main->Names().back(), "WM_CLOSE");
  EXPECT_FALSE(e.exiting);
  EXPECT_TRUE(e.HasWindow());

  e.UnregisterNativeMessage(WM_CLOSE, main);
  RecordingPage dialog(&e, "dialog");
  off->At(off->Now() + 300, [&] { off->InjectClose(); });
  e.ShowModal(&dialog);  // returns: the engine exits
  EXPECT_TRUE(e.exiting);
  EXPECT_FALSE(e.HasWindow());
  EXPECT_LE(off->Now(), 400.0);
}

TEST_F(WinCETest, TerminateOnTheOffscreenBackendIsRecordedAndEndsTheLoops) {
  WinCEEngine& e = Make();
  Show("main");
  RecordingPage outer(&e, "outer");
  RecordingPage inner(&e, "inner");
  bool innerReturned = false;
  off->At(200, [&] {
    e.ShowModal(&inner);
    innerReturned = true;
  });
  off->At(500, [&] { e.Terminate(); });
  e.ShowModal(&outer);
  EXPECT_TRUE(innerReturned);
  EXPECT_TRUE(e.terminateRequested);
  EXPECT_TRUE(e.exiting);
  EXPECT_LT(off->Now(), 700.0);
}

TEST_F(WinCETest, AnEmptiedStackOrTheEndOfInputEndsTheModalLoop) {
  WinCEEngine& e = Make();
  // No page: a loop at depth 0 has nothing to wait for.
  e.RunMessageLoop(0);
  EXPECT_FALSE(e.exiting);
  // The offscreen backend's time limit ends the input: the loop ends and the engine exits.
  off->SetTimeLimit(2000);
  Show("main");
  RecordingPage dialog(&e, "dialog");
  e.ShowModal(&dialog);
  EXPECT_TRUE(e.exiting);
  EXPECT_TRUE(off->TimeLimitReached());
}

TEST_F(WinCETest, TitleErrorBoxZoomAndCapabilities) {
  WinCEArgs args;
  args.keyboardKind = 1;
  WinCEEngine& e = Make(args);
  e.SetTitle("Ondrel - map");
  EXPECT_EQ(off->Title(), "Ondrel - map");
  e.ShowErrorMessage("Disk full", "Error");
  ASSERT_EQ(off->MessageBoxes().size(), 1u);
  EXPECT_EQ(off->MessageBoxes()[0].first, "Error");
  EXPECT_EQ(off->MessageBoxes()[0].second, "Disk full");
  EXPECT_FALSE(e.HasHardwareKeyboard());
  EXPECT_TRUE(e.HasHardwareMouse());
  EXPECT_TRUE(e.PlatformQuery71());
  EXPECT_EQ(e.platformKind, 1);

  // Zoom 2 in a normal window doubles the outer size, corner kept; below 1 it halves it.
  Pump();
  TWinRect before;
  ASSERT_TRUE(GetWindowRect(before));
  e.SetZoom(2.0f);
  TWinRect after;
  GetWindowRect(after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.Width(), before.Width() * 2);
  EXPECT_FLOAT_EQ(e.configuration.skinScale, 2.0f);
  e.SetZoom(0.5f);
  EXPECT_FLOAT_EQ(e.configuration.skinScale, 1.0f);
  GetWindowRect(after);
  EXPECT_EQ(after.Width(), before.Width() * 2 - before.Width());
  e.SetZoom(-3.0f);  // no usable scale: 1, unchanged
  EXPECT_FLOAT_EQ(e.configuration.skinScale, 1.0f);

  // Zoom -2 follows the screen shown against the skin's design screen, and the window keeps
  // its size (it is what the scale follows); a number afterwards is a scale of its own again.
  e.configuration.designScreenWidth = 800;
  e.configuration.designScreenHeight = 480;
  e.configuration.screenWidth = 1280;
  e.configuration.screenHeight = 720;
  GetWindowRect(before);
  e.SetZoom(-2.0f);
  EXPECT_TRUE(e.configuration.scaleByScreenSize);
  EXPECT_FLOAT_EQ(e.configuration.skinScale, 1.5f);
  GetWindowRect(after);
  EXPECT_EQ(after.Width(), before.Width());
  EXPECT_EQ(after.Height(), before.Height());
  e.SetZoom(1.0f);
  EXPECT_FALSE(e.configuration.scaleByScreenSize);
  EXPECT_FLOAT_EQ(e.configuration.skinScale, 1.0f);
}
