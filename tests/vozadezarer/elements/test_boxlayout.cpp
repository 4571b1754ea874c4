// Box arrangements over plain values: every layout mode with children of fixed preferred
// sizes, checked against bounds worked out by hand from the arrangement rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <utility>
#include <vector>

#include "elements/BoxLayout.h"
#include "elements/ElementBox.h"

namespace {

using BoxLayout::Box;
using BoxLayout::Child;
using L = TVOZADEzarerBoxLayout;
using Flex = TVOZADEzarerBoxFlex;

constexpr int32_t kStart = 0, kCenter = 1, kBoxlayoutEnd = 2, kStretch = 3, kAuto = 4, kAutoInvert = 5;

struct Bounds {
  int32_t left, top, width, height;
  bool operator==(const Bounds& o) const {
    return left == o.left && top == o.top && width == o.width && height == o.height;
  }
};
void PrintTo(const Bounds& b, std::ostream* os) {
  *os << "{" << b.left << ", " << b.top << ", " << b.width << ", " << b.height << "}";
}
using Layout = std::vector<Bounds>;

// Children with fixed preferred sizes. SetBounds behaves like the element's: a negative width
// or height gives 0 for both; a child with a fixed reported height keeps it whatever it is
// given (as a unit-sized element does).
class FakeChildren : public BoxLayout::Children {
 public:
  struct Sizes {
    int32_t pw = 0, ph = 0;
    int32_t fixedHeight = -1;
  };
  std::vector<Sizes> sizes;
  std::vector<std::pair<int32_t, int32_t>> heightAsks;  // (index, forWidth)
  std::vector<std::pair<int32_t, int32_t>> widthAsks;   // (index, forHeight)
  int32_t setBoundsCalls = 0;
  Bounds barBounds{-1, -1, -1, -1};

  // Appends a child of preferred size pw x ph at (0, 0, 0, 0).
  Child& Add(int32_t pw, int32_t ph) {
    sizes.push_back({pw, ph, -1});
    items.emplace_back();
    return items.back();
  }
  int32_t PrefH(int32_t index, int32_t forWidth) override {
    heightAsks.emplace_back(index, forWidth);
    return sizes[index].ph;
  }
  int32_t PrefW(int32_t index, int32_t forHeight) override {
    widthAsks.emplace_back(index, forHeight);
    return sizes[index].pw;
  }
  void SetBounds(int32_t index, int32_t, int32_t, int32_t width, int32_t height, int32_t& widthOut,
                 int32_t& heightOut) override {
    setBoundsCalls++;
    if (width < 0 || height < 0) width = height = 0;
    widthOut = width;
    heightOut = sizes[index].fixedHeight >= 0 ? sizes[index].fixedHeight : height;
  }
  int32_t PlaceBar(int32_t left, int32_t top, int32_t width, int32_t height) override {
    barBounds = {left, top, width, height};
    return width;
  }
  Layout Result() const {
    Layout out;
    for (const Child& c : items) out.push_back({c.left, c.top, c.width, c.height});
    return out;
  }
};

Box MakeBox(int32_t w, int32_t h) {
  Box box;
  box.width = box.currentWidth = w;
  box.height = box.currentHeight = h;
  return box;
}

// Children of one preferred size.
FakeChildren Uniform(int32_t n, int32_t pw, int32_t ph) {
  FakeChildren c;
  for (int32_t i = 0; i < n; i++) c.Add(pw, ph);
  return c;
}

Layout Arranged(int32_t layout, Box box, FakeChildren children) {
  BoxLayout::Arrange(layout, box, children);
  return children.Result();
}

// ---- rounding helpers ----

TEST(BoxLayoutArithmetic, TruncGoesTowardZeroAndSaturates) {
  EXPECT_EQ(BoxLayout::Trunc(2.9), 2);
  EXPECT_EQ(BoxLayout::Trunc(-2.9), -2);
  EXPECT_EQ(BoxLayout::Trunc(1e300), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(BoxLayout::Trunc(-1e300), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(BoxLayout::Trunc(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(BoxLayout::Clamp32(int64_t{1} << 40), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(BoxLayout::Clamp32(-(int64_t{1} << 40)), std::numeric_limits<int32_t>::min());
}

// ---- vertical family ----

TEST(BoxLayoutVertical, EveryFlexibleChildGetsTheSameShareWhateverItsFlex) {
  // flexSum 4, free space 40: each grows by 40 / 4 = 10; the last 10 pixels stay empty.
  FakeChildren c = Uniform(3, 10, 20);
  c.items[0].flex = 1, c.items[1].flex = 1, c.items[2].flex = 2;
  EXPECT_EQ(Arranged(L::Vertical, MakeBox(100, 100), c),
            (Layout{{0, 0, 100, 30}, {0, 30, 100, 30}, {0, 60, 100, 30}}));
}

TEST(BoxLayoutVertical, ChosenChildAbsorbsTheFreeSpace) {
  struct Case {
    const char* what;
    int32_t height;  // box height
    int32_t count;   // children of 20
    int32_t overflowY, underflowY, pack;
    Layout expected;
  };
  const Case cases[] = {
      // t = 30: the last grows by 30; pack End does not move anything (flexSum became 1).
      {"underflow last", 90, 3, Flex::None, Flex::FlexLastChild, kBoxlayoutEnd, {{0, 0, 50, 20}, {0, 20, 50, 20}, {0, 40, 50, 50}}},
      {"underflow first", 90, 3, Flex::None, Flex::FlexFirstChild, kStretch,
       {{0, 0, 50, 50}, {0, 50, 50, 20}, {0, 70, 50, 20}}},
      // Underflow has no "second child": the choice is ignored and pack End moves the column.
      {"underflow second is none", 90, 3, Flex::None, Flex::FlexSecondChild, kBoxlayoutEnd,
       {{0, 30, 50, 20}, {0, 50, 50, 20}, {0, 70, 50, 20}}},
      // t = -30 with overflow: the chosen child shrinks and the followers move up.
      // The share -30 makes the height negative: the child's SetBounds gives it 0 x 0.
      {"overflow second", 30, 3, Flex::FlexSecondChild, Flex::None, kStretch,
       {{0, 0, 50, 20}, {0, 20, 0, 0}, {0, 10, 50, 20}}},
      // t = -10, one visible child, overflow FlexSecondChild: nothing resized, pack End ignored.
      {"overflow second of one", 10, 1, Flex::FlexSecondChild, Flex::None, kBoxlayoutEnd, {{0, 0, 50, 20}}},
      // Overflow choice only acts when children are missing room.
      {"overflow without overflow", 90, 3, Flex::FlexLastChild, Flex::None, kCenter,
       {{0, 15, 50, 20}, {0, 35, 50, 20}, {0, 55, 50, 20}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Box box = MakeBox(50, k.height);
    box.overflowY = k.overflowY, box.underflowY = k.underflowY, box.pack = k.pack;
    EXPECT_EQ(Arranged(L::Vertical, box, Uniform(k.count, 50, 20)), k.expected);
  }
}

TEST(BoxLayoutVertical, MinimumHeightStopsTheShrinkAndTheSecondPassCutsTheOthers) {
  // H 100, A and B flexible, preferred 60 each: t = -20, share -10.
  // A shrinks to 50 and B moves up to 50, reaching 110. B would go below its minimum 55, so it
  // keeps 60. Second pass: excess 10 over one resized child: A 40, B moves up to 40, and B
  // (60, not its minimum) is cut to 50 as well.
  FakeChildren c = Uniform(2, 10, 60);
  c.items[0].flex = 1;
  c.items[1].flex = 1;
  c.items[1].minimumHeight = 55;
  EXPECT_EQ(Arranged(L::Vertical, MakeBox(80, 100), c), (Layout{{0, 0, 80, 40}, {0, 40, 80, 50}}));
}

TEST(BoxLayoutVertical, ChildAtItsMinimumIsNotCutByTheSecondPass) {
  FakeChildren c = Uniform(3, 10, 60);
  c.sizes[2].ph = 10;
  for (Child& ch : c.items) ch.flex = 1;
  c.items[0].minimumHeight = 50;
  c.items[1].minimumHeight = 55;
  c.items[2].minimumHeight = 10;
  // t = 100 - 130 = -30, share -10: A 50 (resized), B and C move up by 10; B (50 < 55) and C
  // (0 < 10) keep their sizes. maxBottom (C) 120 > 100: excess 20 over one resized child;
  // A and C are at their minimum, B is cut from 60 to 40 and C moves up by 20 to 90.
  EXPECT_EQ(Arranged(L::Vertical, MakeBox(80, 100), c), (Layout{{0, 0, 80, 50}, {0, 50, 80, 40}, {0, 90, 80, 10}}));
}

TEST(BoxLayoutVertical, FlexValuesThatCancelOutGiveNoShare) {
  // 1 + -1 = 0: no share is handed out (no division by zero) and pack End moves the column.
  FakeChildren c = Uniform(2, 10, 20);
  c.items[0].flex = 1;
  c.items[1].flex = -1;
  Box box = MakeBox(50, 100);
  box.pack = kBoxlayoutEnd;
  EXPECT_EQ(Arranged(L::Vertical, box, c), (Layout{{0, 60, 50, 20}, {0, 80, 50, 20}}));
}

TEST(BoxLayoutVertical, CrossAlignmentWithBorderPaddingAndMargins) {
  // W 200, b 2, padding 5 all round, child margins 4/1/6/2 (left/top/right/bottom), 50 x 20.
  // Inner width 186, column width 176, x0 = 11, y = 8.
  struct Case {
    int32_t align;
    bool rtl;
    Bounds expected;
  };
  const Case cases[] = {
      {kStretch, false, {11, 8, 176, 20}},
      {kStart, false, {11, 8, 50, 20}},
      {kCenter, false, {11 + 93 - 25, 8, 50, 20}},
      {kBoxlayoutEnd, false, {200 - 2 - 5 - 50 + 4, 8, 50, 20}},  // near margin added, far one not taken off
      {kAuto, false, {11, 8, 50, 20}},                    // Auto: Start
      {kAuto, true, {147, 8, 50, 20}},                    // Auto, right to left: End
      {kAutoInvert, false, {147, 8, 50, 20}},             // AutoInvert: End
      {kAutoInvert, true, {11, 8, 50, 20}},               // AutoInvert, right to left: Start
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.align);
    Box box = MakeBox(200, 100);
    box.border = 2;
    box.padL = box.padT = box.padR = box.padB = 5;
    box.align = k.align;
    box.rightToLeft = k.rtl;
    FakeChildren c;
    Child& child = c.Add(50, 20);
    child.mL = 4, child.mT = 1, child.mR = 6, child.mB = 2;
    child.left = -7, child.top = -7, child.width = 33, child.height = 44;
    EXPECT_EQ(Arranged(L::Vertical, box, c), Layout{k.expected});
  }
}

TEST(BoxLayoutVertical, HiddenChildrenAreNeitherPlacedNorCountedAndPopupsStayPut) {
  FakeChildren c = Uniform(4, 10, 20);
  c.items[1].visible = false;
  c.items[1].top = 77;
  c.items[0].flex = 1;
  c.items[3].popup = true;
  c.items[3].top = 5;
  // Visible: 0, 2 and the popup 3. t = 100 - 60 = 40 goes to child 0; child 2 moves down by
  // 40 but the popup does not (its first-pass top 40 stays).
  EXPECT_EQ(Arranged(L::Vertical, MakeBox(30, 100), c),
            (Layout{{0, 0, 30, 60}, {0, 77, 0, 0}, {0, 60, 30, 20}, {0, 40, 30, 20}}));
}

TEST(BoxLayoutVertical, InvertedArrangesLikeVertical) {
  Box box = MakeBox(40, 90);
  box.pack = kCenter;
  EXPECT_EQ(Arranged(L::VerticalInverted, box, Uniform(3, 10, 20)), Arranged(L::Vertical, box, Uniform(3, 10, 20)));
}

TEST(BoxLayoutVertical, SpacedSpreadsTheChildrenAndPinsTheLast) {
  struct Case {
    const char* what;
    int32_t height;
    int32_t pack;
    std::vector<int32_t> tops;
  };
  const Case cases[] = {
      {"gap 20", 100, kStretch, {0, 40, 80}},
      {"pack End undone", 100, kBoxlayoutEnd, {0, 40, 80}},
      {"pack Center undone", 100, kCenter, {0, 40, 80}},
      // t 41, gap 20.5: the second top is truncated to 40, the last is pinned to 101 - 20.
      {"fractional gap", 101, kStretch, {0, 40, 81}},
      // t -10: no spreading, only the last is pinned to the bottom.
      {"no room", 50, kStretch, {0, 20, 30}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Box box = MakeBox(40, k.height);
    box.pack = k.pack;
    const Layout out = Arranged(L::VerticalSpaced, box, Uniform(3, 10, 20));
    std::vector<int32_t> tops;
    for (const Bounds& b : out) tops.push_back(b.top);
    EXPECT_EQ(tops, k.tops);
  }
}

TEST(BoxLayoutVertical, PaddingBorderAndInnerGaps) {
  // b 1, padT 4, padB 6, padI 3, children 10 high with margins top 2 bottom 1.
  Box box = MakeBox(30, 60);
  box.border = 1, box.padT = 4, box.padB = 6, box.padI = 3, box.pack = kBoxlayoutEnd;
  FakeChildren c = Uniform(2, 10, 10);
  for (Child& ch : c.items) ch.mT = 2, ch.mB = 1;
  // y: 5 -> first at 7, y = 5 + 13 + 3 = 21 -> second at 23, y = 37. t = 60 + 3 - 1 - 37 - 6 = 19.
  EXPECT_EQ(Arranged(L::Vertical, box, c), (Layout{{1, 26, 28, 10}, {1, 42, 28, 10}}));
}

// ---- horizontal family ----

TEST(BoxLayoutHorizontal, AutoLeftToRightMirrorsAcrossTheBoxWhenRightToLeft) {
  FakeChildren c;
  c.Add(30, 10);
  c.Add(50, 10);
  Box box = MakeBox(200, 10);
  box.rightToLeft = true;
  EXPECT_EQ(Arranged(L::HorizontalAutoLeftToRight, box, c), (Layout{{170, 0, 30, 10}, {120, 0, 50, 10}}));
  box.rightToLeft = false;
  EXPECT_EQ(Arranged(L::HorizontalAutoLeftToRight, box, c), (Layout{{0, 0, 30, 10}, {30, 0, 50, 10}}));
}

TEST(BoxLayoutHorizontal, InvertedMirrorsInsideTheOccupiedExtent) {
  FakeChildren c;
  c.Add(30, 10);
  c.Add(50, 10);
  Box box = MakeBox(200, 10);
  box.pack = kStart;
  EXPECT_EQ(Arranged(L::HorizontalInverted, box, c), (Layout{{50, 0, 30, 10}, {0, 0, 50, 10}}));
  box.pack = kBoxlayoutEnd;  // the row moves right by 120 first
  EXPECT_EQ(Arranged(L::HorizontalInverted, box, c), (Layout{{170, 0, 30, 10}, {120, 0, 50, 10}}));
  box.pack = kAuto;  // Auto: End when right to left
  box.rightToLeft = true;
  EXPECT_EQ(Arranged(L::HorizontalInverted, box, c), (Layout{{170, 0, 30, 10}, {120, 0, 50, 10}}));
}

TEST(BoxLayoutHorizontal, FlexAndChosenChildrenAndTheMainAlignment) {
  struct Case {
    const char* what;
    int32_t width;
    std::vector<int32_t> flex;
    int32_t overflowX, underflowX, pack;
    Layout expected;
  };
  const Case cases[] = {
      {"flex 1 1 2", 100, {1, 1, 2}, Flex::None, Flex::None, kStretch,
       {{0, 0, 30, 8}, {30, 0, 30, 8}, {60, 0, 30, 8}}},
      {"underflow last", 100, {0, 0, 0}, Flex::None, Flex::FlexLastChild, kBoxlayoutEnd,
       {{0, 0, 20, 8}, {20, 0, 20, 8}, {40, 0, 60, 8}}},
      {"overflow first", 40, {0, 0, 0}, Flex::FlexFirstChild, Flex::None, kStretch,
       {{0, 0, 0, 8}, {0, 0, 20, 8}, {20, 0, 20, 8}}},
      // FlexSecondChild acts as None across: pack End then moves the row left by 20.
      {"overflow second is none", 40, {0, 0, 0}, Flex::FlexSecondChild, Flex::None, kBoxlayoutEnd,
       {{-20, 0, 20, 8}, {0, 0, 20, 8}, {20, 0, 20, 8}}},
      {"pack center", 100, {0, 0, 0}, Flex::None, Flex::None, kCenter,
       {{20, 0, 20, 8}, {40, 0, 20, 8}, {60, 0, 20, 8}}},
      {"flex cancels out", 100, {1, -1, 0}, Flex::None, Flex::None, kBoxlayoutEnd,
       {{40, 0, 20, 8}, {60, 0, 20, 8}, {80, 0, 20, 8}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Box box = MakeBox(k.width, 8);
    box.overflowX = k.overflowX, box.underflowX = k.underflowX, box.pack = k.pack;
    FakeChildren c = Uniform(3, 20, 5);
    for (size_t i = 0; i < 3; i++) c.items[i].flex = k.flex[i];
    EXPECT_EQ(Arranged(L::Horizontal, box, c), k.expected);
  }
}

TEST(BoxLayoutHorizontal, ShareMovesHiddenFollowersToo) {
  FakeChildren c = Uniform(3, 20, 5);
  c.items[0].flex = 1;
  c.items[1].visible = false;
  c.items[1].left = 3;
  EXPECT_EQ(Arranged(L::Horizontal, MakeBox(100, 8), c), (Layout{{0, 0, 80, 8}, {63, 0, 0, 0}, {80, 0, 20, 8}}));
}

TEST(BoxLayoutHorizontal, CrossAlignment) {
  // H 50, b 1, padT 2, padB 3; child 10 x 20 with margins top 4, bottom 5; inner height 43.
  struct Case {
    int32_t align;
    bool rtl;
    Bounds expected;
  };
  const Case cases[] = {
      {kStretch, false, {1, 7, 10, 34}},
      {kStart, false, {1, 7, 10, 20}},
      {kCenter, false, {1, 3 + 4 + 21 - 10, 10, 20}},
      {kBoxlayoutEnd, false, {1, 50 - 1 - 3 - 20 + 4, 10, 20}},
      {kAuto, false, {1, 7, 10, 20}},                        // Auto: Start
      {kAuto, true, {1, 50 - 1 - 3 - 20 + 4, 10, 20}},      // Auto, right to left: End
      {kAutoInvert, false, {1, 50 - 1 - 3 - 20 + 4, 10, 20}},  // AutoInvert: End
      {kAutoInvert, true, {1, 7, 10, 20}},                      // AutoInvert, right to left: Start
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.align);
    Box box = MakeBox(100, 50);
    box.border = 1, box.padT = 2, box.padB = 3, box.align = k.align, box.rightToLeft = k.rtl;
    FakeChildren c;
    Child& child = c.Add(10, 20);
    child.mT = 4, child.mB = 5;
    child.left = child.top = child.width = child.height = 9;
    EXPECT_EQ(Arranged(L::Horizontal, box, c), Layout{k.expected});
  }
}

TEST(BoxLayoutHorizontal, SpacedSpreadsOrGivesEqualSlots) {
  // Room to spare: f 140, gap 70; the last is pinned to the right.
  EXPECT_EQ(Arranged(L::HorizontalSpaced, MakeBox(200, 10), Uniform(3, 20, 5)),
            (Layout{{0, 0, 20, 10}, {90, 0, 20, 10}, {180, 0, 20, 10}}));
  // pack End is undone by the spreading.
  Box end = MakeBox(200, 10);
  end.pack = kBoxlayoutEnd;
  EXPECT_EQ(Arranged(L::HorizontalSpaced, end, Uniform(3, 20, 5)),
            (Layout{{0, 0, 20, 10}, {90, 0, 20, 10}, {180, 0, 20, 10}}));

  // No room: slot 100 / 3 = 33.33; widths 33.33 - 3 -> 30, lefts trunc(1 + 0), trunc(1 +
  // 33.33), trunc(1 + 66.67), then the last is pinned to 100 - 30.
  FakeChildren c = Uniform(3, 50, 5);
  for (Child& ch : c.items) ch.mL = 1, ch.mR = 2;
  Box box = MakeBox(100, 10);
  BoxLayout::Arrange(L::HorizontalSpaced, box, c);
  EXPECT_EQ(c.Result(), (Layout{{1, 0, 30, 10}, {34, 0, 30, 10}, {70, 0, 30, 10}}));
  for (const Child& ch : c.items) EXPECT_TRUE(ch.widthWritten);
}

TEST(BoxLayoutHorizontal, InvertedSpacedMirrorsAfterSpreading) {
  FakeChildren c;
  c.Add(20, 5);
  c.Add(40, 5);
  // f 140, gap 140: A 0, B 160 (pinned to 200 - 40); mirrored inside [0, 200): A 180, B 0.
  EXPECT_EQ(Arranged(L::HorizontalInvertedSpaced, MakeBox(200, 10), c), (Layout{{180, 0, 20, 10}, {0, 0, 40, 10}}));
}

// ---- flow ----

TEST(BoxLayoutFlow, RowsWrapAndAlign) {
  struct Case {
    const char* what;
    int32_t pack, align;
    Layout expected;
  };
  const Case cases[] = {
      {"start", kStart, kStart, {{0, 0, 40, 20}, {40, 0, 40, 20}, {0, 20, 40, 20}, {40, 20, 40, 20}}},
      {"pack center", kCenter, kStart, {{10, 0, 40, 20}, {50, 0, 40, 20}, {10, 20, 40, 20}, {50, 20, 40, 20}}},
      {"pack end", kBoxlayoutEnd, kStart, {{20, 0, 40, 20}, {60, 0, 40, 20}, {20, 20, 40, 20}, {60, 20, 40, 20}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Box box = MakeBox(100, 100);
    box.pack = k.pack, box.align = k.align;
    EXPECT_EQ(Arranged(L::Flow, box, Uniform(4, 40, 20)), k.expected);
    FakeChildren measured = Uniform(4, 40, 20);
    EXPECT_EQ(BoxLayout::ContentHeight(L::Flow, box, measured, 100), 40);
  }
}

TEST(BoxLayoutFlow, RowHeightFollowsTheTallestChildAndAlignMovesTheOthers) {
  FakeChildren c;
  c.Add(40, 30);
  c.Add(40, 10);
  c.Add(40, 10);
  c.Add(40, 10);
  Box box = MakeBox(100, 100);
  box.align = kBoxlayoutEnd;
  EXPECT_EQ(Arranged(L::Flow, box, c), (Layout{{0, 0, 40, 30}, {40, 20, 40, 10}, {0, 30, 40, 10}, {40, 30, 40, 10}}));
  box.align = kCenter;
  EXPECT_EQ(Arranged(L::Flow, box, c)[1], (Bounds{40, 10, 40, 10}));
  EXPECT_EQ(BoxLayout::ContentHeight(L::Flow, box, c, 100), 40);
}

TEST(BoxLayoutFlow, PaddingAndInnerGap) {
  // padL 5, padR 5, padT 3, padI 2, W 100: x 5 -> 47 -> 89; 89 + 40 >= 95 wraps.
  Box box = MakeBox(100, 100);
  box.padL = 5, box.padR = 5, box.padT = 3, box.padI = 2;
  EXPECT_EQ(Arranged(L::Flow, box, Uniform(3, 40, 20)), (Layout{{5, 3, 40, 20}, {47, 3, 40, 20}, {5, 25, 40, 20}}));
  FakeChildren c = Uniform(3, 40, 20);
  EXPECT_EQ(BoxLayout::ContentHeight(L::Flow, box, c, 100), 42);  // 20 + 25 - 3
}

// ---- absolute and stack ----

TEST(BoxLayoutAbsoluteAndStack, AbsoluteKeepsPositionsAndStackFillsTheInnerArea) {
  FakeChildren c = Uniform(2, 5, 5);
  c.items[0].left = 7, c.items[0].top = 8, c.items[0].width = 9, c.items[0].height = 10;
  c.items[1].left = -3, c.items[1].top = 400, c.items[1].width = 20, c.items[1].height = 30;
  c.items[1].mL = 2;  // margins play no part
  EXPECT_EQ(Arranged(L::Absolute, MakeBox(50, 50), c), (Layout{{7, 8, 9, 10}, {-3, 400, 20, 30}}));

  Box box = MakeBox(100, 80);
  box.border = 2, box.padL = 3, box.padT = 4, box.padR = 5, box.padB = 6;
  c.items[1].mT = 1, c.items[1].mR = 3, c.items[1].mB = 4;
  const Layout stack = Arranged(L::Stack, box, c);
  EXPECT_EQ(stack, (Layout{{5, 6, 88, 66}, {7, 7, 83, 61}}));
  EXPECT_EQ(Arranged(L::StackInverted, box, c), stack);
}

// ---- vertical scroll ----

TEST(BoxLayoutVerticalScroll, BarShowsWhenTheContentIsTallerThanTheBox) {
  for (int32_t b : {0, 2}) {
    SCOPED_TRACE(b);
    Box box = MakeBox(100, 100);
    box.border = box.borderTop = box.borderBottom = box.borderRight = b;
    FakeChildren c = Uniform(5, 10, 30);
    c.bar.present = true;
    c.bar.minimumWidth = 16;
    BoxLayout::Arrange(L::VerticalScroll, box, c);
    EXPECT_EQ(c.barBounds, (Bounds{100 - 16 - b, b, 16, 100 - 2 * b}));
    EXPECT_TRUE(c.bar.visible);
    EXPECT_TRUE(c.bar.changed);
    EXPECT_EQ(c.bar.contentHeight, 150 + b);
    EXPECT_EQ(c.bar.viewHeight, 100 - 2 * b);
    EXPECT_EQ(c.bar.lineStep, 10);
    EXPECT_FALSE(c.bar.isFocusable);
    // The second pass leaves room for the bar.
    for (int32_t i = 0; i < 5; i++) EXPECT_EQ(c.Result()[i], (Bounds{b, b + 30 * i, 100 - 2 * b - 16, 30}));
  }
}

TEST(BoxLayoutVerticalScroll, OverlayBarMarginsMinimumContentAndFocus) {
  Box box = MakeBox(100, 100);
  box.overlayScrollBar = true;
  box.padT = 4, box.padI = 2;
  FakeChildren c = Uniform(1, 10, 30);
  c.bar.present = true;
  c.bar.minimumWidth = 12;
  c.bar.mT = 1, c.bar.mR = 3, c.bar.mB = 5;
  c.bar.minimumContentHeight = 300;  // shows the bar for a short content
  c.bar.simpleMode = true;
  BoxLayout::Arrange(L::VerticalScroll, box, c);
  EXPECT_EQ(c.barBounds, (Bounds{100 - 12 - 3, 1, 12, 94}));
  EXPECT_EQ(c.Result()[0], (Bounds{0, 4, 100, 30}));  // full width under an overlay bar
  EXPECT_EQ(c.bar.contentHeight, 300 - 2 - 4);
  EXPECT_EQ(c.bar.viewHeight, 96);
  EXPECT_TRUE(c.bar.isFocusable);  // simple mode, one child
}

TEST(BoxLayoutVerticalScroll, ShortContentHidesTheBarAndMayGrowAChild) {
  FakeChildren c = Uniform(3, 10, 30);
  c.bar.present = true;
  c.bar.visible = true;
  Box box = MakeBox(100, 100);
  box.border = 1, box.padB = 2;
  BoxLayout::Arrange(L::VerticalScroll, box, c);
  EXPECT_FALSE(c.bar.visible);
  EXPECT_FALSE(c.bar.changed);
  EXPECT_EQ(c.Result()[2], (Bounds{1, 61, 98, 30}));

  // underflowY FlexLastChild: the third grows by H - b - y - padB = 100 - 1 - 91 - 2.
  box.underflowY = Flex::FlexLastChild;
  box.align = kCenter;  // no alignment in this mode
  EXPECT_EQ(Arranged(L::VerticalScroll, box, c), (Layout{{1, 1, 98, 30}, {1, 31, 98, 30}, {1, 61, 98, 36}}));
  box.underflowY = Flex::FlexFirstChild;
  EXPECT_EQ(Arranged(L::VerticalScroll, box, c), (Layout{{1, 1, 98, 36}, {1, 37, 98, 30}, {1, 67, 98, 30}}));

  // Without a bar the column simply overflows.
  FakeChildren tall = Uniform(5, 10, 30);
  EXPECT_EQ(Arranged(L::VerticalScroll, MakeBox(100, 100), tall)[4], (Bounds{0, 120, 100, 30}));
}

// ---- table ----

TEST(BoxLayoutTable, SkippedCellsSpansAndRemainders) {
  Box box = MakeBox(90, 90);
  box.layoutColumns = 3, box.layoutRows = 3, box.layoutTableSkipCells = 4;
  // Skip 4 of 3 columns: the first child lands in row 1, column 1.
  EXPECT_EQ(Arranged(L::Table, box, Uniform(5, 1, 1)),
            (Layout{{30, 30, 30, 30}, {60, 30, 30, 30}, {0, 60, 30, 30}, {30, 60, 30, 30}, {60, 60, 30, 30}}));

  // H 100, 3 rows: cellH 33.333334f; the first row takes the float remainder; heights are
  // truncated to 33 and the rows start at 0, 33 and 66.
  Box thirds = MakeBox(90, 100);
  thirds.layoutColumns = 1, thirds.layoutRows = 3;
  EXPECT_EQ(Arranged(L::Table, thirds, Uniform(3, 1, 1)), (Layout{{0, 0, 90, 33}, {0, 33, 90, 33}, {0, 66, 90, 33}}));
}

TEST(BoxLayoutTable, BorderPaddingGapsAndSpans) {
  // W 107, H 62, b 1, padL 2, padR 3, padT 4, padB 5, padI 2, 3 x 2 cells:
  // cellW = floor((107 - 2 - 4 - 3 - 2) / 3) = 32; innerH = 62 - 2 - 2 - 5 - 4 = 49,
  // cellH 24.5, first row 24.5.
  Box box = MakeBox(107, 62);
  box.border = 1, box.padL = 2, box.padR = 3, box.padT = 4, box.padB = 5, box.padI = 2;
  box.layoutColumns = 3, box.layoutRows = 2;
  FakeChildren c = Uniform(3, 1, 1);
  c.items[0].colspan = 2;  // 64 wide: the gap between the two cells is not covered
  c.items[1].rowspan = 2;  // 24.5 * 2 + 2 = 51 high
  c.items[2].mL = 1, c.items[2].mT = 1, c.items[2].mR = 1, c.items[2].mB = 1;
  // Row 0 ends with child 1 (rowspan 2): y = 5 + 2 * 24.5 + 2 * 2 = 58.
  EXPECT_EQ(Arranged(L::Table, box, c), (Layout{{3, 5, 64, 24}, {69, 5, 32, 51}, {4, 59, 30, 22}}));
}

TEST(BoxLayoutTable, RowsGrowToTheirTallestCellWhenAsked) {
  Box box = MakeBox(60, 40);
  box.layoutColumns = 2, box.layoutRows = 2, box.layoutTableOnCellOverflowYResizeCell = true, box.padI = 4;
  FakeChildren c = Uniform(3, 1, 10);
  c.sizes[1].ph = 35;
  // cellW 28, cellH 18: row 0 is max(10, 18) and max(35, 18) = 35 high; the next row starts
  // at 35 + 4.
  EXPECT_EQ(Arranged(L::Table, box, c), (Layout{{0, 0, 28, 18}, {32, 0, 28, 35}, {0, 39, 28, 18}}));
  // Measurement: rows (35 + 4) and a partial row 10: 49.
  EXPECT_EQ(BoxLayout::ContentHeight(L::Table, box, c, 60), 49);
  // Complete rows only: the last gap is taken off again.
  c.items[2].visible = false;
  EXPECT_EQ(BoxLayout::ContentHeight(L::Table, box, c, 60), 35);
  // Without the flag a table measures nothing.
  box.layoutTableOnCellOverflowYResizeCell = false;
  EXPECT_EQ(BoxLayout::ContentHeight(L::Table, box, c, 60), 0);
}

TEST(BoxLayoutTable, AShortFirstRowIsAlignedAcross) {
  Box box = MakeBox(90, 30);
  box.layoutColumns = 3, box.layoutRows = 1;
  box.align = kCenter;
  EXPECT_EQ(Arranged(L::Table, box, Uniform(1, 1, 1)), (Layout{{30, 0, 30, 30}}));
  box.align = kBoxlayoutEnd;
  EXPECT_EQ(Arranged(L::Table, box, Uniform(1, 1, 1)), (Layout{{60, 0, 30, 30}}));
}

TEST(BoxLayoutTable, ARightToLeftLanguageFillsEachRowFromTheRight) {
  // The grid of BorderPaddingGapsAndSpans, mirrored across the box's 107 px: a cell at x
  // with width w lands at 107 - x - w; the rows stay where they were.
  Box box = MakeBox(107, 62);
  box.border = 1, box.padL = 2, box.padR = 3, box.padT = 4, box.padB = 5, box.padI = 2;
  box.layoutColumns = 3, box.layoutRows = 2;
  box.rightToLeft = true;
  FakeChildren c = Uniform(3, 1, 1);
  c.items[0].colspan = 2;
  c.items[1].rowspan = 2;
  c.items[2].mL = 1, c.items[2].mT = 1, c.items[2].mR = 1, c.items[2].mB = 1;
  EXPECT_EQ(Arranged(L::Table, box, c), (Layout{{40, 5, 64, 24}, {6, 5, 32, 51}, {73, 59, 30, 22}}));
  // Six tiles, three across: the first at the top right, the fourth at the bottom right.
  Box tiles = MakeBox(90, 60);
  tiles.layoutColumns = 3, tiles.layoutRows = 2;
  tiles.rightToLeft = true;
  EXPECT_EQ(Arranged(L::Table, tiles, Uniform(4, 1, 1)),
            (Layout{{60, 0, 30, 30}, {30, 0, 30, 30}, {0, 0, 30, 30}, {60, 30, 30, 30}}));
}

TEST(BoxLayoutTable, NoColumnsOrNoRowsArrangeAndMeasureNothing) {
  const std::pair<int32_t, int32_t> grids[] = {{0, 3}, {3, 0}, {-1, 2}, {2, -5}};
  for (const auto& grid : grids) {
    SCOPED_TRACE(grid.first * 10 + grid.second);
    Box box = MakeBox(90, 90);
    box.layoutColumns = grid.first, box.layoutRows = grid.second;
    box.layoutTableSkipCells = 4;
    box.layoutTableOnCellOverflowYResizeCell = true;
    FakeChildren c = Uniform(2, 1, 1);
    BoxLayout::Arrange(L::Table, box, c);
    EXPECT_EQ(c.setBoundsCalls, 0);
    EXPECT_EQ(BoxLayout::ContentHeight(L::Table, box, c, 90), 0);
    EXPECT_TRUE(c.heightAsks.empty());
  }
}

// ---- cards ----

TEST(BoxLayoutCards, CardHorizontalPlacesOnlyTheCurrentCard) {
  Box box = MakeBox(100, 50);
  box.layoutCardIndex = 7;
  FakeChildren c = Uniform(3, 10, 20);
  for (Child& ch : c.items) ch.left = ch.top = ch.width = ch.height = 1;
  BoxLayout::Arrange(L::CardHorizontal, box, c);
  EXPECT_EQ(box.layoutCardIndex, 2);
  EXPECT_EQ(c.Result(), (Layout{{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 100, 50}}));

  struct Case {
    int32_t align;
    int32_t flex;
    Bounds expected;
  };
  // b 1, pad 2 all round, margins 1: w = 100 - 2 - 4 - 2 = 92; full height 50 - 2 - 4 - 2 = 42.
  const Case cases[] = {
      {kStretch, 0, {4, 4, 92, 42}},
      {kStart, 0, {4, 4, 92, 20}},
      {kCenter, 0, {4, 1 + 2 + 1 + 22 - 10, 92, 20}},
      {kBoxlayoutEnd, 0, {4, 50 - 1 - 20 - 2 - 1, 92, 20}},
      {kStart, 1, {4, 4, 92, 42}},  // a flexible card takes the full height
      {kAuto, 0, {1, 1, 1, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.align);
    Box inner = MakeBox(100, 50);
    inner.border = 1, inner.padL = inner.padT = inner.padR = inner.padB = 2;
    inner.align = k.align;
    FakeChildren one = Uniform(1, 10, 20);
    one.items[0].mL = one.items[0].mT = one.items[0].mR = one.items[0].mB = 1;
    one.items[0].flex = k.flex;
    one.items[0].left = one.items[0].top = one.items[0].width = one.items[0].height = 1;
    EXPECT_EQ(Arranged(L::CardHorizontal, inner, one), Layout{k.expected});
  }
}

TEST(BoxLayoutCards, CardVerticalPlacesEveryVisibleChildInTheSamePlace) {
  Box box = MakeBox(100, 50);
  box.layoutCardIndex = 5;
  box.pack = kBoxlayoutEnd;
  FakeChildren c = Uniform(3, 30, 20);
  c.items[1].flex = 1;
  c.items[2].visible = false;
  BoxLayout::Arrange(L::CardVertical, box, c);
  EXPECT_EQ(box.layoutCardIndex, 2);
  EXPECT_EQ(c.Result(), (Layout{{70, 0, 30, 50}, {0, 0, 100, 50}, {0, 0, 0, 0}}));
  box.pack = kCenter;
  EXPECT_EQ(Arranged(L::CardVertical, box, c)[0], (Bounds{35, 0, 30, 50}));
}

TEST(BoxLayoutCards, EmptyCardBoxClampsTheIndexToMinusOne) {
  Box box = MakeBox(100, 50);
  box.layoutCardIndex = 3;
  FakeChildren none;
  BoxLayout::Arrange(L::CardHorizontal, box, none);
  EXPECT_EQ(box.layoutCardIndex, -1);
  box.layoutCardIndex = 0;
  BoxLayout::Arrange(L::CardVertical, box, none);
  EXPECT_EQ(box.layoutCardIndex, -1);
}

TEST(BoxLayoutCards, Measurement) {
  Box box = MakeBox(100, 50);
  box.currentWidth = 77;
  box.padI = 3;
  box.layoutCardIndex = 1;
  FakeChildren c = Uniform(3, 30, 20);
  c.sizes[1] = {40, 25, -1};
  c.items[1].mT = 1, c.items[1].mB = 2, c.items[1].mL = 3, c.items[1].mR = 4;
  // CardVertical measures its card for the box's own current width.
  EXPECT_EQ(BoxLayout::ContentHeight(L::CardVertical, box, c, 500), 28);
  EXPECT_EQ(c.heightAsks.back(), (std::pair<int32_t, int32_t>{1, 77}));
  EXPECT_EQ(BoxLayout::ContentWidth(L::CardVertical, box, c, 10), 47);
  EXPECT_EQ(BoxLayout::ContentHeight(L::CardHorizontal, box, c, 500), 28);
  EXPECT_EQ(c.heightAsks.back(), (std::pair<int32_t, int32_t>{1, 500}));
  // CardHorizontal's width is the sum over every visible child.
  EXPECT_EQ(BoxLayout::ContentWidth(L::CardHorizontal, box, c, 10), 33 + 50 + 33);
  box.layoutCardIndex = 9;  // measurement does not clamp: no card, nothing
  EXPECT_EQ(BoxLayout::ContentHeight(L::CardVertical, box, c, 500), 0);
  c.items[1].visible = false;
  box.layoutCardIndex = 1;
  EXPECT_EQ(BoxLayout::ContentHeight(L::CardHorizontal, box, c, 500), 0);
}

// ---- auto ----

TEST(BoxLayoutAuto, GridFollowsTheNumberOfChildren) {
  const std::pair<int32_t, std::pair<int32_t, int32_t>> grids[] = {
      {0, {3, 3}}, {1, {1, 1}}, {2, {1, 2}}, {3, {2, 2}}, {4, {2, 2}}, {5, {2, 3}}, {6, {2, 3}}, {7, {3, 3}}, {12, {3, 3}}};
  for (const auto& g : grids) {
    int32_t cols = 0, rows = 0;
    BoxLayout::AutoGrid(g.first, cols, rows);
    EXPECT_EQ(std::make_pair(cols, rows), g.second) << g.first;
  }
}

TEST(BoxLayoutAuto, FiveChildrenMakeTwoColumnsByThreeRowsAndTheLastTakesTheRow) {
  Box box = MakeBox(100, 90);
  FakeChildren c = Uniform(5, 1, 1);
  BoxLayout::Arrange(L::Auto, box, c);
  EXPECT_EQ(box.layoutColumns, 2);
  EXPECT_EQ(box.layoutRows, 3);
  EXPECT_EQ(c.Result(), (Layout{{0, 0, 50, 30}, {50, 0, 50, 30}, {0, 30, 50, 30}, {50, 30, 50, 30}, {0, 60, 100, 30}}));
}

TEST(BoxLayoutAuto, DoublePrecisionCellsWithGapsAndMargins) {
  // W 100, b 1, padL 2, padR 3, padI 4, 3 columns: cellW = (100 - 2 - 8 - 3 - 2) / 3 = 28.333...
  // H 50, padT 0, padB 0, 3 rows: cellH = (50 - 2 - 8) / 3 = 13.333...
  Box box = MakeBox(100, 50);
  box.border = 1, box.padL = 2, box.padR = 3, box.padI = 4;
  FakeChildren c = Uniform(7, 1, 1);
  for (Child& ch : c.items) ch.mL = 1, ch.mT = 1;
  BoxLayout::Arrange(L::Auto, box, c);
  const Layout out = c.Result();
  EXPECT_EQ(out[0], (Bounds{4, 2, 27, 12}));
  EXPECT_EQ(out[1], (Bounds{36, 2, 27, 12}));    // 1 + 3 + 28.33 + 4 = 36.33
  EXPECT_EQ(out[2], (Bounds{68, 2, 27, 12}));    // 1 + 67.67
  EXPECT_EQ(out[3], (Bounds{4, 19, 27, 12}));    // 1 + 1 + 13.33 + 4
  // The last child starts the third row (y 1 + 2 * 17.33) at x 3; width 100 - 2 - 2 - 3.
  EXPECT_EQ(out[6], (Bounds{4, 36, 93, 12}));
}

// ---- measurement of the linear families ----

TEST(BoxLayoutMeasure, VerticalSumsHeightsAndTakesTheWidestChild) {
  Box box = MakeBox(0, 0);
  box.padL = 3, box.padR = 4, box.padI = 5, box.border = 9;
  FakeChildren c = Uniform(3, 30, 20);
  c.items[0].mT = 1, c.items[0].mB = 2, c.items[0].mL = 6, c.items[0].mR = 7;
  c.items[1].visible = false;
  // (20 + 1 + 2 + 5) + (20 + 5): the inner gap counts after the last child too.
  EXPECT_EQ(BoxLayout::ContentHeight(L::Vertical, box, c, 100), 53);
  // The width handed down: 100 - margins - padding (the border is not taken off).
  EXPECT_EQ(c.heightAsks.front(), (std::pair<int32_t, int32_t>{0, 100 - 13 - 7}));
  EXPECT_EQ(BoxLayout::ContentWidth(L::VerticalSpaced, box, c, 40), 43);
  FakeChildren none;
  EXPECT_EQ(BoxLayout::ContentWidth(L::Vertical, box, none, 40), 0);
}

TEST(BoxLayoutMeasure, HorizontalSharesTheSlackAndSumsTheWidths) {
  Box box = MakeBox(0, 0);
  box.border = 1, box.padL = 2, box.padR = 3, box.padI = 4;
  FakeChildren c = Uniform(2, 30, 20);
  c.items[0].minimumWidth = 25;
  c.items[1].mT = 3, c.items[1].mB = 4;
  c.sizes[1].ph = 50;
  // slack = 200 - 2 - 5 - 25 - 30 = 138; each child measured for 138 + its own term.
  EXPECT_EQ(BoxLayout::ContentHeight(L::Horizontal, box, c, 200), 57);
  EXPECT_EQ(c.heightAsks, (std::vector<std::pair<int32_t, int32_t>>{{0, 163}, {1, 168}}));
  EXPECT_EQ(c.widthAsks.front(), (std::pair<int32_t, int32_t>{1, 99999}));
  EXPECT_EQ(BoxLayout::ContentWidth(L::HorizontalInverted, box, c, 10), (30 + 4) + (30 + 4));
}

TEST(BoxLayoutMeasure, ModesWithoutContentSize) {
  FakeChildren c = Uniform(2, 30, 20);
  Box box = MakeBox(100, 100);
  for (int32_t mode : {int32_t{L::Absolute}, int32_t{L::Stack}, int32_t{L::StackInverted}, int32_t{L::VerticalScroll},
                       int32_t{L::Auto}, 99}) {
    EXPECT_EQ(BoxLayout::ContentHeight(mode, box, c, 100), 0) << mode;
    EXPECT_EQ(BoxLayout::ContentWidth(mode, box, c, 100), 0) << mode;
  }
  EXPECT_EQ(BoxLayout::ContentWidth(L::Flow, box, c, 100), 0);
  EXPECT_EQ(BoxLayout::ContentWidth(L::Table, box, c, 100), 0);
}

// ---- absurd input ----

TEST(BoxLayoutAbsurd, HugeSizesSaturateInsteadOfOverflowing) {
  const int32_t big = std::numeric_limits<int32_t>::max();
  const int32_t small = std::numeric_limits<int32_t>::min();
  for (int32_t mode = 0; mode <= 16; mode++) {
    SCOPED_TRACE(mode);
    for (int32_t value : {big, small}) {
      Box box = MakeBox(value, value);
      box.currentWidth = box.currentHeight = value;
      box.border = box.borderTop = box.borderBottom = box.borderRight = value;
      box.padL = box.padT = box.padR = box.padB = box.padI = value;
      box.layoutColumns = box.layoutRows = value;
      box.layoutTableSkipCells = big;
      box.layoutTableOnCellOverflowYResizeCell = true;
      box.pack = box.align = kCenter;
      box.overflowY = box.underflowY = Flex::FlexLastChild;
      FakeChildren c = Uniform(3, value, value);
      for (Child& ch : c.items) {
        ch.mL = ch.mT = ch.mR = ch.mB = value;
        ch.flex = value;
        ch.colspan = ch.rowspan = value;
        ch.minimumHeight = value;
        ch.left = ch.top = ch.width = ch.height = value;
      }
      c.bar.present = true;
      c.bar.minimumWidth = c.bar.minimumContentHeight = value;
      BoxLayout::Arrange(mode, box, c);
      BoxLayout::ContentHeight(mode, box, c, value);
      BoxLayout::ContentWidth(mode, box, c, value);
    }
  }
}

}  // namespace
