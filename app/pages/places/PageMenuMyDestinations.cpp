/*
 * Shows the engine's saved destinations that pass the filter and hands the chosen one on. Fill
 * sorts the list and builds rows that each carry their place's index in it, so OnCommand can turn
 * a selected row back into a place whatever the filter hides. The chosen place is copied into the
 * page before it closes, where a picking opener reads it. RefreshOk keeps OK in step with the
 * selection, so code that changes the selection has to call it afterwards.
 */
#include "pages/places/PageMenuMyDestinations.h"

#include "OndrelApp.h"
#include "controls/ElementTextBox.h"
#include "elements/ElementListBox.h"
#include "pages/ItemCount.h"
#include "pages/ListKeys.h"
#include "pages/places/PlaceListTexts.h"
#include "window/VOZADEzarerWinCE.h"
#include "CommandNumbers.h"

TPageMenuMyDestinations::TPageMenuMyDestinations(TOndrelApp* app_, int32_t mode_)
    : TVOZADEzarerElementPage(app_->UI(), "pageMenuMyDestinations"), app(app_), mode(mode_) {}

void TPageMenuMyDestinations::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                     TVOZADEzarerElement* parent_, TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageMenuMyDestinations");
  txtFilter = dynamic_cast<TVOZADEzarerElementTextBox*>(FindById("txtFilter", true));
  lstItems = dynamic_cast<TVOZADEzarerElementListBox*>(FindById("lstItems", true));
  lblInfo = FindById("lblInfo", true);
  btnOk = FindById("btnOk", true);
  btnCancel = FindById("btnCancel", true);
  if (!txtFilter || !lstItems || !lblInfo || !btnOk || !btnCancel) return;  // reported; the UI engine is ending
  Fill();
  // Comes after Fill because the choice depends on the rows: with none to choose, the focus starts
  // on Cancel.
  if (focusToFirstVisibleElementOnLoad)
    SetFocusedElement(lstItems->items.Count() > 0 ? static_cast<TVOZADEzarerElement*>(lstItems) : btnCancel);
}

void TPageMenuMyDestinations::Fill() {
  if (!lstItems) return;
  TListaGeoCodes& list = app->Engine().GetMyDestinations(listKind);
  // The sort has to come before the loop: rows store positions in the sorted list, and sorting
  // again without refilling would leave them pointing at other places.
  list.Sort_By(0);
  const DString filter = placetexts::UpperFilter(txtFilter->value);
  lstItems->items.Clear(true);
  lstItems->selectedIndex = -1;
  for (int32_t i = 0; i < list.Count(); i++) {
    TGeoCode* entry = list.At(i);
    // Places left out still advance i, so a row's number and its place's index differ: if only the
    // third place matches, row 0 carries index 2.
    if (!placetexts::Matches(*entry, filter)) continue;
    placetexts::AddPlaceRow(engine, lstItems, *entry, i, resourceManager.GetBitmap(entry->CalculaSimbolo().c_str()),
                            placetexts::SavedRow);
  }
  if (lstItems->items.Count() > 0) lstItems->selectedIndex = 0;
  lblInfo->label = ItemCountInBrackets(engine, lstItems->GetVisibleItemCount());
  RefreshOk();
  Relayout();
  Invalidate();
}

void TPageMenuMyDestinations::OnRebuilt() { RefreshOk(); }

void TPageMenuMyDestinations::RefreshOk() {
  if (btnOk && lstItems) btnOk->enabled = lstItems->items.IsValid(lstItems->selectedIndex);
}

void TPageMenuMyDestinations::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load") {
    // Rebuilt: the filter typed is back in its field; the places it lets through again.
    if (rebuilding) Fill();
    return;
  }
  // Return on a place goes there as OK does; a tap only chooses it.
  const bool byKey = name == "listBoxElementSelected" && ListCommandByKey(*this, lstItems);
  // A tap or a moved selection stops here; the same event raised by Return falls through to the
  // "ok" branch.
  if ((name == "listBoxElementSelected" && !byKey) || name == "listBoxElementSelectedIndexChanged") {
    RefreshOk();
    Invalidate();
    return;
  }
  if (name == "refresh") {
    Fill();
    return;
  }
  if (name == "edit") {
    TVOZADEzarerCommand end(this, "refresh");
    app->ExecuteCommandNumber(kCommandDestinations, &end);
    return;
  }
  if (name == "ok" || byKey) {
    TListaGeoCodes& list = app->Engine().GetMyDestinations(listKind);
    const int32_t index = placetexts::SelectedIndex(lstItems, list.Count());
    if (index < 0) return;
    place = *list.At(index);
    // Changes the page's copy only; the entry in the engine's list keeps its own kind.
    place.tipo = placetexts::kKindSavedDestination;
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

void TPageMenuMyDestinations::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  // In the filter the arrows choose among the places found; elsewhere they move the focus.
  if (focusedElement == txtFilter && placetexts::MoveSelection(lstItems, key)) {
    // MoveSelection changed the selection from code, so OK is brought in line here.
    RefreshOk();
    Invalidate();
    handled = true;
    return;
  }
  TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
}
