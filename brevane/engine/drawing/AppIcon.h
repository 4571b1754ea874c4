// TAppIcon: the engine's application-icon painter; the user controls use its badge, a number
// (of new messages...) in a coloured disc or pill.
#pragma once

#include <cstdint>

#include "DString.h"
#include "IDC.h"

class TAppIcon {
 public:
  // The process's one painter.
  static TAppIcon* GetThis();

  // Draws text (white) on a badge in colour in the top-right corner of rect: as high as the
  // smaller side of rect, a disc for a short text and a pill as wide as a longer one needs (at
  // most rect's width), with a white ring when ringed. False, drawing nothing, for an empty
  // text or rectangle.
  bool Pinta_IconoBadgeNumber(IDC& dc, const TRectIG& rect, const DString& text, TColorIG colour, bool ringed);
  // Where Pinta_IconoBadgeNumber draws the badge (empty for an empty text or rectangle).
  TRectIG RectBadge(IDC& dc, const TRectIG& rect, const DString& text) const;
  // The text size used on a badge of height h.
  static int32_t TamanyoTexto(int32_t h) { return h * 3 / 5 > 0 ? h * 3 / 5 : 1; }
};
