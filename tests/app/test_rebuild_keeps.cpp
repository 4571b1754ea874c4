// A page keeps what the user did there through every rebuild: F11 and back, a window dragged
// to another size, night mode, the on-road look and another language rebuild the open pages
// (their descriptions may differ by orientation and scale), and each page comes back as the
// user left it, built for the new window, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "AppDriver.h"
#include "AppTestKit.h"
#include "AppTestPages.h"
#include "Platform.h"
#include "PlacePickerKit.h"
#include "RebuildKit.h"
#include "controls/ElementCheckBox.h"
#include "controls/ElementComboBox.h"
#include "controls/ElementRepeater.h"
#include "controls/ElementSliderBox.h"
#include "controls/ElementTextBox.h"
#include "elements/ElementBox.h"
#include "elements/ElementMenu.h"
#include "elements/ElementMenuItem.h"
#include "elements/ElementToolBar.h"
#include "elements/ElementVScrollBar.h"
#include "elements/UserState.h"
#include "engine/drawing/Graficas.h"
#include "engine/Elements.h"
#include "engine/viewer/Visor.h"
#include "pages/device/PageChooseLanguage.h"
#include "pages/places/PageChooseLocation.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/device/PageKeysSelector.h"
#include "pages/device/PageTrackGraph.h"
#include "pages/menus/PageToolbarButtonsSelector.h"
#include "pages/files/PageArbolDeDatos.h"
#include "pages/map/PageMain.h"
#include "pages/map/PageMap.h"
#include "pages/menus/PageListas.h"
#include "pages/properties/PageProperties3.h"
#include "usercontrols/UserControlGraficas.h"
#include "pages/menus/PageMenu.h"
#include "engine/Town.h"
#include "engine/places/Lugares.h"

namespace {

using rebuild::Change;

// The data tree on top; null when another page is.
TPageArbolDeDatos* Tree(AppDriver& d) { return Top<TPageArbolDeDatos>(d); }

// The demo data's folder of that name (the root's child); null when there is none.
TElementoGPS* DataFolder(AppDriver& d, const char* name) {
  TElementoGPS* root = d.App()->Engine().GetRaizDatos();
  for (int32_t i = 0; root && i < root->NumHijos(); i++)
    if (root->Hijo(i)->GetNombre() == name) return root->Hijo(i);
  return nullptr;
}

struct ListCase {
  const char* what;
  std::function<void(AppDriver&)> open;
  const char* chosen;  // the row the user chooses ("" keeps the one the page chose)
};

// Each change in turn; after each the list shows the same rows with the same row chosen, its
// page was rebuilt once for the new window, and no frame is painted in the second after.
void CheckEachChange(AppDriver& d, const std::string& rows, int32_t chosen, std::vector<Change> changes,
                     int32_t rebuilds) {
  if (changes.empty()) return;
  const Change change = changes.front();
  changes.erase(changes.begin());
  rebuild::Apply(d, change);
  d.After(rebuild::kSettleMs, [rows, chosen, changes, rebuilds, change](AppDriver& d2) {
    SCOPED_TRACE(change.name);
    TPageArbolDeDatos* tree = Tree(d2);
    ASSERT_NE(tree, nullptr) << d2.PageStack();
    EXPECT_EQ(JoinedRowTexts(tree->lstItems, "|"), rows);
    EXPECT_EQ(tree->lstItems->selectedIndex, chosen);
    EXPECT_EQ(tree->rebuilds, rebuilds + 1) << "rebuilt once";
    EXPECT_FALSE(tree->NeedsReload()) << "built for the window's size and scale";
    EXPECT_FLOAT_EQ(tree->loadSkinScale, d2.UI()->configuration.skinScale);
    const int32_t frames = d2.Offscreen()->PresentCount();
    d2.After(1000, [rows, chosen, changes, rebuilds, frames](AppDriver& d3) {
      EXPECT_LE(d3.Offscreen()->PresentCount() - frames, 1) << "idle";
      TPageArbolDeDatos* now = Tree(d3);
      ASSERT_NE(now, nullptr);
      EXPECT_EQ(now->rebuilds, rebuilds + 1) << "not rebuilt again";
      CheckEachChange(d3, rows, chosen, changes, rebuilds + 1);
    });
  });
}

}  // namespace

// Item: three lists copied their rows at every frame once the window changed size (the data
// tree's own refresh answered the page's rebuild, and the page never took the new size).
TEST(AppRebuildKeeps, AListShowsWhatItShowedAtTheNewSizeRebuiltOnceAndTheProgramGoesIdle) {
  const ListCase cases[] = {
      {"the data tree, Tracks chosen", [](AppDriver& d) { d.App()->ExecuteCommandNumber(126); }, "Tracks"},
      {"the tracks of a track's properties (< Tracks)",
       [](AppDriver& d) {
         TElementoGPS* tracks = DataFolder(d, "Tracks");
         ASSERT_NE(tracks, nullptr);
         ASSERT_GT(tracks->NumHijos(), 0);
         auto* list = new TPageArbolDeDatos(d.App(), tracks, 0, nullptr, false, tracks->Hijo(0)->GetNombre().c_str(), false);
         list->title = tracks->GetNombre();
         d.UI()->ShowPage(list);
       },
       ""},
      {"the category chooser of places by name",
       [](AppDriver& d) { d.App()->ExecuteCommandNumber(2528, nullptr, -1, "Ridgeline Trails.vmap"); }, ""},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.what);
    AppDriver driver(R"({"simulation": {"hold": true}})");
    driver.SetWindowSize(800, 480);
    driver.SetScreen(1920, 1080);  // a window on a larger screen, as on a desktop
    driver.Run("", [&c](AppDriver& d) {
      c.open(d);
      d.After(300, [&c](AppDriver& d1) {
        TPageArbolDeDatos* tree = Tree(d1);
        ASSERT_NE(tree, nullptr) << d1.PageStack();
        if (*c.chosen) {
          const int32_t row = RowWithText(tree->lstItems, c.chosen);
          ASSERT_GE(row, 0) << JoinedRowTexts(tree->lstItems, "|");
          tree->lstItems->selectedIndex = row;
        }
        const std::string rows = JoinedRowTexts(tree->lstItems, "|");
        ASSERT_GT(tree->lstItems->items.Count(), 0);
        CheckEachChange(d1, rows, tree->lstItems->selectedIndex,
                        {rebuild::kFullScreen, rebuild::kFullScreen, rebuild::DragTo(320, 240),
                         rebuild::DragTo(800, 480)},
                        tree->rebuilds);
      });
    });
  }
}

// ---- what a rebuild used to forget ----

namespace {

// A page to open, what the user does there, and what must hold after each change of a run
// (and at its end).
struct KeepCase {
  const char* what;
  AppDriver::Step open;
  AppDriver::Step act;
  AppDriver::Step check;
  std::vector<Change> changes = {rebuild::kFullScreen, rebuild::kFullScreen};
  AppDriver::Step end = nullptr;  // what the user does once every change is done
  int32_t width = 800, height = 480;  // the window's size at the start
};

void CheckAfterEach(AppDriver& d, const KeepCase* c, size_t at) {
  if (at == c->changes.size()) {
    if (c->end) c->end(d);
    return;
  }
  rebuild::Apply(d, c->changes[at]);
  d.After(rebuild::kSettleMs, [c, at](AppDriver& dd) {
    SCOPED_TRACE(c->changes[at].name);
    c->check(dd);
    CheckAfterEach(dd, c, at + 1);
  });
}

void RunKeepCases(const std::vector<KeepCase>& cases) {
  for (const KeepCase& c : cases) {
    SCOPED_TRACE(c.what);
    AppDriver driver(R"({"simulation": {"hold": true}})");
    driver.SetWindowSize(c.width, c.height);
    driver.SetScreen(1920, 1080);
    driver.Run("", [&c](AppDriver& d) {
      c.open(d);
      d.After(300, [&c](AppDriver& d1) {
        c.act(d1);
        d1.After(300, [&c](AppDriver& d2) { CheckAfterEach(d2, &c, 0); });
      });
    });
  }
}

// Types text into field as keys do (each character to the focused field).
void TypeInto(TVOZADEzarerElementTextBox* field, const char* text) {
  ASSERT_NE(field, nullptr);
  field->GetPage()->GetOutermostPage()->SetFocusedElement(field, true);
  for (const char* p = text; *p; p++) {
    bool handled = false, handled2 = false;
    field->OnChar(*p, handled, handled2, 0);
  }
}

// The top page as T; a failed expectation when it is another.
template <class T>
T* Expect(AppDriver& d) {
  T* page = Top<T>(d);
  EXPECT_NE(page, nullptr) << d.PageStack();
  return page;
}

// The tool-bar selector's rows as shown: "<command> <ticked|not>" in order.
std::string KeptToolbarRows(TPageToolbarButtonsSelector* page) {
  std::string out;
  for (int32_t i = 0; i < page->boxElements->childElements.Count(); i++) {
    auto* row = dynamic_cast<TVOZADEzarerElementBox*>(page->boxElements->childElements.At(i));
    auto* check = row ? dynamic_cast<TVOZADEzarerElementCheckBox*>(row->FindById("chkElement", false)) : nullptr;
    if (!check || !row->visible) continue;
    out += std::to_string(row->tagValue) + (check->checked ? " ticked|" : " not|");
  }
  return out;
}

// The keyboard view and the country button's text of the address page's number step as the
// user left them.
int32_t& NumberKeysView() {
  static int32_t view = -1;
  return view;
}
std::string& NumberStepCountry() {
  static std::string country;
  return country;
}

// The rows of the tool-bar selector as the user left them.
std::string& ToolbarRowsLeft() {
  static std::string rows;
  return rows;
}

}  // namespace

// Item: typed values and choices a rebuild lost.
TEST(AppRebuildKeeps, TypedValuesAndChoicesStay) {
  std::vector<KeepCase> cases;
  cases.push_back({"find an address, street step",
                   [](AppDriver& d) { d.App()->ExecuteCommandNumber(272); },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageMenuAddress>(d);
                     if (!page) return;
                     TypeKeys(d, u"KESTREL");
                     ASSERT_TRUE(ChooseAddress(d, page, "Harbour (Kestrelhaven, Westmark)"));
                     TypeKeys(d, u"HAR");
                   },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageMenuAddress>(d);
                     if (!page) return;
                     EXPECT_EQ(page->searchStep, 1);
                     EXPECT_STREQ(page->txtValue->value.c_str(), "HAR");
                     EXPECT_GE(RowWithText(page->ltbResult, "Harbour Street"), 0);
                     EXPECT_EQ(page->focusedElement, page->txtValue);
                   }});
  cases.push_back({"find an address, number step",
                   [](AppDriver& d) { d.App()->ExecuteCommandNumber(272); },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageMenuAddress>(d);
                     if (!page) return;
                     TypeKeys(d, u"KESTREL");
                     ASSERT_TRUE(ChooseAddress(d, page, "Harbour (Kestrelhaven, Westmark)"));
                     TypeKeys(d, u"HARB");
                     ASSERT_TRUE(ChooseAddress(d, page, "Harbour Street"));
                     TypeKeys(d, u"7");
                     NumberKeysView() = page->kbdKeyboardBox->currentView;
                     NumberStepCountry() = page->btnChooseCountry->label.c_str();
                   },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageMenuAddress>(d);
                     if (!page) return;
                     EXPECT_EQ(page->searchStep, 2);
                     EXPECT_STREQ(page->place.calle.c_str(), "Harbour Street");
                     EXPECT_STREQ(page->txtValue->value.c_str(), "7");
                     EXPECT_EQ(page->kbdKeyboardBox->currentView, NumberKeysView()) << "the digit keys stay";
                     EXPECT_FALSE(NumberStepCountry().empty());
                     EXPECT_EQ(page->btnChooseCountry->label.c_str(), NumberStepCountry()) << "the country stays named";
                   }});
  cases.push_back({"go by bearing and distance",
                   [](AppDriver& d) { d.App()->ExecuteCommandNumber(2470); },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageMenuGotoByCourseAndDistance>(d);
                     if (!page) return;
                     TypeInto(page->txtBearing, "45");
                     TypeInto(page->txtDistance, "500");
                     d.Command("refresh");
                     static_cast<TVOZADEzarerElementCheckBox*>(page->chkFixRoute)->checked = true;
                     ASSERT_TRUE(page->btnOk->enabled);
                   },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageMenuGotoByCourseAndDistance>(d);
                     if (!page) return;
                     EXPECT_STREQ(page->txtBearing->value.c_str(), "45");
                     EXPECT_STREQ(page->txtDistance->value.c_str(), "500");
                     EXPECT_TRUE(static_cast<TVOZADEzarerElementCheckBox*>(page->chkFixRoute)->checked);
                     EXPECT_TRUE(page->btnOk->enabled);
                     EXPECT_EQ(page->focusedElement, page->txtDistance);
                   }});
  cases.push_back({"route simulator, to a saved destination",
                   [](AppDriver& d) { d.App()->ExecuteCommandNumber(807); },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageRouteSimulator>(d);
                     if (!page) return;
                     for (int32_t i = 0; i < page->cbbTo->listBox->items.Count(); i++)
                       if (page->cbbTo->listBox->items.At(i)->userValue == 8) page->cbbTo->SetSelectedIndex(i);
                     TVOZADEzarerCommand chosen(page->cbbTo, "toChanged");
                     chosen.result = true;
                     page->OnCommand(chosen);
                     auto* saved = Expect<TPageMenuMyDestinations>(d);
                     if (!saved) return;
                     const int32_t row = RowWithText(saved->lstItems, "Old Chapel");
                     ASSERT_GE(row, 0) << JoinedRowTexts(saved->lstItems, "|");
                     saved->lstItems->selectedIndex = row;
                     d.Command("ok");
                   },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageRouteSimulator>(d);
                     if (!page) return;
                     EXPECT_STREQ(page->end.nombre.c_str(), "Old Chapel");
                     EXPECT_TRUE(page->btnOk->enabled);
                     EXPECT_TRUE(page->lblTo->visible);
                     EXPECT_STREQ(page->cbbTo->value.c_str(), "Saved destinations");
                   }});
  cases.push_back({"sign in, I have an account",
                   [](AppDriver& d) { d.App()->ExecuteCommandNumber(545); },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageLoginPasswordInputBox>(d);
                     if (!page) return;
                     d.Command("userAlready");
                     TypeInto(page->txtLogin, "ana@example.org");
                     page->chkRemember->checked = true;
                   },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageLoginPasswordInputBox>(d);
                     if (!page) return;
                     EXPECT_EQ(page->form, TPageLoginPasswordInputBox::kSignIn);
                     EXPECT_EQ(page->sliderMain->layoutCardIndex, 1) << "the sign-in form, not the welcome";
                     EXPECT_STREQ(page->txtLogin->value.c_str(), "ana@example.org");
                     EXPECT_TRUE(page->chkRemember->checked);
                     EXPECT_EQ(page->focusedElement, page->txtLogin);
                   }});
  cases.push_back({"language ticked, not yet confirmed",
                   [](AppDriver& d) { d.App()->ExecuteCommandNumber(199); },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageChooseLanguage>(d);
                     if (!page) return;
                     page->lstItems->selectedIndex = 1;
                     d.Command("listBoxElementSelectedIndexChanged");
                   },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageChooseLanguage>(d);
                     if (!page) return;
                     EXPECT_EQ(page->selected, 1);
                     EXPECT_EQ(page->lstItems->selectedIndex, 1);
                     EXPECT_TRUE(page->lstItems->items.At(1)->checked);
                     EXPECT_FALSE(page->lstItems->items.At(0)->checked);
                   }});
  cases.push_back({"keys, a key given another command",
                   [](AppDriver& d) { d.App()->ExecuteCommandNumber(546); },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageKeysSelector>(d);
                     if (!page) return;
                     TVOZADEzarerElementComboBox* combo = page->Combos().at(0);
                     combo->listBox->selectedIndex = combo->GetSelectedIndex() == 0 ? 1 : 0;
                     Send(page, "comboBoxValueChanged", "", combo);
                     ASSERT_TRUE(page->btnOk->enabled);
                   },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageKeysSelector>(d);
                     if (!page) return;
                     EXPECT_TRUE(page->changed);
                     EXPECT_TRUE(page->btnOk->enabled) << "OK follows the change shown";
                     TVOZADEzarerElementComboBox* combo = page->Combos().at(0);
                     EXPECT_STREQ(combo->value.c_str(), combo->listBox->items.At(combo->GetSelectedIndex())->text.c_str());
                   }});
  cases.push_back({"tool-bar buttons, a row moved and one unticked",
                   [](AppDriver& d) { d.UI()->ShowPage(new TPageToolbarButtonsSelector(d.App())); },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageToolbarButtonsSelector>(d);
                     if (!page) return;
                     const std::string built = KeptToolbarRows(page);
                     auto part = [page](int32_t row, const char* id) {
                       return dynamic_cast<TVOZADEzarerElementBox*>(page->boxElements->childElements.At(row))
                           ->FindById(id, false);
                     };
                     Send(page, "moveDown", "", part(0, "btnMoveDown"));
                     Send(page, "fieldUnchecked", "", part(2, "chkElement"));
                     ToolbarRowsLeft() = KeptToolbarRows(page);
                     ASSERT_NE(ToolbarRowsLeft(), built);
                   },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageToolbarButtonsSelector>(d);
                     if (!page) return;
                     EXPECT_EQ(KeptToolbarRows(page), ToolbarRowsLeft()) << "the order and ticks as left, not yet taken";
                   }});
  RunKeepCases(cases);
}

namespace {

// The data tree on top chooses its row of that name and answers OK, as a tap and OK do; the
// pages that closed go.
void ChooseInTree(AppDriver& d, const char* name) {
  TPageArbolDeDatos* tree = Tree(d);
  ASSERT_NE(tree, nullptr) << d.PageStack();
  const int32_t row = RowWithText(tree->lstItems, name);
  ASSERT_GE(row, 0) << JoinedRowTexts(tree->lstItems, "|");
  tree->lstItems->selectedIndex = row;
  d.Command("ok");
  while (d.UI()->pages.Count() > 1 && d.UI()->GetTopPage()->closed)
    d.UI()->ClosePage(d.UI()->GetTopPage(), !d.UI()->GetTopPage()->openerOwned);
}

// The save-changes dialog's check box of element i (after the template).
TVOZADEzarerElementCheckBox* SaveBox(TPageInputSaveFiles* page, int32_t i) {
  return dynamic_cast<TVOZADEzarerElementCheckBox*>(page->boxOptions->childElements.At(i + 1));
}

std::string Label(TVOZADEzarerElement* element) { return element ? element->label.c_str() : "(none)"; }

}  // namespace

// Item: a row chosen, or a box unticked, went back to the first after a rebuild, and the
// action that followed hit another row.
TEST(AppRebuildKeeps, SelectionsStaySoTheActionHitsTheRowChosen) {
  std::vector<KeepCase> cases;
  cases.push_back({"itinerary, the second stop chosen",
                   [](AppDriver& d) { d.App()->ExecuteCommandNumber(2465); },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageMenuItinerary>(d);
                     if (!page) return;
                     ASSERT_GE(page->rptRepeater->childElements.Count(), 2) << d.PageStack();
                     // A tap on the row: the row takes the focus and is chosen.
                     page->SetFocusedElement(page->rptRepeater->childElements.Get(1), true);
                     page->rptRepeater->SetSelectedIndex(1);
                     d.Command("refreshButtons");
                   },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageMenuItinerary>(d);
                     if (!page) return;
                     EXPECT_EQ(page->rptRepeater->GetSelectedIndex(), 1) << "Remove takes the stop chosen";
                     EXPECT_TRUE(page->btnRemove->enabled);
                   }});
  cases.push_back({"save changes, the first element unticked",
                   [](AppDriver& d) {
                     TElementoGPS* root = d.App()->Engine().GetRaizDatos();
                     ASSERT_GE(root->NumHijos(), 2);
                     root->Hijo(0)->SetModificado(true);
                     root->Hijo(1)->SetModificado(true);
                     d.App()->ExecuteCommandNumber(503);
                   },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageInputSaveFiles>(d);
                     if (!page) return;
                     ASSERT_EQ(page->elements.Count(), 2);
                     SaveBox(page, 0)->checked = false;
                   },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageInputSaveFiles>(d);
                     if (!page) return;
                     ASSERT_EQ(page->elements.Count(), 2) << "offered once";
                     ASSERT_EQ(page->boxOptions->childElements.Count(), 3);
                     EXPECT_FALSE(SaveBox(page, 0)->checked) << "Save writes only what stays ticked";
                     EXPECT_TRUE(SaveBox(page, 1)->checked);
                   }});
  cases.push_back({"saved destinations, the second place chosen",
                   [](AppDriver& d) { d.App()->ExecuteCommandNumber(274); },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageMenuMyDestinations>(d);
                     if (!page) return;
                     ASSERT_GE(page->lstItems->items.Count(), 2);
                     page->lstItems->selectedIndex = 1;
                     Send(page, "listBoxElementSelectedIndexChanged", "", page->lstItems);
                     ASSERT_TRUE(page->btnOk->enabled);
                   },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageMenuMyDestinations>(d);
                     if (!page) return;
                     EXPECT_EQ(page->lstItems->selectedIndex, 1) << "OK goes to the place chosen";
                     EXPECT_TRUE(page->btnOk->enabled);
                   }});
  cases.push_back({"how a place is chosen (the reference of Nearby), a way chosen",
                   [](AppDriver& d) { d.UI()->ShowPage(new TPageChooseLocation(d.App(), "", 0, 0)); },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageChooseLocation>(d);
                     if (!page) return;
                     ASSERT_GE(page->lstItems->items.Count(), 3);
                     page->lstItems->selectedIndex = 2;
                     Send(page, "selectedIndexChanged", "", page->lstItems);
                     ASSERT_TRUE(page->btnOk->enabled);
                   },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageChooseLocation>(d);
                     if (!page) return;
                     EXPECT_EQ(page->lstItems->selectedIndex, 2);
                     EXPECT_TRUE(page->btnOk->enabled) << "OK takes the way chosen";
                   }});
  cases.push_back({"choose on the map, a point tapped",
                   [](AppDriver& d) { d.App()->ExecuteCommandNumber(275); },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageMenuChooseWithMap>(d);
                     if (!page) return;
                     pickerkit::Tap(d, page, true);
                     ASSERT_TRUE(page->btnOk->enabled);
                   },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageMenuChooseWithMap>(d);
                     if (!page) return;
                     EXPECT_TRUE(page->btnOk->enabled) << "OK takes the point the map shows chosen";
                     EXPECT_FALSE(Label(page->lblPosition).empty());
                   }});
  RunKeepCases(cases);
}

// Item: a point tapped on the map moved with a rebuild (the page asked the map again for the
// point under the tapped pixel, which the new size had put over another street), and OK then
// took the other point. The point, its address, the circle and OK's result stay the tap's.
namespace {

struct PointKept {
  TPuntoCoord tapped;
  std::string address;
};

void CheckPointAfterEach(AppDriver& d, std::vector<Change> changes, PointKept kept, AppDriver::Step then) {
  if (changes.empty()) {
    then(d);
    return;
  }
  const Change change = changes.front();
  changes.erase(changes.begin());
  rebuild::Apply(d, change);
  d.After(rebuild::kSettleMs, [change, changes, kept, then](AppDriver& dd) {
    SCOPED_TRACE(change.name);
    auto* page = Expect<TPageMenuChooseWithMap>(dd);
    if (!page) return;
    EXPECT_GE(page->rebuilds, 1);
    EXPECT_NEAR(page->place.punto.x, kept.tapped.x, 1e-9);
    EXPECT_NEAR(page->place.punto.y, kept.tapped.y, 1e-9);
    EXPECT_EQ(Label(page->lblPosition), kept.address);
    EXPECT_TRUE(page->lblPosition->IsShown());
    EXPECT_TRUE(page->btnOk->enabled);
    TElementoGPS* circled = pickerkit::Viewer(dd)->GetObjetoSeleccionado();
    ASSERT_TRUE(circled && circled->TienePunto()) << "the circle stays drawn";
    EXPECT_NEAR(circled->GetPunto().x, kept.tapped.x, 1e-9);
    EXPECT_NEAR(circled->GetPunto().y, kept.tapped.y, 1e-9);
    CheckPointAfterEach(dd, changes, kept, then);
  });
}

}  // namespace

TEST(AppRebuildKeeps, APointChosenOnTheMapStaysThePointTapped) {
  struct Case {
    const char* what;
    int32_t command;
  };
  const Case cases[] = {{"choose on map", 275}, {"set home on the map", 279}};
  const std::vector<Change> changes = {rebuild::kFullScreen,    rebuild::kFullScreen,    rebuild::DragTo(320, 240),
                                       rebuild::DragTo(800, 480), rebuild::DragTo(480, 800), rebuild::Language("2"),
                                       rebuild::Language("0"),    rebuild::DragTo(800, 480)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppDriver driver(R"({"simulation": {"hold": true}})");
    driver.SetWindowSize(800, 480);
    driver.SetScreen(1920, 1080);
    bool reached = false;
    driver.Run("", [&c, &changes, &reached](AppDriver& d) {
      d.App()->ExecuteCommandNumber(c.command);
      d.After(300, [&c, &changes, &reached](AppDriver& d1) {
        auto* page = Expect<TPageMenuChooseWithMap>(d1);
        if (!page) return;
        // A tap away from the map's middle, where a new size puts another part of the map.
        const TRectIG& r = page->gadget->screenRect;
        d1.Offscreen()->InjectClick(r.left + (r.right - r.left) / 5, r.top + (r.bottom - r.top) / 4);
        d1.After(800, [&c, &changes, &reached](AppDriver& d2) {
          auto* page2 = Expect<TPageMenuChooseWithMap>(d2);
          if (!page2) return;
          ASSERT_TRUE(page2->btnOk->enabled) << "the tap chose a point";
          const PointKept kept{page2->place.punto, Label(page2->lblPosition)};
          ASSERT_FALSE(kept.address.empty());
          CheckPointAfterEach(d2, changes, kept, [&c, &reached, kept](AppDriver& d3) {
            d3.Command("ok");
            if (c.command == 275) {
              TNavegacion& nav = d3.App()->Engine().Lugares().Navegacion();
              ASSERT_TRUE(nav.Activa()) << "OK went to the point";
              EXPECT_NEAR(nav.Destino().punto.x, kept.tapped.x, 1e-9);
              EXPECT_NEAR(nav.Destino().punto.y, kept.tapped.y, 1e-9);
            } else {
              const TGeoCode* home = d3.App()->Engine().GetHomeGeocode();
              ASSERT_NE(home, nullptr) << "OK made the point home";
              EXPECT_NEAR(home->punto.x, kept.tapped.x, 1e-9);
              EXPECT_NEAR(home->punto.y, kept.tapped.y, 1e-9);
            }
            reached = true;
          });
        });
      });
    });
    EXPECT_TRUE(reached);
  }
}

namespace {

// A click in the middle of element, where the user taps it.
void ClickOn(AppDriver& d, TVOZADEzarerElement* element) {
  ASSERT_NE(element, nullptr);
  TRectIG r;
  element->GetScreenRect(r);
  d.Offscreen()->InjectClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

}  // namespace

// Item: a page under a question is rebuilt too. The itinerary's second stop, chosen and asked
// about by Remove, stays chosen behind the question through a new window size and after No, so
// that a second Remove names it again.
TEST(AppRebuildKeeps, TheRowChosenStaysChosenUnderAQuestion) {
  AppDriver driver(R"({"simulation": {"hold": true}})");
  driver.SetWindowSize(800, 480);
  driver.SetScreen(1920, 1080);
  bool reached = false;
  driver.Run("", [&reached](AppDriver& d) {
    d.App()->ExecuteCommandNumber(2465);
    d.After(300, [&reached](AppDriver& d1) {
      auto* page = Expect<TPageMenuItinerary>(d1);
      if (!page) return;
      ASSERT_GE(page->rptRepeater->childElements.Count(), 2);
      ClickOn(d1, page->rptRepeater->childElements.Get(1));
      d1.After(300, [&reached, page](AppDriver& d2) {
        ASSERT_EQ(page->rptRepeater->GetSelectedIndex(), 1);
        ClickOn(d2, page->btnRemove);
        d2.After(300, [&reached, page](AppDriver& d3) {
          auto* question = Top<TPageMessageBox>(d3);
          ASSERT_NE(question, nullptr) << d3.PageStack();
          const std::string asked = question->text.c_str();
          rebuild::Run(d3, {rebuild::DragTo(320, 240), rebuild::DragTo(800, 480)}, [&reached, page, asked](AppDriver& d4) {
            ASSERT_NE(Top<TPageMessageBox>(d4), nullptr) << d4.PageStack();
            EXPECT_GE(page->rebuilds, 2) << "the page under the question was rebuilt";
            EXPECT_EQ(page->rptRepeater->GetSelectedIndex(), 1) << "behind the question";
            d4.Command("no");
            d4.After(300, [&reached, page, asked](AppDriver& d5) {
              ASSERT_EQ(Top<TPageMenuItinerary>(d5), page) << d5.PageStack();
              EXPECT_EQ(page->rptRepeater->GetSelectedIndex(), 1) << "after No";
              d5.Command("delete");
              auto* again = Top<TPageMessageBox>(d5);
              ASSERT_NE(again, nullptr) << d5.PageStack();
              EXPECT_EQ(std::string(again->text.c_str()), asked) << "a second Remove names the same stop";
              d5.Command("no");
              reached = true;
            });
          });
        });
      });
    });
  });
  EXPECT_TRUE(reached);
}

namespace {

// The label of the menu's focused tile; "(none)" when the focus is on no tile.
std::string FocusedTile(AppDriver& d) {
  auto* menu = Top<TPageMenu>(d);
  TVOZADEzarerElement* focus = menu ? menu->focusedElement : nullptr;
  if (!focus || focus->onCommand != "menuItemClicked") return "(none)";
  auto* box = dynamic_cast<TVOZADEzarerElementBox*>(focus);
  return Label(box ? box->FindById("lblLabel", false) : nullptr);
}

// The menu's tile of that label; null when none is shown.
TVOZADEzarerElement* MenuTile(TPageMenu* menu, const char* label) {
  for (int32_t i = 0; i < menu->boxMenuItems->childElements.Count(); i++) {
    auto* box = dynamic_cast<TVOZADEzarerElementBox*>(menu->boxMenuItems->childElements.At(i));
    if (box && box->visible && Label(box->FindById("lblLabel", false)) == label) return box;
  }
  return nullptr;
}

}  // namespace

// Item: the focus a rebuild lost. The main menu's focused tile went back to the first tile
// when the look switched (by its command or by the menu's other tab).
TEST(AppRebuildKeeps, TheFocusStaysWhereTheUserPutIt) {
  struct Case {
    const char* what;
    bool byTab;
  };
  for (const Case& c : {Case{"the look's command", false}, Case{"the menu's other tab", true}}) {
    SCOPED_TRACE(c.what);
    AppDriver driver(R"({"simulation": {"hold": true}})");
    driver.SetWindowSize(800, 480);
    driver.SetScreen(1920, 1080);
    bool reached = false;
    driver.Run("", [&c, &reached](AppDriver& d) {
      d.Offscreen()->InjectKeyPress(0x71);  // F2
      d.After(300, [&c, &reached](AppDriver& d1) {
        auto* menu = Expect<TPageMenu>(d1);
        if (!menu) return;
        TVOZADEzarerElement* tile = MenuTile(menu, "Options");
        ASSERT_NE(tile, nullptr) << "the first page of the main menu shows Options";
        menu->SetFocusedElement(tile, true);
        ASSERT_EQ(FocusedTile(d1), "Options");
        const int32_t onRoad = d1.App()->Engine().Config().modoOnRoad.GetValor();
        const std::string tab = (onRoad ? menu->btnOffRoad : menu->btnOnRoad)->id.c_str();
        const auto check = [&c, &reached, onRoad, tab](AppDriver& d2) {
          EXPECT_NE(d2.App()->Engine().Config().modoOnRoad.GetValor(), onRoad) << "the look switched";
          auto* menu2 = Top<TPageMenu>(d2);
          ASSERT_NE(menu2, nullptr) << d2.PageStack();
          EXPECT_GE(menu2->rebuilds, 1);
          if (c.byTab) {
            // The tap gave the tab the focus: it keeps it, now the mode in force.
            ASSERT_NE(menu2->focusedElement, nullptr);
            EXPECT_EQ(std::string(menu2->focusedElement->id.c_str()), tab);
          } else {
            EXPECT_EQ(FocusedTile(d2), "Options");
          }
          reached = true;
        };
        if (c.byTab)
          ClickOn(d1, onRoad ? menu->btnOffRoad : menu->btnOnRoad);
        else
          rebuild::Apply(d1, rebuild::kOnRoadLook);
        d1.After(rebuild::kSettleMs, check);
      });
    });
    EXPECT_TRUE(reached);
  }
}

// Item: parts of a page the page had set up itself vanished after a rebuild, or a chooser the
// page opens when it is first shown opened again.
TEST(AppRebuildKeeps, WhatThePageSetUpItselfStays) {
  std::vector<KeepCase> cases;
  cases.push_back({"points of interest, fuel and restaurants around here",
                   [](AppDriver& d) {
                     TVOZADEzarerCommand event(nullptr, "answer");
                     d.App()->ExecuteCommandNumber(2463, &event, -1, "4613,4619");
                   },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageMenuPOIS>(d);
                     if (!page) return;
                     ASSERT_FALSE(Label(page->btnCategory).empty());
                     ASSERT_FALSE(Label(page->btnReference).empty());
                     ASSERT_GE(page->lstItems->items.Count(), 2);
                     page->lstItems->selectedIndex = 1;
                     Send(page, "listboxSelectedIndexChanged", "", page->lstItems);
                   },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageMenuPOIS>(d);
                     if (!page) return;
                     EXPECT_FALSE(Label(page->btnCategory).empty()) << "the category button keeps its words";
                     EXPECT_FALSE(Label(page->btnReference).empty()) << "the place button keeps its words";
                     EXPECT_TRUE(page->boxBodyHeader->visible);
                     EXPECT_EQ(page->lstItems->selectedIndex, 1);
                     EXPECT_TRUE(page->btnOk->enabled);
                   }});
  cases.push_back({"places by name, a category chosen",
                   [](AppDriver& d) {
                     TVOZADEzarerCommand event(nullptr, "answer");
                     d.App()->ExecuteCommandNumber(2528, &event, -1, "Ridgeline Trails.vmap");
                   },
                   [](AppDriver& d) {
                     ChooseInTree(d, "Huts");
                     auto* page = Expect<TPageMenuPOISByName>(d);
                     if (!page) return;
                     ASSERT_EQ(JoinedRowTexts(page->lstItems, "|"), "Cairn Hut");
                   },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageMenuPOISByName>(d);
                     if (!page) return;
                     EXPECT_EQ(d.UI()->pages.Count(), 2) << "the category is asked once: " << d.PageStack();
                     EXPECT_STREQ(page->btnCategory->label.c_str(), "Huts");
                     EXPECT_EQ(JoinedRowTexts(page->lstItems, "|"), "Cairn Hut");
                     EXPECT_TRUE(page->btnDetails->enabled);
                   }});
  RunKeepCases(cases);
}

namespace {

// The arrival notice on top shows its OK button inside the window, and the notice stands in
// the middle of the window.
void ExpectArrivalNoticeWhole(AppDriver& d) {
  auto* box = Expect<TPageMessageBox>(d);
  if (!box) return;
  ASSERT_NE(box->btnYes, nullptr);
  EXPECT_TRUE(box->btnYes->IsShown()) << "OK is there while the notice counts down";
  ASSERT_NE(box->lblSeconds, nullptr);
  EXPECT_TRUE(box->lblSeconds->IsShown() && !box->lblSeconds->label.IsEmpty()) << "the seconds left are shown";
  const int32_t w = d.UI()->configuration.screenWidth, h = d.UI()->configuration.screenHeight;
  TRectIG ok, card;
  box->btnYes->GetScreenRect(ok);
  EXPECT_TRUE(ok.left >= 0 && ok.top >= 0 && ok.right <= w && ok.bottom <= h && ok.right > ok.left && ok.bottom > ok.top)
      << ok.left << "," << ok.top << " " << ok.right << "," << ok.bottom << " in " << w << "x" << h;
  box->GetScreenRect(card);
  EXPECT_NEAR((card.left + card.right) / 2, w / 2, 2) << "across";
  EXPECT_NEAR((card.top + card.bottom) / 2, h / 2, 2) << "up and down";
  EXPECT_LT(card.bottom - card.top, h) << "no taller than it needs";
}

}  // namespace

// Item: the arrival notice lost its OK button and left the middle of the window when the
// window went to full screen while it counted down.
TEST(AppRebuildKeeps, TheArrivalNoticeKeepsItsOkButtonInTheMiddleOfTheWindow) {
  AppDriver driver(R"({"simulation": {"hold": true}})");
  driver.SetWindowSize(800, 480);
  driver.SetScreen(1920, 1080);
  driver.Run("", [](AppDriver& d) {
    ShowArrivalNotice(d);
    d.After(300, [](AppDriver& d1) {
      {
        SCOPED_TRACE("shown");
        ExpectArrivalNoticeWhole(d1);
      }
      // Half its count-down gone, then F11 and back.
      d1.After(3500, [](AppDriver& d2) {
        rebuild::Run(d2, {rebuild::kFullScreen}, [](AppDriver& d3) {
          {
            SCOPED_TRACE("full screen");
            ExpectArrivalNoticeWhole(d3);
          }
          rebuild::Run(d3, {rebuild::kFullScreen}, [](AppDriver& d4) {
            SCOPED_TRACE("back");
            ExpectArrivalNoticeWhole(d4);
          });
        });
      });
    });
  });
}

namespace {

// The first box of the top page that scrolls (its bar shown); null when none does.
TVOZADEzarerElementBox* ScrollingBox(AppDriver& d) {
  VectorP<TVOZADEzarerElement> all(10, 10, false);
  d.UI()->GetTopPage()->CollectDescendants(all, true);
  for (int32_t i = 0; i < all.Count(); i++) {
    auto* box = dynamic_cast<TVOZADEzarerElementBox*>(all.Get(i));
    if (box && box->layout == TVOZADEzarerBoxLayout::VerticalScroll && box->scrollBar && box->scrollBar->visible &&
        box->scrollBar->contentHeight > box->scrollBar->viewHeight)
      return box;
  }
  return nullptr;
}

// The offset the user scrolled to, as a share of how far the box scrolls.
float& ScrolledShare() {
  static float share = 0;
  return share;
}

// The place of the control the user moved the focus to.
std::string& FocusPlace() {
  static std::string place;
  return place;
}

float ShareOf(TVOZADEzarerElementBox* box) {
  const TVOZADEzarerElementVScrollBar* bar = box->scrollBar;
  return bar->scrollOffset / static_cast<float>(bar->contentHeight - bar->viewHeight);
}

// The value a drop field showed before its list was opened.
std::string& KeyValueChosen() {
  static std::string value;
  return value;
}

}  // namespace

// Item: a page scrolled by the wheel (the focus left on its first control, now out of view)
// went back to the top after a change of size; the focus stays where the user left it.
TEST(AppRebuildKeeps, ScrolledPagesStayScrolledAndTheFocusStays) {
  std::vector<KeepCase> cases;
  cases.push_back({"map settings scrolled half way",
                   [](AppDriver& d) { d.App()->ExecuteCommandNumber(501, nullptr, -1, "map"); },
                   [](AppDriver& d) {
                     TVOZADEzarerElementBox* box = ScrollingBox(d);
                     ASSERT_NE(box, nullptr) << d.PageStack();
                     ASSERT_NE(d.UI()->GetTopPage()->focusedElement, nullptr);
                     TVOZADEzarerElementVScrollBar* bar = box->scrollBar;
                     bar->scrollOffset = static_cast<float>(bar->contentHeight - bar->viewHeight) / 2;
                     box->Invalidate();
                     ScrolledShare() = ShareOf(box);
                   },
                   [](AppDriver& d) {
                     TVOZADEzarerElementBox* box = ScrollingBox(d);
                     ASSERT_NE(box, nullptr) << d.PageStack();
                     EXPECT_NEAR(ShareOf(box), ScrolledShare(), 0.1f) << "scrolled where the user left it";
                   },
                   {rebuild::kFullScreen, rebuild::kFullScreen, rebuild::kNightMode, rebuild::kNightMode}});
  cases.push_back({"speed alerts, the focus on a later field",
                   [](AppDriver& d) { d.App()->ExecuteCommandNumber(501, nullptr, -1, "speed"); },
                   [](AppDriver& d) {
                     TVOZADEzarerElementPage* page = d.UI()->GetTopPage();
                     VectorP<TVOZADEzarerElement> all(10, 10, false);
                     page->CollectDescendants(all, true);
                     std::vector<TVOZADEzarerElement*> fields;
                     for (int32_t i = 0; i < all.Count(); i++)
                       if (dynamic_cast<TVOZADEzarerElementTextBox*>(all.Get(i)) && all.Get(i)->IsShown() &&
                           all.Get(i)->IsEnabled() && all.Get(i)->isFocusable)
                         fields.push_back(all.Get(i));
                     ASSERT_GE(fields.size(), 2u) << d.PageStack();
                     page->SetFocusedElement(fields.back(), true);
                     FocusPlace() = VOZADEzarerElementPlace(fields.back());
                     ASSERT_FALSE(FocusPlace().empty());
                   },
                   [](AppDriver& d) {
                     TVOZADEzarerElement* focus = d.UI()->GetTopPage()->GetOutermostPage()->focusedElement;
                     ASSERT_NE(focus, nullptr) << d.PageStack();
                     EXPECT_EQ(VOZADEzarerElementPlace(focus), FocusPlace()) << "the focus stays on the field";
                   }});
  cases.push_back({"keys, a later drop field's list open",
                   [](AppDriver& d) { d.App()->ExecuteCommandNumber(546); },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageKeysSelector>(d);
                     if (!page) return;
                     std::vector<TVOZADEzarerElementComboBox*> combos = page->Combos();
                     ASSERT_GE(combos.size(), 4u);
                     TVOZADEzarerElementComboBox* combo = combos.at(combos.size() - 2);
                     page->GetOutermostPage()->SetFocusedElement(combo, true);
                     FocusPlace() = VOZADEzarerElementPlace(combo);
                     ASSERT_FALSE(FocusPlace().empty());
                     KeyValueChosen() = combo->value.c_str();
                     d.Offscreen()->InjectKeyPress(13);  // Return opens its list
                     d.After(200, [](AppDriver& d2) {
                       ASSERT_GT(d2.UI()->GetTopPage()->GetOutermostPage()->popups.Count(), 0) << "the list is open";
                       d2.Offscreen()->InjectKeyPress(40);  // Down marks another row, not chosen yet
                     });
                   },
                   [](AppDriver& d) {
                     TVOZADEzarerElement* focus = d.UI()->GetTopPage()->GetOutermostPage()->focusedElement;
                     ASSERT_NE(focus, nullptr) << d.PageStack();
                     EXPECT_EQ(VOZADEzarerElementPlace(focus), FocusPlace()) << "the focus stays on the drop field";
                     auto* page = Expect<TPageKeysSelector>(d);
                     if (!page) return;
                     std::vector<TVOZADEzarerElementComboBox*> combos = page->Combos();
                     EXPECT_STREQ(combos.at(combos.size() - 2)->value.c_str(), KeyValueChosen().c_str())
                         << "the row only marked in the open list is not taken";
                     EXPECT_FALSE(page->btnOk->enabled) << "nothing changed";
                   }});
  cases.push_back({"a waypoint's properties, typing in its name",
                   [](AppDriver& d) {
                     auto* place = new TBaliza("Harbour steps", TPuntoCoord(), 4);
                     d.App()->Engine().GetRaizDatos()->AnyadeHijo(place);
                     d.UI()->ShowPage(new TPageProperties3(d.App(), place, 0));
                   },
                   [](AppDriver& d) {
                     TVOZADEzarerElementPage* page = d.UI()->GetTopPage();
                     VectorP<TVOZADEzarerElement> all(10, 10, false);
                     page->CollectDescendants(all, true);
                     TVOZADEzarerElement* name = nullptr;
                     for (int32_t i = 0; i < all.Count() && !name; i++)
                       if (dynamic_cast<TVOZADEzarerElementTextBox*>(all.Get(i)) && all.Get(i)->IsShown() &&
                           all.Get(i)->IsEnabled() && all.Get(i)->isFocusable)
                         name = all.Get(i);
                     ASSERT_NE(name, nullptr) << d.PageStack();
                     page->GetOutermostPage()->SetFocusedElement(name, true);
                     d.Offscreen()->InjectText("s");
                     FocusPlace() = VOZADEzarerElementPlace(name);
                     ASSERT_FALSE(FocusPlace().empty());
                   },
                   [](AppDriver& d) {
                     TVOZADEzarerElement* focus = d.UI()->GetTopPage()->GetOutermostPage()->focusedElement;
                     ASSERT_NE(focus, nullptr) << d.PageStack();
                     EXPECT_EQ(VOZADEzarerElementPlace(focus), FocusPlace()) << "the focus stays in the name";
                   },
                   {rebuild::kFullScreen, rebuild::kFullScreen, rebuild::DragTo(320, 240), rebuild::DragTo(800, 480)}});
  RunKeepCases(cases);
}

namespace {

// The chart state of the track graph on top; invalid when the top page is not the graph.
GraficasState TrackGraphState(AppDriver& d) {
  GraficasState state;
  auto* page = dynamic_cast<TPageTrackGraph*>(d.UI()->GetTopPage());
  if (page && page->chart) page->chart->GetChartState(state);
  return state;
}

}  // namespace

// Item: the track graph kept its zoom and its cursor through a rebuild, but the readout of the
// point the user touched (its distance and altitude, and the difference from the cursor) went.
TEST(AppRebuildKeeps, TheTrackGraphKeepsItsZoomCursorAndReadout) {
  AppDriver driver;
  driver.SetWindowSize(800, 480);
  driver.SetScreen(1920, 1080);
  driver.Run("", [](AppDriver& d) {
    TElementoGPS* track = d.App()->Engine().Pueblo().Track();
    ASSERT_NE(track, nullptr);
    d.App()->Engine().Visor()->SetObjetoSeleccionado(track, -1, true);
    d.App()->ExecuteCommandNumber(755);
    auto* page = dynamic_cast<TPageTrackGraph*>(d.UI()->GetTopPage());
    ASSERT_TRUE(page && page->chart);
    d.After(300, [](AppDriver& d1) {
      auto* graph = dynamic_cast<TPageTrackGraph*>(d1.UI()->GetTopPage());
      ASSERT_TRUE(graph && graph->chart);
      graph->chart->ZoomIn();
      TRectIG r;
      graph->chart->GetScreenRect(r);
      d1.Offscreen()->InjectClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      d1.After(300, [](AppDriver& d2) {
        const GraficasState before = TrackGraphState(d2);
        ASSERT_TRUE(before.valido && before.zoomed);
        ASSERT_TRUE(before.pivotActivo && before.hintActivo) << "a tap sets the cursor and shows its readout";
        rebuild::Run(d2, {rebuild::kFullScreen, rebuild::kFullScreen, rebuild::DragTo(480, 800), rebuild::DragTo(800, 480)},
                     [before](AppDriver& d3) {
                       const GraficasState after = TrackGraphState(d3);
                       ASSERT_TRUE(after.valido) << "the graph is still on top";
                       EXPECT_TRUE(after.zoomed);
                       EXPECT_DOUBLE_EQ(after.distanciaIni, before.distanciaIni);
                       EXPECT_DOUBLE_EQ(after.distanciaFin, before.distanciaFin);
                       EXPECT_TRUE(after.pivotActivo);
                       EXPECT_DOUBLE_EQ(after.pivot.distancia, before.pivot.distancia);
                       EXPECT_TRUE(after.hintActivo) << "the readout stays up";
                       EXPECT_DOUBLE_EQ(after.hint.distancia, before.hint.distancia);
                       EXPECT_DOUBLE_EQ(after.hint.altitud, before.hint.altitud);
                     });
      });
    });
  });
}
// ---- a row's commands and the map's tool bars ----

namespace {

// The row whose commands the user opened (its text and element), and the place of the entry
// the focus was left on.
std::string& CommandsRow() {
  static std::string row;
  return row;
}
TElementoGPS*& CommandsElement() {
  static TElementoGPS* element = nullptr;
  return element;
}
std::string& CommandsFocus() {
  static std::string place;
  return place;
}

// The entry of a list page's row commands that runs command; null when there is none.
TVOZADEzarerElementMenuItem* CommandsEntry(TPageListas* list, int32_t command) {
  for (int32_t i = 0; i < list->ctmContextMenu->childElements.Count(); i++)
    if (auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(list->ctmContextMenu->childElements.At(i)))
      if (item->commandItem && static_cast<TItemComanda*>(item->commandItem)->comanda == command) return item;
  return nullptr;
}

// A tap in the middle of the list page's row of that text (empty: the last row) opens its
// commands there; a key then moves the focus down to the second entry.
void OpenRowCommands(AppDriver& d, const char* text) {
  auto* list = Expect<TPageListas>(d);
  if (!list) return;
  const int32_t row = *text ? RowWithText(list->lstItems, text) : list->lstItems->items.Count() - 1;
  ASSERT_TRUE(list->lstItems->items.IsValid(row)) << JoinedRowTexts(list->lstItems, "|");
  CommandsRow() = list->lstItems->items.At(row)->text.c_str();
  CommandsElement() = static_cast<TElementoGPS*>(list->lstItems->items.At(row)->ownerData);
  ClickRow(d, list->lstItems, row);
  d.After(150, [](AppDriver& d2) {
    auto* page = Expect<TPageListas>(d2);
    if (!page) return;
    ASSERT_EQ(page->popups.Count(), 1) << "the tap opened no commands";
    ASSERT_GE(page->ctmContextMenu->childElements.Count(), 2);
    d2.Offscreen()->InjectKeyPress(VK_DOWN);
    d2.After(100, [](AppDriver& d3) {
      auto* shown = Expect<TPageListas>(d3);
      if (!shown) return;
      ASSERT_EQ(shown->focusedElement, shown->ctmContextMenu->childElements.At(1));
      CommandsFocus() = VOZADEzarerElementPlace(shown->focusedElement);
      ASSERT_FALSE(CommandsFocus().empty());
    });
  });
}

// The list page on top shows the commands of the row the user opened them on, at that row,
// with the focus on the entry the user left it on; the window system telling the same size
// once more leaves them so.
void ExpectRowCommandsOpen(AppDriver& d) {
  auto* list = Expect<TPageListas>(d);
  if (!list) return;
  d.Message(WM_SIZE, 0, MakeLParam(d.UI()->configuration.screenWidth, d.UI()->configuration.screenHeight));
  if (Top<TPageListas>(d) != list) return;
  ASSERT_TRUE(list->lstItems->items.IsValid(list->lstItems->selectedIndex));
  EXPECT_STREQ(list->lstItems->items.At(list->lstItems->selectedIndex)->text.c_str(), CommandsRow().c_str())
      << "the row chosen stays";
  ASSERT_EQ(list->popups.Count(), 1) << "the row's commands closed";
  ASSERT_EQ(list->popups.At(0), list->ctmContextMenu);
  EXPECT_GE(list->ctmContextMenu->childElements.Count(), 2);
  ASSERT_NE(list->focusedElement, nullptr);
  EXPECT_EQ(VOZADEzarerElementPlace(list->focusedElement), CommandsFocus()) << "the focus stays on its entry";
  // At the row: the card starts on the row or reaches over it, inside the window.
  const int32_t* cell = list->lstItems->items.At(list->lstItems->selectedIndex)->cellRect;
  TRectIG popup;
  list->ctmContextMenu->GetScreenRect(popup);
  EXPECT_LE(popup.top, cell[3]) << "below the row";
  EXPECT_GE(popup.bottom, cell[1]) << "above the row";
  EXPECT_TRUE(popup.left >= 0 && popup.top >= 0 && popup.right <= d.UI()->configuration.screenWidth &&
              popup.bottom <= d.UI()->configuration.screenHeight)
      << popup.left << "," << popup.top << " " << popup.right << "," << popup.bottom;
}

// Properties from the row's commands opens the properties of the row the user chose.
void PropertiesOfTheRow(AppDriver& d) {
  auto* list = Expect<TPageListas>(d);
  if (!list) return;
  TVOZADEzarerElementMenuItem* properties = CommandsEntry(list, 151);
  ASSERT_NE(properties, nullptr);
  TVOZADEzarerCommand clicked(properties, "menuItemClicked");
  list->OnCommand(clicked);
  d.After(300, [](AppDriver& d2) {
    auto* page = Expect<TPageProperties3>(d2);
    if (!page) return;
    ASSERT_NE(page->element, nullptr);
    EXPECT_EQ(page->element, CommandsElement()) << "the command acts on the row chosen, not on "
                                                << page->element->GetNombre().c_str();
  });
}

// Whether element lies on one of the map page's sliding tool bars.
bool OnToolBars(TPageMap* map, TVOZADEzarerElement* element) {
  for (; element; element = element->parent)
    if (element == map->sliderTop || element == map->sliderBottom) return true;
  return false;
}

// The map page's tool bars slid in: the tool mode on, both bars shown.
void ExpectToolBarsIn(AppDriver& d) {
  TPageMap* map = MapPage(d);
  ASSERT_NE(map, nullptr) << d.PageStack();
  EXPECT_TRUE(d.UI()->toolMode) << "the tool mode stays";
  ASSERT_NE(map->sliderTop, nullptr);
  ASSERT_NE(map->sliderBottom, nullptr);
  EXPECT_EQ(map->sliderTop->layoutCardIndex, 1) << "the top bar is slid in";
  EXPECT_EQ(map->sliderBottom->layoutCardIndex, 1) << "the bottom bar is slid in";
  EXPECT_TRUE(map->tlbMainToolBar->IsShown());
}

}  // namespace

// Item: a row's commands (Waypoints, a tap on a row) closed at a change of size, and the row
// chosen went back to the first; they open again on the same row, at its new place, with the
// focus on the same entry, and act on that row. A row gone meanwhile closes them cleanly.
TEST(AppRebuildKeeps, ARowsCommandsStayOpenOnTheRowAtItsNewPlace) {
  const std::vector<Change> sizes = {rebuild::DragTo(480, 800), rebuild::DragTo(800, 480), rebuild::kFullScreen,
                                     rebuild::kFullScreen};
  std::vector<KeepCase> cases;
  cases.push_back({"waypoints, the second row's commands",
                   [](AppDriver& d) { d.App()->ExecuteCommandNumber(3101); },
                   [](AppDriver& d) { OpenRowCommands(d, "Lookout"); }, ExpectRowCommandsOpen, sizes,
                   PropertiesOfTheRow});
  cases.push_back({"the tracks listed, a track's commands",
                   [](AppDriver& d) {
                     d.UI()->ShowPage(new TPageListas(d.App(), d.App()->Engine().Pueblo().CarpetaTracks(), 0, 0));
                   },
                   [](AppDriver& d) { OpenRowCommands(d, ""); }, ExpectRowCommandsOpen,
                   {rebuild::kFullScreen, rebuild::kNightMode, rebuild::kNightMode, rebuild::kFullScreen},
                   PropertiesOfTheRow});
  cases.push_back({"waypoints, the row deleted under its commands",
                   [](AppDriver& d) { d.App()->ExecuteCommandNumber(3101); },
                   [](AppDriver& d) {
                     OpenRowCommands(d, "Orrin Ferry landing");
                     d.After(280, [](AppDriver& d2) {
                       auto* list = Expect<TPageListas>(d2);
                       if (!list) return;
                       ASSERT_EQ(list->popups.Count(), 1);
                       const int32_t row = RowWithText(list->lstItems, "Orrin Ferry landing");
                       ASSERT_GE(row, 0);
                       auto* gone = static_cast<TElementoGPS*>(list->lstItems->items.At(row)->ownerData);
                       ASSERT_TRUE(d2.App()->Engine().EliminaElemento(gone));
                     });
                   },
                   [](AppDriver& d) {
                     auto* list = Expect<TPageListas>(d);
                     if (!list) return;
                     EXPECT_LT(RowWithText(list->lstItems, "Orrin Ferry landing"), 0);
                     EXPECT_EQ(list->popups.Count(), 0) << "no commands of another row";
                     EXPECT_EQ(list->focusedElement, list->lstItems) << "the focus on the list";
                   },
                   {rebuild::kFullScreen, rebuild::kFullScreen}});
  RunKeepCases(cases);
}

// Item: the map's tool bars, slid in by the user, went at every rebuild (and the tool mode
// with them); they stay in, and a focus the keys left on one of their buttons stays there.
TEST(AppRebuildKeeps, TheMapsToolBarsStaySlidIn) {
  std::vector<KeepCase> cases;
  cases.push_back({"slid in by a tap on the map",
                   [](AppDriver&) {},
                   [](AppDriver& d) {
                     TPageMap* map = MapPage(d);
                     ASSERT_NE(map, nullptr);
                     ASSERT_FALSE(d.UI()->toolMode);
                     TVOZADEzarerCommand tools(map, "switchMapView");
                     map->OnCommand(tools);
                     ASSERT_TRUE(d.UI()->toolMode);
                   },
                   ExpectToolBarsIn,
                   {rebuild::DragTo(480, 800), rebuild::DragTo(800, 480), rebuild::kFullScreen}});
  cases.push_back({"slid in, the focus moved onto a bar's button by keys",
                   [](AppDriver&) {},
                   [](AppDriver& d) {
                     TPageMap* map = MapPage(d);
                     ASSERT_NE(map, nullptr);
                     TVOZADEzarerCommand tools(map, "switchMapView");
                     map->OnCommand(tools);
                     ASSERT_TRUE(d.UI()->toolMode);
                     TVOZADEzarerElementToolBar* bar = map->tlbMainToolBar;
                     ASSERT_GE(bar->childElements.Count(), 3);
                     TVOZADEzarerElementPage* outer = map->GetOutermostPage();
                     outer->SetFocusedElement(bar->childElements.At(0));
                     d.Offscreen()->InjectKeyPress(VK_TAB, "\t");
                     d.After(150, [](AppDriver& d2) {
                       TVOZADEzarerElement* focus = MapPage(d2)->GetOutermostPage()->focusedElement;
                       ASSERT_NE(focus, nullptr);
                       ASSERT_TRUE(OnToolBars(MapPage(d2), focus)) << focus->id.c_str();
                       FocusPlace() = VOZADEzarerElementPlace(focus);
                       ASSERT_FALSE(FocusPlace().empty());
                     });
                   },
                   [](AppDriver& d) {
                     ExpectToolBarsIn(d);
                     TVOZADEzarerElement* focus = d.UI()->GetTopPage()->GetOutermostPage()->focusedElement;
                     ASSERT_NE(focus, nullptr);
                     EXPECT_EQ(VOZADEzarerElementPlace(focus), FocusPlace()) << "the focus stays on the bar's button";
                     EXPECT_FALSE(d.UI()->focusMarkHidden);
                   },
                   {rebuild::DragTo(480, 800), rebuild::DragTo(800, 480), rebuild::kFullScreen, rebuild::kFullScreen,
                    rebuild::kNightMode, rebuild::kNightMode}});
  RunKeepCases(cases);
}

namespace {

// Where a scrolled list stood as the user left it: the first row in view, how far the list
// was scrolled (pixels), its chosen row, and the window's size then.
struct ScrollLeft {
  int32_t first = -1;
  float offset = 0;
  int32_t chosen = -1;
  int32_t width = 0, height = 0;
};

ScrollLeft& ListLeft() {
  static ScrollLeft left;
  return left;
}

int32_t RowStep(TVOZADEzarerElementListBox* list) { return list->GetItemHeight() + list->padding.GetInner(); }

// The first row of list in view (a row scrolled partly past counts as in view).
int32_t FirstRowInView(TVOZADEzarerElementListBox* list) {
  const int32_t step = RowStep(list);
  return step > 0 ? static_cast<int32_t>(list->scrollBar.scrollOffset / static_cast<float>(step)) : 0;
}

// Whether row stands whole in list's view.
bool RowInView(TVOZADEzarerElementListBox* list, int32_t row) {
  const float top = static_cast<float>(row * RowStep(list)) - list->scrollBar.scrollOffset;
  return top >= -0.5f && top + static_cast<float>(list->GetItemHeight()) <= static_cast<float>(list->scrollBar.viewHeight) + 0.5f;
}

// The user turns the wheel a notch down over list, a list that scrolls a few rows.
void ScrollListPastItsFirstRows(AppDriver& d, TVOZADEzarerElementListBox* list) {
  ASSERT_NE(list, nullptr) << d.PageStack();
  ASSERT_GT(list->scrollBar.contentHeight, list->scrollBar.viewHeight + 2 * RowStep(list))
      << "a list that scrolls a few rows: " << JoinedRowTexts(list, "|");
  TRectIG rect;
  list->GetScreenRect(rect);
  d.Offscreen()->InjectWheel((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, -1);
}

// Writes down where list stands, its first row scrolled out of view.
void NoteListLeft(AppDriver& d, TVOZADEzarerElementListBox* list) {
  ASSERT_GE(FirstRowInView(list), 1) << "scrolled by the wheel: " << list->scrollBar.scrollOffset;
  ListLeft() = {FirstRowInView(list), list->scrollBar.scrollOffset, list->selectedIndex,
                d.UI()->configuration.screenWidth, d.UI()->configuration.screenHeight};
}

// After a change: the same first row in view (or the list scrolled to its end where it cannot
// scroll that far, or as far as the chosen row needs to stay in view at a new scale), exactly
// where it was at the size it was left at, and the chosen row chosen and in view.
void ExpectListWhereLeft(AppDriver& d, TVOZADEzarerElementListBox* list) {
  ASSERT_NE(list, nullptr) << d.PageStack();
  const ScrollLeft& left = ListLeft();
  EXPECT_EQ(list->selectedIndex, left.chosen) << "the chosen row stays chosen";
  const int32_t step = RowStep(list);
  const float end = static_cast<float>(std::max(0, list->scrollBar.contentHeight - list->scrollBar.viewHeight));
  const bool chosenFits = (left.chosen - left.first) * step + list->GetItemHeight() <= list->scrollBar.viewHeight;
  if (end < static_cast<float>(left.first * step)) {
    EXPECT_FLOAT_EQ(list->scrollBar.scrollOffset, end) << "as far as it scrolls";
  } else if (chosenFits) {
    EXPECT_EQ(FirstRowInView(list), left.first) << "the same first row in view (offset " << list->scrollBar.scrollOffset
                                                << ", row " << step << ", view " << list->scrollBar.viewHeight
                                                << " of " << list->scrollBar.contentHeight << ")";
  }
  EXPECT_TRUE(RowInView(list, left.chosen)) << "the chosen row stays in view (offset " << list->scrollBar.scrollOffset
                                            << ", row " << step << ", view " << list->scrollBar.viewHeight << ")";
  if (d.UI()->configuration.screenWidth == left.width && d.UI()->configuration.screenHeight == left.height) {
    EXPECT_NEAR(list->scrollBar.scrollOffset, left.offset, 0.5f) << "exactly where it was";
  }
}

// The tool-bar selector's box of rows, where it was left: the offset in pixels and the window.
ScrollLeft& BoxLeft() {
  static ScrollLeft left;
  return left;
}

}  // namespace

// Item: a scrolled list went back to the top, or slipped a row, when its page was rebuilt
// (the look, night mode, F11, a window turned and back).
TEST(AppRebuildKeeps, ScrolledListsKeepTheirFirstRow) {
  std::vector<KeepCase> cases;
  cases.push_back({"find an address, the list of cities scrolled",
                   [](AppDriver& d) {
                     d.App()->ExecuteCommandNumber(272);
                     d.After(200, [](AppDriver& d1) {
                       if (auto* page = Expect<TPageMenuAddress>(d1)) ScrollListPastItsFirstRows(d1, page->ltbResult);
                     });
                   },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageMenuAddress>(d);
                     if (!page) return;
                     // The last row wholly in view is chosen, as a tap does.
                     TVOZADEzarerElementListBox* list = page->ltbResult;
                     list->selectedIndex = (static_cast<int32_t>(list->scrollBar.scrollOffset) + list->scrollBar.viewHeight -
                                            list->GetItemHeight()) / RowStep(list);
                     ASSERT_TRUE(RowInView(list, list->selectedIndex));
                     NoteListLeft(d, page->ltbResult);
                   },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageMenuAddress>(d);
                     if (!page) return;
                     ExpectListWhereLeft(d, page->ltbResult);
                   },
                   // In the lowest window, where the ten cities found do not all fit; at 800x480 they
                   // do.
                   {rebuild::kOnRoadLook, rebuild::kOnRoadLook, rebuild::kNightMode, rebuild::kNightMode,
                    rebuild::kFullScreen, rebuild::kFullScreen, rebuild::DragTo(480, 800), rebuild::DragTo(800, 480),
                    rebuild::DragTo(320, 240)},
                   nullptr,
                   320,
                   240});
  cases.push_back({"tool-bar buttons, the rows scrolled, a window turned and back",
                   [](AppDriver& d) {
                     d.UI()->ShowPage(new TPageToolbarButtonsSelector(d.App()));
                     d.After(200, [](AppDriver& d1) {
                       auto* page = Expect<TPageToolbarButtonsSelector>(d1);
                       if (!page) return;
                       TVOZADEzarerElementVScrollBar* bar = page->boxElements->scrollBar;
                       ASSERT_NE(bar, nullptr);
                       ASSERT_GT(bar->contentHeight, bar->viewHeight) << "a list that scrolls";
                       TRectIG rect;
                       page->boxElements->GetScreenRect(rect);
                       d1.Offscreen()->InjectWheel((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, -1);
                     });
                   },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageToolbarButtonsSelector>(d);
                     if (!page) return;
                     ASSERT_GT(page->boxElements->scrollBar->scrollOffset, 0.0f);
                     BoxLeft() = {0, page->boxElements->scrollBar->scrollOffset, -1, d.UI()->configuration.screenWidth,
                                  d.UI()->configuration.screenHeight};
                   },
                   [](AppDriver& d) {
                     auto* page = Expect<TPageToolbarButtonsSelector>(d);
                     if (!page) return;
                     const ScrollLeft& left = BoxLeft();
                     if (d.UI()->configuration.screenWidth == left.width && d.UI()->configuration.screenHeight == left.height)
                       EXPECT_NEAR(page->boxElements->scrollBar->scrollOffset, left.offset, 0.5f) << "exactly where it was";
                     else
                       EXPECT_GT(page->boxElements->scrollBar->scrollOffset, 0.0f) << "still scrolled";
                   },
                   {rebuild::DragTo(480, 800), rebuild::DragTo(800, 480), rebuild::DragTo(480, 800),
                    rebuild::DragTo(800, 480), rebuild::kFullScreen, rebuild::kFullScreen}});
  RunKeepCases(cases);
}

namespace {

// The track tools' sub-list as the user left it: its title, its rows, the row chosen.
struct SubListLeft {
  std::string title, rows;
  int32_t chosen = -1;
};

SubListLeft& ToolsSubListLeft() {
  static SubListLeft left;
  return left;
}

// Opens the track tools (More > Track tools) and slides in the sub-list of the entry whose text
// starts with entry; chooses its row chosen (-1: none).
void OpenToolsSubList(AppDriver& d, const char* entry, int32_t chosen) {
  auto* tools = Expect<TPageToolsMenu>(d);
  if (!tools) return;
  int32_t row = -1;
  for (int32_t i = 0; i < tools->lstItems->items.Count() && row < 0; i++)
    if (tools->lstItems->items.At(i)->moreItems &&
        std::string(tools->lstItems->items.At(i)->text.c_str()).rfind(entry, 0) == 0)
      row = i;
  ASSERT_GE(row, 0) << JoinedRowTexts(tools->lstItems, "|");
  ChooseMenuRow(d, tools->lstItems, row);
  ASSERT_EQ(tools->Panel(), 1);
  ASSERT_GT(tools->lstSubItems->items.Count(), chosen);
  if (chosen >= 0) tools->lstSubItems->selectedIndex = chosen;
  ToolsSubListLeft() = {tools->lblSubItemsTitle->label.c_str(), JoinedRowTexts(tools->lstSubItems, "|"),
                        tools->lstSubItems->selectedIndex};
}

void ExpectToolsSubList(AppDriver& d) {
  auto* tools = Expect<TPageToolsMenu>(d);
  if (!tools) return;
  const SubListLeft& left = ToolsSubListLeft();
  EXPECT_EQ(tools->Panel(), 1) << "the sub-list stays slid in";
  EXPECT_EQ(tools->lblSubItemsTitle->label.c_str(), left.title) << "its title";
  EXPECT_EQ(JoinedRowTexts(tools->lstSubItems, "|"), left.rows) << "its rows";
  EXPECT_EQ(tools->lstSubItems->selectedIndex, left.chosen) << "the row chosen";
  EXPECT_EQ(tools->GetOutermostPage()->focusedElement, tools->lstSubItems) << "the keys go on in it";
}

}  // namespace

// Item: a sub-list the track tools had slid in (the tracks, the recording commands) came back
// empty after any rebuild, its title and rows gone, under an empty frame only Back left.
TEST(AppRebuildKeeps, TheToolsSubListStaysWithItsRowsAndTheRowChosen) {
  const std::vector<Change> changes = {rebuild::kFullScreen, rebuild::kFullScreen, rebuild::DragTo(320, 240),
                                       rebuild::DragTo(800, 480), rebuild::kNightMode};
  RunKeepCases({{"the recording commands, one chosen", [](AppDriver& d) { d.App()->ExecuteCommandNumber(3102); },
                 [](AppDriver& d) { OpenToolsSubList(d, "Recording", 0); }, ExpectToolsSubList, changes}});
}

namespace {

// The list of the top page whose row the user chose.
TVOZADEzarerElementListBox* ChosenRowList(AppDriver& d) {
  if (auto* tree = Top<TPageArbolDeDatos>(d)) return tree->lstItems;
  if (auto* saved = Top<TPageMenuMyDestinations>(d)) return saved->lstItems;
  return nullptr;
}

// Forgets where the list's rows were painted: the next frame places those in sight.
void ForgetPaintedRows(TVOZADEzarerElementListBox* list) {
  for (int32_t i = 0; i < list->items.Count(); i++)
    for (int32_t& side : list->items.At(i)->cellRect) side = 0;
}

// Chooses the list's last row, its list focused, as the keys leave it.
void ChooseLastRow(AppDriver& d) {
  TVOZADEzarerElementListBox* list = ChosenRowList(d);
  ASSERT_NE(list, nullptr) << d.PageStack();
  ASSERT_GE(list->items.Count(), 3) << JoinedRowTexts(list, "|");
  list->GetPage()->GetOutermostPage()->SetFocusedElement(list, true);
  list->selectedIndex = list->items.Count() - 1;
  list->EnsureItemVisible(list->selectedIndex);
  list->Invalidate();
  ForgetPaintedRows(list);
}

// The chosen row was painted whole inside the list.
void ExpectChosenRowInSight(AppDriver& d) {
  TVOZADEzarerElementListBox* list = ChosenRowList(d);
  ASSERT_NE(list, nullptr) << d.PageStack();
  ASSERT_EQ(list->selectedIndex, list->items.Count() - 1) << "the row chosen stays chosen";
  TRectIG view;
  list->GetScreenRect(view);
  const int32_t* cell = list->items.At(list->selectedIndex)->cellRect;
  EXPECT_TRUE(cell[2] > cell[0] && cell[3] > cell[1] && cell[0] >= view.left - 1 && cell[1] >= view.top - 1 &&
              cell[2] <= view.right + 1 && cell[3] <= view.bottom + 1)
      << "row " << list->selectedIndex << " at " << cell[0] << "," << cell[1] << " " << cell[2] << "," << cell[3]
      << ", the list at " << view.left << "," << view.top << " " << view.right << "," << view.bottom;
  EXPECT_EQ(list->GetPage()->GetOutermostPage()->focusedElement, list);
  ForgetPaintedRows(list);
}

}  // namespace

// Item: in a window that shows fewer rows, a rebuilt list showed its first rows in the focus
// frame and the row chosen out of sight, so that another row looked chosen.
TEST(AppRebuildKeeps, TheChosenRowStaysInSightInASmallerWindow) {
  std::vector<KeepCase> cases;
  cases.push_back({"the data tree, its last row chosen", [](AppDriver& d) { d.App()->ExecuteCommandNumber(126); },
                   ChooseLastRow, ExpectChosenRowInSight,
                   {rebuild::DragTo(480, 800), rebuild::DragTo(320, 240)}});
  cases.push_back({"saved destinations in Hebrew, the last chosen",
                   [](AppDriver& d) {
                     d.App()->ExecuteCommandNumber(1517, nullptr, -1, "2");
                     d.App()->ExecuteCommandNumber(274);
                   },
                   ChooseLastRow, ExpectChosenRowInSight, {rebuild::DragTo(480, 800), rebuild::DragTo(320, 240)}});
  RunKeepCases(cases);
}

namespace {

// Where every shown element of the map's data bars stands: its name, place and top margin.
std::vector<std::string> DataBarsLaidOut(AppDriver& d) {
  std::vector<std::string> out;
  TPageMap* map = d.App()->MainPage()->mapPage;
  for (TVOZADEzarerElementBox* bar : {map->boxPolivalentDataTemplateSuperior, map->boxPolivalentDataTemplate}) {
    if (!bar) continue;
    VectorP<TVOZADEzarerElement> all(10, 10, false);
    bar->CollectDescendants(all, true);
    for (int32_t i = 0; i < all.Count(); i++) {
      TVOZADEzarerElement* e = all.Get(i);
      if (!e->IsShown()) continue;
      TRectIG r;
      e->GetScreenRect(r);
      out.push_back(std::string(e->id.c_str()) + " " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                    std::to_string(r.right) + "," + std::to_string(r.bottom) + " margin " +
                    std::to_string(e->margin.top));
    }
    all.Clear(false);
  }
  return out;
}

std::vector<std::string>& DataBarsBefore() {
  static std::vector<std::string> before;
  return before;
}

}  // namespace

// Item: in a portrait window, a page over the map that saw the window turn to landscape and
// back (each long enough for the map's refresh to run under it) left the map's data fields
// pushed down by the landscape column's room under the next distance: the first row empty,
// its values drawn over the second.
TEST(AppRebuildKeeps, TheMapsDataBarsComeBackAsTheyWereAfterTheWindowTurnedUnderAPage) {
  AppDriver driver;
  driver.SetWindowSize(480, 800);
  driver.SetScreen(1920, 1080);
  driver.Run("", [](AppDriver& d) {
    d.After(1500, [](AppDriver& d0) {
      ASSERT_TRUE(d0.App()->Engine().Navegacion_Activada()) << "the next distance shows while a route is driven";
      DataBarsBefore() = DataBarsLaidOut(d0);
      ASSERT_FALSE(DataBarsBefore().empty());
      d0.Offscreen()->InjectKeyPress(113);  // F2: the main menu over the map
      d0.After(1500, [](AppDriver& d1) {
        rebuild::Apply(d1, rebuild::DragTo(320, 240));
        d1.After(3000, [](AppDriver& d2) {
          rebuild::Apply(d2, rebuild::DragTo(480, 800));
          d2.After(3000, [](AppDriver& d3) {
            d3.Offscreen()->InjectKeyPress(27);  // back to the map
            d3.After(3000, [](AppDriver& d4) { EXPECT_EQ(DataBarsLaidOut(d4), DataBarsBefore()) << d4.PageStack(); });
          });
        });
      });
    });
  });
}
