// The GPS simulation on virtual time: the drive along the demo route (speeding up, the stop,
// the turn), the live fields it fills (speed, heading, next manoeuvre, lanes, sign, cameras,
// satellites, battery, track cursor), the repaint requests and Actu_Pantalla, a route set
// from outside and an empty one.
#include <cmath>
#include <string>
#include <vector>

#include "ViewerFixture.h"

namespace {

int gRepintados = 0;
bool gAhora = true;
void CuentaRepintado(void* /*user*/, bool now) {
  gRepintados++;
  gAhora = now;
}

class SimulationTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    gRepintados = 0;
    engine_->SetCallbackInvalidate(&CuentaRepintado, nullptr);
    visor_->IniciaSimulacion();
  }
  TValCampo Lee(TEnumCampo f) {
    TValCampo v;
    engine_->Retorna_Val_Campo_Global(f, v);
    return v;
  }
  // One beat step of 200 ms.
  void Paso() {
    clock_.Advance(200);
    visor_->Pulso();
  }
  struct Muestra {
    TEstadoSim e;
    TValCampo velocidad, rumbo, siguiente, carriles, senyal, camara, distCamara, instruccion;
    bool barra = false;
    double radarCamara = 0;
  };
  // Drives for seconds, recording every step.
  std::vector<Muestra> Conduce(double segundos) {
    std::vector<Muestra> out;
    for (int i = 0; i < segundos * 5; i++) {
      Paso();
      Muestra m;
      m.e = visor_->EstadoSimulacion();
      m.velocidad = Lee(21);
      m.rumbo = Lee(47);
      m.siguiente = Lee(300);
      m.carriles = Lee(364);
      m.senyal = Lee(318);
      m.camara = Lee(319);
      m.distCamara = Lee(351);
      m.instruccion = Lee(308);
      m.barra = engine_->SpeedRadarBar_Visible();
      m.radarCamara = visor_->radarBar.camara;
      out.push_back(m);
    }
    return out;
  }
};

TEST_F(SimulationTest, TheDriveSpeedsUpStopsOnceSlowsForTheTurnAndFollowsTheRoute) {
  const TEstadoSim inicio = visor_->EstadoSimulacion();
  ASSERT_TRUE(inicio.valido);
  EXPECT_DOUBLE_EQ(inicio.punto.x, -28.0);
  EXPECT_DOUBLE_EQ(inicio.punto.y, 45.995);
  EXPECT_EQ(inicio.velocidad, 0);
  const std::vector<Muestra> m = Conduce(120);
  // Speeding up at 1.5 m/s² (5.4 km/h a second) from the start.
  EXPECT_NEAR(m[24].e.velocidad, 27, 3);  // 5 s
  EXPECT_NEAR(m[24].velocidad.numero, m[24].e.velocidad, 0.5);
  double maxMarket = 0, paradoDesde = -1, parado = 0, enGiro = 1e9;
  bool girado = false;
  for (size_t i = 0; i < m.size(); i++) {
    const TEstadoSim& e = m[i].e;
    ASSERT_TRUE(e.valido);
    if (e.distancia < 540) {
      maxMarket = std::max(maxMarket, e.velocidad);
      EXPECT_NEAR(e.punto.x, -28.0, 1e-9);  // on Market Street
      EXPECT_NEAR(e.rumbo, 0, 1e-6);
      EXPECT_NEAR(m[i].siguiente.numero, 556 - e.distancia, 2);
      EXPECT_STREQ(m[i].instruccion.texto.c_str(), "Turn right into Harbour Street");
    }
    if (e.velocidad == 0 && e.distancia > 10 && e.distancia < 500) {
      if (paradoDesde < 0) paradoDesde = e.distancia;
      parado += 0.2;
    }
    if (std::fabs(e.distancia - 556) < 6) enGiro = std::min(enGiro, e.velocidad);
    if (e.distancia > 600 && e.distancia < 800) {
      girado = true;
      EXPECT_NEAR(e.rumbo, 90, 0.5);
      EXPECT_NEAR(e.punto.y, 46.0, 1e-9);
    }
  }
  EXPECT_LE(maxMarket, 50.5);
  EXPECT_GT(maxMarket, 45);
  EXPECT_NEAR(paradoDesde, 250, 2);
  EXPECT_NEAR(parado, 8, 0.5);
  EXPECT_LE(enGiro, TSimulacionGPS::kVelocidadGiro + 0.5);
  EXPECT_TRUE(girado);
}

TEST_F(SimulationTest, LanesSignAndCamerasShowAtTheirPlaces) {
  const TRecorridoSim& r = visor_->Simulacion().Recorrido();
  ASSERT_EQ(r.maniobras.size(), 4u);
  ASSERT_EQ(r.camaras.size(), 2u);
  const double giro1 = r.maniobras[1].distancia, giro2 = r.maniobras[2].distancia, cam = r.camaras[0].distancia;
  EXPECT_NEAR(giro1, 556, 1);
  EXPECT_NEAR(cam, 865, 2);
  const std::vector<Muestra> m = Conduce(150);
  bool carriles1 = false, carriles2 = false, senyal = false, aviso = false;
  for (const Muestra& x : m) {
    const double s = x.e.distancia;
    const std::string lanes = x.carriles.texto.c_str();
    const std::string sign = x.senyal.texto.c_str();
    // Lanes and signs over the 300 m before the two junctions, while the banner shows their
    // turn (it moves on to the next manoeuvre half a metre before a junction).
    if (s >= giro1 - 299 && s < giro1 - 0.5) {
      EXPECT_EQ(lanes, "g1a1C") << s;
      EXPECT_EQ(sign.rfind("[B12] Harbour Street", 0), 0u) << s;
      carriles1 = senyal = true;
    }
    if (s < 250) {
      EXPECT_EQ(lanes, "") << s;
      EXPECT_EQ(sign, ":Turn right into Harbour Street") << s;
    }
    if (s > giro2 - 299 && s < giro2 - 0.5) {
      EXPECT_EQ(lanes, "F1b") << s;
      carriles2 = true;
    }
    // The first camera, 865 m along the route.
    if (s < cam) {
      EXPECT_NEAR(x.distCamara.numero, cam - s, 1) << s;
      if (cam - s > 501) {
        EXPECT_EQ(x.camara.numero, 0) << s;
      }
      if (cam - s < 499) {
        EXPECT_GT(x.camara.numero, 0) << s;
        EXPECT_NE(x.camara.bitmap, nullptr);
        EXPECT_TRUE(x.barra);
        EXPECT_EQ(x.radarCamara, 50);
        aviso = true;
      }
    }
  }
  EXPECT_TRUE(carriles1 && carriles2 && senyal && aviso);
  // Past the last camera: none ahead.
  Conduce(200);
  double dist = 0;
  for (int i = 0; i < 400 && visor_->EstadoSimulacion().distancia < 2100; i++) Paso();
  dist = visor_->EstadoSimulacion().distancia;
  if (dist > 1900) {
    EXPECT_LT(Lee(351).numero, 0);
  }
}

TEST_F(SimulationTest, RepaintRequestsAndActuPantallaFollowTheMovement) {
  EXPECT_TRUE(visor_->Actu_Pantalla());  // the start placed the position
  EXPECT_FALSE(visor_->Actu_Pantalla());
  gRepintados = 0;
  // Within 200 ms nothing is stepped; then the drive moves and asks once, never at once.
  clock_.Advance(100);
  EXPECT_FALSE(visor_->Pulso());
  clock_.Advance(1900);
  EXPECT_TRUE(visor_->Pulso());
  EXPECT_EQ(gRepintados, 1);
  EXPECT_FALSE(gAhora);
  EXPECT_TRUE(engine_->Actu_Pantalla());
  EXPECT_FALSE(engine_->Actu_Pantalla());
  // The beat drives it.
  clock_.Advance(200);
  TBasePostExecute::BeatTimer();
  EXPECT_EQ(gRepintados, 2);
  EXPECT_TRUE(visor_->Actu_Pantalla());
  // Held: no movement, no request.
  visor_->RetenerSimulacion(true);
  visor_->Pulso();
  const int antes = gRepintados;
  for (int i = 0; i < 10; i++) Paso();
  EXPECT_EQ(gRepintados, antes);
  EXPECT_FALSE(visor_->Actu_Pantalla());
  // Standing at the stop: no requests either.
  visor_->RetenerSimulacion(false);
  for (int i = 0; i < 200 && !(visor_->EstadoSimulacion().velocidad == 0 && visor_->EstadoSimulacion().distancia > 100); i++)
    Paso();
  ASSERT_EQ(visor_->EstadoSimulacion().velocidad, 0);
  const int parado = gRepintados;
  Paso();
  Paso();
  EXPECT_EQ(gRepintados, parado);
}

TEST_F(SimulationTest, TheSkyGpsStateTrackObjectsAndChartCursorAreLive) {
  Conduce(20);
  EXPECT_EQ(Lee(330).numero, 6);
  // The state's name reads in the language in force.
  EXPECT_STREQ(Lee(330).texto.c_str(), "Simulating");
  ASSERT_TRUE(engine_->CambiaIdioma(1));
  Conduce(1);
  EXPECT_STREQ(Lee(330).texto.c_str(), "Simulando");
  ASSERT_TRUE(engine_->CambiaIdioma(0));
  Conduce(1);
  const std::vector<TInfoSatelite>& sats = visor_->Satelites();
  ASSERT_EQ(sats.size(), 10u);
  int enUso = 0;
  for (const TInfoSatelite& s : sats) {
    enUso += s.enUso;
    EXPECT_GE(s.azimut, 0);
    EXPECT_LT(s.azimut, 360);
    EXPECT_GE(s.elevacion, 0);
    EXPECT_LE(s.elevacion, 90);
  }
  EXPECT_EQ(Lee(379).numero, enUso);
  TValCampo track = Lee(355), ruta = Lee(356);
  EXPECT_TRUE(track.tieneObjeto);
  EXPECT_EQ(track.objeto, engine_->Pueblo().Track());
  EXPECT_EQ(ruta.objeto, engine_->Pueblo().Ruta());
  const double s = visor_->EstadoSimulacion().distancia;
  EXPECT_NEAR(Lee(309).numero, s, 1);
  EXPECT_GT(s, 50);
  // The animation follows the drive along the track's times.
  TDatos_Velmora* datos = engine_->GetDatos();
  ASSERT_NE(datos, nullptr);
  EXPECT_EQ(datos->GetAnimationTrack(), engine_->Pueblo().Track());
  const int64_t t1 = datos->GetAnimationTime().ms;
  Conduce(5);
  EXPECT_GT(datos->GetAnimationTime().ms, t1);
  TGeoCode aqui;
  EXPECT_TRUE(engine_->GetGeocode(aqui, 0));
  EXPECT_STREQ(Lee(46).texto.c_str(), "Market Street");
  // Destination: the distance left and the time it takes at the profile's speeds.
  const TEstadoSim& e = visor_->EstadoSimulacion();
  EXPECT_NEAR(Lee(15).numero, (visor_->Simulacion().Longitud() - e.distancia) / 1000.0, 0.05);  // km
  EXPECT_NEAR(Lee(16).numero, e.segundosRestantes, 0.01);
  EXPECT_LT(e.segundosRestantes, visor_->Simulacion().Duracion());
  EXPECT_GT(e.segundosRestantes, 60);
  EXPECT_EQ(Lee(17).texto.Strlen(), 5);
}

TEST_F(SimulationTest, TheBatteryIsReadFromThePowerSupplyFolder) {
  const std::string base = std::string(ONDREL_FIXTURES) + "/power_supply/";
  EXPECT_EQ(LeeBateria((base + "charging").c_str()), -64);
  EXPECT_EQ(LeeBateria((base + "battery").c_str()), 37);
  EXPECT_EQ(LeeBateria((base + "none").c_str()), -100);
  EXPECT_EQ(LeeBateria((base + "no-such-folder").c_str()), -100);
  visor_->SetCarpetaBateria((base + "battery").c_str());
  clock_.Advance(10000);
  visor_->Pulso();
  EXPECT_EQ(Lee(98).numero, 37);
  visor_->SetCarpetaBateria((base + "none").c_str());
  clock_.Advance(10000);
  visor_->Pulso();
  EXPECT_EQ(Lee(98).numero, -100);
}

// Lanes and a sign belong to their manoeuvre: while another manoeuvre comes first, the state
// shows none, even within 300 m of theirs.
TEST(SimulationLanes, LanesAndSignAreThoseOfTheNextManoeuvre) {
  TRecorridoSim r;
  r.puntos = {TPuntoCoord(-28.005, 45.996), TPuntoCoord(-28.005, 46.004)};
  TManiobraSim primera, segunda;
  primera.distancia = 100;
  primera.tipo = 1;
  segunda.distancia = 250;
  segunda.tipo = 2;
  r.maniobras = {primera, segunda};
  TCarrilesSim carriles;
  carriles.distancia = 250;
  carriles.carriles = "a1B";
  TSenyalSim senyal;
  senyal.distancia = 250;
  senyal.texto = "Quay";
  r.carriles = {carriles};
  r.senyales = {senyal};
  TSimulacionGPS sim;
  sim.SetRecorrido(r);
  const struct {
    double at;
    const char* lanes;
    const char* sign;
  } cases[] = {{0, "", ""}, {99, "", ""}, {101, "a1B", "Quay"}, {249, "a1B", "Quay"}, {251, "", ""}};
  for (const auto& c : cases) {
    const TEstadoSim e = sim.EstadoEn(c.at);
    EXPECT_STREQ(e.carriles.c_str(), c.lanes) << c.at;
    EXPECT_STREQ(e.senyal.c_str(), c.sign) << c.at;
  }
}

// A route's arrival lies at its end as the route measured it, however its points add up: a
// point repeated a few millimetres on, or sums that differ in the last digits, leave the arrival
// the manoeuvre of the last stretch, with its distance, up to the end.
TEST(SimulationArrival, TheArrivalIsTheManoeuvreOfTheLastStretch) {
  const TPuntoCoord a(-28.005, 45.996), b(-28.005, 46.0), c(-28.001, 46.0);
  const struct {
    const char* what;
    std::vector<TPuntoCoord> points;
  } cases[] = {
      {"plain", {a, b, c}},
      {"the end repeated a few millimetres on", {a, b, c, TPuntoCoord(c.x + 5e-8, c.y)}},
      {"a corner repeated", {a, b, TPuntoCoord(b.x + 5e-8, b.y), c}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    TRecorridoSim r;
    r.puntos = k.points;
    r.unaVez = true;
    double whole = 0;
    for (size_t i = 1; i < k.points.size(); i++) whole += DistanciaMetros(k.points[i - 1], k.points[i]);
    TManiobraSim turn, arrival;
    turn.distancia = DistanciaMetros(a, b);
    turn.tipo = 2;
    turn.texto = "Turn right into Quay";
    arrival.distancia = whole;
    arrival.tipo = 6;
    arrival.texto = "Arrive at Quay 7";
    r.maniobras = {turn, arrival};
    TSimulacionGPS sim;
    sim.SetRecorrido(r);
    ASSERT_EQ(sim.Recorrido().maniobras.size(), 2u);
    for (double at : {turn.distancia + 1, whole - 100, whole - 1, sim.Longitud()}) {
      const TEstadoSim e = sim.EstadoEn(at);
      ASSERT_EQ(e.maniobra, 1) << at;
      EXPECT_STREQ(sim.Recorrido().maniobras[1].texto.c_str(), "Arrive at Quay 7");
      EXPECT_NEAR(e.distManiobra, e.restante, 0.01) << at;
    }
  }
}

// The trip's averages and its maximum come from the same steps, however far apart the beat
// steps them: the average never exceeds the maximum, and it is the distance over the time.
TEST_F(SimulationTest, TheTripsAveragesStayWithinItsMaximumWhateverTheBeat) {
  auto recorrida = [this]() {
    const TEstadoSim& e = visor_->EstadoSimulacion();
    return e.vuelta * visor_->Simulacion().Longitud() + e.distancia;
  };
  const double inicio = recorrida();
  const int pasos[] = {200, 500, 1000, 350};
  double segundos = 0;
  for (int i = 0; i < 360; i++) {
    const int ms = pasos[i % 4];
    clock_.Advance(ms);
    segundos += ms / 1000.0;
    visor_->Pulso();
    const double media = Lee(7).numero, mediaMov = Lee(8).numero, maxima = Lee(9).numero;
    EXPECT_LE(media, maxima + 1e-9) << i;
    EXPECT_LE(mediaMov, maxima + 1e-9) << i;
  }
  const double recorrido = recorrida() - inicio;
  ASSERT_GT(recorrido, 1000);
  EXPECT_NEAR(Lee(7).numero, recorrido / segundos * 3.6, 3);
  EXPECT_NEAR(Lee(3).numero, segundos, 2);
}

TEST_F(SimulationTest, ARouteSetFromOutsideIsDrivenWithItsLimitsAndAnEmptyOneStopsTheDrive) {
  TRecorridoSim r;
  r.nombre = "Short";
  r.puntos = {TPuntoCoord(-28.005, 45.996), TPuntoCoord(-28.005, 46.004)};
  r.limites = {30};
  TManiobraSim llegada;
  llegada.distancia = 889;
  llegada.tipo = 6;
  llegada.texto = "Arrive";
  r.maniobras = {llegada};
  visor_->SetRecorridoSimulacion(r);
  EXPECT_NEAR(visor_->Simulacion().Longitud(), 889.6, 1);
  double max = 0;
  for (const Muestra& m : Conduce(60)) {
    max = std::max(max, m.e.velocidad);
    EXPECT_NEAR(m.e.punto.x, -28.005, 1e-9);
  }
  EXPECT_LE(max, 30.01);
  EXPECT_GT(max, 29);
  // Non-finite points are left out; fewer than two points: no drive, no position.
  TRecorridoSim vacio;
  vacio.puntos = {TPuntoCoord(std::nan(""), 46), TPuntoCoord(-28, 46)};
  visor_->SetRecorridoSimulacion(vacio);
  Paso();
  EXPECT_FALSE(visor_->EstadoSimulacion().valido);
  TGeoCode aqui;
  EXPECT_FALSE(engine_->GetGeocode(aqui, 0));
  EXPECT_EQ(Lee(21).numero, 0);
  EXPECT_LT(Lee(351).numero, 0);
  Pinta();  // nothing to mark: no crash
}

}  // namespace

// The receiver: the drive is the receiver (6); held, it has none until command 201 connects
// one, which steps through connecting, searching (the sky seen, nothing in use) to a fix with
// its precision; the drive going on again takes over. The sky's signal follows the elevation.
TEST_F(SimulationTest, AHeldDriveLetsCommand201ConnectTheReceiverStepByStep) {
  Paso();
  EXPECT_EQ(Lee(330).numero, 6);
  EXPECT_EQ(visor_->EstadoGPS(), 6);
  EXPECT_TRUE(visor_->CieloVisible());
  EXPECT_GT(visor_->PrecisionGPS(), 0);
  visor_->RetenerSimulacion(true);
  struct Step {
    double afterMs;
    int32_t state;
    bool sky;
    bool inUse;
  };
  const Step steps[] = {{200, 1, false, false}, {0, 2, false, false}, {2000, 3, true, false},
                        {2000, 5, true, true},  {4000, 5, true, true}};
  for (size_t i = 0; i < sizeof steps / sizeof steps[0]; i++) {
    const Step& s = steps[i];
    if (i == 1) {
      TCommandVelmoraadv connect(201, "");
      visor_->EjecutaComanda(connect);
    }
    clock_.Advance(s.afterMs);
    visor_->Pulso();
    EXPECT_EQ(Lee(330).numero, s.state) << i;
    EXPECT_EQ(visor_->CieloVisible(), s.sky) << i;
    EXPECT_EQ(visor_->Satelites().empty(), !s.sky) << i;
    bool anyInUse = false;
    for (const TInfoSatelite& sat : visor_->Satelites()) anyInUse = anyInUse || sat.enUso;
    EXPECT_EQ(anyInUse, s.inUse) << i;
    EXPECT_EQ(visor_->PrecisionGPS() > 0, s.state == 5) << i;
    EXPECT_EQ(Lee(363).numero > 0, s.inUse) << i;
  }
  // A second connect while connected changes nothing.
  TCommandVelmoraadv again(201, "");
  visor_->EjecutaComanda(again);
  Paso();
  EXPECT_EQ(Lee(330).numero, 5);
  visor_->RetenerSimulacion(false);
  Paso();
  EXPECT_EQ(Lee(330).numero, 6);
  // Higher satellites come through stronger, and no constellation is left out.
  std::vector<TInfoSatelite> sky = visor_->Satelites();
  std::vector<int> kinds(5, 0);
  for (const TInfoSatelite& a : sky) {
    if (a.tipo >= 0 && a.tipo < 5) kinds[static_cast<size_t>(a.tipo)]++;
    for (const TInfoSatelite& b : sky) {
      if (a.elevacion >= b.elevacion + 20) {
        EXPECT_GT(a.senyal, b.senyal) << a.numero << " " << b.numero;
      }
    }
  }
  for (int n : kinds) EXPECT_GT(n, 0);
}

// A scripted sky replaces the simulated one, precision and display flag included.
TEST_F(SimulationTest, AScriptedSkyStandsInForTheSimulatedOne) {
  TInfoSatelite one;
  one.numero = 42;
  one.senyal = 33.5f;
  one.enUso = true;
  visor_->SetCieloGuion({one}, 2.4, false);
  Paso();
  ASSERT_EQ(visor_->Satelites().size(), 1u);
  EXPECT_EQ(visor_->Satelites()[0].numero, 42);
  EXPECT_DOUBLE_EQ(visor_->PrecisionGPS(), 2.4);
  EXPECT_FALSE(visor_->CieloVisible());
  EXPECT_EQ(Lee(379).numero, 1);
  visor_->QuitaCieloGuion();
  Paso();
  EXPECT_EQ(visor_->Satelites().size(), 10u);
  EXPECT_TRUE(visor_->CieloVisible());
}
