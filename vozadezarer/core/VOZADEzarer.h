// TVOZADEzarer: the UI engine object.
//
// The one object that runs the touch-style user interface. It owns the skin-settings record,
// the font, keys and resource managers, the back buffer, the posted-event queue and the page
// stack; every element and page reaches it through its engine link and calls its virtual
// operations (page stack, timers, sounds, fonts, units, posted events).
//
// The engine is platform-neutral: the Windows layer (TVOZADEzarerWinCE) derives from it and
// supplies the window, the message loop and the operations that are pure here. Tests derive
// a window-free engine of their own (tests/vozadezarer/TestEngine.h).
//
// Ownership: the page stack never owns its pages. A page that the engine closes from its
// tick is deleted by the engine unless it is modal (its opener deletes it after ShowModal
// returns) or flagged opener-owned. Closing and deleting happen only at safe points (the
// tick, ShowModal's exit path, a direct ClosePage), never while the page handles input.
//
// Threads: only PostEvent (of a record without a sender), PopPostedEvent,
// DropPostedEventsFrom and the queue counts may be called from other threads (they take the
// queue lock). Everything else runs on the user-interface thread, the thread that built the
// engine.
//
// Clock: GetTicks reads GetTickCountAdv, whose source tests replace (TVirtualClock).
//
// Keys: every key of the window passes through the keys manager (KeysManager.h), which
// applies the key map, keeps the modifier states and fires key definitions before handing the
// key to the top page.
#pragma once

#include <cstdint>
#include <thread>
#include <vector>

#include "core/Command.h"
#include "Config.h"
#include "skin/Configuration.h"
#include "DString.h"
#include "core/DownloadManager.h"
#include "text/FontManager.h"
#include "core/HostHooks.h"
#include "core/RebuildHold.h"
#include "IDC.h"
#include "input/KeysManager.h"
#include "NomFitx.h"
#include "skin/ResourceManager.h"
#include "SysUtils.h"
#include "Values.h"
#include "Vectors.h"

class TDibIG;
class TVOZADEzarerElement;
class TVOZADEzarerElementBox;
class TVOZADEzarerElementPage;
class TVOZADEzarerElementComboBox;
class TVOZADEzarerFontStyle;
class TVOZADEzarerOverlay;

class TVOZADEzarer {
 public:
  // Builds the members in declaration order with their defaults, publishes the configuration
  // record through TVOZADEzarerConfiguration::current (the newest engine wins), resets the
  // process-wide count of live elements, sets the extra fonts folder to "fonts" beside the
  // program and hands the font manager its bitmap lookup. Creates no window.
  TVOZADEzarer();
  // Cancels and joins the download work, removes the busy-clock callback, drops the queued
  // records undelivered, clears the published record (when it is this engine's) and
  // destroys the members. Pages still on the stack are not deleted.
  virtual ~TVOZADEzarer();
  TVOZADEzarer(const TVOZADEzarer&) = delete;
  TVOZADEzarer& operator=(const TVOZADEzarer&) = delete;

  // ---- Page stack (virtual slots in the engine's order) -----------------------------------

  // Shows page modally: marks it modal, shows it like ShowPage and runs the message loop
  // until the stack is back to its depth before the page, or until exiting (then the pages
  // above it are closed and the exit-modal hook runs). Returns the page's result byte once
  // the page has left the stack. The caller owns the page and deletes it.
  virtual bool ShowModal(TVOZADEzarerElementPage* page, bool singleInstance = false);
  // Shows page without waiting. host null: the page is pushed on the stack, created, gets
  // "load", is laid out and the opening transition runs. host set: the page becomes the
  // host box's child instead (not on the stack, no transition). With singleInstance the
  // open pages are compared first through the page's single-instance operation. Returns the
  // page's result byte (false for a new page), or true when a data-tree page for the same
  // root is already open: then the open page gets "zarnEngine_datosModificados", the new
  // page is not shown, and a page shown modelessly (not marked modal) is deleted here.
  // A null page raises container error 16.
  virtual bool ShowPage(TVOZADEzarerElementPage* page, TVOZADEzarerElementBox* host = nullptr,
                        bool singleInstance = false);
  // Offers "ZarnEngCommand:OnRoadMode" to the host command hook; its handled flag, false
  // without a hook.
  virtual bool IsOnRoadMode();
  // Removes the top page (page must be it, by id); false when refused (empty stack, page
  // handling input, another page on top). Runs the closing transition, detaches the page,
  // hands its return command to the new top page (or the command hook), drops queued
  // records sent by the page or its elements, deletes it when deletePage is set, then
  // reloads or repaints the new top page.
  virtual bool ClosePage(TVOZADEzarerElementPage* page, bool deletePage);
  // Removes every top page that is marked closed (deleting those that are neither modal nor
  // opener-owned); when exiting and closeAllWhenExiting, closes all pages but the bottom
  // one. Always false.
  virtual bool CloseMarkedPages(bool closeAllWhenExiting);
  // Marks closed (result false) every page above the bottom one that is not closed, was
  // created before createdBefore (a GetTickCountAdv count; 0: any time) and is not the page
  // loaded from "pageinitialsteps".
  virtual void ClosePagesUntilFirst(uint32_t createdBefore);
  // With more than one page, marks the top page closed with result false.
  virtual void CloseLastPage();
  // From the top down, marks closed (result false) the first page whose id is name and
  // whose tag value is tagValue (any tag value when it is 0). True when a page was marked.
  virtual bool ClosePageByName(const char* name, intptr_t tagValue);

  // ---- Compositor (the window layer completes these) ---------------------------------------

  // One frame: counts it, sets painting now, PaintPages, runs a starved tick while the
  // pointer is held. Returns at once while paint is suspended after the first frame.
  virtual void Paint();
  // Composes the page stack into the back buffer: the pages from the highest covering one
  // up to the top (transition images, popups, one dimming veil below the top page, the
  // background snapshot), then the long-press strip and the touch crosses; in busy mode only
  // the hourglass. Counts the frame.
  virtual void PaintPages();
  // A page's Create reports itself here; the base engine counts it as a change that the pages
  // below the top page may show (see belowTopChanges).
  virtual void OnPageCreated(TVOZADEzarerElementPage* page);

  // ---- Platform (pure here: the window layer or a test engine supplies them) --------------

  // Runs the message loop until ModalLoopDone(depth).
  virtual void RunMessageLoop(int32_t depth) = 0;
  // Shows a blocking error box.
  virtual void ShowErrorMessage(const char* text, const char* title) = 0;
  // Marks the window for repaint; mode 1 or 2 paints at once unless painting now. Nothing
  // while paint is suspended.
  virtual void Invalidate(int32_t mode) = 0;
  // Makes the loop run soon (the window layer posts its timer message). Nothing here.
  virtual void Wake();
  // Asks for a repaint of one element.
  virtual void InvalidateElement(TVOZADEzarerElement* element) = 0;
  // First call: releases the fonts, sets exiting, Invalidate(0). Later calls do nothing.
  virtual void Exit();
  // Sets exiting (the window layer ends the process instead).
  virtual void Terminate();
  // The hasFocus member.
  virtual bool HasFocus();
  virtual bool ShowSplash();  // false
  virtual bool HideSplash();  // false

  // ---- Tick and element timers -------------------------------------------------------------

  // Milliseconds since the engine was constructed (0 when the counter is below the start).
  virtual uint32_t GetTicks();
  // Registers element on its page's timer list (once) and records its start.
  virtual void StartElementTimer(TVOZADEzarerElement* element);
  // The tick: at most once every 10 ms closes marked pages, fires element timers, keeps the
  // long-press indicator, evaluates the keys manager, dispatches posted events and gives
  // the engine library its beat.
  virtual void OnTimer();
  // Removes element from its page's timer list and clears its timer data.
  virtual void StopElementTimer(TVOZADEzarerElement* element);

  // ---- factory, hooks, units, text services: sounds ----------------------------------------
  virtual int32_t GetSoundVolume();
  virtual void SetSoundVolume(int32_t volume);
  virtual bool GetSoundMute();
  virtual void SetSoundMute(bool mute);
  // Plays a sound by name or file. flags bit 0 and bit 1 carry the two sound flags of an
  // element's RaiseCommand; the rest goes to the host unchanged.
  virtual int32_t PlaySound(const DString& name, int32_t flags = 0);
  // ---- end of sounds ----

  // ---- Platform services with empty or neutral bodies here ---------------------------------
  virtual void RegisterNativeMessage(uint32_t message, const char* command, TVOZADEzarerElement* target);
  virtual void UnregisterNativeMessage(uint32_t message);
  virtual void WriteDebugText(const char* text, int32_t value) = 0;

  // ---- Input routing (keyboards) -----------------------------------------------------------
  // The keyboard-input hook (after HasNativeKeyboard).
  virtual bool ShowKeyboardInput(TVOZADEzarerElement* element);
  virtual void PlatformNotify35(intptr_t value);  // a notification; nothing here
  virtual void OnKeyboardInputClosed();
  virtual bool ShowComboInput(TVOZADEzarerElementComboBox* comboBox);

  // ---- factory, hooks, units, text services: host menu -------------------------------------
  virtual bool ShowMenuByHost(TVOZADEzarerElement* element, int32_t x, int32_t y);
  // ---- end of host menu ----

  // ---- Hardware capability queries (pure: the platform answers) ----------------------------
  virtual bool HasHardwareKeyboard() = 0;
  virtual bool HasHardwareKeyboardMultiplexed() = 0;
  virtual bool HasNativeKeyboard() = 0;
  virtual bool HasHardwareMouse() = 0;
  virtual bool HasHardwareMouseTouchScreen() = 0;
  virtual bool HasHardwareMouseTouchScreenDouble() = 0;
  virtual bool PlatformQuery46(intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e);  // false
  // The usable height shrinks by height while shown (through OnSize).
  virtual void OnSoftKeyboard(bool shown, int32_t height);
  virtual bool CalibrateTouchScreen();     // false
  virtual bool CanCalibrateTouchScreen();  // false
  // The platform's screen-rotation query (wanted and saved rotation); false, nothing changed.
  virtual bool PlatformQuery50(int32_t* wantedRotation, int32_t* savedRotation);

  // ---- factory, hooks, units, text services: rotation, brightness, placement --------------
  virtual bool SetScreenRotation(int32_t degrees);
  // ---- end ----

  // Repaints and saves the back buffer into an image file (format by extension).
  virtual bool SaveScreenshot(const char* fileName);

  // ---- factory, hooks, units, text services: brightness ------------------------------------
  virtual int32_t GetBrightness();
  virtual void SetBrightness(int32_t level);
  // ---- end ----

  virtual void SetWindowMode(int32_t mode, bool force) = 0;
  // F11 and the full-screen command: a window that is not full screen becomes full screen
  // (its mode remembered when it is 1, 2 or 5); a full-screen one goes back to the window it
  // left (maximised when none is known, as at a start in full screen).
  void ToggleFullScreen();
  virtual void SetZoom(float zoom);  // nothing here

  // ---- factory, hooks, units, text services: window placement ------------------------------
  virtual void OnWindowPlacementChanged();
  // ---- end ----

  // Registers the busy-clock callback (with this engine) in the engine library.
  virtual void InstallBusyClock();
  // The busy clock turned on or off.
  virtual void OnBusyClock(bool on);

  // ---- factory, hooks, units, text services: text services ---------------------------------
  // Registers a font file with the font manager (tempPath as its folder, no alias).
  virtual bool LoadFontFile(const char* file);
  virtual int32_t SnapFontSize(TVOZADEzarerFontStyle& style);
  virtual void MeasureText(TVOZADEzarerTextSize& size, const TVOZADEzarerFontStyle& style, const DString& text, int32_t maxWidth,
                           int32_t flags);
  virtual int32_t FitFontSize(const TVOZADEzarerFontStyle& style, const DString& text, const TRectIG& rect,
                              int32_t flags, int32_t maxLines);
  virtual bool DrawText(IDC* dc, const TVOZADEzarerFontStyle& style, TColorIG colour, const TColorIG* background,
                        const DString& text, TRectIG& rect, int32_t flags, int32_t maxLines);
  virtual int32_t GetTextHeight(const TVOZADEzarerFontStyle& style, const DString& text, int32_t lines,
                                int32_t width);
  virtual TDibIG* GetGlyphBitmap(const char* face, uint32_t code, int32_t size, TRectIG& rect, int32_t& advance,
                                 int32_t& top);
  // Drops every registered font.
  virtual void ReleaseFonts();
  virtual void SetTextCallbacks(bool on);
  // ---- end of text services ----

  virtual void SetClipboardText(const char* text);  // nothing here
  virtual DString GetClipboardText();                // empty here
  virtual bool PlatformQuery71();                     // false here (the window layer: true)

  // ---- factory, hooks, units, text services: translation -----------------------------------
  virtual DString Translate(const DString& text);
  virtual void TranslateInPlace(DString& text);
  // ---- end of translation ----

  // ---- Input routing (pointer and size): to the top page, its popups, the element under
  //      the pointer, the element that took the press or the focused element; they keep the
  //      press, drag, double-tap and long-press state that the tick reads. -------------------
  virtual void OnMouseDown(int32_t x, int32_t y, int32_t button, double extra);
  virtual void OnMouseMove(int32_t x, int32_t y, int32_t button, double extra);
  virtual bool OnMouseUp(int32_t x, int32_t y, int32_t button, double extra);
  virtual void OnGesture(int32_t x, int32_t y, double extra);
  virtual void OnMouseWheel(int32_t x, int32_t y, int32_t delta);
  // Stores the screen size, window position and orientation, sets the skin scale and lays
  // the pages out for the new size.
  virtual void OnSize(int32_t x, int32_t y, int32_t width, int32_t height);
  // Forward to the keys manager.
  virtual bool OnKeyDown(int32_t key);
  virtual bool OnChar(int32_t character);
  virtual bool OnKeyUp(int32_t key);

  // 1560 + font manager + resource manager + every page on the stack, in bytes.
  virtual int32_t GetMemoryUsage();
  virtual bool IsOpenGlRequired();
  // Wakes the loop when IsAnimating; returns IsAnimating.
  virtual bool WakeIfAnimating();

  // ---- Posted events -----------------------------------------------------------------------
  // Queues a copy of record (a second "zarnEngine_datosModificados" while one is queued is
  // dropped, true) and wakes the engine. Any thread; never waits for room. Refused (false,
  // counted, nothing queued) when kMaxPostedEvents records wait already, and when a thread
  // other than the user-interface thread posts a record with a sender: only the
  // user-interface thread may read an element, and a worker's sender may be deleted under it
  // (other threads post texts without a sender; "VOZADEzarerElement:" texts name their
  // element by its unique id).
  virtual bool PostEvent(const TVOZADEzarerCommand& record);
  // Delivers every queued record on the user-interface thread (called by the tick). A
  // record's sender is looked up again by its unique id in the page stack: a page sender
  // that is no longer there drops its record, another element that is not found is delivered
  // without a sender.
  virtual void DispatchPostedEvents();
  // Takes the oldest queued record into out (its result and handled stay); false when the
  // queue is empty. Any thread. The sender is the link as posted, which only dispatch checks
  // against the page stack: a caller must not follow it.
  virtual bool PopPostedEvent(TVOZADEzarerCommand& out);

  virtual void SetTitle(const char* title);  // nothing here

  // ---- factory, hooks, units, text services: units -----------------------------------------
  // Fills physicalDpiX/Y (-1 here: the base engine knows no physical size); the vertical one.
  virtual int32_t GetPhysicalDpi();
  virtual int32_t PhysicalToPixels(int32_t value, int32_t unit);
  virtual int32_t ResolveLength(int32_t value, int32_t unit, TVOZADEzarerElement* element);
  virtual DString FormatLength(int32_t value, int32_t unit);
  // ---- end of units ----

  // ---- Non-virtual services ----------------------------------------------------------------

  // Whether a page asks for continuous painting (NeedsTicks from the top down, a screen-
  // covering page ending the search); always while the pointer is pressed; never on an empty
  // stack or while exiting.
  bool IsAnimating();
  // The window-free part of the modal loop: true when the loop of a ShowModal entered at
  // depth must return (the stack is back to depth or below, or exiting).
  bool ModalLoopDone(int32_t depth) const;
  // Removes, without delivering them, the queued records whose sender is element (null:
  // none). Any thread. Called before a page leaves the stack (for the page and each element
  // of its tree) and by elements that go away while records of theirs may be queued.
  int32_t DropPostedEventsFrom(const TVOZADEzarerElement* element);
  // Number of queued records. Any thread.
  int32_t GetPostedEventCount() const;
  // ---- Elements that leave the tree while an event is handled ------------------------------
  // Code further up the stack may still hold an element that a handler removes (a list whose
  // mouse-up rebuilt the rows it sits in, a key that reloaded the tool bar it pressed). So an
  // element removed while an event is being handled is detached at once (out of its page and
  // every enclosing page, invisible to hit testing) and destroyed only when the outermost
  // handler has returned. Outside any event it is destroyed at once.
  // Takes ownership of element, which must already be detached and out of its parent.
  void DisposeElement(TVOZADEzarerElement* element);
  // Destroys the elements disposed of so far (and those their destructors dispose of).
  void FlushDisposedElements();
  // element when it is still in a page of the stack under the unique id it had (uniqueId),
  // else null: for a link kept across events (the element an open dialog answers), which is
  // compared, never followed, before it is found there.
  TVOZADEzarerElement* FindLiveElement(const TVOZADEzarerElement* element, int32_t uniqueId) const {
    return element ? FindPostedSender(element, uniqueId) : nullptr;
  }
  // Elements waiting to be destroyed.
  int32_t GetDisposedElementCount() const { return static_cast<int32_t>(disposedElements.size()); }
  int32_t eventDepth = 0;  // nesting of the handlers running (TVOZADEzarerEventScope)
  // The rebuilds held while this engine's commands run (TVOZADEzarerCommandScope).
  TVOZADEzarerRebuildHold rebuildHold;
  // The stack position of this engine's innermost modal loop's page (0 outside modal loops).
  // The pages below it were there when the loop started: one of them may be running the
  // handler that opened the modal page, so marked pages are not closed below this position
  // while the loop runs; the outer loop closes them once the handler has returned.
  int32_t modalFloor = 0;
  // Posts refused since construction because the queue was full, and because a thread other
  // than the user-interface thread posted a record with a sender. Any thread.
  int64_t GetPostsRefusedFull() const;
  int64_t GetPostsRefusedSender() const;
  // Whether the calling thread is the user-interface thread (the one that built the engine).
  bool InUIThread() const;

  // The most records the posted-event queue holds, as the platform queue has its own bound:
  // a thread that posts faster than the user-interface thread delivers loses posts instead
  // of growing the queue without end.
  static constexpr int32_t kMaxPostedEvents = 10000;
  // The top page, or null on an empty stack.
  TVOZADEzarerElementPage* GetTopPage() const;

  // ---- factory, hooks, units, text services: factory ---------------------------------------
  // A new element for tag (owned by the caller), or null for an unknown tag.
  TVOZADEzarerElement* CreateElement(const DString& tag);
  // The bitmap lookup given to the font manager (user = the engine).
  static TDibIG* FindBitmapCallback(void* engine, const char* imageName);
  // ---- end of factory ----

  // ---- Skins ----------------------------------------------------------------------------------
  // Finds and opens the skin skinName in skinsPath (a folder, or a ".cskin" archive standing
  // as a folder), checks its version, fills the configuration from its "skin.xml", loads the
  // two themes, builds the stylesheet from the base, default and own "styles.css" and
  // registers the skin's fonts. skinName ends up as the name loaded (configuration.skinName).
  // Theme names that a skin lacks fall back to fallbackThemeName, else to the skin's first
  // theme. False after a fatal failure (no "skin.xml" anywhere, a version that neither the
  // skin nor its default skin meets), with the message in errorText; the previous skin's
  // settings then stay untouched.
  bool LoadSkin(DString& skinName, const char* themeName, const char* secondThemeName, const char* fallbackThemeName,
                DString& errorText);
  // SKINS/skin/file, with SKINS = skinsPath (nothing before skin when skinsPath is empty).
  TStringNomFitx GetSkinFilePath(const char* skin, const char* file) const;

  // ---- Skin compiler and developer modes (SkinCompiler.cpp) -------------------------------
  // The compiler works in its own mode for its duration and restores the engine afterwards:
  // no skin-version check, the fixed-scale flag set, skin scale 1.0, skinsPath = the skins
  // folder given (compiled records hold scaled values that loading scales again).
  // Compiles every skin folder of skinsFolder (sorted; "base" and ".svn" skipped) after
  // converting the splash bitmaps; with bumpVersion the required-version header at
  // skinVersionHeaderPath is raised by one first and every compiled "skin.xml" carries the
  // new version. False at the first failure, with the reason in skinCompilerError.
  bool CompileSkins(const DString& skinsFolder, bool bumpVersion);
  // Compiles skinsFolder/skinName into skinsFolder/skinName.cskin: bitmaps as ".cbmp", pages
  // and user controls expanded, styled and saved as compiled pages (portrait and landscape),
  // the fonts the skin loads, and "skin.xml" rewritten (its version set to versionText when
  // that is not empty). The archive is assembled privately and replaces an older one only
  // when complete; a failure leaves the older archive as it was.
  bool CompileSkin(const DString& skinsFolder, const DString& skinName, const DString& versionText);
  // Converts every "*.bmp" below splashSourcePath whose path contains "pageSplash" into a
  // ".cbmp" beside it. A missing folder converts nothing.
  bool CompileSplashes();
  // Unpacks the archive archiveName (in the skins folder unless it is a path) into the folder
  // "decompiled" of the folder named like the archive without ".cskin".
  bool UnpackSkin(const DString& archiveName);
  bool DecompileSkin(const DString& archiveName) { return UnpackSkin(archiveName); }
  // The required-version header of the source tree (a build setting) and the splash source
  // folder ("symbols/internal", relative until the host names it in full).
  static const char* DefaultSkinVersionHeaderPath();
  static const char* DefaultSplashSourcePath();
  DString skinVersionHeaderPath = DefaultSkinVersionHeaderPath();
  DString splashSourcePath = DefaultSplashSourcePath();
  DString skinCompilerError;  // why the last compiler operation failed
  int32_t skinCompilerDepth = 0;  // nesting of the compiler's mode
  // ---- end of skin compiler ----

  // ---- Members, in declaration order ---------------------------------------------------------

  TVOZADEzarerConfiguration configuration;  // the skin-settings record (published)
  TVOZADEzarerFontManager fontManager;
  TVOZADEzarerKeysManager keysManager;      // key map, modifier states, key definitions
  DString skinsPath;       // folder holding one folder (or ".cskin" archive) per skin
  DString soundsPath;      // folder searched by PlaySound
  DString tempPath;        // temporary files; handed to the font manager, downloads land here
  DString extraFontsPath;  // further folder of font files; default "fonts" beside the program
  bool exiting = false;    // set by Exit or Terminate; ends every modal loop
  uint32_t startTicks = 0;  // GetTickCountAdv at construction
  int32_t backBufferMode = -1;
  int32_t windowMode = 1;
  int32_t modeBeforeFullScreen = 2;  // the window mode ToggleFullScreen goes back to
  bool uiSoundsEnabled = true;  // gates sounds whose name begins with "sound"
  uint32_t lastPaintTime = 0;
  uint32_t lastTickTime = 0;    // "now" of the current tick
  int32_t fixedScreenWidth = 0;   // non-zero: replaces the width OnSize receives
  int32_t fixedScreenHeight = 0;
  int32_t initialWindowX = -1;
  int32_t initialWindowY = -1;
  int32_t keyboardKind = 0;
  DString keyboardLayouts;  // five on-screen keyboard layouts separated by "|"; not interpreted
  bool fixedScale = false;  // skin-compiler mode: scale left alone, no theme rules on bitmaps
  VectorP<TVOZADEzarerElementPage> pages;  // the page stack, bottom first; NOT owning
  int32_t elementCounter = 0;  // shared by the factory and every element Create
  bool inputLocked = false;
  // While the input is locked the pointer acts on nothing, but the input-locked hook may ask
  // how long the press now being released was held: set at a locked press, cleared after its
  // release.
  bool lockedPressDown = false;
  uint32_t lockedPressTime = 0;  // GetTicks at that press
  bool paintingNow = false;
  bool paintSuspended = false;
  bool repaintRequested = false;
  int32_t paintCount = 0;
  IDCdir backBuffer;
  int32_t frameCount = 0;
  TVOZADEzarerResourceManager resourceManager;  // engine-wide cache of named bitmaps
  VOZADEzarerDownloadManager downloadManager;   // image downloads for elements
  int32_t platformKind = 0;                      // 1 in the Windows engine
  TvarConfigBool* touchPointsSetting = nullptr;  // not owned; null: not linked
  VectorS<TPointIG> touchPoints;                 // last pointer positions (10, step 10)
  TCriticalSectionUMB queueLock;                 // guards postedEvents and the refusal counts
  VectorS<TVOZADEzarerPostedRecord> postedEvents;  // owning copies (10, step 10)
  int64_t postsRefusedFull = 0;                  // under queueLock
  int64_t postsRefusedSender = 0;                // under queueLock
  std::thread::id uiThread;                      // the thread that built the engine
  int32_t longPressTime = 600;
  bool hasFocus = true;
  bool keyboardShown = false;
  bool keyboardResizing = false;
  bool inputBoxShown = false;
  int32_t physicalDpiX = -1;
  int32_t physicalDpiY = -1;
  uint32_t lastInputTime = 0;
  // Pointer state.
  bool inResize = false;
  bool pressed = false;
  bool dragging = false;
  int32_t lastX = 0;
  int32_t lastY = 0;
  int32_t pressX = 0;
  int32_t pressY = 0;
  int32_t pressButton = 0;
  uint32_t pressTime = 0;
  int32_t scrollPressTop = 0;
  bool popupsClosed = false;
  // The page the current press went down on (compared, and found again among the stack's
  // pages before it is used) and its uniqueId. Its moves and its release go to that page's
  // pressed element even when another page came on top meanwhile (a notice, a modal page);
  // when the press itself opened that page, the release reaches the element outside it, so
  // that it lets go without a click, and the new page hears nothing of the press.
  TVOZADEzarerElementPage* pressPage = nullptr;
  int32_t pressPageId = 0;
  bool pressDownRunning = false;  // the press's own handlers run (a modal loop may run in them)
  bool pressOpenedPage = false;   // the press's handlers left another page on top
  uint32_t pressSerial = 0;       // counts the presses
  // The press's page while it is on the stack, else null.
  TVOZADEzarerElementPage* PressPage() const;
  // The pointer placed the focus last: the top page's focus mark waits for the next key (a
  // page that opens shows it again).
  bool focusMarkHidden = false;
  bool longPressShown = false;    // the long-press indicator is shown
  bool longPressPending = false;
  uint32_t longPressStart = 0;
  uint32_t lastTickStart = 0;     // OnTimer runs at most once every 10 ms
  bool rightButtonContextMenu = true;
  bool keysEnabled = false;       // set by the application when its start-up is done

  // ---- factory, hooks, units, text services: host hooks (user data first, then the 19
  //      hooks in their order; every hook receives the user data first; null: not set) ----
  void* callbackUserData = nullptr;
  TVOZADEzarerHookTranslate callbackTranslate = nullptr;
  TVOZADEzarerHookPlaySound callbackPlaySound = nullptr;
  TVOZADEzarerHookSetSoundVolume callbackSetSoundVolume = nullptr;
  TVOZADEzarerHookGetSoundVolume callbackGetSoundVolume = nullptr;
  TVOZADEzarerHookGetSoundMute callbackGetSoundMute = nullptr;
  TVOZADEzarerHookSetSoundMute callbackSetSoundMute = nullptr;
  TVOZADEzarerHookSkinChanged callbackSkinChanged = nullptr;
  TVOZADEzarerHookWakeUpClick callbackWakeUpClick = nullptr;
  // The input the wake-up hook is being asked about: a left press at (wakeUpX, wakeUpY) in the
  // window, or a key or character (wakeUpKey, the point -1, -1).
  int32_t wakeUpX = -1;
  int32_t wakeUpY = -1;
  int32_t wakeUpKey = 0;
  TVOZADEzarerHookExitModal callbackExitModal = nullptr;
  TVOZADEzarerHookShowKeyboardInput callbackShowKeyboardInput = nullptr;
  TVOZADEzarerHookShowComboInput callbackShowComboInput = nullptr;
  TVOZADEzarerHookNotify3 callbackNotify3 = nullptr;
  TVOZADEzarerHookSetBrightness callbackSetBrightness = nullptr;
  TVOZADEzarerHookGetBrightness callbackGetBrightness = nullptr;
  TVOZADEzarerHookCreateElement callbackCreateElement = nullptr;
  TVOZADEzarerHookCommand callbackCommand = nullptr;
  TVOZADEzarerHookInputLocked callbackInputLocked = nullptr;
  TVOZADEzarerHookWindowPlacement callbackWindowPlacement = nullptr;
  TVOZADEzarerHookScreenRotation callbackScreenRotation = nullptr;
  // ---- end of host hooks ----

  float mpaSize = 7.0f;                    // mm of the touch unit "mpa"
  bool snapshotWanted = false;
  TDibIG* backgroundSnapshot = nullptr;    // owned
  // The pages below the top page as the last frame composed them (the veil included), and
  // what they were composed from: a frame starts from a copy of the picture while none of
  // that changes (see PaintPages), so it costs one copy plus the top page.
  TDibIG* belowTopPicture = nullptr;       // owned; null while no page lies below the top
  std::vector<int64_t> belowTopKey;        // empty: the picture is not to be used
  uint32_t belowTopChanges = 0;            // invalidations below the top page, pages made
  // While the bottom page of the composed range changes frame after frame and the pages above
  // it (the top page included) do not, those pages and the veil are kept as one overlay: a
  // frame is then the bottom page, painted only where the overlay lets it show, and the
  // overlay over it (see PaintPages).
  TVOZADEzarerOverlay* overlay = nullptr;       // owned; null until one is made
  std::vector<int64_t> overlayKey;              // what the overlay was made from; empty: none
  std::vector<int64_t> lastOverlayKey;          // what it would be made from, as of the last frame
  const TVOZADEzarerElementPage* overlayBottom = nullptr;  // not owned: the last frame's bottom page
  uint32_t overlayChanges = 0;                  // invalidations above the bottom page, pages made
  uint32_t bottomChanges = 0;                   // invalidations of the bottom page
  uint32_t lastBottomChanges = 0;               // bottomChanges as of the last frame
  int32_t liveBottomFrames = 0;                 // frames in a row with the bottom page changed
  // The frame count at which the back buffer still holds the overlay laid by the last frame
  // outside what the bottom page shows through (-1: it does not), and the pixels it was laid on.
  int32_t overlayFrame = -1;
  const uint8_t* overlayPixels = nullptr;       // not owned; compared only
  // An element asks to be repainted: when it is not on the top page the picture of the pages
  // below the top page is out of date. Called by the element's Invalidate.
  void NoteElementInvalidated(TVOZADEzarerElement* element);
  bool busyMode = false;

  // Application state kept on the engine (plain values the engine does not interpret).
  bool screenOff = false;
  DString lockText;          // stored text of the lock page
  // A page drawn over every frame while the input is locked with the screen on (not owned;
  // null: none): the sign that says so and names the way out. It is no page of the stack and
  // takes no input; it is laid out again when the screen's size changes.
  TVOZADEzarerElementPage* lockSign = nullptr;
  int32_t lockSignWidth = 0, lockSignHeight = 0;  // the screen it was laid out for
  bool shuttingDown = false;
  bool broadcasting = false;  // painting is deferred while a broadcast runs
  bool paintAsked = false;
  bool toolMode = false;
  bool zoomHeld = false;
  DString errorBoxTitle;
  bool engineStarted = false;

 private:
  // LoadSkin, with the depth of the version fallback: the default skin is tried in place of
  // a skin of the wrong version at most once.
  bool LoadSkinAt(DString& skinName, const char* themeName, const char* secondThemeName, const char* fallbackThemeName,
                  DString& errorText, bool inVersionFallback);
  // The busy-clock callback of the engine library (user = the engine).
  static void BusyClockCallback(void* user, bool on);
  // The page transitions (run only with transitions on, more than one page, kind not 0).
  void RunOpeningTransition(TVOZADEzarerElementPage* page);
  void RunClosingTransition(TVOZADEzarerElementPage* page);
  // Paints page into a new 24-bit screen-sized bitmap (over a dimmed copy of over, when set).
  TDibIG* PaintPageToBitmap(TVOZADEzarerElementPage* page, const TDibIG* over);
  // The long-press step of the tick.
  void TickLongPress(uint32_t now);
  // The single-instance comparison of ShowPage; true when page must not be shown.
  bool ApplySingleInstance(TVOZADEzarerElementPage* page);
  // Clears the snapshot when no visible, open page with the snapshot-background flag is left.
  void ReleaseSnapshotIfUnused();
  // Takes the oldest queued record whole; false when the queue is empty. Any thread.
  bool PopPostedRecord(TVOZADEzarerPostedRecord& out);
  // The element of the page stack with uniqueId id when it is link itself, else null. Reads
  // the stack only: link is compared, never followed.
  TVOZADEzarerElement* FindPostedSender(const TVOZADEzarerElement* link, int32_t id) const;
  bool exitCalled_ = false;
  std::vector<TVOZADEzarerElement*> disposedElements;  // owned until FlushDisposedElements
};

// Marks an event being handled: the engine's input, timer and posted-event entry points open
// one. Elements disposed of inside it are destroyed when the outermost scope closes.
class TVOZADEzarerEventScope {
 public:
  explicit TVOZADEzarerEventScope(TVOZADEzarer* engine_) : engine(engine_) {
    if (engine) engine->eventDepth++;
  }
  ~TVOZADEzarerEventScope() {
    if (engine && --engine->eventDepth == 0) engine->FlushDisposedElements();
  }
  TVOZADEzarerEventScope(const TVOZADEzarerEventScope&) = delete;
  TVOZADEzarerEventScope& operator=(const TVOZADEzarerEventScope&) = delete;

 private:
  TVOZADEzarer* engine;
};
