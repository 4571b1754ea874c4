#pragma once
// A list's command raised by a key. A list box raises its command for a tap on a row and for
// Return or Space at the key's release; only in the second case is the list the page's key
// target (the element that took the key down). Pages whose tap only selects a row take the row
// on the key, as their OK does.
#include "elements/ElementPage.h"

inline bool ListCommandByKey(const TVOZADEzarerElementPage& page, const TVOZADEzarerElement* list) {
  return list && page.keyTargetElement == list;
}
