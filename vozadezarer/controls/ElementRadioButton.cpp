// TVOZADEzarerElementRadioButton: see ElementRadioButton.h.
#include "controls/ElementRadioButton.h"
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
#include "FicheroUMB.h"
#include "IDC.h"
#include "records/MarginPadding.h"
#include "core/VOZADEzarer.h"
#include "KeyCodes.h"

namespace {

// Draws a round mark with a label beside it and keeps one choice among the radio buttons of a box.
// A mouse release or a key press leads to Select, which updates the checked flags of the box's
// children, repaints and then raises the command. Create fetches the mark bitmaps from the page,
// and both measuring and painting fall back to fixed or drawn marks without them. The checked flag
// also travels through the attribute table, the compiled record and the user state, which set it
// without going through Select.
constexpr int32_t kCenterFlag = 0x1;
// Each flag is a single bit, so Paint can join them with OR and clear one with a mask. The values
// equal the Windows DrawText flags of the same meaning.
constexpr int32_t kElementRadioButtonRight = 0x2;
constexpr int32_t kElementRadioButtonVCenter = 0x4;
constexpr int32_t kElementRadioButtonBottom = 0x8;
constexpr int32_t kElementRadioButtonWordBreak = 0x10;
constexpr int32_t kElementRadioButtonSingleLine = 0x20;
constexpr int32_t kElementRadioButtonWordEllipsis = 0x40000;

// Side of the mark used for measuring when there is no unchecked bitmap.
constexpr int32_t kMeasuredMark = 16;


// Draws bitmap scaled by s with its centre on (x, y).
void DrawCentred(IDC* idc, const TDibIG* bitmap, float s, int32_t x, int32_t y, TColorIG key) {
  // The scaled size is truncated. The right edge is the left edge plus w, not x + w / 2, so an odd
  // size loses no pixel: w 15 at x 100 spans 93 to 108.
  const int32_t w = static_cast<int32_t>(bitmap->GetWidth() * s);
  const int32_t h = static_cast<int32_t>(bitmap->GetAbsHeight() * s);
  const TRectIG target(x - w / 2, y - h / 2, x - w / 2 + w, y - h / 2 + h);
  idc->StretchDIBits_Transparent(target, TRectIG(0, 0, bitmap->GetWidth(), bitmap->GetAbsHeight()), bitmap, key);
}

// The radio button's own attributes; other names go to the element.
const TVOZADEzarerAttributeRow<TVOZADEzarerElementRadioButton> kElementRadioButtonAttributes[] = {
    {"checked", &TVOZADEzarerElementRadioButton::checked},
    {"wordBreak", &TVOZADEzarerElementRadioButton::wordBreak},
    {"imageScale", &TVOZADEzarerElementRadioButton::imageScale},
    {"maxLines", &TVOZADEzarerElementRadioButton::maxLines},
};

}  // namespace

TVOZADEzarerElementRadioButton::TVOZADEzarerElementRadioButton() {
  tag = "radiobutton";
  align = kAuto;
  pack = kCenter;
  const TVOZADEzarerConfiguration& settings = VOZADEzarerRecordsConfiguration();
  // The gap between mark and text is truncated to whole pixels: a skin scale of 1.5 gives 6.
  padding.values[TVOZADEzarerPadding::Inner] = static_cast<int32_t>(4 * settings.skinScale);
  isFocusable = true;
  onCommandSound = settings.soundClick;
}

TVOZADEzarerElementRadioButton::~TVOZADEzarerElementRadioButton() = default;

void TVOZADEzarerElementRadioButton::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                            TVOZADEzarerElement* parent_, TVOZADEzarerXml* node,
                                            TFicheroUMB* stream) {
  TVOZADEzarerElement::Create(engine_, page_, parent_, node, stream);
  // The reads mirror Save: checked, imageScale, wordBreak, then the line limit as an int. This
  // order differs from that of the attribute table.
  if (stream) {
    int lines = -1;
    *stream >> checked >> imageScale >> wordBreak >> lines;
    maxLines = lines;
  }
  // The lookup happens for XML and stream alike, after the element's Create. Any bitmap may be
  // absent: Paint then draws a ring for a missing mark and skips a missing focus image.
  if (page) {
    uncheckedBitmap = page->resourceManager.GetBitmap("commonRadioButton");
    checkedBitmap = page->resourceManager.GetBitmap("commonRadioButtonChecked");
    focusBitmap = page->resourceManager.GetBitmap("commonRadioButtonFocus");
  }
}

// ---- sizes ----

int32_t TVOZADEzarerElementRadioButton::GetPreferredHeight(int32_t forWidth) {
  int32_t result = 0;
  // The result is cached for the width asked about, so a repeated layout at that width measures no
  // text.
  if (VOZADEzarerControlCachedSize(*this, true, forWidth, result)) return result;
  const int32_t border = borders[kStateNormal].width;
  const int32_t mark =
      uncheckedBitmap
          ? static_cast<int32_t>(uncheckedBitmap->GetAbsHeight() * VOZADEzarerControlImageScale(*this, imageScale))
          : kMeasuredMark;
  TVOZADEzarerTextSize size;
  if (engine && !label.IsEmpty()) {
    // The text wraps in what the mark leaves over. With width 200, side padding 4 each, border 1,
    // inner spacing 6 and a mark of 16, the room is 200 - 8 - 2 - 6 - 16 = 168.
    const int32_t room = forWidth - padding.GetLeft() - padding.GetRight() - 2 * border - padding.GetInner() - mark;
    engine->MeasureText(size, font, label, room, wordBreak ? kElementRadioButtonWordBreak : 0);
  }
  // The font size is the least text height, so an empty label or a missing engine still leaves
  // room for a line.
  const int32_t textHeight = std::max(font.size, size.height);
  const int32_t h = textHeight + padding.GetTop() + padding.GetBottom() + 2 * border;
  // The maximum is applied last and wins over a larger minimum.
  result = std::min(maximumHeight, std::max(minimumHeight, h));
  VOZADEzarerControlStoreSize(*this, true, forWidth, result);
  return result;
}

int32_t TVOZADEzarerElementRadioButton::GetPreferredWidth(int32_t forHeight) {
  int32_t result = 0;
  if (VOZADEzarerControlCachedSize(*this, false, forHeight, result)) return result;
  TVOZADEzarerTextSize size;
  if (engine && !label.IsEmpty()) engine->MeasureText(size, font, label, -1, 0);
  // The font size is added as the allowance for the mark, whatever the bitmap's own size.
  const int32_t w =
      padding.GetLeft() + padding.GetRight() + 2 * borders[kStateNormal].width + size.width + font.size;
  result = std::min(maximumWidth, std::max(minimumWidth, w));
  VOZADEzarerControlStoreSize(*this, false, forHeight, result);
  return result;
}

// ---- painting ----

void TVOZADEzarerElementRadioButton::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc) return;
  const TRectIG A(originX + left, originY + top, originX + left + GetWidth(), originY + top + GetHeight());
  const bool focused = IsFocused();
  int32_t state = kStateNormal;
  // Disabled outranks focus, and focus outranks hover. The pressed flag has no look of its own
  // here.
  if (!enabled)
    state = kStateDisabled;
  else if (focused)
    state = kStateFocus;
  else if (hover)
    state = kStateHover;
  backgrounds[state].Paint(idc, A);
  borders[state].Paint(idc, A);
  const TColorIG colour = foregrounds[state];

  // The normal border is used in every state, so content does not jump when focus or hover brings
  // a border of another width.
  const int32_t border = borders[kStateNormal].width;
  const TRectIG C(A.left + padding.GetLeft() + border, A.top + padding.GetTop() + border,
                  A.right - padding.GetRight() - border, A.bottom - padding.GetBottom() - border);
  const float s = VOZADEzarerControlImageScale(*this, imageScale);
  // The unchecked bitmap sets the mark size even when the button is checked, so the text stays in
  // place as the choice changes. Without it the mark is as high as the content.
  const int32_t d = uncheckedBitmap ? static_cast<int32_t>(uncheckedBitmap->GetAbsHeight() * s) : C.Height();
  const int32_t inner = padding.GetInner();
  const int32_t p = VOZADEzarerControlResolvedAlign(*this);
  int32_t px = 0;
  int32_t py = C.top + C.Height() / 2;
  TRectIG T;
  int32_t flags = 0;
  // Start and Center put the mark first; every other alignment puts it at the end.
  if (p == kStart || p == kCenter) {
    // With content starting at 10, a mark of 16 and inner spacing 6, the mark's centre is at 18
    // and the text starts at 32.
    px = C.left + d / 2;
    T = TRectIG(C.left + inner + d, C.top, C.right, C.bottom);
  } else {
    px = A.right - d / 2;
    T = TRectIG(A.left, A.top, A.right - inner - d, A.bottom);
    flags = kElementRadioButtonRight;
  }
  if (pack == kCenter) {
    // Windows-style vertical centring works only on a single line, so the two flags are set
    // together.
    flags |= kElementRadioButtonVCenter | kElementRadioButtonSingleLine;
  } else if (pack == kEnd) {
    flags |= kElementRadioButtonBottom;
    py += A.Height() - d;
  }
  if (wordBreak) {
    flags |= kElementRadioButtonWordBreak;
    // The stored align is tested here, not the resolved one, so Auto adds no flag of its own to
    // wrapped text.
    if (align == kCenter) flags |= kCenterFlag;
    if (align == kEnd) flags |= kElementRadioButtonRight;
    // Single-line would suppress the wrapping, so it is taken out again after pack Center may have
    // set it.
    flags &= ~kElementRadioButtonSingleLine;
  }
  flags |= kElementRadioButtonWordEllipsis;

  const TColorIG key = VOZADEzarerControlConfiguration(*this).transparentColour;
  // The focus image is drawn first so the mark lies on top of it, on the same centre.
  if ((focused || hover) && focusBitmap) DrawCentred(idc, focusBitmap, s, px, py, key);
  // Each state checks its own bitmap, so one missing image falls back to the drawn ring while the
  // other is still used.
  const TDibIG* mark = checked ? checkedBitmap : uncheckedBitmap;
  if (mark) {
    DrawCentred(idc, mark, s, px, py, key);
  } else {
    idc->SetBrush(TColorIG(0x000000));
    idc->SetPen(colour, 1);
    // A mark of 16 gives a ring of radius 8 and, when checked, a dot of radius 5.
    idc->Circle(px, py, d / 2);
    // A mark too small for the inner dot draws only the ring.
    if (checked && d / 2 - 3 > 0) idc->CircleSolid(px, py, d / 2 - 3);
  }

  if (engine && !label.IsEmpty()) engine->DrawText(idc, font, colour, nullptr, label, T, flags, maxLines);
}

// ---- attributes ----

void TVOZADEzarerElementRadioButton::SetAttribute(const char* name_, const char* value) {
  VOZADEzarerTableOrBaseSetAttribute<TVOZADEzarerElement>(*this, kElementRadioButtonAttributes, name_, value);
}

DString TVOZADEzarerElementRadioButton::GetAttribute(const char* name_) {
  return VOZADEzarerTableOrBaseGetAttribute<TVOZADEzarerElement>(*this, kElementRadioButtonAttributes, name_);
}

// ---- selection, pointer and keys ----

void TVOZADEzarerElementRadioButton::Select() {
  if (auto* box = dynamic_cast<TVOZADEzarerElementBox*>(parent)) {
    // Only direct children of the box form the group. Children of another type fail the cast and
    // are passed over; among the radio buttons just this one ends up checked.
    for (int32_t i = 0; i < box->childElements.Count(); i++) {
      auto* radio = dynamic_cast<TVOZADEzarerElementRadioButton*>(box->childElements.Get(i));
      if (radio) radio->checked = radio == this;
    }
  }
  Invalidate();
  // The flags are settled before the command is raised, so a handler reads the new choice. The
  // copy keeps the text alive should the handler change onCommand during the call.
  const DString command = onCommand;
  RaiseCommand(command.c_str(), 0, 0, true);
}

void TVOZADEzarerElementRadioButton::OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) {
  if (!enabled) {
    TVOZADEzarerElement::OnMouseUp(x, y, button, handled);
    return;
  }
  // The element's press (with onCommand) set the pressed flag; the release ends it.
  pressed = 0;
  Select();
}

void TVOZADEzarerElementRadioButton::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  // The key is taken even if it arrives already handled. A disabled button passes it to the
  // element like any other key.
  if (enabled && (key == VK_RETURN || key == VK_SPACE)) {
    // A chosen button stays chosen: the key is taken and nothing is raised again.
    if (!checked) Select();
    handled = handled2 = true;
    return;
  }
  if (!handled) TVOZADEzarerElement::OnKeyDown(key, handled, handled2);
}

// ---- copying and the compiled record ----

void TVOZADEzarerElementRadioButton::CopyFrom(const TVOZADEzarerElement* source) {
  VOZADEzarerTableOrBaseCopyFrom<TVOZADEzarerElement>(*this, source, kElementRadioButtonAttributes);
}

void TVOZADEzarerElementRadioButton::Save(TFicheroUMB& stream) {
  TVOZADEzarerElement::Save(stream);
  // A field added in the middle would shift every later read in Create, so both must change
  // together.
  stream << checked << imageScale << wordBreak << static_cast<int>(maxLines);
}

// ---- kept through a rebuild of the page ----

bool TVOZADEzarerElementRadioButton::SaveUserState(TVOZADEzarerUserState& state) {
  // One number holds the choice, 1 or 0, at the index RestoreUserState reads.
  state.numbers = {checked ? 1 : 0};
  return true;
}

bool TVOZADEzarerElementRadioButton::RestoreUserState(const TVOZADEzarerUserState& state, bool laidOut) {
  // The flag is set before layout only; a call after layout changes nothing. Going around Select
  // raises no command and leaves the siblings to restore their own flags.
  if (!laidOut) checked = state.Number(0) != 0;
  return true;
}
