// Callbacks and end calls: every setter's function fired by the test driver on the
// user-interface thread and from a worker thread; the pending-request accounting of the end
// calls.
#include <mutex>
#include <thread>
#include <vector>

#include "EngineFixture.h"
#include "Services.h"
#include "engine/TestDriver.h"

namespace {

// Checks the traffic between engine and program in both directions: callbacks the engine makes,
// and the End calls that answer them later. InstallAll gives the engine functions that only note
// their name and thread through Record; the tests fire them with TEngineTestDriver and read the
// notes back with Hits. A call fired from a worker thread either runs there or waits in
// TBasePostExecute until BeatTimer runs it. The notes and the waiting calls outlive a single test,
// so CallbacksTest clears both in SetUp before it installs the functions.
struct Hit {
  std::string name;
  bool onUi;
};
// Guards g_hits, which callbacks running on a worker thread write to as well.
std::mutex g_callbacks_mutex;
std::vector<Hit> g_hits;

void Record(const char* name) {
  std::lock_guard<std::mutex> g(g_callbacks_mutex);
  // The thread has to be asked for here, inside the callback; afterwards nothing would tell where
  // it ran.
  g_hits.push_back({name, TThreadUMB::InMainThreadNow()});
}

// Returns a copy made under the lock, so a test can walk through it while further calls are
// recorded. It is a snapshot: a test that fires more callbacks has to ask again.
std::vector<Hit> Hits() {
  std::lock_guard<std::mutex> g(g_callbacks_mutex);
  return g_hits;
}

// The functions capture nothing and get a null user pointer, so globals are their only way to pass
// results on. Each name given to Record must equal what NombreCallback gives for that callback,
// since the tests compare the two.
void InstallAll(TVelmoraEngineInterface& e) {
  e.SetCallbackMessageBox([](void*, const char*, const char*, int32_t, int32_t, TCallbackZarn*) { Record("MessageBox"); return 6; }, nullptr);
  e.SetCallBackAlertPopup([](void*, const char*, const char*, const char*, int32_t) { Record("AlertPopup"); return 0; }, nullptr);
  e.SetCallbackProperties([](void*, TElementoGPS*, int32_t) { Record("Properties"); return 1; }, nullptr);
  e.SetCallbackListas([](void*, TElementoGPS*, int32_t, int32_t, int32_t, const char*) { Record("Listas"); return 0; }, nullptr);
  e.SetCallbackFileOpen([](void*, TOpenFileNameZarn*) { Record("FileOpen"); return 0; }, nullptr);
  e.SetCallbackInputText([](void*, const char*, const char*, const char*, const char*, int32_t, bool) { Record("InputText"); return 0; }, nullptr);
  e.SetCallbackInputTime([](void*, const char*, const char*, const char*) { Record("InputTime"); return 0; }, nullptr);
  e.SetCallbackAskRadio([](void*, const char*, const char*, VectorS<DString>*, int32_t, int32_t) { Record("AskRadio"); return 0; }, nullptr);
  e.SetCallbackAskGeoCode([](void*, const char*, int32_t, const char*) { Record("AskGeoCode"); return 0; }, nullptr);
  e.SetCallbackActuScreen([](void*) { Record("ActuScreen"); }, nullptr);
  e.SetCallbackInvalidate([](void*, bool) { Record("Invalidate"); }, nullptr);
  e.SetCallbackQuit([](void*) { Record("Quit"); }, nullptr);
  e.SetCallbackDatosModif([](void*, TElementoGPS*, int32_t) { Record("DatosModif"); }, nullptr);
  e.SetCallbackUpdateGraph([](void*) { Record("UpdateGraph"); }, nullptr);
  e.SetCallbackShowTools([](void*, TElementoGPS*, EFlagsTools) { Record("ShowTools"); }, nullptr);
  e.SetCallbackClosePage([](void*, int32_t, const char*, TElementoGPS*) { Record("ClosePage"); }, nullptr);
  e.SetCallbackActuChecks([](void*) { Record("ActuChecks"); }, nullptr);
  e.SetCallbackObjetoSelecc([](void*) { Record("ObjetoSelecc"); }, nullptr);
  e.SetCallbackFotoViews([](void*, const char*, const char*, int32_t) { Record("FotoViews"); return true; }, nullptr);
  e.SetCallbackTextViews([](void*, const char*, const char*, int32_t) { Record("TextViews"); return true; }, nullptr);
  e.SetCallbackSkinChanged([](void*) { Record("SkinChanged"); }, nullptr);
  e.SetCallbackLanguageChanged([](void*) { Record("LanguageChanged"); }, nullptr);
  // The answer needs more than 32 bits (4294967295 is the largest such value), so a cut anywhere
  // on the way back would show.
  e.SetCallbackGetUIEngineMemoryUsed([](void*) -> int64_t { Record("GetUIEngineMemoryUsed"); return 123456789012LL; }, nullptr);
  e.SetCallBackCPU100mode([](void*, bool) { Record("CPU100mode"); }, nullptr);
  // Returns nothing and reports through the flag alone; a test reads that flag back in out_.
  e.SetCallBackZoomToItModal([](void*, bool* failed) { Record("ZoomToItModal"); *failed = true; }, nullptr);
  e.SetCallBackWakeUp([](void*) { Record("WakeUp"); return false; }, nullptr);
  e.SetCallBackChangeUITheme([](void*, const char*) { Record("ChangeUITheme"); }, nullptr);
  e.SetCallBackEjecutaComanda([](void*, TCommandVelmoraadv*, bool) { Record("EjecutaComanda"); }, nullptr);
  e.SetCallBackEqueueAttachment([](void*, TElementoGPS*, const char*, const char*, int32_t) { Record("EqueueAttachment"); }, nullptr);
  e.SetCallBackAlertDownload([](void*, const char*, const char*) { Record("AlertDownload"); return 1; }, nullptr);
  e.SetCallBack_IsAppVisible([](void*) { Record("IsAppVisible"); return true; }, nullptr);
  e.SetCallBack_IsMainMapVisible([](void*) { Record("IsMainMapVisible"); return true; }, nullptr);
  // Takes two functions and one user pointer: the slow process itself, which also sets a flag, and
  // the message box belonging to it.
  e.SetCallbackProcesosLentos(
      [](void*, TMonitorProc*, const char*, const char*, bool* out, EModoProcesosLentos, bool) {
        Record("ProcesosLentos");
        *out = true;
        return true;
      },
      [](void*, const char*, const char*, int32_t, int32_t, TCallbackZarn*) { Record("ProcesosLentosMessageBox"); return 2; },
      nullptr);
}

class CallbacksTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    {
      // The inner block releases the mutex before the callbacks are installed; Record takes the
      // same mutex, and it is not recursive.
      std::lock_guard<std::mutex> g(g_callbacks_mutex);
      g_hits.clear();
    }
    // Calls left waiting by an earlier test would otherwise run at this test's first beat and be
    // counted among its hits.
    TBasePostExecute::DropPending();
    InstallAll(*engine_);
  }
  void TearDown() override {
    // Dropped while the fixture's members still exist, because a waiting call may hold pointers to
    // them from Args.
    TBasePostExecute::DropPending();
    EngineTest::TearDown();
  }
  // Fills every field a callback may need, so the same record can fire any of them. The pointers
  // lead to members of the fixture and not to locals, since a call handed over by a worker uses
  // them only at the beat, after Dispara has returned.
  TArgsCallback Args() {
    TArgsCallback a;
    a.texto1 = "t1";
    a.texto2 = "t2";
    a.elemento = &element_;
    a.comando = &command_;
    a.archivo = &file_;
    a.opciones = &options_;
    a.zarn = &zarn_;
    a.monitor = &monitor_;
    a.salida = &out_;
    return a;
  }
  TElementoGPS element_{TElementoGPS::kTipoBaliza, "Slipway"};
  TCommandVelmoraadv command_{101, "x"};
  TOpenFileNameZarn file_;
  VectorS<DString> options_;
  TCallbackZarn zarn_;
  TMonitorProc monitor_;
  bool out_ = false;
};

TEST_F(CallbacksTest, EveryCallbackReachesTheProgramOnTheUserInterfaceThreadWithItsAnswer) {
  TEngineTestDriver driver(*engine_);
  // Relies on the callbacks being numbered from 0 without gaps, with Count as the last enumerator.
  for (int i = 0; i < static_cast<int>(ECallback::Count); i++) {
    const auto cb = static_cast<ECallback>(i);
    EXPECT_TRUE(engine_->CallbackInstalado(cb)) << NombreCallback(cb);
    driver.Dispara(cb, Args());
  }
  const auto hits = Hits();
  // With one hit for each callback, in the order fired, no callback was lost and none reached
  // another one's function. ASSERT, because the loop below indexes up to Count.
  ASSERT_EQ(hits.size(), static_cast<size_t>(ECallback::Count));
  for (int i = 0; i < static_cast<int>(ECallback::Count); i++) {
    EXPECT_EQ(hits[static_cast<size_t>(i)].name, NombreCallback(static_cast<ECallback>(i)));
    EXPECT_TRUE(hits[static_cast<size_t>(i)].onUi);
  }
  // Answers as the program gave them, in the journal too.
  EXPECT_EQ(driver.Dispara(ECallback::MessageBox, Args()), 6);
  // The driver answers with an int64_t, so the value arrives whole.
  EXPECT_EQ(driver.Dispara(ECallback::GetUIEngineMemoryUsed, Args()), 123456789012LL);
  EXPECT_EQ(driver.Dispara(ECallback::IsMainMapVisible, Args()), 1);
  // Cleared first, because the loop above has already fired callbacks that set their flag to true.
  out_ = false;
  // The installed function returns nothing, so the answer 1 cannot be its return value; it goes
  // with the flag the function set.
  EXPECT_EQ(driver.Dispara(ECallback::ZoomToItModal, Args()), 1);
  EXPECT_TRUE(out_);
  EXPECT_TRUE(Journal("callback MessageBox(\"t1\", \"t2\", 0, 0) -> 6"));
  EXPECT_TRUE(Journal("callback EjecutaComanda(101, \"x\", false) -> 0"));
  EXPECT_TRUE(Journal("callback GetUIEngineMemoryUsed() -> 123456789012"));
}

TEST_F(CallbacksTest, FromAWorkerOnlyTheThreadCheckingRequestsRunThereTheRestWaitsForTheBeat) {
  TEngineTestDriver driver(*engine_);
  for (int i = 0; i < static_cast<int>(ECallback::Count); i++) {
    const auto cb = static_cast<ECallback>(i);
    const int64_t answer = driver.Dispara(cb, Args(), TEngineTestDriver::EHilo::Trabajo);
    // The callbacks CallbackMiraHilo names run on the worker at once and have a real answer. The
    // others are only queued, so -1 stands for an answer not yet known.
    if (!CallbackMiraHilo(cb)) {
      EXPECT_EQ(answer, -1) << NombreCallback(cb);
    }
  }
  auto hits = Hits();
  // Only four have run at this point; the rest must not have reached the program yet.
  ASSERT_EQ(hits.size(), 4u);
  for (const Hit& h : hits) {
    EXPECT_FALSE(h.onUi) << h.name;
    EXPECT_TRUE(h.name == "Invalidate" || h.name == "ActuChecks" || h.name == "DatosModif" || h.name == "EjecutaComanda")
        << h.name;
  }
  EXPECT_TRUE(Journal("callback Invalidate(false) [worker thread] -> 0"));
  EXPECT_TRUE(Journal("callback MessageBox handed to the user-interface thread"));

  // Called on the test's own thread, which counts as the user-interface thread, so the waiting
  // calls run here, before BeatTimer returns.
  TBasePostExecute::BeatTimer();
  hits = Hits();
  ASSERT_EQ(hits.size(), static_cast<size_t>(ECallback::Count));
  // Starts at 4 because the first four hits are those of the worker. The total above equals Count,
  // so no waiting call was lost or run twice.
  for (size_t i = 4; i < hits.size(); i++) EXPECT_TRUE(hits[i].onUi) << hits[i].name;
  EXPECT_TRUE(Journal("callback AlertDownload(\"t1\", \"t2\") -> 1"));
}

TEST_F(CallbacksTest, ACallHandedToTheBeatIsDroppedWhenTheEngineIsGone) {
  // The driver is a temporary, gone at the end of this statement while the call still waits, so
  // the waiting call cannot lean on it.
  TEngineTestDriver(*engine_).Dispara(ECallback::Quit, Args(), TEngineTestDriver::EHilo::Trabajo);
  EXPECT_EQ(TBasePostExecute::PendingCount(), 1);
  // The engine goes before the beat: the waiting call has to notice that and do nothing. TearDown
  // then runs with engine_ empty.
  engine_.reset();
  TBasePostExecute::BeatTimer();
  EXPECT_TRUE(Hits().empty());
}

TEST_F(CallbacksTest, AnUninstalledCallbackAnswersZeroAndIsJournaled) {
  // Takes away the function InstallAll had set. The call is still journaled with its arguments,
  // marked "not installed" to tell it from a function that answered 0.
  engine_->SetCallbackMessageBox(nullptr, nullptr);
  TEngineTestDriver driver(*engine_);
  EXPECT_EQ(driver.Dispara(ECallback::MessageBox, Args()), 0);
  EXPECT_TRUE(Journal("callback MessageBox(\"t1\", \"t2\", 0, 0) not installed -> 0"));
}

TEST_F(CallbacksTest, EndCallsAnswerTheirPendingRequestOnce) {
  using P = TVelmoraEngineInterface::EPeticion;
  TEngineTestDriver driver(*engine_);
  // A modal message box (no 0x1000) leaves nothing pending.
  driver.Dispara(ECallback::MessageBox, Args());
  EXPECT_FALSE(engine_->Pendiente(P::MessageBox));
  // The function's return value, 6, was already the answer, so an End call has nothing to answer.
  // It is "unsolicited" rather than "duplicate" because no message box request has been pending so
  // far.
  EXPECT_FALSE(engine_->EndMessageBox(6));
  EXPECT_TRUE(Journal("end EndMessageBox(6): unsolicited, ignored"));

  // A modeless one: answered once, the record's function told; the second call is a duplicate.
  static int32_t told = -1;
  // A plain function pointer is stored, so the lambda captures nothing; it can set told only
  // because told is static.
  zarn_.funcion = [](const TCallbackZarn*, int32_t result) { told = result; };
  TArgsCallback a = Args();
  // 0x1003 contains the bit 0x1000, which makes the box modeless: Dispara returns and the request
  // stays pending until EndMessageBox.
  a.entero1 = 0x1003;
  driver.Dispara(ECallback::MessageBox, a);
  EXPECT_TRUE(engine_->Pendiente(P::MessageBox));
  EXPECT_TRUE(engine_->EndMessageBox(7));
  EXPECT_EQ(told, 7);
  EXPECT_FALSE(engine_->EndMessageBox(6));
  EXPECT_TRUE(Journal("end EndMessageBox(7): answered"));
  EXPECT_TRUE(Journal("end EndMessageBox(6): duplicate, ignored"));
  // Still 7: the duplicate with 6 changed neither the stored answer nor anything the program was
  // told.
  EXPECT_EQ(engine_->UltimaRespuesta(P::MessageBox).valor, 7);

  // Each kind keeps its own request: a list answered with null elements, text, choice, file,
  // place and properties.
  driver.Dispara(ECallback::Listas, Args());
  driver.Dispara(ECallback::InputText, Args());
  driver.Dispara(ECallback::AskRadio, Args());
  driver.Dispara(ECallback::FileOpen, Args());
  driver.Dispara(ECallback::AskGeoCode, Args());
  driver.Dispara(ECallback::Properties, Args());
  // Starts as true, so the false below must have been written by EndLists.
  bool out = true;
  EXPECT_TRUE(engine_->EndLists(nullptr, 0, nullptr, &out));
  EXPECT_FALSE(out);  // the keep-open flag: the page may close
  EXPECT_TRUE(engine_->EndInputText(true, "Harbour"));
  EXPECT_TRUE(engine_->EndAskRadio(true, 2));
  EXPECT_TRUE(engine_->EndFileOpen(true, "/tmp/a.svg", 1));
  TGeoCode place;
  place.nombre = "Lookout";
  EXPECT_TRUE(engine_->EndAskGeoCode(true, &place));
  // A null element is still an answer; what counts is that a request of this kind was pending.
  EXPECT_TRUE(engine_->EndProperties(nullptr, 1));
  // Other arguments than in the first answer, yet still a duplicate: the kind of the request
  // decides, not what is passed.
  EXPECT_FALSE(engine_->EndLists(nullptr, 1, &element_, &out));
  EXPECT_FALSE(out);
  EXPECT_FALSE(engine_->EndAskGeoCode(false, nullptr));
  EXPECT_STREQ(engine_->UltimaRespuesta(P::InputText).texto.c_str(), "Harbour");
  EXPECT_EQ(engine_->UltimaRespuesta(P::AskRadio).valor, 2);
  EXPECT_STREQ(engine_->UltimaRespuesta(P::AskGeoCode).lugar.nombre.c_str(), "Lookout");
  EXPECT_TRUE(Journal("end EndLists(null, 0, null): answered"));
  EXPECT_TRUE(Journal("end EndLists(null, 1, Slipway): duplicate, ignored"));
  EXPECT_TRUE(Journal("end EndAskGeoCode(false, null): duplicate, ignored"));
  // Never requested at all.
  EXPECT_FALSE(engine_->EndProperties(&element_, 0));
}

TEST_F(CallbacksTest, AModalFileRequestIsAnsweredInItsRecord) {
  // Replaces the function from InstallAll. It returns 0 although a file was chosen, so the
  // acceptance can come only from the fields it fills in the record.
  engine_->SetCallbackFileOpen(
      [](void*, TOpenFileNameZarn* r) {
        r->aceptado = 1;
        r->archivo = "/maps/town.svg";
        r->indiceFiltro = 2;
        return 0;
      },
      nullptr);
  // Set before the call, since Args passes the address of file_. With modal set, the engine reads
  // the answer from the record once the function returns, leaves nothing pending, and refuses the
  // EndFileOpen that follows.
  file_.modal = 1;
  TEngineTestDriver(*engine_).Dispara(ECallback::FileOpen, Args());
  using P = TVelmoraEngineInterface::EPeticion;
  EXPECT_FALSE(engine_->Pendiente(P::FileOpen));
  EXPECT_TRUE(engine_->UltimaRespuesta(P::FileOpen).aceptada);
  EXPECT_STREQ(engine_->UltimaRespuesta(P::FileOpen).texto.c_str(), "/maps/town.svg");
  EXPECT_FALSE(engine_->EndFileOpen(true, "/x", 1));
}

}  // namespace
