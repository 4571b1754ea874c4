// The whole program in-process on the SDL backend in a real X server (xvfb-run): the entry
// starts it with the demo data, the splash page runs the engine start-up, the main page comes
// up with the map gadget, and the window's picture is read back: the town map fills the
// gadget and the vehicle marker sits at the skin's car position. The picture is written beside
// the test ("app_sdl_frame.png", and the splash page as "app_sdl_splash.png") for a person to
// look at. Then the main menu is opened over the map (command 12, as F2 does) and read back
// too ("app_sdl_menu.png"): the first entry's icon and label are drawn in their boxes. The
// map page's strip of user controls is read back in the first picture: the speed's digits, the
// limit sign's red ring and the compass dial. Last the engine's context menu is shown over the
// main page and read back ("app_sdl_context.png"): a card with its rows' labels, and the map
// still drawn around it.
// The first picture also shows the profile chart of the demo track (its green fill and line;
// the data bar's view slider is turned to it) and, beside the map, the GPS state icon and the
// battery. A second run in a portrait window (480 x 800) reads the map screen
// back once more ("app_sdl_portrait.png"): the data bar lies below the map in portrait and in
// a column beside it in landscape, and the map is painted in both.
// Exit code 0: passed; 1: failed; 77: no display.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DibIGformat.h"
#include "FramePicture.h"
#include "SdlRunKit.h"
#include "common/TempFolder.h"
#include "OndrelAppWinCE.h"
#include "PageSplash.h"
#include "Platform.h"
#include "PlatformBackend.h"
#include "map/GadgetVisor2D.h"
#include "pages/map/PageMain.h"
#include "pages/map/PageMap.h"
#include "controls/ElementSliderBox.h"
#include "elements/ElementBox.h"
#include "elements/ElementListBox.h"
#include "pages/menus/PageContextMenu.h"
#include "pages/menus/PageMenu.h"
#include "usercontrols/UserControlGraficas.h"
#include "usercontrols/UserControlVelocity.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

using sdlrun::Check;
using sdlrun::Pump;

std::vector<uint8_t> g_frame;
int32_t g_width = 0, g_height = 0;
std::vector<uint8_t> g_splash;
int32_t g_splashWidth = 0, g_splashHeight = 0;
TRectIG g_gadget;
std::string g_title;
std::vector<uint8_t> g_menu;
int32_t g_menuWidth = 0, g_menuHeight = 0;
TRectIG g_icon, g_label;
bool g_menuShown = false;
std::vector<uint8_t> g_context;
int32_t g_contextWidth = 0, g_contextHeight = 0;
TRectIG g_card, g_rows;
int32_t g_contextRows = 0;
TRectIG g_speed, g_sign, g_compass;
std::string g_speedText, g_signText;
TRectIG g_chart, g_satellites, g_battery;
bool g_chartShown = false;
bool g_portraitRun = false;  // the second run: only the map screen is read back
std::vector<uint8_t> g_portrait;
int32_t g_portraitWidth = 0, g_portraitHeight = 0;
TRectIG g_portraitGadget, g_dataBar, g_portraitDataBar;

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
    TVOZADEzarerWinCE& ui = sdlrun::ShowMainPage(*this, 3000);
    if (g_portraitRun) {
      PlatformActiveBackend()->ReadPresentedFrame(g_portrait, g_portraitWidth, g_portraitHeight);
      if (TPageMap* map = mainPage->mapPage) {
        if (map->gadget) map->gadget->GetScreenRect(g_portraitGadget);
        if (map->boxDatabar) map->boxDatabar->GetScreenRect(g_portraitDataBar);
      }
      ui.Exit();
      return 0;
    }
    // The data bar's view slider turned to the chart.
    if (TPageMap* map = mainPage->mapPage)
      if (map->sliderBox && map->chart && map->chart->visible) {
        for (int32_t i = 0; i < map->sliderBox->childElements.Count(); i++)
          if (map->sliderBox->childElements.At(i) == map->chart) map->sliderBox->layoutCardIndex = i;
        map->Refresh();
        map->Layout();
        ui.Invalidate(1);
      }
    PlatformActiveBackend()->ReadPresentedFrame(g_frame, g_width, g_height);
    if (mainPage->mapPage && mainPage->mapPage->gadget) mainPage->mapPage->gadget->GetScreenRect(g_gadget);
    if (mainPage->mapPage && mainPage->mapPage->boxDatabar) mainPage->mapPage->boxDatabar->GetScreenRect(g_dataBar);
    // The strip's own controls (the data bar's gadgets hold controls of the same ids).
    auto* strip = mainPage->mapPage ? dynamic_cast<TVOZADEzarerElementBox*>(mainPage->mapPage->FindById("boxStrip", false))
                                    : nullptr;
    if (TVOZADEzarerElementBox* map = strip) {
      if (auto* speed = dynamic_cast<TUserControlVelocity*>(map->FindById("usercontrolVelocity", false))) {
        speed->GetScreenRect(g_speed);
        if (speed->lblValue) g_speedText = speed->lblValue->label.c_str();
      }
      if (auto* sign = dynamic_cast<TUserControlMaxVelocity*>(map->FindById("usercontrolMaxVelocity", false))) {
        sign->GetScreenRect(g_sign);
        if (sign->lblMaxVelocityValue) g_signText = sign->lblMaxVelocityValue->label.c_str();
      }
      if (TVOZADEzarerElement* compass = map->FindById("usercontrolCompass", false)) compass->GetScreenRect(g_compass);
    }
    if (TPageMap* map = mainPage->mapPage) {
      if (map->chart) {
        map->chart->GetScreenRect(g_chart);
        g_chartShown = map->chart->visible && !map->chart->IsChartEmpty();
      }
      if (TVOZADEzarerElement* icon = map->FindById("usercontrolSatellites", false)) icon->GetScreenRect(g_satellites);
      if (TVOZADEzarerElement* battery = map->FindById("usercontrolBattery", false)) battery->GetScreenRect(g_battery);
    }
    // The main menu over the map.
    ExecuteCommandNumber(12);
    Pump(ui, 1000);
    PlatformActiveBackend()->ReadPresentedFrame(g_menu, g_menuWidth, g_menuHeight);
    if (auto* menu = dynamic_cast<TPageMenu*>(ui.GetTopPage())) {
      g_menuShown = true;
      if (menu->boxMenuItems->childElements.Count() > 0) {
        auto* first = dynamic_cast<TVOZADEzarerElementBox*>(menu->boxMenuItems->childElements.At(0));
        if (TVOZADEzarerElement* icon = first ? first->FindById("imgImage", false) : nullptr) icon->GetScreenRect(g_icon);
        if (TVOZADEzarerElement* label = first ? first->FindById("lblLabel", false) : nullptr)
          label->GetScreenRect(g_label);
      }
    }
    // The engine's context menu over the main page.
    if (ui.pages.Count() > 1) ui.GetTopPage()->ClosePage(false);
    auto* context = new TPageContextMenu(this, nullptr, 1, -1, 0);
    ui.ShowPage(context);
    Pump(ui, 1000);
    PlatformActiveBackend()->ReadPresentedFrame(g_context, g_contextWidth, g_contextHeight);
    if (ui.GetTopPage() == context && context->lstItems) {
      context->GetScreenRect(g_card);
      context->lstItems->GetScreenRect(g_rows);
      g_contextRows = context->lstItems->items.Count();
    }
    ui.Exit();
    ui.pages.Clear(false);
    delete context;
    return 0;
  }
};

TOndrelAppWinCE* MakeApp(void* instance, const char16_t* line) { return new SdlApp(instance, line); }

// 0xRRGGBB of a pixel of a frame read back (B, G, R, A bytes).
uint32_t PixelOf(const std::vector<uint8_t>& frame, int32_t width, int32_t height, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFF;
  const uint8_t* p = &frame[(static_cast<size_t>(y) * width + x) * 4];
  return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}
uint32_t Pixel(int32_t x, int32_t y) { return PixelOf(g_frame, g_width, g_height, x, y); }
uint32_t MenuPixel(int32_t x, int32_t y) { return PixelOf(g_menu, g_menuWidth, g_menuHeight, x, y); }

}  // namespace

int main() {
  if (!sdlrun::StartSdl()) return 77;
  TempFolder folder("app_sdl");
  // Settings of an earlier start: the first start's steps (language, tip, about page) would
  // cover the map screen this program reads back.
  sdlrun::EarlierStart(folder);

  const int32_t code = OndrelEntry(nullptr, DString(""), &MakeApp);
  // The second run: a portrait window.
  const std::string scenario = folder.path() + "/portrait.json";
  if (FILE* f = std::fopen(scenario.c_str(), "w")) {
    std::fputs("{\"settings\": {\"window.mode\": 1, \"window.width\": 480, \"window.height\": 800}}", f);
    std::fclose(f);
  }
  setenv("ONDREL_ENGINE_SCENARIO", scenario.c_str(), 1);
  g_portraitRun = true;
  const int32_t portraitCode = OndrelEntry(nullptr, DString(""), &MakeApp);
  unsetenv("ONDREL_ENGINE_SCENARIO");
  PlatformShutdown();
  Check(portraitCode == 0, "the portrait run ends with exit code 0");
  Check(code == 0, "the program ends with exit code 0");
  Check(g_width > 0 && g_height > 0, "the window's picture was read back");
  SaveFramePicture("app_sdl_frame.png", g_frame, g_width, g_height);
  SaveFramePicture("app_sdl_splash.png", g_splash, g_splashWidth, g_splashHeight);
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
  // The strip of user controls below the map: the speed's dark digits, the limit sign's red
  // ring with its number, the compass's light dial with its dark rim.
  auto count = [](const TRectIG& r, auto match) {
    int32_t n = 0;
    for (int32_t y = r.top; y < r.bottom; y++)
      for (int32_t x = r.left; x < r.right; x++) n += match(Pixel(x, y)) ? 1 : 0;
    return n;
  };
  auto isDark = [](uint32_t p) { return ((p >> 16) & 255) < 90 && ((p >> 8) & 255) < 90 && (p & 255) < 90; };
  auto red = [](uint32_t p) { return ((p >> 16) & 255) > 180 && ((p >> 8) & 255) < 80 && (p & 255) < 80; };
  auto dial = [](uint32_t p) { return p == 0xF4FAF5; };
  Check(g_speed.right - g_speed.left > 20 && g_speed.top >= g_gadget.bottom, "the speed sits in the strip below the map");
  std::snprintf(what, sizeof(what), "the speed \"%s\" is drawn (%d dark pixels)", g_speedText.c_str(),
                count(g_speed, isDark));
  Check(!g_speedText.empty() && count(g_speed, isDark) > 20, what);
  std::snprintf(what, sizeof(what), "the limit sign \"%s\" is drawn (%d red pixels)", g_signText.c_str(),
                count(g_sign, red));
  Check(g_signText == "50" && count(g_sign, red) > 200, what);
  std::snprintf(what, sizeof(what), "the compass dial is drawn (%d dial, %d dark pixels)", count(g_compass, dial),
                count(g_compass, isDark));
  Check(count(g_compass, dial) > 500 && count(g_compass, isDark) > 100, what);
  // The profile chart of the demo track between the map and the strip: its fill and line.
  auto fill = [](uint32_t p) { return p == 0x9BC98F; };
  auto line = [](uint32_t p) { return p == 0x2E7D32; };
  std::snprintf(what, sizeof(what), "the chart shows the track's profile (%d fill, %d line pixels)", count(g_chart, fill),
                count(g_chart, line));
  Check(g_chartShown && (g_chart.top >= g_gadget.bottom || g_chart.right <= g_gadget.left) && count(g_chart, fill) > 500 && count(g_chart, line) > 50, what);
  // The GPS state icon (the simulation's purple cell) and the battery (green bar or plug).
  auto purple = [](uint32_t p) { return p == 0x7A4FB2; };
  auto leaf = [](uint32_t p) { return p == 0x2E9E4F; };
  std::snprintf(what, sizeof(what), "the GPS state and battery icons are drawn (%d, %d pixels)", count(g_satellites, purple),
                count(g_battery, leaf));
  Check(count(g_satellites, purple) > 20 && count(g_battery, leaf) > 20, what);
  // The main menu: the first entry's icon tile (green, with its white glyph) and its label's
  // dark letters inside their boxes.
  SaveFramePicture("app_sdl_menu.png", g_menu, g_menuWidth, g_menuHeight);
  Check(g_menuShown, "command 12 opened the main menu");
  int32_t green = 0, white = 0, dark = 0;
  for (int32_t y = g_icon.top; y < g_icon.bottom; y++)
    for (int32_t x = g_icon.left; x < g_icon.right; x++) {
      const uint32_t p = MenuPixel(x, y);
      if (p == 0x2E9E4F) green++;
      if (p == 0xFFFFFF) white++;
    }
  for (int32_t y = g_label.top; y < g_label.bottom; y++)
    for (int32_t x = g_label.left; x < g_label.right; x++) {
      const uint32_t p = MenuPixel(x, y);
      if (((p >> 16) & 255) < 96 && ((p >> 8) & 255) < 96 && (p & 255) < 96) dark++;
    }
  std::snprintf(what, sizeof(what), "the first entry's icon is drawn (%d green, %d white pixels)", green, white);
  Check(green > 500 && white > 100, what);
  std::snprintf(what, sizeof(what), "the first entry's label is drawn (%d dark pixels)", dark);
  Check(dark > 20, what);
  // The context menu: a white card with dark row labels, the map around it.
  SaveFramePicture("app_sdl_context.png", g_context, g_contextWidth, g_contextHeight);
  Check(g_contextRows > 0, "the context menu shows the engine's commands (" + std::to_string(g_contextRows) + " rows)");
  int32_t cardWhite = 0, rowDark = 0;
  for (int32_t y = g_card.top; y < g_card.bottom; y += 2)
    for (int32_t x = g_card.left; x < g_card.right; x += 2)
      if (PixelOf(g_context, g_contextWidth, g_contextHeight, x, y) == 0xFFFFFF) cardWhite++;
  for (int32_t y = g_rows.top; y < g_rows.bottom; y++)
    for (int32_t x = g_rows.left; x < g_rows.right; x++) {
      const uint32_t p = PixelOf(g_context, g_contextWidth, g_contextHeight, x, y);
      if (((p >> 16) & 255) < 96 && ((p >> 8) & 255) < 96 && (p & 255) < 96) rowDark++;
    }
  const int32_t cardArea = (g_card.right - g_card.left) * (g_card.bottom - g_card.top) / 4;
  std::snprintf(what, sizeof(what), "the card is white (%d of %d pixels)", cardWhite, cardArea);
  Check(cardArea > 0 && cardWhite * 2 > cardArea, what);
  std::snprintf(what, sizeof(what), "the rows' labels are drawn (%d dark pixels)", rowDark);
  Check(rowDark > 50, what);
  std::set<uint32_t> around;
  for (int32_t y = g_gadget.top; y < g_gadget.bottom; y += 3)
    for (int32_t x = g_gadget.left; x < g_gadget.right; x += 3)
      if (x < g_card.left - 2 || x > g_card.right + 2)
        around.insert(PixelOf(g_context, g_contextWidth, g_contextHeight, x, y));
  Check((g_card.left > g_gadget.left || g_card.right < g_gadget.right) && around.size() >= 4,
        "the map stays drawn beside the card (" + std::to_string(around.size()) + " colours)");
  // The map screen in landscape and in portrait: the data bar in a column beside the map,
  // then in a row below it; the map painted in the portrait window too.
  Check(g_dataBar.right <= g_gadget.left && g_dataBar.bottom - g_dataBar.top > g_dataBar.right - g_dataBar.left,
        "landscape: the data bar is a column beside the map");
  SaveFramePicture("app_sdl_portrait.png", g_portrait, g_portraitWidth, g_portraitHeight);
  Check(g_portraitHeight > g_portraitWidth, "the portrait window was read back (" + std::to_string(g_portraitWidth) +
                                                " x " + std::to_string(g_portraitHeight) + ")");
  Check(g_portraitDataBar.top >= g_portraitGadget.bottom && g_portraitDataBar.right - g_portraitDataBar.left > 300,
        "portrait: the data bar is a row below the map");
  std::set<uint32_t> portraitColours;
  for (int32_t y = g_portraitGadget.top; y < g_portraitGadget.bottom; y += 3)
    for (int32_t x = g_portraitGadget.left; x < g_portraitGadget.right; x += 3)
      portraitColours.insert(PixelOf(g_portrait, g_portraitWidth, g_portraitHeight, x, y));
  Check(portraitColours.size() >= 8,
        "portrait: the town map is painted (" + std::to_string(portraitColours.size()) + " colours)");
  int32_t barDark = 0;
  for (int32_t y = g_portraitDataBar.top; y < g_portraitDataBar.bottom; y++)
    for (int32_t x = g_portraitDataBar.left; x < g_portraitDataBar.right; x++) {
      const uint32_t p = PixelOf(g_portrait, g_portraitWidth, g_portraitHeight, x, y);
      if (((p >> 16) & 255) < 96 && ((p >> 8) & 255) < 96 && (p & 255) < 96) barDark++;
    }
  Check(barDark > 50, "portrait: the data fields are drawn (" + std::to_string(barDark) + " dark pixels)");
  return sdlrun::Failures() == 0 ? 0 : 1;
}
