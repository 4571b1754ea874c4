// TPageInputOptionsBox ("pageInputOptionsBox"): the engine's choice request as radio options.
// Five options or more, or a message longer than 50 characters, fill the screen (less a
// small border); mode 1 is compact (no icon, small paddings). It answers EndAskRadio once:
// 1 and the checked option's index (-1 when none) on "ok", 0 and 0 on "cancel".
#pragma once

#include <cstdint>

#include "DString.h"
#include "Vectors.h"
#include "elements/ElementPage.h"
#include "pages/EngineAnswer.h"

class TOndrelApp;
class TVOZADEzarerElementBox;
class TVOZADEzarerElementRadioButton;

class TPageInputOptionsBox : public TVOZADEzarerElementPage {
 public:
  TPageInputOptionsBox(TOndrelApp* app, const char* title, const char* message, const VectorS<DString>* options,
                       int32_t selected, bool fullScreen, int32_t mode);
  ~TPageInputOptionsBox() override;

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // Full screen: always at left 13, top 10, the screen less 20 pixels each way.
  void SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) override;

  // Marks the box as the answer to the engine's choice request.
  void AnswersEngine();
  // The index of the last checked option, -1 none.
  int32_t CheckedIndex() const;

  TOndrelApp* app;
  DString title;
  DString message;
  VectorS<DString> options{10, 10};
  int32_t selected;
  bool fullScreen;
  int32_t mode;  // 1 compact
  TVOZADEzarerElement* imgIcon = nullptr;
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* lblMessage = nullptr;
  TVOZADEzarerElementBox* boxOptions = nullptr;
  TVOZADEzarerElementRadioButton* rbtTemplate = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  TEngineAnswer engineAnswer;
};
