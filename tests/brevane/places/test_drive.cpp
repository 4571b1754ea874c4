// The simulated drive on the virtual clock: the position follows the route, the camera
// fields change near a camera, the ends are remembered across a restart; every place call
// is journaled.
#include "PlacesFixture.h"
#include "SysUtils.h"
#include "engine/Fields.h"
#include "engine/Languages.h"
#include "engine/Units.h"
#include "engine/viewer/Visor.h"

namespace {

double Campo(TVelmoraEngineInterface& e, TEnumCampo f) {
  TValCampo v;
  e.Retorna_Val_Campo_Global(f, v);
  return v.numero;
}

}  // namespace

TEST_F(PlacesTest, ACameraBelowTheRoadsLimitMakesTheDriveTooFastBeforeIt) {
  // The camera at -28.0025 on Harbour Street enforces 30 km/h over the 500 m before it; the
  // drive keeps the street's speed, so the limit field drops to 30 there and the excess field
  // counts what the speed is over it.
  TVirtualClock clock(1000);
  Arranca();
  TGeoCode start, end;
  start.tipo = 3;
  start.nombre = "West";
  start.punto = TPuntoCoord(-28.012, 46.0);
  end.tipo = 3;
  end.nombre = "East";
  end.punto = TPuntoCoord(-27.997, 46.0);
  ASSERT_TRUE(engine_->Simulate(start, end));
  bool cameraLimit = false, tooFast = false;
  TPuntoCoord p;
  ASSERT_TRUE(engine_->GetPosicionActual(p));
  for (int step = 0; step < 400 && DistanciaMetros(p, end.punto) >= 1; step++) {
    clock.Advance(500);
    ASSERT_TRUE(engine_->PasoSimulacion());
    ASSERT_TRUE(engine_->GetPosicionActual(p));
    // The speed reads too fast exactly when the excess field counts something.
    TValCampo speed;
    engine_->Retorna_Val_Campo_Global(21, speed);
    EXPECT_EQ(speed.aviso != 0, Campo(*engine_, 352) > 0) << speed.numero << " under " << Campo(*engine_, 99);
    const double camera = Campo(*engine_, 351);
    if (camera >= 0 && camera <= 500 && Campo(*engine_, 99) == 30) {
      cameraLimit = true;
      if (Campo(*engine_, 352) > 0) {
        tooFast = true;
        EXPECT_NEAR(Campo(*engine_, 352), Campo(*engine_, 21) - 30, 1e-6);
      }
    }
  }
  EXPECT_TRUE(cameraLimit);
  EXPECT_TRUE(tooFast);
}

TEST_F(PlacesTest, SimulatedDrivePassesACamera) {
  TVirtualClock clock(1000);
  Arranca();
  TGeoCode start, end;
  start.tipo = 5;
  start.nombre = "Home";
  start.punto = kCasa;
  end.tipo = 3;
  end.nombre = "Kestrel Lighthouse";
  end.punto = TPuntoCoord(-27.98, 46.0062);
  ASSERT_TRUE(engine_->Simulate(start, end));
  TPuntoCoord p;
  ASSERT_TRUE(engine_->GetPosicionActual(p));
  EXPECT_NEAR(DistanciaMetros(p, kCasa), 0, 1);
  // At the start the camera on Lighthouse Road (limit 70) lies ahead by the way to the street
  // (22 m), 386 m of Harbour Street and half of Lighthouse Road's first stretch (677 m): not
  // yet announced.
  EXPECT_NEAR(Campo(*engine_, 351), 22.2 + 386.2 + 677.3 / 2, 2);
  EXPECT_EQ(Campo(*engine_, 319), 0);
  EXPECT_EQ(Campo(*engine_, 352), 0);
  double lastCamera = Campo(*engine_, 351);
  bool announced = false, passed = false;
  double lastX = p.x;
  for (int step = 0; step < 400 && DistanciaMetros(p, end.punto) >= 1; step++) {
    clock.Advance(500);
    ASSERT_TRUE(engine_->PasoSimulacion());
    ASSERT_TRUE(engine_->GetPosicionActual(p));
    EXPECT_GE(p.x, lastX - 1e-9);  // always eastwards on this route
    lastX = p.x;
    // 352: what the speed exceeds the limit by, never negative.
    const double excess = Campo(*engine_, 21) - Campo(*engine_, 99);
    EXPECT_NEAR(Campo(*engine_, 352), excess > 0 && Campo(*engine_, 99) > 0 ? excess : 0, 1e-6);
    const double camera = Campo(*engine_, 351);
    if (camera >= 0) {
      EXPECT_LE(camera, lastCamera + 1e-6);
      lastCamera = camera;
      EXPECT_EQ(Campo(*engine_, 319) != 0, camera <= 500) << camera;
      announced = announced || camera <= 500;
    } else {
      passed = true;
      EXPECT_EQ(Campo(*engine_, 319), 0);
    }
  }
  EXPECT_TRUE(announced);
  EXPECT_TRUE(passed);
  ASSERT_TRUE(engine_->GetPosicionActual(p));
  EXPECT_LT(DistanciaMetros(p, end.punto), 1);
  // The destination went into the history.
  EXPECT_STREQ(engine_->GetListaBalizasHistorics().At(0)->nombre.c_str(), "Kestrel Lighthouse");

  // After a restart the simulator page gets the same ends.
  engine_.reset(new TVelmoraEngineInterface());
  engine_->SetCarpetaDatos(ONDREL_ENGINE_DATA);
  Arranca();
  TGeoCode s2, e2;
  ASSERT_TRUE(engine_->GetLastSimulateGeocodes(s2, e2));
  EXPECT_TRUE(s2 == start);
  EXPECT_TRUE(e2 == end);
  EXPECT_TRUE(Journal("call GetLastSimulateGeocodes -> true [5] Home"));
}

TEST_F(PlacesTest, ADriveTakesThePlaceOfTheNavigationInForceAndARefusedOneLeavesIt) {
  TVirtualClock clock(1000);
  Arranca();
  TVisor_VelmoraTarvo* visor = engine_->Visor();
  ASSERT_NE(visor, nullptr);
  TLugares& lugares = engine_->Lugares();
  TGeoCode market;
  market.tipo = 1;
  market.calle = "Market Street";
  market.numero = 40;
  market.punto = TPuntoCoord(-28.0, 46.0055);
  DString message;
  ASSERT_TRUE(lugares.Navega({market}, message));
  const TRuta* line = lugares.Navegacion().Ruta();
  // A drive to the lighthouse from home: one navigation to it, drawn and guided.
  TGeoCode start, end;
  start.tipo = 5;
  start.punto = kCasa;
  end.tipo = 3;
  end.nombre = "Kestrel Lighthouse";
  end.punto = TPuntoCoord(-27.98, 46.0062);
  ASSERT_TRUE(engine_->Simulate(start, end));
  const TNavegacion& nav = lugares.Navegacion();
  ASSERT_TRUE(nav.Activa());
  EXPECT_STREQ(nav.Destino().nombre.c_str(), "Kestrel Lighthouse");
  ASSERT_EQ(nav.Ruta(), line);  // the one route element the fields carry
  EXPECT_LT(DistanciaMetros(line->Puntos().front().punto, kCasa), 1);
  EXPECT_LT(DistanciaMetros(line->Puntos().back().punto, end.punto), 1);
  EXPECT_EQ(visor->RutaDibujada(), line);
  EXPECT_EQ(nav.GeneracionConduccion(), visor->GeneracionRecorrido());
  EXPECT_TRUE(Journal("navigation: the simulated drive replaces the one to \"Market Street 40\""));
  TValCampo banner, toGo;
  engine_->Retorna_Val_Campo_Global(308, banner);
  engine_->Retorna_Val_Campo_Global(15, toGo);
  EXPECT_STREQ(banner.texto.c_str(), nav.Guia().Recorrido().maniobras.front().texto.c_str());
  EXPECT_EQ(std::string(banner.texto.c_str()).find("Market Street 40"), std::string::npos);
  TValCampo whole;
  FormateaValorCampo(kMagDistancia, nav.Guia().Longitud(), whole);
  EXPECT_STREQ(toGo.texto.c_str(), whole.texto.c_str());
  // A drive no road makes leaves the navigation in force as it was.
  TGeoCode away = end;
  away.punto = TPuntoCoord(10, 50);
  EXPECT_FALSE(engine_->Simulate(start, away));
  EXPECT_STREQ(nav.Destino().nombre.c_str(), "Kestrel Lighthouse");
  EXPECT_EQ(visor->RutaDibujada(), line);
  // Driven to the end, the simulated navigation arrives and nothing is left drawn.
  TPuntoCoord p;
  for (int step = 0; step < 600 && nav.Activa(); step++) {
    clock.Advance(1000);
    engine_->PasoSimulacion();
  }
  EXPECT_FALSE(nav.Activa());
  ASSERT_TRUE(engine_->GetPosicionActual(p));
  EXPECT_LT(DistanciaMetros(p, end.punto), 20);
  EXPECT_EQ(visor->RutaDibujada(), nullptr);
}

TEST_F(PlacesTest, DriveWithoutRoadsOrBeforeAnyIsRefused) {
  Arranca();
  TGeoCode s, e;
  EXPECT_FALSE(engine_->GetLastSimulateGeocodes(s, e));
  s.punto = kCasa;
  e.punto = TPuntoCoord(10, 50);  // off the map
  EXPECT_FALSE(engine_->Simulate(s, e));
  EXPECT_FALSE(engine_->PasoSimulacion());
  EXPECT_TRUE(Journal("call Simulate("));
}

TEST_F(PlacesTest, TheJournalShowsEveryPlaceCall) {
  Arranca();
  TGeoCode q;
  q.tipo = 1;
  q.ciudad = "K";
  TListaGeoCodes found;
  DString text;
  VectorP<TElementoGPS> elements(0, 10, false);
  VectorS<DString> names;
  int32_t current = 0;
  TPuntoCoord to;
  engine_->Geocode_a_Coords(q, found, 0, 10, text);
  engine_->ReCalcula_Coord_Geocode(q);
  engine_->Moving_Map_Goto_Geocode(*found.At(0));
  engine_->Moving_Map_Goto_Itinerary();
  engine_->SetHomePosition(*found.At(0), true);
  engine_->ClearRasterCache();
  engine_->ClearGeocodeCache();
  engine_->GetCountryMapKeyboard();
  engine_->GetAdvGeocodingCaps();
  engine_->GetCountryList(names, current);
  engine_->SetDefaultCountry("Velmaria");
  engine_->GetProximityPOIS(4, 4613, 0, q, DString(), elements, found);
  engine_->GetProximityPOIS(20, nullptr, 0, q, DString(), elements, found);
  engine_->GetListaBalizasHistorics();
  engine_->GetMyDestinations(0);
  engine_->SaveMyDestinations(0, text);
  engine_->RefreshItinerary(1, text, false);
  engine_->PrepareItinerary();
  engine_->Carga_Mapa_Vectorial_Routing(3, nullptr);
  engine_->GetLastSimulateGeocodes(q, q);
  engine_->Simulate(q, q);
  engine_->GetPointByCourseAndDistance(kCasa, to, 0, 10);
  engine_->POIsCargados();
  engine_->GetGeocode(q, 6);
  engine_->Coords_a_Geocode(kCasa, 0, q);
  engine_->EndAskGeoCode(true, &q);
  for (const char* call :
       {"call Geocode_a_Coords(", "call ReCalcula_Coord_Geocode ->", "call Moving_Map_Goto_Geocode(",
        "call Moving_Map_Goto_Itinerary ->", "call SetHomePosition(", "call ClearRasterCache", "call ClearGeocodeCache",
        "call GetCountryMapKeyboard ->", "call GetAdvGeocodingCaps -> 2", "call GetCountryList -> 3 countries",
        "call SetDefaultCountry(\"Velmaria\") -> true", "call GetProximityPOIS(4, 4613,",
        "call GetProximityPOIS(20, element \"none\"", "call GetListaBalizasHistorics ->", "call GetMyDestinations(0) ->",
        "call SaveMyDestinations(0) -> true", "call RefreshItinerary(1, false) -> true", "call PrepareItinerary",
        "call Carga_Mapa_Vectorial_Routing(3, \"\") -> true", "call GetLastSimulateGeocodes ->", "call Simulate(",
        "call GetPointByCourseAndDistance(", "call POIsCargados -> true", "call GetGeocode(6) ->",
        "call Coords_a_Geocode(46.000200, -27.995000) -> Harbour Street 75", "EndAskGeoCode(true, Harbour Street 75"})
    EXPECT_TRUE(Journal(call)) << call;
}

TEST_F(PlacesTest, ANavigationTurnsWhereTheStreetChangesWithTheTownsLanesAndSigns) {
  // From Market Street heading north to a place on Harbour Street: the way turns right at
  // the corner, where the town has lanes and a sign, and arrives.
  TVirtualClock clock(1000);
  Arranca();
  TVisor_VelmoraTarvo* visor = engine_->Visor();
  ASSERT_NE(visor, nullptr);
  visor->IniciaSimulacion();
  ASSERT_TRUE(visor->MuevePosicion(TPuntoCoord(-28.0, 45.996), 0));
  visor->Pulso();
  TGeoCode place;
  place.tipo = 2;
  place.nombre = "Quay steps";
  place.punto = TPuntoCoord(-27.993, 46.0);
  ASSERT_TRUE(engine_->Moving_Map_Goto_Geocode(place));
  const TRecorridoSim& r = engine_->Lugares().Navegacion().Guia().Recorrido();
  ASSERT_EQ(r.maniobras.size(), 2u);
  EXPECT_EQ(r.maniobras[0].tipo, 2);
  EXPECT_STREQ(r.maniobras[0].texto.c_str(), "Turn right into Harbour Street");
  EXPECT_NEAR(r.maniobras[0].distancia, DistanciaMetros(TPuntoCoord(-28.0, 45.996), TPuntoCoord(-28.0, 46.0)), 1.0);
  EXPECT_EQ(r.maniobras[1].tipo, 6);
  EXPECT_STREQ(r.maniobras[1].texto.c_str(), "Arrive at Quay steps");
  ASSERT_EQ(r.carriles.size(), 1u);
  EXPECT_STREQ(r.carriles[0].carriles.c_str(), "g1a1C");
  ASSERT_EQ(r.senyales.size(), 1u);
  EXPECT_STREQ(r.senyales[0].texto.c_str(), "[B12] Harbour Street|Kestrel Lighthouse");
  // Approaching the corner the banner shows the turn and the lanes.
  clock.Advance(35000);
  visor->Pulso();
  TValCampo v;
  engine_->Retorna_Val_Campo_Global(308, v);
  EXPECT_STREQ(v.texto.c_str(), "Turn right into Harbour Street");
  engine_->Retorna_Val_Campo_Global(364, v);
  EXPECT_STREQ(v.texto.c_str(), "g1a1C");
  // In another language the instruction reads in it, the street as it is named.
  TIdiomas::SetActual(1);
  clock.Advance(200);
  visor->Pulso();
  engine_->Retorna_Val_Campo_Global(308, v);
  EXPECT_STREQ(v.texto.c_str(), "Gire a la derecha hacia Harbour Street");
  TIdiomas::SetActual(0);
  // Straight on past the corner, north along Market Street: the corner's lanes and sign are
  // about a turn this route does not make.
  TGeoCode north;
  north.tipo = 2;
  north.nombre = "Market Street north";
  north.punto = TPuntoCoord(-28.0, 46.0055);
  ASSERT_TRUE(visor->MuevePosicion(TPuntoCoord(-28.0, 45.996), 0));
  visor->Pulso();
  ASSERT_TRUE(engine_->Moving_Map_Goto_Geocode(north));
  const TRecorridoSim& straight = engine_->Lugares().Navegacion().Guia().Recorrido();
  for (const TManiobraSim& m : straight.maniobras) EXPECT_STRNE(m.calle.c_str(), "Harbour Street");
  EXPECT_TRUE(straight.carriles.empty());
  EXPECT_TRUE(straight.senyales.empty());
  // A destination where the position already is: arrived at once.
  TGeoCode here;
  here.tipo = 2;
  here.nombre = "Right here";
  ASSERT_TRUE(engine_->GetPosicionActual(here.punto));
  EXPECT_TRUE(engine_->Moving_Map_Goto_Geocode(here));
  EXPECT_FALSE(engine_->Lugares().Navegacion().Activa());
  EXPECT_TRUE(Journal("navigation: ended (arrived)"));
}

TEST_F(PlacesTest, TheTownsLanesAndSignAreOnlyForTheTurnTheyWereMadeFor) {
  // The town's lanes and sign at the Market Street corner are for the right turn into Harbour
  // Street coming from the south. A route that turns there another way, or comes from the
  // north, is told neither, nor does its banner show them while it approaches the corner.
  const struct {
    const char* name;
    TPuntoCoord start;
    double heading;
    TPuntoCoord destination;
    int32_t kind;  // of the turn at the corner
    const char* lanes;
    const char* sign;
  } cases[] = {
      {"right from the south", TPuntoCoord(-28.0, 45.996), 0, TPuntoCoord(-27.993, 46.0), 2, "g1a1C",
       "[B12] Harbour Street|Kestrel Lighthouse"},
      {"left from the south", TPuntoCoord(-28.0, 45.996), 0, TPuntoCoord(-28.008, 46.0), 1, "", ""},
      {"left from the north", TPuntoCoord(-28.0, 46.0035), 180, TPuntoCoord(-27.993, 46.0), 1, "", ""},
  };
  TVirtualClock clock(1000);
  Arranca();
  TVisor_VelmoraTarvo* visor = engine_->Visor();
  ASSERT_NE(visor, nullptr);
  visor->IniciaSimulacion();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(visor->MuevePosicion(c.start, c.heading));
    visor->Pulso();
    TGeoCode place;
    place.tipo = 2;
    place.nombre = "Harbour side";
    place.punto = c.destination;
    ASSERT_TRUE(engine_->Moving_Map_Goto_Geocode(place));
    const TRecorridoSim& r = engine_->Lugares().Navegacion().Guia().Recorrido();
    ASSERT_GE(r.maniobras.size(), 2u);
    EXPECT_EQ(r.maniobras[0].tipo, c.kind);
    EXPECT_STREQ(r.maniobras[0].calle.c_str(), "Harbour Street");
    EXPECT_LT(DistanciaMetros(r.maniobras[0].punto, TPuntoCoord(-28.0, 46.0)), 1.0);
    EXPECT_EQ(r.carriles.empty(), c.lanes[0] == 0);
    EXPECT_EQ(r.senyales.empty(), c.sign[0] == 0);
    // 100 m before the corner the banner shows the turn with these lanes and this sign, or
    // the turn's own instruction.
    const double corner = r.maniobras[0].distancia;
    TValCampo lanes, sign;
    for (int i = 0; i < 600 && engine_->Lugares().Navegacion().Activa(); i++) {
      clock.Advance(200);
      visor->Pulso();
      if (visor->EstadoSimulacion().distancia >= corner - 100) break;
    }
    ASSERT_GE(visor->EstadoSimulacion().distancia, corner - 100);
    ASSERT_LT(visor->EstadoSimulacion().distancia, corner - 50);
    engine_->Retorna_Val_Campo_Global(364, lanes);
    engine_->Retorna_Val_Campo_Global(318, sign);
    EXPECT_STREQ(lanes.texto.c_str(), c.lanes);
    if (c.sign[0])
      EXPECT_STREQ(sign.texto.c_str(), c.sign);
    else
      EXPECT_STREQ(sign.texto.c_str(), (DString(":") << r.maniobras[0].texto).c_str());
  }
}

TEST_F(PlacesTest, TheDriveKeepsItsLowestAndHighestAltitudeAndItsClimb) {
  TVirtualClock clock(1000);
  Arranca();
  TVisor_VelmoraTarvo* visor = engine_->Visor();
  ASSERT_NE(visor, nullptr);
  visor->IniciaSimulacion();
  double lowest = 1e9, highest = -1e9;
  for (int step = 0; step < 300; step++) {
    clock.Advance(1000);
    visor->Pulso();
    const double alt = Campo(*engine_, 41);
    lowest = std::min(lowest, alt);
    highest = std::max(highest, alt);
    // The lowest and the highest so far hold the altitude now between them.
    EXPECT_LE(Campo(*engine_, 12), alt + 1e-6) << step;
    EXPECT_GE(Campo(*engine_, 13), alt - 1e-6) << step;
  }
  ASSERT_GT(highest, lowest) << "the demo drive goes up and down";
  EXPECT_NEAR(Campo(*engine_, 12), lowest, 1e-6);
  EXPECT_NEAR(Campo(*engine_, 13), highest, 1e-6);
  EXPECT_GE(Campo(*engine_, 10), highest - lowest - 1e-6);  // climbed at least the difference
  EXPECT_GT(Campo(*engine_, 11), 0);
}
