// TVOZADEzarerElementVScrollBar: a vertical scroll bar and the controller of a scroll
// position (content height, visible height, floating-point offset).
//
// PLACEHOLDER. Only the members that the engine core and the element base read (the arrow
// and thumb pressed flags, the heights and the offset), the constructor's defaults and an
// empty Paint. The skin styles, images, input, kinetic motion and the compiled part come with
// the scroll-bar work.
#pragma once

#include <cstdint>

#include "Element.h"

class TVOZADEzarerElementVScrollBar : public TVOZADEzarerElement {
 public:
  // Tag "vscrollbar", minimumWidth 16, timer interval 40 ms, not focusable.
  TVOZADEzarerElementVScrollBar();

  // PLACEHOLDER: draws nothing.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;

  bool upPressed = false;       // the up arrow is held
  bool downPressed = false;     // the down arrow is held
  bool trackPressed = false;    // the thumb is held
  int32_t contentHeight = 150;  // height of the scrolled content
  int32_t viewHeight = 50;      // height of the visible window
  int32_t minimumContentHeight = 0;
  float scrollOffset = 0.0f;    // 0 shows the top
};

// Whether element is a box whose scroll bar, or a list box whose embedded scroll bar, is
// visible and has an arrow held (upPressed or downPressed). The engine's long-press walk skips
// such ancestors: a held arrow is a scroll gesture, not a long press. The answer comes from
// the element's class (a box or a list box); false for null and for every other element.
bool VOZADEzarerScrollArrowHeld(const TVOZADEzarerElement* element);
