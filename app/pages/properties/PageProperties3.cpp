#include "pages/properties/PageProperties3.h"

#include "CommandArgs.h"
#include "OndrelApp.h"
#include "engine/Elements.h"
#include "pages/properties/UserControlProperties.h"
#include "window/VOZADEzarerWinCE.h"

TPageProperties3::TPageProperties3(TOndrelApp* app_, TElementoGPS* element_, int32_t mode_)
    : TVOZADEzarerElementPage(app_ ? app_->UI() : nullptr, "pageProperties3"),
      app(app_),
      element(element_),
      mode(mode_) {
  openingMarks.Toma(element_);
}

TPageProperties3::~TPageProperties3() {
  // A page that goes without having answered the engine's request answers "not accepted".
  if (!answered) engineAnswer.CancelIfOwed();
}

void TPageProperties3::AnswersEngine(TVelmoraEngineInterface::EPeticion kind, TElementoGPS* element_) {
  if (app) engineAnswer.Arm(&app->Engine(), kind, element_);
}

bool TPageProperties3::Answer(TElementoGPS* answered_element, int32_t result_) {
  if (answered || !app) return false;
  answered = true;
  engineAnswer.Take();
  // Cancel: an element that holds what it held at opening is not a change to save.
  if (result_ == 0) openingMarks.Restaura();
  app->Engine().EndProperties(answered_element, result_);
  return true;
}

int32_t TPageProperties3::SingleInstanceMatch(const TVOZADEzarerElementPage& newer) const {
  const auto* other = dynamic_cast<const TPageProperties3*>(&newer);
  return other && other->element == element ? kSingleInstanceCloseOlder : kSingleInstanceUnrelated;
}

void TPageProperties3::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                              TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageProperties3");
  lblTitle = FindById("lblTitle", true);
  lblCurrentElement = FindById("lblCurrentElement", true);
  btnTitleOk = FindById("btnTitleOk", true);
  editor = nullptr;
  if (!lblTitle || !lblCurrentElement || !btnTitleOk) return;  // reported; the engine is ending
  editor = new TUserControlProperties(app, element, mode);
  if (reloadPending) {
    editor->currentElement = savedElement;
    editor->recordStack.Clear(true);
    for (int32_t i = 0; i < savedStack.Count(); i++) editor->recordStack.Add(*savedStack.Get(i));
    editor->fieldRecord = savedRecord;
    reloadPending = false;
  }
  AddChild(editor, nullptr, nullptr);
  editor->flex = 1;
  // The editor joins after the page's own texts were translated: its buttons' keys too.
  editor->TranslateLabel();
}

void TPageProperties3::Detach() {
  if (editor) {
    savedElement = editor->currentElement;
    savedStack.Clear(true);
    for (int32_t i = 0; i < editor->recordStack.Count(); i++) savedStack.Add(*editor->recordStack.Get(i));
    savedRecord = editor->fieldRecord;
  }
  editor = nullptr;  // the box deletes it
  TVOZADEzarerElementPage::Detach();
  reloadPending = true;
}

void TPageProperties3::RefreshProperties() {
  refreshes++;
  if (editor) editor->BuildRows(-1);
}

DString TPageProperties3::CurrentElementLine(TVOZADEzarer* ui, const DString& name) {
  return FormatTranslated(ui ? ui->Translate("{E977}").c_str() : "Element: %s", {TExtraArg(name)});
}

void TPageProperties3::OnCommand(TVOZADEzarerCommand& command) {
  if (command.name == "load") {
    if (element && lblCurrentElement) lblCurrentElement->label = CurrentElementLine(engine, element->GetNombre());
    Relayout();
    Invalidate();
    return;
  }
  if (editor && !editor->forwarding) {
    editor->HandleCommand(command);
    if (command.handled) return;
    command.handled = true;
  }
  if (command.name == "ok") {
    ClosePage(true);
    return;
  }
  TVOZADEzarerElementPage::OnCommand(command);
}
