// TPageChooseCountry ("pageChooseCountry"): one row per country of the engine's geocoding
// country list, the current one marked and selected. OK stays disabled until another country
// is selected; on result 1 the opener reads `chosenCountry`.
#pragma once

#include <cstdint>

#include "DString.h"
#include "elements/ElementPage.h"

class TOndrelApp;
class TVOZADEzarerElementListBox;

class TPageChooseCountry : public TVOZADEzarerElementPage {
 public:
  explicit TPageChooseCountry(TOndrelApp* app);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;

  TOndrelApp* app;
  DString chosenCountry;
  int32_t initialIndex = -1;  // the engine's current country; -1 when it names none
  TVOZADEzarerElementListBox* lstItems = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
};
