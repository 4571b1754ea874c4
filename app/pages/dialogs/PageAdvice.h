// TPageAdvice ("pageAdvice"): the tip of the current language from the resource pack (the
// English one when it has none) with a box to stop showing tips at start. The answer text is
// "ok" or "cancel" once the page closed.
#pragma once

#include "DString.h"
#include "elements/ElementPage.h"
#include "pages/EnterKey.h"

class TOndrelApp;
class TVOZADEzarerElementCheckBox;

class TPageAdvice : public TVOZADEzarerElementPage {
 public:
  explicit TPageAdvice(TOndrelApp* app);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // Enter that no element takes (nothing focused) is OK; Escape closes the tip as OK does:
  // the start-up goes on (only the Cancel button asks whether to quit). Both on the key up.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  void OnKeyUp(int32_t key, bool& handled, int32_t heldMs) override;

  TOndrelApp* app;
  DString answer;
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* lblAdvice = nullptr;
  TVOZADEzarerElementCheckBox* chkCheckBox = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;

 private:
  TEnterKey enter_;
};
