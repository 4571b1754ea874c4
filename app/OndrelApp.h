// TOndrelApp: the application object. It owns the navigation engine's facade, the UI engine,
// the main page and the splash page; pages and user controls keep a pointer to it to open
// pages, run commands by number and reach the engine.
//
// Start-up: TOndrelAppWinCE::InitUI (the desktop part: one instance, the facade, the
// developer switches, the window) calls InitUI below (hooks, folders, key map, theme and
// skin, main page, window messages, language, splash page). The splash page's timer runs
// InitEngine and the hardware settings; Run then shows the main page until the program ends.
//
// The engine requests (Show..., EngineRequests.cpp), the dispatcher (ExecuteCommand,
// Dispatcher.cpp), the posted texts and broadcasts (PostedEvents.cpp) and the beat (Beat.cpp)
// have files of their own, and so have the command menus (FillMenuFromCommands,
// RefreshMenuItems and the command-state query, CommandMenus.cpp).
//
// Threads: user-interface thread, except where an operation says otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "CommandArgs.h"
#include "DString.h"
#include "NomFitx.h"
#include "engine/Facade.h"

class TVOZADEzarer;
class TVOZADEzarerWinCE;
class TVOZADEzarerElement;
class TVOZADEzarerElementBox;
class TVOZADEzarerElementComboBox;
class TVOZADEzarerElementPage;
class TPageMain;
class TPageLockSign;
class TPageSplash;
class TMapViewerLink;
class TVOZADEzarerCommand;
class TMonitorProc;

class TOndrelApp {
 public:
  TOndrelApp();
  TOndrelApp(const TOndrelApp&) = delete;
  TOndrelApp& operator=(const TOndrelApp&) = delete;

  // ---- virtual operations, in slot order ----
  // Shutdown: the facade's Close(true), then the splash page, the main page and the UI
  // engine are deleted.
  virtual ~TOndrelApp();
  // The UI start-up (fourteen steps); true when the program may run.
  virtual bool InitUI();
  // The engine start-up, run by the splash page's timer; true when the engine started.
  virtual bool InitEngine();
  // Deletes the splash page, removes the left-over backup folder, shows the main page until
  // the program ends; 0.
  virtual int32_t Run();
  // ---- Engine requests (EngineRequests.cpp): each opens the page that answers it ----
  // Slow-process progress: the splash's status text during the start-up, else a loading page
  // (kind 0 modal, 1 modeless, 2 step, 3 close, 4 only wakes the loop).
  virtual bool ShowSlowProcess(TMonitorProc* monitor, const char* text1, const char* text2, bool* out, int32_t kind,
                               bool flag);
  // A message box; with flag 0x1000 modeless (0 at once), else modal (its result). Only a box
  // opened for the engine's own request (the trampoline marks it) answers EndMessageBox.
  virtual int32_t ShowMessageBox(const char* message, const char* title, int32_t flags, int32_t seconds,
                                 TCallbackZarn* record, const char* returnCommand = "", const char* yesCommand = "",
                                 const char* yesArgument = "", const char* cancelCommand = "",
                                 const char* cancelArgument = "");
  virtual int32_t ShowAlertBox(const char* text1, const char* text2, const char* text3, int32_t kind);
  virtual int32_t ShowProperties(TElementoGPS* element, int32_t kind, TVOZADEzarerCommand* resultEvent,
                                 const char* title);
  virtual int32_t ShowLists(TElementoGPS* element, int32_t listFlags, int32_t objectKinds, int32_t contextFlags,
                            const char* text);
  virtual int32_t ShowFileOpen(TOpenFileNameZarn* request);
  virtual int32_t ShowInputBox(const char* title, const char* message, const char* value, const char* units,
                               int32_t mode, TVOZADEzarerCommand* resultEvent, bool selectAll);
  virtual int32_t ShowInputBoxForElement(const char* title, const char* message, const char* units,
                                         TVOZADEzarerElement* element, int32_t mode, bool closeToFirst);
  virtual int32_t ShowInputText(const char* title, const char* message, const char* value, const char* units,
                                int32_t mode, bool closeToFirst);
  virtual int32_t ShowInputTime(const char* text1, const char* text2, const char* text3);
  virtual int32_t ShowAskRadio(const char* title, const char* message, VectorS<DString>* options, int32_t selected,
                               int32_t flag);
  virtual int32_t ShowInputComboBox(const char* text, TVOZADEzarerElementComboBox* comboBox);
  virtual int32_t IgnoreHostRequest();
  virtual int32_t ShowPhotoViews(const char* file, const char* text, int32_t kind);
  virtual int32_t ShowTextViews(const char* text, const char* title, int32_t kind);
  virtual int32_t ShowAttachments(TElementoGPS* element, const char* file, const char* text, int32_t index);
  virtual int32_t ShowAlertDownload(const char* name, const char* message);
  // Command menus (CommandMenus.cpp). FillMenuFromCommands turns a command list into the
  // menu's (or tool bar's) items, separators and sub-menus and answers how many of its
  // children stay visible; the items point at the list's entries, so the list must outlive
  // the menu. RefreshMenuItems brings the items' states up to date and sets *changed when
  // an item's visibility changed (it never clears it).
  virtual int32_t FillMenuFromCommands(TVOZADEzarerElementBox* menu, TVOZADEzarerElement* itemTemplate,
                                       TVectorComandas* list, int32_t level, const char* itemCommand, int32_t n1,
                                       int32_t n2, int32_t n3, bool toolBar, bool noIcons);
  virtual void RefreshMenuItems(TVOZADEzarerElementBox* menu, bool* changed);
  virtual int32_t ShowAskGeoCode(const char* title, int32_t flags, const char* category);
  // The dispatcher (Dispatcher.cpp): opens the page that belongs to the command or hands it
  // to the engine; the result event, when given, learns the result.
  virtual bool ExecuteCommand(TCommandVelmoraadv& command, TVOZADEzarerCommand* resultEvent = nullptr,
                              const TExtraArg& first = TExtraArg(), const TExtraArg& second = TExtraArg(),
                              TVOZADEzarerElementBox* frame = nullptr, const TExtraArg& third = TExtraArg());
  // Chooses the two themes and the fallback, reloads the skin with them, marks the top page
  // for reload; false (logged and shown) when the skin did not load.
  virtual bool ApplyUITheme();
  // The engine names a theme: it becomes the theme name and a theme change is posted
  // ("ZarnEngCommand:169"). Always true.
  virtual bool ChangeUITheme(const char* themeName);
  virtual bool ApplyScreenMode();
  virtual void OnPlatformNotify(int32_t what, intptr_t value) = 0;
  // The splash picture beside the program for the screen's shape, or an empty text when the
  // file does not exist.
  virtual DString GetSplashImagePath();

  // ---- further operations ----
  // The state of a command as every menu, tool bar and page shows it: kind (1: on/off),
  // on/off, shown and enabled; any output may be null. Nothing is shown or enabled without
  // a map viewer.
  void CommandState(int32_t number, const char* parameter, int32_t* kind, int32_t* on, uint8_t* shown,
                    uint8_t* enabled);
  // The viewer's 3-D mode (0 without a viewer).
  int32_t Get3DMode();
  // The dispatcher's shortcut: a record of the number and parameter with the value.
  bool ExecuteCommandNumber(int32_t command, TVOZADEzarerCommand* resultEvent = nullptr, int32_t value = -1,
                            const char* parameter = "", const TExtraArg& first = TExtraArg(),
                            const TExtraArg& second = TExtraArg(), TVOZADEzarerElementBox* frame = nullptr,
                            const TExtraArg& third = TExtraArg());
  // Posted texts and broadcasts (PostedEvents.cpp).
  void PostCommand(const TCommandVelmoraadv& command);
  void OnPostedEvent(const DString& command, const DString& argument, int32_t integer, bool* handled, void* object);
  void NotifyDataModified(TElementoGPS* element, int32_t flags);
  void SendLoadGraphData();
  void OnEngineDatosModif(TElementoGPS* element, int32_t flags);
  // The beat (Beat.cpp), run by the map page's refresh.
  void AppTimerBeat();
  void CheckBattery();
  void CheckDiskSpace();
  // The speed lock (SpeedLock.cpp), run by the map page's refresh: at or above the speed-lock
  // limit the input is locked, below it the lock this rule set is released. It never closes
  // while a settings page of the limit is open (the user is setting it), and a lock the user
  // opened (a held press, the unlock key) stays open until the speed falls below the limit.
  void ApplySpeedLock();
  // The lock's sign (SpeedLock.cpp): while the input is locked with the screen on, the UI
  // engine draws TPageLockSign with the lock's text over every frame; otherwise there is none.
  // Run after every change of the lock.
  void UpdateLockSign();
  // The engine callbacks (InitEngine) and the slow-process pair (InitUI).
  void InstallEngineCallbacks();
  // Whether a properties page of an element for which of answers true is open with values its
  // Cancel would still put back: until it is left those are not the user's settings or data,
  // and the engine waits before writing them.
  bool ChangesHeldOnPage(const std::function<bool(const TElementoGPS*)>& of) const;
  void InstallSlowProcessCallbacks();
  // Set by the message-box and properties trampolines for the page they open: only that page
  // answers the engine with its end call (boxes and pages the program opens itself do not).
  bool engineRequestMark = false;
  // Language in force, right-to-left flag and the language's font (the start-up runs it).
  void OnLanguageChanged();
  // The product's name as the language in force writes it, for the error boxes' and the
  // pages' titles.
  void TakeProductName();
  // The facade's compatibility check: record sizes, mask, version, build, Inicializa1.
  static bool CheckEngineCompatibility(TVelmoraEngineInterface& engine, DString& error);
  // Pushes the saved rotation, brightness and volume to the UI engine, then
  // InicializaHWSettings.
  void ApplyHardwareSettings();
  // Removes the left-over backup folder "Ondrel_1E3F03B" of the application-data folder.
  void Clean_And_Refresh_System_Files();
  // The auto-open step of the splash page: the documents named on the command line.
  void CargaAutoOpen1();

  TVelmoraEngineInterface& Engine() { return engine; }
  TVOZADEzarerWinCE* UI() const { return uiEngine; }
  TPageMain* MainPage() const { return mainPage; }
  TPageSplash* SplashPage() const { return splashPage; }
  // The path to the engine's map viewer that the gadgets draw with.
  TMapViewerLink* MapViewer() { return mapViewer.get(); }
  // The folder of the running program.
  static DString ProgramFolder();
  // The newest application object alive (null when none): tests and the engine's
  // trampolines find the program through it.
  static TOndrelApp* running;

  // ---- members, in order ----
  DString commandLine;
  TVelmoraEngineInterface engine;
  TVOZADEzarerWinCE* uiEngine = nullptr;  // owned
  TPageMain* mainPage = nullptr;          // owned
  TPageSplash* splashPage = nullptr;      // owned while alive
  TVOZADEzarerElementPage* chatPage = nullptr;  // not owned; cleared when that page goes
  DString version;
  DString build;
  DString themeName;
  DString autoOpenArgument;
  bool externalPower = false;
  bool fastLightSensor = false;
  bool alarmCheckSuppressed = false;
  bool batteryLow = false;
  int32_t batteryLowTick = 0;
  bool diskLow = false;
  int32_t diskLowTick = 0;
  bool speedLockSet = false;     // the input lock in force is the speed lock's
  bool speedLockWaived = false;  // the user opened it: no speed lock until below the limit
  TPageLockSign* lockSign = nullptr;  // owned; the UI engine draws it while locked (UpdateLockSign)

 protected:
  std::unique_ptr<TMapViewerLink> mapViewer;
};

// The application's create-element hook of the UI engine: the element for a "usercontrol"
// tag (owned by the caller; CreateUserControl), null for a tag that names no user control.
// The build's skin compiler installs it too (user data null).
TVOZADEzarerElement* OndrelCreateElement(void* user, const DString& tag);

// Process-wide: the screen rotation in force before ApplyHardwareSettings asked for the saved
// one; handed back when Run ends.
extern int32_t gSavedScreenRotation;

// The engine log line of the backup-folder removal ("Begin." or "End.").
extern const char* const kBackupFolderLogBegin;
extern const char* const kBackupFolderLogEnd;
