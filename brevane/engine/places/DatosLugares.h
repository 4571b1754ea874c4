// The places data: what the searches, the point-of-interest pages, the itinerary and the
// simulated drive need beyond the town's streets. Read from "places.json" in the engine's
// data folder:
//   {"cities":     [{"id", "name", "country", "centre": [lon, lat], "qualifier", "region",
//                    "municipality"}],           (new cities; ids must be new)
//    "cityDetails":[{"city", "qualifier", "region"}],   (the town's own cities)
//    "villages":   {"count", "seed", "country", "centre": [lon, lat], "radiusKm",
//                   "prefix", "region"},         (names made up deterministically)
//    "categoryTree": [{"id", "name", "parent", "layer"}],  (0 parent: a top group)
//    "pois":       [{"name", "category", "point", "detail", "note", "label", "description"}],
//    "poiDetails": [{"name", "detail", "note", "label"}],  (the town's points of interest)
//    "databases":  [{"name", "categories": [...as categoryTree], "pois": [...as pois]}],
//    "cameras":    [{"point", "limit"}],          (limit in km/h)
//    "history", "destinations", "itinerary": [places]}   (seeds of the lists)
// Every section is optional. A place is written as the list files write it (ListasLugares.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DString.h"
#include "NomFitx.h"
#include "engine/EngineTypes.h"
#include "engine/places/GeoCode.h"

class TPueblo;

struct TCiudadLugar {
  int32_t id = 0;
  DString nombre;
  DString calificador;
  DString region;
  DString municipio;
  int32_t pais = 0;
  TPuntoCoord centro;
};

struct TCategoriaLugar {
  int32_t id = 0;
  DString nombre;
  // The language text that names a category of the program's own catalogue ("H1981"); empty
  // for a name that stays as written (a map database's own categories).
  DString texto;
  int32_t padre = 0;  // 0: a top group
  int32_t capa = 0;   // layer number (0: a group without its own layer)
  int32_t icono = 12;
};

struct TPOILugar {
  DString nombre;
  int32_t categoria = 0;
  TPuntoCoord punto;
  DString detalle, nota, etiqueta, descripcion;
};

struct TBaseDatosLugar {
  DString nombre;
  std::vector<TCategoriaLugar> categorias;
  std::vector<TPOILugar> pois;
};

struct TRadar {
  TPuntoCoord punto;
  double limite = 0;  // km/h
};

class TDatosLugares {
 public:
  // Reads places.json from folder (a missing file is an empty data set). False with
  // "<file>, line <n>: <reason>" in error; the data is then empty.
  bool Carga(const TStringNomFitx& folder, const TPueblo& pueblo, DString& error);
  // Parses a text (name stands for the file in messages). The town's ids (cities,
  // categories) are checked when a town is given.
  bool Lee(const std::string& text, const char* name, const TPueblo* pueblo, DString& error);
  void Vacia();

  std::vector<TCiudadLugar> ciudades;            // new cities and the villages
  std::vector<TCiudadLugar> detallesCiudad;      // qualifier and region of the town's cities
  std::vector<TCategoriaLugar> categorias;       // the town database's category tree
  std::vector<TPOILugar> pois;                   // further points of interest
  std::vector<TPOILugar> detallesPOI;            // details of the town's points of interest
  std::vector<TBaseDatosLugar> bases;            // other databases
  std::vector<TRadar> radares;
  TListaGeoCodes semillaHistoria, semillaDestinos, semillaItinerario;
};

// The made-up village names: count names from a seed, each starting with prefix when given
// (otherwise with any letter), all different.
std::vector<std::string> NombresPueblos(int32_t count, uint32_t seed, const std::string& prefix);
