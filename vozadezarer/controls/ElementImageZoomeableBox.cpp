// TVOZADEzarerElementImageZoomeableBox: see ElementImageZoomeableBox.h.
#include "controls/ElementImageZoomeableBox.h"

#include <algorithm>
#include <cmath>

#include "DibIG.h"
#include "IDC.h"
#include "Services.h"
#include "core/Units.h"

namespace {

// Truncates toward zero, held far inside the int32 range (NaN reads as 0).
constexpr int32_t kActualSizeLimit = 2048;
constexpr double kButtonStep = 0.05;
constexpr double kWheelStepBelowOne = 0.1;
constexpr double kWheelStep = 0.3;
constexpr double kGestureStep = 0.3;

// The pan along one axis corrected for content length c and scaled image length s.
int32_t CorrectPan(int32_t pan, int32_t c, int32_t s) {
  // The start and end edges of the image as they fall in a content box that begins at 0. The
  // 64-bit sum keeps a pan near the int32 limits from overflowing.
  const int64_t start = int64_t(c) / 2 - s / 2 + pan;
  const int64_t end = start + s;
  if (s < c) {
    // An image smaller than the content may touch an edge but not cross it. With c = 100, s = 60
    // and pan = 30 the image spans 50 to 110, so the pan becomes 20 and the end lands on 100.
    if (start < 0) return s / 2 - c / 2;  // at the start edge
    if (end > c) return c / 2 - s / 2;    // at the end edge
  } else {
    // An image at least as large as the content must not leave a gap at one edge while it
    // overhangs the other. With c = 100, s = 300 and pan = -150 it spans -250 to 50, so the pan
    // becomes -100 and the end lands on 100.
    if (start < 0 && end < c) return VOZADEzarerSaturateInt32(int64_t(pan) + c - end);
    if (end > c && start > 0) return VOZADEzarerSaturateInt32(int64_t(pan) - start);
  }
  return pan;
}

}  // namespace

TVOZADEzarerElementImageZoomeableBox::TVOZADEzarerElementImageZoomeableBox() {
  tag = "imagezoomeablebox";
  pack = kStretch;
  align = kStretch;
  lastImageRect.Set(0, 0, 0, 0);
}

bool TVOZADEzarerElementImageZoomeableBox::HasBitmap() const { return imageBitmap && imageBitmap->IsValid(); }

TRectIG TVOZADEzarerElementImageZoomeableBox::ContentBox(int32_t x, int32_t y) {
  const int32_t border = borders[kStateNormal].width;
  return TRectIG(x + border + padding.GetLeft(), y + border + padding.GetTop(),
                 x + GetWidth() - border - padding.GetRight(), y + GetHeight() - border - padding.GetBottom());
}

TRectIG TVOZADEzarerElementImageZoomeableBox::ImageTarget(const TRectIG& C) {
  const TRectIG image = imageBitmap->RectRot();
  const int32_t w = VOZADEzarerControlPixels(image.Width() * zoom), h = VOZADEzarerControlPixels(image.Height() * zoom);
  const int32_t x = VOZADEzarerSaturateInt32(int64_t(C.left) + C.Width() / 2 - w / 2 + panX);
  const int32_t y = VOZADEzarerSaturateInt32(int64_t(C.top) + C.Height() / 2 - h / 2 + panY);
  return TRectIG(x, y, VOZADEzarerSaturateInt32(int64_t(x) + w), VOZADEzarerSaturateInt32(int64_t(y) + h));
}

void TVOZADEzarerElementImageZoomeableBox::UpdateZoom() {
  if (!HasBitmap()) return;
  // NaN (a zoom written by application code) falls to the smallest zoom.
  zoom = zoom >= kMinimumZoom ? std::min(zoom, kMaximumZoom) : kMinimumZoom;
  const TRectIG C = ContentBox(0, 0);
  const TRectIG image = imageBitmap->RectRot();
  // The scaled size is rounded as in ImageTarget, so the corrected pan matches the rectangle that
  // Paint draws. The zoom must be clamped before this.
  panX = CorrectPan(panX, C.Width(), VOZADEzarerControlPixels(image.Width() * zoom));
  panY = CorrectPan(panY, C.Height(), VOZADEzarerControlPixels(image.Height() * zoom));
  if (!onCommand.IsEmpty()) {
    const DString command = onCommand;  // the handler may change onCommand
    // Raised last, so a handler that reads zoom and pan sees the corrected values.
    RaiseCommand(command.c_str(), 0, 0, true);
  }
}

void TVOZADEzarerElementImageZoomeableBox::Changed() {
  UpdateZoom();
  Invalidate();
}

void TVOZADEzarerElementImageZoomeableBox::ZoomToFit() {
  if (!HasBitmap()) return;
  const TRectIG C = ContentBox(0, 0);
  const TRectIG image = imageBitmap->RectRot();
  // A bitmap without pixels on one side cannot be fitted; the zoom stays.
  if (image.Width() > 0 && image.Height() > 0) {
    // Fits the width first and falls back to the height when the result is too tall. In a 400 x
    // 300 box, a 1000 x 500 image gets 0.4, while a 500 x 1000 one starts at 0.8, would be 800
    // high and gets 0.3. Changed still applies the zoom limits, so a 50 x 50 image stops at 3.0
    // instead of 6.
    zoom = static_cast<double>(C.Width()) / image.Width();
    if (zoom * image.Height() > C.Height()) zoom = static_cast<double>(C.Height()) / image.Height();
  }
  panX = panY = 0;
  Changed();
}

void TVOZADEzarerElementImageZoomeableBox::ZoomActualSize() {
  if (!HasBitmap()) return;
  // The reduction comes before Changed, because the pan correction reads the bitmap's size.
  imageBitmap->ReduceImageSizeMax(kActualSizeLimit, 0);
  zoom = 1.0;
  panX = panY = 0;
  Changed();
}

void TVOZADEzarerElementImageZoomeableBox::ZoomIn() {
  if (!HasBitmap()) return;
  // No limit is tested here: Changed clamps the result, so a step up from 3.0 stays at 3.0.
  zoom += kButtonStep;
  Changed();
}

void TVOZADEzarerElementImageZoomeableBox::ZoomOut() {
  if (!HasBitmap()) return;
  zoom -= kButtonStep;
  Changed();
}

void TVOZADEzarerElementImageZoomeableBox::OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t) {
  if (button != 0) return;
  lastPointerX = x;
  lastPointerY = y;
  pressed = 1;
  if (!markMode || !HasBitmap()) return;
  // The rectangle comes from the last Paint. Until then it is empty, the test below rejects every
  // point, and the division by its width is not reached.
  const TRectIG& r = lastImageRect;
  if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return;
  const double factor = static_cast<double>(imageBitmap->GetWidth()) / r.Width();
  imageBitmap->SetMarkPoint_Exif(VOZADEzarerControlPixels((x - r.left) * factor), VOZADEzarerControlPixels((y - r.top) * factor));
}

void TVOZADEzarerElementImageZoomeableBox::OnMouseMove(int32_t x, int32_t y, int32_t, bool& handled, uint32_t) {
  if (!pressed) return;
  // Moves by the distance since the previous event, not since the press. When the correction holds
  // the image at an edge, the drag therefore follows again as soon as the pointer turns back.
  panX = VOZADEzarerSaturateInt32(int64_t(panX) + x - lastPointerX);
  panY = VOZADEzarerSaturateInt32(int64_t(panY) + y - lastPointerY);
  lastPointerX = x;
  lastPointerY = y;
  // The drag pans the image: an enclosing scrolling box must not scroll with it.
  handled = true;
  Changed();
}

void TVOZADEzarerElementImageZoomeableBox::OnMouseWheel(int32_t, int32_t, int32_t delta) {
  if (!HasBitmap()) return;
  // The step depends on the zoom before the change: 0.95 goes up to 1.05, and the next step up
  // gives 1.35.
  const double step = zoom < 1.0 ? kWheelStepBelowOne : kWheelStep;
  zoom += delta < 0 ? -step : step;
  Changed();
}

void TVOZADEzarerElementImageZoomeableBox::OnGesture(int32_t, int32_t, double) {
  if (!HasBitmap()) return;
  zoom -= kGestureStep;
  Changed();
}

void TVOZADEzarerElementImageZoomeableBox::OnMouseUp(int32_t, int32_t, int32_t button, bool&) {
  if (button == 0) pressed = 0;
}

void TVOZADEzarerElementImageZoomeableBox::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc) return;
  const int32_t x = originX + left, y = originY + top;
  const TRectIG A(x, y, x + GetWidth(), y + GetHeight());
  int32_t state = kStateNormal;
  // Disabled wins over pressed, pressed over focus and focus over hover. A box that is not
  // focusable shows only the normal or the disabled look.
  if (!enabled)
    state = kStateDisabled;
  else if (isFocusable && pressed)
    state = kStatePressed;
  else if (isFocusable && IsFocused())
    state = kStateFocus;
  else if (isFocusable && hover)
    state = kStateHover;
  TRectIG inner = A;
  TVOZADEzarerBorder::InsetRect(inner, borders[state]);
  backgrounds[state].Paint(idc, inner);
  borders[state].Paint(idc, A);
  if (!HasBitmap()) return;

  ScrollIntoView();
  // The content box uses the normal border's width whatever the state, so the image does not shift
  // when a state has a wider border.
  const TRectIG C = ContentBox(x, y);
  const TRectIG target = ImageTarget(C);
  const TRectIG source(0, 0, imageBitmap->GetWidth(), imageBitmap->GetAbsHeight());
  // At a high zoom the target is larger than the content box; without the clip the bitmap and its
  // mark would cover the border and neighbouring elements.
  idc->PushClipRect(C);
  const TAdvStetchDIBitsData data{ADV_STRETCH_SMOOTH, TColorIG(0u), TColorIG(0u), 255, nullptr};
  idc->StretchDIBits_Adv(target, source, imageBitmap, data);
  TFotoMark mark;
  mark.SetImage(imageBitmap);
  mark.Pinta_Marca_Foto(*idc, target);
  // Kept relative to the element, because OnMouseDown compares it with the pointer position
  // directly.
  lastImageRect.Set(target.left - x, target.top - y, target.right - x, target.bottom - y);
  // Pop rather than empty the stack: a scrolling parent's clip must hold for what follows.
  idc->PopClipRect();
}
