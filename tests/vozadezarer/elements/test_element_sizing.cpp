// Element sizing: preferred sizes, bounds, length parsing and formatting, scrolling into view.
#include <gtest/gtest.h>

#include <string>

#include "elements/ElementPage.h"
#include "kit/ElementTestKit.h"
#include "elements/ElementVScrollBar.h"
#include "kit/TestEngine.h"

namespace {

// These tests check how an element's size comes out of its attributes, its bounds and its length
// units, and how far a scroll box moves to show a descendant. The fixture builds one page on a
// test engine and adds a leaf to it; tests set attributes or engine configuration first and then
// ask the leaf for the result. The scrolling fixture extends that setup with a nested tree and
// compares the scroll bar's offset before and after the call.
struct ElementSizing : ::testing::Test {
  TestEngine engine;
  TestPage* page = nullptr;
  LeafElement* element = nullptr;
  void SetUp() override {
    page = new TestPage(&engine, "p");
    page->Create(&engine, nullptr, nullptr, nullptr, nullptr);
    element = AddTo<LeafElement>(*page);
  }
  // Runs before the fixture's members are destroyed, so the engine that the page was given still
  // exists while the page is deleted.
  void TearDown() override { delete page; }
};

TEST_F(ElementSizing, PreferredSizeIsTheMinimumButNeverLessThanPaddingAndBorder) {
  element->SetAttribute("paddingTop", "4");
  element->SetAttribute("paddingBottom", "4");
  element->SetAttribute("border", "Solid 1 #000000");
  // Padding 4 + 4 plus a 1-pixel border on both sides gives 10, with no minimum set yet.
  EXPECT_EQ(element->GetPreferredHeight(100), 10);
  element->SetAttribute("minimumHeight", "25");
  EXPECT_EQ(element->GetPreferredHeight(100), 25);
  element->SetAttribute("maximumHeight", "8");
  // The maximum is applied last: 8 beats both the minimum of 25 and the 10 pixels of padding and
  // border.
  EXPECT_EQ(element->GetPreferredHeight(100), 8);
  // A fixed pixel height does not enter the base preferred size; a unit height does.
  element->SetAttribute("maximumHeight", "100");
  element->SetAttribute("minimumHeight", "0");
  element->SetAttribute("height", "30");
  EXPECT_EQ(element->GetPreferredHeight(100), 10);
  engine.configuration.screenHeight = 400;
  element->SetAttribute("height", "10%h");
  EXPECT_EQ(element->GetPreferredHeight(100), 40);

  element->SetAttribute("paddingLeft", "3");
  element->SetAttribute("minimumWidth", "2");
  // The 2 is the border's two sides; the minimum width of 2 lies below the sum of 5 and has no
  // effect.
  EXPECT_EQ(element->GetPreferredWidth(-1), 3 + 2);
}

TEST_F(ElementSizing, SetBoundsTakesZeroForNegativeSizesAndResolvesUnits) {
  element->SetBounds(5, 5, -1, 40);
  EXPECT_EQ(element->left, 5);
  EXPECT_EQ(element->width, 0);
  // A negative width empties the whole box: the height becomes 0 although 40 was passed.
  EXPECT_EQ(element->height, 0);
  engine.configuration.screenWidth = 480;
  element->SetAttribute("width", "25%w");
  element->SetBounds(0, 0, 10, 10);
  // 25 % of the 480-pixel screen replaces the width of 10 passed in, while the height, which has
  // no unit, keeps its 10.
  EXPECT_EQ(element->width, 120);
  EXPECT_EQ(element->height, 10);
  EXPECT_EQ(element->GetWidth(), 120);
  // "#" resolves against the element's own size: 50 % of the mean of 100 x 50.
  element->SetAttribute("width", "100");
  element->SetBounds(0, 0, 100, 50);
  element->SetAttribute("height", "50#");
  // The mean is 75 and half of it 37.5, which is cut to 37.
  EXPECT_EQ(element->GetHeight(), 37);
}

TEST_F(ElementSizing, ParseLengthTable) {
  engine.configuration.skinScale = 1.5f;
  const struct {
    const char* text;
    int32_t value, raw, unit;
  } cases[] = {
      {"12hmpa", 12, 12, 2}, {"12ompa", 12, 12, 3}, {"12mpa", 12, 12, 1}, {"50%w", 50, 50, 8},
      {"50%h", 50, 50, 9},   {"50%", 50, 50, 7},    {"5#w", 5, 5, 5},     {"5#h", 5, 5, 6},
      {"5#", 5, 5, 4},       {"7@w", 7, 7, 11},     {"7@h", 7, 7, 12},    {"7@", 7, 7, 10},
      {"7", 10, 7, 0},       {"x", 0, 0, 0},        {"-3", -4, -3, 0},
  };
  // Only unit 0, a plain number, is scaled, and the result is cut towards zero: 7 x 1.5 = 10.5
  // gives 10, -3 x 1.5 = -4.5 gives -4.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // No case expects -99, so an output that ParseLength leaves unwritten fails the comparison.
    int32_t value = -99, raw = -99, unit = -99;
    element->ParseLength(value, raw, unit, c.text);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(raw, c.raw);
    EXPECT_EQ(unit, c.unit);
  }
  int32_t value = 1, raw = 1, unit = 1;
  element->ParseLength(value, raw, unit, nullptr);
  EXPECT_EQ(value + raw + unit, 0);
}

TEST_F(ElementSizing, FormatLengthWithAndWithoutAnEngine) {
  engine.configuration.skinScale = 2.0f;
  // Formatting undoes the scale for unit 0: 30 / 2.0 is written with one decimal.
  EXPECT_EQ(std::string(element->FormatLength(30, 0).c_str()), "15.0");
  EXPECT_EQ(std::string(element->FormatLength(25, 7).c_str()), "25%");
  // Units run from 0 to 12 in the parse table; a number outside them, here 13 and below -1,
  // formats as empty text.
  EXPECT_EQ(std::string(element->FormatLength(25, 13).c_str()), "");
  LeafElement unbound;  // before Create: the published configuration's scale
  EXPECT_EQ(std::string(unbound.FormatLength(30, 0).c_str()), "15.0");
  EXPECT_EQ(std::string(unbound.FormatLength(4, 12).c_str()), "4@h");
  EXPECT_EQ(std::string(unbound.FormatLength(4, -1).c_str()), "");
}

TEST_F(ElementSizing, CacheMemoryAndFonts) {
  element->sizeCache.Add(TVOZADEzarerElement::cacheData{100, -1, 20});
  element->ClearSizeCache();
  EXPECT_EQ(element->sizeCache.Count(), 0);
  EXPECT_EQ(element->GetMemoryUsage(), 948);
  element->LoadFonts();  // goes through the engine's font snapping; nothing to check but no crash
}

// page > scroll box (VerticalScroll, view 100, top 0) > group (top 300) > item (top 20, 40 high)
struct ScrollIntoViewTest : ElementSizing {
  TVOZADEzarerElementBox* scroller = nullptr;
  TVOZADEzarerElementBox* group = nullptr;
  LeafElement* item = nullptr;
  LeafElement* direct = nullptr;
  void SetUp() override {
    // The base setup must come first, since it creates the page the scroller is added to.
    ElementSizing::SetUp();
    scroller = AddTo<TVOZADEzarerElementBox>(*page);
    scroller->layout = TVOZADEzarerBoxLayout::VerticalScroll;
    scroller->SetBounds(0, 0, 200, 100);  // before the bar: an empty box's layout would hide it
    scroller->scrollBar = new TVOZADEzarerElementVScrollBar;
    scroller->scrollBar->viewHeight = 100;
    scroller->scrollBar->height = 100;
    scroller->scrollBar->contentHeight = 1000;
    direct = AddTo<LeafElement>(*scroller);
    direct->SetBounds(0, 200, 50, 30);
    group = AddTo<TVOZADEzarerElementBox>(*scroller);
    group->SetBounds(0, 300, 200, 200);
    item = AddTo<LeafElement>(*group);
    // Bounds are relative to the parent, so the item covers 320 to 360 in the scroller's content.
    item->SetBounds(0, 20, 50, 40);
  }
  float& Offset() { return scroller->scrollBar->scrollOffset; }
};

TEST_F(ScrollIntoViewTest, AnElementBelowTheViewBringsItsBottomToTheViewsBottom) {
  direct->ScrollIntoView();
  EXPECT_FLOAT_EQ(Offset(), 200 + 30 - 100);
  // Read after the first scroll, so that only the second one can raise the count.
  const int32_t before = engine.elementInvalidations;
  Offset() = 0;
  item->ScrollIntoView();  // the group is what lies below: its bottom meets the view's
  EXPECT_FLOAT_EQ(Offset(), 300 + 200 - 100);
  EXPECT_GT(engine.elementInvalidations, before);
}

TEST_F(ScrollIntoViewTest, AnElementAboveTheViewComesToTheViewsTop) {
  Offset() = 600;
  direct->ScrollIntoView();
  EXPECT_FLOAT_EQ(Offset(), 200);
  Offset() = 600;
  scroller->padding.values[TVOZADEzarerPadding::Top] = 5;
  item->ScrollIntoView();
  // Going up, the item's own top counts, summed through the group, less the scroller's top
  // padding: 315.
  EXPECT_FLOAT_EQ(Offset(), 300 + 20 - 5);
}

TEST_F(ScrollIntoViewTest, AVisibleElementStaysAndAHiddenBarResetsTheOffset) {
  Offset() = 180;
  direct->ScrollIntoView();  // 200..230 lies inside 180..280
  EXPECT_FLOAT_EQ(Offset(), 180);
  scroller->scrollBar->visible = false;
  Offset() = 600;
  direct->ScrollIntoView();
  EXPECT_FLOAT_EQ(Offset(), 0);
  LeafElement orphan;
  orphan.ScrollIntoView();  // no ancestors: nothing
}

}  // namespace
