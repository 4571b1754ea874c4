// TVOZADEzarerElementVScrollBar (see ElementVScrollBar.h): life, attributes, the standalone
// record, the controller (pointer, wheel, keys, per-frame step, list-box mirroring) and
// painting of every style.
#include "elements/ElementVScrollBar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "skin/Configuration.h"
#include "DibIG.h"
#include "elements/ElementBox.h"
#include "elements/ElementListBox.h"
#include "elements/ElementPage.h"
#include "FicheroUMB.h"
#include "IDC.h"
#include "core/Units.h"
#include "core/VOZADEzarer.h"
#include "KeyCodes.h"

const char* const TVOZADEzarerElementVScrollBar::kModeNames[kModeCount] = {
    "auto", "default", "simple", "simpleupdown", "iscroll", "iscroll3", "images", "defaultSimpleTrackBar"};

namespace {

using Bar = TVOZADEzarerElementVScrollBar;

// Distance a content press must travel before it becomes a drag.
constexpr int32_t kDragThreshold = 15;
// A release later than this after the press never flings.
constexpr uint32_t kFlingMaximumPressMs = 500;
// The last move must be this recent for a fling.
constexpr uint32_t kFlingMaximumIdleMs = 250;
// Speeds in pixels per 10 s.
constexpr float kFlingMinimumSpeed = 500.0f;
constexpr float kPageFlingSpeed = 4000.0f;
constexpr float kEndFlingSpeed = 10000.0f;
// A flick shorter than this (x skin scale) pages; a longer one goes to the end.
constexpr float kPageFlingDistance = 140.0f;
// A page fling in a box moves by the view height less this.
constexpr int32_t kPageFlingOverlap = 60;
// Height of the thumb's caps in the iscroll style (x skin scale), in source rows too.
constexpr int32_t kThumbCapRows = 6;

bool IsIScroll(int32_t mode) { return mode == Bar::kModeIScroll || mode == Bar::kModeIScroll3; }

int32_t ImageWidth(const TDibIG* image) { return image ? image->GetWidth() : 0; }
int32_t ImageHeight(const TDibIG* image) { return image ? image->GetAbsHeight() : 0; }
int32_t ElementVScrollBarScaled(int32_t value, float scale) { return VOZADEzarerScaleTrunc(value, scale); }
// A float position as whole pixels: truncated toward zero, held inside the int32 range.
int32_t Trunc(double value) { return VOZADEzarerScaleTrunc(value, 1.0); }
int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, value)));
}

// The pressed variant when the arrow is held and that image exists, else the plain image.
TDibIG* Pick(bool held, TDibIG* image, TDibIG* pressedImage) { return held && pressedImage ? pressedImage : image; }

TColorIG ElementVScrollBarTransparentKey() { return VOZADEzarerRecordsConfiguration().transparentColour; }

// The whole image, or the given source rows, stretched into dst with the skin's colour key.
void Blit(IDC* idc, const TRectIG& dst, const TDibIG* image) {
  if (!image || dst.IsEmpty()) return;
  idc->StretchDIBits_Transparent(dst, TRectIG(0, 0, image->GetWidth(), image->GetAbsHeight()), image,
                                 ElementVScrollBarTransparentKey());
}
void BlitPart(IDC* idc, const TRectIG& dst, const TRectIG& src, const TDibIG* image) {
  if (!image || dst.IsEmpty() || src.IsEmpty()) return;
  idc->StretchDIBits_Transparent(dst, src, image, ElementVScrollBarTransparentKey());
}

// Row height of a list box for the arrow and fling steps by whole rows; 0 for anything else.
int32_t ListItemHeight(TVOZADEzarerElement* element) {
  const auto* list = dynamic_cast<const TVOZADEzarerElementListBox*>(element);
  return list ? list->itemHeight : 0;
}

bool IsListBox(const TVOZADEzarerElement* element) { return element && element->tag == "listbox"; }

// The visible children of box, in order.
void VisibleChildren(TVOZADEzarerElementBox* box, VectorP<TVOZADEzarerElement>& list) {
  for (int32_t i = 0; i < box->childElements.Count(); i++) {
    TVOZADEzarerElement* child = box->childElements.Get(i);
    if (child && child->visible) list.Add(child);
  }
}

// Index (among the visible children) of the first child whose top, less the box's top
// padding, is at or below offset; the child count when none is.
int32_t FirstChildAtOrBelow(TVOZADEzarerElementBox* box, const VectorP<TVOZADEzarerElement>& children, float offset) {
  const int32_t padTop = box->padding.GetTop();
  for (int32_t i = 0; i < children.Count(); i++)
    if (static_cast<float>(children.Get(i)->top - padTop) >= offset) return i;
  return children.Count();
}

}  // namespace

// ---- thumb geometry ----

TVOZADEzarerScrollThumb VOZADEzarerScrollThumb(int32_t trackLength, int32_t viewHeight, int32_t contentHeight,
                                               float offset, float scale, bool iscrollStyle) {
  TVOZADEzarerScrollThumb thumb;
  if (contentHeight <= 0) return thumb;
  const int64_t proportional = int64_t{trackLength} * viewHeight / contentHeight;
  const double minimum = 20.0 * static_cast<double>(scale);
  thumb.length = VOZADEzarerScaleTrunc(std::max(static_cast<double>(proportional), minimum), 1.0);
  const int64_t range = int64_t{contentHeight} - viewHeight;
  float percent = 0.0f;
  if (viewHeight < contentHeight) percent = offset * 100.0f / static_cast<float>(range);
  const int64_t room = int64_t{trackLength} - thumb.length - (iscrollStyle ? 0 : 1);
  thumb.top = Clamp32(int64_t{Trunc(percent)} * room / 100);
  return thumb;
}

// ---- life ----

TVOZADEzarerElementVScrollBar::TVOZADEzarerElementVScrollBar() {
  tag = "vscrollbar";
  minimumWidth = 16;
  timerInterval = 40;
  borders[kStateFocus].width = 1;
  borders[kStateFocus].style = TVOZADEzarerBorder::Solid;
  backgrounds[kStateNormal].kind = TVOZADEzarerBackground::None;
  onCommandSound = VOZADEzarerRecordsConfiguration().soundClick;
  isFocusable = false;
}

void TVOZADEzarerElementVScrollBar::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                           TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElement::Create(engine_, page_, parent_, node, stream);
  if (stream) {
    TFicheroUMB& in = *stream;
    unsigned int interval = 0;
    char mode = 0;
    int number = 0;
    in >> showTrackBar >> interval >> smothScroll >> autoScroll >> mode >> forId;
    timerInterval = interval;
    // A style number outside the table (a damaged stream) counts as auto.
    scrollmode = mode >= 0 && mode < kModeCount ? static_cast<int32_t>(mode) : static_cast<int32_t>(kModeAuto);
    in >> number;
    autoScrollPixelsPerSecond = number;
    in >> avoidMarginRescale;
    in >> number;
    iscrollShadowMode = number;
    in >> scrollShowFloating;
    unsigned int colour = 0;
    in >> colour;
    foregrounds[kStateNormal] = TColorIG(static_cast<uint32_t>(colour));
    TVOZADEzarerBackground& background = backgrounds[kStateNormal];
    background.Read(in);
    if (page && !background.imageName.IsEmpty())
      background.bitmap = page->resourceManager.GetBitmap(background.imageName.c_str());
  }

  resolvedMode = scrollmode;
  if (resolvedMode <= kModeAuto || resolvedMode >= kModeCount)
    resolvedMode = engine && (engine->HasHardwareMouse() || engine->HasHardwareMouseTouchScreen()) ? kModeDefault
                                                                                                   : kModeSimple;

  const TVOZADEzarerConfiguration& settings = engine ? engine->configuration : VOZADEzarerRecordsConfiguration();
  const float scale = settings.skinScale;
  TVOZADEzarerResourceManager* resources = page ? &page->resourceManager : nullptr;
  const auto load = [resources](const DString& name) -> TDibIG* {
    return resources && !name.IsEmpty() ? resources->GetBitmap(name.c_str()) : nullptr;
  };
  TDibIG** images[] = {&upImage,          &upPressedImage,       &upLargeImage,   &upLargePressedImage,
                       &downImage,        &downPressedImage,     &downLargeImage, &downLargePressedImage,
                       &innerImage,       &trackHeaderImage,     &trackImage,     &trackFooterImage,
                       &trackBackImage,   &trackSimpleImage,     &shadowImage};
  for (TDibIG** image : images) *image = nullptr;

  TVOZADEzarerBackground& background = backgrounds[kStateNormal];
  const auto setBackground = [&](int32_t kind) {
    background.kind = kind;
    background.imageName = settings.commonScrollBackground;
    background.bitmap = load(settings.commonScrollBackground);
  };
  const auto loadTrack = [&]() {
    trackHeaderImage = load(settings.commonScrollTrackHeader);
    trackImage = load(settings.commonScrollTrack);
    trackFooterImage = load(settings.commonScrollTrackFooter);
    trackBackImage = load(settings.commonScrollTrackBack);
  };
  const auto loadLarge = [&]() {
    upLargeImage = load(settings.commonScrollUpLarge);
    upLargePressedImage = load(settings.commonScrollUpLargePressed);
    downLargeImage = load(settings.commonScrollDownLarge);
    downLargePressedImage = load(settings.commonScrollDownLargePressed);
  };

  switch (resolvedMode) {
    case kModeDefault:
    case kModeDefaultSimpleTrackBar:
      setBackground(TVOZADEzarerBackground::Tiled);
      innerImage = load(settings.commonScrollInner);
      upImage = load(settings.commonScrollUp);
      upPressedImage = load(settings.commonScrollUpPressed);
      downImage = load(settings.commonScrollDown);
      downPressedImage = load(settings.commonScrollDownPressed);
      loadTrack();
      if (upImage) minimumWidth = ElementVScrollBarScaled(ImageWidth(upImage), scale);
      if (downImage) minimumWidth = ElementVScrollBarScaled(ImageWidth(downImage), scale);
      isFocusable = false;
      break;
    case kModeSimple:
      setBackground(TVOZADEzarerBackground::Tiled);
      loadTrack();
      isFocusable = true;
      break;
    case kModeSimpleUpDown:
      setBackground(TVOZADEzarerBackground::Tiled);
      upImage = load(settings.commonScrollUp);
      upPressedImage = load(settings.commonScrollUpPressed);
      downImage = load(settings.commonScrollDown);
      downPressedImage = load(settings.commonScrollDownPressed);
      loadLarge();
      loadTrack();
      trackSimpleImage = load(settings.commonScrollTrackSimple);
      if (upLargeImage) minimumWidth = ElementVScrollBarScaled(ImageWidth(upLargeImage), scale);
      if (downLargeImage) minimumWidth = ElementVScrollBarScaled(ImageWidth(downLargeImage), scale);
      minimumWidth += ImageWidth(trackSimpleImage);
      isFocusable = true;
      break;
    case kModeIScroll:
    case kModeIScroll3:
      background.kind = TVOZADEzarerBackground::None;
      loadLarge();
      trackImage = load(settings.commonScrollTrack);
      trackBackImage = load(settings.commonScrollTrackBack);
      shadowImage = load(settings.commonScrollTransparentVerticalBorder);
      if (trackImage) minimumWidth = ImageWidth(trackImage) == 1 ? 0 : ImageWidth(trackImage);
      isFocusable = true;
      timerInterval = 50;
      break;
    case kModeImages:
      setBackground(TVOZADEzarerBackground::NineSlice);
      loadLarge();
      isFocusable = false;
      break;
    default:
      break;
  }
}

void TVOZADEzarerElementVScrollBar::CopyFrom(const TVOZADEzarerElement* source) {
  TVOZADEzarerElement::CopyFrom(source);
  const auto* other = dynamic_cast<const TVOZADEzarerElementVScrollBar*>(source);
  if (!other || other == this) return;
  upImage = other->upImage;
  upPressedImage = other->upPressedImage;
  downImage = other->downImage;
  downPressedImage = other->downPressedImage;
  trackImage = other->trackImage;
  upPressed = other->upPressed;
  downPressed = other->downPressed;
  trackPressed = other->trackPressed;
  contentHeight = other->contentHeight;
  viewHeight = other->viewHeight;
  scrollOffset = other->scrollOffset;
  lineStep = other->lineStep;
  showTrackBar = other->showTrackBar;
  autoScroll = other->autoScroll;
  smothScroll = other->smothScroll;
  resolvedMode = other->resolvedMode;
  scrollmode = other->resolvedMode;
  forId = other->forId;
}

void TVOZADEzarerElementVScrollBar::Save(TFicheroUMB& stream) {
  TVOZADEzarerElement::Save(stream);
  stream << showTrackBar << static_cast<unsigned int>(timerInterval) << smothScroll << autoScroll;
  stream << static_cast<char>(scrollmode);
  stream << forId;
  stream << static_cast<int>(autoScrollPixelsPerSecond);
  stream << avoidMarginRescale;
  stream << static_cast<int>(iscrollShadowMode);
  stream << scrollShowFloating;
  stream << static_cast<unsigned int>(foregrounds[kStateNormal].value);
  backgrounds[kStateNormal].Write(stream);
}

// ---- attributes ----

void TVOZADEzarerElementVScrollBar::SetAttribute(const char* name_, const char* value) {
  if (!name_) return;
  const char* text = value ? value : "";
  const bool isTrue = std::strcmp(text, "true") == 0;
  const float scale = engine ? engine->configuration.skinScale : SkinScale();
  if (std::strcmp(name_, "showTrackBar") == 0 || std::strcmp(name_, "scrollTrackVisible") == 0) {
    showTrackBar = isTrue;
  } else if (std::strcmp(name_, "autoScroll") == 0) {
    autoScroll = isTrue;
  } else if (std::strcmp(name_, "scrollmode") == 0) {
    for (int32_t i = 0; i < kModeCount; i++)
      if (std::strcmp(text, kModeNames[i]) == 0) scrollmode = i;
  } else if (std::strcmp(name_, "forId") == 0) {
    forId = text;
  } else if (std::strcmp(name_, "autoScrollPixelsPerSecond") == 0) {
    autoScrollPixelsPerSecond = AtoiInt32(text);
  } else if (std::strcmp(name_, "iscrollShadowMode") == 0) {
    static const char* const kShadowNames[] = {"none", "black", "white"};
    for (int32_t i = 0; i < 3; i++)
      if (std::strcmp(text, kShadowNames[i]) == 0) iscrollShadowMode = i;
  } else if (std::strcmp(name_, "scrollShowFloating") == 0) {
    scrollShowFloating = isTrue;
  } else if (std::strcmp(name_, "scrollTimeout") == 0) {
    timerInterval = static_cast<uint32_t>(AtoiInt32(text));
  } else if (std::strcmp(name_, "smothScroll") == 0) {
    smothScroll = isTrue;
  } else if (std::strcmp(name_, "scrollMargin") == 0) {
    margin.left = margin.top = margin.right = margin.bottom = ElementVScrollBarScaled(AtoiInt32(text), scale);
  } else if (std::strcmp(name_, "scrollMarginTop") == 0) {
    margin.top = ElementVScrollBarScaled(AtoiInt32(text), scale);
  } else if (std::strcmp(name_, "scrollMarginLeft") == 0) {
    margin.left = ElementVScrollBarScaled(AtoiInt32(text), scale);
  } else if (std::strcmp(name_, "scrollMarginRight") == 0) {
    margin.right = ElementVScrollBarScaled(AtoiInt32(text), scale);
  } else if (std::strcmp(name_, "scrollMarginBottom") == 0) {
    margin.bottom = ElementVScrollBarScaled(AtoiInt32(text), scale);
  } else if (std::strcmp(name_, "scrollAvoidMarginRescale") == 0) {
    avoidMarginRescale = isTrue;
  } else if (std::strcmp(name_, "scrollForeground") == 0) {
    foregrounds[kStateNormal].DecodeFromString(text);
  } else if (std::strcmp(name_, "scrollBackground") == 0) {
    backgrounds[kStateNormal].Parse(text, page ? &page->resourceManager : nullptr);
  } else {
    TVOZADEzarerElement::SetAttribute(name_, value);
  }
}

DString TVOZADEzarerElementVScrollBar::GetAttribute(const char* name_) {
  if (!name_) return DString("");
  const auto flag = [](bool value) { return DString(value ? "true" : "false"); };
  if (std::strcmp(name_, "showTrackBar") == 0) return flag(showTrackBar);
  if (std::strcmp(name_, "autoScroll") == 0) return flag(autoScroll);
  if (std::strcmp(name_, "scrollmode") == 0) {
    if (resolvedMode == kModeAuto) return DString("auto");
    if (scrollmode == kModeImages) return DString("image");
    if (scrollmode <= kModeAuto || scrollmode >= kModeCount) return DString("");
    return DString(kModeNames[scrollmode]);
  }
  if (std::strcmp(name_, "forId") == 0) return forId;
  if (std::strcmp(name_, "autoScrollPixelsPerSecond") == 0) {
    DString text;
    text << autoScrollPixelsPerSecond;
    return text;
  }
  if (std::strcmp(name_, "iscrollShadowMode") == 0) {
    if (iscrollShadowMode == 1) return DString("black");
    if (iscrollShadowMode == 2) return DString("white");
    return DString("none");
  }
  if (std::strcmp(name_, "showFloating") == 0) return flag(scrollShowFloating);
  if (std::strcmp(name_, "scrollAvoidMarginRescale") == 0) return flag(avoidMarginRescale);
  if (std::strcmp(name_, "scrollBackground") == 0) return DString("");
  if (std::strcmp(name_, "scrollForeground") == 0) {
    DString text;
    text << static_cast<uint32_t>(foregrounds[kStateNormal].value);
    return text;
  }
  return TVOZADEzarerElement::GetAttribute(name_);
}

// ---- geometry ----

void TVOZADEzarerElementVScrollBar::GetScreenRect(TRectIG& rect) {
  TVOZADEzarerElement::GetScreenRect(rect);
  const int32_t shift = Trunc(scrollOffset);
  rect.top += shift;
  rect.bottom += shift;
}

int32_t TVOZADEzarerElementVScrollBar::GetRange() const {
  return Clamp32(int64_t{contentHeight} - viewHeight);
}

void TVOZADEzarerElementVScrollBar::ClampOffset() {
  const float range = static_cast<float>(GetRange());
  if (!(scrollOffset <= range)) scrollOffset = range;  // also catches a NaN offset
  if (scrollOffset < 0.0f) scrollOffset = 0.0f;
}

bool TVOZADEzarerElementVScrollBar::IsPointOnBar(int32_t x, int32_t y) {
  if (!visible) return false;
  const int32_t w = GetWidth();
  const int32_t h = GetHeight();
  switch (resolvedMode) {
    case kModeDefault:
    case kModeSimpleUpDown:
    case kModeSimple:
    case kModeImages:
    case kModeDefaultSimpleTrackBar:
      return x >= 0 && x < w && y >= 0 && y < h;
    case kModeIScroll: {
      if (!upLargeImage) return false;
      const float scale = engine ? engine->configuration.skinScale : SkinScale();
      const int32_t arrowWidth = ElementVScrollBarScaled(ImageWidth(upLargeImage), scale);
      if (!(w - arrowWidth < x && x <= w)) return false;
      if (x >= 0) return true;
      const bool rightToLeft = engine ? engine->configuration.rightToLeft : VOZADEzarerRecordsConfiguration().rightToLeft;
      const TDibIG* down = downLargeImage ? downLargeImage : upLargeImage;
      const bool onArrow =
          y < ElementVScrollBarScaled(ImageHeight(upLargeImage), scale) || y > h - ElementVScrollBarScaled(ImageHeight(down), scale);
      return onArrow && !rightToLeft;
    }
    default:
      return false;
  }
}

// ---- list-box mirroring ----

namespace {

TVOZADEzarerElementListBox* LinkedList(TVOZADEzarerElementVScrollBar& bar) {
  if (bar.forId.IsEmpty() || !bar.page) return nullptr;
  return dynamic_cast<TVOZADEzarerElementListBox*>(bar.page->FindById(bar.forId.c_str(), false));
}

}  // namespace

void TVOZADEzarerElementVScrollBar::PullFromLinkedList() {
  TVOZADEzarerElementListBox* list = LinkedList(*this);
  if (!list || &list->scrollBar == this || !list->scrollBar.visible) return;
  viewHeight = list->scrollBar.viewHeight;
  contentHeight = list->scrollBar.contentHeight;
  scrollOffset = list->scrollBar.scrollOffset;
}

void TVOZADEzarerElementVScrollBar::PushToLinkedList() {
  TVOZADEzarerElementListBox* list = LinkedList(*this);
  if (!list || &list->scrollBar == this) return;
  list->scrollBar.viewHeight = viewHeight;
  list->scrollBar.contentHeight = contentHeight;
  list->scrollBar.scrollOffset = scrollOffset;
}

void TVOZADEzarerElementVScrollBar::StopDragging() { dragging = false; }

// ---- pointer ----

namespace {

uint32_t Now(const Bar& bar) { return bar.engine ? bar.engine->GetTicks() : 0; }
float ElementVScrollBarScaleOf(const Bar& bar) { return bar.engine ? bar.engine->configuration.skinScale : Bar::SkinScale(); }

// Every change of the offset repaints the scroll box or list box that shows it.
void RepaintParent(Bar& bar) {
  if (bar.parent)
    bar.parent->Invalidate();
  else
    bar.Invalidate();
}

// The offset one step up (direction -1) or down (+1) when the arrows move by child or row.
void StepByItem(Bar& bar, int32_t direction, bool listMoves) {
  if (IsListBox(bar.parent)) {
    if (!listMoves) return;
    const int32_t item = ListItemHeight(bar.parent);
    if (item > 0) bar.scrollOffset += static_cast<float>(direction * (item + bar.parent->padding.GetInner()));
    return;
  }
  auto* box = dynamic_cast<TVOZADEzarerElementBox*>(bar.parent);
  if (!box) return;
  VectorP<TVOZADEzarerElement> children(10, 10, false);
  VisibleChildren(box, children);
  const int32_t found = FirstChildAtOrBelow(box, children, bar.scrollOffset);
  const int32_t next = found + direction;
  if (direction < 0 ? found > 0 : found < children.Count() && next < children.Count())
    bar.scrollOffset = static_cast<float>(children.Get(next)->top - box->padding.GetTop());

}

// Length of the track that a thumb drag runs along: the bar less its paddings and borders and
// the arrow squares (the fixed-thumb style: the arrow images' heights).
int32_t DragTrackLength(Bar& bar) {
  const int32_t w = bar.GetWidth();
  int32_t length = bar.GetHeight() - bar.padding.GetBottom() - bar.padding.GetTop() -
                   2 * bar.borders[Bar::kStateNormal].width;
  if (bar.resolvedMode == Bar::kModeDefaultSimpleTrackBar) {
    length -= bar.upImage ? ImageHeight(bar.upImage) : w;
    length -= bar.downImage ? ImageHeight(bar.downImage) : w;
  } else {
    if (bar.upImage) length -= w;
    if (bar.downImage) length -= w;
  }
  return length;
}

// The offset a thumb drag at pointer y asks for: the pointer's travel since the press, as a
// share of the room the thumb has, applied to the range from the offset at the press.
int32_t ThumbDragOffset(Bar& bar, int32_t y, int32_t armLength) {
  const int32_t trackLength = DragTrackLength(bar);
  int32_t thumbLength;
  if (bar.resolvedMode == Bar::kModeDefaultSimpleTrackBar && bar.trackBackImage)
    thumbLength = ElementVScrollBarScaled(ImageHeight(bar.trackBackImage), ElementVScrollBarScaleOf(bar));
  else
    thumbLength = VOZADEzarerScrollThumb(trackLength, bar.viewHeight, bar.contentHeight, bar.scrollOffset,
                                         ElementVScrollBarScaleOf(bar), IsIScroll(bar.resolvedMode))
                      .length;
  int64_t share = 0;
  if (trackLength != thumbLength)
    share = (int64_t{y} - bar.dragOrigin - armLength) * 100 / (int64_t{trackLength} - thumbLength);
  // Beyond a hundred ranges either way the offset is clamped anyway; the bound keeps the
  // product inside 64 bits.
  share = std::max<int64_t>(-10000, std::min<int64_t>(10000, share));
  return Clamp32(share * bar.GetRange() / 100 + bar.startOffset);
}

}  // namespace

void TVOZADEzarerElementVScrollBar::OnMouseDown(int32_t x, int32_t y, int32_t, uint32_t) {
  const uint32_t now = Now(*this);
  const int32_t w = GetWidth();
  const int32_t h = GetHeight();
  const int32_t range = GetRange();
  const float scale = ElementVScrollBarScaleOf(*this);

  switch (resolvedMode) {
    case kModeDefault:
    case kModeDefaultSimpleTrackBar: {
      if (range <= 0 || contentHeight <= 0) return;
      const bool fixedThumb = resolvedMode == kModeDefaultSimpleTrackBar;
      const int32_t upZone = fixedThumb ? ImageHeight(upImage) : w;
      const int32_t downZone = fixedThumb ? ImageHeight(downImage) : w;
      if (upImage && y < upZone) {
        if (engine) engine->PlaySound(onCommandSound);
        upPressed = true;
        if (smothScroll) {
          startOffset = Trunc(scrollOffset);
          if (!autoScroll) scrollOffset -= static_cast<float>(lineStep);
        } else {
          StepByItem(*this, -1, true);
        }
      } else if (downImage && y > h - downZone) {
        if (engine) engine->PlaySound(onCommandSound);
        downPressed = true;
        if (smothScroll) {
          startOffset = Trunc(scrollOffset);
          if (!autoScroll) scrollOffset += static_cast<float>(lineStep);
        } else {
          StepByItem(*this, +1, true);
        }
      } else if (showTrackBar) {
        const int32_t arm = fixedThumb && upImage ? ImageHeight(upImage) : w;
        dragOrigin = y - arm;
        startOffset = Trunc(scrollOffset);
        trackPressed = true;
      }
      ClampOffset();
      RepaintParent(*this);
      PushToLinkedList();
      lastTime = now;
      return;
    }
    case kModeSimpleUpDown:
    case kModeImages: {
      if (range <= 0 || contentHeight <= 0) return;
      const int32_t half = h / 2;
      if (y == half) return;
      const int32_t direction = y < half ? -1 : +1;
      if (engine) engine->PlaySound(onCommandSound);
      (direction < 0 ? upPressed : downPressed) = true;
      if (smothScroll) {
        startOffset = Trunc(scrollOffset);
        if (!autoScroll) scrollOffset += static_cast<float>(direction * lineStep);
      } else {
        StepByItem(*this, direction, false);
      }
      ClampOffset();
      RepaintParent(*this);
      PushToLinkedList();
      lastTime = now;
      return;
    }
    case kModeIScroll:
    case kModeIScroll3: {
      if (x < 0 || x > w) {
        const bool overArrows =
            upLargeImage && x > w - ElementVScrollBarScaled(ImageWidth(upLargeImage), scale) && x <= w;
        const TDibIG* down = downLargeImage ? downLargeImage : upLargeImage;
        if (overArrows && y < ElementVScrollBarScaled(ImageHeight(upLargeImage), scale)) {
          SetAnimating(true);
          upPressed = true;
          RepaintParent(*this);
        } else if (overArrows && y > h - ElementVScrollBarScaled(ImageHeight(down), scale)) {
          SetAnimating(true);
          downPressed = true;
          RepaintParent(*this);
        } else {
          SetAnimating(false);
          dragOrigin = y;
          pressed = 1;
        }
      } else {
        scrollOffset = static_cast<float>(ThumbDragOffset(*this, y, w));
        ClampOffset();
        thumbDragging = true;
        pressed = 1;
        RepaintParent(*this);
      }
      startPosition = Trunc(scrollOffset);
      lastTime = gestureStart = now;
      arrowElapsed = 0;
      dragging = false;
      lastDragY = 0.0f;
      velocity = 0.0f;
      PushToLinkedList();
      return;
    }
    default:
      return;
  }
}

void TVOZADEzarerElementVScrollBar::OnMouseMove(int32_t, int32_t y, int32_t, bool& handled, uint32_t) {
  switch (resolvedMode) {
    case kModeDefault:
    case kModeDefaultSimpleTrackBar: {
      if (!trackPressed) return;
      const int32_t arm = resolvedMode == kModeDefaultSimpleTrackBar && upImage ? ImageHeight(upImage) : GetWidth();
      const int32_t position = ThumbDragOffset(*this, y, arm);
      if (smothScroll) {
        scrollOffset = static_cast<float>(position);
      } else if (IsListBox(parent)) {
        const int32_t item = ListItemHeight(parent);
        const int32_t step = item > 0 ? item + parent->padding.GetInner() : 0;
        scrollOffset = static_cast<float>(step > 0 ? position / step * step : position);
      } else if (auto* box = dynamic_cast<TVOZADEzarerElementBox*>(parent)) {
        VectorP<TVOZADEzarerElement> children(10, 10, false);
        VisibleChildren(box, children);
        const int32_t found = FirstChildAtOrBelow(box, children, static_cast<float>(position));
        // Past the last child the thumb still reaches the end of the range.
        scrollOffset = static_cast<float>(found < children.Count()
                                              ? children.Get(found)->top - box->padding.GetTop()
                                              : position);

      } else {
        scrollOffset = static_cast<float>(position);
      }
      ClampOffset();
      handled = true;
      RepaintParent(*this);
      PushToLinkedList();
      return;
    }
    case kModeIScroll:
    case kModeIScroll3: {
      handled = true;
      if (thumbDragging) {
        scrollOffset = static_cast<float>(ThumbDragOffset(*this, y, GetWidth()));
        ClampOffset();
        RepaintParent(*this);
      } else if (pressed) {
        const uint32_t now = Now(*this);
        const uint32_t elapsed = now - lastTime;
        lastTime = now;
        if (std::abs(int64_t{dragOrigin} - y) > kDragThreshold && !dragging) {
          // The move that passes the threshold only records where the drag starts.
          dragging = true;
          lastDragY = static_cast<float>(y);
        } else if (dragging) {
          const float dy = lastDragY - static_cast<float>(y);
          lastDragY = static_cast<float>(y);
          scrollOffset = static_cast<float>(Trunc(scrollOffset + dy));
          ClampOffset();
          velocity = dy / static_cast<float>(std::max<uint32_t>(elapsed, 1));
          RepaintParent(*this);
        }
      }
      PushToLinkedList();
      return;
    }
    default:
      return;
  }
}

void TVOZADEzarerElementVScrollBar::OnMouseUp(int32_t x, int32_t y, int32_t, bool&) {
  const int32_t range = GetRange();
  switch (resolvedMode) {
    case kModeDefault:
    case kModeSimpleUpDown:
    case kModeImages:
    case kModeDefaultSimpleTrackBar:
      if (range > 0 && contentHeight > 0) {
        upPressed = downPressed = trackPressed = false;
        dragOrigin = 0;
        RepaintParent(*this);
        PushToLinkedList();
      }
      return;
    case kModeIScroll:
    case kModeIScroll3:
      break;
    default:
      return;
  }

  const uint32_t now = Now(*this);
  if (thumbDragging) {
    thumbDragging = false;
    pressed = 0;
    RepaintParent(*this);
  } else if (!pressed) {
    if (range > 0) {
      upPressed = downPressed = trackPressed = false;
      dragOrigin = 0;
      RepaintParent(*this);
    }
    SetAnimating(false);
  } else if (x >= 0) {
    dragging = false;
    pressed = 0;
    dragOrigin = 0;
  } else if (!dragging || now - gestureStart > kFlingMaximumPressMs) {
    if (!dragging) flingKind = kFlingNone;
    dragging = false;
    pressed = 0;
    dragOrigin = 0;
  } else {
    const float pressTime = static_cast<float>(std::max<uint32_t>(now - gestureStart, 1));
    const uint32_t idleTime = std::max<uint32_t>(now - lastTime, 1);
    const int64_t dy = int64_t{dragOrigin} - y;
    const float speed = static_cast<float>(dy) / pressTime * 10000.0f;
    const int32_t sign = speed > 0.0f ? 1 : -1;
    const float scale = ElementVScrollBarScaleOf(*this);
    const int32_t item = IsListBox(parent) ? ListItemHeight(parent) : 0;
    if (std::fabs(speed) > kFlingMinimumSpeed && idleTime <= kFlingMaximumIdleMs) {
      if (static_cast<float>(std::abs(dy)) < kPageFlingDistance * scale) {
        flingKind = kFlingPage;
        velocity = static_cast<float>(sign) * std::max(std::fabs(speed), kPageFlingSpeed);
        if (item > 0)
          target = Clamp32(int64_t{startPosition} / item * item + int64_t{sign} * (viewHeight / item - 1) * item);
        else
          target = Clamp32(int64_t{startPosition} + int64_t{sign} * (int64_t{viewHeight} - kPageFlingOverlap));
      } else {
        flingKind = kFlingToEnd;
        velocity = static_cast<float>(sign) * std::max(std::fabs(speed), kEndFlingSpeed);
        target = speed > 0.0f ? range : 0;
      }
    } else {
      flingKind = kFlingSettle;
      if (item > 0) {
        target = Clamp32(int64_t{Trunc(scrollOffset / static_cast<float>(item))} * item + (speed >= 0.0f ? item : 0));
        velocity = speed >= 0.0f ? 10.0f : -10.0f;
      } else {
        // A box settles at the speed of the last move: that speed is in pixels per
        // millisecond and the per-frame step reads pixels per 10 s.
        target = Clamp32(int64_t{startPosition} + int64_t{sign} * viewHeight);
        velocity *= 10000.0f;
      }
    }
    lastTime = now;
    target = std::max(0, std::min(target, range));
    pressed = 0;
    dragOrigin = 0;
    if (flingKind != kFlingNone) SetAnimating(true);
  }
  dragging = false;
  PushToLinkedList();
}

void TVOZADEzarerElementVScrollBar::OnContextMenu(int32_t, int32_t, bool& handled) { handled = false; }

// ---- wheel and keys ----

void TVOZADEzarerElementVScrollBar::OnMouseWheel(int32_t, int32_t, int32_t delta) { WheelByRows(delta, lineStep); }

void TVOZADEzarerElementVScrollBar::WheelByRows(int32_t delta, int32_t row) {
  if (!visible || viewHeight == 0 || viewHeight >= contentHeight) return;
  // Every style scrolls by the wheel, as every style scrolls by a drag: the touch styles by
  // three lines a notch, the others by two.
  const bool touch = resolvedMode == kModeIScroll || resolvedMode == kModeIScroll3;
  const int32_t step = VOZADEzarerSaturateInt32(int64_t{touch ? 3 : 2} * std::max(row, 1));
  scrollOffset += static_cast<float>(delta < 0 ? -step : step);
  ClampOffset();
  RepaintParent(*this);
  PushToLinkedList();
}

void TVOZADEzarerElementVScrollBar::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  if (enabled && (key == VK_UP || key == VK_DOWN)) {
    const float before = scrollOffset;
    scrollOffset += static_cast<float>(key == VK_UP ? -lineStep : lineStep);
    ClampOffset();
    // At either end a bar with the focus lets the key go on to the page, which moves the focus
    // on from it; a bar driven by its page's own buttons keeps it.
    if (scrollOffset != before || !IsFocused()) {
      handled = true;
      handled2 = true;
      Invalidate();
      PushToLinkedList();
      return;
    }
  }
  if (!handled) TVOZADEzarerElement::OnKeyDown(key, handled, handled2);
}

// ---- per-frame step ----

namespace {

// Held arrows with autoScroll: the offset runs from where it was at the press at
// autoScrollPixelsPerSecond (x skin scale).
void AutoScrollStep(Bar& bar) {
  if (!bar.autoScroll || !(bar.upPressed || bar.downPressed)) return;
  // An arrow is held only while the pointer is: a release that went elsewhere (a page opened
  // over the list while it was held) lets it go, or it would scroll and repaint for ever.
  if (bar.engine && !bar.engine->pressed) {
    bar.upPressed = bar.downPressed = false;
    bar.Invalidate();
    return;
  }
  const float travelled = static_cast<float>(bar.autoScrollPixelsPerSecond) * ElementVScrollBarScaleOf(bar) *
                          static_cast<float>(Now(bar) - bar.lastTime) / 1000.0f;
  if (bar.upPressed)
    bar.scrollOffset = std::max(0.0f, static_cast<float>(bar.startOffset) - travelled);
  else
    bar.scrollOffset = std::min(static_cast<float>(bar.GetRange()), static_cast<float>(bar.startOffset) + travelled);
  bar.ClampOffset();
  RepaintParent(bar);
  bar.PushToLinkedList();
}

}  // namespace

void TVOZADEzarerElementVScrollBar::UpdateScrollPosition() {
  ClampOffset();
  switch (resolvedMode) {
    case kModeDefault:
    case kModeSimpleUpDown:
    case kModeImages:
      AutoScrollStep(*this);
      return;
    case kModeIScroll:
    case kModeIScroll3:
      break;
    default:
      return;
  }

  TVOZADEzarerElementPage* owner = GetPage();
  if (!animating && !(owner && owner->pageAnimating)) return;
  const uint32_t now = Now(*this);
  float next;
  if (upPressed || downPressed) {
    const int32_t elapsed = static_cast<int32_t>(now - gestureStart);
    const int32_t step = elapsed - arrowElapsed;
    arrowElapsed = elapsed;
    const float factor = elapsed < 2000 ? 1.0f : elapsed < 5000 ? 2.0f : 3.0f;
    // One lineStep per repeat period, measured on the time since the previous frame.
    const float period = static_cast<float>(std::max(repeatPeriod, 1));
    const float move = static_cast<float>(step) / period * static_cast<float>(lineStep) * factor;
    next = upPressed ? scrollOffset - move : scrollOffset + move;
  } else {
    const float delta =
        static_cast<float>(Trunc(static_cast<float>(now - lastTime) * velocity / 10000.0f * ElementVScrollBarScaleOf(*this)));
    next = static_cast<float>(Trunc(scrollOffset + delta));
    if (delta == 0.0f || (delta > 0.0f && next > static_cast<float>(target)) ||
        (delta < 0.0f && next < static_cast<float>(target))) {
      // The glide ends: one last frame. A bar that was not gliding (only its page animates)
      // has nothing to repaint, and asking would repaint at every frame of the page's animation.
      if (animating) {
        SetAnimating(false);
        Invalidate();
      }
    }
    lastTime = now;
  }
  const float range = static_cast<float>(GetRange());
  if (next < 0.0f || next > range) {
    // Held at an end; a repaint only where that moves the contents (a bar already at its end,
    // or with nothing to scroll, would otherwise ask for a frame at every frame).
    next = next < 0.0f ? 0.0f : std::max(range, 0.0f);
    velocity = 0.0f;
    if (next != scrollOffset) Invalidate();
  }
  scrollOffset = next;
}

// ---- painting ----

namespace {

// Header at its own height at the top, footer at the bottom, the back image stretched
// between, and the grip centred in that part at its size x scale (a filled and outlined
// rectangle without a grip image).
void PaintThumbParts(Bar& bar, IDC* idc, const TRectIG& thumb, float scale) {
  const int32_t headerHeight = ImageHeight(bar.trackHeaderImage);
  const int32_t footerHeight = ImageHeight(bar.trackFooterImage);
  Blit(idc, TRectIG(thumb.left, thumb.top, thumb.right, thumb.top + headerHeight), bar.trackHeaderImage);
  Blit(idc, TRectIG(thumb.left, thumb.bottom - footerHeight, thumb.right, thumb.bottom), bar.trackFooterImage);
  const TRectIG middle(thumb.left, thumb.top + headerHeight, thumb.right, thumb.bottom - footerHeight);
  if (middle.IsEmpty()) return;
  Blit(idc, middle, bar.trackBackImage);
  if (bar.trackImage) {
    const int32_t gripWidth = ElementVScrollBarScaled(ImageWidth(bar.trackImage), scale);
    const int32_t gripHeight = ElementVScrollBarScaled(ImageHeight(bar.trackImage), scale);
    const int32_t gripLeft = middle.left + (middle.Width() - gripWidth) / 2;
    const int32_t gripTop = middle.top + (middle.Height() - gripHeight) / 2;
    Blit(idc, TRectIG(gripLeft, gripTop, gripLeft + gripWidth, gripTop + gripHeight), bar.trackImage);
  } else {
    idc->Rectangle(middle);
    idc->Rectangle_Vacio(middle.left, middle.top, middle.right - 1, middle.bottom - 1);
  }
}

// The thumb over track, limited to it; nothing when it would start above the track.
void PaintTrackThumb(Bar& bar, IDC* idc, const TRectIG& track, int32_t thumbLength, int32_t thumbOffset, float scale) {
  const int32_t top = track.top + thumbOffset;
  const int32_t bottom = std::min(top + thumbLength, track.bottom);
  if (top < track.top || bottom <= top) return;
  PaintThumbParts(bar, idc, TRectIG(track.left, top, track.right, bottom), scale);
}

void PaintInner(Bar& bar, IDC* idc, const TRectIG& track) {
  if (!bar.innerImage || track.IsEmpty()) return;
  TVOZADEzarerBackground inner;
  inner.kind = TVOZADEzarerBackground::NineSlice;
  inner.bitmap = bar.innerImage;
  inner.Paint(idc, track);
}

// The iscroll edge shadows across the scroll box: the lower band while more content lies
// below, the upper band once the offset passes the band's height.
void PaintShadows(Bar& bar, IDC* idc, const TRectIG& barRect) {
  if (bar.contentHeight == 0 || !bar.shadowImage || (bar.iscrollShadowMode != 1 && bar.iscrollShadowMode != 2))
    return;
  const int32_t imageWidth = ImageWidth(bar.shadowImage);
  const int32_t band = ImageHeight(bar.shadowImage) / 2;
  if (band <= 0) return;
  TRectIG across(barRect.left, barRect.top, barRect.right, barRect.bottom);
  if (bar.parent) bar.parent->GetScreenRect(across);
  const int32_t sourceLeft = bar.iscrollShadowMode == 1 ? 0 : imageWidth / 2;
  const int32_t sourceRight = bar.iscrollShadowMode == 1 ? imageWidth / 2 : imageWidth;
  if (bar.scrollOffset < static_cast<float>(bar.GetRange())) {
    const int32_t bottom = barRect.bottom + bar.margin.GetBottom();
    BlitPart(idc, TRectIG(across.left, bottom - band, across.right, bottom),
             TRectIG(sourceLeft, band, sourceRight, 2 * band), bar.shadowImage);
  }
  if (bar.scrollOffset > static_cast<float>(band)) {
    const int32_t top = barRect.top - bar.margin.GetTop();
    BlitPart(idc, TRectIG(across.left, top, across.right, top + band), TRectIG(sourceLeft, 0, sourceRight, band),
             bar.shadowImage);
  }
}

void PaintIScroll(Bar& bar, IDC* idc, const TRectIG& barRect, const TRectIG& inner, float scale) {
  PaintShadows(bar, idc, barRect);
  if (bar.contentHeight == 0) return;
  const int32_t columnWidth = ElementVScrollBarScaled(ImageWidth(bar.trackImage), scale);
  const TRectIG column(inner.right - columnWidth, inner.top, inner.right, inner.bottom);
  Blit(idc, column, bar.trackBackImage);
  if (bar.trackImage) {
    const TVOZADEzarerScrollThumb thumb =
        VOZADEzarerScrollThumb(inner.Height(), bar.viewHeight, bar.contentHeight, bar.scrollOffset, scale, true);
    const int32_t top = inner.top + thumb.top;
    const int32_t bottom = top + thumb.length;
    const int32_t rows = ImageHeight(bar.trackImage);
    const int32_t cols = ImageWidth(bar.trackImage);
    const int32_t cap = ElementVScrollBarScaled(kThumbCapRows, scale);
    if (rows > 2 * kThumbCapRows && bottom - top > 2 * cap) {
      BlitPart(idc, TRectIG(column.left, top, column.right, top + cap), TRectIG(0, 0, cols, kThumbCapRows),
               bar.trackImage);
      BlitPart(idc, TRectIG(column.left, top + cap, column.right, bottom - cap),
               TRectIG(0, kThumbCapRows, cols, rows - kThumbCapRows), bar.trackImage);
      BlitPart(idc, TRectIG(column.left, bottom - cap, column.right, bottom), TRectIG(0, rows - kThumbCapRows, cols, rows),
               bar.trackImage);
    } else {
      Blit(idc, TRectIG(column.left, top, column.right, bottom), bar.trackImage);
    }
  }
  // The arrows keep the large up image's size (the down image's own size without one).
  const TDibIG* sizeSource = bar.upLargeImage ? bar.upLargeImage : bar.downLargeImage;
  const int32_t arrowWidth = ElementVScrollBarScaled(ImageWidth(sizeSource), scale);
  const int32_t arrowHeight = ElementVScrollBarScaled(ImageHeight(sizeSource), scale);
  const int32_t middle = inner.top + inner.Height() / 2;
  if (bar.scrollOffset > 0.0f && bar.upLargeImage)
    Blit(idc, TRectIG(inner.right - arrowWidth, inner.top, inner.right, std::min(inner.top + arrowHeight, middle)),
         Pick(bar.upPressed, bar.upLargeImage, bar.upLargePressedImage));
  if (bar.scrollOffset < static_cast<float>(bar.GetRange()) && bar.downLargeImage)
    Blit(idc,
         TRectIG(inner.right - arrowWidth, std::max(inner.bottom - arrowHeight, middle), inner.right, inner.bottom),
         Pick(bar.downPressed, bar.downLargeImage, bar.downLargePressedImage));
}

void PaintIScroll3(Bar& bar, IDC* idc, const TRectIG& inner, float scale) {
  if (bar.contentHeight == 0) return;
  const int32_t mpa = bar.engine ? bar.engine->ResolveLength(1, kLengthMpa, &bar) : 0;
  const int32_t unit = std::max(0, (mpa + 1) / 8);
  const int32_t columnWidth = ElementVScrollBarScaled(unit, scale);
  if (columnWidth <= 0) return;
  const TRectIG column(inner.right - columnWidth, inner.top, inner.right, inner.bottom);
  const TColorIG back = bar.backgrounds[Bar::kStateNormal].colour;
  idc->SetBrush(back);
  idc->Rectangle(column);
  const TVOZADEzarerScrollThumb thumb =
      VOZADEzarerScrollThumb(inner.Height(), bar.viewHeight, bar.contentHeight, bar.scrollOffset, scale, true);
  const int32_t top = inner.top + thumb.top;
  const int32_t bottom = top + thumb.length;
  const int32_t cap = std::min(columnWidth, thumb.length / 2);
  idc->SetBrush(bar.foregrounds[Bar::kStateNormal]);
  idc->Rectangle(column.left, top, column.right, top + cap);
  idc->Rectangle(column.left, top + cap, column.right, bottom - cap);
  idc->Rectangle(column.left, bottom - cap, column.right, bottom);
}

}  // namespace

void TVOZADEzarerElementVScrollBar::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc) return;
  const float scale = ElementVScrollBarScaleOf(*this);
  const TRectIG barRect(originX + left, originY + top, originX + left + GetWidth(), originY + top + GetHeight());
  const int32_t border = borders[kStateNormal].width;
  const int32_t inner = padding.GetInner();
  const TRectIG in(barRect.left + border + padding.GetLeft(), barRect.top + border + padding.GetTop() + inner,
                   barRect.right - border - padding.GetRight(), barRect.bottom - border - padding.GetBottom() - inner);

  ClampOffset();
  PullFromLinkedList();
  backgrounds[kStateNormal].Paint(idc, barRect);
  borders[kStateNormal].Paint(idc, barRect);

  const int32_t range = GetRange();
  switch (resolvedMode) {
    case kModeDefault: {
      const int32_t side = in.Width();
      TRectIG track = in;
      if (upImage) track.top += side;
      if (downImage) track.bottom -= side;
      PaintInner(*this, idc, track);
      if (range <= 0) return;
      if (upImage) Blit(idc, TRectIG(in.left, in.top, in.right, in.top + side), Pick(upPressed, upImage, upPressedImage));
      if (downImage)
        Blit(idc, TRectIG(in.left, in.bottom - side, in.right, in.bottom), Pick(downPressed, downImage, downPressedImage));
      if (showTrackBar && contentHeight > 0) {
        const TVOZADEzarerScrollThumb thumb =
            VOZADEzarerScrollThumb(track.Height(), viewHeight, contentHeight, scrollOffset, scale, false);
        PaintTrackThumb(*this, idc, track, thumb.length, thumb.top, scale);
      }
      return;
    }
    case kModeSimple: {
      if (contentHeight > 0) {
        const TVOZADEzarerScrollThumb thumb =
            VOZADEzarerScrollThumb(in.Height(), viewHeight, contentHeight, scrollOffset, scale, false);
        PaintTrackThumb(*this, idc, in, thumb.length, thumb.top, scale);
      }
      if (IsFocused()) borders[kStateFocus].Paint(idc, in);
      return;
    }
    case kModeSimpleUpDown: {
      const int32_t strip = ImageWidth(trackSimpleImage);
      const int32_t middle = in.top + in.Height() / 2;
      Blit(idc, TRectIG(in.left + strip, in.top, in.right, middle), Pick(upPressed, upLargeImage, upLargePressedImage));
      Blit(idc, TRectIG(in.left + strip, middle, in.right, in.bottom),
           Pick(downPressed, downLargeImage, downLargePressedImage));
      if (!trackSimpleImage || contentHeight <= 0) return;
      const TVOZADEzarerScrollThumb thumb =
          VOZADEzarerScrollThumb(in.Height(), viewHeight, contentHeight, scrollOffset, scale, false);
      const int32_t thumbTop = in.top + thumb.top;
      Blit(idc, TRectIG(in.left, thumbTop, in.left + strip, std::min(thumbTop + thumb.length, in.bottom)),
           trackSimpleImage);
      return;
    }
    case kModeIScroll:
      PaintIScroll(*this, idc, barRect, in, scale);
      return;
    case kModeIScroll3:
      PaintIScroll3(*this, idc, in, scale);
      return;
    case kModeImages: {
      const TDibIG* sizeSource = upLargeImage ? upLargeImage : downLargeImage;
      const int32_t arrowWidth = ElementVScrollBarScaled(ImageWidth(sizeSource), scale);
      const int32_t arrowHeight = ElementVScrollBarScaled(ImageHeight(sizeSource), scale);
      Blit(idc, TRectIG(in.left, in.top, in.left + arrowWidth, in.top + arrowHeight),
           Pick(upPressed, upLargeImage, upLargePressedImage));
      Blit(idc, TRectIG(in.left, in.bottom - arrowHeight, in.left + arrowWidth, in.bottom),
           Pick(downPressed, downLargeImage, downLargePressedImage));
      return;
    }
    case kModeDefaultSimpleTrackBar: {
      AutoScrollStep(*this);
      TRectIG track = in;
      track.top += ImageHeight(upImage);
      track.bottom -= ImageHeight(downImage);
      PaintInner(*this, idc, track);
      if (range <= 0) return;
      if (upImage)
        Blit(idc, TRectIG(in.left, in.top, in.right, in.top + ImageHeight(upImage)),
             Pick(upPressed, upImage, upPressedImage));
      if (downImage)
        Blit(idc, TRectIG(in.left, in.bottom - ImageHeight(downImage), in.right, in.bottom),
             Pick(downPressed, downImage, downPressedImage));
      if (!showTrackBar || !trackImage || !trackBackImage) return;
      const int32_t length = track.Height();
      const int32_t thumbLength = ElementVScrollBarScaled(ImageHeight(trackBackImage), scale);
      if (thumbLength >= length) return;
      float percent = 0.0f;
      if (viewHeight < contentHeight) percent = scrollOffset * 100.0f / static_cast<float>(range);
      const int32_t offset = Clamp32(int64_t{Trunc(percent)} * (int64_t{length} - thumbLength - 1) / 100);
      PaintTrackThumb(*this, idc, track, thumbLength, offset, scale);
      return;
    }
    default:
      return;
  }
}

// ---- held arrows (the engine's long-press walk) ----

namespace {

bool ArrowHeld(const TVOZADEzarerElementVScrollBar* bar) {
  return bar && bar->visible && (bar->upPressed || bar->downPressed);
}

}  // namespace

bool VOZADEzarerScrollArrowHeld(const TVOZADEzarerElement* element) {
  if (const auto* box = dynamic_cast<const TVOZADEzarerElementBox*>(element)) return ArrowHeld(box->scrollBar);
  if (const auto* list = dynamic_cast<const TVOZADEzarerElementListBox*>(element)) return ArrowHeld(&list->scrollBar);
  return false;
}
