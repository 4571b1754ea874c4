// TVOZADEzarerWinCE: the splash window, drops onto the window, the clipboard, the monitor's
// physical resolution, window messages registered by elements, and the busy hourglass.
#include <utility>
#include <vector>

#include "DibIGformat.h"
#include "Edid.h"
#include "elements/Element.h"
#include "elements/ElementPage.h"
#include "IDC.h"
#include "NomFitx.h"
#include "Services.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

// The splash colour key: magenta.
constexpr uint32_t kSplashKey = 0xFF00FFu;
// Side of the busy hourglass drawn over the last frame.
constexpr int32_t kHourglassSide = 48;

// Presents a 32-bit bitmap on the main window, whatever its row order.
void PresentBitmap(TDibIG& frame) {
  if (!frame.IsValid() || frame.GetBits() != 32) return;
  if (!frame.IsTopDown()) frame.SetYDirection(false);
  PresentFrame(frame.GetRow(0), frame.GetWidth(), frame.GetAbsHeight(), frame.GetRowSize());
}

}  // namespace

// ---- Splash --------------------------------------------------------------------------------

bool TVOZADEzarerWinCE::ShowSplash(const char* file) {
  if (window_ != kNoWindow) SetWindowShowMode(TShowMode::Hidden);
  if (splash_.shown) {
    HideSplashWindow();
    splash_.shown = false;
  }
  delete splash_.bitmap;
  splash_.bitmap = nullptr;
  if (!file || !*file) return false;

  auto* bitmap = new TDibIGformat();
  DString error;
  if (!bitmap->Lee(TStringNomFitx(file), &error) || !bitmap->IsValid()) {
    delete bitmap;
    return false;
  }
  const int32_t width = bitmap->GetWidth();
  const int32_t height = bitmap->GetAbsHeight();

  // The picture over magenta: what the picture leaves transparent is see-through.
  TDibIG frame;
  if (!frame.Create(width, -height, 32)) {
    delete bitmap;
    return false;
  }
  frame.Fill(TColorIG(kSplashKey), 255);
  {
    IDCdir idc;
    idc.fAncho = static_cast<float>(width);
    idc.fAlto = static_cast<float>(height);
    if (idc.BeginPaintDBuffer(&frame)) {
      const TRectIG all(0, 0, width, height);
      idc.StretchDIBits_Transparent(all, all, bitmap);
      idc.EndPaintDBuffer();
    }
  }

  // Centred on the work area; a picture larger than it hangs over both sides evenly.
  const TWinRect area = GetWorkArea();
  const int32_t x = area.left + (area.Width() - width) / 2;
  const int32_t y = area.top + (area.Height() - height) / 2;
  if (!ShowSplashWindow(frame.GetRow(0), width, height, frame.GetRowSize(), x, y)) {
    delete bitmap;
    return false;
  }
  splash_.bitmap = bitmap;
  splash_.width = width;
  splash_.height = height;
  splash_.shown = true;
  return true;
}

bool TVOZADEzarerWinCE::HideSplash() {
  if (!splash_.shown) return false;
  const int32_t mode = windowMode;
  windowMode = 0;
  SetWindowMode(mode, false);
  HideSplashWindow();
  splash_.shown = false;
  delete splash_.bitmap;
  splash_.bitmap = nullptr;
  return true;
}

// ---- Clipboard and screen ------------------------------------------------------------------

void TVOZADEzarerWinCE::SetClipboardText(const char* text) { Clipboard_SetTextBuf(text ? text : ""); }

DString TVOZADEzarerWinCE::GetClipboardText() {
  DString text;
  Clipboard_GetTextBuf(text);
  return text;
}

int32_t TVOZADEzarerWinCE::GetPhysicalDpi() {
  physicalDpiX = -1;
  physicalDpiY = -1;
  int32_t widthMm = 0, heightMm = 0;
  if (GetMonitorSizeMm(widthMm, heightMm)) {
    int32_t width = 0, height = 0;
    GetScreenSize(width, height);
    physicalDpiX = PhysicalDpiFromMm(width, widthMm);
    physicalDpiY = PhysicalDpiFromMm(height, heightMm);
  }
  return physicalDpiY;
}

// ---- Native messages -----------------------------------------------------------------------

void TVOZADEzarerWinCE::RegisterNativeMessage(uint32_t message, const char* command, TVOZADEzarerElement* target) {
  auto* record = new NativeMessageCommand();
  record->message = static_cast<int32_t>(message);
  record->command = command ? command : "";
  record->element = target;
  record->uniqueId = target ? target->uniqueId : 0;
  nativeMessages_.Add(record);
}

void TVOZADEzarerWinCE::UnregisterNativeMessage(uint32_t message, TVOZADEzarerElement* target) {
  for (int32_t i = 0; i < nativeMessages_.Count(); i++) {
    const NativeMessageCommand* record = nativeMessages_.At(i);
    if (record->message == static_cast<int32_t>(message) && record->element == target) {
      nativeMessages_.RemoveAndDelete(i);
      return;
    }
  }
}

void TVOZADEzarerWinCE::UnregisterNativeMessage(uint32_t message) {
  for (int32_t i = nativeMessages_.Count() - 1; i >= 0; i--) {
    if (nativeMessages_.At(i)->message == static_cast<int32_t>(message)) nativeMessages_.RemoveAndDelete(i);
  }
}

bool TVOZADEzarerWinCE::DeliverNativeMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (pages.Count() == 0) return false;
  // The targets first: a handler may register or unregister records meanwhile.
  std::vector<std::pair<int32_t, DString>> targets;
  std::vector<TVOZADEzarerElement*> elements;
  for (int32_t i = 0; i < nativeMessages_.Count(); i++) {
    const NativeMessageCommand* record = nativeMessages_.At(i);
    if (record->message != static_cast<int32_t>(message) || !record->element) continue;
    targets.emplace_back(record->uniqueId, record->command);
    elements.push_back(record->element);
  }
  bool delivered = false;
  for (size_t i = 0; i < targets.size(); i++) {
    // Only an element that still belongs to an open page is reached: a page that went away
    // without unregistering leaves a record that must not be followed.
    TVOZADEzarerElement* element = nullptr;
    for (int32_t p = 0; p < pages.Count() && !element; p++) {
      TVOZADEzarerElementPage* page = pages.At(p);
      if (page == elements[i] || page->FindByUniqueId(targets[i].first) == elements[i]) element = elements[i];
    }
    if (!element) continue;
    TVOZADEzarerCommand command(nullptr, targets[i].second.c_str());
    command.firstValue = static_cast<int32_t>(wParam);
    command.secondValue = static_cast<int32_t>(lParam);
    command.result = false;
    element->OnCommand(command);
    delivered = true;
  }
  return delivered;
}

// ---- Drops ---------------------------------------------------------------------------------

bool TVOZADEzarerWinCE::DeliverDrop(const TDropData& drop) {
  TVOZADEzarerElementPage* page = GetTopPage();
  if (!page) return false;
  TVOZADEzarerElement* target = page->HitTest(drop.x, drop.y);
  if (!target) target = page;
  VectorS<TStringNomFitx> files(static_cast<int>(drop.files.size()) + 1, 10);
  for (const std::string& file : drop.files) files.Add(TStringNomFitx(file.c_str()));
  return target->OnDragDrop(drop.x, drop.y, &files, DString(drop.text.c_str()), drop.isDrop);
}

// ---- Busy hourglass ------------------------------------------------------------------------

void TVOZADEzarerWinCE::PaintBusyHourglass() {
  TDibIG* sand = resourceManager.GetBitmap("commonSandClock");
  const TDibIG& last = backBuffer.GetBackBuffer();
  if (!sand || !sand->IsValid() || !last.IsValid()) return;
  // The back buffer keeps the last frame; the hourglass goes over a copy of it.
  TDibIG frame;
  if (!frame.CopyFrom(last)) return;
  const int32_t width = frame.GetWidth();
  const int32_t height = frame.GetAbsHeight();
  {
    IDCdir idc;
    idc.fAncho = static_cast<float>(width);
    idc.fAlto = static_cast<float>(height);
    if (!idc.BeginPaintDBuffer(&frame)) return;
    const int32_t left = (width - kHourglassSide) / 2;
    const int32_t top = (height - kHourglassSide) / 2;
    idc.Rectangle(left, top, left + kHourglassSide, top + kHourglassSide);
    idc.StretchDIBits(TRectIG(left, top, left + kHourglassSide, top + kHourglassSide),
                      TRectIG(0, 0, sand->GetWidth(), sand->GetAbsHeight()), sand, IDC_SRCCOPY);
    idc.EndPaintDBuffer();
  }
  PresentBitmap(frame);
}
