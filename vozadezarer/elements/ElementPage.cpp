// TVOZADEzarerElementPage: the page state the engine's page stack reads, closing, reloading,
// setting the focus and popups, layout on the screen, and the page's own commands and keys.
// Focus moves and the focus mark are in PageFocus.cpp; loading descriptions and the compiled
// page record in PageLoading.cpp.
#include "elements/ElementPage.h"

#include <algorithm>
#include <cmath>

#include "skin/Configuration.h"
#include "elements/ElementListBox.h"
#include "elements/ElementMenu.h"
#include "elements/ElementVScrollBar.h"
#include "SysUtils.h"
#include "core/VOZADEzarer.h"
#include "TextHelpers.h"
#include "KeyCodes.h"

namespace {

// Flat amount GetMemoryUsage starts from; the bitmap cache, the children and the scroll bar are
// added to it.
constexpr int32_t kPageMemoryUsage = 1372;
// Limits below this centre the page on the screen.
constexpr int32_t kPageLimit = 2048;

}  // namespace

TVOZADEzarerElementPage::TVOZADEzarerElementPage(TVOZADEzarer* engine_, const char* pageName)
    : resourceManager(engine_), popups(5, 5, false), timerElementIds(5, 5) {
  tag = "page";
  id = pageName ? pageName : "";
  // Until a description is loaded the page answers to its own name.
  lowerName = Lower(DString(pageName));
  // The page is its own page, so code that follows an element's page link also works when it is
  // handed the page itself.
  page = this;
  engine = engine_;
  flex = 1;
  backgrounds[kStateNormal].kind = TVOZADEzarerBackground::Colour;
  backgrounds[kStateNormal].colour = TColoresIG::F_Gray;
  creationTime = GetTickCountAdv();
}

TVOZADEzarerElementPage::~TVOZADEzarerElementPage() {
  // The page's timer list and popups must outlive the elements that refer to them: stop the
  // page's own timer and detach the children while the page is still whole.
  if (timerRegistered && engine) engine->StopElementTimer(this);
  RemoveAllChildren();
  popups.Clear(false);
}

// ---- life ----

void TVOZADEzarerElementPage::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage*, TVOZADEzarerElement* parent_,
                                     TVOZADEzarerXml* node, TFicheroUMB* stream) {
  layout = TVOZADEzarerBoxLayout::Vertical;
  engine = engine_;
  resourceManager.engine = engine_;
  page = this;
  // These may still point into the tree of an earlier build, so they are reset before any new
  // element exists.
  partialRepaintElement = pressedElement = hoverElement = keyTargetElement = focusedElement = nullptr;
  result = closed = reloadMark = false;
  margin.Clear();
  for (int32_t side = 0; side < 4; side++) padding.values[side] = 0;

  const TVOZADEzarerConfiguration& configuration =
      engine ? engine->configuration : VOZADEzarerRecordsConfiguration();
  // Snapshot of what the tree is about to be built for. NeedsReload compares these values with the
  // live configuration later, so a setting that should trigger a rebuild has to be noted here and
  // tested there.
  loadTheme = configuration.themeName;
  loadScreenWidth = configuration.screenWidth;
  loadScreenHeight = configuration.screenHeight;
  loadLanguage = configuration.language;
  loadSkinScale = configuration.skinScale;

  if (stream)
    ReadPageRecord(*stream, parent_);
  else
    TVOZADEzarerElementBox::Create(engine_, this, parent_, node, nullptr);

  // Set after the build, so that a flex read from the record or the node does not stay in force on
  // a page.
  flex = 1;
  creationTime = GetTickCountAdv();
  if (engine) engine->OnPageCreated(this);
}

void TVOZADEzarerElementPage::Detach() {
  // The focus is given up first, while the element is still in the tree and can receive its
  // OnLostFocus.
  SetFocusedElement(nullptr, false);
  TVOZADEzarerElementBox::Detach();
  // The cache is emptied only after the box has let its elements go, because elements point to
  // bitmaps that the cache owns.
  resourceManager.Clear();
  for (TVOZADEzarerBackground& background : backgrounds) background.bitmap = nullptr;
}

// Nothing is deleted here. The page stays on the stack with closed set, and from then on Layout,
// Paint, SetFocusedElement and NeedsReload return early.
void TVOZADEzarerElementPage::ClosePage(bool value) {
  result = value;
  closed = true;
  visible = false;
  if (engine) engine->Wake();
}

void TVOZADEzarerElementPage::MarkForReload() {
  reloadMark = true;
  Invalidate();
}

void TVOZADEzarerElementPage::OnFocusChanged(TVOZADEzarerElement*) {}

int32_t TVOZADEzarerElementPage::RequiresOpenGL() { return 0; }

// The conditional operator binds last, so this reads as (an animation is held or pageAnimating) ?
// 1 : 0.
int32_t TVOZADEzarerElementPage::NeedsTicks() { return animations.animations.Count() > 0 || pageAnimating ? 1 : 0; }

void TVOZADEzarerElementPage::SetKeepAlive(bool) {}

void TVOZADEzarerElementPage::GetResourceUsage(int32_t& count, int32_t& bytes) const {
  count = resourceManager.resources.Count();
  bytes = resourceManager.GetMemorySize();
}

int32_t TVOZADEzarerElementPage::SingleInstanceMatch(const TVOZADEzarerElementPage&) const {
  return kSingleInstanceUnrelated;
}

bool TVOZADEzarerElementPage::NeedsReload() {
  if (closed || !engine) return false;
  const TVOZADEzarerConfiguration& configuration = engine->configuration;
  // A page below the top counts as having the right height whatever the screen does; the same
  // difference makes it reload once it is on top.
  const bool sameHeight = configuration.screenHeight == loadScreenHeight || !IsTopPage();
  // For a page built at scale 2.0, a change to 2.5 keeps it and a change to 2.6 asks for a reload.
  const bool nearScale = std::fabs(configuration.skinScale - loadSkinScale) <= 0.5f;
  return !(configuration.themeName == loadTheme && configuration.language == loadLanguage &&
           configuration.screenWidth == loadScreenWidth && sameHeight && nearScale);
}

int32_t TVOZADEzarerElementPage::GetMemoryUsage() {
  int32_t total = kPageMemoryUsage + resourceManager.GetMemorySize();
  for (int32_t i = 0; i < childElements.Count(); i++) total += childElements.Get(i)->GetMemoryUsage();
  if (scrollBar) total += scrollBar->GetMemoryUsage();
  return total;
}

// ---- attributes ----

void TVOZADEzarerElementPage::SetAttribute(const char* name_, const char* value) {
  if (!name_) return;
  if (!value) value = "";
  // The flags below take the exact text "true" as set; another value such as "1", or null, clears
  // them.
  const bool isTrue = DString(value) == "true";
  if (DString(name_) == "avoidChangeFocus") {
    avoidChangeFocus = isTrue;
  } else if (DString(name_) == "avoidPreviousPageBackgroundEffect") {
    avoidPreviousPageBackgroundEffect = isTrue;
  } else if (DString(name_) == "focusToFirstVisibleElementOnLoad") {
    focusToFirstVisibleElementOnLoad = isTrue;
  } else if (DString(name_) == "transition") {
    transition = DString(value) == "rtl" ? 1 : DString(value) == "fadein" ? 2 : 0;
  } else {
    TVOZADEzarerElementBox::SetAttribute(name_, value);
  }
}

DString TVOZADEzarerElementPage::GetAttribute(const char* name_) {
  DString text;
  if (!name_) return text;
  const DString key(name_);
  if (key == "avoidChangeFocus") {
    text = avoidChangeFocus ? "true" : "false";
  } else if (key == "avoidPreviousPageBackgroundEffect") {
    text = avoidPreviousPageBackgroundEffect ? "true" : "false";
  } else if (key == "transition") {
    text = transition == 1 ? "rtl" : transition == 2 ? "fadein" : "none";
  } else if (key == "focusToFirstVisibleElementOnLoad") {
    text << focusToFirstVisibleElementOnLoad;
  } else {
    return TVOZADEzarerElementBox::GetAttribute(name_);
  }
  return text;
}

// ---- layout and paint ----

void TVOZADEzarerElementPage::Relayout() { layoutPending = true; }

void TVOZADEzarerElementPage::Layout() {
  if (closed) return;
  // Sizes measured for the former layout must not be reused for the new bounds.
  ClearSizeCache();
  if (parent) {
    // Hosted in a frame: the frame places the page.
    parent->Relayout();
    // Cleared although no bounds were set here; otherwise each Paint of the hosted page would ask
    // the frame for a layout again.
    layoutPending = false;
    return;
  }
  const TVOZADEzarerConfiguration& configuration =
      engine ? engine->configuration : VOZADEzarerRecordsConfiguration();
  const int32_t screenWidth = configuration.screenWidth;
  const int32_t screenHeight = configuration.screenHeight;
  int32_t x = 0, y = 0, w = screenWidth, h = screenHeight;
  // Worked out anew at each layout: it stays true only when no size limit and no margin applies.
  coversScreen = true;
  // A page's maximum size is a card centred on the screen; on a screen smaller than the card
  // the card takes the screen's size, so that none of it lies outside.
  if (maximumWidth < kPageLimit) {
    // On a screen 1920 wide with maximumWidth 800, w is 800 and x is 960 - 400 = 560.
    w = std::min(maximumWidth, screenWidth);
    x = screenWidth / 2 - w / 2;
    coversScreen = false;
  }
  // Margins are applied after centring and the card is not centred again. With x 560 and w 800, a
  // GetLeft() of 20 gives x 580 and w 780; a GetRight() of 30 then only narrows it to 750.
  if (margin.left != 0) {
    x += margin.GetLeft();
    w -= margin.GetLeft();
    coversScreen = false;
  }
  if (margin.right != 0) {
    w -= margin.GetRight();
    coversScreen = false;
  }
  if (maximumHeight < kPageLimit) {
    h = std::min(maximumHeight, screenHeight);
    y = screenHeight / 2 - h / 2;
    coversScreen = false;
  }
  if (margin.top != 0) {
    y += margin.GetTop();
    h -= margin.GetTop();
    coversScreen = false;
  }
  if (margin.bottom != 0) {
    h -= margin.GetBottom();
    coversScreen = false;
  }
  SetBounds(x, y, w, h);
  // Cleared before the kept state goes back, so a Relayout requested while that happens stays
  // pending for the next Paint.
  layoutPending = false;
  GiveBackLaidOutState();
}

void TVOZADEzarerElementPage::Paint(IDC* idc, int32_t originX, int32_t originY) {
  // Runs ahead of the visibility test, so an invisible page that is painted still gets its bounds.
  if (layoutPending) Layout();
  // A page hosted in a frame is laid out by the frame's page.
  if (parent && keptState) GiveBackLaidOutState();
  if (!visible || closed) return;
  animations.Tick();
  TVOZADEzarerElementBox::Paint(idc, originX, originY);
}

// ---- events and commands ----

void TVOZADEzarerElementPage::OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) {
  if (button == 0 && enabled && !onCommand.IsEmpty()) {
    // A copy, since the handler may change onCommand while the command runs. After the call only
    // the caller's flag is written, no member of the page.
    const DString command = onCommand;
    RaiseCommand(command.c_str(), 0, 0, true);
    handled = true;
    return;
  }
  TVOZADEzarerElement::OnMouseUp(x, y, button, handled);
}

bool TVOZADEzarerElementPage::RaiseCommand(const char* command, int32_t, int32_t, bool) {
  // The record lives for this call only; OnCommand answers through its result field. A null
  // command is sent as an empty name.
  TVOZADEzarerCommand record(this, command ? command : "");
  OnCommand(record);
  return record.result;
}

void TVOZADEzarerElementPage::OnKeyUp(int32_t key, bool& handled, int32_t) {
  if (key != VK_ESCAPE) return;
  TVOZADEzarerCommand record(this, "cancel");
  OnCommand(record);
  handled = record.handled;
}

void TVOZADEzarerElementPage::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  // The four arrow codes are consecutive (left, up, right, down), so a range test covers them. The
  // key counts as handled even when FocusToward finds no control that way.
  if (!avoidChangeFocus && key >= VK_LEFT && key <= VK_DOWN) {
    FocusToward(key);
    handled = handled2 = true;
  }
  if (key == VK_TAB) {
    if (engine && engine->keysManager.shiftHeld)
      FocusPrevious();
    else
      FocusNext();
    handled = handled2 = true;
  }
  if (!handled) TVOZADEzarerElementBox::OnKeyDown(key, handled, handled2);
}

// ---- focus ----

TVOZADEzarerElementPage* TVOZADEzarerElementPage::GetOutermostPage() {
  TVOZADEzarerElementPage* working = this;
  // Each step climbs to the page of the frame that hosts the working page; the count bounds
  // a malformed (cyclic) chain.
  for (int32_t guard = 0; guard < 64; guard++) {
    TVOZADEzarerElement* host = working->parent;
    // The climb ends at a page without a host, or at a host that has no page or belongs to the
    // working page. For C framed in B, itself framed in A, C and B both answer A.
    if (!host || !host->page || host->page == working) break;
    working = host->page;
  }
  return working;
}

void TVOZADEzarerElementPage::SetFocusedElement(TVOZADEzarerElement* element, bool force) {
  if (closed) return;
  if (!force && avoidChangeFocus) return;
  // Climbs as GetOutermostPage does, but checks each page on the way: a closed one stops the move
  // even with force, one with avoidChangeFocus stops it unless forced.
  TVOZADEzarerElementPage* working = this;
  for (int32_t guard = 0; guard < 64; guard++) {
    TVOZADEzarerElement* host = working->parent;
    if (!host || !host->page || host->page == working) break;
    TVOZADEzarerElementPage* outer = host->page;
    if (outer->closed) return;
    if (!force && outer->avoidChangeFocus) return;
    working = outer;
  }
  // Looked up in the outermost page's tree; an element not found there becomes null, and the call
  // then clears the focus.
  TVOZADEzarerElement* target = working->FindByUniqueId(element ? element->uniqueId : -1);
  if (!element) target = nullptr;

  if (TVOZADEzarerElement* old = working->focusedElement) {
    // Noted before the handler runs, because afterwards the target may no longer exist to be
    // asked.
    const int32_t targetId = target ? target->uniqueId : -1;
    // Emptied before OnLostFocus, so that a non-null value afterwards can only come from a focus
    // move made meanwhile.
    working->focusedElement = nullptr;
    if (old->engine == engine) old->OnLostFocus(target);
    if (working->focusedElement) {
      // A handler moved the focus meanwhile: that choice stands.
      working->OnFocusChanged(working->focusedElement);
      return;
    }
    // The handler may have removed the target (a settings row storing its text rebuilds the
    // rows): it is looked up again, by its number, without touching it.
    if (target) target = working->FindByUniqueId(targetId);
  }
  working->focusedElement = target;
  if (target) {
    target->OnGotFocus();
    // A page not laid out yet has nothing to scroll: its elements have no places.
    if (!(engine && engine->pressed) && working->width > 0 && working->height > 0) target->ScrollIntoView();
  }
  // Read again instead of using target, since OnGotFocus may have moved the focus. Clearing the
  // focus sends no OnFocusChanged.
  if (working->focusedElement) working->OnFocusChanged(working->focusedElement);
}

bool TVOZADEzarerElementPage::IsTopPage() {
  if (!engine || engine->pages.Count() == 0) return false;
  if (engine->pages.Last() == this) return true;
  TVOZADEzarerElement* host = parent;
  return host && host->page && host->page != this && host->page->IsTopPage();
}

void TVOZADEzarerElementPage::SavePointerTargets(std::pair<DString, DString>& targets) {
  if (pressedElement) targets.first = pressedElement->GetInheritedName();
  if (hoverElement) targets.second = hoverElement->GetInheritedName();
}

void TVOZADEzarerElementPage::RestorePointerTargets(const std::pair<DString, DString>& targets) {
  // Without a saved name the pointer is left as it is, unlike RestoreFocusByName, which then
  // clears the focus.
  if (!targets.first.IsEmpty()) pressedElement = FindByName(targets.first.c_str());
  if (!targets.second.IsEmpty()) hoverElement = FindByName(targets.second.c_str());
}

void TVOZADEzarerElementPage::SaveFocusName() {
  savedFocusName = focusedElement ? focusedElement->name : DString();
}

void TVOZADEzarerElementPage::RestoreFocusByName() {
  // An empty name would match the first unnamed element: nothing was focused then.
  focusedElement = savedFocusName.IsEmpty() ? nullptr : FindByName(savedFocusName.c_str());
  savedFocusName = "";
}

// ---- popups ----

void TVOZADEzarerElementPage::ShowPopup(TVOZADEzarerElement* element) {
  if (!element) return;
  TVOZADEzarerElementPage* outer = GetOutermostPage();
  // The notes of popups closed since go (only open popups are looked at).
  std::vector<TPopupOrigin>& origins = outer->popupOrigins;
  origins.erase(std::remove_if(origins.begin(), origins.end(),
                               [outer, element](const TPopupOrigin& origin) {
                                 // A note for the same element is dropped too, so showing a popup
                                 // again leaves it a single, fresh note.
                                 return origin.popup == element || outer->popups.Find(origin.popup) < 0;
                               }),
                origins.end());
  TPopupOrigin origin;
  origin.popup = element;
  // Must be read before the focus moves into the popup below; after that the list is no longer the
  // focused element.
  if (auto* list = dynamic_cast<TVOZADEzarerElementListBox*>(outer->focusedElement)) {
    if (list->items.IsValid(list->selectedIndex)) {
      origin.row = list->selectedIndex;
      origin.rows = list->items.Count();
      origin.rowText = list->items.At(list->selectedIndex)->text;
    }
  }
  origins.push_back(origin);
  outer->popups.Add(element);
  // 0 stands for no remembered focus, and ClosePopup tests for it.
  element->tagValue = outer->focusedElement ? outer->focusedElement->uniqueId : 0;
  if (element->isFocusable) {
    outer->SetFocusedElement(element, false);
  } else {
    VectorP<TVOZADEzarerElement> list(10, 10, false);
    element->CollectDescendants(list, true);
    for (int32_t i = 0; i < list.Count(); i++) {
      TVOZADEzarerElement* candidate = list.Get(i);
      if (candidate->isFocusable && candidate->visible && candidate->enabled) {
        outer->SetFocusedElement(candidate, false);
        break;
      }
    }
  }
  outer->Invalidate();
}

const TVOZADEzarerElementPage::TPopupOrigin* TVOZADEzarerElementPage::PopupOrigin(const TVOZADEzarerElement* popup) {
  TVOZADEzarerElementPage* outer = GetOutermostPage();
  // The note of a closed popup stays in popupOrigins until the next ShowPopup, so being listed in
  // popups decides.
  if (!popup || outer->popups.Find(popup) < 0) return nullptr;
  for (const TPopupOrigin& origin : outer->popupOrigins)
    if (origin.popup == popup) return &origin;
  return nullptr;
}

void TVOZADEzarerElementPage::ClosePopup(TVOZADEzarerElement* element) {
  TVOZADEzarerElementPage* outer = GetOutermostPage();
  const int32_t index = outer->popups.Find(element);
  if (index >= 0) outer->popups.Remove(index);
  bool restored = false;
  if (element && element->tagValue != 0) {
    // Searched by number, because the element may have been removed while the popup was open.
    TVOZADEzarerElement* previous = outer->FindByUniqueId(static_cast<int32_t>(element->tagValue));
    if (previous) {
      outer->SetFocusedElement(previous, false);
      restored = true;
    }
  }
  outer->Invalidate();
  auto* menu = dynamic_cast<TVOZADEzarerElementMenu*>(element);
  if (menu && !menu->onHideCommand.IsEmpty()) {
    TVOZADEzarerCommand hidden(menu, menu->onHideCommand.c_str());
    outer->OnCommand(hidden);
  }
  // Assigned directly, so this path sends neither OnLostFocus nor OnFocusChanged.
  if (!restored) outer->focusedElement = nullptr;
}

void TVOZADEzarerElementPage::CloseAllPopups() {
  TVOZADEzarerElementPage* outer = GetOutermostPage();
  while (outer->popups.Count() > 0) {
    const int32_t before = outer->popups.Count();
    // Topmost first, so the focus goes back step by step: from a sub-menu to its menu, then to the
    // element that had it before.
    ClosePopup(outer->popups.Last());
    // A handler run by ClosePopup may open another popup. With 2 open, one closed and one added,
    // the count is 2 again, and the entry at index 1 is taken off without its hide command, so the
    // loop still advances.
    if (outer->popups.Count() >= before) outer->popups.Remove(before - 1);
  }
}
