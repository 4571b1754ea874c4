// TPageRadars ("pageRadars"): the full-screen speed-camera page. A fixed list of data fields
// in large boxes, and two alternative areas: "boxBiestable2" while the engine reports a
// camera ahead (data field 319 non-zero), "boxBiestable1" otherwise. It offers the status
// page, the options menu, the map and quitting.
//
// The description's field positions are the elements whose class is "boxFieldTemplate1" to
// "boxFieldTemplate4"; each takes, in order, one field of the list, in a clone of the hidden
// template its class names. Fields beyond the last position are not shown.
#pragma once

#include <cstdint>

#include "elements/ElementPage.h"

class TOndrelApp;
class TVOZADEzarerElementBox;

class TPageRadars : public TVOZADEzarerElementPage {
 public:
  explicit TPageRadars(TOndrelApp* app);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  void OnTimer() override;
  // Brings the areas up to date, then paints.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;

  // The fields shown, in order.
  static const int32_t kFields[10];

  TOndrelApp* app;
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* boxBiestable1 = nullptr;
  TVOZADEzarerElement* boxBiestable2 = nullptr;
  TVOZADEzarerElementBox* boxFieldTemplates[4] = {nullptr, nullptr, nullptr, nullptr};
  TVOZADEzarerElement* btnOptions = nullptr;
  TVOZADEzarerElement* btnQuit = nullptr;
  TVOZADEzarerElement* btnMap = nullptr;

 private:
  void BuildFields();
  // Shows the area that matches field 319; relayout when either area changes.
  void UpdateAreas();
};
