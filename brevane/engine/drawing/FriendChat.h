// Chats with friends as the engine keeps them: TFriendChat (a friend's conversation: its
// messages, the text typed but not sent yet) and TFrMessage (one message: its text, whose it
// is, up to three attachments), which draws and measures its own chat bubble.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "DString.h"
#include "IDC.h"

class TFriendChat;
class TElementoGPS;
class TDibIG;

class TFrMessage {
 public:
  static constexpr int32_t kMaxAdjuntos = 3;
  static constexpr int32_t kMargen = 6;          // between the row's edges and the bubble
  static constexpr int32_t kRelleno = 8;         // between the bubble's edges and its content
  static constexpr int32_t kLadoAdjunto = 48;    // an attachment tile's side
  static constexpr TColorIG kColorPropio = TColorIG(0xC6F8DCu);
  static constexpr TColorIG kColorAjeno = TColorIG(0xFFFFFFu);
  static constexpr TColorIG kColorBorde = TColorIG(0xB0B0B0u);
  static constexpr TColorIG kColorSeleccion = TColorIG(0xE0A040u);
  static constexpr TColorIG kColorAdjunto = TColorIG(0xC5BEB0u);

  // A message of text, sent by the user (own) or by the friend, at a time (seconds since
  // 1970; 0 unknown).
  TFrMessage(const DString& text, bool own, int64_t time = 0);

  const DString& GetTexto() const { return text_; }
  bool EsPropio() const { return own_; }

  // The sending state of an own message: none (a received message), waiting to be sent, sent
  // or failed. An own message with a state shows the state's tile of the chat's status strip
  // (three tiles side by side, in this order) in its bubble's lower right corner.
  enum TEstado : int32_t { kSinEstado = 0, kPendiente = 1, kEnviado = 2, kFallido = 3 };
  TEstado GetEstado() const { return estado_; }
  void SetEstado(TEstado estado) { estado_ = estado; }
  // The server's number of the message (0: none yet).
  int64_t GetId() const { return id_; }
  void SetId(int64_t id) { id_ = id; }
  int64_t GetTiempo() const { return time_; }

  // Adds an attachment by its name (a photo, a position...); false once there are three.
  bool AnyadeAdjunto(const DString& name);
  int32_t NumAdjuntos() const { return static_cast<int32_t>(attachments_.size()); }
  const DString& GetAdjunto(int32_t i) const;
  // Where attachment i was drawn last (left, top, right, bottom); a left of 0 or less: none
  // (not drawn yet, or no such attachment).
  TRectIG GetRectAdjunto(int32_t i) const;

  // Draws the bubble in the row rect (own messages right-aligned in green, the friend's left
  // in white; a selected one framed), or with measure only answers the row's height (rect's
  // height unused). Bubbles are at most three quarters of the row wide; their text wraps in
  // the chat's font size (16 without a chat); attachments are tiles in a row below it. Answers
  // the row's height in both cases (0 for a row narrower than the margins and padding).
  int32_t PintaGloboChat(IDC& dc, const TRectIG& rect, bool selected, const TFriendChat* chat, bool measure);
  // The bubble's rectangle of the last drawing (empty before; Reset_y_Items empties it).
  const TRectIG& GetRectGlobo() const { return bubble_; }
  void OlvidaPosicion();

 private:
  DString text_;
  bool own_;
  int64_t time_;
  TEstado estado_ = kSinEstado;
  int64_t id_ = 0;
  std::vector<DString> attachments_;
  TRectIG attachmentRects_[kMaxAdjuntos];
  TRectIG bubble_;
};

class TFriendChat {
 public:
  explicit TFriendChat(const DString& friendName) : name_(friendName) {}

  const DString& GetNombre() const { return name_; }
  // The friend whose chat this is (an element of the friends service; null: none).
  TElementoGPS* GetParentFriend() const { return parent_; }
  void SetParentFriend(TElementoGPS* parent) { parent_ = parent; }
  // The strip of the three sending-state tiles (not owned; null: states are not drawn).
  const TDibIG* GetBitmapEstados() const { return estados_; }
  void SetBitmapEstados(const TDibIG* strip) { estados_ = strip; }
  int32_t getNumMessages() const { return static_cast<int32_t>(messages_.size()); }
  // Message i in order (owned by the chat); null out of range.
  TFrMessage* getMessage(int32_t i) const;
  // Adds a message at the end and answers it (owned by the chat).
  TFrMessage* AnyadeMensaje(const DString& text, bool own, int64_t time = 0);

  // The text the user typed and did not send, kept while the chat page is closed.
  const DString& GetEditTextNotSent() const { return unsent_; }
  void SetEditTextNotSent(const DString& text) { unsent_ = text; }

  // Forgets where the messages were drawn (before a new painting of the list).
  void Reset_y_Items();
  // The message whose bubble was drawn last under (x, y); null for none.
  TFrMessage* GetMsgAt(int32_t x, int32_t y) const;

  // The bubbles' text size in pixels.
  int32_t GetTamanyoTexto() const { return textSize_; }
  void SetTamanyoTexto(int32_t size) { textSize_ = size > 0 ? size : 16; }

 private:
  DString name_;
  DString unsent_;
  TElementoGPS* parent_ = nullptr;
  const TDibIG* estados_ = nullptr;
  std::vector<std::unique_ptr<TFrMessage>> messages_;
  int32_t textSize_ = 16;
};
