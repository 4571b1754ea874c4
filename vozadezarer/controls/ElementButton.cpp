// TVOZADEzarerElementButton: see ElementButton.h. Also the helpers the simple controls share.
#include "controls/ElementButton.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "skin/Configuration.h"
#include "DibIG.h"
#include "elements/ElementAttributeTable.h"
#include "elements/ElementBox.h"
#include "elements/ElementPage.h"
#include "elements/ElementVScrollBar.h"
#include "FicheroUMB.h"
#include "IDC.h"
#include "records/MarginPadding.h"
#include "core/VOZADEzarer.h"
#include "KeyCodes.h"

// ---- helpers shared by the simple controls ----

const TVOZADEzarerConfiguration& VOZADEzarerControlConfiguration(const TVOZADEzarerElement& element) {
  // An element without an engine uses the shared records configuration, so the helpers below also
  // work before Create has linked one.
  return element.engine ? element.engine->configuration : VOZADEzarerRecordsConfiguration();
}

float VOZADEzarerControlSkinScale(const TVOZADEzarerElement& element) {
  return VOZADEzarerControlConfiguration(element).skinScale;
}

float VOZADEzarerControlImageScale(const TVOZADEzarerElement& element, float imageScale) {
  // A value of 0.1 or less counts as not set and follows the skin. With a skin scale of 1.5, an
  // imageScale of 0 gives 1.5, while 0.5 gives 0.5: an explicit scale replaces the skin scale and
  // is not multiplied by it.
  return imageScale > 0.1f ? imageScale : VOZADEzarerControlSkinScale(element);
}

int32_t VOZADEzarerControlResolvedAlign(const TVOZADEzarerElement& element) {
  if (element.align != TVOZADEzarerElement::kAuto) return element.align;
  return VOZADEzarerControlConfiguration(element).rightToLeft ? TVOZADEzarerElement::kEnd
                                                              : TVOZADEzarerElement::kStart;
}

bool VOZADEzarerControlCachedSize(TVOZADEzarerElement& element, bool forWidth, int32_t request, int32_t& result) {
  // Negative requests are never cached, because -1 marks the unused side of an entry. An entry
  // stored for -1 would hold -1 on both sides and match width and height queries alike.
  if (request < 0) return false;
  for (int32_t i = 0; i < element.sizeCache.Count(); i++) {
    // The side holding -1 tells the direction: a height computed for width 200 is stored as
    // forWidth 200, forHeight -1, so a width computed for height 200 cannot be mistaken for it.
    const TVOZADEzarerElement::cacheData& entry = *element.sizeCache.At(i);
    const bool match = forWidth ? entry.forWidth == request && entry.forHeight == -1
                                : entry.forHeight == request && entry.forWidth == -1;
    if (match) {
      result = entry.result;
      return true;
    }
  }
  return false;
}

// Adds without looking for an existing entry; the callers here store only after
// VOZADEzarerControlCachedSize has missed, which keeps duplicates out.
void VOZADEzarerControlStoreSize(TVOZADEzarerElement& element, bool forWidth, int32_t request, int32_t result) {
  if (request < 0) return;
  TVOZADEzarerElement::cacheData entry;
  entry.forWidth = forWidth ? request : -1;
  entry.forHeight = forWidth ? -1 : request;
  entry.result = result;
  element.sizeCache.Add(entry);
}

namespace {

// Text flags of the engine's text calls (the window system's DrawText values).
constexpr int32_t kCenter = 0x1;
constexpr int32_t kRight = 0x2;
constexpr int32_t kVCenter = 0x4;
constexpr int32_t kBottom = 0x8;
constexpr int32_t kSingleLine = 0x20;
constexpr int32_t kWordEllipsis = 0x40000;

// Truncates toward zero instead of rounding: 2.0 at scale 1.25 is 2.5 and becomes 2.
int32_t ScaledLength(double value, double scale) { return static_cast<int32_t>(value * scale); }

// The button's own attributes; other names go to the element.
const TVOZADEzarerAttributeRow<TVOZADEzarerElementButton> kElementButtonAttributes[] = {
    {"imagePressed", &TVOZADEzarerElementButton::imagePressed, &TVOZADEzarerElementButton::pressedBitmap},
    {"imageFocus", &TVOZADEzarerElementButton::imageFocus, &TVOZADEzarerElementButton::focusBitmap},
    {"imageDisabled", &TVOZADEzarerElementButton::imageDisabled, &TVOZADEzarerElementButton::disabledBitmap},
    {"autoPress", &TVOZADEzarerElementButton::autoPress},
    {"raiseMultipleCommandsWhenPressed", &TVOZADEzarerElementButton::raiseMultipleCommandsWhenPressed},
    {"wordEllipsis", &TVOZADEzarerElementButton::wordEllipsis},
    {"mix", &TVOZADEzarerElementButton::mix},
    {"onMultipleCommandEnd", &TVOZADEzarerElementButton::onMultipleCommandEnd},
    {"imageScale", &TVOZADEzarerElementButton::imageScale},
    {"imageAlign", &TVOZADEzarerElementButton::imageAlign, kPackAlignNames},
    {"imageOffsetX", &TVOZADEzarerElementButton::imageOffsetX},
    {"imageOffsetY", &TVOZADEzarerElementButton::imageOffsetY},
};

}  // namespace

// ---- life ----

TVOZADEzarerElementButton::TVOZADEzarerElementButton() {
  tag = "button";
  isFocusable = true;
  font.bold = true;
  align = kCenter;
  pack = kCenter;
  imageAlign = kAuto;
  timerInterval = 50;
  // The constructor receives no engine, so the sound and the scale come from the shared records
  // configuration. At scale 1.5 the paddings become 6 above and below and 3 at the sides.
  const TVOZADEzarerConfiguration& settings = VOZADEzarerRecordsConfiguration();
  onCommandSound = settings.soundButton;
  const float scale = settings.skinScale;
  padding.values[TVOZADEzarerPadding::Top] = padding.values[TVOZADEzarerPadding::Bottom] = ScaledLength(4.0, scale);
  padding.values[TVOZADEzarerPadding::Left] = padding.values[TVOZADEzarerPadding::Right] = ScaledLength(2.0, scale);
  borders[kStateNormal].style = TVOZADEzarerBorder::None;
  borders[kStateNormal].width = 0;
  backgrounds[kStateNormal].kind = TVOZADEzarerBackground::None;
}

TVOZADEzarerElementButton::~TVOZADEzarerElementButton() = default;

void TVOZADEzarerElementButton::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                       TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  // The element consumes its own part of the stream first; the reads below then follow the order
  // in which Save writes the button's fields.
  TVOZADEzarerElement::Create(engine_, page_, parent_, node, stream);
  if (stream) {
    TFicheroUMB& in = *stream;
    unsigned char alignByte = kAuto;
    int offsetX = 0, offsetY = 0;
    in >> imagePressed >> imageFocus >> imageDisabled >> autoPress >> raiseMultipleCommandsWhenPressed;
    in >> onMultipleCommandEnd >> imageScale >> alignByte >> wordEllipsis >> mix >> offsetX >> offsetY;
    // A value outside the alignment names (a damaged stream) keeps Auto.
    imageAlign = alignByte <= kAutoInvert ? static_cast<int32_t>(alignByte) : static_cast<int32_t>(kAuto);
    imageOffsetX = offsetX;
    imageOffsetY = offsetY;
  }
  // Runs for descriptions and streams alike, since both have filled in the image names by now. The
  // bitmaps come from the page's resource manager; without a page, or with an empty name, the
  // pointer is null and Paint falls back to another image.
  TVOZADEzarerResourceManager* resources = page ? &page->resourceManager : nullptr;
  const auto load = [resources](const DString& name) -> TDibIG* {
    return resources && !name.IsEmpty() ? resources->GetBitmap(name.c_str()) : nullptr;
  };
  pressedBitmap = load(imagePressed);
  focusBitmap = load(imageFocus);
  disabledBitmap = load(imageDisabled);
}

// ---- sizes ----

int32_t TVOZADEzarerElementButton::GetPreferredHeight(int32_t forWidth) {
  int32_t result = 0;
  if (VOZADEzarerControlCachedSize(*this, true, forWidth, result)) return result;
  const TDibIG* background = backgrounds[kStateNormal].bitmap;
  int32_t h = 0;
  // The first source found decides the height alone: background bitmap, then image, then text with
  // padding and borders. The background follows the skin scale, while the image may have a scale
  // of its own.
  if (background) {
    h = ScaledLength(background->GetAbsHeight(), VOZADEzarerControlSkinScale(*this));
  } else if (imageBitmap) {
    h = ScaledLength(imageBitmap->GetAbsHeight(), VOZADEzarerControlImageScale(*this, imageScale));
  } else {
    TVOZADEzarerTextSize size;
    if (engine && !label.IsEmpty()) engine->MeasureText(size, font, label, forWidth, 0);
    h = padding.GetTop() + padding.GetBottom() + 2 * borders[kStateNormal].width + size.height;
  }
  // The maximum is applied last and so wins over a larger minimum: minimum 40, maximum 30 and a
  // computed 20 give 30.
  result = std::min(maximumHeight, std::max(minimumHeight, h));
  VOZADEzarerControlStoreSize(*this, true, forWidth, result);
  return result;
}

int32_t TVOZADEzarerElementButton::GetPreferredWidth(int32_t forHeight) {
  int32_t result = 0;
  // forHeight serves only as the cache key; the width computed below does not depend on it.
  if (VOZADEzarerControlCachedSize(*this, false, forHeight, result)) return result;
  const TDibIG* background = backgrounds[kStateNormal].bitmap;
  int32_t w = 0;
  if (background)
    w = ScaledLength(background->GetWidth(), VOZADEzarerControlSkinScale(*this));
  else if (imageBitmap)
    w = ScaledLength(imageBitmap->GetWidth(), VOZADEzarerControlImageScale(*this, imageScale));
  TVOZADEzarerTextSize size;
  if (!imageBitmap && engine && !label.IsEmpty()) engine->MeasureText(size, font, label, -1, 0);
  // Unlike the height, the width is the larger of picture and text needs, so a long label widens a
  // button with a background: a bitmap 100 wide and a text of 120 with paddings of 2 and no border
  // give 124.
  w = std::max(w, padding.GetLeft() + padding.GetRight() + 2 * borders[kStateNormal].width + size.width);
  result = std::min(maximumWidth, std::max(minimumWidth, w));
  VOZADEzarerControlStoreSize(*this, false, forHeight, result);
  return result;
}

// ---- painting ----

void TVOZADEzarerElementButton::PlaceImage(const TRectIG& A, TRectIG& C, const TRectIG& S, TRectIG& D) {
  // Moves D, the scaled image, into place within A, the button's box, and with mix trims C, the
  // content box, so that the label painted afterwards stays beside the image. S is the unscaled
  // source.
  const int32_t p = VOZADEzarerControlResolvedAlign(*this);
  const int32_t aw = A.right - A.left;
  const int32_t dw = D.right - D.left;
  const int32_t dh = D.bottom - D.top;
  // d is the distance from the box's left edge to the image's centre; without mix the image is
  // centred.
  int32_t d = aw / 2;
  if (mix) {
    if (p == kEnd) {
      const int32_t ah = A.bottom - A.top;
      // In a box wider than high, the image is centred in a square at the right end: width 200,
      // height 40 and an image 24 wide give d = 180, so the image spans 168 to 192. Otherwise it
      // touches the right edge.
      d = aw > ah ? A.right - ah / 2 - A.left : A.right - dw / 2 - A.left;
    } else {
      d = dw / 2;
    }
  }
  const int32_t dy = A.top + (A.bottom - A.top) / 2 - dh / 2;
  if (imageAlign != kEnd) {
    D.Mueve(A.left + d - dw / 2, dy);
  } else {
    D.Mueve(0, dy);
    const float s = VOZADEzarerControlImageScale(*this, imageScale);
    // Here the horizontal edges are set outright, ending at the content's right edge, and only the
    // vertical position comes from the move above. A source 24 wide at scale 1.5 starts 36 pixels
    // before C.right.
    D.left = static_cast<int32_t>(C.right - S.Width() * s);
    D.right = C.right;
  }
  // The offsets are applied as they are, without scaling, and before C is trimmed, so the label
  // moves along with a shifted image.
  D.Mueve(imageOffsetX, imageOffsetY);
  if (mix) {
    if (p == kEnd)
      C.right = D.left;
    else if (imageAlign != kEnd)
      C.left = D.right;
    if (imageAlign != kEnd) {
      // The image shrinks by the corner radius on each side after C was trimmed, so the text keeps
      // its place. A radius of 4 at scale 1.5 takes 6 from each side and leaves 12 of a 24 pixel
      // image.
      const int32_t inset = ScaledLength(borders[kStateNormal].radius, VOZADEzarerControlSkinScale(*this));
      D.left += inset;
      D.top += inset;
      D.right -= inset;
      D.bottom -= inset;
    }
  }
}

void TVOZADEzarerElementButton::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc) return;
  // A is the whole button in target coordinates; C is what padding and border leave of it, and
  // PlaceImage may narrow it before the label is drawn.
  const TRectIG A(originX + left, originY + top, originX + left + GetWidth(), originY + top + GetHeight());
  const int32_t border = borders[kStateNormal].width;
  TRectIG C(A.left + padding.GetLeft() + border, A.top + padding.GetTop() + border,
            A.right - padding.GetRight() - border, A.bottom - padding.GetBottom() - border);

  const int32_t p = VOZADEzarerControlResolvedAlign(*this);
  int32_t flags = 0;
  if (p == kCenter) flags |= kCenter;
  if (p == kEnd) flags |= kRight;
  if (pack == kCenter) flags |= kVCenter | kSingleLine;
  if (pack == kEnd) flags |= kBottom | kSingleLine;
  if (wordEllipsis) flags |= kWordEllipsis;

  const bool isEnabled = enabled;
  const bool isPressed = pressed != 0;
  // showPressed lends the pressed look to the background, the border and an enabled button's
  // image; the text colour further down depends on pressed alone.
  const bool looksPressed = isPressed || showPressed != 0;
  const bool focused = IsFocused();
  // One state is chosen, in the order disabled, pressed, focus, hover, so a focused button under
  // the pointer shows its focus look.
  int32_t state = kStateNormal;
  if (!isEnabled) {
    state = kStateDisabled;
  } else if (looksPressed) {
    state = kStatePressed;
    // The focus background goes underneath and fills the whole box, so it shows wherever the
    // pressed background painted over it does not cover.
    if (focused) backgrounds[kStateFocus].Paint(idc, A);
  } else if (focused) {
    state = kStateFocus;
  } else if (hover) {
    state = kStateHover;
  }
  TRectIG inner = A;
  // The background is held inside the state's border, which is then painted on the full box.
  TVOZADEzarerBorder::InsetRect(inner, borders[state]);
  backgrounds[state].Paint(idc, inner);
  borders[state].Paint(idc, A);

  // The state image; a disabled button without its own image shows a grey copy.
  const TDibIG* bitmap = nullptr;
  // Declared outside the branches because bitmap may point to it until the image has been drawn;
  // in a narrower scope the pointer would dangle.
  TDibIG grey;
  if (!isEnabled) {
    if (disabledBitmap)
      bitmap = disabledBitmap;
    else if (isPressed && pressedBitmap)
      bitmap = pressedBitmap;
    else if (imageBitmap && imageBitmap->ConvertDIB_Grises(&grey))
      bitmap = &grey;
  } else if (looksPressed) {
    bitmap = pressedBitmap ? pressedBitmap : imageBitmap;
  } else if (focused) {
    bitmap = focusBitmap ? focusBitmap : imageBitmap;
  } else {
    bitmap = imageBitmap;
  }
  if (bitmap && bitmap->IsValid()) {
    // A DIB may carry a negative height for top-down rows, hence the absolute height for the
    // source rectangle.
    const TRectIG S(0, 0, bitmap->GetWidth(), bitmap->GetAbsHeight());
    TRectIG D;
    ScaleRectIG(S, D, VOZADEzarerControlImageScale(*this, imageScale));
    // Must come before the label is drawn, since it can trim C; without a valid bitmap C keeps its
    // full size.
    PlaceImage(A, C, S, D);
    idc->StretchDIBits_Transparent(D, S, bitmap, VOZADEzarerControlConfiguration(*this).transparentColour);
  }

  // The test is on the normal image and not on the state image chosen above: a button with only a
  // pressed image still shows its label.
  if (!label.IsEmpty() && (!imageBitmap || mix) && engine) {
    // The casing works on a copy: painting never changes the label.
    DString text = label;
    if (font.upperCase)
      text.A_Mayusculas(true);
    else if (font.lowercase)
      text.A_Minusculas(true);
    TColorIG colour = foregrounds[kStateNormal];
    if (!isEnabled)
      colour = foregrounds[kStateDisabled];
    else if (isPressed)
      colour = foregrounds[kStatePressed];
    else if (focused)
      colour = foregrounds[kStateFocus];
    else if (hover)
      colour = foregrounds[kStateHover];
    // The text call gets its own copy, so the shortcut below is painted with C exactly as
    // PlaceImage left it.
    TRectIG textRect = C;
    engine->DrawText(idc, font, colour, nullptr, text, textRect, flags, -1);
  }
  if (engine) shortcut.Paint(engine, idc, font, C);
}

// ---- attributes ----

void TVOZADEzarerElementButton::SetAttribute(const char* name_, const char* value) {
  VOZADEzarerTableOrBaseSetAttribute<TVOZADEzarerElement>(*this, kElementButtonAttributes, name_, value);
}

DString TVOZADEzarerElementButton::GetAttribute(const char* name_) {
  return VOZADEzarerTableOrBaseGetAttribute<TVOZADEzarerElement>(*this, kElementButtonAttributes, name_);
}

// ---- pointer and keys ----

void TVOZADEzarerElementButton::OnMouseDown(int32_t, int32_t, int32_t button, uint32_t time) {
  if (button != 0 || !enabled) return;
  if (linkedScrollBar) {
    const TDibIG* arrow = linkedScrollBar->upImage;
    const double h = arrow ? arrow->GetAbsHeight() : 0;
    const double scale = VOZADEzarerControlSkinScale(*this);
    // Turns the press into one on the linked bar's arrow, 10 pixels inside the arrow's inner edge.
    // An up image 20 high at scale 1.5 measures 30, so y is 20 for up, and 280 for down on a bar
    // 300 high. The up image's height serves for both ends.
    const int32_t y = linkedScrollUp ? static_cast<int32_t>(scale * h - 10.0)
                                     : static_cast<int32_t>(linkedScrollBar->height - scale * h + 10.0);
    linkedScrollBar->OnMouseDown(-12, y, 0, time);
  }
  // A toggle button flips here, on the press, and keeps the new value on release; OnMouseUp only
  // raises its command.
  if (autoPress) {
    pressed = pressed ? 0 : 1;
    Invalidate();
    return;
  }
  if (raiseMultipleCommandsWhenPressed) {
    // Cleared for each press, so the release can tell whether the timer has raised the command
    // since.
    repeatRaised = false;
    // A timer still running from an earlier press goes on; it is not started twice.
    if (timerRegistered) return;
    pressed = 1;
    StartTimer();
    Invalidate();
    return;
  }
  pressed = 1;
  Invalidate();
}

// Moves leave pressed untouched, even outside the button; the release point tested in OnMouseUp
// decides whether a plain button raises its command.
void TVOZADEzarerElementButton::OnMouseMove(int32_t, int32_t, int32_t, bool&, uint32_t) {}

void TVOZADEzarerElementButton::OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) {
  if (button != 0) return;
  // A button disabled between press and release drops its pressed state and timer and raises
  // nothing.
  if (!enabled) {
    pressed = 0;
    StopTimer();
    Invalidate();
    return;
  }
  if (linkedScrollBar) linkedScrollBar->OnMouseUp(x, y, 0, handled);
  if (autoPress) {
    // The name is copied first, so it stays valid through the call even if handling the command
    // changes onCommand. The other command calls do the same.
    const DString command = onCommand;
    RaiseCommand(command.c_str(), 0, 0, true);
    return;
  }
  pressed = 0;
  if (raiseMultipleCommandsWhenPressed) {
    StopTimer();
    // A release before the first timer tick still raises the command once; after repeats it adds
    // no further one. The end command, when set, follows in both cases.
    if (!repeatRaised) {
      const DString command = onCommand;
      RaiseCommand(command.c_str(), 0, 0, true);
    }
    if (!onMultipleCommandEnd.IsEmpty()) {
      const DString command = onMultipleCommandEnd;
      RaiseCommand(command.c_str(), 0, 0, false);
    }
    Invalidate();
    return;
  }
  Invalidate();
  // The coordinates are relative to the button and both edges count as inside. A release elsewhere
  // only takes back the pressed look, which is how a press is abandoned.
  if (x >= 0 && x <= GetWidth() && y >= 0 && y <= GetHeight()) {
    const DString command = onCommand;
    RaiseCommand(command.c_str(), 0, 0, true);
  }
}

void TVOZADEzarerElementButton::OnMouseLeave(int32_t, int32_t, int32_t) {
  hover = false;
  // Leaving ends the repeats but keeps pressed and repeatRaised, which the later release still
  // needs.
  if (raiseMultipleCommandsWhenPressed) StopTimer();
}

void TVOZADEzarerElementButton::OnContextMenu(int32_t, int32_t, bool&) {}

void TVOZADEzarerElementButton::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  if (key == VK_RETURN || key == VK_SPACE) {
    // The key press only changes the look; the command waits for OnKeyUp, so a key held down does
    // not raise it again with each repeated key event.
    pressed = 1;
    Invalidate();
    handled = true;
    return;
  }
  TVOZADEzarerElement::OnKeyDown(key, handled, handled2);
}

void TVOZADEzarerElementButton::OnChar(int32_t character, bool& handled, bool& handled2, int32_t extra) {
  // Enter and Space also arrive as characters 13 and 32. Their work is done in the key events, so
  // they are marked handled here and not passed to the element.
  if (character == 13 || character == 32) {
    handled = true;
    return;
  }
  TVOZADEzarerElement::OnChar(character, handled, handled2, extra);
}

void TVOZADEzarerElementButton::OnKeyUp(int32_t key, bool& handled, int32_t heldMs) {
  if (key == VK_RETURN || key == VK_SPACE) {
    pressed = 0;
    Invalidate();
    handled = true;
    const DString command = onCommand;
    RaiseCommand(command.c_str(), 0, 0, true);
    return;
  }
  TVOZADEzarerElement::OnKeyUp(key, handled, heldMs);
}

bool TVOZADEzarerElementButton::Click() {
  // Performs just the press: a plain button raises its command only at the release, a repeating
  // one at its timer ticks.
  OnMouseDown(0, 0, 0, engine ? engine->GetTicks() : 0);
  return false;
}

void TVOZADEzarerElementButton::CancelClick() {
  bool handled = false;
  // The point 0, 0 lies inside the button, so this is a full release: an enabled plain button
  // raises onCommand here.
  OnMouseUp(0, 0, 0, handled);
}

void TVOZADEzarerElementButton::OnTimer() {
  // autoPress takes precedence, as in OnMouseDown, where a toggle button returns before the timer
  // is started.
  if (!raiseMultipleCommandsWhenPressed || autoPress) return;
  if (!enabled) {
    pressed = 0;
    StopTimer();
    Invalidate();
    return;
  }
  // Tells OnMouseUp that this press has already raised its command. The press itself raises none,
  // so the first comes with the first tick.
  repeatRaised = true;
  const DString command = onCommand;
  RaiseCommand(command.c_str(), 0, 0, false);
}

// ---- copying and the compiled record ----

void TVOZADEzarerElementButton::CopyFrom(const TVOZADEzarerElement* source) {
  // The table covers the named attributes together with their bitmaps. The two press states have
  // no attribute name and are copied by hand, once the source has proved to be usable as a button.
  const auto* other = VOZADEzarerTableOrBaseCopyFrom<TVOZADEzarerElement>(*this, source, kElementButtonAttributes);
  if (!other) return;
  pressed = other->pressed;
  showPressed = other->showPressed;
}

void TVOZADEzarerElementButton::Save(TFicheroUMB& stream) {
  // The order and the types must match the reads in Create, because the stream carries no field
  // names here. The alignment takes a single byte, and the image offsets are stored unscaled, just
  // as PlaceImage applies them.
  TVOZADEzarerElement::Save(stream);
  stream << imagePressed << imageFocus << imageDisabled;
  stream << autoPress << raiseMultipleCommandsWhenPressed;
  stream << onMultipleCommandEnd;
  stream << imageScale;
  stream << static_cast<unsigned char>(imageAlign);
  stream << wordEllipsis << mix;
  stream << static_cast<int>(imageOffsetX) << static_cast<int>(imageOffsetY);
}
