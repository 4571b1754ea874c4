// TVOZADEzarer: the paint compositor. Each frame composes the page stack into the back buffer
// (the range of pages from the highest opaque one upward, the dimming under the top page,
// transition images, the background snapshot, the kept picture of the pages below the top and
// the overlay over a bottom page that keeps changing) and draws what lies over the pages
// (long-press strip, touch crosses, busy hourglass). Also the busy clock and the screenshot.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "DibIGformat.h"
#include "core/Overlay.h"
#include "core/RebuildHold.h"
#include "elements/Element.h"
#include "elements/ElementPage.h"
#include "Services.h"
#include "core/VOZADEzarer.h"

namespace {

// The long-press strip: ten square frames side by side.
constexpr int32_t kStripFrame = 64;
constexpr int32_t kStripLastFrame = 9;
// The veil laid once over the pages below the top page.
constexpr uint32_t kDimColour = 0x0A0A0Au;
constexpr int32_t kDimAlpha = 128;
// Touch crosses: older points and the newest one.
constexpr uint32_t kTouchColour = 0x7E7EFFu;
constexpr uint32_t kTouchNewestColour = 0x0000FFu;
constexpr int32_t kTouchArm = 10;
constexpr int32_t kTouchNewestArm = 20;

// A page's transition image, alpha-blended from its source to its target rectangle.
void DrawTransition(IDC& dc, const TVOZADEzarerElementPage& page) {
  const TMatriz3RodAdv transform(page.transitionTarget, page.transitionSource, 0.0);
  TAdvStetchDIBitsData data;
  data.mode = ADV_STRETCH_ALPHA;
  data.opacity = page.transitionAlpha;
  data.matriz = &transform;
  dc.StretchDIBits_Adv(page.transitionTarget, page.transitionSource, page.transitionImage, data);
}

// The frame of the long-press strip at engine time now for a press indicator shown at start.
int32_t LongPressFrame(uint32_t now, uint32_t start, int32_t longPressTime) {
  // A clock behind the start shows the first frame; the strip runs through in half the
  // long-press time (and at once without one).
  const int64_t f = (static_cast<int64_t>(now) - static_cast<int64_t>(start)) * 2;
  if (longPressTime <= 0 || longPressTime < f) return kStripLastFrame;
  const int64_t frame = static_cast<int64_t>(static_cast<double>(f) / longPressTime * kStripLastFrame);
  return static_cast<int32_t>(std::clamp<int64_t>(frame, 0, kStripLastFrame));
}

// The index of the top page the compositor shows (the highest visible, open page); 0 when
// there is none.
int32_t ShownTop(const VectorP<TVOZADEzarerElementPage>& pages) {
  for (int32_t i = pages.Count() - 1; i >= 0; i--) {
    const TVOZADEzarerElementPage* page = pages.At(i);
    if (page->visible && !page->closed) return i;
  }
  return 0;
}

// The head both kept-picture keys start with: the screen and target sizes, a count of
// invalidations and the address of the page the key hangs on (pages[anchor]), with room for
// size entries. Empty when no key may be made: no page above base, no valid target, or the
// anchor page shows a transition image.
std::vector<int64_t> KeyHead(TVOZADEzarer& engine, int32_t base, int32_t top, const TRectIG& screen, uint32_t changes,
                             int32_t anchor, size_t size) {
  std::vector<int64_t> key;
  const TDibIG* target = engine.backBuffer.GetTarget();
  if (top <= base || !target || !target->IsValid()) return key;
  const TVOZADEzarerElementPage* page = engine.pages.At(anchor);
  if (page->transitionImage) return key;
  key.reserve(size);
  key.insert(key.end(), {screen.left, screen.top, screen.right, screen.bottom, target->GetWidth(),
                         target->GetHeight(), static_cast<int64_t>(changes),
                         static_cast<int64_t>(reinterpret_cast<intptr_t>(page))});
  return key;
}

// Whether a page's look may change without an invalidation: it reloads, animates, lays out or
// shows a transition image. No picture of it may be kept then.
bool ChangesUnseen(TVOZADEzarerElementPage* page) {
  return page->transitionImage || page->reloadMark || page->layoutPending || page->pageAnimating ||
         page->animations.animations.Count() > 0 || (page->NeedsReload() && !page->closed);
}

// What the picture of pages base..top - 1 (and the veil over them) depends on: the screen and
// target sizes, the count of invalidations below the top and of pages made, the pages (their
// address and creation time, place and state), and whether the top page keeps the veil off.
// Empty when such a picture must not be kept at all: a page's look changes without an
// invalidation (ChangesUnseen).
std::vector<int64_t> BelowTopKey(TVOZADEzarer& engine, int32_t base, int32_t top, const TRectIG& screen) {
  std::vector<int64_t> key =
      KeyHead(engine, base, top, screen, engine.belowTopChanges, top, static_cast<size_t>(9 + 9 * (top - base)));
  if (key.empty()) return key;
  key.push_back(engine.pages.At(top)->avoidPreviousPageBackgroundEffect ? 1 : 0);
  for (int32_t i = base; i < top; i++) {
    TVOZADEzarerElementPage* page = engine.pages.At(i);
    if (ChangesUnseen(page)) return {};
    key.insert(key.end(), {static_cast<int64_t>(reinterpret_cast<intptr_t>(page)), page->creationTime,
                           page->loaded ? 1 : 0,
                           page->visible ? 1 : 0, page->closed ? 1 : 0, page->left, page->top, page->width,
                           page->height});
  }
  return key;
}

// Copies the whole picture of target into picture (made or remade at the target's size).
bool KeepPicture(const TDibIG& target, TDibIG*& picture) {
  if (!picture) picture = new TDibIG();
  if (!picture->IsValid() || picture->GetWidth() != target.GetWidth() || picture->GetHeight() != target.GetHeight() ||
      picture->GetBits() != target.GetBits()) {
    if (!picture->Create(target.GetWidth(), target.GetHeight(), target.GetBits())) return false;
  }
  std::memcpy(picture->GetPixels(), target.GetPixels(), static_cast<size_t>(target.GetPixelBytesSize()));
  return true;
}

// What the overlay over the bottom page base (the pages base + 1..top and the veil) depends
// on: as BelowTopKey, but the bottom page counts only by its address, the top page counts, and
// the invalidations counted are those above the bottom page. Empty when no overlay may be
// used: a page above the bottom one changes without an invalidation (ChangesUnseen), or the
// bottom page shows a transition image (then what lies over the bottom page is not the pages
// alone).
std::vector<int64_t> OverlayKey(TVOZADEzarer& engine, int32_t base, int32_t top, const TRectIG& screen) {
  std::vector<int64_t> key =
      KeyHead(engine, base, top, screen, engine.overlayChanges, base, static_cast<size_t>(8 + 10 * (top - base)));
  if (key.empty()) return key;
  for (int32_t i = base + 1; i <= top; i++) {
    TVOZADEzarerElementPage* page = engine.pages.At(i);
    if (ChangesUnseen(page)) return {};
    key.insert(key.end(), {static_cast<int64_t>(reinterpret_cast<intptr_t>(page)), page->creationTime,
                           page->loaded ? 1 : 0, page->visible ? 1 : 0, page->closed ? 1 : 0, page->left, page->top,
                           page->width, page->height, page->avoidPreviousPageBackgroundEffect ? 1 : 0});
  }
  // The focus mark is laid over the overlay each frame: where it was must be laid anew when
  // it moves or goes.
  TRectIG mark;
  const bool marked = !engine.focusMarkHidden && engine.pages.At(top)->GetFocusMark(mark);
  key.insert(key.end(), {marked ? 1 : 0, marked ? mark.left : 0, marked ? mark.top : 0, marked ? mark.right : 0,
                         marked ? mark.bottom : 0});
  return key;
}

// Paints into dc what the frame loop lays over the bottom page base: the pages base + 1..top - 1
// with the veil, and the top page (without its popups), in the loop's order. Tells in veil
// whether the veil was laid.
void PaintOverBottom(TVOZADEzarer& engine, IDC& dc, int32_t base, int32_t top, const TRectIG& screen,
                     TVOZADEzarerOverlay::Veil& veil) {
  veil = TVOZADEzarerOverlay::Veil();
  for (int32_t i = base; i < top; i++) {
    TVOZADEzarerElementPage* page = engine.pages.At(i);
    if (i > base && page->loaded && page->visible) page->Paint(&dc, 0, 0);
    if (!engine.pages.At(i + 1)->avoidPreviousPageBackgroundEffect && !veil.present) {
      dc.SetBrush(TColorIG(kDimColour));
      dc.RectangleA(screen, kDimAlpha);
      veil = TVOZADEzarerOverlay::Veil{true, kDimColour, kDimAlpha};
    }
  }
  if (engine.pages.At(top)->loaded) engine.pages.At(top)->Paint(&dc, 0, 0);
}

// Makes the overlay over the bottom page base from the pages above it painted over black and
// over white. False when no overlay could be made.
bool MakeOverlay(TVOZADEzarer& engine, int32_t base, int32_t top, const TRectIG& screen) {
  const TDibIG* target = engine.backBuffer.GetTarget();
  const int32_t width = target->GetWidth(), height = target->GetAbsHeight();
  TDibIG overBlack, overWhite;
  if (!overBlack.Create(width, -height, 32) || !overWhite.Create(width, -height, 32)) return false;
  overWhite.Fill(TColorIG(0xFFFFFFu), 255);
  TVOZADEzarerOverlay::Veil veil;
  for (TDibIG* canvas : {&overBlack, &overWhite}) {
    IDCdir dc;
    dc.fAncho = engine.backBuffer.fAncho;
    dc.fAlto = engine.backBuffer.fAlto;
    if (!dc.BeginPaintDBuffer(canvas)) return false;
    PaintOverBottom(engine, dc, base, top, screen, veil);
    dc.EndPaintDBuffer();
  }
  if (!engine.overlay) engine.overlay = new TVOZADEzarerOverlay();
  return engine.overlay->Build(overBlack, overWhite, veil);
}

// Composes the frame's pages as the bottom page under the overlay, when the bottom page has
// changed in this frame and the one before while the pages above it stayed the same (the
// overlay is made, or made again, then); the top page's popups are painted over it. False when
// the frame is to be composed page by page.
bool ComposeUnderOverlay(TVOZADEzarer& engine, int32_t base, int32_t top, const TRectIG& screen) {
  TVOZADEzarerElementPage* bottom = engine.pages.At(base);
  const bool bottomChanged = engine.bottomChanges != engine.lastBottomChanges || bottom != engine.overlayBottom;
  engine.lastBottomChanges = engine.bottomChanges;
  engine.overlayBottom = bottom;
  std::vector<int64_t> key = OverlayKey(engine, base, top, screen);
  const bool steady = !key.empty() && key == engine.lastOverlayKey;
  engine.liveBottomFrames = !bottomChanged ? 0 : steady ? engine.liveBottomFrames + 1 : 1;
  engine.lastOverlayKey = key;
  if (engine.liveBottomFrames < 2) return false;
  if (!engine.overlay || !engine.overlay->IsValid() || key != engine.overlayKey) {
    engine.overlayKey.clear();
    engine.overlayFrame = -1;
    if (!MakeOverlay(engine, base, top, screen)) return false;
    engine.overlayKey = key;
  }
  if ((bottom->NeedsReload() || bottom->reloadMark) && !bottom->closed && !engine.exiting && !VOZADEzarerHoldRebuild(engine, bottom))
    bottom->Reload();
  const TRectIG seeThrough = engine.overlay->SeeThrough();
  if (bottom->loaded && bottom->visible) {
    // Only where the overlay lets the bottom page show: the rest the overlay paints over.
    engine.backBuffer.PushClipRect(seeThrough);
    bottom->Paint(&engine.backBuffer, 0, 0);
    engine.backBuffer.PopClipRect();
  }
  // Outside what the bottom page showed through, a frame that follows one made the same way
  // still holds the overlay: only the part over the bottom page is laid again.
  TDibIG* target = engine.backBuffer.GetTarget();
  const bool kept = engine.overlayFrame == engine.frameCount && target->GetPixels() == engine.overlayPixels;
  const TRectIG all(0, 0, target->GetWidth(), target->GetAbsHeight());
  if (!engine.overlay->Apply(engine.backBuffer, kept ? seeThrough : all)) return false;
  engine.overlayFrame = engine.frameCount + 1;
  engine.overlayPixels = target->GetPixels();

  TVOZADEzarerElementPage* page = engine.pages.At(top);
  page->partialRepaintElement = nullptr;
  bool complete = true;
  for (int32_t p = 0; p < page->popups.Count(); p++)
    if (!page->popups.At(p)) complete = false;
  for (int32_t p = 0; complete && p < page->popups.Count(); p++) {
    page->popups.At(p)->Paint(&engine.backBuffer, 0, 0);
    engine.overlayFrame = -1;  // drawn over the overlay
  }
  page->lastPaintTime = engine.GetTicks();
  return true;
}

// Forgets the overlay and what the next one would be made from.
void DropOverlay(TVOZADEzarer& engine) {
  delete engine.overlay;
  engine.overlay = nullptr;
  engine.overlayKey.clear();
  engine.lastOverlayKey.clear();
  engine.overlayBottom = nullptr;
  engine.liveBottomFrames = 0;
  engine.overlayFrame = -1;
}

}  // namespace

void TVOZADEzarer::NoteElementInvalidated(TVOZADEzarerElement* element) {
  if ((belowTopKey.empty() && lastOverlayKey.empty()) || !element) return;
  TVOZADEzarerElementPage* page = element->GetPage();
  if (page) page = page->GetOutermostPage();
  if (page && pages.Count() > 0 && page == pages.At(ShownTop(pages))) {
    overlayChanges++;  // the top page is part of the overlay
    return;
  }
  belowTopChanges++;
  if (page && page == overlayBottom)
    bottomChanges++;
  else
    overlayChanges++;
}

void TVOZADEzarer::Paint() {
  if (paintSuspended && paintCount > 1) return;
  paintCount++;
  paintingNow = true;
  if (backBuffer.IsStereo3DDouble()) {
    backBuffer.Stereo3DPrepareLeft();
    PaintPages();
    backBuffer.SetPen(TColoresIG::F_LtRed, 1);
    backBuffer.Stereo3DPrepareRight();
  }
  PaintPages();
  // Continuous painting starves the tick while the pointer is held.
  if (pressed && lastTickTime + 400 < lastPaintTime) OnTimer();
  paintingNow = false;
}

void TVOZADEzarer::PaintPages() {
  if (!busyMode) {
    lastPaintTime = GetTicks();
    const TRectIG screen = backBuffer.GetClientRect();
    const int32_t count = pages.Count();
    if (count > 0) {
      // A top page whose layout waits (it was shown while another covered it, which has just
      // closed) learns only from its layout whether it covers the screen: it is laid out
      // before the pages below it are left out of the frame on its word.
      for (int32_t i = count - 1; i >= 0; i--) {
        TVOZADEzarerElementPage* page = pages.At(i);
        if (!page->visible || page->closed) continue;
        if (page->layoutPending && page->loaded && !page->parent) page->Layout();
        break;
      }
      int32_t base = 0;
      for (int32_t i = count - 1; i >= 0; i--) {
        const TVOZADEzarerElementPage* page = pages.At(i);
        if (page->coversScreen && page->visible && page->loaded) {
          base = i;
          break;
        }
      }
      int32_t top = 0;
      for (int32_t i = count - 1; i >= 0; i--) {
        const TVOZADEzarerElementPage* page = pages.At(i);
        if (page->visible && !page->closed) {
          top = i;
          break;
        }
      }
      base = std::min(base, top);
      if (configuration.pageTransitionsEnabled && pages.At(top)->transitionImage) base = std::max(top - 1, 0);
      if (snapshotWanted && backgroundSnapshot) {
        base = top;
        if (!pages.At(top)->snapshotBackground) {
          for (int32_t i = top - 1; i >= 0; i--) {
            if (pages.At(i)->snapshotBackground) {
              base = i;
              break;
            }
          }
        }
        const TRectIG size(0, 0, backgroundSnapshot->GetWidth(), backgroundSnapshot->GetAbsHeight());
        backBuffer.StretchDIBits(size, size, backgroundSnapshot, IDC_SRCCOPY);
      }

      // The pages below the top page, as the last frame composed them, while nothing they
      // depend on has changed.
      const bool snapshotShown = snapshotWanted && backgroundSnapshot;
      bool keepBelow = false;
      int32_t first = base;
      if (!snapshotShown && top > base) {
        const std::vector<int64_t> key = BelowTopKey(*this, base, top, screen);
        keepBelow = !key.empty();
        if (keepBelow && belowTopPicture && key == belowTopKey) {
          const TRectIG size(0, 0, belowTopPicture->GetWidth(), belowTopPicture->GetAbsHeight());
          backBuffer.StretchDIBits(size, size, belowTopPicture, IDC_SRCCOPY);
          first = top;
          keepBelow = false;
          liveBottomFrames = 0;
        } else {
          belowTopKey.clear();
          // A bottom page that keeps changing would make a kept picture useless at once: it
          // is laid under the overlay and nothing is kept.
          if (ComposeUnderOverlay(*this, base, top, screen)) {
            first = top + 1;  // the top page is in the overlay
            keepBelow = false;
          }
        }
      } else {
        belowTopKey.clear();
        DropOverlay(*this);
        if (top <= base) {
          delete belowTopPicture;
          belowTopPicture = nullptr;
        }
      }

      bool dimmed = false;
      // A page's Reload or Paint may run application code that closes pages (they are only
      // marked) but never removes them here; the bounds are still re-checked.
      for (int32_t i = first; i <= top && i < pages.Count(); i++) {
        TVOZADEzarerElementPage* page = pages.At(i);
        if (i == top && keepBelow) {
          // The pages below are composed: kept, with what they were composed from, for the
          // next frames.
          belowTopKey = BelowTopKey(*this, base, top, screen);
          if (!belowTopKey.empty() && !KeepPicture(*backBuffer.GetTarget(), belowTopPicture)) belowTopKey.clear();
        }
        // Not while exiting: a page whose description failed to load would otherwise be
        // rebuilt, and report its failure, on every frame until the loops end.
        if ((page->NeedsReload() || page->reloadMark) && !page->closed && !exiting && !VOZADEzarerHoldRebuild(*this, page))
          page->Reload();
        if (i == top) {
          if (page->loaded || i == 0) {
            if (page->transitionImage) {
              DrawTransition(backBuffer, *page);
            } else {
              page->Paint(&backBuffer, 0, 0);
              page->partialRepaintElement = nullptr;
              bool complete = true;
              for (int32_t p = 0; p < page->popups.Count(); p++)
                if (!page->popups.At(p)) complete = false;
              for (int32_t p = 0; complete && p < page->popups.Count(); p++) page->popups.At(p)->Paint(&backBuffer, 0, 0);
            }
          }
          page->lastPaintTime = GetTicks();
        } else {
          if (page->loaded && page->visible) page->Paint(&backBuffer, 0, 0);
          if (page->transitionImage) {
            DrawTransition(backBuffer, *page);
          } else if (!pages.At(i + 1)->avoidPreviousPageBackgroundEffect && !dimmed) {
            backBuffer.SetBrush(TColorIG(kDimColour));
            backBuffer.RectangleA(screen, kDimAlpha);
            dimmed = true;
          }
        }
      }
      // Over the top page and its popups: the focus mark, where the keys act.
      if (top < pages.Count()) {
        TVOZADEzarerElementPage* shown = pages.At(top);
        if (shown->loaded && shown->visible && !shown->closed && !shown->transitionImage)
          shown->PaintFocusMark(&backBuffer);
      }
    }

    if (snapshotWanted && !backgroundSnapshot) {
      backgroundSnapshot = new TDibIG();
      if (!backBuffer.SavePaintDBuffer(backgroundSnapshot, true, -1)) {
        // Nothing to keep yet (no frame so far): the next paint tries again.
        delete backgroundSnapshot;
        backgroundSnapshot = nullptr;
      }
    }
    frameCount++;

    if (longPressShown || (touchPointsSetting && touchPointsSetting->GetValor()))
      overlayFrame = -1;  // drawn over the frame: the next one lays its overlay whole
    if (longPressShown) {
      TDibIG* strip = resourceManager.GetBitmap(configuration.commonContextMenuAnimation.c_str());
      if (strip) {
        const int32_t frame = LongPressFrame(GetTicks(), longPressStart, longPressTime);
        const float scale = configuration.skinScale;
        const int32_t side = static_cast<int32_t>(scale * kStripFrame);
        const int32_t half = static_cast<int32_t>(scale * -kStripFrame * 0.5);
        const TRectIG target(lastX + half, lastY + half, lastX + half + side, lastY + half + side);
        const TRectIG source(frame * kStripFrame, 0, frame * kStripFrame + kStripFrame, kStripFrame);
        backBuffer.StretchDIBits_Transparent(target, source, strip, configuration.transparentColour);
      }
    }

    // Over everything, the lock's sign while the input is locked with the screen on.
    if (lockSign && inputLocked && !screenOff && lockSign->loaded && !lockSign->closed) {
      overlayFrame = -1;  // drawn over the frame: the next one lays its overlay whole
      if (lockSign->layoutPending || lockSignWidth != configuration.screenWidth ||
          lockSignHeight != configuration.screenHeight) {
        lockSignWidth = configuration.screenWidth;
        lockSignHeight = configuration.screenHeight;
        lockSign->Layout();
      }
      lockSign->Paint(&backBuffer, 0, 0);
    }

    if (touchPointsSetting && touchPointsSetting->GetValor()) {
      const int32_t n = touchPoints.Count();
      for (int32_t i = 0; i < n; i++) {
        const TPointIG& point = *touchPoints.At(i);
        const bool newest = i == n - 1;
        const int32_t a = newest ? kTouchNewestArm : kTouchArm;
        backBuffer.SetPen(TColorIG(newest ? kTouchNewestColour : kTouchColour), 1);
        backBuffer.Line(point.x - a, point.y, point.x + a, point.y);
        backBuffer.Line(point.x, point.y - a, point.x, point.y + a);
      }
    }
    return;
  }

  // Busy: only the hourglass, over the last frame.
  overlayFrame = -1;
  TDibIG* clock = resourceManager.GetBitmap("commonSandClock");
  if (!clock) return;
  const TRectIG source(0, 0, clock->GetWidth(), clock->GetAbsHeight());
  TRectIG target = source;
  target.MultiplicatePor(configuration.skinScale);
  const TRectIG client = backBuffer.GetClientRect();
  target.MueveA(client.left + (client.Width() - target.Width()) / 2, client.top + (client.Height() - target.Height()) / 2);
  backBuffer.StretchDIBits_Transparent(target, source, clock);
}

void TVOZADEzarer::InstallBusyClock() { TRelojTierra::SetCallbackRelojTierra(&TVOZADEzarer::BusyClockCallback, this); }

void TVOZADEzarer::BusyClockCallback(void* user, bool on) {
  if (user) static_cast<TVOZADEzarer*>(user)->OnBusyClock(on);
}

void TVOZADEzarer::OnBusyClock(bool on) {
  if (paintingNow || frameCount < 2) return;
  if (on) {
    busyMode = true;
    Invalidate(2);
    busyMode = false;
  } else {
    Invalidate(0);
  }
}

bool TVOZADEzarer::SaveScreenshot(const char* fileName) {
  Invalidate(1);
  TDibIGformat picture;
  if (!backBuffer.SavePaintDBuffer(&picture, false, IsOpenGlRequired() ? 2 : 1)) return false;
  DString error;
  return picture.Guarda(fileName, &error, nullptr);
}
