/*
 * Shows one place as a list of titled rows, with all the work done once in Create. It loads the
 * layout, lets the engine replace the place with a fuller record, and reads the address at that
 * record's point. AddRow clones a hidden template for each value, and OnCommand has little left to
 * do but close the page.
 */
#include "pages/search/PageMenuPOIDetail.h"

#include <string>

#include "OndrelApp.h"
#include "core/VOZADEzarer.h"
#include "elements/ElementBox.h"
#include "pages/search/PoiRows.h"
#include "window/VOZADEzarerWinCE.h"

namespace {
constexpr int32_t kLongValue = 25;
constexpr int32_t kOptionFullRecord = 1;
constexpr int32_t kOptionNearestToPoint = 9;
}  // namespace

TPageMenuPOIDetail::TPageMenuPOIDetail(TOndrelApp* app_, const TGeoCode& place_, const TGeoCode& reference_,
                                       bool useReference_)
    : TVOZADEzarerElementPage(app_->UI(), "pageMenuPOIDetail"),
      app(app_),
      place(place_),
      reference(reference_),
      useReference(useReference_) {}

DString TPageMenuPOIDetail::StreetText(const TGeoCode& address) {
  DString text;
  // A negative number means the address has none; 0 still prints as a number.
  if (address.numero < 0) return text = address.calle, text;
  DString source = address.fuente;
  source.A_Minusculas(true);
  if (std::string(source.c_str()).find("france") != std::string::npos)
    text << address.numero << " " << address.calle;
  else
    text << address.calle << " " << address.numero;
  return text;
}

void TPageMenuPOIDetail::AddRow(const char* titleKey, const DString& value) {
  // Empty values are dropped here, so Create can pass its text fields unchecked.
  if (value.IsEmpty() || !boxResult || !boxResultTemplate) return;
  auto* row = dynamic_cast<TVOZADEzarerElementBox*>(boxResultTemplate->Clone());
  if (!row) return;
  // Create hides the template before the first row is cloned, so each clone is switched on
  // explicitly.
  row->visible = true;
  row->id = "";
  TVOZADEzarerElement* titleLabel = row->FindById("lblResultTemplateTitle", false);
  TVOZADEzarerElement* valueLabel = row->FindById("lblResultTemplateValue", false);
  if (titleLabel) titleLabel->label = engine ? engine->Translate(titleKey) : DString(titleKey);
  if (valueLabel) {
    valueLabel->label = value;
    // A value of 25 characters keeps its normal height; one of 26 at font size 12 gets at least
    // 24.
    if (poirows::CharacterCount(value) > kLongValue) valueLabel->minimumHeight = 2 * valueLabel->font.size;
  }
  boxResult->AddChild(row, nullptr, nullptr);
}

void TPageMenuPOIDetail::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                                TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageMenuPOIDetail");
  imgDetail = FindById("imgDetail", true);
  boxResult = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxResult", true));
  boxResultTemplate = FindById("boxResultTemplate", true);
  if (!imgDetail || !boxResult || !boxResultTemplate) return;  // reported; the UI engine is ending
  boxResultTemplate->visible = false;

  TVelmoraEngineInterface& motor = app->Engine();
  if (place.mismoNombre < 0) place.mismoNombre = 1;
  int32_t option = kOptionFullRecord;
  if (useReference) {
    place.punto = reference.punto;
    option = kOptionNearestToPoint;
  }
  {
    // The first record is copied into place by value before this local list goes out of scope; an
    // empty answer leaves place as it was.
    VectorP<TGeoCode> places(10, 10, true);
    DString text = place.nombre;
    motor.Geocode_a_Coords(place, places, option, 10, text);
    if (places.Count() > 0 && places.IsValid(0)) place = *places.At(0);
  }
  AddRow("{R135}: ", place.nota);
  AddRow("{B19}: ", place.nombre);
  TGeoCode address;
  // The address is looked up from the point as it stands after the lookup above, so this must stay
  // below it.
  if (motor.Coords_a_Geocode(place.punto, 0, address, 16, 0, 0, -1)) {
    AddRow("{E279}: ", address.ciudad);
    AddRow("{R185}: ", address.segundaCiudad);
    // A street given as "..." counts as no street and gets no row.
    if (!address.calle.IsEmpty() && address.calle != "...") AddRow("{U65}: ", StreetText(address));
    AddRow("{H244}: ", address.region);
  }
  AddRow("{H245}: ", place.detalle);
  if (place.distancia > 0) AddRow("{E7}: ", poirows::DistanceText(place.distancia));
  const DString symbol = place.GetNombreBitmap();
  // Without a symbol name, or without a bitmap for it, the image element stays as the layout made
  // it.
  if (TDibIG* picture = symbol.IsEmpty() ? nullptr : resourceManager.GetBitmap(symbol.c_str())) {
    imgDetail->SetAttribute("image", symbol.c_str());
    imgDetail->imageBitmap = picture;
  }
  Relayout();
}

void TPageMenuPOIDetail::OnCommand(TVOZADEzarerCommand& command) {
  if (command.name == "load") return;
  if (command.name == "cancel") {
    ClosePage(false);
    return;
  }
  command.handled = false;
}
