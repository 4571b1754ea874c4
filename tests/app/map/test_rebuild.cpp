// Pages rebuilt under a running command: the commands that load the skin, the theme or the
// language again or change the window size, raised by a tap on the map page's own tool bar,
// reach the map page's answer without touching a page the rebuild took away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppDriver.h"
#include "WindowSizes.h"
#include "elements/ElementMenuItem.h"
#include "elements/ElementToolBar.h"
#include "engine/Journal.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/map/PageMain.h"
#include "pages/map/PageMap.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

// The tool-bar item of the map page that runs number; null when none is shown.
TVOZADEzarerElementMenuItem* ToolbarItem(TPageMap* map, int32_t number) {
  TVOZADEzarerElementBox* bar = map->tlbMainToolBar;
  for (int32_t i = 0; bar && i < bar->childElements.Count(); i++) {
    auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(bar->childElements.At(i));
    if (item && item->visible && item->commandItem && static_cast<TItemComanda*>(item->commandItem)->comanda == number)
      return item;
  }
  return nullptr;
}

struct RaisedCommand {
  const char* what;
  int32_t number;
  const char* parameter;
};

// Every command that rebuilds pages while it runs, or opens the page that does.
const RaisedCommand kRebuilding[] = {
    {"on-road mode", 276, ""},     {"night mode", 129, ""},   {"the theme again", 169, ""},
    {"Español", 1517, "1"},        {"the skins page", 147, ""}, {"full screen", 128, ""},
    {"a window of its own", 564, ""},
};

}  // namespace

TEST(AppRebuildUnderCommand, EveryRebuildingCommandTappedOnTheMapToolBar) {
  for (const WindowSize size : {WindowSize{1280, 720}, WindowSize{480, 800}}) {
    for (const RaisedCommand& raised : kRebuilding) {
      SCOPED_TRACE(size.Name() + " " + raised.what);
      AppDriver driver(R"({"settings": {"mode.onRoad": 1}})");
      driver.SetWindowSize(size.width, size.height);
      bool answered = false;
      driver.Run("", [&](AppDriver& d) {
        // The command first on the on-road tool bar, the tool bar out.
        d.App()->Engine().comandasToolbarOnRoad.Anyade_Comanda(raised.number, false, "", raised.parameter, "", 0,
                                                               false);
        TPageMap* map = MapPage(d);
        ASSERT_NE(map, nullptr);
        TVOZADEzarerCommand load(map, "loadToolbarButtons");
        map->OnCommand(load);
        if (!d.UI()->toolMode) {
          TVOZADEzarerCommand tools(map, "switchMapView");
          map->OnCommand(tools);
        }
        d.After(100, [&](AppDriver& dd) {
          TVOZADEzarerElementMenuItem* item = ToolbarItem(MapPage(dd), raised.number);
          ASSERT_NE(item, nullptr);
          TRectIG r;
          item->GetScreenRect(r);
          dd.Offscreen()->InjectClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
          dd.After(500, [&](AppDriver& d3) {
            EXPECT_TRUE(d3.JournalHas("app ExecuteCommand " + std::to_string(raised.number)));
            // The main page was rebuilt at the next frame, with a map page of its own that
            // belongs to the UI engine.
            TPageMap* now = MapPage(d3);
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(now->engine, d3.UI());
            EXPECT_FALSE(d3.UI()->pages.At(0)->reloadMark);
            answered = true;
          });
        });
      });
      EXPECT_TRUE(answered);
    }
  }
}

// The views of the map page's slider (trip data, chart, scale) are all there again after the
// pages were rebuilt for another language and back.
TEST(AppRebuildUnderCommand, TheMapViewsOutliveALanguageChangeAndBack) {
  AppDriver driver;
  driver.SetWindowSize(1280, 720);
  std::string before;
  std::vector<std::string> after;
  driver.Run("", [&](AppDriver& d) {
    d.After(300, [&](AppDriver& d1) {
      MapPage(d1)->Refresh();
      before = MapPage(d1)->btnChangeView->label.c_str();
      d1.App()->ExecuteCommandNumber(1517, nullptr, -1, "1");
      d1.After(300, [&](AppDriver& d2) {
        MapPage(d2)->Refresh();
        after.push_back(MapPage(d2)->btnChangeView->label.c_str());
        d2.App()->ExecuteCommandNumber(1517, nullptr, -1, "0");
        d2.After(300, [&](AppDriver& d3) {
          MapPage(d3)->Refresh();
          after.push_back(MapPage(d3)->btnChangeView->label.c_str());
        });
      });
    });
  });
  EXPECT_EQ(before, "1/3");
  EXPECT_EQ(after, (std::vector<std::string>{before, before}));
}
