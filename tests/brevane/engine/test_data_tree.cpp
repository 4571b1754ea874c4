// The data tree and data files: elements as a tree (children query, flags, check state,
// description, row drawing), deleted elements that stay safe to ask about, the children
// callbacks of the tree views, data files written and read back, broken data files, and the
// engine's data commands (open, save as, move to folder) through the facade and its journal.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "EngineFixture.h"
#include "RecordingDC.h"
#include "Services.h"
#include "NomFitx.h"
#include "engine/ArchivoDatos.h"
#include "engine/ElementosDatos.h"
#include "engine/Propiedades.h"
#include "engine/TestDriver.h"
#include "engine/Town.h"
#include "engine/places/ElementosLugares.h"
#include "engine/viewer/Visor.h"

namespace {

std::vector<std::string> Names(const VectorP<TElementoGPS>& v) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < v.Count(); i++) out.push_back(v.At(i)->GetNombre().c_str());
  return out;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the children callbacks of the tree views received.
struct Calls {
  std::vector<std::pair<void*, TElementoGPS*>> got;
  static void Callback(void* view, TElementoGPS* element) { Current()->got.emplace_back(view, element); }
  static Calls*& Current() {
    static Calls* c = nullptr;
    return c;
  }
};

class DataTreeTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TBasePostExecute::DropPending();
    Arranca();
    visor_ = engine_->Visor();
    ASSERT_NE(visor_, nullptr);
    root_ = engine_->GetRaizDatos();
    Calls::Current() = &calls_;
  }
  void TearDown() override {
    Calls::Current() = nullptr;
    TBasePostExecute::DropPending();
    EngineTest::TearDown();
  }

  // A{B{C}, D} under the data root; B, C and D are tracks with one point each.
  void BuildABCD() {
    a_ = new TElementoGPS(TElementoGPS::kTipoCarpeta, "A");
    b_ = new TElementoGPS(TElementoGPS::kTipoCarpeta, "B");
    c_ = Track("C");
    d_ = Track("D");
    b_->AnyadeHijo(c_);
    a_->AnyadeHijo(b_);
    a_->AnyadeHijo(d_);
    root_->AnyadeHijo(a_);
  }
  static TTrack* Track(const char* name, double lon = -28.0) {
    auto* t = new TTrack(name);
    t->SetPuntos({TPuntoTrack{TPuntoCoord(lon, 46.0), 3.5, 1767258000}, TPuntoTrack{TPuntoCoord(lon + 0.001, 46.001), 4, 0}});
    return t;
  }
  std::vector<std::string> Children(TElementoGPS* e, TObtenHijosParams p = TObtenHijosParams(),
                                    TCallbackHijosArbol cb = nullptr, void* view = nullptr) {
    VectorP<TElementoGPS> out(0, 10, false);
    visor_->Tree_Obten_Hijos(e, out, p, cb, view);
    return Names(out);
  }
  // The data file of the demo, loaded (checked).
  TManagerFiles* DemoFile() {
    for (int32_t i = 0; i < root_->NumHijos(); i++)
      if (root_->Hijo(i)->GetTipo() == TElementoGPS::kTipoArchivoDatos) return static_cast<TManagerFiles*>(root_->Hijo(i));
    return nullptr;
  }
  static TElementoGPS* Find(TElementoGPS* e, const char* name) {
    if (e->GetNombre() == name) return e;
    for (int32_t i = 0; i < e->NumHijos(); i++)
      if (TElementoGPS* f = Find(e->Hijo(i), name)) return f;
    return nullptr;
  }

  TVisor_VelmoraTarvo* visor_ = nullptr;
  TElementoGPS* root_ = nullptr;
  TElementoGPS *a_ = nullptr, *b_ = nullptr, *c_ = nullptr, *d_ = nullptr;
  Calls calls_;
  TempFolder files_{"datafiles"};
};

// ---- The tree ------------------------------------------------------------------------------

TEST_F(DataTreeTest, ATreeIsBuiltAndWalkedThroughTheChildrenQuery) {
  BuildABCD();
  TObtenHijosParams p;
  EXPECT_EQ(Children(a_), (std::vector<std::string>{"B", "D"}));
  EXPECT_EQ(Children(b_), (std::vector<std::string>{"C"}));
  EXPECT_EQ(Children(c_), std::vector<std::string>());
  VectorP<TElementoGPS> out(0, 10, false);
  EXPECT_TRUE(visor_->Tree_Obten_Hijos(a_, out, p, nullptr, nullptr));
  EXPECT_EQ(p.valorNivel, 2);  // the level value: the children listed
  EXPECT_FALSE(visor_->Tree_Obten_Hijos(c_, out, p, nullptr, nullptr));
  EXPECT_EQ(p.valorNivel, 0);
  EXPECT_TRUE(a_->TieneHijos());
  EXPECT_FALSE(d_->TieneHijos());
  EXPECT_TRUE(c_->EsDescendienteDe(a_));
  EXPECT_TRUE(c_->EsDescendienteDe(root_));
  EXPECT_FALSE(d_->EsDescendienteDe(b_));
  EXPECT_FALSE(a_->EsDescendienteDe(a_));
  EXPECT_EQ(c_->GetPadre(), b_);
  EXPECT_EQ(a_->IndiceHijo(d_), 1);
  EXPECT_TRUE(Journal("viewer: Tree_Obten_Hijos(A, options 0001001, no callback) -> 2 children"));

  // What the query's options leave out or reorder.
  d_->Activa();
  c_->SetOculto(true);
  a_->InsertaHijo(new TElementoGPS(TElementoGPS::kTipoCarpeta, "a empty"), 0);
  struct Row {
    const char* what;
    TObtenHijosParams p;
    std::vector<std::string> children;
  } rows[] = {
      {"plain", {}, {"a empty", "B", "D"}},
      {"active only", {1, 0, 0, 1, 0, 0, 1, 0, -1, 0, -1}, {"D"}},
      {"with a position", {0, 1, 0, 1, 0, 0, 1, 0, -1, 0, -1}, {"D"}},
      {"by name", {0, 0, 1, 1, 0, 0, 1, 0, -1, 0, -1}, {"a empty", "B", "D"}},
      {"no empty folders", {0, 0, 0, 0, 0, 0, 1, 0, -1, 0, -1}, {"B", "D"}},
      {"from the second, one", {0, 0, 0, 1, 0, 0, 1, 0, 1, 1, -1}, {"B"}},
  };
  for (const Row& r : rows) EXPECT_EQ(Children(a_, r.p), r.children) << r.what;
  EXPECT_EQ(Children(b_), std::vector<std::string>());  // C is hidden
  TObtenHijosParams hidden;
  hidden.conOcultos = 1;
  EXPECT_EQ(Children(b_, hidden), std::vector<std::string>{"C"});
  // Points-of-interest categories list their points only with list expansion.
  TElementoGPS* fuel = engine_->Pueblo().POIs()->Hijo(0);
  EXPECT_EQ(Children(fuel).size(), 0u);
  TObtenHijosParams expand;
  expand.expandirListas = 1;
  EXPECT_EQ(Children(fuel, expand), (std::vector<std::string>{"Quayside Fuel", "Ferry Pumps"}));
}

TEST_F(DataTreeTest, FlagsCheckStateDescriptionAndRowDrawing) {
  BuildABCD();
  // The expanded and active bits are separate and go through their accessors.
  c_->SetExpandido(true);
  EXPECT_TRUE(c_->GetExpandido());
  EXPECT_FALSE(c_->GetActivo());
  EXPECT_EQ(c_->GetFlags(), TElementoGPS::kFlagExpandido);
  ASSERT_TRUE(c_->TieneCheck());
  EXPECT_TRUE(c_->Activa());
  EXPECT_EQ(c_->GetFlags(), TElementoGPS::kFlagExpandido | TElementoGPS::kFlagActivo);
  EXPECT_TRUE(c_->GetCheck());
  bool reselect = true;
  EXPECT_TRUE(c_->Desactiva(reselect));
  EXPECT_FALSE(reselect);
  EXPECT_FALSE(c_->GetCheck());
  EXPECT_TRUE(c_->GetExpandido());
  // A folder has no check box and cannot be activated.
  EXPECT_FALSE(a_->TieneCheck());
  EXPECT_FALSE(a_->Activa());
  EXPECT_FALSE(a_->GetActivo());

  DString text;
  EXPECT_FALSE(a_->GetDescripcionFila(text));
  a_->SetDescripcion("Holidays");
  EXPECT_TRUE(a_->GetDescripcionFila(text));
  EXPECT_STREQ(text.c_str(), "Holidays");
  EXPECT_TRUE(c_->GetDescripcionFila(text));  // a track: its length
  EXPECT_NE(std::string(text.c_str()).find("m"), std::string::npos);

  // A track draws its name in its own colour; a folder draws nothing.
  RecordingDC dc;
  TFontIG font, bold;
  font.size = 14;
  bold.bold = true;
  static_cast<TTrack*>(c_)->SetColor(TColorIG(0x00102030u));
  EXPECT_FALSE(a_->PintaTextoFila(dc, TRectIG(0, 0, 200, 30), font, bold, TColorIG(0u), 0));
  EXPECT_EQ(dc.Count("DrawText"), 0);
  c_->PintaTextoFila(dc, TRectIG(0, 0, 200, 30), font, bold, TColorIG(0u), 0);
  ASSERT_EQ(dc.Count("DrawText"), 1);
  EXPECT_NE(dc.Calls().back().find("\"C\""), std::string::npos) << dc.Calls().back();
  EXPECT_NE(dc.Calls().back().find("0x00102030"), std::string::npos) << dc.Calls().back();

  // The root is told of a changed element.
  root_->ElementoCambiado(d_);
  EXPECT_EQ(root_->UltimoCambiado(), d_);
  EXPECT_TRUE(Journal("told of changed element D"));
}

TEST_F(DataTreeTest, TheDemoRootHoldsDataFilesTheTownMapAndAProvider) {
  TManagerFiles* file = DemoFile();
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(file->Cargado());
  EXPECT_FALSE(file->GetCheck());
  EXPECT_TRUE(file->TieneHijos());  // loading gives it children
  EXPECT_EQ(file->NumHijos(), 0);
  TElementoGPS* maps = Find(root_, "Maps");
  ASSERT_NE(maps, nullptr);
  ASSERT_EQ(maps->NumHijos(), 1);
  EXPECT_EQ(maps->Hijo(0)->GetTipo(), TElementoGPS::kTipoMapa);
  EXPECT_TRUE(maps->Hijo(0)->GetActivo());
  DString text;
  ASSERT_TRUE(maps->Hijo(0)->GetDescripcionFila(text));
  EXPECT_STREQ(text.c_str(), "town.svg");
  TElementoGPS* provider = Find(root_, "Ondrel online maps");
  ASSERT_NE(dynamic_cast<TRemoteProvider*>(provider), nullptr);
  ASSERT_NE(dynamic_cast<TRemoteGroup*>(provider->Hijo(0)), nullptr);

  // Checking the file loads it; unchecking unloads it and buries what it held.
  ASSERT_TRUE(file->Activa()) << file->GetError().c_str();
  EXPECT_TRUE(file->Cargado());
  EXPECT_TRUE(file->GetCheck());
  EXPECT_STREQ(file->GetTitulo().c_str(), "Harbour walks");
  EXPECT_EQ(Children(file), (std::vector<std::string>{"Walks", "To the ferry", "Bench with a view", "Fish market"}));
  TElementoGPS* quay = Find(file, "Quay loop");
  ASSERT_NE(quay, nullptr);
  EXPECT_TRUE(quay->GetCheck());                   // shown unless the file says otherwise
  EXPECT_FALSE(Find(file, "Fish market")->GetCheck());
  EXPECT_EQ(static_cast<TTrack*>(quay)->GetColor().GetRGB(), TColorIG(0x20, 0x60, 0xD0).GetRGB());
  bool reselect = false;
  EXPECT_TRUE(file->Desactiva(reselect));
  EXPECT_TRUE(reselect);  // its rows went away
  EXPECT_EQ(file->NumHijos(), 0);
  EXPECT_FALSE(TElementoGPS::EsValido(quay));
  EXPECT_FALSE(visor_->AceptaElemento(quay));
}

// ---- Deleting ------------------------------------------------------------------------------

// A route's alarm is held by the route, not listed under it: the map's selection of it goes
// with the route (or a folder holding the route), and is not left naming an alarm that is freed.
TEST_F(DataTreeTest, DeletingARouteLetsGoOfItsSelectedAlarm) {
  for (const bool viaFolder : {false, true}) {
    SCOPED_TRACE(viaFolder ? "its folder deleted" : "the route deleted");
    auto* folder = new TElementoGPS(TElementoGPS::kTipoCarpeta, "Trips");
    auto* route = new TRuta("Back");
    folder->AnyadeHijo(route);
    root_->AnyadeHijo(folder);
    TAlarmaCampo* alarm = AlarmaDeRuta(*route);
    ASSERT_NE(alarm, nullptr);
    visor_->SetObjetoSeleccionado(alarm, -1, true);
    ASSERT_EQ(visor_->GetObjetoSeleccionado(), alarm);
    ASSERT_TRUE(engine_->EliminaElemento(viaFolder ? folder : static_cast<TElementoGPS*>(route)));
    EXPECT_EQ(visor_->GetObjetoSeleccionado(), nullptr);
    if (!viaFolder) engine_->EliminaElemento(folder);
    TElementoGPS::Libera_Muertos();
    EXPECT_FALSE(TElementoGPS::EsValido(visor_->GetObjetoSeleccionado()));
  }
  // Another route's alarm stays selected when an unrelated element goes.
  auto* kept = new TRuta("Kept");
  root_->AnyadeHijo(kept);
  BuildABCD();
  TAlarmaCampo* alarm = AlarmaDeRuta(*kept);
  visor_->SetObjetoSeleccionado(alarm, -1, true);
  ASSERT_TRUE(engine_->EliminaElemento(b_));
  EXPECT_EQ(visor_->GetObjetoSeleccionado(), alarm);
}

TEST_F(DataTreeTest, ADeletedElementStaysSafeToAskAboutUntilShutdown) {
  BuildABCD();
  const int32_t buried = TElementoGPS::NumMuertos();
  visor_->SetObjetoSeleccionado(c_, -1, true);
  TObtenHijosParams p;
  VectorP<TElementoGPS> out(0, 10, false);
  visor_->Tree_Obten_Hijos(a_, out, p, &Calls::Callback, this);
  TElementoGPS* b = b_;
  TElementoGPS* c = c_;
  ASSERT_TRUE(engine_->EliminaElemento(b));
  // Unlinked and dead with everything below it, yet still readable.
  EXPECT_EQ(Children(a_), std::vector<std::string>{"D"});
  EXPECT_FALSE(visor_->AceptaElemento(b));
  EXPECT_FALSE(visor_->AceptaElemento(c));
  EXPECT_FALSE(TElementoGPS::EsValido(c));
  EXPECT_TRUE(b->EstaMuerto());
  EXPECT_TRUE(c->EstaMuerto());
  EXPECT_EQ(b->GetPadre(), a_);  // kept for a page that still shows its row
  EXPECT_STREQ(c->GetNombre().c_str(), "C");
  EXPECT_EQ(TElementoGPS::NumMuertos(), buried + 1);
  // The selection moved off it, and the view watching A was told.
  EXPECT_EQ(visor_->GetObjetoSeleccionado(), nullptr);
  ASSERT_EQ(calls_.got.size(), 1u);
  EXPECT_EQ(calls_.got[0].second, a_);
  // Queries about it are refused without harm; deleting it again is refused too.
  EXPECT_EQ(Children(b).size(), 0u);
  EXPECT_FALSE(visor_->PlayElemContenedor(c));
  EXPECT_FALSE(engine_->EliminaElemento(b));
  EXPECT_FALSE(engine_->EliminaElemento(root_));
  bool out2 = true;
  engine_->EndLists(b, 0, c, &out2);  // an end call naming them reads nothing of them
  EXPECT_TRUE(Journal("end EndLists(gone, 0, gone): unsolicited, ignored"));

  // An element freed outright is never read by the validity query.
  auto* gone = new TElementoGPS(TElementoGPS::kTipoCarpeta, "gone");
  delete gone;
  EXPECT_FALSE(TElementoGPS::EsValido(gone));
  EXPECT_FALSE(visor_->AceptaElemento(gone));
}

// ---- Children callbacks --------------------------------------------------------------------

TEST_F(DataTreeTest, NoCallbackReachesAClosedView) {
  BuildABCD();
  int viewA = 0, viewB = 0;
  TObtenHijosParams p;
  VectorP<TElementoGPS> out(0, 10, false);
  visor_->Tree_Obten_Hijos(a_, out, p, &Calls::Callback, &viewA);
  visor_->Tree_Obten_Hijos(a_, out, p, &Calls::Callback, &viewB);
  visor_->Tree_Obten_Hijos(a_, out, p, nullptr, &viewA);  // a query without callback keeps it
  EXPECT_EQ(visor_->NumVigilanciasArbol(), 2);
  visor_->AvisaHijosCambiados(a_);
  ASSERT_EQ(calls_.got.size(), 2u);
  calls_.got.clear();

  // A change reported from another thread reaches the views at the beat, on this thread;
  // a view closed meanwhile hears nothing.
  std::thread worker([&] { visor_->AvisaHijosCambiados(a_); });
  worker.join();
  EXPECT_TRUE(calls_.got.empty());
  visor_->Tree_Obten_Hijos_ClosedView(&viewA);
  TBasePostExecute::BeatTimer();
  ASSERT_EQ(calls_.got.size(), 1u);
  EXPECT_EQ(calls_.got[0].first, &viewB);
  calls_.got.clear();
  visor_->Tree_Obten_Hijos_ClosedView(&viewB);
  EXPECT_EQ(visor_->NumVigilanciasArbol(), 0);
  visor_->AvisaHijosCambiados(a_);
  EXPECT_TRUE(calls_.got.empty());
  EXPECT_TRUE(Journal("viewer: Tree_Obten_Hijos_ClosedView (1 callbacks dropped)"));
}

// ---- Data files ----------------------------------------------------------------------------

TEST_F(DataTreeTest, ADataFileWrittenAndReadBackGivesEqualElements) {
  BuildABCD();
  TManagerFiles file(TStringNomFitx((files_ / "trip.json").c_str()));
  auto* folder = new TElementoGPS(TElementoGPS::kTipoCarpeta, "Days \xC3\xA9t\xC3\xA9");
  auto* track = Track("Morning", -27.99);
  track->SetColor(TColorIG(0x12, 0x34, 0x56));
  track->SetDescripcion("Cold");
  track->Activa();
  folder->AnyadeHijo(track);
  folder->AnyadeHijo(new TElementoGPS(TElementoGPS::kTipoCarpeta, "Empty"));
  auto* route = new TRuta("Back");
  route->SetPuntos({TPuntoTrack{TPuntoCoord(-28, 46), 0, 0}, TPuntoTrack{TPuntoCoord(-27.5, 46.5), 0, 0}});
  route->SetManiobras({TManiobra{1, 6, DString("Arrive"), DString("Quay")}});
  auto* waypoint = new TBaliza("Spring", TPuntoCoord(-28.01, 45.99), 12.5);
  waypoint->SetOculto(true);
  waypoint->Activa();
  VectorP<TElementoGPS> items(0, 10, true);
  items.Add(folder);
  items.Add(route);
  items.Add(waypoint);
  file.Adopta(items, DString("My trip"));
  DString error;
  ASSERT_TRUE(file.Guarda(file.GetRuta(), error)) << error.c_str();

  DString title;
  VectorP<TElementoGPS> back(0, 10, true);
  ASSERT_TRUE(ArchivoDatos::Lee(file.GetRuta(), title, back, error)) << error.c_str();
  EXPECT_STREQ(title.c_str(), "My trip");
  TElementoGPS again(TElementoGPS::kTipoCarpeta, "");
  while (back.Count()) {
    again.AnyadeHijo(back.At(0));
    back.Remove(0);
  }
  // Equal elements give equal texts; a few values checked directly as well.
  EXPECT_EQ(ArchivoDatos::Texto(title, again), ArchivoDatos::Texto(DString("My trip"), file));
  ASSERT_EQ(again.NumHijos(), 3);
  auto* t2 = dynamic_cast<TTrack*>(again.Hijo(0)->Hijo(0));
  ASSERT_NE(t2, nullptr);
  EXPECT_STREQ(again.Hijo(0)->GetNombre().c_str(), "Days \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(t2->Puntos().size(), 2u);
  EXPECT_EQ(t2->Puntos()[0].punto, TPuntoCoord(-27.99, 46.0));
  EXPECT_EQ(t2->Puntos()[0].tiempo, 1767258000);
  EXPECT_EQ(t2->Puntos()[1].altitud, 4);
  EXPECT_EQ(t2->GetColor().GetRGB(), TColorIG(0x12, 0x34, 0x56).GetRGB());
  EXPECT_TRUE(t2->GetActivo());
  auto* r2 = dynamic_cast<TRuta*>(again.Hijo(1));
  ASSERT_NE(r2, nullptr);
  ASSERT_EQ(r2->Maniobras().size(), 1u);
  EXPECT_STREQ(r2->Maniobras()[0].calle.c_str(), "Quay");
  EXPECT_FALSE(r2->GetActivo());  // shown as it was written
  EXPECT_TRUE(again.Hijo(2)->GetOculto());
  EXPECT_EQ(again.Hijo(2)->GetPunto(), TPuntoCoord(-28.01, 45.99));

  // A document of one track (the command line's format) reads as a file of that track.
  Escribe(files_ / "one.json", "{\"name\": \"Solo\", \"points\": [[-28, 46], [-28.1, 46.1]]}");
  VectorP<TElementoGPS> one(0, 10, true);
  ASSERT_TRUE(ArchivoDatos::Lee(TStringNomFitx((files_ / "one.json").c_str()), title, one, error)) << error.c_str();
  ASSERT_EQ(one.Count(), 1);
  EXPECT_EQ(one.At(0)->GetTipo(), TElementoGPS::kTipoTrack);
  EXPECT_STREQ(title.c_str(), "Solo");
}

TEST_F(DataTreeTest, AFailedWriteLeavesTheOldFile) {
  const std::string path = files_ / "keep.json";
  Escribe(path, "{\"items\": []}");
  TManagerFiles file(TStringNomFitx(path.c_str()));
  ASSERT_TRUE(file.Activa());
  VectorP<TElementoGPS> items(0, 10, true);
  items.Add(Track("New"));
  file.Adopta(items, DString("T"));
  // The temporary beside the file cannot be made: a folder stands in its way.
  const std::string temp = path + "." + std::to_string(::getpid()) + ".$$$";
  ASSERT_EQ(::mkdir(temp.c_str(), 0700), 0);
  DString error;
  EXPECT_FALSE(file.Guarda(file.GetRuta(), error));
  EXPECT_NE(std::string(error.c_str()).find("keep.json"), std::string::npos) << error.c_str();
  EXPECT_EQ(Slurp(path), "{\"items\": []}");
  // A save elsewhere that fails keeps the element's own path.
  EXPECT_FALSE(file.Guarda(TStringNomFitx((files_ / "no/such/folder/x.json").c_str()), error));
  EXPECT_STREQ(file.GetRuta().c_str(), path.c_str());
  ::rmdir(temp.c_str());
  ASSERT_TRUE(file.Guarda(file.GetRuta(), error)) << error.c_str();
  EXPECT_NE(Slurp(path).find("\"New\""), std::string::npos);
}

TEST_F(DataTreeTest, BrokenDataFilesAreRefusedWithFileLineAndReason) {
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  std::string deepFolders = "{\"items\": [";
  for (int i = 0; i < 40; i++) deepFolders += "{\"kind\": \"folder\", \"name\": \"f\", \"items\": [";
  for (int i = 0; i < 40; i++) deepFolders += "]}";
  deepFolders += "]}";
  struct Row {
    const char* what;
    std::string text;
    const char* reason;  // part of the error after the file name
  } rows[] = {
      {"truncated", "{\"items\": [{\"kind\": \"track\", \"name\": \"x\", \"points\": [[1,", "line 1"},
      {"empty", "", "line 1"},
      {"not an object", "[1, 2]", "a data file is one object"},
      {"nested lists", "{\"items\": " + deep + "}", "nested too deeply"},
      {"nested folders", deepFolders, "nested too deeply"},
      {"items not a list", "{\"items\": 5}", "\"items\" must be a list"},
      {"item not an object", "{\"items\": [3]}", "every item is an object"},
      {"name a number", "{\"items\": [\n{\"kind\": \"folder\", \"name\": 5}]}", "line 2: \"name\" must be a text"},
      {"unknown kind", "{\"items\": [{\"kind\": \"map\", \"name\": \"m\"}]}", "unknown kind \"map\""},
      {"points a text", "{\"items\": [{\"kind\": \"track\", \"name\": \"t\", \"points\": \"x\"}]}", "\"points\" must be a list"},
      {"no points", "{\"items\": [{\"kind\": \"route\", \"name\": \"r\", \"points\": []}]}", "needs points"},
      {"point out of range", "{\"items\": [{\"kind\": \"waypoint\", \"name\": \"w\", \"point\": [200, 0]}]}",
       "\"point\" must be [longitude, latitude]"},
      {"bad colour", "{\"items\": [{\"kind\": \"track\", \"name\": \"t\", \"colour\": \"red\", \"points\": [[1, 1]]}]}",
       "\"colour\" must be"},
      {"manoeuvre outside", "{\"items\": [{\"kind\": \"route\", \"name\": \"r\", \"points\": [[1, 1]], "
                            "\"manoeuvres\": [{\"at\": 3, \"kind\": 0}]}]}",
       "outside the points"},
      {"shown not a flag", "{\"items\": [{\"kind\": \"folder\", \"name\": \"f\", \"shown\": 1}]}", "true or false"},
      {"huge number", "{\"items\": [{\"kind\": \"waypoint\", \"name\": \"w\", \"point\": [1e999, 0]}]}", "line 1"},
  };
  for (const Row& r : rows) {
    const std::string path = files_ / "bad.json";
    Escribe(path, r.text);
    DString title("old"), error;
    VectorP<TElementoGPS> out(0, 10, true);
    EXPECT_FALSE(ArchivoDatos::Lee(TStringNomFitx(path.c_str()), title, out, error)) << r.what;
    EXPECT_EQ(out.Count(), 0) << r.what;
    EXPECT_NE(std::string(error.c_str()).find("bad.json"), std::string::npos) << r.what << ": " << error.c_str();
    EXPECT_NE(std::string(error.c_str()).find(r.reason), std::string::npos) << r.what << ": " << error.c_str();
  }
  // Too large: refused before it is read.
  {
    const std::string path = files_ / "huge.json";
    std::ofstream f(path, std::ios::binary);
    f << "{\"items\": [" << std::string(ArchivoDatos::kTamanoMaximo, ' ') << "]}";
    f.close();
    DString title, error;
    VectorP<TElementoGPS> out(0, 10, true);
    EXPECT_FALSE(ArchivoDatos::Lee(TStringNomFitx(path.c_str()), title, out, error));
    EXPECT_NE(std::string(error.c_str()).find("huge.json: too large"), std::string::npos) << error.c_str();
  }
  // A file that is missing or a folder.
  DString title, error;
  VectorP<TElementoGPS> out(0, 10, true);
  EXPECT_FALSE(ArchivoDatos::Lee(TStringNomFitx((files_ / "missing.json").c_str()), title, out, error));
  EXPECT_NE(std::string(error.c_str()).find("missing.json: cannot be read"), std::string::npos) << error.c_str();
  EXPECT_FALSE(ArchivoDatos::Lee(TStringNomFitx(files_.path().c_str()), title, out, error));
}

// ---- The data commands ---------------------------------------------------------------------

class DataCommandsTest : public DataTreeTest {
 protected:
  void SetUp() override {
    DataTreeTest::SetUp();
    Current() = this;
    engine_->SetCallbackFileOpen(
        [](void*, TOpenFileNameZarn* r) {
          Current()->request_ = *r;
          Current()->fileRequests_++;
          return 0;
        },
        nullptr);
    engine_->SetCallbackAskRadio(
        [](void*, const char*, const char* message, VectorS<DString>* options, int32_t, int32_t) {
          Current()->choiceMessage_ = message;
          Current()->options_.clear();
          for (int32_t i = 0; i < options->Count(); i++) Current()->options_.push_back(options->At(i)->c_str());
          return 0;
        },
        nullptr);
    engine_->SetCallbackDatosModif(
        [](void*, TElementoGPS* e, int32_t flags) { Current()->changes_.emplace_back(e, flags); }, nullptr);
    engine_->SetCallbackMessageBox(
        [](void*, const char* message, const char*, int32_t, int32_t, TCallbackZarn*) {
          Current()->messages_.push_back(message);
          return 0;
        },
        nullptr);
  }
  void TearDown() override {
    Current() = nullptr;
    DataTreeTest::TearDown();
  }
  static DataCommandsTest*& Current() {
    static DataCommandsTest* t = nullptr;
    return t;
  }
  int32_t Run(int32_t number, TElementoGPS* element = nullptr) {
    TCommandVelmoraadv c(number, nullptr, element);
    return visor_->EjecutaComanda(c);
  }
  std::vector<int32_t> Commands(int32_t flags, TElementoGPS* e) {
    TVectorComandas list;
    engine_->GetContextMenuMapa(list, flags, e);
    std::vector<int32_t> out;
    for (int32_t i = 0; i < list.Count(); i++) out.push_back(list.At(i)->comanda);
    return out;
  }

  TOpenFileNameZarn request_;
  int fileRequests_ = 0;
  std::string choiceMessage_;
  std::vector<std::string> options_;
  std::vector<std::pair<TElementoGPS*, int32_t>> changes_;
  std::vector<std::string> messages_;
};

TEST_F(DataCommandsTest, OpenDataFileLoadsTheChoiceAsANewFileAndTellsTheTree) {
  const std::string path = files_ / "walk.json";
  Escribe(path, "{\"name\": \"Walk\", \"items\": [{\"kind\": \"waypoint\", \"name\": \"Gate\", \"point\": [-28, 46]}]}");
  int view = 0;
  TObtenHijosParams p;
  VectorP<TElementoGPS> out(0, 10, false);
  visor_->Tree_Obten_Hijos(root_, out, p, &Calls::Callback, &view);
  const int32_t before = root_->NumHijos();

  EXPECT_EQ(Run(ArchivoDatos::kComandaAbrir), 1);
  ASSERT_EQ(fileRequests_, 1);
  EXPECT_STREQ(request_.filtro.c_str(), "Tracks and routes|*.json|All files|*.*");
  EXPECT_EQ(request_.modal, 0);
  EXPECT_EQ(request_.modo, 0);
  DString docs, display;
  ASSERT_TRUE(TStringNomFitx::GetMyDocsPath(docs, display));
  EXPECT_STREQ(request_.carpeta.c_str(), docs.c_str()) << "the documents folder, or the home without one";
  EXPECT_STREQ(request_.titulo.c_str(), "Open a data file");
  EXPECT_TRUE(engine_->Pendiente(TVelmoraEngineInterface::EPeticion::FileOpen));

  ASSERT_TRUE(engine_->EndFileOpen(true, path.c_str(), 0));
  ASSERT_EQ(root_->NumHijos(), before + 1);
  auto* file = dynamic_cast<TManagerFiles*>(root_->Hijo(before));
  ASSERT_NE(file, nullptr);
  EXPECT_STREQ(file->GetNombre().c_str(), "Walk");
  EXPECT_TRUE(file->GetActivo());
  EXPECT_EQ(Children(file), std::vector<std::string>{"Gate"});
  // The open tree's callback ran (on this thread), and the change is posted.
  ASSERT_EQ(calls_.got.size(), 1u);
  EXPECT_EQ(calls_.got[0].second, root_);
  ASSERT_EQ(changes_.size(), 1u);
  EXPECT_EQ(changes_[0].first, file);
  EXPECT_EQ(changes_[0].second, 0x4);
  EXPECT_TRUE(Journal("command 3110 \"\" -> 1"));
  EXPECT_TRUE(Journal("end EndFileOpen(true, "));
  EXPECT_TRUE(Journal("loaded as Walk: 1 items"));
  engine_->Config().recientes.ReadRecents();
  EXPECT_STREQ(engine_->Config().recientes.Get(0).c_str(), path.c_str());

  // The same file again, its path written another way: the tree's entry stays the only one,
  // selected, and the file is said to be open.
  Run(ArchivoDatos::kComandaAbrir);
  ASSERT_TRUE(engine_->EndFileOpen(true, (files_.path() + "/./walk.json").c_str(), 0));
  EXPECT_EQ(root_->NumHijos(), before + 1);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("The file walk.json is open already."), std::string::npos) << messages_[0];
  EXPECT_EQ(visor_->GetObjetoSeleccionado(), file);
  messages_.clear();
  // A broken file: its file, line and reason are shown and nothing is loaded.
  const std::string broken = files_ / "broken.json";
  Escribe(broken, "{\"items\": [\n{\"kind\": 3}]}");
  Run(ArchivoDatos::kComandaAbrir);
  ASSERT_TRUE(engine_->EndFileOpen(true, broken.c_str(), 0));
  EXPECT_EQ(root_->NumHijos(), before + 1);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("broken.json, line 2: \"kind\" must be a text"), std::string::npos) << messages_[0];
  // A data file that no longer reads when it is checked says so too.
  TManagerFiles gone(TStringNomFitx((files_ / "gone.json").c_str()));
  EXPECT_FALSE(gone.Activa());
  EXPECT_FALSE(gone.GetCheck());
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_NE(messages_[1].find("gone.json: cannot be read"), std::string::npos) << messages_[1];
  EXPECT_STREQ(gone.GetError().c_str(), messages_[1].c_str());
  // A cancelled request loads nothing, nor does the answer to another file request that
  // replaced ours.
  Run(ArchivoDatos::kComandaAbrir);
  ASSERT_TRUE(engine_->EndFileOpen(false, "", 0));
  Escribe(path, "{\"items\": []}");
  Run(ArchivoDatos::kComandaAbrir);
  TOpenFileNameZarn other;
  TArgsCallback args;
  args.archivo = &other;
  TEngineTestDriver(*engine_).Dispara(ECallback::FileOpen, args);
  ASSERT_TRUE(engine_->EndFileOpen(true, path.c_str(), 0));
  EXPECT_EQ(root_->NumHijos(), before + 1);
}

TEST_F(DataCommandsTest, SaveAsWritesTheDataFileOfTheElementUnderTheChosenName) {
  TManagerFiles* demo = DemoFile();
  ASSERT_TRUE(demo->Activa());
  TElementoGPS* quay = Find(demo, "Quay loop");
  visor_->SetObjetoSeleccionado(quay, -1, true);
  EXPECT_EQ(Run(ArchivoDatos::kComandaGuardarComo), 1);  // the selected element's file
  ASSERT_EQ(fileRequests_, 1);
  EXPECT_EQ(request_.modo, 3);
  EXPECT_STREQ(request_.archivo.c_str(), "harbour_walks.json");
  const std::string path = files_ / "copy.json";
  ASSERT_TRUE(engine_->EndFileOpen(true, path.c_str(), 0));
  EXPECT_STREQ(demo->GetRuta().c_str(), path.c_str());
  EXPECT_STREQ(demo->GetNombre().c_str(), "copy");
  DString title, error;
  VectorP<TElementoGPS> out(0, 10, true);
  ASSERT_TRUE(ArchivoDatos::Lee(TStringNomFitx(path.c_str()), title, out, error)) << error.c_str();
  EXPECT_STREQ(title.c_str(), "Harbour walks");
  EXPECT_EQ(out.Count(), 4);
  EXPECT_TRUE(Journal("written (4 items)"));
  // Nothing to save outside a data file.
  EXPECT_EQ(Run(ArchivoDatos::kComandaGuardarComo, engine_->Pueblo().Track()), 0);
  EXPECT_EQ(fileRequests_, 1);
}

TEST_F(DataCommandsTest, MoveToFolderKeepsBothCopiesAndReportsTheMoveForTheAnimation) {
  TManagerFiles* demo = DemoFile();
  ASSERT_TRUE(demo->Activa());
  TElementoGPS* bench = Find(demo, "Bench with a view");
  TElementoGPS* walks = Find(demo, "Walks");
  EXPECT_EQ(Run(ArchivoDatos::kComandaMoverACarpeta, bench), 1);
  EXPECT_EQ(choiceMessage_, "Bench with a view");
  // Not its own parent, not itself.
  EXPECT_EQ(options_, std::vector<std::string>{"harbour_walks/Walks"});
  ASSERT_TRUE(engine_->EndAskRadio(true, 0));
  TElementoGPS* moved = walks->Hijo(walks->NumHijos() - 1);
  EXPECT_STREQ(moved->GetNombre().c_str(), "Bench with a view");
  EXPECT_NE(moved, bench);
  EXPECT_TRUE(bench->EstaMuerto());
  EXPECT_EQ(bench->GetPadre(), demo);  // the old copy keeps its place for the animation
  EXPECT_EQ(demo->IndiceHijo(bench), -1);
  EXPECT_EQ(TTablaLinksElemGPS::GetOtro(moved), bench);
  EXPECT_EQ(TTablaLinksElemGPS::GetOtro(bench), moved);
  EXPECT_EQ(moved->GetPunto(), bench->GetPunto());
  EXPECT_TRUE(demo->GetModificado());
  ASSERT_EQ(changes_.size(), 1u);
  EXPECT_EQ(changes_[0].first, moved);
  EXPECT_EQ(changes_[0].second, 0x10);  // "DM_loadAnim"
  EXPECT_TRUE(Journal("moved Bench with a view into Walks"));

  // Elements outside data files, and moves into oneself, are refused.
  EXPECT_EQ(Run(ArchivoDatos::kComandaMoverACarpeta, engine_->Pueblo().Track()), 0);
  DString error;
  EXPECT_FALSE(engine_->MueveElemento(walks, walks, error));
  EXPECT_FALSE(error.IsEmpty());
  EXPECT_FALSE(engine_->MueveElemento(bench, walks, error));  // dead
  // A folder never goes where the file could no longer be read back.
  TElementoGPS* deepest = walks;
  for (int32_t i = 1; i < ArchivoDatos::kProfundidadMaxima; i++) {
    auto* f = new TElementoGPS(TElementoGPS::kTipoCarpeta, "deeper");
    deepest->AnyadeHijo(f);
    deepest = f;
  }
  auto* lone = new TElementoGPS(TElementoGPS::kTipoCarpeta, "lone");
  demo->AnyadeHijo(lone);
  const std::vector<TElementoGPS*> to = engine_->DestinosMover(lone);
  EXPECT_EQ(std::count(to.begin(), to.end(), deepest), 0);
  EXPECT_EQ(std::count(to.begin(), to.end(), deepest->GetPadre()), 1);
  EXPECT_TRUE(engine_->MueveElemento(lone, deepest->GetPadre(), error)) << error.c_str();
  DString written;
  VectorP<TElementoGPS> back(0, 10, true);
  ASSERT_TRUE(demo->Guarda(TStringNomFitx((files_ / "deep.json").c_str()), error)) << error.c_str();
  EXPECT_TRUE(ArchivoDatos::Lee(demo->GetRuta(), written, back, error)) << error.c_str();
  // A cancelled choice moves nothing.
  TElementoGPS* ferry = Find(demo, "To the ferry");
  Run(ArchivoDatos::kComandaMoverACarpeta, ferry);
  ASSERT_TRUE(engine_->EndAskRadio(false, 0));
  EXPECT_EQ(ferry->GetPadre(), demo);
  EXPECT_FALSE(ferry->EstaMuerto());
}

TEST_F(DataCommandsTest, TreeElementsOfferTheirCommandsAsMenusAndButtons) {
  TManagerFiles* demo = DemoFile();
  ASSERT_TRUE(demo->Activa());
  TElementoGPS* quay = Find(demo, "Quay loop");
  // A track of a data file: its kind's tools and "move to folder".
  const TVectorComandas* trackTools = TCatalogoComandas::Global().Herramientas(TElementoGPS::kTipoTrack);
  ASSERT_NE(trackTools, nullptr);
  // The menus keep an entry with a sub-list; the buttons, which run what they show, leave it
  // out.
  // Nothing is recorded: a track has no "Stop the track" (it is not being recorded).
  std::vector<int32_t> tools, buttons;
  for (int32_t i = 0; i < trackTools->Count(); i++) {
    const TItemComanda* entry = trackTools->At(i);
    if (entry->comanda == 708) continue;
    tools.push_back(entry->comanda);
    if (!entry->TieneSubLista()) buttons.push_back(entry->comanda);
  }
  ASSERT_GE(tools.size(), 2u);
  ASSERT_LT(buttons.size(), tools.size()) << "the demo track's tools have a sub-list";
  std::vector<int32_t> withMove = tools, buttonsWithMove = buttons;
  withMove.push_back(ArchivoDatos::kComandaMoverACarpeta);
  buttonsWithMove.push_back(ArchivoDatos::kComandaMoverACarpeta);
  // Delete comes last: a user's own elements can always be deleted.
  constexpr int32_t kDelete = 3113;
  withMove.push_back(kDelete);
  buttonsWithMove.push_back(kDelete);
  EXPECT_EQ(Commands(0x02, quay), withMove);
  EXPECT_EQ(Commands(0x40, quay), buttonsWithMove);
  // A tap on a checked row: only "show on map" for an element with a position.
  EXPECT_EQ(Commands(0x400, quay), std::vector<int32_t>{123});
  EXPECT_EQ(Commands(0x400, demo), (std::vector<int32_t>{151, 3111}));
  // Outside a data file no data command but Delete; the map's own menu without the tree flags.
  std::vector<int32_t> buttonsWithDelete = buttons;
  buttonsWithDelete.push_back(kDelete);
  EXPECT_EQ(Commands(0x40, engine_->Pueblo().Track()), buttonsWithDelete);
  EXPECT_EQ(Commands(0, quay), (std::vector<int32_t>{123, 1101, 185, 10, 3102, 151}));
  // The tree's buttons follow the selection; the tools button asks without a list.
  TVectorComandas list;
  EXPECT_FALSE(engine_->GetTools(&list, root_, kToolsBotonesArbol));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(engine_->GetTools(nullptr, root_, kToolsNinguno));
  EXPECT_TRUE(Journal(("call GetContextMenuMapa(64, Quay loop) -> " + std::to_string(buttonsWithMove.size()) +
                       " entries (element)").c_str()));
  // The data commands are in the demo menus.
  for (const char* name : {"menuOffRoad", "menuOnRoad"}) {
    TVectorComandas menu(name);
    ASSERT_TRUE(menu.Lee());
    bool inMenu = false;
    for (int32_t i = 0; i < menu.Count(); i++) inMenu = inMenu || menu.At(i)->comanda == ArchivoDatos::kComandaAbrir;
    EXPECT_TRUE(inMenu) << name;
  }
  DString name;
  EXPECT_TRUE(NomComanda(ArchivoDatos::kComandaMoverACarpeta, name));
  EXPECT_STREQ(name.c_str(), "Move to a folder");
}

TEST_F(DataCommandsTest, ListAnswersKeepOpenOnlyWhenTheEngineAsks) {
  TEngineTestDriver driver(*engine_);
  TArgsCallback args;
  args.elemento = root_;
  args.entero1 = 0x80;
  driver.Dispara(ECallback::Listas, args);
  engine_->SetListasSigueAbierta(true);
  bool keep = false;
  TElementoGPS* chosen = root_->Hijo(0);
  EXPECT_TRUE(engine_->EndLists(root_, 1, chosen, &keep));
  EXPECT_TRUE(keep);
  EXPECT_TRUE(engine_->Pendiente(TVelmoraEngineInterface::EPeticion::Lists));
  EXPECT_EQ(engine_->UltimaRespuesta(TVelmoraEngineInterface::EPeticion::Lists).elemento, chosen);
  EXPECT_TRUE(engine_->EndLists(root_, 0, nullptr, &keep));  // the later cancel
  EXPECT_FALSE(keep);
  EXPECT_FALSE(engine_->Pendiente(TVelmoraEngineInterface::EPeticion::Lists));
  EXPECT_TRUE(Journal("end EndLists(Demo town, 1, Waypoints): answered, kept open"));
  EXPECT_TRUE(Journal("end EndLists(Demo town, 0, null): answered"));

  // The map scan and the bitmap cache the tree pages use.
  EXPECT_FALSE(engine_->IsScanningMaps());
  engine_->SetEscaneandoMapas(true);
  EXPECT_TRUE(engine_->IsScanningMaps());
  EXPECT_TRUE(Journal("call IsScanningMaps -> true"));
  TDibIG dib;
  ASSERT_TRUE(dib.Create(4, -3, 32));
  engine_->CacheBMP_SetDIB("commonMiniArrowDirection", &dib);
  ASSERT_NE(engine_->CacheBMP_GetDIB("commonMiniArrowDirection"), nullptr);
  EXPECT_EQ(engine_->CacheBMP_GetDIB("commonMiniArrowDirection")->GetWidth(), 4);
  EXPECT_TRUE(Journal("call CacheBMP_SetDIB(\"commonMiniArrowDirection\", 4 x 3)"));
  engine_->CacheBMP_SetDIB("commonMiniArrowDirection", nullptr);
  EXPECT_EQ(engine_->CacheBMP_GetDIB("commonMiniArrowDirection"), nullptr);
}

TEST_F(DataCommandsTest, PlayingAnElementReplaysATrackOrCentresAPoint) {
  BuildABCD();
  EXPECT_TRUE(visor_->PlayElemContenedor(c_));
  EXPECT_EQ(visor_->Datos().GetAnimationTrack(), c_);
  TElementoGPS* slipway = engine_->Pueblo().Balizas()->Hijo(0);
  EXPECT_TRUE(visor_->PlayElemContenedor(slipway));
  EXPECT_NEAR(visor_->GetCentro().x, slipway->GetPunto().x, 1e-6);
  EXPECT_FALSE(visor_->PlayElemContenedor(a_));
  EXPECT_TRUE(Journal("viewer: PlayElemContenedor(C) -> true"));
}


// A saved data file that does not read whole gives the elements of its beginning: it is cut
// after the last whole entry where the damage starts (inside a track, its points before the
// cut; inside an element, the elements before it), a number cut short is not taken, and a
// damaged file is kept aside before anything writes its name.
TEST(DataFileRescue, TheBeginningOfADamagedFileReadsAndTheFileIsKeptAside) {
  const std::string whole =
      "{\"name\": \"Walks\", \"items\": [\n"
      " {\"kind\": \"waypoint\", \"name\": \"Gate\", \"point\": [-28.0, 46.0]},\n"
      " {\"kind\": \"waypoint\", \"name\": \"Bench\", \"point\": [-28.001, 46.001]},\n"
      " {\"kind\": \"track\", \"name\": \"Loop\", \"colour\": \"#FF0000\", \"points\": [[-28.0, 46.0], "
      "[-28.001, 46.001], [-28.002, 46.002]]}\n"
      "]}\n";
  auto upTo = [&whole](const std::string& mark, int32_t extra) {
    return whole.substr(0, whole.find(mark) + static_cast<size_t>(extra));
  };
  std::string scrambled = whole;
  for (size_t i = whole.find("{\"kind\": \"track\""); i < whole.size(); i += 7) scrambled[i] = '\x01';
  const struct {
    const char* what;
    std::string text;
    const char* read;  // the elements, "name(points)" for lines; nullptr: nothing reads
  } cases[] = {
      {"cut in a track's last point", upTo("-28.002", 3), "Gate Bench Loop(2)"},
      {"cut in a number", upTo("46.002", 2), "Gate Bench Loop(2)"},
      {"cut before a waypoint's point", upTo("\"Bench\"", 8), "Gate"},
      {"cut in the first name", upTo("Gate", 2), nullptr},
      {"bytes written over the track", scrambled, "Gate Bench"},
      {"garbage after a whole file", whole + "\x02\x03 tail", "Gate Bench Loop(3)"},
      {"empty", "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string got;
    int32_t tries = 0;
    const bool read = ArchivoDatos::Rescata(c.text, [&](const std::string& t) {
      tries++;
      DString title, error;
      VectorP<TElementoGPS> out(0, 10, true);
      if (!ArchivoDatos::LeeTexto(t, "walks.json", title, out, error) || out.Count() == 0) return false;
      got.clear();
      for (int32_t i = 0; i < out.Count(); i++) {
        if (!got.empty()) got += " ";
        got += out.At(i)->GetNombre().c_str();
        if (auto* line = dynamic_cast<TTrackRutaBase*>(out.At(i))) got += "(" + std::to_string(line->Puntos().size()) + ")";
      }
      return true;
    });
    EXPECT_EQ(read, c.read != nullptr);
    if (c.read) {
      EXPECT_EQ(got, c.read);
    }
    EXPECT_LE(tries, 8);
  }

  // The whole way: what read is given, the file goes aside and says where.
  TempFolder folder("rescue");
  const std::string path = folder.path() + "/walks.json";
  const std::string kept = upTo("-28.002", 3);
  std::ofstream(path, std::ios::binary) << kept;
  std::ofstream(path + ".damaged", std::ios::binary) << "an earlier one";
  std::vector<std::string> given;
  TArchivoDanado danado;
  std::string taken;
  const ArchivoDatos::ELecturaGuardado lectura = ArchivoDatos::LeeGuardado(
      TStringNomFitx(path.c_str()),
      [&](const std::string& t, bool parcial, DString& e) {
        DString title;
        VectorP<TElementoGPS> out(0, 10, true);
        given.push_back(parcial ? "part" : "whole");
        return ArchivoDatos::LeeTexto(t, path.c_str(), title, out, e);
      },
      danado, nullptr, &taken);
  EXPECT_EQ(lectura, ArchivoDatos::ELecturaGuardado::Parcial);
  EXPECT_EQ(given.front(), "whole");
  EXPECT_TRUE(danado.parcial);
  EXPECT_EQ(std::string(danado.apartado.c_str()), path + ".damaged-2");
  EXPECT_FALSE(std::filesystem::exists(path)) << "kept aside";
  EXPECT_EQ(Slurp(path + ".damaged-2"), kept);
  EXPECT_EQ(Slurp(path + ".damaged"), "an earlier one");
  EXPECT_NE(taken.find("Loop"), std::string::npos);
  EXPECT_FALSE(danado.motivo.IsEmpty());
  EXPECT_NE(std::string(ArchivoDatos::TextoAviso(danado).c_str()).find(path + ".damaged-2"), std::string::npos);
}

}  // namespace

// ---- Saving the user's changes -----------------------------------------------------------

// Saving writes each whole a change belongs to where the next start reads it: the demo's own
// tracks into a copy in the application-data folder, a shipped data file into its user copy.
// The program's folder stays as shipped; the next start reads the copies first and falls back
// to the shipped file when a copy does not read; a copy that cannot be written keeps the marks.
TEST_F(DataTreeTest, SavedChangesAreReadBackByTheNextStartAndTheShippedFilesStay) {
  const std::string shippedTrack = Slurp(std::string(ONDREL_ENGINE_DATA) + "/track.json");
  const std::string shippedFile = Slurp(std::string(ONDREL_ENGINE_DATA) + "/datafiles/harbour_walks.json");
  TValCampo red, house;
  red.numero = 1;
  house.numero = 3;
  DString error;
  auto change = [&]() {
    ASSERT_TRUE(engine_->Modifica_Campo_Global3(engine_->Pueblo().Track(), kPropCampoColor, red, error));
    ASSERT_TRUE(DemoFile()->Activa());
    ASSERT_TRUE(engine_->Modifica_Campo_Global3(Find(DemoFile(), "Bench with a view"), kPropCampoIcono, house, error));
  };
  change();
  // One whole per change: the tracks' folder and the data file.
  VectorP<TElementoGPS> pending(0, 10, false);
  engine_->Datos().GetElemParaGuardar(pending);
  ASSERT_EQ(pending.Count(), 2);
  EXPECT_EQ(pending.At(0), engine_->Pueblo().Track()->GetPadre());
  EXPECT_EQ(pending.At(1), DemoFile());

  // A copy that cannot be written: the error names it, and everything stays marked.
  Escribe(AppData() + "/data", "not a folder");
  EXPECT_FALSE(engine_->Datos().Guarda_Elementos(pending, false, error));
  EXPECT_NE(std::string(error.c_str()).find("town_tracks.json"), std::string::npos) << error.c_str();
  EXPECT_TRUE(engine_->Pueblo().Track()->GetModificado());
  VectorP<TElementoGPS> still(0, 10, false);
  engine_->Datos().GetElemParaGuardar(still);
  EXPECT_EQ(still.Count(), 2);
  std::filesystem::remove(AppData() + "/data");

  ASSERT_TRUE(engine_->Datos().Guarda_Elementos(pending, false, error)) << error.c_str();
  engine_->Datos().GetElemParaGuardar(pending);
  EXPECT_EQ(pending.Count(), 0) << "nothing awaits a save";
  EXPECT_TRUE(std::filesystem::exists(AppData() + "/data/town_tracks.json"));
  EXPECT_TRUE(std::filesystem::exists(AppData() + "/data/harbour_walks.json"));
  EXPECT_EQ(Slurp(std::string(ONDREL_ENGINE_DATA) + "/track.json"), shippedTrack);
  EXPECT_EQ(Slurp(std::string(ONDREL_ENGINE_DATA) + "/datafiles/harbour_walks.json"), shippedFile);

  // The next start.
  auto restart = [&]() {
    engine_.reset();
    TBasePostExecute::DropPending();
    TConfigStore::Global().Clear();
    engine_.reset(new TVelmoraEngineInterface());
    engine_->SetCarpetaDatos(ONDREL_ENGINE_DATA);
    Arranca();
    root_ = engine_->GetRaizDatos();
  };
  auto symbol = [&]() {
    TValCampo v;
    EXPECT_TRUE(DemoFile()->Activa());
    TElementoGPS* bench = Find(DemoFile(), "Bench with a view");
    EXPECT_NE(bench, nullptr);
    if (bench) bench->ValorCampo(kPropCampoIcono, v, true);
    return std::string(v.texto.c_str());
  };
  restart();
  TValCampo colour;
  ASSERT_TRUE(engine_->Pueblo().Track()->ValorCampo(kPropCampoColor, colour, true));
  EXPECT_STREQ(colour.texto.c_str(), "Red");
  EXPECT_FALSE(engine_->Pueblo().Track()->GetModificado()) << "read back is not a change";
  EXPECT_EQ(symbol(), "House");

  // A user copy that does not read: the shipped file, and the reason told.
  Escribe(AppData() + "/data/harbour_walks.json", "{\"items\": [");
  restart();
  EXPECT_EQ(symbol(), "Flag");
  EXPECT_TRUE(Journal("the user's copy is not read"));
  ASSERT_TRUE(engine_->Pueblo().Track()->ValorCampo(kPropCampoColor, colour, true));
  EXPECT_STREQ(colour.texto.c_str(), "Red") << "the other copy still reads";
}
