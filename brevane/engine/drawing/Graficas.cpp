/*
 * Draws a track's altitude over its distance and keeps the visible window, the cursors and the
 * selection. Pinta drives the work: it reads a further batch of points, settles the window, places
 * plot_ inside the given rectangle and draws, asking to be called again while points remain. The
 * pointer, pan and zoom methods translate pixels through plot_ and the window, so they work on
 * what was painted last. User changes to the window end in ClampWindow, which keeps both spans
 * above zero for the divisions in those translations.
 */
#include "engine/drawing/Graficas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/Journal.h"
#include "engine/Units.h"
#include "engine/drawing/TextoMotor.h"

namespace {

constexpr double kMinSpan = 1.0;  // metres: the narrowest window on either axis

bool Finite(double v) { return std::isfinite(v); }

// The chart's view changes are journaled (they come from the user's pointer and buttons).

// A step of 1, 2 or 5 times a power of ten giving about `parts` intervals over span.
double NiceStep(double span, int parts) {
  const double raw = span / parts;
  // The negated comparison also catches NaN; a step of 1 keeps the callers' loops advancing.
  if (!(raw > 0) || !Finite(raw)) return 1;
  // A span of 730 in 4 parts gives raw 182.5, mag 100 and n 1.825, so the step is 200.
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  const double n = raw / mag;
  return (n < 1.5 ? 1 : n < 3.5 ? 2 : n < 7.5 ? 5 : 10) * mag;
}

DString Format(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  // A small negative value rounded to nothing is no negative value: "-0 m" reads "0 m".
  if (buf[0] == '-' && std::strpbrk(buf, "123456789") == nullptr) return DString(buf + 1);
  return DString(buf);
}

// A small negative value rounded to nothing is no negative value: "-0 m" reads "0 m".
DString GraficasWithoutNegativeZero(const DString& text) {
  // Works with a unit attached: "-0.00 km" holds no digit from 1 to 9, so it loses just its sign.
  const char* t = text.c_str();
  if (t[0] == '-' && std::strpbrk(t, "123456789") == nullptr) return DString(t + 1);
  return text;
}

// Distances and altitudes are told in the unit system in force: metres and kilometres, feet
// and miles, or metres and nautical miles.
DString FormatDistance(double metres) {
  int32_t unit = TUnidades::kNinguna;
  DString text;
  TUnidades::Convierte_a_Longitud_Oportuna(metres, unit, text, true, 2, true);
  return GraficasWithoutNegativeZero(text);
}

// The altitude unit in force (m or ft) per metre.
double GraficasAltitudeUnitsPerMetre() {
  return TUnidades::Convierte(1.0, TUnidades::Unidad_Por_Defecto(kMagAltitud));
}

// An altitude in metres in the unit in force with its symbol; format gives the number ("%.0f",
// "%+.0f").
DString FormatAltitude(const char* format, double metres) {
  const int32_t unit = TUnidades::Unidad_Por_Defecto(kMagAltitud);
  DString text = Format(format, TUnidades::Convierte(metres, unit));
  text << " " << TUnidades::Nombre_Unidad(unit, 0);
  return text;
}

}  // namespace

TGraficas_2011B::TGraficas_2011B(int32_t viewMode) : viewMode_(viewMode) {}

// ---- Track ----

void TGraficas_2011B::Reset() {
  // Drops what belonged to the track. Zoom mode, view mode, font sizes and the second cursor are
  // kept for the next one.
  puntos_.clear();
  dirty_ = false;
  balizas_.clear();
  marcas_.clear();
  minAlt_ = maxAlt_ = 0;
  // Even without points the window has a size, so the pixel conversions do not divide by zero.
  d0_ = 0, d1_ = 1, a0_ = 0, a1_ = 1;
  zoomed_ = false;
  cursor_ = -1;
  hintOn_ = pivotOn_ = selectOn_ = false;
  hint_ = pivot_ = TPuntoGraf();
}

void TGraficas_2011B::setActualTrack(const TFuentePerfil* track) {
  // Tracks are compared by address: the same object with changed points needs updateTrackData
  // instead.
  if (track == track_) return;
  track_ = track;
  Reset();
}

void TGraficas_2011B::addVuelo(const TFuentePerfil* track, const std::vector<TBalizaGraf>& balizas,
                               const std::vector<int32_t>& marcas, bool keepView) {
  if (track != track_ || !keepView) {
    // setActualTrack ignores the track it already holds, so the pointer is cleared first;
    // otherwise the same track with keepView false would keep its old window.
    track_ = nullptr;
    setActualTrack(track);
  }
  balizas_.clear();
  // A marker without a finite distance has no place on the axis.
  for (const TBalizaGraf& b : balizas)
    if (Finite(b.distancia)) balizas_.push_back(b);
  marcas_ = marcas;
}

// Nothing is dropped yet: the next ReadMore clears the points and starts over, and until then the
// pointer methods still work on the old ones.
void TGraficas_2011B::updateTrackData() { dirty_ = true; }

bool TGraficas_2011B::Complete() const {
  // Stale points count as incomplete even when their number matches the track's.
  return track_ && !dirty_ && static_cast<int32_t>(puntos_.size()) >= track_->NumPuntosPerfil();
}

void TGraficas_2011B::ReadMore() {
  if (!track_) return;
  const int32_t total = std::max<int32_t>(track_->NumPuntosPerfil(), 0);
  // A track that has shrunk cannot be continued and is read from the start; one that has grown
  // keeps its points and gets the new ones added.
  if (dirty_ || total < static_cast<int32_t>(puntos_.size())) {
    puntos_.clear();
    dirty_ = false;
  }
  const int32_t from = static_cast<int32_t>(puntos_.size());
  // At most kPuntosPorPintado points are read in a call, so that a long track does not hold up a
  // single painting.
  const int32_t to = std::min<int32_t>(total, from + kPuntosPorPintado);
  for (int32_t i = from; i < to; ++i) {
    TPuntoPerfil p = track_->PuntoPerfil(i);
    // Broken points keep the profile drawable: a missing or backward distance stays at the
    // previous one, a missing altitude or time repeats the previous one.
    const TPuntoPerfil* prev = puntos_.empty() ? nullptr : &puntos_.back();
    // Distances 0, 120, 90, 150 are kept as 0, 120, 120, 150. The binary searches over puntos_
    // rely on this order. prev points into the vector and holds until the push_back below.
    if (!Finite(p.distancia) || (prev && p.distancia < prev->distancia)) p.distancia = prev ? prev->distancia : 0;
    if (!Finite(p.altitud)) p.altitud = prev ? prev->altitud : 0;
    if (!Finite(p.tiempo)) p.tiempo = prev ? prev->tiempo : 0;
    if (puntos_.empty()) {
      // The first point sets both limits; the zeros left by Reset would otherwise count as an
      // altitude.
      minAlt_ = maxAlt_ = p.altitud;
    } else {
      minAlt_ = std::min(minAlt_, p.altitud);
      maxAlt_ = std::max(maxAlt_, p.altitud);
    }
    puntos_.push_back(p);
  }
}

// ---- Window ----

void TGraficas_2011B::FullWindow() {
  if (puntos_.empty()) return;
  d0_ = puntos_.front().distancia;
  // A very short track still gets a window of kMinSpan.
  d1_ = std::max(puntos_.back().distancia, d0_ + kMinSpan);
  // Altitudes from 200 to 700 get a margin of 50 and show as 150 to 750. A flat profile gets 5
  // metres on each side, so the window keeps a height.
  const double pad = std::max(5.0, (maxAlt_ - minAlt_) * 0.1);
  a0_ = minAlt_ - pad;
  a1_ = maxAlt_ + pad;
}

void TGraficas_2011B::FitAltitude() {
  // The altitudes of the visible part, the window's two ends included.
  double lo = 0, hi = 0, a = 0;
  bool any = false;
  // The first value replaces the zeros that lo and hi start from.
  auto take = [&](double v) {
    lo = any ? std::min(lo, v) : v;
    hi = any ? std::max(hi, v) : v;
    any = true;
  };
  // Zoomed in between two points, the window may hold no point at all although the profile crosses
  // it; the interpolated ends then give the range.
  if (AltitudEn(d0_, a)) take(a);
  if (AltitudEn(d1_, a)) take(a);
  for (const TPuntoPerfil& p : puntos_)
    if (p.distancia >= d0_ && p.distancia <= d1_) take(p.altitud);
  // A window wholly off the profile keeps the altitudes it had.
  if (!any) return;
  const double pad = std::max(5.0, (hi - lo) * 0.1);
  a0_ = lo - pad;
  a1_ = hi + pad;
}

void TGraficas_2011B::ClampWindow() {
  if (puntos_.empty()) return;
  const double first = puntos_.front().distancia;
  const double full = std::max(puntos_.back().distancia - first, kMinSpan);
  // The bounds are in order because full is at least kMinSpan.
  double span = std::clamp(d1_ - d0_, kMinSpan, full);
  if (!Finite(span)) span = full;
  double start = Finite(d0_) ? d0_ : first;
  // The window slides back instead of being cut: on a profile from 0 to 1000, a window of 900 to
  // 1100 becomes 800 to 1000.
  start = std::clamp(start, first, first + full - span);
  d0_ = start;
  d1_ = start + span;
  if (!Finite(a0_) || !Finite(a1_)) {
    a0_ = minAlt_ - 5;
    a1_ = maxAlt_ + 5;
  }
  // Altitudes may leave the profile's range, unlike distances; they just need a minimum height,
  // grown around the middle: 100.2 to 100.4 becomes 99.8 to 100.8.
  if (a1_ - a0_ < kMinSpan) {
    const double c = (a0_ + a1_) / 2;
    a0_ = c - kMinSpan / 2;
    a1_ = c + kMinSpan / 2;
  }
}

void TGraficas_2011B::GetVentana(double& d0, double& d1, double& a0, double& a1) const {
  d0 = d0_, d1 = d1_, a0 = a0_, a1 = a1_;
}

// d1_ falls on the last column inside the plot, hence the width less one: in a plot 101 pixels
// wide showing 0 to 1000, distance 500 lies 50 pixels from the left.
int32_t TGraficas_2011B::XDeDistancia(double d) const {
  const double t = (d - d0_) / (d1_ - d0_) * std::max(1, plot_.Width() - 1);
  // Far outside a narrow window t can exceed what an int32_t holds, so it is limited before
  // rounding.
  return plot_.left + static_cast<int32_t>(std::lround(std::clamp(t, -1e7, 1e7)));
}

// Pixels grow downwards, so altitudes are counted up from the plot's last row, where a0_ falls.
int32_t TGraficas_2011B::YDeAltitud(double a) const {
  const double t = (a - a0_) / (a1_ - a0_) * std::max(1, plot_.Height() - 1);
  return plot_.bottom - 1 - static_cast<int32_t>(std::lround(std::clamp(t, -1e7, 1e7)));
}

// The inverse of XDeDistancia up to rounding. An x outside the plot gives a distance outside the
// window.
double TGraficas_2011B::DistanciaDeX(int32_t x) const {
  return d0_ + (x - plot_.left) * (d1_ - d0_) / std::max(1, plot_.Width() - 1);
}

double TGraficas_2011B::AltitudDeY(int32_t y) const {
  return a0_ + (plot_.bottom - 1 - y) * (a1_ - a0_) / std::max(1, plot_.Height() - 1);
}

// Needs at least one point; with none the answer is -1.
int32_t TGraficas_2011B::NearestIndex(double distance) const {
  auto it = std::lower_bound(puntos_.begin(), puntos_.end(), distance,
                             [](const TPuntoPerfil& p, double d) { return p.distancia < d; });
  if (it == puntos_.end()) return static_cast<int32_t>(puntos_.size()) - 1;
  // A tie goes to the earlier point: between points at 100 and 200, distance 150 takes the one at
  // 100.
  if (it != puntos_.begin() && distance - (it - 1)->distancia <= it->distancia - distance) --it;
  return static_cast<int32_t>(it - puntos_.begin());
}

bool TGraficas_2011B::AltitudEn(double distance, double& altitude) const {
  // Nothing is extrapolated: a distance outside the points read so far has no altitude.
  if (puntos_.size() < 2 || !Finite(distance) || distance < puntos_.front().distancia ||
      distance > puntos_.back().distancia)
    return false;
  auto it = std::lower_bound(puntos_.begin(), puntos_.end(), distance,
                             [](const TPuntoPerfil& p, double d) { return p.distancia < d; });
  // Of several points at one distance the first gives the altitude. Past this test the distance
  // lies strictly between two points, so the division below is not by zero.
  if (it == puntos_.begin() || it->distancia == distance) {
    altitude = it->altitud;
    return true;
  }
  const TPuntoPerfil& b = *it;
  const TPuntoPerfil& a = *(it - 1);
  // Between 100 m at altitude 50 and 200 m at altitude 80, distance 150 gives t 0.5 and altitude
  // 65.
  const double t = (distance - a.distancia) / (b.distancia - a.distancia);
  altitude = a.altitud + (b.altitud - a.altitud) * t;
  return true;
}

// ---- Looks, modes, cursors ----

void TGraficas_2011B::setFont(const TFontIG* small, const TFontIG* large) {
  smallSize_ = small && small->size > 0 ? std::min(small->size, 200) : 12;
  largeSize_ = large && large->size > 0 ? std::min(large->size, 200) : 14;
}

// Pinta acts on these: 3 and 5 fit the altitudes to the visible part, 4 and 5 centre the window on
// the cursor. Other values become 0.
void TGraficas_2011B::setZoomMode(int32_t mode) { zoomMode_ = (mode >= 3 && mode <= 5) ? mode : 0; }

void TGraficas_2011B::setDeslizador(const TFuentePerfil* track, double value, bool isTime) {
  // A negative cursor means none, and it stays so when the track is not the one shown or the value
  // has no place on it.
  cursor_ = -1;
  if (!track || track != track_ || !Finite(value)) return;
  if (!isTime) {
    if (value >= 0) cursor_ = value;
    return;
  }
  // The first and last timed points bound the times the cursor can take.
  const TPuntoPerfil* prev = nullptr;
  // This covers just the points read so far, so a time after the last of them leaves the cursor
  // hidden.
  for (const TPuntoPerfil& p : puntos_) {
    // Points with a time of 0 or less count as untimed, and the interpolation spans across them.
    if (p.tiempo <= 0) continue;
    if (!prev) {
      if (value < p.tiempo) return;
      if (value == p.tiempo) {
        cursor_ = p.distancia;
        return;
      }
    } else if (value <= p.tiempo) {
      const double span = p.tiempo - prev->tiempo;
      // From 1000 m at time 60 to 1300 m at time 90, time 70 gives 1000 + 300 * 10 / 30 = 1100 m.
      cursor_ = span > 0 ? prev->distancia + (p.distancia - prev->distancia) * (value - prev->tiempo) / span
                         : p.distancia;
      return;
    }
    prev = &p;
  }
}

void TGraficas_2011B::updateAdditionalDeslizador(bool on, double distance, int32_t kind, TColorIG colour) {
  // The distance is stored even when unusable; second_ decides whether it is drawn.
  second_ = on && kind != -1 && Finite(distance) && distance >= 0;
  secondDistance_ = distance;
  secondColour_ = colour;
}

// ---- Pointer ----

TPuntoGraf TGraficas_2011B::findPuntoCoords(int32_t x, int32_t y, bool snap) const {
  TPuntoGraf out;
  if (puntos_.size() < 2 || plot_.IsEmpty() || !plot_.PtInRect(x, y)) return out;
  const double d = DistanciaDeX(x);
  double altitude = 0;
  if (!AltitudEn(d, altitude)) return out;
  if (snap) {
    const int32_t i = NearestIndex(d);
    const TPuntoPerfil& p = puntos_[static_cast<size_t>(i)];
    out.indice = i;
    out.distancia = p.distancia;
    out.altitud = p.altitud;
    out.tiempo = p.tiempo;
  } else {
    // Without snapping, distance and altitude follow the pointer, while index and time come from
    // the last point at or before it: with points at 0, 100 and 200, distance 130 gives index 1.
    auto it = std::upper_bound(puntos_.begin(), puntos_.end(), d,
                               [](double v, const TPuntoPerfil& p) { return v < p.distancia; });
    const int32_t i = std::max<int32_t>(0, static_cast<int32_t>(it - puntos_.begin()) - 1);
    out.indice = i;
    out.distancia = d;
    out.altitud = altitude;
    out.tiempo = puntos_[static_cast<size_t>(i)].tiempo;
  }
  // Translated back from the distance, so a snapped point gets the pixel of the track point and
  // not that of the pointer.
  out.x = XDeDistancia(out.distancia);
  out.y = YDeAltitud(out.altitud);
  return out;
}

void TGraficas_2011B::activaHint(const TPuntoGraf& point, bool valid) {
  // An invalid point turns the hint off, whatever valid says.
  hintOn_ = valid && point.EsValido();
  hint_ = hintOn_ ? point : TPuntoGraf();
}

void TGraficas_2011B::activaPivot(const TPuntoGraf& point, bool valid) {
  J().Addf("chart: activaPivot(%d, %s)", static_cast<int>(point.indice), valid ? "true" : "false");
  pivotOn_ = valid && point.EsValido();
  pivot_ = pivotOn_ ? point : TPuntoGraf();
}

std::vector<DString> TGraficas_2011B::TextoHint() const {
  std::vector<DString> lines;
  if (!hintOn_) return lines;
  lines.push_back(FormatDistance(hint_.distancia) + "  " + FormatAltitude("%.0f", hint_.altitud));
  if (pivotOn_) {
    // Hint minus pivot: the differences are negative where the hint lies before or below the
    // pivot.
    const double dd = hint_.distancia - pivot_.distancia, da = hint_.altitud - pivot_.altitud;
    lines.push_back(DString("\xCE\x94 ") + FormatDistance(dd) + "  " + FormatAltitude("%+.0f", da));
  }
  return lines;
}

void TGraficas_2011B::setActualCoords(int32_t x, int32_t y) {
  ballX_ = x;
  ballY_ = y;
}

void TGraficas_2011B::mouseLeave() {
  ballOn_ = false;
  hintOn_ = false;
}

// ---- Selection, pan, zoom ----

void TGraficas_2011B::setSelIniPos(int32_t x, int32_t y) { selIni_ = TPointIG(x, y); }
void TGraficas_2011B::setSelFinPos(int32_t x, int32_t y) { selFin_ = TPointIG(x, y); }

void TGraficas_2011B::zoomToSelection() {
  J().Addf("chart: zoomToSelection(%d, %d, %d, %d)", static_cast<int>(selIni_.x), static_cast<int>(selIni_.y),
           static_cast<int>(selFin_.x), static_cast<int>(selFin_.y));
  const int32_t x0 = std::min(selIni_.x, selFin_.x), x1 = std::max(selIni_.x, selFin_.x);
  const int32_t y0 = std::min(selIni_.y, selFin_.y), y1 = std::max(selIni_.y, selFin_.y);
  // Under 3 pixels of width the selection is ignored, so a click that slips a little does not
  // zoom.
  if (x1 - x0 < 3 || plot_.IsEmpty() || puntos_.empty()) return;
  // Both ends are translated before either is stored, because DistanciaDeX reads d0_ and d1_.
  const double d0 = DistanciaDeX(x0), d1 = DistanciaDeX(x1);
  // A nearly flat selection zooms the distance alone and keeps the altitudes.
  if (y1 - y0 >= 3) {
    // The upper pixel, y0, is the higher altitude.
    const double a1 = AltitudDeY(y0), a0 = AltitudDeY(y1);
    a0_ = a0;
    a1_ = a1;
  }
  d0_ = d0;
  d1_ = d1;
  zoomed_ = true;
  ClampWindow();
}

void TGraficas_2011B::setMove(int32_t dx, int32_t dy) {
  J().Addf("chart: setMove(%d, %d)", static_cast<int>(dx), static_cast<int>(dy));
  if (plot_.IsEmpty() || puntos_.empty()) return;
  // The profile follows the drag: 50 pixels to the right in a plot 101 wide showing 1000 m moves
  // the window back by 500 m.
  const double dd = -dx * (d1_ - d0_) / std::max(1, plot_.Width() - 1);
  // The sign is opposite to that of dd because pixels grow downwards: dragging down raises the
  // window, and the profile sinks.
  const double da = dy * (a1_ - a0_) / std::max(1, plot_.Height() - 1);
  d0_ += dd, d1_ += dd, a0_ += da, a1_ += da;
  zoomed_ = true;
  ClampWindow();
}

void TGraficas_2011B::setZoom(double dx, double dy, bool inPixels, int32_t cx, int32_t cy) {
  J().Addf("chart: setZoom(%g, %g, %s, %d, %d)", dx, dy, inPixels ? "true" : "false", static_cast<int>(cx),
           static_cast<int>(cy));
  if (!Finite(dx) || !Finite(dy) || puntos_.empty()) return;
  const double w = std::max(1, plot_.Width()), h = std::max(1, plot_.Height());
  auto factor = [&](double step, double size) {
    // A factor above 1 widens the window. In pixels, a step of 50 on a size of 200 gives 1.25;
    // otherwise each unit is one percent, so -10 gives about 0.905. The limits keep the factor
    // positive even for a step below minus the size.
    const double f = inPixels ? (size + step) / size : std::pow(1.01, std::clamp(step, -1000.0, 1000.0));
    return std::clamp(f, 1e-6, 1e6);
  };
  const double fx = factor(dx, w), fy = factor(dy, h);
  // The centre is taken before the ends move, since the translation depends on them; -1 stands for
  // the middle of the window.
  const double cd = (cx == -1 || plot_.IsEmpty()) ? (d0_ + d1_) / 2 : DistanciaDeX(cx);
  const double ca = (cy == -1 || plot_.IsEmpty()) ? (a0_ + a1_) / 2 : AltitudDeY(cy);
  // The centre keeps its place on screen: 0 to 1000 around 250 with factor 0.5 becomes 125 to 625,
  // and 250 is still a quarter of the way in.
  d0_ = cd - (cd - d0_) * fx, d1_ = cd + (d1_ - cd) * fx;
  a0_ = ca - (ca - a0_) * fy, a1_ = ca + (a1_ - ca) * fy;
  zoomed_ = true;
  ClampWindow();
}

void TGraficas_2011B::resetZoom(bool full) {
  J().Addf("chart: resetZoom(%s)", full ? "true" : "false");
  zoomed_ = false;
  if (full) zoomMode_ = 0;
  // Pinta would do this too when not zoomed, but getState may be called before the next painting.
  FullWindow();
}

// ---- State ----

void TGraficas_2011B::getState(GraficasState& state) const {
  state = GraficasState();
  state.valido = track_ != nullptr;
  state.distanciaIni = d0_;
  state.distanciaFin = d1_;
  state.altitudMin = a0_;
  state.altitudMax = a1_;
  state.zoomed = zoomed_;
  state.zoomMode = zoomMode_;
  state.viewMode = viewMode_;
  state.pivotActivo = pivotOn_;
  state.pivot = pivot_;
  state.hintActivo = hintOn_;
  state.hint = hint_;
}

void TGraficas_2011B::setState(const GraficasState& state) {
  // A state taken without a track changes nothing.
  if (!state.valido) return;
  zoomMode_ = 0;
  setZoomMode(state.zoomMode);
  viewMode_ = state.viewMode;
  zoomed_ = state.zoomed;
  if (zoomed_) {
    d0_ = state.distanciaIni, d1_ = state.distanciaFin;
    a0_ = state.altitudMin, a1_ = state.altitudMax;
    if (!(d1_ > d0_)) std::swap(d0_, d1_);
    if (!(a1_ > a0_)) std::swap(a0_, a1_);
    // Before any point is read this does nothing, and Pinta limits the window once the track is
    // complete. A track set afterwards would discard the restored window through Reset, so the
    // track comes first.
    ClampWindow();
  } else {
    FullWindow();
  }
  activaPivot(state.pivot, state.pivotActivo);
  activaHint(state.hint, state.hintActivo);
}

// ---- Drawing ----

TRectIG TGraficas_2011B::PlotOf(IDC& dc, const TRectIG& rect) const {
  int32_t labelW = 0, labelH = 0;
  texto_motor::Mide(dc, FormatAltitude("%.0f", std::max(std::fabs(a0_), std::fabs(a1_))), smallSize_, false, labelW,
                    labelH);
  const int32_t left = labelW + 6, bottom = smallSize_ + 6, top = 6, right = 6;
  // Where the margins would leave under 16 pixels, the plot takes the whole rectangle and the
  // labels fall outside the clip.
  if (rect.Width() < left + right + 16 || rect.Height() < top + bottom + 16) return rect;
  return TRectIG(rect.left + left, rect.top + top, rect.right - right, rect.bottom - bottom);
}

void TGraficas_2011B::DrawGrid(IDC& dc) {
  dc.SetBrush(kColorRejilla);
  // Altitude lines with their labels left of the plot: up to four intervals, fewer where the
  // plot is too low for a label every line; a label that would touch the one below is left out.
  const int32_t rows = std::clamp(plot_.Height() / std::max(1, 2 * smallSize_), 1, 4);
  // The lines fall on round values of the unit shown.
  const double perMetre = GraficasAltitudeUnitsPerMetre();
  // The step is rounded in the shown unit and turned back into metres: in feet, 300 m is about 984
  // ft, which in 4 rows gives 200 ft, or 60.96 m.
  const double as = NiceStep((a1_ - a0_) * perMetre, rows) / perMetre;
  int32_t freeBelow = plot_.bottom + smallSize_;  // labels stack upwards: the top of the last one
  // Starts at the first multiple of the step inside the window: from 150 with step 200, at 200.
  // The small allowance keeps a last line that rounding pushed just past a1_.
  for (double a = std::ceil(a0_ / as) * as; a <= a1_ + 1e-9; a += as) {
    const int32_t y = YDeAltitud(a);
    if (y < plot_.top || y >= plot_.bottom) continue;
    dc.Rectangle(plot_.left, y, plot_.right, y + 1);
    const int32_t half = (smallSize_ + 1) / 2;
    if (y + half > freeBelow - 1) continue;
    dc.DrawText(FormatAltitude("%.0f", a), TRectIG(plot_.left - 200, y - smallSize_, plot_.left - 3, y + smallSize_),
                texto_motor::kDerecha | texto_motor::kCentroVertical | texto_motor::kUnaLinea, kColorTexto, nullptr,
                smallSize_, 0, false);
    freeBelow = y - half;
  }
  // Distance ticks with their labels below: as many intervals as the widest label leaves room
  // for (up to four); a label that would touch the one before it is left out. All labels are
  // in the axis's one unit (of the unit system in force), with a third decimal of the larger
  // unit where steps are below a hundredth of it.
  const int32_t unit = UnidadDistancia();
  const bool large = DistanciaEnKm();
  const double unitsPerMetre = TUnidades::Convierte(1.0, unit);
  DString symbol(" ");
  symbol << TUnidades::Nombre_Unidad(unit, 0);
  // The decimals depend on the step, and the step depends on the labels' widths. ds is therefore 0
  // while the widths are first measured, and label, which holds it by reference, uses the real
  // step later.
  double ds = 0;
  auto label = [&](double d) {
    const double v = d * unitsPerMetre;
    // Steps of 5 m shown in kilometres are 0.005, which two decimals could not tell apart.
    DString text = large ? Format(ds > 0 && ds * unitsPerMetre < 0.01 ? "%.3f" : "%.2f", v) : Format("%.0f", v);
    return GraficasWithoutNegativeZero(text + symbol);
  };
  auto width = [&](double d) {
    int32_t w = 0, h = 0;
    texto_motor::Mide(dc, label(d), smallSize_, false, w, h);
    return w;
  };
  const int32_t widest = std::max(width(d0_), width(d1_));
  const int32_t gap = std::max(6, smallSize_);
  // A plot 300 wide with labels of 50 and a gap of 12 has room for 300 / 62, so 4 intervals.
  const int32_t columns = std::clamp(plot_.Width() / std::max(1, widest + gap), 1, 4);
  ds = NiceStep((d1_ - d0_) * unitsPerMetre, columns) / unitsPerMetre;
  // A label centred on the plot's left edge begins before it, so the free space must start further
  // left.
  int32_t freeFrom = plot_.left - plot_.Width();  // the right end of the last label drawn
  for (double d = std::ceil(d0_ / ds) * ds; d <= d1_ + 1e-9; d += ds) {
    const int32_t x = XDeDistancia(d);
    if (x < plot_.left || x >= plot_.right) continue;
    dc.Rectangle(x, plot_.bottom, x + 1, plot_.bottom + 3);
    const int32_t w = width(d);
    if (x - w / 2 < freeFrom + gap) continue;
    dc.DrawText(label(d), TRectIG(x - 60, plot_.bottom + 3, x + 60, plot_.bottom + 3 + smallSize_ + 2),
                texto_motor::kCentro | texto_motor::kUnaLinea, kColorTexto, nullptr, smallSize_, 0, false);
    freeFrom = x - w / 2 + w;
  }
}

int32_t TGraficas_2011B::UnidadDistancia() const {
  // The system's distance unit, and its short one (that of altitudes: m or ft).
  const int32_t larger = TUnidades::Unidad_Por_Defecto(kMagDistancia);
  const int32_t smaller = TUnidades::Unidad_Por_Defecto(kMagAltitud);
  // As the engine's texts do: kilometres from 1 km, miles and nautical miles from a tenth.
  const double from = larger == TUnidades::kKm ? 1.0 : 0.1;
  // The farther end decides for the whole axis: in kilometres, a window of 200 to 900 m is
  // labelled in the smaller unit and one of 200 to 1500 m in kilometres.
  const double reach = std::max(std::fabs(d0_), std::fabs(d1_));
  return TUnidades::Convierte(reach, larger) >= from - 1e-9 ? larger : smaller;
}

// Despite the name, miles and nautical miles count as well.
bool TGraficas_2011B::DistanciaEnKm() const {
  const int32_t unit = UnidadDistancia();
  return unit == TUnidades::kKm || unit == TUnidades::kMillas || unit == TUnidades::kMillasNauticas;
}

void TGraficas_2011B::DrawProfile(IDC& dc) {
  dc.SetBrush(kColorRelleno);
  // One altitude is looked up per pixel column, so zooming far in leaves no gaps between points.
  for (int32_t x = plot_.left; x < plot_.right; ++x) {
    double a = 0;
    if (!AltitudEn(DistanciaDeX(x), a)) continue;
    const int32_t y = YDeAltitud(a);
    // A profile below the plot leaves the column empty; one above it fills the column without a
    // line pixel.
    if (y >= plot_.bottom) continue;
    if (y >= plot_.top) {
      dc.Rectangle(x, y + 1, x + 1, plot_.bottom);
      dc.SetPixel(x, y, kColorLinea);
    } else {
      dc.Rectangle(x, plot_.top, x + 1, plot_.bottom);
    }
  }
}

void TGraficas_2011B::DrawMarks(IDC& dc) {
  const double ballD = (ballOn_ && viewMode_ != 0 && plot_.PtInRect(ballX_, ballY_)) ? DistanciaDeX(ballX_) : -1;
  int32_t nearest = -1;
  if (highlight_ && ballD >= 0) {
    // Starting at 7, just markers within 6 pixels of the pointer qualify, and the first of equally
    // near ones wins.
    int32_t best = 7;
    for (size_t i = 0; i < balizas_.size(); ++i) {
      const int32_t gap = std::abs(XDeDistancia(balizas_[i].distancia) - ballX_);
      if (gap < best) best = gap, nearest = static_cast<int32_t>(i);
    }
  }
  for (size_t i = 0; i < balizas_.size(); ++i) {
    const int32_t x = XDeDistancia(balizas_[i].distancia);
    if (x < plot_.left || x >= plot_.right) continue;
    const bool lit = static_cast<int32_t>(i) == nearest;
    dc.SetBrush(lit ? kColorBolita : kColorBaliza);
    // Two rows drawn and two left out make the dashes. lit counts as 0 or 1, so a lit marker is 3
    // pixels wide instead of 1.
    for (int32_t y = plot_.top; y < plot_.bottom; y += 4) dc.Rectangle(x - lit, y, x + 1 + lit, std::min(y + 2, plot_.bottom));
    dc.DrawText(balizas_[i].nombre, TRectIG(x + 3, plot_.top, x + 200, plot_.top + (lit ? largeSize_ : smallSize_) + 2),
                texto_motor::kUnaLinea, kColorTexto, nullptr, lit ? largeSize_ : smallSize_, 0, lit);
  }
  dc.SetBrush(kColorLinea);
  for (int32_t i : marcas_) {
    // The marks are point indexes; those not read yet are left out and appear in a later painting.
    if (i < 0 || i >= static_cast<int32_t>(puntos_.size())) continue;
    const TPuntoPerfil& p = puntos_[static_cast<size_t>(i)];
    dc.CircleSolid(XDeDistancia(p.distancia), YDeAltitud(p.altitud), 2);
  }
}

void TGraficas_2011B::DrawCursor(IDC& dc, double distance, TColorIG colour) {
  double a = 0;
  if (distance < d0_ || distance > d1_) return;
  const int32_t x = XDeDistancia(distance);
  dc.SetBrush(colour);
  dc.Rectangle(x, plot_.top, x + 1, plot_.bottom);
  // The line needs just a place in the window, the dot also an altitude there.
  if (AltitudEn(distance, a)) dc.CircleSolid(x, YDeAltitud(a), 3);
}

void TGraficas_2011B::DrawHint(IDC& dc) {
  const std::vector<DString> lines = TextoHint();
  int32_t width = 0;
  for (const DString& line : lines) {
    int32_t w = 0, h = 0;
    texto_motor::Mide(dc, line, largeSize_, false, w, h);
    width = std::max(width, w);
  }
  const int32_t boxW = width + 8, boxH = static_cast<int32_t>(lines.size()) * (largeSize_ + 2) + 6;
  const int32_t px = XDeDistancia(hint_.distancia), py = YDeAltitud(hint_.altitud);
  // Up and to the right of the point, turned inwards where the plot ends.
  int32_t left = px + 6 + boxW <= plot_.right ? px + 6 : px - 6 - boxW;
  // With the point at y 20 in a plot starting at 0, a box 30 high does not fit above and starts at
  // 26.
  int32_t top = py - 6 - boxH >= plot_.top ? py - 6 - boxH : py + 6;
  left = std::max(left, plot_.left);
  top = std::max(top, plot_.top);
  dc.SetBrush(kColorLinea);
  dc.CircleSolid(px, py, 3);
  dc.SetBrush(kColorHint);
  dc.Rectangle(left, top, left + boxW, top + boxH);
  // The pen is put back right after the frame, while the brush is left for Pinta to restore.
  const TColorIG pen = dc.GetPenColor();
  const int32_t penWidth = dc.GetPenWidth();
  dc.SetPen(kColorTexto, 1);
  dc.Rectangle_Vacio(left, top, left + boxW - 1, top + boxH - 1);
  dc.SetPen(pen, penWidth);
  for (size_t i = 0; i < lines.size(); ++i) {
    const int32_t y = top + 3 + static_cast<int32_t>(i) * (largeSize_ + 2);
    dc.DrawText(lines[i], TRectIG(left + 4, y, left + boxW - 4, y + largeSize_ + 2), texto_motor::kUnaLinea,
                kColorTexto, nullptr, largeSize_, 0, false);
  }
}

int32_t TGraficas_2011B::Pinta(IDC& dc, const TRectIG& rect) {
  if (rect.IsEmpty()) return kNadaQuePintar;
  const TColorIG brush = dc.GetBrushColor();
  dc.SetBrush(fondo_);
  dc.Rectangle(rect);
  dc.SetBrush(brush);
  ReadMore();
  if (!track_ || puntos_.size() < 2 || puntos_.back().distancia <= puntos_.front().distancia) {
    // An empty plot_ makes findPuntoCoords, setMove and zoomToSelection do nothing until a profile
    // is drawn again.
    plot_ = TRectIG();
    if (track_ && !Complete()) return kPintaOtraVez;
    return kNadaQuePintar;
  }
  // A zoomed window is kept while a track is read again, and limited once it is complete.
  if (!zoomed_) FullWindow();
  else if (Complete()) ClampWindow();
  if ((zoomMode_ == 4 || zoomMode_ == 5) && cursor_ >= 0) {
    // On a profile from 0 to 1000 with a window 200 wide, a cursor at 950 asks for 850 to 1050 and
    // gets 800 to 1000. An unzoomed window covers the whole length and does not move.
    const double half = (d1_ - d0_) / 2;
    d0_ = cursor_ - half;
    d1_ = cursor_ + half;
    ClampWindow();
  }
  // Comes after the centring, as it fits the altitudes of the final distances, and before PlotOf,
  // which sizes the left margin from them.
  if (zoomMode_ == 3 || zoomMode_ == 5) FitAltitude();
  plot_ = PlotOf(dc, rect);
  dc.PushClipRect(rect);
  DrawGrid(dc);
  // The grid's labels lie outside the plot, so the narrower clip starts after DrawGrid.
  dc.PushClipRect(plot_);
  DrawProfile(dc);
  DrawMarks(dc);
  if (selectOn_) {
    dc.SetBrush(kColorSeleccion);
    // The corners are sorted because the selection may be dragged in any direction.
    dc.RectangleA(std::min(selIni_.x, selFin_.x), std::min(selIni_.y, selFin_.y), std::max(selIni_.x, selFin_.x) + 1,
                  std::max(selIni_.y, selFin_.y) + 1, 80);
  }
  // Later cursors cover earlier ones, so the main cursor stays visible where they coincide.
  if (pivotOn_) DrawCursor(dc, pivot_.distancia, kColorPivot);
  if (second_) DrawCursor(dc, secondDistance_, secondColour_);
  if (cursor_ >= 0) DrawCursor(dc, cursor_, kColorCursor);
  if (ballOn_ && viewMode_ != 0 && plot_.PtInRect(ballX_, ballY_)) {
    double a = 0;
    if (AltitudEn(DistanciaDeX(ballX_), a)) {
      dc.SetBrush(kColorBolita);
      dc.CircleSolid(ballX_, YDeAltitud(a), 4);
    }
  }
  if (hintOn_ && viewMode_ != 0) DrawHint(dc);
  dc.PopClipRect();
  dc.PopClipRect();
  dc.SetBrush(brush);
  return Complete() ? kPintado : kPintaOtraVez;
}
