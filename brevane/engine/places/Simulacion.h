// The simulated drive along a route, on the engine's clock (GetTickCountAdvD, which tests
// replace by a virtual clock), past the speed cameras.
//
// Placeholder for the joining with the map viewer's GPS simulation, which is not in the
// engine yet: until it is, TSimuladorRuta runs the drive itself through this small interface
// (start a route, stop, the state at the clock's time). The viewer's simulation is to take
// the route from Arranca and fill the live fields by the same camera rules (EstadoRadar).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/places/DatosLugares.h"
#include "engine/places/Routing.h"

class TSimuladorRuta {
 public:
  struct TEstado {
    bool activo = false;
    TPuntoCoord punto;
    double rumbo = 0;      // degrees clockwise from north
    double velocidad = 0;  // km/h
    double recorrido = 0;  // metres along the route
    bool llegado = false;
  };
  // The camera rules: the next camera ahead (within 30 m of the route, not yet passed), its
  // distance along the route (-1: none) and limit.
  struct TRadarDelante {
    double distancia = -1;
    double limite = 0;
  };

  void SetRadares(const std::vector<TRadar>& radares) { radares_ = radares; }
  // Starts driving the points (with the speed of the street leading to each) at the
  // clock's time. An empty route stops.
  void Arranca(const std::vector<TRouter::TTramo>& ruta);
  void Para();
  bool Activo() const { return !ruta_.empty(); }
  TEstado Estado() const;
  TRadarDelante EstadoRadar(double recorrido) const;

 private:
  std::vector<TRouter::TTramo> ruta_;
  std::vector<double> acumulado_;  // metres from the start to each point
  std::vector<double> tiempo_;     // seconds from the start to each point
  std::vector<std::pair<double, double>> radaresRuta_;  // (metres along the route, limit)
  std::vector<TRadar> radares_;
  double inicioMs_ = 0;
};
