// The key crawl: the whole program at 800x480, in English and in right-to-left Hebrew, driven
// by keys alone from the map, as a user with a keyboard and no pointer drives it: F2 opens the
// main menu, Tab walks a page's controls, Return acts on the one focused, Escape goes back.
// Every level of the menus and every page their entries open is looked at:
//   - the focus is shown: a control has it as soon as the level or page is there, and the
//     page draws its focus mark;
//   - Tab reaches every control, and every element a tap would run (a command of its own,
//     shown and enabled) is one of them: the keys reach what the pointer reaches;
//   - Return on each control acts: something a user or the engine sees changes (the pages,
//     what the page offers, its picture, the engine's journal), or, on a text field, a typed
//     figure goes in;
//   - Escape leads from each page and each level of the menus back to the page or level it
//     was opened from (a level's further pages count as the level), and pressed again and
//     again, from each page back to the map;
//   - a key acts once: a question or page that its key down opened waits (its key up, which
//     comes once the question shows, neither answers it nor opens another page over it), and
//     each entry of a popup that a control opens is run by Return in turn, so that a row's
//     commands are tried by keys too;
//   - each page of the menus runs by keys every entry whose tile the pointer can tap, and each
//     tile stands for an entry of its level's command list.
// The walk of the menus (MenuWalker.h) reaches a level or page again, whenever a control took
// the user elsewhere, by replaying its keys from the map (in a new start of the program when
// the way there changed). Failures print as a table (where, check, what).
//
// Environment: ONDREL_CRAWL_TRACE=1 prints every step; ONDREL_CRAWL_SHOTS=<folder> saves a
// picture of every level and page as it opens.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "AppDriver.h"
#include "AppTestKit.h"
#include "AppTestPages.h"
#include "MenuWalker.h"
#include "OndrelApp.h"
#include "controls/ElementCheckBox.h"
#include "controls/ElementComboBox.h"
#include "controls/ElementKeyboardBox.h"
#include "controls/ElementRadioButton.h"
#include "controls/ElementTrackBar.h"
#include "controls/ElementTextBox.h"
#include "elements/ElementListBox.h"
#include "elements/ElementMenuItem.h"
#include "elements/ElementPage.h"
#include "engine/Commands.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/menus/PageMenu.h"
#include "window/VOZADEzarerWinCE.h"

namespace key_crawl {

// The walk of the menus (MenuWalker.h).
using menu_walk::Branch, menu_walk::ClassOf, menu_walk::Controls, menu_walk::ControlName, menu_walk::Describe,
    menu_walk::Element, menu_walk::Finding, menu_walk::IsTile, menu_walk::MenuBranches, menu_walk::MenuWalker,
    menu_walk::Path, menu_walk::StateKey, menu_walk::StateName, menu_walk::kEscape, menu_walk::kReturn,
    menu_walk::kSettle, menu_walk::kTab;

constexpr uint32_t kBackspace = 8, kFive = 0x35, kLeft = 37, kRight = 39, kDown = 40;
constexpr double kNoticeMs = 1200;  // the lock's notice closes after a second

// What does nothing where the crawl tries it, by design: the page's class (or "" for every page),
// the control (as ControlName gives it) and why. Failures there are not counted.
struct KnownException {
  const char* page;
  const char* control;
  const char* why;
};
const KnownException kByDesign[] = {
    {"", "canvas#gadgetVisor2D", "the map a page shows is looked at: Return, as a tap, runs nothing on it"},
    {"TPageAttachmentViewer", "imagezoomeablebox#imgImage", "a tap without a drag leaves the picture where it is"},
    {"TPageImageViewer", "imagezoomeablebox#imgImage", "a tap without a drag leaves the picture where it is"},
    {"TPageAttachmentViewer", "button#btnFull", "the picture fits the page when it opens: whole view is shown already"},
    {"TPageImageViewer", "button#btnFull", "the picture fits the page when it opens: whole view is shown already"},
    {"TPageAttachmentViewer", "button#btnDelMark", "the picture shown has no mark to delete"},
};

// Where Escape from the page a control opened leads elsewhere than back to the control's page,
// by design: the control's page, the control and why.
const KnownException kLeadsElsewhere[] = {
    {"TPagePolivalentData", "button#btnMenu",
     "the Menu button leaves the data pages for the main menu (they close): Escape from the menu leads to the map"},
};

bool Listed(const KnownException* list, size_t n, const std::string& page, const std::string& control) {
  for (size_t i = 0; i < n; i++) {
    const KnownException& k = list[i];
    if (!*k.control) continue;
    if (*k.page && page.find(k.page) == std::string::npos) continue;
    if (std::string(k.control) == "*" || control.find(k.control) != std::string::npos) return true;
  }
  return false;
}

// What does nothing for now, where an earlier probe changed the program's state: why, or null.
const char* DeadForNow(AppDriver& d, const std::string& control) {
  if (control.find("button#btnTrackRecord") == 0 && d.App()->Engine().Config().estadoGrabacionTrack.GetValor() != 0)
    return "a track is recorded already (an earlier entry started it): Record has nothing more to start";
  return nullptr;
}

bool Known(const std::string& page, const std::string& control) {
  return Listed(kByDesign, std::size(kByDesign), page, control);
}

// The elements a tap runs: shown, enabled, clickable, with a command of their own and no
// element with a command around them; the keys of an on-screen keyboard type and are left
// out, as are the page itself and what lies under an open popup.
std::vector<Element*> Tappable(TVOZADEzarerElementPage* page) {
  std::vector<Element*> out;
  VectorP<TVOZADEzarerElement> all(10, 10, false);
  Element* root = page->popups.Count() > 0 ? page->popups.Last() : page;
  root->CollectDescendants(all, true);
  for (int32_t i = 0; i < all.Count(); i++) {
    Element* e = all.Get(i);
    if (e->onCommand.IsEmpty() || !e->isClickable || !e->IsShown() || !e->IsEnabled()) continue;
    // A choice shown as in force (the menu's tab of the mode in force) that its page keeps
    // from the keys: a tap on it leaves everything as it is.
    if (e->pressed && !e->isFocusable) continue;
    TRectIG r;
    e->GetScreenRect(r);
    if (r.right - r.left < 4 || r.bottom - r.top < 4) continue;
    bool inner = false, key = false;
    for (Element* a = e->parent; a && a != page; a = a->parent) {
      if (!a->onCommand.IsEmpty()) inner = true;
      if (dynamic_cast<TVOZADEzarerElementKeyboardBox*>(a)) key = true;
    }
    if (!inner && !key) out.push_back(e);
  }
  return out;
}

// Whether Return (or typing) has something to do on a focused element: it has a command, or
// it is a control that takes a choice or text. A focusable picture without a command (the map
// a page shows to look at) is only a place the focus passes.
bool HasAction(Element* e) {
  return !e->onCommand.IsEmpty() || dynamic_cast<TVOZADEzarerElementListBox*>(e) ||
         dynamic_cast<TVOZADEzarerElementTextBox*>(e) || dynamic_cast<TVOZADEzarerElementComboBox*>(e) ||
         dynamic_cast<TVOZADEzarerElementCheckBox*>(e) || dynamic_cast<TVOZADEzarerElementRadioButton*>(e) ||
         dynamic_cast<TVOZADEzarerElementTrackBar*>(e);
}

// Commands that end the page they are on or leave where the user stands: tried last.
bool Ends(Element* e) {
  static const std::set<std::string> ending = {"cancel", "ok",   "yes",     "no",          "go",   "returnToMap",
                                               "gotoMap", "quit", "showMenu", "setModeOnRoad", "setModeOffRoad"};
  return ending.count(e->onCommand.c_str()) > 0;
}

// What a key may change where the user stands: the pages, what the top page offers (its
// shown elements, their states and values, its popups), its picture and the engine's journal.
struct Snapshot {
  std::string state, offer;
  size_t pixels = 0;
  size_t journal = 0;
};

std::string Offer(TVOZADEzarerElementPage* page) {
  std::string s = std::to_string(page->popups.Count()) + "|";
  VectorP<TVOZADEzarerElement> all(10, 10, false);
  Element* root = page->popups.Count() > 0 ? page->popups.Last() : page;
  root->CollectDescendants(all, true);
  for (int32_t i = 0; i < all.Count(); i++) {
    Element* e = all.Get(i);
    if (!e->IsShown()) continue;
    s += std::string(e->id.c_str()) + ":" + e->label.c_str();
    if (auto* check = dynamic_cast<TVOZADEzarerElementCheckBox*>(e)) s += check->checked ? "+" : "-";
    if (auto* text = dynamic_cast<TVOZADEzarerElementTextBox*>(e)) s += "=" + std::string(text->value.c_str());
    if (auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(e)) s += "=" + std::string(combo->value.c_str());
    if (auto* list = dynamic_cast<TVOZADEzarerElementListBox*>(e))
      s += "#" + std::to_string(list->items.Count()) + "@" + std::to_string(list->selectedIndex);
    s += ";";
  }
  return s;
}

Snapshot Take(AppDriver& d) {
  Snapshot s;
  s.state = StateName(d);
  s.offer = Offer(d.UI()->GetTopPage());
  const std::vector<uint8_t>& px = d.Offscreen()->FramePixels();
  s.pixels = std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(px.data()), px.size()));
  for (const std::string& line : d.Journal())
    if (!JournalEcho(line)) s.journal++;
  return s;
}

bool Differs(const Snapshot& a, const Snapshot& b) {
  return a.state != b.state || a.offer != b.offer || a.pixels != b.pixels || a.journal != b.journal;
}

// A state as Escape leads back to it: the pages and a menu's level and page, without the
// tiles (what a level offers may change as the probes run its entries).
std::string Lite(const std::string& key) {
  const size_t at = key.find(" <");
  if (at == std::string::npos) return key;
  const size_t end = key.find('>', at);
  return key.substr(0, end == std::string::npos ? end : end + 1);
}

// The state Escape leads back to from the one path reaches: the one before the step that
// entered its level or page (a level's further pages belong to the level); empty for the
// main menu's first level, which Escape leaves for the map.
std::string BackKey(const Path& path) {
  size_t k = path.size() - 1;
  while (k > 0 && path[k].control.find("#boxMenuItemTemplate-") != std::string::npos) k--;
  return k == 0 ? std::string() : Lite(path[k - 1].expected);
}

struct Options {
  int32_t width = 800, height = 480;
  int32_t language = 0;  // 0 English, 2 Hebrew (the rows of the language list)
  const Branch* branch = nullptr;  // the part of the main menu's first level followed
};

class Crawler : public MenuWalker {
 public:
  explicit Crawler(const Options& options) : MenuWalker("crawl", options.branch, 60), options_(options) {}

  std::vector<Finding> Run() { return Walk(kLevel); }
  size_t Probes() const { return probes_; }

 private:
  // The tasks: a level or page looked at, a control of it tried, Escape from it, an entry of
  // the popup a control opens (control: the one that opens it; entry: its place there).
  enum Kind : int32_t { kLevel, kProbe, kPage, kPageProbe, kEscapeHome, kEscapeBack, kPopupEntry };

  void Prepare(AppDriver& driver) override {
    driver.SetWindowSize(options_.width, options_.height);
    if (options_.language != 0)
      std::ofstream(driver.AppData() + "/brevane.cfg", std::ios::app) << "language=" << options_.language << "\n";
  }

  void Do(AppDriver& d) override {
    switch (current_.kind) {
      case kLevel: LookAt(d, true); break;
      case kPage: LookAt(d, false); break;
      case kProbe:
      case kPageProbe: Probe(d); break;
      case kEscapeHome: EscapeBack(d, 0, StateKey(d), [this](AppDriver& dd) { EscapeHome(dd, 0); }); break;
      case kEscapeBack: EscapeBack(d, 0, StateKey(d), [this](AppDriver& dd) { Next(dd); }); break;
      case kPopupEntry: ProbePopupEntry(d); break;
    }
  }

  // ---- looking at a level or a page ----

  bool FocusShown(AppDriver& d) {
    TVOZADEzarerElementPage* page = d.UI()->GetTopPage();
    TRectIG mark;
    return page->GetOutermostPage()->focusedElement && !d.UI()->focusMarkHidden && page->GetFocusMark(mark);
  }

  // The level or page just reached: its focus, a round of Tab over its controls, the
  // elements a tap runs, the menus' entries; then a probe of every control, and for a page
  // Escape back to the map.
  void LookAt(AppDriver& d, bool level) {
    const std::string where = Describe(current_.path);
    const std::string state = StateName(d);
    if (!FirstLook(d)) {
      Next(d);  // reached by another way already
      return;
    }
    Trace((level ? "level " : "page ") + state + " <- " + where);
    if (const char* folder = std::getenv("ONDREL_CRAWL_SHOTS")) {
      static int32_t shot = 0;
      d.SaveFramePng(std::string(folder) + "/" + std::to_string(++shot) + ".png");
    }
    const std::string page = ClassOf(d.UI()->GetTopPage());
    if (!FocusShown(d) && !Known(page, "focus")) Fail(where, "no focus shown", state);
    const std::vector<Element*> controls = Controls(d);
    for (Element* e : Tappable(d.UI()->GetTopPage()))
      if (std::find(controls.begin(), controls.end(), e) == controls.end() && !Known(page, ControlName(e)))
        Fail(where, "tap only", ControlName(e) + " runs \"" + e->onCommand.c_str() + "\" but no key reaches it");
    if (level) CheckEntries(d);
    std::vector<std::string> names;
    for (Element* e : controls) names.push_back(ControlName(e));
    RoundOfTab(d, names, {}, 0, [this, level, names, where](AppDriver& dd) {
      // Probes in reading order, those that end the page last; every control once per state.
      std::vector<std::string> first, last;
      std::set<std::string> seen;
      for (Element* e : Controls(dd)) {
        const std::string name = ControlName(e);
        if (!seen.insert(name).second) continue;
        if (!level && KeyboardKeyBeyondThree(e)) continue;
        if (!HasAction(e)) continue;
        (Ends(e) ? last : first).push_back(name);
      }
      first.insert(first.end(), last.begin(), last.end());
      std::deque<Task> mine;
      for (const std::string& name : first) {
        if (level && !InBranch(name)) continue;
        mine.push_back({level ? kProbe : kPageProbe, current_.path, name});
      }
      if (!level) mine.push_back({kEscapeHome, current_.path, ""});
      if (level && !BackKey(current_.path).empty()) mine.push_back({kEscapeBack, current_.path, ""});
      tasks_.insert(tasks_.begin(), mine.begin(), mine.end());
      Next(dd);
    });
  }

  // The keys of an on-screen keyboard all type: three of them stand for the rest.
  bool KeyboardKeyBeyondThree(Element* e) {
    for (Element* a = e->parent; a; a = a->parent) {
      auto* keyboard = dynamic_cast<TVOZADEzarerElementKeyboardBox*>(a);
      if (!keyboard) continue;
      VectorP<TVOZADEzarerElement> keys(10, 10, false);
      keyboard->CollectDescendants(keys, true);
      int32_t index = 0;
      for (int32_t i = 0; i < keys.Count() && keys.Get(i) != e; i++) index += keys.Get(i)->isFocusable ? 1 : 0;
      return index >= 3;
    }
    return false;
  }

  // Tab from the focus round the page: every control takes the focus on the way.
  void RoundOfTab(AppDriver& d, const std::vector<std::string>& names, std::set<std::string> visited, int32_t presses,
                  std::function<void(AppDriver&)> then) {
    if (d.UI()->exiting) return;
    if (Element* focus = d.UI()->GetTopPage()->GetOutermostPage()->focusedElement) visited.insert(ControlName(focus));
    if (presses <= static_cast<int32_t>(names.size())) {
      d.Offscreen()->InjectKeyPress(kTab);
      d.After(kSettle / 3, [this, names, visited, presses, then](AppDriver& dd) {
        RoundOfTab(dd, names, visited, presses + 1, then);
      });
      return;
    }
    const std::string page = ClassOf(d.UI()->GetTopPage());
    for (const std::string& name : names)
      if (!visited.count(name) && !Known(page, name)) Fail(Describe(current_.path), "not reached by Tab", name);
    then(d);
  }

  // The entries a page of the main menu offers to the pointer: its tiles shown and enabled,
  // each an entry of the level's command list (those of the branch, on the first level).
  // Probe notes those run by keys.
  void CheckEntries(AppDriver& d) {
    auto* menu = dynamic_cast<TPageMenu*>(d.UI()->GetTopPage());
    if (!menu || menu->levels.Count() == 0) return;
    TVectorComandas* list = menu->levels.At(menu->levels.Count() - 1);
    for (Element* tile : Tappable(menu)) {
      if (std::string(tile->id.c_str()).rfind("eBox:", 0) != 0 || !tile->tagValue) continue;
      auto* entry = reinterpret_cast<TItemComanda*>(tile->tagValue);
      bool listed = false;
      for (int32_t i = 0; i < list->Count() && !listed; i++) listed = list->IsValid(i) && list->At(i) == entry;
      if (!listed) Fail(Describe(current_.path), "tile of no entry", ControlName(tile));
      if (!InBranch(ControlName(tile))) continue;
      menuEntries_[Describe(current_.path)].insert(entry->Nombre().c_str());
    }
  }

  // ---- trying a control ----

  void Probe(AppDriver& d) {
    const std::string where = Describe(current_.path);
    const std::string name = current_.control;
    TabTo(d, name, 0, [this, where, name](AppDriver& dd, bool found) {
      if (!found) {
        // Checked by the round of Tab; the state may have changed under a probe before (a
        // tile disabled since, as "Stop the track" once nothing records): not a way by keys
        // or by the pointer any more.
        std::set<std::string>& expected = menuEntries_[Describe(current_.path)];
        VectorP<TVOZADEzarerElement> all(10, 10, false);
        dd.UI()->GetTopPage()->CollectDescendants(all, false);
        for (int32_t i = 0; i < all.Count(); i++)
          if (ControlName(all.Get(i)) == name && !all.Get(i)->IsEnabled() && all.Get(i)->tagValue &&
              name.find("#eBox:") != std::string::npos)
            expected.erase(reinterpret_cast<TItemComanda*>(all.Get(i)->tagValue)->Nombre().c_str());
        Next(dd);
        return;
      }
      probes_++;
      Element* focus = dd.UI()->GetTopPage()->GetOutermostPage()->focusedElement;
      if (dynamic_cast<TPageMenu*>(dd.UI()->GetTopPage()))
        if (std::string(focus->id.c_str()).rfind("eBox:", 0) == 0 && focus->tagValue)
          keyEntries_[Describe(current_.path)].insert(reinterpret_cast<TItemComanda*>(focus->tagValue)->Nombre().c_str());
      auto* radio = dynamic_cast<TVOZADEzarerElementRadioButton*>(focus);
      auto* list = dynamic_cast<TVOZADEzarerElementListBox*>(focus);
      // A list whose marks show the choice in force (not boxes to tick: no command for them).
      const bool rowInForce = list && list->onSelectedCheckedUncheckedCommand.IsEmpty() &&
                              list->items.IsValid(list->selectedIndex) && list->items.At(list->selectedIndex)->checked;
      if ((radio && radio->checked) || rowInForce) {
        Next(dd);  // the choice in force (a chosen button, a list's marked row): Return keeps it
        return;
      }
      const Snapshot before = Take(dd);
      const std::string page = ClassOf(dd.UI()->GetTopPage());
      Trace("probe " + name + " on " + before.state);
      // A field takes typing (a letter, else a figure; Backspace takes it out again); a track
      // bar's thumb moves by the arrows; every other control answers Return.
      const bool text = dynamic_cast<TVOZADEzarerElementTextBox*>(focus) != nullptr;
      const bool bar = dynamic_cast<TVOZADEzarerElementTrackBar*>(focus) != nullptr;
      if (text)
        dd.Offscreen()->InjectKeyPress('K', "k");
      else if (bar)
        dd.Offscreen()->InjectKeyPress(kRight);
      else
        PressOnce(dd, kReturn, where, name);
      dd.After((text || bar ? 0 : kSettle) + 2 * kSettle, [this, where, name, before, text, bar, page](AppDriver& d2) {
        if (d2.UI()->exiting) return;
        if (d2.UI()->inputLocked || d2.UI()->screenOff) {
          // A lock or the screen turned off: that is the entry's effect; the wake-up key ends it.
          d2.After(kNoticeMs, [this](AppDriver& d3) {
            Unlock(d3);
            d3.After(kNoticeMs, [this](AppDriver& d4) { Next(d4); });
          });
          return;
        }
        // A notice that counts down to its own close (the engine's arrival, of a guidance an
        // earlier probe started) may come up while the key is pressed: it is not the control's
        // effect. It is read (OK) and the control is tried again, once; a notice the control
        // itself raises comes up again then and counts.
        auto* notice = dynamic_cast<TPageMessageBox*>(d2.UI()->GetTopPage());
        if (notice && notice->initialSeconds > 0 && Split(StateKey(d2)).size() > Split(before.state).size() &&
            retried_.insert("notice: " + where + " > " + name).second) {
          Trace("notice " + std::string(notice->text.c_str()) + " came up under " + name + ": tried again");
          d2.Offscreen()->InjectKeyPress(kReturn);
          d2.After(2 * kSettle, [this](AppDriver& d3) {
            tasks_.push_front(current_);
            Next(d3);
          });
          return;
        }
        const Snapshot after = Take(d2);
        if (text && !Differs(before, after)) {
          // A field that refuses the letter (a step that offers only the letters that lead
          // somewhere) takes one its on-screen keys offer, else a figure.
          const std::string letter = OfferedLetter(d2.UI()->GetTopPage());
          if (!letter.empty())
            d2.Offscreen()->InjectKeyPress(static_cast<uint32_t>(std::toupper(letter[0])), letter.c_str());
          else
            d2.Offscreen()->InjectKeyPress(kFive, "5");
          d2.After(2 * kSettle, [this, where, name, before, page](AppDriver& d3) {
            const Snapshot typed = Take(d3);
            if (Differs(before, typed))
              d3.Offscreen()->InjectKeyPress(kBackspace);
            else if (!Known(page, name) && !KeyboardOffersNothing(d3.UI()->GetTopPage()))
              Fail(where, "takes no typing", name);
            d3.After(kSettle, [this, before, typed, name](AppDriver& d4) { Followed(d4, before, typed, name); });
          });
          return;
        }
        if (text) d2.Offscreen()->InjectKeyPress(kBackspace);
        if (bar) d2.Offscreen()->InjectKeyPress(kLeft);
        if (!Differs(before, after) && !Known(page, name) && !DeadForNow(d2, name))
          Fail(where, bar ? "the arrows do not move it" : "Return does nothing", name);
        // A popup of entries that Return opened: each entry is run by keys in turn.
        const int32_t entries = static_cast<int32_t>(PopupEntries(d2).size());
        if (!text && !bar && entries > 0 && Split(before.state) == Split(after.state) &&
            PopupCount(before) < d2.UI()->GetTopPage()->popups.Count()) {
          std::deque<Task> mine;
          for (int32_t i = 0; i < entries; i++) mine.push_back({kPopupEntry, current_.path, name, i});
          tasks_.insert(tasks_.begin(), mine.begin(), mine.end());
        }
        Followed(d2, before, after, name);
      });
    });
  }

  // The pages on the stack (their unique ids), bottom first.
  static std::vector<int32_t> StackIds(AppDriver& d) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < d.UI()->pages.Count(); i++) ids.push_back(d.UI()->pages.At(i)->uniqueId);
    return ids;
  }

  // Presses key as a hand does, the key up coming once what its key down opened shows; a
  // question or page that the key down opened must still wait after the key up, uncovered.
  void PressOnce(AppDriver& d, uint32_t key, const std::string& where, const std::string& name) {
    const std::vector<int32_t> before = StackIds(d);
    d.Offscreen()->InjectKeyDown(key);
    d.After(kSettle, [this, key, before, where, name](AppDriver& dd) {
      const std::vector<int32_t> down = StackIds(dd);
      const std::string opened = StateName(dd);
      dd.Offscreen()->InjectKeyUp(key);
      dd.After(kSettle / 3, [this, before, down, opened, where, name](AppDriver& d2) {
        if (down.size() > before.size() && StackIds(d2) != down)
          Fail(where, "answered by its own key", name + " opened " + opened + ", and its key up led to " + StateName(d2));
      });
    });
  }

  static int32_t PopupCount(const Snapshot& s) { return std::atoi(s.offer.c_str()); }

  // The entries of the top page's last popup that the keys reach, in their order.
  static std::vector<Element*> PopupEntries(AppDriver& d) {
    std::vector<Element*> out;
    TVOZADEzarerElementPage* page = d.UI()->GetTopPage();
    if (page->popups.Count() == 0) return out;
    VectorP<TVOZADEzarerElement> all(10, 10, false);
    // (A popup menu is drawn over the page though the page's layout keeps it hidden.)
    page->popups.Last()->CollectDescendants(all, false);
    for (int32_t i = 0; i < all.Count(); i++) {
      auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(all.Get(i));
      if (item && item->isFocusable && item->visible && item->enabled) out.push_back(item);
    }
    return out;
  }

  // One entry of the popup a control opens: the control's Return opens it again, the arrows
  // reach the entry, its Return runs it; what it opened waits, and Escape leads back.
  void ProbePopupEntry(AppDriver& d) {
    if (d.UI()->GetTopPage()->popups.Count() > 0) {
      // The popup of the probe before is still open: Escape closes it first.
      d.Offscreen()->InjectKeyPress(kEscape);
      d.After(kSettle, [this](AppDriver& dd) { ProbePopupEntry(dd); });
      return;
    }
    const std::string control = current_.control;
    const int32_t entry = current_.entry;
    TabTo(d, control, 0, [this, control, entry](AppDriver& dd, bool found) {
      if (!found) {
        Fail(Describe(current_.path), "way lost", "no Tab reaches " + control + " again");
        Next(dd);
        return;
      }
      dd.Offscreen()->InjectKeyPress(kReturn);
      dd.After(2 * kSettle, [this, control, entry](AppDriver& d2) {
        const std::vector<Element*> entries = PopupEntries(d2);
        if (entry >= static_cast<int32_t>(entries.size())) {
          Next(d2);  // the popup offers less now (an entry run before changed it)
          return;
        }
        const std::string wanted = ControlName(entries[static_cast<size_t>(entry)]);
        ArrowTo(d2, entries[static_cast<size_t>(entry)], 0, [this, control, entry, wanted](AppDriver& d3, bool there) {
          const std::string where = Describe(current_.path) + " > " + control + " > entry " + std::to_string(entry);
          if (!there) {
            Fail(where, "entry not reached by the arrows", wanted);
            Next(d3);
            return;
          }
          const std::string name = ControlName(Focused(d3));
          const Snapshot before = Take(d3);
          Trace("popup entry " + name + " on " + before.state);
          probes_++;
          PressOnce(d3, kReturn, where, name);
          d3.After(3 * kSettle, [this, before, name](AppDriver& d4) {
            if (d4.UI()->exiting) return;
            Unlock(d4);
            const Snapshot after = Take(d4);
            current_.kind = kPageProbe;  // what the entry opened is left by Escape
            Followed(d4, before, after, name);
          });
        });
      });
    });
  }

  static Element* Focused(AppDriver& d) {
    TVOZADEzarerElementPage* top = d.UI()->GetTopPage();
    return top ? top->GetOutermostPage()->focusedElement : nullptr;
  }

  // Down (at most a round of the popup) until target has the focus.
  void ArrowTo(AppDriver& d, Element* target, int32_t presses, std::function<void(AppDriver&, bool)> then) {
    if (d.UI()->exiting) return;
    if (Focused(d) == target) {
      then(d, true);
      return;
    }
    if (presses > 20) {
      then(d, false);
      return;
    }
    d.Offscreen()->InjectKeyPress(kDown);
    d.After(kSettle / 3, [this, target, presses, then](AppDriver& dd) { ArrowTo(dd, target, presses + 1, then); });
  }

  // The letter of the first enabled letter key of an on-screen keyboard on the page; empty
  // without one.
  static std::string OfferedLetter(TVOZADEzarerElementPage* page) {
    VectorP<TVOZADEzarerElement> all(10, 10, false);
    page->CollectDescendants(all, true);
    for (int32_t i = 0; i < all.Count(); i++) {
      Element* e = all.Get(i);
      if (!e->IsEnabled() || e->label.Strlen() != 1) continue;
      const char c = e->label.c_str()[0];
      if (!std::isalpha(static_cast<unsigned char>(c))) continue;
      for (Element* a = e->parent; a; a = a->parent)
        if (dynamic_cast<TVOZADEzarerElementKeyboardBox*>(a))
          return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return "";
  }

  // Whether the page's on-screen keyboard offers no key that types (a step with nothing left
  // to choose says so): its field can take nothing then.
  static bool KeyboardOffersNothing(TVOZADEzarerElementPage* page) {
    VectorP<TVOZADEzarerElement> all(10, 10, false);
    page->CollectDescendants(all, false);
    bool keyboard = false;
    for (int32_t i = 0; i < all.Count(); i++) {
      Element* e = all.Get(i);
      if (!dynamic_cast<TVOZADEzarerElementKeyboardBox*>(e)) continue;
      keyboard = true;
      VectorP<TVOZADEzarerElement> keys(10, 10, false);
      e->CollectDescendants(keys, true);
      for (int32_t k = 0; k < keys.Count(); k++)
        if (keys.Get(k)->label.Strlen() == 1 && std::isalnum(static_cast<unsigned char>(keys.Get(k)->label.c_str()[0])))
          return false;
    }
    return keyboard;
  }

  static std::vector<std::string> Split(const std::string& state) {
    std::vector<std::string> out;
    const std::string stack = state.substr(0, state.find(" ["));
    size_t from = 0;
    for (size_t at = stack.find(';'); at != std::string::npos; at = stack.find(';', from)) {
      out.push_back(stack.substr(from, at - from));
      from = at + 1;
    }
    return out;
  }

  // After a probe: a new level of a menu or a page opened by a menu's entry is looked at in
  // turn; on a page, a page the probe opened is left by Escape, which must lead back.
  void Followed(AppDriver& d, const Snapshot& before, const Snapshot& after, const std::string& name) {
    const size_t was = Split(before.state).size(), now = Split(after.state).size();
    const bool fromLevel = current_.kind == kProbe;
    if (fromLevel && IsTile(name) && FollowTile(d, name, before.state, was, kLevel, kPage)) {
      Next(d);
      return;
    }
    if (!fromLevel && now > was) {
      // A page this page opened: Escape leads back to it, the same pages as before.
      d.Offscreen()->InjectKeyPress(kEscape);
      const std::string opened = StateName(d);
      d.After(2 * kSettle, [this, before, opened](AppDriver& dd) {
        if (dd.UI()->exiting) return;
        Unlock(dd);
        const std::vector<std::string> pages = Split(before.state);
        const bool elsewhere = !pages.empty() && Listed(kLeadsElsewhere, std::size(kLeadsElsewhere), pages.back(),
                                                        current_.control);
        if (Split(StateName(dd)) != pages && !elsewhere)
          Fail(Describe(current_.path), "Escape does not lead back",
               current_.control + " opened " + opened + "; Escape led to " + StateName(dd));
        Next(dd);
      });
      return;
    }
    Next(d);
  }

  // Escape from the page or level the task's way reaches leads back to where its last step
  // came from (BackKey); a question Escape raised first (changes to keep?) or a part of the
  // page it closed first (a list, a sub-panel) takes another Escape. Then runs then.
  void EscapeBack(AppDriver& d, int32_t presses, const std::string& start, std::function<void(AppDriver&)> then,
                  int32_t waits = 0) {
    if (d.UI()->exiting) return;
    Unlock(d);
    const std::string want = BackKey(current_.path);
    if (presses > 0) {
      // A page of work in progress goes by itself once the work Escape cancelled has stopped.
      if (ClassOf(d.UI()->GetTopPage()) == "TPageLoading" && waits < 100) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        d.After(kSettle, [this, presses, start, then, waits](AppDriver& dd) {
          EscapeBack(dd, presses, start, then, waits + 1);
        });
        return;
      }
      const std::string now = Lite(StateKey(d));
      if (want.empty() || now == want) {
        then(d);
        return;
      }
      const bool deeper = Split(now).size() > Split(Lite(start)).size();
      if ((deeper || now == Lite(start)) && presses < 3) {
        // Not gone yet: a question about leaving, or what the page closes first.
      } else {
        Fail(Describe(current_.path), "Escape does not lead back",
             "from " + Lite(start) + " Escape led to " + now + ", not " + want);
        then(d);
        return;
      }
    } else if (want.empty()) {
      then(d);
      return;
    }
    d.Offscreen()->InjectKeyPress(kEscape);
    d.After(2 * kSettle, [this, presses, start, then](AppDriver& dd) { EscapeBack(dd, presses + 1, start, then); });
  }

  // From a page, Escape again and again leads back to the map.
  void EscapeHome(AppDriver& d, int32_t presses, int32_t waits = 0) {
    if (d.UI()->exiting) return;
    Unlock(d);
    // A page of work in progress goes by itself once the work Escape cancelled has stopped (a
    // worker thread, in real time).
    if (ClassOf(d.UI()->GetTopPage()) == "TPageLoading" && presses > 0 && waits < 100) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      d.After(kSettle, [this, presses, waits](AppDriver& dd) { EscapeHome(dd, presses, waits + 1); });
      return;
    }
    if (d.UI()->pages.Count() == 1) {
      Next(d);
      return;
    }
    if (presses >= 8) {
      Fail(Describe(current_.path), "Escape does not lead to the map", StateName(d));
      Home(d, 0, [this](AppDriver& dd) { Next(dd); });
      return;
    }
    d.Offscreen()->InjectKeyPress(kEscape);
    d.After(2 * kSettle, [this, presses, waits](AppDriver& dd) { EscapeHome(dd, presses + 1, waits); });
  }

 public:
  // The main menu's entries the pointer can run on each of its pages (named by the way there),
  // and those run by keys.
  std::map<std::string, std::set<std::string>> menuEntries_, keyEntries_;

 private:
  Options options_;
  size_t probes_ = 0;
};

size_t PrintTable(const std::string& title, const std::vector<Finding>& findings) {
  std::printf("\n== key crawl %s: %zu finding(s) ==\n", title.c_str(), findings.size());
  for (const Finding& f : findings) std::printf("FAIL   %-26s | %s | %s\n", f.check.c_str(), f.detail.c_str(), f.where.c_str());
  return findings.size();
}

struct CrawlCase {
  const char* name;
  int32_t language;
  const Branch* branch;
};

class AppKeyCrawl : public ::testing::TestWithParam<CrawlCase> {};

TEST_P(AppKeyCrawl, EveryPageTheMenusReachIsUsedByKeysAlone) {
  const CrawlCase& c = GetParam();
  Options options;
  options.language = c.language;
  options.branch = c.branch;
  Crawler crawler(options);
  std::vector<Finding> findings = crawler.Run();
  // Every entry the menus show at the levels crawled was run by keys.
  for (const auto& [level, entries] : crawler.menuEntries_)
    for (const std::string& entry : entries)
      if (!crawler.keyEntries_[level].count(entry)) findings.push_back({level, "entry not reached by keys", entry});
  if (std::getenv("ONDREL_CRAWL_TRACE"))
    for (const std::string& state : crawler.Reached()) std::printf("crawl reached: %s\n", state.c_str());
  EXPECT_EQ(PrintTable(std::string(c.name) + " (" + std::to_string(crawler.Probes()) + " probes, " +
                           std::to_string(crawler.Starts()) + " starts)",
                       findings),
            0u);
}

// The branches of the main menu (MenuBranches), each in English and in Hebrew.
std::vector<CrawlCase> Cases() {
  static const struct {
    const char* name;
    int32_t language;
  } languages[] = {{"en", 0}, {"he", 2}};
  static std::vector<std::string> names;
  names.reserve(MenuBranches().size() * std::size(languages));
  std::vector<CrawlCase> cases;
  for (const auto& language : languages)
    for (const Branch& branch : MenuBranches()) {
      names.push_back(std::string(language.name) + "_" + branch.name);
      cases.push_back({names.back().c_str(), language.language, &branch});
    }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Menus, AppKeyCrawl, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<CrawlCase>& info) { return std::string(info.param.name); });

}  // namespace key_crawl
