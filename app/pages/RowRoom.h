// TRowRoom: keeps a few whole rows of a page's list in sight in a low window. The page names
// the parts that may give way, each with the height it may shrink to (0: it is hidden), in
// turns; Fit lays the page out at its bounds and, while the list holds too few rows, lets the
// next turn give way and lays the page out again. Every part that gave way takes its own
// height and visibility back at the next Fit, so a window that grows again shows the page
// whole.
//
//   rowRoom.Add(boxButtons, 32, 0);     // turn 0: the buttons grow lower
//   rowRoom.Add(boxHeader, 0, 1);       // turn 1: then the header goes
//   rowRoom.Fit([&] { ClearSizeCache(); Base::SetBounds(l, t, w, h); }, [&] { return RowRoomHolds(list, 3); });
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "elements/Element.h"
#include "elements/ElementListBox.h"

class TRowRoom {
 public:
  // element gives way to height (0: hidden) in the given turn; turns run from 0 up.
  void Add(TVOZADEzarerElement* element, int32_t height, int32_t turn) {
    if (element) parts.push_back(Part{element, height, turn});
  }
  // Drops the parts (the page's tree is going).
  void Forget() { parts.clear(); }

  // layout lays the page out at its bounds, its cached sizes cleared first; holds says whether the list has its rows.
  void Fit(const std::function<void()>& layout, const std::function<bool()>& holds) {
    for (Part& part : parts) {
      if (part.given) {
        part.element->minimumHeight = part.minimum;
        part.element->maximumHeight = part.maximum;
        if (part.height <= 0) part.element->visible = part.shown;
        part.given = false;
      }
    }
    layout();
    int32_t lastTurn = -1;
    for (const Part& part : parts) lastTurn = part.turn > lastTurn ? part.turn : lastTurn;
    for (int32_t turn = 0; turn <= lastTurn && !holds(); turn++) {
      bool changed = false;
      for (Part& part : parts) {
        if (part.turn != turn || (part.height <= 0 && !part.element->visible)) continue;
        part.minimum = part.element->minimumHeight;
        part.maximum = part.element->maximumHeight;
        part.shown = part.element->visible;
        part.given = true;
        if (part.height <= 0) {
          part.element->visible = false;
        } else {
          part.element->minimumHeight = part.height < part.minimum ? part.height : part.minimum;
          part.element->maximumHeight = part.height < part.maximum ? part.height : part.maximum;
        }
        changed = true;
      }
      if (changed) layout();
    }
  }

  // How many parts gave way at the last Fit (for tests and traces).
  int32_t Given() const {
    int32_t n = 0;
    for (const Part& part : parts) n += part.given ? 1 : 0;
    return n;
  }

 private:
  struct Part {
    TVOZADEzarerElement* element;
    int32_t height;
    int32_t turn;
    int32_t minimum = 0, maximum = 0;
    bool shown = true;
    bool given = false;
  };
  std::vector<Part> parts;
};

// Whether list shows rows whole rows.
inline bool RowRoomHolds(TVOZADEzarerElementListBox* list, int32_t rows) {
  if (!list || !list->visible) return true;
  const int32_t row = list->GetItemHeight() + list->padding.GetInner();
  return row <= 0 || list->height >= rows * row;
}
