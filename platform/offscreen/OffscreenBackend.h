// The offscreen backend: a window system without a display, for tests. It keeps the window's
// state and records every window operation as a line of text, keeps the last presented frame
// as a bitmap, runs on its own virtual clock and takes scripted input.
//
// Time: the backend installs a TVirtualClock at 0 ms for its lifetime. GetMessage never waits:
// when nothing is queued it moves the clock to the next timer or scripted action; when there
// is neither, or the next one lies beyond the time limit (one virtual hour by default), it
// answers WM_QUIT, so a test loop always ends.
//
// Window geometry: a 1920 x 1080 screen, work area 1920 x 1040, 96 dpi, a frame of 8 pixels
// with a 31-pixel caption; the main window starts with a 640 x 480 client area centred on the
// work area. Window changes post WM_MOVE and WM_SIZE as a desktop does. Activation and focus
// come only from InjectActivate.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PlatformBackend.h"
#include "SysUtils.h"

class TOffscreenBackend : public TPlatformBackend {
 public:
  enum class TMouseButton { Left, Right, Middle };

  TOffscreenBackend();
  ~TOffscreenBackend() override;

  // ---- Configuration ----
  void SetScreen(int32_t width, int32_t height, const TWinRect& workArea, int32_t dpi = 96);
  void SetFrame(const TWinRect& extents);
  // The monitor's size as its EDID would give it; without it the size is unknown.
  void SetMonitorSizeMm(int32_t widthMm, int32_t heightMm);
  void SetMessageBoxResult(int32_t result) { messageBoxResult_ = result; }
  void SetTimeLimit(double tickMs) { timeLimit_ = tickMs; }
  void SetSplashColourKeySupported(bool supported) { splashColourKey_ = supported; }

  // ---- Time and script ----
  TVirtualClock& Clock() { return *clock_; }
  double Now() const { return clock_->Now(); }
  // Moves the clock forward and runs the scripted actions that fall due.
  void AdvanceTime(double ms);
  // Runs action on the user-interface thread when the clock reaches tickMs (at once on the
  // next message retrieval when that time has passed). Actions usually inject input.
  void At(double tickMs, std::function<void()> action);
  void After(double ms, std::function<void()> action) { At(Now() + ms, std::move(action)); }
  bool TimeLimitReached() const { return timeLimitReached_; }
  int32_t IdleStops() const { return idleStops_; }

  // ---- Input (posted to the main window; coordinates in client pixels) ----
  void InjectMouseMove(int32_t x, int32_t y);
  void InjectMouseButton(TMouseButton button, bool down, int32_t x, int32_t y);
  void InjectClick(int32_t x, int32_t y, TMouseButton button = TMouseButton::Left);
  // A positive number of notches turns the wheel away from the user.
  void InjectWheel(int32_t x, int32_t y, int32_t notches);
  // Keys as virtual-key codes; Shift, Ctrl and Alt key-downs are held until their key-up.
  void InjectKeyDown(uint32_t vk, bool repeat = false);
  void InjectKeyUp(uint32_t vk);
  void InjectText(const char* utf8);
  // Key-down, the typed text (may be null), key-up.
  void InjectKeyPress(uint32_t vk, const char* text = nullptr);
  // Extra modifiers held besides the injected modifier keys (KEYMOD_ALTGR, for instance).
  void SetExtraModifiers(uint32_t mods) { extraMods_ = mods; }
  void InjectDragOver(int32_t x, int32_t y, std::vector<std::string> files, std::string text);
  void InjectDrop(int32_t x, int32_t y, std::vector<std::string> files, std::string text);
  void InjectClose();
  void InjectActivate(bool active);

  // ---- What happened ----
  // One line per window operation, for example "move 100,80 1024x700" or "show maximised".
  const std::vector<std::string>& WindowOps() const { return ops_; }
  void ClearWindowOps() { ops_.clear(); }
  // The client area on the screen.
  TWinRect ClientOnScreen() const;
  const std::string& Title() const { return title_; }
  bool Topmost() const { return topmost_; }
  TCursorShape Cursor() const { return cursor_; }
  // The last presented frame, the size of the client area at that time, B, G, R, A rows.
  const std::vector<uint8_t>& FramePixels() const { return frame_; }
  int32_t FrameWidth() const { return frameWidth_; }
  int32_t FrameHeight() const { return frameHeight_; }
  int32_t PresentCount() const { return presentCount_; }
  // A pixel of the last frame as 0xAARRGGBB; 0 outside it.
  uint32_t FramePixel(int32_t x, int32_t y) const;
  TWinRect SplashRect() const { return splashRect_; }
  bool SplashColourKeyApplied() const { return splashShown_ && splashColourKey_; }
  const std::vector<uint8_t>& SplashPixels() const { return splashPixels_; }
  // (caption, text) of every error box shown.
  const std::vector<std::pair<std::string, std::string>>& MessageBoxes() const {
    return messageBoxes_;
  }
  // The answer to the last drag: -1 none yet, 0 refused, 1 accepted.
  int32_t DropEffectAnswer() const { return dropEffect_; }

  // ---- Backend operations ----
  void SetTitle(const char* utf8) override;
  bool ClientRect(TWinRect& rect) override;
  bool ClientOrigin(int32_t& x, int32_t& y) override;
  TWinRect FrameExtents() override { return frameExtents_; }
  bool MoveOuter(const TWinRect& outer) override;
  void SetShowMode(TShowMode mode) override;
  TShowMode ShowMode() override { return mode_; }
  void SetTopmost(bool topmost) override;
  void Raise() override;
  bool Present(const uint8_t* bgra, int32_t width, int32_t height, int32_t stride) override;
  bool ReadPresentedFrame(std::vector<uint8_t>& bgra, int32_t& width, int32_t& height) override;
  void Capture(bool on) override;
  bool Captured() override { return captured_; }
  void SetCursor(TCursorShape shape) override;
  int32_t ErrorBox(const char* text, const char* caption) override;
  bool ShowSplash(const uint8_t* bgra, int32_t width, int32_t height, int32_t stride, int32_t x,
                  int32_t y) override;
  void HideSplash() override;
  bool SplashShown() override { return splashShown_; }
  void DropEffect(bool accept) override { dropEffect_ = accept ? 1 : 0; }
  bool ClipboardSet(const char* utf8) override;
  bool ClipboardGet(DString& text) override;
  void ScreenSize(int32_t& width, int32_t& height) override;
  TWinRect WorkArea() override { return workArea_; }
  int32_t LogicalDpi() override { return dpi_; }
  bool MonitorSizeMm(int32_t& widthMm, int32_t& heightMm) override;

 protected:
  bool CreateNativeMain(const char* title) override;
  void DestroyNativeMain() override;
  void PumpEvents() override;
  bool WaitForEvents(double timeoutMs) override;

 private:
  void RunDueActions();
  uintptr_t MouseKeyFlags() const;
  uint32_t HeldModifiers() const { return heldMods_ | extraMods_; }
  void PostKeyMessages(const std::vector<TMsg>& msgs);
  // Moves the client area and posts WM_MOVE / WM_SIZE for what changed.
  void PlaceClient(int32_t x, int32_t y, int32_t width, int32_t height, uintptr_t sizeKind);
  void Op(const std::string& line) { ops_.push_back(line); }

  std::unique_ptr<TVirtualClock> clock_;
  std::multimap<double, std::function<void()>> script_;
  double timeLimit_ = 3600.0 * 1000.0;
  bool timeLimitReached_ = false;
  int32_t idleStops_ = 0;

  int32_t screenWidth_ = 1920;
  int32_t screenHeight_ = 1080;
  TWinRect workArea_{0, 0, 1920, 1040};
  int32_t dpi_ = 96;
  TWinRect frameExtents_{8, 31, 8, 8};
  bool monitorKnown_ = false;
  int32_t monitorWidthMm_ = 0;
  int32_t monitorHeightMm_ = 0;

  std::string title_;
  TShowMode mode_ = TShowMode::Hidden;
  TWinRect client_;  // in screen coordinates
  TWinRect normal_;  // the client area of the normal (restored) window
  bool topmost_ = false;
  bool captured_ = false;
  TCursorShape cursor_ = TCursorShape::Arrow;
  std::vector<std::string> ops_;

  std::vector<uint8_t> frame_;
  int32_t frameWidth_ = 0;
  int32_t frameHeight_ = 0;
  int32_t presentCount_ = 0;

  bool splashShown_ = false;
  bool splashColourKey_ = true;
  TWinRect splashRect_;
  std::vector<uint8_t> splashPixels_;

  std::vector<std::pair<std::string, std::string>> messageBoxes_;
  int32_t messageBoxResult_ = IDOK;
  int32_t dropEffect_ = -1;
  std::string clipboard_;

  int32_t mouseX_ = 0;
  int32_t mouseY_ = 0;
  uintptr_t buttons_ = 0;  // MK_LBUTTON, MK_RBUTTON, MK_MBUTTON held
  uint32_t heldMods_ = 0;
  uint32_t extraMods_ = 0;
};
