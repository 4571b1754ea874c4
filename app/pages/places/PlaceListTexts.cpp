/*
 * Turns places into the two-line rows of list boxes and maps a chosen row back to its place. A row
 * is built by passing a text rule as a function pointer, which fills the new row's strings in
 * place. The row carries the caller's index as its user value, so a list that shows only the
 * places passing the filter can still lead back to the right one. The filter has to be upper-cased
 * once before it is tested against the places. Nothing here keeps state between calls.
 */
#include "pages/places/PlaceListTexts.h"

#include <string>

#include "CommandArgs.h"
#include "TextHelpers.h"
#include "core/VOZADEzarer.h"
#include "elements/ElementListBox.h"
#include "engine/CoordenadasTexto.h"
#include "engine/Elements.h"
#include "engine/Facade.h"
#include "KeyCodes.h"

namespace placetexts {
namespace {

DString PlaceListTextsNumber(int32_t number) { return DString(std::to_string(number).c_str()); }

// A point at exactly (0, 0) counts as unset, while one with a single zero coordinate is still a
// point.
bool HasPoint(const TGeoCode& place) { return !place.punto.EsNinguno() && !(place.punto.x == 0 && place.punto.y == 0); }
}  // namespace

// The first of name, description, street, city and country that is filled becomes the text, with
// the coordinates as last resort; the description takes only parts the text doesn't already show.
void HistoryRow(TVOZADEzarer* ui, const TGeoCode& place, DString& text, DString& description) {
  text = DString();
  description = DString();
  const DString home = ui->Translate("{R109}");
  const bool isHome = place.tipo == kKindHome;
  // A name that only says "home" on a place that is not the home tells nothing: the address
  // stands for it.
  const bool nameCounts =
      !place.nombre.IsEmpty() && (isHome || !(place.nombre == "HOME" || place.nombre == home.c_str()));
  if (nameCounts) {
    text = place.nombre;
    AppendPart(description, place.pais, ", ");
    AppendPart(description, place.ciudad, ", ");
    AppendPart(description, place.calle, ", ");
    if (place.numero >= 0) AppendPart(description, PlaceListTextsNumber(place.numero), ", ");
  } else if (!place.descripcion.IsEmpty()) {
    text = place.descripcion;
    if (HasPoint(place)) description = place.punto.Coord_a_String();
  } else if (!place.calle.IsEmpty()) {
    text = place.calle;
    if (place.numero >= 0) text << ", " << PlaceListTextsNumber(place.numero);
    AppendPart(description, place.pais, ", ");
    AppendPart(description, place.ciudad, ", ");
  } else if (!place.ciudad.IsEmpty()) {
    text = place.ciudad;
    const DString number = place.numero >= 0 ? PlaceListTextsNumber(place.numero) : DString();
    // With only a city known, number 0 shows a translated text instead of the digit, and a
    // negative number leaves the description empty.
    description = number == "0" ? ui->Translate("{H575}") : number;
  } else if (!place.pais.IsEmpty()) {
    text = place.pais;
  } else {
    text = place.punto.Coord_a_String();
  }
  // Done last so that it replaces the text of whichever branch ran, while that branch's
  // description stays.
  if (isHome) text = home;
}

void SavedRow(TVOZADEzarer* ui, const TGeoCode& place, DString& text, DString& description) {
  text = place.tipo == kKindHome ? ui->Translate("{R109}") : place.nombre;
  description = DString();
  if (!place.ciudad.IsEmpty()) {
    description = place.ciudad;
    AppendPart(description, place.calle, ", ");
    // Unlike in a history row, number 0 is left out here, and a number is never shown without its
    // street.
    if (!place.calle.IsEmpty() && place.numero > 0) description << ", " << PlaceListTextsNumber(place.numero);
  } else {
    description = place.descripcion;
  }
}

DString UpperFilter(const DString& text) {
  DString upper = text;
  upper.A_Mayusculas(true);
  return upper;
}

bool Matches(const TGeoCode& place, const DString& upperFilter) {
  if (upperFilter.IsEmpty()) return true;
  auto contains = [&upperFilter](const DString& text) {
    return !text.IsEmpty() && text.strstrpos(upperFilter.c_str(), 0, false, true, true) >= 0;
  };
  return contains(place.nombre) || contains(place.ciudad) || contains(place.descripcion);
}

// With 3 rows, Down from 2 or from no selection (-1) gives 0, and Up from 0 or -1 gives 2. An
// index past the end, such as 7, also lands on 0 or 2.
bool MoveSelection(TVOZADEzarerElementListBox* list, int32_t key) {
  if ((key != VK_DOWN && key != VK_UP) || !list || list->items.Count() == 0) return false;
  const int32_t count = list->items.Count();
  int32_t index = list->selectedIndex;
  if (key == VK_DOWN)
    index = index < 0 || index >= count - 1 ? 0 : index + 1;
  else
    index = index <= 0 || index >= count ? count - 1 : index - 1;
  list->selectedIndex = index;
  list->EnsureItemVisible(index);
  return true;
}

bool PlaceOfWaypoint(TElementoGPS* element, int32_t kind, TGeoCode& place) {
  if (!element || element->GetTipo() != TElementoGPS::kTipoBaliza || !element->TienePunto()) return false;
  // Reset comes after the checks, so a refused element leaves place as it was, and before the
  // copying, so no address parts of an earlier place remain.
  place.Reset();
  place.punto = element->GetPunto();
  place.nombre = element->GetNombre();
  place.descripcion = element->GetDescripcion();
  place.tipo = kind;
  return true;
}

DString PointName(TVelmoraEngineInterface& engine, const TPuntoCoord& point) {
  TGeoCode around;
  // Trimming makes a street of blanks count as none, so the coordinates are used instead.
  if (engine.Coords_a_Geocode(point, 0, around) && !Trimmed(around.calle).IsEmpty()) return Trimmed(around.calle);
  return EscribePosicion(point.y, point.x);
}

void AddPlaceRow(TVOZADEzarer* ui, TVOZADEzarerElementListBox* list, const TGeoCode& place, int32_t index,
                 TDibIG* image, RowTexts rowTexts) {
  auto* row = new TVOZADEzarerElementListBox::ListBoxItem(DString(), image, index);
  rowTexts(ui, place, row->text, row->description);
  row->hasDescription = !row->description.IsEmpty();
  list->items.Add(row);
}

int32_t SelectedIndex(const TVOZADEzarerElementListBox* list, int32_t count) {
  if (!list || !list->items.IsValid(list->selectedIndex)) return -1;
  const intptr_t index = list->items.At(list->selectedIndex)->userValue;
  // The range check catches a row whose index no longer fits: user value 4 with count 3 gives -1.
  return index >= 0 && index < count ? static_cast<int32_t>(index) : -1;
}

}  // namespace placetexts
