// TVOZADEzarerElementCanvas: the plain drawable element (tag "canvas"). It paints only the
// background and border of its current state; custom-drawn gadgets derive from it, call its
// Paint first and draw their own content on top. No attributes or record fields of its own.
#pragma once

#include <cstdint>

#include "elements/Element.h"

class TVOZADEzarerElementCanvas : public TVOZADEzarerElement {
 public:
  // Tag "canvas".
  TVOZADEzarerElementCanvas();
  ~TVOZADEzarerElementCanvas() override;

  // The state (disabled, pressed, focused, hovered, normal) picks a background and a border:
  // the background fills the outer rectangle inset by that border's drawn width, then the
  // border is drawn on the outer rectangle. originX, originY: the parent's absolute position.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // The element's copy: a canvas has nothing more to copy.
  void CopyFrom(const TVOZADEzarerElement* source) override;
};
