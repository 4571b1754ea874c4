// The show-in-map forms and the where-am-I page: the map viewer's interaction mode while they
// are open, the object centred (with the viewer's animation once the user asked for it
// again), the zoom buttons following the viewer, Enter and the cursor command 130, the
// context menu pausing and resuming the map's centring, and the answers to the engine
// ("gotoMap" 2, "cancel" 0 with its setting). The object shown outlives the viewer's own
// point elements it may be. Where-am-I fills its labels from the current
// place and keeps the skin's texts when the engine has none.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "KeyCodes.h"
#include "UserControlKit.h"
#include "WindowSizes.h"
#include "controls/ElementLabel.h"
#include "elements/ElementMenu.h"
#include "elements/ElementMenuItem.h"
#include "engine/TestDriver.h"
#include "engine/places/GeoCode.h"
#include "engine/viewer/Visor.h"
#include "offscreen/OffscreenBackend.h"
#include "map/GadgetVisor2D.h"
#include "pages/map/PageMain.h"
#include "pages/map/PageMap.h"
#include "pages/map/PageShowInMap.h"
#include "pages/map/PageWhereIAm.h"
#include "map/ViewerControl.h"
#include "pages/files/PageArbolDeDatos.h"
#include "pages/menus/PageContextMenu.h"
#include "pages/menus/PageListas.h"
#include "pages/menus/PageToolsMenu.h"
#include "pages/properties/PageProperties3.h"
#include "pages/properties/UserControlProperties.h"
#include "engine/Town.h"
#include "usercontrols/UserControlShowInMap.h"

namespace {

TVisor_VelmoraTarvo* ShowinmapViewer(AppDriver& d) { return d.App()->Engine().Visor(); }

// The first waypoint of the demo town (it has a point).
TElementoGPS* Waypoint(AppDriver& d) {
  TElementoGPS* list = d.App()->Engine().Pueblo().Balizas();
  return list ? list->Hijo(0) : nullptr;
}

// The engine's element menu gets one command, so that a context menu stays open.
void OneContextCommand(AppDriver& d) {
  TVectorComandas& list = d.App()->Engine().comandasContextMapa;
  list.Vacia();
  list.Add(new TItemComanda(101));
}

int32_t ContextMenus(AppDriver& d) {
  int32_t n = 0;
  for (int32_t i = 0; i < d.UI()->pages.Count(); i++)
    if (dynamic_cast<TPageContextMenu*>(d.UI()->pages.At(i)) && !d.UI()->pages.At(i)->closed) n++;
  return n;
}

TPageShowInMap* ShowPage(AppDriver& d, TElementoGPS* element) {
  auto* page = new TPageShowInMap(d.App(), element);
  page->openerOwned = true;
  d.UI()->ShowPage(page);
  page->SetBounds(0, 0, 800, 600);
  page->Layout();
  return page;
}

}  // namespace

TEST(AppShowInMap, ControlCancelContextMenuGotoMapAndRefresh) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TConfig& config = d.App()->Engine().Config();
    TControlsPage* holder = ShowControlsPage(d);
    const int32_t shown = JournalCount(d, "command 123 \"\" -> 1");
    auto* control = AddControl<TUserControlShowInMap>(d, holder, "usercontrolShowInMap", 400, 300);
    ASSERT_NE(control, nullptr);
    ASSERT_NE(control->gadget, nullptr);
    EXPECT_EQ(control->element, nullptr);  // the factory gives no object
    EXPECT_EQ(ShowinmapViewer(d)->modoInteraccion, 20);
    EXPECT_EQ(JournalCount(d, "command 123 \"\" -> 1"), shown + 1);
    EXPECT_FALSE(viewercontrol::IsOn(d.App(), 130));  // a mouse: the cursor stays off
    EXPECT_TRUE(control->btnZoomIn->visible);

    // The first painting shows the object again, later ones do not; "refresh" asks again.
    PaintElement(control, 400, 300);
    PaintElement(control, 400, 300);
    EXPECT_EQ(JournalCount(d, "command 123 \"\" -> 1"), shown + 2);
    EXPECT_TRUE(Send(control, "refresh"));
    PaintElement(control, 400, 300);
    EXPECT_EQ(JournalCount(d, "command 123 \"\" -> 1"), shown + 3);

    // A first "cancel" with the cursor on only turns it off; the second leaves the mode.
    config.finPropiedadesAlCancelar.SetValor(0, 1);
    viewercontrol::Run(d.App(), 130);
    ASSERT_TRUE(viewercontrol::IsOn(d.App(), 130));
    EXPECT_TRUE(Send(control, "cancel"));
    EXPECT_FALSE(viewercontrol::IsOn(d.App(), 130));
    EXPECT_EQ(ShowinmapViewer(d)->modoInteraccion, 20);
    EXPECT_FALSE(d.JournalHas("EndProperties(null, 0)"));
    EXPECT_TRUE(Send(control, "cancel"));
    EXPECT_EQ(ShowinmapViewer(d)->modoInteraccion, 0);
    EXPECT_TRUE(d.JournalHas("end EndProperties(null, 0)"));

    // Enter turns the cursor on (handled); with the cursor on it goes to the box.
    bool handled = false, handled2 = false;
    control->OnKeyDown(13, handled, handled2);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(viewercontrol::IsOn(d.App(), 130));
    viewercontrol::Run(d.App(), 130);

    // The context menu only with its switch on; its return resumes the centring.
    OneContextCommand(d);
    config.menuContextual.SetValor(false);
    EXPECT_TRUE(Send(control, "showContextMenu"));
    EXPECT_EQ(ContextMenus(d), 0);
    config.menuContextual.SetValor(true);
    Send(control, "showContextMenu");
    ASSERT_EQ(ContextMenus(d), 1);
    auto* menu = dynamic_cast<TPageContextMenu*>(d.UI()->GetTopPage());
    ASSERT_NE(menu, nullptr);
    EXPECT_STREQ(menu->resultEvent.name.c_str(), "showToolsMenuEnd");
    EXPECT_EQ(menu->resultEvent.sender, control);
    d.UI()->ClosePage(menu, true);
    const int32_t resumed = JournalCount(d, "call PauseMovingMapCentering(false)");
    EXPECT_TRUE(Send(control, "showToolsMenuEnd"));
    EXPECT_TRUE(Send(control, "showContextMenuEnd"));
    EXPECT_EQ(JournalCount(d, "call PauseMovingMapCentering(false)"), resumed + 2);

    // "gotoMap" answers the engine with 2 and leaves mode 20; "ok" only leaves it.
    viewercontrol::SetMode(d.App(), 20);
    EXPECT_TRUE(Send(control, "gotoMap"));
    EXPECT_EQ(ShowinmapViewer(d)->modoInteraccion, 0);
    EXPECT_TRUE(d.JournalHas("EndProperties(null, 2)"));
    viewercontrol::SetMode(d.App(), 20);
    EXPECT_TRUE(Send(control, "ok"));
    EXPECT_EQ(ShowinmapViewer(d)->modoInteraccion, 0);
    EXPECT_TRUE(Send(control, "load"));
    EXPECT_FALSE(Send(control, "asd"));
    DropPage(d, holder);

    // The hide-zoom-buttons switch.
    config.ocultarBotonesZoom.SetValor(true);
    holder = ShowControlsPage(d);
    control = AddControl<TUserControlShowInMap>(d, holder, "usercontrolShowInMap", 400, 300);
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->btnZoomIn->visible);
    EXPECT_FALSE(control->btnZoomOut->visible);
    DropPage(d, holder);
  });
}

TEST(AppShowInMap, PageCentresAndFollowsTheViewer) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TElementoGPS* waypoint = Waypoint(d);
    ASSERT_NE(waypoint, nullptr);
    ASSERT_TRUE(waypoint->TienePunto());
    const int32_t plain = JournalCount(d, "command 123 \"\" -> 1");
    TPageShowInMap* page = ShowPage(d, waypoint);
    ASSERT_NE(page->gadget, nullptr);
    EXPECT_EQ(ShowinmapViewer(d)->modoInteraccion, 20);
    EXPECT_EQ(ShowinmapViewer(d)->GetObjetoSeleccionado(), waypoint);
    EXPECT_STREQ(page->gadget->onCommand.c_str(), "asd");
    EXPECT_STREQ(page->gadget->onContextMenuCommand.c_str(), "showContextMenu");

    // Create shows the object, the first painting centres it again without the animation,
    // later paintings leave it; after "changeAutoCenter" the next one centres with it.
    PaintElement(page, 800, 600);
    EXPECT_FALSE(page->recenter);
    EXPECT_EQ(JournalCount(d, "command 123 \"forceAnimation\""), 0);
    EXPECT_EQ(JournalCount(d, "command 123 \"\" -> 1"), plain + 2);
    PaintElement(page, 800, 600);
    EXPECT_EQ(JournalCount(d, "command 123 \"\" -> 1"), plain + 2);
    EXPECT_TRUE(Send(page, "changeAutoCenter"));
    PaintElement(page, 800, 600);
    EXPECT_EQ(JournalCount(d, "command 123 \"forceAnimation\" -> 1"), 1);
    EXPECT_TRUE(Send(page, "changeAutoCenter"));
    PaintElement(page, 800, 600);
    EXPECT_EQ(JournalCount(d, "command 123 \"forceAnimation\" -> 1"), 2);
    EXPECT_EQ(JournalCount(d, "command 123 \"\" -> 1"), plain + 2);

    // The auto-centre button shows while the object is centred (a mouse is present).
    EXPECT_TRUE(ShowinmapViewer(d)->isObjectCentered(waypoint));
    EXPECT_TRUE(page->btnAutoCenter->visible);
    ShowinmapViewer(d)->SetCentro(TPuntoCoord(waypoint->GetPunto().x + 0.01, waypoint->GetPunto().y));
    PaintElement(page, 800, 600);
    EXPECT_FALSE(page->btnAutoCenter->visible);

    // The zoom buttons follow the viewer's commands 101 and 102. Zooming out ends where the
    // town's whole map shows: beyond it there is nothing left to see.
    const int32_t steps = static_cast<int32_t>(TVisor_VelmoraTarvo::Escalas().size());
    const int32_t widest = ShowinmapViewer(d)->PasoMaximoUsuario();
    EXPECT_LT(widest, steps - 1) << "the town's map is smaller than the widest view";
    EXPECT_GT(widest, 0);
    ShowinmapViewer(d)->SetPasoEscala(0);
    PaintElement(page, 800, 600);
    EXPECT_FALSE(page->btnZoomIn->enabled);
    EXPECT_TRUE(page->btnZoomOut->enabled);
    for (int32_t i = 0; i < steps; i++) d.App()->ExecuteCommandNumber(102);
    EXPECT_EQ(ShowinmapViewer(d)->GetPasoEscala(), widest);
    PaintElement(page, 800, 600);
    EXPECT_TRUE(page->btnZoomIn->enabled);
    EXPECT_FALSE(page->btnZoomOut->enabled);
    EXPECT_TRUE(Send(page, "zoomIn"));
    EXPECT_EQ(ShowinmapViewer(d)->GetPasoEscala(), widest - 1);
    PaintElement(page, 800, 600);
    EXPECT_TRUE(page->btnZoomOut->enabled);
    // A view a program put further out stays, and offers no zooming out.
    ShowinmapViewer(d)->SetPasoEscala(steps - 1);
    PaintElement(page, 800, 600);
    EXPECT_FALSE(page->btnZoomOut->enabled);

    // A tap on the map raises "asd", which the page does not know.
    EXPECT_FALSE(Send(page, "asd"));
    EXPECT_TRUE(Send(page, "load"));

    // Enter runs the cursor command, except in a "tovark" skin.
    bool handled = false, handled2 = false;
    page->OnKeyDown(13, handled, handled2);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(viewercontrol::IsOn(d.App(), 130));
    const DString skin = d.UI()->configuration.skinName;
    d.UI()->configuration.skinName = "tovark";
    handled = false;
    page->OnKeyDown(13, handled, handled2);
    EXPECT_TRUE(viewercontrol::IsOn(d.App(), 130));  // not run again
    d.UI()->configuration.skinName = skin;
    viewercontrol::Run(d.App(), 130);

    DropPage(d, page);
  });
}

TEST(AppShowInMap, PageButtonsSettingAndTheContextMenu) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TConfig& config = d.App()->Engine().Config();
    TElementoGPS* waypoint = Waypoint(d);
    ASSERT_NE(waypoint, nullptr);

    // Hidden map buttons: zoom and auto-centre stay hidden, even with the object centred.
    config.ocultarBotonesMapa.SetValor(true);
    TPageShowInMap* page = ShowPage(d, waypoint);
    PaintElement(page, 800, 600);
    EXPECT_FALSE(page->btnZoomIn->visible);
    EXPECT_FALSE(page->btnZoomOut->visible);
    EXPECT_FALSE(page->btnAutoCenter->visible);
    DropPage(d, page);
    config.ocultarBotonesMapa.SetValor(false);

    // The context menu: nothing without map interaction; otherwise the centring pauses, the
    // menu opens with "showToolsMenuEnd", and its return resumes the centring.
    page = ShowPage(d, waypoint);
    OneContextCommand(d);
    config.interaccionMapa.SetValor(false);
    EXPECT_TRUE(Send(page, "showContextMenu"));
    EXPECT_EQ(ContextMenus(d), 0);
    EXPECT_FALSE(d.JournalHas("call PauseMovingMapCentering(true)"));
    config.interaccionMapa.SetValor(true);
    Send(page, "showContextMenu");
    EXPECT_TRUE(d.JournalHas("call PauseMovingMapCentering(true)"));
    auto* menu = dynamic_cast<TPageContextMenu*>(d.UI()->GetTopPage());
    ASSERT_NE(menu, nullptr);
    EXPECT_STREQ(menu->resultEvent.name.c_str(), "showToolsMenuEnd");
    const int32_t resumed = JournalCount(d, "call PauseMovingMapCentering(false)");
    Send(menu, "cancel");  // panel 0: the menu closes
    d.UI()->CloseMarkedPages(false);
    EXPECT_EQ(d.UI()->GetTopPage(), page);
    EXPECT_EQ(JournalCount(d, "call PauseMovingMapCentering(false)"), resumed + 1);
    EXPECT_TRUE(Send(page, "showContextMenuEnd"));
    EXPECT_EQ(JournalCount(d, "call PauseMovingMapCentering(false)"), resumed + 2);

    // A menu item's command runs through the dispatcher and comes back.
    TItemComanda entry(101);
    auto* item = new TVOZADEzarerElementMenuItem();
    item->commandItem = &entry;
    page->AddChild(item, nullptr, nullptr);
    const int32_t step = ShowinmapViewer(d)->GetPasoEscala();
    TVOZADEzarerCommand clicked(item, "menuItemClicked");
    page->OnCommand(clicked);
    EXPECT_EQ(ShowinmapViewer(d)->GetPasoEscala(), step - 1);
    DropPage(d, page);

    // "ok": result 1, mode 0, no answer to the engine.
    page = ShowPage(d, waypoint);
    EXPECT_TRUE(Send(page, "ok"));
    EXPECT_TRUE(page->closed);
    EXPECT_TRUE(page->result);
    EXPECT_EQ(ShowinmapViewer(d)->modoInteraccion, 0);
    DropPage(d, page);

    // "cancel": result 0, mode 0, EndProperties(object, 0) only with the setting.
    const std::string name = waypoint->GetNombre().c_str();
    page = ShowPage(d, waypoint);
    EXPECT_TRUE(Send(page, "cancel"));
    EXPECT_TRUE(page->closed);
    EXPECT_FALSE(page->result);
    EXPECT_EQ(ShowinmapViewer(d)->modoInteraccion, 0);
    EXPECT_FALSE(d.JournalHas("EndProperties(" + name + ", 0)"));
    DropPage(d, page);
    config.finPropiedadesAlCancelar.SetValor(config.finPropiedadesAlCancelar.IndiceActual(), 1);
    page = ShowPage(d, waypoint);
    Send(page, "cancel");
    EXPECT_TRUE(d.JournalHas("EndProperties(" + name + ", 0)"));
    DropPage(d, page);

    // "gotoMap": mode 0, every page down to the first closes, the engine hears 2.
    page = ShowPage(d, waypoint);
    EXPECT_TRUE(Send(page, "gotoMap"));
    EXPECT_TRUE(page->closed);
    EXPECT_TRUE(page->result);
    EXPECT_EQ(ShowinmapViewer(d)->modoInteraccion, 0);
    EXPECT_TRUE(d.JournalHas("EndProperties(" + name + ", 2)"));
    DropPage(d, page);
  });
}

TEST(AppShowInMap, DispatcherOpensThePageForTheSelectedObjectAndHome) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TElementoGPS* waypoint = Waypoint(d);
    ASSERT_NE(waypoint, nullptr);
    ShowinmapViewer(d)->SetObjetoSeleccionado(waypoint, -1, false);
    // 123 shows the page modally: "ok" from a later step ends its loop with result 1.
    d.After(100, [](AppDriver& dd) {
      EXPECT_EQ(TopPage(dd), "TPageShowInMap");
      dd.Command("ok");
    });
    d.After(0, [waypoint](AppDriver& dd) {
      EXPECT_TRUE(dd.App()->ExecuteCommandNumber(123));
      EXPECT_EQ(dd.UI()->pages.Count(), 1);
      EXPECT_EQ(dd.App()->Engine().Visor()->modoInteraccion, 0);
      EXPECT_TRUE(dd.App()->Engine().Visor()->isObjectCentered(waypoint));
    });
  });
}

TEST(AppShowInMap, BadInputNullObjectAndNoPlace) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // A page for no object: the viewer is asked for its selected one (none): no crash.
    ShowinmapViewer(d)->SetObjetoSeleccionado(static_cast<TElementoGPS*>(nullptr), -1, false);
    TPageShowInMap* page = ShowPage(d, nullptr);
    PaintElement(page, 800, 600);
    EXPECT_FALSE(page->btnAutoCenter->visible);  // nothing is centred
    Send(page, "gotoMap");
    EXPECT_TRUE(d.JournalHas("EndProperties(null, 2)"));
    DropPage(d, page);
    // A page for a place (home); a missing place shows the viewer's selection.
    const TGeoCode* home = d.App()->Engine().GetHomeGeocode();
    if (home) {
      auto* homePage = new TPageShowInMap(d.App(), home);
      homePage->openerOwned = true;
      d.UI()->ShowPage(homePage);
      ASSERT_NE(homePage->element, nullptr);
      EXPECT_EQ(homePage->element, ShowinmapViewer(d)->GetObjetoSeleccionado());
      DropPage(d, homePage);
    }
    auto* none = new TPageShowInMap(d.App(), static_cast<const TGeoCode*>(nullptr));
    none->openerOwned = true;
    d.UI()->ShowPage(none);
    PaintElement(none, 800, 600);
    DropPage(d, none);
  });
}

// Showing an object selects it (the red circle on every map): the page takes that away when
// it closes, whichever way, unless its opener had selected the object before (the data tree,
// which keeps its own).
TEST(AppShowInMap, ThePageTakesAwayTheSelectionItMade) {
  struct Case {
    const char* close;
    bool home;            // a place (home) instead of the waypoint
    bool openerSelected;  // the waypoint was selected before the page opened
  };
  const Case cases[] = {{"cancel", true, false}, {"ok", false, false}, {"gotoMap", false, false},
                        {"cancel", false, true}};
  AppDriver driver;
  driver.Run("", [&cases](AppDriver& d) {
    const TGeoCode* home = d.App()->Engine().GetHomeGeocode();
    ASSERT_NE(home, nullptr);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.close) + (c.home ? " home" : "") + (c.openerSelected ? " opener's" : ""));
      TElementoGPS* waypoint = Waypoint(d);
      ShowinmapViewer(d)->SetObjetoSeleccionado(c.openerSelected ? waypoint : nullptr, -1, true);
      TPageShowInMap* page = c.home ? new TPageShowInMap(d.App(), home) : new TPageShowInMap(d.App(), waypoint);
      page->openerOwned = true;
      d.UI()->ShowPage(page);
      PaintElement(page, 800, 600);
      ASSERT_NE(page->element, nullptr);
      EXPECT_EQ(ShowinmapViewer(d)->GetObjetoSeleccionado(), page->element);
      Send(page, c.close);
      EXPECT_EQ(ShowinmapViewer(d)->GetObjetoSeleccionado(), c.openerSelected ? waypoint : nullptr);
      DropPage(d, page);
      EXPECT_EQ(ShowinmapViewer(d)->GetObjetoSeleccionado(), c.openerSelected ? waypoint : nullptr);
    }
  });
}

// Where-am-I shows the map where the address is: a view that was moved elsewhere (a point
// chosen on the map) is centred on the position; one that follows the position goes on
// following it.
TEST(AppWhereIAm, TheMapShowsThePositionTheAddressIsOf) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVisor_VelmoraTarvo* viewer = ShowinmapViewer(d);
    TGeoCode place;
    ASSERT_TRUE(d.App()->Engine().GetGeocode(place, 0));
    for (bool following : {false, true}) {
      SCOPED_TRACE(following);
      viewer->SetCentro(TPuntoCoord(place.punto.x + 0.01, place.punto.y + 0.005));
      if (following) viewer->SetAutoCentro(true);
      auto* page = new TPageWhereIAm(d.App());
      page->openerOwned = true;
      d.UI()->ShowPage(page);
      EXPECT_EQ(viewer->GetAutoCentro(), following);
      EXPECT_NEAR(viewer->GetCentroVista().x, place.punto.x, 1e-6);
      EXPECT_NEAR(viewer->GetCentroVista().y, place.punto.y, 1e-6);
      DropPage(d, page);
    }
  });
}

TEST(AppWhereIAm, LabelsFromThePlaceOrTheSkin) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TGeoCode place;
    ASSERT_TRUE(d.App()->Engine().GetGeocode(place, 0));
    auto* page = new TPageWhereIAm(d.App());
    page->openerOwned = true;
    d.UI()->ShowPage(page);
    ASSERT_NE(page->gadget, nullptr);
    EXPECT_STREQ(page->gadget->onCommand.c_str(), "coordSelected");
    EXPECT_EQ(d.App()->Engine().Visor()->modoInteraccion, 20);
    EXPECT_STREQ(page->lblCoordinates->label.c_str(), place.A_StrTot().c_str());
    DString texts[3];
    TPageWhereIAm::AddressTexts(place, texts);
    EXPECT_FALSE(texts[0].IsEmpty());  // the demo position lies on a street
    EXPECT_FALSE(texts[2].IsEmpty());
    DString expected = texts[0];
    expected << ", " << texts[1] << ", " << texts[2];
    EXPECT_STREQ(page->lblCurrentAddress->label.c_str(), expected.c_str());
    EXPECT_FALSE(Send(page, "coordSelected"));
    EXPECT_TRUE(Send(page, "cancel"));
    EXPECT_TRUE(page->closed);
    EXPECT_FALSE(page->result);
    DropPage(d, page);
    // Mode 20 stays after the page has gone.
    EXPECT_EQ(d.App()->Engine().Visor()->modoInteraccion, 20);

    // No place from the engine: the skin's texts stay.
    TEngineTestDriver(d.App()->Engine()).FallaGeocode(0);
    page = new TPageWhereIAm(d.App());
    page->openerOwned = true;
    d.UI()->ShowPage(page);
    EXPECT_STREQ(page->lblCoordinates->label.c_str(), "");
    EXPECT_STREQ(page->lblCurrentAddress->label.c_str(), "");
    DropPage(d, page);
  });
}

// The object a show-in-map page shows outlives the viewer's own point elements that it may
// be: the point pressed on the map (the viewer makes a new one at the next press) and the
// selected place (a new one at the next place chosen). The page paints it afterwards.
TEST(AppShowInMap, TheObjectShownOutlivesTheViewersNextPointOrPlace) {
  AppDriver driver;
  std::string stack;
  driver.Run("", [&](AppDriver& d) {
    TConfig& config = d.App()->Engine().Config();
    config.interaccionMapa.SetValor(true);
    TPageMain* main = d.App()->mainPage;
    TGadgetVisor2D* gadget = main && main->mapPage ? main->mapPage->gadget : nullptr;
    ASSERT_NE(gadget, nullptr);
    const TRectIG& map = gadget->screenRect;
    // The map's context menu for an empty point, and its show-on-map entry: the page opens
    // for the point the viewer made for the press (modally; the steps go on inside).
    d.Offscreen()->InjectClick(map.left + 60, map.top + 60, TOffscreenBackend::TMouseButton::Right);
    d.After(300, [&](AppDriver& d2) {
      auto* menu = dynamic_cast<TPageContextMenu*>(d2.UI()->GetTopPage());
      ASSERT_NE(menu, nullptr);
      int32_t row = -1;
      for (int32_t i = 0; i < menu->lstItems->items.Count(); i++) {
        auto* item = static_cast<TVOZADEzarerElementMenuItem*>(menu->lstItems->items.At(i)->ownerData);
        auto* entry = item ? static_cast<TItemComanda*>(item->commandItem) : nullptr;
        if (entry && entry->comanda == 123) row = i;
      }
      ASSERT_GE(row, 0) << "no show-on-map entry";
      menu->lstItems->selectedIndex = row;
      d2.After(300, [&](AppDriver& d3) {
        auto* page = dynamic_cast<TPageShowInMap*>(d3.UI()->GetTopPage());
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->element, nullptr);
        const std::string name = page->element->GetNombre().c_str();
        // A right click elsewhere on the page's map: the viewer's point moves on.
        const TRectIG& own = page->gadget->screenRect;
        d3.Offscreen()->InjectClick(own.left + 150, own.top + 120, TOffscreenBackend::TMouseButton::Right);
        d3.After(300, [&, name, page](AppDriver& d4) {
          stack = d4.PageStack();
          if (auto* second = dynamic_cast<TPageContextMenu*>(d4.UI()->GetTopPage())) Send(second, "cancel");
          d4.UI()->CloseMarkedPages(false);
          PaintElement(page, 800, 600);  // reads the object shown
          EXPECT_EQ(page->element->GetNombre().c_str(), name);
          // Then a place chosen elsewhere replaces the viewer's selected place.
          TGeoCode place;
          place.nombre = "Somewhere else";
          place.punto = page->element->GetPunto();
          auto* homePage = new TPageShowInMap(d4.App(), &place);
          homePage->openerOwned = true;
          d4.UI()->ShowPage(homePage);
          ASSERT_NE(homePage->element, nullptr);
          TGeoCode other = place;
          other.nombre = "Another place";
          ShowinmapViewer(d4)->SetObjetoSeleccionado(other, -1, true);
          PaintElement(homePage, 800, 600);
          EXPECT_STREQ(homePage->element->GetNombre().c_str(), "Somewhere else");
          DropPage(d4, homePage);
          Send(page, "cancel");
        });
      });
      Send(menu, "menuItemClicked");  // runs the entry: the page's loop holds this step
    });
  });
  EXPECT_NE(stack.find("TPageShowInMap"), std::string::npos) << stack;
}

namespace {

// A way a user shows a track or a route on the map; it opens the show page (through the
// dispatcher, modally).
struct TShowWay {
  const char* name;
  void (*show)(AppDriver& d, TElementoGPS* line);
};

TVOZADEzarerElement* ShowButtonOf(TVOZADEzarerElementBox* buttons, int32_t command) {
  for (int32_t i = 0; buttons && i < buttons->childElements.Count(); i++) {
    TVOZADEzarerElement* b = buttons->childElements.At(i);
    if (b->onCommand == "menuItemClicked" && b->tagValue &&
        reinterpret_cast<TItemComanda*>(b->tagValue)->comanda == command)
      return b;
  }
  return nullptr;
}

void ShowFromDataTree(AppDriver& d, TElementoGPS* line) {
  auto* tree = new TPageArbolDeDatos(d.App(), line->GetPadre(), 0, nullptr, false, line->GetNombre().c_str(), false);
  d.UI()->ShowPage(tree);
  TVOZADEzarerElement* show = ShowButtonOf(tree->boxButtons, 123);
  ASSERT_NE(show, nullptr);
  TVOZADEzarerCommand tap(show, "menuItemClicked");
  tree->OnCommand(tap);
}

void ShowFromTools(AppDriver& d, TElementoGPS* line) {
  auto* tools = new TPageToolsMenu(d.App(), line, 0);
  d.UI()->ShowPage(tools);
  DString name;
  NomComanda(123, name);
  name.Primera_Letra_Mayusculas();
  const int32_t row = RowWithText(tools->lstItems, name.c_str());
  ASSERT_GE(row, 0) << JoinedRowTexts(tools->lstItems, "|");
  ChooseMenuRow(d, tools->lstItems, row);
  d.UI()->DispatchPostedEvents();  // the tool is posted
}

void ShowFromPropertiesZoom(AppDriver& d, TElementoGPS* line) {
  auto* page = new TPageProperties3(d.App(), line, 1);
  d.UI()->ShowPage(page, nullptr, true);
  TVOZADEzarerCommand zoom(page->editor->btnZoomTo, "zoomto");
  page->OnCommand(zoom);
}

void ShowFromPropertiesButton(AppDriver& d, TElementoGPS* line) {
  auto* page = new TPageProperties3(d.App(), line, 1);
  d.UI()->ShowPage(page, nullptr, true);
  TVOZADEzarerElement* show = ShowButtonOf(page->editor->boxButtons, 123);
  ASSERT_NE(show, nullptr);
  TVOZADEzarerCommand tap(show, "menuItemClicked");
  page->OnCommand(tap);
}

void ShowFromList(AppDriver& d, TElementoGPS* line) {
  auto* list = new TPageListas(d.App(), line->GetPadre(), 0, 0);
  d.UI()->ShowPage(list);
  list->lstItems->selectedIndex = list->children.Find(line);
  TVOZADEzarerCommand tap(list->lstItems, "listBoxElementSelected", 40, 50);
  list->OnCommand(tap);
  ASSERT_EQ(list->popups.Count(), 1);
  for (int32_t i = 0; i < list->ctmContextMenu->childElements.Count(); i++) {
    auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(list->ctmContextMenu->childElements.At(i));
    if (!item || !item->commandItem || static_cast<TItemComanda*>(item->commandItem)->comanda != 123) continue;
    TVOZADEzarerCommand choose(item, "menuItemClicked");
    list->OnCommand(choose);
    return;
  }
  ADD_FAILURE() << "no show command in the list's menu";
}

// The engine's list request that answers a row by showing it (its context flag 0x10): OK on
// the row shows it.
void ShowFromListRequest(AppDriver& d, TElementoGPS* line) {
  TArgsCallback a;
  a.elemento = line->GetPadre();
  a.entero1 = 0x80;
  a.entero2 = -1;
  a.entero3 = 0x10;
  TEngineTestDriver(d.App()->Engine()).Dispara(ECallback::Listas, a);
  auto* tree = Top<TPageArbolDeDatos>(d);
  ASSERT_NE(tree, nullptr);
  tree->lstItems->selectedIndex = tree->RowOf(line);
  TVOZADEzarerCommand ok(tree, "ok");
  tree->OnCommand(ok);
}

}  // namespace

// However a track or a route is shown (its show button in the data tree, its tools, its
// properties' zoom or show button, a list's menu, a list the engine asked for), Back gives the
// map the zoom it had and its following of the position, or, when it did not follow, the view
// it had.
TEST(AppShowInMap, BackFromAShownTrackOrRouteGivesTheMapBackItsZoomAndFollowing) {
  const TShowWay ways[] = {
      {"data tree", &ShowFromDataTree},          {"track tools", &ShowFromTools},
      {"properties zoom", &ShowFromPropertiesZoom}, {"properties button", &ShowFromPropertiesButton},
      {"list menu", &ShowFromList},              {"list request", &ShowFromListRequest},
  };
  AppDriver driver;
  driver.SetScreen(1280, 720);
  driver.Run("", [&ways](AppDriver& d) {
    TVisor_VelmoraTarvo* viewer = ShowinmapViewer(d);
    int32_t current = 0;  // the case whose show page the step below leaves
    TElementoGPS* lines[] = {d.App()->Engine().Pueblo().Track(), d.App()->Engine().Pueblo().CarpetaRutas()->Hijo(0)};
    for (const TShowWay& way : ways)
      for (TElementoGPS* line : lines)
        for (bool following : {true, false}) {
          SCOPED_TRACE(std::string(way.name) + ", " + line->GetNombre().c_str() +
                       (following ? ", following" : ", not following"));
          viewer->SetAutoCentro(following);
          const int32_t scale = 6;
          viewer->SetPasoEscala(scale);
          if (!following) viewer->SetCentro(TPuntoCoord(-27.99, 46.0));
          const TPuntoCoord centre = viewer->GetCentroVista();
          bool shown = false;
          const int32_t index = ++current;
          d.After(1, [&shown, &current, index, viewer, scale](AppDriver& d2) {
            auto* page = OpenTop<TPageShowInMap>(d2);
            if (current != index || !page) return;  // a case that showed nothing
            shown = true;
            EXPECT_NE(viewer->GetPasoEscala(), scale) << "the whole line shown";
            d2.Command("cancel");  // Back
          });
          way.show(d, line);
          EXPECT_TRUE(shown);
          DropAll(d);
          EXPECT_EQ(viewer->GetAutoCentro(), following);
          EXPECT_EQ(viewer->GetPasoEscala(), scale);
          if (!following) {
            EXPECT_LT(DistanciaMetros(viewer->GetCentroVista(), centre), 1.0);
          }
        }
  });
}

// The routing map (Routing shows the route on a map of its own): the zoom keys zoom it as they
// zoom the map page, + and - (the keypad's too), Page Up and Page Down as F7 and F8, and the map
// shows the new scale at once (the frame changes without anything else moving).
TEST(AppShowInMap, TheZoomKeysZoomTheRoutingMapAndShowItAtOnce) {
  struct Key {
    uint32_t key;
    const char* text;
    int32_t step;  // the scale step the key moves by: -1 in, +1 out
  };
  static const Key kKeys[] = {{VK_OEM_PLUS, "+", -1}, {VK_OEM_MINUS, "-", 1}, {VK_ADD, "+", -1},
                              {VK_SUBTRACT, "-", 1},   {VK_PRIOR, nullptr, -1}, {VK_NEXT, nullptr, 1},
                              {VK_F7, nullptr, -1},    {VK_F8, nullptr, 1}};
  AppDriver driver;
  driver.SetWindowSize(800, 480);
  bool shown = false;
  driver.Run("", [&shown](AppDriver& d) {
    TVisor_VelmoraTarvo* viewer = ShowinmapViewer(d);
    viewer->RetenerSimulacion(true);  // nothing moves on the map but what the keys do
    const auto frame = [](AppDriver& dd) { return dd.Offscreen()->FramePixels(); };
    double at = 300;
    d.After(at, [&shown](AppDriver& d1) {
      ASSERT_NE(OpenTop<TPageShowInMap>(d1), nullptr) << d1.PageStack();
      shown = true;
    });
    for (const Key& k : kKeys) {
      auto before = std::make_shared<std::pair<int32_t, std::vector<uint8_t>>>();
      d.After(at += 200, [k, before, viewer, frame](AppDriver& d1) {
        *before = {viewer->GetPasoEscala(), frame(d1)};
        d1.Offscreen()->InjectKeyPress(k.key, k.text);
      });
      d.After(at += 300, [k, before, viewer, frame](AppDriver& d1) {
        SCOPED_TRACE("key " + std::to_string(k.key));
        EXPECT_EQ(viewer->GetPasoEscala(), before->first + k.step);
        EXPECT_TRUE(frame(d1) != before->second) << "the map shows the new scale";
      });
    }
    d.After(at += 100, [](AppDriver& d1) { d1.Command("cancel"); });
    d.App()->ExecuteCommandNumber(312);  // Routing: the route on its map, until Back
  });
  EXPECT_TRUE(shown);
}

// In the lowest window (320x240) and in a common one, every button beside the map (zoom in,
// zoom out and, the map centred, auto-centre) is whole: inside the map's band, above the bar
// at the foot, at least as tall as a finger needs.
TEST(AppShowInMap, TheButtonsBesideTheMapAreWholeInTheLowestWindow) {
  for (const WindowSize size : {WindowSize{320, 240}, WindowSize{800, 480}}) {
    SCOPED_TRACE(size.Name());
    AppDriver driver;
    driver.SetWindowSize(size.width, size.height);
    driver.Run("", [&size](AppDriver& d) {
      auto* page = new TPageShowInMap(d.App(), Waypoint(d));
      d.UI()->ShowPage(page);
      d.After(500, [page, &size](AppDriver& d2) {
        ASSERT_EQ(d2.UI()->GetTopPage(), page);
        page->btnAutoCenter->visible = true;  // shown while the map is centred on the object
        page->Layout();
        auto* column = dynamic_cast<TVOZADEzarerElementBox*>(page->FindById("boxMapButtons", false));
        TVOZADEzarerElement* bar = page->FindById("boxButtons", false);
        ASSERT_TRUE(column && bar);
        TVOZADEzarerRect foot, band;
        bar->GetAbsoluteRect(foot);
        column->GetAbsoluteRect(band);
        EXPECT_LE(foot.bottom, size.height);
        int32_t buttons = 0;
        for (TVOZADEzarerElement* button : {page->btnZoomIn, page->btnZoomOut, page->btnAutoCenter}) {
          TVOZADEzarerRect r;
          button->GetAbsoluteRect(r);
          EXPECT_LE(r.bottom, std::min(foot.top, band.bottom)) << button->id.c_str() << " is cut";
          EXPECT_GE(r.bottom - r.top, 40) << button->id.c_str();
          buttons++;
        }
        EXPECT_EQ(buttons, 3);
        DropAll(d2);
      });
    });
  }
}
