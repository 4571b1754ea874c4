// TPageKeysSelector ("pageKeysSelector"): the user picks the command of every editable
// hardware-key definition of the key map. One row per editable definition: its title with the
// name of its key, and a combo box of the commands a key may take (repeating ones for keys that fire while held, the
// others for the rest, and always the key's current command, so that it can be given back);
// a choice shows in its box at once. The keys go from one entry's box to the next (the rows
// themselves take no focus); Return or Space on a box opens its choice of commands. A key whose definition runs a repeating command cannot
// be given another command on its other definitions. "ok" writes the key map into the
// application-data folder as "OlKeys.cxml" (where the start-up reads it) and tells every
// page; when that fails an error box shows and the page stays open with the user's choices.
#pragma once

#include <cstdint>

#include <vector>

#include "Vectors.h"
#include "elements/ElementPage.h"
#include "engine/EngineTypes.h"

class TOndrelApp;
class TVOZADEzarerElementBox;
class TVOZADEzarerElementComboBox;

class TPageKeysSelector : public TVOZADEzarerElementPage {
 public:
  explicit TPageKeysSelector(TOndrelApp* app);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  void OnRebuilt() override;

  // The combo boxes of the rows, in row order (not owned).
  std::vector<TVOZADEzarerElementComboBox*> Combos();
  // The name a user knows a key by, in the engine's language: "F2", "+", "Page Up", "Keypad
  // +"; a code without a name as "Key <code>".
  static DString KeyName(TVOZADEzarer* engine, int32_t key);
  // The command of the combo box's selected row; false when nothing is selected.
  static bool SelectedCommand(TVOZADEzarerElementComboBox* combo, TComandasVelmora& command);

  TOndrelApp* app;
  VectorS<TComandasVelmora> commands;  // the commands a key may take; -1 is no command
  bool changed = false;
  TVOZADEzarerElementBox* rptRepeater = nullptr;
  TVOZADEzarerElementBox* rpiRepeaterItem = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;

 private:
  void BuildRows();
  // Enables every row, then disables the rows of keys that run a repeating command on one of
  // their definitions, unless the row itself holds a repeating command.
  void ApplyRepeatRule();
  // "ok": the choices into the key map, the key map saved, the page closed.
  void Accept();
  DString NoCommandText();
};
