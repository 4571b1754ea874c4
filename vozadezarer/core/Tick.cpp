// TVOZADEzarer: the engine clock, the tick and the element timers.
#include <cstdint>

#include "elements/Element.h"
#include "elements/ElementPage.h"
#include "elements/ElementVScrollBar.h"
#include "Services.h"
#include "SysUtils.h"
#include "core/VOZADEzarer.h"

uint32_t TVOZADEzarer::GetTicks() {
  const uint32_t now = GetTickCountAdv();
  return now < startTicks ? 0 : now - startTicks;
}

void TVOZADEzarer::StartElementTimer(TVOZADEzarerElement* element) {
  if (!element) return;
  TVOZADEzarerElementPage* page = element->GetPage();
  if (!page) return;
  VectorS<int32_t>& ids = page->timerElementIds;
  for (int32_t i = 0; i < ids.Count(); i++)
    if (*ids.At(i) == element->uniqueId) return;
  element->timerRegistered = true;
  element->lastTickTime = element->lastCommandTime = GetTicks();
  ids.Add(element->uniqueId);
}

void TVOZADEzarer::StopElementTimer(TVOZADEzarerElement* element) {
  if (!element) return;
  TVOZADEzarerElementPage* page = element->GetPage();
  if (!page) return;
  VectorS<int32_t>& ids = page->timerElementIds;
  for (int32_t i = 0; i < ids.Count(); i++) {
    if (*ids.At(i) == element->uniqueId) {
      ids.RemoveAndDelete(i);
      break;
    }
  }
  element->timerRegistered = false;
  element->lastTickTime = 0;
  element->lastCommandTime = 0;
}

void TVOZADEzarer::OnTimer() {
  TVOZADEzarerEventScope scope(this);
  const uint32_t t = GetTicks();
  if (t < lastTickStart + 10) return;
  lastTickStart = t;

  CloseMarkedPages(true);

  const uint32_t now = GetTicks();
  lastTickTime = now;

  // Element timers, top page first. A handler may close its own page (it is only marked)
  // or open another one, so the stack is re-read at every step.
  bool pageClosed = false;
  for (int32_t i = pages.Count() - 1; i >= 0; i--) {
    if (i >= pages.Count()) {
      i = pages.Count();
      continue;
    }
    TVOZADEzarerElementPage* page = pages.At(i);
    for (int32_t j = 0; j < page->timerElementIds.Count() && !page->closed; j++) {
      const int32_t id = *page->timerElementIds.At(j);
      TVOZADEzarerElement* element = page->FindByUniqueId(id);
      if (!element || element->timerInterval == 0) continue;
      if (!(element->lastTickTime + element->timerInterval < now)) continue;
      element->OnTimer();
      // The handler may have removed the element from the tree.
      if (page->FindByUniqueId(id) == element) element->lastTickTime = now;
      // It may also have stopped a timer (its own or an earlier one): the list moved down, so
      // this slot is looked at again. An element that already ran is not due again.
      if (j >= page->timerElementIds.Count() || *page->timerElementIds.At(j) != id) j--;
    }
    if (page->closed) pageClosed = true;
  }
  if (pageClosed) CloseMarkedPages(true);

  TickLongPress(now);
  keysManager.EvaluateDefinitions(0);
  DispatchPostedEvents();
  TBasePostExecute::BeatTimer();
}

void TVOZADEzarer::TickLongPress(uint32_t now) {
  bool show = false;
  const bool pressHeld = pressed && !dragging && pressButton == 0 &&
                         static_cast<int64_t>(now) - static_cast<int64_t>(pressTime) > 250 && pages.Count() > 0;
  if (pressHeld) {
    if (!longPressShown) longPressStart = GetTicks();
    TVOZADEzarerElement* element = GetTopPage()->pressedElement;
    if (element && element->tag != "button") {
      VectorP<TVOZADEzarerElement> ancestors(10, 10, false);
      element->CollectAncestors(ancestors);
      for (int32_t i = 0; i < ancestors.Count(); i++) {
        TVOZADEzarerElement* ancestor = ancestors.At(i);
        // A held scroll arrow is a scroll gesture, not a long press.
        if (VOZADEzarerScrollArrowHeld(ancestor)) continue;
        if (ancestor->onContextMenuCommand.IsEmpty()) continue;
        show = ancestor->onContextMenuCommand != "empty";
        break;
      }
    }
  }
  if (show) {
    longPressShown = true;
  } else if (longPressShown) {
    longPressShown = false;
    Invalidate(0);
  }
}
