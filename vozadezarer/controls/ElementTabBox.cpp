// The tab box, its row of tabs and its stack of pages.
#include "controls/ElementTabBox.h"
#include "elements/UserState.h"

#include <cstring>

#include "FicheroUMB.h"

// ---- tab box ----

TVOZADEzarerElementTabBox::TVOZADEzarerElementTabBox() {
  tag = "tabbox";
  flex = 1;
}

TVOZADEzarerElementTabBox::~TVOZADEzarerElementTabBox() = default;

void TVOZADEzarerElementTabBox::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                       TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElementBox::Create(engine_, page_, parent_, node, stream);
  // Both links are found afresh once the box's Create has built the children. A box without
  // exactly two children keeps null links: selecting then does nothing and GetSelectedIndex gives
  // -1.
  buttonsRow = nullptr;
  pagesStack = nullptr;
  if (childElements.Count() == 2) {
    // A child of another type casts to null, so one link can be missing on its own. A row without
    // a stack still shows which tab is pressed.
    buttonsRow = dynamic_cast<TVOZADEzarerElementTabBoxButtons*>(childElements.Get(0));
    pagesStack = dynamic_cast<TVOZADEzarerElementTabBoxPages*>(childElements.Get(1));
  }
  int32_t index = requestedIndex;
  if (stream) {
    // The number is read even when no row was found. Left unread, it would be taken for the start
    // of the next record.
    int number = 0;
    *stream >> number;
    index = number;
  }
  SetSelectedIndex(index);
}

void TVOZADEzarerElementTabBox::SetAttribute(const char* name_, const char* value) {
  if (name_ && value && std::strcmp(name_, "selectedIndex") == 0) {
    // The element reads its attributes before the box builds its children: the value waits
    // for Create to find the row.
    requestedIndex = AtoiInt32(value);
    SetSelectedIndex(requestedIndex);
    return;
  }
  TVOZADEzarerElementBox::SetAttribute(name_, value);
}

DString TVOZADEzarerElementTabBox::GetAttribute(const char* name_) {
  if (name_ && std::strcmp(name_, "selectedIndex") == 0) {
    DString text;
    text << static_cast<int>(GetSelectedIndex());
    return text;
  }
  return TVOZADEzarerElementBox::GetAttribute(name_);
}

void TVOZADEzarerElementTabBox::RemoveChild(TVOZADEzarerElement* child) {
  // The link goes before the box lets the child go, so that no later selection reaches a child
  // that has left.
  if (child && child == buttonsRow) buttonsRow = nullptr;
  if (child && child == pagesStack) pagesStack = nullptr;
  TVOZADEzarerElementBox::RemoveChild(child);
}

void TVOZADEzarerElementTabBox::Detach() {
  buttonsRow = nullptr;
  pagesStack = nullptr;
  TVOZADEzarerElementBox::Detach();
}

void TVOZADEzarerElementTabBox::Save(TFicheroUMB& stream) {
  TVOZADEzarerElementBox::Save(stream);
  // With no tab pressed this writes -1. Reading it back matches no tab and hides all pages.
  stream << static_cast<int>(GetSelectedIndex());
}

void TVOZADEzarerElementTabBox::SetSelectedIndex(int32_t n) {
  if (!buttonsRow) return;
  TVOZADEzarerElement* chosen = nullptr;
  int32_t visibleIndex = 0;
  for (int32_t i = 0; i < buttonsRow->childElements.Count(); i++) {
    TVOZADEzarerElement* tab = buttonsRow->childElements.Get(i);
    if (!tab->visible) continue;
    const bool selected = visibleIndex == n;
    tab->pressed = selected ? 1 : 0;
    if (selected) chosen = tab;
    visibleIndex++;
  }
  if (!pagesStack) return;
  // The page is matched by the tab's place among all the row's children, not among the visible
  // ones. With tabs A, hidden B and C, n = 1 chooses C, whose index is 2, so page 2 is shown.
  const int32_t pageIndex = chosen ? buttonsRow->IndexOfChild(chosen) : -1;
  for (int32_t k = 0; k < pagesStack->childElements.Count(); k++)
    pagesStack->childElements.Get(k)->visible = k == pageIndex;
  // The stack arranges and shows only its current card: the chosen page must be that card.
  if (pageIndex >= 0 && pageIndex < pagesStack->childElements.Count()) pagesStack->layoutCardIndex = pageIndex;
}

int32_t TVOZADEzarerElementTabBox::GetSelectedIndex() {
  if (!buttonsRow) return -1;
  int32_t visibleIndex = 0;
  for (int32_t i = 0; i < buttonsRow->childElements.Count(); i++) {
    TVOZADEzarerElement* tab = buttonsRow->childElements.Get(i);
    if (!tab->visible) continue;
    // Hidden tabs may still carry the pressed flag, since SetSelectedIndex skips them. They must
    // be passed over here before the flag is tested.
    if (tab->pressed) return visibleIndex;
    visibleIndex++;
  }
  return -1;
}

// ---- row and tabs ----

TVOZADEzarerElementTabBoxButtons::TVOZADEzarerElementTabBoxButtons() {
  tag = "tabboxbuttons";
  layout = TVOZADEzarerBoxLayout::Horizontal;
}

TVOZADEzarerElementTabBoxButton::TVOZADEzarerElementTabBoxButton() {
  tag = "tabboxbutton";
  autoPress = true;
  isFocusable = false;
}

void TVOZADEzarerElementTabBoxButton::OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t time) {
  TVOZADEzarerElementButton::OnMouseDown(x, y, button, time);
  // The button base has already seen the press; a press of another button or on a disabled tab
  // ends here without selecting.
  if (button != 0 || !enabled) return;
  auto* row = dynamic_cast<TVOZADEzarerElementTabBoxButtons*>(parent);
  if (!row) return;
  auto* tabBox = dynamic_cast<TVOZADEzarerElementTabBox*>(row->parent);
  if (!tabBox) return;
  // The toggle of the button has flipped the pressed look; the selection sets it again, so a
  // press on the selected tab keeps it selected.
  tabBox->SetSelectedIndex(row->IndexOfVisibleChild(this));
  // The selection changes only flags and the current card, so the new page gets its place from
  // this layout.
  tabBox->Relayout();
  tabBox->Invalidate();
}

// ---- stack and pages ----

TVOZADEzarerElementTabBoxPages::TVOZADEzarerElementTabBoxPages() {
  tag = "tabboxpages";
  layout = TVOZADEzarerBoxLayout::CardHorizontal;
  flex = 1;
}

TVOZADEzarerElementTabBoxPage::TVOZADEzarerElementTabBoxPage() { tag = "tabboxpage"; }

// ---- kept through a rebuild of the page ----

bool TVOZADEzarerElementTabBox::SaveUserState(TVOZADEzarerUserState& state) {
  state.numbers = {GetSelectedIndex()};
  return true;
}

bool TVOZADEzarerElementTabBox::RestoreUserState(const TVOZADEzarerUserState& state, bool laidOut) {
  // The selection is restored in the call before the layout, which then arranges the right page. A
  // saved -1 leaves the selection that Create made.
  if (!laidOut && state.Number(0, -1) >= 0) SetSelectedIndex(state.Number(0));
  return true;
}
