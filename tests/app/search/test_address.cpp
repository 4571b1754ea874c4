// The address search through the application driver: typing over a fixture gazetteer (250
// cities beginning with "B"), the keys the keyboard offers, the recent cities, the street,
// number and intersection steps, what "ok" does in each search mode and the one answer an
// engine place request gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "KeyCodes.h"
#include "AppTestPages.h"
#include "controls/ElementKeyboardBox.h"
#include "controls/ElementTextBox.h"
#include "elements/ElementListBox.h"
#include "engine/TestDriver.h"
#include "engine/places/Lugares.h"
#include "pages/map/PageShowInMap.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/search/PageChooseCountry.h"
#include "pages/places/PageChooseLocation.h"
#include "pages/search/PageMenuAddress.h"
#include "pages/dialogs/PageMessageBox.h"

namespace {

// Reloads the engine's places from the fixture gazetteer.
void LoadFixtureGazetteer(AppDriver& d) {
  DString error;
  TVelmoraEngineInterface& e = d.App()->Engine();
  ASSERT_TRUE(e.Lugares().Carga(e.Pueblo(), TStringNomFitx(ONDREL_SOURCE_DIR "/tests/fixtures/app/places"), error))
      << error.c_str();
}

TPageMenuAddress* OpenAddress(AppDriver& d, int32_t mode) {
  auto* page = new TPageMenuAddress(d.App(), "", mode);
  d.UI()->ShowPage(page);
  return page;
}

// The key that sends that command, looked for through the rows of the keyboard; null when
// the view has none.
TVOZADEzarerElement* FindKey(TVOZADEzarerElementBox* box, const std::string& command) {
  for (int32_t i = 0; i < box->childElements.Count(); i++) {
    TVOZADEzarerElement* child = box->childElements.Get(i);
    if (!child) continue;
    if (child->onCommand == command.c_str()) return child;
    if (auto* inner = dynamic_cast<TVOZADEzarerElementBox*>(child))
      if (TVOZADEzarerElement* key = FindKey(inner, command)) return key;
  }
  return nullptr;
}

// Whether the key of that letter is enabled (false when the view has no such key).
bool KeyEnabled(TPageMenuAddress* page, char16_t letter) {
  const std::string command = "key" + std::to_string(static_cast<int>(letter));
  TVOZADEzarerElement* key = FindKey(page->kbdKeyboardBox->keysBox, command);
  return key && key->enabled;
}

// City "Kestrelhaven" (the "Harbour" one in the fixture, the first in the demo data), then
// street "Harbour Street": the page is in the number step.
void ToNumberStep(AppDriver& d, TPageMenuAddress* page, const std::string& cityRow) {
  TypeKeys(d, u"KESTREL");
  ASSERT_TRUE(ChooseAddress(d, page, cityRow)) << ::testing::PrintToString(RowTexts(page->ltbResult));
  ASSERT_EQ(page->searchStep, 1);
  TypeKeys(d, u"HARB");
  ASSERT_TRUE(ChooseAddress(d, page, "Harbour Street")) << ::testing::PrintToString(RowTexts(page->ltbResult));
  ASSERT_EQ(page->searchStep, 2);
}

}  // namespace

TEST(AppAddress, CityStepOffersOnlyTheKeysThatFollowAndRefusesTheOthers) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    LoadFixtureGazetteer(d);
    TPageMenuAddress* page = OpenAddress(d, 0);
    ASSERT_TRUE(page->txtValue);
    const std::string atStart = page->kbdKeyboardBox->allowedCharacters.c_str();
    EXPECT_TRUE(d.JournalHas("call ClearRasterCache"));
    EXPECT_STREQ(page->lblValueTitle->label.c_str(), "City:");
    EXPECT_STREQ(page->btnChooseCountry->label.c_str(), "Velmaria");

    d.Command("key98");  // "b" types "B"
    EXPECT_STREQ(page->txtValue->value.c_str(), "B");
    EXPECT_STREQ(page->lblResultCount->label.c_str(), "(10/250)");
    ASSERT_EQ(page->ltbResult->items.Count(), 10);
    EXPECT_EQ(page->ltbResult->selectedIndex, 0);
    EXPECT_TRUE(page->btnOk->enabled);
    EXPECT_TRUE(page->kbdKeyboardBox->backKey->enabled);
    // The keys enabled are exactly the characters the engine says can follow.
    TGeoCode query;
    query.tipo = 1;
    query.ciudad = "B";
    TListaGeoCodes found;
    DString allowed;
    d.App()->Engine().Geocode_a_Coords(query, found, 0, 10, allowed);
    const std::string next = allowed.c_str();
    char16_t refused = 0;
    for (char16_t c = u'A'; c <= u'Z'; c++) {
      const bool follows = next.find(static_cast<char>(c)) != std::string::npos;
      EXPECT_EQ(KeyEnabled(page, c), follows) << static_cast<char>(c);
      if (!follows && !refused) refused = c;
    }
    ASSERT_NE(refused, 0);

    // A letter that no city continues leaves the field and the places as they were.
    const std::vector<std::string> before = RowTexts(page->ltbResult);
    TypeKeys(d, std::u16string(1, refused));
    EXPECT_STREQ(page->txtValue->value.c_str(), "B");
    EXPECT_EQ(RowTexts(page->ltbResult), before);

    // The placeholder row is shown but never chosen, by the list or by "ok".
    EXPECT_EQ(before.back(), "...");
    page->ltbResult->selectedIndex = 9;
    d.Command("resultListElementSelected");
    d.Command("ok");
    EXPECT_EQ(page->searchStep, 0);

    // An accented letter is upper-cased with its accent; the region follows the city.
    d.Command("back");
    EXPECT_STREQ(page->txtValue->value.c_str(), "");
    TypeKeys(d, u"\u00e9");
    EXPECT_STREQ(page->txtValue->value.c_str(), "\xC3\x89");
    EXPECT_EQ(RowTexts(page->ltbResult), std::vector<std::string>{"\xC3\x89ssaro (Corvaine Sud)"});
    // A lone surrogate types nothing; "<" on an empty field refuses nothing and offers the keys
    // it offered before anything was typed.
    d.Command("key55357");
    EXPECT_STREQ(page->txtValue->value.c_str(), "\xC3\x89");
    d.Command("back");
    d.Command("back");
    EXPECT_STREQ(page->txtValue->value.c_str(), "");
    EXPECT_STREQ(page->kbdKeyboardBox->allowedCharacters.c_str(), atStart.c_str());
    DropTop(d);
    EXPECT_TRUE(d.JournalHas("call ClearGeocodeCache"));
  });
}

// However the city field is emptied (the keyboard's back key, Backspace in the field), the
// keyboard offers again exactly the keys it offered before anything was typed: a key that
// would type nothing (X: no city begins with it) looks disabled.
TEST(AppAddress, AnEmptiedCityOffersTheKeysOfTheStart) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMenuAddress* page = OpenAddress(d, 0);
    ASSERT_TRUE(page->txtValue);
    const std::string atStart = page->kbdKeyboardBox->allowedCharacters.c_str();
    ASSERT_NE(atStart, "*");
    ASSERT_FALSE(KeyEnabled(page, u'X'));
    ASSERT_TRUE(KeyEnabled(page, u'K'));
    for (const bool backspace : {false, true}) {
      SCOPED_TRACE(backspace ? "Backspace" : "back key");
      TypeKeys(d, u"KE");
      ASSERT_STREQ(page->txtValue->value.c_str(), "KE");
      for (int i = 0; i < 2; i++) {
        if (backspace) {
          page->txtValue->value = TPageMenuAddress::WithoutLastCharacter(page->txtValue->value);
          d.Command("refreshEnabledKeys");
        } else {
          d.Command("back");
        }
      }
      EXPECT_STREQ(page->txtValue->value.c_str(), "");
      EXPECT_STREQ(page->kbdKeyboardBox->allowedCharacters.c_str(), atStart.c_str());
      EXPECT_FALSE(KeyEnabled(page, u'X'));
      EXPECT_TRUE(KeyEnabled(page, u'K'));
      // The key that looks disabled indeed types nothing.
      TypeKeys(d, u"X");
      EXPECT_STREQ(page->txtValue->value.c_str(), "");
    }
    DropTop(d);
  });
}

TEST(AppAddress, RecentCitiesStreetBlankNumberDigitsAndBackRetypesTheCity) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    LoadFixtureGazetteer(d);
    TPageMenuAddress* page = OpenAddress(d, 0);
    TypeKeys(d, u"K");
    ASSERT_TRUE(ChooseAddress(d, page, "Harbour (Kestrelhaven, Westmark)")) << ::testing::PrintToString(RowTexts(page->ltbResult));
    EXPECT_EQ(page->searchStep, 1);
    EXPECT_STREQ(page->lblValueTitle->label.c_str(), "Street:");
    EXPECT_STREQ(page->lblSubTitle->label.c_str(), "Kestrelhaven > Harbour");
    EXPECT_FALSE(page->btnChooseCountry->enabled);
    EXPECT_TRUE(d.JournalHas("call SetDefaultCountry(\"Velmaria\") -> true"));
    EXPECT_STREQ(d.App()->Engine().Config().ciudadesRecientes.Get(0).c_str(), "Velmaria\\Kestrelhaven\\1\\Westmark\\Harbour\\");

    // "_" types a blank inside a street name.
    TypeKeys(d, u"harbour_");
    EXPECT_STREQ(page->txtValue->value.c_str(), "HARBOUR ");
    EXPECT_EQ(RowTexts(page->ltbResult), std::vector<std::string>{"Harbour Street"});

    // Back from the street step: the city step types the last city again.
    d.Command("cancel");
    EXPECT_EQ(page->searchStep, 0);
    EXPECT_STREQ(page->txtValue->value.c_str(), "K");
    EXPECT_FALSE(page->lblResultCount->label.IsEmpty());
    const std::vector<std::string> cities = RowTexts(page->ltbResult);
    EXPECT_NE(std::find(cities.begin(), cities.end(), "Harbour (Kestrelhaven, Westmark)"), cities.end());

    // Deleting the last character shows the recent cities, the first selected, the keys a city
    // begins with on and no other (no city of the gazetteer begins with Q).
    d.Command("back");
    EXPECT_STREQ(page->txtValue->value.c_str(), "");
    EXPECT_EQ(RowTexts(page->ltbResult), std::vector<std::string>{"Harbour (Kestrelhaven, Westmark)"});
    EXPECT_EQ(page->ltbResult->selectedIndex, 0);
    EXPECT_TRUE(page->btnOk->enabled);
    EXPECT_TRUE(KeyEnabled(page, u'K'));
    EXPECT_FALSE(KeyEnabled(page, u'Q'));

    // The recent city leads to the street, the street to the number: digits only.
    d.Command("ok");
    ASSERT_EQ(page->searchStep, 1);
    TypeKeys(d, u"HARB");
    bool handled = false, handled2 = false;
    page->OnKeyDown(13, handled, handled2);  // Enter takes the first street
    EXPECT_TRUE(handled);
    ASSERT_EQ(page->searchStep, 2);
    EXPECT_STREQ(page->lblValueTitle->label.c_str(), "Number:");
    EXPECT_STREQ(page->lblSubTitle->label.c_str(), "Kestrelhaven > Harbour / Harbour Street");
    EXPECT_TRUE(page->boxChooseIntersection->visible);
    EXPECT_TRUE(page->lblValueDomain->visible);
    EXPECT_STREQ(page->lblValueDomain->label.c_str(), "[1..99]");
    EXPECT_EQ(page->place.numero, -1);  // no number typed yet
    TypeKeys(d, u"4A-2");
    EXPECT_STREQ(page->txtValue->value.c_str(), "42");
    EXPECT_EQ(page->place.numero, 42);
    EXPECT_TRUE(page->btnOk->enabled);
    d.Command("back");
    EXPECT_STREQ(page->txtValue->value.c_str(), "4");
    EXPECT_EQ(page->place.numero, 4);
    // Escape goes back from the number step to the street step, which types the last
    // street again.
    handled = false;
    page->OnKeyUp(27, handled, 0);
    EXPECT_TRUE(handled);
    EXPECT_EQ(page->searchStep, 1);
    EXPECT_STREQ(page->txtValue->value.c_str(), "HARB");
    DropTop(d);
  });
}

TEST(AppAddress, IntersectionStepListsTheCrossingsAndAcceptsOne) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMenuAddress* page = OpenAddress(d, 0);
    ToNumberStep(d, page, "Harbour (Kestrelhaven, Westmark)");
    d.Command("chooseIntersection");
    EXPECT_EQ(page->searchStep, 3);
    EXPECT_STREQ(page->lblValueTitle->label.c_str(), "Crossing:");
    EXPECT_TRUE(d.JournalHas("street \"Harbour Street\", cross \"*\""));
    const std::vector<std::string> all = RowTexts(page->ltbResult);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(page->ltbResult->selectedIndex, -1);  // nothing chosen for the user
    EXPECT_EQ(std::find(all.begin(), all.end(), "Harbour Street"), all.end()) << ::testing::PrintToString(all);
    // The first letter of the first crossing narrows the list to the crossings it begins.
    const std::string first = all.front();
    TypeKeys(d, std::u16string(1, static_cast<char16_t>(first[0])));
    for (const std::string& row : RowTexts(page->ltbResult)) { EXPECT_EQ(row[0], first[0]) << row; }
    ASSERT_TRUE(ChooseAddress(d, page, first));
    EXPECT_TRUE(d.JournalHas("call Moving_Map_Goto_Geocode([1] "));
    EXPECT_STREQ(page->place.calleCruce.c_str(), first.c_str());
  });
}

TEST(AppAddress, OkInEachSearchMode) {
  struct Mode {
    int32_t mode;
    int32_t stayOpen;
    const char* call;  // the engine call "ok" makes; null: none
    bool closes;
  };
  const Mode modes[] = {
      {0, 0, "call Moving_Map_Goto_Geocode([1] ", true},
      {0, 1, "call Moving_Map_Goto_Geocode([1] ", false},
      {1, 0, "call SetHomePosition([1] ", true},
      {3, 0, nullptr, true},
      {5, 0, "call ReCalcula_Coord_Geocode -> true [1] ", true},
  };
  for (const Mode& m : modes) {
    AppDriver driver;
    driver.Run("", [&m](AppDriver& d) {
      d.App()->Engine().Config().direccionAbierta.SetValor(m.stayOpen);
      TPageMenuAddress* page = OpenAddress(d, m.mode);
      page->openerOwned = true;  // read after it closed
      ToNumberStep(d, page, "Harbour (Kestrelhaven, Westmark)");
      TypeKeys(d, u"7");
      const size_t before = d.Journal().size();
      if (m.mode == 5) {
        // Command 157 shows the selection on the map in a page of its own until it closes.
        d.After(50, [](AppDriver& dd) {
          TVOZADEzarerElementPage* top = dd.UI()->GetTopPage();
          EXPECT_NE(dynamic_cast<TPageShowInMap*>(top), nullptr);
          if (top) top->ClosePage(false);
        });
      }
      d.Command("ok");
      const std::vector<std::string> journal = d.Journal();
      const std::vector<std::string> after(journal.begin() + static_cast<std::ptrdiff_t>(before), journal.end());
      const auto has = [&after](const std::string& text) {
        return std::any_of(after.begin(), after.end(), [&text](const std::string& l) { return l.find(text) != std::string::npos; });
      };
      if (m.call) { EXPECT_TRUE(has(m.call)) << m.mode << ::testing::PrintToString(after); }
      for (const char* other : {"Moving_Map_Goto_Geocode", "SetHomePosition", "EndAskGeoCode"})
        if (!m.call || std::string(m.call).find(other) == std::string::npos) { EXPECT_FALSE(has(other)) << m.mode << other; }
      if (m.mode == 1) { EXPECT_TRUE(has("Harbour Street 7")) << ::testing::PrintToString(after); }
      if (m.mode == 1) { EXPECT_TRUE(has(", true) -> true")); }
      EXPECT_EQ(page->place.tipo, 1);
      EXPECT_EQ(page->place.numero, 7);
      d.After(100, [&m, page](AppDriver& dd) {
        EXPECT_EQ(Top<TPageMenuAddress>(dd) == nullptr, m.closes) << m.mode;
        if (m.closes) {
          EXPECT_TRUE(page->result) << m.mode;
          delete page;
        } else {
          DropTop(dd);
          delete page;
        }
      });
    });
  }
}

TEST(AppAddress, EnginePlaceRequestIsAnsweredOnce) {
  struct Case {
    int32_t flags;
    const char* how;  // "ok", "cancel" or "drop" (every page above the first closed)
    const char* answer;  // the one end call expected; null: none
  };
  const Case cases[] = {
      {0x1, "ok", "end EndAskGeoCode(true, Harbour Street 7"},
      {0x1, "cancel", "end EndAskGeoCode(false, "},
      {0x1, "drop", "end EndAskGeoCode(false, null)"},
      {0x10, "cancel", nullptr},
  };
  for (const Case& c : cases) {
    AppDriver driver;
    driver.Run("", [&c](AppDriver& d) {
      TArgsCallback a;
      a.texto1 = "Where to?";
      a.entero1 = c.flags;
      TEngineTestDriver(d.App()->Engine()).Dispara(ECallback::AskGeoCode, a, TEngineTestDriver::EHilo::Interfaz);
      TPageMenuAddress* page = Top<TPageMenuAddress>(d);
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->searchMode, c.flags == 0x1 ? 2 : 5);
      EXPECT_STREQ(page->lblTitle->label.c_str(), "Where to?");
      if (std::string(c.how) == "ok") {
        ToNumberStep(d, page, "Harbour (Kestrelhaven, Westmark)");
        TypeKeys(d, u"7");
        d.Command("ok");
      } else if (std::string(c.how) == "cancel") {
        d.Command("cancel");
      } else {
        d.UI()->ClosePagesUntilFirst(0);
      }
      d.After(200, [&c](AppDriver& dd) {
        EXPECT_EQ(Top<TPageMenuAddress>(dd), nullptr);
        EXPECT_EQ(JournalCountStarting(dd, "end EndAskGeoCode"), c.answer ? 1 : 0) << c.flags << c.how;
        if (c.answer) { EXPECT_EQ(JournalCountStarting(dd, c.answer), 1) << ::testing::PrintToString(dd.Journal()); }
      });
    });
  }
}

TEST(AppAddress, CountryChooserChangesTheCountryAndARefusedOneChangesNothing) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMenuAddress* page = OpenAddress(d, 0);
    TypeKeys(d, u"KES");
    d.Command("chooseCountry");
    auto* chooser = dynamic_cast<TPageChooseCountry*>(d.UI()->GetTopPage());
    ASSERT_NE(chooser, nullptr);
    // The current country is marked and selected; OK waits for another one.
    ASSERT_EQ(chooser->lstItems->items.Count(), 3);
    EXPECT_EQ(chooser->initialIndex, 0);
    EXPECT_EQ(chooser->lstItems->selectedIndex, 0);
    EXPECT_TRUE(chooser->lstItems->items.At(0)->checked);
    EXPECT_FALSE(chooser->btnOk->enabled);
    d.Command("listBoxElementSelectedIndexChanged");
    EXPECT_FALSE(chooser->btnOk->enabled);
    chooser->lstItems->selectedIndex = 1;
    d.Command("listBoxElementSelectedIndexChanged");
    EXPECT_TRUE(chooser->btnOk->enabled);
    EXPECT_TRUE(chooser->lstItems->items.At(1)->checked);
    EXPECT_FALSE(chooser->lstItems->items.At(0)->checked);
    d.Command("ok");
    d.After(100, [page](AppDriver& dd) {
      ASSERT_EQ(Top<TPageMenuAddress>(dd), page);
      EXPECT_TRUE(dd.JournalHas("call SetDefaultCountry(\"Nordhal\") -> true"));
      EXPECT_STREQ(page->place.pais.c_str(), "Nordhal");
      EXPECT_STREQ(page->btnChooseCountry->label.c_str(), "Nordhal");
      EXPECT_STREQ(page->txtValue->value.c_str(), "");
      EXPECT_EQ(RowTexts(page->ltbResult), std::vector<std::string>{"Orrin Ferry (Nordmark)"});
      // A country without a map is refused: the search stays as it is.
      dd.Command("chooseCountry");
      auto* chooser2 = dynamic_cast<TPageChooseCountry*>(dd.UI()->GetTopPage());
      ASSERT_NE(chooser2, nullptr);
      chooser2->lstItems->selectedIndex = 2;
      dd.Command("listBoxElementSelectedIndexChanged");
      dd.Command("ok");
      dd.After(100, [page](AppDriver& d3) {
        EXPECT_TRUE(d3.JournalHas("call SetDefaultCountry(\"Corvaine\") -> false"));
        EXPECT_STREQ(page->place.pais.c_str(), "Nordhal");
        EXPECT_EQ(RowTexts(page->ltbResult), std::vector<std::string>{"Orrin Ferry (Nordmark)"});
      });
    });
  });
}

TEST(AppAddress, RecentEntriesKeepTheirParts) {
  struct Case {
    const char* country;
    const char* city;
    int32_t id;
    const char* region;
    const char* qualifier;
    const char* entry;
  };
  const Case cases[] = {
      {"Velmaria", "Kestrelhaven", 1, "Westmark", "Harbour", "Velmaria\\Kestrelhaven\\1\\Westmark\\Harbour\\"},
      {"", "Kestrelhaven", 1, "Westmark", "", "Kestrelhaven"},
      // "/" is part of a name: only "\" separates.
      {"Velmaria", "Sl\xC3\xA4ke/Nord", 21, "", "", "Velmaria\\Sl\xC3\xA4ke/Nord\\21\\\\\\"},
  };
  for (const Case& c : cases) {
    TGeoCode g;
    g.pais = c.country;
    g.ciudad = c.city;
    g.idCiudad = c.id;
    g.region = c.region;
    g.calificadorCiudad = c.qualifier;
    EXPECT_STREQ(TPageMenuAddress::RecentEntry(g).c_str(), c.entry);
    TGeoCode back;
    TPageMenuAddress::ReadRecentEntry(DString(c.entry), back);
    EXPECT_STREQ(back.ciudad.c_str(), c.city);
    EXPECT_STREQ(back.pais.c_str(), c.country);
    EXPECT_EQ(back.idCiudad, c.country[0] ? c.id : 0);
    EXPECT_STREQ(back.calificadorCiudad.c_str(), c.qualifier);
  }
  EXPECT_STREQ(TPageMenuAddress::WithoutLastCharacter(DString("A\xC3\x89")).c_str(), "A");
  EXPECT_STREQ(TPageMenuAddress::WithoutLastCharacter(DString("")).c_str(), "");
}

TEST(AppAddress, PickedForTheLocationChooserTheSearchLeavesTheAnswerToIt) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TArgsCallback a;
    a.texto1 = "Where to?";
    a.entero1 = 0x4;
    TEngineTestDriver(d.App()->Engine()).Dispara(ECallback::AskGeoCode, a, TEngineTestDriver::EHilo::Interfaz);
    ASSERT_NE(dynamic_cast<TPageChooseLocation*>(d.UI()->GetTopPage()), nullptr);
    // Cancelled in the city step, the search answers nobody: the chooser stays open.
    d.Command("selectAddress");
    ASSERT_NE(Top<TPageMenuAddress>(d), nullptr);
    EXPECT_EQ(Top<TPageMenuAddress>(d)->searchMode, 3);
    d.Command("cancel");
    d.After(100, [](AppDriver& dd) {
      ASSERT_NE(dynamic_cast<TPageChooseLocation*>(dd.UI()->GetTopPage()), nullptr);
      EXPECT_EQ(JournalCountStarting(dd, "end EndAskGeoCode"), 0);
      // An address found goes back to the chooser, which answers once with it.
      dd.Command("selectAddress");
      TPageMenuAddress* page = Top<TPageMenuAddress>(dd);
      ASSERT_NE(page, nullptr);
      ToNumberStep(dd, page, "Harbour (Kestrelhaven, Westmark)");
      TypeKeys(dd, u"7");
      dd.Command("ok");
      dd.After(200, [](AppDriver& d3) {
        EXPECT_EQ(d3.UI()->pages.Count(), 1);
        EXPECT_EQ(JournalCountStarting(d3, "end EndAskGeoCode"), 1);
        EXPECT_EQ(JournalCountStarting(d3, "end EndAskGeoCode(true, Harbour Street 7"), 1) << ::testing::PrintToString(d3.Journal());
      });
    });
  });
}

TEST(AppAddress, KeysTappedThroughTheWindowTypeTheirCharacters) {
  // Each tap is a press and a release at the centre of the key's rectangle, sent through the
  // window as the desktop sends them; the page types what the key under the finger says.
  struct Tap {
    const char* command;   // the key's command (either case of a letter)
    const char* command2;  // the other case, "" none
    const char* typed;     // the field afterwards
  };
  const Tap taps[] = {
      {"key107", "key75", "K"}, {"key101", "key69", "KE"}, {"key115", "key83", "KES"},
      {"back", "", "KE"},       {"key115", "key83", "KES"}, {"key116", "key84", "KEST"},
  };
  for (const auto& screen : {std::pair<int32_t, int32_t>{800, 480}, std::pair<int32_t, int32_t>{480, 800}}) {
    SCOPED_TRACE(std::to_string(screen.first) + "x" + std::to_string(screen.second));
    AppDriver driver(R"({"settings": {"window.width": )" + std::to_string(screen.first) +
                     R"(, "window.height": )" + std::to_string(screen.second) + "}}");
    std::vector<std::string> seen;
    driver.Run("", [&](AppDriver& d) {
      ASSERT_EQ(d.UI()->configuration.screenWidth, screen.first);
      TPageMenuAddress* page = OpenAddress(d, 0);
      d.UI()->Invalidate(1);
      for (size_t i = 0; i < sizeof taps / sizeof taps[0]; i++) {
        d.After(100.0 * static_cast<double>(i + 1), [&seen, &taps, page, i](AppDriver& dd) {
          if (i > 0) seen.push_back(page->txtValue->value.c_str());
          TVOZADEzarerElement* key = FindKey(page->kbdKeyboardBox, taps[i].command);
          if (!key && taps[i].command2[0]) key = FindKey(page->kbdKeyboardBox, taps[i].command2);
          ASSERT_NE(key, nullptr) << taps[i].command;
          ASSERT_TRUE(key->enabled) << taps[i].command;
          TVOZADEzarerRect r;
          key->GetAbsoluteRect(r);
          dd.Offscreen()->InjectClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        });
      }
      d.After(100.0 * static_cast<double>(sizeof taps / sizeof taps[0] + 1),
              [&seen, page](AppDriver&) { seen.push_back(page->txtValue->value.c_str()); });
    });
    std::vector<std::string> expected;
    for (const Tap& t : taps) expected.push_back(t.typed);
    EXPECT_EQ(seen, expected);
  }
}

// The street step offers at once only the letters that begin a street of the chosen place,
// as the city step does; a place without streets says so and offers none.
TEST(AppAddress, StreetStepGreysLettersAtOnceAndSaysWhenThereAreNoStreets) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMenuAddress* page = OpenAddress(d, 0);
    TypeKeys(d, u"KESTREL");
    ASSERT_TRUE(ChooseAddress(d, page, "Upland (Kestrelhaven, Westmark)")) << ::testing::PrintToString(RowTexts(page->ltbResult));
    ASSERT_EQ(page->searchStep, 1);
    const std::string none = d.UI()->Translate("{H1884}").c_str();
    EXPECT_STREQ(page->lblResultCount->label.c_str(), none.c_str());
    for (char16_t c = u'A'; c <= u'Z'; c++) EXPECT_FALSE(KeyEnabled(page, c)) << static_cast<char>(c);
    EXPECT_TRUE(page->btnOk->enabled);  // the district itself can still be taken
    d.Command("cancel");
    ASSERT_EQ(page->searchStep, 0);

    ASSERT_TRUE(ChooseAddress(d, page, "Harbour (Kestrelhaven, Westmark)")) << ::testing::PrintToString(RowTexts(page->ltbResult));
    ASSERT_EQ(page->searchStep, 1);
    EXPECT_STREQ(page->lblResultCount->label.c_str(), "");
    // Exactly the first letters of the district's streets, before anything is typed.
    std::string first;
    TGeoCode query;
    query.tipo = 1;
    query.ciudad = page->place.ciudad;
    query.idCiudad = page->place.idCiudad;
    TListaGeoCodes streets;
    DString allowed;
    ASSERT_GT(d.App()->Engine().Geocode_a_Coords(query, streets, 0, 10, allowed), 0);
    first = allowed.c_str();
    EXPECT_FALSE(KeyEnabled(page, u'B'));  // no street of the district begins with B
    EXPECT_TRUE(KeyEnabled(page, u'C'));   // Chapel Lane
    for (char16_t c = u'A'; c <= u'Z'; c++)
      EXPECT_EQ(KeyEnabled(page, c), first.find(static_cast<char>(c)) != std::string::npos) << static_cast<char>(c);
    // Typed and deleted again: the same letters, not every key.
    TypeKeys(d, u"H");
    EXPECT_STREQ(page->txtValue->value.c_str(), "H");
    d.Command("back");
    EXPECT_STREQ(page->txtValue->value.c_str(), "");
    EXPECT_STREQ(page->kbdKeyboardBox->allowedCharacters.c_str(), first.c_str());
    DropTop(d);
  });
}

// A house number outside the street's range is refused, by OK or Enter, with a message that
// gives the range: the page stays on the number and nothing is navigated to or remembered.
// A number inside the range (its ends too), or none, is taken.
TEST(AppAddress, AHouseNumberOutsideTheStreetsRangeIsRefusedWithItsRange) {
  struct Case {
    const char* typed;   // the street's first letters
    const char* street;  // the row chosen
    const char* number;
    bool enter;          // Enter instead of OK
    const char* refusal; // the message; null: taken
  };
  const Case cases[] = {
      {"CHAP", "Chapel Lane", "1", false, "Chapel Lane has house numbers 2 to 30."},
      {"CHAP", "Chapel Lane", "31", true, "Chapel Lane has house numbers 2 to 30."},
      {"CHAP", "Chapel Lane", "99", false, "Chapel Lane has house numbers 2 to 30."},
      {"HARB", "Harbour Street", "0", true, "Harbour Street has house numbers 1 to 99."},
      {"CHAP", "Chapel Lane", "2", false, nullptr},
      {"CHAP", "Chapel Lane", "30", true, nullptr},
      {"HARB", "Harbour Street", "99", false, nullptr},
      {"HARB", "Harbour Street", "", false, nullptr},
  };
  AppDriver driver;
  driver.Run("", [&cases](AppDriver& d) {
    d.App()->Engine().Config().direccionAbierta.SetValor(1);  // the page stays to be looked at
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.street) + " " + c.number);
      TPageMenuAddress* page = OpenAddress(d, 0);
      TypeKeys(d, u"KESTREL");
      ASSERT_TRUE(ChooseAddress(d, page, "Harbour (Kestrelhaven, Westmark)")) << ::testing::PrintToString(RowTexts(page->ltbResult));
      const std::string typed = c.typed;
      TypeKeys(d, std::u16string(typed.begin(), typed.end()));
      ASSERT_TRUE(ChooseAddress(d, page, c.street)) << ::testing::PrintToString(RowTexts(page->ltbResult));
      ASSERT_EQ(page->searchStep, 2);
      const std::string number = c.number;
      TypeKeys(d, std::u16string(number.begin(), number.end()));
      const int32_t gotos = JournalCount(d, "call Moving_Map_Goto_Geocode(");
      const int32_t recent = d.App()->Engine().Lugares().Lista(2).Count();
      if (c.enter) {
        // Return is taken at its key down and takes the number at its release.
        bool handled = false, handled2 = false;
        page->OnKeyDown(13, handled, handled2);
        EXPECT_TRUE(handled);
        handled = false;
        page->OnKeyUp(13, handled, 0);
        EXPECT_TRUE(handled);
      } else {
        d.Command("ok");
      }
      auto* box = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage());
      if (c.refusal) {
        ASSERT_NE(box, nullptr);
        EXPECT_STREQ(box->text.c_str(), c.refusal);
        EXPECT_EQ(JournalCount(d, "call Moving_Map_Goto_Geocode("), gotos);
        EXPECT_EQ(d.App()->Engine().Lugares().Lista(2).Count(), recent);
        DropTop(d);
        EXPECT_EQ(d.UI()->GetTopPage(), page);
        EXPECT_EQ(page->searchStep, 2);
        EXPECT_STREQ(page->txtValue->value.c_str(), c.number);  // there to be mended
      } else {
        EXPECT_EQ(box, nullptr);
        EXPECT_EQ(JournalCount(d, "call Moving_Map_Goto_Geocode("), gotos + 1);
        const std::string place = std::string(c.street) + (number.empty() ? "" : " " + number) + ",";
        EXPECT_TRUE(d.JournalHas("call Moving_Map_Goto_Geocode([1] " + place)) << place;
      }
      DropAll(d);
    }
  });
}

// The number field takes no more figures than the street's highest number has, so that it
// always shows the whole number: a figure more, however many are typed, is refused with the
// street's range and nothing is navigated to.
TEST(AppAddress, AHouseNumberTakesNoMoreFiguresThanTheStreetsNumbersAndSaysSo) {
  struct Case {
    const char* typed;   // the street's first letters
    const char* street;  // the row chosen
    std::string number;  // typed figure by figure
    const char* field;   // what the field then shows
    const char* refusal;
  };
  const Case cases[] = {
      {"CHAP", "Chapel Lane", std::string(20, '9'), "99", "Chapel Lane has house numbers 2 to 30."},
      {"HARB", "Harbour Street", std::string(300, '9'), "99", "Harbour Street has house numbers 1 to 99."},
      {"HARB", "Harbour Street", "500", "50", "Harbour Street has house numbers 1 to 99."},
      {"CHAP", "Chapel Lane", "9999999999", "99", "Chapel Lane has house numbers 2 to 30."},
      {"CHAP", "Chapel Lane", "4294967298", "42", "Chapel Lane has house numbers 2 to 30."},
  };
  AppDriver driver;
  driver.Run("", [&cases](AppDriver& d) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.street) + " " + c.number.substr(0, 12));
      TPageMenuAddress* page = OpenAddress(d, 0);
      TypeKeys(d, u"KESTREL");
      ASSERT_TRUE(ChooseAddress(d, page, "Harbour (Kestrelhaven, Westmark)"));
      const std::string typed = c.typed;
      TypeKeys(d, std::u16string(typed.begin(), typed.end()));
      ASSERT_TRUE(ChooseAddress(d, page, c.street));
      ASSERT_EQ(page->searchStep, 2);
      const int32_t gotos = JournalCount(d, "call Moving_Map_Goto_Geocode(");
      size_t refusals = 0;
      for (const char figure : c.number) {
        TVOZADEzarerCommand key(page, ("key" + std::to_string(static_cast<int>(figure))).c_str());
        page->OnCommand(key);
        if (auto* box = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage())) {
          EXPECT_STREQ(box->text.c_str(), c.refusal);
          refusals++;
          DropTop(d);
        }
      }
      EXPECT_STREQ(page->txtValue->value.c_str(), c.field);
      EXPECT_EQ(refusals, c.number.size() - std::strlen(c.field));
      EXPECT_EQ(JournalCount(d, "call Moving_Map_Goto_Geocode("), gotos);
      EXPECT_EQ(d.UI()->GetTopPage(), page);
      DropAll(d);
    }
  });
}

// Characters typed straight into the field (a window's keyboard) are taken as the keys are:
// one that the keyboard refuses (it begins no name, or is a "<" that is no back key) leaves
// the field and the list as they were, and Backspace always brings back the list that stood
// before the character it takes away, down to the list the page began with.
TEST(AppAddress, CharactersTypedInTheFieldAreTakenAsTheKeysAndBackspaceBringsTheListBack) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMenuAddress* page = OpenAddress(d, 0);
    struct Shown {
      std::string field, count;
      std::vector<std::string> rows;
      bool ok;
    };
    const auto shown = [page]() {
      return Shown{page->txtValue->value.c_str(), page->lblResultCount->label.c_str(), RowTexts(page->ltbResult), page->btnOk->enabled};
    };
    const auto same = [](const Shown& a, const Shown& b) {
      EXPECT_EQ(a.field, b.field);
      EXPECT_EQ(a.count, b.count);
      EXPECT_EQ(a.rows, b.rows);
      EXPECT_EQ(a.ok, b.ok);
    };
    auto start = std::make_shared<Shown>(shown());
    auto afterS = std::make_shared<Shown>();
    ASSERT_FALSE(start->rows.empty());
    EXPECT_TRUE(start->ok);
    d.After(50, [](AppDriver& d2) { d2.Offscreen()->InjectText("s"); });
    d.After(150, [shown, afterS](AppDriver& d2) {
      *afterS = shown();
      EXPECT_EQ(afterS->field, "S");
      d2.Offscreen()->InjectKeyPress(8);
    });
    d.After(250, [shown, same, start](AppDriver& d2) {
      same(shown(), *start);
      d2.Offscreen()->InjectText("%s'\"<>&;{}@#\xE2\x82\xAC\xE6\xBC\xA2\xE5\xAD\x97\xC3\xB8\\");
    });
    d.After(450, [shown, same, afterS](AppDriver& d2) {
      same(shown(), *afterS);  // only the "s" was taken
      d2.Offscreen()->InjectKeyPress(8);
    });
    d.After(550, [shown, same, start, page](AppDriver& d2) {
      same(shown(), *start);
      // A "<" on the empty field is a character too, which begins no name.
      d2.Offscreen()->InjectText("<");
      (void)page;
    });
    d.After(650, [shown, same, start](AppDriver& d2) {
      same(shown(), *start);
      DropTop(d2);
    });
  });
}

// A house number reads left to right in every language: figures typed on the window's
// keyboard go in after the ones before, Backspace takes the last one away, and the place
// navigated to has the number typed, in a right-to-left language as in English.
TEST(AppAddress, AHouseNumberTypedOnTheKeyboardKeepsItsOrderInEveryLanguage) {
  for (const int language : {0, 2}) {
    SCOPED_TRACE(language);
    AppDriver driver(R"({"settings": {"language": )" + std::to_string(language) + "}}");
    driver.Run("", [](AppDriver& d) {
      d.App()->Engine().Config().direccionAbierta.SetValor(1);  // the page stays to be looked at
      TPageMenuAddress* page = OpenAddress(d, 0);
      TypeKeys(d, u"KESTREL");
      ASSERT_TRUE(ChooseAddress(d, page, "Harbour (Kestrelhaven, Westmark)"))
          << ::testing::PrintToString(RowTexts(page->ltbResult));
      TypeKeys(d, u"CHAP");
      ASSERT_TRUE(ChooseAddress(d, page, "Chapel Lane")) << ::testing::PrintToString(RowTexts(page->ltbResult));
      ASSERT_EQ(page->searchStep, 2);
      d.After(50, [](AppDriver& dd) { dd.Offscreen()->InjectText("12"); });
      d.After(150, [page](AppDriver& dd) {
        EXPECT_STREQ(page->txtValue->value.c_str(), "12");
        dd.Offscreen()->InjectKeyPress(8);
      });
      d.After(250, [page](AppDriver& dd) {
        EXPECT_STREQ(page->txtValue->value.c_str(), "1");
        dd.Offscreen()->InjectText("9");
      });
      d.After(350, [page](AppDriver& dd) {
        EXPECT_STREQ(page->txtValue->value.c_str(), "19");
        dd.Command("ok");
        EXPECT_TRUE(dd.JournalHas("call Moving_Map_Goto_Geocode([1] Chapel Lane 19,"));
        DropAll(dd);
      });
    });
  }
}

// The cities found, by keys: with the focus in the field, Down moves the selection down the
// list (Up back) and Return takes the city selected, not the first.
TEST(AppAddress, DownInTheFieldMovesThroughTheCitiesAndReturnTakesTheOneSelected) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMenuAddress* page = OpenAddress(d, 0);
    d.After(50, [](AppDriver& d2) { d2.Offscreen()->InjectText("k"); });
    d.After(200, [page](AppDriver& d2) {
      ASSERT_EQ(page->searchStep, 0);
      ASSERT_GE(page->results.Count(), 3) << ::testing::PrintToString(RowTexts(page->ltbResult));
      EXPECT_EQ(page->focusedElement, page->txtValue);
      d2.Offscreen()->InjectKeyPress(VK_DOWN);
      d2.Offscreen()->InjectKeyPress(VK_DOWN);
      d2.Offscreen()->InjectKeyPress(VK_UP);
    });
    d.After(400, [page](AppDriver& d2) {
      EXPECT_EQ(page->ltbResult->selectedIndex, 1);
      const std::string second = RowTexts(page->ltbResult)[1];
      d2.Offscreen()->InjectKeyPress(VK_RETURN, "\r");
      d2.After(200, [page, second](AppDriver&) {
        ASSERT_EQ(page->searchStep, 1);
        EXPECT_NE(std::string(page->lblSubTitle->label.c_str()).find(second.substr(0, second.find(' '))), std::string::npos)
            << page->lblSubTitle->label.c_str() << " / " << second;
      });
    });
  });
}
