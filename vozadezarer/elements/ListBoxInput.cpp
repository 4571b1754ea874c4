// TVOZADEzarerElementListBox: selection, pointer, keys and scrolling a row into view (see
// ElementListBox.h).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "elements/ElementListBox.h"
#include "elements/ElementPage.h"
#include "core/Units.h"
#include "core/VOZADEzarer.h"
#include "KeyCodes.h"

namespace {

using Bar = TVOZADEzarerElementVScrollBar;

// A press that moves this far (pixels, not scaled) along either axis is a drag.
constexpr int32_t kMoveThreshold = 15;
// In the kinetic styles a release this far (pixels) from where the bar took the press is a drag.
constexpr int32_t kKineticTapThreshold = 10;

// Clamps before narrowing, so an oversized result becomes the nearest int32 instead of wrapping
// round.
int32_t ListBoxInputClamp32(int64_t value) {
  return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, value)));
}

// Rounds towards minus infinity, where C++ division rounds towards zero: -7 / 2 gives -3 with a
// remainder, the signs differ, and the result becomes -4. The divisor must not be zero.
int32_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) q--;
  return ListBoxInputClamp32(q);
}

// Rounding up is rounding down with the sign turned round: 7 over 2 becomes -FloorDiv(-7, 2),
// which is 4.
int32_t CeilDiv(int64_t a, int64_t b) { return ListBoxInputClamp32(-int64_t{FloorDiv(-a, b)}); }

}  // namespace

// In these two modes the bar takes presses and moves anywhere on the list, not just on the bar
// itself, and the pointer methods below branch on this.
bool TVOZADEzarerElementListBox::IsKinetic() const {
  return scrollBar.resolvedMode == Bar::kModeIScroll || scrollBar.resolvedMode == Bar::kModeIScroll3;
}

bool TVOZADEzarerElementListBox::PageHasPopup() {
  // The popups are looked up on the outermost page, so a list on a nested page sees them too. A
  // list without a page reports none.
  TVOZADEzarerElementPage* owner = page ? page->GetOutermostPage() : nullptr;
  return owner && owner->popups.Count() > 0;
}

// Counts the cells in the whole rows that fit. A height of 300 with borders of 1, padding of 4
// above and below, rows of 40 and gaps of 10 leaves 290, thus 5 rows, or 15 cells in 3 columns.
// Rows without a pitch give 0, and a list too low for its frame gives a negative count, which the
// paging loops treat as nothing to do.
int32_t TVOZADEzarerElementListBox::PageItems(int32_t columns) {
  const int64_t step = int64_t{itemHeight} + padding.GetInner();
  if (step <= 0) return 0;
  const int64_t room =
      int64_t{height} - 2 * int64_t{borders[kStateNormal].width} - padding.GetBottom() - padding.GetTop();
  return ListBoxInputClamp32(int64_t{FloorDiv(room, step)} * columns);
}

// The index is stored and the row scrolled into view before the command is raised, so a handler
// finds the new selection in place. The caller passes an index that exists; it is not checked
// here.
void TVOZADEzarerElementListBox::SelectRow(int32_t i) {
  selectedIndex = i;
  EnsureItemVisible(i);
  if (!onSelectedIndexChangedCommand.IsEmpty()) RaiseCommand(onSelectedIndexChangedCommand.c_str(), 0, 0, false);
  Invalidate();
}

// Walks from the chosen end to the first row that is visible and enabled. With 5 rows and first
// false it tries 4, 3, 2 and so on. If no row qualifies, the selection stays as it was and no
// command is raised.
void TVOZADEzarerElementListBox::SelectEdgeRow(bool first) {
  const int32_t count = items.Count();
  for (int32_t k = 0; k < count; k++) {
    const int32_t i = first ? k : count - 1 - k;
    if (items.At(i)->visible && items.At(i)->enabled) {
      SelectRow(i);
      return;
    }
  }
}

// ---- hit tests ----

int32_t TVOZADEzarerElementListBox::HitRow(int32_t x, int32_t y, bool tapped) {
  // Takes a point relative to the list's corner and returns a row index, or -1. With tapped set
  // only the selected row can be returned, which lets OnMouseUp act on the row that the press
  // selected and on no other.
  const int32_t inner = padding.GetInner();
  // Starts at the number of visible rows and drops by one for each visible row on the way up,
  // giving each row's ordinal without counting afresh. With 5 rows of which row 2 is hidden it
  // starts at 4, and indexes 4, 3, 1 and 0 get ordinals 3, 2, 1 and 0.
  int32_t v = GetVisibleItemCount();
  if (showHorizontal) {
    const int64_t cw = int64_t{inner} + itemWidth;
    for (int32_t n = items.Count() - 1; n >= 0; n--) {
      if (!items.At(n)->visible) continue;
      // Both ends count as inside, so neighbours share an edge. With a step of 110, x = 110 fits
      // cells 0 and 1; the walk runs from the end, so cell 1 is met first.
      if (!(int64_t{n} * cw <= x && x <= (int64_t{n} + 1) * cw)) continue;
      if (!tapped) return n;
      if (n == selectedIndex && items.At(n)->enabled) return n;
    }
    return -1;
  }
  for (int32_t index = items.Count() - 1; index >= 0; index--) {
    ListBoxItem* row = items.At(index);
    if (!row->visible) continue;
    // This must come before the enabled test: a disabled row cannot be hit but still takes up a
    // place.
    v--;
    if (!row->enabled) continue;
    int64_t cellLeft = 0, cellTop = 0, cellRight = 0, cellBottom = 0;
    RowCell(v, tapped, cellLeft, cellTop, cellRight, cellBottom);
    // The right and bottom edges are outside, so a point on a shared edge belongs to one cell
    // only.
    if (!(cellLeft <= x && x < cellRight && cellTop <= y && y < cellBottom)) continue;
    if (!tapped || index == selectedIndex) return index;
  }
  return -1;
}

// Gives the cell of the visible ordinal v in a vertical list or grid, relative to the list's
// corner and with scrolling applied. Everything is in 64 bits, since a far row in a long list can
// lie beyond the int32 range. widened adds the gap to the right side, so a tap just beside a cell
// still counts for it.
void TVOZADEzarerElementListBox::RowCell(int32_t v, bool widened, int64_t& cellLeft, int64_t& cellTop,
                                         int64_t& cellRight, int64_t& cellBottom) {
  const TVOZADEzarerBorder& frame = borders[kStateNormal];
  const int32_t inner = padding.GetInner();
  const int32_t contentLeft = frame.GetLeftWidth() + padding.GetLeft();
  const int32_t contentRight = width - padding.GetRight() - frame.GetRightWidth();
  const int32_t contentTop = frame.GetTopWidth() + padding.GetTop();
  const int32_t columns = Columns(true);
  const int32_t barWidth = scrollBar.visible ? scrollBar.width : 0;
  const int64_t w = (int64_t{contentRight} - int64_t{inner} * (columns - 1) - barWidth - contentLeft) / columns;
  const int32_t marginTop = marginItem.GetTop();
  const int32_t marginBottom = marginItem.GetBottom();
  // The remainder picks the column and the quotient below picks the row: ordinal 7 in 3 columns is
  // column 1 of row 2.
  cellLeft = int64_t{contentLeft} + marginItem.GetLeft() + int64_t{v % columns} * (inner + w);
  cellRight = cellLeft + w + (widened ? inner : 0);
  // With the content starting at 5, no margin, a pitch of 50 and an offset of 30, row 2 has its
  // top at 5 + 100 - 30 = 75. Rows scrolled out above get a negative top.
  const double top = static_cast<double>(contentTop) + marginTop +
                     static_cast<double>(v / columns) * (static_cast<double>(inner) + itemHeight) -
                     static_cast<double>(scrollBar.scrollOffset);
  // The limits lie inside the int64 range, so the cast is defined and there is still room to add
  // the row height below.
  cellTop = static_cast<int64_t>(std::max(-9.0e18, std::min(9.0e18, top)));
  cellBottom = cellTop + itemHeight - marginTop - marginBottom;
}

// Returns false and leaves rect untouched when the index is invalid, the row is hidden or its cell
// has no area. A row scrolled out of view still gives a rectangle, which then lies outside the
// list.
bool TVOZADEzarerElementListBox::GetRowScreenRect(int32_t index, TRectIG& rect) {
  if (!items.IsValid(index) || !items.At(index)->visible) return false;
  int64_t cellLeft = 0, cellTop = 0, cellRight = 0, cellBottom = 0;
  if (showHorizontal) {
    // Horizontal cells are counted by index and span the list's full height, as in HitRow.
    const int64_t step = int64_t{padding.GetInner()} + itemWidth;
    cellLeft = int64_t{index} * step;
    cellRight = cellLeft + step;
    cellBottom = height;
  } else {
    RowCell(GetVisibleItemIndex(index), false, cellLeft, cellTop, cellRight, cellBottom);
  }
  if (cellRight <= cellLeft || cellBottom <= cellTop) return false;
  TRectIG screen;
  GetScreenRect(screen);
  // Adds in 64 bits and saturates, because a cell far down plus the list's screen position may not
  // fit in int32.
  const auto at = [](int64_t origin, int64_t offset) { return VOZADEzarerSaturateInt32(origin + offset); };
  rect = TRectIG(at(screen.left, cellLeft), at(screen.top, cellTop), at(screen.left, cellRight),
                 at(screen.top, cellBottom));
  return true;
}

// ---- pointer ----

void TVOZADEzarerElementListBox::OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t time) {
  // Button 0 alone reaches the bar and the rows. Other buttons still record where the press began.
  if (button == 0) {
    const int32_t barLeft = scrollBar.left, barTop = scrollBar.top;
    if (scrollBar.IsPointOnBar(x - barLeft, y - barTop) || (scrollBar.visible && IsKinetic())) {
      scrollBar.OnMouseDown(x - barLeft, y, 0, time);
      // While this is set, moves go on to the bar even after the pointer has left it.
      scrollBarCaptured = true;
    }
    const int32_t hit = HitRow(x, y, false);
    if (hit >= 0) {
      // The row is selected at the press already. OnMouseUp relies on this, because its tapped hit
      // test accepts the selected row alone.
      selectedIndex = hit;
      if (!onSelectedIndexChangedCommand.IsEmpty()) RaiseCommand(onSelectedIndexChangedCommand.c_str(), -1, 0, false);
      pressed = 1;
      Invalidate();
    }
  }
  // Each press starts as a possible tap, and its position is the point from which OnMouseMove
  // measures.
  moved = false;
  downX = x;
  downY = y;
  pointerDown = true;
}

void TVOZADEzarerElementListBox::OnMouseMove(int32_t x, int32_t y, int32_t button, bool& handled, uint32_t time) {
  // A horizontal list does not pass moves on to the bar.
  if (!showHorizontal) {
    const int32_t barLeft = scrollBar.left, barTop = scrollBar.top;
    if (scrollBar.IsPointOnBar(x - barLeft, y - barTop) || scrollBarCaptured || (scrollBar.visible && IsKinetic()))
      scrollBar.OnMouseMove(x - barLeft, y, button, handled, time);
  }
  // A move of 15 pixels along an axis is still a tap and 16 makes it a drag. Once set, moved stays
  // set until the next press, even if the pointer returns. The difference is taken in 64 bits so
  // that it cannot overflow.
  if (pointerDown && !(std::abs(int64_t{x} - downX) <= kMoveThreshold && std::abs(int64_t{y} - downY) <= kMoveThreshold))
    moved = true;
}

void TVOZADEzarerElementListBox::OnMouseWheel(int32_t x, int32_t y, int32_t delta) {
  scrollBar.OnMouseWheel(x, y, delta);
}

// Ends a press. The bar may take the release; otherwise the selected row under the pointer raises
// either its check command or its ordinary one. In the kinetic modes the row may be selected here
// first, and the bar gets the release after the row has acted.
void TVOZADEzarerElementListBox::OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) {
  if (button != 0) {
    pointerDown = false;
    return;
  }
  pressed = 0;
  const int32_t barLeft = scrollBar.left, barTop = scrollBar.top;
  const bool kinetic = IsKinetic();
  // A release on an ordinary bar belongs to the bar, so no row acts on it.
  if (scrollBar.IsPointOnBar(x - barLeft, y - barTop) && !kinetic) {
    scrollBarCaptured = false;
    scrollBar.OnMouseUp(x - barLeft, y, 0, handled);
  } else {
    scrollBarCaptured = false;
    TRectIG screen;
    GetScreenRect(screen);
    // Resolves the automatic alignment by the same rule as Paint; without an engine it counts as
    // start.
    const int32_t resolvedAlign = align == kAuto ? (engine && engine->configuration.rightToLeft ? kEnd : kStart) : align;

    if (kinetic) {
      // A kinetic release selects a row only if nothing was dragged and the pointer is less than
      // 10 pixels from where the bar took the press: from 100, a release at 109 is a tap and one
      // at 110 is not.
      if (!scrollBar.dragging && !scrollBar.thumbDragging && !moved &&
          std::abs(int64_t{scrollBar.dragOrigin} - y) < kKineticTapThreshold) {
        const int32_t hit = HitRow(x, y, false);
        if (hit >= 0) {
          selectedIndex = hit;
          if (!onSelectedIndexChangedCommand.IsEmpty())
            RaiseCommand(onSelectedIndexChangedCommand.c_str(), 0, 0, false);
          Invalidate();
        }
      }
      // A kinetic release on the bar itself goes to the bar and triggers no row.
      if (scrollBar.IsPointOnBar(x - barLeft, y - barTop)) {
        scrollBar.OnMouseUp(x - barLeft, y, 0, handled);
        return;
      }
    }

    // The tapped row acts only when it is the selected one.
    const int32_t acting = HitRow(x, y, true);
    if (acting >= 0) {
      ListBoxItem* row = items.At(acting);
      // The dragging flag is read before the bar is told of the release further down, since the
      // bar's handler may change it.
      if (scrollBar.visible && kinetic && scrollBar.dragging) {
        // The tap ended a glide.
      } else {
        const int32_t inner = paddingItem.GetInner();
        // Held in 64 bits so that level times indent cannot overflow in the zone tests.
        const int64_t level = row->level;
        const int64_t indent = indentWidth;
        bool inZone = false;
        if ((showCheckBox || row->showCheck || row->checked) && !onSelectedCheckedUncheckedCommand.IsEmpty()) {
          // The check zone runs from the list's edge across the indent to the far side of the box.
          // Level 2, indent 20, gap 4, item padding 3, box 16 and list padding 5 make x from 0 to
          // 68. At the end side one more indent is added, so in a list 300 wide the zone starts at
          // 212. A horizontal list applies the same sums to y.
          if (!showHorizontal && resolvedAlign == kStart)
            inZone = x >= 0 && x <= level * indent + inner + paddingItem.GetLeft() + checkBoxWidth + padding.GetLeft();
          else if (!showHorizontal && resolvedAlign == kEnd)
            inZone = x >= int64_t{width} - (level + 1) * indent - inner - paddingItem.GetRight() - checkBoxWidth -
                              padding.GetRight();
          else if (showHorizontal && resolvedAlign == kStart)
            inZone = y >= 0 && y <= level * indent + inner + paddingItem.GetTop() + checkBoxWidth + padding.GetTop();
          else if (showHorizontal && resolvedAlign == kEnd)
            inZone = y >= int64_t{height} - (level + 1) * indent - inner - paddingItem.GetBottom() - checkBoxWidth -
                              padding.GetBottom();
        }
        // The row's command carries the pointer position in screen coordinates, while x and y are
        // relative to the list.
        const int32_t screenX = ListBoxInputClamp32(int64_t{screen.left} + x), screenY = ListBoxInputClamp32(int64_t{screen.top} + y);
        if (inZone) {
          if (!showHorizontal && engine) engine->Invalidate(2);
          // The check zone is tested first, so it works even when raiseCommandOnMouseDown is off.
          RaiseCommand(onSelectedCheckedUncheckedCommand.c_str(), 0, 0, false);
        } else if (raiseCommandOnMouseDown) {
          if (!showHorizontal) {
            if (engine) engine->Invalidate(2);
            // The repaint may run page callbacks that change the rows: look the row up again.
            const bool onImage = acting < items.Count() && items.At(acting) == row && row->imageRect.PtInRect(x, y);
            // A tap on the image raises its own command in place of onCommand. PaintItem stored
            // imageRect relative to the list's corner, which is why x and y can be tested against
            // it directly.
            RaiseCommand(onImage ? "listBoxElementImageSelected" : onCommand.c_str(), screenX, screenY, true);
          } else {
            RaiseCommand(onCommand.c_str(), screenX, screenY, true);
          }
        }
      }
    }
    // Comes last so that the drag test above saw the bar's state as it was before the release.
    if (kinetic) scrollBar.OnMouseUp(x - barLeft, y, 0, handled);
  }
  if (engine) engine->Invalidate(1);
  pointerDown = false;
}

// A context menu on the bar is the bar's own and leaves the selection alone. Elsewhere the row
// under the pointer is selected first, without raising the selection command, so the menu applies
// to that row.
void TVOZADEzarerElementListBox::OnContextMenu(int32_t x, int32_t y, bool& handled) {
  const int32_t barLeft = scrollBar.left, barTop = scrollBar.top;
  if (scrollBar.IsPointOnBar(x - barLeft, y - barTop)) {
    scrollBar.OnContextMenu(x - barLeft, y - barTop, handled);
    return;
  }
  // When either coordinate is 0, or no row is hit, the current selection is kept.
  if (x != 0 && y != 0) {
    const int32_t hit = HitRow(x, y, false);
    if (hit >= 0) selectedIndex = hit;
  }
  // A kinetic press or drag still under way is ended by a release at (-1, -1) before the base
  // class handles the menu. The bar's answer goes into a separate flag, so it cannot mark the menu
  // as handled.
  if (IsKinetic() && (scrollBar.pressed || scrollBar.dragging || scrollBar.thumbDragging)) {
    bool ignored = false;
    scrollBar.OnMouseUp(-1, -1, 0, ignored);
  }
  TVOZADEzarerElement::OnContextMenu(x, y, handled);
  if (handled) pressed = 0;
}

// ---- keys ----

void TVOZADEzarerElementListBox::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  const int32_t count = items.Count();
  // A disabled or empty list has nothing to move through, so the base class gets the key. The code
  // below can therefore count on at least one row.
  if (!enabled || count == 0) {
    TVOZADEzarerElement::OnKeyDown(key, handled, handled2);
    return;
  }
  // In a grid, up and down move by a whole row of cells; in a plain list, by one.
  const int32_t columns = IsGridMode() ? Columns(true) : 1;
  // Read before any command is raised, so a handler that opens or closes a popup does not change
  // how this key is treated.
  const bool noPopup = !PageHasPopup();
  const auto usable = [this](int32_t i) {
    const ListBoxItem* row = items.At(i);
    return row->visible && row->enabled;
  };
  // The row n visible rows from i in direction step (+1 or -1), then on that way to the first
  // usable row; -1 when the rows end first.
  const auto stepRows = [&](int32_t i, int32_t step, int32_t n) {
    // Disabled rows count as steps and hidden ones do not. From row 4 of a grid with 3 columns and
    // no hidden rows, down leads to 7; if 7 is disabled, the walk goes on to 8.
    while (n > 0) {
      i += step;
      if (i < 0 || i >= count) return -1;
      if (items.At(i)->visible) n--;
    }
    while (i >= 0 && i < count && !usable(i)) i += step;
    return i >= 0 && i < count ? i : -1;
  };
  // From the chosen row n visible rows on; without one, the first usable row from the end
  // the key points away from.
  const auto next = [&](int32_t step, int32_t n) {
    if (selectedIndex >= 0 && selectedIndex < count) return stepRows(selectedIndex, step, n);
    // The start lies just outside the rows, which is sound because stepRows moves before it reads:
    // with 5 rows, up starts at 5 and looks at 4 first. One step is enough here, whatever the
    // number of columns.
    return stepRows(step < 0 ? count : -1, step, 1);
  };
  switch (key) {
    case VK_UP:
    case VK_DOWN: {
      // Past the first or last row the key is not the list's: it climbs to the page, which
      // moves the focus to the control beyond. A popup list keeps it.
      const int32_t to = next(key == VK_UP ? -1 : 1, columns);
      if (to >= 0) SelectRow(to);
      handled = to >= 0 || !noPopup;
      Invalidate();
      break;
    }
    case VK_PRIOR: {
      handled = true;
      if (itemHeight <= 0) break;
      // One row less than a full page, so that a row of the old view stays visible: 5 rows in 3
      // columns give 12 cells.
      int32_t n = PageItems(columns) - columns;
      int32_t i = std::max(selectedIndex, 0);
      // The current row uses up the first count, and the loop below takes one more step to a
      // usable row. With one column and 5 rows to a page, n is 4: row 10 passes 10, 9, 8 and 7,
      // then lands on 6. Near the top the last enabled row passed stays selected.
      while (n > 0 && i < count) {
        if (items.At(i)->visible) {
          n--;
          if (items.At(i)->enabled) selectedIndex = i;
        }
        i--;
        if (i < 0) break;
      }
      while (i > 0) {
        if (usable(i)) {
          selectedIndex = i;
          break;
        }
        i--;
      }
      selectedIndex = std::max(selectedIndex, 0);
      EnsureItemVisible(selectedIndex);
      if (!onSelectedIndexChangedCommand.IsEmpty()) RaiseCommand(onSelectedIndexChangedCommand.c_str(), 0, 0, false);
      Invalidate();
      break;
    }
    case VK_NEXT: {
      handled = true;
      // Rows without height have no page to move by; the key still counts as handled.
      if (itemHeight <= 0) break;
      int32_t n = PageItems(columns) - columns;
      int32_t i = selectedIndex;
      if (i >= 0) {
        // Mirrors page up: with n at 4, row 10 passes 10 to 13 and lands on 14. If the rows end
        // first, the last enabled row passed stays selected.
        while (i < count && n > 0) {
          if (items.At(i)->visible) {
            n--;
            if (items.At(i)->enabled) selectedIndex = i;
          }
          i++;
        }
        while (i >= 0 && i < count) {
          if (usable(i)) {
            selectedIndex = i;
            break;
          }
          i++;
        }
      }
      // Brings back an index left beyond the end: index 9 in a list of 5 becomes 4.
      selectedIndex = std::min(selectedIndex, count - 1);
      EnsureItemVisible(selectedIndex);
      if (!onSelectedIndexChangedCommand.IsEmpty()) RaiseCommand(onSelectedIndexChangedCommand.c_str(), 0, 0, false);
      Invalidate();
      break;
    }
    case VK_LEFT:
    case VK_RIGHT: {
      // A popup list keeps these keys to itself, so they cannot move the focus out of it.
      if (IsPopup()) {
        handled = true;
        break;
      }
      // A grid steps through its cells; past either end (and in one column) the key climbs to
      // the page, which moves the focus beside the list.
      if (columns < 2) break;
      const int32_t to = next(key == VK_LEFT ? -1 : 1, 1);
      if (to >= 0) {
        SelectRow(to);
        handled = true;
      }
      break;
    }
    case VK_RETURN:
      // Pressing Return only shows the row as pressed; OnKeyUp raises the command when the key is
      // released.
      handled = true;
      pressed = 1;
      Invalidate();
      break;
    default:
      break;
  }
  if (!handled) TVOZADEzarerElement::OnKeyDown(key, handled, handled2);
}

// Raises the selected row's command when Space or Return is released. Without a valid selection no
// command is raised. Keys not handled here go to the base class.
void TVOZADEzarerElementListBox::OnKeyUp(int32_t key, bool& handled, int32_t heldMs) {
  const bool valid = selectedIndex >= 0 && selectedIndex < items.Count();
  if (key == VK_SPACE && valid) {
    ListBoxItem* row = items.At(selectedIndex);
    if ((row->showCheck || row->checked) && !onSelectedCheckedUncheckedCommand.IsEmpty() && row->enabled)
      RaiseCommand(onSelectedCheckedUncheckedCommand.c_str(), 0, 0, false);
    else
      RaiseCommand(onCommand.c_str(), 0, 0, true);
    handled = true;
  } else if (key == VK_RETURN && valid) {
    // Clears the pressed look that OnKeyDown set, also for a disabled row, which raises no
    // command.
    pressed = 0;
    ListBoxItem* row = items.At(selectedIndex);
    if (row->enabled) {
      // Return raises the check command only if
      // raiseSelectedCheckedUncheckedCommandWhenUncheckedByKey is set; otherwise a row with a
      // check box raises onCommand like any other. Space does not look at that flag.
      if ((showCheckBox || row->showCheck || row->checked) && !onSelectedCheckedUncheckedCommand.IsEmpty() &&
          raiseSelectedCheckedUncheckedCommandWhenUncheckedByKey) {
        RaiseCommand(onSelectedCheckedUncheckedCommand.c_str(), 0, 0, false);
      } else {
        const bool tovark = engine && std::strstr(engine->configuration.skinName.c_str(), "tovark");
        RaiseCommand(onCommand.c_str(), tovark ? -VK_RETURN : 0, 0, true);
      }
    }
    handled = true;
    Invalidate();
  } else if (pressed && (key == VK_RETURN || key == VK_SPACE)) {
    // Reached when the key comes up but the selection is no longer valid: the pressed look is
    // cleared and no command is raised.
    pressed = 0;
    handled = true;
    Invalidate();
  }
  if (!handled) TVOZADEzarerElement::OnKeyUp(key, handled, heldMs);
}

// ---- scrolling a row into view ----

void TVOZADEzarerElementListBox::EnsureItemVisible(int32_t index) {
  // Position -1 means that the row has no visible place. There is then nothing to scroll to and
  // the offset returns to the start, as it also does for a horizontal list.
  const int32_t pos = GetVisibleItemIndex(index);
  if (pos == -1 || showHorizontal) {
    scrollBar.scrollOffset = 0.0f;
    return;
  }
  const int32_t columns = IsGridMode() ? Columns(true) : 1;
  int64_t rows = GetVisibleItemCount();
  // A last row that is partly filled still counts: 10 cells in 3 columns make 4 rows.
  if (IsGridMode()) rows = CeilDiv(rows, columns);
  const int64_t step = int64_t{itemHeight} + padding.GetInner();
  if (step <= 0) {
    // Rows without height: every row is at the top.
    scrollBar.scrollOffset = 0.0f;
    return;
  }
  const int64_t row = pos / columns;
  const int64_t rowTop = row * step + marginItem.GetTop() + borders[kStateNormal].GetTopWidth() + padding.GetTop();
  // Whole rows that fit in the view. The early return above guarantees a step greater than zero
  // for this division.
  const int64_t viewRows =
      (int64_t{height} - 2 * int64_t{borders[kStateNormal].width} - padding.GetBottom() - padding.GetTop()) / step;
  const int64_t viewItems = viewRows * columns;
  // The number of cells that must scroll away for this one to be among the last in view. Position
  // 20 with 15 cells in view gives 6, which in 3 columns is 2 rows, so a step of 50 gives an
  // offset of 100.
  const int64_t k = std::max<int64_t>(0, pos - viewItems + 1);
  const auto bottomRowOffset = [&]() { return static_cast<float>(CeilDiv(k, columns) * step); };

  // The checks from here on run in order, and a later one may replace the offset that an earlier
  // one set.
  if (rows <= viewRows) scrollBar.scrollOffset = 0.0f;
  // A row above the view is brought to the top edge; one that reaches below the view is brought to
  // the bottom edge. A row already in full view leaves the offset alone, so moving within the view
  // does not scroll.
  if (static_cast<double>(scrollBar.scrollOffset) > static_cast<double>(rowTop))
    scrollBar.scrollOffset = static_cast<float>(row * step);
  else if (static_cast<double>(rowTop) >
           static_cast<double>(scrollBar.scrollOffset) + scrollBar.viewHeight - static_cast<double>(itemHeight))
    scrollBar.scrollOffset = bottomRowOffset();
  // Catches an offset that would show space past the last row, as can happen after rows were
  // removed. With 10 rows of 50 and 5 in view, any offset above 250 is worked out afresh.
  if (viewRows <= rows &&
      static_cast<double>(rows * step) < static_cast<double>(viewRows * step) + scrollBar.scrollOffset)
    scrollBar.scrollOffset = bottomRowOffset();
  // The last item scrolls to the very end, so the bottom margin and padding show too:
  // contentHeight 1000, margin 2, padding 4 and 4 and a height of 300 give 710. The first item
  // goes to 0 for the same reason at the top.
  if (index == items.Count() - 1 && viewRows < rows)
    scrollBar.scrollOffset = static_cast<float>(int64_t{scrollBar.contentHeight} + marginItem.GetBottom() +
                                                padding.GetTop() + padding.GetBottom() - height);
  else if (index == 0)
    scrollBar.scrollOffset = 0.0f;
}
