// The splitter through a page loaded by the page driver: which sibling a drag resizes, the
// size it writes to that sibling's minimum and maximum, the limits of that size, the command
// raised on every move, a disabled splitter that leaves the drag to its box, and the default
// minimum size at other skin scales.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/ElementSplitter.h"
#include "kit/PageDriver.h"
#include "RecordingDC.h"

namespace {

const std::string kSplitterSkins = std::string(ONDREL_FIXTURES) + "/controls/sliderskins";

class SplitterPage : public ::testing::Test {
 protected:
  void SetUp() override {
    driver.SetScreen(320, 400, 1.0f);
    page = driver.Show("pageSplitters");
    ASSERT_NE(page, nullptr);
    page->received.clear();
    rowSplit = Splitter("rowSplit");
    columnSplit = Splitter("columnSplit");
    plainSplit = Splitter("plainSplit");
    ASSERT_TRUE(rowSplit && columnSplit && plainSplit);
  }
  TVOZADEzarerElementSplitter* Splitter(const char* id) {
    return dynamic_cast<TVOZADEzarerElementSplitter*>(driver.Find(id));
  }
  // Pointer press at screen (x, y), moves through the engine, release at the last point.
  void Drag(int32_t x, int32_t y, const std::vector<std::pair<int32_t, int32_t>>& moves) {
    driver.PointerDown(x, y);
    for (const auto& m : moves) {
      driver.engine.OnMouseMove(m.first, m.second, 0, 0);
      driver.Layout();
    }
    const auto& end = moves.empty() ? std::make_pair(x, y) : moves.back();
    driver.PointerUp(end.first, end.second);
    driver.Layout();
  }

  PageDriver driver{kSplitterSkins};
  DriverPage* page = nullptr;
  TVOZADEzarerElementSplitter* rowSplit = nullptr;
  TVOZADEzarerElementSplitter* columnSplit = nullptr;
  TVOZADEzarerElementSplitter* plainSplit = nullptr;
};

TEST_F(SplitterPage, LaysOutBetweenItsSiblings) {
  EXPECT_EQ(driver.Bounds("list"), "10 20 100 114");
  EXPECT_EQ(driver.Bounds("rowSplit"), "10 134 100 6");
  EXPECT_EQ(driver.Bounds("panel"), "10 140 100 80");
  EXPECT_TRUE(rowSplit->IsHorizontal());
  EXPECT_FALSE(columnSplit->IsHorizontal());
  EXPECT_TRUE(rowSplit->isFocusable);
  EXPECT_EQ(rowSplit->GetPreferredHeight(100), 6);
}

TEST_F(SplitterPage, TargetIsTheNextSiblingWithAMinimumElseThePreviousOne) {
  bool next = false;
  EXPECT_EQ(rowSplit->Target(next), driver.Find("panel"));
  EXPECT_TRUE(next);
  EXPECT_EQ(columnSplit->Target(next), driver.Find("leftPane"));
  EXPECT_FALSE(next);
  EXPECT_EQ(plainSplit->Target(next), driver.Find("upper"));
  EXPECT_FALSE(next);
}

TEST_F(SplitterPage, DraggingUpMakesTheNextSiblingTallerByTheDistance) {
  Drag(50, 136, {{50, 126}, {50, 116}});
  TVOZADEzarerElement* panel = driver.Find("panel");
  EXPECT_EQ(panel->minimumHeight, 100);
  EXPECT_EQ(panel->maximumHeight, 100);
  EXPECT_EQ(driver.Bounds("panel"), "10 120 100 100");
  EXPECT_EQ(driver.Bounds("rowSplit"), "10 114 100 6");
  EXPECT_EQ(rowSplit->pressed, 0);
  // Every move raised the command.
  EXPECT_EQ(page->Names(), (std::vector<std::string>{"split", "split"}));
}

TEST_F(SplitterPage, SizesStayBetweenOnePixelAndTheParentLessTheSplitter) {
  // The column is 200 tall and the splitter 6: sizes run from 1 to 194. The pointer is
  // placed so that the unclamped size would be `raw`; pointers at the int32 limits must not
  // wrap around.
  TVOZADEzarerElement* panel = driver.Find("panel");
  const struct {
    int64_t raw;
    int32_t expected;
  } cases[] = {{100, 100}, {1, 1}, {0, 1}, {-30, 1}, {194, 194}, {195, 194}, {5000, 194}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    rowSplit->OnMouseDown(50, 2, 0, 0);  // press offset 2 - 6
    TRectIG P, R;
    driver.Find("column")->GetScreenRect(P);
    rowSplit->GetScreenRect(R);
    bool handled = false;
    rowSplit->OnMouseMove(50, static_cast<int32_t>(P.bottom - 4 - R.top - c.raw), 0, handled, 0);
    EXPECT_TRUE(handled);
    EXPECT_EQ(panel->minimumHeight, c.expected);
    EXPECT_EQ(panel->maximumHeight, c.expected);
    rowSplit->OnMouseUp(50, 2, 0, handled);
    driver.Layout();
  }
  const int32_t limits[][2] = {{2147483647, 1}, {-2147483647 - 1, 194}};
  for (const auto& limit : limits) {
    rowSplit->OnMouseDown(50, 2, 0, 0);
    bool handled = false;
    rowSplit->OnMouseMove(50, limit[0], 0, handled, 0);
    EXPECT_EQ(panel->minimumHeight, limit[1]);
    rowSplit->OnMouseUp(50, 2, 0, handled);
  }
}

TEST_F(SplitterPage, VerticalSplitterResizesThePreviousWidth) {
  // leftPane starts 40 wide; the splitter at 160..166; pressing 2 pixels in.
  EXPECT_EQ(driver.Bounds("columnSplit"), "160 20 6 50");
  Drag(162, 40, {{192, 40}});
  EXPECT_EQ(driver.Find("leftPane")->minimumWidth, 70);
  EXPECT_EQ(driver.Bounds("leftPane"), "120 20 70 50");
  EXPECT_EQ(driver.Bounds("columnSplit"), "190 20 6 50");
  EXPECT_TRUE(page->Names().empty());  // no onCommand on this one
}

TEST_F(SplitterPage, WithoutMinimumsTheSiblingAboveIsResized) {
  EXPECT_EQ(driver.Bounds("plainSplit"), "10 230 100 6");  // "upper" is 0 tall
  Drag(50, 233, {{50, 263}});
  EXPECT_EQ(driver.Find("upper")->minimumHeight, 30);
  EXPECT_EQ(driver.Find("upper")->maximumHeight, 30);
  EXPECT_EQ(driver.Bounds("upper"), "10 230 100 30");
  EXPECT_EQ(driver.Bounds("plainSplit"), "10 260 100 6");
  EXPECT_EQ(driver.Find("lower")->maximumHeight, TVOZADEzarerElementSplitter().maximumHeight);
}

TEST_F(SplitterPage, MovesWithoutAPressChangeNothing) {
  bool handled = false;
  rowSplit->OnMouseMove(50, -40, 0, handled, 0);
  EXPECT_FALSE(handled);
  EXPECT_EQ(driver.Find("panel")->maximumHeight, TVOZADEzarerElementSplitter().maximumHeight);
}

TEST_F(SplitterPage, DisabledSplitterLeavesPointerEventsToTheElement) {
  rowSplit->enabled = false;
  rowSplit->OnMouseDown(50, 2, 0, 0);
  rowSplit->pressed = 1;  // whatever the element's own press did
  bool handled = false;
  rowSplit->OnMouseMove(50, -40, 0, handled, 0);
  EXPECT_EQ(driver.Find("panel")->minimumHeight, 80);
  EXPECT_TRUE(page->Names().empty());
}

TEST_F(SplitterPage, PaintsThePressedStateWhilePressedAndNoDisabledLook) {
  rowSplit->backgrounds[TVOZADEzarerElement::kStateNormal].Parse("#102030", nullptr);
  rowSplit->backgrounds[TVOZADEzarerElement::kStatePressed].Parse("#405060", nullptr);
  rowSplit->backgrounds[TVOZADEzarerElement::kStateDisabled].Parse("#708090", nullptr);
  auto fills = [&] {
    RecordingDC dc;
    rowSplit->Paint(&dc, 0, 0);
    return dc.Dump();
  };
  const std::string normal = fills();
  rowSplit->enabled = false;
  EXPECT_EQ(fills(), normal);
  rowSplit->enabled = true;
  rowSplit->OnMouseDown(50, 2, 0, 0);
  EXPECT_NE(fills(), normal);
}

// The default minimum of 5 follows the skin scale when the splitter is built from a
// description, once, as the compiled record's lengths do when read: a page read from a record
// compiled at scale 1 gives the same minimums as its description.
TEST(Splitter, DefaultMinimumFollowsTheSkinScaleFromDescriptionAndRecord) {
  const struct {
    float scale;
    int32_t width;   // rowSplit's minimumWidth: the default
    int32_t height;  // its minimumHeight: the attribute 6
  } cases[] = {{1.0f, 5, 6}, {1.5f, 7, 9}, {2.0f, 10, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    PageDriver compiler{kSplitterSkins};
    compiler.SetScreen(320, 400, 1.0f);
    DriverPage* page = compiler.Show("pageSplitters");
    ASSERT_NE(page, nullptr);
    const std::vector<char> bytes = PageDriver::Compile(*page);

    PageDriver driver{kSplitterSkins};
    driver.SetScreen(320, 400, c.scale);
    for (const std::vector<char>* compiled : {static_cast<const std::vector<char>*>(nullptr), &bytes}) {
      SCOPED_TRACE(compiled ? "record" : "description");
      driver.Show("pageSplitters", compiled);
      TVOZADEzarerElement* split = driver.Find("rowSplit");
      ASSERT_NE(split, nullptr);
      EXPECT_EQ(split->minimumWidth, c.width);
      EXPECT_EQ(split->minimumHeight, c.height);
      EXPECT_EQ(driver.Find("columnSplit")->minimumHeight, c.width);
    }
  }

  // A second Create of the same object from a description keeps the minimums it has.
  PageDriver driver{kSplitterSkins};
  driver.SetScreen(320, 400, 1.5f);
  driver.Show("pageSplitters");
  TVOZADEzarerXml node;
  node.tag = "splitter";
  TVOZADEzarerElementSplitter splitter;
  for (int32_t i = 0; i < 2; i++) {
    splitter.Create(&driver.engine, driver.Top(), nullptr, &node, nullptr);
    EXPECT_EQ(splitter.minimumWidth, 7);
    EXPECT_EQ(splitter.minimumHeight, 7);
  }
  EXPECT_EQ(TVOZADEzarerElementSplitter().minimumWidth, 5);  // the constructor's own, unscaled
}

}  // namespace
