// Points of interest around a place, the category tree, countries and their keyboard, and
// the map-data questions.
#include "PlacesFixture.h"
#include "engine/TestDriver.h"
#include "engine/places/ElementosLugares.h"
#include "engine/viewer/Visor.h"

namespace {

TGeoCode Referencia(const TPuntoCoord& p, bool measure = true) {
  TGeoCode g;
  g.punto = p;
  g.cercanoFijado = true;
  g.puntoCercano = measure ? p : TPuntoCoord::Ninguno();
  return g;
}

}  // namespace

TEST_F(PlacesTest, PlacesOfACategoryNearestFirst) {
  Arranca();
  struct Case {
    int32_t category;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      // Border Fuel lies beyond 20 km.
      {4613, {"Quayside Fuel", "Ferry Pumps", "Upland Fuel"}},
      {4620, {"Harbour Brew", "Harbour Brew", "Mill Corner Caf\xC3\xA9"}},
      // Restaurants include their sub-category, the cafés.
      {4619,
       {"The Salted Gull", "Harbour Brew", "Harbourmaster's Table", "Harbour Brew", "Lantern Kitchen",
        "Mill Corner Caf\xC3\xA9"}},
      {4610,
       {"The Salted Gull", "Harbour Brew", "Harbourmaster's Table", "Harbour Brew", "Lantern Kitchen",
        "Mill Corner Caf\xC3\xA9"}},
  };
  for (const Case& c : cases) {
    TGeoCode ref = Referencia(kCasa);
    VectorP<TElementoGPS> elements(0, 10, false);
    TListaGeoCodes places;
    ASSERT_TRUE(engine_->GetProximityPOIS(4, c.category, 0, ref, DString(), elements, places)) << c.category;
    EXPECT_EQ(Nombres(places), c.names) << c.category;
    for (int i = 1; i < places.Count(); i++) EXPECT_LE(places.At(i - 1)->distancia, places.At(i)->distancia);
    EXPECT_GT(places.At(0)->distancia, 0);
  }
  // "None" as the near point: nothing measured, the order still by nearness.
  TGeoCode ref = Referencia(kCasa, false);
  VectorP<TElementoGPS> elements(0, 10, false);
  TListaGeoCodes places;
  ASSERT_TRUE(engine_->GetProximityPOIS(4, 4613, 0, ref, DString(), elements, places));
  ASSERT_EQ(places.Count(), 3);
  for (int i = 0; i < places.Count(); i++) EXPECT_EQ(places.At(i)->distancia, -1);
  EXPECT_STREQ(places.At(0)->nombre.c_str(), "Quayside Fuel");
  // Unset near point: the current position.
  TGeoCode unset;
  unset.punto = kCasa;
  TListaGeoCodes measured;
  ASSERT_TRUE(engine_->GetProximityPOIS(4, 4613, 0, unset, DString(), elements, measured));
  EXPECT_EQ(measured.At(0)->distancia, -1);  // no fix yet
  engine_->SetPosicionActual(TPuntoCoord(-28.0075, 45.9998), true);
  TListaGeoCodes fromHere;
  ASSERT_TRUE(engine_->GetProximityPOIS(4, 4613, 0, unset, DString(), elements, fromHere));
  EXPECT_NEAR(fromHere.At(0)->distancia, 0, 1e-6);
  // Unknown categories and kinds.
  TListaGeoCodes none;
  EXPECT_FALSE(engine_->GetProximityPOIS(4, 9999, 0, ref, DString(), elements, none));
  EXPECT_FALSE(engine_->GetProximityPOIS(7, 4613, 0, ref, DString(), elements, none));
  EXPECT_FALSE(engine_->GetProximityPOIS(4, 4613, 0, ref, DString("No such database"), elements, none));
  EXPECT_EQ(none.Count(), 0);
  EXPECT_TRUE(Journal("call GetProximityPOIS(4, 4613, 0, "));
}

TEST_F(PlacesTest, CategoryRootsAndLayers) {
  Arranca();
  TGeoCode scratch;
  struct Case {
    int32_t kind;
    const char* source;
    const char* root;  // null: none
  };
  const Case cases[] = {
      {20, "", "Points of interest"},
      {52, "/routingmap", "Points of interest"},
      {52, "Ridgeline Trails.vmap", "Ridgeline Trails.vmap"},
      {20, "Unknown.vmap", nullptr},
  };
  for (const Case& c : cases) {
    VectorP<TElementoGPS> elements(0, 10, false);
    TListaGeoCodes places;
    EXPECT_EQ(engine_->GetProximityPOIS(c.kind, nullptr, 0, scratch, DString(c.source), elements, places), c.root != nullptr);
    if (c.root) {
      ASSERT_EQ(elements.Count(), 1);
      EXPECT_STREQ(elements.At(0)->GetNombre().c_str(), c.root);
    } else {
      EXPECT_EQ(elements.Count(), 0);
    }
  }
  VectorP<TElementoGPS> elements(0, 10, false);
  TListaGeoCodes places;
  ASSERT_TRUE(engine_->GetProximityPOIS(20, nullptr, 0, scratch, DString(), elements, places));
  TElementoGPS* root = elements.At(0);
  ASSERT_EQ(root->NumHijos(), 3);  // Services, Eating out, Tourism
  TElementoGPS* eating = root->Hijo(1);
  EXPECT_STREQ(eating->GetNombre().c_str(), "Eating out");
  EXPECT_EQ(dynamic_cast<TCapaPolilineas*>(eating), nullptr);  // a group
  auto* restaurants = dynamic_cast<TCapaPolilineas*>(eating->Hijo(0));
  ASSERT_NE(restaurants, nullptr);
  EXPECT_EQ(restaurants->GetCategoria(), 4619);
  EXPECT_EQ(restaurants->GetNumeroCapa(), 19);
  auto* cafes = dynamic_cast<TCapaPolilineas*>(restaurants->Hijo(0));
  ASSERT_NE(cafes, nullptr);
  EXPECT_EQ(cafes->GetCategoria(), 4620);
  // The element form: a layer or a group element names the category.
  TGeoCode ref = Referencia(kCasa);
  TListaGeoCodes cafesFound, groupFound;
  ASSERT_TRUE(engine_->GetProximityPOIS(4, cafes, 0, ref, DString(), elements, cafesFound));
  EXPECT_EQ(cafesFound.Count(), 3);
  ASSERT_TRUE(engine_->GetProximityPOIS(4, eating, 0, ref, DString(), elements, groupFound));
  EXPECT_EQ(groupFound.Count(), 6);
  TListaGeoCodes none;
  EXPECT_FALSE(engine_->GetProximityPOIS(4, engine_->Pueblo().Track(), 0, ref, DString(), elements, none));
  EXPECT_TRUE(engine_->POIsCargados());
  // The viewer knows the category trees, so that a data tree can list them; a loose
  // category element it does not.
  if (TVisor_VelmoraTarvo* visor = engine_->Visor()) {
    for (const TElementoGPS* e : {root, eating, static_cast<TElementoGPS*>(cafes)}) EXPECT_TRUE(visor->AceptaElemento(e));
    TCapaPolilineas loose("Loose", 4620, 20);
    EXPECT_FALSE(visor->AceptaElemento(&loose));
  } else {
    ADD_FAILURE() << "no viewer";
  }
}

TEST_F(PlacesTest, ANameSearchKeepsItsCategoryAndTheOnesItGroups) {
  // What a category's name search finds: a layer or a group (a category without a layer,
  // which only the category number names) covers itself and every category below it.
  Arranca();
  const std::vector<std::string> eating = {"Harbour Brew", "Harbour Brew", "Harbourmaster's Table", "Lantern Kitchen",
                                           "Mill Corner Caf\xC3\xA9", "The Salted Gull"};
  struct Case {
    const char* name;
    int32_t layer, category;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"", 0, 4610, eating},                 // "Eating out": a group
      {"", 19, 4619, eating},                // "Restaurants" groups the cafés
      {"", 19, 0, eating},                   // the layer alone names it as well
      {"", 20, 4620, {"Harbour Brew", "Harbour Brew", "Mill Corner Caf\xC3\xA9"}},
      {"", 0, 4600, {"Border Fuel", "Ferry Pumps", "Quayside Fuel", "Upland Fuel"}},  // "Services"
      {"K", 0, 4610, {}},
      {"K", 0, 0, {"Kestrel Lighthouse"}},   // no category: every one
      {"", 0, 9999, {}},                     // unknown category
      {"", 77, 4610, {}},                    // unknown layer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.layer) + " " + std::to_string(c.category));
    TGeoCode query;
    query.nombre = c.name;
    query.capa = c.layer;
    query.categoria = c.category;
    TListaGeoCodes found;
    DString allowed;
    EXPECT_EQ(engine_->Geocode_a_Coords(query, found, 0, 10, allowed), static_cast<int32_t>(c.names.size()));
    EXPECT_EQ(Nombres(found), c.names);
  }
  // The keys offered follow the category's names only ("K" of Kestrel Lighthouse is not).
  TGeoCode query;
  query.categoria = 4610;
  TListaGeoCodes found;
  DString allowed;
  engine_->Geocode_a_Coords(query, found, 0, 10, allowed);
  EXPECT_STREQ(allowed.c_str(), "HLMT");
}

TEST_F(PlacesTest, CountriesKeyboardAndMapData) {
  Arranca();
  EXPECT_EQ(engine_->GetAdvGeocodingCaps(), 2);
  VectorS<DString> names;
  int32_t current = -5;
  engine_->GetCountryList(names, current);
  ASSERT_EQ(names.Count(), 3);
  EXPECT_EQ(current, 0);
  EXPECT_STREQ(names.At(2)->c_str(), "Corvaine");
  // The detail page tells French maps by their name.
  EXPECT_NE(std::string(engine_->Lugares().Nomenclator().Pais(2)->mapa.c_str()).find("France"), std::string::npos);
  EXPECT_FALSE(engine_->SetDefaultCountry("Corvaine"));  // no map
  EXPECT_FALSE(engine_->SetDefaultCountry("Atlantis"));
  EXPECT_TRUE(engine_->SetDefaultCountry("Nordhal"));
  engine_->GetCountryList(names, current);
  EXPECT_EQ(current, 1);
  // Velmaria's keyboard: the letters, the accented capitals of its names, the digits.
  EXPECT_TRUE(engine_->SetDefaultCountry("Velmaria"));
  const std::u16string k = engine_->GetCountryMapKeyboard();
  ASSERT_FALSE(k.empty());
  EXPECT_EQ(k[0], u'@');
  EXPECT_NE(k.find(u'Z'), std::u16string::npos);
  EXPECT_NE(k.find(u'\u00C9'), std::u16string::npos);  // É of the villages
  EXPECT_NE(k.find(u"|#1234567890"), std::u16string::npos);
  // Every keyboard type finds its letter view.
  for (const char16_t* view : {u"|@QWERTYUIOP ASDFGHJKL ZXCVBNM", u"|@AZERTYUIOP QSDFGHJKLM WXCVBN"})
    EXPECT_NE(k.find(view), std::u16string::npos);
  for (int32_t kind = 0; kind <= 4; kind++) EXPECT_TRUE(engine_->Carga_Mapa_Vectorial_Routing(kind, nullptr)) << kind;
  EXPECT_FALSE(engine_->Carga_Mapa_Vectorial_Routing(9));
  engine_->ClearRasterCache();
  engine_->ClearGeocodeCache();
  EXPECT_TRUE(Journal("call ClearRasterCache"));
  EXPECT_TRUE(Journal("call SetDefaultCountry(\"Corvaine\") -> false"));
}

TEST_F(PlacesTest, ScenarioMakesPlaceCallsFail) {
  Arranca();
  DString error;
  ASSERT_TRUE(engine_->AplicaEscenario(
      R"({"places": {"failGeocode": [5, 6], "failRouting": [3], "caps": 0, "failSave": "The card is locked",
                     "failRefresh": "No route today"}})",
      error))
      << error.c_str();
  TGeoCode g;
  EXPECT_FALSE(engine_->GetGeocode(g, 5));
  EXPECT_FALSE(engine_->GetGeocode(g, 6));
  EXPECT_TRUE(engine_->GetGeocode(g, 4));
  EXPECT_FALSE(engine_->Carga_Mapa_Vectorial_Routing(3));
  EXPECT_TRUE(engine_->Carga_Mapa_Vectorial_Routing(2, "x"));
  EXPECT_EQ(engine_->GetAdvGeocodingCaps(), 0);
  // The forced failures hit the next call only.
  EXPECT_FALSE(engine_->SaveMyDestinations(0, error));
  EXPECT_STREQ(error.c_str(), "The card is locked");
  EXPECT_TRUE(engine_->SaveMyDestinations(0, error)) << error.c_str();
  EXPECT_FALSE(engine_->RefreshItinerary(1, error, false));
  EXPECT_STREQ(error.c_str(), "No route today");
  EXPECT_TRUE(engine_->RefreshItinerary(1, error, false));
  EXPECT_TRUE(Journal("call SaveMyDestinations(0) -> false: The card is locked"));
  // A misshapen section is refused with its reason.
  engine_->AplicaEscenario(R"({"places": {"failGeocode": ["x"]}})", error);
  EXPECT_TRUE(Journal("scenario places refused: scenario places, line 1: \"failGeocode\" lists kinds (integers)"));
  EXPECT_TRUE(engine_->GetGeocode(g, 5));  // nothing of it applied
}

TEST_F(PlacesTest, TestDriverMakesPlaceCallsFail) {
  Arranca();
  TEngineTestDriver driver(*engine_);
  TGeoCode g;
  DString error;
  driver.FallaGeocode(4);
  driver.FallaRouting(0);
  driver.SetCapsGeocoding(3);
  driver.FallaProximoGuardado("Disk full");
  driver.FallaProximoRefresh("Roads closed");
  EXPECT_FALSE(engine_->GetGeocode(g, 4));
  EXPECT_FALSE(engine_->Carga_Mapa_Vectorial_Routing(0));
  EXPECT_EQ(engine_->GetAdvGeocodingCaps(), 3);
  EXPECT_FALSE(engine_->SaveMyDestinations(1, error));
  EXPECT_STREQ(error.c_str(), "Disk full");
  EXPECT_FALSE(engine_->RefreshItinerary(1, error, true));
  EXPECT_STREQ(error.c_str(), "Roads closed");
  driver.FallaGeocode(4, false);
  driver.FallaRouting(0, false);
  EXPECT_TRUE(engine_->GetGeocode(g, 4));
  EXPECT_TRUE(engine_->Carga_Mapa_Vectorial_Routing(0));
  EXPECT_TRUE(Journal("driver next SaveMyDestinations fails: Disk full"));
}
