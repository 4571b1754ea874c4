// TPageTimeInputBox ("pageTimeInputBox"): a duration in three numeric fields (hours,
// minutes, seconds) typed on the on-screen keyboard, the focus moving on at a field's end
// and back at its start. A field that is not figures (hours may have a sign), or minutes or
// seconds above 59, show the reason after the title in the language in force and disable
// "btnOk"; the fields keep what was typed. It answers the engine's time request once: EndInputText with 1 and
// "h:mm:ss" on "ok", with 0 and the same text on "cancel".
#pragma once

#include <cstdint>

#include "DString.h"
#include "elements/ElementPage.h"
#include "pages/EngineAnswer.h"

class TOndrelApp;
class TVOZADEzarerElementTextBox;
class TVOZADEzarerElementKeyboardBox;

class TPageTimeInputBox : public TVOZADEzarerElementPage {
 public:
  // message: shown in "lblMessage"; value: "h:m:s"; layoutMode 0: three fields.
  TPageTimeInputBox(TOndrelApp* app, const char* message, const char* title, const char* value,
                    int32_t layoutMode = 0);
  ~TPageTimeInputBox() override;

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // Left in the second or third field goes to the field before it; Enter takes OK while the
  // value is good.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;

  // Marks the box as the answer to the engine's time request.
  void AnswersEngine();

  TOndrelApp* app;
  DString title;
  DString value;
  DString message;
  DString resultText;
  DString errorText;  // empty, "error in minutes" or "error in seconds"
  int32_t layoutMode;
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElementTextBox* txtValue[3] = {nullptr, nullptr, nullptr};
  TVOZADEzarerElement* lblUnit[3] = {nullptr, nullptr, nullptr};
  TVOZADEzarerElement* lblMessage = nullptr;
  TVOZADEzarerElementKeyboardBox* kbbKeyboardBox = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  TEngineAnswer engineAnswer;

 private:
  void FillFields();
  void RefreshButtons();
  // The index of the current field: the focused one, else the last field that had the focus
  // (a tapped on-screen key takes the focus from it); -1 none.
  int32_t FocusedField();
  // Gives the current field the focus back after an on-screen key took it, with its cursor
  // where it stood.
  void RefocusField(int32_t i);
  // Focus to field i (when visible) with its cursor at position.
  void FocusField(int32_t i, int32_t position);
  int32_t LastPosition(int32_t i) const;
  bool FieldVisible(int32_t i) const;

  int32_t currentField = -1;  // the last field that had the focus
};
