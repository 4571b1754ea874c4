// TPageMessageBox ("pageMessageBox"): a message with an icon, a title and up to three
// buttons, optionally closing itself after a count-down. The answer reaches its opener in up
// to three ways: the result kept in the page (read by a modal opener), the engine's
// EndMessageBox (only for a modeless box that answers the engine's own request) and the
// engine's callback record (called with the result when its function is set).
//
// Styles: 0 information, 1 warning, 2 error, 3 yes/no, 4 yes/no/cancel, 5 the quit question
// whose "yes" leads to the save page (never answers the engine), 6 a wait notice without
// buttons that its opener closes.
#pragma once

#include <cstdint>

#include "DString.h"
#include "elements/ElementPage.h"
#include "engine/EngineTypes.h"
#include "pages/EngineAnswer.h"

class TOndrelApp;

class TPageMessageBox : public TVOZADEzarerElementPage {
 public:
  // seconds: the count-down (0 none; a negative one counts as none).
  TPageMessageBox(TOndrelApp* app, int32_t seconds);
  ~TPageMessageBox() override;

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // The count-down, once a second.
  void OnTimer() override;
  // Enter presses the default button (the first one shown: yes or OK, else no, else cancel)
  // unless the focused element takes the key itself.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;


  // Answers the engine first (when this box answers its request and the style is not 5),
  // then closes the page with the result byte.
  virtual void Close(bool resultByte);

  // Marks the box as the answer to the engine's message-box request.
  void AnswersEngine();

  // A box that closed itself at the end of its count-down leaves a short grace: within
  // kLateAnswerMs after, a press where the box was, or Enter, Space or Escape (with its
  // character), was meant for its buttons (it came too late) and goes nowhere, rather than to
  // the page the box covered. The first other input ends the grace and acts as it always does:
  // a tap beside where the box was reaches its control at once. TakeLateAnswer answers true for
  // such a late input of app: a press at (x, y) in the window, or (x, y both -1) the key or
  // character key; now is the time as GetTickCountAdv reads it.
  static constexpr uint32_t kLateAnswerMs = 1500;
  static bool TakeLateAnswer(const TOndrelApp* app, uint32_t now, int32_t x, int32_t y, int32_t key);

  TOndrelApp* app;
  int32_t style = 0;
  DString title;  // empty: the translated "{E1}"
  DString text;
  int32_t answer = 2;  // 6 yes, 7 no, 2 cancel (also before any answer path wrote it)
  int32_t seconds = 0;         // remaining
  int32_t initialSeconds = 0;  // the constructor's count-down
  bool answerThroughEngine = false;
  bool closeOnExternalPower = false;
  int32_t commandNumber = -1;  // run on "yes"; -1 none
  DString yesCommand, yesArgument, cancelCommand, cancelArgument;
  TCallbackZarn record;
  TEngineAnswer engineAnswer;

  TVOZADEzarerElement* imgIcon = nullptr;
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* lblText = nullptr;
  TVOZADEzarerElement* lblSubText = nullptr;
  TVOZADEzarerElement* lblSeconds = nullptr;
  TVOZADEzarerElement* btnYes = nullptr;
  TVOZADEzarerElement* btnNo = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  TVOZADEzarerElement* boxBody = nullptr;
  TVOZADEzarerElement* boxMessage = nullptr;
  TVOZADEzarerElement* boxImage = nullptr;

 private:
  void ShowSecondsLeft();
  void ApplyStyle();
  // The card as the skin places it, made no taller than its contents need and centred on the
  // screen: a two-line question is not a box as tall as most of the screen.
  void FitHeightToContents();
  // The command goes to the page below this one; when nobody takes it, to the host hook.
  void OfferToOpener(const DString& command, const DString& argument);
  // Stores the result in word 0 and calls the record's function when it is set.
  void CallRecord();
};
