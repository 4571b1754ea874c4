/*
 * Fires a callback on the calling thread, or on a short-lived worker thread that is joined before
 * the answer is returned.
 */
#include "engine/TestDriver.h"

#include <thread>

#include "engine/Facade.h"

int64_t TEngineTestDriver::Dispara(ECallback cb, const TArgsCallback& args, EHilo hilo) {
  if (hilo == EHilo::Interfaz) return engine_.Dispara(cb, args);
  int64_t answer = -1;
  std::thread worker([&]() {
    answer = CallbackMiraHilo(cb) ? engine_.Dispara(cb, args) : engine_.DisparaEnInterfaz(cb, args);
  });
  worker.join();
  return answer;
}
