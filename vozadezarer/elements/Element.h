// TVOZADEzarerElement: the root of every visual element of the UI engine (boxes, pages, user
// controls, frames, list boxes, scroll bars, menus, every control and every application
// gadget).
//
// An element holds what all elements share: identity (tag, id, name, uniqueId), geometry with
// length units, the five per-state styles (borders, foregrounds, backgrounds), padding and
// margin, its font and shortcut, texts and flags, and the tree links (engine, page, parent).
// The engine and the containers drive it through 57 virtual operations, declared below in
// their fixed slot order; subclasses override single slots.
//
// Ownership: the engine, page, parent and linked-element links are non-owning back-pointers.
// An element owns nothing but its records and its size cache; its children (when it is a box)
// belong to the box, its image bitmap to the page's resource cache.
//
// The implementation is split by concern: Element.cpp (tree, identity, life, compiled
// record), ElementAttributes.cpp, ElementEvents.cpp (events and commands), ElementSizing.cpp
// (sizes, lengths, scrolling into view, fonts and labels).
#pragma once

#include <cstdint>
#include <vector>

#include "records/Background.h"
#include "records/Border.h"
#include "DString.h"
#include "records/FontStyle.h"
#include "records/MarginPadding.h"
#include "records/Shortcut.h"
#include "Values.h"
#include "Vectors.h"

class IDC;
class TDibIG;
class TFicheroUMB;
class TStringNomFitx;
class TVOZADEzarer;
class TVOZADEzarerCommand;
class TVOZADEzarerElementBox;
class TVOZADEzarerElementPage;
class TVOZADEzarerXml;
struct TVOZADEzarerUserState;

// One turn in which an element gives way in a box that misses room (the box's roomMissing):
// it shrinks to height, or is hidden (kHidden), or, byMissing, shrinks by what the box misses
// but not below height. The box that runs the turns may itself let its margins above and below
// go (kMargins): it then reaches from its parent's top to its bottom (the window's at the
// root). Turns run from 0 up; an element may give way in several of them.
struct TVOZADEzarerGiveWay {
  static constexpr int32_t kHidden = 0;
  static constexpr int32_t kMargins = -1;
  int32_t turn = 0;
  int32_t height = kHidden;
  bool byMissing = false;
};

// A plain rectangle of four int32 (left, top, right, bottom), as GetAbsoluteRect fills it.
// Right and bottom lie outside the rectangle.
struct TVOZADEzarerRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

class TVOZADEzarerElement {
 public:
  // Indices of the five per-state members (borders, foregrounds, backgrounds), in this order.
  enum TState : int32_t { kStateNormal = 0, kStatePressed = 1, kStateDisabled = 2, kStateFocus = 3, kStateHover = 4 };
  static constexpr int32_t kStateCount = 5;

  // Values of pack and align.
  enum TPackAlign : int32_t { kStart = 0, kCenter = 1, kEnd = 2, kStretch = 3, kAuto = 4, kAutoInvert = 5 };

  // Bytes GetMemoryUsage counts for one element.
  static constexpr int32_t kElementMemoryUsage = 948;

  // One size-cache entry; the side that is not used holds -1.
  struct cacheData {
    int32_t forWidth = -1;
    int32_t forHeight = -1;
    int32_t result = 0;
  };

  // Every member takes its default (see the member list). Limits are 5000 x the skin scale of
  // the published configuration (1.0 without an engine). Counts the element as live.
  TVOZADEzarerElement();
  TVOZADEzarerElement(const TVOZADEzarerElement&) = delete;
  TVOZADEzarerElement& operator=(const TVOZADEzarerElement&) = delete;

  // ---- the 57 virtual operations, in slot order ----

  // Stops a registered timer through the engine, releases records and strings; uncounts the
  // element. Children belong to the box, bitmaps to the resource cache.
  virtual ~TVOZADEzarerElement();
  // Binds the element to an engine and a tree: links, a fresh uniqueId (counter + 1000), then
  // the compiled record from stream when given, else node's attributes through SetAttribute
  // in document order; then padding and margin rescale flags, the image bitmap from the
  // page's resources and the theme's colour replacement. Any argument may be null.
  virtual void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                      TVOZADEzarerXml* node, TFicheroUMB* stream);
  // Base: the height of a unit length, else max(minimumHeight, padding + 2 x border) capped
  // by maximumHeight. width is not used by the base.
  virtual int32_t GetPreferredHeight(int32_t forWidth);
  // Base: as GetPreferredHeight across.
  virtual int32_t GetPreferredWidth(int32_t forHeight);
  // Stores left and top; width and height (both 0 when either is negative), or the resolved
  // unit lengths.
  virtual void SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_);
  // Paints the element into idc; originX and originY are its parent's absolute position.
  virtual void Paint(IDC* idc, int32_t originX, int32_t originY) = 0;
  // This element when (x, y), in the parent's coordinates, lies inside it and it is clickable.
  virtual TVOZADEzarerElement* HitTest(int32_t x, int32_t y);
  // This element when its uniqueId matches, else null (boxes search their subtree).
  virtual TVOZADEzarerElement* FindByUniqueId(int32_t id_);
  // This element when its class equals text, else null.
  virtual TVOZADEzarerElement* FindByClass(const char* text);
  // This element when its tag equals text, else null.
  virtual TVOZADEzarerElement* FindByTag(const char* text);
  // Sibling after / before this one in a box parent; null for the last / first child or
  // without a box parent.
  virtual TVOZADEzarerElement* GetNextSibling();
  virtual TVOZADEzarerElement* GetPreviousSibling();
  // Base: nothing (boxes append their subtree; onlyVisibleEnabled skips hidden or disabled
  // children with their subtrees). list does not own what it receives.
  virtual void CollectDescendants(VectorP<TVOZADEzarerElement>& list, bool onlyVisibleEnabled);
  // Appends this element, then its ancestors up to the root. list does not own them.
  virtual void CollectAncestors(VectorP<TVOZADEzarerElement>& list);
  // SetAttribute with the value in decimal.
  virtual void SetAttributeInt(const char* name_, int32_t value);
  // Applies one named attribute; unknown names are ignored.
  virtual void SetAttribute(const char* name_, const char* value);
  // The attribute's current text; empty for an unknown name.
  virtual DString GetAttribute(const char* name_);
  // The element's rectangle on the screen (popups and roots: their own rectangle).
  virtual void GetScreenRect(TRectIG& rect);
  virtual void GetAbsoluteRect(TVOZADEzarerRect& rect);
  // The page that holds the element; for a page hosted in a frame, the frame's page.
  virtual TVOZADEzarerElementPage* GetPage();
  // Pointer events; x and y in this element's own coordinates.
  virtual void OnMouseEnter(int32_t x, int32_t y, int32_t buttons);
  virtual void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t time);
  virtual void OnMouseMove(int32_t x, int32_t y, int32_t button, bool& handled, uint32_t time);
  virtual void OnMouseWheel(int32_t x, int32_t y, int32_t delta);
  virtual void OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled);
  virtual void OnMouseLeave(int32_t x, int32_t y, int32_t buttons);
  virtual void OnGesture(int32_t x, int32_t y, double factor);
  virtual void OnContextMenu(int32_t x, int32_t y, bool& handled);
  // Keys: handled2 asks that the key's characters and its key-up not be delivered. Return on a
  // focusable, enabled element with onCommand presses it (down) and raises onCommand (up, when
  // the down pressed it) as a tap does; other keys pass to the parent.
  virtual void OnKeyDown(int32_t key, bool& handled, bool& handled2);
  virtual void OnChar(int32_t character, bool& handled, bool& handled2, int32_t extra);
  virtual void OnKeyUp(int32_t key, bool& handled, int32_t heldMs);
  // Presses the element and raises onCommand without sound; returns the command's result.
  virtual bool Click();
  virtual void CancelClick();
  virtual void OnGotFocus();
  virtual void OnLostFocus(TVOZADEzarerElement* newFocus);
  // Files or a text dragged over (isDrop false) or dropped on (isDrop true) the element;
  // files may be null. Base: the parent's answer, false without a parent.
  virtual bool OnDragDrop(int32_t x, int32_t y, const VectorS<TStringNomFitx>* files, const DString& text,
                          bool isDrop);
  virtual void OnTimer();
  // Base: passes a named command to the parent.
  virtual void OnCommand(TVOZADEzarerCommand& command);
  // Unbinds the element before it leaves a tree: popup list, timer, the page's element
  // pointers, then the page and engine links.
  virtual void Detach();
  // Detaches the element and clears its parent, engine and page links: it is out of every
  // tree, page pointer and hit test, and does nothing more.
  void Unlink();
  // Takes element out for good: Unlink, then destroyed once the event being handled is over
  // (at once outside any event). Its parent's child list must no longer hold it.
  static void Dispose(TVOZADEzarerElement* element);
  // Copies the template's settings (not tag, name, uniqueId, parent, states or timer data).
  virtual void CopyFrom(const TVOZADEzarerElement* source);
  // Raises a command up the parent chain; true without a parent, else the record's result.
  virtual bool RaiseCommand(const char* command, int32_t x, int32_t y, bool playSound);
  // Queues "VOZADEzarerElement:<uniqueId>:<command>" for this element's OnCommand on a later
  // tick. Nothing without an engine.
  virtual void PostCommand(const char* command, int32_t x, int32_t y, void* object);
  // Writes the element's compiled record (marker '*', tag, then its fields).
  virtual void Save(TFicheroUMB& stream);
  // Lets the engine snap the font size to one the renderer offers.
  virtual void LoadFonts();
  // SetBounds with the current bounds (a page only marks its layout pending).
  virtual void Relayout();
  // Scrolls the nearest scrolling box so that the element can be seen.
  virtual void ScrollIntoView();
  // Replaces the label by its translation (only inside a page).
  virtual void TranslateLabel();
  // An empty id becomes "uniqueId" followed by the uniqueId.
  virtual void EnsureId();
  // Visible, and shown by every ancestor (a card box shows only its current card).
  virtual bool IsShown();
  virtual bool IsSelectable();
  virtual void ClearSizeCache();
  virtual int32_t GetMemoryUsage();
  virtual bool IsAnimating();
  // The current width / height, or the resolved unit length.
  virtual int32_t GetWidth();
  virtual int32_t GetHeight();
  // Reads a length text into its pixel value, raw number and unit code (0-12).
  virtual void ParseLength(int32_t& value, int32_t& raw, int32_t& unit, const char* text);
  // The engine's text form of a length (the published configuration's scale without engine).
  virtual DString FormatLength(int32_t value, int32_t unit);

  // ---- appended: what the user set, kept through a rebuild of the page ----

  // Writes into state what the user can set on the element (a text and its caret, a tick, a
  // chosen row, a scrolled position); false when the element holds nothing of the kind (the
  // base).
  virtual bool SaveUserState(TVOZADEzarerUserState& state);
  // Takes back what SaveUserState wrote, without raising a command; laidOut: the pass after
  // the rebuilt page's first layout, for what depends on where the elements now lie (a
  // scrolled position). False when the state does not fit (a list without the rows it had).
  virtual bool RestoreUserState(const TVOZADEzarerUserState& state, bool laidOut);

  // ---- non-virtual operations ----

  // left <= x < right and top <= y < bottom.
  static bool RectContains(const TVOZADEzarerRect& rect, int32_t x, int32_t y);
  // The skin scale of the published configuration; 1.0 when no engine exists.
  static float SkinScale();
  // C atoi of text (null reads as empty), held inside the int32 range instead of
  // overflowing.
  static int32_t AtoiInt32(const char* text);
  // The boolean rule of attribute texts: true exactly for "true" (null reads as false).
  static bool IsTrue(const char* text);

  // State queries along the propagateState walk (this element, then each parent while the
  // parent has propagateState).
  bool IsFocused();
  bool IsHovered();
  bool IsPressed();
  bool IsEnabled();
  // Whether the element stands in its page's popup list.
  bool IsPopup();
  // Stores the flag when it changes, refreshes the page's animating flag and wakes the engine.
  void SetAnimating(bool value);
  // Asks the engine to repaint this element.
  void Invalidate();
  void StartTimer();
  void StopTimer();
  // A new element of the same tag made by the engine's factory, with this element's settings;
  // owned by the caller; null without an engine or for a tag the factory does not know.
  TVOZADEzarerElement* Clone();
  // The name, else the parent's inherited name, else empty.
  DString GetInheritedName();
  // The state whose style paints the element: disabled, pressed, focus, hover, normal.
  int32_t GetPaintState();
  // Gives way as step says in a box that misses missing pixels; false when that changes
  // nothing (a hidden element cannot be hidden again).
  bool GiveWay(const TVOZADEzarerGiveWay& step, int32_t missing);
  // Takes back what the element gave way: its height limits and its visibility.
  void TakeBackWay();
  // Reads the element's part of a compiled record after its marker and tag (Create does so
  // when it receives a stream): lengths and the records scaled to the current skin scale,
  // the font to its screen scale, background bitmaps from the page's resources.
  void ReadRecord(TFicheroUMB& stream);

  // Number of elements alive in the process (the engine's constructor resets it to 0).
  static int32_t liveCount;

  // ---- members, in declaration order ----
  TVOZADEzarer* engine = nullptr;                 // non-owning; null until Create, cleared by Detach
  TVOZADEzarerElementPage* page = nullptr;        // non-owning; a page points to itself
  TVOZADEzarerElement* parent = nullptr;          // non-owning; null for a root
  TVOZADEzarerElement* linkedElement = nullptr;   // non-owning; shows this element's focus
  DString tag;
  DString id;
  DString name;
  int32_t uniqueId = 0;
  int32_t left = 0, top = 0, width = 0, height = 0;
  int32_t rawLeft = 0, rawTop = 0, rawWidth = 0, rawHeight = 0;
  int32_t unitLeft = 0, unitTop = 0, unitWidth = 0, unitHeight = 0;
  int32_t minimumHeight = 0, minimumWidth = 0, maximumHeight, maximumWidth;
  int32_t rawMinimumHeight = 0, rawMinimumWidth = 0, rawMaximumHeight, rawMaximumWidth;
  int32_t unitMinimumHeight = 0, unitMinimumWidth = 0, unitMaximumHeight = 0, unitMaximumWidth = 0;
  TVOZADEzarerBorder borders[kStateCount];
  TVOZADEzarerPadding padding;                    // bound to the engine and this element at Create
  TVOZADEzarerMargin margin;
  TColorIG foregrounds[kStateCount];              // black; disabled gray
  TVOZADEzarerBackground backgrounds[kStateCount];
  int32_t pack = kStart;
  int32_t align = kStart;
  TVOZADEzarerFontStyle font;
  TVOZADEzarerShortcut shortcut;
  bool visible = true;
  bool enabled = true;
  int32_t flex = 0;
  int32_t colspan = 1, rowspan = 1;
  TDibIG* imageBitmap = nullptr;                  // owned by the page's resource cache
  DString image;
  DString label;
  DString onCommand;
  DString onCommandSound;
  DString onContextMenuCommand;
  bool isFocusable = false;
  bool isClickable = true;
  intptr_t tagValue = 0;                          // general-purpose; pages are found by it
  int32_t pressed = 0;                            // 0 or 1
  bool hover = false;
  uint32_t timerInterval = 0;                     // ms between OnTimer calls; 0 never
  uint32_t lastTickTime = 0;                      // engine ticks of the last timer call
  uint32_t lastCommandTime = 0;                   // engine ticks of the previous command
  bool timerRegistered = false;                   // the page's timer list holds this element
  DString className;                              // attribute "class"
  bool allowMouseDownAfterPopupClose = true;
  bool avoidPaddingRescale = false;
  bool avoidMarginRescale = false;
  bool catchMouseEventsAlways = false;
  bool reservedFlag = false;                      // carried by the compiled record and CopyFrom
  bool textInput = false;                         // used by the combo box and the text box
  bool animating = false;
  float elementScale = 1.0f;
  bool focusMark = false;                         // set while the element linking here has focus
  bool propagateState = false;
  VectorS<cacheData> sizeCache;                   // capacity 2, grow step 2
  std::vector<TVOZADEzarerGiveWay> giveWay;       // the turns in which it gives way; copied by CopyFrom
  // What it gave way at its box's last layout, taken back at the next one.
  struct TGivenWay {
    bool sized = false, hidden = false;
    int32_t minimum = 0, maximum = 0;
  } givenWay;
};
