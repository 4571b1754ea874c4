// The dashboards of darkness skins through the application driver: the destination
// dashboard's fields from the layout (normal and ANT+), the control dashboard's destination,
// field texts, profile and track controls, and both pages' commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "FixtureSkins.h"
#include "StripControlKit.h"
#include "WindowSizes.h"
#include "controls/ElementAutoFitLabel.h"
#include "controls/ElementButton.h"
#include "elements/ElementBox.h"
#include "engine/Elements.h"
#include "engine/Settings.h"
#include "offscreen/OffscreenBackend.h"
#include "map/GadgetPolivalentDataItem.h"
#include "map/PolivalentLayout.h"
#include "pages/datafields/DataFieldsPage.h"
#include "pages/datafields/PageControl3.h"
#include "pages/datafields/PageDestination3.h"
#include "pages/menus/PageMenu.h"
#include "pages/datafields/PageTriplog3.h"


namespace {

// Each position of the built page: the field number of its box, " hidden" when its title and
// units are hidden, "" when the position is empty.
std::vector<std::string> Positions(TPageDestination3* page) {
  std::vector<std::string> texts;
  for (TVOZADEzarerElementBox* position : DataFieldPositions(page->built)) {
    std::string text;
    if (position->childElements.Count() > 0) {
      auto* box = dynamic_cast<TVOZADEzarerElementBox*>(position->childElements.At(0));
      text = box ? std::to_string(box->tagValue) : "not a box";
      TVOZADEzarerElement* title = box ? box->FindById("lblTitle", false) : nullptr;
      if (title && !title->visible) text += " hidden";
    }
    texts.push_back(text);
  }
  return texts;
}

// The count of the journal lines that are text.
int32_t JournalLinesEqual(AppDriver& d, const std::string& text) {
  int32_t n = 0;
  for (const std::string& line : d.Journal())
    if (line == text) n++;
  return n;
}

// A field value carrying element (null: a valid value that carries none).
TValCampo Carrying(TElementoGPS* element) {
  TValCampo value;
  value.valido = true;
  value.objeto = element;
  value.tieneObjeto = element != nullptr;
  if (element) value.texto = element->GetNombre();
  return value;
}

}  // namespace

TEST(AppDashboards, DestinationFieldsFromTheLayoutOfTheSensorMode) {
  struct Case {
    const char* normal;
    const char* antPlus;
    bool useAntPlus;
    std::vector<std::string> positions;
  };
  const Case cases[] = {
      // 0 takes no position; the engine's destination fields fill the positions left.
      {"x:0,5,0,7", "x:9", false, {"5", "7", "356", "15", "16", "17", "21", "8"}},
      // Ids beyond the eight positions are ignored.
      {"x:1,2,3,4,5,6,7,8,9,10;P:11", "", false, {"1", "2", "3", "4", "5", "6", "7", "8"}},
      // The ANT+ layout while the sensors are ANT+.
      // (a destination field the layout shows already is not shown twice).
      {"x:5", "y:9,8", true, {"9", "8", "356", "15", "16", "17", "21", "300"}},
  };
  RunOnFixtureSkin("nightdarkness", [&](AppDriver& d) {
    TConfig& config = d.App()->Engine().Config();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.normal);
      config.antPlus.SetValor(false);
      d.App()->Engine().LayoutCampos().SetValorTexto(c.normal);
      config.antPlus.SetValor(true);
      d.App()->Engine().LayoutCampos().SetValorTexto(c.antPlus);
      config.antPlus.SetValor(c.useAntPlus);
      d.App()->ExecuteCommandNumber(617);
      TPageDestination3* page = OpenTop<TPageDestination3>(d);
      ASSERT_NE(page, nullptr);
      ASSERT_NE(page->built, nullptr);
      EXPECT_EQ(page->built->parent, page->boxSlider);
      EXPECT_EQ(Positions(page), c.positions);
      EXPECT_EQ(page->timerInterval + 1, 1000u);
      DropTop(d);
    }
    config.antPlus.SetValor(false);
  });
}

TEST(AppDashboards, DestinationBuildsOnePageFromFaultyLayouts) {
  const std::vector<std::string> destination = {"356", "15", "16", "17", "21", "8", "300", "18"};
  std::string many = "x:";
  for (int32_t i = 0; i < 200; i++) many += (i ? "," : "") + std::to_string(i % 7 + 1);
  const struct {
    std::string layout;
    std::vector<std::string> positions;
  } cases[] = {
      // Without fields of the layout the engine's destination fields fill every position.
      {"", destination},
      {"x:", destination},
      // The entry "::" reads as 0 and takes no position.
      {":::", destination},
      // Text reads as 0; the empty entry is dropped by the layout's reading.
      {"x:a,,5", {"5", "356", "15", "16", "17", "21", "8", "300"}},
      {"x:999999", {"999999", "356", "15", "16", "17", "21", "8", "300"}},
      {many, {"1", "2", "3", "4", "5", "6", "7", "1"}},
  };
  RunOnFixtureSkin("nightdarkness", [&](AppDriver& d) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.layout.substr(0, 20));
      d.App()->Engine().LayoutCampos().SetValorTexto(c.layout.c_str());
      d.App()->ExecuteCommandNumber(617);
      TPageDestination3* page = OpenTop<TPageDestination3>(d);
      ASSERT_NE(page, nullptr);
      ASSERT_NE(page->built, nullptr);
      EXPECT_EQ(Positions(page), c.positions);
      page->OnTimer();
      DropTop(d);
    }
  });
}

TEST(AppDashboards, DestinationCommands) {
  RunOnFixtureSkin("nightdarkness", [&](AppDriver& d) {
    const struct {
      const char* command;
      bool closed;
      bool result;
      bool handled;
    } rows[] = {{"goToDestinationPage", true, true, true},
                {"cancel", true, false, true},
                {"load", false, false, true},
                {"refreshButtons", false, false, true},
                {"noSuchCommand", false, false, false}};
    for (const auto& row : rows) {
      d.App()->ExecuteCommandNumber(617);
      TPageDestination3* page = OpenTop<TPageDestination3>(d);
      ASSERT_NE(page, nullptr);
      bool handled = false;
      handled = SendAsItself(page, row.command);
      EXPECT_EQ(page->closed, row.closed) << row.command;
      if (row.closed) {
        EXPECT_EQ(page->result, row.result) << row.command;
      }
      EXPECT_EQ(handled, row.handled) << row.command;
      DropTop(d);
    }
    // The "Trip log" button leaves the destination dashboard for the trip log.
    d.App()->ExecuteCommandNumber(617);
    ASSERT_NE(OpenTop<TPageDestination3>(d), nullptr);
    SendAsItself(OpenTop<TPageDestination3>(d), "goToTriplogPage");
    EXPECT_EQ(TopPage(d), "TPageTriplog3()");
    DropTop(d);
    d.App()->ExecuteCommandNumber(617);
    ASSERT_NE(OpenTop<TPageDestination3>(d), nullptr);
    SendAsItself(OpenTop<TPageDestination3>(d), "returnToMap");
    d.After(100, [](AppDriver& d2) { EXPECT_EQ(d2.UI()->pages.Count(), 1); });
  });
}

TEST(AppDashboards, ControlShowsDestinationFieldsAndProfile) {
  RunOnFixtureSkin("nightdarkness", [&](AppDriver& d) {
    auto track = std::make_unique<TElementoGPS>(TElementoGPS::kTipoTrack, "Morning ride");
    auto route = std::make_unique<TElementoGPS>(TElementoGPS::kTipoRuta, "To the lake");
    TValCampo nothing;  // not a valid value
    const struct {
      TValCampo field355;
      TValCampo field356;
      const char* destination;
    } destinations[] = {
        {Carrying(track.get()), Carrying(route.get()), "Morning ride"},
        {Carrying(nullptr), Carrying(route.get()), "To the lake"},
        {nothing, Carrying(route.get()), "To the lake"},
        {Carrying(nullptr), Carrying(nullptr), "SIN NAVEGAR"},
        {nothing, nothing, "SIN NAVEGAR"},
    };
    stripkit::SetField(d, 346, 0, "12:34");
    for (const auto& row : destinations) {
      stripkit::SetFieldValue(d, 355, row.field355);
      stripkit::SetFieldValue(d, 356, row.field356);
      d.App()->ExecuteCommandNumber(615);
      TPageControl3* page = OpenTop<TPageControl3>(d);
      ASSERT_NE(page, nullptr);
      EXPECT_STREQ(page->lblDestination->label.c_str(), row.destination);
      for (TVOZADEzarerElement* label : {page->lblMainField, page->lblSecondField1, page->lblSecondField2})
        EXPECT_STREQ(label->label.c_str(), "12:34");
      EXPECT_STREQ(page->lblTitleDestination->label.c_str(), "titulin Destination");
      EXPECT_STREQ(page->lblTitleTriplog->label.c_str(), "titulin Triplog");
      DropTop(d);
    }
    // The destination follows the engine on the page's beat.
    stripkit::SetFieldValue(d, 355, nothing);
    stripkit::SetFieldValue(d, 356, nothing);
    d.App()->ExecuteCommandNumber(615);
    TPageControl3* page = OpenTop<TPageControl3>(d);
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->lblDestination->label.c_str(), "SIN NAVEGAR");
    stripkit::SetFieldValue(d, 356, Carrying(route.get()));
    TConfig& config = d.App()->Engine().Config();
    const struct {
      int32_t profile;
      const char* key;  // null: the label stays as it was
    } profiles[] = {{0, "{R118}"}, {1, "{R121}"}, {2, "{R122}"}, {3, "{H454}"}, {4, nullptr}, {-1, nullptr}};
    for (const auto& row : profiles) {
      const std::string before = page->lblProfile->label.c_str();
      config.perfilRouting.SetValorModo(row.profile);
      page->OnTimer();
      const std::string expected = row.key ? d.UI()->Translate(row.key).c_str() : before;
      EXPECT_EQ(page->lblProfile->label.c_str(), expected) << row.profile;
    }
    EXPECT_STREQ(page->lblDestination->label.c_str(), "To the lake");
    config.perfilRouting.SetValorModo(0);
    DropTop(d);
  });
}

TEST(AppDashboards, ControlTrackControlsFollowStateSettingAndHideSwitch) {
  RunOnFixtureSkin("nightdarkness", [&](AppDriver& d) {
    TConfig& config = d.App()->Engine().Config();
    d.App()->ExecuteCommandNumber(615);
    TPageControl3* page = OpenTop<TPageControl3>(d);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->track.btnTrackPause, nullptr);
    const struct {
      int32_t state;
      int32_t setting;
      bool hide;
      const char* status;  // null: as before
      const char* pause;
      int32_t pressed;
      bool allowed;
      bool stopEnabled;
    } rows[] = {
        {0, 0, false, "{H1110}", "{H1014}", 0, true, false},
        {-1, 0, false, "{H1109}", "{H1218}", 1, true, true},
        {1, 0, false, "{H1108}", "{H9}", 0, true, true},
        {1, 3, false, "{H1108}", "{H9}", 0, false, true},
        {-1, 3, false, "{H1109}", "{H1218}", 1, false, true},
        {0, 3, true, nullptr, nullptr, 1, false, true},  // hidden: nothing else changes
    };
    for (const auto& row : rows) {
      config.estadoGrabacionTrack.SetValor(row.state);
      config.ajusteTrack.SetValor(row.setting);
      config.ocultarControlesTrack.SetValor(row.hide);
      page->OnTimer();
      const std::string label = std::to_string(row.state) + " " + std::to_string(row.setting) + (row.hide ? " hidden" : "");
      EXPECT_EQ(page->track.boxTrack->visible, !row.hide) << label;
      if (row.status) {
        EXPECT_EQ(page->track.lblTrackStatus->label, d.UI()->Translate(row.status)) << label;
        EXPECT_EQ(page->track.btnTrackPause->label, d.UI()->Translate(row.pause)) << label;
      }
      EXPECT_EQ(page->track.btnTrackPause->showPressed, row.pressed) << label;
      EXPECT_EQ(page->track.btnTrackRecord->enabled, row.allowed) << label;
      EXPECT_EQ(page->track.btnTrackPause->enabled, row.allowed) << label;
      EXPECT_EQ(page->track.btnTrackStop->enabled, row.stopEnabled) << label;
    }
    config.ocultarControlesTrack.SetValor(false);
    config.ajusteTrack.SetValor(0);
    // "trackRecord" runs 290 only while it is not checked, and the page shows the new state.
    config.estadoGrabacionTrack.SetValor(1);
    const int32_t before = JournalLinesEqual(d, "app ExecuteCommand 290");
    SendAsItself(page, "trackRecord");
    EXPECT_EQ(JournalLinesEqual(d, "app ExecuteCommand 290"), before);
    config.estadoGrabacionTrack.SetValor(0);
    page->OnTimer();
    SendAsItself(page, "trackRecord");
    EXPECT_EQ(JournalLinesEqual(d, "app ExecuteCommand 290"), before + 1);
    EXPECT_EQ(config.estadoGrabacionTrack.GetValor(), 1);
    EXPECT_EQ(page->track.lblTrackStatus->label, d.UI()->Translate("{H1108}"));
    SendAsItself(page, "trackPause");
    EXPECT_EQ(config.estadoGrabacionTrack.GetValor(), -1);
    EXPECT_EQ(page->track.lblTrackStatus->label, d.UI()->Translate("{H1109}"));
    SendAsItself(page, "trackStop");
    EXPECT_EQ(config.estadoGrabacionTrack.GetValor(), 0);
    EXPECT_EQ(page->track.lblTrackStatus->label, d.UI()->Translate("{H1110}"));
    DropTop(d);
  });
}

TEST(AppDashboards, ControlCommands) {
  FixtureSkins skins;
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    ASSERT_TRUE(skins.Use(d, "nightdarkness"));
    // The dashboards open with the control page's own result event.
    const struct {
      const char* command;
      int32_t number;
      std::string top;
    } opens[] = {{"goToTriplogPage", 616, "TPageTriplog3()"}, {"goToDestinationPage", 617, "TPageDestination3()"}};
    for (const auto& row : opens) {
      TVOZADEzarerCommand opener(nullptr, "controlEnd");
      d.App()->ExecuteCommandNumber(615, &opener);
      TPageControl3* page = OpenTop<TPageControl3>(d);
      ASSERT_NE(page, nullptr);
      SendAsItself(page, row.command);
      EXPECT_TRUE(d.JournalHas("app ExecuteCommand " + std::to_string(row.number))) << row.command;
      EXPECT_EQ(TopPage(d), row.top);
      EXPECT_STREQ(d.UI()->GetTopPage()->resultEvent.name.c_str(), "controlEnd") << row.command;
      DropTop(d);
      DropTop(d);
    }
    d.App()->ExecuteCommandNumber(615);
    TPageControl3* page = OpenTop<TPageControl3>(d);
    ASSERT_NE(page, nullptr);
    SendAsItself(page, "goToProfilePage");
    EXPECT_TRUE(d.JournalHas("app ExecuteCommand 561"));
    while (d.UI()->GetTopPage() != page && d.UI()->pages.Count() > 2) DropTop(d);
    // The menu of darkness skins, answering "refresh".
    SendAsItself(page, "showMenu");
    auto* menu = dynamic_cast<TPageMenu3*>(d.UI()->GetTopPage());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->startEntry, -1);
    EXPECT_STREQ(menu->resultEvent.name.c_str(), "refresh");
    EXPECT_EQ(menu->resultEvent.sender, page);
    DropTop(d);
    bool handled = true;
    handled = SendAsItself(page, "noSuchCommand");
    EXPECT_FALSE(handled);
    SendAsItself(page, "next");
    EXPECT_TRUE(page->closed);
    EXPECT_TRUE(page->result);
    EXPECT_TRUE(d.JournalHas("app ExecuteCommand 193"));
    EXPECT_EQ(TopPage(d), "TPagePolivalentData(true, false)");
    DropTop(d);
    // Elsewhere the menu command does nothing.
    ASSERT_TRUE(skins.Use(d, "default"));
    d.UI()->ShowPage(new TPageControl3(d.App()));
    page = OpenTop<TPageControl3>(d);
    ASSERT_NE(page, nullptr);
    const int32_t pages = d.UI()->pages.Count();
    SendAsItself(page, "showMenu");
    EXPECT_EQ(d.UI()->pages.Count(), pages);
    SendAsItself(page, "cancel");
    EXPECT_TRUE(page->closed);
    EXPECT_FALSE(page->result);
    d.UI()->ShowPage(new TPageControl3(d.App()));
    SendAsItself(d.UI()->GetTopPage(), "previous");
    d.After(100, [](AppDriver& d2) { EXPECT_EQ(d2.UI()->pages.Count(), 1); });
  });
}

// The dashboards' text white (the skin's text white, a hair off the page white that the night
// themes turn dark): every channel at least 0xF8.
namespace {
bool DashboardWhite(uint32_t colour) {
  return (colour & 0xFF) >= 0xF8 && ((colour >> 8) & 0xFF) >= 0xF8 && ((colour >> 16) & 0xFF) >= 0xF8;
}
}  // namespace

TEST(AppDashboards, DestinationFillsEveryBoxAndShowsTheSpeedInTheValuesColour) {
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    d.App()->ExecuteCommandNumber(617);
    TPageDestination3* page = OpenTop<TPageDestination3>(d);
    ASSERT_NE(page, nullptr);
    // The demo layout's bar (speed, heading, next manoeuvre), then the destination's fields.
    EXPECT_EQ(Positions(page), (std::vector<std::string>{"21", "47 hidden", "300", "356", "15", "16", "17", "8"}));
    TVOZADEzarerElementBox* speed =
        dynamic_cast<TVOZADEzarerElementBox*>(DataFieldPositions(page->built)[0]->childElements.At(0));
    ASSERT_NE(speed, nullptr);
    TVOZADEzarerElement* value = speed->FindById("lblValue", false);
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(DashboardWhite(static_cast<uint32_t>(value->foregrounds[TVOZADEzarerElement::kStateNormal])))
        << "the dashboard's white, not the map's dark text";
  });
}

// In a portrait window the route's name ("To Kestrel Lighthouse") is wider than its box at
// the value's size: it ends in "..." inside the box instead of running into the box's edge.
TEST(AppDashboards, DestinationCutsALongRouteNameWithAnEllipsis) {
  AppDriver driver;
  driver.SetWindowSize(480, 800);
  driver.Run("", [&](AppDriver& d) {
    d.App()->ExecuteCommandNumber(617);
    d.After(300, [](AppDriver& d2) {
      TPageDestination3* page = OpenTop<TPageDestination3>(d2);
      ASSERT_NE(page, nullptr);
      TVOZADEzarerElementAutoFitLabel* value = nullptr;
      TVOZADEzarerElementBox* field = nullptr;
      for (TVOZADEzarerElementBox* position : DataFieldPositions(page->built)) {
        auto* box = position->childElements.Count() > 0
                        ? dynamic_cast<TVOZADEzarerElementBox*>(position->childElements.At(0))
                        : nullptr;
        if (!box || box->tagValue != 356) continue;
        field = box;
        VectorP<TVOZADEzarerElement> all(8, 8, false);
        box->CollectDescendants(all, false);
        for (int32_t i = 0; i < all.Count() && !value; i++)
          value = dynamic_cast<TVOZADEzarerElementAutoFitLabel*>(all.At(i));
        all.Clear(false);
      }
      ASSERT_NE(value, nullptr);
      ASSERT_GT(value->label.Strlen(), 12) << value->label.c_str();
      TVOZADEzarerTextSize size;
      d2.UI()->MeasureText(size, value->font, value->label, -1, 0);
      TVOZADEzarerRect r, shown;
      value->GetAbsoluteRect(r);
      field->GetAbsoluteRect(shown);
      r.right = std::min(r.right, shown.right - field->padding.GetRight());
      ASSERT_GT(size.width, r.right - r.left) << "the name fits: nothing to cut at this size";
      // The text's white: none in the last columns of the value's box, where a cut name's
      // letters would run on.
      TOffscreenBackend* off = d2.Offscreen();
      int32_t white = 0, whiteInside = 0;
      for (int32_t y = r.top; y < r.bottom; y++) {
        for (int32_t x = r.left; x < r.right; x++) {
          if (!DashboardWhite(off->FramePixel(x, y))) continue;
          whiteInside++;
          if (x >= r.right - 3) white++;
        }
      }
      EXPECT_GT(whiteInside, 50) << "the name is drawn";
      EXPECT_EQ(white, 0) << "letters run into the box's right edge";
    });
  });
}

// Both dashboards at both window shapes: the field boxes of a column share their left and
// right edges whatever they show, the compass cell has the other cells' background (no yellow
// anywhere on the dark page), and a value the engine does not know reads as two dashes.
TEST(AppDashboards, CellsLineUpAndTheCompassCellMatchesTheOthers) {
  for (int32_t command : {kCommandTriplog, kCommandDestination}) {
    SCOPED_TRACE(command);
    AtEachWindowSize({{480, 800}, {1024, 600}}, [command](AppDriver& d, const WindowSize& size) {
      stripkit::SetField(d, 15, 0, "");       // no route: nothing to tell
      stripkit::SetField(d, 16, 0, "--:--");
      d.App()->Engine().LayoutCampos().SetValorTexto("Bar:21,47,300");
      d.App()->ExecuteCommandNumber(command);
      d.After(1500, [command, &size](AppDriver& d2) {
        if (const char* folder = std::getenv("ONDREL_MENU_FRAMES"))
          d2.SaveFramePng(std::string(folder) + "/dashboard" + std::to_string(command) + "_" + size.Name() + ".png");
        auto* page = d2.UI()->GetTopPage();
        std::vector<TVOZADEzarerElementBox*> positions;
        if (auto* trip = dynamic_cast<TPageTriplog3*>(page)) positions = DataFieldPositions(
            dynamic_cast<TVOZADEzarerElementBox*>(trip->boxSlider->childElements.At(0)));
        if (auto* destination = dynamic_cast<TPageDestination3*>(page)) positions = DataFieldPositions(destination->built);
        ASSERT_GE(positions.size(), 6u);
        std::vector<TVOZADEzarerRect> cells;
        TVOZADEzarerRect compass{};
        for (TVOZADEzarerElementBox* position : positions) {
          ASSERT_GT(position->childElements.Count(), 0);
          auto* box = dynamic_cast<TVOZADEzarerElementBox*>(position->childElements.At(0));
          TVOZADEzarerRect r;
          box->GetAbsoluteRect(r);
          cells.push_back(r);
          if (box->tagValue == 47) compass = r;
          VectorP<TVOZADEzarerElement> all(8, 8, false);
          box->CollectDescendants(all, false);
          for (int32_t i = 0; i < all.Count(); i++) {
            auto* label = dynamic_cast<TVOZADEzarerElementAutoFitLabel*>(all.At(i));
            if (label && (box->tagValue == 15 || box->tagValue == 16)) {
              EXPECT_STREQ(label->label.c_str(), TGadgetPolivalentDataItem::kUnknownValue) << box->tagValue;
            }
          }
          all.Clear(false);
        }
        for (size_t i = 2; i < cells.size(); i++) {
          EXPECT_EQ(cells[i].left, cells[i % 2].left) << "cell " << i;
          EXPECT_EQ(cells[i].right, cells[i % 2].right) << "cell " << i;
        }
        ASSERT_GT(compass.right, compass.left);
        TOffscreenBackend* off = d2.Offscreen();
        int32_t yellow = 0;
        for (int32_t y = compass.top; y < compass.bottom; y++)
          for (int32_t x = compass.left; x < compass.right; x++) {
            const uint32_t p = off->FramePixel(x, y);
            const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            yellow += r > 200 && g > 200 && b < 80 ? 1 : 0;
          }
        EXPECT_EQ(yellow, 0) << "the compass cell is yellow";
        DropTop(d2);
      });
    });
  }
}

// The track controls of the control panel (the darkness skins' dashboard, the status page of
// the others) at every size and language: each button stands inside its row, and the pause
// button ("Start" while nothing is recorded, green; yellow while recording) reads at least
// 4.5:1 against its face in each of its looks.
TEST(AppDashboards, ControlTrackButtonsFitTheirRowAndRead) {
  const struct {
    int32_t width, height, language;
  } cases[] = {{1920, 1080, 0}, {1280, 720, 0}, {800, 480, 1}, {320, 240, 0}};
  for (const char* skin : {"nightdarkness", "default"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << skin << " " << c.width << "x" << c.height << " language " << c.language);
      FixtureSkins skins;
      AppDriver driver;
      driver.SetWindowSize(c.width, c.height);
      driver.Run("", [&](AppDriver& d) {
        ASSERT_TRUE(skins.Use(d, skin));
        ASSERT_TRUE(d.App()->Engine().CambiaIdioma(c.language));
        TConfig& config = d.App()->Engine().Config();
        for (int32_t state : {0, 1, -1}) {
          SCOPED_TRACE(testing::Message() << "recording state " << state);
          config.estadoGrabacionTrack.SetValor(state);
          d.App()->ExecuteCommandNumber(615);
          TVOZADEzarerElementPage* page = d.UI()->GetTopPage();
          ASSERT_NE(page, nullptr);
          page->Layout();
          auto* row = dynamic_cast<TVOZADEzarerElementBox*>(page->FindById("boxTrack", true));
          ASSERT_NE(row, nullptr);
          // The buttons stand inside the row's padding, all as high as one another.
          TRectIG rowRect;
          row->GetScreenRect(rowRect);
          rowRect.top += row->padding.GetTop();
          rowRect.bottom -= row->padding.GetBottom();
          int32_t buttonHeight = -1;
          for (const char* id : {"btnTrackRecord", "btnTrackPause", "btnTrackStop"}) {
            TVOZADEzarerElement* button = row->FindById(id, true);
            ASSERT_NE(button, nullptr) << id;
            TRectIG r;
            button->GetScreenRect(r);
            EXPECT_GE(r.top, rowRect.top) << id;
            EXPECT_LE(r.bottom, rowRect.bottom) << id;
            if (buttonHeight < 0) buttonHeight = r.Height();
            EXPECT_EQ(r.Height(), buttonHeight) << id;
          }
          auto* pause = page->FindById("btnTrackPause", true);
          ASSERT_NE(pause, nullptr);
          if (state == 0) {
            EXPECT_STREQ(pause->label.c_str(), d.UI()->Translate("{H1014}").c_str());
          }
          for (int32_t look : {TVOZADEzarerElement::kStateNormal, TVOZADEzarerElement::kStateFocus,
                               TVOZADEzarerElement::kStatePressed, TVOZADEzarerElement::kStateHover}) {
            const TDibIG* face = pause->backgrounds[look].bitmap;
            ASSERT_NE(face, nullptr) << look;
            const TColorIG under = face->GetPixel(face->GetWidth() / 2, face->GetAbsHeight() * 3 / 4);
            EXPECT_GE(ContrastRatio(pause->foregrounds[look], under), 4.5)
                << "look " << look << ": text " << std::hex << pause->foregrounds[look].GetRGB() << " on "
                << under.GetRGB();
          }
          DropTop(d);
        }
        config.estadoGrabacionTrack.SetValor(0);
      });
    }
  }
}

// In the lowest window (320x240) the trip log's six boxes and the destination's eight each show
// a field: a title and a value drawn inside the window (the speed, the trip, the times, the
// route, the distance and time to go, the arrival, the mean speed), none left empty.
TEST(AppDashboards, AtTheLowestWindowEveryBoxShowsAField) {
  for (int32_t command : {kCommandTriplog, kCommandDestination}) {
    SCOPED_TRACE(command);
    AtEachWindowSize({{320, 240}}, [command](AppDriver& d, const WindowSize& size) {
      d.App()->ExecuteCommandNumber(command);
      d.After(1500, [command, &size](AppDriver& d2) {
        auto* page = d2.UI()->GetTopPage();
        std::vector<TVOZADEzarerElementBox*> positions;
        if (auto* trip = dynamic_cast<TPageTriplog3*>(page))
          positions = DataFieldPositions(dynamic_cast<TVOZADEzarerElementBox*>(trip->boxSlider->childElements.At(0)));
        if (auto* destination = dynamic_cast<TPageDestination3*>(page)) positions = DataFieldPositions(destination->built);
        EXPECT_EQ(positions.size(), command == kCommandTriplog ? 6u : 8u);
        for (TVOZADEzarerElementBox* position : positions) {
          ASSERT_GT(position->childElements.Count(), 0);
          auto* box = dynamic_cast<TVOZADEzarerElementBox*>(position->childElements.At(0));
          ASSERT_NE(box, nullptr);
          EXPECT_NE(box->tagValue, kLayoutEmptyField) << "an empty box";
          TVOZADEzarerElement* value = nullptr;
          VectorP<TVOZADEzarerElement> all(8, 8, false);
          box->CollectDescendants(all, false);
          for (int32_t i = 0; i < all.Count() && !value; i++)
            if (dynamic_cast<TGadgetPolivalentDataItem*>(all.At(i))) value = all.At(i);
          all.Clear(false);
          ASSERT_NE(value, nullptr) << box->tagValue;
          TVOZADEzarerRect r;
          value->GetAbsoluteRect(r);
          EXPECT_GE(r.bottom - r.top, 12) << box->tagValue << ": no room for its value";
          EXPECT_GE(r.right - r.left, 24) << box->tagValue << ": no room for its value";
          EXPECT_TRUE(r.top >= 0 && r.bottom <= size.height && r.right <= size.width) << box->tagValue;
          TVOZADEzarerElement* title = box->FindById("lblTitle", false);
          if (box->tagValue != 47) {
            EXPECT_TRUE(title && title->IsShown()) << box->tagValue;
          }
        }
        DropTop(d2);
      });
    });
  }
}
