/*
 * Hangs a map gadget into a page loaded from its description and writes the current position's
 * place into two labels. Create binds the elements and adds the gadget; the texts wait for the
 * "load" command, which asks the engine for the place. Create stops early when an element is
 * missing, so "load" tests both label pointers again before it uses them.
 */
#include "pages/map/PageWhereIAm.h"

#include "OndrelApp.h"
#include "core/VOZADEzarer.h"
#include "elements/ElementBox.h"
#include "engine/places/GeoCode.h"
#include "engine/viewer/Visor.h"
#include "map/GadgetVisor2D.h"
#include "map/ViewerControl.h"
#include "window/VOZADEzarerWinCE.h"

namespace {
constexpr int32_t kModeShowObject = 20;
constexpr int32_t kPlaceCurrentPosition = 0;
}  // namespace

TPageWhereIAm::TPageWhereIAm(TOndrelApp* app_) : TVOZADEzarerElementPage(app_->UI(), "pageWhereIAm"), app(app_) {}

void TPageWhereIAm::AddressTexts(const TGeoCode& place, DString out[3]) {
  out[0] = place.calle;
  // The number only ever follows a street: "Mayor" with 12 gives "Mayor 12", 0 is still appended,
  // a negative one is left out, and without a street out[0] stays empty.
  if (!out[0].IsEmpty() && place.numero >= 0) out[0] << " " << static_cast<int>(place.numero);
  out[1] = place.ciudad;
  out[2] = place.punto.Coord_a_String();
}

void TPageWhereIAm::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                           TVOZADEzarerXml*, TFicheroUMB*) {
  // Cleared first, so that the early return below leaves no pointer from an earlier Create.
  gadget = nullptr;
  LoadFromFile(engine_, page_, parent_, "pageWhereIAm");
  boxVisor2D = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxVisor2D", true));
  lblCurrentAddress = FindById("lblCurrentAddress", true);
  lblCoordinates = FindById("lblCoordinates", true);
  if (!boxVisor2D || !lblCurrentAddress || !lblCoordinates) return;  // reported; the UI engine is ending
  gadget = new TGadgetVisor2D(app);
  gadget->id = "gadgetVisor2D";
  gadget->onCommand = "coordSelected";
  gadget->flex = 1;
  boxVisor2D->AddChild(gadget, nullptr, nullptr);
  viewercontrol::SetMode(app, kModeShowObject);
}

void TPageWhereIAm::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load") {
    if (!lblCurrentAddress || !lblCoordinates) return;
    TGeoCode place;
    if (!app->Engine().GetGeocode(place, kPlaceCurrentPosition)) return;
    // The map shows the place the address is of. A view that follows the position shows it
    // already (at the skin's car position); any other is centred on it.
    if (TVisor_VelmoraTarvo* viewer = app->Engine().Visor())
      if (!viewer->GetAutoCentro()) viewer->SetCentro(place.punto);
    lblCoordinates->label = place.A_StrTot();
    DString texts[3];
    AddressTexts(place, texts);
    DString address = lblCurrentAddress->label;
    for (const DString& text : texts) {
      // An empty text is skipped together with its separator: a label "Here" with no street gives
      // "Here, city, coordinates".
      if (text.IsEmpty()) continue;
      if (!address.IsEmpty()) address << ", ";
      address << text;
    }
    lblCurrentAddress->label = address;
    return;
  }
  if (name == "cancel") {
    ClosePage(false);
    return;
  }
  command.handled = false;
}
