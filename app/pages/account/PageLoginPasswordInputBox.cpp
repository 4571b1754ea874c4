/*
 * Turns a parameter text into a sign-in page with three forms and keeps that page usable across
 * rebuilds. The constructor parses the text into params; Create then loads the page, looks up its
 * elements, fills them and may open a form straight away. Commands, including those the page sends
 * itself through SendSelf, arrive in OnCommand, which edits a text box, switches the form or hands
 * over to Ok and Cancel. The Show methods set the member form, and FormComplete reads it to decide
 * whether btnOk is enabled. Detach saves the typed texts and drops the element pointers until
 * Create runs again.
 */
#include "pages/account/PageLoginPasswordInputBox.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "OndrelApp.h"
#include "controls/ElementCheckBox.h"
#include "controls/ElementKeyboardBox.h"
#include "controls/ElementSliderBox.h"
#include "controls/ElementTextBox.h"
#include "engine/Credentials.h"
#include "engine/Facade.h"
#include "engine/viewer/Visor.h"
#include "window/VOZADEzarerWinCE.h"
#include "KeyCodes.h"

namespace {

// A whole decimal number; 0 for an empty, non-numeric or out-of-range text.
int32_t Number(const DString& text) {
  const char* start = text.c_str();
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so a value left by an earlier
  // call would look like a range error.
  errno = 0;
  const long value = std::strtol(start, &end, 10);
  // The whole text must be used up: "12" gives 12, while "12a" gives 0 because end stops at the
  // "a". The explicit limits matter where long has 64 bits; the lowest 32-bit value, -2147483648,
  // is turned down too.
  if (end == start || *end != '\0' || errno == ERANGE || value < -0x7FFFFFFF || value > 0x7FFFFFFF) return 0;
  return static_cast<int32_t>(value);
}

// A flag that counts only when it does not stand at the very beginning of the text.
bool FlagAfterStart(const DString& text, const char* key) {
  const int at = text.search(key);
  return at > 0;
}

// Unlike FlagAfterStart, this also accepts a key at position 0.
bool Has(const DString& text, const char* key) { return text.search(key) >= 0; }

}  // namespace

TPageLoginPasswordInputBox::TPageLoginPasswordInputBox(TOndrelApp* app_, const char* parameter_)
    : TVOZADEzarerElementPage(app_->UI(), "pageLoginPasswordInputBox"), app(app_), parameter(parameter_ ? parameter_ : "") {
  // Reads the member, in which a null parameter_ has already become an empty text. The elements do
  // not exist yet, so a start on the registration is just noted in form and Create opens it.
  params = ReadParameter(parameter, &app->Engine());
  if (params.startRegister) form = kRegister;
}

// The second argument of GetParam is the mark that ends a value. Single words end at a space;
// texts that may hold spaces need a rarer mark such as "!@", so whoever builds the parameter text
// must use the same marks.
TPageLoginPasswordInputBox::TParametros TPageLoginPasswordInputBox::ReadParameter(const DString& text,
                                                                                 TVelmoraEngineInterface* languages) {
  TParametros p;
  p.service = text.GetParam("/service=", " ");
  p.fileText = text.GetParam("/fitx=", "!@");
  p.message = text.GetParam("/msg=", "!@");
  if (languages) languages->Sustituye_Id_Idioma(p.message);
  p.command = Number(text.GetParam("/command=", " "));
  p.uiCommand = text.GetParam("/UICommand=", "#@#");
  p.providerId = text.GetParam("/providerId=", "!@");
  p.hideRemember = Has(text, "/hideRememberButton");
  // 0 doubles as "not given": Create shows the matching button for a non-zero number, and Number
  // returns 0 for a missing or malformed one.
  p.newRegisterCommand = Number(text.GetParam("/showNewRegister:", " "));
  p.reminderCommand = Number(text.GetParam("/showRememberPassword:", " "));
  p.sendUserCancelled = FlagAfterStart(text, "/sendUserCancelled");
  p.formats = text.GetParam("/formats=", " ");
  p.provider = text.GetParam("/provider=", " ");
  p.credentials = text.GetParam("/credentials=", " ");
  p.providerName = text.GetParam("/providerName=", "@");
  p.startRegister = Has(text, "/retryNewRegister") || FlagAfterStart(text, "/errorFBRegister");
  p.startSignIn = Has(text, "/retryUserLogin") || FlagAfterStart(text, "/errorFBLogin");
  p.name = text.GetParam("/name=", "!@");
  p.surname = text.GetParam("/surname=", "!@");
  p.passwordReference = text.GetParam("/pwd=", " ");
  p.newsletter = text.GetParam("/newsletter=", " ") == "1";
  return p;
}

// The guard for the code that uses these pointers without testing them. lblWelcome is not part of
// it, so a page without that label still works, but any use of lblWelcome needs its own null test.
bool TPageLoginPasswordInputBox::Bound() const {
  return lblTitle && lblExplanation && lblService && lblMessage && txtLogin && txtPassword && txtName && txtSurname &&
         chkRemember && chkAccepted && chkNewsletter && kbbKeyboardBox && btnOk && btnCancel && boxForgotPassword &&
         btnNewRegister && boxFBLogin && boxFBRegister && boxConditions && boxRemember && boxPassword &&
         boxNewRegister && sliderMain && lblLoginError && lblPasswordError && lblNameError && lblSurnameError;
}

void TPageLoginPasswordInputBox::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                        TVOZADEzarerElement* parent_, TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageLoginPasswordInputBox");
  // An element of another type casts to null, so a wrong control under the right id counts as
  // missing in Bound().
  const auto text = [this](const char* id) { return dynamic_cast<TVOZADEzarerElementTextBox*>(FindById(id, true)); };
  const auto check = [this](const char* id) {
    return dynamic_cast<TVOZADEzarerElementCheckBox*>(FindById(id, true));
  };
  lblTitle = FindById("lblTitle", true);
  lblExplanation = FindById("lblExplanation", true);
  lblService = FindById("lblService", true);
  lblMessage = FindById("lblMessage", true);
  lblWelcome = FindById("lblWelcome", true);
  txtLogin = text("txtLogin");
  txtPassword = text("txtPassword");
  txtName = text("txtName");
  txtSurname = text("txtSurname");
  chkRemember = check("chkRemember");
  chkAccepted = check("chkAccepted");
  chkNewsletter = check("chkNewsletter");
  kbbKeyboardBox = dynamic_cast<TVOZADEzarerElementKeyboardBox*>(FindById("kbbKeyboardBox", true));
  btnOk = FindById("btnOk", true);
  btnCancel = FindById("btnCancel", true);
  boxForgotPassword = FindById("boxForgotPassword", true);
  btnNewRegister = FindById("btnNewRegister", true);
  boxFBLogin = FindById("boxFBLogin", true);
  boxFBRegister = FindById("boxFBRegister", true);
  boxConditions = FindById("boxConditions", true);
  boxRemember = FindById("boxRemember", true);
  boxPassword = FindById("boxPassword", true);
  boxNewRegister = FindById("boxNewRegister", true);
  sliderMain = dynamic_cast<TVOZADEzarerElementSliderBox*>(FindById("sliderMain", true));
  lblLoginError = FindById("lblLoginError", true);
  lblPasswordError = FindById("lblPasswordError", true);
  lblNameError = FindById("lblNameError", true);
  lblSurnameError = FindById("lblSurnameError", true);
  if (!Bound()) return;  // reported; the engine is ending

  // The password is masked whatever the skin says.
  txtPassword->showAsteriscs = true;
  for (TVOZADEzarerElementTextBox* box : {txtLogin, txtPassword, txtName, txtSurname}) {
    box->showVirtualKeyboardOnlyOnClick = true;
    box->noCommandOnFocusLoss = true;
  }

  // This stored login is a first value; a login kept from before a rebuild replaces it further
  // down.
  txtLogin->value = Credentials(params.service.c_str()).GetLogin();
  lblService->label = params.service;
  lblTitle->label = params.service;
  lblMessage->label = params.message;
  lblMessage->visible = !params.message.IsEmpty();
  lblExplanation->label = engine->Translate("{H973}");

  // These three lines can switch a box on but not off: when a condition fails, the visibility
  // loaded with the page stays.
  if (!params.hideRemember) boxRemember->visible = true;
  if (params.newRegisterCommand != 0) btnNewRegister->visible = true;
  if (params.reminderCommand != 0) boxForgotPassword->visible = true;
  // Recorded before any form is opened, because the forms hide some of these boxes and
  // ApplyStartVisibility needs the state from before.
  startRememberVisible = boxRemember->visible;
  startNewRegisterVisible = btnNewRegister->visible;
  startForgotVisible = boxForgotPassword->visible;
  kbbKeyboardBox->visible = false;
  chkNewsletter->checked = true;

  const bool myOndrel = params.service == Credentials::kMyOndrel;
  // True when the parameters ask for a registration, and also when the page is rebuilt while that
  // form was showing, since form survives Detach.
  if (form == kRegister) {
    txtName->value = params.name;
    txtSurname->value = params.surname;
    // The engine's prefill is a reference into the secret slot, taken once.
    DString password;
    if (!params.passwordReference.IsEmpty() && Credentials::TomaSecreto(params.passwordReference, password))
      txtPassword->value = password;
    // Emptied so that a rebuild does not ask for the spent reference again; the password then
    // comes back through keptPassword.
    params.passwordReference = "";
    chkNewsletter->checked = params.newsletter;
    SendSelf("newRegister");
  }
  // A service other than kMyOndrel has no welcome step and goes straight to signing in. If the
  // parameters ask for both forms, the registration wins, as form is already kRegister.
  if ((params.startSignIn || !myOndrel) && form != kRegister) SendSelf("userAlready");
  // Rebuilt (a new window size, language or look) on a form the user went to: that form again.
  const bool formAgain = rebuilding && formShown && form != kRegister && !(params.startSignIn || !myOndrel);
  if (formAgain) {
    // Saved first because ShowSignInForm overwrites form. The forgotten-password form does not
    // move the slider itself, so the sign-in form has to be slid in before it.
    const TForm shown = form;
    ShowSignInForm(true);
    if (shown == kForgotPassword) ShowForgotPasswordForm();
  }

  // Comes after the stored login and the registration prefills so that what the user typed
  // replaces them. An empty kept text leaves the prefill in place.
  if (!keptLogin.IsEmpty()) txtLogin->value = keptLogin;
  if (!keptPassword.IsEmpty()) txtPassword->value = keptPassword;
  if (!keptName.IsEmpty()) txtName->value = keptName;
  if (!keptSurname.IsEmpty()) txtSurname->value = keptSurname;

  if (!myOndrel) boxForgotPassword->visible = false;
  kbbKeyboardBox->ShowLettersView();
  // The page opens on the welcome (its first button focused) unless it starts on a form.
  const bool welcome = !(params.startSignIn || !myOndrel) && form != kRegister && !formAgain;
  // btnUserAlready is not checked by Bound(); if it is not found, the focus goes to the login box.
  TVOZADEzarerElement* first = welcome ? FindById("btnUserAlready", true) : nullptr;
  SetFocusedElement(first ? first : txtLogin);
  // Must follow the form calls above, because ShowRegisterForm makes boxFBRegister visible.
  boxFBLogin->visible = false;
  boxFBRegister->visible = false;
  btnOk->enabled = FormComplete();
  timerInterval = 500;
  StartTimer();
}

// The texts are copied while the box pointers are still set. With the pointers null, Bound()
// fails, so OnTimer returns at once and OnCommand declines commands until Create has run again.
// The null tests cover a page whose Create did not find its boxes.
void TPageLoginPasswordInputBox::Detach() {
  if (txtLogin) keptLogin = txtLogin->value;
  if (txtPassword) keptPassword = txtPassword->value;
  if (txtName) keptName = txtName->value;
  if (txtSurname) keptSurname = txtSurname->value;
  TVOZADEzarerElementPage::Detach();
  lblTitle = lblExplanation = lblService = lblMessage = lblWelcome = nullptr;
  txtLogin = txtPassword = txtName = txtSurname = nullptr;
  chkRemember = chkAccepted = chkNewsletter = nullptr;
  kbbKeyboardBox = nullptr;
  btnOk = btnCancel = boxForgotPassword = btnNewRegister = boxFBLogin = boxFBRegister = nullptr;
  boxConditions = boxRemember = boxPassword = boxNewRegister = nullptr;
  sliderMain = nullptr;
  lblLoginError = lblPasswordError = lblNameError = lblSurnameError = nullptr;
  // The chain holds plain pointers to elements of the old page, which must not be compared or
  // focused after a rebuild.
  enterChain.clear();
}

// Calls OnCommand directly instead of queueing, so the command's work is done when this returns.
// Create relies on that when it changes the boxes after sending "newRegister" or "userAlready".
void TPageLoginPasswordInputBox::SendSelf(const char* name) {
  TVOZADEzarerCommand command(this, name);
  OnCommand(command);
}

// Falling back to the login box gives the on-screen keys a target when a button or check box has
// the focus. The result is null when the page is not bound, so OnCommand checks Bound() first.
TVOZADEzarerElementTextBox* TPageLoginPasswordInputBox::FocusedBox() {
  for (TVOZADEzarerElementTextBox* box : {txtLogin, txtPassword, txtName, txtSurname})
    if (box && focusedElement == box) return box;
  return txtLogin;
}

void TPageLoginPasswordInputBox::ApplyStartVisibility() {
  boxRemember->visible = startRememberVisible;
  btnNewRegister->visible = startNewRegisterVisible;
  // startForgotVisible is recorded before Create hides the box for other services, so the service
  // has to be tested again here.
  boxForgotPassword->visible = startForgotVisible && params.service == Credentials::kMyOndrel;
}

// With moveSlider false just the contents and form change; the slide, the focus, the Enter chain
// and formShown stay as they were.
void TPageLoginPasswordInputBox::ShowSignInForm(bool moveSlider) {
  form = kSignIn;
  if (moveSlider) formShown = true;
  boxFBRegister->visible = false;
  boxConditions->visible = false;
  boxNewRegister->visible = false;
  boxPassword->visible = true;
  ApplyStartVisibility();
  lblExplanation->label = engine->Translate("{H973}");
  btnOk->label = engine->Translate("{H1096}");
  if (moveSlider) {
    enterChain = {txtLogin, txtPassword};
    sliderMain->SetCurrentIndex(1);
    SetFocusedElement(txtLogin);  // the button that slid the form in has gone out of sight
  }
  Relayout();
}

void TPageLoginPasswordInputBox::ShowRegisterForm() {
  form = kRegister;
  formShown = true;
  boxForgotPassword->visible = false;
  boxRemember->visible = false;
  boxFBRegister->visible = true;
  boxConditions->visible = true;
  lblMessage->visible = true;
  boxNewRegister->visible = true;
  boxPassword->visible = true;
  lblExplanation->label = engine->Translate("{H974}");
  btnOk->label = engine->Translate("{H1094}");
  // chkAccepted closes the chain: Enter in txtSurname moves to it, and from there Enter goes to
  // the base page.
  enterChain = {txtLogin, txtPassword, txtName, txtSurname, chkAccepted};
  sliderMain->Next();
  SetFocusedElement(txtLogin);
  Relayout();
}

void TPageLoginPasswordInputBox::ShowForgotPasswordForm() {
  form = kForgotPassword;
  formShown = true;
  for (TVOZADEzarerElement* box :
       {boxForgotPassword, boxFBRegister, boxRemember, boxConditions, boxPassword, lblMessage, boxNewRegister})
    box->visible = false;
  lblExplanation->label = engine->Translate("{H979}");
  btnOk->label = engine->Translate("{H1095}");
  // Needs the new form value: an address alone is now enough, so btnOk can become enabled at once
  // even with an empty password.
  RefreshButtons();
  Relayout();
}

void TPageLoginPasswordInputBox::OnKeyUp(int32_t key, bool& handled, int32_t heldMs) {
  if (key == VK_RETURN) {
    // Written as i + 1 < size() because size() - 1 would wrap around for an empty chain. In the
    // registration chain, focus on txtPassword matches at i = 1 and moves to txtName. The last
    // entry has no successor, so its Enter reaches the base page.
    for (size_t i = 0; i + 1 < enterChain.size(); i++) {
      if (enterChain[i] != focusedElement || !dynamic_cast<TVOZADEzarerElementTextBox*>(focusedElement)) continue;
      SetFocusedElement(enterChain[i + 1]);
      handled = true;
      return;
    }
  }
  TVOZADEzarerElementPage::OnKeyUp(key, handled, heldMs);
}

void TPageLoginPasswordInputBox::OnTimer() {
  if (!Bound() || closed) return;
  Validate();
  // Typing on a hardware keyboard sends no key commands: OK follows the form here as well.
  btnOk->enabled = FormComplete();
}

// A recognised name leaves command.handled as it came; an unknown name, or a page that is not
// bound, sets it to false.
void TPageLoginPasswordInputBox::OnCommand(TVOZADEzarerCommand& command) {
  if (!Bound()) {
    command.handled = false;
    return;
  }
  const DString& name = command.name;
  bool handled = false, handled2 = false;
  if (name == "load") {
    // nothing
  } else if (name == "left" || name == "right") {
    TVOZADEzarerElementTextBox* box = FocusedBox();
    const int32_t key = name == "left" ? VK_LEFT : VK_RIGHT;
    box->OnKeyDown(key, handled, handled2);
    // Reset so that the key-up does not start out as handled by the key-down before it.
    handled = false;
    box->OnKeyUp(key, handled, 0);
    SendSelf("refreshButtons");
  } else if (name.strncmp("key", 3) == 0 && name.Strlen() > 3) {
    FocusedBox()->OnChar(std::atoi(name.c_str() + 3), handled, handled2, 0);
    SendSelf("refreshButtons");
  } else if (name == "space") {
    FocusedBox()->OnChar(32, handled, handled2, 0);
    SendSelf("refreshButtons");
  } else if (name == "back") {
    TVOZADEzarerElementTextBox* box = FocusedBox();
    box->OnKeyDown(VK_BACK, handled, handled2);
    handled = false;
    box->OnKeyUp(VK_BACK, handled, 0);
    SendSelf("refreshButtons");
  } else if (name == "refreshButtons") {
    RefreshButtons();
  } else if (name == "newRegister") {
    ShowRegisterForm();
  } else if (name == "forgotPassword") {
    ShowForgotPasswordForm();
  } else if (name == "userAlready") {
    ShowSignInForm(true);
  } else if (name == "openConditions") {
    DString address = app->Engine().GetUrlZarnWeb(16);
    if (address.IsEmpty()) {
      app->Engine().Log("The conditions page needs a web server (setting web.server)", true);
      return;
    }
    address << "?lang=" << app->Engine().Config().idioma.GetValor();
    TCommandVelmoraadv conditions(3027, address.c_str());
    if (TVisor_VelmoraTarvo* viewer = app->Engine().Visor()) viewer->EjecutaComanda(conditions);
  } else if (name == "facebookLogin" || name == "facebookRegister") {
    // Must be set before "ok" is sent, because SendSelf runs Ok() immediately.
    extraText = " /";
    extraText << name;
    SendSelf("ok");
  } else if (name == "facebookLoginEnd") {
    // accepted; nothing visible changes
  } else if (name == "ok") {
    Ok();
  } else if (name == "cancel") {
    Cancel();
  } else {
    command.handled = false;
  }
}
