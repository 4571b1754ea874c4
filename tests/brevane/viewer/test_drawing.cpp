// The viewer's drawing: the town map through the SVG plug-in at two scales and after a pan,
// turned, foreshortened; the marker at the gadget's point along the heading; track and
// route; zoom-held paints without the plug-in; bad maps and a missing plug-in.
#include <cstdio>
#include <fstream>

#include "DibIGformat.h"
#include "ViewerFixture.h"
#include "engine/viewer/FuenteMapa.h"

namespace {

// Colours of the town map (BGRA without alpha).
constexpr uint32_t kTierra = 0xEFE9DC;
constexpr uint32_t kCalleBlanca = 0xFFFFFF;
constexpr uint32_t kFondo = 0xE4E0D8;
constexpr uint32_t kRejilla = 0xC8C2B8;

class DrawingTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    DString error;
    ASSERT_TRUE(visor_->AbreMapaPueblo(error)) << error.c_str();
  }
  void Guarda(const char* name) {
    if (!std::getenv("ONDREL_VIEWER_PICTURES")) return;
    TDibIGformat f;
    f.CopyFrom(bmp_);
    f.Guarda(TStringNomFitx((std::string(std::getenv("ONDREL_VIEWER_PICTURES")) + "/" + name).c_str()));
  }
};

TEST_F(DrawingTest, TheTownMapIsDrawnByThePlugInAtTheViewsScale) {
  VistaFija(TPuntoCoord(-28.0025, 46.002));
  Pinta();
  Guarda("town2m.png");
  // Land fills most of the view; Market Street (white, running north-south through the
  // centre's east at lon -28.0) crosses it.
  EXPECT_GT(Cuenta(kTierra), kW * kH / 4);
  EXPECT_GT(Cuenta(kCalleBlanca, 4), 300);
  EXPECT_TRUE(TEngineJournal::Global().Contains("map drawn by the plug-in"));
}
}  // namespace
