// TGadgetNextManuobre: the icon of the next manoeuvre (the bitmap of its data field: 314 on
// the map page, 319 or 372 in data fields), with the go-to arrow as fallback. Off the road, or
// without a manoeuvre, or with an icon narrower than 48 pixels, the icon is shown small in the
// top-right corner over the arrow; on the road it fills the gadget.
#pragma once

#include <cstdint>

#include "engine/EngineTypes.h"
#include "gadgets/GadgetArrowGoto.h"

class TOndrelApp;

class TGadgetNextManuobre : public TVOZADEzarerElement {
 public:
  // Minimum width and height 64, align and pack Center, no padding.
  TGadgetNextManuobre(TOndrelApp* app, TEnumCampo field);
  ~TGadgetNextManuobre() override;

  // The element's Create, then the arrow's with this gadget as parent; the arrow shows only
  // while the on-road setting is 0.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // The gadget and its arrow get the same bounds.
  void SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) override;
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;

  // The narrowest icon shown large.
  static constexpr int32_t kLargeIconWidth = 48;

  TOndrelApp* app;  // not owned
  TGadgetArrowGoto arrowGoto;
  TEnumCampo field;
};
