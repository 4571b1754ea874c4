// TVOZADEzarerElementBox: the arrangement operations. They gather what the layout arithmetic
// needs from the box and its child elements into plain values, run the functions of
// BoxLayout.h, and write the results back into the children, the box's grid fields and its
// scroll bar.
#include <cstdint>

#include "elements/BoxLayout.h"
#include "skin/Configuration.h"
#include "elements/ElementBox.h"
#include "elements/ElementVScrollBar.h"
#include "core/VOZADEzarer.h"

namespace {

// The box's children as the layout functions see them: measured and placed through their own
// GetPreferredHeight, GetPreferredWidth and SetBounds.
class ElementChildren : public BoxLayout::Children {
 public:
  explicit ElementChildren(TVOZADEzarerElementBox& box_) : box(box_) {
    const int32_t count = box.childElements.Count();
    items.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; i++) {
      TVOZADEzarerElement* e = box.childElements.Get(i);
      BoxLayout::Child& c = items[static_cast<size_t>(i)];
      c.visible = e->visible;
      c.popup = e->IsPopup();
      c.flex = e->flex;
      c.minimumHeight = e->minimumHeight;
      c.minimumWidth = e->minimumWidth;
      c.colspan = e->colspan;
      c.rowspan = e->rowspan;
      c.mL = e->margin.GetLeft();
      c.mT = e->margin.GetTop();
      c.mR = e->margin.GetRight();
      c.mB = e->margin.GetBottom();
      c.left = e->left;
      c.top = e->top;
      c.width = e->GetWidth();
      c.height = e->GetHeight();
    }
    TVOZADEzarerElementVScrollBar* scrollBar = box.scrollBar;
    if (scrollBar) {
      bar.present = true;
      bar.minimumWidth = scrollBar->minimumWidth;
      bar.mT = scrollBar->margin.GetTop();
      bar.mR = scrollBar->margin.GetRight();
      bar.mB = scrollBar->margin.GetBottom();
      bar.minimumContentHeight = scrollBar->minimumContentHeight;
      bar.simpleMode = scrollBar->resolvedMode == TVOZADEzarerElementVScrollBar::kModeSimple;
      bar.visible = scrollBar->visible;
    }
  }

  int32_t PrefH(int32_t index, int32_t forWidth) override {
    return box.childElements.Get(index)->GetPreferredHeight(forWidth);
  }
  int32_t PrefW(int32_t index, int32_t forHeight) override {
    return box.childElements.Get(index)->GetPreferredWidth(forHeight);
  }
  void SetBounds(int32_t index, int32_t left, int32_t top, int32_t width, int32_t height, int32_t& widthOut,
                 int32_t& heightOut) override {
    TVOZADEzarerElement* e = box.childElements.Get(index);
    e->SetBounds(left, top, width, height);
    widthOut = e->GetWidth();
    heightOut = e->GetHeight();
  }
  int32_t PlaceBar(int32_t left, int32_t top, int32_t width, int32_t height) override {
    box.scrollBar->SetBounds(left, top, width, height);
    return box.scrollBar->GetWidth();
  }

  // Moves the children to the positions the arrangement settled on: a child placed through
  // SetBounds already stands there; the shifts that followed (flex shares, alignment,
  // spreading, mirroring) and widths written directly go into its fields.
  void WriteBack() {
    for (int32_t i = 0; i < box.childElements.Count(); i++) {
      TVOZADEzarerElement* e = box.childElements.Get(i);
      const BoxLayout::Child& c = items[static_cast<size_t>(i)];
      e->left = c.left;
      e->top = c.top;
      if (c.widthWritten) e->width = c.width;
    }
  }

  // The VerticalScroll arrangement's decisions for the scroll bar.
  void WriteBar() {
    TVOZADEzarerElementVScrollBar* scrollBar = box.scrollBar;
    if (!scrollBar) return;
    scrollBar->visible = bar.visible;
    if (!bar.changed) return;
    scrollBar->contentHeight = bar.contentHeight;
    scrollBar->viewHeight = bar.viewHeight;
    scrollBar->lineStep = bar.lineStep;
    scrollBar->isFocusable = bar.isFocusable;
  }

 private:
  TVOZADEzarerElementBox& box;
};

// What the layout functions read of the box: border, padding, alignment, flex choices and
// grid settings; width and height are the arrangement's W and H (the stored size for a
// measurement).
BoxLayout::Box DescribeBox(TVOZADEzarerElementBox& box, int32_t W, int32_t H) {
  BoxLayout::Box d;
  d.width = W;
  d.height = H;
  d.currentWidth = box.width;
  d.currentHeight = box.height;
  const TVOZADEzarerBorder& border = box.borders[TVOZADEzarerElement::kStateNormal];
  d.border = border.width;
  d.borderTop = border.GetTopWidth();
  d.borderBottom = border.GetBottomWidth();
  d.borderRight = border.GetRightWidth();
  d.borderLeft = border.GetLeftWidth();
  d.padL = box.padding.GetLeft();
  d.padT = box.padding.GetTop();
  d.padR = box.padding.GetRight();
  d.padB = box.padding.GetBottom();
  d.padI = box.padding.GetInner();
  d.align = box.align;
  d.pack = box.pack;
  d.rightToLeft = !box.keepsLeftToRight && (box.engine ? box.engine->configuration.rightToLeft
                                                        : VOZADEzarerRecordsConfiguration().rightToLeft);
  d.overflowX = box.overflowX;
  d.overflowY = box.overflowY;
  d.underflowX = box.underflowX;
  d.underflowY = box.underflowY;
  d.overlayScrollBar = box.overlayScrollBar;
  d.layoutColumns = box.layoutColumns;
  d.layoutRows = box.layoutRows;
  d.layoutCardIndex = box.layoutCardIndex;
  d.layoutTableSkipCells = box.layoutTableSkipCells;
  d.layoutTableOnCellOverflowYResizeCell = box.layoutTableOnCellOverflowYResizeCell;
  return d;
}

}  // namespace

void TVOZADEzarerElementBox::ArrangeChildren(int32_t W, int32_t H) {
  BoxLayout::Box d = DescribeBox(*this, W, H);
  ElementChildren children(*this);
  BoxLayout::Arrange(layout, d, children);
  children.WriteBack();
  if (layout == TVOZADEzarerBoxLayout::VerticalScroll) {
    children.WriteBar();
    // A place a rebuild gave back follows the children to where they stand now.
    if (scrollBar && scrollBar->AtKeptPlace()) ScrollToKeptPlace();
  }
  layoutCardIndex = d.layoutCardIndex;
  layoutColumns = d.layoutColumns;
  layoutRows = d.layoutRows;
}

int32_t TVOZADEzarerElementBox::MeasureContentHeight(int32_t forWidth) {
  const BoxLayout::Box d = DescribeBox(*this, width, height);
  ElementChildren children(*this);
  return BoxLayout::ContentHeight(layout, d, children, forWidth);
}

int32_t TVOZADEzarerElementBox::MeasureContentWidth(int32_t forHeight) {
  const BoxLayout::Box d = DescribeBox(*this, width, height);
  ElementChildren children(*this);
  return BoxLayout::ContentWidth(layout, d, children, forHeight);
}
