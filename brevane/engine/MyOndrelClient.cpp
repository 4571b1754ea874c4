/*
 * Carries account commands from the user-interface thread to a worker and back. Comanda, or
 * Respuesta for the login page's answers, checks the input and fills a TPeticion; Lanza posts it
 * on a thread; a TTerminada brings it back to Termina, which records the sign-in in Credentials or
 * reopens the login page through Pide. The request passes from one owner to the next, so its
 * fields need no lock. ocupado_ stays true from Lanza until the result is executed, and Comanda
 * tests it before a new request is built.
 */
#include "engine/MyOndrelClient.h"

#include <utility>
#include <vector>

#include "HttpFetch.h"
#include "Services.h"
#include "engine/Credentials.h"
#include "engine/Facade.h"
#include "engine/Journal.h"

namespace {

// The messages the login page shows when the client asks again (language keys).
constexpr const char* kSinServidor = "{E970}";
constexpr const char* kRechazado = "{E971}";
constexpr const char* kSinRespuesta = "{E972}";
constexpr const char* kNoSeguro = "{E973}";
constexpr const char* kRecordatorioEnviado = "{E974}";
constexpr const char* kSinClave = "{E975}";

// Account replies are a few short lines: anything larger is refused.
constexpr int64_t kMaxRespuesta = 64 * 1024;

// The message is closed by "!@" rather than by a space. Reintento(false, kSinClave) gives
// "/retryUserLogin /msg={E975}!@"; a failed reminder takes this form too, since registro is true
// for command 3181 alone.
DString Reintento(bool registro, const char* mensaje) {
  DString extra(registro ? "/retryNewRegister" : "/retryUserLogin");
  extra << " /msg=" << mensaje << "!@";
  return extra;
}

// Only the value is percent-encoded, so name must need no encoding. The first pair gets no '&':
// "login=x", then "login=x&token=y".
void Anyade(std::string& body, const char* name, const std::string& value) {
  if (!body.empty()) body += '&';
  body += name;
  body += '=';
  body += CodificaPorcentaje(value);
}

}  // namespace

struct MyOndrelClient::TPeticion {
  int32_t comanda = 0;
  bool silenciosa = false;  // a sign-in with the remembered token
  bool recordar = false;
  DString servicio;
  DString login;
  std::string url;
  std::string cuerpo;  // the form; may hold the password: wiped once sent
  // Whether the transfer worked, not whether the server accepted: a refusal can arrive with ok
  // true and is then found in respuesta.
  bool ok = false;
  std::string respuesta;
  std::string error;
};

struct MyOndrelClient::TTerminada : public TBasePostExecute {
  TTerminada(MyOndrelClient* c, std::weak_ptr<int> v, std::unique_ptr<TPeticion> p)
      : cliente(c), vida(std::move(v)), peticion(std::move(p)) {}
  void Execute() override {
    // Must come before any use of cliente, which dangles once the client is destroyed.
    if (vida.expired()) return;
    // Cleared before Termina, whose callbacks may lead to a new command that Comanda would
    // otherwise ignore as busy.
    cliente->ocupado_ = false;
    cliente->Termina(*peticion);
  }
  MyOndrelClient* cliente;
  std::weak_ptr<int> vida;
  std::unique_ptr<TPeticion> peticion;
};

MyOndrelClient::MyOndrelClient(TVelmoraEngineInterface& motor)
    : TElementoGPS(TElementoGPS::kTipoGenerico, Credentials::kMyOndrel), motor_(motor) {
  Credentials::ReiniciaSesiones();
}

MyOndrelClient::~MyOndrelClient() {
  // Dropped first, so that a result already posted, or posted during the join below, finds vida
  // expired. The join is needed because the worker reads cancelar_, a member of this object.
  vida_.reset();
  if (hilo_.joinable()) {
    stop = 1;
    cancelar_ = true;
    hilo_.join();
  }
}

void MyOndrelClient::EsperaPeticion() {
  if (hilo_.joinable()) hilo_.join();
}

DString MyOndrelClient::TextoPeticion(const char* extra) {
  DString text("/service=");
  text << Credentials::kMyOndrel << " /command=" << static_cast<int32_t>(kComandaRespuesta)
       << " /showNewRegister:" << static_cast<int32_t>(kComandaRegistro)
       << " /showRememberPassword:" << static_cast<int32_t>(kComandaRecordatorio) << " ";
  if (extra && *extra) text << extra << " ";
  return text;
}

// Trailing slashes and spaces go so that "/account/..." can be appended: "host/ /" becomes "host".
// A value made only of them becomes empty, which callers treat as no server.
DString MyOndrelClient::Servidor() const {
  std::string server = const_cast<TVelmoraEngineInterface&>(motor_).Config().servidorCuenta.GetValor().c_str();
  while (!server.empty() && (server.back() == '/' || server.back() == ' ')) server.pop_back();
  return DString(server.c_str());
}

bool MyOndrelClient::Comanda(const TCommandVelmoraadv& command, int32_t& answer) {
  const int32_t n = command.comanda;
  if (n != kComandaEntrar && n != kComandaSalir && n != kComandaRespuesta && n != kComandaRegistro &&
      n != kComandaRecordatorio)
    return false;
  answer = 1;
  if (n == kComandaSalir) {
    SalirDe(command.parametro);
    return true;
  }
  if (ocupado_) {
    J().Addf("account: command %d ignored, a request is still running", static_cast<int>(n));
    return true;
  }
  if (n != kComandaEntrar) {
    Respuesta(n, command.parametro);
    return true;
  }
  userHasCancelled = false;
  Credentials account(Credentials::kMyOndrel);
  if (account.IsLogIn()) {
    J().Add("account: MyOndrel is signed in already");
    return true;
  }
  const DString token = account.GetToken();
  const DString login = account.GetLogin();
  const DString server = Servidor();
  DString url(server);
  url << "/account/login";
  // Without a token, login, server or acceptable address the page opens with no message: the user
  // has not tried anything yet. The address is tested before the token is put in a form.
  if (token.IsEmpty() || login.IsEmpty() || server.IsEmpty() || !HttpDireccionSegura(url.c_str())) {
    Pide("");
    return true;
  }
  auto p = std::make_unique<TPeticion>();
  // Sent as an ordinary login, so Termina takes the same path; silenciosa alone makes a failure
  // open the page without a message.
  p->comanda = kComandaRespuesta;
  p->silenciosa = true;
  p->recordar = true;
  p->servicio = Credentials::kMyOndrel;
  p->login = login;
  p->url = url.c_str();
  Anyade(p->cuerpo, "login", login.c_str());
  Anyade(p->cuerpo, "token", token.c_str());
  J().Addf("account: signing in to MyOndrel with the remembered token at %s", p->url.c_str());
  Lanza(std::move(p));
  return true;
}

void MyOndrelClient::Respuesta(int32_t command, const DString& parameter) {
  const std::string text = parameter.c_str();
  if (text.find("/userCancelled") != std::string::npos) {
    userHasCancelled = true;
    J().Add("account: the user cancelled the sign-in");
    Avisa();
    return;
  }
  const bool registro = command == kComandaRegistro;
  DString service = parameter.GetParam("/credentials=", " ");
  if (service.IsEmpty()) service = Credentials::kMyOndrel;
  Credentials account(service.c_str());
  // The login comes from Credentials, not from the parameter, so it must be stored there before
  // this command arrives.
  const DString login = account.GetLogin();
  const DString reference = parameter.GetParam("/pwd=", " ");
  DString password;
  // Taking the password uses it up, even if a check below fails, so each retry needs a new "/pwd="
  // reference.
  const bool conClave = !reference.IsEmpty() && Credentials::TomaSecreto(reference, password);
  if (command != kComandaRecordatorio && !conClave) {
    motor_.Log("account: the answer carries no password that is still waiting", true);
    Pide(Reintento(registro, kSinClave).c_str());
    return;
  }
  const DString server = Servidor();
  if (server.IsEmpty()) {
    motor_.Log("account: no account server is configured (setting account.server)", true);
    Pide(Reintento(registro, kSinServidor).c_str());
    return;
  }
  DString url(server);
  url << (registro ? "/account/register" : command == kComandaRecordatorio ? "/account/remind" : "/account/login");
  if (!HttpDireccionSegura(url.c_str())) {
    DString line("account: refused to send credentials to ");
    line << url << ": only https, or http to this machine";
    motor_.Log(line.c_str(), true);
    Pide(Reintento(registro, kNoSeguro).c_str());
    return;
  }
  auto p = std::make_unique<TPeticion>();
  p->comanda = command;
  p->recordar = parameter.GetParam("/remember=", " ") == "1";
  p->servicio = service;
  p->login = login;
  p->url = url.c_str();
  Anyade(p->cuerpo, "login", login.c_str());
  if (command != kComandaRecordatorio) {
    std::string clave = password.c_str();
    Anyade(p->cuerpo, "password", clave);
    for (char& ch : clave) ch = 0;
  }
  if (registro) {
    // Decoded first because Anyade encodes again: "a%20b" sent as it came would turn into
    // "a%2520b".
    Anyade(p->cuerpo, "name", DecodificaPorcentaje(parameter.GetParam("/name=", "!@").c_str()));
    Anyade(p->cuerpo, "surname", DecodificaPorcentaje(parameter.GetParam("/surname=", "!@").c_str()));
    Anyade(p->cuerpo, "newsletter", parameter.GetParam("/newsletter=", " ") == "1" ? "1" : "0");
  }
  J().Addf("account: posting to %s for %s", p->url.c_str(), login.c_str());
  Lanza(std::move(p));
}

void MyOndrelClient::Lanza(std::unique_ptr<TPeticion> peticion) {
  // Assigning to a std::thread that is still joinable ends the process, so even a finished worker
  // has to be joined.
  if (hilo_.joinable()) hilo_.join();  // the last one has ended: its result was delivered
  ocupado_ = true;
  cancelar_ = false;
  TPeticion* p = peticion.release();
  // Taken here, on the user-interface thread: the destructor may drop vida_ while the worker runs.
  std::weak_ptr<int> vida = vida_;
  hilo_ = std::thread([this, p, vida] {
    std::unique_ptr<TPeticion> own(p);
    THttpFetchOpciones options;
    options.maxBytes = kMaxRespuesta;
    options.timeoutTotalMs = 30000;
    options.cancelar = &cancelar_;
    THttpFetchResultado result;
    own->ok = HttpPostMemoria(own->url, own->cuerpo, "application/x-www-form-urlencoded", own->respuesta, options,
                              result);
    // The form is overwritten as soon as the post returns, whether it worked or not, so the
    // request travels back without it.
    for (char& ch : own->cuerpo) ch = 0;
    own->cuerpo.clear();
    own->error = result.error;
    TBasePostExecute::Post(new TTerminada(this, vida, std::move(own)));
  });
}

// "STATUS=OK\r\nTOKEN=abc\r\n" splits into two lines and gives true with token "abc". The status
// must be the very first line, so a blank line before it means false; token is filled even then.
bool MyOndrelClient::LeeRespuesta(const std::string& reply, std::string& token) {
  // The reply's lines: "STATUS=OK" first, then "TOKEN=<token>".
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < reply.size()) {
    size_t end = reply.find('\n', start);
    if (end == std::string::npos) end = reply.size();
    std::string line = reply.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  token.clear();
  for (const std::string& line : lines)
    if (line.compare(0, 6, "TOKEN=") == 0) token = line.substr(6);
  return !lines.empty() && lines[0] == "STATUS=OK";
}

void MyOndrelClient::Termina(TPeticion& p) {
  const bool registro = p.comanda == kComandaRegistro;
  std::string token;
  const bool ok = p.ok && LeeRespuesta(p.respuesta, token);
  if (!ok) {
    DString line("account: ");
    line << p.url.c_str() << " -> " << (p.ok ? "refused" : p.error.c_str());
    motor_.Log(line.c_str(), true);
    if (p.silenciosa) {
      Pide("");
    } else {
      Pide(Reintento(registro, p.ok ? kRechazado : kSinRespuesta).c_str());
    }
    return;
  }
  // Returns before SetLogIn: an accepted reminder signs nobody in, it only reopens the login page
  // with a notice.
  if (p.comanda == kComandaRecordatorio) {
    J().Addf("account: password reminder sent for %s", p.login.c_str());
    Pide(Reintento(false, kRecordatorioEnviado).c_str());
    return;
  }
  Credentials account(p.servicio.c_str());
  account.SetLogIn(true);
  DString error;
  // Three outcomes: a remembered sign-in stores the new token; an interactive one without a usable
  // token to keep erases the old one; a silent one whose reply brings no token keeps the token it
  // used, so the next silent sign-in still works. A '\r' inside the line survives LeeRespuesta,
  // hence the check.
  if (p.recordar && !token.empty() && token.find_first_of("\r\n") == std::string::npos) {
    if (!account.SetToken(token.c_str(), error)) motor_.Log(error.c_str(), true);
  } else if (!p.silenciosa && !account.SetToken("", error)) {
    motor_.Log(error.c_str(), true);
  }
  J().Addf("account: %s signed in as %s%s", p.servicio.c_str(), p.login.c_str(), p.silenciosa ? " (remembered)" : "");
  Avisa();
}

// command lives on this stack frame and args only points to it, so a receiver must not keep the
// pointer after Dispara returns.
void MyOndrelClient::Pide(const char* extra) {
  TCommandVelmoraadv command(kComandaPideEntrada, TextoPeticion(extra).c_str());
  TArgsCallback args;
  args.comando = &command;
  args.flag = true;
  motor_.Dispara(ECallback::EjecutaComanda, args);
}

void MyOndrelClient::SalirDe(const DString& service) {
  Credentials account(service.c_str());
  // The session ends before the token is erased, so a failed write is logged but the service is
  // still signed out.
  account.SetLogIn(false);
  DString error;
  if (!account.SetToken("", error)) motor_.Log(error.c_str(), true);
  J().Addf("account: %s signed out", service.c_str());
  Avisa();
}

void MyOndrelClient::Avisa() {
  TArgsCallback args;
  args.elemento = this;
  motor_.Dispara(ECallback::DatosModif, args);
}
