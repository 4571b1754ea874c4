/*
 * Lists the services that Credentials names, one cloned row for each, and offers a sign-out button
 * on those with a login. "load" fills the list, and the button's command carries the service's
 * name back to OnCommand, which posts a command to the engine. The page does not change a login
 * itself: it rebuilds the list when the engine reports changed data.
 */
#include "pages/account/PageCredentials.h"

#include "OndrelApp.h"
#include "elements/ElementBox.h"
#include "engine/Credentials.h"
#include "window/VOZADEzarerWinCE.h"

namespace {
const char kLogout[] = "logout:";
// Must equal the length of kLogout, as it serves both to compare the prefix and to cut it off.
constexpr int kLogoutLength = 7;
}  // namespace

TPageCredentials::TPageCredentials(TOndrelApp* app_)
    : TVOZADEzarerElementPage(app_->UI(), "pageCredentials"), app(app_) {}

void TPageCredentials::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                              TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageCredentials");
  lblTitle = FindById("lblTitle", true);
  btnOk = FindById("btnOk", true);
  boxListCredentials = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxListCredentials", true));
  boxCredentialTemplate = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxCredentialTemplate", true));
}

void TPageCredentials::Load() {
  // The list is rebuilt from nothing, so a refresh does not double the rows.
  boxListCredentials->RemoveAllChildren();
  for (const DString& service : Credentials::GetCredentialServices()) {
    auto* row = dynamic_cast<TVOZADEzarerElementBox*>(boxCredentialTemplate->Clone());
    if (!row) continue;
    TVOZADEzarerElement* lblService = row->FindById("lblService", true);
    TVOZADEzarerElement* lblLogin = row->FindById("lblLogin", true);
    TVOZADEzarerElement* btnLogout = row->FindById("btnLogout", true);
    if (!lblService || !lblLogin || !btnLogout) {
      // Until AddChild the row belongs to this loop, so an incomplete one has to be deleted here.
      delete row;
      continue;
    }
    const Credentials account(service.c_str());
    const bool signedIn = account.IsLogIn();
    lblService->label = service;
    lblLogin->label = signedIn ? account.GetLogin() : engine->Translate("{H980}");
    btnLogout->onCommand = kLogout;
    btnLogout->onCommand << service;
    btnLogout->visible = signedIn;
    // Set explicitly, so the row shows even if the template it was cloned from is hidden.
    row->visible = true;
    boxListCredentials->AddChild(row, nullptr, nullptr);
  }
}

void TPageCredentials::OnCommand(TVOZADEzarerCommand& command) {
  // Load uses both boxes without testing them, so no command gets past here without them.
  if (!boxListCredentials || !boxCredentialTemplate) {
    command.handled = false;
    return;
  }
  const DString& name = command.name;
  if (name == "load") {
    Load();
  } else if (name == "ok") {
    ClosePage(true);
  } else if (name == "cancel") {
    // Escape leaves the list as its only button does; nothing was changed here to undo.
    ClosePage(false);
  } else if (name.strncmp(kLogout, kLogoutLength) == 0) {
    // For a service named "abc" the button sends "logout:abc" and the engine gets
    // "ZarnEngCommand:3067,abc".
    DString text("ZarnEngCommand:3067,");
    text << (name.c_str() + kLogoutLength);
    engine->PostEvent(TVOZADEzarerCommand(nullptr, text.c_str()));
  } else if (name == "zarnEngine_datosModificados") {
    Load();
    Relayout();
    Invalidate();
  } else {
    command.handled = false;
  }
}
