// The viewer's command side: each command with an effect changes the view or the engine
// state and the state query; plain on/off commands toggle; the pointer pans, zooms and
// selects; files open or are refused; the small queries; a scenario holds or moves the
// drive; the facade's answers without a viewer.
#include <fstream>
#include <string>

#include "../../common/TempFolder.h"
#include "ViewerFixture.h"
#include "engine/drawing/BitmapsMotor.h"

namespace {

class CommandsTest : public ViewerTest {
 protected:
  int32_t Run(int32_t n, const char* param = nullptr, TElementoGPS* e = nullptr) {
    TCommandVelmoraadv c(n, param, e);
    return visor_->EjecutaComanda(c);
  }
  TEstadoComanda State(int32_t n, const char* param = nullptr) {
    TCommandVelmoraadv c(n, param);
    TEstadoComanda e;
    int32_t kind = -1, on = -1;
    uint8_t shown = 9, enabled = 9;
    visor_->EstadoComanda(c, &kind, &on, &shown, &enabled);
    e.tipo = kind;
    e.activo = on;
    e.visible = shown != 0;
    e.habilitado = enabled != 0;
    return e;
  }
  TElementoGPS* PrimerPOI() {
    TElementoGPS* pois = engine_->Pueblo().POIs();
    for (int32_t i = 0; pois && i < pois->NumHijos(); i++)
      for (int32_t j = 0; j < pois->Hijo(i)->NumHijos(); j++)
        if (pois->Hijo(i)->Hijo(j)->GetTipo() == TElementoGPS::kTipoPOI) return pois->Hijo(i)->Hijo(j);
    return nullptr;
  }
};

TEST_F(CommandsTest, EachViewCommandChangesTheViewAndItsState) {
  const int32_t paso = visor_->GetPasoEscala();
  EXPECT_NE(Run(101), 0);
  EXPECT_EQ(visor_->GetPasoEscala(), paso - 1);
  EXPECT_NE(Run(102), 0);
  EXPECT_NE(Run(102), 0);
  EXPECT_EQ(visor_->GetPasoEscala(), paso + 1);
  // Zoom buttons are disabled at the ends of the scale.
  visor_->SetPasoEscala(0);
  EXPECT_FALSE(State(101).habilitado);
  EXPECT_TRUE(State(102).habilitado);
  visor_->SetPasoEscala(1000);
  EXPECT_FALSE(State(102).habilitado);

  EXPECT_EQ(State(105).activo, 1);  // north up at start
  EXPECT_EQ(State(142).activo, 0);
  Run(142);
  EXPECT_TRUE(visor_->GetRumboArriba());
  EXPECT_EQ(State(105).activo, 0);
  EXPECT_EQ(State(142).activo, 1);
  Run(105);
  EXPECT_FALSE(visor_->GetRumboArriba());
  // Both are one switch: the options' "Heading up" entry runs 105 (shown inverted), which
  // from north up turns the map with the heading, and back.
  Run(105);
  EXPECT_TRUE(visor_->GetRumboArriba());
  EXPECT_EQ(State(105).activo, 0);
  Run(105);
  EXPECT_FALSE(visor_->GetRumboArriba());

  EXPECT_EQ(State(2512).activo, 1);
  Run(2512);
  EXPECT_FALSE(visor_->GetAutoCentro());
  EXPECT_EQ(State(2512).tipo, 1);
  EXPECT_EQ(State(2512).activo, 0);

  // 3-D: the three views in turn, or the one named.
  EXPECT_EQ(engine_->Get3DMode(), 0);
  EXPECT_EQ(State(269).activo, 0);
  Run(269);
  EXPECT_EQ(engine_->Get3DMode(), 1);
  EXPECT_EQ(State(269).activo, 1);
  Run(269);
  EXPECT_EQ(engine_->Get3DMode(), 2);
  Run(269);
  EXPECT_EQ(engine_->Get3DMode(), 0);
  Run(269, "2");
  EXPECT_EQ(engine_->Get3DMode(), 2);

  // The arrow cursor: a cross at the centre; the view stops following.
  visor_->SetAutoCentro(true);
  Run(130);
  EXPECT_TRUE(visor_->GetCursorFlecha());
  EXPECT_FALSE(visor_->GetAutoCentro());
  EXPECT_EQ(State(130).activo, 1);
  TPuntoCoord cursor;
  EXPECT_TRUE(visor_->GetCursorPos(cursor));
  EXPECT_EQ(cursor.x, visor_->GetCentro().x);
  Run(130);
  EXPECT_EQ(State(130).activo, 0);
}

TEST_F(CommandsTest, EngineStateCommandsChangeSettingsRecordingSelectionAndLanguage) {
  const int32_t noche = engine_->Config().modoNoche.GetValor();
  Run(129);
  EXPECT_NE(engine_->Config().modoNoche.GetValor(), noche);
  EXPECT_EQ(State(129).activo, engine_->Config().modoNoche.GetValor() ? 1 : 0);
  Run(129, "0");
  EXPECT_EQ(engine_->Config().modoNoche.GetValor(), 0);

  const int32_t onRoad = engine_->Config().modoOnRoad.GetValor();
  Run(276);
  EXPECT_NE(engine_->Config().modoOnRoad.GetValor(), onRoad);

  // Track recording: start, pause, resume, stop; the drive's points are recorded meanwhile,
  // into a track of the data tree's tracks folder.
  visor_->IniciaSimulacion();
  TTrack* track = nullptr;
  auto conduce = [&]() {
    for (int i = 0; i < 25; i++) {
      clock_.Advance(200);
      visor_->Pulso();
    }
    return track ? track->Puntos().size() : 0u;
  };
  EXPECT_EQ(State(292, "0").activo, 0);
  EXPECT_FALSE(State(292, "0").habilitado);
  EXPECT_EQ(conduce(), 0u);
  EXPECT_EQ(engine_->Grabador().Actual(), nullptr);
  Run(202);
  EXPECT_EQ(visor_->EstadoGrabacion(), 1);
  track = engine_->Grabador().Actual();
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->GetPadre(), engine_->Pueblo().CarpetaTracks());
  EXPECT_EQ(State(292, "0").activo, 0) << "recording is not paused";
  const size_t grabados = conduce();
  EXPECT_GE(grabados, 20u);
  EXPECT_EQ(track->Puntos().back().punto, visor_->EstadoSimulacion().punto);
  Run(292);
  EXPECT_EQ(visor_->EstadoGrabacion(), 2);
  EXPECT_EQ(State(292, "0").activo, 1);
  EXPECT_EQ(conduce(), grabados);
  Run(292);
  EXPECT_EQ(visor_->EstadoGrabacion(), 1);
  EXPECT_GT(conduce(), grabados);
  EXPECT_TRUE(track->Puntos()[grabados].tramo) << "the pause ends a segment";
  Run(291);
  EXPECT_EQ(visor_->EstadoGrabacion(), 0);
  EXPECT_EQ(engine_->Grabador().Actual(), nullptr);
  const size_t final = track->Puntos().size();
  conduce();
  EXPECT_EQ(track->Puntos().size(), final);
  Run(290);
  Run(708);
  EXPECT_EQ(visor_->EstadoGrabacion(), 0);
  // The state lives in the engine setting (0, 1, -1 paused); 290 and 202 read checked while
  // recording, 292 while paused, 291 while stopped.
  struct RecordingRow {
    int32_t command;
    int32_t setting;
    int32_t recordOn;
    int32_t pauseOn;
    int32_t stopOn;
    bool stopEnabled;
  };
  const RecordingRow recordingRows[] = {{290, 1, 1, 0, 0, true},
                                        {292, -1, 0, 1, 0, true},
                                        {292, 1, 1, 0, 0, true},
                                        {292, -1, 0, 1, 0, true},
                                        {290, 1, 1, 0, 0, true},
                                        {291, 0, 0, 0, 1, false},
                                        {292, 0, 0, 0, 1, false}};
  for (const RecordingRow& row : recordingRows) {
    Run(row.command);
    EXPECT_EQ(engine_->Config().estadoGrabacionTrack.GetValor(), row.setting) << row.command;
    EXPECT_EQ(State(290, "0").activo, row.recordOn) << row.command;
    EXPECT_EQ(State(202, "0").activo, row.recordOn) << row.command;
    EXPECT_EQ(State(292, "0").activo, row.pauseOn) << row.command;
    EXPECT_EQ(State(291, "0").activo, row.stopOn) << row.command;
    EXPECT_EQ(State(291, "0").habilitado, row.stopEnabled) << row.command;
  }

  // Show object: centred and selected (field 374 holds it).
  TElementoGPS* poi = PrimerPOI();
  ASSERT_NE(poi, nullptr);
  Run(123, "forceAnimation", poi);
  EXPECT_EQ(visor_->GetObjetoSeleccionado(), poi);
  EXPECT_NEAR(visor_->GetCentro().x, poi->GetPunto().x, 1e-9);
  EXPECT_NEAR(visor_->GetCentro().y, poi->GetPunto().y, 1e-9);
  TValCampo sel;
  EXPECT_TRUE(engine_->Retorna_Val_Campo_Global(374, sel));
  EXPECT_EQ(sel.objeto, poi);
  Pinta();
  EXPECT_TRUE(visor_->isObjectCentered(poi));

  Run(1517, "1");
  EXPECT_EQ(engine_->Config().idioma.GetValor(), 1);
  EXPECT_TRUE(Journal("command 1517"));
}

TEST_F(CommandsTest, PlainOnOffCommandsToggleInTheStateTableAndRefusedOnesDoNothing) {
  TEstadoComanda on;
  on.tipo = 1;
  engine_->TablaEstados().Set(4001, "", on);
  EXPECT_EQ(State(4001).activo, 0);
  Run(4001);
  EXPECT_EQ(State(4001).activo, 1);
  Run(4001);
  EXPECT_EQ(State(4001).activo, 0);
  // A scenario answer of 0: no effect.
  DString error;
  ASSERT_TRUE(engine_->AplicaEscenario(R"({"commands": {"101": {"answer": 0}, "102": {"refuse": true}}})", error))
      << error.c_str();
  const int32_t paso = visor_->GetPasoEscala();
  EXPECT_EQ(Run(101), 0);
  EXPECT_EQ(visor_->GetPasoEscala(), paso);
  EXPECT_FALSE(visor_->PreCommandLog(TCommandVelmoraadv(102)));
}

TEST_F(CommandsTest, ThePointerPansZoomsAndSelects) {
  visor_->RetenerSimulacion(true);
  TElementoGPS* poi = PrimerPOI();
  ASSERT_NE(poi, nullptr);
  visor_->SetCentro(poi->GetPunto());
  Pinta();
  // A tap on the point of interest (the view's centre) selects it.
  visor_->MouseDown(200, 150, 1, 0);
  visor_->MouseUp(201, 151, 1);
  EXPECT_EQ(visor_->GetObjetoSeleccionado(), poi);
  TValCampo sel;
  engine_->Retorna_Val_Campo_Global(374, sel);
  EXPECT_EQ(sel.objeto, poi);
  // Mode 20 keeps the shown object: a tap elsewhere does not change it.
  visor_->SetModoInteraccion(20);
  visor_->MouseDown(20, 20, 1, 0);
  visor_->MouseUp(20, 20, 1);
  EXPECT_EQ(visor_->GetObjetoSeleccionado(), poi);
  visor_->SetModoInteraccion(0);
  // A tap on nothing clears it.
  visor_->MouseDown(20, 20, 1, 0);
  visor_->MouseUp(20, 20, 1);
  EXPECT_EQ(visor_->GetObjetoSeleccionado(), nullptr);
  // In mode 19 a tap on nothing picks the point.
  visor_->SetModoInteraccion(19);
  visor_->MouseDown(20, 20, 1, 0);
  visor_->MouseUp(20, 20, 1);
  ASSERT_NE(visor_->GetObjetoSeleccionado(), nullptr);
  EXPECT_TRUE(visor_->AceptaElemento(visor_->GetObjetoSeleccionado()));
  visor_->SetModoInteraccion(0);
  // A drag pans; the double click zooms in around its point.
  const TPuntoCoord antes = visor_->GetCentro();
  visor_->MouseDown(200, 150, 1, 0);
  visor_->MouseMove(150, 150, 1, 0);
  visor_->MouseUp(100, 150, 1);
  EXPECT_GT(visor_->GetCentro().x, antes.x);
  EXPECT_NEAR(visor_->GetCentro().y, antes.y, 1e-9);
  const int32_t paso = visor_->GetPasoEscala();
  visor_->MouseDblClick(200, 150);
  EXPECT_EQ(visor_->GetPasoEscala(), paso - 1);
  // The wheel away from the user (positive) zooms in, towards the user out.
  engine_->ZoomWheel(120, TPointIG(200, 150));
  EXPECT_EQ(visor_->GetPasoEscala(), paso - 2);
  engine_->ZoomWheel(-360, TPointIG(200, 150));
  EXPECT_EQ(visor_->GetPasoEscala(), paso + 1);
  // The focused point names the element under it.
  Pinta();
  visor_->SetCentro(poi->GetPunto());
  Pinta();
  EXPECT_TRUE(visor_->SetFocus_Objeto_Coords(TPointIG(200, 150), false));
  EXPECT_EQ(visor_->GetElementoRetenido(), poi);
  EXPECT_TRUE(visor_->SetFocus_Objeto_Coords(TPointIG(5, 5), false));
  EXPECT_EQ(visor_->GetElementoRetenido(), visor_->GetPuntoRegistro());
}

// The map's information (field 374) is about what the user picked on the map. A selection
// made elsewhere (a data-tree folder, a tool's track, a list's place) is no pick: the foot
// goes back to the street, unless that selection is the object the foot already names.
TEST_F(CommandsTest, TheMapInformationNamesOnlyWhatWasPickedOnTheMap) {
  visor_->RetenerSimulacion(true);
  TElementoGPS* poi = PrimerPOI();
  ASSERT_NE(poi, nullptr);
  auto informacion = [this]() {
    TValCampo v;
    engine_->Retorna_Val_Campo_Global(374, v);
    return v.tieneObjeto ? v.objeto : nullptr;
  };
  TElementoGPS* track = engine_->Pueblo().Track();
  ASSERT_NE(track, nullptr);
  // Selected from a list or a tool: the viewer's selection, not the map's information.
  visor_->SetObjetoSeleccionado(track, -1, true);
  EXPECT_EQ(visor_->GetObjetoSeleccionado(), track);
  EXPECT_EQ(informacion(), nullptr);
  TGeoCode lugar;
  lugar.punto = TPuntoCoord(-28.0, 46.0);
  lugar.nombre = "Harbour Street 30";
  visor_->SetObjetoSeleccionado(lugar, -1, true);
  EXPECT_EQ(informacion(), nullptr);
  // Tapped on the map: named; selected again from its details: still named.
  visor_->SetCentro(poi->GetPunto());
  Pinta();
  visor_->MouseDown(200, 150, 1, 0);
  visor_->MouseUp(201, 151, 1);
  EXPECT_EQ(informacion(), poi);
  visor_->SetObjetoSeleccionado(poi, -1, true);
  EXPECT_EQ(informacion(), poi);
  // A tree folder selected afterwards takes the foot back to the street.
  visor_->SetObjetoSeleccionado(engine_->GetRaizDatos(), -1, true);
  EXPECT_EQ(informacion(), nullptr);
  // Shown on the map (command 123) and pointed at on the map: named.
  Run(123, nullptr, poi);
  EXPECT_EQ(informacion(), poi);
  visor_->SetObjetoSeleccionado(static_cast<TElementoGPS*>(nullptr), -1, true);
  EXPECT_EQ(informacion(), nullptr);
  Pinta();
  EXPECT_TRUE(visor_->SetFocus_Objeto_Coords(TPointIG(200, 150), false));
  EXPECT_EQ(informacion(), poi);
}

TEST_F(CommandsTest, FilesOpenByKindAndOthersAreRefused) {
  TempFolder tmp("viewer");
  const std::string ruta = tmp.path() + "/loop.json";
  std::ofstream(ruta) << R"({"name": "Loop", "points": [[-28.005, 45.996], [-28.005, 46.004], [-28.0, 46.004]],
    "manoeuvres": [{"at": 1, "kind": 2, "text": "Turn right"}, {"at": 2, "kind": 6, "text": "Arrive"}]})";
  const std::string texto = tmp.path() + "/notes.txt";
  std::ofstream(texto) << "hello";
  const std::string malo = tmp.path() + "/bad.json";
  std::ofstream(malo) << R"({"name": "Bad", "points": [[500, 46]]})";
  VectorS<TStringNomFitx> files;
  files.Add(TStringNomFitx(texto.c_str()));
  EXPECT_FALSE(engine_->Abre_Archivos(files, TPointIG(1, 2), 0));
  EXPECT_TRUE(Journal("refused"));
  files.Add(TStringNomFitx(malo.c_str()));
  files.Add(TStringNomFitx(ruta.c_str()));
  EXPECT_TRUE(engine_->Abre_Archivos(files, TPointIG(1, 2), 0));
  ASSERT_EQ(visor_->Abiertos().size(), 1u);
  EXPECT_STREQ(visor_->Abiertos()[0]->GetNombre().c_str(), "Loop");
  // An opened route is the route the drive follows.
  EXPECT_STREQ(visor_->Simulacion().Recorrido().nombre.c_str(), "Loop");
  EXPECT_TRUE(visor_->AceptaElemento(visor_->Abiertos()[0].get()));
  // The command line and the auto-open argument; the town map after the main page loaded.
  DString nombre;
  EXPECT_FALSE(engine_->CurrentFileName(nombre));
  visor_->Carga_AutoOpen1(DString("ondrel \"") << ruta.c_str() << "\" --flag", 800, 480, DString());
  EXPECT_EQ(visor_->Abiertos().size(), 2u);
  visor_->Carga_AutoOpen2();
  EXPECT_TRUE(engine_->CurrentFileName(nombre));
  EXPECT_STREQ(nombre.c_str(), "town.svg");
  EXPECT_TRUE(visor_->SimulacionIniciada());
}

TEST_F(CommandsTest, QueriesElementsAndJournaledOperations) {
  EXPECT_EQ(visor_->GetRaiz(), engine_->GetRaizDatos());
  DString error;
  TElementoGPS* cfg = visor_->GetConfigManager(187, "brightness", error);
  ASSERT_NE(cfg, nullptr);
  EXPECT_TRUE(visor_->AceptaElemento(cfg));
  EXPECT_EQ(visor_->GetConfigManager(187, "nothing", error), nullptr);
  EXPECT_FALSE(error.IsEmpty());
  EXPECT_TRUE(visor_->AceptaElemento(engine_->Pueblo().Track()));
  TTrack suelto("loose");
  EXPECT_FALSE(visor_->AceptaElemento(&suelto));
  EXPECT_FALSE(visor_->AceptaElemento(nullptr));
  EXPECT_TRUE(visor_->PideSalida(true));
  EXPECT_TRUE(visor_->ConfirmaSalida(1));
  EXPECT_FALSE(visor_->ModoHerramientas());
  EXPECT_FALSE(visor_->TiempoReal(1, 2));
  EXPECT_EQ(visor_->Ejec_Velmora_API(3, 4), 0);
  visor_->SetModo(4, false);
  EXPECT_EQ(visor_->GetModo(), 4);
  visor_->EndImagePicker("photo.jpg");
  visor_->OpenPhotoFolder();
  EXPECT_FALSE(visor_->Friends_ClienteActivo());
  visor_->Friends_AceptaAviso();
  EXPECT_TRUE(visor_->Friends_AvisoAceptado());
  visor_->Click_Command_Friends_DownloadAtach(nullptr);
  visor_->Click_Command_Facebook_ScreenshotWall(nullptr);
  for (const char* line : {"Ejec_Velmora_API(3, 4)", "mode 4", "EndImagePicker(\"photo.jpg\")", "OpenPhotoFolder",
                           "friends notice accepted", "Click_Command_Friends_DownloadAtach", "exit request",
                           "confirm exit", "real-time data"})
    EXPECT_TRUE(Journal(line)) << line;
  // A place selected: kept as a point element, which the viewer accepts.
  TGeoCode lugar;
  lugar.punto = TPuntoCoord(-28.0, 46.0);
  lugar.nombre = "Corner";
  visor_->SetObjetoSeleccionado(lugar, -1, true);
  ASSERT_NE(visor_->GetObjetoSeleccionado(), nullptr);
  EXPECT_STREQ(visor_->GetObjetoSeleccionado()->GetNombre().c_str(), "Corner");
  EXPECT_TRUE(visor_->AceptaElemento(visor_->GetObjetoSeleccionado()));
  lugar.punto = TPuntoCoord(std::nan(""), 1);
  visor_->SetObjetoSeleccionado(lugar, -1, true);
  EXPECT_STREQ(visor_->GetObjetoSeleccionado()->GetNombre().c_str(), "Corner");
  // CancelMovingMap holds the drive and ends auto-centre.
  visor_->IniciaSimulacion();
  visor_->CancelMovingMap();
  EXPECT_TRUE(visor_->Simulacion().Retenida());
  EXPECT_FALSE(visor_->GetAutoCentro());
  // The scale bar: a round length within the width.
  TPointIG a(10, 100), b(210, 100);
  DString texto;
  double metros = 0;
  visor_->SetPasoEscala(3);  // 2 m per pixel: 400 m fit, 200 m is the round length
  ASSERT_TRUE(engine_->DatosEscala(a, b, texto, metros));
  EXPECT_EQ(metros, 200);
  EXPECT_EQ(b.x, 110);
  EXPECT_STREQ(texto.c_str(), "200 m");
  // The engine's bitmaps were read at start-up from the data folder.
  EXPECT_NE(TBitmapsMotor::Global().GetMarcador(), nullptr);
  EXPECT_NE(TBitmapsMotor::Global().Get("camara"), nullptr);
  EXPECT_EQ(engine_->GetDibLaneInfoChar(u'A'), GetDibLaneInfoChar(u'A'));
  EXPECT_NE(engine_->GetDibLaneInfoChar(u'A'), nullptr);
  EXPECT_EQ(engine_->GetDibLaneInfoChar(u'Z'), nullptr);
}

TEST_F(CommandsTest, AScenarioHoldsOrMovesTheDrive) {
  DString error;
  ASSERT_TRUE(engine_->AplicaEscenario(R"({"simulation": {"position": [-28.002, 46.0], "heading": 270}})", error))
      << error.c_str();
  EXPECT_TRUE(visor_->Simulacion().Retenida());
  EXPECT_EQ(visor_->EstadoSimulacion().punto.x, -28.002);
  EXPECT_EQ(visor_->EstadoSimulacion().rumbo, 270);
  clock_.Advance(5000);
  visor_->Pulso();
  EXPECT_EQ(visor_->EstadoSimulacion().punto.x, -28.002);
  EXPECT_FALSE(engine_->AplicaEscenario(R"({"simulation": {"position": [1e400, 46]}})", error));
  EXPECT_FALSE(engine_->AplicaEscenario(R"({"simulation": {"hold": "yes"}})", error));
}

TEST_F(CommandsTest, TheFirstPaintOpensTheTownMapAndStartsTheDriveAndCentringPauses) {
  EXPECT_FALSE(visor_->SimulacionIniciada());
  DString nombre;
  EXPECT_FALSE(engine_->CurrentFileName(nombre));
  Pinta();
  EXPECT_TRUE(engine_->CurrentFileName(nombre));
  EXPECT_STREQ(nombre.c_str(), "town.svg");
  EXPECT_TRUE(visor_->SimulacionIniciada());
  // Following the position; paused, the view stays while the drive goes on.
  for (int i = 0; i < 50; i++) {
    clock_.Advance(200);
    visor_->Pulso();
  }
  EXPECT_EQ(visor_->GetCentroVista().y, visor_->EstadoSimulacion().punto.y);
  engine_->PauseMovingMapCentering(true);
  const TPuntoCoord antes = visor_->GetCentroVista();
  for (int i = 0; i < 50; i++) {
    clock_.Advance(200);
    visor_->Pulso();
  }
  EXPECT_EQ(visor_->GetCentroVista().y, antes.y);
  EXPECT_GT(visor_->EstadoSimulacion().punto.y, antes.y);
  engine_->PauseMovingMapCentering(false);
  EXPECT_EQ(visor_->GetCentroVista().y, visor_->EstadoSimulacion().punto.y);
  // A drag leaves the position from where the view showed it.
  const TPuntoCoord seguida = visor_->GetCentroVista();
  visor_->MouseDown(200, 150, 1, 0);
  visor_->MouseMove(200, 120, 1, 0);
  visor_->MouseUp(200, 100, 1);
  EXPECT_FALSE(visor_->GetAutoCentro());
  EXPECT_NEAR(visor_->GetCentroVista().x, seguida.x, 1e-9);
  EXPECT_LT(visor_->GetCentroVista().y, seguida.y);
  EXPECT_GT(visor_->GetCentroVista().y, seguida.y - 0.002);
}

TEST(ViewerAbsentTest, TheFacadeAnswersWithoutAViewer) {
  TVelmoraEngineInterface engine;
  EXPECT_EQ(engine.Visor(), nullptr);
  VectorS<TStringNomFitx> files;
  EXPECT_FALSE(engine.Abre_Archivos(files, TPointIG(), 0));
  EXPECT_EQ(engine.Get3DMode(), 0);
  TPointIG a, b;
  DString t;
  double v = 0;
  EXPECT_FALSE(engine.DatosEscala(a, b, t, v));
  EXPECT_FALSE(engine.CurrentFileName(t));
  EXPECT_FALSE(engine.Actu_Pantalla());
  EXPECT_FALSE(engine.SpeedRadarBar_Visible());
  EXPECT_EQ(engine.GetDatos(), nullptr);
  engine.ZoomWheel(120, TPointIG());
  engine.SetPixelPosMobile(TPointIG(), TPointIG());
}

}  // namespace
