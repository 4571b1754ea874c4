/*
 * Turns places the engine found into list rows and hands the user's choice back to the engine or
 * the page. Each row carries a raw pointer to its place in the found list, so rows and places must
 * be emptied together, as Clear does. NearestFirst may delete places, so it has to run before rows
 * are added; Selected later reads the pointer back, and Finish or Cancel ends the search by its
 * mode. The functions keep no state of their own between calls.
 */
#include "pages/search/PoiRows.h"

#include <algorithm>
#include <vector>

#include "CodePages.h"
#include "CommandArgs.h"
#include "OndrelApp.h"
#include "core/VOZADEzarer.h"
#include "elements/ElementPage.h"
#include "engine/Elements.h"
#include "engine/Units.h"
#include "engine/viewer/Visor.h"
#include "pages/EngineAnswer.h"
#include "CommandNumbers.h"

namespace poirows {

DString DistanceText(double metres) {
  int32_t unit = 0;
  DString text;
  TUnidades::Convierte_a_Longitud_Oportuna(metres, unit, text, true, 1, true);
  return text;
}

DString Description(const TGeoCode& place, double minDistance) {
  DString text;
  // The comparison is strict: a place exactly at minDistance shows no distance, and with a limit
  // of 0 a negative, unknown distance stays hidden too.
  if (place.distancia > minDistance) text = DistanceText(place.distancia);
  if (!place.detalle.IsEmpty()) {
    if (!text.IsEmpty()) text << ", ";
    text << place.detalle;
  }
  return text;
}

void NearestFirst(VectorP<TGeoCode>& found, const TPuntoCoord& reference) {
  std::vector<TGeoCode*> places;
  for (int32_t i = 0; i < found.Count(); i++) {
    if (!found.IsValid(i)) continue;
    TGeoCode* g = found.At(i);
    // Each place is compared with those already kept. The same name 0.4 m apart counts as one
    // place, while 3 m apart both stay.
    const bool again = std::any_of(places.begin(), places.end(), [g](const TGeoCode* earlier) {
      return earlier->nombre == g->nombre && DistanciaMetros(earlier->punto, g->punto) < 1.0;
    });
    if (again) {
      // The duplicate must be freed here, because it is not put back into found and the clearing
      // below deletes nothing.
      delete g;
      continue;
    }
    if (!reference.EsNinguno() && !g->punto.EsNinguno()) g->distancia = DistanciaMetros(reference, g->punto);
    places.push_back(g);
  }
  // A negative distance means unknown and sorts last: -1, 300, 50 becomes 50, 300, -1. The sort is
  // stable, so equal distances keep the order in which they were found.
  std::stable_sort(places.begin(), places.end(), [](const TGeoCode* a, const TGeoCode* b) {
    if ((a->distancia < 0) != (b->distancia < 0)) return b->distancia < 0;
    return a->distancia < b->distancia;
  });
  // Passing false drops the pointers without deleting the places, since the same objects are added
  // again in their new order.
  found.Clear(false);
  for (TGeoCode* g : places) found.Add(g);
}

bool IsPlaceholder(const TGeoCode& place) { return place.nombre == "..." || place.ciudad == "..."; }

void AddRow(TVOZADEzarerElementPage& page, TVOZADEzarerElementListBox* list, TGeoCode* place, const DString& text,
            const DString& description) {
  // The row refers to the place itself, so the place must outlive the row.
  auto* row = new TVOZADEzarerElementListBox::ListBoxItem(place);
  row->text = text;
  row->description = description;
  row->hasDescription = !description.IsEmpty();
  const DString symbol = place->GetNombreBitmap();
  if (!symbol.IsEmpty()) row->image = page.resourceManager.GetBitmap(symbol.c_str());
  list->items.Add(row);
}

void Clear(TVOZADEzarerElementListBox* list, VectorP<TGeoCode>& found) {
  // Rows go first, because their owner data points at the places deleted at the end.
  list->items.Clear(true);
  list->selectedIndex = -1;
  list->scrollBar.scrollOffset = 0.0f;
  found.Clear(true);
}

void SelectFirst(TVOZADEzarerElementPage& page, TVOZADEzarerElementListBox* list, TVOZADEzarerElement* cancel) {
  if (list->items.Count() > 0) {
    list->selectedIndex = 0;
    list->EnsureItemVisible(0);
    page.SetFocusedElement(list);
  } else {
    list->selectedIndex = -1;
    page.SetFocusedElement(cancel);
  }
}

TGeoCode* Selected(TVOZADEzarerElementListBox* list) {
  // The validity test also covers the index -1 that Clear and SelectFirst set for no selection.
  if (!list || !list->items.IsValid(list->selectedIndex)) return nullptr;
  return static_cast<TGeoCode*>(list->items.At(list->selectedIndex)->ownerData);
}

void Finish(TOndrelApp* app, TVOZADEzarerElementPage& page, int32_t searchMode, TGeoCode& place,
            TEngineAnswer& answer) {
  TVelmoraEngineInterface& motor = app->Engine();
  switch (searchMode) {
    case 0:
    case 4:
      motor.Moving_Map_Goto_Geocode(place);
      page.ClosePage(true);
      return;
    case 1:
      // Take lets the engine be answered once; if the answer was already given, the page just
      // closes.
      if (answer.Take()) motor.EndAskGeoCode(true, &place);
      page.ClosePage(true);
      return;
    case 3:
      if (TVisor_VelmoraTarvo* viewer = motor.Visor()) viewer->SetObjetoSeleccionado(place, -1, true);
      app->ExecuteCommandNumber(kCommandZoomToSelected);
      return;
    default:
      page.ClosePage(true);
      return;
  }
}

void Cancel(TOndrelApp* app, TVOZADEzarerElementPage& page, int32_t searchMode, TEngineAnswer& answer) {
  // The mode is tested first, so the other modes leave the answer untaken.
  if (searchMode == 1 && answer.Take()) app->Engine().EndAskGeoCode(false, nullptr);
  page.ClosePage(false);
}

int32_t CharacterCount(const DString& text) {
  int32_t count = 0;
  const char* bytes = text.c_str();
  const int length = text.Strlen();
  for (int i = 0; i < length;) {
    uint32_t codePoint = 0;
    const int used = Utf8DecodeChar(bytes + i, length - i, &codePoint);
    // A byte that cannot be decoded counts as one character and moves on by one, so the loop
    // always ends. "aé" has three bytes and counts as 2.
    i += used > 0 ? used : 1;
    count++;
  }
  return count;
}

TElementoGPS* CategoryRoot(TOndrelApp* app, int32_t kind, const DString& text, VectorP<TElementoGPS>& elements) {
  TGeoCode scratch;
  VectorP<TGeoCode> places(10, 10, true);
  app->Engine().GetProximityPOIS(kind, static_cast<TElementoGPS*>(nullptr), 0, scratch, text, elements, places);
  // The root is read before the list is emptied, and it stays valid because Clear(false) does not
  // delete the elements.
  TElementoGPS* root = elements.Count() > 0 && elements.IsValid(0) ? elements.At(0) : nullptr;
  elements.Clear(false);
  return root;
}

}  // namespace poirows
