/*
 * Lists the engine's remembered destinations as rows and hands back the one the user takes. Create
 * fills the list once, in the engine's order, and keeps a pointer to the engine's list; OnCommand
 * later reads the taken entry from that same list. RefreshOk ties OK to the list's selection, so
 * it has to run after each change of it. Both ways of taking a place end in one branch, which
 * copies it into `place` before closing with success.
 */
#include "pages/places/PageMenuHistoric.h"

#include "OndrelApp.h"
#include "elements/ElementListBox.h"
#include "pages/ItemCount.h"
#include "pages/ListKeys.h"
#include "pages/places/PlaceListTexts.h"
#include "window/VOZADEzarerWinCE.h"

TPageMenuHistoric::TPageMenuHistoric(TOndrelApp* app_, int32_t mode_)
    : TVOZADEzarerElementPage(app_->UI(), "pageMenuHistoric"), app(app_), mode(mode_) {}

void TPageMenuHistoric::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                               TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageMenuHistoric");
  lblTitle = FindById("lblTitle", true);
  lstItems = dynamic_cast<TVOZADEzarerElementListBox*>(FindById("lstItems", true));
  lblInfo = FindById("lblInfo", true);
  btnOk = FindById("btnOk", true);
  btnCancel = FindById("btnCancel", true);
  if (!lblTitle || !lstItems || !lblInfo || !btnOk || !btnCancel) return;  // reported; the UI engine is ending

  // Set only once every element was found: on a page that failed to load it stays null, and "ok"
  // then does nothing.
  history = &app->Engine().GetListaBalizasHistorics();
  lstItems->items.Clear(true);
  lstItems->selectedIndex = -1;
  TDibIG* image = resourceManager.GetBitmap("commonHistoric");
  for (int32_t i = 0; i < history->Count(); i++) {
    placetexts::AddPlaceRow(engine, lstItems, *history->At(i), i, image, placetexts::HistoryRow);
  }
  // A filled list starts with its first row chosen; an empty one keeps -1.
  if (lstItems->items.Count() > 0) lstItems->selectedIndex = 0;
  lblInfo->label = ItemCountInBrackets(engine, lstItems->GetVisibleItemCount());
  // With no rows there is nothing to choose, so the focus starts on Cancel.
  if (focusToFirstVisibleElementOnLoad)
    SetFocusedElement(lstItems->items.Count() > 0 ? static_cast<TVOZADEzarerElement*>(lstItems) : btnCancel);
  RefreshOk();
}

void TPageMenuHistoric::RefreshOk() {
  if (btnOk && lstItems) btnOk->enabled = lstItems->items.IsValid(lstItems->selectedIndex);
}

void TPageMenuHistoric::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load") return;
  // Return on a place goes there as OK does; a tap only chooses it.
  const bool byKey = name == "listBoxElementSelected" && ListCommandByKey(*this, lstItems);
  if ((name == "listBoxElementSelected" && !byKey) || name == "listBoxElementSelectedIndexChanged") {
    RefreshOk();
    Invalidate();
    return;
  }
  if (name == "ok" || byKey) {
    if (!history) return;
    const int32_t index = placetexts::SelectedIndex(lstItems, history->Count());
    if (index < 0) return;
    // A copy, so the opener can read it after the page has closed without holding a pointer into
    // the engine's list.
    place = *history->At(index);
    if (mode == kModeGo) app->Engine().Moving_Map_Goto_Geocode(place);
    ClosePage(true);
    return;
  }
  if (name == "cancel") {
    ClosePage(false);
    return;
  }
  command.handled = false;
}
