// TPageMenuPOIDetail ("pageMenuPOIDetail"): the details of one found place, one titled row
// per known value (note, name, the address of its point, detail, distance) under the place's
// symbol. The place is refreshed from the engine first: the record of its name nearest the
// reference's point (use-reference flag) or its own full record.
#pragma once

#include <cstdint>

#include "DString.h"
#include "elements/ElementPage.h"
#include "engine/places/GeoCode.h"

class TOndrelApp;
class TVOZADEzarerElementBox;

class TPageMenuPOIDetail : public TVOZADEzarerElementPage {
 public:
  // Copies both places.
  TPageMenuPOIDetail(TOndrelApp* app, const TGeoCode& place, const TGeoCode& reference, bool useReference);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;

  // Adds a row (a clone of the template) with the translated title and the value; a value
  // longer than 25 characters gets twice its font size as the row's minimum height.
  void AddRow(const char* titleKey, const DString& value);
  // The street line of an address: "<number> <street>" for a source whose name holds
  // "france" (in any case, accents lower-cased too), else "<street> <number>"; the street
  // alone without a number.
  static DString StreetText(const TGeoCode& address);

  TOndrelApp* app;  // not owned
  TGeoCode place;
  TGeoCode reference;
  bool useReference;

  TVOZADEzarerElement* imgDetail = nullptr;
  TVOZADEzarerElementBox* boxResult = nullptr;
  TVOZADEzarerElement* boxResultTemplate = nullptr;
};
