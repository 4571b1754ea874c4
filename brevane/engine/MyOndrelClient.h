// MyOndrelClient: the engine's client of the online account. It signs in (silently with a
// remembered token, or by asking the program for the login page, command 545), registers,
// asks for a password reminder and signs out, talking to the account server of the
// "account.server" setting over HTTP(S).
//
// Sign-in: command 200 signs in with the remembered token when there is one; otherwise, or
// when the server refuses the token, it asks with 545 and the parameter text
// "/service=MyOndrel /command=3180 /showNewRegister:3181 /showRememberPassword:3182 ...".
// The page answers with that command: "/pwd=" carries the reference of the password in the
// one-shot slot of Credentials (taken once here), name and surname are percent-encoded.
// The client posts a form to "<server>/account/login" (3180), "/account/register" (3181) or
// "/account/remind" (3182). A reply whose first line is "STATUS=OK" signs in; a line
// "TOKEN=<token>" gives the token that "/remember=1" keeps in the secrets file (never the
// password). Any other reply, a failed transfer or no server at all asks again
// ("/retryUserLogin" and a message). Command 3067 with a service name signs out and deletes
// the token. " /userCancelled " sets userHasCancelled and tells the pages.
//
// The password goes only in a POST body to an https address (plain http only to this
// machine's loopback address) and never follows a redirect.
//
// Threads: commands run on the user-interface thread; a request runs on a worker thread of
// its own and its result comes back on the user-interface thread at the next beat. One
// request at a time; a command arriving meanwhile is journaled and ignored.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "DString.h"
#include "engine/Elements.h"

class TVelmoraEngineInterface;
class TCommandVelmoraadv;

class MyOndrelClient : public TElementoGPS {
 public:
  enum : int32_t {
    kComandaEntrar = 200,       // sign in (silently when a token is remembered)
    kComandaPideEntrada = 545,  // the program's login page
    kComandaSalir = 3067,       // sign out of the service named by the parameter
    kComandaRespuesta = 3180,   // the login page's answer: sign in
    kComandaRegistro = 3181,    // the login page's answer: a new registration
    kComandaRecordatorio = 3182 // the login page's answer: a password reminder
  };

  explicit MyOndrelClient(TVelmoraEngineInterface& motor);
  ~MyOndrelClient() override;

  // Runs command when it is one of the client's; false otherwise (answer untouched).
  bool Comanda(const TCommandVelmoraadv& command, int32_t& answer);
  // Waits until the running request (if any) has ended on its worker (tests); its result
  // reaches the engine at the next beat.
  void EsperaPeticion();
  bool Ocupado() const { return ocupado_.load(); }

  // The parameter text of the login request, with extra appended (a flag and a message).
  static DString TextoPeticion(const char* extra);
  // The account server's reply: true when its first line is "STATUS=OK"; token is the text
  // after "TOKEN=" on the last line that begins so (empty without one).
  static bool LeeRespuesta(const std::string& reply, std::string& token);
  // The account server's address: the "account.server" setting without trailing "/".
  DString Servidor() const;

  // Set by "/userCancelled": the user cancelled the sign-in.
  std::atomic<bool> userHasCancelled{false};
  // The client's own stop byte: set when it stops a request itself (the engine closing).
  std::atomic<uint8_t> stop{0};

 private:
  struct TPeticion;
  struct TTerminada;
  // The account answer of the login page: command is 3180, 3181 or 3182.
  void Respuesta(int32_t command, const DString& parameter);
  void Pide(const char* extra);
  void SalirDe(const DString& service);
  void Lanza(std::unique_ptr<TPeticion> peticion);
  void Termina(TPeticion& peticion);
  void Avisa();

  TVelmoraEngineInterface& motor_;
  std::thread hilo_;
  std::atomic<bool> ocupado_{false};
  std::atomic<bool> cancelar_{false};
  std::shared_ptr<int> vida_ = std::make_shared<int>(0);  // the results handed to the beat check it
};
