// TVOZADEzarerElementImageZoomeableBox (tag "imagezoomeablebox"): shows the element's image
// bitmap (attribute "image") at a zoom factor between 0.1 and 3.0, centred in its content box
// and moved by a pan that the user sets by dragging; the wheel zooms, and application code
// fits the image, shows it at actual size or zooms it in steps. In mark mode a press on the
// image stores a mark point in the bitmap.
//
// Terms: the content box is the element's rectangle less twice the normal border's width and
// the padding; the image rectangle is the bitmap's rectangle turned by its orientation
// (TDibIG::RectRot). After every change the pan is corrected so that an image smaller than the
// content stays inside it and a larger one leaves no gap on one side, and onCommand is raised
// so that pages can show the new zoom.
//
// It adds no attributes and no compiled-record fields to the element's. The bitmap belongs to
// the page's resource cache (ZoomActualSize shrinks it in place).
#pragma once

#include <cstdint>

#include "elements/Element.h"

class TVOZADEzarerElementImageZoomeableBox : public TVOZADEzarerElement {
 public:
  static constexpr double kMinimumZoom = 0.1;
  static constexpr double kMaximumZoom = 3.0;

  // Tag "imagezoomeablebox"; pack and align Stretch.
  TVOZADEzarerElementImageZoomeableBox();

  // State background and border, then the bitmap at the zoom, clipped to the content box,
  // with its mark point; remembers where the image went.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // Button 0 presses (and, in mark mode, marks the bitmap at a point inside the image).
  void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t time) override;
  // While pressed: pans by the pointer's movement.
  void OnMouseMove(int32_t x, int32_t y, int32_t button, bool& handled, uint32_t time) override;
  // Zooms by 0.1 below zoom 1, else by 0.3: in for a positive delta, out for a negative one.
  void OnMouseWheel(int32_t x, int32_t y, int32_t delta) override;
  // Zooms out by 0.3 whatever the factor.
  void OnGesture(int32_t x, int32_t y, double factor) override;
  // Button 0 ends the press; no command is raised.
  void OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) override;

  // Clamps the zoom, corrects the pan and raises onCommand. Nothing without a bitmap.
  void UpdateZoom();
  // The whole image inside the content box, centred.
  void ZoomToFit();
  // Shrinks the bitmap to 2048 pixels on its longer side at most and shows it at zoom 1,
  // centred.
  void ZoomActualSize();
  // Zoom plus or minus 0.05.
  void ZoomIn();
  void ZoomOut();

  // The content box of an element drawn with its top-left corner at (x, y).
  TRectIG ContentBox(int32_t x, int32_t y);
  // Where the image goes inside the content box C at the current zoom and pan.
  TRectIG ImageTarget(const TRectIG& C);
  bool HasBitmap() const;

  // ---- members, in order ----
  int32_t panX = 0;             // offsets of the image from its centred position
  int32_t panY = 0;
  double zoom = 1.0;
  int32_t lastPointerX = 0;     // pointer position of the previous press or move
  int32_t lastPointerY = 0;
  TRectIG lastImageRect;        // where the image was drawn last, relative to the element
  bool markMode = false;        // set by application code

 private:
  void Changed();
};
