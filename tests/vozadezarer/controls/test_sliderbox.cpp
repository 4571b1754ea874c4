// The slider box through a page loaded by the page driver, on the engine's virtual clock:
// which child Next, Previous and SetCurrentIndex show and in which direction, where the old
// and the new child are painted while a transition runs, the end of the transition, kinds
// without animation, boxes without a shown child, attributes and the compiled record.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "controls/ElementSliderBox.h"
#include "kit/PageDriver.h"
#include "RecordingDC.h"

namespace {

const std::string kSliderboxSkins = std::string(ONDREL_FIXTURES) + "/controls/sliderskins";
using Slider = TVOZADEzarerElementSliderBox;

// Children are told apart by their background colours (#0000NN in the fixture).
std::string ChildName(unsigned colour) {
  // Blue sits in bits 16 to 23 of the recorded brush value. Its high digit selects the family and
  // its low digit the number: 0x120000 gives blue 0x12, family 1 and so "c2".
  const unsigned blue = (colour >> 16) & 0xFF;
  const char* families[] = {"?", "c", "p", "h"};
  // A high digit of 4 or more falls back to "?", which keeps the index inside the four-entry
  // table.
  return std::string(families[(blue >> 4) < 4 ? blue >> 4 : 0]) + std::to_string(blue & 0xF);
}

// Each test gets its own driver and a freshly loaded page. A test starts a change on a box, moves
// the virtual clock with Advance and reads the result with Painted. Painting is part of the box's
// state machine: a paint can end a transition, so moving a Painted call before or after an
// IsAnimating check can change the outcome.
class SliderPage : public ::testing::Test {
 protected:
  void SetUp() override {
    driver.SetScreen(320, 240, 1.0f);
    page = driver.Show("pageSliders");
    ASSERT_NE(page, nullptr);
    slider = Find("slider");
    pair = Find("pair");
    halves = Find("halves");
    // A fatal failure here keeps the test body from running, so the tests may use these pointers,
    // and Find("lonely") and Find("empty"), without null checks.
    ASSERT_TRUE(slider && pair && halves && Find("lonely") && Find("empty"));
  }
  // The cast also gives null when the id belongs to an element of another type.
  Slider* Find(const char* id) { return dynamic_cast<Slider*>(driver.Find(id)); }
  // The children a paint of box drew, with the top-left corner of each: "c1@60,10".
  static std::vector<std::string> Painted(Slider& box) {
    RecordingDC dc;
    box.Paint(&dc, 0, 0);
    std::vector<std::string> out;
    // The brush outlives a loop pass, because a rectangle takes its colour from the last SetBrush
    // before it. Zero means no brush yet, or a black one, and such rectangles are left out. The
    // names come out in paint order, which the expected lists rely on.
    unsigned brush = 0;
    for (const std::string& call : dc.Calls()) {
      int l = 0, t = 0, r = 0, b = 0;
      if (std::sscanf(call.c_str(), "SetBrush(0x%x)", &brush) == 1) continue;
      if (std::sscanf(call.c_str(), "Rectangle(%d,%d,%d,%d)", &l, &t, &r, &b) == 4 && brush != 0)
        out.push_back(ChildName(brush) + "@" + std::to_string(l) + "," + std::to_string(t));
    }
    return out;
  }
  void Advance(double ms) { driver.engine.Tick(ms); }
  // Back to the first child with no transition running.
  static void Reset(Slider& box) {
    // The running transition is stopped first. The index is then written straight to the field,
    // since SetCurrentIndex could start a new transition, and Relayout brings the children in line
    // with it.
    box.StopTransition();
    box.layoutCardIndex = 0;
    box.Relayout();
  }

  PageDriver driver{kSliderboxSkins};
  DriverPage* page = nullptr;
  Slider* slider = nullptr;
  Slider* pair = nullptr;
  Slider* halves = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(SliderPage, LoadsAsCardsWithTheFirstChildShown) {
  EXPECT_EQ(slider->layout, TVOZADEzarerBoxLayout::CardHorizontal);
  EXPECT_EQ(pair->layout, TVOZADEzarerBoxLayout::CardVertical);
  EXPECT_EQ(slider->sliderVelocity, 500);
  EXPECT_EQ(slider->timerInterval, 50u);
  EXPECT_EQ(slider->previousIndex, -1);
  EXPECT_EQ(Painted(*slider), Names{"c0@10,10"});
  EXPECT_EQ(driver.Bounds("c0"), "10 10 100 50");
}

TEST_F(SliderPage, NextAndPreviousSkipHiddenChildrenAndWrap) {
  // The steps build on each other from child 0. No time passes between them, so every step after
  // the first interrupts a transition that is still running, and previousIndex must then name the
  // child just left.
  const struct {
    bool next;
    int32_t index, direction;
  } steps[] = {{true, 1, Slider::kForward},   {true, 2, Slider::kForward},
               {true, 0, Slider::kForward},   // c3 is hidden; three children wrap forward
               {false, 2, Slider::kBackward}, {false, 1, Slider::kBackward}};
  for (const auto& s : steps) {
    const int32_t before = slider->layoutCardIndex;
    s.next ? slider->Next() : slider->Previous();
    EXPECT_EQ(slider->layoutCardIndex, s.index);
    EXPECT_EQ(slider->previousIndex, before);
    EXPECT_EQ(slider->direction, s.direction);
    EXPECT_TRUE(slider->IsAnimating());
  }
}

TEST_F(SliderPage, TwoVisibleChildrenWrapBackward) {
  pair->Next();
  EXPECT_EQ(pair->layoutCardIndex, 1);
  EXPECT_EQ(pair->direction, Slider::kForward);
  Reset(*pair);
  pair->layoutCardIndex = 1;
  pair->Next();  // p2 is hidden: back to p0, which comes back from the side it left
  EXPECT_EQ(pair->layoutCardIndex, 0);
  EXPECT_EQ(pair->direction, Slider::kBackward);
  // With 300 of 500 ms left, 24 of the 40 pixels remain. The resting top is 70, so the old child
  // is at 70 + (40 - 24) = 86 and the new one at 70 - 24 = 46.
  Advance(200);
  // Vertical backward, 200 ms into 500: A = 0.6 x 40 = 24.
  EXPECT_EQ(Painted(*pair), (Names{"p1@10,86", "p0@10,46"}));
}

TEST_F(SliderPage, NoOtherShownChildKeepsTheCurrentOne) {
  Slider* lonely = Find("lonely");
  lonely->layoutCardIndex = 1;
  lonely->Next();
  EXPECT_EQ(lonely->layoutCardIndex, 1);
  lonely->Previous();
  EXPECT_EQ(lonely->layoutCardIndex, 1);
  EXPECT_EQ(lonely->previousIndex, -1);
  EXPECT_FALSE(lonely->IsAnimating());
  // A current index outside the children does not loop.
  lonely->layoutCardIndex = 7;
  // The search from an index past the end must still stop, and it lands on the one shown child.
  // The index is valid again afterwards, so the negative case sets its own start.
  lonely->Next();
  EXPECT_EQ(lonely->layoutCardIndex, 1);
  lonely->layoutCardIndex = -3;
  lonely->Previous();
  EXPECT_EQ(lonely->layoutCardIndex, 1);
}

TEST_F(SliderPage, EmptyBoxChangesNothingAndNeverStaysAnimating) {
  Slider* empty = Find("empty");
  empty->Next();
  empty->Previous();
  EXPECT_FALSE(empty->IsAnimating());
  empty->SetCurrentIndex(2);
  // The paint comes before the IsAnimating check because a paint is what ends a transition that
  // has nothing to move.
  EXPECT_TRUE(Painted(*empty).empty());
  EXPECT_FALSE(empty->IsAnimating());
  EXPECT_EQ(empty->previousIndex, -1);
  EXPECT_EQ(empty->HitTest(130, 70), nullptr);
  // A box coming from no child at all (index -1) shows the new one and ends at once.
  slider->layoutCardIndex = -1;
  // With no old child to slide out, the first paint puts c1 at its resting place and finishes,
  // although no time has passed.
  slider->SetCurrentIndex(1);
  EXPECT_TRUE(slider->IsAnimating());
  EXPECT_EQ(Painted(*slider), Names{"c1@10,10"});
  EXPECT_FALSE(slider->IsAnimating());
}

TEST_F(SliderPage, HalfwayBothChildrenShowHalf) {
  // The slider is 100 x 50 at (10, 10); each case is painted 250 ms into a 500 ms transition.
  const struct {
    // Halfway, a child is 100 / 2 = 50 pixels from x = 10, at -40 or 60, or 50 / 2 = 25 pixels
    // from y = 10, at -15 or 35. The old child is listed first. Backward from c0 leads to c2
    // because c3 is hidden.
    const char* name;
    int32_t kind;
    bool next;
    Names painted;
  } cases[] = {
      {"Horizontal forward", Slider::kHorizontal, true, {"c0@-40,10", "c1@60,10"}},
      {"Horizontal backward", Slider::kHorizontal, false, {"c0@60,10", "c2@-40,10"}},
      {"HorizontalInverted forward", Slider::kHorizontalInverted, true, {"c0@60,10", "c1@-40,10"}},
      {"HorizontalInverted backward", Slider::kHorizontalInverted, false, {"c0@-40,10", "c2@60,10"}},
      {"Vertical forward", Slider::kVertical, true, {"c0@10,-15", "c1@10,35"}},
      {"Vertical backward", Slider::kVertical, false, {"c0@10,35", "c2@10,-15"}},
      {"VerticalInverted forward", Slider::kVerticalInverted, true, {"c0@10,35", "c1@10,-15"}},
      {"VerticalInverted backward", Slider::kVerticalInverted, false, {"c0@10,-15", "c2@10,35"}},
      {"Fade forward as VerticalInverted", Slider::kFade, true, {"c0@10,35", "c1@10,-15"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before leaves a transition running and another child current, so each case has to
    // start from c0 at rest.
    Reset(*slider);
    slider->sliderKind = c.kind;
    c.next ? slider->Next() : slider->Previous();
    Advance(250);
    EXPECT_EQ(Painted(*slider), c.painted);
    EXPECT_TRUE(slider->IsAnimating());
  }
}

TEST_F(SliderPage, TransitionEndsWhenItsTimeIsUsedUp) {
  slider->Next();
  EXPECT_TRUE(slider->timerRegistered);
  EXPECT_TRUE(page->pageAnimating);
  // 400 of 500 ms are left, so 80 of 100 pixels remain: the old child has moved 20 to -10 and the
  // new one is at 10 + 80 = 90.
  Advance(100);
  EXPECT_EQ(Painted(*slider), (Names{"c0@-10,10", "c1@90,10"}));
  Advance(395);  // 5 ms left: A = 1
  EXPECT_EQ(Painted(*slider), (Names{"c0@-89,10", "c1@11,10"}));
  EXPECT_TRUE(slider->IsAnimating());
  // Taken before the last step, so that a higher count proves the ending asked for another
  // repaint. The closing paint still draws both children; the next one draws c1 alone.
  const int32_t repaints = driver.engine.invalidateCalls[0];
  Advance(4);  // 1 ms left: A = 0.2, no pixel to go
  EXPECT_EQ(Painted(*slider), (Names{"c0@-90,10", "c1@10,10"}));
  EXPECT_FALSE(slider->IsAnimating());
  EXPECT_FALSE(slider->timerRegistered);
  EXPECT_EQ(slider->previousIndex, -1);
  EXPECT_GT(driver.engine.invalidateCalls[0], repaints);
  EXPECT_EQ(Painted(*slider), Names{"c1@10,10"});
  // Hits go to the current child only.
  EXPECT_EQ(slider->HitTest(50, 30), driver.Find("c1"));
  EXPECT_EQ(slider->HitTest(5, 30), nullptr);
}

TEST_F(SliderPage, TwoHalfKindsSlideTheOldChildAwayThenTheNewOneIn) {
  // 100 x 40 at (190, 10), 400 ms.
  const struct {
    // The shift is 40 pixels times the share of 400 ms used in the first half, and times the share
    // left in the second. At 100 ms that is 40 x 0.25 = 10, and at 300 ms again 10, so the top is
    // 20, or 0 when inverted. One child is painted at a time.
    int32_t kind;
    double at;
    Names painted;
    // The flag stays set after the transition has ended, as the 400 ms case shows.
    bool secondHalf;
  } cases[] = {
      {Slider::kVerticalShowHide, 100, {"h0@190,20"}, false},
      {Slider::kVerticalShowHide, 300, {"h1@190,20"}, true},
      {Slider::kVerticalShowHide, 400, {"h1@190,10"}, true},
      {Slider::kVerticalShowHideInverted, 100, {"h0@190,0"}, false},
      {Slider::kVerticalShowHideInverted, 300, {"h1@190,0"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " at " + std::to_string(c.at));
    Reset(*halves);
    halves->sliderKind = c.kind;
    halves->Next();
    Advance(c.at);
    EXPECT_EQ(Painted(*halves), c.painted);
    EXPECT_EQ(halves->secondHalf, c.secondHalf);
    EXPECT_EQ(halves->IsAnimating(), c.at < 400);
  }
}

TEST_F(SliderPage, KindNoneChangesWithoutAnimation) {
  slider->sliderKind = Slider::kNone;
  slider->Next();
  EXPECT_FALSE(slider->IsAnimating());
  EXPECT_TRUE(Painted(*slider).empty());  // the paint that finds no animation only ends it
  EXPECT_EQ(slider->previousIndex, -1);
  // It takes this second paint to show c1, because the first one was spent on clearing
  // previousIndex.
  EXPECT_EQ(Painted(*slider), Names{"c1@10,10"});
}

TEST_F(SliderPage, WithoutPageTransitionsInTheSkinChildrenChangeAtOnce) {
  // The switch must be off before the page is shown again: the velocity becomes 0 on loading, and
  // the page from SetUp was loaded with 500.
  driver.engine.configuration.pageTransitionsEnabled = false;
  driver.Show("pageSliders");
  Slider* still = Find("slider");
  // Makes sure the lookup reached the newly loaded page and not the box from SetUp.
  ASSERT_NE(still, slider);
  EXPECT_EQ(still->sliderVelocity, 0);
  still->Next();
  EXPECT_FALSE(still->IsAnimating());
  // Unlike kind None, a velocity of 0 lets the first paint draw the new child and end the change
  // in one go.
  EXPECT_EQ(Painted(*still), Names{"c1@10,10"});
  EXPECT_EQ(still->previousIndex, -1);
}

TEST_F(SliderPage, SameIndexDoesNothingUnlessForced) {
  const int32_t repaints = driver.engine.elementInvalidations;
  slider->SetCurrentIndex(0);
  EXPECT_EQ(slider->previousIndex, -1);
  EXPECT_FALSE(slider->IsAnimating());
  EXPECT_EQ(driver.engine.elementInvalidations, repaints);
  // Going from 0 to 2 by index runs forward, while Previous makes the same change backward.
  slider->SetCurrentIndex(2);
  EXPECT_EQ(slider->previousIndex, 0);
  EXPECT_EQ(slider->direction, Slider::kForward);
  slider->SetCurrentIndex(2);  // the running transition keeps its old child
  EXPECT_EQ(slider->previousIndex, 0);
  Reset(*slider);
  slider->forceSlideSamePage = true;
  slider->SetCurrentIndex(0);
  // When forced, the old and the new child are the same one, so previousIndex equals the current
  // index.
  EXPECT_EQ(slider->previousIndex, 0);
  EXPECT_TRUE(slider->IsAnimating());
}

TEST_F(SliderPage, HiddenBoxEndsItsTransitionOnTheTimer) {
  slider->Next();
  // Hidden only after the start, so that the timer is already running. The 60 ms cover one 50 ms
  // interval, and the timer call has to clean up without a paint.
  slider->visible = false;
  Advance(60);
  EXPECT_FALSE(slider->IsAnimating());
  EXPECT_EQ(slider->previousIndex, -1);
  EXPECT_FALSE(slider->timerRegistered);
}

TEST_F(SliderPage, AttributesReadBackByName) {
  const struct {
    const char* text;
    const char* readBack;
  } kinds[] = {{"None", "None"},
               {"VerticalShowHideInverted", "VerticalShowHideInverted"},
               {"Fade", "Fade"},
               {"FadeSlowly", "Fade"},
               {"Vertical", "Vertical"},
               {"vertical", "Vertical"},  // unknown: unchanged
               {"", "Vertical"}};
  // The rows share one slider, so a text that is not accepted reads back the kind left by the row
  // before. Reordering the rows changes what they expect.
  for (const auto& k : kinds) {
    slider->SetAttribute("sliderKind", k.text);
    EXPECT_EQ(slider->GetAttribute("sliderKind"), k.readBack) << k.text;
  }
  // The leading number is taken and the unit after it is dropped.
  slider->SetAttribute("sliderVelocity", "250ms");
  EXPECT_EQ(slider->GetAttribute("sliderVelocity"), "250");
  slider->SetAttribute("forceSlideSamePage", "true");
  EXPECT_TRUE(slider->forceSlideSamePage);
  EXPECT_NE(slider->GetAttribute("forceSlideSamePage"), "true");
  // The comparison is case-sensitive, and a text other than "true" switches the setting off here
  // instead of leaving it as it was.
  slider->SetAttribute("forceSlideSamePage", "TRUE");
  EXPECT_FALSE(slider->forceSlideSamePage);
  // Other names go to the box.
  slider->SetAttribute("layoutCardIndex", "2");
  EXPECT_EQ(slider->layoutCardIndex, 2);
}

TEST_F(SliderPage, CompiledRecordKeepsKindVelocityAndSwitch) {
  // Set before compiling so that the record has to carry it. The box "slider" keeps it off, which
  // shows below that the switch is stored per element.
  halves->forceSlideSamePage = true;
  const std::vector<char> bytes = PageDriver::Compile(*page);
  DriverPage* again = driver.Show("pageSliders", &bytes);
  ASSERT_NE(again, nullptr);
  Slider* copy = Find("halves");
  // Find now searches the page built from the record, so the checks below read loaded values and
  // not those of the source page.
  ASSERT_NE(copy, halves);
  EXPECT_EQ(copy->sliderKind, Slider::kVerticalShowHide);
  EXPECT_EQ(copy->sliderVelocity, 400);
  EXPECT_TRUE(copy->forceSlideSamePage);
  EXPECT_EQ(copy->layout, TVOZADEzarerBoxLayout::CardVertical);
  EXPECT_EQ(copy->childElements.Count(), 2);
  EXPECT_EQ(Find("slider")->layout, TVOZADEzarerBoxLayout::CardHorizontal);
  EXPECT_FALSE(Find("slider")->forceSlideSamePage);
  EXPECT_EQ(Painted(*Find("slider")), Names{"c0@10,10"});
}

}  // namespace
