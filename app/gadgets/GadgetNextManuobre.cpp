/*
 * Shows the next manoeuvre's icon, either large or as a small corner icon with the go-to arrow.
 * The arrow is a member gadget that this one drives by hand: Create, SetBounds and Paint each pass
 * their call on to it. Paint reads the field's bitmap and number at every call and picks the
 * layout from them and from the on-road mode.
 */
#include "gadgets/GadgetNextManuobre.h"

#include <algorithm>

#include "IDC.h"
#include "OndrelApp.h"
#include "gadgets/GadgetPaint.h"

TGadgetNextManuobre::TGadgetNextManuobre(TOndrelApp* app_, TEnumCampo field_)
    : app(app_), arrowGoto(app_), field(field_) {
  tag = "gadgetNextManuobre";
  minimumHeight = 64;
  minimumWidth = 64;
  align = kCenter;
  pack = kCenter;
  for (int32_t side = 0; side < 5; side++) padding.values[side] = 0;
}

TGadgetNextManuobre::~TGadgetNextManuobre() = default;

void TGadgetNextManuobre::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                                 TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElement::Create(engine_, page_, parent_, node, stream);
  arrowGoto.Create(engine_, page_, this, nullptr, nullptr);
  // The arrow was created without an XML node, so it takes its colour from this gadget, after the
  // base Create has run.
  arrowGoto.foregrounds[kStateNormal] = foregrounds[kStateNormal];
  // Settled once per Create, whereas Paint reads the mode each time.
  arrowGoto.visible = app && app->Engine().Config().modoOnRoad.GetValor() == 0;
}

void TGadgetNextManuobre::SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) {
  TVOZADEzarerElement::SetBounds(left_, top_, width_, height_);
  // Paint gives the arrow the same origin as this gadget, so equal bounds are what put it exactly
  // over it.
  arrowGoto.SetBounds(left_, top_, width_, height_);
}

void TGadgetNextManuobre::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc) return;
  const TRectIG outer = GadgetPaintFrame(*this, idc, originX, originY);
  if (!app) return;
  TValCampo value;
  app->Engine().Retorna_Val_Campo_Global(field, value, false, false);
  // An invalid bitmap counts as no icon from here on.
  const TDibIG* icon = value.bitmap && value.bitmap->IsValid() ? value.bitmap : nullptr;
  const double v = value.numero;
  const bool onRoad = app->Engine().Config().modoOnRoad.GetValor() == 1;
  const TRectIG inner = GadgetInnerRect(*this, outer);
  const TColorIG key = GadgetTransparentColour(*this);

  // Put the other way round, the large layout needs v >= 0 together with either on-road mode or an
  // icon at least kLargeIconWidth wide. A negative value always gives the small layout.
  if ((!onRoad || v < 0) && (!icon || icon->GetWidth() < kLargeIconWidth || v < 0)) {
    // Small: the icon in the top-right third, the arrow over the gadget.
    if (icon) {
      // An inner area of 90 x 90 gives a 30 x 30 corner. The icon is stretched to fill it,
      // whatever its proportions.
      const TRectIG corner(inner.right - inner.Width() / 3, inner.top, inner.right, inner.top + inner.Height() / 3);
      idc->StretchDIBits_Transparent(corner, TRectIG(0, 0, icon->GetWidth(), icon->GetAbsHeight()), icon, key);
    }
    if (arrowGoto.visible) arrowGoto.Paint(idc, originX, originY);
    return;
  }
  // Reached without an icon in on-road mode; the frame is then all that is drawn.
  if (!icon || inner.Height() <= 0 || inner.Width() <= 0) return;

  const int32_t iw = icon->GetWidth(), ih = icon->GetAbsHeight();
  TRectIG target;
  // An icon may be up to 20 pixels taller than the area and still be handled here: an inner height
  // of 64 takes icons up to 84. Taller icons, and areas under 32 pixels either way, go to the
  // plain fit below.
  if (inner.Width() >= 32 && inner.Height() >= 32 && inner.Height() + 20 >= ih) {
    if (pack == kCenter) {
      // Its own size, shrunk proportionally where it does not fit, centred.
      const TRectIG own = iw <= inner.Width() && ih <= inner.Height()
                              ? TRectIG(0, 0, iw, ih)
                              : GadgetFitCentred(TRectIG(0, 0, std::min(iw, inner.Width()), std::min(ih, inner.Height())), iw, ih);
      // Just the size of own is used; its position is replaced here.
      const int32_t x = inner.left + (inner.Width() - own.Width()) / 2;
      const int32_t y = inner.top + (inner.Height() - own.Height()) / 2;
      target = TRectIG(x, y, x + own.Width(), y + own.Height());
    } else {
      target = inner;
      if (target.Width() > target.Height()) {
        // 101 x 60 gives half = 20, and the right edge is set from the height, so the result is
        // exactly 60 wide despite the odd difference. A tall area is not squared.
        const int32_t half = (target.Width() - target.Height()) / 2;
        target.left += half;
        target.right = target.left + target.Height();
      }
    }
  } else {
    target = GadgetFitCentred(inner, iw, ih);
  }
  // An icon without alpha is inset by 4 pixels on each side and moved 3 to the right: a target
  // from (0, 0) to (64, 64) becomes (7, 4) to (63, 60).
  if (!icon->Tiene_Alphas()) target = TRectIG(target.left + 4 + 3, target.top + 4, target.right - 4 + 3, target.bottom - 4);
  idc->StretchDIBits_Transparent(target, TRectIG(0, 0, iw, ih), icon, key);
}
