// The tab box through a page loaded by the page driver: the first tab selected on load, tab
// switching by pointer (the chosen page shown and laid out), hidden and disabled tabs, the
// "selectedIndex" attribute, malformed tab boxes, selection set in code and the compiled
// record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/ElementTabBox.h"
#include "kit/PageDriver.h"

namespace {

const std::string kTabboxSkins = std::string(ONDREL_FIXTURES) + "/controls/tabboxskins";

class TabBoxPage : public ::testing::Test {
 protected:
  void SetUp() override {
    driver.SetScreen(320, 400, 1.0f);
    page = driver.Show("pageTabs");
    ASSERT_NE(page, nullptr);
    page->received.clear();
    tabs = TabBox("tabs");
    gapped = TabBox("gapped");
    odd = TabBox("odd");
    ASSERT_TRUE(tabs && gapped && odd);
  }
  TVOZADEzarerElementTabBox* TabBox(const char* id) {
    return dynamic_cast<TVOZADEzarerElementTabBox*>(driver.Find(id));
  }
  // "1" for each pressed tab and "0" for the others, in the row's order.
  std::string Pressed(const std::vector<const char*>& ids) {
    std::string out;
    for (const char* id : ids) out += driver.Find(id)->pressed ? '1' : '0';
    return out;
  }
  // "1" for each visible page, in the stack's order.
  std::string Shown(const std::vector<const char*>& ids) {
    std::string out;
    for (const char* id : ids) out += driver.Find(id)->IsShown() ? '1' : '0';
    return out;
  }

  PageDriver driver{kTabboxSkins};
  DriverPage* page = nullptr;
  TVOZADEzarerElementTabBox* tabs = nullptr;
  TVOZADEzarerElementTabBox* gapped = nullptr;
  TVOZADEzarerElementTabBox* odd = nullptr;
  const std::vector<const char*> tabIds{"t0", "t1", "t2", "t3"};
  const std::vector<const char*> pageIds{"p0", "p1", "p2", "p3"};
};

TEST_F(TabBoxPage, LoadedWithoutSelectedIndexShowsTheFirstTabAndItsPage) {
  EXPECT_EQ(tabs->buttonsRow, driver.Find("row"));
  EXPECT_EQ(tabs->pagesStack, driver.Find("stack"));
  EXPECT_EQ(tabs->GetSelectedIndex(), 0);
  EXPECT_EQ(tabs->GetAttribute("selectedIndex"), "0");
  EXPECT_EQ(Pressed(tabIds), "1000");
  EXPECT_EQ(Shown(pageIds), "1000");
  // The row is one line of tabs; the stack fills the rest with the current page.
  EXPECT_EQ(driver.Bounds("t1"), "60 0 60 30");
  EXPECT_EQ(driver.Bounds("p0"), "0 30 300 120");
}

TEST_F(TabBoxPage, PressingATabShowsItsPageLaidOutInTheStack) {
  driver.Click(130, 10);  // t2
  EXPECT_EQ(tabs->GetSelectedIndex(), 2);
  EXPECT_EQ(Pressed(tabIds), "0010");
  EXPECT_EQ(Shown(pageIds), "0010");
  EXPECT_EQ(driver.Bounds("p2"), "0 30 300 120");
  // The release raises the tab's command.
  EXPECT_EQ(page->Names(), std::vector<std::string>{"tab2"});

  // Pressing the selected tab again keeps it selected (the toggle is overridden).
  driver.Click(130, 10);
  EXPECT_EQ(tabs->GetSelectedIndex(), 2);
  EXPECT_EQ(Pressed(tabIds), "0010");
  EXPECT_EQ(Shown(pageIds), "0010");

  // Back to the first one.
  driver.Click(10, 10);
  EXPECT_EQ(Pressed(tabIds), "1000");
  EXPECT_EQ(Shown(pageIds), "1000");
  EXPECT_EQ(driver.Bounds("p0"), "0 30 300 120");
}

TEST_F(TabBoxPage, DisabledTabsAndOtherButtonsDoNotSelect) {
  driver.Click(190, 10);  // t3 is disabled
  EXPECT_EQ(tabs->GetSelectedIndex(), 0);
  EXPECT_EQ(Shown(pageIds), "1000");
  driver.PointerDown(70, 10, 1);  // right button on t1
  driver.PointerUp(70, 10, 1);
  EXPECT_EQ(tabs->GetSelectedIndex(), 0);
  EXPECT_EQ(Pressed(tabIds), "1000");
}

TEST_F(TabBoxPage, SelectedIndexCountsVisibleTabsAndPagesByPosition) {
  // The description's selectedIndex 1 skips the hidden second tab: the third tab and page.
  EXPECT_EQ(gapped->GetSelectedIndex(), 1);
  EXPECT_EQ(Pressed({"g0", "g1", "g2"}), "001");
  EXPECT_EQ(Shown({"q0", "q1", "q2"}), "001");
  EXPECT_EQ(driver.Bounds("q2"), "0 190 300 70");

  const struct {
    const char* value;
    int32_t expected;
    const char* pressed;
    const char* shown;
  } cases[] = {
      {"0", 0, "1000", "1000"},   {"3", 3, "0001", "0001"},   {"2", 2, "0010", "0010"},
      {"4", -1, "0000", "0000"},  {"-1", -1, "0000", "0000"}, {"junk", 0, "1000", "1000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    tabs->SetAttribute("selectedIndex", c.value);
    driver.Layout();
    EXPECT_EQ(tabs->GetSelectedIndex(), c.expected);
    EXPECT_EQ(Pressed(tabIds), c.pressed);
    EXPECT_EQ(Shown(pageIds), c.shown);
  }
  // A hidden tab keeps its state through a selection.
  driver.Find("t1")->visible = false;
  driver.Find("t1")->pressed = 1;
  tabs->SetSelectedIndex(1);  // now t2
  EXPECT_EQ(Pressed(tabIds), "0110");
  EXPECT_EQ(Shown(pageIds), "0010");
  EXPECT_EQ(tabs->GetSelectedIndex(), 1);
}

TEST_F(TabBoxPage, TabBoxWithoutExactlyRowAndStackIgnoresSelection) {
  EXPECT_EQ(odd->buttonsRow, nullptr);
  EXPECT_EQ(odd->pagesStack, nullptr);
  EXPECT_EQ(odd->GetSelectedIndex(), -1);
  odd->SetAttribute("selectedIndex", "1");
  EXPECT_EQ(odd->GetAttribute("selectedIndex"), "-1");
  EXPECT_EQ(Pressed({"o0", "o1"}), "00");
  // Its tabs still press as toggles but select nothing.
  TVOZADEzarerElement* o1 = driver.Find("o1");
  o1->OnMouseDown(0, 0, 0, 0);
  EXPECT_EQ(odd->GetSelectedIndex(), -1);
}

TEST_F(TabBoxPage, SelectionSetInCodeIsReadFromThePressedFlags) {
  driver.Find("t0")->pressed = 0;
  driver.Find("t2")->pressed = 1;
  driver.Find("t3")->pressed = 1;
  EXPECT_EQ(tabs->GetSelectedIndex(), 2);
  driver.Find("t2")->pressed = 0;
  driver.Find("t3")->pressed = 0;
  EXPECT_EQ(tabs->GetSelectedIndex(), -1);
}

TEST_F(TabBoxPage, RemovedRowOrStackIsForgotten) {
  tabs->RemoveChild(driver.Find("stack"));
  EXPECT_EQ(tabs->pagesStack, nullptr);
  tabs->SetSelectedIndex(1);
  EXPECT_EQ(tabs->GetSelectedIndex(), 1);
  tabs->RemoveChild(driver.Find("row"));
  EXPECT_EQ(tabs->buttonsRow, nullptr);
  tabs->SetSelectedIndex(0);
  EXPECT_EQ(tabs->GetSelectedIndex(), -1);
}

TEST_F(TabBoxPage, CompiledPageKeepsTheSelection) {
  driver.Click(70, 10);  // t1
  ASSERT_EQ(tabs->GetSelectedIndex(), 1);
  const std::vector<char> bytes = PageDriver::Compile(*page);
  DriverPage* again = driver.Show("pageTabs", &bytes);
  ASSERT_NE(again, nullptr);
  auto* copy = dynamic_cast<TVOZADEzarerElementTabBox*>(again->FindById("tabs", false));
  auto* gappedCopy = dynamic_cast<TVOZADEzarerElementTabBox*>(again->FindById("gapped", false));
  auto* oddCopy = dynamic_cast<TVOZADEzarerElementTabBox*>(again->FindById("odd", false));
  ASSERT_TRUE(copy && gappedCopy && oddCopy);
  EXPECT_EQ(copy->GetSelectedIndex(), 1);
  EXPECT_TRUE(again->FindById("p1", false)->IsShown());
  EXPECT_FALSE(again->FindById("p0", false)->IsShown());
  EXPECT_EQ(gappedCopy->GetSelectedIndex(), 1);
  EXPECT_TRUE(again->FindById("q2", false)->IsShown());
  EXPECT_EQ(oddCopy->GetSelectedIndex(), -1);
  EXPECT_TRUE(dynamic_cast<TVOZADEzarerElementTabBoxButton*>(again->FindById("t0", false))->autoPress);
}

TEST(TabBoxParts, ConstructorsSetTheirDefaults) {
  TVOZADEzarerElementTabBox box;
  TVOZADEzarerElementTabBoxButtons row;
  TVOZADEzarerElementTabBoxButton tab;
  TVOZADEzarerElementTabBoxPages stack;
  TVOZADEzarerElementTabBoxPage tabPage;
  EXPECT_EQ(box.tag, "tabbox");
  EXPECT_EQ(box.flex, 1);
  EXPECT_EQ(box.GetSelectedIndex(), -1);
  box.SetSelectedIndex(0);  // no row: nothing
  EXPECT_EQ(row.tag, "tabboxbuttons");
  EXPECT_EQ(row.layout, TVOZADEzarerBoxLayout::Horizontal);
  EXPECT_EQ(tab.tag, "tabboxbutton");
  EXPECT_TRUE(tab.autoPress);
  EXPECT_FALSE(tab.isFocusable);
  EXPECT_EQ(stack.tag, "tabboxpages");
  EXPECT_EQ(stack.layout, TVOZADEzarerBoxLayout::CardHorizontal);
  EXPECT_EQ(stack.flex, 1);
  EXPECT_EQ(tabPage.tag, "tabboxpage");
}

}  // namespace
