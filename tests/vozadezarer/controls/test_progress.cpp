// Progress bars: fills in each direction (recorded drawing calls), clamping, image cards,
// the busy animation on the element timer, attributes and the compiled record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/ElementProgressBar.h"
#include "RecordingDC.h"
#include "kit/test_label_kit.h"

namespace {

// The rectangles filled by the bar (its colour is the only one set to 0x00112233).
std::vector<std::string> Fills(TVOZADEzarerElementProgressBar& bar) {
  // Painting also clamps the bar's value and stores it back, so this helper changes the bar it is
  // given; some tests call it just for that.
  RecordingDC dc;
  bar.Paint(&dc, 0, 0);
  return dc.CallsStartingWith("Rectangle(");
}

TEST(ProgressBar, FillsInEachDirection) {
  // The bar is 100 x 43. A value of 25 from the right covers the last quarter, 75 to 100. Upwards,
  // the filled height is rounded down to a multiple of the increment: 43 becomes 40, so the fill
  // starts at 43 - 40 = 3. An increment of 0 means no rounding and the full 43. A null fill stands
  // for a direction that draws no bar.
  const struct {
    int32_t direction;
    int32_t value;
    int32_t minimum;
    int32_t increment;
    const char* fill;
  } cases[] = {
      {TVOZADEzarerElementProgressBar::kLeftToRight, 50, 0, 5, "Rectangle(0,0,50,43)"},
      {TVOZADEzarerElementProgressBar::kLeftToRight, 20, 20, 5, "Rectangle(0,0,20,43)"},   // the minimum only clamps
      {TVOZADEzarerElementProgressBar::kLeftToRight, 150, 0, 5, "Rectangle(0,0,100,43)"},  // clamped to 100
      {TVOZADEzarerElementProgressBar::kRightToLeft, 25, 0, 5, "Rectangle(75,0,100,43)"},
      {TVOZADEzarerElementProgressBar::kBottomToTop, 100, 0, 5, "Rectangle(-1,3,99,43)"},  // 43 rounds to 40
      {TVOZADEzarerElementProgressBar::kBottomToTop, 100, 0, 0, "Rectangle(-1,0,99,43)"},
      {TVOZADEzarerElementProgressBar::kTopToBottom, 100, 0, 5, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.direction) + " " + std::to_string(c.value));
    // A new bar for each case, because painting writes the clamped value back and would carry it
    // into the next one.
    TVOZADEzarerElementProgressBar bar;
    bar.foregrounds[TVOZADEzarerElement::kStateNormal] = TColorIG(0x112233u);
    bar.direction = c.direction;
    bar.value = c.value;
    bar.minimumValue = c.minimum;
    bar.increment = c.increment;
    bar.SetBounds(0, 0, 100, 43);
    const auto fills = Fills(bar);
    if (!c.fill) {
      EXPECT_TRUE(fills.empty());
      continue;
    }
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0], c.fill);
  }
}

TEST(ProgressBar, ValueIsStoredBackClampedAndAZeroMaximumDrawsNoBar) {
  TVOZADEzarerElementProgressBar bar;
  bar.SetBounds(0, 0, 100, 20);
  bar.value = 150;
  Fills(bar);
  EXPECT_EQ(bar.value, 100);
  bar.value = -5;
  Fills(bar);
  EXPECT_EQ(bar.value, 0);
  // With a maximum of 0 there is no range to take a share of, so the fill is skipped instead of
  // dividing by zero.
  bar.maximumValue = 0;
  bar.value = 0;
  EXPECT_TRUE(Fills(bar).empty());
  bar.maximumValue = 100;
  bar.value = 2000000000;  // absurd values stay in range
  // Once clamped to 100, the value times this width is 200,000,000, which fits in 32 bits; the
  // unclamped 2,000,000,000 would go far beyond them.
  bar.SetBounds(0, 0, 2000000, 20);
  EXPECT_EQ(Fills(bar).size(), 1u);
}

TEST(ProgressBar, ImageCardsPickTheCardByValue) {
  TDibIG strip;
  ASSERT_TRUE(strip.Create(100, 20, 32));
  // Five cards on a 100-pixel strip are 20 pixels wide and stand for 20 values each: 19 is still
  // card 0, 20 begins card 1. A value of 100 would give card 5, one past the end, so it is held to
  // the last card at 80. Counts of 0 and 101 draw nothing.
  const struct {
    int32_t value;
    int32_t count;
    const char* source;
  } cases[] = {
      {0, 5, "(0,0,20,20)"},   {19, 5, "(0,0,20,20)"},   {20, 5, "(20,0,40,20)"},
      {80, 5, "(80,0,100,20)"}, {100, 5, "(80,0,100,20)"}, {0, 0, nullptr}, {0, 101, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " of " + std::to_string(c.count));
    TVOZADEzarerElementProgressBar bar;
    bar.direction = TVOZADEzarerElementProgressBar::kImageCards;
    bar.imageCardsCount = c.count;
    bar.imageScale = 1.0f;
    bar.imageBitmap = &strip;
    bar.value = c.value;
    bar.SetBounds(0, 0, 20, 20);
    RecordingDC dc;
    bar.Paint(&dc, 0, 0);
    const auto blits = dc.CallsStartingWith("StretchDIBits_Transparent");
    if (!c.source) {
      EXPECT_TRUE(blits.empty());
      continue;
    }
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].find(std::string("StretchDIBits_Transparent((0,0,20,20),") + c.source), 0u) << blits[0];
    EXPECT_EQ(bar.GetPreferredHeight(20), bar.minimumHeight);  // 0, raised to the minimum
  }
}

// Collects the values the running bar passes through and compares them with one full round and the
// start of the next: twenty steps from 5 to 100, then 0, 5 and 10, which makes 23.
TEST(ProgressBar, TimerRunsTheValueRoundAndWraps) {
  BlockPageDriver driver;
  driver.WriteFile("default/pageProgress.xml",
                   std::string(R"(<page id="pageProgress"><progressbar id="busy" timerInterval="100" /></page>)"));
  driver.Show("pageProgress");
  auto* bar = dynamic_cast<TVOZADEzarerElementProgressBar*>(driver.Find("busy"));
  ASSERT_NE(bar, nullptr);
  bar->StartTimer();
  // The values the bar takes, in order, as the engine ticks on the virtual clock.
  std::vector<int32_t> values;
  // The tick limit ends the loop even if the bar stands still. It allows 200 x 50 = 10,000
  // milliseconds, while 23 steps of 100 need about 2,300.
  for (int32_t i = 0; i < 200 && values.size() < 23; i++) {
    // Half the timer interval, so the bar moves at most once between two looks and no value is
    // missed.
    driver.engine.Tick(50);
    // Only changes are recorded. The 0 the bar starts with is skipped while the list is empty, but
    // the 0 after 100 differs from the last entry and is kept.
    if (values.empty() ? bar->value != 0 : bar->value != values.back()) values.push_back(bar->value);
  }
  std::vector<int32_t> expected;
  for (int32_t v = 5; v <= 100; v += 5) expected.push_back(v);
  expected.push_back(0);
  expected.push_back(5);
  expected.push_back(10);
  EXPECT_EQ(values, expected);
}

// Every attribute of the progress bar, set on a loose bar in turn and read back (numbers,
// the direction's names, null and malformed values), then copied.
TEST(ProgressBar, EveryAttributeReadsBackAndCopies) {
  TVOZADEzarerElementProgressBar bar;
  const struct {
    const char* name;
    const char* value;
    const char* readBack;
  } cases[] = {
      {"value", "30", "30"},
      {"value", nullptr, "0"},
      {"value", "12abc", "12"},
      {"minimumValue", "-5", "-5"},
      {"maximumValue", "99999999999", "2147483647"},
      {"increment", "3", "3"},
      {"imageCardsCount", "7", "7"},
      {"direction", "BottomToTop", "BottomToTop"},
      {"direction", "bottomtotop", "BottomToTop"},
      {"direction", "RightToLeft", "RightToLeft"},
      {"imageScale", "x", "0.0"},
      {"imageScale", "1.5", "1.5"},
      {"label", "Busy", "Busy"},
  };
  // Numbers are read up to the first character that does not belong, so "12abc" gives 12; null
  // gives 0, and a number too large stops at the 32-bit maximum. Direction names match in either
  // case and read back in their standard spelling.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + (c.value ? c.value : "(null)"));
    bar.SetAttribute(c.name, c.value);
    EXPECT_STREQ(bar.GetAttribute(c.name).c_str(), c.readBack);
  }
  TVOZADEzarerElementProgressBar copy;
  copy.CopyFrom(&bar);
  // Several names occur more than once in the table, so the copy is compared with what the bar
  // holds now, the last value set, and not with each row's readBack.
  for (const auto& c : cases) EXPECT_EQ(copy.GetAttribute(c.name), bar.GetAttribute(c.name)) << c.name;
}

TEST(ProgressBar, AttributesAndCompiledRecord) {
  BlockPageDriver driver;
  // A scale other than 1 shows which numbers are pixels: the minimum height grows with the screen,
  // while the values, the card count and imageScale must come back as written.
  driver.SetScreen(240, 320, 1.5f);
  driver.WriteFile("default/pageProgress.xml",
                   std::string(R"(<page id="pageProgress"><progressbar id="bar" value="30" minimumValue="10" )"
                               R"(maximumValue="90" increment="3" imageCardsCount="7" direction="BottomToTop" )"
                               R"(imageScale="1.25" /></page>)"));
  DriverPage* page = driver.Show("pageProgress");
  auto* bar = dynamic_cast<TVOZADEzarerElementProgressBar*>(driver.Find("bar"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->minimumHeight, 24);  // 16 x 1.5
  const char* names[] = {"value", "minimumValue", "maximumValue", "increment", "imageCardsCount", "direction",
                         "imageScale"};
  std::vector<std::string> before;
  for (const char* name : names) before.push_back(bar->GetAttribute(name).c_str());
  // Index 5 is "direction" in names, so the order of that array matters here.
  EXPECT_EQ(before[5], "BottomToTop");
  // Sent after the values were saved, so if the unknown name did change the direction, the
  // comparison after the reload would fail too.
  bar->SetAttribute("direction", "Sideways");  // unknown: unchanged
  EXPECT_EQ(bar->direction, TVOZADEzarerElementProgressBar::kBottomToTop);

  const std::vector<char> bytes = PageDriver::Compile(*page);
  driver.Show("pageProgress", &bytes);
  auto* copy = dynamic_cast<TVOZADEzarerElementProgressBar*>(driver.Find("bar"));
  ASSERT_NE(copy, nullptr);
  std::vector<std::string> after;
  for (const char* name : names) after.push_back(copy->GetAttribute(name).c_str());
  EXPECT_EQ(after, before);
  // Copied from the reloaded bar, so 7 and 1.25 have by now passed through the XML, the compiled
  // record and CopyFrom.
  TVOZADEzarerElementProgressBar clone;
  clone.CopyFrom(copy);
  EXPECT_EQ(clone.imageCardsCount, 7);
  EXPECT_FLOAT_EQ(clone.imageScale, 1.25f);
}

}  // namespace
