// TVOZADEzarerElementTrackBar (tag "trackbar"): a slider holding an integer value between
// minimumValue and maximumValue, shown by a thumb bitmap (the element's "image") that moves
// along the element; optionally the value as a percentage above the bar, and the pressed
// background drawn as a progress fill up to the thumb. The user drags the thumb or steps it
// by smallStep with the Left and Right arrow keys; every change raises onCommand so that the
// page can read the value (attribute "value"). A disabled track bar raises nothing.
//
// Terms: the content box is the element's rectangle less the normal border's width and the
// padding on each side; the bar is horizontal when the element is wider than it is tall;
// range = maximumValue - minimumValue; the thumb size is the image bitmap's size (absolute
// height). Thumb positions and percentages use value / range. A range of 0, or a thumb that
// leaves no free length, is never divided by: the thumb stays at the start of the track and
// dragging keeps the value.
//
// Ownership: both thumb bitmaps belong to the page's resource cache.
#pragma once

#include <cstdint>

#include "elements/Element.h"

class TVOZADEzarerElementTrackBar : public TVOZADEzarerElement {
 public:
  // Drag states.
  static constexpr int32_t kDragPressed = 0;     // after a press
  static constexpr int32_t kDragAbandoned = -1;  // the press left the bar vertically
  static constexpr int32_t kDragging = -2;

  // Tag "trackbar"; no normal border or background, light-blue foreground, minimum size
  // 16 x skin scale both ways, padding 0.
  TVOZADEzarerElementTrackBar();
  ~TVOZADEzarerElementTrackBar() override;

  // The element's Create, the track-bar record when a stream is given, then the pressed
  // thumb bitmap from the page's resources (null without a page).
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  int32_t GetPreferredHeight(int32_t forWidth) override;
  int32_t GetPreferredWidth(int32_t forHeight) override;
  // Clamps value into its range (stored), then the value text, state background and border,
  // progress fill and thumb.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  void SetAttribute(const char* name_, const char* value_) override;
  DString GetAttribute(const char* name_) override;
  void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t time) override;
  void OnMouseMove(int32_t x, int32_t y, int32_t button, bool& handled, uint32_t time) override;
  void OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) override;
  // Left and Right step the value by smallStep within the range; other keys are the
  // element's (Up and Down reach the page, which moves the focus).
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  void CopyFrom(const TVOZADEzarerElement* source) override;
  // The element record, then value, minimumValue, maximumValue, smallStep, showValueAsText,
  // showBackgroundPressedAsProgress, imagePressedName.
  void Save(TFicheroUMB& stream) override;
  // What the user set on it, kept through a rebuild of its page (see the element base).
  bool SaveUserState(TVOZADEzarerUserState& state) override;
  bool RestoreUserState(const TVOZADEzarerUserState& state, bool laidOut) override;

  // The rectangle the thumb is drawn into for the track C (an image bitmap must exist).
  TRectIG ThumbRect(const TRectIG& C);
  // The track of the bar drawn at A: its content box, below the value text when it shows one.
  TRectIG TrackRect(const TRectIG& A);
  // The text shown above the bar: the value's share of the range ("45 %"), or the value itself
  // where valueAsPercentage is off (a line's width is no share of anything).
  DString ValueText() const;

  // ---- members, in order ----
  DString imagePressedName;
  TDibIG* pressedThumbBitmap = nullptr;  // the page's resource cache owns it
  int32_t value = 0;
  int32_t minimumValue = 0;
  int32_t maximumValue = 100;
  int32_t smallStep = 10;
  bool showValueAsText = false;
  bool showBackgroundPressedAsProgress = false;
  int32_t pressY = 0;
  int32_t pressX = 0;
  int32_t dragState = kDragPressed;
  bool valueAsPercentage = true;  // set by the code that gives the bar its meaning

 private:
  void LoadPressedThumb();
  void RaiseChange();
};
