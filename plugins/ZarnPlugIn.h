// The map plug-in interface: the records the host hands to a plug-in and the
// prototypes of the ZarnPlugIn_ export family. Shared by both plug-ins and by
// every host (the engine's plug-in host and the test host).
//
// The records keep the field order of the original 32-bit layout and are packed
// (no alignment padding), but pointers have their native width. A plug-in never
// assumes a record size the host did not give: where a field may be missing, the
// host's size field says whether it is there.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__GNUC__)
#define ZARN_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define ZARN_PLUGIN_EXPORT extern "C"
#endif

// Interface version answered by ZarnPlugIn_Version.
constexpr int32_t kZarnPlugInInterfaceVersion = 5;
// Code page of every text crossing the interface (UTF-8).
constexpr int32_t kZarnPlugInCodepage = 65001;
// Room for the tile path that the online-map plug-in copies into TBufferBits.
constexpr size_t kPathDibSize = 4096;

#pragma pack(push, 1)

// A text callback of the host: `fn` is called with the record's own address and a
// NUL-terminated UTF-8 text. The host keeps its own data behind `fn`.
struct TCallbackTexto {
  void (*fn)(TCallbackTexto* self, const char* text);
};

struct TPeticionDescarga;

// The host's HTTP service.
struct TServicioDescarga {
  int32_t reserved0;
  // Performs one request; nonzero = success. Called with `user` as first argument.
  uint8_t (*pide)(void* user, TPeticionDescarga* request);
  void* user;
};

// Request kinds of TPeticionDescarga::kind.
constexpr int32_t kPeticionTexto = 0;    // reply body as text into `reply`
constexpr int32_t kPeticionFichero = 1;  // reply saved into the file `destino`

// One request to the HTTP service, built by the plug-in for the duration of a call.
struct TPeticionDescarga {
  int32_t size;          // sizeof(TPeticionDescarga)
  int32_t kind;          // kPeticionTexto or kPeticionFichero
  const char* url;
  void* progress;        // host progress object (kind 1), null for kind 0
  const char* destino;   // destination file path (kind 1)
  char* reply;           // reply buffer (kind 0), null for kind 1
  int32_t capacity;      // capacity of `reply` in characters (kind 0)
  char replyA[100];      // reply text A, filled by the host on success of kind 1
  char contentType[100]; // content type, filled by the host on success of kind 1
  char error[100];       // error text, filled by the host on failure
  int32_t reserved;      // 0
};

// The host's raster record, one per opened raster source.
struct TInfoRaster {
  int32_t size;                 // size of the record in bytes, filled by the host
  void* handle;                 // the plug-in's own object for this raster
  int32_t width;                // raster width in pixels
  int32_t height;               // raster height in pixels, stored negated
  uint8_t flag;                 // SVG: 1, online map: 0
  int32_t reserved1;
  int32_t bitsPerPixel;         // bits per pixel the plug-in delivers
  TCallbackTexto* settings;     // settings sink (may be null)
  int32_t reserved2;
  TServicioDescarga* http;      // HTTP service; present only when `size` covers it
  uint8_t reserved3[8];
  const char* params;           // parameter text of the source (may be null)
};

// True when the host's record is large enough to hold the HTTP-service field.
inline bool InfoRasterHasHttp(const TInfoRaster* info) {
  return info->size >= 0 &&
         static_cast<size_t>(info->size) >= offsetof(TInfoRaster, http) + sizeof(TServicioDescarga*);
}

// The host's bit buffer, passed to ZarnPlugIn_Abre_Zona.
struct TBufferBits {
  int32_t version;          // host interface version
  int32_t reserved0;
  // Allocation function of the host: called with the record's address after the
  // plug-in has filled width, height and bitsPerPixel; fills `bits` and `stride`.
  void (*alloc)(TBufferBits* self);
  int32_t width;            // pixels
  int32_t height;           // pixels, negated as in TInfoRaster
  int32_t bitsPerPixel;
  uint8_t reserved1[8];
  void* bits;               // pixel memory (null after allocation = failure)
  int32_t reserved2;
  // Signed stride in bytes. When negative, image row 0 lies at
  // bits - stride * (|height| - 1): the rows run upwards in memory.
  int32_t stride;
  char path_dib[kPathDibSize];  // tile file path (online map)
};

#pragma pack(pop)

// The export family. Each plug-in exports the subset it implements; a host looks
// them up by these names.
ZARN_PLUGIN_EXPORT int32_t ZarnPlugIn_Version();
ZARN_PLUGIN_EXPORT int32_t ZarnPlugIn_VersionPriv();
ZARN_PLUGIN_EXPORT bool ZarnPlugIn_Init();
ZARN_PLUGIN_EXPORT void ZarnPlugIn_Close();
ZARN_PLUGIN_EXPORT const char* ZarnPlugIn_GetTipoArchivos();
ZARN_PLUGIN_EXPORT const char* ZarnPlugIn_VersionStr();
ZARN_PLUGIN_EXPORT int32_t ZarnPlugIn_GetCodepage();
ZARN_PLUGIN_EXPORT void ZarnPlugIn_SetTempFolder(const char* folder);
ZARN_PLUGIN_EXPORT bool ZarnPlugIn_Abre_Raster(const char* path, TInfoRaster* info, TCallbackTexto* error);
ZARN_PLUGIN_EXPORT int32_t ZarnPlugIn_Abre_Zona(TInfoRaster* info, int32_t x1, int32_t x2, int32_t y1,
                                                int32_t y2, int32_t unused1, int32_t unused2,
                                                TBufferBits* buffer, TCallbackTexto* error, void* progress);
ZARN_PLUGIN_EXPORT void ZarnPlugIn_Cierra_Raster(TInfoRaster* info);
ZARN_PLUGIN_EXPORT bool ZarnPlugIn_Lee_Calibracion(const char* path, TCallbackTexto* answer,
                                                   TCallbackTexto* error);
ZARN_PLUGIN_EXPORT bool ZarnPlugIn_Download_Map(const char* name, void* unused, const char* folder,
                                                TCallbackTexto* answer, TCallbackTexto* error,
                                                void* progress);

// Pointer types for hosts that look the exports up at run time.
using PFN_ZarnPlugIn_Version = int32_t (*)();
using PFN_ZarnPlugIn_VersionPriv = int32_t (*)();
using PFN_ZarnPlugIn_Init = bool (*)();
using PFN_ZarnPlugIn_Close = void (*)();
using PFN_ZarnPlugIn_GetTipoArchivos = const char* (*)();
using PFN_ZarnPlugIn_VersionStr = const char* (*)();
using PFN_ZarnPlugIn_GetCodepage = int32_t (*)();
using PFN_ZarnPlugIn_SetTempFolder = void (*)(const char*);
using PFN_ZarnPlugIn_Abre_Raster = bool (*)(const char*, TInfoRaster*, TCallbackTexto*);
using PFN_ZarnPlugIn_Abre_Zona = int32_t (*)(TInfoRaster*, int32_t, int32_t, int32_t, int32_t, int32_t,
                                             int32_t, TBufferBits*, TCallbackTexto*, void*);
using PFN_ZarnPlugIn_Cierra_Raster = void (*)(TInfoRaster*);
using PFN_ZarnPlugIn_Lee_Calibracion = bool (*)(const char*, TCallbackTexto*, TCallbackTexto*);
using PFN_ZarnPlugIn_Download_Map = bool (*)(const char*, void*, const char*, TCallbackTexto*,
                                             TCallbackTexto*, void*);

// Sends `text` to a host text sink; a null sink is skipped.
inline void ZarnSendText(TCallbackTexto* sink, const char* text) {
  if (sink != nullptr && sink->fn != nullptr) sink->fn(sink, text);
}
