/*
 * Runs the message queue, timers and main-window bookkeeping that the backends share, and wraps
 * the active backend in free functions. Posts from any thread enter one locked queue, where
 * repeated timer, paint and mouse-move messages are merged; the user-interface thread pumps native
 * events, queues due timers, takes a message and passes it to the window procedure through
 * DispatchMessage. The queue and its pending sets change together under queueLock_, while timers
 * and drops have no lock and belong to the user-interface thread. Functions that need a backend
 * fail, do nothing or return neutral values until one is started.
 */
#include "Platform.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "PlatformBackend.h"
#include "SysUtils.h"
#include "offscreen/OffscreenBackend.h"
#include "sdl/SdlBackend.h"

// ---- Queue ---------------------------------------------------------------------------------

bool TPlatformBackend::Post(const TMsg& msg) {
  {
    // The pending sets mirror what is queued, so a repeat is found without searching. The block
    // ends before the wake-up, so the woken thread does not run into a lock still held here.
    std::lock_guard<std::mutex> lock(queueLock_);
    if (msg.message == WM_TIMER) {
      if (!pendingTimers_.insert({msg.window, msg.wParam}).second) return true;
    } else if (msg.message == WM_PAINT) {
      if (!pendingPaints_.insert(msg.window).second) return true;
    } else if (msg.message == WM_MOUSEMOVE && !queue_.empty() &&
               queue_.back().msg.message == WM_MOUSEMOVE && queue_.back().msg.window == msg.window) {
      // Only the last entry is compared, so a move never jumps over a button press queued in
      // between. The entry keeps its number and the post is not counted.
      queue_.back().msg = msg;  // only the newest position matters
      return true;
    }
    // Checked after merging, so a merged post succeeds even when the queue is full. The mark set
    // above must be undone: left behind, it would make later posts of that timer or paint return
    // true with nothing queued.
    if (queue_.size() >= kMaxQueued) {
      if (msg.message == WM_TIMER) pendingTimers_.erase({msg.window, msg.wParam});
      if (msg.message == WM_PAINT) pendingPaints_.erase(msg.window);
      return false;
    }
    queue_.push_back({msg, ++postedCount_});
  }
  queueSignal_.notify_one();
  WakeWaiter();
  return true;
}

// Quit is a flag, not a queue entry, so it gets through when the queue is full and also waits for
// messages posted after it. A second call before it is taken replaces the exit code.
void TPlatformBackend::PostQuit(int32_t exitCode) {
  {
    std::lock_guard<std::mutex> lock(queueLock_);
    quitPending_ = true;
    quitCode_ = exitCode;
  }
  queueSignal_.notify_one();
  WakeWaiter();
}

// The caller must hold queueLock_. With remove false nothing changes, so the next call gives the
// same message again.
bool TPlatformBackend::PopLocked(TMsg& msg, bool remove) {
  if (!queue_.empty()) {
    msg = queue_.front().msg;
    if (remove) {
      takenNumber_ = queue_.front().number;
      queue_.pop_front();
      // Clearing the mark as the message is taken lets its handler ask for another paint, or the
      // next tick be queued, while this one is still being handled.
      if (msg.message == WM_TIMER) pendingTimers_.erase({msg.window, msg.wParam});
      if (msg.message == WM_PAINT) pendingPaints_.erase(msg.window);
    }
    return true;
  }
  if (quitPending_) {
    msg = TMsg();
    msg.message = WM_QUIT;
    // Going through intptr_t keeps the sign, so narrowing wParam back to int32_t gives -1 for an
    // exit code of -1.
    msg.wParam = static_cast<uintptr_t>(static_cast<intptr_t>(quitCode_));
    msg.time = GetTickCountAdv();
    if (remove) quitPending_ = false;
    return true;
  }
  return false;
}

// Pumping and timers come before the lock because FireDueTimers calls Post, which locks the same
// non-recursive mutex. After a wait the loop starts over, since waking up does not prove that a
// message is there.
bool TPlatformBackend::Get(TMsg& msg) {
  for (;;) {
    PumpEvents();
    FireDueTimers();
    {
      std::lock_guard<std::mutex> lock(queueLock_);
      if (PopLocked(msg, true)) return msg.message != WM_QUIT;
    }
    // Waits without the lock so that other threads can post meanwhile. A false result ends the
    // loop like a quit with exit code 0.
    if (!WaitForEvents(MsUntilNextTimer())) {
      msg = TMsg();
      msg.message = WM_QUIT;
      msg.time = GetTickCountAdv();
      return false;
    }
  }
}

// Unlike Get, this returns true for WM_QUIT, so a polling loop has to check msg.message itself.
bool TPlatformBackend::Peek(TMsg& msg, bool remove) {
  PumpEvents();
  FireDueTimers();
  std::lock_guard<std::mutex> lock(queueLock_);
  return PopLocked(msg, remove);
}

// Removes the matching entries together with their pending marks, as a mark left behind would
// swallow later posts. Paint marks are kept per window, so one erase at the end is enough; timer
// marks are kept per id, so each removed entry clears its own.
void TPlatformBackend::Unpost(THandleWnd window, uint32_t message) {
  std::lock_guard<std::mutex> lock(queueLock_);
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                              [&](const TQueued& q) {
                                const TMsg& m = q.msg;
                                if (m.window != window || m.message != message) return false;
                                if (message == WM_TIMER) pendingTimers_.erase({m.window, m.wParam});
                                return true;
                              }),
               queue_.end());
  if (message == WM_PAINT) pendingPaints_.erase(window);
}

// Counts queued entries, not merged posts or quit requests. Each entry carries the count as its
// number, so once TakenNumber reaches a value read here earlier, the entries posted up to then
// have left the queue.
uint64_t TPlatformBackend::PostedCount() const {
  std::lock_guard<std::mutex> lock(queueLock_);
  return postedCount_;
}

uint64_t TPlatformBackend::TakenNumber() const {
  std::lock_guard<std::mutex> lock(queueLock_);
  return takenNumber_;
}

size_t TPlatformBackend::QueuedCount() const {
  std::lock_guard<std::mutex> lock(queueLock_);
  return queue_.size();
}

// Does nothing until CreateMain has set mainWindow_, so events arriving while the native window is
// being created are dropped.
void TPlatformBackend::PostToMain(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!mainWindow_) return;
  TMsg msg;
  msg.window = kMainWindow;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = GetTickCountAdv();
  Post(msg);
}

// ---- Timers --------------------------------------------------------------------------------

bool TPlatformBackend::StartTimer(THandleWnd window, uintptr_t id, uint32_t elapseMs) {
  if (window != kMainWindow || !mainWindow_) return false;
  const double interval = std::max<uint32_t>(elapseMs, 10);
  const double due = GetTickCountAdvD() + interval;
  for (Timer& t : timers_) {
    if (t.window == window && t.id == id) {
      t.interval = interval;
      t.due = due;
      return true;
    }
  }
  timers_.push_back({window, id, interval, due});
  return true;
}

// A WM_TIMER already in the queue stays there, so one more can arrive after the timer has stopped.
bool TPlatformBackend::StopTimer(THandleWnd window, uintptr_t id) {
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->window == window && it->id == id) {
      timers_.erase(it);
      return true;
    }
  }
  return false;
}

// Gives -1 without timers and 0 when one is overdue. If the clock went back and a 100 ms timer now
// lies 530 ms ahead, the wait is capped at 100.
double TPlatformBackend::MsUntilNextTimer() const {
  if (timers_.empty()) return -1;
  const double now = GetTickCountAdvD();
  double best = -1;
  for (const Timer& t : timers_) {
    // A clock that went back makes the timer due one period from now (FireDueTimers).
    const double wait = std::min(std::max(t.due - now, 0.0), t.interval);
    if (best < 0 || wait < best) best = wait;
  }
  return best;
}

// The next due time is counted from the old one, not from now, so late service does not add up:
// with an interval of 100 and due at 1000, service at 1030 gives 1100. At 1350 that would already
// be past, so the next is 1450.
void TPlatformBackend::FireDueTimers() {
  const double now = GetTickCountAdvD();
  for (Timer& t : timers_) {
    if (t.due - now > t.interval) t.due = now + t.interval;  // the clock went back
    if (now >= t.due) {
      TMsg msg;
      msg.window = t.window;
      msg.message = WM_TIMER;
      msg.wParam = t.id;
      msg.time = GetTickCountAdv();
      Post(msg);
      t.due += t.interval;
      if (t.due <= now) t.due = now + t.interval;  // missed periods fire once, not in a burst
    }
  }
}

// ---- Window procedure and main window ------------------------------------------------------

void TPlatformBackend::SetWindowProcedure(TWindowProc proc, void* user) {
  proc_ = proc;
  procUser_ = user;
}

// Gives 0 for thread messages (window 0) and once the window is gone. No queue lock is held while
// proc_ runs, so it may post messages itself.
intptr_t TPlatformBackend::CallWindowProcedure(THandleWnd window, uint32_t message,
                                               uintptr_t wParam, intptr_t lParam) {
  if (window != kMainWindow || !mainWindow_ || proc_ == nullptr) return 0;
  return proc_(procUser_, window, message, wParam, lParam);
}

// mainWindow_ is set only once the native window exists, so a failed creation leaves the state
// unchanged and can be tried again.
bool TPlatformBackend::CreateMain(const char* className, const char* title) {
  if (mainWindow_) return false;
  if (!CreateNativeMain(title ? title : "")) return false;
  className_ = className ? className : "";
  mainWindow_ = true;
  return true;
}

// A second call does nothing. Timers and queued messages go too, because a main window created
// later has the same handle and would receive them. A pending quit request is kept, so the loop
// can still end.
void TPlatformBackend::DestroyMain() {
  if (!mainWindow_) return;
  DestroyNativeMain();
  mainWindow_ = false;
  proc_ = nullptr;
  procUser_ = nullptr;
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                               [](const Timer& t) { return t.window == kMainWindow; }),
                timers_.end());
  std::lock_guard<std::mutex> lock(queueLock_);
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                              [](const TQueued& q) { return q.msg.window == kMainWindow; }),
               queue_.end());
  pendingTimers_.clear();
  pendingPaints_.clear();
}

// ---- Drops ---------------------------------------------------------------------------------

uintptr_t TPlatformBackend::StoreDrop(TDropData drop) {
  const uintptr_t handle = nextDrop_++;
  drops_[handle] = std::move(drop);
  while (drops_.size() > 16) drops_.erase(drops_.begin());
  return handle;
}

// Copies the record and leaves it stored, so it can be read again until FinishDrop. For an unknown
// handle out is not touched.
bool TPlatformBackend::QueryDrop(uintptr_t handle, TDropData& out) const {
  auto it = drops_.find(handle);
  if (it == drops_.end()) return false;
  out = it->second;
  return true;
}

void TPlatformBackend::FinishDrop(uintptr_t handle) { drops_.erase(handle); }

// ---- The active backend --------------------------------------------------------------------

namespace {

// g_owned decides the lifetime, g_active is what other threads may read. The start functions set
// g_active last and PlatformShutdown clears it first, so it never points at a deleted backend.
std::unique_ptr<TPlatformBackend> g_owned;
std::atomic<TPlatformBackend*> g_active{nullptr};
// Posts from any thread that are inside the active backend now. PlatformShutdown clears the
// active backend, then waits for this count to reach 0 before deleting it. (Sequentially
// consistent on both sides: a post either sees no backend, or is counted before shutdown
// looks at the count.)
std::atomic<int32_t> g_postsInFlight{0};
// Points at constant text, so there is nothing to free. One per thread, so a post on another
// thread cannot overwrite the reason before it is read.
thread_local const char* g_postError = "";

// Does not count in g_postsInFlight, so the result is for the user-interface thread only; code on
// other threads needs a TPostGuard.
TPlatformBackend* Active() { return g_active.load(std::memory_order_acquire); }

// The active backend, kept alive for the lifetime of this object (any thread).
class TPostGuard {
 public:
  // The count must rise before the pointer is read. The other way round, shutdown could see 0
  // between the two steps and delete the backend this object is about to use.
  TPostGuard() {
    g_postsInFlight.fetch_add(1, std::memory_order_seq_cst);
    backend_ = g_active.load(std::memory_order_seq_cst);
  }
  ~TPostGuard() { g_postsInFlight.fetch_sub(1, std::memory_order_seq_cst); }
  TPostGuard(const TPostGuard&) = delete;
  TPostGuard& operator=(const TPostGuard&) = delete;
  TPlatformBackend* Backend() const { return backend_; }

 private:
  TPlatformBackend* backend_ = nullptr;
};

}  // namespace

bool PlatformStartSdl(DString* error) {
  // The previous backend ends before the new one is tried, so a failed start leaves none active.
  PlatformShutdown();
  std::string reason;
  std::unique_ptr<TPlatformBackend> backend = CreateSdlBackend(reason);
  if (!backend) {
    if (error) *error = reason.c_str();
    return false;
  }
  g_owned = std::move(backend);
  g_active.store(g_owned.get(), std::memory_order_seq_cst);
  return true;
}

TOffscreenBackend* PlatformStartOffscreen() {
  PlatformShutdown();
  auto backend = std::make_unique<TOffscreenBackend>();
  // Taken before the move, which leaves backend empty.
  TOffscreenBackend* raw = backend.get();
  g_owned = std::move(backend);
  g_active.store(raw, std::memory_order_seq_cst);
  return raw;
}

// Must not be called by a thread that holds a TPostGuard, or the wait would never end. While the
// splash and window are torn down g_active is already null, so free functions called from there
// find no backend.
void PlatformShutdown() {
  g_active.store(nullptr, std::memory_order_seq_cst);
  // A post that took the backend before it was cleared is still inside it: let it finish.
  // (Posts are short: a lock, a push, a wake.)
  while (g_postsInFlight.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
  if (g_owned) {
    g_owned->HideSplash();
    g_owned->DestroyMain();
  }
  g_owned.reset();
}

TPlatformBackend* PlatformActiveBackend() { return Active(); }

// ---- Messages ------------------------------------------------------------------------------

uint32_t RegisterWindowMessage(const char* name) {
  if (name == nullptr || *name == 0) return 0;
  static std::mutex lock;
  static std::map<std::string, uint32_t> ids;
  std::lock_guard<std::mutex> guard(lock);
  auto it = ids.find(name);
  if (it != ids.end()) return it->second;
  // Names are never removed, so the map's size gives the next free id: 0xC000 for the first name,
  // 0xC001 for the second. After 16,384 names the id passes 0xFFFF and new names get 0, while
  // known ones still resolve.
  const uint32_t id = kFirstRegisteredMessage + static_cast<uint32_t>(ids.size());
  if (id > 0xFFFF) return 0;
  ids.emplace(name, id);
  return id;
}

bool PostMessage(THandleWnd window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  TPostGuard guard;
  TPlatformBackend* b = guard.Backend();
  if (!b) {
    g_postError = kPostErrorNoBackend;
    return false;
  }
  TMsg msg;
  msg.window = window;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  // Inside the guard: the offscreen backend's virtual clock lives as long as the backend.
  msg.time = GetTickCountAdv();
  if (!b->Post(msg)) {
    g_postError = kPostErrorQueueFull;
    return false;
  }
  g_postError = "";
  return true;
}

const char* PostMessageError() { return g_postError; }

// Without a backend the request is lost, and PostMessageError does not report it.
void PostQuitMessage(int32_t exitCode) {
  TPostGuard guard;
  if (TPlatformBackend* b = guard.Backend()) b->PostQuit(exitCode);
}

// Answering WM_QUIT without a backend makes an ordinary message loop end instead of spinning.
bool GetMessage(TMsg& msg) {
  TPlatformBackend* b = Active();
  if (!b) {
    msg = TMsg();
    msg.message = WM_QUIT;
    return false;
  }
  return b->Get(msg);
}

bool PeekMessage(TMsg& msg, bool remove) {
  TPlatformBackend* b = Active();
  return b && b->Peek(msg, remove);
}

intptr_t DispatchMessage(const TMsg& msg) {
  TPlatformBackend* b = Active();
  return b ? b->CallWindowProcedure(msg.window, msg.message, msg.wParam, msg.lParam) : 0;
}

// Bypasses the queue, so it overtakes messages already waiting.
intptr_t SendMessage(THandleWnd window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  TPlatformBackend* b = Active();
  return b ? b->CallWindowProcedure(window, message, wParam, lParam) : 0;
}

bool SetTimer(THandleWnd window, uintptr_t id, uint32_t elapseMs) {
  TPlatformBackend* b = Active();
  return b && b->StartTimer(window, id, elapseMs);
}

bool KillTimer(THandleWnd window, uintptr_t id) {
  TPlatformBackend* b = Active();
  return b && b->StopTimer(window, id);
}

void InvalidateWindow(THandleWnd window) { PostMessage(window, WM_PAINT, 0, 0); }

// Also clears the pending mark through Unpost, so the next InvalidateWindow queues a new paint.
void ValidateWindow(THandleWnd window) {
  if (TPlatformBackend* b = Active()) b->Unpost(window, WM_PAINT);
}

// ---- The main window -----------------------------------------------------------------------

THandleWnd CreateMainWindow(const char* className, const char* title, TWindowProc proc,
                            void* user) {
  TPlatformBackend* b = Active();
  if (!b || !b->CreateMain(className, title)) return kNoWindow;
  // A message sent directly during CreateMain gets 0, because mainWindow_ is not yet set; one
  // still queued reaches proc when the loop dispatches it.
  b->SetWindowProcedure(proc, user);
  return kMainWindow;
}

void DestroyMainWindow() {
  if (TPlatformBackend* b = Active()) b->DestroyMain();
}

bool IsMainWindow(THandleWnd window) {
  TPlatformBackend* b = Active();
  return b && window == kMainWindow && b->HasMainWindow();
}

namespace {
// The gate for calls that need a main window. Functions that use Active() instead, such as those
// for the splash and clipboard, reach the backend before the window exists.
TPlatformBackend* WithWindow() {
  TPlatformBackend* b = Active();
  return b && b->HasMainWindow() ? b : nullptr;
}
}  // namespace

void SetWindowTitle(const char* utf8) {
  if (TPlatformBackend* b = WithWindow()) b->SetTitle(utf8 ? utf8 : "");
}

bool GetClientRect(TWinRect& rect) {
  TPlatformBackend* b = WithWindow();
  return b && b->ClientRect(rect);
}

bool GetWindowRect(TWinRect& rect) {
  TPlatformBackend* b = WithWindow();
  TWinRect client;
  int32_t x = 0, y = 0;
  if (!b || !b->ClientRect(client) || !b->ClientOrigin(x, y)) return false;
  // The client rectangle starts at (0, 0), so right and bottom are its size. Origin (100, 80) with
  // 640 x 480 gives (100, 80, 740, 560); a frame of 8 on each side and 30 on top makes it (92, 50,
  // 748, 568).
  rect = {x, y, x + client.right, y + client.bottom};
  AdjustWindowRect(rect);
  return true;
}

void AdjustWindowRect(TWinRect& rect) {
  TPlatformBackend* b = Active();
  if (!b) return;
  const TWinRect frame = b->FrameExtents();
  rect.left -= frame.left;
  rect.top -= frame.top;
  rect.right += frame.right;
  rect.bottom += frame.bottom;
}

bool MoveWindow(const TWinRect& outer) {
  TPlatformBackend* b = WithWindow();
  return b && b->MoveOuter(outer);
}

// Adds the screen position of the client area's corner: with the origin at (100, 80), (5, 5)
// becomes (105, 85). Without a window the point stays as it is, and ScreenToClient does the same
// in reverse.
void ClientToScreen(int32_t& x, int32_t& y) {
  int32_t ox = 0, oy = 0;
  if (TPlatformBackend* b = WithWindow(); b && b->ClientOrigin(ox, oy)) {
    x += ox;
    y += oy;
  }
}

void ScreenToClient(int32_t& x, int32_t& y) {
  int32_t ox = 0, oy = 0;
  if (TPlatformBackend* b = WithWindow(); b && b->ClientOrigin(ox, oy)) {
    x -= ox;
    y -= oy;
  }
}

void SetWindowShowMode(TShowMode mode) {
  if (TPlatformBackend* b = WithWindow()) b->SetShowMode(mode);
}

TShowMode GetWindowShowMode() {
  TPlatformBackend* b = WithWindow();
  return b ? b->ShowMode() : TShowMode::Hidden;
}

void SetWindowTopmost(bool topmost) {
  if (TPlatformBackend* b = WithWindow()) b->SetTopmost(topmost);
}

void RaiseMainWindow() {
  if (TPlatformBackend* b = WithWindow()) b->Raise();
}

bool PresentFrame(const uint8_t* bgra, int32_t width, int32_t height, int32_t stride) {
  TPlatformBackend* b = WithWindow();
  // A row takes 4 bytes per pixel, so 640 pixels need a stride of at least 2560; a negative stride
  // is refused as well.
  if (!b || bgra == nullptr || width <= 0 || height <= 0 || stride < width * 4) return false;
  return b->Present(bgra, width, height, stride);
}

void SetCapture() {
  if (TPlatformBackend* b = WithWindow()) b->Capture(true);
}

void ReleaseCapture() {
  if (TPlatformBackend* b = WithWindow()) b->Capture(false);
}

bool HasCapture() {
  TPlatformBackend* b = WithWindow();
  return b && b->Captured();
}

void SetCursorShape(TCursorShape shape) {
  if (TPlatformBackend* b = Active()) b->SetCursor(shape);
}

int32_t ShowErrorMessageBox(const char* text, const char* caption) {
  if (!text) text = "";
  if (!caption) caption = "";
  TPlatformBackend* b = Active();
  const int32_t result = b ? b->ErrorBox(text, caption) : 0;
  // Zero covers both a missing backend and a box that could not be shown, so an error during
  // start-up still leaves a trace.
  if (result == 0) std::fprintf(stderr, "%s: %s\n", caption, text);
  return result;
}

// ---- Splash, drops, clipboard, screen ------------------------------------------------------

bool ShowSplashWindow(const uint8_t* bgra, int32_t width, int32_t height, int32_t stride,
                      int32_t x, int32_t y) {
  TPlatformBackend* b = Active();
  if (!b || bgra == nullptr || width <= 0 || height <= 0 || stride < width * 4) return false;
  return b->ShowSplash(bgra, width, height, stride, x, y);
}

void HideSplashWindow() {
  if (TPlatformBackend* b = Active()) b->HideSplash();
}

bool IsSplashWindowShown() {
  TPlatformBackend* b = Active();
  return b && b->SplashShown();
}

bool DragQueryDrop(uintptr_t handle, TDropData& out) {
  TPlatformBackend* b = Active();
  return b && b->QueryDrop(handle, out);
}

void DragFinish(uintptr_t handle) {
  if (TPlatformBackend* b = Active()) b->FinishDrop(handle);
}

void SetDropEffect(bool accept) {
  if (TPlatformBackend* b = Active()) b->DropEffect(accept);
}

bool PlatformClipboardSetText(void* /*user*/, const char* text) {
  TPlatformBackend* b = Active();
  return b && b->ClipboardSet(text ? text : "");
}

bool PlatformClipboardGetText(void* /*user*/, DString& text) {
  TPlatformBackend* b = Active();
  return b && b->ClipboardGet(text);
}

void GetScreenSize(int32_t& width, int32_t& height) {
  // Cleared first, so without a backend the caller reads 0 x 0 rather than old values.
  width = height = 0;
  if (TPlatformBackend* b = Active()) b->ScreenSize(width, height);
}

TWinRect GetWorkArea() {
  TPlatformBackend* b = Active();
  return b ? b->WorkArea() : TWinRect();
}

int32_t GetLogicalDpi() {
  TPlatformBackend* b = Active();
  // Without a backend the scale counts as 100 %.
  return b ? b->LogicalDpi() : 96;
}

bool GetMonitorSizeMm(int32_t& widthMm, int32_t& heightMm) {
  TPlatformBackend* b = Active();
  return b && b->MonitorSizeMm(widthMm, heightMm);
}
