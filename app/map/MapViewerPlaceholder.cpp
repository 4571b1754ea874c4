#include "MapViewerPlaceholder.h"

#include <cstdio>

#include "IDC.h"
#include "engine/Facade.h"
#include "engine/Journal.h"

void TMapViewerPlaceholder::Record(const std::string& line) {
  calls.push_back(line);
  TEngineJournal::Global().Add(("viewer-placeholder " + line).c_str());
}

namespace {
std::string Format(const char* format, int a, int b, int c = 0) {
  char buffer[128];
  std::snprintf(buffer, sizeof(buffer), format, a, b, c);
  return buffer;
}
}  // namespace

void TMapViewerPlaceholder::RepintateI(IDC* dc, const TRectIG& rect, bool, float scale) {
  paints++;
  if (!dc) return;
  dc->SetBrush(TColorIG(0x00D8E8DC));  // a pale land colour
  dc->Rectangle(rect);
  if (markerPoint.x != 0 || markerPoint.y != 0) {
    const int32_t radius = static_cast<int32_t>(9 * (scale > 0 ? scale : 1.0f));
    dc->SetBrush(TColorIG(0x00FFFFFF));
    dc->CircleSolid(markerPoint.x, markerPoint.y, radius + 3);
    dc->SetBrush(TColorIG(0x00D06A1E));  // blue marker (red in the low byte)
    dc->CircleSolid(markerPoint.x, markerPoint.y, radius);
  }
}

void TMapViewerPlaceholder::MouseDown(int32_t x, int32_t y, int32_t button, double) {
  Record(Format("MouseDown %d,%d button %d", x, y, button));
}
void TMapViewerPlaceholder::MouseMove(int32_t x, int32_t y, int32_t button, double) {
  Record(Format("MouseMove %d,%d button %d", x, y, button));
}
void TMapViewerPlaceholder::MouseUp(int32_t x, int32_t y, int32_t button) {
  Record(Format("MouseUp %d,%d button %d", x, y, button));
}
void TMapViewerPlaceholder::MouseDblClick(int32_t x, int32_t y) { Record(Format("MouseDblClick %d,%d", x, y)); }
void TMapViewerPlaceholder::NotifyRelease(int32_t value) { Record(Format("NotifyRelease %d", value, 0)); }

void TMapViewerPlaceholder::EstadoComanda(const TCommandVelmoraadv& command, int32_t* kind, int32_t* on,
                                          uint8_t* shown, uint8_t* enabled) {
  engine_->EstadoComanda(command, kind, on, shown, enabled);
}

void TMapViewerPlaceholder::Carga_AutoOpen1(const DString& commandLine, int32_t width, int32_t height,
                                            const DString& argument) {
  Record(Format("Carga_AutoOpen1 %dx%d", width, height) + " \"" + commandLine.c_str() + "\" \"" + argument.c_str() +
         "\"");
}
void TMapViewerPlaceholder::Carga_AutoOpen2() { Record("Carga_AutoOpen2"); }

void TMapViewerPlaceholder::SetPixelPosMobile(const TPointIG& middle, const TPointIG& marker) {
  middlePoint = middle;
  markerPoint = marker;
  Record(Format("SetPixelPosMobile %d,%d", middle.x, middle.y) + Format(" %d,%d", marker.x, marker.y));
}
void TMapViewerPlaceholder::ZoomWheel(int32_t delta, const TPointIG& point) {
  Record(Format("ZoomWheel %d at %d,%d", delta, point.x, point.y));
}
void TMapViewerPlaceholder::Abre_Archivos(const VectorS<TStringNomFitx>& files, const TPointIG& point, int32_t flags) {
  std::string line = Format("Abre_Archivos at %d,%d flags %d", point.x, point.y, flags);
  for (int32_t i = 0; i < files.Count(); i++) line += std::string(" ") + files.At(i)->c_str();
  Record(line);
}
