// The test driver's place failures.
#include "engine/Facade.h"
#include "engine/Journal.h"
#include "engine/TestDriver.h"
#include "engine/places/Lugares.h"

// Adds the kind to the set of failing geocode kinds or takes it out. Kinds are independent, so
// making 2 fail leaves 3 as it was.
void TEngineTestDriver::FallaGeocode(int32_t kind, bool falla) {
  if (falla) engine_.Lugares().fallaGeocode.insert(kind);
  else engine_.Lugares().fallaGeocode.erase(kind);
  TEngineJournal::Global().Addf("driver GetGeocode(%d) %s", static_cast<int>(kind), falla ? "fails" : "works");
}

// Works like FallaGeocode, on a separate set for routing.
void TEngineTestDriver::FallaRouting(int32_t kind, bool falla) {
  if (falla) engine_.Lugares().fallaRouting.insert(kind);
  else engine_.Lugares().fallaRouting.erase(kind);
  TEngineJournal::Global().Addf("driver Carga_Mapa_Vectorial_Routing(%d) %s", static_cast<int>(kind), falla ? "fails" : "works");
}

// Replaces the whole capability value; nothing is merged with the earlier one.
void TEngineTestDriver::SetCapsGeocoding(int32_t caps) {
  engine_.Lugares().caps = caps;
  TEngineJournal::Global().Addf("driver GetAdvGeocodingCaps = %d", static_cast<int>(caps));
}

// Stores the failure text, overwriting an earlier one. Null is stored as an empty text, so both
// look alike afterwards.
void TEngineTestDriver::FallaProximoGuardado(const char* text) {
  engine_.Lugares().fallaGuardar = text ? text : "";
  TEngineJournal::Global().Addf("driver next SaveMyDestinations fails: %s", text ? text : "");
}

// Keeps its text apart from the save failure, so both can be set together.
void TEngineTestDriver::FallaProximoRefresh(const char* text) {
  engine_.Lugares().fallaRefresh = text ? text : "";
  TEngineJournal::Global().Addf("driver next RefreshItinerary fails: %s", text ? text : "");
}
