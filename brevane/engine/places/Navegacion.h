// TNavegacion: the navigation in force. A chosen place (or the itinerary's stops in order)
// is routed from the current position along the town's streets; the route is what the map
// viewer draws, its destination gets a marker, and the guidance fields (next manoeuvre, its
// distance, the instruction, lanes and signs, distance and time to the destination) follow
// the position along it. TLugares makes, follows and ends it (places/Navegacion.cpp); the
// viewer only reads it.
//
// Threads: the user-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Elements.h"
#include "engine/places/GeoCode.h"
#include "engine/sim/SimulacionGPS.h"

class TNavegacion {
 public:
  bool Activa() const { return activa_; }
  // The route drawn and carried by the active-route field (named after the destination);
  // null while no navigation is in force.
  const TRuta* Ruta() const { return activa_ ? ruta_.get() : nullptr; }
  // The stops still ahead, in order; the last is the destination.
  const std::vector<TGeoCode>& Paradas() const { return paradas_; }
  const TGeoCode& Destino() const { return paradas_.back(); }
  // The route's geometry, speed profile, manoeuvres, lanes and signs.
  const TSimulacionGPS& Guia() const { return guia_; }
  // True when the streets do not reach the destination and the route ends at the street
  // point nearest it.
  bool HastaCalleCercana() const { return calleCercana_; }
  // The guidance at a point: the state along the route (its next manoeuvre, the distance
  // and time left) and how far off the route the point lies (metres). While the drive is
  // the one the navigation handed over (its generation, TVisor_VelmoraTarvo::
  // GeneracionRecorrido), its own distance along the route is given in conduccion and used
  // as it is; otherwise (conduccion < 0) the point is placed on the route. The progress
  // along the route is remembered, so a route that comes back along a street is followed
  // in order. False while no navigation is in force.
  bool Guiado(const TPuntoCoord& p, double conduccion, TEstadoSim& estado, double& fuera);
  int32_t GeneracionConduccion() const { return generacionConduccion_; }
  // The navigation in force drives the itinerary's stops not reached yet.
  bool Itinerario() const { return activa_ && itinerario_; }
  // The navigation in force is one the user asked for (a place, the itinerary, home, the trip
  // continued at start): it is kept on disk as the trip in progress. A simulated drive is not.
  bool DelUsuario() const { return activa_ && delUsuario_; }

 private:
  friend class TLugares;
  bool activa_ = false;
  bool itinerario_ = false;
  bool delUsuario_ = false;
  double ultimoGuardado_ = -1e18;  // clock of the trip file's last write (ms)
  TPuntoCoord posicionGuardada_;   // the position that write held
  std::vector<TGeoCode> paradas_;
  std::vector<double> distParadas_;  // where each stop lies along the route (metres)
  std::unique_ptr<TRuta> ruta_;
  TSimulacionGPS guia_;
  TRecorridoSim recorrido_;
  bool calleCercana_ = false;
  double progreso_ = 0;        // metres along the route reached so far
  double ultimoCalculo_ = -1e18;  // clock of the last routing (ms)
  int32_t generacionConduccion_ = -1;  // the viewer's drive generation this route drives
};
