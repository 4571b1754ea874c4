// TGuardaAjustes: keeps the settings file in step with the configuration store while the
// program runs, so that a setting the user confirmed is on disk within a second and survives
// a run that ends without its quit path (a kill, a power cut).
//
// Every beat of the engine asks (Pulso); when the store changed since its file was last
// written, nothing holds the settings back (a settings page whose changes may still be
// dropped by its Cancel) and the last write is a second old, a worker thread writes the file
// through the store's temporary-and-replace writer (TEscritorFondo). The user-interface thread
// only hands the write over: a slow disk never stalls it.
#pragma once

#include <functional>

#include "Config.h"
#include "NomFitx.h"
#include "engine/EscritorFondo.h"

class TGuardaAjustes {
 public:
  // At most one write in this many milliseconds of the engine's clock; a change is written
  // no later than this after it was made (once nothing holds it back).
  static constexpr double kIntervaloMs = 1000;

  TGuardaAjustes() = default;
  TGuardaAjustes(const TGuardaAjustes&) = delete;
  TGuardaAjustes& operator=(const TGuardaAjustes&) = delete;

  // The store and its file (not owned; the store outlives this object).
  void Conecta(TConfigStore* store, const TStringNomFitx& archivo);
  // What holds the settings back while it answers true (null: nothing). Asked on the
  // user-interface thread.
  void SetRetencion(std::function<bool()> retenidos) { retenidos_ = std::move(retenidos); }
  // The beat, at ahora (engine clock, ms), on the user-interface thread.
  void Pulso(double ahora);
  // Waits until no write is asked for or under way.
  void Espera() { escritor_.Espera(); }
  // Waits for the writer and stops it (the end of a run; Pulso starts it again).
  void Para() { escritor_.Para(); }

 private:
  TConfigStore* store_ = nullptr;
  TStringNomFitx archivo_;
  std::function<bool()> retenidos_;
  double ultima_ = -1;  // engine clock of the last write handed over; -1: none yet
  TEscritorFondo escritor_{"settings"};  // last: it stops before the rest goes
};
