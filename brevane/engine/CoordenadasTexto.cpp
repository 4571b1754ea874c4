#include "engine/CoordenadasTexto.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Languages.h"
#include "engine/Propiedades.h"
#include "engine/Settings.h"

namespace {

const char* const kMarcaGrado = "\xC2\xBA";  // U+00BA

std::string SinBlancos(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return std::string();
  const size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// A number of the form [sign] digits [. digits], blanks around allowed, nothing else.
bool CoordenadasTextoNumero(const std::string& texto, bool conSigno, bool conDecimales, double& valor) {
  const std::string s = SinBlancos(texto);
  size_t i = 0;
  if (conSigno && i < s.size() && (s[i] == '-' || s[i] == '+')) i++;
  size_t cifras = 0;
  bool punto = false;
  for (; i < s.size(); i++) {
    if (s[i] >= '0' && s[i] <= '9') {
      cifras++;
    } else if (s[i] == '.' && conDecimales && !punto) {
      punto = true;
    } else {
      return false;
    }
  }
  if (cifras == 0 || cifras > 15) return false;
  valor = std::strtod(s.c_str(), nullptr);
  return std::isfinite(valor);
}

// The figures of a text with a direction letter (already removed): the coordinate's size in
// degrees, without sign. False when the text is none of the box's forms.
bool Figuras(const std::string& s, double& grados, const char*& fallo) {
  fallo = nullptr;
  if (s.size() > 2 && s.compare(s.size() - 2, 2, "gr") == 0) {
    double g = 0;
    if (!CoordenadasTextoNumero(s.substr(0, s.size() - 2), false, true, g)) return false;
    grados = g * 0.9;
    return true;
  }
  const size_t marca = s.find(kMarcaGrado);
  if (marca == std::string::npos) return false;
  double g = 0;
  if (!CoordenadasTextoNumero(s.substr(0, marca), false, true, g)) return false;
  std::string resto = SinBlancos(s.substr(marca + std::char_traits<char>::length(kMarcaGrado)));
  if (resto.empty()) {
    grados = g;
    return true;
  }
  // Minutes and seconds follow whole degrees only.
  if (g != std::floor(g)) return false;
  // Seconds end with a double quote or two apostrophes.
  size_t finSegundos = std::string::npos;
  if (resto.size() >= 2 && resto.compare(resto.size() - 2, 2, "''") == 0) finSegundos = resto.size() - 2;
  else if (resto.back() == '"') finSegundos = resto.size() - 1;
  if (finSegundos != std::string::npos) {
    const size_t apostrofo = resto.find('\'');
    if (apostrofo == std::string::npos || apostrofo >= finSegundos) return false;
    double m = 0, sec = 0;
    if (!CoordenadasTextoNumero(resto.substr(0, apostrofo), false, false, m) ||
        !CoordenadasTextoNumero(resto.substr(apostrofo + 1, finSegundos - apostrofo - 1), false, true, sec))
      return false;
    if (m >= 60) fallo = "minutes";
    else if (sec >= 60) fallo = "seconds";
    grados = g + m / 60 + sec / 3600;
    return true;
  }
  if (resto.back() != '\'') return false;
  double m = 0;
  if (!CoordenadasTextoNumero(resto.substr(0, resto.size() - 1), false, true, m)) return false;
  if (m >= 60) fallo = "minutes";
  grados = g + m / 60;
  return true;
}

}  // namespace

DString EscribeCoordenada(double grados, bool latitud) {
  const char* dir = latitud ? (grados < 0 ? "S" : "N") : (grados < 0 ? "W" : "E");
  // In thousandths of a minute, rounded once, so that 59.9996' carries into the degrees.
  const long long milesimas = std::llround(std::fabs(grados) * 60000.0);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld%s %02lld.%03lld' %s", milesimas / 60000, kMarcaGrado,
                (milesimas % 60000) / 1000, milesimas % 1000, dir);
  return DString(buf);
}

DString EscribeCoordenada(double grados, bool latitud, int32_t formato) {
  if (formato == kFormatoGradosMinutos) return EscribeCoordenada(grados, latitud);
  const char* dir = latitud ? (grados < 0 ? "S" : "N") : (grados < 0 ? "W" : "E");
  // Rounded once in hundred-thousandths, so that the sign of a value that rounds to 0 does not
  // turn the direction.
  const long long partes = std::llround(std::fabs(grados) * 100000.0);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld.%05lld%s %s", partes / 100000, partes % 100000, kMarcaGrado,
                partes == 0 ? (latitud ? "N" : "E") : dir);
  return DString(buf);
}

int32_t FormatoPosicion() {
  TConfig* config = ConfigPropiedades();
  return config && config->formatoCoordenadas.GetValor() == kFormatoGradosMinutos ? kFormatoGradosMinutos
                                                                                  : kFormatoGrados;
}

DString EscribePosicion(double latitud, double longitud, int32_t formato) {
  if (formato == kFormatoGradosMinutos) {
    DString texto = EscribeCoordenada(latitud, true);
    texto << ", " << EscribeCoordenada(longitud, false);
    return texto;
  }
  char buf[80];
  std::snprintf(buf, sizeof buf, "%.5f, %.5f", latitud, longitud);
  return DString(buf);
}

DString EscribePosicion(double latitud, double longitud) { return EscribePosicion(latitud, longitud, FormatoPosicion()); }

bool LeeCoordenada(const char* texto, bool latitud, double& grados, DString& error) {
  const std::string s = SinBlancos(texto ? texto : "");
  const double limite = latitud ? 90 : 180;
  // The message in the language in force: what is wrong, then the text as typed.
  const auto refusa = [&](int32_t porque, const char* porqueSinIdioma) {
    const DString plantilla = latitud ? TIdiomas::TextoActual('H', 1728, "Not a valid latitude (%s): %s")
                                      : TIdiomas::TextoActual('H', 1729, "Not a valid longitude (%s): %s");
    error = TIdiomas::Rellena(plantilla, {TIdiomas::TextoActual('H', porque, porqueSinIdioma).c_str(), s});
    return false;
  };
  double valor = 0;
  if (s.empty()) return refusa(1730, "empty");
  const char ultima = s.back();
  const bool conDireccion = ultima == 'N' || ultima == 'S' || ultima == 'E' || ultima == 'W';
  if (!conDireccion) {
    if (!CoordenadasTextoNumero(s, true, true, valor)) return refusa(1731, "unknown format");
  } else {
    const bool deLatitud = ultima == 'N' || ultima == 'S';
    if (deLatitud != latitud) return refusa(1732, "wrong direction");
    const std::string figuras = SinBlancos(s.substr(0, s.size() - 1));
    const char* fallo = nullptr;
    // A sign before the figures of a text with a direction is out of range.
    if (!figuras.empty() && (figuras[0] == '-' || figuras[0] == '+')) return refusa(1733, "out of range");
    if (!Figuras(figuras, valor, fallo)) return refusa(1731, "unknown format");
    if (fallo) return fallo[0] == 'm' ? refusa(1734, "minutes out of range") : refusa(1735, "seconds out of range");
    if (ultima == 'S' || ultima == 'W') valor = -valor;
  }
  if (!(std::fabs(valor) <= limite)) return refusa(1733, "out of range");
  grados = valor;
  return true;
}
