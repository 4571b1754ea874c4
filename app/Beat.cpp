// The application beat: the engine's screen refresh, the light sensor, the alarms, the battery
// and disk watches and the engine's own beat. Run by the map page's refresh.
#include <string>

#include "EngineCalls.h"
#include "OndrelApp.h"
#include "engine/Journal.h"
#include "window/VOZADEzarerWinCE.h"
#include "CommandNumbers.h"

namespace {
// Process-wide ticks of the last light reading, battery check and disk check (0: never).
uint32_t gLastLightTick = 0;
uint32_t gLastBatteryTick = 0;
uint32_t gLastDiskTick = 0;
bool gBatteryChecked = false;
bool gDiskChecked = false;

// Tick distances are unsigned 32-bit differences, so they survive the tick's wrap.
uint32_t Since(uint32_t now, uint32_t then) { return now - then; }
}  // namespace

// The engine start-up starts the watches afresh.
void ResetBeatTicks() {
  gLastLightTick = gLastBatteryTick = gLastDiskTick = 0;
  gBatteryChecked = gDiskChecked = false;
}

void TOndrelApp::AppTimerBeat() {
  TVOZADEzarerWinCE* ui = uiEngine;
  if (!ui) return;
  TConfig& config = engine.Config();
  TEngineJournal::Global().Add("app AppTimerBeat");
  // 1. The engine refreshes the screen.
  const bool refreshed = EngineCalls::Actu_Pantalla(engine);
  // 2. The light sensor.
  const uint32_t now = ui->GetTicks();
  if (config.sensorLuz.GetValor() != 0 && refreshed && !ui->screenOff &&
      Since(now, gLastLightTick) > (fastLightSensor ? 500u : 2000u)) {
    gLastLightTick = now;
    TValCampo light;
    engine.Retorna_Val_Campo_Global(348, light, false, false);
    const int32_t level = static_cast<int32_t>(light.numero + 0.1);
    if (level != 0) {
      fastLightSensor = level == 3;
      const int32_t wanted = level - 1;
      const bool wantNight = wanted != 0;
      const bool isNight = config.modoNoche.GetValor() != 0;
      if (wantNight != isNight) {
        // Straight to the engine: the light sensor's mode change answers nobody.
        DString parameter;
        parameter << wanted;
        TCommandVelmoraadv command(129, parameter.c_str());
        if (EngineCalls::HasViewer(engine)) EngineCalls::RunCommand(engine, command);
        ApplyUITheme();
        OnLanguageChanged();
      }
    }
  }
  // 3. Alarms.
  if (!alarmCheckSuppressed) EngineCalls::Comprobar_Alarmas(engine);
  // 4, 5. Battery and disk.
  CheckBattery();
  CheckDiskSpace();
  // 6. The engine's own beat.
  EngineCalls::OnTimerBeat(engine);
}

void TOndrelApp::CheckBattery() {
  const uint32_t now = uiEngine ? uiEngine->GetTicks() : 0;
  if (gBatteryChecked && Since(now, gLastBatteryTick) < 2000) return;
  gBatteryChecked = true;
  gLastBatteryTick = now;
  TConfig& config = engine.Config();
  if (config.sinBateria.GetValor() != 0) return;
  const bool wasExternal = externalPower;
  TValCampo charge;
  const bool read = engine.Retorna_Val_Campo_Global(98, charge, false, false);
  const double percent = charge.numero;
  if (read && percent < 0) {
    externalPower = true;
    batteryLow = false;
  } else if (read && percent <= 10) {
    externalPower = false;
    if (!batteryLow) {
      batteryLow = true;
      if (batteryLowTick == 0 || Since(now, static_cast<uint32_t>(batteryLowTick)) > 120000) {
        batteryLowTick = static_cast<int32_t>(now == 0 ? 1 : now);
        ExecuteCommandNumber(kCommandBatteryLow, nullptr, -1);
      }
    }
  } else {
    externalPower = false;
    batteryLow = false;
  }
  if (wasExternal && !externalPower && config.avisoPerdidaCorriente.GetValor()) ExecuteCommandNumber(kCommandExternalPowerLost, nullptr, -1);
}

void TOndrelApp::CheckDiskSpace() {
  const uint32_t now = uiEngine ? uiEngine->GetTicks() : 0;
  if (gDiskChecked && Since(now, gLastDiskTick) < 60000) return;
  gDiskChecked = true;
  gLastDiskTick = now;
  TConfig& config = engine.Config();
  // Free space in MiB; a folder is low below 4 GiB (at most 4095 MiB).
  const auto low = [](const char* folder) {
    if (!folder || !*folder) return false;
    int64_t bytes = -1;
    if (!TFitxUtils::Disk_Free(TStringNomFitx(folder), bytes)) return false;
    const uint64_t mib = static_cast<uint64_t>(bytes) >> 20;
    return mib <= 4095;
  };
  TStringNomFitx appData;
  appData.Set_Path_AppData();
  const bool anyLow = low(appData.c_str()) || low(config.carpetaVigilada.GetValor().c_str());
  if (!anyLow) {
    diskLow = false;
    return;
  }
  const DString message = engine.Get_Idioma_Menu(357);
  if (diskLow) {
    diskLow = false;
    return;
  }
  diskLow = true;
  if (diskLowTick == 0 || Since(now, static_cast<uint32_t>(diskLowTick)) > 3600000) {
    diskLowTick = static_cast<int32_t>(now == 0 ? 1 : now);
    ExecuteCommandNumber(kCommandLowDiskSpace, nullptr, -1, message.c_str());
  }
}
