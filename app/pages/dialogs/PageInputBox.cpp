#include "pages/dialogs/PageInputBox.h"

#include <cstdlib>
#include <cstring>

#include "OndrelApp.h"
#include "controls/ElementKeyboardBox.h"
#include "controls/ElementTextBox.h"
#include "pages/dialogs/PageMessageBox.h"
#include "window/VOZADEzarerWinCE.h"

namespace {
const char* Text(const char* text) { return text ? text : ""; }
}  // namespace

TPageInputBox::TPageInputBox(TOndrelApp* app_, const char* title_, const char* message_, const char* value,
                             const char* units_, int32_t mode_, TVOZADEzarerElement* target_, bool selectAll_,
                             bool closeToFirst_)
    : TVOZADEzarerElementPage(app_->UI(), "pageInputBox"),
      app(app_),
      title(Text(title_)),
      message(Text(message_)),
      initialValue(Text(value)),
      mode(mode_),
      selectAll(selectAll_),
      closeToFirst(closeToFirst_),
      target(target_),
      targetId(target_ ? target_->uniqueId : 0),
      units(Text(units_)) {}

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
  if (!imgIcon || !lblTitle || !lblMessage || !lblUnits || !kbbKeyboardBox || !txtValue || !btnOk || !btnCopy ||
      !btnPaste || !btnCancel)
    return;  // reported; the engine is ending

  lblTitle->label = title.IsEmpty() && engine ? engine->Translate("{E1}") : title;
  lblMessage->label = message;

  txtValue->onCommandValueChanged = "textboxchanged";
  txtValue->onCommandCursorChanged = "textboxcursorchanged";
  txtValue->noCommandOnFocusLoss = true;
  txtValue->showVirtualKeyboardOnlyOnClick = false;
  txtValue->onCommand = "ok";  // Enter accepts
  txtValue->value = edited ? currentText : initialValue;
  if (selectAll && !edited) txtValue->SelectAll();

  if (auto* edit = dynamic_cast<TVOZADEzarerElementTextBox*>(target)) {
    txtValue->onlyAllowAppend = edit->onlyAllowAppend;
    txtValue->onlyAcceptKeyCharNumbers = edit->onlyAcceptKeyCharNumbers;
  }
  if (target && target->page && !target->id.IsEmpty()) {
    // A label of the target's page that names the target in its "for" gives the title.
    VectorP<TVOZADEzarerElement> all(10, 10, false);
    target->page->CollectDescendants(all, false);
    for (int32_t i = 0; i < all.Count(); i++) {
      TVOZADEzarerElement* element = all.At(i);
      if (!element || element == target || element->GetAttribute("for") != target->id) continue;
      DString caption = element->label;
      caption.Sustituye(':', ' ');
      if (!caption.IsEmpty()) lblTitle->label = caption;
    }
  }

  const bool clipboard = app->Engine().Config().botonesPortapapeles.GetValor();
  btnCopy->visible = clipboard;
  btnPaste->visible = clipboard;
  imgIcon->visible = false;  // hidden at every layout as well
  lblMessage->visible = !message.IsEmpty();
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
  btnCopy->enabled = txtValue->selectionStart >= 0 && txtValue->selectionStart != txtValue->cursorPos;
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
    PressKey(8);
    RefreshKeys();
    SaveText();
  } else if (name == "space" || (name.strncmp("key", 3) == 0 && name.Strlen() > 3)) {
    const int32_t code = name == "space" ? 32 : std::atoi(name.c_str() + 3);
    bool handled = false, handled2 = false;
    txtValue->OnChar(code, handled, handled2, 0);
    RefreshKeys();
    SaveText();
  } else if (name == "left" || name == "right") {
    PressKey(name == "left" ? 37 : 39);
    RefreshKeys();
  } else if (name == "copy") {
    if (engine) engine->SetClipboardText(txtValue->GetSelectedText().c_str());
  } else if (name == "paste") {
    if (engine) txtValue->InsertText(engine->GetClipboardText().c_str());
    SaveText();
    RefreshKeys();
  } else if (name == "refreshkeys") {
    RefreshKeys();
  } else if (name == "zarnEngine_datosModificados") {
    kbbKeyboardBox->Refresh();
  } else if (name == "ok") {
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
        if (changed) edit->RaiseValueChanged();
      } else if (live) {
        live->label = resultText;
      }
      if (live && !live->onCommand.IsEmpty()) live->RaiseCommand(live->onCommand.c_str(), 0, 0, true);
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
