// TPageMenuGotoByCourseAndDistance ("pageMenuGotoByCourseAndDistance"): the point that lies
// a typed distance (metres) away in a typed bearing (whole degrees 0-359, clockwise from
// north) from the current position, or from the last point of the route the map viewer has
// selected. Mode 0 moves the map there; mode 1 hands the point (kind 2, a point chosen
// without a search) to the opener. The bearing may be taken from the current heading or
// from the map (the map picker in heading mode).
#pragma once

#include <cstdint>

#include "elements/ElementPage.h"
#include "engine/places/GeoCode.h"

class TOndrelApp;
class TVOZADEzarerElementTextBox;

class TPageMenuGotoByCourseAndDistance : public TVOZADEzarerElementPage {
 public:
  enum : int32_t { kModeGoto = 0, kModePick = 1 };

  TPageMenuGotoByCourseAndDistance(TOndrelApp* app, int32_t mode);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;

  // The whole number a field holds (its leading digits, as atoi reads them); -1 when empty.
  static int32_t FieldNumber(const TVOZADEzarerElementTextBox* field);
  // Whether the typed bearing and distance may be accepted.
  bool InputValid() const;

  TOndrelApp* app;  // not owned
  int32_t mode;
  TGeoCode place;  // the point computed (mode 1: for the opener)
  TVOZADEzarerElementTextBox* txtBearing = nullptr;
  TVOZADEzarerElementTextBox* txtDistance = nullptr;
  TVOZADEzarerElement* chkFixRoute = nullptr;  // bound; its state is not used
  TVOZADEzarerElement* btnSetCurrentBearing = nullptr;
  TVOZADEzarerElement* btnSetBearingByMap = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;

 private:
  void Refresh();
  void Accept();
};
