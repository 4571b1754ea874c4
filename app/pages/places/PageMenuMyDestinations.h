// TPageMenuMyDestinations ("pageMenuMyDestinations"): the saved destinations, sorted, with a
// filter on name, city and description. "ok" goes to the selected one (mode 0) or hands it
// to the opener in `place` (mode 1, pick), as a place of kind 8; "edit" opens the manager and
// fills the list again when it closes.
#pragma once

#include <cstdint>

#include "elements/ElementPage.h"
#include "engine/places/GeoCode.h"

class TOndrelApp;
class TVOZADEzarerElementListBox;
class TVOZADEzarerElementTextBox;

class TPageMenuMyDestinations : public TVOZADEzarerElementPage {
 public:
  enum : int32_t { kModeGo = 0, kModePick = 1 };

  TPageMenuMyDestinations(TOndrelApp* app, int32_t mode);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // "ok", and Return on a place (a tap only chooses it), go to the chosen place.
  void OnCommand(TVOZADEzarerCommand& command) override;
  // The place chosen is back: OK follows it.
  void OnRebuilt() override;
  // In the filter, Down (40) and Up (38) move the selection, wrapping at both ends.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;

  TOndrelApp* app;  // not owned
  int32_t mode;
  TGeoCode place;        // the chosen place, read by a picking opener
  int32_t listKind = 0;  // the engine's list of saved destinations
  TVOZADEzarerElementTextBox* txtFilter = nullptr;
  TVOZADEzarerElementListBox* lstItems = nullptr;
  TVOZADEzarerElement* lblInfo = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;

 private:
  void Fill();
  void RefreshOk();
};
