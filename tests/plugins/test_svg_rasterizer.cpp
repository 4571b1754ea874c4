// The SVG renderer's cell rasterizer against AGG's scanline rasterizer (clipped in double
// precision, coverage used linearly): for every outline, both must give every pixel the same
// coverage and report the same cell bounds, through the packed scanlines and through the row
// renderer, with one rasterizer reused from outline to outline as the renderer reuses it.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "SvgRasterizer.h"
#include "agg_conv_stroke.h"
#include "agg_path_storage.h"
#include "agg_rasterizer_scanline_aa.h"
#include "agg_scanline_p.h"
#include "agg_scanline_u.h"

namespace ondrel_test {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Coverage per pixel of a width x height box, with one column and row to spare on each side
// for the cells on the box's right and bottom sides; 0 where nothing is drawn.
struct Coverage {
  std::vector<int> cover = std::vector<int>((kWidth + 2) * (kHeight + 2), 0);
  int spans = 0;
  void Set(int x, int y, unsigned c) {
    ASSERT_GE(x, 0);
    ASSERT_LE(x, kWidth);
    ASSERT_GE(y, 0);
    ASSERT_LE(y, kHeight);
    cover[static_cast<size_t>(y * (kWidth + 2) + x)] = static_cast<int>(c);
  }
  bool operator==(const Coverage& o) const { return cover == o.cover; }
};

std::string Diff(const Coverage& a, const Coverage& b) {
  for (int y = 0; y < kHeight + 2; ++y)
    for (int x = 0; x < kWidth + 2; ++x) {
      const size_t i = static_cast<size_t>(y * (kWidth + 2) + x);
      if (a.cover[i] != b.cover[i])
        return "first difference at (" + std::to_string(x) + ", " + std::to_string(y) +
               "): " + std::to_string(a.cover[i]) + " against " + std::to_string(b.cover[i]);
    }
  return "none";
}

template <class Rasterizer>
void Sweep(Rasterizer& ras, Coverage* out) {
  if (!ras.rewind_scanlines()) return;
  agg::scanline_u8 sl;
  sl.reset(ras.min_x(), ras.max_x());
  while (ras.sweep_scanline(sl)) {
    unsigned n = sl.num_spans();
    auto span = sl.begin();
    for (;;) {
      for (int i = 0; i < span->len; ++i) out->Set(span->x + i, sl.y(), span->covers[i]);
      if (--n == 0) break;
      ++span;
    }
  }
}

// The same through packed scanlines (runs of one coverage as one span).
void SweepPacked(agg::svg::cell_rasterizer& ras, Coverage* out) {
  if (!ras.rewind_scanlines()) return;
  agg::scanline_p8 sl;
  sl.reset(ras.min_x(), ras.max_x());
  while (ras.sweep_scanline(sl)) {
    unsigned n = sl.num_spans();
    auto span = sl.begin();
    for (;;) {
      if (span->len < 0) {
        for (int i = 0; i < -span->len; ++i) out->Set(span->x + i, sl.y(), *span->covers);
      } else {
        for (int i = 0; i < span->len; ++i) out->Set(span->x + i, sl.y(), span->covers[i]);
      }
      if (--n == 0) break;
      ++span;
    }
  }
}

struct RowCollector {
  Coverage* out;
  int y = 0;
  void row(int row_y) { y = row_y; }
  void pixel(int x, unsigned c) {
    EXPECT_NE(c, 0u);
    out->Set(x, y, c);
  }
  void run(int x, int len, unsigned c) {
    EXPECT_GE(len, 1);
    EXPECT_NE(c, 0u);
    for (int i = 0; i < len; ++i) out->Set(x + i, y, c);
  }
};

typedef agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl> Reference;

// Both rasterizers, kept from outline to outline.
struct Pair {
  Reference ref;
  agg::svg::cell_rasterizer ours;
  agg::svg::cell_rasterizer rows;
  Pair() {
    ref.clip_box(0, 0, kWidth, kHeight);
    ours.clip_box(0, 0, kWidth, kHeight);
    rows.clip_box(0, 0, kWidth, kHeight);
  }

  // Both on the outline; the reference is this pair's own or, when given, another's.
  template <class VertexSource>
  void Compare(VertexSource& vs, agg::filling_rule_e rule, const std::string& what, Reference* other = nullptr) {
    SCOPED_TRACE(what);
    Reference& ref = other != nullptr ? *other : this->ref;
    ref.reset();
    ours.reset();
    rows.reset();
    ref.filling_rule(rule);
    ours.filling_rule(rule);
    rows.filling_rule(rule);
    ref.add_path(vs);
    ours.add_path(vs);
    rows.add_path(vs);
    EXPECT_EQ(ours.min_x(), ref.min_x());
    EXPECT_EQ(ours.min_y(), ref.min_y());
    EXPECT_EQ(ours.max_x(), ref.max_x());
    EXPECT_EQ(ours.max_y(), ref.max_y());
    Coverage expected, swept, rowed;
    Sweep(ref, &expected);
    SweepPacked(ours, &swept);
    RowCollector collector{&rowed};
    rows.render(collector);
    EXPECT_TRUE(swept == expected) << Diff(swept, expected);
    EXPECT_TRUE(rowed == expected) << Diff(rowed, expected);
    // Bounds are those of the outline, also after the sweep.
    EXPECT_EQ(ours.min_x(), ref.min_x());
    EXPECT_EQ(ours.max_y(), ref.max_y());
  }
};

// A fixed pseudo-random sequence of doubles in [lo, hi).
struct Random {
  uint32_t seed;
  double Next(double lo, double hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + (hi - lo) * ((seed >> 8) & 0xFFFFFF) / 16777216.0;
  }
};

struct ShapeCase {
  const char* name;
  double lo, hi;  // vertex coordinates, as a fraction of the box's size
  int subpaths, points;
  bool closeEach;  // an explicit close (else the next move and the sweep close)
};

const ShapeCase kShapes[] = {
    {"within the box", 0.05, 0.95, 1, 7, true},
    {"around all its sides", -0.6, 1.6, 1, 9, true},
    {"several overlapping subpaths", 0.0, 1.0, 5, 5, false},
    {"sub-pixel", 0.40, 0.42, 2, 4, true},
    {"far outside, crossing", -40.0, 40.0, 2, 6, false},
    {"wholly left and above", -3.0, -0.01, 1, 5, true},
    {"wholly right and below", 1.01, 3.0, 1, 5, true},
};

class SvgRasterizer : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(SvgRasterizer, RandomOutlinesCoverAsTheReference) {
  const ShapeCase& c = GetParam();
  Pair pair;
  Random r{7u};
  for (int round = 0; round < 60; ++round) {
    agg::path_storage path;
    for (int s = 0; s < c.subpaths; ++s) {
      path.move_to(r.Next(c.lo, c.hi) * kWidth, r.Next(c.lo, c.hi) * kHeight);
      for (int k = 1; k < c.points; ++k) {
        double x = r.Next(c.lo, c.hi) * kWidth, y = r.Next(c.lo, c.hi) * kHeight;
        if (k % 3 == 0) x = path.last_x();  // vertical edges
        if (k % 4 == 0) y = path.last_y();  // horizontal edges
        if (round % 5 == 0) {              // on whole and half pixels
          x = static_cast<int>(x * 2) / 2.0;
          y = static_cast<int>(y * 2) / 2.0;
        }
        path.line_to(x, y);
      }
      if (c.closeEach) path.close_polygon();
    }
    const agg::filling_rule_e rule = round % 2 ? agg::fill_even_odd : agg::fill_non_zero;
    pair.Compare(path, rule, std::string(c.name) + ", round " + std::to_string(round));
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SvgRasterizer, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// Strokes of polylines as the renderer draws roads: thin, long outlines whose rows hold
// many cells coming back over each other, with round joins and caps.
TEST(SvgRasterizerStrokes, StrokedPolylinesCoverAsTheReference) {
  Pair pair;
  Random r{99u};
  for (int round = 0; round < 80; ++round) {
    agg::path_storage line;
    line.move_to(r.Next(-0.2, 1.2) * kWidth, r.Next(-0.2, 1.2) * kHeight);
    for (int k = 0; k < 6; ++k) line.line_to(r.Next(-0.2, 1.2) * kWidth, r.Next(-0.2, 1.2) * kHeight);
    agg::conv_stroke<agg::path_storage> stroke(line);
    stroke.width(r.Next(0.3, 6.0));
    stroke.line_join(round % 2 ? agg::round_join : agg::miter_join_revert);
    stroke.line_cap(round % 3 ? agg::round_cap : agg::butt_cap);
    pair.Compare(stroke, agg::fill_non_zero, "stroke, round " + std::to_string(round));
    if (HasFailure()) return;
  }
}

// Outlines with no area, nothing or a single point, and one far beyond the coordinates of
// any image: nothing drawn, or as the reference draws it, and the rasterizer fit for the next.
TEST(SvgRasterizerStrokes, DegenerateOutlinesLeaveTheRasterizerFitForTheNext) {
  Pair pair;
  agg::path_storage empty;
  agg::path_storage point;
  point.move_to(10.5, 10.5);
  agg::path_storage flat;
  flat.move_to(1, 5);
  flat.line_to(60, 5);
  flat.line_to(30, 5);
  flat.close_polygon();
  agg::path_storage huge;
  huge.move_to(-1e9, -1e9);
  huge.line_to(1e9, 3);
  huge.line_to(5, 1e9);
  huge.close_polygon();
  agg::path_storage after;
  after.move_to(3, 3);
  after.line_to(20.25, 7.75);
  after.line_to(9.5, 30);
  after.close_polygon();
  const std::pair<agg::path_storage*, const char*> paths[] = {
      {&empty, "empty"}, {&after, "triangle"}, {&point, "point"}, {&after, "triangle"},
      {&flat, "flat"},   {&huge, "huge"},      {&after, "triangle"}};
  for (const auto& p : paths) pair.Compare(*p.first, agg::fill_even_odd, p.second);
}

// More cells than a row sorts by insertion, and a row of cells made right to left and back:
// a star of many thin spikes through one centre.
TEST(SvgRasterizerStrokes, CrowdedRowsSortAsTheReference) {
  Pair pair;
  agg::path_storage star;
  const double cx = kWidth / 2.0 + 0.3, cy = kHeight / 2.0 + 0.1;
  for (int k = 0; k < 90; ++k) {
    const double a = k * 0.0698, b = a + 0.02;
    star.move_to(cx, cy);
    star.line_to(cx + 40 * std::cos(a), cy + 40 * std::sin(a));
    star.line_to(cx + 40 * std::cos(b), cy + 40 * std::sin(b));
    star.close_polygon();
  }
  pair.Compare(star, agg::fill_non_zero, "star, non-zero");
  pair.Compare(star, agg::fill_even_odd, "star, even-odd");
}

// An outline of more cells than the rasterizer keeps loses those beyond, where the reference
// loses them; the rasterizer then draws the next outline in full (as a fresh reference does:
// the reference itself draws nothing more once past its limit).
TEST(SvgRasterizerStrokes, OutlinePastTheCellLimitLeavesTheNextOutlineWhole) {
  Pair pair;
  agg::path_storage zigzag;  // edges across the box and back, some 50 cells each
  zigzag.move_to(0.3, 0.2);
  const int edges = static_cast<int>(agg::svg::cell_rasterizer::kMaxCells / 50);
  for (int k = 0; k < edges; ++k) {
    const double y = k * 0.37 - kHeight * static_cast<int>(k * 0.37 / kHeight);
    zigzag.line_to(k % 2 ? 0.3 + (k % 7) * 0.01 : kWidth - 0.3, y);
  }
  zigzag.close_polygon();
  pair.Compare(zigzag, agg::fill_non_zero, "past the limit");
  EXPECT_EQ(pair.ours.total_cells(), agg::svg::cell_rasterizer::kMaxCells);

  agg::path_storage triangle;
  triangle.move_to(3, 3);
  triangle.line_to(50.25, 7.75);
  triangle.line_to(9.5, 40);
  triangle.close_polygon();
  Pair fresh;
  pair.Compare(triangle, agg::fill_non_zero, "the next outline", &fresh.ref);
}

}  // namespace
}  // namespace ondrel_test
