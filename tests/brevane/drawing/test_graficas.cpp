// The profile chart: the profile's pixels, the cursors, zoom and pan, the selection, hints and
// the pivot, the state round trip, zoom modes, long tracks taken in over several paintings,
// and broken input.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Canvas.h"
#include "engine/Units.h"
#include "engine/drawing/Graficas.h"

namespace {

using drawing_test::Canvas;
using drawing_test::Drawn;
using drawing_test::DrawnText;
using drawing_test::TextCapture;
using drawing_test::Word;
using G = TGraficas_2011B;

constexpr TColorIG kBackground = TColoresIG::F_White;

// 0 to 1000 m every 100 m: flat at 100 m up to 500 m, then rising to 200 m at 1000 m; one
// point every 10 s from 1000 s.
TPerfilVector MakeTrack() {
  std::vector<TPuntoPerfil> points;
  for (int i = 0; i <= 10; ++i) points.push_back({i * 100.0, i <= 5 ? 100.0 : 100.0 + (i - 5) * 20.0, 1000.0 + i * 10});
  return TPerfilVector(points);
}
double Expected(double d) { return d <= 500 ? 100 : 100 + (d - 500) * 0.2; }

class GraficasTest : public Canvas {
 protected:
  void SetUp() override {
    Start(300, 150, kBackground);
    chart.setBGColor(kBackground);
    chart.setViewMode(2);
    chart.setActualTrack(&track);
  }
  int32_t Paint() { return chart.Pinta(dc, TRectIG(0, 0, 300, 150)); }
  // The first row from the top of the plot in column x with the given colour; -1 for none.
  int32_t FirstRow(int32_t x, TColorIG colour) const {
    for (int32_t y = chart.GetAreaGrafica().top; y < chart.GetAreaGrafica().bottom; ++y)
      if (At(x, y) == Word(colour)) return y;
    return -1;
  }
  void Window(double& d0, double& d1, double& a0, double& a1) const { chart.GetVentana(d0, d1, a0, a1); }

  TextCapture text;
  TPerfilVector track = MakeTrack();
  G chart;
};

TEST_F(GraficasTest, ProfileIsTheAltitudeOverTheDistance) {
  ASSERT_EQ(Paint(), G::kPintado);
  const TRectIG plot = chart.GetAreaGrafica();
  ASSERT_GT(plot.Width(), 200);
  ASSERT_GT(plot.Height(), 100);
  EXPECT_NEAR(chart.DistanciaDeX(plot.left), 0, 1e-9);
  EXPECT_NEAR(chart.DistanciaDeX(plot.right - 1), 1000, 1e-9);
  for (int32_t x = plot.left; x < plot.right; x += 7) {
    const int32_t y = chart.YDeAltitud(Expected(chart.DistanciaDeX(x)));
    EXPECT_EQ(At(x, y), Word(G::kColorLinea)) << x;
    EXPECT_EQ(At(x, plot.bottom - 1), Word(G::kColorRelleno)) << x;
    EXPECT_NE(At(x, y - 2), Word(G::kColorRelleno)) << x;
    EXPECT_NE(At(x, y - 2), Word(G::kColorLinea)) << x;
  }
  // The climb: the line's row at 1000 m lies 100 m of altitude above the flat part's.
  const int32_t flat = FirstRow(chart.XDeDistancia(300), G::kColorLinea);
  const int32_t top = FirstRow(plot.right - 1, G::kColorLinea);
  EXPECT_EQ(flat - top, chart.YDeAltitud(100) - chart.YDeAltitud(200));
  // Axis labels in metres left and distances below.
  const std::vector<std::string> texts = TextCapture::Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "100 m"), texts.end());
  // The window reaches 1 km: every distance is in kilometres, "0.40 km" rather than "400 m".
  EXPECT_NE(std::find(texts.begin(), texts.end(), "0.40 km"), texts.end()) << ::testing::PrintToString(texts);
}

// The distance axis speaks one unit, the one DistanciaEnKm names for a caption: metres for a
// window under 1 km, kilometres from 1 km on (never "500 m" beside "1.00 km").
TEST_F(GraficasTest, TheDistanceAxisIsLabelledInOneUnit) {
  const struct {
    double length;
    const char* unit;
  } cases[] = {{40, " m"}, {800, " m"}, {1000, " km"}, {1500, " km"}, {25000, " km"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    std::vector<TPuntoPerfil> points;
    for (int i = 0; i <= 10; ++i) points.push_back({c.length * i / 10, 100.0 + i, 1000.0 + i * 10});
    TPerfilVector profile(points);
    G one;
    one.setBGColor(kBackground);
    one.setViewMode(2);
    one.setActualTrack(&profile);
    Drawn().clear();
    ASSERT_EQ(one.Pinta(dc, TRectIG(0, 0, 300, 150)), G::kPintado);
    EXPECT_EQ(one.DistanciaEnKm(), std::string(c.unit) == " km");
    int labels = 0;
    for (const DrawnText& t : Drawn()) {
      if (t.rect.top < one.GetAreaGrafica().bottom) continue;  // an altitude label
      labels++;
      EXPECT_GT(t.text.size(), std::string(c.unit).size());
      EXPECT_EQ(t.text.substr(t.text.size() - std::string(c.unit).size()), c.unit) << t.text;
      EXPECT_TRUE(std::string(c.unit) == " km" || t.text.find("km") == std::string::npos) << t.text;
    }
    EXPECT_GE(labels, 2);
  }
}

TEST_F(GraficasTest, NothingToDrawWithoutAProfile) {
  G empty;
  empty.setBGColor(kBackground);
  EXPECT_EQ(empty.Pinta(dc, TRectIG(0, 0, 300, 150)), G::kNadaQuePintar);
  TPerfilVector one({{0, 100, 0}}), still({{5, 100, 0}, {5, 120, 0}}), none;
  for (TPerfilVector* t : {&one, &still, &none}) {
    empty.setActualTrack(t);
    EXPECT_EQ(empty.Pinta(dc, TRectIG(0, 0, 300, 150)), G::kNadaQuePintar);
  }
  EXPECT_EQ(empty.findPuntoCoords(100, 50, true).indice, -1);
  EXPECT_EQ(chart.Pinta(dc, TRectIG(10, 10, 10, 50)), G::kNadaQuePintar);
  EXPECT_EQ(CountNot(Word(kBackground), TRectIG(0, 0, 300, 150)), 0);
}

TEST_F(GraficasTest, CursorsAtADistanceAndAtATime) {
  chart.setDeslizador(&track, 500, false);
  chart.updateAdditionalDeslizador(true, 250, 24, TColorIG(0x00FF00u));
  ASSERT_EQ(Paint(), G::kPintado);
  const int32_t top = chart.GetAreaGrafica().top;
  EXPECT_EQ(At(chart.XDeDistancia(500), top), Word(G::kColorCursor));
  EXPECT_EQ(At(chart.XDeDistancia(250), top), Word(TColorIG(0x00FF00u)));
  // A time between the points' times: 1070 s is the point at 700 m.
  chart.setDeslizador(&track, 1070, true);
  EXPECT_DOUBLE_EQ(chart.getDeslizador(), 700);
  chart.setDeslizador(&track, 1075, true);
  EXPECT_DOUBLE_EQ(chart.getDeslizador(), 750);
  for (double t : {999.0, 1100.5, std::nan("")}) {
    chart.setDeslizador(&track, t, true);
    EXPECT_EQ(chart.getDeslizador(), -1) << t;
  }
  TPerfilVector other = MakeTrack();
  chart.setDeslizador(&other, 500, false);
  EXPECT_EQ(chart.getDeslizador(), -1);
  chart.setDeslizador(&track, -1, false);
  EXPECT_EQ(chart.getDeslizador(), -1);
  // The second cursor goes when its value holds no object (-1).
  chart.updateAdditionalDeslizador(true, 250, -1, TColorIG(0x00FF00u));
  Start(300, 150, kBackground);
  Paint();
  EXPECT_NE(At(chart.XDeDistancia(250), top), Word(TColorIG(0x00FF00u)));
  EXPECT_NE(At(chart.XDeDistancia(500), top), Word(G::kColorCursor));
}

TEST_F(GraficasTest, ZoomPanAndReset) {
  Paint();
  double d0, d1, a0, a1;
  // The chart user control's zoom-in of a 400 x 200 chart: setZoom(-5, -2.5).
  chart.setZoom(-5, -2.5, false, -1, -1);
  EXPECT_TRUE(chart.isZoomed());
  Window(d0, d1, a0, a1);
  const double f = std::pow(1.01, -5);
  EXPECT_NEAR(d0, 500 - 500 * f, 1e-6);
  EXPECT_NEAR(d1, 500 + 500 * f, 1e-6);
  Paint();
  // The profile follows: 100 m of altitude now spans more rows.
  EXPECT_GT(chart.YDeAltitud(100) - chart.YDeAltitud(200), 0);
  // Around a pixel: the distance under it stays under it.
  const int32_t x = chart.GetAreaGrafica().left + 20;
  const double under = chart.DistanciaDeX(x);
  chart.setZoom(-20, 0, false, x, -1);
  EXPECT_NEAR(chart.DistanciaDeX(x), under, 1e-6);
  // Pan: dragging right shows earlier distances, never before the track's start.
  Window(d0, d1, a0, a1);
  const double perPixel = (d1 - d0) / (chart.GetAreaGrafica().Width() - 1);
  chart.setMove(3, 0);
  double e0, e1;
  Window(e0, e1, a0, a1);
  EXPECT_NEAR(e0, std::max(0.0, d0 - 3 * perPixel), 1e-6);
  chart.setMove(100000, 0);
  Window(e0, e1, a0, a1);
  EXPECT_DOUBLE_EQ(e0, 0);
  // Zooming out stops at the whole track.
  chart.setZoom(500, 0, false, -1, -1);
  Window(e0, e1, a0, a1);
  EXPECT_DOUBLE_EQ(e0, 0);
  EXPECT_DOUBLE_EQ(e1, 1000);
  // Pixel steps: 10 pixels narrower.
  chart.resetZoom(false);
  Paint();
  const double w = chart.GetAreaGrafica().Width();
  chart.setZoom(-10, 0, true, -1, -1);
  Window(e0, e1, a0, a1);
  EXPECT_NEAR(e1 - e0, 1000 * (w - 10) / w, 1e-6);
  chart.resetZoom(false);
  EXPECT_FALSE(chart.isZoomed());
  Window(e0, e1, a0, a1);
  EXPECT_DOUBLE_EQ(e0, 0);
  EXPECT_DOUBLE_EQ(e1, 1000);
  chart.setZoom(NAN, 1, false, -1, -1);
  EXPECT_FALSE(chart.isZoomed());
}

TEST_F(GraficasTest, SelectionIsDrawnAndZoomedTo) {
  Paint();
  const TRectIG plot = chart.GetAreaGrafica();
  const int32_t x0 = chart.XDeDistancia(200), x1 = chart.XDeDistancia(400);
  chart.setSelIniPos(x0, plot.top + 5);
  chart.setSelFinPos(x1, plot.top + 25);
  chart.setPintaSelect(true);
  Paint();
  const int32_t mx = (x0 + x1) / 2;
  EXPECT_NE(At(mx, plot.top + 15), Word(kBackground));   // tinted
  EXPECT_EQ(At(mx, plot.top + 40), Word(kBackground));   // below the selection (above the profile)
  const double aTop = chart.AltitudDeY(plot.top + 5), aBottom = chart.AltitudDeY(plot.top + 25);
  chart.zoomToSelection();
  double d0, d1, a0, a1;
  Window(d0, d1, a0, a1);
  EXPECT_NEAR(d0, 200, 1000.0 / plot.Width());
  EXPECT_NEAR(d1, 400, 1000.0 / plot.Width());
  EXPECT_DOUBLE_EQ(a0, aBottom);
  EXPECT_DOUBLE_EQ(a1, aTop);
  // A click-sized selection changes nothing.
  chart.resetZoom(false);
  chart.setSelIniPos(x0, plot.top + 5);
  chart.setSelFinPos(x0 + 2, plot.top + 5);
  chart.zoomToSelection();
  EXPECT_FALSE(chart.isZoomed());
  // A flat one zooms only the distances.
  chart.setSelFinPos(x1, plot.top + 6);
  chart.zoomToSelection();
  Window(d0, d1, a0, a1);
  EXPECT_NEAR(d1 - d0, 200, 2000.0 / plot.Width());
}

TEST_F(GraficasTest, HintsAndThePivot) {
  Paint();
  const TRectIG plot = chart.GetAreaGrafica();
  const int32_t y = plot.top + 10;
  EXPECT_FALSE(chart.findPuntoCoords(plot.left - 1, y, true).EsValido());
  EXPECT_FALSE(chart.findPuntoCoords(plot.left, plot.bottom, true).EsValido());
  // Snapped to the nearest point, or interpolated.
  TPuntoGraf p = chart.findPuntoCoords(chart.XDeDistancia(300) + 1, y, true);
  ASSERT_TRUE(p.EsValido());
  EXPECT_EQ(p.indice, 3);
  EXPECT_DOUBLE_EQ(p.distancia, 300);
  EXPECT_EQ(p.x, chart.XDeDistancia(300));
  EXPECT_EQ(p.y, chart.YDeAltitud(100));
  const TPuntoGraf q = chart.findPuntoCoords(chart.XDeDistancia(750), y, false);
  ASSERT_TRUE(q.EsValido());
  EXPECT_NEAR(q.distancia, 750, 1000.0 / plot.Width());
  EXPECT_NEAR(q.altitud, Expected(q.distancia), 1e-9);
  EXPECT_EQ(q.indice, 7);

  chart.activaPivot(p, true);
  const TPuntoGraf h = chart.findPuntoCoords(chart.XDeDistancia(800), y, true);
  chart.activaHint(h, true);
  EXPECT_EQ(chart.TextoHint(), (std::vector<DString>{"800 m  160 m", "\xCE\x94 500 m  +60 m"}));
  drawing_test::Drawn().clear();
  Start(300, 150, kBackground);
  Paint();
  // The pivot's line; the hint's texts drawn.
  EXPECT_EQ(At(chart.XDeDistancia(300), plot.top), Word(G::kColorPivot));
  const std::vector<std::string> texts = TextCapture::Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "800 m  160 m"), texts.end());
  // Without a pivot the hint shows the point alone; an invalid point hides it.
  chart.activaPivot(TPuntoGraf(), true);
  EXPECT_FALSE(chart.isPivotActivo());
  EXPECT_EQ(chart.TextoHint(), (std::vector<DString>{"800 m  160 m"}));
  chart.activaHint(h, false);
  EXPECT_TRUE(chart.TextoHint().empty());
  // In the static view mode the hint is not drawn.
  chart.activaHint(h, true);
  chart.setViewMode(0);
  drawing_test::Drawn().clear();
  Paint();
  const std::vector<std::string> still = TextCapture::Texts();
  EXPECT_EQ(std::find(still.begin(), still.end(), "800 m  160 m"), still.end());
}

TEST_F(GraficasTest, BallMarkerFollowsThePointerAndLeaves) {
  Paint();
  const TRectIG plot = chart.GetAreaGrafica();
  const int32_t x = chart.XDeDistancia(200);
  chart.setPintaBolita(true);
  chart.setActualCoords(x, plot.top + 3);
  Start(300, 150, kBackground);
  Paint();
  EXPECT_EQ(At(x, chart.YDeAltitud(100)), Word(G::kColorBolita));
  chart.mouseLeave();
  Start(300, 150, kBackground);
  Paint();
  EXPECT_NE(At(x, chart.YDeAltitud(100)), Word(G::kColorBolita));
}

TEST_F(GraficasTest, StateRoundTrip) {
  Paint();
  chart.setZoom(-30, -10, false, chart.XDeDistancia(700), -1);
  chart.setMove(-4, 2);
  chart.activaPivot(chart.findPuntoCoords(chart.XDeDistancia(600), chart.GetAreaGrafica().top + 1, true), true);
  chart.setZoomMode(4);
  GraficasState state;
  chart.getState(state);
  EXPECT_TRUE(state.valido);
  EXPECT_TRUE(state.zoomed);
  Start(300, 150, kBackground);
  Paint();
  TDibIGformat first;
  first.Create(300, -150, 32);
  for (int32_t yy = 0; yy < 150; ++yy)
    for (int32_t xx = 0; xx < 300; ++xx) first.SetPixel(xx, yy, TColorIG::FromBGRA(At(xx, yy)));

  G copy;
  copy.setBGColor(kBackground);
  copy.setActualTrack(&track);
  copy.setState(state);
  GraficasState back;
  copy.getState(back);
  EXPECT_EQ(back.zoomMode, 4);
  EXPECT_EQ(back.viewMode, 2);
  EXPECT_TRUE(back.pivotActivo);
  EXPECT_DOUBLE_EQ(back.pivot.distancia, 600);
  Start(300, 150, kBackground);
  ASSERT_EQ(copy.Pinta(dc, TRectIG(0, 0, 300, 150)), G::kPintado);
  copy.getState(back);
  EXPECT_DOUBLE_EQ(back.distanciaIni, state.distanciaIni);
  EXPECT_DOUBLE_EQ(back.distanciaFin, state.distanciaFin);
  EXPECT_DOUBLE_EQ(back.altitudMin, state.altitudMin);
  EXPECT_DOUBLE_EQ(back.altitudMax, state.altitudMax);
  int differ = 0;
  for (int32_t yy = 0; yy < 150; ++yy)
    for (int32_t xx = 0; xx < 300; ++xx) differ += At(xx, yy) != first.GetPixelBGRA(xx, yy);
  EXPECT_EQ(differ, 0);
  // A state of a chart without a track changes nothing.
  G none;
  GraficasState invalid;
  none.getState(invalid);
  EXPECT_FALSE(invalid.valido);
  copy.setState(invalid);
  EXPECT_TRUE(copy.isZoomed());
}

TEST_F(GraficasTest, ZoomModesFollowTheCursorAndFitTheAltitude) {
  Paint();
  chart.setZoom(-70, 0, false, -1, -1);  // about half the track wide
  double d0, d1, a0, a1;
  Window(d0, d1, a0, a1);
  const double span = d1 - d0;
  chart.setZoomMode(4);
  chart.setDeslizador(&track, 800, false);
  Paint();
  Window(d0, d1, a0, a1);
  EXPECT_NEAR(d1 - d0, span, 1e-6);
  EXPECT_NEAR((d0 + d1) / 2, std::min(800.0, 1000 - span / 2), 1e-6);
  // Mode 3 on the flat part: the altitude window hugs 100 m.
  chart.setZoomMode(3);
  chart.setSelIniPos(chart.XDeDistancia(d0), 0);
  chart.resetZoom(false);
  Paint();
  chart.setSelIniPos(chart.XDeDistancia(0), 0);
  chart.setSelFinPos(chart.XDeDistancia(400), 0);
  chart.zoomToSelection();
  Paint();
  Window(d0, d1, a0, a1);
  EXPECT_NEAR(a0, 95, 1e-6);
  EXPECT_NEAR(a1, 105, 1e-6);
  chart.resetZoom(true);
  EXPECT_EQ(chart.getZoomMode(), 0);
  chart.setZoomMode(7);
  EXPECT_EQ(chart.getZoomMode(), 0);
}

TEST_F(GraficasTest, LongTracksAreTakenInOverSeveralPaintings) {
  TPerfilVector longTrack;
  for (int32_t i = 0; i <= 2 * G::kPuntosPorPintado; ++i)
    longTrack.Puntos().push_back({i * 1.0, 100.0 + (i % 50), 0});
  chart.setActualTrack(&longTrack);
  EXPECT_EQ(Paint(), G::kPintaOtraVez);
  EXPECT_EQ(chart.NumPuntosLeidos(), G::kPuntosPorPintado);
  EXPECT_EQ(Paint(), G::kPintaOtraVez);
  EXPECT_EQ(Paint(), G::kPintado);
  EXPECT_EQ(chart.NumPuntosLeidos(), 2 * G::kPuntosPorPintado + 1);
  // A track that grew is read again after updateTrackData; a zoomed window is kept.
  chart.setZoom(-50, 0, false, -1, -1);
  double d0, d1, a0, a1;
  Window(d0, d1, a0, a1);
  longTrack.Puntos().push_back({2.0 * G::kPuntosPorPintado + 10, 300, 0});
  chart.updateTrackData();
  EXPECT_EQ(Paint(), G::kPintaOtraVez);
  while (Paint() == G::kPintaOtraVez) {
  }
  EXPECT_EQ(chart.NumPuntosLeidos(), 2 * G::kPuntosPorPintado + 2);
  double e0, e1;
  Window(e0, e1, a0, a1);
  EXPECT_DOUBLE_EQ(e0, d0);
  EXPECT_DOUBLE_EQ(e1, d1);
}

TEST_F(GraficasTest, BrokenPointsKeepTheProfileDrawable) {
  TPerfilVector broken({{0, 100, 0}, {NAN, 110, 0}, {300, NAN, 0}, {200, 130, INFINITY}, {600, 150, 0}});
  chart.setActualTrack(&broken);
  ASSERT_EQ(Paint(), G::kPintado);
  double a = 0;
  ASSERT_TRUE(chart.AltitudEn(300, a));
  EXPECT_TRUE(std::isfinite(a));
  EXPECT_FALSE(chart.AltitudEn(601, a));
  EXPECT_FALSE(chart.AltitudEn(NAN, a));
  chart.setZoom(1e300, -1e300, false, 5, 5);
  chart.setMove(INT32_MAX, INT32_MIN);
  EXPECT_EQ(Paint(), G::kPintado);
  double d0, d1, a0, a1;
  Window(d0, d1, a0, a1);
  EXPECT_TRUE(std::isfinite(d0) && std::isfinite(d1) && std::isfinite(a0) && std::isfinite(a1));
  EXPECT_LT(d0, d1);
  EXPECT_LT(a0, a1);
}

}  // namespace

// The grid's labels at every size: the distance labels below the plot never touch one
// another, nor do the altitude labels left of it, however long the track and small the chart.
TEST_F(GraficasTest, GridLabelsNeverOverlap) {
  std::vector<TPuntoPerfil> points;
  for (int i = 0; i <= 40; ++i) points.push_back({i * 308.6, 20.0 + i * 31.7, 1000.0 + i * 60});
  TPerfilVector longTrack(points);
  chart.setActualTrack(&longTrack);
  const int32_t sizes[][2] = {{300, 150}, {200, 100}, {140, 80}, {110, 64}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
    Start(size[0], size[1], kBackground);
    Drawn().clear();
    ASSERT_EQ(chart.Pinta(dc, TRectIG(0, 0, size[0], size[1])), G::kPintado);
    const TRectIG plot = chart.GetAreaGrafica();
    struct Span {
      int32_t from, to;
    };
    std::vector<Span> across, upwards;
    for (const DrawnText& t : Drawn()) {
      const int32_t w = static_cast<int32_t>(t.text.size()) * t.size / 2;
      if (t.rect.top == plot.bottom + 3) {
        const int32_t centre = (t.rect.left + t.rect.right) / 2;
        across.push_back({centre - w / 2, centre - w / 2 + w});
      } else if (t.rect.right == plot.left - 3) {
        const int32_t middle = (t.rect.top + t.rect.bottom) / 2;
        upwards.push_back({middle - t.size / 2, middle - t.size / 2 + t.size});
      }
    }
    EXPECT_FALSE(across.empty());
    EXPECT_FALSE(upwards.empty());
    for (size_t i = 1; i < across.size(); ++i) EXPECT_LT(across[i - 1].to, across[i].from) << i;
    for (size_t i = 1; i < upwards.size(); ++i) EXPECT_LT(upwards[i].to, upwards[i - 1].from) << i;
  }
}

TEST_F(GraficasTest, NoLabelReadsMinusZero) {
  // A profile from about sea level: the lowest grid line is at zero, written "0 m".
  for (const double low : {0.0, -0.3, 0.2}) {
    SCOPED_TRACE(low);
    std::vector<TPuntoPerfil> points;
    for (int i = 0; i <= 10; ++i) points.push_back({i * 100.0, low + i * 3.6, 1000.0 + i * 60});
    TPerfilVector profile(points);
    chart.setActualTrack(&profile);
    Start(300, 150, kBackground);
    Drawn().clear();
    ASSERT_EQ(chart.Pinta(dc, TRectIG(0, 0, 300, 150)), G::kPintado);
    bool zero = false;
    for (const DrawnText& t : Drawn()) {
      EXPECT_NE(t.text.rfind("-0 ", 0), 0u) << t.text;
      zero = zero || t.text == "0 m";
    }
    EXPECT_TRUE(zero);
  }
}

// In miles and feet the axes step in round values of those units and every text names them;
// back in metric the chart reads in metres again.
TEST_F(GraficasTest, TextsAndGridFollowTheUnitSystem) {
  TvarConfigInt system("test.units", 1);
  TUnidades::SetSistema(&system);
  Drawn().clear();
  ASSERT_EQ(Paint(), G::kPintado);
  const TRectIG plot = chart.GetAreaGrafica();
  int32_t feet = 0, miles = 0;
  for (const DrawnText& t : Drawn()) {
    const bool left = t.rect.right == plot.left - 3, below = t.rect.top == plot.bottom + 3;
    if (!left && !below) continue;
    const std::string unit = t.text.substr(t.text.rfind(' ') + 1);
    const double value = std::atof(t.text.c_str());
    if (left) {
      EXPECT_EQ(unit, "ft") << t.text;
      EXPECT_EQ(std::fmod(value, 50.0), 0.0) << t.text << ": a round number of feet";
      feet++;
    } else {
      EXPECT_TRUE(unit == "mi" || unit == "ft") << t.text;
      if (unit == "mi") {
        EXPECT_NEAR(value * 20, std::round(value * 20), 1e-9) << t.text << ": a round fraction of a mile";
        miles++;
      }
    }
  }
  EXPECT_GE(feet, 2);
  EXPECT_GE(miles, 2);
  const TPuntoGraf p = chart.findPuntoCoords(chart.XDeDistancia(300), plot.top + 10, true);
  chart.activaPivot(p, true);
  chart.activaHint(chart.findPuntoCoords(chart.XDeDistancia(800), plot.top + 10, true), true);
  EXPECT_EQ(chart.TextoHint(), (std::vector<DString>{"0.50 mi  525 ft", "\xCE\x94 0.31 mi  +197 ft"}));
  system.SetValor(2);
  EXPECT_EQ(chart.TextoHint(), (std::vector<DString>{"0.43 nmi  160 m", "\xCE\x94 0.27 nmi  +60 m"}));
  system.SetValor(0);
  EXPECT_EQ(chart.TextoHint(), (std::vector<DString>{"800 m  160 m", "\xCE\x94 500 m  +60 m"}));
  TUnidades::SetSistema(nullptr);
}
