/*
 * Places a map gadget in a box of the skin's description and steers the application's map viewer
 * so that it shows one object. Create binds the children and starts the showing, and a gadget that
 * is not null then tells the other methods that this succeeded. Paint brings the object into view
 * only while the refresh flag is set, so setting the flag and invalidating is how a new centring
 * is asked for. OnCommand sorts commands by name, offering them to the zoom handling first, and
 * reports those it does not know as unhandled.
 */
#include "usercontrols/UserControlShowInMap.h"

#include "OndrelApp.h"
#include "PageOpeners.h"
#include "core/VOZADEzarer.h"
#include "elements/ElementBox.h"
#include "elements/ElementPage.h"
#include "engine/viewer/Visor.h"
#include "map/GadgetVisor2D.h"
#include "map/MapViewerLink.h"
#include "map/ViewerControl.h"
#include "KeyCodes.h"
#include "CommandNumbers.h"

TUserControlShowInMap::TUserControlShowInMap(TOndrelApp* app_, TElementoGPS* element_) : app(app_), element(element_) {
  tag = "usercontrol/usercontrolShowInMap";
}

void TUserControlShowInMap::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                   TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElementUserControl::Create(engine_, page_, parent_, node, stream);
  // Stays null when the application or one of the children is absent, which turns off the map work
  // in Paint, OnMouseWheel and OnKeyDown.
  gadget = nullptr;
  boxGadgetVisor2D = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxGadgetVisor2D", true));
  btnZoomIn = FindById("btnZoomIn", true);
  btnZoomOut = FindById("btnZoomOut", true);
  btnCancel = FindById("btnCancel", true);
  ctmContextMenu = FindById("ctmContextMenu", true);
  // Without the application (the skin compiler) only the description is built.
  if (!app || !boxGadgetVisor2D || !btnZoomIn || !btnZoomOut || !btnCancel || !ctmContextMenu) return;

  gadget = viewercontrol::AddMapGadget(app, boxGadgetVisor2D);
  viewercontrol::StartShowing(app, engine_, element, true);

  // This class reads the setting only here, so a later change has no effect on the buttons until
  // Create runs again.
  const bool hide = app->Engine().Config().ocultarBotonesZoom.GetValor();
  btnZoomIn->visible = !hide;
  btnZoomOut->visible = !hide;
}

void TUserControlShowInMap::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (gadget) {
    viewercontrol::UpdateZoomButtons(app, btnZoomIn, btnZoomOut);
  }
  TVOZADEzarerElementUserControl::Paint(idc, originX, originY);
  // Clearing the flag keeps ordinary repaints from centring the map again. It starts out true, so
  // the first painting with a gadget shows the object.
  if (gadget && refresh) {
    viewercontrol::Run(app, kCommandShowOnMap, element);
    refresh = false;
  }
}

void TUserControlShowInMap::OnMouseWheel(int32_t x, int32_t y, int32_t delta) {
  if (gadget) gadget->OnMouseWheel(x, y, delta);
}

void TUserControlShowInMap::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  // With the cursor already on, Enter goes to the base class instead.
  if (key == VK_RETURN && gadget && !viewercontrol::IsOn(app, kCommandMapCursor)) {
    viewercontrol::Run(app, kCommandMapCursor, element);
    handled = true;
    return;
  }
  TVOZADEzarerElementUserControl::OnKeyDown(key, handled, handled2);
}

void TUserControlShowInMap::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  // Accepted without any work, and before the application test, so it is not reported as unhandled
  // even when there is no application.
  if (name == "load") return;
  if (!app) {
    command.handled = false;
    return;
  }
  if (viewercontrol::Zoom(app, command)) {
    Invalidate();
    return;
  }
  if (name == "showContextMenu") {
    if (!app->Engine().Config().menuContextual.GetValor() || !engine) return;
    viewercontrol::FocusLastPress(app);
    TElementoGPS* point = nullptr;
    if (TVisor_VelmoraTarvo* viewer = app->MapViewer()->Visor()) point = viewer->GetPuntoRegistro();
    pageopeners::ShowMapContextMenu(app, engine, this, point);
    return;
  }
  // The context menu comes back with "showToolsMenuEnd": both resume the centring.
  if (name == "showContextMenuEnd" || name == "showToolsMenuEnd") {
    app->Engine().PauseMovingMapCentering(false);
    return;
  }
  if (name == "menuItemClicked") {
    viewercontrol::RunMenuItem(app, command, this, TExtraArg());
    return;
  }
  if (name == "menuItemClickedEnd") {
    // Only a result that counts as true causes a repaint.
    if (command.result) Invalidate();
    return;
  }
  if (name == "gotoMap") {
    viewercontrol::SetMode(app, 0);
    if (engine) engine->ClosePagesUntilFirst(0);
    app->Engine().EndProperties(element, 2);
    return;
  }
  if (name == "ok") {
    viewercontrol::SetMode(app, 0);
    return;
  }
  if (name == "cancel") {
    // Cancel works in two stages: while the cursor is on, the command is run again to turn it off
    // and the control stays. The next cancel leaves the mode and ends the properties.
    if (viewercontrol::IsOn(app, kCommandMapCursor)) {
      viewercontrol::Run(app, kCommandMapCursor, element);
      return;
    }
    viewercontrol::SetMode(app, 0);
    viewercontrol::EndPropertiesOnCancel(app, element);
    return;
  }
  if (name == "refresh") {
    // The command itself moves nothing on the map; the next Paint does, after the page has been
    // laid out again.
    refresh = true;
    if (page) page->Layout();
    Invalidate();
    return;
  }
  command.handled = false;
}
