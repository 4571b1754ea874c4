// How the property editor turns what the user typed into a field value, by the field's kind:
// text kinds keep the text; a time of day (kind 10) becomes its seconds on 1 January 1970
// (UTC); a date (kind 16, day/month/year with "/", "-" or ".") the seconds of its midnight
// (UTC); every other kind a decimal number read without the locale, where "," counts as the
// decimal point (the numeric keyboard offers it).
#pragma once

#include <cstdint>

#include "engine/Fields.h"

struct TTypedRefusal;

// Whether the kind's text is written as it is.
bool PropertyKindIsText(int32_t kind);
// Reads text for a field of kind into out (number and text). False, out untouched, when the
// text does not read as the kind (not a time, not a real date, not a number): why then says
// why, when it is given.
bool ReadPropertyText(int32_t kind, const char* text, TValCampo& out, TTypedRefusal* why = nullptr);
