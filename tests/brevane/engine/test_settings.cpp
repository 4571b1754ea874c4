// The engine's configuration: defaults suited to a first run, typed values through a store
// round trip, two-valued settings chosen by the routing mode, the recent-files list, the
// settings pages' own texts in the language in force.
#include <fstream>

#include "EngineFixture.h"
#include "engine/Propiedades.h"
#include "engine/viewer/Visor.h"

namespace {

// Builds the value that SetValorCampo takes: a number marked as valid, with the other fields left
// as TValCampo makes them. For a field with choices the number is the stored value, not the
// position in the list: the speed alert's choice at index 3 has the number 4.
TValCampo ValorElegido(double numero) {
  TValCampo v;
  v.numero = numero;
  v.valido = true;
  return v;
}

// Gives each test its own store and a configuration bound to it, so a value set in one test cannot
// show up as a default in another.
class SettingsTest : public ::testing::Test {
 protected:
  TConfigStore store_;
  // Must stay declared below store_: members are built in declaration order and destroyed in
  // reverse, so the store outlives the configuration that was given its address.
  TConfig config_{&store_};
};

TEST_F(SettingsTest, DefaultsSuitAFirstRun) {
  EXPECT_STREQ(config_.nombreSkin.GetValor().c_str(), "default.cskin");
  EXPECT_EQ(config_.idioma.GetValor(), 0);
  EXPECT_EQ(config_.ventanaAncho.GetValor(), 800);
  EXPECT_EQ(config_.ventanaAlto.GetValor(), 600);
  EXPECT_TRUE(config_.interaccionMapa.GetValor());
  EXPECT_STREQ(config_.barrasDatos.GetValor().c_str(), "500,501,502,504,505,506");
  // Item 0 is the map bar (speed, heading, next distance), then two trip pages named by
  // language texts.
  EXPECT_STREQ(config_.camposLayout.GetValor().c_str(), "Bar:21,47,300;{H1717}_6:2,3,7,9;{H1718}_9:41,10,11,12,13,23");
  // The argument picks one of the setting's two values, numbered as modoOnRoad is. Both are
  // readable while the mode is 0, and their defaults differ.
  EXPECT_STREQ(config_.temaUI.GetValor(0).c_str(), "green");
  EXPECT_STREQ(config_.temaUI.GetValor(1).c_str(), "gray");
  EXPECT_EQ(config_.modoOnRoad.GetValor(), 0);
  EXPECT_EQ(config_.estadoGrabacionTrack.GetValor(), 0);
  EXPECT_EQ(store_.Count(), 0);  // reading defaults writes nothing
}

// Writes through one configuration and reads through a second one over a second store, so the
// values checked can only have come from the file.
TEST_F(SettingsTest, ValuesSurviveAStoreRoundTrip) {
  TempFolder dir("settings");
  config_.zoom.SetValor(1.25);
  config_.nombreSkin.SetValor(DString("night.cskin"));
  config_.interaccionMapa.SetValor(false);
  config_.limiteBloqueoVelocidad.SetValor(49.5);
  config_.colocacionVentana.SetValor(DString("1,10,20,800,600"));
  // Sets only the value for mode 1. The value for mode 0 has to come back as its default, green,
  // which shows that writing one leaves the other alone.
  config_.temaUI.SetValor(1, DString("blue"));
  // The empty path in the middle has to keep its place. If it were dropped on saving or loading,
  // the count would be 2 and /tracks/b.json would move to index 1.
  config_.recientes.SetRecents({DString("/maps/a.svg"), DString(""), DString("/tracks/b.json")});
  DString error;
  ASSERT_TRUE(store_.Save(TStringNomFitx((dir / "s.cfg").c_str()), &error)) << error.c_str();

  TConfigStore other;
  ASSERT_TRUE(other.Load(TStringNomFitx((dir / "s.cfg").c_str()), &error)) << error.c_str();
  TConfig read(&other);
  EXPECT_DOUBLE_EQ(read.zoom.GetValor(), 1.25);
  EXPECT_STREQ(read.nombreSkin.GetValor().c_str(), "night.cskin");
  EXPECT_FALSE(read.interaccionMapa.GetValor());
  EXPECT_DOUBLE_EQ(read.limiteBloqueoVelocidad.GetValor(), 49.5);
  EXPECT_STREQ(read.colocacionVentana.GetValor().c_str(), "1,10,20,800,600");
  EXPECT_STREQ(read.temaUI.GetValor(0).c_str(), "green");
  EXPECT_STREQ(read.temaUI.GetValor(1).c_str(), "blue");
  // The list is filled from the store by this call, before Count and Get are used; the settings
  // above are read by GetValor alone.
  read.recientes.ReadRecents();
  ASSERT_EQ(read.recientes.Count(), 3);
  EXPECT_STREQ(read.recientes.Get(0).c_str(), "/maps/a.svg");
  EXPECT_STREQ(read.recientes.Get(1).c_str(), "");
  EXPECT_STREQ(read.recientes.Get(2).c_str(), "/tracks/b.json");
  // Index 3 is past the end of three entries and gives an empty text, the same answer as the empty
  // entry at index 1, so only Count tells the two apart.
  EXPECT_STREQ(read.recientes.Get(3).c_str(), "");
}

// A settings file written by an older version, with a setting nothing reads any more, loads as
// before: the settings around it are read.
TEST_F(SettingsTest, AFileWithASettingNoLongerReadLoadsAsBefore) {
  TempFolder dir("settings");
  const std::string file = dir / "old.cfg";
  {
    // The inner block ends the stream's life, which flushes and closes the file before Load opens
    // it.
    std::ofstream out(file);
    // The setting that is not read stands between two that are, so the checks on zoom and skin
    // show that loading carries on past it.
    out << "window.zoom=1.5\nmap.fullScreen=1\nui.skin=night.cskin\n";
  }
  TConfigStore other;
  DString error;
  ASSERT_TRUE(other.Load(TStringNomFitx(file.c_str()), &error)) << error.c_str();
  TConfig read(&other);
  EXPECT_DOUBLE_EQ(read.zoom.GetValor(), 1.5);
  EXPECT_STREQ(read.nombreSkin.GetValor().c_str(), "night.cskin");
  EXPECT_TRUE(other.Save(TStringNomFitx(file.c_str()), &error)) << error.c_str();
}

// A two-valued setting keeps one value for each routing mode, and modoOnRoad picks which one a
// plain read or write reaches. The profile is written as 3 in mode 0, reads as its default 0 in
// mode 1, and is 3 again once the mode is back to 0.
TEST_F(SettingsTest, RoutingModeSettingsFollowTheOnRoadMode) {
  config_.camposLayout.SetValorTexto("7,8;9");  // off-road value
  config_.perfilRouting.SetValorModo(3);
  EXPECT_EQ(config_.perfilRouting.GetValor(), 3);
  config_.modoOnRoad.SetValor(1);
  EXPECT_EQ(config_.perfilRouting.GetValor(), 0);
  // Nothing has been written for mode 1 yet, so the default layout shows here and not the "7,8;9"
  // written in mode 0.
  EXPECT_STREQ(config_.camposLayout.GetValor().c_str(), "Bar:21,47,300;{H1717}_6:2,3,7,9;{H1718}_9:41,10,11,12,13,23");
  config_.camposLayout.SetValorTexto("-");
  config_.modoOnRoad.SetValor(0);
  EXPECT_STREQ(config_.camposLayout.GetValor().c_str(), "7,8;9");
  // With an index the read ignores the mode in force: the mode is 0 here, yet the "-" written in
  // mode 1 is returned.
  EXPECT_STREQ(config_.camposLayout.GetValor(1).c_str(), "-");
  EXPECT_EQ(config_.perfilRouting.GetValor(), 3);
}

// Of 14 paths, /f0 to /f13, the first ten stay and the last four are dropped. Index 9 tells which
// end is cut: it would hold /f13 if the tail were kept.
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
  // An ASSERT, so that the test stops here when the list is empty; the next line reads its first
  // element.
  ASSERT_FALSE(engine_->Config().Carpetas().empty());
  EXPECT_STREQ(engine_->Config().Carpetas()[0].c_str(), (AppData() + "/files").c_str());
}

// The scenario goes in before the start, so this also checks that starting up does not put
// defaults or stored values back over it.
TEST_F(EngineTest, ScenarioSettingsOverlayTheStoredOnes) {
  DString error;
  ASSERT_TRUE(engine_->AplicaEscenario(R"({"settings": {"map.dataBars": "505", "mode.onRoad": 1, "sensors.antPlus": true}})",
                                       error))
      << error.c_str();
  Arranca();
  EXPECT_STREQ(engine_->Config().barrasDatos.GetValor().c_str(), "505");
  EXPECT_EQ(engine_->Config().modoOnRoad.GetValor(), 1);
  EXPECT_TRUE(engine_->IsANTPlus());
  // Compares addresses, not texts: LayoutCampos has to return the very setting that the scenario's
  // values select, and ListaToolbar the on-road list itself.
  EXPECT_EQ(&engine_->LayoutCampos(), &engine_->Config().camposLayoutANT);
  EXPECT_EQ(&engine_->ListaToolbar(), &engine_->comandasToolbarOnRoad);
}


// The settings groups' titles, choices and summaries come in the language in force, also from a
// group and a track made before the change; the stored values stay the same numbers.
TEST_F(EngineTest, SettingsTextsFollowTheLanguageInForce) {
  Arranca();
  DString error;
  // Fetched once, before any language change, and used again in each pass below. A group that kept
  // its texts from when it was made would fail there.
  TElementoGPS* units = engine_->Visor()->GetConfigManager(501, "units", error);
  ASSERT_NE(units, nullptr) << error.c_str();
  ASSERT_TRUE(units->SetValorCampo(kPropCampoSistemaUnidades, ValorElegido(2), error)) << error.c_str();
  TTrack track("Coast walk");
  ASSERT_TRUE(track.SetValorCampo(kPropCampoColor, ValorElegido(1), error)) << error.c_str();
  // The default layout names its pages by language texts.
  engine_->LayoutCampos().SetValorTexto("Bar:21;{H1717}_6:2;{H1718}_9:41");
  // English, the default, comes last, so its texts have to return after two other languages. When
  // editing the literals, remember that a hex escape swallows any hex digits right after it:
  // "\xA1utico" works because u is not one, but a letter from a to f there would need the literal
  // split.
  const struct {
    int32_t language;
    const char* mapTitle;
    const char* nautical;   // the units group's value, made in English
    const char* lastAlert;  // the speed alert's last choice
    const char* red;        // the track's colour, made in English
    const char* layout;
    const char* page2;
    const char* rangeError;  // the map's tap tolerance refused
  } cases[] = {
      {1, "Ajustes del mapa", "N\xC3\xA1utico", "Abrir la p\xC3\xA1gina de aviso", "Rojo",
       "Barra de datos y 2 p\xC3\xA1ginas: Viaje, Altitud", "Velocidad y altitud", "El valor debe estar entre 1 y 50."},
      {2, "\xD7\x94\xD7\x92\xD7\x93\xD7\xA8\xD7\x95\xD7\xAA \xD7\x9E\xD7\xA4\xD7\x94",
       "\xD7\x99\xD7\x9E\xD7\x99", "\xD7\x9C\xD7\xA4\xD7\xAA\xD7\x95\xD7\x97 \xD7\x90\xD7\xAA \xD7\x93\xD7\xA3 "
       "\xD7\x94\xD7\x94\xD7\xAA\xD7\xA8\xD7\x90\xD7\x94", "\xD7\x90\xD7\x93\xD7\x95\xD7\x9D",
       "\xD7\xA1\xD7\xA8\xD7\x92\xD7\x9C \xD7\xA0\xD7\xAA\xD7\x95\xD7\xA0\xD7\x99\xD7\x9D \xD7\x95-2 "
       "\xD7\x93\xD7\xA4\xD7\x99\xD7\x9D: \xD7\x98\xD7\x99\xD7\x95\xD7\x9C, \xD7\x92\xD7\x95\xD7\x91\xD7\x94",
       "\xD7\x9E\xD7\x94\xD7\x99\xD7\xA8\xD7\x95\xD7\xAA \xD7\x95\xD7\x92\xD7\x95\xD7\x91\xD7\x94",
       "\xD7\x94\xD7\xA2\xD7\xA8\xD7\x9A \xD7\x97\xD7\x99\xD7\x99\xD7\x91 \xD7\x9C\xD7\x94\xD7\x99\xD7\x95\xD7\xAA "
       "\xD7\x91\xD7\x99\xD7\x9F 1 \xD7\x9C-50."},
      {0, "Map settings", "Nautical", "Open the alert page", "Red", "Data bar and 2 pages: Trip, Altitude",
       "Speed and altitude", "The value must be between 1 and 50."},
  };
  for (const auto& c : cases) {
    // Adds the language number to the message of a check that fails in this pass, as the same
    // lines run for three languages.
    SCOPED_TRACE(c.language);
    ASSERT_TRUE(engine_->CambiaIdioma(c.language));
    TElementoGPS* map = engine_->Visor()->GetConfigManager(561, "map", error);
    ASSERT_NE(map, nullptr);
    EXPECT_STREQ(map->GetNombre().c_str(), c.mapTitle);
    // 51 is one above the upper limit of 50, so the value is refused and the reason is given in
    // the language in force.
    EXPECT_FALSE(map->SetValorCampo(kPropCampoToleranciaToque, ValorElegido(51), error));
    EXPECT_STREQ(error.c_str(), c.rangeError);
    TValCampo v;
    ASSERT_TRUE(units->ValorCampo(kPropCampoSistemaUnidades, v, true));
    EXPECT_EQ(v.numero, 2);
    EXPECT_STREQ(v.texto.c_str(), c.nautical);
    VectorP<TValCampo> options;
    ASSERT_TRUE(units->OpcionesCampo(kPropCampoSistemaUnidades, &options));
    ASSERT_EQ(options.Count(), 3);
    EXPECT_STREQ(options.At(2)->texto.c_str(), c.nautical);
    TElementoGPS* speed = engine_->Visor()->GetConfigManager(501, "speed", error);
    // Uses the same vector as the units' choices. Index 3 counts within the alert's own choices,
    // so the call has to replace the three entries left from before, not add to them.
    ASSERT_TRUE(speed->OpcionesCampo(kPropCampoAlertaVelocidad, &options));
    EXPECT_EQ(options.At(3)->numero, 4);
    EXPECT_STREQ(options.At(3)->texto.c_str(), c.lastAlert);
    ASSERT_TRUE(track.ValorCampo(kPropCampoColor, v, true));
    EXPECT_STREQ(v.texto.c_str(), c.red);
    TElementoGPS* general = engine_->Visor()->GetConfigManager(501, "general", error);
    // The summary is worked out from the layout text: the Bar item gives "Data bar", the two items
    // after it give "2 pages", and {H1717} and {H1718} are looked up as Trip and Altitude in
    // English.
    ASSERT_TRUE(general->ValorCampo(kPropCampoLayout, v, true));
    EXPECT_STREQ(v.texto.c_str(), c.layout);
    EXPECT_STREQ(TDatosCampo::GetDescripcionGrupo(2).c_str(), c.page2);
    // What is stored does not depend on the language.
    EXPECT_EQ(engine_->Config().sistemaUnidades.GetValor(), 2);
    // The names in braces stay unresolved in the stored layout; that is what lets the summary
    // above change with the language.
    EXPECT_STREQ(engine_->LayoutCampos().GetValor().c_str(), "Bar:21;{H1717}_6:2;{H1718}_9:41");
  }
}

}  // namespace
