/*
 * Spreads an "h:m:s" text over three text boxes, lets the keys edit them as if they were one line,
 * and joins them again into the text that answers the engine. Create finds and fills the boxes,
 * and the "load" command then puts the focus in the first. The editing commands end in
 * RefreshButtons, which rebuilds resultText and errorText from the boxes and sets the keys to
 * match. "ok" and "cancel" refresh once more before they use those strings. currentField carries
 * the place of editing across taps on the on-screen keys.
 */
#include "pages/dialogs/PageTimeInputBox.h"

#include <cstdlib>

#include "OndrelApp.h"
#include "pages/EnterKey.h"
#include "Vectors.h"
#include "controls/ElementKeyboardBox.h"
#include "controls/ElementTextBox.h"
#include "window/VOZADEzarerWinCE.h"
#include "KeyCodes.h"

namespace {

// Null becomes an empty text, so the DString members are never built from a null pointer.
const char* PageTimeInputBoxText(const char* text) { return text ? text : ""; }

// Digits only, at least one; a leading sign when signed.
bool IsNumber(const DString& text, bool isSigned) {
  const char* p = text.c_str();
  if (isSigned && (*p == '-' || *p == '+')) p++;
  // An empty text and a lone sign both end here, as no digit follows.
  if (!*p) return false;
  for (; *p; p++)
    if (*p < '0' || *p > '9') return false;
  return true;
}

}  // namespace

TPageTimeInputBox::TPageTimeInputBox(TOndrelApp* app_, const char* message_, const char* title_, const char* value_,
                                     int32_t layoutMode_)
    : TVOZADEzarerElementPage(app_->UI(), "pageTimeInputBox"),
      app(app_),
      title(PageTimeInputBoxText(title_)),
      value(PageTimeInputBoxText(value_)),
      message(PageTimeInputBoxText(message_)),
      layoutMode(layoutMode_) {}

// A box that goes without "ok" or "cancel" still owes the engine its answer, which is given here
// as cancelled.
TPageTimeInputBox::~TPageTimeInputBox() { engineAnswer.CancelIfOwed(); }

void TPageTimeInputBox::AnswersEngine() {
  engineAnswer.Arm(&app->Engine(), TVelmoraEngineInterface::EPeticion::InputText);
}

void TPageTimeInputBox::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                               TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageTimeInputBox");
  lblTitle = FindById("lblTitle", true);
  bool complete = lblTitle != nullptr;
  static const char* const kValues[] = {"txtValue1", "txtValue2", "txtValue3"};
  static const char* const kUnits[] = {"lblUnit1", "lblUnit2", "lblUnit3"};
  for (int32_t i = 0; i < 3; i++) {
    // The cast gives null both for a missing id and for an element of another kind, so either one
    // makes the page incomplete.
    txtValue[i] = dynamic_cast<TVOZADEzarerElementTextBox*>(FindById(kValues[i], true));
    lblUnit[i] = FindById(kUnits[i], true);
    complete = complete && txtValue[i] && lblUnit[i];
  }
  lblMessage = FindById("lblMessage", true);
  kbbKeyboardBox = dynamic_cast<TVOZADEzarerElementKeyboardBox*>(FindById("kbbKeyboardBox", true));
  btnOk = FindById("btnOk", true);
  btnCancel = FindById("btnCancel", true);
  if (!complete || !lblMessage || !kbbKeyboardBox || !btnOk || !btnCancel) return;  // reported; the engine ends

  lblTitle->label = title;
  // FillFields reads the boxes' maxLength, so it can run only after all three have been found.
  FillFields();
  kbbKeyboardBox->SetAllowedCharacters(DString("1234567890-+"));
  // The on-screen keyboard hides when the engine reports a hardware or native one; without an
  // engine it stays visible.
  kbbKeyboardBox->visible = !(engine && (engine->HasHardwareKeyboard() || engine->HasNativeKeyboard()));
  for (TVOZADEzarerElementTextBox* field : txtValue) {
    field->showVirtualKeyboardOnlyOnClick = false;
    // What the window's keyboard types is checked as it comes, as the on-screen keys' is.
    field->onCommandValueChanged = "refreshButtons";
  }
  lblMessage->label = message;
}

// A value that is not three numbers is ignored as a whole, and the second loop then tidies
// whatever the boxes already hold. With a maxLength of 2, "1:5:30" becomes "1", "05" and "30": the
// hours are not padded.
void TPageTimeInputBox::FillFields() {
  VectorS<DString> parts(4, 4);
  value.Separa_En_Palabras(":", parts, -1, true);
  if (parts.Count() == 3 && IsNumber(*parts.Get(0), true) && IsNumber(*parts.Get(1), false) &&
      IsNumber(*parts.Get(2), false)) {
    for (int32_t i = 0; i < 3; i++) txtValue[i]->value = *parts.Get(i);
  }
  for (int32_t i = 0; i < 3; i++) {
    DString& text = txtValue[i]->value;
    const int32_t length = txtValue[i]->maxLength;
    // The cut keeps the left part: with a maxLength of 2, "123" becomes "12".
    if (length > 0 && text.Strlen() > length) text = text.SubString(0, length);
    if (i == 0) {
      // The sign is noted, turned into a figure and then put back over the first character: "-5"
      // becomes "05" and then "-5" again.
      const bool negative = text.strchr(0, '-') >= 0;
      text.Sustituye('-', '0');
      if (text.IsEmpty()) text = "0";
      if (negative) {
        DString signed_("-");
        signed_ << text.SubString(1);
        text = signed_;
      }
    } else {
      while (length > 0 && text.Strlen() < length) {
        DString padded("0");
        padded << text;
        text = padded;
      }
    }
  }
}

// The range is tested before the pointer is used, so callers may pass -1 or focused + 1 unchecked.
bool TPageTimeInputBox::FieldVisible(int32_t i) const { return i >= 0 && i < 3 && txtValue[i]->visible; }

// With a maxLength of 2 the last position is 1, on the second figure. Without a limit it is the
// text's length, just after the last character.
int32_t TPageTimeInputBox::LastPosition(int32_t i) const {
  const int32_t length = txtValue[i]->maxLength > 0 ? txtValue[i]->maxLength : txtValue[i]->value.Strlen() + 1;
  return length > 0 ? length - 1 : 0;
}

// Besides answering, this updates currentField, which changes only while one of the three boxes
// has the focus. A remembered field that is now hidden also gives -1.
int32_t TPageTimeInputBox::FocusedField() {
  for (int32_t i = 0; i < 3; i++)
    if (focusedElement == txtValue[i]) currentField = i;
  return FieldVisible(currentField) ? currentField : -1;
}

void TPageTimeInputBox::RefocusField(int32_t i) {
  if (i < 0 || focusedElement == txtValue[i]) return;
  // The cursor position is read before the focus moves and written back afterwards, so it holds
  // even if taking the focus changes it.
  FocusField(i, txtValue[i]->cursorPos);
}

void TPageTimeInputBox::FocusField(int32_t i, int32_t position) {
  if (!FieldVisible(i)) return;
  SetFocusedElement(txtValue[i], true);
  txtValue[i]->cursorPos = position;
  txtValue[i]->selectionStart = -1;
}

void TPageTimeInputBox::RefreshButtons() {
  // Joined before the checks, so resultText holds what was typed even when it is refused; "cancel"
  // hands it over in that state.
  resultText = txtValue[0]->value;
  resultText << ":" << txtValue[1]->value << ":" << txtValue[2]->value;
  // Each field is taken whole: figures only (the hours may be negative), minutes and seconds
  // up to 59; the last field refused says why.
  const char* problem = nullptr;
  if (!IsNumber(txtValue[0]->value, true)) problem = "{H3027}";
  // IsNumber goes first, so atoi sees only figures: "59" is taken, while "60" and an empty field
  // are refused.
  if (!IsNumber(txtValue[1]->value, false) || txtValue[1]->value.atoi() > 59) problem = "{H2363}";
  if (!IsNumber(txtValue[2]->value, false) || txtValue[2]->value.atoi() > 59) problem = "{H2364}";
  errorText = problem ? (engine ? engine->Translate(DString(problem)) : DString(problem)) : DString();
  // Starts again from title rather than from the label, so repeated refreshes do not pile up
  // reasons.
  DString shown = title;
  if (!errorText.IsEmpty()) {
    if (!shown.IsEmpty()) shown << " ";
    shown << "(" << errorText << ")";
  }
  lblTitle->label = shown;
  btnOk->enabled = errorText.IsEmpty();

  // The keys follow the focused field: nothing before the first field's start, nothing
  // after the last field's last position; elsewhere the keys move between the fields.
  const int32_t focused = FocusedField();
  // Stops at 0 even if the first field is hidden, so it remains a valid index for LastPosition.
  int32_t lastVisible = 2;
  while (lastVisible > 0 && !FieldVisible(lastVisible)) lastVisible--;
  const int32_t cursor = focused >= 0 ? txtValue[focused]->cursorPos : 0;
  // A focused of -1 counts as the start, so the back and left keys are also disabled while there
  // is no current field.
  const bool atFirstStart = focused <= 0 && cursor <= 0;
  // With a maxLength of 2 in the last visible field, the right key is disabled once the cursor
  // reaches 1.
  const bool atLastEnd = focused == lastVisible && cursor >= LastPosition(lastVisible);
  if (kbbKeyboardBox->backKey) kbbKeyboardBox->backKey->enabled = !atFirstStart;
  if (kbbKeyboardBox->leftKey) kbbKeyboardBox->leftKey->enabled = !atFirstStart;
  if (kbbKeyboardBox->rightKey) kbbKeyboardBox->rightKey->enabled = !atLastEnd;
  Invalidate();
}

void TPageTimeInputBox::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  // Enter takes OK while the fields are taken, as on the other keyboard pages.
  if (key == VK_RETURN && btnOk) RefreshButtons();
  if (EnterTakesOk(key, *this, btnOk, handled, handled2)) return;
  const int32_t focused = FocusedField();
  // The cursor is not looked at here, whereas the "left" command first walks it down to 0 before
  // changing field.
  if (key == VK_LEFT && focused >= 1 && FieldVisible(focused - 1)) {
    FocusField(focused - 1, LastPosition(focused - 1));
    RefreshButtons();
    handled = true;
    return;
  }
  TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
}

void TPageTimeInputBox::OnCommand(TVOZADEzarerCommand& command) {
  // Without btnOk the controls are not ready for use, so the command is left for others.
  if (!btnOk) {
    command.handled = false;
    return;
  }
  const DString& name = command.name;
  const int32_t focused = FocusedField();
  TVOZADEzarerElementTextBox* field = focused >= 0 ? txtValue[focused] : nullptr;
  // The on-screen keys work on the current field, which takes the focus back from the tapped
  // key so that the window's keyboard goes on typing into it.
  if (name == "back" || name == "left" || name == "right" || (name.strncmp("key", 3) == 0 && name.Strlen() > 3))
    RefocusField(focused);
  if (name == "load") {
    if (kbbKeyboardBox->backKey) kbbKeyboardBox->backKey->enabled = false;
    FocusField(0, 0);
    RefreshButtons();
  } else if (name == "back") {
    // In an empty second or third field, back only moves to the field before it and deletes
    // nothing there; otherwise the box gets the key.
    if (field && focused >= 1 && field->value.IsEmpty() && FieldVisible(focused - 1)) {
      FocusField(focused - 1, LastPosition(focused - 1));
    } else if (field) {
      bool handled = false, handled2 = false;
      // The box does its own deleting through a full key press, down and then up, with handled
      // cleared between the two.
      field->OnKeyDown(VK_BACK, handled, handled2);
      handled = false;
      field->OnKeyUp(VK_BACK, handled, 0);
    }
    RefreshButtons();
  } else if (name == "left") {
    if (field) {
      if (field->cursorPos <= 0 && focused >= 1 && FieldVisible(focused - 1))
        FocusField(focused - 1, LastPosition(focused - 1));
      else if (field->cursorPos > 0)
        field->cursorPos--;
    }
    RefreshButtons();
  } else if (name == "right") {
    if (field) {
      // With a maxLength of 2, right at cursor 1 of the hours goes to the start of the minutes; at
      // cursor 0 it only steps to 1.
      if (field->cursorPos >= LastPosition(focused) && focused <= 1 && FieldVisible(focused + 1))
        FocusField(focused + 1, 0);
      else if (field->cursorPos < LastPosition(focused))
        field->cursorPos++;
    }
    RefreshButtons();
  } else if (name.strncmp("key", 3) == 0 && name.Strlen() > 3) {
    if (field) {
      // Read before OnChar, which may move the cursor. With a maxLength of 2, a character typed at
      // 0 stays in the field, and one typed at 1 moves the focus on to the next.
      const bool atEnd = field->cursorPos >= LastPosition(focused);
      bool handled = false, handled2 = false;
      // The number after "key" is the character code: "key49" types code 49, the figure 1.
      field->OnChar(std::atoi(name.c_str() + 3), handled, handled2, 0);
      if (atEnd && focused <= 1 && FieldVisible(focused + 1)) FocusField(focused + 1, 0);
    }
    RefreshButtons();
  } else if (name == "refreshButtons") {
    RefreshButtons();
  } else if (name == "zarnEngine_datosModificados") {
    kbbKeyboardBox->Refresh();
  } else if (name == "ok") {
    RefreshButtons();
    if (!errorText.IsEmpty()) {
      // The page stays open and the engine's answer is not taken, so the user can correct the
      // fields and press OK again.
      app->ShowMessageBox(errorText.c_str(), "", 0x1000, 0, nullptr);
    } else {
      // Only a box armed by AnswersEngine calls the engine. Taking the answer here leaves nothing
      // for the destructor to cancel.
      if (engineAnswer.Take()) app->Engine().EndInputText(true, resultText.c_str());
      ClosePage(true);
    }
  } else if (name == "cancel") {
    RefreshButtons();
    if (engineAnswer.Take()) app->Engine().EndInputText(false, resultText.c_str());
    ClosePage(false);
  } else {
    command.handled = false;
  }
}
