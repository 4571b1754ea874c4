// The viewer's attachment side (text attachments as rich text, other files never run) and
// the demo weather forecast.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "FicheroUMB.h"
#include "engine/Facade.h"
#include "engine/Languages.h"
#include "engine/Journal.h"
#include "engine/viewer/Visor.h"

// Turns a received text file into rich text, declines to run an attachment, and composes a
// three-day forecast by arithmetic, with no weather source. Convierte_Texto_Enriquecido reads the
// file and passes the plain text to TextoEnriquecido for escaping; a file that cannot be opened
// still gives the bare marker. MuestraTiempo chooses the point and the day, has PronosticoTiempo
// write the text, and sends it to the interface through the TextViews callback.
bool TVisor_Velmora_Comun::Ejecuta_Adjunto(void* /*contenedor*/, const char* archivo, DString* /*salida*/,
                                           bool /*flag*/, int32_t /*valor*/, const void* /*tiempo*/,
                                           void* /*callback*/) {
  J().Addf("call Ejecuta_Adjunto(\"%s\") -> false (a received file is never run)", archivo ? archivo : "");
  return false;
}

DString TVisor_VelmoraTarvo::TextoEnriquecido(const DString& plano) {
  // The marker of the UI engine's rich texts.
  std::string text = "\\zarnrichtext;";
  const char* p = plano.c_str();
  // Sixteen covers the marker. A line break grows to three characters, so a text made mostly of
  // breaks outgrows this estimate and the string reallocates.
  text.reserve((p ? std::strlen(p) : 0) * 2 + 16);
  for (; p && *p; p++) {
    // A backslash opens a control word, so a literal one is doubled. Carriage returns are dropped,
    // which makes CR LF a single break: a\b, CR, LF, c becomes a\\b\n;c.
    if (*p == '\\') {
      text += "\\\\";
    } else if (*p == '\n') {
      text += "\\n;";
    } else if (*p != '\r') {
      text += *p;
    }
  }
  return DString(text.c_str());
}

DString TVisor_VelmoraTarvo::Convierte_Texto_Enriquecido(const char* archivo) const {
  DString plano;
  TFicheroUMB f;
  DString error;
  if (archivo && *archivo && f.Abre(TStringNomFitx(archivo), FICHUMB_READ | FICHUMB_BINARY, &error)) {
    const int64_t size = f.FileSize64();
    if (size > kMaxTextoAdjunto) {
      std::string bytes(static_cast<size_t>(kMaxTextoAdjunto), '\0');
      // A failed read leaves the text empty; a successful one ends at the first zero byte, because
      // c_str() is copied as a C string.
      if (f.Lee(&bytes[0], kMaxTextoAdjunto)) plano = bytes.c_str();
      J().Addf("Convierte_Texto_Enriquecido(\"%s\"): cut at %lld bytes", archivo,
               static_cast<long long>(kMaxTextoAdjunto));
    } else if (size > 0) {
      f.Lee_BOM();
      f.Lee_Todo_Str(plano);
    }
    f.CierraEx(false, nullptr);
  } else {
    J().Addf("Convierte_Texto_Enriquecido(\"%s\"): the file cannot be read", archivo ? archivo : "");
  }
  return TextoEnriquecido(plano);
}

DString TVisor_Velmora_Comun::PronosticoTiempo(const TPuntoCoord& punto, int64_t dia) {
  // Texts of the language in force (group H): the sky, the day of the week counted from a
  // Thursday (the first day of 1970) and the wind's direction.
  static const char* const kCielo[] = {"sunny", "partly cloudy", "cloudy", "light rain", "showers", "fog"};
  static const char* const kDia[] = {"Thursday", "Friday", "Saturday", "Sunday", "Monday", "Tuesday", "Wednesday"};
  static const char* const kViento[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
  const auto texto = [](int32_t numero, const char* sinIdioma) -> std::string {
    return TIdiomas::TextoActual('H', numero, sinIdioma).c_str();
  };
  // Tenths of a degree feed both the heading and the mix, so 2.31 and 2.34 (both 23) share one
  // forecast.
  const long long lon = std::llround(punto.x * 10.0), lat = std::llround(punto.y * 10.0);
  char grados[2][32];
  std::snprintf(grados[0], sizeof grados[0], "%.1f", static_cast<double>(lat) / 10.0);
  std::snprintf(grados[1], sizeof grados[1], "%.1f", static_cast<double>(lon) / 10.0);
  DString text = TIdiomas::Rellena(texto(1736, "Forecast for %s, %s").c_str(), {grados[0], grados[1]});
  text << "\n";
  const DString linea = texto(1737, "%s: %s, %s to %s \xC2\xB0" "C, wind %s %s Bft").c_str();
  for (int64_t d = dia; d < dia + 3; d++) {
    // A small mix of the point and the day: the same inputs give the same forecast.
    uint64_t h = static_cast<uint64_t>(lon) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(lat) * 0xC2B2AE3D27D4EB4Full ^
                 static_cast<uint64_t>(d) * 0x165667B19E3779F9ull;
    h ^= h >> 31;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 29;
    // The divisors must equal the lengths of kCielo and kViento, or an index could leave the
    // table.
    const int sky = static_cast<int>(h % 6), wind = static_cast<int>((h >> 8) % 8);
    // Low lies in 2..13 and high is 3 to 11 degrees above it, so the range is never inverted.
    const int low = static_cast<int>((h >> 16) % 12) + 2, high = low + static_cast<int>((h >> 24) % 9) + 3;
    const int force = static_cast<int>((h >> 32) % 6) + 1;
    // The remainder of a negative day is negative in C++: day -1 gives -1, then 6, Wednesday.
    const int weekday = static_cast<int>(((d % 7) + 7) % 7);
    // The text numbers run in adjoining blocks: skies 1739..1744, days 1745..1751, winds from
    // 1752. A seventh sky would collide with Thursday.
    text << TIdiomas::Rellena(linea, {texto(1745 + weekday, kDia[weekday]), texto(1739 + sky, kCielo[sky]),
                                      std::to_string(low), std::to_string(high), texto(1752 + wind, kViento[wind]),
                                      std::to_string(force)})
         << "\n";
  }
  text << TIdiomas::TextoActual('H', 1738, "Demo forecast of the engine stand-in.");
  return text;
}

void TVisor_Velmora_Comun::MuestraTiempo() {
  TPuntoCoord punto;
  if (!motor_.GetPosicionActual(punto)) punto = CentroMostrado();
  // Whole days since 1970 in UTC, so the weekday changes at UTC midnight, not local midnight.
  const int64_t dia = static_cast<int64_t>(std::time(nullptr)) / 86400;
  TArgsCallback args;
  args.texto1 = PronosticoTiempo(punto, dia);
  args.texto2 = TIdiomas::TextoActual('H', 1414, "Weather");
  args.entero1 = 1;
  J().Addf("weather: forecast for %.1f, %.1f, day %lld", punto.y, punto.x, static_cast<long long>(dia));
  motor_.DisparaEnInterfaz(ECallback::TextViews, args);
}
