// TPagePolivalentDataSelectorTemplate ("pagePolivalentDataSelectorTemplate"): the page
// template chooser used when a data page is added. One row per offered template, in the
// chooser's order, showing the template's picture and its field count; "ok" keeps the chosen
// template (chosenTemplate, read by the opener after the page closed) and closes with 1,
// "cancel" closes with 0.
#pragma once

#include <cstdint>

#include "elements/ElementPage.h"

class TOndrelApp;
class TVOZADEzarerElementListBox;

class TPagePolivalentDataSelectorTemplate : public TVOZADEzarerElementPage {
 public:
  // initialSelection: the 1-based row chosen at first (0 none).
  TPagePolivalentDataSelectorTemplate(TOndrelApp* app, int32_t initialSelection);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;

  TOndrelApp* app;
  TVOZADEzarerElementListBox* lstItems = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  int32_t chosenTemplate = -1;
  int32_t initialSelection;
};
