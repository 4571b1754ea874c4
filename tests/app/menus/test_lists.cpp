// The lists page through the engine's list request and the dispatcher: its rows (icons, text
// and ", "-joined descriptions), the modes (a tap chooses or opens the row's commands), the one
// EndLists per request whatever closes the page, refills that keep the scroll offset, and the
// commands of the pop-up menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "elements/ElementListBox.h"
#include "elements/ElementMenu.h"
#include "elements/ElementMenuItem.h"
#include "engine/Elements.h"
#include "engine/TestDriver.h"
#include "engine/Town.h"
#include "engine/viewer/Visor.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/menus/PageListas.h"

namespace {

using P = TVelmoraEngineInterface::EPeticion;

// A small list of our own: three children with three, one and no display fields' worth of
// text, one drawn from a named bitmap.
struct Fixture {
  TElementoGPS list{TElementoGPS::kTipoCarpeta, "Harbour walk"};
  TElementoPunto* mill = nullptr;
  TElementoPunto* quay = nullptr;
  TElementoGPS* nameless = nullptr;
  Fixture() {
    mill = new TElementoPunto(TElementoGPS::kTipoBaliza, "Mill", TPuntoCoord(-28.0, 46.0));
    mill->SetDescripcion("Old mill");
    quay = new TElementoPunto(TElementoGPS::kTipoBaliza, "Quay", TPuntoCoord(-28.01, 46.005));
    nameless = new TElementoGPS(TElementoGPS::kTipoGenerico, "");
    nameless->SetNombreBitmap("commonCheck");
    list.AnyadeHijo(mill);
    list.AnyadeHijo(quay);
    list.AnyadeHijo(nameless);
  }
};

// The engine's list request for element with flags; the page it opened.
TPageListas* ListsRequest(AppDriver& d, TElementoGPS* element, int32_t flags) {
  TArgsCallback a;
  a.elemento = element;
  a.entero1 = flags;
  TEngineTestDriver(d.App()->Engine()).Dispara(ECallback::Listas, a);
  return dynamic_cast<TPageListas*>(d.UI()->GetTopPage());
}

TVOZADEzarerElementListBox::ListBoxItem* ListsRow(TPageListas* page, int32_t i) { return page->lstItems->items.At(i); }

}  // namespace

TEST(AppLists, RowsIconsAndDescriptions) {
  Fixture f;
  TElementoGPS empty(TElementoGPS::kTipoCarpeta, "");
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    TPageListas* page = ListsRequest(d, &f.list, 1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->lblTitle->label, "Harbour walk");
    ASSERT_EQ(page->lstItems->items.Count(), 3);
    // Three display fields: the first is the text, the other two the description.
    EXPECT_EQ(ListsRow(page, 0)->text, "Mill");
    EXPECT_EQ(ListsRow(page, 0)->description, "Old mill, 46.00000, -28.00000");
    EXPECT_TRUE(ListsRow(page, 0)->hasDescription);
    // An empty field leaves no dangling separator.
    EXPECT_EQ(ListsRow(page, 1)->description, "46.00500, -28.01000");
    // A child without a name and with one field: an empty row text, no description.
    EXPECT_EQ(ListsRow(page, 2)->text, "");
    EXPECT_FALSE(ListsRow(page, 2)->hasDescription);
    // Icons: a frame of the element strip by index, a bitmap by name for index -1.
    EXPECT_NE(ListsRow(page, 0)->image, nullptr);
    EXPECT_EQ(ListsRow(page, 0)->image, page->resourceManager.GetImageListFrame("elements32_od", 5, 32, 32, false));
    EXPECT_EQ(ListsRow(page, 2)->image, page->resourceManager.GetBitmap("commonCheck"));
    EXPECT_EQ(ListsRow(page, 0)->ownerData, f.mill);
    // ListsRow 0 selected, the list focused.
    EXPECT_EQ(page->lstItems->selectedIndex, 0);
    EXPECT_EQ(page->focusedElement, page->lstItems);
    EXPECT_TRUE(page->btnCancel->visible);
    EXPECT_FALSE(page->ctmContextMenu->visible);
    d.Command("cancel");
    d.After(100, [&](AppDriver& dd) {
      // An element without children or name: no row, the cancel button takes the focus.
      TPageListas* none = ListsRequest(dd, &empty, 2);
      ASSERT_NE(none, nullptr);
      EXPECT_EQ(none->lstItems->items.Count(), 0);
      EXPECT_EQ(none->focusedElement, none->btnCancel);
      dd.Command("listBoxElementSelected");  // no row: the list element's own commands, no answer
      EXPECT_EQ(dd.UI()->GetTopPage(), none);
      dd.Command("cancel");
    });
  });
  EXPECT_EQ(JournalCount(driver, "EndLists(Harbour walk, 0, null)"), 1);
  EXPECT_EQ(JournalCount(driver, "EndLists(, 0, null)"), 1);
  EXPECT_EQ(JournalCount(driver, "EndLists("), 2);
}

TEST(AppLists, ModesChooseOrOpenTheMenuAndAnswerOnce) {
  Fixture f;
  struct Case {
    int32_t flags;
    int32_t mode;
  };
  // Bits above 0x3 never change the mode.
  const Case chooses[] = {{0x1, 1}, {0x2, 2}, {0x3, 3}, {0x2 | 0x4 | 0x100 | 0x200 | 0x400, 2}};
  const int32_t menus[] = {0x0, 0x4 | 0x100};
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    for (const Case& c : chooses) {
      SCOPED_TRACE(c.flags);
      TPageListas* page = ListsRequest(d, &f.list, c.flags);
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->mode, c.mode);
      page->lstItems->selectedIndex = 1;
      d.Command("listBoxElementSelected");
      EXPECT_TRUE(page->closed);
      EXPECT_TRUE(page->result);
      EXPECT_FALSE(d.App()->Engine().Pendiente(P::Lists));
      const auto answer = d.App()->Engine().UltimaRespuesta(P::Lists);
      EXPECT_EQ(answer.valor, 1);
      EXPECT_EQ(answer.elemento, f.quay);
      d.Command("cancel");  // a second close answers nothing more
      d.UI()->CloseMarkedPages(false);
    }
    for (int32_t flags : menus) {
      SCOPED_TRACE(flags);
      TPageListas* page = ListsRequest(d, &f.list, flags);
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->mode, 0);
      // A tap opens the engine's commands for the row (a waypoint's tools) and never answers.
      TVOZADEzarerCommand tap(page->lstItems, "listBoxElementSelected", 40, 50);
      page->OnCommand(tap);
      EXPECT_EQ(page->popups.Count(), 1);
      EXPECT_EQ(page->popups.At(0), page->ctmContextMenu);
      ASSERT_EQ(page->ctmContextMenu->childElements.Count(), 3);
      auto* first = dynamic_cast<TVOZADEzarerElementMenuItem*>(page->ctmContextMenu->childElements.At(0));
      ASSERT_NE(first, nullptr);
      EXPECT_EQ(static_cast<TItemComanda*>(first->commandItem)->comanda, 123);
      EXPECT_EQ(first->onCommand, "menuItemClicked");
      EXPECT_EQ(d.App()->Engine().Visor()->GetObjetoSeleccionado(), f.mill);
      EXPECT_TRUE(d.App()->Engine().Pendiente(P::Lists));
      EXPECT_FALSE(page->closed);
      page->CloseAllPopups();
      // Closed from outside: one answer from the page as it goes.
      d.UI()->ClosePagesUntilFirst(0);
      d.UI()->CloseMarkedPages(false);
      EXPECT_FALSE(d.App()->Engine().Pendiente(P::Lists));
    }
  });
  EXPECT_EQ(JournalCount(driver, "EndLists(Harbour walk, 1, Quay)"), 4);
  EXPECT_EQ(JournalCount(driver, "EndLists(Harbour walk, 0, null)"), 2);
  EXPECT_EQ(JournalCount(driver, "EndLists("), 6);
  EXPECT_FALSE(driver.JournalHas("duplicate"));
  EXPECT_FALSE(driver.JournalHas("unsolicited"));
}

TEST(AppLists, MenuCommandsRefillsAndTheDispatcherOpenings) {
  Fixture f;
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    // Enough rows to scroll: a refill keeps the offset.
    for (int32_t i = 0; i < 40; i++) {
      auto* p = new TElementoPunto(TElementoGPS::kTipoBaliza, ("Point " + std::to_string(i)).c_str(),
                                   TPuntoCoord(-28.0, 46.0 + i * 0.001));
      f.list.AnyadeHijo(p);
    }
    TPageListas* page = ListsRequest(d, &f.list, 0);
    ASSERT_NE(page, nullptr);
    page->Layout();
    d.UI()->Invalidate(1);
    page->lstItems->scrollBar.scrollOffset = 120.5f;
    const int32_t fills = page->fills;
    d.Command("zarnEngine_datosModificados");
    EXPECT_EQ(page->fills, fills + 1);
    EXPECT_EQ(page->lstItems->items.Count(), 43);
    EXPECT_EQ(page->lstItems->scrollBar.scrollOffset, 120.0f);  // whole pixels
    // A command that does not close the menu: the list is refilled and the page stays.
    TItemComanda zoom(101);
    TVOZADEzarerCommand kept(page, "menuItemClickedEnd", static_cast<void*>(&zoom));
    page->OnCommand(kept);
    EXPECT_EQ(page->fills, fills + 2);
    EXPECT_FALSE(page->closed);
    EXPECT_TRUE(d.App()->Engine().Pendiente(P::Lists));
    // A failed closing command keeps the page too.
    TItemComanda stop(708);
    TVOZADEzarerCommand failed(page, "menuItemClickedEnd", static_cast<void*>(&stop));
    failed.handled = false;
    page->OnCommand(failed);
    EXPECT_FALSE(page->closed);
    // A command from the pop-up menu that the engine runs and that closes the menu: the
    // track's "start recording" (a track row's tools, in its recording entry's sub-menu).
    TTrack* track = new TTrack("Evening loop");
    f.list.AnyadeHijo(track);
    d.Command("zarnEngine_datosModificados");
    page->lstItems->selectedIndex = page->lstItems->items.Count() - 1;
    TVOZADEzarerCommand tap(page->lstItems, "listBoxElementSelected", 10, 10);
    page->OnCommand(tap);
    TVOZADEzarerElementMenuItem* startItem = nullptr;
    VectorP<TVOZADEzarerElement> all(10, 10, false);
    page->ctmContextMenu->CollectDescendants(all, false);
    for (int32_t i = 0; i < all.Count(); i++) {
      auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(all.At(i));
      if (item && item->commandItem && static_cast<TItemComanda*>(item->commandItem)->comanda == 290) startItem = item;
    }
    all.Clear(false);
    ASSERT_NE(startItem, nullptr);
    TVOZADEzarerCommand click(startItem, "menuItemClicked");
    page->OnCommand(click);
    EXPECT_TRUE(d.JournalHas("command 290"));
    EXPECT_TRUE(page->closed);
    EXPECT_TRUE(page->result);
    EXPECT_FALSE(d.App()->Engine().Pendiente(P::Lists));
    d.UI()->CloseMarkedPages(false);
    // The dispatcher's lists (247: the engine's list; 870: the selected element) answer
    // nothing, whatever closes them.
    d.App()->Engine().Visor()->SetObjetoSeleccionado(&f.list, -1, true);
    d.App()->ExecuteCommandNumber(870);
    EXPECT_EQ(TopPage(d), "TPageListas(" + PointerText(&f.list) + ", 2, 0)");
    d.Command("cancel");
    d.UI()->CloseMarkedPages(false);
    d.App()->ExecuteCommandNumber(247);
    TElementoGPS* waypoints = d.App()->Engine().GetListaComanda();
    ASSERT_NE(waypoints, nullptr);
    EXPECT_EQ(TopPage(d), "TPageListas(" + PointerText(waypoints) + ", 4, 0)");
    auto* listed = dynamic_cast<TPageListas*>(d.UI()->GetTopPage());
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->lstItems->items.Count(), waypoints->NumHijos());
    DropTop(d);
  });
  EXPECT_EQ(JournalCount(driver, "EndLists(Harbour walk, 0, null)"), 1);
  EXPECT_EQ(JournalCount(driver, "EndLists("), 1);
  EXPECT_FALSE(driver.JournalHas("unsolicited"));
}

// "List" among a folder's commands (its context menu, its tools) lists that folder's own
// elements under its name; the main menu's "Waypoints" still lists the waypoints, and a
// deleted folder leaves the list command to the waypoints too.
TEST(AppLists, AFoldersListCommandListsThatFolder) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVelmoraEngineInterface& engine = d.App()->Engine();
    const TPueblo& town = engine.Pueblo();
    // The names of the rows of the lists page on top, and the page.
    const auto rows = [&d](TPageListas*& page) {
      page = dynamic_cast<TPageListas*>(d.UI()->GetTopPage());
      std::vector<std::string> out;
      for (int32_t i = 0; page && i < page->lstItems->items.Count(); i++) out.push_back(ListsRow(page, i)->text.c_str());
      return out;
    };
    const auto names = [](const TElementoGPS* folder) {
      std::vector<std::string> out;
      for (int32_t i = 0; i < folder->NumHijos(); i++) out.push_back(folder->Hijo(i)->GetNombre().c_str());
      return out;
    };
    const struct {
      TElementoGPS* folder;
      bool contextMenu;  // else its tools
    } cases[] = {
        {town.CarpetaRutas(), true}, {town.CarpetaTracks(), true}, {engine.GetRaizDatos(), true},
        {town.CarpetaTracks(), false}, {town.CarpetaRutas(), false},
    };
    for (const auto& c : cases) {
      TVectorComandas commands;
      if (c.contextMenu)
        engine.GetContextMenuMapa(commands, static_cast<EFlagsContextMenuElemGPS>(0x02), c.folder);
      else
        engine.GetTools(commands, c.folder, kToolsNinguno);
      bool offered = false;
      for (int32_t i = 0; i < commands.Count(); i++) offered = offered || commands.At(i)->comanda == 247;
      ASSERT_TRUE(offered) << c.folder->GetNombre().c_str();
      d.App()->ExecuteCommandNumber(247);
      TPageListas* page = nullptr;
      EXPECT_EQ(rows(page), names(c.folder)) << c.folder->GetNombre().c_str();
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->listElement, c.folder);
      EXPECT_STREQ(page->lblTitle->label.c_str(), c.folder->GetNombre().c_str());
      DropTop(d);
    }
    // The main menu's "Waypoints" (the engine's list request).
    d.App()->ExecuteCommandNumber(3101);
    TPageListas* page = nullptr;
    EXPECT_EQ(rows(page), (std::vector<std::string>{"Slipway", "Lookout", "Orrin Ferry landing"}));
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->lblTitle->label.c_str(), "Waypoints");
    DropTop(d);
    // The folder whose list was offered last is deleted: the list command lists the waypoints.
    TVectorComandas commands;
    engine.GetTools(commands, town.CarpetaRutas(), kToolsNinguno);
    ASSERT_TRUE(engine.EliminaElemento(town.CarpetaRutas()));
    d.App()->ExecuteCommandNumber(247);
    EXPECT_EQ(rows(page), (std::vector<std::string>{"Slipway", "Lookout", "Orrin Ferry landing"}));
    DropTop(d);
  });
}

// Waypoints > a right click on Lookout opens its menu, as a long press does; Properties from
// it opens over the list, whose name the back button shows and to which it leads back with
// Lookout (not the first row) still chosen.
TEST(AppLists, ARightClickOnARowOpensItsMenuAndItsPropertiesLeadBackToTheList) {
  AppDriver driver;
  driver.SetWindowSize(1024, 600);
  driver.Run("", [](AppDriver& d) {
    d.App()->ExecuteCommandNumber(3101);
    auto* list = dynamic_cast<TPageListas*>(d.UI()->GetTopPage());
    ASSERT_NE(list, nullptr) << TopPage(d);
    const int32_t lookout = RowWithText(list->lstItems, "Lookout");
    ASSERT_GE(lookout, 0);
    d.After(200, [list, lookout](AppDriver& d2) {
      ClickRow(d2, list->lstItems, lookout, TOffscreenBackend::TMouseButton::Right);
      d2.After(300, [list, lookout](AppDriver& d3) {
        EXPECT_EQ(list->lstItems->selectedIndex, lookout);
        ASSERT_EQ(list->popups.Count(), 1) << "the right click opened no menu";
        ASSERT_EQ(list->popups.At(0), list->ctmContextMenu);
        TVOZADEzarerElementMenuItem* properties = nullptr;
        for (int32_t i = 0; i < list->ctmContextMenu->childElements.Count(); i++)
          if (auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(list->ctmContextMenu->childElements.At(i)))
            if (item->commandItem && static_cast<TItemComanda*>(item->commandItem)->comanda == 151) properties = item;
        ASSERT_NE(properties, nullptr);
        TVOZADEzarerCommand clicked(properties, "menuItemClicked");
        list->OnCommand(clicked);
        d3.After(300, [list](AppDriver& d4) {
          EXPECT_EQ(TopPage(d4).rfind("TPageProperties3(", 0), 0u) << TopPage(d4);
          ASSERT_GE(d4.UI()->pages.Count(), 2);
          EXPECT_EQ(d4.UI()->pages.At(d4.UI()->pages.Count() - 2), list) << "the list stays under the properties";
          TVOZADEzarerElement* back = d4.Find("btnTitleOk");
          ASSERT_NE(back, nullptr);
          EXPECT_EQ(std::string(back->label.c_str()), "< Waypoints");
          d4.Command("ok");  // the back button
          d4.After(300, [list](AppDriver& d5) {
            EXPECT_EQ(d5.UI()->GetTopPage(), list) << TopPage(d5);
            const int32_t row = list->lstItems->selectedIndex;
            ASSERT_TRUE(list->lstItems->items.IsValid(row));
            EXPECT_EQ(std::string(list->lstItems->items.At(row)->text.c_str()), "Lookout") << "the row chosen";
          });
        });
      });
    });
  });
}
