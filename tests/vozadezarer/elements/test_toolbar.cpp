// The tool bar through the page driver: its more button and overflow menu at several widths
// with a separator among the buttons, the way buttons come back, the more button's taps, the
// right-packed hit area and ClearButtons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/ElementMenu.h"
#include "elements/ElementMenuItem.h"
#include "elements/ElementToolBar.h"
#include "kit/PageDriver.h"

namespace {

// The ids of a box's children, space-separated, hidden ones in brackets; the more button
// (made by code, without an id) as "more".
std::string Ids(TVOZADEzarerElementBox* box, const TVOZADEzarerElement* more = nullptr) {
  std::string out;
  for (int32_t i = 0; box && i < box->childElements.Count(); i++) {
    TVOZADEzarerElement* e = box->childElements.Get(i);
    const std::string id = e == more ? "more" : e->id.c_str();
    if (!out.empty()) out += ' ';
    out += e->visible ? id : "[" + id + "]";
  }
  return out;
}

class ToolBarTest : public ::testing::Test {
 protected:
  ToolBarTest() : driver(std::string(ONDREL_FIXTURES) + "/menus/skins") {
    driver.SetScreen(300, 400, 1.0f);
    page = driver.Show("pageMenus");
    bar = dynamic_cast<TVOZADEzarerElementToolBar*>(driver.Find("bar"));
  }
  TVOZADEzarerElementMenu* Overflow() {
    return bar->moreButton ? dynamic_cast<TVOZADEzarerElementMenu*>(bar->moreButton->childElements.Get(0)) : nullptr;
  }
  // The bar's row.
  std::string Row() { return Ids(bar, bar->moreButton); }

  PageDriver driver;
  DriverPage* page = nullptr;
  TVOZADEzarerElementToolBar* bar = nullptr;
};

TEST_F(ToolBarTest, OverflowAtSeveralWidths) {
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->moreButton, nullptr);
  ASSERT_NE(Overflow(), nullptr);
  // The row needs 4 x 40 + the separator (2 + a right margin of 1) = 163 pixels.
  const struct {
    int32_t width;
    const char* row;
    const char* menu;
  } cases[] = {
      {300, "[more] b1 b2 sep1 b3 b4", ""},
      {163, "[more] b1 b2 sep1 b3 b4", ""},
      {162, "more sep1 b3 b4", "b2 b1"},
      {123, "more sep1 b3 b4", "b2 b1"},
      {122, "more b3 b4", "sep1 b2 b1"},
      {119, "more b4", "b3 sep1 b2 b1"},
      {10, "more b4", "b3 sep1 b2 b1"},  // two children: the last button stays
      {300, "[more] b1 b2 sep1 b3 b4", ""},
  };
  for (const auto& c : cases) {
    bar->SetBounds(0, 0, c.width, 30);
    EXPECT_EQ(Row(), c.row) << c.width;
    EXPECT_EQ(Ids(Overflow()), c.menu) << c.width;
    for (int32_t i = 0; i < Overflow()->childElements.Count(); i++) {
      TVOZADEzarerElement* entry = Overflow()->childElements.Get(i);
      EXPECT_EQ(entry->parent, Overflow());
      if (auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(entry)) {
        EXPECT_TRUE(item->showLabel);
        EXPECT_FALSE(item->inToolBar);
      }
    }
    for (int32_t i = 0; i < bar->childElements.Count(); i++) {
      EXPECT_EQ(bar->childElements.Get(i)->parent, bar);
      if (auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(bar->childElements.Get(i))) {
        EXPECT_FALSE(item->showLabel);
        EXPECT_TRUE(item->inToolBar);
      }
    }
  }
  // Buttons moved into the menu still count in the preferred width (by their width only,
  // without their margins).
  bar->SetBounds(0, 0, 100, 30);
  EXPECT_EQ(bar->GetPreferredWidth(-1), 4 * 40 + 2);
  bar->SetBounds(0, 0, 300, 30);
  EXPECT_EQ(bar->GetPreferredWidth(-1), 4 * 40 + 2 + 1);
}

TEST_F(ToolBarTest, MoreButtonOpensTheOverflowBelowAndASecondTapClosesIt) {
  driver.SetScreen(150, 400, 1.0f);
  driver.Layout();
  ASSERT_TRUE(bar->moreButton->visible);
  TVOZADEzarerRect more;
  bar->moreButton->GetAbsoluteRect(more);
  const int32_t x = more.left + 5, y = more.top + 5;
  driver.Click(x, y);
  ASSERT_TRUE(bar->IsOverflowMenuOpen());
  TVOZADEzarerElementMenu* menu = Overflow();
  EXPECT_GE(menu->top, more.bottom - 3);  // below the button
  EXPECT_EQ(menu->left, more.left);

  // The press outside the popups closed them; the release on the button does not reopen.
  driver.engine.OnMouseDown(x, y, 0, 0.0);
  page->CloseAllPopups();
  driver.engine.popupsClosed = true;
  page->pressedElement = bar->moreButton;
  bar->moreButton->OnMouseDown(5, 5, 0, 0);
  driver.PointerUp(x, y);
  EXPECT_FALSE(bar->IsOverflowMenuOpen());
  driver.engine.popupsClosed = false;

  // A relayout while it is open opens it again.
  driver.Click(x, y);
  ASSERT_TRUE(bar->IsOverflowMenuOpen());
  driver.Layout();
  EXPECT_TRUE(bar->IsOverflowMenuOpen());
}

// A tool bar's buttons are controls of the page: Left and Right move between them (over the
// separator), Down leaves the bar for the page below it, Tab goes on in reading order, and
// Return runs the focused button. In the overflow menu (a popup) the arrows stay among its
// entries, and Tab walks them.
TEST_F(ToolBarTest, TheArrowsMoveBetweenTheButtonsAndOutOfTheBar) {
  page->SetFocusedElement(driver.Find("b1"), true);
  driver.Key(39);
  EXPECT_EQ(page->focusedElement, driver.Find("b2"));
  driver.Key(39);
  EXPECT_EQ(page->focusedElement, driver.Find("b3"));
  driver.Key(37);
  EXPECT_EQ(page->focusedElement, driver.Find("b2"));
  driver.Key(9);
  EXPECT_EQ(page->focusedElement, driver.Find("b3"));
  page->received.clear();
  driver.Key(13);
  EXPECT_EQ(page->Names(), std::vector<std::string>{"cmdB3"});
  driver.Key(40);
  EXPECT_EQ(page->focusedElement, driver.Find("body"));

  driver.SetScreen(150, 400, 1.0f);
  driver.Layout();
  ASSERT_TRUE(bar->moreButton->visible);
  bar->moreButton->OpenSubMenu(0, 0);
  ASSERT_TRUE(bar->IsOverflowMenuOpen());
  TVOZADEzarerElement* first = page->focusedElement;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->parent, Overflow());
  driver.Key(39);
  EXPECT_EQ(page->focusedElement, first);
  driver.Key(9);
  ASSERT_NE(page->focusedElement, nullptr);
  EXPECT_EQ(page->focusedElement->parent, Overflow());
  EXPECT_NE(page->focusedElement, first);
  driver.Key(38);
  EXPECT_EQ(page->focusedElement, first);
  driver.Key(40);
  EXPECT_EQ(page->focusedElement->parent, Overflow());
  EXPECT_NE(page->focusedElement, first);
}

TEST_F(ToolBarTest, RightPackedBarIsNotHitLeftOfItsButtons) {
  TVOZADEzarerRect first;
  driver.Find("b1")->GetAbsoluteRect(first);
  ASSERT_GT(first.left, 0);
  EXPECT_EQ(bar->HitTest(first.left - 1, 5), nullptr);
  EXPECT_EQ(bar->HitTest(first.left + 1, 5), driver.Find("b1"));
}

TEST_F(ToolBarTest, ClearButtonsThenNewButtonsGiveANewMoreButton) {
  bar->SetBounds(0, 0, 100, 30);
  bar->ClearButtons();
  EXPECT_EQ(bar->moreButton, nullptr);
  EXPECT_EQ(bar->childElements.Count(), 0);
  bar->SetBounds(0, 0, 100, 30);  // an empty bar: no more button
  EXPECT_EQ(bar->moreButton, nullptr);
  EXPECT_EQ(bar->width, 100);
  for (int32_t i = 0; i < 3; i++) {
    auto* item = new TVOZADEzarerElementMenuItem;
    item->minimumWidth = item->maximumWidth = 40;
    bar->AddChild(item, nullptr, nullptr);
  }
  bar->SetBounds(0, 0, 100, 30);
  ASSERT_NE(bar->moreButton, nullptr);
  EXPECT_TRUE(bar->moreButton->visible);
  EXPECT_EQ(Overflow()->childElements.Count(), 2);
  EXPECT_EQ(bar->childElements.Count(), 2);
}

TEST_F(ToolBarTest, TheOnlyButtonNeverMovesIntoTheOverflowMenu) {
  bar->ClearButtons();
  auto* item = new TVOZADEzarerElementMenuItem;
  item->id = "only";
  item->minimumWidth = item->maximumWidth = 40;
  bar->AddChild(item, nullptr, nullptr);
  for (const int32_t width : {10, 300, 10}) {
    bar->SetBounds(0, 0, width, 30);  // right-packed: at 10 pixels the button starts left of 0
    ASSERT_NE(bar->moreButton, nullptr);
    EXPECT_EQ(Row(), "[more] only") << width;
    EXPECT_EQ(Overflow()->childElements.Count(), 0) << width;
    EXPECT_FALSE(item->showLabel);
    EXPECT_TRUE(item->inToolBar);
  }
}

TEST_F(ToolBarTest, OverflowStopsAtAChildThatIsNoButton) {
  bar->ClearButtons();
  auto* box = new TVOZADEzarerElementBox;
  box->minimumWidth = box->maximumWidth = 80;
  bar->AddChild(box, nullptr, nullptr);
  for (int32_t i = 0; i < 2; i++) {
    auto* item = new TVOZADEzarerElementMenuItem;
    item->minimumWidth = item->maximumWidth = 40;
    bar->AddChild(item, nullptr, nullptr);
  }
  bar->SetBounds(0, 0, 60, 30);  // ends instead of looping
  EXPECT_EQ(bar->childElements.Get(1), box);
  EXPECT_EQ(Overflow()->childElements.Count(), 0);
}

TEST_F(ToolBarTest, FixedScaleLeavesTheBarAlone) {
  driver.engine.fixedScale = true;
  bar->SetBounds(0, 0, 10, 30);
  driver.engine.fixedScale = false;
  EXPECT_EQ(Ids(Overflow()), "");
}

TEST_F(ToolBarTest, AttributesScaleAndReadBack) {
  driver.engine.configuration.skinScale = 2.0f;
  bar->SetAttribute("paddingSubMenu", "3");
  bar->SetAttribute("marginTopSubMenu", "4");
  bar->SetAttribute("onHideCommand", "notForBars");
  EXPECT_EQ(bar->paddingSubMenu, 6);
  EXPECT_EQ(bar->marginTopSubMenu, 8);
  EXPECT_TRUE(bar->onHideCommand.IsEmpty());
  EXPECT_STREQ(bar->GetAttribute("href").c_str(), "");
}

}  // namespace
