// The demo data set: a small fictional town (countries, cities, streets with their geometry
// and house numbers, intersections, points of interest in categories, a home place), a
// recorded track and a route with manoeuvres, read from "town.json", "track.json" and
// "route.json" in the engine's data folder, and the element tree built from them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "DString.h"
#include "NomFitx.h"
#include "engine/Elements.h"

struct TPais {
  int32_t id = 0;
  DString nombre;
  DString mapa;  // the name of the country's map; empty: none
};

struct TCiudad {
  int32_t id = 0;
  DString nombre;
  int32_t pais = 0;
  TPuntoCoord centro;
};

// A street: its geometry (two points or more) and the house numbers at its first and last
// point (-1: no numbers).
struct TCalle {
  int32_t id = 0;
  DString nombre;
  int32_t ciudad = 0;
  int32_t clase = 0;  // 0 residential, 1 main road, 2 trunk road
  std::vector<TPuntoCoord> puntos;
  int32_t numeroInicio = -1;
  int32_t numeroFin = -1;
};

struct TCruce {
  int32_t calleA = 0;
  int32_t calleB = 0;
  TPuntoCoord punto;
};

struct TCategoriaPOI {
  int32_t id = 0;
  DString nombre;
  DString texto;  // the language text that names it ("H1981"); empty: the name as written
  int32_t icono = 12;
};

// A file attached to a waypoint of the demo data (the engine hands it to the program's
// attachment viewer): 1 text, 2 image, 3 sound, 100 another file.
struct TAdjuntoPueblo {
  TElementoGPS* baliza = nullptr;  // owned by the element tree
  TStringNomFitx archivo;          // in the data folder (or an http/https address)
  DString texto;
  int32_t tipo = 0;
};

class TPueblo {
 public:
  TPueblo();
  ~TPueblo();

  // Reads the three files; false with the file, line and reason in error (the data is then
  // empty).
  bool Carga(const TStringNomFitx& folder, DString& error);
  void Vacia();
  bool Cargado() const { return raiz_ != nullptr; }

  const std::vector<TPais>& Paises() const { return paises_; }
  const std::vector<TCiudad>& Ciudades() const { return ciudades_; }
  const std::vector<TCalle>& Calles() const { return calles_; }
  const std::vector<TCruce>& Cruces() const { return cruces_; }
  const std::vector<TCategoriaPOI>& Categorias() const { return categorias_; }
  const TCiudad* Ciudad(int32_t id) const;
  const TPais* Pais(int32_t id) const;
  const TCalle* Calle(int32_t id) const;

  // The element tree: the root holds the folders "Waypoints", "Points of interest" (one
  // folder per category), "Tracks" and "Routes". Owned by the town.
  TElementoGPS* Raiz() const { return raiz_.get(); }
  TElementoGPS* Balizas() const { return balizas_; }
  TElementoGPS* POIs() const { return pois_; }
  // The folders of the demo's tracks and of its routes.
  TElementoGPS* CarpetaTracks() const { return carpetaTracks_; }
  TElementoGPS* CarpetaRutas() const { return carpetaRutas_; }
  TTrack* Track() const { return track_; }
  TRuta* Ruta() const { return ruta_; }

  // Names the demo's own folders in the language in force; a folder renamed since keeps the
  // name it was given.
  void TraduceNombres();
  // Adds a folder of the data tree to those named by the language (its text's group and
  // number), and names it now.
  void NombraPorIdioma(TElementoGPS* carpeta, char grupo, int32_t texto);
  // A category's name in the language in force (as written when it names no language text).
  static DString NombreCategoria(const TCategoriaPOI& c);

  // The waypoints' attachments, in the order of the data.
  const std::vector<TAdjuntoPueblo>& Adjuntos() const { return adjuntos_; }
  // The photo set: a folder of its own (outside the data tree) holding one element per picture
  // attached to a waypoint, at the waypoint's position, described by the waypoint's name.
  // Owned by the town.
  TElementoGPS* Fotos() const { return fotos_.get(); }

  // The home place, when the data has one.
  const TGeoCode* Casa() const { return tieneCasa_ ? &casa_ : nullptr; }

  // Names the point: the nearest street within maxMetros (its city and country, the house
  // number interpolated along the street's numbers, -1 without numbers). False (place
  // untouched) when no street is that near.
  bool Coords_a_Geocode(const TPuntoCoord& punto, TGeoCode& lugar, double maxMetros = 250.0) const;

 private:
  std::vector<TPais> paises_;
  std::vector<TCiudad> ciudades_;
  std::vector<TCalle> calles_;
  std::vector<TCruce> cruces_;
  std::vector<TCategoriaPOI> categorias_;
  std::vector<TAdjuntoPueblo> adjuntos_;
  std::unique_ptr<TElementoGPS> raiz_;
  std::unique_ptr<TElementoGPS> fotos_;
  TElementoGPS* balizas_ = nullptr;
  TElementoGPS* pois_ = nullptr;
  TElementoGPS* carpetaTracks_ = nullptr;
  TElementoGPS* carpetaRutas_ = nullptr;
  TTrack* track_ = nullptr;
  TRuta* ruta_ = nullptr;
  TGeoCode casa_;
  bool tieneCasa_ = false;
  // The folders named by the language: the folder, its text, and the name last given to it.
  struct TNombreIdioma {
    TElementoGPS* carpeta;
    char grupo;
    int32_t texto;
    DString dado;
  };
  std::vector<TNombreIdioma> nombresIdioma_;
};
