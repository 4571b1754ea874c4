// TVOZADEzarerElementAutoFitLabel: fitting the font to the box, painting, attributes and the
// compiled record.
#include "controls/ElementAutoFitLabel.h"

#include <algorithm>
#include <cstring>

#include "FicheroUMB.h"
#include "text/FontRenderer.h"
#include "IDC.h"
#include "core/Units.h"
#include "core/VOZADEzarer.h"
#include "TextHelpers.h"

TVOZADEzarerElementAutoFitLabel::TVOZADEzarerElementAutoFitLabel() {
  tag = "autofitlabel";
  align = kCenter;
  pack = kCenter;
}

TVOZADEzarerElementAutoFitLabel::~TVOZADEzarerElementAutoFitLabel() = default;

void TVOZADEzarerElementAutoFitLabel::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                             TVOZADEzarerElement* parent_, TVOZADEzarerXml* node,
                                             TFicheroUMB* stream) {
  // The default limits follow the skin scale as the compiled record's limits do, so a
  // description and its compiled page fit the same sizes. Once per object, like the font
  // size: the element gets its uniqueId in its first Create, and a second Create keeps the
  // limits it has. Attributes of the description, applied by the element's Create, replace
  // the defaults.
  if (!stream && node && uniqueId == 0) {
    const float scale = engine_ ? engine_->configuration.skinScale : 1.0f;
    minimumFontSize = VOZADEzarerScaleTrunc(minimumFontSize, scale);
    maximumFontSize = VOZADEzarerScaleTrunc(maximumFontSize, scale);
  }
  TVOZADEzarerElement::Create(engine_, page_, parent_, node, stream);
  if (!stream) return;
  int numbers[3] = {minimumFontSize, maximumFontSize, maxLines};
  TFicheroUMB& in = *stream;
  for (int& number : numbers) in >> number;
  in >> autoCalculateMaxLines;
  // The record holds the limits divided by the skin scale they were saved at (see Save).
  const float scale = engine ? engine->configuration.skinScale : SkinScale();
  minimumFontSize = VOZADEzarerScaleTrunc(numbers[0], scale);
  maximumFontSize = VOZADEzarerScaleTrunc(numbers[1], scale);
  maxLines = numbers[2];
}

void TVOZADEzarerElementAutoFitLabel::SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) {
  TVOZADEzarerElement::SetBounds(left_, top_, width_, height_);
  fittedText = "";
}

int32_t TVOZADEzarerElementAutoFitLabel::GetTextFlags(int32_t& lineCount) const {
  int32_t flags = 0;
  if (align == kCenter) flags |= kTextCenter;
  else if (align == kEnd) flags |= kTextRight;

  lineCount = Contains(label, '\r') ? 2 : 1;
  if (maxLines != -1) lineCount = std::min(lineCount, maxLines);

  if (autoCalculateMaxLines) {
    flags |= kTextWordBreak | kTextVCenter;
    lineCount = -1;
  } else if (lineCount == 1) {
    if (pack == kCenter) flags |= kTextSingleLine | kTextVCenter;
    else if (pack == kEnd) flags |= kTextSingleLine | kTextBottom;
    else flags |= kTextSingleLine;
  } else {
    flags = kTextWordBreak | kTextCenter;
  }
  if (onlyCaps) flags |= kTextLastLineFullHeight;
  return flags;
}

void TVOZADEzarerElementAutoFitLabel::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc) return;
  const int32_t x = originX + left;
  const int32_t y = originY + top;
  const TRectIG outer(x, y, x + GetWidth(), y + GetHeight());
  const int32_t b = borders[kStateNormal].width;
  TRectIG content(outer.left + b + padding.GetLeft(), outer.top + b + padding.GetTop(),
                  outer.right - b - padding.GetRight(), outer.bottom - b - padding.GetBottom());
  backgrounds[kStateNormal].Paint(idc, outer);
  borders[kStateNormal].Paint(idc, outer);

  if (autoCalculateMaxLines) {
    // The text wraps freely, so its own line breaks would only force extra lines.
    for (int32_t i = 0; i < label.Strlen(); i++)
      if (label[i] == '\r' || label[i] == '\n') label[i] = ' ';
  }
  int32_t lines = 1;
  const int32_t flags = GetTextFlags(lines);

  if (label.IsEmpty() || label == "--" || !engine) return;

  if (label != fittedText) {
    int32_t size = engine->FitFontSize(font, label, content, flags, lines);
    size = std::max(size, minimumFontSize);
    size = std::min(size, maximumFontSize);
    font.size = size;
    font.CreateStockFont(nullptr);
    fittedText = label;
  }

  if (lines > 1 && pack == kCenter) {
    const int32_t textHeight = engine->GetTextHeight(font, label, lines, content.Width());
    if (textHeight < content.Height()) {
      const int32_t shift = content.Height() / 2 - textHeight / 2;
      content.top += shift;
      content.bottom += shift;
    }
  }

  engine->SnapFontSize(font);
  int32_t drawFlags = flags, drawLines = lines;
  if (wordEllipsis && (flags & kTextSingleLine) && lines == 1) {
    TVOZADEzarerTextSize size;
    engine->MeasureText(size, font, label, -1, 0);
    // The layout cuts with an ellipsis only a text without a line limit.
    if (size.width > content.Width()) {
      drawFlags |= kTextWordEllipsis;
      drawLines = -1;
    }
  }
  int32_t state = kStateDisabled;
  if (IsPressed()) state = kStatePressed;
  else if (IsHovered()) state = kStateHover;
  else if (IsFocused()) state = kStateFocus;
  else if (IsEnabled()) state = kStateNormal;
  engine->DrawText(idc, font, foregrounds[state], nullptr, label, content, drawFlags, drawLines);
}

void TVOZADEzarerElementAutoFitLabel::SetAttribute(const char* name_, const char* value) {
  if (!name_) return;
  const char* text = value ? value : "";
  const float scale = engine ? engine->configuration.skinScale : SkinScale();
  if (std::strcmp(name_, "minimumFontSize") == 0) {
    minimumFontSize = VOZADEzarerScaleTrunc(AtoiInt32(text), scale);
  } else if (std::strcmp(name_, "maximumFontSize") == 0) {
    maximumFontSize = VOZADEzarerScaleTrunc(AtoiInt32(text), scale);
  } else if (std::strcmp(name_, "maxLines") == 0) {
    maxLines = AtoiInt32(text);
  } else if (std::strcmp(name_, "autoCalculateMaxLines") == 0) {
    autoCalculateMaxLines = std::strstr(text, "true") != nullptr;
  } else {
    TVOZADEzarerElement::SetAttribute(name_, value);
  }
}

DString TVOZADEzarerElementAutoFitLabel::GetAttribute(const char* name_) {
  if (!name_) return DString("");
  const struct {
    const char* name;
    int32_t value;
  } numbers[] = {{"minimumFontSize", minimumFontSize}, {"maximumFontSize", maximumFontSize}, {"maxLines", maxLines}};
  for (const auto& number : numbers) {
    if (std::strcmp(name_, number.name) == 0) {
      DString text;
      text << static_cast<int>(number.value);
      return text;
    }
  }
  if (std::strcmp(name_, "autoCalculateMaxLines") == 0) return DString(autoCalculateMaxLines ? "true" : "false");
  return TVOZADEzarerElement::GetAttribute(name_);
}

void TVOZADEzarerElementAutoFitLabel::CopyFrom(const TVOZADEzarerElement* source) {
  TVOZADEzarerElement::CopyFrom(source);
  const auto* other = dynamic_cast<const TVOZADEzarerElementAutoFitLabel*>(source);
  if (!other || other == this) return;
  minimumFontSize = other->minimumFontSize;
  maximumFontSize = other->maximumFontSize;
  maxLines = other->maxLines;
}

void TVOZADEzarerElementAutoFitLabel::Save(TFicheroUMB& stream) {
  TVOZADEzarerElement::Save(stream);
  // The limits are pixel sizes at the current skin scale; stored divided by it (truncated), as
  // the element's lengths are, so that a record read at another scale scales them again.
  const float scale = engine ? engine->configuration.skinScale : SkinScale();
  stream << static_cast<int>(VOZADEzarerUnscaleTrunc(minimumFontSize, scale))
         << static_cast<int>(VOZADEzarerUnscaleTrunc(maximumFontSize, scale)) << static_cast<int>(maxLines);
  stream << autoCalculateMaxLines;
}
