#include "OndrelApp.h"

#include <sys/stat.h>

#include <string>

#include "EngineRequests.h"
#include "SysUtils.h"
#include "PageSplash.h"
#include "pages/device/PageLockSign.h"
#include "usercontrols/UserControlFactory.h"
#include "engine/Journal.h"
#include "map/MapViewerLink.h"
#include "pages/device/PageBlocker.h"
#include "pages/dialogs/PageMessageBox.h"
#include "elements/ElementIFrame.h"
#include "pages/map/PageMain.h"
#include "pages/properties/PageProperties3.h"
#include "window/VOZADEzarerWinCE.h"
#include "CommandNumbers.h"

int32_t gSavedScreenRotation = 0;
const char* const kBackupFolderLogBegin =
    "TOndrelApp::Clean_And_Refresh_System_Files Deleting backup folder Ondrel_1E3F03B. Begin.";
const char* const kBackupFolderLogEnd =
    "TOndrelApp::Clean_And_Refresh_System_Files Deleting backup folder Ondrel_1E3F03B. End.";

namespace {

constexpr const char* kVersionLiteral = "_Version__2.9";
constexpr const char* kBuildLiteral = "554435";
// Two presses on the map closer in time than this are a double tap (ms).
constexpr int32_t kDoubleTapMs = 400;

TOndrelApp* OndrelAppApp(void* user) { return static_cast<TOndrelApp*>(user); }

// ---- Host hooks of the UI engine ----
// Those that forward to the facade are here; the keyboard and rotation rules are with the
// request slots (EngineRequests.cpp), the posted texts with PostedEvents.cpp.
void HookTranslate(void* user, DString& text) { OndrelAppApp(user)->Engine().Sustituye_Id_Idioma(text); }
void HookPlaySound(void* user, const DString& file, int32_t flags) {
  OndrelAppApp(user)->Engine().PlaySound(file.c_str(), flags);
}
void HookSetSoundVolume(void* user, int32_t volume) { OndrelAppApp(user)->Engine().SetSoundVolume(volume); }
int32_t HookGetSoundVolume(void* user) { return OndrelAppApp(user)->Engine().GetSoundVolume(); }
bool HookGetSoundMute(void* user) { return OndrelAppApp(user)->Engine().GetSoundMute(); }
void HookSetSoundMute(void* user, int32_t mute) { OndrelAppApp(user)->Engine().SetSoundMute(mute != 0); }
void HookSkinChanged(void* user) {
  OndrelAppApp(user)->ApplyUITheme();
  OndrelAppApp(user)->OnLanguageChanged();
}
// A key or click while the screen is off wakes the display and is swallowed; on a desktop it
// also ends the screen-off lock (547), which no other input could reach.
// A late answer to a notice that closed itself (a press where it was, its keys) goes nowhere
// either.
bool HookWakeUpClick(void* user) {
  TOndrelApp* app = OndrelAppApp(user);
  if (TVOZADEzarer* ui = app->UI();
      ui && TPageMessageBox::TakeLateAnswer(app, GetTickCountAdv(), ui->wakeUpX, ui->wakeUpY, ui->wakeUpKey))
    return true;
  if (!app->Engine().WakeUpClick()) return false;
  if (app->UI() && app->UI()->screenOff) app->ExecuteCommandNumber(kCommandWakeUp);
  return true;
}
void HookExitModal(void* user) {
  TThreadUMB::VerifyInMainThreadNow();
  OndrelAppApp(user)->OnPlatformNotify(0, 0);
}
bool HookShowKeyboardInput(void* user, TVOZADEzarerElement* element) {
  return HostShowKeyboardInput(OndrelAppApp(user), element);
}
bool HookShowComboInput(void* user, TVOZADEzarerElementComboBox* comboBox) {
  TThreadUMB::VerifyInMainThreadNow();
  OndrelAppApp(user)->ShowInputComboBox("", comboBox);
  return true;
}
bool HookNotify3(void* user, TVOZADEzarerElement*, int32_t, int32_t) {
  TThreadUMB::VerifyInMainThreadNow();
  OndrelAppApp(user)->IgnoreHostRequest();
  return true;
}
void HookSetBrightness(void* user, int32_t level) { OndrelAppApp(user)->Engine().SetBrightness(level); }
int32_t HookGetBrightness(void* user) { return OndrelAppApp(user)->Engine().GetBrightness(); }
void HookCommand(void* user, const DString& command, const DString& argument, int32_t integer, bool* handled,
                 void* object) {
  OndrelAppApp(user)->OnPostedEvent(command, argument, integer, handled, object);
}
bool HookInputLocked(void* user) {
  TThreadUMB::VerifyInMainThreadNow();
  // A long press on the locked screen unlocks it as the wake-up command does; any other input
  // shows the lock's notice.
  OndrelAppApp(user)->ExecuteCommandNumber(TPageBlocker::PressUnlocks(OndrelAppApp(user)->UI()) ? 547 : 548);
  return true;
}
void HookWindowPlacement(void* user, int32_t mode, int32_t x, int32_t y, int32_t width, int32_t height) {
  TThreadUMB::VerifyInMainThreadNow();
  TConfig& config = OndrelAppApp(user)->Engine().Config();
  DString text;
  text << mode << "," << x << "," << y << "," << width << "," << height;
  config.colocacionVentana.SetValor(text);
  // The screen size is the pages' size as it is now (at start-up the window may still be
  // hidden at a provisional size).
  if (width > 0 && height > 0) {
    config.pantallaAncho.SetValor(width);
    config.pantallaAlto.SetValor(height);
  }
  // Full screen, however it was reached (F11, the menu's command, the map's button), is the
  // state the next start opens in; leaving it, the window it went back to.
  if (mode == 3 || (config.modoVentana.GetValor() == 3 && (mode == 1 || mode == 2)))
    config.modoVentana.SetValor(mode);
}
void HookScreenRotation(void* user, int32_t degrees) { HostScreenRotation(OndrelAppApp(user), degrees); }

}  // namespace

// The user-control factory; the user data is the application (null in the skin compiler).
TVOZADEzarerElement* OndrelCreateElement(void* user, const DString& tag) {
  return CreateUserControl(static_cast<TOndrelApp*>(user), tag);
}

// ---- Construction and shutdown -----------------------------------------------------------

TOndrelApp* TOndrelApp::running = nullptr;

TOndrelApp::TOndrelApp() : mapViewer(std::make_unique<TMapViewerLink>(&engine)) {
  running = this;
  version = kVersionLiteral;
  version.Sustituye("_Version__", "");
  build = kBuildLiteral;
}

TOndrelApp::~TOndrelApp() {
  if (running == this) running = nullptr;
  engine.Close(true);
  delete splashPage;
  splashPage = nullptr;
  if (uiEngine) uiEngine->pages.Clear(false);
  if (uiEngine) uiEngine->lockSign = nullptr;
  delete lockSign;
  lockSign = nullptr;
  delete mainPage;
  mainPage = nullptr;
  delete uiEngine;
  uiEngine = nullptr;
}

DString TOndrelApp::ProgramFolder() {
  TStringNomFitx exe;
  exe.Set_Path_Exe();
  return exe.npath();
}

// ---- UI start-up --------------------------------------------------------------------------

bool TOndrelApp::InitUI() {
  TVOZADEzarerWinCE& ui = *uiEngine;
  TConfig& config = engine.Config();
  // 1. The slow-process callbacks.
  TEngineJournal::Global().Add("app InitUI");
  InstallSlowProcessCallbacks();
  // 2. Host hooks.
  ui.callbackUserData = this;
  ui.callbackTranslate = &HookTranslate;
  ui.callbackPlaySound = &HookPlaySound;
  ui.callbackSetSoundVolume = &HookSetSoundVolume;
  ui.callbackGetSoundVolume = &HookGetSoundVolume;
  ui.callbackGetSoundMute = &HookGetSoundMute;
  ui.callbackSetSoundMute = &HookSetSoundMute;
  ui.callbackSkinChanged = &HookSkinChanged;
  ui.callbackWakeUpClick = &HookWakeUpClick;
  ui.callbackExitModal = &HookExitModal;
  ui.callbackShowKeyboardInput = &HookShowKeyboardInput;
  ui.callbackShowComboInput = &HookShowComboInput;
  ui.callbackNotify3 = &HookNotify3;
  ui.callbackSetBrightness = &HookSetBrightness;
  ui.callbackGetBrightness = &HookGetBrightness;
  ui.callbackCreateElement = &OndrelCreateElement;
  ui.callbackCommand = &HookCommand;
  ui.callbackInputLocked = &HookInputLocked;
  ui.callbackWindowPlacement = &HookWindowPlacement;
  ui.callbackScreenRotation = &HookScreenRotation;
  ui.configuration.productName = "Ondrel";
  // 3. Drawing depth and interface sounds.
  ui.backBufferMode = config.profundidadDibujo.GetValor();
  ui.uiSoundsEnabled = config.sonidosInterfaz.GetValor();
  ui.configuration.doubleTapInterval = kDoubleTapMs;
  // 4. The application-data folder.
  TStringNomFitx appData;
  if (!appData.Set_Path_AppData() || !engine.Crea_Carpetas(false)) {
    DString text("The application-data folder cannot be written: ");
    text << appData;
    engine.Log(text.c_str(), true);
    ui.ShowErrorMessage(text.c_str(), "Ondrel");
    return false;
  }
  // 5. Skins, sounds and temporary folders.
  const std::string program(ProgramFolder().c_str());
  ui.skinsPath = JoinPath(JoinPath(program, "symbols"), "skins").c_str();
  ui.soundsPath = JoinPath(JoinPath(program, "symbols"), "sounds").c_str();
  // The splash pictures' sources (pageSplash*.bmp) lie beside the compiled pictures that the
  // splash page reads, so /compileSplashes converts them where they are used.
  ui.splashSourcePath = JoinPath(JoinPath(program, "symbols"), "internal").c_str();
  ui.tempPath = config.carpetaTemporal.GetValor();
  if (ui.tempPath.IsEmpty()) {
    const char* tmp = std::getenv("TMPDIR");
    ui.tempPath = tmp && *tmp ? tmp : "/tmp";
  }
  // 6. The key map: the user's, else the default beside the program. A user without a key map
  //    of their own is the usual case and no fault; one that is there and does not read is.
  const DString userKeys(JoinPath(std::string(appData.c_str()), "OlKeys.cxml").c_str());
  struct stat keysInfo;
  const bool ownKeys = stat(userKeys.c_str(), &keysInfo) == 0;
  if (!ownKeys || !ui.keysManager.Load(userKeys)) {
    if (ownKeys) {
      DString line("Key map not read: ");
      line << (ui.keysManager.loadError.IsEmpty() ? userKeys : ui.keysManager.loadError)
           << "; the default key map is used";
      engine.Log(line.c_str(), true);
    }
    const DString defaultKeys(JoinPath(program, "OlKeys_D.cxml").c_str());
    if (!ui.keysManager.Load(defaultKeys)) {
      DString none("Key map not read: ");
      none << defaultKeys << "; no keys are assigned";
      engine.Log(none.c_str(), true);
    }
  }
  // 7. The skin name.
  DString skin = config.nombreSkin.GetValor();
  if (skin.IsEmpty()) skin = "default";
  ui.configuration.skinName = skin;
  // 8. Theme and skin.
  if (!ApplyUITheme()) return false;
  // 9. The main page and the program's window messages.
  mainPage = new TPageMain(this);
  ui.RegisterNativeMessage(0x1452, "WM_POSTIEMPOREAL", mainPage);
  ui.RegisterNativeMessage(0x17D7, "WM_ACTU_FRAME_GRAFICAS", mainPage);
  ui.RegisterNativeMessage(0x17E2, "WM_ACTU_PINTA_POLIVALENTE", mainPage);
  ui.RegisterNativeMessage(0x17E1, "WM_CANCEL_MOVINGMAP_DEMO", mainPage);
  ui.RegisterNativeMessage(0x4522, "WM_VELMORA_API", mainPage);
  ui.RegisterNativeMessage(0x17A2, "WM_UMB_RELOADMENU", mainPage);
  ui.RegisterNativeMessage(0x10, "WM_CLOSE", mainPage);
  // 10. Language.
  ui.configuration.language = config.idioma.GetValor();
  ui.configuration.extraFontName = engine.ExtraFontsName(ui.configuration.language);
  OnLanguageChanged();
  // 11. Touch points, sound extension, page transitions.
  ui.touchPointsSetting = &config.mostrarToques;
  ui.configuration.soundExtension = "wav";
  ui.configuration.pageTransitionsEnabled =
      ui.configuration.pageTransitionsEnabled && config.transicionesPagina.GetValor();
  // 12. Text through the drawing context, the busy clock.
  ui.SetTextCallbacks(true);
  ui.InstallBusyClock();
  // 13. The splash page.
  splashPage = new TPageSplash(this);
  bool result = true;
  if (ui.platformKind == 1) {
    result = ui.ShowModal(splashPage);
  } else {
    splashPage->openerOwned = true;
    ui.ShowPage(splashPage);
  }
  // 14. Physical resolution.
  ui.GetPhysicalDpi();
  return result;
}

// ---- Engine start-up ----------------------------------------------------------------------

bool TOndrelApp::CheckEngineCompatibility(TVelmoraEngineInterface& facade, DString& error) {
  struct Record {
    const char* label;
    int32_t reported;
    int32_t expected;
  };
  const Record records[] = {
      {"datos: ", facade.GetSizeofDatos(), 3136},
      {"visor: ", facade.GetSizeofVisor(), 4992},
      {"engineinterface: ", facade.GetSizeofEngineInterface(), 84},
      {"temps utc: ", facade.GetSizeofTempsUTC(), 28},
      {"config: ", facade.GetSizeofConfig(), 22696},
  };
  const int32_t mask = facade.CalcMaskDefineC();
  bool mismatch = mask != 282;
  for (const Record& r : records) mismatch = mismatch || r.reported != r.expected;
  if (mismatch) {
    DString line("Error sizeof dll ");
    for (const Record& r : records)
      if (r.reported != r.expected) line << r.label << r.reported << ":" << r.expected;
    if (mask != 282) line << "mask 1:" << 282 << " 2: " << mask;
    facade.Log(line.c_str(), true);
    error = "sizeof error dll";
    return false;
  }
  if (facade.GetVersionAppDll().Strcmp(kVersionLiteral) != 0) {
    error = "Incorrect dll-exe versions. Version";
    return false;
  }
  if (facade.GetBuildNumberDll().Strcmp(kBuildLiteral) != 0) {
    error = "Incorrect dll-exe versions. Build ";
    return false;
  }
  return facade.Inicializa1(error);
}

bool TOndrelApp::InitEngine() {
  TVOZADEzarerWinCE& ui = *uiEngine;
  TEngineJournal::Global().Add("app InitEngine");
  DString error;
  // 1. Compatibility.
  if (!CheckEngineCompatibility(engine, error)) {
    DString text("Error: ");
    text << error;
    ui.ShowErrorMessage(text.c_str(), ui.configuration.productName.c_str());
    return false;
  }
  // 2. Writing direction and the error-box title.
  ui.configuration.rightToLeft = engine.GetIdioma_IsRightToLeft();
  TakeProductName();
  // 3. The engine's data.
  if (!engine.Inicializa2(error)) {
    ui.ShowErrorMessage(error.c_str(), ui.errorBoxTitle.c_str());
    return false;
  }
  // 4. The engine callbacks.
  InstallEngineCallbacks();
  engine.SetRetencionAjustes([this] {
    return ChangesHeldOnPage([](const TElementoGPS* e) { return e->GetTipo() == TElementoGPS::kTipoConfig; });
  });
  engine.SetRetencionDatos([this](const TElementoGPS* whole) {
    return ChangesHeldOnPage([whole](const TElementoGPS* e) { return e == whole || e->EsDescendienteDe(whole); });
  });
  // 5. The eight command lists.
  engine.comandasMenuOnRoad.Lee();
  engine.comandasMenuOffRoad.Lee();
  engine.comandasMenuRouting3.Lee();
  engine.comandasToolbarOnRoad.Lee();
  engine.comandasToolbarOffRoad.Lee();
  engine.comandasToolbarRouting3.Lee();
  engine.comandasContextMapa.Lee();
  engine.comandasContextCampos.Lee();
  // 6. Keyboard layout, context menus, engine started.
  DString layouts;
  const std::u16string keyboard = engine.GetCountryKeyboard();
  layouts.Lee_Unicode(keyboard.c_str(), static_cast<int>(keyboard.size()));
  ui.keyboardLayouts = layouts;
  ui.rightButtonContextMenu = engine.CanShowContextMenu();
  ui.engineStarted = true;
  return true;
}

bool TOndrelApp::ChangesHeldOnPage(const std::function<bool(const TElementoGPS*)>& of) const {
  if (!uiEngine) return false;
  const auto holds = [&of](const TVOZADEzarerElementPage* page) {
    const auto* properties = dynamic_cast<const TPageProperties3*>(page);
    return properties && !properties->closed && TElementoGPS::EsValido(properties->element) &&
           of(properties->element) && properties->HoldsChanges();
  };
  for (int32_t i = 0; i < uiEngine->pages.Count(); i++) {
    const TVOZADEzarerElementPage* page = uiEngine->pages.At(i);
    if (holds(page)) return true;
    // A page may be shown in one of the main page's frames.
    if (const auto* main = dynamic_cast<const TPageMain*>(page))
      for (int32_t f = 0; f < main->frames.Count(); f++)
        if (*main->frames.At(f) && holds((*main->frames.At(f))->innerPage)) return true;
  }
  return false;
}

void TOndrelApp::ApplyHardwareSettings() {
  TVOZADEzarerWinCE& ui = *uiEngine;
  TConfig& config = engine.Config();
  int32_t wanted = config.rotacionPantalla.GetValor();
  ui.PlatformQuery50(&wanted, &gSavedScreenRotation);
  ui.SetBrightness(config.modoNoche.GetValor() != 0 ? config.brilloNoche.GetValor() : config.brilloDia.GetValor());
  ui.SetSoundVolume(config.volumen.GetValor());
  engine.InicializaHWSettings();
}

void TOndrelApp::CargaAutoOpen1() {
  mapViewer->Carga_AutoOpen1(commandLine, uiEngine->configuration.screenWidth, uiEngine->configuration.screenHeight,
                             autoOpenArgument);
}

DString TOndrelApp::GetSplashImagePath() {
  std::string name = "pageSplashNormalTablet";
  if (uiEngine && uiEngine->configuration.screenWidth == uiEngine->configuration.screenHeight)
    name += "Square";
  else if (uiEngine && uiEngine->configuration.landscape)
    name += "Landscape";
  name += ".cbmp";
  const std::string path = JoinPath(JoinPath(JoinPath(std::string(ProgramFolder().c_str()), "symbols"), "internal"), name);
  if (!TFitxUtils::Verifica_Existencia_Archivo(TStringNomFitx(path.c_str()))) return DString();
  return DString(path.c_str());
}

// ---- Run ----------------------------------------------------------------------------------

void TOndrelApp::Clean_And_Refresh_System_Files() {
  // Only the exact backup folder of the application-data folder, when it is a real folder:
  // a link of that name is left alone, and the removal never follows links inside it.
  TStringNomFitx folder;
  folder.Set_Path_AppData();
  const std::string path = JoinPath(std::string(folder.npath().c_str()), "Ondrel_1E3F03B");
  struct stat info;
  if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
  engine.Log(kBackupFolderLogBegin, true);
  engine.Borra_Carpeta(TStringNomFitx(path.c_str()));
  engine.Log(kBackupFolderLogEnd, true);
}

int32_t TOndrelApp::Run() {
  TVOZADEzarerWinCE& ui = *uiEngine;
  TEngineJournal::Global().Add("app Run");
  // 1. The splash page goes.
  delete splashPage;
  splashPage = nullptr;
  // 2. The left-over backup folder.
  Clean_And_Refresh_System_Files();
  // 3. The main page until the program ends; keys act from now on. What the start-up found
  // damaged or read back from a run that did not quit is told over it once its start-up steps
  // are done (TPageMain), one box after the other.
  if (!ui.exiting) {
    ui.keysEnabled = true;
    if (ui.platformKind == 1) {
      ui.ShowModal(mainPage);
    } else {
      mainPage->openerOwned = true;
      ui.ShowPage(mainPage);
    }
  }
  // 4. The rotation in force before the start-up.
  int32_t saved = gSavedScreenRotation;
  ui.PlatformQuery50(&saved, &gSavedScreenRotation);
  return 0;
}

// ---- Screen mode -------------------------------------------------------------------------

bool TOndrelApp::ApplyScreenMode() {
  uiEngine->SetWindowMode(engine.Config().modoVentana.GetValor(), false);
  return true;
}
