// The facade's place calls: each journaled with its arguments and result, then answered by
// the engine's places (TLugares).
#include <cmath>

#include "engine/Facade.h"
#include "engine/Journal.h"
#include "engine/places/Lugares.h"
#include "engine/viewer/Visor.h"

namespace {

// A place in a journal line: its one-line text and its kind.
DString P(const TGeoCode& g) {
  // The kind comes first in brackets, so a kind 5 place named "Casa" reads "[5] Casa". A_StrTot
  // falls back on the coordinates, so a place without texts can still be told apart in the
  // journal.
  DString s;
  s.Dsprintf("[%d] ", static_cast<int>(g.tipo));
  s << g.A_StrTot();
  return s;
}

}  // namespace

// Until the places are loaded the answer comes from pueblo_, afterwards from lugares_. The caller
// gets a pointer to a place held there, not a copy, and no journal line is left.
const TGeoCode* TVelmoraEngineInterface::GetHomeGeocode() {
  return lugares_->Cargado() ? lugares_->Casa() : pueblo_.Casa();
}

bool TVelmoraEngineInterface::GetGeocode(TGeoCode& place, int32_t kind) {
  // The load test stands first: before the places are loaded the search is not run and the
  // caller's place keeps what it held.
  const bool ok = lugares_->Cargado() && lugares_->GetGeocode(place, kind);
  // The text A_StrTot returns is a temporary, yet its c_str() stays valid here because temporaries
  // live until the end of the whole Addf call. Keeping that pointer in a variable first would
  // leave it dangling.
  J().Addf("call GetGeocode(%d) -> %s", static_cast<int>(kind), ok ? place.A_StrTot().c_str() : "false");
  return ok;
}

// Only the point decides the answer; the unnamed numbers are accepted and ignored.
bool TVelmoraEngineInterface::Coords_a_Geocode(const TPuntoCoord& point, int32_t, TGeoCode& place, int32_t, int32_t,
                                               int32_t, double) {
  // The address search has to run before the chosen element is looked at: it fills the address
  // texts, and the element then replaces only kind, name and point. The other order would let the
  // search write over the element's values.
  bool ok = lugares_->Coords_a_Geocode(point, place);
  // A waypoint or point of interest the user chose at that point of the map is the place:
  // named by it, at its point, with the address around it.
  if (const TElementoGPS* elegido = visor_ ? visor_->ElementoElegidoEn(point) : nullptr) {
    // A point of interest becomes kind 3, any other chosen element kind 7 (waypoint). The call
    // then succeeds even if the address search found nothing.
    place.tipo = elegido->GetTipo() == TElementoGPS::kTipoPOI ? 3 : 7;
    place.nombre = elegido->GetNombre();
    place.punto = elegido->GetPunto();
    ok = true;
  }
  // Latitude is y and longitude is x, so the journal shows them in the order latitude, longitude.
  J().Addf("call Coords_a_Geocode(%.6f, %.6f) -> %s", point.y, point.x, ok ? place.A_StrTot().c_str() : "false");
  return ok;
}

int32_t TVelmoraEngineInterface::Geocode_a_Coords(TGeoCode& query, VectorP<TGeoCode>& places, int32_t option,
                                                  int32_t count, DString& allowed) {
  // The call comes before the journal line because allowed is filled in by it and is printed
  // together with the total.
  const int32_t total = lugares_->Geocode_a_Coords(query, places, option, count, allowed);
  J().Addf("call Geocode_a_Coords(city \"%s\", street \"%s\", cross \"%s\", name \"%s\", source \"%s\", layer %d, "
           "option %d, count %d) -> %d, allowed \"%s\"",
           query.ciudad.c_str(), query.calle.c_str(), query.calleCruce.c_str(), query.nombre.c_str(),
           query.fuente.c_str(), static_cast<int>(query.capa), static_cast<int>(option), static_cast<int>(count),
           static_cast<int>(total), allowed.c_str());
  return total;
}

bool TVelmoraEngineInterface::ReCalcula_Coord_Geocode(TGeoCode& place) {
  // The place is journaled after the call, so the line shows it as the recalculation left it.
  const bool ok = lugares_->ReCalcula_Coord_Geocode(place);
  J().Addf("call ReCalcula_Coord_Geocode -> %s %s", JournalBool(ok), P(place).c_str());
  return ok;
}

bool TVelmoraEngineInterface::Moving_Map_Goto_Geocode(const TGeoCode& place) {
  // NaN, infinity, the "no point" value and coordinates outside 180 and 90 degrees are refused
  // before anything changes; the limits themselves pass. A refused place neither moves the view
  // nor enters the history.
  bool ok = std::isfinite(place.punto.x) && std::isfinite(place.punto.y) && !place.punto.EsNinguno() &&
            std::fabs(place.punto.x) <= 180 && std::fabs(place.punto.y) <= 90;
  DString error;
  // Navigation needs both the viewer and loaded places. With a viewer but no loaded places, a
  // valid point takes the branch below and only sets the view's centre.
  if (ok && visor_ && lugares_->Cargado()) {
    // The place becomes the destination of a navigation from the position.
    ok = lugares_->Navega({place}, error);
  } else if (ok) {
    // Without a viewer there is nothing to navigate on: the place is where the map looks.
    lugares_->centroVista = place.punto;
    lugares_->centroVistaFijado = true;
  }
  // The history takes the place only after success, so a destination that navigation refused
  // leaves no entry.
  if (ok) lugares_->AnyadeHistoria(place);
  J().Addf("call Moving_Map_Goto_Geocode(%s) -> %s%s%s", P(place).c_str(), JournalBool(ok), error.IsEmpty() ? "" : ": ",
           error.c_str());
  return ok;
}

bool TVelmoraEngineInterface::Moving_Map_Goto_Itinerary() {
  DString error;
  bool ok = false;
  if (visor_) {
    // The stops the streets reach that the trip has not reached yet, in the itinerary's order.
    ok = lugares_->NavegaItinerario(error);
  } else {
    // Without a viewer, success means that list 1 was refreshed and that a current route exists
    // afterwards. The refresh is asked of lugares_ directly, so this call leaves one journal line
    // and not a second one from the facade's RefreshItinerary.
    ok = lugares_->RefreshItinerary(1, error, true) && lugares_->RutaActual();
  }
  J().Addf("call Moving_Map_Goto_Itinerary -> %s%s%s", JournalBool(ok), error.IsEmpty() ? "" : ": ", error.c_str());
  return ok;
}

void TVelmoraEngineInterface::ViajeAlIniciar() {
  // With no pending trip the call ends without a journal line.
  if (!lugares_->ViajePendiente()) return;
  // An empty last-navigation setting means there is nothing to resume, so the pending trip is
  // forgotten. This must be settled before ContinuaViaje, which would otherwise take the trip up
  // again.
  if (config_.ultimaNavegacion.GetValor().IsEmpty()) {
    lugares_->OlvidaViaje();
    J().Add("call ViajeAlIniciar -> the trip is dropped");
    return;
  }
  DString error;
  const bool ok = lugares_->ContinuaViaje(error);
  J().Addf("call ViajeAlIniciar -> %s%s%s", ok ? "the trip goes on" : "false", error.IsEmpty() ? "" : ": ", error.c_str());
}

bool TVelmoraEngineInterface::SetHomePosition(const TGeoCode& place, bool store) {
  DString error;
  const bool ok = lugares_->SetHomePosition(place, store, error);
  // The reason for a failure goes to the log only; the journal line below holds just the result.
  if (!ok) Log((DString("Home not saved: ") << error).c_str(), true);
  J().Addf("call SetHomePosition(%s, %s) -> %s", P(place).c_str(), JournalBool(store), JournalBool(ok));
  return ok;
}

void TVelmoraEngineInterface::ClearRasterCache() { J().Add("call ClearRasterCache"); }
void TVelmoraEngineInterface::ClearGeocodeCache() { J().Add("call ClearGeocodeCache"); }

std::u16string TVelmoraEngineInterface::GetCountryMapKeyboard() {
  std::u16string k = lugares_->GetCountryMapKeyboard();
  // The size counts UTF-16 units, so a character outside the basic plane counts as two.
  J().Addf("call GetCountryMapKeyboard -> %d characters", static_cast<int>(k.size()));
  return k;
}

int32_t TVelmoraEngineInterface::GetAdvGeocodingCaps() {
  J().Addf("call GetAdvGeocodingCaps -> %d", static_cast<int>(lugares_->caps));
  return lugares_->caps;
}

void TVelmoraEngineInterface::GetCountryList(VectorS<DString>& names, int32_t& current) {
  lugares_->GetCountryList(names, current);
  J().Addf("call GetCountryList -> %d countries, current %d", names.Count(), static_cast<int>(current));
}

bool TVelmoraEngineInterface::SetDefaultCountry(const char* name) {
  const bool ok = lugares_->SetDefaultCountry(name);
  // A null name is shown as empty text, because "%s" must not be given a null pointer.
  // SetDefaultCountry itself receives the pointer unchanged.
  J().Addf("call SetDefaultCountry(\"%s\") -> %s", name ? name : "", JournalBool(ok));
  return ok;
}

bool TVelmoraEngineInterface::GetProximityPOIS(int32_t kind, TElementoGPS* element, int32_t nearFlag, TGeoCode& place,
                                               const DString& category, VectorP<TElementoGPS>& elements,
                                               VectorP<TGeoCode>& places) {
  int32_t number = 0;
  // The element is turned into a category number: a polyline layer knows its own, any other
  // element is looked up in lugares_, and no element gives 0. The cast of a null element yields
  // null, so that case falls through both tests.
  if (auto* layer = dynamic_cast<TCapaPolilineas*>(element)) number = layer->GetCategoria();
  else if (element) number = lugares_->CategoriaDeElemento(element);
  // Kind 4 needs a category: with number 0 it fails without a search, and both result lists stay
  // as the caller passed them. Other kinds go on with 0.
  const bool ok = (kind != 4 || number != 0) && lugares_->GetProximityPOIS(kind, number, nearFlag, place, category, elements, places);
  J().Addf("call GetProximityPOIS(%d, element \"%s\", %d, %s, \"%s\") -> %s, %d elements, %d places", static_cast<int>(kind),
           element ? element->GetNombre().c_str() : "none", static_cast<int>(nearFlag), P(place).c_str(), category.c_str(),
           JournalBool(ok), elements.Count(), places.Count());
  return ok;
}

bool TVelmoraEngineInterface::GetProximityPOIS(int32_t kind, int32_t category, int32_t nearFlag, TGeoCode& place,
                                               const DString& categoryText, VectorP<TElementoGPS>& elements,
                                               VectorP<TGeoCode>& places) {
  const bool ok = lugares_->GetProximityPOIS(kind, category, nearFlag, place, categoryText, elements, places);
  J().Addf("call GetProximityPOIS(%d, %d, %d, %s, \"%s\") -> %s, %d elements, %d places", static_cast<int>(kind),
           static_cast<int>(category), static_cast<int>(nearFlag), P(place).c_str(), categoryText.c_str(), JournalBool(ok),
           elements.Count(), places.Count());
  return ok;
}

TListaGeoCodes& TVelmoraEngineInterface::GetListaBalizasHistorics() {
  // The caller gets the engine's own list by reference, so what it changes there changes the
  // history itself.
  TListaGeoCodes& l = lugares_->Lista(2);
  J().Addf("call GetListaBalizasHistorics -> %d places", l.Count());
  return l;
}

TListaGeoCodes& TVelmoraEngineInterface::GetMyDestinations(int32_t kind) {
  // Kind 1 selects list 1 and any other value list 0: a kind of 7 opens list 0, while the journal
  // still shows 7. SaveMyDestinations and RefreshItinerary choose in the same way, so one kind
  // means one list in all three.
  TListaGeoCodes& l = lugares_->Lista(kind == 1 ? 1 : 0);
  J().Addf("call GetMyDestinations(%d) -> %d places", static_cast<int>(kind), l.Count());
  return l;
}

bool TVelmoraEngineInterface::SaveMyDestinations(int32_t kind, DString& error) {
  // Cleared first, so a text left from an earlier call cannot be taken for the outcome of this
  // one.
  error = DString();
  const bool ok = lugares_->Guarda(kind == 1 ? 1 : 0, error);
  J().Addf("call SaveMyDestinations(%d) -> %s%s%s", static_cast<int>(kind), JournalBool(ok), ok ? "" : ": ", error.c_str());
  return ok;
}

bool TVelmoraEngineInterface::RefreshItinerary(int32_t kind, DString& error, bool start) {
  error = DString();
  // The refresh precedes the navigation update, which needs the new contents of the list.
  // Refreshing list 0, or list 1 without start, leaves a running navigation alone.
  const bool ok = lugares_->RefreshItinerary(kind == 1 ? 1 : 0, error, start);
  J().Addf("call RefreshItinerary(%d, %s) -> %s%s%s", static_cast<int>(kind), JournalBool(start), JournalBool(ok), ok ? "" : ": ", error.c_str());
  // The itinerary being driven drives what its list now holds.
  if (ok && start && kind == 1) lugares_->ActualizaNavegacionItinerario();
  return ok;
}

void TVelmoraEngineInterface::PrepareItinerary() {
  lugares_->Lista(1);
  J().Add("call PrepareItinerary");
}

bool TVelmoraEngineInterface::Carga_Mapa_Vectorial_Routing(int32_t kind, const char* file) {
  // The answer comes from state already held: a kind from 0 to 4, loaded places and no entry for
  // the kind in fallaRouting. The file name only goes into the journal.
  const bool ok = kind >= 0 && kind <= 4 && lugares_->Cargado() && !lugares_->fallaRouting.count(kind);
  J().Addf("call Carga_Mapa_Vectorial_Routing(%d, \"%s\") -> %s", static_cast<int>(kind), file ? file : "", JournalBool(ok));
  return ok;
}

bool TVelmoraEngineInterface::GetLastSimulateGeocodes(TGeoCode& start, TGeoCode& end) {
  const bool ok = lugares_->GetLastSimulateGeocodes(start, end);
  // The two places are printed only on success; on failure empty texts fill their slots, so the
  // five "%s" always have their arguments.
  J().Addf("call GetLastSimulateGeocodes -> %s%s%s%s%s", JournalBool(ok), ok ? " " : "", ok ? P(start).c_str() : "",
           ok ? " to " : "", ok ? P(end).c_str() : "");
  return ok;
}

bool TVelmoraEngineInterface::Simulate(const TGeoCode& start, const TGeoCode& end) {
  const bool ok = lugares_->Simulate(start, end);
  J().Addf("call Simulate(%s, %s) -> %s", P(start).c_str(), P(end).c_str(), JournalBool(ok));
  return ok;
}

bool TVelmoraEngineInterface::PasoSimulacion() { return lugares_->PasoSimulacion(); }

// Follows a great circle on a sphere of radius kR. The course is in radians clockwise from north.
// From (0, 0), 111195 m give an angle d of about 0.01745, one degree: course 0 ends at latitude 1,
// course pi/2 at longitude 1.
bool TVelmoraEngineInterface::GetPointByCourseAndDistance(const TPuntoCoord& from, TPuntoCoord& to, double course,
                                                          double metres) {
  constexpr double kR = 6371000.0;
  constexpr double kPi = 3.14159265358979323846;
  // The longest distance allowed lies just above half the circumference, about 20015 km, so the
  // farthest point of the sphere can still be reached. On a refusal, to is not written.
  bool ok = std::isfinite(from.x) && std::isfinite(from.y) && std::fabs(from.x) <= 180 && std::fabs(from.y) <= 90 &&
            std::isfinite(course) && std::isfinite(metres) && metres >= 0 && metres <= 2.1e7;
  if (ok) {
    const double lat1 = from.y * kPi / 180, lon1 = from.x * kPi / 180, d = metres / kR;
    // Latitude comes first, since the longitude formula below uses lat2.
    const double lat2 = std::asin(std::sin(lat1) * std::cos(d) + std::cos(lat1) * std::sin(d) * std::cos(course));
    const double lon2 =
        lon1 + std::atan2(std::sin(course) * std::sin(d) * std::cos(lat1), std::cos(d) - std::sin(lat1) * std::sin(lat2));
    to.y = lat2 * 180 / kPi;
    // Brings the longitude back into -180 to 180 after crossing the date line: 179 plus 2 gives
    // 181, which becomes -179. The next line turns -180 into 180, so that meridian has a single
    // value.
    to.x = std::remainder(lon2 * 180 / kPi, 360.0);
    if (to.x == -180.0) to.x = 180.0;
  }
  J().Addf("call GetPointByCourseAndDistance(%.6f, %.6f, %.6f rad, %.1f m) -> %s %.6f, %.6f", from.y, from.x, course,
           metres, JournalBool(ok), ok ? to.y : 0.0, ok ? to.x : 0.0);
  return ok;
}

bool TVelmoraEngineInterface::POIsCargados() const {
  const bool ok = lugares_->Cargado();
  J().Addf("call POIsCargados -> %s", JournalBool(ok));
  return ok;
}
