// The demo's "scan maps" process: a worker thread with a progress monitor that the program's
// progress page shows and may cancel.
#include <chrono>
#include <thread>

#include "SysUtils.h"
#include "engine/Facade.h"
#include "engine/Journal.h"

bool TVelmoraEngineInterface::EscaneaMapas(int32_t steps, int32_t stepMs) {
  if (escaneo_ && !escaneo_->finished) {
    J().Add("scan maps: a scan is already running");
    return false;
  }
  if (escaneoHilo_.joinable()) escaneoHilo_.join();
  if (steps < 1) steps = 1;
  if (stepMs < 0) stepMs = 0;
  // The last scan's monitor stays alive a while: its page may still be open.
  escaneoAnterior_ = std::move(escaneo_);
  escaneo_ = std::make_unique<TMonitorProc>();
  TMonitorProc* monitor = escaneo_.get();
  monitor->total = steps;
  monitor->title = Get_Idioma_GPS(910);
  J().Addf("scan maps: %d steps", static_cast<int>(steps));

  TArgsCallback show;
  show.monitor = monitor;
  show.texto1 = Get_Idioma_GPS(910);
  show.entero1 = kProcesoNoModal;
  DisparaEnInterfaz(ECallback::ProcesosLentos, show);

  escaneoHilo_ = std::thread([this, monitor, steps, stepMs]() {
    TArgsCallback step;
    step.monitor = monitor;
    int32_t i = 0;
    while (i < steps && !monitor->HayStop()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
      i++;
      DString text("Map ");
      text << i << " / " << steps;
      monitor->text = text;
      monitor->done = i;
      step.entero1 = kProcesoPaso;
      DisparaEnInterfaz(ECallback::ProcesosLentos, step);
    }
    J().Addf("scan maps: %s after %d steps", monitor->HayStop() ? "cancelled" : "done", static_cast<int>(i));
    monitor->finished = true;
    step.entero1 = kProcesoCierra;
    DisparaEnInterfaz(ECallback::ProcesosLentos, step);
  });
  return true;
}

void TVelmoraEngineInterface::EsperaEscaneo() {
  if (escaneoHilo_.joinable()) escaneoHilo_.join();
}
