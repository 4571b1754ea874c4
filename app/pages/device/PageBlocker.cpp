#include "pages/device/PageBlocker.h"

#include "OndrelApp.h"
#include "window/VOZADEzarerWinCE.h"

namespace {
const char* Text(const char* text) { return text ? text : ""; }
}  // namespace

TPageBlocker::TPageBlocker(TOndrelApp* app_, int32_t mode_, const char* lockText_, const char* noticeText_,
                           const char* unlockText_, const char* fourthText_)
    : TVOZADEzarerElementPage(app_->UI(), "pageBlocker"),
      app(app_),
      mode(mode_),
      lockText(Text(lockText_)),
      noticeText(Text(noticeText_)),
      unlockText(Text(unlockText_)),
      fourthText(Text(fourthText_)) {}

void TPageBlocker::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                          TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageBlocker");
  lblTitle = FindById("lblTitle", true);
  imgLock = FindById("imgLock", true);
  lblText = FindById("lblText", true);
  lblSubtext = FindById("lblSubtext", true);
  TVOZADEzarer* ui = engine;
  if (!lblTitle || !imgLock || !lblText || !lblSubtext || !ui) return;  // reported; the engine is ending
  if (lblTitle->label.IsEmpty()) lblTitle->label = ui->configuration.productName;
  const auto textOr = [ui](const DString& given, const char* key) {
    return given.IsEmpty() ? ui->Translate(DString(key)) : given;
  };
  switch (mode) {
    case 0:
    case 1:
      lblText->label = textOr(lockText, "{R205}");
      lblSubtext->label = "";
      ui->inputLocked = true;
      ui->screenOff = mode == 1;
      if (mode == 1) app->Engine().SetVideoPower(false, true);
      break;
    case 2:
      // The skin's hint stays under the standard notice; a notice of the locker's own
      // replaces both.
      lblText->label = textOr(noticeText, "{R203}");
      if (!noticeText.IsEmpty()) lblSubtext->label = "";
      break;
    case 3:
    case 4:
      lblText->label = textOr(unlockText, "{R214}");
      lblSubtext->label = "";
      if (mode == 4) Relayout();
      ui->inputLocked = false;
      ui->screenOff = false;
      if (mode == 4) {
        ui->Invalidate(1);
        app->Engine().SetVideoPower(true, false);
      }
      break;
    default:
      break;
  }
  timerInterval = 1000;
  StartTimer();
}

void TPageBlocker::OnTimer() {
  StopTimer();
  ClosePage(true);
}

void TPageBlocker::OnCommand(TVOZADEzarerCommand& command) {
  if (command.name != "load") command.handled = false;
}
