// The speed lock: the input locks while the car drives at or above the speed-lock limit; and
// the sign that stays on screen while the input is locked.
#include <algorithm>
#include <cstdint>

#include "OndrelApp.h"
#include "engine/Elements.h"
#include "engine/Units.h"
#include "pages/device/PageLockSign.h"
#include "pages/properties/PageProperties3.h"
#include "window/VOZADEzarerWinCE.h"
#include "CommandNumbers.h"

namespace {

constexpr int32_t kSpeedLockFieldSpeed = 21;

// Whether a page on the stack edits the speed-lock limit (a settings group holding it, or an
// editor opened from one): the user is setting the lock there and is not locked out of it.
bool SpeedLockBeingSet(TOndrelApp* app) {
  TVOZADEzarer* ui = app->UI();
  const TvarConfig* limit = &app->Engine().Config().limiteBloqueoVelocidad;
  for (int32_t i = 0; i < ui->pages.Count(); i++) {
    auto* page = dynamic_cast<TPageProperties3*>(ui->pages.At(i));
    auto* group = page && !page->closed ? dynamic_cast<TElementoConfig*>(page->element) : nullptr;
    if (!group || !TElementoGPS::EsValido(group)) continue;
    for (const TvarConfig* setting : group->Ajustes())
      if (setting == limit) return true;
  }
  return false;
}

}  // namespace

void TOndrelApp::ApplySpeedLock() {
  TVOZADEzarerWinCE* ui = uiEngine;
  if (!ui) return;
  const DString lockText = ui->Translate("{H301}");
  const bool locked = ui->inputLocked && ui->lockText == lockText;
  // The lock this rule set is open, and this rule did not open it: the user did.
  if (speedLockSet && !locked) speedLockWaived = true;
  speedLockSet = locked;
  // Both the speed and the limit are taken as whole numbers (49.9 with a limit of 50 is below),
  // in the unit of speeds in force: the speed field is in that unit, the limit is kept in km/h.
  const double limitKmh = engine.Config().limiteBloqueoVelocidad.GetValor();
  const int32_t limit =
      limitKmh > 0
          ? std::max(1, static_cast<int32_t>(TUnidades::Convierte(limitKmh, TUnidades::Unidad_Por_Defecto(kMagVelocidad))))
          : 0;
  bool above = false;
  if (limit > 0) {
    TValCampo speed;
    above = engine.Retorna_Val_Campo_Global(kSpeedLockFieldSpeed, speed) && static_cast<int32_t>(speed.numero) > 0 &&
            static_cast<int32_t>(speed.numero) >= limit;
  }
  if (!above) {
    // Below the limit (or no limit any more, or no speed known): the rule's lock opens, and the
    // next time the limit is reached it locks again.
    speedLockWaived = false;
    if (locked) {
      speedLockSet = false;
      ExecuteCommandNumber(kCommandWakeUp, nullptr, -1);
    }
    return;
  }
  if (ui->inputLocked || speedLockWaived || SpeedLockBeingSet(this)) return;
  ExecuteCommandNumber(kCommandLockInput, nullptr, 0, ui->Translate("{R232}").c_str(), lockText,
                       ui->Translate("{R214}"), nullptr, ui->Translate("{R204}"));
  ui->lockText = lockText;
  speedLockSet = ui->inputLocked;
}

void TOndrelApp::UpdateLockSign() {
  TVOZADEzarerWinCE* ui = uiEngine;
  if (!ui) return;
  const bool wanted = ui->inputLocked && !ui->screenOff && !ui->exiting;
  if (wanted && lockSign && lockSign->lockText == ui->lockText) return;
  if (lockSign) {
    ui->lockSign = nullptr;
    delete lockSign;
    lockSign = nullptr;
    ui->Invalidate(1);
  }
  if (!wanted) return;
  lockSign = new TPageLockSign(this, ui->lockText.c_str());
  lockSign->Create(ui, nullptr, nullptr, nullptr, nullptr);
  TVOZADEzarerCommand load(nullptr, "load");
  lockSign->OnCommand(load);
  lockSign->loaded = true;
  lockSign->Relayout();
  ui->lockSign = lockSign;
  ui->Invalidate(1);
}
