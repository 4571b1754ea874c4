/*
 * Implements a popup that shows an alarm value for a limited time and a question about a download.
 * The popup's Create colours the value, then starts a timer if the duration setting allows it; the
 * timer or a touch closes the page. While it is open, it hands keys back and sends two commands to
 * the bottom page, so the screen below stays usable. The download page just reports the choice
 * through its closing result and downloads nothing itself.
 */
#include "pages/dialogs/PageAlert.h"

#include "OndrelApp.h"
#include "window/VOZADEzarerWinCE.h"

namespace {
// Turns a null text into an empty one, so the constructors accept null for each of their texts.
const char* PageAlertText(const char* text) { return text ? text : ""; }
}  // namespace

// ---- TPageAlertPopup ------------------------------------------------------------------------

TPageAlertPopup::TPageAlertPopup(TOndrelApp* app_, const char* title_, const char* value_, const char* unit_,
                                 int32_t kind_)
    : TVOZADEzarerElementPage(app_->UI(), "pageAlertPopup"),
      app(app_),
      title(PageAlertText(title_)),
      value(PageAlertText(value_)),
      unit(PageAlertText(unit_)),
      kind(kind_) {}

// Asked of the popup already open about a newer page: another popup closes this one, a page of a
// different type leaves it alone.
int32_t TPageAlertPopup::SingleInstanceMatch(const TVOZADEzarerElementPage& newer) const {
  return dynamic_cast<const TPageAlertPopup*>(&newer) ? kSingleInstanceCloseOlder : kSingleInstanceUnrelated;
}

void TPageAlertPopup::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                             TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageAlertPopup");
  lblTitulo = FindById("lblTitulo", true);
  lblValor = FindById("lblValor", true);
  lblMagnitud = FindById("lblMagnitud", true);
  lblMessage = FindById("lblMessage", true);
  if (!lblTitulo || !lblValor || !lblMagnitud || !lblMessage) return;  // reported; the engine is ending
  // Set after the load, so that whatever the load made of it does not remain.
  coversScreen = false;
  lblTitulo->label = title;
  lblValor->label = value;
  lblMagnitud->label = unit;
  // The value is prepared twice: as plain labels, and as one rich text that holds the value and
  // its unit.
  DString rich("\\zarnrichtext;\\b;");
  uint32_t colour = 0;
  if (kind == 0) {
    rich << "\\color:#0000FF;";
    // The two colour notations have opposite byte orders. Blue is #0000FF in the rich text but
    // 0xFF0000 in TColorIG, where red is the lowest byte, hence 255 for red below.
    colour = 0xFF0000;
  } else if (kind == 1) {
    rich << "\\color:#FF0000;";
    colour = 255;
  } else {
    rich << "\\color:#000000;";
  }
  lblValor->foregrounds[kStateNormal] = TColorIG(colour);
  rich << value << "\\color:reset;\\fontsize:-----------------------------------------------; " << unit;
  lblMessage->label = rich;
  openedAt = engine ? engine->GetTicks() : 0;
  const int32_t seconds = app->Engine().Config().duracionAlerta.GetValor();
  // The sign is tested before the cast, because a negative number would become a huge unsigned
  // interval. A setting of 5 gives 5000; a negative one starts no timer.
  if (seconds >= 0) {
    timerInterval = static_cast<uint32_t>(seconds) * 1000u;
    StartTimer();
  }
}

void TPageAlertPopup::OnTimer() {
  // Stopped first, so the timer cannot fire again for a page that is closing. Running out closes
  // with true, a touch with false.
  StopTimer();
  ClosePage(true);
}

// Neither key method calls the base page, so the popup does nothing with a key itself.
void TPageAlertPopup::OnKeyDown(int32_t, bool& handled, bool&) { handled = false; }
void TPageAlertPopup::OnKeyUp(int32_t, bool& handled, int32_t) { handled = false; }

void TPageAlertPopup::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load") {
  } else if (name == "showToolsMenu" || name == "centerOrShowDataPage") {
    TVOZADEzarer* ui = app->UI();
    // When the popup is itself the bottom page there is nobody to forward to, and the call would
    // come back here without end.
    if (ui && ui->pages.Count() > 0 && ui->pages.At(0) != this) {
      // A copy is sent, so what the bottom page does to its handled flag does not change the
      // command received here.
      TVOZADEzarerCommand forward(command);
      ui->pages.At(0)->OnCommand(forward);
    }
  } else if (name == "cancelTouch") {
    ClosePage(false);
  } else {
    command.handled = false;
  }
}

// ---- TPageAlertDownload ---------------------------------------------------------------------

TPageAlertDownload::TPageAlertDownload(TOndrelApp* app_, const char* name_, const char* size_)
    : TVOZADEzarerElementPage(app_->UI(), "pageAlertDownload"), app(app_), name(PageAlertText(name_)), size(PageAlertText(size_)) {}

void TPageAlertDownload::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                                TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageAlertDownload");
  lblTitle = FindById("lblTitle", true);
  lblName = FindById("lblName", true);
  lblSizeTitle = FindById("lblSizeTitle", true);
  lblSize = FindById("lblSize", true);
  lblMessage = FindById("lblMessage", true);
  btnOk = FindById("btnOk", true);
  btnCancel = FindById("btnCancel", true);
  // A missing element ends Create before the texts are set.
  if (!lblTitle || !lblName || !lblSizeTitle || !lblSize || !lblMessage || !btnOk || !btnCancel) return;
  lblName->label = name;
  lblSize->label = size;
  // Without a size, both the value and its caption are hidden, so no caption stands alone.
  lblSize->visible = !size.IsEmpty();
  lblSizeTitle->visible = !size.IsEmpty();
}

void TPageAlertDownload::OnCommand(TVOZADEzarerCommand& command) {
  if (command.name == "load") {
  } else if (command.name == "ok") {
    ClosePage(true);
  } else if (command.name == "cancel") {
    ClosePage(false);
  } else {
    command.handled = false;
  }
}
