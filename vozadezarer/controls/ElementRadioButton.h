// TVOZADEzarerElementRadioButton: a two-state control (tag "radiobutton"): a round mark and a
// label. Selecting one (a release, Enter or Space, or Select from code) checks it and unchecks
// every other radio button among the children of the same parent box, then raises onCommand
// with sound. The group is exactly that set of siblings.
//
// Ownership: the three mark bitmaps are the skin's common images "commonRadioButton",
// "commonRadioButtonChecked" and "commonRadioButtonFocus", owned by the resource manager;
// without them the mark is drawn as circles.
#pragma once

#include <cstdint>

#include "elements/Element.h"

class TVOZADEzarerElementRadioButton : public TVOZADEzarerElement {
 public:
  // Tag "radiobutton", align Auto, pack Center, inner padding 4 x scale, focusable, the skin's
  // click sound.
  TVOZADEzarerElementRadioButton();
  ~TVOZADEzarerElementRadioButton() override;

  // The element's Create; with a stream, then the radio record (see Save). Then the three
  // common mark bitmaps are looked up through the page's resources.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // The larger of the font size and the label's height for the width less padding, borders,
  // inner padding and the mark; plus padding and borders, within the limits. Cached per width.
  int32_t GetPreferredHeight(int32_t forWidth) override;
  // Padding, borders, the label's width and the font size, within the limits. Cached per
  // height.
  int32_t GetPreferredWidth(int32_t forHeight) override;
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  void SetAttribute(const char* name_, const char* value) override;
  DString GetAttribute(const char* name_) override;
  // Enabled: Select, whatever the button or position. Disabled: the element's handler.
  void OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) override;
  // Enter or Space on an enabled radio button: Select when it is not checked; taken either way.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  // The element's copy, then checked, imageScale, wordBreak and maxLines (not the bitmaps).
  void CopyFrom(const TVOZADEzarerElement* source) override;
  // The element record, then checked (bool), imageScale (float), wordBreak (bool), maxLines
  // (int).
  void Save(TFicheroUMB& stream) override;
  // What the user set on it, kept through a rebuild of its page (see the element base).
  bool SaveUserState(TVOZADEzarerUserState& state) override;
  bool RestoreUserState(const TVOZADEzarerUserState& state, bool laidOut) override;

  // Checks this radio button and unchecks its sibling radio buttons (when the parent is a
  // box), redraws and raises onCommand with sound, also when it was checked already.
  void Select();

  // ---- members, in declaration order ----
  bool checked = false;
  TDibIG* uncheckedBitmap = nullptr;  // owned by the resource manager
  TDibIG* checkedBitmap = nullptr;    // owned by the resource manager
  TDibIG* focusBitmap = nullptr;      // owned by the resource manager
  float imageScale = 0.0f;            // not above 0.1: the skin scale
  bool wordBreak = false;
  int32_t maxLines = -1;              // label line limit; -1 none
};
