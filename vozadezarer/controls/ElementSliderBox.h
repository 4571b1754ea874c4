// TVOZADEzarerElementSliderBox (tag "sliderbox"): a box that shows one child at a time, like
// a deck of cards, and animates the change from one child to the next: the children slide
// across or up and down, or the old one slides away before the new one slides in. Application
// code moves through the children with Next, Previous and SetCurrentIndex; the transition runs
// on the element timer (50 ms) and on the engine's animation wake-up, and is drawn from the
// time elapsed since it started, so its pace does not depend on how often it is painted.
//
// The current child is the box's layoutCardIndex; the box arranges its children as cards
// (CardHorizontal for the horizontal kinds, CardVertical for the others), each at the full
// inner size. Attributes "sliderKind", "sliderVelocity" (ms) and "forceSlideSamePage"; the
// compiled record adds kind, velocity and the switch after the box's record. With the skin's
// page transitions switched off, children change without animation.
#pragma once

#include <cstdint>

#include "elements/ElementBox.h"

class TVOZADEzarerElementSliderBox : public TVOZADEzarerElementBox {
 public:
  // Transition kinds (values of sliderKind).
  enum TKind : int32_t {
    kNone = 0,
    kHorizontal = 1,
    kHorizontalInverted = 2,
    kVertical = 3,
    kVerticalInverted = 4,
    kVerticalShowHide = 5,
    kVerticalShowHideInverted = 6,
    kFade = 7,
  };
  // Names of the kinds, indexed by value.
  static const char* const kKindNames[8];
  // Values of direction: the new child comes from the right (or from below) going forward.
  static constexpr int32_t kForward = 0;
  static constexpr int32_t kBackward = 1;

  // Tag "sliderbox"; timer every 50 ms.
  TVOZADEzarerElementSliderBox();

  // The box's Create, then the slider's record when a stream is given; the layout becomes
  // CardHorizontal for the horizontal kinds, else CardVertical; without page transitions in
  // the skin sliderVelocity becomes 0.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // State background and border, then the current child, or the old and the new child
  // shifted by the transition's progress; ends the transition when its time is used up.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // Outside the box or without a current child: null; else the current child's answer.
  TVOZADEzarerElement* HitTest(int32_t x, int32_t y) override;
  void SetAttribute(const char* name_, const char* value) override;
  DString GetAttribute(const char* name_) override;
  // Ends the transition when the box is no longer shown; repaints.
  void OnTimer() override;
  // The box's record, then sliderKind, sliderVelocity and forceSlideSamePage.
  void Save(TFicheroUMB& stream) override;

  // ---- appended virtual operations ----

  // Marks the box animating and starts the element timer (the transition's clock).
  virtual void StartTransition();
  // Clears animating, stops the timer; no transition is running afterwards.
  virtual void StopTransition();

  // ---- operations ----

  // Shows the child at index going forward. The same index again does nothing unless
  // forceSlideSamePage is set.
  void SetCurrentIndex(int32_t index);
  // The next visible and selectable child, wrapping to the first; with exactly two visible
  // children the wrap runs backward, so that the first child comes back from where it left.
  void Next();
  // The previous visible and selectable child, wrapping to the last; always backward.
  void Previous();

  // ---- members, in order ----
  int32_t previousIndex = -1;  // the child being left; -1 when no transition runs
  int32_t sliderVelocity = 500;
  int32_t sliderKind = kHorizontal;
  int32_t direction = kForward;
  bool forceSlideSamePage = false;
  bool secondHalf = false;     // phase of the two-half kinds

 private:
  // Relayout, repaint and, for an animated kind, the start of the transition.
  void Show();
  // The child at index when it exists and is visible, else null (non-owning).
  TVOZADEzarerElement* VisibleChild(int32_t index);
  // Engine ticks when the transition started.
  uint32_t transitionStart = 0;
};
