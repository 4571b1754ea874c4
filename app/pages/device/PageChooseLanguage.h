// TPageChooseLanguage ("pageChooseLanguage"): the engine's user-interface languages, one row
// each with its tile of the "languageFlags" strip; languages without a name are hidden. "ok"
// makes the selected one the language in force. Opened by the start-up wizard the page has
// no Cancel button (the wizard goes on whatever the answer).
#pragma once

#include <cstdint>

#include "elements/ElementPage.h"
#include "pages/EnterKey.h"

class TOndrelApp;
class TVOZADEzarerElementListBox;

class TPageChooseLanguage : public TVOZADEzarerElementPage {
 public:
  explicit TPageChooseLanguage(TOndrelApp* app);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // Enter that no element takes (nothing focused) is OK, on its key up.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  void OnKeyUp(int32_t key, bool& handled, int32_t heldMs) override;

  TOndrelApp* app;
  TVOZADEzarerElementListBox* lstItems = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  int32_t selected = -1;  // the selected language, -1 for none

 private:
  TEnterKey enter_;
};
