// TMapViewerLink: the application's path to the engine's map viewer (TVisor_VelmoraTarvo)
// and to the facade's viewer calls (SetPixelPosMobile, ZoomWheel, Abre_Archivos). Every call
// goes to the viewer when it exists (the facade makes it when the engine data has loaded)
// and does nothing before; the viewer's fields the gadget reads and writes are reached the
// same way. The link keeps a line per call it forwarded (calls), since the engine's journal
// leaves pointer calls out: tests read them.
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
class TVisor_VelmoraTarvo;

class TMapViewerLink {
 public:
  explicit TMapViewerLink(TVelmoraEngineInterface* engine) : engine_(engine) {}

  // The engine's viewer, null before the engine data has loaded.
  TVisor_VelmoraTarvo* Visor() const;

  // ---- the viewer ----
  // Paints the map into rect of the context (scale: the skin scale times the gadget's).
  void RepintateI(IDC* dc, const TRectIG& rect, bool zoomHeld, float scale);
  void MouseDown(int32_t x, int32_t y, int32_t button, double pressure);
  void MouseMove(int32_t x, int32_t y, int32_t button, double pressure);
  void MouseUp(int32_t x, int32_t y, int32_t button);
  void MouseDblClick(int32_t x, int32_t y);
  // The viewer's member object told after every release.
  void NotifyRelease(int32_t value);
  // The command-state query: kind, on/off, shown, enabled (all 0 without a viewer).
  void EstadoComanda(const TCommandVelmoraadv& command, int32_t* kind, int32_t* on, uint8_t* shown,
                     uint8_t* enabled);
  void Carga_AutoOpen1(const DString& commandLine, int32_t width, int32_t height, const DString& argument);
  void Carga_AutoOpen2();

  // ---- the viewer's fields (nothing, or 0, without a viewer) ----
  void SetLastPress(int32_t x, int32_t y);
  int32_t LastPressX() const;
  int32_t LastPressY() const;
  uint8_t PressOpensContext() const;
  void SetPressOpensContext(uint8_t value);
  int32_t InteractionMode() const;

  // ---- the facade's viewer calls ----
  void SetPixelPosMobile(const TPointIG& middle, const TPointIG& marker);
  void ZoomWheel(int32_t delta, const TPointIG& point);
  void Abre_Archivos(const VectorS<TStringNomFitx>& files, const TPointIG& point, int32_t flags);

  // What the link passed on.
  TPointIG markerPoint;
  TPointIG middlePoint;
  int32_t paints = 0;
  std::vector<std::string> calls;

 private:
  void Record(const std::string& line);
  TVelmoraEngineInterface* engine_;
};
