// TPageMenuMyDestinationsManagerNew ("pageMenuMyDestinationsManagerNew"): names a new saved
// destination or marks it as home. Mode 0 leaves the name in `chosenName` for the opener
// ("###HOME" for home); mode 1 stores the place itself and closes with 0 when that failed.
#pragma once

#include <cstdint>

#include "DString.h"
#include "elements/ElementPage.h"
#include "engine/places/GeoCode.h"

class TOndrelApp;
class TVOZADEzarerElementRadioButton;
class TVOZADEzarerElementTextBox;

class TPageMenuMyDestinationsManagerNew : public TVOZADEzarerElementPage {
 public:
  enum : int32_t { kModeReturnName = 0, kModeSave = 1 };
  static constexpr const char* kHomeName = "###HOME";

  TPageMenuMyDestinationsManagerNew(TOndrelApp* app, const TGeoCode& place, int32_t mode);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;

  TOndrelApp* app;  // not owned
  TGeoCode place;
  DString chosenName;
  int32_t mode;
  int32_t listKind = 0;
  TVOZADEzarerElementRadioButton* rdbIsHome = nullptr;
  TVOZADEzarerElementRadioButton* rdbIsOther = nullptr;
  TVOZADEzarerElement* boxName = nullptr;
  TVOZADEzarerElementTextBox* txtName = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;

 private:
  void RefreshButtons(bool focusName);
};
