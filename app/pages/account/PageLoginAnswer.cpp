// The login page's answer: "ok" builds the answer text and posts it to the engine (or hands
// it to the pages), "cancel" goes back a form or a panel, or closes.
#include <string>

#include "OndrelApp.h"
#include "pages/account/PageLoginPasswordInputBox.h"
#include "controls/ElementCheckBox.h"
#include "controls/ElementSliderBox.h"
#include "controls/ElementTextBox.h"
#include "engine/Credentials.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

// Used for the name and surname, free text that could otherwise contain the marks the answer
// itself uses between its fields.
DString Encoded(const DString& text) { return DString(CodificaPorcentaje(text.c_str()).c_str()); }

}  // namespace

// Joins the fields as " /key=value" into one text. Some values close with "!@" or "@" and others
// with nothing, so the order and the end marks are part of the format and must stay as they are.
DString TPageLoginPasswordInputBox::AnswerText(const DString& passwordReference) {
  DString answer("/pwd=");
  answer << passwordReference;
  answer << " /remember=" << (chkRemember->checked ? "1" : "0");
  answer << " /fitx=" << params.fileText << "!@";
  answer << " /providerId=" << params.providerId << "!@";
  answer << " /formats=" << params.formats;
  answer << " /provider=" << params.provider;
  answer << " /providerName=" << params.providerName << "@";
  answer << " /credentials=" << params.credentials;
  answer << extraText;
  // The personal fields are sent only while the registration box is shown.
  if (boxNewRegister->visible) {
    answer << " /newsletter=" << (chkNewsletter->checked ? "1" : "0");
    answer << " /name=" << Encoded(txtName->value) << "!@";
    answer << " /surname=" << Encoded(txtSurname->value) << "!@";
  }
  return answer;
}

void TPageLoginPasswordInputBox::Ok() {
  if (boxConditions->visible && !chkAccepted->checked) {
    app->ShowMessageBox(engine->Translate("{H837}").c_str(), "Un titulo", 0x1000, 0, nullptr);
    return;
  }
  const DString login = txtLogin->value;
  resultEvent.name = "";
  // The login is stored before a command is chosen, so it is kept even when no command follows.
  Credentials(params.service.c_str()).SetLogin(login.c_str());

  // Picks the command to run. With command 10, newRegisterCommand 20 and reminderCommand 30,
  // accepted conditions give 20, the forgotten-password form gives 30 and anything else 10. A
  // command below 1 is not replaced.
  int32_t number = params.command;
  if (number >= 1) {
    if (boxConditions->visible && params.newRegisterCommand != 0 && chkAccepted->checked)
      number = params.newRegisterCommand;
    else if (params.reminderCommand != 0 && form == kForgotPassword)
      number = params.reminderCommand;
  }
  // A command number takes precedence over uiCommand. With neither, the page just closes.
  const bool toPages = number < 1 && !params.uiCommand.IsEmpty();
  if (number >= 1 || toPages) {
    // The password waits in the slot; only its reference travels.
    const DString answer = AnswerText(Credentials::GuardaSecreto(txtPassword->value));
    if (toPages) {
      DString name(params.uiCommand);
      name << answer;
      // The pages are walked in a copy, because a page handling the event may open or close others
      // and so change the engine's list.
      VectorP<TVOZADEzarerElementPage> pages(10, 10, false);
      for (int32_t i = 0; i < engine->pages.Count(); i++) pages.Add(engine->pages.At(i), -1);
      for (int32_t i = 0; i < pages.Count(); i++) {
        // Each page gets a fresh event, so what one page sets in it does not reach the next.
        TVOZADEzarerCommand event(this, name.c_str());
        pages.At(i)->OnCommand(event);
      }
    } else {
      DString text("ZarnEngCommand:");
      text << number << "," << answer;
      engine->PostEvent(TVOZADEzarerCommand(nullptr, text.c_str()));
    }
  }
  ClosePage(true);
}

void TPageLoginPasswordInputBox::Cancel() {
  // When the engine wants to know of a cancel, it is told at once and the page closes, whichever
  // form or card is shown.
  if (params.sendUserCancelled) {
    DString text("ZarnEngCommand:");
    text << params.command << "," << " /userCancelled ";
    engine->PostEvent(TVOZADEzarerCommand(nullptr, text.c_str()));
    resultEvent.name = "";
    ClosePage(true);
    return;
  }
  // From another form, cancel returns to the sign-in form and keeps the page open, moving the
  // slider back if it stands on card 1.
  if (form != kSignIn) {
    ShowSignInForm(false);
    RefreshButtons();
    Relayout();
    if (sliderMain->layoutCardIndex == 1) sliderMain->Previous();
    return;
  }
  // Card 0 has nothing before it, so the page closes, with its result event emptied; from a later
  // card, cancel goes back one.
  if (sliderMain->layoutCardIndex == 0) {
    resultEvent.name = "";
    ClosePage(true);
  } else {
    sliderMain->Previous();
  }
}
