// Rendering of an svg_document into host pixels with the AGG scanline pipeline.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "SvgDocument.h"
#include "SvgRasterizer.h"
#include "agg_basics.h"
#include "agg_renderer_base.h"
#include "agg_blur.h"
#include "agg_conv_curve.h"
#include "agg_conv_stroke.h"
#include "agg_conv_transform.h"
#include "agg_ellipse.h"
#include "agg_pixfmt_rgba.h"
#include "agg_renderer_base.h"
#include "agg_renderer_scanline.h"
#include "agg_rendering_buffer.h"
#include "agg_scanline_p.h"
#include "agg_span_allocator.h"
#include "agg_span_gradient.h"

namespace agg {
namespace svg {

namespace {

// BGRA blender with straight (not premultiplied) colours:
//   a' = (source alpha * (coverage + 1)) >> 8
//   a' == 255: the pixel takes the source colour and alpha 255;
//   otherwise c = ((source - dest) * a' + dest * 256) >> 8 for blue, green, red and
//   alpha = a' + dest alpha - ((dest alpha * a' + 255) >> 8).
struct blender_bgra_plain : conv_rgba_plain<rgba8, order_bgra> {
  typedef rgba8 color_type;
  typedef order_bgra order_type;
  typedef int8u value_type;
  typedef unsigned calc_type;

  static AGG_INLINE void blend_pix(value_type* p, value_type cr, value_type cg, value_type cb,
                                   value_type alpha, cover_type cover) {
    blend(p, cr, cg, cb, (unsigned(alpha) * (unsigned(cover) + 1)) >> 8);
  }

  static AGG_INLINE void blend_pix(value_type* p, value_type cr, value_type cg, value_type cb,
                                   value_type alpha) {
    blend_pix(p, cr, cg, cb, alpha, cover_full);
  }

 private:
  static AGG_INLINE void blend(value_type* p, unsigned cr, unsigned cg, unsigned cb, unsigned a) {
    if (a == 255) {
      p[order_type::R] = value_type(cr);
      p[order_type::G] = value_type(cg);
      p[order_type::B] = value_type(cb);
      p[order_type::A] = 255;
      return;
    }
    // (s - d) * a + d * 256 equals s * a + d * (256 - a): never negative.
    const int ia = int(a);
    auto mix = [ia](int s, int d) { return value_type(((s - d) * ia + d * 256) >> 8); };
    p[order_type::R] = mix(int(cr), p[order_type::R]);
    p[order_type::G] = mix(int(cg), p[order_type::G]);
    p[order_type::B] = mix(int(cb), p[order_type::B]);
    const unsigned da = p[order_type::A];
    p[order_type::A] = value_type(a + da - ((da * a + 255) >> 8));
  }
};

typedef pixfmt_alpha_blend_rgba<blender_bgra_plain, rendering_buffer> pixfmt_type;
typedef renderer_base<pixfmt_type> renderer_base_type;
typedef cell_rasterizer rasterizer_type;

inline uint32_t blend_word(uint32_t d, uint32_t rgb, unsigned a);

// The solid-colour renderer of the rasterizer's rows: an opaque run is filled with the pixel
// word, a translucent one blended in one pass, and each edge pixel blended on its own, all with
// exactly the blender's arithmetic.
class row_renderer_solid {
 public:
  row_renderer_solid(renderer_base_type& rb, const rgba8& c)
      : m_ren(rb),
        m_rgb(uint32_t(c.b) | (uint32_t(c.g) << 8) | (uint32_t(c.r) << 16)),
        m_alpha(c.a) {}

  // Rows outside the image get a width of 0, so that every pixel of them is left alone.
  void row(int y) {
    m_last_x = -2;
    if (y < m_ren.ymin() || y > m_ren.ymax()) {
      m_width = 0;
      return;
    }
    m_width = static_cast<unsigned>(m_ren.xmax() + 1);
    m_row = reinterpret_cast<uint32_t*>(m_ren.ren().row_ptr(y));
    // Shapes go on below this row at much the same places: asking for those pixels now
    // hides most of the wait for them (each row of the image lies in other memory).
    m_below = y + 1 <= m_ren.ymax() ? reinterpret_cast<uint32_t*>(m_ren.ren().row_ptr(y + 1)) : nullptr;
  }

  void pixel(int x, unsigned cover) {
    if (static_cast<unsigned>(x) >= m_width) return;  // (the clip box starts at 0)
    if (x != m_last_x + 1 && m_below != nullptr) __builtin_prefetch(m_below + x, 1);
    m_last_x = x;
    const unsigned a = (m_alpha * (cover + 1)) >> 8;
    m_row[x] = a == 255 ? (m_rgb | 0xFF000000u) : blend_word(m_row[x], m_rgb, a);
  }

  void run(int x, int len, unsigned cover) {
    const int x1 = std::max(x, 0);
    const int x2 = std::min(x + len - 1, static_cast<int>(m_width) - 1);
    if (x1 > x2) return;
    if (m_below != nullptr) __builtin_prefetch(m_below + x1, 1);
    const unsigned a = (m_alpha * (cover + 1)) >> 8;
    uint32_t* p = m_row + x1;
    const unsigned n = static_cast<unsigned>(x2 - x1 + 1);
    if (a == 255) {
      std::fill_n(p, n, m_rgb | 0xFF000000u);
      return;
    }
    if (a == 0) return;  // the blender at alpha 0 changes nothing
    for (unsigned i = 0; i < n; ++i) p[i] = blend_word(p[i], m_rgb, a);
  }

 private:
  renderer_base_type& m_ren;
  uint32_t m_rgb;
  unsigned m_alpha;
  uint32_t* m_row = nullptr;
  uint32_t* m_below = nullptr;
  unsigned m_width = 0;  // of the row, 0 outside the image
  int m_last_x = -2;     // the last edge pixel drawn in the row
};

// Fills the rasterizer's outline with one colour (nothing when it is wholly transparent).
void render_solid(rasterizer_type& ras, renderer_base_type& rb, const rgba8& color) {
  if (color.a == 0) return;
  row_renderer_solid ren(rb, color);
  ras.render(ren);
}

// The blender on one pixel word d, for the colour rgb (blue in the low byte) at alpha a
// (0-254): blue and red, then green, each (s x a + d x (256 - a)) >> 8 in its own 16 bits (at
// most 255 x 256, so the lanes never carry into each other); alpha as the blender has it.
inline uint32_t blend_word(uint32_t d, uint32_t rgb, unsigned a) {
  const uint32_t na = 256 - a;
  const uint32_t rb = (((rgb & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * na) >> 8) & 0x00FF00FFu;
  const uint32_t g = ((((rgb >> 8) & 0xFFu) * a + ((d >> 8) & 0xFFu) * na) >> 8) & 0xFFu;
  const uint32_t da = d >> 24;
  return rb | (g << 8) | ((a + da - ((da * a + 255) >> 8)) << 24);
}

// render_scanlines_aa for the gradients over packed scanlines: a run of full coverage stores
// each opaque colour as a word and blends the others in place (what the blender does with
// them); other spans go through the renderer.
template <class SpanGenerator>
void render_gradient(rasterizer_type& ras, scanline_p8& sl, renderer_base_type& rb, span_allocator<rgba8>& alloc,
                     SpanGenerator& gen) {
  if (!ras.rewind_scanlines()) return;
  sl.reset(ras.min_x(), ras.max_x());
  gen.prepare();
  while (ras.sweep_scanline(sl)) {
    const int y = sl.y();
    unsigned num_spans = sl.num_spans();
    typename scanline_p8::const_iterator span = sl.begin();
    for (;;) {
      const int x = span->x;
      const int len = span->len < 0 ? -span->len : span->len;
      const unsigned cover = *span->covers;
      const bool run = span->len < 0 && cover == cover_full && y >= rb.ymin() && y <= rb.ymax();
      const int x1 = std::max(x, rb.xmin());
      const int x2 = std::min(x + len - 1, rb.xmax());
      uint32_t* p = run ? reinterpret_cast<uint32_t*>(rb.ren().row_ptr(y)) : nullptr;
      rgba8 one;
      if (run && gen.uniform(x, y, static_cast<unsigned>(len), &one)) {
        // One colour all along: stored or blended at once.
        const uint32_t rgb = uint32_t(one.b) | (uint32_t(one.g) << 8) | (uint32_t(one.r) << 16);
        if (one.a == 255 && x1 <= x2)
          std::fill_n(p + x1, x2 - x1 + 1, rgb | 0xFF000000u);
        else if (one.a != 0)
          for (int i = x1; i <= x2; ++i) p[i] = blend_word(p[i], rgb, one.a);
        if (--num_spans == 0) break;
        ++span;
        continue;
      }
      rgba8* colors = alloc.allocate(static_cast<unsigned>(len));
      gen.generate(colors, x, y, static_cast<unsigned>(len));
      if (run) {
        for (int i = x1; i <= x2; ++i) {
          const rgba8& c = colors[i - x];
          const uint32_t rgb = uint32_t(c.b) | (uint32_t(c.g) << 8) | (uint32_t(c.r) << 16);
          if (c.a == 255)
            p[i] = rgb | 0xFF000000u;
          else if (c.a != 0)
            p[i] = blend_word(p[i], rgb, c.a);
        }
      } else {
        rb.blend_color_hspan(x, y, static_cast<unsigned>(len), colors, span->len < 0 ? nullptr : span->covers,
                             static_cast<int8u>(cover));
      }
      if (--num_spans == 0) break;
      ++span;
    }
  }
}

// A gradient function reflected: with D = 2 * d2 the distance d becomes d mod D
// (non-negative), then D - d when d >= d2.
template <class GradientF>
class gradient_reflected {
 public:
  int calculate(int x, int y, int d2) const {
    if (d2 <= 0) return 0;
    const long long period = 2LL * d2;
    long long d = m_gradient.calculate(x, y, d2);
    if (d < 0 || d >= period) {  // (the division only where it changes something)
      d %= period;
      if (d < 0) d += period;
    }
    if (d >= d2) d = period - d;
    return static_cast<int>(d);
  }

 private:
  GradientF m_gradient;
};

// Distance along x.
struct gradient_linear_x {
  long long calculate(int x, int, int) const { return x; }
};

// Distance from the centre: the integer square root, computed wide so that
// large coordinates cannot overflow.
struct gradient_radial_wide {
  long long calculate(int x, int y, int) const {
    const unsigned long long sq = static_cast<unsigned long long>(static_cast<long long>(x) * x) +
                                  static_cast<unsigned long long>(static_cast<long long>(y) * y);
    unsigned long long r = static_cast<unsigned long long>(std::sqrt(static_cast<double>(sq)));
    while (r * r > sq) --r;
    while ((r + 1) * (r + 1) <= sq) ++r;
    return static_cast<long long>(r);
  }
};

// Maps each pixel centre back through the gradient matrix. Coordinates are
// clamped so that no image size or matrix can overflow the integer arithmetic
// of the span generator.
class span_interpolator_clamped {
 public:
  enum { subpixel_shift = 8, subpixel_scale = 1 << subpixel_shift };
  explicit span_interpolator_clamped(const trans_affine& mtx) : m_mtx(mtx) {}
  void begin(double x, double y, unsigned) {
    m_x = x;
    m_y = y;
  }
  void operator++() { m_x += 1.0; }
  void coordinates(int* x, int* y) const {
    double tx = m_x, ty = m_y;
    m_mtx.transform(&tx, &ty);
    *x = clamp(tx * subpixel_scale);
    *y = clamp(ty * subpixel_scale);
  }

 private:
  static int clamp(double v) {
    const double kLimit = 1073741824.0;  // 2^30
    if (!(v == v)) return 0;
    if (v > kLimit) v = kLimit;
    if (v < -kLimit) v = -kLimit;
    return iround(v);
  }
  trans_affine m_mtx;
  double m_x = 0.0, m_y = 0.0;
};

// The span generator of the gradients, computing what AGG's span_gradient computes pixel by
// pixel. A linear gradient depends on the first mapped coordinate only, which grows (or
// shrinks) steadily along a span: when it is the same at both ends of a span it is the same
// all along, and the span takes one colour.
template <class GradientF, bool Linear, class ColorF>
class span_gradient_runs {
 public:
  enum { downscale_shift = span_interpolator_clamped::subpixel_shift - gradient_subpixel_shift };
  span_gradient_runs(span_interpolator_clamped& inter, const GradientF& function, const ColorF& colors, double d1,
                     double d2)
      : m_interpolator(&inter),
        m_function(&function),
        m_colors(&colors),
        m_d1(iround(d1 * gradient_subpixel_scale)),
        m_d2(iround(d2 * gradient_subpixel_scale)) {}
  void prepare() {}

  // True, with the colour, when every pixel of the span has that one colour (a linear
  // gradient whose coordinate is the same at both ends).
  bool uniform(int x, int y, unsigned len, rgba8* color) {
    if (!Linear || len < 2) return false;
    int fx, fy, lx, ly;
    m_interpolator->begin(x + 0.5, y + 0.5, len);
    m_interpolator->coordinates(&fx, &fy);
    m_interpolator->begin(x + 0.5 + (len - 1), y + 0.5, 1);
    m_interpolator->coordinates(&lx, &ly);
    if ((fx >> downscale_shift) != (lx >> downscale_shift)) return false;
    int dd = m_d2 - m_d1;
    if (dd < 1) dd = 1;
    *color = color_at(fx, fy, dd);
    return true;
  }

  void generate(rgba8* span, int x, int y, unsigned len) {
    int dd = m_d2 - m_d1;
    if (dd < 1) dd = 1;
    rgba8 one;
    if (uniform(x, y, len, &one)) {
      std::fill_n(span, len, one);
      return;
    }
    m_interpolator->begin(x + 0.5, y + 0.5, len);
    do {
      m_interpolator->coordinates(&x, &y);
      *span++ = color_at(x, y, dd);
      ++(*m_interpolator);
    } while (--len);
  }

 private:
  rgba8 color_at(int x, int y, int dd) const {
    int d = m_function->calculate(x >> downscale_shift, y >> downscale_shift, m_d2);
    d = ((d - m_d1) * static_cast<int>(m_colors->size())) / dd;
    if (d < 0) d = 0;
    if (d >= static_cast<int>(m_colors->size())) d = static_cast<int>(m_colors->size()) - 1;
    return (*m_colors)[static_cast<unsigned>(d)];
  }

  span_interpolator_clamped* m_interpolator;
  const GradientF* m_function;
  const ColorF* m_colors;
  int m_d1;
  int m_d2;
};

struct gradient_lut {
  rgba8 colors[256];
  static unsigned size() { return 256; }
  const rgba8& operator[](unsigned i) const { return colors[i]; }
};

// Builds the 256-entry colour table of a gradient from its stops.
void build_gradient_lut(const gradient_def& g, gradient_lut* lut) {
  for (rgba8& c : lut->colors) c = rgba8(255, 0, 0, 255);
  const size_t count = g.stops.size();
  if (count < 2) return;
  for (size_t i = 0; i + 1 < count; ++i) {
    const gradient_stop& s0 = g.stops[i];
    const gradient_stop& s1 = g.stops[i + 1];
    const double p0 = s0.offset * 256.0;
    const double p1 = s1.offset * 256.0;
    const double len = p1 - p0;
    if (i == 0 && p0 > 0.0) {
      for (int j = 0; j < 256 && j < p0; ++j) lut->colors[j] = s0.color;
    }
    // Entries between the stops; a huge span is cut where it leaves the table.
    for (double k = 0.0; k < len && p0 + k < 256.0; k += 1.0) {
      const double pos = p0 + k;
      if (pos < 0.0) continue;
      const int t = static_cast<int>(k / len * 256.0 + 0.5);
      auto lerp = [t](int c0, int c1) { return int8u(c0 + (((c1 - c0) * t) >> 8)); };
      rgba8& e = lut->colors[static_cast<int>(pos)];
      e.r = lerp(s0.color.r, s1.color.r);
      e.g = lerp(s0.color.g, s1.color.g);
      e.b = lerp(s0.color.b, s1.color.b);
      e.a = lerp(s0.color.a, s1.color.a);
    }
    if (i + 2 == count && p1 < 256.0) {
      int start = p1 < 0.0 ? 0 : static_cast<int>(p1);
      for (int j = start; j < 256; ++j) lut->colors[j] = s1.color;
    }
  }
}

// Replaces coordinates that no rasterizer can take (overflowed or undefined
// results of extreme transforms) by clamped values.
template <class VertexSource>
class conv_finite {
 public:
  explicit conv_finite(VertexSource& src) : m_src(src) {}
  void rewind(unsigned path_id) { m_src.rewind(path_id); }
  unsigned vertex(double* x, double* y) {
    unsigned cmd = m_src.vertex(x, y);
    if (is_vertex(cmd)) {
      *x = clamp(*x);
      *y = clamp(*y);
    }
    return cmd;
  }

 private:
  static double clamp(double v) {
    const double kLimit = 1e12;
    if (!(v == v)) return 0.0;
    return v > kLimit ? kLimit : (v < -kLimit ? -kLimit : v);
  }
  VertexSource& m_src;
};

bool is_finite(const trans_affine& m) {
  return std::isfinite(m.sx) && std::isfinite(m.shy) && std::isfinite(m.shx) && std::isfinite(m.sy) &&
         std::isfinite(m.tx) && std::isfinite(m.ty);
}

// Largest extent, in device pixels, of the vertices of the path at `index`.
double device_extent(path_storage& storage, unsigned index, const trans_affine& mtx) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool first = true;
  const unsigned total = storage.total_vertices();
  for (unsigned v = index; v < total; ++v) {
    double x, y;
    unsigned cmd = storage.vertex(v, &x, &y);
    if (is_stop(cmd)) break;
    if (!is_vertex(cmd)) continue;
    mtx.transform(&x, &y);
    if (first) {
      x1 = x2 = x;
      y1 = y2 = y;
      first = false;
    } else {
      x1 = std::min(x1, x);
      x2 = std::max(x2, x);
      y1 = std::min(y1, y);
      y2 = std::max(y2, y);
    }
  }
  return std::max(x2 - x1, y2 - y1);
}

// Dots that round and square caps draw on zero-length subpaths (a stroker
// draws nothing there).
void add_cap_dots(conv_curve<path_storage>& curved, unsigned index, const path_style& style,
                  double approx_scale, path_storage* dots) {
  if (style.line_cap != kCapRound && style.line_cap != kCapSquare) return;
  const double hw = style.stroke_width / 2.0;
  if (!(hw > 0.0)) return;
  double sx = 0.0, sy = 0.0;
  unsigned count = 0;
  bool degenerate = false, closed = false;
  auto flush = [&]() {
    if (count > 0 && degenerate && (count >= 2 || closed)) {
      if (style.line_cap == kCapRound) {
        ellipse e(sx, sy, hw, hw);
        e.approximation_scale(approx_scale);
        dots->concat_path(e);
      } else {
        dots->move_to(sx - hw, sy - hw);
        dots->line_to(sx + hw, sy - hw);
        dots->line_to(sx + hw, sy + hw);
        dots->line_to(sx - hw, sy + hw);
        dots->close_polygon();
      }
    }
    count = 0;
  };
  curved.rewind(index);
  for (;;) {
    double x, y;
    unsigned cmd = curved.vertex(&x, &y);
    if (is_stop(cmd)) {
      flush();
      break;
    }
    if (is_move_to(cmd)) {
      flush();
      sx = x;
      sy = y;
      count = 1;
      degenerate = true;
      closed = false;
    } else if (is_vertex(cmd)) {
      ++count;
      if (x != sx || y != sy) degenerate = false;
    } else if (is_end_poly(cmd) && is_closed(cmd)) {
      closed = true;
    }
  }
}

line_join_e to_agg_join(int32_t join) {
  switch (join) {
    case kJoinRound:
      return round_join;
    case kJoinBevel:
      return bevel_join;
    default:
      return miter_join_revert;  // beyond the miter limit the join is bevelled
  }
}

line_cap_e to_agg_cap(int32_t cap) {
  switch (cap) {
    case kCapSquare:
      return square_cap;
    case kCapRound:
      return round_cap;
    default:
      return butt_cap;
  }
}

int8u scaled_alpha(int8u a, double opacity) {
  double v = opacity;
  if (v < 0.0) v = 0.0;
  if (v > 1.0) v = 1.0;
  return static_cast<int8u>(a * v + 0.5);
}

// Device-pixel bound for stroke widths and curve flattening, so that extreme
// geometry costs bounded work.
constexpr double kMaxDeviceExtent = 1e7;

}  // namespace

void svg_document::Render(uint8_t* block, int32_t width, int32_t height, int32_t stride, int32_t left,
                          int32_t top) {
  if (block == nullptr || width <= 0 || height <= 0) return;
  rendering_buffer rbuf(block, static_cast<unsigned>(width), static_cast<unsigned>(height), stride);
  // White and clear: bytes 255, 255, 255, 0 in every pixel, but for the pixels that the first
  // shape covers wholly when it is an opaque filled rectangle (a map's background): that fill
  // gives each of them its colour at alpha 255 whatever was there.
  int32_t cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
  CoveredByFirstShape(width, height, left, top, &cx1, &cy1, &cx2, &cy2);
  uint32_t clear = 0;
  const int8u clearBytes[4] = {255, 255, 255, 0};
  std::memcpy(&clear, clearBytes, 4);
  for (int32_t y = 0; y < height; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(rbuf.row_ptr(y));
    if (y < cy1 || y >= cy2 || cx1 >= cx2) {
      std::fill_n(row, width, clear);
    } else {
      std::fill_n(row, cx1, clear);
      std::fill_n(row + cx2, width - cx2, clear);
    }
  }
  RenderPaths(block, width, height, stride, 1.0, left, top);
}

void svg_document::CoveredByFirstShape(int32_t width, int32_t height, int32_t left, int32_t top, int32_t* x1,
                                       int32_t* y1, int32_t* x2, int32_t* y2) const {
  *x1 = *y1 = *x2 = *y2 = 0;
  size_t i = 1;
  while (i < m_styles.size() && IsEmptyPath(i)) ++i;
  if (i >= m_styles.size()) return;
  const path_style& style = m_styles[i];
  if (!style.fill_flag || style.fill_color.a != 255) return;
  trans_affine mtx = style.transform;
  mtx *= trans_affine_scaling(m_scale);
  if (!is_finite(mtx) || mtx.shx != 0.0 || mtx.shy != 0.0) return;
  // Exactly a move and three or four lines along the axes, closed.
  double xs[5], ys[5];
  unsigned n = 0;
  const unsigned total = m_storage.total_vertices();
  for (unsigned v = style.index; v < total; ++v) {
    double x, y;
    const unsigned cmd = m_storage.vertex(v, &x, &y);
    if (is_stop(cmd)) break;
    if (n > 0 && is_move_to(cmd)) return;  // a second outline
    if (is_end_poly(cmd)) continue;
    if (!is_vertex(cmd) || n == 5 || (n == 0) != is_move_to(cmd) || (n > 0 && !is_line_to(cmd))) return;
    mtx.transform(&x, &y);
    xs[n] = x;
    ys[n] = y;
    ++n;
  }
  if (n == 5 && (xs[4] != xs[0] || ys[4] != ys[0])) return;
  if (n < 4) return;
  for (unsigned k = 0; k < 4; ++k) {
    const unsigned j = (k + 1) % 4;
    if ((xs[k] == xs[j]) == (ys[k] == ys[j])) return;  // each side along one axis, none empty
  }
  const double ax = std::min(xs[0], xs[2]), bx = std::max(xs[0], xs[2]);
  const double ay = std::min(ys[0], ys[2]), by = std::max(ys[0], ys[2]);
  // Whole pixels only, in the zone's pixels.
  const double fx1 = std::ceil(ax) - left, fx2 = std::floor(bx) - left;
  const double fy1 = std::ceil(ay) - top, fy2 = std::floor(by) - top;
  if (!(fx1 < fx2) || !(fy1 < fy2)) return;
  *x1 = static_cast<int32_t>(std::max(0.0, std::min(fx1, static_cast<double>(width))));
  *x2 = static_cast<int32_t>(std::max(0.0, std::min(fx2, static_cast<double>(width))));
  *y1 = static_cast<int32_t>(std::max(0.0, std::min(fy1, static_cast<double>(height))));
  *y2 = static_cast<int32_t>(std::max(0.0, std::min(fy2, static_cast<double>(height))));
}

void svg_document::RenderPaths(uint8_t* block, int32_t width, int32_t height, int32_t stride,
                               double opacity, int32_t left, int32_t top) {
  rendering_buffer rbuf(block, static_cast<unsigned>(width), static_cast<unsigned>(height), stride);
  pixfmt_type pixf(rbuf);
  renderer_base_type rb(pixf);
  rb.clip_box(0, 0, width - 1, height - 1);
  rasterizer_type ras;
  ras.clip_box(0.0, 0.0, static_cast<double>(width), static_cast<double>(height));
  // Solid colours go from the rasterizer's rows straight into the pixels; gradients through
  // packed scanlines, where a run of equal coverage (the inside of a shape) is one span.
  scanline_p8 solid;
  span_allocator<rgba8> alloc;

  // The image scaled, moved so that pixel (left, top) of the image is the block's first.
  trans_affine doc_mtx = trans_affine_scaling(m_scale);
  doc_mtx *= trans_affine_translation(-static_cast<double>(left), -static_cast<double>(top));

  for (size_t i = 1; i < m_styles.size(); ++i) {
    if (IsEmptyPath(i)) continue;
    const path_style& style = m_styles[i];
    trans_affine mtx = style.transform;
    mtx *= doc_mtx;
    if (!is_finite(mtx)) continue;
    const double scl = mtx.scale();

    // Flattening follows the device scale, reduced only for geometry far larger
    // than any image so that the number of segments stays bounded.
    double approx = scl;
    const double extent = device_extent(m_storage, style.index, mtx);
    if (extent > kMaxDeviceExtent) approx = scl * (kMaxDeviceExtent / extent);
    if (!(approx > 0.0) || !std::isfinite(approx)) approx = 1.0;

    conv_curve<path_storage> curved(m_storage);
    curved.approximation_scale(approx);
    curved.angle_tolerance(0.0);
    conv_transform<conv_curve<path_storage>> curved_tr(curved, mtx);
    conv_finite<conv_transform<conv_curve<path_storage>>> curved_safe(curved_tr);

    ras.reset();

    if (style.fill_flag) {
      ras.reset();
      ras.filling_rule(fill_even_odd);
      ras.add_path(curved_safe, style.index);
      rgba8 color = style.fill_color;
      color.a = scaled_alpha(color.a, opacity);
      if (color.a != 0) {
        render_solid(ras, rb, color);
      }
    }

    if (style.stroke_flag) {
      double w = style.stroke_width;
      if (scl > 0.0 && w * scl > kMaxDeviceExtent) w = kMaxDeviceExtent / scl;
      conv_stroke<conv_curve<path_storage>> stroke(curved);
      stroke.width(w);
      stroke.line_join(to_agg_join(style.line_join));
      stroke.line_cap(to_agg_cap(style.line_cap));
      stroke.miter_limit(style.miter_limit);
      stroke.inner_join(inner_round);
      stroke.approximation_scale(approx);
      if (w * scl > 1.0) curved.angle_tolerance(0.2);
      conv_transform<conv_stroke<conv_curve<path_storage>>> stroke_tr(stroke, mtx);
      conv_finite<conv_transform<conv_stroke<conv_curve<path_storage>>>> stroke_safe(stroke_tr);
      ras.reset();
      ras.filling_rule(fill_non_zero);
      ras.add_path(stroke_safe, style.index);

      path_storage dots;
      path_style dot_style = style;
      dot_style.stroke_width = w;
      add_cap_dots(curved, style.index, dot_style, approx, &dots);
      if (dots.total_vertices() > 0) {
        conv_transform<path_storage> dots_tr(dots, mtx);
        conv_finite<conv_transform<path_storage>> dots_safe(dots_tr);
        ras.add_path(dots_safe);
      }

      rgba8 color = style.stroke_color;
      color.a = scaled_alpha(color.a, opacity);
      if (color.a != 0) {
        render_solid(ras, rb, color);
      }
    }

    if (style.gradient_flag) {
      curved.angle_tolerance(0.0);
      ras.reset();
      ras.filling_rule(fill_even_odd);
      ras.add_path(curved_safe, style.index);

      const gradient_def& g = style.gradient;
      gradient_lut lut;
      build_gradient_lut(g, &lut);

      // The gradient axis: x along the linear vector from (x1, y1), or the distance from
      // the radial centre; one gradient unit is one user unit.
      double ox, oy, length, angle;
      if (g.type == 0) {
        const double e = g.matrix[4], f = g.matrix[5];
        if (e * scl == 0.0 && f * scl == 0.0) {
          ox = g.x1 * scl;
          oy = g.y1 * scl;
        } else {
          ox = (g.x1 + e) * scl;
          oy = (g.y1 + f) * scl;
        }
        const double dx = g.x2 - g.x1, dy = g.y2 - g.y1;
        length = std::sqrt(dx * dx + dy * dy);
        angle = std::atan2(dy, dx);
      } else {
        ox = g.cx * scl;
        oy = g.cy * scl;
        length = g.r;  // a negative radius counts as none
        angle = 0.0;
      }
      const double gscale = scl;
      ox -= left;
      oy -= top;

      // The span generator works in 1/16 units with a 256-entry table: lengths
      // beyond 2^19 would overflow its integer arithmetic.
      const double kMaxLength = 524287.0;
      if (length > kMaxLength) length = kMaxLength;

      trans_affine gmtx = trans_affine_scaling(gscale);
      gmtx *= trans_affine_rotation(angle);
      gmtx *= trans_affine_translation(ox, oy);

      // Below one sub-pixel unit the ramp has no length to spread over.
      if (!(length * 16.0 >= 0.5) || !(gscale != 0.0) || !is_finite(gmtx)) {
        // A gradient without length or radius has no direction: it fills with its
        // last stop's own colour and opacity (the table's colour for fewer than two
        // stops, as the ramp itself does).
        render_solid(ras, rb, g.stops.size() >= 2 ? g.stops.back().color : lut.colors[255]);
      } else {
        gmtx.invert();
        span_interpolator_clamped interpolator(gmtx);
        // Packed scanlines: the inside of the shape comes as runs of one coverage.
        if (g.type == 0) {
          const gradient_reflected<gradient_linear_x> linear;
          span_gradient_runs<gradient_reflected<gradient_linear_x>, true, gradient_lut> span_gen(
              interpolator, linear, lut, 0.0, length);
          render_gradient(ras, solid, rb, alloc, span_gen);
        } else {
          const gradient_reflected<gradient_radial_wide> radial;
          span_gradient_runs<gradient_reflected<gradient_radial_wide>, false, gradient_lut> span_gen(
              interpolator, radial, lut, 0.0, length);
          render_gradient(ras, solid, rb, alloc, span_gen);
        }
      }
    }

    if (style.filter_flag && !style.blur.empty() && ras.min_x() <= ras.max_x() &&
        ras.min_y() <= ras.max_y()) {
      const long long r = style.blur.front().radius;
      long long bx1 = std::max<long long>(0, static_cast<long long>(ras.min_x()) - r);
      long long by1 = std::max<long long>(0, static_cast<long long>(ras.min_y()) - r);
      long long bx2 = std::min<long long>(width - 1, static_cast<long long>(ras.max_x()) + r);
      long long by2 = std::min<long long>(height - 1, static_cast<long long>(ras.max_y()) + r);
      if (bx1 <= bx2 && by1 <= by2) {
        rendering_buffer sub_buf;
        pixfmt_type sub(sub_buf);
        if (sub.attach(pixf, static_cast<int>(bx1), static_cast<int>(by1), static_cast<int>(bx2),
                       static_cast<int>(by2))) {
          const unsigned radius = static_cast<unsigned>(std::min<long long>(r, 254));
          stack_blur_rgba32(sub, radius, radius);
        }
      }
    }
  }
}

}  // namespace svg
}  // namespace agg
