/*
 * Keeps a main window in memory, with no window system behind it, and runs it on a virtual clock.
 * The Inject methods, called directly or from actions scripted with At, turn input into messages
 * in the base class's queue. A wait does not sleep: it jumps the clock to the next scripted action
 * or the end of the timeout. Window operations change the stored geometry and show mode, post the
 * resulting WM_MOVE and WM_SIZE, and pass a line of text to Op. Presented pictures, error boxes
 * and clipboard text stay in fields.
 */
#include "offscreen/OffscreenBackend.h"

#include <algorithm>
#include <cstring>

#include "Keys.h"

namespace {

const char* ModeName(TShowMode mode) {
  switch (mode) {
    case TShowMode::Hidden: return "hidden";
    case TShowMode::Normal: return "normal";
    case TShowMode::Maximised: return "maximised";
    case TShowMode::FullScreen: return "fullscreen";
    case TShowMode::Minimised: return "minimised";
  }
  // Reached only by a value outside the enumerators above; with no default label, compilers can
  // warn when a new mode is not handled.
  return "?";
}

// Gives position, then size: {10, 20, 650, 500} becomes "10,20 640x480".
std::string RectText(const TWinRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.Width()) +
         "x" + std::to_string(r.Height());
}

}  // namespace

TOffscreenBackend::TOffscreenBackend() : clock_(std::make_unique<TVirtualClock>(0)) {}

TOffscreenBackend::~TOffscreenBackend() {
  // The clock goes last: the base class's members do not read it.
  HideSplash();
  // Must run here: once the base destructor starts, virtual calls no longer reach this class's
  // DestroyNativeMain.
  DestroyMain();
}

// ---- Configuration -------------------------------------------------------------------------

void TOffscreenBackend::SetScreen(int32_t width, int32_t height, const TWinRect& workArea,
                                  int32_t dpi) {
  // The window is not re-placed here; the new values count from the next creation or change of
  // show mode.
  screenWidth_ = width;
  screenHeight_ = height;
  workArea_ = workArea;
  dpi_ = dpi;
}

// The four fields are thicknesses of the frame's sides, not the corners of a rectangle.
void TOffscreenBackend::SetFrame(const TWinRect& extents) { frameExtents_ = extents; }

void TOffscreenBackend::SetMonitorSizeMm(int32_t widthMm, int32_t heightMm) {
  monitorKnown_ = true;
  monitorWidthMm_ = widthMm;
  monitorHeightMm_ = heightMm;
}

// ---- Time and script -----------------------------------------------------------------------

void TOffscreenBackend::AdvanceTime(double ms) {
  // The clock moves in one step, so actions due on the way all see the final time: from 0,
  // advancing 100 runs the actions of ticks 10 and 50 with the clock at 100.
  clock_->Advance(ms);
  RunDueActions();
}

// The tick is an absolute time on the virtual clock, not a delay; one already past runs at the
// next pump, wait or advance.
void TOffscreenBackend::At(double tickMs, std::function<void()> action) {
  script_.emplace(tickMs, std::move(action));
}

// The clock is read again on every round, so an action that advances time can make others due. An
// action that schedules itself again must choose a later tick, or the loop does not end.
void TOffscreenBackend::RunDueActions() {
  // An action may schedule more; those due now run in this pass too.
  while (!script_.empty() && script_.begin()->first <= clock_->Now()) {
    // Taken out and erased before the call, because the action may change the script or re-enter
    // this loop through AdvanceTime, which would otherwise run it a second time.
    std::function<void()> action = std::move(script_.begin()->second);
    script_.erase(script_.begin());
    action();
  }
}

void TOffscreenBackend::PumpEvents() { RunDueActions(); }

// True means that time was allowed to go on, not that a message is waiting: a timeout also ends
// here, so that due timers can be fired.
bool TOffscreenBackend::WaitForEvents(double timeoutMs) {
  if (QueuedCount() > 0) return true;  // posted by another thread meanwhile
  const double now = clock_->Now();
  // Here -1 stands for no limit. With the clock at 100, a timeout of 50 gives 150; an action at
  // tick 120 then brings it down to 120.
  double next = timeoutMs >= 0 ? now + timeoutMs : -1;
  if (!script_.empty()) {
    // An overdue action counts as due now, which keeps the target from lying before the present.
    const double action = std::max(script_.begin()->first, now);
    next = next < 0 ? action : std::min(next, action);
  }
  // No timeout and no script: nothing in virtual time can end this wait, so it reports the end
  // instead of hanging.
  if (next < 0) {
    idleStops_++;
    return false;
  }
  // The clock stays where it is and the actions beyond the limit do not run.
  if (next > timeLimit_) {
    timeLimitReached_ = true;
    return false;
  }
  if (next > now) clock_->Set(next);
  RunDueActions();
  return true;
}

// ---- Input ---------------------------------------------------------------------------------

uintptr_t TOffscreenBackend::MouseKeyFlags() const {
  // The flags describe the moment of injection; the message carries them unchanged however late it
  // is handled.
  uintptr_t flags = buttons_;
  if (HeldModifiers() & KEYMOD_SHIFT) flags |= MK_SHIFT;
  if (HeldModifiers() & KEYMOD_CTRL) flags |= MK_CONTROL;
  return flags;
}

void TOffscreenBackend::InjectMouseMove(int32_t x, int32_t y) {
  mouseX_ = x;
  mouseY_ = y;
  PostToMain(WM_MOUSEMOVE, MouseKeyFlags(), MakeLParam(x, y));
}

void TOffscreenBackend::InjectMouseButton(TMouseButton button, bool down, int32_t x, int32_t y) {
  mouseX_ = x;
  mouseY_ = y;
  uint32_t message = 0;
  uintptr_t flag = 0;
  switch (button) {
    case TMouseButton::Left:
      message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      flag = MK_LBUTTON;
      break;
    case TMouseButton::Right:
      message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      flag = MK_RBUTTON;
      break;
    case TMouseButton::Middle:
      message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
      flag = MK_MBUTTON;
      break;
  }
  // Updated before the flags are read, so a press includes its own button and a release does not:
  // pressing right while left is held sends MK_LBUTTON | MK_RBUTTON.
  if (down) {
    buttons_ |= flag;
  } else {
    buttons_ &= ~flag;
  }
  PostToMain(message, MouseKeyFlags(), MakeLParam(x, y));
}

void TOffscreenBackend::InjectClick(int32_t x, int32_t y, TMouseButton button) {
  // Both messages are queued before either is handled, so buttons_ already shows the button
  // released when the program sees the press.
  InjectMouseButton(button, true, x, y);
  InjectMouseButton(button, false, x, y);
}

void TOffscreenBackend::InjectWheel(int32_t x, int32_t y, int32_t notches) {
  mouseX_ = x;
  mouseY_ = y;
  // The wheel message carries screen coordinates, as on the desktop.
  int32_t sx = x, sy = y;
  // client_ is held in screen coordinates, so its corner is the offset: x 10 in a client area
  // starting at 320 gives 330.
  sx += client_.left;
  sy += client_.top;
  // 273 * 120 is 32760, within the limit of 32767; 274 notches would give 32880 and turn negative.
  const int32_t delta = std::clamp(notches, -273, 273) * WHEEL_DELTA;  // fits the signed word
  // The cast to 16 bits stops a negative delta from spreading its sign into the higher bits: -120
  // becomes 0xFF88 in the high word.
  const uintptr_t wParam =
      (static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16) | MouseKeyFlags();
  PostToMain(WM_MOUSEWHEEL, wParam, MakeLParam(sx, sy));
}

void TOffscreenBackend::PostKeyMessages(const std::vector<TMsg>& msgs) {
  for (const TMsg& m : msgs) PostToMain(m.message, m.wParam, m.lParam);
}

void TOffscreenBackend::InjectKeyDown(uint32_t vk, bool repeat) {
  // Set before the translation, while InjectKeyUp clears it after, so heldMods_ includes a
  // modifier key during both of its own translations.
  heldMods_ |= ModifierOfVirtualKey(vk);
  std::vector<TMsg> msgs;
  TranslateKeyDown(vk, HeldModifiers(), repeat, msgs);
  PostKeyMessages(msgs);
}

void TOffscreenBackend::InjectKeyUp(uint32_t vk) {
  std::vector<TMsg> msgs;
  TranslateKeyUp(vk, HeldModifiers(), msgs);
  heldMods_ &= ~ModifierOfVirtualKey(vk);
  PostKeyMessages(msgs);
}

void TOffscreenBackend::InjectText(const char* utf8) {
  std::vector<TMsg> msgs;
  TranslateText(utf8, HeldModifiers(), msgs);
  PostKeyMessages(msgs);
}

void TOffscreenBackend::InjectKeyPress(uint32_t vk, const char* text) {
  InjectKeyDown(vk);
  // The text goes between press and release, as a keyboard delivers it; null suits keys that type
  // nothing.
  if (text) InjectText(text);
  InjectKeyUp(vk);
}

void TOffscreenBackend::InjectDragOver(int32_t x, int32_t y, std::vector<std::string> files,
                                       std::string text) {
  mouseX_ = x;
  mouseY_ = y;
  TDropData drop{x, y, std::move(files), std::move(text), false};
  // The message carries only the handle of the stored record, which its handler passes to
  // QueryDrop.
  PostToMain(WM_DRAGOVERFILES, StoreDrop(std::move(drop)), 0);
}

void TOffscreenBackend::InjectDrop(int32_t x, int32_t y, std::vector<std::string> files,
                                   std::string text) {
  mouseX_ = x;
  mouseY_ = y;
  TDropData drop{x, y, std::move(files), std::move(text), true};
  PostToMain(WM_DROPFILES, StoreDrop(std::move(drop)), 0);
}

void TOffscreenBackend::InjectClose() { PostToMain(WM_CLOSE, 0, 0); }

void TOffscreenBackend::InjectActivate(bool active) {
  PostToMain(WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
  PostToMain(active ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
}

// ---- Window --------------------------------------------------------------------------------

bool TOffscreenBackend::CreateNativeMain(const char* title) {
  title_ = title;
  const int32_t w = 640, h = 480;
  // Centres the client area without counting the frame: in a work area of 1280 x 720 at (0, 0) it
  // starts at (320, 120). No WM_SIZE is posted for this first placement.
  const int32_t x = workArea_.left + (workArea_.Width() - w) / 2;
  const int32_t y = workArea_.top + (workArea_.Height() - h) / 2;
  client_ = {x, y, x + w, y + h};
  normal_ = client_;
  mode_ = TShowMode::Hidden;
  topmost_ = false;
  captured_ = false;
  Op("create \"" + title_ + "\" " + RectText(client_));
  return true;
}

// The last presented frame is kept and can still be read afterwards.
void TOffscreenBackend::DestroyNativeMain() {
  Op("destroy");
  mode_ = TShowMode::Hidden;
  captured_ = false;
}

void TOffscreenBackend::SetTitle(const char* utf8) {
  title_ = utf8;
  Op("title \"" + title_ + "\"");
}

bool TOffscreenBackend::ClientRect(TWinRect& rect) {
  rect = {0, 0, client_.Width(), client_.Height()};
  return true;
}

bool TOffscreenBackend::ClientOrigin(int32_t& x, int32_t& y) {
  x = client_.left;
  y = client_.top;
  return true;
}

TWinRect TOffscreenBackend::ClientOnScreen() const { return client_; }

// client_ changes before the messages are queued, so their handlers already read the new geometry.
// WM_SIZE is posted even when only the position changed, WM_MOVE only for a real move.
void TOffscreenBackend::PlaceClient(int32_t x, int32_t y, int32_t width, int32_t height,
                                    uintptr_t sizeKind) {
  const TWinRect next{x, y, x + width, y + height};
  const bool moved = next.left != client_.left || next.top != client_.top;
  client_ = next;
  if (moved) PostToMain(WM_MOVE, 0, MakeLParam(x, y));
  PostToMain(WM_SIZE, sizeKind, MakeLParam(width, height));
}

bool TOffscreenBackend::MoveOuter(const TWinRect& outer) {
  const TWinRect& f = frameExtents_;
  // With a frame of 8, 30, 8, 8, an outer size of 800 x 600 leaves 784 x 562; at least one pixel
  // remains each way.
  const int32_t w = std::max(outer.Width() - f.left - f.right, 1);
  const int32_t h = std::max(outer.Height() - f.top - f.bottom, 1);
  Op("move " + RectText(outer));
  normal_ = {outer.left + f.left, outer.top + f.top, outer.left + f.left + w, outer.top + f.top + h};
  // In the other modes only normal_ is updated, and the window goes there when it is next shown as
  // Normal.
  if (mode_ == TShowMode::Normal || mode_ == TShowMode::Hidden) {
    PlaceClient(normal_.left, normal_.top, w, h, SIZE_RESTORED);
  }
  return true;
}

void TOffscreenBackend::SetShowMode(TShowMode mode) {
  Op(std::string("show ") + ModeName(mode));
  // The request has been passed to Op by now, but repeating the current mode posts no messages.
  if (mode == mode_) return;
  mode_ = mode;
  switch (mode) {
    case TShowMode::Hidden:
      break;
    case TShowMode::Normal:
      PlaceClient(normal_.left, normal_.top, normal_.Width(), normal_.Height(), SIZE_RESTORED);
      break;
    // A work area of 1920 x 1040 at (0, 0) with a top thickness of 30 gives a client area of 1920
    // x 1010 at (0, 30).
    case TShowMode::Maximised:
      // The frame's sides hang outside the work area; the caption stays inside it.
      PlaceClient(workArea_.left, workArea_.top + frameExtents_.top, workArea_.Width(),
                  std::max(workArea_.Height() - frameExtents_.top, 1), SIZE_MAXIMIZED);
      break;
    case TShowMode::FullScreen:
      PlaceClient(0, 0, screenWidth_, screenHeight_, SIZE_MAXIMIZED);
      break;
    case TShowMode::Minimised:
      // The message reports size 0, but client_ keeps its rectangle, so ClientRect still answers
      // the former size.
      PostToMain(WM_SIZE, SIZE_MINIMIZED, 0);
      break;
  }
}

void TOffscreenBackend::SetTopmost(bool topmost) {
  topmost_ = topmost;
  Op(topmost ? "topmost 1" : "topmost 0");
}

void TOffscreenBackend::Raise() {
  // A minimised window comes back as Normal even if it was maximised before.
  if (mode_ == TShowMode::Minimised) SetShowMode(TShowMode::Normal);
  Op("raise");
}

bool TOffscreenBackend::Present(const uint8_t* bgra, int32_t width, int32_t height,
                                int32_t stride) {
  frameWidth_ = std::max(client_.Width(), 0);
  frameHeight_ = std::max(client_.Height(), 0);
  // The frame takes the client area's size, not the picture's: a larger picture is cropped, and a
  // smaller one leaves zero bytes to its right and below.
  frame_.assign(static_cast<size_t>(frameWidth_) * frameHeight_ * 4, 0);
  const int32_t w = std::min(width, frameWidth_);
  const int32_t h = std::min(height, frameHeight_);
  for (int32_t y = 0; y < h; y++) {
    // Source rows are stride bytes apart, while frame_ has no padding.
    std::memcpy(&frame_[static_cast<size_t>(y) * frameWidth_ * 4],
                bgra + static_cast<size_t>(y) * stride, static_cast<size_t>(w) * 4);
  }
  presentCount_++;
  return true;
}

bool TOffscreenBackend::ReadPresentedFrame(std::vector<uint8_t>& bgra, int32_t& width,
                                           int32_t& height) {
  if (presentCount_ == 0) return false;
  bgra = frame_;
  width = frameWidth_;
  height = frameHeight_;
  return true;
}

uint32_t TOffscreenBackend::FramePixel(int32_t x, int32_t y) const {
  // Zero also stands for a pixel that is black and fully transparent.
  if (x < 0 || y < 0 || x >= frameWidth_ || y >= frameHeight_) return 0;
  const uint8_t* p = &frame_[(static_cast<size_t>(y) * frameWidth_ + x) * 4];
  // Blue ends up lowest: bytes 1, 2, 3, 255 give 0xFF030201. The cast keeps an alpha of 128 or
  // more from overflowing a signed int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void TOffscreenBackend::Capture(bool on) {
  // Repeats are dropped here, so Op hears of changes only, unlike SetTopmost.
  if (on == captured_) return;
  captured_ = on;
  Op(on ? "capture 1" : "capture 0");
}

void TOffscreenBackend::SetCursor(TCursorShape shape) {
  if (shape == cursor_) return;
  cursor_ = shape;
  Op(shape == TCursorShape::Wait ? "cursor wait" : "cursor arrow");
}

int32_t TOffscreenBackend::ErrorBox(const char* text, const char* caption) {
  // Stored caption first, the reverse of the parameters; the preset answer is returned at once,
  // without waiting.
  messageBoxes_.emplace_back(caption, text);
  return messageBoxResult_;
}

bool TOffscreenBackend::ShowSplash(const uint8_t* bgra, int32_t width, int32_t height,
                                   int32_t stride, int32_t x, int32_t y) {
  // The pixels are copied without padding, so the caller's buffer is not needed after the call.
  splashPixels_.resize(static_cast<size_t>(width) * height * 4);
  for (int32_t row = 0; row < height; row++) {
    std::memcpy(&splashPixels_[static_cast<size_t>(row) * width * 4],
                bgra + static_cast<size_t>(row) * stride, static_cast<size_t>(width) * 4);
  }
  splashRect_ = {x, y, x + width, y + height};
  splashShown_ = true;
  Op("splash show " + RectText(splashRect_));
  return true;
}

void TOffscreenBackend::HideSplash() {
  // The destructor calls this in any case; without the check it would report hiding a splash that
  // is not shown.
  if (!splashShown_) return;
  splashShown_ = false;
  splashPixels_.clear();
  Op("splash hide");
}

bool TOffscreenBackend::ClipboardSet(const char* utf8) {
  clipboard_ = utf8;
  return true;
}

bool TOffscreenBackend::ClipboardGet(DString& text) {
  // True is returned even when no text was ever set.
  text = clipboard_.c_str();
  return true;
}

void TOffscreenBackend::ScreenSize(int32_t& width, int32_t& height) {
  width = screenWidth_;
  height = screenHeight_;
}

bool TOffscreenBackend::MonitorSizeMm(int32_t& widthMm, int32_t& heightMm) {
  // The outputs are left untouched, so the caller must check the result before using them.
  if (!monitorKnown_) return false;
  widthMm = monitorWidthMm_;
  heightMm = monitorHeightMm_;
  return true;
}
