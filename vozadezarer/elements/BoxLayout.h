// The box arrangements as plain functions over plain values: what a box knows of itself
// (size, border, padding, alignment, grid settings) and of its children (visibility, flex,
// margins, spans, current bounds) goes in; the children's new bounds come out.
//
// The functions measure and place the children through a small interface (BoxLayout::Children)
// that the box implements with its elements and that a test implements with fixed sizes, so
// every rule can be checked without an engine.
//
// Arithmetic. Integer divisions truncate toward zero; the Table mode works in single
// precision, the Auto grid in double precision, and a fraction becomes pixels through Trunc
// (truncation toward zero). Sums and products are carried wide and held inside the int32
// range where they are stored, so absurd sizes saturate instead of overflowing; for every
// layout whose numbers fit in 32 bits the results are exactly those of 32-bit arithmetic.
//
// Modes (TVOZADEzarerBoxLayout): the vertical family (Vertical, VerticalInverted,
// VerticalSpaced), the horizontal family (Horizontal, HorizontalInverted,
// HorizontalAutoLeftToRight, HorizontalSpaced, HorizontalInvertedSpaced), Flow, Absolute,
// Stack, StackInverted, VerticalScroll, Table, CardVertical, CardHorizontal and Auto.
#pragma once

#include <cstdint>
#include <vector>

namespace BoxLayout {

// Truncation toward zero; values beyond the int32 range saturate and a NaN gives 0.
int32_t Trunc(double value);
// value held inside the int32 range.
int32_t Clamp32(int64_t value);

// What the arrangement reads of the box. Lengths are pixels, already resolved.
struct Box {
  int32_t width = 0;           // W: the width passed to the box's SetBounds
  int32_t height = 0;          // H: the height passed to the box's SetBounds
  int32_t currentWidth = 0;    // the box's width as it stands (CardVertical measures with it)
  int32_t currentHeight = 0;   // the box's height as it stands (Flow measures with it)
  int32_t border = 0;          // b: the normal border's width, the same on every side
  int32_t borderTop = 0;       // the normal border's drawn side widths (the scroll bar's
  int32_t borderBottom = 0;    // place)
  int32_t borderRight = 0;
  int32_t borderLeft = 0;
  int32_t padL = 0, padT = 0, padR = 0, padB = 0, padI = 0;
  int32_t align = 3;           // element values: Start 0, Center 1, End 2, Stretch 3, Auto 4,
  int32_t pack = 3;            // AutoInvert 5
  bool rightToLeft = false;    // the skin configuration's right-to-left flag
  int32_t overflowX = 0, overflowY = 0, underflowX = 0, underflowY = 0;  // TVOZADEzarerBoxFlex
  bool overlayScrollBar = false;
  // Grid and card settings; the arrangement writes layoutCardIndex (clamped by the card
  // modes) and layoutColumns / layoutRows (set by Auto).
  int32_t layoutColumns = 4;
  int32_t layoutRows = 4;
  int32_t layoutCardIndex = 0;
  int32_t layoutTableSkipCells = 0;
  bool layoutTableOnCellOverflowYResizeCell = false;
};

// One child as the arrangement sees it.
struct Child {
  bool visible = true;
  bool popup = false;          // stands in its page's popup list (the vertical flex pass
                               // leaves it where it is)
  int32_t flex = 0;
  int32_t minimumHeight = 0;
  int32_t minimumWidth = 0;
  int32_t colspan = 1, rowspan = 1;
  int32_t mL = 0, mT = 0, mR = 0, mB = 0;  // margins
  // Current bounds: width and height as the child reports them (its GetWidth/GetHeight).
  // The arrangement updates them as it places or moves the child.
  int32_t left = 0, top = 0, width = 0, height = 0;
  // The arrangement wrote the width field itself (HorizontalSpaced children that do not fit)
  // instead of going through the child's SetBounds.
  bool widthWritten = false;
};

// The scroll bar of a VerticalScroll box: what the arrangement reads of it, and what it
// decides (bounds go through Children::PlaceBar).
struct ScrollBar {
  bool present = false;            // the box has a scroll bar
  int32_t minimumWidth = 16;
  int32_t mT = 0, mR = 0, mB = 0;  // the bar's margins
  int32_t minimumContentHeight = 0;
  bool simpleMode = false;         // the bar's resolved mode is "simple"
  // Results of the last arrangement.
  bool visible = false;
  bool isFocusable = false;
  int32_t contentHeight = 0;
  int32_t viewHeight = 0;
  int32_t lineStep = 0;
  bool changed = false;            // the arrangement set the four values above (bar shown)
};

// The children of one box, with the operations the arrangement asks of them. The box (or a
// test) fills `items` in list order and implements the three measuring and placing calls.
class Children {
 public:
  virtual ~Children() = default;

  // The child's preferred height for a width / preferred width for a height.
  virtual int32_t PrefH(int32_t index, int32_t forWidth) = 0;
  virtual int32_t PrefW(int32_t index, int32_t forHeight) = 0;
  // Sets the child's bounds (its SetBounds) and reports the child's width and height
  // afterwards in `width` and `height`.
  virtual void SetBounds(int32_t index, int32_t left, int32_t top, int32_t width, int32_t height, int32_t& widthOut,
                         int32_t& heightOut) = 0;
  // Sets the scroll bar's bounds and reports its width afterwards. Only VerticalScroll asks.
  virtual int32_t PlaceBar(int32_t left, int32_t top, int32_t width, int32_t height);

  // Places child index through SetBounds and records the reported size in items[index].
  void Place(int32_t index, int32_t left, int32_t top, int32_t width, int32_t height);

  std::vector<Child> items;
  ScrollBar bar;
};

// Arranges the children by layout (TVOZADEzarerBoxLayout; an unknown value places nothing).
void Arrange(int32_t layout, Box& box, Children& children);

// The content size d of the box's preferred height for `forWidth` / preferred width for
// `forHeight` by layout, before the box adds its padding and border and clamps the total by
// its minimum and maximum.
int32_t ContentHeight(int32_t layout, const Box& box, Children& children, int32_t forWidth);
int32_t ContentWidth(int32_t layout, const Box& box, Children& children, int32_t forHeight);

// The arrangements one by one (Arrange dispatches to them).
void ArrangeVertical(int32_t layout, Box& box, Children& children);    // Vertical, VerticalInverted, VerticalSpaced
void ArrangeHorizontal(int32_t layout, Box& box, Children& children);  // the horizontal family
void ArrangeFlow(Box& box, Children& children);
void ArrangeAbsolute(Box& box, Children& children);
void ArrangeStack(Box& box, Children& children);  // Stack and StackInverted
void ArrangeVerticalScroll(Box& box, Children& children);
void ArrangeTable(Box& box, Children& children);
void ArrangeCardVertical(Box& box, Children& children);
void ArrangeCardHorizontal(Box& box, Children& children);
void ArrangeAuto(Box& box, Children& children);

// The Auto grid for n children: columns and rows.
void AutoGrid(int32_t n, int32_t& columns, int32_t& rows);

}  // namespace BoxLayout
