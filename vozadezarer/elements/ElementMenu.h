// TVOZADEzarerElementMenu: a box of menu entries that a page shows as a popup: at a point (a
// context menu), beside a menu item (a sub-menu, the item's first child) or above or below a
// tool-bar button. Its entries are menu items and separators; the entries move the focus
// themselves, so the menu swallows the arrow keys and Tab.
//
// The menu owns its entries like any box. The page's popup list only points at it.
#pragma once

#include <cstdint>

#include "elements/ElementBox.h"

class TVOZADEzarerElementMenu : public TVOZADEzarerElementBox {
 public:
  // How Popup shows the menu.
  enum TMode : int32_t { kModeDefault = 0, kModeWindow = 1 };

  // Tag "menu"; Vertical; paddings 0 but the bottom one (2 x skin scale); no margin; a solid
  // normal border, no pressed border; a white background.
  TVOZADEzarerElementMenu();

  // The box's Create; with a stream, then onHideCommand, showImages and mode.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // Paints exactly as the box does (the tool bar paints its row through it).
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // onHideCommand, showImages ("true" sets), mode ("Default", "Window"; other values change
  // nothing); other names go to the box.
  void SetAttribute(const char* name_, const char* value) override;
  // showImages "true"/"false"; mode "Default", "Window" or empty; onHideCommand answers
  // "true" (nothing reads it back); other names the box's.
  DString GetAttribute(const char* name_) override;
  // A popup consumes the arrows and Tab without effect (its entries move the focus); a menu in
  // the page (a tool bar) passes them on to the page. Other keys: the box's.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  // Enter and Space are consumed; Escape closes the menu when it is a popup; other keys:
  // the box's.
  void OnKeyUp(int32_t key, bool& handled, int32_t heldMs) override;
  // The box's copy, then onHideCommand (showImages and mode stay).
  void CopyFrom(const TVOZADEzarerElement* source) override;
  // The box's record (with the entries), then onHideCommand, showImages and mode.
  void Save(TFicheroUMB& stream) override;

  // Shows the menu. Default mode: at its preferred size at (x, y), moved back inside the
  // screen (never left of or above 0) and cut to the page's size, as a popup of its page;
  // Window mode: handed to the engine's host with (x, y), bounds untouched. hideCommand
  // becomes onHideCommand, which the page raises when it closes the popup.
  void Popup(int32_t x, int32_t y, const char* hideCommand);

  DString onHideCommand;
  bool showImages = true;  // carried and reported only
  int32_t mode = kModeDefault;

 protected:
  // Reads the menu's fields after the box part of a compiled record.
  void ReadMenuPart(TFicheroUMB& stream);
};
