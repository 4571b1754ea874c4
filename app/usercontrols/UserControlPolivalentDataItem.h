// TUserControlPolivalentDataItem ("usercontrol/usercontrolPolivalentDataItem"): one engine
// data field, chosen in the skin by the attribute "campo", shown in the form that suits it: a
// self-sizing value label, a value over a level bar (fields 98 and 2103), or a control of its
// own (compass 47, speed-limit sign 99, go-to arrow 313, next manoeuvre 314, 319, 372, next
// information 318, scale bar 805, 1502, 1503). Its compiled record is the user-control record
// followed by the field number (int32).
#pragma once

#include <cstdint>

#include "Values.h"
#include "elements/ElementUserControl.h"
#include "engine/EngineTypes.h"

class TOndrelApp;
class TVOZADEzarerElementProgressBar;

class TUserControlPolivalentDataItem : public TVOZADEzarerElementUserControl {
 public:
  // Field -1; the normal border has width 0 and no style.
  explicit TUserControlPolivalentDataItem(TOndrelApp* app);
  ~TUserControlPolivalentDataItem() override;

  // The user control's Create; the field from the stream or from "campo" (-1 when missing or
  // not a number); unless the engine is compiling skins, the field's child is built and the
  // normal background remembered.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // The field's value into the child (fields whose control draws itself are left alone).
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // Raises onContextMenuCommand, when there is one, at the pointer in screen coordinates.
  void OnContextMenu(int32_t x, int32_t y, bool& handled) override;
  // The user-control record, then the field number.
  void Save(TFicheroUMB& stream) override;

  // Whether the field's child is a control that draws itself (Paint leaves it alone).
  static bool DrawsItself(int32_t field);
  // The field number of a "campo" text: -1 when empty, not a whole number or beyond int32.
  static int32_t ParseField(const char* text);
  // The units label for a value label: "lblPolivalentDataItemUnits" or "lblUnits" in the
  // parent, else "lblUnits" in the grandparent; null when none.
  static TVOZADEzarerElement* FindUnitsLabel(TVOZADEzarerElement* element);

  TOndrelApp* app;  // not owned
  int32_t field = -1;
  int32_t normalBackgroundKind = 0;
  TColorIG normalBackgroundColour;
  uint8_t flag = 1;

 private:
  void BuildChild();
  TVOZADEzarerElement* valueLabel_ = nullptr;                 // the box's
  TVOZADEzarerElementProgressBar* levelBar_ = nullptr;        // the box's
};
