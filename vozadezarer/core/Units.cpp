// Length units, physical touch units and the skin scale; the engine's ResolveLength,
// FormatLength, PhysicalToPixels and GetPhysicalDpi.
#include "core/Units.h"

#include <algorithm>
#include <cstring>

#include "elements/Element.h"
#include "core/VOZADEzarer.h"

namespace {

const char* const kSuffixes[kLengthUnitCount] = {"", "mpa", "hmpa", "ompa", "#", "#w", "#h",
                                                 "%", "%w", "%h", "@", "@w", "@h"};

// Longer suffixes first where one contains another ("hmpa" holds "mpa", "#w" holds "#").
const int32_t kDetectionOrder[] = {kLengthEighthMpa,    kLengthHalfMpa,     kLengthMpa,         kLengthOwnWidth,
                                   kLengthOwnHeight,    kLengthOwn,         kLengthScreenWidth, kLengthScreenHeight,
                                   kLengthScreen,       kLengthParentWidth, kLengthParentHeight, kLengthParent};

}  // namespace

const char* TVOZADEzarerUnits::Suffix(int32_t unit) {
  if (unit < 0 || unit >= kLengthUnitCount) return nullptr;
  return kSuffixes[unit];
}

int32_t TVOZADEzarerUnits::LengthUnitOfText(const char* text) {
  if (!text) return kLengthPixels;
  for (int32_t unit : kDetectionOrder)
    if (std::strstr(text, kSuffixes[unit])) return unit;
  return kLengthPixels;
}

int32_t TVOZADEzarerUnits::PhysicalToPixels(int32_t value, int32_t unit, int32_t dpiX, int32_t dpiY, float mpaSize) {
  float factor;
  switch (unit) {
    case kLengthMpa: factor = 1.0f; break;
    case kLengthHalfMpa: factor = 0.5f; break;
    case kLengthEighthMpa: factor = 0.125f; break;
    default: return -1;
  }
  const float pxPerMm = (static_cast<float>(dpiY) / 25.4f + static_cast<float>(dpiX) / 25.4f) * 0.5f;
  const int32_t perUnit = VOZADEzarerTruncInt32(static_cast<double>(mpaSize * pxPerMm * factor));
  return VOZADEzarerTruncInt32(static_cast<double>(value) * perUnit);
}

int32_t TVOZADEzarerUnits::Resolve(int32_t value, int32_t unit, const TVOZADEzarerLengthContext& c) {
  if (unit == kLengthPixels) return value;
  if (unit >= kLengthMpa && unit <= kLengthEighthMpa)
    return PhysicalToPixels(value, unit, c.physicalDpiX, c.physicalDpiY, c.mpaSize);
  const float p = static_cast<float>(value) / 100.0f;
  // Float arithmetic as the unit's definition has it (p * 100 of 29 must give 29, not the
  // 28.99... a double would keep); the conversion to pixels saturates.
  const auto mean = [](int32_t a, int32_t b) { return (static_cast<float>(a) + static_cast<float>(b)) * 0.5f; };
  switch (unit) {
    case kLengthOwn: return VOZADEzarerTruncInt32(p * mean(c.ownWidth, c.ownHeight));
    case kLengthOwnWidth: return VOZADEzarerTruncInt32(p * static_cast<float>(c.ownWidth));
    case kLengthOwnHeight: return VOZADEzarerTruncInt32(p * static_cast<float>(c.ownHeight));
    case kLengthScreen: return VOZADEzarerTruncInt32(p * mean(c.screenWidth, c.screenHeight));
    case kLengthScreenWidth: return VOZADEzarerTruncInt32(p * static_cast<float>(c.screenWidth));
    case kLengthScreenHeight: return VOZADEzarerTruncInt32(p * static_cast<float>(c.screenHeight));
    case kLengthParent: return VOZADEzarerTruncInt32(p * mean(c.parentWidth, c.parentHeight));
    case kLengthParentWidth: return VOZADEzarerTruncInt32(p * static_cast<float>(c.parentWidth));
    case kLengthParentHeight: return VOZADEzarerTruncInt32(p * static_cast<float>(c.parentHeight));
    default: return -1;
  }
}

float TVOZADEzarerUnits::ComputeSkinScale(int32_t screenWidth, int32_t screenHeight, float screenDpi,
                                          float designDpi, bool scaleByDpi, bool scaleByScreenSize, float current,
                                          int32_t designWidth, int32_t designHeight) {
  float scale = current;
  if (scaleByDpi) {
    if (screenWidth < 241 || screenHeight < 241 || !(screenDpi > 0.0f) || !(designDpi > 0.0f))
      scale = 1.0f;
    else
      scale = std::clamp(screenDpi / designDpi, 1.0f, 2.5f);
  }
  if (scaleByScreenSize) {
    const auto side = [](int32_t length) { return static_cast<float>(length >= 1 ? length : 240); };
    const float designLong = std::max(side(designWidth), side(designHeight));
    const float designShort = std::min(side(designWidth), side(designHeight));
    const float screenLong = static_cast<float>(std::max(screenWidth, screenHeight));
    const float screenShort = static_cast<float>(std::min(screenWidth, screenHeight));
    scale = std::clamp(std::min(screenLong / designLong, screenShort / designShort), 1.0f, 2.5f);
  }
  return scale;
}

// ---- The engine's length services ----

int32_t TVOZADEzarer::GetPhysicalDpi() {
  // The base engine knows no physical screen size; the window layer measures the monitor.
  physicalDpiX = -1;
  physicalDpiY = -1;
  return physicalDpiY;
}

int32_t TVOZADEzarer::PhysicalToPixels(int32_t value, int32_t unit) {
  return TVOZADEzarerUnits::PhysicalToPixels(value, unit, physicalDpiX, physicalDpiY, mpaSize);
}

int32_t TVOZADEzarer::ResolveLength(int32_t value, int32_t unit, TVOZADEzarerElement* element) {
  TVOZADEzarerLengthContext context;
  // Sizes of a missing element or parent count as 0.
  if (element) {
    context.ownWidth = element->width;
    context.ownHeight = element->height;
    if (element->parent) {
      context.parentWidth = element->parent->width;
      context.parentHeight = element->parent->height;
    }
  }
  context.screenWidth = configuration.screenWidth;
  context.screenHeight = configuration.screenHeight;
  context.physicalDpiX = physicalDpiX;
  context.physicalDpiY = physicalDpiY;
  context.mpaSize = mpaSize;
  return TVOZADEzarerUnits::Resolve(value, unit, context);
}

DString TVOZADEzarer::FormatLength(int32_t value, int32_t unit) {
  DString text;
  if (unit == kLengthPixels) {
    // A scale of 0 or less (never set by a skin) would make the text infinite: taken as 1.
    const float scale = configuration.skinScale > 0.0f ? configuration.skinScale : 1.0f;
    text << static_cast<float>(value) / scale;
  } else if (const char* suffix = TVOZADEzarerUnits::Suffix(unit)) {
    text << value << suffix;
  }
  return text;
}
