// The itinerary editor and the route simulator through the application driver and the
// engine journal: the legs' rows by route state, moves, additions and removals stored and
// recomputed, the two-second refresh, errors shown with the rows kept; the simulator's
// sources, its ends and labels, and the drive asked of the engine, which takes the place of
// the navigation in force.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "PlacePickerKit.h"
#include "WindowSizes.h"
#include "controls/ElementComboBox.h"
#include "controls/ElementRepeater.h"
#include "engine/Units.h"
#include "engine/CoordenadasTexto.h"
#include "engine/places/ElementosLugares.h"
#include "engine/places/Lugares.h"
#include "engine/viewer/Visor.h"
#include "engine/TestDriver.h"
#include "offscreen/OffscreenBackend.h"
#include "KeyCodes.h"
#include "KeyWalkKit.h"
#include "pages/dialogs/PageInputComboBox.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/map/PageShowInMap.h"
#include "pages/places/PageMenuItinerary.h"
#include "pages/places/PageMenuMyDestinations.h"
#include "pages/places/PageRouteSimulator.h"
#include "pages/properties/PageProperties3.h"

using pickerkit::JournalCount;

namespace {

TGeoCode Stop(const char* name, const char* city, const char* street, int32_t number, double metres, double seconds,
              int32_t state) {
  TGeoCode place;
  place.tipo = 1;
  place.nombre = name;
  place.ciudad = city;
  place.calle = street;
  place.numero = number;
  place.distancia = metres;
  place.segundos = seconds;
  place.estadoRuta = state;
  place.punto = TPuntoCoord(-3.70, 40.41);
  return place;
}

std::string ItinerarySimulatorLabel(TVOZADEzarerElement* row, const char* id) {
  auto* box = dynamic_cast<TVOZADEzarerElementBox*>(row);
  TVOZADEzarerElement* label = box ? box->FindById(id, false) : nullptr;
  return label ? label->label.c_str() : "<none>";
}

// "title|description|distance" of every row.
std::vector<std::string> ItinerarySimulatorRows(TPageMenuItinerary* page) {
  std::vector<std::string> rows;
  for (int32_t i = 0; i < page->rptRepeater->childElements.Count(); i++) {
    TVOZADEzarerElement* row = page->rptRepeater->childElements.Get(i);
    rows.push_back(ItinerarySimulatorLabel(row, "lblElementTitle") + "|" + ItinerarySimulatorLabel(row, "lblElementDescription") + "|" +
                   ItinerarySimulatorLabel(row, "lblElementDistance"));
  }
  return rows;
}

TVOZADEzarerElement* RowButton(TPageMenuItinerary* page, int32_t row, const char* id) {
  auto* box = dynamic_cast<TVOZADEzarerElementBox*>(page->rptRepeater->childElements.Get(row));
  return box ? box->FindById(id, false) : nullptr;
}

// The move button of a row sends its command.
void Move(AppDriver& d, TPageMenuItinerary* page, int32_t row, const char* command) {
  TVOZADEzarerCommand move(RowButton(page, row, command == std::string("moveUp") ? "btnMoveUp" : "btnMoveDown"),
                           command);
  page->OnCommand(move);
  (void)d;
}

std::vector<std::string> ItinerarySimulatorNames(TListaGeoCodes& list) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < list.Count(); i++) names.push_back(list.At(i)->nombre.c_str());
  return names;
}

TPageMenuItinerary* OpenItinerary(AppDriver& d) {
  d.App()->ExecuteCommandNumber(2465);
  auto* page = Top<TPageMenuItinerary>(d);
  if (page) {
    EXPECT_EQ(page->listKind, 1);
  }
  return page;
}

// Runs body once the itinerary page is open over an emptied itinerary.
void OnEmptyItinerary(const std::function<void(AppDriver&, TPageMenuItinerary*, TListaGeoCodes&)>& body) {
  AppDriver driver;
  driver.Run("", [&body](AppDriver& d) {
    TListaGeoCodes& list = d.App()->Engine().GetMyDestinations(1);
    auto* page = OpenItinerary(d);
    ASSERT_NE(page, nullptr);
    list.Clear(true);
    body(d, page, list);
  });
}

}  // namespace

// The itinerary at every window size: room for three stops or more between the top and the
// buttons, every stop's texts whole inside its row, the buttons inside the window.
TEST(AppItinerary, ThreeStopsFitAtEverySize) {
  AtEachWindowSize({{320, 240}, {480, 272}, {240, 320}, {800, 480}, {1920, 1080}},
                   [](AppDriver& d, const WindowSize& size) {
    auto* page = OpenItinerary(d);
    ASSERT_NE(page, nullptr);
    ASSERT_GE(page->rptRepeater->childElements.Count(), 2);
    d.After(300, [page, &size](AppDriver& d2) {
      if (const char* folder = std::getenv("ONDREL_MENU_FRAMES"))
        d2.SaveFramePng(std::string(folder) + "/itinerary_" + size.Name() + ".png");
      page->Layout();
      TVOZADEzarerRect rows, go;
      page->rptRepeater->GetAbsoluteRect(rows);
      page->btnGo->GetAbsoluteRect(go);
      EXPECT_LE(rows.bottom, go.top);
      EXPECT_LE(go.bottom, size.height);
      for (TVOZADEzarerElement* button : {page->btnAdd, page->btnGo}) {
        TVOZADEzarerRect r;
        button->GetAbsoluteRect(r);
        EXPECT_GE(r.bottom - r.top, 30) << button->id.c_str();
      }
      for (int32_t i = 0; i < page->rptRepeater->childElements.Count(); i++) {
        auto* row = dynamic_cast<TVOZADEzarerElementBox*>(page->rptRepeater->childElements.Get(i));
        ASSERT_NE(row, nullptr);
        EXPECT_GE(rows.bottom - rows.top, 3 * row->height) << "row " << i << " is " << row->height;
        TVOZADEzarerRect own;
        row->GetAbsoluteRect(own);
        for (const char* id : {"lblElementTitle", "lblElementDescription", "lblElementDistance"}) {
          TVOZADEzarerElement* label = row->FindById(id, false);
          ASSERT_NE(label, nullptr) << id;
          TVOZADEzarerTextSize text;
          d2.UI()->MeasureText(text, label->font, DString("Ag"), 1000, 0);
          TVOZADEzarerRect r;
          label->GetAbsoluteRect(r);
          EXPECT_GE(r.bottom - r.top, text.height) << "row " << i << " " << id;
          EXPECT_LE(r.bottom, own.bottom) << "row " << i << " " << id;
        }
      }
    });
  });
}

TEST(AppItinerary, RowsMovesAndStoring) {
  OnEmptyItinerary([](AppDriver& d, TPageMenuItinerary* page, TListaGeoCodes& list) {
    list.Anyade(Stop("Bakery", "Kestrelhaven", "Market Street", 12, 1200, 240, 0));
    list.Anyade(Stop(" Pier ", "", "", -1, 850, -1, -1));
    list.Anyade(Stop("Far away", "", "", -1, 90000, 3600, -2));
    list.At(1)->descripcion = "On the quay";
    // The focus on no stop's row: no stop is chosen.
    page->SetFocusedElement(page->btnAdd);
    d.Command("refresh");
    EXPECT_EQ(ItinerarySimulatorRows(page), (std::vector<std::string>{"1 Bakery Kestrelhaven|Market Street, 12|1.2 km, 4 min",
                                                    "2 Pier|On the quay|no road, straight line 850 m",
                                                    "3 Far away||outside the map"}));
    EXPECT_FALSE(RowButton(page, 0, "btnMoveUp")->enabled);
    EXPECT_TRUE(RowButton(page, 0, "btnMoveDown")->enabled);
    EXPECT_FALSE(RowButton(page, 2, "btnMoveDown")->enabled);
    EXPECT_FALSE(page->btnRemove->enabled);  // no row selected
    EXPECT_TRUE(page->btnGo->enabled);
    // Moves past either end do nothing; others swap, store and recompute.
    const int32_t saves = JournalCount(d, "call SaveMyDestinations(1)");
    Move(d, page, 0, "moveUp");
    Move(d, page, 2, "moveDown");
    EXPECT_EQ(JournalCount(d, "call SaveMyDestinations(1)"), saves);
    Move(d, page, 0, "moveDown");
    EXPECT_EQ(ItinerarySimulatorNames(list), (std::vector<std::string>{" Pier ", "Bakery", "Far away"}));
    EXPECT_EQ(JournalCount(d, "call SaveMyDestinations(1) -> true"), saves + 1);
    EXPECT_TRUE(d.JournalHas("call RefreshItinerary(1, false)"));
    EXPECT_EQ(page->rptRepeater->GetSelectedIndex(), 1);
    EXPECT_TRUE(page->btnRemove->enabled);
    std::ifstream stored(d.AppData() + "/itinerary.json");
    const std::string text((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
    EXPECT_LT(text.find("Pier"), text.find("Bakery"));
    Move(d, page, 2, "moveUp");
    EXPECT_EQ(ItinerarySimulatorNames(list), (std::vector<std::string>{" Pier ", "Far away", "Bakery"}));
    // A storing error is shown; the change stays in memory and the rows stay as they were.
    TEngineTestDriver(d.App()->Engine()).FallaProximoGuardado("disk full");
    Move(d, page, 1, "moveUp");
    EXPECT_EQ(ItinerarySimulatorNames(list), (std::vector<std::string>{"Far away", " Pier ", "Bakery"}));
    EXPECT_EQ(ItinerarySimulatorRows(page)[0].substr(0, 6), "1 Pier");
    auto* box = Top<TPageMessageBox>(d);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(std::string(box->text.c_str()).find("disk full"), std::string::npos);
    DropTop(d);
    TEngineTestDriver(d.App()->Engine()).FallaProximoRefresh("no route");
    Move(d, page, 1, "moveUp");
    ASSERT_NE(Top<TPageMessageBox>(d), nullptr);
    EXPECT_NE(std::string(Top<TPageMessageBox>(d)->text.c_str()).find("no route"), std::string::npos);
    DropTop(d);
    // The two-second timer reads the list again.
    list.At(0)->nombre = "Renamed";
    d.After(2100, [page](AppDriver& d2) {
      EXPECT_EQ(ItinerarySimulatorRows(page)[0].substr(0, 9), "1 Renamed");
      // "add": the chooser without the two positions; a saved destination becomes the last,
      // selected row, stored.
      d2.Command("add");
      auto* chooser = Top<TPageChooseLocation>(d2);
      ASSERT_NE(chooser, nullptr);
      EXPECT_EQ(chooser->shortList, 1);
      ASSERT_TRUE(pickerkit::Choose(d2, chooser, TPageChooseLocation::kFavorite));
      d2.After(100, [](AppDriver& d3) {
        ASSERT_NE(Top<TPageMenuMyDestinations>(d3), nullptr);
        d3.Command("ok");
      });
      d2.After(300, [page](AppDriver& d3) {
        TListaGeoCodes& list2 = d3.App()->Engine().GetMyDestinations(1);
        ASSERT_EQ(list2.Count(), 4);
        EXPECT_EQ(list2.At(3)->tipo, 8);
        EXPECT_EQ(page->rptRepeater->childElements.Count(), 4);
        EXPECT_EQ(page->rptRepeater->GetSelectedIndex(), 3);
        std::ifstream stored2(d3.AppData() + "/itinerary.json");
        const std::string text2((std::istreambuf_iterator<char>(stored2)), std::istreambuf_iterator<char>());
        EXPECT_NE(text2.find(list2.At(3)->nombre.c_str()), std::string::npos);
        // "go" recomputes, starts the itinerary and goes back to the main page.
        d3.Command("go");
        EXPECT_TRUE(d3.JournalHas("call RefreshItinerary(1, true)"));
        EXPECT_TRUE(d3.JournalHas("call Moving_Map_Goto_Itinerary"));
        d3.After(100, [](AppDriver& d4) { EXPECT_EQ(d4.PageStack(), "TPageMain pagemain 0\n"); });
      });
    });
  });
}

namespace {

// Adds stop i of the coordinate stops through Add > Position > OK, checks its name, then the
// next: on a street (the current position, where the picker starts) it is the street's name,
// off every street (a point in the sea) its coordinates (in the units settings' format).
void ItineraryAddByCoordinates(AppDriver& d, TPageMenuItinerary* page, size_t i) {
  static const bool onStreet[] = {true, false};
  if (i >= std::size(onStreet)) return;
  d.Command("add");
  auto* chooser = Top<TPageChooseLocation>(d);
  ASSERT_NE(chooser, nullptr);
  ASSERT_TRUE(pickerkit::Choose(d, chooser, TPageChooseLocation::kCoordinates));
  auto* properties = Top<TPageProperties3>(d);
  ASSERT_NE(properties, nullptr);
  EXPECT_STREQ(properties->lblTitle->label.c_str(), "Position");
  EXPECT_STREQ(properties->lblCurrentElement->label.c_str(), "Element: Position");
  auto* scratch = dynamic_cast<TBaliza*>(chooser->scratchWaypoint);
  ASSERT_NE(scratch, nullptr);
  if (!onStreet[i]) scratch->SetPunto(TPuntoCoord(-3.5, 10.25));
  const TPuntoCoord point = scratch->GetPunto();
  std::string expected;
  if (onStreet[i]) {
    TGeoCode around;
    ASSERT_TRUE(d.App()->Engine().Coords_a_Geocode(point, 0, around));
    expected = around.calle.c_str();
    ASSERT_FALSE(expected.empty());
  } else {
    expected = EscribePosicion(point.y, point.x).c_str();  // in the coordinate format in force
  }
  d.Command("ok");
  d.After(100, [page, expected, i](AppDriver& d2) {
    TListaGeoCodes& list = d2.App()->Engine().GetMyDestinations(1);
    ASSERT_EQ(list.Count(), static_cast<int32_t>(i + 1));
    EXPECT_STREQ(list.At(static_cast<int32_t>(i))->nombre.c_str(), expected.c_str());
    const std::string row = ItinerarySimulatorRows(page)[i];
    EXPECT_EQ(row.substr(0, row.find('|')), std::to_string(i + 1) + " " + expected);
    ItineraryAddByCoordinates(d2, page, i + 1);
  });
}

}  // namespace

// A stop added by its coordinates: the page that takes them says what it edits, and the stop
// is listed by the street it lies on or, off every street, by its coordinates.
TEST(AppItinerary, AStopAddedByItsCoordinatesIsNamedByItsStreetOrItsCoordinates) {
  OnEmptyItinerary([](AppDriver& d, TPageMenuItinerary* page, TListaGeoCodes&) { ItineraryAddByCoordinates(d, page, 0); });
}

// Every kind of stop shows a symbol the skin has: addresses, map points, points of interest
// (of a category with its own symbol or, for any other, the general one), recent places,
// home, waypoints, saved destinations and coordinates.
TEST(AppItinerary, EveryKindOfStopShowsItsSymbol) {
  OnEmptyItinerary([](AppDriver& d, TPageMenuItinerary* page, TListaGeoCodes& list) {
    struct Kind {
      int32_t tipo, categoria;
      const char* symbol;
    };
    const Kind kinds[] = {{1, 0, "lugar_direccion"}, {2, 0, "lugar_mapa"},        {3, 0, "poi_0"},
                          {3, 4613, "poi_4613"},     {3, 987654, "poi_0"},        {4, 0, "lugar_historia"},
                          {5, 0, "lugar_casa"},      {7, 0, "lugar_baliza"},      {8, 0, "lugar_destino"},
                          {10, 0, "lugar_coordenadas"}};
    for (const Kind& k : kinds) {
      TGeoCode place = Stop("Stop", "Kestrelhaven", "Market Street", 1, 100, 60, 0);
      place.tipo = k.tipo;
      place.categoria = k.categoria;
      list.Anyade(place);
    }
    d.Command("refresh");
    ASSERT_EQ(page->rptRepeater->childElements.Count(), static_cast<int32_t>(std::size(kinds)));
    for (size_t i = 0; i < std::size(kinds); i++) {
      auto* row = dynamic_cast<TVOZADEzarerElementBox*>(page->rptRepeater->childElements.Get(static_cast<int32_t>(i)));
      ASSERT_NE(row, nullptr);
      TVOZADEzarerElement* title = row->FindById("lblElementTitle", false);
      ASSERT_NE(title, nullptr);
      EXPECT_STREQ(title->image.c_str(), kinds[i].symbol) << "row " << i;
      EXPECT_NE(title->imageBitmap, nullptr) << "row " << i << " " << kinds[i].symbol;
    }
  });
}

TEST(AppItinerary, EmptyAndUnreadableLists) {
  AppDriver driver;
  {
    std::ofstream broken(driver.AppData() + "/itinerary.json");
    broken << "{\"places\": [{\"name\": ";
  }
  driver.Run("", [](AppDriver& d) {
    auto* page = OpenItinerary(d);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->rptRepeater->childElements.Count(), 0);
    EXPECT_TRUE(page->btnAdd->enabled);
    EXPECT_FALSE(page->btnGo->enabled);
    EXPECT_FALSE(page->btnRemove->enabled);
    EXPECT_FALSE(page->btnZoom->enabled);
    // Removing, zooming and moving without rows do nothing.
    for (const char* command : {"delete", "zoom", "moveUp", "moveDown"}) d.Command(command);
    EXPECT_EQ(d.UI()->GetTopPage(), page);
    d.App()->Engine().GetMyDestinations(1).Anyade(Stop("Pier", "", "", -1, 850, 60, 0));
    d.Command("refresh");
    page->rptRepeater->SetSelectedIndex(0);
    d.Command("delete");
    d.Command("yes");
    d.After(100, [page](AppDriver& d2) {
      EXPECT_EQ(d2.App()->Engine().GetMyDestinations(1).Count(), 0);
      EXPECT_EQ(page->rptRepeater->childElements.Count(), 0);
      // The first save put the broken file aside.
      std::ifstream aside(d2.AppData() + "/itinerary.json.broken");
      EXPECT_TRUE(aside.good());
      d2.Command("cancel");
      EXPECT_TRUE(d2.JournalHas("call RefreshItinerary(1, true)"));
    });
  });
}

namespace {
std::vector<std::string> Entries(TVOZADEzarerElementComboBox* combo) {
  std::vector<std::string> texts;
  for (int32_t i = 0; i < combo->listBox->items.Count(); i++) texts.push_back(combo->listBox->items.At(i)->text.c_str());
  return texts;
}

// Chooses the entry of a source value in a combo as its choice page does: the combo's own
// command with the flag byte set.
void ChooseSource(TPageRouteSimulator* page, TVOZADEzarerElementComboBox* combo, int32_t value, bool flag = true) {
  for (int32_t i = 0; i < combo->listBox->items.Count(); i++)
    if (combo->listBox->items.At(i)->userValue == value) combo->SetSelectedIndex(i);
  TVOZADEzarerCommand chosen(combo, combo == page->cbbFrom ? "fromChanged" : "toChanged");
  chosen.result = flag;
  page->OnCommand(chosen);
}
}  // namespace

TEST(AppRouteSimulator, SourcesEndsAndTheDrive) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    d.App()->ExecuteCommandNumber(807);
    auto* page = Top<TPageRouteSimulator>(d);
    ASSERT_NE(page, nullptr);
    // On-road mode off: four sources.
    const std::vector<std::string> offRoad = {"Current position", "Choose on map", "Saved destinations", "Waypoint"};
    EXPECT_EQ(Entries(page->cbbFrom), offRoad);
    EXPECT_EQ(Entries(page->cbbTo), offRoad);
    EXPECT_EQ(page->cbbFrom->mode, TVOZADEzarerElementComboBox::kModeWindow);
    // Both ends on the current position: no drive.
    EXPECT_FALSE(page->btnOk->enabled);
    EXPECT_FALSE(page->lblFrom->visible);
    d.Command("ok");
    EXPECT_FALSE(d.JournalHas("call Simulate("));
    // A choice without the flag byte changes nothing.
    ChooseSource(page, page->cbbTo, 8, false);
    EXPECT_EQ(d.UI()->GetTopPage(), page);
    // The saved destination chosen as the end.
    ChooseSource(page, page->cbbTo, 8);
    ASSERT_NE(Top<TPageMenuMyDestinations>(d), nullptr);
    EXPECT_EQ(Top<TPageMenuMyDestinations>(d)->mode, 1);
    d.Command("ok");
    d.After(100, [page](AppDriver& d2) {
      EXPECT_EQ(page->end.tipo, 8);
      EXPECT_TRUE(page->btnOk->enabled);
      EXPECT_TRUE(page->lblTo->visible);
      const std::string label = page->lblTo->label.c_str();
      EXPECT_EQ(label.substr(0, page->end.nombre.Strlen()), page->end.nombre.c_str());
      EXPECT_EQ(Entries(page->cbbTo)[page->cbbTo->GetSelectedIndex()], "Saved destinations");
      // A cancelled picker leaves the end; the combo shows its kind again.
      ChooseSource(page, page->cbbTo, 2);
      ASSERT_NE(Top<TPageMenuChooseWithMap>(d2), nullptr);
      d2.Command("cancel");
      d2.After(100, [page](AppDriver& d3) {
        EXPECT_EQ(page->end.tipo, 8);
        EXPECT_STREQ(page->cbbTo->value.c_str(), "Saved destinations");
        // "ok" asks for the drive and closes while the map-search setting is 0; the position
        // then moves along the simulated drive.
        TPuntoCoord before;
        d3.App()->Engine().GetPosicionActual(before);
        d3.Command("ok");
        EXPECT_TRUE(d3.JournalHas("call Simulate([0] "));
        for (const std::string& line : d3.Journal())
          if (line.find("call Simulate(") != std::string::npos) {
            EXPECT_EQ(line.substr(line.size() - 7), "-> true") << "a road between the two ends";
          }
        d3.After(100, [](AppDriver& d4) { EXPECT_EQ(d4.PageStack(), "TPageMain pagemain 0\n"); });
        d3.After(5000, [before](AppDriver& d4) {
          TPuntoCoord now;
          d4.App()->Engine().GetPosicionActual(now);
          EXPECT_TRUE(now != before);
        });
      });
    });
  });
}

TEST(AppRouteSimulator, OnRoadSourcesHomeAndTheMapSearchSetting) {
  AppDriver driver(R"({"settings": {"mode.onRoad": 1, "map.search": 1}})");
  driver.Run("", [](AppDriver& d) {
    auto* page = new TPageRouteSimulator(d.App());
    page->openerOwned = true;
    d.UI()->ShowPage(page);
    EXPECT_EQ(Entries(page->cbbFrom),
              (std::vector<std::string>{"Current position", "Address", "Choose on map", "Points of interest",
                                        "Points of interest, By name", "Recent", "Home", "Saved destinations",
                                        "Waypoint"}));
    // Home: the label is the home label with the address under it.
    ChooseSource(page, page->cbbFrom, 5);
    ASSERT_EQ(page->start.tipo, 5);
    EXPECT_EQ(std::string(page->lblFrom->label.c_str()).substr(0, 5), "Home\n");
    // A failing home lookup shows a message and leaves the end; its box shows the end's kind
    // again, not the home it could not take.
    TEngineTestDriver(d.App()->Engine()).FallaGeocode(5);
    const TGeoCode before = page->end;
    ChooseSource(page, page->cbbTo, 5);
    auto* box = Top<TPageMessageBox>(d);
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->text.c_str(), "There is no map for this search.");
    DropTop(d);
    EXPECT_TRUE(page->end == before);
    EXPECT_STREQ(page->cbbTo->value.c_str(), "Current position");
    EXPECT_EQ(page->cbbTo->GetSelectedIndex(), 0);
    // The map search is on: the page stays open after the drive is asked for.
    d.Command("ok");
    EXPECT_TRUE(d.JournalHas("call Simulate([5] "));
    EXPECT_EQ(d.UI()->GetTopPage(), page);
    d.Command("cancel");
    d.After(100, [page](AppDriver& d2) {
      EXPECT_TRUE(d2.JournalHas("call GetLastSimulateGeocodes"));
      delete page;
    });
  });
}

using pickerkit::FirstWaypoint;

TEST(AppRouteSimulator, WaypointsFromTheDataTree) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    auto* page = new TPageRouteSimulator(d.App());
    page->openerOwned = true;
    d.UI()->ShowPage(page);
    TElementoGPS* root = d.App()->Engine().GetRaizDatos();
    TElementoGPS* waypoint = FirstWaypoint(root);
    ASSERT_NE(waypoint, nullptr);
    // An element that is not a waypoint leaves the end as it was.
    ChooseSource(page, page->cbbFrom, 7);
    auto* tree = Top<TPageArbolDeDatos>(d);
    ASSERT_NE(tree, nullptr);
    DString waypointsName;
    NomComanda(405, waypointsName);
    EXPECT_STREQ(tree->title.c_str(), waypointsName.c_str());
    tree->chosen = root;
    tree->ClosePage(true);
    d.After(100, [page, waypoint](AppDriver& d2) {
      EXPECT_EQ(page->start.tipo, 0);
      EXPECT_STREQ(page->cbbFrom->value.c_str(), "Current position");
      EXPECT_FALSE(page->lblFrom->visible);
      ChooseSource(page, page->cbbFrom, 7);
      auto* tree2 = Top<TPageArbolDeDatos>(d2);
      ASSERT_NE(tree2, nullptr);
      tree2->chosen = waypoint;
      tree2->ClosePage(true);
      d2.After(100, [page, waypoint](AppDriver& d3) {
        EXPECT_EQ(page->start.tipo, 7);
        EXPECT_TRUE(page->start.punto == waypoint->GetPunto());
        EXPECT_EQ(page->startWaypoint, waypoint);
        // Named as the waypoint is, not by its description.
        const DString name = waypoint->GetNombre();
        EXPECT_STREQ(page->start.nombre.c_str(), name.c_str());
        EXPECT_STREQ(page->lblFrom->label.c_str(), name.c_str());
        EXPECT_TRUE(page->lblFrom->visible);
        EXPECT_STREQ(page->cbbFrom->value.c_str(), "Waypoint");
        EXPECT_TRUE(page->btnOk->enabled);
        d3.UI()->ClosePage(page, false);
        delete page;
      });
    });
  });
}

namespace {
TValCampo Field(AppDriver& d, int32_t field) {
  TValCampo v;
  d.App()->Engine().Retorna_Val_Campo_Global(field, v);
  return v;
}

double Metres(const TValCampo& v) { return v.unidad == TUnidades::kKm ? v.numero * 1000 : v.numero; }

// Lets simulated time pass for the drive and takes the step the beat would take.
void Drive(AppDriver& d, double ms) {
  d.Offscreen()->Clock().Advance(ms);
  d.App()->Engine().Visor()->Pulso();
}
}  // namespace

TEST(AppRouteSimulator, TheDriveTakesThePlaceOfTheRunningNavigation) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // Itinerary > Go: a navigation by way of Market Street 40.
    d.App()->ExecuteCommandNumber(2465);
    ASSERT_NE(Top<TPageMenuItinerary>(d), nullptr);
    d.Command("go");
    TNavegacion& nav = d.App()->Engine().Lugares().Navegacion();
    ASSERT_TRUE(nav.Activa());
    Drive(d, 1000);
    // The route simulator: from the current position to the saved destination Ferry landing.
    d.App()->ExecuteCommandNumber(807);
    auto* page = Top<TPageRouteSimulator>(d);
    ASSERT_NE(page, nullptr);
    ChooseSource(page, page->cbbTo, 8);
    auto* saved = Top<TPageMenuMyDestinations>(d);
    ASSERT_NE(saved, nullptr);
    for (int32_t i = 0; i < saved->lstItems->items.Count(); i++)
      if (std::string(saved->lstItems->items.At(i)->text.c_str()) == "Ferry landing") saved->lstItems->selectedIndex = i;
    d.Command("ok");
    d.After(100, [page](AppDriver& d2) {
      ASSERT_STREQ(page->end.nombre.c_str(), "Ferry landing");
      const TPuntoCoord ferry = page->end.punto;
      TPuntoCoord here;
      ASSERT_TRUE(d2.App()->Engine().GetPosicionActual(here));
      const double way = d2.App()->Engine().Lugares().Router().Calcula(here, ferry).metros;
      d2.Command("ok");
      TNavegacion& nav2 = d2.App()->Engine().Lugares().Navegacion();
      TVisor_VelmoraTarvo* viewer = d2.App()->Engine().Visor();
      // At once: the way driven is the route drawn and the one "To dest." measures.
      ASSERT_TRUE(nav2.Activa());
      ASSERT_NE(viewer->RutaDibujada(), nullptr);
      EXPECT_LT(DistanciaMetros(viewer->RutaDibujada()->Puntos().back().punto, ferry), 1.0);
      EXPECT_LT(DistanciaMetros(viewer->RutaDibujada()->Puntos().front().punto, here), 1.0);
      EXPECT_NEAR(Metres(Field(d2, 15)), way, way * 0.05 + 1);
      // Near the end the banner announces the arrival at Ferry landing, which is also the
      // next manoeuvre.
      for (int i = 0; i < 900 && nav2.Activa() && Metres(Field(d2, 15)) > 200; i++) Drive(d2, 1000);
      ASSERT_TRUE(nav2.Activa());
      EXPECT_NE(std::string(Field(d2, 308).texto.c_str()).find("Ferry landing"), std::string::npos)
          << Field(d2, 308).texto.c_str();
      EXPECT_STREQ(Field(d2, 300).texto.c_str(), Field(d2, 15).texto.c_str());
      EXPECT_EQ(viewer->RutaDibujada(), nav2.Ruta());
      // "Stop navigation": the guidance goes and no route is left drawn.
      d2.App()->ExecuteCommandNumber(235);
      Drive(d2, 1000);
      EXPECT_FALSE(nav2.Activa());
      EXPECT_EQ(viewer->RutaDibujada(), nullptr);
      EXPECT_FALSE(Field(d2, 356).tieneObjeto);
      EXPECT_STREQ(Field(d2, 308).texto.c_str(), "");
      // No manoeuvre is left to measure or point to: no "0 m", no arrow.
      EXPECT_STREQ(Field(d2, 300).texto.c_str(), "--");
      EXPECT_LT(Field(d2, 313).numero, -360);
    });
  });
}

namespace {

// The row of the itinerary that holds element (the row itself or one of its controls); -1
// when none does.
int32_t RowHolding(TPageMenuItinerary* page, const TVOZADEzarerElement* element) {
  for (; element; element = element->parent)
    if (element->parent == page->rptRepeater) return page->rptRepeater->childElements.Find(element);
  return -1;
}

// Three stops, listed.
void ThreeStops(AppDriver& d, TListaGeoCodes& list) {
  list.Anyade(Stop("Bakery", "Kestrelhaven", "Market Street", 12, 1200, 240, 0));
  list.Anyade(Stop("Pier", "", "", -1, 850, -1, 0));
  list.Anyade(Stop("Lighthouse", "", "", -1, 2500, 400, 0));
  d.Command("refresh");
}

}  // namespace

// By keys alone: Return and Space on a row's move button move the stop, also once the
// two-second refresh has rebuilt the rows, and the focus goes with the stop, so that the
// next press moves it on (the other move button where the stop reached an end).
TEST(AppItinerary, ReturnAndSpaceOnAMoveButtonMoveTheStopAndTheFocusGoesWithIt) {
  OnEmptyItinerary([](AppDriver& d, TPageMenuItinerary* page, TListaGeoCodes& list) {
    ThreeStops(d, list);
    page->SetFocusedElement(RowButton(page, 2, "btnMoveUp"));
    d.After(2100, [page](AppDriver& d2) {
      ASSERT_NE(page->focusedElement, nullptr) << "the refresh kept the focus";
      EXPECT_EQ(page->focusedElement, RowButton(page, 2, "btnMoveUp"));
      d2.Offscreen()->InjectKeyPress(VK_RETURN, "\r");
      d2.After(200, [page](AppDriver& d3) {
        TListaGeoCodes& list3 = d3.App()->Engine().GetMyDestinations(1);
        EXPECT_EQ(ItinerarySimulatorNames(list3), (std::vector<std::string>{"Bakery", "Lighthouse", "Pier"}));
        EXPECT_EQ(page->focusedElement, RowButton(page, 1, "btnMoveUp"));
        d3.Offscreen()->InjectKeyPress(VK_SPACE, " ");
        d3.After(200, [page](AppDriver& d4) {
          TListaGeoCodes& list4 = d4.App()->Engine().GetMyDestinations(1);
          EXPECT_EQ(ItinerarySimulatorNames(list4), (std::vector<std::string>{"Lighthouse", "Bakery", "Pier"}));
          // At the top the stop's up button is off: its down button takes the focus.
          EXPECT_EQ(page->focusedElement, RowButton(page, 0, "btnMoveDown"));
          EXPECT_EQ(page->rptRepeater->GetSelectedIndex(), 0);
          d4.Offscreen()->InjectKeyPress(VK_RETURN, "\r");
          d4.After(200, [page](AppDriver& d5) {
            TListaGeoCodes& list5 = d5.App()->Engine().GetMyDestinations(1);
            EXPECT_EQ(ItinerarySimulatorNames(list5), (std::vector<std::string>{"Bakery", "Lighthouse", "Pier"}));
            EXPECT_EQ(RowHolding(page, page->focusedElement), 1);
          });
        });
      });
    });
  });
}

// Every command of the itinerary by keys: Delete on a stop's row asks, as "Remove" does, and
// Return answers yes; Return on a stop's row shows that stop on the map, as "Map" does; Tab
// reaches "Add" and "Go" and Return runs them.
TEST(AppItinerary, DeleteRemovesAStopReturnShowsOneAndTabAndReturnReachAddAndGo) {
  OnEmptyItinerary([](AppDriver& d, TPageMenuItinerary* page, TListaGeoCodes& list) {
    ThreeStops(d, list);
    page->SetFocusedElement(page->rptRepeater->childElements.Get(1));
    d.Offscreen()->InjectKeyPress(VK_DELETE);
    d.After(200, [](AppDriver& d2) {
      ASSERT_NE(Top<TPageMessageBox>(d2), nullptr) << d2.PageStack();
      d2.Offscreen()->InjectKeyPress(VK_RETURN, "\r");
    });
    d.After(500, [page](AppDriver& d3) {
      ASSERT_EQ(d3.UI()->GetTopPage(), page) << d3.PageStack();
      TListaGeoCodes& list3 = d3.App()->Engine().GetMyDestinations(1);
      EXPECT_EQ(ItinerarySimulatorNames(list3), (std::vector<std::string>{"Bakery", "Lighthouse"}));
      EXPECT_EQ(RowHolding(page, page->focusedElement), 1) << "the focus stays on the stops";
      page->SetFocusedElement(page->rptRepeater->childElements.Get(0));
      d3.Offscreen()->InjectKeyPress(VK_RETURN, "\r");
    });
    d.After(800, [page](AppDriver& d4) {
      EXPECT_NE(OpenTop<TPageShowInMap>(d4), nullptr) << d4.PageStack();
      EXPECT_TRUE(d4.JournalHas("app ExecuteCommand 157"));
      EXPECT_EQ(page->rptRepeater->GetSelectedIndex(), 0);
      d4.Offscreen()->InjectKeyPress(VK_ESCAPE);
    });
    // Tab walks to "Add" (the page's controls in turn), Return opens the place chooser; Escape
    // comes back, Tab walks on to "Go" and Return starts the itinerary.
    d.After(1100, [page](AppDriver& d5) {
      ASSERT_EQ(d5.UI()->GetTopPage(), page) << d5.PageStack();
      keywalk::PressUntilFocused(d5, VK_TAB, page->btnAdd, [page](AppDriver& d6) {
        d6.Offscreen()->InjectKeyPress(VK_RETURN, "\r");
        d6.After(300, [page](AppDriver& d7) {
          ASSERT_NE(OpenTop<TPageChooseLocation>(d7), nullptr) << d7.PageStack();
          d7.Offscreen()->InjectKeyPress(VK_ESCAPE);
          d7.After(300, [page](AppDriver& d8) {
            ASSERT_EQ(d8.UI()->GetTopPage(), page) << d8.PageStack();
            keywalk::PressUntilFocused(d8, VK_TAB, page->btnGo, [](AppDriver& d9) {
              d9.Offscreen()->InjectKeyPress(VK_RETURN, "\r");
              d9.After(300, [](AppDriver& d10) {
                EXPECT_TRUE(d10.JournalHas("call Moving_Map_Goto_Itinerary"));
                EXPECT_EQ(d10.PageStack(), "TPageMain pagemain 0\n");
              });
            });
          });
        });
      });
    });
  });
}

// Itinerary > Add > Address by keys alone: the city, the street and the number typed, each
// taken with Return (held as a hand holds it, while the page it closes goes); after the
// number's Return the itinerary is back with the new stop, the last one and chosen (the key's
// release does not press "Add" again).
TEST(AppItinerary, AStopAddedByItsAddressByKeysAloneComesBackAsTheLastStop) {
  OnEmptyItinerary([](AppDriver& d, TPageMenuItinerary* page, TListaGeoCodes& list) {
    ThreeStops(d, list);
    keywalk::PressUntilFocused(d, VK_TAB, page->btnAdd, [page](AppDriver& d1) {
      keywalk::Press(d1, {{VK_RETURN}, {VK_DOWN}}, [page](AppDriver& d2) {
        auto* chooser = OpenTop<TPageChooseLocation>(d2);
        ASSERT_NE(chooser, nullptr) << d2.PageStack();
        ASSERT_TRUE(chooser->lstItems->items.IsValid(chooser->lstItems->selectedIndex));
        ASSERT_EQ(chooser->lstItems->items.At(chooser->lstItems->selectedIndex)->userValue,
                  TPageChooseLocation::kAddress);
        std::vector<keywalk::Key> keys = {{VK_RETURN}};
        for (const char* part : {"kestrelh", "harb", "7"}) {
          for (const keywalk::Key& key : keywalk::Typed(part)) keys.push_back(key);
          keys.push_back({VK_RETURN, nullptr, 150});
        }
        keywalk::Press(d2, keys, [page](AppDriver& d3) {
          EXPECT_EQ(d3.UI()->GetTopPage(), page) << d3.PageStack();
          TListaGeoCodes& stops = d3.App()->Engine().GetMyDestinations(1);
          ASSERT_EQ(stops.Count(), 4);
          EXPECT_STREQ(stops.At(3)->calle.c_str(), "Harbour Street");
          EXPECT_EQ(stops.At(3)->numero, 7);
          EXPECT_EQ(page->rptRepeater->childElements.Count(), 4);
          EXPECT_EQ(page->rptRepeater->GetSelectedIndex(), 3);
        });
      });
    });
  });
}

// By keys the chosen stop is the one whose row holds the focus: the arrows go between a stop's
// row and its move buttons without choosing another stop (Right to the buttons, Left back to
// the row, not to "Remove" under it), Tab into the next stop chooses that one, and "Remove"
// (Delete on a row, or the button) asks about the chosen stop by its name and removes it.
TEST(AppItinerary, TheKeysKeepTheChosenStopAndRemoveNamesIt) {
  OnEmptyItinerary([](AppDriver& d, TPageMenuItinerary* page, TListaGeoCodes& list) {
    ThreeStops(d, list);
    page->SetFocusedElement(page->rptRepeater->childElements.Get(0));
    EXPECT_EQ(page->rptRepeater->GetSelectedIndex(), 0);
    EXPECT_TRUE(page->btnRemove->enabled);
    keywalk::Press(d, {{VK_RIGHT}}, [page](AppDriver& d1) {
      // The first stop cannot go up: its Down button.
      EXPECT_EQ(page->focusedElement, RowButton(page, 0, "btnMoveDown"));
      EXPECT_EQ(page->rptRepeater->GetSelectedIndex(), 0);
      keywalk::Press(d1, {{VK_LEFT}}, [page](AppDriver& d2) {
        EXPECT_EQ(page->focusedElement, page->rptRepeater->childElements.Get(0));
        keywalk::Press(d2, {{VK_RIGHT}, {VK_TAB}, {VK_RIGHT}}, [page](AppDriver& d3) {
          // Tab went on into the second stop, which is chosen; Right reached its Up button.
          EXPECT_EQ(page->focusedElement, RowButton(page, 1, "btnMoveUp"));
          EXPECT_EQ(page->rptRepeater->GetSelectedIndex(), 1);
          keywalk::Press(d3, {{VK_DOWN}, {VK_LEFT}, {VK_DELETE}}, [page](AppDriver& d4) {
            EXPECT_EQ(page->rptRepeater->GetSelectedIndex(), 1);
            auto* box = OpenTop<TPageMessageBox>(d4);
            ASSERT_NE(box, nullptr) << d4.PageStack();
            EXPECT_STREQ(box->text.c_str(), "Remove \"2 Pier\"?");
            keywalk::Press(d4, {{VK_RETURN}}, [page](AppDriver& d5) {
              ASSERT_EQ(d5.UI()->GetTopPage(), page) << d5.PageStack();
              EXPECT_EQ(ItinerarySimulatorNames(d5.App()->Engine().GetMyDestinations(1)),
                        (std::vector<std::string>{"Bakery", "Lighthouse"}));
              // Down from the last stop reaches "Remove", which asks about that stop.
              keywalk::PressUntilFocused(d5, VK_DOWN, page->btnRemove, [page](AppDriver& d6) {
                EXPECT_EQ(page->rptRepeater->GetSelectedIndex(), 1);
                keywalk::Press(d6, {{VK_RETURN}}, [page](AppDriver& d7) {
                  auto* question = OpenTop<TPageMessageBox>(d7);
                  ASSERT_NE(question, nullptr) << d7.PageStack();
                  EXPECT_STREQ(question->text.c_str(), "Remove \"2 Lighthouse\"?");
                  keywalk::Press(d7, {{VK_ESCAPE}}, [page](AppDriver& d8) {
                    EXPECT_EQ(d8.UI()->GetTopPage(), page) << d8.PageStack();
                    EXPECT_EQ(d8.App()->Engine().GetMyDestinations(1).Count(), 2);
                  });
                });
              });
            });
          });
        });
      });
    });
  });
}
