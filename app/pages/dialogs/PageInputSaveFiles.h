// TPageInputSaveFiles ("pageInputSaveFiles"): the data elements that await a save, each with
// a check box. "yes" saves the checked ones, "no" saves nothing; both then take the closing
// step of the page's mode: 0 just close, 1 run command 2613 (save and close), 2 run 675 (leave
// the program). A save that fails shows its error and keeps the page open, so nothing is
// left unsaved by a closing step. With nothing to save the page takes "no" at once.
#pragma once

#include <cstdint>

#include "DString.h"
#include "Vectors.h"
#include "elements/ElementPage.h"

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
};
