// TVOZADEzarerElementAutoHideBox: hidden at birth, hidden again by its first timer call.
#include "elements/ElementAutoHideBox.h"

#include "elements/ElementPage.h"

TVOZADEzarerElementAutoHideBox::TVOZADEzarerElementAutoHideBox() {
  tag = "autohidebox";
  visible = false;
  timerInterval = 1000;
}

void TVOZADEzarerElementAutoHideBox::OnTimer() {
  StopTimer();
  visible = false;
  // The room the box took goes back to its neighbours: without a new layout it would stay an
  // empty band where the box was.
  if (TVOZADEzarerElementPage* owner = GetPage()) owner->Relayout();
  Invalidate();
}
