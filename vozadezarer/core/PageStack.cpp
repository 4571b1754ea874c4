// TVOZADEzarer: the page stack. Showing pages modally and modelessly, the single-instance
// rules, the slide and cross-fade transitions, closing pages and the exit paths.
#include <cstdint>

#include "DString.h"
#include "elements/Element.h"
#include "elements/ElementBox.h"
#include "elements/ElementPage.h"
#include "Services.h"
#include "core/RebuildHold.h"
#include "core/VOZADEzarer.h"

namespace {

// Length of the page transitions in ms, and the frame ahead that each step aims at.
constexpr int64_t kTransitionMs = 175;
// Added to the elapsed time in every step, so a transition reaches its end values 159 ms after its
// start (159 + 16 = 175).
constexpr int64_t kFrameAheadMs = 16;

// Whether a page may be deleted by the engine once it has left the stack: a modal page is
// deleted by its opener after ShowModal returns, an opener-owned page by its opener.
bool EngineDeletes(const TVOZADEzarerElementPage* page) { return !page->modal && !page->openerOwned; }

}  // namespace

// ---- Showing -------------------------------------------------------------------------------

bool TVOZADEzarer::ApplySingleInstance(TVOZADEzarerElementPage* page) {
  // Runs before the new page joins the stack. Several older pages may be closed on the way, but
  // the first one that refuses the new page ends the search, and pages closed before it stay
  // closed.
  for (int32_t i = 0; i < pages.Count(); i++) {
    TVOZADEzarerElementPage* older = pages.At(i);
    if (older == page) continue;
    switch (older->SingleInstanceMatch(*page)) {
      case TVOZADEzarerElementPage::kSingleInstanceCloseOlder:
        older->ClosePage(true);
        break;
      case TVOZADEzarerElementPage::kSingleInstanceRefuseNew: {
        // The open page shows the same data: it is told to refresh instead.
        TVOZADEzarerCommand refresh(nullptr, "zarnEngine_datosModificados");
        older->OnCommand(refresh);
        // True tells ShowPage to drop the new page instead of adding it.
        return true;
      }
      default:
        break;
    }
  }
  return false;
}

// Without a host the page goes on top of the stack; with one it becomes a child of that box and
// never enters pages, so the closing code here does not see it. In both cases the page gets its
// "load" command before loaded is set.
bool TVOZADEzarer::ShowPage(TVOZADEzarerElementPage* page, TVOZADEzarerElementBox* host, bool singleInstance) {
  TRelojTierra busyClock(true);
  if (!host) {
    if (singleInstance && page && ApplySingleInstance(page)) {
      // A refused page shown modelessly has nobody else to delete it; a modal one is
      // deleted by the caller of ShowModal.
      if (!page->modal) delete page;
      return true;
    }
    // Added before Create and "load", so code run by them already finds this page on top of the
    // stack.
    pages.Add(page);  // a null page raises container error 16
    page->Create(this, nullptr, nullptr, nullptr, nullptr);
    TVOZADEzarerCommand load(nullptr, "load");
    page->OnCommand(load);
    page->loaded = true;
    page->NoteBuiltState();
    // A page opens with a control focused, where Return acts at once: the one its own code
    // chose, else the first. The first page (the main page under every other) keeps its keys
    // for itself until an arrow or Tab.
    if (page->focusToFirstVisibleElementOnLoad && pages.Count() > 1 && !page->focusedElement)
      page->FocusFirstControl();
    focusMarkHidden = false;
    if (page->className == "popupMaximized") {
      page->Layout();
      page->Invalidate();
      Invalidate(1);
    } else {
      page->Relayout();
    }
    // The count test is also a precondition of RunOpeningTransition, which reads the page below
    // the top one.
    if (configuration.pageTransitionsEnabled && pages.Count() > 1 && page->transition != 0)
      RunOpeningTransition(page);
    Invalidate(1);
  } else {
    if (!page) return false;
    host->AddChild(page, nullptr, nullptr);
    TVOZADEzarerCommand load(nullptr, "load");
    page->OnCommand(load);
    page->flex = 1;
    page->parent = host;
    page->loaded = true;
    page->NoteBuiltState();
    // The host box may not lie in a page yet; then there is nothing to lay out.
    if (TVOZADEzarerElementPage* hostPage = host->GetPage()) hostPage->Relayout();
    Invalidate(1);
  }
  WakeIfAnimating();
  // The old picture is dropped so that it cannot serve as background for this page.
  // ReleaseSnapshotIfUnused withdraws the request once no open page needs it.
  if (page->snapshotBackground) {
    snapshotWanted = true;
    delete backgroundSnapshot;
    backgroundSnapshot = nullptr;
  }
  return page->result;
}

// Shows the page and runs a nested message loop. The page is not deleted here, because its result
// is read after the loop; the opener deletes it.
bool TVOZADEzarer::ShowModal(TVOZADEzarerElementPage* page, bool singleInstance) {
  VerificaTodosLosDStrings();
  if (TVOZADEzarerElementPage* top = GetTopPage()) {
    if (!top->loaded) top->Relayout();
  }
  paintSuspended = false;
  // Set before ShowPage, which would otherwise delete a page refused by the single-instance rules
  // while its result is still needed below.
  if (page) page->modal = true;
  // Taken before the page is added, so it is also the page's index: with two pages open, depth is
  // 2 and the new page sits at index 2.
  const int32_t depth = pages.Count();
  const int32_t outerFloor = modalFloor;
  // Keeps CloseMarkedPages from closing pages under this loop's page. The outer value is put back
  // afterwards, so modal calls can nest.
  modalFloor = depth;
  ShowPage(page, nullptr, singleInstance);
  RunMessageLoop(depth);
  modalFloor = outerFloor;
  if (exiting && callbackExitModal) {
    // Closes what still lies above the page, stopping at the page itself so that it is closed only
    // after the host has been told. A refused close ends the loop, which would otherwise never
    // finish.
    while (pages.Count() > 1) {
      TVOZADEzarerElementPage* top = GetTopPage();
      if (top == page) break;
      if (!ClosePage(top, EngineDeletes(top))) break;
    }
    callbackExitModal(callbackUserData);
    // Not deleted, since the result is still to be read. If the page has already left the stack,
    // ClosePage refuses and nothing happens.
    ClosePage(page, false);
  }
  Wake();
  return page->result;
}

// ---- Transitions ---------------------------------------------------------------------------

TDibIG* TVOZADEzarer::PaintPageToBitmap(TVOZADEzarerElementPage* page, const TDibIG* over) {
  // At least one pixel each way, so the bitmap is never asked for with an empty size.
  const int32_t width = configuration.screenWidth > 0 ? configuration.screenWidth : 1;
  const int32_t height = configuration.screenHeight > 0 ? configuration.screenHeight : 1;
  const TRectIG screen(0, 0, width, height);
  TDibIG* picture = new TDibIG();
  // A failed creation still returns the object, without a picture in it; the caller deletes it in
  // either case.
  if (!picture->Create(width, -height, 32)) return picture;
  {
    IDCdir idc;
    idc.fAncho = static_cast<float>(width);
    idc.fAlto = static_cast<float>(height);
    if (idc.BeginPaintDBuffer(picture)) {
      // Lays the old screen down first and darkens it to about half (127 of 255), so the page is
      // painted over a dimmed background that becomes part of the picture.
      if (over && over->IsValid()) {
        idc.StretchDIBits(screen, TRectIG(0, 0, over->GetWidth(), over->GetAbsHeight()), over, IDC_SRCCOPY);
        idc.SetBrush(TColorIG(0x0A0A0Au));
        idc.RectangleA(screen, 127);
      }
      page->Paint(&idc, 0, 0);
      idc.EndPaintDBuffer();
    }
  }
  picture->ConvertDIB_Bits(24);
  return picture;
}

// Animates two still pictures in a loop that returns only at the end. Positions come from the
// clock, not from a count of frames, so slow painting gives fewer steps rather than a longer
// transition. The stack must hold at least two pages.
void TVOZADEzarer::RunOpeningTransition(TVOZADEzarerElementPage* page) {
  TVOZADEzarerElementPage* below = pages.At(pages.Count() - 2);
  const int32_t width = configuration.screenWidth;
  const int32_t height = configuration.screenHeight;
  const TRectIG screen(0, 0, width, height);

  TDibIG* oldScreen = new TDibIG();
  backBuffer.SavePaintDBuffer(oldScreen, true, -1);
  TDibIG* newScreen = PaintPageToBitmap(page, page->transition == 2 ? oldScreen : nullptr);

  if (page->transition == 1) {
    // The new page slides in from a quarter of the width while the old screen moves left by the
    // same quarter. At width 800, q is 200; the first step (e = 16) gives left 182, alpha 23 and
    // shift -18, and e = 175 gives 0, 255 and -200.
    const int64_t q = width / 4;
    const uint32_t t0 = GetTicks();
    below->transitionImage = oldScreen;
    below->transitionAlpha = 255;
    below->transitionSource = screen;
    below->transitionTarget = screen;
    page->transitionImage = newScreen;
    page->transitionAlpha = 0;
    page->transitionSource = screen;
    page->transitionTarget = TRectIG(static_cast<int32_t>(q), 0, width + static_cast<int32_t>(q), height);
    while (page->transitionTarget.left > 0) {
      const int64_t e = static_cast<int64_t>(GetTicks() - t0) + kFrameAheadMs;
      int64_t left = q - q * e / kTransitionMs;
      if (left < 0) left = 0;
      int64_t alpha = e * 255 / kTransitionMs;
      if (alpha > 255) alpha = 255;
      if (alpha < 0) alpha = 0;
      const int32_t l = static_cast<int32_t>(left);
      const int32_t shift = static_cast<int32_t>(left - q);
      page->transitionTarget = TRectIG(l, 0, width + l, height);
      page->transitionAlpha = static_cast<int32_t>(alpha);
      below->transitionTarget = TRectIG(shift, 0, width + shift, height);
      below->transitionAlpha = 255 - static_cast<int32_t>(alpha);
      Invalidate(1);
    }
  } else if (page->transition == 2) {
    const uint32_t t0 = GetTicks();
    page->transitionImage = newScreen;
    page->transitionAlpha = 0;
    page->transitionSource = screen;
    page->transitionTarget = screen;
    while (page->transitionAlpha < 255) {
      // Starts at 16 x 255 / 175 = 23 and is held to 255, the value that ends the loop.
      int64_t alpha = (static_cast<int64_t>(GetTicks() - t0) + kFrameAheadMs) * 255 / kTransitionMs;
      if (alpha > 255) alpha = 255;
      page->transitionAlpha = static_cast<int32_t>(alpha);
      Invalidate(1);
    }
  }
  // The pages only borrow the pictures. The links must go before the deletes, or a later paint
  // would use freed memory.
  below->transitionImage = nullptr;
  page->transitionImage = nullptr;
  delete oldScreen;
  delete newScreen;
}

// The opening transition in reverse: the page shown as last painted moves or fades away over the
// page below. It must run while both are still on the stack.
void TVOZADEzarer::RunClosingTransition(TVOZADEzarerElementPage* page) {
  TVOZADEzarerElementPage* below = pages.At(pages.Count() - 2);
  const int32_t width = configuration.screenWidth;
  const int32_t height = configuration.screenHeight;
  const TRectIG screen(0, 0, width, height);

  TDibIG* oldScreen = new TDibIG();
  backBuffer.SavePaintDBuffer(oldScreen, true, -1);
  TDibIG* belowPicture = PaintPageToBitmap(below, nullptr);
  // The page counts as open while it is being animated; the mark is set again at the end, whatever
  // it was before.
  page->closed = false;

  if (page->transition == 1) {
    // At width 800 the first step (e = 16) puts the page at 18 with alpha 232 and the page below
    // at -182; at e = 175 they stand at 200 and 0.
    const int64_t q = width / 4;
    const uint32_t t0 = GetTicks();
    below->transitionImage = belowPicture;
    below->transitionAlpha = 255;
    below->transitionSource = screen;
    below->transitionTarget = TRectIG(-width, 0, 0, height);
    page->transitionImage = oldScreen;
    page->transitionAlpha = 255;
    page->transitionSource = screen;
    page->transitionTarget = screen;
    while (page->transitionTarget.left < q) {
      const int64_t e = static_cast<int64_t>(GetTicks() - t0) + kFrameAheadMs;
      int64_t left = q * e / kTransitionMs;
      if (left > width) left = width;
      int64_t alpha = 255 - e * 255 / kTransitionMs;
      if (alpha < 0) alpha = 0;
      const int32_t l = static_cast<int32_t>(left);
      const int32_t shift = static_cast<int32_t>(left - q);
      page->transitionTarget = TRectIG(l, 0, width + l, height);
      page->transitionAlpha = static_cast<int32_t>(alpha);
      below->transitionTarget = TRectIG(shift, 0, width + shift, height);
      Invalidate(1);
    }
  } else if (page->transition == 2) {
    const uint32_t t0 = GetTicks();
    page->transitionImage = oldScreen;
    page->transitionAlpha = 255;
    page->transitionSource = screen;
    page->transitionTarget = screen;
    // Restored after the fade, because the page object can outlive its closing when its opener
    // owns it.
    const bool avoidBefore = page->avoidPreviousPageBackgroundEffect;
    page->avoidPreviousPageBackgroundEffect = true;
    while (page->transitionAlpha > 0) {
      int64_t alpha = 255 - (static_cast<int64_t>(GetTicks() - t0) + kFrameAheadMs) * 255 / kTransitionMs;
      if (alpha < 0) alpha = 0;
      page->transitionAlpha = static_cast<int32_t>(alpha);
      Invalidate(1);
    }
    page->avoidPreviousPageBackgroundEffect = avoidBefore;
  }
  below->transitionImage = nullptr;
  page->transitionImage = nullptr;
  delete oldScreen;
  delete belowPicture;
  page->closed = true;
}

// ---- Rebuilds while a command runs -----------------------------------------------------------

TVOZADEzarerCommandScope::TVOZADEzarerCommandScope(TVOZADEzarer* engine_) : engine(engine_) {
  // A scope without an engine does nothing, here and in the destructor.
  if (!engine) return;
  TVOZADEzarerRebuildHold& hold = engine->rebuildHold;
  // The pages already there when the outermost command begins: one of them may be running
  // the handler that raised it.
  if (hold.depth++ == 0 && !hold.held) hold.floor = engine->pages.Count();
}

TVOZADEzarerCommandScope::~TVOZADEzarerCommandScope() {
  if (!engine) return;
  TVOZADEzarerRebuildHold& hold = engine->rebuildHold;
  // Inside a handler the marks hold until the outermost handler has returned.
  if (--hold.depth == 0 && hold.held && engine->eventDepth == 0) VOZADEzarerReleaseHeldRebuilds(*engine);
}

// Both tests are needed: when the last scope ends inside an event handler, depth is 0 but the held
// marks still wait for that handler.
bool VOZADEzarerRebuildsHeld(const TVOZADEzarer& engine) {
  return engine.rebuildHold.depth > 0 || engine.rebuildHold.held;
}

// True means that the rebuild was put off and the caller must not reload the page now. The mark
// goes on the page itself, but its place is judged by its outermost page, since only that one is
// in the stack.
bool VOZADEzarerHoldRebuild(TVOZADEzarer& engine, TVOZADEzarerElementPage* page) {
  if (!page || !VOZADEzarerRebuildsHeld(engine)) return false;
  TVOZADEzarerElementPage* outer = page->GetOutermostPage();
  int32_t at = -1;
  for (int32_t i = 0; i < engine.pages.Count() && at < 0; i++)
    if (engine.pages.At(i) == outer) at = i;
  // Only pages that were there when the command began are held. With a floor of 2, indexes 0 and 1
  // wait, while a page opened by the command at index 2 may be rebuilt at once.
  if (at < 0 || at >= engine.rebuildHold.floor) return false;
  // Marked once: a frame painted while the rebuild waits asks for no further frame.
  if (!page->reloadMark) page->MarkForReload();
  engine.rebuildHold.held = true;
  return true;
}

void VOZADEzarerReleaseHeldRebuilds(TVOZADEzarer& engine) {
  TVOZADEzarerRebuildHold& hold = engine.rebuildHold;
  if (hold.depth > 0 || !hold.held) return;
  // The pages keep their reload marks; this only ends the hold and asks for a repaint.
  hold.held = false;
  hold.floor = 0;
  engine.Invalidate(0);
}

// ---- Closing -------------------------------------------------------------------------------

bool TVOZADEzarer::ClosePage(TVOZADEzarerElementPage* page, bool deletePage) {
  // Closes only the top page and answers false for any other or for one busy with input. Loops
  // that close pages must stop on false, because the stack has not changed.
  TVOZADEzarerElementPage* top = GetTopPage();
  if (!top || !page || page->inputBusy || top->id != page->id) return false;
  // The page must be the top page itself: a page of the same name lower down, or one that
  // already left the stack (an exit path closed it first), is not detached, handed on or
  // deleted a second time.
  if (top != page) return false;
  const int32_t index = pages.Count() - 1;

  if (configuration.pageTransitionsEnabled && pages.Count() > 1 && page->transition != 0)
    RunClosingTransition(page);

  // Records that the page or its elements posted must not outlive them in the queue.
  {
    // The list does not own its elements, so its end leaves them alive for the page to dispose of.
    VectorP<TVOZADEzarerElement> tree(10, 10, false);
    page->CollectDescendants(tree, false);
    DropPostedEventsFrom(page);
    for (int32_t i = 0; i < tree.Count(); i++)
      if (tree.IsValid(i)) DropPostedEventsFrom(tree.At(i));
  }

  page->Detach();
  // Takes the page off the stack without deleting it. From here on GetTopPage gives the page
  // below, which receives the result event.
  pages.Remove(index);

  if (!exiting && !page->resultEvent.name.IsEmpty() && pages.Count() > 0) {
    TVOZADEzarerCommand event(page->resultEvent);
    // The event may point to the closed page, so it is delivered before the page is deleted.
    if (!event.sender) event.sender = page;
    event.result = page->result;
    // Starts as true; a receiver that does not know the event clears it, and only then is the host
    // asked.
    event.handled = true;
    GetTopPage()->OnCommand(event);
    if (!event.handled && callbackCommand)
      callbackCommand(callbackUserData, event.name, DString(), event.elapsed, &event.handled, nullptr);
  }

  if (deletePage) delete page;

  if (!exiting && pages.Count() > 0) {
    TVOZADEzarerElementPage* newTop = GetTopPage();
    // A rebuild that is put off falls to the else branch, so the page is at least repainted and
    // keeps its mark for later.
    if ((newTop->NeedsReload() || newTop->reloadMark) && !VOZADEzarerHoldRebuild(*this, newTop))
      newTop->Reload();
    else
      newTop->Invalidate();
    // Read after a possible Reload, which may have changed it. The element was hovered before the
    // closed page covered it, so it is told that the mouse has left.
    if (TVOZADEzarerElement* hover = newTop->hoverElement) {
      hover->OnMouseLeave(0, 0, 0);
      newTop->hoverElement = nullptr;
    }
  }
  WakeIfAnimating();
  ReleaseSnapshotIfUnused();
  return true;
}

void TVOZADEzarer::ReleaseSnapshotIfUnused() {
  // One visible, unclosed page that wants the snapshot is enough to keep it.
  for (int32_t i = 0; i < pages.Count(); i++) {
    const TVOZADEzarerElementPage* page = pages.At(i);
    if (page->visible && !page->closed && page->snapshotBackground) return;
  }
  snapshotWanted = false;
  delete backgroundSnapshot;
  backgroundSnapshot = nullptr;
}

bool TVOZADEzarer::CloseMarkedPages(bool closeAllWhenExiting) {
  // Works from the top down, so a marked page under an open one waits until that one has gone.
  while (TVOZADEzarerElementPage* top = GetTopPage()) {
    if (!top->closed) break;
    // With modalFloor 2 and three pages, 3 - 1 = 2 lets the top one close; then 2 - 1 = 1 stops
    // the loop.
    if (pages.Count() - 1 < modalFloor) break;  // below the running modal loop's page
    if (!ClosePage(top, EngineDeletes(top))) break;
    Invalidate(1);
  }
  if (exiting && closeAllWhenExiting) {
    // On exit neither the marks nor modalFloor count; only the bottom page stays.
    while (pages.Count() > 1) {
      TVOZADEzarerElementPage* top = GetTopPage();
      if (!ClosePage(top, EngineDeletes(top))) break;
    }
    Invalidate(0);
  }
  return false;
}

void TVOZADEzarer::ClosePagesUntilFirst(uint32_t createdBefore) {
  // Starts at 1 to spare the bottom page.
  for (int32_t i = 1; i < pages.Count(); i++) {
    TVOZADEzarerElementPage* page = pages.At(i);
    if (page->closed) continue;
    // Zero means no age limit. With 5000, a page created at 4000 is closed and one created at 5000
    // stays.
    if (createdBefore != 0 && !(page->creationTime < createdBefore)) continue;
    if (page->lowerName == "pageinitialsteps") continue;
    page->ClosePage(false);
  }
}

void TVOZADEzarer::CloseLastPage() {
  if (pages.Count() > 1) GetTopPage()->ClosePage(false);
}

bool TVOZADEzarer::ClosePageByName(const char* name, intptr_t tagValue) {
  const char* wanted = name ? name : "";
  // Searches from the top, so of several pages with this name only the uppermost match is closed.
  // A tagValue of 0 accepts any page of that name.
  for (int32_t i = pages.Count() - 1; i >= 0; i--) {
    TVOZADEzarerElementPage* page = pages.At(i);
    if (page->id != wanted) continue;
    if (tagValue != 0 && page->tagValue != tagValue) continue;
    page->ClosePage(false);
    return true;
  }
  return false;
}
