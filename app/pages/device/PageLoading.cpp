/*
 * Shows the state of a slow process by polling a monitor object that the page does not own. Create
 * binds the skin's elements, fills them once through Refresh and then starts a one-second timer
 * that keeps calling Refresh. Each Refresh copies the texts and the monitor's counters into the
 * elements and, for a page that closes itself, ends the page once the monitor reports it has
 * finished. Cancelling only sets a flag and asks the monitor to stop, so the page stays open until
 * a later Refresh sees the end. The monitor and texts must be set before Create for the first
 * display to show them.
 */
#include "pages/device/PageLoading.h"

#include <algorithm>

#include <cmath>

#include "OndrelApp.h"
#include "engine/MyOndrelClient.h"
#include "SysUtils.h"
#include "controls/ElementProgressBar.h"
#include "window/VOZADEzarerWinCE.h"

TPageLoading::TPageLoading(TOndrelApp* app_, bool modal, bool fullScreen_)
    : TVOZADEzarerElementPage(app_->UI(), "pageLoading"), app(app_), autoClose(modal), fullScreen(fullScreen_) {}

int32_t TPageLoading::BarValue(float percent, int32_t minimum, int32_t maximum) {
  // The range tests come before the cast because converting an out-of-range float to an integer is
  // undefined. With limits 0 and 100, 99.9 gives 99, 250 gives 100, and NaN or either infinity
  // gives 0.
  if (!std::isfinite(percent) || percent <= static_cast<float>(minimum)) return minimum;
  if (percent >= static_cast<float>(maximum)) return maximum;
  return static_cast<int32_t>(percent);
}

void TPageLoading::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                          TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageLoading");
  lblTitle = FindById("lblTitle", true);
  lblMessage = FindById("lblMessage", true);
  lblMessageVariable = FindById("lblMessageVariable", true);
  boxMessageVariable = FindById("boxMessageVariable", true);
  pgbProgressBar = dynamic_cast<TVOZADEzarerElementProgressBar*>(FindById("pgbProgressBar", true));
  btnCancel = FindById("btnCancel", true);
  imgLoading = FindById("imgLoading", true);
  if (!lblTitle || !lblMessage || !lblMessageVariable || !boxMessageVariable || !pgbProgressBar || !btnCancel ||
      !imgLoading)
    return;  // reported; the engine is ending
  coversScreen = fullScreen;
  // Without a monitor the busy image stays as the skin has it.
  if (monitor && monitor->noAnimation) imgLoading->visible = false;
  Refresh();
  // Refresh closes the page at once when the process has already finished, and a closed page must
  // not start its timer.
  if (closed) return;
  if (fullScreen && engine) {
    const TVOZADEzarerConfiguration& c = engine->configuration;
    const int32_t m = static_cast<int32_t>(c.skinScale * 5.0f);
    minimumWidth = minimumHeight = 0;
    maximumWidth = maximumHeight = 9999;
    // Leaves a margin of m on every side: with skinScale 2 on an 800 by 480 screen, m is 10 and
    // the page becomes 780 by 460.
    SetBounds(m, m, c.screenWidth - 2 * m, c.screenHeight - 2 * m);
    Relayout();
    Invalidate();
  }
  timerInterval = 1000;
  StartTimer();
}

void TPageLoading::SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) {
  if (!fullScreen && engine) {
    const int32_t screen = engine->configuration.screenHeight;
    const int32_t needed = std::min(screen, GetPreferredHeight(width_));
    if (height_ < needed) {
      // Only a page that is too low is moved. On a screen 480 high, a needed height of 180 puts
      // the top at 150.
      top_ = (screen - needed) / 2;
      height_ = needed;
    }
  }
  TVOZADEzarerElementPage::SetBounds(left_, top_, width_, height_);
}

void TPageLoading::Refresh() {
  if (closed || !lblTitle || !lblMessage || !lblMessageVariable || !boxMessageVariable || !pgbProgressBar ||
      !btnCancel)
    return;
  if (!text2.IsEmpty())
    lblTitle->label = text2;
  else if (engine)
    lblTitle->label = engine->configuration.productName;
  lblMessage->label = text1;
  lblMessage->visible = !text1.IsEmpty();
  if (!monitor) {
    pgbProgressBar->visible = false;
    btnCancel->visible = false;
    boxMessageVariable->visible = false;
  } else {
    DString variable = monitor->Texto_Proceso(true);
    // Trimmed first, so that a text of blanks alone hides its box.
    variable.Saca_EspaciosTabs_AntesDespues();
    lblMessageVariable->label = variable;
    boxMessageVariable->visible = !variable.IsEmpty();
    // Read once into locals, so the tests below agree although the worker thread may change the
    // counters meanwhile.
    const int32_t first = monitor->done;
    const int32_t second = monitor->total;
    // Negative pairs are marks, not progress: -2 with -1 offers Cancel without a bar, -1 with -1
    // shows neither.
    if (first == -2 && second == -1) {
      pgbProgressBar->visible = false;
      btnCancel->visible = true;
    } else if (first == -1 && second == -1) {
      pgbProgressBar->visible = false;
      btnCancel->visible = false;
    } else {
      pgbProgressBar->visible = true;
      pgbProgressBar->value =
          BarValue(monitor->Porcentaje(), pgbProgressBar->minimumValue, pgbProgressBar->maximumValue);
      btnCancel->visible = !cancelled;
    }
  }
  Relayout();
  Invalidate();
  // A process the user cancelled did not do its work: its opener hears false (a menu that ran
  // it shows its level again).
  if (monitor && monitor->finished && autoClose) ClosePage(!cancelled);
}

void TPageLoading::OnCommand(TVOZADEzarerCommand& command) {
  if (command.name == "load") {
  } else if (command.name == "cancel") {
    cancelled = true;
    if (monitor) monitor->Cancelar();
    if (btnCancel) {
      btnCancel->visible = false;
      btnCancel->Invalidate();
    }
  } else if (command.name == "zarnEngine_datosModificados") {
    // The online-account client tells of its own stop: the process ends with it.
    MyOndrelClient* client = app->Engine().ClienteCuenta();
    // HayStop keeps a monitor already told to stop from being cancelled again here.
    if (client && command.object == static_cast<TElementoGPS*>(client) && (client->userHasCancelled || client->stop) &&
        monitor && !monitor->HayStop()) {
      monitor->Cancelar();
      ClosePage(true);
    }
  } else {
    command.handled = false;
  }
}
