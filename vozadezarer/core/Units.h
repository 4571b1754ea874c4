// Length units and the skin scale, as plain arithmetic over plain values.
//
// Every length in a skin (element geometry, limits, padding) is a value with a unit code.
// Code 0 is design pixels, already multiplied by the skin scale when the text was read;
// the other codes are resolved at layout time against the physical screen ("mpa" touch
// units), the element itself ("#"), the screen ("%") or the parent ("@"):
//
//   code  suffix   resolves to
//   0     (none)   the value
//   1     "mpa"    value * trunc(mpaSize * pxPerMm)
//   2     "hmpa"   value * trunc(mpaSize * pxPerMm * 0.5)
//   3     "ompa"   value * trunc(mpaSize * pxPerMm * 0.125)
//   4     "#"      trunc(p * (own width + own height) * 0.5)
//   5     "#w"     trunc(p * own width)
//   6     "#h"     trunc(p * own height)
//   7     "%"      trunc(p * (screen width + screen height) * 0.5)
//   8     "%w"     trunc(p * screen width)
//   9     "%h"     trunc(p * screen height)
//   10    "@"      trunc(p * (parent width + parent height) * 0.5)
//   11    "@w"     trunc(p * parent width)
//   12    "@h"     trunc(p * parent height)
//
// with p = value / 100 as a float and pxPerMm = (dpiY / 25.4 + dpiX / 25.4) * 0.5 (each
// quotient a float). The per-unit physical size is truncated before it is multiplied, so
// three "mpa" are exactly three times one.
//
// The engine's ResolveLength, FormatLength and PhysicalToPixels (declared with the engine)
// are built on these functions; the element's ParseLength uses LengthUnitOfText.
#pragma once

#include <cstdint>

// Where floats become pixels: truncation toward zero, held inside the int32 range (a huge
// value must not overflow the conversion); a NaN gives 0.
inline int32_t VOZADEzarerTruncInt32(double value) {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// A wide sum or product held inside the int32 range.
inline int32_t VOZADEzarerSaturateInt32(int64_t value) {
  return value > INT32_MAX ? INT32_MAX : (value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value));
}

// The controls' pixel rule: truncation toward zero within +-1e9 (far outside any screen, yet
// small enough that their sums of a few such values stay inside int32); a NaN gives 0.
inline int32_t VOZADEzarerControlPixels(double value) {
  constexpr double kLimit = 1.0e9;
  if (!(value > -kLimit)) return value != value ? 0 : -static_cast<int32_t>(kLimit);
  if (value > kLimit) return static_cast<int32_t>(kLimit);
  return static_cast<int32_t>(value);
}

enum TVOZADEzarerLengthUnit : int32_t {
  kLengthPixels = 0,
  kLengthMpa = 1,
  kLengthHalfMpa = 2,
  kLengthEighthMpa = 3,
  kLengthOwn = 4,
  kLengthOwnWidth = 5,
  kLengthOwnHeight = 6,
  kLengthScreen = 7,
  kLengthScreenWidth = 8,
  kLengthScreenHeight = 9,
  kLengthParent = 10,
  kLengthParentWidth = 11,
  kLengthParentHeight = 12,
  kLengthUnitCount = 13,
};

// The sizes a unit-coded length may refer to.
struct TVOZADEzarerLengthContext {
  int32_t ownWidth = 0;
  int32_t ownHeight = 0;
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
  int32_t parentWidth = 0;
  int32_t parentHeight = 0;
  int32_t physicalDpiX = -1;  // -1: not measured
  int32_t physicalDpiY = -1;
  float mpaSize = 7.0f;       // millimetres of one "mpa"
};

class TVOZADEzarerUnits {
 public:
  // The suffix skins write after a number of that unit: "" for code 0, the table's text for
  // 1-12, null for any other code.
  static const char* Suffix(int32_t unit);

  // The unit of a length text: the first suffix that occurs anywhere in the text, tested in
  // the order "ompa", "hmpa", "mpa", "#w", "#h", "#", "%w", "%h", "%", "@w", "@h", "@";
  // 0 when none occurs (or text is null).
  static int32_t LengthUnitOfText(const char* text);

  // Pixels of value physical units (1 "mpa", 2 "hmpa", 3 "ompa"); -1 for another unit. With
  // an unmeasured screen (DPI -1) the result is a meaningless negative number.
  static int32_t PhysicalToPixels(int32_t value, int32_t unit, int32_t dpiX, int32_t dpiY, float mpaSize);

  // The pixels of value in unit against the sizes of context: the table above; -1 for a
  // code outside 0-12.
  static int32_t Resolve(int32_t value, int32_t unit, const TVOZADEzarerLengthContext& context);

  // The skin scale for a screen. With scaleByDpi: 1.0 when the width or height is below
  // 241 pixels, else screenDpi / designDpi clamped to 1.0 .. 2.5 (1.0 when either DPI is
  // not positive). Then, with scaleByScreenSize (which wins): how many times the screen
  // holds the skin's design screen, its longer side measured against the design's longer
  // side and its shorter against the shorter, the smaller of the two, clamped to 1.0 .. 2.5.
  // So a screen up to the design size in either orientation keeps 1.0, and a larger one
  // grows only as far as it has room for the design's layout in both directions. A design
  // size of 240 x 240 gives min(width, height) / 240; a design side below 1 counts as 240.
  // With neither flag, current is returned.
  static float ComputeSkinScale(int32_t screenWidth, int32_t screenHeight, float screenDpi, float designDpi,
                                bool scaleByDpi, bool scaleByScreenSize, float current,
                                int32_t designWidth = 240, int32_t designHeight = 240);
};
