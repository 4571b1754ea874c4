// TVOZADEzarerElementComboBox (tag "combobox"): the drop-down selector. It shows its value
// text, the image of the selected item and a drop-down arrow. The items live in an inner list
// box that the combo owns and shows on demand:
//   mode Default (0)  the inner list opens as a popup of the page directly under the combo
//                     (moved up when it would leave the screen);
//   mode Window (1)   the combo asks the engine to open the host's combo input page
//                     (TVOZADEzarer::ShowComboInput).
// Choosing an item in the popup closes it and raises the combo's onCommand; the inner list's
// selection changes, the value text does not (the page reads GetSelectedIndex and may call
// SetSelectedIndex). A multi-select combo keeps the chosen 1-based row numbers, comma
// separated, in selectedItems (written by the application's combo input page); value is the
// text shown.
//
// Ownership: listBox is created by the constructor and deleted by the destructor. The arrow
// bitmaps and item images belong to the resource managers that found them.
#pragma once

#include <cstdint>

#include "elements/Element.h"

class TVOZADEzarerElementListBox;

class TVOZADEzarerElementComboBox : public TVOZADEzarerElement {
 public:
  enum TMode : int32_t { kModeDefault = 0, kModeWindow = 1 };

  // Tag "combobox", pack Center, align Auto, focusable, a solid red border of width 1,
  // padding 2 x skin scale on each side; the inner list looks the same focused or not and
  // raises "selectedIndexChanged" when an item is chosen.
  TVOZADEzarerElementComboBox();
  // Deletes the inner list.
  ~TVOZADEzarerElementComboBox() override;

  // ---- element operations overridden ----

  // The element's Create, then the inner list's (this combo its parent), the combo record
  // when a stream is given, the list's stock font, id (the combo's id + "__listbox"), borders
  // and background copied from the combo, then the arrow bitmaps (null without a page).
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // The height of one line ("A"), or of value wrapped in the width with multiSelect, plus
  // padding and borders, within the limits. Cached.
  int32_t GetPreferredHeight(int32_t forWidth) override;
  // The width of value plus padding and borders, within the limits (the arrow not counted).
  // Cached.
  int32_t GetPreferredWidth(int32_t forHeight) override;
  // Copies the combo's padding and normal border into the inner list, then the element's.
  void SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) override;
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // The combo for its own number, else the inner list's answer.
  TVOZADEzarerElement* FindByUniqueId(int32_t id_) override;
  void SetAttribute(const char* name_, const char* value_) override;
  DString GetAttribute(const char* name_) override;
  void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t time) override;
  // To the inner list while the page has an open popup in mode Default.
  void OnMouseWheel(int32_t x, int32_t y, int32_t delta) override;
  void OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) override;
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  void OnKeyUp(int32_t key, bool& handled, int32_t heldMs) override;
  // A dropped text (or a single dropped name) becomes the value; raises "dragDrop".
  bool OnDragDrop(int32_t x, int32_t y, const VectorS<TStringNomFitx>* files, const DString& text,
                  bool isDrop) override;
  // "selectedIndexChanged" from the inner list: focus, close the popups, raise onCommand.
  // Every other command stops here.
  void OnCommand(TVOZADEzarerCommand& command) override;
  void Detach() override;
  // The element's copy, the inner list's settings, hideImageInSelectedItem, mode and
  // multiSelect (not value or beforeShowListCommand).
  void CopyFrom(const TVOZADEzarerElement* source) override;
  // The element record, then value, selected index, showImage, beforeShowListCommand,
  // minimumItemWidth, the list's font size, mode, hideImageInSelectedItem.
  void Save(TFicheroUMB& stream) override;
  // What the user set on it, kept through a rebuild of its page (see the element base).
  bool SaveUserState(TVOZADEzarerUserState& state) override;
  bool RestoreUserState(const TVOZADEzarerUserState& state, bool laidOut) override;

  // ---- the combo's own virtual operation ----

  // Draws one row of the inner list for subclasses that draw rows themselves (they set the
  // list's customDraw and itemPaintCallback and forward each row here); nothing here.
  virtual void DrawListItem(IDC* idc, int32_t left_, int32_t top_, int32_t right_, int32_t bottom_, int32_t index,
                            bool selected, bool showLabel);

  // ---- operations ----

  // The inner list's selected index, -1 for none.
  int32_t GetSelectedIndex() const;
  // Ignored at or beyond the item count; otherwise selects index in the inner list and takes
  // its text as value ("" for -1). Neither repaints nor raises a command.
  void SetSelectedIndex(int32_t index);
  // Opens the list as the mode says, after beforeShowListCommand when there is one.
  void ShowList();
  // Mode Default: closes the page's popups and focuses the combo.
  void CloseList();

  // ---- members, in order ----
  DString value;
  DString selectedItems;
  int32_t mode = kModeDefault;
  TVOZADEzarerElementListBox* listBox = nullptr;  // owned
  DString beforeShowListCommand;
  TDibIG* arrowBitmap = nullptr;         // "commonComboBoxDown", the resources'
  TDibIG* arrowPressedBitmap = nullptr;  // "commonComboBoxDownPressed", the resources'
  bool hideImageInSelectedItem = true;
  bool multiSelect = false;

 private:
  bool ListOpen();
};
