// ZarnPlugIn_Google: online tile maps as raster map sources.
// The information exports, and the map exports, which hand their work to Teselas.cpp. No
// exception leaves the module: an unexpected one becomes a failure with an error text.
#include "../ZarnPlugIn.h"
#include "Teselas.h"

ZARN_PLUGIN_EXPORT int32_t ZarnPlugIn_Version() { return kZarnPlugInInterfaceVersion; }

ZARN_PLUGIN_EXPORT int32_t ZarnPlugIn_VersionPriv() { return 8; }

ZARN_PLUGIN_EXPORT bool ZarnPlugIn_Init() { return true; }

ZARN_PLUGIN_EXPORT const char* ZarnPlugIn_GetTipoArchivos() { return "1|Remote Maps|rmtx|2|Remote Maps|rmtx|"; }

ZARN_PLUGIN_EXPORT const char* ZarnPlugIn_VersionStr() {
  return "Velmora World Google Maps plug-in, version 1.02";
}

ZARN_PLUGIN_EXPORT int32_t ZarnPlugIn_GetCodepage() { return kZarnPlugInCodepage; }

// Without an error sink or a return value, a failure while storing the folder is swallowed here
// and the host is not told.
ZARN_PLUGIN_EXPORT void ZarnPlugIn_SetTempFolder(const char* folder) {
  try {
    FijaCarpetaTeselas(folder);
  } catch (...) {
  }
}

// Ordinary failures come back as false from AbreRasterRemoto, which sends their text itself; the
// catch serves only what is thrown, such as a failed allocation.
ZARN_PLUGIN_EXPORT bool ZarnPlugIn_Abre_Raster(const char* path, TInfoRaster* info, TCallbackTexto* error) {
  try {
    return AbreRasterRemoto(path, info, error);
  } catch (...) {
    ZarnSendText(error, kErrorInterno);
    return false;
  }
}

// The two unnamed integers are part of the export's signature but are not passed on, so they have
// no effect on the tile.
ZARN_PLUGIN_EXPORT int32_t ZarnPlugIn_Abre_Zona(TInfoRaster* info, int32_t x1, int32_t x2, int32_t y1, int32_t y2,
                                                int32_t, int32_t, TBufferBits* buffer, TCallbackTexto* error,
                                                void* progress) {
  try {
    return AbreZonaRemota(info, x1, x2, y1, y2, buffer, error, progress);
  } catch (...) {
    ZarnSendText(error, kErrorInterno);
    // Must be 0, the error code: -1 would tell the host that the zone lies outside the world, and
    // 2 that this zoom has no relief tile.
    return 0;
  }
}

// Closing cannot report anything, so an exception ends here and looks to the host like a normal
// close.
ZARN_PLUGIN_EXPORT void ZarnPlugIn_Cierra_Raster(TInfoRaster* info) {
  try {
    CierraRasterRemoto(info);
  } catch (...) {
  }
}

ZARN_PLUGIN_EXPORT bool ZarnPlugIn_Lee_Calibracion(const char* path, TCallbackTexto* answer, TCallbackTexto* error) {
  try {
    return LeeCalibracionRemota(path, answer, error);
  } catch (...) {
    ZarnSendText(error, kErrorInterno);
    return false;
  }
}

// The unnamed pointer is ignored.
ZARN_PLUGIN_EXPORT bool ZarnPlugIn_Download_Map(const char* name, void*, const char* folder, TCallbackTexto* answer,
                                                TCallbackTexto* error, void* progress) {
  try {
    return DescargaMapaRemoto(name, folder, answer, error, progress);
  } catch (...) {
    ZarnSendText(error, kErrorInterno);
    return false;
  }
}
