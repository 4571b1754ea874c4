// TPageMenuHistoric ("pageMenuHistoric"): the recent destinations, newest first. "ok" goes to
// the selected one (mode 0) or hands it to the opener in `place` (mode 1, pick).
#pragma once

#include <cstdint>

#include "elements/ElementPage.h"
#include "engine/places/GeoCode.h"

class TOndrelApp;
class TVOZADEzarerElementListBox;

class TPageMenuHistoric : public TVOZADEzarerElementPage {
 public:
  enum : int32_t { kModeGo = 0, kModePick = 1 };

  TPageMenuHistoric(TOndrelApp* app, int32_t mode);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // "ok", and Return on a place (a tap only chooses it), go to the chosen place.
  void OnCommand(TVOZADEzarerCommand& command) override;

  TOndrelApp* app;  // not owned
  int32_t mode;
  TGeoCode place;                      // the chosen place, read by a picking opener
  TListaGeoCodes* history = nullptr;   // the engine's; not owned
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElementListBox* lstItems = nullptr;
  TVOZADEzarerElement* lblInfo = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;

 private:
  void RefreshOk();
};
