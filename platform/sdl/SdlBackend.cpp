/*
 * Runs the main window, the splash, input and the clipboard on SDL and speaks to the rest of the
 * program in Win32-style messages. Events flow one way: PumpEvents or WaitForEvents takes them
 * from SDL, Translate sorts them, and PostToMain queues the resulting messages. Window operations
 * flow the other way, straight into SDL calls, and their effects come back later as events.
 * SetShowMode and the event translation share the show mode and the size bookkeeping, so a change
 * to one has to be checked against the other. Start has to succeed before a window is created;
 * CreateSdlBackend sees to that.
 */
#include "sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_shape.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "Edid.h"
#include "Keys.h"
#include "PlatformBackend.h"
#include "SizeOrder.h"
#include "SysUtils.h"
#include "sdl/SdlKeys.h"

namespace {

class TSdlBackend : public TPlatformBackend {
 public:
  TSdlBackend() = default;
  ~TSdlBackend() override;
  bool Start(std::string& error);
  bool PushMouseButton(int32_t x, int32_t y, int32_t button, bool down);

  void SetTitle(const char* utf8) override { SDL_SetWindowTitle(window_, utf8); }
  bool ClientRect(TWinRect& rect) override;
  bool ClientOrigin(int32_t& x, int32_t& y) override;
  TWinRect FrameExtents() override;
  bool MoveOuter(const TWinRect& outer) override;
  void SetShowMode(TShowMode mode) override;
  TShowMode ShowMode() override { return mode_; }
  void SetTopmost(bool topmost) override {
    SDL_SetWindowAlwaysOnTop(window_, topmost ? SDL_TRUE : SDL_FALSE);
  }
  // Restores a minimised window first so that there is something on the screen to raise; mode_
  // follows when the restored event is translated.
  void Raise() override {
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
  }
  bool Present(const uint8_t* bgra, int32_t width, int32_t height, int32_t stride) override;
  bool ReadPresentedFrame(std::vector<uint8_t>& bgra, int32_t& width, int32_t& height) override;
  void Capture(bool on) override;
  bool Captured() override { return captured_; }
  void SetCursor(TCursorShape shape) override;
  int32_t ErrorBox(const char* text, const char* caption) override;
  bool ShowSplash(const uint8_t* bgra, int32_t width, int32_t height, int32_t stride, int32_t x,
                  int32_t y) override;
  void HideSplash() override;
  bool SplashShown() override { return splash_ != nullptr; }
  void DropEffect(bool) override {}  // SDL reports no drags before the drop
  bool ClipboardSet(const char* utf8) override { return SDL_SetClipboardText(utf8) == 0; }
  bool ClipboardGet(DString& text) override;
  void ScreenSize(int32_t& width, int32_t& height) override;
  TWinRect WorkArea() override;
  int32_t LogicalDpi() override;
  // The millimetres come from the kernel's DRM entries, not from SDL. The call names no display,
  // so the answer is not tied to DisplayIndex().
  bool MonitorSizeMm(int32_t& widthMm, int32_t& heightMm) override {
    return ReadMonitorSizeFromDrm("/sys/class/drm", widthMm, heightMm);
  }

 protected:
  bool CreateNativeMain(const char* title) override;
  void DestroyNativeMain() override;
  void PumpEvents() override;
  bool WaitForEvents(double timeoutMs) override;
  void WakeWaiter() override;

 private:
  void Translate(const SDL_Event& ev);
  void TranslateWindowEvent(const SDL_WindowEvent& ev);
  void TranslateSystemEvent(const SDL_SysWMmsg& msg);
  void AskSize(TWinSize size);
  void PostSize(uintptr_t kind);
  void PostKeys(const std::vector<TMsg>& msgs);
  uintptr_t MouseKeyFlags() const;
  int DisplayIndex() const;
  void PaintSplash();

  bool started_ = false;
  // Event type registered in Start for WakeWaiter; 0 before that, and the largest uint32_t when
  // SDL had no number left to give.
  uint32_t wakeEvent_ = 0;
  // True from the push of a wake event until Translate takes it. It is atomic so that the waking
  // and the waiting side may be different threads.
  std::atomic<bool> wakePending_{false};
  SDL_Window* window_ = nullptr;
  // SDL events name their window by this number, which is how events of the main window are told
  // from those of the splash.
  uint32_t windowId_ = 0;
  // Written at once by SetShowMode and later by window events when the user or the window manager
  // changes the state.
  TShowMode mode_ = TShowMode::Hidden;
  SDL_Rect normal_{0, 0, 0, 0};  // the normal window's place while it is maximised (w 0: none)
  unsigned long xWindow_ = 0;    // the X window under it (0: not under X)
  TWindowSizeOrder sizeOrder_;   // the restore's size against one the user gives meanwhile
  bool captured_ = false;
  // Index 0 is the arrow, 1 the wait cursor; each is created at its first use and freed in the
  // destructor.
  SDL_Cursor* cursors_[2] = {nullptr, nullptr};
  // The pointer's last place in client pixels, kept because the wheel message needs a position
  // too.
  int32_t mouseX_ = 0;
  int32_t mouseY_ = 0;
  // The MK_ bits of the buttons held, kept up to date by the button events in Translate.
  uintptr_t buttons_ = 0;

  SDL_Window* splash_ = nullptr;
  uint32_t splashId_ = 0;
  // Our own copy of the picture, alive as long as the splash, so that it can be painted again
  // after an expose event.
  SDL_Surface* splashPicture_ = nullptr;

  // True between SDL's drop-begin and drop-complete events, while drop_ is still collecting.
  bool dropping_ = false;
  TDropData drop_;
};

TSdlBackend* g_sdl = nullptr;  // the started SDL backend (one at a time)

// The windows and cursors have to go before SDL_Quit. DestroyMain is called here because a base
// class destructor could no longer reach this class's DestroyNativeMain.
TSdlBackend::~TSdlBackend() {
  HideSplash();
  DestroyMain();
  for (SDL_Cursor*& c : cursors_) {
    if (c) SDL_FreeCursor(c);
    c = nullptr;
  }
  // Only this layer uses SDL, so all of it ends here (which also lets go of its D-Bus link).
  if (started_) SDL_Quit();
  if (g_sdl == this) g_sdl = nullptr;
}

// Sets the hints before SDL starts, since some are read only at initialisation. On failure error
// holds SDL's text and started_ stays false, so the destructor does not call SDL_Quit.
bool TSdlBackend::Start(std::string& error) {
  // Ctrl+C in a terminal ends the program as usual instead of becoming a quit event; a click
  // that activates the window is also delivered; full screen stays when focus goes.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The frame is copied into the window's own surface: an accelerated surface would make SDL
  // create the window anew at the first paint, back at the place of the hidden window's first
  // size, so that a window that filled the screen would lie partly off it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return false;
  }
  started_ = true;
  wakeEvent_ = SDL_RegisterEvents(1);
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  SDL_EventState(SDL_DROPTEXT, SDL_ENABLE);
  SDL_EventState(SDL_DROPBEGIN, SDL_ENABLE);
  SDL_EventState(SDL_DROPCOMPLETE, SDL_ENABLE);
  // Under X the sizes the server applied, in its order, come through the raw events.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  // Typed characters arrive as SDL_TEXTINPUT events, apart from the key events, and only while
  // text input is on.
  SDL_StartTextInput();
  g_sdl = this;
  return true;
}

// ---- Events --------------------------------------------------------------------------------

void TSdlBackend::PumpEvents() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) Translate(ev);
}

// Waits for one event, then drains whatever else is queued. A negative timeout waits without
// limit. The answer is true even after a timeout, so it does not tell the caller that something
// arrived.
bool TSdlBackend::WaitForEvents(double timeoutMs) {
  SDL_Event ev;
  int got;
  if (timeoutMs < 0) {
    got = SDL_WaitEvent(&ev);
    if (!got) SDL_Delay(10);  // an error from the event system: do not spin
  } else {
    // Rounded up to whole milliseconds: 0.3 becomes 1, where cutting it to 0 would make the caller
    // spin until its timer is due. The cap of 1e6 ms keeps the value within an int.
    got = SDL_WaitEventTimeout(&ev, static_cast<int>(std::ceil(std::min(timeoutMs, 1e6))));
  }
  if (got) Translate(ev);
  PumpEvents();
  return true;
}

void TSdlBackend::WakeWaiter() {
  if (wakeEvent_ == static_cast<uint32_t>(-1) || wakeEvent_ == 0) return;
  if (wakePending_.exchange(true)) return;  // one wake event at a time is enough
  SDL_Event ev;
  std::memset(&ev, 0, sizeof ev);
  ev.type = wakeEvent_;
  // When the event was not queued, Translate will never see it to clear the flag, and every later
  // wake would be dropped; so the flag is cleared here.
  if (SDL_PushEvent(&ev) <= 0) wakePending_ = false;
}

// Joins the tracked buttons with the Shift and Ctrl state SDL has at the time of translation.
uintptr_t TSdlBackend::MouseKeyFlags() const {
  uintptr_t flags = buttons_;
  const SDL_Keymod mod = SDL_GetModState();
  if (mod & KMOD_SHIFT) flags |= MK_SHIFT;
  if (mod & KMOD_CTRL) flags |= MK_CONTROL;
  return flags;
}

void TSdlBackend::PostKeys(const std::vector<TMsg>& msgs) {
  for (const TMsg& m : msgs) PostToMain(m.message, m.wParam, m.lParam);
}

// Reports the window's size as it is now, not the size in the event, so several queued size events
// may all carry the newest one. A minimised window reports 0 x 0, as under Win32.
void TSdlBackend::PostSize(uintptr_t kind) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (kind == SIZE_MINIMIZED) w = h = 0;
  PostToMain(WM_SIZE, kind, MakeLParam(w, h));
}

void TSdlBackend::TranslateWindowEvent(const SDL_WindowEvent& ev) {
  // The splash only needs repainting; none of its events may reach the main window as messages.
  if (splash_ && ev.windowID == splashId_) {
    if (ev.event == SDL_WINDOWEVENT_EXPOSED) PaintSplash();
    return;
  }
  if (!window_ || ev.windowID != windowId_) return;
  switch (ev.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // Win32 has no size kind for full screen, so it is reported as maximised.
      PostSize(mode_ == TShowMode::Maximised || mode_ == TShowMode::FullScreen ? SIZE_MAXIMIZED
                                                                              : SIZE_RESTORED);
      PostToMain(WM_PAINT, 0, 0);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      mode_ = TShowMode::Minimised;
      PostSize(SIZE_MINIMIZED);
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      // A full-screen window may be reported as maximised too; mode_ then stays FullScreen.
      if (mode_ != TShowMode::FullScreen) mode_ = TShowMode::Maximised;
      PostSize(SIZE_MAXIMIZED);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      // Only a minimised or maximised window becomes normal here; full screen survives a restored
      // event and is reported as maximised below.
      if (mode_ == TShowMode::Minimised || mode_ == TShowMode::Maximised) {
        mode_ = TShowMode::Normal;
      }
      PostSize(mode_ == TShowMode::FullScreen ? SIZE_MAXIMIZED : SIZE_RESTORED);
      PostToMain(WM_PAINT, 0, 0);
      break;
    // SDL's window position is that of the client area without the frame, which is what WM_MOVE
    // carries.
    case SDL_WINDOWEVENT_MOVED:
      PostToMain(WM_MOVE, 0, MakeLParam(ev.data1, ev.data2));
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      PostToMain(WM_PAINT, 0, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      PostToMain(WM_ACTIVATE, WA_ACTIVE, 0);
      PostToMain(WM_SETFOCUS, 0, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      PostToMain(WM_ACTIVATE, WA_INACTIVE, 0);
      PostToMain(WM_KILLFOCUS, 0, 0);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      PostToMain(WM_CLOSE, 0, 0);
      break;
    default:
      break;
  }
}

void TSdlBackend::TranslateSystemEvent(const SDL_SysWMmsg& msg) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (msg.subsystem != SDL_SYSWM_X11 || !xWindow_) return;
  const XEvent& xev = msg.msg.x11.event;
  // A configure report the server made itself tells a size it applied; one sent by a window
  // manager (send_event) only tells where the frame put the window.
  if (xev.type != ConfigureNotify || xev.xconfigure.send_event || xev.xconfigure.window != xWindow_) {
    return;
  }
  const TWinSize applied{xev.xconfigure.width, xev.xconfigure.height};
  // The tracker gets the applied size, the number of messages posted so far and the time. A
  // non-empty answer is a size to ask for again, and it is followed only in the normal mode, so
  // that a maximised or full-screen window is not shrunk.
  const TWinSize again = sizeOrder_.Applied(applied, PostedCount(), GetTickCountAdvD());
  if (!again.Empty() && mode_ == TShowMode::Normal) AskSize(again);
#else
  (void)msg;
#endif
}

void TSdlBackend::AskSize(TWinSize size) {
  SDL_SetWindowSize(window_, size.width, size.height);
}

void TSdlBackend::Translate(const SDL_Event& ev) {
  // Tested before window_: a wake event taken while there is no main window must still clear the
  // flag, or WakeWaiter would never push another.
  if (ev.type == wakeEvent_) {
    wakePending_ = false;
    return;
  }
  if (!window_) return;
  switch (ev.type) {
    case SDL_WINDOWEVENT:
      TranslateWindowEvent(ev.window);
      break;
    case SDL_SYSWMEVENT:
      if (ev.syswm.msg) TranslateSystemEvent(*ev.syswm.msg);
      break;
    case SDL_MOUSEMOTION:
      if (ev.motion.windowID != windowId_) break;
      mouseX_ = ev.motion.x;
      mouseY_ = ev.motion.y;
      PostToMain(WM_MOUSEMOVE, MouseKeyFlags(), MakeLParam(mouseX_, mouseY_));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (ev.button.windowID != windowId_) break;
      const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
      uint32_t message;
      uintptr_t flag;
      switch (ev.button.button) {
        case SDL_BUTTON_LEFT:
          message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
          flag = MK_LBUTTON;
          break;
        case SDL_BUTTON_RIGHT:
          message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
          flag = MK_RBUTTON;
          break;
        case SDL_BUTTON_MIDDLE:
          message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
          flag = MK_MBUTTON;
          break;
        default:
          // Further buttons post nothing and leave buttons_ as it was.
          return;
      }
      // Updated before the flags are read, so a button-down message includes its own button and a
      // button-up does not. With the right button held, pressing left gives both bits and
      // releasing it gives MK_RBUTTON alone.
      buttons_ = down ? (buttons_ | flag) : (buttons_ & ~flag);
      mouseX_ = ev.button.x;
      mouseY_ = ev.button.y;
      PostToMain(message, MouseKeyFlags(), MakeLParam(mouseX_, mouseY_));
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (ev.wheel.windowID != windowId_ || ev.wheel.y == 0) break;
      int32_t notches = ev.wheel.y;
      // With a flipped ("natural") wheel SDL reports the opposite sign; this turns it back to the
      // usual direction.
      if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      // The delta has to fit a signed 16-bit word: 273 notches of 120 make 32760, while 274 would
      // make 32880 and turn negative.
      const int32_t delta = std::clamp(notches, -273, 273) * WHEEL_DELTA;
      // WM_MOUSEWHEEL carries screen coordinates, unlike the other mouse messages. A pointer at
      // 10,20 in a window at 100,50 is sent as 110,70.
      int32_t sx = mouseX_, sy = mouseY_;
      int wx = 0, wy = 0;
      SDL_GetWindowPosition(window_, &wx, &wy);
      sx += wx;
      sy += wy;
      // The cast to 16 bits keeps a negative delta inside its word: -120 becomes 0xFF88, with no
      // sign bits spilling above it.
      PostToMain(WM_MOUSEWHEEL,
                 (static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16) | MouseKeyFlags(),
                 MakeLParam(sx, sy));
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (ev.key.windowID != windowId_) break;
      const uint32_t vk = SdlKeycodeToVirtualKey(ev.key.keysym.sym);
      // Taken from the event, so the modifiers are those of the moment the key moved, not those of
      // the moment the queue is read.
      const uint32_t mods = SdlModifiersToKeyMods(ev.key.keysym.mod);
      std::vector<TMsg> msgs;
      if (ev.type == SDL_KEYDOWN) {
        TranslateKeyDown(vk, mods, ev.key.repeat != 0, msgs);
      } else {
        TranslateKeyUp(vk, mods, msgs);
      }
      PostKeys(msgs);
      break;
    }
    case SDL_TEXTINPUT: {
      if (ev.text.windowID != windowId_) break;
      std::vector<TMsg> msgs;
      // A text event carries no modifiers of its own, so SDL's current state is used.
      TranslateText(ev.text.text, SdlModifiersToKeyMods(SDL_GetModState()), msgs);
      PostKeys(msgs);
      break;
    }
    case SDL_DROPBEGIN:
      dropping_ = true;
      drop_ = TDropData();
      break;
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
      // SDL hands the string over with the event, so it has to be freed here. Several text pieces
      // are joined without a separator.
      if (ev.drop.file) {
        if (ev.type == SDL_DROPFILE) {
          drop_.files.emplace_back(ev.drop.file);
        } else {
          drop_.text += ev.drop.file;
        }
        SDL_free(ev.drop.file);
      }
      // Inside a bracket the data waits for the drop-complete event, so many files make one
      // message.
      if (dropping_) break;
      [[fallthrough]];  // a drop without a bracket is complete in itself
    case SDL_DROPCOMPLETE: {
      dropping_ = false;
      if (drop_.files.empty() && drop_.text.empty()) break;
      // No drag-over reaches us: the drop lands where the pointer is now.
      int gx = 0, gy = 0, wx = 0, wy = 0;
      SDL_GetGlobalMouseState(&gx, &gy);
      SDL_GetWindowPosition(window_, &wx, &wy);
      // Screen to client coordinates: a pointer at 500,400 over a window at 300,250 gives 200,150.
      drop_.x = gx - wx;
      drop_.y = gy - wy;
      drop_.isDrop = true;
      PostToMain(WM_DROPFILES, StoreDrop(std::move(drop_)), 0);
      // drop_ was moved from, so it is set to a known empty state before the next drop.
      drop_ = TDropData();
      break;
    }
    default:
      break;
  }
}

// Queues a made-up button event that takes the same way through Translate as a real one. Button 1
// is right, 2 is middle, any other value is left; x and y are client pixels. True means only that
// SDL queued it: buttons_ changes when the event is translated.
bool TSdlBackend::PushMouseButton(int32_t x, int32_t y, int32_t button, bool down) {
  if (!window_) return false;
  SDL_Event ev;
  std::memset(&ev, 0, sizeof ev);
  ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  ev.button.windowID = windowId_;
  ev.button.which = 0;
  ev.button.button = button == 1 ? SDL_BUTTON_RIGHT : button == 2 ? SDL_BUTTON_MIDDLE
                                                                  : SDL_BUTTON_LEFT;
  ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.button.clicks = 1;
  ev.button.x = x;
  ev.button.y = y;
  ev.button.timestamp = SDL_GetTicks();
  return SDL_PushEvent(&ev) > 0;
}

// ---- Window --------------------------------------------------------------------------------

bool TSdlBackend::CreateNativeMain(const char* title) {
  const TWinRect work = WorkArea();
  const int w = 640, h = 480;
  // Created hidden and centred: in a work area of 1920 x 1040 at 0,0 the client area starts at
  // 640,280.
  window_ = SDL_CreateWindow(title, work.left + (work.Width() - w) / 2,
                             work.top + (work.Height() - h) / 2, w, h,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!window_) return false;
  windowId_ = SDL_GetWindowID(window_);
  mode_ = TShowMode::Hidden;
  xWindow_ = 0;
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL checks this version before it fills in the structure, so it has to be set first.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
    xWindow_ = static_cast<unsigned long>(info.info.x11.window);
  }
#endif
  // What was noted about the sizes of an earlier window must not steer this one.
  sizeOrder_ = TWindowSizeOrder();
  return true;
}

// Ends the mouse capture while the window still exists. With window_ null, Translate drops the
// events still queued for it.
void TSdlBackend::DestroyNativeMain() {
  if (captured_) SDL_CaptureMouse(SDL_FALSE);
  captured_ = false;
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  windowId_ = 0;
  xWindow_ = 0;
}

bool TSdlBackend::ClientRect(TWinRect& rect) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  rect = {0, 0, w, h};
  return true;
}

bool TSdlBackend::ClientOrigin(int32_t& x, int32_t& y) {
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(window_, &wx, &wy);
  x = wx;
  y = wy;
  return true;
}

TWinRect TSdlBackend::FrameExtents() {
  int top = 0, left = 0, bottom = 0, right = 0;
  // Unknown until the window manager has framed the window: then no frame is assumed.
  if (!window_ || SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) {
    return TWinRect();
  }
  // SDL gives top, left, bottom, right; the rectangle wants left, top, right, bottom. The fields
  // are frame thicknesses here, not coordinates.
  return {left, top, right, bottom};
}

// SDL places and sizes the client area, so the frame is taken off first. With a frame of 8, 31, 8,
// 8 an outer window of 1024 x 700 at 100,80 becomes a client area of 1008 x 661 at 108,111. Sizes
// stay at least 1.
bool TSdlBackend::MoveOuter(const TWinRect& outer) {
  const TWinRect f = FrameExtents();
  SDL_SetWindowPosition(window_, outer.left + f.left, outer.top + f.top);
  SDL_SetWindowSize(window_, std::max(outer.Width() - f.left - f.right, 1),
                    std::max(outer.Height() - f.top - f.bottom, 1));
  return true;
}

// The cases read mode_ as the mode being left, so it is set only at the end. normal_ is filled
// when the window leaves the normal or hidden state and used up on the way back.
void TSdlBackend::SetShowMode(TShowMode mode) {
  switch (mode) {
    case TShowMode::Hidden:
      SDL_HideWindow(window_);
      break;
    case TShowMode::Normal: {
      // The size to go back to is chosen once, now: the earlier one, or one the user gave
      // since the message that asked to leave (its report may already wait in the queue).
      // The user's size given while the window leaves wins over the restore as well (see
      // TranslateSystemEvent).
      TWinSize size;
      // Decided before PumpEvents, which may translate events that change mode_.
      const bool restore =
          (mode_ == TShowMode::Maximised || mode_ == TShowMode::FullScreen) && normal_.w > 0;
      if (restore) {
        // Brings in size reports that already wait at SDL, so that sizeOrder_ knows them before it
        // picks the size.
        PumpEvents();
        size = sizeOrder_.Restore(TakenNumber(), GetTickCountAdvD());
      }
      SDL_SetWindowFullscreen(window_, 0);
      SDL_SetWindowBordered(window_, SDL_TRUE);
      SDL_ShowWindow(window_);
      SDL_RestoreWindow(window_);
      if (restore) {
        SDL_SetWindowPosition(window_, normal_.x, normal_.y);
        AskSize(size);
      }
      // Marks the saved place as used: a second request for the normal mode then leaves the window
      // where the user has put it.
      normal_.w = 0;
      break;
    }
    case TShowMode::Maximised: {
      // Skipped when coming from full screen, so normal_ keeps the real normal place instead of
      // the size of the whole display.
      if (mode_ == TShowMode::Normal || mode_ == TShowMode::Hidden) {
        SDL_GetWindowPosition(window_, &normal_.x, &normal_.y);
        SDL_GetWindowSize(window_, &normal_.w, &normal_.h);
      }
      SDL_SetWindowFullscreen(window_, 0);
      SDL_SetWindowBordered(window_, SDL_TRUE);
      SDL_ShowWindow(window_);
      // Where no window manager maximises windows (a kiosk, a bare X server) the request
      // below does nothing: the window takes the display's usable area itself first. A window
      // manager then maximises it over the same area.
      const TWinRect work = WorkArea();
      const TWinRect f = FrameExtents();
      const TWinSize large{std::max(work.Width() - f.left - f.right, 1),
                           std::max(work.Height() - f.top - f.bottom, 1)};
      // Told before the new size is asked for, so that the reports that follow can be compared
      // with both sizes.
      sizeOrder_.Enlarge({normal_.w, normal_.h}, large);
      // Left out when the usable area is unknown or the window is already maximised.
      if (work.Width() > 0 && work.Height() > 0 && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED)) {
        SDL_SetWindowPosition(window_, work.left + f.left, work.top + f.top);
        SDL_SetWindowSize(window_, large.width, large.height);
      }
      SDL_MaximizeWindow(window_);
      break;
    }
    case TShowMode::FullScreen: {
      if (mode_ == TShowMode::Normal || mode_ == TShowMode::Hidden) {
        SDL_GetWindowPosition(window_, &normal_.x, &normal_.y);
        SDL_GetWindowSize(window_, &normal_.w, &normal_.h);
      }
      SDL_ShowWindow(window_);
      // Where no window manager takes a window to full screen (a kiosk, a bare X server) the
      // request below changes nothing but SDL's idea of the window: the window covers its
      // display itself first, without a frame, so that it is as large as it is laid out.
      SDL_Rect display;
      if (SDL_GetDisplayBounds(DisplayIndex(), &display) == 0 && display.w > 0 && display.h > 0) {
        sizeOrder_.Enlarge({normal_.w, normal_.h}, {display.w, display.h});
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
      }
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
      break;
    }
    case TShowMode::Minimised:
      SDL_ShowWindow(window_);
      SDL_MinimizeWindow(window_);
      break;
  }
  // The events caused by the calls above are translated later and find the new mode, so their
  // WM_SIZE gets the right kind.
  mode_ = mode;
}

bool TSdlBackend::Present(const uint8_t* bgra, int32_t width, int32_t height, int32_t stride) {
  // Fetched for each frame, because a resize makes the earlier window surface invalid. The copy is
  // not scaled: a larger frame is cut off, a smaller one leaves the rest as it was.
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!target) return false;
  // B, G, R, A bytes in memory are SDL's ARGB8888 on a little-endian machine.
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(bgra), width, height, 32, stride, SDL_PIXELFORMAT_ARGB8888);
  if (!source) return false;
  // Without this SDL would blend by the alpha bytes instead of copying the pixels.
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  const bool ok = SDL_BlitSurface(source, nullptr, target, nullptr) == 0;
  SDL_FreeSurface(source);
  return ok && SDL_UpdateWindowSurface(window_) == 0;
}

bool TSdlBackend::ReadPresentedFrame(std::vector<uint8_t>& bgra, int32_t& width,
                                     int32_t& height) {
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!target) return false;
  SDL_Surface* copy = SDL_ConvertSurfaceFormat(target, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!copy) return false;
  width = copy->w;
  height = copy->h;
  bgra.resize(static_cast<size_t>(width) * height * 4);
  SDL_LockSurface(copy);
  for (int32_t y = 0; y < height; y++) {
    // Copied row by row because a surface row may be longer than width * 4 bytes, while the result
    // is packed.
    std::memcpy(&bgra[static_cast<size_t>(y) * width * 4],
                static_cast<const uint8_t*>(copy->pixels) + static_cast<size_t>(y) * copy->pitch,
                static_cast<size_t>(width) * 4);
  }
  SDL_UnlockSurface(copy);
  SDL_FreeSurface(copy);
  return true;
}

void TSdlBackend::Capture(bool on) {
  // captured_ changes only when SDL accepts the request, so Captured() does not report a capture
  // that failed.
  if (SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE) == 0) captured_ = on;
}

void TSdlBackend::SetCursor(TCursorShape shape) {
  // Shapes other than Wait show the arrow. If a cursor cannot be created, the current one stays
  // and the next call tries again.
  const int index = shape == TCursorShape::Wait ? 1 : 0;
  if (!cursors_[index]) {
    cursors_[index] =
        SDL_CreateSystemCursor(index ? SDL_SYSTEM_CURSOR_WAIT : SDL_SYSTEM_CURSOR_ARROW);
  }
  if (cursors_[index]) SDL_SetCursor(cursors_[index]);
}

int32_t TSdlBackend::ErrorBox(const char* text, const char* caption) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, window_) == 0 ? IDOK : 0;
}

// ---- Splash --------------------------------------------------------------------------------

bool TSdlBackend::ShowSplash(const uint8_t* bgra, int32_t width, int32_t height, int32_t stride,
                             int32_t x, int32_t y) {
  // There is one splash at a time; this also frees the earlier picture.
  HideSplash();
  SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(bgra), width, height, 32, stride, SDL_PIXELFORMAT_ARGB8888);
  if (!view) return false;
  splashPicture_ = SDL_ConvertSurfaceFormat(view, SDL_PIXELFORMAT_ARGB8888, 0);  // own copy
  SDL_FreeSurface(view);
  if (!splashPicture_) return false;
  const uint32_t flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP |
                         SDL_WINDOW_SKIP_TASKBAR;
  // Magenta is see-through through a window shape where the window system has shapes;
  // otherwise a plain borderless window shows the magenta parts.
  splash_ = SDL_CreateShapedWindow("", static_cast<unsigned>(x), static_cast<unsigned>(y),
                                   static_cast<unsigned>(width), static_cast<unsigned>(height),
                                   flags);
  if (splash_) {
    SDL_WindowShapeMode shape;
    shape.mode = ShapeModeColorKey;
    shape.parameters.colorKey = SDL_Color{255, 0, 255, 255};
    // If the shape is refused, the shaped window is given up and the plain one below takes its
    // place.
    if (SDL_SetWindowShape(splash_, splashPicture_, &shape) != 0) {
      SDL_DestroyWindow(splash_);
      splash_ = nullptr;
    }
  }
  if (!splash_) splash_ = SDL_CreateWindow("", x, y, width, height, flags);
  if (!splash_) {
    SDL_FreeSurface(splashPicture_);
    splashPicture_ = nullptr;
    return false;
  }
  splashId_ = SDL_GetWindowID(splash_);
  SDL_SetWindowPosition(splash_, x, y);
  SDL_ShowWindow(splash_);
  // Painted directly, since Translate drops expose events as long as there is no main window.
  PaintSplash();
  return true;
}

void TSdlBackend::PaintSplash() {
  SDL_Surface* target = splash_ ? SDL_GetWindowSurface(splash_) : nullptr;
  if (!target || !splashPicture_) return;
  SDL_SetSurfaceBlendMode(splashPicture_, SDL_BLENDMODE_NONE);
  SDL_BlitSurface(splashPicture_, nullptr, target, nullptr);
  SDL_UpdateWindowSurface(splash_);
}

// May be called at any time, also without a splash; ShowSplash and the destructor rely on that.
void TSdlBackend::HideSplash() {
  if (splash_) SDL_DestroyWindow(splash_);
  splash_ = nullptr;
  splashId_ = 0;
  if (splashPicture_) SDL_FreeSurface(splashPicture_);
  splashPicture_ = nullptr;
}

// ---- Clipboard and screen ------------------------------------------------------------------

bool TSdlBackend::ClipboardGet(DString& text) {
  char* value = SDL_GetClipboardText();  // an empty text when there is none
  if (!value) return false;
  text = value;
  SDL_free(value);
  return true;
}

// The display that holds the window; 0 before there is a window or when SDL cannot tell.
int TSdlBackend::DisplayIndex() const {
  const int index = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  return index < 0 ? 0 : index;
}

void TSdlBackend::ScreenSize(int32_t& width, int32_t& height) {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(DisplayIndex(), &mode) == 0) {
    width = mode.w;
    height = mode.h;
  } else {
    width = height = 0;
  }
}

// Turns SDL's position and size into edges. An empty rectangle means unknown, which SetShowMode
// checks before using it.
TWinRect TSdlBackend::WorkArea() {
  SDL_Rect r;
  if (SDL_GetDisplayUsableBounds(DisplayIndex(), &r) != 0) return TWinRect();
  return {r.x, r.y, r.x + r.w, r.y + r.h};
}

int32_t TSdlBackend::LogicalDpi() {
  float diagonal = 0, horizontal = 0, vertical = 0;
  // Values outside 48 to 1000 count as nonsense and give 96. The negated test also catches a NaN,
  // which fails both comparisons. Others are rounded: 96.6 gives 97.
  if (SDL_GetDisplayDPI(DisplayIndex(), &diagonal, &horizontal, &vertical) != 0 ||
      !(vertical >= 48 && vertical <= 1000)) {
    return 96;
  }
  return static_cast<int32_t>(vertical + 0.5f);
}

}  // namespace

// Returns null with error filled when SDL does not start; the half-started backend is destroyed on
// the way out.
std::unique_ptr<TPlatformBackend> CreateSdlBackend(std::string& error) {
  auto backend = std::make_unique<TSdlBackend>();
  if (!backend->Start(error)) return nullptr;
  return backend;
}

// False unless the SDL backend is started and is also the active one, so the call has no effect
// under another backend.
bool SdlPushMouseButton(int32_t x, int32_t y, int32_t button, bool down) {
  return g_sdl && PlatformActiveBackend() == g_sdl && g_sdl->PushMouseButton(x, y, button, down);
}
