// The three elements that draw the element's image bitmap (attribute "image"):
//   TVOZADEzarerElementImageBox (tag "imagebox") draws the whole bitmap, scaled and placed in
//     its content box by align and pack, and raises its onCommand on every release;
//   TVOZADEzarerElementImageAnimatedBox (tag "imageanimatedbox") reads the bitmap as a strip
//     of square frames and steps through them on its element timer;
//   TVOZADEzarerElementImageList (tag "imagelist") shows one square cell of such a strip,
//     chosen by selectedIndex.
//
// Terms: the content box is the element's rectangle less the normal border's width on each
// side and the padding; the effective scale is imageScale when it is above 0.1, else the skin
// scale; bitmap heights are taken as absolute values (bitmaps may be stored bottom-up).
//
// Ownership: the image bitmap belongs to the page's resource cache; nothing here owns it.
#pragma once

#include <cstdint>

#include "elements/Element.h"

class TVOZADEzarerElementImageBox : public TVOZADEzarerElement {
 public:
  // Tag "imagebox", pack and align Stretch.
  TVOZADEzarerElementImageBox();
  ~TVOZADEzarerElementImageBox() override;

  // The element's Create, then the image-box record when a stream is given.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // Without a bitmap: padding plus borders; avoidAutoCalculateMinimumSize: the minimum; with
  // maintainAspect and maximizeImageSize and too little room across: the height that keeps
  // the proportions; else the scaled bitmap height plus padding and borders. Always within
  // the minimum and the maximum. A negative forWidth means no width is known (no aspect step).
  int32_t GetPreferredHeight(int32_t forWidth) override;
  // As GetPreferredHeight across.
  int32_t GetPreferredWidth(int32_t forHeight) override;
  // State background and border, then the bitmap placed in the content box.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  void SetAttribute(const char* name_, const char* value) override;
  DString GetAttribute(const char* name_) override;
  // The element's press, then the pressed flag.
  void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t time) override;
  // Clears pressed; an enabled box with a command raises it (silently) wherever the release
  // happens, after forwarding the release to a parent that propagates its state.
  void OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) override;
  void CopyFrom(const TVOZADEzarerElement* source) override;
  // The element record, then maintainAspect, imageScale, maximizeImageSize,
  // avoidAutoCalculateMinimumSize.
  void Save(TFicheroUMB& stream) override;

  // The rectangle the bitmap is drawn into for the content box C (a bitmap must exist).
  TRectIG ImageTarget(const TRectIG& C) const;

  // ---- members, in order ----
  bool maintainAspect = false;
  bool maximizeImageSize = false;
  bool avoidAutoCalculateMinimumSize = false;
  float imageScale = 0.0f;

 protected:
  // The content box of the outer rectangle A.
  TRectIG ContentBox(const TRectIG& A);
  // Background (inset by the border when insetBackground) and border of the paint state.
  void PaintFrame(IDC* idc, const TRectIG& A, bool insetBackground);
  // The preferred size of a square-frame strip (animated box, image list): bitmap height x
  // scale plus padding of that direction and borders, within the minimum and the maximum.
  int32_t StripPreferredSize(bool vertical, float scale);
  // Reads / writes the image-box part of the compiled record.
  void ReadImageBoxRecord(TFicheroUMB& stream);
  void WriteImageBoxRecord(TFicheroUMB& stream);
};

class TVOZADEzarerElementImageAnimatedBox : public TVOZADEzarerElementImageBox {
 public:
  // Tag "imageanimatedbox", pack and align Center, timerInterval 50 ms.
  TVOZADEzarerElementImageAnimatedBox();
  ~TVOZADEzarerElementImageAnimatedBox() override;

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  int32_t GetPreferredHeight(int32_t forWidth) override;
  int32_t GetPreferredWidth(int32_t forHeight) override;
  // The current frame into the content box; starts the element timer when it is not running.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  void SetAttribute(const char* name_, const char* value) override;
  DString GetAttribute(const char* name_) override;
  // Next frame (after the last: the first), then a repaint.
  void OnTimer() override;
  void CopyFrom(const TVOZADEzarerElement* source) override;
  // The image-box record, then repeat, frames, the own imageScale.
  void Save(TFicheroUMB& stream) override;

  // ---- members, in order ----
  bool repeat = false;
  int32_t frames = 2;
  float imageScale = 0.0f;  // this box's own scale (attribute "imageScale")
  int32_t currentFrame = 0;
};

class TVOZADEzarerElementImageList : public TVOZADEzarerElementImageBox {
 public:
  // Tag "imagelist", pack and align Center, timerInterval 50 ms (no timer behaviour).
  TVOZADEzarerElementImageList();
  ~TVOZADEzarerElementImageList() override;

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  int32_t GetPreferredHeight(int32_t forWidth) override;
  int32_t GetPreferredWidth(int32_t forHeight) override;
  // Normal background and border; the selected cell, scaled, centred in the content box.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  void SetAttribute(const char* name_, const char* value) override;
  DString GetAttribute(const char* name_) override;
  void CopyFrom(const TVOZADEzarerElement* source) override;
  // The image-box record, then selectedIndex, the own imageScale.
  void Save(TFicheroUMB& stream) override;

  // Nothing when index is the current one; else stores it (negative: 0) and repaints.
  void SetSelectedIndex(int32_t index);

  // ---- members, in order ----
  int32_t selectedIndex = 0;
  float imageScale = 0.0f;  // this list's own scale (attribute "imageScale")
};
