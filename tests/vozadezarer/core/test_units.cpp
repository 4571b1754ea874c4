// Length units: every unit code resolved against the element, its parent, the screen and the
// physical screen; the text forms; the skin-scale tables.
#include <gtest/gtest.h>

#include <cstdint>

#include "elements/ElementBox.h"
#include "kit/TestEngine.h"
#include "core/Units.h"

namespace {

TVOZADEzarerLengthContext Context() {
  TVOZADEzarerLengthContext c;
  c.ownWidth = 100;
  c.ownHeight = 50;
  c.screenWidth = 480;
  c.screenHeight = 800;
  c.parentWidth = 300;
  c.parentHeight = 200;
  c.physicalDpiX = 254;  // 10 px per mm
  c.physicalDpiY = 254;
  return c;
}

TEST(Units, EveryCodeResolvesAgainstItsReference) {
  const struct {
    int32_t value, unit, expected;
  } cases[] = {
      {30, kLengthPixels, 30},       {-4, kLengthPixels, -4},
      {1, kLengthMpa, 70},           {3, kLengthMpa, 210},
      {1, kLengthHalfMpa, 35},       {1, kLengthEighthMpa, 8},  // 8.75 truncated per unit
      {2, kLengthEighthMpa, 16},                                // not 17: the unit is truncated first
      {50, kLengthOwn, 37},                                     // 0.5 * 150 * 0.5 = 37.5
      {50, kLengthOwnWidth, 50},     {50, kLengthOwnHeight, 25},
      {10, kLengthScreen, 64},       {25, kLengthScreenWidth, 120},
      {5, kLengthScreenHeight, 40},  {10, kLengthParent, 25},
      {33, kLengthParentWidth, 99},  {29, kLengthParentHeight, 58},  // float p: a double would give 57
      {29, kLengthScreenWidth, 139},  // 0.29f * 480 = 139.2
      {-50, kLengthOwnWidth, -50},    // truncation toward zero
      {-33, kLengthParentWidth, -99},
      {10, 13, -1},                  {10, -1, -1},
      {10, 255, -1},
  };
  const TVOZADEzarerLengthContext c = Context();
  for (const auto& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.value << " unit " << k.unit);
    EXPECT_EQ(TVOZADEzarerUnits::Resolve(k.value, k.unit, c), k.expected);
  }
}

TEST(Units, HugeValuesAndSizesSaturateInsteadOfOverflowing) {
  TVOZADEzarerLengthContext c = Context();
  c.screenWidth = INT32_MAX;
  c.screenHeight = INT32_MAX;
  EXPECT_EQ(TVOZADEzarerUnits::Resolve(INT32_MAX, kLengthScreenWidth, c), INT32_MAX);
  EXPECT_EQ(TVOZADEzarerUnits::Resolve(INT32_MIN, kLengthScreen, c), INT32_MIN);
  EXPECT_EQ(TVOZADEzarerUnits::Resolve(INT32_MAX, kLengthMpa, Context()), INT32_MAX);
  EXPECT_EQ(TVOZADEzarerUnits::Resolve(INT32_MIN, kLengthMpa, Context()), INT32_MIN);
}

TEST(Units, PhysicalUnitsFollowTheMeanDpi) {
  EXPECT_EQ(TVOZADEzarerUnits::PhysicalToPixels(1, kLengthMpa, 254, 254, 7.0f), 70);
  // 127 and 381 dpi: 5 and 15 px per mm, mean 10.
  EXPECT_EQ(TVOZADEzarerUnits::PhysicalToPixels(1, kLengthMpa, 127, 381, 7.0f), 70);
  EXPECT_EQ(TVOZADEzarerUnits::PhysicalToPixels(2, kLengthMpa, 254, 254, 5.0f), 100);
  EXPECT_EQ(TVOZADEzarerUnits::PhysicalToPixels(1, kLengthPixels, 254, 254, 7.0f), -1);
  EXPECT_EQ(TVOZADEzarerUnits::PhysicalToPixels(1, kLengthOwn, 254, 254, 7.0f), -1);
  // An unmeasured screen (DPI -1) gives no usable size.
  EXPECT_LE(TVOZADEzarerUnits::PhysicalToPixels(1, kLengthMpa, -1, -1, 7.0f), 0);
}

TEST(Units, SuffixesAndTheirDetectionOrder) {
  const char* const suffixes[] = {"", "mpa", "hmpa", "ompa", "#", "#w", "#h", "%", "%w", "%h", "@", "@w", "@h"};
  for (int32_t unit = 0; unit < kLengthUnitCount; unit++) {
    EXPECT_STREQ(TVOZADEzarerUnits::Suffix(unit), suffixes[unit]) << unit;
    // Each suffix after a number is detected as its own unit (longer suffixes win).
    const std::string text = "12" + std::string(suffixes[unit]);
    EXPECT_EQ(TVOZADEzarerUnits::LengthUnitOfText(text.c_str()), unit) << text;
  }
  EXPECT_EQ(TVOZADEzarerUnits::Suffix(13), nullptr);
  EXPECT_EQ(TVOZADEzarerUnits::Suffix(-1), nullptr);
  EXPECT_EQ(TVOZADEzarerUnits::LengthUnitOfText(nullptr), kLengthPixels);
  EXPECT_EQ(TVOZADEzarerUnits::LengthUnitOfText("abc"), kLengthPixels);
  // A suffix anywhere in the text counts.
  EXPECT_EQ(TVOZADEzarerUnits::LengthUnitOfText("%w 12"), kLengthScreenWidth);
}

TEST(Units, SkinScaleTables) {
  const struct {
    int32_t width, height;
    float screenDpi, designDpi;
    bool byDpi, bySize;
    float expected;
  } cases[] = {
      // Neither switch: the current scale stays.
      {800, 600, 192, 96, false, false, 1.75f},
      // By DPI.
      {800, 600, 192, 96, true, false, 2.0f},
      {800, 600, 48, 96, true, false, 1.0f},    // clamped up
      {800, 600, 480, 96, true, false, 2.5f},   // clamped down
      {240, 600, 192, 96, true, false, 1.0f},   // small screen
      {600, 240, 192, 96, true, false, 1.0f},
      {241, 241, 144, 96, true, false, 1.5f},
      {800, 600, 192, 0, true, false, 1.0f},    // no design DPI
      // By screen size (wins over DPI).
      {240, 320, 96, 96, false, true, 1.0f},
      {600, 1024, 96, 96, false, true, 2.5f},
      {480, 800, 96, 96, false, true, 2.0f},
      {360, 640, 192, 96, true, true, 1.5f},
      {100, 100, 96, 96, false, true, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " dpi " << c.screenDpi << " " << c.byDpi
                                      << c.bySize);
    EXPECT_FLOAT_EQ(TVOZADEzarerUnits::ComputeSkinScale(c.width, c.height, c.screenDpi, c.designDpi, c.byDpi,
                                                        c.bySize, 1.75f),
                    c.expected);
  }
}

// By screen size against a skin's design screen: a screen up to the design size in either
// orientation keeps 1.0; a larger one grows by the smaller of its two side ratios (long side
// to long side, short to short), at most 2.5.
TEST(Units, SkinScaleFollowsTheScreenBeyondTheDesignSize) {
  const struct {
    int32_t width, height, designWidth, designHeight;
    float expected;
  } cases[] = {
      {320, 240, 800, 480, 1.0f},  {480, 800, 800, 480, 1.0f},   {800, 480, 800, 480, 1.0f},
      {800, 600, 800, 480, 1.0f},  {1024, 600, 800, 480, 1.25f}, {1280, 720, 800, 480, 1.5f},
      {720, 1280, 800, 480, 1.5f}, {1920, 1080, 800, 480, 2.25f}, {1080, 1920, 480, 800, 2.25f},
      {1920, 500, 800, 480, 1.0416666f}, {3840, 2160, 800, 480, 2.5f},
      // 240 x 240 (and a side below 1) is the rule of the short side over 240.
      {480, 800, 240, 240, 2.0f},  {480, 800, 0, -5, 2.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " on " << c.designWidth << "x"
                                      << c.designHeight);
    EXPECT_FLOAT_EQ(TVOZADEzarerUnits::ComputeSkinScale(c.width, c.height, 96, 96, false, true, 1.75f,
                                                        c.designWidth, c.designHeight),
                    c.expected);
  }
}

// ---- The engine's length services ----

TEST(EngineUnits, ResolveLengthReadsTheElementItsParentAndTheScreen) {
  TestEngine engine;
  engine.configuration.screenWidth = 480;
  engine.configuration.screenHeight = 800;
  TVOZADEzarerElementBox parent;
  TVOZADEzarerElementBox child;
  parent.width = 300;
  parent.height = 200;
  child.width = 100;
  child.height = 50;
  child.parent = &parent;
  const struct {
    int32_t value, unit, expected;
  } cases[] = {
      {17, kLengthPixels, 17}, {50, kLengthOwn, 37},         {50, kLengthOwnWidth, 50},
      {50, kLengthOwnHeight, 25}, {25, kLengthScreenWidth, 120}, {5, kLengthScreenHeight, 40},
      {10, kLengthScreen, 64},  {10, kLengthParent, 25},     {50, kLengthParentWidth, 150},
      {50, kLengthParentHeight, 100}, {1, 13, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.value << " unit " << c.unit);
    EXPECT_EQ(engine.ResolveLength(c.value, c.unit, &child), c.expected);
  }
  // No parent, no element: their sizes count as 0.
  EXPECT_EQ(engine.ResolveLength(50, kLengthParentWidth, &parent), 0);
  EXPECT_EQ(engine.ResolveLength(50, kLengthOwnWidth, nullptr), 0);
  EXPECT_EQ(engine.ResolveLength(25, kLengthScreenWidth, nullptr), 120);
  // Lengths follow the current sizes.
  child.width = 200;
  EXPECT_EQ(engine.ResolveLength(50, kLengthOwnWidth, &child), 100);
}

TEST(EngineUnits, PhysicalUnitsNeedAMeasuredScreen) {
  TestEngine engine;
  EXPECT_EQ(engine.GetPhysicalDpi(), -1);
  EXPECT_EQ(engine.physicalDpiX, -1);
  EXPECT_EQ(engine.physicalDpiY, -1);
  engine.physicalDpiX = 254;
  engine.physicalDpiY = 254;
  EXPECT_EQ(engine.PhysicalToPixels(1, kLengthMpa), 70);
  EXPECT_EQ(engine.PhysicalToPixels(1, kLengthHalfMpa), 35);
  EXPECT_EQ(engine.PhysicalToPixels(1, kLengthEighthMpa), 8);
  EXPECT_EQ(engine.PhysicalToPixels(1, kLengthOwn), -1);
  EXPECT_EQ(engine.ResolveLength(3, kLengthMpa, nullptr), 210);
  engine.mpaSize = 10.0f;
  EXPECT_EQ(engine.ResolveLength(1, kLengthMpa, nullptr), 100);
}

TEST(EngineUnits, FormatLengthTextsParseBack) {
  TestEngine engine;
  engine.configuration.skinScale = 1.5f;
  DString twenty;
  twenty << 20.0f;
  EXPECT_STREQ(engine.FormatLength(30, kLengthPixels).c_str(), twenty.c_str());
  EXPECT_STREQ(engine.FormatLength(50, kLengthScreenWidth).c_str(), "50%w");
  EXPECT_STREQ(engine.FormatLength(25, kLengthScreen).c_str(), "25%");
  EXPECT_STREQ(engine.FormatLength(-3, kLengthHalfMpa).c_str(), "-3hmpa");
  EXPECT_STREQ(engine.FormatLength(5, 13).c_str(), "");
  EXPECT_STREQ(engine.FormatLength(5, -1).c_str(), "");
  for (int32_t unit = 1; unit < kLengthUnitCount; unit++) {
    const DString text = engine.FormatLength(42, unit);
    EXPECT_EQ(text.atoi(), 42) << text.c_str();
    EXPECT_EQ(TVOZADEzarerUnits::LengthUnitOfText(text.c_str()), unit) << text.c_str();
  }
  // A scale that was never set does not give an infinite text.
  engine.configuration.skinScale = 0.0f;
  DString thirty;
  thirty << 30.0f;
  EXPECT_STREQ(engine.FormatLength(30, kLengthPixels).c_str(), thirty.c_str());
}

}  // namespace
