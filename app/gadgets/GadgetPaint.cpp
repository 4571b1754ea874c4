/*
 * Works out the rectangles a gadget paints in and draws its background and border. The rectangle
 * GadgetPaintFrame returns is the one GadgetInnerRect takes, and its result can go to
 * GadgetFitCentred to place an image. Both ask the element for its paint state, so that state has
 * to stay the same between the two calls, or the border widths may differ.
 */
#include "gadgets/GadgetPaint.h"

#include <algorithm>

#include "IDC.h"
#include "core/VOZADEzarer.h"
#include "elements/Element.h"

TRectIG GadgetOuterRect(TVOZADEzarerElement& element, int32_t originX, int32_t originY) {
  const int32_t x = originX + element.left;
  const int32_t y = originY + element.top;
  return TRectIG(x, y, x + element.GetWidth(), y + element.GetHeight());
}

TRectIG GadgetPaintFrame(TVOZADEzarerElement& element, IDC* idc, int32_t originX, int32_t originY) {
  const TRectIG outer = GadgetOuterRect(element, originX, originY);
  if (!idc) return outer;
  const int32_t state = element.GetPaintState();
  TRectIG inner = outer;
  TVOZADEzarerBorder::InsetRect(inner, element.borders[state]);
  element.backgrounds[state].Paint(idc, inner);
  element.borders[state].Paint(idc, outer);
  return outer;
}

TRectIG GadgetInnerRect(TVOZADEzarerElement& element, const TRectIG& outer) {
  TRectIG inner = outer;
  TVOZADEzarerBorder::InsetRect(inner, element.borders[element.GetPaintState()]);
  inner.left += element.padding.GetLeft();
  inner.top += element.padding.GetTop();
  inner.right -= element.padding.GetRight();
  inner.bottom -= element.padding.GetBottom();
  return inner;
}

TRectIG GadgetFitCentred(const TRectIG& rect, int32_t imageWidth, int32_t imageHeight) {
  const int32_t w = rect.Width(), h = rect.Height();
  if (imageWidth <= 0 || imageHeight <= 0 || w <= 0 || h <= 0) return rect;
  // Full width is tried first, then full height. A 40x40 image in a 100x50 rectangle gives fh =
  // 100, more than 50, so fh becomes 50 and fw 50, starting 25 from the left. The products are
  // 64-bit so that large sizes do not overflow.
  int32_t fw = w, fh = static_cast<int32_t>(static_cast<int64_t>(imageHeight) * w / imageWidth);
  if (fh > h) {
    fh = h;
    fw = static_cast<int32_t>(static_cast<int64_t>(imageWidth) * h / imageHeight);
  }
  const int32_t x = rect.left + (w - fw) / 2, y = rect.top + (h - fh) / 2;
  return TRectIG(x, y, x + fw, y + fh);
}

TColorIG GadgetTransparentColour(const TVOZADEzarerElement& element) {
  return element.engine ? element.engine->configuration.transparentColour : TColorIG(0xFF00FFu);
}
