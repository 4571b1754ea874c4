// One press, one action.
//
// Keys: a key press (its down, its repeats, the character typed between them and its up) acts
// once, on the control that had the focus when it went down: a question or a page that the
// press opened receives no part of it, so the question waits for its own answer. Each key that
// acts (Return, Space, Delete, Escape, F2) is pressed on the entries that open a question or a
// page; the press is sent as the window sends it, the key up coming after what the key down
// opened is on the screen, and what the key down opened must be as it opened once the key is up.
//
// Taps: every tap acts once, on what is under it at the press, however busy the program is: a
// press and its release with no motion and no time between them (one batch), on list items,
// OK buttons and question boxes, while guidance runs, the map refreshes and a recording makes
// the data change under the page.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "AppTestKit.h"
#include "KeyCodes.h"
#include "KeyWalkKit.h"
#include "PropertiesKit.h"
#include "controls/ElementRepeater.h"
#include "engine/Elements.h"
#include "engine/Settings.h"
#include "pages/places/PageMenuItinerary.h"
#include "controls/ElementCheckBox.h"
#include "controls/ElementComboBox.h"
#include "controls/ElementRadioButton.h"
#include "controls/ElementTextBox.h"
#include "elements/ElementMenu.h"
#include "elements/ElementMenuItem.h"
#include "pages/dialogs/PageInputBox.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/files/PageArbolDeDatos.h"
#include "pages/menus/PageListas.h"
#include "pages/properties/PageProperties3.h"
#include "CommandNumbers.h"

namespace one_press {

using Element = TVOZADEzarerElement;
using Then = std::function<void(AppDriver&)>;

// What a page shows and holds: its shown elements with their labels, checks, texts, choices
// and selections, its open popups and its focus. Equal before and after a key up when the key
// up did nothing there.
std::string PageState(TVOZADEzarerElementPage* page) {
  std::string s = "popups " + std::to_string(page->popups.Count()) + "; focus ";
  if (Element* focus = page->GetOutermostPage()->focusedElement) s += std::string(focus->id.c_str()) + "#" + std::to_string(focus->uniqueId);
  s += "\n";
  VectorP<TVOZADEzarerElement> all(10, 10, false);
  page->CollectDescendants(all, true);
  for (int32_t p = 0; p < page->popups.Count(); p++) page->popups.At(p)->CollectDescendants(all, true);
  for (int32_t i = 0; i < all.Count(); i++) {
    Element* e = all.Get(i);
    if (!e->IsShown()) continue;
    s += std::string(e->id.c_str()) + ":" + e->label.c_str();
    if (auto* check = dynamic_cast<TVOZADEzarerElementCheckBox*>(e)) s += check->checked ? "+" : "-";
    if (auto* radio = dynamic_cast<TVOZADEzarerElementRadioButton*>(e)) s += radio->checked ? "(*)" : "( )";
    if (auto* text = dynamic_cast<TVOZADEzarerElementTextBox*>(e)) s += "=" + std::string(text->value.c_str());
    if (auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(e)) s += "=" + std::string(combo->value.c_str());
    if (auto* list = dynamic_cast<TVOZADEzarerElementListBox*>(e))
      s += "#" + std::to_string(list->items.Count()) + "@" + std::to_string(list->selectedIndex);
    s += "\n";
  }
  return s;
}

// The waypoints list (the main menu's Waypoints) with the commands of its first row (Slipway)
// open, by Return on the row.
void OpenRowCommands(AppDriver& d, const std::function<void(AppDriver&, TPageListas*)>& then) {
  d.App()->ExecuteCommandNumber(3101);
  auto* list = OpenTop<TPageListas>(d);
  ASSERT_NE(list, nullptr) << d.PageStack();
  d.After(300, [list, then](AppDriver& d2) {
    ASSERT_EQ(list->focusedElement, list->lstItems);
    ASSERT_EQ(RowWithText(list->lstItems, "Slipway"), list->lstItems->selectedIndex);
    d2.Offscreen()->InjectKeyPress(VK_RETURN);
    d2.After(300, [list, then](AppDriver& d3) {
      ASSERT_EQ(list->popups.Count(), 1) << "Return on the row opened no commands";
      then(d3, list);
    });
  });
}

// The entry of the row's commands that runs command.
TVOZADEzarerElementMenuItem* RowEntry(TPageListas* list, int32_t command) {
  for (int32_t i = 0; i < list->ctmContextMenu->childElements.Count(); i++)
    if (auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(list->ctmContextMenu->childElements.At(i)))
      if (item->commandItem && static_cast<TItemComanda*>(item->commandItem)->comanda == command) return item;
  return nullptr;
}

// Reaches the row command's entry by Down, as a user does, then runs then.
std::function<void(AppDriver&, Then)> ToRowEntry(int32_t command) {
  return [command](AppDriver& d, Then then) {
    OpenRowCommands(d, [command, then](AppDriver& d2, TPageListas* list) {
      TVOZADEzarerElementMenuItem* entry = RowEntry(list, command);
      ASSERT_NE(entry, nullptr) << "no entry " << command;
      keywalk::PressUntilFocused(d2, VK_DOWN, entry, then);
    });
  };
}

bool SlipwayListed(AppDriver& d) {
  for (int32_t i = 0; i < d.UI()->pages.Count(); i++)
    if (auto* list = dynamic_cast<TPageListas*>(d.UI()->pages.At(i)))
      return RowWithText(list->lstItems, "Slipway") >= 0;
  return false;
}

bool Stacked(AppDriver& d, const char* pageClass) { return d.PageStack().find(pageClass) != std::string::npos; }

struct KeyCase {
  const char* name;
  uint32_t key;
  std::function<void(AppDriver&, Then)> reach;  // the program where the key is pressed
  std::function<void(AppDriver&)> expect;       // once the key is up
};

// The question the press raised is open on top, unanswered, and Slipway is still there.
void QuestionWaits(AppDriver& d) {
  auto* box = OpenTop<TPageMessageBox>(d);
  EXPECT_NE(box, nullptr) << "the question did not wait:\n" << d.PageStack();
  EXPECT_TRUE(SlipwayListed(d)) << "Slipway was deleted by the key that asked";
}

std::vector<KeyCase> Cases() {
  std::vector<KeyCase> cases;
  for (uint32_t key : {static_cast<uint32_t>(VK_RETURN), static_cast<uint32_t>(VK_SPACE)}) {
    const std::string k = key == VK_RETURN ? "Return" : "Space";
    cases.push_back({"delete", key, ToRowEntry(kCommandDelete), QuestionWaits});
    cases.push_back({"properties", key, ToRowEntry(151), [](AppDriver& d) {
                       EXPECT_NE(OpenTop<TPageProperties3>(d), nullptr) << d.PageStack();
                       EXPECT_FALSE(Stacked(d, "TPageInputBox")) << "a keyboard opened over the properties";
                     }});
    cases.push_back({"new destination", key, ToRowEntry(1101), [](AppDriver& d) {
                       EXPECT_TRUE(Stacked(d, "TPageMenuMyDestinationsManagerNew")) << d.PageStack();
                     }});
    cases.push_back({"show on map", key, ToRowEntry(kCommandShowOnMap), [](AppDriver& d) {
                       EXPECT_TRUE(Stacked(d, "TPageShowInMap")) << d.PageStack();
                     }});
  }
  // F2 on a row opens its commands: their first entry waits for a key of its own.
  cases.push_back({"row commands", VK_F2,
                   [](AppDriver& d, Then then) {
                     d.App()->ExecuteCommandNumber(3101);
                     ASSERT_NE(OpenTop<TPageListas>(d), nullptr) << d.PageStack();
                     d.After(300, then);
                   },
                   [](AppDriver& d) {
                     auto* list = OpenTop<TPageListas>(d);
                     ASSERT_NE(list, nullptr) << d.PageStack();
                     EXPECT_EQ(list->popups.Count(), 1) << "the row's commands did not stay";
                   }});
  // Delete on a waypoint of the data tree asks first; the question waits.
  cases.push_back({"tree delete", VK_DELETE,
                   [](AppDriver& d, Then then) {
                     d.App()->ExecuteCommandNumber(kCommandWaypoints);
                     auto* tree = OpenTop<TPageArbolDeDatos>(d);
                     ASSERT_NE(tree, nullptr) << d.PageStack();
                     d.After(300, [tree, then](AppDriver& d2) {
                       const int32_t row = RowWithText(tree->lstItems, "Slipway");
                       ASSERT_GE(row, 0) << JoinedRowTexts(tree->lstItems, ",");
                       tree->lstItems->selectedIndex = row;
                       tree->SetFocusedElement(tree->lstItems);
                       then(d2);
                     });
                   },
                   [](AppDriver& d) {
                     EXPECT_NE(OpenTop<TPageMessageBox>(d), nullptr) << "the question did not wait:\n" << d.PageStack();
                     TElementoGPS* waypoints = d.App()->Engine().Pueblo().Balizas();
                     bool slipway = false;
                     for (int32_t i = 0; waypoints && i < waypoints->NumHijos(); i++)
                       slipway = slipway || std::string(waypoints->Hijo(i)->GetNombre().c_str()) == "Slipway";
                     EXPECT_TRUE(slipway) << "Slipway was deleted by the key that asked";
                   }});
  // Escape on a row's commands closes them, and only them.
  cases.push_back({"escape commands", VK_ESCAPE,
                   [](AppDriver& d, Then then) {
                     OpenRowCommands(d, [then](AppDriver& d2, TPageListas*) { then(d2); });
                   },
                   [](AppDriver& d) {
                     auto* list = OpenTop<TPageListas>(d);
                     ASSERT_NE(list, nullptr) << "Escape went further than the row's commands:\n" << d.PageStack();
                     EXPECT_EQ(list->popups.Count(), 0);
                   }});
  return cases;
}

// Presses the case's key as the window sends it: the key down with its character, and the key
// up once what the key down opened is on the screen (a user's press lasts that long).
void PressAndCheck(const KeyCase& c, AppDriver& d) {
  const std::string before = d.PageStack();
  const int32_t popupsBefore = d.UI()->GetTopPage()->popups.Count();
  d.Offscreen()->InjectKeyDown(c.key);
  if (c.key == VK_SPACE) d.Offscreen()->InjectText(" ");
  d.After(300, [c, before, popupsBefore](AppDriver& d2) {
    const std::string down = d2.PageStack();
    TVOZADEzarerElementPage* top = d2.UI()->GetTopPage();
    const bool opened = down != before || top->popups.Count() != popupsBefore;
    const std::string state = PageState(top);
    d2.Offscreen()->InjectKeyUp(c.key);
    d2.After(300, [c, down, opened, top, state](AppDriver& d3) {
      if (opened) {
        EXPECT_EQ(d3.PageStack(), down) << "the key up acted on what its key down opened";
        if (d3.PageStack() == down) {
          EXPECT_EQ(PageState(top), state) << "the key up acted on what its key down opened";
        }
      }
      c.expect(d3);
    });
  });
}


TEST(AppOnePress, AKeyActsOnceAndWhatItOpenedWaitsForItsOwnKeys) {
  for (const KeyCase& c : Cases()) {
    SCOPED_TRACE(std::string(c.name) + " by key " + std::to_string(c.key));
    AppDriver driver;
    driver.SetWindowSize(800, 480);
    driver.Run("", [&c](AppDriver& d) { c.reach(d, [&c](AppDriver& d2) { PressAndCheck(c, d2); }); });
  }
}

// The press as it comes from a quick hand: down, character and up in one batch. Return on the
// row commands' Delete raises the question, and the question waits.
TEST(AppOnePress, AQuickReturnOnDeleteLeavesTheQuestionWaiting) {
  AppDriver driver;
  driver.SetWindowSize(800, 480);
  driver.Run("", [](AppDriver& d) {
    ToRowEntry(kCommandDelete)(d, [](AppDriver& d2) {
      d2.Offscreen()->InjectKeyPress(VK_RETURN);
      d2.After(300, [](AppDriver& d3) {
        QuestionWaits(d3);
        EXPECT_TRUE(d3.LogHas("Delete \"Slipway\"?")) << "no question was raised";
      });
    });
  });
}


// A tap as the quickest hand makes it: press and release at the middle of element, in one
// batch, with no motion before.
void QuickTap(AppDriver& d, TVOZADEzarerElement* element) {
  ASSERT_NE(element, nullptr);
  TRectIG r;
  element->GetScreenRect(r);
  d.Offscreen()->InjectClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The same on a row of a list, where the list last laid it out.
void QuickTapRow(AppDriver& d, TVOZADEzarerElementListBox* list, int32_t row) {
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->items.IsValid(row)) << row;
  ClickRow(d, list, row);
}

// Time passes as a user reads and reaches for the next control: the recording adds to its
// track and the data change reaches every page (at least once), while guidance moves the car
// and the map refreshes.
constexpr double kReading = 4600;
void WhileBusy(AppDriver& d, AppDriver::Step then) {
  d.After(kReading, [then](AppDriver& d2) {
    d2.App()->NotifyDataModified(nullptr, 0);
    d2.After(100, then);
  });
}

// The combo's choice that reads text, tapped once the combo's list is open.
void ChooseInDropField(AppDriver& d, TPageProperties3* page, const char* editor, const char* text) {
  auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(props::Editor(page, editor));
  ASSERT_NE(combo, nullptr) << editor;
  QuickTap(d, combo);
  WhileBusy(d, [page, editor, text](AppDriver& d2) {
    auto* again = dynamic_cast<TVOZADEzarerElementComboBox*>(props::Editor(page, editor));
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(page->popups.Count(), 1) << "the list of " << editor << " did not stay open";
    ASSERT_EQ(page->popups.Last(), again->listBox);
    QuickTapRow(d2, again->listBox, RowWithText(again->listBox, text));
  });
}

struct TapCase {
  const char* name;
  std::function<void(AppDriver&)> run;    // the taps, on the main page under guidance and a recording
  std::function<void(AppDriver&)> check;  // a while after the last tap
};

std::vector<TapCase> TapCases() {
  std::vector<TapCase> cases;
  // General settings > Language > Español: the language changes; no other list opens.
  cases.push_back({"language",
                   [](AppDriver& d) {
                     d.App()->ExecuteCommandNumber(501, nullptr, -1, "general");
                     ChooseInDropField(d, OpenTop<TPageProperties3>(d), "combobox:10021", "Español");
                   },
                   [](AppDriver& d) {
                     EXPECT_EQ(d.App()->Engine().Config().idioma.GetValor(), 1) << "the language stayed";
                     auto* page = OpenTop<TPageProperties3>(d);
                     ASSERT_NE(page, nullptr) << d.PageStack();
                     EXPECT_EQ(page->popups.Count(), 0) << "the tap opened the list below";
                   }});
  // Units > Unit system > Imperial.
  cases.push_back({"unit system",
                   [](AppDriver& d) {
                     d.App()->ExecuteCommandNumber(501, nullptr, -1, "units");
                     ChooseInDropField(d, OpenTop<TPageProperties3>(d), "combobox:978", "Imperial");
                   },
                   [](AppDriver& d) {
                     EXPECT_EQ(d.App()->Engine().Config().sistemaUnidades.GetValor(), 1) << "Metric stayed";
                     auto* page = OpenTop<TPageProperties3>(d);
                     ASSERT_NE(page, nullptr) << d.PageStack();
                     EXPECT_EQ(page->popups.Count(), 0) << "the tap opened the Coordinate format list";
                   }});
  // A waypoint's Icon > Star: the icon changes; the Longitude field below stays closed.
  cases.push_back({"icon",
                   [](AppDriver& d) {
                     ChooseInDropField(d, props::Open(d, d.App()->Engine().Pueblo().Balizas()->Hijo(0)), "combobox:922",
                                       "Star");
                   },
                   [](AppDriver& d) {
                     auto* page = OpenTop<TPageProperties3>(d);
                     ASSERT_NE(page, nullptr) << "the tap fell through:\n" << d.PageStack();
                     auto* icon = dynamic_cast<TVOZADEzarerElementComboBox*>(props::Editor(page, "combobox:922"));
                     ASSERT_NE(icon, nullptr);
                     std::string shown = icon->value.c_str();
                     shown.erase(0, shown.find_first_not_of(" "));
                     EXPECT_EQ(shown, "Star");
                     EXPECT_EQ(page->popups.Count(), 0) << "the tap opened the Longitude field";
                   }});
  // A waypoint's Name: its keyboard, the name typed, a quick OK: the name is taken.
  cases.push_back({"name",
                   [](AppDriver& d) {
                     TPageProperties3* page = props::Open(d, d.App()->Engine().Pueblo().Balizas()->Hijo(0));
                     d.After(300, [page](AppDriver& d2) {
                       QuickTap(d2, props::Editor(page, "textbox:700"));
                       d2.After(300, [](AppDriver& d3) {
                         auto* box = OpenTop<TPageInputBox>(d3);
                         ASSERT_NE(box, nullptr) << d3.PageStack();
                         box->txtValue->value = "";
                         d3.Offscreen()->InjectText("Ca\xc3\xb1" "ada Ramp");
                         WhileBusy(d3, [box](AppDriver& d4) {
                           EXPECT_STREQ(box->txtValue->value.c_str(), "Ca\xc3\xb1" "ada Ramp");
                           QuickTap(d4, box->btnOk);
                         });
                       });
                     });
                   },
                   [](AppDriver& d) {
                     EXPECT_STREQ(d.App()->Engine().Pueblo().Balizas()->Hijo(0)->GetNombre().c_str(), "Ca\xc3\xb1" "ada Ramp")
                         << "the name was dropped";
                     EXPECT_NE(OpenTop<TPageProperties3>(d), nullptr) << d.PageStack();
                   }});
  // Itinerary > a stop > Remove > Yes: the stop goes.
  cases.push_back({"question",
                   [](AppDriver& d) {
                     TListaGeoCodes& list = d.App()->Engine().GetMyDestinations(1);
                     list.Clear(true);
                     for (const char* name : {"Bakery", "Pier", "Lighthouse"}) {
                       TGeoCode stop;
                       stop.nombre = name;
                       stop.punto = TPuntoCoord(-27.99, 46.0);
                       list.Anyade(stop);
                     }
                     d.App()->ExecuteCommandNumber(2465);
                     auto* page = OpenTop<TPageMenuItinerary>(d);
                     ASSERT_NE(page, nullptr) << d.PageStack();
                     d.After(300, [page](AppDriver& d2) {
                       QuickTap(d2, page->rptRepeater->childElements.Get(1));
                       // Remove takes the chosen stop once the page's refresh shows it chosen.
                       d2.After(TPageMenuItinerary::kRefreshMs + 100, [page](AppDriver& d3) {
                         ASSERT_EQ(page->rptRepeater->GetSelectedIndex(), 1);
                         ASSERT_TRUE(page->btnRemove->enabled);
                         QuickTap(d3, page->btnRemove);
                         WhileBusy(d3, [](AppDriver& d4) {
                           auto* box = OpenTop<TPageMessageBox>(d4);
                           ASSERT_NE(box, nullptr) << d4.PageStack();
                           QuickTap(d4, box->btnYes);
                         });
                       });
                     });
                   },
                   [](AppDriver& d) {
                     TListaGeoCodes& list = d.App()->Engine().GetMyDestinations(1);
                     std::vector<std::string> names;
                     for (int32_t i = 0; i < list.Count(); i++) names.push_back(list.At(i)->nombre.c_str());
                     EXPECT_EQ(names, (std::vector<std::string>{"Bakery", "Lighthouse"})) << "Yes deleted nothing";
                     EXPECT_NE(OpenTop<TPageMenuItinerary>(d), nullptr) << d.PageStack();
                   }});
  // Waypoints > a row (chosen, then its commands) > Properties.
  cases.push_back({"list item",
                   [](AppDriver& d) {
                     d.App()->ExecuteCommandNumber(3101);
                     auto* list = OpenTop<TPageListas>(d);
                     ASSERT_NE(list, nullptr) << d.PageStack();
                     d.After(300, [list](AppDriver& d2) {
                       const int32_t row = RowWithText(list->lstItems, "Lookout");
                       QuickTapRow(d2, list->lstItems, row);
                       d2.After(300, [list, row](AppDriver& d3) {
                         QuickTapRow(d3, list->lstItems, row);
                         WhileBusy(d3, [list](AppDriver& d4) {
                           ASSERT_EQ(list->popups.Count(), 1) << "the row's commands did not stay";
                           QuickTap(d4, RowEntry(list, 151));
                         });
                       });
                     });
                   },
                   [](AppDriver& d) {
                     auto* page = OpenTop<TPageProperties3>(d);
                     ASSERT_NE(page, nullptr) << d.PageStack();
                     EXPECT_STREQ(page->element->GetNombre().c_str(), "Lookout");
                   }});
  return cases;
}


TEST(AppOnePress, AQuickTapActsOnceOnWhatIsUnderItWhileTheProgramIsBusy) {
  for (const TapCase& c : TapCases()) {
    SCOPED_TRACE(c.name);
    AppDriver driver;  // a settings folder of its own, with no data of an earlier start
    driver.SetWindowSize(1024, 600);
    driver.Run("", [&c](AppDriver& d) {
      FindAddressAndOk(d);
      d.App()->ExecuteCommandNumber(kCommandStartRecording);
      ASSERT_NE(d.App()->Engine().Config().estadoGrabacionTrack.GetValor(), 0) << "no recording runs";
      d.After(1000, [&c](AppDriver& d2) {
        ASSERT_TRUE(d2.JournalHas("call Moving_Map_Goto")) << "no guidance runs";
        c.run(d2);
        // The last tap comes a reading time (or two) after the first.
        d2.After(3 * kReading, [&c](AppDriver& d3) { c.check(d3); });
      });
    });
  }
}

}  // namespace one_press
