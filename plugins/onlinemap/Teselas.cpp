#include "Teselas.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "MapaRemoto.h"
#include "NomFitx.h"
#include "Peticiones.h"
#include "ZarnPlugIn.h"

namespace {

// Process-wide state: the tile folder and the URL templates of the three layers. The host
// calls the exports from one thread at a time, so plain variables do.
DString gCarpetaTeselas;
DString gPlantillas[3];

constexpr const char* kRutasPlantillas[3] = {
    "/plugins/url_google_map.php",
    "/plugins/url_google_ortho.php",
    "/plugins/url_google_relief.php",
};

constexpr int32_t kCapacidadPlantilla = 2000;

void Envia(TCallbackTexto* sink, const char* texto) { ZarnSendText(sink, texto); }

bool EsSeparador(char c) { return c == '/' || c == '\\'; }

DString CarpetaTemporalSistema() {
  const char* tmp = std::getenv("TMPDIR");
  DString carpeta = (tmp && tmp[0]) ? tmp : "/tmp";
  if (!EsSeparador(carpeta.Ultimo_Caracter())) carpeta << '/';
  return carpeta;
}

// Fetches every empty template. Returns false when the template service has no host set
// (nothing is then requested).
bool CargaPlantillas(TServicioDescarga* http) {
  bool hayVacias = false;
  for (const DString& p : gPlantillas) hayVacias = hayVacias || p.IsEmpty();
  if (!hayVacias) return true;
  const DString base = BaseServicioPlantillas();
  if (base.IsEmpty()) return false;
  for (int i = 0; i < 3; ++i) {
    if (!gPlantillas[i].IsEmpty()) continue;
    DString url = base;
    url << kRutasPlantillas[i];
    char respuesta[kCapacidadPlantilla + 1] = {};
    char error[102] = {};
    // A failed fetch leaves the template empty, so a later zone tries again; the zone goes
    // on with the empty template.
    if (PideTexto(http, url, respuesta, kCapacidadPlantilla, error, 100, nullptr)) gPlantillas[i] = respuesta;
    else gPlantillas[i] = "";
  }
  return true;
}

// Zoom of the map and relief layers: log2(v) printed with 6 decimals and then truncated,
// so a value a hair below an integer counts as that integer.
int ZoomImpreso(double v) {
  char texto[64];
  std::snprintf(texto, sizeof texto, "%.6f", std::log(v) / std::log(2.0));
  return static_cast<int>(std::atof(texto));
}

// The ortho layer's tile key for column x and row y (both in 0..2^(17-z)-1).
DString ClaveQuadtree(int z, int64_t x, int64_t y) {
  DString clave = "t";
  if (z > 16) return clave;
  int64_t n = int64_t{1} << (17 - z);
  for (int i = 0; i < 17 - z; ++i) {
    n /= 2;
    if (y < n) {
      if (x < n) {
        clave << 'q';
      } else {
        clave << 'r';
        x -= n;
      }
    } else {
      if (x < n) {
        clave << 't';
      } else {
        clave << 's';
        x -= n;
      }
      y -= n;
    }
  }
  return clave;
}

}  // namespace

void FijaCarpetaTeselas(const char* folder) {
  if (!folder || !folder[0]) {
    gCarpetaTeselas = CarpetaTemporalSistema();
    return;
  }
  gCarpetaTeselas = folder;
  if (!EsSeparador(gCarpetaTeselas.Ultimo_Caracter())) gCarpetaTeselas << '/';
}

DString CarpetaTeselas() { return gCarpetaTeselas.IsEmpty() ? CarpetaTemporalSistema() : gCarpetaTeselas; }

bool AbreRasterRemoto(const char* path, TInfoRaster* info, TCallbackTexto* error) {
  if (!info) {
    Envia(error, kErrorDatosNulos);
    return false;
  }
  info->handle = nullptr;
  auto* mapa = new TMapaRemoto();
  DString texto;
  if (!LeeDefinicionMapa(path, *mapa, texto)) {
    Envia(error, texto);
    delete mapa;
    return false;
  }
  if (InfoRasterHasHttp(info)) mapa->http = info->http;
  info->width = mapa->pixWidth;
  // Negated in 64 bits: the smallest int has no positive counterpart.
  const int64_t alto = -static_cast<int64_t>(mapa->pixHeight);
  info->height = static_cast<int32_t>(alto > INT32_MAX ? INT32_MAX : alto);
  info->flag = 0;
  info->bitsPerPixel = 24;
  if (info->settings) {
    DString ajustes = "cache_it=1\r\ncache_dx=";
    ajustes << mapa->cacheDx << "\r\ncache_dy=" << mapa->cacheDy
            << "\r\ncache_quality=0.5\r\ncache_multithread=1\r\nconstant_palete=0\r\ncache_disk=1\r\n"
               "concurrent=10\r\nbarritas=0\r\n";
    Envia(info->settings, ajustes);
  }
  info->handle = mapa;
  return true;
}

int32_t AbreZonaRemota(TInfoRaster* info, int32_t x1, int32_t x2, int32_t y1, int32_t y2, TBufferBits* buffer,
                       TCallbackTexto* error, void* progreso) {
  (void)y2;  // the zone's lower edge takes no part in the tile choice
  TMapaRemoto* mapa = info ? static_cast<TMapaRemoto*>(info->handle) : nullptr;
  if (!mapa || !buffer) {
    Envia(error, kErrorDatosNulos);
    return 0;
  }
  if (buffer->version < kVersionMinimaHost) {
    Envia(error, kErrorVersionHost);
    return 0;
  }
  // A zone narrower than one tile (or inverted) has no zoom level: log(0) is no number.
  const int64_t ancho = static_cast<int64_t>(x2) - x1;
  if (ancho < 256) {
    Envia(error, kErrorZonaEstrecha);
    return 0;
  }
  if (mapa->tipo < 0 || mapa->tipo > 2) {
    Envia(error, kErrorTipoCapa);
    return 0;
  }

  const bool hayServicioPlantillas = CargaPlantillas(mapa->http);

  mapa->contadorPeticiones = mapa->contadorPeticiones == INT32_MAX ? 1 : mapa->contadorPeticiones + 1;
  DString ruta = CarpetaTeselas();
  ruta << "zarn_rmtx_temp" << mapa->contadorPeticiones << '.' << mapa->formato;

  const double v = static_cast<double>(ancho / 256);
  DString url = mapa->servidorSecundario;
  const DString& plantilla = gPlantillas[mapa->tipo];

  if (mapa->tipo == 0 || mapa->tipo == 2) {
    const int z = ZoomImpreso(v);
    url << plantilla;
    // Printed with no decimals: nearest integer, halves away from zero.
    const int64_t x = std::llround(x1 / v / 256.0);
    const int64_t y = std::llround(y1 / v / 256.0);
    if (mapa->tipo == 2 && z < 2) return 2;
    url << "x=" << x << "&y=" << y << "&zoom=" << z;
  } else {
    const int z = static_cast<int>(std::log(v) / std::log(2.0));
    url << plantilla;
    // Above zoom 17 the whole world is smaller than one tile: no row lies inside it.
    if (z > 17) return -1;
    const double tx = x1 / v / 256.0;
    const double ty = y1 / v / 256.0;
    const int64_t n = int64_t{1} << (17 - z);
    const int64_t offset = z < 17 ? n : 0;
    int64_t x = static_cast<int64_t>(static_cast<double>(offset) + tx);
    const int64_t y = static_cast<int64_t>(ty);
    if (y < 0 || y > n - 1) return -1;
    // The world wraps east to west.
    x = ((x % n) + n) % n;
    url << ClaveQuadtree(z, x, y);
  }

  if (plantilla.IsEmpty() && !hayServicioPlantillas) {
    Envia(error, kErrorSinPlantillas);
    return 0;
  }

  char textoError[102] = {};
  char respuestaA[402] = {};
  char tipo[102] = {};
  if (!DescargaFichero(mapa->http, url, ruta, textoError, 100, progreso, respuestaA, 400, tipo, 100)) {
    TFitxUtils::Delete_File(ruta);
    Envia(error, textoError);
    return 0;
  }
  if (std::strcmp(tipo, "text/html") == 0) {
    TFitxUtils::Delete_File(ruta);
    Envia(error, kErrorOverzoom);
    return 0;
  }
  const int largo = ruta.Strlen();
  if (largo < 0 || static_cast<size_t>(largo) >= sizeof buffer->path_dib) {
    TFitxUtils::Delete_File(ruta);
    Envia(error, kErrorRutaLarga);
    return 0;
  }
  std::memcpy(buffer->path_dib, ruta.c_str(), static_cast<size_t>(largo) + 1);
  return 1;
}

void CierraRasterRemoto(TInfoRaster* info) {
  if (!info || !info->handle) return;
  delete static_cast<TMapaRemoto*>(info->handle);
  info->handle = nullptr;
}

bool LeeCalibracionRemota(const char* path, TCallbackTexto* respuesta, TCallbackTexto* error) {
  TMapaRemoto mapa;
  DString texto;
  if (!LeeDefinicionMapa(path, mapa, texto)) {
    Envia(error, texto);
    return false;
  }
  DString calibracion;
  if (!LeeTextoCalibracion(path, calibracion)) return false;
  if (calibracion.strstr("Remote=") >= 0) {
    Envia(respuesta, calibracion);
    return true;
  }
  DString aviso = "Error in ";
  aviso << path << " Please download it again from the Velmora internet map index";
  Envia(error, aviso);
  return false;
}

bool DescargaMapaRemoto(const char* nombre, const char* carpeta, TCallbackTexto* respuesta, TCallbackTexto* error,
                        void* progreso) {
  // The name becomes part of a URL and of a file path: only plain names are taken.
  if (!EsNombreSimple(nombre)) {
    Envia(error, kErrorNombreMapa);
    return false;
  }
  DString url = BaseServicioDescargas();
  url << "/download/plugins/" << nombre;
  TStringNomFitx destino;
  destino.Set_Path_y_Fitx(carpeta ? carpeta : "", nombre);
  // This export receives no HTTP service from the host, so the request goes to none.
  TServicioDescarga* servicio = nullptr;
  char textoError[102] = {};
  if (!DescargaFichero(servicio, url, destino, textoError, 100, progreso, nullptr, 0, nullptr, 0)) {
    Envia(error, textoError[0] ? textoError : kErrorSinServicioDescarga);
    return false;
  }
  Envia(respuesta, destino);
  return true;
}
