// TMapViewerPlaceholder: PLACEHOLDER for the engine's map viewer (TVisor_VelmoraTarvo) and
// the facade's viewer calls (SetPixelPosMobile, ZoomWheel, Abre_Archivos), which the engine
// stand-in does not have yet. It has the operations and public fields the map gadget and the
// start-up use, journals every call ("viewer-placeholder <call>") and paints a plain land
// colour with the vehicle marker where SetPixelPosMobile put it, so that the main page shows
// where the map will be. Replaced by the engine's viewer once it exists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DString.h"
#include "NomFitx.h"
#include "Values.h"
#include "Vectors.h"
#include "engine/Commands.h"

class IDC;
class TVelmoraEngineInterface;

class TMapViewerPlaceholder {
 public:
  explicit TMapViewerPlaceholder(TVelmoraEngineInterface* engine) : engine_(engine) {}

  // ---- the viewer ----
  // Paints the map into rect of the context (scale: the skin scale times the gadget's).
  void RepintateI(IDC* dc, const TRectIG& rect, bool zoomHeld, float scale);
  void MouseDown(int32_t x, int32_t y, int32_t button, double pressure);
  void MouseMove(int32_t x, int32_t y, int32_t button, double pressure);
  void MouseUp(int32_t x, int32_t y, int32_t button);
  void MouseDblClick(int32_t x, int32_t y);
  // The member object told after every release.
  void NotifyRelease(int32_t value);
  // The command-state query: kind, on/off, shown, enabled (the facade answers it).
  void EstadoComanda(const TCommandVelmoraadv& command, int32_t* kind, int32_t* on, uint8_t* shown,
                     uint8_t* enabled);
  void Carga_AutoOpen1(const DString& commandLine, int32_t width, int32_t height, const DString& argument);
  void Carga_AutoOpen2();

  // ---- the facade's viewer calls ----
  void SetPixelPosMobile(const TPointIG& middle, const TPointIG& marker);
  void ZoomWheel(int32_t delta, const TPointIG& point);
  void Abre_Archivos(const VectorS<TStringNomFitx>& files, const TPointIG& point, int32_t flags);

  // ---- public fields of the viewer ----
  int32_t lastPressX = 0;
  int32_t lastPressY = 0;
  uint8_t pressOpensContext = 0;
  int32_t interactionMode = 0;

  // What the placeholder saw (tests read it).
  TPointIG markerPoint;
  TPointIG middlePoint;
  int32_t paints = 0;
  std::vector<std::string> calls;

 private:
  void Record(const std::string& line);
  TVelmoraEngineInterface* engine_;
};
