// AppDriver: runs the whole program (the entry, TOndrelAppWinCE, Run, shutdown) in-process on
// the offscreen backend with its virtual clock, a temporary XDG_CONFIG_HOME (so the program's
// application-data folder, lock and logs are private to the test) and the demo data, or a
// scenario of the engine stand-in. Every application test builds on it.
//
//   AppDriver driver(R"({"settings": {"startup.initialSteps": "stepShowSplash"}})");
//   int32_t code = driver.Run("", [](AppDriver& d) {      // once the main page is up
//     EXPECT_EQ(d.PageStack(), "TPageMain pagemain 0\nTPageInitialSteps pageinitialsteps 0\n"
//                              "TPageHelpAbout pagehelpabout 0\n");
//     d.Command("cancel");                               // to the top page
//   });                                                  // the window is then closed
//   EXPECT_EQ(code, 0);
//   EXPECT_TRUE(driver.JournalHas("app Run"));
//
// During the run the callbacks may inspect the page stack, send commands and registered
// window messages, find elements by id and schedule further steps (After); the driver
// closes the window once the last step has run, unless a step ended the program itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "OndrelAppWinCE.h"
#include "common/TempFolder.h"

class TOffscreenBackend;
class TVOZADEzarerWinCE;
class TVOZADEzarerElement;
class TVOZADEzarerElementPage;

class AppDriver {
 public:
  using Step = std::function<void(AppDriver&)>;

  // scenario: the engine scenario's JSON text (empty: the demo data as it is).
  explicit AppDriver(const std::string& scenario = "");
  ~AppDriver();

  // Runs the program with commandLine. onMainPage runs once the main page has loaded at the
  // bottom of the page stack (never when the start-up fails; a page it opened at once, such
  // as the start-up steps, may be above it). Returns the entry's exit code.
  int32_t Run(const std::string& commandLine = "", Step onMainPage = {}, TOndrelAppFactory factory = nullptr);

  // ---- before Run ----
  // The program's application-data folder ($XDG_CONFIG_HOME/ondrel), made by the driver
  // with a configuration file of an earlier start ("brevane.cfg"; remove it for a first start).
  std::string AppData() const { return appData_; }
  // The backend's screen (before Run: applied when the backend starts).
  void SetScreen(int32_t width, int32_t height) {
    screenWidth_ = width;
    screenHeight_ = height;
  }
  // Starts the program in a normal window whose client area is width x height, on a screen of
  // that size (the settings file of the earlier start carries the window's size).
  void SetWindowSize(int32_t width, int32_t height);
  // A further hook run right after the backend started (configure it, script input).
  std::function<void(TOffscreenBackend&)> onBackend;

  // ---- during Run ----
  TOndrelAppWinCE* App() const;
  TVOZADEzarerWinCE* UI() const;
  TOffscreenBackend* Offscreen() const { return off_; }
  // Writes the last offscreen frame as an opaque PNG at path (for a person to look at);
  // false when there is no frame yet.
  bool SaveFramePng(const std::string& path);
  // Runs step after ms of virtual time; the window closes after the last step.
  void After(double ms, Step step);
  // Ends the program now (the window is closed).
  void Close();
  // The page stack, bottom first: "<class> <page name> <result byte>" per line.
  std::string PageStack() const;
  // Sends a command to the top page's OnCommand; its handled flag.
  bool Command(const char* name, const char* argument = "");
  // Sends a window message to the main window (registered messages reach their element).
  intptr_t Message(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
  // The element with that id in the top page or any page framed in it; null when none.
  TVOZADEzarerElement* Find(const char* id) const;

  // ---- during and after Run ----
  std::vector<std::string> Journal() const;
  bool JournalHas(const std::string& text) const;
  // Position of the first journal line containing text, -1 when none.
  int32_t JournalIndex(const std::string& text) const;
  // The engine log lines kept in the application-data folder's "engine.log".
  std::vector<std::string> EngineLog() const;
  bool LogHas(const std::string& text) const;
  // (caption, text) of every error box the program showed.
  std::vector<std::pair<std::string, std::string>> ErrorBoxes() const { return errorBoxes_; }
  // The window operations of the offscreen backend.
  std::vector<std::string> WindowOps() const { return ops_; }
  // The main window's title.
  std::string Title() const { return title_; }
  bool mainPageReached = false;
  bool closeIgnored = false;  // closing the window did not end the program (the driver ended it)

 private:
  void Probe();
  void StepDone();
  TempFolder temp_{"app"};
  std::string appData_;
  std::string scenarioFile_;
  TOffscreenBackend* off_ = nullptr;
  Step onMainPage_;
  int32_t pendingSteps_ = 0;
  bool closing_ = false;
  int32_t screenWidth_ = 1920;
  int32_t screenHeight_ = 1080;
  std::vector<std::pair<std::string, std::string>> errorBoxes_;
  std::vector<std::string> ops_;
  std::string title_;
  std::string savedXdg_;
  bool hadXdg_ = false;
};

// The demangled class name of a type.
std::string DemangledName(const std::type_info& type);

// The count of the driver's journal lines that contain text.
int32_t JournalCount(const AppDriver& d, const std::string& text);
// The count of the driver's journal lines that start with start.
int32_t JournalCountStarting(const AppDriver& d, const std::string& start);
