// TPageInputSaveFiles ("pageInputSaveFiles"): the data elements that await a save, each with
// a check box. "yes" saves the checked ones, "no" saves nothing; both then take the closing
// step of the page's mode: 0 just close, 1 run command 2613 (save and close), 2 run 675 (leave
// the program). A save that fails shows its error and keeps the page open, so nothing is
// left unsaved by a closing step. With nothing to save the page takes "no" at once.
//
// By keys Save is the page's default: Return on a row of the list saves (Space ticks or
// unticks the row), and Down from the last row goes to Save, the first button.
#pragma once

#include <cstdint>

#include "DString.h"
#include "Vectors.h"
#include "elements/ElementPage.h"
#include "pages/EnterKey.h"

class TOndrelApp;
class TElementoGPS;
class TVOZADEzarerElementBox;
class TVOZADEzarerElementCheckBox;

class TPageInputSaveFiles : public TVOZADEzarerElementPage {
 public:
  // title, message: null keeps the skin's texts.
  TPageInputSaveFiles(TOndrelApp* app, int32_t mode, const char* title = nullptr, const char* message = nullptr);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // Return that reaches the page (from a row of the list) saves, at its release; Down from
  // the list's last row goes to Save. Other keys: the page's.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  void OnKeyUp(int32_t key, bool& handled, int32_t heldMs) override;

  TOndrelApp* app;
  int32_t mode;
  DString title, message;
  bool hasTitle, hasMessage;
  VectorP<TElementoGPS> elements{10, 10, false};  // not owning
  TVOZADEzarerElement* imgIcon = nullptr;
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* lblMessage = nullptr;
  TVOZADEzarerElementBox* boxOptions = nullptr;
  TVOZADEzarerElementCheckBox* chkTemplate = nullptr;
  TVOZADEzarerElement* btnYes = nullptr;
  TVOZADEzarerElement* btnNo = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;

 private:
  void ClosingStep();
  // Whether element is the last shown row of the list.
  bool IsLastRow(const TVOZADEzarerElement* element) const;
  TEnterKey enterSaves_;
};
