// TVOZADEzarerElementToolBar: a menu laid out as one horizontal row of buttons (menu items
// and separators). When the buttons do not fit (past either end of the bar, whichever way it
// is packed), the bar moves them, from the left, into an overflow menu that opens from an overflow button ("more button") that the bar creates as
// its first child; when room comes back, they return.
//
// Ownership: the more button is a child of the bar and the overflow menu its only child, so
// both (and the buttons moved into the menu) belong to the bar like every child.
#pragma once

#include <cstdint>

#include "records/Background.h"
#include "elements/ElementMenu.h"

class TVOZADEzarerElementMenuItem;

class TVOZADEzarerElementToolBar : public TVOZADEzarerElementMenu {
 public:
  // Tag "toolbar", Horizontal, no normal border.
  TVOZADEzarerElementToolBar();

  // The menu's Create; with a stream, then backgroundSubMenu and the three integers; the
  // sub-menu background's bitmap from the page's resources.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // Paddings and border plus the width and margins of every visible button, those moved into
  // the overflow menu included (the more button itself not counted).
  int32_t GetPreferredWidth(int32_t forHeight) override;
  // Closes the page's popups, brings every overflowed button back, arranges the row and moves
  // buttons from the left into the overflow menu while one lies past either end of the bar; reopens
  // the overflow menu when it was open (or reopenOverflowMenu is set). Nothing with the
  // engine's fixed-scale flag.
  void SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) override;
  // The menu's painting; a right-packed horizontal bar draws its nine-slice background moved
  // to start at its first visible button.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // A right-packed horizontal bar is not hit left of its first visible button.
  TVOZADEzarerElement* HitTest(int32_t x, int32_t y) override;
  // backgroundSubMenu, paddingSubMenu, marginTopSubMenu, marginLeftSubMenu; other names go to
  // the box (the menu's own attributes are not taken).
  void SetAttribute(const char* name_, const char* value) override;
  // "href" answers an empty text; other names the box's.
  DString GetAttribute(const char* name_) override;
  void CopyFrom(const TVOZADEzarerElement* source) override;
  void Save(TFicheroUMB& stream) override;

  // Deletes every button, the more button and the overflow menu with what it holds; the
  // next SetBounds makes a new more button.
  virtual void ClearButtons();

  // The more button exists and its overflow menu is a popup.
  bool IsOverflowMenuOpen();

  TVOZADEzarerBackground backgroundSubMenu;          // normal background of the overflow menu
  int32_t paddingSubMenu = 0;                        // added to every padding of the overflow menu
  int32_t marginTopSubMenu = 0;
  int32_t marginLeftSubMenu = 0;
  TVOZADEzarerElementMenuItem* moreButton = nullptr; // child 0 once made; owned as a child
  bool reopenOverflowMenu = false;                   // set by a page around a relayout

 private:
  // The overflow menu (the more button's first child), or null.
  TVOZADEzarerElementMenu* OverflowMenu() const;
  // Makes the more button and its overflow menu from the first button.
  void MakeMoreButton();
  // The smallest left of the visible children; 99999 without one.
  int32_t FirstButtonLeft() const;
  bool RightPacked() const;
};
