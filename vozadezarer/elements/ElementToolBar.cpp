// TVOZADEzarerElementToolBar: see ElementToolBar.h.
#include "elements/ElementToolBar.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "elements/ElementMenuItem.h"
#include "elements/ElementPage.h"
#include "controls/ElementSeparator.h"
#include "FicheroUMB.h"
#include "core/VOZADEzarer.h"
#include "records/MarginPadding.h"

namespace {

// Large enough to lose against any ordinary position in FirstButtonLeft. A right-packed bar with
// no visible button is then missed by HitTest for ordinary coordinates.
constexpr int32_t kNoButtonLeft = 99999;

}  // namespace

TVOZADEzarerElementToolBar::TVOZADEzarerElementToolBar() {
  tag = "toolbar";
  layout = TVOZADEzarerBoxLayout::Horizontal;
  borders[kStateNormal].width = 0;
  borders[kStateNormal].style = TVOZADEzarerBorder::None;
}

void TVOZADEzarerElementToolBar::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                        TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElementMenu::Create(engine_, page_, parent_, node, stream);
  if (stream) {
    // The order of reading must match Save: the menu's part, the background, then padding, top
    // margin and left margin. The numbers are taken as they stand, because Save wrote them already
    // scaled.
    backgroundSubMenu.Read(*stream);
    int number = 0;
    *stream >> number;
    paddingSubMenu = number;
    *stream >> number;
    marginTopSubMenu = number;
    *stream >> number;
    marginLeftSubMenu = number;
  }
  if (page && !backgroundSubMenu.imageName.IsEmpty())
    backgroundSubMenu.bitmap = page->resourceManager.GetBitmap(backgroundSubMenu.imageName.c_str());
}

TVOZADEzarerElementMenu* TVOZADEzarerElementToolBar::OverflowMenu() const {
  // Null until SetBounds has run with at least one child, and again after ClearButtons, so callers
  // must test the result.
  if (!moreButton || moreButton->childElements.Count() == 0) return nullptr;
  return dynamic_cast<TVOZADEzarerElementMenu*>(moreButton->childElements.Get(0));
}

bool TVOZADEzarerElementToolBar::IsOverflowMenuOpen() {
  return moreButton && moreButton->childElements.Count() > 0 && moreButton->childElements.Get(0)->IsPopup();
}

void TVOZADEzarerElementToolBar::ClearButtons() {
  RemoveAllChildren();
  // The button was a child and is gone with the others; a pointer left behind would make SetBounds
  // use it instead of building a new one.
  moreButton = nullptr;
}

int32_t TVOZADEzarerElementToolBar::GetPreferredWidth(int32_t) {
  // Summed in 64 bits so that large margins or widths cannot overflow before the limits are
  // applied. Two buttons 40 wide with margins 2 + 2, in a bar with paddings 5 + 5 and no border,
  // give 98.
  int64_t total = int64_t{padding.GetLeft()} + padding.GetRight() + 2 * int64_t{borders[kStateNormal].width};
  for (int32_t i = 0; i < childElements.Count(); i++) {
    TVOZADEzarerElement* child = childElements.Get(i);
    if (!child->visible || child == moreButton) continue;
    total += int64_t{child->margin.GetLeft()} + child->margin.GetRight() + child->GetWidth();
  }
  // Moved buttons are counted too, so the answer is the width wanted for the whole row and does
  // not shrink once buttons have overflowed.
  if (TVOZADEzarerElementMenu* menu = OverflowMenu()) {
    for (int32_t i = 0; i < menu->childElements.Count(); i++) {
      TVOZADEzarerElement* entry = menu->childElements.Get(i);
      if (entry->visible && entry != moreButton) total += entry->GetWidth();
    }
  }
  total = std::min<int64_t>(std::max<int64_t>(total, minimumWidth), maximumWidth);
  return static_cast<int32_t>(std::max<int64_t>(total, INT32_MIN));
}

void TVOZADEzarerElementToolBar::MakeMoreButton() {
  // Needs at least one child, which SetBounds checks. The first button serves as the model for
  // size limits, backgrounds and borders, so the overflow button matches its neighbours.
  TVOZADEzarerElement* first = childElements.Get(0);
  auto* button = new TVOZADEzarerElementMenuItem;
  button->tagValue = 0;
  button->label = "AAA";
  button->checked = 0;
  button->showcheck = false;
  button->minimumWidth = first->minimumWidth;
  button->maximumWidth = first->maximumWidth;
  button->minimumHeight = first->minimumHeight;
  button->maximumHeight = first->maximumHeight;
  button->image = "commonToolBarButtonMore";
  button->backgrounds[kStateNormal] = first->backgrounds[kStateNormal];
  button->backgrounds[kStatePressed] = first->backgrounds[kStatePressed];
  button->borders[kStateNormal] = first->borders[kStateNormal];
  button->borders[kStatePressed] = first->borders[kStatePressed];
  button->onCommand = "AAA";
  moreButton = button;
  // Position 0 matters: SetBounds takes the button to move from index 1 and puts returning ones
  // back there.
  InsertChild(button, 0, nullptr, nullptr);  // Create fetches the image by its name
  if (!button->imageBitmap && page) button->imageBitmap = page->resourceManager.GetBitmap(button->image.c_str());

  auto* menu = new TVOZADEzarerElementMenu;
  menu->visible = false;
  for (int32_t i = 0; i < kStateCount; i++) menu->foregrounds[i] = foregrounds[i];
  menu->borders[kStateNormal] = borders[kStateNormal];
  menu->borders[kStateNormal].style = TVOZADEzarerBorder::Solid;
  menu->borders[kStatePressed] = borders[kStatePressed];
  menu->borders[kStateFocus] = borders[kStateFocus];
  menu->borders[kStateHover] = borders[kStateHover];
  menu->backgrounds[kStateNormal] = backgroundSubMenu;
  // Starts at the pressed state so that the normal background set just above stays in place.
  for (int32_t i = kStatePressed; i < kStateCount; i++) menu->backgrounds[i] = backgrounds[i];
  // The sub-menu settings are used only while the menu is being made. Changing them later has no
  // effect on an existing menu until ClearButtons lets a new one be built.
  menu->padding.AddToAll(paddingSubMenu);
  menu->margin.top = marginTopSubMenu;
  menu->margin.left = marginLeftSubMenu;
  menu->layout = TVOZADEzarerBoxLayout::VerticalScroll;
  // The menu becomes the button's first child, which is where OverflowMenu and IsOverflowMenuOpen
  // look for it.
  button->AddChild(menu, nullptr, nullptr);
}

void TVOZADEzarerElementToolBar::SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) {
  // Leaves before anything is touched: popups stay open and the old bounds remain.
  if (engine && engine->fixedScale) return;
  // Has to be read before the popups are closed, or the menu would always appear shut and would
  // not be reopened at the end.
  const bool wasOpen = IsOverflowMenuOpen();
  if (page) page->CloseAllPopups();
  if (!moreButton && childElements.Count() > 0) MakeMoreButton();
  TVOZADEzarerElementMenu* menu = OverflowMenu();
  if (!moreButton || !menu) {
    // An empty bar still takes its place, so its background and hit area follow it.
    TVOZADEzarerElementBox::SetBounds(left_, top_, width_, height_);
    return;
  }

  // Every overflowed button comes back; the menu's first entry is the last one moved.
  moreButton->visible = false;
  // Taking from the front and inserting at index 1 restores the order. From M A B C, moving A and
  // then B leaves M C and the menu B A; B returns first, giving M B C, then A, giving M A B C.
  while (menu->childElements.Count() > 0) {
    TVOZADEzarerElement* entry = menu->childElements.Get(0);
    menu->childElements.Remove(0);
    childElements.Add(entry, std::min(1, childElements.Count()));
    entry->parent = this;
    // Undoes what the move into the menu set: the right padding becomes 0 and the width is pinned
    // to the minimum again, unless the minimum is 0.
    entry->padding.values[TVOZADEzarerPadding::Right] = 0;
    if (entry->minimumWidth != 0) entry->maximumWidth = entry->minimumWidth;
    if (auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(entry)) {
      item->showLabel = false;
      item->inToolBar = true;
    }
  }

  const float scale = engine ? engine->configuration.skinScale : SkinScale();
  // One button is moved per turn and the row is arranged again, since each removal shifts the rest
  // and the overflow button itself takes room once shown. The bar loses a child each turn, so the
  // loop ends.
  for (;;) {
    TVOZADEzarerElementBox::SetBounds(left_, top_, width_, height_);
    bool overflow = false;
    for (int32_t i = 0; i < childElements.Count(); i++) {
      const TVOZADEzarerElement* child = childElements.Get(i);
      // A right-packed bar runs out of room on the left, a left-packed one on the right.
      if (child->visible && (child->left < 0 || child->left + child->width > width_)) overflow = true;
    }
    // With the more button and one button left, that button stays in the bar even when it
    // does not fit: an overflow menu holding every button would leave an empty bar.
    if (!overflow || childElements.Count() <= 2) break;
    // Shown only once something does not fit; the next arrangement then includes its width.
    moreButton->visible = true;
    TVOZADEzarerElement* child = childElements.Get(1);
    auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(child);
    // Only menu items and separators go into the menu; another child ends the pass with the
    // row as it stands.
    if (!item && !dynamic_cast<TVOZADEzarerElementSeparator*>(child)) break;
    // The child only changes lists and stays alive, so its parent pointer has to be set by hand
    // below.
    childElements.Remove(1);
    child->align = kAuto;
    child->padding.values[TVOZADEzarerPadding::Right] = VOZADEzarerScaleTrunc(10.0, scale);
    // Lifts the limit the button had in the bar, so that it can grow to hold its label in the
    // menu.
    child->maximumWidth = 9999;
    if (item) item->showLabel = true;
    child->parent = menu;
    // Added at the front, which keeps the last one moved first, as the return loop above expects.
    menu->childElements.Add(child, 0);
    if (childElements.Count() <= 2) break;
  }

  // Needed because the loop can end right after a button was moved or the overflow button was
  // shown, with the row not yet arranged for that.
  TVOZADEzarerElementBox::SetBounds(left_, top_, width_, height_);
  // A right-to-left language reads the row from the right: the buttons stand mirrored (the
  // first button and the overflow button at the right end), the same buttons in the bar.
  const bool rightToLeft = !keepsLeftToRight && (engine ? engine->configuration.rightToLeft
                                                        : VOZADEzarerRecordsConfiguration().rightToLeft);
  if (rightToLeft) {
    for (int32_t i = 0; i < childElements.Count(); i++) {
      TVOZADEzarerElement* child = childElements.Get(i);
      // In a bar 300 wide, a button at 10 with width 40 goes to 250. The mirroring must follow a
      // fresh arrangement, because applying it twice would put the buttons back.
      if (child->visible) child->SetBounds(width_ - child->left - child->width, child->top, child->width, child->height);
    }
  }
  // Sets the flags for buttons that never left the bar as well, the overflow button included; the
  // menu's entries get the opposite below.
  for (int32_t i = 0; i < childElements.Count(); i++) {
    if (auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(childElements.Get(i))) {
      item->showLabel = false;
      item->inToolBar = true;
    }
  }
  for (int32_t i = 0; i < menu->childElements.Count(); i++) {
    if (auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(menu->childElements.Get(i))) {
      item->showLabel = true;
      item->inToolBar = false;
    }
  }
  // The popups were closed at the start, so an open menu has to be opened again. The flag is not
  // reset here; that is left to whoever set it.
  if (reopenOverflowMenu || wasOpen) moreButton->OpenSubMenu(0, 0);
}

bool TVOZADEzarerElementToolBar::RightPacked() const {
  // Mirrored, a right-packed row stands at the left: the whole bar is its own.
  const bool rightToLeft = !keepsLeftToRight && (engine ? engine->configuration.rightToLeft
                                                        : VOZADEzarerRecordsConfiguration().rightToLeft);
  return layout == TVOZADEzarerBoxLayout::Horizontal && pack == kEnd && !rightToLeft;
}

int32_t TVOZADEzarerElementToolBar::FirstButtonLeft() const {
  int32_t smallest = kNoButtonLeft;
  for (int32_t i = 0; i < childElements.Count(); i++) {
    const TVOZADEzarerElement* child = childElements.Get(i);
    // The overflow button counts too when it is visible.
    if (child->visible) smallest = std::min(smallest, child->left);
  }
  return smallest;
}

void TVOZADEzarerElementToolBar::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!RightPacked()) {
    TVOZADEzarerElementMenu::Paint(idc, originX, originY);
    return;
  }
  TVOZADEzarerBackground& background = backgrounds[kStateNormal];
  const int32_t saved = background.paintOffsetX;
  // Changed only for the duration of the menu's painting and put back afterwards. With the first
  // button at 120 and a left padding of 8, the background starts 112 further right.
  background.paintOffsetX = FirstButtonLeft() - padding.GetLeft();
  TVOZADEzarerElementMenu::Paint(idc, originX, originY);
  background.paintOffsetX = saved;
}

TVOZADEzarerElement* TVOZADEzarerElementToolBar::HitTest(int32_t x, int32_t y) {
  // x is in the coordinates of the bar's parent, the buttons' positions in those of the bar, hence
  // the subtraction. With the bar at 50 and the first button at 120, x = 160 gives 110 and misses.
  if (RightPacked() && x - left < FirstButtonLeft()) return nullptr;
  return TVOZADEzarerElementBox::HitTest(x, y);
}

void TVOZADEzarerElementToolBar::SetAttribute(const char* name_, const char* value) {
  if (name_ && value) {
    if (std::strcmp(name_, "backgroundSubMenu") == 0) {
      backgroundSubMenu.Parse(value, page ? &page->resourceManager : nullptr);
      if (page && !backgroundSubMenu.imageName.IsEmpty())
        backgroundSubMenu.bitmap = page->resourceManager.GetBitmap(backgroundSubMenu.imageName.c_str());
      return;
    }
    // The two arrays run in parallel, so a name and its target must keep the same index. The
    // number is scaled on entry: "8" at scale 1.5 stores 12.
    int32_t* const targets[3] = {&paddingSubMenu, &marginTopSubMenu, &marginLeftSubMenu};
    const char* const names[3] = {"paddingSubMenu", "marginTopSubMenu", "marginLeftSubMenu"};
    for (int32_t i = 0; i < 3; i++) {
      if (std::strcmp(name_, names[i]) == 0) {
        const float scale = engine ? engine->configuration.skinScale : SkinScale();
        *targets[i] = VOZADEzarerScaleTrunc(AtoiInt32(value), scale);
        return;
      }
    }
  }
  // The menu's own attributes are not a tool bar's.
  TVOZADEzarerElementBox::SetAttribute(name_, value);
}

DString TVOZADEzarerElementToolBar::GetAttribute(const char* name_) {
  if (name_ && std::strcmp(name_, "href") == 0) return DString();
  return TVOZADEzarerElementBox::GetAttribute(name_);
}

void TVOZADEzarerElementToolBar::CopyFrom(const TVOZADEzarerElement* source) {
  if (!source || source == this) return;
  TVOZADEzarerElementMenu::CopyFrom(source);
  const auto* other = dynamic_cast<const TVOZADEzarerElementToolBar*>(source);
  // A source of another type has given what the menu can take, and the sub-menu settings here
  // stay. moreButton is not copied from a tool bar either, since it must point to a child of this
  // bar.
  if (!other) return;
  backgroundSubMenu = other->backgroundSubMenu;
  paddingSubMenu = other->paddingSubMenu;
  marginTopSubMenu = other->marginTopSubMenu;
  marginLeftSubMenu = other->marginLeftSubMenu;
}

void TVOZADEzarerElementToolBar::Save(TFicheroUMB& stream) {
  TVOZADEzarerElementMenu::Save(stream);
  // Create reads these back in the same order, so a change here needs the same change there.
  backgroundSubMenu.Write(stream);
  stream << static_cast<int>(paddingSubMenu) << static_cast<int>(marginTopSubMenu)
         << static_cast<int>(marginLeftSubMenu);
}
