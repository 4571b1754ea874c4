// TVOZADEzarerElementVScrollBar: a vertical scroll bar and, at the same time, the controller of
// a scroll position: it keeps the height of the scrolled content, the height of the visible
// window and a floating-point offset, draws a bar in one of eight skin styles and moves the
// offset on arrow presses, thumb drags, wheel turns, arrow keys and touch drags with flings.
//
// A box in the VerticalScroll layout owns one (it sets the geometry, runs the per-frame step
// and paints it, and shifts its children by the offset); a list box embeds one; the factory
// makes a standalone one for "vscrollbar", which can mirror a list box named by forId.
//
// Ownership: the fifteen image pointers belong to the resource manager that found them (the
// page's, or the engine-wide one for the skin's common images); the bar never deletes them.
// Time: every handler reads the engine's GetTicks (the virtual clock in tests), not the time
// argument of the event.
#pragma once

#include <cstdint>
#include <vector>

#include "elements/Element.h"

class TVOZADEzarerElementVScrollBar : public TVOZADEzarerElement {
 public:
  // Styles (values of scrollmode and resolvedMode).
  enum TMode : int32_t {
    kModeAuto = 0,
    kModeDefault = 1,
    kModeSimple = 2,
    kModeSimpleUpDown = 3,
    kModeIScroll = 4,
    kModeIScroll3 = 5,
    kModeImages = 6,
    kModeDefaultSimpleTrackBar = 7,
  };
  static constexpr int32_t kModeCount = 8;
  // The names SetAttribute("scrollmode") accepts, indexed by value.
  static const char* const kModeNames[kModeCount];

  // Values of flingKind.
  enum TFling : int32_t { kFlingNone = 0, kFlingSettle = 1, kFlingPage = 2, kFlingToEnd = 3 };

  // Tag "vscrollbar", minimumWidth 16, timer interval 40 ms, focus border Solid 1, no normal
  // background, the command sound from the skin's soundClick, not focusable.
  TVOZADEzarerElementVScrollBar();

  // ---- element operations overridden ----

  // The element's Create; with a stream, then the standalone record (see Save); then the style
  // is resolved (auto: "default" when the engine reports a hardware mouse, else "simple") and
  // the style's skin images, background, minimum width and focusability are set.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // Background, border, then the style's arrows, track and thumb (or indicator and shadows).
  // Pulls the linked list box's state first. Never lays out.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  void SetAttribute(const char* name_, const char* value) override;
  DString GetAttribute(const char* name_) override;
  // The element's rectangle moved down by the truncated offset, which cancels the upward shift
  // of the scroll box, so the bar stays in place on the screen.
  void GetScreenRect(TRectIG& rect) override;
  // x and y in the bar's own coordinates (the engine hands over content presses in iscroll
  // styles with x outside 0..width).
  void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t time) override;
  void OnMouseMove(int32_t x, int32_t y, int32_t button, bool& handled, uint32_t time) override;
  void OnMouseWheel(int32_t x, int32_t y, int32_t delta) override;
  // A wheel turn of delta over content whose rows are row pixels high: the touch styles move
  // three rows a notch, the others two (OnMouseWheel takes lineStep as the row).
  void WheelByRows(int32_t delta, int32_t row);
  void OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) override;
  // Clears handled; no menu and nothing passed to the parent.
  void OnContextMenu(int32_t x, int32_t y, bool& handled) override;
  // Up (38) and Down (40) move by lineStep on an enabled bar; where they would move past an
  // end of a focused bar, and for other keys, the element's behaviour (the page moves the
  // focus on).
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  // The element's copy, then the arrow and track images, pressed flags, heights, offset,
  // lineStep, flags, resolvedMode (also as scrollmode) and forId of another bar.
  void CopyFrom(const TVOZADEzarerElement* source) override;
  // The element record, then the standalone record: showTrackBar, timer interval, smothScroll,
  // autoScroll, scrollmode (char), forId, autoScrollPixelsPerSecond, avoidMarginRescale,
  // iscrollShadowMode, scrollShowFloating, normal foreground, normal background.
  void Save(TFicheroUMB& stream) override;

  // ---- scroll controller ----

  // Whether (x, y), in the bar's coordinates, lies on the part of the bar that takes presses
  // (false while hidden; depends on the style).
  bool IsPointOnBar(int32_t x, int32_t y);
  // The per-frame step run by the owning box's or list box's paint: clamps the offset, moves
  // it while an arrow is held with autoScroll, and runs the kinetic motion of the iscroll
  // styles while the page animates.
  void UpdateScrollPosition();
  // With forId set: copies the heights and offset of the named list box's own scroll bar into
  // this bar (only while that bar is visible) / from this bar into it. Nothing when forId
  // names no list box.
  void PullFromLinkedList();
  void PushToLinkedList();
  // Ends an iscroll content drag.
  void StopDragging();

  // contentHeight - viewHeight.
  int32_t GetRange() const;
  // Notes place (the owner's scroll record of a rebuild, written at scale) as the place the
  // present offset stands for.
  void KeepPlace(const std::vector<int32_t>& place, float scale) {
    keptPlace = place;
    keptPlaceScale = scale;
    keptPlaceOffset = scrollOffset;
  }
  // Whether the offset still stands where a rebuild put it (nobody has scrolled since): the
  // owner then writes the kept place down again rather than the one the offset shows.
  bool AtKeptPlace() const { return !keptPlace.empty() && scrollOffset == keptPlaceOffset; }
  // The offset held to 0 .. range (the upper bound first, so short content gives 0).
  void ClampOffset();

  // ---- members, in order ----
  TDibIG* upImage = nullptr;
  TDibIG* upPressedImage = nullptr;
  TDibIG* upLargeImage = nullptr;
  TDibIG* upLargePressedImage = nullptr;
  TDibIG* downImage = nullptr;
  TDibIG* downPressedImage = nullptr;
  TDibIG* downLargeImage = nullptr;
  TDibIG* downLargePressedImage = nullptr;
  TDibIG* innerImage = nullptr;
  TDibIG* trackHeaderImage = nullptr;
  TDibIG* trackImage = nullptr;
  TDibIG* trackFooterImage = nullptr;
  TDibIG* trackBackImage = nullptr;
  TDibIG* trackSimpleImage = nullptr;
  TDibIG* shadowImage = nullptr;
  bool upPressed = false;       // the up arrow is held
  bool downPressed = false;     // the down arrow is held
  bool trackPressed = false;    // the thumb is held
  int32_t contentHeight = 150;  // height of the scrolled content
  int32_t viewHeight = 50;      // height of the visible window
  int32_t minimumContentHeight = 0;  // lower bound the VerticalScroll arrangement gives contentHeight
  float scrollOffset = 0.0f;    // 0 shows the top; held to 0 .. contentHeight - viewHeight
  int32_t startOffset = 0;      // offset when an arrow or the thumb was pressed
  int32_t dragOrigin = 0;       // pointer y at the start of a thumb or content drag; 0 after release
  uint32_t lastTime = 0;        // arrow press time; last move or frame of the kinetic motion
  uint32_t gestureStart = 0;    // time of the last iscroll press
  int32_t arrowElapsed = 0;     // elapsed time at the previous iscroll arrow step
  int32_t repeatPeriod = 150;   // one lineStep per period while an iscroll arrow is held
  int32_t lineStep = 10;        // arrow-key step; wheel steps are multiples of it
  bool showTrackBar = true;
  bool autoScroll = false;
  bool smothScroll = true;      // arrows move by pixels rather than by child or row
  int32_t scrollmode = kModeAuto;
  int32_t resolvedMode = kModeAuto;
  DString forId;
  int32_t autoScrollPixelsPerSecond = 60;
  int32_t iscrollShadowMode = 0;  // 0 none, 1 black, 2 white
  bool scrollShowFloating = false;  // read by the list box that embeds the bar
  float lastDragY = 0.0f;
  float velocity = 0.0f;        // pixels per 10 s after a fling; pixels per ms while dragging
  int32_t flingKind = kFlingNone;
  int32_t startPosition = 0;    // offset at the iscroll press
  int32_t target = 0;           // offset at which the kinetic motion stops
  bool dragging = false;        // the iscroll drag passed its 15-pixel threshold
  bool thumbDragging = false;   // an iscroll press on the bar column moves the thumb
  // The place a rebuild of the page scrolled the owner back to, in the owner's terms, the scale
  // it was written at, and the offset it came to here. Where the content scrolls less far (a
  // taller window, rows that all fit) the offset stops short of the place; while nobody
  // scrolls, the place, not the offset, goes on to the next rebuild, so that a round trip to
  // another size comes back exactly where the user left the list.
  std::vector<int32_t> keptPlace;
  float keptPlaceScale = 1.0f;
  float keptPlaceOffset = 0.0f;
};

// Thumb geometry over a track of trackLength pixels: length = the larger of trackLength x
// viewHeight / contentHeight (integer) and 20 x scale, truncated; top (relative to the track)
// = (percent truncated) x (trackLength - length - 1) / 100, without the -1 for the iscroll
// styles, percent = offset x 100 / range while viewHeight < contentHeight, else 0. A content
// height of 0 or less gives length and top 0.
struct TVOZADEzarerScrollThumb {
  int32_t length = 0;
  int32_t top = 0;
};
TVOZADEzarerScrollThumb VOZADEzarerScrollThumb(int32_t trackLength, int32_t viewHeight, int32_t contentHeight,
                                               float offset, float scale, bool iscrollStyle);

// Whether element is a box whose scroll bar, or a list box whose embedded scroll bar, is
// visible and has an arrow held (upPressed or downPressed). The engine's long-press walk skips
// such ancestors: a held arrow is a scroll gesture, not a long press. The answer comes from
// the element's class (a box or a list box); false for null and for every other element.
bool VOZADEzarerScrollArrowHeld(const TVOZADEzarerElement* element);
