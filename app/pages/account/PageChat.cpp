/*
 * Runs the page of one conversation whose messages and unsent text belong to the engine. The
 * engine may drop the chat while the page is open, so the page reaches it through LiveChat, which
 * first asks the engine whether it still knows the pointer. Create fills the control and the text
 * box from the chat, OnCommand sends messages and runs the menu, and Detach writes the unsent text
 * back. Finish ends the link: it answers the engine's request if that is still owed and clears the
 * pointers, so a second run from the destructor does no harm.
 */
#include "pages/account/PageChat.h"

#include "DibIG.h"
#include "OndrelApp.h"
#include "controls/ElementTextBox.h"
#include "elements/ElementMenuItem.h"
#include "engine/Commands.h"
#include "engine/Amigos.h"
#include "engine/Facade.h"
#include "engine/viewer/Visor.h"
#include "pages/menus/PageContextMenu.h"
#include "usercontrols/UserControlFriendChat.h"
#include "window/VOZADEzarerWinCE.h"
#include "KeyCodes.h"

TPageChat::TPageChat(TOndrelApp* app_, TElementoGPS* element_, const char* title_)
    : TVOZADEzarerElementPage(app_->UI(), "pageChat"), app(app_), element(element_), title(title_ ? title_ : "") {
  id = "PageChat";
  // Without a friends service chat stays null, and the page then behaves as it does for a dropped
  // chat.
  if (TServicioAmigos* friends = app->Engine().Amigos()) chat = friends->ChatDe(element);
}

TPageChat::~TPageChat() {
  Finish();
  // Another page may have taken the link over in the meantime; only a link to this page is
  // cleared.
  if (app->chatPage == this) app->chatPage = nullptr;
}

void TPageChat::AnswersEngine(TVelmoraEngineInterface::EPeticion kind, TElementoGPS* element_) {
  engineAnswer.Arm(&app->Engine(), kind, element_);
}

// The stored pointer may refer to a chat that no longer exists, so it is only compared with null
// and handed to the engine's check here, not dereferenced.
TFriendChat* TPageChat::LiveChat() const {
  TServicioAmigos* friends = app->Engine().Amigos();
  return chat && friends && friends->ConoceChat(chat) ? chat : nullptr;
}

bool TPageChat::Bound() const {
  return usercontrolFriendChat && lblTitle && lblInfo && btnCancel && btnSend && textBox && ctmContextMenu;
}

void TPageChat::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                       TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageChat");
  id = "PageChat";
  usercontrolFriendChat = dynamic_cast<TUserControlFriendChat*>(FindById("usercontrolFriendChat", true));
  lblTitle = FindById("lblTitle", true);
  lblInfo = FindById("lblInfo", true);
  btnCancel = FindById("btnCancel", true);
  btnSend = FindById("btnSend", true);
  textBox = dynamic_cast<TVOZADEzarerElementTextBox*>(FindById("textBox", true));
  ctmContextMenu = FindById("ctmContextMenu", true);
  if (!Bound()) return;  // reported; the engine is ending
  onContextMenuCommand = "showContextMenu";
  lblTitle->label = title;
  // The page's bitmaps go to the engine, which draws the bubbles and the sending states.
  for (const char* name : {"chat_bubble", "chat_messages_status"})
    app->Engine().CacheBMP_SetDIB(name, resourceManager.GetBitmap(name));
  if (TServicioAmigos* friends = app->Engine().Amigos())
    if (LiveChat()) friends->ChatDe(element);  // picks the strip just registered
  SetFocusedElement(usercontrolFriendChat);
  usercontrolFriendChat->SetChat(LiveChat());
  textBox->value = LiveChat() ? LiveChat()->GetEditTextNotSent() : DString();
}

void TPageChat::Finish() {
  // While the user-interface engine exits nothing more is kept in the chat: it is dropped.
  const bool blocked = engine && (engine->exiting || engine->shuttingDown);
  // With live null the unsent text is not stored, and the request is answered with a null element
  // instead of the friend.
  TFriendChat* live = blocked ? nullptr : LiveChat();
  if (!live) chat = nullptr;
  if (live && textBox) live->SetEditTextNotSent(textBox->value);
  // Take yields true for a single call, so the request is not answered again when the destructor
  // runs Finish after Detach.
  if (engineAnswer.Take()) {
    bool out = false;
    app->Engine().EndLists(live ? element : nullptr, 0, nullptr, &out);
  }
  chat = nullptr;
  if (usercontrolFriendChat) usercontrolFriendChat->SetChat(nullptr);
}

void TPageChat::Detach() {
  // The closed flag tells a real end from a rebuild. Only the end runs Finish; a rebuild saves the
  // text and keeps chat, so that Create can fill the new elements from it.
  if (closed) {
    Finish();
  } else if (TFriendChat* live = LiveChat()) {
    // A rebuild: the text goes back into the new text box.
    if (textBox) live->SetEditTextNotSent(textBox->value);
  }
  // The text box has to be read before this call, which takes the page's elements down. Clearing
  // the pointers afterwards makes Bound false until Create binds them again.
  TVOZADEzarerElementPage::Detach();
  usercontrolFriendChat = nullptr;
  lblTitle = lblInfo = btnCancel = btnSend = ctmContextMenu = nullptr;
  textBox = nullptr;
}

void TPageChat::Reload() {
  const int32_t oldLeft = left, oldTop = top, oldWidth = width, oldHeight = height;
  TVOZADEzarerElementPage::Reload();
  if (keepAlive) return;
  SetBounds(oldLeft, oldTop, oldWidth, oldHeight);
  Invalidate();
}

void TPageChat::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (TFriendChat* live = LiveChat()) live->Reset_y_Items();
  TVOZADEzarerElementPage::Paint(idc, originX, originY);
}

void TPageChat::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
  if (key == VK_RETURN) {
    // Goes through the same branch as the Send button, so Enter in an empty box sends nothing.
    TVOZADEzarerCommand send(this, "send");
    OnCommand(send);
  }
  handled = true;
}

void TPageChat::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "zarnEngine_datosModificados") {
    if (closed) return;
    if (TFriendChat* live = LiveChat()) {
      // The same chat is set again on purpose: this makes the control take up the changed
      // messages.
      if (usercontrolFriendChat) usercontrolFriendChat->SetChat(live);
      return;
    }
    chat = nullptr;
    // Set before NotifyDataModified, so that a data-change command reaching this page again
    // returns at the check above.
    closed = true;
    app->NotifyDataModified(nullptr, 0);
    ClosePage(false);
    return;
  }
  // Data changes are handled before this check because they test the control themselves; the
  // branches below use the bound elements, several without testing them.
  if (!Bound()) {
    command.handled = false;
    return;
  }
  if (name == "load" || name == "ok") {
    // nothing
  } else if (name == "send") {
    TFriendChat* live = LiveChat();
    TVisor_VelmoraTarvo* viewer = app->Engine().Visor();
    // The box is emptied only when the message was handed to the viewer. Without a live chat or a
    // viewer the typed text stays for another try.
    if (live && viewer && !textBox->value.IsEmpty()) {
      viewer->Friends_SendMessage(live->GetParentFriend(), textBox->value, 1, nullptr, nullptr);
      textBox->value = "";
      textBox->cursorPos = 0;
      textBox->Invalidate();
    }
  } else if (name == "showContextMenu") {
    // The bubbles keep where they were drawn, in the coordinates of the gesture.
    TFriendChat* live = LiveChat();
    // The gesture's second value is passed first and its first value second; keep this order when
    // changing the call.
    TFrMessage* hit = live ? live->GetMsgAt(command.secondValue, command.firstValue) : nullptr;
    if (hit) {
      // Kept for "menuItemClicked", which arrives later and attaches the friend only when a
      // message was selected. A gesture that hits no bubble opens no menu and leaves the former
      // selection.
      selected = hit;
      if (TVisor_VelmoraTarvo* viewer = app->Engine().Visor())
        viewer->SetObjetoSeleccionado(live->GetParentFriend(), -1, false);
      auto* menu = new TPageContextMenu(app, nullptr, 2, -1, 0);
      menu->resultEvent = TVOZADEzarerCommand(this, "showToolsMenuEnd");
      engine->ShowPage(menu);
    }
  } else if (name == "menuItemClicked") {
    // The engine's command record carries an element: the selected message's friend goes with
    // it (the viewer's selected object is that friend too).
    auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(command.sender);
    auto* entry = item ? static_cast<TItemComanda*>(item->commandItem) : nullptr;
    if (!entry) return;
    TFriendChat* live = LiveChat();
    // The friend is looked up again through LiveChat, because the chat may have been dropped while
    // the menu was open; the command then carries null.
    TCommandVelmoraadv run(entry->comanda, entry->parametro.c_str(),
                           selected && live ? live->GetParentFriend() : nullptr);
    // The menu entry travels with the end event, so that whoever handles it can tell which command
    // was run.
    TVOZADEzarerCommand end(this, "menuItemClickedEnd", static_cast<void*>(entry));
    command.result = app->ExecuteCommand(run, &end);
  } else if (name == "showContextMenuEnd") {
    if (!closed) {
      TVOZADEzarerCommand buttons(this, "showContextMenuAsButtons");
      OnCommand(buttons);
    }
  } else if (name == "zarnEngine_cambiadoObjetoSeleccionado" || name == "pageSizeChanged") {
    if (usercontrolFriendChat) usercontrolFriendChat->Relayout();
  } else if (name == "listBoxElementSelected") {
    Invalidate();
  } else if (name == "cancel") {
    ClosePage(false);
  } else {
    command.handled = false;
  }
}
