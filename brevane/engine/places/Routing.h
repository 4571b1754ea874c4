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
    int32_t calle = -1;    // index of that street in the gazetteer (-1: the way to or from a street)
  };
  struct TCamino {
    // 0 routed; -1 no road reaches one end (straight line); -2 an end lies outside the map.
    int32_t estado = -2;
    double metros = -1;
    double segundos = -1;
    std::vector<TTramo> puntos;
  };
  // The path from a to b: each end joins the nearest street (within 300 m) where it comes
  // closest to it; outside the streets' box enlarged by 5 km an end is off the map.
  TCamino Calcula(const TPuntoCoord& a, const TPuntoCoord& b) const;
  bool DentroDelMapa(const TPuntoCoord& p) const;
  // The point of the streets nearest p (any distance); false without streets.
  bool PuntoCalleCercano(const TPuntoCoord& p, TPuntoCoord& out) const;

 private:
  // Where a point joins the streets: the stretch (its two nodes), the joining point and its
  // distance to each node, the street's speed. ok false: no street within 300 m.
  struct TEnganche {
    bool ok = false;
    int32_t u = -1, v = -1;
    TPuntoCoord punto;
    double mu = 0, mv = 0, velocidad = 0;
    int32_t calle = -1;
  };
  TEnganche Engancha(const TPuntoCoord& p) const;
  struct TArista {
    int32_t destino;
    double metros;
    double velocidad;
    int32_t calle;
  };
  const TNomenclator* nom_ = nullptr;
  std::vector<std::vector<int32_t>> nodosCalle_;  // per street, the node of each point
  std::vector<TPuntoCoord> nodos_;
  std::vector<std::vector<TArista>> aristas_;
  double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
};
