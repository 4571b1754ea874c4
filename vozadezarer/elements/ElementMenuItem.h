// TVOZADEzarerElementMenuItem: one entry of a menu or one button of a tool bar. A box that
// draws its own label, image, check image and state (its children are not painted or hit:
// the first child, when it is a menu, is the entry's sub-menu, shown as a popup). Released,
// it raises its onCommand, or opens its sub-menu; with raiseMultipleCommandsWhenPressed it
// repeats the command every timerInterval while held. Up and Down move the focus among the
// entries of its menu.
//
// Bitmaps belong to the resource manager's cache; commandItem belongs to the application.
#pragma once

#include <cstdint>

#include "elements/ElementBox.h"

class TVOZADEzarerElementMenu;

class TVOZADEzarerElementMenuItem : public TVOZADEzarerElementBox {
 public:
  // Tag "menuitem"; white background, no borders; pack Center, align Auto; paddings of one
  // skin-scale pixel; timer 50 ms; focusable; light gray when disabled; the click sound.
  TVOZADEzarerElementMenuItem();

  // The box's Create; then the item's fields from the stream (their bitmaps fetched by
  // name) or the flags and images from the node again; the configuration's check image; and
  // inToolBar = the parent is a tool bar.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // The label's height or the scaled image's, whichever is taller, plus paddings and border.
  int32_t GetPreferredHeight(int32_t forWidth) override;
  // The label with image, sub-menu arrow and menu gap; the image alone without a label; the
  // overflow button ("AAA") as wide as an "A" and its arrow.
  int32_t GetPreferredWidth(int32_t forHeight) override;
  // Background, border, label (or the overflow arrow), sub-menu arrow, check image and image.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // The item as a whole (the element's test); its children are never hit.
  TVOZADEzarerElement* HitTest(int32_t x, int32_t y) override;
  // checked, showcheck, showImage, showLabel, raiseMultipleCommandsWhenPressed ("true" sets);
  // imagePressed, imageDisabled (the bitmap of that name; the name is not kept); imageScale;
  // other names go to the box.
  void SetAttribute(const char* name_, const char* value) override;
  DString GetAttribute(const char* name_) override;
  // No hover state: entering, leaving and moving do nothing and pass nothing on.
  void OnMouseEnter(int32_t x, int32_t y, int32_t buttons) override;
  void OnMouseLeave(int32_t x, int32_t y, int32_t buttons) override;
  void OnMouseMove(int32_t x, int32_t y, int32_t button, bool& handled, uint32_t time) override;
  void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t time) override;
  // A release inside the item raises onCommand (after closing the page's popups) or opens
  // the sub-menu. The item is not touched once its command has been raised: the command may
  // delete it.
  void OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) override;
  // Enter and Space act as a release; in a popup menu Up and Down move to the next entry
  // that way (no wrap) and Left, Right and Tab are consumed; outside a popup (a tool bar's
  // button) the arrows and Tab go on to the page, which moves the focus.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  void OnKeyUp(int32_t key, bool& handled, int32_t heldMs) override;
  // Repeats onCommand while a repeating item is held.
  void OnTimer() override;
  // The box's copy, then inToolBar, pressed, checked, showcheck, showImage, imagePressed,
  // raiseMultipleCommandsWhenPressed and imageScale.
  void CopyFrom(const TVOZADEzarerElement* source) override;
  // The box's record, then the item's fields.
  void Save(TFicheroUMB& stream) override;

  // Shows the first child (a menu) as a sub-menu beside the item (in a tool bar: above it
  // when y >= 50, else below it), fitted into the page, with every menu between it and the
  // tool bar (or the root) shown again as the popups below it. When the first child is not a
  // menu, closes the popups and raises onCommand instead. x and y: the release point in the
  // item's coordinates (0, 0 from the tool bar).
  void OpenSubMenu(int32_t x, int32_t y);

  bool inToolBar = false;
  int32_t checked = 1;                      // non-zero: drawn pressed (and with the check image)
  bool showcheck = true;
  bool showImage = true;
  bool showLabel = true;
  DString imagePressedName;                 // carried by the compiled form
  TDibIG* imagePressed = nullptr;           // owned by the resource cache
  DString imageDisabledName;                // carried by the compiled form
  TDibIG* imageDisabled = nullptr;          // owned by the resource cache
  TDibIG* checkBitmap = nullptr;            // owned by the resource cache
  bool raiseMultipleCommandsWhenPressed = false;
  bool repeated = false;                    // the timer raised the command during this press
  int32_t commandData1 = 0, commandData2 = 0, commandData3 = 0;  // the application's values
  float imageScale = 0.0f;                  // 0.1 or less: the skin scale
  void* commandItem = nullptr;              // the application's command entry; not owned, not saved

 private:
  // imageScale above 0.1, else the skin scale.
  float ImageScale() const;
  // The first child, when it is a menu (the sub-menu); else null.
  TVOZADEzarerElementMenu* SubMenu() const;
  // The label's size through the engine's text services (0 x 0 without an engine).
  void MeasureLabel(const DString& text, int32_t& w, int32_t& h);
};
