// TGadgetVisor2D: the element the engine's map viewer draws into. It hands its inner
// rectangle to the viewer, passes pointer, wheel and drop events on in screen coordinates,
// places the vehicle marker from the skin's car-position settings, raises its onCommand on
// a tap and its onContextMenuCommand on a long press.
#pragma once

#include <cstdint>

#include "controls/ElementCanvas.h"

class TOndrelApp;

class TGadgetVisor2D : public TVOZADEzarerElementCanvas {
 public:
  explicit TGadgetVisor2D(TOndrelApp* app);
  ~TGadgetVisor2D() override;

  void SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) override;
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t time) override;
  void OnMouseMove(int32_t x, int32_t y, int32_t button, bool& handled, uint32_t time) override;
  void OnMouseWheel(int32_t x, int32_t y, int32_t delta) override;
  void OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) override;
  void OnGesture(int32_t x, int32_t y, double factor) override;
  void OnContextMenu(int32_t x, int32_t y, bool& handled) override;
  bool OnDragDrop(int32_t x, int32_t y, const VectorS<TStringNomFitx>* files, const DString& text,
                  bool isDrop) override;

  // The marker point for a gadget screen rectangle and a car-position setting text: four
  // percentages "px;py;lx;ly" (portrait, landscape) of the gadget's own box, the across one
  // counted from its right edge in a right-to-left layout; any other count gives (0, 0).
  static TPointIG MarkerPoint(const TRectIG& screen, const char* setting, bool landscape, bool rightToLeft = false);

  TOndrelApp* app;
  uint8_t moved = 0;
  int32_t lastPressX = 0;
  int32_t lastPressY = 0;
  // The press being released opened the context menu (a long press): its release is no tap.
  bool contextMenuOfPress = false;
  uint8_t fullScreen = 0;
  TRectIG screenRect;
  // The window went to full screen or back (1 or 0): the marker takes the matching place at
  // once, also when the gadget's size did not change.
  void SetFullScreen(uint8_t value) {
    if (value == fullScreen) return;
    fullScreen = value;
    PlaceMarker();
  }

 private:
  // Takes the gadget's screen rectangle anew and tells the viewer where the marker sits.
  void PlaceMarker();
  // A box may move the gadget after its SetBounds (a right-to-left layout mirrors it across
  // its parent, alignment shifts it): the screen rectangle and the marker follow when the
  // gadget is painted or pointed at.
  void FollowScreenPosition();
  TPointIG marker, middle;  // what the gadget last told the viewer
  bool markerPlaced = false;
};
