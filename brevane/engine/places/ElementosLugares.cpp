/*
 * Supplies the waypoint texts, the route helpers and the creation of new elements by kind.
 */
#include "engine/places/ElementosLugares.h"

#include "engine/drawing/DatosVelmora.h"

DString TBaliza::GetSubString(int32_t index) const {
  if (index == 0 && !GetDescripcion().IsEmpty()) return GetDescripcion();
  return GetNombre();
}

TRuta* RutaDeElemento(TElementoGPS* element) {
  // The type tag is tested before the cast, so null and other kinds give null.
  if (!element || element->GetTipo() != TElementoGPS::kTipoRuta) return nullptr;
  return dynamic_cast<TRuta*>(element);
}

bool UltimoPuntoRuta(const TRuta* route, TPuntoCoord& point) {
  // On false, point keeps the caller's value.
  if (!route || route->Puntos().empty()) return false;
  point = route->Puntos().back().punto;
  return true;
}

TElementoGPS* TDatos_Velmora::CreaElementoGPS(int32_t kind) {
  // Kind 2: a new waypoint at no position yet, owned by the caller.
  if (kind == 2) return new TBaliza("", TPuntoCoord());
  return nullptr;
}
