// The login page's checks while the user types: the e-mail check, the error look and labels
// of edited boxes, and the buttons that follow the form's completeness.
#include <string>

#include "pages/account/PageLoginPasswordInputBox.h"
#include "controls/ElementCheckBox.h"
#include "controls/ElementKeyboardBox.h"
#include "controls/ElementTextBox.h"

bool TPageLoginPasswordInputBox::IsEmail(const DString& text) {
  const std::string s = text.c_str();
  const long length = static_cast<long>(s.size());
  const size_t dotAt = s.rfind('.');
  const size_t atAt = s.rfind('@');
  const long dot = dotAt == std::string::npos ? -1 : static_cast<long>(dotAt);
  const long at = atAt == std::string::npos ? -1 : static_cast<long>(atAt);
  return length > 4 && dot <= length - 2 && at > 0 && at < dot - 1;
}

// Skips UTF-8 continuation bytes (binary 10xxxxxx), so "é", two bytes long, counts as one where a
// byte length would give 2.
int32_t TPageLoginPasswordInputBox::Characters(const DString& text) {
  int32_t count = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text.c_str()); *p; p++)
    if ((*p & 0xC0) != 0x80) count++;
  return count;
}

// The limits, 6 characters for a password and 2 for each name, appear again in the rows of
// Validate; change both together.
bool TPageLoginPasswordInputBox::FormComplete() {
  const bool email = IsEmail(txtLogin->value);
  if (form == kForgotPassword) return email;
  const bool signIn = email && Characters(txtPassword->value) > 5;
  if (form == kSignIn) return signIn;
  return signIn && Characters(txtName->value) > 1 && Characters(txtSurname->value) > 1;
}

void TPageLoginPasswordInputBox::Validate() {
  struct TRow {
    TVOZADEzarerElementTextBox* box;
    TVOZADEzarerElement* label;
    bool valid;
  };
  const TRow rows[] = {
      {txtLogin, lblLoginError, IsEmail(txtLogin->value)},
      {txtPassword, lblPasswordError, Characters(txtPassword->value) > 5},
      {txtName, lblNameError, Characters(txtName->value) > 1},
      {txtSurname, lblSurnameError, Characters(txtSurname->value) > 1},
  };
  bool changed = false;
  for (const TRow& row : rows) {
    if (!row.box->userEdited) continue;
    // A focused box counts as valid, so a half-typed address shows no error until the focus leaves
    // it. Boxes the user has not edited were skipped above.
    const bool valid = row.valid || row.box->IsFocused();
    row.box->showError = !valid;
    if (row.label->visible != !valid) {
      row.label->visible = !valid;
      changed = true;
    }
  }
  if (!changed) return;
  for (const TRow& row : rows) {
    // Lines the label up with its box, measured from the label's parent: a box at 120 in a parent
    // at 20 gives a margin of 100.
    const int32_t parentLeft = row.label->parent ? row.label->parent->left : 0;
    row.label->SetAttribute("marginLeft", std::to_string(row.box->left - parentLeft).c_str());
  }
  Relayout();
  Invalidate();
}

void TPageLoginPasswordInputBox::RefreshButtons() {
  TVOZADEzarerElementTextBox* box = nullptr;
  for (TVOZADEzarerElementTextBox* b : {txtLogin, txtPassword, txtName, txtSurname})
    if (focusedElement == b) box = b;
  if (!box) box = txtLogin;
  const int32_t length = box->value.Strlen();
  // A negative cursorPos stands for the end of the text. With length 5, cursor 3 enables the right
  // key, while 5 or -1 disables it.
  const int32_t cursor = box->cursorPos < 0 ? length : box->cursorPos;
  if (kbbKeyboardBox->rightKey) kbbKeyboardBox->rightKey->enabled = cursor < length;
  btnOk->enabled = FormComplete();
  boxFBLogin->visible = false;
  boxFBRegister->visible = false;
  Invalidate();
}
