// The context menu page over another page: its rows from the engine's element and data-field
// menus (shown commands only, 230 and 240 never on a data field), the two panels (a command
// with sub-commands slides its sub-commands in; "cancel" slides back; a sub-command with its
// own sub-list cannot be chosen), the choice run through the dispatcher (2464 with the
// opener's parameter), the result passed to the page below, and an empty list closing at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "WindowSizes.h"
#include "controls/ElementSliderBox.h"
#include "elements/ElementListBox.h"
#include "elements/ElementMenu.h"
#include "elements/ElementMenuItem.h"
#include "engine/viewer/Visor.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/menus/PageContextMenu.h"

namespace {

TItemComanda* Add(TVectorComandas& list, int32_t n) {
  auto* entry = new TItemComanda(n);
  list.Add(entry);
  return entry;
}

// A recording page at the bottom of the menu, and the menu shown over it.
TPageContextMenu* ShowMenu(AppDriver& d, TRecorderPage*& below, int32_t flags, int32_t field, int32_t parameter) {
  below = new TRecorderPage(d.App(), "pageBelow");
  below->openerOwned = false;
  d.UI()->ShowPage(below);
  auto* menu = new TPageContextMenu(d.App(), nullptr, flags, field, parameter);
  menu->resultEvent = TVOZADEzarerCommand(below, "showToolsMenuEnd");
  d.UI()->ShowPage(menu);
  return menu;
}

int32_t RowNumber(TVOZADEzarerElementListBox* list, int32_t i) {
  auto* item = static_cast<TVOZADEzarerElementMenuItem*>(list->items.At(i)->ownerData);
  return item && item->commandItem ? static_cast<TItemComanda*>(item->commandItem)->comanda : -1;
}

// The list shows three rows or more, the last one in sight whole, inside the window and
// above Cancel.
void ExpectThreeRowsAboveCancel(TPageContextMenu* page, TVOZADEzarerElementListBox* items) {
  const int32_t row = items->GetItemHeight() + items->padding.GetInner();
  EXPECT_GE(items->height, 3 * row) << "row " << row;
  ASSERT_GT(row, 0);
  EXPECT_EQ(items->height % row, 0) << "the last row is cut: " << items->height;
  TVOZADEzarerRect list, cancel;
  items->GetAbsoluteRect(list);
  page->btnCancel->GetAbsoluteRect(cancel);
  EXPECT_GE(list.top, 0);
  EXPECT_LE(list.bottom, cancel.top);
}

}  // namespace

TEST(AppContextMenu, ElementMenuRowsPanelsAndTheResult) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVelmoraEngineInterface& engine = d.App()->Engine();
    TVectorComandas& list = engine.comandasContextMapa;
    list.Vacia();
    list.texto = "Harbour {H163}";
    Add(list, 101);
    Add(list, 185);  // the engine hides it
    TItemComanda* more = Add(list, 3006);
    more->subLista = new TVectorComandas();
    TItemComanda* deeper = Add(*more->subLista, 2512);
    deeper->subLista = new TVectorComandas();
    Add(*deeper->subLista, 105);
    Add(*more->subLista, 99999);  // a command without a name
    Add(*more->subLista, 102);
    Add(list, 10);
    Add(list, 2434);
    TEstadoComanda hidden;
    hidden.visible = false;
    engine.TablaEstados().Set(185, "", hidden);
    TEstadoComanda onOff;
    onOff.tipo = 1;
    onOff.activo = 1;
    onOff.habilitado = false;
    engine.TablaEstados().Set(2434, "", onOff);
    engine.Visor()->SetObjetoSeleccionado(engine.GetRaizDatos(), -1, true);

    TRecorderPage* below = nullptr;
    TPageContextMenu* page = ShowMenu(d, below, 1 | 0x800, -1, 0);
    EXPECT_EQ(engine.Visor()->GetObjetoSeleccionado(), nullptr);  // 0x800 cleared the selection
    page->Layout();
    EXPECT_FALSE(page->coversScreen);  // drawn over the page below
    EXPECT_EQ(page->lblElementTitle->label, (std::string("Harbour ") + engine.Get_Idioma_Menu(163).c_str()).c_str());
    // Rows: the hidden command and the separator give none; the hidden one stays in the menu.
    ASSERT_EQ(page->lstItems->items.Count(), 3);
    EXPECT_EQ(RowNumber(page->lstItems, 0), 101);
    EXPECT_EQ(RowNumber(page->lstItems, 1), 3006);
    EXPECT_EQ(RowNumber(page->lstItems, 2), 2434);
    EXPECT_EQ(page->menu->childElements.Count(), 5);
    EXPECT_FALSE(page->menu->childElements.At(1)->visible);
    EXPECT_TRUE(page->lstItems->items.At(1)->moreItems);
    EXPECT_EQ(page->lstItems->items.At(0)->text, "Zoom in");
    // The on/off command: its check box, checked, disabled.
    EXPECT_TRUE(page->lstItems->items.At(2)->showCheck);
    EXPECT_TRUE(page->lstItems->items.At(2)->checked);
    EXPECT_FALSE(page->lstItems->items.At(2)->enabled);
    // The first enabled row is selected on load.
    EXPECT_EQ(page->lstItems->selectedIndex, 0);
    EXPECT_EQ(page->focusedElement, page->lstItems);
    EXPECT_EQ(page->Panel(), 0);

    // A command with sub-commands slides them in.
    ChooseMenuRow(d, page->lstItems, 1);
    EXPECT_EQ(page->Panel(), 1);
    ASSERT_EQ(page->lstSubItems->items.Count(), 3);
    EXPECT_EQ(page->lstSubItems->items.At(1)->text, "Command 99999");
    EXPECT_EQ(page->lblSubItemsTitle->label, page->lstItems->items.At(1)->text);
    EXPECT_EQ(page->focusedElement, page->lstSubItems);
    // A sub-command with a sub-list of its own cannot be chosen.
    ChooseMenuRow(d, page->lstSubItems, 0);
    EXPECT_FALSE(page->closed);
    EXPECT_EQ(page->Panel(), 1);
    // "cancel" on the sub-commands goes back; the page stays.
    d.Command("cancel");
    EXPECT_EQ(page->Panel(), 0);
    EXPECT_FALSE(page->closed);
    EXPECT_EQ(page->focusedElement, page->lstItems);
    // A sub-command runs: the page hides, closes with 1, the page below hears the result.
    ChooseMenuRow(d, page->lstItems, 1);
    ChooseMenuRow(d, page->lstSubItems, 2);
    EXPECT_TRUE(d.JournalHas("command 102"));
    EXPECT_FALSE(page->visible);
    EXPECT_TRUE(page->closed);
    EXPECT_TRUE(page->result);
    ASSERT_FALSE(below->received.empty());
    EXPECT_EQ(below->received.back(), "toolsMenuItemClickedEnd||0|object");
    d.After(100, [](AppDriver& dd) {
      // The menu has gone; its return command reached the page below.
      EXPECT_EQ(TopPage(dd), "TRecorderPage()");
      auto* recorder = dynamic_cast<TRecorderPage*>(dd.UI()->GetTopPage());
      ASSERT_NE(recorder, nullptr);
      EXPECT_EQ(recorder->received.back(), "showToolsMenuEnd||0|null");
      // "cancel" on the commands closes with 0.
      TRecorderPage* below2 = nullptr;
      TPageContextMenu* again = ShowMenu(dd, below2, 1, -1, 0);
      dd.Command("cancel");
      EXPECT_TRUE(again->closed);
      EXPECT_FALSE(again->result);
    });
  });
}

TEST(AppContextMenu, DataFieldMenuAndEmptyLists) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // The demo's data-field list: 230, 240, 2464, 193; the first two never show.
    TRecorderPage* below = nullptr;
    TPageContextMenu* page = ShowMenu(d, below, 1, 19, 7);
    ASSERT_EQ(page->lstItems->items.Count(), 2);
    EXPECT_EQ(RowNumber(page->lstItems, 0), 2464);
    EXPECT_EQ(RowNumber(page->lstItems, 1), 193);
    for (int32_t i = 0; i < page->commands.Count(); i++) {
      EXPECT_NE(page->commands.At(i)->comanda, 230);
      EXPECT_NE(page->commands.At(i)->comanda, 240);
    }
    DString fieldName;
    Nombre_Campo(19, fieldName, 1);
    EXPECT_EQ(page->lblElementTitle->label, fieldName);
    // 2464 gets the opener's parameter first and the field second.
    ChooseMenuRow(d, page->lstItems, 0);
    EXPECT_EQ(TopPage(d), "TPagePolivalentDataSelectorField(7, 19)");
    EXPECT_TRUE(page->closed);
    d.After(100, [](AppDriver& dd) {
      DropTop(dd);
      TVelmoraEngineInterface& e = dd.App()->Engine();
      // A list holding only 230 and 240, and an empty element list: closed at once with 0.
      e.comandasContextCampos.Vacia();
      Add(e.comandasContextCampos, 230);
      Add(e.comandasContextCampos, 240);
      e.comandasContextMapa.Vacia();
      TItemComanda* empty = Add(e.comandasContextMapa, 3006);
      empty->subLista = new TVectorComandas();  // an empty sub-list gives no sub-panel
      for (int32_t field : {19, -1}) {
        TRecorderPage* under = nullptr;
        TPageContextMenu* menu = ShowMenu(dd, under, 1, field, 0);
        if (field == 19) {
          EXPECT_TRUE(menu->closed);
          EXPECT_FALSE(menu->result);
          EXPECT_EQ(menu->lstItems->items.Count(), 0);
        } else {
          ASSERT_EQ(menu->lstItems->items.Count(), 1);
          EXPECT_FALSE(menu->lstItems->items.At(0)->moreItems);
        }
        dd.UI()->ClosePagesUntilFirst(0);
        dd.UI()->CloseMarkedPages(false);
      }
    });
  });
}

TEST(AppContextMenu, EscapeRightToLeftAndQuit) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVectorComandas& list = d.App()->Engine().comandasContextMapa;
    list.Vacia();
    TItemComanda* more = Add(list, 3006);
    more->subLista = new TVectorComandas();
    Add(*more->subLista, 102);
    d.UI()->configuration.rightToLeft = true;
    TRecorderPage* below = nullptr;
    TPageContextMenu* page = ShowMenu(d, below, 1, -1, 0);
    d.UI()->configuration.rightToLeft = false;
    EXPECT_EQ(page->boxSubItemsTitle->layout, TVOZADEzarerBoxLayout::HorizontalInverted);
    // Escape (27) is "cancel": back from the sub-commands, then closed with 0.
    ChooseMenuRow(d, page->lstItems, 0);
    ASSERT_EQ(page->Panel(), 1);
    bool handled = false;
    page->OnKeyUp(27, handled, 0);
    EXPECT_EQ(page->Panel(), 0);
    EXPECT_FALSE(page->closed);
    // The quit command's success: the viewer agrees, the program is told to end.
    TItemComanda quit(506);
    TVOZADEzarerCommand end(page, "toolsMenuItemClickedEnd", static_cast<void*>(&quit));
    page->OnCommand(end);
    EXPECT_TRUE(page->closed);
    EXPECT_TRUE(d.UI()->exiting);
    EXPECT_EQ(below->received.back(), "toolsMenuItemClickedEnd||0|object");
  });
  EXPECT_TRUE(driver.LogHas("----> SHUTDOWN TPageContextMenu::OnLoad"));
  EXPECT_TRUE(driver.JournalHas("viewer: confirm exit(1) -> true"));
}

// A right click on the map opens the commands with three rows or more in sight, however low
// the window: the card takes the window's height, and in the lowest windows it drops the
// heading above the element's name; in a roomy window it keeps its margins and its heading.
TEST(AppContextMenu, ARightClickShowsThreeRowsInAnyWindow) {
  struct Case {
    WindowSize size;
    int32_t heading;  // 1 kept, 0 dropped, -1 either
  } cases[] = {{{320, 240}, 0}, {{240, 320}, -1}, {{800, 480}, 1}, {{1024, 600}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size.Name());
    AppDriver driver;
    driver.SetWindowSize(c.size.width, c.size.height);
    driver.Run("", [&c](AppDriver& d) {
      const int32_t x = c.size.width / 2 - 20, y = c.size.height / 2 + 10;
      d.Offscreen()->InjectMouseMove(x, y);
      d.Offscreen()->InjectClick(x, y, TOffscreenBackend::TMouseButton::Right);
      d.After(500, [&c](AppDriver& d2) {
        if (const char* folder = std::getenv("ONDREL_MENU_FRAMES"))
          d2.SaveFramePng(std::string(folder) + "/context_menu_" + c.size.Name() + ".png");
        auto* page = dynamic_cast<TPageContextMenu*>(d2.UI()->GetTopPage());
        ASSERT_NE(page, nullptr) << d2.PageStack();
        ExpectThreeRowsAboveCancel(page, page->lstItems);
        TVOZADEzarerRect cancel;
        page->btnCancel->GetAbsoluteRect(cancel);
        EXPECT_LE(cancel.bottom, c.size.height);
        if (c.heading >= 0) {
          EXPECT_EQ(page->lblTitle->visible, c.heading == 1);
        }
        EXPECT_TRUE(page->lblElementTitle->visible);
        DropAll(d2);
      });
    });
  }
}

// A command's sub-commands slide in under the command's own title bar: that list too shows
// three rows or more in the lowest windows, and stays above Cancel.
TEST(AppContextMenu, TheSubCommandsShowThreeRowsInAnyWindow) {
  for (const WindowSize size : {WindowSize{320, 240}, WindowSize{800, 480}, WindowSize{1024, 600}}) {
    SCOPED_TRACE(size.Name());
    AppDriver driver;
    driver.SetWindowSize(size.width, size.height);
    driver.Run("", [&size](AppDriver& d) {
      TVectorComandas& list = d.App()->Engine().comandasContextMapa;
      list.Vacia();
      Add(list, 101);
      TItemComanda* more = Add(list, 3006);
      more->subLista = new TVectorComandas();
      for (int32_t n : {101, 102, 105, 10, 2512}) Add(*more->subLista, n);
      const int32_t x = size.width / 2 - 20, y = size.height / 2 + 10;
      d.Offscreen()->InjectMouseMove(x, y);
      d.Offscreen()->InjectClick(x, y, TOffscreenBackend::TMouseButton::Right);
      d.After(500, [&size](AppDriver& d2) {
        auto* page = dynamic_cast<TPageContextMenu*>(d2.UI()->GetTopPage());
        ASSERT_NE(page, nullptr) << d2.PageStack();
        ChooseMenuRow(d2, page->lstItems, 1);
        d2.After(600, [&size](AppDriver& d3) {
          auto* menu = dynamic_cast<TPageContextMenu*>(d3.UI()->GetTopPage());
          ASSERT_NE(menu, nullptr) << d3.PageStack();
          ASSERT_EQ(menu->Panel(), 1);
          if (const char* folder = std::getenv("ONDREL_MENU_FRAMES"))
            d3.SaveFramePng(std::string(folder) + "/context_submenu_" + size.Name() + ".png");
          ExpectThreeRowsAboveCancel(menu, menu->lstSubItems);
          EXPECT_TRUE(menu->lblSubItemsTitle->visible);
          // Back on the commands, the element's name is there again.
          d3.Command("cancel");
          d3.After(300, [](AppDriver& d4) {
            auto* back = dynamic_cast<TPageContextMenu*>(d4.UI()->GetTopPage());
            ASSERT_NE(back, nullptr) << d4.PageStack();
            EXPECT_EQ(back->Panel(), 0);
            EXPECT_TRUE(back->lblElementTitle->visible);
            DropAll(d4);
          });
        });
      });
    });
  }
}
