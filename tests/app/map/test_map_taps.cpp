// Controls act at the first tap or key in every state of the map: right after a notice closed
// itself (only a press where it was goes nowhere), after the map's own notices, and Escape on
// the map brings it back to the car without ever turning following off.
#include <gtest/gtest.h>

#include <functional>
#include <vector>
#include <string>

#include "AppTestKit.h"
#include "elements/ElementToolBar.h"
#include "engine/viewer/Visor.h"
#include "map/GadgetVisor2D.h"
#include "map/ViewerControl.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/map/PageMap.h"
#include "pages/menus/PageMenu.h"
#include "controls/ElementSliderBox.h"
#include "elements/ElementMenuItem.h"
#include "engine/Commands.h"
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

// The button of a tool bar that runs command number; null when the bar has none shown.
TVOZADEzarerElement* MapTapsButton(TVOZADEzarerElementBox* bar, int32_t command) {
  for (int32_t i = 0; bar && i < bar->childElements.Count(); i++) {
    auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(bar->childElements.At(i));
    if (item && item->visible && item->commandItem && static_cast<TItemComanda*>(item->commandItem)->comanda == command) return item;
  }
  return nullptr;
}

bool MapTapsInside(TVOZADEzarerElement* element, TVOZADEzarerElement* ancestor) {
  for (; element; element = element->parent)
    if (element == ancestor) return true;
  return false;
}

int32_t MapTapsRecording(AppDriver& d) { return d.App()->Engine().Config().estadoGrabacionTrack.GetValor(); }

int32_t MapTapsStep(AppDriver& d) { return d.App()->Engine().Visor()->GetPasoEscala(); }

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

// Waits (at most tries seconds) for a notice on top, then runs then with its place.
void MapTapsAwaitNotice(AppDriver& d, int32_t tries, std::function<void(AppDriver&, TRectIG)> then) {
  if (TPageMessageBox* box = OpenTop<TPageMessageBox>(d)) {
    then(d, MapTapsRect(box));
    return;
  }
  ASSERT_GT(tries, 0) << "no arrival notice: " << d.PageStack();
  d.After(1000, [tries, then](AppDriver& d2) { MapTapsAwaitNotice(d2, tries - 1, then); });
}

// Taps each control in turn (400 ms apart) and checks what it did; then runs done.
struct MapTapsStepCase {
  const char* what;
  std::function<TVOZADEzarerElement*(AppDriver&)> control;
  std::function<void(AppDriver&, int32_t before)> check;
  std::function<int32_t(AppDriver&)> before;
};
void MapTapsRun(AppDriver& d, std::vector<MapTapsStepCase> steps, std::function<void(AppDriver&)> done) {
  if (steps.empty()) {
    done(d);
    return;
  }
  MapTapsStepCase step = steps.front();
  steps.erase(steps.begin());
  TVOZADEzarerElement* control = step.control(d);
  ASSERT_NE(control, nullptr) << step.what;
  ASSERT_TRUE(control->IsShown()) << step.what;
  const int32_t before = step.before(d);
  MapTapsTap(d, control);
  d.After(400, [step, steps, before, done](AppDriver& d2) {
    SCOPED_TRACE(step.what);
    step.check(d2, before);
    MapTapsRun(d2, steps, done);
  });
}

// After the arrival notice closed itself, a tap on the map beside where it was slides the tool
// bars in, and each of their buttons acts at the first tap: the small bar's Record, the
// recording controls' Record and Stop, and "+" zooms in.
TEST(AppFirstTap, AfterTheArrivalNoticeClosedItselfTheToolBarsActAtTheFirstTap) {
  AppDriver driver(R"({"settings": {"mode.onRoad": 1, "map.miniToolbar": true}})");
  driver.SetWindowSize(800, 480);
  bool reached = false;
  driver.Run("", [&reached](AppDriver& d) {
    FindAddressAndOk(d);
    MapTapsAwaitNotice(d, 600, [&reached](AppDriver& d2, TRectIG card) {
      d2.After(9000, [&reached, card](AppDriver& d3) {
        ASSERT_EQ(d3.UI()->pages.Count(), 1) << "closed by its count-down: " << d3.PageStack();
        ASSERT_FALSE(d3.UI()->toolMode);
        const TRectIG m = MapTapsRect(MapPage(d3)->gadget);
        ASSERT_GT(m.right, card.right);
        d3.Offscreen()->InjectClick((m.right + card.right) / 2, (card.top + card.bottom) / 2);
        d3.After(800, [&reached](AppDriver& d4) {
          ASSERT_TRUE(d4.UI()->toolMode) << "the tap slid the tool bars in";
          auto none = [](AppDriver&) { return 0; };
          auto commands = [](AppDriver& dd) { return JournalCountStarting(dd, "command 202 "); };
          const std::vector<MapTapsStepCase> steps = {
              {"the small bar's Record", [](AppDriver& dd) { return MapTapsButton(MapPage(dd)->tlbInferiorToolBar, 202); },
               [](AppDriver& dd, int32_t before) { EXPECT_GT(JournalCountStarting(dd, "command 202 "), before); },
               commands},
              {"Record", [](AppDriver& dd) { return MapPage(dd)->btnTrackActivate; },
               [](AppDriver& dd, int32_t) { EXPECT_EQ(MapTapsRecording(dd), 1); }, none},
              {"Stop the track", [](AppDriver& dd) { return MapPage(dd)->btnTrackStop; },
               [](AppDriver& dd, int32_t) {
                 EXPECT_EQ(MapTapsRecording(dd), 0);
                 // Standing at the arrival, the recording got no point: its stop says so, and
                 // the notice is put away before the next button.
                 if (TPageMessageBox* box = OpenTop<TPageMessageBox>(dd)) {
                   EXPECT_EQ(std::string(box->text.c_str()).rfind("Nothing was recorded", 0), 0u) << box->text.c_str();
                   box->ClosePage(true);
                   dd.UI()->CloseMarkedPages(false);
                 }
               },
               none},
              {"+", [](AppDriver& dd) { return MapPage(dd)->btnZoomIn; },
               [](AppDriver& dd, int32_t before) { EXPECT_LT(MapTapsStep(dd), before) << "zoomed in"; }, MapTapsStep},
          };
          MapTapsRun(d4, steps, [&reached](AppDriver&) { reached = true; });
        });
      });
    });
  });
  EXPECT_TRUE(reached);
}

// The tool bars slid in stay while a key put the focus in them: the user reading them is not
// left with the focus on a bar that went (Return would run a button no one sees). Escape puts
// them away, and the focus goes to a control the map page shows, marked.
TEST(AppToolbarKeys, TheToolBarsStayWhileTheyHoldTheFocusAndHandItBackWhenTheyGo) {
  AppDriver driver(R"({"settings": {"mode.onRoad": 1, "map.miniToolbar": true}})");
  driver.SetWindowSize(800, 480);
  bool reached = false;
  driver.Run("", [&reached](AppDriver& d) {
    MapTapsTap(d, MapPage(d)->gadget);
    d.After(600, [&reached](AppDriver& d2) {
      ASSERT_TRUE(d2.UI()->toolMode);
      TPageMap* map = MapPage(d2);
      TVOZADEzarerElement* first = MapTapsButton(map->tlbInferiorToolBar, 3007);
      ASSERT_NE(first, nullptr);
      TVOZADEzarerElementPage* outer = map->GetOutermostPage();
      outer->SetFocusedElement(first);
      d2.Offscreen()->InjectKeyPress(VK_TAB, "\t");
      d2.After(300, [&reached, outer](AppDriver& d3) {
        ASSERT_NE(outer->focusedElement, nullptr);
        ASSERT_TRUE(MapTapsInside(outer->focusedElement, MapPage(d3)->sliderBottom))
            << outer->focusedElement->id.c_str();
        TVOZADEzarerElement* held = outer->focusedElement;
        d3.After(6000, [&reached, outer, held](AppDriver& d4) {
          EXPECT_TRUE(d4.UI()->toolMode) << "the bars went while they held the focus";
          EXPECT_EQ(outer->focusedElement, held);
          EXPECT_TRUE(held->IsShown() && MapPage(d4)->sliderBottom->layoutCardIndex != 0);
          d4.Offscreen()->InjectKeyPress(VK_ESCAPE);
          d4.After(1000, [&reached, outer](AppDriver& d5) {
            EXPECT_FALSE(d5.UI()->toolMode);
            TVOZADEzarerElement* focus = outer->focusedElement;
            ASSERT_NE(focus, nullptr);
            EXPECT_FALSE(MapTapsInside(focus, MapPage(d5)->sliderTop) || MapTapsInside(focus, MapPage(d5)->sliderBottom))
                << "the focus stayed on a bar that went: " << focus->id.c_str();
            TRectIG mark;
            EXPECT_TRUE(!d5.UI()->focusMarkHidden && outer->GetFocusMark(mark)) << "the focus is shown";
            reached = true;
          });
        });
      });
    });
  });
  EXPECT_TRUE(reached);
}
