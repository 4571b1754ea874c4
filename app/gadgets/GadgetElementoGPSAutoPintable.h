// TGadgetElementoGPSAutoPintable: a combo box of the property editor whose value and rows are
// drawn by an engine element as values of one of its fields. The owner fills values, one per
// row of the combo's list. Its list box, and the full-page choice page, draw each row through
// DrawListItem.
#pragma once

#include <cstdint>

#include "OwnerDrawnRows.h"
#include "Vectors.h"
#include "controls/ElementComboBox.h"
#include "engine/Elements.h"
#include "engine/Fields.h"

class TGadgetElementoGPSAutoPintable : public TVOZADEzarerElementComboBox, public IOwnerDrawnRows {
 public:
  // owner: the element that made the gadget (not owned); element: the engine element whose
  // field it shows (not owned; may be null: then nothing is drawn).
  TGadgetElementoGPSAutoPintable(TVOZADEzarerElement* owner, TElementoGPS* element, TEnumCampo field);
  ~TGadgetElementoGPSAutoPintable() override;

  // The combo's Create; its list draws every row through this gadget.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // The combo without its value text, then the element's value in the value area.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // Row index drawn by the element from values (nothing for a row without a value).
  void DrawListItem(IDC* idc, int32_t left_, int32_t top_, int32_t right_, int32_t bottom_, int32_t index,
                    bool selected, bool showLabel) override;

  // The magnitude whose values are symbols (a value of -1: none).
  static constexpr int32_t kMagnitudeSymbol = 14;

  TVOZADEzarerElement* owner;  // not owned
  TElementoGPS* element;       // not owned
  TEnumCampo field;
  VectorP<TValCampo> values{10, 10, true};  // owned; one per row
};
