// TNomenclator: the gazetteer the place searches run on. Countries, cities, streets with
// their geometry and points of interest, with sorted name indexes (a typed prefix finds its
// range by binary search, the characters that may follow by skipping from range to range)
// and a grid of cells for "what lies near this point".
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "DString.h"
#include "engine/EngineTypes.h"

struct TPaisN {
  int32_t id = 0;
  DString nombre, mapa;
};
struct TCiudadN {
  int32_t id = 0;
  DString nombre, calificador, region, municipio;
  int32_t pais = 0;
  TPuntoCoord centro;
};
struct TCalleN {
  int32_t id = 0;
  DString nombre;
  int32_t ciudad = 0;
  int32_t clase = 0;
  std::vector<TPuntoCoord> puntos;
  int32_t numeroInicio = -1, numeroFin = -1;
};
struct TCruceN {
  int32_t calleA = 0, calleB = 0;
  TPuntoCoord punto;
};
struct TPOIN {
  DString nombre;
  int32_t categoria = 0;
  int32_t capa = 0;
  int32_t fuente = 0;  // 0 the town's database, k the k-th other database
  TPuntoCoord punto;
  DString detalle, nota, etiqueta, descripcion;
};

class TNomenclator {
 public:
  std::vector<TPaisN> paises;
  std::vector<TCiudadN> ciudades;
  std::vector<TCalleN> calles;
  std::vector<TCruceN> cruces;
  std::vector<TPOIN> pois;

  // Builds the indexes and the grid; call after filling the vectors.
  void Indexa();

  // A prefix search's answer: the total of matches, the first ones (indexes into the
  // vector searched) in alphabetical order, and the characters that follow the prefix.
  struct TResultado {
    int32_t total = 0;
    std::vector<int32_t> indices;
    std::string permitidos;
  };
  // Cities starting with key (upper-cased); pais 0: every country.
  TResultado BuscaCiudades(const std::string& clave, int32_t pais, int32_t max) const;
  // Streets of a city starting with key.
  TResultado BuscaCalles(const std::string& clave, int32_t ciudad, int32_t max) const;
  // Points of interest of a source (and a layer, when not 0) starting with key.
  TResultado BuscaPOIs(const std::string& clave, int32_t fuente, int32_t capa, int32_t max) const;
  // Points of interest of a source whose category is one of categorias, starting with key.
  TResultado BuscaPOIsDe(const std::string& clave, int32_t fuente, const std::set<int32_t>& categorias,
                         int32_t max) const;
  // How many points of interest of the source share the name.
  int32_t MismoNombre(const std::string& clave, int32_t fuente) const;
  // The points of interest of the source with exactly that name.
  std::vector<int32_t> ConNombre(const std::string& clave, int32_t fuente) const;

  // The nearest street within maxMetros: its index, the distance and the fraction of its
  // length where the nearest point lies. -1 when none is that near.
  int32_t CalleCercana(const TPuntoCoord& p, double maxMetros, double* distancia, double* fraccion) const;
  // The same by looking at every street (the reference the benchmark compares with).
  int32_t CalleCercanaLineal(const TPuntoCoord& p, double maxMetros, double* distancia, double* fraccion) const;
  // Points of interest within radio metres of p (unsorted indexes).
  std::vector<int32_t> POIsCerca(const TPuntoCoord& p, double radio) const;

  const TCiudadN* Ciudad(int32_t id) const;
  const TPaisN* Pais(int32_t id) const;
  int32_t IndiceCalle(int32_t id) const;

 private:
  using TIndice = std::vector<std::pair<std::string, int32_t>>;
  static TResultado Busca(const TIndice& ix, const std::string& clave, int32_t max);
  static int64_t Celda(int32_t cx, int32_t cy) { return (static_cast<int64_t>(cx) << 32) ^ static_cast<uint32_t>(cy); }
  static int32_t CX(double lon) { return static_cast<int32_t>(std::floor((lon + 180.0) / kCelda)); }
  static int32_t CY(double lat) { return static_cast<int32_t>(std::floor((lat + 90.0) / kCelda)); }
  double DistanciaCalle(const TCalleN& c, const TPuntoCoord& p, size_t seg, double* t) const;
  static constexpr double kCelda = 0.01;  // degrees

  TIndice todasCiudades_;
  std::unordered_map<int32_t, TIndice> ciudadesPorPais_, callesPorCiudad_, poisPorFuente_;
  std::map<std::pair<int32_t, int32_t>, TIndice> poisPorCapa_;
  std::unordered_map<int64_t, std::vector<std::pair<int32_t, int32_t>>> segmentos_;  // cell -> (street, segment)
  std::unordered_map<int64_t, std::vector<int32_t>> celdasPOI_;
  std::unordered_map<int32_t, int32_t> indiceCiudad_, indicePais_, indiceCalle_;
};
