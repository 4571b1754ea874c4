// TPageMenuGotoByCourseAndDistance ("pageMenuGotoByCourseAndDistance"): the point that lies
// a typed distance away in a typed bearing (whole degrees 0-359, clockwise from
// north) from the current position, or from the last point of the route the map viewer has
// selected. Mode 0 moves the map there; mode 1 hands the point (kind 2, a point chosen
// without a search) to the opener. The bearing may be taken from the current heading or
// from the map (the map picker in heading mode). The distance is typed in whole units of the
// short lengths of the unit system in force (feet in imperial units, else metres), and the
// label and the range say which.
//
// A typed value out of range keeps OK greyed and the page says what is wrong under the
// fields; Enter takes OK while it is enabled.
#pragma once

#include <cstdint>

#include "DString.h"
#include "elements/ElementPage.h"
#include "engine/places/GeoCode.h"
#include "pages/EnterKey.h"

class TOndrelApp;
class TVOZADEzarerElementTextBox;

class TPageMenuGotoByCourseAndDistance : public TVOZADEzarerElementPage {
 public:
  enum : int32_t { kModeGoto = 0, kModePick = 1 };

  TPageMenuGotoByCourseAndDistance(TOndrelApp* app, int32_t mode);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  void OnRebuilt() override;
  // Enter takes OK while it is enabled.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;

  // The farthest point asked for (metres): half the earth's circumference reaches every place.
  static constexpr int32_t kMaxDistance = 20000000;

  // Whether the distance is typed in feet (imperial units) rather than metres.
  static bool DistanceInFeet();
  // The farthest distance that may be typed, in the unit it is typed in.
  static int32_t MaxTypedDistance();
  // The typed distance in metres.
  static double TypedMetres(int32_t typed);

  // The whole number a field holds (its leading digits, as atoi reads them); -1 when empty.
  static int32_t FieldNumber(const TVOZADEzarerElementTextBox* field);
  // What is wrong with the typed bearing and distance, as the page says it (a language key);
  // empty when nothing is: a field still empty is not wrong, only not yet typed.
  DString InputProblem() const;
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
  TVOZADEzarerElement* lblInputProblem = nullptr;  // optional: where the page says what is wrong

 private:
  void Refresh();
  void Accept();
};
