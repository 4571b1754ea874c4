// TVOZADEzarerElementSeparator: see ElementSeparator.h.
#include "controls/ElementSeparator.h"

#include "elements/ElementPage.h"

namespace {

constexpr const char* kSeparatorImage = "commonSeparatorBackground";

}  // namespace

TVOZADEzarerElementSeparator::TVOZADEzarerElementSeparator() {
  tag = "separator";
  align = kStart;
  pack = kCenter;
  const float scale = SkinScale();
  // Both minimums get the same value, so the line keeps its thickness whether it lies flat or
  // stands upright.
  minimumHeight = minimumWidth = VOZADEzarerScaleTrunc(2.0, scale);
  foregrounds[kStateNormal] = TColorIG(0xC1C1C1u);
  margin.right = VOZADEzarerScaleTrunc(1.0, scale);
}

void TVOZADEzarerElementSeparator::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                          TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  // The element's Create runs first, because the lines below need its page and must override any
  // normal background it has set.
  TVOZADEzarerElement::Create(engine_, page_, parent_, node, stream);
  TVOZADEzarerBackground& background = backgrounds[kStateNormal];
  background.kind = TVOZADEzarerBackground::Bitmap;
  background.imageName = kSeparatorImage;
  // Without a page the background stays of the bitmap kind with its image name, but holds no
  // bitmap.
  background.bitmap = page ? page->resourceManager.GetBitmap(kSeparatorImage) : nullptr;
}

void TVOZADEzarerElementSeparator::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc) return;
  const int32_t x = originX + left, y = originY + top;
  const TRectIG rect(x, y, x + GetWidth(), y + GetHeight());
  // The background goes first so that the border lies on top of it. Hover, focus and disabled
  // states make no difference here.
  backgrounds[kStateNormal].Paint(idc, rect);
  borders[kStateNormal].Paint(idc, rect);
}
