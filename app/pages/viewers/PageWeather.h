// TPageWeather ("pageWeather"): asks the engine for the weather when it loads (command 174,
// handed straight to the engine viewer's command operation, not through the dispatcher);
// what the engine shows is its own. "ok" asks again and keeps the page open; "cancel" closes
// it with false, and so does the closing of the page the engine showed the weather on.
#pragma once

#include "elements/ElementPage.h"
#include "engine/EngineTypes.h"

class TOndrelApp;

class TPageWeather : public TVOZADEzarerElementPage {
 public:
  explicit TPageWeather(TOndrelApp* app);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // Command 174 without parameter to the engine viewer; it reports no success. A page the
  // engine opens for it reports back "weatherShownEnd" when it closes.
  void RequestWeather();

  TOndrelApp* app;
  TPuntoCoord point;
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
};
