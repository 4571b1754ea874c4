// The whole program in-process on the SDL backend in a real X server (xvfb-run): the entry
// starts it with the demo data, the splash page runs the engine start-up, the main page comes
// up with the map gadget, and the window's picture is read back: the town map fills the
// gadget and the vehicle marker sits at the skin's car position. The picture is written beside the test
// ("app_sdl_frame.png", and the splash page as "app_sdl_splash.png") for a person to look at. Exit code 0: passed; 1: failed; 77: no
// display.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DibIGformat.h"
#include "common/TempFolder.h"
#include "OndrelAppWinCE.h"
#include "PageSplash.h"
#include "Platform.h"
#include "PlatformBackend.h"
#include "map/GadgetVisor2D.h"
#include "map/PageMain.h"
#include "map/PageMap.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

int g_failures = 0;
std::vector<uint8_t> g_frame;
int32_t g_width = 0, g_height = 0;
std::vector<uint8_t> g_splash;
int32_t g_splashWidth = 0, g_splashHeight = 0;
TRectIG g_gadget;
std::string g_title;

void Check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  if (!ok) g_failures++;
}

// The program as it runs, except that its run shows the main page without a modal loop of its
// own: the test's loop waits for the map to be painted, reads the window back and ends.
class SdlApp : public TOndrelAppWinCE {
 public:
  using TOndrelAppWinCE::TOndrelAppWinCE;
  // The splash page once the engine has started (its next tick): painted and read back.
  bool InitEngine() override {
    const bool started = TOndrelAppWinCE::InitEngine();
    UI()->Invalidate(1);
    PlatformActiveBackend()->ReadPresentedFrame(g_splash, g_splashWidth, g_splashHeight);
    return started;
  }
  int32_t Run() override {
    TVOZADEzarerWinCE& ui = *UI();
    delete splashPage;
    splashPage = nullptr;
    mainPage->openerOwned = true;
    ui.ShowPage(mainPage);
    const auto start = std::chrono::steady_clock::now();
    TMsg msg;
    while (!ui.exiting && std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
      while (PeekMessage(msg, true)) DispatchMessage(msg);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ui.Invalidate(1);
    PlatformActiveBackend()->ReadPresentedFrame(g_frame, g_width, g_height);
    if (mainPage->mapPage && mainPage->mapPage->gadget) mainPage->mapPage->gadget->GetScreenRect(g_gadget);
    ui.Exit();
    ui.pages.Clear(false);
    return 0;
  }
};

TOndrelAppWinCE* MakeApp(void* instance, const char16_t* line) { return new SdlApp(instance, line); }

// 0xRRGGBB of a pixel of the frame read back (B, G, R, A bytes).
uint32_t Pixel(int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= g_width || y >= g_height) return 0xFFFFFFFF;
  const uint8_t* p = &g_frame[(static_cast<size_t>(y) * g_width + x) * 4];
  return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

void SavePicture(const char* file, const std::vector<uint8_t>& frame, int32_t width, int32_t height) {
  TDibIGformat picture;
  if (width <= 0 || height <= 0 || !picture.Create(width, -height, 32)) return;
  for (int32_t y = 0; y < height; y++)
    std::memcpy(picture.GetPixels() + static_cast<size_t>(y) * picture.GetRowSize(),
                &frame[static_cast<size_t>(y) * width * 4], static_cast<size_t>(width) * 4);
  for (int32_t i = 0; i < width * height; i++) picture.GetPixels()[i * 4 + 3] = 255;
  picture.Guarda(TStringNomFitx(file));
}

}  // namespace

int main() {
  DString error;
  if (!PlatformStartSdl(&error)) {
    std::printf("skipped: %s\n", error.c_str());
    return 77;
  }
  TempFolder folder("app_sdl");
  setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
  unsetenv("ONDREL_ENGINE_SCENARIO");

  const int32_t code = OndrelEntry(nullptr, DString(""), &MakeApp);
  PlatformShutdown();
  Check(code == 0, "the program ends with exit code 0");
  Check(g_width > 0 && g_height > 0, "the window's picture was read back");
  SavePicture("app_sdl_frame.png", g_frame, g_width, g_height);
  SavePicture("app_sdl_splash.png", g_splash, g_splashWidth, g_splashHeight);
  Check(g_splashWidth > 0, "the splash page was painted in the window");
  const int32_t w = g_gadget.right - g_gadget.left, h = g_gadget.bottom - g_gadget.top;
  Check(w > 100 && h > 100, "the map gadget has a size");
  // The town map fills the gadget: streets, blocks, parks and symbols in many colours.
  std::set<uint32_t> colours;
  for (int32_t y = g_gadget.top; y < g_gadget.bottom; y += 3)
    for (int32_t x = g_gadget.left; x < g_gadget.right; x += 3) colours.insert(Pixel(x, y));
  Check(colours.size() >= 8, "the town map is painted in the gadget (" + std::to_string(colours.size()) + " colours)");
  // The marker at the skin's car position (portrait: 50 %, 80 %; landscape: 50 %, 75 %).
  const bool landscape = g_width > g_height;
  const int32_t mx = g_gadget.left + 50 * w / 100;
  const int32_t my = (landscape ? 75 : 80) * h / 100 + g_gadget.top;
  char what[96];
  std::snprintf(what, sizeof(what), "the vehicle marker at %d,%d (pixel %06X)", mx, my, Pixel(mx, my));
  const uint32_t p = Pixel(mx, my);
  const int32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  Check(b > r + 60 && b > g + 30, what);  // the blue position marker
  return g_failures == 0 ? 0 : 1;
}
