// The online accounts the engine knows: Credentials names one service and reads and changes
// its account (the login, whether it is signed in now, the remembered sign-in token), and
// hands a password from a page to the account client without the password ever travelling
// in a text (the one-shot secret slot).
//
// Where things live: the login and the sign-in token are kept in the owner-only secrets file
// of the application-data folder (TSecretos), never in the configuration store; the
// signed-in state lasts while the engine runs. The password itself is never stored: it waits
// in the slot until the client takes it, once.
//
// Every operation may be called from any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "DString.h"

#include <string>

// Every byte outside A-Z, a-z, 0-9 and ". _ ~ -" as "%XX" (upper-case hex); a plain text
// stays as it is. Used for values that travel in command texts and form bodies.
std::string CodificaPorcentaje(const std::string& text);
// The reverse: each "%XX" becomes its byte; a "%" without two hex digits stays as it stands.
std::string DecodificaPorcentaje(const std::string& text);

class Credentials {
 public:
  // The engine's own online account.
  static constexpr const char* kMyOndrel = "MyOndrel";

  explicit Credentials(const char* service);

  // The services the user may sign in to, in the order they are listed: the engine's own
  // account and a second provider.
  static const std::vector<DString>& GetCredentialServices();

  const DString& GetService() const { return service_; }
  // Whether the service is signed in now.
  bool IsLogIn() const;
  // The login last given for the service (empty when none).
  DString GetLogin() const;
  // Stores the login (journaled); an empty login forgets it. False with the reason in error
  // when the secrets file cannot be written.
  bool SetLogin(const char* login);
  bool SetLogin(const char* login, DString& error);

  // The engine's side: the signed-in state, and the token the server gave to sign in again
  // without a password (empty: none; SetToken with an empty text deletes it).
  void SetLogIn(bool on);
  DString GetToken() const;
  bool SetToken(const char* token, DString& error);

  // Every service signed out (a new engine starts so).
  static void ReiniciaSesiones();

  // ---- The one-shot secret slot ----
  // Keeps secret and answers its reference: a text of letters and digits that may travel in a
  // posted command text in place of the secret. The slot holds one secret: a new one wipes
  // a secret that nobody took (as does a new engine).
  static DString GuardaSecreto(const DString& secret);
  // The secret kept under reference, taken out of the slot (a second call finds nothing).
  // False for an unknown or already taken reference.
  static bool TomaSecreto(const DString& reference, DString& secret);
  // Number of secrets waiting: 0 or 1 (tests).
  static int32_t SecretosPendientes();

 private:
  DString Clave(const char* what) const;
  DString service_;
};
