#include "pages/dialogs/PageMessageBox.h"

#include <algorithm>

#include "OndrelApp.h"
#include "SysUtils.h"
#include "pages/dialogs/PageInputSaveFiles.h"
#include "window/VOZADEzarerWinCE.h"
#include "KeyCodes.h"

TPageMessageBox::TPageMessageBox(TOndrelApp* app_, int32_t seconds_)
    : TVOZADEzarerElementPage(app_->UI(), "pageMessageBox"),
      app(app_),
      seconds(seconds_ > 0 ? seconds_ : 0),
      initialSeconds(seconds_ > 0 ? seconds_ : 0) {
  record.palabra[3] = -1;
}

TPageMessageBox::~TPageMessageBox() {
  // A box that answers the engine and went without an answer path (its opener closed it,
  // the program ended) answers with the result it has.
  if (engineAnswer.Armed() && style != 5 && engineAnswer.Take()) app->Engine().EndMessageBox(answer);
}

void TPageMessageBox::AnswersEngine() {
  answerThroughEngine = true;
  engineAnswer.Arm(&app->Engine(), TVelmoraEngineInterface::EPeticion::MessageBox);
}

void TPageMessageBox::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                             TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageMessageBox");
  imgIcon = FindById("imgIcon", true);
  lblTitle = FindById("lblTitle", true);
  lblText = FindById("lblText", true);
  lblSubText = FindById("lblSubText", true);
  lblSeconds = FindById("lblSeconds", true);
  btnYes = FindById("btnYes", true);
  btnNo = FindById("btnNo", true);
  btnCancel = FindById("btnCancel", true);
  boxBody = FindById("boxBody", true);
  boxMessage = FindById("boxMessage", true);
  boxImage = FindById("boxImage", true);
  if (!imgIcon || !lblTitle || !lblText || !lblSubText || !lblSeconds || !btnYes || !btnNo || !btnCancel ||
      !boxBody || !boxMessage || !boxImage)
    return;  // reported; the engine is ending
  if (engine) engine->HideSplash();
  lblText->label = text;
  ApplyStyle();
}

void TPageMessageBox::ApplyStyle() {
  static const char* const kIcons[] = {"commonInformation", "commonWarning", "commonError", "commonQuestion",
                                       "commonQuestion",    "commonQuestion", "commonInformation"};
  if (style < 0 || style > 6) return;  // left as loaded
  imgIcon->image = kIcons[style];
  imgIcon->imageBitmap = resourceManager.GetBitmap(kIcons[style]);
  lblTitle->label = title.IsEmpty() && engine ? engine->Translate("{E1}") : title;
  bool yes = true, no = false, cancel = false;
  switch (style) {
    case 0:
      // From the count-down it started with: a rebuild while it counts keeps the buttons.
      yes = !(initialSeconds >= 1 && initialSeconds <= 5);
      break;
    case 3:
    case 5:
      no = true;
      break;
    case 4:
      no = cancel = true;
      break;
    case 6:
      yes = false;
      break;
    default:
      break;
  }
  btnYes->visible = yes;
  btnNo->visible = no;
  btnCancel->visible = cancel;
  // A question beside "No" is answered "Yes", not "OK".
  if (no && engine) btnYes->label = engine->Translate("{H1604}");
  lblSubText->visible = false;
  lblSeconds->visible = initialSeconds > 3;
  ShowSecondsLeft();
}

// The count-down's line: written as the box is built (its first showing, and a rebuild while
// it counts) as well as at each tick, so the seconds left are never a blank line.
void TPageMessageBox::ShowSecondsLeft() {
  if (!lblSeconds) return;
  lblSeconds->label = initialSeconds > 3 ? app->Engine().FormateaTiempo(seconds, false, seconds > 60, true) : "";
}

void TPageMessageBox::OfferToOpener(const DString& command, const DString& argument) {
  TVOZADEzarer* ui = app->UI();
  bool handled = false;
  const int32_t count = ui->pages.Count();
  if (count >= 2) {
    TVOZADEzarerCommand offer(this, command.c_str());
    offer.argument = argument;
    ui->pages.At(count - 2)->OnCommand(offer);
    handled = offer.handled;
  }
  if (!handled && ui->callbackCommand) ui->callbackCommand(ui->callbackUserData, command, argument, 0, &handled, nullptr);
}

void TPageMessageBox::CallRecord() {
  if (!record.funcion) return;
  record.palabra[0] = answer;
  record.funcion(&record, answer);
}

void TPageMessageBox::Close(bool resultByte) {
  if (answerThroughEngine && style != 5 && engineAnswer.Take()) app->Engine().EndMessageBox(answer);
  ClosePage(resultByte);
}

namespace {
// The last box that closed itself at the end of its count-down: its application (compared
// only), the time, where it was on the screen, and the key of a late key press taken (its
// character follows it).
struct TPageMessageBoxSelfClose {
  const TOndrelApp* app = nullptr;
  uint32_t at = 0;
  TRectIG where;
  int32_t takenKey = 0;
};
TPageMessageBoxSelfClose& PageMessageBoxLastSelfClose() {
  static TPageMessageBoxSelfClose last;
  return last;
}
}  // namespace

bool TPageMessageBox::TakeLateAnswer(const TOndrelApp* app, uint32_t now, int32_t x, int32_t y, int32_t key) {
  TPageMessageBoxSelfClose& last = PageMessageBoxLastSelfClose();
  if (!app || last.app != app) return false;
  bool late = false;
  if (now - last.at > kLateAnswerMs) {
    late = false;
  } else if (x >= 0 && y >= 0) {
    late = x >= last.where.left && x < last.where.right && y >= last.where.top && y < last.where.bottom;
  } else if (last.takenKey != 0) {
    late = key == last.takenKey;  // the character of the key taken
  } else if (key == VK_RETURN || key == VK_SPACE || key == VK_ESCAPE) {
    last.takenKey = key;
    return true;
  }
  last = TPageMessageBoxSelfClose();
  return late;
}

void TPageMessageBox::OnTimer() {
  seconds--;
  if (app->externalPower && closeOnExternalPower) {
    StopTimer();
    Close(false);
    return;
  }
  if (seconds < 1 && initialSeconds != 0) {
    StopTimer();
    TRectIG where;
    GetScreenRect(where);
    PageMessageBoxLastSelfClose() = {app, GetTickCountAdv(), where, 0};
    answer = 2;
    OfferToOpener(cancelCommand, cancelArgument);
    Close(false);
    return;
  }
  ShowSecondsLeft();
  Invalidate();
}

void TPageMessageBox::FitHeightToContents() {
  Layout();
  // Not for a description that lacks the box's elements (reported already; the engine ends).
  if (closed || parent || !engine || !lblText || !lblSeconds || !btnYes || width <= 0 || height <= 0) return;
  int32_t want = GetPreferredHeight(width);
  // The message scrolls in its own box, which asks for little room: the text's own height
  // counts instead.
  TVOZADEzarerElement* boxText = FindById("boxText", false);
  if (boxText && lblText && lblText->width > 0)
    want += std::max(0, lblText->GetPreferredHeight(lblText->width) - boxText->GetPreferredHeight(boxText->width));
  if (want <= 0 || want >= height) return;
  const int32_t spare = engine->configuration.screenHeight - want;
  margin.top = spare / 2;
  margin.bottom = spare - spare / 2;
  margin.topPercent = margin.bottomPercent = false;
  Layout();
}

void TPageMessageBox::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
  if (handled || key != VK_RETURN) return;
  const char* press = btnYes && btnYes->visible && btnYes->enabled  ? "yes"
                      : btnNo && btnNo->visible && btnNo->enabled   ? "no"
                      : btnCancel && btnCancel->visible             ? "cancel"
                                                                    : nullptr;
  if (!press) return;
  handled = handled2 = true;
  TVOZADEzarerCommand record(this, press);
  OnCommand(record);
}

void TPageMessageBox::OnCommand(TVOZADEzarerCommand& command) {
  if (command.name == "load") {
    FitHeightToContents();
    if (seconds != 0) {
      timerInterval = 1000;
      StartTimer();
    }
  } else if (command.name == "yes") {
    answer = 6;
    if (!yesCommand.IsEmpty()) OfferToOpener(yesCommand, yesArgument);
    if (style == 1) {
      CallRecord();
      Close(false);
    } else if (commandNumber >= 0) {
      app->ExecuteCommandNumber(commandNumber, nullptr, -1, "");
      CallRecord();
      Close(true);
    } else if (style == 5) {
      TVOZADEzarerCommand save(this, "showPageInputSaveFiles");
      OnCommand(save);
    } else {
      CallRecord();
      Close(true);
    }
  } else if (command.name == "no") {
    answer = 7;
    CallRecord();
    Close(false);
  } else if (command.name == "cancel") {
    answer = 2;
    OfferToOpener(cancelCommand, cancelArgument);
    CallRecord();
    Close(false);
  } else if (command.name == "showPageInputSaveFiles") {
    auto* save = new TPageInputSaveFiles(app, 2);
    save->resultEvent.name = "showPageInputSaveFilesEnd";
    app->UI()->ShowPage(save);
  } else if (command.name == "showPageInputSaveFilesEnd") {
    CallRecord();
    Close(true);
  } else {
    command.handled = false;
  }
}
