// TPageShowInMap ("pageShowInMap"): one engine object on a map of its own. It keeps the
// object centred (the first painting centres it, "changeAutoCenter" centres it again with
// the viewer's animation), offers zoom, auto-centre and the engine's context menu on a long
// press, and answers the engine with EndProperties when it was opened for an object's
// properties ("gotoMap" with 2, "cancel" with 0 when the end-properties-on-cancel setting is
// on). While it is open the map viewer is in interaction mode 20; "ok", "cancel" and
// "gotoMap" set it back to 0.
//
// The dispatcher opens it modally for commands 123 and 157 (the selected object) and in the
// frame for command 185 (home: the place is handed to the viewer, which keeps it as its
// selected point object, and that object is shown).
#pragma once

#include <cstdint>
#include <memory>

#include "DString.h"
#include "elements/ElementPage.h"

class TOndrelApp;
class TElementoGPS;
class TGeoCode;
class TGadgetVisor2D;
class TVOZADEzarerElementBox;

class TPageShowInMap : public TVOZADEzarerElementPage {
 public:
  // element: the object shown (not owned; may be null).
  TPageShowInMap(TOndrelApp* app, TElementoGPS* element);
  // A place (copied): the viewer's point object for it is shown.
  TPageShowInMap(TOndrelApp* app, const TGeoCode* place);
  ~TPageShowInMap() override;

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // Enter (13) runs the viewer's command 130 unless the skin's name contains "tovark".
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  // The wheel goes to the map gadget, except while a popup is open.
  void OnMouseWheel(int32_t x, int32_t y, int32_t delta) override;
  // A newer page for the same object closes this one.
  int32_t SingleInstanceMatch(const TVOZADEzarerElementPage& newer) const override;

  DString title;                   // the title; empty: the object's name
  TOndrelApp* app;                 // not owned
  TElementoGPS* element = nullptr; // the object shown; not owned
  TVOZADEzarerElementBox* boxGadgetVisor2D = nullptr;
  TVOZADEzarerElement* btnZoomIn = nullptr;
  TVOZADEzarerElement* btnZoomOut = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  TVOZADEzarerElement* ctmContextMenu = nullptr;
  TVOZADEzarerElement* btnAutoCenter = nullptr;
  TGadgetVisor2D* gadget = nullptr;  // owned by boxGadgetVisor2D
  uint8_t recenter = 1;              // the next painting centres the object
  uint8_t forceAnimation = 0;        // centring asks the viewer for its animation

 private:
  // The viewer's selection as this page made it (showing the object selects it), when that
  // changed it: taken away again when the page closes. Only the address is kept.
  void ForgetOwnSelection();
  TElementoGPS* ownSelection_ = nullptr;
  // Back leads back to the page below: the map gets the view it had before this page showed
  // its object (a track shown whole changes its zoom and stops its following).
  void RestoreView();
  // Whether the map followed the position before this page showed its object (-1: not known
  // yet).
  int32_t followedBefore_ = -1;
  int32_t scaleBefore_ = -1;  // the scale step of the map left
  double centreBeforeX_ = 0, centreBeforeY_ = 0;  // its centre (longitude, latitude) when it did not follow

  std::unique_ptr<TGeoCode> place_;  // the place of the second constructor
};
