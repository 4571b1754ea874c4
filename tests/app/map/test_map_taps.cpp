// Controls act at the first tap or key in every state of the map: right after a notice closed
// itself (only a press where it was goes nowhere), after the map's own notices, and Escape on
// the map brings it back to the car without ever turning following off.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AppTestKit.h"
#include "map/ViewerControl.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/map/PageMap.h"
#include "pages/menus/PageMenu.h"
#include "CommandNumbers.h"
#include "KeyCodes.h"

namespace {

TRectIG MapTapsRect(TVOZADEzarerElement* element) {
  TRectIG r;
  element->GetScreenRect(r);
  return r;
}

void MapTapsTap(AppDriver& d, TVOZADEzarerElement* element) {
  const TRectIG r = MapTapsRect(element);
  d.Offscreen()->InjectClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

bool MapTapsFollowing(AppDriver& d) { return viewercontrol::IsOn(d.App(), kCommandAutoCentre); }

}  // namespace

// The arrival notice closes itself as the user reaches for a control: the first tap or key
// beside where the notice was acts at once (the banner's menu button, the main menu key); only
// a tap where the notice was goes nowhere (it was meant for the notice's OK).
TEST(AppFirstTap, AfterANoticeClosedItselfOnlyATapWhereItWasGoesNowhere) {
  struct Case {
    const char* what;
    std::function<void(AppDriver&, const TRectIG& card)> input;
    bool menuOpens;  // else: nothing happens at all (no page, no tool bar)
  };
  const Case cases[] = {
      {"the banner's menu button",
       [](AppDriver& d, const TRectIG&) { MapTapsTap(d, MapPage(d)->btnNavigationMenu); }, true},
      {"the main menu key", [](AppDriver& d, const TRectIG&) { d.Offscreen()->InjectKeyPress(VK_F2); }, true},
      {"a tap where the notice was",
       [](AppDriver& d, const TRectIG& card) {
         d.Offscreen()->InjectClick((card.left + card.right) / 2, (card.top + card.bottom) / 2);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppDriver driver(R"({"settings": {"mode.onRoad": 1}})");
    driver.SetWindowSize(800, 480);
    driver.Run("", [&c](AppDriver& d) {
      ShowArrivalNotice(d);
      d.After(300, [&c](AppDriver& d2) {
        TPageMessageBox* box = OpenTop<TPageMessageBox>(d2);
        ASSERT_NE(box, nullptr) << d2.PageStack();
        const TRectIG card = MapTapsRect(box);
        const TRectIG button = MapTapsRect(MapPage(d2)->btnNavigationMenu);
        ASSERT_LE(button.bottom, card.top) << "the menu button lies beside the notice";
        d2.After(8700, [&c, card](AppDriver& d3) {
          ASSERT_EQ(d3.UI()->pages.Count(), 1) << "closed by its count-down: " << d3.PageStack();
          ASSERT_FALSE(d3.UI()->toolMode);
          c.input(d3, card);
          d3.After(600, [&c](AppDriver& d4) {
            if (c.menuOpens) {
              EXPECT_NE(OpenTop<TPageMenu>(d4), nullptr) << "acted at the first input: " << d4.PageStack();
            } else {
              EXPECT_EQ(d4.UI()->pages.Count(), 1) << d4.PageStack();
              EXPECT_FALSE(d4.UI()->toolMode) << "the late OK opened the map's tool bar";
            }
          });
        });
      });
    });
  }
}

// Options > 3D view is a ticked tile while the map is in 3D: one tap turns it off, from 3D and
// from 3D with buildings alike (the map's own button steps through the three views), and the
// next tap turns it on again.
TEST(AppFirstTap, TheThreeDTileTurnsTheViewOffAtTheFirstTap) {
  for (int32_t steps : {1, 2}) {
    SCOPED_TRACE(steps);
    AppDriver driver(R"({"settings": {"mode.onRoad": 1}})");
    driver.SetWindowSize(800, 480);
    driver.Run("", [steps](AppDriver& d) {
      for (int32_t i = 0; i < steps; i++) SendAsItself(MapPage(d), "change3Dmode");  // with its notice
      ASSERT_EQ(d.App()->Get3DMode(), steps);
      d.App()->ExecuteCommandNumber(12);
      d.After(300, [](AppDriver& d2) {
        auto* menu = OpenTop<TPageMenu>(d2);
        ASSERT_NE(menu, nullptr);
        TVOZADEzarerElement* options = MenuTile(menu, kCommandOptionsMenu);
        ASSERT_NE(options, nullptr);
        MapTapsTap(d2, options);
        d2.After(300, [menu](AppDriver& d3) {
          TVOZADEzarerElement* tile = MenuTile(menu, kCommand3DView);
          ASSERT_NE(tile, nullptr);
          MapTapsTap(d3, tile);
          d3.After(400, [](AppDriver& d4) {
            EXPECT_EQ(d4.App()->Get3DMode(), 0) << "off at the first tap";
            d4.App()->ExecuteCommandNumber(12);
            d4.After(300, [](AppDriver& d5) {
              auto* again = OpenTop<TPageMenu>(d5);
              ASSERT_NE(again, nullptr);
              MapTapsTap(d5, MenuTile(again, kCommandOptionsMenu));
              d5.After(300, [again](AppDriver& d6) {
                MapTapsTap(d6, MenuTile(again, kCommand3DView));
                d6.After(400, [](AppDriver& d7) { EXPECT_EQ(d7.App()->Get3DMode(), 1) << "on again"; });
              });
            });
          });
        });
      });
    });
  }
}

// Escape on the map brings it back to the car: following the position is turned on when it
// was off (with its notice), and stays on when it was on; with the tool bars out it puts them
// away and leaves following as it was. English landscape and Hebrew portrait.
TEST(AppMapEscape, EscapeBringsTheMapBackToTheCarAndNeverStopsFollowing) {
  struct Case {
    const char* scenario;
    int32_t width, height;
  };
  const Case cases[] = {{R"({"settings": {"mode.onRoad": 1}})", 800, 480},
                        {R"({"settings": {"mode.onRoad": 1, "language": 2}})", 480, 800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    AppDriver driver(c.scenario);
    driver.SetWindowSize(c.width, c.height);
    driver.Run("", [](AppDriver& d) {
      ASSERT_TRUE(MapTapsFollowing(d));
      d.Offscreen()->InjectKeyPress(VK_ESCAPE);
      d.After(300, [](AppDriver& d2) {
        EXPECT_TRUE(MapTapsFollowing(d2)) << "Escape turned following off";
        EXPECT_EQ(d2.UI()->pages.Count(), 1) << d2.PageStack();
        // Following off (as a drag of the map leaves it): Escape turns it on and says so.
        d2.App()->ExecuteCommandNumber(kCommandAutoCentre);
        ASSERT_FALSE(MapTapsFollowing(d2));
        d2.Offscreen()->InjectKeyPress(VK_ESCAPE);
        d2.After(300, [](AppDriver& d3) {
          EXPECT_TRUE(MapTapsFollowing(d3));
          TPageMap* map = MapPage(d3);
          EXPECT_TRUE(map->boxAutoHideMessage->visible);
          EXPECT_EQ(map->lblAutoHideMessage->label, d3.UI()->Translate("{H1940}"));
          // With the tool bars out, Escape puts them away and nothing else.
          SendAsItself(map, "switchMapView");
          ASSERT_TRUE(d3.UI()->toolMode);
          d3.Offscreen()->InjectKeyPress(VK_ESCAPE);
          d3.After(300, [](AppDriver& d4) {
            EXPECT_FALSE(d4.UI()->toolMode);
            EXPECT_TRUE(MapTapsFollowing(d4));
          });
        });
      });
    });
  }
}
