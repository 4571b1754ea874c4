// Fuzz target: the places data reader (cities, villages, category tree, points of interest,
// databases, cameras, list seeds) on arbitrary bytes. What it accepts is indexed as the
// engine indexes it and searched: prefixes of every name, the nearest street and the points
// of interest around every city.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/places/DatosLugares.h"
#include "engine/places/Nomenclator.h"
#include "engine/places/TextoLugares.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TDatosLugares d;
  DString error;
  if (!d.Lee(text, "places.json", nullptr, error)) {
    if (error.IsEmpty() || !d.ciudades.empty() || !d.pois.empty()) __builtin_trap();
    return 0;
  }
  TNomenclator n;
  for (const auto& c : d.ciudades) n.ciudades.push_back({c.id, c.nombre, c.calificador, c.region, c.municipio, c.pais, c.centro});
  for (const auto& p : d.pois) {
    TPOIN q;
    q.nombre = p.nombre;
    q.categoria = p.categoria;
    q.punto = p.punto;
    n.pois.push_back(q);
  }
  // A street through the first two cities, so the grid has something.
  if (d.ciudades.size() >= 2) n.calles.push_back({1, DString("Fuzz Road"), d.ciudades[0].id, 0, {d.ciudades[0].centro, d.ciudades[1].centro}, 1, 9});
  n.Indexa();
  for (const auto& c : d.ciudades) {
    const std::string key = lugares::Clave(c.nombre);
    for (size_t k = 0; k <= key.size(); k++) {
      const auto r = n.BuscaCiudades(key.substr(0, k), 0, 10);
      if (r.total < 1) __builtin_trap();  // every prefix of a name finds it
      if (static_cast<int32_t>(r.indices.size()) > r.total || r.indices.size() > 10) __builtin_trap();
    }
    double dist = 0, frac = 0;
    n.CalleCercana(c.centro, 250, &dist, &frac);
    n.POIsCerca(c.centro, 20000);
  }
  for (const auto& p : d.pois) n.BuscaPOIs(lugares::Clave(p.nombre), 0, 0, 10);
  return 0;
}
