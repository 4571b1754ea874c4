// Page property animations on virtual time: the three easing curves, the end of an animation
// (exact target, one end event with the page as sender), dropped animations (missing element,
// cancelled) and the relayout request.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/PageAnimations.h"
#include "kit/TestEngine.h"

namespace {

class AnimatedProbe : public TVOZADEzarerElement {
 public:
  void Paint(IDC*, int32_t, int32_t) override {}
  void SetAttributeInt(const char* name_, int32_t value) override { set.emplace_back(name_ ? name_ : "", value); }
  std::vector<std::pair<std::string, int32_t>> set;
};

class Animations : public ::testing::Test {
 protected:
  void SetUp() override {
    page = new TestPage(&engine, "page");
    engine.ShowPage(page, nullptr, false);
    probe = new AnimatedProbe();
    page->AddChild(probe, nullptr, nullptr);
    probe->id = "probe";
  }
  void TearDown() override {
    engine.pages.Clear(false);
    delete page;
  }
  // Adds an animation of probe's "left" that starts now.
  TVOZADEzarerPageAnimationsManager::TAnimation* Add(int32_t from, int32_t to, int32_t duration, int32_t easing,
                                                     const char* endEvent = "", const char* elementId = "probe") {
    auto* a = new TVOZADEzarerPageAnimationsManager::TAnimation();
    a->elementId = elementId;
    a->property = "left";
    a->from = from;
    a->to = to;
    a->duration = duration;
    a->start = static_cast<int32_t>(engine.GetTicks());
    a->endEvent = endEvent;
    a->easing = easing;
    page->animations.animations.Add(a);
    return a;
  }
  int32_t EndEvents(const char* name) {
    engine.DispatchPostedEvents();
    int32_t n = 0;
    for (const auto& r : page->received)
      if (r.name == name) {
        EXPECT_EQ(r.sender, page);
        n++;
      }
    return n;
  }
  TestEngine engine;
  TestPage* page = nullptr;
  AnimatedProbe* probe = nullptr;
};

TEST(AnimationEase, CurvesAtChosenTimes) {
  using M = TVOZADEzarerPageAnimationsManager;
  struct Case {
    int32_t easing, t, b, c, d, expected;
  } cases[] = {
      {M::kLinear, 50, 0, 100, 200, 25},       // a quarter of the way
      {M::kLinear, 0, 10, 100, 200, 10},
      {M::kLinear, 199, 0, -100, 200, -99},    // truncated toward zero
      {M::kCubicOut, 100, 0, 100, 200, 87},    // 0.875 of the change
      {M::kCubicOut, 0, 5, 100, 200, 5},
      {M::kElasticOut, 0, 7, 100, 1000, 7},    // starts exactly at the start value
      {M::kElasticOut, 1000, 7, 100, 1000, 107},
      {9, 50, 0, 100, 200, 25},                // an unknown curve is linear
      {M::kLinear, 100, 0, 100, 0, 100},       // no duration: the target
      {M::kLinear, -30, 0, 100, 200, 0},       // a clock behind the start: the start value
      {M::kLinear, 1, 0, 2000000000, 2, 1000000000},  // no overflow of change x time
  };
  for (const Case& c : cases)
    EXPECT_EQ(M::Ease(c.easing, c.t, c.b, c.c, c.d), c.expected)
        << "easing " << c.easing << " t " << c.t << " d " << c.d;
  // The elastic curve swings past its target and settles on it.
  bool overshot = false;
  for (int32_t t = 1; t < 1000; t += 7)
    if (M::Ease(M::kElasticOut, t, 0, 100, 1000) > 100) overshot = true;
  EXPECT_TRUE(overshot);
  EXPECT_NEAR(M::Ease(M::kElasticOut, 990, 0, 100, 1000), 100, 2);
}

TEST_F(Animations, LinearStepsOnTheEngineClockAndEndsAtTheTarget) {
  Add(0, 100, 200, 0, "slid");
  engine.Clock().Advance(50);
  EXPECT_TRUE(page->animations.Tick());
  ASSERT_EQ(probe->set.size(), 1u);
  EXPECT_EQ(probe->set[0], std::make_pair(std::string("left"), 25));
  EXPECT_EQ(page->NeedsTicks(), 1);

  engine.Clock().Advance(155);  // past the end: the exact target, the list empties
  EXPECT_FALSE(page->animations.Tick());
  EXPECT_EQ(probe->set.back().second, 100);
  EXPECT_EQ(page->animations.animations.Count(), 0);
  EXPECT_EQ(EndEvents("slid"), 1);
  EXPECT_FALSE(page->animations.Tick());
  EXPECT_EQ(EndEvents("slid"), 1);  // posted once
}

TEST_F(Animations, ShortElasticEndsAtOnce) {
  for (int32_t duration : {0, 1, 3}) {
    probe->set.clear();
    Add(0, 40, duration, 2);
    EXPECT_FALSE(page->animations.Tick()) << duration;
    ASSERT_EQ(probe->set.size(), 1u);
    EXPECT_EQ(probe->set[0].second, 40);
  }
}

TEST_F(Animations, MissingElementOrCancelledIsDroppedSilently) {
  Add(0, 100, 200, 0, "never", "nobody");
  auto* cancelled = Add(0, 100, 200, 1, "never");
  cancelled->cancelled = 1;
  engine.Clock().Advance(300);
  EXPECT_FALSE(page->animations.Tick());
  EXPECT_TRUE(probe->set.empty());
  EXPECT_EQ(EndEvents("never"), 0);
}

TEST_F(Animations, RunningAnimationWithRelayoutMarksThePage) {
  page->layoutPending = false;
  Add(0, 100, 200, 0)->relayout = true;
  engine.Clock().Advance(10);
  EXPECT_TRUE(page->animations.Tick());
  EXPECT_TRUE(page->layoutPending);
}

TEST_F(Animations, SeveralAnimationsStepIndependently) {
  Add(0, 100, 100, 0);
  Add(0, 10, 1000, 0);
  engine.Clock().Advance(150);
  EXPECT_TRUE(page->animations.Tick());
  EXPECT_EQ(page->animations.animations.Count(), 1);
  ASSERT_EQ(probe->set.size(), 2u);
  EXPECT_EQ(probe->set[0].second, 1);    // the last one first: 10 * 150 / 1000
  EXPECT_EQ(probe->set[1].second, 100);  // the first one ended
}

}  // namespace
