// The desktop-window engine on the SDL backend in a real X server: a fixture page shown in the
// window, a click pushed into SDL's own event queue that reaches the engine through the
// platform queue, and the window's picture read back. Exit code 0: passed; 1: failed; 77: no
// display to run on.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "elements/ElementPage.h"
#include "elements/ElementUserControl.h"
#include "Platform.h"
#include "PlatformBackend.h"
#include "window/VOZADEzarerWinCE.h"
#include "sdl/SdlBackend.h"

namespace {

int g_failures = 0;

void Check(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  if (!ok) g_failures++;
}

TVOZADEzarerElement* MakeUserControl(void*, const DString& tag) {
  auto* control = new TVOZADEzarerElementUserControl();
  control->tag = tag;
  return control;
}

class FixturePage : public TVOZADEzarerElementPage {
 public:
  explicit FixturePage(TVOZADEzarer* engine_) : TVOZADEzarerElementPage(engine_, "pageSimple") {}
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage*, TVOZADEzarerElement* parent_, TVOZADEzarerXml*,
              TFicheroUMB*) override {
    LoadFromFile(engine_, this, parent_, "pageSimple");
  }
};

class SdlEngine : public TVOZADEzarerWinCE {
 public:
  using TVOZADEzarerWinCE::TVOZADEzarerWinCE;
  void OnMouseDown(int32_t x, int32_t y, int32_t button, double extra) override {
    downX = x;
    downY = y;
    TVOZADEzarerWinCE::OnMouseDown(x, y, button, extra);
  }
  bool OnMouseUp(int32_t x, int32_t y, int32_t button, double extra) override {
    const bool result = TVOZADEzarerWinCE::OnMouseUp(x, y, button, extra);
    ups++;
    // The window is on the screen by now: paint once more and read the picture back.
    Invalidate(1);
    PlatformActiveBackend()->ReadPresentedFrame(frame, frameWidth, frameHeight);
    if (TVOZADEzarerElementPage* top = GetTopPage()) top->ClosePage(true);
    return result;
  }
  int32_t downX = -1, downY = -1, ups = 0;
  std::vector<uint8_t> frame;
  int32_t frameWidth = 0, frameHeight = 0;
};

uint32_t PixelAt(const std::vector<uint8_t>& bgra, int32_t width, int32_t x, int32_t y) {
  const uint8_t* p = &bgra[(static_cast<size_t>(y) * width + x) * 4];
  return p[0] | (p[1] << 8) | (p[2] << 16);  // 0xRRGGBB
}

}  // namespace

int main() {
  DString error;
  if (!PlatformStartSdl(&error)) {
    std::printf("skipped: no display (%s)\n", error.c_str());
    return 77;
  }
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 200 && !done; i++) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!done) PostQuitMessage(1);
  });
  {
    SdlEngine engine(nullptr, "ZARNTARVOMAINW", "Ondrel", 1, 1.0f, 320, 240, 40, 40, 0, "", "");
    Check(engine.HasWindow(), "main window created");
    engine.skinsPath = ONDREL_FIXTURES "/pages/skins";
    engine.callbackCreateElement = &MakeUserControl;
    DString skin("default");
    Check(engine.LoadSkin(skin, "gray", "", "gray", error), "fixture skin loaded");
    TWinRect client;
    GetClientRect(client);
    Check(client.Width() == 320 && client.Height() == 240, "client area 320 x 240");

    // The footer (grey, the bottom 30 pixels) is clicked; the release closes the page.
    Check(SdlPushMouseButton(160, 225, 0, true), "press pushed");
    Check(SdlPushMouseButton(160, 225, 0, false), "release pushed");
    FixturePage page(&engine);
    engine.ShowModal(&page);
    Check(!engine.exiting, "the loop ended with its page, not by the watchdog");
    Check(engine.downX == 160 && engine.downY == 225, "press reached the engine at its position");
    Check(engine.ups == 1, "release reached the engine");
    Check(engine.frameWidth == 320 && engine.frameHeight == 240, "presented frame read back");
    if (engine.frameWidth == 320 && engine.frameHeight == 240) {
      Check(PixelAt(engine.frame, 320, 160, 230) == 0x808080, "footer grey in the window");
    }
  }
  done = true;
  watchdog.join();
  PlatformShutdown();
  std::printf("%s\n", g_failures ? "FAILED" : "passed");
  return g_failures ? 1 : 0;
}
