// TVOZADEzarerElementLabel: format flags, measuring, font shrinking, painting, attributes,
// pointer and key handling and the compiled record of the label.
#include "controls/ElementLabel.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "skin/Configuration.h"
#include "DibIG.h"
#include "elements/ElementAttributeTable.h"
#include "elements/ElementBox.h"
#include "elements/ElementPage.h"
#include "FicheroUMB.h"
#include "text/FontRenderer.h"
#include "IDC.h"
#include "core/Units.h"
#include "core/VOZADEzarer.h"
#include "KeyCodes.h"

namespace {

// Measurements of texts that do not wrap are taken at this width.
constexpr int32_t kSingleLineWidth = 1024;

// The label's own attributes; other names go to the element.
const TVOZADEzarerAttributeRow<TVOZADEzarerElementLabel> kElementLabelAttributes[] = {
    {"wordBreak", &TVOZADEzarerElementLabel::wordBreak},
    {"wordEllipsis", &TVOZADEzarerElementLabel::wordEllipsis},
    {"wordReverse", &TVOZADEzarerElementLabel::wordReverse},
    {"onlyCaps", &TVOZADEzarerElementLabel::onlyCaps},
    {"showImage", &TVOZADEzarerElementLabel::showImage},
    {"imageReverse", &TVOZADEzarerElementLabel::imageReverse},
    {"resizeFontToEnsureAllTextFits", &TVOZADEzarerElementLabel::resizeFontToEnsureAllTextFits},
    {"for", &TVOZADEzarerElementLabel::forId},
    {"maxLines", &TVOZADEzarerElementLabel::maxLines},
};

// The result of the size-cache entry for (forWidth, forHeight); false when there is none.
bool FindCached(VectorS<TVOZADEzarerElement::cacheData>& cache, int32_t forWidth, int32_t forHeight,
                int32_t& result) {
  // Linear search in insertion order. A -1 in one of the two keys marks the size that was left
  // open: GetPreferredHeight looks up (width, -1) and GetPreferredWidth (-1, height), so both
  // share one cache. On a miss result is left untouched.
  for (int32_t i = 0; i < cache.Count(); i++) {
    const TVOZADEzarerElement::cacheData& entry = *cache.Get(i);
    if (entry.forWidth == forWidth && entry.forHeight == forHeight) {
      result = entry.result;
      return true;
    }
  }
  return false;
}

// Appends without looking for an existing entry; the callers store only after FindCached has
// missed, which keeps each key pair single.
void StoreCached(VectorS<TVOZADEzarerElement::cacheData>& cache, int32_t forWidth, int32_t forHeight,
                 int32_t result) {
  TVOZADEzarerElement::cacheData entry;
  entry.forWidth = forWidth;
  entry.forHeight = forHeight;
  entry.result = result;
  cache.Add(entry);
}

// The colour that Paint hands to the transparent stretch as the one to leave out of the image.
TColorIG TransparentKey() { return VOZADEzarerRecordsConfiguration().transparentColour; }

}  // namespace

TVOZADEzarerElementLabel::TVOZADEzarerElementLabel() {
  tag = "label";
  label = "";
  pack = kCenter;
  align = kAuto;
  // The gap between image and text defaults to the skin scale cut to a whole number, so a scale of
  // 1.5 gives 1. The raw value is set to the same number to keep the two in step.
  padding.values[TVOZADEzarerPadding::Inner] = static_cast<int32_t>(SkinScale());
  padding.rawValues[TVOZADEzarerPadding::Inner] = padding.values[TVOZADEzarerPadding::Inner];
}

TVOZADEzarerElementLabel::~TVOZADEzarerElementLabel() = default;

// ---- life and records ----

void TVOZADEzarerElementLabel::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                      TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElement::Create(engine_, page_, parent_, node, stream);
  if (stream) {
    TFicheroUMB& in = *stream;
    // The fields are read in exactly the order Save writes them, after the element's own part.
    // maxLines goes through an int because Save casts it to int; changing a type or the order on
    // one side only would shift every later field.
    int number = -1;
    in >> wordBreak >> wordEllipsis >> wordReverse >> onlyCaps >> forId >> number;
    maxLines = number;
    in >> showImage >> imageReverse >> resizeFontToEnsureAllTextFits;
  }
  // A right-to-left language mirrors the label's own horizontal padding along with its text.
  if (IsRightToLeft() && align == kAuto && !(engine && engine->fixedScale)) {
    // Value, raw value and unit are swapped together so that each number stays with its unit. With
    // left 8 and right 2 the label ends up with left 2 and right 8.
    std::swap(padding.values[TVOZADEzarerPadding::Left], padding.values[TVOZADEzarerPadding::Right]);
    std::swap(padding.rawValues[TVOZADEzarerPadding::Left], padding.rawValues[TVOZADEzarerPadding::Right]);
    std::swap(padding.units[TVOZADEzarerPadding::Left], padding.units[TVOZADEzarerPadding::Right]);
  }
}

// Works from the same attribute table as SetAttribute and GetAttribute, so a row added there
// reaches all three. Create and Save list their fields by hand and need the new field added
// separately.
void TVOZADEzarerElementLabel::CopyFrom(const TVOZADEzarerElement* source) {
  VOZADEzarerTableOrBaseCopyFrom<TVOZADEzarerElement>(*this, source, kElementLabelAttributes);
}

void TVOZADEzarerElementLabel::Save(TFicheroUMB& stream) {
  TVOZADEzarerElement::Save(stream);
  stream << wordBreak << wordEllipsis << wordReverse << onlyCaps << forId << static_cast<int>(maxLines);
  stream << showImage << imageReverse << resizeFontToEnsureAllTextFits;
}

// ---- attributes ----

void TVOZADEzarerElementLabel::SetAttribute(const char* name_, const char* value) {
  VOZADEzarerTableOrBaseSetAttribute<TVOZADEzarerElement>(*this, kElementLabelAttributes, name_, value);
}

DString TVOZADEzarerElementLabel::GetAttribute(const char* name_) {
  return VOZADEzarerTableOrBaseGetAttribute<TVOZADEzarerElement>(*this, kElementLabelAttributes, name_);
}

// ---- format ----

bool TVOZADEzarerElementLabel::IsRightToLeft() const {
  // The engine's own configuration decides when there is one; a label without an engine falls back
  // to the current global configuration, and without that counts as left-to-right.
  if (engine) return engine->configuration.rightToLeft;
  const TVOZADEzarerConfiguration* current = TVOZADEzarerConfiguration::current;
  return current && current->rightToLeft;
}

// Turns the automatic values into a real side, then lets wordReverse swap start and end. For
// example kAuto in a right-to-left language becomes kEnd, and with wordReverse kStart. Centre and
// stretch pass through unchanged.
int32_t TVOZADEzarerElementLabel::ResolveAlign() const {
  int32_t resolved = align;
  if (resolved == kAuto) resolved = IsRightToLeft() ? kEnd : kStart;
  else if (resolved == kAutoInvert) resolved = IsRightToLeft() ? kStart : kEnd;
  if (wordReverse) {
    if (resolved == kStart) resolved = kEnd;
    else if (resolved == kEnd) resolved = kStart;
  }
  return resolved;
}

// Measuring for the height passes false and so uses the raw align, where the automatic values add
// no horizontal flag; painting passes true to get the real side.
int32_t TVOZADEzarerElementLabel::GetTextFlags(bool resolveAlign) const {
  const int32_t horizontal = resolveAlign ? ResolveAlign() : align;
  int32_t flags = 0;
  if (horizontal == kCenter) flags |= kTextCenter;
  else if (horizontal == kEnd) flags |= kTextRight;
  else if (horizontal == kStretch) flags |= kTextJustify;
  if (pack == kStart) flags |= kTextSingleLine;
  else if (pack == kCenter) flags |= kTextSingleLine | kTextVCenter;
  else if (pack == kEnd) flags |= kTextSingleLine | kTextBottom;
  if (wordBreak) {
    flags |= kTextWordBreak;
    if (horizontal == kEnd) flags |= kTextRight;
    else if (horizontal == kCenter) flags |= kTextCenter;
    // The pack cases above have set the single-line flag, which would contradict wrapping, so it
    // is taken out again. The vertical centre or bottom flag they set stays.
    flags &= ~kTextSingleLine;
  }
  if (wordEllipsis) flags |= kTextWordEllipsis;
  if (onlyCaps) flags |= kTextLastLineFullHeight;
  return flags;
}

// Works on a copy, so label keeps its original case. Upper case wins when both font flags are set.
// Measuring and painting both take their text from here, which keeps the sizes true to what is
// drawn.
DString TVOZADEzarerElementLabel::GetDisplayText() const {
  DString text = label;
  if (font.upperCase) text.A_Mayusculas(true);
  else if (font.lowercase) text.A_Minusculas(true);
  return text;
}

// The first match wins: a label that is both hovered and focused paints as hovered, and the
// enabled test counts only when none of the three other states holds.
int32_t TVOZADEzarerElementLabel::GetLabelPaintState() {
  if (IsPressed()) return kStatePressed;
  if (IsHovered()) return kStateHover;
  if (IsFocused()) return kStateFocus;
  return IsEnabled() ? kStateNormal : kStateDisabled;
}

// The normal state's border width is used whatever the current state, so the text does not move
// when the state changes. With width 100, border 2 and paddings of 5 on each side, the content is
// 100 - 4 - 10 = 86 wide.
void TVOZADEzarerElementLabel::GetPaintRects(int32_t originX, int32_t originY, TRectIG& outer, TRectIG& content) {
  const int32_t x = originX + left;
  const int32_t y = originY + top;
  outer = TRectIG(x, y, x + GetWidth(), y + GetHeight());
  const int32_t b = borders[kStateNormal].width;
  content = TRectIG(outer.left + b + padding.GetLeft(), outer.top + b + padding.GetTop(),
                    outer.right - b - padding.GetRight(), outer.bottom - b - padding.GetBottom());
}

// ---- sizes ----

int32_t TVOZADEzarerElementLabel::GetPreferredHeight(int32_t forWidth) {
  int32_t cached = 0;
  // A hit returns at once, so the measuring below and its update of fittedFontSize are passed
  // over.
  if (FindCached(sizeCache, forWidth, -1, cached)) return cached;
  if (!engine) return -1;

  const int32_t b = borders[kStateNormal].width;
  DString text = GetDisplayText();
  // An empty label is measured as one letter, so it keeps the height of a line instead of
  // collapsing to its padding and borders.
  if (text.IsEmpty()) text = "A";
  const int32_t flags = GetTextFlags(false);
  // A wrapping text is measured at the width left inside borders and padding: 200 with border 1
  // and paddings of 4 gives 190.
  const int32_t maxWidth = wordBreak ? forWidth - 2 * b - padding.GetLeft() - padding.GetRight() : kSingleLineWidth;
  TVOZADEzarerTextSize measured;
  engine->MeasureText(measured, font, text, maxWidth, flags);
  fittedFontSize = 0;

  int32_t textHeight = measured.height;
  if (maxLines > 0) {
    // The limit is the height of maxLines lines in the unshrunk font, and it stays fixed while the
    // copy below gets smaller.
    const int32_t limit = engine->GetTextHeight(font, text, maxLines, maxWidth);
    if (resizeFontToEnsureAllTextFits && wordBreak && limit < measured.height) {
      // Shrink a copy of the font until the wrapped text fits the height of maxLines lines.
      TVOZADEzarerFontStyle shrunk = font;
      while (measured.height > limit && shrunk.size > 1) {
        shrunk.size--;
        engine->MeasureText(measured, shrunk, text, maxWidth, flags | kTextWordBreak);
      }
      // Zero means that the font's own size is used; any other value replaces it in SetBounds and
      // Paint.
      fittedFontSize = shrunk.size == font.size ? 0 : shrunk.size;
    }
    // A text shorter than the limit keeps its own height, so maxLines is a ceiling and reserves no
    // empty lines.
    textHeight = std::min(measured.height, limit);
  }

  int32_t result = textHeight + padding.GetTop() + padding.GetBottom() + 2 * b;
  // The maximum is applied last and therefore wins if it is smaller than the minimum.
  result = std::min(std::max(result, minimumHeight), maximumHeight);
  StoreCached(sizeCache, forWidth, -1, result);
  return result;
}

int32_t TVOZADEzarerElementLabel::GetPreferredWidth(int32_t forHeight) {
  int32_t cached = 0;
  if (FindCached(sizeCache, -1, forHeight, cached)) return cached;
  if (!engine) return -1;

  TVOZADEzarerTextSize measured;
  engine->MeasureText(measured, font, GetDisplayText(), -1, wordBreak ? kTextWordBreak : 0);
  int32_t result = measured.width;
  // The image's share of the width is estimated from the font size: size 16 with an inner gap of 2
  // adds 18.
  if (imageBitmap) result += font.size + padding.GetInner();
  result += 2 * borders[kStateNormal].width + padding.GetLeft() + padding.GetRight();
  result = std::min(std::max(result, minimumWidth), maximumWidth);
  StoreCached(sizeCache, -1, forHeight, result);
  return result;
}

void TVOZADEzarerElementLabel::SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) {
  // The base call comes first because the content rectangle measured below depends on the new
  // bounds.
  TVOZADEzarerElement::SetBounds(left_, top_, width_, height_);
  if (!resizeFontToEnsureAllTextFits || !engine) return;

  TRectIG outer;
  TRectIG content;
  // The origin does not matter here, as only the width and height of the content are used.
  GetPaintRects(0, 0, outer, content);
  const int32_t contentWidth = content.Width();
  const int32_t contentHeight = content.Height();
  const DString text = GetDisplayText();
  const int32_t flags = wordBreak ? kTextWordBreak : 0;

  TVOZADEzarerFontStyle trial = font;
  // Starts from the size already fitted, if there is one, and from there only goes down.
  trial.size = fittedFontSize != 0 ? fittedFontSize : font.size;
  TVOZADEzarerTextSize measured;
  engine->MeasureText(measured, trial, text, contentWidth, flags);
  // Shrinks one step at a time until the text fits both ways, measuring again after each step.
  // Size 1 ends the loop even if the text is still too large.
  while ((measured.width > contentWidth || measured.height > contentHeight) && trial.size > 1) {
    trial.size--;
    engine->MeasureText(measured, trial, text, contentWidth, flags);
  }
  fittedFontSize = trial.size == font.size ? 0 : trial.size;
}

// ---- painting ----

void TVOZADEzarerElementLabel::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc) return;
  TRectIG outer;
  TRectIG content;
  GetPaintRects(originX, originY, outer, content);

  const int32_t state = GetLabelPaintState();
  backgrounds[state].Paint(idc, outer);
  borders[state].Paint(idc, outer);
  const TColorIG colour = foregrounds[state];

  TRectIG textArea = content;
  // The image either takes a strip of the content, and textArea is narrowed by that strip plus the
  // inner gap, or, when centred, lies under the text across the whole content.
  if (imageBitmap && showImage) {
    const int32_t side = ResolveAlign();
    const int32_t inner = padding.GetInner();
    TRectIG box;
    bool drawn = true;
    if (!imageReverse) {
      // A square as high as the content, on the side where the text begins. With content from 0 to
      // 100, height 20 and gap 2, the image spans 0 to 20 and the text starts at 22.
      const int32_t square = content.Height();
      if (side == kCenter) {
        box = content;
      } else if (side == kEnd) {
        box = TRectIG(content.right - square, content.top, content.right, content.bottom);
        textArea.right = box.left - inner;
      } else {
        box = TRectIG(content.left, content.top, content.left + square, content.bottom);
        textArea.left = box.right + inner;
      }
    } else {
      // The reversed image stands opposite the text, its width taken from the bitmap's height and
      // the skin scale. Centred or stretched text has no opposite side, so no image is drawn then.
      const float scale = engine ? engine->configuration.skinScale : SkinScale();
      const int32_t boxWidth = VOZADEzarerScaleTrunc(imageBitmap->GetAbsHeight(), scale);
      if (side == kEnd) {
        box = TRectIG(content.left, content.top, content.left + boxWidth, content.bottom);
        textArea.left = box.right + inner;
      } else if (side == kStart) {
        box = TRectIG(content.right - boxWidth, content.top, content.right, content.bottom);
        textArea.right = box.left - inner;
      } else {
        drawn = false;
      }
    }
    if (drawn) {
      // Leaves one pixel free on each side; a box with nothing left after that is skipped.
      box = TRectIG(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
      if (!box.IsEmpty())
        idc->StretchDIBits_Transparent(box, TRectIG(0, 0, imageBitmap->GetWidth(), imageBitmap->GetAbsHeight()),
                                       imageBitmap, TransparentKey());
    }
  }

  const DString text = GetDisplayText();
  // Background, border and image are already painted here, so a label without text still shows
  // them.
  if (text.IsEmpty() || !engine) return;
  TVOZADEzarerFontStyle style = font;
  int32_t lines = maxLines;
  // The fitted size was chosen to make the whole text fit, so the line limit is replaced by -1.
  if (fittedFontSize != 0) {
    style.size = fittedFontSize;
    lines = -1;
  }
  engine->DrawText(idc, style, colour, nullptr, text, textArea, GetTextFlags(true), lines);
}

// ---- events ----

void TVOZADEzarerElementLabel::OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t time) {
  TVOZADEzarerElement::OnMouseDown(x, y, button, time);
  pressed = 1;
  Invalidate();
}

void TVOZADEzarerElementLabel::OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) {
  // Cleared before any test, so a release outside the label also ends the pressed look.
  pressed = 0;
  Invalidate();
  // x and y are relative to the label, with the far edges excluded: at width 80, 79 is inside and
  // 80 is not.
  const bool inside = x >= 0 && x < GetWidth() && y >= 0 && y < GetHeight();
  if (enabled && !forId.IsEmpty()) {
    if (!inside) return;
    TVOZADEzarerElementPage* owner = GetPage();
    TVOZADEzarerElement* target = owner ? owner->FindById(forId.c_str(), false) : nullptr;
    // A non-null target implies a non-null owner. Focusing the target replaces the label's own
    // command, which is raised only when no element with that id is found.
    if (target) {
      owner->SetFocusedElement(target);
      return;
    }
    if (!onCommand.IsEmpty()) {
      const DString command = onCommand;  // the handler may change onCommand
      // Adding left and top turns the label's own coordinates into those its position is given in.
      RaiseCommand(command.c_str(), x + left, y + top, true);
    }
    return;
  }
  if (enabled && !onCommand.IsEmpty()) {
    // A release outside the label cancels the click, as for every element.
    if (!inside) return;
    const DString command = onCommand;
    RaiseCommand(command.c_str(), x + left, y + top, true);
    return;
  }
  TVOZADEzarerElement::OnMouseUp(x, y, button, handled);
}

void TVOZADEzarerElementLabel::OnKeyUp(int32_t key, bool& handled, int32_t heldMs) {
  // Return acts as a click on release, with 0, 0 as position. Other keys, a disabled label or one
  // without a command go to the element's handling.
  if (key == VK_RETURN && enabled && !onCommand.IsEmpty()) {
    pressed = 0;  // pressed by the key's down
    const DString command = onCommand;
    RaiseCommand(command.c_str(), 0, 0, true);
    handled = true;
    return;
  }
  TVOZADEzarerElement::OnKeyUp(key, handled, heldMs);
}
