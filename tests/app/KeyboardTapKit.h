// Taps a key of an on-screen keyboard through the window, as a finger does: the key is found
// by its command among the keyboard's rows and the offscreen backend clicks its centre.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "AppDriver.h"
#include "elements/ElementBox.h"
#include "offscreen/OffscreenBackend.h"

// The visible key of keyboard that raises command; null when there is none.
inline TVOZADEzarerElement* FindKeyOf(TVOZADEzarerElementBox* keyboard, const char* command) {
  std::vector<TVOZADEzarerElementBox*> boxes{keyboard};
  while (!boxes.empty()) {
    TVOZADEzarerElementBox* parent = boxes.back();
    boxes.pop_back();
    for (int32_t i = 0; i < parent->childElements.Count(); i++) {
      TVOZADEzarerElement* child = parent->childElements.Get(i);
      if (auto* inner = dynamic_cast<TVOZADEzarerElementBox*>(child)) boxes.push_back(inner);
      else if (child && child->visible && child->onCommand == command) return child;
    }
  }
  return nullptr;
}

// Clicks the key's centre; the click arrives with the driver's next events.
inline void TapKey(AppDriver& d, TVOZADEzarerElementBox* keyboard, const char* command) {
  TVOZADEzarerElement* key = FindKeyOf(keyboard, command);
  ASSERT_NE(key, nullptr) << command;
  TRectIG r;
  key->GetScreenRect(r);
  d.Offscreen()->InjectClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}
