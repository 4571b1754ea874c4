/*
 * Runs one whole program session in-process and keeps what it left behind. The constructor
 * redirects environment variables the program reads and clears the process-wide journal, so
 * drivers must not overlap. Run schedules Probe and then stays inside the program's entry; from
 * there on, control reaches the test only through timers on the backend. Probe hands over to the
 * test's first step, pendingSteps_ counts the steps still open, and the window is closed once it
 * reaches zero.
 */
#include "AppDriver.h"

#include "FramePicture.h"

#include <cxxabi.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "Platform.h"
#include "elements/ElementPage.h"
#include "engine/Journal.h"
#include "pages/map/PageMain.h"
#include "offscreen/OffscreenBackend.h"
#include "window/VOZADEzarerWinCE.h"

std::string DemangledName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, hence free as the deleter; when it fails, the
  // mangled name is returned instead.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? name.get() : type.name();
}

AppDriver::AppDriver(const std::string& scenario) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Kept apart from the saved text so that a variable that was set but empty is restored as empty
  // and not removed.
  hadXdg_ = xdg != nullptr;
  if (xdg) savedXdg_ = xdg;
  setenv("XDG_CONFIG_HOME", temp_.path().c_str(), 1);
  appData_ = temp_ / "ondrel";
  // The folder must exist before the configuration file is written, since ofstream creates no
  // directories.
  mkdir(appData_.c_str(), 0700);
  // A configuration file means the program ran before: the first start's default steps stay
  // out of every test but those that remove it. That start left a normal window (800 x 600
  // unless a scenario gives the window's size), not the maximised one of a first start.
  std::ofstream(appData_ + "/brevane.cfg") << "# settings of an earlier start\nwindow.mode=1\n";
  if (!scenario.empty()) {
    scenarioFile_ = temp_ / "scenario.json";
    std::ofstream(scenarioFile_) << scenario;
    setenv("ONDREL_ENGINE_SCENARIO", scenarioFile_.c_str(), 1);
  } else {
    // Removes a scenario inherited from the environment, which would otherwise replace the demo
    // data.
    unsetenv("ONDREL_ENGINE_SCENARIO");
  }
  // The journal is global to the process: lines of an earlier test would be found and counted in
  // this one.
  TEngineJournal::Global().Clear();
}

AppDriver::~AppDriver() {
  unsetenv("ONDREL_ENGINE_SCENARIO");
  if (hadXdg_)
    setenv("XDG_CONFIG_HOME", savedXdg_.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

// Opening the stream truncates the configuration file, so settings a test wrote there earlier are
// lost; call this first and append afterwards.
void AppDriver::SetWindowSize(int32_t width, int32_t height) {
  SetScreen(width, height);
  std::ofstream(appData_ + "/brevane.cfg") << "# settings of an earlier start\nwindow.mode=1\nwindow.width=" << width
                                           << "\nwindow.height=" << height << "\n";
}

// Null while no program runs, and also when a factory made an application of another class.
TOndrelAppWinCE* AppDriver::App() const { return dynamic_cast<TOndrelAppWinCE*>(TOndrelApp::running); }

TVOZADEzarerWinCE* AppDriver::UI() const { return App() ? App()->UI() : nullptr; }

int32_t AppDriver::Run(const std::string& commandLine, Step onMainPage, TOndrelAppFactory factory) {
  off_ = PlatformStartOffscreen();
  // The rectangle stops 40 pixels above the bottom: a 1920 x 1080 screen gives 0, 0, 1920, 1040.
  off_->SetScreen(screenWidth_, screenHeight_, TWinRect{0, 0, screenWidth_, screenHeight_ - 40});
  onMainPage_ = std::move(onMainPage);
  if (onBackend) onBackend(*off_);
  // Has to be scheduled before the entry is called, because that call returns only when the
  // program has ended.
  off_->After(10, [this]() { Probe(); });
  const int32_t code = OndrelEntry(nullptr, DString(commandLine.c_str()), factory);
  // Copied before the shutdown, as the backend is not used after it; the accessors serve these
  // copies once Run is over.
  errorBoxes_ = off_->MessageBoxes();
  ops_ = off_->WindowOps();
  title_ = off_->Title();
  PlatformShutdown();
  off_ = nullptr;
  return code;
}

void AppDriver::Probe() {
  TOndrelAppWinCE* app = App();
  TVOZADEzarerWinCE* ui = UI();
  // Returning without a new timer ends the polling for good.
  if (!app || closing_) return;
  if (ui && app->mainPage && app->mainPage->loaded && ui->pages.Count() > 0 && ui->pages.At(0) == app->mainPage &&
      !ui->exiting) {
    mainPageReached = true;
    // Counts the first step itself while it runs. If it schedules two more with After, the count
    // goes 1, 2, 3; StepDone brings it to 2, and the window closes only after both have run.
    pendingSteps_++;
    if (onMainPage_) onMainPage_(*this);
    StepDone();
    return;
  }
  off_->After(10, [this]() { Probe(); });
}

void AppDriver::After(double ms, Step step) {
  // Counted when scheduled, not when run, so a step that schedules another keeps the window open.
  pendingSteps_++;
  off_->After(ms, [this, step]() {
    // A step that comes due after closing began is skipped, but it is still counted off.
    if (!closing_ && App()) step(*this);
    StepDone();
  });
}

void AppDriver::StepDone() {
  if (--pendingSteps_ > 0 || closing_) return;
  // The last step has run: the window closes a moment later (after what it posted).
  off_->After(50, [this]() { Close(); });
}

void AppDriver::Close() {
  if (closing_) return;
  // Set before the close is injected, so that steps still waiting do nothing and a second Close
  // returns at once.
  closing_ = true;
  if (UI() && !UI()->exiting) off_->InjectClose();
  // Should nothing take the close, the program still ends.
  off_->After(500, [this]() {
    // Half a second of virtual time later, a window that is not exiting has ignored the close;
    // this is recorded for the test and the exit is forced.
    if (UI() && !UI()->exiting) {
      closeIgnored = true;
      UI()->Exit();
    }
  });
}

std::string AppDriver::PageStack() const {
  std::string text;
  TVOZADEzarerWinCE* ui = UI();
  if (!ui) return text;
  for (int32_t i = 0; i < ui->pages.Count(); i++) {
    TVOZADEzarerElementPage* page = ui->pages.At(i);
    // typeid on the dereferenced pointer gives the page's actual class, not the base class.
    text += DemangledName(typeid(*page)) + " " + page->lowerName.c_str() + " " + std::to_string(page->result ? 1 : 0) +
            "\n";
  }
  return text;
}

bool AppDriver::Command(const char* name, const char* argument) {
  TVOZADEzarerElementPage* top = UI() ? UI()->GetTopPage() : nullptr;
  if (!top) return false;
  // The top page is named as the sender of its own command; Send in the test kit can name another
  // element or none.
  TVOZADEzarerCommand command(top, name);
  command.argument = argument;
  top->OnCommand(command);
  return command.handled;
}

intptr_t AppDriver::Message(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return SendMessage(kMainWindow, message, wParam, lParam);
}

TVOZADEzarerElement* AppDriver::Find(const char* id) const {
  TVOZADEzarerElementPage* top = UI() ? UI()->GetTopPage() : nullptr;
  return top ? top->FindById(id, false) : nullptr;
}

std::vector<std::string> AppDriver::Journal() const { return TEngineJournal::Global().Lines(); }

bool AppDriver::JournalHas(const std::string& text) const { return JournalIndex(text) >= 0; }

// Counts lines, not occurrences: a line holding text twice adds one.
int32_t JournalCount(const AppDriver& d, const std::string& text) {
  int32_t n = 0;
  for (const std::string& line : d.Journal())
    if (line.find(text) != std::string::npos) n++;
  return n;
}

// rfind with position 0 tries only the start of the line, so a match further along is not counted.
int32_t JournalCountStarting(const AppDriver& d, const std::string& start) {
  int32_t n = 0;
  for (const std::string& line : d.Journal())
    if (line.rfind(start, 0) == 0) n++;
  return n;
}

int32_t AppDriver::JournalIndex(const std::string& text) const {
  const std::vector<std::string> lines = Journal();
  for (size_t i = 0; i < lines.size(); i++)
    if (lines[i].find(text) != std::string::npos) return static_cast<int32_t>(i);
  return -1;
}

// Reads the file anew on each call, so lines written since the last call appear; a missing file
// gives an empty list.
std::vector<std::string> AppDriver::EngineLog() const {
  std::vector<std::string> lines;
  std::ifstream in(appData_ + "/engine.log");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool AppDriver::LogHas(const std::string& text) const {
  for (const std::string& line : EngineLog())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

bool AppDriver::SaveFramePng(const std::string& path) { return SaveFramePicture(path, *off_); }
