// TVOZADEzarerPageAnimationsManager: the property animations of one page. Each animation moves
// one integer attribute of one element (found by its id) from a start value to an end value
// over a duration with an easing curve, and may post an event when it ends.
//
// The page owns one manager (created and destroyed with it); the page's Paint calls Tick once
// per frame, and the page reports itself as animating while the list is not empty, which keeps
// the message loop painting continuously.
//
// No operation of the engine inserts animations: whoever adds one fills every field of the
// record and sets start to the engine's GetTicks.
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
    int32_t cancelled = 0;   // non-zero: dropped at the next step without a final value or event
    DString elementId;       // id of the animated element
    DString property;        // attribute given to the element's SetAttributeInt
    int32_t from = 0;
    int32_t to = 0;
    int32_t duration = 0;    // ms
    int32_t start = 0;       // engine ticks at the start
    bool relayout = false;   // lay the page out again after each step in which it ran
    DString endEvent;        // event posted (page as sender) when it ends; empty for none
    int32_t easing = 0;      // 0 linear, 1 cubic ease-out, 2 elastic ease-out
  };

  // Easing codes.
  enum TEasing : int32_t { kLinear = 0, kCubicOut = 1, kElasticOut = 2 };

  // page: the owning page (non-owning link). Empty list.
  explicit TVOZADEzarerPageAnimationsManager(TVOZADEzarerElementPage* page_);
  // Clears the page link and deletes the animations.
  ~TVOZADEzarerPageAnimationsManager();
  TVOZADEzarerPageAnimationsManager(const TVOZADEzarerPageAnimationsManager&) = delete;
  TVOZADEzarerPageAnimationsManager& operator=(const TVOZADEzarerPageAnimationsManager&) = delete;

  // Advances every animation once (from the last to the first), removes the finished,
  // cancelled and orphaned ones, lays the page out when a running animation asks for it.
  // True while animations remain.
  bool Tick();

  // The value of easing curve easing at elapsed time t of duration d, starting at b and
  // changing by c; truncated toward zero. Elastic: amplitude 50, period 0.3 d. A code other
  // than 0, 1 and 2 is linear. t is held to 0..d; d <= 0 gives b + c.
  static int32_t Ease(int32_t easing, int32_t t, int32_t b, int32_t c, int32_t d);

  TVOZADEzarerElementPage* page;         // non-owning
  VectorP<TAnimation> animations;        // owning

 private:
  // One step of animation; false when it has ended (or was dropped) and must be removed.
  bool Step(TAnimation& animation);
};
