// The map-point picker and the bearing-and-distance page through the application driver:
// what "ok" does in each mode, the result event delivered once, taps that select a point or
// nothing, the street label, the zoom buttons, and the bearing page's input rules and
// computed point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "KeyWalkKit.h"
#include "KeyCodes.h"
#include "PlacePickerKit.h"
#include "StripControlKit.h"
#include "WindowSizes.h"
#include "controls/ElementTextBox.h"
#include "engine/Commands.h"
#include "engine/places/ElementosLugares.h"
#include "engine/places/Lugares.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/places/PageMenuGotoByCourseAndDistance.h"
#include "pages/places/PageMenuItinerary.h"

using pickerkit::JournalCount;
using pickerkit::Tap;

namespace {

// A recorder below the picker receives its result event.
struct Opened {
  TRecorderPage* opener;
  TPageMenuChooseWithMap* map;
};
Opened OpenMap(AppDriver& d, int32_t mode) {
  auto* opener = new TRecorderPage(d.App(), "pageOpener");
  d.UI()->ShowPage(opener);
  auto* map = new TPageMenuChooseWithMap(d.App(), "Pick", mode);
  map->resultEvent = TVOZADEzarerCommand(opener, "pickEnd");
  d.UI()->ShowPage(map);
  return {opener, map};
}

void CloseOpener(AppDriver& d, TRecorderPage* opener) {
  d.UI()->ClosePage(opener, false);
  delete opener;
}

void MappickerType(TVOZADEzarerElementTextBox* field, const char* text) {
  field->value = text;
  field->cursorPos = -1;
}

}  // namespace

TEST(AppMapPicker, OkDoesTheModesActionAndDeliversTheResultOnce) {
  struct Case {
    int32_t mode;
    const char* call;  // the engine call "ok" makes; empty: none
  };
  const Case cases[] = {
      {0, "call Moving_Map_Goto_Geocode("},
      {1, "call SetHomePosition("},
      {2, ""},
  };
  for (const Case& c : cases) {
    AppDriver driver;
    driver.Run("", [c](AppDriver& d) {
      Opened o = OpenMap(d, c.mode);
      EXPECT_TRUE(d.JournalHas("viewer: interaction mode 19"));
      EXPECT_FALSE(o.map->btnOk->enabled);
      d.After(100, [c, o](AppDriver& d2) {
        Tap(d2, o.map, true);
        ASSERT_TRUE(o.map->btnOk->enabled) << c.mode;
        const int32_t gotos = JournalCount(d2, "call Moving_Map_Goto_Geocode(");
        const int32_t homes = JournalCount(d2, "call SetHomePosition(");
        d2.Command("ok");
        EXPECT_EQ(o.map->place.tipo, 2);
        EXPECT_EQ(JournalCount(d2, "call Moving_Map_Goto_Geocode("), gotos + (c.mode == 0 ? 1 : 0)) << c.mode;
        EXPECT_EQ(JournalCount(d2, "call SetHomePosition("), homes + (c.mode == 1 ? 1 : 0)) << c.mode;
        if (c.mode == 1) {
          EXPECT_TRUE(d2.JournalHas(", true) -> "));
        }
        // Delivered at once, with the page as sender and result 1.
        EXPECT_EQ(o.opener->received, std::vector<std::string>{"pickEnd||0|null"}) << c.mode;
        const auto back = [c, o](AppDriver& d3) {
          EXPECT_EQ(d3.UI()->GetTopPage(), o.opener) << d3.PageStack();
          EXPECT_EQ(o.opener->received.size(), 1u) << "closing delivered the event again, mode " << c.mode;
          EXPECT_EQ(pickerkit::Viewer(d3)->modoInteraccion, 0);
          CloseOpener(d3, o.opener);
        };
        d2.After(100, [c, back](AppDriver& d3) {
          if (c.mode != 1) {
            back(d3);
            return;
          }
          // Setting home is said in a box over the picker, which goes with it.
          auto* box = dynamic_cast<TPageMessageBox*>(d3.UI()->GetTopPage());
          ASSERT_NE(box, nullptr) << d3.PageStack();
          EXPECT_STREQ(box->text.c_str(), "Home set");
          DropTop(d3);
          d3.After(100, back);
        });
      });
    });
  }
}

TEST(AppMapPicker, TapsSelectAPointOrNothing) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Opened o = OpenMap(d, 2);
    d.After(100, [o](AppDriver& d2) {
      Tap(d2, o.map, true);
      ASSERT_TRUE(o.map->btnOk->enabled);
      // The label: the street, and the house number when there is one.
      std::string expected = o.map->place.calle.c_str();
      if (o.map->place.numero != -1) expected += ", " + std::to_string(o.map->place.numero);
      EXPECT_STREQ(o.map->lblPosition->label.c_str(), expected.c_str());
      EXPECT_EQ(o.map->lblPosition->visible, !expected.empty() && expected != "...");
      // A tap off the map selects nothing: OK goes off and "ok" does nothing.
      Tap(d2, o.map, false);
      EXPECT_FALSE(o.map->btnOk->enabled);
      d2.Command("ok");
      EXPECT_TRUE(o.opener->received.empty());
      EXPECT_EQ(d2.UI()->GetTopPage(), o.map);
      // Cancel: result 0 through the closing page, the viewer back to normal.
      d2.Command("cancel");
      d2.After(100, [o](AppDriver& d3) {
        EXPECT_EQ(o.opener->received, std::vector<std::string>{"pickEnd||0|null"});
        EXPECT_EQ(pickerkit::Viewer(d3)->modoInteraccion, 0);
        CloseOpener(d3, o.opener);
      });
    });
  });
}

// A tap on the picker's map selects the point (the red circle on every map); however the page
// closes, that circle goes with it. Without a tap the selection made before stays.
TEST(AppMapPicker, TheChosenPointsCircleLeavesWithThePage) {
  struct Case {
    const char* close;
    bool tap;
  };
  const Case cases[] = {{"cancel", true}, {"ok", true}, {"cancel", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.close) + (c.tap ? " after a tap" : ""));
    AppDriver driver;
    driver.Run("", [c](AppDriver& d) {
      TElementoGPS* before = pickerkit::FirstWaypoint(d.App()->Engine().GetRaizDatos());
      ASSERT_NE(before, nullptr);
      pickerkit::Viewer(d)->SetObjetoSeleccionado(before, -1, true);
      Opened o = OpenMap(d, 2);
      d.After(100, [c, o, before](AppDriver& d2) {
        TVisor_VelmoraTarvo* viewer = pickerkit::Viewer(d2);
        if (c.tap) {
          TGadgetVisor2D* map = o.map->gadget;
          const int32_t x = map->width / 2, y = map->height / 2;
          bool handled = false;
          map->OnMouseDown(x, y, 0, 0);
          map->OnMouseUp(x, y, 0, handled);
          ASSERT_TRUE(o.map->btnOk->enabled);
          ASSERT_NE(viewer->GetObjetoSeleccionado(), nullptr);
          ASSERT_NE(viewer->GetObjetoSeleccionado(), before);
        }
        d2.Command(c.close);
        EXPECT_EQ(viewer->GetObjetoSeleccionado(), c.tap ? nullptr : before);
        d2.After(100, [o](AppDriver& d3) { CloseOpener(d3, o.opener); });
      });
    });
  }
}

TEST(AppMapPicker, HeadingModeNeedsNoTapAndReturnsField47) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    stripkit::SetField(d, 47, 123, "123");
    Opened o = OpenMap(d, 3);
    EXPECT_TRUE(d.JournalHas("viewer: interaction mode 24"));
    EXPECT_TRUE(o.map->btnOk->enabled);
    stripkit::SetField(d, 47, 211, "211");  // the heading at the moment of "ok" counts
    d.Command("ok");
    EXPECT_EQ(o.map->headingResult, 211);
    d.After(100, [o](AppDriver& d2) { CloseOpener(d2, o.opener); });
  });
}

TEST(AppMapPicker, ZoomButtonsFollowTheCommandStates) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Opened o = OpenMap(d, 2);
    struct Case {
      int32_t scaleStep;  // the nearest step, or far beyond the last
      bool zoomIn;
      bool zoomOut;
    };
    const Case cases[] = {{0, false, true}, {1000, true, false}, {3, true, true}};
    double at = 0;
    for (const Case& c : cases) {
      d.After(at += 100, [c, o](AppDriver& d2) {
        pickerkit::Viewer(d2)->SetPasoEscala(c.scaleStep);
        o.map->Invalidate();
      });
      d.After(at += 100, [c, o](AppDriver&) {
        EXPECT_EQ(o.map->btnZoomIn->enabled, c.zoomIn) << c.scaleStep;
        EXPECT_EQ(o.map->btnZoomOut->enabled, c.zoomOut) << c.scaleStep;
      });
    }
    d.After(at + 100, [o](AppDriver& d2) {
      DropTop(d2);
      CloseOpener(d2, o.opener);
    });
  });
}

TEST(AppBearingPage, OkNeedsADistanceOfOneAndABearingBelow360) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    d.UI()->ShowPage(new TPageMenuGotoByCourseAndDistance(d.App(), 1));
    auto* page = Top<TPageMenuGotoByCourseAndDistance>(d);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->btnOk->enabled);
    struct Case {
      const char* bearing;
      const char* distance;
      bool enabled;
    };
    const Case cases[] = {
        {"360", "5", false}, {"10", "", false}, {"", "5", false}, {"10", "0", false},
        {"-1", "5", false},  {"0", "1", true},  {"359", "1", true},
    };
    for (const Case& c : cases) {
      MappickerType(page->txtBearing, c.bearing);
      MappickerType(page->txtDistance, c.distance);
      d.Command("refresh");
      EXPECT_EQ(page->btnOk->enabled, c.enabled) << c.bearing << " / " << c.distance;
      if (!c.enabled) {
        const int32_t before = JournalCount(d, "call GetPointByCourseAndDistance(");
        d.Command("ok");
        EXPECT_EQ(JournalCount(d, "call GetPointByCourseAndDistance("), before);
        EXPECT_FALSE(page->closed);
      }
    }
    // Letters never reach the fields.
    bool handled = false, handled2 = false;
    MappickerType(page->txtDistance, "");
    page->txtDistance->OnChar('x', handled, handled2, 0);
    EXPECT_STREQ(page->txtDistance->value.c_str(), "");
  });
}

TEST(AppBearingPage, PointFromThePositionOrTheSelectedRouteEnd) {
  struct Case {
    int32_t mode;
    bool route;
  };
  const Case cases[] = {{0, false}, {1, false}, {1, true}};
  for (const Case& c : cases) {
    AppDriver driver;
    driver.Run("", [c](AppDriver& d) {
      TRuta route("Leg");
      TPuntoCoord start;
      if (c.route) {
        TPuntoTrack a, b;
        a.punto = TPuntoCoord(2.10, 41.30);
        b.punto = TPuntoCoord(2.11, 41.31);
        route.SetPuntos({a, b});
        pickerkit::Viewer(d)->SetObjetoSeleccionado(&route, -1, false);
        start = b.punto;
      } else {
        TGeoCode here;
        ASSERT_TRUE(d.App()->Engine().GetGeocode(here, 0));
        start = here.punto;
      }
      d.UI()->ShowPage(new TPageMenuGotoByCourseAndDistance(d.App(), c.mode));
      auto* page = Top<TPageMenuGotoByCourseAndDistance>(d);
      ASSERT_NE(page, nullptr);
      MappickerType(page->txtBearing, "90");
      MappickerType(page->txtDistance, "1000");
      d.Command("refresh");
      const int32_t gotos = JournalCount(d, "call Moving_Map_Goto_Geocode(");
      d.Command("ok");
      char expected[160];
      std::snprintf(expected, sizeof expected, "call GetPointByCourseAndDistance(%.6f, %.6f, %.6f rad, 1000.0 m)", start.y,
                    start.x, static_cast<double>(90.0f * 3.14159274f / 180));
      EXPECT_TRUE(d.JournalHas(expected)) << expected;
      EXPECT_TRUE(page->closed);
      EXPECT_TRUE(page->result);
      EXPECT_EQ(JournalCount(d, "call Moving_Map_Goto_Geocode("), gotos + (c.mode == 0 ? 1 : 0));
      if (c.mode == 1) {
        EXPECT_EQ(page->place.tipo, 2);
        EXPECT_GT(page->place.punto.x, start.x);  // east of the start
        EXPECT_NEAR(page->place.punto.y, start.y, 1e-3);
      }
      if (c.route) pickerkit::Viewer(d)->SetObjetoSeleccionado(static_cast<TElementoGPS*>(nullptr), -1, false);
    });
  }
}

TEST(AppBearingPage, BearingFromTheHeadingOrTheMap) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    stripkit::SetField(d, 47, 77, "77");
    d.UI()->ShowPage(new TPageMenuGotoByCourseAndDistance(d.App(), 1));
    auto* page = Top<TPageMenuGotoByCourseAndDistance>(d);
    ASSERT_NE(page, nullptr);
    d.Command("setCurrentBearing");
    EXPECT_STREQ(page->txtBearing->value.c_str(), "77");
    stripkit::SetField(d, 47, 145, "145");
    d.Command("setBearingByMap");
    auto* map = Top<TPageMenuChooseWithMap>(d);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->mode, 3);
    d.Command("ok");
    EXPECT_STREQ(page->txtBearing->value.c_str(), "145");
    d.After(100, [page](AppDriver& d2) {
      EXPECT_EQ(d2.UI()->GetTopPage(), page);
      // A map page cancelled leaves the bearing as it was.
      d2.Command("setBearingByMap");
      stripkit::SetField(d2, 47, 10, "10");
      d2.Command("cancel");
      d2.After(100, [page](AppDriver& d3) {
        EXPECT_EQ(d3.UI()->GetTopPage(), page);
        EXPECT_STREQ(page->txtBearing->value.c_str(), "145");
      });
    });
  });
}

TEST(AppMapPicker, MenuCommandsMoveTheMainMap) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // 275: a point tapped on the map becomes the map's centre.
    d.App()->ExecuteCommandNumber(275);
    auto* map = Top<TPageMenuChooseWithMap>(d);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->mode, 0);
    d.After(100, [map](AppDriver& d2) {
      Tap(d2, map, true);
      const TPuntoCoord picked = map->place.punto;
      d2.Command("ok");
      // The point becomes the destination of a navigation.
      TNavegacion& nav = d2.App()->Engine().Lugares().Navegacion();
      ASSERT_TRUE(nav.Activa());
      EXPECT_TRUE(nav.Destino().punto == picked);
      d2.After(100, [picked](AppDriver& d3) {
        EXPECT_EQ(d3.PageStack(), "TPageMain pagemain 0\n");
        // 2470: 500 m north of the current position.
        d3.App()->ExecuteCommandNumber(2470);
        auto* bearing = Top<TPageMenuGotoByCourseAndDistance>(d3);
        ASSERT_NE(bearing, nullptr);
        MappickerType(bearing->txtBearing, "0");
        MappickerType(bearing->txtDistance, "500");
        d3.Command("refresh");
        TGeoCode here;
        ASSERT_TRUE(d3.App()->Engine().GetGeocode(here, 0));
        d3.Command("ok");
        TNavegacion& nav = d3.App()->Engine().Lugares().Navegacion();
        ASSERT_TRUE(nav.Activa());
        const TPuntoCoord centre = nav.Destino().punto;
        EXPECT_FALSE(centre == picked);
        EXPECT_NEAR(centre.x, here.punto.x, 1e-6);
        EXPECT_NEAR(centre.y - here.punto.y, 500.0 / 111195.0, 1e-4);  // degrees of latitude
      });
    });
  });
}

// A value out of range keeps OK greyed and the page says which: the bearing runs from 0 to
// 359, the distance from 1 m to 20000 km (a farther point does not exist on the earth, and
// the engine computes none); an empty field is only not typed yet. Enter takes OK while it
// is enabled; the place that cannot be reached is then the one computed.
TEST(AppBearingPage, SaysWhatIsWrongAndEnterTakesOk) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    d.UI()->ShowPage(new TPageMenuGotoByCourseAndDistance(d.App(), 0));
    auto* page = Top<TPageMenuGotoByCourseAndDistance>(d);
    ASSERT_NE(page, nullptr);
    page->openerOwned = true;  // read after it closed
    TVOZADEzarerElement* problem = d.Find("lblInputProblem");  // where the page says what is wrong
    ASSERT_NE(problem, nullptr);
    struct Case {
      const char* bearing;
      const char* distance;
      bool enabled;
      const char* problem;  // "": none shown
    };
    const Case cases[] = {
        {"999", "5", false, "Bearing 0 to 359"},
        {"360", "5", false, "Bearing 0 to 359"},
        {"-1", "5", false, "Bearing 0 to 359"},
        {"74", "50000000", false, "Distance 1 to 20000000 m"},
        {"74", "-5", false, "Distance 1 to 20000000 m"},
        {"74", "0", false, "Distance 1 to 20000000 m"},
        {"74", "", false, ""},
        {"", "", false, ""},
        {"0", "1", true, ""},
        {"359", "20000000", true, ""},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.bearing) + " / " + c.distance);
      MappickerType(page->txtBearing, c.bearing);
      MappickerType(page->txtDistance, c.distance);
      d.Command("refresh");
      EXPECT_EQ(page->btnOk->enabled, c.enabled);
      EXPECT_STREQ(problem->label.c_str(), c.problem);
      EXPECT_EQ(problem->visible, *c.problem != 0);
      if (!c.enabled) {
        // Enter does nothing while OK is greyed.
        const int32_t before = JournalCount(d, "call GetPointByCourseAndDistance(");
        bool handled = false, handled2 = false;
        page->OnKeyDown(13, handled, handled2);
        handled = false;
        page->OnKeyUp(13, handled, 0);
        EXPECT_EQ(JournalCount(d, "call GetPointByCourseAndDistance("), before);
        EXPECT_FALSE(page->closed);
      }
    }

    // 5000 km east-north-east of the demo town is off its map: the message names that point.
    TGeoCode here;
    ASSERT_TRUE(d.App()->Engine().GetGeocode(here, 0));
    TGeoCode far;
    far.tipo = 2;
    ASSERT_TRUE(d.App()->Engine().GetPointByCourseAndDistance(here.punto, far.punto, 74.0f * 3.14159274f / 180, 5000000));
    MappickerType(page->txtBearing, "74");
    MappickerType(page->txtDistance, "5000000");
    d.Command("refresh");
    ASSERT_TRUE(page->btnOk->enabled);
    // On a window without a keyboard of its own, from the distance field (where Enter alone
    // would open the number pad).
    d.UI()->keyboardKind = 1;
    page->SetFocusedElement(page->txtDistance);
    d.After(50, [](AppDriver& d2) { d2.Offscreen()->InjectKeyPress(13); });
    d.After(400, [page, far](AppDriver& d2) {
      EXPECT_TRUE(page->closed);
      EXPECT_TRUE(d2.JournalHas("call Moving_Map_Goto_Geocode([2] "));
      auto* box = dynamic_cast<TPageMessageBox*>(d2.UI()->GetTopPage());
      ASSERT_NE(box, nullptr);
      const std::string expected = std::string(far.A_StrCurt().c_str()) + " cannot be reached";
      EXPECT_EQ(std::string(box->text.c_str()).rfind(expected, 0), 0u) << box->text.c_str();
      DropAll(d2);
      delete page;
    });
  });
}

// The reason a value is refused shows without scrolling at every window size: between the
// fields it speaks of and the buttons, inside the window; the bearing field stays in sight.
TEST(AppBearingPage, TheReasonShowsWithoutScrolling) {
  AtEachWindowSize({{320, 240}, {240, 320}, {800, 480}, {480, 800}}, [](AppDriver& d, const WindowSize& size) {
    d.UI()->ShowPage(new TPageMenuGotoByCourseAndDistance(d.App(), 0));
    auto* page = Top<TPageMenuGotoByCourseAndDistance>(d);
    ASSERT_NE(page, nullptr);
    MappickerType(page->txtBearing, "999");
    MappickerType(page->txtDistance, "5");
    d.Command("refresh");
    d.After(300, [page, &size](AppDriver& d2) {
      if (const char* folder = std::getenv("ONDREL_MENU_FRAMES"))
        d2.SaveFramePng(std::string(folder) + "/bearing_reason_" + size.Name() + ".png");
      TVOZADEzarerElement* problem = d2.Find("lblInputProblem");
      ASSERT_NE(problem, nullptr);
      ASSERT_TRUE(problem->IsShown());
      TVOZADEzarerRect reason, ok, field;
      problem->GetAbsoluteRect(reason);
      page->btnOk->GetAbsoluteRect(ok);
      page->txtBearing->GetAbsoluteRect(field);
      EXPECT_GE(reason.top, field.bottom);
      EXPECT_LE(reason.bottom, ok.top);
      EXPECT_LE(reason.right, size.width);
      EXPECT_GT(reason.bottom - reason.top, 10);
      EXPECT_GE(field.top, 0);
      DropAll(d2);
    });
  });
}

// "Set home on the map" stands beside "Show home" in the navigation menu, and says so once
// the tapped point is home.
TEST(AppMapPicker, SettingHomeOnTheMapIsNamedAndSaidSo) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    DString name;
    NomComanda(279, name);
    EXPECT_STREQ(name.c_str(), "Set home on the map");
    for (const char* list : {"menuOffRoad", "menuOnRoad", "menuRouting3"}) {
      SCOPED_TRACE(list);
      std::vector<int32_t> numbers;
      const TVectorComandas* commands = TCatalogoComandas::Global().Lista(list);
      ASSERT_NE(commands, nullptr);
      const TItemComanda* navigation = nullptr;
      for (int32_t i = 0; i < commands->Count(); i++)
        if (commands->At(i)->comanda == 3006) navigation = commands->At(i);
      ASSERT_TRUE(navigation && navigation->subLista);
      for (int32_t i = 0; i < navigation->subLista->Count(); i++) numbers.push_back(navigation->subLista->At(i)->comanda);
      const auto home = std::find(numbers.begin(), numbers.end(), 185);
      ASSERT_NE(home, numbers.end());
      ASSERT_NE(home + 1, numbers.end());
      EXPECT_EQ(*(home + 1), 279);
      EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 279), 1);
    }
    d.App()->ExecuteCommandNumber(279);
    auto* map = Top<TPageMenuChooseWithMap>(d);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->mode, 1);
    d.After(100, [map](AppDriver& d2) {
      Tap(d2, map, true);
      ASSERT_TRUE(map->btnOk->enabled);
      d2.Command("ok");
      EXPECT_TRUE(d2.JournalHas(", true) -> true"));
      auto* box = dynamic_cast<TPageMessageBox*>(d2.UI()->GetTopPage());
      ASSERT_NE(box, nullptr);
      EXPECT_STREQ(box->text.c_str(), "Home set");
      DropAll(d2);
    });
  });
}

// Choose on map by keys alone, from each of its three entries (Navigation > Choose on map, Set
// home on the map, Itinerary > Add > Choose on map): the page says what it is, the map has the
// focus, the arrows move the map under a cross at its centre, Return chooses the point under
// the cross (OK comes on), and OK takes that point; the page leaves no cross behind.
TEST(AppMapPicker, ByKeysTheArrowsMoveTheMapAndReturnChoosesItsCentre) {
  struct Case {
    const char* entry;
    const char* title;
  };
  const Case cases[] = {{"goto", "Choose on map"}, {"home", "Set home on the map"}, {"itinerary", "Choose on map"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    AppDriver driver;
    driver.SetWindowSize(800, 480);
    bool reached = false;
    driver.Run("", [&c, &reached](AppDriver& d) {
      const std::string entry = c.entry;
      if (entry == "goto") d.App()->ExecuteCommandNumber(275);
      if (entry == "home") d.App()->ExecuteCommandNumber(279);
      if (entry == "itinerary") {
        d.App()->ExecuteCommandNumber(2465);
        ASSERT_NE(Top<TPageMenuItinerary>(d), nullptr) << d.PageStack();
        d.Command("add");
        auto* chooser = Top<TPageChooseLocation>(d);
        ASSERT_NE(chooser, nullptr) << d.PageStack();
        ASSERT_TRUE(pickerkit::Choose(d, chooser, TPageChooseLocation::kMap));
      }
      d.After(300, [&c, &reached, entry](AppDriver& d1) {
        auto* map = OpenTop<TPageMenuChooseWithMap>(d1);
        ASSERT_NE(map, nullptr) << d1.PageStack();
        EXPECT_STREQ(map->lblTitle->label.c_str(), c.title);
        EXPECT_EQ(keywalk::Focused(d1), map->gadget);
        EXPECT_FALSE(map->btnOk->enabled);
        TVisor_VelmoraTarvo* viewer = pickerkit::Viewer(d1);
        const TPuntoCoord before = viewer->GetCentro();
        keywalk::Press(d1, {{VK_RIGHT}, {VK_RIGHT}, {VK_DOWN}}, [&reached, map, before, entry](AppDriver& d2) {
          ASSERT_EQ(OpenTop<TPageMenuChooseWithMap>(d2), map) << d2.PageStack();
          TVisor_VelmoraTarvo* viewer2 = pickerkit::Viewer(d2);
          const TPuntoCoord moved = viewer2->GetCentro();
          EXPECT_GT(moved.x, before.x) << "Right moves the cross east";
          EXPECT_LT(moved.y, before.y) << "Down moves the cross south";
          EXPECT_TRUE(viewer2->GetCursorFlecha()) << "a cross marks the centre";
          EXPECT_EQ(keywalk::Focused(d2), map->gadget);
          EXPECT_FALSE(map->btnOk->enabled);
          keywalk::Press(d2, {{VK_RETURN}}, [&reached, map, moved, entry](AppDriver& d3) {
            ASSERT_EQ(OpenTop<TPageMenuChooseWithMap>(d3), map) << d3.PageStack();
            ASSERT_TRUE(map->btnOk->enabled) << "Return chose the point under the cross";
            EXPECT_NEAR(map->place.punto.x, moved.x, 1e-6);
            EXPECT_NEAR(map->place.punto.y, moved.y, 1e-6);
            const int32_t homes = JournalCount(d3, "call SetHomePosition(");
            keywalk::PressUntilFocused(d3, VK_TAB, map->btnOk, [&reached, moved, entry, homes](AppDriver& d4) {
              keywalk::Press(d4, {{VK_RETURN}}, [&reached, moved, entry, homes](AppDriver& d5) {
                EXPECT_FALSE(pickerkit::Viewer(d5)->GetCursorFlecha()) << "the cross went with the page";
                if (entry == "goto") {
                  TNavegacion& nav = d5.App()->Engine().Lugares().Navegacion();
                  ASSERT_TRUE(nav.Activa());
                  EXPECT_NEAR(nav.Destino().punto.x, moved.x, 1e-6);
                }
                if (entry == "home") {
                  EXPECT_EQ(JournalCount(d5, "call SetHomePosition("), homes + 1);
                  DropAll(d5);
                }
                if (entry == "itinerary") {
                  ASSERT_NE(Top<TPageMenuItinerary>(d5), nullptr) << d5.PageStack();
                  TListaGeoCodes& stops = d5.App()->Engine().GetMyDestinations(1);
                  ASSERT_GT(stops.Count(), 0);
                  // The new last stop: the point chosen, put on its street by the itinerary.
                  EXPECT_NEAR(stops.At(stops.Count() - 1)->punto.x, moved.x, 0.01);
                  EXPECT_NEAR(stops.At(stops.Count() - 1)->punto.y, moved.y, 0.01);
                }
                reached = true;
              });
            });
          });
        });
      });
    });
    EXPECT_TRUE(reached);
  }
}

// A tap after the keys chooses the tapped point, not the cross the keys put at the centre
// (the tap takes the cross away).
TEST(AppMapPicker, ATapAfterTheKeysChoosesTheTappedPoint) {
  AppDriver driver;
  driver.SetWindowSize(800, 480);
  driver.Run("", [](AppDriver& d) {
    Opened o = OpenMap(d, 2);
    d.After(300, [o](AppDriver& d1) {
      o.map->SetFocusedElement(o.map->gadget);
      keywalk::Press(d1, {{VK_LEFT}}, [o](AppDriver& d2) {
        ASSERT_TRUE(pickerkit::Viewer(d2)->GetCursorFlecha());
        const TRectIG& r = o.map->gadget->screenRect;
        d2.Offscreen()->InjectClick(r.left + (r.right - r.left) / 4, r.top + (r.bottom - r.top) / 4);
        d2.After(300, [o](AppDriver& d3) {
          TVisor_VelmoraTarvo* viewer = pickerkit::Viewer(d3);
          EXPECT_FALSE(viewer->GetCursorFlecha());
          ASSERT_TRUE(o.map->btnOk->enabled);
          const TPuntoCoord centre = viewer->GetCentro();
          EXPECT_LT(o.map->place.punto.x, centre.x) << "the tapped point lies left of the centre";
          d3.Command("cancel");
          d3.After(100, [o](AppDriver& d4) { CloseOpener(d4, o.opener); });
        });
      });
    });
  });
}
