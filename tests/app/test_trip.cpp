// A trip through the itinerary as a driver makes it: edits on the way (Go goes on with the
// stops not reached, which the list marks, and keeps the trip's figures), a restart and a power
// cut (the start offers to go on, from where the car was), a recording through a power cut, the
// banner at every stop and turn, Cancel on the itinerary, and the foot of the map after a menu
// or a track shown.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "PlacePickerKit.h"
#include "RecordingsKit.h"
#include "common/TempFolder.h"
#include "controls/ElementRepeater.h"
#include "elements/ElementBox.h"
#include "engine/GrabadorTrack.h"
#include "engine/GuardaAjustes.h"
#include "engine/Town.h"
#include "engine/Units.h"
#include "engine/places/Lugares.h"
#include "engine/viewer/Visor.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/dialogs/PageInputSaveFiles.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/map/PageMap.h"
#include "pages/map/PageShowInMap.h"
#include "pages/menus/PageContextMenu.h"
#include "pages/places/PageChooseLocation.h"
#include "pages/places/PageMenuItinerary.h"
#include "pages/places/PageMenuMyDestinations.h"
#include "usercontrols/UserControlMapInfo.h"

namespace {

namespace fs = std::filesystem;

TVelmoraEngineInterface& TripEngine(AppDriver& d) { return d.App()->Engine(); }
TNavegacion& TripNav(AppDriver& d) { return TripEngine(d).Lugares().Navegacion(); }

TValCampo TripField(AppDriver& d, int32_t field) {
  TValCampo v;
  TripEngine(d).Retorna_Val_Campo_Global(field, v);
  return v;
}

// The trip's distance (km) and time (s) as its data fields show them.
double TripKm(AppDriver& d) {
  const TValCampo v = TripField(d, 2);
  return v.unidad == TUnidades::kKm ? v.numero : v.numero / 1000.0;
}
double TripSeconds(AppDriver& d) { return TripField(d, 3).numero; }

// A second of the drive: the clock moves on and the beat's step is taken.
void TripDrive(AppDriver& d, double ms = 1000) {
  d.Offscreen()->Clock().Advance(ms);
  TripEngine(d).Visor()->Pulso();
}

// Drives second by second until done answers true (at most limit seconds); whether it did.
bool TripDriveUntil(AppDriver& d, const std::function<bool()>& done, int32_t limit = 30 * 60) {
  for (int32_t s = 0; s < limit && !done(); s++) TripDrive(d);
  return done();
}

bool TripReached(AppDriver& d, const TGeoCode& stop) {
  return d.JournalHas(std::string("navigation: stop \"") + stop.A_StrCurt().c_str() + "\" reached");
}

TGeoCode TripAddress(AppDriver& d, const char* street, int32_t number) {
  TGeoCode place;
  place.tipo = 1;
  place.ciudad = "Kestrelhaven";
  place.calle = street;
  place.numero = number;
  EXPECT_TRUE(TripEngine(d).ReCalcula_Coord_Geocode(place)) << street;
  return place;
}

// A point of interest of the town, as the location chooser hands it to the itinerary.
TGeoCode TripPoi(AppDriver& d, const char* name) {
  TGeoCode query;
  query.tipo = 3;
  query.nombre = name;
  VectorP<TGeoCode> found(0, 10, true);
  DString allowed;
  TripEngine(d).Geocode_a_Coords(query, found, 0, 10, allowed);
  EXPECT_GE(found.Count(), 1) << name;
  TGeoCode place = found.Count() ? *found.At(0) : TGeoCode();
  TripEngine(d).ReCalcula_Coord_Geocode(place);
  return place;
}

// The trip of the tests: four stops the car reaches in this order from the demo drive's start.
std::vector<TGeoCode> TripStops(AppDriver& d) {
  return {TripAddress(d, "Harbour Street", 95), TripAddress(d, "Chapel Lane", 12), TripPoi(d, "Tidewatch Inn"),
          TripPoi(d, "Quayside Fuel")};
}

void TripSetItinerary(AppDriver& d, const std::vector<TGeoCode>& stops) {
  TListaGeoCodes& itinerary = TripEngine(d).GetMyDestinations(1);
  while (itinerary.Count()) itinerary.RemoveAndDelete(0);
  for (const TGeoCode& s : stops) itinerary.Anyade(s);
  DString error;
  ASSERT_TRUE(TripEngine(d).SaveMyDestinations(1, error)) << error.c_str();
}

// Itinerary (command 2465): the page on top.
TPageMenuItinerary* TripOpenItinerary(AppDriver& d) {
  d.App()->ExecuteCommandNumber(2465);
  return OpenTop<TPageMenuItinerary>(d);
}

// What a row of the itinerary says after the stop's name: its distance, or that it is reached.
std::string TripRowState(TPageMenuItinerary* page, int32_t row) {
  auto* box = dynamic_cast<TVOZADEzarerElementBox*>(page->rptRepeater->childElements.Get(row));
  TVOZADEzarerElement* label = box ? box->FindById("lblElementDistance", false) : nullptr;
  return label ? label->label.c_str() : "<no row>";
}

std::vector<std::string> TripStopNames(const std::vector<TGeoCode>& stops) {
  std::vector<std::string> names;
  for (const TGeoCode& s : stops) names.push_back(s.A_StrCurt().c_str());
  return names;
}

// On the itinerary page: Add > saved destination "Old Chapel" > OK, then then(d) once the
// itinerary is on top again.
void TripAddOldChapel(AppDriver& d, std::function<void(AppDriver&)> then) {
  d.Command("add");
  auto* chooser = Top<TPageChooseLocation>(d);
  ASSERT_NE(chooser, nullptr);
  ASSERT_TRUE(pickerkit::Choose(d, chooser, TPageChooseLocation::kFavorite));
  d.After(100, [then](AppDriver& d2) {
    auto* saved = Top<TPageMenuMyDestinations>(d2);
    ASSERT_NE(saved, nullptr) << d2.PageStack();
    const int32_t row = RowWithText(saved->lstItems, "Old Chapel");
    ASSERT_GE(row, 0);
    saved->lstItems->selectedIndex = row;
    d2.Command("ok");
    d2.After(300, [then](AppDriver& d3) {
      ASSERT_NE(OpenTop<TPageMenuItinerary>(d3), nullptr) << d3.PageStack();
      then(d3);
    });
  });
}

// The application-data folder as it is now, kept under name (a kill, a power cut), and the
// next start on it.
void TripKeep(AppDriver& d, const TempFolder& folder, const std::string& name) {
  TripEngine(d).GuardaAjustes().Espera();
  TripEngine(d).Lugares().EsperaViaje();
  TripEngine(d).Grabador().EsperaEscrituras();
  CopyAppDataFiles(d.AppData(), (fs::path(folder.path()) / name).string());
}
void TripStartOn(const TempFolder& folder, const std::string& name, AppDriver& next) {
  fs::copy(fs::path(folder.path()) / name, next.AppData(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

}  // namespace

// Stop 1 reached, Itinerary > Add > Old Chapel > OK > Go, then Remove > Yes > Go: each Go goes
// on with the stops not reached from where the car is, the reached stop is marked in the
// list, and the trip's distance and time go on.
TEST(AppTrip, GoAfterAnEditGoesOnWithTheStopsNotReached) {
  AppDriver driver;
  driver.SetWindowSize(1024, 600);
  driver.Run("", [](AppDriver& d) {
    ASSERT_TRUE(TripEngine(d).CambiaIdioma(1));  // Español
    const std::vector<TGeoCode> stops = TripStops(d);
    TripSetItinerary(d, stops);
    ASSERT_NE(TripOpenItinerary(d), nullptr);
    d.Command("go");
    ASSERT_TRUE(TripNav(d).Itinerario());
    ASSERT_TRUE(TripDriveUntil(d, [&] { return TripReached(d, stops[0]); }));
    TripDrive(d, 20000);
    const double km = TripKm(d), seconds = TripSeconds(d);
    ASSERT_GT(km, 0.5);
    TPageMenuItinerary* page = TripOpenItinerary(d);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(TripRowState(page, 0), "alcanzada") << "the stop reached is marked";
    EXPECT_NE(TripRowState(page, 1), "alcanzada");
    TripAddOldChapel(d, [stops, km, seconds](AppDriver& d2) {
      d2.Command("go");
      std::vector<std::string> ahead = TripStopNames(stops);
      ahead.erase(ahead.begin());
      ahead.push_back("Old Chapel");
      EXPECT_EQ(TripStopNames(TripNav(d2).Paradas()), ahead) << "no way back to the stop reached";
      TPuntoCoord here;
      ASSERT_TRUE(TripEngine(d2).GetPosicionActual(here));
      EXPECT_LT(DistanciaMetros(TripNav(d2).Ruta()->Puntos().front().punto, here), 1.0);
      TripDrive(d2);
      EXPECT_GE(TripKm(d2), km) << "the trip's distance goes on";
      EXPECT_GE(TripSeconds(d2), seconds) << "the trip's time goes on";
      // Remove > Yes > Go: the stop after the next one goes, the one the question was about,
      // though news of the data (a recording's growth) came while it was asked.
      TPageMenuItinerary* again = TripOpenItinerary(d2);
      ASSERT_NE(again, nullptr);
      again->rptRepeater->SetSelectedIndex(2);
      d2.Command("delete");
      ASSERT_NE(Top<TPageMessageBox>(d2), nullptr);
      Send(again, "zarnEngine_datosModificados");
      d2.Command("yes");
      d2.After(300, [ahead, km, seconds](AppDriver& d3) {
        ASSERT_NE(OpenTop<TPageMenuItinerary>(d3), nullptr) << d3.PageStack();
        d3.Command("go");
        std::vector<std::string> left = ahead;
        left.erase(left.begin() + 1);
        EXPECT_EQ(TripStopNames(TripNav(d3).Paradas()), left);
        TripDrive(d3);
        EXPECT_GE(TripKm(d3), km);
        EXPECT_GE(TripSeconds(d3), seconds);
        // A simulated drive takes the trip's place: no trip is left to go on with.
        TripEngine(d3).Lugares().EsperaViaje();
        ASSERT_TRUE(fs::exists(d3.AppData() + "/navigation.json"));
        TGeoCode here;
        ASSERT_TRUE(TripEngine(d3).GetGeocode(here, 0));
        ASSERT_TRUE(TripEngine(d3).Simulate(here, TripPoi(d3, "Kestrel Lighthouse")));
        TripEngine(d3).Lugares().EsperaViaje();
        EXPECT_FALSE(fs::exists(d3.AppData() + "/navigation.json"));
        EXPECT_STREQ(TripEngine(d3).Config().ultimaNavegacion.GetValor().c_str(), "");
      });
    });
  });
}

// The trip in progress through a quit (Quit > Yes) and through a power cut (the folder taken
// as it is): the next start asks whether to go on (the start-up's continue-or-new step) and,
// told yes, guides from where the car stood to the next stop not reached; told no, the trip
// goes and the demo drive is guided again; without that step the trip goes on by itself. The
// demo route is never guided while the trip waits.
TEST(AppTrip, ARestartOrAPowerCutOffersToGoOnWithTheTrip) {
  struct Case {
    const char* name;
    bool kill;
    int32_t answer;  // 1 yes, 0 no, -1 no continue step in the start-up
  };
  const Case cases[] = {{"quit, yes", false, 1}, {"power cut, yes", true, 1}, {"power cut, no", true, 0},
                        {"power cut, no question", true, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder kept("trip");
    const std::string scenario = std::string(R"({"settings": {"startup.initialSteps": ")") +
                                 (c.answer >= 0 ? "stepShowContinueOrNewNavigation" : "") + "\"}}";
    std::vector<std::string> names;
    TPuntoCoord where;
    bool quit = false;
    AppDriver first(scenario);
    first.SetWindowSize(800, 480);
    first.Run("", [&](AppDriver& d) {
      const std::vector<TGeoCode> stops = TripStops(d);
      names = TripStopNames(stops);
      TripSetItinerary(d, stops);
      ASSERT_NE(TripOpenItinerary(d), nullptr);
      d.Command("go");
      ASSERT_TRUE(TripDriveUntil(d, [&] { return TripReached(d, stops[1]); }));
      TripDrive(d, 12000);
      ASSERT_TRUE(TripEngine(d).GetPosicionActual(where));
      if (c.kill) {
        TripKeep(d, kept, "left");
        return;
      }
      d.App()->ExecuteCommandNumber(506);
      d.Command("yes");
      quit = d.UI()->exiting;
      if (quit) return;
      d.After(100, [&](AppDriver& d2) {
        if (Top<TPageInputSaveFiles>(d2)) d2.Command("yes");
        quit = d2.UI()->exiting;
      });
    });
    if (!c.kill) {
      ASSERT_TRUE(quit);
      CopyAppDataFiles(first.AppData(), (fs::path(kept.path()) / "left").string());
    }
    AppDriver next(scenario);
    next.SetWindowSize(800, 480);
    TripStartOn(kept, "left", next);
    next.Run("", [&](AppDriver& d) {
      TPuntoCoord here;
      ASSERT_TRUE(TripEngine(d).GetPosicionActual(here));
      EXPECT_LT(DistanciaMetros(here, where), 100.0) << "the car stands where it was";
      EXPECT_FALSE(TripEngine(d).Visor()->GuiaDemoActiva()) << "no demo guidance over the user's trip";
      if (c.answer >= 0) {
        EXPECT_EQ(TripEngine(d).Visor()->RutaDibujada(), nullptr) << "nor its route drawn while the start asks";
        auto* question = Top<TPageMessageBox>(d);
        ASSERT_NE(question, nullptr) << "the start asks: " << d.PageStack();
        EXPECT_EQ(std::string(question->text.c_str()), "Continue the navigation to " + names.back() + "?");
        d.Command(c.answer == 1 ? "yes" : "no");
      }
      d.After(500, [&](AppDriver& d2) {
        if (c.answer == 0) {
          EXPECT_FALSE(TripNav(d2).Activa());
          EXPECT_FALSE(fs::exists(d2.AppData() + "/navigation.json"));
          EXPECT_TRUE(TripEngine(d2).Visor()->GuiaDemoActiva()) << "no trip of the user's own: the demo drive";
          return;
        }
        ASSERT_TRUE(TripNav(d2).Itinerario()) << "the trip goes on";
        EXPECT_EQ(TripStopNames(TripNav(d2).Paradas()), std::vector<std::string>(names.begin() + 2, names.end()));
        TPuntoCoord start;
        ASSERT_TRUE(TripEngine(d2).GetPosicionActual(start));
        EXPECT_LT(DistanciaMetros(TripNav(d2).Ruta()->Puntos().front().punto, where), 100.0);
        EXPECT_FALSE(TripEngine(d2).Visor()->GuiaDemoActiva());
        EXPECT_FALSE(std::string(TripField(d2, 308).texto.c_str()).empty()) << "the banner guides";
        TPageMenuItinerary* page = TripOpenItinerary(d2);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(TripRowState(page, 0), "reached");
        EXPECT_EQ(TripRowState(page, 1), "reached");
        EXPECT_NE(TripRowState(page, 2), "reached");
        DropAll(d2);
        // And the trip comes to its end.
        ASSERT_TRUE(TripDriveUntil(d2, [&] { return !TripNav(d2).Activa(); }));
        EXPECT_TRUE(d2.JournalHas("navigation: ended (arrived)"));
        TripEngine(d2).Lugares().EsperaViaje();
        EXPECT_FALSE(fs::exists(d2.AppData() + "/navigation.json")) << "no trip left to go on with";
      });
    });
  }
}

// A recording that ran when the power went goes on at the next start: in the recording read
// back from its copy (the notice says it goes on), or, when it had left no copy yet, in a new
// track the notice names. After a quit (the save question offered it) it does not.
TEST(AppTrip, ARecordingThatRanAtAPowerCutGoesOn) {
  struct Case {
    const char* name;
    int32_t pointsBefore;  // the points it had when the run ended (0: none, no copy)
    bool quit;
  };
  const Case cases[] = {{"power cut", 1, false}, {"power cut before its first point", 0, false}, {"quit", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder kept("recording");
    std::string name;
    size_t recorded = 0;
    bool quit = false;
    AppDriver first;
    first.Run("", [&](AppDriver& d) {
      // Without a point the car stands still.
      if (c.pointsBefore == 0) TripEngine(d).Visor()->RetenerSimulacion(true);
      d.App()->ExecuteCommandNumber(202);
      d.After(c.pointsBefore ? 20000 : 2000, [&](AppDriver& d2) {
        ASSERT_EQ(Recordings(d2).size(), 1u);
        name = Recordings(d2)[0]->GetNombre().c_str();
        recorded = Recordings(d2)[0]->Puntos().size();
        ASSERT_EQ(recorded > 0, c.pointsBefore > 0);
        if (!c.quit) {
          TripKeep(d2, kept, "left");
          return;
        }
        d2.App()->ExecuteCommandNumber(506);
        d2.Command("yes");
        d2.After(100, [&](AppDriver& d3) {
          if (Top<TPageInputSaveFiles>(d3)) d3.Command("yes");
          quit = d3.UI()->exiting;
        });
      });
    });
    if (c.quit) {
      ASSERT_TRUE(quit);
      CopyAppDataFiles(first.AppData(), (fs::path(kept.path()) / "left").string());
    }
    AppDriver next;
    TripStartOn(kept, "left", next);
    std::string notice;
    next.Run("", [&](AppDriver& d) {
      TGrabadorTrack& recorder = TripEngine(d).Grabador();
      if (c.quit) {
        EXPECT_EQ(recorder.Estado(), 0) << "a quit ended the recording";
        ASSERT_EQ(Recordings(d).size(), 1u);
        EXPECT_FALSE(Recordings(d)[0]->GetModificado()) << "saved at the quit";
        return;
      }
      ASSERT_EQ(recorder.Estado(), 1) << "the recording goes on";
      ASSERT_NE(recorder.Actual(), nullptr);
      const std::string going = recorder.Actual()->GetNombre().c_str();
      if (c.pointsBefore) {
        EXPECT_EQ(going, name) << "in the recording read back";
      }
      const size_t atStart = recorder.Actual()->Puntos().size();
      d.After(10000, [&, going, atStart](AppDriver& d2) {
        ASSERT_NE(TripEngine(d2).Grabador().Actual(), nullptr);
        EXPECT_GT(TripEngine(d2).Grabador().Actual()->Puntos().size(), atStart + 20) << "it records the drive";
        for (int32_t i = 0; i < d2.UI()->pages.Count(); i++)
          if (auto* box = dynamic_cast<TPageMessageBox*>(d2.UI()->pages.At(i))) notice = box->text.c_str();
        EXPECT_NE(notice.find("\"" + going + "\""), std::string::npos) << notice;
        EXPECT_NE(notice.find("goes on"), std::string::npos) << notice;
      });
    });
  }
}

namespace {

// The turn a drawn line makes at its point i, in degrees (negative left, positive right); 0
// where the line does not go on both sides of it.
double TripTurnAt(const std::vector<TPuntoTrack>& line, size_t i) {
  size_t a = i, b = i;
  while (a > 0 && DistanciaMetros(line[a - 1].punto, line[i].punto) < 0.5) a--;
  while (b + 1 < line.size() && DistanciaMetros(line[b + 1].punto, line[i].punto) < 0.5) b++;
  if (a == 0 || b + 1 >= line.size()) return 0;
  return std::remainder(Rumbo(line[i].punto, line[b + 1].punto) - Rumbo(line[a - 1].punto, line[i].punto), 360.0);
}

// Metres along a drawn line of its point nearest p, searched from the metres from onwards (the
// car only goes forward along its route).
double TripAlong(const std::vector<TPuntoTrack>& line, const TPuntoCoord& p, double from) {
  double best = 1e18, at = from, along = 0;
  const double k = std::cos(p.y * 3.14159265358979323846 / 180);
  for (size_t i = 1; i < line.size(); i++) {
    const TPuntoCoord& a = line[i - 1].punto;
    const TPuntoCoord& b = line[i].punto;
    const double len = DistanciaMetros(a, b);
    const double dx = (b.x - a.x) * k, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double f = len2 > 0 ? ((p.x - a.x) * k * dx + (p.y - a.y) * dy) / len2 : 0;
    f = f < 0 ? 0 : f > 1 ? 1 : f;
    const double s = along + len * f;
    const double dist = DistanciaMetros(TPuntoCoord(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f), p);
    if (s >= from - 1 && dist < best - 1e-6) best = dist, at = s;
    along += len;
  }
  return at;
}

}  // namespace

// On a trip whose stops lie where turns are made and on both sides of a junction (a saved
// destination, a café on a street without house numbers, a house number a few metres from a
// crossing, one at the crossing where the way turns), the banner announces every stop before the car reaches it ("Arrive at ..."), as
// it does the last one, and each turn it names goes the way the drawn route goes; each stop
// is driven to where the place is.
TEST(AppTrip, TheBannerAnnouncesEveryStopAndEachTurnAsTheRouteGoes) {
  AppDriver driver;
  driver.SetWindowSize(1024, 600);
  driver.Run("", [](AppDriver& d) {
    TListaGeoCodes& saved = TripEngine(d).GetMyDestinations(0);
    TGeoCode chapel;
    for (int32_t i = 0; i < saved.Count(); i++)
      if (saved.At(i)->nombre == "Old Chapel") chapel = *saved.At(i);
    ASSERT_EQ(chapel.nombre, DString("Old Chapel"));
    const TPuntoCoord chapelPoint = chapel.punto;
    chapel.tipo = 8;  // as the saved destinations hand it over
    TripEngine(d).ReCalcula_Coord_Geocode(chapel);  // as the itinerary adds it
    const std::vector<TGeoCode> stops = {TripAddress(d, "Harbour Street", 95), TripAddress(d, "Chapel Lane", 12), chapel,
                                         TripPoi(d, "Mill Corner Caf\xC3\xA9"), TripPoi(d, "Quayside Fuel"),
                                         TripAddress(d, "Harbour Street", 1), TripPoi(d, "Ferry Pumps")};
    EXPECT_LT(DistanciaMetros(stops[2].punto, chapelPoint), 1.0) << "the saved place is where it was saved";
    TripSetItinerary(d, stops);
    ASSERT_TRUE(TripEngine(d).Moving_Map_Goto_Itinerary());
    const std::vector<TPuntoTrack> line = TripNav(d).Ruta()->Puntos();
    // Each stop is on the way: the route comes to it.
    for (const TGeoCode& stop : stops) {
      double nearest = 1e18;
      for (const TPuntoTrack& p : line) nearest = std::min(nearest, DistanciaMetros(p.punto, stop.punto));
      EXPECT_LT(nearest, 30.0) << stop.A_StrCurt().c_str();
    }
    std::vector<std::string> announced, reachedUnannounced;
    double along = 0;
    int32_t turnsChecked = 0;
    for (int32_t step = 0; step < 40 * 60 && TripNav(d).Activa(); step++) {
      const std::string text = TripField(d, 308).texto.c_str();
      if (text.rfind("Arrive at ", 0) == 0 && (announced.empty() || announced.back() != text.substr(10)))
        announced.push_back(text.substr(10));
      TPuntoCoord here;
      ASSERT_TRUE(TripEngine(d).GetPosicionActual(here));
      along = TripAlong(line, here, along);
      const bool left = text.find(" left ") != std::string::npos, right = text.find(" right ") != std::string::npos;
      const TValCampo distance = TripField(d, 300);
      if ((left || right) && distance.unidad == TUnidades::kMetros) {
        // Within the last kilometre, where the banner counts metres: the point of the line its
        // distance points at, and the turn the line makes there.
        const double metres = distance.numero;
        double at = 0, bestTurn = 0, bestGap = 1e18;
        for (size_t i = 1; i < line.size(); i++) {
          at += DistanciaMetros(line[i - 1].punto, line[i].punto);
          const double gap = std::fabs(at - (along + metres));
          const double turn = TripTurnAt(line, i);
          if (gap < 12 && std::fabs(turn) > 20 && gap < bestGap) bestGap = gap, bestTurn = turn;
        }
        ASSERT_LT(bestGap, 12.0) << "no turn of the route where the banner says: " << text << " (" << metres << " m)";
        EXPECT_EQ(left, bestTurn < 0) << text << " at step " << step;
        turnsChecked++;
      }
      TripDrive(d);
      for (size_t k = 0; k + 1 < stops.size(); k++) {
        const std::string name = stops[k].A_StrCurt().c_str();
        if (TripReached(d, stops[k]) && std::find(announced.begin(), announced.end(), name) == announced.end() &&
            std::find(reachedUnannounced.begin(), reachedUnannounced.end(), name) == reachedUnannounced.end())
          reachedUnannounced.push_back(name);
      }
    }
    EXPECT_FALSE(TripNav(d).Activa());
    EXPECT_TRUE(reachedUnannounced.empty()) << "reached without \"Arrive at\": " << ::testing::PrintToString(reachedUnannounced);
    EXPECT_EQ(announced, TripStopNames(stops));
    EXPECT_GT(turnsChecked, 100);
  });
}

// Itinerary > Add > Old Chapel > OK, then Cancel: while the itinerary is driven the stop
// added is driven to (after the ones ahead, the trip going on); while another navigation is
// in force, that one stays and the next Go drives the list with the stop.
TEST(AppTrip, CancelOnTheItineraryDrivesWhatItLists) {
  for (bool itineraryDriven : {true, false}) {
    SCOPED_TRACE(itineraryDriven ? "the itinerary driven" : "an address navigated to");
    AppDriver driver;
    driver.SetWindowSize(1024, 600);
    driver.Run("", [itineraryDriven](AppDriver& d) {
      const std::vector<TGeoCode> stops = TripStops(d);
      TripSetItinerary(d, stops);
      TGeoCode address;
      if (itineraryDriven) {
        ASSERT_NE(TripOpenItinerary(d), nullptr);
        d.Command("go");
        ASSERT_TRUE(TripDriveUntil(d, [&] { return TripReached(d, stops[0]); }));
      } else {
        address = FindAddressAndOk(d);
        ASSERT_TRUE(TripNav(d).Activa());
      }
      TripDrive(d, 5000);
      const double km = TripKm(d);
      ASSERT_NE(TripOpenItinerary(d), nullptr);
      TripAddOldChapel(d, [itineraryDriven, stops, address, km](AppDriver& d2) {
        d2.Command("cancel");
        d2.After(300, [itineraryDriven, stops, address, km](AppDriver& d3) {
          EXPECT_EQ(d3.PageStack(), "TPageMain pagemain 0\n");
          std::vector<std::string> listed = TripStopNames(stops);
          listed.push_back("Old Chapel");
          const TListaGeoCodes& list = TripEngine(d3).GetMyDestinations(1);
          ASSERT_EQ(list.Count(), 5) << "the stop added stays listed";
          if (itineraryDriven) {
            ASSERT_TRUE(TripNav(d3).Itinerario());
            EXPECT_EQ(TripStopNames(TripNav(d3).Paradas()), std::vector<std::string>(listed.begin() + 1, listed.end()))
                << "what is listed is driven";
            TripDrive(d3);
            EXPECT_GE(TripKm(d3), km) << "the trip goes on";
            return;
          }
          ASSERT_TRUE(TripNav(d3).Activa());
          EXPECT_FALSE(TripNav(d3).Itinerario()) << "Cancel starts nothing";
          EXPECT_STREQ(TripNav(d3).Destino().A_StrCurt().c_str(), address.A_StrCurt().c_str());
          ASSERT_NE(TripOpenItinerary(d3), nullptr);
          d3.Command("go");
          EXPECT_EQ(TripStopNames(TripNav(d3).Paradas()), listed);
        });
      });
    });
  }
}

// The foot of the map names what a right click pointed at, or the track Show on map shows,
// while the menu or the track's page is open; once it is closed it tells the street again.
TEST(AppTrip, TheFootOfTheMapTellsTheStreetOnceTheMenuOrTheTrackShownCloses) {
  AppDriver driver;
  driver.SetWindowSize(1024, 600);
  driver.Run("", [](AppDriver& d) {
    auto* foot = dynamic_cast<TUserControlMapInfoCurrent*>(MapPage(d)->usercontrolMapInfoCurrent);
    ASSERT_NE(foot, nullptr);
    const auto shows = [&d, foot]() {
      TripDrive(d, 200);
      foot->Refresh();
      return std::string(foot->lblValue->label.c_str());
    };
    const auto street = [&d]() { return std::string(TripField(d, 46).texto.c_str()); };
    ASSERT_FALSE(street().empty());
    EXPECT_EQ(shows(), street());
    d.Offscreen()->InjectMouseMove(500, 300);
    d.Offscreen()->InjectClick(500, 300, TOffscreenBackend::TMouseButton::Right);
    d.After(500, [shows, street](AppDriver& d2) {
      auto* menu = OpenTop<TPageContextMenu>(d2);
      ASSERT_NE(menu, nullptr) << d2.PageStack();
      const std::string pointed = shows();
      EXPECT_NE(pointed, street()) << "the point pressed is named while its menu is open";
      d2.Command("cancel");
      d2.After(300, [shows, street, pointed](AppDriver& d3) {
        EXPECT_EQ(d3.PageStack(), "TPageMain pagemain 0\n");
        EXPECT_EQ(shows(), street());
        TripDrive(d3, 60000);
        EXPECT_EQ(shows(), street()) << "and goes on telling it";
        // Show on map of the demo track, selected as the data tree selects it.
        TElementoGPS* track = TripEngine(d3).Pueblo().Track();
        TripEngine(d3).Visor()->SetObjetoSeleccionado(track, -1, true);
        auto* page = new TPageShowInMap(d3.App(), track);
        d3.UI()->ShowPage(page);
        EXPECT_EQ(shows(), std::string(track->GetNombre().c_str()));
        d3.Command("cancel");
        d3.After(300, [shows, street](AppDriver& d4) {
          EXPECT_EQ(d4.PageStack(), "TPageMain pagemain 0\n");
          EXPECT_EQ(shows(), street());
        });
      });
    });
  });
}
