// TVOZADEzarerElementSplitter (tag "splitter"): a bar between two siblings of a box that the
// user drags to give one of them more or less room. It fixes that sibling's height (when the
// splitter is wider than tall, between siblings stacked vertically) or width (otherwise) by
// writing the new size to both its minimum and its maximum, then lays the parent out again.
//
// The target sibling is the next one when it exists and has a non-zero minimum in the
// changed direction, otherwise the previous one. The splitter adds no attributes and no
// compiled-record fields to the element's; it is focusable but has no keys of its own.
#pragma once

#include <cstdint>

#include "elements/Element.h"

class TVOZADEzarerElementSplitter : public TVOZADEzarerElement {
 public:
  // Tag "splitter"; 5 pixels at least each way (not scaled here, see Create); focusable.
  TVOZADEzarerElementSplitter();

  // The element's Create. Built for the first time from a description, the default minimum
  // size is first multiplied by the skin scale (truncated), as the element's default font
  // size is, so that a description and its compiled page (whose record scales every length
  // when read) give the same size.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;

  // minimumHeight and minimumWidth.
  int32_t GetPreferredHeight(int32_t forWidth) override;
  int32_t GetPreferredWidth(int32_t forHeight) override;
  // Background (inside the border) and border of the pressed, focus, hover or normal state;
  // there is no disabled look.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // A disabled splitter hands these to the element's handling. Otherwise the press records
  // the offset of the pointer from the edge that moves, a move while pressed resizes the
  // target (and raises onCommand), the release ends the drag.
  void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t time) override;
  void OnMouseMove(int32_t x, int32_t y, int32_t button, bool& handled, uint32_t time) override;
  void OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) override;

  // Wider than tall: it sits between siblings stacked vertically and changes a height.
  bool IsHorizontal();
  // The sibling a drag resizes (non-owning; null when the splitter has no sibling). next
  // tells whether it is the next sibling.
  TVOZADEzarerElement* Target(bool& next);

  // ---- members, in order ----
  int32_t pressOffset = 0;  // recorded at pointer-down
};
