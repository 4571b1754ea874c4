// Rebuilding the pages in whole-program tests: the changes a user or the program makes that
// rebuild every open page (F11 and back, a window dragged to another size, night mode, the
// on-road look, another language), run one after the other with time for each to settle.
//
//   rebuild::Run(d, {rebuild::kFullScreen, rebuild::kFullScreen}, [](AppDriver& dd) {
//     EXPECT_EQ(...);                               // once both have settled
//   });
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "AppDriver.h"
#include "OndrelApp.h"
#include "elements/ElementPage.h"
#include "offscreen/OffscreenBackend.h"
#include "window/VOZADEzarerWinCE.h"

namespace rebuild {

struct Change {
  enum Kind { Key, Drag, Command } kind;
  int32_t a = 0, b = 0;          // F11's key; the window's client size; a command number
  const char* parameter = "";    // the command's parameter
  std::string name;
};

const Change kFullScreen{Change::Key, 0x7A, 0, "", "F11"};
const Change kNightMode{Change::Command, 129, 0, "", "night mode"};
const Change kOnRoadLook{Change::Command, 276, 0, "", "on-road look"};
inline Change DragTo(int32_t width, int32_t height) {
  return {Change::Drag, width, height, "", std::to_string(width) + "x" + std::to_string(height)};
}
inline Change Language(const char* number) { return {Change::Command, 1517, 0, number, std::string("language ") + number}; }

// Virtual ms a change is given to settle (a rebuild, a frame).
constexpr double kSettleMs = 600;

inline void Apply(AppDriver& d, const Change& change) {
  TOffscreenBackend* off = d.Offscreen();
  switch (change.kind) {
    case Change::Key:
      off->InjectKeyPress(static_cast<uint32_t>(change.a));
      break;
    case Change::Drag: {
      const TWinRect frame = off->FrameExtents();
      const TWinRect client = off->ClientOnScreen();
      const int32_t x = client.left - frame.left, y = client.top - frame.top;
      off->MoveOuter(TWinRect{x, y, x + frame.left + change.a + frame.right, y + frame.top + change.b + frame.bottom});
      break;
    }
    case Change::Command:
      d.App()->ExecuteCommandNumber(change.a, nullptr, -1, change.parameter);
      break;
  }
}

// Runs the changes one after the other, each given kSettleMs, then then.
inline void Run(AppDriver& d, std::vector<Change> changes, AppDriver::Step then) {
  if (changes.empty()) {
    then(d);
    return;
  }
  Apply(d, changes.front());
  changes.erase(changes.begin());
  d.After(kSettleMs, [changes, then](AppDriver& dd) { Run(dd, changes, then); });
}

// The times each page of the stack has been rebuilt, bottom first.
inline std::vector<int32_t> Rebuilds(AppDriver& d) {
  std::vector<int32_t> counts;
  for (int32_t i = 0; i < d.UI()->pages.Count(); i++) counts.push_back(d.UI()->pages.At(i)->rebuilds);
  return counts;
}

}  // namespace rebuild
