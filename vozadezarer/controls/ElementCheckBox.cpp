// TVOZADEzarerElementCheckBox: see ElementCheckBox.h.
#include "controls/ElementCheckBox.h"
#include "elements/UserState.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "skin/Configuration.h"
#include "DibIG.h"
#include "elements/ElementAttributeTable.h"
#include "elements/ElementBox.h"
#include "controls/ElementButton.h"
#include "elements/ElementPage.h"
#include "elements/ElementVScrollBar.h"
#include "FicheroUMB.h"
#include "IDC.h"
#include "records/MarginPadding.h"
#include "core/VOZADEzarer.h"
#include "KeyCodes.h"

namespace {

// Separate bits, joined with | into the flags that the engine's MeasureText and DrawText take for
// the label.
constexpr int32_t kElementCheckBoxRight = 0x2;
constexpr int32_t kElementCheckBoxVCenter = 0x4;
constexpr int32_t kElementCheckBoxBottom = 0x8;
constexpr int32_t kWordBreak = 0x10;
constexpr int32_t kElementCheckBoxSingleLine = 0x20;
constexpr int32_t kElementCheckBoxWordEllipsis = 0x40000;

// How many parents ShownChecked looks at for a scrolling box.
constexpr int32_t kScrollAncestors = 4;


// Whether a resolved alignment lays the box out at the end. Only Start and Center put it at
// the start; every other value (End, Stretch, AutoInvert) counts as End, for painting and for
// the release zone alike.
bool AtEnd(int32_t alignment) {
  return alignment != TVOZADEzarerElement::kStart && alignment != TVOZADEzarerElement::kCenter;
}

// The check box's own attributes; other names go to the element.
const TVOZADEzarerAttributeRow<TVOZADEzarerElementCheckBox> kElementCheckBoxAttributes[] = {
    {"imageCheck", &TVOZADEzarerElementCheckBox::imageCheck, &TVOZADEzarerElementCheckBox::checkBitmap},
    {"imageFocus", &TVOZADEzarerElementCheckBox::imageFocus, &TVOZADEzarerElementCheckBox::focusBitmap},
    {"imageHover", &TVOZADEzarerElementCheckBox::imageHover, &TVOZADEzarerElementCheckBox::hoverBitmap},
    {"checked", &TVOZADEzarerElementCheckBox::checked},
    {"wordBreak", &TVOZADEzarerElementCheckBox::wordBreak},
    {"wordEllipsis", &TVOZADEzarerElementCheckBox::wordEllipsis},
    {"onlyUncheckOnImageClick", &TVOZADEzarerElementCheckBox::onlyUncheckOnImageClick},
    {"imageScale", &TVOZADEzarerElementCheckBox::imageScale},
    {"maxLines", &TVOZADEzarerElementCheckBox::maxLines},
};

}  // namespace

TVOZADEzarerElementCheckBox::TVOZADEzarerElementCheckBox() {
  tag = "checkbox";
  image = "commonCheckBox";
  // The focus and hover names are built from the box name, giving commonCheckBoxFocus and
  // commonCheckBoxHover. Only the names are set here; the bitmaps are looked up in Create.
  imageFocus = image;
  imageFocus << "Focus";
  imageHover = image;
  imageHover << "Hover";
  imageCheck = "commonCheck";
  align = kAuto;
  pack = kCenter;
  // The engine only arrives with Create, so the scale and the sound come from the records
  // configuration. Padding is fixed here in whole pixels, cut down: scale 1.25 gives 2 at the
  // sides and 5 for the inner gap.
  const TVOZADEzarerConfiguration& settings = VOZADEzarerRecordsConfiguration();
  const float scale = settings.skinScale;
  const int32_t side = static_cast<int32_t>(2 * scale);
  padding.values[TVOZADEzarerPadding::Left] = padding.values[TVOZADEzarerPadding::Top] = side;
  padding.values[TVOZADEzarerPadding::Right] = padding.values[TVOZADEzarerPadding::Bottom] = side;
  padding.values[TVOZADEzarerPadding::Inner] = static_cast<int32_t>(4 * scale);
  isFocusable = true;
  onCommandSound = settings.soundClick;
}

TVOZADEzarerElementCheckBox::~TVOZADEzarerElementCheckBox() = default;

void TVOZADEzarerElementCheckBox::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                         TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElement::Create(engine_, page_, parent_, node, stream);
  if (stream) {
    TFicheroUMB& in = *stream;
    // The fields must be read in exactly the order Save writes them, after the element's own part,
    // or everything behind the first mismatch is misread.
    int lines = -1;
    in >> imageCheck >> imageFocus >> imageHover >> checked >> wordBreak >> wordEllipsis >> onlyUncheckOnImageClick;
    in >> imageScale >> lines;
    maxLines = lines;
  }
  // Done after the record is read, so that names from the stream are the ones looked up. An empty
  // name, or no page, leaves the pointer as it was.
  if (page) {
    if (!imageCheck.IsEmpty()) checkBitmap = page->resourceManager.GetBitmap(imageCheck.c_str());
    if (!imageFocus.IsEmpty()) focusBitmap = page->resourceManager.GetBitmap(imageFocus.c_str());
    if (!imageHover.IsEmpty()) hoverBitmap = page->resourceManager.GetBitmap(imageHover.c_str());
  }
}

// ---- sizes ----

void TVOZADEzarerElementCheckBox::UpdateBoxSize() {
  // Only the image's height counts: 32 at scale 1.5 gives 48, used for both sides, so an image
  // that is not square is stretched to a square.
  if (imageBitmap)
    boxSize = static_cast<int32_t>(imageBitmap->GetAbsHeight() * VOZADEzarerControlImageScale(*this, imageScale));
  else
    boxSize = std::max(font.size, minimumHeight);
}

int32_t TVOZADEzarerElementCheckBox::GetPreferredHeight(int32_t forWidth) {
  // Runs before the cache is asked, so boxSize is fresh even when a stored height is returned.
  UpdateBoxSize();
  int32_t result = 0;
  if (VOZADEzarerControlCachedSize(*this, true, forWidth, result)) return result;
  const int32_t flags = wordBreak ? kWordBreak : 0;
  const int32_t border = borders[kStateNormal].width;
  const int32_t sides = padding.GetLeft() + padding.GetRight() + 2 * border;
  int32_t textHeight = 0;
  if (engine) {
    TVOZADEzarerTextSize size;
    // The label gets what the box leaves over: width 200, padding 2 + 2, border 1 on each side,
    // inner 4 and box 32 leave 158. An empty label is measured as "a" so that the control keeps
    // the height of a text line.
    if (label.IsEmpty())
      engine->MeasureText(size, font, DString("a"), forWidth, flags);
    else
      engine->MeasureText(size, font, label, forWidth - sides - padding.GetInner() - boxSize, flags);
    textHeight = size.height;
  }
  // With no line limit the font size is a floor; with a limit, the height of maxLines lines is a
  // ceiling and that floor does not apply.
  if (maxLines == -1)
    textHeight = std::max(textHeight, font.size);
  else if (engine)
    textHeight = std::min(textHeight, engine->GetTextHeight(font, label, maxLines, forWidth - sides));
  const int32_t h = textHeight + padding.GetTop() + padding.GetBottom() + 2 * border;
  // The maximum is applied last, so it wins if the limits cross: minimum 40 and maximum 30 give
  // 30.
  result = std::min(maximumHeight, std::max(minimumHeight, h));
  VOZADEzarerControlStoreSize(*this, true, forWidth, result);
  return result;
}

int32_t TVOZADEzarerElementCheckBox::GetPreferredWidth(int32_t forHeight) {
  UpdateBoxSize();
  int32_t result = 0;
  // forHeight only serves as the cache key; the width computed below does not depend on it.
  if (VOZADEzarerControlCachedSize(*this, false, forHeight, result)) return result;
  TVOZADEzarerTextSize size;
  if (engine && !label.IsEmpty()) engine->MeasureText(size, font, label, -1, wordBreak ? kWordBreak : 0);
  // For example inner 4, box 32, text 100, padding 2 + 2 and border 1 on each side give 142.
  const int32_t w = padding.GetInner() + boxSize + size.width + padding.GetLeft() + padding.GetRight() +
                    2 * borders[kStateNormal].width;
  result = std::min(maximumWidth, std::max(minimumWidth, w));
  VOZADEzarerControlStoreSize(*this, false, forHeight, result);
  return result;
}

// ---- painting ----

bool TVOZADEzarerElementCheckBox::ShownChecked() {
  if (!pressed) return checked;
  TVOZADEzarerElement* ancestor = parent;
  // The walk ends at the first parent that is not a box element, so a scrolling box beyond it has
  // no effect on the preview.
  for (int32_t i = 0; i < kScrollAncestors && ancestor; i++, ancestor = ancestor->parent) {
    auto* box = dynamic_cast<TVOZADEzarerElementBox*>(ancestor);
    if (!box) break;
    const TVOZADEzarerElementVScrollBar* bar = box->scrollBar;
    if (box->layout == TVOZADEzarerBoxLayout::VerticalScroll && bar &&
        (bar->resolvedMode == TVOZADEzarerElementVScrollBar::kModeIScroll ||
         bar->resolvedMode == TVOZADEzarerElementVScrollBar::kModeIScroll3))
      return checked;  // the press may become a drag: no preview
  }
  // Shows what a release would set; `checked` itself changes only in the release handlers.
  return !checked;
}

void TVOZADEzarerElementCheckBox::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc) return;
  // Painting may come without a size request before it, so the side is recomputed from the present
  // image and scale.
  UpdateBoxSize();
  const TRectIG A(originX + left, originY + top, originX + left + GetWidth(), originY + top + GetHeight());
  const bool focused = IsFocused();
  // Pressed has no look of its own here: a press shows only through the check mark that
  // ShownChecked previews.
  int32_t state = kStateNormal;
  if (!enabled)
    state = kStateDisabled;
  else if (focused)
    state = kStateFocus;
  else if (hover)
    state = kStateHover;
  backgrounds[state].Paint(idc, A);
  borders[state].Paint(idc, A);

  // The normal border's width is used in every state, as in the size operations, so box and label
  // do not shift when focus or hover changes the border.
  const int32_t border = borders[kStateNormal].width;
  const TRectIG C(A.left + padding.GetLeft() + border, A.top + padding.GetTop() + border,
                  A.right - padding.GetRight() - border, A.bottom - padding.GetBottom() - border);
  const float scale = VOZADEzarerControlSkinScale(*this);
  const int32_t inner = padding.GetInner();
  const int32_t p = VOZADEzarerControlResolvedAlign(*this);
  TRectIG B, T;
  int32_t flags = 0;
  const int32_t lineFlag = wordBreak ? kWordBreak : 0;
  if (AtEnd(p)) {
    // With content from 0 to 200, box 32 and inner 4, the box spans 168 to 200 and the label ends
    // at 164.
    B = TRectIG(C.right - boxSize, C.top, C.right, C.top + boxSize);
    T = TRectIG(C.left, C.top, C.right - inner - boxSize, C.bottom);
    flags = kElementCheckBoxRight | lineFlag;
  } else {
    // The box is moved right by one scaled pixel, taken from the inner gap: from 10 at scale 1.5 a
    // box of 32 spans 11 to 43, and with inner 4 the label starts at 46.
    B = TRectIG(static_cast<int32_t>(C.left + scale), C.top, static_cast<int32_t>(C.left + scale + boxSize),
                C.top + boxSize);
    T = TRectIG(C.left + inner + boxSize, C.top, C.right, C.bottom);
    flags = wordBreak ? kWordBreak : kElementCheckBoxSingleLine;
  }
  // The box was placed at the top of the content, so these are offsets from there: height 50 and
  // box 32 move it by 9. A box taller than the content gets a negative offset and sticks out above
  // and below. Start needs no move.
  if (pack == kCenter) {
    flags |= kElementCheckBoxVCenter;
    B.Mueve(0, C.Height() / 2 - boxSize / 2);
  } else if (pack == kEnd) {
    flags |= kElementCheckBoxBottom;
    B.Mueve(0, C.Height() - boxSize);
  }
  if (wordEllipsis) flags |= kElementCheckBoxWordEllipsis;

  // Same priority as the state above. This one colour serves the label, the drawn outline and the
  // drawn cross.
  TColorIG colour = foregrounds[kStateNormal];
  if (!enabled)
    colour = foregrounds[kStateDisabled];
  else if (focused)
    colour = foregrounds[kStateFocus];
  else if (hover)
    colour = foregrounds[kStateHover];
  idc->SetPen(colour, static_cast<int32_t>(scale));

  const TColorIG key = VOZADEzarerControlConfiguration(*this).transparentColour;
  // The plain box image decides whether images are used at all; focus and hover bitmaps only
  // replace it. Focus beats hover, and hover without a bitmap of its own borrows the focus one.
  if (imageBitmap) {
    const TDibIG* box = imageBitmap;
    if (focused && focusBitmap)
      box = focusBitmap;
    else if (hover && (hoverBitmap || focusBitmap))
      box = hoverBitmap ? hoverBitmap : focusBitmap;
    // The source size is that of the chosen bitmap, so variants of different sizes all fill the
    // same box.
    idc->StretchDIBits_Transparent(B, TRectIG(0, 0, box->GetWidth(), box->GetAbsHeight()), box, key);
  } else {
    idc->Rectangle_Arrodonit(B.left, B.top, B.right, B.bottom, static_cast<int32_t>(2 * scale));
  }

  // Drawn after the box and into the same rectangle, so the mark lies on top of it.
  if (ShownChecked()) {
    if (checkBitmap) {
      idc->StretchDIBits_Transparent(B, TRectIG(0, 0, checkBitmap->GetWidth(), checkBitmap->GetAbsHeight()),
                                     checkBitmap, key);
    } else {
      idc->Line(B.left, B.top, B.right, B.bottom);
      idc->Line(B.right, B.top, B.left, B.bottom);
    }
  }

  if (engine && !label.IsEmpty()) engine->DrawText(idc, font, colour, nullptr, label, T, flags, maxLines);
}

// ---- attributes ----

void TVOZADEzarerElementCheckBox::SetAttribute(const char* name_, const char* value) {
  // The one table serves setting, reading and copying, so a new attribute needs a row there;
  // Create and Save list the fields by hand and must be extended together.
  VOZADEzarerTableOrBaseSetAttribute<TVOZADEzarerElement>(*this, kElementCheckBoxAttributes, name_, value);
}

DString TVOZADEzarerElementCheckBox::GetAttribute(const char* name_) {
  return VOZADEzarerTableOrBaseGetAttribute<TVOZADEzarerElement>(*this, kElementCheckBoxAttributes, name_);
}

// ---- pointer and keys ----

void TVOZADEzarerElementCheckBox::OnMouseDown(int32_t, int32_t, int32_t button, uint32_t) {
  if (!enabled || button != 0) return;
  // The press only starts the preview; the state flips on release.
  pressed = 1;
  Invalidate();
}

void TVOZADEzarerElementCheckBox::OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) {
  if (!enabled || button != 0) {
    TVOZADEzarerElement::OnMouseUp(x, y, button, handled);
    return;
  }
  // Cleared before the position is tested, so a release outside ends the preview without flipping.
  pressed = 0;
  const int32_t w = GetWidth();
  const int32_t h = GetHeight();
  bool inside = false;
  // onlyUncheckOnImageClick restricts unchecking only: an unchecked box can still be checked by a
  // release on its label.
  if ((onlyUncheckOnImageClick && checked) || label.IsEmpty()) {
    UpdateBoxSize();
    // The zone includes the inner and side padding, edges counted. With width 200, box 32, inner 4
    // and padding 2 it is 162 to 200 at the end, or 0 to 38 at the start, over the full height.
    if (AtEnd(VOZADEzarerControlResolvedAlign(*this)))
      inside = w - boxSize - padding.GetInner() - padding.GetRight() <= x && x <= w;
    else
      inside = 0 <= x && x <= boxSize + padding.GetInner() + padding.GetLeft();
    inside = inside && 0 <= y && y <= h;
  } else {
    inside = 0 <= x && x <= w && 0 <= y && y <= h;
  }
  // Comes before the early return because the preview must be repainted away even when nothing
  // flips.
  Invalidate();
  if (!inside) return;
  // Flipped before the command is raised, so its handler sees the new state. The command text is
  // copied so that the pointer stays valid even if the handler changes onCommand.
  checked = !checked;
  const DString command = onCommand;
  RaiseCommand(command.c_str(), 0, 0, true);
}

void TVOZADEzarerElementCheckBox::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  // Key repeat only sets pressed again, as the flip waits for the key to come up. While disabled,
  // these keys go to the element like other keys.
  if (enabled && (key == VK_RETURN || key == VK_SPACE)) {
    pressed = 1;
    Invalidate();
    handled = true;
    return;
  }
  if (!handled) TVOZADEzarerElement::OnKeyDown(key, handled, handled2);
}

void TVOZADEzarerElementCheckBox::OnKeyUp(int32_t key, bool& handled, int32_t heldMs) {
  if (enabled && (key == VK_RETURN || key == VK_SPACE)) {
    pressed = 0;
    // A key has no position to test, so it also unchecks a box with onlyUncheckOnImageClick.
    checked = !checked;
    Invalidate();
    handled = true;
    const DString command = onCommand;
    RaiseCommand(command.c_str(), 0, 0, true);
    return;
  }
  if (!handled) TVOZADEzarerElement::OnKeyUp(key, handled, heldMs);
}

// ---- copying and the compiled record ----

void TVOZADEzarerElementCheckBox::CopyFrom(const TVOZADEzarerElement* source) {
  VOZADEzarerTableOrBaseCopyFrom<TVOZADEzarerElement>(*this, source, kElementCheckBoxAttributes);
}

void TVOZADEzarerElementCheckBox::Save(TFicheroUMB& stream) {
  // The element's part goes first because Create reads it first; the order below is the one Create
  // expects.
  TVOZADEzarerElement::Save(stream);
  stream << imageCheck << imageFocus << imageHover;
  stream << checked << wordBreak << wordEllipsis << onlyUncheckOnImageClick;
  stream << imageScale;
  stream << static_cast<int>(maxLines);
}

// ---- kept through a rebuild of the page ----

bool TVOZADEzarerElementCheckBox::SaveUserState(TVOZADEzarerUserState& state) {
  state.numbers = {checked ? 1 : 0};
  return true;
}

bool TVOZADEzarerElementCheckBox::RestoreUserState(const TVOZADEzarerUserState& state, bool laidOut) {
  // Once the page is laid out the present state is kept, yet true is still returned. Restoring
  // raises no command.
  if (!laidOut) checked = state.Number(0) != 0;
  return true;
}
