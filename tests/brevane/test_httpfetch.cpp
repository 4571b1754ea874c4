// The HTTP fetch core against a loopback server that this test starts on 127.0.0.1.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "HttpFetch.h"
#include "NomFitx.h"
#include "common/LoopbackHttpServer.h"
#include "SysUtils.h"
#include "ZarnPlugIn.h"
#include "common/TempFolder.h"

namespace {

using Respuesta = TLoopbackHttpServer::Respuesta;

// The bytes run 3, 10, 17 and so on; byte 36 is 255 and byte 37 wraps to 262 & 0xFF = 6. Zero
// bytes occur as well, so a transfer that treats the body as text does not pass.
std::string HttpfetchBinario(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  return s;
}

// The routes every test here uses.
Respuesta HttpfetchRutas(const std::string& destino) {
  Respuesta r;
  if (destino == "/texto") {
    r.cuerpo = "hola";
  } else if (destino == "/html") {
    // Mixed case and a charset parameter on purpose: the tests expect this to be reported as plain
    // "text/html".
    r.contentType = "Text/HTML; charset=UTF-8";
    r.cuerpo = "<html></html>";
  } else if (destino == "/binario") {
    r.contentType = "image/png";
    r.cuerpo = HttpfetchBinario(70000);
  } else if (destino == "/grande") {
    r.cuerpo = std::string(10000, 'x');
  } else if (destino == "/grande-sin-longitud") {
    r.cuerpo = std::string(10000, 'x');
    // Without an announced length the client can only find out that the body is too large by
    // counting what arrives.
    r.conLongitud = false;
  } else if (destino == "/vacio") {
    r.cuerpo.clear();
  } else if (destino == "/error500") {
    r.estado = 500;
    r.cuerpo = "broken";
  } else if (destino == "/redir") {
    r.estado = 302;
    // The extra header text goes out as written, so it has to bring its own line end.
    r.cabecerasExtra = "Location: /texto\r\n";
  } else if (destino == "/redir-fichero") {
    r.estado = 302;
    r.cabecerasExtra = "Location: file:///etc/hostname\r\n";
  } else if (destino == "/no-http") {
    r.crudo = "SSH-2.0-OpenSSH_9.2\r\n";
  } else if (destino == "/lento") {
    r.cuerpo = std::string(1000, 'y');
    r.pausa = true;
    // Ten of the 1000 bytes are sent before the server holds the connection; the stall test checks
    // that count in its result.
    r.pausaTras = 10;
  } else {
    r.estado = 404;
    r.contentType = "text/html";
    r.cuerpo = "<html>not found</html>";
  }
  return r;
}

class HttpFetchTest : public ::testing::Test {
 protected:
  TempFolder temp_{"httpfetch"};
  void SetUp() override {
    ASSERT_TRUE(servidor_.Activo());
    ASSERT_FALSE(temp_.path().empty());
    carpeta_ = temp_.path();
  }
  std::string Url(const std::string& ruta) const { return servidor_.Base() + ruta; }
  // Any stat failure counts as absent, not only a missing name.
  static bool Existe(const std::string& ruta) {
    struct stat st;
    return ::stat(ruta.c_str(), &st) == 0;
  }
  static std::string Lee(const std::string& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }

  // This process's partial file of a download to ruta.
  static std::string Parcial(const std::string& ruta) {
    // Uses the same helper name for the partial file as this process would, so the tests can check
    // that none is left behind.
    return TFitxUtils::Nombre_Temporal_Proceso(ruta.c_str(), ".part").c_str();
  }

  // Every test gets its own fixture and so its own server, whose request list starts empty; the
  // tests that compare the size of Registro() depend on that.
  TLoopbackHttpServer servidor_{HttpfetchRutas};
  std::string carpeta_;
};

TEST_F(HttpFetchTest, MemoryFetchReportsStatusMimeTypeAndBody) {
  struct Caso {
    const char* ruta;
    bool ok;
    THttpFetchFallo fallo;
    int estado;
    const char* mime;
    const char* cuerpo;
  } casos[] = {
      {"/texto", true, THttpFetchFallo::Ninguno, 200, "text/plain", "hola"},
      {"/html", true, THttpFetchFallo::Ninguno, 200, "text/html", "<html></html>"},
      {"/vacio", true, THttpFetchFallo::Ninguno, 200, "text/plain", ""},
      {"/redir", true, THttpFetchFallo::Ninguno, 200, "text/plain", "hola"},
      {"/nada", false, THttpFetchFallo::EstadoHttp, 404, "text/html", ""},
      {"/error500", false, THttpFetchFallo::EstadoHttp, 500, "text/plain", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ruta);
    // Starts with old content, so the cases with an empty expected body prove that the fetch
    // clears it. A 404 or 500 also leaves it empty: the server's error page is not handed back.
    std::string cuerpo = "previous";
    THttpFetchResultado r;
    EXPECT_EQ(HttpFetchMemoria(Url(c.ruta), cuerpo, THttpFetchOpciones(), r), c.ok);
    EXPECT_EQ(r.fallo, c.fallo);
    EXPECT_EQ(r.ok(), c.ok);
    // For "/redir" this is the 200 of the page finally reached, not the 302 on the way.
    EXPECT_EQ(r.estadoHttp, c.estado);
    EXPECT_EQ(r.tipoMime, c.mime);
    EXPECT_EQ(cuerpo, c.cuerpo);
    EXPECT_EQ(r.error.empty(), c.ok);
  }
}

TEST_F(HttpFetchTest, FileFetchWritesTheExactBytes) {
  const std::string ruta = carpeta_ + "/tile.png";
  THttpFetchResultado r;
  ASSERT_TRUE(HttpFetchFichero(Url("/binario"), ruta, THttpFetchOpciones(), r)) << r.error;
  EXPECT_EQ(r.estadoHttp, 200);
  EXPECT_EQ(r.tipoMime, "image/png");
  EXPECT_EQ(r.bytes, 70000);
  EXPECT_EQ(Lee(ruta), HttpfetchBinario(70000));
  EXPECT_FALSE(Existe(Parcial(ruta)));
}

TEST_F(HttpFetchTest, FailedFileFetchKeepsTheOldFileAndLeavesNothingElse) {
  const std::string ruta = carpeta_ + "/keep.txt";
  { std::ofstream(ruta) << "old"; }
  THttpFetchOpciones o;
  // Both 10000-byte routes break this limit, while the first two fail by their HTTP status, so one
  // loop covers both ways to fail.
  o.maxBytes = 1000;
  for (const char* destino : {"/nada", "/error500", "/grande", "/grande-sin-longitud"}) {
    SCOPED_TRACE(destino);
    THttpFetchResultado r;
    EXPECT_FALSE(HttpFetchFichero(Url(destino), ruta, o, r));
    EXPECT_FALSE(r.error.empty());
    // The old content survives even when body bytes had already arrived, so the transfer cannot be
    // writing straight into the destination.
    EXPECT_EQ(Lee(ruta), "old");
    EXPECT_FALSE(Existe(Parcial(ruta)));
  }
}

TEST_F(HttpFetchTest, SizeLimitStopsTheTransfer) {
  THttpFetchOpciones o;
  o.maxBytes = 1000;
  // The same body once with its length announced and once without; both must end with the same
  // error.
  for (const char* destino : {"/grande", "/grande-sin-longitud"}) {
    SCOPED_TRACE(destino);
    std::string cuerpo;
    THttpFetchResultado r;
    EXPECT_FALSE(HttpFetchMemoria(Url(destino), cuerpo, o, r));
    EXPECT_EQ(r.fallo, THttpFetchFallo::Demasiado);
    EXPECT_EQ(r.error, "Reply larger than 1000 bytes");
    // The part received before the limit was reached is not returned.
    EXPECT_TRUE(cuerpo.empty());
  }
  // Exactly at the limit is accepted.
  o.maxBytes = 10000;
  std::string cuerpo;
  THttpFetchResultado r;
  EXPECT_TRUE(HttpFetchMemoria(Url("/grande-sin-longitud"), cuerpo, o, r)) << r.error;
  EXPECT_EQ(cuerpo.size(), 10000u);
}

TEST_F(HttpFetchTest, CancelFlagEndsAStalledTransfer) {
  std::atomic<bool> cancelar{false};
  THttpFetchOpciones o;
  // One atomic has two roles: the fetch reads it as its cancel flag, and the progress function
  // sets it through the user pointer.
  o.cancelar = &cancelar;
  // Cancel as soon as the first body bytes arrived; the server then holds the connection.
  o.progreso = [](void* u, int64_t hechos, int64_t) {
    // Progress may be reported before any body byte has come. Waiting for a count above zero puts
    // the cancel inside the stall, where no further data arrives to wake the transfer.
    if (hechos > 0) static_cast<std::atomic<bool>*>(u)->store(true);
  };
  o.usuarioProgreso = &cancelar;
  const std::string ruta = carpeta_ + "/lento.bin";
  THttpFetchResultado r;
  EXPECT_FALSE(HttpFetchFichero(Url("/lento"), ruta, o, r));
  EXPECT_EQ(r.fallo, THttpFetchFallo::Cancelado);
  EXPECT_EQ(r.error, "Download cancelled");
  EXPECT_FALSE(Existe(ruta));
  EXPECT_FALSE(Existe(Parcial(ruta)));
}

TEST_F(HttpFetchTest, OnlyHttpAndHttpsAreFetched) {
  for (const char* url : {"", "file:///etc/hostname", "ftp://127.0.0.1/x", "/etc/hostname", "http://"}) {
    SCOPED_TRACE(url);
    std::string cuerpo;
    THttpFetchResultado r;
    EXPECT_FALSE(HttpFetchMemoria(url, cuerpo, THttpFetchOpciones(), r));
    EXPECT_EQ(r.fallo, THttpFetchFallo::Argumentos);
    EXPECT_TRUE(cuerpo.empty());
  }
  // A redirect to another scheme is refused too.
  std::string cuerpo;
  THttpFetchResultado r;
  EXPECT_FALSE(HttpFetchMemoria(Url("/redir-fichero"), cuerpo, THttpFetchOpciones(), r));
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(cuerpo.empty());
  // The one request is the redirecting page itself; its target was never asked for.
  EXPECT_EQ(servidor_.Registro().size(), 1u);
}

TEST_F(HttpFetchTest, AStalledTransferEndsAtTheStallLimitAndTheWholeTimeoutStays) {
  // The server sends 10 bytes and then nothing. Each case names the limit that must end the
  // fetch, the other one being far off: the reason reported says which limit ended it, and
  // the time taken is at least that limit (a busy machine can only make it longer), less the
  // millisecond or two by which libcurl's whole-millisecond timers may end it early (seen:
  // 999 ms for a 1000 ms limit, once in a full run).
  struct Caso {
    const char* nombre;
    // Bytes per second. The third case sets it to 0, which switches the stall limit off and leaves
    // only the whole timeout.
    int32_t velocidadMinima;
    int32_t lentoSegundos;
    int32_t timeoutTotalMs;
    bool fichero;  // into a file, else into memory
    const char* error;
  } casos[] = {
      {"stall", 100, 1, 60000, true, "Download stalled: less than 100 bytes a second for 1 seconds"},
      {"whole timeout beside a longer stall limit", 100, 60, 1000, true, "Download timed out after 1000 ms"},
      {"whole timeout without a stall limit", 0, 1, 1000, false, "Download timed out after 1000 ms"},
  };
  // In the first case 10 bytes stay below 100 a second for one second, long before the 60000 ms
  // timeout. In the second the stall limit needs 60 seconds, so the 1000 ms timeout comes first.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    THttpFetchOpciones o;
    o.velocidadMinima = c.velocidadMinima;
    o.lentoSegundos = c.lentoSegundos;
    o.timeoutTotalMs = c.timeoutTotalMs;
    const std::string ruta = carpeta_ + "/stalled.bin";
    std::string cuerpo = "previous";
    THttpFetchResultado r;
    const std::string url = Url("/lento");
    // A steady clock, so a change of the system time during the fetch cannot distort the measured
    // span.
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_FALSE(c.fichero ? HttpFetchFichero(url, ruta, o, r) : HttpFetchMemoria(url, cuerpo, o, r));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();
    EXPECT_EQ(r.fallo, THttpFetchFallo::Tiempo);
    EXPECT_EQ(r.error, c.error);
    EXPECT_GE(ms, 1000 - 5);  // both limits that end these fetches are one second
    // The count of bytes received is reported even though the fetch failed and its data was thrown
    // away.
    EXPECT_EQ(r.bytes, 10);
    EXPECT_FALSE(Existe(ruta));
    EXPECT_FALSE(Existe(Parcial(ruta)));
    // A file fetch is never given this string, so it keeps its old content; a failed memory fetch
    // empties it.
    EXPECT_EQ(cuerpo, c.fichero ? "previous" : "");
  }
}

TEST_F(HttpFetchTest, EachFailureNamesWhatFailed) {
  std::string cuerpo;
  // Shared by all the fetches of this test, so each call has to replace the reason and the text of
  // the one before.
  THttpFetchResultado r;
  EXPECT_FALSE(HttpFetchMemoria(Url("/no-http"), cuerpo, THttpFetchOpciones(), r));
  EXPECT_EQ(r.fallo, THttpFetchFallo::Red);
  // rfind with position 0 can only match at the start, so this tests the beginning of the message
  // and leaves the rest of it open.
  EXPECT_EQ(r.error.rfind("The server's reply is not HTTP", 0), 0u) << r.error;
  EXPECT_FALSE(HttpFetchMemoria(Url("/redir-fichero"), cuerpo, THttpFetchOpciones(), r));
  EXPECT_EQ(r.fallo, THttpFetchFallo::Argumentos);
  EXPECT_EQ(r.error, "Redirected to an address that is not http or https: file:///etc/hostname");
  EXPECT_FALSE(HttpFetchMemoria("ftp://127.0.0.1/x", cuerpo, THttpFetchOpciones(), r));
  EXPECT_EQ(r.error, "Only http and https addresses can be fetched");
}

TEST_F(HttpFetchTest, PartialFilesOfEndedProcessesAreRemovedBeforeAFetch) {
  const std::string ruta = carpeta_ + "/tile.png";
  // Gives a process id that is known to have ended. The child is waited for below, because until
  // then it would remain as a zombie and its id would still count as existing.
  const pid_t hijo = ::fork();
  // _exit leaves at once, without running exit handlers or flushing the output buffers copied from
  // the parent.
  if (hijo == 0) ::_exit(0);
  int estado = 0;
  ::waitpid(hijo, &estado, 0);
  const std::string muerto = ruta + "." + std::to_string(hijo) + ".part";
  // The parent of the test process is a different process that is still running, so a partial file
  // with its id has to be kept.
  const std::string vivo = ruta + "." + std::to_string(::getppid()) + ".part";
  { std::ofstream(muerto) << "left by a killed download"; }
  { std::ofstream(vivo) << "a running download"; }
  THttpFetchResultado r;
  ASSERT_TRUE(HttpFetchFichero(Url("/binario"), ruta, THttpFetchOpciones(), r)) << r.error;
  EXPECT_FALSE(Existe(muerto));
  EXPECT_TRUE(Existe(vivo));
  EXPECT_EQ(Lee(ruta), HttpfetchBinario(70000));
}

TEST_F(HttpFetchTest, UnwritableDestinationAndRefusedConnectionFail) {
  THttpFetchResultado r;
  // The fetch does not create missing folders; this is a file error, while the empty name below is
  // already refused as an argument.
  EXPECT_FALSE(HttpFetchFichero(Url("/texto"), carpeta_ + "/no/such/folder/x.txt", THttpFetchOpciones(), r));
  EXPECT_EQ(r.fallo, THttpFetchFallo::Fichero);
  EXPECT_FALSE(HttpFetchFichero(Url("/texto"), "", THttpFetchOpciones(), r));
  EXPECT_EQ(r.fallo, THttpFetchFallo::Argumentos);

  // A port nobody listens on: bind one, note it, close it.
  int puerto;
  {
    // The server only serves to obtain a free port. It is destroyed at the end of the block, so
    // the connection that follows is refused.
    TLoopbackHttpServer cerrado([](const std::string&) { return Respuesta(); }, 0, 0);
    puerto = cerrado.Puerto();
  }
  std::string cuerpo;
  EXPECT_FALSE(HttpFetchMemoria("http://127.0.0.1:" + std::to_string(puerto) + "/x", cuerpo,
                                THttpFetchOpciones(), r));
  EXPECT_EQ(r.fallo, THttpFetchFallo::Red);
  EXPECT_FALSE(r.error.empty());
  // No reply came, so there is no HTTP status to report.
  EXPECT_EQ(r.estadoHttp, 0);
}

// A request record as a plug-in builds it.
TPeticionDescarga Peticion(int32_t kind, const std::string& url) {
  TPeticionDescarga p;
  // Clears every pointer and text field. The tests build on this: a request without a reply buffer
  // or destination really has null there, and an untouched error text is empty.
  std::memset(&p, 0, sizeof p);
  p.size = sizeof(TPeticionDescarga);
  p.kind = kind;
  // Only the pointer is stored, so the caller's string must live until the request is done. That
  // is why the tests keep each address in a named variable instead of passing Url() directly.
  p.url = url.c_str();
  return p;
}

TEST_F(HttpFetchTest, HostServiceFetchesTextIntoTheReplyBuffer) {
  THttpServicioDescarga servicio;
  TServicioDescarga* s = servicio.Servicio();
  // The capacity includes the terminator: "hola" needs 5, and a capacity of 4 leaves room for 3
  // characters, hence "larger than 3 bytes". With a capacity of 1 only an empty reply fits.
  struct Caso {
    const char* ruta;
    int32_t capacidad;
    uint8_t ok;
    const char* texto;  // reply on success, error text on failure
  } casos[] = {
      {"/texto", 100, 1, "hola"},
      {"/texto", 5, 1, "hola"},  // exactly fits with its terminator
      {"/texto", 4, 0, "Reply larger than 3 bytes"},
      {"/vacio", 1, 1, ""},
      {"/texto", 1, 0, "Reply larger than 0 bytes"},
      {"/nada", 100, 0, "HTTP error 404"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.ruta) + " " + std::to_string(c.capacidad));
    const std::string url = Url(c.ruta);
    char buf[200];
    // A filler that no reply contains, so a write past the capacity shows. The buffer of 200 is
    // larger than the largest capacity, 100, so the byte checked below lies inside it.
    std::memset(buf, '#', sizeof buf);
    TPeticionDescarga p = Peticion(kPeticionTexto, url);
    p.reply = buf;
    p.capacity = c.capacidad;
    EXPECT_EQ(s->pide(s->user, &p), c.ok);
    if (c.ok) {
      EXPECT_STREQ(buf, c.texto);
      EXPECT_EQ(buf[c.capacidad], '#');  // nothing written beyond the capacity
    } else {
      EXPECT_STREQ(p.error, c.texto);
    }
  }
}

TEST_F(HttpFetchTest, HostServiceDownloadsFilesWithStatusAndMimeType) {
  THttpServicioDescarga servicio;
  TServicioDescarga* s = servicio.Servicio();
  const std::string ruta = carpeta_ + "/t.html";
  const std::string url = Url("/html");
  TMonitorProc monitor;
  TPeticionDescarga p = Peticion(kPeticionFichero, url);
  p.destino = ruta.c_str();
  p.progress = &monitor;
  ASSERT_EQ(s->pide(s->user, &p), 1) << p.error;
  // The status is handed back as text, not as a number.
  EXPECT_STREQ(p.replyA, "200");
  EXPECT_STREQ(p.contentType, "text/html");
  EXPECT_EQ(Lee(ruta), "<html></html>");
  // "<html></html>" is 13 bytes long.
  EXPECT_EQ(monitor.done, 13);

  // A failing download leaves no file and reports the reason.
  const std::string ruta404 = carpeta_ + "/t404.png";
  const std::string url404 = Url("/nada");
  // Building the record again clears the reply, the error text and the monitor left by the
  // previous request.
  p = Peticion(kPeticionFichero, url404);
  p.destino = ruta404.c_str();
  EXPECT_EQ(s->pide(s->user, &p), 0);
  EXPECT_STREQ(p.error, "HTTP error 404");
  EXPECT_FALSE(Existe(ruta404));

  // The host's monitor cancels.
  monitor.cancel = true;
  p = Peticion(kPeticionFichero, url);
  p.destino = ruta404.c_str();
  // The flag is set before the request starts and the address is one that worked above, so only
  // the monitor can make this fail.
  p.progress = &monitor;
  EXPECT_EQ(s->pide(s->user, &p), 0);
  EXPECT_STREQ(p.error, "Download cancelled");
  EXPECT_FALSE(Existe(ruta404));
}

TEST_F(HttpFetchTest, HostServiceRefusesBrokenRequests) {
  THttpServicioDescarga servicio;
  TServicioDescarga* s = servicio.Servicio();
  const std::string url = Url("/texto");
  char buf[10];

  TPeticionDescarga p = Peticion(kPeticionTexto, url);
  p.size = 20;  // an older, smaller record: nothing may be written into it
  p.reply = buf;
  p.capacity = 10;
  EXPECT_EQ(s->pide(s->user, &p), 0);
  // Still empty from the memset, so the refusal shows only in the return value.
  EXPECT_EQ(p.error[0], '\0');

  p = Peticion(kPeticionTexto, url);  // no reply buffer
  EXPECT_EQ(s->pide(s->user, &p), 0);
  EXPECT_STREQ(p.error, "No reply buffer");

  p = Peticion(kPeticionFichero, url);  // no destination
  EXPECT_EQ(s->pide(s->user, &p), 0);
  EXPECT_STREQ(p.error, "No destination file");

  p = Peticion(7, url);
  EXPECT_EQ(s->pide(s->user, &p), 0);
  EXPECT_STREQ(p.error, "Unknown request kind 7");

  p = Peticion(kPeticionTexto, "");
  // Replaces the pointer into the temporary string of the line before, which is already gone, and
  // so tests a null address.
  p.url = nullptr;
  EXPECT_EQ(s->pide(s->user, &p), 0);
  EXPECT_STREQ(p.error, "No address to fetch");

  // An error text longer than the field is cut and terminated.
  const std::string larga = "http://127.0.0.1:" + std::to_string(servidor_.Puerto()) + "/" + std::string(300, 'a');
  const std::string ruta = carpeta_ + "/no/such/" + std::string(200, 'b');
  p = Peticion(kPeticionFichero, larga);
  p.destino = ruta.c_str();
  EXPECT_EQ(s->pide(s->user, &p), 0);
  // 99 characters and then the terminator. The long folder name makes the full message longer than
  // that.
  EXPECT_EQ(std::strlen(p.error), 99u);
  // The destination fails before the server is contacted, so no request was made.
  EXPECT_EQ(servidor_.Registro().size(), 0u);
}

// Surrounding spaces and everything from the semicolon on are dropped, and an empty header value
// stays empty.
TEST(HttpTipoMime, TakesTheMediaTypeInLowerCase) {
  EXPECT_EQ(HttpTipoMime("text/html"), "text/html");
  EXPECT_EQ(HttpTipoMime(" Text/HTML ; charset=UTF-8"), "text/html");
  EXPECT_EQ(HttpTipoMime("image/JPEG"), "image/jpeg");
  EXPECT_EQ(HttpTipoMime(""), "");
}

}  // namespace

TEST(HttpPost, SendsTheBodyAndItsTypeAndNeverFollowsARedirect) {
  // This handler takes the whole request instead of just its path, because the test needs the
  // method, the headers and the body.
  TLoopbackHttpServer server([](const TLoopbackHttpServer::Peticion& p) {
    Respuesta r;
    if (p.destino == "/moved") {
      r.estado = 307;
      r.cabecerasExtra = "Location: /elsewhere\r\n";
      return r;
    }
    // The line end is part of the search text, so the value must stop there; a charset added after
    // it would count as untyped.
    const bool typed = p.cabeceras.find("Content-Type: application/x-www-form-urlencoded\r\n") != std::string::npos;
    // Echoes what arrived, so a single comparison in the test covers method, type and body.
    r.cuerpo = p.metodo + " " + (typed ? "typed " : "untyped ") + p.cuerpo;
    return r;
  });
  ASSERT_TRUE(server.Activo());
  std::string reply;
  THttpFetchResultado result;
  const std::string body = "a=1&b=" + std::string(5000, 'x');
  ASSERT_TRUE(HttpPostMemoria(server.Base() + "/form", body, "application/x-www-form-urlencoded", reply,
                              THttpFetchOpciones(), result))
      << result.error;
  EXPECT_EQ(reply, "POST typed " + body);
  // A 307 would send the body on: the post stops there.
  EXPECT_FALSE(HttpPostMemoria(server.Base() + "/moved", "secret=1", "application/x-www-form-urlencoded", reply,
                               THttpFetchOpciones(), result));
  // The redirect itself counts as the failure and is reported by its status, in contrast to the
  // fetch of "/redir", which follows.
  EXPECT_EQ(result.fallo, THttpFetchFallo::EstadoHttp);
  // The last path requested is still "/moved", so "/elsewhere" was never contacted.
  EXPECT_EQ(server.Registro().back(), "/moved");
  // Bad arguments are refused before anything is sent.
  const size_t sent = server.Registro().size();
  EXPECT_FALSE(HttpPostMemoria("file:///etc/passwd", "x", "text/plain", reply, THttpFetchOpciones(), result));
  // A line break inside the type would begin a header line of its own, so such a type is refused
  // as a bad argument.
  EXPECT_FALSE(HttpPostMemoria(server.Base(), "x", "text/plain\r\nX-Injected: 1", reply, THttpFetchOpciones(), result));
  EXPECT_EQ(result.fallo, THttpFetchFallo::Argumentos);
  // The unchanged count shows that neither refused call reached the server.
  EXPECT_EQ(server.Registro().size(), sent);
}
