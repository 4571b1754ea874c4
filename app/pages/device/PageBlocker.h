// TPageBlocker ("pageBlocker"): the one-second notice of every change of the screen lock. The
// lock is an input lock held by the UI engine (only the lock's own commands get through while
// it is on); it keeps stray touches from acting and protects nothing. The page switches the
// lock itself when it is created and closes after a second.
// A pointer user is never trapped: a press held kUnlockHoldMs on the locked screen unlocks it,
// and the locked notice names that press and the key the key map gives to unlocking.
// Modes: 0 lock, 1 lock with the screen off, 2 locked notice, 3 unlock, 4 unlock and screen on.
#pragma once

#include <cstdint>

#include "DString.h"
#include "elements/ElementPage.h"

class TOndrelApp;
class TVOZADEzarer;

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

  // How long a press on the locked screen is held to unlock it.
  static constexpr uint32_t kUnlockHoldMs = 2000;
  // Whether the pointer press being released on the locked screen was held long enough to
  // unlock it.
  static bool PressUnlocks(TVOZADEzarer* ui);
  // The locked notice's hint at the key that unlocks (the key map's definition of the lock
  // command in force: 549 with the screen off, else 551), as "Or hold F12"; empty when no key
  // unlocks.
  static DString UnlockKeyHint(TVOZADEzarer* ui);
  // A virtual-key code's name as its key cap reads ("F12", "A", "Page Down"; "Key 200" for
  // codes without one).
  static DString KeyName(int32_t key);

  TOndrelApp* app;
  int32_t mode;
  DString lockText, noticeText, unlockText;
  DString fourthText;  // given by the opener, kept and not shown
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* imgLock = nullptr;
  TVOZADEzarerElement* lblText = nullptr;
  TVOZADEzarerElement* lblSubtext = nullptr;
};
