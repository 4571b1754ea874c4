// TVOZADEzarerElementCanvas: see ElementCanvas.h.
#include "controls/ElementCanvas.h"

TVOZADEzarerElementCanvas::TVOZADEzarerElementCanvas() { tag = "canvas"; }

TVOZADEzarerElementCanvas::~TVOZADEzarerElementCanvas() = default;

void TVOZADEzarerElementCanvas::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc) return;
  const TRectIG outer(originX + left, originY + top, originX + left + GetWidth(), originY + top + GetHeight());
  int32_t state = kStateNormal;
  // The first match wins: a focused canvas under the pointer takes the focus look, because hover
  // is tested last.
  if (!enabled)
    state = kStateDisabled;
  else if (pressed)
    state = kStatePressed;
  else if (IsFocused())
    state = kStateFocus;
  else if (hover)
    state = kStateHover;
  // InsetRect shrinks the rectangle it is given, so it gets a copy and the border is still drawn
  // on the full outer one.
  TRectIG inner = outer;
  TVOZADEzarerBorder::InsetRect(inner, borders[state]);
  backgrounds[state].Paint(idc, inner);
  borders[state].Paint(idc, outer);
}

void TVOZADEzarerElementCanvas::CopyFrom(const TVOZADEzarerElement* source) { TVOZADEzarerElement::CopyFrom(source); }
