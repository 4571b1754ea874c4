// The scale bar and the status line of the map pages.
//
// TUserControlMapScale ("usercontrol/usercontrolMapScale"): the map's scale bar with its
// length as text above it, drawn only while the scale-display setting is on.
// TUserControlMapStatus ("usercontrol/usercontrolMapStatus"): a status text with a progress
// bar (children "lblValue", "pgbProgressBar"); it reads the engine when its scale-or-status
// control paints.
// TUserControlMapScaleOrStatus ("usercontrol/usercontrolMapScaleOrStatus"): a slider box
// ("boxSliderBox") showing the status ("usercontrolMapStatus") while there is one and the
// scale ("usercontrolMapScale") otherwise.
#pragma once

#include <cstdint>

#include "Values.h"
#include "elements/ElementUserControl.h"

class TOndrelApp;
class TVOZADEzarerElementProgressBar;
class TVOZADEzarerElementSliderBox;

class TUserControlMapScale : public TVOZADEzarerElementUserControl {
 public:
  // Minimum width 60.
  explicit TUserControlMapScale(TOndrelApp* app);
  ~TUserControlMapScale() override;

  // One and a half lines of the label text ("A" when empty) with the borders and padding.
  int32_t GetPreferredHeight(int32_t forWidth) override;
  // The label text's width with the borders and padding.
  int32_t GetPreferredWidth(int32_t forHeight) override;
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;

  // The bar itself: filled black, two rows of four segments alternating dark grey and
  // foreground (grey first in the upper row), a dark grey frame. bar passes through its
  // corners (the frame draws both).
  static void PaintBar(IDC& idc, const TRectIG& bar, TColorIG foreground);

  static constexpr uint32_t kDarkGrey = 2631720;

  TOndrelApp* app;  // not owned
};

class TUserControlMapStatus : public TVOZADEzarerElementUserControl {
 public:
  explicit TUserControlMapStatus(TOndrelApp* app);
  ~TUserControlMapStatus() override;

  // The user control's Create, then the children bound.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;

  // Reads the status fields (2205, 2206, 2103) into the label and the bar; true when there is
  // a status text.
  bool Update();

  TOndrelApp* app;  // not owned
  TVOZADEzarerElement* lblValue = nullptr;  // the children are the box's
  TVOZADEzarerElementProgressBar* pgbProgressBar = nullptr;
};

class TUserControlMapScaleOrStatus : public TVOZADEzarerElementUserControl {
 public:
  explicit TUserControlMapScaleOrStatus(TOndrelApp* app);
  ~TUserControlMapScaleOrStatus() override;

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // The status updated; the slider moved to the status or back to the scale; the box painted.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;

  TOndrelApp* app;  // not owned
  TVOZADEzarerElementSliderBox* boxSliderBox = nullptr;  // the children are the box's
  TVOZADEzarerElement* usercontrolMapScale = nullptr;
  TVOZADEzarerElement* usercontrolMapStatus = nullptr;
};
