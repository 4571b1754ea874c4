// TPageToolbarButtonsSelector ("pageToolbarButtonsSelector"): the user chooses and orders the
// buttons of the map's tool bar. The page opens with one row per chosen command, in the order the
// bar shows them from left to right (checked, with move buttons; the bar shows its list from the
// last entry on the left), then one unchecked row per command the engine offers that is not
// chosen. The bar's order is the order of the checked rows.
// A row stays where it is when it is ticked or unticked (so the next tap lands on the row the
// user sees there, and the list keeps its scroll position); only the row's up and down buttons
// move rows: a chosen row changes places with the nearest chosen row above or below it. The
// arrow keys move the focus, as on every page (Right from a check box to its row's buttons),
// and never move a row.
// "ok" rewrites the engine's tool-bar list of the mode in force (on-road, routing profile 3 or
// off-road; the title names the mode), stores it and tells every page; "cancel" after a change
// asks first. "reset", after a question, puts the list Ondrel ships for that tool bar into the
// rows.
//
// A chosen command that the engine no longer offers keeps its place in the order; its row is
// hidden. Rows are cloned from the hidden template "boxElementTemplate"; the row, its check box
// and both move buttons carry the command number in tagValue.
#pragma once

#include <cstdint>
#include <vector>

#include "Vectors.h"
#include "elements/ElementPage.h"
#include "engine/EngineTypes.h"

class TOndrelApp;
class TVOZADEzarerElementBox;

class TPageToolbarButtonsSelector : public TVOZADEzarerElementPage {
 public:
  explicit TPageToolbarButtonsSelector(TOndrelApp* app);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;

  // A visible row cloned from the template for command: the check box's label, state and
  // command, the move buttons wanted.
  TVOZADEzarerElementBox* BuildRow(TComandasVelmora command, bool checked, bool upWanted, bool downWanted);
  // Rebuilds every row from chosenCommands (chosen first, then the offered rest); focuses the
  // check box of the row at rowIndex when that is a row, else the first row carrying
  // commandToFocus (-1: none).
  void Rebuild(TComandasVelmora commandToFocus, int32_t rowIndex);
  // The row elements from rows as they stand, focused as Rebuild says.
  void BuildRows(TComandasVelmora commandToFocus, int32_t rowIndex);

  // One row as shown, top to bottom: its command and whether it is ticked. A row whose command
  // the engine no longer offers is hidden (a chosen one keeps its place in the order).
  struct TRow {
    TComandasVelmora command;
    bool checked;
    bool offered;
  };

  TOndrelApp* app;
  VectorS<TComandasVelmora> chosenCommands;  // as the bar shows them, left to right
  std::vector<TRow> rows;                    // one per child of boxElements
  bool modified = false;

  TVOZADEzarerElementBox* boxElements = nullptr;
  TVOZADEzarerElementBox* boxElementTemplate = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* lblTitle = nullptr;

 private:
  // The index in rows of the row that holds sender; -1 when none.
  int32_t RowOf(TVOZADEzarerElement* sender) const;
  // Writes rows into the row elements in place (check boxes, arrows, visibility) and takes
  // chosenCommands from the checked rows; nothing is rebuilt, nothing scrolls.
  void ShowRows();
  // Moves the chosen row that holds sender past the nearest shown chosen row in the direction of
  // step (-1 up, +1 down) when there is one; the focus follows it.
  void Move(TVOZADEzarerElement* sender, int32_t step);
};
