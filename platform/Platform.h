// The window system of Ondrel: a small Win32-shaped layer over one of two backends, SDL2 (a
// real desktop window) or offscreen (no display; tests script input on a virtual clock and
// read the presented frame back). The UI engine's window layer is written against this
// header alone; nothing here exposes SDL.
//
// Threads: PostMessage and PostQuitMessage may be called from any thread. Everything else
// runs on the user-interface thread, the thread that started the backend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "DString.h"
#include "KeyCodes.h"

// ---- Message ids (the Windows values) ------------------------------------------------------
constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_MOVE = 0x0003;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ERASEBKGND = 0x0014;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t WM_DROPFILES = 0x0233;
constexpr uint32_t WM_USER = 0x0400;
constexpr uint32_t WM_APP = 0x8000;
// Our own: files or text are being dragged over the window (wParam: a drop handle as for
// WM_DROPFILES, with isDrop false). Only backends that see drags before the drop send it; the
// receiver answers with SetDropEffect.
constexpr uint32_t WM_DRAGOVERFILES = WM_APP + 0x0233;
// Ids handed out by RegisterWindowMessage.
constexpr uint32_t kFirstRegisteredMessage = 0xC000;

// WM_SIZE wParam.
constexpr uintptr_t SIZE_RESTORED = 0;
constexpr uintptr_t SIZE_MINIMIZED = 1;
constexpr uintptr_t SIZE_MAXIMIZED = 2;
// WM_ACTIVATE low word of wParam.
constexpr uintptr_t WA_INACTIVE = 0;
constexpr uintptr_t WA_ACTIVE = 1;
constexpr uintptr_t WA_CLICKACTIVE = 2;
// Mouse message wParam (low word): the buttons and modifiers held.
constexpr uintptr_t MK_LBUTTON = 0x0001;
constexpr uintptr_t MK_RBUTTON = 0x0002;
constexpr uintptr_t MK_SHIFT = 0x0004;
constexpr uintptr_t MK_CONTROL = 0x0008;
constexpr uintptr_t MK_MBUTTON = 0x0010;
// One wheel notch.
constexpr int32_t WHEEL_DELTA = 120;
// Message box result: the box was shown and closed.
constexpr int32_t IDOK = 1;

// Virtual-key codes the layer produces: the Windows values, in KeyCodes.h.

// ---- Handles, messages, rectangles ---------------------------------------------------------
// A window handle: 0 none; the main window is kMainWindow. A message with window 0 belongs to
// the thread (WM_QUIT) and is not dispatched.
using THandleWnd = uintptr_t;
constexpr THandleWnd kNoWindow = 0;
constexpr THandleWnd kMainWindow = 1;

struct TMsg {
  THandleWnd window = kNoWindow;
  uint32_t message = WM_NULL;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  uint32_t time = 0;  // GetTickCountAdv() when it was posted
};

struct TWinRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const TWinRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

// Packing of coordinates into lParam and of the wheel delta into wParam, as Windows does:
// two signed 16-bit words.
inline intptr_t MakeLParam(int32_t low, int32_t high) {
  return static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(low)) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16));
}
inline int32_t LowWordSigned(uintptr_t value) { return static_cast<int16_t>(value & 0xFFFF); }
inline int32_t HighWordSigned(uintptr_t value) {
  return static_cast<int16_t>((value >> 16) & 0xFFFF);
}
inline int32_t XFromLParam(intptr_t lParam) { return LowWordSigned(static_cast<uintptr_t>(lParam)); }
inline int32_t YFromLParam(intptr_t lParam) { return HighWordSigned(static_cast<uintptr_t>(lParam)); }

// The window procedure: gets the user data given at creation first.
using TWindowProc = intptr_t (*)(void* user, THandleWnd window, uint32_t message,
                                 uintptr_t wParam, intptr_t lParam);

// How the main window is shown.
enum class TShowMode : int32_t {
  Hidden = 0,
  Normal = 1,      // a framed window at its own size and position
  Maximised = 2,   // framed, filling the work area
  FullScreen = 3,  // no frame, covering the whole screen
  Minimised = 4,   // iconified; it stays in the task list and activating it restores it
};

enum class TCursorShape : int32_t { Arrow = 0, Wait = 1 };

// Files or text dropped (or dragged) onto the main window. Paths and text are UTF-8; the
// point is in client coordinates: the pointer position at the drop.
struct TDropData {
  int32_t x = 0;
  int32_t y = 0;
  std::vector<std::string> files;
  std::string text;
  bool isDrop = true;  // false while only dragged over (WM_DRAGOVERFILES)
};

// ---- Choosing the backend ------------------------------------------------------------------
class TPlatformBackend;
class TOffscreenBackend;

// Starts the SDL2 backend (needs a display). False, with the reason in error, when SDL's video
// cannot start; no backend is active then.
bool PlatformStartSdl(DString* error = nullptr);
// Starts the offscreen backend. It installs its own virtual clock (GetTickCountAdv then reads
// it) until PlatformShutdown. The returned object is owned by the platform layer.
TOffscreenBackend* PlatformStartOffscreen();
// Ends the active backend (windows, timers, pending messages). Nothing when none is active.
// Posts already inside the backend on other threads finish first; later ones fail.
void PlatformShutdown();
// The active backend, null when none is.
TPlatformBackend* PlatformActiveBackend();

// ---- Messages ------------------------------------------------------------------------------
// A message id unique to the name for the life of the process (same name, same id), from
// 0xC000 upward; 0 for an empty name or when the ids are used up.
uint32_t RegisterWindowMessage(const char* name);
// Queues a message; any thread, never waits for the receiver. A WM_TIMER for a window and id
// already waiting, or a WM_PAINT for a window already waiting, is not queued again (true), and
// a WM_MOUSEMOVE replaces one at the end of the queue. False when no backend is active or the
// queue is full (10,000 messages); PostMessageError then says which. A post racing
// PlatformShutdown on another thread either lands before the backend goes or fails.
bool PostMessage(THandleWnd window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Why the last PostMessage of the calling thread failed (one of the texts below); empty after
// a post that succeeded.
const char* PostMessageError();
constexpr const char* kPostErrorNoBackend = "No platform backend is active (not started or already shut down)";
constexpr const char* kPostErrorQueueFull = "The message queue is full";
// Asks the loop to end: GetMessage returns false with WM_QUIT (wParam: the code) once the
// messages queued before it have been taken. Any thread.
void PostQuitMessage(int32_t exitCode);
// Takes the next message, waiting for one; timers due are queued first. False for WM_QUIT,
// and false with WM_QUIT when no backend is active. The offscreen backend moves its virtual
// clock forward to the next timer or scripted event instead of waiting, and answers WM_QUIT
// when nothing is left to happen or its time limit is reached.
bool GetMessage(TMsg& msg);
// The next message without waiting; with remove it is taken off the queue. False when none.
bool PeekMessage(TMsg& msg, bool remove);
// Calls the window procedure of the message's window; 0 when there is none.
intptr_t DispatchMessage(const TMsg& msg);
// Calls the window procedure at once (user-interface thread only).
intptr_t SendMessage(THandleWnd window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Timers on the engine clock (GetTickCountAdv): every elapse ms (at least 10) a WM_TIMER with
// wParam = id is queued, coalesced while one is waiting. When the clock jumps forward the
// timer fires once and keeps its period from then; when it jumps back the next period starts
// now. Setting an existing id restarts it. False without a backend or window.
bool SetTimer(THandleWnd window, uintptr_t id, uint32_t elapseMs);
bool KillTimer(THandleWnd window, uintptr_t id);

// Marks the window for repainting: a WM_PAINT is queued (coalesced). ValidateWindow drops a
// waiting one (the repaint just made covers it).
void InvalidateWindow(THandleWnd window);
void ValidateWindow(THandleWnd window);

// ---- The main window -----------------------------------------------------------------------
// Creates the main window, hidden, with a client area of 640 x 480 centred on the work area.
// The class name is recorded (one main window per process); proc receives every dispatched
// message. kNoWindow on failure or when it exists already.
THandleWnd CreateMainWindow(const char* className, const char* title, TWindowProc proc,
                            void* user);
void DestroyMainWindow();
bool IsMainWindow(THandleWnd window);
void SetWindowTitle(const char* utf8);
// The client rectangle: (0, 0, width, height).
bool GetClientRect(TWinRect& rect);
// The outer rectangle in screen coordinates (the client area plus the frame).
bool GetWindowRect(TWinRect& rect);
// Grows a client rectangle to the outer rectangle of a framed window.
void AdjustWindowRect(TWinRect& rect);
// Moves and sizes the window to an outer rectangle (sizes below 1 become 1).
bool MoveWindow(const TWinRect& outer);
void ClientToScreen(int32_t& x, int32_t& y);
void ScreenToClient(int32_t& x, int32_t& y);
void SetWindowShowMode(TShowMode mode);
TShowMode GetWindowShowMode();
void SetWindowTopmost(bool topmost);
// Brings the main window to the front (restoring it when minimised) and asks for the focus.
void RaiseMainWindow();
// Copies a 32-bit frame (B, G, R, A bytes, stride in bytes) to the client area at (0, 0); the
// part outside the client area is cut. False when there is no window or the frame is invalid.
bool PresentFrame(const uint8_t* bgra, int32_t width, int32_t height, int32_t stride);
// Pointer capture: while set, pointer messages keep coming when the pointer leaves the window.
void SetCapture();
void ReleaseCapture();
bool HasCapture();
void SetCursorShape(TCursorShape shape);

// A modal error box; returns when the user closes it. IDOK when it was shown, 0 when it could
// not be (the text then goes to the standard error stream).
int32_t ShowErrorMessageBox(const char* text, const char* caption);

// ---- Splash window -------------------------------------------------------------------------
// A borderless window above all others showing a 32-bit picture at (x, y) in screen
// coordinates; magenta pixels (0xFF00FF) are see-through where the backend can do that.
// Replaces a splash already shown. False on an invalid picture or when the window cannot be
// created.
bool ShowSplashWindow(const uint8_t* bgra, int32_t width, int32_t height, int32_t stride,
                      int32_t x, int32_t y);
void HideSplashWindow();
bool IsSplashWindowShown();

// ---- Drops ---------------------------------------------------------------------------------
// WM_DROPFILES and WM_DRAGOVERFILES carry a drop handle in wParam. The record stays readable
// until DragFinish (or until 16 newer drops have arrived).
bool DragQueryDrop(uintptr_t handle, TDropData& out);
void DragFinish(uintptr_t handle);
// The answer to a drag over the window: whether it may be dropped there.
void SetDropEffect(bool accept);

// ---- Clipboard -----------------------------------------------------------------------------
// The desktop clipboard's text (UTF-8). Their shape matches the engine library's clipboard
// route, so the UI engine connects the two at start-up:
//   Clipboard_SetRoute(&PlatformClipboardSetText, &PlatformClipboardGetText, nullptr);
// (this layer does not depend on the engine library). user is not used.
bool PlatformClipboardSetText(void* user, const char* text);
bool PlatformClipboardGetText(void* user, DString& text);

// ---- Screen --------------------------------------------------------------------------------
// Size of the screen showing the main window (the first screen without a window).
void GetScreenSize(int32_t& width, int32_t& height);
// The screen less task bars and docks, in screen coordinates.
TWinRect GetWorkArea();
// Logical pixels per inch of the desktop (96 at 100 %).
int32_t GetLogicalDpi();
// The monitor's image size in millimetres from its EDID; false when unknown.
bool GetMonitorSizeMm(int32_t& widthMm, int32_t& heightMm);
