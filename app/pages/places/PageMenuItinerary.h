// TPageMenuItinerary ("pageMenuItinerary"): edits the ordered places of one of the engine's
// place lists (the itinerary as the dispatcher opens it): add through the location chooser,
// remove, move up or down, show one on the map, start navigating. Every change is stored and
// the itinerary recomputed; the rows are read again from the engine's list every two seconds,
// so each leg's distance and time stay current. "Remove" asks first, naming the stop it
// removes: the chosen one (the stop whose row last held the focus).
#pragma once

#include <cstdint>

#include "elements/ElementPage.h"
#include "engine/places/GeoCode.h"
#include "pages/EnterKey.h"

class TOndrelApp;
class TVOZADEzarerElementRepeater;

class TPageMenuItinerary : public TVOZADEzarerElementPage {
 public:
  static constexpr uint32_t kRefreshMs = 2000;

  explicit TPageMenuItinerary(TOndrelApp* app);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  void OnRebuilt() override;
  // Delete on a stop's row (or one of its buttons) asks to remove that stop, as "Remove" does
  // for the chosen stop; Return on a stop's row shows it on the map, as "Map" does, at the
  // key's release (the map opens over the page). The arrow toward a row's move buttons (Right,
  // or Left where a right-to-left layout puts them on the left) goes from the row to its
  // buttons, the other one from a button back to its row. Other keys: the page's.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  void OnKeyUp(int32_t key, bool& handled, int32_t heldMs) override;
  // The chosen stop is the one whose row holds the focus (the row or one of its buttons); it
  // stays chosen while the focus is on the page's buttons.
  void OnFocusChanged(TVOZADEzarerElement* element) override;
  // Fills the rows again, keeping the selected row.
  void OnTimer() override;

  int32_t listKind = 0;  // 0 from the constructor; the dispatcher sets 1, the itinerary
  TOndrelApp* app;       // not owned
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* btnAdd = nullptr;
  TVOZADEzarerElement* btnRemove = nullptr;
  TVOZADEzarerElement* btnZoom = nullptr;
  TVOZADEzarerElement* btnGo = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  TVOZADEzarerElementRepeater* rptRepeater = nullptr;
  TVOZADEzarerElement* rpiRepeaterItem = nullptr;  // the row template

 private:
  static constexpr int32_t kFocusSameRow = -2;
  // Fills the rows from the engine's list with select selected. Where the focus was in a row,
  // it goes to the same control of row focusRow (kFocusSameRow: of the row it was in; past the
  // last row: the last), or to the row's other move button, or the row, when that control is
  // off: the rows are new elements, so without this every refresh would drop the focus.
  void Fill(int32_t select, int32_t focusRow = kFocusSameRow);
  // The row that holds element (the row or a control in it); -1 when none does.
  int32_t RowHolding(const TVOZADEzarerElement* element) const;
  // Runs button's command for the stop of row, selected first.
  void RunForRow(TVOZADEzarerElement* button, int32_t row);
  TEnterKey enterOnRow;
  // The stop "delete" asked about and its row then (-1: no question open).
  TGeoCode deleteAsked;
  int32_t deleteAskedRow = -1;
  void RefreshButtons();
  // Saves the list and recomputes the itinerary; the rows are filled with select selected, or
  // the error is shown and the rows stay.
  void Store(int32_t select);
  void ShowError(const DString& error);
  int32_t RowCount() const;
  // The arrow that leads from a row toward its move buttons (VK_RIGHT, or VK_LEFT where they
  // lie on the row's left); 0 without rows.
  int32_t KeyTowardButtons(int32_t row) const;
};
