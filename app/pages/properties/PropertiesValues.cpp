/*
 * Turns typed text into a field value by kind, building it in a local first so that a failed read
 * cannot leave the caller's value half changed.
 */
#include "pages/properties/PropertiesValues.h"

#include "engine/Propiedades.h"
#include "engine/drawing/Temps.h"
#include "pages/TypedValues.h"

bool PropertyKindIsText(int32_t kind) {
  switch (kind) {
    case kPropTexto:
    case kPropDialogo:
    case kPropCarpeta:
    case kPropArchivo:
    case kPropTextoLibre:
    case kPropTextoLargo:
      return true;
    default:
      return false;
  }
}

bool ReadPropertyText(int32_t kind, const char* text, TValCampo& out, TTypedRefusal* why) {
  const char* t = text ? text : "";
  TTypedRefusal refusal;
  TValCampo v;
  v.texto = t;
  v.valido = true;
  bool read = true;
  if (PropertyKindIsText(kind)) {
    // Taken as it is.
  } else if (kind == kPropHora) {
    // Only the time parts are overwritten, so the date stays at the epoch and 01:30:00 becomes
    // 5400.
    TTemps when;  // 1 January 1970, 00:00
    read = ReadTypedTime(t, when.hora, when.minuto, when.segundo, refusal);
    v.numero = when.Segs1970();
  } else if (kind == kPropFecha) {
    TTemps when;
    read = ReadTypedDate(t, when.dia, when.mes, when.anyo, refusal);
    v.numero = when.Segs1970();
  } else {
    read = ReadTypedNumber(t, true, v.numero, refusal);
  }
  // Written on success too, so a caller can tell from an empty reason that the text was read.
  if (why) *why = refusal;
  if (read) out = v;
  return read;
}
