// Recording a track: the recording is a track of the data tree's tracks folder from its start;
// a pause and a jump of the position begin new segments, which no line joins; a copy of a
// growing recording is written once a minute, so a run that ends without its quit path loses
// at most the last minute; saving writes the recording as a file of its own that the next
// start reads back; a clean end lets go of what was not saved; deleting it deletes its files.
#include <filesystem>
#include <string>
#include <vector>

#include "ViewerFixture.h"
#include "engine/ArchivoDatos.h"
#include "engine/GrabadorTrack.h"
#include "engine/Town.h"

namespace fs = std::filesystem;

namespace {

class RecordingTest : public ViewerTest {
 protected:
  int32_t Run(int32_t n) {
    TCommandVelmoraadv c(n, nullptr, nullptr);
    return visor_->EjecutaComanda(c);
  }
  TGrabadorTrack& G() { return engine_->Grabador(); }
  // Drives for ms of the engine's clock, a pulse every 200 ms.
  void Conduce(double ms) {
    for (double t = 0; t < ms; t += 200) {
      clock_.Advance(200);
      visor_->Pulso();
    }
  }
  // The files in a folder of the application-data folder's "data".
  std::vector<std::string> Files(const char* folder) const {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(AppData() + "/data/" + folder, ec), end; !ec && it != end; it.increment(ec))
      out.push_back(it->path().filename().string());
    return out;
  }
  // The points a recording's file holds (0 when it does not read).
  static size_t PointsIn(const std::string& path) {
    VectorP<TElementoGPS> read(0, 4, true);
    DString title, error;
    if (!ArchivoDatos::Lee(TStringNomFitx(path.c_str()), title, read, error) || read.Count() != 1) return 0;
    const auto* t = dynamic_cast<const TTrack*>(read.At(0));
    return t ? t->Puntos().size() : 0;
  }
  // The tracks folder's recordings (every track but the demo's).
  std::vector<TTrack*> Recordings() const {
    std::vector<TTrack*> out;
    const TElementoGPS* tracks = engine_->Pueblo().CarpetaTracks();
    for (int32_t i = 0; tracks && i < tracks->NumHijos(); i++)
      if (auto* t = dynamic_cast<TTrack*>(tracks->Hijo(i)))
        if (t != engine_->Pueblo().Track()) out.push_back(t);
    return out;
  }
  // A new engine on the same application-data folder, as the next start finds it; the old one
  // is dropped without its end (as when the program is killed).
  void StartAgain() {
    engine_.reset(new TVelmoraEngineInterface());
    engine_->SetCarpetaDatos(ONDREL_ENGINE_DATA);
    Arranca();
    visor_ = engine_->Visor();
    ASSERT_NE(visor_, nullptr);
  }
};

TEST_F(RecordingTest, ARecordingIsATrackOfTheTreeFromItsStartWithItsLengthAndTime) {
  visor_->IniciaSimulacion();
  EXPECT_TRUE(Recordings().empty());
  Run(290);
  const std::vector<TTrack*> recs = Recordings();
  ASSERT_EQ(recs.size(), 1u);
  TTrack* t = recs[0];
  EXPECT_EQ(G().Actual(), t);
  EXPECT_TRUE(t->GetActivo()) << "shown from the start";
  EXPECT_TRUE(t->GetModificado()) << "awaits a save";
  EXPECT_EQ(std::string(t->GetNombre().c_str()).rfind("Recorded track ", 0), 0u) << t->GetNombre().c_str();
  // The save page offers the recording itself, once it holds a point: before, there is
  // nothing in it to keep.
  VectorP<TElementoGPS> before(0, 10, false);
  engine_->Datos().GetElemParaGuardar(before);
  EXPECT_LT(before.Find(t), 0);
  Conduce(30000);
  VectorP<TElementoGPS> pending(0, 10, false);
  engine_->Datos().GetElemParaGuardar(pending);
  EXPECT_GE(pending.Find(t), 0);
  EXPECT_GT(t->Puntos().size(), 100u);
  EXPECT_GT(t->Longitud(), 50.0);
  TValCampo length;
  EXPECT_TRUE(t->Retorna_Val_Campo(kCampoLongitud, length));
  EXPECT_FALSE(length.texto.IsEmpty());
  Run(291);
  EXPECT_EQ(G().Actual(), nullptr);
  EXPECT_EQ(Recordings().size(), 1u) << "a stopped recording stays in the tree";
  // A recording stopped before any point leaves nothing behind.
  Run(290);
  Run(291);
  EXPECT_EQ(Recordings().size(), 1u);
}

// Segments: the recorder's rule for a position, case by case.
TEST_F(RecordingTest, APauseAndAJumpOfThePositionBeginANewSegment) {
  struct Case {
    const char* what;
    double metres;   // from the point before, northwards
    double ms;       // since the point before
    bool lap;        // the drive went back to its start
    bool pauseFirst;
    bool segment;
  };
  const Case cases[] = {
      {"a step of the drive", 8, 200, false, false, false},
      {"a long step after a slow beat", 600, 20000, false, false, false},
      {"a jump far across the town", 900, 200, false, false, true},
      {"the drive back at its start", 5, 200, true, false, true},
      {"a pause and a resume", 8, 200, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Run(290);
    TTrack* t = G().Actual();
    ASSERT_NE(t, nullptr);
    TPuntoTrack p;
    p.punto = TPuntoCoord(-4.5, 43.0);
    G().Punto(p, 1000, false);
    if (c.pauseFirst) {
      Run(292);
      G().Punto(p, 1100, false);  // not recorded while paused
      Run(292);
    }
    TPuntoTrack q = p;
    q.punto.y += c.metres / 111195.0;
    G().Punto(q, 1000 + c.ms, c.lap);
    ASSERT_EQ(t->Puntos().size(), 2u);
    EXPECT_FALSE(t->Puntos()[0].tramo);
    EXPECT_EQ(t->Puntos()[1].tramo, c.segment);
    EXPECT_NEAR(t->Longitud(), c.segment ? 0.0 : c.metres, 1.0) << "no length across a gap";
    Run(291);
  }
}

// No line joins two segments on the map: a track of two segments far apart leaves the
// middle between them unpainted.
TEST_F(RecordingTest, TheMapDrawsNoLineBetweenSegments) {
  const TPuntoCoord centre = engine_->Pueblo().Track()->GetPunto();
  VistaFija(centre);
  Run(290);
  TTrack* t = G().Actual();
  ASSERT_NE(t, nullptr);
  bool reselect = false;
  engine_->Pueblo().Track()->Desactiva(reselect);
  const double d = 0.0015;
  std::vector<TPuntoTrack> pts(4);
  pts[0].punto = TPuntoCoord(centre.x - d, centre.y - d / 2);
  pts[1].punto = TPuntoCoord(centre.x - d / 2, centre.y - d / 2);
  pts[2].punto = TPuntoCoord(centre.x + d / 2, centre.y + d / 2);
  pts[2].tramo = true;
  pts[3].punto = TPuntoCoord(centre.x + d, centre.y + d / 2);
  t->SetPuntos(pts);
  t->SetColor(TColorIG(255, 0, 255));
  Pinta();
  const uint32_t magenta = 0xFF00FF;
  EXPECT_GT(Cuenta(magenta, 30), 20) << "both segments are drawn";
  // The view's centre lies halfway along the gap.
  int near = 0;
  for (int y = kH / 2 - 3; y <= kH / 2 + 3; y++)
    for (int x = kW / 2 - 3; x <= kW / 2 + 3; x++)
      if (Cerca(Px(x, y), magenta, 30)) near++;
  EXPECT_EQ(near, 0) << "the gap between the segments stays open";
}

TEST_F(RecordingTest, SegmentsSurviveADataFile) {
  TTrack t("two parts");
  std::vector<TPuntoTrack> pts(3);
  pts[0].punto = TPuntoCoord(1, 1);
  pts[1].punto = TPuntoCoord(1.001, 1);
  pts[2].punto = TPuntoCoord(1.002, 1);
  pts[2].tramo = true;
  pts[1].tiempo = 100;
  pts[2].tiempo = 400;
  t.SetPuntos(pts);
  VectorP<TElementoGPS> read(0, 4, true);
  DString title, error;
  ASSERT_TRUE(ArchivoDatos::LeeTexto(ArchivoDatos::TextoElemento(t), "t", title, read, error)) << error.c_str();
  ASSERT_EQ(read.Count(), 1);
  const auto* back = dynamic_cast<const TTrack*>(read.At(0));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Puntos().size(), 3u);
  EXPECT_FALSE(back->Puntos()[1].tramo);
  EXPECT_TRUE(back->Puntos()[2].tramo);
  EXPECT_STREQ(title.c_str(), "two parts");
  // A file whose first point says it begins a segment still begins the line there.
  read.Clear(true);
  ASSERT_TRUE(ArchivoDatos::LeeTexto(R"({"items": [{"kind": "track", "name": "x", "points": [
      {"p": [1, 1], "seg": true}, {"p": [1.001, 1]}]}]})",
                                     "x", title, read, error))
      << error.c_str();
  EXPECT_FALSE(dynamic_cast<const TTrack*>(read.At(0))->Puntos()[0].tramo);
  EXPECT_GT(dynamic_cast<const TTrack*>(read.At(0))->Longitud(), 50.0);
}

// Killed while recording: the next start has the recording up to the last copy, a few seconds
// old at most (the first point is copied at once), and offers it for saving; recording does
// not go on by itself.
TEST_F(RecordingTest, AProgramKilledWhileRecordingLosesAtMostItsLastSeconds) {
  visor_->IniciaSimulacion();
  Run(290);
  TTrack* t = G().Actual();
  ASSERT_NE(t, nullptr);
  const DString name = t->GetNombre();
  Conduce(1000);
  G().EsperaEscrituras();
  ASSERT_EQ(Files("recording").size(), 1u) << "the first point is copied at once";
  const std::string copy = AppData() + "/data/recording/" + Files("recording")[0];
  const size_t atFirstCopy = PointsIn(copy);
  EXPECT_GT(atFirstCopy, 0u);
  Run(292);  // a pause writes at once
  G().EsperaEscrituras();
  EXPECT_EQ(PointsIn(copy), t->Puntos().size());
  Run(292);
  Conduce(90000);
  G().EsperaEscrituras();
  const size_t written = PointsIn(copy);
  EXPECT_GT(written, atFirstCopy);
  // At most the points of one interval between copies (5 a second) are not in the copy.
  EXPECT_LE(t->Puntos().size() - written, static_cast<size_t>(TGrabadorTrack::kIntervaloCopiaMs / 200) + 1);
  EXPECT_TRUE(Files("tracks").empty()) << "not saved by anyone";

  // A start that ends before it read its data leaves the copy for the next one.
  engine_.reset(new TVelmoraEngineInterface());
  engine_->Close(true);
  EXPECT_EQ(Files("recording").size(), 1u);
  StartAgain();
  EXPECT_EQ(engine_->Config().estadoGrabacionTrack.GetValor(), 0);
  const std::vector<TTrack*> recs = Recordings();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_STREQ(recs[0]->GetNombre().c_str(), name.c_str());
  EXPECT_EQ(recs[0]->Puntos().size(), written);
  EXPECT_TRUE(recs[0]->GetModificado()) << "it still awaits a save";
  size_t segments = 0;
  for (const TPuntoTrack& p : recs[0]->Puntos()) segments += p.tramo ? 1 : 0;
  EXPECT_GE(segments, 1u) << "the pause is kept";
}

// Saved, then the program ends cleanly: the next start reads the saved recording, nothing
// awaits a save; a recording not saved is let go at a clean end.
TEST_F(RecordingTest, ASavedRecordingIsReadBackAndAnUnsavedOneIsLetGoAtACleanEnd) {
  visor_->IniciaSimulacion();
  Run(290);
  TTrack* saved = G().Actual();
  ASSERT_NE(saved, nullptr);
  Conduce(70000);
  Run(291);
  const size_t points = saved->Puntos().size();
  const double length = saved->Longitud();
  Run(290);
  Conduce(65000);
  Run(291);
  G().EsperaEscrituras();
  EXPECT_EQ(Files("recording").size(), 2u);
  VectorP<TElementoGPS> pending(0, 10, false);
  pending.Add(saved);
  DString error;
  ASSERT_TRUE(engine_->Datos().Guarda_Elementos(pending, false, error)) << error.c_str();
  EXPECT_FALSE(saved->GetModificado());
  G().EsperaEscrituras();
  ASSERT_EQ(Files("tracks").size(), 1u);
  EXPECT_EQ(Files("recording").size(), 1u) << "the saved one's copy is not needed any more";
  engine_->Close(true);
  EXPECT_TRUE(Files("recording").empty()) << "a clean end lets go of what was not saved";

  StartAgain();
  const std::vector<TTrack*> recs = Recordings();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0]->Puntos().size(), points);
  EXPECT_NEAR(recs[0]->Longitud(), length, 0.01);
  EXPECT_FALSE(recs[0]->GetModificado());
  engine_->Datos().GetElemParaGuardar(pending);
  EXPECT_EQ(pending.Count(), 0);
  // Deleted: its file goes, and it does not come back.
  ASSERT_TRUE(engine_->EliminaElemento(recs[0]));
  G().EsperaEscrituras();
  EXPECT_TRUE(Files("tracks").empty());
  StartAgain();
  EXPECT_TRUE(Recordings().empty());
}

// The track tools say what recording is doing: the entry of the recording commands and the
// pause command read by the state; while nothing is recorded the entry starts a new track and
// has nothing to pause.
TEST_F(RecordingTest, TheTrackToolsNameTheRecordingState) {
  struct Case {
    std::vector<int32_t> commands;
    const char* entry;
    const char* pause;  // null: no pause command
  };
  const Case cases[] = {{{}, "Recording: new track", nullptr},
                        {{290}, "Recording: on", "Pause recording"},
                        {{290, 292}, "Recording: paused", "Pause recording"},
                        {{290, 292, 292}, "Recording: on", "Pause recording"},
                        {{290, 291}, "Recording: new track", nullptr}};
  // The recording's own tools while there is one (another track's tools have no recording
  // commands then: they would act on the recording, not on that track); the demo's otherwise.
  for (const Case& c : cases) {
    for (int32_t n : c.commands) Run(n);
    TTrack* recording = engine_->Grabador().Actual();
    if (recording) {
      TVectorComandas demo;
      ASSERT_TRUE(engine_->GetTools(&demo, engine_->Pueblo().Track(), kToolsNinguno));
      for (int32_t i = 0; i < demo.Count(); i++)
        for (int32_t n : {kComandaGrabacion, 290, 291, 292, 708}) EXPECT_NE(demo.At(i)->comanda, n) << c.entry;
    }
    TVectorComandas tools;
    ASSERT_TRUE(engine_->GetTools(&tools, recording ? recording : engine_->Pueblo().Track(), kToolsNinguno));
    const TItemComanda* entry = nullptr;
    for (int32_t i = 0; i < tools.Count(); i++)
      if (tools.At(i)->comanda == kComandaGrabacion) entry = tools.At(i);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->Nombre().c_str(), c.entry);
    const TItemComanda* pause = nullptr;
    for (int32_t i = 0; i < entry->subLista->Count(); i++)
      if (entry->subLista->At(i)->comanda == 292) pause = entry->subLista->At(i);
    if (c.pause) {
      ASSERT_NE(pause, nullptr) << c.entry;
      EXPECT_STREQ(pause->Nombre().c_str(), c.pause);
    } else {
      EXPECT_EQ(pause, nullptr) << c.entry;
    }
    Run(291);
  }
}

}  // namespace

// While navigating, the line being recorded lies over the route it follows, so the way driven
// shows; once stopped it lies with the other tracks.
TEST_F(RecordingTest, TheLineBeingRecordedLiesOverTheRoute) {
  const TRuta* route = engine_->Pueblo().Ruta();
  ASSERT_NE(route, nullptr);
  ASSERT_TRUE(route->GetActivo());
  const std::vector<TPuntoTrack>& line = route->Puntos();
  size_t i = 0;
  while (i + 1 < line.size() && DistanciaMetros(line[i].punto, line[i + 1].punto) < 80) i++;
  ASSERT_LT(i + 1, line.size());
  const TPuntoCoord a = line[i].punto, b = line[i + 1].punto;
  VistaFija(TPuntoCoord((a.x + b.x) / 2, (a.y + b.y) / 2));
  Run(290);
  TTrack* t = G().Actual();
  ASSERT_NE(t, nullptr);
  t->SetPuntos({line[i], line[i + 1]});
  t->SetColor(TColorIG(0x0000FFFFu));  // yellow
  const uint32_t yellow = 0xFFFF00, purple = 0x9020B0;
  Pinta();
  EXPECT_TRUE(Cerca(Px(kW / 2, kH / 2), yellow, 40)) << std::hex << Px(kW / 2, kH / 2);
  Run(291);
  Pinta();
  EXPECT_TRUE(Cerca(Px(kW / 2, kH / 2), purple, 40)) << std::hex << Px(kW / 2, kH / 2);
}

// The copy of a growing recording is made point by point, not from a text of the whole file:
// it reads back as the very track its save would write (name, colour, points, times, altitudes,
// segments), also with a name that needs escaping.
TEST_F(RecordingTest, TheCopyReadsBackAsTheTrackItsSaveWrites) {
  visor_->IniciaSimulacion();
  Run(290);
  TTrack* t = G().Actual();
  ASSERT_NE(t, nullptr);
  t->SetNombre("Walk \"points\": [1] \\ \xC3\xA9");
  t->SetDescripcion("after the \"points\"");
  Conduce(20000);
  Run(292);  // a pause writes at once; the resume begins a segment
  Run(292);
  Conduce(20000);
  Run(291);  // a stop writes at once too
  G().EsperaEscrituras();
  ASSERT_EQ(Files("recording").size(), 1u);
  const std::string copy = AppData() + "/data/recording/" + Files("recording")[0];
  VectorP<TElementoGPS> read(0, 4, true);
  DString title, error;
  ASSERT_TRUE(ArchivoDatos::Lee(TStringNomFitx(copy.c_str()), title, read, error)) << error.c_str();
  ASSERT_EQ(read.Count(), 1);
  EXPECT_STREQ(title.c_str(), t->GetNombre().c_str());
  EXPECT_EQ(ArchivoDatos::JsonElemento(*read.At(0)), ArchivoDatos::JsonElemento(*t));
  const auto* back = dynamic_cast<const TTrack*>(read.At(0));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Puntos().size(), t->Puntos().size());
  size_t segments = 0;
  for (size_t i = 0; i < t->Puntos().size(); i++) {
    EXPECT_EQ(back->Puntos()[i].punto, t->Puntos()[i].punto);
    EXPECT_EQ(back->Puntos()[i].tiempo, t->Puntos()[i].tiempo);
    EXPECT_EQ(back->Puntos()[i].tramo, t->Puntos()[i].tramo);
    segments += t->Puntos()[i].tramo ? 1 : 0;
  }
  EXPECT_EQ(segments, 1u);
}
