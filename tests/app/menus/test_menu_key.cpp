// The main menu key (F2) from every page: the main menu's first level on a menu at any level and
// page, the main menu over any other page, and on a list whose row has the focus the row's
// commands, opened where the row is.
#include <gtest/gtest.h>

#include <string>

#include "AppTestKit.h"
#include "elements/ElementMenu.h"
#include "pages/menus/PageListas.h"
#include "pages/menus/PageMenu.h"
#include "pages/properties/PageProperties3.h"
#include "CommandNumbers.h"
#include "KeyCodes.h"

// Navigation, on its last page: F2 shows the main menu's first level from its first page, in
// the same menu page (no second menu over it).
TEST(AppMenuKey, OnAMenuAtAnyLevelAndPageTheKeyShowsTheMainMenu) {
  AppDriver driver(R"({"settings": {"mode.onRoad": 1}})");
  driver.SetWindowSize(800, 480);
  driver.Run("", [](AppDriver& d) {
    d.Offscreen()->InjectKeyPress(VK_F2);
    d.After(300, [](AppDriver& d2) {
      auto* menu = OpenTop<TPageMenu>(d2);
      ASSERT_NE(menu, nullptr) << d2.PageStack();
      const std::string mainTitle = menu->lblTitle->label.c_str();
      TVOZADEzarerElement* navigation = MenuTile(menu, kCommandNavigationMenu);
      ASSERT_NE(navigation, nullptr);
      TVOZADEzarerCommand tap(navigation, "menuItemClicked");
      menu->OnCommand(tap);
      ASSERT_EQ(menu->levels.Count(), 2);
      ASSERT_GE(menu->pageCount, 2) << "Navigation runs over pages";
      while (menu->pageIndex < menu->pageCount - 1) SendAsItself(menu, "showNextPage");
      ASSERT_NE(std::string(menu->lblTitle->label.c_str()), mainTitle);
      d2.Offscreen()->InjectKeyPress(VK_F2);
      d2.After(300, [menu, mainTitle](AppDriver& d3) {
        EXPECT_EQ(OpenTop<TPageMenu>(d3), menu) << d3.PageStack();
        EXPECT_EQ(d3.UI()->pages.Count(), 2) << d3.PageStack();
        EXPECT_EQ(menu->levels.Count(), 1);
        EXPECT_EQ(menu->pageIndex, 0);
        EXPECT_EQ(std::string(menu->lblTitle->label.c_str()), mainTitle);
        EXPECT_NE(MenuTile(menu, kCommandNavigationMenu), nullptr);
      });
    });
  });
}

// On a page that is no menu (GPS settings), F2 opens the main menu over it; the page stays
// below, as it was, and the menu's back leads to it.
TEST(AppMenuKey, OverAnyOtherPageTheKeyOpensTheMainMenu) {
  AppDriver driver;
  driver.SetWindowSize(800, 480);
  driver.Run("", [](AppDriver& d) {
    d.App()->ExecuteCommandNumber(kCommandSettings);
    TPageProperties3* settings = OpenTop<TPageProperties3>(d);
    ASSERT_NE(settings, nullptr) << d.PageStack();
    d.After(300, [settings](AppDriver& d2) {
      d2.Offscreen()->InjectKeyPress(VK_F2);
      d2.After(300, [settings](AppDriver& d3) {
        auto* menu = OpenTop<TPageMenu>(d3);
        ASSERT_NE(menu, nullptr) << d3.PageStack();
        EXPECT_EQ(menu->levels.Count(), 1);
        EXPECT_EQ(d3.UI()->pages.At(d3.UI()->pages.Count() - 2), settings);
        d3.Offscreen()->InjectKeyPress(VK_ESCAPE);
        d3.After(500, [settings](AppDriver& d4) {
          EXPECT_EQ(OpenTop<TPageProperties3>(d4), settings) << d4.PageStack();
        });
      });
    });
  });
}

// Hebrew Waypoints at 480x800, the last row focused: F2 opens that row's commands where
// the row is (as a tap in its middle opens them), not in a corner of the screen.
TEST(AppMenuKey, OnAListTheKeyOpensTheFocusedRowsCommandsAtTheRow) {
  AppDriver driver(R"({"settings": {"language": 2}})");
  driver.SetWindowSize(480, 800);
  driver.Run("", [](AppDriver& d) {
    d.App()->ExecuteCommandNumber(3101);
    auto* list = OpenTop<TPageListas>(d);
    ASSERT_NE(list, nullptr) << d.PageStack();
    ASSERT_GE(list->lstItems->items.Count(), 3);
    d.After(300, [list](AppDriver& d2) {
      for (int32_t i = 0; i < 2; i++) d2.Offscreen()->InjectKeyPress(VK_DOWN);
      d2.After(300, [list](AppDriver& d3) {
        ASSERT_EQ(list->focusedElement, list->lstItems);
        const int32_t row = list->lstItems->selectedIndex;
        ASSERT_GE(row, 1);
        const int32_t* cell = list->lstItems->items.At(row)->cellRect;
        const int32_t rowTop = cell[1], rowBottom = cell[3];
        d3.Offscreen()->InjectKeyPress(VK_F2);
        d3.After(300, [list, rowTop, rowBottom](AppDriver& d4) {
          ASSERT_EQ(list->popups.Count(), 1) << "the row's commands did not open";
          ASSERT_EQ(list->popups.At(0), list->ctmContextMenu);
          TRectIG popup;
          list->ctmContextMenu->GetScreenRect(popup);
          // Where the row is: the card starts at the row or reaches over it.
          EXPECT_GT(popup.top, 0) << "pinned to the top";
          EXPECT_LE(popup.top, rowBottom);
          EXPECT_GE(popup.bottom, rowTop);
          EXPECT_LT(popup.left, 480 - 20) << "off the screen's edge";
          EXPECT_EQ(OpenTop<TPageMenu>(d4), nullptr) << "no main menu over the row's commands";
        });
      });
    });
  });
}
