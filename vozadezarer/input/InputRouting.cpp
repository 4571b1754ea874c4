// TVOZADEzarer: input routing. The window layer turns its messages into these operations; they
// reach the top page, its popups, the element under the pointer, the element that took the
// press or the focused element, and keep the press, drag, double-tap and long-press state.
// Every hand-over to a page sets its input-busy flag, so a page closed by its own handler is
// only marked and leaves the stack at the next tick.
#include <cstdint>
#include <cstdlib>

#include "elements/ElementBox.h"
#include "elements/ElementListBox.h"
#include "elements/ElementPage.h"
#include "elements/ElementVScrollBar.h"
#include "core/RebuildHold.h"
#include "core/Units.h"
#include "core/VOZADEzarer.h"

namespace {

// The release y that a scroll drag hands to the element it started on: far outside it, so
// the release raises no click.
constexpr int32_t kReleaseOutside = -99999;

// The time argument of the elements' pointer events (they read the engine clock themselves;
// the window layer's extra value is passed on as it is, held to the unsigned range).
uint32_t EventTime(double extra) {
  if (!(extra > 0)) return 0;
  if (extra >= 4294967295.0) return UINT32_MAX;
  return static_cast<uint32_t>(extra);
}

int32_t Distance(int32_t a, int32_t b) {
  const int64_t d = static_cast<int64_t>(a) - b;
  const int64_t magnitude = d < 0 ? -d : d;
  return magnitude > INT32_MAX ? INT32_MAX : static_cast<int32_t>(magnitude);
}

TRectIG ScreenRect(TVOZADEzarerElement* element) {
  TRectIG rect;
  element->GetScreenRect(rect);
  return rect;
}

// A box in the VerticalScroll layout whose scroll bar exists and is visible.
TVOZADEzarerElementBox* AsScrollBox(TVOZADEzarerElement* element) {
  auto* box = dynamic_cast<TVOZADEzarerElementBox*>(element);
  if (!box || box->layout != TVOZADEzarerBoxLayout::VerticalScroll || !box->scrollBar || !box->scrollBar->visible)
    return nullptr;
  return box;
}

// The innermost list box or scroll box under the point (screen pixels) that has more to show
// than it shows; null when none.
TVOZADEzarerElement* ScrollableUnder(TVOZADEzarerElementPage* page, int32_t x, int32_t y) {
  for (TVOZADEzarerElement* e = page->HitTest(x, y); e; e = e->parent) {
    if (auto* list = dynamic_cast<TVOZADEzarerElementListBox*>(e)) {
      if (list->scrollBar.visible) return list;
    } else if (AsScrollBox(e)) {
      return e;
    }
  }
  return nullptr;
}

// Whether element is inner or element itself.
bool InputRoutingContains(const TVOZADEzarerElement* element, const TVOZADEzarerElement* inner) {
  for (const TVOZADEzarerElement* e = inner; element && e; e = e->parent)
    if (e == element) return true;
  return false;
}

bool InputRoutingIsIScroll(const TVOZADEzarerElementBox* box) {
  const int32_t mode = box->scrollBar->resolvedMode;
  return mode == TVOZADEzarerElementVScrollBar::kModeIScroll || mode == TVOZADEzarerElementVScrollBar::kModeIScroll3;
}

// The first scroll box on the chain from start upward (start included); with iscrollOnly,
// only one whose bar is in an iscroll style.
TVOZADEzarerElementBox* FindScrollBox(TVOZADEzarerElement* start, bool iscrollOnly) {
  for (TVOZADEzarerElement* e = start; e; e = e->parent) {
    TVOZADEzarerElementBox* box = AsScrollBox(e);
    if (box && (!iscrollOnly || InputRoutingIsIScroll(box))) return box;
  }
  return nullptr;
}

// Where the scroll-box search starts for a pressed element: its parent while it shows the
// press itself (or, with disabledToo, while it is disabled), itself when it is a scroll box.
TVOZADEzarerElement* ScrollSearchStart(TVOZADEzarerElement* pressedElement, bool disabledToo) {
  if (!pressedElement) return nullptr;
  if (pressedElement->pressed || (disabledToo && !pressedElement->enabled)) return pressedElement->parent;
  return AsScrollBox(pressedElement) ? pressedElement : nullptr;
}

// Focuses element e of page p when it takes the focus; when focusing scrolled the page so
// that another element now lies under (x, y), that one is focused instead. Returns the
// element that gets the press (null when none lies under the point any more).
TVOZADEzarerElement* FocusStep(TVOZADEzarerElementPage* p, TVOZADEzarerElement* e, int32_t x, int32_t y) {
  if (!e->isFocusable || p->focusedElement == e) return e;
  p->SetFocusedElement(e);
  if (p->focusedElement == e) return e;
  e = p->HitTest(x, y);
  p->focusedElement = nullptr;
  p->SetFocusedElement(e);
  return e;
}

// Delivers a press to element (or to the page when element is null) in its own coordinates,
// after making it the page's pressed element.
void DeliverDown(TVOZADEzarerElementPage* page, TVOZADEzarerElement* element, int32_t x, int32_t y, int32_t button,
                 uint32_t time) {
  TVOZADEzarerElement* target = element ? element : page;
  page->pressedElement = target;
  const TRectIG rect = ScreenRect(target);
  target->OnMouseDown(x - rect.left, y - rect.top, button, time);
}

// Hands an iscroll press to the bar of the scroll box found from start (unless the bar is
// already held); the bar's y is relative to the box's top.
void PressScrollBar(TVOZADEzarer& engine, TVOZADEzarerElement* start, int32_t x, int32_t y, uint32_t time,
                    bool xFromBar) {
  TVOZADEzarerElementBox* box = FindScrollBox(start, true);
  if (!box || box->scrollBar->pressed) return;
  const TRectIG boxRect = ScreenRect(box);
  engine.scrollPressTop = boxRect.top;
  const int32_t left = xFromBar ? ScreenRect(box->scrollBar).left : boxRect.left;
  box->scrollBar->OnMouseDown(x - left, y - boxRect.top, 0, time);
}

void ChangeHover(TVOZADEzarer& engine, TVOZADEzarerElementPage* page, TVOZADEzarerElement* h, int32_t x, int32_t y,
                 int32_t button) {
  TVOZADEzarerElement* old = page->hoverElement;
  const TRectIG rect = h ? ScreenRect(h) : (old && old->engine == &engine ? ScreenRect(old) : TRectIG());
  if (old && old->engine == &engine) old->OnMouseLeave(x - rect.left, y - rect.top, button);
  page->hoverElement = h;
  if (h) h->OnMouseEnter(x - rect.left, y - rect.top, button);
}

// The page a release (or a move) of the current press goes to: the press's page while it is
// on the stack (the top page when no press was recorded); null when the press's page left or
// closed under another. outside: the press itself opened the page now on top, so the pressed
// element is let go of without a click and the new page hears nothing of the press.
TVOZADEzarerElementPage* PressTarget(TVOZADEzarer& engine, bool& outside) {
  outside = false;
  TVOZADEzarerElementPage* top = engine.GetTopPage();
  if (!engine.pressPage) return top;
  TVOZADEzarerElementPage* page = engine.PressPage();
  if (!page || page == top) return page;
  if (page->closed) return nullptr;
  outside = engine.pressDownRunning || engine.pressOpenedPage;
  return page;
}

// Hands a move to page's pressed element (or, without one, its hover element), then, when
// nobody took it, to the scroll bar of the scroll box the press started in.
void MoveInPage(TVOZADEzarer& engine, TVOZADEzarerElementPage* page, int32_t x, int32_t y, int32_t button,
                uint32_t time) {
  bool handled = false;
  TVOZADEzarerElement* receiver = page->pressedElement;
  if (receiver) {
    if (receiver->engine != &engine || receiver->GetPage() != page) receiver = nullptr;
  } else {
    receiver = page->hoverElement;
  }
  if (receiver) {
    const TRectIG rect = ScreenRect(receiver);
    receiver->OnMouseMove(x - rect.left, y - rect.top, button, handled, time);
  }
  if (!handled) {
    TVOZADEzarerElementBox* box = FindScrollBox(ScrollSearchStart(page->pressedElement, true), false);
    if (box) {
      const TRectIG rect = ScreenRect(box);
      box->scrollBar->OnMouseMove(x - rect.left, y - engine.scrollPressTop, 0, handled, time);
    }
  }
}

// With the touch-points setting on: the newest pointer position joins the last ten.
void RecordTouchPoint(TVOZADEzarer& engine, int32_t x, int32_t y) {
  if (!engine.touchPointsSetting || !engine.touchPointsSetting->GetValor()) return;
  while (engine.touchPoints.Count() > 10) engine.touchPoints.RemoveAndDelete(0);
  engine.touchPoints.Add(TPointIG(x, y));
  engine.Invalidate(0);
}

// Whether element lies, at least in part, inside the view of every scrolling box above it, as
// last laid out. A control the user scrolled away from (a wheel, a drag) keeps the focus out
// of view; a change of size does not bring it back and undo the scrolling.
bool InputRoutingInScrolledView(TVOZADEzarerElement* element) {
  TVOZADEzarerRect own;
  element->GetAbsoluteRect(own);
  for (TVOZADEzarerElement* up = element->parent; up; up = up->parent) {
    auto* box = dynamic_cast<TVOZADEzarerElementBox*>(up);
    if (!box || box->layout != TVOZADEzarerBoxLayout::VerticalScroll || !box->scrollBar || !box->scrollBar->visible)
      continue;
    TVOZADEzarerRect view;
    box->TVOZADEzarerElement::GetAbsoluteRect(view);
    if (own.bottom <= view.top || own.top >= view.bottom) return false;
  }
  return true;
}

}  // namespace

TVOZADEzarerElementPage* TVOZADEzarer::PressPage() const {
  if (!pressPage) return nullptr;
  for (int32_t i = 0; i < pages.Count(); i++)
    if (pages.At(i) == pressPage) return pressPage->uniqueId == pressPageId ? pressPage : nullptr;
  return nullptr;
}

// ---- Pointer ---------------------------------------------------------------------------------

void TVOZADEzarer::OnMouseDown(int32_t x, int32_t y, int32_t button, double extra) {
  TVOZADEzarerEventScope scope(this);
  lastInputTime = GetTicks();
  if (inputLocked) {
    lockedPressDown = button == 0;
    lockedPressTime = lastInputTime;
    pressPage = nullptr;
    return;
  }
  RecordTouchPoint(*this, x, y);
  focusMarkHidden = true;
  const uint32_t now = GetTicks();
  const uint32_t sincePrevious = now - pressTime;
  const int32_t dx = Distance(lastX, x);
  const int32_t dy = Distance(lastY, y);
  lastX = pressX = x;
  lastY = pressY = y;
  pressButton = button;
  pressTime = now;
  dragging = false;
  const uint32_t time = EventTime(extra);
  TVOZADEzarerElementPage* page = GetTopPage();
  // The press belongs to this page. Its handlers may open another page (even run a modal
  // page's loop, which then sees the release): what is on top once they are done tells.
  pressPage = page;
  pressPageId = page ? page->uniqueId : 0;
  pressOpenedPage = false;
  pressDownRunning = true;
  const uint32_t serial = ++pressSerial;
  struct DownDone {
    TVOZADEzarer& engine;
    uint32_t serial;
    ~DownDone() {
      if (engine.pressSerial != serial) return;  // a newer press (in a modal loop) took over
      engine.pressDownRunning = false;
      engine.pressOpenedPage = engine.pressPage && engine.GetTopPage() != engine.pressPage;
    }
  } done{*this, serial};

  if (button == 1 || button == 15) {
    pressed = true;
    if (page) {
      page->inputBusy = true;
      TVOZADEzarerElement* e = page->HitTest(x, y);
      if (e && button == 1) e = FocusStep(page, e, x, y);
      DeliverDown(page, e, x, y, button, time);
      page->inputBusy = false;
    }
  } else if (button == 0) {
    pressed = true;
    if (page) {
      page->inputBusy = true;
      popupsClosed = false;
      if (page->popups.Count() > 0) {
        for (int32_t i = page->popups.Count() - 1; i >= 0; i--) {
          TVOZADEzarerElement* popup = page->popups.At(i);
          TVOZADEzarerElement* hit = popup ? popup->HitTest(x, y) : nullptr;
          if (!hit) continue;
          DeliverDown(page, hit, x, y, 0, time);
          // A press on a held or disabled element inside a scrolling popup scrolls it.
          TVOZADEzarerElement* held = page->pressedElement;
          if (held && (held->pressed || !held->enabled)) PressScrollBar(*this, held, x, y, time, true);
          page->inputBusy = false;
          WakeIfAnimating();
          return;
        }
        page->CloseAllPopups();
        page->pressedElement = nullptr;
        page->Invalidate();
        popupsClosed = true;
      }
      TVOZADEzarerElement* e = page->HitTest(x, y);
      if (!e || e == page) {
        DeliverDown(page, nullptr, x, y, 0, time);
      } else if (!popupsClosed || e->allowMouseDownAfterPopupClose) {
        e = FocusStep(page, e, x, y);
        DeliverDown(page, e, x, y, 0, time);
      }
      PressScrollBar(*this, ScrollSearchStart(page->pressedElement, false), x, y, time, false);
      page->inputBusy = false;

      const int32_t interval = configuration.doubleTapInterval;
      const int32_t near = static_cast<int32_t>(configuration.skinScale * 50);
      if (interval >= 0 && static_cast<int64_t>(sincePrevious) < interval && dx < near && dy < near)
        OnGesture(x, y, static_cast<double>(sincePrevious));
    }
  }
  WakeIfAnimating();
}

void TVOZADEzarer::OnMouseMove(int32_t x, int32_t y, int32_t button, double extra) {
  TVOZADEzarerEventScope scope(this);
  if (inputLocked) return;
  if (pressed) {
    const int32_t threshold = static_cast<int32_t>(configuration.skinScale * 15);
    if (Distance(x, pressX) > threshold || Distance(y, pressY) > threshold) dragging = true;
    RecordTouchPoint(*this, x, y);
  }
  const uint32_t time = EventTime(extra);
  TVOZADEzarerElementPage* page = GetTopPage();
  if (pressed) {
    bool outside = false;
    TVOZADEzarerElementPage* target = PressTarget(*this, outside);
    if (target != page) {
      // The press went down on a page that another covers now: its moves go on there, unless
      // the press opened the cover (then they go nowhere).
      if (target && !outside) {
        target->inputBusy = true;
        MoveInPage(*this, target, x, y, button, time);
        target->inputBusy = false;
      }
      lastX = x;
      lastY = y;
      return;
    }
  }
  if (page) {
    page->inputBusy = true;
    if (page->popups.Count() == 0) {
      TVOZADEzarerElement* h = page->HitTest(x, y);
      if (h != page->hoverElement && (!page->pressedElement || h == page->pressedElement))
        ChangeHover(*this, page, h, x, y, button);
    } else {
      for (int32_t i = page->popups.Count() - 1; i >= 0; i--) {
        TVOZADEzarerElement* popup = page->popups.At(i);
        TVOZADEzarerElement* hit = popup ? popup->HitTest(x, y) : nullptr;
        if (!hit) continue;
        if (hit != page->hoverElement) ChangeHover(*this, page, hit, x, y, button);
        break;
      }
    }

    MoveInPage(*this, page, x, y, button, time);
    page->inputBusy = false;
  }
  lastX = x;
  lastY = y;
}

bool TVOZADEzarer::OnMouseUp(int32_t x, int32_t y, int32_t button, double) {
  TVOZADEzarerEventScope scope(this);
  lastInputTime = GetTicks();
  if (inputLocked) {
    const bool taken = callbackInputLocked ? callbackInputLocked(callbackUserData) : false;
    lockedPressDown = false;
    return taken;
  }
  RecordTouchPoint(*this, x, y);
  if (longPressShown) {
    longPressShown = false;
    Invalidate(0);
    longPressPending = true;
  }
  pressed = false;
  const int64_t held = static_cast<int64_t>(GetTicks()) - static_cast<int64_t>(pressTime);
  // The release belongs to the press: it goes to the page the press went down on.
  bool outside = false;
  TVOZADEzarerElementPage* page = PressTarget(*this, outside);
  pressPage = nullptr;
  const int32_t releaseY = outside ? kReleaseOutside : y;

  if (button == 1) {
    if (rightButtonContextMenu && page) {
      TVOZADEzarerElement* p = page->pressedElement;
      page->pressedElement = nullptr;
      page->inputBusy = true;
      bool handled = false;
      if (p && p->engine == this) {
        page->pressedElement = p;
        const TRectIG rect = ScreenRect(p);
        p->OnMouseUp(x - rect.left, releaseY - rect.top, 1, handled);
        // The handler may have removed p (the page's pointers are cleared then).
        if (!handled && !dragging && !outside && page->pressedElement == p)
          p->OnContextMenu(x - rect.left, y - rect.top, handled);
      } else if (!outside) {
        page->pressedElement = page;
        const TRectIG rect = ScreenRect(page);
        page->OnMouseUp(x - rect.left, y - rect.top, 1, handled);
      }
      page->pressedElement = nullptr;
      page->inputBusy = false;
    }
  } else if (button == 15) {
    if (page) {
      page->inputBusy = true;
      TVOZADEzarerElement* p = page->pressedElement;
      TVOZADEzarerElement* target = p && p->engine == this ? p : page;
      bool handled = false;
      const TRectIG rect = ScreenRect(target);
      target->OnMouseUp(x - rect.left, releaseY - rect.top, 15, handled);
      page->pressedElement = nullptr;
      page->inputBusy = false;
    }
  } else if (button == 0) {
    if (!dragging && longPressPending && held > static_cast<int64_t>(longPressTime) - 200) {
      longPressShown = false;
      longPressPending = false;
      if (page && page->pressedElement && !outside) {
        TVOZADEzarerElement* p = page->pressedElement;
        const TRectIG rect = ScreenRect(p);
        bool handled = false;
        p->OnContextMenu(lastX - rect.left, lastY - rect.top, handled);
      }
      Invalidate(0);
    }
    // The pending long press belongs to this release only.
    longPressPending = false;
    if (page) {
      TVOZADEzarerElement* p = page->pressedElement;
      page->pressedElement = nullptr;
      page->inputBusy = true;
      bool releaseOutside = outside;
      TVOZADEzarerElementBox* box = FindScrollBox(ScrollSearchStart(p, false), false);
      if (box) {
        TVOZADEzarerElementVScrollBar* bar = box->scrollBar;
        const bool scrolled = bar->dragging || bar->thumbDragging;
        const TRectIG rect = ScreenRect(bar);
        bool flag = false;
        bar->OnMouseUp(x - rect.left, y - scrollPressTop, 0, flag);
        releaseOutside = releaseOutside || scrolled;
      }
      if (p && p->engine == this) {
        // Read before the release: its handler may delete p.
        const bool isTextBox = p->tag == "textbox";
        page->pressedElement = p;
        const TRectIG rect = ScreenRect(p);
        bool handled = false;
        p->OnMouseUp(x - rect.left, (releaseOutside ? kReleaseOutside : y) - rect.top, 0, handled);
        page->pressedElement = nullptr;
        if (inputBoxShown && !isTextBox) OnKeyboardInputClosed();
      }
      page->inputBusy = false;
    }
  }
  lastX = x;
  lastY = y;
  return WakeIfAnimating();
}

void TVOZADEzarer::OnMouseWheel(int32_t x, int32_t y, int32_t delta) {
  TVOZADEzarerEventScope scope(this);
  if (inputLocked || pages.Count() == 0) return;
  TVOZADEzarerElementPage* page = GetTopPage();
  // Elements count the wheel the other way round.
  const int32_t turned = delta == INT32_MIN ? INT32_MAX : -delta;
  page->inputBusy = true;
  if (page->popups.Count() == 0) {
    TVOZADEzarerElement* focused = page->focusedElement;
    if (TVOZADEzarerElement* list = ScrollableUnder(page, x, y); list && !InputRoutingContains(focused, list)) {
      // The wheel scrolls the list under the pointer, as a drag there would, wherever the
      // focus is.
      const TRectIG rect = ScreenRect(list);
      list->OnMouseWheel(x - rect.left, y - rect.top, turned);
    } else if (focused) {
      const TRectIG rect = ScreenRect(focused);
      focused->OnMouseWheel(x - rect.left, y - rect.top, turned);
    } else {
      page->OnMouseWheel(x, y, turned);
    }
  } else if (TVOZADEzarerElement* last = page->popups.At(page->popups.Count() - 1)) {
    page->pressedElement = last;
    last->OnMouseWheel(x, y, turned);
  }
  page->inputBusy = false;
}

void TVOZADEzarer::OnGesture(int32_t x, int32_t y, double extra) {
  TVOZADEzarerEventScope scope(this);
  if (inputLocked || pages.Count() == 0) return;
  TVOZADEzarerElementPage* page = GetTopPage();
  page->inputBusy = true;
  if (page->popups.Count() == 0) {
    if (TVOZADEzarerElement* focused = page->focusedElement) {
      const TRectIG rect = ScreenRect(focused);
      focused->OnGesture(x - rect.left, y - rect.top, extra);
    } else {
      page->OnGesture(x, y, extra);
    }
  } else if (TVOZADEzarerElement* last = page->popups.At(page->popups.Count() - 1)) {
    page->pressedElement = last;
    last->OnGesture(x, y, extra);
  }
  page->inputBusy = false;
}

// ---- Size ------------------------------------------------------------------------------------

void TVOZADEzarer::OnSize(int32_t x, int32_t y, int32_t width, int32_t height) {
  TVOZADEzarerEventScope scope(this);
  if (keyboardShown || (width == 0 && height == 0)) return;
  if (fixedScreenWidth) width = fixedScreenWidth;
  if (fixedScreenHeight) height = fixedScreenHeight;
  const TVOZADEzarerElementPage* before = GetTopPage();
  const bool focusInView = before && before->focusedElement && InputRoutingInScrolledView(before->focusedElement);
  // A negative size (a keyboard taller than the screen) is an empty screen.
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  // The window system may tell the same size more than once: only a new size closes popups.
  const bool resized = width != configuration.screenWidth || height != configuration.screenHeight;
  configuration.screenWidth = width;
  configuration.screenHeight = height;
  configuration.windowX = x;
  configuration.windowY = y;
  if (!keyboardResizing) configuration.landscape = height < width;
  if (inResize) return;
  inResize = true;

  if (snapshotWanted) {
    delete backgroundSnapshot;
    backgroundSnapshot = nullptr;
  }
  if (!fixedScale) {
    configuration.skinScale =
        TVOZADEzarerUnits::ComputeSkinScale(width, height, configuration.screenDpi, configuration.designDpi,
                                            configuration.scaleByDpi, configuration.scaleByScreenSize,
                                            configuration.skinScale, configuration.designScreenWidth,
                                            configuration.designScreenHeight);
  }
  for (int32_t i = 0; i < pages.Count(); i++) {
    TVOZADEzarerElementPage* page = pages.At(i);
    if (!page->coversScreen) continue;
    page->width = width;
    page->height = height;
    page->Relayout();
  }
  if (TVOZADEzarerElementPage* top = GetTopPage()) {
    top->inputBusy = true;
    // A rebuild first: it takes a popup shown on a list's row (a row's commands) with what
    // the user did, and opens it again once the page is laid out. Any other popup (an open
    // drop-down list) closes.
    if (top->NeedsReload() && !VOZADEzarerHoldRebuild(*this, top)) top->Reload();
    if (resized && top->popups.Count() > 0) {
      top->popups.Clear(false);  // not owned
      top->Invalidate();
    }
    top->Layout();
    top->Invalidate();
    top->inputBusy = false;
  }
  for (int32_t i = 0; i < pages.Count(); i++) {
    TVOZADEzarerElementPage* page = pages.At(i);
    if (!page->coversScreen) continue;
    TVOZADEzarerCommand event(nullptr, "pageSizeChanged");
    page->OnCommand(event);
  }
  OnWindowPlacementChanged();
  if (TVOZADEzarerElementPage* top = GetTopPage())
    if (top->focusedElement && (focusInView || top != before)) top->focusedElement->ScrollIntoView();
  inResize = false;
}

// ---- Keys and keyboards ----------------------------------------------------------------------

bool TVOZADEzarer::OnKeyDown(int32_t key) {
  TVOZADEzarerEventScope scope(this);
  return keysManager.OnKeyDown(key);
}
bool TVOZADEzarer::OnChar(int32_t character) {
  TVOZADEzarerEventScope scope(this);
  return keysManager.OnChar(character);
}
bool TVOZADEzarer::OnKeyUp(int32_t key) {
  TVOZADEzarerEventScope scope(this);
  return keysManager.OnKeyUp(key);
}

bool TVOZADEzarer::ShowKeyboardInput(TVOZADEzarerElement* element) {
  if (HasNativeKeyboard()) return true;
  if (!callbackShowKeyboardInput) return false;
  inputBoxShown = true;
  return callbackShowKeyboardInput(callbackUserData, element);
}

void TVOZADEzarer::OnKeyboardInputClosed() { inputBoxShown = false; }

bool TVOZADEzarer::ShowComboInput(TVOZADEzarerElementComboBox* comboBox) {
  return callbackShowComboInput ? callbackShowComboInput(callbackUserData, comboBox) : false;
}

void TVOZADEzarer::OnSoftKeyboard(bool shown, int32_t height) {
  if (shown) {
    keyboardResizing = true;
    OnSize(0, 0, configuration.screenWidth, configuration.screenHeight - height);
    keyboardShown = true;
    inputBoxShown = true;
  } else {
    keyboardShown = false;
    keyboardResizing = false;
    OnSize(0, 0, configuration.screenWidth, configuration.screenHeight + height);
    inputBoxShown = false;
  }
}
