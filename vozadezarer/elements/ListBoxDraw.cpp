// TVOZADEzarerElementListBox: Paint and PaintItem (see ElementListBox.h).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "DibIG.h"
#include "elements/ElementListBox.h"
#include "elements/ElementPage.h"
#include "IDC.h"
#include "core/VOZADEzarer.h"
#include "core/Units.h"

namespace {

// Elements without an engine fall back to the records configuration, so the painting code can read
// its settings in either case. The result is a reference, not a copy.
const TVOZADEzarerConfiguration& Settings(const TVOZADEzarerElement& element) {
  return element.engine ? element.engine->configuration : VOZADEzarerRecordsConfiguration();
}

// Converts towards zero and saturates, because casting a double outside the int32 range is
// undefined in C++. 2.9 gives 2, -2.9 gives -2 and 3e9 gives INT32_MAX.
int32_t ListBoxDrawTrunc(double value) {
  // The test is negated so that NaN, which fails every comparison, also ends here and never
  // reaches the cast.
  if (!(value > -2147483648.0)) return INT32_MIN;
  if (value > 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(value);
}

// Separate bits, joined with | into the flags argument of the engine's DrawText.
constexpr int32_t kListBoxDrawSingleLine = 0x20;
constexpr int32_t kListBoxDrawVCenter = 0x4;
constexpr int32_t kListBoxDrawRight = 0x2;
constexpr int32_t kListBoxDrawWordBreak = 0x10;
constexpr int32_t kListBoxDrawWordEllipsis = 0x40000;

}  // namespace

// A row of several lines breaks between words: when a word is wider than the row's text box
// (a long place name in a narrow list), the font is made smaller until the widest word fits,
// down to two thirds of its size; below that the word is broken where it must be.
TVOZADEzarerFontStyle TVOZADEzarerElementListBox::FontForWords(TVOZADEzarer* engine, const TVOZADEzarerFontStyle& font,
                                                               const DString& text, int32_t width) {
  // Without an engine nothing can be measured, and a width or size of zero or less leaves nothing
  // to scale, so the font comes back as it is.
  if (!engine || width <= 0 || font.size <= 0) return font;
  int32_t widest = 0;
  DString word;
  const int32_t length = text.Strlen();
  // Words are split at spaces alone. In a run of spaces end equals start, so the empty word is
  // skipped and start moves on by one. Empty text leaves widest at 0, which returns the font
  // unchanged.
  for (int32_t start = 0; start < length;) {
    int32_t end = start;
    while (end < length && text[end] != ' ') end++;
    if (end > start) {
      TVOZADEzarerTextSize size;
      const DString candidate = text.SubString(start, end);
      engine->MeasureText(size, font, candidate, -1, 0);
      // The strict comparison keeps the first of several equally wide words. The word itself is
      // kept because the loop below measures it again at smaller sizes.
      if (size.width > widest) {
        widest = size.width;
        word = candidate;
      }
    }
    start = end + 1;
  }
  if (widest <= width) return font;
  TVOZADEzarerFontStyle smaller = font;
  // Integer arithmetic rounds the limit down: size 20 gives 13. The outer max keeps a font of size
  // 1 from dropping to 0.
  const int32_t least = std::max(1, font.size * 2 / 3);
  // The first guess assumes that width grows in step with size: size 20, a word 120 wide and a box
  // of 90 give 15. A box of 60 would give 10, which is raised to the limit of 13. The product is
  // taken in 64 bits so that it cannot overflow.
  smaller.size = std::max(least, static_cast<int32_t>(static_cast<int64_t>(font.size) * width / widest));
  // Measured widths need not follow the size exactly, so the guess is checked and lowered by one
  // until the widest word fits. The limit itself is accepted without measuring, and a guess
  // already at the limit skips the loop.
  for (TVOZADEzarerTextSize size; smaller.size > least; smaller.size--) {
    engine->MeasureText(size, smaller, word, -1, 0);
    if (size.width <= width) break;
  }
  return smaller;
}

// Paints the list's background and border, places the visible rows and hands those in view to
// PaintItem, then paints the scroll bar. Each placed row keeps its cellRect in the same
// coordinates as originX and originY. effectiveAlign and indentWidth are set here before any row
// is painted because PaintItem depends on them; OnMouseUp also uses indentWidth for its check
// zone.
void TVOZADEzarerElementListBox::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc) return;
  const TVOZADEzarerConfiguration& settings = Settings(*this);
  // The content area is measured with the normal border whatever state is painted, so rows do not
  // shift when the list gains focus or is disabled. RowCell measures with the same border.
  const TVOZADEzarerBorder& frame = borders[kStateNormal];
  const TRectIG outer(originX + left, originY + top, originX + left + width, originY + top + height);
  const int32_t paddingLeft = padding.GetLeft(), paddingTop = padding.GetTop();
  const int32_t paddingRight = padding.GetRight(), paddingBottom = padding.GetBottom();
  const int32_t inner = padding.GetInner();
  const TRectIG content(outer.left + frame.GetLeftWidth() + paddingLeft, outer.top + frame.GetTopWidth() + paddingTop,
                        outer.right - paddingRight - frame.GetRightWidth(),
                        outer.bottom - paddingBottom - frame.GetBottomWidth());

  // PaintItem reads this flag: a selected row that is not pressed gets the focus look even while
  // the list itself has no focus.
  focusSelectedItemAlways = true;

  // Disabled wins over focused, so a disabled list that still holds the focus is painted as
  // disabled.
  const int32_t state = !enabled ? kStateDisabled : IsFocused() ? kStateFocus : kStateNormal;
  TRectIG backgroundRect = outer;
  TVOZADEzarerBorder::InsetRect(backgroundRect, borders[state]);
  backgrounds[state].Paint(idc, backgroundRect);
  borders[state].Paint(idc, outer);

  // The scroll position has to be settled before the offset is read for placing rows. Without a
  // visible bar the offset goes back to zero, so the rows start at the top.
  if (scrollBar.visible)
    scrollBar.UpdateScrollPosition();
  else
    scrollBar.scrollOffset = 0.0f;

  effectiveAlign = align == kAuto ? (settings.rightToLeft ? kEnd : kStart) : align;
  const bool tovark = settings.title == "Tovark" || settings.title == "tovark";
  // The indent for one tree level follows the row height: rows of 40 give 20, or 4 under the title
  // tested above.
  indentWidth = ListBoxDrawTrunc(itemHeight * (tovark ? 0.1 : 0.5));

  // Rows cut by the top or bottom edge would otherwise paint over the padding and border.
  idc->PushClipRect(content);

  // The cell width and the row and column numbers are found by dividing by this, so it must not be
  // zero.
  const int32_t columns = showHorizontal ? 1 : Columns(true);
  // True when the bar is shown with scrollShowFloating off; the columns then give up the bar's
  // width and the right padding.
  const bool floating = scrollBar.visible && !scrollBar.scrollShowFloating;
  const int32_t barWidth = scrollBar.visible ? scrollBar.width : 0;
  // What remains for the cells once the gaps between columns are taken out. A content area from 10
  // to 410 with 3 columns and gaps of 10 leaves 380, so each cell is 126 wide and the 2 pixels
  // left over stay unused at the right.
  const int64_t spare = int64_t{content.right} - int64_t{inner} * (columns - 1) -
                        (floating ? int64_t{barWidth} + paddingRight : 0) - content.left;
  const int32_t cellWidth = VOZADEzarerSaturateInt32(spare / columns);
  const int32_t marginLeft = marginItem.GetLeft(), marginTop = marginItem.GetTop();
  const int32_t marginRight = marginItem.GetRight(), marginBottom = marginItem.GetBottom();
  const double offset = scrollBar.scrollOffset;

  // Rows are placed in order and only those in view are painted: rows well above the view are
  // only counted (their cellRect is left as it was), and the walk stops at the first row below
  // the view (see there).
  int32_t visibleSoFar = 0;
  // Turns true at the first visible row with a height of its own and stays true: from that row on,
  // rows are placed by the stacked heights instead of by their ordinal.
  bool ownHeights = false;
  int64_t stacked = 0;  // sum of the previous visible rows' heights
  // Visible rows before this ordinal lie wholly above the view while every row has the common
  // height (a row further down the screen cannot be above it).
  const int64_t pitch = int64_t{inner} + itemHeight;
  // Zero means that no row is skipped, which is the case for a horizontal or unscrolled list.
  int64_t firstInView = 0;
  if (!showHorizontal && pitch > 0 && offset > 0) {
    // A row's height, its margins and one further row are held back, so a row near the top edge is
    // still placed and tested exactly. Offset 1000, rows of 40 and gaps of 10 without margins give
    // floor(960 / 50) - 1 = 18; with 2 columns, ordinals below 36 are skipped.
    const double rowsAbove = std::floor((offset - itemHeight - std::abs(marginTop) - std::abs(marginBottom)) /
                                        static_cast<double>(pitch)) - 1.0;
    // The cap keeps the conversion from double within the int64 range.
    if (rowsAbove > 0) firstInView = static_cast<int64_t>(std::min(rowsAbove, 1.0e15)) * columns;
  }
  const int32_t count = items.Count();
  for (int32_t index = 0; index < count; index++) {
    ListBoxItem* row = items.At(index);
    // A hidden row takes no ordinal and adds no height, so the rows after it close up in a
    // vertical list.
    if (!row->visible) continue;
    const int32_t v = visibleSoFar++;
    int32_t rowH = itemHeight;
    // A negative height means the common one; zero counts as a height of the row's own.
    if (row->height >= 0) {
      rowH = row->height;
      ownHeights = true;
    }
    // The estimate holds only while each row so far has the common height. Skipped rows still add
    // to stacked, because a later row with its own height is placed by that sum.
    if (!showHorizontal && !ownHeights && v < firstInView) {
      stacked += rowH;
      continue;
    }
    int32_t* cell = row->cellRect;
    if (showHorizontal) {
      // Horizontal cells are placed by index rather than by visible ordinal, so a hidden row
      // leaves its gap. HitRow and GetRowScreenRect count in the same way, and the three must stay
      // in step.
      const int64_t cellLeft = int64_t{content.left} + marginLeft + int64_t{index} * (int64_t{itemWidth} + inner);
      cell[0] = VOZADEzarerSaturateInt32(cellLeft);
      cell[1] = content.top + marginTop;
      cell[2] = VOZADEzarerSaturateInt32(cellLeft + itemWidth - marginLeft - marginRight);
      cell[3] = content.bottom - marginBottom;
    } else {
      // Cells fill from left to right, then down: ordinal 7 in 3 columns is row 2, column 1.
      const int32_t r = v / columns, c = v % columns;
      const int64_t cellLeft = int64_t{content.left} + marginLeft + int64_t{c} * (int64_t{inner} + cellWidth);
      // Stacked heights carry no gap, while the common pitch includes it: with rows of 40 and gaps
      // of 10 the third row starts at 80 or at 100.
      const int64_t y = ownHeights ? stacked : int64_t{r} * (int64_t{inner} + rowH);
      // The offset can be fractional, so the sum is made in doubles and truncated once. The bottom
      // is derived from this truncated top, which keeps the cell height from changing by a pixel
      // while scrolling.
      const int32_t cellTop = ListBoxDrawTrunc(static_cast<double>(content.top) + marginTop + static_cast<double>(y) - offset);
      cell[0] = VOZADEzarerSaturateInt32(cellLeft);
      cell[1] = cellTop;
      cell[2] = VOZADEzarerSaturateInt32(cellLeft + cellWidth - marginRight);
      cell[3] = VOZADEzarerSaturateInt32(int64_t{cellTop} + rowH - marginTop - marginBottom);
    }
    stacked += rowH;
    // A row that merely touches an edge is not painted. The test is vertical; in a horizontal list
    // the clip cuts what lies to the left or right.
    if (cell[3] > content.top && cell[1] < content.bottom) {
      PaintItem(idc, originX, originY, row, index, 0, -1);
    } else if (!showHorizontal && cell[1] >= content.bottom && rowH >= 0 && pitch > 0) {
      // Below the view: so is every later row, unless one of its own height is still to come
      // while the rows are placed by the common height with a gap or in columns (the stacked
      // heights then fall short of the common places, so that row and the rows after it may
      // come back into view).
      if (ownHeights || (inner <= 0 && columns == 1)) break;
      // Looks ahead for the next visible row with its own height. If there is none, nothing later
      // can come back into view and the walk ends.
      int32_t next = index + 1;
      while (next < count && !(items.At(next)->visible && items.At(next)->height >= 0)) next++;
      if (next >= count) break;
      // Rows up to that one are counted without being placed.
      for (int32_t k = index + 1; k < next; k++)
        if (items.At(k)->visible) {
          // Both counters must advance for the rows jumped over, or the next placed row would get
          // the wrong ordinal and stacked position.
          visibleSoFar++;
          stacked += itemHeight;
        }
      // The loop's own increment then lands on that row.
      index = next - 1;
    }
  }

  // Called while the content clip is still in force, so what the page adds is cut to the row area
  // too.
  if (afterPaintCallback) afterPaintCallback(callbackData, idc, outer, 0, -1, false, false);

  // The clip has to go before the scroll bar is painted, or the bar would be cut to the content
  // area.
  idc->ClearClipRect();
  idc->RestoreFont();
  if (scrollBar.visible) scrollBar.Paint(idc, originX + left, originY + top);
}

// Paints one row into the cellRect that Paint has just set. The rectangle r starts as the padded
// cell and shrinks as the check box, indent, image and arrow take their share; the texts get what
// is left, so the order of the steps decides the layout. x and y are the origin given to Paint and
// serve only to make imageRect relative to the list. A negative opacity passes -1 on to the
// background.
void TVOZADEzarerElementListBox::PaintItem(IDC* idc, int32_t x, int32_t y, ListBoxItem* row, int32_t index, int32_t,
                                           int32_t opacity) {
  if (!idc || !row) return;
  const TVOZADEzarerConfiguration& settings = Settings(*this);
  const float skinScale = settings.skinScale;
  const bool grid = showHorizontal || IsGridMode();

  // 1. Style.
  const TVOZADEzarerBackground* background;
  const TVOZADEzarerBorder* border;
  TColorIG colour;
  int32_t backgroundAlpha = -1;
  const bool selected = index == selectedIndex;
  // Selection is tested before the enabled flag, so a disabled row that is selected shows the
  // selected look.
  if (selected) {
    const bool kineticHeld = (scrollBar.resolvedMode == TVOZADEzarerElementVScrollBar::kModeIScroll ||
                              scrollBar.resolvedMode == TVOZADEzarerElementVScrollBar::kModeIScroll3) &&
                             scrollBar.visible && scrollBar.pressed;
    if (pressed) {
      background = grid ? &backgroundItemPressedH : &backgroundItemPressed;
      border = &borderItemPressed;
      colour = foregroundItemPressed;
    } else if (focusSelectedItemAlways) {
      background = grid ? &backgroundItemFocusH : &backgroundItemFocus;
      // Opacity reaches the background only in this case, and not in a grid.
      if (!grid) backgroundAlpha = opacity;
      border = &borderItemFocus;
      colour = foregroundItemFocus;
    } else if (IsFocused() && !kineticHeld) {
      background = grid ? &backgroundItemFocusH : &backgroundItemFocus;
      border = &borderItemFocus;
      colour = foregroundItemFocus;
    } else {
      // A selected row without the focus look has the ordinary background and text colour but
      // keeps the focus border, which still marks it.
      background = grid ? &backgroundItemH : &backgroundItem;
      border = &borderItemFocus;
      colour = foregroundItem;
    }
  } else if (row->enabled) {
    background = grid ? &backgroundItemH : &backgroundItem;
    border = &borderItem;
    colour = foregroundItem;
  } else {
    background = grid ? &backgroundItemDisabledH : &backgroundItemDisabled;
    border = &borderItemDisabled;
    colour = foregroundItemDisabled;
  }

  // 2. Background, then the border around the cell.
  TRectIG cell(row->cellRect[0], row->cellRect[1], row->cellRect[2], row->cellRect[3]);
  background->Paint(idc, cell, backgroundAlpha < 0 ? -1 : std::min(backgroundAlpha, 255));
  // The border lies outside the cell: with a width of 2, a cell from 10 to 110 gets a border from
  // 8 to 112. The cell is then shrunk back so that the contents do not depend on the border's
  // width.
  cell.Inflate(border->width, border->width);
  border->Paint(idc, cell);
  cell.Inflate(-border->width, -border->width);

  // 3. Working rectangle.
  TRectIG r(cell.left + paddingItem.GetLeft(), cell.top + paddingItem.GetTop(), cell.right - paddingItem.GetRight(),
            cell.bottom - paddingItem.GetBottom());
  const int32_t itemInner = paddingItem.GetInner();

  // 4. Check box: at the row's start edge whatever the row's depth, so that the boxes of a
  // tree stand in one column; the depth indents what follows it.
  if ((showCheckBox || row->showCheck) && row->drawContent && checkBoxBitmap) {
    // A check mark narrower than its box must not pull the text under the box: the text moves
    // past the wider of the two.
    const int32_t checkWidth = row->checked && checkBitmap ? checkBitmap->GetWidth() : 0;
    // With a box 16 wide, a mark 20 wide and a scale of 1.5, the text moves by 30 plus the inner
    // gap.
    const int32_t widest = ListBoxDrawTrunc(std::max(checkBoxBitmap->GetWidth(), checkWidth) * static_cast<double>(skinScale));
    // Moving r is a separate choice because box and mark must both be placed against the same
    // edge. Only the last bitmap drawn moves it.
    const auto place = [&](TDibIG* bitmap, bool moveR) {
      const int32_t w = ListBoxDrawTrunc(bitmap->GetWidth() * static_cast<double>(skinScale));
      const int32_t h = ListBoxDrawTrunc(bitmap->GetAbsHeight() * static_cast<double>(skinScale));
      TRectIG box;
      const int32_t top = r.top + (r.Height() - h) / 2;
      if (showCheckBoxAtRight || effectiveAlign == kEnd)
        box = TRectIG(r.right - w, top, r.right, top + h);
      else
        box = TRectIG(r.left, top, r.left + w, top + h);
      idc->StretchDIBits_Transparent(box, TRectIG(0, 0, bitmap->GetWidth(), bitmap->GetAbsHeight()), bitmap,
                                     settings.transparentColour);
      if (!moveR) return;
      if (showCheckBoxAtRight || effectiveAlign == kEnd)
        r.right -= widest + itemInner;
      else
        r.left += widest + itemInner;
    };
    if (row->checked && checkBitmap) {
      place(checkBoxBitmap, false);
      place(checkBitmap, true);
    } else {
      place(checkBoxBitmap, true);
    }
  }

  if (row->level > 0) {
    // Worked out in 64 bits and saturated, since a deep level times a large indent could overflow.
    // Level 3 with an indent of 20 moves the contents by 60.
    const int32_t indent = VOZADEzarerSaturateInt32(int64_t{indentWidth} * row->level);
    if (effectiveAlign == kStart) r.left = VOZADEzarerSaturateInt32(int64_t{r.left} + indent);
    if (effectiveAlign == kEnd) r.right = VOZADEzarerSaturateInt32(int64_t{r.right} - indent);
  }

  // 5. Lazy row data.
  row->EnsureLoaded(false);

  // 6. Image.
  if ((showImage || row->treeNode) && !customDraw && row->image && row->drawContent) {
    // The image also follows listScale, unlike the check box and the arrow, which follow the skin
    // scale alone.
    const double s = static_cast<double>(skinScale) * listScale;
    TDibIG* image = row->image;
    int32_t w = ListBoxDrawTrunc(image->GetWidth() * s);
    int32_t h = ListBoxDrawTrunc(image->GetAbsHeight() * s);
    TRectIG place;
    if (!showLabel) {
      place = TRectIG(0, 0, w, h);
      place.Centra(r);
      // Without a label the image is centred at its full scaled size and may be larger than the
      // row. The extra clip cuts it there, and popping it brings the content clip back for the
      // following rows.
      idc->PushClipRect(r);
      idc->StretchDIBits_Transparent(place, TRectIG(0, 0, image->GetWidth(), image->GetAbsHeight()), image,
                                     settings.transparentColour);
      idc->PopClipRect();
    } else {
      // Here start means the left edge. An automatic image follows the row's alignment and
      // itemImageReverse swaps the side, so a reversed image in an end-aligned row is on the left.
      const bool start = itemImageAlign == kStart ||
                         (itemImageAlign == kAuto && ((effectiveAlign == kStart && !itemImageReverse) ||
                                                      (effectiveAlign == kEnd && itemImageReverse)));
      // The image sits at the row's start or its end the same way: cut in proportion where
      // it would pass the row's bottom, else centred unless a description follows.
      place = start ? TRectIG(r.left, r.top + 1, r.left + w, r.top + 1 + h)
                    : TRectIG(r.right - w, r.top + 1, r.right, r.top + 1 + h);
      if (place.bottom > r.bottom) {
        place.bottom = r.bottom;
        const int32_t shown = place.Height();
        // An image of 40 by 40 in a row 30 high begins one pixel down, so 29 pixels remain and the
        // width becomes 29 as well. The whole bitmap is stretched into that place, so it shrinks
        // instead of being cropped. An image of no height skips the division.
        if (h > 0) w = ListBoxDrawTrunc(static_cast<double>(w) * shown / h);
        if (start)
          place.right = place.left + w;
        else
          place.left = place.right - w;
      } else if (!showDescription) {
        place.top = r.top + (r.Height() - h) / 2;
        place.bottom = place.top + h;
      }
      // This follows the resizing, so the text starts next to the image as it is really drawn.
      if (start)
        r.left = place.right + itemInner;
      else
        r.right = place.left - itemInner;
      idc->StretchDIBits_Transparent(place, TRectIG(0, 0, image->GetWidth(), image->GetAbsHeight()), image,
                                     settings.transparentColour);
    }
    if (row->treeNode && expanderBitmap && expanderBitmap->GetAbsHeight() > 0) {
      // The bitmap is read as two square frames side by side, each as wide as the bitmap is high.
      // At a height of 16, columns 0 to 16 show a collapsed node and 16 to 32 an expanded one.
      const int32_t frameSize = expanderBitmap->GetAbsHeight();
      const int32_t drawn = ListBoxDrawTrunc(frameSize * s);
      TRectIG expander(0, 0, drawn, drawn);
      expander.Align_Bottom(place);
      expander.Align_Left(place);
      const int32_t frameLeft = row->expanded ? frameSize : 0;
      idc->StretchDIBits(expander, TRectIG(frameLeft, 0, frameLeft + frameSize, frameSize), expanderBitmap);
    }
    // The place is stored relative to the list's own corner, because OnMouseUp compares it with
    // pointer positions measured from there.
    const int32_t ownX = x + left, ownY = y + top;
    row->imageRect = TRectIG(place.left - ownX, place.top - ownY, place.right - ownX, place.bottom - ownY);
  }

  // 7. More-items arrow.
  if (row->moreItems) {
    TDibIG* arrow = effectiveAlign == kEnd ? moreItemsInverseBitmap : moreItemsBitmap;
    if (arrow && (effectiveAlign == kStart || effectiveAlign == kEnd)) {
      const int32_t w = ListBoxDrawTrunc(arrow->GetWidth() * static_cast<double>(skinScale));
      const int32_t h = ListBoxDrawTrunc(arrow->GetAbsHeight() * static_cast<double>(skinScale));
      // Centres the scaled arrow: in a working height of 40, an arrow 16 high at scale 1 starts 12
      // below the top.
      const int32_t arrowTop = ListBoxDrawTrunc(r.top + r.Height() / 2 - arrow->GetAbsHeight() * skinScale * 0.5);
      TRectIG box;
      if (effectiveAlign == kStart) {
        box = TRectIG(r.right - w, arrowTop, r.right, arrowTop + h);
        r.right -= w;
      } else {
        box = TRectIG(r.left, arrowTop, r.left + w, arrowTop + h);
        r.left += w;
      }
      idc->StretchDIBits_Transparent(box, TRectIG(0, 0, arrow->GetWidth(), arrow->GetAbsHeight()), arrow,
                                     settings.transparentColour);
    }
  }

  // 8. Texts.
  if (customDraw) {
    // The page's callback gets the rectangle left after the steps above and takes over all the
    // text; without a callback the row stays without text.
    if (itemPaintCallback) itemPaintCallback(callbackData, idc, r, 0, index, selected, showLabel);
  } else if (showLabel && row->drawContent && engine) {
    int32_t rightFlag = 0;
    if (effectiveAlign == kEnd || row->textAlign == 2) rightFlag = kListBoxDrawRight;
    if (showDescription || row->hasDescription) {
      // The lower half starts where the upper ends, so an odd height loses nothing: 41 pixels
      // split into 20 and 21.
      TRectIG upper(r.left, r.top, r.right, r.top + r.Height() / 2);
      TRectIG lower(r.left, upper.bottom, r.right, r.bottom);
      const int32_t flags = kListBoxDrawWordEllipsis | kListBoxDrawSingleLine | kListBoxDrawVCenter | rightFlag;
      engine->DrawText(idc, font, colour, nullptr, row->text, upper, flags, 0);
      // The page may paint the description itself; a true result stops the engine from drawing the
      // text over it.
      const bool drawnByPage =
          descriptionPaintCallback && descriptionPaintCallback(callbackData, idc, lower, 1, index, selected, showLabel);
      if (!drawnByPage) {
        const TColorIG described = selected       ? foregroundItemFocusDescription
                                   : row->enabled ? foregroundItemDescription
                                                  : foregroundItemDisabledDescription;
        engine->DrawText(idc, descriptionFont, described, nullptr, row->description, lower, flags, 0);
      }
    } else {
      // With several lines allowed, the font is fitted to the very width the text is drawn in. A
      // single line keeps the list's font.
      TRectIG whole = r;
      if (showLabelMultilines > 0)
        engine->DrawText(idc, FontForWords(engine, font, row->text, whole.Width()), colour, nullptr, row->text, whole,
                         kListBoxDrawWordEllipsis | kListBoxDrawWordBreak | kListBoxDrawVCenter | rightFlag, showLabelMultilines);
      else
        engine->DrawText(idc, font, colour, nullptr, row->text, whole, kListBoxDrawSingleLine | kListBoxDrawVCenter | rightFlag, 0);
    }
  }

  // 9. The dark skins' row separator.
  if (std::strstr(settings.skinName.c_str(), "darkness")) {
    // Drawn last and along the cell's full width, so neither item padding nor indent shortens the
    // line.
    idc->SetPen(TColorIG(0x505050u), 2);
    idc->Line(cell.left, cell.bottom, cell.right, cell.bottom);
  }
}
