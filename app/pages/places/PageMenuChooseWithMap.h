// TPageMenuChooseWithMap ("pageMenuChooseWithMap"): a full map on which the user taps a
// point, sees its street in a label and confirms it. By its mode the page then goes there
// (0), makes it the home position (1), hands the point to its opener (2) or hands its opener
// the engine's current heading (3, data field 47; OK is enabled from the start).
//
// While the page is open the map viewer is in interaction mode 19 (24 for the heading), in
// which a tap chooses a point; closing the page puts the viewer back into its normal mode 0.
// By keys the map chooses its centre (TGadgetVisor2D::keysChooseCentre): the arrows move the
// map under a cross, Return or Space chooses the point under it, which enables OK. The page
// leaves the cross as it found it when it closes.
//
// The result event is delivered once: "ok" hands it to the opener at once (result 1) and
// clears it, so that the closing page does not deliver it a second time.
#pragma once

#include <cstdint>

#include "DString.h"
#include "elements/ElementPage.h"
#include "engine/places/GeoCode.h"

class TOndrelApp;
class TElementoGPS;
class TGadgetVisor2D;
class TVOZADEzarerElementBox;

class TPageMenuChooseWithMap : public TVOZADEzarerElementPage {
 public:
  enum : int32_t { kModeGoto = 0, kModeSetHome = 1, kModePick = 2, kModeHeading = 3 };

  TPageMenuChooseWithMap(TOndrelApp* app, const char* title, int32_t mode);
  ~TPageMenuChooseWithMap() override;

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // The auto-centre and zoom buttons follow the viewer's command states, then the page paints.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // Enter (13) runs the viewer's arrow-cursor command 130.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  // The wheel goes to the map, except while a popup is open.
  void OnMouseWheel(int32_t x, int32_t y, int32_t delta) override;

  TOndrelApp* app;  // not owned
  DString title;
  int32_t mode;
  TGeoCode place;           // the point chosen (kind 2 once accepted)
  int32_t headingResult = 0;  // mode 3: the heading when "ok" was chosen
  TVOZADEzarerElementBox* boxGadgetVisor2D = nullptr;
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* lblPosition = nullptr;
  TVOZADEzarerElement* btnZoomIn = nullptr;
  TVOZADEzarerElement* btnZoomOut = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  TVOZADEzarerElement* btnAutoCenter = nullptr;
  TGadgetVisor2D* gadget = nullptr;  // owned by boxGadgetVisor2D

 private:
  // A tap or Return chose a point: the map says which (its place and address).
  void PointSelected();
  // The address of place in the label, OK on.
  void ShowChosenPoint();
  void Accept();
  // Hands the result event to the opener now, with this page as sender and result 1.
  void DeliverResultNow();
  // A tap selects the point (the red circle on every map); the page takes that selection
  // away when it closes, whichever way.
  void ForgetChosenPoint();
  bool pointChosen_ = false;  // a tap chose the point the map shows selected
  TElementoGPS* selectedBefore_ = nullptr;  // the viewer's selection when the page opened; only compared
  // The viewer's cross (the arrow cursor) as it was when the page opened: put back when it
  // closes, whoever turned it on or off meanwhile.
  void PutCrossBack();
  bool crossBefore_ = false;
};
