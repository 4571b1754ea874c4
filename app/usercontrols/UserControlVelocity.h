// The speed controls: TUserControlVelocity and TUserControlVelocityBig (the speed, data field
// 21, with its unit, red when too fast) and TUserControlMaxVelocity (the speed-limit sign,
// field 99, which opens the speed-alert page in alert mode 4).
//
// Field 352 is the speed above the alert limit: the plain control counts anything above 0 as
// too fast, the big one a value above 0 and below the speed.
#pragma once

#include <cstdint>

#include "elements/ElementUserControl.h"

class TOndrelApp;
class TVOZADEzarerElementPage;

class TUserControlVelocity : public TVOZADEzarerElementUserControl {
 public:
  explicit TUserControlVelocity(TOndrelApp* app);
  // Binds "lblValue"; on the data-field page ("pagepolivalentdata", any case) the value is not
  // bold.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // The speed's text; red (warning 1) or blue (another warning) for this painting only; the
  // unit's name into the units label.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;

  TOndrelApp* app;                          // not owned
  TVOZADEzarerElement* lblValue = nullptr;  // owned by the box
};

class TUserControlVelocityBig : public TVOZADEzarerElementUserControl {
 public:
  explicit TUserControlVelocityBig(TOndrelApp* app);
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // The speed's text; too fast: red and bordered for this painting; the units label follows.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;

  TOndrelApp* app;                          // not owned
  TVOZADEzarerElement* lblValue = nullptr;  // owned by the box
};

class TUserControlMaxVelocity : public TVOZADEzarerElementUserControl {
 public:
  explicit TUserControlMaxVelocity(TOndrelApp* app);
  // Deletes the alert page when it was never shown (a shown page belongs to the page stack).
  ~TUserControlMaxVelocity() override;
  // Binds the two labels; the big-sign setting chooses which one shows.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // Update; nothing while not shown; a low sign paints the small label without background.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // No hit while not shown, so that taps reach what lies below.
  TVOZADEzarerElement* HitTest(int32_t x, int32_t y) override;
  // Every 250 ms: Update; shows the alert page, or closes it once the speed is within the
  // limit again.
  void OnTimer() override;

  // Reads the big-sign setting (which label shows), the limit and the speed: shown, over, the
  // labels' text and enabled state; in alert mode 4, when over, creates the alert page and
  // starts the timer.
  void Update();

  TOndrelApp* app;                                      // not owned
  TVOZADEzarerElement* lblMaxVelocityValue = nullptr;   // owned by the box
  TVOZADEzarerElement* lblMaxVelocityBigValue = nullptr;
  TVOZADEzarerElementPage* alertPage = nullptr;  // owned until shown; then the page stack's
  bool alertShown = false;               // the alert page went to the page stack
  bool alertDismissed = false;           // closed by the user while over: none again until within
  int32_t field = 99;                    // the limit's data field
  bool shown = false;
  bool over = false;

 private:
  // The big-sign setting chooses which of the two labels shows.
  void ShowSignSize();
  // Whether the shown alert page still stands on the page stack.
  bool AlertOnStack() const;
};
