// TVOZADEzarerElementProgressBar: attributes, record, sizes, painting and the busy animation.
#include "controls/ElementProgressBar.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "skin/Configuration.h"
#include "DibIG.h"
#include "elements/ElementAttributeTable.h"
#include "elements/ElementPage.h"
#include "FicheroUMB.h"
#include "IDC.h"
#include "core/Units.h"
#include "core/VOZADEzarer.h"

// Shows a value as a coloured bar, as the matching part of an image or as one card of an image
// strip. Attributes and copying go through one table, while Create and Save handle the compiled
// record in an order they must share. Paint brings the stored value inside its limits, then works
// out a target and a source rectangle from it and draws either image or colour. OnTimer advances
// the same stored value and asks for a repaint. The direction names stand in TDirection order, so
// a name's index is the stored direction.
const char* const TVOZADEzarerElementProgressBar::kDirectionNames[5] = {"LeftToRight", "RightToLeft", "TopToBottom",
                                                                        "BottomToTop", "ImageCards"};

namespace {

// a x b / c in 64 bits, held inside the int32 range (values and sizes may be absurd).
int32_t MulDiv(int64_t a, int64_t b, int64_t c) {
  // A zero divisor gives 0 instead of a division fault, so callers may pass a maximum that was set
  // to 0.
  if (c == 0) return 0;
  // The 64-bit product of two int32 values cannot overflow. Division truncates toward zero: 200 x
  // 33 / 1000 gives 6.
  const int64_t r = a * b / c;
  return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, r)));
}

TColorIG ElementProgressBarTransparentKey() { return VOZADEzarerRecordsConfiguration().transparentColour; }

// The progress bar's own attributes; other names go to the element.
const TVOZADEzarerAttributeRow<TVOZADEzarerElementProgressBar> kElementProgressBarAttributes[] = {
    {"value", &TVOZADEzarerElementProgressBar::value},
    {"minimumValue", &TVOZADEzarerElementProgressBar::minimumValue},
    {"maximumValue", &TVOZADEzarerElementProgressBar::maximumValue},
    {"increment", &TVOZADEzarerElementProgressBar::increment},
    {"imageCardsCount", &TVOZADEzarerElementProgressBar::imageCardsCount},
    {"direction", &TVOZADEzarerElementProgressBar::direction, TVOZADEzarerElementProgressBar::kDirectionNames},
    {"imageScale", &TVOZADEzarerElementProgressBar::imageScale},
};

}  // namespace

TVOZADEzarerElementProgressBar::TVOZADEzarerElementProgressBar() {
  tag = "progressbar";
  borders[kStateNormal].width = 0;
  borders[kStateNormal].style = 0;
  backgrounds[kStateNormal].kind = TVOZADEzarerBackground::None;
  foregrounds[kStateNormal] = TColoresIG::F_LtBlue;
  // At a skin scale of 1.5 both minimums become 24. The raw pair gets the already scaled number,
  // so all four fields agree.
  minimumWidth = minimumHeight = VOZADEzarerScaleTrunc(16, SkinScale());
  rawMinimumWidth = rawMinimumHeight = minimumWidth;
  padding.Clear();
}

void TVOZADEzarerElementProgressBar::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                            TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElement::Create(engine_, page_, parent_, node, stream);
  // Without a stream there is no record, and the fields keep what the constructor and the
  // element's Create gave them.
  if (!stream) return;
  int numbers[6] = {0, 0, 0, 0, 0, 0};
  float scale = 0.0f;
  TFicheroUMB& in = *stream;
  // Save writes six ints and then one float. The reads must follow that order exactly, because the
  // record holds no field names to recover from a shift.
  for (int& number : numbers) in >> number;
  in >> scale;
  value = numbers[0];
  minimumValue = numbers[1];
  maximumValue = numbers[2];
  direction = numbers[3];
  increment = numbers[4];
  imageCardsCount = numbers[5];
  imageScale = scale;
}

void TVOZADEzarerElementProgressBar::Save(TFicheroUMB& stream) {
  TVOZADEzarerElement::Save(stream);
  // A new field needs a place here, the same place in Create's reads and a row in the attribute
  // table. The casts fix the written type to the int that Create reads.
  stream << static_cast<int>(value) << static_cast<int>(minimumValue) << static_cast<int>(maximumValue)
         << static_cast<int>(direction) << static_cast<int>(increment) << static_cast<int>(imageCardsCount);
  stream << imageScale;
}

void TVOZADEzarerElementProgressBar::CopyFrom(const TVOZADEzarerElement* source) {
  VOZADEzarerTableOrBaseCopyFrom<TVOZADEzarerElement>(*this, source, kElementProgressBarAttributes);
}

void TVOZADEzarerElementProgressBar::SetAttribute(const char* name_, const char* value_) {
  VOZADEzarerTableOrBaseSetAttribute<TVOZADEzarerElement>(*this, kElementProgressBarAttributes, name_, value_);
}

DString TVOZADEzarerElementProgressBar::GetAttribute(const char* name_) {
  return VOZADEzarerTableOrBaseGetAttribute<TVOZADEzarerElement>(*this, kElementProgressBarAttributes, name_);
}

// ---- sizes ----

int32_t TVOZADEzarerElementProgressBar::GetPreferredHeight(int32_t forWidth) {
  int32_t result = 0;
  const int32_t b = borders[kStateNormal].width;
  if (direction == kImageCards) {
    // The clamp at the end still applies, so image cards come out at minimumHeight when that is
    // above 0.
    result = 0;
  } else if (imageBitmap) {
    // A scale of 0.1 or less counts as unset and falls back to the engine's skin scale, or the
    // global one without an engine. An image 40 high at scale 1.5 with a border of 1 gives 60 + 2
    // = 62.
    const float scale = imageScale > 0.1f ? imageScale : (engine ? engine->configuration.skinScale : SkinScale());
    result = VOZADEzarerScaleTrunc(imageBitmap->GetAbsHeight(), scale) + 2 * b;
  } else {
    TVOZADEzarerTextSize measured;
    if (engine && !label.IsEmpty()) engine->MeasureText(measured, font, label, forWidth, 0);
    result = std::max(measured.height + padding.GetTop() + padding.GetBottom() + 2 * b, minimumHeight);
  }
  // The maximum is applied last, so it wins if the two limits cross.
  return std::min(std::max(result, minimumHeight), maximumHeight);
}

int32_t TVOZADEzarerElementProgressBar::GetPreferredWidth(int32_t) {
  int32_t result = 0;
  const int32_t b = borders[kStateNormal].width;
  if (direction == kImageCards) {
    result = 0;
  } else if (imageBitmap) {
    // The same scale rule as in GetPreferredHeight, so the image keeps its proportions apart from
    // truncation.
    const float scale = imageScale > 0.1f ? imageScale : (engine ? engine->configuration.skinScale : SkinScale());
    result = VOZADEzarerScaleTrunc(imageBitmap->GetWidth(), scale) + 2 * b;
  } else {
    TVOZADEzarerTextSize measured;
    if (engine && !label.IsEmpty()) engine->MeasureText(measured, font, label, -1, 0);
    result = std::max(measured.width + padding.GetLeft() + padding.GetRight() + 2 * b, minimumWidth);
  }
  return std::min(std::max(result, minimumWidth), maximumWidth);
}

// ---- painting ----

void TVOZADEzarerElementProgressBar::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc) return;
  const int32_t x0 = originX + left;
  const int32_t y0 = originY + top;
  const TRectIG outer(x0, y0, x0 + GetWidth(), y0 + GetHeight());
  const int32_t b = borders[kStateNormal].width;
  const TRectIG content(outer.left + b + padding.GetLeft(), outer.top + b + padding.GetTop(),
                        outer.right - b - padding.GetRight(), outer.bottom - b - padding.GetBottom());

  int32_t state = kStateDisabled;
  // Focus comes before pressed and hover here, while the bar colour below puts focus after them. A
  // focused element under the pointer thus keeps its focus background but takes the hover bar
  // colour.
  if (IsFocused()) state = kStateFocus;
  else if (IsPressed()) state = kStatePressed;
  else if (IsHovered()) state = kStateHover;
  else if (IsEnabled()) state = kStateNormal;
  backgrounds[state].Paint(idc, outer);
  borders[state].Paint(idc, outer);
  int32_t barState = kStateDisabled;
  if (IsPressed()) barState = kStatePressed;
  else if (IsHovered()) barState = kStateHover;
  else if (IsFocused()) barState = kStateFocus;
  else if (IsEnabled()) barState = kStateNormal;
  const TColorIG colour = foregrounds[barState];

  // The clamp writes to the member, so a value set out of range is changed by the first paint. The
  // minimum is applied second and wins if the limits cross.
  if (value > maximumValue) value = maximumValue;
  if (value < minimumValue) value = minimumValue;
  // Background and border are already drawn; a zero maximum leaves no fraction to draw.
  if (maximumValue == 0) return;

  const int32_t w = content.Width();
  const int32_t h = content.Height();
  const int32_t iw = imageBitmap ? imageBitmap->GetWidth() : 0;
  const int32_t ih = imageBitmap ? imageBitmap->GetAbsHeight() : 0;
  TRectIG bar;
  TRectIG source;
  switch (direction) {
    case kLeftToRight: {
      // A content width of 200 with value 25 of 100 fills 50 pixels. A negative value is held at
      // 0, which makes the bar empty and ends the paint below.
      const int32_t fill = std::max(0, MulDiv(w, value, maximumValue));
      bar = TRectIG(content.left, content.top, content.left + fill, content.bottom);
      // The image is cut at the same fraction as the bar, so it is uncovered rather than squeezed:
      // 80 pixels wide at 25 of 100 shows columns 0 to 20.
      source = TRectIG(0, 0, MulDiv(iw, value, maximumValue), ih);
      break;
    }
    case kRightToLeft: {
      const int32_t fill = std::max(0, MulDiv(w, value, maximumValue));
      bar = TRectIG(content.right - fill, content.top, content.right, content.bottom);
      // The source is taken from the image's right end: 80 wide at 25 of 100 gives columns 60 to
      // 80.
      source = TRectIG(iw - MulDiv(iw, value, maximumValue), 0, iw, ih);
      break;
    }
    case kBottomToTop: {
      int32_t fill = std::max(0, MulDiv(h, value, maximumValue));
      // The fill is rounded down to whole steps of increment pixels: 47 with an increment of 5
      // becomes 45. The test keeps a zero increment from dividing.
      if (increment != 0) fill = fill / increment * increment;
      bar = TRectIG(content.left - 1, content.bottom - fill, content.right - 1, content.bottom);
      source = TRectIG(0, ih - MulDiv(ih, value, maximumValue), iw, ih);
      break;
    }
    case kImageCards: {
      const int32_t n = imageCardsCount;
      // Zero cards would divide by zero, and more than 100 would make 100 / n zero and the next
      // division fail.
      if (n < 1 || n > 100) return;
      // Cards share a scale of 0 to 100. With 5 cards each covers 20, so 45 picks card 2; 100
      // would give 5 and is held at the last card, 4.
      int32_t card = value / (100 / n);
      card = std::max(0, std::min(card, n - 1));
      const float scale = imageScale > 0.1f ? imageScale : (engine ? engine->configuration.skinScale : SkinScale());
      bar = content;
      // The content size is turned back into bitmap pixels, so each card is taken to be as wide as
      // the content divided by the scale. Card 2 at content width 64 and scale 2 reads columns 64
      // to 96.
      source = TRectIG(VOZADEzarerScaleTrunc(static_cast<double>(card) * w, 1.0 / scale), 0,
                       VOZADEzarerScaleTrunc(static_cast<double>(card + 1) * w, 1.0 / scale),
                       VOZADEzarerScaleTrunc(h, 1.0 / scale));
      break;
    }
    default:  // TopToBottom draws no bar
      return;
  }
  if (bar.IsEmpty()) return;
  if (imageBitmap) {
    // With an image the colour is not used, even when the source is empty and nothing is drawn.
    if (!source.IsEmpty()) idc->StretchDIBits_Transparent(bar, source, imageBitmap, ElementProgressBarTransparentKey());
    return;
  }
  idc->SetPen(colour, 1, 0, nullptr, 0);
  idc->SetBrush(colour);
  idc->Rectangle(bar);
}

void TVOZADEzarerElementProgressBar::OnTimer() {
  // The sum is made in 64 bits so a large increment cannot overflow. From 95 a step of 5 gives
  // 100, which is still shown; the next gives 105 and restarts at 0.
  const int64_t next = static_cast<int64_t>(value) + increment;
  value = next > 100 ? 0 : static_cast<int32_t>(std::max<int64_t>(INT32_MIN, next));
  Invalidate();
}
