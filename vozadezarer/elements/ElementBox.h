// TVOZADEzarerElementBox: the container element of the UI engine. Every element with children
// is a box or derives from one (pages, user controls, frames, menus, tool bars...).
//
// A box owns its children, loads them from a page's XML node or from a compiled page stream,
// measures and arranges them by one of seventeen layout modes, paints them, routes pointer
// hits to them and searches them by id, name, uniqueId, class and tag. A box in the
// VerticalScroll layout also owns a scroll bar that scrolls its content.
//
// The implementation is split by concern: ElementBox.cpp (children, life, searches,
// attributes, keys, compiled record, painting and hit-testing) and BoxArrange.cpp (the
// arrangements and measurements of every layout mode, over the plain functions of
// BoxLayout.h).
#pragma once

#include <cstdint>
#include <functional>

#include "elements/Element.h"

class TVOZADEzarerElementVScrollBar;

// The seventeen layout modes (values as stored), used as TVOZADEzarerBoxLayout::Vertical.
struct TVOZADEzarerBoxLayout {
  enum : int32_t {
    Vertical = 0,
    VerticalInverted = 1,
    Horizontal = 2,
    HorizontalInverted = 3,
    HorizontalAutoLeftToRight = 4,
    Flow = 5,
    Absolute = 6,
    Stack = 7,
    StackInverted = 8,
    VerticalScroll = 9,
    Table = 10,
    CardVertical = 11,
    CardHorizontal = 12,
    Auto = 13,
    HorizontalSpaced = 14,
    VerticalSpaced = 15,
    HorizontalInvertedSpaced = 16,
  };
};

// Which child absorbs missing (overflow) or spare (underflow) room when no child is flexible,
// used as TVOZADEzarerBoxFlex::None.
struct TVOZADEzarerBoxFlex {
  enum : int32_t { None = 0, FlexLastChild = 1, FlexFirstChild = 2, FlexSecondChild = 3 };
};

// Multiplies each coordinate of source by factor, truncating toward zero, into out.
void ScaleRectIG(const TRectIG& source, TRectIG& out, float factor);

class TVOZADEzarerElementBox : public TVOZADEzarerElement {
 public:
  // Names of the layout modes, indexed by value.
  static const char* const kLayoutNames[17];
  // Names of the flex choices, indexed by value.
  static const char* const kFlexNames[4];
  // Bytes GetMemoryUsage counts for the box itself.
  static constexpr int32_t kBoxMemoryUsage = 1036;

  // Tag "box"; align and pack Stretch; no children, no scroll bar.
  TVOZADEzarerElementBox();
  // Deletes the remaining children and the scroll bar.
  ~TVOZADEzarerElementBox() override;

  // ---- appended virtual operations ----

  // Adds child (owned from now on) and runs its Create (engine, page, this box, node,
  // stream); VerticalInverted puts it first when the box already has children. A non-zero
  // boxScale replaces the skin scale during the child's Create unless the engine has the
  // fixed-scale flag. A null child raises the container error 16 and nothing is added.
  virtual void AddChild(TVOZADEzarerElement* child, TVOZADEzarerXml* node, TFicheroUMB* stream);
  // Inserts child (owned from now on) at index (negative or past the end: appends) and, when
  // the box has an engine, runs its Create without the boxScale substitution.
  virtual void InsertChild(TVOZADEzarerElement* child, int32_t index, TVOZADEzarerXml* node, TFicheroUMB* stream);
  // Detaches, unlinks and deletes child; nothing when it is not a child of this box.
  virtual void RemoveChild(TVOZADEzarerElement* child);
  // The box or the first descendant with that id, depth first. When nothing matches and
  // reportMissing is set, the engine shows "Element '<id>' not found in xml." and terminates.
  virtual TVOZADEzarerElement* FindById(const char* text, bool reportMissing);
  // The box or the first descendant with that name, depth first.
  virtual TVOZADEzarerElement* FindByName(const char* text);

  // ---- element operations overridden ----

  // Element part first (links, uniqueId, attributes or the element record); then the
  // children: from node's child elements through the engine's factory ("usercontrol" nodes
  // become "usercontrol/<type>"), or from the stream's box part and child records. A
  // VerticalScroll box gets its scroll bar (from the box node's attributes whose name contains
  // "scroll", from the stream, or with the defaults of a box built by code).
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // A unit height resolves directly; otherwise the layout's content height for forWidth plus
  // padding and border, clamped by minimumHeight and maximumHeight.
  int32_t GetPreferredHeight(int32_t forWidth) override;
  // As GetPreferredHeight across.
  int32_t GetPreferredWidth(int32_t forHeight) override;
  // Stores the box's own bounds, then arranges the children (ArrangeChildren), with boxScale
  // in force. With roomMissing, the parts of the box's tree first take back what they gave way
  // and then give way turn by turn while room is missing, the box arranged after each turn.
  void SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) override;
  // State background and border (unless paintChildrenOnly), then the visible children in the
  // layout's order; a VerticalScroll box clips and shifts them by the scroll offset and paints
  // its bar last.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // The deepest element under (x, y) (in the parent's coordinates) by the layout's rules.
  TVOZADEzarerElement* HitTest(int32_t x, int32_t y) override;
  TVOZADEzarerElement* FindByUniqueId(int32_t id_) override;
  TVOZADEzarerElement* FindByClass(const char* text) override;
  TVOZADEzarerElement* FindByTag(const char* text) override;
  void CollectDescendants(VectorP<TVOZADEzarerElement>& list, bool onlyVisibleEnabled) override;
  // The box's attributes (layout, layoutRows, layoutColumns, layoutCardIndex,
  // layoutTableSkipCells, layoutTableOnCellOverflowYResizeCell, drawInInvertOrder, the flex
  // choices, boxScale); other names go to the element.
  void SetAttribute(const char* name_, const char* value) override;
  DString GetAttribute(const char* name_) override;
  // The element's rectangles, moved up by the scroll offset in the VerticalScroll layout.
  void GetScreenRect(TRectIG& rect) override;
  void GetAbsoluteRect(TVOZADEzarerRect& rect) override;
  // VerticalScroll: to the scroll bar; otherwise to the parent in its coordinates.
  void OnMouseWheel(int32_t x, int32_t y, int32_t delta) override;
  // Enter or Space on a box with an onCommand presses it; other keys go to the parent.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  // Enter or Space on a box with an onCommand releases it and raises the command; other keys
  // go to the parent.
  void OnKeyUp(int32_t key, bool& handled, int32_t heldMs) override;
  // Deletes the children (RemoveAllChildren), then the element's Detach.
  void Detach() override;
  // The element's settings and the box's layout fields and boxScale, then clones of the
  // source's children added in its order.
  void CopyFrom(const TVOZADEzarerElement* source) override;
  // The element record, the box part (with the scroll bar part in VerticalScroll), then every
  // child's record.
  void Save(TFicheroUMB& stream) override;
  // What the user set on it, kept through a rebuild of its page (see the element base).
  bool SaveUserState(TVOZADEzarerUserState& state) override;
  bool RestoreUserState(const TVOZADEzarerUserState& state, bool laidOut) override;
  // Scrolls to the place a rebuild gave back (the scroll bar keeps it) as the children stand
  // now; run again by every new arrangement while nobody has scrolled since.
  void ScrollToKeptPlace();
  void LoadFonts() override;
  void TranslateLabel() override;
  void ClearSizeCache() override;
  int32_t GetMemoryUsage() override;
  bool IsAnimating() override;

  // ---- non-virtual ----

  // Detaches every child, then disposes of them all (see TVOZADEzarerElement::Dispose).
  void RemoveAllChildren();
  // Disposes of the scroll bar (null afterwards).
  void DisposeScrollBar();
  int32_t GetVisibleChildCount() const;
  // Index of child; -1 when absent.
  int32_t IndexOfChild(const TVOZADEzarerElement* child) const;
  // Position of child among the visible children; -1 when absent or hidden.
  int32_t IndexOfVisibleChild(const TVOZADEzarerElement* child) const;
  // How many parts of the box's tree gave way at its last layout.
  int32_t GivenWayCount();

  // ---- arrangements (BoxArrange.cpp) ----
  // Called by SetBounds and the preferred sizes with the box's boxScale already in force;
  // they read the box's layout fields, border, padding and children.

  // Places the children by layout in a box of width W and height H (the box's own bounds are
  // already stored; children are placed relative to its top-left corner). Writes the
  // children's bounds, layoutCardIndex (card modes), layoutColumns and layoutRows (Auto) and
  // the scroll bar's bounds, heights, line step, visibility and focusability (VerticalScroll).
  void ArrangeChildren(int32_t W, int32_t H);
  // The layout's content height d for GetPreferredHeight(forWidth), before padding, border
  // and the minimum/maximum clamp.
  int32_t MeasureContentHeight(int32_t forWidth);
  // The layout's content width d for GetPreferredWidth(forHeight), before padding, border and
  // the minimum/maximum clamp.
  int32_t MeasureContentWidth(int32_t forHeight);

  // ---- members, in order ----
  int32_t layout = TVOZADEzarerBoxLayout::Vertical;
  int32_t layoutColumns = 4;
  int32_t layoutRows = 4;
  int32_t layoutCardIndex = 0;
  int32_t layoutTableSkipCells = 0;
  bool layoutTableOnCellOverflowYResizeCell = false;
  VectorP<TVOZADEzarerElement> childElements;          // owning, in order
  TVOZADEzarerElementVScrollBar* scrollBar = nullptr;  // owned; VerticalScroll boxes only
  bool overlayScrollBar = false;                       // children keep the full width under the bar
  float boxScale = 0.0f;                               // 0: the skin scale
  bool drawInInvertOrder = false;
  bool paintChildrenOnly = false;                      // set by derived classes around Paint
  // The children keep their left-to-right places in a right-to-left language (a keyboard's
  // key rows); set by code, copied by CopyFrom, not compiled.
  bool keepsLeftToRight = false;
  int32_t overflowY = TVOZADEzarerBoxFlex::None;
  int32_t overflowX = TVOZADEzarerBoxFlex::None;
  int32_t underflowY = TVOZADEzarerBoxFlex::None;
  int32_t underflowX = TVOZADEzarerBoxFlex::None;
  // The pixels the box misses for what it must show (0 or less: it has room); set by the code
  // that owns the box, not copied. While set, the elements of the box's tree give way in their
  // turns (their giveWay); a box below with its own roomMissing keeps its parts to itself.
  std::function<int32_t()> roomMissing;

 protected:
  // Reads the box part of a compiled record (after the element part) and then the children's
  // records; a damaged or unknown child record ends the reading of the whole stream.
  void ReadBoxPart(TFicheroUMB& stream);
  // SetBounds with roomMissing: the turns of the parts that give way.
  void ArrangeGivingWay(int32_t left_, int32_t top_, int32_t width_, int32_t height_);

  // Replaces the skin scale by boxScale for its lifetime when boxScale is not 0 and the
  // engine lacks the fixed-scale flag (or always, with force); puts the saved scale back.
  class TScaleScope {
   public:
    TScaleScope(TVOZADEzarerElementBox& box, bool force = false);
    ~TScaleScope();
    TScaleScope(const TScaleScope&) = delete;
    TScaleScope& operator=(const TScaleScope&) = delete;

   private:
    float* target = nullptr;
    float saved = 0.0f;
  };
};

// A look at the parts of a box's tree that gave way at its last layout, for the code that
// reports them: empty() and size() ask the box when called.
class TVOZADEzarerGivenWay {
 public:
  explicit TVOZADEzarerGivenWay(TVOZADEzarerElementBox* const& box_) : box(box_) {}
  bool empty() const { return size() == 0; }
  int32_t size() const { return box ? box->GivenWayCount() : 0; }

 private:
  TVOZADEzarerElementBox* const& box;
};
