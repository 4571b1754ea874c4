// The repeater and its rows.
#include "controls/ElementRepeater.h"
#include "elements/UserState.h"

#include "elements/BoxLayout.h"
#include "elements/ElementVScrollBar.h"
#include "FicheroUMB.h"
#include "IDC.h"

namespace {

// No border in the normal and focus states, a plain white normal background.
void PlainWhite(TVOZADEzarerElement& element) {
  // Only the normal and focus entries are set; the other states keep what the base constructors
  // gave them. The repeater and its rows share this look, so a change here alters both.
  element.borders[TVOZADEzarerElement::kStateNormal].style = TVOZADEzarerBorder::None;
  element.borders[TVOZADEzarerElement::kStateFocus].style = TVOZADEzarerBorder::None;
  element.backgrounds[TVOZADEzarerElement::kStateNormal].kind = TVOZADEzarerBackground::Colour;
  element.backgrounds[TVOZADEzarerElement::kStateNormal].colour = TColoresIG::F_White;
}

}  // namespace

// ---- repeater ----

TVOZADEzarerElementRepeater::TVOZADEzarerElementRepeater() {
  tag = "repeater";
  layout = TVOZADEzarerBoxLayout::VerticalScroll;
  flex = 1;
  PlainWhite(*this);
}

TVOZADEzarerElementRepeater::~TVOZADEzarerElementRepeater() = default;

void TVOZADEzarerElementRepeater::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                         TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  // The box's record has to be read first, because Save writes it ahead of the selected index.
  TVOZADEzarerElementBox::Create(engine_, page_, parent_, node, stream);
  if (stream) {
    int number = -1;
    *stream >> number;
    // The index is stored without a range check, since the rows may be added later.
    // GetSelectedIndex and OnMouseUp test it against the row count when they use it.
    selectedIndex = number;
  }
}

int32_t TVOZADEzarerElementRepeater::LastFocusedRow() {
  // Walking down from the end makes the later row win if more than one reports the focus.
  for (int32_t i = childElements.Count() - 1; i >= 0; i--)
    if (childElements.Get(i)->IsFocused()) return i;
  return -1;
}

void TVOZADEzarerElementRepeater::Paint(IDC* idc, int32_t originX, int32_t originY) {
  // Focus becomes selection before the marks are set, so the loop below already works with the new
  // index. When no row has the focus the old selection stays, and its mark with it.
  const int32_t focused = LastFocusedRow();
  if (focused >= 0) selectedIndex = focused;
  for (int32_t i = 0; i < childElements.Count(); i++) {
    TVOZADEzarerElement* row = childElements.Get(i);
    // Writing false as well as true takes the mark off the former row. With index 2 among four box
    // rows, rows 0, 1 and 3 are cleared and row 2 is marked.
    if (dynamic_cast<TVOZADEzarerElementBox*>(row)) row->focusMark = i == selectedIndex;
  }
  // OnMouseUp receives no paint origin, so it relies on the value kept here.
  lastPaintTop = originY;
  TVOZADEzarerElementBox::Paint(idc, originX, originY);
}

void TVOZADEzarerElementRepeater::OnMouseDown(int32_t, int32_t, int32_t, uint32_t) {
  // The selection is taken here without waiting for a paint, so a release that comes before the
  // next Paint still reports the focused row.
  const int32_t focused = LastFocusedRow();
  if (focused >= 0) selectedIndex = focused;
}

void TVOZADEzarerElementRepeater::OnMouseUp(int32_t x, int32_t y, int32_t, bool&) {
  auto* owner = dynamic_cast<TVOZADEzarerRepeaterOwner*>(parent);
  // The range test is needed because rows can be removed after the index was set, and OnRowClick
  // should receive only an index that names a row.
  if (!owner || selectedIndex < 0 || selectedIndex >= childElements.Count()) return;
  const double offset = scrollBar ? scrollBar->scrollOffset : 0.0;
  // The paint origin is the parent's; the repeater's own top puts the release where it is
  // on the screen.
  const double rowY = static_cast<double>(y) - offset + lastPaintTop + top;
  // For y 250, a scroll offset of 100, a last paint top of 40 and a top of 10, the owner gets 200.
  // x is passed on unchanged.
  owner->OnRowClick(selectedIndex, x, BoxLayout::Trunc(rowY));
}

void TVOZADEzarerElementRepeater::CopyFrom(const TVOZADEzarerElement* source) {
  TVOZADEzarerElementBox::CopyFrom(source);
  // A source that is not a repeater leaves the selection as it was.
  if (const auto* other = dynamic_cast<const TVOZADEzarerElementRepeater*>(source))
    selectedIndex = other->selectedIndex;
}

void TVOZADEzarerElementRepeater::Save(TFicheroUMB& stream) {
  TVOZADEzarerElementBox::Save(stream);
  stream << static_cast<int>(selectedIndex);
}

int32_t TVOZADEzarerElementRepeater::GetSelectedIndex() {
  // The stored index is not corrected here: 5 with three rows reads as -1, but counts again once a
  // sixth row exists.
  return selectedIndex >= 0 && selectedIndex < childElements.Count() ? selectedIndex : -1;
}

void TVOZADEzarerElementRepeater::SetSelectedIndex(int32_t index) {
  // With four rows, 9 becomes 3. This neither repaints nor moves the focus, so a row that has the
  // focus takes the selection back at the next Paint.
  if (index < 0)
    selectedIndex = -1;
  else if (index >= childElements.Count())
    selectedIndex = childElements.Count() - 1;
  else
    selectedIndex = index;
}

void TVOZADEzarerElementRepeater::ScrollToEnd() {
  if (!scrollBar) return;
  // The bar holds the offset to its range at its next layout.
  scrollBar->scrollOffset = scrollBar->visible ? 999999.0f : 0.0f;
  Invalidate();
}

// ---- rows ----

TVOZADEzarerElementRepeaterItem::TVOZADEzarerElementRepeaterItem() {
  tag = "repeateritem";
  isFocusable = true;
  PlainWhite(*this);
}

TVOZADEzarerElementRepeaterItem::~TVOZADEzarerElementRepeaterItem() = default;

int32_t TVOZADEzarerElementRepeaterItem::GetPreferredHeight(int32_t forWidth) {
  int32_t h = 0;
  // When the callback returns false, whatever it wrote to h is dropped and the box measures the
  // row.
  if (heightCallback && heightCallback(heightUserData, this, forWidth, h)) return h;
  return TVOZADEzarerElementBox::GetPreferredHeight(forWidth);
}

void TVOZADEzarerElementRepeaterItem::Paint(IDC* idc, int32_t originX, int32_t originY) {
  // A paint callback replaces the box's whole painting, so background, border and child elements
  // are then up to the callback.
  if (!paintCallback) {
    TVOZADEzarerElementBox::Paint(idc, originX, originY);
    return;
  }
  // The sums are made in 64 bits and then clamped, so a row far down a long list cannot overflow
  // the 32-bit coordinates.
  const int32_t x = BoxLayout::Clamp32(int64_t{originX} + left);
  const int32_t y = BoxLayout::Clamp32(int64_t{originY} + top);
  paintCallback(paintUserData, this, idc, x, y, BoxLayout::Clamp32(int64_t{x} + GetWidth()), BoxLayout::Clamp32(int64_t{y} + GetHeight()), 0);
}

void TVOZADEzarerElementRepeaterItem::OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) {
  pressed = 0;
  // The call goes straight to the element's handler, past the box class in between.
  TVOZADEzarerElement::OnMouseUp(x, y, button, handled);
}

// ---- kept through a rebuild of the page ----

bool TVOZADEzarerElementRepeater::SaveUserState(TVOZADEzarerUserState& state) {
  // RestoreUserState reads the selection at position 1 and the row count at position 2, so
  // position 0 must be filled even when the box has nothing to save.
  if (!TVOZADEzarerElementBox::SaveUserState(state)) state.numbers = {0};
  // The checked index is saved, so one that names no row is kept as -1 and ignored on restore.
  state.numbers.push_back(GetSelectedIndex());
  state.numbers.push_back(childElements.Count());
  return true;
}

bool TVOZADEzarerElementRepeater::RestoreUserState(const TVOZADEzarerUserState& state, bool laidOut) {
  const int32_t rows = state.Number(2);
  if (rows > 0 && childElements.Count() == 0) return false;  // its page has not filled it yet
  TVOZADEzarerElementBox::RestoreUserState(state, laidOut);
  // The selection is restored only in the pass before layout, and only if the row still exists: a
  // saved 7 with five rows leaves the current selection alone.
  if (!laidOut && state.Number(1, -1) >= 0 && state.Number(1) < childElements.Count()) selectedIndex = state.Number(1);
  return true;
}
