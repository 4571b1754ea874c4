// Rebuilding a page without losing what the user did there: the places of elements inside a
// page, the user state of a whole page (written down before the old elements go, given back
// to the new ones), the element base's part of it, and the page's Reload.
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
// their parts alike (the same number of rows); the user's state whole otherwise.
TVOZADEzarerUserState UserStateMerged(const TVOZADEzarerUserState& user, const TVOZADEzarerUserState& built,
                                      const TVOZADEzarerUserState& now) {
  TVOZADEzarerUserState merged = user;
  if (user.numbers.size() != built.numbers.size() || user.numbers.size() != now.numbers.size() ||
      user.texts.size() != built.texts.size() || user.texts.size() != now.texts.size())
    return merged;
  for (size_t i = 0; i < user.numbers.size(); i++)
    if (user.numbers[i] == built.numbers[i]) merged.numbers[i] = now.numbers[i];
  for (size_t i = 0; i < user.texts.size(); i++)
    if (user.texts[i] == built.texts[i]) merged.texts[i] = now.texts[i];
  return merged;
}

}  // namespace

// ---- records ----

bool TVOZADEzarerUserState::Same(const TVOZADEzarerUserState& other) const {
  return numbers == other.numbers && texts == other.texts;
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
  const float scale = page.engine ? page.engine->configuration.skinScale : 1.0f;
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
  if (outer->focusedElement) UserStatePlaceBelow(outer->focusedElement, &page, focus);
  if (page.pressedElement) UserStatePlaceBelow(page.pressedElement, &page, pressed);
  if (page.hoverElement) UserStatePlaceBelow(page.hoverElement, &page, hover);
}

void TVOZADEzarerPageUserState::TakeMissing(TVOZADEzarerElementPage& page) {
  const float scale = page.engine ? page.engine->configuration.skinScale : 1.0f;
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
  const float scale = page.engine ? page.engine->configuration.skinScale : 1.0f;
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
  // Detach clears the engine link: the rebuild gets the engine it had.
  TVOZADEzarer* owner = engine;
  TVOZADEzarerElement* host = parent;
  Detach();
  keptState = std::move(kept);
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
}
