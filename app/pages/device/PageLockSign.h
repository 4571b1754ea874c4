// TPageLockSign ("pageLockSign"): the sign that stays over the screen while the input is
// locked with the screen on (the speed lock, the lock key): the lock's text and the ways out
// (the long press, and the key the key map gives to unlocking). The lock's one-second notices
// (TPageBlocker) come and go; this sign stays until the lock opens. It is no page of the
// stack: the UI engine draws it over every frame (TVOZADEzarer::lockSign) and it takes no
// input. TOndrelApp::UpdateLockSign makes and removes it.
#pragma once

#include "DString.h"
#include "elements/ElementPage.h"

class TOndrelApp;

class TPageLockSign : public TVOZADEzarerElementPage {
 public:
  // lockText: what is locked (empty: the engine's "Locked").
  TPageLockSign(TOndrelApp* app, const char* lockText);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // The page's layout gives the room between its margins: the card takes the foot of it, as
  // high as its texts need.
  void SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) override;

  TOndrelApp* app;
  DString lockText;
  TVOZADEzarerElement* lblText = nullptr;
  TVOZADEzarerElement* lblSubtext = nullptr;
};
