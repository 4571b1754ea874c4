// The point-of-interest pages through the application driver and the engine journal: the
// search around a reference (its opening choices, rows, footer, keys, search mode 4 and the
// answers by search mode), the detail page, the search by name with its keyboard and the
// same-name list, the place-name database's page and the location chooser's place choice.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "KeyCodes.h"
#include "KeyWalkKit.h"
#include "PlacePickerKit.h"
#include "WindowSizes.h"
#include "pages/ItemCount.h"
#include "engine/Elements.h"
#include "engine/places/Lugares.h"
#include "controls/ElementKeyboardBox.h"
#include "controls/ElementTextBox.h"
#include "elements/ElementBox.h"
#include "pages/files/PageArbolDeDatos.h"
#include "pages/search/PageMenuPOIDetail.h"
#include "pages/search/PageMenuPOISByNameDetails.h"
#include "pages/search/PoiRows.h"
#include "pages/map/PageShowInMap.h"
#include "pages/search/PageChooseCountry.h"
#include "pages/places/PageChooseLocation.h"
#include "pages/search/PageMenuPOIS.h"
#include "pages/search/PageMenuPOISBdQuorv.h"
#include "pages/search/PageMenuPOISByName.h"

using pickerkit::JournalCount;

namespace {

const char* const kPlaceNames = "Noms de lieux IGN.vmap";

// Removes the pages that closed themselves, top first, as the engine's tick would; each
// result event reaches the page below at once.
void Settle(AppDriver& d) {
  for (;;) {
    TVOZADEzarerElementPage* top = d.UI()->GetTopPage();
    if (!top || !top->closed || d.UI()->pages.Count() <= 1) return;
    d.UI()->ClosePage(top, !top->openerOwned);
  }
}

// Sends a command to a page, then settles.
void Cmd(AppDriver& d, TVOZADEzarerElementPage* page, const char* name) {
  SendAsItself(page, name);
  Settle(d);
}

// The location chooser on top takes the current position.
void ChooseHere(AppDriver& d) {
  auto* chooser = Top<TPageChooseLocation>(d);
  ASSERT_NE(chooser, nullptr);
  ASSERT_TRUE(pickerkit::Choose(d, chooser, TPageChooseLocation::kCurrentPosition));
  Settle(d);
}

// The data tree on top picks its first-level row of that name.
void PickCategory(AppDriver& d, const char* name) {
  auto* tree = Top<TPageArbolDeDatos>(d);
  ASSERT_NE(tree, nullptr);
  for (int32_t i = 0; i < tree->lstItems->items.Count(); i++) {
    auto* row = dynamic_cast<TTreeItem*>(tree->lstItems->items.At(i));
    if (row && row->Element() && row->Element()->GetNombre() == name) {
      tree->lstItems->selectedIndex = i;
      Cmd(d, tree, "ok");
      return;
    }
  }
  std::string rows;
  for (int32_t i = 0; i < tree->lstItems->items.Count(); i++) {
    auto* row = dynamic_cast<TTreeItem*>(tree->lstItems->items.At(i));
    rows += std::string("|") + (row && row->Element() ? row->Element()->GetNombre().c_str() : "?");
  }
  FAIL() << "no category " << name << " in " << rows;
}

// Points of interest as the user opens them from the menu, around the current position, in
// the first-level category of that name: the search page once it lists the places on top;
// null when it does not.
TPageMenuPOIS* SearchAroundHere(AppDriver& d, const char* category) {
  TVOZADEzarerCommand event(nullptr, "answer");
  d.App()->ExecuteCommandNumber(2508, &event, -1, "");
  auto* page = d.UI()->pages.Count() > 1 ? dynamic_cast<TPageMenuPOIS*>(d.UI()->pages.At(1)) : nullptr;
  if (!page) return nullptr;
  ChooseHere(d);
  PickCategory(d, category);
  return d.UI()->GetTopPage() == page ? page : nullptr;
}

std::string PoisTranslated(AppDriver& d, const char* key) { return d.UI()->Translate(key).c_str(); }

// The id of the focused element (its label too when it has no id), "none" for none.
std::string PoisFocusName(AppDriver& d) {
  TVOZADEzarerElement* focus = keywalk::Focused(d);
  if (!focus) return "none";
  return std::string(focus->id.c_str()) + " \"" + focus->label.c_str() + "\"";
}

std::string Items(AppDriver& d, int32_t count) {
  return ItemCountText(d.UI(), count).c_str();
}

// The name page's search for a text typed key by key.
void TypeName(AppDriver& d, TPageMenuPOISByName* page, const std::string& text) {
  for (char c : text) {
    const std::string key = c == ' ' ? "space" : "key" + std::to_string(static_cast<int>(static_cast<unsigned char>(c)));
    Cmd(d, page, key.c_str());
  }
}

}  // namespace

TEST(AppPois, DescriptionsJoinOnlyWhatIsThere) {
  struct Case {
    double distance;
    const char* detail;
    int32_t sameName;
    std::string around;  // the search page's row
    std::string byName;  // the name page's row
  };
  const std::string d0 = poirows::DistanceText(0).c_str();
  const std::string d850 = poirows::DistanceText(850).c_str();
  ASSERT_FALSE(d850.empty());
  const Case cases[] = {
      {-1, "Open 24h", 1, "Open 24h", "Open 24h"},
      {-1, "", 1, "", ""},
      {0, "", 1, d0, d0},
      {850, "Open 24h", 1, d850 + ", Open 24h", d850 + ", Open 24h"},
      {-1, "", 3, "", "(3)"},
      {-1, "Open 24h", 3, "Open 24h", "Open 24h, (3)"},
      {850, "", 2, d850, d850 + ", (2)"},
      {850, "", 0, d850, d850},
      {-1, "x", -4, "x", "x"},
  };
  for (const Case& c : cases) {
    TGeoCode place;
    place.distancia = c.distance;
    place.detalle = c.detail;
    place.mismoNombre = c.sameName;
    EXPECT_EQ(poirows::Description(place, -1).c_str(), c.around) << c.distance << " " << c.detail;
    EXPECT_EQ(TPageMenuPOISByName::RowDescription(place).c_str(), c.byName) << c.distance << " " << c.sameName;
  }
}

TEST(AppPois, StreetLineByTheAddressSource) {
  struct Case {
    const char* source;
    int32_t number;
    const char* expected;
  };
  const Case cases[] = {
      {"Nordhal (France) roads", 12, "12 Rue X"},
      {"FRANCE", 12, "12 Rue X"},
      {"\xC3\x8ELE-DE-FRANCE", 3, "3 Rue X"},  // accented capitals lower-cased too
      {"Velmaria roads", 12, "Rue X 12"},
      {"", 0, "Rue X 0"},
      {"France", -1, "Rue X"},
      {"Fran ce", 7, "Rue X 7"},
  };
  for (const Case& c : cases) {
    TGeoCode address;
    address.fuente = c.source;
    address.numero = c.number;
    address.calle = "Rue X";
    EXPECT_STREQ(TPageMenuPOIDetail::StreetText(address).c_str(), c.expected) << c.source;
  }
}

TEST(AppPois, OpeningChoicesOfTheSearchAround) {
  using Step = std::function<void(AppDriver&)>;
  const Step cancelTop = [](AppDriver& d) { Cmd(d, d.UI()->GetTopPage(), "cancel"); };
  const Step here = [](AppDriver& d) { ChooseHere(d); };
  const Step services = [](AppDriver& d) { PickCategory(d, "Services"); };
  struct Case {
    const char* name;
    const char* source;
    std::vector<Step> steps;
    bool open;  // the search page is still open afterwards
  };
  const Case cases[] = {
      {"reference cancelled", "", {cancelTop}, false},
      {"category cancelled", "", {here, cancelTop}, false},
      {"both accepted", "", {here, services}, true},
      {"no category root", "Unknown.vmap", {here}, true},
  };
  for (const Case& c : cases) {
    AppDriver driver;
    driver.Run("", [&c](AppDriver& d) {
      auto* page = new TPageMenuPOIS(d.App(), "", 0, c.source, "");
      page->openerOwned = true;  // read after it closed
      d.UI()->ShowPage(page);
      // The place chooser says what the place is for, not "Address".
      EXPECT_EQ(TopPage(d), "TPageChooseLocation(\"Points of interest / Nearby\", 0, 0)") << c.name;
      EXPECT_STREQ(Top<TPageChooseLocation>(d)->lblTitle->label.c_str(), "Points of interest / Nearby") << c.name;
      for (const Step& step : c.steps) step(d);
      EXPECT_EQ(d.UI()->GetTopPage() == page, c.open) << c.name;
      EXPECT_EQ(page->closed, !c.open) << c.name;
      EXPECT_FALSE(page->result) << c.name;
      if (c.open && page->categoryRoot) {
        EXPECT_GT(page->lstItems->items.Count(), 0) << c.name;
        EXPECT_EQ(JournalCount(d, "call GetProximityPOIS(4, element \"Services\""), 1) << c.name;
      }
      if (c.open && !page->categoryRoot) {
        // Nothing to choose a category from: an empty list that only "cancel" leaves.
        EXPECT_EQ(page->lstItems->items.Count(), 0);
        Cmd(d, page, "changeCategory");
        EXPECT_EQ(d.UI()->GetTopPage(), page);
        Cmd(d, page, "ok");
        EXPECT_FALSE(page->closed);
        Cmd(d, page, "cancel");
        EXPECT_TRUE(page->closed);
      }
      DropAll(d);
      EXPECT_EQ(JournalCount(d, "EndAskGeoCode("), 0) << c.name;
      delete page;
    });
  }
}

TEST(AppPois, RowsNearestFirstWithFooterAndWrappingKeys) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // From the menu's command, as the user opens it.
    TPageMenuPOIS* page = SearchAroundHere(d, "Services");
    ASSERT_NE(page, nullptr) << d.PageStack();
    EXPECT_EQ(page->lblTitle->label.c_str(), PoisTranslated(d, "{E223}") + " / " + PoisTranslated(d, "{Y9}"));
    EXPECT_TRUE(page->boxBodyHeader->visible);
    EXPECT_STREQ(page->btnCategory->label.c_str(), "Services");
    const int32_t count = page->lstItems->items.Count();
    ASSERT_GE(count, 2);
    for (int32_t i = 0; i < count; i++) {
      const auto* place = static_cast<TGeoCode*>(page->lstItems->items.At(i)->ownerData);
      ASSERT_NE(place, nullptr);
      EXPECT_EQ(place, page->found.At(i));
      EXPECT_EQ(page->lstItems->items.At(i)->text, place->nombre);
      EXPECT_EQ(page->lstItems->items.At(i)->description, poirows::Description(*place, -1));
      ASSERT_GE(place->distancia, 0);
      if (i > 0) {
        EXPECT_LE(page->found.At(i - 1)->distancia, place->distancia) << i;
      }
    }
    EXPECT_EQ(page->lblFooter->label.c_str(), "(" + Items(d, count) + ")");
    EXPECT_EQ(page->lstItems->selectedIndex, 0);
    EXPECT_EQ(page->focusedElement, page->lstItems);
    EXPECT_TRUE(page->btnOk->enabled);
    EXPECT_TRUE(page->btnDetails->enabled);
    struct Key {
      int32_t key;
      int32_t index;
      bool handled;
    };
    const Key keys[] = {{38, count - 1, true}, {40, 0, true}, {40, 1, true}, {38, 0, true}, {65, 0, false}, {13, 0, false}};
    for (const Key& k : keys) {
      bool handled = false, handled2 = false;
      page->OnKeyDown(k.key, handled, handled2);
      EXPECT_EQ(handled, k.handled) << k.key;
      EXPECT_EQ(page->lstItems->selectedIndex, k.index) << k.key;
    }
    // A reload (theme, language or screen change) rebuilds the page and searches again; a
    // later reference choice searches again without asking for the category.
    const std::string reference = page->btnReference->label.c_str();
    page->Reload();
    EXPECT_EQ(d.UI()->GetTopPage(), page);
    EXPECT_EQ(page->lstItems->items.Count(), count);
    EXPECT_STREQ(page->btnCategory->label.c_str(), "Services");
    EXPECT_EQ(page->btnReference->label.c_str(), reference);
    EXPECT_EQ(JournalCount(d, "call GetProximityPOIS(4, element \"Services\""), 2);
    Cmd(d, page, "changeReference");
    ChooseHere(d);
    EXPECT_EQ(d.UI()->GetTopPage(), page);
    EXPECT_EQ(JournalCount(d, "call GetProximityPOIS(4, element \"Services\""), 3);
    // Details of the selected place, then back.
    Cmd(d, page, "showDetails");
    auto* detail = Top<TPageMenuPOIDetail>(d);
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->useReference);
    EXPECT_EQ(detail->reference.punto, page->reference.punto);
    Cmd(d, detail, "cancel");
    EXPECT_EQ(d.UI()->GetTopPage(), page);
    // "ok" in search mode 0 shows the place on the map and closes.
    page->lstItems->selectedIndex = 1;
    const std::string name = page->found.At(1)->nombre.c_str();
    const TPuntoCoord point = page->found.At(1)->punto;
    Cmd(d, page, "ok");
    EXPECT_EQ(JournalCount(d, "call Moving_Map_Goto_Geocode("), 1);
    EXPECT_TRUE(d.JournalHas("call Moving_Map_Goto_Geocode([3] " + name));
    EXPECT_EQ(d.UI()->pages.Count(), 1);
    ASSERT_TRUE(d.App()->Engine().Lugares().Navegacion().Activa());
    EXPECT_EQ(d.App()->Engine().Lugares().Navegacion().Destino().punto, point);
    EXPECT_EQ(JournalCount(d, "EndAskGeoCode("), 0);
  });
}

// Current position > Eating out shows three whole rows of places or more (the last one in
// sight never cut) between the category buttons and OK/Details/Cancel at every window size:
// in the lowest windows the count line and the title band give the list their room, and the
// rows shrink to their text.
TEST(AppPois, ThePlacesShowThreeRowsInAnyWindow) {
  AtEachWindowSize({{320, 240}, {240, 320}, {800, 480}, {480, 800}}, [](AppDriver& d, const WindowSize& size) {
    TPageMenuPOIS* page = SearchAroundHere(d, "Eating out");
    ASSERT_NE(page, nullptr) << d.PageStack();
    ASSERT_GE(page->lstItems->items.Count(), 3);
    d.After(300, [page, &size](AppDriver& d2) {
      if (const char* folder = std::getenv("ONDREL_MENU_FRAMES"))
        d2.SaveFramePng(std::string(folder) + "/pois_rows_" + size.Name() + ".png");
      const int32_t row = page->lstItems->GetItemHeight() + page->lstItems->padding.GetInner();
      EXPECT_GE(page->lstItems->height, 3 * row) << "row " << row;
      ASSERT_GT(row, 0);
      EXPECT_EQ(page->lstItems->height % row, 0) << "the last row is cut: " << page->lstItems->height;
      TVOZADEzarerRect list, category, ok;
      page->lstItems->GetAbsoluteRect(list);
      page->btnCategory->GetAbsoluteRect(category);
      page->btnOk->GetAbsoluteRect(ok);
      EXPECT_TRUE(page->btnCategory->IsShown());
      EXPECT_GE(list.top, category.bottom);
      EXPECT_LE(list.bottom, ok.top);
      EXPECT_LE(ok.bottom, size.height);
      // A row still holds its name and its description.
      TVOZADEzarerTextSize text;
      d2.UI()->MeasureText(text, page->lstItems->font, DString("A"), 100, 0);
      EXPECT_GE(page->lstItems->GetItemHeight(), 2 * text.height);
      DropAll(d2);
    });
  });
}

TEST(AppPois, SearchModeFourListsEveryCategoryTogether) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVOZADEzarerCommand event(nullptr, "answer");
    d.App()->ExecuteCommandNumber(2463, &event, -1, "4613,4619");
    auto* page = Top<TPageMenuPOIS>(d);
    ASSERT_NE(page, nullptr);  // no opening choice: the current position is known
    EXPECT_EQ(page->btnCategory->label, d.UI()->Translate("{R217}"));
    std::set<int32_t> categories;
    for (int32_t i = 0; i < page->found.Count(); i++) categories.insert(page->found.At(i)->categoria);
    EXPECT_TRUE(categories.count(4613));
    EXPECT_TRUE(categories.count(4619));
    EXPECT_EQ(page->lstItems->items.Count(), page->found.Count());
    EXPECT_EQ(JournalCount(d, "call GetProximityPOIS(4, 4613,"), 1);
    EXPECT_EQ(JournalCount(d, "call GetProximityPOIS(4, 4619,"), 1);
    // A category chosen in the tree replaces the list: Services finds fuel and nothing else.
    Cmd(d, page, "changeCategory");
    PickCategory(d, "Services");
    ASSERT_EQ(d.UI()->GetTopPage(), page);
    EXPECT_STREQ(page->btnCategory->label.c_str(), "Services");
    ASSERT_GT(page->found.Count(), 0);
    for (int32_t i = 0; i < page->found.Count(); i++) EXPECT_EQ(page->found.At(i)->categoria, 4613) << i;
    EXPECT_EQ(page->lstItems->items.Count(), page->found.Count());
    DropTop(d);
    // The category button's text by the numbers listed; an unknown number finds nothing:
    // OK and Details disabled, the focus on Cancel.
    struct Case {
      const char* list;
      const char* button;  // a language key, or null: the description's own text
    };
    const Case cases[] = {{"4620", "{R217}"}, {"4613", "{U85}"}, {"9999", nullptr}, {"46130", "{U85}"}};
    for (const Case& c : cases) {
      d.App()->ExecuteCommandNumber(2463, &event, -1, c.list);
      auto* other = Top<TPageMenuPOIS>(d);
      ASSERT_NE(other, nullptr);
      if (c.button) {
        EXPECT_EQ(other->btnCategory->label, d.UI()->Translate(c.button)) << c.list;
      } else {
        EXPECT_EQ(other->lstItems->items.Count(), 0);
        EXPECT_FALSE(other->btnOk->enabled);
        EXPECT_FALSE(other->btnDetails->enabled);
        EXPECT_EQ(other->focusedElement, other->btnCancel);
        EXPECT_EQ(other->lblFooter->label.c_str(), "(" + Items(d, 0) + ")");
      }
      DropTop(d);
    }
  });
}

TEST(AppPois, ThePlaceRequestIsAnsweredOnceInSearchModeOne) {
  using Step = std::function<void(AppDriver&)>;
  struct Case {
    const char* name;
    Step step;
    bool accepted;
  };
  const Case cases[] = {
      {"ok", [](AppDriver& d) { Cmd(d, d.UI()->GetTopPage(), "ok"); }, true},
      {"cancel", [](AppDriver& d) { Cmd(d, d.UI()->GetTopPage(), "cancel"); }, false},
      {"closed from outside", [](AppDriver& d) { d.UI()->ClosePagesUntilFirst(0); }, false},
      {"placeholder row, then cancel",
       [](AppDriver& d) {
         auto* page = Top<TPageMenuPOIS>(d);
         ASSERT_NE(page, nullptr);
         auto* more = new TGeoCode();
         more->nombre = "...";
         page->found.Add(more);
         poirows::AddRow(*page, page->lstItems, more, more->nombre, "");
         page->lstItems->selectedIndex = page->lstItems->items.Count() - 1;
         Cmd(d, page, "ok");
         EXPECT_EQ(d.UI()->GetTopPage(), page);  // ignored
         EXPECT_EQ(JournalCount(d, "EndAskGeoCode("), 0);
         Cmd(d, page, "cancel");
       },
       false},
  };
  for (const Case& c : cases) {
    AppDriver driver;
    driver.Run("", [&c](AppDriver& d) {
      pickerkit::AskPlace(d, "Where", 0x2);
      EXPECT_EQ(OpenedPage(d), "TPageMenuPOIS(\"Where\", 1, \"\", \"\")") << c.name;
      ChooseHere(d);
      PickCategory(d, "Services");
      ASSERT_NE(Top<TPageMenuPOIS>(d), nullptr) << c.name;
      c.step(d);
      d.After(100, [&c](AppDriver& d2) {
        EXPECT_EQ(d2.PageStack(), "TPageMain pagemain 0\n") << c.name;
        EXPECT_EQ(JournalCount(d2, "end EndAskGeoCode("), 1) << c.name;
        const auto answer = d2.App()->Engine().UltimaRespuesta(TVelmoraEngineInterface::EPeticion::AskGeoCode);
        EXPECT_EQ(answer.aceptada, c.accepted) << c.name;
        if (c.accepted) {
          EXPECT_EQ(answer.lugar.tipo, 3) << c.name;
        }
      });
    });
    EXPECT_EQ(JournalCount(driver, "EndAskGeoCode("), 1) << c.name << ": nothing more when the program ends";
  }
}

TEST(AppPois, DetailRowsInOrder) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    struct Case {
      const char* name;
      bool numberFirst;
    };
    const Case cases[] = {{"Quayside Fuel", false}, {"Ferry Pumps", true}};
    for (const Case& c : cases) {
      TGeoCode place;
      place.nombre = c.name;
      place.mismoNombre = -2;  // taken as 1
      auto* page = new TPageMenuPOIDetail(d.App(), place, TGeoCode(), false);
      d.UI()->ShowPage(page);
      EXPECT_TRUE(d.JournalHas(std::string("name \"") + c.name + "\", source \"\", layer 0, option 1, count 10"));
      EXPECT_FALSE(page->boxResultTemplate->visible);
      TGeoCode address;
      ASSERT_TRUE(d.App()->Engine().Coords_a_Geocode(page->place.punto, 0, address));
      ASSERT_GE(address.numero, 0);
      const std::string number = std::to_string(address.numero);
      const std::string street = c.numberFirst ? number + " " + address.calle.c_str() : std::string(address.calle.c_str()) + " " + number;
      std::vector<std::string> expected;
      auto add = [&](const char* key, const DString& value) {
        if (!value.IsEmpty()) expected.push_back(PoisTranslated(d, key) + value.c_str());
      };
      add("{R135}: ", page->place.nota);
      add("{B19}: ", DString(c.name));
      add("{E279}: ", address.ciudad);
      add("{R185}: ", address.segundaCiudad);
      add("{U65}: ", DString(street.c_str()));
      add("{H244}: ", address.region);
      add("{H245}: ", page->place.detalle);
      if (page->place.distancia > 0) add("{E7}: ", poirows::DistanceText(page->place.distancia));
      std::vector<std::string> rows;
      for (int32_t i = 0; i < page->boxResult->childElements.Count(); i++) {
        auto* row = dynamic_cast<TVOZADEzarerElementBox*>(page->boxResult->childElements.Get(i));
        if (!row || row == page->boxResultTemplate) continue;
        rows.push_back(std::string(row->FindById("lblResultTemplateTitle", false)->label.c_str()) +
                       row->FindById("lblResultTemplateValue", false)->label.c_str());
      }
      EXPECT_EQ(rows, expected) << c.name;
      DropTop(d);
    }
    // A point of interest shows its category's symbol, picture and all.
    {
      TGeoCode poi;
      poi.nombre = "Quayside Fuel";
      poi.tipo = 3;
      auto* page = new TPageMenuPOIDetail(d.App(), poi, TGeoCode(), false);
      d.UI()->ShowPage(page);
      EXPECT_STREQ(page->imgDetail->image.c_str(), "poi_0");
      EXPECT_NE(page->imgDetail->imageBitmap, nullptr);
      // The symbol stands whole in the middle of the header, nothing of it above the page.
      page->Layout();
      TVOZADEzarerRect icon, header;
      page->imgDetail->GetAbsoluteRect(icon);
      page->imgDetail->parent->GetAbsoluteRect(header);
      EXPECT_GE(icon.top, header.top);
      EXPECT_LE(icon.bottom, header.bottom);
      EXPECT_NEAR(icon.top - header.top, header.bottom - icon.bottom, 1);
      DropTop(d);
    }
    // A place whose point has no address: no address rows.
    {
      TGeoCode far;
      far.nombre = "Fontaine Saint-Roch";
      far.fuente = kPlaceNames;
      far.punto = TPuntoCoord(-26.5, 45.0);
      auto* page = new TPageMenuPOIDetail(d.App(), far, TGeoCode(), false);
      d.UI()->ShowPage(page);
      EXPECT_EQ(page->place.punto, far.punto);
      std::vector<std::string> titles;
      for (int32_t i = 0; i < page->boxResult->childElements.Count(); i++) {
        auto* row = dynamic_cast<TVOZADEzarerElementBox*>(page->boxResult->childElements.Get(i));
        if (row && row != page->boxResultTemplate)
          titles.push_back(row->FindById("lblResultTemplateTitle", false)->label.c_str());
      }
      ASSERT_FALSE(titles.empty());
      EXPECT_EQ(titles[0], PoisTranslated(d, "{B19}: "));
      for (const std::string& title : titles) {
        EXPECT_NE(title, PoisTranslated(d, "{E279}: "));
        EXPECT_NE(title, PoisTranslated(d, "{U65}: "));
      }
      DropTop(d);
    }
    // A value over 25 characters (not bytes) gets twice the font size as its minimum height.
    struct Long {
      std::string value;
      bool doubled;
    };
    std::string accents25, accents26;
    for (int i = 0; i < 25; i++) accents25 += "\xC3\xA9";
    accents26 = accents25 + "\xC3\xA9";
    const Long longs[] = {{std::string(25, 'a'), false}, {std::string(26, 'a'), true}, {accents25, false},
                          {accents26, true}, {std::string(500, 'w'), true}};
    auto* page = new TPageMenuPOIDetail(d.App(), TGeoCode(), TGeoCode(), false);
    d.UI()->ShowPage(page);
    TVOZADEzarerElement* templateValue =
        dynamic_cast<TVOZADEzarerElementBox*>(page->boxResultTemplate)->FindById("lblResultTemplateValue", false);
    ASSERT_NE(templateValue, nullptr);
    for (const Long& l : longs) {
      page->AddRow("{H245}: ", DString(l.value.c_str()));
      auto* row = dynamic_cast<TVOZADEzarerElementBox*>(
          page->boxResult->childElements.Get(page->boxResult->childElements.Count() - 1));
      ASSERT_NE(row, nullptr);
      TVOZADEzarerElement* value = row->FindById("lblResultTemplateValue", false);
      EXPECT_EQ(value->minimumHeight, l.doubled ? 2 * value->font.size : templateValue->minimumHeight) << l.value.size();
    }
    const int32_t before = page->boxResult->childElements.Count();
    page->AddRow("{H245}: ", DString());
    EXPECT_EQ(page->boxResult->childElements.Count(), before);  // an empty value makes no row
  });
}

namespace {
// The engine asks for a place by name in a source (the request is then pending).
void AskPlaceIn(AppDriver& d, const char* title, int32_t flags, const char* source) {
  TArgsCallback args;
  args.texto1 = title;
  args.texto2 = source;
  args.entero1 = flags;
  TEngineTestDriver(d.App()->Engine()).Dispara(ECallback::AskGeoCode, args);
}

// The page's keyboard offers the character (its key exists and is enabled).
bool Offers(TPageMenuPOISByName* page, char16_t c) {
  TVOZADEzarerElementBox* keys = page->kbbKeyboardBox->keysBox;
  for (int32_t i = 0; keys && i < keys->childElements.Count(); i++) {
    TVOZADEzarerElement* key = keys->childElements.Get(i);
    const DString expected = DString("key") << static_cast<int>(c);
    if (key->onCommand == expected) return key->enabled;
  }
  return TVOZADEzarerElementKeyboardBox::IsAllowed(page->kbbKeyboardBox->allowedCharacters, c);
}
}  // namespace

TEST(AppPois, NameSearchNarrowsTheListAndTheKeyboard) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    AskPlaceIn(d, "Name", 0x8, kPlaceNames);
    EXPECT_EQ(OpenedPage(d), std::string("TPageMenuPOISByName(\"Name\", 1, \"") + kPlaceNames + "\")");
    auto* page = dynamic_cast<TPageMenuPOISByName*>(d.UI()->pages.At(1));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->boxCountry->visible);
    PickCategory(d, "Lieux-dits");
    ASSERT_EQ(d.UI()->GetTopPage(), page);
    EXPECT_STREQ(page->btnCategory->label.c_str(), "Lieux-dits");
    EXPECT_EQ(page->focusedElement, page->txtName);
    EXPECT_TRUE(d.JournalHas("name \"\", source \"Noms de lieux IGN.vmap\", layer 51, option 0, count 10"));
    const std::string fontaine = "Fontaine Saint-Roch";
    struct Step {
      const char* typed;  // typed text, "<" one back key
      std::string name;   // the name afterwards
      std::string rows;
      char16_t offered, refused;  // a key offered and one refused afterwards (0: none)
    };
    const Step steps[] = {
        {"", "", fontaine + "|" + fontaine + "|" + fontaine + "|Moulin Blanc", u'F', 0},
        {"M", "M", "Moulin Blanc", u'O', u'F'},
        {"<", "", fontaine + "|" + fontaine + "|" + fontaine + "|Moulin Blanc", u'M', 0},
        {"Fo", "Fo", fontaine + "|" + fontaine + "|" + fontaine, u'N', u'M'},
        {"Z", "FoZ", "", u'Q', 0},  // nothing known: every key again
        {"<", "Fo", fontaine + "|" + fontaine + "|" + fontaine, u'N', u'Z'},
    };
    for (const Step& s : steps) {
      const std::string typed = s.typed;
      if (typed == "<")
        Cmd(d, page, "back");
      else
        TypeName(d, page, typed);
      SCOPED_TRACE(s.name);
      EXPECT_STREQ(page->txtName->value.c_str(), s.name.c_str());
      EXPECT_EQ(JoinedRowTexts(page->lstItems, "|"), s.rows);
      const int32_t count = page->lstItems->items.Count();
      EXPECT_EQ(page->lblFooter->label.c_str(), Items(d, count));
      EXPECT_EQ(page->kbbKeyboardBox->backKey->enabled, !s.name.empty());
      if (s.offered) {
        EXPECT_TRUE(Offers(page, s.offered));
      }
      if (s.refused) {
        EXPECT_FALSE(Offers(page, s.refused));
      }
      if (count == 0) {
        EXPECT_STREQ(page->kbbKeyboardBox->allowedCharacters.c_str(), "*");
        EXPECT_FALSE(page->btnOk->enabled);
        EXPECT_EQ(page->focusedElement, page->btnCancel);
      }
    }
    // A hardware keyboard types into the name too; Backspace deletes.
    {
      bool handled = false, handled2 = false;
      page->OnChar('x', handled, handled2, 0);
      EXPECT_STREQ(page->txtName->value.c_str(), "Fox");
      EXPECT_EQ(page->lstItems->items.Count(), 0);
      page->OnChar(8, handled, handled2, 0);
      EXPECT_STREQ(page->txtName->value.c_str(), "Fo");
      EXPECT_EQ(JoinedRowTexts(page->lstItems, "|"), fontaine + "|" + fontaine + "|" + fontaine);
    }
    // A name that three places share: "(3)" after the description, no details, and "ok"
    // opens the same-name list.
    ASSERT_EQ(page->lstItems->selectedIndex, 0);
    const std::string description = page->lstItems->items.At(0)->description.c_str();
    EXPECT_EQ(description.substr(description.size() - 3), "(3)");
    EXPECT_TRUE(page->btnOk->enabled);
    EXPECT_FALSE(page->btnDetails->enabled);
    Cmd(d, page, "ok");
    auto* same = Top<TPageMenuPOISByNameDetails>(d);
    ASSERT_NE(same, nullptr);
    EXPECT_TRUE(d.JournalHas("name \"Fontaine Saint-Roch\", source \"Noms de lieux IGN.vmap\", layer 51, option 0, count 13"));
    EXPECT_EQ(JoinedRowTexts(same->lstItems, "|"), fontaine + " - \xC3\x89ssaro|" + fontaine + " - Sainte-Val\xC3\xA9rie|" + fontaine);
    EXPECT_EQ(same->lblFooter->label.c_str(), Items(d, 3));
    EXPECT_TRUE(same->btnDetails->enabled);
    // Details of one of them, then back to the list.
    Cmd(d, same, "showDetails");
    ASSERT_NE(Top<TPageMenuPOIDetail>(d), nullptr);
    Cmd(d, d.UI()->GetTopPage(), "cancel");
    EXPECT_EQ(d.UI()->GetTopPage(), same);
    same->lstItems->selectedIndex = 1;
    Cmd(d, same, "listboxSelectedIndexChanged");
    const int32_t before = static_cast<int32_t>(d.Journal().size());
    Cmd(d, same, "ok");
    EXPECT_EQ(d.UI()->pages.Count(), 1);
    const std::vector<std::string> journal = d.Journal();
    bool refreshed = false;
    for (size_t i = static_cast<size_t>(before); i < journal.size(); i++)
      refreshed = refreshed || journal[i].find("name \"Fontaine Saint-Roch\", source \"Noms de lieux IGN.vmap\", layer 51, option 1") != std::string::npos;
    EXPECT_TRUE(refreshed);
    EXPECT_EQ(JournalCount(d, "end EndAskGeoCode("), 1);
    const auto answer = d.App()->Engine().UltimaRespuesta(TVelmoraEngineInterface::EPeticion::AskGeoCode);
    EXPECT_TRUE(answer.aceptada);
    EXPECT_EQ(answer.lugar.tipo, 3);
    EXPECT_EQ(answer.lugar.punto, TPuntoCoord(-27.62, 45.8805));
  });
  EXPECT_EQ(JournalCount(driver, "EndAskGeoCode("), 1);
}

TEST(AppPois, NamePageOpeningChoiceCountryAndPlaceNames) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVOZADEzarerCommand event(nullptr, "answer");
    // Cancelling the opening category choice closes the page.
    d.App()->ExecuteCommandNumber(2528, &event, -1, "Ridgeline Trails.vmap");
    EXPECT_EQ(OpenedPage(d), "TPageMenuPOISByName(\"" + PoisTranslated(d, "{E223}") + " / " + PoisTranslated(d, "{Y10}") +
                                 "\", 0, \"Ridgeline Trails.vmap\")");
    Cmd(d, d.UI()->GetTopPage(), "cancel");
    EXPECT_EQ(d.UI()->pages.Count(), 1);
    // A country chosen on the country page reaches the engine and the search runs again.
    d.App()->ExecuteCommandNumber(2528, &event, -1, "Ridgeline Trails.vmap");
    auto* page = dynamic_cast<TPageMenuPOISByName*>(d.UI()->pages.At(1));
    ASSERT_NE(page, nullptr);
    PickCategory(d, "Huts");
    EXPECT_EQ(JoinedRowTexts(page->lstItems, "|"), "Cairn Hut");
    EXPECT_TRUE(page->btnDetails->enabled);
    Cmd(d, page, "changeCountry");
    auto* country = Top<TPageChooseCountry>(d);
    ASSERT_NE(country, nullptr);
    country->chosenCountry = "Nordhal";
    country->ClosePage(true);
    Settle(d);
    EXPECT_EQ(JournalCount(d, "call SetDefaultCountry(\"Nordhal\")"), 1);
    EXPECT_STREQ(page->btnCountry->label.c_str(), "Nordhal");
    EXPECT_EQ(page->focusedElement, page->txtName);
    // A country page closed without a choice changes nothing.
    Cmd(d, page, "changeCountry");
    Cmd(d, d.UI()->GetTopPage(), "cancel");
    EXPECT_EQ(JournalCount(d, "call SetDefaultCountry("), 1);
    // "ok" on a place of its own name shows it on the map (search mode 0).
    Cmd(d, page, "ok");
    EXPECT_EQ(JournalCount(d, "call Moving_Map_Goto_Geocode("), 1);
    EXPECT_EQ(d.UI()->pages.Count(), 1);
    // The place-name database's page: the name has the focus, no details at first, the
    // left, right and back keys disabled; each place carries the query's layer.
    d.App()->ExecuteCommandNumber(2528, &event, -1, kPlaceNames);
    EXPECT_EQ(TopPage(d), std::string("TPageMenuPOISBdQuorv(\"\", 0, \"") + kPlaceNames + "\")");
    auto* names = Top<TPageMenuPOISBdQuorv>(d);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->focusedElement, names->txtName);
    EXPECT_FALSE(names->btnDetails->enabled);
    for (TVOZADEzarerElement* key : {static_cast<TVOZADEzarerElement*>(names->kbbKeyboardBox->leftKey),
                                     static_cast<TVOZADEzarerElement*>(names->kbbKeyboardBox->rightKey),
                                     static_cast<TVOZADEzarerElement*>(names->kbbKeyboardBox->backKey)})
      if (key) {
        EXPECT_FALSE(key->enabled);
      }
    TypeName(d, names, "C");
    EXPECT_EQ(JoinedRowTexts(names->lstItems, "|"), "Col du Vent");
    EXPECT_EQ(names->found.At(0)->capa, 0);
    Cmd(d, names, "ok");
    EXPECT_EQ(JournalCount(d, "call Moving_Map_Goto_Geocode("), 2);
    EXPECT_EQ(d.UI()->pages.Count(), 1);
    EXPECT_EQ(JournalCount(d, "EndAskGeoCode("), 0);
  });
}

TEST(AppPois, TheNameSearchFindsOnlyTheChosenCategorysPlaces) {
  // A first-level category of the town groups others and has no layer of its own: the
  // search still keeps to it (and to what it groups), and keeps to it as the name narrows.
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVOZADEzarerCommand event(nullptr, "answer");
    struct Case {
      const char* category;
      const char* typed;
      std::string rows;
    };
    const Case cases[] = {
        {"Eating out", "",
         "Harbour Brew|Harbour Brew|Harbourmaster's Table|Lantern Kitchen|Mill Corner Caf\xC3\xA9|The Salted Gull"},
        {"Eating out", "K", ""},
        {"Services", "", "Border Fuel|Ferry Pumps|Quayside Fuel|Upland Fuel"},
        {"Tourism", "", "Kestrel Lighthouse|Old Chapel|Tidewatch Inn"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.category) + " " + c.typed);
      d.App()->ExecuteCommandNumber(2528, &event, -1, "");
      // The category choice opens over the page at once.
      auto* page = dynamic_cast<TPageMenuPOISByName*>(d.UI()->pages.At(1));
      ASSERT_NE(page, nullptr);
      PickCategory(d, c.category);
      ASSERT_EQ(d.UI()->GetTopPage(), page);
      TypeName(d, page, c.typed);
      EXPECT_EQ(JoinedRowTexts(page->lstItems, "|"), c.rows);
      // The layer the page sends stays 0 for a group.
      EXPECT_TRUE(d.JournalHas("source \"\", layer 0, option 0"));
      Cmd(d, page, "cancel");
      EXPECT_EQ(d.UI()->pages.Count(), 1);
    }
  });
}

TEST(AppPois, TheChoosersPlaceChoiceAnswersOnce) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    pickerkit::AskPlace(d, "Destination", 0x4);
    auto* chooser = Top<TPageChooseLocation>(d);
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(pickerkit::Choose(d, chooser, TPageChooseLocation::kPOI));
    EXPECT_EQ(TopPage(d).substr(0, 18), "TPageArbolDeDatos(");
    PickCategory(d, "Services");
    auto* page = Top<TPageMenuPOISByName>(d);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->searchMode, 2);
    EXPECT_EQ(page->lblTitle->label.c_str(), PoisTranslated(d, "{E223}") + " / " + PoisTranslated(d, "{Y10}"));
    TypeName(d, page, "Quay");
    EXPECT_EQ(JoinedRowTexts(page->lstItems, "|"), "Quayside Fuel");
    Cmd(d, page, "ok");
    d.After(100, [](AppDriver& d2) {
      EXPECT_EQ(d2.PageStack(), "TPageMain pagemain 0\n");
      EXPECT_EQ(JournalCount(d2, "end EndAskGeoCode("), 1);
      const auto answer = d2.App()->Engine().UltimaRespuesta(TVelmoraEngineInterface::EPeticion::AskGeoCode);
      EXPECT_TRUE(answer.aceptada);
      EXPECT_STREQ(answer.lugar.nombre.c_str(), "Quayside Fuel");
    });
  });
  EXPECT_EQ(JournalCount(driver, "EndAskGeoCode("), 1);
}

TEST(AppPois, SearchModeThreeSelectsOnTheMapAndStaysOpen) {
  using Step = std::function<void(AppDriver&)>;
  struct Case {
    int32_t flags;
    const char* source;
    Step reach;  // from the request to a selected row
  };
  const Case cases[] = {
      {0x2 | 0x10, "",
       [](AppDriver& d) {
         ChooseHere(d);
         PickCategory(d, "Services");
       }},
      {0x8 | 0x10, kPlaceNames,
       [](AppDriver& d) {
         auto* names = Top<TPageMenuPOISBdQuorv>(d);
         ASSERT_NE(names, nullptr);
         TypeName(d, names, "Moulin");
       }},
  };
  for (const Case& c : cases) {
    AppDriver driver;
    driver.Run("", [&c](AppDriver& d) {
      AskPlaceIn(d, "Select", c.flags, c.source);
      TVOZADEzarerElementPage* page = d.UI()->pages.At(1);
      c.reach(d);
      ASSERT_EQ(d.UI()->GetTopPage(), page) << c.flags;
      // The show-in-map page that command 157 opens is closed from outside.
      d.After(100, [](AppDriver& d2) {
        EXPECT_EQ(DemangledName(typeid(*d2.UI()->GetTopPage())), "TPageShowInMap");
        d2.Command("cancel");
      });
      Cmd(d, page, "ok");
      EXPECT_EQ(JournalCount(d, "viewer: SetObjetoSeleccionado(place \""), 1) << c.flags;
      EXPECT_EQ(d.UI()->GetTopPage(), page) << c.flags;
      EXPECT_FALSE(page->closed) << c.flags;
      Cmd(d, page, "cancel");
      EXPECT_EQ(d.UI()->pages.Count(), 1);
    });
    EXPECT_EQ(JournalCount(driver, "EndAskGeoCode("), 0) << c.flags << ": search mode 3 never answers";
  }
}

// The places-by-name page at every window size: its buttons keep a height a finger can use
// and lie inside the window.
TEST(AppPois, NamePageButtonsKeepTheirHeightAtEverySize) {
  AtEachWindowSize({{320, 240}, {480, 800}, {800, 480}, {800, 600}, {1280, 720}},
                   [](AppDriver& d, const WindowSize& size) {
    auto* page = new TPageMenuPOISByName(d.App(), "Name", 2, "");
    d.UI()->ShowPage(page);  // it asks for a category first, over itself
    ASSERT_EQ(d.UI()->pages.At(1), page);
    page->Layout();
    for (const char* id : {"btnCategory", "btnOk", "btnDetails", "btnCancel"}) {
      TVOZADEzarerElement* button = page->FindById(id, false);
      ASSERT_NE(button, nullptr) << id;
      TVOZADEzarerRect r;
      button->GetAbsoluteRect(r);
      EXPECT_GE(r.bottom - r.top, 32) << id;
      EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= size.width && r.bottom <= size.height)
          << id << " at " << r.left << "," << r.top << "-" << r.right << "," << r.bottom;
    }
    DropAll(d);
  });
}

// Services by name at every window size: its title, and a keyboard whose keys are as tall as
// their letters, and between the name and OK/Details/Cancel the places in whole rows, three
// or more where the window has room for them beside the keyboard (480 high or more), one at
// least in the lowest windows (which keep the title and the keyboard).
TEST(AppPois, NamePageShowsThreeRowsAndWholeKeysAtEverySize) {
  AtEachWindowSize({{320, 240}, {240, 320}, {480, 272}, {800, 480}, {1920, 1080}},
                   [](AppDriver& d, const WindowSize& size) {
    TVOZADEzarerCommand event(nullptr, "answer");
    d.App()->ExecuteCommandNumber(2528, &event, -1, "");
    auto* page = dynamic_cast<TPageMenuPOISByName*>(d.UI()->pages.At(1));
    ASSERT_NE(page, nullptr);
    PickCategory(d, "Services");
    ASSERT_EQ(d.UI()->GetTopPage(), page);
    ASSERT_EQ(page->lstItems->items.Count(), 4);
    d.After(300, [page, &size](AppDriver& d2) {
      if (const char* folder = std::getenv("ONDREL_MENU_FRAMES"))
        d2.SaveFramePng(std::string(folder) + "/pois_byname_" + size.Name() + ".png");
      page->Layout();
      const int32_t row = page->lstItems->GetItemHeight() + page->lstItems->padding.GetInner();
      EXPECT_GE(page->lstItems->height, (size.height >= 480 ? 3 : 1) * row) << "row " << row;
      ASSERT_GT(row, 0);
      EXPECT_EQ(page->lstItems->height % row, 0) << "the last row is cut: " << page->lstItems->height;
      EXPECT_TRUE(page->lblTitle->IsShown()) << "the title went";
      TVOZADEzarerRect list, name, ok;
      page->lstItems->GetAbsoluteRect(list);
      page->txtName->GetAbsoluteRect(name);
      page->btnOk->GetAbsoluteRect(ok);
      EXPECT_GE(list.top, name.bottom);
      EXPECT_LE(list.bottom, ok.top);
      EXPECT_LE(ok.bottom, size.height);
      EXPECT_TRUE(page->btnCategory->IsShown());
      TVOZADEzarerElementKeyboardBox* keyboard = page->kbbKeyboardBox;
      ASSERT_TRUE(keyboard->IsShown()) << "the keyboard went";
      TVOZADEzarerRect keys;
      keyboard->GetAbsoluteRect(keys);
      EXPECT_GE(keys.top, list.bottom);
      EXPECT_LE(keys.bottom, ok.top);
      for (TVOZADEzarerElementBox* box : {keyboard->keysBox, keyboard->bottomRow}) {
        ASSERT_NE(box, nullptr);
        for (int32_t i = 0; i < box->childElements.Count(); i++) {
          TVOZADEzarerElement* key = box->childElements.At(i);
          if (!key->visible) continue;
          TVOZADEzarerTextSize text;
          d2.UI()->MeasureText(text, key->font, DString("W"), 100, 0);
          EXPECT_GE(key->height, text.height) << "key " << key->label.c_str();
        }
      }
      DropAll(d2);
    });
  });
}

// A list of nearby places runs from the nearest, each place once, whatever the car does: the
// distances are measured from the reference the list is about (also after a rebuild of the page
// once the car has driven on), the lists of several categories are merged by them. (The demo's
// two cafés of one name are two places: their rows tell them apart by distance and detail.)
TEST(AppPois, NearbyPlacesRunFromTheNearestEachOnce) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    const auto check = [](TPageMenuPOIS* page, const char* what) {
      SCOPED_TRACE(what);
      ASSERT_GE(page->found.Count(), 3);
      for (int32_t i = 0; i < page->found.Count(); i++) {
        const TGeoCode* place = page->found.At(i);
        EXPECT_NEAR(place->distancia, DistanciaMetros(page->reference.punto, place->punto), 0.5)
            << place->nombre.c_str();
        EXPECT_EQ(page->lstItems->items.At(i)->ownerData, place);
        if (i > 0) {
          EXPECT_LE(page->found.At(i - 1)->distancia, place->distancia) << i << " " << place->nombre.c_str();
        }
        for (int32_t k = 0; k < i; k++) {
          const TGeoCode* other = page->found.At(k);
          EXPECT_FALSE(other->nombre == place->nombre && DistanciaMetros(other->punto, place->punto) < 1.0)
              << place->nombre.c_str() << " twice";
          if (other->nombre == place->nombre) {
            EXPECT_NE(page->lstItems->items.At(k)->description, page->lstItems->items.At(i)->description)
                << "two rows of " << place->nombre.c_str() << " read the same";
          }
        }
      }
    };
    // Fuel and restaurants together (the menu's list of categories).
    TVOZADEzarerCommand event(nullptr, "answer");
    d.App()->ExecuteCommandNumber(2463, &event, -1, "4613,4619");
    auto* merged = Top<TPageMenuPOIS>(d);
    ASSERT_NE(merged, nullptr);
    check(merged, "fuel and restaurants");
    DropTop(d);
    // Current position > Eating out; the car drives on, and the page is built again.
    TPageMenuPOIS* page = SearchAroundHere(d, "Eating out");
    ASSERT_NE(page, nullptr) << d.PageStack();
    check(page, "eating out");
    int32_t harbourBrews = 0;
    for (int32_t i = 0; i < page->found.Count(); i++) harbourBrews += page->found.At(i)->nombre == "Harbour Brew";
    EXPECT_EQ(harbourBrews, 2) << "the demo's two cafés of one name";
    d.After(60000, [page, check](AppDriver& d2) {
      TPuntoCoord here;
      ASSERT_TRUE(d2.App()->Engine().GetPosicionActual(here));
      ASSERT_GT(DistanciaMetros(here, page->reference.punto), 200.0) << "the car drove on";
      page->Reload();
      check(page, "rebuilt after a drive");
    });
  });
}

namespace {

// The text of the result row that is selected; "" for none.
std::string SelectedPlace(TPageMenuPOIS* page) {
  const int32_t i = page->lstItems->selectedIndex;
  return page->lstItems->items.IsValid(i) ? page->lstItems->items.At(i)->text.c_str() : "";
}

// Presses Down (at most the rows' count) until the row of that text is selected, then runs
// then.
void DownTo(AppDriver& d, TPageMenuPOIS* page, const std::string& text, AppDriver::Step then, int32_t presses = 12) {
  if (SelectedPlace(page) == text) {
    then(d);
    return;
  }
  if (presses <= 0) {
    ADD_FAILURE() << "Down never selected " << text;
    return;
  }
  d.Offscreen()->InjectKeyPress(VK_DOWN);
  d.After(100, [page, text, then, presses](AppDriver& d2) { DownTo(d2, page, text, then, presses - 1); });
}

}  // namespace

// The places found, by keys alone: Down selects a place and Return on the list goes there as
// OK does; Tab walks the page's controls (the focus leaves the list), and Return on "Details"
// opens the place's details.
TEST(AppPois, ReturnOnAPlaceGoesThereAndTabWalksThePage) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVOZADEzarerCommand event(nullptr, "answer");
    d.App()->ExecuteCommandNumber(2508, &event, -1, "");
    auto* page = dynamic_cast<TPageMenuPOIS*>(d.UI()->pages.At(1));
    ASSERT_NE(page, nullptr);
    ChooseHere(d);
    PickCategory(d, "Eating out");
    ASSERT_EQ(d.UI()->GetTopPage(), page);
    // A tap on a place only selects it.
    d.After(100, [page](AppDriver& d1) { ClickRow(d1, page->lstItems, 1); });
    d.After(400, [page](AppDriver& d1) {
      ASSERT_EQ(d1.UI()->GetTopPage(), page) << d1.PageStack();
      EXPECT_EQ(page->lstItems->selectedIndex, 1);
      keywalk::PressUntilFocused(d1, VK_TAB, page->btnDetails, [page](AppDriver& d2) {
        d2.Offscreen()->InjectKeyPress(VK_RETURN, "\r");
        d2.After(300, [page](AppDriver& d3) {
          ASSERT_NE(OpenTop<TPageMenuPOIDetail>(d3), nullptr) << d3.PageStack();
          d3.Offscreen()->InjectKeyPress(VK_ESCAPE);
          d3.After(300, [page](AppDriver& d4) {
            ASSERT_EQ(d4.UI()->GetTopPage(), page) << d4.PageStack();
            keywalk::PressUntilFocused(d4, VK_TAB, page->lstItems, [page](AppDriver& d5) {
              DownTo(d5, page, "Mill Corner Caf\xC3\xA9", [](AppDriver& d6) {
                d6.Offscreen()->InjectKeyPress(VK_RETURN, "\r");
                d6.After(300, [](AppDriver& d7) {
                  EXPECT_TRUE(d7.JournalHas("call Moving_Map_Goto_Geocode([3] Mill Corner Caf\xC3\xA9"));
                  EXPECT_EQ(d7.PageStack(), "TPageMain pagemain 0\n");
                });
              });
            });
          });
        });
      });
    });
  });
}

// Found by name, by keys alone: typed letters narrow the list, Tab reaches it, Return on a
// name that several places share opens their list, and Return there takes the one selected.
TEST(AppPois, ByNameReturnOnTheListsTakesThePlace) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    AskPlaceIn(d, "Name", 0x8, kPlaceNames);
    auto* page = dynamic_cast<TPageMenuPOISByName*>(d.UI()->pages.At(1));
    ASSERT_NE(page, nullptr);
    PickCategory(d, "Lieux-dits");
    ASSERT_EQ(d.UI()->GetTopPage(), page);
    d.Offscreen()->InjectKeyPress('F', "F");
    d.Offscreen()->InjectKeyPress('O', "o");
    d.After(200, [page](AppDriver& d1) {
      EXPECT_STREQ(page->txtName->value.c_str(), "Fo");
      keywalk::PressUntilFocused(d1, VK_TAB, page->lstItems, [page](AppDriver& d2) {
        ASSERT_EQ(page->lstItems->selectedIndex, 0);
        d2.Offscreen()->InjectKeyPress(VK_RETURN, "\r");
        d2.After(300, [](AppDriver& d3) {
          auto* same = OpenTop<TPageMenuPOISByNameDetails>(d3);
          ASSERT_NE(same, nullptr) << d3.PageStack();
          ASSERT_GE(same->lstItems->items.Count(), 2);
          d3.Offscreen()->InjectKeyPress(VK_DOWN);
          d3.Offscreen()->InjectKeyPress(VK_RETURN, "\r");
          d3.After(300, [](AppDriver& d4) {
            EXPECT_EQ(d4.PageStack(), "TPageMain pagemain 0\n");
            EXPECT_EQ(JournalCount(d4, "EndAskGeoCode(true"), 1);
          });
        });
      });
    });
  });
}

// The categories by keys: Return on a group opens it, Right opens one inside it, and Return on
// a category of its own takes it (the selection stays where it was put), as OK does.
TEST(AppPois, ReturnOnACategoryTakesItAndOnAGroupOpensIt) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVOZADEzarerCommand event(nullptr, "answer");
    d.App()->ExecuteCommandNumber(2508, &event, -1, "");
    auto* page = dynamic_cast<TPageMenuPOIS*>(d.UI()->pages.At(1));
    ASSERT_NE(page, nullptr);
    ChooseHere(d);
    auto* tree = Top<TPageArbolDeDatos>(d);
    ASSERT_NE(tree, nullptr);
    const auto selected = [tree]() {
      TTreeItem* row = tree->SelectedRow();
      return std::string(row ? row->text.c_str() : "<none>");
    };
    const std::vector<std::pair<uint32_t, std::string>> keys = {
        {VK_DOWN, "Eating out"}, {VK_RETURN, "Eating out"}, {VK_DOWN, "Restaurants"},
        {VK_RIGHT, "Restaurants"}, {VK_DOWN, "Caf\xC3\xA9s"}};
    double at = 0;
    for (size_t i = 0; i < keys.size(); i++) {
      d.After(at += 150, [keys, i](AppDriver& d1) { d1.Offscreen()->InjectKeyPress(keys[i].first, keys[i].first == VK_RETURN ? "\r" : nullptr); });
      d.After(at += 150, [tree, keys, i, selected](AppDriver& d1) {
        ASSERT_EQ(d1.UI()->GetTopPage(), tree) << i << "\n" << d1.PageStack();
        EXPECT_EQ(selected(), keys[i].second) << i;
      });
    }
    d.After(at += 150, [](AppDriver& d1) { d1.Offscreen()->InjectKeyPress(VK_RETURN, "\r"); });
    d.After(at += 300, [page](AppDriver& d1) {
      ASSERT_EQ(d1.UI()->GetTopPage(), page) << d1.PageStack();
      EXPECT_STREQ(page->btnCategory->label.c_str(), "Caf\xC3\xA9s");
      EXPECT_NE(RowWithText(page->lstItems, "Mill Corner Caf\xC3\xA9"), -1);
    });
  });
}

// Places by name by keys: Down from the name field goes to the places found (their first row),
// not past them to the keyboard, and Up from the first place back to the field: as the page
// opens and after a letter typed, at each window size, in English and in right-to-left Hebrew.
TEST(AppPois, DownFromTheNameFieldGoesToThePlacesFound) {
  for (const bool hebrew : {false, true}) {
    SCOPED_TRACE(hebrew ? "Hebrew" : "English");
    for (const WindowSize size : {WindowSize{800, 480}, WindowSize{480, 800}, WindowSize{1024, 600}}) {
      SCOPED_TRACE(size.Name());
      AppDriver driver;
      driver.SetWindowSize(size.width, size.height);
      std::ofstream(driver.AppData() + "/brevane.cfg", std::ios::app) << "mode.onRoad=1\n" << (hebrew ? "language=2\n" : "");
      bool reached = false;
      driver.Run("", [&reached](AppDriver& d) {
        TVOZADEzarerCommand event(nullptr, "answer");
        d.App()->ExecuteCommandNumber(2528, &event, -1, "");
        auto* page = dynamic_cast<TPageMenuPOISByName*>(d.UI()->pages.At(1));
        ASSERT_NE(page, nullptr);
        // The first category group (Services), in whatever language it is named.
        auto* tree = Top<TPageArbolDeDatos>(d);
        ASSERT_NE(tree, nullptr);
        tree->lstItems->selectedIndex = 0;
        Cmd(d, tree, "ok");
        ASSERT_EQ(d.UI()->GetTopPage(), page);
        d.After(300, [&reached, page](AppDriver& d1) {
          ASSERT_GT(page->lstItems->items.Count(), 1);
          EXPECT_EQ(keywalk::Focused(d1), page->txtName) << "the page opens on the name";
          keywalk::Press(d1, {{VK_DOWN}}, [&reached, page](AppDriver& d2) {
            EXPECT_EQ(keywalk::Focused(d2), page->lstItems) << PoisFocusName(d2);
            EXPECT_EQ(page->lstItems->selectedIndex, 0);
            // A letter (the first place's first) searches again and the list takes the focus;
            // Up goes back to the name, and Down from there to the places again.
            static std::string letter;
            letter = std::string(1, static_cast<char>(std::tolower(page->lstItems->items.At(0)->text.c_str()[0])));
            const uint32_t code = static_cast<uint32_t>(std::toupper(letter[0]));
            keywalk::Press(d2, {{code, letter.c_str()}, {VK_UP}}, [&reached, page](AppDriver& d3) {
              EXPECT_STREQ(page->txtName->value.c_str(), letter.c_str());
              ASSERT_GT(page->lstItems->items.Count(), 0);
              EXPECT_EQ(keywalk::Focused(d3), page->txtName) << PoisFocusName(d3);
              keywalk::Press(d3, {{VK_DOWN}}, [&reached, page](AppDriver& d4) {
                EXPECT_EQ(keywalk::Focused(d4), page->lstItems) << PoisFocusName(d4);
                DropAll(d4);
                reached = true;
              });
            });
          });
        });
      });
      EXPECT_TRUE(reached);
    }
  }
}
