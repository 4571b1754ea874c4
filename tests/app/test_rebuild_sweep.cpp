// The rebuild sweep: every page the menus reach, with something done on every control, goes
// through every change that rebuilds pages, and keeps what the user did.
//
// The program runs at 800x480 in English, walked by keys from the map as the key crawl walks it
// (MenuWalker.h): F2 opens the main menu, Tab walks a level's tiles, Return opens the next
// level or a page.
// On every page a menu entry opens, and on every page one Return further:
//   - the user's state is set on every control: a character typed into each text box, each
//     check box ticked, the second row of each list chosen, each scroll box scrolled half way,
//     the focus left on the last control worked;
//   - then, one after the other: F11 (full screen) and F11 back, the window dragged to 480x800,
//     to 320x240 and back to 800x480, night mode on and off, the on-road look on and off, and
//     the language to right-to-left Hebrew and back;
//   - after each: the same page stack; every control as the user left it (in another language
//     what does not depend on the words: the typed texts, the ticks, the chosen rows) and the
//     focus on the same control; back where the change started, the same number of elements;
//     the page built for the window's size and scale in force, inside the window, with no
//     control cut by the window or by the box it lies in (the smallest window, 320x240, is
//     left to the checks of the layouts at that size); no page rebuilt more than once; and
//     the program idle within a second (no frame painted after it).
// Failures print as a table (where, check, what). ONDREL_SWEEP_TRACE=1 prints every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AppDriver.h"
#include "AppTestKit.h"
#include "AppTestPages.h"
#include "MenuWalker.h"
#include "OndrelApp.h"
#include "SysUtils.h"
#include "controls/ElementCheckBox.h"
#include "controls/ElementComboBox.h"
#include "controls/ElementKeyboardBox.h"
#include "controls/ElementRadioButton.h"
#include "controls/ElementTextBox.h"
#include "controls/ElementTrackBar.h"
#include "elements/ElementBox.h"
#include "elements/ElementListBox.h"
#include "elements/ElementPage.h"
#include "elements/ElementVScrollBar.h"
#include "elements/UserState.h"
#include "engine/Elements.h"
#include "engine/Fields.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/device/PageLoading.h"
#include "pages/menus/PageCommandMenu.h"
#include "pages/menus/PageMenu.h"
#include "pages/properties/UserControlProperties.h"
#include "window/VOZADEzarerWinCE.h"

namespace rebuild_sweep {

// The walk of the menus (MenuWalker.h).
using menu_walk::Branch, menu_walk::ClassOf, menu_walk::Controls, menu_walk::ControlName, menu_walk::Describe,
    menu_walk::Element, menu_walk::Finding, menu_walk::InKeyboard, menu_walk::IsTile, menu_walk::MenuBranches,
    menu_walk::MenuWalker, menu_walk::Path, menu_walk::StateName, menu_walk::kEscape, menu_walk::kReturn,
    menu_walk::kSettle;

constexpr uint32_t kSpace = 32, kDown = 40, kF11 = 0x7A;
constexpr double kChange = 1000;  // virtual ms for a change of size or look to be done
constexpr double kIdle = 1000;    // after which no frame may be painted any more
constexpr int32_t kNightMode = 129, kOnRoad = 276, kLanguage = 1517;
// Marks a page control task that slides in the sub-commands of a command menu's first row
// that has them (the tools' tracks, the recording commands), instead of a Return on the row
// the list starts on: the sub-list is swept as a page of its own.
const std::string kSubList = " (its sub-list)";

// A change after which a page is meant to go: the page's class, the change and why.
struct ByDesign {
  const char* page;
  const char* change;
  const char* why;
};
const ByDesign kByDesign[] = {
    {"TPageHelpAbout", "full screen", "the release of any key closes the about page, F11's too"},
};

bool GoesByDesign(const std::string& stack, const char* change) {
  for (const ByDesign& b : kByDesign)
    if (stack.find(std::string(b.page) + " ") != std::string::npos && std::string(b.change) == change) return true;
  return false;
}

// Whether the top page is a progress page whose work still runs on the engine's worker thread
// (a scan of the maps): it repaints as the work goes on and closes itself when it ends, at a
// moment that depends on the machine's load, not on the change.
bool WorkInProgress(AppDriver& d) {
  auto* loading = dynamic_cast<TPageLoading*>(d.UI()->GetTopPage());
  return loading && loading->monitor && !loading->monitor->finished;
}

// Whether a navigation the sweep started on an earlier page ended at its destination since the
// journal held count lines: its arrival notice opens over any page, whatever the change.
bool ArrivedMeanwhile(AppDriver& d, size_t count) {
  const std::vector<std::string> journal = d.Journal();
  for (size_t i = count; i < journal.size(); i++)
    if (journal[i].rfind("navigation: ended (arrived)", 0) == 0) return true;
  return false;
}

bool Ends(Element* e) {
  static const std::set<std::string> ending = {"cancel", "ok",   "yes",     "no",          "go",   "returnToMap",
                                               "gotoMap", "quit", "showMenu", "setModeOnRoad", "setModeOffRoad",
                                               "back", "delete", "remove"};
  return ending.count(e->onCommand.c_str()) > 0;
}

// ---- what the user left on a page ----

// Every element of page below root, in tree order, with its place.
std::vector<std::pair<Element*, std::string>> Placed(TVOZADEzarerElementPage* page) {
  std::vector<std::pair<Element*, std::string>> out;
  VectorP<TVOZADEzarerElement> all(10, 10, false);
  page->CollectDescendants(all, false);
  for (int32_t i = 0; i < all.Count(); i++) out.push_back({all.Get(i), VOZADEzarerElementPlace(all.Get(i))});
  return out;
}

// The first row a list shows at its top (rows scrolled past).
int32_t FirstRowShown(TVOZADEzarerElementListBox* list) {
  const int32_t step = list->GetItemHeight() + list->padding.GetInner();
  return step > 0 ? static_cast<int32_t>(list->scrollBar.scrollOffset / static_cast<float>(step) + 0.5f) : 0;
}

// The first child a scroll box shows at its top.
int32_t FirstChildShown(TVOZADEzarerElementBox* box) {
  if (!box->scrollBar) return 0;
  const float line = box->scrollBar->scrollOffset + static_cast<float>(box->padding.GetTop());
  for (int32_t i = 0; i < box->childElements.Count(); i++) {
    Element* child = box->childElements.Get(i);
    if (child->visible && static_cast<float>(child->top + child->height) > line + 1.0f) return i;
  }
  return -1;
}

bool ScrollBox(Element* e) {
  auto* box = dynamic_cast<TVOZADEzarerElementBox*>(e);
  return box && box->layout == TVOZADEzarerBoxLayout::VerticalScroll && box->scrollBar;
}

// What a control holds of the user's, as a text; words that follow the language are left out
// with neutral. Empty for an element that holds nothing of the kind.
std::string HeldState(Element* e, bool neutral) {
  if (auto* text = dynamic_cast<TVOZADEzarerElementTextBox*>(e))
    return "text=" + std::string(text->value.c_str()) + " caret " + std::to_string(text->cursorPos);
  if (auto* check = dynamic_cast<TVOZADEzarerElementCheckBox*>(e)) return check->checked ? "ticked" : "unticked";
  if (auto* radio = dynamic_cast<TVOZADEzarerElementRadioButton*>(e)) return radio->checked ? "chosen" : "not chosen";
  if (auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(e))
    return "choice " + std::to_string(combo->GetSelectedIndex()) + (neutral ? "" : " " + std::string(combo->value.c_str()));
  if (auto* bar = dynamic_cast<TVOZADEzarerElementTrackBar*>(e)) return "value " + std::to_string(bar->value);
  if (auto* list = dynamic_cast<TVOZADEzarerElementListBox*>(e)) {
    std::string s = std::to_string(list->items.Count()) + " rows, row " + std::to_string(list->selectedIndex);
    if (!neutral && list->items.IsValid(list->selectedIndex))
      s += " \"" + std::string(list->items.At(list->selectedIndex)->text.c_str()) + "\"";
    int32_t ticks = 0;
    for (int32_t i = 0; i < list->items.Count(); i++) ticks += list->items.At(i)->checked ? 1 : 0;
    if (ticks) s += ", " + std::to_string(ticks) + " ticked";
    return s;
  }
  if (ScrollBox(e)) return "scrolled to child " + std::to_string(FirstChildShown(static_cast<TVOZADEzarerElementBox*>(e)));
  return "";
}

// A page as the sweep compares it: the controls' states by place, the focus, the elements.
struct PageState {
  std::map<std::string, std::string> controls;
  std::string focus;
  int32_t elements = 0;
};

PageState TakeState(AppDriver& d, bool neutral) {
  PageState state;
  TVOZADEzarerElementPage* page = d.UI()->GetTopPage();
  for (const auto& [element, place] : Placed(page)) {
    state.elements++;
    const std::string held = HeldState(element, neutral);
    if (!held.empty() && !place.empty()) state.controls[place] = held;
  }
  if (Element* focus = page->GetOutermostPage()->focusedElement) state.focus = VOZADEzarerElementPlace(focus);
  return state;
}

std::string PageStack(AppDriver& d) {
  std::string s;
  for (int32_t i = 0; i < d.UI()->pages.Count(); i++) {
    TVOZADEzarerElementPage* page = d.UI()->pages.At(i);
    s += ClassOf(page) + " " + page->id.c_str() + (page->closed ? " (closed)" : "") + "; ";
  }
  return s;
}

// The controls of the top page that lie outside the window or are cut by the box they lie in
// (a scrolling box may hide what it scrolls out of view).
std::vector<std::string> CutControls(AppDriver& d, int32_t width, int32_t height) {
  std::vector<std::string> cut;
  TVOZADEzarerElementPage* page = d.UI()->GetTopPage();
  if (page->popups.Count() > 0) return cut;
  // What a scrolling box holds may lie out of view: the outermost such box must be whole.
  std::vector<Element*> controls;
  std::set<Element*> boxes;
  for (Element* e : Controls(d)) {
    if (e->GetPage() != page) continue;  // the map a page lets through is the map page's
    Element* scroller = nullptr;
    for (Element* a = e->parent; a && a != page; a = a->parent)
      if (ScrollBox(a)) scroller = a;
    if (!scroller)
      controls.push_back(e);
    else if (boxes.insert(scroller).second)
      controls.push_back(scroller);
  }
  for (Element* e : controls) {
    if (InKeyboard(e)) continue;
    TRectIG r;
    e->GetScreenRect(r);
    if (ScrollBox(e)) {
      // A scrolling box gives the place of what it scrolls: its own lies the offset lower.
      const int32_t offset = static_cast<int32_t>(static_cast<TVOZADEzarerElementBox*>(e)->scrollBar->scrollOffset);
      r.top += offset;
      r.bottom += offset;
    }
    if (r.right <= r.left || r.bottom <= r.top) continue;
    std::string why;
    if (r.left < 0 || r.top < 0 || r.right > width || r.bottom > height) why = "outside the window";
    for (Element* a = e->parent; a && why.empty() && a != page; a = a->parent) {
      if (ScrollBox(a)) break;
      TRectIG p;
      a->GetScreenRect(p);
      if (p.right <= p.left || p.bottom <= p.top) continue;
      if (r.left < p.left - 1 || r.top < p.top - 1 || r.right > p.right + 1 || r.bottom > p.bottom + 1)
        why = "cut by " + ControlName(a);
    }
    if (!why.empty())
      cut.push_back(ControlName(e) + " " + why + " (" + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                    std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + ")");
  }
  return cut;
}

// The values of the fields the editors of a properties page show, by the editor's place: the
// editor reads its field from the element (a setting, on a page of settings) whenever the page
// is built. A change that switches a setting switches the field of the editor bound to it.
std::map<std::string, std::string> FieldsShown(AppDriver& d) {
  std::map<std::string, std::string> out;
  for (const auto& [element, place] : Placed(d.UI()->GetTopPage())) {
    if (place.empty() || !element->tagValue || HeldState(element, false).empty()) continue;
    TUserControlProperties* properties = nullptr;
    for (Element* a = element->parent; a && !properties; a = a->parent) properties = dynamic_cast<TUserControlProperties*>(a);
    if (!properties || !properties->currentElement || !properties->boxFields) continue;
    bool inFields = false;
    for (Element* a = element->parent; a && a != properties; a = a->parent) inFields = inFields || a == properties->boxFields;
    if (!inFields) continue;
    // An editor's user data is its field's record.
    const auto* record = reinterpret_cast<const TDatosCampo*>(element->tagValue);
    TValCampo value;
    if (properties->currentElement->ValorCampo(record->campo, value, false))
      out[place] = std::to_string(value.numero) + " " + value.texto.c_str();
  }
  return out;
}

// The places of the editors whose fields changed between two readings.
std::set<std::string> FieldsSwitched(const std::map<std::string, std::string>& before,
                                     const std::map<std::string, std::string>& after) {
  std::set<std::string> out;
  for (const auto& [place, value] : before) {
    auto now = after.find(place);
    if (now != after.end() && now->second != value) out.insert(place);
  }
  return out;
}

// ---- the changes ----

struct Change {
  const char* name;
  std::function<void(AppDriver&)> run;
  bool neutral;  // another language: only what does not depend on the words is compared
  bool home;     // back where the changes started: everything is compared
  bool small;    // the smallest window: cuts are left to its own checks
  bool look;     // a setting a page may show changes: controls the user left alone may follow it
};

void DragWindowTo(AppDriver& d, int32_t width, int32_t height) {
  TOffscreenBackend* off = d.Offscreen();
  const TWinRect frame = off->FrameExtents();
  const TWinRect client = off->ClientOnScreen();
  const int32_t x = client.left - frame.left, y = client.top - frame.top;
  off->MoveOuter(TWinRect{x, y, x + frame.left + width + frame.right, y + frame.top + height + frame.bottom});
}

std::vector<Change> Changes() {
  auto command = [](int32_t number, const char* parameter) {
    return [number, parameter](AppDriver& d) { d.App()->ExecuteCommandNumber(number, nullptr, -1, parameter); };
  };
  return {
      {"full screen", [](AppDriver& d) { d.Offscreen()->InjectKeyPress(kF11); }, false, false, false, false},
      {"full screen and back", [](AppDriver& d) { d.Offscreen()->InjectKeyPress(kF11); }, false, true, false, false},
      {"480x800", [](AppDriver& d) { DragWindowTo(d, 480, 800); }, false, false, false, false},
      {"320x240", [](AppDriver& d) { DragWindowTo(d, 320, 240); }, false, false, true, false},
      {"back to 800x480", [](AppDriver& d) { DragWindowTo(d, 800, 480); }, false, true, false, false},
      {"night mode", command(kNightMode, ""), false, false, false, true},
      {"night mode and back", command(kNightMode, ""), false, true, false, false},
      {"on-road look", command(kOnRoad, ""), false, false, false, true},
      {"on-road look and back", command(kOnRoad, ""), false, true, false, false},
      {"Hebrew", command(kLanguage, "2"), true, false, false, true},
      {"Hebrew and back", command(kLanguage, "0"), false, true, false, false},
  };
}

// ---- the walk ----

struct Part {
  const char* name;
  const Branch* branch;  // the part of the main menu's first level followed
  bool pagesOfPages;     // the pages a Return on a page opens, instead of the pages of the menus
};

class Sweeper : public MenuWalker {
 public:
  explicit Sweeper(const Part& part) : MenuWalker("sweep", part.branch, 40), part_(part) {}

  std::vector<Finding> Run() { return Walk(kLevel); }
  int32_t Swept() const { return swept_; }

 private:
  // The tasks: a level looked at, a tile of it tried, a page swept, a control of a page tried.
  enum Kind : int32_t { kLevel, kTile, kPage, kPageControl };

  void Prepare(AppDriver& driver) override {
    driver.SetWindowSize(800, 480);
    driver.SetScreen(1920, 1080);  // a window on a larger screen, as on a desktop
  }

  void Do(AppDriver& d) override {
    switch (current_.kind) {
      case kLevel: LookAtLevel(d); break;
      case kTile: TryTile(d); break;
      case kPage: SweepPage(d); break;
      case kPageControl: TryPageControl(d); break;
    }
  }

  // ---- the menus ----

  void LookAtLevel(AppDriver& d) {
    const std::string state = StateName(d);
    if (!FirstLook(d)) {
      Next(d);
      return;
    }
    Trace("level " + state + " <- " + Describe(current_.path));
    std::deque<Task> mine;
    std::set<std::string> names;
    for (Element* e : Controls(d)) {
      const std::string name = ControlName(e);
      if (!IsTile(name) || Ends(e) || !names.insert(name).second || !InBranch(name)) continue;
      mine.push_back({kTile, current_.path, name});
    }
    tasks_.insert(tasks_.begin(), mine.begin(), mine.end());
    Next(d);
  }

  void TryTile(AppDriver& d) {
    const std::string name = current_.control;
    TabTo(d, name, 0, [this, name](AppDriver& dd, bool found) {
      if (!found) {
        Next(dd);
        return;
      }
      const std::string before = StateName(dd);
      const size_t pages = static_cast<size_t>(dd.UI()->pages.Count());
      dd.Offscreen()->InjectKeyPress(kReturn);
      dd.After(2 * kSettle, [this, name, before, pages](AppDriver& d2) {
        if (d2.UI()->exiting) return;
        Unlock(d2);
        const std::string after = StateName(d2);
        FollowTile(d2, name, before, pages, kLevel, part_.pagesOfPages ? -1 : kPage);
        if (d2.UI()->pages.Count() > static_cast<int32_t>(pages) && part_.pagesOfPages && !opened_.count(after)) {
          // The pages of a menu entry: only the pages they open are swept in this part.
          opened_.insert(after);
          const Path path = Further(d2, name);
          std::deque<Task> mine;
          std::set<std::string> names;
          for (Element* e : Controls(d2)) {
            const std::string control = ControlName(e);
            if (InKeyboard(e) || Ends(e) || !names.insert(control).second) continue;
            const bool list = dynamic_cast<TVOZADEzarerElementListBox*>(e) != nullptr;
            if (e->onCommand.IsEmpty() && !list) continue;
            if (dynamic_cast<TVOZADEzarerElementTextBox*>(e) || dynamic_cast<TVOZADEzarerElementCheckBox*>(e) ||
                dynamic_cast<TVOZADEzarerElementRadioButton*>(e) || dynamic_cast<TVOZADEzarerElementTrackBar*>(e) ||
                dynamic_cast<TVOZADEzarerElementComboBox*>(e))
              continue;
            mine.push_back({kPageControl, path, control});
            if (auto* menu = dynamic_cast<TPageCommandMenu*>(d2.UI()->GetTopPage()); menu && e == menu->lstItems)
              mine.push_back({kPageControl, path, control + kSubList});
          }
          tasks_.insert(tasks_.begin(), mine.begin(), mine.end());
        }
        Next(d2);
      });
    });
  }

  // ---- pages ----

  void SweepPage(AppDriver& d) {
    const std::string state = StateName(d);
    seen_.insert(state);
    Cycle(d, Describe(current_.path), [this](AppDriver& dd) { Home(dd, 0, [this](AppDriver& d2) { Next(d2); }); });
  }

  // A command menu's list on its first row with sub-commands; false when it has none.
  static bool ChooseSubListRow(AppDriver& d) {
    auto* menu = dynamic_cast<TPageCommandMenu*>(d.UI()->GetTopPage());
    for (int32_t i = 0; menu && menu->lstItems && i < menu->lstItems->items.Count(); i++)
      if (menu->lstItems->items.At(i)->moreItems && menu->lstItems->items.At(i)->enabled) {
        menu->lstItems->selectedIndex = i;
        return true;
      }
    return false;
  }

  void TryPageControl(AppDriver& d) {
    std::string name = current_.control;
    const bool subList =
        name.size() > kSubList.size() && name.compare(name.size() - kSubList.size(), kSubList.size(), kSubList) == 0;
    if (subList) name.erase(name.size() - kSubList.size());
    TabTo(d, name, 0, [this, name, subList](AppDriver& dd, bool found) {
      if (!found || (subList && !ChooseSubListRow(dd))) {
        Next(dd);
        return;
      }
      const int32_t pages = dd.UI()->pages.Count();
      dd.Offscreen()->InjectKeyPress(kReturn);
      dd.After(2 * kSettle, [this, name, pages, subList](AppDriver& d2) {
        if (d2.UI()->exiting) return;
        Unlock(d2);
        const std::string after = StateName(d2);
        if (subList) {
          auto* menu = dynamic_cast<TPageCommandMenu*>(d2.UI()->GetTopPage());
          if (!menu || menu->Panel() != 1 || d2.UI()->pages.Count() != pages ||
              !seen_.insert(after + " {" + menu->lblSubItemsTitle->label.c_str() + "}").second) {
            Home(d2, 0, [this](AppDriver& d3) { Next(d3); });
            return;
          }
          Cycle(d2, Describe(current_.path) + " > " + name + kSubList, [this](AppDriver& d3) {
            Home(d3, 0, [this](AppDriver& d4) { Next(d4); });
          });
          return;
        }
        if (d2.UI()->pages.Count() <= pages || !seen_.insert(after).second) {
          Home(d2, 0, [this](AppDriver& d3) { Next(d3); });
          return;
        }
        Cycle(d2, Describe(current_.path) + " > " + name, [this](AppDriver& d3) {
          Home(d3, 0, [this](AppDriver& d4) { Next(d4); });
        });
      });
    });
  }

  // ---- the user's state, then the changes ----

  // Does something on each control of the top page, one after the other; a control whose
  // action opens or closes a page is left (Escape takes the page it opened away again).
  void SetUserState(AppDriver& d, std::vector<std::string> places, size_t at, std::function<void(AppDriver&)> then) {
    if (d.UI()->exiting) return;
    TVOZADEzarerElementPage* page = d.UI()->GetTopPage();
    if (at >= places.size()) {
      then(d);
      return;
    }
    Element* e = TVOZADEzarerPageUserState::Find(*page, places[at]);
    const int32_t pages = d.UI()->pages.Count();
    auto after = [this, places, at, then, pages](AppDriver& dd) {
      if (dd.UI()->exiting) return;
      Unlock(dd);
      if (dd.UI()->pages.Count() > pages) {
        dd.Offscreen()->InjectKeyPress(kEscape);
        dd.After(2 * kSettle, [this, places, at, then](AppDriver& d2) { SetUserState(d2, places, at + 1, then); });
        return;
      }
      SetUserState(dd, places, at + 1, then);
    };
    if (!e || !e->IsShown() || !e->IsEnabled() || page->popups.Count() > 0) {
      after(d);
      return;
    }
    if (auto* box = dynamic_cast<TVOZADEzarerElementBox*>(e); box && ScrollBox(e)) {
      // Scrolled half way, as a drag of its bar leaves it.
      TVOZADEzarerElementVScrollBar* bar = box->scrollBar;
      if (bar->visible && bar->contentHeight > bar->viewHeight) {
        bar->scrollOffset = static_cast<float>((bar->contentHeight - bar->viewHeight) / 2);
        // The user goes on with the first control shown whole there (a change of size scrolls
        // the focus into view).
        int32_t first = FirstChildShown(box);
        if (first >= 0 && box->childElements.Get(first)->top - box->padding.GetTop() < static_cast<int32_t>(bar->scrollOffset))
          first = first + 1 < box->childElements.Count() ? first + 1 : first;
        VectorP<TVOZADEzarerElement> inside(10, 10, false);
        if (first >= 0) {
          inside.Add(box->childElements.Get(first));
          box->childElements.Get(first)->CollectDescendants(inside, true);
        }
        for (int32_t i = 0; i < inside.Count(); i++)
          if (inside.Get(i)->isFocusable && inside.Get(i)->IsEnabled()) {
            page->GetOutermostPage()->SetFocusedElement(inside.Get(i), true);
            break;
          }
        bar->scrollOffset = static_cast<float>((bar->contentHeight - bar->viewHeight) / 2);
        box->Invalidate();
      }
      d.After(kSettle / 3, after);
      return;
    }
    if (!e->isFocusable) {
      after(d);
      return;
    }
    page->GetOutermostPage()->SetFocusedElement(e, true);
    if (auto* text = dynamic_cast<TVOZADEzarerElementTextBox*>(e)) {
      const std::string was = text->value.c_str();
      d.Offscreen()->InjectKeyPress('K', "k");
      d.After(kSettle, [after, was, places, at](AppDriver& dd) {
        auto* field = dynamic_cast<TVOZADEzarerElementTextBox*>(
            TVOZADEzarerPageUserState::Find(*dd.UI()->GetTopPage(), places[at]));
        if (field && field->value.c_str() == was) dd.Offscreen()->InjectKeyPress('5', "5");
        dd.After(kSettle, after);
      });
      return;
    }
    if (auto* check = dynamic_cast<TVOZADEzarerElementCheckBox*>(e)) {
      (void)check;
      d.Offscreen()->InjectKeyPress(kSpace, " ");
      d.After(kSettle, after);
      return;
    }
    if (auto* radio = dynamic_cast<TVOZADEzarerElementRadioButton*>(e)) {
      if (!radio->checked) d.Offscreen()->InjectKeyPress(kSpace, " ");
      d.After(kSettle, after);
      return;
    }
    if (auto* list = dynamic_cast<TVOZADEzarerElementListBox*>(e)) {
      if (list->items.Count() >= 2 && list->selectedIndex != 1) {
        const int32_t presses = list->selectedIndex < 0 ? 2 : list->selectedIndex == 0 ? 1 : 0;
        if (presses == 0) list->selectedIndex = 1;
        for (int32_t i = 0; i < presses; i++) d.Offscreen()->InjectKeyPress(kDown);
      }
      d.After(kSettle, after);
      return;
    }
    d.After(kSettle / 3, after);
  }

  // The user's state on every control of the top page, then every change, each checked.
  void Cycle(AppDriver& d, const std::string& where, std::function<void(AppDriver&)> then) {
    swept_++;
    NoteReached(StateName(d));
    Trace("page " + StateName(d) + " <- " + where);
    std::vector<std::string> places;
    for (const auto& [element, place] : Placed(d.UI()->GetTopPage())) {
      if (place.empty() || InKeyboard(element)) continue;
      const bool control = dynamic_cast<TVOZADEzarerElementTextBox*>(element) ||
                           dynamic_cast<TVOZADEzarerElementCheckBox*>(element) ||
                           dynamic_cast<TVOZADEzarerElementRadioButton*>(element) ||
                           dynamic_cast<TVOZADEzarerElementListBox*>(element) || ScrollBox(element);
      if (control) places.push_back(place);
    }
    const PageState before = TakeState(d, false);
    SetUserState(d, places, 0, [this, where, then, before](AppDriver& dd) {
      // The frames the page paints by itself in a second (a clock, distances it refreshes):
      // a change may not add more than one to them.
      dd.After(kChange, [this, where, then, before](AppDriver& d2) {
        const int32_t frames = d2.Offscreen()->PresentCount();
        d2.After(kIdle, [this, where, then, frames, before](AppDriver& d3) {
          if (d3.UI()->exiting) return;
          const std::string stack = PageStack(d3);
          LeftAs home{TakeState(d3, false), TakeState(d3, true), d3.Offscreen()->PresentCount() - frames, {}};
          for (const auto& [place, held] : home.full.controls) {
            auto was = before.controls.find(place);
            if (was == before.controls.end() || was->second != held) home.touched.insert(place);
          }
          RunChanges(d3, where, stack, home, 0, then);
        });
      });
    });
  }

  // The page as the user left it, with all its words and without those that follow the
  // language.
  struct LeftAs {
    PageState full, neutral;
    int32_t frames = 0;               // painted in a second without a change
    std::set<std::string> touched;    // the places of the controls the user changed
  };

  void RunChanges(AppDriver& d, const std::string& where, const std::string& stack, const LeftAs& home, size_t at,
                  std::function<void(AppDriver&)> then) {
    static const std::vector<Change> changes = Changes();
    if (d.UI()->exiting) return;
    if (at >= changes.size()) {
      then(d);
      return;
    }
    const Change& change = changes[at];
    const bool working = WorkInProgress(d);
    std::map<TVOZADEzarerElementPage*, int32_t> rebuilds;
    for (int32_t i = 0; i < d.UI()->pages.Count(); i++) rebuilds[d.UI()->pages.At(i)] = d.UI()->pages.At(i)->rebuilds;
    const size_t journal = d.Journal().size();
    const std::map<std::string, std::string> fields = FieldsShown(d);
    change.run(d);
    d.After(kChange, [this, where, stack, home, at, then, rebuilds, journal, fields, working](AppDriver& d2) {
      if (d2.UI()->exiting) return;
      const int32_t frames = d2.Offscreen()->PresentCount();
      d2.After(kIdle, [this, where, stack, home, at, then, rebuilds, frames, journal, fields, working](AppDriver& d3) {
        if (d3.UI()->exiting) return;
        const Change& c = changes[at];
        const std::string here = where + " | " + c.name;
        const std::string now = PageStack(d3);
        if (now != stack) {
          if (!GoesByDesign(stack, c.name) && !ArrivedMeanwhile(d3, journal) && !working)
            Fail(here, "page stack", now + " instead of " + stack);
          then(d3);
          return;
        }
        if (!working && d3.Offscreen()->PresentCount() > frames + home.frames + 1)
          Fail(here, "not idle", std::to_string(d3.Offscreen()->PresentCount() - frames) + " frames in a second, " +
                                     std::to_string(home.frames) + " before the change");
        for (int32_t i = 0; i < d3.UI()->pages.Count(); i++) {
          TVOZADEzarerElementPage* page = d3.UI()->pages.At(i);
          auto was = rebuilds.find(page);
          if (was != rebuilds.end() && page->rebuilds > was->second + 1)
            Fail(here, "rebuilt more than once", ClassOf(page) + " " + std::to_string(page->rebuilds - was->second) + " times");
        }
        TVOZADEzarerElementPage* top = d3.UI()->GetTopPage();
        const TVOZADEzarerConfiguration& config = d3.UI()->configuration;
        if (top->NeedsReload() || std::fabs(top->loadSkinScale - config.skinScale) > 0.01f)
          Fail(here, "not built for the window", "built at scale " + std::to_string(top->loadSkinScale) + ", now " +
                                                    std::to_string(config.skinScale));
        const bool fits = top->coversScreen ? top->width == config.screenWidth && top->height == config.screenHeight
                                            : top->left >= 0 && top->top >= 0 &&
                                                  top->left + top->width <= config.screenWidth &&
                                                  top->top + top->height <= config.screenHeight;
        if (!fits)
          Fail(here, "page outside the window",
               std::to_string(top->width) + "x" + std::to_string(top->height) + " in " +
                   std::to_string(config.screenWidth) + "x" + std::to_string(config.screenHeight));
        if (!c.small)
          for (const std::string& cut : CutControls(d3, config.screenWidth, config.screenHeight))
            Fail(here, "control cut", cut);
        const PageState state = TakeState(d3, c.neutral);
        const PageState& expected = c.neutral ? home.neutral : home.full;
        // An editor bound to a setting the change switched (the Brightness page's tick for night
        // mode, as night mode switches) shows the setting, whatever the user left it at.
        const std::set<std::string> switched = c.look ? FieldsSwitched(fields, FieldsShown(d3)) : std::set<std::string>();
        for (const auto& [place, held] : expected.controls) {
          auto it = state.controls.find(place);
          const std::string now = it == state.controls.end() ? "(gone)" : it->second;
          const bool userLeftIt = !home.touched.count(place);
          if (now != held && !(ScrollState(held) && !c.home) && !(userLeftIt && c.look) && !switched.count(place))
            Fail(here, "control changed", place + ": " + now + ", was " + held);
        }
        if (state.focus != expected.focus)
          Fail(here, "focus moved", (state.focus.empty() ? "(none)" : state.focus) + ", was " +
                                        (expected.focus.empty() ? "(none)" : expected.focus));
        if (c.home && state.elements != home.full.elements)
          Fail(here, "elements", std::to_string(state.elements) + ", were " + std::to_string(home.full.elements));
        RunChanges(d3, where, stack, home, at + 1, then);
      });
    });
  }

  static bool ScrollState(const std::string& held) { return held.rfind("scrolled to", 0) == 0; }

  Part part_;
  std::set<std::string> opened_;
  int32_t swept_ = 0;
};

size_t PrintTable(const std::string& title, const std::vector<Finding>& findings) {
  std::printf("\n== rebuild sweep %s: %zu finding(s) ==\n", title.c_str(), findings.size());
  for (const Finding& f : findings)
    std::printf("FAIL   %-24s | %s | %s\n", f.check.c_str(), f.detail.c_str(), f.where.c_str());
  return findings.size();
}

class AppRebuildSweep : public ::testing::TestWithParam<Part> {};

TEST_P(AppRebuildSweep, EveryPageKeepsWhatTheUserDidThroughEveryRebuild) {
  Sweeper sweeper(GetParam());
  const std::vector<Finding> findings = sweeper.Run();
  EXPECT_GT(sweeper.Swept(), 0);
  EXPECT_EQ(PrintTable(std::string(GetParam().name) + " (" + std::to_string(sweeper.Swept()) + " pages, " +
                           std::to_string(sweeper.Starts()) + " starts)",
                       findings),
            0u);
}

// The branches of the main menu (MenuBranches), each with the pages of the menus and with the
// pages those pages open.
std::vector<Part> Parts() {
  static std::vector<std::string> names;
  names.reserve(2 * MenuBranches().size());
  std::vector<Part> parts;
  for (bool pagesOfPages : {false, true})
    for (const Branch& branch : MenuBranches()) {
      names.push_back(std::string(branch.name) + (pagesOfPages ? "_pages_of_pages" : "_pages"));
      parts.push_back({names.back().c_str(), &branch, pagesOfPages});
    }
  return parts;
}

INSTANTIATE_TEST_SUITE_P(Menus, AppRebuildSweep, ::testing::ValuesIn(Parts()),
                         [](const ::testing::TestParamInfo<Part>& info) { return std::string(info.param.name); });

}  // namespace rebuild_sweep
