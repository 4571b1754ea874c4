// Escape and Back lead where the user came from: a level of the main menu opened from the
// second or third page of its parent leads back to that page, on the entry that opened it; a
// page an entry opened and the user only read leads back to the menu's page; a page a tool
// opened leads back to the tools; Show on map from a list's row leads back to the list; the weather the engine shows ends with one Close or Escape.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AppTestKit.h"
#include "KeyWalkKit.h"
#include "elements/ElementMenuItem.h"
#include "engine/Commands.h"
#include "pages/device/PageTrackGraph.h"
#include "pages/map/PageShowInMap.h"
#include "pages/menus/PageListas.h"
#include "pages/menus/PageMenu.h"
#include "pages/menus/PageToolsMenu.h"
#include "pages/properties/PageProperties3.h"
#include "pages/viewers/PageTextViewer.h"
#include "pages/viewers/PageWeather.h"
#include "CommandNumbers.h"
#include "KeyCodes.h"

namespace {

constexpr int32_t kToolsAndInformation = 3222, kRecordingAndFiles = 3226, kOnlineAccount = 3223,
                  kSettingsLevel = 3224, kAbout = 1504, kWeather = 174;

// The tile of command on the level shown, turning the level's pages until one shows it; null
// when no page does.
TVOZADEzarerElement* ShowTile(TPageMenu* menu, int32_t command) {
  for (int32_t turns = 0; turns <= menu->pageCount; turns++) {
    if (TVOZADEzarerElement* tile = MenuTile(menu, command)) return tile;
    SendAsItself(menu, "showNextPage");
  }
  return nullptr;
}

// A tap on a tile of the menu.
void ChooseTile(TPageMenu* menu, TVOZADEzarerElement* tile) {
  TVOZADEzarerCommand tap(tile, "menuItemClicked");
  menu->OnCommand(tap);
}

// Opens the main menu by its key and then taps each command's tile in turn (levels and the
// pages their entries open); the menu.
TPageMenu* OpenMenuAt(AppDriver& d, const std::vector<int32_t>& commands) {
  d.App()->ExecuteCommandNumber(12);
  auto* menu = OpenTop<TPageMenu>(d);
  if (!menu) return nullptr;
  for (int32_t command : commands) {
    TVOZADEzarerElement* tile = ShowTile(menu, command);
    if (!tile) return nullptr;
    ChooseTile(menu, tile);
  }
  return menu;
}

// Waits (real time: the scan is a worker's) until the menu is on top again, then checks it
// shows the entry the user ran, focused; tries counts the waits left.
void WaitForMenu(AppDriver& d, TPageMenu* menu, int32_t tries) {
  if (OpenTop<TPageMenu>(d) != menu && d.UI()->pages.Count() > 2 && tries > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    d.After(100, [menu, tries](AppDriver& d2) { WaitForMenu(d2, menu, tries - 1); });
    return;
  }
  ASSERT_EQ(OpenTop<TPageMenu>(d), menu) << d.PageStack();
  EXPECT_EQ(menu->focusedElement, MenuTile(menu, 3106));
}

}  // namespace

// Tools and information lies on the main menu's second page, Recording and files, Online
// account and Settings on the second page of Options: Escape, and Back by keys, lead from each
// to the page of its parent level that shows it, with its tile focused, as from a level opened
// on the first page.
TEST(AppMenuBack, BackFromALevelLeadsToThePageOfItsParentThatOpenedIt) {
  const struct {
    std::vector<int32_t> way;
    int32_t entry;
  } cases[] = {{{}, kToolsAndInformation},
               {{kCommandOptionsMenu}, kRecordingAndFiles},
               {{kCommandOptionsMenu}, kOnlineAccount},
               {{kCommandOptionsMenu}, kSettingsLevel},
               {{}, kCommandNavigationMenu}};
  for (const auto& c : cases) {
    for (const bool byEscape : {true, false}) {
      SCOPED_TRACE(std::to_string(c.entry) + (byEscape ? " Escape" : " Back"));
      AppDriver driver(R"({"settings": {"mode.onRoad": 1}})");
      driver.SetWindowSize(800, 480);
      driver.Run("", [&c, byEscape](AppDriver& d) {
        TPageMenu* menu = OpenMenuAt(d, c.way);
        ASSERT_NE(menu, nullptr) << d.PageStack();
        TVOZADEzarerElement* tile = ShowTile(menu, c.entry);
        ASSERT_NE(tile, nullptr) << "no page shows " << c.entry;
        const int32_t page = menu->pageIndex, depth = menu->levels.Count();
        ChooseTile(menu, tile);
        ASSERT_EQ(menu->levels.Count(), depth + 1);
        d.After(300, [menu, page, depth, byEscape, &c](AppDriver& d2) {
          if (byEscape) {
            d2.Offscreen()->InjectKeyPress(VK_ESCAPE);
          } else {
            menu->SetFocusedElement(menu->btnCancel, true);
            d2.Offscreen()->InjectKeyPress(VK_RETURN);
          }
          d2.After(300, [menu, page, depth, &c](AppDriver& d3) {
            ASSERT_EQ(OpenTop<TPageMenu>(d3), menu) << d3.PageStack();
            EXPECT_EQ(menu->levels.Count(), depth);
            EXPECT_EQ(menu->pageIndex, page) << menu->lblTitle->label.c_str();
            TVOZADEzarerElement* back = MenuTile(menu, c.entry);
            ASSERT_NE(back, nullptr) << "the page shown lacks the entry the user came down by";
            EXPECT_EQ(menu->focusedElement, back);
          });
        });
      });
    }
  }
}

// About Ondrel, opened from the main menu's third page, is read and left by Escape (or any
// key, as it says): the menu is there again on that page, on About.
TEST(AppMenuBack, AboutLeadsBackToTheMenuPageThatOpenedIt) {
  AppDriver driver(R"({"settings": {"mode.onRoad": 1}})");
  driver.SetWindowSize(800, 480);
  driver.Run("", [](AppDriver& d) {
    TPageMenu* menu = OpenMenuAt(d, {});
    ASSERT_NE(menu, nullptr) << d.PageStack();
    TVOZADEzarerElement* about = ShowTile(menu, kAbout);
    ASSERT_NE(about, nullptr);
    const int32_t page = menu->pageIndex;
    ASSERT_GT(page, 0) << "About lies beyond the first page";
    menu->SetFocusedElement(about, true);
    d.Offscreen()->InjectKeyPress(VK_RETURN);
    d.After(500, [menu, page](AppDriver& d2) {
      ASSERT_NE(d2.UI()->GetTopPage(), menu) << "About did not open: " << d2.PageStack();
      d2.Offscreen()->InjectKeyPress(VK_ESCAPE);
      d2.After(500, [menu, page](AppDriver& d3) {
        ASSERT_EQ(OpenTop<TPageMenu>(d3), menu) << d3.PageStack();
        EXPECT_EQ(menu->pageIndex, page);
        EXPECT_EQ(menu->focusedElement, MenuTile(menu, kAbout));
      });
    });
  });
}

// The weather: the engine shows the forecast over the weather page; its Close, or Escape,
// leads back to Tools and information at once, with no empty weather box left to close.
TEST(AppMenuBack, OneCloseOrEscapeEndsTheWeather) {
  for (const bool byEscape : {true, false}) {
    SCOPED_TRACE(byEscape ? "Escape" : "Close");
    AppDriver driver(R"({"settings": {"mode.onRoad": 1}})");
    driver.SetWindowSize(800, 480);
    driver.Run("", [byEscape](AppDriver& d) {
      TPageMenu* menu = OpenMenuAt(d, {kToolsAndInformation});
      ASSERT_NE(menu, nullptr) << d.PageStack();
      TVOZADEzarerElement* weather = ShowTile(menu, kWeather);
      ASSERT_NE(weather, nullptr);
      menu->SetFocusedElement(weather, true);
      d.Offscreen()->InjectKeyPress(VK_RETURN);
      d.After(500, [menu, byEscape](AppDriver& d2) {
        auto* forecast = OpenTop<TPageTextViewer>(d2);
        ASSERT_NE(forecast, nullptr) << d2.PageStack();
        if (!byEscape) {
          ASSERT_EQ(forecast->focusedElement, forecast->FindById("btnClose", false));
        }
        d2.Offscreen()->InjectKeyPress(byEscape ? VK_ESCAPE : VK_RETURN);
        d2.After(500, [menu](AppDriver& d3) {
          EXPECT_EQ(OpenTop<TPageMenu>(d3), menu) << d3.PageStack();
          for (int32_t i = 0; i < d3.UI()->pages.Count(); i++) {
            EXPECT_EQ(dynamic_cast<TPageWeather*>(d3.UI()->pages.At(i)), nullptr) << d3.PageStack();
          }
          EXPECT_EQ(menu->focusedElement, MenuTile(menu, kWeather));
        });
      });
    });
  }
}

// Off road, the main menu's Track tools, then a tool that opens a page (the track's graph, its
// properties) by Return: Escape leads from that page back to the tools (not to the map), and
// from there to the menu, on Track tools.
TEST(AppMenuBack, TheTrackToolsPagesLeadBackToTheTrackToolsAndThoseToTheMenu) {
  const struct {
    const char* row;
    std::function<bool(AppDriver&)> opened;
  } cases[] = {
      {"Track graph", [](AppDriver& d) { return OpenTop<TPageTrackGraph>(d) != nullptr; }},
      {"Properties", [](AppDriver& d) { return OpenTop<TPageProperties3>(d) != nullptr; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    AppDriver driver(R"({"settings": {"mode.onRoad": 0}})");
    driver.SetWindowSize(800, 480);
    driver.Run("", [&c](AppDriver& d) {
      TPageMenu* menu = OpenMenuAt(d, {});
      ASSERT_NE(menu, nullptr) << d.PageStack();
      TVOZADEzarerElement* trackTools = ShowTile(menu, kCommandTrackTools);
      ASSERT_NE(trackTools, nullptr);
      menu->SetFocusedElement(trackTools, true);
      d.Offscreen()->InjectKeyPress(VK_RETURN);
      d.After(500, [menu, &c](AppDriver& d2) {
        auto* tools = OpenTop<TPageToolsMenu>(d2);
        ASSERT_NE(tools, nullptr) << d2.PageStack();
        ASSERT_EQ(tools->focusedElement, tools->lstItems);
        tools->lstItems->selectedIndex = RowWithText(tools->lstItems, c.row);
        ASSERT_GE(tools->lstItems->selectedIndex, 0) << JoinedRowTexts(tools->lstItems, ", ");
        d2.Offscreen()->InjectKeyPress(VK_RETURN);
        d2.After(500, [menu, tools, &c](AppDriver& d3) {
          ASSERT_TRUE(c.opened(d3)) << d3.PageStack();
          d3.Offscreen()->InjectKeyPress(VK_ESCAPE);
          d3.After(500, [menu, tools, &c](AppDriver& d4) {
            ASSERT_EQ(OpenTop<TPageToolsMenu>(d4), tools) << d4.PageStack();
            EXPECT_EQ(tools->focusedElement, tools->lstItems);
            EXPECT_EQ(RowWithText(tools->lstItems, c.row), tools->lstItems->selectedIndex);
            d4.Offscreen()->InjectKeyPress(VK_ESCAPE);
            d4.After(500, [menu](AppDriver& d5) {
              ASSERT_EQ(OpenTop<TPageMenu>(d5), menu) << d5.PageStack();
              EXPECT_EQ(menu->focusedElement, MenuTile(menu, kCommandTrackTools));
            });
          });
        });
      });
    });
  }
}

// Off road, a page that opens another by its button: the trip log's Destination, the
// destination's Trip log, the control panel's Data. Return on the button, then Escape, leads back to the page
// with the button, focused on it; Escape again leads to the menu they were opened from.
TEST(AppMenuBack, APageOpenedByAnotherPagesButtonLeadsBackToIt) {
  const struct {
    const char* name;
    std::vector<int32_t> way;
    int32_t entry;
    const char* button;
  } cases[] = {{"trip log", {kCommandOptionsMenu, kRecordingAndFiles}, kCommandTriplog, "btnDestination"},
               {"destination", {}, kCommandDestination, "btnTriplog"},
               {"control panel", {}, 615, "btnData"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppDriver driver(R"({"settings": {"mode.onRoad": 0}})");
    driver.SetWindowSize(800, 480);
    driver.Run("", [&c](AppDriver& d) {
      TPageMenu* menu = OpenMenuAt(d, c.way);
      ASSERT_NE(menu, nullptr) << d.PageStack();
      TVOZADEzarerElement* tile = ShowTile(menu, c.entry);
      ASSERT_NE(tile, nullptr);
      menu->SetFocusedElement(tile, true);
      d.Offscreen()->InjectKeyPress(VK_RETURN);
      d.After(500, [menu, &c](AppDriver& d2) {
        TVOZADEzarerElementPage* page = d2.UI()->GetTopPage();
        ASSERT_NE(page, menu) << d2.PageStack();
        TVOZADEzarerElement* button = page->FindById(c.button, false);
        ASSERT_NE(button, nullptr) << d2.PageStack();
        page->SetFocusedElement(button, true);
        d2.Offscreen()->InjectKeyPress(VK_RETURN);
        d2.After(500, [menu, page, button](AppDriver& d3) {
          ASSERT_NE(d3.UI()->GetTopPage(), page) << "the button opened nothing: " << d3.PageStack();
          d3.Offscreen()->InjectKeyPress(VK_ESCAPE);
          d3.After(500, [menu, page, button](AppDriver& d4) {
            ASSERT_EQ(d4.UI()->GetTopPage(), page) << d4.PageStack();
            EXPECT_FALSE(page->closed);
            EXPECT_EQ(page->focusedElement, button);
            d4.Offscreen()->InjectKeyPress(VK_ESCAPE);
            d4.After(500, [menu](AppDriver& d5) { EXPECT_EQ(OpenTop<TPageMenu>(d5), menu) << d5.PageStack(); });
          });
        });
      });
    });
  }
}

// Off road, Tools and information > Scan maps: Escape cancels the scan, and the menu is there again
// where the entry was (the work was not done: nothing closes the menu).
TEST(AppMenuBack, ACancelledScanLeadsBackToTheMenu) {
  AppDriver driver(R"({"settings": {"mode.onRoad": 0}})");
  driver.SetWindowSize(800, 480);
  driver.Run("", [](AppDriver& d) {
    TPageMenu* menu = OpenMenuAt(d, {kToolsAndInformation});
    ASSERT_NE(menu, nullptr) << d.PageStack();
    TVOZADEzarerElement* scan = ShowTile(menu, 3106);
    ASSERT_NE(scan, nullptr);
    menu->SetFocusedElement(scan, true);
    d.Offscreen()->InjectKeyPress(VK_RETURN);
    d.After(300, [menu](AppDriver& d2) {
      ASSERT_NE(d2.UI()->GetTopPage(), menu) << d2.PageStack();
      d2.Offscreen()->InjectKeyPress(VK_ESCAPE);
      WaitForMenu(d2, menu, 60);
    });
  });
}

// The waypoints, a row's commands by Return, Show on map by Return: Escape (or Back) from the
// map leads back to the list, its rows focused, not on to the map page.
TEST(AppMenuBack, ShowOnMapFromAListRowLeadsBackToTheList) {
  for (const char* back : {"escape", "cancel"}) {
    SCOPED_TRACE(back);
    AppDriver driver;
    driver.SetWindowSize(800, 480);
    driver.Run("", [back](AppDriver& d) {
      d.App()->ExecuteCommandNumber(3101);
      auto* list = OpenTop<TPageListas>(d);
      ASSERT_NE(list, nullptr) << d.PageStack();
      d.After(300, [list, back](AppDriver& d2) {
        ASSERT_EQ(list->focusedElement, list->lstItems);
        d2.Offscreen()->InjectKeyPress(VK_RETURN);
        d2.After(300, [list, back](AppDriver& d3) {
          ASSERT_EQ(list->popups.Count(), 1) << "Return on the row opened no commands";
          TVOZADEzarerElementMenuItem* show = nullptr;
          for (int32_t i = 0; i < list->ctmContextMenu->childElements.Count(); i++)
            if (auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(list->ctmContextMenu->childElements.At(i)))
              if (item->commandItem && static_cast<TItemComanda*>(item->commandItem)->comanda == kCommandShowOnMap)
                show = item;
          ASSERT_NE(show, nullptr);
          keywalk::PressUntilFocused(d3, VK_DOWN, show, [list, back](AppDriver& d4) {
            d4.Offscreen()->InjectKeyPress(VK_RETURN);
            d4.After(500, [list, back](AppDriver& d5) {
              ASSERT_NE(OpenTop<TPageShowInMap>(d5), nullptr) << d5.PageStack();
              if (std::string(back) == "escape")
                d5.Offscreen()->InjectKeyPress(VK_ESCAPE);
              else
                d5.Command(back);
              d5.After(500, [list](AppDriver& d6) {
                ASSERT_EQ(OpenTop<TPageListas>(d6), list) << d6.PageStack();
                EXPECT_EQ(list->focusedElement, list->lstItems);
              });
            });
          });
        });
      });
    });
  }
}
