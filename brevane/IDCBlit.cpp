// Blits of the drawing context. Unscaled and scaled (nearest pixel) blits are exact and run
// over the visible destination pixels only, mapping each back to its source pixel, so that
// nothing outside the source bitmap is read and nothing outside the clip is written. The
// rotated and smooth blits run through AGG's image filters on a premultiplied copy of the
// source part they can reach.
#include <agg_image_accessors.h>
#include <agg_image_filters.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>
#include <agg_span_image_filter_rgba.h>
#include <agg_span_interpolator_linear.h>
#include <agg_trans_affine.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "IDC.h"
#include "IDCRaster.h"
#include "IDCRows.h"

using idc_raster::BlendPixel;
using idc_raster::Div255;

namespace {

// What BlitNearest does with each source pixel.
enum BlitKind : int32_t {
  kCopy = 0,      // store it as it is
  kBlend = 1,     // blend by its alpha x opacity
  kKeyBlend = 2,  // as kBlend, leaving out the key colour
  kMask = 3,      // coverage 255 - grey, drawn in the mask colour at the opacity
};

// Nearest source coordinate of destination pixel i of a span of n pixels covering a source
// span of m pixels starting at s0 (pixel centres mapped onto each other).
inline int64_t NearestSource(int64_t s0, int64_t i, int64_t n, int64_t m) { return s0 + ((2 * i + 1) * m) / (2 * n); }

// Feeds a vertex source to a rasterizer (as add_path does, with the coordinates initialised:
// optimising compilers cannot see that a stop command leaves them unread).
template <class Rasterizer, class VertexSource>
void AddPath(Rasterizer& ras, VertexSource& path) {
  path.rewind(0);
  double x = 0.0, y = 0.0;
  unsigned cmd;
  while (!agg::is_stop(cmd = path.vertex(&x, &y))) ras.add_vertex(x, y, cmd);
}

}  // namespace

bool IDC::BlitNearest(const TRectIG& dst, const TRectIG& src, const TDibIG* bmp, int32_t kind, uint32_t key,
                      int32_t opacity, TColorIG maskColour) {
  TRectIG d = DrawArea();
  if (d.IsEmpty() || !d.Intersecta(dst)) return true;
  const int64_t dw = dst.Width(), dh = dst.Height(), sw = src.Width(), sh = src.Height();
  const int32_t bw = bmp->GetWidth(), bh = bmp->GetAbsHeight();
  const uint32_t opacityU = static_cast<uint32_t>(opacity);
  const uint32_t maskBGRA = maskColour.ToBGRA();
  const uint32_t maskAlpha = Div255(opacityU * maskColour.GetAlpha());

  // Unscaled across: destination column x shows source column x - shift, so each row is one
  // run handed whole to the row routines (no column table, no per-pixel dispatch).
  const bool direct32 = bmp->GetBits() == 32 && !bmp->IsPreMultiplied();
  const bool mask8 = kind == kMask && bmp->GetBits() == 8;
  if (sw == dw && bmp != target_ && (kind == kCopy || mask8 || kind != kMask)) {
    const int64_t shift = int64_t{dst.left} - src.left;
    const int32_t x0 = static_cast<int32_t>(std::max<int64_t>(d.left, shift));
    const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(d.right, shift + bw));
    if (x0 >= x1) return true;
    const int32_t n = x1 - x0;
    const int32_t sx0 = static_cast<int32_t>(x0 - shift);
    std::vector<uint32_t> converted;
    if (!direct32 && !mask8 && kind != kCopy) converted.resize(static_cast<size_t>(n));
    if (mask8 && sh == dh) {
      // Unscaled both ways (glyphs): the rows in view and their source rows stepped through
      // by pointer.
      const int32_t y0 = static_cast<int32_t>(std::max<int64_t>(d.top, int64_t{dst.top} - src.top));
      const int32_t y1 = static_cast<int32_t>(std::min<int64_t>(d.bottom, int64_t{dst.top} - src.top + bh));
      if (y0 >= y1) return true;
      const int32_t sy0 = y0 - (dst.top - src.top);
      const uint8_t* srow = bmp->GetRow(sy0) + sx0;
      const ptrdiff_t sstep = bmp->IsTopDown() ? bmp->GetRowSize() : -ptrdiff_t{bmp->GetRowSize()};
      uint8_t* drow = target_->GetRow(y0) + int64_t{x0} * 4;
      const ptrdiff_t dstep = target_->IsTopDown() ? target_->GetRowSize() : -ptrdiff_t{target_->GetRowSize()};
      for (int32_t y = y0; y < y1; ++y, srow += sstep, drow += dstep)
        idc_rows::BlendMask(reinterpret_cast<uint32_t*>(drow), srow, n, maskBGRA, maskAlpha);
      return true;
    }
    for (int32_t y = d.top; y < d.bottom; ++y) {
      const int64_t sy = NearestSource(src.top, y - dst.top, dh, sh);
      if (sy < 0 || sy >= bh) continue;
      uint32_t* drow = reinterpret_cast<uint32_t*>(target_->GetRow(y));
      if (!drow) continue;
      if (mask8) {
        idc_rows::BlendMask(drow + x0, bmp->GetRow(static_cast<int32_t>(sy)) + sx0, n, maskBGRA, maskAlpha);
      } else if (kind == kCopy) {
        if (direct32)
          std::memcpy(drow + x0, bmp->GetRow(static_cast<int32_t>(sy)) + int64_t{sx0} * 4, static_cast<size_t>(n) * 4);
        else
          bmp->ReadRowBGRA(static_cast<int32_t>(sy), sx0, n, drow + x0);
      } else {
        const uint32_t* srow;
        if (direct32) {
          srow = reinterpret_cast<const uint32_t*>(bmp->GetRow(static_cast<int32_t>(sy))) + sx0;
        } else {
          bmp->ReadRowBGRA(static_cast<int32_t>(sy), sx0, n, converted.data());
          srow = converted.data();
        }
        idc_rows::BlendPixels(drow + x0, srow, n, key, kind == kKeyBlend, opacityU);
      }
    }
    return true;
  }

  // Source column of every visible destination column (-1: outside the bitmap).
  std::vector<int32_t> cols(static_cast<size_t>(d.Width()));
  int32_t minSx = INT_MAX, maxSx = -1;
  for (int32_t x = d.left; x < d.right; ++x) {
    const int64_t sx = NearestSource(src.left, x - dst.left, dw, sw);
    const bool inside = sx >= 0 && sx < bw;
    cols[static_cast<size_t>(x - d.left)] = inside ? static_cast<int32_t>(sx) : -1;
    if (inside) {
      minSx = std::min(minSx, static_cast<int32_t>(sx));
      maxSx = std::max(maxSx, static_cast<int32_t>(sx));
    }
  }
  if (maxSx < 0) return true;

  const bool direct = bmp->GetBits() == 32 && !bmp->IsPreMultiplied();
  const bool sameWidth = sw == dw;
  std::vector<uint32_t> buffer;
  if (!direct) buffer.resize(static_cast<size_t>(maxSx - minSx + 1));
  const uint32_t keyBits = key & 0x00FFFFFFu;

  for (int32_t y = d.top; y < d.bottom; ++y) {
    const int64_t sy = NearestSource(src.top, y - dst.top, dh, sh);
    if (sy < 0 || sy >= bh) continue;
    const uint32_t* srow;  // source column sx is srow[sx - base]
    int32_t base = 0;
    if (direct) {
      srow = reinterpret_cast<const uint32_t*>(bmp->GetRow(static_cast<int32_t>(sy)));
    } else {
      bmp->ReadRowBGRA(static_cast<int32_t>(sy), minSx, maxSx - minSx + 1, buffer.data());
      srow = buffer.data();
      base = minSx;
    }
    uint8_t* drow = target_->GetRow(y);
    if (!srow || !drow) continue;

    if (kind == kCopy && sameWidth) {
      // One contiguous run: the visible columns whose source lies in the bitmap (memmove: the
      // source may be the target itself).
      int32_t first = 0, count = d.Width();
      while (first < count && cols[static_cast<size_t>(first)] < 0) ++first;
      while (count > first && cols[static_cast<size_t>(count - 1)] < 0) --count;
      if (count > first)
        std::memmove(drow + (d.left + first) * 4, srow + (cols[static_cast<size_t>(first)] - base),
                    static_cast<size_t>(count - first) * 4);
      continue;
    }
    for (int32_t x = d.left; x < d.right; ++x) {
      const int32_t sx = cols[static_cast<size_t>(x - d.left)];
      if (sx < 0) continue;
      const uint32_t px = srow[sx - base];
      uint8_t* p = drow + x * 4;
      switch (kind) {
        case kCopy:
          std::memcpy(p, &px, 4);
          break;
        case kKeyBlend:
          if ((px & 0x00FFFFFFu) == keyBits) break;
          BlendPixel(p, px, opacityU >= 255 ? (px >> 24) : Div255((px >> 24) * opacityU));
          break;
        case kBlend:
          BlendPixel(p, px, opacityU >= 255 ? (px >> 24) : Div255((px >> 24) * opacityU));
          break;
        default:  // kMask
          BlendPixel(p, maskBGRA, Div255((255 - idc_raster::GreyOf(px)) * maskAlpha));
          break;
      }
    }
  }
  return true;
}

bool IDC::BlitFiltered(const TRectIG& dst, const TRectIG& src, const TDibIG* bmp, const TMatriz3RodAdv& m,
                       int32_t opacity, bool nearestFallback) {
  const TRectIG area = DrawArea();
  TRectIG s = src;
  if (area.IsEmpty() || !s.Intersecta(TRectIG(0, 0, bmp->GetWidth(), bmp->GetAbsHeight()))) return true;

  agg::trans_affine toTarget(m.a, m.d, m.b, m.e, m.c, m.f);
  const double det = toTarget.determinant();
  if (!std::isfinite(det) || det == 0.0) return Fail("StretchDIBits_Adv: the transform cannot be inverted");
  agg::trans_affine toSource = toTarget;
  toSource.invert();

  // The part of the source that can reach the visible area: the visible area mapped back,
  // widened by the filter's reach, cut to the source rectangle.
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  const double corners[4][2] = {{double(area.left), double(area.top)},
                                {double(area.right), double(area.top)},
                                {double(area.left), double(area.bottom)},
                                {double(area.right), double(area.bottom)}};
  for (const auto& c : corners) {
    double x = c[0], y = c[1];
    toSource.transform(&x, &y);
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  // AGG's sampler works in 24.8 fixed point: source positions must stay well inside 2^23.
  constexpr double kReach = 4.0e6;
  if (!(x0 > -kReach && y0 > -kReach && x1 < kReach && y1 < kReach)) {
    if (nearestFallback) return BlitNearest(dst, src, bmp, kBlend, 0, opacity, TColorIG(0u));
    return Fail("StretchDIBits_Adv: the transform reaches too far into the source");
  }
  TRectIG reach(static_cast<int32_t>(std::floor(x0)) - 2, static_cast<int32_t>(std::floor(y0)) - 2,
                static_cast<int32_t>(std::ceil(x1)) + 2, static_cast<int32_t>(std::ceil(y1)) + 2);
  TRectIG part = s;
  if (!part.Intersecta(reach)) return true;

  // Premultiplied copy of that part, with a border of kPad pixels repeating its edges: AGG's
  // resampler may step a pixel or two past the span it asked for, and the border keeps those
  // reads inside the copy and equal to what the edge-repeating accessor would give.
  constexpr int32_t kPad = 4;
  const int32_t pw = part.Width(), ph = part.Height();
  const int32_t cw = pw + 2 * kPad, ch = ph + 2 * kPad;
  std::vector<uint32_t> pixels(static_cast<size_t>(cw) * static_cast<size_t>(ch));
  std::vector<uint32_t> line(static_cast<size_t>(pw));
  for (int32_t y = 0; y < ch; ++y) {
    bmp->ReadRowBGRA(part.top + std::clamp(y - kPad, 0, ph - 1), part.left, pw, line.data());
    for (uint32_t& px : line) {
      const uint32_t a = px >> 24;
      if (a != 255)
        px = idc_raster::PackBGRA(Div255((px & 0xFF) * a), Div255(((px >> 8) & 0xFF) * a),
                                  Div255(((px >> 16) & 0xFF) * a), a);
    }
    uint32_t* row = pixels.data() + static_cast<size_t>(y) * cw;
    for (int32_t x = 0; x < cw; ++x) row[x] = line[static_cast<size_t>(std::clamp(x - kPad, 0, pw - 1))];
  }
  using PixFmt = agg::pixfmt_bgra32_pre;
  agg::rendering_buffer rb(reinterpret_cast<agg::int8u*>(pixels.data()), static_cast<unsigned>(cw),
                           static_cast<unsigned>(ch), cw * 4);
  PixFmt pf(rb);
  using Accessor = agg::image_accessor_clone<PixFmt>;
  Accessor accessor(pf);

  // The copy's coordinates to the target, and back for the sampler.
  agg::trans_affine partToTarget = agg::trans_affine_translation(part.left - kPad, part.top - kPad);
  partToTarget *= toTarget;
  agg::trans_affine partFromTarget = partToTarget;
  partFromTarget.invert();
  using Interpolator = agg::span_interpolator_linear<>;
  Interpolator interpolator(partFromTarget);

  // Where the picture lands: the source rectangle that has pixels, mapped to the target.
  agg::path_storage outline;
  const double quad[4][2] = {{double(s.left), double(s.top)},
                             {double(s.right), double(s.top)},
                             {double(s.right), double(s.bottom)},
                             {double(s.left), double(s.bottom)}};
  for (int i = 0; i < 4; ++i) {
    double x = quad[i][0], y = quad[i][1];
    toTarget.transform(&x, &y);
    if (i == 0)
      outline.move_to(x, y);
    else
      outline.line_to(x, y);
  }
  outline.close_polygon();

  agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl> ras;
  ras.clip_box(area.left, area.top, area.right, area.bottom);
  AddPath(ras, outline);
  agg::scanline_u8 sl;
  if (!ras.rewind_scanlines()) return true;
  sl.reset(ras.min_x(), ras.max_x());

  // Shrinking pictures are resampled over the whole footprint; others are interpolated.
  const double scaleX = std::hypot(m.a, m.d), scaleY = std::hypot(m.b, m.e);
  const bool shrinking = scaleX < 1.0 || scaleY < 1.0;
  agg::image_filter_lut filter(agg::image_filter_bilinear(), true);
  agg::span_image_resample_rgba_affine<Accessor> resampler(accessor, interpolator, filter);
  agg::span_image_filter_rgba_bilinear<Accessor, Interpolator> bilinear(accessor, interpolator);
  // The generators work out their filter footprint here (AGG's renderers call it too).
  resampler.prepare();
  bilinear.prepare();

  const uint32_t opacityU = static_cast<uint32_t>(opacity);
  std::vector<agg::rgba8> colours;
  while (ras.sweep_scanline(sl)) {
    const int32_t y = sl.y();
    if (y < area.top || y >= area.bottom) continue;
    uint8_t* drow = target_->GetRow(y);
    if (!drow) continue;
    unsigned spans = sl.num_spans();
    auto span = sl.begin();
    for (; spans; --spans, ++span) {
      const int32_t len = span->len;
      if (len <= 0) continue;
      colours.resize(static_cast<size_t>(len));
      if (shrinking)
        resampler.generate(colours.data(), span->x, y, static_cast<unsigned>(len));
      else
        bilinear.generate(colours.data(), span->x, y, static_cast<unsigned>(len));
      for (int32_t k = 0; k < len; ++k) {
        const int32_t x = span->x + k;
        if (x < area.left || x >= area.right) continue;
        const agg::rgba8& c = colours[static_cast<size_t>(k)];
        idc_raster::BlendPremultiplied(drow + x * 4, c.b, c.g, c.r, c.a, Div255(span->covers[k] * opacityU));
      }
    }
  }
  return true;
}

namespace {

const char* CheckBlitArguments(const TRectIG& dst, const TRectIG& src, const TDibIG* bmp) {
  if (!bmp || !bmp->IsValid()) return "blit: no bitmap";
  if (dst.IsEmpty()) return "blit: empty or inverted destination rectangle";
  if (src.IsEmpty()) return "blit: empty or inverted source rectangle";
  return nullptr;
}

}  // namespace

bool IDC::StretchDIBits(const TRectIG& dst, const TRectIG& src, const TDibIG* bmp, uint32_t rop) {
  if (const char* reason = CheckBlitArguments(dst, src, bmp)) return Fail(reason);
  return BlitNearest(dst, src, bmp, rop == IDC_SRCCOPY ? kCopy : kBlend, 0, 255, TColorIG(0u));
}

bool IDC::StretchDIBits_Transparent(const TRectIG& dst, const TRectIG& src, const TDibIG* bmp, TColorIG key) {
  if (const char* reason = CheckBlitArguments(dst, src, bmp)) return Fail(reason);
  return BlitNearest(dst, src, bmp, kKeyBlend, key.ToBGRA(), 255, TColorIG(0u));
}

bool IDC::StretchDIBits_Transparent(const TRectIG& dst, const TRectIG& src, const TDibIG* bmp) {
  if (const char* reason = CheckBlitArguments(dst, src, bmp)) return Fail(reason);
  return BlitNearest(dst, src, bmp, kBlend, 0, 255, TColorIG(0u));
}

bool IDC::StretchDIBits_Adv(const TRectIG& dst, const TRectIG& src, const TDibIG* bmp,
                            const TAdvStetchDIBitsData& data) {
  if (const char* reason = CheckBlitArguments(dst, src, bmp)) return Fail(reason);
  const int32_t opacity = std::clamp<int32_t>(data.opacity, 0, 255);
  switch (data.mode) {
    case ADV_STRETCH_COLORKEY:
      return BlitNearest(dst, src, bmp, kKeyBlend, data.colorKey.ToBGRA(), 255, TColorIG(0u));
    case ADV_STRETCH_ALPHA:
      return BlitNearest(dst, src, bmp, kBlend, 0, opacity, TColorIG(0u));
    case ADV_STRETCH_COLORKEY_ALPHA:
      return BlitNearest(dst, src, bmp, kKeyBlend, data.colorKey.ToBGRA(), opacity, TColorIG(0u));
    case ADV_STRETCH_MASK:
      return BlitNearest(dst, src, bmp, kMask, 0, opacity, data.maskColor);
    case ADV_STRETCH_ROTATE:
    case ADV_STRETCH_SMOOTH: {
      TMatriz3RodAdv m;
      if (data.mode == ADV_STRETCH_ROTATE && data.matriz) {
        m = *data.matriz;
      } else {
        // The source rectangle scaled onto the destination rectangle.
        m.a = double(dst.Width()) / src.Width();
        m.e = double(dst.Height()) / src.Height();
        m.c = dst.left - src.left * m.a;
        m.f = dst.top - src.top * m.e;
      }
      return BlitFiltered(dst, src, bmp, m, opacity, data.mode == ADV_STRETCH_SMOOTH);
    }
    default:
      return Fail("StretchDIBits_Adv: unknown mode");
  }
}
