// Rebuilding a page without losing what the user did there: the places of elements inside a
// page, the user state of a whole page (written down before the old elements go, given back
// to the new ones), the element base's part of it, and the page's Reload.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/VOZADEzarer.h"
#include "elements/ElementBox.h"
#include "elements/ElementListBox.h"
#include "elements/ElementPage.h"
#include "elements/ElementVScrollBar.h"
#include "elements/UserState.h"
#include "skin/Configuration.h"

namespace {

// The segment that names a box's own scroll bar (a list's embedded one) in a place.
constexpr const char* kUserStateBarSegment = "|bar";

// Whether text is prefix followed by digits only.
bool UserStateNumbered(const char* text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (n == 0 || std::strncmp(text, prefix, n) != 0 || !text[n]) return false;
  for (const char* p = text + n; *p; p++)
    if (*p < '0' || *p > '9') return false;
  return true;
}

// Whether the element's id was made up for it (the factory's tag and count, EnsureId's
// "uniqueId" and number): such a number differs in every build, so the element counts as one
// without an id.
bool UserStateMadeUpId(const TVOZADEzarerElement* element) {
  const char* text = element->id.c_str();
  return UserStateNumbered(text, "uniqueId") || UserStateNumbered(text, element->tag.c_str());
}

// What names an element among its siblings: its id, else its tag in angle brackets.
std::string UserStateKey(const TVOZADEzarerElement* element) {
  if (!element->id.IsEmpty() && !UserStateMadeUpId(element)) return element->id.c_str();
  return std::string("<") + element->tag.c_str() + ">";
}

// The segment of the child at index among box's children: its key, with "~n" for the n-th
// earlier sibling of the same key.
std::string UserStateSegment(TVOZADEzarerElementBox* box, int32_t index) {
  const std::string key = UserStateKey(box->childElements.Get(index));
  int32_t earlier = 0;
  for (int32_t i = 0; i < index; i++)
    if (UserStateKey(box->childElements.Get(i)) == key) earlier++;
  return earlier == 0 ? key : key + "~" + std::to_string(earlier);
}

// The scroll bar a box or a list holds of its own; null without one.
TVOZADEzarerElement* UserStateOwnBar(TVOZADEzarerElement* element) {
  if (auto* box = dynamic_cast<TVOZADEzarerElementBox*>(element)) return box->scrollBar;
  if (auto* list = dynamic_cast<TVOZADEzarerElementListBox*>(element)) return &list->scrollBar;
  return nullptr;
}

// How often each id stands in the tree below root (root included): an id found once anchors
// a place, whatever lies above it.
class TUserStateIds {
 public:
  explicit TUserStateIds(TVOZADEzarerElement* root) { Count(root); }
  bool Unique(const TVOZADEzarerElement* element) const {
    if (element->id.IsEmpty() || UserStateMadeUpId(element)) return false;
    auto found = counts_.find(element->id.c_str());
    return found != counts_.end() && found->second == 1;
  }
  // The element of that id below root; null when there is none.
  static TVOZADEzarerElement* Find(TVOZADEzarerElement* root, const std::string& id) {
    if (root->id == id.c_str()) return root;
    auto* box = dynamic_cast<TVOZADEzarerElementBox*>(root);
    for (int32_t i = 0; box && i < box->childElements.Count(); i++)
      if (TVOZADEzarerElement* child = box->childElements.Get(i))
        if (TVOZADEzarerElement* found = Find(child, id)) return found;
    return nullptr;
  }

 private:
  void Count(TVOZADEzarerElement* element) {
    if (!element->id.IsEmpty()) counts_[element->id.c_str()]++;
    auto* box = dynamic_cast<TVOZADEzarerElementBox*>(element);
    for (int32_t i = 0; box && i < box->childElements.Count(); i++)
      if (TVOZADEzarerElement* child = box->childElements.Get(i)) Count(child);
  }
  std::map<std::string, int32_t> counts_;
};

// Calls visit(element, place) for element and every element below it, in tree order.
template <class Visit>
void UserStateVisit(TVOZADEzarerElement* element, const std::string& place, const TUserStateIds& ids, Visit& visit) {
  visit(element, place);
  auto* box = dynamic_cast<TVOZADEzarerElementBox*>(element);
  if (!box) return;
  std::map<std::string, int32_t> seen;
  for (int32_t i = 0; i < box->childElements.Count(); i++) {
    TVOZADEzarerElement* child = box->childElements.Get(i);
    if (!child) continue;
    const std::string key = UserStateKey(child);
    const int32_t earlier = seen[key]++;
    const std::string childPlace = ids.Unique(child) ? "#" + key
                                                     : place + "/" + (earlier == 0 ? key : key + "~" + std::to_string(earlier));
    UserStateVisit(child, childPlace, ids, visit);
  }
}

template <class Visit>
void UserStateVisit(TVOZADEzarerElementPage& page, Visit& visit) {
  const TUserStateIds ids(&page);
  UserStateVisit(&page, std::string(), ids, visit);
}

// The place of element below root; false when element does not lie below root.
bool UserStatePlaceBelow(TVOZADEzarerElement* element, TVOZADEzarerElement* root, std::string& place) {
  const TUserStateIds ids(root);
  std::string path;
  for (int32_t guard = 0; element && guard < 256; guard++) {
    if (element == root) {
      place = path;
      return true;
    }
    if (ids.Unique(element)) {
      place = "#" + UserStateKey(element) + path;
      // It must lie below root all the same.
      for (TVOZADEzarerElement* up = element; up; up = up->parent)
        if (up == root) return true;
      return false;
    }
    TVOZADEzarerElement* up = element->parent;
    if (!up) return false;
    std::string segment;
    if (UserStateOwnBar(up) == element) {
      segment = kUserStateBarSegment;
    } else {
      auto* box = dynamic_cast<TVOZADEzarerElementBox*>(up);
      const int32_t index = box ? box->childElements.Find(element) : -1;
      if (index < 0) return false;  // a popup's inner element, a list's row: no place of its own
      segment = UserStateSegment(box, index);
    }
    path = "/" + segment + path;
    element = up;
  }
  return false;
}

// What a rebuild gives an element: the user's state (user) where the user changed it from what
// the page had built (built), and the element's present state (now: what the page builds
// after the rebuild's cause) where the user left it alone. Part by part when the three hold
// their parts alike (the same number of rows); the user's state whole otherwise. The scrolled
// place is one part: the user's where the user scrolled, else the page's, never the row of
// one with the part of a row of the other.
TVOZADEzarerUserState UserStateMerged(const TVOZADEzarerUserState& user, const TVOZADEzarerUserState& built,
                                      const TVOZADEzarerUserState& now) {
  TVOZADEzarerUserState merged = user;
  if (user.scroll == built.scroll && !now.scroll.empty()) {
    merged.scroll = now.scroll;
    merged.scale = now.scale;
  }
  if (user.numbers.size() != built.numbers.size() || user.numbers.size() != now.numbers.size() ||
      user.texts.size() != built.texts.size() || user.texts.size() != now.texts.size())
    return merged;
  for (size_t i = 0; i < user.numbers.size(); i++)
    if (user.numbers[i] == built.numbers[i]) merged.numbers[i] = now.numbers[i];
  for (size_t i = 0; i < user.texts.size(); i++)
    if (user.texts[i] == built.texts[i]) merged.texts[i] = now.texts[i];
  return merged;
}

// A share of whole (0 to 1) that part is.
float UserStateShare(int32_t part, int32_t whole) {
  if (whole <= 0) return 0.5f;
  return std::min(1.0f, std::max(0.0f, static_cast<float>(part) / static_cast<float>(whole)));
}

// The index of the row a popup was shown for in list as it is now: the same index while that
// row still holds its text (or, with as many rows as then, is only worded otherwise), else the
// one row of its text; -1 when it is no longer listed.
int32_t UserStateRowOf(TVOZADEzarerElementListBox& list, const TVOZADEzarerPageUserState::TRowPopup& kept) {
  const int32_t count = list.items.Count();
  if (list.items.IsValid(kept.index) && list.items.At(kept.index)->text == kept.row) return kept.index;
  int32_t found = -1, matches = 0;
  for (int32_t i = 0; i < count; i++)
    if (list.items.At(i)->text == kept.row) {
      found = i;
      matches++;
    }
  if (matches == 1) return found;
  if (matches == 0 && count == kept.rows && list.items.IsValid(kept.index)) return kept.index;
  return -1;
}

// The element that opened the popup holding element (the one the popup gives the focus back
// to when it closes); null when element lies in no popup of outer.
TVOZADEzarerElement* UserStatePopupOpener(TVOZADEzarerElementPage& outer, TVOZADEzarerElement* element) {
  for (int32_t guard = 0; element && guard < 256; guard++, element = element->parent)
    if (outer.popups.Find(element) >= 0)
      return element->tagValue != 0 ? outer.FindByUniqueId(static_cast<int32_t>(element->tagValue)) : nullptr;
  return nullptr;
}

}  // namespace

// ---- records ----

bool TVOZADEzarerUserState::Same(const TVOZADEzarerUserState& other) const {
  return numbers == other.numbers && texts == other.texts && scroll == other.scroll;
}

std::string VOZADEzarerElementPlace(TVOZADEzarerElement* element) {
  std::string place;
  TVOZADEzarerElementPage* page = element ? element->page : nullptr;
  if (page) page = page->GetOutermostPage();
  return page && UserStatePlaceBelow(element, page, place) ? place : std::string();
}

void TVOZADEzarerPageUserState::Take(TVOZADEzarerElementPage& page, const TVOZADEzarerPageUserState* built) {
  elements.clear();
  builtBefore.clear();
  // The scale the elements were built and laid out at: the scale in force may already be the
  // one the rebuild is for.
  const float scale = page.loadSkinScale;
  auto visit = [this, built, scale](TVOZADEzarerElement* element, const std::string& place) {
    TVOZADEzarerUserState state;
    state.scale = scale;
    if (!element->SaveUserState(state)) return;
    if (built) {
      auto was = built->elements.find(place);
      if (was != built->elements.end()) {
        if (was->second.Same(state)) return;
        builtBefore[place] = was->second;
      }
    }
    elements[place] = std::move(state);
  };
  UserStateVisit(page, visit);
  focus = pressed = hover = std::string();
  TVOZADEzarerElementPage* outer = page.GetOutermostPage();
  if (outer->focusedElement) {
    // The keys in a popup a control of this page opened (a drop field's list) go back to that
    // control: the popup closes with the rebuild.
    TVOZADEzarerElement* opener = UserStatePopupOpener(*outer, outer->focusedElement);
    std::string place;
    if (opener && UserStatePlaceBelow(opener, &page, place))
      focus = place;
    else if (UserStatePlaceBelow(outer->focusedElement, &page, place))
      focus = place;
  }
  if (page.pressedElement) UserStatePlaceBelow(page.pressedElement, &page, pressed);
  if (page.hoverElement) UserStatePlaceBelow(page.hoverElement, &page, hover);
  TakeRowPopups(page);
}

void TVOZADEzarerPageUserState::TakeRowPopups(TVOZADEzarerElementPage& page) {
  rowPopups.clear();
  TVOZADEzarerElementPage* outer = page.GetOutermostPage();
  for (int32_t i = 0; i < outer->popups.Count(); i++) {
    TVOZADEzarerElement* popup = outer->popups.Get(i);
    const TVOZADEzarerElementPage::TPopupOrigin* origin = outer->PopupOrigin(popup);
    if (!origin || origin->row < 0) continue;
    // Shown for the list that had the focus: the element the popup gives the focus back to.
    auto* list = dynamic_cast<TVOZADEzarerElementListBox*>(outer->FindByUniqueId(static_cast<int32_t>(popup->tagValue)));
    TRowPopup kept;
    if (!list || !UserStatePlaceBelow(popup, &page, kept.popup) || !UserStatePlaceBelow(list, &page, kept.list))
      continue;
    kept.row = origin->rowText;
    kept.index = origin->row;
    kept.rows = origin->rows;
    // The row the popup was shown for, where it stands now (rows may have come or gone).
    const int32_t now = UserStateRowOf(*list, kept);
    TRectIG row, shown;
    if (now < 0 || !list->GetRowScreenRect(now, row)) continue;
    popup->GetScreenRect(shown);
    kept.across = UserStateShare(shown.left - row.left, row.right - row.left);
    kept.down = UserStateShare(shown.top - row.top, row.bottom - row.top);
    if (outer->focusedElement && outer->focusedElement != popup) {
      bool inside = false;
      for (TVOZADEzarerElement* up = outer->focusedElement; up && !inside; up = up->parent) inside = up == popup;
      if (inside) UserStatePlaceBelow(outer->focusedElement, &page, kept.entry);
    }
    rowPopups.push_back(std::move(kept));
  }
}

int32_t TVOZADEzarerPageUserState::ReopenRowPopups(TVOZADEzarerElementPage& page) const {
  int32_t opened = 0;
  TVOZADEzarerElementPage* outer = page.GetOutermostPage();
  for (const TRowPopup& kept : rowPopups) {
    TVOZADEzarerElement* popup = Find(page, kept.popup);
    auto* list = dynamic_cast<TVOZADEzarerElementListBox*>(Find(page, kept.list));
    if (!popup || !list || outer->popups.Find(popup) >= 0 || !list->IsShown()) continue;
    const int32_t index = UserStateRowOf(*list, kept);
    if (index < 0) continue;  // the row is gone: its popup stays closed
    // The row chosen and in sight, then the page's menu for it asked at the row, at the share
    // of the row where it stood.
    list->selectedIndex = index;
    list->EnsureItemVisible(index);
    TRectIG row, at;
    if (!list->GetRowScreenRect(index, row)) continue;
    list->GetScreenRect(at);
    const int32_t x = row.left + static_cast<int32_t>(kept.across * static_cast<float>(row.right - row.left - 1));
    const int32_t y = row.top + static_cast<int32_t>(kept.down * static_cast<float>(row.bottom - row.top - 1));
    outer->SetFocusedElement(list, true);
    bool handled = false;
    list->OnContextMenu(x - at.left, y - at.top, handled);
    if (outer->popups.Find(popup) < 0) continue;
    opened++;
    popup->tagValue = list->uniqueId;
    if (kept.entry.empty()) continue;
    TVOZADEzarerElement* entry = Find(page, kept.entry);
    if (entry && entry->isFocusable && entry->IsShown() && entry->IsEnabled()) outer->SetFocusedElement(entry, true);
  }
  return opened;
}

void TVOZADEzarerPageUserState::TakeMissing(TVOZADEzarerElementPage& page) {
  const float scale = page.loadSkinScale;
  auto visit = [this, scale](TVOZADEzarerElement* element, const std::string& place) {
    if (elements.count(place)) return;
    TVOZADEzarerUserState state;
    state.scale = scale;
    if (element->SaveUserState(state)) elements[place] = std::move(state);
  };
  UserStateVisit(page, visit);
}

int32_t TVOZADEzarerPageUserState::Give(TVOZADEzarerElementPage& page, bool laidOut,
                                        TVOZADEzarerPageUserState* built) const {
  if (elements.empty()) return 0;
  int32_t given = 0;
  const float scale = page.loadSkinScale;
  auto visit = [this, laidOut, built, scale, &given](TVOZADEzarerElement* element, const std::string& place) {
    auto kept = elements.find(place);
    if (kept == elements.end()) return;
    TVOZADEzarerUserState before;
    before.scale = scale;
    const bool saved = element->SaveUserState(before);
    const bool record = built && !built->elements.count(place) && saved;
    auto was = builtBefore.find(place);
    const TVOZADEzarerUserState state =
        saved && was != builtBefore.end() ? UserStateMerged(kept->second, was->second, before) : kept->second;
    if (!element->RestoreUserState(state, laidOut)) return;
    given++;
    if (record) built->elements[place] = std::move(before);
  };
  UserStateVisit(page, visit);
  return given;
}

TVOZADEzarerElement* TVOZADEzarerPageUserState::Find(TVOZADEzarerElementPage& page, const std::string& place) {
  TVOZADEzarerElement* element = &page;
  size_t from = place.empty() ? std::string::npos : 1;
  if (!place.empty() && place[0] == '#') {
    // Anchored at an element of its own id.
    const size_t end = place.find('/');
    const std::string id = place.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    const TUserStateIds ids(&page);
    element = TUserStateIds::Find(&page, id);
    if (!element || !ids.Unique(element)) return nullptr;
    from = end == std::string::npos ? std::string::npos : end + 1;
  }
  while (element && from != std::string::npos) {
    const size_t end = place.find('/', from);
    const std::string segment = place.substr(from, end == std::string::npos ? std::string::npos : end - from);
    from = end == std::string::npos ? std::string::npos : end + 1;
    if (segment == kUserStateBarSegment) {
      element = UserStateOwnBar(element);
      continue;
    }
    auto* box = dynamic_cast<TVOZADEzarerElementBox*>(element);
    TVOZADEzarerElement* next = nullptr;
    for (int32_t i = 0; box && i < box->childElements.Count() && !next; i++)
      if (box->childElements.Get(i) && UserStateSegment(box, i) == segment) next = box->childElements.Get(i);
    element = next;
  }
  return element;
}

// ---- the element base: nothing of the user's ----

bool TVOZADEzarerElement::SaveUserState(TVOZADEzarerUserState&) { return false; }

bool TVOZADEzarerElement::RestoreUserState(const TVOZADEzarerUserState&, bool) { return false; }

// ---- the page ----

void TVOZADEzarerElementPage::NoteBuiltState() {
  if (!builtState) builtState = std::make_unique<TVOZADEzarerPageUserState>();
  builtState->Take(*this, nullptr);
}

void TVOZADEzarerElementPage::GiveBackUserState() {
  if (keptState) keptState->Give(*this, false);
}

void TVOZADEzarerElementPage::OnRebuilt() {}

void TVOZADEzarerElementPage::Reload() {
  if (keepAlive) {
    if (engine) loadScreenWidth = engine->configuration.screenWidth;
    return;
  }
  // Detach clears the engine link: the rebuild gets the engine it had.
  TVOZADEzarer* owner = engine;
  TVOZADEzarerElement* host = parent;
  std::unique_ptr<TVOZADEzarerPageUserState> kept = TakeDown();
  BuildAgain(owner, host, std::move(kept));
}

std::unique_ptr<TVOZADEzarerPageUserState> TVOZADEzarerElementPage::TakeDown() {
  // What the user did here, before the elements that hold it go.
  auto kept = std::make_unique<TVOZADEzarerPageUserState>();
  kept->Take(*this, builtState.get());
  // The focus goes back to its element after the rebuild: the control that has it is not
  // left meanwhile (a field would take what is typed in it as done).
  TVOZADEzarerElementPage* outer = GetOutermostPage();
  const auto below = [this](TVOZADEzarerElement* element) {
    for (TVOZADEzarerElement* up = element; up; up = up->parent)
      if (up == this) return true;
    return false;
  };
  if (below(outer->focusedElement)) outer->focusedElement = nullptr;
  if (below(outer->textInputElement)) outer->textInputElement = nullptr;
  Detach();
  return kept;
}

void TVOZADEzarerElementPage::BuildAgain(TVOZADEzarer* owner, TVOZADEzarerElement* host,
                                         std::unique_ptr<TVOZADEzarerPageUserState> kept) {
  keptState = std::move(kept);
  if (!keptState) keptState = std::make_unique<TVOZADEzarerPageUserState>();
  rebuilding = true;
  Create(owner, this, host, nullptr, nullptr);
  TranslateLabel();
  // The user's state goes back on the new elements before "load", so that the page builds
  // from it (a list of what the text typed finds), and again after it (the rows the page
  // filled in "load"). What the page built by itself is written down on the way: against it
  // the next rebuild tells what the user changed.
  auto built = std::make_unique<TVOZADEzarerPageUserState>();
  keptState->Give(*this, false, built.get());
  TVOZADEzarerCommand load(nullptr, "load");
  OnCommand(load);
  built->TakeMissing(*this);
  builtState = std::move(built);
  keptState->Give(*this, false);
  // The focus goes back to the element at its place, when that can take it; true when it did.
  TVOZADEzarerElementPage* outer = GetOutermostPage();
  const auto focusBack = [this, outer]() {
    if (keptState->focus.empty()) return false;
    TVOZADEzarerElement* focus = TVOZADEzarerPageUserState::Find(*this, keptState->focus);
    if (!focus || !focus->isFocusable || !focus->IsShown() || !focus->IsEnabled()) return false;
    SetFocusedElement(focus, true);
    // Taking the focus puts a field's caret at its end: the caret goes back where it was.
    keptState->Give(*this, false);
    return outer->focusedElement == focus;
  };
  const bool focusedBack = focusBack();
  if (!keptState->pressed.empty()) pressedElement = TVOZADEzarerPageUserState::Find(*this, keptState->pressed);
  if (!keptState->hover.empty()) hoverElement = TVOZADEzarerPageUserState::Find(*this, keptState->hover);
  rebuilding = false;
  rebuilds++;
  OnRebuilt();
  // A button the page enables from what the user chose (Remove for the row chosen) comes on
  // only once the page has seen the choice again: the focus it had goes back to it then,
  // rather than to the page's first control (which would choose another row).
  if (!focusedBack) focusBack();
  // A page whose focus found no place again starts where a page opens.
  if (focusToFirstVisibleElementOnLoad && !parent && !GetOutermostPage()->focusedElement && engine &&
      engine->pages.Find(this) > 0)
    FocusFirstControl();
  Relayout();
  reloadMark = false;
  Invalidate();
}

void TVOZADEzarerElementPage::GiveBackLaidOutState() {
  if (!keptState || rebuilding || width <= 0 || height <= 0) return;
  // Dropped first: what it gives back may lay the page out again.
  std::unique_ptr<TVOZADEzarerPageUserState> kept = std::move(keptState);
  kept->Give(*this, true);
  // A popup shown on a row is placed by where the row lies now.
  kept->ReopenRowPopups(*this);
}
