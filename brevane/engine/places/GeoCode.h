// The place record TGeoCode and the place list TListaGeoCodes.
//
// A place is what the address, point-of-interest, destination and itinerary pages hand back
// and forth with the engine: a kind, a point, the address texts, the name and the texts of a
// point of interest, and what a search or an itinerary measured about it.
//
// Place kinds: 1 address, 2 point picked on the map, 3 point of interest, 4 history entry,
// 5 home, 7 waypoint, 8 saved destination, 10 typed coordinates.
#pragma once

#include <cstdint>

#include "DString.h"
#include "Vectors.h"
#include "engine/EngineTypes.h"

class TGeoCode {
 public:
  TGeoCode() = default;
  TGeoCode(const TGeoCode&) = default;
  TGeoCode& operator=(const TGeoCode&) = default;
  virtual ~TGeoCode() = default;

  int32_t tipo = 0;         // the place kind (above)
  TPuntoCoord punto;        // where the place is
  // The point distances are measured from in a search: unset (cercanoFijado false) means
  // the current position; TPuntoCoord::Ninguno() means "do not measure" (distancia -1).
  TPuntoCoord puntoCercano;
  bool cercanoFijado = false;

  // ---- Address ----
  DString pais;
  DString region;
  DString ciudad;
  DString calificadorCiudad;  // what tells two cities of one name apart ("on Sea")
  DString ciudadExtra;        // a further city text, kept in the recent-cities list
  DString segundaCiudad;      // the municipality a village belongs to
  int32_t idCiudad = 0;       // the data's city number (0: unknown)
  DString calle;
  DString calleCruce;         // a cross street ("*": any), for a crossing query
  int32_t numero = -1;        // house number; -1 none
  int32_t numeroBajo = -1;    // the street's house-number range; -1 none
  int32_t numeroAlto = -1;

  // ---- Point of interest ----
  DString nombre;
  DString descripcion;
  DString detalle;     // shown after the distance (opening hours, kind of food...)
  DString fuente;      // the map or database the place comes from ("": the town's)
  DString etiqueta;    // a label for a place without city and street
  DString nota;
  int32_t categoria = 0;    // category number (0: none)
  int32_t capa = 0;         // the category's layer number (0: any)
  int32_t mismoNombre = 1;  // how many places of the source share the name (1 or more)

  // ---- Measured ----
  double distancia = -1;  // metres from the near point; -1 not measured
  // An itinerary's verdict about the leg that ends here: the leg index when routed on
  // streets, -1 no road reaches it (distancia is then straight), -2 outside the map, -3 a
  // stop the trip has reached (no leg any more).
  int32_t estadoRuta = 0;
  double segundos = -1;  // travel time of that leg; -1 unknown
  // An itinerary's stop the navigation of the itinerary has reached (kept with the list, so
  // the trip goes on with the stops after it through an edit, a restart or a power cut).
  bool alcanzada = false;

  // Back to an empty place (kind 0, no texts, nothing measured).
  virtual void Reset() { *this = TGeoCode(); }
  // The name of the engine bitmap that stands for the place in lists ("lugar_casa" for home,
  // "poi_<category>" for a point of interest...; "" none): its kind's symbol unless
  // CalculaSimbolo set another.
  virtual DString GetNombreBitmap() const;
  // Chooses the symbol by the kind (and category) and keeps it; returns it.
  const DString& CalculaSimbolo();

  // The whole place in one line: the name, then street and number, city, country, each
  // part only when set, joined by ", "; the coordinates when nothing else is known.
  DString A_StrTot() const;
  // A short line: the name, else street and number, else the city, else the coordinates.
  DString A_StrCurt() const;

  // Same kind, name, address texts, house number and point.
  bool operator==(const TGeoCode& o) const;
  bool operator!=(const TGeoCode& o) const { return !(*this == o); }

 private:
  DString simbolo_;
};

// An owning list of places (saved destinations, itinerary, history, search results).
class TListaGeoCodes : public VectorP<TGeoCode> {
 public:
  TListaGeoCodes() : VectorP<TGeoCode>(0, 10, true) {}
  TListaGeoCodes(const TListaGeoCodes&) = delete;
  TListaGeoCodes& operator=(const TListaGeoCodes&) = delete;

  // Appends a copy.
  void Anyade(const TGeoCode& place) { Add(new TGeoCode(place)); }
  // Replaces the list by copies of another's places.
  void CopiaDe(const TListaGeoCodes& other);
  // Sorts: kind 0 puts home first, then names without regard to case or accents (then
  // city and street). Other kinds leave the order.
  void Sort_By(int32_t kind);
  // Makes place the list's home (kind 5), replacing a home it held; home goes first.
  void Anyade_Home(const TGeoCode& place);
  // Index of the home entry; -1 none.
  int32_t IndiceHome() const;
  // The entry's distance ("850 m", "12.4 km"; "" when not measured); false outside the list.
  bool FormateaDistancia(int32_t index, DString& text) const;
  // The entry's travel time ("7 min", "1 h 05 min"; "" when unknown); false outside.
  bool FormateaTiempo(int32_t index, DString& text) const;
};

// The distance and time texts of the lists: the distance in the unit system in force, "850 m"
// below 1 km, "1.2 km" below 100 km, "123 km" beyond (in feet and miles, or metres and nautical
// miles, alike); "" for a negative distance. "45 s" below a minute, "7 min", "1 h 05 min";
// "" for a negative time.
DString TextoDistancia(double metros);
DString TextoTiempo(double segundos);
