// Shortest paths over the town's streets: every street point is a node (points shared by
// streets join them), every stretch between two points of a street an edge both ways.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/places/Nomenclator.h"

class TRouter {
 public:
  // Speeds per street class in km/h: 0 residential, 1 main road, 2 trunk road.
  static double Velocidad(int32_t clase);

  void Construye(const TNomenclator& n);
  bool Vacio() const { return nodos_.empty(); }

  struct TTramo {
    TPuntoCoord punto;
    double velocidad = 0;  // km/h of the street that leads to this point (0 at the start)
  };
  struct TCamino {
    // 0 routed; -1 no road reaches one end (straight line); -2 an end lies outside the map.
    int32_t estado = -2;
    double metros = -1;
    double segundos = -1;
    std::vector<TTramo> puntos;
  };
  // The path from a to b: both ends join the street node nearest to them (within 300 m);
  // outside the streets' box enlarged by 5 km an end is off the map.
  TCamino Calcula(const TPuntoCoord& a, const TPuntoCoord& b) const;
  bool DentroDelMapa(const TPuntoCoord& p) const;

 private:
  int32_t NodoCercano(const TPuntoCoord& p, double maxMetros) const;
  struct TArista {
    int32_t destino;
    double metros;
    double velocidad;
  };
  std::vector<TPuntoCoord> nodos_;
  std::vector<std::vector<TArista>> aristas_;
  double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
};
