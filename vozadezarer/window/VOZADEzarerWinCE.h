// TVOZADEzarerWinCE: the UI engine in a desktop window.
//
// The engine subclass that owns the main window of the window-system layer (platform/), runs
// the message loop inside every modal page, turns window messages into the engine's input,
// paint, tick and size operations, and supplies the platform operations the base leaves pure
// (window modes, title, error box, zoom, invalidation). Its smaller services live in
// WinCEServices.cpp: the splash window, drops onto the window, the clipboard, the monitor's
// physical resolution, window messages registered by elements and the busy hourglass.
//
// The application creates exactly one at start-up, after starting a platform backend; a
// process-wide pointer lets the window procedure find it. Without a backend (or when the main
// window cannot be created) the engine exists without a window and without timer 6.
//
// Construction also connects the engine library's clipboard to the desktop's and installs the
// ".cskin" container handler, so skins packed as archives open from the first page on.
//
// Message loop: while the pointer is held or a page animates, the loop takes what is waiting
// without blocking and otherwise repaints at once; a frame timer (id 7, 16 ms) paces those
// repaints, so the loop waits for the next frame or the next input instead of spinning. On
// the offscreen backend this is also what moves its virtual clock from frame to frame.
//
// Terminate ends the process with exit code -1, except on the offscreen backend: there it
// records the request (terminateRequested) and ends every loop, so that a test can observe it.
#pragma once

#include <atomic>
#include <cstdint>

#include "Platform.h"
#include "core/VOZADEzarer.h"

class TDibIGformat;

class TVOZADEzarerWinCE : public TVOZADEzarer {
 public:
  // A window message that an element registered: the message id, the command its element's
  // OnCommand receives, and the element (not owned). uniqueId is the element's at
  // registration, so that a record whose element has left every open page is skipped.
  struct NativeMessageCommand {
    int32_t message = 0;
    DString command;
    TVOZADEzarerElement* element = nullptr;
    int32_t uniqueId = 0;
  };

  // The splash window's state (one per engine).
  struct Splash {
    bool shown = false;
    DString className{"VOZADEZARER_SPLASH"};
    int32_t width = 0;
    int32_t height = 0;
    TDibIGformat* bitmap = nullptr;  // owned while shown
  };

  // The timer that drives the tick, and the one that paces continuous repaints.
  static constexpr uintptr_t kTickTimerId = 6;
  static constexpr uintptr_t kFrameTimerId = 7;
  static constexpr uint32_t kTickPeriodMs = 100;
  static constexpr uint32_t kFramePeriodMs = 16;

  // instance: the module handle of the design (kept, not used here). className and title name
  // the main window. windowMode: 1 normal, 2 maximised, 3 full screen, 4 minimised, 5 normal
  // and topmost (0 counts as 2). zoom: the skin scale; 0 follows the screen's logical DPI,
  // -1 switches scale-by-DPI on and -2 scale-by-screen-size (both with a skin scale of 1).
  // fixedWidth and fixedHeight (0: none) give the client size, divided by a positive zoom, of
  // a normal window; they hold the pages at that size until the window takes another size
  // (the user resizes it, maximises it or makes it full screen), and do not apply at all to a
  // window that starts maximised or full screen.
  // windowX and windowY (-1: centred) place the client area. keyboardKind is stored for
  // HasHardwareKeyboard. placementText is "mode,x,y,width,height" as saved by the
  // application (used only without fixed sizes and positions). splashFile (null or empty:
  // none) names the picture of the splash window shown until HideSplash.
  TVOZADEzarerWinCE(void* instance, const char* className, const char* title, int32_t windowMode, float zoom,
                    int32_t fixedWidth, int32_t fixedHeight, int32_t windowX, int32_t windowY, int32_t keyboardKind,
                    const char* placementText, const char* splashFile);
  // Stops timer 6, destroys the splash and the main window, frees the native message list,
  // puts the engine library's own clipboard back.
  ~TVOZADEzarerWinCE() override;

  // The engine the window procedure reaches (the newest one), null when none exists.
  static TVOZADEzarerWinCE* current;

  // ---- Window and loop ----
  bool HasWindow() const { return window_ != kNoWindow; }
  void RunMessageLoop(int32_t depth) override;
  // The main window's procedure (user: the engine).
  static intptr_t WindowProcedure(void* user, THandleWnd window, uint32_t message, uintptr_t wParam,
                                  intptr_t lParam);
  intptr_t WindowProc(THandleWnd window, uint32_t message, uintptr_t wParam, intptr_t lParam);

  // ---- Platform operations ----
  void Invalidate(int32_t mode) override;
  void InvalidateElement(TVOZADEzarerElement* element) override;
  void Wake() override;
  void SetWindowMode(int32_t mode, bool force) override;
  void SetTitle(const char* title) override;
  void ShowErrorMessage(const char* text, const char* title) override;
  void SetZoom(float zoom) override;
  void Terminate() override;
  bool SetScreenRotation(int32_t degrees) override;
  bool PlatformQuery71() override { return true; }
  void WriteDebugText(const char*, int32_t) override {}
  bool HasHardwareKeyboard() override { return keyboardKind == 0 || keyboardKind == 2; }
  bool HasHardwareKeyboardMultiplexed() override { return false; }
  bool HasNativeKeyboard() override { return false; }
  bool HasHardwareMouse() override { return true; }
  bool HasHardwareMouseTouchScreen() override { return false; }
  bool HasHardwareMouseTouchScreenDouble() override { return false; }

  // ---- Splash, drops, clipboard, screen, native messages (WinCEServices.cpp) ----
  using TVOZADEzarer::ShowSplash;
  // Hides the main window and shows the picture of file centred on the work area, magenta
  // see-through. False when the picture cannot be read or the window not shown.
  bool ShowSplash(const char* file);
  // False when no splash is shown. Otherwise applies the window mode the constructor
  // deferred, shows the main window, removes the splash and frees its picture.
  bool HideSplash() override;
  bool IsSplashShown() const { return splash_.shown; }
  void SetClipboardText(const char* text) override;
  DString GetClipboardText() override;
  // Fills physicalDpiX/Y from the monitor's size in millimetres (-1 when unknown); the
  // vertical one.
  int32_t GetPhysicalDpi() override;
  // Appends a record: message arriving at the main window becomes the command for target.
  void RegisterNativeMessage(uint32_t message, const char* command, TVOZADEzarerElement* target) override;
  // Removes the first record with that message id and element.
  void UnregisterNativeMessage(uint32_t message, TVOZADEzarerElement* target);
  // Removes every record with that message id.
  void UnregisterNativeMessage(uint32_t message) override;
  // Sends message to the element of every record registered for it (while a page is open).
  // True when at least one record was delivered.
  bool DeliverNativeMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  int32_t NativeMessageCount() const { return nativeMessages_.Count(); }
  // Files or text dragged over (isDrop false) or dropped on the window at client (x, y): the
  // element under the point (or the top page) answers through OnDragDrop. False with an
  // empty stack or when the element refuses.
  bool DeliverDrop(const TDropData& drop);

  // ---- State ----
  int32_t savedWindowMode = 0;  // the mode in force before the last SetWindowMode
  bool swallowedClick = false;  // a press eaten by the wake-up hook: its release is eaten too
  bool terminateRequested = false;  // Terminate on the offscreen backend
  void* instanceHandle = nullptr;

 private:
  // The placement of step "window position" of the constructor, for modes 1 and 4.
  void PlaceWindow(float zoom, const char* placementText);
  // Paints one frame to the window (the paint message's work).
  void PaintWindow();
  // The small hourglass over the last frame, in busy mode.
  void PaintBusyHourglass();
  // Ends every loop after a quit message or the end of the platform's input.
  void OnQuit();
  // The window took a new client size: the fixed sizes give way to the window's own once it
  // differs from the placed one, and every page of the stack lays out again at once.
  void OnWindowSize(int32_t width, int32_t height);
  bool continuousFrames_ = false;
  int32_t placedWidth_ = 0;   // the client size PlaceWindow gave the window (0: none)
  int32_t placedHeight_ = 0;

  // Read by Wake, which any thread may call (through PostEvent); written on the
  // user-interface thread when the window is made and when it goes.
  std::atomic<THandleWnd> window_{kNoWindow};
  Splash splash_;
  VectorP<NativeMessageCommand> nativeMessages_;
};

// Reads "mode,x,y,width,height" (five integers separated by commas, blanks allowed around
// them). True, filling the client rectangle, only for mode 1, x and y above 0 and width and
// height above 50.
bool VOZADEzarerParsePlacement(const char* text, TWinRect& client);
