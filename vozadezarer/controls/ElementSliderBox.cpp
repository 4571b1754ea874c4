// TVOZADEzarerElementSliderBox: see ElementSliderBox.h.
#include "controls/ElementSliderBox.h"

#include <cstring>

#include "FicheroUMB.h"
#include "IDC.h"
#include "core/VOZADEzarer.h"

namespace {

// In milliseconds. It sets how often a running slide is repainted, not how long it lasts: at the
// default velocity of 500 there are about ten ticks.
constexpr uint32_t kTimerInterval = 50;


}  // namespace

// The order must match TKind, because SetAttribute stores the position of the matching name as the
// kind and GetAttribute reads the name back by that position.
const char* const TVOZADEzarerElementSliderBox::kKindNames[8] = {
    "None",     "Horizontal",       "HorizontalInverted",        "Vertical", "VerticalInverted",
    "VerticalShowHide", "VerticalShowHideInverted", "Fade"};

TVOZADEzarerElementSliderBox::TVOZADEzarerElementSliderBox() {
  tag = "sliderbox";
  timerInterval = kTimerInterval;
}

void TVOZADEzarerElementSliderBox::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                          TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElementBox::Create(engine_, page_, parent_, node, stream);
  if (stream) {
    // The order of kind, velocity and switch must stay the same as in Save.
    int kind = sliderKind, velocity = sliderVelocity;
    *stream >> kind >> velocity >> forceSlideSamePage;
    sliderKind = kind;
    sliderVelocity = velocity;
  }
  // The card layout depends on the kind, so it is chosen only after the box's Create and the
  // record have had their chance to set it.
  layout = sliderKind == kHorizontal || sliderKind == kHorizontalInverted ? TVOZADEzarerBoxLayout::CardHorizontal
                                                                          : TVOZADEzarerBoxLayout::CardVertical;
  // This comes last so that it overrides a velocity from the record. With 0, Show starts no timer
  // and Paint changes the child at once.
  if (engine && !engine->configuration.pageTransitionsEnabled) sliderVelocity = 0;
}

void TVOZADEzarerElementSliderBox::Save(TFicheroUMB& stream) {
  TVOZADEzarerElementBox::Save(stream);
  stream << static_cast<int>(sliderKind) << static_cast<int>(sliderVelocity) << forceSlideSamePage;
}

// ---- attributes ----

void TVOZADEzarerElementSliderBox::SetAttribute(const char* name_, const char* value) {
  if (!name_) return;
  if (!value) value = "";
  if (std::strcmp(name_, "sliderKind") == 0) {
    for (int32_t kind = 0; kind < 8; kind++) {
      if (std::strcmp(value, kKindNames[kind]) == 0) {
        sliderKind = kind;
        return;
      }
    }
    // Longer names that begin with Fade also select kFade. Any other unknown name leaves the kind
    // as it was.
    if (std::strncmp(value, "Fade", 4) == 0) sliderKind = kFade;
  } else if (std::strcmp(name_, "sliderVelocity") == 0) {
    sliderVelocity = AtoiInt32(value);
  } else if (std::strcmp(name_, "forceSlideSamePage") == 0) {
    forceSlideSamePage = IsTrue(value);
  } else {
    TVOZADEzarerElementBox::SetAttribute(name_, value);
  }
}

DString TVOZADEzarerElementSliderBox::GetAttribute(const char* name_) {
  if (name_ && std::strcmp(name_, "sliderKind") == 0)
    return DString(sliderKind >= 0 && sliderKind < 8 ? kKindNames[sliderKind] : "");
  if (name_ && std::strcmp(name_, "sliderVelocity") == 0) {
    DString text;
    text << static_cast<int>(sliderVelocity);
    return text;
  }
  return TVOZADEzarerElementBox::GetAttribute(name_);
}

// ---- moving through the children ----

void TVOZADEzarerElementSliderBox::Show() {
  // Callers set both indexes and the direction before calling Show, since the layout and the next
  // paint work from them.
  Relayout();
  Invalidate();
  // While the timer runs, the transition is not started again, so a change made midway goes on
  // with the clock already running.
  if (sliderKind != kNone && !timerRegistered && sliderVelocity >= 1) StartTransition();
}

void TVOZADEzarerElementSliderBox::SetCurrentIndex(int32_t index) {
  // The old value is kept because previousIndex is overwritten before the comparison. Left at the
  // current index, it would make Paint slide a child against itself. The new index is not
  // range-checked; VisibleChild answers null for one that names no child.
  const int32_t before = previousIndex;
  previousIndex = layoutCardIndex;
  layoutCardIndex = index;
  if (!forceSlideSamePage && index == previousIndex) {
    // Nothing changes: a transition that runs keeps its old child, an idle box stays idle.
    previousIndex = before;
    return;
  }
  direction = kForward;
  Show();
}

void TVOZADEzarerElementSliderBox::Next() {
  const int32_t count = childElements.Count();
  if (count == 0) return;
  const int32_t start = layoutCardIndex;
  int32_t index = start;
  bool wrapped = false;
  // At most one full turn, also when the current index lies outside the children.
  for (int32_t step = 0; step < count; step++) {
    // The second test catches a current index far below zero. With three children, 2 goes on to 0
    // and counts as wrapped.
    index = index + 1 >= count || index + 1 < 0 ? 0 : index + 1;
    if (index == 0) wrapped = true;
    if (index == start) return;  // back where it started: nothing to show instead
    TVOZADEzarerElement* child = childElements.Get(index);
    // Hidden or unselectable children are stepped over. The members change only once a match is
    // found, so a search without one leaves the box as it was.
    if (child->visible && child->IsSelectable()) {
      previousIndex = start;
      layoutCardIndex = index;
      // With two visible children, going from 1 to 0 runs backward; with three, going from 2 to 0
      // still runs forward.
      direction = GetVisibleChildCount() == 2 && wrapped ? kBackward : kForward;
      Show();
      return;
    }
  }
}

void TVOZADEzarerElementSliderBox::Previous() {
  const int32_t count = childElements.Count();
  if (count == 0) return;
  const int32_t start = layoutCardIndex;
  int32_t index = start;
  for (int32_t step = 0; step < count; step++) {
    // The second test brings an index beyond the children back in: with three children, both 0 and
    // 9 lead to 2.
    index = index - 1 < 0 || index - 1 >= count ? count - 1 : index - 1;
    if (index == start) return;
    TVOZADEzarerElement* child = childElements.Get(index);
    if (child->visible && child->IsSelectable()) {
      previousIndex = start;
      layoutCardIndex = index;
      direction = kBackward;
      Show();
      return;
    }
  }
}

void TVOZADEzarerElementSliderBox::StartTransition() {
  // The clock is set only while no timer runs, so a repeated call does not set a running slide
  // back to its start.
  if (!timerRegistered && engine) transitionStart = engine->GetTicks();
  SetAnimating(true);
  StartTimer();
}

void TVOZADEzarerElementSliderBox::StopTransition() {
  SetAnimating(false);
  StopTimer();
  // Paint takes -1 to mean that there is no old child and draws the current one alone, in its
  // place.
  previousIndex = -1;
}

void TVOZADEzarerElementSliderBox::OnTimer() {
  // A box hidden with its parent is never painted, so it would never finish on its own.
  if (!visible || !IsShown()) StopTransition();
  // A tick only asks for a repaint. Paint works out the positions from the elapsed time and ends
  // the transition.
  Invalidate();
}

// ---- hit-testing and painting ----

TVOZADEzarerElement* TVOZADEzarerElementSliderBox::VisibleChild(int32_t index) {
  if (index < 0 || index >= childElements.Count()) return nullptr;
  TVOZADEzarerElement* child = childElements.Get(index);
  return child->visible ? child : nullptr;
}

TVOZADEzarerElement* TVOZADEzarerElementSliderBox::HitTest(int32_t x, int32_t y) {
  // The right and bottom edges lie outside: a box at left 10 with width 100 takes x from 10 to
  // 109.
  if (x < left || y < top || x >= left + GetWidth() || y >= top + GetHeight()) return nullptr;
  TVOZADEzarerElement* child = VisibleChild(layoutCardIndex);
  // The point is made relative to this box for the child. During a slide the incoming child
  // already answers, at its final place rather than its shifted one.
  return child ? child->HitTest(x - left, y - top) : nullptr;
}

void TVOZADEzarerElementSliderBox::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc) return;
  TScaleScope scope(*this);
  const int32_t x = originX + left, y = originY + top;
  const TRectIG full(x, y, x + GetWidth(), y + GetHeight());
  // The first state that applies wins: a disabled box looks disabled even when pressed, and focus
  // goes before hover.
  int32_t state = kStateNormal;
  if (!enabled)
    state = kStateDisabled;
  else if (pressed)
    state = kStatePressed;
  else if (IsFocused())
    state = kStateFocus;
  else if (hover)
    state = kStateHover;
  backgrounds[state].Paint(idc, full);
  borders[state].Paint(idc, full);

  const int32_t count = childElements.Count();
  // Without children, or coming from no child (index -1), there is nothing to slide: a
  // transition started anyway would never find its end and keep the page animating.
  const bool running = animating || timerRegistered || previousIndex != -1;
  if (count == 0) {
    if (running) StopTransition();
    return;
  }
  if (previousIndex == -1) {
    if (running) StopTransition();
    if (TVOZADEzarerElement* child = VisibleChild(layoutCardIndex)) child->Paint(idc, x, y);
    return;
  }
  // This case has to come before the division by sliderVelocity below. Here -1 as the current
  // index stands for the last child.
  if (sliderVelocity == 0) {
    if (layoutCardIndex == -1) layoutCardIndex = count - 1;
    if (TVOZADEzarerElement* child = VisibleChild(layoutCardIndex)) child->Paint(idc, x, y);
    StopTransition();
    return;
  }

  // With a velocity of 500 and 125 ms gone, 375 remain and f is 0.75. Without a running timer the
  // elapsed time is 0, which leaves the slide at its start.
  const int64_t elapsed = timerRegistered && engine ? int64_t(engine->GetTicks()) - transitionStart : 0;
  const int64_t remaining = int64_t(sliderVelocity) - elapsed;
  // Held to 0 .. 1: a clock that stepped back must not push a child beyond its extent.
  const double progress = static_cast<double>(remaining) / sliderVelocity;
  const double f = progress < 0.0 ? 0.0 : progress > 1.0 ? 1.0 : progress;
  const int32_t border = borders[kStateNormal].width;
  // Children travel the inner size, not the full one: a width of 420 with a border of 1 and 9 of
  // padding on both sides gives 400.
  const int32_t IW = GetWidth() - 2 * border - padding.GetLeft() - padding.GetRight();
  const int32_t IH = GetHeight() - 2 * border - padding.GetTop() - padding.GetBottom();
  TVOZADEzarerElement* before = VisibleChild(previousIndex);
  TVOZADEzarerElement* after = VisibleChild(layoutCardIndex);
  auto paintShifted = [&](TVOZADEzarerElement* child, int32_t dx, int32_t dy) {
    if (child) child->Paint(idc, x + dx, y + dy);
  };
  // The shift of the child coming in: its whole extent at the start, 0 at the end.
  auto share = [&](int32_t extent) { return remaining < 1 ? 0 : static_cast<int32_t>(f * extent); };

  bool finished = false;
  // Shifted children reach beyond the box, so drawing is clipped to it. The clip must be popped on
  // every way out, including the early return in the default case.
  idc->PushClipRect(full);
  switch (sliderKind) {
    case kHorizontal:
    case kHorizontalInverted: {
      const int32_t A = share(IW);
      // Forward for Horizontal and backward for HorizontalInverted: the old child leaves to
      // the left, the new one enters from the right.
      if ((sliderKind == kHorizontal) == (direction == kForward)) {
        // With IW 400 and f 0.75, A is 300: the old child is drawn at -100 and the new one at 300,
        // edge to edge. The other branch mirrors this with 100 and -300.
        paintShifted(before, -(IW - A), 0);
        paintShifted(after, A, 0);
      } else {
        paintShifted(before, IW - A, 0);
        paintShifted(after, -A, 0);
      }
      // A can be cut to 0 slightly before the time is up, and it is 0 from the start when there is
      // no inner width, so such a box does not keep animating.
      finished = A == 0;
      break;
    }
    case kVertical:
    case kVerticalInverted:
    case kFade: {
      // kFade shares this path and, not being kVertical, moves just as kVerticalInverted does.
      const int32_t A = share(IH);
      if ((sliderKind == kVertical) == (direction == kForward)) {
        paintShifted(before, 0, -(IH - A));
        paintShifted(after, 0, A);
      } else {
        paintShifted(before, 0, IH - A);
        paintShifted(after, 0, -A);
      }
      finished = A == 0;
      break;
    }
    case kVerticalShowHide:
    case kVerticalShowHideInverted: {
      // D shrinks over the whole duration, and only one child is drawn at a time. With IH 200,
      // velocity 500 and kVerticalShowHide, the old child is at 50 after 125 ms; from 250 ms on
      // the new one is drawn, and it too is at 50 after 375 ms.
      const int32_t D = remaining < 1 ? 0 : static_cast<int32_t>(f * IH);
      const int32_t sign = sliderKind == kVerticalShowHide ? 1 : -1;
      secondHalf = !(remaining > sliderVelocity / 2.0);
      if (!secondHalf)
        paintShifted(before, 0, sign * (IH - D));
      else
        paintShifted(after, 0, sign * D);
      finished = remaining < 1;
      break;
    }
    default:
      // No animation for this kind: the next paint shows the current child.
      idc->PopClipRect();
      // kNone ends up here, because Show sets no timer for it while previousIndex is already set.
      // No child has been drawn in this pass, hence the repaint request.
      StopTransition();
      if (engine) engine->Invalidate(0);
      previousIndex = -1;
      return;
  }
  idc->PopClipRect();
  if (finished) {
    // The last frame has been drawn by now. The extra repaint then takes the branch without an old
    // child and draws the current one unshifted.
    StopTransition();
    if (engine) engine->Invalidate(0);
    // StopTransition is virtual, so the index is cleared here as well and does not depend on what
    // an override does.
    previousIndex = -1;
  }
}
