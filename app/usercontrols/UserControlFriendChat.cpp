// The chat list.
#include "usercontrols/UserControlFriendChat.h"

#include "OndrelApp.h"
#include "core/VOZADEzarer.h"
#include "engine/drawing/FriendChat.h"
#include "engine/viewer/Visor.h"
#include "map/MapViewerLink.h"

TUserControlFriendChat::TUserControlFriendChat(TOndrelApp* app_) : app(app_) {
  tag = "usercontrol/usercontrolFriendChat";
}

void TUserControlFriendChat::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                    TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  // The base call comes first because the searches below look among the children it builds.
  TVOZADEzarerElementUserControl::Create(engine_, page_, parent_, node, stream);
  // Elements of those ids that are not a repeater and a row leave the control without them.
  rptRepeater = dynamic_cast<TVOZADEzarerElementRepeater*>(FindById("rptRepeater", true));
  rpiRepeaterItem = dynamic_cast<TVOZADEzarerElementRepeaterItem*>(FindById("rpiRepeaterItem", true));
}

void TUserControlFriendChat::OnCommand(TVOZADEzarerCommand& command) {
  if (command.name == "loquesea2") return;
  TVOZADEzarerElementUserControl::OnCommand(command);
}

// A row's index is its position among the repeater's children. The message comes back from
// tagValue, where AddRow stored its address as an integer.
TFrMessage* TUserControlFriendChat::MessageOfRow(int32_t index) const {
  if (!rptRepeater || index < 0 || index >= rptRepeater->childElements.Count()) return nullptr;
  TVOZADEzarerElement* row = rptRepeater->childElements.Get(index);
  return row ? reinterpret_cast<TFrMessage*>(row->tagValue) : nullptr;
}

void TUserControlFriendChat::SetChat(TFriendChat* chat_) {
  if (engine && engine->fixedScale) return;  // the skin compiler builds the page without data
  if (!rptRepeater) return;
  // The old rows go before chat changes, because PaintRow and MeasureRow combine a row's message
  // with the control's current chat.
  rptRepeater->RemoveAllChildren();
  chat = chat_;
  const int32_t count = chat ? chat->getNumMessages() : 0;
  for (int32_t i = 0; i < count; i++)
    if (TFrMessage* message = chat->getMessage(i)) AddRow(message);
  // The layout comes before the scroll, as the end of the list depends on the heights of the new
  // rows.
  Relayout();
  rptRepeater->ScrollToEnd();
}

// Without a template no row is made, so the list stays empty.
void TUserControlFriendChat::AddRow(TFrMessage* message) {
  if (!rpiRepeaterItem) return;
  auto* row = dynamic_cast<TVOZADEzarerElementRepeaterItem*>(rpiRepeaterItem->Clone());
  if (!row) return;
  // Only the address is kept, so the message must live as long as its row.
  row->tagValue = reinterpret_cast<intptr_t>(message);
  // The template is hidden, and its clone must not stay so.
  row->visible = true;
  row->label = message->GetTexto();
  row->paintCallback = &PaintRow;
  // The callbacks are static; this pointer is how they get back to the control.
  row->paintUserData = this;
  row->heightCallback = &MeasureRow;
  row->heightUserData = this;
  rptRepeater->AddChild(row, nullptr, nullptr);
}

// The UI engine keeps a single scale (the skin scale, which is the screen's), so the bubbles
// are drawn and measured at it without swapping scales around the calls.
void TUserControlFriendChat::PaintRow(void* user, TVOZADEzarerElementRepeaterItem* item, IDC* idc, int32_t left,
                                      int32_t top, int32_t right, int32_t bottom, int32_t) {
  auto* control = static_cast<TUserControlFriendChat*>(user);
  auto* message = item ? reinterpret_cast<TFrMessage*>(item->tagValue) : nullptr;
  if (!control || !message || !idc) return;
  // The last argument chooses between drawing (false) and measuring (true, in MeasureRow), so both
  // go through the same engine routine and must agree on the other arguments.
  message->PintaGloboChat(*idc, TRectIG(left, top, right, bottom), false, control->chat, false);
}

// A false result leaves height untouched.
bool TUserControlFriendChat::MeasureRow(void* user, TVOZADEzarerElementRepeaterItem* item, int32_t width,
                                        int32_t& height) {
  auto* control = static_cast<TUserControlFriendChat*>(user);
  auto* message = item ? reinterpret_cast<TFrMessage*>(item->tagValue) : nullptr;
  if (!control || !message) return false;
  // Only the width of this rectangle carries information; the height is the call's return value.
  height = message->PintaGloboChat(control->measuring, TRectIG(0, 0, width, 0), false, control->chat, true);
  return true;
}

void TUserControlFriendChat::OnRowClick(int32_t row, int32_t x, int32_t y) {
  TFrMessage* message = MessageOfRow(row);
  if (!message) return;
  TVisor_VelmoraTarvo* viewer = app && app->MapViewer() ? app->MapViewer()->Visor() : nullptr;
  for (int32_t i = 0; i < TFrMessage::kMaxAdjuntos; i++) {
    const TRectIG r = message->GetRectAdjunto(i);
    // For a rectangle from (10, 20) to (50, 60), the point (10, 20) is a hit and (50, 30) is not.
    if (r.left <= 0 || x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
    if (viewer) viewer->Click_Command_Friends_DownloadAtach(message);
  }
}
