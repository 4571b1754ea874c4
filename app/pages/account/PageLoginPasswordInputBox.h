// TPageLoginPasswordInputBox ("pageLoginPasswordInputBox"): signs in to one online service
// (the engine's own account "MyOndrel" or another provider), or switches to a new
// registration or a forgotten-password form, and hands the answer to the engine as a posted
// engine command. The page is opened with a parameter text of "/key=value" entries (the
// service, the answer command, the registration and reminder commands, texts returned
// unchanged, start flags).
//
// The password never travels in a text: the page puts it into the one-shot secret slot of
// Credentials and the answer carries "/pwd=" with the slot's reference. Name and surname are
// percent-encoded in the answer, so typed text cannot add keys, cut a value short or be split
// at ",". The password box is always masked, whatever the skin says.
//
// The code is split by concern: the parameter text, Create and the three forms
// (PageLoginPasswordInputBox.cpp), checking the boxes as the user types (PageLoginValidation.cpp),
// and "ok" and "cancel" with the answer text (PageLoginAnswer.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "DString.h"
#include "elements/ElementPage.h"

class TOndrelApp;
class TVelmoraEngineInterface;
class TVOZADEzarerElementTextBox;
class TVOZADEzarerElementCheckBox;
class TVOZADEzarerElementKeyboardBox;
class TVOZADEzarerElementSliderBox;

class TPageLoginPasswordInputBox : public TVOZADEzarerElementPage {
 public:
  // The values of the parameter text (see ReadParameter).
  struct TParametros {
    DString service;
    DString fileText;            // "/fitx=", returned unchanged
    DString message;             // "/msg=", language ids replaced
    int32_t command = 0;         // "/command=": the answer's engine command
    DString uiCommand;           // "/UICommand=": a page command used when command < 1
    DString providerId;          // "/providerId=", returned unchanged
    bool hideRemember = false;   // "/hideRememberButton"
    int32_t newRegisterCommand = 0;  // "/showNewRegister:"
    int32_t reminderCommand = 0;     // "/showRememberPassword:"
    bool sendUserCancelled = false;  // "/sendUserCancelled"
    DString formats, provider, credentials;  // returned unchanged
    DString providerName;                    // "/providerName=", returned unchanged
    bool startRegister = false;  // "/retryNewRegister", "/errorFBRegister"
    bool startSignIn = false;    // "/retryUserLogin", "/errorFBLogin"
    DString name, surname;       // prefills of the registration form
    DString passwordReference;   // "/pwd=": a reference into the secret slot, never a password
    bool newsletter = false;     // "/newsletter=1"
  };
  enum TForm : int32_t { kSignIn = 0, kRegister = 1, kForgotPassword = 2 };

  TPageLoginPasswordInputBox(TOndrelApp* app, const char* parameter);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // Keeps the four texts for the rebuilt page, then the page's Detach.
  void Detach() override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // Enter in a text box moves the focus along the Enter chain.
  void OnKeyUp(int32_t key, bool& handled, int32_t heldMs) override;
  // The boxes are checked on the page's 500 ms timer.
  void OnTimer() override;

  // Reads the parameter text (empty, unterminated or hostile texts give empty values).
  static TParametros ReadParameter(const DString& text, TVelmoraEngineInterface* languages);
  // The e-mail check: with L the length, d the last ".", a the last "@": L > 4, d <= L - 2,
  // a > 0 and a < d - 1.
  static bool IsEmail(const DString& text);
  // Characters of a UTF-8 text (stray bytes count one each).
  static int32_t Characters(const DString& text);

  // ---- validation (PageLoginValidation.cpp) ----
  // Whether the current form may be sent.
  bool FormComplete();
  // Error look and label of every edited box; relayout when a label changed.
  void Validate();
  void RefreshButtons();

  // ---- answer (PageLoginAnswer.cpp) ----
  // The answer text after "ZarnEngCommand:<n>," (passwordReference: the slot's reference).
  DString AnswerText(const DString& passwordReference);
  void Ok();
  void Cancel();

  TOndrelApp* app;
  DString parameter;
  TParametros params;
  TForm form = kSignIn;
  DString extraText;  // " /facebookLogin" or " /facebookRegister" after a social button
  // The four texts kept across a rebuild of the page.
  DString keptLogin, keptPassword, keptName, keptSurname;

  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* lblExplanation = nullptr;
  TVOZADEzarerElement* lblService = nullptr;
  TVOZADEzarerElement* lblMessage = nullptr;
  TVOZADEzarerElement* lblWelcome = nullptr;
  TVOZADEzarerElementTextBox* txtLogin = nullptr;
  TVOZADEzarerElementTextBox* txtPassword = nullptr;
  TVOZADEzarerElementTextBox* txtName = nullptr;
  TVOZADEzarerElementTextBox* txtSurname = nullptr;
  TVOZADEzarerElementCheckBox* chkRemember = nullptr;
  TVOZADEzarerElementCheckBox* chkAccepted = nullptr;
  TVOZADEzarerElementCheckBox* chkNewsletter = nullptr;
  TVOZADEzarerElementKeyboardBox* kbbKeyboardBox = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  TVOZADEzarerElement* boxForgotPassword = nullptr;
  TVOZADEzarerElement* btnNewRegister = nullptr;
  TVOZADEzarerElement* boxFBLogin = nullptr;
  TVOZADEzarerElement* boxFBRegister = nullptr;
  TVOZADEzarerElement* boxConditions = nullptr;
  TVOZADEzarerElement* boxRemember = nullptr;
  TVOZADEzarerElement* boxPassword = nullptr;
  TVOZADEzarerElement* boxNewRegister = nullptr;
  TVOZADEzarerElementSliderBox* sliderMain = nullptr;
  TVOZADEzarerElement* lblLoginError = nullptr;
  TVOZADEzarerElement* lblPasswordError = nullptr;
  TVOZADEzarerElement* lblNameError = nullptr;
  TVOZADEzarerElement* lblSurnameError = nullptr;

 private:
  bool Bound() const;
  // The focused one of the four text boxes, else the login box.
  TVOZADEzarerElementTextBox* FocusedBox();
  // The visibility Create gave the three boxes of the sign-in form.
  void ApplyStartVisibility();
  void ShowSignInForm(bool moveSlider);
  void ShowRegisterForm();
  void ShowForgotPasswordForm();
  void SendSelf(const char* name);

  std::vector<TVOZADEzarerElement*> enterChain;  // not owned
  bool startRememberVisible = false;
  bool startNewRegisterVisible = false;
  bool startForgotVisible = false;
  bool formShown = false;  // the user went on from the welcome to a form
};
