/*
 * Edits the engine's list of trip stops in place and shows it as rows cloned from a hidden
 * template. Fill rebuilds all the rows from the list, on a timer as well as after edits, so
 * nothing may hold on to a row element across it; selection, focus and scroll position are carried
 * over by number and id. An edit in OnCommand changes the engine's list first and then calls
 * Store, which saves, refreshes the itinerary and refills. Removing a stop takes two commands,
 * with the question to the user between them. The key handlers select the focused row and then
 * raise the page buttons' own commands, so keys and taps share one path.
 */
#include "pages/places/PageMenuItinerary.h"

#include <algorithm>

#include "OndrelApp.h"
#include "TextHelpers.h"
#include "controls/ElementRepeater.h"
#include "elements/ElementBox.h"
#include "elements/ElementVScrollBar.h"
#include "engine/viewer/Visor.h"
#include "map/MapViewerLink.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/places/PageChooseLocation.h"
#include "pages/places/PlaceListTexts.h"
#include "window/VOZADEzarerWinCE.h"
#include "CommandNumbers.h"
#include "KeyCodes.h"

namespace {
constexpr int32_t kPageMenuItineraryNoticeFlags = 0x1000;
constexpr int32_t kQuestionFlags = 0x1004;
constexpr int32_t kAnswerYes = 6;
// Two values of a stop's estadoRuta that change its distance line: with -1 the distance is still
// shown after the notice, with -2 the notice stands alone.
constexpr int32_t kNoRoad = -1;
constexpr int32_t kOutsideMap = -2;
constexpr int32_t kPageMenuItineraryRowsShown = 3;

void Enable(TVOZADEzarerElement* element, bool enabled) {
  if (element) element->enabled = enabled;
}

// The text with blanks and tabs at either end removed, in place.
void TrimLabel(TVOZADEzarerElement* label) {
  if (label) label->label = Trimmed(label->label);
}
}  // namespace

TPageMenuItinerary::TPageMenuItinerary(TOndrelApp* app_)
    : TVOZADEzarerElementPage(app_->UI(), "pageMenuItinerary"), app(app_) {}

void TPageMenuItinerary::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                                TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageMenuItinerary");
  lblTitle = FindById("lblTitle", true);
  btnAdd = FindById("btnAdd", true);
  btnRemove = FindById("btnRemove", true);
  btnZoom = FindById("btnZoom", true);
  btnGo = FindById("btnGo", true);
  btnCancel = FindById("btnCancel", true);
  rptRepeater = dynamic_cast<TVOZADEzarerElementRepeater*>(FindById("rptRepeater", true));
  rpiRepeaterItem = FindById("rpiRepeaterItem", true);
  // The template must not be a direct child of the repeater, because Fill removes all of the
  // repeater's children and would take the template with them. Clearing rptRepeater on failure
  // makes the other methods see a page without rows.
  if (!lblTitle || !btnAdd || !btnRemove || !btnZoom || !btnGo || !btnCancel || !rptRepeater || !rpiRepeaterItem ||
      rpiRepeaterItem->parent == rptRepeater) {
    rptRepeater = nullptr;
    return;  // reported; the UI engine is ending
  }
  rpiRepeaterItem->visible = false;
  // In a window too low for three stops, the header and the buttons grow lower, then the
  // header gives way and the stops' rows grow lower (the rows are the template's copies).
  roomMissing = [this] {
    // Positive while three rows do not fit: with rows at least 40 high and a repeater of 100, 3 *
    // 40 - 100 = 20 is missing; with a repeater of 150 the result is -30 and nothing is.
    return rptRepeater ? kPageMenuItineraryRowsShown * rpiRepeaterItem->minimumHeight - rptRepeater->height : 0;
  };
  FindById("boxHeader", true)->giveWay = {{0, 32}, {1, TVOZADEzarerGiveWay::kHidden}};
  FindById("boxEdit", true)->giveWay = {{0, 36}};
  FindById("boxButtons", true)->giveWay = {{0, 38}};
  rpiRepeaterItem->giveWay = {{1, 52}};
  Fill(-1);
  timerInterval = kRefreshMs;
  StartTimer();
}

int32_t TPageMenuItinerary::RowCount() const { return rptRepeater ? rptRepeater->childElements.Count() : 0; }

// Climbs from the element to the ancestor that sits directly in the repeater and returns that
// one's position: a move button in the third row gives 2, the row itself also 2. Null or an
// element outside the rows gives -1.
int32_t TPageMenuItinerary::RowHolding(const TVOZADEzarerElement* element) const {
  for (; element && rptRepeater; element = element->parent)
    if (element->parent == rptRepeater) return rptRepeater->childElements.Find(const_cast<TVOZADEzarerElement*>(element));
  return -1;
}

// Rebuilds the rows and selects `select`, where -1 selects none. focusRow names the row to get the
// focus if a row had it before; kFocusSameRow keeps the row number it was in. A focus outside the
// rows is left alone.
void TPageMenuItinerary::Fill(int32_t select, int32_t focusRow) {
  if (!rptRepeater) return;
  TListaGeoCodes& list = app->Engine().GetMyDestinations(listKind);
  // Focus and scroll position are read before the rows go. The focus is kept as a row number and
  // an id, since the new clones carry the same ids as the old ones.
  const int32_t focusWasIn = RowHolding(focusedElement);
  const DString focusId = focusWasIn >= 0 ? focusedElement->id : DString();
  const float offset = rptRepeater->scrollBar ? rptRepeater->scrollBar->scrollOffset : 0.0f;
  rptRepeater->RemoveAllChildren();
  const DString home = engine->Translate("{R109}");
  for (int32_t i = 0; i < list.Count(); i++) {
    TGeoCode& place = *list.At(i);
    TVOZADEzarerElement* row = rpiRepeaterItem->Clone();
    auto* box = dynamic_cast<TVOZADEzarerElementBox*>(row);
    if (!box) {
      delete row;
      continue;
    }
    box->visible = true;
    box->tagValue = i;
    TVOZADEzarerElement* title = box->FindById("lblElementTitle", false);
    TVOZADEzarerElement* description = box->FindById("lblElementDescription", false);
    TVOZADEzarerElement* distance = box->FindById("lblElementDistance", false);
    TVOZADEzarerElement* up = box->FindById("btnMoveUp", false);
    TVOZADEzarerElement* down = box->FindById("btnMoveDown", false);
    // The move buttons carry the stop's list index themselves, because "moveUp" and "moveDown"
    // read it from the sender and not from the selection.
    if (up) up->tagValue = i;
    if (down) down->tagValue = i;
    if (title) {
      DString text;
      if (place.tipo == placetexts::kKindHome) {
        text = home;
      } else {
        // Each part after one blank; an empty part leaves no double blank behind.
        text << (i + 1);
        for (const DString& part : {Trimmed(place.nombre), Trimmed(place.ciudad)})
          if (!part.IsEmpty()) text << " " << part;
      }
      title->label = text;
      title->image = place.CalculaSimbolo();
      title->imageBitmap = resourceManager.GetBitmap(title->image.c_str());
      // A point of interest of a category the skin has no symbol for shows the general one.
      if (!title->imageBitmap && title->image.strstr("poi_") == 0) {
        title->image = "poi_0";
        title->imageBitmap = resourceManager.GetBitmap(title->image.c_str());
      }
    }
    if (description) {
      DString text;
      // The town decides whether the street is shown, though the town itself stands in the title.
      // Street "Mill Road" with number 12 reads "Mill Road, 12"; a number of 0 is left out.
      if (!place.ciudad.IsEmpty()) {
        text << " " << place.calle;
        if (place.numero > 0) text << ", " << place.numero;
      } else if (!place.descripcion.IsEmpty()) {
        text << " " << place.descripcion;
      }
      description->label = text;
    }
    if (distance) {
      DString metres, time;
      list.FormateaDistancia(i, metres);
      DString text;
      // Tested first, so a reached stop says so whatever its route state is.
      if (place.alcanzada) {
        // A stop the trip has reached: Go goes on with the stops after it.
        text << " " << engine->Translate("{H3040}");
      } else if (place.estadoRuta == kNoRoad) {
        text << " " << engine->Translate("{H344}") << " " << metres;
      } else if (place.estadoRuta == kOutsideMap) {
        text << " " << engine->Translate("{H345}") << " ";
      } else {
        // Before the first routing neither text is known yet: no lone comma.
        list.FormateaTiempo(i, time);
        text << " " << metres;
        if (!metres.IsEmpty() && !time.IsEmpty()) text << ", ";
        text << time;
      }
      distance->label = text;
    }
    // The texts above are built with a leading blank before each part; it is taken off here.
    TrimLabel(title);
    TrimLabel(description);
    TrimLabel(distance);
    rptRepeater->AddChild(box, nullptr, nullptr);
  }
  // The selection comes before RefreshButtons, which enables Remove by it, and both come before
  // the focus is placed, which depends on which move buttons are enabled.
  rptRepeater->SetSelectedIndex(select);
  RefreshButtons();
  if (focusWasIn >= 0 && RowCount() > 0) {
    // Held within the rows there are now: after the last of three stops is removed, row 2 is asked
    // for and min(2, 1) gives row 1.
    const int32_t row = std::min(focusRow == kFocusSameRow ? focusWasIn : std::max(focusRow, 0), RowCount() - 1);
    auto* box = dynamic_cast<TVOZADEzarerElementBox*>(rptRepeater->childElements.Get(row));
    // When the row itself had the focus, its id equals focusId and no inner element is looked for;
    // the row is taken below.
    TVOZADEzarerElement* target = box && !focusId.IsEmpty() && box->id != focusId ? box->FindById(focusId.c_str(), false) : nullptr;
    if (target && !target->enabled && box) {
      // A stop moved to an end: the move that is still possible.
      const char* other = focusId == "btnMoveUp" ? "btnMoveDown" : focusId == "btnMoveDown" ? "btnMoveUp" : "";
      target = box->FindById(other, false);
    }
    // With a single stop both move buttons are disabled, so the focus falls back to the row.
    if (!target || !target->enabled) target = box;
    if (target) SetFocusedElement(target);
  }
  Relayout();
  // Set after the new rows are laid out, so a refill by the timer leaves the list where the user
  // had scrolled it.
  if (rptRepeater->scrollBar) rptRepeater->scrollBar->scrollOffset = offset;
  Invalidate();
}

// Brings the buttons in line with the row count and the selection. Of three rows the first cannot
// move up and the last cannot move down; a single row can do neither. OnCommand checks the same
// limits again on the list.
void TPageMenuItinerary::RefreshButtons() {
  if (!rptRepeater) return;
  const int32_t count = RowCount();
  Enable(btnAdd, true);
  Enable(btnGo, count > 0);
  Enable(btnZoom, count > 0);
  Enable(btnRemove, count > 0 && rptRepeater->GetSelectedIndex() >= 0);
  for (int32_t i = 0; i < count; i++) {
    auto* row = dynamic_cast<TVOZADEzarerElementBox*>(rptRepeater->childElements.Get(i));
    if (!row) continue;
    Enable(row->FindById("btnMoveUp", false), i > 0);
    Enable(row->FindById("btnMoveDown", false), i < count - 1);
  }
  Invalidate();
}

void TPageMenuItinerary::ShowError(const DString& error) {
  app->ShowMessageBox(error.c_str(), lblTitle ? lblTitle->label.c_str() : "", kPageMenuItineraryNoticeFlags, 0, nullptr);
}

// Call it after the engine's list has been changed. The itinerary is refreshed only if saving gave
// no error, and the rows are refilled only if both steps succeeded; `select` then becomes both the
// selected row and the one that gets the focus, if a row had it.
void TPageMenuItinerary::Store(int32_t select) {
  TVelmoraEngineInterface& motor = app->Engine();
  DString error;
  motor.SaveMyDestinations(listKind, error);
  if (error.IsEmpty()) motor.RefreshItinerary(listKind, error, false);
  if (!error.IsEmpty()) {
    ShowError(error);
    return;
  }
  Fill(select, select);
}

void TPageMenuItinerary::OnRebuilt() {
  // The stop chosen is back: Remove follows it.
  RefreshButtons();
}

// Renews distances, times and reached marks while passing on the current selection, so the user's
// choice survives each tick.
void TPageMenuItinerary::OnTimer() { Fill(rptRepeater ? rptRepeater->GetSelectedIndex() : -1); }

void TPageMenuItinerary::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  TVelmoraEngineInterface& motor = app->Engine();
  // A reference to the engine's own list: changes made through it take effect at once and need
  // Store to be saved and shown.
  TListaGeoCodes& list = motor.GetMyDestinations(listKind);
  if (name == "load") return;
  if (name == "refreshButtons") {
    RefreshButtons();
    return;
  }
  if (name == "refresh") {
    Fill(-1);
    return;
  }
  if (name == "zarnEngine_datosModificados") {
    // News of the engine's data come every few seconds while a recording grows: the row the
    // user chose stays chosen (a question about it may be open).
    Fill(rptRepeater ? rptRepeater->GetSelectedIndex() : -1);
    return;
  }
  if (name == "add") {
    auto* chooser = new TPageChooseLocation(app, "", 0, 1);
    // No sender: the closing chooser becomes the event's sender, and the page reads it there.
    chooser->resultEvent = TVOZADEzarerCommand(nullptr, "addEnd");
    engine->ShowPage(chooser);
    return;
  }
  if (name == "addEnd") {
    auto* chooser = dynamic_cast<TPageChooseLocation*>(command.sender);
    // A chooser closed without a choice leaves the list as it was.
    if (!command.result || !chooser) return;
    TGeoCode place = chooser->place;
    motor.ReCalcula_Coord_Geocode(place);
    list.Anyade(place);
    // The new stop is at the end, so its index is the count less one.
    Store(list.Count() - 1);
    return;
  }
  const int32_t selected = rptRepeater ? rptRepeater->GetSelectedIndex() : -1;
  if (name == "delete") {
    if (selected < 0 || selected >= list.Count()) return;
    // The question names the stop it removes, as its row shows it: the user sees which one
    // before answering. The answer removes that stop, wherever the list has it then.
    auto* row = dynamic_cast<TVOZADEzarerElementBox*>(rptRepeater->childElements.Get(selected));
    TVOZADEzarerElement* stopTitle = row ? row->FindById("lblElementTitle", false) : nullptr;
    DString question = engine->Translate("{H3131}");
    question.Sustituye("%s", stopTitle ? stopTitle->label.c_str() : "");
    // Rows may be refilled while the question is open, so the stop is remembered by value,
    // together with its row, until "deleteEnd".
    deleteAsked = *list.At(selected);
    deleteAskedRow = selected;
    app->ShowMessageBox(question.c_str(), lblTitle->label.c_str(), kQuestionFlags, 0, nullptr, "deleteEnd");
    return;
  }
  if (name == "deleteEnd") {
    const auto* box = dynamic_cast<TPageMessageBox*>(command.sender);
    const int32_t asked = deleteAskedRow;
    // Cleared before the answer is looked at, so one question can remove at most one stop.
    deleteAskedRow = -1;
    if (!box || box->answer != kAnswerYes || asked < 0) return;
    // The row asked about is tried first because the list may hold equal stops: with equal ones at
    // 1 and 3 and the question about 3, it is 3 that goes. Only if that row no longer matches is
    // the first equal stop searched for; if there is none, nothing is removed.
    int32_t row = asked < list.Count() && *list.At(asked) == deleteAsked ? asked : -1;
    for (int32_t i = 0; i < list.Count() && row < 0; i++)
      if (*list.At(i) == deleteAsked) row = i;
    if (row < 0) return;
    list.RemoveAndDelete(row);
    // The stop that followed the removed one takes over its number and becomes the selected one:
    // removing row 1 of four selects the former row 2.
    Store(row);
    return;
  }
  if (name == "moveUp" || name == "moveDown") {
    const intptr_t b = command.sender ? command.sender->tagValue : -1;
    const int32_t count = list.Count();
    const bool up = name == "moveUp";
    // With three stops, up accepts 1 and 2, down accepts 0 and 1. A missing sender gives -1, which
    // both refuse.
    if (up ? !(b >= 1 && b < count) : !(b >= 0 && b < count - 1)) return;
    const int32_t from = static_cast<int32_t>(b);
    const int32_t to = up ? from - 1 : from + 1;
    list.Swap(from, to);
    // The selection goes with the moved stop, so repeated presses keep moving the same one.
    Store(to);
    return;
  }
  if (name == "zoom") {
    if (selected < 0 || selected >= list.Count()) return;
    const TGeoCode place = *list.At(selected);
    // The stop has to be the viewer's selected object before the command below runs, as that
    // command zooms to the selection.
    if (TVisor_VelmoraTarvo* viewer = app->MapViewer() ? app->MapViewer()->Visor() : nullptr)
      viewer->SetObjetoSeleccionado(place, -1, true);
    app->ExecuteCommandNumber(kCommandZoomToSelected);
    return;
  }
  if (name == "go") {
    DString error;
    // The itinerary is refreshed once more before the map goes to it; on an error the page stays
    // open with the stops as they are.
    motor.RefreshItinerary(listKind, error, true);
    if (!error.IsEmpty()) {
      ShowError(error);
      return;
    }
    motor.Moving_Map_Goto_Itinerary();
    engine->ClosePagesUntilFirst(0);
    return;
  }
  if (name == "cancel") {
    // Cancel takes no edit back, since each was handed to Store when it was made. The page closes
    // whatever this refresh reports.
    DString error;
    motor.RefreshItinerary(listKind, error, true);
    ClosePage(false);
    return;
  }
  command.handled = false;
}

// Runs a page button's command for a given row, for use from the keyboard. The row is selected
// first because "delete" and "zoom" act on the selection.
void TPageMenuItinerary::RunForRow(TVOZADEzarerElement* button, int32_t row) {
  if (!button || !rptRepeater || row < 0 || row >= RowCount()) return;
  rptRepeater->SetSelectedIndex(row);
  RefreshButtons();
  const DString command = button->onCommand;
  button->RaiseCommand(command.c_str(), 0, 0, false);
}

// Tells which arrow key points from the row to its move buttons, so a layout with them on either
// side works. It returns 0 when the row has no such button, which matches neither arrow.
int32_t TPageMenuItinerary::KeyTowardButtons(int32_t row) const {
  auto* box = rptRepeater ? dynamic_cast<TVOZADEzarerElementBox*>(rptRepeater->childElements.Get(row)) : nullptr;
  TVOZADEzarerElement* moves = box ? box->FindById("btnMoveUp", false) : nullptr;
  if (!moves) return 0;
  TRectIG rowRect, movesRect;
  box->GetScreenRect(rowRect);
  moves->GetScreenRect(movesRect);
  // Left plus right is twice the centre, so centres are compared without halving. A row from 0 to
  // 300 gives 300; buttons from 240 to 290 give 530, so right; buttons from 10 to 60 give 70, so
  // left.
  return movesRect.left + movesRect.right >= rowRect.left + rowRect.right ? VK_RIGHT : VK_LEFT;
}

// The selection follows the focus into a row. When the focus leaves the rows the selection stays,
// so that Remove and Zoom still have a stop to act on.
void TPageMenuItinerary::OnFocusChanged(TVOZADEzarerElement* element) {
  TVOZADEzarerElementPage::OnFocusChanged(element);
  const int32_t row = RowHolding(element);
  if (row < 0 || rptRepeater->GetSelectedIndex() == row) return;
  rptRepeater->SetSelectedIndex(row);
  RefreshButtons();
}

void TPageMenuItinerary::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  // Found from any element inside the row, so Delete also works while a move button has the focus.
  const int32_t row = RowHolding(focusedElement);
  if (key == VK_DELETE && row >= 0) {
    RunForRow(btnRemove, row);
    handled = true;
    return;
  }
  // Between a stop's row and its move buttons: the arrow toward the buttons goes to the first
  // that can move the stop, the other one back to the row (a spatial move would leave the stop
  // for a button of the page under it).
  if (row >= 0 && (key == VK_LEFT || key == VK_RIGHT)) {
    auto* box = dynamic_cast<TVOZADEzarerElementBox*>(rptRepeater->childElements.Get(row));
    const bool toward = key == KeyTowardButtons(row);
    TVOZADEzarerElement* target = nullptr;
    if (box && focusedElement == box && toward) {
      for (const char* id : {"btnMoveUp", "btnMoveDown"}) {
        TVOZADEzarerElement* button = box->FindById(id, false);
        // The first usable button wins: in the first row up is disabled, so the focus goes to
        // down.
        if (!target && button && button->IsShown() && button->IsEnabled()) target = button;
      }
    } else if (box && focusedElement != box && !toward) {
      target = box;
    }
    if (target) {
      SetFocusedElement(target);
      handled = handled2 = true;
      return;
    }
  }
  // Only when the row itself has the focus; on a button within it the key goes on to the page's
  // own handling.
  if (row >= 0 && focusedElement == rptRepeater->childElements.Get(row) && enterOnRow.Down(key, handled)) return;
  TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
}

void TPageMenuItinerary::OnKeyUp(int32_t key, bool& handled, int32_t heldMs) {
  // The zoom runs when the key is released, for the row that has the focus at that moment, and
  // only while the Zoom button is enabled.
  if (enterOnRow.Up(key, handled)) {
    const int32_t row = RowHolding(focusedElement);
    if (row >= 0 && btnZoom && btnZoom->enabled) RunForRow(btnZoom, row);
    return;
  }
  TVOZADEzarerElementPage::OnKeyUp(key, handled, heldMs);
}
