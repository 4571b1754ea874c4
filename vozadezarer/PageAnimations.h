// TVOZADEzarerPageAnimationsManager, PLACEHOLDER: the page's list of property animations, as
// far as pages need it now (a page owns one and asks it, through Tick, whether anything
// still animates).
//
// PLACEHOLDER. No operation inserts animations yet and Tick advances nothing: it only
// reports whether the list holds any. The stepping of the animations (linear, cubic and
// elastic easing, the end events) replaces this when page animations are built; the record
// below already has its final fields.
#pragma once

#include <cstdint>

#include "DString.h"
#include "Vectors.h"

class TVOZADEzarerElementPage;

class TVOZADEzarerPageAnimationsManager {
 public:
  // One animation of an integer attribute of one element of the page.
  class TAnimation {
   public:
    int32_t cancelled = 0;   // non-zero: dropped at the next step
    DString elementId;       // id of the animated element
    DString property;        // attribute given to the element's SetAttributeInt
    int32_t from = 0;
    int32_t to = 0;
    int32_t duration = 0;    // ms
    int32_t start = 0;       // engine ticks at the start
    bool relayout = false;   // lay the page out again after each step
    DString endEvent;        // event posted when it ends; empty for none
    int32_t easing = 0;      // 0 linear, 1 cubic ease-out, 2 elastic ease-out
  };

  // page: the owning page (non-owning link). Empty list.
  explicit TVOZADEzarerPageAnimationsManager(TVOZADEzarerElementPage* page_);
  // Clears the page link and deletes the animations.
  ~TVOZADEzarerPageAnimationsManager();
  TVOZADEzarerPageAnimationsManager(const TVOZADEzarerPageAnimationsManager&) = delete;
  TVOZADEzarerPageAnimationsManager& operator=(const TVOZADEzarerPageAnimationsManager&) = delete;

  // True while animations remain (the placeholder steps none).
  bool Tick();

  TVOZADEzarerElementPage* page;         // non-owning
  VectorP<TAnimation> animations;        // owning
};
