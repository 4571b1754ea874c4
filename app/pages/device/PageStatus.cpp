#include "pages/device/PageStatus.h"

#include <cmath>
#include <cstdlib>

#include "OndrelApp.h"
#include "controls/ElementProgressBar.h"
#include "core/Command.h"
#include "engine/Facade.h"
#include "engine/Settings.h"
#include "pages/device/PageSatellites.h"
#include "pages/menus/PageToolsMenu.h"
#include "window/VOZADEzarerWinCE.h"
#include "CommandNumbers.h"

namespace {

// The engine calls a timer once more than its interval has passed: one less gives the beat.
constexpr uint32_t kPageStatusRefreshMs = 1000 - 1;
constexpr int32_t kPageStatusToolsMenuFlags = 0x8000;
constexpr int32_t kPageStatusBatteryUnknown = 255;
constexpr TEnumCampo kPageStatusFieldBattery = 98;
constexpr TEnumCampo kPageStatusFieldSignal = 363;
constexpr TEnumCampo kPageStatusFieldGpsState = 330;

// A field's number truncated towards zero; 0 for values that are not finite, held within
// the int32 range.
int32_t Truncated(double value) {
  if (!std::isfinite(value)) return 0;
  if (value > 2e9) return 2000000000;
  if (value < -2e9) return -2000000000;
  return static_cast<int32_t>(value);
}

double FieldNumber(TOndrelApp* app, TEnumCampo field) {
  TValCampo value;
  app->Engine().Retorna_Val_Campo_Global(field, value, false, false);
  return value.numero;
}

DString PageStatusPercent(int32_t value) {
  DString text;
  text << value << " %";
  return text;
}

}  // namespace

TPageStatus::TPageStatus(TOndrelApp* app_) : TVOZADEzarerElementPage(app_->UI(), "pageStatus"), app(app_) {
  track.keepPausedLook = true;
}

void TPageStatus::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                         TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageStatus");
  boxBattery = FindById("boxBattery", true);
  pgbBattery = dynamic_cast<TVOZADEzarerElementProgressBar*>(FindById("pgbBattery", true));
  lblBattery = FindById("lblBattery", true);
  pgbVolume = dynamic_cast<TVOZADEzarerElementProgressBar*>(FindById("pgbVolume", true));
  lblVolume = FindById("lblVolume", true);
  imgVolumeMuted = FindById("imgVolumeMuted", true);
  boxBrightness = FindById("boxBrightness", true);
  pgbBrightness = dynamic_cast<TVOZADEzarerElementProgressBar*>(FindById("pgbBrightness", true));
  lblBrightness = FindById("lblBrightness", true);
  pgbSatellite = dynamic_cast<TVOZADEzarerElementProgressBar*>(FindById("pgbSatellite", true));
  lblSatellite = FindById("lblSatellite", true);
  btnSatellite = FindById("btnSatellite", true);
  track.Bind(this);
  lblTitle = FindById("lblTitle", true);
  btnMap = FindById("btnMap", true);
  btnCancel = FindById("btnCancel", true);
  if (focusToFirstVisibleElementOnLoad) {
    const bool mouse = engine->HasHardwareMouse() || engine->HasHardwareMouseTouchScreen();
    if (TVOZADEzarerElement* first = mouse ? btnCancel : btnSatellite) SetFocusedElement(first);
  }
  // The page below: the one under this page on the stack (the top page when this one is
  // shown inside a frame and not on the stack).
  const int32_t index = engine->pages.Find(this);
  TVOZADEzarerElementPage* below = index > 0 ? engine->pages.At(index - 1) : nullptr;
  if (!below && index < 0 && engine->pages.Count() > 0) below = engine->GetTopPage();
  if (below) {
    bool map = true, cancel = true;
    // Told apart by their names: the map and the radars are pages of other folders.
    if (below->id == "pageMain") {
      cancel = false;
    } else if (below->id == "pageRadars") {
      map = false;
      cancel = false;
    }
    if (btnMap) btnMap->visible = map;
    if (btnCancel) btnCancel->visible = cancel;
  }
  Refresh();
  timerInterval = kPageStatusRefreshMs;
  StartTimer();
}

void TPageStatus::RefreshBattery() {
  if (!boxBattery) return;
  if (app->Engine().Config().ocultarBateria.GetValor()) {
    boxBattery->visible = false;
    return;
  }
  boxBattery->visible = true;
  const double v = FieldNumber(app, kPageStatusFieldBattery);
  const int32_t magnitude = std::abs(Truncated(v));
  if (pgbBattery) {
    // The bar shows the charge its label names, on external power (0 or below) too; only an
    // unknown charge on external power runs the bar's busy animation over its last value.
    if (v <= 0 && magnitude == kPageStatusBatteryUnknown) {
      pgbBattery->StartTimer();
    } else {
      pgbBattery->StopTimer();
      pgbBattery->value = magnitude;
    }
  }
  if (lblBattery) lblBattery->label = magnitude == kPageStatusBatteryUnknown ? DString("") : PageStatusPercent(magnitude);
}

void TPageStatus::RefreshBrightness() {
  if (!boxBrightness) return;
  if (app->Engine().Config().sinBrillo.GetValor() != 0) {
    boxBrightness->visible = false;
    return;
  }
  const int32_t brightness = engine->GetBrightness();
  if (brightness == -1) {
    // No brightness control on this device.
    if (pgbBrightness) pgbBrightness->value = 0;
    if (lblBrightness) lblBrightness->label = "";
  } else {
    if (pgbBrightness) pgbBrightness->value = brightness;
    if (lblBrightness) lblBrightness->label = PageStatusPercent(brightness);
  }
  boxBrightness->visible = true;
}

void TPageStatus::Refresh() {
  RefreshBattery();
  const int32_t volume = engine->GetSoundVolume();
  if (pgbVolume) pgbVolume->value = volume;
  if (lblVolume) lblVolume->label = PageStatusPercent(volume);
  if (imgVolumeMuted) imgVolumeMuted->visible = engine->GetSoundMute();
  RefreshBrightness();
  int32_t signal = Truncated(FieldNumber(app, kPageStatusFieldSignal));
  if (signal < 0) signal = 0;
  if (signal > 100) signal = 100;
  if (pgbSatellite) pgbSatellite->value = signal;
  if (lblSatellite) lblSatellite->label = PageStatusPercent(signal);
  track.Refresh(app, this);
  if (lblTitle) {
    // The title tells the receiver's state; the recording's state has its own label.
    DString title = engine->Translate("{E217}");
    const double state = FieldNumber(app, kPageStatusFieldGpsState);
    if (const char* key = TPageSatellites::GpsStateKey(std::isfinite(state) ? Truncated(state) : -1))
      title << " - " << engine->Translate(key);
    lblTitle->label = title;
  }
  Relayout();
  Invalidate();
}

void TPageStatus::RunForRefresh(int32_t number) {
  TVOZADEzarerCommand event(this, "refresh");
  app->ExecuteCommandNumber(number, &event, -1);
}

void TPageStatus::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load" || name == "refresh") return Refresh();
  if (name == "showPageBattery") return RunForRefresh(596);
  if (name == "showPageVolume") return RunForRefresh(562);
  if (name == "showPageBrightness") return RunForRefresh(187);
  if (name == "showPageSatellites") return RunForRefresh(232);
  if (TTrackControls::Run(app, name)) return Refresh();
  if (name == "gotoMap" || name == "showMenu") {
    TVOZADEzarerElementPage* bottom = engine->pages.Count() > 0 ? engine->pages.At(0) : nullptr;
    TVOZADEzarerCommand event(this, name == "gotoMap" ? "switchMapView" : "showMenu");
    if (name == "gotoMap") event.argument = "forceToolMode";
    if (bottom && bottom != this) bottom->OnCommand(event);
    if (name == "gotoMap") ClosePage(true);
    return;
  }
  if (name == "showToolsMenu") {
    engine->ShowPage(new TPageToolsMenu(app, nullptr, kPageStatusToolsMenuFlags));
    return;
  }
  if (name == "showDataPage") {
    // The data pages open over this page, so that Escape (their Back) leads back here.
    app->ExecuteCommandNumber(kCommandDataPages, nullptr, -1, "", 1);
    return;
  }
  if (name == "cancel") {
    ClosePage(false);
    return;
  }
  command.handled = false;
}
