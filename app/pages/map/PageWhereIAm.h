// TPageWhereIAm ("pageWhereIAm"): the map at the current position with the position's
// address ("lblCurrentAddress": the street with its number, the city and the coordinates,
// joined by ", " after the skin's own text) and its whole place line ("lblCoordinates").
// Without a position from the engine both labels keep the skin's texts. The map viewer is
// put into interaction mode 20 and left there.
#pragma once

#include <cstdint>

#include "DString.h"
#include "elements/ElementPage.h"

class TOndrelApp;
class TGeoCode;
class TGadgetVisor2D;
class TVOZADEzarerElementBox;

class TPageWhereIAm : public TVOZADEzarerElementPage {
 public:
  explicit TPageWhereIAm(TOndrelApp* app);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;

  // The three address texts of a place, in the order they are appended.
  static void AddressTexts(const TGeoCode& place, DString out[3]);

  TOndrelApp* app;  // not owned
  TVOZADEzarerElementBox* boxVisor2D = nullptr;
  TVOZADEzarerElement* lblCurrentAddress = nullptr;
  TVOZADEzarerElement* lblCoordinates = nullptr;
  TGadgetVisor2D* gadget = nullptr;  // owned by boxVisor2D
};
