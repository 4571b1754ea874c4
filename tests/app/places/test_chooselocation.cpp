// The location chooser through the application driver: its rows by the short-list flag and
// the routing map, the keys that move the selection, and the engine's place request (flag
// 0x4) answered exactly once whichever way the chooser closes.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "KeyCodes.h"
#include "PlacePickerKit.h"
#include "controls/ElementTextBox.h"
#include "engine/TestDriver.h"
#include "engine/places/ElementosLugares.h"
#include "pages/places/PageMenuGotoByCourseAndDistance.h"

using pickerkit::Choose;
using pickerkit::JournalCount;
using C = TPageChooseLocation;

// Shows the chooser once per combination of flag and routing state, all in one running
// application, and compares the row texts in order as one string joined with "|".
TEST(AppChooseLocation, RowsFollowTheShortListAndTheRoutingMap) {
  struct Case {
    int32_t shortList;
    bool routing;
    std::vector<const char*> keys;
  };
  // The two conditions drop different rows and add up: the full list has 9, the short flag takes
  // off {J41} and {R143}, lost routing takes off {E274} and {R115}, so the counts run 9, 7, 7, 5.
  const Case cases[] = {
      {0, true, {"{J41}", "{R143}", "{E274}", "{R114}", "{D2}", "{H180}", "{E62}", "{R115}", "{R141}"}},
      {1, true, {"{E274}", "{R114}", "{D2}", "{H180}", "{E62}", "{R115}", "{R141}"}},
      {0, false, {"{J41}", "{R143}", "{R114}", "{D2}", "{H180}", "{E62}", "{R141}"}},
      {1, false, {"{R114}", "{D2}", "{H180}", "{E62}", "{R141}"}},
  };
  AppDriver driver;
  driver.Run("", [&cases](AppDriver& d) {
    TEngineTestDriver engine(d.App()->Engine());
    for (const Case& c : cases) {
      // Has to be set before the page is created, since the rows are compared as soon as it is
      // shown. The second argument is the failure switch, hence the negation.
      engine.FallaRouting(3, !c.routing);
      d.UI()->ShowPage(new TPageChooseLocation(d.App(), c.shortList ? "Where to?" : "", 0, c.shortList));
      auto* page = Top<TPageChooseLocation>(d);
      ASSERT_NE(page, nullptr);
      std::string expected;
      // The expected text goes through the same translation table as the page, so the test depends
      // on keys and order and not on wording. The separator is skipped at i = 0, giving "a|b|c".
      for (size_t i = 0; i < c.keys.size(); i++) expected += std::string(i ? "|" : "") + d.UI()->Translate(c.keys[i]).c_str();
      EXPECT_EQ(pickerkit::Rows(page), expected) << c.shortList << " " << c.routing;
      // Nothing is selected when the page opens, so there is nothing for OK to take yet.
      EXPECT_FALSE(page->btnOk->enabled);
      if (c.shortList) {
        EXPECT_STREQ(page->lblTitle->label.c_str(), "Where to?");
      } else {
        // Without a title of the opener's the header asks for a place in general: it names no
        // one way of choosing (the address is only one of the rows).
        EXPECT_STREQ(page->lblTitle->label.c_str(), "Choose a place");
      }
      DropTop(d);
    }
    // Lifts the forced routing failure that the last case left switched on.
    engine.FallaRouting(3, false);
  });
}

// Every row speaks the language in force: none is left as the English row.
TEST(AppChooseLocation, RowsAreInTheLanguageInForce) {
  // Runs a whole application per language and returns its row texts, because the language is set
  // in the configuration file before the start. Language 0 leaves that file as it is and serves as
  // the English reference.
  auto rowsIn = [](int32_t language) {
    AppDriver driver;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Run starts. Appending keeps whatever settings the file already holds.
    if (language != 0) std::ofstream(driver.AppData() + "/brevane.cfg", std::ios::app) << "language=" << language << "\n";
    std::vector<std::string> rows;
    driver.Run("", [&rows](AppDriver& d) {
      d.UI()->ShowPage(new TPageChooseLocation(d.App(), "", 0, 0));
      auto* page = Top<TPageChooseLocation>(d);
      ASSERT_NE(page, nullptr);
      for (int32_t i = 0; i < page->lstItems->items.Count(); i++)
        rows.push_back(page->lstItems->items.At(i)->text.c_str());
      DropTop(d);
    });
    return rows;
  };
  const std::vector<std::string> english = rowsIn(0);
  // A failed ASSERT inside rowsIn leaves just the lambda, with the rows still empty. This size
  // check stops the test then, so the comparison below cannot pass on two empty lists.
  ASSERT_EQ(english.size(), 9u);
  for (const int32_t language : {1, 2}) {
    const std::vector<std::string> rows = rowsIn(language);
    // Equal sizes are required before the loop, which uses one index for both lists.
    ASSERT_EQ(rows.size(), english.size()) << language;
    for (size_t i = 0; i < rows.size(); i++) EXPECT_NE(rows[i], english[i]) << "language " << language << " row " << i;
  }
}

// Calls the page's key handler directly, without going through the window, and follows the
// selection over both ends of the list.
TEST(AppChooseLocation, UpAndDownWrap) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    d.UI()->ShowPage(new TPageChooseLocation(d.App(), "", 0, 0));
    auto* page = Top<TPageChooseLocation>(d);
    ASSERT_NE(page, nullptr);
    const int32_t last = page->lstItems->items.Count() - 1;
    struct Step {
      int32_t key;
      int32_t index;
    };
    // Codes 38 and 40 are Up and Down, and a step starts from the index the one before it left.
    // With 9 rows: no selection, Up gives 8, Down wraps to 0, Down 1, Up 0, Up wraps to 8, Down 0.
    const Step steps[] = {{38, last}, {40, 0}, {40, 1}, {38, 0}, {38, last}, {40, 0}};
    for (const Step& s : steps) {
      bool handled = false, handled2 = false;
      page->OnKeyDown(s.key, handled, handled2);
      EXPECT_TRUE(handled);
      EXPECT_EQ(page->lstItems->selectedIndex, s.index) << s.key;
    }
    EXPECT_TRUE(page->btnOk->enabled);
    bool handled = false, handled2 = false;
    // 65 is the A key. The page must report it as not handled, so the key handler does not swallow
    // keys that mean nothing to it.
    page->OnKeyDown(65, handled, handled2);
    EXPECT_FALSE(handled);
  });
}

// Plays a list of scripted steps against an open place request, one fresh application per case,
// then reads the engine's journal and its last recorded answer. The cases cover refusal, outside
// closing and acceptance through different pickers.
TEST(AppChooseLocation, ThePlaceRequestIsAnsweredExactlyOnce) {
  using Step = std::function<void(AppDriver&)>;
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool accepted;
    int32_t kind;  // the answered place's kind; -1: the engine's own
  };
  // Builds a step that takes one row of the chooser. The choice is captured by value because the
  // returned closure runs long after this call has ended.
  auto choose = [](int32_t choice) {
    return [choice](AppDriver& d) {
      auto* page = Top<TPageChooseLocation>(d);
      ASSERT_NE(page, nullptr);
      ASSERT_TRUE(Choose(d, page, choice));
    };
  };
  auto command = [](const char* name) { return [name](AppDriver& d) { d.Command(name); }; };
  const Step tapAndOk = [](AppDriver& d) {
    auto* map = Top<TPageMenuChooseWithMap>(d);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->mode, 2);
    pickerkit::Tap(d, map, true);
    d.Command("ok");
  };
  // The fields are assigned directly, not typed, so "refresh" is sent for the page to take them up
  // before "ok" accepts.
  const Step bearing = [](AppDriver& d) {
    auto* page = Top<TPageMenuGotoByCourseAndDistance>(d);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->mode, 1);
    page->txtBearing->value = "90";
    page->txtDistance->value = "500";
    d.Command("refresh");
    d.Command("ok");
  };
  // The position failure is forced before the row is taken. Choose still has to return true here:
  // it tells that the row was taken, not that a place came out of it. As a case has its own
  // application, the failure does not reach the next one.
  const Step failingPosition = [](AppDriver& d) {
    TEngineTestDriver(d.App()->Engine()).FallaGeocode(0);
    auto* page = Top<TPageChooseLocation>(d);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(Choose(d, page, C::kCurrentPosition));
    EXPECT_FALSE(page->closed);  // the page stays open
  };
  const Step closeAll = [](AppDriver& d) { d.UI()->ClosePagesUntilFirst(0); };
  // Used after a picker is cancelled: the chooser must be back and the request still unanswered,
  // so a second "cancel" is needed to end it.
  const Step stillOpen = [](AppDriver& d) { EXPECT_NE(Top<TPageChooseLocation>(d), nullptr); };
  const Case cases[] = {
      {"cancel", {command("cancel")}, false, 0},
      {"closed from outside", {closeAll}, false, 0},
      {"closed from outside under a picker", {choose(C::kCoordinates), closeAll}, false, 0},
      {"current position", {choose(C::kCurrentPosition)}, true, -1},
      {"map", {choose(C::kMap), tapAndOk}, true, 2},
      {"bearing", {choose(C::kBearing), bearing}, true, 2},
      {"coordinates", {choose(C::kCoordinates), command("ok")}, true, 10},
      {"saved destination", {choose(C::kFavorite), command("ok")}, true, 8},
      {"failed position", {failingPosition, command("cancel")}, false, 0},
      {"picker cancelled", {choose(C::kMap), command("cancel"), stillOpen, command("cancel")}, false, 0},
  };
  for (const Case& c : cases) {
    AppDriver driver;
    driver.Run("", [&c](AppDriver& d) {
      pickerkit::AskPlace(d, "Destination", 0x4);
      auto* page = Top<TPageChooseLocation>(d);
      ASSERT_NE(page, nullptr) << c.name;
      EXPECT_EQ(page->answerMode, 1);
      EXPECT_STREQ(page->lblTitle->label.c_str(), "Destination");
      double at = 0;
      // Steps are spaced 100 apart so that pages opened or closed by one have settled before the
      // next. With two steps they run at 100 and 200, and the check follows at 400.
      for (const Step& step : c.steps) d.After(at += 100, step);
      d.After(at + 200, [&c](AppDriver& d2) {
        EXPECT_EQ(d2.PageStack(), "TPageMain pagemain 0\n") << c.name;
        EXPECT_EQ(JournalCount(d2, "end EndAskGeoCode("), 1) << c.name;
        // Together with the count above this tells the two outcomes apart: a refused request has
        // one ending and no "true" among them.
        EXPECT_EQ(JournalCount(d2, "EndAskGeoCode(true"), c.accepted ? 1 : 0) << c.name;
        const auto answer = d2.App()->Engine().UltimaRespuesta(TVelmoraEngineInterface::EPeticion::AskGeoCode);
        EXPECT_EQ(answer.aceptada, c.accepted) << c.name;
        // The kind is compared for accepted answers with a fixed expectation; -1 skips it, and the
        // 0 of the refused cases is a filler.
        if (c.accepted && c.kind >= 0) {
          EXPECT_EQ(answer.lugar.tipo, c.kind) << c.name;
        }
      });
    });
    // Counted after Run has returned, so a second answer sent while the application shuts down
    // would show up as 2.
    EXPECT_EQ(JournalCount(driver, "EndAskGeoCode("), 1) << c.name << ": nothing more when the program ends";
  }
}

using pickerkit::FirstWaypoint;

TEST(AppChooseLocation, WaypointsAndTypedCoordinates) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    d.UI()->ShowPage(new TPageChooseLocation(d.App(), "", 0, 0));
    auto* page = Top<TPageChooseLocation>(d);
    ASSERT_NE(page, nullptr);
    page->openerOwned = true;  // read after it closed; deleted here
    // Typed coordinates: a scratch waypoint at the current position, edited on the
    // properties page in mode 5; cancelled, it goes and the chooser stays.
    ASSERT_TRUE(Choose(d, page, C::kCoordinates));
    TGeoCode here;
    ASSERT_TRUE(d.App()->Engine().GetGeocode(here, 0));
    TElementoGPS* scratch = page->scratchWaypoint;
    ASSERT_NE(scratch, nullptr);
    // The page's text includes the pointer, which proves that the editor works on this very
    // scratch waypoint and not on another at the same point.
    EXPECT_EQ(TopPage(d), "TPageProperties3(" + PointerText(scratch) + ", 5)");
    EXPECT_TRUE(scratch->GetPunto() == here.punto);
    d.Command("cancel");
    d.After(100, [page, scratch](AppDriver& d2) {
      EXPECT_EQ(d2.UI()->GetTopPage(), page);
      EXPECT_EQ(page->scratchWaypoint, nullptr);
      // The pointer is stale by now, so it is passed to the validity check and not dereferenced.
      EXPECT_FALSE(TElementoGPS::EsValido(scratch));
      // A waypoint of the data tree: its point and name, kind 7.
      ASSERT_TRUE(Choose(d2, page, C::kWaypoint));
      auto* tree = Top<TPageArbolDeDatos>(d2);
      ASSERT_NE(tree, nullptr);
      EXPECT_EQ(tree->mode, 2);
      DString waypointsName;
      NomComanda(405, waypointsName);
      EXPECT_STREQ(tree->title.c_str(), waypointsName.c_str());
      // The lookout: a waypoint with a description ("View over the bay") besides its name.
      TElementoGPS* waypoint = nullptr;
      TElementoGPS* balizas = d2.App()->Engine().Pueblo().Balizas();
      for (int32_t i = 0; balizas && i < balizas->NumHijos(); i++)
        if (balizas->Hijo(i)->GetNombre() == "Lookout") waypoint = balizas->Hijo(i);
      ASSERT_NE(waypoint, nullptr);
      ASSERT_FALSE(waypoint->GetDescripcion().IsEmpty());
      // Stands in for picking a row in the tree: the choice is set by hand and the page closed
      // with true, as an acceptance.
      tree->chosen = waypoint;
      tree->ClosePage(true);
      d2.After(100, [page, waypoint](AppDriver& d3) {
        // Accepting in the tree closes the chooser too, without a further "ok".
        EXPECT_EQ(d3.PageStack(), "TPageMain pagemain 0\n");
        EXPECT_EQ(page->place.tipo, 7);
        EXPECT_TRUE(page->place.punto == waypoint->GetPunto());
        EXPECT_EQ(page->lastWaypoint, waypoint);
        // Named as the waypoint is; its description kept as the place's.
        EXPECT_STREQ(page->place.nombre.c_str(), waypoint->GetNombre().c_str());
        EXPECT_STREQ(page->place.descripcion.c_str(), waypoint->GetDescripcion().c_str());
        // Comes last, as the checks above still read the closed page.
        delete page;
      });
    });
  });
}

// By keys alone: Up and Down select a way of choosing and Return takes it, as OK does; a tap
// on a row only selects it.
TEST(AppChooseLocation, ReturnOnTheListTakesTheSelectedWay) {
  // Sends real clicks and key presses through the offscreen window, so focus and key routing are
  // tested along with the page's handler.
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    pickerkit::AskPlace(d, "Destination", 0x4);
    auto* page = Top<TPageChooseLocation>(d);
    ASSERT_NE(page, nullptr);
    d.After(100, [page](AppDriver& d1) { ClickRow(d1, page->lstItems, 1); });
    // The wait leaves time for the click to take effect. The chooser must still be on top: had the
    // tap accepted row 1, the request would already be answered.
    d.After(300, [page](AppDriver& d1) {
      ASSERT_EQ(d1.UI()->GetTopPage(), page) << d1.PageStack();
      EXPECT_EQ(page->lstItems->selectedIndex, 1);
      d1.Offscreen()->InjectKeyPress(VK_UP);
      d1.After(100, [page](AppDriver& d2) {
        ASSERT_EQ(page->lstItems->selectedIndex, 0);
        // Confirms what row 0 is before Return takes it, since the current position needs no
        // further picker and the request can end at once.
        ASSERT_EQ(page->lstItems->items.At(0)->userValue, C::kCurrentPosition);
        d2.Offscreen()->InjectKeyPress(VK_RETURN, "\r");
        d2.After(300, [](AppDriver& d3) {
          EXPECT_EQ(d3.PageStack(), "TPageMain pagemain 0\n");
          EXPECT_EQ(JournalCount(d3, "EndAskGeoCode(true"), 1);
        });
      });
    });
  });
}
