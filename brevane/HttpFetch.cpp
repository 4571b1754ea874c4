#include "HttpFetch.h"

#include <curl/curl.h>

#include <errno.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <mutex>

#include "NomFitx.h"
#include "SysUtils.h"
#include "TextHelpers.h"
#include "ZarnPlugIn.h"

namespace {

void IniciaCurl() {
  // libcurl's global set-up is not safe to race; do it once and keep it for the process.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool EsquemaPermitido(const std::string& url) {
  auto prefijo = [&url](const char* p) {
    size_t n = std::char_traits<char>::length(p);
    if (url.size() <= n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  return prefijo("http://") || prefijo("https://");
}

// Where the body goes: memory or an open file.
struct TDestino {
  std::string* memoria = nullptr;
  std::FILE* fichero = nullptr;
  int64_t maxBytes = 0;
  int64_t bytes = 0;
  bool demasiado = false;
  bool errorEscritura = false;
  int errnoEscritura = 0;
  const THttpFetchOpciones* opciones = nullptr;
  // A POST: the body sent and its content type (null: a GET).
  const std::string* envio = nullptr;
  const std::string* tipoEnvio = nullptr;
  // The stall check: the current stretch began at inicioTramo with bytesTramo bytes moved; a
  // stretch of lentoSegundos seconds that moves fewer than velocidadMinima bytes a second ends
  // the transfer and sets estancado, so the result names the limit that really ended it.
  bool limiteLento = false;
  std::chrono::steady_clock::time_point inicioTramo;
  int64_t bytesTramo = 0;
  bool estancado = false;
};

size_t Escribe(char* datos, size_t tam, size_t n, void* usuario) {
  auto* d = static_cast<TDestino*>(usuario);
  const size_t len = tam * n;
  if (d->maxBytes > 0 && d->bytes + static_cast<int64_t>(len) > d->maxBytes) {
    d->demasiado = true;
    return 0;  // ends the transfer with a write error
  }
  if (d->memoria) {
    d->memoria->append(datos, len);
  } else if (d->fichero) {
    if (std::fwrite(datos, 1, len, d->fichero) != len) {
      d->errorEscritura = true;
      d->errnoEscritura = errno;
      return 0;
    }
  }
  d->bytes += static_cast<int64_t>(len);
  return len;
}

// libcurl calls this while the transfer runs, at least once a second even when nothing
// arrives.
int Progreso(void* usuario, curl_off_t total, curl_off_t hechos, curl_off_t, curl_off_t subidos) {
  auto* d = static_cast<TDestino*>(usuario);
  const THttpFetchOpciones& o = *d->opciones;
  if (o.progreso) o.progreso(o.usuarioProgreso, static_cast<int64_t>(hechos), static_cast<int64_t>(total));
  if (o.cancelar && o.cancelar->load()) return 1;  // aborts with CURLE_ABORTED_BY_CALLBACK
  if (d->limiteLento) {
    // Bytes either way count, so that a slow upload of a POST body is no stall.
    const int64_t movidos = static_cast<int64_t>(hechos) + static_cast<int64_t>(subidos);
    const auto ahora = std::chrono::steady_clock::now();
    if (movidos - d->bytesTramo >= static_cast<int64_t>(o.velocidadMinima) * o.lentoSegundos) {
      d->inicioTramo = ahora;  // fast enough over this stretch: a new one starts
      d->bytesTramo = movidos;
    } else if (ahora - d->inicioTramo >= std::chrono::seconds(o.lentoSegundos)) {
      d->estancado = true;
      return 1;
    }
  }
  return 0;
}

void Falla(THttpFetchResultado& r, THttpFetchFallo fallo, std::string texto) {
  r.fallo = fallo;
  r.error = std::move(texto);
}

// Runs one transfer into d and fills r. True on success.
bool Transfiere(const std::string& url, TDestino& d, const THttpFetchOpciones& opciones, THttpFetchResultado& r) {
  IniciaCurl();
  CURL* c = curl_easy_init();
  if (!c) {
    Falla(r, THttpFetchFallo::Red, "HTTP library unavailable");
    return false;
  }
  char errbuf[CURL_ERROR_SIZE] = {};
  d.opciones = &opciones;
  d.maxBytes = opciones.maxBytes;

  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // A POST body may carry credentials: it goes to the address given and nowhere else, so a
  // POST never follows a redirect (a 307 or 308 would send the body on to the new place).
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, d.envio ? 0L : 1L);
  curl_slist* cabeceras = nullptr;
  if (d.envio) {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, d.envio->data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(d.envio->size()));
    const std::string tipo = "Content-Type: " + *d.tipoEnvio;
    cabeceras = curl_slist_append(cabeceras, tipo.c_str());
    cabeceras = curl_slist_append(cabeceras, "Expect:");  // send the body at once
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabeceras);
  }
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // several threads fetch at once
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Escribe);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &d);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progreso);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &d);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "Ondrel");
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");  // whatever libcurl can decode
  if (opciones.timeoutConexionMs > 0)
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(opciones.timeoutConexionMs));
  if (opciones.timeoutTotalMs > 0)
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(opciones.timeoutTotalMs));
  if (opciones.maxBytes > 0)
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(opciones.maxBytes));
  // The stall limit is checked here (Progreso) rather than by libcurl's low-speed limit, whose
  // timeout cannot be told from the whole-transfer one.
  d.limiteLento = opciones.velocidadMinima > 0 && opciones.lentoSegundos > 0;

  // Timed here rather than read from libcurl afterwards: libcurl's own total time can fall a
  // little short of the limit that ended the transfer, while this clock starts earlier.
  const auto inicio = std::chrono::steady_clock::now();
  d.inicioTramo = inicio;
  const CURLcode rc = curl_easy_perform(c);
  const int64_t transcurridoMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();

  long estado = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &estado);
  r.estadoHttp = static_cast<int32_t>(estado);
  const char* ct = nullptr;
  if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &ct) == CURLE_OK && ct) {
    r.contentType = ct;
    r.tipoMime = HttpTipoMime(r.contentType);
  }
  r.bytes = d.bytes;
  // The address the last request went to (after redirects), and the time taken.
  const char* efectiva = nullptr;
  const std::string ultima =
      curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &efectiva) == CURLE_OK && efectiva ? efectiva : url;
  curl_off_t conectado = 0;
  curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &conectado);
  curl_easy_cleanup(c);
  curl_slist_free_all(cabeceras);

  if (d.demasiado || rc == CURLE_FILESIZE_EXCEEDED) {
    Falla(r, THttpFetchFallo::Demasiado, "Reply larger than " + std::to_string(opciones.maxBytes) + " bytes");
    return false;
  }
  if (d.errorEscritura) {
    Falla(r, THttpFetchFallo::Fichero,
          std::string("Cannot write the downloaded file: ") + std::strerror(d.errnoEscritura ? d.errnoEscritura : EIO));
    return false;
  }
  if (rc == CURLE_ABORTED_BY_CALLBACK && d.estancado) {
    Falla(r, THttpFetchFallo::Tiempo,
          "Download stalled: less than " + std::to_string(opciones.velocidadMinima) + " bytes a second for " +
              std::to_string(opciones.lentoSegundos) + " seconds");
    return false;
  }
  if (rc == CURLE_ABORTED_BY_CALLBACK) {
    Falla(r, THttpFetchFallo::Cancelado, "Download cancelled");
    return false;
  }
  if (rc == CURLE_OPERATION_TIMEDOUT) {
    // libcurl's own timeouts: the whole transfer's, or the connection's. Once connected only
    // the whole transfer's can end it. Before that, the time taken tells them apart; libcurl
    // counts in whole milliseconds and may end a transfer a millisecond or two before its
    // limit by this clock, hence the margin.
    constexpr int64_t kMargenRelojMs = 5;
    const bool total = opciones.timeoutTotalMs > 0 &&
                       (conectado > 0 || transcurridoMs + kMargenRelojMs >= opciones.timeoutTotalMs);
    if (total) {
      Falla(r, THttpFetchFallo::Tiempo, "Download timed out after " + std::to_string(opciones.timeoutTotalMs) + " ms");
    } else if (conectado == 0) {
      Falla(r, THttpFetchFallo::Tiempo, "No connection to the server within the time allowed");
    } else {
      Falla(r, THttpFetchFallo::Tiempo, "Download timed out");
    }
    return false;
  }
  if (rc == CURLE_UNSUPPORTED_PROTOCOL) {
    // The address was checked before the transfer: either a redirect led to another scheme,
    // or the server answered with something that is not HTTP.
    if (!EsquemaPermitido(ultima)) {
      Falla(r, THttpFetchFallo::Argumentos, "Redirected to an address that is not http or https: " + ultima);
    } else {
      Falla(r, THttpFetchFallo::Red,
            "The server's reply is not HTTP (" + std::string(errbuf[0] ? errbuf : curl_easy_strerror(rc)) + ")");
    }
    return false;
  }
  if (rc != CURLE_OK) {
    Falla(r, THttpFetchFallo::Red, errbuf[0] ? errbuf : curl_easy_strerror(rc));
    return false;
  }
  if (estado < 200 || estado > 299) {
    Falla(r, THttpFetchFallo::EstadoHttp, "HTTP error " + std::to_string(estado));
    return false;
  }
  return true;
}

}  // namespace

std::string HttpTipoMime(const std::string& contentType) {
  size_t fin = contentType.find(';');
  if (fin == std::string::npos) fin = contentType.size();
  return LowerAscii(Trimmed(contentType.substr(0, fin)));
}

bool HttpFetchMemoria(const std::string& url, std::string& cuerpo, const THttpFetchOpciones& opciones,
                      THttpFetchResultado& resultado) {
  resultado = THttpFetchResultado();
  cuerpo.clear();
  if (!EsquemaPermitido(url)) {
    Falla(resultado, THttpFetchFallo::Argumentos, "Only http and https addresses can be fetched");
    return false;
  }
  TDestino d;
  d.memoria = &cuerpo;
  if (!Transfiere(url, d, opciones, resultado)) {
    cuerpo.clear();
    return false;
  }
  return true;
}

bool HttpPostMemoria(const std::string& url, const std::string& envio, const std::string& tipo, std::string& cuerpo,
                     const THttpFetchOpciones& opciones, THttpFetchResultado& resultado) {
  resultado = THttpFetchResultado();
  cuerpo.clear();
  if (!EsquemaPermitido(url)) {
    Falla(resultado, THttpFetchFallo::Argumentos, "Only http and https addresses can be fetched");
    return false;
  }
  if (tipo.empty() || tipo.find_first_of("\r\n") != std::string::npos) {
    Falla(resultado, THttpFetchFallo::Argumentos, "A POST needs a content type of one line");
    return false;
  }
  TDestino d;
  d.memoria = &cuerpo;
  d.envio = &envio;
  d.tipoEnvio = &tipo;
  if (!Transfiere(url, d, opciones, resultado)) {
    cuerpo.clear();
    return false;
  }
  return true;
}

bool HttpDireccionLoopback(const std::string& url) {
  const size_t esquema = url.find("://");
  if (esquema == std::string::npos) return false;
  size_t inicio = esquema + 3;
  const size_t arroba = url.find('@', inicio);
  const size_t barra = url.find_first_of("/?#", inicio);
  if (arroba != std::string::npos && (barra == std::string::npos || arroba < barra)) return false;  // user info
  std::string host;
  if (inicio < url.size() && url[inicio] == '[') {
    const size_t cierre = url.find(']', inicio);
    if (cierre == std::string::npos) return false;
    host = url.substr(inicio, cierre - inicio + 1);
    inicio = cierre + 1;
  } else {
    size_t fin = url.find_first_of(":/?#", inicio);
    if (fin == std::string::npos) fin = url.size();
    host = url.substr(inicio, fin - inicio);
    inicio = fin;
  }
  host = LowerAscii(host);
  if (inicio < url.size() && url[inicio] != ':' && url[inicio] != '/' && url[inicio] != '?' && url[inicio] != '#')
    return false;
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

bool HttpDireccionSegura(const std::string& url) {
  std::string esquema = url.substr(0, std::min<size_t>(url.size(), 8));
  esquema = LowerAscii(esquema);
  if (esquema == "https://" && url.size() > 8) return true;
  return esquema.compare(0, 7, "http://") == 0 && HttpDireccionLoopback(url);
}

bool HttpFetchFichero(const std::string& url, const std::string& ruta, const THttpFetchOpciones& opciones,
                      THttpFetchResultado& resultado) {
  resultado = THttpFetchResultado();
  if (ruta.empty()) {
    Falla(resultado, THttpFetchFallo::Argumentos, "No destination file");
    return false;
  }
  if (!EsquemaPermitido(url)) {
    Falla(resultado, THttpFetchFallo::Argumentos, "Only http and https addresses can be fetched");
    return false;
  }
  // The file goes through the same path boundary as every other file of the system.
  const TStringNomFitx objetivo(Path_Sistema(DString(ruta.c_str())));
  const std::string destino = objetivo.c_str();
  // Partial files of this target left by killed processes go first; ours carries our id.
  TStringNomFitx prefijo(objetivo.nom_fitx_ext());
  prefijo << ".";
  TFitxUtils::Borra_Temporales_Huerfanos(TStringNomFitx(objetivo.npath()), prefijo, ".part");
  const std::string parcial = TFitxUtils::Nombre_Temporal_Proceso(objetivo, ".part").c_str();
  std::FILE* f = std::fopen(parcial.c_str(), "wb");
  if (!f) {
    Falla(resultado, THttpFetchFallo::Fichero, "Cannot create " + parcial + ": " + std::strerror(errno));
    return false;
  }
  TDestino d;
  d.fichero = f;
  bool ok = Transfiere(url, d, opciones, resultado);
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    Falla(resultado, THttpFetchFallo::Fichero, "Cannot write " + parcial + ": " + std::strerror(errno));
  }
  if (ok && std::rename(parcial.c_str(), destino.c_str()) != 0) {
    ok = false;
    Falla(resultado, THttpFetchFallo::Fichero, "Cannot replace " + ruta + ": " + std::strerror(errno));
  }
  if (!ok) std::remove(parcial.c_str());
  return ok;
}

// ---- The plug-in host's HTTP service ----------------------------------------------------

namespace {

// Copies text into a fixed field, cut to fit, always NUL-terminated.
template <size_t N>
void CopiaCampo(char (&campo)[N], const std::string& texto) {
  const size_t n = std::min(texto.size(), N - 1);
  std::memcpy(campo, texto.data(), n);
  campo[n] = '\0';
}

// Progress of one request: forwards to the host's monitor and merges its cancel flag with
// the service's own.
struct TProgresoPeticion {
  TMonitorProc* monitor = nullptr;
  const std::atomic<bool>* cancelarServicio = nullptr;
  std::atomic<bool> cancelar{false};
};

void ProgresoPeticion(void* usuario, int64_t hechos, int64_t total) {
  auto* p = static_cast<TProgresoPeticion*>(usuario);
  if (p->monitor) {
    p->monitor->done = static_cast<int32_t>(std::min<int64_t>(hechos, INT32_MAX));
    p->monitor->total = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
    if (p->monitor->cancel.load()) p->cancelar = true;
  }
  if (p->cancelarServicio && p->cancelarServicio->load()) p->cancelar = true;
}

}  // namespace

THttpServicioDescarga::THttpServicioDescarga(const THttpFetchOpciones& o) : opciones(o) {
  servicio_ = new TServicioDescarga();
  servicio_->reserved0 = 0;
  servicio_->pide = &THttpServicioDescarga::Pide;
  servicio_->user = this;
}

THttpServicioDescarga::~THttpServicioDescarga() { delete servicio_; }

uint8_t THttpServicioDescarga::Pide(void* usuario, TPeticionDescarga* p) {
  auto* self = static_cast<THttpServicioDescarga*>(usuario);
  // A record smaller than ours cannot be filled safely.
  if (!self || !p || p->size < static_cast<int32_t>(sizeof(TPeticionDescarga))) return 0;
  if (!p->url || !p->url[0]) {
    CopiaCampo(p->error, "No address to fetch");
    return 0;
  }

  TProgresoPeticion progreso;
  progreso.monitor = static_cast<TMonitorProc*>(p->progress);
  progreso.cancelarServicio = self->opciones.cancelar;
  THttpFetchOpciones o = self->opciones;
  o.cancelar = &progreso.cancelar;
  o.progreso = &ProgresoPeticion;
  o.usuarioProgreso = &progreso;
  if (progreso.monitor && progreso.monitor->cancel.load()) {
    CopiaCampo(p->error, "Download cancelled");
    return 0;
  }

  THttpFetchResultado r;
  if (p->kind == kPeticionTexto) {
    if (!p->reply || p->capacity <= 0) {
      CopiaCampo(p->error, "No reply buffer");
      return 0;
    }
    const int64_t cabe = static_cast<int64_t>(p->capacity) - 1;
    // (With room for the terminator only, the check after the fetch refuses any body.)
    if (cabe > 0) o.maxBytes = o.maxBytes > 0 ? std::min(o.maxBytes, cabe) : cabe;
    std::string cuerpo;
    if (!HttpFetchMemoria(p->url, cuerpo, o, r)) {
      CopiaCampo(p->error, r.error);
      return 0;
    }
    if (static_cast<int64_t>(cuerpo.size()) > cabe) {
      CopiaCampo(p->error, "Reply larger than " + std::to_string(cabe) + " bytes");
      return 0;
    }
    std::memcpy(p->reply, cuerpo.data(), cuerpo.size());
    p->reply[cuerpo.size()] = '\0';
    return 1;
  }
  if (p->kind == kPeticionFichero) {
    if (!p->destino || !p->destino[0]) {
      CopiaCampo(p->error, "No destination file");
      return 0;
    }
    if (!HttpFetchFichero(p->url, p->destino, o, r)) {
      CopiaCampo(p->error, r.error);
      return 0;
    }
    CopiaCampo(p->replyA, std::to_string(r.estadoHttp));
    CopiaCampo(p->contentType, r.tipoMime);
    return 1;
  }
  CopiaCampo(p->error, "Unknown request kind " + std::to_string(p->kind));
  return 0;
}
