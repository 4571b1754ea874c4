#include "map/MapViewerLink.h"

#include <cstdio>

#include "IDC.h"
#include "engine/Facade.h"
#include "engine/viewer/Visor.h"

namespace {
std::string Format(const char* format, int a, int b, int c = 0) {
  char buffer[128];
  std::snprintf(buffer, sizeof(buffer), format, a, b, c);
  return buffer;
}
}  // namespace

TVisor_VelmoraTarvo* TMapViewerLink::Visor() const { return engine_->Visor(); }

void TMapViewerLink::Record(const std::string& line) {
  if (calls.size() >= 1000) calls.erase(calls.begin(), calls.begin() + 100);
  calls.push_back(line);
}

void TMapViewerLink::RepintateI(IDC* dc, const TRectIG& rect, bool zoomHeld, float scale) {
  paints++;
  if (TVisor_VelmoraTarvo* v = Visor()) v->RepintateI(dc, rect, zoomHeld, scale);
}

void TMapViewerLink::MouseDown(int32_t x, int32_t y, int32_t button, double pressure) {
  Record(Format("MouseDown %d,%d button %d", x, y, button));
  if (TVisor_VelmoraTarvo* v = Visor()) v->MouseDown(x, y, button, pressure);
}
void TMapViewerLink::MouseMove(int32_t x, int32_t y, int32_t button, double pressure) {
  Record(Format("MouseMove %d,%d button %d", x, y, button));
  if (TVisor_VelmoraTarvo* v = Visor()) v->MouseMove(x, y, button, pressure);
}
void TMapViewerLink::MouseUp(int32_t x, int32_t y, int32_t button) {
  Record(Format("MouseUp %d,%d button %d", x, y, button));
  if (TVisor_VelmoraTarvo* v = Visor()) v->MouseUp(x, y, button);
}
void TMapViewerLink::MouseDblClick(int32_t x, int32_t y) {
  Record(Format("MouseDblClick %d,%d", x, y));
  if (TVisor_VelmoraTarvo* v = Visor()) v->MouseDblClick(x, y);
}
void TMapViewerLink::NotifyRelease(int32_t value) {
  Record(Format("NotifyRelease %d", value, 0));
  if (TVisor_VelmoraTarvo* v = Visor()) v->notificacion.Notifica(value);
}

void TMapViewerLink::EstadoComanda(const TCommandVelmoraadv& command, int32_t* kind, int32_t* on, uint8_t* shown,
                                   uint8_t* enabled) {
  if (TVisor_VelmoraTarvo* v = Visor()) {
    v->EstadoComanda(command, kind, on, shown, enabled);
    return;
  }
  if (kind) *kind = 0;
  if (on) *on = 0;
  if (shown) *shown = 0;
  if (enabled) *enabled = 0;
}

void TMapViewerLink::Carga_AutoOpen1(const DString& commandLine, int32_t width, int32_t height,
                                     const DString& argument) {
  Record(Format("Carga_AutoOpen1 %dx%d", width, height) + " \"" + commandLine.c_str() + "\" \"" + argument.c_str() +
         "\"");
  if (TVisor_VelmoraTarvo* v = Visor()) v->Carga_AutoOpen1(commandLine, width, height, argument);
}
void TMapViewerLink::Carga_AutoOpen2() {
  Record("Carga_AutoOpen2");
  if (TVisor_VelmoraTarvo* v = Visor()) v->Carga_AutoOpen2();
}

void TMapViewerLink::SetLastPress(int32_t x, int32_t y) {
  if (TVisor_VelmoraTarvo* v = Visor()) {
    v->ultimaPulsacionX = x;
    v->ultimaPulsacionY = y;
  }
}
int32_t TMapViewerLink::LastPressX() const { return Visor() ? Visor()->ultimaPulsacionX : 0; }
int32_t TMapViewerLink::LastPressY() const { return Visor() ? Visor()->ultimaPulsacionY : 0; }
uint8_t TMapViewerLink::PressOpensContext() const { return Visor() ? Visor()->pulsacionAbreContexto : 0; }
void TMapViewerLink::SetPressOpensContext(uint8_t value) {
  if (TVisor_VelmoraTarvo* v = Visor()) v->pulsacionAbreContexto = value;
}
int32_t TMapViewerLink::InteractionMode() const { return Visor() ? Visor()->modoInteraccion : 0; }

void TMapViewerLink::SetPixelPosMobile(const TPointIG& middle, const TPointIG& marker) {
  middlePoint = middle;
  markerPoint = marker;
  Record(Format("SetPixelPosMobile %d,%d", middle.x, middle.y) + Format(" %d,%d", marker.x, marker.y));
  engine_->SetPixelPosMobile(middle, marker);
}
void TMapViewerLink::ZoomWheel(int32_t delta, const TPointIG& point) {
  Record(Format("ZoomWheel %d at %d,%d", delta, point.x, point.y));
  engine_->ZoomWheel(delta, point);
}
void TMapViewerLink::Abre_Archivos(const VectorS<TStringNomFitx>& files, const TPointIG& point, int32_t flags) {
  std::string line = Format("Abre_Archivos at %d,%d flags %d", point.x, point.y, flags);
  for (int32_t i = 0; i < files.Count(); i++) line += std::string(" ") + files.At(i)->c_str();
  Record(line);
  engine_->Abre_Archivos(files, point, flags);
}
