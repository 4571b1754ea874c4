/*
 * Turns a list of options into radio buttons cloned from a hidden template, and hands the index of
 * the checked one to the engine. Create builds the buttons, choosing one sends optionSelected,
 * which enables OK, and OnCommand answers and closes. AnswersEngine, OnCommand and the destructor
 * share engineAnswer, so that ok, cancel or plain destruction settles a request once.
 */
#include "pages/dialogs/PageInputOptionsBox.h"

#include "OndrelApp.h"
#include "controls/ElementRadioButton.h"
#include "elements/ElementBox.h"
#include "window/VOZADEzarerWinCE.h"

TPageInputOptionsBox::TPageInputOptionsBox(TOndrelApp* app_, const char* title_, const char* message_,
                                           const VectorS<DString>* options_, int32_t selected_, bool fullScreen_,
                                           int32_t mode_)
    : TVOZADEzarerElementPage(app_->UI(), "pageInputOptionsBox"),
      app(app_),
      title(title_ ? title_ : ""),
      message(message_ ? message_ : ""),
      selected(selected_),
      fullScreen(fullScreen_),
      mode(mode_) {
  // Copies the texts, so the caller's vector is not needed afterwards; null gives a box without
  // options.
  if (options_)
    for (int32_t i = 0; i < options_->Count(); i++) options.Add(DString(options_->Get(i)->c_str()));
}

// Covers a box destroyed before ok or cancel came.
TPageInputOptionsBox::~TPageInputOptionsBox() { engineAnswer.CancelIfOwed(); }

void TPageInputOptionsBox::AnswersEngine() {
  engineAnswer.Arm(&app->Engine(), TVelmoraEngineInterface::EPeticion::AskRadio);
}

void TPageInputOptionsBox::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                                  TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageInputOptionsBox");
  imgIcon = FindById("imgIcon", true);
  lblTitle = FindById("lblTitle", true);
  lblMessage = FindById("lblMessage", true);
  boxOptions = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxOptions", true));
  rbtTemplate = dynamic_cast<TVOZADEzarerElementRadioButton*>(FindById("rbtTemplate", true));
  btnOk = FindById("btnOk", true);
  btnCancel = FindById("btnCancel", true);
  if (!imgIcon || !lblTitle || !lblMessage || !boxOptions || !rbtTemplate || !btnOk || !btnCancel) return;

  rbtTemplate->visible = false;
  lblTitle->label = title;
  lblMessage->label = message;
  coversScreen = fullScreen;
  if (fullScreen) {
    // The screen less the fixed border of SetBounds, whatever card the skin describes.
    minimumWidth = minimumHeight = 0;
    maximumWidth = maximumHeight = 9999;
    margin.Clear();
    Relayout();
    Invalidate();
  }
  // OK waits for a choice: a selected index outside the options, such as -1, leaves it disabled
  // until optionSelected arrives.
  btnOk->enabled = false;
  for (int32_t i = 0; i < options.Count(); i++) {
    auto* option = dynamic_cast<TVOZADEzarerElementRadioButton*>(rbtTemplate->Clone());
    if (!option) continue;
    // Keeps the clones from carrying the template's id.
    option->id = "";
    option->label = *options.Get(i);
    option->onCommand = "optionSelected";
    option->visible = true;
    // Children go in option order, which CheckedIndex relies on.
    boxOptions->AddChild(option, nullptr, nullptr);
    option->LoadFonts();
    if (i == selected) {
      option->checked = true;
      btnOk->enabled = true;
    }
    // The focus goes to the first option even when another is preselected.
    if (i == 0 && focusToFirstVisibleElementOnLoad) SetFocusedElement(option);
  }
  if (mode == 1) {
    imgIcon->visible = false;
    SetAttribute("paddingTop", "10");
    SetAttribute("paddingBottom", "10");
  }
}

void TPageInputOptionsBox::SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) {
  // Only for a page without a parent; the bounds passed in are then ignored. An 800 by 480 screen
  // gives 780 by 460, so the box ends at 793 and 470.
  if (fullScreen && !parent && engine) {
    left_ = 13;
    top_ = 10;
    width_ = engine->configuration.screenWidth - 20;
    height_ = engine->configuration.screenHeight - 20;
  }
  TVOZADEzarerElementPage::SetBounds(left_, top_, width_, height_);
}

int32_t TPageInputOptionsBox::CheckedIndex() const {
  if (!boxOptions) return -1;
  // Here n counts options only. With the children template, A, B, C and B checked, A is 0 and B is
  // 1, so the result is 1.
  int32_t index = -1, n = 0;
  for (int32_t i = 0; i < boxOptions->childElements.Count(); i++) {
    auto* option = dynamic_cast<TVOZADEzarerElementRadioButton*>(boxOptions->childElements.At(i));
    if (!option || option == rbtTemplate) continue;
    if (option->checked) index = n;
    n++;
  }
  return index;
}

void TPageInputOptionsBox::OnCommand(TVOZADEzarerCommand& command) {
  // btnOk is null until Create has found it; commands before that are refused.
  if (!btnOk) {
    command.handled = false;
    return;
  }
  if (command.name == "optionSelected") {
    btnOk->enabled = true;
  } else if (command.name == "ok") {
    const int32_t index = CheckedIndex();
    visible = false;
    if (engineAnswer.Take()) app->Engine().EndAskRadio(true, index);
    ClosePage(true);
  } else if (command.name == "cancel") {
    if (engineAnswer.Take()) app->Engine().EndAskRadio(false, 0);
    ClosePage(false);
  } else {
    command.handled = false;
  }
}
