// The map viewer's place questions.
#include <cmath>

#include "engine/Facade.h"
#include "engine/Journal.h"
#include "engine/places/Lugares.h"
#include "engine/viewer/Visor.h"

// Describes the place under the cursor: off the map it returns false and leaves place untouched,
// otherwise the looked-up record gets tipo 2 and the exact cursor position, set after the lookup
// so that they win.
bool TVisor_Velmora_Comun::GetSelectedPos(TGeoCode& place) const {
  TPuntoCoord p;
  TLugares& lugares = motor_.Lugares();
  bool ok = GetCursorPos(p) && lugares.Router().DentroDelMapa(p);
  if (ok) {
    place.Reset();
    lugares.Coords_a_Geocode(p, place);
    place.tipo = 2;
    place.punto = p;
  }
  TEngineJournal::Global().Addf("call GetSelectedPos -> %s", ok ? place.A_StrTot().c_str() : "false");
  return ok;
}
