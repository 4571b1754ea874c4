// TVOZADEzarerElementListBox: a list of rows with its own embedded scroll bar.
//
// PLACEHOLDER. Only what the engine core and the box searches rely on: tag "listbox", the
// embedded scroll bar (its pressed flags and offset), the searches that answer for the list
// box itself or its scroll bar, and an empty Paint. Rows, styles, layout, drawing, selection
// and input come with the lists work.
#pragma once

#include <cstdint>

#include "ElementVScrollBar.h"

class TVOZADEzarerElementListBox : public TVOZADEzarerElement {
 public:
  // Tag "listbox", focusable, the scroll bar with its own defaults.
  TVOZADEzarerElementListBox();

  // PLACEHOLDER: draws nothing.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // The list box or its embedded scroll bar.
  TVOZADEzarerElement* FindByUniqueId(int32_t id_) override;
  TVOZADEzarerElement* FindByClass(const char* text) override;
  TVOZADEzarerElement* FindByTag(const char* text) override;

  TVOZADEzarerElementVScrollBar scrollBar;  // embedded; its offset is the list's position
};
