/*
 * Builds the texts and symbols by which places are shown and keeps place lists in order. A place's
 * line is put together from the texts that are set, with the coordinates as the last resort. A
 * list owns its entries: copying makes new places, while sorting takes the same pointers out and
 * puts them back. The distance and time texts give an empty string for a value that was not
 * measured, so the -1 defaults of TGeoCode show as nothing.
 */
#include "engine/places/GeoCode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Units.h"
#include "engine/places/TextoLugares.h"
#include "engine/CoordenadasTexto.h"

// ---- TPuntoCoord -----------------------------------------------------------------------------

DString TPuntoCoord::Coord_a_String() const { return Coord_a_String(FormatoPosicion()); }

DString TPuntoCoord::Coord_a_String(int32_t formato) const {
  if (EsNinguno() || !std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 180 || std::fabs(y) > 90) return DString();
  // Any format other than degrees and minutes is written as plain degrees.
  if (formato != kFormatoGradosMinutos) return EscribePosicion(y, x, kFormatoGrados);
  auto part = [](double v, char pos, char neg, int width) {
    const char hemi = v < 0 ? neg : pos;
    // Thousandths of a minute, rounded once so that 59.9996' carries into the degree.
    const long long total = std::llround(std::fabs(v) * 60000.0);
    // For 41.5083 the total is 2490498, which splits into 41 degrees and 30498 thousandths: 41
    // degrees 30.498' N. The width pads latitude to two digits and longitude to three.
    const long long deg = total / 60000, rest = total % 60000;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%0*lld\xC2\xBA%02lld.%03lld'%c", width, deg, rest / 1000, rest % 1000, hemi);
    return std::string(buf);
  };
  return DString((part(y, 'N', 'S', 2) + " " + part(x, 'E', 'W', 3)).c_str());
}

// ---- TGeoCode ----------------------------------------------------------------------------------

DString TGeoCode::GetNombreBitmap() const {
  // A symbol once kept wins over the kind, so after a change of tipo or categoria CalculaSimbolo
  // has to run again.
  if (!simbolo_.IsEmpty()) return simbolo_;
  switch (tipo) {
    case 1: return DString("lugar_direccion");
    case 2: return DString("lugar_mapa");
    case 3: return DString("poi_0");
    case 4: return DString("lugar_historia");
    case 5: return DString("lugar_casa");
    case 7: return DString("lugar_baliza");
    case 8: return DString("lugar_destino");
    case 10: return DString("lugar_coordenadas");
    default: return DString();
  }
}

const DString& TGeoCode::CalculaSimbolo() {
  // Emptied first, because GetNombreBitmap would otherwise return the old symbol. Category 12 of a
  // point of interest then gives "poi_12", category 0 stays "poi_0".
  simbolo_ = DString();
  DString s = GetNombreBitmap();
  if (tipo == 3 && categoria > 0) s.Dsprintf("poi_%d", static_cast<int>(categoria));
  simbolo_ = s;
  return simbolo_;
}

DString TGeoCode::A_StrTot() const {
  DString s;
  auto add = [&s](const DString& part) {
    if (part.IsEmpty()) return;
    if (!s.IsEmpty()) s << ", ";
    s << part;
  };
  add(nombre);
  DString street = calle;
  // A number is shown only behind a street, and 0 counts as a number since -1 means none. Street
  // "Mayor", number 5, city "Vic" give "Mayor 5, Vic".
  if (!street.IsEmpty() && numero >= 0) street << " " << static_cast<int>(numero);
  add(street);
  add(ciudad);
  add(pais);
  if (s.IsEmpty()) s = EscribePosicion(punto.y, punto.x);
  return s;
}

DString TGeoCode::A_StrCurt() const {
  if (!nombre.IsEmpty()) return nombre;
  if (!calle.IsEmpty()) {
    DString s = calle;
    if (numero >= 0) s << " " << static_cast<int>(numero);
    return s;
  }
  if (!ciudad.IsEmpty()) return ciudad;
  DString c = punto.Coord_a_String();
  return c;
}

bool TGeoCode::operator==(const TGeoCode& o) const {
  return tipo == o.tipo && nombre == o.nombre && pais == o.pais && region == o.region && ciudad == o.ciudad &&
         calle == o.calle && numero == o.numero && punto == o.punto;
}

// ---- TListaGeoCodes ------------------------------------------------------------------------------

void TListaGeoCodes::CopiaDe(const TListaGeoCodes& other) {
  // Copying a list onto itself would delete the places before they could be read.
  if (&other == this) return;
  Clear(true);
  for (int i = 0; i < other.Count(); i++)
    if (const TGeoCode* g = other.At(i)) Anyade(*g);
}

int32_t TListaGeoCodes::IndiceHome() const {
  for (int i = 0; i < Count(); i++)
    if (At(i) && At(i)->tipo == 5) return i;
  return -1;
}

void TListaGeoCodes::Sort_By(int32_t kind) {
  if (kind != 0 || Count() < 2) return;
  struct Row {
    TGeoCode* g;
    bool home;
    std::string a, b, c;
  };
  std::vector<Row> rows;
  for (int i = 0; i < Count(); i++) {
    TGeoCode* g = At(i);
    if (!g) continue;
    rows.push_back({g, g->tipo == 5, lugares::ClavePlana(g->nombre.c_str()), lugares::ClavePlana(g->ciudad.c_str()),
                    lugares::ClavePlana(g->calle.c_str())});
  }
  // Stable, so places with equal keys keep their order. The flattened keys are computed once per
  // row and not in each comparison.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& x, const Row& y) {
    if (x.home != y.home) return x.home;
    if (x.a != y.a) return x.a < y.a;
    if (x.b != y.b) return x.b < y.b;
    return x.c < y.c;
  });
  // Clears without deleting: rows still points at these places, and they are added back next.
  Clear(false);
  for (const Row& r : rows) Add(r.g);
}

void TListaGeoCodes::Anyade_Home(const TGeoCode& place) {
  // Copied first: the place may be one of the list's own entries.
  auto* home = new TGeoCode(place);
  // Runs from the end, so a removal does not shift the entries still to be looked at.
  for (int i = Count() - 1; i >= 0; i--)
    if (At(i) && At(i)->tipo == 5) RemoveAndDelete(i);
  home->tipo = 5;
  Add(home, 0);
}

bool TListaGeoCodes::FormateaDistancia(int32_t index, DString& text) const {
  if (index < 0 || index >= Count() || !At(index)) return false;
  text = TextoDistancia(At(index)->distancia);
  return true;
}

bool TListaGeoCodes::FormateaTiempo(int32_t index, DString& text) const {
  if (index < 0 || index >= Count() || !At(index)) return false;
  text = TextoTiempo(At(index)->segundos);
  return true;
}

DString TextoDistancia(double m) {
  // Written as a negation so that NaN is refused along with negative values.
  if (!(m >= 0) || !std::isfinite(m)) return DString();
  // In the unit system in force; one decimal below 100 of the larger unit, none beyond.
  int32_t unidad = TUnidades::kNinguna;
  DString texto;
  // The first call measures and writes one decimal; from 100 up the text is written again without:
  // 12.4 km stays, 123.4 km becomes "123 km".
  if (TUnidades::Convierte_a_Longitud_Oportuna(m, unidad, texto, true, 1, true) >= 100)
    TUnidades::Convierte_a_Longitud_Oportuna(m, unidad, texto, true, 0, true);
  return texto;
}

DString TextoTiempo(double s) {
  if (!(s >= 0) || !std::isfinite(s) || s > 1e9) return DString();
  char buf[48];
  if (s < 60) {
    std::snprintf(buf, sizeof buf, "%.0f s", s);
    return DString(buf);
  }
  // Rounded to whole minutes before hours are split off, so 3580 s become 60 minutes and read "1 h
  // 00 min", not "60 min".
  const long long minutes = std::llround(s / 60.0);
  if (minutes < 60)
    std::snprintf(buf, sizeof buf, "%lld min", minutes);
  else
    std::snprintf(buf, sizeof buf, "%lld h %02lld min", minutes / 60, minutes % 60);
  return DString(buf);
}
