/*
 * Walks the program's menus by injected keys, one queued task at a time. Walk repeats Session
 * until the queue is empty or the starts are used up; within a session Next pops a task, Ensure
 * brings the program to the end of its path, and the derived class's Do works there and comes back
 * to Next. Each wait is a callback given to After, so the steps are chained as continuations
 * instead of loops. The queue, the states seen and the findings are members and so carry over from
 * one start of the program to the next.
 */
#include "MenuWalker.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "AppTestPages.h"
#include "OndrelApp.h"
#include "controls/ElementKeyboardBox.h"
#include "elements/ElementBox.h"
#include "elements/ElementPage.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/menus/PageMenu.h"
#include "window/VOZADEzarerWinCE.h"

namespace menu_walk {

std::string ClassOf(TVOZADEzarerElementPage* page) { return DemangledName(typeid(*page)); }

std::string StateName(AppDriver& d) {
  std::string s;
  for (int32_t i = 0; i < d.UI()->pages.Count(); i++) s += ClassOf(d.UI()->pages.At(i)) + ";";
  TVOZADEzarerElementPage* top = d.UI()->GetTopPage();
  if (Element* title = top->FindById("lblTitle", false))
    if (title->IsShown()) s += " [" + std::string(title->label.c_str()) + "]";
  if (auto* menu = dynamic_cast<TPageMenu*>(top))
    s += " <" + std::to_string(menu->levels.Count()) + "/" + std::to_string(menu->pageIndex) + ">";
  return s;
}

// Leaves the title out, unlike StateName, and adds the ids of the visible tiles. Two stacked pages
// with a menu at its first level give "A;B; <1/0> id1 id2"; InBranch searches for the " <1/" part,
// so the format must stay in step with it.
std::string StateKey(AppDriver& d) {
  std::string s;
  for (int32_t i = 0; i < d.UI()->pages.Count(); i++) s += ClassOf(d.UI()->pages.At(i)) + ";";
  if (auto* menu = dynamic_cast<TPageMenu*>(d.UI()->GetTopPage())) {
    s += " <" + std::to_string(menu->levels.Count()) + "/" + std::to_string(menu->pageIndex) + ">";
    for (TVOZADEzarerElementBox* tiles : {menu->boxMenuItems, menu->boxSubMenuItems})
      for (int32_t i = 0; tiles && tiles->visible && i < tiles->childElements.Count(); i++)
        if (tiles->childElements.At(i)->visible) s += " " + std::string(tiles->childElements.At(i)->id.c_str());
  }
  return s;
}

std::string ControlName(Element* e) {
  std::string s = e->tag.c_str();
  if (!e->id.IsEmpty()) s += "#" + std::string(e->id.c_str());
  // A tile's name stops at its id, so a path recorded by this name does not depend on the label's
  // language.
  if (std::string(e->id.c_str()).rfind("eBox:", 0) == 0) return s;
  if (!e->label.IsEmpty()) s += " \"" + std::string(e->label.c_str()).substr(0, 30) + "\"";
  return s;
}

std::vector<Element*> Controls(AppDriver& d) {
  VectorP<TVOZADEzarerElement> list(10, 10, false);
  d.UI()->GetTopPage()->CollectKeyControls(list);
  std::vector<Element*> out;
  for (int32_t i = 0; i < list.Count(); i++) out.push_back(list.Get(i));
  return out;
}

bool IsTile(const std::string& control) {
  return control.find("#eBox:") != std::string::npos || control.find("#boxMenuItemTemplate-") != std::string::npos;
}

bool InKeyboard(Element* e) {
  for (Element* a = e->parent; a; a = a->parent)
    if (dynamic_cast<TVOZADEzarerElementKeyboardBox*>(a)) return true;
  return false;
}

size_t PagesOf(const std::string& state) {
  // Cuts the title off first, since a semicolon in it would be counted as a page: "A;B; [x;y]"
  // gives 2. Without a title the whole string is searched.
  const std::string stack = state.substr(0, state.find(" ["));
  return static_cast<size_t>(std::count(stack.begin(), stack.end(), ';'));
}

// An F2 step followed by a tile reads "F2 > tile". RetryInNewStart also uses this text as its key,
// so paths that differ just in their expected states count as the same way.
std::string Describe(const Path& path) {
  std::string s;
  for (const Step& step : path) s += (s.empty() ? "" : " > ") + (step.control.empty() ? "F2" : step.control);
  return s;
}

const std::vector<Branch>& MenuBranches() {
  static const std::vector<Branch> branches = [] {
    std::vector<Branch> out = {
        {"navigation", {"cmd3006-"}, {}},
        {"options", {"cmd3015-"}, {}},
        {"places", {"", "cmd2508-", "cmd3101-", "cmd193-", "cmd232-", "cmd617-", "cmd3102-", "cmd202-", "cmd708-"}, {}},
        {"tools", {"*", "cmd3222-"}, {}},
    };
    // Copies the words of each other branch, so that the "*" branch can tell which tiles are
    // already claimed.
    for (Branch& branch : out)
      for (const Branch& other : out)
        if (&other != &branch) branch.others.push_back(other.words);
    return out;
  }();
  return branches;
}

// ---- the walker ----

MenuWalker::MenuWalker(const char* name, const Branch* branch, int32_t starts)
    : name_(name), branch_(branch), maxStarts_(starts) {}

std::vector<Finding> MenuWalker::Walk(int32_t level) {
  // The first path is F2 with no expected state, because the key of the main menu is not known
  // until FirstLook records it.
  tasks_.push_back({level, Path{{"", ""}}, ""});
  while (!tasks_.empty() && starts_ < maxStarts_) Session();
  if (!tasks_.empty()) findings_.push_back({name_, "not finished", std::to_string(tasks_.size()) + " tasks left"});
  return findings_;
}

void MenuWalker::Trace(const std::string& line) const {
  std::string variable = "ONDREL_" + name_ + "_TRACE";
  for (char& c : variable) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Any value of the variable turns the trace on, even "0".
  if (std::getenv(variable.c_str())) {
    std::printf("%s: %s\n", name_.c_str(), line.c_str());
    std::fflush(stdout);
  }
}

void MenuWalker::Fail(const std::string& where, const std::string& check, const std::string& detail) {
  findings_.push_back({where, check, detail});
  Trace("FAIL " + check + " | " + detail + " | " + where);
}

// One start of the program: tasks run until none is left or the program ends.
void MenuWalker::Session() {
  starts_++;
  // Must be cleared before the run, or Next would close the new program at once without taking a
  // task.
  restartWanted_ = false;
  AppDriver driver(R"({"simulation": {"hold": true}})");
  Prepare(driver);
  const int32_t code = driver.Run("", [this](AppDriver& d) { d.After(kSettle, [this](AppDriver& dd) { Next(dd); }); });
  // current_ is still the last task taken, which tells where the program ended. That task has left
  // the queue, so the next start goes on with the one after it.
  if (code != 0) Fail(Describe(current_.path), "program ended", "exit code " + std::to_string(code));
  for (const auto& box : driver.ErrorBoxes()) Fail(Describe(current_.path), "error box", box.first + ": " + box.second);
}

void MenuWalker::Next(AppDriver& d) {
  if (d.UI()->exiting) return;
  if (tasks_.empty() || restartWanted_) {
    d.Close();
    return;
  }
  current_ = tasks_.front();
  tasks_.pop_front();
  Ensure(d, current_.path, [this](AppDriver& dd, bool there) {
    if (!there) {
      Next(dd);
      return;
    }
    Do(dd);
  });
}

// ---- reaching a state ----

void MenuWalker::Ensure(AppDriver& d, const Path& path, std::function<void(AppDriver&, bool)> then) {
  // An empty expected state never counts as reached, so such a path is replayed from the map.
  if (StateKey(d) == path.back().expected && !path.back().expected.empty()) {
    then(d, true);
    return;
  }
  Home(d, 0, [this, path, then](AppDriver& dd) { Replay(dd, path, 0, then); });
}

void MenuWalker::Home(AppDriver& d, int32_t tries, std::function<void(AppDriver&)> then) {
  if (d.UI()->exiting) return;
  Unlock(d);
  // Allows ten Escapes (tries 0 to 9); pages still above the bottom one after that are dropped.
  // Unlock runs again on every round, so a lock that comes up midway is ended too.
  if (d.UI()->pages.Count() > 1 && tries < 10) {
    d.Offscreen()->InjectKeyPress(kEscape);
    d.After(kSettle, [this, tries, then](AppDriver& dd) { Home(dd, tries + 1, then); });
    return;
  }
  if (d.UI()->pages.Count() > 1) DropAll(d);
  d.After(kSettle, then);
}

void MenuWalker::Unlock(AppDriver& d) {
  if (d.UI()->inputLocked || d.UI()->screenOff) d.App()->ExecuteCommandNumber(kWakeUp);
}

bool MenuWalker::RetryInNewStart(AppDriver& d, const Path& path) {
  // The set outlives the session, so the second failure of the same way returns false and the
  // caller reports it. On true the program is closing and the caller must not call its
  // continuation.
  if (!retried_.insert(Describe(path)).second) return false;
  tasks_.push_front(current_);
  restartWanted_ = true;
  d.Close();
  return true;
}

void MenuWalker::Replay(AppDriver& d, const Path& path, size_t step, std::function<void(AppDriver&, bool)> then) {
  if (d.UI()->exiting) return;
  if (step == path.size()) {
    then(d, true);
    return;
  }
  const Step& s = path[step];
  // Checks where the step led before taking the next one. An empty expected state accepts whatever
  // came up.
  auto arrived = [this, path, step, then](AppDriver& dd) {
    const std::string now = StateKey(dd);
    if (!path[step].expected.empty() && now != path[step].expected) {
      if (RetryInNewStart(dd, path)) return;
      Fail(Describe(path), "way lost", "\"" + path[step].control + "\" led to " + now + ", not " + path[step].expected);
      then(dd, false);
      return;
    }
    Replay(dd, path, step + 1, then);
  };
  if (s.control.empty()) {
    d.Offscreen()->InjectKeyPress(kF2);
    d.After(2 * kSettle, arrived);
    return;
  }
  TabTo(d, s.control, 0, [this, arrived, path, step, then](AppDriver& dd, bool found) {
    if (!found) {
      if (RetryInNewStart(dd, path)) return;
      Fail(Describe(path), "way lost", "no Tab reaches " + path[step].control + " on " + StateName(dd));
      then(dd, false);
      return;
    }
    dd.Offscreen()->InjectKeyPress(kReturn);
    dd.After(2 * kSettle, arrived);
  });
}

void MenuWalker::TabTo(AppDriver& d, const std::string& name, int32_t presses,
                       std::function<void(AppDriver&, bool)> then) {
  if (d.UI()->exiting) return;
  Element* focus = d.UI()->GetTopPage()->GetOutermostPage()->focusedElement;
  if (focus && ControlName(focus) == name) {
    then(d, true);
    return;
  }
  // Gives up after two more Tabs than there are controls: with 5 controls, 7 presses. The focus is
  // looked at before each press, so a control that already has it needs none.
  if (presses > static_cast<int32_t>(Controls(d).size()) + 1) {
    then(d, false);
    return;
  }
  d.Offscreen()->InjectKeyPress(kTab);
  d.After(kSettle / 3, [this, name, presses, then](AppDriver& dd) { TabTo(dd, name, presses + 1, then); });
}

// ---- the menus ----

bool MenuWalker::FirstLook(AppDriver& d) {
  const std::string state = StateName(d);
  NoteReached(state);
  // Keyed by StateName, title included, while the path learns the StateKey that a replay compares.
  if (!seen_.insert(state).second) return false;
  if (current_.path.back().expected.empty()) current_.path.back().expected = StateKey(d);
  return true;
}

bool MenuWalker::InBranch(const std::string& control) const {
  // Relies on FirstLook having filled in the expected state; while it is empty, every control
  // would be followed.
  const bool first = current_.path.back().expected.find(" <1/") != std::string::npos;
  if (!first || !branch_ || branch_->words.empty()) return true;
  if (control.find("#boxMenuItemTemplate-") != std::string::npos) return true;
  const bool tile = control.find("#eBox:cmd") != std::string::npos;
  // An empty word matches controls that are not command tiles. "*" is skipped here by its length
  // of one. The dash ending the words keeps "cmd193-" from matching "cmd1930-".
  const auto names = [&control, tile](const std::vector<std::string>& words) {
    for (const std::string& word : words)
      if ((word.empty() && !tile) || (word.size() > 1 && control.find(word) != std::string::npos)) return true;
    return false;
  };
  if (names(branch_->words)) return true;
  // Only a branch with "*" gets past this line, and just for command tiles. For "tools", a tile
  // with "cmd3015-" is then refused because "options" names it, while one that no branch names is
  // followed.
  if (!tile || std::find(branch_->words.begin(), branch_->words.end(), "*") == branch_->words.end()) return false;
  for (const std::vector<std::string>& other : branch_->others)
    if (names(other)) return false;
  return true;
}

Path MenuWalker::Further(AppDriver& d, const std::string& control) const {
  Path path = current_.path;
  path.push_back({control, StateKey(d)});
  return path;
}

bool MenuWalker::FollowTile(AppDriver& d, const std::string& tile, const std::string& before, size_t pages,
                            int32_t level, int32_t page) {
  const std::string after = StateName(d);
  const size_t now = static_cast<size_t>(d.UI()->pages.Count());
  // The same number of pages with a changed name means the menu moved to another level or page of
  // itself. The task goes to the front, so it can run while the program still stands there and
  // Ensure needs no replay. seen_ is just read here; FirstLook adds to it, so a state queued twice
  // is dropped on its second visit.
  if (now == pages && after != before && dynamic_cast<TPageMenu*>(d.UI()->GetTopPage())) {
    if (!seen_.count(after)) tasks_.push_front({level, Further(d, tile), ""});
    return true;
  }
  if (now > pages) {
    if (page >= 0 && !seen_.count(after)) tasks_.push_front({page, Further(d, tile), ""});
    return true;
  }
  return false;
}

}  // namespace menu_walk
