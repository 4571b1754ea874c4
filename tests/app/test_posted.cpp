// Posted texts, broadcasts and the beat through the application driver.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "AppTestPages.h"
#include "engine/Journal.h"
#include "engine/TestDriver.h"
#include "engine/viewer/Visor.h"
#include "pages/map/PageMain.h"
#include "pages/map/PageMap.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/device/PageBlocker.h"

namespace {
bool Post(AppDriver& d, const char* text, const char* argument = "", int32_t integer = 0) {
  bool handled = false;
  d.App()->OnPostedEvent(text, argument, integer, &handled, nullptr);
  return handled;
}
}  // namespace

TEST(AppPosted, EngineCommandGrammar) {
  AppDriver driver(R"({"settings": {"mode.onRoad": 1}})");
  driver.Run("", [](AppDriver& d) {
    EXPECT_TRUE(Post(d, "ZarnEngCommand:4242,force"));
    EXPECT_TRUE(d.JournalHas("call PreCommandLog(4242, \"force\")"));
    EXPECT_TRUE(Post(d, "ZarnEngCommand:4243", "force"));
    EXPECT_TRUE(d.JournalHas("call PreCommandLog(4243, \"force\")"));
    EXPECT_TRUE(Post(d, "ZarnEngCommand:4244,a,,b"));
    EXPECT_TRUE(d.JournalHas("call PreCommandLog(4244, \"a,b\")"));
    EXPECT_TRUE(d.UI()->IsOnRoadMode());
    // Texts without a number are not taken and are logged.
    for (const char* bad : {"ZarnEngCommand:", "ZarnEngCommand:abc", "ZarnEngCommand:99999999999",
                            "ZarnEngCommand:,,", "ZarnEngCommand:-5"}) {
      EXPECT_FALSE(Post(d, bad)) << bad;
      EXPECT_TRUE(d.LogHas(std::string("Posted engine command without a number: ") + bad)) << bad;
    }
    EXPECT_FALSE(Post(d, "somethingElse"));
    Post(d, "ProcessCapturedImage:/tmp/shot.jpg");
    EXPECT_TRUE(d.JournalHas("viewer: EndImagePicker(\"/tmp/shot.jpg\")"));
    // The lock lets only its own commands through.
    d.UI()->inputLocked = true;
    EXPECT_FALSE(Post(d, "ZarnEngCommand:12"));
    EXPECT_FALSE(d.JournalHas("app ExecuteCommand 12"));
    EXPECT_TRUE(Post(d, "ZarnEngCommand:551"));
    EXPECT_EQ(TopPage(d), "TPageBlocker(3, \"\", \"\", \"\", \"\")");  // unlocks
    DropTop(d);
    EXPECT_FALSE(d.UI()->inputLocked);
    // Posted through the queue: PostCommand, then the tick delivers it.
    d.App()->PostCommand(TCommandVelmoraadv(4246, "p,q"));
    d.After(200, [](AppDriver& dd) { EXPECT_TRUE(dd.JournalHas("call PreCommandLog(4246, \"p,q\")")); });
  });
}

TEST(AppPosted, DataChangesReachEveryPageOnce) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    auto* page = new TRecorderPage(d.App(), "pageRecorder");
    d.UI()->ShowPage(page);
    TEngineTestDriver engine(d.App()->Engine());
    TArgsCallback change;
    change.entero1 = 0x10;
    engine.Dispara(ECallback::DatosModif, change);
    EXPECT_EQ(page->received, std::vector<std::string>{"zarnEngine_datosModificados|DM_loadAnim|16|null"});
    EXPECT_TRUE(page->paintAskedDuringBroadcast);
    EXPECT_FALSE(d.UI()->broadcasting);
    EXPECT_FALSE(d.UI()->paintAsked);  // the paint asked during the broadcast happened after it
    // From a worker, twice: posted once, without the flags.
    engine.Dispara(ECallback::DatosModif, change, TEngineTestDriver::EHilo::Trabajo);
    engine.Dispara(ECallback::DatosModif, change, TEngineTestDriver::EHilo::Trabajo);
    // Flag 0x4 posts from the user-interface thread too.
    d.After(200, [page](AppDriver& dd) {
      EXPECT_EQ(page->received.size(), 2u);
      EXPECT_EQ(page->received.back(), "zarnEngine_datosModificados||0|null");
      // The graph pages only.
      auto* graph = new TRecorderPage(dd.App(), "pageTrackGraph");
      dd.UI()->ShowPage(graph);
      const int32_t loads = dd.App()->MainPage()->mapPage->graphDataLoads;
      dd.App()->SendLoadGraphData();
      EXPECT_EQ(graph->received, std::vector<std::string>{"zarnEngine_loadGraphData||0|null"});
      EXPECT_EQ(page->received.size(), 2u);
      EXPECT_EQ(dd.App()->MainPage()->mapPage->graphDataLoads, loads + 1);
      // The selection changed: every page hears it.
      TEngineTestDriver(dd.App()->Engine()).Dispara(ECallback::ObjetoSelecc, {});
      EXPECT_EQ(page->received.back(), "zarnEngine_cambiadoObjetoSeleccionado||0|null");
      dd.UI()->ClosePage(graph, false);
      delete graph;
      dd.UI()->ClosePage(page, false);
      delete page;
    });
  });
}

TEST(AppBeat, TheMapPageRunsTheBeatEveryTwoSeconds) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    const int32_t before = TEngineJournal::Global().Count("app AppTimerBeat");
    d.After(6100, [before](AppDriver&) {
      const int32_t beats = TEngineJournal::Global().Count("app AppTimerBeat") - before;
      EXPECT_GE(beats, 2);
      EXPECT_LE(beats, 4);
    });
  });
  EXPECT_TRUE(driver.JournalHas("call OnTimerBeat"));
  EXPECT_TRUE(driver.JournalHas("call Comprobar_Alarmas"));
}

TEST(AppBeat, BatteryBandsAndPowerLoss) {
  AppDriver driver(R"({"settings": {"power.lossWarning": true}})");
  driver.Run("", [](AppDriver& d) {
    TOndrelApp* app = d.App();
    auto charge = [&](double percent) {
      TValCampo v;
      v.numero = percent;
      app->Engine().Valores().SetEscenario(98, v);
      d.Offscreen()->Clock().Advance(2001);
      app->CheckBattery();
    };
    auto count = [&](const char* line) { return TEngineJournal::Global().Count(line); };
    const int32_t low0 = count("app ExecuteCommand 671");
    charge(10.5);
    EXPECT_FALSE(app->batteryLow);
    charge(10);
    EXPECT_TRUE(app->batteryLow);
    EXPECT_EQ(count("app ExecuteCommand 671"), low0 + 1);
    charge(0);
    EXPECT_EQ(count("app ExecuteCommand 671"), low0 + 1);  // staying in the band
    charge(50);
    charge(5);  // again within 120000 ms: nothing
    EXPECT_EQ(count("app ExecuteCommand 671"), low0 + 1);
    charge(50);
    d.Offscreen()->Clock().Advance(120000);
    charge(5);
    EXPECT_EQ(count("app ExecuteCommand 671"), low0 + 2);
    // Unplugging with the warning on: 672, a message box closed when power returns.
    const int32_t loss0 = count("app ExecuteCommand 672");
    charge(-1);
    EXPECT_TRUE(app->externalPower);
    EXPECT_FALSE(app->batteryLow);
    charge(50);
    EXPECT_EQ(count("app ExecuteCommand 672"), loss0 + 1);
    EXPECT_TRUE(d.LogHas("flags 20480"));
    // Straight into the low band: 671 when due, then 672.
    charge(-1);
    d.Offscreen()->Clock().Advance(120001);
    charge(3);
    EXPECT_EQ(count("app ExecuteCommand 671"), low0 + 3);
    EXPECT_EQ(count("app ExecuteCommand 672"), loss0 + 2);
    // With the warning off, unplugging runs nothing.
    app->Engine().Config().avisoPerdidaCorriente.SetValor(false);
    charge(-1);
    charge(50);
    EXPECT_EQ(count("app ExecuteCommand 672"), loss0 + 2);
  });
}

TEST(AppBeat, DiskSpaceAlternatesAndWaitsAnHour) {
  AppDriver driver(R"({"diskFree": {"*": 1048576}})");
  driver.Run("", [](AppDriver& d) {
    TOndrelApp* app = d.App();
    auto check = [&](double ms) {
      d.Offscreen()->Clock().Advance(ms);
      app->CheckDiskSpace();
      return TEngineJournal::Global().Count("app ExecuteCommand 680");
    };
    // The map page's refresh runs the beat from the start: begin from a check that never warned.
    app->diskLow = false;
    app->diskLowTick = 0;
    const int32_t first = check(60001);
    EXPECT_GE(first, 1);  // the first check warns
    EXPECT_EQ(check(60001), first);  // the flag alternates: cleared
    EXPECT_EQ(check(60001), first);  // set again, but the hour has not passed
    EXPECT_EQ(check(3600000), first);  // due, but the flag was set at the check before: cleared
    EXPECT_EQ(check(60001), first + 1);
  });
}

TEST(AppBeat, LightSensorSwitchesDayAndNight) {
  AppDriver driver(R"({"settings": {"sensors.light": 1}})");
  driver.Run("", [](AppDriver& d) {
    TOndrelApp* app = d.App();
    int32_t moves = 0;
    auto light = [&](double level, double ms, bool refreshed = true) {
      TValCampo v;
      v.numero = level;
      app->Engine().Valores().SetEscenario(348, v);
      d.Offscreen()->Clock().Advance(ms);
      // The engine refreshes the screen when the position moved.
      app->Engine().Actu_Pantalla();
      if (refreshed) app->Engine().Visor()->MuevePosicion(TPuntoCoord(-28.0, 45.996 + 0.0001 * ++moves), 0);
      app->AppTimerBeat();
    };
    light(3.0, 2001);
    EXPECT_TRUE(app->fastLightSensor);
    EXPECT_TRUE(d.JournalHas("call PreCommandLog(129") || d.JournalHas("129"));
    light(0.95, 501);  // 0.95 reads as 1: day, the 2000 ms period again
    EXPECT_FALSE(app->fastLightSensor);
    light(0, 2001);  // 0 changes nothing
    EXPECT_FALSE(app->fastLightSensor);
    light(3.0, 2001, false);  // without a screen refresh the light is not read
    EXPECT_FALSE(app->fastLightSensor);
  });
  EXPECT_TRUE(driver.JournalHas("app AppTimerBeat"));
  EXPECT_TRUE(driver.JournalHas("call OnTimerBeat"));
}

namespace {
int64_t gFreeBytes = 0;
bool FreeBytes(void*, const char*, int64_t& bytes) {
  bytes = gFreeBytes;
  return true;
}
}  // namespace

TEST(AppBeat, FreeSpaceIsLowBelowFourGibibytes) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TFitxUtils::SetDiskFreeSource(&FreeBytes, nullptr);
    struct Case {
      int64_t bytes;
      bool low;
    };
    const Case cases[] = {
        {4095LL << 20, true}, {(4096LL << 20) - 1, true}, {4096LL << 20, false}, {4095, true}, {-1, false},
    };
    for (const Case& c : cases) {
      gFreeBytes = c.bytes;
      d.App()->diskLow = false;
      d.Offscreen()->Clock().Advance(60001);
      d.App()->CheckDiskSpace();
      EXPECT_EQ(d.App()->diskLow, c.low) << c.bytes;
    }
    TFitxUtils::SetDiskFreeSource(nullptr, nullptr);
  });
}
