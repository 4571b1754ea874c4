/*
 * Lets an engine element paint both the closed combo and its list rows. Create hooks DrawRow into
 * the list box, which hands each row back to DrawListItem; Paint lets the base combo draw itself
 * and then paints the field's value over it. Row index and position in values must correspond, as
 * DrawListItem looks the value up by the row's index alone.
 */
#include "gadgets/GadgetElementoGPSAutoPintable.h"

#include "IDC.h"
#include "controls/ElementButton.h"
#include "core/VOZADEzarer.h"
#include "elements/ElementListBox.h"
#include "gadgets/GadgetPaint.h"

namespace {

bool DrawRow(void* data, IDC* idc, const TRectIG& rect, int32_t kind, int32_t index, bool selected, bool showLabel) {
  auto* gadget = static_cast<TGadgetElementoGPSAutoPintable*>(data);
  // Returns false for a row it does not draw: any kind but 0, or a negative index.
  if (!gadget || kind != 0 || index < 0) return false;
  gadget->DrawListItem(idc, rect.left, rect.top, rect.right, rect.bottom, index, selected, showLabel);
  return true;
}

}  // namespace

TGadgetElementoGPSAutoPintable::TGadgetElementoGPSAutoPintable(TVOZADEzarerElement* owner_, TElementoGPS* element_,
                                                               TEnumCampo field_)
    : owner(owner_), element(element_), field(field_) {}

TGadgetElementoGPSAutoPintable::~TGadgetElementoGPSAutoPintable() = default;

void TGadgetElementoGPSAutoPintable::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                            TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElementComboBox::Create(engine_, page_, parent_, node, stream);
  if (!listBox) return;
  listBox->customDraw = true;
  listBox->itemPaintCallback = &DrawRow;
  // DrawRow casts this void pointer straight back to TGadgetElementoGPSAutoPintable. The class has
  // two bases, so storing a pointer to one of them here could give the cast a wrong address.
  listBox->callbackData = this;
}

void TGadgetElementoGPSAutoPintable::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc) return;
  const bool symbols = Magnitud_Campo(field) == kMagnitudeSymbol;
  TValCampo value;
  // Read here just for symbols, to test for -1 before painting; for other fields the element is
  // given the field alone.
  if (symbols && element) element->Retorna_Val_Campo(field, value);
  if (symbols && element && value.numero == -1) {
    // No symbol: the combo shows its "none" text.
    const DString kept = this->value;
    // The local value hides the combo's text member, hence this->. The text is swapped for the
    // base Paint alone and then restored, so painting does not change what the combo holds.
    this->value = engine ? engine->Translate("{E54}") : DString("{E54}");
    TVOZADEzarerElementComboBox::Paint(idc, originX, originY);
    this->value = kept;
    return;
  }
  const DString kept = this->value;
  // An empty text makes the base draw the combo without its own value, leaving that area to the
  // element.
  this->value = "";
  TVOZADEzarerElementComboBox::Paint(idc, originX, originY);
  this->value = kept;
  if (!element) return;
  TRectIG area = GadgetInnerRect(*this, GadgetOuterRect(*this, originX, originY));
  // The drop-down arrow's square, at the start of a right-to-left combo and at the end of
  // any other.
  if (VOZADEzarerControlResolvedAlign(*this) == kEnd)
    area.left += area.Height();
  else
    area.right -= area.Height();
  // An inner area of 200 x 30 keeps 170 x 30 beside the arrow. A combo no wider than it is high
  // has nothing left.
  if (area.IsEmpty()) return;
  if (symbols) {
    element->PintaValorCampo(*idc, area, field, value, foregrounds[kStateNormal], nullptr, TColorIG(0xFF00FFu));
  } else {
    element->PintaValCampo(*idc, area, field, foregrounds[kStateNormal]);
  }
}

void TGadgetElementoGPSAutoPintable::DrawListItem(IDC* idc, int32_t left_, int32_t top_, int32_t right_,
                                                  int32_t bottom_, int32_t index, bool selected, bool) {
  // A row with no entry in values, or a null one, is left unpainted.
  if (!idc || !element || !values.IsValid(index)) return;
  const TValCampo* value = values.At(index);
  if (!value) return;
  const TColorIG background = selected ? backgrounds[kStatePressed].colour : backgrounds[kStateNormal].colour;
  const TColorIG text = listBox ? listBox->foregroundItem : foregrounds[kStateNormal];
  TRectIG rect(left_, top_, right_, bottom_);
  // Symbols get wide side margins: a 200 x 30 row leaves 120 x 20 for them, and 198 x 28 for any
  // other value.
  if (Magnitud_Campo(field) == kMagnitudeSymbol)
    rect = TRectIG(rect.left + 40, rect.top + 5, rect.right - 40, rect.bottom - 5);
  else
    rect = TRectIG(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
  element->PintaValorCampo(*idc, rect, field, *value, text, &background);
}
