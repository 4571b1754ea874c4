// TPageToolbarButtonsSelector ("pageToolbarButtonsSelector"): the user chooses and orders the
// buttons of the map's tool bar. One row per chosen command, in the order the bar shows them from
// left to right (checked, with move buttons; the bar shows its list from the last entry on the
// left), then one unchecked row per command the engine offers that is not chosen.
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
  // With a check box of a row focused, Left moves its row up and Right down; other keys: the
  // page's.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;

  // A visible row cloned from the template for command: the check box's label, state and
  // command, the move buttons wanted.
  TVOZADEzarerElementBox* BuildRow(TComandasVelmora command, bool checked, bool upWanted, bool downWanted);
  // Rebuilds every row; focuses the check box of the row at rowIndex when that is a row, else
  // the first row carrying commandToFocus (-1: none).
  void Rebuild(TComandasVelmora commandToFocus, int32_t rowIndex);

  TOndrelApp* app;
  VectorS<TComandasVelmora> chosenCommands;  // as the bar shows them, left to right
  bool modified = false;

  TVOZADEzarerElementBox* boxElements = nullptr;
  TVOZADEzarerElementBox* boxElementTemplate = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* lblTitle = nullptr;

 private:
  // The place in chosenCommands of the row that holds sender (rows of chosen commands come
  // first, in order); else the first place of its command; -1 when not chosen.
  int32_t ChosenPlaceOf(TVOZADEzarerElement* sender);
  // Moves the chosen command at place by step (-1 earlier, +1 later) when it can move.
  void Move(TVOZADEzarerElement* sender, int32_t step);
};
