// The anti-aliased scanline rasterizer of the SVG renderer.
//
// Outlines are clipped to the clip box in floating point, converted to 1/256 pixel units and
// walked into cells: each cell is one pixel that an edge crosses, with the edge's vertical
// extent inside it (cover) and twice the area it leaves to its right (area). Sorting the cells
// by row, then by column, and summing cover from the left gives each pixel its coverage:
// coverage = |(cover to the left << 9) - area| >> 9, wrapped at 512 for the even-odd rule,
// at most 255, used linearly.
//
// The cells live in one array that keeps its memory between paths; sorting counts them per
// row into a second array (no comparisons between rows), and each row's few cells are then
// ordered by column. Rows come out as packed scanlines (a cell per edge pixel and one span of
// one coverage between cells) for the renderers' scanline interface, or straight to a row
// renderer for solid colours.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "agg_basics.h"

namespace agg {
namespace svg {

class cell_rasterizer {
 public:
  // One row for a row renderer: cells and runs of one coverage, left to right.
  //   void row(int y);                         the row whose pixels follow
  //   void pixel(int x, unsigned coverage);    one edge pixel
  //   void run(int x, int len, unsigned coverage);  len pixels of one coverage (len >= 1)
  // Coverages of 0 are never passed.

  cell_rasterizer();

  // Clips to (x1, y1)-(x2, y2) in pixels from now on; also starts a new outline.
  void clip_box(double x1, double y1, double x2, double y2);
  // Starts a new outline (the clip box and the pen position stay).
  void reset();
  void filling_rule(filling_rule_e rule) { m_even_odd = rule == fill_even_odd; }

  // Adds the outline of a vertex source; every subpath is closed.
  template <class VertexSource>
  void add_path(VertexSource& vs, unsigned path_id = 0) {
    double x, y;
    unsigned cmd;
    vs.rewind(path_id);
    if (m_sorted) reset();
    while (!is_stop(cmd = vs.vertex(&x, &y))) {
      if (is_move_to(cmd))
        move_to(x, y);
      else if (is_vertex(cmd))
        line_to(x, y);
      else if (is_close(cmd))
        close_polygon();
    }
  }

  void move_to(double x, double y);
  void line_to(double x, double y);
  void close_polygon();

  // The cell bounds of all edges added since the last reset (min greater than max when none).
  int min_x() const { return m_min_x; }
  int min_y() const { return m_min_y; }
  int max_x() const { return m_max_x; }
  int max_y() const { return m_max_y; }
  unsigned total_cells() const { return static_cast<unsigned>(m_num_cells); }

  // The scanline interface: closes the outline, sorts its cells; false when there are none.
  bool rewind_scanlines();
  // The next row with coverage, into a packed scanline; false after the last one.
  template <class Scanline>
  bool sweep_scanline(Scanline& sl);

  // Every row with coverage, straight to a row renderer.
  template <class RowRenderer>
  void render(RowRenderer& ren);

  // The most cells one outline keeps; the cells of edges beyond are dropped.
  static constexpr size_t kMaxCells = size_t(1024) * 4096;

 private:
  struct cell {
    int x, y, cover, area;
  };

  template <bool EvenOdd>
  static unsigned alpha(int cover, int area) {
    // Wrapping 32-bit arithmetic, as the sums are kept.
    int a = static_cast<int>((static_cast<uint32_t>(cover) << (poly_subpixel_shift + 1)) - static_cast<uint32_t>(area));
    a >>= poly_subpixel_shift * 2 + 1 - 8;
    if (a < 0) a = -a;
    if (EvenOdd) {
      a &= 511;
      if (a > 256) a = 512 - a;
    }
    return a > 255 ? 255u : static_cast<unsigned>(a);
  }
  // One row's cells, sorted by x, as coverage: a cell with an area of its own gives its
  // pixel, and the stretch up to the next cell takes the cover carried so far.
  template <bool EvenOdd, class Pixel, class Run>
  static void walk_row(const cell* c, const cell* end, const Pixel& pixel, const Run& run);
  template <bool EvenOdd, class RowRenderer>
  void render_rows(RowRenderer& ren);

  // Clipping of the pen's moves to the clip box.
  unsigned flags(double x, double y) const;
  unsigned flags_y(double y) const;
  void clip_line_y(double x1, double y1, double x2, double y2, unsigned f1, unsigned f2);
  void clipped_line_to(double x2, double y2);

  // The edge from (x1, y1) to (x2, y2) in 1/256 pixels, into cells.
  void line(int x1, int y1, int x2, int y2);
  inline void hline(int ey, int x1, int y1, int x2, int y2);
  void set_cell(int x, int y) {
    if (m_cur.x != x || m_cur.y != y) {
      add_cell();
      m_cur.x = x;
      m_cur.y = y;
      m_cur.cover = 0;
      m_cur.area = 0;
    }
  }
  void add_cell() {
    if ((m_cur.area | m_cur.cover) != 0 && (m_num_cells < m_capacity || grow())) m_cells[m_num_cells++] = m_cur;
  }
  bool grow();
  void sort_cells();

  // The cells as made: the first m_num_cells in use; the memory is kept for the next outlines.
  std::unique_ptr<cell[]> m_cells;
  size_t m_num_cells = 0;
  size_t m_capacity = 0;
  std::unique_ptr<cell[]> m_sorted_cells;  // as many, by row and column
  size_t m_sorted_capacity = 0;
  std::vector<unsigned> m_row_start;  // per row from m_min_y: first index in m_sorted_cells; one more at the end
  cell m_cur;
  int m_min_x, m_min_y, m_max_x, m_max_y;
  bool m_sorted = false;
  bool m_even_odd = false;

  enum status { status_initial, status_move_to, status_line_to, status_closed };
  status m_status = status_initial;
  double m_start_x = 0, m_start_y = 0;

  double m_clip_x1 = 0, m_clip_y1 = 0, m_clip_x2 = 0, m_clip_y2 = 0;
  bool m_clipping = false;
  double m_x1 = 0, m_y1 = 0;  // the pen
  unsigned m_f1 = 0;          // its clipping flags

  int m_scan_y = 0;
};

template <class Scanline>
bool cell_rasterizer::sweep_scanline(Scanline& sl) {
  for (;;) {
    if (m_scan_y > m_max_y) return false;
    sl.reset_spans();
    const cell* c = m_sorted_cells.get() + m_row_start[static_cast<size_t>(m_scan_y - m_min_y)];
    const cell* const end = m_sorted_cells.get() + m_row_start[static_cast<size_t>(m_scan_y - m_min_y) + 1];
    const auto pixel = [&sl](int x, unsigned a) { sl.add_cell(x, a); };
    const auto run = [&sl](int x, int length, unsigned a) { sl.add_span(x, static_cast<unsigned>(length), a); };
    if (m_even_odd)
      walk_row<true>(c, end, pixel, run);
    else
      walk_row<false>(c, end, pixel, run);
    if (sl.num_spans() != 0) break;
    ++m_scan_y;
  }
  sl.finalize(m_scan_y);
  ++m_scan_y;
  return true;
}

template <class RowRenderer>
void cell_rasterizer::render(RowRenderer& ren) {
  if (!rewind_scanlines()) return;
  if (m_even_odd)
    render_rows<true>(ren);
  else
    render_rows<false>(ren);
  m_scan_y = m_max_y + 1;
}

template <bool EvenOdd, class Pixel, class Run>
void cell_rasterizer::walk_row(const cell* c, const cell* const end, const Pixel& pixel, const Run& run) {
  int cover = 0;
  while (c != end) {
    int x = c->x;
    int area = c->area;
    cover += c->cover;
    while (++c != end && c->x == x) {
      area += c->area;
      cover += c->cover;
    }
    if (area != 0) {
      const unsigned a = alpha<EvenOdd>(cover, area);
      if (a != 0) pixel(x, a);
      ++x;
    }
    if (c != end && c->x > x) {
      const unsigned a = alpha<EvenOdd>(cover, 0);
      if (a != 0) run(x, c->x - x, a);
    }
  }
}

template <bool EvenOdd, class RowRenderer>
void cell_rasterizer::render_rows(RowRenderer& ren) {
  const cell* const base = m_sorted_cells.get();
  const unsigned* start = m_row_start.data();
  for (int y = m_min_y; y <= m_max_y; ++y, ++start) {
    const cell* const c = base + start[0];
    const cell* const end = base + start[1];
    if (c == end) continue;
    ren.row(y);
    walk_row<EvenOdd>(
        c, end, [&ren](int x, unsigned a) { ren.pixel(x, a); },
        [&ren](int x, int length, unsigned a) { ren.run(x, length, a); });
  }
}

}  // namespace svg
}  // namespace agg
