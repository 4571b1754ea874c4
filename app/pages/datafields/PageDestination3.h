// TPageDestination3 ("PageDestination3"): the destination dashboard of "darkness" skins. One
// page of data fields in the eight-field arrangement ("boxPageTemplate6"), built by
// BuildDataFieldsPage from the first item of the data-field layout, laid out and repainted
// every second. Command 617 opens it.
//
// Ownership: the bound elements and the built page belong to the page's tree.
#pragma once

#include <cstdint>

#include "elements/ElementPage.h"

class TOndrelApp;
class TVOZADEzarerElementBox;

class TPageDestination3 : public TVOZADEzarerElementPage {
 public:
  explicit TPageDestination3(TOndrelApp* app);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // Lays the page out again and repaints, so that the fields follow their values.
  void OnTimer() override;

  TOndrelApp* app;
  TVOZADEzarerElementBox* boxSlider = nullptr;
  TVOZADEzarerElementBox* boxPageTemplate6 = nullptr;
  TVOZADEzarerElementBox* boxFieldTemplate = nullptr;
  TVOZADEzarerElementBox* built = nullptr;  // the page of fields in boxSlider
};
