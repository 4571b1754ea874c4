#include "SvgRasterizer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace agg {
namespace svg {

namespace {

constexpr int kNoCell = 0x7FFFFFFF;
constexpr int kScale = poly_subpixel_scale;  // 256 units to the pixel
constexpr int kShift = poly_subpixel_shift;
constexpr int kMask = poly_subpixel_mask;

// Clipping flags: right of, below, left of, above the box.
constexpr unsigned kRight = 1, kBelow = 2, kLeft = 4, kAbove = 8;
constexpr unsigned kOutX = kRight | kLeft, kOutY = kBelow | kAbove;

inline int units(double v) { return iround(v * kScale); }

}  // namespace

cell_rasterizer::cell_rasterizer() { reset(); }

void cell_rasterizer::reset() {
  m_num_cells = 0;
  m_cur = cell{kNoCell, kNoCell, 0, 0};
  m_sorted = false;
  m_min_x = m_min_y = kNoCell;
  m_max_x = m_max_y = -kNoCell - 1;
  m_status = status_initial;
}

bool cell_rasterizer::grow() {
  if (m_capacity >= kMaxCells) return false;
  const size_t capacity = std::min(kMaxCells, std::max<size_t>(4096, m_capacity * 2));
  std::unique_ptr<cell[]> cells(new cell[capacity]);  // (left unset: only what is written is read)
  if (m_num_cells != 0) std::memcpy(cells.get(), m_cells.get(), m_num_cells * sizeof(cell));
  m_cells = std::move(cells);
  m_capacity = capacity;
  return true;
}

void cell_rasterizer::clip_box(double x1, double y1, double x2, double y2) {
  reset();
  m_clip_x1 = std::min(x1, x2);
  m_clip_x2 = std::max(x1, x2);
  m_clip_y1 = std::min(y1, y2);
  m_clip_y2 = std::max(y1, y2);
  m_clipping = true;
}

void cell_rasterizer::move_to(double x, double y) {
  if (m_sorted) reset();
  close_polygon();
  m_start_x = x;
  m_start_y = y;
  m_x1 = x;
  m_y1 = y;
  if (m_clipping) m_f1 = flags(x, y);
  m_status = status_move_to;
}

void cell_rasterizer::line_to(double x, double y) {
  clipped_line_to(x, y);
  m_status = status_line_to;
}

void cell_rasterizer::close_polygon() {
  if (m_status == status_line_to) {
    clipped_line_to(m_start_x, m_start_y);
    m_status = status_closed;
  }
}

unsigned cell_rasterizer::flags(double x, double y) const {
  return unsigned(x > m_clip_x2) | (unsigned(y > m_clip_y2) << 1) | (unsigned(x < m_clip_x1) << 2) |
         (unsigned(y < m_clip_y1) << 3);
}

unsigned cell_rasterizer::flags_y(double y) const {
  return (unsigned(y > m_clip_y2) << 1) | (unsigned(y < m_clip_y1) << 3);
}

// A piece of an edge already within the box across: cut where it leaves the box above or
// below (nothing of it when it lies wholly above or wholly below).
void cell_rasterizer::clip_line_y(double x1, double y1, double x2, double y2, unsigned f1, unsigned f2) {
  f1 &= kOutY;
  f2 &= kOutY;
  if ((f1 | f2) == 0) {
    line(units(x1), units(y1), units(x2), units(y2));
    return;
  }
  if (f1 == f2) return;
  double tx1 = x1, ty1 = y1, tx2 = x2, ty2 = y2;
  if (f1 & kAbove) {
    tx1 = x1 + (m_clip_y1 - y1) * (x2 - x1) / (y2 - y1);
    ty1 = m_clip_y1;
  }
  if (f1 & kBelow) {
    tx1 = x1 + (m_clip_y2 - y1) * (x2 - x1) / (y2 - y1);
    ty1 = m_clip_y2;
  }
  if (f2 & kAbove) {
    tx2 = x1 + (m_clip_y1 - y1) * (x2 - x1) / (y2 - y1);
    ty2 = m_clip_y1;
  }
  if (f2 & kBelow) {
    tx2 = x1 + (m_clip_y2 - y1) * (x2 - x1) / (y2 - y1);
    ty2 = m_clip_y2;
  }
  line(units(tx1), units(ty1), units(tx2), units(ty2));
}

// The pen's move to (x2, y2). The parts of the edge left or right of the box run along the
// box's side instead, so that the coverage of the rows they cross is kept.
void cell_rasterizer::clipped_line_to(double x2, double y2) {
  if (!m_clipping) {
    line(units(m_x1), units(m_y1), units(x2), units(y2));
    m_x1 = x2;
    m_y1 = y2;
    return;
  }
  const unsigned f2 = flags(x2, y2);
  if ((m_f1 & kOutY) == (f2 & kOutY) && (m_f1 & kOutY) != 0) {
    // Wholly above or wholly below.
    m_x1 = x2;
    m_y1 = y2;
    m_f1 = f2;
    return;
  }
  const double x1 = m_x1, y1 = m_y1;
  const unsigned f1 = m_f1;
  auto y_at = [&](double x) { return y1 + (x - x1) * (y2 - y1) / (x2 - x1); };
  double y3, y4;
  unsigned f3, f4;
  switch (((f1 & kOutX) << 1) | (f2 & kOutX)) {
    case 0:  // within across
      clip_line_y(x1, y1, x2, y2, f1, f2);
      break;
    case 1:  // leaves on the right
      y3 = y_at(m_clip_x2);
      f3 = flags_y(y3);
      clip_line_y(x1, y1, m_clip_x2, y3, f1, f3);
      clip_line_y(m_clip_x2, y3, m_clip_x2, y2, f3, f2);
      break;
    case 2:  // comes in from the right
      y3 = y_at(m_clip_x2);
      f3 = flags_y(y3);
      clip_line_y(m_clip_x2, y1, m_clip_x2, y3, f1, f3);
      clip_line_y(m_clip_x2, y3, x2, y2, f3, f2);
      break;
    case 3:  // wholly right
      clip_line_y(m_clip_x2, y1, m_clip_x2, y2, f1, f2);
      break;
    case 4:  // leaves on the left
      y3 = y_at(m_clip_x1);
      f3 = flags_y(y3);
      clip_line_y(x1, y1, m_clip_x1, y3, f1, f3);
      clip_line_y(m_clip_x1, y3, m_clip_x1, y2, f3, f2);
      break;
    case 6:  // from right to left
      y3 = y_at(m_clip_x2);
      y4 = y_at(m_clip_x1);
      f3 = flags_y(y3);
      f4 = flags_y(y4);
      clip_line_y(m_clip_x2, y1, m_clip_x2, y3, f1, f3);
      clip_line_y(m_clip_x2, y3, m_clip_x1, y4, f3, f4);
      clip_line_y(m_clip_x1, y4, m_clip_x1, y2, f4, f2);
      break;
    case 8:  // comes in from the left
      y3 = y_at(m_clip_x1);
      f3 = flags_y(y3);
      clip_line_y(m_clip_x1, y1, m_clip_x1, y3, f1, f3);
      clip_line_y(m_clip_x1, y3, x2, y2, f3, f2);
      break;
    case 9:  // from left to right
      y3 = y_at(m_clip_x1);
      y4 = y_at(m_clip_x2);
      f3 = flags_y(y3);
      f4 = flags_y(y4);
      clip_line_y(m_clip_x1, y1, m_clip_x1, y3, f1, f3);
      clip_line_y(m_clip_x1, y3, m_clip_x2, y4, f3, f4);
      clip_line_y(m_clip_x2, y4, m_clip_x2, y2, f4, f2);
      break;
    case 12:  // wholly left
      clip_line_y(m_clip_x1, y1, m_clip_x1, y2, f1, f2);
      break;
    default:
      break;
  }
  m_f1 = f2;
  m_x1 = x2;
  m_y1 = y2;
}

// The part of an edge within one row ey, from (x1, y1) to (x2, y2): x in 1/256 pixels, y in
// 1/256 pixels from the row's top.
inline __attribute__((always_inline)) void cell_rasterizer::hline(int ey, int x1, int y1, int x2, int y2) {
  int ex1 = x1 >> kShift;
  const int ex2 = x2 >> kShift;
  const int fx1 = x1 & kMask;
  const int fx2 = x2 & kMask;

  if (y1 == y2) {  // flat: no cover, the pen only moves
    set_cell(ex2, ey);
    return;
  }
  if (ex1 == ex2) {  // within one cell
    const int delta = y2 - y1;
    m_cur.cover += delta;
    m_cur.area += (fx1 + fx2) * delta;
    return;
  }
  // Across several cells of the row: the rise is shared out by the exact fraction of the
  // run in each, with the remainder carried along.
  int p = (kScale - fx1) * (y2 - y1);
  int first = kScale;
  int incr = 1;
  int dx = x2 - x1;
  if (dx < 0) {
    p = fx1 * (y2 - y1);
    first = 0;
    incr = -1;
    dx = -dx;
  }
  int delta = p / dx;
  int mod = p % dx;
  if (mod < 0) {
    --delta;
    mod += dx;
  }
  m_cur.cover += delta;
  m_cur.area += (fx1 + first) * delta;
  ex1 += incr;
  set_cell(ex1, ey);
  y1 += delta;
  if (ex1 != ex2) {
    p = kScale * (y2 - y1 + delta);
    int lift = p / dx;
    int rem = p % dx;
    if (rem < 0) {
      --lift;
      rem += dx;
    }
    mod -= dx;
    while (ex1 != ex2) {
      delta = lift;
      mod += rem;
      if (mod >= 0) {
        mod -= dx;
        ++delta;
      }
      m_cur.cover += delta;
      m_cur.area += kScale * delta;
      y1 += delta;
      ex1 += incr;
      set_cell(ex1, ey);
    }
  }
  delta = y2 - y1;
  m_cur.cover += delta;
  m_cur.area += (fx2 + kScale - first) * delta;
}

void cell_rasterizer::line(int x1, int y1, int x2, int y2) {
  const int dx_limit = 16384 << kShift;
  const int dx = x2 - x1;
  if (dx >= dx_limit || dx <= -dx_limit) {
    // Halves, so that the products below stay within 32 bits.
    const int cx = (x1 + x2) >> 1;
    const int cy = (y1 + y2) >> 1;
    line(x1, y1, cx, cy);
    line(cx, cy, x2, y2);
    return;
  }
  int dy = y2 - y1;
  const int ex1 = x1 >> kShift;
  const int ex2 = x2 >> kShift;
  int ey1 = y1 >> kShift;
  const int ey2 = y2 >> kShift;
  const int fy1 = y1 & kMask;
  const int fy2 = y2 & kMask;

  m_min_x = std::min(m_min_x, std::min(ex1, ex2));
  m_max_x = std::max(m_max_x, std::max(ex1, ex2));
  m_min_y = std::min(m_min_y, std::min(ey1, ey2));
  m_max_y = std::max(m_max_y, std::max(ey1, ey2));

  set_cell(ex1, ey1);

  if (ey1 == ey2) {  // within one row
    hline(ey1, x1, fy1, x2, fy2);
    return;
  }

  int incr = 1;
  if (dx == 0) {
    // Vertical: one cell per row, all with the same area for the same cover.
    const int two_fx = (x1 - (ex1 << kShift)) << 1;
    int first = kScale;
    if (dy < 0) {
      first = 0;
      incr = -1;
    }
    int delta = first - fy1;
    m_cur.cover += delta;
    m_cur.area += two_fx * delta;
    ey1 += incr;
    set_cell(ex1, ey1);
    delta = first + first - kScale;
    const int area = two_fx * delta;
    while (ey1 != ey2) {
      m_cur.cover = delta;
      m_cur.area = area;
      ey1 += incr;
      set_cell(ex1, ey1);
    }
    delta = fy2 - kScale + first;
    m_cur.cover += delta;
    m_cur.area += two_fx * delta;
    return;
  }

  // Several rows: the run is shared out by the exact fraction of the rise in each row.
  int p = (kScale - fy1) * dx;
  int first = kScale;
  if (dy < 0) {
    p = fy1 * dx;
    first = 0;
    incr = -1;
    dy = -dy;
  }
  int delta = p / dy;
  int mod = p % dy;
  if (mod < 0) {
    --delta;
    mod += dy;
  }
  int x_from = x1 + delta;
  hline(ey1, x1, fy1, x_from, first);
  ey1 += incr;
  set_cell(x_from >> kShift, ey1);
  if (ey1 != ey2) {
    p = kScale * dx;
    int lift = p / dy;
    int rem = p % dy;
    if (rem < 0) {
      --lift;
      rem += dy;
    }
    mod -= dy;
    while (ey1 != ey2) {
      delta = lift;
      mod += rem;
      if (mod >= 0) {
        mod -= dy;
        ++delta;
      }
      const int x_to = x_from + delta;
      hline(ey1, x_from, kScale - first, x_to, first);
      x_from = x_to;
      ey1 += incr;
      set_cell(x_from >> kShift, ey1);
    }
  }
  hline(ey1, x_from, kScale - first, x2, fy2);
}

void cell_rasterizer::sort_cells() {
  if (m_sorted) return;
  add_cell();
  m_cur = cell{kNoCell, kNoCell, 0, 0};
  if (m_num_cells == 0) return;

  // Counted per row, then placed row by row in the order they were made.
  const size_t rows = static_cast<size_t>(m_max_y - m_min_y) + 1;
  m_row_start.assign(rows + 1, 0);
  const cell* const cells = m_cells.get();
  const cell* const cells_end = cells + m_num_cells;
  for (const cell* c = cells; c != cells_end; ++c) ++m_row_start[static_cast<size_t>(c->y - m_min_y) + 1];
  for (size_t r = 1; r <= rows; ++r) m_row_start[r] += m_row_start[r - 1];
  if (m_sorted_capacity < m_num_cells) {
    m_sorted_cells.reset(new cell[m_capacity]);
    m_sorted_capacity = m_capacity;
  }
  {
    std::vector<unsigned>& next = m_row_start;  // advanced while placing, restored below
    cell* const sorted = m_sorted_cells.get();
    for (const cell* c = cells; c != cells_end; ++c) sorted[next[static_cast<size_t>(c->y - m_min_y)]++] = *c;
    for (size_t r = rows; r > 0; --r) next[r] = next[r - 1];
    next[0] = 0;
  }
  // Each row by column: short rows by insertion, long ones (a long, flat edge, or one
  // coming back over another) through the library sort.
  cell* const base = m_sorted_cells.get();
  for (size_t r = 0; r < rows; ++r) {
    cell* const b = base + m_row_start[r];
    cell* const e = base + m_row_start[r + 1];
    const size_t n = static_cast<size_t>(e - b);
    if (n < 2) continue;
    if (n > 16) {
      std::sort(b, e, [](const cell& l, const cell& r2) { return l.x < r2.x; });
      continue;
    }
    for (cell* i = b + 1; i != e; ++i) {
      if (i[-1].x <= i->x) continue;
      const cell v = *i;
      cell* j = i;
      do {
        *j = j[-1];
        --j;
      } while (j != b && j[-1].x > v.x);
      *j = v;
    }
  }
  m_sorted = true;
}

bool cell_rasterizer::rewind_scanlines() {
  close_polygon();
  sort_cells();
  if (m_num_cells == 0) return false;
  m_scan_y = m_min_y;
  return true;
}

}  // namespace svg
}  // namespace agg
