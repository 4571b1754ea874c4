// TVOZADEzarer: construction and destruction, the neutral bodies of the platform slots and the
// engine-wide queries (animation, memory, focus). The compositor is in Compositor.cpp, the
// input routing in InputRouting.cpp.
#include "core/VOZADEzarer.h"

#include "core/Overlay.h"
#include "core/RebuildHold.h"
#include "elements/Element.h"
#include "elements/ElementPage.h"
#include "Archive.h"
#include "Services.h"

namespace {

// The five on-screen keyboard layouts, each led by its mode character; the symbols layout
// holds the inverted question mark in UTF-8.
const char kKeyboardLayouts[] =
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "|@QWERTYUIOP ASDFGHJKL ZXCVBNM"
    "|@AZERTYUIOP QSDFGHJKLM WXCVBN"
    "|#7894561230-+"
    "|!0123456789-.,;=?\xC2\xBF!\"()\\/%$#@_+";

}  // namespace

TVOZADEzarer::TVOZADEzarer()
    : fontManager(this),
      keysManager(this),
      startTicks(GetTickCountAdv()),
      keyboardLayouts(kKeyboardLayouts),
      pages(5, 5, false),
      resourceManager(this),
      downloadManager(this),
      touchPoints(10, 10),
      postedEvents(10, 10),
      uiThread(std::this_thread::get_id()) {
  TVOZADEzarerConfiguration::current = &configuration;
  TVOZADEzarerElement::liveCount = 0;
  TStringNomFitx fonts("fonts");
  if (fonts.Set_Path_Exe()) extraFontsPath = fonts;
  fontManager.SetBitmapCallback(&TVOZADEzarer::FindBitmapCallback, this);
}

TVOZADEzarer::~TVOZADEzarer() {
  FlushDisposedElements();
  // The download work posts into the queue from its own thread: it must be gone before the
  // queue and its lock are destroyed (they are declared after the download manager).
  downloadManager.Shutdown();
  TRelojTierra::SetCallbackRelojTierra(nullptr, nullptr);
  // The drawing context's text callbacks carry this engine as their user data: take them
  // back so that no later text call reaches a destroyed engine.
  if (IDC::GetFontFunctionCallbacksUser() == this) SetTextCallbacks(false);
  {
    TCriticalSectionUMBEntra guard(queueLock);
    postedEvents.Clear(true);
  }
  delete backgroundSnapshot;
  backgroundSnapshot = nullptr;
  delete belowTopPicture;
  belowTopPicture = nullptr;
  delete overlay;
  overlay = nullptr;
  if (TVOZADEzarerConfiguration::current == &configuration) TVOZADEzarerConfiguration::current = nullptr;
  // The archive of the compiled skin shown is held no longer.
  LiberaArchivoCSkin(this);
}

// ---- Elements that leave the tree while an event is handled ----------------------------------

void TVOZADEzarer::DisposeElement(TVOZADEzarerElement* element) {
  if (!element) return;
  if (eventDepth > 0) {
    disposedElements.push_back(element);
    return;
  }
  delete element;
}

void TVOZADEzarer::FlushDisposedElements() {
  // A destructor may dispose of more elements (a combo box its list): take turns until none
  // is left.
  while (!disposedElements.empty()) {
    std::vector<TVOZADEzarerElement*> batch;
    batch.swap(disposedElements);
    const int32_t depth = eventDepth;
    eventDepth = 0;
    for (TVOZADEzarerElement* element : batch) delete element;
    eventDepth = depth;
  }
  // The outermost handler has returned: rebuilds held for a command it ran may go ahead.
  if (eventDepth == 0) VOZADEzarerReleaseHeldRebuilds(*this);
}

// ---- Small platform slots ------------------------------------------------------------------

void TVOZADEzarer::OnPageCreated(TVOZADEzarerElementPage*) {
  // A page made (or made again) may take the place of one below the top page.
  belowTopChanges++;
  overlayChanges++;
}
void TVOZADEzarer::Wake() {}
bool TVOZADEzarer::HasFocus() { return hasFocus; }
bool TVOZADEzarer::ShowSplash() { return false; }
bool TVOZADEzarer::HideSplash() { return false; }
void TVOZADEzarer::RegisterNativeMessage(uint32_t, const char*, TVOZADEzarerElement*) {}
void TVOZADEzarer::UnregisterNativeMessage(uint32_t) {}
void TVOZADEzarer::PlatformNotify35(intptr_t) {}
bool TVOZADEzarer::PlatformQuery46(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return false; }
bool TVOZADEzarer::CalibrateTouchScreen() { return false; }
bool TVOZADEzarer::CanCalibrateTouchScreen() { return false; }
bool TVOZADEzarer::PlatformQuery50(int32_t*, int32_t*) { return false; }
void TVOZADEzarer::SetZoom(float) {}
void TVOZADEzarer::SetClipboardText(const char*) {}
DString TVOZADEzarer::GetClipboardText() { return DString(); }
bool TVOZADEzarer::PlatformQuery71() { return false; }
void TVOZADEzarer::SetTitle(const char*) {}

void TVOZADEzarer::Exit() {
  if (exitCalled_) return;
  exitCalled_ = true;
  ReleaseFonts();
  exiting = true;
  Invalidate(0);
}

void TVOZADEzarer::Terminate() { exiting = true; }

bool TVOZADEzarer::IsOnRoadMode() {
  if (!callbackCommand) return false;
  bool handled = false;
  callbackCommand(callbackUserData, DString("ZarnEngCommand:OnRoadMode"), DString(), 0, &handled, nullptr);
  return handled;
}

// ---- Engine-wide queries -------------------------------------------------------------------

int32_t TVOZADEzarer::GetMemoryUsage() {
  int64_t total = 1560 + static_cast<int64_t>(fontManager.GetMemoryUsage()) + resourceManager.GetMemorySize();
  for (int32_t i = 0; i < pages.Count(); i++) total += pages.At(i)->GetMemoryUsage();
  return total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
}

bool TVOZADEzarer::IsOpenGlRequired() {
  for (int32_t i = pages.Count() - 1; i >= 0; i--) {
    TVOZADEzarerElementPage* page = pages.At(i);
    if (!page->loaded || !page->visible || page->closed) continue;
    const int32_t answer = page->RequiresOpenGL();
    if (answer > 0) return true;
    if (answer < 0) return false;
    if (page->coversScreen) break;
  }
  auto* setting = dynamic_cast<TvarConfigBool*>(configuration.continuousRenderSetting);
  return setting ? setting->GetValor() : false;
}

bool TVOZADEzarer::IsAnimating() {
  if (pages.Count() == 0 || exiting) return false;
  if (pressed) return true;
  for (int32_t i = pages.Count() - 1; i >= 0; i--) {
    TVOZADEzarerElementPage* page = pages.At(i);
    const int32_t answer = page->NeedsTicks();
    if (answer == 1) return true;
    if (answer != 0 || page->coversScreen) return false;
  }
  return false;
}

bool TVOZADEzarer::WakeIfAnimating() {
  const bool animating = IsAnimating();
  if (animating) Wake();
  return animating;
}

bool TVOZADEzarer::ModalLoopDone(int32_t depth) const { return pages.Count() <= depth || exiting; }

TVOZADEzarerElementPage* TVOZADEzarer::GetTopPage() const {
  return pages.Count() > 0 ? pages.At(pages.Count() - 1) : nullptr;
}

TStringNomFitx TVOZADEzarer::GetSkinFilePath(const char* skin, const char* file) const {
  TStringNomFitx folder;
  folder.Set_Path_y_Fitx(skinsPath.c_str(), skin ? skin : "");
  TStringNomFitx path;
  path.Set_Path_y_Fitx(folder.c_str(), file ? file : "");
  return path;
}
