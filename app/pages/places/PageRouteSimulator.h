// TPageRouteSimulator ("pageRouteSimulator"): a start and an end place, each chosen from a
// combo box of place sources (the current position, home, or a picker page), and "ok" asks the
// engine to simulate the drive between them.
#pragma once

#include <cstdint>

#include "elements/ElementPage.h"
#include "engine/places/GeoCode.h"

class TOndrelApp;
class TElementoGPS;
class TVOZADEzarerElementComboBox;

class TPageRouteSimulator : public TVOZADEzarerElementPage {
 public:
  explicit TPageRouteSimulator(TOndrelApp* app);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;

  TOndrelApp* app;  // not owned
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElementComboBox* cbbFrom = nullptr;
  TVOZADEzarerElement* lblFrom = nullptr;
  TVOZADEzarerElementComboBox* cbbTo = nullptr;
  TVOZADEzarerElement* lblTo = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  TGeoCode start;
  TGeoCode end;
  TElementoGPS* startWaypoint = nullptr;  // the waypoints last taken from the data tree; not owned
  TElementoGPS* endWaypoint = nullptr;

 private:
  void FillSources(TVOZADEzarerElementComboBox* combo, bool onRoad);
  // A source chosen in a combo box: the end takes the current position or home, or the
  // source's picker opens.
  void SourceChosen(bool isStart);
  // A picker closed: the end takes its place when it was accepted.
  bool PickerEnded(TVOZADEzarerCommand& command);
  void RefreshButtons();
  void RefreshLabel(TVOZADEzarerElement* label, const TGeoCode& place);
};
