// TPageInputBox ("pageInputBox"): edits one line of text or a number with the on-screen
// keyboard, clipboard copy and paste, and a question before an edited text is thrown away.
// It answers the engine's text request (EndInputText, once), the edit element it was opened
// for (its text and its command), or the page that opened it with a return command.
//
// Mode: the low nibble picks the keyboard (0 letters, 1 symbols and numbers only, 2 digits
// and numbers only, 3 digits with the message as the title in large figures); 0x40 turns the
// cancel question off, 0x80 lets the text only grow at its end, 0x100 keeps the cursor at the
// end.
//
// A text is taken whole or refused with the reason under the value ("lblError", optional in a
// skin; a notice without it): a number in the numeric modes, and whatever the edit element's
// page says of the text for the element ("checkTypedText"). The refused text stays to correct;
// one the element itself refused after OK (out of its range; its page says why and marks it) keeps
// the box open, and cancelling the box then tells the page it is dropped ("typedTextDropped").
#pragma once

#include <cstdint>

#include "DString.h"
#include "elements/ElementPage.h"
#include "pages/EngineAnswer.h"
#include "pages/EnterKey.h"

class TOndrelApp;
class TVOZADEzarerElementTextBox;
class TVOZADEzarerElementKeyboardBox;

class TPageInputBox : public TVOZADEzarerElementPage {
 public:
  TPageInputBox(TOndrelApp* app, const char* title, const char* message, const char* value, const char* units,
                int32_t mode, TVOZADEzarerElement* target, bool selectAll, bool closeToFirst);
  ~TPageInputBox() override;

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // Enter accepts, taken on its key up.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  void OnKeyUp(int32_t key, bool& handled, int32_t heldMs) override;
  // The icon stays hidden at every layout.
  void SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) override;

  // Marks the box as the answer to the engine's text request.
  void AnswersEngine();

  // A caption as a title: no blanks and no ":" at its end, no blanks at its start; with
  // everyColon (a label's caption) every ":" inside becomes a blank as well.
  static DString Caption(const DString& text, bool everyColon = true);
  // What an edit element asks for: the text of the label whose "for" names it, else of the
  // label just before it (or before the row that holds it); empty when none.
  static DString CaptionOf(TVOZADEzarerElement* element);

  TOndrelApp* app;
  DString title;
  DString message;
  DString initialValue;
  int32_t mode;
  bool selectAll;
  bool edited = false;
  DString currentText;
  int32_t savedCursor = 0;
  int32_t savedSelectionStart = -1;
  bool closeToFirst;
  DString resultText;
  TVOZADEzarerElement* imgIcon = nullptr;
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* lblMessage = nullptr;
  TVOZADEzarerElement* lblUnits = nullptr;
  TVOZADEzarerElementKeyboardBox* kbbKeyboardBox = nullptr;
  TVOZADEzarerElementTextBox* txtValue = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnCopy = nullptr;
  TVOZADEzarerElement* btnPaste = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  TVOZADEzarerElement* lblError = nullptr;  // the reason a text is refused (optional in a skin)
  DString refusal;  // the reason shown for the text as it is; empty while none is shown
  TVOZADEzarerElement* target;  // not owned: found again in the page stack before it is used
  int32_t targetId = 0;          // the target's unique id when the box opened
  bool cancelAdvice = true;
  DString units;
  bool masked = false;  // the edit element masks its text: so does the box, and nothing is copied
  bool maskText = false;  // set by the opener: the text is a secret, masked without an edit element
  TEngineAnswer engineAnswer;

 private:
  void SaveText();
  void SaveCursor();
  void RefreshKeys();
  void PressKey(int32_t key);
  void FocusValue();
  void Cancel();
  // Why the text as it is would be refused (empty when it would be taken).
  DString Refusal();
  // Shows reason under the value (hides it when empty).
  void ShowRefusal(const DString& reason);
  TEnterKey enter_;
};
