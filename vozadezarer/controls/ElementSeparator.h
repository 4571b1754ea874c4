// TVOZADEzarerElementSeparator: a thin line between groups of entries in menus and tool bars,
// drawn with the skin's common separator image whatever background the skin gives it. It
// adds no attributes and no compiled-record fields to the element's.
#pragma once

#include "elements/Element.h"

class TVOZADEzarerElementSeparator : public TVOZADEzarerElement {
 public:
  // Tag "separator"; align Start, pack Center; two skin-scale pixels at least each way; a
  // light gray line colour; one skin-scale pixel of right margin.
  TVOZADEzarerElementSeparator();

  // The element's Create; then the normal background becomes the bitmap
  // "commonSeparatorBackground" of the page's resources.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // The normal background over the element, then the normal border; no other state is drawn.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
};
