// Start-up surface: compatibility values, the start-up calls in the journal, the slow-process
// progress of Inicializa2, shutdown, monitors and folder deletion.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "EngineFixture.h"

namespace {

// Checks the constants first, then a scenario that names only some of them. The one it leaves out,
// the size of Datos, has to stay at 3136.
TEST_F(EngineTest, CompatibilityValuesAreTheProgramsConstantsAndAScenarioChangesThem) {
  EXPECT_EQ(engine_->GetSizeofDatos(), 3136);
  EXPECT_EQ(engine_->GetSizeofVisor(), 4992);
  EXPECT_EQ(engine_->GetSizeofEngineInterface(), 84);
  EXPECT_EQ(engine_->GetSizeofTempsUTC(), 28);
  EXPECT_EQ(engine_->GetSizeofConfig(), 22696);
  EXPECT_EQ(engine_->CalcMaskDefineC(), 282);
  EXPECT_STREQ(engine_->GetVersionAppDll().c_str(), "_Version__2.9");
  EXPECT_STREQ(engine_->GetBuildNumberDll().c_str(), "554435");
  EXPECT_STREQ(engine_->GetBuildNumber().c_str(), "554435");

  DString error;
  ASSERT_TRUE(engine_->AplicaEscenario(
      R"({"compat": {"visor": 5000, "mask": 283, "version": "_Version__3.0", "build": "1"}})", error))
      << error.c_str();
  EXPECT_EQ(engine_->GetSizeofDatos(), 3136);
  EXPECT_EQ(engine_->GetSizeofVisor(), 5000);
  EXPECT_EQ(engine_->CalcMaskDefineC(), 283);
  EXPECT_STREQ(engine_->GetVersionAppDll().c_str(), "_Version__3.0");
  EXPECT_STREQ(engine_->GetBuildNumber().c_str(), "1");
}

TEST_F(EngineTest, TheJournalGoesToTheFileTheEnvironmentNames) {
  TempFolder dir("journal");
  ::setenv("ONDREL_ENGINE_JOURNAL", (dir / "journal.txt").c_str(), 1);
  // The variable is read during this call, so it has to be set beforehand.
  TEngineJournal::Global().OpenFromEnvironment();
  engine_->GetSizeofConfig();
  engine_->WakeUpClick();
  // The journal is shared by the whole process. It is detached from the file before the file is
  // read and before the temporary folder goes out of scope.
  TEngineJournal::Global().SetFile("");
  ::unsetenv("ONDREL_ENGINE_JOURNAL");
  std::ifstream f(dir / "journal.txt");
  std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The whole file is compared, so an additional line, a missing result or a missing final line
  // break would fail.
  EXPECT_EQ(all, "call GetSizeofConfig -> 22696\ncall WakeUpClick -> false\n");
}

TEST_F(EngineTest, TheJournalFileIsOwnerOnly) {
  // It holds account names; an older journal that others could read is closed to them too.
  TempFolder dir("journal");
  const std::string made = dir / "made.txt", older = dir / "older.txt";
  Escribe(older, "call older\n");
  // Set explicitly because the mode of a newly created file depends on the umask of whoever runs
  // the tests.
  std::filesystem::permissions(older, std::filesystem::perms(0644));
  // One path does not exist yet and the other is readable by everyone: the mode must be right on
  // creation and also be tightened on a file already there.
  for (const std::string& path : {made, older}) {
    ASSERT_TRUE(TEngineJournal::Global().SetFile(path.c_str())) << path;
    TEngineJournal::Global().Add("call Credentials(MyOndrel).SetLogin(\"a@b.cd\")");
    TEngineJournal::Global().SetFile("");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries, leaving the permissions alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << path;
  }
  std::ifstream f(older);
  std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The earlier line is still first, so opening an existing journal appends to it and does not
  // empty it.
  EXPECT_EQ(all, "call older\ncall Credentials(MyOndrel).SetLogin(\"a@b.cd\")\n");
}

TEST_F(EngineTest, TheEnvironmentsScenarioAppliesToEveryNewEngine) {
  TempFolder dir("scenario");
  Escribe(dir / "s.json", R"({"compat": {"config": 1}, "startup": {"cmdLine": false}})");
  ::setenv("ONDREL_ENGINE_SCENARIO", (dir / "s.json").c_str(), 1);
  // Built while the scenario file is valid. Its value is read further down, after the file is
  // broken and the variable unset, and is still 1, so the scenario was taken in at construction.
  TVelmoraEngineInterface other;
  const bool cmdLine = Ejecuta_CmdLine(u"", "ZARNTARVOMAINW");
  Escribe(dir / "s.json", "{broken");
  // A scenario that does not parse does not stop the engine from being built: it keeps the
  // built-in 22696, and the journal gets the file name, the line and the reason.
  TVelmoraEngineInterface refused;
  ::unsetenv("ONDREL_ENGINE_SCENARIO");
  EXPECT_EQ(other.GetSizeofConfig(), 1);
  EXPECT_FALSE(cmdLine);
  EXPECT_EQ(refused.GetSizeofConfig(), 22696);
  EXPECT_TRUE(Journal("s.json, line 1: syntax error while parsing object key - invalid literal"));
}

TEST_F(EngineTest, TheStartUpCallsAreJournaledInOrder) {
  EXPECT_TRUE(Ejecuta_CmdLine(u"ondrel /x", "ZARNTARVOMAINW"));
  // Only the addresses of these two matter: they stand for handles, and GetWindow has to return
  // the first one unchanged.
  int window = 0, instance = 0;
  engine_->Inicializa0();
  engine_->Inicializa2_hWnd(&window, &instance, &window);
  // Accounts for the second Inicializa0 in the expected list, and for the Inicializa1 and
  // Inicializa2 after it.
  Arranca();
  engine_->InicializaHWSettings();
  engine_->Close(true);

  const auto lines = TEngineJournal::Global().Lines();
  std::vector<std::string> calls;
  // Reduces each journal line to the name of the call, leaving out lines about callbacks. The name
  // starts at index 5, after "call ", and ends before the first bracket or space, so "call
  // Inicializa2 -> true" gives "Inicializa2". Where neither follows, substr simply runs to the end
  // of the line.
  for (const auto& l : lines)
    if (l.rfind("call ", 0) == 0 && l.find("callback") == std::string::npos) calls.push_back(l.substr(5, l.find_first_of("( ", 5) - 5));
  const std::vector<std::string> expected = {"Ejecuta_CmdLine", "Inicializa0",          "Inicializa2_hWnd", "Inicializa0",
                                             "Inicializa1",     "Inicializa2",          "InicializaHWSettings", "Close"};
  EXPECT_EQ(calls, expected);
  EXPECT_TRUE(Journal("call Ejecuta_CmdLine(\"ondrel /x\", \"ZARNTARVOMAINW\") -> true"));
  EXPECT_TRUE(Journal("call Inicializa2 -> true"));
  EXPECT_EQ(engine_->GetWindow(), &window);
  EXPECT_TRUE(engine_->Iniciado());
  // Close saved the configuration into the application-data folder.
  EXPECT_TRUE(std::filesystem::exists(AppData() + "/brevane.cfg"));
}

// An engine that never read the settings file (a second start ends before the facade's first
// start) leaves it as it is when it closes: it holds another run's settings, not its own.
TEST_F(EngineTest, CloseLeavesASettingsFileItNeverReadAsItWas) {
  std::filesystem::create_directories(AppData());
  // The mode and the language differ from their default of 0, so a file rewritten from this
  // engine's untouched settings would not compare equal.
  const std::string settings = "mode.onRoad=1\nlanguage=2\nunits.system=1\n";
  Escribe(AppData() + "/brevane.cfg", settings);
  // Inicializa0, after which saved settings are available, has not been called on this engine, so
  // Close has nothing of its own to save.
  engine_->Close(true);
  std::ifstream f(AppData() + "/brevane.cfg");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>()), settings);
  EXPECT_TRUE(Journal("call Close(true) -> settings never read: left alone"));
}

// Atomic because the callback waits for work that must be going on in another thread, so the count
// may be written and read on different threads.
std::atomic<int> g_progressCalls{0};
// Stands in for the splash screen: it blocks until the monitor's done count reaches its total. The
// wait is bounded at 500 rounds of 10 ms, about five seconds, after which the test fails and does
// not hang.
bool SplashWaits(void*, TMonitorProc* monitor, const char* text, const char*, bool*, EModoProcesosLentos kind, bool) {
  g_progressCalls++;
  EXPECT_EQ(kind, kProcesoModal);
  EXPECT_STREQ(text, "Reading the map data");
  // As the splash does: wait until the monitor says the work is done.
  for (int i = 0; i < 500; i++) {
    {
      // Held only for the comparison and released at the end of the inner block, before the sleep.
      // Sleeping with it held would keep out a thread that needs the lock to get on with the work.
      TCriticalSectionUMBEntra lock(DStringMPcs::LibraryLock());
      if (monitor->done == monitor->total) return false;
    }
    ::usleep(10000);
  }
  // Records the failure without leaving the function; the ASSERT macros return nothing and so
  // cannot be used in a function that returns bool.
  ADD_FAILURE() << "the data was never reported as read";
  return false;
}

TEST_F(EngineTest, Inicializa2ReadsTheTownWhileTheSlowProcessCallbackShowsProgress) {
  g_progressCalls = 0;
  // Has to be set before the start, since the reading it reports on happens during Arranca.
  engine_->SetCallbackProcesosLentos(&SplashWaits, nullptr, nullptr);
  Arranca();
  EXPECT_EQ(g_progressCalls.load(), 1);
  ASSERT_NE(engine_->GetRaizDatos(), nullptr);
  EXPECT_TRUE(engine_->Config().listo);
}

// Plays a second run of the program inside one process: save and destroy the first engine, empty
// the shared store, then build another engine over the same folder.
TEST_F(EngineTest, SavedSettingsAreReadAtTheNextStart) {
  Arranca();
  engine_->Config().idioma.SetValor(1);
  engine_->Config().barrasDatos.SetValor(DString("505"));
  engine_->Close(true);
  engine_.reset();
  // The global store outlives the engine. Without this the values could come from memory, and the
  // test would pass even if the file were never read.
  TConfigStore::Global().Clear();
  engine_.reset(new TVelmoraEngineInterface());
  // The new engine has not been through the fixture's preparation, so it needs its data folder
  // again before Inicializa0.
  engine_->SetCarpetaDatos(ONDREL_ENGINE_DATA);
  engine_->Inicializa0();
  EXPECT_EQ(engine_->Config().idioma.GetValor(), 1);
  EXPECT_STREQ(engine_->Config().barrasDatos.GetValor().c_str(), "505");
  EXPECT_STREQ(engine_->Get_Idioma_GPS(2).c_str(), "\xC2\xBFQuiere salir de Ondrel?");
}

// The two monitors meet at x = 1280. The placement from 1240 to 1300 has 40 pixels of width on the
// first and counts as visible. The one from 1260 to 1300 has 20 on each and does not, although it
// is 110 pixels tall on the second: width on one monitor alone has to be enough.
TEST_F(EngineTest, MonitorRectanglesDecideWhetherAPlacementIsVisible) {
  EXPECT_TRUE(engine_->Monitores_RectVisible(TRectIG(100, 100, 900, 700)));  // default 1920 x 1080
  engine_->SetMonitores({TRectIG(0, 0, 1280, 800), TRectIG(1280, 0, 2560, 1024)});
  EXPECT_TRUE(engine_->Monitores_RectVisible(TRectIG(1300, 10, 1400, 100)));
  EXPECT_TRUE(engine_->Monitores_RectVisible(TRectIG(1240, 0, 1300, 100)));   // 40 pixels on the first
  EXPECT_FALSE(engine_->Monitores_RectVisible(TRectIG(1260, 790, 1300, 900)));  // slivers only
  EXPECT_FALSE(engine_->Monitores_RectVisible(TRectIG(-900, -900, -100, -100)));
}

TEST_F(EngineTest, BorraCarpetaDeletesOnlyFoldersInsideTheApplicationData) {
  namespace fs = std::filesystem;
  const std::string inside = AppData() + "/old/sub";
  fs::create_directories(inside);
  Escribe(inside + "/f.txt", "x");
  TempFolder outside("outside");
  Escribe(outside / "keep.txt", "keep");
  fs::create_directory(outside / "sub");
  // Puts a path inside the application data that leads out of it, so a check on the text of the
  // path alone would let the outside folder be deleted.
  fs::create_directory_symlink(outside.path(), AppData() + "/link");

  EXPECT_FALSE(engine_->Borra_Carpeta(TStringNomFitx(outside.path().c_str())));
  EXPECT_FALSE(engine_->Borra_Carpeta(TStringNomFitx((AppData() + "/link").c_str())));
  // Starts inside the application data but climbs out: the first .. leads back to that folder and
  // the second to its parent.
  EXPECT_FALSE(engine_->Borra_Carpeta(TStringNomFitx((AppData() + "/old/../..").c_str())));
  EXPECT_FALSE(engine_->Borra_Carpeta(TStringNomFitx(AppData().c_str())));
  // The last part is a real folder and not a link; it is the link in the middle of the path that
  // takes it outside.
  EXPECT_FALSE(engine_->Borra_Carpeta(TStringNomFitx((AppData() + "/link/sub").c_str())));
  EXPECT_FALSE(engine_->Borra_Carpeta(TStringNomFitx("/nonexistent/folder")));
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));
  EXPECT_TRUE(fs::exists(outside / "sub"));
  EXPECT_TRUE(fs::is_symlink(AppData() + "/link"));
  // Each of the six refusals logs one line, in call order, so index 1 belongs to the link. The
  // ASSERT also guards that index.
  ASSERT_EQ(engine_->LineasLog().size(), 6u);
  EXPECT_NE(engine_->LineasLog()[1].find("symbolic link"), std::string::npos);

  EXPECT_TRUE(engine_->Borra_Carpeta(TStringNomFitx((AppData() + "/old").c_str())));
  EXPECT_FALSE(fs::exists(AppData() + "/old"));
}

TEST_F(EngineTest, SmallDeviceCallsGiveTheirFixedAnswersAndAreJournaled) {
  EXPECT_FALSE(engine_->WakeUpClick());
  EXPECT_TRUE(engine_->SetVideoPowerOnIfOff());
  engine_->CancelPowerOff(1, 2);
  // 140 is above the range and is cut to 100; the journal line checked below shows the cut value,
  // not the one passed in.
  engine_->SetSoundVolume(140);
  EXPECT_EQ(engine_->GetSoundVolume(), 100);
  engine_->SetSoundMute(true);
  EXPECT_TRUE(engine_->GetSoundMute());
  EXPECT_EQ(engine_->GetBrightness(), 80);  // the day brightness setting
  engine_->SetBrightness(50);
  EXPECT_EQ(engine_->GetBrightness(), 50);
  engine_->PlaySound("soundMessageBox.wav", 1);
  for (const char* line : {"call WakeUpClick -> false", "call CancelPowerOff(1, 2)", "call SetSoundVolume(100)",
                           "call SetSoundMute(true)", "call SetBrightness(50)", "call PlaySound(\"soundMessageBox.wav\", 1)"})
    EXPECT_TRUE(Journal(line)) << line;
}

TEST_F(EngineTest, TheMapPagesQuestionsAboutNavigationHaveTheDemosAnswers) {
  // False until the start has read the map data, then true for the same question after Arranca.
  EXPECT_FALSE(engine_->HayMapasRutablesOnRoad());
  Arranca();
  EXPECT_TRUE(engine_->HayMapasRutablesOnRoad());
  EXPECT_FALSE(engine_->Navegacion_Activada());
  engine_->SetNavegacionActivada(true);
  EXPECT_TRUE(engine_->Navegacion_Activada());
  EXPECT_FALSE(engine_->ControlFlota_EsActivo());
  EXPECT_TRUE(engine_->IsOkToRepaint());
  EXPECT_EQ(engine_->GetTrainingConfig(), nullptr);
  engine_->PauseMovingMapCentering(false);
  engine_->SD_Changed(true);
  engine_->SaveGPSParams();
  EXPECT_TRUE(Journal("call PauseMovingMapCentering(false)"));
  EXPECT_TRUE(Journal("call SD_Changed(true)"));
  EXPECT_TRUE(Journal("call SaveGPSParams -> saved"));
}

// "/data" has an entry of its own and gets 1000, while a path without one falls to "*" and gets
// 5000000. The source is shared by the process, so the engine has to remove it when destroyed.
TEST_F(EngineTest, TheDiskFreeSourceIsTheScenariosWhileItIsApplied) {
  DString error;
  ASSERT_TRUE(engine_->AplicaEscenario(R"({"diskFree": {"/data": 1000, "*": 5000000}})", error)) << error.c_str();
  // Starts at a number neither entry gives, so a call that returned true without filling it in
  // would be noticed.
  int64_t bytes = -1;
  EXPECT_TRUE(TFitxUtils::Disk_Free(TStringNomFitx("/data"), bytes));
  EXPECT_EQ(bytes, 1000);
  EXPECT_TRUE(TFitxUtils::Disk_Free(TStringNomFitx("/elsewhere"), bytes));
  EXPECT_EQ(bytes, 5000000);
  engine_.reset();  // the engine takes its source back
  bytes = -1;
  EXPECT_TRUE(TFitxUtils::Disk_Free(TStringNomFitx("/"), bytes));
  // Now the real disk answers, so this check needs more than 5,000,000 bytes free on the root file
  // system.
  EXPECT_GT(bytes, 5000000);
}

}  // namespace
