// The look of the pages at night: the map page's panels and the menu go dark with the map,
// and whichever way night mode was reached (the menu's night-mode command, then either mode
// tab), the map page and the menu keep one look for the time of day, every text readable
// against what lies behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>

#include "AppDriver.h"
#include "WindowSizes.h"
#include "elements/ElementBox.h"
#include "elements/ElementPage.h"
#include "pages/map/PageMain.h"
#include "pages/map/PageMap.h"
#include "pages/menus/PageMenu.h"
#include "usercontrols/UserControlMapScale.h"
#include "engine/Settings.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

// The plain colour the element's text lies on: its own or its nearest enclosing one; false
// when a picture lies behind it first.
bool ColourBehind(TVOZADEzarerElement* element, uint32_t& colour) {
  for (TVOZADEzarerElement* at = element; at; at = at->parent) {
    const TVOZADEzarerBackground& b = at->backgrounds[TVOZADEzarerElement::kStateNormal];
    if (b.kind == TVOZADEzarerBackground::Colour && b.alpha == 255) {
      colour = b.colour.value & 0xFFFFFF;
      return true;
    }
    if (b.kind != TVOZADEzarerBackground::None && b.kind != TVOZADEzarerBackground::Colour) return false;
  }
  colour = 0xFFFFFF;
  return true;
}

bool NightLookShown(TVOZADEzarerElement* element) {
  for (TVOZADEzarerElement* at = element; at; at = at->parent)
    if (!at->visible) return false;
  return true;
}

// "id #n" (the n-th shown, labelled element of that id; the texts themselves change with the
// data) -> (text colour, colour behind), for every shown, labelled element of page.
using Look = std::map<std::string, std::pair<uint32_t, uint32_t>>;
Look LookOf(TVOZADEzarerElementPage* page) {
  Look look;
  VectorP<TVOZADEzarerElement> all(10, 10, false);
  page->CollectDescendants(all, false);
  for (int32_t i = 0; i < all.Count(); i++) {
    TVOZADEzarerElement* e = all.At(i);
    if (e->label.IsEmpty() || !NightLookShown(e) || !e->enabled) continue;
    uint32_t behind = 0;
    if (!ColourBehind(e, behind)) continue;
    std::string key = std::string(e->id.c_str()) + " #";
    int32_t n = 0;
    while (look.count(key + std::to_string(n))) n++;
    look[key + std::to_string(n)] = {e->foregrounds[TVOZADEzarerElement::kStateNormal].value & 0xFFFFFF, behind};
  }
  return look;
}

void ExpectReadable(const Look& look, const std::string& when) {
  for (const auto& [what, colours] : look)
    EXPECT_GE(ContrastRatio(colours.first, colours.second), 4.5) << when << ": " << what << std::hex << " text #"
                                                            << colours.first << " on #" << colours.second;
}

struct Step {
  const char* when;
  int32_t command;
  bool night;  // the pages are first seen at each time of day in each mode: that look stays
};

// The plain colour an element shows (its own or its nearest enclosing one).
uint32_t ShownColour(TVOZADEzarerElement* element) {
  uint32_t colour = 0;
  if (!ColourBehind(element, colour)) return 0x808080;
  return colour;
}

int32_t Lightness(uint32_t colour) {
  return static_cast<int32_t>(((colour >> 16) & 255) + ((colour >> 8) & 255) + (colour & 255));
}

}  // namespace

TEST(AppNightLook, TheMapAndTheMenuGoDarkAtNightAndKeepOneReadableLookPerTimeOfDay) {
  const Step steps[] = {{"day, off-road", 0, false},       {"day, on-road tab", 276, false},
                        {"day, off-road tab", 276, false}, {"night mode", 129, true},
                        {"night, on-road tab", 276, true}, {"night, off-road tab", 276, true},
                        {"day again", 129, false},         {"day, on-road tab again", 276, false},
                        {"day, off-road tab again", 276, false}};
  for (const WindowSize size : {WindowSize{320, 240}, WindowSize{1920, 1080}}) {
    SCOPED_TRACE(size.Name());
    AppDriver driver;
    driver.SetWindowSize(size.width, size.height);
    std::map<std::pair<int32_t, bool>, Look> seenMap, seenMenu;  // by the on-road setting and the time of day
    size_t checked = 0;
    std::function<void(AppDriver&, size_t)> next = [&](AppDriver& d, size_t at) {
      if (at == std::size(steps)) return;
      if (steps[at].command) d.App()->ExecuteCommandNumber(steps[at].command);
      d.After(400, [&, at](AppDriver& d2) {
        const std::string when = steps[at].when;
        TConfig& config = d2.App()->Engine().Config();
        EXPECT_EQ(config.modoNoche.GetValor() != 0, steps[at].night) << when;
        const int32_t mode = config.modoOnRoad.GetValor();
        TPageMap* mapPage = d2.App()->MainPage()->mapPage;
        const Look map = LookOf(mapPage);
        ExpectReadable(map, when);
        // The side panels and the bottom bar are light by day and dark at night, as the map.
        for (TVOZADEzarerElement* panel : {mapPage->boxDatabar, mapPage->boxBottomBar, mapPage->boxContainerZooms}) {
          ASSERT_NE(panel, nullptr) << when;
          const int32_t lightness = Lightness(ShownColour(panel));
          if (steps[at].night)
            EXPECT_LT(lightness, 200) << when << ": " << panel->id.c_str() << " dark at night";
          else
            EXPECT_GT(lightness, 600) << when << ": " << panel->id.c_str() << " light by day";
        }
        d2.App()->ExecuteCommandNumber(12);
        auto* menu = dynamic_cast<TPageMenu*>(d2.UI()->GetTopPage());
        ASSERT_NE(menu, nullptr) << when;
        const Look menuLook = LookOf(menu);
        EXPECT_FALSE(menuLook.empty()) << when;
        ExpectReadable(menuLook, when);
        const int32_t menuLightness = Lightness(ShownColour(menu));
        if (steps[at].night)
          EXPECT_LT(menuLightness, 200) << when << ": the menu dark at night";
        else
          EXPECT_GT(menuLightness, 600) << when << ": the menu light by day";
        const std::pair<int32_t, bool> key(mode, steps[at].night);
        if (!seenMap.count(key)) {
          seenMap[key] = map;
          seenMenu[key] = menuLook;
        }
        EXPECT_EQ(map, seenMap[key]) << when;
        EXPECT_EQ(menuLook, seenMenu[key]) << when;
        menu->ClosePage(false);
        checked++;
        d2.After(300, [&, at](AppDriver& d3) { next(d3, at + 1); });
      });
    };
    driver.Run("", [&](AppDriver& d) { next(d, 0); });
    EXPECT_EQ(checked, std::size(steps));
  }
}

// The scale bar's length, written in the opposite of its bar's light squares, reads on the strip
// behind it by day and at night (the strip goes dark with the map).
TEST(AppNightLook, TheScalesLengthReadsByDayAndAtNight) {
  AppDriver driver(R"({"simulation": {"hold": true}})");
  driver.SetWindowSize(800, 480);
  const auto expectReadable = [](AppDriver& d, const char* when) {
    VectorP<TVOZADEzarerElement> all(10, 10, false);
    d.App()->MainPage()->mapPage->CollectDescendants(all, false);
    int32_t scales = 0;
    for (int32_t i = 0; i < all.Count(); i++) {
      auto* scale = dynamic_cast<TUserControlMapScale*>(all.At(i));
      if (!scale || !NightLookShown(scale)) continue;
      uint32_t behind = 0;
      ASSERT_TRUE(ColourBehind(scale, behind)) << when;
      const uint32_t text = scale->foregrounds[TVOZADEzarerElement::kStateNormal].Negative().value & 0xFFFFFF;
      EXPECT_GE(ContrastRatio(text, behind), 4.5) << when << std::hex << ": text #" << text << " on #" << behind;
      scales++;
    }
    EXPECT_GT(scales, 0) << when;
  };
  driver.Run("", [&expectReadable](AppDriver& d) {
    d.After(400, [&expectReadable](AppDriver& d2) {
      expectReadable(d2, "by day");
      d2.App()->ExecuteCommandNumber(129);
      d2.After(400, [&expectReadable](AppDriver& d3) {
        ASSERT_NE(d3.App()->Engine().Config().modoNoche.GetValor(), 0);
        expectReadable(d3, "at night");
      });
    });
  });
}
