// Elements of the places: waypoints (TBaliza), point-of-interest category layers
// (TCapaPolilineas), the category groups above them (TGrupoCategorias) and the route test
// the place pickers use.
#pragma once

#include <cstdint>

#include "DString.h"
#include "engine/Elements.h"

// A waypoint: a point with a description.
class TBaliza : public TElementoPunto {
 public:
  TBaliza(const char* nombre, const TPuntoCoord& punto, double altitud = 0)
      : TElementoPunto(kTipoBaliza, nombre, punto, altitud) {
    SetCampos({kCampoNombre, kCampoDescripcion});
  }
  void SetPunto(const TPuntoCoord& p) { punto_ = p; }
  // Texts of the waypoint: 0 its description (the name when there is none), 1 its name.
  DString GetSubString(int32_t index) const;
};

// A point-of-interest category that is a layer of the map data: its category number and
// layer number; its children are the sub-categories.
class TCapaPolilineas : public TElementoGPS {
 public:
  TCapaPolilineas(const char* nombre, int32_t categoria, int32_t capa)
      : TElementoGPS(kTipoCategoria, nombre), categoria_(categoria), capa_(capa) {
    SetCampos({kCampoNombre});
  }
  int32_t GetCategoria() const { return categoria_; }
  int32_t GetNumeroCapa() const { return capa_; }

 private:
  int32_t categoria_;
  int32_t capa_;
};

// A category of the tree without a layer of its own: it only groups the categories below it
// (which may be layers or further groups). A search under it covers every one of them.
class TGrupoCategorias : public TElementoGPS {
 public:
  TGrupoCategorias(const char* nombre, int32_t categoria) : TElementoGPS(kTipoCategoria, nombre), categoria_(categoria) {
    SetCampos({kCampoNombre});
    SetIcono(1);
  }
  int32_t GetCategoria() const { return categoria_; }

 private:
  int32_t categoria_;
};

// The route an element is or leads to (null for anything else).
TRuta* RutaDeElemento(TElementoGPS* element);
// The last point of a route (false for a route without points).
bool UltimoPuntoRuta(const TRuta* route, TPuntoCoord& point);
