// TPageCredentials ("pageCredentials"): the online services with the login signed in to each
// (or a "not signed in" text), and a sign-out button for each signed-in service. Signing out
// posts engine command 3067 with the service's name; the list follows the engine's data
// changes.
#pragma once

#include "elements/ElementPage.h"

class TOndrelApp;
class TVOZADEzarerElementBox;

class TPageCredentials : public TVOZADEzarerElementPage {
 public:
  explicit TPageCredentials(TOndrelApp* app);

  // Binds lblTitle, btnOk, boxListCredentials and boxCredentialTemplate.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;

  TOndrelApp* app;
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElementBox* boxListCredentials = nullptr;
  TVOZADEzarerElementBox* boxCredentialTemplate = nullptr;

 private:
  // One row per service, cloned from the template.
  void Load();
};
