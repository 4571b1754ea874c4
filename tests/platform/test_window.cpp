// The main window on the offscreen backend: placement, modes, frames, pointer input, capture,
// splash, drops, clipboard, message box and screen facts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformFixture.h"

namespace {

using WindowTest = OffscreenTest;

// The client area is what gets centred, not the framed outer rectangle: (1920 - 640) / 2 = 640
// across and (1040 - 480) / 2 = 280 down, using the 1040-row work area rather than the 1080-row
// screen.
TEST_F(WindowTest, CreatedHiddenAndCentredOnTheWorkArea) {
  EXPECT_EQ(GetWindowShowMode(), TShowMode::Hidden);
  TWinRect client;
  ASSERT_TRUE(GetClientRect(client));
  EXPECT_EQ(client, (TWinRect{0, 0, 640, 480}));
  EXPECT_EQ(off->ClientOnScreen(), (TWinRect{640, 280, 1280, 760}));
  EXPECT_EQ(off->Title(), "Ondrel");
  // Only one main window.
  EXPECT_EQ(CreateMainWindow("ZARNTARVOMAINW", "again", nullptr, nullptr), kNoWindow);
  EXPECT_TRUE(IsMainWindow(kMainWindow));
  EXPECT_FALSE(IsMainWindow(2));
}

// Follows one placement through each view of it: the outer rectangle, the client rectangle, point
// conversion, the recorded operation and the queued messages. MoveWindow takes outer coordinates,
// so a caller who wants a certain client area has to grow it with AdjustWindowRect first.
TEST_F(WindowTest, PlacementThroughTheFrame) {
  off->ClearWindowOps();
  // The client rectangle (100, 80) 1024 x 700 grown by the frame is the outer rectangle.
  TWinRect rect{100, 80, 1124, 780};
  // The frame adds 8 pixels left, right and below and 31 above, so 1024 x 700 becomes 1040 x 739.
  // Other tests here rely on the same four numbers.
  AdjustWindowRect(rect);
  EXPECT_EQ(rect, (TWinRect{92, 49, 1132, 788}));
  ASSERT_TRUE(MoveWindow(rect));
  TWinRect client, outer;
  ASSERT_TRUE(GetClientRect(client));
  EXPECT_EQ(client, (TWinRect{0, 0, 1024, 700}));
  ASSERT_TRUE(GetWindowRect(outer));
  EXPECT_EQ(outer, rect);
  int32_t x = 0, y = 0;
  // Both conversions work in place. Client point (0, 0) becomes (100, 80), the client corner
  // rather than the outer corner (92, 49), and converting back has to return exactly to zero.
  ClientToScreen(x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 80);
  ScreenToClient(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(off->WindowOps(), std::vector<std::string>{"move 92,49 1040x739"});
  // The desktop tells the window where it went and how big it is.
  const std::vector<TMsg> msgs = Drain();
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0].message, WM_MOVE);
  // WM_MOVE carries the client origin on the screen, not the x and y given to MoveWindow, which
  // were 92 and 49.
  EXPECT_EQ(XFromLParam(msgs[0].lParam), 100);
  EXPECT_EQ(YFromLParam(msgs[0].lParam), 80);
  EXPECT_EQ(msgs[1].message, WM_SIZE);
  EXPECT_EQ(msgs[1].wParam, SIZE_RESTORED);
  EXPECT_EQ(XFromLParam(msgs[1].lParam), 1024);
  EXPECT_EQ(YFromLParam(msgs[1].lParam), 700);
}

// An empty outer rectangle is smaller than the frame alone, so subtracting the frame would leave a
// negative client size. Each side is held at one pixel instead, and the move still succeeds.
TEST_F(WindowTest, DegenerateSizesBecomeOnePixel) {
  ASSERT_TRUE(MoveWindow({10, 10, 10, 10}));
  TWinRect client;
  GetClientRect(client);
  EXPECT_EQ(client, (TWinRect{0, 0, 1, 1}));
}

// Walks one window through the modes in sequence, so each row starts from the state the row before
// it left. Reordering the rows changes what the minimised row and the last row have to expect.
TEST_F(WindowTest, ShowModesChangeTheClientAreaAndReportTheSizeKind) {
  struct Case {
    TShowMode mode;
    const char* op;
    uintptr_t sizeKind;
    TWinRect client;  // on the screen; unchanged for minimised
  };
  // Maximised fills the work area less the 31-pixel title, with no side borders. Minimised repeats
  // the full-screen rectangle because that was the mode before it. The final Normal row shows that
  // the first placement survived all three other modes.
  const Case cases[] = {
      {TShowMode::Normal, "show normal", SIZE_RESTORED, {640, 280, 1280, 760}},
      {TShowMode::Maximised, "show maximised", SIZE_MAXIMIZED, {0, 31, 1920, 1040}},
      {TShowMode::FullScreen, "show fullscreen", SIZE_MAXIMIZED, {0, 0, 1920, 1080}},
      {TShowMode::Minimised, "show minimised", SIZE_MINIMIZED, {0, 0, 1920, 1080}},
      {TShowMode::Normal, "show normal", SIZE_RESTORED, {640, 280, 1280, 760}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    off->ClearWindowOps();
    SetWindowShowMode(c.mode);
    EXPECT_EQ(GetWindowShowMode(), c.mode);
    EXPECT_EQ(off->WindowOps(), std::vector<std::string>{c.op});
    EXPECT_EQ(off->ClientOnScreen(), c.client);
    // Guards the loop below: without it, a mode change that sent no WM_SIZE would pass, as no
    // check inside the loop would run.
    bool sized = false;
    for (const TMsg& m : Drain()) {
      if (m.message != WM_SIZE) continue;
      sized = true;
      EXPECT_EQ(m.wParam, c.sizeKind);
      // For a minimised window only the size kind is checked, since its client rectangle is merely
      // the one kept from before.
      if (c.sizeKind != SIZE_MINIMIZED) {
        EXPECT_EQ(XFromLParam(m.lParam), c.client.Width());
        EXPECT_EQ(YFromLParam(m.lParam), c.client.Height());
      }
    }
    EXPECT_TRUE(sized);
  }
}

// A move while maximised must not disturb what is on the screen; it is remembered and takes effect
// when the window returns to normal.
TEST_F(WindowTest, MovingAMaximisedWindowSetsItsRestoredPlace) {
  SetWindowShowMode(TShowMode::Maximised);
  MoveWindow({0, 0, 416, 339});
  EXPECT_EQ(off->ClientOnScreen(), (TWinRect{0, 31, 1920, 1040}));
  SetWindowShowMode(TShowMode::Normal);
  // The outer rectangle 416 x 339 less the frame (16 across, 39 down) is a 400 x 300 client area
  // starting at (8, 31).
  EXPECT_EQ(off->ClientOnScreen(), (TWinRect{8, 31, 408, 331}));
}

// The expected list fixes the order of the calls as well as their text, so a call that is dropped,
// repeated or delayed shows up here.
TEST_F(WindowTest, TopmostTitleCaptureAndCursorAreRecorded) {
  off->ClearWindowOps();
  SetWindowTopmost(true);
  SetWindowTitle("Ondrel - map");
  SetCapture();
  EXPECT_TRUE(HasCapture());
  ReleaseCapture();
  EXPECT_FALSE(HasCapture());
  SetCursorShape(TCursorShape::Wait);
  SetWindowTopmost(false);
  EXPECT_FALSE(off->Topmost());
  EXPECT_EQ(off->Title(), "Ondrel - map");
  const std::vector<std::string> expected = {"topmost 1", "title \"Ondrel - map\"", "capture 1",
                                             "capture 0", "cursor wait", "topmost 0"};
  EXPECT_EQ(off->WindowOps(), expected);
}

// The frame is wider and shorter than the client area on purpose: one presentation covers both
// cutting at the right edge and filling below the last row.
TEST_F(WindowTest, PresentedFrameIsKeptCutToTheClientArea) {
  MoveWindow({0, 0, 16 + 4, 39 + 3});  // client 4 x 3
  // A 6 x 2 frame with padding at the end of each row; pixel (x, y) = blue x, green y.
  const int32_t w = 6, h = 2, stride = w * 4 + 8;
  std::vector<uint8_t> pixels(static_cast<size_t>(stride) * h, 0xEE);
  for (int32_t y = 0; y < h; y++) {
    for (int32_t x = 0; x < w; x++) {
      uint8_t* p = &pixels[static_cast<size_t>(y) * stride + x * 4];
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = 0x80;
      p[3] = 0xFF;
    }
  }
  ASSERT_TRUE(PresentFrame(pixels.data(), w, h, stride));
  EXPECT_EQ(off->PresentCount(), 1);
  EXPECT_EQ(off->FrameWidth(), 4);
  EXPECT_EQ(off->FrameHeight(), 3);
  EXPECT_EQ(off->FramePixel(0, 0), 0xFF800000u);
  // Proves that the stride is honoured: with rows taken as 24 bytes, this position would read
  // pixel (1, 1) and give 0xFF800101.
  EXPECT_EQ(off->FramePixel(3, 1), 0xFF800103u);
  EXPECT_EQ(off->FramePixel(2, 2), 0u);  // below the frame: black
  EXPECT_EQ(off->FramePixel(4, 0), 0u);  // outside the window
  std::vector<uint8_t> read;
  int32_t rw = 0, rh = 0;
  // Reading back must give the same bytes as the stored frame, so screenshots taken this way match
  // what FramePixel reports.
  ASSERT_TRUE(off->ReadPresentedFrame(read, rw, rh));
  EXPECT_EQ(read, off->FramePixels());
  // Invalid frames are refused.
  EXPECT_FALSE(PresentFrame(nullptr, 1, 1, 4));
  EXPECT_FALSE(PresentFrame(pixels.data(), 0, 1, 4));
  EXPECT_FALSE(PresentFrame(pixels.data(), 2, 1, 4));  // stride shorter than a row
  EXPECT_EQ(off->PresentCount(), 1);
}

// ---- Pointer input -------------------------------------------------------------------------

TEST_F(WindowTest, MouseButtonsCarryPositionAndHeldButtons) {
  using B = TOffscreenBackend::TMouseButton;
  // The negative y lies above the client area, as happens while dragging out of the window, and
  // checks that coordinates are unpacked from lParam as signed values.
  off->InjectMouseButton(B::Left, true, 10, -5);
  off->InjectMouseMove(12, 7);
  off->InjectMouseButton(B::Right, true, 12, 7);
  off->InjectMouseButton(B::Left, false, 13, 8);
  off->InjectMouseButton(B::Right, false, 13, 8);
  off->InjectMouseButton(B::Middle, true, 1, 2);
  off->InjectMouseButton(B::Middle, false, 1, 2);
  struct Expect {
    uint32_t message;
    uintptr_t flags;
    int32_t x, y;
  };
  // The flags describe the buttons after the event: a press includes its own button, a release
  // does not. Releasing left while right is held therefore carries MK_RBUTTON alone.
  const Expect expected[] = {
      {WM_LBUTTONDOWN, MK_LBUTTON, 10, -5}, {WM_MOUSEMOVE, MK_LBUTTON, 12, 7},
      {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 12, 7}, {WM_LBUTTONUP, MK_RBUTTON, 13, 8},
      {WM_RBUTTONUP, 0, 13, 8}, {WM_MBUTTONDOWN, MK_MBUTTON, 1, 2}, {WM_MBUTTONUP, 0, 1, 2},
  };
  const std::vector<TMsg> msgs = Drain();
  ASSERT_EQ(msgs.size(), std::size(expected));
  for (size_t i = 0; i < msgs.size(); i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(msgs[i].window, kMainWindow);
    EXPECT_EQ(msgs[i].message, expected[i].message);
    EXPECT_EQ(msgs[i].wParam, expected[i].flags);
    EXPECT_EQ(XFromLParam(msgs[i].lParam), expected[i].x);
    EXPECT_EQ(YFromLParam(msgs[i].lParam), expected[i].y);
  }
}

// Unlike the button messages, the wheel message carries screen coordinates, so a handler must call
// ScreenToClient before using the point. Client (5, 6) arrives as (645, 286).
TEST_F(WindowTest, WheelStepsOf120AtTheScreenPoint) {
  for (int32_t notches : {1, -1, 3, -2}) {
    off->InjectWheel(5, 6, notches);
    const std::vector<TMsg> msgs = Drain();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].message, WM_MOUSEWHEEL);
    // The high word is signed: -2 notches must read as -240, not as a large positive number.
    EXPECT_EQ(HighWordSigned(msgs[0].wParam), notches * 120);
    int32_t x = XFromLParam(msgs[0].lParam), y = YFromLParam(msgs[0].lParam);
    EXPECT_EQ(x, 640 + 5);
    EXPECT_EQ(y, 280 + 6);
    ScreenToClient(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
  }
}

// Activation sends two messages each way, WM_ACTIVATE first and the focus message after it. The
// close request is only a message, and the events injected after it still arrive.
TEST_F(WindowTest, CloseAndActivationArriveAsMessages) {
  off->InjectClose();
  off->InjectActivate(true);
  off->InjectActivate(false);
  const std::vector<TMsg> msgs = Drain();
  ASSERT_EQ(msgs.size(), 5u);
  EXPECT_EQ(msgs[0].message, WM_CLOSE);
  EXPECT_EQ(msgs[1].message, WM_ACTIVATE);
  EXPECT_EQ(msgs[1].wParam, WA_ACTIVE);
  EXPECT_EQ(msgs[2].message, WM_SETFOCUS);
  EXPECT_EQ(msgs[3].wParam, WA_INACTIVE);
  EXPECT_EQ(msgs[4].message, WM_KILLFOCUS);
}

// ---- Drops ---------------------------------------------------------------------------------

TEST_F(WindowTest, DragAndDropCarryFilesTextAndPoint) {
  // Both events are queued before either is queried, so the data behind each handle has to outlive
  // the injection. The blank, comma and bracket in the names check that paths are kept apart
  // without being split at such characters.
  off->InjectDragOver(30, 40, {"/tmp/a b.gpx"}, "");
  off->InjectDrop(31, 41, {"/tmp/a b.gpx", "/tmp/c,d).kml"}, "https://example.org/x");
  const std::vector<TMsg> msgs = Drain();
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0].message, WM_DRAGOVERFILES);
  EXPECT_EQ(msgs[1].message, WM_DROPFILES);
  TDropData over, drop;
  ASSERT_TRUE(DragQueryDrop(msgs[0].wParam, over));
  EXPECT_FALSE(over.isDrop);
  // The answer to a drag-over is a separate call, not a return value of the message; refusing is
  // recorded as 0.
  SetDropEffect(false);
  EXPECT_EQ(off->DropEffectAnswer(), 0);
  ASSERT_TRUE(DragQueryDrop(msgs[1].wParam, drop));
  EXPECT_TRUE(drop.isDrop);
  EXPECT_EQ(drop.x, 31);
  EXPECT_EQ(drop.y, 41);
  EXPECT_EQ(drop.files, (std::vector<std::string>{"/tmp/a b.gpx", "/tmp/c,d).kml"}));
  EXPECT_EQ(drop.text, "https://example.org/x");
  // DragFinish ends the life of the handle. A query after it fails just like one with a number
  // that was never handed out.
  DragFinish(msgs[1].wParam);
  EXPECT_FALSE(DragQueryDrop(msgs[1].wParam, drop));
  EXPECT_FALSE(DragQueryDrop(12345, drop));
}

// Seventeen drops are injected and none is finished, so the oldest is given up and sixteen remain.
// Its message is still delivered, which is why a handler must check the result of DragQueryDrop.
TEST_F(WindowTest, UnfinishedDropsAreForgottenAfterSixteenNewerOnes) {
  off->InjectDrop(0, 0, {"/first"}, "");
  for (int i = 0; i < 16; i++) off->InjectDrop(0, 0, {"/later"}, "");
  const std::vector<TMsg> msgs = Drain();
  ASSERT_EQ(msgs.size(), 17u);
  TDropData d;
  EXPECT_FALSE(DragQueryDrop(msgs[0].wParam, d));
  EXPECT_TRUE(DragQueryDrop(msgs[1].wParam, d));
  EXPECT_TRUE(DragQueryDrop(msgs[16].wParam, d));
}

// ---- Splash, message box, clipboard, screen ------------------------------------------------

TEST_F(WindowTest, SplashShowsAndHides) {
  const uint8_t magentaAndBlue[8] = {0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF};
  off->ClearWindowOps();
  ASSERT_TRUE(ShowSplashWindow(magentaAndBlue, 2, 1, 8, 959, 540));
  EXPECT_TRUE(IsSplashWindowShown());
  EXPECT_TRUE(off->SplashColourKeyApplied());
  EXPECT_EQ(off->SplashRect(), (TWinRect{959, 540, 961, 541}));
  EXPECT_EQ(off->SplashPixels(), std::vector<uint8_t>(magentaAndBlue, magentaAndBlue + 8));
  HideSplashWindow();
  // The second call finds nothing to hide and must record nothing; the list below holds a single
  // hide.
  HideSplashWindow();
  EXPECT_FALSE(IsSplashWindowShown());
  EXPECT_EQ(off->WindowOps(),
            (std::vector<std::string>{"splash show 959,540 2x1", "splash hide"}));
  EXPECT_FALSE(ShowSplashWindow(nullptr, 2, 1, 8, 0, 0));
  EXPECT_FALSE(ShowSplashWindow(magentaAndBlue, 0, 1, 8, 0, 0));
  EXPECT_FALSE(IsSplashWindowShown());
}

// With a result of 0 the text must also reach standard error, so that the user can still find it.
// Both boxes are recorded, as pairs with the title first, the reverse of the argument order.
TEST_F(WindowTest, ErrorBoxIsRecordedWithItsResult) {
  EXPECT_EQ(ShowErrorMessageBox("Error: no engine", "Ondrel"), IDOK);
  off->SetMessageBoxResult(0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ShowErrorMessageBox("second", "Ondrel"), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("second"), std::string::npos);
  ASSERT_EQ(off->MessageBoxes().size(), 2u);
  EXPECT_EQ(off->MessageBoxes()[0], (std::pair<std::string, std::string>{"Ondrel", "Error: no engine"}));
}

TEST_F(WindowTest, ClipboardFunctionsFitTheEngineLibraryRoute) {
  // The shapes the engine library's clipboard route takes.
  bool (*set)(void*, const char*) = &PlatformClipboardSetText;
  bool (*get)(void*, DString&) = &PlatformClipboardGetText;
  // The first argument is a context that these functions do not need. The text is UTF-8 and must
  // come back byte for byte; setting null empties the clipboard instead of failing.
  ASSERT_TRUE(set(nullptr, "Caf\xC3\xA9"));
  DString text;
  ASSERT_TRUE(get(nullptr, text));
  EXPECT_STREQ(text.c_str(), "Caf\xC3\xA9");
  ASSERT_TRUE(set(nullptr, nullptr));
  ASSERT_TRUE(get(nullptr, text));
  EXPECT_STREQ(text.c_str(), "");
}

TEST_F(WindowTest, ScreenFacts) {
  int32_t w = 0, h = 0;
  GetScreenSize(w, h);
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(h, 1080);
  EXPECT_EQ(GetWorkArea(), (TWinRect{0, 0, 1920, 1040}));
  EXPECT_EQ(GetLogicalDpi(), 96);
  // The physical size is unknown until it is set, so callers need a fallback for false.
  EXPECT_FALSE(GetMonitorSizeMm(w, h));
  off->SetScreen(800, 480, {0, 0, 800, 480}, 120);
  off->SetMonitorSizeMm(154, 86);
  GetScreenSize(w, h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(GetLogicalDpi(), 120);
  ASSERT_TRUE(GetMonitorSizeMm(w, h));
  EXPECT_EQ(w, 154);
  EXPECT_EQ(h, 86);
}

// Only what belongs to the window goes with it: its timer and its WM_USER message vanish, while
// the message posted to kNoWindow is still delivered.
TEST_F(WindowTest, DestroyingTheWindowDropsItsMessagesAndTimers) {
  SetTimer(kMainWindow, 6, 100);
  PostMessage(kMainWindow, WM_USER, 0, 0);
  PostMessage(kNoWindow, WM_USER + 1, 0, 0);
  DestroyMainWindow();
  EXPECT_FALSE(IsMainWindow(kMainWindow));
  EXPECT_FALSE(SetTimer(kMainWindow, 6, 100));
  EXPECT_EQ(DrainIds(), std::vector<uint32_t>{WM_USER + 1});
  TMsg msg;
  EXPECT_FALSE(GetMessage(msg));  // no timer left: the loop ends
  off->InjectClick(1, 1);         // input without a window goes nowhere
  EXPECT_TRUE(Drain().empty());
  // A new main window may be created afterwards.
  EXPECT_EQ(CreateMainWindow("ZARNTARVOMAINW", "Ondrel", nullptr, nullptr), kMainWindow);
}

}  // namespace
