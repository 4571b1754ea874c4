#include "pages/map/PageMain.h"

#include "EngineCalls.h"
#include "OndrelApp.h"
#include "elements/ElementIFrame.h"
#include "map/MapViewerLink.h"
#include "pages/map/PageMap.h"
#include "pages/files/PageArbolDeDatos.h"
#include "pages/device/PageInitialSteps.h"
#include "window/VOZADEzarerWinCE.h"

TPageMain::TPageMain(TOndrelApp* app_) : TVOZADEzarerElementPage(app_->UI(), "pageMain"), app(app_) {}

void TPageMain::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                       TVOZADEzarerXml*, TFicheroUMB*) {
  mapPage = nullptr;
  LoadFromFile(engine_, page_, parent_, "pageMain");
  Layout();
  frames.Clear(true);
  VectorP<TVOZADEzarerElement> all(5, 5, false);
  CollectDescendants(all, false);
  for (int32_t i = 0; i < all.Count(); i++) {
    auto* frame = dynamic_cast<TVOZADEzarerElementIFrame*>(all.At(i));
    if (!frame) continue;
    frames.Add(frame, -1);
    const bool wide = frame->height < frame->width;
    // A page the rebuild kept for this frame is built again in it.
    std::unique_ptr<TVOZADEzarerPageUserState> state;
    if (TVOZADEzarerElementPage* kept = TakeKeptFrame(frame->id, state)) {
      if (auto* map = dynamic_cast<TPageMap*>(kept)) mapPage = map;
      kept->landscapeOnly = wide;
      kept->portraitOnly = !wide;
      frame->childElements.Add(kept);
      frame->innerPage = kept;
      kept->parent = frame;
      kept->BuildAgain(engine_, frame, std::move(state));
      kept->parent = frame;
      continue;
    }
    TVOZADEzarerElementPage* inner = nullptr;
    if (frame->id == "pageMap") {
      mapPage = new TPageMap(app);
      inner = mapPage;
    } else if (frame->id == "pageArbolDeDatos") {
      inner = new TPageArbolDeDatos(app, EngineCalls::RootElement(app->Engine()), 0, nullptr, false, "", true);
    }
    if (!inner) continue;
    inner->landscapeOnly = wide;
    inner->portraitOnly = !wide;
    engine_->ShowPage(inner, frame, false);
  }
}

void TPageMain::RunOnSelf(const char* name) {
  TVOZADEzarerCommand command(this, name);
  OnCommand(command);
}

void TPageMain::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load") {
    if (mapPage) mapPage->Refresh();
    Invalidate();
    engine->HideSplash();
    RunOnSelf("showPageRadars");
    app->MapViewer()->Carga_AutoOpen2();
  } else if (name == "showPageRadars") {
    RunOnSelf("showPageRadarsEnd");
  } else if (name == "showPageRadarsEnd") {
    RunOnSelf("showPageInitialSteps");
  } else if (name == "showPageInitialSteps") {
    const DString steps = app->Engine().Config().pasosIniciales.GetValor();
    if (steps.c_str()[0] != '\0') {
      auto* page = new TPageInitialSteps(app, steps.c_str());
      page->resultEvent.name = "showPageInitialStepsEnd";
      engine->ShowPage(page);
    } else {
      RunOnSelf("showPageInitialStepsEnd");
    }
  } else if (name == "showPageInitialStepsEnd") {
    chainEnds++;  // the start-up chain ends here
    // A trip the last run left goes on now, unless the continue question dropped it.
    app->Engine().ViajeAlIniciar();
    // What the start found damaged or read back is told now, not over a start-up step's box
    // (the tip, the language, a question): one box at a time. Once a run.
    app->Engine().AvisaRecuperados();
  } else if (name == "splitterMoved" || name == "pageSizeChanged") {
    UpdateFrameOrientation();
  } else if (name == "repaint") {
    Invalidate();
  } else if (name == "refresh" && engine->shuttingDown) {
    ClosePage(true);
  } else if (mapPage) {
    mapPage->OnCommand(command);
  } else {
    command.handled = false;
  }
}

void TPageMain::UpdateFrameOrientation() {
  if (avoidReload || engine->pages.Count() != 1) return;
  for (int32_t i = 0; i < frames.Count(); i++) {
    TVOZADEzarerElementIFrame* frame = *frames.At(i);
    TVOZADEzarerElementPage* inner = frame->innerPage;
    if (!inner) continue;
    const bool wide = frame->width > frame->height;
    if (wide == inner->landscapeOnly && !wide == inner->portraitOnly) continue;
    inner->landscapeOnly = wide;
    inner->portraitOnly = !wide;
    inner->Reload();
    inner->parent = frame;
    return;
  }
}

void TPageMain::RefreshMap() {
  if (mapPage) mapPage->Refresh();
  Invalidate();
}

TVOZADEzarerElementPage* TPageMain::TakeKeptFrame(const DString& frameId,
                                                  std::unique_ptr<TVOZADEzarerPageUserState>& state) {
  for (TKeptFrame& kept : keptFrames_) {
    if (!kept.page || kept.frameId != frameId) continue;
    TVOZADEzarerElementPage* page = kept.page;
    kept.page = nullptr;
    state = std::move(kept.state);
    return page;
  }
  return nullptr;
}

void TPageMain::Reload() {
  const int32_t ticks = NeedsTicks();
  const int32_t l = left, t = top, w = width, h = height;
  // The framed pages stay through the rebuild, as any page's elements are rebuilt: each is
  // taken down with what the user did there before its frame goes, and built again in the
  // new frame of the same id (the map's tool bars stay slid in, the focus on their button).
  keptFrames_.clear();
  for (int32_t i = 0; i < frames.Count(); i++) {
    TVOZADEzarerElementIFrame* frame = *frames.At(i);
    TVOZADEzarerElementPage* inner = frame ? frame->innerPage : nullptr;
    if (!inner || inner->closed) continue;
    TKeptFrame kept;
    kept.frameId = frame->id;
    kept.state = inner->TakeDown();
    const int32_t index = frame->childElements.Find(inner);
    if (index >= 0) frame->childElements.Remove(index);
    frame->innerPage = nullptr;
    kept.page = inner;
    keptFrames_.push_back(std::move(kept));
  }
  mapPage = nullptr;
  Detach();
  Create(app->UI(), this, nullptr, nullptr, nullptr);
  // A page whose frame the new description has not goes.
  for (TKeptFrame& kept : keptFrames_)
    if (kept.page) TVOZADEzarerElement::Dispose(kept.page);
  keptFrames_.clear();
  SetBounds(l, t, w, h);
  SetKeepAlive(ticks != 0);
  Invalidate();
}

int32_t TPageMain::NeedsTicks() { return mapPage ? mapPage->NeedsTicks() : 0; }

void TPageMain::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  // A key the map page does not take climbs from it back to this page: it ends here.
  if (!mapPage || forwarding_) return;
  forwarding_ = true;
  mapPage->OnKeyDown(key, handled, handled2);
  forwarding_ = false;
}

int32_t TPageMain::RequiresOpenGL() {
  return mapPage ? mapPage->RequiresOpenGL() : TVOZADEzarerElementPage::RequiresOpenGL();
}

void TPageMain::OnMouseWheel(int32_t x, int32_t y, int32_t delta) {
  if (forwarding_) return;  // climbed back from the map page
  if (mapPage) {
    forwarding_ = true;
    mapPage->OnMouseWheel(x, y, delta);
    forwarding_ = false;
  } else {
    TVOZADEzarerElement::OnMouseWheel(x, y, delta);
  }
}

void TPageMain::SetKeepAlive(bool value) {
  if (mapPage) mapPage->SetKeepAlive(value);
}

void TPageMain::GetResourceUsage(int32_t& count, int32_t& bytes) const {
  TVOZADEzarerElementPage::GetResourceUsage(count, bytes);
  if (!mapPage) return;
  int32_t mapCount = 0, mapBytes = 0;
  mapPage->GetResourceUsage(mapCount, mapBytes);
  count += mapCount;
  bytes += mapBytes;
}
