// TGadgetVisor2D: the element the engine's map viewer draws into. It hands its inner
// rectangle to the viewer, passes pointer, wheel and drop events on in screen coordinates,
// places the vehicle marker from the skin's car-position settings, raises its onCommand on
// a tap and its onContextMenuCommand on a long press. While a double tap zooms in (the map
// settings' "Double tap zooms in"), a tap's onCommand on the map page waits for the
// double-tap interval: a second press within it makes the pair a zoom and the tap raises
// nothing.
//
// On a map that chooses a point (the point pickers set keysChooseCentre) the keys choose too:
// the arrows move the map under a cross at its centre (the viewer's arrow cursor, command
// 130, turned on by the first key), and Return or Space chooses the point under the cross,
// raising the gadget's command there as a tap does. A tap afterwards turns the cross the keys
// put there off again, so that the tapped point is the one chosen.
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
  // Raises the tap that waited for a second press, once the double-tap interval has passed.
  void OnTimer() override;
  bool OnDragDrop(int32_t x, int32_t y, const VectorS<TStringNomFitx>* files, const DString& text,
                  bool isDrop) override;
  // With keysChooseCentre: the arrows move the map, Return and Space (at their release) choose
  // the point at the centre. Other keys, and every key on another map, go on to the page.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  void OnKeyUp(int32_t key, bool& handled, int32_t heldMs) override;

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
  // Whether a tap's onCommand waits for a possible second press (set by the map page, whose
  // tap opens a page or the tool bars; the pickers' taps act at once).
  bool tapWaitsForDoubleTap = false;
  // Whether the keys choose a point at the map's centre (see above).
  bool keysChooseCentre = false;
  // Whether a key turned the cross on (a tap turns it off again).
  bool crossByKeys = false;
  // A tap waiting for the double-tap interval to pass (its screen position), and whether the
  // press being released was the second of a double tap (its release is no tap either).
  bool tapPending = false;
  int32_t pendingX = 0;
  int32_t pendingY = 0;
  bool doubleTapOfPress = false;
  // The window went to full screen or back (1 or 0): the marker takes the matching place at
  // once, also when the gadget's size did not change.
  void SetFullScreen(uint8_t value) {
    if (value == fullScreen) return;
    fullScreen = value;
    PlaceMarker();
  }

 private:
  // Whether a tap waits for a possible second press: the double tap zooms and the UI engine
  // tells double taps apart.
  bool WaitsForSecondTap() const;
  // Takes the gadget's screen rectangle anew and tells the viewer where the marker sits.
  void PlaceMarker();
  // A box may move the gadget after its SetBounds (a right-to-left layout mirrors it across
  // its parent, alignment shifts it): the screen rectangle and the marker follow when the
  // gadget is painted or pointed at.
  void FollowScreenPosition();
  // The cross at the centre, turned on when it is off.
  void ShowCross();
  // The middle of the gadget on the screen.
  TPointIG Centre() const;
  TPointIG marker, middle;  // what the gadget last told the viewer
  bool markerPlaced = false;
};
