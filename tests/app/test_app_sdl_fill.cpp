// The program's first start in a real X server without a window manager (xvfb-run), on a
// screen of the size given as "WIDTHxHEIGHT": the window is maximised by default and, with
// nothing to maximise it, takes the display's usable area itself; the main page fills it. The
// main page, the main menu (F2's command 12) and the general settings are read back and
// written beside the test as app_sdl_fill_<size>_main.png, _menu.png and _settings.png for a
// person to look at. F11 then goes to full screen and back to the maximised window, twice,
// each laid out for the window's size (_f11_*.png); from a normal window F11 goes to full
// screen and back to that window, at its size and place.
// Exit code 0: passed; 1: failed; 77: no display.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "DibIGformat.h"
#include "FramePicture.h"
#include "SdlRunKit.h"
#include "OndrelAppWinCE.h"
#include "PageSplash.h"
#include "Platform.h"
#include "PlatformBackend.h"
#include "common/TempFolder.h"
#include "elements/ElementPage.h"
#include "pages/map/PageMain.h"
#include "window/VOZADEzarerWinCE.h"

// Last: its macros (None, Status...) must not meet the program's headers.
#include <X11/Xlib.h>

namespace {

using sdlrun::Check;
using sdlrun::Pump;

std::string g_size;
int32_t g_screenWidth = 0, g_screenHeight = 0;

// Reads the window back into a picture named after the screen and what it shows; the share
// of pixels that are pure black (an area no page painted).
double Shoot(const char* what) {
  std::vector<uint8_t> frame;
  int32_t w = 0, h = 0;
  PlatformActiveBackend()->ReadPresentedFrame(frame, w, h);
  SaveFramePicture("app_sdl_fill_" + g_size + "_" + what + ".png", frame, w, h);
  size_t black = 0;
  for (size_t i = 0; i + 3 < frame.size(); i += 4) black += frame[i] == 0 && frame[i + 1] == 0 && frame[i + 2] == 0;
  return frame.empty() ? 1.0 : static_cast<double>(black) / static_cast<double>(frame.size() / 4);
}

// The size of the program's window as the X server has it (not as SDL believes it is): the
// top-level window named "Ondrel"; 0 x 0 when there is none. x and y (when given): where it
// lies on the screen.
void ServerWindowSize(int32_t& width, int32_t& height, int32_t* x = nullptr, int32_t* y = nullptr) {
  width = height = 0;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, root, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count; i++) {
      char* name = nullptr;
      XWindowAttributes attributes;
      if (XFetchName(display, children[i], &name) && name && std::strcmp(name, "Ondrel") == 0 &&
          XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable) {
        width = attributes.width;
        height = attributes.height;
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display, children[i], root, 0, 0, &rootX, &rootY, &child);
        if (x) *x = rootX;
        if (y) *y = rootY;
      }
      if (name) XFree(name);
    }
    if (children) XFree(children);
  }
  XCloseDisplay(display);
}

class FillApp : public TOndrelAppWinCE {
 public:
  using TOndrelAppWinCE::TOndrelAppWinCE;
  int32_t Run() override {
    TVOZADEzarerWinCE& ui = sdlrun::ShowMainPage(*this, 3000);
    TWinRect client, work = GetWorkArea();
    GetClientRect(client);
    char line[160];
    std::snprintf(line, sizeof line, "the window's client area %dx%d fills the usable area %dx%d of the %dx%d screen",
                  client.Width(), client.Height(), work.Width(), work.Height(), g_screenWidth, g_screenHeight);
    Check(client.Width() == work.Width() && client.Height() == work.Height() && work.Width() == g_screenWidth &&
              work.Height() == g_screenHeight,
          line);
    // Where the window lies, after it has been painted: on the screen, at the usable area's corner.
    int32_t originX = 0, originY = 0;
    ClientToScreen(originX, originY);
    std::snprintf(line, sizeof line, "the window's client area starts at %d,%d, the usable area at %d,%d", originX,
                  originY, work.left, work.top);
    Check(originX == work.left && originY == work.top, line);
    std::snprintf(line, sizeof line, "the main page is %dx%d", mainPage->width, mainPage->height);
    Check(mainPage->width == client.Width() && mainPage->height == client.Height(), line);
    std::snprintf(line, sizeof line, "the main page leaves no black area (%.1f %% black)", 100.0 * Shoot("main"));
    Check(Shoot("main") < 0.05, line);
    ExecuteCommandNumber(12);
    Pump(ui, 1000);
    TVOZADEzarerElementPage* menu = ui.GetTopPage();
    Check(ui.pages.Count() == 2 && menu && menu->width == client.Width() && menu->height == client.Height(),
          "the main menu is open and fills the window");
    std::snprintf(line, sizeof line, "the main menu leaves no black area (%.1f %% black)", 100.0 * Shoot("menu"));
    Check(Shoot("menu") < 0.05, line);
    menu->ClosePage(false);
    Pump(ui, 300);
    ExecuteCommandNumber(501, nullptr, -1, "general");
    Pump(ui, 1000);
    Check(ui.pages.Count() >= 2, "the general settings are open");
    std::snprintf(line, sizeof line, "the settings leave no black area (%.1f %% black)", 100.0 * Shoot("settings"));
    Check(Shoot("settings") < 0.05, line);
    ui.GetTopPage()->ClosePage(false);
    Pump(ui, 300);
    // F11 makes the maximised window full screen, F11 again brings back the maximised one
    // (which fills the screen as well here: nothing else uses it), and so on: each time the
    // window has the size the pages are laid out for, and the frame shows them.
    ui.keysEnabled = true;  // as after the start-up
    const auto pressF11 = [&ui]() {
      PostMessage(kMainWindow, WM_KEYDOWN, VK_F11, 0);
      PostMessage(kMainWindow, WM_KEYUP, VK_F11, 0);
      Pump(ui, 1000);
    };
    const struct {
      int32_t mode;
      bool fills;
      const char* picture;
    } presses[] = {{3, true, "f11_full"}, {2, true, "f11_maximised"}, {3, true, "f11_full_again"},
                   {2, true, "f11_maximised_again"}};
    for (const auto& p : presses) {
      pressF11();
      TWinRect now;
      GetClientRect(now);
      std::vector<uint8_t> frame;
      int32_t fw = 0, fh = 0;
      PlatformActiveBackend()->ReadPresentedFrame(frame, fw, fh);
      Shoot(p.picture);
      int32_t xw = 0, xh = 0;
      ServerWindowSize(xw, xh);
      std::snprintf(line, sizeof line,
                    "%s: window mode %d, window %dx%d on the X server, client area %dx%d, main page %dx%d, frame %dx%d",
                    p.picture, ui.windowMode, xw, xh, now.Width(), now.Height(), mainPage->width, mainPage->height, fw,
                    fh);
      const bool fills = xw == g_screenWidth && xh == g_screenHeight;
      Check(ui.windowMode == p.mode && fills == p.fills && xw == now.Width() && xh == now.Height() &&
                mainPage->width == now.Width() && mainPage->height == now.Height() && fw == now.Width() &&
                fh == now.Height(),
            line);
      std::snprintf(line, sizeof line, "%s: the settings hold the screen size %dx%d", p.picture,
                    engine.Config().pantallaAncho.GetValor(), engine.Config().pantallaAlto.GetValor());
      Check(engine.Config().pantallaAncho.GetValor() == now.Width() &&
                engine.Config().pantallaAlto.GetValor() == now.Height(),
            line);
    }
    // From a normal window (as a start with a saved normal window opens) F11 goes to full
    // screen and F11 again back to that window, at its size and place.
    ui.SetWindowMode(1, false);
    Pump(ui, 1000);
    int32_t nw = 0, nh = 0, nx = 0, ny = 0;
    ServerWindowSize(nw, nh, &nx, &ny);
    std::snprintf(line, sizeof line, "a normal window %dx%d+%d+%d, smaller than the screen", nw, nh, nx, ny);
    Check(nw > 0 && nh > 0 && (nw < g_screenWidth || nh < g_screenHeight), line);
    pressF11();
    int32_t fw = 0, fh = 0, fx = -1, fy = -1;
    ServerWindowSize(fw, fh, &fx, &fy);
    Shoot("f11_from_normal");
    std::snprintf(line, sizeof line, "F11 from the normal window: mode %d, window %dx%d+%d+%d on the X server",
                  ui.windowMode, fw, fh, fx, fy);
    Check(ui.windowMode == 3 && fw == g_screenWidth && fh == g_screenHeight && fx == 0 && fy == 0, line);
    pressF11();
    int32_t bw = 0, bh = 0, bx = 0, by = 0;
    ServerWindowSize(bw, bh, &bx, &by);
    Shoot("f11_normal_back");
    TWinRect back;
    GetClientRect(back);
    std::snprintf(line, sizeof line,
                  "F11 again: mode %d, window %dx%d+%d+%d on the X server (it was %dx%d+%d+%d), main page %dx%d",
                  ui.windowMode, bw, bh, bx, by, nw, nh, nx, ny, mainPage->width, mainPage->height);
    Check(ui.windowMode == 1 && bw == nw && bh == nh && bx == nx && by == ny && mainPage->width == bw &&
              mainPage->height == bh && back.Width() == bw,
          line);
    ui.Exit();
    return 0;
  }
};

TOndrelAppWinCE* MakeApp(void* instance, const char16_t* line) { return new FillApp(instance, line); }

}  // namespace

int main(int argc, char** argv) {
  g_size = argc > 1 ? argv[1] : "";
  if (std::sscanf(g_size.c_str(), "%dx%d", &g_screenWidth, &g_screenHeight) != 2) {
    std::printf("usage: app_sdl_fill WIDTHxHEIGHT (the X server's screen)\n");
    return 1;
  }
  if (!sdlrun::StartSdl()) return 77;
  TempFolder folder("app_sdl_fill");
  // Settings of an earlier start that keep the first start's steps off the screen, and
  // nothing about the window: it opens as a first start opens it.
  sdlrun::EarlierStart(folder);
  const int32_t code = OndrelEntry(nullptr, DString(""), &MakeApp);
  PlatformShutdown();
  Check(code == 0, "the program ends with exit code 0");
  return sdlrun::Failures() == 0 ? 0 : 1;
}
