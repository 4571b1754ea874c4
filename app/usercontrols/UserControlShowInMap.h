// TUserControlShowInMap ("usercontrol/usercontrolShowInMap"): a small map that shows one
// engine object, with zoom buttons, the engine's context menu on a long press and the
// "ok", "cancel" and "gotoMap" commands. While it is shown the map viewer is in interaction
// mode 20; "ok", "cancel" (with the viewer's cursor, command 130, off) and "gotoMap" set it
// back to 0. The factory makes it without an object: the viewer then shows its selected one,
// and EndProperties is answered for no object.
//
// The context menu returns "showToolsMenuEnd" to the page that holds the control; that page
// hands it (or "showContextMenuEnd") to the control, which resumes the map's centring.
#pragma once

#include <cstdint>

#include "elements/ElementUserControl.h"

class TOndrelApp;
class TElementoGPS;
class TGadgetVisor2D;
class TVOZADEzarerElementBox;

class TUserControlShowInMap : public TVOZADEzarerElementUserControl {
 public:
  // element: the object shown (not owned; null: the viewer's selected one). app may be
  // null (the skin compiler).
  explicit TUserControlShowInMap(TOndrelApp* app, TElementoGPS* element = nullptr);

  // The description, its children, the map gadget; the viewer in mode 20 showing the object.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // Zoom buttons enabled as the viewer's commands 101 and 102; the box; the object centred
  // again when the refresh flag is set.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  void OnMouseWheel(int32_t x, int32_t y, int32_t delta) override;
  // Enter while the viewer's cursor (130) is off turns it on.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // An operation of the control's own that answers 0; nothing uses it.
  virtual int32_t Reserved() { return 0; }

  TOndrelApp* app;                 // not owned
  TElementoGPS* element = nullptr; // not owned
  TVOZADEzarerElementBox* boxGadgetVisor2D = nullptr;
  TVOZADEzarerElement* btnZoomIn = nullptr;
  TVOZADEzarerElement* btnZoomOut = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  TVOZADEzarerElement* ctmContextMenu = nullptr;
  TGadgetVisor2D* gadget = nullptr;  // owned by boxGadgetVisor2D
  bool refresh = true;               // the next painting shows the object again
};
