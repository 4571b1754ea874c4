// What stands behind the online-map exports: opening a map from its definition file, choosing
// and fetching the tile of a zone, the tile folder, the calibration text and map downloads.
// Every function reports a failure as one text to the given error sink; none throws.
#pragma once

#include <cstdint>

#include "DString.h"

struct TInfoRaster;
struct TBufferBits;
struct TCallbackTexto;

// Error texts.
constexpr const char* kErrorDatosNulos = "Err, datos = NULL";
constexpr const char* kErrorVersionHost = "This plugin can only work with Velmora 6.3 or higher";
constexpr const char* kErrorOverzoom = "Overzoom";
constexpr const char* kErrorZonaEstrecha = "Zone narrower than 256 pixels: no tile for it";
constexpr const char* kErrorTipoCapa = "Unknown layer kind in map file: TIPO must be 0, 1 or 2";
constexpr const char* kErrorSinPlantillas =
    "No map template service: set ONDREL_MAP_TEMPLATE_HOST or template_host in onlinemap.cfg";
constexpr const char* kErrorRutaLarga = "Tile file path too long";
constexpr const char* kErrorNombreMapa = "Invalid map name: only letters, digits, '-', '_' and '.' are allowed";
constexpr const char* kErrorSinServicioDescarga = "Map download is not available: no HTTP service";
constexpr const char* kErrorInterno = "Internal error in the online-map plug-in";

// The lowest TBufferBits version the tile requests work with.
constexpr int32_t kVersionMinimaHost = 556;

// Keeps the folder for tile files, with '/' appended unless it ends in a separator. An
// empty (or null) folder means the temporary folder, which is also used until this is called.
void FijaCarpetaTeselas(const char* folder);
// The tile folder, always ending in a separator.
DString CarpetaTeselas();

bool AbreRasterRemoto(const char* path, TInfoRaster* info, TCallbackTexto* error);
// 1 = tile file ready in path_dib, 0 = error, -1 = zone outside the world, 2 = no relief
// tile at this zoom.
int32_t AbreZonaRemota(TInfoRaster* info, int32_t x1, int32_t x2, int32_t y1, int32_t y2, TBufferBits* buffer,
                       TCallbackTexto* error, void* progreso);
void CierraRasterRemoto(TInfoRaster* info);
bool LeeCalibracionRemota(const char* path, TCallbackTexto* respuesta, TCallbackTexto* error);
bool DescargaMapaRemoto(const char* nombre, const char* carpeta, TCallbackTexto* respuesta, TCallbackTexto* error,
                        void* progreso);
