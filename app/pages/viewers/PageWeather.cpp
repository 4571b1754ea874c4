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
  TCommandVelmoraadv command(174);
  viewer->EjecutaComanda(command);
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
  } else if (name == "cancel") {
    ClosePage(false);
  } else {
    command.handled = false;
  }
}
