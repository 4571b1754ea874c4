// TOndrelAppWinCE: the application object on the desktop. Its InitUI is the desktop part of
// the start-up (one instance only, the facade's first start, the developer switches, the
// window), then the common UI start-up; the developer modes run after the whole start-up.
//
// Where the design ends the process from inside the start-up (a second start, a developer
// mode), InitUI returns false and records the exit code the entry point returns instead:
// tests run the whole program in-process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "OndrelApp.h"

class TSingleInstance;

// The command-line switches of the developer modes.
struct TCommandLineSwitches {
  bool compileSkins = false;     // "/compileskins"
  bool incVersion = false;       // "/inchversion"
  bool compileSplashes = false;  // "/compileSplashes"
  DString decompileName;         // the rest of the argument beginning with "/decompileskin:"
  bool DeveloperMode() const { return compileSkins || compileSplashes || !decompileName.IsEmpty(); }
};
// Reads the switches from a command line (the arguments joined by blanks, an argument with a
// blank in double quotes). The decompile name is the text after "/decompileskin:" up to the
// end of that argument (its closing quote or the next blank).
TCommandLineSwitches ReadCommandLineSwitches(const DString& commandLine);
// The command line of the arguments argv[1..argc-1]: joined by blanks, an argument holding a
// blank (or empty) in double quotes.
DString BuildCommandLine(int argc, const char* const* argv);

class TOndrelAppWinCE : public TOndrelApp {
 public:
  // The exit codes of the entry point.
  static constexpr int32_t kExitOk = 0;
  static constexpr int32_t kExitStartFailed = 1;
  static constexpr int32_t kExitDeveloperFailed = 255;

  TOndrelAppWinCE(void* instance, const char16_t* commandLine);
  ~TOndrelAppWinCE() override;

  // The desktop start-up (ten steps). False when the program must not run: exitCode then
  // says what the entry point returns (a second start and developer modes end here).
  bool InitUI() override;
  void OnPlatformNotify(int32_t, intptr_t) override {}

  void* instanceHandle = nullptr;
  void* windowHandle = nullptr;

  // Set by InitUI when it returns false.
  int32_t exitCode = kExitStartFailed;
  bool developerModeRan = false;
  bool secondInstance = false;
  TCommandLineSwitches switches;

 private:
  std::unique_ptr<TSingleInstance> single_;
};

// Makes the application object for an instance and a wide command line (tests make their
// own subclass).
using TOndrelAppFactory = TOndrelAppWinCE* (*)(void* instance, const char16_t* commandLine);

// The program: Ejecuta_CmdLine, the application object, InitUI, Run, shutdown. A platform
// backend must be running. Returns the process exit code.
int32_t OndrelEntry(void* instance, const DString& commandLine, TOndrelAppFactory factory = nullptr);
