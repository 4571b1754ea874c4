// TVOZADEzarerElementSliderLabel: a single-line label whose text, when it is wider than the
// label, scrolls back and forth: a pause showing the start, a pass scrolling to the end, a
// pause showing the end and a pass scrolling back. The element timer repaints it while the
// text overflows; the scroll position follows the engine's paint time.
//
// Ownership: as for the label (the image bitmap belongs to the page's resource cache).
#pragma once

#include <cstdint>

#include "controls/ElementLabel.h"

class TVOZADEzarerElementSliderLabel : public TVOZADEzarerElementLabel {
 public:
  // The phases of the scrolling, in the order they follow each other.
  enum TScrollPhase : int32_t {
    kPauseAtStart = 44,
    kScrollingOut = 6,
    kPauseAtEnd = 66,
    kScrollingBack = 4,
  };

  // The label's defaults without wrapping and ellipsis, a 50 ms timer interval.
  TVOZADEzarerElementSliderLabel();
  ~TVOZADEzarerElementSliderLabel() override;

  // The label's Create; with a stream, then sliderVelocity (see Save).
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // Background and border (focused, else normal), the image at the left, then the text on one
  // line in the normal colour, clipped to the content and moved left by the scroll offset of
  // the current phase. Starts the element timer when the text overflows and stops it when the
  // text fits; advances the phase by the engine's paint time.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // "sliderVelocity"; other names go to the label.
  void SetAttribute(const char* name_, const char* value) override;
  DString GetAttribute(const char* name_) override;
  // Repaints the label while it is shown; otherwise stops the timer.
  void OnTimer() override;
  // The label's copy, then sliderVelocity.
  void CopyFrom(const TVOZADEzarerElement* source) override;
  // The label record, then sliderVelocity (int32).
  void Save(TFicheroUMB& stream) override;

  // ---- members, in order ----
  int32_t sliderVelocity = 2000;      // ms of one scroll pass; each pause lasts half of it
  int32_t scrollPhase = kPauseAtStart;
  int32_t phaseStart = 0;             // engine ticks at which the phase began; 0: not yet

 private:
  // The scroll offset for a text that overflows by overflow pixels at engine time now,
  // moving to the next phase when the current one is over.
  int32_t AdvancePhase(int32_t overflow, uint32_t now);
};
