// TVOZADEzarerElementProgressBar: shows a value between a minimum and a maximum as a bar filled
// in one of four directions, or as one card of an image strip. It fills with its foreground
// colour, or reveals the element's image in proportion to the value. On its element timer it
// steps by increment and wraps after 100, an endless busy indicator.
//
// Ownership: the image bitmap belongs to the page's resource cache.
#pragma once

#include <cstdint>

#include "elements/Element.h"

class TVOZADEzarerElementProgressBar : public TVOZADEzarerElement {
 public:
  enum TDirection : int32_t { kLeftToRight = 0, kRightToLeft = 1, kTopToBottom = 2, kBottomToTop = 3, kImageCards = 4 };
  static const char* const kDirectionNames[5];

  // Tag "progressbar", no normal border or background, light blue bar, minimum width and
  // height 16 x the skin scale, no padding.
  TVOZADEzarerElementProgressBar();

  // The element's Create; with a stream, then the bar's record (see Save).
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // 0 for image cards; the scaled image height plus borders; else the label text's height
  // plus padding and borders; clamped to the limits.
  int32_t GetPreferredHeight(int32_t forWidth) override;
  int32_t GetPreferredWidth(int32_t forHeight) override;
  // Background and border by state, then the bar. Clamps the stored value first.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  void SetAttribute(const char* name_, const char* value) override;
  DString GetAttribute(const char* name_) override;
  // value += increment, past 100 back to 0; repaint.
  void OnTimer() override;
  void CopyFrom(const TVOZADEzarerElement* source) override;
  // The element record, then value, minimumValue, maximumValue, direction, increment,
  // imageCardsCount (int32) and imageScale (float).
  void Save(TFicheroUMB& stream) override;

  int32_t value = 0;
  int32_t minimumValue = 0;
  int32_t maximumValue = 100;
  int32_t direction = kLeftToRight;
  int32_t increment = 5;
  int32_t imageCardsCount = 5;
  float imageScale = 0.0f;  // at most 0.1: the skin scale
};
