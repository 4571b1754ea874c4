/*
 * Shows the direction field as an arrow, read afresh from the engine at each Paint. Create looks
 * up the bitmap once; whether it is there and valid decides between turning the picture and
 * drawing an arrow with the pen. The red copy and the pointer it was made from are kept between
 * paints, so the filter does not run for every frame.
 */
#include "gadgets/GadgetArrowGoto.h"

#include <algorithm>
#include <cmath>

#include "IDC.h"
#include "OndrelApp.h"
#include "elements/ElementPage.h"
#include "gadgets/GadgetPaint.h"
#include "skin/ImageFilter.h"

namespace {

constexpr TEnumCampo kFieldDirection = 313;
constexpr TEnumCampo kFieldOffRoute = 317;
constexpr double kPi = 3.14159265358979323846;

}  // namespace

TGadgetArrowGoto::TGadgetArrowGoto(TOndrelApp* app_) : app(app_) {
  tag = "gadgetArrowGoto";
  // The cast drops the fraction: a scale of 1.5 gives paddings of 1.
  const int32_t p = static_cast<int32_t>(SkinScale());
  for (int32_t side = 0; side < 4; side++) padding.values[side] = p;
}

TGadgetArrowGoto::~TGadgetArrowGoto() = default;

void TGadgetArrowGoto::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                              TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElement::Create(engine_, page_, parent_, node, stream);
  arrow = page_ ? page_->resourceManager.GetBitmap("commonArrowGoto") : nullptr;
}

void TGadgetArrowGoto::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc) return;
  TRectIG outer = GadgetPaintFrame(*this, idc, originX, originY);
  if (!app) return;
  TValCampo direction;
  app->Engine().Retorna_Val_Campo_Global(kFieldDirection, direction, false, false);
  const double value = direction.numero;
  // No target (and a value that is no number at all) draws nothing.
  if (!(value >= -360) || !std::isfinite(value)) return;

  if (arrow && arrow->IsValid()) {
    const int32_t w = outer.Width(), h = outer.Height();
    // A wide gadget is narrowed to its middle: 100 x 60 gives half = 20 and a 60 x 60 area from 20
    // to 80. A tall one keeps its full height.
    if (w > h) {
      const int32_t half = (w - h) / 2;
      outer.left += half;
      outer.right -= half;
      padding.values[0] = half;
      padding.values[2] = half;
    }
    // The matrix takes radians: 90 degrees become about 1.571. A value in any unit other than
    // kGrados is passed on as it is.
    const double angle = direction.unidad == TUnidades::kGrados ? value * kPi / 180.0 : value;
    const TDibIG* image = arrow;
    TValCampo offRoute;
    app->Engine().Retorna_Val_Campo_Global(kFieldOffRoute, offRoute, false, false);
    if (offRoute.numero > 50) {
      // The filter works on a copy because the arrow belongs to the page's cache and is still
      // needed in its own colours. The copy is made again when the arrow pointer differs from the
      // one it came from.
      if (!redCopy_ || redSource_ != arrow) {
        redCopy_ = std::make_unique<TDibIG>();
        if (redCopy_->CopyFrom(*arrow)) {
          if (redCopy_->GetBits() != 32) redCopy_->ConvertDIB_Bits(32);
          TVOZADEzarerImageFilterColorizeRed().Apply(redCopy_.get());
        }
        redSource_ = arrow;
      }
      image = redCopy_.get();
    } else if (arrow->GetBits() != 16) {
      arrow->ConvertDIB_16xAlpha();
    }
    // A DIB's height can be negative to mark its row order, hence the absolute height.
    const TRectIG source(0, 0, image->GetWidth(), image->GetAbsHeight());
    const TMatriz3RodAdv turn(outer, source, angle);
    const TAdvStetchDIBitsData data{ADV_STRETCH_ROTATE, GadgetTransparentColour(*this), TColorIG(0u), 255, &turn};
    idc->StretchDIBits_Adv(outer, source, image, data);
    return;
  }

  const TRectIG inner = GadgetInnerRect(*this, outer);
  // Dividing by 2.4 instead of 2 leaves a margin: a 48 x 60 area gives 20, where half the short
  // side is 24.
  const double half = std::min(inner.Width(), inner.Height()) / 2.4;
  if (!(half > 0)) return;
  idc->SetPen(foregrounds[kStateNormal], 1);
  // A direction of 0 is passed as 90; the bitmap's matrix above gets the angle without this
  // quarter turn.
  idc->Flecha((inner.left + inner.right) / 2, (inner.top + inner.bottom) / 2, half, value + 90, 10, 10, 1, 0.25);
}
