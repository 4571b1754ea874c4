// The friends service of the engine stand-in: the user's friends (TFriend, an element with its
// chat) and the chats' traffic with the account server.
//
// Sending: Friends_SendMessage adds an own message in the "waiting" state to the friend's chat
// and posts it as JSON ({"text": "..."}) to "<server>/chat/<friend>"; a 2xx reply marks it
// sent, anything else (or no server) failed. While a chat is open (the chat list request made
// by command 3203 and not yet ended with EndLists) "<server>/chat/<friend>?after=<id>" is
// polled every two seconds on the beat; the reply {"messages": [{"id": n, "text": "..."}...]}
// adds the friend's new messages. Every change of a chat tells the program (data-modified
// request with the friend). A reply that is not such JSON, or too large, is refused with a log
// line and nothing shown.
//
// Fields: 391 (friends) holds the number of friends and 394 (unread messages) the friends'
// messages that arrived while their chat was not the open one; opening a chat reads them.
//
// Threads: the requests run on one worker thread of the service; their results are applied on
// the user-interface thread at the next beat.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DString.h"
#include "engine/Elements.h"
#include "engine/drawing/FriendChat.h"

class TVelmoraEngineInterface;

class TFriend : public TElementoGPS {
 public:
  explicit TFriend(const char* name);
  TFriendChat& Chat() { return chat_; }
  int64_t ultimoId = 0;  // the newest message number received from the server

 private:
  TFriendChat chat_;
};

class TServicioAmigos {
 public:
  // A message as the server sends it.
  struct TMensaje {
    int64_t id = 0;
    std::string texto;
    bool propio = false;
    int64_t tiempo = 0;
  };
  static constexpr int64_t kMaxRespuesta = 1024 * 1024;
  static constexpr size_t kMaxMensajes = 1000;
  static constexpr size_t kMaxTexto = 64 * 1024;
  static constexpr uint32_t kIntervaloSondeoMs = 2000;

  explicit TServicioAmigos(TVelmoraEngineInterface& motor);
  ~TServicioAmigos();

  // The friends, in order (owned by the service).
  const std::vector<std::unique_ptr<TFriend>>& Amigos() const { return amigos_; }
  // The friend of that name; null when none.
  TFriend* Amigo(const char* name) const;
  // The friend element is one of the service's (a pointer kept after it went is safe to ask).
  TFriend* AmigoDe(const TElementoGPS* element) const;
  // The chat of a friend element (null for anything else), with the status strip the program
  // registered ("chat_messages_status").
  TFriendChat* ChatDe(const TElementoGPS* element) const;
  // Whether chat is the chat of one of the friends.
  bool ConoceChat(const TFriendChat* chat) const;
  // Removes a friend (its chat goes with it). False for an unknown one.
  bool QuitaAmigo(const char* name);

  // Command 3203: the chat of the named friend (empty: the first) through the chat list request.
  bool AbreChat(const DString& name);
  // The list request ended: the chat is no longer polled.
  void CierraChat(const TElementoGPS* element);
  TFriend* ChatAbierto() const { return abierto_; }
  // Messages received while their chat was not open.
  int32_t SinLeer() const { return sinLeer_; }
  // Fields 391 and 394 set from the friends and the unread messages.
  void ActualizaCampos();

  // Adds the own message and posts it. False (nothing added) for an unknown friend or an empty
  // text.
  bool EnviaMensaje(TElementoGPS* friendElement, const DString& text);
  // The attachments of a chat message: each text (.txt) or image (.png, .jpg, .jpeg, .gif,
  // .bmp, .svg) is fetched from "<server>/chat/<friend>/files/<name>" into the temporary
  // folder and shown through the attachment request (kind 1 text, 2 image); any other file is
  // only journaled, never fetched or run. False for a message of no known chat.
  bool DescargaAdjuntos(const TFrMessage* message);
  // The kind an attachment's name gives: 1 text, 2 image, 0 anything else.
  static int32_t TipoAdjunto(const char* name);

  // One poll of the open chat now (the beat does it every two seconds).
  void Sondea();
  // Waits until the worker has no request left (tests); the results apply at the next beat.
  void Espera();

  // Reads a poll reply. False, with the reason, for anything but the expected JSON.
  static bool LeeMensajes(const std::string& json, std::vector<TMensaje>& out, std::string& error);
  // The JSON of an own message.
  static std::string JsonMensaje(const DString& text);

 private:
  struct TTrabajo;
  void Encola(std::function<void()> trabajo);
  void Bucle();
  static void Latido(void* user);
  void Avisa(TFriend* f);
  std::string Direccion(const TFriend& f) const;

  TVelmoraEngineInterface& motor_;
  std::vector<std::unique_ptr<TFriend>> amigos_;
  TFriend* abierto_ = nullptr;
  bool sondeando_ = false;
  int32_t sinLeer_ = 0;
  uint32_t ultimoSondeo_ = 0;
  int32_t gancho_ = 0;
  std::shared_ptr<int> vida_ = std::make_shared<int>(0);

  std::mutex mutex_;
  std::condition_variable hay_;
  std::condition_variable libre_;
  std::deque<std::function<void()>> cola_;
  bool parar_ = false;
  bool ocupado_ = false;
  std::atomic<bool> cancelar_{false};
  std::thread hilo_;
};
