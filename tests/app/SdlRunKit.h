// What the programs that run the whole application on the SDL backend in a real X server
// (xvfb-run) share: their checks and count of failures, starting SDL or skipping, the settings
// of an earlier start, letting the program run for a while and starting on its main page
// (FramePicture.h writes the frames read back).
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "DString.h"
#include "OndrelAppWinCE.h"
#include "PageSplash.h"
#include "Platform.h"
#include "pages/map/PageMain.h"
#include "common/TempFolder.h"
#include "window/VOZADEzarerWinCE.h"

namespace sdlrun {

inline int& Failures() {
  static int failures = 0;
  return failures;
}

// Prints one check's outcome; a failed one counts.
inline void Check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  if (!ok) Failures()++;
}

// Starts the SDL platform; false (with the reason printed) when there is no display, and the
// program then ends with the skip code 77.
inline bool StartSdl() {
  DString error;
  if (PlatformStartSdl(&error)) return true;
  std::printf("skipped: %s\n", error.c_str());
  return false;
}

// Points the program's settings at folder, without a scenario, and writes there the settings
// of an earlier start, which keep the first start's steps (language, tip, about page) off the
// screen.
inline void EarlierStart(const TempFolder& folder) {
  setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
  unsetenv("ONDREL_ENGINE_SCENARIO");
  std::filesystem::create_directories(folder.path() + "/ondrel");
  if (FILE* f = std::fopen((folder.path() + "/ondrel/brevane.cfg").c_str(), "w")) {
    std::fputs("# settings of an earlier start\n", f);
    std::fclose(f);
  }
}

// Lets the program run (messages, ticks, painting) for a while of real time, then paints a
// frame.
inline void Pump(TVOZADEzarerWinCE& ui, int32_t ms) {
  const auto start = std::chrono::steady_clock::now();
  TMsg msg;
  while (!ui.exiting && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(ms)) {
    while (PeekMessage(msg, true)) DispatchMessage(msg);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ui.Invalidate(1);
}

// Starts the main page at once, without the program's own modal loop: the splash page is
// dropped, the main page (kept by the program) shown and left to run for ms; its UI engine.
inline TVOZADEzarerWinCE& ShowMainPage(TOndrelAppWinCE& app, int32_t ms) {
  TVOZADEzarerWinCE& ui = *app.UI();
  delete app.splashPage;
  app.splashPage = nullptr;
  app.mainPage->openerOwned = true;
  ui.ShowPage(app.mainPage);
  Pump(ui, ms);
  return ui;
}

}  // namespace sdlrun
