#include "pages/search/PageCoordinatesInputBox.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "OndrelApp.h"
#include "pages/EnterKey.h"
#include "controls/ElementComboBox.h"
#include "controls/ElementKeyboardBox.h"
#include "controls/ElementTextBox.h"
#include "elements/ElementListBox.h"
#include "pages/dialogs/PageMessageBox.h"
#include "window/VOZADEzarerWinCE.h"
#include "KeyCodes.h"

namespace {

const char* const kDegreeMark = "\xC2\xBA";  // U+00BA as UTF-8

struct FieldLayout {
  int32_t length;  // 0: the field is hidden
  int32_t width;   // skin units; 0 keeps the description's
  const char* unit;
};

// Fields of each format: text box length and width and the label after it.
const FieldLayout kLayouts[5][4] = {
    {{3, 0, "."}, {7, 90, "{E97}"}, {0, 0, ""}, {0, 0, ""}},
    {{3, 0, "{E97}"}, {2, 0, "."}, {3, 50, "'"}, {0, 0, ""}},
    {{3, 40, "{E97}"}, {2, 35, "'"}, {2, 35, "."}, {1, 25, "''"}},
    {{2, 40, "."}, {7, 70, "gr"}, {0, 0, ""}, {0, 0, ""}},
    {{7, 110, ""}, {0, 0, ""}, {0, 0, ""}, {0, 0, ""}},
};
// The words a well-formed value of each format splits into.
const int32_t kWords[5] = {3, 4, 5, 3, 0};

// Why a value is refused (translated when shown).
const char* const kPageCoordinatesInputBoxLatitudeRange = "{H2361}";
const char* const kPageCoordinatesInputBoxLongitudeRange = "{H2362}";
const char* const kPageCoordinatesInputBoxMinutesRange = "{H2363}";
const char* const kPageCoordinatesInputBoxSecondsRange = "{H2364}";
// The command a field raises when a character changed its value.
const char* const kPageCoordinatesInputBoxFieldTyped = "fieldTyped";

// Bytes of 0x80 and above are blanks; blank, apostrophe, "." and the double quote separate.
std::vector<std::string> PageCoordinatesInputBoxWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 0x80 || c == ' ' || c == '\'' || c == '.' || c == '"') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += ch;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// Cut to length and filled with leading zeros; a leading "-" stays first.
std::string Fit(std::string text, int32_t length, bool trailingZeros) {
  const size_t n = static_cast<size_t>(length);
  if (trailingZeros && text.size() < n) text.append(n - text.size(), '0');
  if (text.size() > n) text.resize(n);
  if (text.size() < n) {
    const size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
    text.insert(at, n - text.size(), '0');
  }
  return text;
}

}  // namespace

TPageCoordinatesInputBox::TPageCoordinatesInputBox(TOndrelApp* app_, const char* title_, const char* value)
    : TVOZADEzarerElementPage(app_->UI(), "pageCoordinatesInputBox"),
      app(app_),
      title(title_ ? title_ : ""),
      givenValue(value ? value : "") {}

int32_t TPageCoordinatesInputBox::FormatOf(const DString& value) {
  const std::string s = value.c_str();
  const bool degree = s.find(kDegreeMark) != std::string::npos;
  // Two apostrophes in a row write the seconds mark as well as a double quote does.
  const bool quote = s.find('"') != std::string::npos || s.find("''") != std::string::npos;
  const bool apostrophe = s.find('\'') != std::string::npos;
  if (quote && apostrophe) return 2;
  if (degree && !quote && !apostrophe) return 0;
  if (degree && apostrophe && !quote) return 1;
  if (s.find("gr") != std::string::npos) return 3;
  return 4;
}

bool TPageCoordinatesInputBox::Bound() const {
  for (int32_t i = 0; i < 4; i++)
    if (!txtValue[i] || !lblUnit[i]) return false;
  return lblTitle && cbbDirection && kbbKeyboardBox && btnOk && btnCancel;
}

void TPageCoordinatesInputBox::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                      TVOZADEzarerElement* parent_, TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageCoordinatesInputBox");
  lblTitle = FindById("lblTitle", true);
  for (int32_t i = 0; i < 4; i++) {
    const std::string n = std::to_string(i + 1);
    txtValue[i] = dynamic_cast<TVOZADEzarerElementTextBox*>(FindById(("txtValue" + n).c_str(), true));
    lblUnit[i] = FindById(("lblUnit" + n).c_str(), true);
  }
  cbbDirection = dynamic_cast<TVOZADEzarerElementComboBox*>(FindById("cbbDirection", true));
  kbbKeyboardBox = dynamic_cast<TVOZADEzarerElementKeyboardBox*>(FindById("kbbKeyboardBox", true));
  btnOk = FindById("btnOk", true);
  btnCancel = FindById("btnCancel", true);
  lblError = FindById("lblError", false);
  if (!Bound()) return;  // reported; the engine is ending

  workingValue = givenValue;
  format = FormatOf(workingValue);
  const std::string text = workingValue.c_str();
  std::vector<std::string> words = PageCoordinatesInputBoxWords(text);
  // The grads mark ends the decimals word ("45.5gr N"): it is the field's label, not a figure.
  if (format == 3)
    for (std::string& w : words)
      if (w.size() > 2 && w.compare(w.size() - 2, 2, "gr") == 0) w.resize(w.size() - 2);

  const bool latitude = text.find('N') != std::string::npos || text.find('S') != std::string::npos;
  cbbDirection->listBox->items.Clear(true);
  for (const char* d : latitude ? std::vector<const char*>{"N", "S"} : std::vector<const char*>{"E", "W"})
    cbbDirection->listBox->items.Add(new TVOZADEzarerElementListBox::ListBoxItem(DString(d), nullptr, 0));
  cbbDirection->SetSelectedIndex(0);

  std::string fields[4];
  // The title says what is edited, whatever the value holds.
  lblTitle->label = title;
  if (format == 4) {
    fields[0] = words.empty() ? std::string() : words[0];
  } else if (static_cast<int32_t>(words.size()) == kWords[format]) {
    for (size_t i = 0; i + 1 < words.size() && i < 4; i++) fields[i] = words[i];
    const std::string& d = words.back();
    cbbDirection->SetSelectedIndex(d == "S" || d == "W" ? 1 : 0);
  }

  for (int32_t i = 0; i < 4; i++) {
    const FieldLayout& f = kLayouts[format][i];
    TVOZADEzarerElementTextBox* box = txtValue[i];
    int32_t length = f.length;
    // A latitude's degrees take two figures.
    if (i == 0 && latitude && format <= 2) length = 2;
    box->visible = length > 0;
    lblUnit[i]->visible = length > 0 && f.unit[0] != '\0';
    if (length == 0) continue;
    const bool last = i + 1 == 4 || kLayouts[format][i + 1].length == 0;
    box->maxLength = length;
    box->overwrite = true;
    box->onlyAcceptKeyCharNumbers = true;
    box->noCommandOnFocusLoss = true;
    box->showVirtualKeyboard = false;  // the page's digit keys type into the fields
    // Every character typed into the field, from either keyboard, is looked at by the page.
    box->onCommandValueChanged = kPageCoordinatesInputBoxFieldTyped;
    // A click or an arrow key moves the cursor: the arrow keys on screen follow it.
    box->onCommandCursorChanged = "refreshButtons";
    // Decimals (and the tenths of a second) are filled on the right: "5" stays five tenths.
    box->value = Fit(fields[i], length, last && format <= 3 && i > 0).c_str();
    box->cursorPos = 0;
    if (f.width > 0) {
      const std::string w = std::to_string(f.width);
      box->SetAttribute("minimumWidth", w.c_str());
      box->SetAttribute("maximumWidth", w.c_str());
    }
    lblUnit[i]->label = engine ? engine->Translate(DString(f.unit)) : DString(f.unit);
  }
  cbbDirection->visible = format != 4;

  kbbKeyboardBox->SetAllowedCharacters(DString("1234567890-+"));
  kbbKeyboardBox->visible = !(engine && (engine->HasHardwareKeyboard() || engine->HasNativeKeyboard()));
}

int32_t TPageCoordinatesInputBox::FocusedField() {
  for (int32_t i = 0; i < 4; i++)
    if (txtValue[i] && focusedElement == txtValue[i]) currentField = i;
  return FieldShown(currentField) ? currentField : -1;
}

void TPageCoordinatesInputBox::RefocusField(int32_t index) {
  if (index < 0 || focusedElement == txtValue[index]) return;
  TVOZADEzarerElementTextBox* box = txtValue[index];
  const int32_t cursor = box->cursorPos;
  SetFocusedElement(box);
  box->selectionStart = -1;
  box->cursorPos = cursor;
}

bool TPageCoordinatesInputBox::FieldShown(int32_t index) const {
  return index >= 0 && index < 4 && txtValue[index] && txtValue[index]->visible;
}

void TPageCoordinatesInputBox::FocusField(int32_t index, bool atEnd) {
  TVOZADEzarerElementTextBox* box = txtValue[index];
  SetFocusedElement(box);
  box->selectionStart = -1;
  box->cursorPos = atEnd ? box->maxLength - 1 : 0;
  if (box->cursorPos < 0) box->cursorPos = 0;
}

void TPageCoordinatesInputBox::RefreshButtons() {
  if (!Bound()) return;
  const std::string f[4] = {txtValue[0]->value.c_str(), txtValue[1]->value.c_str(), txtValue[2]->value.c_str(),
                            txtValue[3]->value.c_str()};
  const std::string degree = engine ? engine->Translate(DString("{E97}")).c_str() : kDegreeMark;
  const std::string d = cbbDirection->value.c_str();
  std::string composed;
  switch (format) {
    case 0: composed = f[0] + "." + f[1] + degree + " " + d; break;
    case 1: composed = f[0] + degree + " " + f[1] + "." + f[2] + "' " + d; break;
    case 2: composed = f[0] + degree + " " + f[1] + "' " + f[2] + "." + f[3] + "'' " + d; break;
    case 3: composed = f[0] + "." + f[1] + "gr " + d; break;
    default: composed = f[0]; break;
  }
  resultText = composed.c_str();

  // The whole value is checked against the range: 90° 00.001' is past 90 as 91° is.
  const double degrees = std::atof(f[0].c_str());
  const int32_t minutes = std::atoi(f[1].c_str());
  const int32_t seconds = std::atoi(f[2].c_str());
  double whole = degrees;
  switch (format) {
    case 0: whole = degrees + std::atof(("0." + f[1]).c_str()); break;
    case 1: whole = degrees + std::atof((f[1] + "." + f[2]).c_str()) / 60; break;
    case 2: whole = degrees + minutes / 60.0 + std::atof((f[2] + "." + f[3]).c_str()) / 3600; break;
    case 3: whole = (degrees + std::atof(("0." + f[1]).c_str())) * 0.9; break;  // 100 grads are 90 degrees
    default: break;
  }
  const char* problem = nullptr;
  // The free format has no direction to check against.
  if (format != 4) {
    const bool latitude = d == "N" || d == "S";
    const double limit = latitude ? 90 : 180;
    const bool signedDegrees = !f[0].empty() && (f[0][0] == '-' || f[0][0] == '+');
    if (signedDegrees || whole < 0 || whole > limit)
      problem = latitude ? kPageCoordinatesInputBoxLatitudeRange : kPageCoordinatesInputBoxLongitudeRange;
  }
  if (format == 2 && (seconds < 0 || seconds > 59)) problem = kPageCoordinatesInputBoxSecondsRange;
  if ((format == 1 || format == 2) && (minutes < 0 || minutes > 59)) problem = kPageCoordinatesInputBoxMinutesRange;
  errorText = problem ? (engine ? engine->Translate(DString(problem)) : DString(problem)) : DString();
  lblTitle->label = title;
  btnOk->enabled = errorText.IsEmpty();
  if (lblError) {
    lblError->label = errorText;
    if (lblError->visible == errorText.IsEmpty()) {
      lblError->visible = !errorText.IsEmpty();
      Relayout();
    }
  }

  const int32_t focused = FocusedField();
  int32_t lastShown = 0;
  for (int32_t i = 0; i < 4; i++)
    if (FieldShown(i)) lastShown = i;
  if (kbbKeyboardBox->leftKey)
    kbbKeyboardBox->leftKey->enabled = !(focused == 0 && txtValue[0]->cursorPos <= 0);
  if (kbbKeyboardBox->rightKey)
    kbbKeyboardBox->rightKey->enabled =
        !(focused == lastShown && txtValue[lastShown]->cursorPos >= txtValue[lastShown]->maxLength - 1);
  Invalidate();
}

void TPageCoordinatesInputBox::OnCommand(TVOZADEzarerCommand& command) {
  if (!Bound()) {
    command.handled = false;
    return;
  }
  const DString& name = command.name;
  const int32_t focused = FocusedField();
  // The on-screen keys work on the current field, which takes the focus back from the tapped
  // key so that the window's keyboard goes on typing into it.
  if (name == "back" || name == "left" || name == "right" || (name.strncmp("key", 3) == 0 && name.Strlen() > 3))
    RefocusField(focused);
  if (name == "load") {
    if (kbbKeyboardBox->leftKey) kbbKeyboardBox->leftKey->enabled = false;
    FocusField(0, false);
    RefreshButtons();
  } else if (name.strncmp("key", 3) == 0 && name.Strlen() > 3) {
    // The field says what changed (FieldTyped), as for a character of the window's keyboard.
    if (focused >= 0) {
      bool handled = false, handled2 = false;
      txtValue[focused]->OnChar(std::atoi(name.c_str() + 3), handled, handled2, 0);
    }
    RefreshButtons();
  } else if (name == kPageCoordinatesInputBoxFieldTyped) {
    for (int32_t i = 0; i < 4; i++)
      if (command.sender == txtValue[i]) FieldTyped(i);
  } else if (name == "left") {
    if (focused >= 0) {
      TVOZADEzarerElementTextBox* box = txtValue[focused];
      if (box->cursorPos > 0) box->cursorPos--;
      else if (focused > 0 && FieldShown(focused - 1)) FocusField(focused - 1, true);
    }
    RefreshButtons();
  } else if (name == "right") {
    if (focused >= 0) {
      TVOZADEzarerElementTextBox* box = txtValue[focused];
      if (box->cursorPos < box->maxLength - 1) box->cursorPos++;
      else if (focused < 3 && FieldShown(focused + 1)) FocusField(focused + 1, false);
    }
    RefreshButtons();
  } else if (name == "back") {
    // Nothing to take away before the cursor: back goes on into the previous field.
    const bool atStart = focused >= 1 && (txtValue[focused]->value.IsEmpty() || txtValue[focused]->cursorPos <= 0);
    if (atStart && FieldShown(focused - 1)) {
      FocusField(focused - 1, true);
    } else if (focused >= 0) {
      bool handled = false, handled2 = false;
      txtValue[focused]->OnKeyDown(VK_BACK, handled, handled2);
      handled = false;
      txtValue[focused]->OnKeyUp(VK_BACK, handled, 0);
    }
    RefreshButtons();
  } else if (name == "directionChanged") {
    cbbDirection->SetSelectedIndex(cbbDirection->GetSelectedIndex());
    RefocusField(focused);
    RefreshButtons();
  } else if (name == "refreshButtons") {
    RefreshButtons();
  } else if (name == "zarnEngine_datosModificados") {
    kbbKeyboardBox->Refresh();
  } else if (name == "ok") {
    RefreshButtons();
    if (!errorText.IsEmpty()) app->ShowMessageBox(errorText.c_str(), "", 0x1000, 0, nullptr);
    else ClosePage(true);
  } else if (name == "cancel") {
    ClosePage(false);
  } else {
    command.handled = false;
  }
}

void TPageCoordinatesInputBox::FieldTyped(int32_t index) {
  TVOZADEzarerElementTextBox* box = txtValue[index];
  const int32_t length = box->maxLength;
  // The fields hold figures (and a sign first): a decimal mark the box lets through for
  // numbers has no place here, the marks stand between the fields.
  std::string kept;
  int32_t cursor = box->cursorPos;
  const std::string typed = box->value.c_str();
  for (size_t i = 0; i < typed.size(); i++) {
    const char c = typed[i];
    if ((c >= '0' && c <= '9') || c == ' ' || (i == 0 && (c == '-' || c == '+'))) kept += c;
    else if (static_cast<int32_t>(i) < cursor) cursor--;
  }
  if (kept != typed) {
    box->value = kept.c_str();
    box->cursorPos = cursor;
  }
  if (length > 0) {
    // A figure typed over the last one leaves the cursor past the field: the typing goes on
    // in the next field, or over the last figure of the last one.
    if (box->value.Strlen() > length) box->value = box->value.SubString(0, length);
    if (box->cursorPos >= length) {
      box->cursorPos = length - 1;
      if (FieldShown(index + 1)) FocusField(index + 1, false);
    }
  }
  RefreshButtons();
}

void TPageCoordinatesInputBox::OnFocusChanged(TVOZADEzarerElement* element) {
  TVOZADEzarerElementPage::OnFocusChanged(element);
  if (!Bound()) return;
  for (int32_t i = 0; i < 4; i++)
    if (element == txtValue[i]) {
      currentField = i;
      RefreshButtons();
    }
  // A greyed key runs nothing that would give the focus back.
  if (element && !element->enabled && FieldShown(currentField)) RefocusField(currentField);
}

void TPageCoordinatesInputBox::OnChar(int32_t character, bool& handled, bool& handled2, int32_t extra) {
  const bool figure = (character >= '0' && character <= '9') || character == '-' || character == '+';
  int32_t field = FocusedField();
  if (field < 0 && FieldShown(0)) field = 0;
  if (figure && Bound() && field >= 0 && focusedElement != txtValue[field]) {
    RefocusField(field);
    txtValue[field]->OnChar(character, handled, handled2, extra);
    handled = true;
    return;
  }
  TVOZADEzarerElementPage::OnChar(character, handled, handled2, extra);
}

void TPageCoordinatesInputBox::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  if (key == VK_RETURN && Bound()) RefreshButtons();
  if (Bound() && EnterTakesOk(key, *this, btnOk, handled, handled2)) return;
  const int32_t focused = FocusedField();
  const bool arrow = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
  // An arrow the field left over (its caret at an end): the next or previous field, else the
  // caret stays where it is.
  if (arrow && Bound() && focused >= 0 && focusedElement == txtValue[focused]) {
    if (key == VK_LEFT && FieldShown(focused - 1)) FocusField(focused - 1, true);
    if (key == VK_RIGHT && FieldShown(focused + 1)) FocusField(focused + 1, false);
    RefreshButtons();
    handled = true;
    return;
  }
  TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
}
