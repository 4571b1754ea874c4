// The trip in progress on disk: "navigation.json" in the application-data folder holds the
// stops the navigation of the user's own still has ahead, whether they are the itinerary's,
// and where the car last was:
//   {"itinerary": true, "position": [lon, lat], "heading": degrees, "places": [...]}
// (the places as the list files hold them, ListasLugares.h). It is written when such a
// navigation starts, at each stop reached and every few seconds of the drive, and removed when
// the trip ends (the arrival, Stop navigation, a simulated drive in its place, the user's "no"
// to continuing it). A quit leaves it, so does a kill or a power cut: the next start offers to
// go on with the trip from where the car was.
//
// Every write goes through a temporary that replaces the file once it is complete, on a
// worker thread (TEscritorFondo): a run killed at any moment leaves the file old or new. A
// file that does not read is put aside as "navigation.json.broken" and said in the log.
#pragma once

#include <string>
#include <vector>

#include "DString.h"
#include "engine/EngineTypes.h"
#include "engine/EscritorFondo.h"
#include "engine/places/GeoCode.h"

struct TDatosViaje {
  bool itinerario = false;  // the stops are the itinerary's (its list has the truth)
  bool hayPosicion = false;
  TPuntoCoord posicion;     // where the car was when the file was last written
  double rumbo = 0;         // its heading, degrees clockwise from north
  std::vector<TGeoCode> paradas;  // the stops ahead, the destination last
};

class TArchivoViaje {
 public:
  static constexpr const char* kNombre = "navigation.json";

  TArchivoViaje() = default;
  TArchivoViaje(const TArchivoViaje&) = delete;
  TArchivoViaje& operator=(const TArchivoViaje&) = delete;

  // The file's path (empty when the application-data folder cannot be made).
  static std::string Ruta();
  // The text of a trip and back; Lee is false with "<name>, line <n>: <reason>" in error.
  static std::string Texto(const TDatosViaje& viaje);
  static bool Lee(const std::string& text, const char* name, TDatosViaje& viaje, DString& error);

  // Reads the trip left by an earlier run: false when there is none (error empty) or it does
  // not read (error says why; the file is then put aside).
  bool Carga(TDatosViaje& viaje, DString& error);
  // Hands the write over to the worker thread; a newer trip replaces one not written yet.
  void Guarda(const TDatosViaje& viaje);
  // Hands the removal over.
  void Borra();
  // Waits until the writes handed over are done.
  void Espera() { escritor_.Espera(); }

 private:
  TEscritorFondo escritor_{"trip"};
};
