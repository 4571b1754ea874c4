// The engine's configuration: defaults suited to a first run, typed values through a store
// round trip, two-valued settings chosen by the routing mode, the recent-files list.
#include "EngineFixture.h"

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  TConfigStore store_;
  TConfig config_{&store_};
};

TEST_F(SettingsTest, DefaultsSuitAFirstRun) {
  EXPECT_STREQ(config_.nombreSkin.GetValor().c_str(), "default.cskin");
  EXPECT_EQ(config_.idioma.GetValor(), 0);
  EXPECT_EQ(config_.ventanaAncho.GetValor(), 800);
  EXPECT_EQ(config_.ventanaAlto.GetValor(), 600);
  EXPECT_TRUE(config_.interaccionMapa.GetValor());
  EXPECT_STREQ(config_.barrasDatos.GetValor().c_str(), "500,501,502,504,505,506");
  // Item 0 is the map bar (speed, heading, next distance), then two trip pages.
  EXPECT_STREQ(config_.camposLayout.GetValor().c_str(), "Bar:21,47,300;Trip_6:2,3,7,9;Altitude_9:41,10,11,12,13,23");
  EXPECT_STREQ(config_.temaUI.GetValor(0).c_str(), "green");
  EXPECT_STREQ(config_.temaUI.GetValor(1).c_str(), "gray");
  EXPECT_EQ(config_.modoOnRoad.GetValor(), 0);
  EXPECT_EQ(config_.estadoGrabacionTrack.GetValor(), 0);
  EXPECT_EQ(store_.Count(), 0);  // reading defaults writes nothing
}

TEST_F(SettingsTest, ValuesSurviveAStoreRoundTrip) {
  TempFolder dir("settings");
  config_.zoom.SetValor(1.25);
  config_.nombreSkin.SetValor(DString("night.cskin"));
  config_.pantallaCompleta.SetValor(true);
  config_.limiteBloqueoVelocidad.SetValor(49.5);
  config_.colocacionVentana.SetValor(DString("1,10,20,800,600"));
  config_.temaUI.SetValor(1, DString("blue"));
  config_.recientes.SetRecents({DString("/maps/a.svg"), DString(""), DString("/tracks/b.json")});
  DString error;
  ASSERT_TRUE(store_.Save(TStringNomFitx((dir / "s.cfg").c_str()), &error)) << error.c_str();

  TConfigStore other;
  ASSERT_TRUE(other.Load(TStringNomFitx((dir / "s.cfg").c_str()), &error)) << error.c_str();
  TConfig read(&other);
  EXPECT_DOUBLE_EQ(read.zoom.GetValor(), 1.25);
  EXPECT_STREQ(read.nombreSkin.GetValor().c_str(), "night.cskin");
  EXPECT_TRUE(read.pantallaCompleta.GetValor());
  EXPECT_DOUBLE_EQ(read.limiteBloqueoVelocidad.GetValor(), 49.5);
  EXPECT_STREQ(read.colocacionVentana.GetValor().c_str(), "1,10,20,800,600");
  EXPECT_STREQ(read.temaUI.GetValor(0).c_str(), "green");
  EXPECT_STREQ(read.temaUI.GetValor(1).c_str(), "blue");
  read.recientes.ReadRecents();
  ASSERT_EQ(read.recientes.Count(), 3);
  EXPECT_STREQ(read.recientes.Get(0).c_str(), "/maps/a.svg");
  EXPECT_STREQ(read.recientes.Get(1).c_str(), "");
  EXPECT_STREQ(read.recientes.Get(2).c_str(), "/tracks/b.json");
  EXPECT_STREQ(read.recientes.Get(3).c_str(), "");
}

TEST_F(SettingsTest, RoutingModeSettingsFollowTheOnRoadMode) {
  config_.camposLayout.SetValorTexto("7,8;9");  // off-road value
  config_.perfilRouting.SetValorModo(3);
  EXPECT_EQ(config_.perfilRouting.GetValor(), 3);
  config_.modoOnRoad.SetValor(1);
  EXPECT_EQ(config_.perfilRouting.GetValor(), 0);
  EXPECT_STREQ(config_.camposLayout.GetValor().c_str(), "Bar:21,47,300;Trip_6:2,3,7,9;Altitude_9:41,10,11,12,13,23");
  config_.camposLayout.SetValorTexto("-");
  config_.modoOnRoad.SetValor(0);
  EXPECT_STREQ(config_.camposLayout.GetValor().c_str(), "7,8;9");
  EXPECT_STREQ(config_.camposLayout.GetValor(1).c_str(), "-");
  EXPECT_EQ(config_.perfilRouting.GetValor(), 3);
}

TEST_F(SettingsTest, TheRecentListKeepsTenPaths) {
  std::vector<DString> many;
  for (int i = 0; i < 14; i++) many.push_back(DString("/f") << i);
  config_.recientes.SetRecents(many);
  EXPECT_EQ(config_.recientes.Count(), 10);
  EXPECT_STREQ(config_.recientes.Get(9).c_str(), "/f9");
}

TEST_F(EngineTest, CreaCarpetasMakesTheUserFilesFolder) {
  EXPECT_TRUE(engine_->Crea_Carpetas(false));
  EXPECT_TRUE(std::filesystem::is_directory(AppData() + "/files"));
  ASSERT_FALSE(engine_->Config().Carpetas().empty());
  EXPECT_STREQ(engine_->Config().Carpetas()[0].c_str(), (AppData() + "/files").c_str());
}

TEST_F(EngineTest, ScenarioSettingsOverlayTheStoredOnes) {
  DString error;
  ASSERT_TRUE(engine_->AplicaEscenario(R"({"settings": {"map.dataBars": "505", "mode.onRoad": 1, "sensors.antPlus": true}})",
                                       error))
      << error.c_str();
  Arranca();
  EXPECT_STREQ(engine_->Config().barrasDatos.GetValor().c_str(), "505");
  EXPECT_EQ(engine_->Config().modoOnRoad.GetValor(), 1);
  EXPECT_TRUE(engine_->IsANTPlus());
  EXPECT_EQ(&engine_->LayoutCampos(), &engine_->Config().camposLayoutANT);
  EXPECT_EQ(&engine_->ListaToolbar(), &engine_->comandasToolbarOnRoad);
}

}  // namespace
