/*
 * Keeps the list of friends and their chats, and exchanges messages and attachments with the
 * account server. Calls on the user-interface thread copy what a request needs into a job, and one
 * worker thread runs the jobs in order. A job never touches a chat: it posts its result back
 * through TBasePostExecute, and the beat applies it on the user-interface thread. Posted results
 * find their friend again by name, since the friend may have been removed meanwhile. A beat hook
 * polls the chat that is open, one request at a time.
 */
#include "engine/Amigos.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "HttpFetch.h"
#include "Services.h"
#include "SysUtils.h"
#include "TextHelpers.h"
#include "engine/Credentials.h"
#include "engine/Facade.h"
#include "engine/Journal.h"
#include "engine/JsonReader.h"

namespace {

// Work handed to the user-interface thread; dropped once its owner went.
class TEnInterfaz : public TBasePostExecute {
 public:
  // Pairs the work with a weak pointer to the service's life token. The work captures the service
  // as a plain pointer, so Execute must check the token before it calls; the destructor of the
  // service runs on the same thread as the beat or the check would prove nothing.
  TEnInterfaz(std::weak_ptr<int> vida, std::function<void()> fn) : vida_(std::move(vida)), fn_(std::move(fn)) {}
  void Execute() override {
    if (!vida_.expired()) fn_();
  }

 private:
  std::weak_ptr<int> vida_;
  std::function<void()> fn_;
};

}  // namespace

// The chat keeps a pointer back to its friend, so a friend must not move in memory. The service
// holds each one through a unique_ptr, which keeps the address when the list grows or shrinks.
TFriend::TFriend(const char* name) : TElementoGPS(TElementoGPS::kTipoGenerico, name), chat_(DString(name)) {
  chat_.SetParentFriend(this);
}

TServicioAmigos::TServicioAmigos(TVelmoraEngineInterface& motor) : motor_(motor) {
  // The demo's friends.
  for (const char* name : {"Ana", "Ben"}) amigos_.push_back(std::make_unique<TFriend>(name));
  // The hook holds a plain pointer to this service, so the destructor has to remove it.
  gancho_ = TBasePostExecute::AddBeatHook(&TServicioAmigos::Latido, this);
}

// Publishes the number of friends and of unread messages as live fields. AbreChat, QuitaAmigo and
// the result of a poll call it after changing either count.
void TServicioAmigos::ActualizaCampos() {
  const struct {
    TEnumCampo campo;
    int32_t valor;
  } campos[] = {{391, static_cast<int32_t>(amigos_.size())}, {394, sinLeer_}};
  for (const auto& c : campos) {
    TValCampo v;
    v.numero = c.valor;
    v.texto << c.valor;
    v.valido = true;
    motor_.SetCampoVivo(c.campo, v);
  }
}

// The order matters. Removing the hook stops new polls, dropping the token disarms results already
// posted, and the cancel flag asks a running transfer to end. Only then is the worker told to stop
// and joined, because its jobs use this object until they return.
TServicioAmigos::~TServicioAmigos() {
  TBasePostExecute::RemoveBeatHook(gancho_);
  vida_.reset();
  cancelar_ = true;
  {
    // The flag is set under the lock so that the worker cannot test it, miss the notification and
    // then sleep for good, which would block the join below.
    std::lock_guard<std::mutex> g(mutex_);
    parar_ = true;
    cola_.clear();
  }
  hay_.notify_all();
  // The worker exists only once Encola has queued a first job.
  if (hilo_.joinable()) hilo_.join();
}

// Gives the first friend with exactly this name; null counts as an empty name. The pointer is
// valid until QuitaAmigo removes that friend, so jobs keep the name instead.
TFriend* TServicioAmigos::Amigo(const char* name) const {
  for (const auto& f : amigos_)
    if (f->GetNombre() == (name ? name : "")) return f.get();
  return nullptr;
}

// Compares addresses without reading the element, so one that is not in the list simply gives
// null.
TFriend* TServicioAmigos::AmigoDe(const TElementoGPS* element) const {
  if (!element) return nullptr;
  for (const auto& f : amigos_)
    if (f.get() == element) return f.get();
  return nullptr;
}

TFriendChat* TServicioAmigos::ChatDe(const TElementoGPS* element) const {
  TFriend* f = AmigoDe(element);
  if (!f) return nullptr;
  // The status bitmap is fetched again on each call, so the chat is handed out with the one the
  // cache gives now.
  f->Chat().SetBitmapEstados(motor_.CacheBMP_GetDIB("chat_messages_status"));
  return &f->Chat();
}

bool TServicioAmigos::ConoceChat(const TFriendChat* chat) const {
  for (const auto& f : amigos_)
    if (&f->Chat() == chat) return true;
  return false;
}

bool TServicioAmigos::QuitaAmigo(const char* name) {
  for (size_t i = 0; i < amigos_.size(); i++) {
    if (amigos_[i]->GetNombre() != (name ? name : "")) continue;
    // Must happen before the erase below, which deletes the friend: Sondea and Latido would
    // otherwise go on using abierto_. Requests under way for this friend find no one by that name
    // and change no chat.
    if (abierto_ == amigos_[i].get()) abierto_ = nullptr;
    J().Addf("friends: %s removed", name);
    amigos_.erase(amigos_.begin() + static_cast<std::ptrdiff_t>(i));
    ActualizaCampos();
    return true;
  }
  return false;
}

bool TServicioAmigos::AbreChat(const DString& name) {
  // An empty name opens the first friend, if there is one.
  TFriend* f = name.IsEmpty() ? (amigos_.empty() ? nullptr : amigos_[0].get()) : Amigo(name.c_str());
  if (!f) {
    J().Addf("friends: no friend \"%s\"", name.c_str());
    return false;
  }
  abierto_ = f;
  // One counter serves all chats, so opening any of them sets it back to zero.
  sinLeer_ = 0;
  ActualizaCampos();
  // Starts the interval afresh, so Latido polls no sooner than one full interval after the
  // opening.
  ultimoSondeo_ = GetTickCountAdv();
  TArgsCallback args;
  args.elemento = f;
  args.entero1 = 0x40;
  args.texto1 = f->GetNombre();
  motor_.Dispara(ECallback::Listas, args);
  return true;
}

void TServicioAmigos::CierraChat(const TElementoGPS* element) {
  // Closing a chat other than the open one has no effect. Once nothing is open polling stops, and
  // messages from a poll still under way count as unread.
  if (element && element == abierto_) abierto_ = nullptr;
}

// Gives the chat's base address on the server, without a doubled slash. An empty result means that
// no server is configured, and each caller checks for it.
std::string TServicioAmigos::Direccion(const TFriend& f) const {
  std::string server = motor_.Config().servidorCuenta.GetValor().c_str();
  while (!server.empty() && server.back() == '/') server.pop_back();
  if (server.empty()) return "";
  return server + "/chat/" + CodificaPorcentaje(f.GetNombre().c_str());
}

std::string TServicioAmigos::JsonMensaje(const DString& text) {
  TJson j;
  j["text"] = std::string(text.c_str());
  // Invalid UTF-8 is replaced rather than refused: the message still goes.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// All or nothing: one malformed message empties out and fails the whole reply, so a chat never
// receives part of one. It runs on the worker and touches only its arguments.
bool TServicioAmigos::LeeMensajes(const std::string& json, std::vector<TMensaje>& out, std::string& error) {
  out.clear();
  // Checked before parsing, so that an oversized reply costs no parsing work.
  if (static_cast<int64_t>(json.size()) > kMaxRespuesta) {
    error = "reply larger than " + std::to_string(kMaxRespuesta) + " bytes";
    return false;
  }
  // With exceptions turned off, broken JSON gives a discarded value, which the next test catches.
  // That test must confirm an object before it looks inside.
  TJson j = TJson::parse(json, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("messages") || !j["messages"].is_array()) {
    error = "not a message list";
    return false;
  }
  if (j["messages"].size() > kMaxMensajes) {
    error = "more than " + std::to_string(kMaxMensajes) + " messages";
    return false;
  }
  for (const auto& m : j["messages"]) {
    // The id must be a whole number: 7 passes, 7.5 and "7" do not.
    if (!m.is_object() || !m.contains("id") || !m["id"].is_number_integer() || !m.contains("text") ||
        !m["text"].is_string()) {
      error = "a message without a whole id and a text";
      out.clear();
      return false;
    }
    TMensaje message;
    message.id = m["id"].get<int64_t>();
    message.texto = m["text"].get<std::string>();
    if (message.texto.size() > kMaxTexto) {
      error = "a message longer than " + std::to_string(kMaxTexto) + " bytes";
      out.clear();
      return false;
    }
    // The optional fields count only when they have the right type; otherwise the message keeps
    // its defaults and is still accepted.
    if (m.contains("own") && m["own"].is_boolean()) message.propio = m["own"].get<bool>();
    if (m.contains("time") && m["time"].is_number_integer()) message.tiempo = m["time"].get<int64_t>();
    out.push_back(std::move(message));
  }
  return true;
}

void TServicioAmigos::Avisa(TFriend* f) {
  TArgsCallback args;
  args.elemento = f;
  motor_.Dispara(ECallback::DatosModif, args);
}

// Shows the message at once as waiting and returns true as soon as the job is queued. Whether it
// was sent appears later, when the posted result changes its state. False means an unknown friend
// or an empty text.
bool TServicioAmigos::EnviaMensaje(TElementoGPS* friendElement, const DString& text) {
  TFriend* f = AmigoDe(friendElement);
  if (!f || text.IsEmpty()) return false;
  TFrMessage* message = f->Chat().AnyadeMensaje(text, true, static_cast<int64_t>(std::time(nullptr)));
  message->SetEstado(TFrMessage::kPendiente);
  J().Addf("friends: message to %s waiting", f->GetNombre().c_str());
  Avisa(f);
  const std::string url = Direccion(*f);
  // The message is found again by its place in the chat: the chat only grows.
  const int32_t index = f->Chat().getNumMessages() - 1;
  const std::string name = f->GetNombre().c_str();
  const std::string body = JsonMensaje(text);
  std::weak_ptr<int> vida = vida_;
  // The job works on copies alone, because the friends may change while it runs. Using this inside
  // it is allowed since the destructor joins the worker; the posted part outlives that join and
  // relies on the token.
  Encola([this, vida, url, index, name, body] {
    bool ok = false;
    // This text stands when there is no address; a transfer replaces it with its own error.
    std::string error = "no account server is configured (setting account.server)";
    std::string reply;
    if (!url.empty()) {
      THttpFetchOpciones options;
      options.maxBytes = kMaxRespuesta;
      options.timeoutTotalMs = 30000;
      options.cancelar = &cancelar_;
      THttpFetchResultado result;
      ok = HttpPostMemoria(url, body, "application/json", reply, options, result);
      error = result.error;
    }
    TBasePostExecute::Post(new TEnInterfaz(vida, [this, ok, error, index, name] {
      TFriend* f = Amigo(name.c_str());
      TFrMessage* m = f ? f->Chat().getMessage(index) : nullptr;
      // The friend was removed while the message was on its way, so there is no state left to
      // update.
      if (!m) return;
      m->SetEstado(ok ? TFrMessage::kEnviado : TFrMessage::kFallido);
      if (ok) {
        J().Addf("friends: message to %s sent", name.c_str());
      } else {
        J().Addf("friends: message to %s failed", name.c_str());
        motor_.Log(("friends: a message to " + name + " was not sent: " + error).c_str(), true);
      }
      Avisa(f);
    }));
  });
  return true;
}

// Returns 1 for a text, 2 for an image and 0 for anything else. Only the last path component
// counts and case is ignored: "a/photo.JPG" gives 2, while ".txt" gives 0 because it has no name
// before the dot.
int32_t TServicioAmigos::TipoAdjunto(const char* name) {
  std::string n = name ? name : "";
  const size_t slash = n.find_last_of("/\\");
  if (slash != std::string::npos) n = n.substr(slash + 1);
  const size_t dot = n.rfind('.');
  if (dot == std::string::npos || dot == 0) return 0;
  std::string ext = n.substr(dot + 1);
  ext = LowerAscii(ext);
  if (ext == "txt") return 1;
  for (const char* image : {"png", "jpg", "jpeg", "gif", "bmp", "svg"})
    if (ext == image) return 2;
  return 0;
}

// Finds the owner by comparing addresses and reads the message only after a match. True means that
// the message is known; attachments of other types, or without a server, are logged and skipped,
// and downloads report later.
bool TServicioAmigos::DescargaAdjuntos(const TFrMessage* message) {
  TFriend* owner = nullptr;
  for (const auto& f : amigos_)
    for (int32_t i = 0; !owner && i < f->Chat().getNumMessages(); i++)
      if (f->Chat().getMessage(i) == message) owner = f.get();
  if (!owner) return false;
  const std::string base = Direccion(*owner);
  const std::string name = owner->GetNombre().c_str();
  for (int32_t i = 0; i < message->NumAdjuntos(); i++) {
    const std::string file = message->GetAdjunto(i).c_str();
    const int32_t kind = TipoAdjunto(file.c_str());
    if (kind == 0 || base.empty()) {
      J().Addf("friends: attachment \"%s\" of %s not opened%s", file.c_str(), name.c_str(),
               kind == 0 ? " (neither a text nor an image)" : " (no account server)");
      continue;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string target = (tmp && tmp[0]) ? tmp : "/tmp";
    target += "/ondrel-chat-";
    // The local name is random, so two attachments with the same name do not overwrite each other.
    // Only the extension comes from the message; it exists because TipoAdjunto gave a kind above
    // 0.
    target += Rand::RandomText(12).c_str();
    target += file.substr(file.rfind('.'));
    for (size_t k = target.rfind('.') + 1; k < target.size(); k++)
      if (!std::isalnum(static_cast<unsigned char>(target[k]))) target[k] = '_';
    const std::string url = base + "/files/" + CodificaPorcentaje(file);
    std::weak_ptr<int> vida = vida_;
    Encola([this, vida, url, target, file, kind, name] {
      THttpFetchOpciones options;
      options.maxBytes = 16 * 1024 * 1024;
      options.cancelar = &cancelar_;
      THttpFetchResultado result;
      const bool ok = HttpFetchFichero(url, target, options, result);
      const std::string error = result.error;
      TBasePostExecute::Post(new TEnInterfaz(vida, [this, ok, error, target, file, kind, name] {
        TFriend* f = Amigo(name.c_str());
        if (!ok || !f) {
          motor_.Log(("friends: the attachment " + file + " was not fetched: " + error).c_str(), true);
          return;
        }
        // Announced only when the file has arrived and the friend is still listed: texto1 is the
        // local path, texto2 the name in the message.
        TArgsCallback args;
        args.elemento = f;
        args.texto1 = target.c_str();
        args.texto2 = file.c_str();
        args.entero1 = kind;
        motor_.Dispara(ECallback::EqueueAttachment, args);
      }));
    });
  }
  return true;
}

void TServicioAmigos::Sondea() {
  if (!abierto_ || sondeando_) return;
  const std::string base = Direccion(*abierto_);
  // Leaves before the flag is set, so a server configured later is picked up by a later beat.
  if (base.empty()) return;
  sondeando_ = true;
  ultimoSondeo_ = GetTickCountAdv();
  // Asks only for what is newer than the last known message: with ultimoId 42 the query is
  // "?after=42".
  const std::string url = base + "?after=" + std::to_string(static_cast<long long>(abierto_->ultimoId));
  const std::string name = abierto_->GetNombre().c_str();
  std::weak_ptr<int> vida = vida_;
  Encola([this, vida, url, name] {
    THttpFetchOpciones options;
    options.maxBytes = kMaxRespuesta;
    options.timeoutTotalMs = 30000;
    options.cancelar = &cancelar_;
    THttpFetchResultado result;
    std::string reply;
    const bool ok = HttpFetchMemoria(url, reply, options, result);
    std::vector<TMensaje> messages;
    std::string error = result.error;
    // Parsing stays on the worker too, and it is skipped when the transfer failed, so the
    // transfer's error is kept.
    const bool read = ok && LeeMensajes(reply, messages, error);
    TBasePostExecute::Post(new TEnInterfaz(vida, [this, read, error, name, messages] {
      // Cleared before any early return; otherwise one failed poll or a removed friend would end
      // polling for good.
      sondeando_ = false;
      TFriend* f = Amigo(name.c_str());
      if (!f) return;
      if (!read) {
        motor_.Log(("friends: the chat with " + name + " was not read: " + error).c_str(), true);
        return;
      }
      int32_t added = 0;
      for (const TMensaje& m : messages) {
        // Drops what the chat already has. With ultimoId 5, the ids 5, 6, 7 add two messages. The
        // ids must rise within a reply: after 7, a 6 would be dropped.
        if (m.id <= f->ultimoId) continue;
        f->ultimoId = m.id;
        TFrMessage* message = f->Chat().AnyadeMensaje(DString(m.texto.c_str()), m.propio, m.tiempo);
        message->SetId(m.id);
        if (m.propio) message->SetEstado(TFrMessage::kEnviado);
        added++;
      }
      if (added == 0) return;
      // The user may have opened another chat while the request ran, so the friend is compared
      // with the one open now.
      if (f != abierto_) sinLeer_ += added;
      ActualizaCampos();
      J().Addf("friends: %d new messages from %s", static_cast<int>(added), name.c_str());
      Avisa(f);
    }));
  });
}

// Runs on each beat, so the cheap tests come first and a request starts only when a chat is open,
// none is under way and the interval has passed.
void TServicioAmigos::Latido(void* user) {
  auto* self = static_cast<TServicioAmigos*>(user);
  if (!self->abierto_ || self->sondeando_) return;
  if (GetTickCountAdv() - self->ultimoSondeo_ < kIntervaloSondeoMs) return;
  self->Sondea();
}

// Starts the worker with the first job; the lock ensures that only one is created. A single worker
// means messages go out in the order they were written, but also that a long download delays the
// jobs behind it. After the stop, jobs are dropped.
void TServicioAmigos::Encola(std::function<void()> trabajo) {
  std::lock_guard<std::mutex> g(mutex_);
  if (parar_) return;
  cola_.push_back(std::move(trabajo));
  if (!hilo_.joinable()) hilo_ = std::thread([this] { Bucle(); });
  hay_.notify_one();
}

void TServicioAmigos::Bucle() {
  for (;;) {
    std::function<void()> trabajo;
    {
      std::unique_lock<std::mutex> g(mutex_);
      hay_.wait(g, [this] { return parar_ || !cola_.empty(); });
      // Stopping wins over waiting jobs, so the thread ends without starting another.
      if (parar_) return;
      trabajo = std::move(cola_.front());
      cola_.pop_front();
      // Set under the same lock as the removal; otherwise Espera could see an empty queue and an
      // idle worker while this job is about to run.
      ocupado_ = true;
    }
    // Runs without the lock, so that Encola never waits for a network transfer.
    trabajo();
    {
      std::lock_guard<std::mutex> g(mutex_);
      ocupado_ = false;
    }
    libre_.notify_all();
  }
}

// Waits until no job is queued or running. Results already posted may still be waiting for the
// next beat, so chats can change afterwards. A job must not call it: it would wait for itself.
void TServicioAmigos::Espera() {
  std::unique_lock<std::mutex> g(mutex_);
  libre_.wait(g, [this] { return parar_ || (cola_.empty() && !ocupado_); });
}
