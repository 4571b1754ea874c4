// TPageChooseLocation ("pageChooseLocation"): asks how a place is to be chosen (the current
// position, the map view's centre, an address, a point on the map, a waypoint, typed
// coordinates, a bearing and distance, a point of interest or a saved destination), runs the
// matching picker and returns the chosen place (`place`) to its opener.
//
// In answer mode 1 the page answers the engine's place request: exactly one EndAskGeoCode
// whatever closes it ("okEnd" with the place, "cancel" without one; a page that goes away
// unanswered answers "not accepted"). In answer mode 0 it answers only its opener.
#pragma once

#include <cstdint>

#include "DString.h"
#include "elements/ElementPage.h"
#include "engine/places/GeoCode.h"
#include "pages/EngineAnswer.h"

class TOndrelApp;
class TBaliza;
class TElementoGPS;
class TVOZADEzarerElementListBox;

class TPageChooseLocation : public TVOZADEzarerElementPage {
 public:
  // The choices; list entries carry them as their user value.
  enum EChoice : int32_t {
    kCurrentPosition = 0,
    kViewCentre = 1,
    kAddress = 2,
    kMap = 3,
    kCoordinates = 4,
    kWaypoint = 5,
    kBearing = 6,
    kPOI = 7,
    kFavorite = 8,
  };

  // answerMode: 0 answer the opener, 1 answer the engine's place request; shortList: 1
  // leaves out the current position and the view centre.
  TPageChooseLocation(TOndrelApp* app, const char* title, int32_t answerMode, int32_t shortList);
  ~TPageChooseLocation() override;

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // Down (40) and Up (38) move the selection by one entry, wrapping at both ends.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  // A rebuild brings the chosen row back: OK follows it.
  void OnRebuilt() override;

  TOndrelApp* app;  // not owned
  DString title;
  TGeoCode place;  // the chosen place
  int32_t answerMode;
  int32_t shortList;
  TElementoGPS* lastWaypoint = nullptr;  // the waypoint last taken from the data tree; not owned
  TBaliza* scratchWaypoint = nullptr;  // the waypoint the typed coordinates edit; owned
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElementListBox* lstItems = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  TEngineAnswer engineAnswer;

 private:
  void FillList(bool routingMap);
  void Choose(int32_t choice);
  // Opens a picker page whose result event comes back as returnCommand.
  void ShowPicker(TVOZADEzarerElementPage* picker, const char* returnCommand);
  void Finish();
  void Cancel();
  void DropScratchWaypoint();
  void Raise(const char* name);
};
