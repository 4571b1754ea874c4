// TVOZADEzarerElementAutoFitLabel: a text element (not a label) that draws its text at the
// largest font size, within its limits, at which the text fits its box. It suits data fields
// whose values change length. The size is fitted again only when the text differs from the
// one last fitted or the element was given new bounds.
//
// Ownership: nothing beyond the element's own.
#pragma once

#include <cstdint>

#include "DString.h"
#include "elements/Element.h"

class TVOZADEzarerElementAutoFitLabel : public TVOZADEzarerElement {
 public:
  // Tag "autofitlabel", align and pack Center.
  TVOZADEzarerElementAutoFitLabel();
  ~TVOZADEzarerElementAutoFitLabel() override;

  // The element's Create; with a stream, then the auto-fit record (see Save), whose font
  // limits are multiplied by the skin scale (truncated). Built for the first time from a
  // description, the default limits are first multiplied by the skin scale (truncated), as
  // the element's default font size is.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // The element's; then fittedText is emptied so that the next paint fits the font again.
  void SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) override;
  // The normal background and border (whatever the state), then the text at the fitted size
  // in the state's colour. Fits the font (changing font.size) when the text changed; with
  // autoCalculateMaxLines the element's text has its line breaks replaced by spaces.
  // An empty text or "--" draws no text.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // "minimumFontSize", "maximumFontSize" (integer x skin scale, truncated), "maxLines",
  // "autoCalculateMaxLines" (set when the value contains "true"); others to the element.
  void SetAttribute(const char* name_, const char* value) override;
  DString GetAttribute(const char* name_) override;
  // The element's copy, then the three numbers (minimum, maximum, maxLines).
  void CopyFrom(const TVOZADEzarerElement* source) override;
  // The element record, then minimumFontSize, maximumFontSize (each divided by the skin
  // scale, truncated), maxLines (int32) and autoCalculateMaxLines (bool).
  void Save(TFicheroUMB& stream) override;

  // The text format flags Paint uses and the line count it fits to (-1: no limit), for the
  // current text, align, pack and settings. Reads the text; does not change it.
  int32_t GetTextFlags(int32_t& lineCount) const;

  // ---- members, in order ----
  int32_t minimumFontSize = 10;   // pixels; x skin scale when built from a description
  int32_t maximumFontSize = 999;  // pixels; x skin scale when built from a description
  int32_t maxLines = -1;          // -1: no limit
  bool autoCalculateMaxLines = false;  // the text wraps freely, its line breaks become spaces
  bool onlyCaps = false;          // the last line is as high as the pixel size; set by code only
  // A single-line text still wider than the box at the fitted size is cut with "..." (drawn
  // with the word ellipsis and no line limit) instead of at the box's edge; set by code only.
  bool wordEllipsis = false;
  DString fittedText;             // the text the size was last fitted for; empty: fit again
};
