// TUserControlGraficas_2011B: the profile chart of a track (altitude over distance) drawn by
// the engine's chart object, with the cursor of the current position (data field 309) or of
// the track animation's moment, a second cursor (field 324), pan and zoom by pointer and
// buttons, a middle-button selection to zoom to, point hints and a pivot point.
//
// View modes: 0 static (no pointer input, no zoom buttons; the map page's chart), 1
// interactive on a chart shared with another control, 2 interactive (the track-graph page).
// Pointer buttons as the UI engine delivers them: 0 left (hint, pan, pivot), 1 right (zoom
// by dragging), 15 middle (selection; a click without moving resets the zoom).
//
// The track to show: a fixed one given at construction, or else the animation's track, else
// the one of field 355, else the one of field 356 (LoadGraphData). The chart reads a track
// through a profile of its points; every control showing the same track shares one profile,
// so that controls sharing a chart agree on what it shows.
//
// Ownership: the chart object is the control's own (deleted with it) unless another control's
// chart was given; such a shared chart is handed back unzoomed in view mode 1. Tracks belong
// to the engine.
#pragma once

#include <cstdint>
#include <memory>

#include "Values.h"
#include "elements/ElementUserControl.h"
#include "engine/drawing/Graficas.h"

class TOndrelApp;
class TTrackRutaBase;

class TUserControlGraficas_2011B : public TVOZADEzarerElementUserControl {
 public:
  // track: a fixed track (null: chosen from the engine); captionLabel: the uniqueId of a
  // label of the same page that gets the axes' caption (0: none); sharedChart: another
  // control's chart to draw with (null: a chart of its own).
  TUserControlGraficas_2011B(TOndrelApp* app, TTrackRutaBase* track, int32_t viewMode, int32_t captionLabel,
                             TGraficas_2011B* sharedChart);
  ~TUserControlGraficas_2011B() override;

  // Theme colour "chart.background", the three zoom buttons, the chart's fonts and colours,
  // the fixed track, the engine's data; the "tovark" landscape margins on the data-field page.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // The caption, the frame, then the chart (or "{H865}" without a track) and, in view modes 1
  // and 2, the zoom buttons over it.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  void OnMouseEnter(int32_t x, int32_t y, int32_t buttons) override;
  void OnMouseLeave(int32_t x, int32_t y, int32_t buttons) override;
  void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t time) override;
  void OnMouseMove(int32_t x, int32_t y, int32_t button, bool& handled, uint32_t time) override;
  void OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) override;
  // "zoomIn", "zoomOut", "zoomReset", "zoomFull"; other commands go on as usual.
  void OnCommand(TVOZADEzarerCommand& command) override;
  // The zoomed window and the pivot the user set, kept through a rebuild of the page.
  bool SaveUserState(TVOZADEzarerUserState& state) override;
  bool RestoreUserState(const TVOZADEzarerUserState& state, bool laidOut) override;

  // ---- added virtual operations, in this order ----
  // A step of 5 in (out): both axes (the vertical step scaled by the control's height over
  // its width), or the one axis the zoom axes name; the reset button shows.
  virtual void ZoomIn();
  virtual void ZoomOut();
  // Back to the whole track (ZoomFull also ends the chart's zoom mode); the reset button hides.
  virtual void ZoomReset();
  virtual void ZoomFull();

  // Reads the engine: with a running animation its moment (local seconds since 1970) into
  // animationTime and cursorIsValue false; field 309's number into cursorValue (-1 when it
  // is not a number) with cursorIsValue true. Unless the UI engine is painting or the track
  // is fixed, the chart is switched to the animation's track, else field 355's, else field
  // 356's (refreshed when it is the one shown).
  void LoadGraphData(bool& cursorIsValue, double& animationTime, double& cursorValue);
  // 0 to 2: the zoom axes; 3: the whole track, then the chart's zoom mode 3; 4 and 5: the
  // chart's zoom mode. Other values change nothing.
  void SetViewMode(int32_t n);
  void GetChartState(GraficasState& state) const;
  void SetChartState(const GraficasState& state);
  // The axes' caption: the magnitudes of data fields 14 and 6, each with the unit its axis
  // is labelled in, in parentheses, joined by "/" ("Altitude(m)/Distance(km)"; "(m)" for the
  // distance while the axis is in metres). distanceUnit: the distance axis's unit; -1 the
  // larger one of the unit system in force.
  static DString AxesCaption(int32_t distanceUnit = -1);
  // True while the last drawing had nothing to show (its answer above 1) or no track is shown.
  bool IsChartEmpty() const;

  // The track the chart shows for this control (null: none, or another control switched the
  // shared chart to a track of its own).
  TTrackRutaBase* ShownTrack() const;
  TGraficas_2011B* Chart() const { return chart; }

  TOndrelApp* app;                   // not owned
  TGraficas_2011B* chart = nullptr;  // owned unless shared
  bool shared = false;
  bool fixedTrack = false;
  int32_t viewMode;
  int32_t captionLabel;
  DString captionPrefix;  // put before the axes' caption on the caption label
  int32_t zoomAxes = 0;  // 0 both, 1 horizontal, 2 vertical
  TVOZADEzarerElement* btnGraficasZoomIn = nullptr;     // owned by the box
  TVOZADEzarerElement* btnGraficasZoomOut = nullptr;    // owned by the box
  TVOZADEzarerElement* btnGraficasZoomReset = nullptr;  // owned by the box
  int32_t pressX = 0, pressY = 0;  // where the button went down (the control's pixels)
  int32_t lastX = 0, lastY = 0;    // the last pointer position of a drag
  int32_t pressedButton = -1;
  bool moved = false;
  bool hovering = false;
  TRectIG lastRect;                // the control's rectangle of the last painting
  int32_t lastResult = TGraficas_2011B::kNadaQuePintar;
  TFontIG smallFont, largeFont;

 private:
  // Shows track on the chart through its shared profile, with the fonts and colours.
  void ShowTrack(TTrackRutaBase* track);
  void ApplyLooks();
  // The zoom step on the zoom axes; the reset button shows.
  void Zoom(double step);
  // Shows or hides the reset button, laying the control out again when that changed.
  void ShowReset(bool shown);
  // The label that gets the caption (null: none).
  TVOZADEzarerElement* CaptionLabel();
  // The pointer position as the chart takes it (the last painting's pixels).
  int32_t ChartX(int32_t x) const { return x + lastRect.left; }
  int32_t ChartY(int32_t y) const { return y + lastRect.top; }
  bool Interactive() const { return viewMode == 1 || viewMode == 2; }

  TTrackRutaBase* shownTrack = nullptr;   // the engine's
  std::shared_ptr<TPerfilVector> profile;  // the shown track's points, shared per track
};
