/*
 * Keeps each account's login and token as entries of TSecretos under a key made from the service
 * name, while the signed-in services and one waiting secret live in process memory. GuardaSecreto
 * puts a secret in the slot and answers a random reference, and TomaSecreto gives the secret back
 * for that reference and empties the slot. One mutex guards both the signed-in set and the slot.
 * It is not recursive, so a method that holds it must not call another that takes it.
 */
#include "engine/Credentials.h"

#include <mutex>
#include <set>
#include <string>

#include "Services.h"
#include "engine/Journal.h"
#include "engine/Propiedades.h"

namespace {

// Allocated on first use and never freed, so that a call made while the program's statics are
// being destroyed still finds it. The session set and the slot live the same way.
std::mutex& Cerrojo() {
  static std::mutex* m = new std::mutex();
  return *m;
}
std::set<std::string>& Sesiones() {
  static std::set<std::string>* s = new std::set<std::string>();
  return *s;
}
// The slot: one reference and its secret (an empty reference: the slot is empty).
struct TRanura {
  std::string referencia;
  std::string secreto;
};
TRanura& Ranura() {
  static TRanura* r = new TRanura();
  return *r;
}

// Overwrites the bytes before the text goes, so that a freed block holds no password.
void Borra(std::string& text) {
  // Writes through a volatile pointer cannot be dropped as useless, although the text is cleared
  // right after.
  volatile char* p = text.empty() ? nullptr : &text[0];
  for (size_t i = 0; i < text.size(); i++) p[i] = 0;
  text.clear();
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string CodificaPorcentaje(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // The byte is taken as unsigned: 0xC3 gives indexes 12 and 3, so "%C3", where a negative char
  // would index before the table.
  for (unsigned char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '_' || c == '~' || c == '-';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string DecodificaPorcentaje(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); i++) {
    // The test on i + 2 keeps both digits inside the text, so a final "%4" is copied as it is.
    // Decoded output is not scanned again: "%2541" gives "%41", not "A".
    if (text[i] == '%' && i + 2 < text.size() && Hex(text[i + 1]) >= 0 && Hex(text[i + 2]) >= 0) {
      out += static_cast<char>(Hex(text[i + 1]) * 16 + Hex(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

Credentials::Credentials(const char* service) : service_(service ? service : "") {}

const std::vector<DString>& Credentials::GetCredentialServices() {
  static const std::vector<DString>* services = new std::vector<DString>{DString(kMyOndrel), DString("Trailnet")};
  return *services;
}

DString Credentials::Clave(const char* what) const {
  DString key("account.");
  key << service_ << "." << what;
  return key;
}

bool Credentials::IsLogIn() const {
  std::lock_guard<std::mutex> g(Cerrojo());
  return Sesiones().count(service_.c_str()) > 0;
}

void Credentials::SetLogIn(bool on) {
  std::lock_guard<std::mutex> g(Cerrojo());
  if (on)
    Sesiones().insert(service_.c_str());
  else
    Sesiones().erase(service_.c_str());
}

// Clears only what is in memory; stored logins and tokens stay.
void Credentials::ReiniciaSesiones() {
  std::lock_guard<std::mutex> g(Cerrojo());
  Sesiones().clear();
  Borra(Ranura().secreto);
  Ranura().referencia.clear();
}

DString Credentials::GetLogin() const { return TSecretos::Global().Get(Clave("login").c_str()); }

bool Credentials::SetLogin(const char* login) {
  DString error;
  return SetLogin(login, error);
}

bool Credentials::SetLogin(const char* login, DString& error) {
  TEngineJournal::Global().Addf("call Credentials(%s).SetLogin(\"%s\")", service_.c_str(), login ? login : "");
  if (!TSecretos::Global().Set(Clave("login").c_str(), login ? login : "", error)) {
    TEngineJournal::Global().Addf("account: the login of %s was not stored: %s", service_.c_str(), error.c_str());
    return false;
  }
  return true;
}

DString Credentials::GetToken() const { return TSecretos::Global().Get(Clave("token").c_str()); }

bool Credentials::SetToken(const char* token, DString& error) {
  return TSecretos::Global().Set(Clave("token").c_str(), token ? token : "", error);
}

DString Credentials::GuardaSecreto(const DString& secret) {
  DString reference("slot");
  reference << Rand::RandomText(24);
  std::lock_guard<std::mutex> g(Cerrojo());
  // One secret waits at a time: a new one wipes the one nobody took.
  Borra(Ranura().secreto);
  Ranura().referencia = reference.c_str();
  Ranura().secreto = secret.c_str();
  return reference;
}

bool Credentials::TomaSecreto(const DString& reference, DString& secret) {
  std::lock_guard<std::mutex> g(Cerrojo());
  TRanura& slot = Ranura();
  // An empty slot has an empty reference, so without the first test an empty reference would match
  // it and answer true.
  if (slot.referencia.empty() || slot.referencia != reference.c_str()) return false;
  // Copied out before the wipe below. A wrong reference never gets here and leaves the waiting
  // secret in place.
  secret = slot.secreto.c_str();
  Borra(slot.secreto);
  slot.referencia.clear();
  return true;
}

int32_t Credentials::SecretosPendientes() {
  std::lock_guard<std::mutex> g(Cerrojo());
  // Judged by the reference, so an empty secret still counts as waiting.
  return Ranura().referencia.empty() ? 0 : 1;
}
