// List box input: taps that select and choose, check boxes and images of the selected row,
// the selection keys, scrolling a row into view, and hostile lists (no rows, removed rows,
// zero sizes, thousands of rows).
#include <gtest/gtest.h>

#include "test_listbox_kit.h"

namespace {

// ---- pointer ----

TEST_F(ListFixture, OneTapSelectsTheRowAndChoosesIt) {
  ListBox* list = Show("pageList", "list");
  AddRows(list, 4);
  Relayout();
  driver.Paint();
  driver.PointerDown(100, 45);
  EXPECT_EQ(list->selectedIndex, 1);
  EXPECT_EQ(list->pressed, 1);
  driver.PointerUp(100, 45);
  EXPECT_EQ(list->pressed, 0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].name, "listboxSelectedIndexChanged");
  EXPECT_EQ(seen[0].x, -1);  // raised by the press
  EXPECT_EQ(seen[1].name, "rowChosen");
  EXPECT_EQ(seen[1].x, 100);  // at the tap's screen position
  EXPECT_EQ(seen[1].y, 45);

  // Released over another row: the press selected, nothing is chosen.
  seen.clear();
  driver.PointerDown(100, 95);
  driver.PointerUp(100, 10);
  EXPECT_EQ(list->selectedIndex, 3);
  EXPECT_EQ(TakeNames(), std::vector<std::string>{"listboxSelectedIndexChanged"});

  // With raiseCommandOnMouseDown off a tap only selects.
  list->raiseCommandOnMouseDown = false;
  driver.Click(100, 15);
  EXPECT_EQ(list->selectedIndex, 0);
  EXPECT_EQ(TakeNames(), std::vector<std::string>{"listboxSelectedIndexChanged"});

  // Disabled rows and the empty space below the rows are not hit.
  list->raiseCommandOnMouseDown = true;
  list->items.At(2)->enabled = false;
  driver.Click(100, 75);
  driver.Click(100, 150);
  EXPECT_EQ(list->selectedIndex, 0);
  EXPECT_TRUE(seen.empty());
}

TEST_F(ListFixture, TheSelectedRowsCheckBoxAndImageRaiseTheirOwnCommands) {
  ListBox* list = Show("pageList", "list");
  AddRows(list, 2);
  list->items.At(0)->showCheck = true;
  list->items.At(1)->level = 2;
  list->items.At(1)->showCheck = true;
  Relayout();
  driver.Paint();
  EXPECT_EQ(list->indentWidth, 15);  // half a row

  // The check-box zone: x up to level x indent + check-box width (22 by default).
  driver.Click(10, 15);
  EXPECT_EQ(TakeNames(), (std::vector<std::string>{"listboxSelectedIndexChanged", "listBoxElementCheckedUnchecked"}));
  driver.Click(23, 15);
  EXPECT_EQ(TakeNames(), (std::vector<std::string>{"listboxSelectedIndexChanged", "rowChosen"}));
  driver.Click(52, 45);  // level 2: 2 x 15 + 22
  EXPECT_EQ(TakeNames(), (std::vector<std::string>{"listboxSelectedIndexChanged", "listBoxElementCheckedUnchecked"}));

  // A tap on the image of the selected row.
  list->items.At(0)->showCheck = false;
  list->items.At(0)->imageRect = TRectIG(100, 5, 120, 25);
  driver.Click(110, 15);
  EXPECT_EQ(TakeNames(), (std::vector<std::string>{"listboxSelectedIndexChanged", "listBoxElementImageSelected"}));
}

TEST_F(ListFixture, GridAndHorizontalTapsFindTheirCell) {
  ListBox* grid = Show("pageGrid", "grid");
  AddRows(grid, 5);
  Relayout();
  driver.Paint();
  driver.Click(100, 40);  // second column, second grid row
  EXPECT_EQ(grid->selectedIndex, 4);
  EXPECT_EQ(TakeNames(), std::vector<std::string>{"cellChosen"});
  driver.Click(79, 40);  // in the 4-pixel gap: no cell is pressed
  EXPECT_EQ(grid->selectedIndex, 4);

  ListBox* strip = Show("pageHorizontal", "strip");
  AddRows(strip, 3);
  Relayout();
  driver.Paint();
  driver.Click(120, 20);
  EXPECT_EQ(strip->selectedIndex, 2);
  EXPECT_EQ(TakeNames(), std::vector<std::string>{"columnChosen"});
}

TEST_F(ListFixture, AContextMenuSelectsOnlyAtARealPosition) {
  ListBox* list = Show("pageList", "list");
  AddRows(list, 3);
  Relayout();
  driver.Paint();
  bool handled = false;
  list->OnContextMenu(50, 45, handled);
  EXPECT_EQ(list->selectedIndex, 1);
  list->OnContextMenu(0, 0, handled);  // from a key: the selection stays
  EXPECT_EQ(list->selectedIndex, 1);
  EXPECT_TRUE(seen.empty());
}

TEST_F(ListFixture, TheWheelScrollsTheEmbeddedBar) {
  ListBox* list = Show("pageList", "list");
  AddRows(list, 20);
  Relayout();
  ASSERT_TRUE(list->scrollBar.visible);
  list->OnMouseWheel(10, 10, 120);
  EXPECT_GT(list->scrollBar.scrollOffset, 0.0f);
}

// ---- keys ----

struct KeyCase {
  const char* what;
  int32_t from;      // selectedIndex before
  int32_t key;
  int32_t expected;  // selectedIndex after
  bool focusLeaves;  // the focus moved on to the control beyond the list
};

TEST_F(ListFixture, SelectionKeysMoveOverHiddenAndDisabledRows) {
  const KeyCase cases[] = {
      {"down", 0, 40, 1, false},
      {"down skips the disabled row", 1, 40, 3, false},
      {"down skips the hidden row", 3, 40, 5, false},
      {"down from the last row leaves the list for the control below", 7, 40, 7, true},
      {"up skips back", 5, 38, 3, false},
      {"up from the first row stays: no control lies above", 0, 38, 0, false},
      {"down without a chosen row takes the first", -1, 40, 0, false},
      {"up without a chosen row takes the last", -1, 38, 7, false},
      {"left is the page's in list mode: no control lies beside", 3, 37, 3, false},
      {"right is the page's in list mode: no control lies beside", 3, 39, 3, false},
      {"page down with no selection", -1, 34, -1, false},
      {"page up from the end: five steps, then the nearest usable row above", 7, 33, 1, false},
  };
  for (const KeyCase& c : cases) {
    ListBox* list = Show("pageList", "list");
    AddRows(list, 8);
    list->items.At(2)->enabled = false;
    list->items.At(4)->visible = false;
    Relayout();
    page->SetFocusedElement(list, false);
    list->selectedIndex = c.from;
    driver.Key(c.key);
    EXPECT_EQ(list->selectedIndex, c.expected) << c.what;
    EXPECT_EQ(page->focusedElement == list, !c.focusLeaves) << c.what;
  }
}

TEST_F(ListFixture, DownPastTheLastEnabledRowMovesTheFocusOn) {
  ListBox* list = Show("pageList", "list");
  AddRows(list, 3);
  list->items.At(2)->enabled = false;
  Relayout();
  page->SetFocusedElement(list, false);
  list->selectedIndex = 1;
  EXPECT_TRUE(driver.Key(40));
  EXPECT_EQ(page->focusedElement, driver.Find("after"));
}

TEST_F(ListFixture, PageKeysMoveByAViewAndRaiseTheChange) {
  ListBox* list = Show("pageList", "list");
  AddRows(list, 30);
  Relayout();
  page->SetFocusedElement(list, false);
  list->selectedIndex = 0;
  driver.Key(34);  // a view holds 6 rows of 30 pixels: 5 steps
  EXPECT_EQ(list->selectedIndex, 5);
  EXPECT_EQ(TakeNames(), std::vector<std::string>{"listboxSelectedIndexChanged"});
  driver.Key(34);
  EXPECT_EQ(list->selectedIndex, 10);
  EXPECT_GT(list->scrollBar.scrollOffset, 0.0f);
  driver.Key(33);
  EXPECT_EQ(list->selectedIndex, 5);
}

TEST_F(ListFixture, EnterAndSpaceChooseTheSelectedRowOrItsCheckBox) {
  ListBox* list = Show("pageList", "list");
  AddRows(list, 3);
  Relayout();
  page->SetFocusedElement(list, false);
  list->selectedIndex = 1;
  driver.KeyDown(13);
  EXPECT_EQ(list->pressed, 1);
  driver.KeyUp(13);
  EXPECT_EQ(list->pressed, 0);
  EXPECT_EQ(TakeNames(), std::vector<std::string>{"rowChosen"});
  driver.Key(32);
  EXPECT_EQ(TakeNames(), std::vector<std::string>{"rowChosen"});

  // A row with a check box: Space toggles; Enter does so only when the list asks for it.
  list->items.At(1)->showCheck = true;
  driver.Key(32);
  EXPECT_EQ(TakeNames(), std::vector<std::string>{"listBoxElementCheckedUnchecked"});
  driver.Key(13);
  EXPECT_EQ(TakeNames(), std::vector<std::string>{"rowChosen"});
  list->raiseSelectedCheckedUncheckedCommandWhenUncheckedByKey = true;
  driver.Key(13);
  EXPECT_EQ(TakeNames(), std::vector<std::string>{"listBoxElementCheckedUnchecked"});

  // A disabled row is not chosen by Enter.
  list->items.At(1)->enabled = false;
  driver.Key(13);
  EXPECT_TRUE(TakeNames().empty());
}

// ---- scrolling into view ----

TEST_F(ListFixture, EnsureItemVisibleBringsARowIntoTheView) {
  ListBox* list = Show("pageList", "list");
  AddRows(list, 30);  // 900 pixels of rows in a 200-pixel view
  Relayout();
  list->EnsureItemVisible(10);  // becomes the bottom row: rows 5..10 are in view
  EXPECT_FLOAT_EQ(list->scrollBar.scrollOffset, 5 * 30.0f);
  list->EnsureItemVisible(2);  // above the view: becomes the top row
  EXPECT_FLOAT_EQ(list->scrollBar.scrollOffset, 2 * 30.0f);
  list->EnsureItemVisible(4);  // already in view: nothing moves
  EXPECT_FLOAT_EQ(list->scrollBar.scrollOffset, 2 * 30.0f);
  list->EnsureItemVisible(29);  // the last row shows the end of the list exactly
  EXPECT_FLOAT_EQ(list->scrollBar.scrollOffset, 900.0f - 200.0f);
  list->items.At(7)->visible = false;
  list->EnsureItemVisible(7);  // a hidden row: back to the top
  EXPECT_FLOAT_EQ(list->scrollBar.scrollOffset, 0.0f);
}

// ---- hostile lists ----

TEST_F(ListFixture, EmptyListsRemovedRowsAndZeroSizesAreHarmless) {
  ListBox* list = Show("pageList", "list");
  page->SetFocusedElement(list, false);
  // No rows: keys go to the page, taps select nothing.
  for (int32_t key : {38, 40, 33, 34, 37, 39, 13, 32}) driver.Key(key);
  driver.Click(100, 15);
  EXPECT_EQ(list->selectedIndex, -1);
  list->EnsureItemVisible(0);
  list->EnsureItemVisible(-5);

  // Rows removed while one of them was selected: the stale index is left alone, not used.
  AddRows(list, 5);
  Relayout();
  list->selectedIndex = 4;
  list->items.Clear(true);
  AddRows(list, 2);
  Relayout();
  driver.Paint();
  driver.Key(32);
  driver.Key(13);
  driver.Click(100, 15);
  EXPECT_EQ(list->selectedIndex, 0);

  // A list scale of 0 and rows without height.
  list->listScale = 0.0f;
  list->minimumItemHeight = 0;
  list->paddingItem.Clear();
  list->marginItem.Clear();
  Relayout();
  list->itemHeight = 0;  // as a font without height would give
  driver.Paint();
  for (int32_t key : {38, 40, 33, 34}) driver.Key(key);
  list->EnsureItemVisible(1);
  EXPECT_FLOAT_EQ(list->scrollBar.scrollOffset, 0.0f);

  // Grid and horizontal forms with zero widths.
  list->minimumItemWidth = 1;
  list->listScale = 1.0f;
  list->padding.values[TVOZADEzarerPadding::Inner] = -1;  // a cell step of 0
  Relayout();
  driver.Paint();
  driver.Click(10, 10);
  list->showHorizontal = true;
  list->itemWidth = 0;
  Relayout();
  driver.Paint();
  driver.Click(10, 10);
}

TEST_F(ListFixture, TenThousandRowsLayOutPaintAndNavigate) {
  ListBox* list = Show("pageList", "list");
  AddRows(list, 10000);
  Relayout();
  EXPECT_EQ(list->scrollBar.contentHeight, 300000);
  page->SetFocusedElement(list, false);
  list->selectedIndex = 9998;
  driver.Key(40);
  EXPECT_EQ(list->selectedIndex, 9999);
  EXPECT_FLOAT_EQ(list->scrollBar.scrollOffset, 300000.0f - 200.0f);
  driver.Paint();
  EXPECT_EQ(Cell(list->items.At(9999)), "0 170 224 200");
  driver.Click(100, 185);
  EXPECT_EQ(list->selectedIndex, 9999);
}

}  // namespace
