// TVOZADEzarerElementAutoHideBox: a box that hides itself one timer interval after it was
// shown and its timer started (a transient hint or a set of buttons shown after a touch).
// Everything but its start state and its timer is the box's.
#pragma once

#include "elements/ElementBox.h"

class TVOZADEzarerElementAutoHideBox : public TVOZADEzarerElementBox {
 public:
  // Tag "autohidebox", hidden, timer interval 1000 ms (the attribute timerInterval changes
  // the delay).
  TVOZADEzarerElementAutoHideBox();

  // Stops the timer, hides the box and asks for its repaint: one tick per showing.
  void OnTimer() override;
};
