// TVOZADEzarerElementButton: the push button of the skins (tag "button"). It paints a state
// background and border, an image chosen by state and a label, and raises its onCommand when
// it is released. Attributes pick one of three behaviours:
//   plain      the command is raised by a release inside the button (edges included);
//   autoPress  a toggle: each press flips the pressed look, each release raises the command;
//   raiseMultipleCommandsWhenPressed
//              a repeat: while held, the element timer raises the command every timerInterval
//              ms without sound; the release raises it once with sound when no tick did, then
//              onMultipleCommandEnd.
// Tab buttons and on-screen keyboard keys are buttons or subclasses of it.
//
// Ownership: the three state bitmaps belong to the resource manager that found them (the
// page's); linkedScrollBar is a non-owning link set by application pages.
//
// Also here: small helpers that the button, the check box and the radio button share (the
// size cache per requested side, the image scale, Auto alignment).
#pragma once

#include <cstdint>

#include "elements/Element.h"

class TVOZADEzarerElementVScrollBar;
class TVOZADEzarerConfiguration;

// ---- helpers shared by the simple controls ----

// The engine's configuration, or the published one while the element has no engine.
const TVOZADEzarerConfiguration& VOZADEzarerControlConfiguration(const TVOZADEzarerElement& element);
// The skin scale of that configuration.
float VOZADEzarerControlSkinScale(const TVOZADEzarerElement& element);
// imageScale when it is above 0.1, else the skin scale.
float VOZADEzarerControlImageScale(const TVOZADEzarerElement& element, float imageScale);
// align with Auto resolved: End when the skin is right-to-left, else Start; other values as
// they are.
int32_t VOZADEzarerControlResolvedAlign(const TVOZADEzarerElement& element);
// Size cache of a control: finds the result stored for a requested width (height entries,
// {width, -1}) or a requested height (width entries, {-1, height}). A negative request is
// never cached: {-1, -1} could not tell a height entry from a width entry.
bool VOZADEzarerControlCachedSize(TVOZADEzarerElement& element, bool forWidth, int32_t request, int32_t& result);
void VOZADEzarerControlStoreSize(TVOZADEzarerElement& element, bool forWidth, int32_t request, int32_t result);

class TVOZADEzarerElementButton : public TVOZADEzarerElement {
 public:
  // Tag "button", focusable, bold font, label centred both ways, imageAlign Auto, timer
  // interval 50 ms, the skin's button sound, padding 4 x scale above and below and 2 x scale
  // at the sides; no normal border or background; every flag false, names empty.
  TVOZADEzarerElementButton();
  ~TVOZADEzarerElementButton() override;

  // ---- element operations overridden ----

  // The element's Create; with a stream, then the button record (see Save). Then the state
  // bitmaps are looked up by name through the page's resources (null without a page).
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // The normal background's bitmap height x skin scale, else the element image's height x
  // image scale, else padding, borders and the label's measured height; within the limits.
  // Cached per width.
  int32_t GetPreferredHeight(int32_t forWidth) override;
  // The larger of the image width (background bitmap, else element image) and padding,
  // borders and the label's width (no label width when the element has an image); within the
  // limits. Cached per height.
  int32_t GetPreferredWidth(int32_t forHeight) override;
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  void SetAttribute(const char* name_, const char* value) override;
  DString GetAttribute(const char* name_) override;
  void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t time) override;
  // Empty: moves are not passed to the parent.
  void OnMouseMove(int32_t x, int32_t y, int32_t button, bool& handled, uint32_t time) override;
  void OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) override;
  // Clears hover and stops a repeating button's timer; the release completes the press.
  void OnMouseLeave(int32_t x, int32_t y, int32_t buttons) override;
  // Empty: no context command and nothing for the parent.
  void OnContextMenu(int32_t x, int32_t y, bool& handled) override;
  // Enter and Space press the button (down) and raise onCommand with sound (up).
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  // Swallows the characters 13 and 32.
  void OnChar(int32_t character, bool& handled, bool& handled2, int32_t extra) override;
  void OnKeyUp(int32_t key, bool& handled, int32_t heldMs) override;
  // OnMouseDown at (0, 0) with button 0 and the engine's ticks; returns false (no command).
  bool Click() override;
  // OnMouseUp at (0, 0) with button 0: a plain button raises its command.
  void CancelClick() override;
  // A repeating (not autoPress) button: raises onCommand without sound while enabled, or
  // ends the press while disabled.
  void OnTimer() override;
  // The element's copy, then the names with their bitmaps, the flags, the pressed flag,
  // showPressed, the end command, imageScale, wordEllipsis, mix, imageAlign and the offsets.
  // The scroll bar link is not copied.
  void CopyFrom(const TVOZADEzarerElement* source) override;
  // The element record, then: imagePressed, imageFocus, imageDisabled (strings), autoPress,
  // raiseMultipleCommandsWhenPressed (bools), onMultipleCommandEnd (string), imageScale
  // (float), imageAlign (byte), wordEllipsis, mix (bools), imageOffsetX, imageOffsetY (ints).
  void Save(TFicheroUMB& stream) override;

  // Positions D (starting at (0, 0, dw, dh)) for outer rectangle A and content rectangle C,
  // source rectangle S; with mix, C gives the image's room to the label.
  void PlaceImage(const TRectIG& A, TRectIG& C, const TRectIG& S, TRectIG& D);

  // ---- members, in declaration order ----
  DString imagePressed;
  TDibIG* pressedBitmap = nullptr;   // owned by the resource manager
  DString imageFocus;
  TDibIG* focusBitmap = nullptr;     // owned by the resource manager
  DString imageDisabled;
  TDibIG* disabledBitmap = nullptr;  // owned by the resource manager
  DString onMultipleCommandEnd;
  bool autoPress = false;
  bool raiseMultipleCommandsWhenPressed = false;
  int32_t showPressed = 0;           // 1: paint the pressed look without a press (set by pages)
  bool repeatRaised = false;         // a timer tick raised the command during this press
  bool wordEllipsis = false;
  float imageScale = 0.0f;           // not above 0.1: the skin scale
  bool mix = false;                  // label beside the image
  int32_t imageOffsetX = 0;
  int32_t imageOffsetY = 0;
  int32_t imageAlign = kAuto;
  TVOZADEzarerElementVScrollBar* linkedScrollBar = nullptr;  // non-owning; set by pages
  bool linkedScrollUp = false;       // drives the up arrow (else the down arrow)
};
