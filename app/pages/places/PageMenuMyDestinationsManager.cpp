/*
 * Manages the saved destinations through a chain of commands: each question or page opened here
 * reports back under its own "...End" command, and the handler for that name carries on. What must
 * survive the wait is kept in members, the chosen place in chosenPlace and the list index in
 * pendingIndex_. The handlers change the engine's list in memory first, then call Save, and refill
 * the rows only when it succeeds. Rows are a filtered view of that list, so row numbers and list
 * indexes must not be mixed.
 */
#include "pages/places/PageMenuMyDestinationsManager.h"

#include "OndrelApp.h"
#include "TextHelpers.h"
#include "controls/ElementTextBox.h"
#include "elements/ElementListBox.h"
#include "pages/dialogs/PageInputBox.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/places/PageChooseLocation.h"
#include "pages/places/PageMenuMyDestinationsManagerNew.h"
#include "pages/ItemCount.h"
#include "pages/places/PlaceListTexts.h"
#include "window/VOZADEzarerWinCE.h"

namespace {
constexpr int32_t kPageMenuMyDestinationsManagerQuestionFlags = 0x1004;  // modeless, yes and no
constexpr int32_t kPageMenuMyDestinationsManagerAnswerYes = 6;

void Show(TVOZADEzarerElement* element, bool shown) {
  if (element) element->visible = shown;
}
}  // namespace

TPageMenuMyDestinationsManager::TPageMenuMyDestinationsManager(TOndrelApp* app_, int32_t mode_)
    : TVOZADEzarerElementPage(app_->UI(), "pageMenuMyDestinationsManager"), app(app_), mode(mode_) {}

void TPageMenuMyDestinationsManager::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                            TVOZADEzarerElement* parent_, TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageMenuMyDestinationsManager");
  lblTitle = FindById("lblTitle", true);
  txtFilter = dynamic_cast<TVOZADEzarerElementTextBox*>(FindById("txtFilter", true));
  lstItems = dynamic_cast<TVOZADEzarerElementListBox*>(FindById("lstItems", true));
  lblInfo = FindById("lblInfo", true);
  btnAdd = FindById("btnAdd", true);
  btnGo = FindById("btnGo", true);
  btnDelete = FindById("btnDelete", true);
  btnRename = FindById("btnRename", true);
  btnCancel = FindById("btnCancel", true);
  if (!lblTitle || !txtFilter || !lstItems || !lblInfo || !btnAdd || !btnGo || !btnDelete || !btnRename || !btnCancel) {
    // A null lstItems marks the page as unusable: Fill and RefreshButtons test it and return at
    // once, so the other elements need no checks there.
    lstItems = nullptr;
    return;  // reported; the UI engine is ending
  }
  Fill(nullptr, -1);
  if (focusToFirstVisibleElementOnLoad)
    SetFocusedElement(lstItems->items.Count() > 0 ? static_cast<TVOZADEzarerElement*>(lstItems) : btnCancel);
}

void TPageMenuMyDestinationsManager::Fill(const TGeoCode* select, int32_t index) {
  if (!lstItems) return;
  TListaGeoCodes& list = app->Engine().GetMyDestinations(listKind);
  const DString filter = placetexts::UpperFilter(txtFilter->value);
  lstItems->items.Clear(true);
  lstItems->selectedIndex = -1;
  for (int32_t i = 0; i < list.Count(); i++) {
    TGeoCode* entry = list.At(i);
    if (!placetexts::Matches(*entry, filter)) continue;
    // Runs before the row is added, so the current count is the number that row is about to get.
    // The test for a negative selection keeps the first of several equal places.
    if (select && lstItems->selectedIndex < 0 && *entry == *select) lstItems->selectedIndex = lstItems->items.Count();
    placetexts::AddPlaceRow(engine, lstItems, *entry, i, resourceManager.GetBitmap(entry->CalculaSimbolo().c_str()),
                            placetexts::SavedRow);
  }
  const int32_t count = lstItems->items.Count();
  // Keeps the selection near a removed row: with rows 0 to 4 and row 4 deleted, index 4 is past
  // the new count of 4, so row 3 is selected. With no rows left this gives -1, no selection.
  if (lstItems->selectedIndex < 0 && index >= 0) lstItems->selectedIndex = index < count ? index : count - 1;
  if (lstItems->selectedIndex < 0 && count > 0) lstItems->selectedIndex = 0;
  if (lstItems->selectedIndex >= 0) lstItems->EnsureItemVisible(lstItems->selectedIndex);
  // Needs the final selection, so it follows the three steps that settle it.
  RefreshButtons();
  lblInfo->label = ItemCountInBrackets(engine, lstItems->GetVisibleItemCount());
  Relayout();
  Invalidate();
}

void TPageMenuMyDestinationsManager::OnRebuilt() { RefreshButtons(); }

// Hides the buttons that need a chosen place instead of disabling them, which is why the layout is
// computed again each time.
void TPageMenuMyDestinationsManager::RefreshButtons() {
  if (!lstItems) return;
  const bool selected = lstItems->items.IsValid(lstItems->selectedIndex);
  Show(btnAdd, true);
  Show(btnCancel, true);
  Show(btnGo, selected);
  Show(btnDelete, selected);
  Show(btnRename, selected);
  Relayout();
  Invalidate();
}

int32_t TPageMenuMyDestinationsManager::SelectedPlace() {
  return placetexts::SelectedIndex(lstItems, app->Engine().GetMyDestinations(listKind).Count());
}

// Success is judged by the error text alone: empty means stored. Callers refill the rows or close
// the page only on true.
bool TPageMenuMyDestinationsManager::Save() {
  DString error;
  app->Engine().SaveMyDestinations(listKind, error);
  if (error.IsEmpty()) return true;
  app->UI()->ShowErrorMessage(error.c_str(), app->UI()->errorBoxTitle.c_str());
  return false;
}

// Runs the named command at once, inside the current one, with this page as sender; it returns
// when that handler is done.
void TPageMenuMyDestinationsManager::Raise(const char* name) {
  TVOZADEzarerCommand own(this, name);
  OnCommand(own);
}

void TPageMenuMyDestinationsManager::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  TVelmoraEngineInterface& motor = app->Engine();
  TListaGeoCodes& list = motor.GetMyDestinations(listKind);
  if (name == "load") {
    // Rebuilt: the filter typed is back in its field, the places it lets through are listed
    // again; the place to add as home is asked for only when the page opens.
    if (rebuilding)
      Fill(nullptr, -1);
    else if (mode == kModeSetHome)
      Raise("add");
    return;
  }
  if (name == "refreshButtons" || name == "listBoxElementSelected" || name == "listBoxElementSelectedIndexChanged") {
    RefreshButtons();
    return;
  }
  if (name == "refresh") {
    Fill(nullptr, -1);
    return;
  }
  if (name == "add") {
    auto* chooser = new TPageChooseLocation(app, "", 0, 0);
    // No sender: the closing chooser becomes the event's sender, and the page reads it there.
    chooser->resultEvent = TVOZADEzarerCommand(nullptr, "chooseLocationEnd");
    engine->ShowPage(chooser);
    return;
  }
  if (name == "chooseLocationEnd") {
    auto* chooser = dynamic_cast<TPageChooseLocation*>(command.sender);
    if (!command.result || !chooser) {
      // In home mode the page is there for this one choice, so a cancelled chooser closes it as
      // well; in manage mode the list simply stays.
      if (mode == kModeSetHome) ClosePage(false);
      return;
    }
    // Copied into a member because in manage mode the name arrives in a later command, when the
    // sender is the naming page and no longer the chooser.
    chosenPlace = chooser->place;
    // Done before the modes part, so the naming page and the stored home both get the recalculated
    // place.
    motor.ReCalcula_Coord_Geocode(chosenPlace);
    if (mode == kModeManage) {
      // In this mode the naming page only returns a name; adding and saving happen here in
      // "addEnd", so the place is added once.
      auto* naming = new TPageMenuMyDestinationsManagerNew(app, chosenPlace, TPageMenuMyDestinationsManagerNew::kModeReturnName);
      naming->resultEvent = TVOZADEzarerCommand(nullptr, "addEnd");
      engine->ShowPage(naming);
      return;
    }
    TGeoCode home = chosenPlace;
    home.nombre = engine->Translate("{R109}");
    list.Anyade_Home(home);
    if (Save()) ClosePage(true);
    return;
  }
  if (name == "addEnd") {
    auto* naming = dynamic_cast<TPageMenuMyDestinationsManagerNew*>(command.sender);
    if (!command.result || !naming) {
      // Cancelling the name goes back one step, to a new chooser, not to the list.
      Raise("add");
      return;
    }
    TGeoCode added = chosenPlace;
    // kHomeName is a marker, not a name to show: it is replaced by the translated word for home
    // before the place is stored.
    if (naming->chosenName == TPageMenuMyDestinationsManagerNew::kHomeName) {
      added.nombre = engine->Translate("{R109}");
      list.Anyade_Home(added);
      // Gives the local copy the home kind before Fill compares it with the list's entries to find
      // the row to select.
      added.tipo = placetexts::kKindHome;
    } else {
      added.nombre = naming->chosenName;
      list.Anyade(added);
    }
    if (Save()) Fill(&added, -1);
    return;
  }
  if (name == "delete") {
    // Remembers the place now: the box is modeless and its answer comes as a later command, when
    // the selection may be another one.
    pendingIndex_ = SelectedPlace();
    if (pendingIndex_ < 0) return;
    app->ShowMessageBox(engine->Translate("{R150}").c_str(), lblTitle->label.c_str(), kPageMenuMyDestinationsManagerQuestionFlags, 0, nullptr,
                        "deleteEnd");
    return;
  }
  if (name == "deleteEnd") {
    const auto* box = dynamic_cast<TPageMessageBox*>(command.sender);
    // The index is checked against the list again because the list may have changed while the
    // question was open. An answer other than yes leaves everything as it was.
    if (!box || box->answer != kPageMenuMyDestinationsManagerAnswerYes || pendingIndex_ < 0 || pendingIndex_ >= list.Count()) return;
    // Fill takes a row number while the removal takes a list index. If the filter shows places 2,
    // 5 and 7 and the second is chosen, the row is 1 and the index 5. It is read before Fill,
    // which resets the selection.
    const int32_t row = lstItems ? lstItems->selectedIndex : -1;
    list.RemoveAndDelete(pendingIndex_);
    // Cleared at once, so that a repeated "deleteEnd" cannot remove the place that moved into this
    // index.
    pendingIndex_ = -1;
    if (Save()) Fill(nullptr, row);
    return;
  }
  if (name == "rename") {
    pendingIndex_ = SelectedPlace();
    if (pendingIndex_ < 0) return;
    TVOZADEzarerCommand end(this, "renameEnd");
    app->ShowInputBox(app->UI()->errorBoxTitle.c_str(), engine->Translate("{R147}").c_str(),
                      list.At(pendingIndex_)->nombre.c_str(), "", 0, &end, true);
    return;
  }
  if (name == "renameEnd") {
    auto* box = dynamic_cast<TPageInputBox*>(command.sender);
    if (!command.result || !box || pendingIndex_ < 0 || pendingIndex_ >= list.Count()) return;
    // A name of blanks only would leave a row without a text: the old name stays.
    const DString typed = Trimmed(box->resultText);
    if (typed.IsEmpty()) return;
    TGeoCode* entry = list.At(pendingIndex_);
    entry->nombre = typed;
    // Fill finds the row by comparing with this copy. If the new name no longer passes the filter,
    // the place has no row and the first row is selected.
    const TGeoCode renamed = *entry;
    if (Save()) Fill(&renamed, -1);
    return;
  }
  if (name == "go") {
    const int32_t index = SelectedPlace();
    if (index < 0) return;
    const TGeoCode destination = *list.At(index);
    motor.Moving_Map_Goto_Geocode(destination);
    engine->ClosePagesUntilFirst(0);
    return;
  }
  if (name == "cancel") {
    ClosePage(false);
    return;
  }
  command.handled = false;
}

void TPageMenuMyDestinationsManager::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  // In the filter the arrows choose among the places found; elsewhere they move the focus.
  if (focusedElement == txtFilter && placetexts::MoveSelection(lstItems, key)) {
    // The buttons shown depend on the selection, which MoveSelection has just changed from code.
    RefreshButtons();
    handled = true;
    return;
  }
  TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
}
