// TPagePolivalentDataSelectorField ("pagePolivalentDataSelectorField"): the single-field
// chooser. It lists the fields that can be shown and puts the chosen one in the place of one
// field of the data-field layout (or of a text setting of the same grammar).
//
// Page use: the layout setting that the engine's ANT+ state selects; the position code (item
// index x 256 + the field's position on its page, see the layout module) names the field to
// replace, or, with a low byte of 0, the first field equal to the field number does; the
// moving map's field offer under group headers that open and close their group. Single-
// variable use: the text setting given, the first field equal to the field number, the
// fields a supplier offers.
//
// Each row carries the field number (userValue; 0 on a group header), its group (spare1) and
// whether a group header precedes it (spare2). "ok" writes the text when a field was replaced,
// tells every page, and closes with 1 (0 when nothing was replaced); "cancel" closes with 0.
// With a skin whose name contains "tovark", the keys 195 and 194 move the list down and up.
#pragma once

#include <cstdint>
#include <vector>

#include "Vectors.h"
#include "elements/ElementPage.h"
#include "engine/Fields.h"
#include "pages/datafields/PagePolivalentDataSelector.h"

class TOndrelApp;
class TVOZADEzarerElementListBox;

class TPagePolivalentDataSelectorField : public TVOZADEzarerElementPage {
 public:
  // Page use.
  TPagePolivalentDataSelectorField(TOndrelApp* app, int32_t positionCode, int32_t field);
  // Single-variable use.
  TPagePolivalentDataSelectorField(TOndrelApp* app, int32_t field, const TCampos* fieldSupplier,
                                   TDataFieldsTarget target);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;

  // Empties the list and fills it again, keeping the chosen field selected.
  void Fill();

  // ---- members, in order ----
  TOndrelApp* app;
  TVOZADEzarerElementListBox* lstItems = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  int32_t positionCode;  // -1: single-variable use
  int32_t fieldNumber;   // the field to replace, -1 for none
  VectorS<bool> groupExpanded;
  bool firstFill = true;
  const TCampos* fieldSupplier = nullptr;
  TDataFieldsTarget target;

 private:
  // Replaces the field in the target's text; whether a field was replaced.
  bool Replace(TEnumCampo chosen);

  bool pageUse_;
  std::vector<TEnumCampo> supplied_;
};
