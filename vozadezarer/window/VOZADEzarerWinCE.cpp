// TVOZADEzarerWinCE: construction, window placement and modes, the message loop and the
// window procedure, painting to the window, zoom.
#include "window/VOZADEzarerWinCE.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Archive.h"
#include "DibIGformat.h"
#include "core/RebuildHold.h"
#include "elements/Element.h"
#include "elements/ElementPage.h"
#include "Services.h"
#include "core/Units.h"
#include "offscreen/OffscreenBackend.h"

TVOZADEzarerWinCE* TVOZADEzarerWinCE::current = nullptr;

namespace {

// The window messages the design's window procedure answers with 0 and nothing else.
constexpr uint32_t kIgnoredMessage976 = 976;
constexpr uint32_t kIgnoredMessage977 = 977;
// The largest client side a window gets: message coordinates are signed 16-bit words.
constexpr int32_t kMaxClientSide = 32767;

bool OnOffscreenBackend() { return dynamic_cast<TOffscreenBackend*>(PlatformActiveBackend()) != nullptr; }

// The engine's frames reach the window through this surface.
class TWindowSurface : public IDCWindowSurface {
 public:
  void PresentFrame(const TDibIG& frame, const TRectIG&) override {
    if (!frame.IsValid() || frame.GetBits() != 32) return;
    const int32_t width = frame.GetWidth();
    const int32_t height = frame.GetAbsHeight();
    if (frame.IsTopDown()) {
      ::PresentFrame(frame.GetRow(0), width, height, frame.GetRowSize());
      return;
    }
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    for (int32_t y = 0; y < height; y++) {
      const uint8_t* row = frame.GetRow(y);
      std::copy(row, row + static_cast<size_t>(width) * 4, rows.begin() + static_cast<ptrdiff_t>(y) * width * 4);
    }
    ::PresentFrame(rows.data(), width, height, width * 4);
  }
};

// A float size made a whole number of pixels between 1 and the largest client side.
int32_t ClampSide(float value) {
  if (!(value >= 1.0f)) return 1;  // also NaN
  if (value >= static_cast<float>(kMaxClientSide)) return kMaxClientSide;
  return static_cast<int32_t>(value);
}

bool VOZADEzarerWinCEReadInt(const char*& p, int32_t& out) {
  while (*p == ' ' || *p == '\t') p++;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(p, &end, 10);
  if (end == p || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<int32_t>(value);
  p = end;
  while (*p == ' ' || *p == '\t') p++;
  return true;
}

}  // namespace

bool VOZADEzarerParsePlacement(const char* text, TWinRect& client) {
  if (!text) return false;
  int32_t values[5];
  const char* p = text;
  for (int32_t i = 0; i < 5; i++) {
    if (!VOZADEzarerWinCEReadInt(p, values[i])) return false;
    if (i < 4) {
      if (*p != ',') return false;
      p++;
    }
  }
  if (*p != '\0') return false;
  const int32_t mode = values[0], x = values[1], y = values[2], width = values[3], height = values[4];
  if (mode != 1 || x <= 0 || y <= 0 || width <= 50 || height <= 50) return false;
  if (width > kMaxClientSide || height > kMaxClientSide) return false;
  client = {x, y, x + width, y + height};
  return true;
}

// ---- Construction ----------------------------------------------------------------------------

TVOZADEzarerWinCE::TVOZADEzarerWinCE(void* instance, const char* className, const char* title, int32_t mode,
                                     float zoom, int32_t fixedWidth, int32_t fixedHeight, int32_t windowX,
                                     int32_t windowY, int32_t keyboardKind_, const char* placementText,
                                     const char* splashFile)
    : instanceHandle(instance), nativeMessages_(5, 5, true) {
  current = this;
  if (mode == 0) mode = 2;
  elementCounter = 0;
  fixedScreenWidth = fixedWidth;
  fixedScreenHeight = fixedHeight;
  initialWindowX = windowX;
  initialWindowY = windowY;
  keyboardKind = keyboardKind_;
  platformKind = 1;
  windowMode = 0;

  // Skins packed as archives and the desktop clipboard serve the engine from the start.
  InstalaManejadorCSkin();
  Clipboard_SetRoute(&PlatformClipboardSetText, &PlatformClipboardGetText, nullptr);

  window_ = CreateMainWindow(className ? className : "", title ? title : "", &TVOZADEzarerWinCE::WindowProcedure, this);
  if (window_ == kNoWindow) return;

  configuration.screenDpi = static_cast<float>(GetLogicalDpi());
  if (zoom == 0.0f) {
    const float scale = configuration.designDpi > 0 ? configuration.screenDpi / configuration.designDpi : 1.0f;
    configuration.skinScale = scale > 1.0f ? scale : 1.0f;
  } else if (zoom == -1.0f) {
    configuration.scaleByDpi = true;
    configuration.skinScale = 1.0f;
  } else if (zoom == -2.0f) {
    configuration.scaleByScreenSize = true;
    configuration.skinScale = 1.0f;
  } else {
    // A zoom that is not a usable scale (negative, NaN) counts as 1.
    configuration.skinScale = zoom > 0.0f ? zoom : 1.0f;
  }

  if (mode == 1 || mode == 4) {
    mode = 1;
    PlaceWindow(zoom, placementText);
  } else if (mode == 2 || mode == 3) {
    // A maximised or full-screen window's pages take the window's size.
    fixedScreenWidth = 0;
    fixedScreenHeight = 0;
  }

  if (splashFile && *splashFile) {
    if (ShowSplash(splashFile)) {
      windowMode = mode;  // HideSplash applies it
    } else {
      SetWindowMode(mode, true);
    }
  } else {
    SetWindowMode(mode, true);
  }

  SetTimer(window_, kTickTimerId, kTickPeriodMs);
  PostMessage(window_, WM_TIMER, kTickTimerId, 0);
}

void TVOZADEzarerWinCE::PlaceWindow(float zoom, const char* placementText) {
  int32_t screenWidth = 0, screenHeight = 0;
  GetScreenSize(screenWidth, screenHeight);
  const bool wide = screenWidth > screenHeight;
  int32_t width = wide ? 800 : 600;
  int32_t height = wide ? 600 : 800;
  // A negative zoom (the scale-by modes) sizes the window as given, like a zoom of 0.
  const float divisor = zoom > 0.0f ? zoom : 1.0f;
  if (fixedScreenWidth) width = ClampSide(static_cast<float>(fixedScreenWidth) / divisor);
  if (fixedScreenHeight) height = ClampSide(static_cast<float>(fixedScreenHeight) / divisor);

  TWinRect client;
  client.left = (screenWidth - width) / 2;
  client.top = (screenHeight - height) / 2;
  if (initialWindowX != -1) client.left = initialWindowX;
  if (initialWindowY != -1) client.top = initialWindowY;
  client.right = client.left + width;
  client.bottom = client.top + height;
  if (initialWindowX == -1 && initialWindowY == -1 && !fixedScreenWidth && !fixedScreenHeight) {
    TWinRect saved;
    if (VOZADEzarerParsePlacement(placementText, saved)) client = saved;
  }

  placedWidth_ = client.Width();
  placedHeight_ = client.Height();
  TWinRect outer = client;
  AdjustWindowRect(outer);
  // A window whose frame starts above or left of the screen is moved back onto it, keeping
  // its size, so that its caption can be reached.
  if (outer.top < 0) {
    outer.bottom += 10 - outer.top;
    outer.top = 10;
  }
  if (outer.left < 0) {
    outer.right += 10 - outer.left;
    outer.left = 10;
  }
  MoveWindow(outer);
}

TVOZADEzarerWinCE::~TVOZADEzarerWinCE() {
  if (window_ != kNoWindow) {
    KillTimer(window_, kTickTimerId);
    KillTimer(window_, kFrameTimerId);
  }
  if (splash_.shown) HideSplashWindow();
  splash_.shown = false;
  delete splash_.bitmap;
  splash_.bitmap = nullptr;
  if (window_ != kNoWindow) DestroyMainWindow();
  window_ = kNoWindow;
  nativeMessages_.Clear(true);
  Clipboard_SetRoute(nullptr, nullptr, nullptr);
  if (current == this) current = nullptr;
}

// ---- Message loop ------------------------------------------------------------------------------

void TVOZADEzarerWinCE::RunMessageLoop(int32_t depth) {
  while (!ModalLoopDone(depth)) {
    TMsg msg;
    if (pressed || IsAnimating()) {
      if (!continuousFrames_ && window_ != kNoWindow) {
        continuousFrames_ = SetTimer(window_, kFrameTimerId, kFramePeriodMs);
      }
      if (PeekMessage(msg, true)) {
        if (msg.message == WM_QUIT) {
          OnQuit();
          break;
        }
        if (msg.message == WM_PAINT && msg.window == window_) {
          ValidateWindow(window_);  // the continuous repaints cover it
          continue;
        }
        DispatchMessage(msg);
        continue;
      }
      Invalidate(1);
      // A paint asked for while this frame was painted is the next frame's: the loop waits for
      // the frame timer or the next input, whichever comes first, instead of painting again at
      // once (which would spin without end while a page asks for a paint as it paints).
      if (pressed || IsAnimating()) ValidateWindow(window_);
      if (!GetMessage(msg)) {
        OnQuit();
        break;
      }
      if (msg.message == WM_PAINT && msg.window == window_) {
        ValidateWindow(window_);
        continue;
      }
      DispatchMessage(msg);
    } else {
      if (continuousFrames_) {
        KillTimer(window_, kFrameTimerId);
        continuousFrames_ = false;
      }
      if (!GetMessage(msg)) {
        OnQuit();
        break;
      }
      DispatchMessage(msg);
    }
  }
}

void TVOZADEzarerWinCE::OnWindowSize(int32_t width, int32_t height) {
  if (!fixedScreenWidth && !fixedScreenHeight) return;
  if (width <= 0 || height <= 0) return;
  if (width == placedWidth_ && height == placedHeight_) return;
  fixedScreenWidth = 0;
  fixedScreenHeight = 0;
}

void TVOZADEzarerWinCE::OnQuit() {
  // No more messages will come (the quit message, or the platform's input has ended): every
  // loop must end, so the engine exits.
  if (continuousFrames_) {
    KillTimer(window_, kFrameTimerId);
    continuousFrames_ = false;
  }
  if (!exiting) Exit();
  exiting = true;
}

intptr_t TVOZADEzarerWinCE::WindowProcedure(void* user, THandleWnd window, uint32_t message, uintptr_t wParam,
                                            intptr_t lParam) {
  auto* engine = user ? static_cast<TVOZADEzarerWinCE*>(user) : current;
  return engine ? engine->WindowProc(window, message, wParam, lParam) : 0;
}

intptr_t TVOZADEzarerWinCE::WindowProc(THandleWnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  TVOZADEzarerEventScope scope(this);
  const int32_t x = XFromLParam(lParam);
  const int32_t y = YFromLParam(lParam);
  switch (message) {
    case WM_DESTROY:
      Exit();
      PostQuitMessage(0);
      return 0;

    case WM_MOVE: {
      int32_t ox = 0, oy = 0;
      ClientToScreen(ox, oy);
      configuration.windowX = ox;
      configuration.windowY = oy;
      OnWindowPlacementChanged();
      return 0;
    }

    case WM_SIZE: {
      int32_t ox = 0, oy = 0;
      ClientToScreen(ox, oy);
      if (wParam != SIZE_MINIMIZED) OnWindowSize(x, y);
      OnSize(ox, oy, x, y);
      if (wParam != SIZE_MINIMIZED) {
        // Every page of the stack, not only the top one, takes the new size now: a page
        // uncovered later must not show the old layout clipped or with blank areas.
        for (int32_t i = 0; i < pages.Count(); i++) {
          TVOZADEzarerElementPage* page = pages.At(i);
          if (page && !page->closed && !page->parent) page->Layout();
        }
        Invalidate(0);
      }
      // Size reports arrive through the queue: one that no longer matches the window's state
      // is stale and leaves the mode alone. While the splash defers the mode, the window's
      // own reports do not replace it either.
      if (splash_.shown) return 0;
      const TShowMode state = GetWindowShowMode();
      int32_t next = windowMode;
      if (wParam == SIZE_MAXIMIZED && (state == TShowMode::Maximised || state == TShowMode::FullScreen)) {
        if (windowMode != 2 && windowMode != 3) next = 2;
      } else if (wParam == SIZE_MINIMIZED && state == TShowMode::Minimised) {
        next = 4;
      } else if (wParam == SIZE_RESTORED && state == TShowMode::Normal) {
        // Mode 5 is a restored window as well (kept on top).
        if (windowMode != 5) next = 1;
      }
      if (next != windowMode) {
        savedWindowMode = windowMode;
        windowMode = next;
        OnWindowPlacementChanged();  // the host keeps the mode the window system chose
      }
      return 0;
    }

    case WM_ERASEBKGND:
    case WM_COMMAND:
    case kIgnoredMessage976:
    case kIgnoredMessage977:
      return 0;

    case WM_ACTIVATE: {
      const uintptr_t state = wParam & 0xFFFF;
      if (state != WA_INACTIVE) {
        if (state == WA_ACTIVE && (windowMode == 0 || windowMode == 4)) {
          SetWindowMode(savedWindowMode, false);
        } else if (state == WA_ACTIVE && windowMode == 1) {
          SetWindowMode(1, false);
        } else if (windowMode == 3 || windowMode == 5) {
          const int32_t mode = windowMode;
          windowMode = 0;
          SetWindowMode(mode, false);
        }
      }
      Wake();
      return 0;
    }

    case WM_SETFOCUS:
      hasFocus = true;
      return 0;
    case WM_KILLFOCUS:
      hasFocus = false;
      return 0;

    case WM_PAINT:
      ValidateWindow(window_);
      PaintWindow();
      return 0;

    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      wakeUpX = wakeUpY = -1;
      wakeUpKey = static_cast<int32_t>(wParam);
      if (callbackWakeUpClick && callbackWakeUpClick(callbackUserData)) return 1;
      OnKeyDown(static_cast<int32_t>(wParam));
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      OnKeyUp(static_cast<int32_t>(wParam));
      return 0;
    case WM_CHAR:
      OnChar(static_cast<int32_t>(wParam));
      return 0;

    case WM_TIMER:
      if (wParam == kTickTimerId) OnTimer();
      return 0;

    case WM_LBUTTONDOWN:
      wakeUpX = x;
      wakeUpY = y;
      wakeUpKey = 0;
      if (callbackWakeUpClick && callbackWakeUpClick(callbackUserData)) {
        swallowedClick = true;
        return 0;
      }
      SetCapture();
      OnMouseDown(x, y, 0, 0);
      return 0;
    case WM_LBUTTONUP:
      if (swallowedClick) {
        swallowedClick = false;
        return 0;
      }
      ReleaseCapture();
      OnMouseUp(x, y, 0, 0);
      return 0;
    case WM_RBUTTONDOWN:
      OnMouseDown(x, y, 1, 0);
      return 0;
    case WM_RBUTTONUP:
      OnMouseUp(x, y, 1, 0);
      return 0;
    case WM_MBUTTONDOWN:
      OnMouseDown(x, y, 15, 0);
      return 0;
    case WM_MBUTTONUP:
      OnMouseUp(x, y, 15, 0);
      return 1;

    case WM_MOUSEMOVE: {
      if (swallowedClick) return 0;
      const int32_t code = (wParam & MK_MBUTTON) ? 15 : (wParam & MK_RBUTTON) ? 1 : (wParam & MK_LBUTTON) ? 0 : -1;
      OnMouseMove(x, y, code, 0);
      return 0;
    }

    case WM_MOUSEWHEEL: {
      int32_t cx = x, cy = y;
      ScreenToClient(cx, cy);
      OnMouseWheel(cx, cy, HighWordSigned(wParam));
      return 0;
    }

    case WM_DROPFILES:
    case WM_DRAGOVERFILES: {
      TDropData drop;
      bool accepted = false;
      if (DragQueryDrop(wParam, drop)) {
        drop.isDrop = message == WM_DROPFILES;
        accepted = DeliverDrop(drop);
      }
      if (message == WM_DRAGOVERFILES) SetDropEffect(accepted);
      DragFinish(wParam);
      return 0;
    }

    default:
      break;
  }

  // Everything else: the window messages that elements registered, then the default action.
  if (pages.Count() > 0 && DeliverNativeMessage(message, wParam, lParam)) return 0;
  if (message == WM_CLOSE) {
    // The default action of closing: the window goes and the engine exits.
    KillTimer(window_, kTickTimerId);
    KillTimer(window_, kFrameTimerId);
    continuousFrames_ = false;
    WindowProc(window_, WM_DESTROY, 0, 0);
    DestroyMainWindow();
    window_ = kNoWindow;
  }
  return 0;
}

// ---- Painting ------------------------------------------------------------------------------------

void TVOZADEzarerWinCE::PaintWindow() {
  if (pages.Count() == 0 || window_ == kNoWindow) return;
  const bool openGl = IsOpenGlRequired();
  if (busyMode && !openGl) {
    PaintBusyHourglass();
    return;
  }
  backBuffer.fAncho = static_cast<float>(configuration.screenWidth);
  backBuffer.fAlto = static_cast<float>(configuration.screenHeight);
  TWindowSurface surface;
  if (!backBuffer.BeginPaintDBuffer(&surface, &window_, backBufferMode, 1)) return;
  Paint();
  backBuffer.EndPaintDBuffer(backBuffer.GetClientRect());
}

void TVOZADEzarerWinCE::Invalidate(int32_t mode) {
  if (paintSuspended) return;
  if (window_ == kNoWindow) return;
  InvalidateWindow(window_);
  if ((mode == 1 || mode == 2) && !paintingNow) {
    ValidateWindow(window_);
    PaintWindow();
  }
}

void TVOZADEzarerWinCE::InvalidateElement(TVOZADEzarerElement* element) {
  if (paintSuspended) {
    repaintRequested = true;
    return;
  }
  bool shown = false;
  for (int32_t i = 0; i < pages.Count() && !shown; i++) shown = pages.At(i)->loaded && pages.At(i)->visible;
  if (!shown || !element || window_ == kNoWindow) return;
  TVOZADEzarerElementPage* top = GetTopPage();
  if (element->GetPage() != top) return;
  top->partialRepaintElement = nullptr;
  if (top->closed) {
    PostMessage(window_, WM_PAINT, 0, 0);
  } else {
    InvalidateWindow(window_);
  }
}

void TVOZADEzarerWinCE::Wake() {
  if (window_ != kNoWindow) PostMessage(window_, WM_TIMER, kTickTimerId, 0);
}

// ---- Window modes, title, error box, zoom, termination -------------------------------------------

void TVOZADEzarerWinCE::SetWindowMode(int32_t mode, bool force) {
  if (mode == windowMode && !force) return;
  savedWindowMode = windowMode;
  windowMode = mode;
  if (window_ == kNoWindow) return;
  switch (mode) {
    case 1:
      SetWindowTopmost(false);
      SetWindowShowMode(TShowMode::Normal);
      break;
    case 2:
      SetWindowTopmost(false);
      SetWindowShowMode(TShowMode::Maximised);
      break;
    case 3:
      SetWindowShowMode(TShowMode::FullScreen);
      break;
    case 4:
      SetWindowShowMode(TShowMode::Minimised);
      break;
    case 5:
      SetWindowShowMode(TShowMode::Normal);
      SetWindowTopmost(true);
      break;
    default:
      break;  // another mode changes only the members
  }
  // The host learns the new mode at once: a change to or from full screen need not change
  // the window's size (a maximised window on a screen without panels), so no size report
  // would tell it.
  OnWindowPlacementChanged();
}

void TVOZADEzarerWinCE::SetTitle(const char* title) { SetWindowTitle(title ? title : ""); }

void TVOZADEzarerWinCE::ShowErrorMessage(const char* text, const char* title) {
  HideSplash();
  ShowErrorMessageBox(text ? text : "", title ? title : "");
}

void TVOZADEzarerWinCE::SetZoom(float scale) {
  // -1 and -2 choose the rules that follow the screen, as they do at construction: the scale
  // is taken from the screen now shown, and the window keeps its size (it is what the scale
  // follows). Any other zoom is a scale of its own that no later size change overrides.
  const bool byDpi = scale == -1.0f;
  const bool bySize = scale == -2.0f;
  configuration.scaleByDpi = byDpi;
  configuration.scaleByScreenSize = bySize;
  if (byDpi || bySize) {
    scale = TVOZADEzarerUnits::ComputeSkinScale(configuration.screenWidth, configuration.screenHeight,
                                                configuration.screenDpi, configuration.designDpi, byDpi, bySize,
                                                1.0f, configuration.designScreenWidth,
                                                configuration.designScreenHeight);
  } else if (scale == 0.0f) {
    configuration.screenDpi = static_cast<float>(GetLogicalDpi());
    const float automatic = configuration.designDpi > 0 ? configuration.screenDpi / configuration.designDpi : 1.0f;
    scale = automatic > 1.0f ? automatic : 1.0f;
  }
  if (!(scale > 0.0f)) scale = 1.0f;  // negative or NaN: no usable scale
  if (scale == configuration.skinScale) return;
  configuration.skinScale = scale;
  if (!byDpi && !bySize && (windowMode == 1 || windowMode == 5) && window_ != kNoWindow) {
    TWinRect outer;
    if (GetWindowRect(outer)) {
      if (scale > 1.0f) {
        outer.right = outer.left + ClampSide(static_cast<float>(outer.Width()) * scale);
        outer.bottom = outer.top + ClampSide(static_cast<float>(outer.Height()) * scale);
      } else {
        configuration.skinScale = 1.0f;
        outer.right -= outer.Width() / 2;
        outer.bottom -= outer.Height() / 2;
      }
      MoveWindow(outer);
    }
  }
  DString skin = configuration.skinName;
  const DString theme = configuration.themeName;
  const DString secondTheme = configuration.secondThemeName;
  DString error;
  if (!skin.IsEmpty() && LoadSkin(skin, theme.c_str(), secondTheme.c_str(), theme.c_str(), error)) {
    if (TVOZADEzarerElementPage* top = GetTopPage())
      if (!VOZADEzarerHoldRebuild(*this, top)) top->Reload();
  }
  Invalidate(0);
}

void TVOZADEzarerWinCE::Terminate() {
  if (OnOffscreenBackend()) {
    terminateRequested = true;
    exiting = true;
    Wake();
    return;
  }
  std::_Exit(-1);
}

bool TVOZADEzarerWinCE::SetScreenRotation(int32_t degrees) {
  TVOZADEzarer::SetScreenRotation(degrees);
  return true;
}
