// TVOZADEzarerElementPage: moving the focus by keys and showing where it is.
//
// The controls the keys reach are the shown, enabled, focusable elements of the page (pages
// hosted in its frames included), or of its topmost popup while one is open. Tab and Shift+Tab
// walk them in reading order (the order of the page's description, which a right-to-left
// layout mirrors on the screen); an arrow moves to the nearest control on the screen in its
// direction, so that Left and Right follow a mirrored layout by themselves. A control in line
// with the focus (beside it for Left and Right, above or below it for Up and Down) comes
// before any that lies off that line, however near: Right along a row of tiles crosses an
// empty cell to the next tile rather than dropping to a bar under the row. The focus mark is
// a frame of two bands, one dark and one light, drawn by the page over the focused control
// (over the chosen row of a list): whatever colour lies beside it, one of the two bands
// stands out from it by more than 3:1.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "elements/ElementListBox.h"
#include "elements/ElementPage.h"
#include "elements/ElementVScrollBar.h"
#include "core/VOZADEzarer.h"
#include "IDC.h"
#include "KeyCodes.h"

namespace {

using Element = TVOZADEzarerElement;

// The two bands of the focus mark: a near-black and a warm yellow. Their luminances lie more
// than twelve times apart, so any colour next to the mark is at least 3.4 times darker than
// the yellow or lighter than the dark band.
constexpr uint32_t kFocusMarkDark = 0x1B1B1Bu;
constexpr uint32_t kFocusMarkLight = 0x3FD2FFu;  // #FFD23F (0x00BBGGRR)

// Whether candidate can take the focus in a move through the reading order; the element that
// should take it is stored in chosen (a scroll box hands the focus to its scroll bar).
bool FocusCandidate(Element* candidate, Element*& chosen) {
  TVOZADEzarerElementBox* box = dynamic_cast<TVOZADEzarerElementBox*>(candidate);
  if (box && box->layout == TVOZADEzarerBoxLayout::VerticalScroll && box->scrollBar && box->scrollBar->visible &&
      box->scrollBar->isFocusable && !box->scrollBar->IsFocused()) {
    chosen = box->scrollBar;
    return true;
  }
  if (candidate->isFocusable && candidate->IsShown()) {
    chosen = candidate;
    return true;
  }
  return false;
}

bool CanTakeFocus(Element* element) {
  return element && element->isFocusable && element->IsShown() && element->IsEnabled();
}

bool Contains(Element* ancestor, Element* element) {
  for (Element* e = element; e; e = e->parent)
    if (e == ancestor) return true;
  return false;
}

bool IsScrollBox(Element* element) {
  auto* box = dynamic_cast<TVOZADEzarerElementBox*>(element);
  return box && box->layout == TVOZADEzarerBoxLayout::VerticalScroll && box->scrollBar;
}

// The frame a scrolling box shows its content in, on the screen (its own rectangle, not
// moved by its offset).
TRectIG ViewOf(Element* box) {
  TRectIG r;
  box->TVOZADEzarerElement::GetScreenRect(r);
  return r;
}

TRectIG Cut(const TRectIG& a, const TRectIG& b) {
  return TRectIG(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom));
}

bool IsEmpty(const TRectIG& r) { return r.right <= r.left || r.bottom <= r.top; }

// The width of one band of the focus mark: two pixels at the skin's scale.
int32_t MarkBand(TVOZADEzarer* engine) {
  return std::max(1, static_cast<int32_t>(2 * (engine ? engine->configuration.skinScale : 1.0f)));
}

// What element is seen through on the screen: its page (or popup) and the scrolling boxes it
// lies in, as ShownRect cuts it by them.
TRectIG ViewsOf(Element* element) {
  TRectIG r(-(1 << 29), -(1 << 29), 1 << 29, 1 << 29);
  for (Element* a = element->parent; a; a = a->parent) {
    if (a->IsPopup() || !a->parent) {
      r = Cut(r, ViewOf(a));
      break;
    }
    if (IsScrollBox(a)) r = Cut(r, ViewOf(a));
  }
  return r;
}

// Where element lies on the screen, cut by its page (or popup) and by the views of the
// scrolling boxes it lies in except those that also hold keep (a move inside one scrolling
// box may go to a part of it scrolled out of view: the focus then scrolls it in).
TRectIG ShownRect(Element* element, Element* keep) {
  TRectIG r;
  element->GetScreenRect(r);
  for (Element* a = element->parent; a; a = a->parent) {
    if (a->IsPopup() || !a->parent) {
      r = Cut(r, ViewOf(a));
      break;
    }
    if (IsScrollBox(a) && !(keep && Contains(a, keep))) r = Cut(r, ViewOf(a));
  }
  return r;
}

// The selected row of a focused list box, where it was drawn and can be seen.
bool SelectedRowRect(Element* element, TRectIG& out) {
  auto* list = dynamic_cast<TVOZADEzarerElementListBox*>(element);
  if (!list || list->selectedIndex < 0 || list->selectedIndex >= list->items.Count()) return false;
  const TVOZADEzarerElementListBox::ListBoxItem* row = list->items.At(list->selectedIndex);
  if (!row->visible) return false;
  const TRectIG cell(row->cellRect[0], row->cellRect[1], row->cellRect[2], row->cellRect[3]);
  const TRectIG shown = Cut(cell, ShownRect(list, nullptr));
  // A row not drawn since it was scrolled far away keeps an old place: the list stands for it.
  if (IsEmpty(shown) || shown.bottom - shown.top < (cell.bottom - cell.top) / 2) return false;
  out = shown;
  return true;
}

// How far candidate lies from from in the direction of the arrow key, or -1 when it does not
// lie that way. Mostly the gap along the direction; a candidate beside the line of sight
// pays three times its sideways gap, and the distance between the centres across the
// direction parts candidates that both face from.
int64_t Distance(const TRectIG& from, const TRectIG& to, int32_t key) {
  const bool vertical = key == VK_UP || key == VK_DOWN;
  // Along the direction: near is the candidate's edge facing from, far is from's edge facing it.
  const int64_t fromStart = vertical ? from.top : from.left, fromEnd = vertical ? from.bottom : from.right;
  const int64_t toStart = vertical ? to.top : to.left, toEnd = vertical ? to.bottom : to.right;
  const int64_t crossFromStart = vertical ? from.left : from.top, crossFromEnd = vertical ? from.right : from.bottom;
  const int64_t crossToStart = vertical ? to.left : to.top, crossToEnd = vertical ? to.right : to.bottom;
  // Elements overlapping a little (a shared border) still lie beside each other.
  const int64_t slack = std::min(fromEnd - fromStart, toEnd - toStart) / 4;
  int64_t gap = 0;
  if (key == VK_DOWN || key == VK_RIGHT) {
    if (toStart < fromEnd - slack || toEnd <= fromEnd) return -1;
    gap = std::max<int64_t>(0, toStart - fromEnd);
  } else {
    if (toEnd > fromStart + slack || toStart >= fromStart) return -1;
    gap = std::max<int64_t>(0, fromStart - toEnd);
  }
  const int64_t aside = std::max<int64_t>({0, crossToStart - crossFromEnd, crossFromStart - crossToEnd});
  const int64_t centres = std::llabs((crossToStart + crossToEnd) - (crossFromStart + crossFromEnd)) / 2;
  return 4 * gap + 12 * aside + centres;
}

// Whether to lies in line with from for the arrow key: their spans across the direction
// overlap.
bool InLine(const TRectIG& from, const TRectIG& to, int32_t key) {
  if (key == VK_UP || key == VK_DOWN) return to.left < from.right && from.left < to.right;
  return to.top < from.bottom && from.top < to.bottom;
}

// Focuses element as a key does: a list that gets the focus without a chosen row chooses
// its first (or, entered from below, its last) row, so that Return acts at once and the mark
// shows the row the keys act on.
void FocusByKey(TVOZADEzarerElementPage* outer, Element* element, bool fromBelow) {
  outer->SetFocusedElement(element, true);
  auto* list = dynamic_cast<TVOZADEzarerElementListBox*>(element);
  if (list && outer->focusedElement == list && list->selectedIndex < 0) list->SelectEdgeRow(!fromBelow);
}

// The elements the keys walk, in reading order: those of the popup on top, or of the page.
void ReadingOrder(TVOZADEzarerElementPage* outer, VectorP<TVOZADEzarerElement>& list) {
  Element* root = outer->popups.Count() > 0 ? outer->popups.Last() : outer;
  root->CollectDescendants(list, true);
}

}  // namespace

void TVOZADEzarerElementPage::CollectKeyControls(VectorP<TVOZADEzarerElement>& list) {
  TVOZADEzarerElementPage* outer = GetOutermostPage();
  VectorP<TVOZADEzarerElement> all(10, 10, false);
  Element* root = outer->popups.Count() > 0 ? outer->popups.Last() : outer;
  if (root != outer && root->visible && root->enabled) all.Add(root);
  root->CollectDescendants(all, true);
  for (int32_t i = 0; i < all.Count(); i++)
    if (CanTakeFocus(all.Get(i))) list.Add(all.Get(i));
}

bool TVOZADEzarerElementPage::FocusFirstControl() {
  TVOZADEzarerElementPage* outer = GetOutermostPage();
  VectorP<TVOZADEzarerElement> controls(10, 10, false);
  CollectKeyControls(controls);
  for (int32_t i = 0; i < controls.Count(); i++) {
    if (IsEmpty(ShownRect(controls.Get(i), nullptr)) && outer->width > 0) continue;
    // A list focused as its page opens chooses no row: what the page offers stays unchosen
    // (its OK waits) until the user's first arrow chooses one.
    outer->SetFocusedElement(controls.Get(i), true);
    return outer->focusedElement != nullptr;
  }
  return false;
}

void TVOZADEzarerElementPage::FocusNext() {
  TVOZADEzarerElementPage* outer = GetOutermostPage();
  VectorP<TVOZADEzarerElement> list(10, 10, false);
  ReadingOrder(outer, list);
  const int32_t count = list.Count();
  TVOZADEzarerElement* focus = outer->focusedElement;
  if (!focus) {
    for (int32_t i = 0; i < count; i++) {
      if (CanTakeFocus(list.Get(i))) {
        FocusByKey(outer, list.Get(i), false);
        return;
      }
    }
    return;
  }
  const int32_t index = list.Find(focus);
  const bool fromStart = index < 0 || index == count - 1;
  const int32_t first = fromStart ? 0 : index + 1;
  const int32_t steps = fromStart ? count : count - 1;
  for (int32_t step = 0; step < steps; step++) {
    TVOZADEzarerElement* chosen = nullptr;
    if (FocusCandidate(list.Get((first + step) % count), chosen)) {
      FocusByKey(outer, chosen, false);
      return;
    }
  }
}

void TVOZADEzarerElementPage::FocusPrevious() {
  TVOZADEzarerElementPage* outer = GetOutermostPage();
  // The first cell of a table hands the search to the table box itself, so that the focus
  // leaves the table backwards instead of wrapping inside it. Nested tables climb once each.
  for (int32_t guard = 0; guard < 64; guard++) {
    TVOZADEzarerElementBox* table = nullptr;
    int32_t index = 0;
    if (!TableCell(outer->focusedElement, table, index) || index != 0) break;
    outer->focusedElement = table;
  }
  VectorP<TVOZADEzarerElement> list(10, 10, false);
  ReadingOrder(outer, list);
  const int32_t count = list.Count();
  TVOZADEzarerElement* focus = outer->focusedElement;
  if (!focus) {
    for (int32_t i = count - 1; i >= 0; i--) {
      if (CanTakeFocus(list.Get(i))) {
        FocusByKey(outer, list.Get(i), true);
        return;
      }
    }
    return;
  }
  const int32_t index = list.Find(focus);
  const bool fromEnd = index <= 0;
  const int32_t first = fromEnd ? count - 1 : index - 1;
  const int32_t steps = fromEnd ? count : count - 1;
  for (int32_t step = 0; step < steps; step++) {
    TVOZADEzarerElement* chosen = nullptr;
    if (FocusCandidate(list.Get(((first - step) % count + count) % count), chosen)) {
      FocusByKey(outer, chosen, true);
      return;
    }
  }
}

bool TVOZADEzarerElementPage::TableCell(TVOZADEzarerElement* focus, TVOZADEzarerElementBox*& table,
                                        int32_t& index) {
  if (!focus) return false;
  TVOZADEzarerElementBox* box = dynamic_cast<TVOZADEzarerElementBox*>(focus->parent);
  // A table without columns or rows has no cells to move between.
  if (!box || box->layout != TVOZADEzarerBoxLayout::Table || box->layoutColumns <= 0 || box->layoutRows <= 0)
    return false;
  index = box->IndexOfChild(focus);
  if (index < 0) return false;
  table = box;
  return true;
}

bool TVOZADEzarerElementPage::FocusToward(int32_t key) {
  TVOZADEzarerElementPage* outer = GetOutermostPage();
  Element* focus = outer->focusedElement;
  const bool forward = key == VK_DOWN || key == VK_RIGHT;
  // Without a control to start from (nothing focused, or the focus rests on a box that a
  // page focused to start a walk through its content from), the reading order leads.
  if (!focus || !CanTakeFocus(focus)) {
    Element* before = focus;
    if (forward)
      FocusNext();
    else
      FocusPrevious();
    return outer->focusedElement != before;
  }
  TRectIG from;
  if (!SelectedRowRect(focus, from)) from = ShownRect(focus, focus);
  // A control with no place on the screen (not laid out, or out of sight): the reading order.
  if (IsEmpty(from)) {
    if (forward)
      FocusNext();
    else
      FocusPrevious();
    return outer->focusedElement != focus;
  }
  VectorP<TVOZADEzarerElement> controls(10, 10, false);
  CollectKeyControls(controls);
  Element* best = nullptr;
  int64_t bestDistance = -1;
  bool bestInLine = false;
  for (int32_t i = 0; i < controls.Count(); i++) {
    Element* candidate = controls.Get(i);
    if (candidate == focus || Contains(candidate, focus) || Contains(focus, candidate)) continue;
    const TRectIG r = ShownRect(candidate, focus);
    if (IsEmpty(r)) continue;
    const int64_t d = Distance(from, r, key);
    if (d < 0) continue;
    const bool inLine = InLine(from, r, key);
    // In line first; then the nearest; the first of equally near controls in reading order.
    if (!best || (inLine && !bestInLine) || (inLine == bestInLine && d < bestDistance)) {
      best = candidate;
      bestDistance = d;
      bestInLine = inLine;
    }
  }
  if (!best) return false;
  FocusByKey(outer, best, key == VK_UP);
  return outer->focusedElement == best;
}

void TVOZADEzarerElementPage::FocusUp() { FocusToward(VK_UP); }

void TVOZADEzarerElementPage::FocusDown() { FocusToward(VK_DOWN); }

bool TVOZADEzarerElementPage::GetFocusMark(TRectIG& rect) {
  TVOZADEzarerElementPage* outer = GetOutermostPage();
  Element* focus = outer->focusedElement;
  if (!focus || !focus->IsShown() || focus->engine != engine) return false;
  TRectIG shown, clip = ViewOf(outer);
  if (SelectedRowRect(focus, shown)) {
    clip = Cut(Cut(clip, ViewsOf(focus)), ViewOf(focus));  // the rows lie in the list's frame
  } else {
    shown = ShownRect(focus, nullptr);
    clip = Cut(clip, ViewsOf(focus));
  }
  if (IsEmpty(Cut(shown, clip))) return false;
  // The mark goes round the control, clear of what it shows (the first letter of a field, a
  // slider's value at its end); where the view it is seen through ends at the control's edge,
  // the mark on that side lies just inside it.
  const int32_t grow = 2 * MarkBand(engine);
  rect = Cut(TRectIG(shown.left - grow, shown.top - grow, shown.right + grow, shown.bottom + grow), clip);
  return !IsEmpty(rect);
}

void TVOZADEzarerElementPage::PaintFocusMark(IDC* idc) {
  if (!idc || !engine || engine->focusMarkHidden) return;
  TRectIG r;
  if (!GetFocusMark(r)) return;
  // Two bands inside the mark's rectangle, which lies round the control; a control too small
  // for both keeps at least a band of one pixel each.
  const int32_t band = std::max(1, std::min(MarkBand(engine), std::min(r.right - r.left, r.bottom - r.top) / 5));
  const struct {
    uint32_t colour;
    int32_t inset;
  } bands[] = {{kFocusMarkDark, 0}, {kFocusMarkLight, band}};
  for (const auto& b : bands) {
    const TRectIG o(r.left + b.inset, r.top + b.inset, r.right - b.inset, r.bottom - b.inset);
    if (IsEmpty(o)) break;
    idc->SetBrush(TColorIG(b.colour));
    idc->RectangleA(o.left, o.top, o.right, std::min(o.bottom, o.top + band), 255);
    idc->RectangleA(o.left, std::max(o.top, o.bottom - band), o.right, o.bottom, 255);
    idc->RectangleA(o.left, o.top, std::min(o.right, o.left + band), o.bottom, 255);
    idc->RectangleA(std::max(o.left, o.right - band), o.top, o.right, o.bottom, 255);
  }
}
