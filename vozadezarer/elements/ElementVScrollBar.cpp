// TVOZADEzarerElementVScrollBar, placeholder part (see ElementVScrollBar.h).
#include "ElementVScrollBar.h"

#include "ElementBox.h"
#include "ElementListBox.h"

TVOZADEzarerElementVScrollBar::TVOZADEzarerElementVScrollBar() {
  tag = "vscrollbar";
  minimumWidth = 16;
  timerInterval = 40;
  isFocusable = false;
}

void TVOZADEzarerElementVScrollBar::Paint(IDC*, int32_t, int32_t) {}

namespace {

bool ArrowHeld(const TVOZADEzarerElementVScrollBar* bar) {
  return bar && bar->visible && (bar->upPressed || bar->downPressed);
}

}  // namespace

bool VOZADEzarerScrollArrowHeld(const TVOZADEzarerElement* element) {
  if (const auto* box = dynamic_cast<const TVOZADEzarerElementBox*>(element)) return ArrowHeld(box->scrollBar);
  if (const auto* list = dynamic_cast<const TVOZADEzarerElementListBox*>(element)) return ArrowHeld(&list->scrollBar);
  return false;
}
