/*
 * Lets the user choose a start and an end for a simulated route, each from a drop list of sources.
 * SourceChosen either settles an end at once or opens the picker page for that source, and
 * PickerEnded takes the picker's place when its return command arrives. The places in start and
 * end are the state that counts: RefreshButtons derives the drop lists, labels and OK from them.
 * Both directions rely on kSources, which ties each source's value to its text and picker.
 */
#include "pages/places/PageRouteSimulator.h"

#include <cstring>
#include <string>

#include "EngineCalls.h"
#include "OndrelApp.h"
#include "controls/ElementComboBox.h"
#include "elements/ElementListBox.h"
#include "engine/Commands.h"
#include "engine/Elements.h"
#include "pages/files/PageArbolDeDatos.h"
#include "pages/search/PageMenuAddress.h"
#include "pages/places/PageMenuChooseWithMap.h"
#include "pages/places/PageMenuHistoric.h"
#include "pages/places/PageMenuMyDestinations.h"
#include "pages/search/PageMenuPOIS.h"
#include "pages/search/PageMenuPOISByName.h"
#include "pages/places/PlaceListTexts.h"
#include "window/VOZADEzarerWinCE.h"
#include "CommandNumbers.h"

namespace {
constexpr int32_t kPageRouteSimulatorNoticeFlags = 0x1000;
constexpr int32_t kPageRouteSimulatorTreePickMode = 2;
constexpr int32_t kPickerMode = 2;
constexpr const char* kRoutingCategory = "/routingmap";

// These values also serve as the kind (tipo) of a place, which is how RefreshButtons finds the
// drop list entry for it. Changing one here breaks that match and the kind passed to GetGeocode.
enum ESource : int32_t {
  kCurrentPosition = 0,
  kAddress = 1,
  kMap = 2,
  kPOI = 3,
  kHistory = 4,
  kHome = 5,
  kWaypoint = 7,
  kSavedDestination = 8,
  kPOIByName = 9,
};

struct TSource {
  int32_t value;
  const char* text;
  const char* image;
  bool onRoadOnly;
  // Doubles as the key on the way back: SourceChosen builds the return command from it and
  // PickerEnded looks it up again, so names that are not empty must be unique.
  const char* picker;  // the picker's name in its return commands ("" none)
};
// The order here is the order in the drop lists. The current position has to stay first and
// available in both modes, because Create selects index 0 for it. With on-road mode off, only the
// current position, map, saved destinations and waypoints remain, so the map moves from index 2 to
// index 1.
const TSource kSources[] = {
    {kCurrentPosition, "{J41}", "commonCurrentPosition", false, ""},
    {kAddress, "{E274}", "commonAddress", true, "pageMenuAddress"},
    {kMap, "{R114}", "commonMap", false, "pageMenuChooseWithMap"},
    {kPOI, "{R115}", "commonPOI", true, "pageMenuPOIS"},
    {kPOIByName, "{R115}, {Y10}", "commonPOI", true, "pageMenuPOISByName"},
    {kHistory, "{R110}", "commonHistoric", true, "pageMenuHistoric"},
    {kHome, "{R109}", "commonHome", true, ""},
    {kSavedDestination, "{R141}", "commonMyDestination", false, "pageMenuMyDestinations"},
    {kWaypoint, "{D2}", "commonWaypoint", false, "pageArbolDeDatos"},
};

// Gives null for a value without an entry, such as the -1 that SelectedValue returns when nothing
// is selected.
const TSource* SourceOf(int32_t value) {
  for (const TSource& source : kSources)
    if (source.value == value) return &source;
  return nullptr;
}

// The value of the combo's selected entry; -1 none.
int32_t SelectedValue(TVOZADEzarerElementComboBox* combo) {
  // Works with the entry's stored value, not its position, since positions shift when the on-road
  // sources are left out.
  const int32_t index = combo->GetSelectedIndex();
  if (!combo->listBox || !combo->listBox->items.IsValid(index)) return -1;
  return static_cast<int32_t>(combo->listBox->items.At(index)->userValue);
}

// Appends part after separator (alone when text is empty).
void Append(DString& text, const char* separator, const DString& part) {
  // An empty part adds no separator either, so a missing street or town leaves no blank line in a
  // label.
  if (part.IsEmpty()) return;
  if (!text.IsEmpty()) text << separator;
  text << part;
}
}  // namespace

TPageRouteSimulator::TPageRouteSimulator(TOndrelApp* app_)
    : TVOZADEzarerElementPage(app_->UI(), "pageRouteSimulator"), app(app_) {}

void TPageRouteSimulator::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                                 TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageRouteSimulator");
  lblTitle = FindById("lblTitle", true);
  cbbFrom = dynamic_cast<TVOZADEzarerElementComboBox*>(FindById("cbbFrom", true));
  lblFrom = FindById("lblFrom", true);
  cbbTo = dynamic_cast<TVOZADEzarerElementComboBox*>(FindById("cbbTo", true));
  lblTo = FindById("lblTo", true);
  btnOk = FindById("btnOk", true);
  btnCancel = FindById("btnCancel", true);
  if (!lblTitle || !cbbFrom || !lblFrom || !cbbTo || !lblTo || !btnOk || !btnCancel || !cbbFrom->listBox ||
      !cbbTo->listBox) {
    // A null btnOk marks the page as unusable; RefreshButtons and the handlers that use the drop
    // lists test it first.
    btnOk = nullptr;
    return;  // reported; the UI engine is ending
  }
  const bool onRoad = app->Engine().Config().modoOnRoad.GetValor() == 1;
  FillSources(cbbFrom, onRoad);
  FillSources(cbbTo, onRoad);
  cbbFrom->SetSelectedIndex(0);
  cbbTo->SetSelectedIndex(0);
  lblFrom->visible = false;
  lblTo->visible = false;
  btnOk->enabled = false;
  // The page opens on its first control, where the user starts (the start's drop field):
  // the opening steps the focus on from Cancel, past the disabled OK, round to it.
  if (focusToFirstVisibleElementOnLoad) SetFocusedElement(cbbFrom);
}

void TPageRouteSimulator::FillSources(TVOZADEzarerElementComboBox* combo, bool onRoad) {
  combo->listBox->items.Clear(true);
  for (const TSource& source : kSources) {
    if (source.onRoadOnly && !onRoad) continue;
    DString text = source.text;
    // Translated within the text because an entry may hold more than one key, as the one for
    // points of interest by name does.
    engine->TranslateInPlace(text);
    combo->listBox->items.Add(
        new TVOZADEzarerElementListBox::ListBoxItem(text, resourceManager.GetBitmap(source.image), source.value));
  }
}

// Applies the source just selected for one end. The current position and home need no page; the
// others open a picker, and the place changes only when that returns.
void TPageRouteSimulator::SourceChosen(bool isStart) {
  TVOZADEzarerElementComboBox* combo = isStart ? cbbFrom : cbbTo;
  TGeoCode& place = isStart ? start : end;
  const TSource* source = SourceOf(SelectedValue(combo));
  if (!source) return;
  if (source->value == kCurrentPosition) {
    // Setting the kind is enough: the label is hidden and OK is judged by the kind alone.
    place.tipo = kCurrentPosition;
    RefreshButtons();
    return;
  }
  if (source->value == kHome) {
    // Fetched into a local, so a failed lookup cannot leave the end half changed.
    TGeoCode home;
    if (app->Engine().GetGeocode(home, kHome)) {
      place = home;
      RefreshButtons();
    } else {
      // The end stays as it was, and so does its box, not the home it could not take.
      RefreshButtons();
      app->ShowMessageBox(engine->Translate("{R120}").c_str(), "", kPageRouteSimulatorNoticeFlags, 0, nullptr);
    }
    return;
  }
  const DString title = engine->Translate("{R144}");
  TVOZADEzarerElementPage* picker = nullptr;
  switch (source->value) {
    case kAddress:
      picker = new TPageMenuAddress(app, title.c_str(), 3);
      break;
    case kMap:
      // The map says what it is for: choosing on it, not an address.
      picker = new TPageMenuChooseWithMap(app, engine->Translate("{R114}").c_str(), TPageMenuChooseWithMap::kModePick);
      break;
    case kPOI:
      picker = new TPageMenuPOIS(app, title.c_str(), kPickerMode, kRoutingCategory, "");
      break;
    case kPOIByName:
      picker = new TPageMenuPOISByName(app, title.c_str(), kPickerMode, kRoutingCategory);
      break;
    case kHistory:
      picker = new TPageMenuHistoric(app, TPageMenuHistoric::kModePick);
      break;
    case kSavedDestination:
      picker = new TPageMenuMyDestinations(app, TPageMenuMyDestinations::kModePick);
      break;
    case kWaypoint: {
      auto* tree = new TPageArbolDeDatos(app, EngineCalls::RootElement(app->Engine()), kPageRouteSimulatorTreePickMode, nullptr, true,
                                         "", false);
      NomComanda(kCommandWaypoints, tree->title);
      picker = tree;
      break;
    }
    default:
      return;
  }
  // For example, "pageMenuPOIS" for the start becomes "pageMenuPOISFromEnd". PickerEnded takes the
  // name apart again, so the suffixes must be the same in both places.
  DString returnCommand = source->picker;
  returnCommand << (isStart ? "FromEnd" : "ToEnd");
  // No sender: the closing picker becomes the event's sender, and the page reads it there.
  picker->resultEvent = TVOZADEzarerCommand(nullptr, returnCommand.c_str());
  engine->ShowPage(picker);
}

// Recognises a picker's return command and takes over its place. "pageMenuAddressToEnd" splits
// into the picker "pageMenuAddress" and the end of the route. True means the command was a
// picker's, even when it was cancelled; false lets OnCommand report it as unhandled.
bool TPageRouteSimulator::PickerEnded(TVOZADEzarerCommand& command) {
  const std::string name = command.name.c_str();
  bool isStart = false;
  std::string picker;
  for (const char* suffix : {"FromEnd", "ToEnd"}) {
    const size_t n = std::strlen(suffix);
    // The name must be longer than the suffix, so a bare "ToEnd" is no picker. At most one suffix
    // can match, as "FromEnd" does not end in "ToEnd".
    if (name.size() > n && name.compare(name.size() - n, n, suffix) == 0) {
      isStart = std::strcmp(suffix, "FromEnd") == 0;
      picker = name.substr(0, name.size() - n);
    }
  }
  // Needed before the lookup: the sources without a picker have an empty name there, and an empty
  // string would match them.
  if (picker.empty()) return false;
  const TSource* source = nullptr;
  // Compares whole names, which keeps "pageMenuPOISByName" apart from "pageMenuPOIS".
  for (const TSource& s : kSources)
    if (picker == s.picker) source = &s;
  if (!source) return false;

  TGeoCode& place = isStart ? start : end;
  TElementoGPS*& waypoint = isStart ? startWaypoint : endWaypoint;
  // After a cancelled picker the place stays, and the refresh below sets the drop list back to the
  // source of that place.
  if (command.result) {
    TVOZADEzarerElement* sender = command.sender;
    switch (source->value) {
      case kAddress:
        if (auto* page = dynamic_cast<TPageMenuAddress*>(sender)) place = page->place;
        break;
      case kMap:
        if (auto* page = dynamic_cast<TPageMenuChooseWithMap*>(sender)) place = page->place;
        break;
      case kPOI:
        if (auto* page = dynamic_cast<TPageMenuPOIS*>(sender)) place = page->place;
        break;
      case kPOIByName:
        if (auto* page = dynamic_cast<TPageMenuPOISByName*>(sender)) place = page->place;
        break;
      case kHistory:
        if (auto* page = dynamic_cast<TPageMenuHistoric*>(sender)) place = page->place;
        break;
      case kSavedDestination:
        if (auto* page = dynamic_cast<TPageMenuMyDestinations*>(sender)) place = page->place;
        break;
      case kWaypoint: {
        auto* tree = dynamic_cast<TPageArbolDeDatos*>(sender);
        if (!tree || !TElementoGPS::EsValido(tree->chosen)) break;
        // Only a waypoint: an element of the waypoint kind at a point.
        TElementoGPS* chosen = tree->chosen;
        if (!placetexts::PlaceOfWaypoint(chosen, kWaypoint, place)) break;
        // Set only after the conversion succeeded, so the waypoint kept and the place belong
        // together.
        waypoint = chosen;
        break;
      }
      default:
        break;
    }
  }
  RefreshButtons();
  return true;
}

// Builds up to four lines: the name or description, the street, the town and the country. Street
// "High Street", crossing "Mill Lane" and number 5 give the line "High Street / Mill Lane, 5"; a
// number of 0 is left out.
void TPageRouteSimulator::RefreshLabel(TVOZADEzarerElement* label, const TGeoCode& place) {
  if (place.tipo == kCurrentPosition) {
    label->visible = false;
    return;
  }
  DString text;
  if (place.tipo == kHome)
    text = engine->Translate("{R109}");
  else if (place.tipo == kWaypoint || place.tipo == kSavedDestination)
    text = place.nombre;
  else
    text = place.descripcion;
  Append(text, "\n", place.calle);
  if (!place.calleCruce.IsEmpty()) text << " / " << place.calleCruce;
  if (place.numero > 0) text << ", " << place.numero;
  Append(text, "\n", place.ciudad);
  Append(text, "\n", place.pais);
  label->label = text;
  label->visible = true;
}

// Brings the whole page in line with start and end, so it has to follow each change to them. A
// kind without an entry in the drop list, for instance an on-road source while that mode is off,
// leaves the selection as it is.
void TPageRouteSimulator::RefreshButtons() {
  if (!btnOk) return;
  for (TVOZADEzarerElementComboBox* combo : {cbbFrom, cbbTo}) {
    const int32_t kind = (combo == cbbFrom ? start : end).tipo;
    for (int32_t i = 0; i < combo->listBox->items.Count(); i++)
      if (combo->listBox->items.At(i)->userValue == kind) combo->SetSelectedIndex(i);
  }
  // OK is off only while both ends are the current position, which would give a route from a place
  // to itself.
  btnOk->enabled = start.tipo != kCurrentPosition || end.tipo != kCurrentPosition;
  RefreshLabel(lblFrom, start);
  RefreshLabel(lblTo, end);
  Relayout();
  Invalidate();
}

void TPageRouteSimulator::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  TVelmoraEngineInterface& motor = app->Engine();
  if (name == "load") {
    // Rebuilt (a new window size, language or look): the places chosen stay.
    if (!rebuilding && !motor.GetLastSimulateGeocodes(start, end)) {
      start.tipo = kCurrentPosition;
      end.tipo = kCurrentPosition;
    }
    RefreshButtons();
    return;
  }
  // The two name pairs differ by one letter: "fromChange" opens the drop list, "fromChanged"
  // reports that it was used.
  if (name == "fromChange" || name == "toChange") {
    if (btnOk) (name == "fromChange" ? cbbFrom : cbbTo)->ShowList();
    return;
  }
  if (name == "fromChanged" || name == "toChanged") {
    // A drop list closed without a result changes nothing and opens no picker.
    if (btnOk && command.result) SourceChosen(name == "fromChanged");
    return;
  }
  if (name == "refreshButtons") {
    RefreshButtons();
    return;
  }
  if (name == "ok") {
    if (!btnOk || !btnOk->enabled) return;
    motor.Simulate(start, end);
    // The page closes only when this setting is 0 after the call; with another value it stays open
    // with both places kept.
    if (motor.Config().busquedaMapa.GetValor() == 0) ClosePage(true);
    return;
  }
  if (name == "cancel") {
    ClosePage(false);
    return;
  }
  // Tried last, since these names are put together at run time and recognised by their parts,
  // after the fixed names have had their turn.
  if (PickerEnded(command)) return;
  command.handled = false;
}
