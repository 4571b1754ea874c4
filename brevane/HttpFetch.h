// The one HTTP fetch core of the engine library stand-in, built on libcurl.
//
// A fetch reads one http:// or https:// URL either into memory or into a file. Every fetch
// has a size limit, a connection timeout, a whole-transfer timeout and a stall limit (a
// transfer slower than a few bytes a second for a short while ends), may be cancelled
// through a flag that another thread sets, and reports the HTTP status and the MIME type of
// the reply. Each call uses its own transfer handle, so any thread may fetch at any time.
//
// Only the schemes http and https are followed (redirects included, at most 5 of them), so
// a URL built from outside input cannot make the core read local files or other protocols.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// Why a fetch failed.
enum class THttpFetchFallo : int32_t {
  Ninguno = 0,   // success
  Argumentos,    // empty URL or path, or a scheme other than http/https
  Red,           // name resolution, connection or transfer error, or a reply that is not HTTP
  EstadoHttp,    // the server answered with a status outside 200..299
  Demasiado,     // the reply is larger than the size limit
  Cancelado,     // the cancel flag was set
  Tiempo,        // a timeout expired, or the transfer stalled
  Fichero,       // the destination file could not be written
};

// Settings of one fetch. The defaults suit tiles and small texts.
struct THttpFetchOpciones {
  // Largest reply body accepted, in bytes; 0 = no limit.
  int64_t maxBytes = 64 * 1024 * 1024;
  // Time allowed to connect, and for the whole transfer, in milliseconds; 0 = no limit.
  int32_t timeoutConexionMs = 15000;
  int32_t timeoutTotalMs = 120000;
  // A transfer that moves fewer than velocidadMinima bytes a second for lentoSegundos
  // seconds in a row has stalled and ends as Tiempo, long before the whole-transfer timeout
  // (the download thread is not held by a server that stopped sending). 0 in either: off.
  int32_t velocidadMinima = 64;
  int32_t lentoSegundos = 15;
  // Checked while the transfer runs; when it becomes true the fetch ends as Cancelado.
  // Not owned; may be null.
  const std::atomic<bool>* cancelar = nullptr;
  // Called from the fetching thread as bytes arrive (total is 0 while unknown). May be null.
  void (*progreso)(void* usuario, int64_t hechos, int64_t total) = nullptr;
  void* usuarioProgreso = nullptr;
};

// What a fetch reports. On failure the body (memory) is empty and no file is left behind.
struct THttpFetchResultado {
  THttpFetchFallo fallo = THttpFetchFallo::Ninguno;
  int32_t estadoHttp = 0;     // status of the last answer, 0 when none arrived
  std::string tipoMime;       // media type in lower case without parameters ("image/png")
  std::string contentType;    // the Content-Type header as sent
  int64_t bytes = 0;          // body bytes received
  std::string error;          // short English text on failure, empty on success

  bool ok() const { return fallo == THttpFetchFallo::Ninguno; }
};

// Fetches url into cuerpo (replaced). True on success (status 2xx, within the limit).
bool HttpFetchMemoria(const std::string& url, std::string& cuerpo, const THttpFetchOpciones& opciones,
                      THttpFetchResultado& resultado);

// Posts envio (a body of content type tipo, one line) to url and reads the reply into cuerpo
// (replaced), with the same schemes, limits, timeouts and cancel flag as a fetch. A POST never
// follows a redirect: the body goes only to the address given. True on success (status 2xx).
bool HttpPostMemoria(const std::string& url, const std::string& envio, const std::string& tipo, std::string& cuerpo,
                     const THttpFetchOpciones& opciones, THttpFetchResultado& resultado);

// Whether url's host is this machine's loopback address (127.0.0.1, localhost or [::1]).
bool HttpDireccionLoopback(const std::string& url);
// Whether url may carry a secret: https, or plain http to the loopback address only.
bool HttpDireccionSegura(const std::string& url);

// Fetches url into the file at ruta. The reply is written to a sibling file first
// (ruta.<process id>.part) and moved over ruta only on success, so a failed fetch leaves an
// existing file untouched; such sibling files of ruta left by processes that no longer run
// are removed first. The path goes through the utility library's path boundary. True on
// success.
bool HttpFetchFichero(const std::string& url, const std::string& ruta, const THttpFetchOpciones& opciones,
                      THttpFetchResultado& resultado);

// The media type of a Content-Type value: the part before ';', trimmed and lower-cased.
std::string HttpTipoMime(const std::string& contentType);

// ---- The plug-in host's HTTP service ----------------------------------------------------

struct TServicioDescarga;
struct TPeticionDescarga;

// A TServicioDescarga record (the plug-in interface's HTTP service) whose request function
// runs the fetch core:
// - kind 0 fetches the reply body into the request's reply buffer; a reply that does not fit
//   in its capacity (NUL included) fails;
// - kind 1 fetches into the destination file; on success reply text A is the HTTP status in
//   decimal and the content type is the reply's MIME type (lower case, no parameters);
// - on failure the error text (cut to fit) is in the request's error field.
// The request's progress object, when not null, is a TMonitorProc: it receives the bytes
// done and expected, and its cancel flag cancels the transfer.
// The record lives as long as this object; requests may come from any thread.
class THttpServicioDescarga {
 public:
  explicit THttpServicioDescarga(const THttpFetchOpciones& opciones = THttpFetchOpciones());
  ~THttpServicioDescarga();
  THttpServicioDescarga(const THttpServicioDescarga&) = delete;
  THttpServicioDescarga& operator=(const THttpServicioDescarga&) = delete;

  // The record to hand to plug-ins (owned by this object).
  TServicioDescarga* Servicio() { return servicio_; }

  // Limits, timeouts and cancel flag applied to every request; set before requests start.
  THttpFetchOpciones opciones;

 private:
  static uint8_t Pide(void* usuario, TPeticionDescarga* peticion);
  TServicioDescarga* servicio_;
};
