#include "pages/places/PageMenuGotoByCourseAndDistance.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "OndrelApp.h"
#include "pages/EnterKey.h"
#include "controls/ElementTextBox.h"
#include "engine/Fields.h"
#include "engine/Units.h"
#include "engine/places/ElementosLugares.h"
#include "engine/viewer/Visor.h"
#include "map/MapViewerLink.h"
#include "pages/places/PageMenuChooseWithMap.h"
#include "window/VOZADEzarerWinCE.h"
#include "KeyCodes.h"

namespace {
constexpr int32_t kPageMenuGotoByCourseAndDistanceFieldHeading = 47;
constexpr int32_t kPageMenuGotoByCourseAndDistanceKindCurrentPosition = 0;
constexpr int32_t kPageMenuGotoByCourseAndDistanceKindChosenPoint = 2;
constexpr float kPageMenuGotoByCourseAndDistancePi = 3.14159274f;  // single precision, as the engine's angle is built
// A message box that only tells: it does not wait for an answer.
constexpr int32_t kPageMenuGotoByCourseAndDistanceNoticeFlags = 0x1000;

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
  lblInputProblem = FindById("lblInputProblem", false);
  if (!txtBearing || !txtDistance || !btnOk || !btnCancel) return;  // reported; the UI engine is ending
  // The distance's label names the unit it is typed in.
  if (TVOZADEzarerElement* label = FindById("lblDistance", false))
    label->label = engine_->Translate(DistanceInFeet() ? "{H3140}" : "{H1587}");
  Refresh();
}

bool TPageMenuGotoByCourseAndDistance::DistanceInFeet() {
  return TUnidades::Unidad_Por_Defecto(kMagAltitud) == TUnidades::kPies;
}

int32_t TPageMenuGotoByCourseAndDistance::MaxTypedDistance() {
  // The whole feet within the farthest distance.
  return DistanceInFeet() ? static_cast<int32_t>(kMaxDistance / 0.3048) : kMaxDistance;
}

double TPageMenuGotoByCourseAndDistance::TypedMetres(int32_t typed) {
  return DistanceInFeet() ? typed * 0.3048 : typed;
}

int32_t TPageMenuGotoByCourseAndDistance::FieldNumber(const TVOZADEzarerElementTextBox* field) {
  if (!field || field->value.IsEmpty()) return -1;
  // As atoi reads it, held at the ends of the type: a pasted run of digits stays too large.
  const long long value = std::strtoll(field->value.c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

DString TPageMenuGotoByCourseAndDistance::InputProblem() const {
  const int32_t bearing = FieldNumber(txtBearing);
  const int32_t distance = FieldNumber(txtDistance);
  if (txtBearing && !txtBearing->value.IsEmpty() && (bearing < 0 || bearing > 359)) return DString("{H2302}");
  if (txtDistance && !txtDistance->value.IsEmpty() && (distance < 1 || distance > MaxTypedDistance()))
    return DString(DistanceInFeet() ? "{H3141}" : "{H2303}");
  return DString();
}

bool TPageMenuGotoByCourseAndDistance::InputValid() const {
  if (!txtBearing || !txtDistance || txtBearing->value.IsEmpty() || txtDistance->value.IsEmpty()) return false;
  return InputProblem().IsEmpty();
}

void TPageMenuGotoByCourseAndDistance::Refresh() {
  if (!btnOk) return;
  btnOk->enabled = InputValid();
  if (lblInputProblem) {
    const DString problem = InputProblem();
    const bool shown = !problem.IsEmpty();
    lblInputProblem->label = shown && engine ? engine->Translate(problem) : DString();
    if (lblInputProblem->visible != shown) {
      lblInputProblem->visible = shown;
      Relayout();
    }
  }
  Invalidate();
}

void TPageMenuGotoByCourseAndDistance::Accept() {
  if (!txtBearing || !txtDistance || !InputValid()) return;
  const double distance = TypedMetres(FieldNumber(txtDistance));
  const int32_t bearing = FieldNumber(txtBearing);
  TVelmoraEngineInterface& motor = app->Engine();
  TGeoCode start;
  bool haveStart = motor.GetGeocode(start, kPageMenuGotoByCourseAndDistanceKindCurrentPosition);
  // From the end of the route the viewer holds, when it holds one.
  if (TVisor_VelmoraTarvo* viewer = app->MapViewer() ? app->MapViewer()->Visor() : nullptr) {
    TPuntoCoord last;
    if (UltimoPuntoRuta(RutaDeElemento(viewer->GetObjetoSeleccionado()), last)) {
      start.punto = last;
      haveStart = true;
    }
  }
  const float angle = static_cast<float>(bearing) * kPageMenuGotoByCourseAndDistancePi / 180;
  TGeoCode target;
  target.tipo = kPageMenuGotoByCourseAndDistanceKindChosenPoint;
  // Without a point to start from, or one the engine cannot measure from, there is no point
  // to go to: the page says so and stays open (a point never computed is never named).
  if (!haveStart || !motor.GetPointByCourseAndDistance(start.punto, target.punto, angle, distance)) {
    app->ShowMessageBox(engine ? engine->Translate("{H2304}").c_str() : "", "", kPageMenuGotoByCourseAndDistanceNoticeFlags, 0, nullptr);
    return;
  }
  if (mode == kModeGoto) {
    motor.Moving_Map_Goto_Geocode(target);
  } else {
    place = target;
  }
  ClosePage(true);
}

void TPageMenuGotoByCourseAndDistance::OnRebuilt() {
  // The bearing and distance typed are back: OK and the note under the fields follow them.
  Refresh();
}

void TPageMenuGotoByCourseAndDistance::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  // A field typed straight into has not said so yet; the key's character and key up would
  // open the number pad in the field.
  if (key == VK_RETURN) Refresh();
  if (EnterTakesOk(key, *this, btnOk, handled, handled2)) return;
  TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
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
    app->Engine().Retorna_Val_Campo_Global(kPageMenuGotoByCourseAndDistanceFieldHeading, value);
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
