// Navigation from the user's side: a place chosen on the address page, among the recent
// places, among the points of interest, or the itinerary becomes the route the map draws and
// the guidance follows, until the position arrives; stopping it, going home, a place the
// streets cannot reach and a drive that leaves the route.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "PlacePickerKit.h"
#include "elements/ElementListBox.h"
#include "engine/places/Lugares.h"
#include "engine/viewer/Visor.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/files/PageArbolDeDatos.h"
#include "pages/datafields/PageControl3.h"
#include "pages/map/PageMain.h"
#include "pages/map/PageMap.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/search/PageMenuAddress.h"
#include "pages/places/PageMenuHistoric.h"
#include "controls/ElementComboBox.h"
#include "pages/places/PageChooseLocation.h"
#include "pages/places/PageMenuItinerary.h"
#include "pages/properties/PageProperties3.h"
#include "pages/properties/UserControlProperties.h"
#include "pages/search/PageCoordinatesInputBox.h"
#include "PropertiesKit.h"

namespace {


TVelmoraEngineInterface& Engine(AppDriver& d) { return d.App()->Engine(); }
TNavegacion& Nav(AppDriver& d) { return Engine(d).Lugares().Navegacion(); }

TValCampo NavigationField(AppDriver& d, int32_t field) {
  TValCampo v;
  Engine(d).Retorna_Val_Campo_Global(field, v);
  return v;
}

TPuntoCoord Position(AppDriver& d) {
  TPuntoCoord p;
  EXPECT_TRUE(Engine(d).GetPosicionActual(p));
  return p;
}

// Lets simulated time pass for the drive and takes the step the beat would take.
void NavigationDrive(AppDriver& d, double ms) {
  d.Offscreen()->Clock().Advance(ms);
  Engine(d).Visor()->Pulso();
}

// Closes the pages that asked to close.
void NavigationSettle(AppDriver& d) {
  for (;;) {
    TVOZADEzarerElementPage* top = d.UI()->GetTopPage();
    if (!top || !top->closed || d.UI()->pages.Count() <= 1) return;
    d.UI()->ClosePage(top, !top->openerOwned);
  }
}


// What the user sees once a navigation to place started: the route from the position to the
// place, the guidance fields and the map following the position.
void ExpectNavigatingTo(AppDriver& d, const TGeoCode& place) {
  ASSERT_TRUE(Nav(d).Activa());
  const TRuta* route = Nav(d).Ruta();
  ASSERT_NE(route, nullptr);
  ASSERT_GE(route->Puntos().size(), 2u);
  EXPECT_LT(DistanciaMetros(route->Puntos().front().punto, Position(d)), 1.0);
  EXPECT_LT(DistanciaMetros(route->Puntos().back().punto, place.punto), 1.0);
  const TValCampo active = NavigationField(d, 356);
  EXPECT_EQ(active.objeto, route);
  EXPECT_STREQ(active.texto.c_str(), place.A_StrCurt().c_str());
  EXPECT_STREQ(TPageControl3::DestinationText(d.App()).c_str(), place.A_StrCurt().c_str());
  // The banner: the first manoeuvre ahead, and the distance to the destination.
  const std::vector<TManiobraSim>& turns = Nav(d).Guia().Recorrido().maniobras;
  ASSERT_FALSE(turns.empty());
  EXPECT_STREQ(NavigationField(d, 308).texto.c_str(), turns.front().texto.c_str());
  EXPECT_STRNE(NavigationField(d, 15).texto.c_str(), "--");
  EXPECT_GT(NavigationField(d, 15).numero, 0);
  EXPECT_GT(NavigationField(d, 16).numero, 0);
  EXPECT_TRUE(Engine(d).Visor()->GetAutoCentro());
  EXPECT_TRUE(Engine(d).Navegacion_Activada());
}

// Drives to the end: the arrival notice, the route gone, the position still at the place.
void ExpectArrivalAt(AppDriver& d, const TGeoCode& place) {
  NavigationDrive(d, 20 * 60 * 1000);
  EXPECT_FALSE(Nav(d).Activa());
  EXPECT_TRUE(d.JournalHas("navigation: ended (arrived)"));
  EXPECT_TRUE(d.LogHas(std::string("You have arrived at ") + place.A_StrCurt().c_str() + "."));
  EXPECT_LT(DistanciaMetros(Position(d), place.punto), 20.0);
  EXPECT_FALSE(NavigationField(d, 356).tieneObjeto);
  EXPECT_STREQ(TPageControl3::DestinationText(d.App()).c_str(), "SIN NAVEGAR");
  const TPuntoCoord there = Position(d);
  NavigationDrive(d, 60 * 1000);
  EXPECT_EQ(Position(d), there);
  EXPECT_FALSE(Engine(d).Navegacion_Activada());
  TPageMap* map = d.App()->MainPage()->mapPage;
  map->Refresh();
  EXPECT_FALSE(map->boxNavigationNextDistance->visible);  // no banner left behind
}

// The place of the town's gazetteer with that name (its points of interest).
TGeoCode TownPlace(AppDriver& d, const char* name) {
  TGeoCode query;
  query.tipo = 3;
  query.nombre = name;
  VectorP<TGeoCode> found(0, 10, true);
  DString allowed;
  Engine(d).Geocode_a_Coords(query, found, 0, 10, allowed);
  EXPECT_GE(found.Count(), 1) << name;
  TGeoCode place = found.Count() ? *found.At(0) : TGeoCode();
  Engine(d).ReCalcula_Coord_Geocode(place);
  return place;
}

}  // namespace

TEST(AppNavigation, AnAddressFoundAndOkIsNavigatedToUntilArrival) {
  AppDriver driver;
  driver.SetScreen(800, 600);
  driver.Run("", [](AppDriver& d) {
    const TGeoCode place = FindAddressAndOk(d);
    EXPECT_EQ(place.numero, 7);
    EXPECT_TRUE(d.JournalHas(std::string("call Moving_Map_Goto_Geocode([1] ") + place.A_StrTot().c_str() + ") -> true"));
    ExpectNavigatingTo(d, place);
    // On the way the guidance counts down along the same route.
    const std::string whole = NavigationField(d, 15).texto.c_str();
    NavigationDrive(d, 30 * 1000);
    EXPECT_NE(NavigationField(d, 15).texto.c_str(), whole);
    EXPECT_TRUE(Nav(d).Activa());
    ExpectArrivalAt(d, place);
  });
}

TEST(AppNavigation, RecentPlacePointOfInterestAndGoHomeNavigateToTheirPlace) {
  enum Way { kRecent, kPointOfInterest, kHome };
  for (Way way : {kRecent, kPointOfInterest, kHome}) {
    AppDriver driver;
    driver.SetScreen(800, 600);
    driver.Run("", [way](AppDriver& d) {
      TGeoCode place;
      if (way == kRecent) {
        place = TownPlace(d, "Tidewatch Inn");
        Engine(d).Lugares().AnyadeHistoria(place);
        auto* page = new TPageMenuHistoric(d.App(), TPageMenuHistoric::kModeGo);
        d.UI()->ShowPage(page);
        page->lstItems->selectedIndex = 0;
        d.Command("ok");
      } else if (way == kPointOfInterest) {
        // The points of interest near the position, of the "Services" category.
        d.App()->ExecuteCommandNumber(2508, nullptr, -1, "");
        auto* page = dynamic_cast<TPageMenuPOIS*>(d.UI()->pages.At(1));
        ASSERT_NE(page, nullptr);
        auto* chooser = Top<TPageChooseLocation>(d);
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(pickerkit::Choose(d, chooser, TPageChooseLocation::kCurrentPosition));
        NavigationSettle(d);
        auto* tree = Top<TPageArbolDeDatos>(d);
        ASSERT_NE(tree, nullptr);
        for (int32_t i = 0; i < tree->lstItems->items.Count(); i++) {
          auto* row = dynamic_cast<TTreeItem*>(tree->lstItems->items.At(i));
          if (row && row->Element() && row->Element()->GetNombre() == "Services") tree->lstItems->selectedIndex = i;
        }
        TVOZADEzarerCommand ok(tree, "ok");
        tree->OnCommand(ok);
        NavigationSettle(d);
        ASSERT_EQ(d.UI()->GetTopPage(), page);
        ASSERT_GE(page->found.Count(), 1);
        page->lstItems->selectedIndex = 0;
        place = *page->found.At(0);
        d.Command("ok");
        NavigationSettle(d);
      } else {
        const TGeoCode* home = Engine(d).GetHomeGeocode();
        if (!home) {
          TGeoCode set = TownPlace(d, "Lantern Kitchen");
          ASSERT_TRUE(Engine(d).SetHomePosition(set, true));
          home = Engine(d).GetHomeGeocode();
        }
        ASSERT_NE(home, nullptr);
        place = *home;
        d.App()->ExecuteCommandNumber(271);
        EXPECT_TRUE(d.JournalHas("command 271 \"\" -> 1"));
      }
      EXPECT_TRUE(d.JournalHas("call Moving_Map_Goto_Geocode(")) << way;
      ExpectNavigatingTo(d, place);
      ExpectArrivalAt(d, place);
    });
  }
}

TEST(AppNavigation, TheItineraryIsDrivenThroughItsStopsInOrder) {
  AppDriver driver;
  driver.SetScreen(800, 600);
  driver.Run("", [](AppDriver& d) {
    TListaGeoCodes& itinerary = Engine(d).GetMyDestinations(1);
    while (itinerary.Count()) itinerary.RemoveAndDelete(0);
    const TGeoCode stops[] = {TownPlace(d, "Old Chapel"), TownPlace(d, "Tidewatch Inn"), TownPlace(d, "Quayside Fuel")};
    for (const TGeoCode& s : stops) itinerary.Anyade(s);
    d.App()->ExecuteCommandNumber(2465);
    auto* page = Top<TPageMenuItinerary>(d);
    ASSERT_NE(page, nullptr);
    d.Command("go");
    EXPECT_TRUE(d.JournalHas("call Moving_Map_Goto_Itinerary -> true"));
    ExpectNavigatingTo(d, stops[2]);
    // The drawn route passes each stop in turn, and each leg is as long as the page says.
    const std::vector<TPuntoTrack>& line = Nav(d).Ruta()->Puntos();
    size_t from = 0;
    double along = 0;
    for (int32_t k = 0; k < 3; k++) {
      size_t at = from;
      double legMetres = 0;
      while (at < line.size() && DistanciaMetros(line[at].punto, stops[k].punto) > 1.0) {
        if (at + 1 < line.size()) legMetres += DistanciaMetros(line[at].punto, line[at + 1].punto);
        at++;
      }
      ASSERT_LT(at, line.size()) << "stop " << k;
      EXPECT_NEAR(legMetres, itinerary.At(k)->distancia, 1.0) << "stop " << k;
      along += legMetres;
      from = at;
    }
    EXPECT_NEAR(along, Nav(d).Guia().Longitud(), 1.0);
    ExpectArrivalAt(d, stops[2]);
    EXPECT_LT(d.JournalIndex("navigation: stop \"Old Chapel\" reached"),
              d.JournalIndex("navigation: stop \"Tidewatch Inn\" reached"));
  });
}

TEST(AppNavigation, StoppingClearsTheRouteAndTheDestinationFields) {
  AppDriver driver;
  driver.SetScreen(800, 600);
  driver.Run("", [](AppDriver& d) {
    const TGeoCode place = FindAddressAndOk(d);
    ExpectNavigatingTo(d, place);
    // The navigation menu offers the stop command.
    bool offered = false;
    TVectorComandas& menu = Engine(d).ListaMenu();
    for (int32_t i = 0; i < menu.Count(); i++)
      if (menu.At(i)->comanda == 3006 && menu.At(i)->subLista)
        for (int32_t k = 0; k < menu.At(i)->subLista->Count(); k++) offered = offered || menu.At(i)->subLista->At(k)->comanda == 235;
    EXPECT_TRUE(offered);
    d.App()->ExecuteCommandNumber(235);
    EXPECT_FALSE(Nav(d).Activa());
    EXPECT_TRUE(d.JournalHas("navigation: ended (stopped)"));
    NavigationDrive(d, 1000);
    EXPECT_FALSE(NavigationField(d, 356).tieneObjeto);
    EXPECT_STREQ(NavigationField(d, 15).texto.c_str(), "--");
    EXPECT_STREQ(NavigationField(d, 16).texto.c_str(), "--:--");
    EXPECT_STREQ(NavigationField(d, 308).texto.c_str(), "");
    // A second stop has nothing to stop.
    d.App()->ExecuteCommandNumber(235);
    EXPECT_TRUE(d.JournalHas("command 235 \"\" -> 0"));
  });
}

TEST(AppNavigation, StopNavigationEndsTheDemoDrivesGuidanceAndTheBannerGoes) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMap* map = d.App()->MainPage()->mapPage;
    NavigationDrive(d, 1000);
    map->Refresh();
    // The demo drive guides along its own route: the banner shows the next manoeuvre.
    ASSERT_TRUE(Engine(d).Navegacion_Activada());
    EXPECT_STRNE(NavigationField(d, 308).texto.c_str(), "");
    EXPECT_TRUE(map->boxNavigationNextDistance->visible);
    d.App()->ExecuteCommandNumber(235);
    EXPECT_TRUE(d.JournalHas("command 235 \"\" -> 1"));
    NavigationDrive(d, 1000);
    map->Refresh();
    EXPECT_FALSE(Engine(d).Navegacion_Activada());
    EXPECT_STREQ(NavigationField(d, 308).texto.c_str(), "");
    // No manoeuvre, no banner with a default arrow and "0 m".
    EXPECT_FALSE(map->boxNavigationNextDistance->visible);
    EXPECT_FALSE(map->boxNextManuobre->visible);
    // Nothing left to stop.
    d.App()->ExecuteCommandNumber(235);
    EXPECT_TRUE(d.JournalHas("command 235 \"\" -> 0"));
  });
}

TEST(AppNavigation, PlacesTheStreetsCannotReach) {
  AppDriver driver;
  driver.SetScreen(800, 600);
  driver.Run("", [](AppDriver& d) {
    // Outside the map: refused with a message; nothing changes.
    TGeoCode far;
    far.tipo = 2;
    far.nombre = "Faraway";
    far.punto = TPuntoCoord(10.0, 50.0);
    EXPECT_FALSE(Engine(d).Moving_Map_Goto_Geocode(far));
    EXPECT_FALSE(Nav(d).Activa());
    d.After(300, [](AppDriver& d2) {
      auto* box = Top<TPageMessageBox>(d2);
      ASSERT_NE(box, nullptr);
      EXPECT_STREQ(box->text.c_str(), "Faraway cannot be reached: it lies outside the map's streets.");
      DropTop(d2);
      // Inside the map but on no street: the route ends at the nearest street point and says so.
      const TPuntoCoord here = Position(d2);
      TGeoCode field;
      field.tipo = 2;
      field.nombre = "Open field";
      field.punto = TPuntoCoord(here.x, here.y + 0.02);  // some 2 km north
      TPuntoCoord street;
      ASSERT_TRUE(Engine(d2).Lugares().Router().PuntoCalleCercano(field.punto, street));
      ASSERT_GT(DistanciaMetros(street, field.punto), 300);
      EXPECT_TRUE(Engine(d2).Moving_Map_Goto_Geocode(field));
      ASSERT_TRUE(Nav(d2).Activa());
      EXPECT_TRUE(Nav(d2).HastaCalleCercana());
      EXPECT_LT(DistanciaMetros(Nav(d2).Ruta()->Puntos().back().punto, street), 1.0);
      d2.After(300, [](AppDriver& d3) {
        auto* notice = Top<TPageMessageBox>(d3);
        ASSERT_NE(notice, nullptr);
        EXPECT_STREQ(notice->text.c_str(), "The streets do not reach Open field: the route ends at the nearest street.");
        DropTop(d3);
      });
    });
  });
}

TEST(AppNavigation, ADriveThatLeavesTheRouteGetsANewOne) {
  AppDriver driver;
  driver.SetScreen(800, 600);
  driver.Run("", [](AppDriver& d) {
    const TGeoCode place = TownPlace(d, "Quayside Fuel");
    ASSERT_TRUE(Engine(d).Moving_Map_Goto_Geocode(place));
    const TPuntoCoord firstStart = Nav(d).Ruta()->Puntos().front().punto;
    // The position turns up far from the route, as a receiver's fix would put it.
    ASSERT_TRUE(Engine(d).Visor()->MuevePosicion(TownPlace(d, "Kestrel Lighthouse").punto, 90));
    for (int i = 0; i < 120 && !d.JournalHas("off the route, routing again"); i++) NavigationDrive(d, 1000);
    EXPECT_TRUE(d.JournalHas("off the route, routing again"));
    ASSERT_TRUE(Nav(d).Activa());
    // The new route starts where the position was when it left and still ends at the place.
    EXPECT_GT(DistanciaMetros(Nav(d).Ruta()->Puntos().front().punto, firstStart), 40.0);
    EXPECT_LT(DistanciaMetros(Nav(d).Ruta()->Puntos().back().punto, place.punto), 1.0);
    EXPECT_LT(NavigationField(d, 317).numero, 0.04);  // km
  });
}

// The trip goes on when the itinerary's Go starts a new drive: its distance, time and average
// count the drive before it too (a search, a Go or an edit of the route starts no new trip);
// the odometer goes on.
TEST(AppNavigation, GoKeepsTheTripsDistanceTimeAndAveragesCounting) {
  AppDriver driver;
  driver.SetScreen(800, 600);
  driver.Run("", [](AppDriver& d) {
    // Eleven minutes of the demo drive first.
    for (int i = 0; i < 11 * 60; i++) NavigationDrive(d, 1000);
    const auto kilometres = [](const TValCampo& v) { return v.unidad == TUnidades::kKm ? v.numero : v.numero / 1000.0; };
    const double before = kilometres(NavigationField(d, 2));
    ASSERT_GT(before, 1.0) << "a trip to go on";
    ASSERT_GT(NavigationField(d, 3).numero, 600);
    const double odometer = NavigationField(d, 1).numero;
    TListaGeoCodes& itinerary = Engine(d).GetMyDestinations(1);
    while (itinerary.Count()) itinerary.RemoveAndDelete(0);
    itinerary.Anyade(TownPlace(d, "Old Chapel"));
    d.App()->ExecuteCommandNumber(2465);
    ASSERT_NE(Top<TPageMenuItinerary>(d), nullptr);
    d.Command("go");
    ASSERT_TRUE(Nav(d).Activa());
    for (int i = 0; i < 60; i++) NavigationDrive(d, 1000);
    TValCampo time = NavigationField(d, 3), average = NavigationField(d, 7);
    const double km = kilometres(NavigationField(d, 2));
    EXPECT_GT(km, before) << "the trip's distance goes on";
    EXPECT_GE(time.numero, 11 * 60 + 59) << "the trip's time goes on";
    // The average is the whole trip's distance over its time.
    ASSERT_GT(time.numero, 0);
    EXPECT_NEAR(average.numero, km / (time.numero / 3600.0), 3);
    EXPECT_GE(NavigationField(d, 1).numero, odometer) << "the odometer never goes back";
  });
}

// The last stretch of a drive is the arrival: its arrow, its text and its distance in every
// language, up to the arrival itself.
TEST(AppNavigation, TheArrivalIsTheLastManoeuvreInEveryLanguage) {
  const struct {
    int32_t language;
    const char* arrive;  // the arrival's text before the place
  } cases[] = {{0, "Arrive at "}, {1, "Llegada a "}, {2, "\xD7\x94\xD7\x92\xD7\xA2\xD7\x94 \xD7\x90\xD7\x9C "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    AppDriver driver;
    driver.SetScreen(800, 480);
    driver.Run("", [&c](AppDriver& d) {
      ASSERT_TRUE(Engine(d).CambiaIdioma(c.language));
      const TGeoCode place = FindAddressAndOk(d);
      ASSERT_EQ(place.numero, 7);
      ASSERT_TRUE(Nav(d).Activa());
      const std::string arrival = c.arrive + std::string(place.A_StrCurt().c_str());
      bool arriving = false;
      for (int step = 0; step < 20 * 60 && Nav(d).Activa(); step++) {
        const TValCampo instruction = NavigationField(d, 308), distance = NavigationField(d, 300), icon = NavigationField(d, 314);
        ASSERT_FALSE(instruction.texto.IsEmpty()) << "step " << step;
        ASSERT_FALSE(distance.texto.IsEmpty()) << "step " << step;
        ASSERT_NE(icon.bitmap, nullptr) << "step " << step;
        if (instruction.texto.c_str() == arrival) {
          arriving = true;
          // Its distance is the way left to the destination.
          EXPECT_NEAR(distance.numero, NavigationField(d, 15).numero, 0.11) << "step " << step;
        }
        NavigationDrive(d, 1000);
      }
      EXPECT_TRUE(arriving) << arrival;
      EXPECT_FALSE(Nav(d).Activa());
      EXPECT_TRUE(d.JournalHas("navigation: ended (arrived)"));
    });
  }
}

namespace {

// Itinerary (Kestrel Lighthouse) > Go with a recording running; then the itinerary again > Add
// > Position: the Position page, open on the location chooser's own waypoint.
TPageProperties3* NavigateAndAddAPosition(AppDriver& d) {
  TListaGeoCodes& itinerary = Engine(d).GetMyDestinations(1);
  while (itinerary.Count()) itinerary.RemoveAndDelete(0);
  itinerary.Anyade(TownPlace(d, "Kestrel Lighthouse"));
  // A recording tells the pages of its growth while the car drives.
  d.App()->ExecuteCommandNumber(290);
  d.App()->ExecuteCommandNumber(2465);
  d.Command("go");
  NavigationSettle(d);
  d.App()->ExecuteCommandNumber(2465);
  d.Command("add");
  auto* chooser = Top<TPageChooseLocation>(d);
  if (!chooser || !pickerkit::Choose(d, chooser, TPageChooseLocation::kCoordinates)) return nullptr;
  return Top<TPageProperties3>(d);
}

}  // namespace

// The latitude of a new stop is being typed when the car arrives: the Position page and the
// typed figures stay while the arrival notice waits, and OK adds the stop.
TEST(AppNavigation, AStopBeingTypedOutlivesTheArrivalAndIsAdded) {
  AppDriver driver;
  driver.SetScreen(1280, 720);
  driver.Run("", [](AppDriver& d) {
    // Degrees and minutes chosen: the figures typed are degrees, minutes and thousandths.
    d.App()->Engine().Config().formatoCoordenadas.SetValor(32);
    TPageProperties3* position = NavigateAndAddAPosition(d);
    ASSERT_NE(position, nullptr);
    ASSERT_TRUE(Nav(d).Activa());
    TVOZADEzarerCommand latitude(props::Editor(position, "combobox:934"), "showCoordinatesInputBox");
    position->editor->OnCommand(latitude);
    ASSERT_NE(Top<TPageCoordinatesInputBox>(d), nullptr);
    for (char c : std::string("4600456")) d.Command(("key" + std::to_string(static_cast<int>(c))).c_str());
    const std::string stack = d.PageStack();
    // The drive to the lighthouse takes about three minutes; the recording reports every minute.
    d.After(5 * 60 * 1000, [position, stack](AppDriver& d2) {
      EXPECT_TRUE(d2.JournalHas("navigation: ended (arrived)"));
      EXPECT_EQ(d2.PageStack(), stack) << "the pages the user fills in stay, the notice waits";
      EXPECT_FALSE(position->closed);
      auto* box = Top<TPageCoordinatesInputBox>(d2);
      ASSERT_NE(box, nullptr);
      EXPECT_STREQ(box->resultText.c_str(), "46\xC2\xBA 00.456' N");
      d2.Command("ok");
      d2.After(500, [position](AppDriver& d3) {
        // The Position page is on top again with the typed value; its fields still take typing,
        // so the notice waits until the page is done.
        ASSERT_EQ(d3.UI()->GetTopPage(), position) << d3.PageStack();
        EXPECT_FALSE(position->closed);
        TVOZADEzarerCommand ok(position->btnTitleOk, "ok");
        position->OnCommand(ok);
        d3.After(500, [](AppDriver& d4) {
          TListaGeoCodes& itinerary = Engine(d4).GetMyDestinations(1);
          ASSERT_EQ(itinerary.Count(), 2);
          EXPECT_NEAR(itinerary.At(1)->punto.y, 46 + 0.456 / 60, 1e-6);
          auto* notice = Top<TPageMessageBox>(d4);
          ASSERT_NE(notice, nullptr) << d4.PageStack();
          EXPECT_STREQ(notice->text.c_str(), "You have arrived at Kestrel Lighthouse.");
          EXPECT_NE(dynamic_cast<TPageMenuItinerary*>(d4.UI()->pages.At(d4.UI()->pages.Count() - 2)), nullptr)
              << d4.PageStack();
        });
      });
    });
  });
}

// Cancel on a new Position page with a typed value asks before dropping it, as every
// properties page does: "No" keeps the page and the value, "Yes" adds nothing.
TEST(AppNavigation, CancelOnANewPositionWithATypedValueAsksFirst) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // Degrees and minutes chosen: the figures typed are degrees, minutes and thousandths.
    d.App()->Engine().Config().formatoCoordenadas.SetValor(32);
    TPageProperties3* position = NavigateAndAddAPosition(d);
    ASSERT_NE(position, nullptr);
    // A latitude typed and taken by the page, as the coordinate box hands it back.
    TVOZADEzarerCommand latitude(props::Editor(position, "combobox:934"), "showCoordinatesInputBox");
    position->editor->OnCommand(latitude);
    auto* box = Top<TPageCoordinatesInputBox>(d);
    ASSERT_NE(box, nullptr);
    for (char c : std::string("4600456")) d.Command(("key" + std::to_string(static_cast<int>(c))).c_str());
    d.Command("ok");
    d.UI()->CloseMarkedPages(false);
    ASSERT_EQ(d.UI()->GetTopPage(), position);
    const int32_t stops = Engine(d).GetMyDestinations(1).Count();
    for (bool yes : {false, true}) {
      SCOPED_TRACE(yes ? "yes" : "no");
      TVOZADEzarerCommand cancel(position->editor->btnCancel, "cancel");
      position->OnCommand(cancel);
      auto* question = Top<TPageMessageBox>(d);
      ASSERT_NE(question, nullptr) << "Cancel asks first";
      EXPECT_STREQ(question->text.c_str(), "Discard the changes to \"Position\"?");
      d.Command(yes ? "yes" : "no");
      d.UI()->CloseMarkedPages(false);
      d.UI()->DispatchPostedEvents();
      d.UI()->CloseMarkedPages(false);
      if (!yes) {
        ASSERT_EQ(d.UI()->GetTopPage(), position);
        EXPECT_STREQ(dynamic_cast<TVOZADEzarerElementComboBox*>(props::Editor(position, "combobox:934"))->value.c_str(),
                     "46\xC2\xBA 00.456' N");
      }
    }
    EXPECT_NE(Top<TPageChooseLocation>(d), nullptr);
    EXPECT_EQ(Engine(d).GetMyDestinations(1).Count(), stops);
  });
}
