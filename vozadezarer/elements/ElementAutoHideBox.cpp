// TVOZADEzarerElementAutoHideBox: hidden at birth, hidden again by its first timer call.
#include "elements/ElementAutoHideBox.h"

TVOZADEzarerElementAutoHideBox::TVOZADEzarerElementAutoHideBox() {
  tag = "autohidebox";
  visible = false;
  timerInterval = 1000;
}

void TVOZADEzarerElementAutoHideBox::OnTimer() {
  StopTimer();
  visible = false;
  Invalidate();
}
