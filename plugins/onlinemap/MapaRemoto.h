// The online map: the map object that an rmtx definition file fills, and the readers of
// that file's two parts (the KEY=VALUE definition up to "[IMP]", the calibration text after).
#pragma once

#include <cstdint>

#include "DString.h"

struct TServicioDescarga;

// One opened online map. Owned through the plug-in handle of the host's TInfoRaster.
class TMapaRemoto {
 public:
  TMapaRemoto() = default;
  TMapaRemoto(const TMapaRemoto&) = delete;
  TMapaRemoto& operator=(const TMapaRemoto&) = delete;

  int32_t contadorPeticiones = 0;  // tile requests so far; numbers the temporary files
  DString servidorPrincipal;       // SERVIDOR_PRINCIPAL
  DString servidorSecundario;      // SERVIDOR_SECUNDARI: the start of every tile URL
  int32_t tipo = 0;                // TIPO: 0 map, 1 ortho (satellite), 2 relief
  double escala = 1.0;             // SCALE
  double lat1 = -70.0;
  double lon1 = -180.0;
  double lat2 = 70.0;
  double lon2 = 180.0;
  double dxm = 0;
  double dym = 0;
  DString proyeccion = "1,Lat/Long,";
  int32_t coords = 1;
  DString datum = "WGS84";
  int32_t cacheDx = 512;           // CACHEDX, CACHEDY: tile size of the host's cache
  int32_t cacheDy = 512;
  int32_t pixWidth = 0;            // PIXWIDTH, PIXHEIGHT: size of the virtual raster
  int32_t pixHeight = 0;
  DString formato = "jpg";         // FORMAT: extension of the temporary tile files
  DString zona = "30T";
  TServicioDescarga* http = nullptr;  // the host's HTTP service (not owned), may be null
};

// Error texts of the readers.
constexpr const char* kErrorLeyendoFichero = "error reading file: ";
constexpr const char* kErrorFicheroMapa = "Error in file map";
constexpr const char* kErrorFicheroOnmp = "Error in onmp file.";
constexpr const char* kErrorFormato = "Error in file map: FORMAT must be a plain name";

// Whether text is a plain file name: one or more ASCII letters, digits, '-', '_' and '.',
// with no "..". Outside input that ends up in a file name must pass this test.
bool EsNombreSimple(const char* text);

// Reads the definition part of the file at path into mapa (both server texts are emptied
// first). True when it was read; otherwise error holds the reason.
bool LeeDefinicionMapa(const char* path, TMapaRemoto& mapa, DString& error);

// Appends to texto every line after the first "[IMP]" line, each followed by "\n\r".
// True when an "[IMP]" line was found; false, with nothing appended, when the file cannot
// be read or has none.
bool LeeTextoCalibracion(const char* path, DString& texto);
