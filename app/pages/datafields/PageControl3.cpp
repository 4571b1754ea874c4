/*
 * Shows the destination, field texts, routing profile and track controls, reading them again from
 * the engine on each timer beat. Create binds the labels and calls Refresh once before the timer
 * starts, so the page opens with values; from then on Refresh is the one path by which engine data
 * reaches the labels. OnCommand turns the page's buttons into numbered application commands, page
 * changes or track-control actions. Labels may be missing from the page description, so each is
 * checked before use.
 */
#include "pages/datafields/PageControl3.h"

#include "OndrelApp.h"
#include "core/Command.h"
#include "engine/Facade.h"
#include "engine/Settings.h"
#include "pages/datafields/DataFieldsPage.h"
#include "pages/menus/PageMenu.h"
#include "window/VOZADEzarerWinCE.h"
#include "CommandNumbers.h"

namespace {

// The engine calls a timer once more than its interval has passed: one less gives the beat.
constexpr uint32_t kRefreshMs = 1000 - 1;

constexpr TEnumCampo kFieldTrack = 355;
constexpr TEnumCampo kFieldRoute = 356;
constexpr TEnumCampo kFieldText = 346;

// The texts of the vehicle profiles 0 to 3.
constexpr const char* kProfiles[] = {"{R118}", "{R121}", "{R122}", "{H454}"};

// The name of the element the field's value carries; empty when it carries none.
DString CarriedName(TOndrelApp* app, TEnumCampo field) {
  // An empty name stands for a failed reading as well as for a value without an element, so
  // DestinationText can go on to its next source in both cases. When the element itself is at hand
  // its own name is taken, otherwise the name stored in the value.
  TValCampo value;
  if (!app->Engine().Retorna_Val_Campo_Global(field, value, false, false)) return DString("");
  if (!value.tieneObjeto) return DString("");
  if (value.objeto) return value.objeto->GetNombre();
  return value.nombreObjeto;
}

}  // namespace

TPageControl3::TPageControl3(TOndrelApp* app_) : TVOZADEzarerElementPage(app_->UI(), "pageControl3"), app(app_) {}

void TPageControl3::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                           TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageControl3");
  track.Bind(this);
  lblProfile = FindById("lblProfile", true);
  lblMainField = FindById("lblMainField", true);
  lblSecondField1 = FindById("lblSecondField1", true);
  lblSecondField2 = FindById("lblSecondField2", true);
  lblDestination = FindById("lblDestination", true);
  lblTitleDestination = FindById("lblTitleDestination", true);
  lblTitleTriplog = FindById("lblTitleTriplog", true);
  Refresh();
  if (lblTitleDestination) lblTitleDestination->label = "titulin Destination";
  if (lblTitleTriplog) lblTitleTriplog->label = "titulin Triplog";
  timerInterval = kRefreshMs;
  StartTimer();
}

DString TPageControl3::DestinationText(TOndrelApp* app) {
  DString name = CarriedName(app, kFieldTrack);
  if (name.IsEmpty()) name = CarriedName(app, kFieldRoute);
  if (name.IsEmpty()) name = "SIN NAVEGAR";
  return name;
}

void TPageControl3::Refresh() {
  if (lblDestination) lblDestination->label = DestinationText(app);
  TValCampo text;
  app->Engine().Retorna_Val_Campo_Global(kFieldText, text, false, false);
  for (TVOZADEzarerElement* label : {lblMainField, lblSecondField1, lblSecondField2})
    if (label) label->label = text.texto;
  track.Refresh(app, this);
  const int32_t profile = app->Engine().Config().perfilRouting.GetValor();
  // The profile is the index into kProfiles, so 2 shows the translation of "{R122}". A number
  // outside 0 to 3 leaves the label as it was.
  if (lblProfile && profile >= 0 && profile < 4) lblProfile->label = engine->Translate(kProfiles[profile]);
  Relayout();
  Invalidate();
}

void TPageControl3::RunWithOwnResult(int32_t number, const char* parameter) {
  // The command gets a copy, so whatever is changed through the pointer leaves the page's
  // resultEvent as it is.
  TVOZADEzarerCommand own = resultEvent;
  app->ExecuteCommandNumber(number, &own, -1, parameter);
}

void TPageControl3::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load") return;
  if (name == "goToTriplogPage") return RunWithOwnResult(kCommandTriplog);
  if (name == "goToDestinationPage") return RunWithOwnResult(kCommandDestination);
  if (name == "goToProfilePage") return RunWithOwnResult(561, "vehicle");
  if (name == "returnToMap" || name == "previous") {
    engine->ClosePagesUntilFirst(0);
    return;
  }
  if (name == "showMenu") {
    if (!IsDarknessSkin(engine)) return;
    auto* menu = new TPageMenu3(app, -1);
    menu->resultEvent = TVOZADEzarerCommand(this, "refresh");
    engine->ShowPage(menu);
    return;
  }
  if (name == "next") {
    // The application pointer is copied first, so that nothing after ClosePage reads a member of
    // this page.
    TOndrelApp* owner = app;
    ClosePage(true);
    owner->ExecuteCommandNumber(kCommandDataPages, nullptr, -1, "", 1);
    return;
  }
  // A track control has just been used, so the page is refreshed at once instead of at the next
  // beat.
  if (TTrackControls::Run(app, name)) {
    Refresh();
    return;
  }
  if (name == "cancel") {
    ClosePage(false);
    return;
  }
  // Reached only by names no branch above has taken; the other branches return with handled as it
  // came in.
  command.handled = false;
}
