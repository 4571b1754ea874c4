// TPageMapToolbar ("pageMapToolbar"): a popup menu over the map listing the current tool-bar
// command list. An item runs its command through the dispatcher and closes the popup
// (result 1); "cancel" closes it with 0. The command list belongs to the engine facade.
#pragma once

#include "elements/ElementPage.h"

class TOndrelApp;
class TVectorComandas;
class TVOZADEzarerElementMenu;

class TPageMapToolbar : public TVOZADEzarerElementPage {
 public:
  TPageMapToolbar(TOndrelApp* app, TVectorComandas* commands);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;

  TOndrelApp* app;
  TVectorComandas* commands;  // not owned
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElementMenu* mnuMenu = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;

 private:
  // Hands the command to the page below this one on the stack and marks it handled.
  void PassDown(TVOZADEzarerCommand& command);
};
