// Shapes of the drawing context: exact rectangles, lines and pixels, and the anti-aliased
// circles, rounded rectangles and polygons (AGG rasterizer, blended by our own pixel code so
// that every shape shares the clip and the blending rule).
#include <agg_conv_stroke.h>
#include <agg_ellipse.h>
#include <agg_path_storage.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_rounded_rect.h>
#include <agg_scanline_u.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "IDC.h"
#include "IDCRaster.h"
#include "IDCRows.h"

using idc_raster::BlendPixel;
using idc_raster::Div255;

namespace {

// Larger coordinates or radii are refused: nothing on a screen needs them, and they come
// only from broken arithmetic.
constexpr int64_t kMaxCoordinate = int64_t(1) << 24;

bool Absurd(int64_t v) { return v > kMaxCoordinate || v < -kMaxCoordinate; }

int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Feeds a vertex source to a rasterizer (as add_path does, with the coordinates initialised:
// optimising compilers cannot see that a stop command leaves them unread).
template <class Rasterizer, class VertexSource>
void IDCShapesAddPath(Rasterizer& ras, VertexSource& path) {
  path.rewind(0);
  double x = 0.0, y = 0.0;
  unsigned cmd;
  while (!agg::is_stop(cmd = path.vertex(&x, &y))) ras.add_vertex(x, y, cmd);
}

// The hatch of IDC_HS_FDIAGONAL covers the pixels with (x - y) a multiple of 8.
inline bool OnHatch(int32_t x, int32_t y) { return ((x - y) & 7) == 0; }

// Fills a span of a row of the target at alpha (255: plain store).
void FillSpan(uint8_t* row, int32_t x0, int32_t x1, int32_t y, uint32_t bgra, uint32_t alpha, bool hatch) {
  if (x0 >= x1 || alpha == 0) return;
  if (alpha >= 255 && !hatch) {
    uint32_t* p = reinterpret_cast<uint32_t*>(row) + x0;
    std::fill(p, p + (x1 - x0), bgra | 0xFF000000u);
    return;
  }
  if (!hatch) {
    idc_rows::BlendColour(reinterpret_cast<uint32_t*>(row) + x0, x1 - x0, bgra, alpha);
    return;
  }
  for (int32_t x = x0; x < x1; ++x)
    if (!hatch || OnHatch(x, y)) BlendPixel(row + x * 4, bgra, alpha);
}

// Renders an AGG vertex source into the target: coverage x alpha, cut to area.
template <class VertexSource>
void RenderPath(TDibIG* target, const TRectIG& area, VertexSource& path, uint32_t bgra, uint32_t alpha, bool hatch) {
  if (area.IsEmpty() || alpha == 0) return;
  agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl> ras;
  ras.clip_box(area.left, area.top, area.right, area.bottom);
  IDCShapesAddPath(ras, path);
  agg::scanline_u8 sl;
  if (!ras.rewind_scanlines()) return;
  sl.reset(ras.min_x(), ras.max_x());
  while (ras.sweep_scanline(sl)) {
    const int32_t y = sl.y();
    if (y < area.top || y >= area.bottom) continue;
    uint8_t* row = target->GetRow(y);
    if (!row) continue;
    unsigned spans = sl.num_spans();
    auto span = sl.begin();
    for (; spans; --spans, ++span) {
      const int32_t x0 = span->x;
      const int32_t len = span->len;
      for (int32_t k = 0; k < len; ++k) {
        const int32_t x = x0 + k;
        if (x < area.left || x >= area.right) continue;
        if (hatch && !OnHatch(x, y)) continue;
        BlendPixel(row + x * 4, bgra, Div255(span->covers[k] * alpha));
      }
    }
  }
}

}  // namespace

bool IDC::FillRect(const TRectIG& r, uint32_t bgra, uint32_t alpha, bool useHatch) {
  TRectIG area = DrawArea();
  if (area.IsEmpty() || !area.Intersecta(r)) return true;
  for (int32_t y = area.top; y < area.bottom; ++y) {
    uint8_t* row = target_->GetRow(y);
    if (row) FillSpan(row, area.left, area.right, y, bgra, alpha, useHatch);
  }
  return true;
}

bool IDC::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (right <= left || bottom <= top) return Fail("Rectangle: empty or inverted rectangle");
  return FillRect(TRectIG(left, top, right, bottom), brushColor_.ToBGRA(), brushColor_.GetAlpha(), hatch_);
}

bool IDC::RectangleA(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t alpha) {
  if (right <= left || bottom <= top) return Fail("RectangleA: empty or inverted rectangle");
  const uint32_t a = static_cast<uint32_t>(std::clamp<int32_t>(alpha, 0, 255));
  return FillRect(TRectIG(left, top, right, bottom), brushColor_.ToBGRA(), a, hatch_);
}

bool IDC::Rectangle_Vacio(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (right < left || bottom < top) return Fail("Rectangle_Vacio: inverted rectangle");
  // The ring of the pen: the outer edge lies w / 2 outside the given lines, and both corners
  // given are on the lines, so the outer rectangle reaches right + 1 and bottom + 1 for w = 1.
  const int64_t w = penWidth_, h = penWidth_ / 2;
  const int64_t ol = left - h, ot = top - h, orr = right - h + w, ob = bottom - h + w;
  const int64_t il = ol + w, it = ot + w, ir = right - h, ib = bottom - h;
  const uint32_t bgra = penColor_.ToBGRA(), alpha = penColor_.GetAlpha();
  const TRectIG outer(Clamp32(ol), Clamp32(ot), Clamp32(orr), Clamp32(ob));
  if (!(ir > il && ib > it)) return FillRect(outer, bgra, alpha, false);
  const int32_t innerTop = Clamp32(it), innerBottom = Clamp32(ib);
  FillRect(TRectIG(outer.left, outer.top, outer.right, innerTop), bgra, alpha, false);
  FillRect(TRectIG(outer.left, innerBottom, outer.right, outer.bottom), bgra, alpha, false);
  FillRect(TRectIG(outer.left, innerTop, Clamp32(il), innerBottom), bgra, alpha, false);
  FillRect(TRectIG(Clamp32(ir), innerTop, outer.right, innerBottom), bgra, alpha, false);
  return true;
}

bool IDC::RectangleGradient(int32_t left, int32_t top, int32_t right, int32_t bottom, TColorIG colour1,
                            TColorIG colour2, bool horizontal) {
  if (right <= left || bottom <= top) return Fail("RectangleGradient: empty or inverted rectangle");
  TRectIG area = DrawArea();
  if (area.IsEmpty() || !area.Intersecta(TRectIG(left, top, right, bottom))) return true;
  const int64_t n = horizontal ? int64_t(right) - left : int64_t(bottom) - top;
  const int32_t first = horizontal ? area.left : area.top;
  const int32_t last = horizontal ? area.right : area.bottom;
  const int32_t origin = horizontal ? left : top;
  const uint32_t c1 = colour1.ToBGRA(), c2 = colour2.ToBGRA();
  for (int32_t i = first; i < last; ++i) {
    // Channel by channel, rounded: step 0 is colour 1 and step n - 1 is colour 2.
    const int64_t k = i - origin, den = n > 1 ? n - 1 : 1;
    uint32_t channels[4];
    for (int c = 0; c < 4; ++c) {
      const int64_t a = (c1 >> (8 * c)) & 0xFF, b = (c2 >> (8 * c)) & 0xFF;
      channels[c] = static_cast<uint32_t>((a * (den - k) + b * k + den / 2) / den);
    }
    const uint32_t bgra = idc_raster::PackBGRA(channels[0], channels[1], channels[2], 0);
    const TRectIG band = horizontal ? TRectIG(i, area.top, i + 1, area.bottom) : TRectIG(area.left, i, area.right, i + 1);
    FillRect(band, bgra, channels[3], false);
  }
  return true;
}

bool IDC::DrawPenLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const TRectIG area = DrawArea();
  const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  if (adx == 0 && ady == 0) return true;  // a line to its own start draws nothing
  if (area.IsEmpty()) return true;
  const bool xMajor = adx >= ady;
  const int64_t steps = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  const int64_t sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1, sMinor = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const int64_t start = xMajor ? x1 : y1, minorStart = xMajor ? y1 : x1;
  // Only the steps whose major coordinate lies inside the area can draw (the pen's width runs
  // along the minor axis), which bounds the loop by the area whatever the line's length.
  const int64_t lo = xMajor ? area.left : area.top, hi = xMajor ? area.right : area.bottom;
  int64_t i0 = 0, i1 = steps;
  if (sMajor > 0) {
    i0 = std::max<int64_t>(i0, lo - start);
    i1 = std::min<int64_t>(i1, hi - start);
  } else {
    i0 = std::max<int64_t>(i0, start - (hi - 1));
    i1 = std::min<int64_t>(i1, start - lo + 1);
  }
  const uint32_t bgra = penColor_.ToBGRA(), alpha = penColor_.GetAlpha();
  const int64_t w = penWidth_, h = penWidth_ / 2;
  for (int64_t i = i0; i < i1; ++i) {
    const int64_t major = start + sMajor * i;
    // The minor coordinate rounded to the nearest pixel (halves away from the start).
    // (128-bit: minor x i exceeds 64 bits for lines across the whole integer range.)
    const int64_t m =
        minorStart + sMinor * static_cast<int64_t>((__int128(2) * minor * i + steps) / (__int128(2) * steps));
    const int64_t m0 = std::max<int64_t>(m - h, xMajor ? area.top : area.left);
    const int64_t m1 = std::min<int64_t>(m - h + w, xMajor ? area.bottom : area.right);
    if (m0 >= m1) continue;
    if (xMajor) {
      for (int64_t y = m0; y < m1; ++y) {
        uint8_t* row = target_->GetRow(static_cast<int32_t>(y));
        if (row) BlendPixel(row + major * 4, bgra, alpha);
      }
    } else {
      uint8_t* row = target_->GetRow(static_cast<int32_t>(major));
      if (row) FillSpan(row, static_cast<int32_t>(m0), static_cast<int32_t>(m1), static_cast<int32_t>(major), bgra, alpha, false);
    }
  }
  return true;
}

bool IDC::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { return DrawPenLine(x1, y1, x2, y2); }

bool IDC::SetPixel(int32_t x, int32_t y, TColorIG colour, int32_t alpha) {
  const TRectIG area = DrawArea();
  if (!area.PtInRect(x, y)) return true;
  uint8_t* row = target_->GetRow(y);
  if (row) BlendPixel(row + x * 4, colour.ToBGRA(), static_cast<uint32_t>(std::clamp<int32_t>(alpha, 0, 255)));
  return true;
}

bool IDC::Circle(int32_t x, int32_t y, int32_t radius) {
  if (radius < 1 || Absurd(radius) || Absurd(x) || Absurd(y)) return Fail("Circle: bad radius or centre");
  agg::ellipse ellipse(x + 0.5, y + 0.5, radius, radius);
  agg::conv_stroke<agg::ellipse> stroke(ellipse);
  stroke.width(penWidth_);
  RenderPath(target_, DrawArea(), stroke, penColor_.ToBGRA(), penColor_.GetAlpha(), false);
  return true;
}

bool IDC::CircleSolid(int32_t x, int32_t y, int32_t radius) {
  if (radius < 1 || Absurd(radius) || Absurd(x) || Absurd(y)) return Fail("CircleSolid: bad radius or centre");
  agg::ellipse ellipse(x + 0.5, y + 0.5, radius, radius);
  RenderPath(target_, DrawArea(), ellipse, brushColor_.ToBGRA(), brushColor_.GetAlpha(), hatch_);
  return true;
}

bool IDC::Rectangle_Arrodonit(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t radius) {
  if (right <= left || bottom <= top) return Fail("Rectangle_Arrodonit: empty or inverted rectangle");
  if (Absurd(left) || Absurd(top) || Absurd(right) || Absurd(bottom) || Absurd(radius))
    return Fail("Rectangle_Arrodonit: absurd coordinates");
  const double r = std::max<int32_t>(radius, 0);
  const TRectIG area = DrawArea();
  agg::rounded_rect fill(left, top, right, bottom, r);
  fill.normalize_radius();
  RenderPath(target_, area, fill, brushColor_.ToBGRA(), brushColor_.GetAlpha(), hatch_);
  // The outline lies inside the filled area, as the fill excludes the right and bottom edges.
  const double half = penWidth_ / 2.0;
  if (right - left > penWidth_ && bottom - top > penWidth_) {
    agg::rounded_rect edge(left + half, top + half, right - half, bottom - half, std::max(0.0, r - half));
    edge.normalize_radius();
    agg::conv_stroke<agg::rounded_rect> stroke(edge);
    stroke.width(penWidth_);
    RenderPath(target_, area, stroke, penColor_.ToBGRA(), penColor_.GetAlpha(), false);
  } else {
    RenderPath(target_, area, fill, penColor_.ToBGRA(), penColor_.GetAlpha(), false);
  }
  return true;
}

bool IDC::Rectangle_Arrodonit_Vacio(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t radius) {
  if (right < left || bottom < top) return Fail("Rectangle_Arrodonit_Vacio: inverted rectangle");
  if (Absurd(left) || Absurd(top) || Absurd(right) || Absurd(bottom) || Absurd(radius))
    return Fail("Rectangle_Arrodonit_Vacio: absurd coordinates");
  // Through the centres of both corner pixels given.
  agg::rounded_rect edge(left + 0.5, top + 0.5, right + 0.5, bottom + 0.5, std::max<int32_t>(radius, 0));
  edge.normalize_radius();
  agg::conv_stroke<agg::rounded_rect> stroke(edge);
  stroke.width(penWidth_);
  RenderPath(target_, DrawArea(), stroke, penColor_.ToBGRA(), penColor_.GetAlpha(), false);
  return true;
}

bool IDC::Polygon(const TPointIG* points, int32_t count) {
  if (!points || count < 3) return Fail("Polygon: three points at least");
  agg::path_storage path;
  for (int32_t i = 0; i < count; ++i) {
    if (Absurd(points[i].x) || Absurd(points[i].y)) return Fail("Polygon: absurd coordinates");
    if (i == 0)
      path.move_to(points[i].x + 0.5, points[i].y + 0.5);
    else
      path.line_to(points[i].x + 0.5, points[i].y + 0.5);
  }
  path.close_polygon();
  const TRectIG area = DrawArea();
  RenderPath(target_, area, path, brushColor_.ToBGRA(), brushColor_.GetAlpha(), hatch_);
  agg::conv_stroke<agg::path_storage> stroke(path);
  stroke.width(penWidth_);
  RenderPath(target_, area, stroke, penColor_.ToBGRA(), penColor_.GetAlpha(), false);
  return true;
}

bool IDC::Flecha(int32_t x, int32_t y, double halfLength, double angleDegrees, int32_t headLength,
                 int32_t headWidth, int32_t lineWidth, double factor) {
  if (!std::isfinite(halfLength) || !std::isfinite(angleDegrees) || !std::isfinite(factor))
    return Fail("Flecha: non-finite value");
  if (!(halfLength > 0) || halfLength > kMaxCoordinate || Absurd(x) || Absurd(y) || Absurd(headLength) ||
      Absurd(headWidth) || Absurd(lineWidth))
    return Fail("Flecha: bad length or centre");
  const double rad = std::fmod(angleDegrees, 360.0) * 3.14159265358979323846 / 180.0;
  // Unit vector from the centre towards the tip (the tail lies along the angle itself).
  const double ux = -std::cos(rad), uy = -std::sin(rad);
  const double px = -uy, py = ux;  // across the arrow
  const double cx = x + 0.5, cy = y + 0.5;
  const double tipX = cx + ux * halfLength, tipY = cy + uy * halfLength;
  const double tailX = cx - ux * halfLength, tailY = cy - uy * halfLength;
  // The head never reaches beyond the tail.
  const double head = std::clamp<double>(headLength, 0.0, 2.0 * halfLength);
  const double halfWidth = std::max(0, headWidth) / 2.0;
  const double notch = head * std::clamp(factor, 0.0, 0.9);
  const double backX = tipX - ux * head, backY = tipY - uy * head;
  const double notchX = tipX - ux * (head - notch), notchY = tipY - uy * (head - notch);
  const TRectIG area = DrawArea();
  const uint32_t bgra = penColor_.ToBGRA(), alpha = penColor_.GetAlpha();
  // The shaft runs into the notch so that no gap shows between it and the head.
  const double shaftEndX = head > 0 ? notchX : tipX, shaftEndY = head > 0 ? notchY : tipY;
  if (std::hypot(shaftEndX - tailX, shaftEndY - tailY) > 0) {
    agg::path_storage shaft;
    shaft.move_to(tailX, tailY);
    shaft.line_to(shaftEndX, shaftEndY);
    agg::conv_stroke<agg::path_storage> stroke(shaft);
    stroke.width(std::max(1, lineWidth));
    RenderPath(target_, area, stroke, bgra, alpha, false);
  }
  if (head > 0 && halfWidth > 0) {
    agg::path_storage tip;
    tip.move_to(tipX, tipY);
    tip.line_to(backX + px * halfWidth, backY + py * halfWidth);
    tip.line_to(notchX, notchY);
    tip.line_to(backX - px * halfWidth, backY - py * halfWidth);
    tip.close_polygon();
    RenderPath(target_, area, tip, bgra, alpha, false);
  }
  return true;
}
