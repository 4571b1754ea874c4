/*
 * Paints a short text on a filled disc or pill in a rectangle's top-right corner. The drawing
 * method takes its area from RectBadge, so a caller asking for that area gets the one painted, and
 * both take the text size from TamanyoTexto so that measured and drawn text agree.
 */
#include "engine/drawing/AppIcon.h"

#include <algorithm>

#include "engine/drawing/TextoMotor.h"

TAppIcon* TAppIcon::GetThis() {
  static TAppIcon painter;
  return &painter;
}

TRectIG TAppIcon::RectBadge(IDC& dc, const TRectIG& rect, const DString& text) const {
  if (text.IsEmpty() || rect.IsEmpty()) return TRectIG();
  const int32_t h = std::min(rect.Width(), rect.Height());
  int32_t tw = 0, th = 0;
  texto_motor::Mide(dc, text, TamanyoTexto(h), true, tw, th);
  // Half the height is added as room for the round ends: at h 20, a text 8 wide gives 18, raised
  // to a disc of 20, and one 30 wide gives a pill of 40.
  const int32_t w = std::clamp(tw + h / 2, h, rect.Width());
  return TRectIG(rect.right - w, rect.top, rect.right, rect.top + h);
}

bool TAppIcon::Pinta_IconoBadgeNumber(IDC& dc, const TRectIG& rect, const DString& text, TColorIG colour,
                                      bool ringed) {
  const TRectIG badge = RectBadge(dc, rect, text);
  if (badge.IsEmpty()) return false;
  const int32_t h = badge.Height();
  // Kept so the caller's brush and pen can be put back at the end.
  const TColorIG brush = dc.GetBrushColor(), pen = dc.GetPenColor();
  const int32_t penWidth = dc.GetPenWidth();
  TRectIG inner = badge;
  if (ringed) {
    dc.SetBrush(TColoresIG::F_White);
    dc.SetPen(TColoresIG::F_White, 1);
    dc.Rectangle_Arrodonit(badge, h / 2);
    const int32_t ring = std::max(1, h / 12);
    inner.Inflate(-ring, -ring);
  }
  if (!inner.IsEmpty()) {
    dc.SetBrush(colour);
    dc.SetPen(colour, 1);
    dc.Rectangle_Arrodonit(inner, inner.Height() / 2);
  }
  dc.DrawText(text, badge, texto_motor::kCentro | texto_motor::kCentroVertical | texto_motor::kUnaLinea,
              TColoresIG::F_White, nullptr, TamanyoTexto(h), 0, true);
  dc.SetBrush(brush);
  dc.SetPen(pen, penWidth);
  return true;
}
