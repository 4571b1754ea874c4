// TVOZADEzarerElementTrackBar: see ElementTrackBar.h.
#include "controls/ElementTrackBar.h"
#include "elements/UserState.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "skin/Configuration.h"
#include "DibIG.h"
#include "controls/ElementButton.h"
#include "elements/ElementAttributeTable.h"
#include "elements/ElementPage.h"
#include "FicheroUMB.h"
#include "text/FontManager.h"
#include "IDC.h"
#include "core/Units.h"
#include "core/VOZADEzarer.h"
#include "KeyCodes.h"

namespace {


// Truncates toward zero, held far inside the int32 range.
// value held to low..high; with low above high the result is high.
int32_t Bound(int64_t value, int32_t low, int32_t high) {
  // The lower limit is applied first and the upper one last, which is why high wins when the
  // limits cross: for value 5, low 10 and high 0 the steps give 10, then 0.
  return VOZADEzarerSaturateInt32(std::min<int64_t>(high, std::max<int64_t>(low, value)));
}

// The track bar's own attributes; other names go to the element. imagePressedName stands
// apart: without a page it keeps the pressed thumb found before (a bitmap row clears it).
const TVOZADEzarerAttributeRow<TVOZADEzarerElementTrackBar> kElementTrackBarAttributes[] = {
    {"value", &TVOZADEzarerElementTrackBar::value},
    {"minimumValue", &TVOZADEzarerElementTrackBar::minimumValue},
    {"maximumValue", &TVOZADEzarerElementTrackBar::maximumValue},
    {"smallStep", &TVOZADEzarerElementTrackBar::smallStep},
    {"showValueAsText", &TVOZADEzarerElementTrackBar::showValueAsText},
    {"showBackgroundPressedAsProgress", &TVOZADEzarerElementTrackBar::showBackgroundPressedAsProgress},
};

}  // namespace

TVOZADEzarerElementTrackBar::TVOZADEzarerElementTrackBar() {
  tag = "trackbar";
  // The arrows move the thumb: the bar takes the focus, as every control the keys use.
  isFocusable = true;
  borders[kStateNormal].width = 0;
  backgrounds[kStateNormal].kind = TVOZADEzarerBackground::None;
  foregrounds[kStateNormal] = TColoresIG::F_LtBlue;
  const float scale = VOZADEzarerRecordsConfiguration().skinScale;
  // The cast drops any fraction: a skin scale of 1.25 gives a minimum of 20 pixels both ways.
  minimumHeight = minimumWidth = static_cast<int32_t>(16.0f * scale);
  // Walks the side values as consecutive integers, so Left to Bottom must stay contiguous in
  // TVOZADEzarerPadding.
  for (int32_t side = TVOZADEzarerPadding::Left; side <= TVOZADEzarerPadding::Bottom; side++) padding.values[side] = 0;
}

TVOZADEzarerElementTrackBar::~TVOZADEzarerElementTrackBar() = default;

void TVOZADEzarerElementTrackBar::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                         TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  // The element's part of the record comes before the track bar's own fields, so the base must
  // read the stream first.
  TVOZADEzarerElement::Create(engine_, page_, parent_, node, stream);
  if (stream) {
    // The numbers pass through plain int locals, as Save writes them, and are read in exactly
    // Save's order. A field added to one method must be added at the same place in the other.
    int v = value, low = minimumValue, high = maximumValue, step = smallStep;
    *stream >> v >> low >> high >> step >> showValueAsText >> showBackgroundPressedAsProgress >> imagePressedName;
    value = v;
    minimumValue = low;
    maximumValue = high;
    smallStep = step;
  }
  // Cleared here because LoadPressedThumb leaves the pointer alone when there is no name or no
  // page; a second Create would otherwise keep the bitmap of the first.
  pressedThumbBitmap = nullptr;
  LoadPressedThumb();
}

void TVOZADEzarerElementTrackBar::LoadPressedThumb() {
  // The bitmap is borrowed from the page's cache and must not be deleted here.
  if (!imagePressedName.IsEmpty() && page) pressedThumbBitmap = page->resourceManager.GetBitmap(imagePressedName.c_str());
}

// ---- sizes ----

int32_t TVOZADEzarerElementTrackBar::GetPreferredHeight(int32_t forWidth) {
  const int32_t border = borders[kStateNormal].width;
  const TDibIG* background = backgrounds[kStateNormal].bitmap;
  int32_t result = 0;
  if (background && background->IsValid()) {
    // With a background picture, its scaled height plus the border decides, and label and padding
    // do not count. A 20 pixel picture at scale 1.5 with no border gives 30, above the default
    // minimum of 24.
    result = std::max(minimumHeight, 2 * border + VOZADEzarerControlPixels(VOZADEzarerControlSkinScale(*this) * background->GetAbsHeight()));
  } else {
    TVOZADEzarerTextSize size;
    if (engine) engine->MeasureText(size, font, label, forWidth, 0);
    result = std::max(minimumHeight, padding.GetTop() + padding.GetBottom() + 2 * border + size.height);
  }
  // Reserves the same strip for the value text that TrackRect and Paint take off the top; the
  // three must agree.
  if (showValueAsText) result += font.size + padding.GetInner();
  // A thumb picture at least as tall as the result replaces it rather than adding to it.
  if (imageBitmap && imageBitmap->IsValid() && imageBitmap->GetAbsHeight() >= result)
    result = imageBitmap->GetAbsHeight();
  // The maximum is applied last, so it wins over the minimum, the value text and the thumb
  // picture.
  return std::min(maximumHeight, result);
}

// The width does not depend on the height offered, so the parameter is ignored.
int32_t TVOZADEzarerElementTrackBar::GetPreferredWidth(int32_t) {
  const int32_t border = borders[kStateNormal].width;
  const TDibIG* background = backgrounds[kStateNormal].bitmap;
  int32_t result = 0;
  if (background && background->IsValid()) {
    result = std::max(minimumWidth, 2 * border + VOZADEzarerControlPixels(VOZADEzarerControlSkinScale(*this) * background->GetWidth()));
  } else {
    TVOZADEzarerTextSize size;
    if (engine) engine->MeasureText(size, font, label, -1, 0);
    result = std::max(minimumWidth, padding.GetLeft() + padding.GetRight() + 2 * border + size.width);
  }
  return std::min(maximumWidth, result);
}

// ---- painting ----

namespace {
// A horizontal bar's thumb is this many times as tall as its track, centred on it.
constexpr double kThumbToTrack = 1.33;
}  // namespace

// Reads imageBitmap without testing it, so callers check for a valid image first. Paint and
// OnMouseMove both rely on this rectangle, which keeps the drawn thumb and the dragged value on
// the same geometry.
TRectIG TVOZADEzarerElementTrackBar::ThumbRect(const TRectIG& C) {
  const double scale = VOZADEzarerControlSkinScale(*this);
  const int64_t range = static_cast<int64_t>(maximumValue) - minimumValue;
  const int32_t thumbWidth = imageBitmap->GetWidth();
  const int32_t thumbHeight = imageBitmap->GetAbsHeight();
  TRectIG D;
  if (GetWidth() > GetHeight()) {
    // The thumb keeps its picture's proportions at a third more than the track's height; it
    // travels the track less its own drawn width, so that at the maximum it ends where the
    // track ends.
    const int32_t S = VOZADEzarerControlPixels(C.Height() * kThumbToTrack);
    // Worked case: a track 433 wide and 100 high with a square thumb picture gives S = 133 and
    // drawn = 133, leaving free = 300. With value 50 and range 100 the offset is 150.
    const int32_t drawn = thumbHeight > 0 ? VOZADEzarerControlPixels(static_cast<double>(thumbWidth) * S / thumbHeight) : 0;
    const int32_t free = C.Width() - drawn;
    // The product is formed in 64 bits because value times free can exceed int32. With no range or
    // no free length the thumb stays at the start.
    const int32_t offset = range != 0 && free > 0 ? VOZADEzarerSaturateInt32(static_cast<int64_t>(value) * free / range) : 0;
    D.left = C.left + offset;
    D.top = C.top + C.Height() / 2 - S / 2;
    D.bottom = D.top + S;
    D.right = D.left + drawn;
  } else {
    // On a vertical bar the thumb has its own scaled size instead of following the track's
    // thickness, and the offset grows downwards from the top.
    const int32_t free = VOZADEzarerControlPixels(C.Height() - scale * thumbHeight);
    const int32_t offset = range != 0 && free > 0 ? VOZADEzarerSaturateInt32(static_cast<int64_t>(free) * value / range) : 0;
    D.left = C.left;
    D.top = C.top + offset;
    D.right = D.left + VOZADEzarerControlPixels(thumbWidth * scale);
    D.bottom = D.top + VOZADEzarerControlPixels(thumbHeight * scale);
  }
  return D;
}

TRectIG TVOZADEzarerElementTrackBar::TrackRect(const TRectIG& A) {
  const int32_t border = borders[kStateNormal].width;
  TRectIG C(A.left + border + padding.GetLeft(), A.top + border + padding.GetTop(),
            A.right - border - padding.GetRight(), A.bottom - border - padding.GetBottom());
  if (showValueAsText && imageBitmap && imageBitmap->IsValid() && GetWidth() > GetHeight()) {
    // The thumb stands out of the track by half its extra height above and below: the track
    // starts low enough for the thumb to stay under the value text.
    const int32_t drop = font.size + padding.GetInner();
    // The thumb rises above the track by (1.33 - 1) / 2 = 0.165 of the track's height, so the room
    // under the text must hold 1.165 tracks. With 117 pixels left the track is 100 and the thumb
    // 133, which rises 16 pixels into the 17 left above the track.
    const int32_t track = static_cast<int32_t>(std::max(0, C.Height() - drop) / (1.0 + (kThumbToTrack - 1.0) / 2));
    // The bottom edge stays put and the track shrinks from above; the top never rises into the
    // text strip.
    C.top = std::max(C.top + drop, C.bottom - track);
  }
  return C;
}

DString TVOZADEzarerElementTrackBar::ValueText() const {
  DString text;
  if (!valueAsPercentage) {
    text << static_cast<int>(value);
    return text;
  }
  const int64_t range = static_cast<int64_t>(maximumValue) - minimumValue;
  // Integer division truncates: value 1 in a range of 3 shows "33 %". A range of 0 shows "0 %".
  text << static_cast<int>(range != 0 ? VOZADEzarerSaturateInt32(static_cast<int64_t>(value) * 100 / range) : 0) << " %";
  return text;
}

void TVOZADEzarerElementTrackBar::Paint(IDC* idc, int32_t originX, int32_t originY) {
  // Create stores the record's numbers without checking them against the limits, so the value is
  // brought into range here, before any geometry uses it and even when there is no device to draw
  // on.
  value = Bound(value, minimumValue, maximumValue);
  if (!idc) return;
  const TRectIG A(originX + left, originY + top, originX + left + GetWidth(), originY + top + GetHeight());
  const int32_t border = borders[kStateNormal].width;
  TRectIG C(A.left + border + padding.GetLeft(), A.top + border + padding.GetTop(),
            A.right - border - padding.GetRight(), A.bottom - border - padding.GetBottom());
  const bool horizontal = GetWidth() > GetHeight();
  const bool focused = IsFocused();
  const TColorIG colour = focused && enabled ? foregrounds[kStateFocus] : foregrounds[kStateNormal];
  const int64_t range = static_cast<int64_t>(maximumValue) - minimumValue;
  const bool hasThumb = imageBitmap && imageBitmap->IsValid();

  // The value text above the bar, centred over the thumb; the frame and the track start below it.
  TRectIG frame = A;
  // The same condition as in TrackRect, except for the repeated image test, so the text strip is
  // drawn exactly when the track makes room for it.
  if (showValueAsText && hasThumb && horizontal) {
    const DString text = ValueText();
    TVOZADEzarerTextSize size;
    if (engine) engine->MeasureText(size, font, text, 100, 0);
    // Keeps the full content box before C shrinks to the track, since the text lies in the strip
    // that C gives up.
    const TRectIG whole = C;
    const int32_t drop = font.size + padding.GetInner();
    C = TrackRect(A);
    const TRectIG thumbAt = ThumbRect(C);
    TRectIG textRect(0, whole.top, 0, whole.bottom);
    textRect.left = (thumbAt.left + thumbAt.right) / 2 - size.width / 2;
    // The right edge is corrected first and the left edge last, so text wider than the box starts
    // at its left. A 40 pixel text under a thumb centred at 100 would span 80 to 120; with the box
    // ending at 110 it moves to 70.
    if (textRect.left + size.width > whole.right) textRect.left = whole.right - size.width;
    if (textRect.left < whole.left) textRect.left = whole.left;
    textRect.right = textRect.left + size.width;
    if (engine) engine->DrawText(idc, font, colour, nullptr, text, textRect, 0, -1);
    // Painting the frame over the whole element would cover the text just drawn.
    frame.top = std::min(frame.bottom, frame.top + drop);
  }

  // The order of the tests is the precedence: disabled, pressed, focus, hover. Pressed is passed
  // over in progress mode, because its background then serves as the fill below.
  int32_t state = kStateNormal;
  if (!enabled)
    state = kStateDisabled;
  else if (pressed && !showBackgroundPressedAsProgress)
    state = kStatePressed;
  else if (focused)
    state = kStateFocus;
  else if (hover)
    state = kStateHover;
  // The background goes inside the border's inset, while the border itself is drawn on the uninset
  // frame.
  TRectIG inner = frame;
  TVOZADEzarerBorder::InsetRect(inner, borders[state]);
  backgrounds[state].Paint(idc, inner);
  borders[state].Paint(idc, frame);

  const TVOZADEzarerBackground& fill = backgrounds[kStatePressed];
  if (showBackgroundPressedAsProgress && fill.bitmap && horizontal) {
    // The fill ends under the thumb's middle.
    TRectIG clip = C;
    if (hasThumb) {
      const TRectIG thumbAt = ThumbRect(C);
      clip.right = std::min(C.right, (thumbAt.left + thumbAt.right) / 2);
    } else {
      // Without a thumb the fill follows the value directly: a track 200 wide at value 45 of range
      // 100 is filled for 90 pixels.
      const int32_t offset = range != 0 ? VOZADEzarerSaturateInt32(static_cast<int64_t>(C.Width()) * value / range) : 0;
      clip.right = std::min(C.right, C.left + offset);
    }
    if (clip.right > clip.left) {
      // The fill is painted at the full track size and cut off by the clip, so a growing value
      // uncovers more of the picture instead of stretching it. The pop must match the push, or
      // later drawing would stay clipped.
      idc->PushClipRect(clip);
      fill.Paint(idc, C);
      idc->PopClipRect();
    }
  }

  if (!hasThumb) return;
  // The pressed picture replaces the normal one on horizontal bars only.
  const TDibIG* thumb = horizontal && pressed && pressedThumbBitmap && pressedThumbBitmap->IsValid()
                            ? pressedThumbBitmap
                            : imageBitmap;
  // The target size comes from imageBitmap even when the pressed picture is drawn; S covers the
  // whole chosen picture, so one of another size is fitted into the same rectangle.
  const TRectIG D = ThumbRect(C);
  const TRectIG S(0, 0, thumb->GetWidth(), thumb->GetAbsHeight());
  if (!D.IsEmpty())
    idc->StretchDIBits_Transparent(D, S, thumb, VOZADEzarerControlConfiguration(*this).transparentColour);
}

// ---- attributes ----

void TVOZADEzarerElementTrackBar::SetAttribute(const char* name_, const char* value_) {
  // Kept out of the attribute table because setting the name must also look up the bitmap.
  if (name_ && std::strcmp(name_, "imagePressedName") == 0) {
    imagePressedName = value_ ? value_ : "";
    LoadPressedThumb();
    return;
  }
  VOZADEzarerTableOrBaseSetAttribute<TVOZADEzarerElement>(*this, kElementTrackBarAttributes, name_, value_);
}

DString TVOZADEzarerElementTrackBar::GetAttribute(const char* name_) {
  DString text;
  if (VOZADEzarerTableGetAttribute(*this, kElementTrackBarAttributes, name_, text)) return text;
  if (name_ && std::strcmp(name_, "imagePressedName") == 0) return imagePressedName;
  return TVOZADEzarerElement::GetAttribute(name_);
}

// ---- pointer and keys ----

void TVOZADEzarerElementTrackBar::RaiseChange() {
  // The copy also keeps the text passed as a bare pointer alive until RaiseCommand returns.
  const DString command = onCommand;  // the handler may change onCommand
  RaiseCommand(command.c_str(), 0, 0, true);
}

void TVOZADEzarerElementTrackBar::OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t time) {
  if (!enabled || button != 0) {
    // The bar works with coordinates relative to itself, so its position is added back before the
    // press goes to the element.
    TVOZADEzarerElement::OnMouseDown(x + left, y + top, button, time);
    return;
  }
  // A press alone changes no value. It records the starting point: pressX for the drag threshold
  // in OnMouseMove, pressY for the release test in OnMouseUp.
  pressed = 1;
  pressX = x;
  pressY = y;
  dragState = kDragPressed;
  Invalidate();
}

void TVOZADEzarerElementTrackBar::OnMouseMove(int32_t x, int32_t y, int32_t button, bool& handled, uint32_t) {
  // An abandoned press stays abandoned until OnMouseDown resets dragState.
  if (!enabled || button != 0 || !pressed || dragState == kDragAbandoned) return;
  const double scale = VOZADEzarerControlSkinScale(*this);
  if (dragState != kDragging) {
    // Vertical leaving is tested only before the drag starts; once dragging, the pointer may move
    // off the bar and still steer the thumb.
    if (y < -5 || y > GetHeight() + 5) {
      dragState = kDragAbandoned;
      return;
    }
    const int64_t distance = std::abs(static_cast<int64_t>(pressX) - x);
    // Small sideways movement does not disturb the value: at scale 2 the pointer must be more than
    // 60 pixels from the press point.
    if (distance > VOZADEzarerControlPixels(scale * 30)) dragState = kDragging;
  }
  if (dragState == kDragging) {
    const int64_t range = static_cast<int64_t>(maximumValue) - minimumValue;
    // The thumb travels the track less its drawn width (as Paint places it).
    const TRectIG C = TrackRect(TRectIG(0, 0, GetWidth(), GetHeight()));
    const int32_t thumbWidth = imageBitmap && imageBitmap->IsValid() ? ThumbRect(C).Width() : 0;
    const int32_t free = C.Width() - thumbWidth;
    // Turns the pointer position back into a value: with free 300, range 100 and no left padding,
    // x = 150 gives 50. Bound holds positions beyond the track's ends at the limits.
    if (range != 0 && free > 0)
      value = Bound((static_cast<int64_t>(x) - padding.GetLeft()) * range / free, minimumValue, maximumValue);
    handled = true;
    // Raised on every move while dragging, even when the value comes out the same, so handlers
    // should be cheap.
    RaiseChange();
  }
  Invalidate();
}

void TVOZADEzarerElementTrackBar::OnMouseUp(int32_t, int32_t y, int32_t button, bool& handled) {
  if (!enabled) {
    // A disabled track bar raises nothing; the element's press handling may have marked it.
    if (pressed) {
      pressed = 0;
      Invalidate();
    }
    return;
  }
  if (button == 0 && pressed) {
    handled = true;
    // Cleared before the command is raised, so a handler already sees the bar as released.
    pressed = 0;
    // Only the vertical distance from the press counts, so a long horizontal drag still ends with
    // a final command.
    if (std::abs(static_cast<int64_t>(pressY) - y) < VOZADEzarerControlPixels(VOZADEzarerControlSkinScale(*this) * 30)) RaiseChange();
    Invalidate();
    return;
  }
  RaiseChange();
}

void TVOZADEzarerElementTrackBar::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  // Left and Right move the thumb; every other key is the page's (Up and Down leave the bar).
  if (!enabled || (key != VK_LEFT && key != VK_RIGHT)) {
    TVOZADEzarerElement::OnKeyDown(key, handled, handled2);
    return;
  }
  // The step is computed in 64 bits so it cannot overflow, and is held at the limit it moves
  // towards: 95 plus 10 with a maximum of 100 gives 100.
  if (key == VK_LEFT)
    value = VOZADEzarerSaturateInt32(std::max<int64_t>(static_cast<int64_t>(value) - smallStep, minimumValue));
  else
    value = VOZADEzarerSaturateInt32(std::min<int64_t>(static_cast<int64_t>(value) + smallStep, maximumValue));
  handled = true;
  handled2 = true;
  // Raised even when the value was already at its limit.
  RaiseChange();
  Invalidate();
}

// ---- copying and the compiled record ----

void TVOZADEzarerElementTrackBar::CopyFrom(const TVOZADEzarerElement* source) {
  const auto* other = VOZADEzarerTableOrBaseCopyFrom<TVOZADEzarerElement>(*this, source, kElementTrackBarAttributes);
  // A null result ends the copy before the track bar's remaining fields are touched.
  if (!other) return;
  imagePressedName = other->imagePressedName;
  // Both bars then share the cached bitmap; neither owns it.
  pressedThumbBitmap = other->pressedThumbBitmap;
  pressY = other->pressY;
  pressX = other->pressX;
  dragState = other->dragState;
  valueAsPercentage = other->valueAsPercentage;
}

void TVOZADEzarerElementTrackBar::Save(TFicheroUMB& stream) {
  // The base record goes first, as Create reads it. valueAsPercentage is not stored, so the code
  // that sets it must do so again after loading.
  TVOZADEzarerElement::Save(stream);
  stream << static_cast<int>(value) << static_cast<int>(minimumValue) << static_cast<int>(maximumValue)
         << static_cast<int>(smallStep) << showValueAsText << showBackgroundPressedAsProgress << imagePressedName;
}

// ---- kept through a rebuild of the page ----

bool TVOZADEzarerElementTrackBar::SaveUserState(TVOZADEzarerUserState& state) {
  // Only the value is kept; the limits come from the rebuilt page.
  state.numbers = {value};
  return true;
}

bool TVOZADEzarerElementTrackBar::RestoreUserState(const TVOZADEzarerUserState& state, bool laidOut) {
  // The saved value is fitted to the current limits: a saved 80 becomes 50 if the maximum is now
  // 50. Once the page is laid out the value is left alone.
  if (!laidOut) value = std::max(minimumValue, std::min(maximumValue, state.Number(0, value)));
  return true;
}
