// The SDL backend in a real X server: opens the main window, presents a frame and reads the
// window's picture back, clicks through SDL's own event queue and receives the click through
// the platform queue, wakes the loop from another thread, shows the splash and uses the
// clipboard; leaves full screen for the size the user gave last (a second X client resizes
// the window, as a drag of its edge or a tool does). Exit code 0: passed; 1: failed; 77: no
// display to run on.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Platform.h"
#include "PlatformBackend.h"
#include "sdl/SdlBackend.h"

namespace {

int g_failures = 0;

void Check(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  if (!ok) g_failures++;
}

intptr_t Proc(void*, THandleWnd, uint32_t, uintptr_t, intptr_t) { return 0; }

constexpr uintptr_t kWatchdog = 99;  // a timer that ends a wait that went wrong

// Takes messages until one with the id arrives (true) or the watchdog fires (false).
bool WaitFor(uint32_t message, TMsg& found) {
  SetTimer(kMainWindow, kWatchdog, 5000);
  TMsg msg;
  bool ok = false;
  while (GetMessage(msg)) {
    if (msg.message == message) {
      found = msg;
      ok = true;
      break;
    }
    if (msg.message == WM_TIMER && msg.wParam == kWatchdog) break;
  }
  KillTimer(kMainWindow, kWatchdog);
  return ok;
}

// Takes the messages that come within `ms` on the engine clock; the last size report's size.
bool Settle(double ms, int32_t& width, int32_t& height) {
  constexpr uintptr_t kSettle = 98;
  SetTimer(kMainWindow, kSettle, static_cast<uint32_t>(ms));
  bool sized = false;
  TMsg msg;
  while (GetMessage(msg)) {
    if (msg.message == WM_SIZE) {
      width = XFromLParam(msg.lParam);
      height = YFromLParam(msg.lParam);
      sized = true;
    }
    if (msg.message == WM_TIMER && msg.wParam == kSettle) break;
  }
  KillTimer(kMainWindow, kSettle);
  return sized;
}

// The user's side: a second client of the X server, as a window manager's drag or a tool.
struct TUserClient {
  Display* display = XOpenDisplay(nullptr);
  Window window = 0;
  ~TUserClient() {
    if (display) XCloseDisplay(display);
  }
  // The program's window: the child of the root named as the program names it.
  bool Find(const char* title) {
    if (!display) return false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
    for (unsigned int i = 0; i < count && !window; i++) {
      char* name = nullptr;
      if (XFetchName(display, children[i], &name) && name) {
        if (std::string(name) == title) window = children[i];
        XFree(name);
      }
    }
    if (children) XFree(children);
    return window != 0;
  }
  void Resize(int width, int height) {
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display, False);
  }
  bool Size(int& width, int& height) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, window, &a)) return false;
    width = a.width;
    height = a.height;
    return true;
  }
};

// The window ends at `width` x `height`, and the program was last told that size.
void CheckEndsAt(TUserClient& user, int32_t reportedW, int32_t reportedH, int width, int height,
                 const std::string& what) {
  int realW = 0, realH = 0;
  user.Size(realW, realH);
  TWinRect client;
  GetClientRect(client);
  std::printf("  %s: X %dx%d, client %dx%d, last report %dx%d\n", what.c_str(), realW, realH,
              client.Width(), client.Height(), reportedW, reportedH);
  Check(realW == width && realH == height, (what + ": the window's size").c_str());
  Check(client.Width() == width && client.Height() == height, (what + ": the client area").c_str());
  Check(reportedW == width && reportedH == height, (what + ": the last size report").c_str());
}

constexpr uint32_t kLeaveKey = WM_USER + 7;  // stands for the F11 that leaves full screen

// From a window of 320 x 200 to full screen and, at the message kLeaveKey, back; `between`
// runs after that message is queued and before it is handled.
template <typename Between>
void LeaveFullScreen(Between between) {
  SetWindowShowMode(TShowMode::FullScreen);
  int32_t w = 0, h = 0;
  Settle(300, w, h);
  PostMessage(kMainWindow, kLeaveKey, 0, 0);
  between();
  TMsg msg;
  while (GetMessage(msg) && msg.message != kLeaveKey) {
  }
  SetWindowShowMode(TShowMode::Normal);
}

void CheckUserSizeAfterFullScreen() {
  TUserClient user;
  if (!user.Find("Ondrel")) {
    Check(false, "the window found from a second X client");
    return;
  }
  auto normal = [] {
    SetWindowShowMode(TShowMode::Normal);
    TWinRect rect{100, 80, 420, 280};  // client 320 x 200
    AdjustWindowRect(rect);
    MoveWindow(rect);
    int32_t w = 0, h = 0;
    Settle(300, w, h);
  };
  int32_t w = 0, h = 0;

  // The user resizes at once after the key: the server has the user's size before the program
  // handles the key.
  normal();
  LeaveFullScreen([&] { user.Resize(240, 300); });
  Settle(600, w, h);
  CheckEndsAt(user, w, h, 240, 300, "the user's size before the key is handled");

  // The user's size lands while the program leaves, before its restore: the server is held
  // from before the key is handled until the user's size is applied, so that the program's
  // asks come after it.
  normal();
  {
    TUserClient holder;
    holder.window = user.window;
    std::thread release;
    LeaveFullScreen([&] {
      XGrabServer(holder.display);
      XSync(holder.display, False);
      release = std::thread([&holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        holder.Resize(260, 310);
        XUngrabServer(holder.display);
        XSync(holder.display, False);
      });
    });
    release.join();
  }
  Settle(600, w, h);
  CheckEndsAt(user, w, h, 260, 310, "the user's size applied before the restore");

  // The user's size after the restore landed stands.
  normal();
  LeaveFullScreen([] {});
  Settle(300, w, h);
  user.Resize(250, 320);
  Settle(300, w, h);
  CheckEndsAt(user, w, h, 250, 320, "the user's size after the restore");

  // A size given during full screen: the program follows it; the leave asked later puts the
  // earlier size back.
  normal();
  SetWindowShowMode(TShowMode::FullScreen);
  Settle(300, w, h);
  user.Resize(500, 400);
  Settle(300, w, h);
  CheckEndsAt(user, w, h, 500, 400, "the user's size during full screen");
  SetWindowShowMode(TShowMode::Normal);
  Settle(600, w, h);
  CheckEndsAt(user, w, h, 320, 200, "the leave after the user's size during full screen");

  // Full screen and back many times quickly, then the user's size.
  normal();
  for (int i = 0; i < 5; i++) {
    SetWindowShowMode(TShowMode::FullScreen);
    SetWindowShowMode(TShowMode::Normal);
  }
  user.Resize(270, 330);
  Settle(800, w, h);
  CheckEndsAt(user, w, h, 270, 330, "the user's size after many changes");
  for (int i = 0; i < 4; i++) {
    SetWindowShowMode(TShowMode::FullScreen);
    SetWindowShowMode(TShowMode::Normal);
  }
  Settle(800, w, h);
  CheckEndsAt(user, w, h, 270, 330, "many changes without the user");
}
uint32_t PixelAt(const std::vector<uint8_t>& bgra, int32_t width, int32_t x, int32_t y) {
  const uint8_t* p = &bgra[(static_cast<size_t>(y) * width + x) * 4];
  return p[0] | (p[1] << 8) | (p[2] << 16);  // 0xRRGGBB, alpha ignored
}

}  // namespace

int main() {
  DString error;
  if (!PlatformStartSdl(&error)) {
    std::printf("skipped: no display (%s)\n", error.c_str());
    return 77;
  }
  Check(CreateMainWindow("ZARNTARVOMAINW", "Ondrel", &Proc, nullptr) == kMainWindow,
        "main window created");
  TWinRect rect{100, 80, 300, 230};  // client 200 x 150
  AdjustWindowRect(rect);
  MoveWindow(rect);
  SetWindowShowMode(TShowMode::Normal);
  // Let the window appear: the first paint request or size report comes when it is mapped.
  TMsg msg;
  Check(WaitFor(WM_PAINT, msg), "window exposed");

  TWinRect client;
  GetClientRect(client);
  Check(client.Width() == 200 && client.Height() == 150, "client area 200 x 150");

  // Left half red, right half blue.
  const int32_t w = 200, h = 150;
  std::vector<uint8_t> frame(static_cast<size_t>(w) * h * 4);
  for (int32_t y = 0; y < h; y++) {
    for (int32_t x = 0; x < w; x++) {
      uint8_t* p = &frame[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = x < w / 2 ? 0x00 : 0xFF;
      p[1] = 0x00;
      p[2] = x < w / 2 ? 0xFF : 0x00;
      p[3] = 0xFF;
    }
  }
  Check(PresentFrame(frame.data(), w, h, w * 4), "frame presented");
  std::vector<uint8_t> shown;
  int32_t sw = 0, sh = 0;
  const bool read = PlatformActiveBackend()->ReadPresentedFrame(shown, sw, sh);
  Check(read && sw == w && sh == h, "window picture read back");
  if (read && sw == w && sh == h) {
    Check(PixelAt(shown, sw, 10, 10) == 0xFF0000, "left half is red");
    Check(PixelAt(shown, sw, 190, 140) == 0x0000FF, "right half is blue");
  }

  // A click through SDL's event queue arrives as button messages with its position.
  Check(SdlPushMouseButton(50, 60, 0, true), "button press pushed");
  Check(SdlPushMouseButton(50, 60, 0, false), "button release pushed");
  TMsg down, up;
  Check(WaitFor(WM_LBUTTONDOWN, down) && XFromLParam(down.lParam) == 50 &&
            YFromLParam(down.lParam) == 60 && (down.wParam & MK_LBUTTON) != 0,
        "WM_LBUTTONDOWN at (50, 60)");
  Check(WaitFor(WM_LBUTTONUP, up) && (up.wParam & MK_LBUTTON) == 0, "WM_LBUTTONUP");

  // A post from another thread ends a wait without timers due.
  std::thread worker([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    PostMessage(kMainWindow, WM_USER + 1, 0, 0);
  });
  Check(WaitFor(WM_USER + 1, msg), "post from another thread wakes the loop");
  worker.join();

  // Timers run on the engine clock.
  SetTimer(kMainWindow, 6, 20);
  Check(WaitFor(WM_TIMER, msg) && msg.wParam == 6, "timer 6 ticks");
  KillTimer(kMainWindow, 6);

  std::vector<uint8_t> splash(static_cast<size_t>(64) * 64 * 4, 0xFF);  // white
  for (size_t i = 0; i < splash.size(); i += 8) splash[i + 1] = 0x00;   // magenta stripes
  Check(ShowSplashWindow(splash.data(), 64, 64, 64 * 4, 10, 10) && IsSplashWindowShown(),
        "splash shown");
  HideSplashWindow();
  Check(!IsSplashWindowShown(), "splash hidden");

  DString text;
  Check(PlatformClipboardSetText(nullptr, "Ondrel \xE2\x82\xAC") &&
            PlatformClipboardGetText(nullptr, text) && std::string(text.c_str()) == "Ondrel \xE2\x82\xAC",
        "clipboard round trip");

  int32_t screenW = 0, screenH = 0;
  GetScreenSize(screenW, screenH);
  Check(screenW == 1024 && screenH == 768, "screen size of the X server");
  Check(GetLogicalDpi() > 0, "logical dpi");

  CheckUserSizeAfterFullScreen();

  SetWindowShowMode(TShowMode::Maximised);
  Check(GetWindowShowMode() == TShowMode::Maximised, "maximised");

  PlatformShutdown();
  std::printf("%s\n", g_failures == 0 ? "passed" : "failed");
  return g_failures == 0 ? 0 : 1;
}
