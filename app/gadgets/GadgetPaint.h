// Small painting helpers shared by the application's gadgets and user controls: the state an
// element paints in, its background and border, and its inner rectangle.
#pragma once

#include <cstdint>

#include "Values.h"

class IDC;
class TDibIG;
class TVOZADEzarerElement;

// The element's rectangle on the drawing context for a paint at (originX, originY).
TRectIG GadgetOuterRect(TVOZADEzarerElement& element, int32_t originX, int32_t originY);
// Paints the element's background and border in its current state; returns its rectangle.
TRectIG GadgetPaintFrame(TVOZADEzarerElement& element, IDC* idc, int32_t originX, int32_t originY);
// The rectangle inside the border of the current state and the padding.
TRectIG GadgetInnerRect(TVOZADEzarerElement& element, const TRectIG& outer);
// rect narrowed to the largest rectangle of the bitmap's proportions, centred in it (rect
// itself for an empty bitmap or rectangle).
TRectIG GadgetFitCentred(const TRectIG& rect, int32_t imageWidth, int32_t imageHeight);
// The colour skins use as their transparent key (magenta without an engine).
TColorIG GadgetTransparentColour(const TVOZADEzarerElement& element);
