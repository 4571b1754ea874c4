// TPageMenuPOISByNameDetails ("pageMenuPOISByNameDetails"): the places that share the chosen
// name, each with its city ("Name - City"), to pick one. Closes with true on "ok"; the opener
// reads `place`.
#pragma once

#include <cstdint>

#include "Vectors.h"
#include "elements/ElementPage.h"
#include "engine/places/GeoCode.h"

class TOndrelApp;
class TVOZADEzarerElementListBox;

class TPageMenuPOISByNameDetails : public TVOZADEzarerElementPage {
 public:
  // Copies the place chosen on the name page.
  TPageMenuPOISByNameDetails(TOndrelApp* app, const TGeoCode& place);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;

  // Lists every place of the query's name with its city.
  void FillList();

  TOndrelApp* app;  // not owned
  TGeoCode query;
  VectorP<TGeoCode> found{10, 10, true};  // row i shows entry i
  TGeoCode place;                         // the chosen one

  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnDetails = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElementListBox* lstItems = nullptr;
  TVOZADEzarerElement* lblFooter = nullptr;
};
