/*
 * Shows a tip read from the resource pack and stores whether tips go on appearing at start. Create
 * fills the label and the box, and OnCommand is the one place that saves the box, sets the answer
 * and closes the page. The keys are turned into the same "ok" command, so they have the same
 * effect as the button.
 */
#include "pages/dialogs/PageAdvice.h"

#include "OndrelApp.h"
#include "controls/ElementCheckBox.h"
#include "pages/ResourcePack.h"
#include "window/VOZADEzarerWinCE.h"
#include "KeyCodes.h"

TPageAdvice::TPageAdvice(TOndrelApp* app_) : TVOZADEzarerElementPage(app_->UI(), "pageAdvice"), app(app_) {}

void TPageAdvice::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                         TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageAdvice");
  lblTitle = FindById("lblTitle", true);
  lblAdvice = FindById("lblAdvice", true);
  chkCheckBox = dynamic_cast<TVOZADEzarerElementCheckBox*>(FindById("chkCheckBox", true));
  btnOk = FindById("btnOk", true);
  btnCancel = FindById("btnCancel", true);
  if (!lblTitle || !lblAdvice || !chkCheckBox || !btnOk || !btnCancel) return;  // reported; the engine is ending
  DString name("advice_");
  name << app->Engine().NomCurtIdioma2() << ".txt";
  DString text = ReadResourceText(app, resourceManager, name.c_str());
  // An empty text counts as a missing tip, so an empty file for the language also leads to the
  // English one.
  if (text.IsEmpty()) text = ReadResourceText(app, resourceManager, "advice_en.txt");
  lblAdvice->label = text;
  // The box means the opposite of the setting: a setting of true shows it unchecked, and OK with a
  // checked box stores false. Both places must keep the negation.
  chkCheckBox->checked = !app->Engine().Config().consejoAlInicio.GetValor();
}

void TPageAdvice::OnCommand(TVOZADEzarerCommand& command) {
  if (command.name == "load") {
    // Enter takes OK here: the page opens on it, so that the keys start where Enter acts.
    if (btnOk) SetFocusedElement(btnOk);
  } else if (command.name == "ok" && chkCheckBox) {
    app->Engine().Config().consejoAlInicio.SetValor(!chkCheckBox->checked);
    // Set before ClosePage, so that the answer is already there for whoever hears of the closing.
    answer = "ok";
    ClosePage(true);
  } else if (command.name == "cancel") {
    // The setting is left alone here, so a change made to the box is dropped.
    answer = "cancel";
    ClosePage(false);
  } else {
    command.handled = false;
  }
}

void TPageAdvice::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  if (enter_.Down(key, handled)) return;
  TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
}

void TPageAdvice::OnKeyUp(int32_t key, bool& handled, int32_t heldMs) {
  // Enter takes OK; Escape closes the tip as OK does.
  if (enter_.Up(key, handled) || key == VK_ESCAPE) {
    handled = true;
    TVOZADEzarerCommand ok(this, "ok");
    OnCommand(ok);
    return;
  }
  TVOZADEzarerElementPage::OnKeyUp(key, handled, heldMs);
}
