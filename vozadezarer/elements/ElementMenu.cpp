// TVOZADEzarerElementMenu: see ElementMenu.h.
#include "elements/ElementMenu.h"

#include <algorithm>
#include <cstring>

#include "elements/ElementPage.h"
#include "FicheroUMB.h"
#include "core/VOZADEzarer.h"
#include "KeyCodes.h"

// Sets up, loads, saves and shows a vertical box of entries that can hang over its page as a popup
// or be handed to the engine's host. Create and Save mirror each other: the box's part of the
// record comes first, then the menu's own three fields, so a change on one side needs the same
// change on the other. Popup chooses its path by mode, and in the default mode it fixes the bounds
// before the page shows the menu. Key handling turns on IsPopup: the same keys that a popup
// consumes go on to the box when the menu is laid out in a page.
TVOZADEzarerElementMenu::TVOZADEzarerElementMenu() {
  tag = "menu";
  layout = TVOZADEzarerBoxLayout::Vertical;
  padding.Clear();
  // Must follow Clear, which would wipe it; at a skin scale of 1.5 the bottom padding becomes 3.
  padding.values[TVOZADEzarerPadding::Bottom] = VOZADEzarerScaleTrunc(2.0, SkinScale());
  margin.Clear();
  borders[kStateNormal].style = TVOZADEzarerBorder::Solid;
  borders[kStatePressed].style = TVOZADEzarerBorder::None;
  backgrounds[kStateNormal].kind = TVOZADEzarerBackground::Colour;
  backgrounds[kStateNormal].colour = TColorIG(TColoresIG::F_White);
}

void TVOZADEzarerElementMenu::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                     TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElementBox::Create(engine_, page_, parent_, node, stream);
  if (stream) ReadMenuPart(*stream);
}

void TVOZADEzarerElementMenu::ReadMenuPart(TFicheroUMB& stream) {
  int number = 0;
  stream >> onHideCommand >> showImages >> number;
  // A number other than 0 or 1 is kept as read; Popup then does nothing and GetAttribute answers
  // empty for mode.
  mode = number;
}

void TVOZADEzarerElementMenu::Paint(IDC* idc, int32_t originX, int32_t originY) {
  TVOZADEzarerElementBox::Paint(idc, originX, originY);
}

void TVOZADEzarerElementMenu::SetAttribute(const char* name_, const char* value) {
  if (name_ && value) {
    if (std::strcmp(name_, "onHideCommand") == 0) {
      onHideCommand = value;
      return;
    }
    if (std::strcmp(name_, "showImages") == 0) {
      // Only the exact word "true" sets the flag; "True" or "1" clears it.
      showImages = std::strcmp(value, "true") == 0;
      return;
    }
    if (std::strcmp(name_, "mode") == 0) {
      if (std::strcmp(value, "Default") == 0) mode = kModeDefault;
      if (std::strcmp(value, "Window") == 0) mode = kModeWindow;
      return;
    }
  }
  TVOZADEzarerElementBox::SetAttribute(name_, value);
}

DString TVOZADEzarerElementMenu::GetAttribute(const char* name_) {
  if (name_) {
    if (std::strcmp(name_, "showImages") == 0) return DString(showImages ? "true" : "false");
    if (std::strcmp(name_, "mode") == 0) {
      if (mode == kModeDefault) return DString("Default");
      if (mode == kModeWindow) return DString("Window");
      return DString();
    }
    // Nothing reads this attribute back; it has always answered "true".
    if (std::strcmp(name_, "onHideCommand") == 0) return DString("true");
  }
  return TVOZADEzarerElementBox::GetAttribute(name_);
}

// The range test works because the four arrow codes are contiguous, 37 to 40, in the order left,
// up, right, down.
void TVOZADEzarerElementMenu::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  // A popup keeps the arrows and Tab (its entries move the focus among themselves); a menu
  // in the page, a tool bar, lets the page move the focus.
  if (((key >= VK_LEFT && key <= VK_DOWN) || key == VK_TAB) && IsPopup()) {
    handled = true;
    return;
  }
  TVOZADEzarerElementBox::OnKeyDown(key, handled, handled2);
}

void TVOZADEzarerElementMenu::OnKeyUp(int32_t key, bool& handled, int32_t heldMs) {
  if (key == VK_RETURN || key == VK_SPACE) {
    handled = true;
    return;
  }
  if (key == VK_ESCAPE && IsPopup()) {
    // Escape counts as handled even when the menu has no page to close it.
    handled = true;
    if (TVOZADEzarerElementPage* owner = GetPage()) owner->ClosePopup(this);
    return;
  }
  TVOZADEzarerElementBox::OnKeyUp(key, handled, heldMs);
}

void TVOZADEzarerElementMenu::CopyFrom(const TVOZADEzarerElement* source) {
  if (!source || source == this) return;
  TVOZADEzarerElementBox::CopyFrom(source);
  // A source that is not a menu still hands over its box part.
  if (const auto* other = dynamic_cast<const TVOZADEzarerElementMenu*>(source)) onHideCommand = other->onHideCommand;
}

void TVOZADEzarerElementMenu::Save(TFicheroUMB& stream) {
  TVOZADEzarerElementBox::Save(stream);
  stream << onHideCommand << showImages << static_cast<int>(mode);
}

void TVOZADEzarerElementMenu::Popup(int32_t x, int32_t y, const char* hideCommand) {
  if (mode == kModeDefault) {
    const int32_t w = GetPreferredWidth(-1);
    const int32_t h = GetPreferredHeight(w);
    const TVOZADEzarerConfiguration& config =
        engine ? engine->configuration : VOZADEzarerRecordsConfiguration();
    // With a screen 800 wide, x = 700 and w = 200, x becomes 600. The sum is made in 64 bits so
    // that a large x cannot overflow it.
    if (int64_t{x} + w > config.screenWidth) x = config.screenWidth - w;
    if (int64_t{y} + h > config.screenHeight) y = config.screenHeight - h;
    // Runs after the pull-back: a menu 900 wide on a screen of 800 gives x = -100, which ends at
    // 0, so the top left corner stays in view.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    TVOZADEzarerElementPage* owner = GetPage();
    const int32_t pageWidth = owner ? owner->GetWidth() : w;
    const int32_t pageHeight = owner ? owner->GetHeight() : h;
    SetBounds(x, y, std::min(w, pageWidth), std::min(h, pageHeight));
    if (owner) owner->ShowPopup(this);
    onHideCommand = hideCommand ? hideCommand : "";
    Invalidate();
  } else if (mode == kModeWindow) {
    onHideCommand = hideCommand ? hideCommand : "";
    if (engine) engine->ShowMenuByHost(this, x, y);
  }
}
