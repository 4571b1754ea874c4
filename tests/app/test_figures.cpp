// Figures as the user's settings say: every coordinate shown in the coordinate format chosen
// (a waypoint's properties, a point picked on the map, a typed position, where am I), every
// speed and distance in the unit system chosen (the speed settings, the speed lock, a point by
// bearing and distance), and the trip's counters, which go on across the searches and routes
// of a drive, its maximum the fastest the drive went.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>

#include "AppTestPages.h"
#include "MapPageKit.h"
#include "PropertiesKit.h"
#include "controls/ElementTextBox.h"
#include "engine/Settings.h"
#include "engine/Units.h"
#include "engine/viewer/Visor.h"
#include "pages/map/PageWhereIAm.h"
#include "pages/menus/PageContextMenu.h"
#include "pages/places/PageChooseLocation.h"
#include "pages/places/PageMenuGotoByCourseAndDistance.h"

namespace {

constexpr int32_t kLatitude = 934, kLongitude = 935;
constexpr int32_t kPosition = 19;  // the position as a list row writes it

struct Format {
  const char* choice;  // as Units > Coordinate format lists it
  bool minutes;
};
const Format kFormats[] = {{"Decimal degrees", false}, {"Degrees and minutes", true}};

// A coordinate of a properties row as a list row writes it in the same format: degrees and
// minutes as they are; decimal degrees signed instead of the direction letter. Any other text
// (another format) stays as it is, and so differs.
std::string AsInList(const std::string& row) {
  std::smatch m;
  if (std::regex_match(row, m, std::regex("([0-9]+\\.[0-9]{5})\xC2\xBA ([NSEW])")))
    return (m[2] == "S" || m[2] == "W" ? "-" : "") + m[1].str();
  return row;
}

// Whether a text holds a position in the format: both coordinates in decimal degrees, or a
// latitude in degrees and minutes; and none in the other one.
bool HoldsPositionIn(const std::string& text, bool minutes) {
  const bool decimal = std::regex_search(text, std::regex("[0-9]+\\.[0-9]{5}, -?[0-9]+\\.[0-9]{5}"));
  const bool inMinutes = std::regex_search(text, std::regex("[0-9]+\xC2\xBA ?[0-9]{2}\\.[0-9]{3}' ?[NS]"));
  return minutes ? inMinutes && !decimal : decimal && !inMinutes;
}

// The latitude and longitude rows of a properties page, as the list row of its element writes
// the position.
std::string RowsAsInList(TPageProperties3* page) {
  const std::string latitude = mappage::EditorValue(props::Editor(page, "combobox:934"));
  const std::string longitude = mappage::EditorValue(props::Editor(page, "combobox:935"));
  return AsInList(latitude) + ", " + AsInList(longitude);
}

std::string PositionOf(TElementoGPS* element) {
  TValCampo v;
  return element && element->Retorna_Val_Campo(kPosition, v) ? v.texto.c_str() : "<none>";
}

TValCampo Field(AppDriver& d, int32_t field) {
  TValCampo v;
  d.App()->Engine().Retorna_Val_Campo_Global(field, v);
  return v;
}

void Drive(AppDriver& d, double ms) {
  d.Offscreen()->Clock().Advance(ms);
  d.App()->Engine().Visor()->Pulso();
}

}  // namespace

// Units > Coordinate format, then each place a coordinate shows: a waypoint's properties (the
// same figures as its list row), the properties of a point picked on the map with a right
// click, Itinerary > Add > Position, and Where am I?.
TEST(AppFigures, EveryCoordinateShownFollowsTheCoordinateFormat) {
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.choice);
    AppDriver driver(R"({"simulation": {"hold": true}, "settings": {"mode.onRoad": 1}})");
    driver.SetWindowSize(800, 480);
    driver.Run("", [&format](AppDriver& d) {
      d.After(300, [&format](AppDriver& d2) {
        ASSERT_TRUE(mappage::ChangeSetting(d2, 501, "units", "combobox:979", format.choice));
        // A waypoint of the demo: its properties say what its list row says.
        TElementoGPS* waypoints = d2.App()->Engine().Pueblo().Balizas();
        ASSERT_GT(waypoints->NumHijos(), 0);
        TElementoGPS* waypoint = waypoints->Hijo(0);
        TPageProperties3* page = props::Open(d2, waypoint, 0);
        ASSERT_NE(props::Editor(page, "combobox:934"), nullptr);
        EXPECT_EQ(RowsAsInList(page), PositionOf(waypoint)) << "a waypoint's properties";
        EXPECT_TRUE(HoldsPositionIn(PositionOf(waypoint), format.minutes)) << PositionOf(waypoint);
        DropAll(d2);
        // Itinerary > Add > Position: the typed position's page starts at the current one.
        auto* chooser = new TPageChooseLocation(d2.App(), "", 0, 0);
        d2.UI()->ShowPage(chooser);
        TVOZADEzarerCommand typed(chooser, "selectCoordinates");
        chooser->OnCommand(typed);
        page = OpenTop<TPageProperties3>(d2);
        ASSERT_NE(page, nullptr) << d2.PageStack();
        EXPECT_EQ(RowsAsInList(page), PositionOf(page->element)) << "a typed position";
        EXPECT_TRUE(HoldsPositionIn(Field(d2, kPosition).texto.c_str(), format.minutes));
        DropAll(d2);
        // Where am I?: the address line ends with the position.
        d2.App()->ExecuteCommandNumber(188);
        auto* where = OpenTop<TPageWhereIAm>(d2);
        ASSERT_NE(where, nullptr) << d2.PageStack();
        const std::string address = where->FindById("lblCurrentAddress", true)->label.c_str();
        EXPECT_TRUE(HoldsPositionIn(address, format.minutes)) << address;
        DropAll(d2);
        // A right click on the map, then Properties: the point's rows.
        const mappage::Box map = mappage::On(MapPage(d2)->gadget);
        const int32_t x = (map.l + map.r) / 2 + 40, y = (map.t + map.b) / 2 - 30;
        d2.Offscreen()->InjectMouseMove(x, y);
        d2.Offscreen()->InjectClick(x, y, TOffscreenBackend::TMouseButton::Right);
        d2.After(500, [&format](AppDriver& d3) {
          auto* menu = OpenTop<TPageContextMenu>(d3);
          ASSERT_NE(menu, nullptr) << d3.PageStack();
          const int32_t row = RowWithText(menu->lstItems, "Properties");
          ASSERT_GE(row, 0) << JoinedRowTexts(menu->lstItems, "|");
          ChooseMenuRow(d3, menu->lstItems, row);
          d3.After(300, [&format](AppDriver& d4) {
            TPageProperties3* point = OpenTop<TPageProperties3>(d4);
            ASSERT_NE(point, nullptr) << d4.PageStack();
            EXPECT_EQ(RowsAsInList(point), PositionOf(point->element)) << "a point picked on the map";
            EXPECT_TRUE(HoldsPositionIn(PositionOf(point->element), format.minutes)) << PositionOf(point->element);
            DropAll(d4);
          });
        });
      });
    });
  }
}

// Imperial units: Speed alerts shows its two speeds in mph (kept in km/h, so metric reads them
// as before), takes typed mph, and the speed lock locks at the limit in mph; Go by bearing and
// distance takes feet and names them.
TEST(AppFigures, SpeedsAndDistancesFollowTheUnitSystem) {
  struct Case {
    const char* system;
    const char* speedUnit;
    const char* shownMargin;  // 8 km/h stored
    const char* distanceLabel;
    double typedMetres;  // 1000 typed
  } cases[] = {{"Metric", "km/h", "8", "Distance (m)", 1000}, {"Imperial", "mph", "5", "Distance (ft)", 304.8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    AppDriver driver(R"({"settings": {"mode.onRoad": 1, "speed.alertMargin": 8}})");
    driver.SetWindowSize(800, 480);
    driver.Run("", [&c](AppDriver& d) {
      ASSERT_TRUE(mappage::ChangeSetting(d, 501, "units", "combobox:978", c.system));
      TConfig& config = d.App()->Engine().Config();
      // Speed alerts: the rows' units and values.
      TPageProperties3* page = mappage::OpenSettings(d, 501, "speed");
      ASSERT_NE(page, nullptr) << d.PageStack();
      auto* margin = dynamic_cast<TVOZADEzarerElementTextBox*>(props::Editor(page, "textbox:982"));
      auto* lock = dynamic_cast<TVOZADEzarerElementTextBox*>(props::Editor(page, "textbox:983"));
      ASSERT_NE(margin, nullptr);
      ASSERT_NE(lock, nullptr);
      for (TVOZADEzarerElement* row : {static_cast<TVOZADEzarerElement*>(margin), static_cast<TVOZADEzarerElement*>(lock)}) {
        EXPECT_EQ(props::RowText(row, "lblFieldUnits"), c.speedUnit);
        const std::string title = props::RowText(row, "lblFieldTitle");
        EXPECT_EQ(title.find("km/h"), std::string::npos) << title;
      }
      EXPECT_EQ(std::string(margin->value.c_str()), c.shownMargin);
      // 25 typed into the lock's row: 25 of the unit shown, kept in km/h.
      lock->value = "25";
      props::Raise(lock, "textBoxValueChanged");
      const double kmh = std::string(c.speedUnit) == "mph" ? 25 * 1.609344 : 25;
      EXPECT_NEAR(config.limiteBloqueoVelocidad.GetValor(), kmh, 1e-6);
      EXPECT_EQ(config.limiteAlertaVelocidad.GetValor(), 8) << "a row not edited keeps its stored value";
      mappage::LeaveSettings(d);
      // Go by bearing and distance: the label names the unit; 1000 typed is 1000 of it.
      d.App()->ExecuteCommandNumber(2470);
      auto* bearing = OpenTop<TPageMenuGotoByCourseAndDistance>(d);
      ASSERT_NE(bearing, nullptr) << d.PageStack();
      EXPECT_EQ(std::string(bearing->FindById("lblDistance", true)->label.c_str()), c.distanceLabel);
      bearing->txtBearing->value = "90";
      bearing->txtDistance->value = "1000";
      d.Command("refresh");
      d.Command("ok");
      char metres[32];
      std::snprintf(metres, sizeof metres, "rad, %.1f m)", c.typedMetres);
      EXPECT_TRUE(d.JournalHas(metres)) << metres;
      DropAll(d);
      // The lock: at 20 of the unit shown, under a limit of 25 in it, the input stays free; at
      // 30 it locks.
      TValCampo speed;
      speed.numero = 20;
      d.App()->Engine().Valores().SetEscenario(21, speed);
      d.After(5000, [&c](AppDriver& d2) {
        EXPECT_FALSE(d2.UI()->inputLocked) << "20 is below 25 " << c.speedUnit;
        TValCampo faster;
        faster.numero = 30;
        d2.App()->Engine().Valores().SetEscenario(21, faster);
        d2.After(5000, [&c](AppDriver& d3) {
          EXPECT_TRUE(d3.UI()->inputLocked) << "30 is above 25 " << c.speedUnit;
          TValCampo standing;
          d3.App()->Engine().Valores().SetEscenario(21, standing);
          d3.After(5000, [](AppDriver& d4) { EXPECT_FALSE(d4.UI()->inputLocked) << "standing still"; });
        });
      });
    });
  }
}

// The trip's counters go on across a search: Find an address starts a route and a new drive,
// and the trip's distance, time and maximum speed keep what the drive before it gave; the
// maximum is at least the fastest the speed field showed.
TEST(AppFigures, TheTripGoesOnAcrossASearchAndItsMaximumIsTheFastest) {
  AppDriver driver(R"({"settings": {"mode.onRoad": 1}})");
  driver.SetWindowSize(800, 480);
  driver.Run("", [](AppDriver& d) {
    double fastest = 0;
    for (int i = 0; i < 6 * 60; i++) {
      Drive(d, 1000);
      fastest = std::max(fastest, Field(d, 21).numero);
      EXPECT_GE(Field(d, 9).numero + 0.5, fastest) << "second " << i;
    }
    ASSERT_GT(fastest, 30);
    const double distance = Field(d, 2).numero * (Field(d, 2).unidad == TUnidades::kKm ? 1000 : 1);
    const double time = Field(d, 3).numero;
    ASSERT_GT(distance, 1000);
    FindAddressAndOk(d);
    for (int i = 0; i < 20; i++) {
      Drive(d, 1000);
      fastest = std::max(fastest, Field(d, 21).numero);
      EXPECT_GE(Field(d, 9).numero + 0.5, fastest) << "the maximum is the fastest of the trip, second " << i;
    }
    const double after = Field(d, 2).numero * (Field(d, 2).unidad == TUnidades::kKm ? 1000 : 1);
    EXPECT_GT(after, distance) << "the trip's distance goes on";
    EXPECT_GE(Field(d, 3).numero, time + 19) << "the trip's time goes on";
  });
}
