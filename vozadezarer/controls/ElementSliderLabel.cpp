// TVOZADEzarerElementSliderLabel: the scroll phases, painting, attributes and the record.
#include "controls/ElementSliderLabel.h"

#include <algorithm>
#include <cstring>

#include "skin/Configuration.h"
#include "DibIG.h"
#include "elements/ElementAttributeTable.h"
#include "FicheroUMB.h"
#include "text/FontRenderer.h"
#include "IDC.h"
#include "core/VOZADEzarer.h"

namespace {

// The text is measured on one line at this width.
constexpr int32_t kElementSliderLabelSingleLineWidth = 1024;

// The slider label's own attributes; other names go to the label.
const TVOZADEzarerAttributeRow<TVOZADEzarerElementSliderLabel> kElementSliderLabelAttributes[] = {
    {"sliderVelocity", &TVOZADEzarerElementSliderLabel::sliderVelocity},
};

}  // namespace

TVOZADEzarerElementSliderLabel::TVOZADEzarerElementSliderLabel() {
  tag = "sliderlabel";
  wordBreak = false;
  wordEllipsis = false;
  timerInterval = 50;
}

TVOZADEzarerElementSliderLabel::~TVOZADEzarerElementSliderLabel() = default;

void TVOZADEzarerElementSliderLabel::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                            TVOZADEzarerElement* parent_, TVOZADEzarerXml* node,
                                            TFicheroUMB* stream) {
  TVOZADEzarerElementLabel::Create(engine_, page_, parent_, node, stream);
  if (!stream) return;
  int velocity = sliderVelocity;
  *stream >> velocity;
  sliderVelocity = velocity;
}

int32_t TVOZADEzarerElementSliderLabel::AdvancePhase(int32_t overflow, uint32_t now) {
  // The clock may stand before the phase's start (the timer was started after the frame's
  // paint time was taken): no time has passed then.
  const int64_t d = std::max<int64_t>(0, static_cast<int64_t>(now) - static_cast<int64_t>(phaseStart));
  const int64_t v = sliderVelocity;
  const int64_t o = overflow;
  switch (scrollPhase) {
    case kScrollingOut:
      if (d > v) {
        scrollPhase = kPauseAtEnd;
        phaseStart = static_cast<int32_t>(now);
        return overflow;
      }
      // A velocity of 0 or less has no passes to spread the offset over (d <= v <= 0 here).
      return v > 0 ? static_cast<int32_t>(o * d / v) : overflow;
    case kPauseAtEnd:
      if (d > v / 2) {
        scrollPhase = kScrollingBack;
        phaseStart = static_cast<int32_t>(now);
      }
      return overflow;
    case kScrollingBack:
      if (d > v) {
        scrollPhase = kPauseAtStart;
        phaseStart = static_cast<int32_t>(now);
        return 0;
      }
      return v > 0 ? static_cast<int32_t>(o - o * d / v) : 0;
    default:  // kPauseAtStart, and any phase value that is not one of the four
      if (d > v / 2) {
        scrollPhase = kScrollingOut;
        phaseStart = static_cast<int32_t>(now);
      }
      return 0;
  }
}

void TVOZADEzarerElementSliderLabel::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc) return;
  TRectIG outer;
  TRectIG content;
  GetPaintRects(originX, originY, outer, content);

  const int32_t state = IsFocused() ? kStateFocus : kStateNormal;
  backgrounds[state].Paint(idc, outer);
  borders[state].Paint(idc, outer);
  idc->SetPen(foregrounds[state]);

  int32_t textStart = content.left;
  if (imageBitmap) {
    const int32_t square = content.Height();
    const TRectIG box(content.left + 1, content.top + 1, content.left + square - 1, content.bottom - 1);
    if (!box.IsEmpty())
      idc->StretchDIBits_Transparent(box, TRectIG(0, 0, imageBitmap->GetWidth(), imageBitmap->GetAbsHeight()),
                                     imageBitmap, VOZADEzarerRecordsConfiguration().transparentColour);
    textStart = content.left + square + padding.GetInner();
  }
  if (!engine) return;

  const DString text = GetDisplayText();
  TVOZADEzarerTextSize measured;
  engine->MeasureText(measured, font, text, kElementSliderLabelSingleLineWidth, kTextSingleLine);
  int32_t overflow = textStart + measured.width - content.right;
  if (overflow > 0) {
    if (timerInterval != 0 && !timerRegistered) StartTimer();
    if (phaseStart == 0) phaseStart = static_cast<int32_t>(lastTickTime);
    overflow = AdvancePhase(overflow, engine->lastPaintTime);
  } else {
    if (timerRegistered) StopTimer();
    overflow = 0;
  }

  if (text.IsEmpty()) return;
  // The clip is pushed and popped rather than cleared, so that the clip of an enclosing box
  // (a scrolling list of these labels) still holds for the elements painted after this one.
  idc->PushClipRect(content);
  TRectIG textArea(textStart - overflow, content.top, content.right, content.bottom);
  int32_t flags = kTextSingleLine | kTextVCenter;
  if (wordEllipsis) flags |= kTextWordEllipsis;
  engine->DrawText(idc, font, foregrounds[kStateNormal], nullptr, text, textArea, flags, -1);
  idc->PopClipRect();
}

void TVOZADEzarerElementSliderLabel::OnTimer() {
  if (IsShown()) Invalidate();
  else StopTimer();
}

void TVOZADEzarerElementSliderLabel::SetAttribute(const char* name_, const char* value) {
  VOZADEzarerTableOrBaseSetAttribute<TVOZADEzarerElementLabel>(*this, kElementSliderLabelAttributes, name_, value);
}

DString TVOZADEzarerElementSliderLabel::GetAttribute(const char* name_) {
  return VOZADEzarerTableOrBaseGetAttribute<TVOZADEzarerElementLabel>(*this, kElementSliderLabelAttributes, name_);
}

void TVOZADEzarerElementSliderLabel::CopyFrom(const TVOZADEzarerElement* source) {
  VOZADEzarerTableOrBaseCopyFrom<TVOZADEzarerElementLabel>(*this, source, kElementSliderLabelAttributes);
}

void TVOZADEzarerElementSliderLabel::Save(TFicheroUMB& stream) {
  TVOZADEzarerElementLabel::Save(stream);
  stream << static_cast<int>(sliderVelocity);
}
