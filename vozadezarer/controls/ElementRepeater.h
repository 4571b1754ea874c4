// TVOZADEzarerElementRepeater (tag "repeater"): a vertically scrolling list whose rows are
// TVOZADEzarerElementRepeaterItem boxes (tag "repeateritem"). Application code fills it with
// rows and may give each row a paint callback and a height callback with user data of its
// own, so that a row draws arbitrary content (chat messages, itinerary steps) without child
// elements. The repeater keeps one selected row: the row that has the focus when the
// repeater paints or is pressed.
//
// A pointer release on the repeater reaches its owner only when the parent element implements
// TVOZADEzarerRepeaterOwner; the engine knows no application class.
//
// Ownership: the rows are the box's children. A row never frees its callbacks' user data.
#pragma once

#include <cstdint>

#include "elements/ElementBox.h"

class IDC;
class TVOZADEzarerElementRepeaterItem;

// Implemented by an element that holds a repeater and answers the release of its rows (the
// application's chat control opens a message's attachment).
class TVOZADEzarerRepeaterOwner {
 public:
  virtual ~TVOZADEzarerRepeaterOwner() = default;
  // row: the selected row's index; x and y: the release position (see the repeater's
  // OnMouseUp).
  virtual void OnRowClick(int32_t row, int32_t x, int32_t y) = 0;
};

class TVOZADEzarerElementRepeater : public TVOZADEzarerElementBox {
 public:
  // Tag "repeater", layout VerticalScroll, flex 1, no normal or focus border, solid white
  // normal background; no selection.
  TVOZADEzarerElementRepeater();
  ~TVOZADEzarerElementRepeater() override;

  // The box's Create; then, with a stream, an int selected index.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // The selected index becomes the last focused row's (kept when no row has the focus); each
  // row that is a box is marked focused exactly when it is the selected one; the paint
  // origin's top is kept; then the box paints.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // The selected index becomes the last focused row's, if any. Goes no further.
  void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t time) override;
  // With an owner parent and a selected row: the owner's OnRowClick(selected index, x,
  // y - the scroll offset + the last paint top + the repeater's top, truncated: the release's
  // vertical position on the screen). Nothing otherwise.
  void OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) override;
  // The box's copy, then the selected index.
  void CopyFrom(const TVOZADEzarerElement* source) override;
  // The box's record, then int selected index.
  void Save(TFicheroUMB& stream) override;
  // The box's scrolled position, then the selected row (kept through a rebuild of the page).
  bool SaveUserState(TVOZADEzarerUserState& state) override;
  bool RestoreUserState(const TVOZADEzarerUserState& state, bool laidOut) override;

  // The selected index when it names a row, else -1.
  int32_t GetSelectedIndex();
  // Negative: -1; at or past the rows: the last row (-1 without rows); otherwise index.
  void SetSelectedIndex(int32_t index);
  // Moves the scroll bar to the end (its next layout clamps the offset), or to 0 while the bar
  // is hidden; then repaints.
  void ScrollToEnd();

  int32_t selectedIndex = -1;
  int32_t lastPaintTop = 0;  // originY of the last Paint

 private:
  // Index of the last row that has the focus; -1 when none.
  int32_t LastFocusedRow();
};

class TVOZADEzarerElementRepeaterItem : public TVOZADEzarerElementBox {
 public:
  // Draws the row into idc within (left, top, right, bottom); the last argument is 0.
  using PaintCallback = void (*)(void* userData, TVOZADEzarerElementRepeaterItem* item, IDC* idc, int32_t left,
                                 int32_t top, int32_t right, int32_t bottom, int32_t reserved);
  // Writes the row's height for width; false lets the box measure it.
  using HeightCallback = bool (*)(void* userData, TVOZADEzarerElementRepeaterItem* item, int32_t width,
                                  int32_t& height);

  // Tag "repeateritem", focusable, no normal or focus border, solid white normal background.
  TVOZADEzarerElementRepeaterItem();
  ~TVOZADEzarerElementRepeaterItem() override;

  // The height callback's answer when it gives one, else the box's.
  int32_t GetPreferredHeight(int32_t forWidth) override;
  // With a paint callback: the callback over the row's rectangle, nothing else; otherwise the
  // box's paint.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // Clears pressed, then the element's release.
  void OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) override;

  PaintCallback paintCallback = nullptr;
  void* paintUserData = nullptr;    // not owned
  HeightCallback heightCallback = nullptr;
  void* heightUserData = nullptr;   // not owned
};
