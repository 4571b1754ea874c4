// Build tool: compiles one skin of a skins folder into its ".cskin" archive with the
// engine's own skin compiler.
//
//   compile_skin <skins folder> <skin> [<splash folder>]
//
// Writes <skins folder>/<skin>.cskin. The required skin version is never raised; splash
// bitmaps below the splash folder (when given) are converted beside themselves. Exit code 0
// on success, 1 otherwise (the reason goes to standard error).
#include <cstdio>

#include "Archive.h"
#include "DString.h"
#include "OndrelApp.h"
#include "core/VOZADEzarer.h"

namespace {

// An engine without a window: what the compiler needs of the platform is nothing.
class TToolEngine : public TVOZADEzarer {
 public:
  void RunMessageLoop(int32_t) override {}
  void ShowErrorMessage(const char* text, const char* title) override {
    std::fprintf(stderr, "compile_skin: %s: %s\n", title ? title : "", text ? text : "");
  }
  void Invalidate(int32_t) override {}
  void InvalidateElement(TVOZADEzarerElement*) override {}
  void WriteDebugText(const char*, int32_t) override {}
  bool HasHardwareKeyboard() override { return false; }
  bool HasHardwareKeyboardMultiplexed() override { return false; }
  bool HasNativeKeyboard() override { return false; }
  bool HasHardwareMouse() override { return true; }
  bool HasHardwareMouseTouchScreen() override { return false; }
  bool HasHardwareMouseTouchScreenDouble() override { return false; }
  void SetWindowMode(int32_t, bool) override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s <skins folder> <skin> [<splash folder>]\n", argv[0]);
    return 1;
  }
  InstalaManejadorCSkin();
  TToolEngine engine;
  // The application's own hook, so that compiled pages keep each user control's record.
  engine.callbackCreateElement = &OndrelCreateElement;
  engine.splashSourcePath = argc == 4 ? argv[3] : "";
  if (!engine.CompileSplashes()) {
    std::fprintf(stderr, "compile_skin: %s\n", engine.skinCompilerError.c_str());
    return 1;
  }
  if (!engine.CompileSkin(DString(argv[1]), DString(argv[2]), DString(""))) {
    std::fprintf(stderr, "compile_skin: %s\n", engine.skinCompilerError.c_str());
    return 1;
  }
  return 0;
}
