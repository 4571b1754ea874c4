// The module's two requests to the host's HTTP service, and the settings that name the
// maker's web services.
#pragma once

#include <cstdint>

#include "DString.h"

struct TServicioDescarga;

// One kind-0 request: the reply body as text into respuesta (capacidad characters, NUL
// included). True when the service reports success. On failure the service's error text is
// copied into error (at most limiteError characters and a NUL). A null service fails at
// once and leaves every buffer untouched.
bool PideTexto(TServicioDescarga* servicio, const char* url, char* respuesta, int32_t capacidad, char* error,
               int32_t limiteError, void* progreso);

// One kind-1 request: the reply saved into the file destino. On success reply text A and
// the content type are copied into the buffers that are given (not null), at most their
// limits; on failure the error text as for PideTexto. A null service fails at once.
bool DescargaFichero(TServicioDescarga* servicio, const char* url, const char* destino, char* error,
                     int32_t limiteError, void* progreso, char* respuestaA, int32_t limiteA, char* contentType,
                     int32_t limiteContentType);

// The base URL ("http://host[:port]", no trailing '/') of the maker's template web service
// and of its download endpoint, from the environment variables ONDREL_MAP_TEMPLATE_HOST and
// ONDREL_MAP_DOWNLOAD_HOST, or else from the lines "template_host=" and "download_host=" of
// the file "onlinemap.cfg" in the application-data folder. A value without "://" is a host
// name (with an optional port) reached over http. Empty when not set.
DString BaseServicioPlantillas();
DString BaseServicioDescargas();
