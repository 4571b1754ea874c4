/*
 * Gathers the shapes of an SVG image as vertices in one shared storage, with a style record per
 * shape that holds the index of its first vertex. A shape is built by BeginPath, then drawing
 * commands and attribute setters, then EndPath; the setters change the top of the attribute stack,
 * which is copied into the record at both ends. Load runs the reader over the source, ends the
 * last path, turns the polygons and measures the box. ApplyParameters divides by that box, so it
 * belongs after Load.
 */
#include "SvgDocument.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "SvgException.h"
#include "SvgPathTokenizer.h"
#include "SvgReader.h"

namespace agg {
namespace svg {

namespace {

int8u opacity_byte(double op) {
  if (op < 0.0) op = 0.0;
  if (op > 1.0) op = 1.0;
  return static_cast<int8u>(op * 255.0 + 0.5);
}

// The integer after `key` in `text`, read as atoi reads it (clamped to int32);
// 0 when the key is missing.
long long param_value(const char* text, const char* key) {
  // Finds the first occurrence of the key; the number ends at the first non-digit, so
  // "/x=800/y=600" gives 800 for "/x=".
  const char* p = std::strstr(text, key);
  if (p == nullptr) return 0;
  long long v = std::strtoll(p + std::strlen(key), nullptr, 10);
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  return v;
}

}  // namespace

svg_document::svg_document() = default;

// --- attribute stack --------------------------------------------------------

void svg_document::PushAttr() {
  if (m_attr_stack.empty()) {
    m_attr_stack.emplace_back();
  } else {
    path_style copy = m_attr_stack.back();
    m_attr_stack.push_back(std::move(copy));
  }
}

void svg_document::PopAttr() {
  if (m_attr_stack.empty()) throw exception("pop_attr : Attribute stack is empty");
  m_attr_stack.pop_back();
}

// The reference holds only until the next PushAttr or PopAttr, since the vector may move or drop
// its entries.
path_style& svg_document::CurAttr() {
  if (m_attr_stack.empty()) throw exception("cur_attr : Attribute stack is empty");
  return m_attr_stack.back();
}

void svg_document::BeginPath() {
  PushAttr();
  // Ends the previous path with a stop marker if needed and returns the index where this shape's
  // first vertex will go.
  unsigned idx = m_storage.start_new_path();
  m_subpath_x = m_subpath_y = 0.0;
  path_style style = CurAttr();
  style.index = idx;
  // Provisional record: attributes set after this point reach it only when EndPath replaces it.
  m_styles.push_back(std::move(style));
}

void svg_document::EndPath() {
  if (m_styles.empty()) throw exception("end_path : The path was not begun");
  // Takes the final attributes, so it must run before PopAttr; the index is carried over because
  // the stack entry does not hold this shape's own.
  path_style style = CurAttr();
  unsigned idx = m_styles.back().index;
  style.index = idx;
  m_styles.back() = std::move(style);
  PopAttr();
}

// --- vertices ---------------------------------------------------------------

bool svg_document::CurrentPoint(double* x, double* y) const {
  const unsigned cmd = m_storage.vertices().last_command();
  if (is_vertex(cmd)) {
    m_storage.last_vertex(x, y);
    return true;
  }
  if (is_end_poly(cmd)) {
    *x = m_subpath_x;
    *y = m_subpath_y;
    return true;
  }
  return false;
}

// The closing command carries no position, so the remembered subpath start is used. After "M 10 10
// L 20 10 L 20 20 Z", a following "l 5 0" runs from (10, 10) to (15, 10).
void svg_document::StartAfterClose() {
  if (is_end_poly(m_storage.vertices().last_command())) m_storage.move_to(m_subpath_x, m_subpath_y);
}

void svg_document::MoveTo(double x, double y, bool rel) {
  double cx, cy;
  if (rel && CurrentPoint(&cx, &cy)) {
    x += cx;
    y += cy;
  }
  m_storage.move_to(x, y);
  m_subpath_x = x;
  m_subpath_y = y;
}

void svg_document::LineTo(double x, double y, bool rel) {
  // Must come before rel_to_abs, which adds the last vertex only if the last command is a vertex;
  // right after a close the offset would be lost.
  StartAfterClose();
  if (rel) m_storage.rel_to_abs(&x, &y);
  m_storage.line_to(x, y);
}

void svg_document::HLineTo(double x, bool rel) {
  // An empty storage has no y to keep, so the command is dropped.
  if (m_storage.total_vertices() == 0) return;
  StartAfterClose();
  double x2 = 0.0, y2 = 0.0;
  m_storage.last_vertex(&x2, &y2);
  if (rel) x += x2;
  m_storage.line_to(x, y2);
}

void svg_document::VLineTo(double y, bool rel) {
  if (m_storage.total_vertices() == 0) return;
  StartAfterClose();
  double x2 = 0.0, y2 = 0.0;
  m_storage.last_vertex(&x2, &y2);
  if (rel) y += y2;
  m_storage.line_to(x2, y);
}

void svg_document::Curve3(double x1, double y1, double x, double y, bool rel) {
  StartAfterClose();
  if (rel) {
    // Both points are offset from the same current point, because nothing is stored until curve3
    // is called.
    m_storage.rel_to_abs(&x1, &y1);
    m_storage.rel_to_abs(&x, &y);
  }
  m_storage.curve3(x1, y1, x, y);
}

// Smooth form: the storage mirrors the previous curve's control point about the current point, or
// uses the current point itself when no curve came just before.
void svg_document::Curve3(double x, double y, bool rel) {
  StartAfterClose();
  if (rel) m_storage.rel_to_abs(&x, &y);
  m_storage.curve3(x, y);
}

void svg_document::Curve4(double x1, double y1, double x2, double y2, double x, double y, bool rel) {
  StartAfterClose();
  if (rel) {
    m_storage.rel_to_abs(&x1, &y1);
    m_storage.rel_to_abs(&x2, &y2);
    m_storage.rel_to_abs(&x, &y);
  }
  m_storage.curve4(x1, y1, x2, y2, x, y);
}

void svg_document::Curve4(double x2, double y2, double x, double y, bool rel) {
  StartAfterClose();
  if (rel) {
    m_storage.rel_to_abs(&x2, &y2);
    m_storage.rel_to_abs(&x, &y);
  }
  m_storage.curve4(x2, y2, x, y);
}

void svg_document::ClosePolygon() { m_storage.end_poly(path_flags_close); }

// --- attribute setters --------------------------------------------------------

void svg_document::FillColor(const rgba8& c) {
  // The alpha of c is dropped and the present one kept, so a fill opacity set before the colour
  // survives.
  path_style& attr = CurAttr();
  int8u a = attr.fill_color.a;
  attr.fill_color = c;
  attr.fill_color.a = a;
  attr.fill_flag = true;
}

void svg_document::FillNone() { CurAttr().fill_flag = false; }

void svg_document::StrokeColor(const rgba8& c) {
  path_style& attr = CurAttr();
  attr.stroke_color = c;
  attr.stroke_flag = true;
}

void svg_document::StrokeNone() { CurAttr().stroke_flag = false; }
void svg_document::FillOpacity(double op) { CurAttr().fill_color.a = opacity_byte(op); }
void svg_document::StrokeOpacity(double op) { CurAttr().stroke_color.a = opacity_byte(op); }
void svg_document::StrokeWidth(double w) { CurAttr().stroke_width = w; }
void svg_document::LineJoin(int32_t join) { CurAttr().line_join = join; }
void svg_document::LineCap(int32_t cap) { CurAttr().line_cap = cap; }
void svg_document::MiterLimit(double ml) { CurAttr().miter_limit = ml; }
trans_affine& svg_document::Transform() { return CurAttr().transform; }

// --- path data ----------------------------------------------------------------

void svg_document::ParsePath(path_tokenizer& tok) {
  // Each pass handles one set of arguments: the first number comes with the command, and
  // tok.next(cmd) fetches the rest, raising if the text ends or the letter changes.
  while (tok.next()) {
    double arg[10];
    char cmd = tok.last_command();
    // Read before any further tok.next call, since each one resets the flag. "m 5 5 2 0" moves to
    // (5, 5), then draws a line to (7, 5).
    const bool repeated = !tok.command_given();
    unsigned i;
    switch (cmd) {
      case 'M':
      case 'm':
        arg[0] = tok.last_number();
        arg[1] = tok.next(cmd);
        // Pairs after the first one of a move are lines (relative after "m").
        if (repeated)
          LineTo(arg[0], arg[1], cmd == 'm');
        else
          MoveTo(arg[0], arg[1], cmd == 'm');
        break;
      case 'L':
      case 'l':
        arg[0] = tok.last_number();
        arg[1] = tok.next(cmd);
        LineTo(arg[0], arg[1], cmd == 'l');
        break;
      case 'V':
      case 'v':
        VLineTo(tok.last_number(), cmd == 'v');
        break;
      case 'H':
      case 'h':
        HLineTo(tok.last_number(), cmd == 'h');
        break;
      case 'Q':
      case 'q':
        arg[0] = tok.last_number();
        for (i = 1; i < 4; ++i) arg[i] = tok.next(cmd);
        Curve3(arg[0], arg[1], arg[2], arg[3], cmd == 'q');
        break;
      case 'T':
      case 't':
        arg[0] = tok.last_number();
        arg[1] = tok.next(cmd);
        Curve3(arg[0], arg[1], cmd == 't');
        break;
      case 'C':
      case 'c':
        arg[0] = tok.last_number();
        for (i = 1; i < 6; ++i) arg[i] = tok.next(cmd);
        Curve4(arg[0], arg[1], arg[2], arg[3], arg[4], arg[5], cmd == 'c');
        break;
      case 'S':
      case 's':
        arg[0] = tok.last_number();
        for (i = 1; i < 4; ++i) arg[i] = tok.next(cmd);
        Curve4(arg[0], arg[1], arg[2], arg[3], cmd == 's');
        break;
      case 'A':
      case 'a':
        throw exception("parse_path: Command A: NOT IMPLEMENTED YET");
      case 'Z':
      case 'z':
        ClosePolygon();
        break;
      default:
        // Reached by F and P, which the tokenizer accepts as letters, and by a path that starts
        // with a number, where the command is still 0.
        throw exception("parse_path: Invalid Command %c", cmd);
    }
  }
}

// --- loading and measuring ----------------------------------------------------

void svg_document::Load(const char* source) {
  svg_reader reader(*this);
  reader.Parse(source);
  // The storage separates paths by stop markers but leaves none after the last path; the
  // orientation pass reads the command after each polygon, so end the last path too.
  m_storage.start_new_path();
  ArrangeOrientations();
  GetBounds();
  // The declared size replaces the measured box only when both sides are nonzero; with just a
  // width, the measured box stays.
  if (m_root_width != 0.0 && m_root_height != 0.0) {
    m_x1 = 0.0;
    m_y1 = 0.0;
    m_x2 = m_root_width;
    m_y2 = m_root_height;
  }
}

// Turns every polygon counter-clockwise. The storage's own pass over all paths can read
// past its last command when nothing after the last polygon is a vertex (past the end of a
// block that the vertex count fills exactly, that read faults); this pass stops as soon as
// no vertex is left to arrange.
void svg_document::ArrangeOrientations() {
  const unsigned total = m_storage.total_vertices();
  unsigned start = 0;
  while (start < total) {
    unsigned probe = start;
    while (probe < total && !is_vertex(m_storage.command(probe))) ++probe;
    if (probe >= total) break;
    // Returns the index just after the polygon it handled, so every pass moves forward.
    start = m_storage.arrange_polygon_orientation(start, path_flags_ccw);
    if (start < total && is_stop(m_storage.command(start))) ++start;
  }
}

bool svg_document::IsEmptyPath(size_t i) const {
  const unsigned idx = m_styles[i].index;
  if (idx >= m_storage.total_vertices() || is_stop(m_storage.command(idx))) return true;
  // Two paths begun with no vertex between them get the same index, as no second stop marker is
  // added; the earlier record is then the empty one.
  return i + 1 < m_styles.size() && m_styles[i + 1].index == idx;
}

void svg_document::GetBounds() {
  // An inverted box, with x1 > x2, is what remains when no vertex is found.
  m_x1 = 1.0;
  m_y1 = 1.0;
  m_x2 = 0.0;
  m_y2 = 0.0;
  bool first = true;
  const unsigned total = m_storage.total_vertices();
  for (size_t i = 0; i < m_styles.size(); ++i) {
    // A record without vertices of its own must not measure the next shape's.
    if (IsEmptyPath(i)) continue;
    const path_style& style = m_styles[i];
    for (unsigned v = style.index; v < total; ++v) {
      double x, y;
      unsigned cmd = m_storage.vertex(v, &x, &y);
      if (is_stop(cmd)) break;
      // Skips closing commands, which hold no position. Curve control points do count, so the box
      // may be larger than the drawn curve; stroke width is not added.
      if (!is_vertex(cmd)) continue;
      // Vertices are stored untransformed, so each shape's own transform is applied to the copies
      // here.
      style.transform.transform(&x, &y);
      if (first) {
        m_x1 = m_x2 = x;
        m_y1 = m_y2 = y;
        first = false;
      } else {
        if (x < m_x1) m_x1 = x;
        if (y < m_y1) m_y1 = y;
        if (x > m_x2) m_x2 = x;
        if (y > m_y2) m_y2 = y;
      }
    }
  }
}

void svg_document::ApplyParameters(const char* text) {
  if (text == nullptr) return;
  double best = 0.0;
  auto candidate = [&](long long n, double size) {
    if (n <= 0) return;
    // A zero image size gives no scale: refuse instead of dividing by zero.
    if (size == 0.0) throw exception("Invalid scale parameter for an image of size 0");
    double c = static_cast<double>(n) / size;
    if (c > best) best = c;
  };
  // The largest scale wins. With a box ending at (200, 100), "/x=400/y=300/s=150" offers 300/100 =
  // 3, 400/200 = 2 and 1.5, and gives 3.
  candidate(param_value(text, "/y="), m_y2);
  candidate(param_value(text, "/x="), m_x2);
  long long s = param_value(text, "/s=");
  if (s > 0) {
    double c = static_cast<double>(s) / 100.0;
    if (c > best) best = c;
  }
  // Without a positive parameter the present scale stays.
  if (best > 0.0) m_scale = best;
}

}  // namespace svg
}  // namespace agg
