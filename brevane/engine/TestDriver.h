// The engine's test driver: fires any callback of the facade with chosen arguments, as the
// engine would, and returns the program's answer. Journaled like the engine's own requests.
//
// On the user-interface thread the callback runs at once. From a worker thread, the four
// requests that the program checks the thread of itself (repaint, refresh, data modified,
// command) reach the program on that worker thread; every other callback is handed to the
// user-interface thread (it runs when the beat, TBasePostExecute::BeatTimer, runs) and the
// answer is -1.
#pragma once

#include <cstdint>

#include "engine/Callbacks.h"

class TVelmoraEngineInterface;

class TEngineTestDriver {
 public:
  enum class EHilo { Interfaz, Trabajo };

  explicit TEngineTestDriver(TVelmoraEngineInterface& engine) : engine_(engine) {}

  int64_t Dispara(ECallback cb, const TArgsCallback& args, EHilo hilo = EHilo::Interfaz);

  // The place calls' failures (places/DriverLugares.cpp): a GetGeocode kind or a
  // Carga_Mapa_Vectorial_Routing kind fails (or works again), the answer of
  // GetAdvGeocodingCaps, and the text the next SaveMyDestinations or RefreshItinerary fails
  // with.
  void FallaGeocode(int32_t kind, bool falla = true);
  void FallaRouting(int32_t kind, bool falla = true);
  void SetCapsGeocoding(int32_t caps);
  void FallaProximoGuardado(const char* text);
  void FallaProximoRefresh(const char* text);

 private:
  TVelmoraEngineInterface& engine_;
};
