// Walking a page by keys in whole-program tests: a key pressed through the window until a
// control has the focus, as a user presses Tab or an arrow until the control they want is
// marked.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "AppDriver.h"
#include "elements/ElementPage.h"
#include "offscreen/OffscreenBackend.h"
#include "window/VOZADEzarerWinCE.h"

namespace keywalk {

// The element that has the focus on the top page (of the outermost page that frames it);
// null when none has.
inline TVOZADEzarerElement* Focused(AppDriver& d) {
  TVOZADEzarerElementPage* top = d.UI()->GetTopPage();
  return top ? top->GetOutermostPage()->focusedElement : nullptr;
}

// Presses key (at most presses times, 100 ms apart) until target has the focus, then runs
// then; a target never reached fails the test.
inline void PressUntilFocused(AppDriver& d, uint32_t key, TVOZADEzarerElement* target, AppDriver::Step then,
                              int32_t presses = 40) {
  if (Focused(d) == target) {
    then(d);
    return;
  }
  if (presses <= 0) {
    ADD_FAILURE() << "key " << key << " never reached " << (target ? target->id.c_str() : "<none>");
    return;
  }
  d.Offscreen()->InjectKeyPress(key, key == 9 ? "\t" : nullptr);
  d.After(100, [key, target, then, presses](AppDriver& d2) { PressUntilFocused(d2, key, target, then, presses - 1); });
}

}  // namespace keywalk
