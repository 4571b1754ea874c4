// TVOZADEzarerElementBox: the container element. It owns its children, searches them, hands
// them the tree walks of the element base and paints them.
//
// PLACEHOLDER. This is the part of the box that the engine core and the element base rely on:
// the members in their final order, the children list it owns, the five appended virtual
// operations, the searches (id, name, uniqueId, class, tag), the descendants walk, the
// scroll-offset shift of screen rectangles, detaching, fonts, labels, size caches, memory and
// animation recursion, children made from an XML node through the engine's factory, a few
// attributes, and a simple paint (state background and border, then the visible children).
// The arrangements (SetBounds and preferred sizes by layout mode), hit-testing through
// children, the scroll bar's geometry, the remaining attributes, keys and wheel, and the
// compiled box record come with the boxes-and-pages work.
#pragma once

#include <cstdint>

#include "Element.h"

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

// Which child absorbs missing or spare room when no child is flexible, used as
// TVOZADEzarerBoxFlex::None.
struct TVOZADEzarerBoxFlex {
  enum : int32_t { None = 0, FlexLastChild = 1, FlexFirstChild = 2, FlexSecondChild = 3 };
};

class TVOZADEzarerElementBox : public TVOZADEzarerElement {
 public:
  // Names of the layout modes, indexed by value.
  static const char* const kLayoutNames[17];

  // Tag "box"; align and pack Stretch.
  TVOZADEzarerElementBox();
  // Deletes the children and the scroll bar.
  ~TVOZADEzarerElementBox() override;

  // ---- appended virtual operations ----

  // Adds child (owned from now on) and runs its Create (engine, page, this box, node,
  // stream); VerticalInverted puts it first when the box has children. A non-zero boxScale
  // replaces the skin scale during the child's Create unless the engine has the fixed-scale
  // flag. A null child raises the container error 16.
  virtual void AddChild(TVOZADEzarerElement* child, TVOZADEzarerXml* node, TFicheroUMB* stream);
  // Inserts child at index (negative: appends) and, with an engine, runs its Create.
  virtual void InsertChild(TVOZADEzarerElement* child, int32_t index, TVOZADEzarerXml* node, TFicheroUMB* stream);
  // Detaches, unlinks and deletes child; nothing when it is not a child.
  virtual void RemoveChild(TVOZADEzarerElement* child);
  // The box or the first descendant with that id. When nothing matches and reportMissing is
  // set, the engine shows "Element '<id>' not found in xml." and terminates.
  virtual TVOZADEzarerElement* FindById(const char* text, bool reportMissing);
  // The box or the first descendant with that name.
  virtual TVOZADEzarerElement* FindByName(const char* text);

  // ---- element operations overridden ----
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  TVOZADEzarerElement* FindByUniqueId(int32_t id_) override;
  TVOZADEzarerElement* FindByClass(const char* text) override;
  TVOZADEzarerElement* FindByTag(const char* text) override;
  void CollectDescendants(VectorP<TVOZADEzarerElement>& list, bool onlyVisibleEnabled) override;
  void SetAttribute(const char* name_, const char* value) override;
  DString GetAttribute(const char* name_) override;
  void GetScreenRect(TRectIG& rect) override;
  void GetAbsoluteRect(TVOZADEzarerRect& rect) override;
  void Detach() override;
  void LoadFonts() override;
  void TranslateLabel() override;
  void ClearSizeCache() override;
  int32_t GetMemoryUsage() override;
  bool IsAnimating() override;

  // ---- non-virtual ----

  // Detaches every child, then deletes them all.
  void RemoveAllChildren();
  int32_t GetVisibleChildCount() const;
  // Index of child; -1 when absent.
  int32_t IndexOfChild(const TVOZADEzarerElement* child) const;
  // Position of child among the visible children; -1 when absent or hidden.
  int32_t IndexOfVisibleChild(const TVOZADEzarerElement* child) const;

  // ---- members, in order ----
  int32_t layout = TVOZADEzarerBoxLayout::Vertical;
  int32_t layoutColumns = 4;
  int32_t layoutRows = 4;
  int32_t layoutCardIndex = 0;
  int32_t layoutTableSkipCells = 0;
  bool layoutTableOnCellOverflowYResizeCell = false;
  VectorP<TVOZADEzarerElement> childElements;       // owning, in order
  TVOZADEzarerElementVScrollBar* scrollBar = nullptr;  // owned; VerticalScroll boxes
  bool overlayScrollBar = false;
  float boxScale = 0.0f;                             // 0: the skin scale
  bool drawInInvertOrder = false;
  bool paintChildrenOnly = false;
  int32_t overflowY = TVOZADEzarerBoxFlex::None;
  int32_t overflowX = TVOZADEzarerBoxFlex::None;
  int32_t underflowY = TVOZADEzarerBoxFlex::None;
  int32_t underflowX = TVOZADEzarerBoxFlex::None;
};
