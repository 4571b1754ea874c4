#include "map/GadgetVisor2D.h"

#include <algorithm>

#include "CommandNumbers.h"
#include "KeyCodes.h"
#include "OndrelApp.h"
#include "core/VOZADEzarer.h"
#include "map/MapViewerLink.h"
#include "map/ViewerControl.h"

namespace {
// An arrow moves the map by an eighth of the gadget, and never by less than a drag the viewer
// tells from a tap.
constexpr int32_t kGadgetVisor2DKeySteps = 8;
constexpr int32_t kGadgetVisor2DMinKeyStep = 24;
}  // namespace

TGadgetVisor2D::TGadgetVisor2D(TOndrelApp* app_) : app(app_) {
  onContextMenuCommand = "";
  isFocusable = true;
}

TGadgetVisor2D::~TGadgetVisor2D() = default;

TPointIG TGadgetVisor2D::MarkerPoint(const TRectIG& screen, const char* setting, bool landscape, bool rightToLeft) {
  DString text(setting ? setting : "");
  VectorS<DString> parts;
  text.Separa_En_Palabras(";", parts);
  if (parts.Count() != 4) return TPointIG(0, 0);
  const int32_t px = parts.At(landscape ? 2 : 0)->atoi();
  const int32_t py = parts.At(landscape ? 3 : 1)->atoi();
  const int32_t across = px * (screen.right - screen.left) / 100;
  // A right-to-left layout mirrors the whole screen, the map's own box included: the
  // percentage counts from the box's right edge.
  return TPointIG(rightToLeft ? screen.right - across : screen.left + across,
                  py * (screen.bottom - screen.top) / 100 + screen.top);
}

void TGadgetVisor2D::SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) {
  TVOZADEzarerElementCanvas::SetBounds(left_, top_, width_, height_);
  PlaceMarker();
}

void TGadgetVisor2D::FollowScreenPosition() {
  TRectIG now;
  GetScreenRect(now);
  if (now.left != screenRect.left || now.top != screenRect.top || now.right != screenRect.right ||
      now.bottom != screenRect.bottom) {
    PlaceMarker();
    return;
  }
  // The viewer serves every map gadget: another one (a show-in-map page) may have put the
  // marker into its own box since.
  TMapViewerLink* viewer = app->MapViewer();
  if (markerPlaced && (viewer->markerPoint != marker || viewer->middlePoint != middle))
    viewer->SetPixelPosMobile(middle, marker);
}

void TGadgetVisor2D::PlaceMarker() {
  GetScreenRect(screenRect);
  markerPlaced = false;
  if (width <= 0 || height <= 0 || !engine) return;
  int32_t kind = 0, on = 0;
  uint8_t shown = 0, enabledOut = 0;
  app->CommandState(269, "", &kind, &on, &shown, &enabledOut);
  const bool view3D = on != 0;
  const TVOZADEzarerConfiguration& config = engine->configuration;
  const DString& setting = view3D && fullScreen  ? config.carMapPosition3DFullScreen
                           : view3D              ? config.carMapPosition3D
                           : fullScreen          ? config.carMapPositionFullScreen
                                                 : config.carMapPosition;
  marker = MarkerPoint(screenRect, setting.c_str(), config.landscape, config.rightToLeft);
  middle = TPointIG(marker.x, (screenRect.bottom - screenRect.top) / 2 + screenRect.top);
  markerPlaced = true;
  app->MapViewer()->SetPixelPosMobile(middle, marker);
}

void TGadgetVisor2D::Paint(IDC* idc, int32_t originX, int32_t originY) {
  FollowScreenPosition();
  TVOZADEzarerElementCanvas::Paint(idc, originX, originY);
  const TVOZADEzarerBorder& border = borders[GetPaintState()];
  const int32_t b = border.width;
  TRectIG inner(originX + left + padding.GetLeft() + b, originY + top + padding.GetTop() + b,
                originX + left + width - padding.GetRight() - b, originY + top + height - padding.GetBottom() - b);
  const float scale = TVOZADEzarerElement::SkinScale() * elementScale;
  app->MapViewer()->RepintateI(idc, inner, engine && engine->zoomHeld, scale);
  if (engine) engine->zoomHeld = false;
}

void TGadgetVisor2D::OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t) {
  FollowScreenPosition();
  // The pointer chooses where it taps: the cross the keys put at the centre goes.
  if (crossByKeys && button == 0) {
    crossByKeys = false;
    if (viewercontrol::IsOn(app, kCommandMapCursor)) viewercontrol::Run(app, kCommandMapCursor);
  }
  moved = 0;
  contextMenuOfPress = false;
  doubleTapOfPress = false;
  const int32_t X = x + screenRect.left, Y = y + screenRect.top;
  TMapViewerLink* viewer = app->MapViewer();
  if (button == 0 && viewer->PressOpensContext()) {
    bool handled = false;
    OnContextMenu(x, y, handled);
  } else {
    viewer->SetLastPress(X, Y);
    viewer->MouseDown(X, Y, button + 1, 0.0);
    Invalidate();
  }
  lastPressX = X;
  lastPressY = Y;
}

void TGadgetVisor2D::OnMouseMove(int32_t x, int32_t y, int32_t button, bool& handled, uint32_t) {
  FollowScreenPosition();
  moved = 1;
  app->MapViewer()->MouseMove(x + screenRect.left, y + screenRect.top, button + 1, 0.0);
  handled = true;
  Invalidate();
}

void TGadgetVisor2D::OnMouseWheel(int32_t x, int32_t y, int32_t delta) {
  FollowScreenPosition();
  moved = 1;
  TPointIG point(x + screenRect.left, y + screenRect.top);
  // A point below the gadget (the wheel outside its rectangle) zooms around its middle.
  if (point.y > screenRect.bottom) point.y = screenRect.top + (screenRect.bottom - screenRect.top) / 2;
  app->MapViewer()->ZoomWheel(-delta, point);
  Invalidate();
}

void TGadgetVisor2D::OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) {
  FollowScreenPosition();
  const int32_t X = x + screenRect.left, Y = y + screenRect.top;
  TMapViewerLink* viewer = app->MapViewer();
  viewer->SetLastPress(X, Y);
  const int32_t tolerance = app->Engine().Config().toleranciaToque.GetValor();
  const auto near = [&](int32_t a, int32_t b) { return (a > b ? a - b : b - a) < 2 * tolerance; };
  // A long press has opened the context menu before its release arrives: the release then
  // belongs to the menu, and the tool bar stays as it was.
  const bool tap =
      button == 0 && near(X, lastPressX) && near(Y, lastPressY) && !contextMenuOfPress && !doubleTapOfPress;
  contextMenuOfPress = false;
  doubleTapOfPress = false;
  const bool toolMode = engine && engine->toolMode;
  if (tap && !onCommand.IsEmpty() && !toolMode && viewer->InteractionMode() != 26) {
    if (WaitsForSecondTap()) {
      tapPending = true;
      pendingX = X;
      pendingY = Y;
      timerInterval = static_cast<uint32_t>(engine->configuration.doubleTapInterval);
      StartTimer();
    } else {
      RaiseCommand(onCommand.c_str(), X, Y, false);
    }
    viewer->MouseUp(X, Y, 1);
  } else if (viewer->InteractionMode() == 19) {
    RaiseCommand(onCommand.c_str(), X, Y, false);
  } else {
    viewer->MouseUp(X, Y, button + 1);
  }
  viewer->NotifyRelease(1);
  Invalidate();
  handled = button == 0 ? moved != 0 : false;
  moved = 0;
}

void TGadgetVisor2D::OnGesture(int32_t x, int32_t y, double) {
  FollowScreenPosition();
  if (!app->Engine().Config().dobleClick.GetValor()) return;
  // The two presses are one zoom: the first one's tap is dropped, the second's release is no tap.
  tapPending = false;
  StopTimer();
  doubleTapOfPress = true;
  app->MapViewer()->MouseDblClick(x + screenRect.left, y + screenRect.top);
}

bool TGadgetVisor2D::WaitsForSecondTap() const {
  return tapWaitsForDoubleTap && engine && engine->configuration.doubleTapInterval > 0 &&
         app->Engine().Config().dobleClick.GetValor();
}

void TGadgetVisor2D::OnTimer() {
  StopTimer();
  if (!tapPending) return;
  tapPending = false;
  // Tool mode may have come meanwhile (a key, the viewer): the tap then belongs to it.
  if (engine && engine->toolMode) return;
  RaiseCommand(onCommand.c_str(), pendingX, pendingY, false);
}

void TGadgetVisor2D::OnContextMenu(int32_t x, int32_t y, bool& handled) {
  FollowScreenPosition();
  pressed = 1;
  const int32_t X = x + screenRect.left, Y = y + screenRect.top;
  TMapViewerLink* viewer = app->MapViewer();
  if (X != 0 || Y != 0) {
    viewer->SetPressOpensContext(0);
    viewer->SetLastPress(X, Y);
  }
  RaiseCommand(onContextMenuCommand.c_str(), X, Y, false);
  contextMenuOfPress = true;
  handled = true;
  pressed = 0;
}

bool TGadgetVisor2D::OnDragDrop(int32_t x, int32_t y, const VectorS<TStringNomFitx>* files, const DString&,
                                bool isDrop) {
  if (!isDrop) return true;
  if (!files || files->Count() == 0) return false;
  FollowScreenPosition();
  app->MapViewer()->Abre_Archivos(*files, TPointIG(x + screenRect.left, y + screenRect.top), 0);
  return true;
}

// ---- keys ----

TPointIG TGadgetVisor2D::Centre() const {
  return TPointIG((screenRect.left + screenRect.right) / 2, (screenRect.top + screenRect.bottom) / 2);
}

void TGadgetVisor2D::ShowCross() {
  if (viewercontrol::IsOn(app, kCommandMapCursor)) return;
  viewercontrol::Run(app, kCommandMapCursor);
  crossByKeys = true;
}

void TGadgetVisor2D::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  if (!keysChooseCentre || !enabled) {
    TVOZADEzarerElementCanvas::OnKeyDown(key, handled, handled2);
    return;
  }
  if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) {
    FollowScreenPosition();
    ShowCross();
    const int32_t stepX = std::max(kGadgetVisor2DMinKeyStep, (screenRect.right - screenRect.left) / kGadgetVisor2DKeySteps);
    const int32_t stepY = std::max(kGadgetVisor2DMinKeyStep, (screenRect.bottom - screenRect.top) / kGadgetVisor2DKeySteps);
    // The cross goes the arrow's way on the map: the map is dragged the other way under it.
    const int32_t dx = key == VK_LEFT ? stepX : key == VK_RIGHT ? -stepX : 0;
    const int32_t dy = key == VK_UP ? stepY : key == VK_DOWN ? -stepY : 0;
    const TPointIG from = Centre();
    TMapViewerLink* viewer = app->MapViewer();
    viewer->MouseDown(from.x, from.y, 1, 0.0);
    viewer->MouseMove(from.x + dx, from.y + dy, 1, 0.0);
    viewer->MouseUp(from.x + dx, from.y + dy, 1);
    handled = true;
    Invalidate();
    return;
  }
  if (key == VK_RETURN || key == VK_SPACE) {
    pressed = 1;
    handled = true;
    Invalidate();
    return;
  }
  TVOZADEzarerElementCanvas::OnKeyDown(key, handled, handled2);
}

void TGadgetVisor2D::OnKeyUp(int32_t key, bool& handled, int32_t heldMs) {
  if (!keysChooseCentre || !(key == VK_RETURN || key == VK_SPACE) || !pressed) {
    TVOZADEzarerElementCanvas::OnKeyUp(key, handled, heldMs);
    return;
  }
  pressed = 0;
  handled = true;
  FollowScreenPosition();
  ShowCross();
  // The point is the one under the cross, as a tap at the centre would choose it.
  const TPointIG at = Centre();
  app->MapViewer()->SetLastPress(at.x, at.y);
  const DString command = onCommand;  // the handler may change onCommand
  RaiseCommand(command.c_str(), at.x, at.y, true);
  Invalidate();
}
