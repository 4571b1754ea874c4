// TVOZADEzarerElementMenuItem: see ElementMenuItem.h.
#include "elements/ElementMenuItem.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "elements/ElementMenu.h"
#include "elements/ElementPage.h"
#include "elements/ElementToolBar.h"
#include "FicheroUMB.h"
#include "text/FontRenderer.h"
#include "IDC.h"
#include "core/VOZADEzarer.h"
#include "skin/VOZADEzarerXml.h"
#include "KeyCodes.h"

namespace {

// The label of the tool bar's overflow button, drawn as an arrow.
constexpr const char* kOverflowLabel = "AAA";

// value x scale, truncated.
int32_t Scaled(double value, double scale) { return VOZADEzarerScaleTrunc(value, scale); }

// A null bitmap counts as 0 pixels, so Paint can work out image sizes before it asks whether there
// is an image.
int32_t BitmapWidth(const TDibIG* bitmap) { return bitmap ? bitmap->GetWidth() : 0; }
// The height of a DIB can be negative when its rows run top-down; only its size matters here.
int32_t BitmapHeight(const TDibIG* bitmap) { return bitmap ? std::abs(bitmap->GetHeight()) : 0; }

// The upper limit is applied last and wins when the limits cross: Clamp(5, 10, 8) gives 8. Callers
// add up in 64 bits, and the result is narrowed only once it is within the limits.
int32_t Clamp(int64_t value, int32_t lowest, int32_t highest) {
  return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(value, lowest), highest));
}


TColorIG ElementMenuItemTransparentKey(TVOZADEzarer* engine) {
  return engine ? engine->configuration.transparentColour : VOZADEzarerRecordsConfiguration().transparentColour;
}

// A filled triangle in colour.
void Triangle(IDC* idc, TColorIG colour, TPointIG a, TPointIG b, TPointIG c) {
  const TPointIG points[3] = {a, b, c};
  idc->SetBrush(colour);
  idc->SetPen(colour);
  idc->Polygon(points, 3);
}

}  // namespace

TVOZADEzarerElementMenuItem::TVOZADEzarerElementMenuItem() {
  tag = "menuitem";
  backgrounds[kStateNormal].kind = TVOZADEzarerBackground::Colour;
  backgrounds[kStateNormal].colour = TColoresIG::F_White;
  borders[kStateNormal].style = TVOZADEzarerBorder::None;
  borders[kStatePressed].style = TVOZADEzarerBorder::None;
  borders[kStatePressed].width = 0;
  pack = kCenter;
  align = kAuto;
  // Truncated, so the padding is still 1 at a skin scale of 1.5 and becomes 2 at 2.0.
  const int32_t one = Scaled(1.0, SkinScale());
  for (int32_t side = TVOZADEzarerPadding::Left; side <= TVOZADEzarerPadding::Bottom; side++)
    padding.values[side] = one;
  // Matters only for items that repeat their command: OnMouseDown starts the timer for those
  // alone.
  timerInterval = 50;
  // Tab and the up and down arrows in OnKeyDown pass over siblings without this flag.
  isFocusable = true;
  foregrounds[kStateDisabled] = TColoresIG::F_LtGray;
  onCommandSound = VOZADEzarerRecordsConfiguration().soundClick;
}

void TVOZADEzarerElementMenuItem::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                         TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElementBox::Create(engine_, page_, parent_, node, stream);
  TVOZADEzarerResourceManager* resources = page ? &page->resourceManager : nullptr;
  if (stream) {
    int number = 0;
    // The fields are read in the order Save writes them, straight after the box's part. The
    // checked state travels as an int, hence the detour through number.
    TFicheroUMB& in = *stream;
    in >> inToolBar >> number >> showcheck >> showImage >> showLabel >> imagePressedName >> imageDisabledName >>
        raiseMultipleCommandsWhenPressed >> imageScale;
    checked = number;
    // The record carries only names; the bitmaps come from the page's resource manager, so without
    // a page this lookup is skipped.
    if (resources && !imagePressedName.IsEmpty()) imagePressed = resources->GetBitmap(imagePressedName.c_str());
    if (resources && !imageDisabledName.IsEmpty()) imageDisabled = resources->GetBitmap(imageDisabledName.c_str());
  } else if (node) {
    // The current value is passed as the default, so an attribute missing from the node leaves the
    // field as it was. A value that is present must be exactly "true" to set it.
    auto flag = [node](const char* name, bool current) {
      return node->GetAttributeString(name, current ? "true" : "false") == "true";
    };
    checked = flag("checked", checked != 0) ? 1 : 0;
    showcheck = flag("showcheck", showcheck);
    showImage = flag("showImage", showImage);
    showLabel = flag("showLabel", showLabel);
    raiseMultipleCommandsWhenPressed = flag("raiseMultipleCommandsWhenPressed", raiseMultipleCommandsWhenPressed);
    imageScale = node->GetAttributeFloat("imageScale", imageScale);
    if (resources) {
      const DString pressedName = node->GetAttributeString("imagePressed", "");
      const DString disabledName = node->GetAttributeString("imageDisabled", "");
      imagePressed = pressedName.IsEmpty() ? nullptr : resources->GetBitmap(pressedName.c_str());
      imageDisabled = disabledName.IsEmpty() ? nullptr : resources->GetBitmap(disabledName.c_str());
    }
  }
  const TVOZADEzarerConfiguration& config = engine ? engine->configuration : VOZADEzarerRecordsConfiguration();
  if (resources && !config.commonCheck.IsEmpty()) checkBitmap = resources->GetBitmap(config.commonCheck.c_str());
  // The actual parent has the last word. The value read from a record is overwritten here, but it
  // must still be read to keep the stream in step.
  inToolBar = dynamic_cast<TVOZADEzarerElementToolBar*>(parent) != nullptr;
}

// ---- sizes ----

float TVOZADEzarerElementMenuItem::ImageScale() const { return imageScale > 0.1f ? imageScale : SkinScale(); }

// Only the first child counts. If it is something other than a menu the result is null, and a
// click then raises the command instead of opening anything.
TVOZADEzarerElementMenu* TVOZADEzarerElementMenuItem::SubMenu() const {
  return childElements.Count() > 0 ? dynamic_cast<TVOZADEzarerElementMenu*>(childElements.Get(0)) : nullptr;
}

// Without an engine both sizes stay 0, and the item is sized from its image, padding and border
// alone.
void TVOZADEzarerElementMenuItem::MeasureLabel(const DString& text, int32_t& w, int32_t& h) {
  w = h = 0;
  if (!engine) return;
  TVOZADEzarerTextSize size;
  engine->MeasureText(size, font, text, 10000, kTextSingleLine);
  w = size.width;
  h = size.height;
}

// Takes the taller of text and image, not their sum. With text 14 high, an image of 16 at scale
// 1.5 (24), paddings of 1 and a border of 1, the height is 24 + 2 + 2 = 28. The width passed in is
// ignored.
int32_t TVOZADEzarerElementMenuItem::GetPreferredHeight(int32_t) {
  const float s = ImageScale();
  int32_t textWidth = 0, t = 0;
  MeasureLabel(label, textWidth, t);
  if (imageBitmap) t = std::max(t, Scaled(BitmapHeight(imageBitmap), s));
  const int64_t total =
      int64_t{t} + padding.GetTop() + padding.GetBottom() + 2 * int64_t{borders[kStateNormal].width};
  // The minimum is applied first and the maximum last, so the maximum wins if they conflict.
  return Clamp(std::max<int64_t>(total, minimumHeight), INT32_MIN, maximumHeight);
}

// Adds up the parts Paint will lay out side by side. For a popup entry at scale 1 with a frame of
// 4, a label of 60, an image of 16 with an inner gap of 4, and a sub-menu, the width is 4 + 60 +
// 20 + 8 + 8 = 100.
int32_t TVOZADEzarerElementMenuItem::GetPreferredWidth(int32_t) {
  const float s = ImageScale();
  const float skin = SkinScale();
  const int64_t frame =
      int64_t{padding.GetLeft()} + padding.GetRight() + 2 * int64_t{borders[kStateNormal].width};
  int64_t total = frame;
  if (label.IsEmpty() || !showLabel) {
    total += imageBitmap ? Scaled(BitmapWidth(imageBitmap), s) : 0;
  } else if (label == kOverflowLabel) {
    int32_t w = 0, h = 0;
    // Paint draws an arrow in place of this label, so room for one letter plus a small scaled
    // margin is enough.
    MeasureLabel(DString("A"), w, h);
    total += int64_t{w} + Scaled(4.0, skin);
  } else {
    int32_t w = 0, h = 0;
    MeasureLabel(label, w, h);
    total += w;
    if (showImage && imageBitmap) total += int64_t{Scaled(BitmapWidth(imageBitmap), s)} + padding.GetInner();
    if (childElements.Count() > 0) total += Scaled(8.0, skin);
    // A fixed extra for popup entries, not scaled with the skin.
    if (!inToolBar) total += 8;
  }
  return Clamp(std::max<int64_t>(total, minimumWidth), INT32_MIN, maximumWidth);
}

// ---- painting ----

void TVOZADEzarerElementMenuItem::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc) return;
  const float s = ImageScale();
  const TRectIG outer(originX + left, originY + top, originX + left + GetWidth(), originY + top + GetHeight());
  const int32_t b = borders[kStateNormal].width;
  TRectIG content(outer.left + b + padding.GetLeft(), outer.top + b + padding.GetTop(),
                  outer.right - b - padding.GetRight(), outer.bottom - b - padding.GetBottom());
  const bool rightToLeft = engine ? engine->configuration.rightToLeft : VOZADEzarerRecordsConfiguration().rightToLeft;
  // kAuto is settled once here by the reading direction, so the code below only has to deal with
  // start, centre and end.
  const int32_t effectiveAlign = align == kAuto ? (rightToLeft ? kEnd : kStart) : align;

  TVOZADEzarerElementMenu* subMenu = SubMenu();
  // An item whose sub-menu is showing keeps the pressed look for as long as the sub-menu is a
  // popup.
  const bool subMenuOpen = subMenu && subMenu->IsPopup();
  // The order of the tests sets the precedence: disabled beats everything, then come pressed, open
  // or checked, then focus, then hover. A tool-bar button does not look at the focus at all.
  // Background and text have separate states because a pressed button changes only its background.
  int32_t backState = kStateNormal, textState = kStateNormal;
  if (!IsEnabled()) {
    backState = textState = kStateDisabled;
  } else if (!inToolBar) {
    if (pressed || subMenuOpen || checked != 0)
      backState = textState = kStatePressed;
    else if (IsFocused())
      backState = textState = kStateFocus;
    else if (hover)
      backState = textState = kStateHover;
  } else {
    if (subMenuOpen || checked != 0) {
      backState = textState = kStatePressed;
    } else if (pressed) {
      backState = kStatePressed;  // the text keeps the normal colour
    } else if (hover) {
      backState = textState = kStateHover;
    }
  }
  const TColorIG textColour = foregrounds[textState];
  backgrounds[backState].Paint(idc, outer, -1);
  borders[backState].Paint(idc, outer);

  const bool hasImage = imageBitmap != nullptr;
  const int32_t imageWidth = Scaled(BitmapWidth(imageBitmap), s);
  // Like the width, this is 0 without an image, so both are usable either way.
  const int32_t imageHeight = Scaled(BitmapHeight(imageBitmap), s);
  // The image stands at the content's left edge; the label's room starts after it.
  const int32_t contentLeft = content.left;
  if (label == kOverflowLabel && !hasImage) {
    const int32_t l = content.left + Scaled(1.0, s), t = content.top + Scaled(2.0, s);
    const int32_t r = content.left + Scaled(9.0, s), bo = content.top + Scaled(6.0, s);
    // The arrow's direction follows the origin passed in: beyond 200 across it points left;
    // otherwise it points down when the origin is less than 50 from the top, and up when it is
    // lower.
    if (originX > 200)
      Triangle(idc, textColour, TPointIG(r, t - 2), TPointIG(r, bo + 2), TPointIG(l, (t + bo) / 2));
    else if (originY < 50)
      Triangle(idc, textColour, TPointIG(l, t), TPointIG(r, t), TPointIG((l + r) / 2, bo));
    else
      Triangle(idc, textColour, TPointIG(l, bo), TPointIG(r, bo), TPointIG((l + r) / 2, t));
  } else if (showLabel && !label.IsEmpty()) {
    if (showImage && hasImage) {
      // The label gives up the image's width and the inner gap on the side where it starts. A
      // centred label keeps the whole width. The narrowed content rectangle also feeds farShift
      // below, so moving this step would move the check and the image too.
      const int32_t room = imageWidth + padding.GetInner();
      if (effectiveAlign == kStart) content.left += room;
      if (effectiveAlign == kEnd) content.right -= room;
    }
    if (engine) {
      int32_t flags = kTextWordEllipsis | kTextSingleLine;
      if (effectiveAlign == kCenter) flags |= kTextCenter;
      if (effectiveAlign == kEnd) flags |= kTextRight;
      if (pack == kCenter) flags |= kTextVCenter;
      if (pack == kEnd) flags |= kTextBottom;
      // The text gets its own rectangle because content is used again for the arrow, the check and
      // the image.
      TRectIG textRect = content;
      engine->DrawText(idc, font, textColour, nullptr, label, textRect, flags, 0);
    }
  }

  if (!inToolBar && childElements.Count() > 0) {
    // The sub-menu arrow points forward: to the right at the right end, or to the left at
    // the left end of a right-to-left entry.
    const int32_t base = rightToLeft ? outer.left + Scaled(8.0, s) : outer.right - Scaled(8.0, s);
    // At scale 1 with the outer right edge at 200, the base stands at 192 and the tip at 196, and
    // the arrow is 8 high. Right to left from a left edge of 0, the base is at 8 and the tip at 4.
    const int32_t tip = rightToLeft ? base - Scaled(4.0, s) : base + Scaled(4.0, s);
    const int32_t middle = (content.top + content.bottom) / 2;
    const int32_t half = Scaled(4.0, s);
    Triangle(idc, textColour, TPointIG(base, middle - half), TPointIG(base, middle + half), TPointIG(tip, middle));
  }

  // Shift of the check and the image to the far side of a right-aligned label.
  const int32_t farShift = content.right - content.left + Scaled(4.0, s);
  const TColorIG key = ElementMenuItemTransparentKey(engine);
  // The check bitmap has two places: the right end of the content when images are turned off, or
  // the image's place when images are on but this item has none. An item with an image shows its
  // checked state through the pressed look and the pressed image, if it has one.
  if (showcheck && checked != 0 && checkBitmap) {
    const TRectIG source(0, 0, BitmapWidth(checkBitmap), BitmapHeight(checkBitmap));
    if (!showImage) {
      const TRectIG target(content.right - source.right, outer.top, content.right, outer.bottom);
      idc->StretchDIBits_Transparent(target, source, checkBitmap, key);
    } else if (!hasImage) {
      // A square as wide as the item is high: an item 20 high gives the check 20 by 20 pixels,
      // whatever the bitmap's own size.
      TRectIG target(outer.left, outer.top, outer.left + (outer.bottom - outer.top), outer.bottom);
      if (effectiveAlign == kEnd && !label.IsEmpty()) {
        target.left += farShift;
        target.right += farShift;
      }
      idc->StretchDIBits_Transparent(target, source, checkBitmap, key);
    }
  }

  if (showImage && hasImage) {
    int32_t x, y;
    if (showLabel) {
      x = contentLeft;
      // Centred on the height: an image of 16 in a content of 24 starts 4 pixels down.
      y = content.top + (content.bottom - content.top - imageHeight) / 2;
      // Puts the image behind a right-aligned label. At scale 1, with content from 0 to 100, an
      // image of 16 and an inner gap of 4, the label keeps 0 to 80, the shift is 84 and the image
      // covers 84 to 100.
      if (effectiveAlign == kEnd && !label.IsEmpty()) x += farShift;
    } else {
      x = outer.left + (outer.right - outer.left - imageWidth) / 2;
      y = outer.top + (outer.bottom - outer.top - imageHeight) / 2 - 1;
    }
    const TRectIG target(x, y, x + imageWidth, y + imageHeight);
    if (IsEnabled()) {
      // The pressed image is stretched to the normal image's target, so the layout does not jump
      // when the two differ in size. An open sub-menu switches the image only on a tool-bar
      // button.
      TDibIG* bitmap = imagePressed && ((inToolBar && subMenuOpen) || checked != 0 || pressed) ? imagePressed
                                                                                              : imageBitmap;
      const TRectIG source(0, 0, BitmapWidth(bitmap), BitmapHeight(bitmap));
      idc->StretchDIBits_Transparent(target, source, bitmap, key);
    } else if (imageDisabled) {
      const TRectIG source(0, 0, BitmapWidth(imageDisabled), BitmapHeight(imageDisabled));
      idc->StretchDIBits_Transparent(target, source, imageDisabled, key);
    } else {
      // The faded image is drawn through its own alpha plane, which the 16-bit form carries.
      // The image belongs to the page's resource cache and is shared with every other user
      // of it, so the 16-bit form is made on a copy.
      const TDibIG* faded = imageBitmap;
      // Declared outside the test below because faded may point at it until the drawing is done.
      // If the conversion fails, faded still points at the original image.
      TDibIG copy;
      if (imageBitmap->GetBits() != 16 && imageBitmap->ConvertDIB_16xAlpha(&copy)) faded = &copy;
      TAdvStetchDIBitsData data;
      data.mode = ADV_STRETCH_ALPHA;
      data.opacity = 128;
      const TRectIG source(0, 0, BitmapWidth(faded), BitmapHeight(faded));
      idc->StretchDIBits_Adv(target, source, faded, data);
    }
  }
}

// Goes straight to the element's test, whereas the attribute and key handlers here fall back to
// the box's.
TVOZADEzarerElement* TVOZADEzarerElementMenuItem::HitTest(int32_t x, int32_t y) {
  return TVOZADEzarerElement::HitTest(x, y);
}

// ---- attributes ----

void TVOZADEzarerElementMenuItem::SetAttribute(const char* name_, const char* value) {
  if (name_ && value) {
    struct Flag {
      const char* name;
      bool* target;
    };
    // Each name is paired with the field it sets, so a new flag needs one row here and one in
    // GetAttribute. The checked state is handled apart because it is a number, not a bool.
    const Flag flags[] = {{"showcheck", &showcheck},
                          {"showImage", &showImage},
                          {"showLabel", &showLabel},
                          {"raiseMultipleCommandsWhenPressed", &raiseMultipleCommandsWhenPressed}};
    if (std::strcmp(name_, "checked") == 0) {
      checked = IsTrue(value) ? 1 : 0;
      return;
    }
    for (const Flag& flag : flags) {
      if (std::strcmp(name_, flag.name) == 0) {
        *flag.target = IsTrue(value);
        return;
      }
    }
    if (std::strcmp(name_, "imagePressed") == 0 || std::strcmp(name_, "imageDisabled") == 0) {
      // An empty value, or an item without a page, clears the bitmap. The letter at index 5, just
      // after "image", tells the two names apart, and the comparisons above guarantee that it is
      // there.
      TDibIG* bitmap = page && *value ? page->resourceManager.GetBitmap(value) : nullptr;
      (name_[5] == 'P' ? imagePressed : imageDisabled) = bitmap;
      return;
    }
    if (std::strcmp(name_, "imageScale") == 0) {
      // Text that is not a number gives 0, and ImageScale then falls back to the skin scale, as it
      // does for any value up to 0.1.
      imageScale = static_cast<float>(std::atof(value));
      return;
    }
  }
  TVOZADEzarerElementBox::SetAttribute(name_, value);
}

DString TVOZADEzarerElementMenuItem::GetAttribute(const char* name_) {
  if (name_) {
    const struct {
      const char* name;
      bool value;
    } flags[] = {{"checked", checked != 0},
                 {"showcheck", showcheck},
                 {"showImage", showImage},
                 {"showLabel", showLabel},
                 {"raiseMultipleCommandsWhenPressed", raiseMultipleCommandsWhenPressed}};
    for (const auto& flag : flags)
      if (std::strcmp(name_, flag.name) == 0) return DString(flag.value ? "true" : "false");
    if (std::strcmp(name_, "imageScale") == 0) {
      char text[32];
      // The short form drops trailing zeros, so 1.50 is reported as "1.5"; it fits easily in the
      // buffer.
      std::snprintf(text, sizeof text, "%g", static_cast<double>(imageScale));
      return DString(text);
    }
    // The images are not reported by name. The empty answer is given here so that the question
    // does not go on to the box.
    if (std::strcmp(name_, "imagePressed") == 0 || std::strcmp(name_, "imageDisabled") == 0) return DString();
  }
  return TVOZADEzarerElementBox::GetAttribute(name_);
}

// ---- pointer, keys and timer ----

void TVOZADEzarerElementMenuItem::OnMouseEnter(int32_t, int32_t, int32_t) {}
void TVOZADEzarerElementMenuItem::OnMouseLeave(int32_t, int32_t, int32_t) {}
void TVOZADEzarerElementMenuItem::OnMouseMove(int32_t, int32_t, int32_t, bool&, uint32_t) {}

void TVOZADEzarerElementMenuItem::OnMouseDown(int32_t, int32_t, int32_t, uint32_t) {
  if (!IsEnabled()) return;
  if (raiseMultipleCommandsWhenPressed) {
    // Tells OnMouseUp whether the timer has raised the command during this press. Nothing is
    // raised on the press itself.
    repeated = false;
    // A press that arrives while the timer is still running does not start it again.
    if (timerRegistered) return;
    pressed = 1;
    StartTimer();
  } else {
    pressed = 1;
    if (engine) engine->PlaySound(onCommandSound);
  }
  Invalidate();
}

void TVOZADEzarerElementMenuItem::OnTimer() {
  if (!raiseMultipleCommandsWhenPressed) return;
  // Set before the command is raised, because the command may delete the item and nothing of it
  // may be touched afterwards.
  repeated = true;
  // A copy, so the text outlives the item if the command deletes it.
  const DString command = onCommand;
  RaiseCommand(command.c_str(), 0, 0, false);
}

void TVOZADEzarerElementMenuItem::OnMouseUp(int32_t x, int32_t y, int32_t, bool&) {
  if (!IsEnabled()) return;
  pressed = 0;
  // The repaint is asked for before any command: a command may delete the item.
  Invalidate();
  const DString command = onCommand;
  if (raiseMultipleCommandsWhenPressed) {
    StopTimer();
    // A press released before the first tick raises the command once, here. After three ticks it
    // has been raised three times and the release adds none.
    const bool raise = !repeated;
    // Reset before the raise, while the item is sure to exist.
    repeated = false;
    if (raise) RaiseCommand(command.c_str(), 0, 0, true);
    return;
  }
  // The point is relative to the item, and a release outside it cancels the click. Both edges
  // count as inside, so the (0, 0) that OnKeyDown passes for Enter and Space is accepted.
  if (x < 0 || x > GetWidth() || y < 0 || y > GetHeight()) return;
  // When the engine reports popupsClosed, a tool-bar button raises its command even though it has
  // a sub-menu, instead of opening that sub-menu.
  const bool pressClosedPopups = inToolBar && engine && engine->popupsClosed;
  if (pressClosedPopups || !SubMenu()) {
    // The popups are closed first, since after the command the item may no longer exist.
    if (TVOZADEzarerElementPage* owner = GetPage()) owner->CloseAllPopups();
    RaiseCommand(command.c_str(), 0, 0, false);
    return;
  }
  OpenSubMenu(x, y);
}

// Works in screen coordinates: measures the sub-menu, places it beside, above or below the item,
// fits it to the page, then shows it again together with the menus it hangs from. Without a
// sub-menu it closes the popups and raises the command instead.
void TVOZADEzarerElementMenuItem::OpenSubMenu(int32_t, int32_t y) {
  TVOZADEzarerElementPage* owner = GetPage();
  TVOZADEzarerElementMenu* menu = SubMenu();
  if (!menu) {
    if (owner) owner->CloseAllPopups();
    const DString command = onCommand;
    RaiseCommand(command.c_str(), 0, 0, false);
    return;
  }
  if (!owner) return;
  TRectIG P, I;
  owner->GetScreenRect(P);
  GetScreenRect(I);

  // Measured with the plain vertical layout and switched to the scrolling one afterwards, because
  // the bounds set below may be shorter than the height measured here.
  menu->layout = TVOZADEzarerBoxLayout::Vertical;
  const int32_t h = menu->GetPreferredHeight(1024);
  TRectIG R;
  R.left = I.left - 2;
  R.top = I.top + 2 + menu->margin.GetTop();
  R.bottom = I.top + 2 + h;
  const int32_t w = menu->GetPreferredWidth(R.bottom - R.top);
  R.right = R.left + w;
  menu->layout = TVOZADEzarerBoxLayout::VerticalScroll;

  auto move = [&R](int32_t dx, int32_t dy) {
    R.left += dx;
    R.right += dx;
    R.top += dy;
    R.bottom += dy;
  };
  if (inToolBar && y >= 50) {
    // With the item's top at 500, no margin and a menu 100 high, the bottom moves from 602 to 501
    // and the top to 401, so the menu overlaps the button by one pixel.
    move(0, I.top + 1 - R.bottom);  // opens above the button
  } else if (inToolBar) {
    // With the item's top at 10, no margin and a button 30 high, the menu's top goes from 12 to
    // 39, one pixel above the button's lower edge.
    move(2, GetHeight() - 3);  // opens below the button
  } else {
    R.left = I.right - 2;  // opens to the right, over the item's last two pixels
    R.right = I.right + w - 4;
  }

  // Shifts the menu whole before anything is cut: with a page bottom of 600 and a menu bottom of
  // 650, it moves up 51 and ends at 599.
  if (R.bottom > P.bottom) move(0, P.bottom - 1 - R.bottom);
  if (R.right > P.right) move(P.right - 1 - R.right, 0);
  // From here on the near edges win. The left is pinned at 0 and the top pushed down to 30 after
  // the shifts above, and the right and bottom are trimmed last, so a menu that is too big loses
  // its far end and keeps its first entries in place.
  if (R.left < 0) R.left = 0;
  if (R.top < 30) move(0, 30 - R.top);
  R.right = std::min(R.right, P.right);
  R.bottom = std::min(R.bottom, P.bottom);
  // Keeps at least 22 pixels free above the page's bottom edge, which is stricter than the limit
  // just before it.
  R.bottom = std::min(R.bottom, P.bottom - 22);
  menu->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);

  // The menus from the new sub-menu up to the tool-bar button (or the root), innermost first.
  VectorP<TVOZADEzarerElement> chain(4, 4, false);
  // Climbs from the new sub-menu through its parents. For menu B opened from an entry of menu A,
  // which hangs from a tool-bar button, the chain is B, A. Stopping at the button keeps the tool
  // bar itself out of the chain.
  for (TVOZADEzarerElement* e = menu; e; e = e->parent) {
    if (dynamic_cast<TVOZADEzarerElementMenu*>(e)) chain.Add(e);
    const auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(e);
    if (item && item->inToolBar) break;
  }

  bool selectable = false;
  for (int32_t i = 0; i < childElements.Count(); i++) {
    auto* child = dynamic_cast<TVOZADEzarerElementBox*>(childElements.Get(i));
    if (!child || child->tag != "menu") continue;
    for (int32_t j = 0; j < child->childElements.Count(); j++) {
      TVOZADEzarerElement* entry = child->childElements.Get(j);
      if (entry->enabled && entry->tag != "separator") selectable = true;
    }
  }
  // The menu can take the focus itself only when it is the item's sole child and holds no enabled
  // entry besides separators. In the other cases the focus is left to the entries.
  menu->isFocusable = childElements.Count() == 1 ? !selectable : false;

  // This also closes the menus the item sits in, so the whole chain is shown again. Going from the
  // last element to the first shows each outer menu before the one that hangs from it.
  owner->CloseAllPopups();
  for (int32_t i = chain.Count() - 1; i >= 0; i--) owner->ShowPopup(chain.Get(i));
}

void TVOZADEzarerElementMenuItem::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  if (!IsEnabled()) return;
  // Decides who moves the focus: inside a popup the item does it below, elsewhere the arrows and
  // Tab go on to the box.
  const bool inPopup = parent && parent->IsPopup();
  if (!inPopup && (key == VK_TAB || (key >= VK_LEFT && key <= VK_DOWN))) {
    // A button of a tool bar (or of a menu laid out in the page) is one of the page's
    // controls: the page moves the focus on from it.
    TVOZADEzarerElementBox::OnKeyDown(key, handled, handled2);
    return;
  }
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
      // Left and right are swallowed inside a popup; they neither open nor close a sub-menu.
      handled = true;
      return;
    case VK_TAB: {
      // Tab walks the popup's entries round, Shift+Tab back, as it walks a page's controls.
      handled = true;
      auto* box = dynamic_cast<TVOZADEzarerElementBox*>(parent);
      TVOZADEzarerElementPage* owner = GetPage();
      if (!box || !owner) return;
      const int32_t count = box->childElements.Count();
      // Stepping back is written as count - 1 so that the remainder never turns negative. With 4
      // entries and the focus on index 0, the first two tries are 3 % 4 = 3 and 6 % 4 = 2.
      const int32_t step = engine && engine->keysManager.shiftHeld ? count - 1 : 1;
      const int32_t at = box->childElements.Find(this);
      // Stops short of count, where the walk would be back at this item. If no other entry can
      // take the focus, it stays here.
      for (int32_t n = 1; n < count; n++) {
        TVOZADEzarerElement* sibling = box->childElements.Get((at + n * step) % count);
        if (sibling->isFocusable && sibling->visible && sibling->enabled) {
          owner->SetFocusedElement(sibling, false);
          return;
        }
      }
      return;
    }
    case VK_RETURN:
    case VK_SPACE: {
      handled = true;
      bool ignored = false;
      // Acts as a release at the item's corner, which is inside its bounds. Nothing may use the
      // item after this call.
      OnMouseUp(0, 0, 1, ignored);  // may delete the item
      return;
    }
    case VK_ESCAPE:
      // The menu's key-up closes it.
      if (parent && parent->IsPopup()) {
        handled = true;
        return;
      }
      TVOZADEzarerElementBox::OnKeyDown(key, handled, handled2);
      return;
    case VK_UP:
    case VK_DOWN: {
      handled = true;
      auto* box = dynamic_cast<TVOZADEzarerElementBox*>(parent);
      TVOZADEzarerElementPage* owner = GetPage();
      if (!box || !owner) return;
      const int32_t step = key == VK_UP ? -1 : 1;
      const int32_t count = box->childElements.Count();
      // Unlike Tab, the arrows stop at the first and last entry. Siblings that are hidden,
      // disabled or not focusable are passed over on the way.
      for (int32_t i = box->childElements.Find(this) + step; i >= 0 && i < count; i += step) {
        TVOZADEzarerElement* sibling = box->childElements.Get(i);
        if (sibling->isFocusable && sibling->visible && sibling->enabled) {
          owner->SetFocusedElement(sibling, false);
          return;
        }
      }
      return;
    }
    default:
      TVOZADEzarerElementBox::OnKeyDown(key, handled, handled2);
  }
}

void TVOZADEzarerElementMenuItem::OnKeyUp(int32_t key, bool& handled, int32_t heldMs) {
  if (!IsEnabled()) return;
  // The key-down has already acted on these keys; the release is consumed so that the box does not
  // see it.
  if (key == VK_RETURN || key == VK_SPACE) {
    handled = true;
    return;
  }
  if (key == VK_ESCAPE && parent && parent->IsPopup()) {
    handled = true;
    // Closes the menu this entry sits in, not a sub-menu of its own. OnKeyDown only consumed the
    // key, so the closing happens once, on release.
    if (TVOZADEzarerElementPage* owner = GetPage()) owner->ClosePopup(parent);
    return;
  }
  TVOZADEzarerElementBox::OnKeyUp(key, handled, heldMs);
}

// ---- copying and the compiled record ----

void TVOZADEzarerElementMenuItem::CopyFrom(const TVOZADEzarerElement* source) {
  if (!source || source == this) return;
  TVOZADEzarerElementBox::CopyFrom(source);
  const auto* other = dynamic_cast<const TVOZADEzarerElementMenuItem*>(source);
  // A source of another kind has given its box part by now and has nothing more to copy.
  if (!other) return;
  inToolBar = other->inToolBar;
  pressed = other->pressed;
  checked = other->checked;
  showcheck = other->showcheck;
  showImage = other->showImage;
  // Only the pointer is copied; both items then refer to the same bitmap.
  imagePressed = other->imagePressed;
  raiseMultipleCommandsWhenPressed = other->raiseMultipleCommandsWhenPressed;
  imageScale = other->imageScale;
}

void TVOZADEzarerElementMenuItem::Save(TFicheroUMB& stream) {
  // The box's part must come first, and the fields after it must keep the order in which Create
  // reads them, or every value from the first difference on would be misread.
  TVOZADEzarerElementBox::Save(stream);
  stream << inToolBar << static_cast<int>(checked) << showcheck << showImage << showLabel << imagePressedName
         << imageDisabledName << raiseMultipleCommandsWhenPressed << imageScale;
}
