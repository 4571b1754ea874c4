#include "pages/map/PageShowInMap.h"

#include <algorithm>
#include <string>

#include "OndrelApp.h"
#include "PageOpeners.h"
#include "core/VOZADEzarer.h"
#include "elements/ElementBox.h"
#include "engine/places/GeoCode.h"
#include "engine/viewer/Visor.h"
#include "map/GadgetVisor2D.h"
#include "map/MapViewerLink.h"
#include "map/ViewerControl.h"
#include "window/VOZADEzarerWinCE.h"
#include "KeyCodes.h"
#include "CommandNumbers.h"

namespace {
bool SkinNameHas(TVOZADEzarer* ui, const char* word) {
  return ui && std::string(ui->configuration.skinName.c_str()).find(word) != std::string::npos;
}

// Shows or hides an element; true when that changed.
bool SetVisible(TVOZADEzarerElement* element, bool visible) {
  if (!element || element->visible == visible) return false;
  element->visible = visible;
  return true;
}
// The pixels the buttons of a column beside the map reach below its foot (0 or less: all whole).
int32_t ShowInMapColumnMissing(const TVOZADEzarerElementBox& column) {
  int32_t bottom = 0;
  for (int32_t i = 0; i < column.childElements.Count(); i++) {
    const TVOZADEzarerElement* child = column.childElements.Get(i);
    if (child && child->visible) bottom = std::max(bottom, child->top + child->height);
  }
  return bottom - column.height;
}

}  // namespace

TPageShowInMap::TPageShowInMap(TOndrelApp* app_, TElementoGPS* element_)
    : TVOZADEzarerElementPage(app_->UI(), "pageShowInMap"), app(app_), element(element_) {}

TPageShowInMap::TPageShowInMap(TOndrelApp* app_, const TGeoCode* place)
    : TVOZADEzarerElementPage(app_->UI(), "pageShowInMap"), app(app_) {
  if (place) place_ = std::make_unique<TGeoCode>(*place);
}

TPageShowInMap::~TPageShowInMap() { ForgetOwnSelection(); }

void TPageShowInMap::ForgetOwnSelection() {
  viewercontrol::ForgetSelection(app, ownSelection_);
  ownSelection_ = nullptr;
  // The object was shown here: once the page goes, the map's foot tells the street again,
  // whoever keeps it selected.
  if (TVisor_VelmoraTarvo* viewer = app->MapViewer() ? app->MapViewer()->Visor() : nullptr)
    viewer->OlvidaElegidoEnMapa(element);
}

int32_t TPageShowInMap::SingleInstanceMatch(const TVOZADEzarerElementPage& newer) const {
  const auto* other = dynamic_cast<const TPageShowInMap*>(&newer);
  return other && other->element == element ? kSingleInstanceCloseOlder : kSingleInstanceUnrelated;
}

void TPageShowInMap::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                            TVOZADEzarerXml*, TFicheroUMB*) {
  gadget = nullptr;
  LoadFromFile(engine_, page_, parent_, "pageShowInMap");
  boxGadgetVisor2D = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxGadgetVisor2D", true));
  btnZoomIn = FindById("btnZoomIn", true);
  btnZoomOut = FindById("btnZoomOut", true);
  btnCancel = FindById("btnCancel", true);
  ctmContextMenu = FindById("ctmContextMenu", true);
  btnAutoCenter = FindById("btnAutoCenter", true);
  if (!boxGadgetVisor2D || !btnZoomIn || !btnZoomOut || !btnCancel || !ctmContextMenu || !btnAutoCenter)
    return;  // reported; the UI engine is ending

  // In a window too low for the buttons beside the map, they grow lower (still as tall as a
  // finger needs), then the gaps between them narrower, so that the bar below cuts none.
  if (auto* column = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxMapButtons", true))) {
    column->roomMissing = [column] { return ShowInMapColumnMissing(*column); };
    for (TVOZADEzarerElement* button : {btnZoomIn, btnZoomOut, btnAutoCenter}) button->giveWay = {{0, 40}};
    for (const char* gap : {"boxZoomGap", "boxCenterGap"})
      if (TVOZADEzarerElement* box = FindById(gap, true)) box->giveWay = {{1, 4}};
  }

  gadget = viewercontrol::AddMapGadget(app, boxGadgetVisor2D);
  gadget->onCommand = "asd";

  TElementoGPS* const selectedBefore = viewercontrol::Selection(app);
  // A place is shown as the viewer's point object for it.
  if (place_) {
    if (TVisor_VelmoraTarvo* viewer = app->MapViewer()->Visor()) {
      viewer->SetObjetoSeleccionado(*place_, -1, false);
      element = viewer->GetObjetoSeleccionado();
    }
  }
  if (followedBefore_ < 0)
    if (TVisor_VelmoraTarvo* viewer = app->Engine().Visor()) {
      followedBefore_ = viewer->GetAutoCentro() ? 1 : 0;
      scaleBefore_ = viewer->GetPasoEscala();
      const TPuntoCoord centre = viewer->GetCentroVista();
      centreBeforeX_ = centre.x;
      centreBeforeY_ = centre.y;
    }
  viewercontrol::StartShowing(app, engine_, element, false);
  // The opener may have selected the object already (the data tree): then it stays its own.
  if (viewercontrol::Selection(app) != selectedBefore) ownSelection_ = viewercontrol::Selection(app);

  // The page says what it shows: the opener's title, else the object's name.
  if (TVOZADEzarerElement* lblTitle = FindById("lblTitle", false)) {
    if (!title.IsEmpty()) lblTitle->label = title;
    else if (element) lblTitle->label = element->GetNombre();
  }

  const bool hide = app->Engine().Config().ocultarBotonesMapa.GetValor();
  btnZoomIn->visible = !hide;
  btnZoomOut->visible = !hide;
  btnAutoCenter->visible = !hide;
}

void TPageShowInMap::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (gadget) {
    bool shown = false;
    if (engine->HasHardwareMouse() || engine->HasHardwareMouseTouchScreen())
      shown = viewercontrol::IsCentered(app, element);
    if (app->Engine().Config().ocultarBotonesMapa.GetValor()) shown = false;
    if (SetVisible(btnAutoCenter, shown)) Layout();
    viewercontrol::UpdateZoomButtons(app, btnZoomIn, btnZoomOut);
  }
  TVOZADEzarerElementPage::Paint(idc, originX, originY);
  if (recenter) {
    viewercontrol::Run(app, kCommandShowOnMap, element, forceAnimation ? "forceAnimation" : "");
    recenter = 0;
  }
}

void TPageShowInMap::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load") return;
  // The zoom buttons and the zoom keys: the map shows the new scale at once.
  if (viewercontrol::Zoom(app, command) || viewercontrol::ZoomKey(app, command)) {
    Invalidate();
    return;
  }
  if (name == "showContextMenu") {
    if (!app->Engine().Config().interaccionMapa.GetValor()) return;
    TElementoGPS* held = viewercontrol::FocusLastPress(app);
    app->Engine().PauseMovingMapCentering(true);
    pageopeners::ShowMapContextMenu(app, engine, this, held);
    return;
  }
  // The context menu comes back with "showToolsMenuEnd": both resume the centring.
  if (name == "showContextMenuEnd" || name == "showToolsMenuEnd") {
    app->Engine().PauseMovingMapCentering(false);
    return;
  }
  if (name == "menuItemClicked") {
    viewercontrol::RunMenuItem(app, command, this, 0);
    return;
  }
  if (name == "menuItemClickedEnd") {
    if (command.handled) Invalidate();
    return;
  }
  if (name == "gotoMap") {
    viewercontrol::SetMode(app, 0);
    ForgetOwnSelection();
    ClosePage(true);
    engine->ClosePagesUntilFirst(0);
    app->Engine().EndProperties(element, 2);
    return;
  }
  if (name == "ok") {
    ForgetOwnSelection();
    ClosePage(true);
    viewercontrol::SetMode(app, 0);
    return;
  }
  if (name == "cancel") {
    ForgetOwnSelection();
    RestoreView();
    ClosePage(false);
    viewercontrol::SetMode(app, 0);
    viewercontrol::EndPropertiesOnCancel(app, element);
    return;
  }
  if (name == "changeAutoCenter") {
    recenter = 1;
    forceAnimation = 1;
    Invalidate();
    return;
  }
  command.handled = false;
}

void TPageShowInMap::RestoreView() {
  TVisor_VelmoraTarvo* viewer = app->Engine().Visor();
  if (!viewer || followedBefore_ < 0) return;
  // The map goes on following the position, or stands where it stood, at the scale it had.
  if (scaleBefore_ >= 0) viewer->SetPasoEscala(scaleBefore_);
  if (followedBefore_ == 1)
    viewer->SetAutoCentro(true);
  else
    viewer->SetCentro(TPuntoCoord(centreBeforeX_, centreBeforeY_));
}

void TPageShowInMap::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  if (key == VK_RETURN && !SkinNameHas(engine, "tovark")) {
    viewercontrol::Run(app, kCommandMapCursor, element);
    handled = true;
    return;
  }
  TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
}

void TPageShowInMap::OnMouseWheel(int32_t x, int32_t y, int32_t delta) {
  if (popups.Count() > 0 || !gadget) return;
  gadget->OnMouseWheel(x, y, delta);
}
