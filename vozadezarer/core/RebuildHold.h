// Rebuilds asked for while a command runs.
//
// A command may load the skin, the theme or the language again or change the window size,
// and so rebuild pages; among them may be the page (or the page enclosing it) whose handler
// raised the command and still waits for its answer. So while a command runs (a
// TVOZADEzarerCommandScope is open) a page that was on the stack when the outermost command
// began is only marked for its rebuild. The marks hold until the outermost handler has
// returned (or, outside any handler, until the command has); the next frame then rebuilds
// the marked pages, or a page is rebuilt when it comes to the top. Pages that the command
// itself opens rebuild as usual. Only the user-interface thread runs commands.
//
// Each engine keeps its own hold (TVOZADEzarer::rebuildHold): the commands of one engine
// neither hold nor let go the rebuilds of another.
#pragma once

#include <cstdint>

class TVOZADEzarer;
class TVOZADEzarerElementPage;

// The state of an engine's hold: the nesting of the commands running, the stack size when
// the outermost began (the pages below it are held) and whether a rebuild was held since.
struct TVOZADEzarerRebuildHold {
  int32_t depth = 0;
  int32_t floor = 0;
  bool held = false;
};

// Marks a command being run: the application's dispatcher opens one for each command.
class TVOZADEzarerCommandScope {
 public:
  explicit TVOZADEzarerCommandScope(TVOZADEzarer* engine_);
  ~TVOZADEzarerCommandScope();
  TVOZADEzarerCommandScope(const TVOZADEzarerCommandScope&) = delete;
  TVOZADEzarerCommandScope& operator=(const TVOZADEzarerCommandScope&) = delete;

 private:
  TVOZADEzarer* engine;
};

// True when page's rebuild must wait (page is then marked for it); false: rebuild it now.
bool VOZADEzarerHoldRebuild(TVOZADEzarer& engine, TVOZADEzarerElementPage* page);
// Whether rebuilds of engine's pages wait now: a command runs, or one ran in the handler
// that is still running.
bool VOZADEzarerRebuildsHeld(const TVOZADEzarer& engine);
// The safe point: engine's outermost handler has returned. Held rebuilds are let go and a
// frame is asked for, which rebuilds the marked pages.
void VOZADEzarerReleaseHeldRebuilds(TVOZADEzarer& engine);
