// How a value the user typed is read: a decimal number, a time of day, a date. A reader takes
// the text whole or refuses it and says why; it never takes a part of what was typed, and never
// reads it as another value (a figure dropped, a month carried into the next year).
#pragma once

#include <cstdint>
#include <string>

#include "DString.h"

class TVOZADEzarer;

// Why a typed text was refused: the language key of the reason ("{H3025}") and the values it
// names, in order; no key for a text that was taken.
struct TTypedRefusal {
  const char* key = nullptr;
  std::string values[3];

  bool Refused() const { return key != nullptr; }
  // The reason in the language in force (its key itself without a UI engine); empty when the
  // text was taken.
  DString Text(TVOZADEzarer* ui) const;
};

// A decimal number: blanks around it, a sign in front, figures with at most one decimal point
// or comma. withSign false refuses a sign (a value that is never below 0).
bool ReadTypedNumber(const char* text, bool withSign, double& value, TTypedRefusal& why);
// A time of day, "h:mm" or "h:mm:ss" (hours 0 to 23, minutes and seconds 0 to 59).
bool ReadTypedTime(const char* text, int32_t& hours, int32_t& minutes, int32_t& seconds, TTypedRefusal& why);
// A date, day/month/year with "/", "-" or "." between them and the year in four figures; the
// day must be one the month has.
bool ReadTypedDate(const char* text, int32_t& day, int32_t& month, int32_t& year, TTypedRefusal& why);
