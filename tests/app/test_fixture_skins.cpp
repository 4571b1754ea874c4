// The program on skins of its own (tests/fixtures/app/skins): the rules that look for a word
// in the skin's name ("darkness", "lumeth"; "farlund" and "android" skins follow the plain
// rules here), and a page description that lacks an element its page binds.
#include <gtest/gtest.h>

#include <string>

#include "AppTestPages.h"
#include "FixtureSkins.h"
#include "elements/ElementListBox.h"
#include "elements/ElementMenu.h"
#include "elements/ElementMenuItem.h"
#include "engine/Commands.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/menus/PageMenu.h"
#include "pages/menus/PageMenuFarlund.h"

namespace {

TVOZADEzarerElementMenuItem* FixtureSkinsItem(TVOZADEzarerElementBox* menu, int32_t index) {
  return dynamic_cast<TVOZADEzarerElementMenuItem*>(menu->childElements.At(index));
}

// A fresh menu on a page on top of the stack, filled from list.
TVOZADEzarerElementMenu* FilledMenu(AppDriver& d, TVectorComandas& list) {
  auto* page = new TRecorderPage(d.App(), "pageMenuHost");
  page->openerOwned = false;  // the UI engine deletes it
  d.UI()->ShowPage(page);
  auto* menu = new TVOZADEzarerElementMenu();
  page->AddChild(menu, nullptr, nullptr);
  d.App()->FillMenuFromCommands(menu, nullptr, &list, 0, "cmd", 0, 0, 0, false, false);
  return menu;
}

}  // namespace

TEST(AppFixtureSkins, SkinNameRulesOfMenusAndMenuPages) {
  const struct {
    const char* skin;
    const char* image101;       // a command with a picture of its own
    const char* image2465;      // a command without one
    bool fallbackFound;         // whether that one shows a picture anyway
    const char* mainMenu;       // the page command 12 opens over the main page
    bool iconsHidden;           // on the square 240 x 240 screen
  } rows[] = {
      {"nightdarkness", "tools/commonCommand101", "tools/commonAttachments", true, "TPageMenu3(-1)", false},
      {"farlundedition", "commonCommand101", "", false, "TPageMenu(-1)", false},
      {"androidphone", "commonCommand101", "", false, "TPageMenu(-1)", false},
      {"lumethsmall", "commonCommand101", "", false, "TPageMenu(-1)", true},
  };
  TVectorComandas list;
  list.Anyade_Comanda(101, false, "", "", "", -1, false);
  list.Anyade_Comanda(2465, false, "", "", "", -1, false);
  FixtureSkins skins;
  AppDriver driver(R"({"settings": {"window.width": 240, "window.height": 240}})");
  driver.Run("", [&](AppDriver& d) {
    ASSERT_EQ(d.UI()->configuration.screenWidth, 240);
    ASSERT_EQ(d.UI()->configuration.screenHeight, 240);
    for (const auto& row : rows) {
      SCOPED_TRACE(row.skin);
      ASSERT_TRUE(skins.Use(d, row.skin));
      // Command pictures: "darkness" skins look in their tools folder and fall back to the
      // attachments picture; the others use the plain names and the tool-bar strip.
      TVOZADEzarerElementMenu* menu = FilledMenu(d, list);
      ASSERT_EQ(menu->childElements.Count(), 2);
      EXPECT_EQ(FixtureSkinsItem(menu, 0)->image, row.image101);
      EXPECT_NE(FixtureSkinsItem(menu, 0)->imageBitmap, nullptr);
      EXPECT_EQ(FixtureSkinsItem(menu, 1)->image, row.image2465);
      EXPECT_EQ(FixtureSkinsItem(menu, 1)->imageBitmap != nullptr, row.fallbackFound);
      DropTop(d);
      // The main menu: the grid menu for "darkness" skins.
      d.App()->ExecuteCommandNumber(12);
      EXPECT_EQ(TopPage(d), row.mainMenu);
      auto* main = dynamic_cast<TPageMenu*>(d.UI()->GetTopPage());
      ASSERT_NE(main, nullptr);
      // "lumeth" skins on a square 240 x 240 screen show labels without icons.
      TVOZADEzarerElement* icon = main->boxMenuItemTemplate->FindById("imgImage", false);
      ASSERT_NE(icon, nullptr);
      EXPECT_EQ(!icon->visible, row.iconsHidden);
      DropTop(d);
    }
    // The edition menu of the Farlund skin is its own: four icons across, two down.
    ASSERT_TRUE(skins.Use(d, "farlundedition"));
    auto* edition = new TPageMenuFarlund(d.App(), -1);
    d.UI()->ShowPage(edition);
    EXPECT_EQ(edition->itemsPerPage, 8);
    DropTop(d);
    // The android skin's list menu: the default description, the root list's rows.
    ASSERT_TRUE(skins.Use(d, "androidphone"));
    auto* raw = new TPageMenuRaw(d.App(), nullptr);
    d.UI()->ShowPage(raw);
    EXPECT_EQ(raw->lstItems->items.Count(), d.App()->Engine().comandasMenuOffRoad.Count());
    DropTop(d);
  });
}

TEST(AppFixtureSkins, ADescriptionLackingABoundElementEndsTheProgram) {
  FixtureSkins skins;
  AppDriver driver;
  driver.Run("", [&skins](AppDriver& d) {
    ASSERT_TRUE(skins.Use(d, "missingid"));
    d.App()->ShowMessageBox("Hello", "", 0x1000, 0, nullptr);
    EXPECT_TRUE(d.UI()->exiting);
    EXPECT_TRUE(d.UI()->terminateRequested);
  });
  ASSERT_EQ(driver.ErrorBoxes().size(), 1u);
  EXPECT_EQ(driver.ErrorBoxes()[0].second, "Element 'lblSeconds' not found in xml.");
}
