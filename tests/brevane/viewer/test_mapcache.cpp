// The SVG map's renders of the part in view: kept by scale within a bound (the least recently
// used dropped), the right picture after zooms and pans whether it comes from a kept render or
// a new one, and the kept render stretched while a late render is drawn.
#include <chrono>
#include <thread>
#include <vector>

#include "ViewerFixture.h"
#include "engine/viewer/FuenteMapa.h"

namespace {

constexpr uint32_t kMapcacheCalleBlanca = 0xFFFFFF;

class MapCacheTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    DString error;
    ASSERT_TRUE(visor_->AbreMapaPueblo(error)) << error.c_str();
  }
  void TearDown() override {
    visor_->Fuente().RetenRenders(false);
    ViewerTest::TearDown();
  }
  int Llamadas() { return visor_->Fuente().LlamadasZona(); }
  std::vector<uint32_t> Foto() const {
    std::vector<uint32_t> f;
    for (int y = 0; y < kH; y++)
      for (int x = 0; x < kW; x++) f.push_back(Px(x, y));
    return f;
  }
  // The picture of the same view drawn afresh by the plug-in, after nothing was kept.
  std::vector<uint32_t> FotoNueva() {
    visor_->Fuente().VaciaRendersSvg();
    visor_->AvisoTesela();  // the frame is made again
    Pinta();
    return Foto();
  }
  // Two pictures of one view agree: a render of another part rounds the coverage of a few
  // edge pixels differently (by a level or two), and nothing else may differ.
  static ::testing::AssertionResult Iguales(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int distintos = 0;
    for (size_t i = 0; i < a.size(); i++)
      if (!Cerca(a[i], b[i], 2)) distintos++;
    if (distintos <= static_cast<int>(a.size()) / 500) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << distintos << " pixels differ";
  }
  // The centre of Market Street on row 150 (a white street near column e).
  double Calle(int e) const {
    int a = -1, b = -1;
    for (int x = std::max(0, e - 30); x < std::min(kW, e + 30); x++)
      if (Cerca(Px(x, 150), kMapcacheCalleBlanca, 4)) {
        if (a < 0) a = x;
        b = x;
      }
    return a < 0 ? -1 : (a + b) / 2.0;
  }
};

TEST_F(MapCacheTest, RecentScalesAreKeptWithinTheBoundTheLeastRecentlyUsedDropped) {
  VistaFija(TPuntoCoord(-28.0013, 46.002), 2);
  for (int32_t paso : {2, 3, 4, 5, 6, 7}) {
    visor_->SetPasoEscala(paso);
    const int antes = Llamadas();
    Pinta();
    EXPECT_EQ(Llamadas(), antes + 1) << paso;
    EXPECT_LE(visor_->Fuente().RendersSvgGuardados(), TFuenteMapa::kRendersCacheSvg);
  }
  EXPECT_EQ(visor_->Fuente().RendersSvgGuardados(), TFuenteMapa::kRendersCacheSvg);
  // The last four scales are at hand; the first two were dropped.
  const int antes = Llamadas();
  for (int32_t paso : {5, 4, 7}) {
    visor_->SetPasoEscala(paso);
    Pinta();
  }
  EXPECT_EQ(Llamadas(), antes);
  visor_->SetPasoEscala(2);
  Pinta();
  EXPECT_EQ(Llamadas(), antes + 1);
  EXPECT_EQ(visor_->Fuente().RendersSvgGuardados(), TFuenteMapa::kRendersCacheSvg);
}

TEST_F(MapCacheTest, ZoomsAndPansShowTheSamePictureAsAFreshRender) {
  VistaFija(TPuntoCoord(-28.0013, 46.002), 3);
  Pinta();
  // A pan within the margin: drawn from the kept render.
  int antes = Llamadas();
  visor_->MouseDown(300, 100, 1, 0);
  visor_->MouseMove(270, 100, 1, 0);
  visor_->MouseUp(240, 100, 1);
  Pinta();
  EXPECT_EQ(Llamadas(), antes);
  std::vector<uint32_t> vista = Foto();
  EXPECT_TRUE(Iguales(vista, FotoNueva()));
  // Far beyond the margin: a new render of that part.
  antes = Llamadas();
  visor_->MouseDown(390, 290, 1, 0);
  visor_->MouseMove(200, 150, 1, 0);
  visor_->MouseUp(10, 10, 1);
  Pinta();
  EXPECT_EQ(Llamadas(), antes + 1);
  vista = Foto();
  EXPECT_TRUE(Iguales(vista, FotoNueva()));
  // In and out again: the coarser scale comes back from the kept render.
  TCommandVelmoraadv zoomIn(101), zoomOut(102);
  visor_->EjecutaComanda(zoomIn);
  Pinta();
  antes = Llamadas();
  visor_->EjecutaComanda(zoomOut);
  Pinta();
  EXPECT_EQ(Llamadas(), antes);
  EXPECT_EQ(Foto(), vista);
}

TEST_F(MapCacheTest, ALateRenderShowsTheOldPictureStretchedUntilItArrives) {
  const double lon0 = -28.0013, lat = 46.002;
  VistaFija(TPuntoCoord(lon0, lat), 4);
  Pinta();
  const double antes = Calle(static_cast<int>(200 + (-28.0 - lon0) * 3.14159265358979 / 180 * kRadioMercator /
                                                  (8.0 / std::cos(lat * 3.14159265358979 / 180))));
  ASSERT_GE(antes, 0);
  // The render thread held and no time to wait: the zoom shows the kept render at once.
  TFuenteMapa::SetEsperaRenderMs(0);
  visor_->Fuente().RetenRenders(true);
  const int llamadas = Llamadas();
  TCommandVelmoraadv zoomIn(101);
  visor_->EjecutaComanda(zoomIn);
  Pinta();
  EXPECT_TRUE(visor_->MarcoEnEspera());
  EXPECT_EQ(Llamadas(), llamadas);
  // Twice as large around the centre: the street twice as far from column 200.
  const double estirada = Calle(static_cast<int>(200 + (antes - 200) * 2));
  EXPECT_NEAR(estirada - 200, (antes - 200) * 2, 2.0);
  EXPECT_GT(Cuenta(kMapcacheCalleBlanca, 4), 0);
  const std::vector<uint32_t> provisional = Foto();
  // Another paint meanwhile keeps that frame (no second wait, no new composition).
  const int composiciones = visor_->Composiciones();
  Pinta();
  EXPECT_EQ(visor_->Composiciones(), composiciones);
  // The render goes on, arrives through the beat and is shown.
  visor_->Fuente().RetenRenders(false);
  for (int i = 0; i < 1000 && TBasePostExecute::PendingCount() == 0; i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_GT(TBasePostExecute::PendingCount(), 0);
  TBasePostExecute::BeatTimer();
  Pinta();
  EXPECT_FALSE(visor_->MarcoEnEspera());
  EXPECT_EQ(Llamadas(), llamadas + 1);
  EXPECT_NEAR(Calle(static_cast<int>(estirada)), estirada, 2.0);
  const std::vector<uint32_t> nueva = Foto();
  EXPECT_NE(nueva, provisional);  // sharp now: the street's edges are smoothed at this scale
  TFuenteMapa::SetEsperaRenderMs(-1);
  EXPECT_TRUE(Iguales(nueva, FotoNueva()));
}

}  // namespace
