// TPageTriplog3 ("pageTriplog3"): the trip-log dashboard. One page of data fields in the
// six-field arrangement ("boxPageTemplate9"), built by BuildDataFieldsPage from the first item
// of the data-field layout, laid out and repainted every second. Command 616 opens it.
//
// Ownership: the bound elements and the built page belong to the page's tree.
#pragma once

#include <cstdint>

#include "elements/ElementPage.h"

class TOndrelApp;
class TVOZADEzarerElementBox;

class TPageTriplog3 : public TVOZADEzarerElementPage {
 public:
  explicit TPageTriplog3(TOndrelApp* app);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // Lays the page out again and repaints, so that the fields follow their values.
  void OnTimer() override;

  TOndrelApp* app;
  TVOZADEzarerElementBox* boxSlider = nullptr;
  TVOZADEzarerElementBox* boxPageTemplate = nullptr;
  TVOZADEzarerElementBox* boxFieldTemplate = nullptr;
};
