// The repeater and its rows through a page loaded by the page driver: the selected row (by
// index, by focus when painting and when pressed), rows measured and drawn by callbacks,
// scrolling to the end, the release reaching an owner (and nothing else), repeaters without
// rows and the compiled record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/ElementRepeater.h"
#include "elements/ElementVScrollBar.h"
#include "kit/PageDriver.h"
#include "RecordingDC.h"

namespace {

const std::string kRepeaterSkins = std::string(ONDREL_FIXTURES) + "/controls/tabboxskins";

// A container that answers row releases, as the application's chat control does.
class RowOwner : public TVOZADEzarerElementBox, public TVOZADEzarerRepeaterOwner {
 public:
  struct Release {
    int32_t row, x, y;
  };
  void OnRowClick(int32_t row, int32_t x, int32_t y) override { releases.push_back({row, x, y}); }
  std::vector<Release> releases;
};

class RepeaterPage : public ::testing::Test {
 protected:
  void SetUp() override {
    driver.SetScreen(320, 400, 1.0f);
    page = driver.Show("pageRepeaters");
    ASSERT_NE(page, nullptr);
    list = Repeater("list");
    shortList = Repeater("short");
    empty = Repeater("empty");
    ASSERT_TRUE(list && shortList && empty);
  }
  TVOZADEzarerElementRepeater* Repeater(const char* id) {
    return dynamic_cast<TVOZADEzarerElementRepeater*>(driver.Find(id));
  }
  TVOZADEzarerElementRepeaterItem* Row(const char* id) {
    return dynamic_cast<TVOZADEzarerElementRepeaterItem*>(driver.Find(id));
  }
  // "1" for each row of list that carries the focus mark.
  std::string Marks() {
    std::string out;
    for (int32_t i = 0; i < list->childElements.Count(); i++) out += list->childElements.Get(i)->focusMark ? '1' : '0';
    return out;
  }

  PageDriver driver{kRepeaterSkins};
  DriverPage* page = nullptr;
  TVOZADEzarerElementRepeater* list = nullptr;
  TVOZADEzarerElementRepeater* shortList = nullptr;
  TVOZADEzarerElementRepeater* empty = nullptr;
};

TEST_F(RepeaterPage, SelectedIndexIsHeldToTheRows) {
  EXPECT_EQ(list->GetSelectedIndex(), -1);
  const struct {
    int32_t set, expected;
  } cases[] = {{10, 4}, {2, 2}, {0, 0}, {-3, -1}, {4, 4}, {5, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    list->SetSelectedIndex(c.set);
    EXPECT_EQ(list->GetSelectedIndex(), c.expected);
  }
  // Rows removed under a selection: it no longer names a row.
  list->RemoveChild(driver.Find("row4"));
  EXPECT_EQ(list->GetSelectedIndex(), -1);
  // No rows: nothing can be selected.
  empty->SetSelectedIndex(3);
  EXPECT_EQ(empty->GetSelectedIndex(), -1);
  empty->SetSelectedIndex(0);
  EXPECT_EQ(empty->GetSelectedIndex(), -1);
}

TEST_F(RepeaterPage, PaintSelectsTheFocusedRowAndDrawsItFocused) {
  list->SetSelectedIndex(0);
  page->SetFocusedElement(driver.Find("row2"));
  driver.Paint();
  EXPECT_EQ(list->GetSelectedIndex(), 2);
  EXPECT_EQ(Marks(), "00100");
  // Focus elsewhere: the row stays selected and still paints in the focus state.
  page->SetFocusedElement(driver.Find("other"));
  driver.Paint();
  EXPECT_EQ(list->GetSelectedIndex(), 2);
  EXPECT_EQ(Marks(), "00100");
  EXPECT_EQ(Row("row2")->GetPaintState(), TVOZADEzarerElement::kStateFocus);
  EXPECT_EQ(Row("row1")->GetPaintState(), TVOZADEzarerElement::kStateNormal);
  // A selection set in code moves the mark at the next paint.
  list->SetSelectedIndex(4);
  driver.Paint();
  EXPECT_EQ(Marks(), "00001");
  // Rows, white and borderless by default.
  EXPECT_TRUE(Row("row0")->isFocusable);
  EXPECT_EQ(Row("row0")->backgrounds[TVOZADEzarerElement::kStateNormal].kind, TVOZADEzarerBackground::Colour);
  EXPECT_EQ(list->borders[TVOZADEzarerElement::kStateFocus].style, TVOZADEzarerBorder::None);
}

TEST_F(RepeaterPage, PressingARowSelectsIt) {
  driver.PointerDown(20, 45);  // row1
  EXPECT_EQ(list->GetSelectedIndex(), 1);
  EXPECT_TRUE(Row("row1")->IsFocused());
  driver.PointerUp(20, 45);  // no owner: the release goes nowhere
  EXPECT_EQ(list->GetSelectedIndex(), 1);
  Row("row1")->pressed = 1;
  bool handled = false;
  Row("row1")->OnMouseUp(0, 0, 0, handled);
  EXPECT_EQ(Row("row1")->pressed, 0);
}

TEST_F(RepeaterPage, CallbacksMeasureAndDrawRows) {
  struct Sizes {
    int32_t height;
    bool answer;
    int32_t askedWidth = -2;
  };
  const auto measure = [](void* data, TVOZADEzarerElementRepeaterItem*, int32_t width, int32_t& height) {
    auto* sizes = static_cast<Sizes*>(data);
    sizes->askedWidth = width;
    height = sizes->height;
    return sizes->answer;
  };
  const struct {
    int32_t height;
    bool answer;
    int32_t expected;
  } cases[] = {{55, true, 55}, {0, true, 0}, {55, false, 30}};
  TVOZADEzarerElementRepeaterItem* row = Row("row0");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    Sizes sizes{c.height, c.answer};
    row->heightCallback = measure;
    row->heightUserData = &sizes;
    EXPECT_EQ(row->GetPreferredHeight(120), c.expected);
    EXPECT_EQ(sizes.askedWidth, 120);
    row->heightCallback = nullptr;
  }

  struct Drawn {
    TVOZADEzarerElementRepeaterItem* item = nullptr;
    IDC* idc = nullptr;
    int32_t rect[5] = {0, 0, 0, 0, -1};
    int32_t calls = 0;
  } drawn;
  row = Row("row1");
  row->paintUserData = &drawn;
  row->paintCallback = [](void* data, TVOZADEzarerElementRepeaterItem* item, IDC* idc, int32_t l, int32_t t, int32_t r,
                          int32_t b, int32_t reserved) {
    auto* d = static_cast<Drawn*>(data);
    d->item = item;
    d->idc = idc;
    const int32_t values[5] = {l, t, r, b, reserved};
    for (int32_t i = 0; i < 5; i++) d->rect[i] = values[i];
    d->calls++;
  };
  RecordingDC dc;
  row->Paint(&dc, 5, 7);
  EXPECT_EQ(drawn.calls, 1);
  EXPECT_EQ(drawn.item, row);
  EXPECT_EQ(drawn.idc, &dc);
  const int32_t expected[5] = {5 + row->left, 7 + row->top, 5 + row->left + row->width, 7 + row->top + row->height, 0};
  for (int32_t i = 0; i < 5; i++) EXPECT_EQ(drawn.rect[i], expected[i]) << i;
  EXPECT_EQ(row->top, 30);
  EXPECT_TRUE(dc.Calls().empty());  // the callback draws the whole row
  // Without a callback the row paints as a box (its white background).
  row->paintCallback = nullptr;
  row->Paint(&dc, 5, 7);
  EXPECT_FALSE(dc.Calls().empty());
  EXPECT_EQ(drawn.calls, 1);
}

TEST_F(RepeaterPage, ScrollToEndDependsOnTheBar) {
  ASSERT_TRUE(list->scrollBar && shortList->scrollBar);
  EXPECT_TRUE(list->scrollBar->visible);
  EXPECT_FALSE(shortList->scrollBar->visible);
  shortList->scrollBar->scrollOffset = 40.0f;
  shortList->ScrollToEnd();
  EXPECT_EQ(shortList->scrollBar->scrollOffset, 0.0f);
  list->ScrollToEnd();
  EXPECT_EQ(list->scrollBar->scrollOffset, 999999.0f);
  list->scrollBar->ClampOffset();
  EXPECT_EQ(list->scrollBar->scrollOffset, 50.0f);  // five rows of 30 in a window of 100
  empty->ScrollToEnd();
  EXPECT_EQ(empty->scrollBar->scrollOffset, 0.0f);
}

TEST_F(RepeaterPage, ReleaseReachesAnOwnerWithTheVisiblePosition) {
  auto* owner = new RowOwner;
  owner->SetAttribute("left", "10");
  owner->SetAttribute("top", "150");
  owner->SetAttribute("width", "200");
  owner->SetAttribute("height", "100");
  page->AddChild(owner, nullptr, nullptr);
  auto* repeater = new TVOZADEzarerElementRepeater;
  repeater->id = "chat";
  owner->AddChild(repeater, nullptr, nullptr);
  for (int32_t i = 0; i < 5; i++) {
    auto* row = new TVOZADEzarerElementRepeaterItem;
    row->minimumHeight = 30;
    repeater->AddChild(row, nullptr, nullptr);
  }
  shortList->visible = false;  // the owner lies over it
  empty->visible = false;
  driver.Layout();
  ASSERT_EQ(driver.Bounds("chat"), "10 150 200 100");
  ASSERT_TRUE(repeater->scrollBar && repeater->scrollBar->visible);
  driver.Paint();
  EXPECT_EQ(repeater->lastPaintTop, 150);

  // Row 1 at 15 pixels into it: the owner gets the row, x and the window's top plus the
  // position within the window.
  driver.Click(20, 150 + 45);
  ASSERT_EQ(owner->releases.size(), 1u);
  EXPECT_EQ(owner->releases[0].row, 1);
  EXPECT_EQ(owner->releases[0].x, 10);
  EXPECT_EQ(owner->releases[0].y, 150 + 45);

  // Scrolled by 30: the same spot is row 2 and the same visible position.
  repeater->scrollBar->scrollOffset = 30.0f;
  driver.Paint();
  driver.Click(20, 150 + 45);
  ASSERT_EQ(owner->releases.size(), 2u);
  EXPECT_EQ(owner->releases[1].row, 2);
  EXPECT_EQ(owner->releases[1].y, 150 + 45);

  // Without a selected row the owner hears nothing.
  repeater->SetSelectedIndex(-1);
  bool handled = false;
  repeater->OnMouseUp(5, 5, 0, handled);
  EXPECT_EQ(owner->releases.size(), 2u);
}

TEST_F(RepeaterPage, ReleasePositionCountsTheRepeatersOwnTop) {
  auto* owner = new RowOwner;
  owner->SetAttribute("left", "10");
  owner->SetAttribute("top", "150");
  owner->SetAttribute("width", "200");
  owner->SetAttribute("height", "100");
  page->AddChild(owner, nullptr, nullptr);
  auto* header = new TVOZADEzarerElementBox;  // puts the repeater 20 pixels into its owner
  header->minimumHeight = header->maximumHeight = 20;
  owner->AddChild(header, nullptr, nullptr);
  auto* repeater = new TVOZADEzarerElementRepeater;
  repeater->id = "chat";
  owner->AddChild(repeater, nullptr, nullptr);
  for (int32_t i = 0; i < 5; i++) {
    auto* row = new TVOZADEzarerElementRepeaterItem;
    row->minimumHeight = 30;
    repeater->AddChild(row, nullptr, nullptr);
  }
  shortList->visible = false;
  empty->visible = false;
  driver.Layout();
  ASSERT_EQ(driver.Bounds("chat"), "10 170 200 80");
  ASSERT_TRUE(repeater->scrollBar && repeater->scrollBar->visible);
  for (const float offset : {0.0f, 30.0f}) {
    repeater->scrollBar->scrollOffset = offset;
    driver.Paint();
    driver.Click(20, 170 + 45);
    ASSERT_FALSE(owner->releases.empty());
    EXPECT_EQ(owner->releases.back().row, offset == 0.0f ? 1 : 2);
    EXPECT_EQ(owner->releases.back().y, 170 + 45) << offset;
  }
}

TEST_F(RepeaterPage, RepeaterWithoutRowsPaintsAndTakesPointerEvents) {
  page->SetFocusedElement(driver.Find("other"));
  driver.Paint();
  driver.Click(20, 240);
  EXPECT_EQ(empty->GetSelectedIndex(), -1);
  EXPECT_EQ(empty->selectedIndex, -1);
}

TEST_F(RepeaterPage, CompiledPageAndCopiesKeepTheSelection) {
  list->SetSelectedIndex(3);
  const std::vector<char> bytes = PageDriver::Compile(*page);
  DriverPage* again = driver.Show("pageRepeaters", &bytes);
  ASSERT_NE(again, nullptr);
  auto* copy = dynamic_cast<TVOZADEzarerElementRepeater*>(again->FindById("list", false));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetSelectedIndex(), 3);
  EXPECT_EQ(copy->layout, TVOZADEzarerBoxLayout::VerticalScroll);
  ASSERT_EQ(copy->childElements.Count(), 5);
  EXPECT_NE(dynamic_cast<TVOZADEzarerElementRepeaterItem*>(copy->childElements.Get(0)), nullptr);
  EXPECT_EQ(dynamic_cast<TVOZADEzarerElementRepeater*>(again->FindById("empty", false))->GetSelectedIndex(), -1);

  TVOZADEzarerElementRepeater clone;
  clone.CopyFrom(list);
  EXPECT_EQ(clone.selectedIndex, 3);
}

}  // namespace
