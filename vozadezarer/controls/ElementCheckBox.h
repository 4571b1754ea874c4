// TVOZADEzarerElementCheckBox: a two-state control (tag "checkbox"): a box image, a check mark
// over it while checked, and a label beside it. A release inside (or, in the cases below, on
// the box zone) flips `checked` and raises onCommand with sound; Enter and Space do the same.
// Without its skin images it draws a rounded rectangle and a diagonal cross.
//
// Ownership: the box image (the element image, "commonCheckBox" by default) and the check,
// focus and hover bitmaps belong to the resource manager that found them.
#pragma once

#include <cstdint>

#include "elements/Element.h"

class TVOZADEzarerElementCheckBox : public TVOZADEzarerElement {
 public:
  // Tag "checkbox", image "commonCheckBox" (focus and hover names that name with "Focus" and
  // "Hover"), check mark "commonCheck", align Auto, pack Center, padding 2 x scale on every
  // side and inner padding 4 x scale, focusable, the skin's click sound, wordBreak on.
  TVOZADEzarerElementCheckBox();
  ~TVOZADEzarerElementCheckBox() override;

  // The element's Create; with a stream, then the check box record (see Save). Then the
  // check, focus and hover bitmaps are looked up by name through the page's resources.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // The label's height for the width less padding, borders, inner padding and the box (an
  // empty label: the height of "a"), at least the font size or at most maxLines lines; plus
  // padding and borders, within the limits. Cached per width.
  int32_t GetPreferredHeight(int32_t forWidth) override;
  // Inner padding, the box and the label's width plus padding and borders, within the limits.
  // Cached per height.
  int32_t GetPreferredWidth(int32_t forHeight) override;
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  void SetAttribute(const char* name_, const char* value) override;
  DString GetAttribute(const char* name_) override;
  // Button 0 on an enabled box: pressed (the release preview); nothing reaches the parent.
  void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t time) override;
  // Flips the state for a release inside (on the box zone when onlyUncheckOnImageClick holds a
  // checked box, or when the label is empty).
  void OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) override;
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  void OnKeyUp(int32_t key, bool& handled, int32_t heldMs) override;
  // The element's copy, then checked, the three names with their bitmaps, the flags,
  // imageScale and maxLines.
  void CopyFrom(const TVOZADEzarerElement* source) override;
  // The element record, then imageCheck, imageFocus, imageHover (strings), checked,
  // wordBreak, wordEllipsis, onlyUncheckOnImageClick (bools), imageScale (float), maxLines
  // (int).
  void Save(TFicheroUMB& stream) override;
  // What the user set on it, kept through a rebuild of its page (see the element base).
  bool SaveUserState(TVOZADEzarerUserState& state) override;
  bool RestoreUserState(const TVOZADEzarerUserState& state, bool laidOut) override;

  // Recomputes boxSize: the image height x image scale, else the larger of the font size and
  // minimumHeight.
  void UpdateBoxSize();
  // The state drawn: `checked`, or its opposite while pressed unless a nearby scrolling box
  // (iscroll styles) may turn the press into a drag.
  bool ShownChecked();

  // ---- members, in declaration order ----
  bool checked = false;
  DString imageFocus;
  TDibIG* focusBitmap = nullptr;  // owned by the resource manager
  DString imageHover;
  TDibIG* hoverBitmap = nullptr;  // owned by the resource manager
  DString imageCheck;
  TDibIG* checkBitmap = nullptr;  // owned by the resource manager
  bool wordBreak = true;
  bool wordEllipsis = false;
  bool onlyUncheckOnImageClick = false;
  int32_t boxSize = 32;           // side of the box, recomputed by the size operations
  float imageScale = 0.0f;        // not above 0.1: the skin scale
  int32_t maxLines = -1;          // label line limit; -1 none
};
