// TGadgetArrowGoto: an arrow pointing towards the current go-to target (data field 313, the
// direction in degrees; below -360 there is no target and nothing is drawn). With the page's
// bitmap "commonArrowGoto" the bitmap is drawn turned by the direction (red while field 317,
// the distance off the route, is above 50); without it an arrow is drawn in the foreground
// colour.
#pragma once

#include <cstdint>
#include <memory>

#include "DibIG.h"
#include "elements/Element.h"

class TOndrelApp;

class TGadgetArrowGoto : public TVOZADEzarerElement {
 public:
  // The four paddings are the skin scale (truncated).
  explicit TGadgetArrowGoto(TOndrelApp* app);
  ~TGadgetArrowGoto() override;

  // The element's Create; the arrow bitmap is the page's "commonArrowGoto" (null without).
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;

  TOndrelApp* app;          // not owned
  TDibIG* arrow = nullptr;  // the page's resource cache's

 private:
  std::unique_ptr<TDibIG> redCopy_;     // the arrow through the red filter, made when first needed
  const TDibIG* redSource_ = nullptr;   // the bitmap redCopy_ was made from
};
