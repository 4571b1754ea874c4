#include "pages/properties/PropertiesValues.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/Propiedades.h"
#include "engine/drawing/Temps.h"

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

namespace {

bool ReadNumber(const char* text, double& out) {
  std::string s(text);
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  const size_t last = s.find_last_not_of(" \t");
  s = s.substr(first, last - first + 1);
  for (char& c : s)
    if (c == ',') c = '.';
  if (!s.empty() && s[0] == '+') s.erase(0, 1);
  double value = 0;
  const char* end = s.data() + s.size();
  const auto r = std::from_chars(s.data(), end, value);
  if (r.ec != std::errc() || r.ptr != end || !std::isfinite(value)) return false;
  out = value;
  return true;
}

}  // namespace

bool ReadPropertyText(int32_t kind, const char* text, TValCampo& out) {
  const char* t = text ? text : "";
  TValCampo v;
  v.texto = t;
  v.valido = true;
  if (PropertyKindIsText(kind)) {
    out = v;
    return true;
  }
  if (kind == kPropHora || kind == kPropFecha) {
    TTemps when;  // 1 January 1970, 00:00
    if (!(kind == kPropHora ? when.Lee_Hora(t) : when.Lee_Fecha_dd_mm_aaaa(t))) return false;
    v.numero = when.Segs1970();
    out = v;
    return true;
  }
  if (!ReadNumber(t, v.numero)) return false;
  out = v;
  return true;
}
