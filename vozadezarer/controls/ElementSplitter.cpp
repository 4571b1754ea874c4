// TVOZADEzarerElementSplitter: see ElementSplitter.h.
#include "controls/ElementSplitter.h"

#include <algorithm>

#include "IDC.h"
#include "core/Units.h"
#include "core/VOZADEzarer.h"

namespace {

}  // namespace

TVOZADEzarerElementSplitter::TVOZADEzarerElementSplitter() {
  tag = "splitter";
  minimumHeight = 5;
  minimumWidth = 5;
  isFocusable = true;
}

void TVOZADEzarerElementSplitter::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                         TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  // Once per object, like the font size: the element gets its uniqueId in its first Create,
  // and a second Create keeps the minimums it has. Attributes of the description, applied by
  // the element's Create, replace them.
  if (!stream && node && uniqueId == 0) {
    const float scale = engine_ ? engine_->configuration.skinScale : 1.0f;
    minimumHeight = VOZADEzarerScaleTrunc(minimumHeight, scale);
    minimumWidth = VOZADEzarerScaleTrunc(minimumWidth, scale);
  }
  TVOZADEzarerElement::Create(engine_, page_, parent_, node, stream);
}

int32_t TVOZADEzarerElementSplitter::GetPreferredHeight(int32_t) { return minimumHeight; }

int32_t TVOZADEzarerElementSplitter::GetPreferredWidth(int32_t) { return minimumWidth; }

void TVOZADEzarerElementSplitter::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc) return;
  const int32_t x = originX + left, y = originY + top;
  const TRectIG rect(x, y, x + GetWidth(), y + GetHeight());
  int32_t state = kStateNormal;
  if (IsPressed())
    state = kStatePressed;
  else if (IsFocused())
    state = kStateFocus;
  else if (IsHovered())
    state = kStateHover;
  TRectIG inner = rect;
  TVOZADEzarerBorder::InsetRect(inner, borders[state]);
  backgrounds[state].Paint(idc, inner);
  borders[state].Paint(idc, rect);
}

bool TVOZADEzarerElementSplitter::IsHorizontal() { return GetWidth() > GetHeight(); }

TVOZADEzarerElement* TVOZADEzarerElementSplitter::Target(bool& next) {
  TVOZADEzarerElement* sibling = GetNextSibling();
  if (sibling && (IsHorizontal() ? sibling->minimumHeight : sibling->minimumWidth) != 0) {
    next = true;
    return sibling;
  }
  next = false;
  return GetPreviousSibling();
}

void TVOZADEzarerElementSplitter::OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t time) {
  if (!enabled) {
    TVOZADEzarerElement::OnMouseDown(x, y, button, time);
    return;
  }
  pressed = 1;
  bool next = false;
  Target(next);
  if (IsHorizontal())
    pressOffset = next ? y - GetHeight() : y;
  else
    pressOffset = next ? x - GetWidth() : x;
  Invalidate();
}

void TVOZADEzarerElementSplitter::OnMouseMove(int32_t x, int32_t y, int32_t button, bool& handled, uint32_t time) {
  if (!enabled) {
    TVOZADEzarerElement::OnMouseMove(x, y, button, handled, time);
    return;
  }
  if (!pressed || !parent) return;
  bool next = false;
  TVOZADEzarerElement* target = Target(next);
  if (!target) return;
  TRectIG P, R;
  parent->GetScreenRect(P);
  GetScreenRect(R);
  // 64-bit sums: pointer positions far outside the window must not wrap around.
  if (IsHorizontal()) {
    const int64_t size = next ? int64_t(P.bottom) + pressOffset - R.top - y : int64_t(y) + R.top - pressOffset - P.top;
    // A parent no taller than the splitter leaves 1 pixel as the only size.
    const int64_t most = std::max<int64_t>(1, int64_t(P.Height()) - GetHeight());
    target->minimumHeight = target->maximumHeight = VOZADEzarerSaturateInt32(std::min(most, std::max<int64_t>(1, size)));
  } else {
    const int64_t size = next ? int64_t(P.right) + pressOffset - R.left - x : int64_t(x) + R.left - pressOffset - P.left;
    const int64_t most = std::max<int64_t>(1, int64_t(P.Width()) - GetWidth());
    target->minimumWidth = target->maximumWidth = VOZADEzarerSaturateInt32(std::min(most, std::max<int64_t>(1, size)));
  }
  // The drag is the splitter's: an enclosing scrolling box must not scroll with it.
  handled = true;
  target->ClearSizeCache();
  parent->ClearSizeCache();
  parent->Relayout();
  parent->Invalidate();
  if (!onCommand.IsEmpty()) {
    const DString command = onCommand;  // the handler may change onCommand
    RaiseCommand(command.c_str(), 0, 0, true);
  }
}

void TVOZADEzarerElementSplitter::OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) {
  if (!enabled) {
    TVOZADEzarerElement::OnMouseUp(x, y, button, handled);
    return;
  }
  pressed = 0;
  Invalidate();
}
