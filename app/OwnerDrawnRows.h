// IOwnerDrawnRows: a combo box that draws its rows itself. The full-page combo input page
// asks for it and hands each of its rows to the combo's DrawListItem instead of drawing text
// and image.
#pragma once

class IOwnerDrawnRows {
 public:
  virtual ~IOwnerDrawnRows() = default;
};
