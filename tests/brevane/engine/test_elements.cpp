// Elements and places: the demo's element tree, children and display fields, element field
// values (742 included), field-value drawing, settings elements, places and reverse geocoding.
#include <cmath>

#include "EngineFixture.h"
#include "RecordingDC.h"

namespace {

class ElementsTest : public EngineTest {
 protected:
  // The base fixture goes first because Arranca needs its engine; after that every test here can
  // read the demo tree.
  void SetUp() override {
    EngineTest::SetUp();
    Arranca();
  }
  // Collects the names of the direct children only, in tree order. Callers compare whole vectors,
  // so a moved, missing or extra child fails the test.
  static std::vector<std::string> Names(const TElementoGPS* e) {
    VectorP<TElementoGPS> children(10, 10, false);
    e->GetHijos(children);
    std::vector<std::string> v;
    for (int i = 0; i < children.Count(); i++) v.push_back(children.At(i)->GetNombre().c_str());
    return v;
  }
  // Gives the field ids an element offers for display, in order. Retorna_Val_Campo can answer for
  // more fields than these.
  static std::vector<int> Fields(const TElementoGPS* e) {
    TCampos c;
    e->GetCampos(c);
    std::vector<int> v;
    for (int i = 0; i < c.Count(); i++) v.push_back(*c.At(i));
    return v;
  }
};

TEST_F(ElementsTest, TheDemoTreeHoldsWaypointsPointsOfInterestTrackAndRoute) {
  const TElementoGPS* root = engine_->GetRaizDatos();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Names(root), (std::vector<std::string>{"Waypoints", "Points of interest", "Tracks", "Routes",
                                                   "harbour_walks", "Maps", "Ondrel online maps"}));
  EXPECT_EQ(Names(engine_->Pueblo().Balizas()), (std::vector<std::string>{"Slipway", "Lookout", "Orrin Ferry landing"}));
  const TElementoGPS* pois = root->Hijo(1);
  EXPECT_EQ(Names(pois), (std::vector<std::string>{"Fuel", "Restaurants", "Caf\xC3\xA9s", "Lodging", "Sights"}));
  EXPECT_EQ(Names(pois->Hijo(0)), (std::vector<std::string>{"Quayside Fuel", "Ferry Pumps"}));
  EXPECT_EQ(pois->Hijo(0)->GetTipo(), TElementoGPS::kTipoCategoria);
  EXPECT_EQ(pois->Hijo(0)->Hijo(0)->GetPadre(), pois->Hijo(0));
  EXPECT_EQ(Names(root->Hijo(2)), (std::vector<std::string>{"Morning ride to the lighthouse"}));
  // Compares pointers: the tree must hold the same route object that Pueblo hands out, not an
  // equal copy.
  EXPECT_EQ(root->Hijo(3)->Hijo(0), engine_->Pueblo().Ruta());
  EXPECT_EQ(engine_->Pueblo().Balizas()->NumHijos(), 3);
  // With three children the valid indexes are 0 to 2; one past the end gives null, not a failure.
  EXPECT_EQ(engine_->Pueblo().Balizas()->Hijo(7), nullptr);
}

TEST_F(ElementsTest, DisplayFieldsAndTheirValuesDescribeEachElement) {
  const TElementoGPS* lookout = engine_->Pueblo().Balizas()->Hijo(1);
  EXPECT_EQ(Fields(lookout), (std::vector<int>{kCampoNombre, kCampoDescripcion, kCampoPosicion}));
  TValCampo v;
  ASSERT_TRUE(lookout->Retorna_Val_Campo(kCampoNombre, v));
  EXPECT_STREQ(v.texto.c_str(), "Lookout");
  ASSERT_TRUE(lookout->Retorna_Val_Campo(kCampoDescripcion, v));
  EXPECT_STREQ(v.texto.c_str(), "View over the bay");
  ASSERT_TRUE(lookout->Retorna_Val_Campo(kCampoPosicion, v));
  // The text puts latitude first with five decimals, the reverse of TPuntoCoord, whose constructor
  // takes longitude first.
  EXPECT_STREQ(v.texto.c_str(), "46.00580, -27.98420");
  // Altitude is missing from the display list checked above, yet its value can still be asked for.
  ASSERT_TRUE(lookout->Retorna_Val_Campo(kCampoAltitud, v));
  EXPECT_STREQ(v.texto.c_str(), "38");
  // 742: a waypoint's details are the waypoint itself; a folder has none.
  ASSERT_TRUE(lookout->Retorna_Val_Campo(kCampoDetalles, v));
  EXPECT_TRUE(v.tieneObjeto);
  EXPECT_EQ(v.objeto, lookout);
  // The value still holds the lookout from the call before, so this also shows that a refused
  // request resets tieneObjeto.
  EXPECT_FALSE(engine_->GetRaizDatos()->Retorna_Val_Campo(kCampoDetalles, v));
  EXPECT_FALSE(v.tieneObjeto);
  EXPECT_FALSE(lookout->Retorna_Val_Campo(21, v));

  const TTrack* track = engine_->Pueblo().Track();
  EXPECT_EQ(Fields(track), (std::vector<int>{kCampoNombre, kCampoLongitud, kCampoDuracion}));
  ASSERT_TRUE(track->Retorna_Val_Campo(kCampoLongitud, v));
  // The text carries the bare number and the unit travels separately in unidad; they are joined
  // only when the field is painted.
  EXPECT_STREQ(v.texto.c_str(), "2.4");
  EXPECT_EQ(v.unidad, TUnidades::kKm);
  // 27 points make 26 steps, and 26 * 15 is 390 s, or 6 min 30 s. The form is hours and minutes
  // with the spare seconds dropped, so "0:06".
  ASSERT_TRUE(track->Retorna_Val_Campo(kCampoDuracion, v));
  EXPECT_STREQ(v.texto.c_str(), "0:06");  // 26 steps of 15 s
  EXPECT_EQ(track->Puntos().size(), 27u);
  const TRuta* route = engine_->Pueblo().Ruta();
  ASSERT_TRUE(route->Retorna_Val_Campo(kCampoNumManiobras, v));
  EXPECT_STREQ(v.texto.c_str(), "4");
  EXPECT_STREQ(route->Maniobras()[1].texto.c_str(), "Turn right into Harbour Street");
}

TEST_F(ElementsTest, AFieldValueIsDrawnAsItsTextWithItsUnit) {
  RecordingDC dc;
  const TTrack* track = engine_->Pueblo().Track();
  // Painting goes to a recording context, so the test can look at the exact text passed to
  // DrawText.
  track->PintaValCampo(dc, TRectIG(0, 0, 200, 20), kCampoLongitud, 0x00FFFFFF);
  ASSERT_EQ(dc.Count("DrawText"), 1);
  EXPECT_NE(dc.Calls()[0].find("\"2.4 km\""), std::string::npos) << dc.Calls()[0];
  EXPECT_FALSE(track->PintaValCampo(dc, TRectIG(0, 0, 200, 20), 21, 0));  // no such field
  EXPECT_FALSE(track->PintaValCampo(dc, TRectIG(0, 0, 0, 0), kCampoNombre, 0));  // no room
  // Still one call: neither the unknown field nor the empty rectangle may draw anything before
  // returning false.
  EXPECT_EQ(dc.Count("DrawText"), 1);
  // The paints above left no journal entry, since painting is recorded only once the kPintado
  // detail is switched on.
  EXPECT_FALSE(Journal("paint field"));
  TEngineJournal::Global().SetDetail(TEngineJournal::kPintado);
  track->PintaValCampo(dc, TRectIG(0, 0, 200, 20), kCampoNombre, 0);
  EXPECT_TRUE(Journal("paint field 700 of Morning ride to the lighthouse: \"Morning ride to the lighthouse\""));
}

TEST_F(ElementsTest, ReverseGeocodingNamesTheNearestStreetWithAnInterpolatedNumber) {
  TGeoCode place;
  ASSERT_TRUE(engine_->Coords_a_Geocode(TPuntoCoord(-27.995, 46.0002), 0, place));
  EXPECT_STREQ(place.calle.c_str(), "Harbour Street");
  EXPECT_STREQ(place.ciudad.c_str(), "Kestrelhaven");
  EXPECT_STREQ(place.pais.c_str(), "Velmaria");
  // Interpolating gives 1 + 0.75 * 98 = 74.5, and the result has to be an odd number on this side,
  // hence 75.
  EXPECT_EQ(place.numero, 75);  // three quarters along 1..99, odd side
  EXPECT_STREQ(place.A_StrTot().c_str(), "Harbour Street 75, Kestrelhaven, Velmaria");

  // Each row is a longitude and latitude with the street expected there. Both Market Street points
  // give even numbers, and -1 stands for a street without numbering.
  const struct {
    TPuntoCoord p;
    const char* street;
    int32_t number;
  } cases[] = {
      {TPuntoCoord(-28.0, 45.995), "Market Street", 2},
      {TPuntoCoord(-28.0001, 46.008), "Market Street", 60},
      {TPuntoCoord(-28.005, 45.998), "Mill Row", -1},  // no numbers
      {TPuntoCoord(-28.02, 46.0101), "Ferry Road", 13},
  };
  for (const auto& c : cases) {
    TGeoCode g;
    ASSERT_TRUE(engine_->Coords_a_Geocode(c.p, 0, g)) << c.street;
    EXPECT_STREQ(g.calle.c_str(), c.street);
    EXPECT_EQ(g.numero, c.number) << c.street;
  }
  EXPECT_STREQ(cases[3].street, "Ferry Road");
  TGeoCode far;
  // A marker value: a lookup that finds no street near enough must leave the caller's place
  // untouched.
  far.calle = "unchanged";
  EXPECT_FALSE(engine_->Coords_a_Geocode(TPuntoCoord(-27.9, 46.1), 0, far));
  EXPECT_STREQ(far.calle.c_str(), "unchanged");
  // Coordinates that are not a number or lie outside the longitude range are refused with false,
  // like a place too far away.
  EXPECT_FALSE(engine_->Coords_a_Geocode(TPuntoCoord(std::nan(""), 46.0), 0, far));
  EXPECT_FALSE(engine_->Coords_a_Geocode(TPuntoCoord(500, 46.0), 0, far));
}

TEST_F(ElementsTest, HomeAndTheCurrentPositionArePlaces) {
  const TGeoCode* home = engine_->GetHomeGeocode();
  ASSERT_NE(home, nullptr);
  // Type 5 is the home place, and the same number asks GetGeocode for it below; 0 asks for the
  // current position.
  EXPECT_EQ(home->tipo, 5);
  EXPECT_STREQ(home->A_StrTot().c_str(), "Home, Harbour Street 75, Kestrelhaven, Velmaria");
  TGeoCode place;
  EXPECT_TRUE(engine_->GetGeocode(place, 5));
  EXPECT_FALSE(engine_->GetGeocode(place, 0));  // no fix yet
  // The current position becomes a place only after a position is set. It is then reverse
  // geocoded, and this point lies on Market Street.
  engine_->SetPosicionActual(TPuntoCoord(-28.0, 46.004), true);
  ASSERT_TRUE(engine_->GetGeocode(place, 0));
  EXPECT_STREQ(place.calle.c_str(), "Market Street");
  // An unknown place type returns false, and the journal keeps the call with its argument and
  // result.
  EXPECT_FALSE(engine_->GetGeocode(place, 7));
  EXPECT_TRUE(Journal("call GetGeocode(7) -> false"));
}

TEST_F(ElementsTest, SettingsElementsGroupTheSettingsOfACommand) {
  DString error;
  TElementoGPS* audio = engine_->CreaConfigManager(562, "audio", error);
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->GetTipo(), TElementoGPS::kTipoConfig);
  // The cast relies on the kTipoConfig type checked just above; only such elements carry Ajustes.
  const auto& settings = static_cast<TElementoConfig*>(audio)->Ajustes();
  ASSERT_EQ(settings.size(), 3u);
  EXPECT_STREQ(settings[0]->Nombre().c_str(), "sound.volume");
  // An unknown name creates nothing and is quoted in the error text. A null name must also come
  // back as null rather than crash.
  EXPECT_EQ(engine_->CreaConfigManager(501, "nothing", error), nullptr);
  EXPECT_STREQ(error.c_str(), "No settings named \"nothing\"");
  EXPECT_EQ(engine_->CreaConfigManager(501, nullptr, error), nullptr);
}

}  // namespace
