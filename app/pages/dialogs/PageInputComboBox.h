// TPageInputComboBox ("pageInputComboBox"): the rows of a combo box full-page, for a single
// choice or, with the combo's multi-select setting, several checked rows. A chosen row
// reaches the combo's page as the combo's own command, sent by the combo with result 1.
#pragma once

#include <cstdint>

#include "DString.h"
#include "elements/ElementPage.h"

class TOndrelApp;
class TVOZADEzarerElementComboBox;
class TVOZADEzarerElementListBox;

class TPageInputComboBox : public TVOZADEzarerElementPage {
 public:
  TPageInputComboBox(TOndrelApp* app, const char* title, TVOZADEzarerElementComboBox* comboBox);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // Up and Down move in the list.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;

  bool MultipleChoice() const;

  TOndrelApp* app;
  DString title;
  TVOZADEzarerElementComboBox* comboBox;  // not owned
  int32_t comboBoxId = 0;                 // the combo's unique id when the page was made
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElementListBox* lstItems = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
};
