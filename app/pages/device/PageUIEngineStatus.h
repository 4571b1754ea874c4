// TPageUIEngineStatus ("pageUIEngineStatus"): a diagnostic page that writes the UI engine's
// state into one label: screen and scaling, memory, the resources of every page of the
// stack, the skin settings, the platform's capabilities and the folders.
#pragma once

#include "DString.h"
#include "elements/ElementPage.h"

class TOndrelApp;
class TVOZADEzarer;

class TPageUIEngineStatus : public TVOZADEzarerElementPage {
 public:
  explicit TPageUIEngineStatus(TOndrelApp* app);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // "cancel" (Escape, the close button) closes it with false, as every dialog page does.
  void OnCommand(TVOZADEzarerCommand& command) override;

  // The status text of an engine. Booleans are appended as DString appends them ("1" or
  // "0"); numbers never depend on the locale.
  static DString StatusText(TVOZADEzarer& engine);

  TOndrelApp* app;
  TVOZADEzarerElement* lblMessage = nullptr;
};
