// The common part of every backend: the message queue, the timers, the drop records and the
// main window's procedure; and the operations each backend supplies for its own window
// system. The free functions of Platform.h forward to the active backend.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Platform.h"

class TPlatformBackend {
 public:
  TPlatformBackend() = default;
  virtual ~TPlatformBackend() = default;
  TPlatformBackend(const TPlatformBackend&) = delete;
  TPlatformBackend& operator=(const TPlatformBackend&) = delete;

  // The queue limit: PostMessage fails beyond it.
  static constexpr size_t kMaxQueued = 10000;

  // ---- Queue (Post and PostQuit: any thread) ----
  bool Post(const TMsg& msg);
  void PostQuit(int32_t exitCode);
  bool Get(TMsg& msg);
  bool Peek(TMsg& msg, bool remove);
  void Unpost(THandleWnd window, uint32_t message);  // drops waiting messages of that id
  size_t QueuedCount() const;
  // Every message queued gets the next number: the count of messages queued so far, and the
  // number of the one taken last (the one being handled), tell what came after what.
  uint64_t PostedCount() const;
  uint64_t TakenNumber() const;

  // ---- Timers ----
  bool StartTimer(THandleWnd window, uintptr_t id, uint32_t elapseMs);
  bool StopTimer(THandleWnd window, uintptr_t id);
  // Milliseconds until the earliest timer is due (0 when one is due), -1 without timers.
  double MsUntilNextTimer() const;
  // Queues WM_TIMER for every timer that is due on the engine clock.
  void FireDueTimers();

  // ---- Window procedure ----
  void SetWindowProcedure(TWindowProc proc, void* user);
  intptr_t CallWindowProcedure(THandleWnd window, uint32_t message, uintptr_t wParam,
                               intptr_t lParam);
  bool HasMainWindow() const { return mainWindow_; }
  const std::string& ClassName() const { return className_; }

  // ---- Drops ----
  uintptr_t StoreDrop(TDropData drop);
  bool QueryDrop(uintptr_t handle, TDropData& out) const;
  void FinishDrop(uintptr_t handle);

  // ---- Supplied by the backend (user-interface thread) ----
  bool CreateMain(const char* className, const char* title);
  void DestroyMain();
  virtual void SetTitle(const char* utf8) = 0;
  virtual bool ClientRect(TWinRect& rect) = 0;          // (0, 0, w, h)
  virtual bool ClientOrigin(int32_t& x, int32_t& y) = 0;  // in screen coordinates
  virtual TWinRect FrameExtents() = 0;  // left, top, right and bottom thickness of the frame
  virtual bool MoveOuter(const TWinRect& outer) = 0;
  virtual void SetShowMode(TShowMode mode) = 0;
  virtual TShowMode ShowMode() = 0;
  virtual void SetTopmost(bool topmost) = 0;
  // Brings the main window to the front (restored when minimised).
  virtual void Raise() = 0;
  virtual bool Present(const uint8_t* bgra, int32_t width, int32_t height, int32_t stride) = 0;
  // The picture the window shows now, as B, G, R, A rows without padding.
  virtual bool ReadPresentedFrame(std::vector<uint8_t>& bgra, int32_t& width,
                                  int32_t& height) = 0;
  virtual void Capture(bool on) = 0;
  virtual bool Captured() = 0;
  virtual void SetCursor(TCursorShape shape) = 0;
  virtual int32_t ErrorBox(const char* text, const char* caption) = 0;
  virtual bool ShowSplash(const uint8_t* bgra, int32_t width, int32_t height, int32_t stride,
                          int32_t x, int32_t y) = 0;
  virtual void HideSplash() = 0;
  virtual bool SplashShown() = 0;
  virtual void DropEffect(bool accept) = 0;
  virtual bool ClipboardSet(const char* utf8) = 0;
  virtual bool ClipboardGet(DString& text) = 0;
  virtual void ScreenSize(int32_t& width, int32_t& height) = 0;
  virtual TWinRect WorkArea() = 0;
  virtual int32_t LogicalDpi() = 0;
  virtual bool MonitorSizeMm(int32_t& widthMm, int32_t& heightMm) = 0;

 protected:
  // Creates the native window, hidden. The common part records the class and the procedure.
  virtual bool CreateNativeMain(const char* title) = 0;
  virtual void DestroyNativeMain() = 0;
  // Turns the native events waiting now into posted messages; never blocks.
  virtual void PumpEvents() = 0;
  // Waits up to timeoutMs (-1: without limit) for a native event or a post, and turns what
  // arrived into posted messages. False when nothing can ever arrive: Get then answers
  // WM_QUIT.
  virtual bool WaitForEvents(double timeoutMs) = 0;
  // Called after a message was queued (any thread), to end a WaitForEvents in progress.
  virtual void WakeWaiter() {}

  // Posts a message to the main window stamped with the current tick (backends' input).
  void PostToMain(uint32_t message, uintptr_t wParam, intptr_t lParam);
  mutable std::mutex queueLock_;
  std::condition_variable queueSignal_;

 private:
  bool PopLocked(TMsg& msg, bool remove);

  struct TQueued {
    TMsg msg;
    uint64_t number;
  };
  std::deque<TQueued> queue_;
  uint64_t postedCount_ = 0;
  uint64_t takenNumber_ = 0;
  std::set<std::pair<THandleWnd, uintptr_t>> pendingTimers_;  // (window, id) waiting
  std::set<THandleWnd> pendingPaints_;
  bool quitPending_ = false;
  int32_t quitCode_ = 0;

  struct Timer {
    THandleWnd window;
    uintptr_t id;
    double interval;
    double due;
  };
  std::vector<Timer> timers_;

  TWindowProc proc_ = nullptr;
  void* procUser_ = nullptr;
  bool mainWindow_ = false;
  std::string className_;

  std::map<uintptr_t, TDropData> drops_;
  uintptr_t nextDrop_ = 1;
};
