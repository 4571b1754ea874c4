// The viewer's drawing: the town map through the SVG plug-in at two scales and after a pan,
// turned and foreshortened; the marker at the gadget's point along the heading; track and
// route; paints from the frame cache and zoom-held paints without the plug-in; bad maps, a
// missing plug-in and absurd input.
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "../../common/TempFolder.h"
#include "DibIGformat.h"
#include "ViewerFixture.h"
#include "engine/ElementosDatos.h"
#include "engine/Propiedades.h"
#include "engine/viewer/FuenteMapa.h"
#include "engine/viewer/PerfilTrack.h"

namespace {

// Colours of the town map and the layers (BGRA without alpha).
constexpr uint32_t kTierra = 0xEFE9DC;
constexpr uint32_t kCalleBlanca = 0xFFFFFF;
constexpr uint32_t kCalleAmarilla = 0xFDE68A;  // Harbour Street (a main road)
constexpr uint32_t kFondo = 0xE4E0D8;
constexpr uint32_t kRejilla = 0xC8C2B8;
constexpr uint32_t kCielo = 0xC0DCF0;
constexpr uint32_t kRuta = 0x9020B0;
constexpr uint32_t kTrack = 0x2080D0;

// The marker's blue (its edges are smoothed when it is turned).
bool Azul(uint32_t p) { return (p & 0xFF) > 200 && ((p >> 16) & 0xFF) < 120; }

constexpr double kPi = 3.14159265358979323846;

// The pixel column of a longitude in a flat north-up view of the fixture (400 wide) centred at
// lon0, at ground metres per pixel mpp and latitude lat.
double Columna(double lon, double lon0, double lat, double mpp) {
  const double merc = (lon - lon0) * kPi / 180.0 * kRadioMercator;
  return 200 + merc / (mpp / std::cos(lat * kPi / 180.0));
}

class DrawingTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    DString error;
    ASSERT_TRUE(visor_->AbreMapaPueblo(error)) << error.c_str();
  }
  void TearDown() override {
    TFuenteMapa::SetCarpetaPlugIns(nullptr);
    ViewerTest::TearDown();
  }
  // Saves the picture when ONDREL_VIEWER_PICTURES names a folder (to look at it).
  void Guarda(const char* name) {
    const char* folder = std::getenv("ONDREL_VIEWER_PICTURES");
    if (!folder) return;
    TDibIGformat f;
    f.CopyFrom(bmp_);
    f.Guarda(TStringNomFitx((std::string(folder) + "/" + name).c_str()));
  }
  // The first and last column of row y whose colour is near c, within [x0, x1).
  std::pair<int, int> Tramo(int y, uint32_t c, int x0 = 0, int x1 = kW, int tol = 10) const {
    int a = -1, b = -1;
    for (int x = x0; x < x1; x++)
      if (Cerca(Px(x, y), c, tol)) {
        if (a < 0) a = x;
        b = x;
      }
    return {a, b};
  }
  int PluginCalls() { return visor_->Fuente().LlamadasZona(); }
};

TEST_F(DrawingTest, MarketStreetLiesWhereTheScaleAndCentrePutItAtTwoScalesAndAfterAPan) {
  // Centred 100 m west of Market Street (lon -28.0) at 2 and at 8 metres per pixel.
  const double lon0 = -28.0013, lat = 46.002;
  for (int32_t paso : {3, 4}) {
    SCOPED_TRACE(paso);
    VistaFija(TPuntoCoord(lon0, lat), paso);
    const int antes = PluginCalls();
    Pinta();
    EXPECT_EQ(PluginCalls(), antes + 1);  // a new scale is a new render
    const double mpp = TVisor_VelmoraTarvo::Escalas()[static_cast<size_t>(paso)];
    const double esperada = Columna(-28.0, lon0, lat, mpp);
    const int e = static_cast<int>(Columna(-28.0, lon0, lat, TVisor_VelmoraTarvo::Escalas()[static_cast<size_t>(paso)]));
    const auto calle = Tramo(150, kCalleBlanca, e - 8, e + 9, 4);
    ASSERT_GE(calle.first, 0);
    EXPECT_NEAR((calle.first + calle.second) / 2.0, esperada, 2.0);
    // The street is 18 Mercator metres wide on the drawing: fewer pixels at a coarser scale.
    const double ancho = 18 * std::cos(lat * kPi / 180) / mpp;
    EXPECT_NEAR(calle.second - calle.first + 1, ancho, 2.5);
    EXPECT_GT(Cuenta(kTierra), kW * kH / 4);
  }
  Guarda("town-4m.png");
  // A drag of 60 pixels to the left moves the street with it and leaves the position.
  visor_->SetPasoEscala(3);
  Pinta();
  const int e = static_cast<int>(Columna(-28.0, lon0, lat, 2.0));
  const auto antes = Tramo(150, kCalleBlanca, e - 8, e + 9, 4);
  const int llamadas = PluginCalls();
  visor_->MouseDown(300, 100, 1, 0);
  visor_->MouseMove(270, 100, 1, 0);
  visor_->MouseUp(240, 100, 1);
  Pinta();
  const auto despues = Tramo(150, kCalleBlanca, e - 68, e - 51, 4);
  EXPECT_EQ(despues.first, antes.first - 60);
  EXPECT_EQ(PluginCalls(), llamadas);  // a pan is drawn from the render of that scale
  EXPECT_FALSE(visor_->GetAutoCentro());
}

TEST_F(DrawingTest, HeadingUpTurnsTheMapAndTheMarkerSitsAtTheGadgetsPointAlongTheHeading) {
  // On Harbour Street (east-west), heading east, the view following the position.
  ASSERT_TRUE(visor_->MuevePosicion(TPuntoCoord(-28.003, 46.0), 90));
  visor_->SetAutoCentro(true);
  visor_->SetPixelPosMobile(TPointIG(120, 150), TPointIG(120, 220));
  Pinta();
  Guarda("north-up.png");
  // North up: the street runs across the marker's row; the marker points right (east).
  EXPECT_TRUE(Cerca(Px(200, 220), kCalleAmarilla));
  EXPECT_TRUE(Cerca(Px(20, 220), kCalleAmarilla));
  EXPECT_FALSE(Cerca(Px(120, 120), kCalleAmarilla));
  EXPECT_TRUE(Azul(Px(128, 220))) << std::hex << Px(128, 220);
  EXPECT_FALSE(Azul(Px(112, 220))) << std::hex << Px(112, 220);
  EXPECT_FALSE(Azul(Px(120, 212))) << std::hex << Px(120, 212);

  TCommandVelmoraadv rumboArriba(142);
  ASSERT_NE(visor_->EjecutaComanda(rumboArriba), 0);
  Pinta();
  Guarda("heading-up.png");
  // Heading up: the street now runs up the screen through the marker, which points up.
  EXPECT_TRUE(Cerca(Px(120, 150), kCalleAmarilla));
  EXPECT_FALSE(Cerca(Px(200, 220), kCalleAmarilla));
  EXPECT_FALSE(Cerca(Px(20, 220), kCalleAmarilla));
  EXPECT_TRUE(Azul(Px(120, 212))) << std::hex << Px(120, 212);
  EXPECT_FALSE(Azul(Px(120, 228))) << std::hex << Px(120, 228);
}

// The marker's blue pixels: their middle (x, y) and how many there are.
struct ManchaAzul {
  double x = 0, y = 0;
  int n = 0;
};

TEST_F(DrawingTest, TheViewStaysWhereItWasWhenItStopsFollowingThePosition) {
  // The position follows the marker's point low in the box (the skin's car position); when
  // the view stops following it (auto-centre off, the arrow cursor, a paused centring) the
  // map and the marker stay where they were, flat and in 3-D.
  // Around the marker's point only: the map has blue symbols of its own.
  const auto mancha = [this]() {
    ManchaAzul m;
    for (int y = 200; y < 280; y++)
      for (int x = 160; x < 240; x++)
        if (Azul(Px(x, y))) {
          m.x += x;
          m.y += y;
          m.n++;
        }
    if (m.n > 0) {
      m.x /= m.n;
      m.y /= m.n;
    }
    return m;
  };
  struct Case {
    const char* how;
    int32_t modo3D;
  };
  const Case cases[] = {{"auto-centre", 0}, {"cursor", 0}, {"pause", 0}, {"auto-centre", 1}, {"pause", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.how) + " 3-D " + std::to_string(c.modo3D));
    visor_->RetenerSimulacion(true);
    ASSERT_TRUE(visor_->MuevePosicion(TPuntoCoord(-28.003, 46.0), 0));
    engine_->PauseMovingMapCentering(false);
    visor_->SetAutoCentro(true);
    visor_->Set3DMode(c.modo3D);
    visor_->SetPixelPosMobile(TPointIG(200, 150), TPointIG(200, 240));
    Pinta();
    std::vector<uint32_t> antes;
    for (int y = 0; y < kH; y++)
      for (int x = 0; x < kW; x++) antes.push_back(Px(x, y));
    const ManchaAzul a = mancha();
    ASSERT_GT(a.n, 20);
    ASSERT_NEAR(a.y, 240, 4);
    if (std::string(c.how) == "auto-centre") {
      TCommandVelmoraadv ac(2512);
      ASSERT_NE(visor_->EjecutaComanda(ac), 0);
      EXPECT_FALSE(visor_->GetAutoCentro());
    } else if (std::string(c.how) == "cursor") {
      TCommandVelmoraadv cursor(130);
      ASSERT_NE(visor_->EjecutaComanda(cursor), 0);
      EXPECT_TRUE(visor_->GetCursorFlecha());
    } else {
      engine_->PauseMovingMapCentering(true);
    }
    Pinta();
    const ManchaAzul b = mancha();
    EXPECT_NEAR(b.x, a.x, 1.5);
    EXPECT_NEAR(b.y, a.y, 1.5);
    if (c.modo3D == 0) {
      // Flat, the whole picture is the same (the arrow cursor's cross aside).
      int distintos = 0;
      for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++)
          if (!Cerca(Px(x, y), antes[static_cast<size_t>(y * kW + x)])) distintos++;
      EXPECT_LT(distintos, kW * kH / 100);
    }
    if (visor_->GetCursorFlecha()) {
      TCommandVelmoraadv cursor(130);
      visor_->EjecutaComanda(cursor);
    }
  }
  engine_->PauseMovingMapCentering(false);
  visor_->Set3DMode(0);
}

TEST_F(DrawingTest, NightModeDarkensTheMap) {
  VistaFija(TPuntoCoord(-28.0013, 46.002));
  Pinta();
  const uint32_t dia = Px(20, 20);
  TCommandVelmoraadv noche(129, "1");
  ASSERT_NE(visor_->EjecutaComanda(noche), 0);
  Pinta();
  const uint32_t oscuro = Px(20, 20);
  EXPECT_LT(R(oscuro) + G(oscuro) + B(oscuro), (R(dia) + G(dia) + B(dia)) / 2);
  TCommandVelmoraadv dia2(129, "0");
  visor_->EjecutaComanda(dia2);
  Pinta();
  EXPECT_EQ(Px(20, 20), dia);
}

TEST_F(DrawingTest, TheNightMapKeepsStreetsBlocksWaterAndParksApart) {
  // The town map's day colours: land, streets (plain, main), blocks, water, park.
  const uint32_t dia[] = {kTierra, kCalleBlanca, kCalleAmarilla, 0xDDD3C3, 0xA9CDE6, 0xC8E2B4};
  const auto distancia = [](uint32_t a, uint32_t b) {
    return std::abs(R(a) - R(b)) + std::abs(G(a) - G(b)) + std::abs(B(a) - B(b));
  };
  for (size_t i = 0; i < std::size(dia); i++) {
    const uint32_t n = TVisor_VelmoraTarvo::ColorNoche(dia[i]) & 0xFFFFFFu;
    EXPECT_LT(R(n) + G(n) + B(n), (R(dia[i]) + G(dia[i]) + B(dia[i])) * 2 / 3) << std::hex << dia[i];
    for (size_t j = 0; j < i; j++)
      EXPECT_GE(distancia(n, TVisor_VelmoraTarvo::ColorNoche(dia[j]) & 0xFFFFFFu), 40)
          << std::hex << dia[i] << " " << dia[j];
  }
  // On the screen: Market Street and the land beside it, by day and by night.
  VistaFija(TPuntoCoord(-28.0013, 46.002), 3);
  Pinta();
  const int e = static_cast<int>(Columna(-28.0, -28.0013, 46.002, 2.0));
  ASSERT_TRUE(Cerca(Px(e, 150), kCalleBlanca, 4));
  int tierra = -1;  // a column of land beside the street
  for (int x = e - 60; x < e - 4 && tierra < 0; x++)
    if (Cerca(Px(x, 150), kTierra, 4)) tierra = x;
  ASSERT_GE(tierra, 0);
  TCommandVelmoraadv noche(129, "1");
  ASSERT_NE(visor_->EjecutaComanda(noche), 0);
  Pinta();
  Guarda("town-night.png");
  EXPECT_GE(distancia(Px(e, 150), Px(tierra, 150)), 40) << std::hex << Px(e, 150) << " " << Px(tierra, 150);
  TCommandVelmoraadv dia2(129, "0");
  visor_->EjecutaComanda(dia2);
}

TEST_F(DrawingTest, TheGadgetsScaleSizesTheMarker) {
  ASSERT_TRUE(visor_->MuevePosicion(TPuntoCoord(-28.003, 46.002), 0));
  visor_->SetAutoCentro(true);
  visor_->SetPixelPosMobile(TPointIG(200, 150), TPointIG(200, 150));
  for (float scale : {1.0f, 2.0f}) {
    bmp_.Fill(TColorIG(0x00FF00FFu), 255);
    IDCdir dc;
    ASSERT_TRUE(dc.BeginPaintDBuffer(&bmp_));
    visor_->RepintateI(&dc, TRectIG(0, 0, kW, kH), false, scale);
    dc.EndPaintDBuffer();
    // The arrow reaches 13 pixels above the marker's point at scale 1 (its white edge
    // included), twice that at scale 2.
    EXPECT_TRUE(Azul(Px(200, 150 - 8))) << scale;
    EXPECT_EQ(Azul(Px(200, 150 - 16)), scale > 1.5f) << scale;
  }
  visor_->RepintateI(static_cast<IDC*>(nullptr), TRectIG(0, 0, kW, kH), false, 1.0f);
}

TEST_F(DrawingTest, The3DViewsForeshortenTheMapBelowASky) {
  VistaFija(TPuntoCoord(-28.0013, 46.002));
  Pinta();
  const auto plano = Tramo(250, kCalleBlanca, 100, 300, 4);
  for (int32_t modo : {1, 2}) {
    SCOPED_TRACE(modo);
    visor_->Set3DMode(modo);
    Pinta();
    EXPECT_TRUE(Cerca(Px(200, 2), kCielo));
    EXPECT_FALSE(Cerca(Px(200, 299), kCielo));
    // Near the bottom the street is drawn wider and further out than in the flat view.
    const auto cerca = Tramo(250, kCalleBlanca, 100, 399, 4);
    ASSERT_GE(cerca.first, 0);
    EXPECT_GT(cerca.first, plano.first);
  }
  Guarda("town-3d.png");
}

TEST_F(DrawingTest, TrackAndRouteAreDrawnOverTheMapWithTheNextManoeuvrePoint) {
  // The route runs east along Harbour Street (lat 46.0).
  VistaFija(TPuntoCoord(-27.995, 46.0));
  Pinta();
  EXPECT_TRUE(Cerca(Px(200, 150), kRuta, 20));
  EXPECT_TRUE(Cerca(Px(60, 150), kRuta, 20));
  EXPECT_FALSE(Cerca(Px(200, 120), kRuta, 20));
  // A track of ours opened from a file, along lat 46.001 (25 pixels north at 2 m per pixel,
  // Mercator 1.44 x ground).
  TempFolder tmp("viewer");
  const std::string f = tmp.path() + "/walk.json";
  std::ofstream(f) << R"({"name": "Walk", "points": [{"p": [-28.0, 46.001]}, {"p": [-27.99, 46.001]}]})";
  VectorS<TStringNomFitx> files;
  files.Add(TStringNomFitx(f.c_str()));
  ASSERT_TRUE(engine_->Abre_Archivos(files, TPointIG(10, 10), 0));
  Pinta();
  Guarda("track-route.png");
  const double dy = (MercatorY(46.001) - MercatorY(46.0)) / (2.0 / std::cos(46.0 * kPi / 180));
  EXPECT_TRUE(Cerca(Px(200, 150 - static_cast<int>(std::lround(dy))), kTrack, 20));
  // The drive started: the next manoeuvre (the turn into Harbour Street) is ringed.
  visor_->RetenerSimulacion(false);
  visor_->IniciaSimulacion();
  VistaFija(TPuntoCoord(-28.0, 46.0));
  Pinta();
  EXPECT_TRUE(Cerca(Px(200, 150), 0xFFFFFF, 4));   // the ring's white middle
  EXPECT_TRUE(Cerca(Px(208, 150), kRuta, 40));      // its rim
}

TEST_F(DrawingTest, CheckedTracksAndRoutesOfTheDataAreDrawnInTheirColours) {
  TempFolder tmp("viewer");
  const std::string f = tmp.path() + "/data.json";
  std::ofstream(f) << R"({"items": [{"kind": "track", "name": "Green", "colour": "#10C040",
                         "points": [[-28.0, 46.001], [-27.99, 46.001]]}]})";
  DString error;
  TManagerFiles* file = engine_->CargaArchivoDatos(TStringNomFitx(f.c_str()), error);
  ASSERT_NE(file, nullptr) << error.c_str();
  VistaFija(TPuntoCoord(-27.995, 46.0));
  const double dy = (MercatorY(46.001) - MercatorY(46.0)) / (2.0 / std::cos(46.0 * kPi / 180));
  const int32_t y = 150 - static_cast<int>(std::lround(dy));
  Pinta();
  EXPECT_TRUE(Cerca(Px(200, y), 0x10C040, 20));
  // Unchecked, the track goes from the map; so does everything of an unchecked file.
  bool reselect = false;
  file->Hijo(0)->Desactiva(reselect);
  Pinta();
  EXPECT_FALSE(Cerca(Px(200, y), 0x10C040, 20));
  file->Hijo(0)->Activa();
  file->Desactiva(reselect);
  Pinta();
  EXPECT_FALSE(Cerca(Px(200, y), 0x10C040, 20));
  // The town's route (along lat 46.0 here) shows while its row is checked.
  EXPECT_TRUE(Cerca(Px(200, 150), kRuta, 20));
  engine_->Pueblo().Ruta()->Desactiva(reselect);
  Pinta();
  EXPECT_FALSE(Cerca(Px(200, 150), kRuta, 20));
}

TEST_F(DrawingTest, AStillViewPaintsFromTheFrameCacheAndZoomHeldPaintsNeverCallThePlugIn) {
  VistaFija(TPuntoCoord(-28.0013, 46.002));
  Pinta();
  const int composiciones = visor_->Composiciones();
  const int llamadas = PluginCalls();
  Pinta();
  EXPECT_EQ(visor_->Composiciones(), composiciones);
  // Zoom in while the button is held: the old render is stretched, no plug-in call.
  TEngineJournal::Global().Clear();
  TCommandVelmoraadv zoomIn(101);
  visor_->EjecutaComanda(zoomIn);
  Pinta(true);
  EXPECT_EQ(PluginCalls(), llamadas);
  EXPECT_FALSE(TEngineJournal::Global().Contains("map drawn by the plug-in"));
  const auto estirada = Tramo(150, kCalleBlanca, 100, 399, 4);
  // The released button: a render at the new scale.
  Pinta(false);
  EXPECT_EQ(PluginCalls(), llamadas + 1);
  EXPECT_TRUE(TEngineJournal::Global().Contains("map drawn by the plug-in"));
  const auto nueva = Tramo(150, kCalleBlanca, 100, 399, 4);
  EXPECT_NEAR(estirada.first, nueva.first, 2);
}

TEST_F(DrawingTest, ABrokenMapOrAMissingPlugInLeavesTheGridAndOneLogLine) {
  TempFolder tmp("viewer");
  const std::string roto = tmp.path() + "/broken.svg";
  std::ofstream(roto) << "<svg width=\"10\" height=\"10\"><rect x=\"0\" y=";
  const size_t lineas = engine_->LineasLog().size();
  DString error;
  EXPECT_FALSE(visor_->AbreArchivo(TStringNomFitx(roto.c_str()), error));
  EXPECT_FALSE(error.IsEmpty());
  EXPECT_EQ(engine_->LineasLog().size(), lineas + 1);
  DString nombre;
  EXPECT_FALSE(visor_->CurrentFileName(nombre));
  VistaFija(TPuntoCoord(-28.0, 46.0));
  Pinta();
  EXPECT_GT(Cuenta(kFondo, 2), kW * kH / 2);
  EXPECT_GT(Cuenta(kRejilla, 2), 200);
  // The plug-in missing from the program's folder.
  TempFolder vacia("viewer");
  TFuenteMapa::SetCarpetaPlugIns(vacia.path().c_str());
  const size_t antes = engine_->LineasLog().size();
  EXPECT_FALSE(visor_->AbreMapaPueblo(error));
  EXPECT_EQ(engine_->LineasLog().size(), antes + 1);
  EXPECT_NE(std::string(error.c_str()).find("missing"), std::string::npos) << error.c_str();
  Pinta();
  EXPECT_GT(Cuenta(kRejilla, 2), 200);
}

TEST_F(DrawingTest, AbsurdScalesPositionsAndRectanglesAreRefusedOrLimited) {
  visor_->SetPasoEscala(1000);
  EXPECT_EQ(visor_->GetPasoEscala(), static_cast<int32_t>(TVisor_VelmoraTarvo::Escalas().size()) - 1);
  visor_->SetPasoEscala(-5);
  EXPECT_EQ(visor_->GetPasoEscala(), 0);
  visor_->ZoomWheel(INT_MAX, TPointIG(5, 5));
  visor_->ZoomWheel(INT_MIN, TPointIG(5, 5));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(visor_->SetCentro(TPuntoCoord(nan, 46)));
  EXPECT_FALSE(visor_->SetCentro(TPuntoCoord(10, 95)));
  EXPECT_FALSE(visor_->MuevePosicion(TPuntoCoord(-28, std::numeric_limits<double>::infinity()), 0));
  EXPECT_FALSE(visor_->MuevePosicion(TPuntoCoord(-28, 46), nan));
  Pinta();  // the coarsest scale: the whole town is a few pixels
  IDCdir dc;
  ASSERT_TRUE(dc.BeginPaintDBuffer(&bmp_));
  visor_->RepintateI(dc, TRectIG(10, 10, 5, 5), false);
  visor_->RepintateI(dc, TRectIG(0, 0, 100000, 100000), false);
  dc.EndPaintDBuffer();
}

TEST(PerfilTrackTest, TheTrackProfileSumsTheDistanceAlongItsPoints) {
  TTrack t("t");
  t.SetPuntos({{TPuntoCoord(0, 0), 10, 100}, {TPuntoCoord(0, 0.001), 12, 110}, {TPuntoCoord(0.001, 0.001), 9, 125}});
  TPerfilTrack p(&t);
  ASSERT_EQ(p.NumPuntosPerfil(), 3);
  EXPECT_EQ(p.PuntoPerfil(0).distancia, 0);
  EXPECT_NEAR(p.PuntoPerfil(1).distancia, 111.19, 0.1);
  EXPECT_NEAR(p.PuntoPerfil(2).distancia, 222.39, 0.1);
  EXPECT_EQ(p.PuntoPerfil(2).altitud, 9);
  EXPECT_EQ(p.PuntoPerfil(1).tiempo, 110);
  EXPECT_EQ(TPerfilTrack(nullptr).NumPuntosPerfil(), 0);
}

}  // namespace

// A waypoint is drawn with the symbol chosen for it (the flag until one is chosen), in the
// symbol's own colour.
TEST_F(DrawingTest, AWaypointIsDrawnWithItsChosenSymbol) {
  TempFolder tmp("viewer");
  const std::string f = tmp.path() + "/marks.json";
  std::ofstream(f) << R"({"items": [{"kind": "waypoint", "name": "Mark", "point": [-27.995, 46.0]}]})";
  VistaFija(TPuntoCoord(-27.995, 46.0));
  const struct {
    int32_t symbol;  // -1: none chosen
    uint32_t colour;
  } cases[] = {{-1, 0xD68910}, {2, 0xB7950B}, {3, 0xC0392B}, {1, 0x27AE60}, {0, 0xD68910}};
  std::map<uint32_t, int> without;
  Pinta();
  for (const auto& c : cases) without[c.colour] = Cuenta(c.colour, 8);
  DString error;
  TManagerFiles* file = engine_->CargaArchivoDatos(TStringNomFitx(f.c_str()), error);
  ASSERT_NE(file, nullptr) << error.c_str();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    if (c.symbol >= 0) {
      TValCampo v;
      v.numero = c.symbol;
      v.valido = true;
      ASSERT_TRUE(file->Hijo(0)->SetValorCampo(kPropCampoIcono, v, error)) << error.c_str();
    }
    Pinta();
    EXPECT_GT(Cuenta(c.colour, 8), without[c.colour] + 100);
    for (const auto& other : cases) {
      if (other.colour != c.colour) {
        EXPECT_LT(Cuenta(other.colour, 8), without[other.colour] + 20) << other.symbol;
      }
    }
  }
}
