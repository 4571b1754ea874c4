// OndrelApp: the program's entry. The command line is rebuilt from the arguments (joined by
// blanks, an argument holding a blank in double quotes), the window system starts on the
// desktop, and the program runs; the exit code is the program's.
#include <cstdio>

#include "OndrelAppWinCE.h"
#include "Platform.h"

int main(int argc, char** argv) {
  const DString commandLine = BuildCommandLine(argc, argv);
  DString error;
  if (!PlatformStartSdl(&error)) {
    std::fprintf(stderr, "Ondrel: the window cannot be opened: %s\n", error.c_str());
    return TOndrelAppWinCE::kExitStartFailed;
  }
  const int32_t code = OndrelEntry(nullptr, commandLine);
  PlatformShutdown();
  return code;
}
