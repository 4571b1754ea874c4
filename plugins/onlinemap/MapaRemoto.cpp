#include "MapaRemoto.h"

#include <cstring>

#include "FicheroUMB.h"
#include "NomFitx.h"
#include "Vectors.h"

namespace {

// Reads the whole file at path (a byte-order mark converts it to UTF-8) and splits it into
// lines at every CR and LF, dropping empty lines. False when the file cannot be opened.
bool LeeLineas(const char* path, VectorS<DString>& lineas) {
  TFicheroUMB f;
  if (!path || !f.Abre(TStringNomFitx(path), FICHUMB_READ | FICHUMB_TEXT)) return false;
  DString texto;
  f.Lee_Todo_Str(texto);
  f.CierraEx();
  // The splitter keeps a separator that opens the text inside the first word; blank lines
  // at the start are dropped here so that they are empty lines like any other.
  int inicio = 0;
  const int n = texto.Strlen();
  while (inicio < n && (texto[inicio] == '\r' || texto[inicio] == '\n')) ++inicio;
  if (inicio > 0) texto.SkipFirsts(inicio);
  texto.Separa_En_Palabras("\r\n", lineas, -1, false);
  return true;
}

void Asigna(TMapaRemoto& m, const DString& clave, const DString& valor) {
  if (clave == "SERVIDOR_PRINCIPAL") m.servidorPrincipal = valor;
  else if (clave == "SERVIDOR_SECUNDARI") m.servidorSecundario = valor;
  else if (clave == "TIPO") m.tipo = valor.atoi();
  else if (clave == "LAT1") m.lat1 = valor.atof(false);
  else if (clave == "LON1") m.lon1 = valor.atof(false);
  else if (clave == "LAT2") m.lat2 = valor.atof(false);
  else if (clave == "LON2") m.lon2 = valor.atof(false);
  else if (clave == "DXM") m.dxm = valor.atof(false);
  else if (clave == "DYM") m.dym = valor.atof(false);
  else if (clave == "PROJECTION") m.proyeccion = valor;
  else if (clave == "COORDS") m.coords = valor.atoi();
  else if (clave == "DATUM") m.datum = valor;
  else if (clave == "CACHEDX") m.cacheDx = valor.atoi();
  else if (clave == "CACHEDY") m.cacheDy = valor.atoi();
  else if (clave == "PIXWIDTH") m.pixWidth = valor.atoi();
  else if (clave == "PIXHEIGHT") m.pixHeight = valor.atoi();
  else if (clave == "FORMAT") m.formato = valor;
  else if (clave == "SCALE") m.escala = valor.atof(false);
  else if (clave == "ZONE") m.zona = valor;
  // VERSION is read and not used; unknown keys are ignored.
}

}  // namespace

bool EsNombreSimple(const char* text) {
  if (!text || !text[0] || std::strstr(text, "..")) return false;
  for (const char* p = text; *p; ++p) {
    const char c = *p;
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

bool LeeDefinicionMapa(const char* path, TMapaRemoto& mapa, DString& error) {
  mapa.servidorPrincipal = "";
  mapa.servidorSecundario = "";
  VectorS<DString> lineas(10, 10);
  if (!LeeLineas(path, lineas)) {
    error = kErrorLeyendoFichero;
    error << path;
    return false;
  }
  for (int i = 0; i < lineas.Count(); ++i) {
    DString linea = *lineas.At(i);
    linea.Saca_Espacios_AntesDespues();
    if (linea == "[IMP]") return true;
    DString clave, valor;
    if (!linea.Separa_Igual(clave, valor)) {
      error = kErrorFicheroMapa;
      return false;
    }
    clave.A_Mayusculas(false);
    // The extension becomes part of a file path: only plain names are taken.
    if (clave == "FORMAT" && !EsNombreSimple(valor)) {
      error = kErrorFormato;
      return false;
    }
    Asigna(mapa, clave, valor);
  }
  if (!mapa.servidorPrincipal.IsEmpty() && !mapa.servidorSecundario.IsEmpty()) return true;
  error = kErrorFicheroOnmp;
  return false;
}

bool LeeTextoCalibracion(const char* path, DString& texto) {
  VectorS<DString> lineas(10, 10);
  if (!LeeLineas(path, lineas)) return false;
  bool enCalibracion = false;
  for (int i = 0; i < lineas.Count(); ++i) {
    DString linea = *lineas.At(i);
    linea.Saca_Espacios_AntesDespues();
    if (enCalibracion) texto << linea << "\n\r";
    if (linea == "[IMP]") enCalibracion = true;
  }
  return enCalibracion;
}
