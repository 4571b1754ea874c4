// TPageBlocker ("pageBlocker"): the one-second notice of every change of the screen lock. The
// lock is an input lock held by the UI engine (only the lock's own commands get through while
// it is on); it keeps stray touches from acting and protects nothing. The page switches the
// lock itself when it is created and closes after a second.
// Modes: 0 lock, 1 lock with the screen off, 2 locked notice, 3 unlock, 4 unlock and screen on.
#pragma once

#include <cstdint>

#include "DString.h"
#include "elements/ElementPage.h"

class TOndrelApp;

class TPageBlocker : public TVOZADEzarerElementPage {
 public:
  TPageBlocker(TOndrelApp* app, int32_t mode, const char* lockText, const char* noticeText, const char* unlockText,
               const char* fourthText);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // The second is up.
  void OnTimer() override;
  int32_t NeedsTicks() override { return -1; }

  TOndrelApp* app;
  int32_t mode;
  DString lockText, noticeText, unlockText;
  DString fourthText;  // given by the opener, kept and not shown
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* imgLock = nullptr;
  TVOZADEzarerElement* lblText = nullptr;
  TVOZADEzarerElement* lblSubtext = nullptr;
};
