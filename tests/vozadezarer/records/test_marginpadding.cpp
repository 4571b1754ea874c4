// Margin and padding records: percent margins against the screen, padding lengths resolved
// through the engine, the compiled forms with their scaling, and the shared length helpers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "skin/Configuration.h"
#include "FicheroUMB.h"
#include "records/MarginPadding.h"
#include "kit/TestEngine.h"
#include "common/TempFolder.h"

namespace {

// Serves both record types through the aliases below. The records read scale and screen size from
// the published configuration, so a test changes them just by writing to config.
class RecordsScale : public ::testing::Test {
 protected:
  RecordsScale() : saved(TVOZADEzarerConfiguration::current) { TVOZADEzarerConfiguration::current = &config; }
  // The pointer is restored before config is destroyed, and the file goes before its folder does.
  ~RecordsScale() override {
    TVOZADEzarerConfiguration::current = saved;
    std::remove(path.c_str());
  }

  // Writes with write, then reads back with read at the scale given.
  template <class W, class R>
  void RoundTrip(float writeScale, W write, float readScale, R read, int32_t expectedBytes) {
    // The two scales are separate so that both conversions show. 100 written at 2.0 is stored as
    // 50 and comes back as 75 at 1.5, whereas equal scales would give 100 even if neither side
    // converted. A failed ASSERT leaves only this helper, and the calling test goes on to its own
    // checks.
    config.skinScale = writeScale;
    {
      TFicheroUMB f;
      ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_WRITE | FICHUMB_BINARY));
      write(f);
      // Taken while the file is still open, so the position equals the number of bytes written.
      EXPECT_EQ(f.PosActual(), expectedBytes);
    }
    config.skinScale = readScale;
    TFicheroUMB f;
    ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_READ | FICHUMB_BINARY));
    read(f);
    // Catches a reader that asks for more bytes than the writer stored.
    EXPECT_FALSE(f.Fallo());
  }

  TVOZADEzarerConfiguration config;
  TVOZADEzarerConfiguration* saved;
  TempFolder folder{"marginpadding_record"};
  std::string path = folder / "record.bin";
};

using MarginTest = RecordsScale;
using PaddingTest = RecordsScale;

TEST(RecordsHelpers, WithoutAnEngineTheDefaultsHold) {
  TVOZADEzarerConfiguration* saved = TVOZADEzarerConfiguration::current;
  // This test has no fixture, so it restores the pointer itself. It uses only EXPECT, because a
  // failed ASSERT would return early and leave null published for later tests.
  TVOZADEzarerConfiguration::current = nullptr;
  EXPECT_EQ(VOZADEzarerSkinScale(), 1.0f);
  TVOZADEzarerMargin m;
  m.right = 50;
  m.rightPercent = true;
  EXPECT_EQ(m.GetRight(), 120);  // half the default screen width of 240
  TVOZADEzarerConfiguration::current = saved;
}

TEST(RecordsHelpers, ScaleArithmeticTruncatesAndSaturates) {
  EXPECT_EQ(VOZADEzarerScaleTrunc(10, 1.5), 15);
  EXPECT_EQ(VOZADEzarerScaleTrunc(-3, 1.5), -4);  // -4.5 toward zero
  // The exact result, 5000000000, does not fit in 32 bits, so it stops at the limit instead of
  // wrapping.
  EXPECT_EQ(VOZADEzarerScaleTrunc(2000000000, 2.5), INT32_MAX);
  EXPECT_EQ(VOZADEzarerScaleTrunc(-2000000000, 2.5), INT32_MIN);
  // 2.5 becomes 2 and -2.5 becomes -2: division also truncates toward zero, so opposite values
  // stay symmetric.
  EXPECT_EQ(VOZADEzarerUnscaleTrunc(5, 2.0), 2);
  EXPECT_EQ(VOZADEzarerUnscaleTrunc(-5, 2.0), -2);
  EXPECT_EQ(VOZADEzarerUnscaleTrunc(7, 0.0), 7);  // a scale of 0 counts as 1
  // Dividing by 0.5 doubles the value, so unscaling needs the same saturation.
  EXPECT_EQ(VOZADEzarerUnscaleTrunc(INT32_MAX, 0.5), INT32_MAX);
}

TEST_F(MarginTest, PercentSidesFollowTheScreen) {
  config.screenWidth = 480;
  config.screenHeight = 800;
  TVOZADEzarerMargin m;
  m.left = 10;
  m.top = 10;
  m.right = 10;
  m.bottom = 10;
  // Without its percent flag a side is a plain length, whatever the screen size.
  EXPECT_EQ(m.GetLeft(), 10);
  m.leftPercent = m.topPercent = m.rightPercent = m.bottomPercent = true;
  // Left and right take 10 percent of the width, 480, and top and bottom take 10 percent of the
  // height, 800.
  EXPECT_EQ(m.GetLeft(), 48);
  EXPECT_EQ(m.GetRight(), 48);
  EXPECT_EQ(m.GetTop(), 80);
  EXPECT_EQ(m.GetBottom(), 80);
  config.screenWidth = 240;  // resolved at each read
  EXPECT_EQ(m.GetLeft(), 24);
  m.left = 20000000;  // the product overflows 32 bits, the result does not
  // 20000000 times 240 is 4800000000, and dividing by 100 gives 48000000, so the product needs a
  // wider type than the result.
  EXPECT_EQ(m.GetLeft(), 48000000);
  m.left = 2000000000;
  // Here the quotient itself, 4800000000, is too large and saturates.
  EXPECT_EQ(m.GetLeft(), INT32_MAX);
  m.Clear();
  EXPECT_EQ(m.GetLeft(), 0);
  // Clear zeroes the length but keeps the percent flag, so a value assigned afterwards is still
  // read as a percentage.
  EXPECT_TRUE(m.leftPercent);
}

TEST_F(MarginTest, CompiledFormStoresUnscaledSignedBytes) {
  TVOZADEzarerMargin out, in;
  out.left = 100;
  out.top = -20;
  out.right = 30;
  out.rightPercent = true;
  out.bottom = 7;
  RoundTrip(
      2.0f, [&](TFicheroUMB& f) { out.Write(f); }, 1.5f, [&](TFicheroUMB& f) { in.Read(f); }, 8);
  EXPECT_EQ(in.left, 75);    // 50 stored
  EXPECT_EQ(in.top, -15);    // -10 stored
  EXPECT_EQ(in.right, 30);   // a percentage is neither divided nor multiplied
  EXPECT_TRUE(in.rightPercent);
  EXPECT_FALSE(in.leftPercent);
  EXPECT_EQ(in.bottom, 4);   // 3 stored, 4.5 truncated
}

// Both scales are 1, so only the range of the stored byte, -128 to 127, changes the values. 128 is
// the first one beyond it.
TEST_F(MarginTest, SidesBeyondASignedByteSaturate) {
  TVOZADEzarerMargin out, in;
  out.left = 100;
  out.top = 300;
  out.right = -300;
  out.bottom = 128;
  RoundTrip(
      1.0f, [&](TFicheroUMB& f) { out.Write(f); }, 1.0f, [&](TFicheroUMB& f) { in.Read(f); }, 8);
  EXPECT_EQ(in.left, 100);
  EXPECT_EQ(in.top, 127);
  EXPECT_EQ(in.right, -128);
  EXPECT_EQ(in.bottom, 127);
}

// An engine that records the lengths it is asked to resolve.
class ResolvingEngine : public TestEngine {
 public:
  // Counts the calls and keeps the element, then passes null on to the base, because the tests use
  // an invented address that must never be dereferenced.
  int32_t ResolveLength(int32_t value, int32_t unit, TVOZADEzarerElement* element) override {
    asked++;
    lastOwner = element;
    return TestEngine::ResolveLength(value, unit, nullptr);  // screen units need no element
  }
  int asked = 0;
  TVOZADEzarerElement* lastOwner = nullptr;
};

TEST(PaddingResolve, UnitLengthsAreResolvedByTheEngineAndStored) {
  ResolvingEngine engine;
  engine.configuration.screenWidth = 480;
  engine.configuration.screenHeight = 800;
  auto* owner = reinterpret_cast<TVOZADEzarerElement*>(0x1000);  // only passed through
  TVOZADEzarerPadding p(&engine, owner);
  // The stored 3 is stale on purpose: the answer must come from the raw 5 and its unit, as 5
  // percent of 800.
  p.values[TVOZADEzarerPadding::Top] = 3;
  p.rawValues[TVOZADEzarerPadding::Top] = 5;
  p.units[TVOZADEzarerPadding::Top] = 9;  // "%h"
  p.values[TVOZADEzarerPadding::Left] = 6;
  p.rawValues[TVOZADEzarerPadding::Left] = 4;
  EXPECT_EQ(p.GetTop(), 40);
  // The getter also writes the resolved length back into values, so reading a side can change the
  // record.
  EXPECT_EQ(p.values[TVOZADEzarerPadding::Top], 40);
  EXPECT_EQ(engine.lastOwner, owner);
  EXPECT_EQ(p.GetLeft(), 6);  // unit 0: the stored value, no resolution
  EXPECT_EQ(engine.asked, 1);
  engine.configuration.screenHeight = 400;  // resolved again at each read
  // Works from the raw value again, 5 percent of 400; starting from the stored 40 would give a
  // wrong length.
  EXPECT_EQ(p.GetTop(), 20);
  // An index outside the five sides gives 0 and reads no array.
  EXPECT_EQ(p.Get(7), 0);
  EXPECT_EQ(p.Get(-1), 0);
}

TEST(PaddingResolve, WithoutAnEngineTheStoredValueIsAnswered) {
  TVOZADEzarerPadding p;
  // The side has a unit but nobody to resolve it, so the getter falls back to the stored length.
  p.values[TVOZADEzarerPadding::Inner] = 9;
  p.units[TVOZADEzarerPadding::Inner] = 8;
  EXPECT_EQ(p.GetInner(), 9);
}

TEST_F(PaddingTest, AddToAllAndClear) {
  TVOZADEzarerPadding p(nullptr, nullptr);
  // Distinct values tie each getter to its index: left is 0, top 1, bottom 3 and inner 4. Only
  // index 2 has a unit.
  for (int i = 0; i < 5; i++) p.values[i] = i + 1, p.rawValues[i] = 10, p.units[i] = i == 2 ? 8 : 0;
  // Adds to the stored values alone, including the side with a unit; raw values and units stay.
  p.AddToAll(2);
  EXPECT_EQ(p.GetLeft(), 3);
  EXPECT_EQ(p.GetTop(), 4);
  EXPECT_EQ(p.values[2], 5);
  EXPECT_EQ(p.GetBottom(), 6);
  EXPECT_EQ(p.GetInner(), 7);
  EXPECT_EQ(p.rawValues[0], 10);
  EXPECT_EQ(p.units[2], 8);
  // Unlike the margin's Clear, this one resets the units too.
  p.Clear();
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(p.values[i], 0);
    EXPECT_EQ(p.rawValues[i], 0);
    EXPECT_EQ(p.units[i], 0);
  }
}

TEST_F(PaddingTest, CompiledFormScalesOnlyPixelLengths) {
  TVOZADEzarerPadding out, in;
  // Every side starts as a pixel length, since unit 0 means pixels; the right side then gets a
  // unit and two different numbers.
  for (int i = 0; i < 5; i++) out.values[i] = out.rawValues[i] = 20;
  out.units[TVOZADEzarerPadding::Right] = 11;
  out.values[TVOZADEzarerPadding::Right] = 33;
  out.rawValues[TVOZADEzarerPadding::Right] = 25;
  // Reading at 1.0 changes nothing, so the results show what was stored: 20 halved to 10 for pixel
  // sides, and 33 and 25 untouched beside unit 11. The size of 45 fits one byte for each unit and
  // four for each value and raw value.
  RoundTrip(
      2.0f, [&](TFicheroUMB& f) { out.Write(f); }, 1.0f, [&](TFicheroUMB& f) { in.Read(f); }, 5 + 40);
  EXPECT_EQ(in.values[TVOZADEzarerPadding::Left], 10);
  EXPECT_EQ(in.rawValues[TVOZADEzarerPadding::Inner], 10);
  EXPECT_EQ(in.units[TVOZADEzarerPadding::Right], 11);
  EXPECT_EQ(in.values[TVOZADEzarerPadding::Right], 33);
  EXPECT_EQ(in.rawValues[TVOZADEzarerPadding::Right], 25);
  EXPECT_EQ(in.units[TVOZADEzarerPadding::Left], 0);
}

}  // namespace
