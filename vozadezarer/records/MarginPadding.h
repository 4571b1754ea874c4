// TVOZADEzarerMargin and TVOZADEzarerPadding: an element's outer and inner spacing, and the
// length helpers that the element records share.
//
// Length units. A length in a skin is a number with an optional suffix; the unit code is kept
// beside the number in records and compiled pages:
//   0  none    pixels: the number times the skin scale, applied once when the text is read
//   1  "mpa"   touch units (physical length, through the engine's PhysicalToPixels)
//   2  "hmpa"  half touch units
//   3  "ompa"  eighth touch units
//   4  "#"     percent of the mean of the element's own width and height
//   5  "#w"    percent of the element's own width
//   6  "#h"    percent of the element's own height
//   7  "%"     percent of the mean of the screen's width and height
//   8  "%w"    percent of the screen's width
//   9  "%h"    percent of the screen's height
//   10 "@"     percent of the mean of the parent's width and height
//   11 "@w"    percent of the parent's width
//   12 "@h"    percent of the parent's height
// The codes are TVOZADEzarerLengthUnit (Units.h). The element parses the text (ParseLength);
// the engine resolves a value and a code to pixels (ResolveLength) and formats them back
// (FormatLength).
//
// Compiled forms store unscaled numbers (pixels divided by the skin scale), so one compiled
// skin serves every scale; reading multiplies by the scale of the reading engine. The skin
// scale is the published configuration's (TVOZADEzarerConfiguration::current); with no engine
// it is 1.0 and the screen is the configuration's default size.
#pragma once

#include <cstdint>

class TFicheroUMB;
class TVOZADEzarer;
class TVOZADEzarerConfiguration;
class TVOZADEzarerElement;

// The published configuration, or a record with the defaults while no engine exists (never
// null).
const TVOZADEzarerConfiguration& VOZADEzarerRecordsConfiguration();
// The current skin scale (1.0 with no engine).
float VOZADEzarerSkinScale();
// value x scale, truncated toward zero, held inside the int32 range.
int32_t VOZADEzarerScaleTrunc(double value, double scale);
// value / scale, truncated toward zero, held inside the int32 range; a scale of 0 or less (or
// not a number) counts as 1.
int32_t VOZADEzarerUnscaleTrunc(int32_t value, double scale);

// The space around an element: each side in pixels, or in percent of the screen when its
// flag is set. Percent sides are resolved each time they are read, so they follow changes of
// the screen size.
class TVOZADEzarerMargin {
 public:
  // Everything 0 and false.
  TVOZADEzarerMargin();

  // The four values become 0; the percent flags stay.
  void Clear();

  // With the side's percent flag: screen width (left, right) or height (top, bottom) x value
  // / 100, integer division; else the value.
  int32_t GetLeft() const;
  int32_t GetTop() const;
  int32_t GetRight() const;
  int32_t GetBottom() const;

  // Compiled form: left, top, right, bottom as signed bytes (each side divided by the skin
  // scale unless its percent flag is set, truncated, and held to -128..127), then the four
  // flags as bools.
  void Write(TFicheroUMB& file) const;
  // Reads the compiled form; sides without a percent flag are multiplied by the skin scale.
  void Read(TFicheroUMB& file);

  int32_t left, top, right, bottom;
  bool leftPercent, topPercent, rightPercent, bottomPercent;
};

// The space inside an element between its border and its content, plus the inner spacing
// between children. Each of the five lengths keeps its resolved pixel value, the number as
// written (raw value) and its unit code; lengths with a unit are resolved by the engine each
// time their getter runs, against the owner's current size, its parent's or the screen.
class TVOZADEzarerPadding {
 public:
  enum Side : int32_t { Left = 0, Top = 1, Right = 2, Bottom = 3, Inner = 4 };

  // Values, raw values and unit codes 0. engine resolves the lengths and owner is the element
  // they refer to; both links are non-owning and may be null (a padding without an engine
  // answers its stored values).
  explicit TVOZADEzarerPadding(TVOZADEzarer* engine_ = nullptr, TVOZADEzarerElement* owner_ = nullptr);

  // With unit code 0 (or no engine) the stored value; otherwise the engine's
  // ResolveLength(raw value, unit code, owner), which is also stored as the value.
  int32_t GetLeft();
  int32_t GetTop();
  int32_t GetRight();
  int32_t GetBottom();
  int32_t GetInner();
  // The same for a side given by its index (Side); 0 for an index outside 0-4.
  int32_t Get(int32_t side);

  // Adds delta to the five values (raw values and units untouched).
  void AddToAll(int32_t delta);
  // Values, raw values and unit codes 0; the links stay.
  void Clear();

  // Compiled form: the five unit codes as unsigned bytes, then the five values and the five
  // raw values as ints; those with unit code 0 divided by the skin scale, truncated.
  void Write(TFicheroUMB& file) const;
  // Reads the compiled form; values and raw values with unit code 0 are multiplied by the
  // skin scale.
  void Read(TFicheroUMB& file);

  int32_t values[5];     // resolved pixels: left, top, right, bottom, inner
  int32_t rawValues[5];  // the numbers as written, same order
  int32_t units[5];      // unit codes, same order
  TVOZADEzarer* engine;          // non-owning
  TVOZADEzarerElement* owner;    // non-owning
};
