// The program's start-up and shutdown, run whole through the application driver: the order
// of the start-up, the engine's compatibility check, failures of the engine and the
// application-data folder, the splash page, the developer switches, the saved placement, the
// key map, the backup folder and the single instance.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "AppDriver.h"
#include "DibIGformat.h"
#include "SingleInstance.h"
#include "pages/map/PageMain.h"
#include "offscreen/OffscreenBackend.h"
#include "PageSplash.h"
#include "window/VOZADEzarerWinCE.h"

namespace fs = std::filesystem;

TEST(AppStartup, ReachesTheMainPageInOrderAndEndsWithZero) {
  AppDriver driver;
  std::string stack;
  const int32_t code = driver.Run("", [&](AppDriver& d) { stack = d.PageStack(); });
  EXPECT_EQ(code, 0);
  // Closing the window asks the map page's quit question (the driver then ends the program).
  EXPECT_TRUE(driver.JournalHas("app ExecuteCommand 506"));
  EXPECT_EQ(stack, "TPageMain pagemain 0\n");
  const char* order[] = {"Ejecuta_CmdLine", "Inicializa0", "Inicializa2_hWnd", "app InitUI", "app InitEngine",
                         "GetSizeofDatos", "CalcMaskDefineC", "GetVersionAppDll", "GetBuildNumberDll",
                         "Inicializa1", "Inicializa2 -> true", "InicializaHWSettings", "Carga_AutoOpen1",
                         "app Run", "Carga_AutoOpen2", "Close(true)"};
  int32_t previous = -1;
  for (const char* step : order) {
    const int32_t at = driver.JournalIndex(step);
    EXPECT_GT(at, previous) << step;
    previous = at;
  }
  // The drive along the demo route starts with the map.
  EXPECT_GT(driver.JournalIndex("simulation: started"), driver.JournalIndex("app Run"));
  EXPECT_TRUE(driver.ErrorBoxes().empty());
  // The window, titled "Ondrel", was shown.
  EXPECT_EQ(driver.Title(), "Ondrel");
  bool shown = false;
  for (const std::string& op : driver.WindowOps()) shown = shown || op.rfind("show", 0) == 0;
  EXPECT_TRUE(shown);
}

TEST(AppStartup, SplashShowsVersionAndBuild) {
  // A start-up that stops at the splash page: the page as the engine start-up left it.
  struct Seen {
    std::string version, build;
  };
  static Seen seen;
  struct App : TOndrelAppWinCE {
    using TOndrelAppWinCE::TOndrelAppWinCE;
    bool InitEngine() override {
      seen.version = splashPage->versionLabel->label.c_str();
      seen.build = splashPage->buildLabel->label.c_str();
      return TOndrelAppWinCE::InitEngine();
    }
  };
  AppDriver driver;
  EXPECT_EQ(driver.Run("", {}, [](void* i, const char16_t* l) -> TOndrelAppWinCE* { return new App(i, l); }), 0);
  EXPECT_EQ(seen.version, "v. 2.9");
  EXPECT_EQ(seen.build, "Build: 554435");
}

TEST(AppStartup, SplashPictureFillsTheImageBoxOrLeavesItEmpty) {
  static int32_t kinds[2];
  static bool noPicture;
  struct App : TOndrelAppWinCE {
    using TOndrelAppWinCE::TOndrelAppWinCE;
    DString GetSplashImagePath() override { return noPicture ? DString() : TOndrelAppWinCE::GetSplashImagePath(); }
    bool InitEngine() override {
      kinds[noPicture ? 1 : 0] = splashPage->imageBox->backgrounds[0].kind;
      return TOndrelAppWinCE::InitEngine();
    }
  };
  for (bool absent : {false, true}) {
    noPicture = absent;
    AppDriver driver;
    EXPECT_EQ(driver.Run("", {}, [](void* i, const char16_t* l) -> TOndrelAppWinCE* { return new App(i, l); }), 0);
  }
  // The 800 x 480 picture is not narrower than the 800 x 600 window: stretched over the box.
  EXPECT_EQ(kinds[0], TVOZADEzarerBackground::Bitmap);
  EXPECT_EQ(kinds[1], TVOZADEzarerBackground::None);
}

TEST(AppStartup, CompatibilityFailuresEndWithTheirTexts) {
  struct Case {
    const char* compat;
    const char* logLine;  // empty: none
    const char* box;
  };
  const Case cases[] = {
      {R"("datos": 3000, "config": 1)", "Error sizeof dll datos: 3000:3136config: 1:22696", "Error: sizeof error dll"},
      {R"("mask": 7)", "Error sizeof dll mask 1:282 2: 7", "Error: sizeof error dll"},
      {R"("version": "_Version__3.0")", "", "Error: Incorrect dll-exe versions. Version"},
      {R"("build": "1")", "", "Error: Incorrect dll-exe versions. Build "},
  };
  for (const Case& c : cases) {
    AppDriver driver(std::string(R"({"compat": {)") + c.compat + "}}");
    EXPECT_EQ(driver.Run(), 1) << c.compat;
    EXPECT_FALSE(driver.mainPageReached);
    ASSERT_EQ(driver.ErrorBoxes().size(), 1u) << c.compat;
    EXPECT_EQ(driver.ErrorBoxes()[0].second, c.box);
    if (*c.logLine) {
      EXPECT_TRUE(driver.LogHas(c.logLine)) << c.compat;
      // A size or mask mismatch ends the check at once.
      EXPECT_FALSE(driver.JournalHas("GetVersionAppDll")) << c.compat;
    }
    EXPECT_FALSE(driver.JournalHas("call Inicializa1")) << c.compat;
    EXPECT_FALSE(driver.JournalHas("app Run")) << c.compat;
  }
}

TEST(AppStartup, EngineDataThatDoesNotLoadEndsWithItsText) {
  AppDriver driver(R"({"startup": {"inicializa2": "The town cannot be read"}})");
  EXPECT_EQ(driver.Run(), 1);
  ASSERT_EQ(driver.ErrorBoxes().size(), 1u);
  EXPECT_EQ(driver.ErrorBoxes()[0].second, "The town cannot be read");
  EXPECT_FALSE(driver.JournalHas("InicializaHWSettings"));
}

TEST(AppStartup, EngineRefusingTheCommandLineEndsWithZeroAtOnce) {
  AppDriver driver(R"({"startup": {"cmdLine": false}})");
  EXPECT_EQ(driver.Run(), 0);
  EXPECT_FALSE(driver.JournalHas("Inicializa0"));
}

TEST(AppStartup, SplashTickDuringEngineStartEndsTheProgram) {
  struct App : TOndrelAppWinCE {
    using TOndrelAppWinCE::TOndrelAppWinCE;
    bool InitEngine() override {
      splashPage->OnTimer();  // the next tick while the engine is still starting
      return TOndrelAppWinCE::InitEngine();
    }
  };
  AppDriver driver;
  EXPECT_EQ(driver.Run("", {}, [](void* i, const char16_t* l) -> TOndrelAppWinCE* { return new App(i, l); }), 1);
  EXPECT_FALSE(driver.mainPageReached);
  EXPECT_FALSE(driver.JournalHas("InicializaHWSettings"));
}

TEST(AppStartup, SplashPathFollowsTheScreenShape) {
  AppDriver driver;
  std::vector<std::string> names;
  driver.Run("", [&](AppDriver& d) {
    TVOZADEzarerConfiguration& config = d.UI()->configuration;
    const int32_t w = config.screenWidth, h = config.screenHeight;
    const bool landscape = config.landscape;
    const struct {
      int32_t w, h;
      bool landscape;
    } screens[] = {{600, 600, false}, {800, 480, true}, {480, 800, false}};
    for (const auto& s : screens) {
      config.screenWidth = s.w;
      config.screenHeight = s.h;
      config.landscape = s.landscape;
      names.push_back(TStringNomFitx(d.App()->GetSplashImagePath().c_str()).nom_fitx_ext());
    }
    config.screenWidth = w;
    config.screenHeight = h;
    config.landscape = landscape;
  });
  EXPECT_EQ(names, (std::vector<std::string>{"pageSplashNormalTabletSquare.cbmp",
                                             "pageSplashNormalTabletLandscape.cbmp", "pageSplashNormalTablet.cbmp"}));
}

TEST(AppStartup, CommandLineSwitches) {
  struct Case {
    const char* line;
    bool skins, inc, splashes;
    const char* decompile;
  };
  const Case cases[] = {
      {"", false, false, false, ""},
      {"/compileskins /inchversion", true, true, false, ""},
      {"track.gpx /compileSplashes", false, false, true, ""},
      {"/decompileskin:night.cskin", false, false, false, "night.cskin"},
      // The name is the rest of its own argument: earlier colons and later arguments stay out.
      {"c:/maps/a.gpx /decompileskin:night.cskin track.gpx", false, false, false, "night.cskin"},
      {"\"/decompileskin:my skin.cskin\" x", false, false, false, "my skin.cskin"},
      {"/decompileskin:", false, false, false, ""},
      {"/decompileskin: other", false, false, false, ""},
  };
  for (const Case& c : cases) {
    const TCommandLineSwitches s = ReadCommandLineSwitches(DString(c.line));
    EXPECT_EQ(s.compileSkins, c.skins) << c.line;
    EXPECT_EQ(s.incVersion, c.inc) << c.line;
    EXPECT_EQ(s.compileSplashes, c.splashes) << c.line;
    EXPECT_STREQ(s.decompileName.c_str(), c.decompile) << c.line;
  }
  const char* argv[] = {"OndrelApp", "plain", "with blank", "", "a\"b"};
  EXPECT_STREQ(BuildCommandLine(5, argv).c_str(), "plain \"with blank\" \"\" a\"b");
  EXPECT_STREQ(BuildCommandLine(1, argv).c_str(), "");
}

// The developer modes on a temporary copy of the skins (and of the version header).
namespace {
std::string g_skinsCopy;
std::string g_headerCopy;
std::string g_splashCopy;
struct TempSkinsApp : TOndrelAppWinCE {
  using TOndrelAppWinCE::TOndrelAppWinCE;
  bool ApplyUITheme() override {
    UI()->skinVersionHeaderPath = g_headerCopy.c_str();
    UI()->splashSourcePath = g_splashCopy.c_str();
    const bool loaded = TOndrelAppWinCE::ApplyUITheme();
    UI()->skinsPath = g_skinsCopy.c_str();  // after the program's own skin has loaded
    return loaded;
  }
};
TOndrelAppWinCE* MakeTempSkinsApp(void* i, const char16_t* l) { return new TempSkinsApp(i, l); }
}  // namespace

TEST(AppStartup, DeveloperModesRunAfterTheStartUp) {
  struct Case {
    const char* line;
    int32_t code;
    const char* made;  // a file the mode makes in the copy, or ""
  };
  const Case cases[] = {
      {"/compileSplashes", 0, "splashes/pageSplashTest.cbmp"},
      {"/decompileskin:default.cskin", 0, "skins/default/decompiled/skin.xml"},
      {"/decompileskin:missing.cskin", 255, ""},
      {"/compileskins /inchversion", 0, ""},
      {"/compileskins broken", 255, ""},
  };
  for (const Case& c : cases) {
    AppDriver driver;
    TempFolder copy("devmode");
    fs::copy(TOndrelApp::ProgramFolder().c_str() + std::string("/symbols/skins"), copy / "skins",
             fs::copy_options::recursive);
    const bool compiles = std::string(c.line) == "/compileskins /inchversion";
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(copy / "skins/default.cskin", old);
    if (std::string(c.line).find("broken") != std::string::npos) {
      // A skin whose archive cannot be written: a folder stands in its place.
      fs::copy(copy / "skins/default", copy / "skins/broken", fs::copy_options::recursive);
      fs::create_directories(copy / "skins/broken.cskin/in_the_way");
    }
    fs::create_directories(copy / "splashes");
    fs::copy(TOndrelApp::ProgramFolder().c_str() + std::string("/symbols/skins/default/commonCheck.png"),
             copy / "splashes/unused.png");
    {
      // A tiny 24-bit BMP named like a splash picture.
      std::ofstream bmp(copy / "splashes/pageSplashTest.bmp", std::ios::binary);
      const unsigned char header[54] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0,
                                        1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
      bmp.write(reinterpret_cast<const char*>(header), 54);
      bmp.write("\x10\x20\x30\x00", 4);
    }
    std::ofstream(copy / "version.h") << "#define VOZADEZARER_CONFIGURATION_SKINREQUIREDVERSION \"000440\"\n";
    g_skinsCopy = copy / "skins";
    g_headerCopy = copy / "version.h";
    g_splashCopy = copy / "splashes";
    EXPECT_EQ(driver.Run(c.line, {}, &MakeTempSkinsApp), c.code) << c.line;
    EXPECT_FALSE(driver.mainPageReached) << c.line;
    // The whole start-up ran first.
    EXPECT_TRUE(driver.JournalHas("InicializaHWSettings")) << c.line;
    if (*c.made) {
      EXPECT_TRUE(fs::exists(copy / c.made)) << c.line << ": " << c.made;
    }
    if (compiles) {
      // The archive is made again, and the required version raised in the (copied) header.
      EXPECT_GT(fs::last_write_time(copy / "skins/default.cskin"), old);
      std::ifstream header(copy / "version.h");
      const std::string text((std::istreambuf_iterator<char>(header)), std::istreambuf_iterator<char>());
      EXPECT_NE(text.find("000441"), std::string::npos) << text;
    }
  }
}

// The splash pictures ship with their sources: beside each picture the splash page looks for
// lies its pageSplash*.bmp, in the folder that /compileSplashes converts, and converting those
// sources gives the very pictures that ship.
TEST(AppStartup, CompileSplashesConvertsTheShippedSplashSourcesIntoTheShownPictures) {
  const fs::path internal = fs::path(TOndrelApp::ProgramFolder().c_str()) / "symbols" / "internal";
  AppDriver driver;
  std::string source;
  EXPECT_EQ(driver.Run("", [&](AppDriver& d) {
    source = d.UI()->splashSourcePath.c_str();
    d.Close();
  }), 0);
  EXPECT_EQ(fs::path(source), internal);

  TempFolder copy("splashes");
  const char* names[] = {"pageSplashNormalTablet", "pageSplashNormalTabletLandscape", "pageSplashNormalTabletSquare"};
  for (const char* name : names) {
    ASSERT_TRUE(fs::exists(internal / (std::string(name) + ".bmp"))) << name;
    fs::copy_file(internal / (std::string(name) + ".bmp"), copy / (std::string(name) + ".bmp"));
  }
  TVOZADEzarerWinCE* ui = nullptr;
  AppDriver converter;
  EXPECT_EQ(converter.Run("", [&](AppDriver& d) {
    ui = d.UI();
    ui->splashSourcePath = copy.path().c_str();
    EXPECT_TRUE(ui->CompileSplashes()) << ui->skinCompilerError.c_str();
    d.Close();
  }), 0);
  for (const char* name : names) {
    TDibIGformat made, shipped;
    ASSERT_TRUE(made.Lee(TStringNomFitx((copy / (std::string(name) + ".cbmp")).c_str()))) << name;
    ASSERT_TRUE(shipped.Lee(TStringNomFitx((internal / (std::string(name) + ".cbmp")).c_str()))) << name;
    ASSERT_EQ(made.GetWidth(), shipped.GetWidth()) << name;
    ASSERT_EQ(made.GetAbsHeight(), shipped.GetAbsHeight()) << name;
    EXPECT_GT(made.GetWidth(), 200) << name;
    int32_t differing = 0;
    for (int32_t y = 0; y < made.GetAbsHeight(); y += 7)
      for (int32_t x = 0; x < made.GetWidth(); x += 7)
        if (made.GetPixelBGRA(x, y) != shipped.GetPixelBGRA(x, y)) differing++;
    EXPECT_EQ(differing, 0) << name;
  }
}

TEST(AppStartup, SavedPlacementIsKeptOnlyWhenAMonitorShowsIt) {
  struct Case {
    const char* mode;
    const char* placement;
    const char* passed;
  };
  const Case cases[] = {
      {"1", "1,100,120,640,480", "1,100,120,640,480"},
      {"1", "1,5000,5000,640,480", ""},
      {"2", "1,5000,5000,640,480", "1,5000,5000,640,480"},  // no monitor test in other modes
      {"1", "1,a,b,640", "1,a,b,640"},  // not five numbers: the window's own default placement
  };
  for (const Case& c : cases) {
    AppDriver driver(std::string(R"({"settings": {"window.mode": )") + c.mode + R"(, "window.placement": ")" +
                     c.placement + "\"}}");
    EXPECT_EQ(driver.Run(), 0) << c.placement;
    EXPECT_TRUE(driver.JournalHas(std::string("placement \"") + c.passed + "\"")) << c.placement;
  }
}

TEST(AppStartup, KeyMapFallsBackToTheProgramsDefault) {
  {
    // No key map of the user's own: the shipped one is read, and that is no fault to report.
    AppDriver driver;
    int32_t keys = 0;
    EXPECT_EQ(driver.Run("", [&](AppDriver& d) { keys = d.UI()->keysManager.keyDefinitions.Count(); }), 0);
    EXPECT_GT(keys, 0);
    EXPECT_FALSE(driver.LogHas("Key map not read"));
  }
  {
    AppDriver driver;
    fs::create_directories(driver.AppData() + "/OlKeys.cxml");  // a folder: it cannot be read
    EXPECT_EQ(driver.Run(), 0);
    EXPECT_TRUE(driver.LogHas("OlKeys.cxml; the default key map is used"));
  }
}

TEST(AppStartup, BackupFolderIsRemovedOnlyWhenItIsARealFolder) {
  {
    AppDriver driver;
    TempFolder outside("backup_target");
    std::ofstream(outside / "keep.txt") << "kept";
    const std::string backup = driver.AppData() + "/Ondrel_1E3F03B";
    fs::create_directories(backup + "/inner");
    std::ofstream(backup + "/inner/old.txt") << "old";
    fs::create_symlink(outside.path(), backup + "/link");
    EXPECT_EQ(driver.Run(), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(backup)));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));  // the link inside was removed, not followed
    EXPECT_TRUE(driver.LogHas(kBackupFolderLogBegin));
    EXPECT_TRUE(driver.LogHas(kBackupFolderLogEnd));
  }
  {
    AppDriver driver;
    TempFolder outside("backup_target");
    std::ofstream(outside / "keep.txt") << "kept";
    const std::string backup = driver.AppData() + "/Ondrel_1E3F03B";
    fs::create_symlink(outside.path(), backup);
    EXPECT_EQ(driver.Run(), 0);
    EXPECT_TRUE(fs::is_symlink(backup));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    EXPECT_FALSE(driver.LogHas(kBackupFolderLogBegin));
  }
}

TEST(AppStartup, SecondStartAsksTheFirstToComeForwardAndEnds) {
  // Another program holds the lock: this start asks it to raise its window and ends with 0.
  {
    AppDriver driver;
    TSingleInstance first;
    ASSERT_EQ(first.Acquire(driver.AppData()), TSingleInstance::TResult::Acquired);
    EXPECT_EQ(driver.Run(), 0);
    EXPECT_TRUE(driver.JournalHas("app second start: raise asked"));
    EXPECT_FALSE(driver.JournalHas("Inicializa0"));
    EXPECT_TRUE(first.Poll());
    EXPECT_FALSE(first.Poll());  // one request, answered once
  }
  // The running program answers a second start by raising its window.
  {
    AppDriver driver;
    bool second = false;
    EXPECT_EQ(driver.Run("",
                         [&](AppDriver& d) {
                           TSingleInstance other;
                           second = other.Acquire(d.AppData()) == TSingleInstance::TResult::OtherRunning &&
                                    other.AskedOther();
                           d.After(300, [](AppDriver&) {});
                         }),
              0);
    EXPECT_TRUE(second);
    EXPECT_TRUE(driver.JournalHas("app raise request from a second start"));
    bool raised = false;
    for (const std::string& op : driver.WindowOps()) raised = raised || op == "raise";
    EXPECT_TRUE(raised);
  }
}

namespace {

// Every file of the application-data folder with its bytes, the lock file aside.
std::map<std::string, std::string> StartupFiles(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().filename() == TSingleInstance::kLockName) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[fs::relative(entry.path(), folder).string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

}  // namespace

// A second start while the first runs ends without touching the first's files: the settings
// (which it never read), a recording's copy and the copies of unsaved data stay byte for byte,
// and no file appears, so that a power cut of the first leaves the next start everything.
TEST(AppStartup, ASecondStartLeavesEveryFileOfTheFirstAsItWas) {
  AppDriver driver;
  std::ofstream(driver.AppData() + "/brevane.cfg")
      << "mode.onRoad=1\nlanguage=2\nunits.system=1\nstartup.initialSteps=stepShowPageIdioma:never\n";
  fs::create_directories(driver.AppData() + "/data/recording");
  fs::create_directories(driver.AppData() + "/data/unsaved");
  std::ofstream(driver.AppData() + "/data/recording/track-20260101-120000.json") << "{\"a recording\": 1}";
  std::ofstream(driver.AppData() + "/data/unsaved/folder-town_tracks.json") << "{\"unsaved\": 1}";
  const std::map<std::string, std::string> before = StartupFiles(driver.AppData());
  TSingleInstance first;
  ASSERT_EQ(first.Acquire(driver.AppData()), TSingleInstance::TResult::Acquired);
  EXPECT_EQ(driver.Run(), 0);
  EXPECT_TRUE(driver.JournalHas("app second start: raise asked"));
  EXPECT_EQ(StartupFiles(driver.AppData()), before);
  EXPECT_FALSE(driver.JournalHas("Close(true) -> saved"));
}

TEST(AppStartup, RaiseRequestsFromOtherTextsAreIgnored) {
  TempFolder folder("single");
  TSingleInstance first;
  ASSERT_EQ(first.Acquire(folder.path()), TSingleInstance::TResult::Acquired);
  // A client that sends something else, or nothing, raises nothing.
  for (const char* text : {"raise!", "", "RAISE"}) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = folder / TSingleInstance::kSocketName;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    if (*text) {
      ASSERT_GT(send(fd, text, std::strlen(text), 0), 0);
    }
    close(fd);
    EXPECT_FALSE(first.Poll()) << text;
  }
}

TEST(AppStartup, UnwritableApplicationDataEndsWithAMessage) {
  AppDriver driver;
  TempFolder parent("no_appdata");
  std::ofstream(parent / "file") << "not a folder";
  setenv("XDG_CONFIG_HOME", (parent / "file").c_str(), 1);
  EXPECT_EQ(driver.Run(), 1);
  ASSERT_EQ(driver.ErrorBoxes().size(), 1u);
  EXPECT_NE(driver.ErrorBoxes()[0].second.find("The application-data folder cannot be written"), std::string::npos);
}

TEST(AppStartup, SkinThatDoesNotLoadEndsWithItsText) {
  struct App : TOndrelAppWinCE {
    using TOndrelAppWinCE::TOndrelAppWinCE;
    bool ApplyUITheme() override {
      UI()->skinsPath = "/nonexistent/skins";
      return TOndrelAppWinCE::ApplyUITheme();
    }
  };
  AppDriver driver;
  EXPECT_EQ(driver.Run("", {}, [](void* i, const char16_t* l) -> TOndrelAppWinCE* { return new App(i, l); }), 1);
  ASSERT_EQ(driver.ErrorBoxes().size(), 1u);
  EXPECT_FALSE(driver.ErrorBoxes()[0].second.empty());
  EXPECT_TRUE(driver.LogHas(driver.ErrorBoxes()[0].second));
  EXPECT_FALSE(driver.JournalHas("app InitEngine"));
}
