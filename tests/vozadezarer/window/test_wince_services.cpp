// The desktop-window engine's services on the offscreen backend: the splash window, drops,
// registered window messages, the clipboard and the physical resolution.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "DibIGformat.h"
#include "NomFitx.h"
#include "Services.h"
#include "WinCETestKit.h"

namespace {

// A 40 x 20 splash picture: opaque red, with its left column fully transparent.
std::string WriteSplash() {
  // The process id in the name keeps test runs in parallel from overwriting each other's picture.
  // The caller removes the file.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("ondrel_splash_" + std::to_string(::getpid()) + ".png")).string();
  TDibIGformat picture;
  EXPECT_TRUE(picture.Create(40, -20, 32));
  // The colour holds red in its low byte, so 0x0000FF is red here, while SplashPixel reports the
  // same pixel as 0xFF0000.
  picture.Fill(TColorIG(0x0000FFu), 255);
  for (int32_t y = 0; y < 20; y++) picture.SetPixelBGRA(0, y, 0x00000000u);
  DString error;
  EXPECT_TRUE(picture.Guarda(path.c_str(), &error, nullptr)) << error.c_str();
  return path;
}

// x and y count from the splash's own top left corner and must lie inside it, as nothing checks
// them. Pixels are four bytes, row after row: in the 40 wide splash, (10, 5) starts at byte (5 *
// 40 + 10) * 4 = 840. The fourth byte is left out of the result.
uint32_t SplashPixel(TOffscreenBackend& off, int32_t x, int32_t y) {
  const TWinRect r = off.SplashRect();
  const uint8_t* p = &off.SplashPixels()[(static_cast<size_t>(y) * r.Width() + x) * 4];
  return p[0] | (p[1] << 8) | (p[2] << 16);  // 0xRRGGBB
}

}  // namespace

TEST_F(WinCETest, TheSplashShowsCentredAndHidingItAppliesTheDeferredMode) {
  const std::string file = WriteSplash();
  WinCEArgs args;
  args.mode = 2;
  args.splash = file;
  WinCEEngine& e = Make(args);
  EXPECT_TRUE(e.IsSplashShown());
  // Stops the test here on failure, because the checks below read the splash's pixels.
  ASSERT_TRUE(IsSplashWindowShown());
  // While the splash is up the main window stays hidden, and windowMode already holds the mode to
  // apply later.
  EXPECT_EQ(GetWindowShowMode(), TShowMode::Hidden);
  EXPECT_EQ(e.windowMode, 2);
  // Centred on the 1920 x 1040 work area; transparent pixels turn into the magenta key.
  EXPECT_EQ(off->SplashRect(), (TWinRect{940, 510, 980, 530}));
  EXPECT_EQ(SplashPixel(*off, 0, 5), 0xFF00FFu);
  // Magenta reads the same with red and blue swapped, so this is the check that would notice a
  // wrong channel order.
  EXPECT_EQ(SplashPixel(*off, 10, 5), 0xFF0000u);
  Pump();  // the window's own reports do not replace the deferred mode
  EXPECT_EQ(e.windowMode, 2);

  EXPECT_TRUE(e.HideSplash());
  EXPECT_FALSE(IsSplashWindowShown());
  EXPECT_EQ(GetWindowShowMode(), TShowMode::Maximised);
  EXPECT_EQ(e.windowMode, 2);
  // The first call returned true because it had a splash to hide; a repeated call reports false.
  EXPECT_FALSE(e.HideSplash());
  std::remove(file.c_str());
}

TEST_F(WinCETest, AnUnreadableSplashAppliesTheModeAtOnce) {
  // One path does not exist, the other opens but yields no bytes.
  for (const char* splash : {"/nonexistent/splash.png", "/dev/null"}) {
    SCOPED_TRACE(splash);
    WinCEArgs args;
    args.mode = 3;
    args.splash = splash;
    WinCEEngine& e = Make(args);
    EXPECT_FALSE(e.IsSplashShown());
    EXPECT_EQ(GetWindowShowMode(), TShowMode::FullScreen);
    // With no splash there is no deferred mode left, so the call must leave the full screen as it
    // is.
    EXPECT_FALSE(e.HideSplash());
    EXPECT_EQ(GetWindowShowMode(), TShowMode::FullScreen);
    engine.reset();
  }
}

TEST_F(WinCETest, AnErrorBoxHidesTheSplashFirst) {
  const std::string file = WriteSplash();
  WinCEArgs args;
  args.splash = file;
  WinCEEngine& e = Make(args);
  e.ShowErrorMessage("No skin", "Ondrel");
  EXPECT_FALSE(IsSplashWindowShown());
  EXPECT_EQ(GetWindowShowMode(), TShowMode::Normal);
  // The offscreen backend records the box, so the test does not wait for an answer.
  EXPECT_EQ(off->MessageBoxes().size(), 1u);
  std::remove(file.c_str());
}

TEST_F(WinCETest, DragsAndDropsReachThePageUnderThePointer) {
  Make();
  // Nothing open: refused, nothing delivered.
  off->InjectDragOver(10, 10, {"/tmp/a.gpx"}, "");
  Pump();
  EXPECT_EQ(off->DropEffectAnswer(), 0);

  RecordingPage* page = Show("main");
  page->accept = false;
  off->InjectDragOver(120, 90, {"/tmp/a.gpx"}, "");
  Pump();
  EXPECT_EQ(off->DropEffectAnswer(), 0);
  page->accept = true;
  off->InjectDragOver(121, 91, {"/tmp/a.gpx"}, "");
  Pump();
  EXPECT_EQ(off->DropEffectAnswer(), 1);
  off->InjectDrop(122, 92, {"/tmp/a (1).gpx", "/missing/b,c.kml"}, "http://example.org/x");
  Pump();
  // The three are the refused drag, the accepted drag and the drop; the drag made before the page
  // opened is not among them. The check must stop the test, as back() on an empty list is
  // undefined.
  ASSERT_EQ(page->drops.size(), 3u);
  const RecordingPage::Drop& drop = page->drops.back();
  EXPECT_TRUE(drop.isDrop);
  EXPECT_EQ(drop.x, 122);
  EXPECT_EQ(drop.y, 92);
  EXPECT_EQ(drop.files, (std::vector<std::string>{"/tmp/a (1).gpx", "/missing/b,c.kml"}));
  EXPECT_EQ(drop.text, "http://example.org/x");
  EXPECT_FALSE(page->drops[0].isDrop);
}

TEST_F(WinCETest, RegisteredWindowMessagesBecomeCommandsOfTheirElements) {
  WinCEEngine& e = Make();
  const uint32_t message = RegisterWindowMessage("WM_ACTU_FRAME_GRAFICAS");
  RecordingPage* main = Show("main");
  RecordingPage* second = Show("second");
  e.RegisterNativeMessage(message, "refreshGraphs", main);
  // One message may have a record for each of several pages, and a single post reaches both.
  e.RegisterNativeMessage(message, "refreshOther", second);
  e.RegisterNativeMessage(0x1452, "WM_POSTIEMPOREAL", main);

  PostMessage(kMainWindow, message, 7, -3);
  Pump();
  ASSERT_FALSE(main->received.empty());
  EXPECT_EQ(main->Names().back(), "refreshGraphs");
  EXPECT_EQ(main->received.back().sender, nullptr);
  EXPECT_FALSE(main->received.back().result);
  ASSERT_FALSE(second->received.empty());
  EXPECT_EQ(second->Names().back(), "refreshOther");

  // The values travel as the record's integers.
  int32_t first = 0, secondValue = 0;
  main->onCommand = [&](TestPage&, TVOZADEzarerCommand& command) {
    first = command.firstValue;
    secondValue = command.secondValue;
  };
  // This call delivers directly and returns whether a page was reached, so no Pump is needed.
  EXPECT_TRUE(e.DeliverNativeMessage(0x1452, 11, 22));
  EXPECT_EQ(first, 11);
  EXPECT_EQ(secondValue, 22);
  main->onCommand = nullptr;

  // Unregistering one record leaves the other.
  e.UnregisterNativeMessage(message, second);
  const size_t mainBefore = main->received.size(), secondBefore = second->received.size();
  PostMessage(kMainWindow, message, 0, 0);
  Pump();
  EXPECT_EQ(main->received.size(), mainBefore + 1);
  EXPECT_EQ(second->received.size(), secondBefore);

  // A page that left the stack without unregistering is not reached.
  e.RegisterNativeMessage(message, "late", second);
  // The record "late" is still registered when its page leaves the stack.
  e.pages.Remove(e.pages.Find(second));
  EXPECT_TRUE(e.DeliverNativeMessage(message, 0, 0));  // main still has its record
  EXPECT_EQ(second->received.size(), secondBefore);

  // No page open: nothing is delivered.
  e.pages.Clear(false);
  EXPECT_FALSE(e.DeliverNativeMessage(message, 0, 0));
  // Without an element, the call drops all records of the message, including the "late" one of the
  // removed page; otherwise the count below would not be 0.
  e.UnregisterNativeMessage(message);
  e.UnregisterNativeMessage(0x1452);
  EXPECT_EQ(e.NativeMessageCount(), 0);
}

TEST_F(WinCETest, TheClipboardIsTheDesktopsAndTheEngineLibrarysRouteIsPutBack) {
  {
    WinCEEngine& e = Make();
    e.SetClipboardText("Plaza Mayor, 1");
    DString desktop;
    ASSERT_TRUE(PlatformClipboardGetText(nullptr, desktop));
    EXPECT_STREQ(desktop.c_str(), "Plaza Mayor, 1");
    PlatformClipboardSetText(nullptr, "from the desktop");
    EXPECT_STREQ(e.GetClipboardText().c_str(), "from the desktop");
    engine.reset();
  }
  // Without the engine the engine library keeps its own buffer again.
  Clipboard_SetTextBuf("own buffer");
  DString desktop;
  PlatformClipboardGetText(nullptr, desktop);
  // The desktop still has its earlier text, so the last write did not go there.
  EXPECT_STREQ(desktop.c_str(), "from the desktop");
}

// The expected values are cut, not rounded: 96.93 gives 96. An axis of unknown size gives -1 by
// itself, so a width of 508 still gives 1920 / 508 x 25.4 = 96.
TEST_F(WinCETest, ThePhysicalResolutionComesFromTheMonitorSize) {
  struct Case {
    bool known;
    int32_t widthMm;
    int32_t heightMm;
    int32_t dpiX;
    int32_t dpiY;
  } cases[] = {
      {true, 560, 283, 87, 96},  // 1920 / 560 x 25.4 = 87.08; 1080 / 283 x 25.4 = 96.93
      {true, 0, 0, -1, -1},      // the monitor does not say
      {true, 508, 0, 96, -1},
      {false, 0, 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.widthMm);
    if (c.known) off->SetMonitorSizeMm(c.widthMm, c.heightMm);
    WinCEEngine& e = Make();
    EXPECT_EQ(e.GetPhysicalDpi(), c.dpiY);
    EXPECT_EQ(e.physicalDpiX, c.dpiX);
    engine.reset();
    // A fresh backend forgets the size set in this pass, which the last case, setting none, relies
    // on. The engine goes first, and off must then point to the new backend.
    PlatformShutdown();
    off = PlatformStartOffscreen();
  }
}
