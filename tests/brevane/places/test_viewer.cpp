// The places on the map viewer: the selected position named as a place, a goto centring the
// view, the view's centre as a place, and the simulated drive handed to the viewer's GPS
// simulation.
#include "DibIG.h"
#include "IDC.h"
#include "PlacesFixture.h"
#include "Services.h"
#include "SysUtils.h"
#include "engine/viewer/Visor.h"

namespace {

// Paints the viewer once so that it has a view of w x h pixels.
void Pinta(TVisor_VelmoraTarvo& visor, int32_t w, int32_t h) {
  TDibIG bmp;
  ASSERT_TRUE(bmp.Create(w, -h, 32));
  IDCdir dc;
  ASSERT_TRUE(dc.BeginPaintDBuffer(&bmp));
  visor.RepintateI(dc, TRectIG(0, 0, w, h), false);
  dc.EndPaintDBuffer();
}

}  // namespace

TEST_F(PlacesTest, SelectedPositionIsAPlaceInsideTheMapOnly) {
  TVirtualClock clock(1000);
  Arranca();
  TVisor_VelmoraTarvo* visor = engine_->Visor();
  ASSERT_NE(visor, nullptr);
  visor->RetenerSimulacion(true);
  // Centred on a place; the view's centre is then that place.
  TGeoCode market;
  market.tipo = 1;
  market.punto = TPuntoCoord(-28.0, 46.003);
  ASSERT_TRUE(visor->SetCentro(market.punto));
  Pinta(*visor, 400, 300);
  TGeoCode centre;
  ASSERT_TRUE(engine_->GetGeocode(centre, 6));
  EXPECT_NEAR(centre.punto.x, -28.0, 1e-7);
  EXPECT_NEAR(centre.punto.y, 46.003, 1e-7);
  EXPECT_STREQ(centre.calle.c_str(), "Market Street");
  // The last press at the middle of the view names Market Street.
  visor->ultimaPulsacionX = 200;
  visor->ultimaPulsacionY = 150;
  TGeoCode picked;
  ASSERT_TRUE(visor->GetSelectedPos(picked));
  EXPECT_EQ(picked.tipo, 2);
  EXPECT_STREQ(picked.calle.c_str(), "Market Street");
  EXPECT_NEAR(picked.punto.y, 46.003, 1e-4);
  // The arrow cursor wins over the last press.
  TCommandVelmoraadv arrow(130);
  visor->EjecutaComanda(arrow);
  ASSERT_TRUE(visor->GetCursorFlecha());
  visor->ultimaPulsacionX = 0;
  visor->ultimaPulsacionY = 0;
  ASSERT_TRUE(visor->GetSelectedPos(picked));
  EXPECT_STREQ(picked.calle.c_str(), "Market Street");
  visor->EjecutaComanda(arrow);
  // Far outside the map's area: nothing.
  TGeoCode far;
  far.punto = TPuntoCoord(10.0, 50.0);
  ASSERT_TRUE(visor->SetCentro(far.punto));
  Pinta(*visor, 400, 300);
  visor->ultimaPulsacionX = 200;
  visor->ultimaPulsacionY = 150;
  EXPECT_FALSE(visor->GetSelectedPos(picked));
  EXPECT_TRUE(Journal("call GetSelectedPos -> false"));
}
