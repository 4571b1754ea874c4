// TGraficas_2011B: the engine's profile chart of a track, the altitude over the distance
// along it, with a cursor for the current position or time, a second cursor, panning and
// zooming, a rectangle selection, point hints, a pivot point and a ball marker that follows
// the pointer. The chart user controls drive it and draw it with Pinta.
//
// The chart reads a track through TFuentePerfil, a small interface of distance, altitude and
// time per point, which the engine's track objects adapt to (TPerfilVector holds points of its
// own). The chart copies the points it shows, at most kPuntosPorPintado per painting: a long
// track is taken in over several paintings, each answering "draw again" until it is complete.
//
// Pixels: Pinta lays out a plot area inside the rectangle (labels left and below), then
// XDeDistancia and YDeAltitud map the visible window onto it: the window's first distance is
// the plot's left column and its last the right column, the lowest altitude the bottom row and
// the highest the top row. Each column of the plot shows the profile's altitude at the column's
// distance (interpolated between points): its top pixel in the line colour, the pixels below it
// down to the plot's bottom in the fill colour.
//
// The view changes that come from the user (setMove, setZoom, resetZoom, zoomToSelection,
// activaPivot) write a line "chart: <call>(<arguments>)" to the engine's call journal.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "DString.h"
#include "IDC.h"
#include "Values.h"

class TTrackRutaBase;

// One point of a profile: distance from the track's start in metres (not decreasing along the
// track), altitude in metres, time in seconds since 1970 (0: none).
struct TPuntoPerfil {
  double distancia = 0;
  double altitud = 0;
  double tiempo = 0;
};

// What the chart reads a track through. Engine track objects implement it (or are wrapped);
// the chart keeps a pointer to it while it shows the track (not owned).
class TFuentePerfil {
 public:
  virtual ~TFuentePerfil() = default;
  virtual int32_t NumPuntosPerfil() const = 0;
  // Point i, 0 <= i < NumPuntosPerfil().
  virtual TPuntoPerfil PuntoPerfil(int32_t i) const = 0;
};

// A profile source holding its own points.
class TPerfilVector : public TFuentePerfil {
 public:
  TPerfilVector() = default;
  explicit TPerfilVector(std::vector<TPuntoPerfil> puntos) : puntos_(std::move(puntos)) {}
  int32_t NumPuntosPerfil() const override { return static_cast<int32_t>(puntos_.size()); }
  TPuntoPerfil PuntoPerfil(int32_t i) const override { return puntos_[static_cast<size_t>(i)]; }
  std::vector<TPuntoPerfil>& Puntos() { return puntos_; }

 private:
  std::vector<TPuntoPerfil> puntos_;
};

// A point of the chart: the profile point's index, its pixel, distance, altitude and time.
// Valid when none of the first four is -1 (findPuntoCoords answers all -1 for no point).
struct TPuntoGraf {
  int32_t indice = -1;
  int32_t x = -1;
  int32_t y = -1;
  double distancia = -1;
  double altitud = 0;
  double tiempo = 0;
  bool EsValido() const { return indice != -1 && x != -1 && y != -1 && distancia != -1; }
};

// A waypoint marked on the profile: its distance along the track and its name.
struct TBalizaGraf {
  double distancia = 0;
  DString nombre;
};

// The chart's view, which pages keep across rebuilds: the visible window, whether it was
// zoomed or panned away from the full extent, the zoom and view modes and the pivot.
struct GraficasState {
  double distanciaIni = 0;
  double distanciaFin = 0;
  double altitudMin = 0;
  double altitudMax = 0;
  bool zoomed = false;
  int32_t zoomMode = 0;
  int32_t viewMode = 0;
  bool pivotActivo = false;
  TPuntoGraf pivot;
  bool hintActivo = false;  // the readout of the point last touched
  TPuntoGraf hint;
  bool valido = false;  // false: a state taken from a chart without a track
};

class TGraficas_2011B {
 public:
  // Pinta's answers.
  enum : int32_t { kPintado = 0, kPintaOtraVez = 1, kNadaQuePintar = 2 };
  static constexpr int32_t kPuntosPorPintado = 50000;

  static constexpr TColorIG kColorLinea = TColorIG(0x327D2Eu);
  static constexpr TColorIG kColorRelleno = TColorIG(0x8FC99Bu);
  static constexpr TColorIG kColorRejilla = TColorIG(0xC8C8C8u);
  static constexpr TColorIG kColorTexto = TColorIG(0x404040u);
  static constexpr TColorIG kColorCursor = TColorIG(0x0000FFu);
  static constexpr TColorIG kColorPivot = TColorIG(0xC06515u);
  static constexpr TColorIG kColorSeleccion = TColorIG(0xA05020u);
  static constexpr TColorIG kColorBolita = TColorIG(0x008FFFu);
  static constexpr TColorIG kColorBaliza = TColorIG(0x7F7F7Fu);
  static constexpr TColorIG kColorHint = TColorIG(0xE0FFFFu);

  explicit TGraficas_2011B(int32_t viewMode = 0);
  TGraficas_2011B(const TGraficas_2011B&) = delete;
  TGraficas_2011B& operator=(const TGraficas_2011B&) = delete;

  // ---- Track ----
  // Shows track (null: none) with the waypoints to mark and the indices of profile points to
  // dot; keepView keeps the current window when the track is the one shown.
  void addVuelo(const TFuentePerfil* track, const std::vector<TBalizaGraf>& balizas,
                const std::vector<int32_t>& marcas, bool keepView);
  // Shows track (null: none): a new track starts unzoomed, without selection, hint or pivot.
  void setActualTrack(const TFuentePerfil* track);
  const TFuentePerfil* getActualTrack() const { return track_; }
  // The shown track's points changed (a track being recorded grew): they are read again on
  // the next paintings; a zoomed window is kept.
  void updateTrackData();

  // ---- Looks and modes ----
  void setBGColor(TColorIG colour) { fondo_ = colour; }
  // The fonts of labels (small) and hints (large); null keeps 12 and 14 pixels.
  void setFont(const TFontIG* small, const TFontIG* large);
  // 0 static (no hints or ball marker drawn), 1 and 2 interactive.
  void setViewMode(int32_t mode) { viewMode_ = mode; }
  int32_t getViewMode() const { return viewMode_; }
  // 0 free; 3 the altitude range follows the visible part of the profile; 4 the window
  // follows the cursor (its width kept); 5 both. Other values are taken as 0.
  void setZoomMode(int32_t mode);
  int32_t getZoomMode() const { return zoomMode_; }

  // ---- Cursors ----
  // The cursor on track at value: a distance in metres, or with isTime a time in seconds since
  // 1970 placed by the points' times. No cursor for another track than the shown one, a
  // negative distance or a time outside the track's times.
  void setDeslizador(const TFuentePerfil* track, double value, bool isTime);
  // The second cursor at a distance, in colour; shown while on and kind is not -1.
  void updateAdditionalDeslizador(bool on, double distance, int32_t kind, TColorIG colour);
  // The cursor's distance; -1 without one.
  double getDeslizador() const { return cursor_; }

  // ---- Drawing ----
  // Draws the chart into rect: kPintado, kPintaOtraVez while the track's points are still
  // being taken in (what is read so far is drawn), kNadaQuePintar without a track of two
  // points or more (the rectangle is filled with the background colour).
  int32_t Pinta(IDC& dc, const TRectIG& rect);

  // ---- Pointer (pixels of the drawing context, as Pinta drew) ----
  // The profile point under x: the nearest point of the track when snap, else the profile
  // interpolated at x. All -1 outside the plot or without a profile. y only has to lie in the
  // plot.
  TPuntoGraf findPuntoCoords(int32_t x, int32_t y, bool snap) const;
  // Shows a hint box at point (distance and altitude; with a pivot, the differences from it);
  // an invalid point hides it.
  void activaHint(const TPuntoGraf& point, bool valid);
  // Makes point the pivot (a marked reference point; hints then show differences from it);
  // an invalid point removes it.
  void activaPivot(const TPuntoGraf& point, bool valid);
  bool isHintActivo() const { return hintOn_; }
  const TPuntoGraf& getHint() const { return hint_; }
  bool isPivotActivo() const { return pivotOn_; }
  const TPuntoGraf& getPivot() const { return pivot_; }
  // The hint's lines as drawn.
  std::vector<DString> TextoHint() const;
  void setPintaBolita(bool on) { ballOn_ = on; }
  void setActualCoords(int32_t x, int32_t y);
  // Highlights the waypoint nearest the ball marker (within 6 pixels).
  void resaltaWP(bool on) { highlight_ = on; }
  // The pointer left the chart: ball marker and hint off.
  void mouseLeave();

  // ---- Selection ----
  void setSelIniPos(int32_t x, int32_t y);
  void setSelFinPos(int32_t x, int32_t y);
  void setPintaSelect(bool on) { selectOn_ = on; }
  // Zooms to the selected rectangle (only horizontally when it is less than 3 pixels high);
  // nothing for one less than 3 pixels wide.
  void zoomToSelection();

  // ---- Pan and zoom ----
  // Pans by a pointer movement in pixels: the profile follows the pointer.
  void setMove(int32_t dx, int32_t dy);
  // Zooms each axis: a negative step narrows the window (zoom in), a positive one widens it;
  // each step is 1 % (inPixels: the step is pixels of the plot). Around the pixel (cx, cy),
  // -1: the window's centre. The distance window stays inside the track.
  void setZoom(double dx, double dy, bool inPixels, int32_t cx, int32_t cy);
  // Back to the whole track (and, when full, to zoom mode 0).
  void resetZoom(bool full);
  bool isZoomed() const { return zoomed_; }

  // ---- State ----
  void getState(GraficasState& state) const;
  // Restores a state taken from this chart or another showing the same track: the window is
  // limited to the track; an invalid state is ignored.
  void setState(const GraficasState& state);

  // ---- Geometry of the last painting ----
  const TRectIG& GetAreaGrafica() const { return plot_; }
  void GetVentana(double& d0, double& d1, double& a0, double& a1) const;
  int32_t XDeDistancia(double d) const;
  int32_t YDeAltitud(double a) const;
  double DistanciaDeX(int32_t x) const;
  double AltitudDeY(int32_t y) const;
  // The one unit of the distance axis, in the unit system in force: the larger unit once the window
  // reaches 1 km, 0.1 mi or 0.1 nmi, else the smaller (m or ft). Every distance label is
  // written in it, and a caption of the axis names it.
  int32_t UnidadDistancia() const;
  // Whether that unit is the larger one.
  bool DistanciaEnKm() const;
  // The profile's altitude at a distance (interpolated); false outside the profile.
  bool AltitudEn(double distance, double& altitude) const;
  int32_t NumPuntosLeidos() const { return static_cast<int32_t>(puntos_.size()); }

  // ---- Engine tracks ----
  // The engine's track objects on the chart (not owned), the shown one first; whoever shows
  // an engine track on the chart records it here. The track-chart data field uses the first.
  std::vector<TTrackRutaBase*> tracks;

 private:
  void Reset();
  void ReadMore();
  void FullWindow();
  void FitAltitude();
  void ClampWindow();
  bool Complete() const;
  TRectIG PlotOf(IDC& dc, const TRectIG& rect) const;
  void DrawGrid(IDC& dc);
  void DrawProfile(IDC& dc);
  void DrawMarks(IDC& dc);
  void DrawCursor(IDC& dc, double distance, TColorIG colour);
  void DrawHint(IDC& dc);
  int32_t NearestIndex(double distance) const;

  const TFuentePerfil* track_ = nullptr;  // not owned
  std::vector<TPuntoPerfil> puntos_;      // the points read so far
  bool dirty_ = false;                    // read again from the start
  std::vector<TBalizaGraf> balizas_;
  std::vector<int32_t> marcas_;
  double minAlt_ = 0, maxAlt_ = 0;

  double d0_ = 0, d1_ = 1, a0_ = 0, a1_ = 1;  // visible window
  bool zoomed_ = false;
  int32_t zoomMode_ = 0;
  int32_t viewMode_ = 0;
  TRectIG plot_;

  double cursor_ = -1;
  bool second_ = false;
  double secondDistance_ = -1;
  TColorIG secondColour_ = TColorIG(0x00FF00u);

  TColorIG fondo_ = TColoresIG::F_White;
  int32_t smallSize_ = 12, largeSize_ = 14;

  bool hintOn_ = false;
  TPuntoGraf hint_;
  bool pivotOn_ = false;
  TPuntoGraf pivot_;
  bool ballOn_ = false;
  int32_t ballX_ = -1, ballY_ = -1;
  bool highlight_ = false;
  bool selectOn_ = false;
  TPointIG selIni_, selFin_;
};
