// TUserControlFriendChat: a friend's chat as a scrolling list of bubbles. Each message is a row
// of the repeater "rptRepeater", cloned from the row template "rpiRepeaterItem"; the engine's
// message draws its own bubble and answers its height. A tap on one of a message's attachments
// hands the message to the map viewer, which fetches the attachment.
//
// The row template stays outside the repeater (the skin keeps it hidden beside it), so that
// emptying the repeater never takes the template with it.
#pragma once

#include <cstdint>

#include "IDC.h"
#include "controls/ElementRepeater.h"
#include "elements/ElementUserControl.h"

class TOndrelApp;
class TFriendChat;
class TFrMessage;

class TUserControlFriendChat : public TVOZADEzarerElementUserControl, public TVOZADEzarerRepeaterOwner {
 public:
  explicit TUserControlFriendChat(TOndrelApp* app);
  // Binds "rptRepeater" and "rpiRepeaterItem".
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // "loquesea2" is swallowed; every other command goes on as usual.
  void OnCommand(TVOZADEzarerCommand& command) override;

  // ---- added virtual operation ----
  // The repeater's release on row (x and y as the repeater gives them): every attachment
  // rectangle of the row's message that holds the point (left and top included, right and
  // bottom excluded; a left of 0 or less is no attachment) hands the message to the map
  // viewer.
  void OnRowClick(int32_t row, int32_t x, int32_t y) override;

  // Shows chat (not owned; null: none): one row per message in order, then the list scrolled
  // to its end. Ignored while the UI engine compiles skins.
  void SetChat(TFriendChat* chat);
  TFriendChat* GetChat() const { return chat; }
  // The message of row index (null for none).
  TFrMessage* MessageOfRow(int32_t index) const;

  TOndrelApp* app;                                                 // not owned
  TFriendChat* chat = nullptr;                                     // the engine's, not owned
  TVOZADEzarerElementRepeater* rptRepeater = nullptr;              // owned by the box
  TVOZADEzarerElementRepeaterItem* rpiRepeaterItem = nullptr;      // owned by the box

 private:
  void AddRow(TFrMessage* message);
  static void PaintRow(void* user, TVOZADEzarerElementRepeaterItem* item, IDC* idc, int32_t left, int32_t top,
                       int32_t right, int32_t bottom, int32_t reserved);
  static bool MeasureRow(void* user, TVOZADEzarerElementRepeaterItem* item, int32_t width, int32_t& height);

  IDC measuring;  // the context the rows are measured with (text goes through the shared callbacks)
};
