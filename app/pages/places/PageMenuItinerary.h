// TPageMenuItinerary ("pageMenuItinerary"): edits the ordered places of one of the engine's
// place lists (the itinerary as the dispatcher opens it): add through the location chooser,
// remove, move up or down, show one on the map, start navigating. Every change is stored and
// the itinerary recomputed; the rows are read again from the engine's list every two seconds,
// so each leg's distance and time stay current.
#pragma once

#include <cstdint>

#include "elements/ElementPage.h"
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
  // for the selected row; Return on a stop's row shows it on the map, as "Map" does, at the
  // key's release (the map opens over the page). Those buttons act on the selected row, which
  // the focus cannot reach from an earlier row without passing the later ones. Other keys:
  // the page's.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  void OnKeyUp(int32_t key, bool& handled, int32_t heldMs) override;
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
  void RefreshButtons();
  // Saves the list and recomputes the itinerary; the rows are filled with select selected, or
  // the error is shown and the rows stay.
  void Store(int32_t select);
  void ShowError(const DString& error);
  int32_t RowCount() const;
};
