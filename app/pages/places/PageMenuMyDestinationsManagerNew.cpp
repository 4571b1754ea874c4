/*
 * Asks what a new saved destination is to be called, or whether it is home. Loading proposes a
 * name built from the place's own data; the radio buttons and the name field then decide through
 * RefreshButtons whether OK is enabled. On "ok" the result goes into chosenName first, and the
 * mode decides whether the opener finishes the job or this page adds and saves the place.
 */
#include "pages/places/PageMenuMyDestinationsManagerNew.h"

#include <string>

#include "OndrelApp.h"
#include "TextHelpers.h"
#include "controls/ElementRadioButton.h"
#include "controls/ElementTextBox.h"
#include "pages/places/PlaceListTexts.h"
#include "window/VOZADEzarerWinCE.h"

TPageMenuMyDestinationsManagerNew::TPageMenuMyDestinationsManagerNew(TOndrelApp* app_, const TGeoCode& place_,
                                                                     int32_t mode_)
    : TVOZADEzarerElementPage(app_->UI(), "pageMenuMyDestinationsManagerNew"), app(app_), place(place_), mode(mode_) {}

void TPageMenuMyDestinationsManagerNew::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                               TVOZADEzarerElement* parent_, TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageMenuMyDestinationsManagerNew");
  rdbIsHome = dynamic_cast<TVOZADEzarerElementRadioButton*>(FindById("rdbIsHome", true));
  rdbIsOther = dynamic_cast<TVOZADEzarerElementRadioButton*>(FindById("rdbIsOther", true));
  boxName = FindById("boxName", true);
  txtName = dynamic_cast<TVOZADEzarerElementTextBox*>(FindById("txtName", true));
  btnOk = FindById("btnOk", true);
  btnCancel = FindById("btnCancel", true);
  if (!rdbIsHome || !rdbIsOther || !boxName || !txtName || !btnOk || !btnCancel) {
    // A null txtName marks the page as unusable; RefreshButtons and the "load" and "ok" handlers
    // test it before touching other elements.
    txtName = nullptr;
    return;  // reported; the UI engine is ending
  }
}

// focusName is true only after a radio button changed: the name field then takes the focus, while
// loading leaves the focus where it is.
void TPageMenuMyDestinationsManagerNew::RefreshButtons(bool focusName) {
  if (!txtName) return;
  if (rdbIsHome->checked) {
    boxName->visible = false;
    btnOk->enabled = true;
  } else {
    boxName->visible = true;
    // A name of blanks only counts as empty. Home needs no name, so the other branch enables OK
    // without looking at the field.
    btnOk->enabled = !Trimmed(txtName->value).IsEmpty();
    if (focusName) SetFocusedElement(txtName);
  }
  Relayout();
  Invalidate();
}

void TPageMenuMyDestinationsManagerNew::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load") {
    if (!txtName) return;
    DString proposal;
    // The first source with text wins: own name, street, town, description. Street "High Street",
    // number 12 and town "York" give "High Street, 12, York"; a number of 0 is left out.
    if (!place.nombre.IsEmpty()) {
      // A place of its own name (a waypoint, a point of interest) keeps it.
      proposal = place.nombre;
    } else if (!place.calle.IsEmpty()) {
      proposal = place.calle;
      if (place.numero > 0) proposal << ", " << std::to_string(place.numero).c_str();
      if (!place.ciudad.IsEmpty()) proposal << ", " << place.ciudad;
    } else if (!place.ciudad.IsEmpty()) {
      proposal = place.ciudad;
    } else {
      proposal = place.descripcion;
    }
    txtName->value = proposal;
    rdbIsOther->checked = true;
    rdbIsHome->checked = false;
    RefreshButtons(false);
    return;
  }
  if (name == "radioButtonChanged" || name == "refreshButtons") {
    RefreshButtons(name == "radioButtonChanged");
    return;
  }
  if (name == "ok") {
    // Tests the button's state as well, so a command arriving while OK is disabled cannot store a
    // nameless place.
    if (!txtName || !btnOk->enabled) return;
    chosenName = rdbIsHome->checked ? DString(kHomeName) : Trimmed(txtName->value);
    // Returns before the list is touched: the opener adds the place itself, and adding it here too
    // would store it twice.
    if (mode == kModeReturnName) {
      ClosePage(true);
      return;
    }
    TVelmoraEngineInterface& motor = app->Engine();
    TListaGeoCodes& list = motor.GetMyDestinations(listKind);
    // Works on a copy, so the place given to the page keeps its original name.
    TGeoCode saved = place;
    if (chosenName == kHomeName) {
      saved.nombre = engine->Translate("{R109}");
      list.Anyade_Home(saved);
    } else {
      saved.nombre = chosenName;
      list.Anyade(saved);
    }
    // The place stays in the list in memory either way; a failed save is reported and the
    // page says so with its result, and the next successful save writes the place.
    DString error;
    motor.SaveMyDestinations(listKind, error);
    if (!error.IsEmpty()) {
      app->UI()->ShowErrorMessage(error.c_str(), app->UI()->errorBoxTitle.c_str());
      ClosePage(false);
      return;
    }
    ClosePage(true);
    return;
  }
  if (name == "cancel") {
    ClosePage(false);
    return;
  }
  command.handled = false;
}
