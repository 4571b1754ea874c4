// Elements that leave the tree while the pointer rests on them or while code up the stack
// still runs on them, in the whole program: the data bar rebuilt under the pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppDriver.h"
#include "AppTestPages.h"
#include "PropertiesKit.h"
#include "controls/ElementComboBox.h"
#include "elements/ElementBox.h"
#include "elements/ElementListBox.h"
#include "elements/ElementMenuItem.h"
#include "elements/ElementToolBar.h"
#include "engine/Elements.h"
#include "engine/Fields.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/datafields/PagePolivalentDataSelectorField.h"
#include "pages/map/PageMain.h"
#include "pages/map/PageMap.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

// The visible title labels of the map page's data bar, as built.
std::vector<TVOZADEzarerElement*> RemovalBarTitles(TPageMap* map) {
  std::vector<TVOZADEzarerElement*> titles;
  TVOZADEzarerElementBox* outer = map->boxPolivalentDataTemplate;
  for (int32_t i = 1; outer && i < outer->childElements.Count(); i++) {
    VectorP<TVOZADEzarerElement> all(5, 5, false);
    outer->childElements.At(i)->CollectDescendants(all, false);
    for (int32_t k = 0; k < all.Count(); k++)
      if (all.At(k)->id == "lblPolivalentDataItemTitle" && all.At(k)->visible) titles.push_back(all.At(k));
  }
  return titles;
}

}  // namespace

TEST(AppRemoval, TheDataFieldChangedWithThePointerOverIt) {
  // The map page is framed in the main page: the main page's hover names the bar's label.
  // Changing the field rebuilds the bar; the chooser then closes and the main page, on top
  // again, tells its hovered element that the pointer left.
  AppDriver driver;
  driver.SetWindowSize(480, 800);
  bool changed = false;
  driver.Run("", [&](AppDriver& d) {
    d.App()->Engine().LayoutCampos().SetValorTexto("bar:5,6");
    Send(d.App()->MainPage(), "zarnEngine_datosModificados");
    d.After(300, [&](AppDriver& d2) {
      TPageMain* main = d2.App()->MainPage();
      const std::vector<TVOZADEzarerElement*> titles = RemovalBarTitles(main->mapPage);
      ASSERT_FALSE(titles.empty());
      TRectIG rect;
      titles[0]->GetScreenRect(rect);
      d2.Offscreen()->InjectMouseMove((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
      d2.After(200, [&](AppDriver& d3) {
        TPageMain* main3 = d3.App()->MainPage();
        ASSERT_NE(main3->hoverElement, nullptr);
        ASSERT_EQ(main3->hoverElement->page, main3->mapPage)  // an element of the framed page
            << main3->hoverElement->id.c_str() << " " << main3->hoverElement->tag.c_str() << " on "
            << main3->hoverElement->GetPage()->id.c_str();
        auto* chooser = new TPagePolivalentDataSelectorField(d3.App(), 0, 5);
        d3.UI()->ShowPage(chooser);
        // Altitude: open its group, then the field.
        TVOZADEzarerElementListBox* list = chooser->lstItems;
        for (int32_t pass = 0; pass < 2; pass++) {
          for (int32_t i = 0; i < list->items.Count(); i++) {
            const auto* row = list->items.At(i);
            const bool group = row->userValue == 0 && row->spare1 == Grupo_Campo(kCampoAltitud);
            const bool field = row->userValue == kCampoAltitud;
            if ((pass == 0 && group) || (pass == 1 && field)) {
              list->selectedIndex = i;
              Send(chooser, "listBoxElementImageSelected", "", list);
              break;
            }
          }
        }
        ASSERT_TRUE(chooser->btnOk->enabled);
        TRectIG ok;
        chooser->btnOk->GetScreenRect(ok);
        d3.Offscreen()->InjectClick((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
        d3.After(600, [&](AppDriver& d4) {
          EXPECT_EQ(d4.UI()->GetTopPage(), d4.App()->MainPage());
          EXPECT_EQ(std::string(d4.App()->Engine().LayoutCampos().GetValor().c_str()).rfind("bar:", 0), 0u);
          const std::vector<TVOZADEzarerElement*> now = RemovalBarTitles(d4.App()->MainPage()->mapPage);
          changed = !now.empty();
          EXPECT_EQ(d4.UI()->GetDisposedElementCount(), 0);
        });
      });
    });
  });
  EXPECT_TRUE(changed);
}

TEST(AppRemoval, AnOptionChosenFromAComboListRebuildsTheRowsUnderTheList) {
  // The choice in the drop-down's list rebuilds the property rows, the combo box that owns the
  // list among them, while the list's own mouse-up is still running.
  AppDriver driver;
  driver.SetWindowSize(800, 480);
  bool chosen = false;
  driver.Run("", [&](AppDriver& d) {
    auto* walks = new props::Walks(d);
    TPageProperties3* page = props::Open(d, walks->harbour);
    delete walks;  // the data root owns the folder; the record of it is no longer needed
    auto* icon = dynamic_cast<TVOZADEzarerElementComboBox*>(props::Editor(page, "combobox:922"));
    ASSERT_NE(icon, nullptr);
    d.After(300, [&, icon](AppDriver& d2) {
      TRectIG rect;
      icon->GetScreenRect(rect);
      d2.Offscreen()->InjectClick((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
      d2.After(400, [&](AppDriver& d3) {
        auto* top = dynamic_cast<TPageProperties3*>(d3.UI()->GetTopPage());
        ASSERT_NE(top, nullptr);
        auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(props::Editor(top, "combobox:922"));
        ASSERT_NE(combo, nullptr);
        ASSERT_GT(top->popups.Count(), 0) << "the list is open";
        ASSERT_GE(combo->listBox->items.Count(), 3);
        const int32_t* cell = combo->listBox->items.At(2)->cellRect;
        ASSERT_GT(cell[3], cell[1]) << "the row is on the screen";
        d3.Offscreen()->InjectClick((cell[0] + cell[2]) / 2, (cell[1] + cell[3]) / 2);
        d3.After(400, [&](AppDriver& d4) {
          auto* now = dynamic_cast<TPageProperties3*>(d4.UI()->GetTopPage());
          ASSERT_NE(now, nullptr);
          auto* rebuilt = dynamic_cast<TVOZADEzarerElementComboBox*>(props::Editor(now, "combobox:922"));
          ASSERT_NE(rebuilt, nullptr);
          EXPECT_STREQ(rebuilt->value.c_str(), " Star");
          EXPECT_EQ(d4.UI()->GetDisposedElementCount(), 0);
          chosen = true;
        });
      });
    });
  });
  EXPECT_TRUE(chosen);
}

TEST(AppRemoval, AToolBarItemsEndArrivesAfterTheToolBarWasBuiltAgain) {
  // A tool-bar button opens a page; while it is open the tool bar is built again (a data
  // change, a language or theme); the page's end then reaches the map page for an item that
  // is gone.
  AppDriver driver;
  bool opened = false, ended = false;
  driver.Run("", [&](AppDriver& d) {
    TPageMap* map = d.App()->MainPage()->mapPage;
    ASSERT_NE(map->tlbMainToolBar, nullptr);
    std::vector<TVOZADEzarerElementMenuItem*> items;
    VectorP<TVOZADEzarerElement> all(10, 10, false);
    map->tlbMainToolBar->CollectDescendants(all, false);
    for (int32_t i = 0; i < all.Count(); i++)
      if (auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(all.At(i)))
        if (item->commandItem) items.push_back(item);
    for (TVOZADEzarerElementMenuItem* item : items) {
      const int32_t before = d.UI()->pages.Count();
      Send(map, "menuItemClicked", "", item);
      if (d.UI()->pages.Count() > before && d.UI()->GetTopPage()->resultEvent.name == "menuItemClickedEnd") {
        opened = true;
        break;
      }
      while (d.UI()->pages.Count() > before) d.UI()->GetTopPage()->ClosePage(false), d.UI()->CloseMarkedPages(false);
    }
    ASSERT_TRUE(opened) << "no tool-bar button opens a page";
    map->LoadToolbarButtons();  // the items are gone (outside any event: freed at once)
    d.UI()->GetTopPage()->ClosePage(false);
    d.After(300, [&](AppDriver& d2) {
      EXPECT_EQ(d2.UI()->pages.Count(), 1) << d2.PageStack();
      ended = true;
    });
  });
  EXPECT_TRUE(ended);
}
