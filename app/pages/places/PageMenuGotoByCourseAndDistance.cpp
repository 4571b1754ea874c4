#include "pages/places/PageMenuGotoByCourseAndDistance.h"

#include <cstdlib>
#include <string>

#include "OndrelApp.h"
#include "controls/ElementTextBox.h"
#include "engine/Fields.h"
#include "engine/places/ElementosLugares.h"
#include "engine/viewer/Visor.h"
#include "map/MapViewerLink.h"
#include "pages/places/PageMenuChooseWithMap.h"
#include "window/VOZADEzarerWinCE.h"

namespace {
constexpr int32_t kFieldHeading = 47;
constexpr int32_t kKindCurrentPosition = 0;
constexpr int32_t kKindChosenPoint = 2;
constexpr float kPi = 3.14159274f;  // single precision, as the engine's angle is built

// A new text for a field, the cursor after it.
void SetText(TVOZADEzarerElementTextBox* field, const char* text) {
  if (!field) return;
  field->value = text;
  field->cursorPos = -1;
  field->selectionStart = -1;
}
}  // namespace

TPageMenuGotoByCourseAndDistance::TPageMenuGotoByCourseAndDistance(TOndrelApp* app_, int32_t mode_)
    : TVOZADEzarerElementPage(app_->UI(), "pageMenuGotoByCourseAndDistance"), app(app_), mode(mode_) {}

void TPageMenuGotoByCourseAndDistance::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                              TVOZADEzarerElement* parent_, TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageMenuGotoByCourseAndDistance");
  txtBearing = dynamic_cast<TVOZADEzarerElementTextBox*>(FindById("txtBearing", true));
  txtDistance = dynamic_cast<TVOZADEzarerElementTextBox*>(FindById("txtDistance", true));
  chkFixRoute = FindById("chkFixRoute", true);
  btnSetCurrentBearing = FindById("btnSetCurrentBearing", true);
  btnSetBearingByMap = FindById("btnSetBearingByMap", true);
  btnOk = FindById("btnOk", true);
  btnCancel = FindById("btnCancel", true);
  if (!txtBearing || !txtDistance || !btnOk || !btnCancel) return;  // reported; the UI engine is ending
  Refresh();
}

int32_t TPageMenuGotoByCourseAndDistance::FieldNumber(const TVOZADEzarerElementTextBox* field) {
  if (!field || field->value.IsEmpty()) return -1;
  return static_cast<int32_t>(std::atoi(field->value.c_str()));
}

bool TPageMenuGotoByCourseAndDistance::InputValid() const {
  const int32_t distance = FieldNumber(txtDistance);
  const int32_t bearing = FieldNumber(txtBearing);
  return distance >= 1 && bearing >= 0 && bearing <= 359;
}

void TPageMenuGotoByCourseAndDistance::Refresh() {
  if (!btnOk) return;
  btnOk->enabled = InputValid();
  Invalidate();
}

void TPageMenuGotoByCourseAndDistance::Accept() {
  if (!txtBearing || !txtDistance || !InputValid()) return;
  const int32_t distance = FieldNumber(txtDistance);
  const int32_t bearing = FieldNumber(txtBearing);
  TVelmoraEngineInterface& motor = app->Engine();
  TGeoCode start;
  bool haveStart = motor.GetGeocode(start, kKindCurrentPosition);
  // From the end of the route the viewer holds, when it holds one.
  if (TVisor_VelmoraTarvo* viewer = app->MapViewer() ? app->MapViewer()->Visor() : nullptr) {
    TPuntoCoord last;
    if (UltimoPuntoRuta(RutaDeElemento(viewer->GetObjetoSeleccionado()), last)) {
      start.punto = last;
      haveStart = true;
    }
  }
  // Without a position to start from there is no point to compute: the page stays open.
  if (!haveStart) return;
  const float angle = static_cast<float>(bearing) * kPi / 180;
  TGeoCode target;
  target.tipo = kKindChosenPoint;
  motor.GetPointByCourseAndDistance(start.punto, target.punto, angle, distance);
  if (mode == kModeGoto) {
    motor.Moving_Map_Goto_Geocode(target);
  } else {
    place = target;
  }
  ClosePage(true);
}

void TPageMenuGotoByCourseAndDistance::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load") return;
  if (name == "refresh") {
    Refresh();
    return;
  }
  if (name == "setCurrentBearing") {
    TValCampo value;
    app->Engine().Retorna_Val_Campo_Global(kFieldHeading, value);
    SetText(txtBearing, value.texto.c_str());
    Refresh();
    return;
  }
  if (name == "setBearingByMap") {
    auto* map = new TPageMenuChooseWithMap(app, "", TPageMenuChooseWithMap::kModeHeading);
    map->resultEvent = TVOZADEzarerCommand(nullptr, "setBearingByMapEnd");  // the map page is the sender
    engine->ShowPage(map);
    return;
  }
  if (name == "setBearingByMapEnd") {
    auto* map = dynamic_cast<TPageMenuChooseWithMap*>(command.sender);
    if (command.result && map) SetText(txtBearing, std::to_string(map->headingResult).c_str());
    Refresh();
    return;
  }
  if (name == "ok") {
    Accept();
    return;
  }
  if (name == "cancel") {
    ClosePage(false);
    return;
  }
  command.handled = false;
}
