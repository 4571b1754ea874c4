// The tab box family: a row of tab buttons over a stack of tab pages.
//
//   TVOZADEzarerElementTabBox         (tag "tabbox")         the whole panel
//   TVOZADEzarerElementTabBoxButtons  (tag "tabboxbuttons")  the row of tabs
//   TVOZADEzarerElementTabBoxButton   (tag "tabboxbutton")   one tab
//   TVOZADEzarerElementTabBoxPages    (tag "tabboxpages")    the stack of pages
//   TVOZADEzarerElementTabBoxPage     (tag "tabboxpage")     one page
//
// A description nests them in that order: tabbox, then tabboxbuttons with its tabs, then
// tabboxpages with its pages. Pressing a tab selects it: the tab shows pressed and the page at
// the tab's position in the row becomes the only visible page. The selection is not stored:
// it is the pressed flag of the tabs together with the visible flags of the pages.
//
// Ownership: the tab box's buttonsRow and pagesStack are non-owning links to its own two
// children (the box owns them); they are cleared when those children leave the box.
#pragma once

#include <cstdint>

#include "elements/ElementBox.h"
#include "controls/ElementButton.h"

class TVOZADEzarerElementTabBoxButtons;
class TVOZADEzarerElementTabBoxPages;

class TVOZADEzarerElementTabBox : public TVOZADEzarerElementBox {
 public:
  // Tag "tabbox", flex 1; no row, no stack.
  TVOZADEzarerElementTabBox();
  ~TVOZADEzarerElementTabBox() override;

  // The box's Create; then, when the box has exactly two children, the first is the row when
  // it is a tab row and the second the stack when it is a page stack. Then the selection: an
  // int from the stream, else the "selectedIndex" the description gave (0 without one).
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // "selectedIndex" (C atoi) selects through SetSelectedIndex; other names go to the box.
  void SetAttribute(const char* name_, const char* value) override;
  // "selectedIndex": GetSelectedIndex in decimal; other names from the box.
  DString GetAttribute(const char* name_) override;
  // Clears the row or stack link when that child goes, then the box's RemoveChild.
  void RemoveChild(TVOZADEzarerElement* child) override;
  // Clears both links (the children are deleted), then the box's Detach.
  void Detach() override;
  // The box's record, then int GetSelectedIndex.
  void Save(TFicheroUMB& stream) override;
  // What the user set on it, kept through a rebuild of its page (see the element base).
  bool SaveUserState(TVOZADEzarerUserState& state) override;
  bool RestoreUserState(const TVOZADEzarerUserState& state, bool laidOut) override;

  // n counts the row's visible children from 0. Nothing without a row. Each visible child of
  // the row is pressed exactly when it is the n-th; hidden ones keep their state. With a
  // stack, page k (counting all pages) is visible exactly when k is the chosen tab's index
  // among all the row's children, and it becomes the stack's current card; no tab chosen
  // hides every page.
  void SetSelectedIndex(int32_t n);
  // Position among the row's visible children of the first visible pressed one; -1 when none
  // or without a row.
  int32_t GetSelectedIndex();

  TVOZADEzarerElementTabBoxButtons* buttonsRow = nullptr;  // non-owning: the first child
  TVOZADEzarerElementTabBoxPages* pagesStack = nullptr;    // non-owning: the second child

 private:
  // "selectedIndex" read before the children exist; applied when Create has found them.
  int32_t requestedIndex = 0;
};

class TVOZADEzarerElementTabBoxButtons : public TVOZADEzarerElementBox {
 public:
  // Tag "tabboxbuttons", layout Horizontal.
  TVOZADEzarerElementTabBoxButtons();
};

class TVOZADEzarerElementTabBoxButton : public TVOZADEzarerElementButton {
 public:
  // Tag "tabboxbutton", autoPress, not focusable.
  TVOZADEzarerElementTabBoxButton();

  // The button's press; then, for button 0 on an enabled tab inside a row inside a tab box,
  // selects this tab by its position among the row's visible children, lays the tab box out
  // again and repaints it.
  void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t time) override;
};

class TVOZADEzarerElementTabBoxPages : public TVOZADEzarerElementBox {
 public:
  // Tag "tabboxpages", layout CardHorizontal, flex 1.
  TVOZADEzarerElementTabBoxPages();
};

class TVOZADEzarerElementTabBoxPage : public TVOZADEzarerElementBox {
 public:
  // Tag "tabboxpage"; the box's defaults.
  TVOZADEzarerElementTabBoxPage();
};
