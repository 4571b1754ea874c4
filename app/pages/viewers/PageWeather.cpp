/*
 * Asks the engine viewer for the weather and ties its own lifetime to the page the engine opens in
 * answer. Loading the page, or "ok", runs RequestWeather, which sends the command and hooks a
 * result event onto the new page. When that event comes back through OnCommand, this page closes
 * just as it does on "cancel".
 */
#include "pages/viewers/PageWeather.h"

#include "OndrelApp.h"
#include "engine/Journal.h"
#include "engine/viewer/Visor.h"
#include "window/VOZADEzarerWinCE.h"

TPageWeather::TPageWeather(TOndrelApp* app_) : TVOZADEzarerElementPage(app_->UI(), "pageWeather"), app(app_) {}

void TPageWeather::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                          TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageWeather");
  lblTitle = FindById("lblTitle", true);
  btnOk = FindById("btnOk", true);
  btnCancel = FindById("btnCancel", true);
  if (btnOk) btnOk->enabled = false;
  if (btnCancel && focusToFirstVisibleElementOnLoad) SetFocusedElement(btnCancel, true);
}

void TPageWeather::RequestWeather() {
  TVisor_VelmoraTarvo* viewer = app->Engine().Visor();
  if (!viewer) {
    TEngineJournal::Global().Add("app TPageWeather: no engine viewer for the weather");
    return;
  }
  // The count taken before the command tells a new page from one already open: with 2 pages before
  // and 3 after, the top one is taken as the forecast; with 2 after, nothing is hooked.
  const int32_t pagesBefore = engine ? engine->pages.Count() : 0;
  TCommandVelmoraadv command(174);
  viewer->EjecutaComanda(command);
  // The forecast the engine shows opens over this page: closing it (its Close, Escape) ends
  // the weather too, so that one step takes the user back to where they asked for it.
  TVOZADEzarerElementPage* shown = engine && engine->pages.Count() > pagesBefore ? engine->GetTopPage() : nullptr;
  // A result event already set on that page is kept, since replacing it would cut off whoever
  // waits for it.
  if (shown && shown != this && !shown->closed && shown->resultEvent.name.IsEmpty())
    shown->resultEvent = TVOZADEzarerCommand(this, "weatherShownEnd");
}

void TPageWeather::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load") {
    TVOZADEzarerCommand refresh(this, "refreshButtons");
    OnCommand(refresh);
    RequestWeather();
  } else if (name == "refreshButtons") {
    Relayout();
    Invalidate();
  } else if (name == "ok") {
    RequestWeather();
  } else if (name == "cancel" || name == "weatherShownEnd") {
    ClosePage(false);
  } else {
    command.handled = false;
  }
}
