// TPageChat ("pageChat", page id "PageChat"): the conversation with one friend, opened by the
// engine's chat list request. The friend-chat control shows the messages; the text box and
// Send (or Enter) send a message through the map viewer; the engine's data changes reload the
// chat, and a chat the engine dropped closes the page with false.
//
// A rebuild of the page (skin or screen change) keeps the chat, its link and the control's
// chat, and answers nothing. The page answers the engine's list request (EndLists) once, when
// it really goes, after keeping the unsent text in the chat.
#pragma once

#include <cstdint>

#include "DString.h"
#include "elements/ElementPage.h"
#include "pages/EngineAnswer.h"

class TOndrelApp;
class TElementoGPS;
class TFriendChat;
class TFrMessage;
class TUserControlFriendChat;
class TVOZADEzarerElementTextBox;

class TPageChat : public TVOZADEzarerElementPage {
 public:
  // element: the friend whose chat the engine asks to show; title: the page's title.
  TPageChat(TOndrelApp* app, TElementoGPS* element, const char* title);
  // Answers the list request when still owed; clears the application's link.
  ~TPageChat() override;

  // The page answers this engine request (the chat list request) when it goes.
  void AnswersEngine(TVelmoraEngineInterface::EPeticion kind, TElementoGPS* element);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // Keeps the unsent text in the chat; once the page is closed, answers the request.
  void Detach() override;
  // A rebuild keeps the page where and as large as it was.
  void Reload() override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // The chat's bubble positions are forgotten before every paint.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // Enter sends; every key counts as handled.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;

  // The chat while the engine still knows it (null otherwise).
  TFriendChat* LiveChat() const;

  TOndrelApp* app;
  TElementoGPS* element;         // the friend (the engine's; not owned)
  TFriendChat* chat = nullptr;   // the engine's; null once the engine dropped it
  DString title;
  TFrMessage* selected = nullptr;
  TUserControlFriendChat* usercontrolFriendChat = nullptr;
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* lblInfo = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  TVOZADEzarerElement* btnSend = nullptr;
  TVOZADEzarerElementTextBox* textBox = nullptr;
  TVOZADEzarerElement* ctmContextMenu = nullptr;
  TEngineAnswer engineAnswer;

 private:
  // Keeps the unsent text, answers the request once and drops the links.
  void Finish();
  bool Bound() const;
};
