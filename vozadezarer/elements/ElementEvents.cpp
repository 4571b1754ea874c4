// TVOZADEzarerElement: the base behaviour of the event slots and of the command operations.
// Events an element does not use pass to its parent (pointer positions moved into the
// parent's coordinates); commands climb the parent chain until an element handles them.
#include "core/Command.h"
#include "elements/Element.h"
#include "elements/ElementPage.h"
#include "core/VOZADEzarer.h"
#include "KeyCodes.h"

namespace {

// Bits of PlaySound's flags argument that an element's command sound sets (both of the
// sound's flags).
constexpr int32_t kCommandSoundFlags = 0x1 | 0x2;

}  // namespace

TVOZADEzarerElement* TVOZADEzarerElement::HitTest(int32_t x, int32_t y) {
  if (!isClickable) return nullptr;
  if (x < left || x >= left + GetWidth() || y < top || y >= top + GetHeight()) return nullptr;
  return this;
}

void TVOZADEzarerElement::OnMouseEnter(int32_t x, int32_t y, int32_t buttons) {
  if (enabled && isFocusable) {
    hover = true;
    if (parent && parent->propagateState) parent->OnMouseEnter(x, y, buttons);
    Invalidate();
  } else if (parent) {
    parent->OnMouseEnter(x, y, buttons);
  }
}

void TVOZADEzarerElement::OnMouseLeave(int32_t x, int32_t y, int32_t buttons) {
  if ((enabled && isFocusable) || hover) {
    hover = false;
    if (parent && parent->propagateState) parent->OnMouseLeave(x, y, buttons);
    Invalidate();
  } else if (parent) {
    parent->OnMouseLeave(x, y, buttons);
  }
}

void TVOZADEzarerElement::OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t time) {
  if (isFocusable) {
    TVOZADEzarerElementPage* owner = GetPage();
    if (owner && !IsFocused()) owner->SetFocusedElement(this);
  }
  if (onCommand.IsEmpty() || button != 0) {
    if (parent) parent->OnMouseDown(x + left, y + top, button, time);
    return;
  }
  pressed = 1;
  if (parent && parent->propagateState) parent->OnMouseDown(x, y, 0, time);
  Invalidate();
}

void TVOZADEzarerElement::OnMouseMove(int32_t x, int32_t y, int32_t button, bool& handled, uint32_t time) {
  if (parent) parent->OnMouseMove(x + left, y + top, button, handled, time);
}

void TVOZADEzarerElement::OnMouseWheel(int32_t x, int32_t y, int32_t delta) {
  if (parent) parent->OnMouseWheel(x + left, y + top, delta);
}

void TVOZADEzarerElement::OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) {
  TVOZADEzarerElementPage* owner = GetPage();
  if (onCommand.IsEmpty() || button != 0 || !owner || owner->GetOutermostPage()->popups.Count() > 0) {
    if (parent) parent->OnMouseUp(x + left, y + top, button, handled);
    return;
  }
  pressed = 0;
  if (parent && parent->propagateState) parent->OnMouseUp(x, y, 0, handled);
  Invalidate();
  // A release outside the element cancels the click without a command.
  if (x >= 0 && x < width && y >= 0 && y < height && enabled) {
    const DString command = onCommand;  // the handler may change onCommand
    RaiseCommand(command.c_str(), x + left, y + top, true);
  }
}

void TVOZADEzarerElement::OnGesture(int32_t x, int32_t y, double factor) {
  if (parent) parent->OnGesture(x + left, y + top, factor);
}

void TVOZADEzarerElement::OnContextMenu(int32_t x, int32_t y, bool& handled) {
  if (!onContextMenuCommand.IsEmpty()) {
    TRectIG screen;
    GetScreenRect(screen);
    const DString command = onContextMenuCommand;
    RaiseCommand(command.c_str(), x + screen.left, y + screen.top, true);
    handled = true;
    return;
  }
  if (parent) parent->OnContextMenu(x + left, y + top, handled);
}

namespace {

// Whether the key acts on element as a tap does: Return on a focusable, enabled element with
// a command of its own (a picture or a canvas that the page made a control).
bool ActsOn(const TVOZADEzarerElement& element, int32_t key) {
  return key == VK_RETURN && element.isFocusable && element.enabled && !element.onCommand.IsEmpty();
}

}  // namespace

void TVOZADEzarerElement::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  if (ActsOn(*this, key)) {
    pressed = 1;
    handled = true;
    Invalidate();
    return;
  }
  if (parent) parent->OnKeyDown(key, handled, handled2);
}

void TVOZADEzarerElement::OnChar(int32_t character, bool& handled, bool& handled2, int32_t extra) {
  if (parent) parent->OnChar(character, handled, handled2, extra);
}

void TVOZADEzarerElement::OnKeyUp(int32_t key, bool& handled, int32_t heldMs) {
  // Only the release of a press this element took itself (a control that answered the key
  // down its own way keeps the key up too).
  if (ActsOn(*this, key) && pressed) {
    pressed = 0;
    handled = true;
    Invalidate();
    const DString command = onCommand;  // the handler may change onCommand
    RaiseCommand(command.c_str(), 0, 0, true);
    return;
  }
  if (parent) parent->OnKeyUp(key, handled, heldMs);
}

bool TVOZADEzarerElement::Click() {
  pressed = 1;
  const DString command = onCommand;
  return RaiseCommand(command.c_str(), 0, 0, false);
}

void TVOZADEzarerElement::CancelClick() { pressed = 0; }

void TVOZADEzarerElement::OnGotFocus() {
  if (linkedElement) {
    linkedElement->focusMark = true;
    linkedElement->ScrollIntoView();
  }
  Invalidate();
}

void TVOZADEzarerElement::OnLostFocus(TVOZADEzarerElement*) {
  if (linkedElement) linkedElement->focusMark = false;
  Invalidate();
}

bool TVOZADEzarerElement::OnDragDrop(int32_t x, int32_t y, const VectorS<TStringNomFitx>* files, const DString& text,
                                     bool isDrop) {
  return parent ? parent->OnDragDrop(x, y, files, text, isDrop) : false;
}

void TVOZADEzarerElement::OnCommand(TVOZADEzarerCommand& command) {
  if (parent && !command.name.IsEmpty()) parent->OnCommand(command);
}

namespace {

// The elapsed field of a command: while the element's timer runs, the ticks since its
// previous command (which becomes now); else 0.
int32_t TakeElapsed(TVOZADEzarerElement& element) {
  if (!element.timerRegistered || !element.engine) return 0;
  const uint32_t now = element.engine->GetTicks();
  const int32_t elapsed = static_cast<int32_t>(now - element.lastCommandTime);
  element.lastCommandTime = now;
  return elapsed;
}

}  // namespace

bool TVOZADEzarerElement::RaiseCommand(const char* command, int32_t x, int32_t y, bool playSound) {
  if (!parent) return true;
  TVOZADEzarerCommand record(this, command ? command : "", x, y);
  record.elapsed = TakeElapsed(*this);
  if (playSound && !onCommandSound.IsEmpty() && engine) engine->PlaySound(onCommandSound, kCommandSoundFlags);
  parent->OnCommand(record);
  return record.result;
}

void TVOZADEzarerElement::PostCommand(const char* command, int32_t x, int32_t y, void* object) {
  if (!engine) return;
  DString text("VOZADEzarerElement:");
  text << static_cast<int>(uniqueId) << ":" << (command ? command : "");
  TVOZADEzarerCommand record(this, text.c_str(), x, y);
  record.object = object;
  record.elapsed = TakeElapsed(*this);
  engine->PostEvent(record);
}
