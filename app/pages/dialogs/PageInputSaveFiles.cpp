#include "pages/dialogs/PageInputSaveFiles.h"

#include "OndrelApp.h"
#include "controls/ElementCheckBox.h"
#include "elements/ElementBox.h"
#include "engine/Elements.h"
#include "window/VOZADEzarerWinCE.h"
#include "CommandNumbers.h"
#include "KeyCodes.h"

namespace {

// A row of the list: Space ticks or unticks it, Return goes on to the page, whose default is
// Save (a check box of its own would tick or untick on Return too).
class TPageInputSaveFilesRow : public TVOZADEzarerElementCheckBox {
 public:
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override {
    if (key == VK_RETURN) {
      if (parent) parent->OnKeyDown(key, handled, handled2);
      return;
    }
    TVOZADEzarerElementCheckBox::OnKeyDown(key, handled, handled2);
  }
  void OnKeyUp(int32_t key, bool& handled, int32_t heldMs) override {
    if (key == VK_RETURN) {
      if (parent) parent->OnKeyUp(key, handled, heldMs);
      return;
    }
    TVOZADEzarerElementCheckBox::OnKeyUp(key, handled, heldMs);
  }
};

}  // namespace

TPageInputSaveFiles::TPageInputSaveFiles(TOndrelApp* app_, int32_t mode_, const char* title_, const char* message_)
    : TVOZADEzarerElementPage(app_->UI(), "pageInputSaveFiles"),
      app(app_),
      mode(mode_),
      title(title_ ? title_ : ""),
      message(message_ ? message_ : ""),
      hasTitle(title_ != nullptr),
      hasMessage(message_ != nullptr) {}

void TPageInputSaveFiles::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                                 TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageInputSaveFiles");
  imgIcon = FindById("imgIcon", true);
  lblTitle = FindById("lblTitle", true);
  lblMessage = FindById("lblMessage", true);
  boxOptions = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxOptions", true));
  chkTemplate = dynamic_cast<TVOZADEzarerElementCheckBox*>(FindById("chkTemplate", true));
  btnYes = FindById("btnYes", true);
  btnNo = FindById("btnNo", true);
  btnCancel = FindById("btnCancel", true);
  if (!imgIcon || !lblTitle || !lblMessage || !boxOptions || !chkTemplate || !btnYes || !btnNo || !btnCancel) return;
  chkTemplate->visible = false;
  if (hasTitle) lblTitle->label = title;
  if (hasMessage) lblMessage->label = message;
  btnCancel->visible = mode == 2;
}

void TPageInputSaveFiles::ClosingStep() {
  if (mode == 1) app->ExecuteCommandNumber(kCommandAfterSaveAndClose);
  else if (mode == 2) app->ExecuteCommandNumber(kCommandLeaveProgram);
  ClosePage(true);
}

void TPageInputSaveFiles::OnCommand(TVOZADEzarerCommand& command) {
  if (!btnYes) {
    command.handled = false;
    return;
  }
  const DString& name = command.name;
  if (name == "load") {
    // Rebuilt (a new window size, language or look): the same elements are offered again, as
    // the user left their boxes; what was saved for safety when the page opened is not again.
    if (!rebuilding) {
      TDatos_Velmora& data = app->Engine().Datos();
      data.Guarda_Elementos_autoguardar();
      data.GetElemParaGuardar(elements);
    }
    for (int32_t i = 0; i < elements.Count(); i++) {
      auto* box = new TPageInputSaveFilesRow();
      box->CopyFrom(chkTemplate);
      box->id = "";
      box->label = elements.At(i)->GetNombre();
      box->onCommand = "optionChecked";
      box->visible = true;
      boxOptions->AddChild(box, nullptr, nullptr);
      box->LoadFonts();
      box->checked = true;
      if (i == 0 && focusToFirstVisibleElementOnLoad && !rebuilding) SetFocusedElement(box);
    }
    Relayout();
    if (elements.Count() == 0 && !rebuilding) {
      TVOZADEzarerCommand no(this, "no");
      OnCommand(no);
    }
  } else if (name == "optionChecked") {
  } else if (name == "yes") {
    // The check boxes follow the template, one per element in order.
    VectorP<TVOZADEzarerElementCheckBox> boxes(10, 10, false);
    for (int32_t i = 0; i < boxOptions->childElements.Count(); i++) {
      auto* box = dynamic_cast<TVOZADEzarerElementCheckBox*>(boxOptions->childElements.At(i));
      if (box && box != chkTemplate) boxes.Add(box);
    }
    for (int32_t i = boxes.Count() - 1; i >= 0; i--)
      if (i < elements.Count() && !boxes.At(i)->checked) elements.Remove(i);
    DString error;
    if (!app->Engine().Datos().Guarda_Elementos(elements, false, error)) {
      // Nothing is closed or left while data is unsaved: the error, and the page stays.
      app->ShowMessageBox(error.c_str(), "", 0x3000, 0, nullptr);
      app->Engine().Datos().GetElemParaGuardar(elements);
      return;
    }
    ClosingStep();
  } else if (name == "no") {
    ClosingStep();
  } else if (name == "cancel") {
    ClosePage(false);
  } else {
    command.handled = false;
  }
}

bool TPageInputSaveFiles::IsLastRow(const TVOZADEzarerElement* element) const {
  if (!element || !boxOptions || element->parent != boxOptions) return false;
  for (int32_t i = boxOptions->childElements.Count() - 1; i >= 0; i--) {
    TVOZADEzarerElement* row = boxOptions->childElements.At(i);
    if (row != chkTemplate && row->visible && row->isFocusable) return row == element;
  }
  return false;
}

void TPageInputSaveFiles::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  if (!btnYes) {
    TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
    return;
  }
  // Below the list, the first button is Save, wherever the buttons stand under it.
  if (key == VK_DOWN && IsLastRow(focusedElement) && btnYes->IsShown() && btnYes->IsEnabled()) {
    SetFocusedElement(btnYes);
    handled = handled2 = true;
    return;
  }
  if (enterSaves_.Down(key, handled)) return;
  TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
}

void TPageInputSaveFiles::OnKeyUp(int32_t key, bool& handled, int32_t heldMs) {
  if (enterSaves_.Up(key, handled)) {
    TVOZADEzarerCommand yes(this, "yes");
    OnCommand(yes);
    return;
  }
  TVOZADEzarerElementPage::OnKeyUp(key, handled, heldMs);
}
