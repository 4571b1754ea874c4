#include "map/ViewerControl.h"

#include "OndrelApp.h"
#include "engine/Commands.h"
#include "engine/viewer/Visor.h"
#include "map/MapViewerLink.h"

namespace viewercontrol {

namespace {
TVisor_VelmoraTarvo* Viewer(TOndrelApp* app) { return app && app->MapViewer() ? app->MapViewer()->Visor() : nullptr; }
}  // namespace

void SetMode(TOndrelApp* app, int32_t mode) {
  if (TVisor_VelmoraTarvo* viewer = Viewer(app)) viewer->SetModoInteraccion(mode);
}

int32_t Run(TOndrelApp* app, int32_t command, TElementoGPS* object, const char* parameter) {
  TVisor_VelmoraTarvo* viewer = Viewer(app);
  if (!viewer) return 0;
  TCommandVelmoraadv record(command, parameter ? parameter : "", object);
  return viewer->EjecutaComanda(record);
}

bool IsOn(TOndrelApp* app, int32_t command) {
  if (!app) return false;
  int32_t on = 0;
  app->CommandState(command, "", nullptr, &on, nullptr, nullptr);
  return on != 0;
}

bool IsEnabled(TOndrelApp* app, int32_t command) {
  if (!app) return false;
  uint8_t enabled = 0;
  app->CommandState(command, "", nullptr, nullptr, nullptr, &enabled);
  return enabled != 0;
}

TElementoGPS* FocusLastPress(TOndrelApp* app) {
  TVisor_VelmoraTarvo* viewer = Viewer(app);
  if (!viewer) return nullptr;
  viewer->SetFocus_Objeto_Coords(TPointIG(viewer->ultimaPulsacionX, viewer->ultimaPulsacionY), false);
  return viewer->GetElementoRetenido();
}

bool IsCentered(TOndrelApp* app, const TElementoGPS* object) {
  TVisor_VelmoraTarvo* viewer = Viewer(app);
  return viewer && viewer->isObjectCentered(object);
}

}  // namespace viewercontrol
