// The recent and saved destinations, the destinations manager and its naming page through the
// application driver and the engine journal: the rows' texts, the filter without regard to
// case or accents, going there or handing the place back, and every change stored (or its
// storing error shown, the list left as it was on screen).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "PlacePickerKit.h"
#include "controls/ElementRadioButton.h"
#include "controls/ElementTextBox.h"
#include "engine/TestDriver.h"
#include "engine/viewer/Visor.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/dialogs/PageInputBox.h"
#include "pages/map/PageMain.h"
#include "pages/map/PageMap.h"
#include "elements/ElementListBox.h"
#include "elements/ElementMenu.h"
#include "elements/ElementMenuItem.h"
#include "engine/Commands.h"
#include "pages/menus/PageListas.h"
#include "pages/places/PageMenuItinerary.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/places/PageMenuHistoric.h"
#include "pages/places/PageMenuMyDestinations.h"
#include "pages/places/PageMenuMyDestinationsManager.h"
#include "pages/places/PageMenuMyDestinationsManagerNew.h"

using pickerkit::JournalCount;

namespace {

TGeoCode Place(int32_t kind, const char* name, const char* city = "", const char* street = "", int32_t number = -1,
               const char* description = "", const char* country = "") {
  TGeoCode place;
  place.tipo = kind;
  place.nombre = name;
  place.ciudad = city;
  place.calle = street;
  place.numero = number;
  place.descripcion = description;
  place.pais = country;
  place.punto = TPuntoCoord(-3.70, 40.41);
  return place;
}

void SetList(TListaGeoCodes& list, const std::vector<TGeoCode>& places) {
  list.Clear(true);
  for (const TGeoCode& place : places) list.Anyade(place);
}

// "text|description" of every row.
std::vector<std::string> DestinationsRows(TVOZADEzarerElementListBox* list) {
  std::vector<std::string> rows;
  for (int32_t i = 0; i < list->items.Count(); i++)
    rows.push_back(std::string(list->items.At(i)->text.c_str()) + "|" + list->items.At(i)->description.c_str());
  return rows;
}

std::vector<std::string> Names(TListaGeoCodes& list) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < list.Count(); i++) names.push_back(list.At(i)->nombre.c_str());
  return names;
}

void Key(TVOZADEzarerElementPage* page, int32_t key) {
  bool handled = false, handled2 = false;
  page->OnKeyDown(key, handled, handled2);
  EXPECT_TRUE(handled) << key;
}

}  // namespace

TEST(AppDestinations, HistoryRowsGoAndPick) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TListaGeoCodes& history = d.App()->Engine().GetListaBalizasHistorics();
    TGeoCode coordinatesOnly;
    coordinatesOnly.tipo = 2;
    coordinatesOnly.punto = TPuntoCoord(-3.70, 40.41);
    SetList(history, {Place(1, "HOME", "Kestrelhaven", "Market Street", 40, "", "Velmaria"),
                      Place(5, "My place", "Kestrelhaven", "Chapel Lane"),
                      Place(1, "Home", "", "", -1, "By the quay"),
                      Place(3, "Lighthouse", "Kestrelhaven", "", -1, "", "Velmaria"),
                      Place(1, "", "Orrin Ferry", "", 0),
                      coordinatesOnly});
    const std::string coordinates = coordinatesOnly.punto.Coord_a_String().c_str();
    d.UI()->ShowPage(new TPageMenuHistoric(d.App(), TPageMenuHistoric::kModeGo));
    auto* page = Top<TPageMenuHistoric>(d);
    ASSERT_NE(page, nullptr);
    const std::vector<std::string> expected = {
        "Market Street, 40|Velmaria, Kestrelhaven",  // named "HOME" but not home: its address
        "Home|Kestrelhaven, Chapel Lane",            // home: the home label
        "By the quay|" + coordinates,                // named like home: its description
        "Lighthouse|Velmaria, Kestrelhaven",
        "Orrin Ferry|no number",
        coordinates + "|",
    };
    EXPECT_EQ(DestinationsRows(page->lstItems), expected);
    EXPECT_EQ(page->lstItems->selectedIndex, 0);
    EXPECT_TRUE(page->btnOk->enabled);
    EXPECT_STREQ(page->lblInfo->label.c_str(), "(6 items)");
    // The list has the focus: Up at its first row keeps it, Down chooses the next row, and
    // Return on the row goes there as OK does (mode 0).
    EXPECT_EQ(page->focusedElement, page->lstItems);
    d.Offscreen()->InjectKeyPress(38);
    d.Offscreen()->InjectKeyPress(40);
    d.Offscreen()->InjectKeyPress(13, "\r");
    d.After(100, [page](AppDriver& d1) {
      EXPECT_TRUE(d1.JournalHas("call Moving_Map_Goto_Geocode([5] My place"));
    });
    d.After(200, [](AppDriver& d2) {
      // The place lies far outside the map's streets: the engine says it cannot go there.
      EXPECT_EQ(d2.PageStack(), "TPageMain pagemain 0\nTPageMessageBox pagemessagebox 0\n");
      DropTop(d2);
      // Mode 1 hands the place back and goes nowhere.
      auto* pick = new TPageMenuHistoric(d2.App(), TPageMenuHistoric::kModePick);
      pick->openerOwned = true;
      d2.UI()->ShowPage(pick);
      const int32_t gone = JournalCount(d2, "call Moving_Map_Goto_Geocode(");
      pick->lstItems->selectedIndex = 1;
      const TGeoCode wanted = *d2.App()->Engine().GetListaBalizasHistorics().At(1);
      d2.Command("ok");
      EXPECT_TRUE(pick->result);
      EXPECT_EQ(JournalCount(d2, "call Moving_Map_Goto_Geocode("), gone);
      EXPECT_TRUE(pick->place == wanted);
      d2.After(100, [pick](AppDriver&) { delete pick; });
    });
  });
}

TEST(AppDestinations, SavedDestinationsFilterInAnyCaseAndAccents) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TListaGeoCodes& saved = d.App()->Engine().GetMyDestinations(0);
    SetList(saved, {Place(8, "Le Parvis", "Kestrelhaven", "Market Street", 12),
                    Place(8, "Old Chapel", "Kestrelhaven", "Chapel Lane"),
                    Place(8, "Parc des \xC3\x89rables"),
                    Place(8, "Quay", "", "", -1, "The old p\xC3\xA1rking"),
                    Place(8, "Mill", "Vieux Paris")});
    auto* page = new TPageMenuMyDestinations(d.App(), TPageMenuMyDestinations::kModePick);
    page->openerOwned = true;
    d.UI()->ShowPage(page);
    // Sorted by name; the description: city and street (with the number), else the
    // description.
    EXPECT_EQ(DestinationsRows(page->lstItems), (std::vector<std::string>{"Le Parvis|Kestrelhaven, Market Street, 12",
                                                              "Mill|Vieux Paris", "Old Chapel|Kestrelhaven, Chapel Lane",
                                                              "Parc des \xC3\x89rables|",
                                                              "Quay|The old p\xC3\xA1rking"}));
    struct Case {
      const char* filter;
      std::vector<std::string> names;
    };
    const Case cases[] = {
        {"par", {"Le Parvis", "Mill", "Parc des \xC3\x89rables", "Quay"}},  // name, city, description
        {"era", {"Parc des \xC3\x89rables"}},
        {"\xC3\x89RA", {"Parc des \xC3\x89rables"}},
        {"chapel lane", {}},  // the street is not searched
        {"", {"Le Parvis", "Mill", "Old Chapel", "Parc des \xC3\x89rables", "Quay"}},
    };
    for (const Case& c : cases) {
      page->txtFilter->value = c.filter;
      d.Command("refresh");
      std::vector<std::string> names;
      for (int32_t i = 0; i < page->lstItems->items.Count(); i++) names.push_back(page->lstItems->items.At(i)->text.c_str());
      EXPECT_EQ(names, c.names) << c.filter;
      EXPECT_EQ(page->btnOk->enabled, !c.names.empty()) << c.filter;
      const std::string count = c.names.size() == 1 ? "1 item" : std::to_string(c.names.size()) + " items";
      EXPECT_EQ(page->lblInfo->label.c_str(), "(" + count + ")") << c.filter;
    }
    // With a filter active "ok" hands back the selected row's place as a saved destination;
    // in the filter, Down chooses among the places found.
    page->txtFilter->value = "PAR";
    d.Command("refresh");
    page->SetFocusedElement(page->txtFilter);
    Key(page, 40);
    Key(page, 40);
    d.Command("ok");
    EXPECT_TRUE(page->result);
    EXPECT_STREQ(page->place.nombre.c_str(), "Parc des \xC3\x89rables");
    EXPECT_EQ(page->place.tipo, 8);
    EXPECT_EQ(JournalCount(d, "call Moving_Map_Goto_Geocode("), 0);
    d.After(100, [page](AppDriver& d2) {
      delete page;
      // "edit" runs the manager; the list is filled again when it closes.
      d2.App()->ExecuteCommandNumber(274);
      auto* go = Top<TPageMenuMyDestinations>(d2);
      ASSERT_NE(go, nullptr);
      EXPECT_EQ(go->mode, 0);
      d2.Command("edit");
      ASSERT_NE(Top<TPageMenuMyDestinationsManager>(d2), nullptr);
      EXPECT_EQ(Top<TPageMenuMyDestinationsManager>(d2)->mode, 0);
      d2.App()->Engine().GetMyDestinations(0).Anyade(Place(8, "Added meanwhile"));
      d2.Command("cancel");
      d2.After(100, [](AppDriver& d3) {
        auto* again = Top<TPageMenuMyDestinations>(d3);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->lstItems->items.Count(), 6);
        EXPECT_STREQ(again->lstItems->items.At(0)->text.c_str(), "Added meanwhile");
        again->lstItems->selectedIndex = 2;
        d3.Command("ok");  // mode 0: there
        EXPECT_TRUE(d3.JournalHas("call Moving_Map_Goto_Geocode([8] Mill"));
      });
    });
  });
}

namespace {
// The chooser on top takes the current position (accepted at once).
void ChooseCurrentPosition(AppDriver& d) {
  auto* chooser = Top<TPageChooseLocation>(d);
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->answerMode, 0);
  EXPECT_EQ(chooser->shortList, 0);
  ASSERT_TRUE(pickerkit::Choose(d, chooser, TPageChooseLocation::kCurrentPosition));
}

TPageMenuMyDestinationsManager* DestinationsOpenManager(AppDriver& d, int32_t command) {
  d.App()->ExecuteCommandNumber(command);
  return Top<TPageMenuMyDestinationsManager>(d);
}
}  // namespace

TEST(AppDestinations, ManagerAddsNamesRenamesAndDeletes) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TListaGeoCodes& saved = d.App()->Engine().GetMyDestinations(0);
    SetList(saved, {Place(8, "Old Chapel", "Kestrelhaven", "Chapel Lane")});
    auto* manager = DestinationsOpenManager(d, 2519);
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->btnGo->visible);
    d.Command("add");
    ChooseCurrentPosition(d);
    d.After(100, [manager](AppDriver& d2) {
      // The naming page proposes the address and needs a name that is more than blanks.
      auto* naming = Top<TPageMenuMyDestinationsManagerNew>(d2);
      ASSERT_NE(naming, nullptr);
      EXPECT_EQ(naming->mode, 0);
      EXPECT_TRUE(naming->rdbIsOther->checked);
      EXPECT_FALSE(naming->txtName->value.IsEmpty());
      naming->txtName->value = " \t ";
      d2.Command("refreshButtons");
      EXPECT_FALSE(naming->btnOk->enabled);
      d2.Command("ok");
      EXPECT_FALSE(naming->closed);
      naming->txtName->value = "  Harbour office ";
      d2.Command("refreshButtons");
      d2.Command("ok");
      d2.After(100, [manager](AppDriver& d3) {
        TListaGeoCodes& list = d3.App()->Engine().GetMyDestinations(0);
        EXPECT_EQ(Names(list), (std::vector<std::string>{"Old Chapel", "Harbour office"}));
        EXPECT_TRUE(d3.JournalHas("call SaveMyDestinations(0) -> true"));
        EXPECT_EQ(Top<TPageMenuMyDestinationsManager>(d3), manager);
        EXPECT_EQ(manager->lstItems->selectedIndex, 1);
        // Rename through the input box.
        d3.Command("rename");
        auto* box = Top<TPageInputBox>(d3);
        ASSERT_NE(box, nullptr);
        EXPECT_STREQ(box->txtValue->value.c_str(), "Harbour office");
        box->txtValue->value = "Harbour master";
        d3.Command("ok");
        d3.After(100, [manager](AppDriver& d4) {
          TListaGeoCodes& list2 = d4.App()->Engine().GetMyDestinations(0);
          EXPECT_EQ(Names(list2), (std::vector<std::string>{"Old Chapel", "Harbour master"}));
          EXPECT_STREQ(manager->lstItems->items.At(manager->lstItems->selectedIndex)->text.c_str(), "Harbour master");
          // A forced storing error is shown and the rows stay as they were.
          TEngineTestDriver(d4.App()->Engine()).FallaProximoGuardado("disk full");
          d4.Command("rename");
          Top<TPageInputBox>(d4)->txtValue->value = "Never shown";
          d4.Command("ok");
          d4.After(100, [manager](AppDriver& d5) {
            const auto& boxes = d5.Offscreen()->MessageBoxes();
            ASSERT_FALSE(boxes.empty());
            EXPECT_NE(boxes.back().second.find("disk full"), std::string::npos);
            EXPECT_STREQ(manager->lstItems->items.At(1)->text.c_str(), "Harbour master");
            // Delete after "yes", down to the last entry: Go, Delete and Rename go.
            const auto deleteFirst = [manager](AppDriver& dd) {
              manager->lstItems->selectedIndex = 0;
              dd.Command("delete");
              ASSERT_NE(Top<TPageMessageBox>(dd), nullptr);
              dd.Command("yes");
            };
            deleteFirst(d5);
            d5.After(100, deleteFirst);
            d5.After(200, [manager](AppDriver& d6) {
              EXPECT_EQ(d6.App()->Engine().GetMyDestinations(0).Count(), 0);
              EXPECT_EQ(manager->lstItems->items.Count(), 0);
              EXPECT_FALSE(manager->btnGo->visible);
              EXPECT_FALSE(manager->btnDelete->visible);
              EXPECT_FALSE(manager->btnRename->visible);
              EXPECT_TRUE(manager->btnAdd->visible);
            });
          });
        });
      });
    });
  });
}

TEST(AppDestinations, ManagerHomeCancellingAndFailedSaves) {
  using Step = std::function<void(AppDriver&)>;
  struct Case {
    const char* name;
    int32_t command;
    std::vector<Step> steps;
    std::string stack;  // the page stack at the end
    std::vector<std::string> names;
  };
  const Step add = [](AppDriver& d) { d.Command("add"); };
  const Step chooseHere = [](AppDriver& d) { ChooseCurrentPosition(d); };
  const Step cancel = [](AppDriver& d) { d.Command("cancel"); };
  const Step home = [](AppDriver& d) {
    auto* naming = Top<TPageMenuMyDestinationsManagerNew>(d);
    ASSERT_NE(naming, nullptr);
    naming->rdbIsHome->checked = true;
    naming->rdbIsOther->checked = false;
    d.Command("radioButtonChanged");
    EXPECT_FALSE(naming->boxName->visible);
    EXPECT_TRUE(naming->btnOk->enabled);
    d.Command("ok");
  };
  const Step failNextSave = [](AppDriver& d) { TEngineTestDriver(d.App()->Engine()).FallaProximoGuardado("disk full"); };
  const Step nameAndOk = [](AppDriver& d) {
    auto* naming = Top<TPageMenuMyDestinationsManagerNew>(d);
    ASSERT_NE(naming, nullptr);
    naming->txtName->value = "Harbour";
    d.Command("refreshButtons");
    d.Command("ok");
  };
  const std::string managerOnTop =
      "TPageMain pagemain 0\nTPageMenuMyDestinationsManager pagemenumydestinationsmanager 0\n";
  const std::string main = "TPageMain pagemain 0\n";
  const Case cases[] = {
      // "###HOME" replaces home (home goes first and is named like it).
      {"home through the naming page", 2519, {add, chooseHere, home}, managerOnTop, {"Home", "Old Chapel"}},
      // Cancelling the naming page goes back to the chooser.
      {"naming cancelled", 2519, {add, chooseHere, cancel}, managerOnTop + "TPageChooseLocation pagechooselocation 0\n",
       {"Home", "Old Chapel"}},
      // In set-home mode the chooser opens at once; cancelling it closes the manager.
      {"set home cancelled", 367, {cancel}, main, {"Home", "Old Chapel"}},
      {"set home", 367, {chooseHere}, main, {"Home", "Old Chapel"}},
      // A failed save is shown and the rows are not filled again.
      {"failed save", 2519, {failNextSave, add, chooseHere, nameAndOk}, managerOnTop, {"Home", "Old Chapel", "Harbour"}},
      // The naming page saving itself: a failed save closes it with 0.
      {"1101 failed save", 1101, {failNextSave, nameAndOk}, main, {"Home", "Old Chapel", "Harbour"}},
      {"1101", 1101, {nameAndOk}, main, {"Home", "Old Chapel", "Harbour"}},
  };
  for (const Case& c : cases) {
    AppDriver driver;
    driver.Run("", [&c](AppDriver& d) {
      TListaGeoCodes& saved = d.App()->Engine().GetMyDestinations(0);
      SetList(saved, {Place(5, "Home", "Kestrelhaven", "Old Street", 3), Place(8, "Old Chapel", "Kestrelhaven")});
      const TGeoCode oldHome = *saved.At(0);
      const bool fails = c.name == std::string("failed save") || c.name == std::string("1101 failed save");
      TVOZADEzarerElementPage* opened = nullptr;
      if (c.command == 1101) {
        EXPECT_FALSE(d.App()->ExecuteCommandNumber(1101));
        opened = Top<TPageMenuMyDestinationsManagerNew>(d);
        ASSERT_NE(opened, nullptr) << c.name;
        opened->openerOwned = true;  // its result byte is read at the end
      } else {
        d.App()->ExecuteCommandNumber(c.command);
        // In set-home mode the chooser is on top at once.
        if (c.command == 367) {
          ASSERT_NE(Top<TPageChooseLocation>(d), nullptr) << c.name;
        } else {
          ASSERT_NE(Top<TPageMenuMyDestinationsManager>(d), nullptr) << c.name;
        }
      }
      double at = 0;
      for (const Step& step : c.steps) d.After(at += 100, step);
      d.After(at + 200, [&c, fails, oldHome, opened](AppDriver& d2) {
        EXPECT_EQ(d2.PageStack(), c.stack) << c.name;
        TListaGeoCodes& list = d2.App()->Engine().GetMyDestinations(0);
        EXPECT_EQ(Names(list), c.names) << c.name;
        const bool homeChanged = !(*list.At(0) == oldHome);
        EXPECT_EQ(homeChanged, c.name == std::string("home through the naming page") || c.name == std::string("set home"))
            << c.name;
        EXPECT_EQ(list.At(0)->tipo, 5) << c.name;
        EXPECT_EQ(d2.Offscreen()->MessageBoxes().size(), fails ? 1u : 0u) << c.name;
        if (auto* manager = Top<TPageMenuMyDestinationsManager>(d2)) {
          // Not filled again after a failed save; filled with the new place selected otherwise.
          EXPECT_EQ(manager->lstItems->items.Count(), fails ? 2 : static_cast<int32_t>(c.names.size())) << c.name;
        }
        if (opened) {
          EXPECT_EQ(opened->result, !fails) << c.name;
          delete opened;
        }
      });
    });
  }
}

// "New destination here" on a waypoint or point of interest chosen on the map proposes its own
// name and saves its point; on a bare place of the map it proposes the address there.
TEST(AppDestinations, NewDestinationHereProposesTheNameOfWhatWasChosen) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVisor_VelmoraTarvo* viewer = d.App()->Engine().Visor();
    ASSERT_NE(viewer, nullptr);
    TElementoGPS* waypoints = d.App()->Engine().Pueblo().Balizas();
    ASSERT_NE(waypoints, nullptr);
    TElementoGPS* slipway = nullptr;
    for (int32_t i = 0; i < waypoints->NumHijos(); i++)
      if (std::string(waypoints->Hijo(i)->GetNombre().c_str()) == "Slipway") slipway = waypoints->Hijo(i);
    ASSERT_NE(slipway, nullptr);
    viewer->RetenerSimulacion(true);
    viewer->SetAutoCentro(false);
    viewer->SetCentro(slipway->GetPunto());
    d.App()->MainPage()->mapPage->Refresh();
    // The map's pixel of the waypoint, and one over nothing.
    const TRectIG g = d.App()->MainPage()->mapPage->gadget->screenRect;
    TPointIG on(-1, -1), off(-1, -1);
    for (int32_t y = g.top + 40; y < g.bottom - 40 && (on.x < 0 || off.x < 0); y += 4)
      for (int32_t x = g.left + 60; x < g.right - 60; x += 4) {
        viewer->SetFocus_Objeto_Coords(TPointIG(x, y), false);
        TElementoGPS* held = viewer->GetElementoRetenido();
        if (held == slipway && on.x < 0) on = TPointIG(x, y);
        if (held == viewer->GetPuntoRegistro() && off.x < 0) off = TPointIG(x, y);
      }
    ASSERT_GE(on.x, 0);
    ASSERT_GE(off.x, 0);
    const struct {
      TPointIG tap;
      bool named;
    } cases[] = {{on, true}, {off, false}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.named);
      viewer->SetFocus_Objeto_Coords(c.tap, false);
      EXPECT_FALSE(d.App()->ExecuteCommandNumber(1101));
      auto* naming = Top<TPageMenuMyDestinationsManagerNew>(d);
      ASSERT_NE(naming, nullptr);
      const std::string proposed = naming->txtName->value.c_str();
      if (c.named) {
        EXPECT_EQ(proposed, "Slipway");
        EXPECT_EQ(naming->place.punto, slipway->GetPunto());
      } else {
        EXPECT_NE(proposed, "Slipway");
        EXPECT_FALSE(proposed.empty());
      }
      d.Command("cancel");
      for (TVOZADEzarerElementPage* top = d.UI()->GetTopPage(); top && top->closed && d.UI()->pages.Count() > 1;
           top = d.UI()->GetTopPage())
        d.UI()->ClosePage(top, !top->openerOwned);
      EXPECT_EQ(d.PageStack(), "TPageMain pagemain 0\n");
    }
  });
}

// The same command from the Waypoints list, with the map's cursor somewhere else: a right click
// on Slipway chooses it, and the name proposed is its own, not the address under the cursor.
TEST(AppDestinations, NewDestinationHereFromTheWaypointsListProposesTheRowsName) {
  AppDriver driver;
  driver.SetWindowSize(800, 480);
  driver.Run("", [](AppDriver& d) {
    d.App()->ExecuteCommandNumber(3101);
    auto* list = dynamic_cast<TPageListas*>(d.UI()->GetTopPage());
    ASSERT_NE(list, nullptr) << TopPage(d);
    int32_t row = -1;
    for (int32_t i = 0; i < list->lstItems->items.Count(); i++)
      if (list->lstItems->items.At(i)->text == "Slipway") row = i;
    ASSERT_GE(row, 0);
    d.After(200, [list, row](AppDriver& d2) {
      const int32_t* cell = list->lstItems->items.At(row)->cellRect;
      d2.Offscreen()->InjectClick((cell[0] + cell[2]) / 2, (cell[1] + cell[3]) / 2, TOffscreenBackend::TMouseButton::Right);
      d2.After(300, [list](AppDriver& d3) {
        ASSERT_EQ(list->popups.Count(), 1) << "the right click opened no menu";
        TVOZADEzarerElementMenuItem* here = nullptr;
        for (int32_t i = 0; i < list->ctmContextMenu->childElements.Count(); i++)
          if (auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(list->ctmContextMenu->childElements.At(i)))
            if (item->commandItem && static_cast<TItemComanda*>(item->commandItem)->comanda == 1101) here = item;
        ASSERT_NE(here, nullptr) << "the row's menu offers New destination here";
        TVOZADEzarerCommand clicked(here, "menuItemClicked");
        list->OnCommand(clicked);
        d3.After(300, [](AppDriver& d4) {
          auto* naming = Top<TPageMenuMyDestinationsManagerNew>(d4);
          ASSERT_NE(naming, nullptr) << TopPage(d4);
          EXPECT_STREQ(naming->txtName->value.c_str(), "Slipway");
        });
      });
    });
  });
}

// Itinerary > Go to Kestrel Lighthouse, already a recent destination: Recent destinations
// shows it once, at the top.
TEST(AppDestinations, RecentDestinationsListEachPlaceOnce) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    const auto named = [](AppDriver& dd, const char* name) {
      int32_t n = 0;
      TListaGeoCodes& history = dd.App()->Engine().GetListaBalizasHistorics();
      for (int32_t i = 0; i < history.Count(); i++)
        if (history.At(i) && std::string(history.At(i)->nombre.c_str()) == name) n++;
      return n;
    };
    ASSERT_EQ(named(d, "Kestrel Lighthouse"), 1);
    d.App()->ExecuteCommandNumber(2465);
    ASSERT_NE(Top<TPageMenuItinerary>(d), nullptr);
    d.Command("go");
    d.After(200, [named](AppDriver& d2) {
      EXPECT_EQ(named(d2, "Kestrel Lighthouse"), 1);
      TListaGeoCodes& history = d2.App()->Engine().GetListaBalizasHistorics();
      ASSERT_GT(history.Count(), 0);
      EXPECT_STREQ(history.At(0)->nombre.c_str(), "Kestrel Lighthouse");
    });
  });
}
