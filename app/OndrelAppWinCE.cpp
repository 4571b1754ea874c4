#include "OndrelAppWinCE.h"

#include <string>
#include <vector>

#include "CodePages.h"
#include "Platform.h"
#include "SingleInstance.h"
#include "elements/ElementPage.h"
#include "engine/Journal.h"
#include "pages/map/PageMain.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

// The desktop UI engine of the program: its tick also answers a second start's request to
// raise the window.
class TOndrelUIEngine : public TVOZADEzarerWinCE {
 public:
  TOndrelUIEngine(TSingleInstance* single, void* instance, const char* className, const char* title, int32_t mode,
                  float zoom, int32_t fixedWidth, int32_t fixedHeight, int32_t x, int32_t y, int32_t keyboardKind,
                  const char* placement, const char* splash)
      : TVOZADEzarerWinCE(instance, className, title, mode, zoom, fixedWidth, fixedHeight, x, y, keyboardKind,
                          placement, splash),
        single_(single) {
    // The client size from the start: a desktop reports it only once the window is mapped,
    // after the splash page has laid itself out and the settings took the screen size.
    TWinRect client;
    if (HasWindow() && GetClientRect(client) && client.Width() > 0 && client.Height() > 0) {
      int32_t ox = 0, oy = 0;
      ClientToScreen(ox, oy);
      OnSize(ox, oy, client.Width(), client.Height());
    }
  }
  void OnTimer() override {
    if (single_ && single_->Poll()) {
      TEngineJournal::Global().Add("app raise request from a second start");
      RaiseMainWindow();
    }
    TVOZADEzarerWinCE::OnTimer();
  }

 private:
  TSingleInstance* single_;
};

// The words of a command line: separated by blanks, a double-quoted part kept whole (without
// its quotes).
std::vector<std::string> Words(const char* text) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && (*p == ' ' || *p == '\t')) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += *p;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

}  // namespace

DString BuildCommandLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; i++) {
    const std::string arg = argv[i] ? argv[i] : "";
    if (i > 1) line += ' ';
    if (arg.empty() || arg.find_first_of(" \t") != std::string::npos)
      line += "\"" + arg + "\"";
    else
      line += arg;
  }
  return DString(line.c_str());
}

TCommandLineSwitches ReadCommandLineSwitches(const DString& commandLine) {
  TCommandLineSwitches s;
  if (commandLine.IsEmpty()) return s;
  s.compileSkins = commandLine.strstr("/compileskins") >= 0;
  s.incVersion = commandLine.strstr("/inchversion") >= 0;
  s.compileSplashes = commandLine.strstr("/compileSplashes") >= 0;
  static const char kDecompile[] = "/decompileskin:";
  for (const std::string& word : Words(commandLine.c_str())) {
    if (word.compare(0, sizeof(kDecompile) - 1, kDecompile) == 0) {
      s.decompileName = word.substr(sizeof(kDecompile) - 1).c_str();
      break;
    }
  }
  return s;
}

TOndrelAppWinCE::TOndrelAppWinCE(void* instance, const char16_t* line) : instanceHandle(instance) {
  if (line) commandLine.Lee_Unicode(line);
  windowHandle = nullptr;
}

TOndrelAppWinCE::~TOndrelAppWinCE() = default;

bool TOndrelAppWinCE::InitUI() {
  exitCode = kExitStartFailed;
  // 1. One program per user: a second start asks the first to come forward and ends.
  TStringNomFitx appData;
  const bool haveAppData = appData.Set_Path_AppData();
  single_ = std::make_unique<TSingleInstance>();
  const TSingleInstance::TResult lock =
      haveAppData ? single_->Acquire(appData.npath().c_str()) : TSingleInstance::TResult::Unusable;
  if (lock == TSingleInstance::TResult::OtherRunning) {
    TEngineJournal::Global().Addf("app second start: %s", single_->AskedOther() ? "raise asked" : "not reached");
    secondInstance = true;
    exitCode = kExitOk;
    single_.reset();
    return false;
  }
  // 2. The facade's first start.
  engine.Inicializa0();
  if (lock == TSingleInstance::TResult::Unusable) {
    DString line("Single instance not checked: ");
    line << (haveAppData ? single_->Reason().c_str() : "no application-data folder");
    engine.Log(line.c_str(), true);
  } else if (!single_->Reason().empty()) {
    engine.Log(single_->Reason().c_str(), true);  // the lock is held, but a second start cannot reach us
  }
  TConfig& config = engine.Config();
  // 3. Window mode and developer switches. A normal window whose saved state is maximised (0
  //    or 2) opens maximised.
  int32_t windowMode = config.modoVentana.GetValor();
  const int32_t windowState = config.estadoVentana.GetValor();
  if (windowMode == 1 && (windowState == 0 || windowState == 2)) windowMode = 2;
  switches = ReadCommandLineSwitches(commandLine);
  // 4. Saved placement: discarded when no monitor shows it.
  const int32_t left = config.ventanaIzquierda.GetValor();
  const int32_t top = config.ventanaArriba.GetValor();
  const int32_t width = config.ventanaAncho.GetValor();
  const int32_t height = config.ventanaAlto.GetValor();
  DString placement = config.colocacionVentana.GetValor();
  // The platform's screen and work area are the monitors the facade knows.
  int32_t screenWidth = 0, screenHeight = 0;
  GetScreenSize(screenWidth, screenHeight);
  const TWinRect work = GetWorkArea();
  engine.SetMonitores({TRectIG(0, 0, screenWidth, screenHeight), TRectIG(work.left, work.top, work.right, work.bottom)});
  if (windowMode == 1 && !placement.IsEmpty()) {
    VectorS<DString> parts;
    placement.Separa_En_Palabras(",", parts);
    bool numbers = parts.Count() == 5;
    for (int32_t i = 0; numbers && i < 5; i++) {
      DString p = *parts.At(i);
      p.Saca_Espacios_AntesDespues();
      const char* c = p.c_str();
      if (*c == '-') c++;
      numbers = *c != '\0';
      for (; numbers && *c; c++) numbers = *c >= '0' && *c <= '9';
    }
    if (numbers) {
      const int32_t x = parts.At(1)->atoi(), y = parts.At(2)->atoi();
      const TRectIG rect(x, y, x + parts.At(3)->atoi(), y + parts.At(4)->atoi());
      if (!engine.Monitores_RectVisible(rect)) placement = "";
    }
  }
  TEngineJournal::Global().Addf("app window mode %d, placement \"%s\"", static_cast<int>(windowMode),
                                placement.c_str());
  // 5. The splash picture.
  const DString splash = switches.compileSkins ? DString() : GetSplashImagePath();
  // 6. The window and the UI engine (the design's arguments by meaning: its left and top are
  //    the window position, its width and height the fixed size, its window state the
  //    keyboard kind).
  const float zoom = switches.compileSkins ? 1.0f : static_cast<float>(config.zoom.GetValor());
  uiEngine = new TOndrelUIEngine(single_.get(), instanceHandle, "ZARNTARVOMAINW", "Ondrel", windowMode, zoom, width,
                                 height, left, top, config.estadoVentana.GetValor(), placement.c_str(),
                                 splash.c_str());
  // 7. Scale and screen size back into the settings; the window to the facade.
  config.zoomEnUso.SetValor(uiEngine->configuration.skinScale);
  config.pantallaAncho.SetValor(uiEngine->configuration.screenWidth);
  config.pantallaAlto.SetValor(uiEngine->configuration.screenHeight);
  windowHandle = uiEngine->HasWindow() ? reinterpret_cast<void*>(kMainWindow) : nullptr;
  engine.Inicializa2_hWnd(windowHandle, instanceHandle, windowHandle);
  // 8. Developer flags.
  if (switches.compileSkins) uiEngine->configuration.checkSkinVersion = false;
  // 9. The common start-up.
  const bool started = TOndrelApp::InitUI();
  // 10. Developer modes, after the whole start-up.
  if (switches.DeveloperMode()) {
    bool ok = false;
    if (switches.compileSkins) {
      config.modoNoche.SetValor(0);
      ok = uiEngine->CompileSkins(uiEngine->skinsPath, switches.incVersion);
    } else if (switches.compileSplashes) {
      ok = uiEngine->CompileSplashes();
    } else {
      ok = uiEngine->DecompileSkin(switches.decompileName);
    }
    if (!ok) engine.Log(uiEngine->skinCompilerError.c_str(), true);
    developerModeRan = true;
    exitCode = ok ? kExitOk : kExitDeveloperFailed;
    return false;
  }
  exitCode = started ? kExitOk : kExitStartFailed;
  return started;
}

int32_t OndrelEntry(void* instance, const DString& commandLine, TOndrelAppFactory factory) {
  std::u16string wide;
  {
    std::vector<char16_t> buffer(commandLine.Strlen() + 1);
    const int n = Utf8ToWide(commandLine.c_str(), commandLine.Strlen(), buffer.data(),
                             static_cast<int>(buffer.size()));
    wide.assign(buffer.data(), n < static_cast<int>(buffer.size()) ? n : static_cast<int>(buffer.size()) - 1);
  }
  if (!Ejecuta_CmdLine(wide.c_str(), "ZARNTARVOMAINW")) return TOndrelAppWinCE::kExitOk;
  TOndrelAppWinCE* app = factory ? factory(instance, wide.c_str()) : new TOndrelAppWinCE(instance, wide.c_str());
  int32_t code = TOndrelAppWinCE::kExitOk;
  if (app->InitUI())
    code = app->Run() != 0 ? 1 : 0;
  else
    code = app->exitCode;
  delete app;
  return code;
}
