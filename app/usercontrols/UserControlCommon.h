// What the application's user controls share: the fixed colours, reading an engine data field,
// the units label beside a control, the two scales, the inner rectangle and safe whole
// numbers from engine values.
#pragma once

#include <cstdint>

#include "DString.h"
#include "Values.h"
#include "engine/Fields.h"

class TOndrelApp;
class TDibIG;
class TVOZADEzarer;
class TVOZADEzarerElement;
class TVOZADEzarerElementBox;

namespace usercontrol {

// The fixed colours of the controls (red in the low byte).
constexpr TColorIG kRed = TColorIG(1311485u);     // 253, 2, 20
constexpr TColorIG kYellow = TColorIG(58109u);    // 253, 226, 0
constexpr TColorIG kGreen = TColorIG(457989u);    // 5, 253, 6
constexpr TColorIG kBlue = TColorIG(16711680u);   // 0, 0, 255
constexpr TColorIG kDarkGrey = TColorIG(2631720u);  // 40, 40, 40
constexpr TColorIG kGrey = TColorIG(4342338u);      // 66, 66, 66

// Reads a data field into value (which starts as the safe empty value). Without an
// application the value stays empty and the answer is false.
bool ReadField(TOndrelApp* app, int32_t field, TValCampo& value, bool flag1 = false, bool flag2 = false);

// The units label of a control: "lblPolivalentDataItemUnits" in its parent, else "lblUnits"
// in its parent, else "lblUnits" in its grandparent; null when there is none (never fatal).
TVOZADEzarerElement* FindUnitsLabel(TVOZADEzarerElement* control);

// The skin scale (lengths of the skin) and the UI engine's own scale.
float SkinScale();
float UiScale(TVOZADEzarer* engine);

// The element's rectangle at its parent's origin, and the same less its padding and its
// normal border.
TRectIG OuterRect(TVOZADEzarerElement& element, int32_t originX, int32_t originY);
TRectIG InnerRect(TVOZADEzarerElement& element, int32_t originX, int32_t originY);

// A number of an engine value as a whole number: truncated (or rounded half up) and held
// inside the int32 range; not a number gives 0.
int32_t Whole(double value);
int32_t Rounded(double value);
// value x factor truncated toward zero and held inside the int32 range.
int32_t Scaled(double value, double factor);

// A named skin bitmap of the control's page (or of the UI engine without a page); null when
// the skin lacks it.
TDibIG* SkinBitmap(TVOZADEzarerElement& element, const char* name);

}  // namespace usercontrol
