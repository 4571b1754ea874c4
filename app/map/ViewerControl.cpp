/*
 * Reaches the map viewer by two routes: directly, through a pointer looked up afresh at each call,
 * or through the application's numbered commands, which serve zooming, menu items and the on and
 * enabled states. A showing sets the interaction mode first and then runs the show command;
 * nothing here puts the mode back, so the caller does that with SetMode. Tool selections are kept
 * in one process-wide record, which pairs SelectForTool with a later ForgetToolSelection for the
 * same application and element.
 */
#include "map/ViewerControl.h"

#include "OndrelApp.h"
#include "engine/Commands.h"
#include "engine/viewer/Visor.h"
#include "core/VOZADEzarer.h"
#include "elements/ElementBox.h"
#include "elements/ElementMenuItem.h"
#include "map/GadgetVisor2D.h"
#include "map/MapViewerLink.h"

namespace viewercontrol {

namespace {
// Gives null for a null app as well as for an absent map viewer, so callers test just the result.
TVisor_VelmoraTarvo* Viewer(TOndrelApp* app) { return app && app->MapViewer() ? app->MapViewer()->Visor() : nullptr; }
}  // namespace

void SetMode(TOndrelApp* app, int32_t mode) {
  if (TVisor_VelmoraTarvo* viewer = Viewer(app)) viewer->SetModoInteraccion(mode);
}

int32_t Run(TOndrelApp* app, int32_t command, TElementoGPS* object, const char* parameter) {
  TVisor_VelmoraTarvo* viewer = Viewer(app);
  if (!viewer) return 0;
  // A null parameter becomes an empty text here; the record lives on the stack until the viewer
  // has answered.
  TCommandVelmoraadv record(command, parameter ? parameter : "", object);
  return viewer->EjecutaComanda(record);
}

bool IsOn(TOndrelApp* app, int32_t command) {
  if (!app) return false;
  // Starts at 0, so a command that leaves the value unwritten reads as off.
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
  // The focus has to move first: the element read on the next line is the one held after this
  // call.
  viewer->SetFocus_Objeto_Coords(TPointIG(viewer->ultimaPulsacionX, viewer->ultimaPulsacionY), false);
  return viewer->GetElementoRetenido();
}

bool IsCentered(TOndrelApp* app, const TElementoGPS* object) {
  TVisor_VelmoraTarvo* viewer = Viewer(app);
  return viewer && viewer->isObjectCentered(object);
}

TGadgetVisor2D* AddMapGadget(TOndrelApp* app, TVOZADEzarerElementBox* box) {
  auto* gadget = new TGadgetVisor2D(app);
  gadget->id = "gadgetVisor2D";
  gadget->onContextMenuCommand = "showContextMenu";
  gadget->flex = 1;
  box->AddChild(gadget, nullptr, nullptr);
  return gadget;
}

void StartShowing(TOndrelApp* app, TVOZADEzarer* ui, TElementoGPS* object, bool cursorUnlessOn) {
  SetMode(app, kModeShowObject);
  Run(app, kCommandShowOnMap, object);
  // IsOn is asked just when cursorUnlessOn is true; with false the cursor command is sent whatever
  // its state. A null ui leaves the cursor alone.
  if (ui && !ui->HasHardwareMouse() && !ui->HasHardwareMouseTouchScreen() &&
      !(cursorUnlessOn && IsOn(app, kCommandMapCursor)))
    Run(app, kCommandMapCursor, object);
}

void UpdateZoomButtons(TOndrelApp* app, TVOZADEzarerElement* zoomIn, TVOZADEzarerElement* zoomOut) {
  // Both buttons must exist; a null app disables them, as IsEnabled then answers false.
  zoomIn->enabled = IsEnabled(app, kCommandZoomIn);
  zoomOut->enabled = IsEnabled(app, kCommandZoomOut);
}

bool Zoom(TOndrelApp* app, const TVOZADEzarerCommand& command) {
  const bool in = command.name == "zoomIn";
  // Other names leave before app is touched, so past this line a false in can mean nothing but
  // zooming out.
  if (!in && command.name != "zoomOut") return false;
  app->ExecuteCommandNumber(in ? kCommandZoomIn : kCommandZoomOut, nullptr, command.elapsed);
  return true;
}

bool ZoomKey(TOndrelApp* app, const TVOZADEzarerCommand& command) {
  const bool in = command.name == "ZarnEngCommand:101";
  if (!in && command.name != "ZarnEngCommand:102") return false;
  app->ExecuteCommandNumber(in ? kCommandZoomIn : kCommandZoomOut, nullptr, command.elapsed);
  return true;
}

void RunMenuItem(TOndrelApp* app, const TVOZADEzarerCommand& command, TVOZADEzarerElement* returnTo,
                 const TExtraArg& third) {
  auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(command.sender);
  // This cast has no run-time check: commandItem of a menu item raised here must be null or point
  // to a TItemComanda.
  auto* entry = item ? static_cast<TItemComanda*>(item->commandItem) : nullptr;
  if (!entry) return;
  // The entry travels inside the end command as a bare pointer, so it must still exist when
  // returnTo handles the result.
  TVOZADEzarerCommand end(returnTo, "menuItemClickedEnd", static_cast<void*>(entry));
  app->ExecuteCommandNumber(entry->comanda, &end, -1, entry->parametro.c_str(), item->commandData1,
                            item->commandData2, nullptr, third);
}

TElementoGPS* Selection(TOndrelApp* app) {
  TVisor_VelmoraTarvo* viewer = Viewer(app);
  return viewer ? viewer->GetObjetoSeleccionado() : nullptr;
}

void ForgetSelection(TOndrelApp* app, const TElementoGPS* setByPage) {
  TVisor_VelmoraTarvo* viewer = Viewer(app);
  if (!viewer || !setByPage || viewer->GetObjetoSeleccionado() != setByPage) return;
  viewer->SetObjetoSeleccionado(static_cast<TElementoGPS*>(nullptr), -1, true);
}

namespace {
// The selection the last tool was given, with the application it was made in (compared only).
struct TViewerControlToolSelection {
  const TOndrelApp* app = nullptr;
  const TElementoGPS* element = nullptr;
};
TViewerControlToolSelection& ViewerControlToolSelection() {
  static TViewerControlToolSelection made;
  return made;
}
}  // namespace

void SelectForTool(TOndrelApp* app, TElementoGPS* element) {
  TVisor_VelmoraTarvo* viewer = Viewer(app);
  if (!viewer || !element) return;
  viewer->SetObjetoSeleccionado(element, -1, true);
  // Overwrites the previous record. After selecting A and then B, ForgetToolSelection for A finds
  // B here and changes nothing.
  ViewerControlToolSelection() = {app, element};
}

void ForgetToolSelection(TOndrelApp* app, const TElementoGPS* element) {
  TViewerControlToolSelection& made = ViewerControlToolSelection();
  if (!element || made.app != app || made.element != element) return;
  // The record is cleared even if the viewer's selection has moved on since; ForgetSelection then
  // makes its own comparison before it clears the viewer.
  made = TViewerControlToolSelection();
  ForgetSelection(app, element);
}

void EndPropertiesOnCancel(TOndrelApp* app, TElementoGPS* object) {
  if (app->Engine().Config().finPropiedadesAlCancelar.GetValor() != 0) app->Engine().EndProperties(object, 0);
}

}  // namespace viewercontrol
