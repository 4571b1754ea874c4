// TVOZADEzarerElementListBox: a list of rows (ListBoxItem) that application code fills and
// empties, laid out in one column (list mode), in a grid of equal cells (grid mode:
// minimumItemWidth set) or in one row of fixed-width columns (horizontal mode:
// showHorizontal), drawn from the list box's own per-state row styles, with an embedded
// vertical scroll bar that holds the scroll position.
//
// Ownership: the list box owns its rows (items deletes them) and its embedded scroll bar. Row
// images and the five shared bitmaps belong to the resource manager (or the application) that
// found them; the list box never deletes them. The callbacks and callbackData belong to the
// page that set them.
//
// The implementation is split: ElementListBox.cpp (rows, attributes, compiled form, layout),
// ListBoxDraw.cpp (Paint and PaintItem), ListBoxInput.cpp (selection, pointer and keys).
#pragma once

#include <cstdint>
#include <vector>

#include "DString.h"
#include "elements/ElementVScrollBar.h"
#include "Values.h"
#include "Vectors.h"

class TVOZADEzarerElementListBox : public TVOZADEzarerElement {
 public:
  // One row of a list box. Application code derives from it (the data tree's row) and
  // overrides EnsureLoaded to fetch its icon only when the row is first drawn.
  class ListBoxItem {
   public:
    // Empty texts, Reset, then ownerData (not owned).
    explicit ListBoxItem(void* ownerData_ = nullptr);
    // Empty texts and Reset, then the text, the image (not owned) and userValue.
    ListBoxItem(const DString& text_, TDibIG* image_, intptr_t userValue_);
    ListBoxItem(const ListBoxItem&) = delete;
    ListBoxItem& operator=(const ListBoxItem&) = delete;
    virtual ~ListBoxItem();
    // Called before the row is drawn; empty here.
    virtual void EnsureLoaded(bool force);

    // Every member back to its default, the cell rectangle excepted.
    void Reset();

    void* ownerData = nullptr;       // for the owner; not owned
    bool checked = false;            // the check mark is drawn over the check box
    TDibIG* image = nullptr;         // not owned
    int32_t spare1 = 0;              // for the owning page
    TRectIG imageRect;               // where the image was last drawn, list-box coordinates
    int32_t cellRect[4] = {0, 0, 0, 0};  // left, top, right, bottom on the screen, set by Paint
    DString text;                    // title
    DString description;             // second line
    intptr_t userValue = 0;          // for the owner
    int32_t spare2 = -1;             // for the owning page
    int32_t level = 0;               // tree depth
    int32_t height = -1;             // own row height in list mode; -1 = itemHeight
    bool enabled = true;
    bool visible = true;             // hidden rows take no place
    bool expanded = false;           // the expander shows its expanded frame
    bool treeNode = false;           // image drawn even without showImage, expander over it
    bool showCheck = false;          // check box on this row even without showCheckBox
    bool hasDescription = false;     // two-line layout on this row
    bool moreItems = false;          // more-items arrow at the far end
    bool drawContent = true;         // false: background and border only
    int32_t textAlign = 4;           // 2 = title and description right-aligned
  };

  // The three paint hooks: callbackData, the drawing context, a rectangle, a kind (0 row or
  // after-paint, 1 description), the row index (-1 after paint), whether the row is selected
  // and showLabel. The description hook returns true when it drew the description itself;
  // the other results are ignored.
  using PaintCallback = bool (*)(void* data, IDC* idc, const TRectIG& rect, int32_t kind, int32_t index,
                                 bool selected, bool showLabel);

  // Tag "listbox", white normal background, no normal or focus border, focusable, align Auto,
  // the click sound; the embedded bar with autoScroll on and smothScroll off.
  TVOZADEzarerElementListBox();
  // Deletes the rows.
  ~TVOZADEzarerElementListBox() override;

  // ---- element operations overridden ----

  // The element's Create, the list-box record when a stream is given, the bar's Create with
  // this list box as parent, then the shared bitmaps from the page's resources.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  int32_t GetPreferredHeight(int32_t forWidth) override;
  // Recomputes itemHeight and the bar's geometry, heights and visibility.
  void SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) override;
  // Background, border, the visible rows (cellRect of the rows in view and of those next to
  // it; rows far from the view keep theirs), the after-paint hook, then the bar. Never lays
  // out.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // The list box or its embedded scroll bar.
  TVOZADEzarerElement* FindByUniqueId(int32_t id_) override;
  TVOZADEzarerElement* FindByClass(const char* text) override;
  TVOZADEzarerElement* FindByTag(const char* text) override;
  void SetAttribute(const char* name_, const char* value) override;
  // "href" answers empty; the list box's own attributes are not read back.
  DString GetAttribute(const char* name_) override;
  void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t time) override;
  void OnMouseMove(int32_t x, int32_t y, int32_t button, bool& handled, uint32_t time) override;
  // Passed to the bar unchanged.
  void OnMouseWheel(int32_t x, int32_t y, int32_t delta) override;
  void OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) override;
  void OnContextMenu(int32_t x, int32_t y, bool& handled) override;
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  void OnKeyUp(int32_t key, bool& handled, int32_t heldMs) override;
  // The bar's Detach, the rows deleted, then the element's Detach.
  void Detach() override;
  // Settings of another list box (not its rows), and its bar's.
  void CopyFrom(const TVOZADEzarerElement* source) override;
  // The element record, then the list-box part.
  void Save(TFicheroUMB& stream) override;
  // What the user set on it, kept through a rebuild of its page (see the element base).
  bool SaveUserState(TVOZADEzarerUserState& state) override;
  bool RestoreUserState(const TVOZADEzarerUserState& state, bool laidOut) override;
  // Scrolls to the place a rebuild gave back (the scroll bar keeps it) at the rows' present
  // height, keeping a chosen row that was in view in view; run again by every new layout while
  // nobody has scrolled or filled the list since.
  void ScrollToKeptPlace();
  bool IsAnimating() override;

  // ---- rows ----

  // Rows whose visible flag is set (every slot read with the checked access).
  int32_t GetVisibleItemCount();
  // -1 for an index outside the rows or a hidden row; else the visible rows before it.
  int32_t GetVisibleItemIndex(int32_t index);
  // Moves the bar's offset so that the row can be seen.
  void EnsureItemVisible(int32_t index);
  // Where row index lies on the screen as the list is laid out and scrolled now (rows of the
  // common height, as a tap finds them; before any paint has placed them); false for a
  // hidden row or a row outside the list's rows.
  bool GetRowScreenRect(int32_t index, TRectIG& rect);
  // Chooses the first (else the last) row that is shown and enabled, as a key does: scrolled
  // into view, onSelectedIndexChangedCommand raised. Nothing without such a row.
  void SelectEdgeRow(bool first);
  // Draws one row at its cellRect; x and y are Paint's origin. opacity (0-255, negative
  // none) reaches only the focus background of the selected row in list mode. unused is
  // ignored.
  void PaintItem(IDC* idc, int32_t x, int32_t y, ListBoxItem* item, int32_t index, int32_t unused,
                 int32_t opacity);
  // The font a row of several lines draws text with in a text box width wide: smaller than
  // font when a word of the text is wider than the box (so that words are not broken in the
  // middle), down to two thirds of its size.
  static TVOZADEzarerFontStyle FontForWords(TVOZADEzarer* engine, const TVOZADEzarerFontStyle& font,
                                            const DString& text, int32_t width);

  // Grid mode: minimumItemWidth x listScale > 0.
  bool IsGridMode() const;
  // Columns of the grid for an available width (at least 1); 1 outside grid mode.
  int32_t ColumnsFor(int32_t available) const;
  // Columns of the current layout (the bar's width taken when withBar and the bar is visible).
  int32_t Columns(bool withBar);
  // The row height the scroll bar steps by whole rows with.
  int32_t GetItemHeight() const { return itemHeight; }
  // The pixels the list misses to show rows whole rows; 0 when it shows them, is hidden or has
  // no row height (a box's roomMissing for a page that keeps a few rows in sight).
  int32_t RowsMissing(int32_t rows) {
    const int32_t row = itemHeight + padding.GetInner();
    return !visible || row <= 0 ? 0 : rows * row - height;
  }

  // ---- members, in order ----
  VectorP<ListBoxItem> items;  // owning: the list box deletes its rows
  TVOZADEzarerElementVScrollBar scrollBar;  // embedded; its offset is the list's position
  int32_t itemHeight = 22;
  int32_t itemWidth = 80;
  int32_t indentWidth = 22;
  int32_t checkBoxWidth = 22;
  int32_t selectedIndex = -1;
  TColorIG foregroundItem, foregroundItemFocus, foregroundItemHover, foregroundItemPressed, foregroundItemDisabled;
  TColorIG foregroundItemDescription, foregroundItemFocusDescription, foregroundItemHoverDescription,
      foregroundItemDisabledDescription;
  TVOZADEzarerBackground backgroundItem, backgroundItemFocus, backgroundItemHover, backgroundItemPressed,
      backgroundItemDisabled;
  TVOZADEzarerBackground backgroundItemH, backgroundItemFocusH, backgroundItemHoverH, backgroundItemPressedH,
      backgroundItemDisabledH;
  TVOZADEzarerBorder borderItem, borderItemFocus, borderItemHover, borderItemPressed, borderItemDisabled;
  TVOZADEzarerPadding paddingItem;
  TVOZADEzarerPadding marginItem;
  int32_t minimumItemHeight = 0;
  int32_t minimumItemWidth = 0;
  bool scrollBarCaptured = false;
  bool showDescription = false;
  int32_t showLabelMultilines = -1;
  bool showImage = true;
  bool showCheckBox = false;
  bool showHorizontal = false;
  bool showLabel = true;
  bool showCheckBoxAtRight = false;
  DString onSelectedIndexChangedCommand;
  DString onSelectedCheckedUncheckedCommand;
  TDibIG* checkBoxBitmap = nullptr;          // the five: resource manager's, not owned
  TDibIG* checkBitmap = nullptr;
  TDibIG* moreItemsBitmap = nullptr;
  TDibIG* moreItemsInverseBitmap = nullptr;
  TDibIG* expanderBitmap = nullptr;
  bool customDraw = false;
  bool raiseCommandOnMouseDown = true;
  bool focusSelectedItemAlways = true;
  bool raiseSelectedCheckedUncheckedCommandWhenUncheckedByKey = false;
  PaintCallback itemPaintCallback = nullptr;
  PaintCallback descriptionPaintCallback = nullptr;
  PaintCallback afterPaintCallback = nullptr;
  void* callbackData = nullptr;              // the page's; not owned
  float listScale = 1.0f;
  // A vertical list takes only the height of the whole rows that fit in what its box gives
  // it (one row at least), so that its last row in sight is never cut through; the rest of
  // the room stays empty below it. Set by code, copied by CopyFrom, not compiled.
  bool wholeRows = false;
  TVOZADEzarerFontStyle descriptionFont;
  bool itemImageReverse = false;
  bool moved = false;
  int32_t downX = 0;
  int32_t downY = 0;
  bool pointerDown = false;
  int32_t effectiveAlign = kStart;
  int32_t itemImageAlign = kAuto;            // 0 Start, 2 End, 4 Auto
  // The rows' texts when a rebuild gave the list its scrolled place back (the bar keeps the
  // place): rows filled anew since are another list, whose place is where its offset is.
  std::vector<DString> keptPlaceRows;

 private:
  // Index of the row under (x, y) in list-box coordinates, -1 for none (hidden rows never
  // count; outside horizontal mode neither do disabled ones). tapped is the release test:
  // cells widened by the inner gap, and only the selected, enabled row counts.
  int32_t HitRow(int32_t x, int32_t y, bool tapped);
  // The cell of the v-th shown row of a vertical list in list-box coordinates (the common row
  // height, the scrolled offset); widened by the inner gap to the right for the tap test.
  void RowCell(int32_t v, bool widened, int64_t& cellLeft, int64_t& cellTop, int64_t& cellRight, int64_t& cellBottom);
  // Selects row i: selectedIndex, EnsureItemVisible, the change command, repaint.
  void SelectRow(int32_t i);
  bool IsKinetic() const;
  int32_t PageItems(int32_t columns);
  bool PageHasPopup();
  // Whether the rows are those the list held when a rebuild gave its place back.
  bool KeptPlaceRowsStand() const;
};
