// The walk of the menus by keys that the key crawl and the rebuild sweep share: the program at
// a window's size, driven from the map as a user with a keyboard drives it (F2 opens the main
// menu, Tab walks a level's tiles or a page's controls, Return opens the next level or a
// page, Escape goes back). A walker keeps a queue of tasks, each with the way to the level or
// page it works on; a task runs where its way leads, reached again (Escape to the map, the
// way's keys replayed, in a new start of the program when the way there changed) whenever an
// earlier task took the program elsewhere. What a test does at each level and page is its own.
//
// The main menu's first level is shared out among the branches (MenuBranches), so that a
// test's cases each walk a part of a similar size; ONDREL_<NAME>_TRACE=1 (the walker's name
// in capitals) prints every step.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "AppDriver.h"

class TVOZADEzarerElement;
class TVOZADEzarerElementPage;

namespace menu_walk {

using Element = TVOZADEzarerElement;

constexpr uint32_t kTab = 9, kReturn = 13, kEscape = 27, kF2 = 113;
constexpr double kSettle = 150;    // virtual ms for a key's effect, a page to open or close
constexpr int32_t kWakeUp = 547;   // the command of the wake-up key: unlocks, turns the screen on

std::string ClassOf(TVOZADEzarerElementPage* page);

// The pages and the top page's title: what tells the levels of a menu and the pages apart (a
// menu's levels and their pages share one page: its depth and page tell them apart).
std::string StateName(AppDriver& d);

// Where the keys lead, as a replay checks it: the pages' classes and a menu's level, page and
// shown entries (a page's title may follow what it shows, as the data pages' does; a command
// run on the way, guidance started or a track recorded, changes what a level offers).
std::string StateKey(AppDriver& d);

// A control as a reader of a table of findings knows it: its kind, id and label (a menu tile
// by its id, which names its command in every language).
std::string ControlName(Element* e);

// The controls of the top page the keys reach, in their order.
std::vector<Element*> Controls(AppDriver& d);

// Whether a control (as ControlName gives it) is a menu's tile: an entry, or the next page of
// the level.
bool IsTile(const std::string& control);

// Whether the element lies on an on-screen keyboard.
bool InKeyboard(Element* e);

// The number of pages a state (as StateName gives it) has on the stack.
size_t PagesOf(const std::string& state);

// One step of the way to a level or page from the map: F2, or Tab to a control and Return.
struct Step {
  std::string control;   // empty: F2
  std::string expected;  // StateKey after the step
};
using Path = std::vector<Step>;

std::string Describe(const Path& path);

// A place, a check that failed there and what was seen.
struct Finding {
  std::string where, check, detail;
};

// A part of the main menu's first level and the levels and pages under its entries: the
// entries followed (words of their tiles' ids); the level's own buttons by the branch that
// names "", the entries that no branch names by the one that names "*".
struct Branch {
  const char* name;
  std::vector<std::string> words;
  std::vector<std::vector<std::string>> others;  // the other branches' words
};

// The first level in parts of a similar size.
const std::vector<Branch>& MenuBranches();

class MenuWalker {
 public:
  // A task: its kind (the test's own), the way to the level or page it works on, the control
  // it tries there and, for a popup's entry, its place among the entries.
  struct Task {
    int32_t kind;
    Path path;
    std::string control;
    int32_t entry = -1;
  };

  // name: said in the trace and the findings ("crawl", "sweep"); branch: the part followed
  // (null: the whole first level); starts: how many starts of the program the walk may take.
  MenuWalker(const char* name, const Branch* branch, int32_t starts);
  virtual ~MenuWalker() = default;
  MenuWalker(const MenuWalker&) = delete;
  MenuWalker& operator=(const MenuWalker&) = delete;

  // Starts the program again and again until no task is left, from a first task of kind level
  // at the main menu; the findings.
  std::vector<Finding> Walk(int32_t level);
  int32_t Starts() const { return starts_; }
  // The levels and pages looked at (as StateName gives them).
  const std::set<std::string>& Reached() const { return reached_; }

 protected:
  // Sets the program up before each start (window, screen, settings).
  virtual void Prepare(AppDriver& d) = 0;
  // Runs current_ where its way leads; it goes on with Next.
  virtual void Do(AppDriver& d) = 0;

  // The next task, or the program closed when none is left or a new start is wanted.
  void Next(AppDriver& d);

  // Runs then(d, true) where path leads: at once when the program stands there, else after
  // Escape back to the map and the path's keys again. A way that leads elsewhere is tried once
  // more in a new start (an earlier key changed the menus: a mode, a setting, or a notice of
  // the engine came up on the way); then it is given up and said.
  void Ensure(AppDriver& d, const Path& path, std::function<void(AppDriver&, bool)> then);
  // Escape until the map is alone, as a user goes back; a page that stays is dropped.
  void Home(AppDriver& d, int32_t tries, std::function<void(AppDriver&)> then);
  // Ends a lock or a screen turned off (the wake-up key).
  void Unlock(AppDriver& d);
  // Tab until the control named has the focus (at most a round of the page's controls).
  void TabTo(AppDriver& d, const std::string& name, int32_t presses, std::function<void(AppDriver&, bool)> then);

  // The first look at the level or page current_ reached: false when it was looked at already
  // (reached by another way); else it is noted, and the way's last step learns where it leads.
  bool FirstLook(AppDriver& d);
  // Notes a level or page looked at.
  void NoteReached(const std::string& state) { reached_.insert(state); }
  // Whether a control at the level current_ stands at is followed: at the main menu's first
  // level (all its pages) only the branch's entries, and the next page of the level in every
  // branch.
  bool InBranch(const std::string& control) const;
  // After Return on tile of the level current_ stands at, which had pages pages and state
  // before: a further level of the menu or a page the tile opened not looked at yet is queued
  // first as a task of kind level or page (page < 0: pages are not queued). Whether the tile
  // opened a level or a page.
  bool FollowTile(AppDriver& d, const std::string& tile, const std::string& before, size_t pages, int32_t level,
                  int32_t page);
  // current_'s way one step further: control, and where it led.
  Path Further(AppDriver& d, const std::string& control) const;

  void Trace(const std::string& line) const;
  void Fail(const std::string& where, const std::string& check, const std::string& detail);

  std::deque<Task> tasks_;
  Task current_{0, {}, ""};
  std::set<std::string> seen_, retried_;
  std::vector<Finding> findings_;

 private:
  void Session();
  void Replay(AppDriver& d, const Path& path, size_t step, std::function<void(AppDriver&, bool)> then);
  // Asks for the task in a new start, once for its way; false when it was asked for already.
  bool RetryInNewStart(AppDriver& d, const Path& path);

  std::string name_;
  const Branch* branch_;
  int32_t maxStarts_;
  std::set<std::string> reached_;
  int32_t starts_ = 0;
  bool restartWanted_ = false;
};

}  // namespace menu_walk
