#include "pages/places/PageMenuChooseWithMap.h"

#include "OndrelApp.h"
#include "elements/ElementBox.h"
#include "engine/Fields.h"
#include "engine/viewer/Visor.h"
#include "map/GadgetVisor2D.h"
#include "map/MapViewerLink.h"
#include "map/ViewerControl.h"
#include "window/VOZADEzarerWinCE.h"
#include "KeyCodes.h"
#include "CommandNumbers.h"

namespace {
constexpr int32_t kModePickPoint = 19;
constexpr int32_t kModePickHeading = 24;
constexpr int32_t kPageMenuChooseWithMapFieldHeading = 47;
constexpr int32_t kKindChosenPoint = 2;
// A message box that only tells: it does not wait for an answer.
constexpr int32_t kNoticeFlags = 0x1000;

// Shows or hides an element; true when that changed.
bool PageMenuChooseWithMapSetVisible(TVOZADEzarerElement* element, bool visible) {
  if (!element || element->visible == visible) return false;
  element->visible = visible;
  return true;
}
}  // namespace

TPageMenuChooseWithMap::TPageMenuChooseWithMap(TOndrelApp* app_, const char* title_, int32_t mode_)
    : TVOZADEzarerElementPage(app_->UI(), "pageMenuChooseWithMap"),
      app(app_),
      title(title_ ? title_ : ""),
      mode(mode_),
      selectedBefore_(viewercontrol::Selection(app_)),
      crossBefore_(viewercontrol::IsOn(app_, kCommandMapCursor)) {}

TPageMenuChooseWithMap::~TPageMenuChooseWithMap() {
  ForgetChosenPoint();
  PutCrossBack();
}

void TPageMenuChooseWithMap::PutCrossBack() {
  if (viewercontrol::IsOn(app, kCommandMapCursor) != crossBefore_) viewercontrol::Run(app, kCommandMapCursor);
}

void TPageMenuChooseWithMap::ForgetChosenPoint() {
  TElementoGPS* now = viewercontrol::Selection(app);
  if (now != selectedBefore_) viewercontrol::ForgetSelection(app, now);
  selectedBefore_ = viewercontrol::Selection(app);
}

void TPageMenuChooseWithMap::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                    TVOZADEzarerElement* parent_, TVOZADEzarerXml*, TFicheroUMB*) {
  gadget = nullptr;
  LoadFromFile(engine_, page_, parent_, "pageMenuChooseWithMap");
  boxGadgetVisor2D = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxGadgetVisor2D", true));
  lblTitle = FindById("lblTitle", true);
  lblPosition = FindById("lblPosition", true);
  btnZoomIn = FindById("btnZoomIn", true);
  btnZoomOut = FindById("btnZoomOut", true);
  btnOk = FindById("btnOk", true);
  btnCancel = FindById("btnCancel", true);
  btnAutoCenter = FindById("btnAutoCenter", true);
  if (!boxGadgetVisor2D || !lblTitle || !lblPosition || !btnZoomIn || !btnZoomOut || !btnOk || !btnCancel)
    return;  // reported; the UI engine is ending

  gadget = new TGadgetVisor2D(app);
  gadget->id = "gadgetVisor2D";
  gadget->onCommand = "coordSelected";
  gadget->flex = 1;
  gadget->keysChooseCentre = true;
  boxGadgetVisor2D->AddChild(gadget, nullptr, nullptr);

  btnOk->enabled = false;
  if (!title.IsEmpty()) lblTitle->label = title;
  if (mode == kModeHeading) {
    viewercontrol::SetMode(app, kModePickHeading);
    btnOk->enabled = true;
  } else {
    viewercontrol::SetMode(app, kModePickPoint);
  }
  // Without a pointer the keys choose through the cross; a rebuild finds it on already.
  if (!engine_->HasHardwareMouse() && !engine_->HasHardwareMouseTouchScreen() &&
      !viewercontrol::IsOn(app, kCommandMapCursor))
    viewercontrol::Run(app, kCommandMapCursor);
  // Rebuilt (a new window size, language or look) after a tap: the point chosen stays the one
  // tapped. It is not asked of the map again: the map answers with the point under the tapped
  // pixel, which the new layout has put over another place.
  if (rebuilding && pointChosen_ && mode != kModeHeading) ShowChosenPoint();

  const bool hide = app->Engine().Config().ocultarBotonesMapa.GetValor();
  btnZoomIn->visible = !hide;
  btnZoomOut->visible = !hide;
  if (btnAutoCenter) btnAutoCenter->visible = !hide;
}

void TPageMenuChooseWithMap::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (gadget) {
    if (btnAutoCenter) {
      bool shown = false, enabled = false;
      int32_t on = 0;
      if (engine->HasHardwareMouse() || engine->HasHardwareMouseTouchScreen()) {
        uint8_t shownByte = 0, enabledByte = 0;
        app->CommandState(kCommandAutoCentre, "", nullptr, &on, &shownByte, &enabledByte);
        shown = shownByte != 0;
        enabled = enabledByte != 0;
      }
      if (app->Engine().Config().ocultarBotonesMapa.GetValor()) shown = false;
      btnAutoCenter->enabled = enabled;
      btnAutoCenter->pressed = on ? 1 : 0;
      if (PageMenuChooseWithMapSetVisible(btnAutoCenter, shown)) Relayout();
    }
    btnZoomIn->enabled = viewercontrol::IsEnabled(app, kCommandZoomIn);
    btnZoomOut->enabled = viewercontrol::IsEnabled(app, kCommandZoomOut);
  }
  TVOZADEzarerElementPage::Paint(idc, originX, originY);
}

void TPageMenuChooseWithMap::PointSelected() {
  if (mode == kModeHeading) {
    btnOk->enabled = true;
    return;
  }
  TVisor_VelmoraTarvo* viewer = app->MapViewer() ? app->MapViewer()->Visor() : nullptr;
  TGeoCode chosen;
  if (!viewer || !viewer->GetSelectedPos(chosen)) {
    btnOk->enabled = false;
    pointChosen_ = false;
    Invalidate();
    return;
  }
  place = chosen;
  pointChosen_ = true;
  ShowChosenPoint();
}

void TPageMenuChooseWithMap::ShowChosenPoint() {
  DString text = place.calle;
  if (place.numero != -1) text << ", " << static_cast<int>(place.numero);
  lblPosition->label = text;
  const bool shown = !text.IsEmpty() && !(text == "...");
  if (PageMenuChooseWithMapSetVisible(lblPosition, shown)) {
    if (lblPosition->parent)
      lblPosition->parent->Relayout();
    else
      Relayout();
  }
  btnOk->enabled = true;
  Invalidate();
}

void TPageMenuChooseWithMap::DeliverResultNow() {
  if (resultEvent.name.IsEmpty()) return;
  TVOZADEzarerCommand event(resultEvent);
  // Cleared first: the closing page must not hand the same event over again.
  resultEvent = TVOZADEzarerCommand();
  // The opener, where the closing page would hand the event: the page below this one on the
  // stack, or the frame that hosts this page.
  TVOZADEzarerElement* opener = nullptr;
  if (engine) {
    for (int32_t i = engine->pages.Count() - 1; i > 0; i--)
      if (engine->pages.At(i) == this) {
        opener = engine->pages.At(i - 1);
        break;
      }
  }
  if (!opener) opener = parent;
  event.sender = this;
  event.result = true;
  event.handled = true;
  result = true;
  if (opener) opener->OnCommand(event);
}

void TPageMenuChooseWithMap::Accept() {
  place.tipo = kKindChosenPoint;
  TVelmoraEngineInterface& motor = app->Engine();
  switch (mode) {
    case kModeGoto:
      motor.Moving_Map_Goto_Geocode(place);
      break;
    case kModeSetHome:
      // The tapped point became home, not a destination: said, so that nobody waits for a route.
      if (motor.SetHomePosition(place, true) && engine)
        app->ShowMessageBox(engine->Translate("{H2305}").c_str(), "", kNoticeFlags, 0, nullptr);
      break;
    case kModeHeading: {
      TValCampo value;
      motor.Retorna_Val_Campo_Global(kPageMenuChooseWithMapFieldHeading, value);
      headingResult = static_cast<int32_t>(value.numero);
      break;
    }
    default:
      break;
  }
  DeliverResultNow();
  ForgetChosenPoint();
  ClosePage(true);
  viewercontrol::SetMode(app, 0);
  PutCrossBack();
}

void TPageMenuChooseWithMap::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load") return;
  if (name == "zoomIn" || name == "zoomOut") {
    app->ExecuteCommandNumber(name == "zoomIn" ? kCommandZoomIn : kCommandZoomOut, nullptr, command.elapsed);
    Invalidate();
    return;
  }
  // The zoom keys (F7 and F8, + and -, Page Up and Page Down) zoom as on the map page, and the
  // map shows it at once.
  if (viewercontrol::ZoomKey(app, command)) {
    Invalidate();
    return;
  }
  if (name == "coordSelected") {
    if (btnOk) PointSelected();
    return;
  }
  if (name == "ok") {
    if (!btnOk || !btnOk->enabled) return;
    Accept();
    return;
  }
  if (name == "cancel") {
    ForgetChosenPoint();
    ClosePage(false);
    viewercontrol::SetMode(app, 0);
    PutCrossBack();
    return;
  }
  if (name == "changeAutoCenter") {
    if (app->ExecuteCommandNumber(kCommandAutoCentre)) Invalidate();
    return;
  }
  command.handled = false;
}

void TPageMenuChooseWithMap::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  if (key == VK_RETURN) {
    viewercontrol::Run(app, kCommandMapCursor);
    handled = true;
    return;
  }
  TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
}

void TPageMenuChooseWithMap::OnMouseWheel(int32_t x, int32_t y, int32_t delta) {
  if (popups.Count() > 0 || !gadget) return;
  gadget->OnMouseWheel(x, y, delta);
}
