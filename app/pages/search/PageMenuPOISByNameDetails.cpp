/*
 * Lists the places behind one shared name so that a single one can be picked. The load command
 * runs FillList, which searches again from the place handed over, looks up a city for each result
 * and builds the rows; every selection change then copies its row into place. The value passed to
 * ClosePage tells the opener whether place counts as chosen.
 */
#include "pages/search/PageMenuPOISByNameDetails.h"

#include "OndrelApp.h"
#include "core/VOZADEzarer.h"
#include "elements/ElementListBox.h"
#include "pages/ListKeys.h"
#include "pages/search/PageMenuPOIDetail.h"
#include "pages/ItemCount.h"
#include "pages/search/PoiRows.h"
#include "window/VOZADEzarerWinCE.h"

namespace {
constexpr int32_t kPageMenuPOISByNameDetailsOptionSearch = 0;
constexpr int32_t kExtraPlaces = 10;
}  // namespace

TPageMenuPOISByNameDetails::TPageMenuPOISByNameDetails(TOndrelApp* app_, const TGeoCode& place_)
    : TVOZADEzarerElementPage(app_->UI(), "pageMenuPOISByNameDetails"), app(app_), query(place_) {}

void TPageMenuPOISByNameDetails::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                        TVOZADEzarerElement* parent_, TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageMenuPOISByNameDetails");
  btnOk = FindById("btnOk", true);
  btnDetails = FindById("btnDetails", true);
  btnCancel = FindById("btnCancel", true);
  lblTitle = FindById("lblTitle", true);
  lstItems = dynamic_cast<TVOZADEzarerElementListBox*>(FindById("lstItems", true));
  lblFooter = FindById("lblFooter", true);
}

void TPageMenuPOISByNameDetails::FillList() {
  if (!lstItems) return;
  poirows::Clear(lstItems, found);
  // No point to measure from: the places come without distances.
  query.puntoCercano = TPuntoCoord::Ninguno();
  query.cercanoFijado = true;
  TVelmoraEngineInterface& motor = app->Engine();
  VectorP<TGeoCode> places(10, 10, true);
  DString text;
  // The limit is the known count plus a margin: a name shared by 3 places asks for up to 13.
  motor.Geocode_a_Coords(query, places, kPageMenuPOISByNameDetailsOptionSearch, query.mismoNombre + kExtraPlaces, text);
  for (int32_t i = 0; i < places.Count(); i++) {
    if (!places.IsValid(i)) continue;
    // Copied because places is local and ends with this method, while found must last as long as
    // the rows.
    auto* g = new TGeoCode(*places.At(i));
    TGeoCode address;
    // If no address is found for the point, the city that came with the search result stays.
    if (motor.Coords_a_Geocode(g->punto, 0, address, 16, 0, 0, -1)) g->ciudad = address.ciudad;
    found.Add(g);
  }
  for (int32_t i = 0; i < found.Count(); i++) {
    TGeoCode* g = found.At(i);
    DString rowText = g->nombre;
    // Without a city the row shows the bare name, with no dangling dash.
    if (!g->ciudad.IsEmpty()) rowText << " - " << g->ciudad;
    poirows::AddRow(*this, lstItems, g, rowText, poirows::Description(*g, -1));
  }
  if (lblFooter) lblFooter->label = ItemCountText(engine, lstItems->items.Count());
  poirows::SelectFirst(*this, lstItems, btnCancel);
  // Run by hand after SelectFirst, so that place and the buttons match the new list, even an empty
  // one.
  TVOZADEzarerCommand changed(this, "listboxSelectedIndexChanged");
  OnCommand(changed);
  Relayout();
  Invalidate();
}

void TPageMenuPOISByNameDetails::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load") {
    FillList();
    return;
  }
  if (name == "listBoxElementSelected") {
    // A tap only selects the place; Return (or Space) on the list takes it, as OK does.
    if (ListCommandByKey(*this, lstItems)) ClosePage(true);
    return;
  }
  if (name == "listboxSelectedIndexChanged") {
    TGeoCode* selected = poirows::Selected(lstItems);
    if (selected) place = *selected;
    if (btnOk) btnOk->enabled = selected != nullptr;
    // A selection is enough here, as each row stands for one place.
    if (btnDetails) btnDetails->enabled = selected != nullptr;
    Invalidate();
    return;
  }
  if (name == "showDetails") {
    auto* details = new TPageMenuPOIDetail(app, place, TGeoCode(), false);
    details->resultEvent = TVOZADEzarerCommand(nullptr, "showDetailsEnd");
    engine->ShowPage(details);
    return;
  }
  // Nothing changes on return; the branch only keeps the command from being marked unhandled.
  if (name == "showDetailsEnd") return;
  if (name == "ok") {
    ClosePage(true);
    return;
  }
  if (name == "cancel") {
    ClosePage(false);
    return;
  }
  command.handled = false;
}
