/*
 * Holds the distances around and inside elements and converts them between design pixels, scaled
 * pixels and relative lengths. Plain pixel values are scaled once and stored that way; percentages
 * and lengths with a unit are kept raw and resolved in the getters, so they follow the current
 * screen or engine. Writing removes the skin scale from plain pixels and reading applies the
 * current one, which is why the flags and units travel with the numbers.
 */
#include "records/MarginPadding.h"

#include <cmath>
#include <cstdint>

#include "skin/Configuration.h"
#include "FicheroUMB.h"
#include "core/Units.h"
#include "core/VOZADEzarer.h"

namespace {

// Decides how a padding side is treated throughout: plain pixels carry the skin scale, while a
// side with another unit is resolved by the engine and stored unscaled.
bool HasUnit(int32_t unit) { return unit != kLengthPixels; }

}  // namespace

// The getters and scale helpers here call this anew each time, so a change of the current
// configuration shows at their next call.
const TVOZADEzarerConfiguration& VOZADEzarerRecordsConfiguration() {
  if (TVOZADEzarerConfiguration::current) return *TVOZADEzarerConfiguration::current;
  // Records made before any engine exists (or after the last one went) read the defaults.
  static const TVOZADEzarerConfiguration defaults;
  return defaults;
}

float VOZADEzarerSkinScale() { return VOZADEzarerRecordsConfiguration().skinScale; }

// At scale 1.5 a value of 3 gives 4.5, which is cut to 4.
int32_t VOZADEzarerScaleTrunc(double value, double scale) { return VOZADEzarerTruncInt32(value * scale); }

int32_t VOZADEzarerUnscaleTrunc(int32_t value, double scale) {
  // Written as a negated test so that NaN is caught along with zero and negative scales; the
  // division then leaves the value as it was.
  if (!(scale > 0.0)) scale = 1.0;
  return VOZADEzarerTruncInt32(static_cast<double>(value) / scale);
}

// ---- TVOZADEzarerMargin ----

TVOZADEzarerMargin::TVOZADEzarerMargin()
    : left(0),
      top(0),
      right(0),
      bottom(0),
      leftPercent(false),
      topPercent(false),
      rightPercent(false),
      bottomPercent(false) {}

// The percent flags stay as they were, which does no harm to the result: zero percent is still 0.
void TVOZADEzarerMargin::Clear() { left = top = right = bottom = 0; }

namespace {

// The integer division drops the fraction: 15 percent of 1366 is 20490 / 100 = 204.
int32_t PercentOf(int32_t screen, int32_t value) {
  // 64-bit product: a huge percent must not overflow before the division.
  return VOZADEzarerTruncInt32(static_cast<double>(static_cast<int64_t>(screen) * value / 100));
}

}  // namespace

// Left and right percentages refer to the screen width, top and bottom ones to its height. The
// member keeps the percentage itself.
int32_t TVOZADEzarerMargin::GetLeft() const {
  return leftPercent ? PercentOf(VOZADEzarerRecordsConfiguration().screenWidth, left) : left;
}

int32_t TVOZADEzarerMargin::GetRight() const {
  return rightPercent ? PercentOf(VOZADEzarerRecordsConfiguration().screenWidth, right) : right;
}

int32_t TVOZADEzarerMargin::GetTop() const {
  return topPercent ? PercentOf(VOZADEzarerRecordsConfiguration().screenHeight, top) : top;
}

int32_t TVOZADEzarerMargin::GetBottom() const {
  return bottomPercent ? PercentOf(VOZADEzarerRecordsConfiguration().screenHeight, bottom) : bottom;
}

namespace {

// One margin side in its signed byte: unscaled unless it is a percentage, then held to the
// byte's range so that a large side saturates instead of wrapping to the opposite sign.
char MarginByte(int32_t value, bool percent, float scale) {
  // At scale 2 a side of 200 pixels is stored as 100. One of 300 would be 150, is held to 127 and
  // reads back as 254.
  int32_t v = percent ? value : VOZADEzarerUnscaleTrunc(value, scale);
  if (v > 127) v = 127;
  if (v < -128) v = -128;
  return static_cast<char>(static_cast<signed char>(v));
}

int32_t MarginFromByte(char byte, bool percent, float scale) {
  // Plain char is unsigned on some platforms; the cast makes a stored -5 come back as -5 and not
  // 251.
  const int32_t v = static_cast<signed char>(byte);
  return percent ? v : VOZADEzarerScaleTrunc(v, scale);
}

}  // namespace

void TVOZADEzarerMargin::Write(TFicheroUMB& file) const {
  const float scale = VOZADEzarerSkinScale();
  file << MarginByte(left, leftPercent, scale) << MarginByte(top, topPercent, scale)
       << MarginByte(right, rightPercent, scale) << MarginByte(bottom, bottomPercent, scale);
  file << leftPercent << topPercent << rightPercent << bottomPercent;
}

void TVOZADEzarerMargin::Read(TFicheroUMB& file) {
  char l = 0, t = 0, r = 0, b = 0;
  // The bytes wait in locals because the percent flags come after them in the file, and only the
  // flags tell whether a side is to be scaled.
  file >> l >> t >> r >> b;
  file >> leftPercent >> topPercent >> rightPercent >> bottomPercent;
  const float scale = VOZADEzarerSkinScale();
  left = MarginFromByte(l, leftPercent, scale);
  top = MarginFromByte(t, topPercent, scale);
  right = MarginFromByte(r, rightPercent, scale);
  bottom = MarginFromByte(b, bottomPercent, scale);
}

// ---- TVOZADEzarerPadding ----

TVOZADEzarerPadding::TVOZADEzarerPadding(TVOZADEzarer* engine_, TVOZADEzarerElement* owner_)
    : values{0, 0, 0, 0, 0}, rawValues{0, 0, 0, 0, 0}, units{0, 0, 0, 0, 0}, engine(engine_), owner(owner_) {}

// A side with a unit is resolved again on each call and the result kept in values, so this getter
// changes the object. Without an engine the last kept value is returned. A side outside 0-4 gives
// 0.
int32_t TVOZADEzarerPadding::Get(int32_t side) {
  if (side < 0 || side > 4) return 0;
  if (HasUnit(units[side]) && engine) values[side] = engine->ResolveLength(rawValues[side], units[side], owner);
  return values[side];
}

int32_t TVOZADEzarerPadding::GetLeft() { return Get(Left); }
int32_t TVOZADEzarerPadding::GetTop() { return Get(Top); }
int32_t TVOZADEzarerPadding::GetRight() { return Get(Right); }
int32_t TVOZADEzarerPadding::GetBottom() { return Get(Bottom); }
int32_t TVOZADEzarerPadding::GetInner() { return Get(Inner); }

void TVOZADEzarerPadding::AddToAll(int32_t delta) {
  // The sum is formed in double so that two large numbers cannot overflow 32 bits before the
  // conversion. The inner distance is included; rawValues stay as they are.
  for (int32_t& v : values) v = VOZADEzarerTruncInt32(static_cast<double>(v) + delta);
}

void TVOZADEzarerPadding::Clear() {
  // Returns the numbers and units to their constructed state; engine and owner remain.
  for (int i = 0; i < 5; i++) values[i] = rawValues[i] = units[i] = 0;
}

void TVOZADEzarerPadding::Write(TFicheroUMB& file) const {
  const float scale = VOZADEzarerSkinScale();
  // Units go first because Read needs them to decide which numbers to scale. Each is held to a
  // byte.
  for (int32_t unit : units) {
    const int32_t u = unit < 0 ? 0 : (unit > 255 ? 255 : unit);
    file << static_cast<unsigned char>(u);
  }
  // Sides with a unit are written unchanged, here and in the raw values below, as the skin scale
  // was never applied to them.
  for (int i = 0; i < 5; i++)
    file << static_cast<int>(HasUnit(units[i]) ? values[i] : VOZADEzarerUnscaleTrunc(values[i], scale));
  for (int i = 0; i < 5; i++)
    file << static_cast<int>(HasUnit(units[i]) ? rawValues[i] : VOZADEzarerUnscaleTrunc(rawValues[i], scale));
}

void TVOZADEzarerPadding::Read(TFicheroUMB& file) {
  const float scale = VOZADEzarerSkinScale();
  for (int32_t& unit : units) {
    unsigned char u = 0;
    file >> u;
    unit = u;
  }
  // Follows the order of Write: five resolved values, then five raw ones. At scale 2 a stored 10
  // becomes 20 for a pixel side and stays 10 for a side with a unit.
  for (int i = 0; i < 5; i++) {
    int v = 0;
    file >> v;
    values[i] = HasUnit(units[i]) ? v : VOZADEzarerScaleTrunc(v, scale);
  }
  for (int i = 0; i < 5; i++) {
    int v = 0;
    file >> v;
    rawValues[i] = HasUnit(units[i]) ? v : VOZADEzarerScaleTrunc(v, scale);
  }
}
