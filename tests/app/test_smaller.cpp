// Smaller things a user meets on the pages: the main menu's chosen mode reads as chosen; Map
// settings > Next information off leaves the clock and the menu button at the banner's end;
// the places entries of Navigation open what their names say; the Alarms page's buttons say
// what they do; the watched folder can be emptied again; the settings page that changes the
// language speaks it at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "AppTestPages.h"
#include "FramePicture.h"
#include "MapPageKit.h"
#include "PropertiesKit.h"
#include "controls/ElementButton.h"
#include "elements/ElementMenuItem.h"
#include "elements/ElementToolBar.h"
#include "elements/ElementVScrollBar.h"
#include "engine/Commands.h"
#include "engine/Settings.h"
#include "pages/files/PageArbolDeDatos.h"
#include "pages/map/PageMap.h"
#include "pages/menus/PageMenu.h"
#include "pages/properties/UserControlProperties.h"
#include "pages/search/PageMenuPOIS.h"
#include "pages/search/PageMenuPOISByName.h"

namespace {

constexpr double kSettle = 400;

// A pixel inside an element's box, away from its text: near its lower left corner, inside its
// borders.
uint32_t CornerPixel(AppDriver& d, TVOZADEzarerElement* e) {
  TRectIG r;
  e->GetScreenRect(r);
  return FrameRgb(*d.Offscreen(), r.left + 6, r.bottom - 6);
}

}  // namespace

// The main menu's header: the tab of the mode in force is open onto the page below it (the
// page's own colour), the other tab is set back, darker; in both modes, by day.
TEST(AppSmaller, TheMainMenusChosenModeTabReadsAsChosen) {
  for (const int32_t onRoad : {1, 0}) {
    SCOPED_TRACE(onRoad ? "on road" : "off road");
    AppDriver driver(std::string(R"({"simulation": {"hold": true}, "settings": {"mode.onRoad": )") +
                     (onRoad ? "1" : "0") + "}}");
    driver.SetWindowSize(800, 480);
    driver.Run("", [onRoad](AppDriver& d) {
      d.App()->ExecuteCommandNumber(12);
      auto* menu = OpenTop<TPageMenu>(d);
      ASSERT_NE(menu, nullptr) << d.PageStack();
      d.After(kSettle, [onRoad, menu](AppDriver& d2) {
        HideFocusMark(d2);
        d2.After(kSettle, [onRoad, menu](AppDriver& d3) {
          TVOZADEzarerElement* chosen = onRoad ? menu->btnOnRoad : menu->btnOffRoad;
          TVOZADEzarerElement* other = onRoad ? menu->btnOffRoad : menu->btnOnRoad;
          ASSERT_TRUE(chosen->IsShown() && other->IsShown());
          TRectIG body;
          menu->sliderMenu->GetScreenRect(body);
          const uint32_t page = FrameRgb(*d3.Offscreen(), body.left + 2, body.top + 2);
          const uint32_t chosenColour = CornerPixel(d3, chosen), otherColour = CornerPixel(d3, other);
          EXPECT_EQ(chosenColour, page) << std::hex << "the chosen tab #" << chosenColour << ", the page #" << page;
          EXPECT_LT(RgbSum(otherColour) + 150, RgbSum(chosenColour))
              << std::hex << "the other tab #" << otherColour << " is set back";
          DropAll(d3);
        });
      });
    });
  }
}

// Map settings > Next information off: the banner keeps its clock and menu button at its end,
// where they stand with the next road shown (the drive runs: a next road to show).
TEST(AppSmaller, NextInformationOffKeepsTheClockAndTheMenuButtonAtTheBannersEnd) {
  AppDriver driver(R"({"settings": {"mode.onRoad": 1}})");
  driver.SetWindowSize(800, 480);
  driver.Run("", [](AppDriver& d) {
    // The menu button ends the banner's row and the clock stands right before it.
    const auto atTheEnd = [](TPageMap* map, const char* when) {
      ASSERT_TRUE(map->lblTime->IsShown() && map->btnNavigationMenu->IsShown()) << when;
      const mappage::Box row = mappage::On(map->boxNavigation);
      const mappage::Box clock = mappage::On(map->lblTime), button = mappage::On(map->btnNavigationMenu);
      EXPECT_EQ(button.r, row.r) << when << ": the menu button at the banner's end";
      EXPECT_EQ(clock.r, button.l) << when << ": the clock beside it";
    };
    d.After(2000, [atTheEnd](AppDriver& d2) {
      TPageMap* map = MapPage(d2);
      ASSERT_TRUE(map->boxInfoNext->IsShown()) << "the next road shown";
      atTheEnd(map, "with the next road");
      ASSERT_TRUE(mappage::ChangeSetting(d2, 561, "map", "checkbox:973", "off"));
      d2.After(kSettle, [atTheEnd](AppDriver& d3) {
        TPageMap* map3 = MapPage(d3);
        EXPECT_FALSE(map3->boxInfoNext->IsShown());
        atTheEnd(map3, "without the next road");
      });
    });
  });
}

// Navigation's places entries say what they open: the one named for a category and a name asks
// for the category first (the name search inside it follows); the one named for nearby places
// lists places near the position.
TEST(AppSmaller, ThePlacesEntriesOfNavigationOpenWhatTheirNamesSay) {
  AppDriver driver(R"({"simulation": {"hold": true}, "settings": {"mode.onRoad": 1}})");
  driver.SetWindowSize(800, 480);
  driver.Run("", [](AppDriver& d) {
    const struct {
      int32_t command;
      const char* label;
    } entries[] = {{2528, "Places by category and name"}, {2463, "Fuel and food nearby"}};
    for (const auto& entry : entries) {
      SCOPED_TRACE(entry.label);
      // Menu > Navigation, then its pages up to the entry.
      d.App()->ExecuteCommandNumber(12);
      auto* menu = OpenTop<TPageMenu>(d);
      ASSERT_NE(menu, nullptr) << d.PageStack();
      TVOZADEzarerElement* navigation = MenuTile(menu, 3006);
      ASSERT_NE(navigation, nullptr);
      Send(menu, "menuItemClicked", "", navigation);
      TVOZADEzarerElement* tile = nullptr;
      for (int32_t page = 0; page < 4 && !tile; page++) {
        tile = MenuTile(menu, entry.command);
        if (!tile) d.Command("showNextPage");
      }
      ASSERT_NE(tile, nullptr);
      auto* tileBox = dynamic_cast<TVOZADEzarerElementBox*>(tile);
      ASSERT_NE(tileBox, nullptr);
      TVOZADEzarerElement* label = tileBox->FindById("lblLabel", false);
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(std::string(label->label.c_str()), entry.label);
      Send(menu, "menuItemClicked", "", tile);
      if (entry.command == 2528) {
        // The category tree over the name search.
        EXPECT_NE(Top<TPageArbolDeDatos>(d), nullptr) << d.PageStack();
        bool byName = false;
        for (int32_t i = 0; i < d.UI()->pages.Count(); i++)
          byName |= dynamic_cast<TPageMenuPOISByName*>(d.UI()->pages.At(i)) != nullptr;
        EXPECT_TRUE(byName) << d.PageStack();
      } else {
        auto* places = OpenTop<TPageMenuPOIS>(d);
        ASSERT_NE(places, nullptr) << d.PageStack();
        EXPECT_GT(places->lstItems->items.Count(), 0) << "places near the position";
      }
      DropAll(d);
    }
  });
}

// Settings > Alarms: every command button of the page says what it does beside its icon.
TEST(AppSmaller, TheAlarmsPagesButtonsHaveLabels) {
  AppDriver driver(R"({"settings": {"mode.onRoad": 1}})");
  driver.SetWindowSize(800, 480);
  driver.Run("", [](AppDriver& d) {
    FindAddressAndOk(d);
    d.App()->ExecuteCommandNumber(2443);
    TPageProperties3* page = OpenTop<TPageProperties3>(d);
    ASSERT_NE(page, nullptr) << d.PageStack();
    ASSERT_NE(page->editor, nullptr);
    int32_t commands = 0;
    TVOZADEzarerElementBox* buttons = page->editor->boxButtons;
    for (int32_t i = 0; i < buttons->childElements.Count(); i++) {
      auto* button = dynamic_cast<TVOZADEzarerElementButton*>(buttons->childElements.At(i));
      if (!button || !button->IsShown() || button->onCommand != "menuItemClicked") continue;
      commands++;
      SCOPED_TRACE(button->name.c_str());
      EXPECT_FALSE(button->label.IsEmpty());
      // A button with an icon draws its label only beside it.
      EXPECT_TRUE(button->image.IsEmpty() || button->mix) << "the label is drawn";
    }
    EXPECT_GE(commands, 3);
    DropAll(d);
  });
}

// Settings > Autonomy: a watched folder once chosen can be emptied again from its row.
TEST(AppSmaller, TheWatchedFolderCanBeEmptied) {
  AppDriver driver(R"({"settings": {"mode.onRoad": 1, "disk.watchedFolder": "/tmp"}})");
  driver.Run("", [](AppDriver& d) {
    TConfig& config = d.App()->Engine().Config();
    ASSERT_STREQ(config.carpetaVigilada.GetValor().c_str(), "/tmp");
    TPageProperties3* page = mappage::OpenSettings(d, 596, "");
    ASSERT_NE(page, nullptr) << d.PageStack();
    TVOZADEzarerElement* folder = props::Editor(page, "combobox:990");
    ASSERT_NE(folder, nullptr);
    TVOZADEzarerElementBox* row = props::RowOf(folder);
    ASSERT_NE(row, nullptr);
    TVOZADEzarerElement* remove = row->FindById("btnFieldRemove", false);
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(remove->visible) << "a way to empty it";
    props::Raise(remove, remove->onCommand.c_str());
    EXPECT_STREQ(config.carpetaVigilada.GetValor().c_str(), "");
    folder = props::Editor(page, "combobox:990");
    ASSERT_NE(folder, nullptr);
    row = props::RowOf(folder);
    EXPECT_FALSE(row->FindById("btnFieldRemove", false)->visible) << "nothing more to empty";
    DropAll(d);
  });
}

// General settings > Language: the page that changed it speaks the new language at once, its
// title and its Cancel included.
TEST(AppSmaller, TheSettingsPageSpeaksANewLanguageAtOnce) {
  AppDriver driver(R"({"settings": {"mode.onRoad": 1}})");
  driver.SetWindowSize(800, 480);
  driver.Run("", [](AppDriver& d) {
    TPageProperties3* page = mappage::OpenSettings(d, 501, "general");
    ASSERT_NE(page, nullptr) << d.PageStack();
    ASSERT_TRUE(mappage::SetEditor(mappage::SettingsEditor(page, "combobox:10021"), "Espa\xC3\xB1ol"));
    d.After(kSettle, [](AppDriver& d2) {
      TPageProperties3* now = OpenTop<TPageProperties3>(d2);
      ASSERT_NE(now, nullptr) << d2.PageStack();
      const std::string title = now->lblTitle->label.c_str();
      EXPECT_NE(title.find("Ajustes generales"), std::string::npos) << title;

      ASSERT_NE(now->editor, nullptr);
      EXPECT_STREQ(now->editor->btnCancel->label.c_str(), "Cancelar");
      DropAll(d2);
    });
  });
}

// Hebrew reads from the right: the map's top tool bar shows its buttons in the reverse order
// of English's, and the Keys page's scroll bar stands at the left of its rows (at the right in
// English).
TEST(AppSmaller, HebrewMirrorsTheTopToolBarAndTheKeysPagesScrollBar) {
  std::vector<int32_t> orders[2];
  for (const int32_t language : {0, 2}) {
    SCOPED_TRACE(language);
    std::vector<int32_t>& order = orders[language == 2];
    AppDriver driver(std::string(R"({"simulation": {"hold": true}, "settings": {"mode.onRoad": 1, "language": )") +
                     std::to_string(language) + "}}");
    driver.SetWindowSize(480, 800);
    driver.Run("", [&order, language](AppDriver& d) {
      d.After(kSettle, [&order, language](AppDriver& d2) {
        const mappage::Box map = mappage::On(MapPage(d2)->gadget);
        d2.Offscreen()->InjectClick((map.l + map.r) / 2, (map.t + map.b) / 2);
        d2.After(1000, [&order, language](AppDriver& d3) {
          ASSERT_TRUE(d3.UI()->toolMode);
          TVOZADEzarerElementToolBar* bar = MapPage(d3)->tlbMainToolBar;
          std::vector<std::pair<int32_t, int32_t>> buttons;  // left, command
          for (int32_t i = 0; i < bar->childElements.Count(); i++) {
            auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(bar->childElements.At(i));
            if (!item || !item->IsShown() || !item->commandItem) continue;
            TRectIG r;
            item->GetScreenRect(r);
            buttons.emplace_back(r.left, static_cast<TItemComanda*>(item->commandItem)->comanda);
          }
          std::sort(buttons.begin(), buttons.end());
          for (const auto& b : buttons) order.push_back(b.second);
          EXPECT_GE(order.size(), 4u);
          // The Keys page: its rows scroll, the bar at the side the language starts from.
          d3.App()->ExecuteCommandNumber(546);
          d3.After(kSettle, [language](AppDriver& d4) {
            auto* keys = d4.UI()->GetTopPage();
            ASSERT_NE(keys, nullptr);
            auto* rows = dynamic_cast<TVOZADEzarerElementBox*>(keys->FindById("rptRepeater", true));
            ASSERT_NE(rows, nullptr) << d4.PageStack();
            ASSERT_NE(rows->scrollBar, nullptr);
            ASSERT_TRUE(rows->scrollBar->visible) << "rows enough to scroll";
            TVOZADEzarerElement* row = nullptr;
            for (int32_t i = 0; i < rows->childElements.Count() && !row; i++)
              if (rows->childElements.At(i)->visible) row = rows->childElements.At(i);
            ASSERT_NE(row, nullptr);
            if (language == 2) {
              EXPECT_LE(rows->scrollBar->left + rows->scrollBar->width, row->left) << "the bar at the left";
            } else {
              EXPECT_GE(rows->scrollBar->left, row->left + row->width) << "the bar at the right";
            }
            DropAll(d4);
          });
        });
      });
    });
  }
  std::vector<int32_t> reversed(orders[0].rbegin(), orders[0].rend());
  EXPECT_EQ(orders[1], reversed) << "the Hebrew tool bar reads the English one from the right";
}
