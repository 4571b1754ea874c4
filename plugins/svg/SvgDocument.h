// The vector data of one SVG image: vertex storage, one path_style per drawn
// shape, the attribute stack, gradient and filter definitions; measuring,
// scaling and rendering into host pixel memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "agg_color_rgba.h"
#include "agg_path_storage.h"
#include "agg_trans_affine.h"

namespace agg {
namespace svg {

class path_tokenizer;

struct gradient_stop {
  double offset = 0.0;
  rgba8 color{0, 0, 0, 255};
};

struct gradient_def {
  int32_t type = 0;  // 0 linear, 1 radial
  double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
  std::string id = "null";
  std::vector<gradient_stop> stops;
  double matrix[6] = {0, 0, 0, 0, 0, 0};  // a b c d e f of gradientTransform; 0 when absent
  double cx = 0.0, cy = 0.0, r = 0.0;
};

struct blur_step {
  int32_t kind = 0;
  uint32_t radius = 0;
};

struct filter_def {
  std::string id;
  std::vector<blur_step> steps;
};

enum { kJoinMiter = 0, kJoinRound = 2, kJoinBevel = 3 };
enum { kCapButt = 0, kCapSquare = 1, kCapRound = 2 };

struct path_style {
  uint32_t index = 0;
  rgba8 fill_color{0, 0, 0, 255};
  rgba8 stroke_color{0, 0, 0, 255};
  gradient_def gradient;
  std::string filter_id;
  std::vector<blur_step> blur;
  bool fill_flag = true;
  bool stroke_flag = false;
  bool even_odd_flag = false;
  bool gradient_flag = false;
  bool filter_flag = false;
  int32_t line_join = kJoinMiter;
  int32_t line_cap = kCapButt;
  double miter_limit = 4.0;
  double stroke_width = 1.0;
  trans_affine transform;
};

// Longest gradient and filter ids kept by the reader.
constexpr size_t kGradientIdLength = 15;
constexpr size_t kFilterIdLength = 49;

class svg_document {
 public:
  svg_document();

  // --- building (used by the reader); all raise exception on a bad state -----
  void PushAttr();
  void PopAttr();
  path_style& CurAttr();
  bool HasAttr() const { return !m_attr_stack.empty(); }
  void BeginPath();
  void EndPath();

  void MoveTo(double x, double y, bool rel);
  void LineTo(double x, double y, bool rel);
  void HLineTo(double x, bool rel);
  void VLineTo(double y, bool rel);
  void Curve3(double x1, double y1, double x, double y, bool rel);
  void Curve3(double x, double y, bool rel);
  void Curve4(double x1, double y1, double x2, double y2, double x, double y, bool rel);
  void Curve4(double x2, double y2, double x, double y, bool rel);
  void ClosePolygon();

  void FillColor(const rgba8& c);
  void FillNone();
  void StrokeColor(const rgba8& c);
  void StrokeNone();
  void FillOpacity(double op);
  void StrokeOpacity(double op);
  void StrokeWidth(double w);
  void LineJoin(int32_t join);
  void LineCap(int32_t cap);
  void MiterLimit(double ml);
  trans_affine& Transform();

  void ParsePath(path_tokenizer& tok);

  std::vector<gradient_def>& Gradients() { return m_gradients; }
  std::vector<filter_def>& Filters() { return m_filters; }
  void SetRootSize(double w, double h) { m_root_width = w; m_root_height = h; }

  // --- use by the exports ---------------------------------------------------
  // Reads a file path or "rmap:<address>,<length>" source, measures the result.
  void Load(const char* source);
  void ArrangeOrientations();
  void GetBounds();
  // Picks the scale from the host's "/x=", "/y=", "/s=" parameter text.
  void ApplyParameters(const char* text);
  // Renders the image into host memory; `block` is the lowest address of the pixels,
  // `stride` may be negative (row 0 then lies at the highest row). The pixels are those of
  // the image from (left, top) on: (0, 0) and the image's size give the whole image.
  void Render(uint8_t* block, int32_t width, int32_t height, int32_t stride, int32_t left = 0, int32_t top = 0);

  double x1() const { return m_x1; }
  double y1() const { return m_y1; }
  double x2() const { return m_x2; }
  double y2() const { return m_y2; }
  double Scale() const { return m_scale; }
  const std::vector<path_style>& Styles() const { return m_styles; }

 private:
  // True when record i owns no vertices of its own (its index is shared with the
  // next record, lies at the end of the storage or holds the closing stop marker).
  bool IsEmptyPath(size_t i) const;
  // The current point of the path data: the last vertex or, after a close, the start of
  // the closed subpath. False when the path has no point yet.
  bool CurrentPoint(double* x, double* y) const;
  // A drawing command right after a close starts a new subpath at the closed one's start
  // (the current point there), so the vertices that follow are not joined to the close.
  void StartAfterClose();
  // The pixels of the block (left, top being the image's pixel of its first) that the first
  // shape covers wholly when it is an opaque filled rectangle along the axes: [x1, x2) x
  // [y1, y2), empty otherwise.
  void CoveredByFirstShape(int32_t width, int32_t height, int32_t left, int32_t top, int32_t* x1, int32_t* y1,
                           int32_t* x2, int32_t* y2) const;
  void RenderPaths(uint8_t* block, int32_t width, int32_t height, int32_t stride, double opacity, int32_t left,
                   int32_t top);

  double m_root_width = 0.0;
  double m_root_height = 0.0;
  path_storage m_storage;
  double m_subpath_x = 0.0, m_subpath_y = 0.0;  // start of the current subpath
  std::vector<path_style> m_styles;
  std::vector<path_style> m_attr_stack;
  trans_affine m_transform;
  std::vector<gradient_def> m_gradients;
  std::vector<filter_def> m_filters;
  double m_x1 = 0.0, m_y1 = 0.0, m_x2 = 0.0, m_y2 = 0.0;
  double m_scale = 1.0;
};

}  // namespace svg
}  // namespace agg
