#include "pages/dialogs/PageInputBox.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "OndrelApp.h"
#include "controls/ElementKeyboardBox.h"
#include "controls/ElementLabel.h"
#include "controls/ElementTextBox.h"
#include "pages/TypedValues.h"
#include "pages/dialogs/PageMessageBox.h"
#include "window/VOZADEzarerWinCE.h"
#include "KeyCodes.h"

namespace {
const char* PageInputBoxText(const char* text) { return text ? text : ""; }

// The text of a label that stands for an element, when it has one.
DString LabelText(TVOZADEzarerElement* element) {
  auto* label = dynamic_cast<TVOZADEzarerElementLabel*>(element);
  return label ? TPageInputBox::Caption(label->label) : DString();
}

// The nearest visible sibling before element, or null.
TVOZADEzarerElement* VisibleBefore(TVOZADEzarerElement* element) {
  TVOZADEzarerElement* before = element->GetPreviousSibling();
  while (before && !before->visible) before = before->GetPreviousSibling();
  return before;
}
}  // namespace

DString TPageInputBox::Caption(const DString& text, bool everyColon) {
  DString caption = text;
  if (everyColon) caption.Sustituye(':', ' ');
  std::string s = caption.c_str();
  const size_t last = s.find_last_not_of(" \t\r\n:");
  if (last == std::string::npos) return DString();
  s.erase(last + 1);
  return DString(s.substr(s.find_first_not_of(" \t\r\n")).c_str());
}

DString TPageInputBox::CaptionOf(TVOZADEzarerElement* element) {
  if (!element || !element->page) return DString();
  DString caption;
  if (!element->id.IsEmpty()) {
    // A label of the element's page that names it in its "for".
    VectorP<TVOZADEzarerElement> all(10, 10, false);
    element->page->CollectDescendants(all, false);
    for (int32_t i = 0; i < all.Count(); i++) {
      auto* label = dynamic_cast<TVOZADEzarerElementLabel*>(all.At(i));
      if (!label || label->forId != element->id) continue;
      const DString text = Caption(label->label);
      if (!text.IsEmpty()) caption = text;
    }
    if (!caption.IsEmpty()) return caption;
  }
  // Otherwise the label just before it in its row (or before the box it opens), as a caption
  // stands before its field.
  TVOZADEzarerElement* node = element;
  for (int32_t level = 0; level < 3 && node && node != element->page; level++) {
    if (TVOZADEzarerElement* before = VisibleBefore(node)) return LabelText(before);
    node = node->parent;
  }
  return DString();
}

TPageInputBox::TPageInputBox(TOndrelApp* app_, const char* title_, const char* message_, const char* value,
                             const char* units_, int32_t mode_, TVOZADEzarerElement* target_, bool selectAll_,
                             bool closeToFirst_)
    : TVOZADEzarerElementPage(app_->UI(), "pageInputBox"),
      app(app_),
      title(PageInputBoxText(title_)),
      message(PageInputBoxText(message_)),
      initialValue(PageInputBoxText(value)),
      mode(mode_),
      selectAll(selectAll_),
      closeToFirst(closeToFirst_),
      target(target_),
      targetId(target_ ? target_->uniqueId : 0),
      units(PageInputBoxText(units_)) {}

TPageInputBox::~TPageInputBox() { engineAnswer.CancelIfOwed(); }

void TPageInputBox::AnswersEngine() {
  engineAnswer.Arm(&app->Engine(), TVelmoraEngineInterface::EPeticion::InputText);
}

void TPageInputBox::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                           TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageInputBox");
  imgIcon = FindById("imgIcon", true);
  lblTitle = FindById("lblTitle", true);
  lblMessage = FindById("lblMessage", true);
  lblUnits = FindById("lblUnits", true);
  kbbKeyboardBox = dynamic_cast<TVOZADEzarerElementKeyboardBox*>(FindById("kbbKeyboardBox", true));
  txtValue = dynamic_cast<TVOZADEzarerElementTextBox*>(FindById("txtValue", true));
  btnOk = FindById("btnOk", true);
  btnCopy = FindById("btnCopy", true);
  btnPaste = FindById("btnPaste", true);
  btnCancel = FindById("btnCancel", true);
  lblError = FindById("lblError", false);
  if (!imgIcon || !lblTitle || !lblMessage || !lblUnits || !kbbKeyboardBox || !txtValue || !btnOk || !btnCopy ||
      !btnPaste || !btnCancel)
    return;  // reported; the engine is ending

  lblMessage->label = message;

  txtValue->onCommandValueChanged = "textboxchanged";
  txtValue->onCommandCursorChanged = "textboxcursorchanged";
  txtValue->noCommandOnFocusLoss = true;
  txtValue->showVirtualKeyboardOnlyOnClick = false;
  // The box is the keyboard: its field never asks the host for another one. Enter accepts,
  // whether the window has a keyboard or not, on its key up (OnKeyUp): taken on the key down
  // or the character, the key up would reach the page below, whose field would open the
  // keyboard again.
  txtValue->showVirtualKeyboard = false;
  txtValue->onCommand = "";
  txtValue->value = edited ? currentText : initialValue;
  if (selectAll && !edited) txtValue->SelectAll();

  // A rebuilt box finds its edit element again: it may have gone meanwhile.
  TVOZADEzarerElement* live = target && engine ? engine->FindLiveElement(target, targetId) : nullptr;
  auto* edit = dynamic_cast<TVOZADEzarerElementTextBox*>(live);
  if (edit) {
    txtValue->onlyAllowAppend = edit->onlyAllowAppend;
    txtValue->onlyAcceptKeyCharNumbers = edit->onlyAcceptKeyCharNumbers;
    // A masked field (a password) stays masked here.
    txtValue->showAsteriscs = edit->showAsteriscs;
  }
  if (maskText) txtValue->showAsteriscs = true;
  masked = txtValue->showAsteriscs;

  // The title says what the box asks for: the opener's title, else the caption of the edit
  // element, else the message (which then is not repeated below it), else the program's name.
  DString shownTitle = title;
  if (shownTitle.IsEmpty() && live) shownTitle = CaptionOf(live);
  bool messageIsTitle = false;
  if (shownTitle.IsEmpty() && !message.IsEmpty()) {
    shownTitle = Caption(message, false);
    messageIsTitle = !shownTitle.IsEmpty();
  }
  if (shownTitle.IsEmpty() && engine) shownTitle = engine->Translate("{E1}");
  lblTitle->label = shownTitle;

  const bool clipboard = app->Engine().Config().botonesPortapapeles.GetValor();
  btnCopy->visible = clipboard;
  btnPaste->visible = clipboard;
  imgIcon->visible = false;  // hidden at every layout as well
  lblMessage->visible = !message.IsEmpty() && !messageIsTitle;
  kbbKeyboardBox->visible = !(engine && (engine->HasHardwareKeyboard() || engine->HasNativeKeyboard()));

  if (mode & 0x40) cancelAdvice = false;
  if (mode & 0x80) txtValue->onlyAllowAppend = true;
  if (mode & 0x100) txtValue->cursorToEndOnFocus = true;
  mode &= 0xF;
  switch (mode) {
    case 0:
      kbbKeyboardBox->ShowLettersView();
      break;
    case 1:
      kbbKeyboardBox->ShowSymbolsView();
      txtValue->onlyAcceptKeyCharNumbers = true;
      break;
    case 2:
      kbbKeyboardBox->ShowDigitsView();
      txtValue->onlyAcceptKeyCharNumbers = true;
      break;
    case 3:
      kbbKeyboardBox->ShowDigitsView();
      txtValue->onlyAcceptKeyCharNumbers = true;
      lblTitle->label = message;
      lblMessage->visible = false;
      txtValue->SetAttribute("fontSize", "42");
      lblUnits->SetAttribute("fontSize", "38");
      break;
    default:
      break;
  }
  lblUnits->label = units;
  lblUnits->visible = !units.IsEmpty();
  // A number is typed whole, whatever the window's keyboard sends: OK takes it or says why not.
  if (txtValue->onlyAcceptKeyCharNumbers) txtValue->takesEveryCharacter = true;
  // A rebuilt box shows the reason it showed.
  if (lblError) {
    lblError->label = refusal;
    lblError->visible = !refusal.IsEmpty();
  }
}

DString TPageInputBox::Refusal() {
  const DString text = txtValue->value;
  // The edit element's page knows what the element takes.
  TVOZADEzarerElement* live = target && engine ? engine->FindLiveElement(target, targetId) : nullptr;
  if (live && live->parent) {
    TVOZADEzarerCommand check(live, "checkTypedText");
    check.argument = text;
    check.result = false;
    live->parent->OnCommand(check);
    if (check.result) return check.argument;
  }
  // A number, in the numeric modes (no text at all is the opener's to judge).
  if (txtValue->onlyAcceptKeyCharNumbers && !text.IsEmpty()) {
    double value = 0;
    TTypedRefusal why;
    if (!ReadTypedNumber(text.c_str(), mode != 3, value, why)) return why.Text(engine);
  }
  return DString();
}

void TPageInputBox::ShowRefusal(const DString& reason) {
  const bool shown = !refusal.IsEmpty();
  refusal = reason;
  if (!lblError) {
    if (!reason.IsEmpty()) app->ShowMessageBox(reason.c_str(), "", 0x1000, 0, nullptr);
    return;
  }
  lblError->label = reason;
  if (shown != !reason.IsEmpty()) {
    lblError->visible = !reason.IsEmpty();
    Relayout();
  }
  Invalidate();
}

void TPageInputBox::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  if (enter_.Down(key, handled)) return;
  TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
}

void TPageInputBox::OnKeyUp(int32_t key, bool& handled, int32_t heldMs) {
  if (enter_.Up(key, handled)) {
    TVOZADEzarerCommand ok(this, "ok");
    OnCommand(ok);
    return;
  }
  TVOZADEzarerElementPage::OnKeyUp(key, handled, heldMs);
}

void TPageInputBox::SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) {
  if (imgIcon) imgIcon->visible = false;
  TVOZADEzarerElementPage::SetBounds(left_, top_, width_, height_);
}

void TPageInputBox::SaveCursor() {
  savedCursor = txtValue->cursorPos;
  savedSelectionStart = txtValue->selectionStart;
}

void TPageInputBox::SaveText() {
  edited = true;
  currentText = txtValue->value;
  SaveCursor();
  // A reason shown follows the text: it goes once the text would be taken.
  if (!refusal.IsEmpty()) ShowRefusal(Refusal());
}

void TPageInputBox::FocusValue() {
  // A tapped on-screen key takes the focus with the tap; the field takes it back, so that the
  // window's keyboard goes on typing into it. Taking the focus puts the cursor at the end, so
  // the cursor and selection are put back where the key is to work.
  if (focusedElement == txtValue) return;
  const int32_t cursor = txtValue->cursorPos;
  const int32_t selection = txtValue->selectionStart;
  SetFocusedElement(txtValue);
  if (focusedElement != txtValue || txtValue->onlyAllowAppend || txtValue->cursorToEndOnFocus) return;
  txtValue->cursorPos = cursor;
  txtValue->selectionStart = selection;
}

void TPageInputBox::PressKey(int32_t key) {
  bool handled = false, handled2 = false;
  txtValue->OnKeyDown(key, handled, handled2);
  handled = false;
  txtValue->OnKeyUp(key, handled, 0);
}

void TPageInputBox::RefreshKeys() {
  const int32_t cursor = txtValue->cursorPos < 0 ? txtValue->value.Strlen() : txtValue->cursorPos;
  const bool atStart = cursor == 0;
  const bool atEnd = cursor >= txtValue->value.Strlen();
  if (kbbKeyboardBox->backKey) kbbKeyboardBox->backKey->enabled = !atStart;
  if (kbbKeyboardBox->leftKey) kbbKeyboardBox->leftKey->enabled = !atStart;
  if (kbbKeyboardBox->rightKey) kbbKeyboardBox->rightKey->enabled = !atEnd;
  // A masked text (a password) is never copied out.
  btnCopy->enabled = !masked && txtValue->selectionStart >= 0 && txtValue->selectionStart != txtValue->cursorPos;
  btnPaste->enabled = true;
  const char* text = txtValue->value.c_str();
  if (mode == 1) {
    DString allowed("1234567890");
    if (atStart && !std::strchr(text, '-')) allowed << "-";
    if (!atStart && !std::strchr(text, '.') && !std::strchr(text, ',')) allowed << ".,";
    kbbKeyboardBox->SetAllowedCharacters(allowed);
  } else if (mode == 3) {
    kbbKeyboardBox->SetAllowedCharacters(DString("1234567890."));
    txtValue->SetRejectedCharacters("-");
  }
  Invalidate();
}

void TPageInputBox::Cancel() {
  if (engineAnswer.Take()) app->Engine().EndInputText(false, txtValue->value.c_str());
  // A text the edit element refused after OK stays in it to correct; dropped here, the element's
  // page shows what the element holds again.
  auto* live = dynamic_cast<TVOZADEzarerElementTextBox*>(target && engine ? engine->FindLiveElement(target, targetId) : nullptr);
  if (live && live->showError && live->parent) {
    TVOZADEzarerCommand dropped(live, "typedTextDropped");
    live->parent->OnCommand(dropped);
  }
  ClosePage(false);
}

void TPageInputBox::OnCommand(TVOZADEzarerCommand& command) {
  if (!txtValue) {
    command.handled = false;
    return;
  }
  const DString& name = command.name;
  if (name == "load") {
    SetFocusedElement(txtValue);
    if (edited) {
      txtValue->cursorPos = savedCursor;
      txtValue->selectionStart = savedSelectionStart;
    }
    TVOZADEzarerCommand refresh(this, "refreshkeys");
    kbbKeyboardBox->OnCommand(refresh);
    RefreshKeys();
  } else if (name == "textboxchanged") {
    SaveText();
  } else if (name == "textboxcursorchanged") {
    SaveCursor();
    RefreshKeys();
  } else if (name == "btnBackPressed" || name == "btnBackUnpressed") {
    TVOZADEzarerCommand key(this, name == "btnBackPressed" ? "back" : "unkey");
    kbbKeyboardBox->OnCommand(key);
  } else if (name == "back") {
    FocusValue();
    PressKey(VK_BACK);
    RefreshKeys();
    SaveText();
  } else if (name == "space" || (name.strncmp("key", 3) == 0 && name.Strlen() > 3)) {
    const int32_t code = name == "space" ? 32 : std::atoi(name.c_str() + 3);
    FocusValue();
    bool handled = false, handled2 = false;
    txtValue->OnChar(code, handled, handled2, 0);
    RefreshKeys();
    SaveText();
  } else if (name == "left" || name == "right") {
    FocusValue();
    PressKey(name == "left" ? VK_LEFT : VK_RIGHT);
    RefreshKeys();
  } else if (name == "copy") {
    if (engine && !masked) engine->SetClipboardText(txtValue->GetSelectedText().c_str());
  } else if (name == "paste") {
    FocusValue();
    if (engine) txtValue->InsertText(engine->GetClipboardText().c_str());
    SaveText();
    RefreshKeys();
  } else if (name == "refreshkeys") {
    RefreshKeys();
  } else if (name == "zarnEngine_datosModificados") {
    kbbKeyboardBox->Refresh();
  } else if (name == "ok") {
    const DString reason = Refusal();
    if (!reason.IsEmpty()) {
      ShowRefusal(reason);
      return;
    }
    resultText = txtValue->value;
    // Only the engine's own text request hears the answer; an edit element or a page that
    // opened the box is answered alone.
    if (engineAnswer.Take()) app->Engine().EndInputText(true, resultText.c_str());
    if (target) {
      // The edit element may have gone while the box was open (its page rebuilt its rows):
      // then nobody hears the text.
      TVOZADEzarerElement* live = engine ? engine->FindLiveElement(target, targetId) : nullptr;
      if (auto* edit = dynamic_cast<TVOZADEzarerElementTextBox*>(live)) {
        // The page that owns the edit element hears a changed text as if it had been typed there.
        const bool changed = std::strcmp(edit->value.c_str(), resultText.c_str()) != 0;
        edit->value = resultText;
        // Typing on in the field goes on after the text.
        edit->cursorPos = edit->value.Strlen();
        edit->selectionStart = -1;
        if (changed) edit->RaiseValueChanged();
      } else if (live) {
        live->label = resultText;
      }
      if (live && !live->onCommand.IsEmpty()) live->RaiseCommand(live->onCommand.c_str(), 0, 0, true);
      // The element may still refuse it (out of its range): its page said why, and the box
      // stays with the text to correct.
      auto* after = dynamic_cast<TVOZADEzarerElementTextBox*>(engine ? engine->FindLiveElement(target, targetId) : nullptr);
      if (after && after->showError) return;
    } else if (!resultEvent.name.IsEmpty() && resultEvent.sender) {
      TVOZADEzarerCommand event(resultEvent);
      event.sender = this;
      result = true;
      event.result = true;
      TVOZADEzarerElement* opener = resultEvent.sender;
      resultEvent.name = "";  // delivered here, not again when the page goes
      opener->OnCommand(event);
    }
    if (closeToFirst && engine) engine->ClosePagesUntilFirst(0);
    else ClosePage(true);
  } else if (name == "cancel") {
    if (edited && !txtValue->value.IsEmpty() && cancelAdvice) {
      TVOZADEzarerCommand advice(this, "showCancelAdvice");
      OnCommand(advice);
    } else {
      Cancel();
    }
  } else if (name == "showCancelAdvice") {
    app->ShowMessageBox(engine ? engine->Translate("{E318}").c_str() : "", "", 0x1004, 0, nullptr,
                        "showCancelAdviceEnd");
  } else if (name == "showCancelAdviceEnd") {
    auto* box = dynamic_cast<TPageMessageBox*>(command.sender);
    if (box && box->answer == 6) Cancel();
  } else if (name == "pageSizeChanged") {
    Relayout();
    Invalidate();
  } else {
    command.handled = false;
  }
}
