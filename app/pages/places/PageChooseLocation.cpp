/*
 * Lists the ways of choosing a place and turns the chosen one into a geocode in place. A chosen
 * row either gets its place from the engine at once or raises a command that opens a picker page.
 * The picker's result comes back to OnCommand under the same name with "End" added, and that
 * branch copies the place out of the picker. Successful ways meet in "okEnd", which gives the
 * engine its answer if one is owed and closes the page. A cancelled picker leaves this page open
 * for another try.
 */
#include "pages/places/PageChooseLocation.h"

#include "EngineCalls.h"
#include "OndrelApp.h"
#include "TextHelpers.h"
#include "engine/drawing/DatosVelmora.h"
#include "elements/ElementListBox.h"
#include "engine/Commands.h"
#include "engine/places/ElementosLugares.h"
#include "pages/ListKeys.h"
#include "pages/files/PageArbolDeDatos.h"
#include "pages/properties/PageProperties3.h"
#include "pages/search/PageMenuAddress.h"
#include "pages/places/PageMenuMyDestinations.h"
#include "pages/search/PageMenuPOISByName.h"
#include "pages/places/PageMenuChooseWithMap.h"
#include "pages/places/PageMenuGotoByCourseAndDistance.h"
#include "pages/places/PlaceListTexts.h"
#include "window/VOZADEzarerWinCE.h"
#include "KeyCodes.h"
#include "CommandNumbers.h"

namespace {
constexpr int32_t kRoutingMapKind = 3;
constexpr int32_t kKindCurrentPosition = 0;
constexpr int32_t kKindViewCentre = 6;
constexpr int32_t kKindWaypoint = 7;
constexpr int32_t kKindTypedCoordinates = 10;
constexpr int32_t kNewWaypoint = 2;
constexpr int32_t kPropertiesPickPlace = 5;
constexpr int32_t kTreePickMode = 2;

struct TChoiceRow {
  const char* text;
  int32_t choice;
  const char* command;  // the page's own command for the choice (none for the positions)
};
// The order here is the order on screen, and it differs from the numeric order of the choices: the
// waypoint (5) stands before the coordinates (4). With rows left out the positions shift as well,
// so a row is identified by its choice and not by its index.
const TChoiceRow kRows[] = {
    {"{J41}", TPageChooseLocation::kCurrentPosition, nullptr},
    {"{R143}", TPageChooseLocation::kViewCentre, nullptr},
    {"{E274}", TPageChooseLocation::kAddress, "selectAddress"},
    {"{R114}", TPageChooseLocation::kMap, "selectChooseByMap"},
    {"{D2}", TPageChooseLocation::kWaypoint, "selectWaypoint"},
    {"{H180}", TPageChooseLocation::kCoordinates, "selectCoordinates"},
    {"{E62}", TPageChooseLocation::kBearing, "selectByBearingAndDistance"},
    {"{R115}", TPageChooseLocation::kPOI, "selectPOI"},
    {"{R141}", TPageChooseLocation::kFavorite, "selectFavorite"},
};

// Returns null both for the two positions, which have no command, and for a choice that is not in
// the table; Choose then raises nothing.
const char* CommandOf(int32_t choice) {
  for (const TChoiceRow& row : kRows)
    if (row.choice == choice) return row.command;
  return nullptr;
}
}  // namespace

TPageChooseLocation::TPageChooseLocation(TOndrelApp* app_, const char* title_, int32_t answerMode_,
                                         int32_t shortList_)
    : TVOZADEzarerElementPage(app_->UI(), "pageChooseLocation"),
      app(app_),
      title(title_ ? title_ : ""),
      answerMode(answerMode_),
      shortList(shortList_) {
  // Armed on construction, so the answer is owed before the page is even built. Finish, Cancel and
  // the destructor each settle it through the same object, which keeps a second answer from going
  // out.
  if (answerMode == 1) engineAnswer.Arm(&app->Engine(), TVelmoraEngineInterface::EPeticion::AskGeoCode);
}

TPageChooseLocation::~TPageChooseLocation() {
  engineAnswer.CancelIfOwed();
  DropScratchWaypoint();
}

// Runs before a new coordinates editor, after its result and on destruction. Clearing the pointer
// makes a repeated call harmless.
void TPageChooseLocation::DropScratchWaypoint() {
  // Buried rather than freed: the properties page that edited it may still hold it.
  if (scratchWaypoint) TElementoGPS::Entierra(scratchWaypoint);
  scratchWaypoint = nullptr;
}

void TPageChooseLocation::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                 TVOZADEzarerElement* parent_, TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageChooseLocation");
  lblTitle = FindById("lblTitle", true);
  lstItems = dynamic_cast<TVOZADEzarerElementListBox*>(FindById("lstItems", true));
  btnOk = FindById("btnOk", true);
  btnCancel = FindById("btnCancel", true);
  if (!lblTitle || !lstItems || !btnOk || !btnCancel) return;  // reported; the UI engine is ending
  FillList(app->Engine().Carga_Mapa_Vectorial_Routing(kRoutingMapKind, nullptr));
  // The list has just been refilled with nothing selected, so OK has nothing to act on. After a
  // rebuild OnRebuilt sets it again from the restored row.
  btnOk->enabled = false;
  if (!title.IsEmpty()) lblTitle->label = title;
}

// The pointers are tested because Create returns early when an element of the layout is not found.
void TPageChooseLocation::OnRebuilt() {
  if (btnOk && lstItems) btnOk->enabled = lstItems->items.IsValid(lstItems->selectedIndex);
}

// The two filters are independent. With shortList 1 and no routing map, four of the nine rows drop
// out and five remain: map, waypoint, coordinates, bearing and favourite. Row 0 then carries the
// user value 3 (kMap).
void TPageChooseLocation::FillList(bool routingMap) {
  lstItems->items.Clear(true);
  lstItems->selectedIndex = -1;
  for (const TChoiceRow& row : kRows) {
    if (shortList == 1 && (row.choice == kCurrentPosition || row.choice == kViewCentre)) continue;
    if (!routingMap && (row.choice == kAddress || row.choice == kPOI)) continue;
    lstItems->items.Add(new TVOZADEzarerElementListBox::ListBoxItem(engine->Translate(row.text), nullptr, row.choice));
  }
}

// Calls OnCommand directly, so the named branch has run to its end before this returns. "okEnd"
// closes the page, which is why callers do nothing more after raising it.
void TPageChooseLocation::Raise(const char* name) {
  TVOZADEzarerCommand own(this, name);
  OnCommand(own);
}

void TPageChooseLocation::ShowPicker(TVOZADEzarerElementPage* picker, const char* returnCommand) {
  // No sender: the closing picker becomes the event's sender, and the page reads it there.
  picker->resultEvent = TVOZADEzarerCommand(nullptr, returnCommand);
  engine->ShowPage(picker);
}

void TPageChooseLocation::Choose(int32_t choice) {
  if (choice == kCurrentPosition || choice == kViewCentre) {
    // When the engine has no geocode for the position, nothing is raised and the page stays open.
    if (app->Engine().GetGeocode(place, choice == kCurrentPosition ? kKindCurrentPosition : kKindViewCentre))
      Raise("okEnd");
    return;
  }
  if (const char* command = CommandOf(choice)) Raise(command);
}

void TPageChooseLocation::Finish() {
  // Answered before ClosePage, because the engine is handed a pointer to this page's own member.
  if (answerMode == 1 && engineAnswer.Take()) app->Engine().EndAskGeoCode(true, &place);
  ClosePage(true);
}

void TPageChooseLocation::Cancel() {
  if (answerMode == 1 && engineAnswer.Take()) app->Engine().EndAskGeoCode(false, nullptr);
  ClosePage(false);
}

// Branches come in pairs: the first opens a picker, its "End" twin takes the result. The twin
// casts the sender to the picker type it expects and leaves place alone when the result is false
// or the sender is something else.
void TPageChooseLocation::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  TVelmoraEngineInterface& motor = app->Engine();
  if (name == "load") return;
  if (name == "selectedIndexChanged") {
    if (btnOk) btnOk->enabled = true;
    Invalidate();
    return;
  }
  if (name == "listBoxElementSelected") {
    // A tap only selects a way; Return (or Space) on the list takes it, as OK does.
    if (ListCommandByKey(*this, lstItems)) Raise("ok");
    return;
  }
  if (name == "ok") {
    if (!lstItems || !lstItems->items.IsValid(lstItems->selectedIndex)) return;
    // The user value is the choice put there by FillList; the row index would be wrong as soon as
    // a row is left out.
    Choose(static_cast<int32_t>(lstItems->items.At(lstItems->selectedIndex)->userValue));
    return;
  }
  if (name == "okEnd") {
    Finish();
    return;
  }
  if (name == "cancel") {
    Cancel();
    return;
  }
  // ---- the pickers ----
  if (name == "selectAddress") {
    ShowPicker(new TPageMenuAddress(app, engine->Translate("{R144}").c_str(), 3), "selectAddressEnd");
    return;
  }
  if (name == "selectAddressEnd") {
    auto* picker = dynamic_cast<TPageMenuAddress*>(command.sender);
    if (!command.result || !picker) return;
    place = picker->place;
    // An address is accepted only if the engine can work out its coordinates; otherwise the page
    // stays open.
    if (motor.ReCalcula_Coord_Geocode(place)) Raise("okEnd");
    return;
  }
  if (name == "selectChooseByMap") {
    // Titled with what it does, the choice's own name ("Choose on map"), not "Address".
    ShowPicker(new TPageMenuChooseWithMap(app, engine->Translate("{R114}").c_str(), TPageMenuChooseWithMap::kModePick),
               "selectChooseByMapEnd");
    return;
  }
  if (name == "selectChooseByMapEnd") {
    auto* picker = dynamic_cast<TPageMenuChooseWithMap*>(command.sender);
    if (!command.result || !picker) return;
    place = picker->place;
    Raise("okEnd");
    return;
  }
  if (name == "selectCoordinates") {
    DropScratchWaypoint();
    scratchWaypoint = dynamic_cast<TBaliza*>(TDatos_Velmora::CreaElementoGPS(kNewWaypoint));
    if (!scratchWaypoint) return;
    TGeoCode here;
    // The editor starts at the current position when there is one; otherwise the new waypoint
    // keeps the point it was created with.
    if (motor.GetGeocode(here, kKindCurrentPosition)) scratchWaypoint->SetPunto(here.punto);
    // The page says what it edits: the position, for what this choice is made.
    const DString position = engine->Translate("{H180}");
    // This name also serves as a marker: if it comes back unchanged, "selectCoordinatesEnd" treats
    // the place as unnamed.
    scratchWaypoint->SetNombre(position.c_str());
    auto* editor = new TPageProperties3(app, scratchWaypoint, kPropertiesPickPlace);
    editor->titleOverride = title.IsEmpty() ? position : title;
    ShowPicker(editor, "selectCoordinatesEnd");
    return;
  }
  if (name == "selectCoordinatesEnd") {
    if (!scratchWaypoint) return;
    if (command.result) {
      // Starts from a fresh geocode, so that no field of an earlier choice stays beside the typed
      // point.
      place = TGeoCode();
      place.punto = scratchWaypoint->GetPunto();
      place.nombre = Trimmed(scratchWaypoint->GetSubString(0));
      // Unnamed by the user: named by where it lies, so that a list of places can tell it.
      if (place.nombre.IsEmpty() || place.nombre == engine->Translate("{H180}"))
        place.nombre = placetexts::PointName(motor, place.punto);
      place.tipo = kKindTypedCoordinates;
    }
    // Dropped on acceptance and on cancel alike, and only after the point and the name have been
    // copied out of it.
    DropScratchWaypoint();
    if (command.result) Raise("okEnd");
    return;
  }
  if (name == "selectWaypoint") {
    auto* tree = new TPageArbolDeDatos(app, EngineCalls::RootElement(motor), kTreePickMode, nullptr, true, "", false);
    NomComanda(kCommandWaypoints, tree->title);
    ShowPicker(tree, "selectWaypointEnd");
    return;
  }
  if (name == "selectWaypointEnd") {
    auto* tree = dynamic_cast<TPageArbolDeDatos*>(command.sender);
    if (!command.result || !tree || !TElementoGPS::EsValido(tree->chosen)) return;
    // A waypoint: an element of the waypoint kind at a point (the data's own waypoints are
    // plain point elements of that kind).
    TElementoGPS* waypoint = tree->chosen;
    if (!placetexts::PlaceOfWaypoint(waypoint, kKindWaypoint, place)) return;
    // Recorded only once a place was made from the element; a refused one leaves the earlier value
    // and the page open.
    lastWaypoint = waypoint;
    Raise("okEnd");
    return;
  }
  if (name == "selectByBearingAndDistance") {
    ShowPicker(new TPageMenuGotoByCourseAndDistance(app, TPageMenuGotoByCourseAndDistance::kModePick),
               "selectByBearingAndDistanceEnd");
    return;
  }
  if (name == "selectByBearingAndDistanceEnd") {
    auto* picker = dynamic_cast<TPageMenuGotoByCourseAndDistance*>(command.sender);
    if (!command.result || !picker) return;
    place = picker->place;
    Raise("okEnd");
    return;
  }
  if (name == "selectPOI") {
    DString poiTitle = engine->Translate("{E223}");
    poiTitle << " / " << engine->Translate("{Y10}");
    ShowPicker(new TPageMenuPOISByName(app, poiTitle.c_str(), 2, ""), "selectPOIEnd");
    return;
  }
  if (name == "selectPOIEnd") {
    auto* picker = dynamic_cast<TPageMenuPOISByName*>(command.sender);
    if (!command.result || !picker) return;
    place = picker->place;
    Raise("okEnd");
    return;
  }
  if (name == "selectFavorite") {
    ShowPicker(new TPageMenuMyDestinations(app, TPageMenuMyDestinations::kModePick), "selectFavoriteEnd");
    return;
  }
  if (name == "selectFavoriteEnd") {
    auto* picker = dynamic_cast<TPageMenuMyDestinations*>(command.sender);
    if (!command.result || !picker) return;
    place = picker->place;
    Raise("okEnd");
    return;
  }
  // Reached only by names no branch above knows; it tells the caller that the command was not
  // taken here.
  command.handled = false;
}

void TPageChooseLocation::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  if ((key == VK_DOWN || key == VK_UP) && lstItems && lstItems->items.Count() > 0) {
    const int32_t count = lstItems->items.Count();
    int32_t index = lstItems->selectedIndex;
    // With nine rows, Down goes from 8 to 0 and Up from 0 to 8. With no selection (-1), Down takes
    // row 0 and Up row 8; an index past the end is treated the same way.
    if (key == VK_DOWN)
      index = index < 0 || index >= count - 1 ? 0 : index + 1;
    else
      index = index <= 0 || index >= count ? count - 1 : index - 1;
    lstItems->selectedIndex = index;
    lstItems->EnsureItemVisible(index);
    if (focusedElement != lstItems) SetFocusedElement(lstItems);  // where Return takes it
    // The index was set directly, so OK is enabled here without relying on a
    // "selectedIndexChanged" event.
    if (btnOk) btnOk->enabled = true;
    Invalidate();
    handled = true;
    return;
  }
  TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
}
