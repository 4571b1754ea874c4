// List box: rows and their reset, layout and row rectangles in list, grid and horizontal
// form, the scroll bar's geometry, row drawing in every state, attributes and the compiled
// record.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "DibIG.h"
#include "IDC.h"
#include "RecordingDC.h"
#include "skin/Configuration.h"
#include "skin/VOZADEzarerXml.h"
#include "kit/test_label_kit.h"
#include "test_listbox_kit.h"

namespace {

// ---- rows ----

TEST(ListBoxRow, ConstructorsAndResetGiveTheDefaults) {
  int owner = 0;
  Row first(&owner);
  EXPECT_EQ(first.ownerData, &owner);
  EXPECT_TRUE(first.text.IsEmpty());
  EXPECT_EQ(first.spare2, -1);
  EXPECT_EQ(first.height, -1);
  EXPECT_EQ(first.textAlign, 4);
  EXPECT_TRUE(first.enabled && first.visible && first.drawContent);
  EXPECT_FALSE(first.checked || first.expanded || first.treeNode || first.showCheck || first.hasDescription ||
               first.moreItems);

  TDibIG image;
  Row second(DString("title"), &image, 77);
  EXPECT_EQ(second.ownerData, nullptr);
  EXPECT_STREQ(second.text.c_str(), "title");
  EXPECT_EQ(second.image, &image);
  EXPECT_EQ(second.userValue, 77);

  // Reset clears everything but the cell rectangle.
  second.cellRect[0] = 5;
  second.level = 3;
  second.checked = true;
  second.description = "more";
  second.imageRect = TRectIG(1, 2, 3, 4);
  second.Reset();
  EXPECT_EQ(second.cellRect[0], 5);
  EXPECT_EQ(second.level, 0);
  EXPECT_FALSE(second.checked);
  EXPECT_TRUE(second.text.IsEmpty() && second.description.IsEmpty());
  EXPECT_EQ(second.image, nullptr);
  EXPECT_EQ(second.imageRect, TRectIG(0, 0, 0, 0));
}

// ---- layout ----

// The theme's colour rules reach the rows' colours as they reach the element's own: a list
// built under a theme that turns its focus green grey has grey focused rows.
TEST_F(ListFixture, TheThemeRecoloursTheRows) {
  const char* text = R"x(<themes><theme name="grey">
      <themerule type="color" color="#008000" replaceby="#606060" />
      <themerule type="color" color="#000080" replaceby="#303030" /></theme></themes>)x";
  std::vector<char> buffer(text, text + std::strlen(text) + 1);
  TVOZADEzarerXml themes;
  themes.Parse(buffer.data());
  DString name("grey");
  ASSERT_TRUE(driver.engine.configuration.theme.Load(&themes, name, ""));
  ListBox* list = Show("pageGrid", "grid");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->backgroundItemFocus.colour.GetRGB(), TColorIG(0x60, 0x60, 0x60).GetRGB());
  EXPECT_EQ(list->backgroundItemFocusH.colour.GetRGB(), TColorIG(0x60, 0x60, 0x60).GetRGB());
  EXPECT_EQ(list->backgroundItem.colour.GetRGB(), TColorIG(0x30, 0x30, 0x30).GetRGB());
  EXPECT_EQ(list->backgroundItemPressed.colour.GetRGB(), TColorIG(0x80, 0x00, 0x00).GetRGB()) << "no rule: kept";
}

TEST_F(ListFixture, ListRowsStackDownTheContentAndTheBarAppearsWhenTheyOverflow) {
  ListBox* list = Show("pageList", "list");
  EXPECT_EQ(driver.Bounds("list"), "0 0 240 200");
  AddRows(list, 3);
  Relayout();
  driver.Paint();
  EXPECT_EQ(list->itemHeight, 30);
  EXPECT_FALSE(list->scrollBar.visible);
  EXPECT_EQ(Cell(list->items.At(0)), "0 0 240 30");
  EXPECT_EQ(Cell(list->items.At(2)), "0 60 240 90");
  // The bar sits at the right edge, over the whole height.
  EXPECT_EQ(list->scrollBar.left, 224);
  EXPECT_EQ(list->scrollBar.height, 200);
  EXPECT_EQ(list->scrollBar.contentHeight, 90);
  EXPECT_EQ(list->scrollBar.viewHeight, 200);

  // Rows of 40: five fill the view exactly (no bar), a sixth needs the bar.
  list->minimumItemHeight = 40;
  AddRows(list, 2);
  Relayout();
  EXPECT_EQ(list->scrollBar.contentHeight, 200);
  EXPECT_FALSE(list->scrollBar.visible);
  AddRows(list, 1);
  Relayout();
  EXPECT_TRUE(list->scrollBar.visible);
  EXPECT_EQ(list->scrollBar.lineStep, 40);  // whole rows: smothScroll is off for lists
  driver.Paint();
  EXPECT_EQ(Cell(list->items.At(5)), "0 200 224 240");  // rows leave room for the bar

  // Scrolled by 25 pixels the rows move up; rows above the view keep their rectangles.
  list->scrollBar.scrollOffset = 25.0f;
  driver.Paint();
  EXPECT_EQ(Cell(list->items.At(0)), "0 -25 224 15");
  EXPECT_EQ(Cell(list->items.At(5)), "0 175 224 215");
}

// Only the rows in view and the first row below it are placed (rows far from the view keep
// their rectangles); a row of its own height further down, whose stacked place brings it and
// the rows after it back into view, is still found.
TEST_F(ListFixture, ALongListPlacesTheRowsInViewWhereverItIsScrolled) {
  ListBox* list = Show("pageList", "list");
  AddRows(list, 2000);
  Relayout();
  list->scrollBar.scrollOffset = 1000 * 30 + 10;
  driver.Paint();
  EXPECT_EQ(Cell(list->items.At(1000)), "0 -10 224 20");
  EXPECT_EQ(Cell(list->items.At(1006)), "0 170 224 200");
  EXPECT_EQ(Cell(list->items.At(1007)), "0 200 224 230");  // the first below the view
  EXPECT_EQ(Cell(list->items.At(5)), "0 0 0 0");
  EXPECT_EQ(Cell(list->items.At(1500)), "0 0 0 0");

  // With a gap of 5 the common rows lie 35 apart, while the rows from one of its own height
  // on are stacked by their heights (30): row 1500 comes back at 45000, beside row 1285.
  list->padding.values[TVOZADEzarerPadding::Inner] = 5;
  list->items.At(1500)->height = 30;
  Relayout();
  list->scrollBar.scrollOffset = 45000;
  driver.Paint();
  EXPECT_EQ(Cell(list->items.At(1286)), "0 10 224 40");
  EXPECT_EQ(Cell(list->items.At(1500)), "0 0 224 30");
  EXPECT_EQ(Cell(list->items.At(1501)), "0 30 224 60");
}

TEST_F(ListFixture, HiddenRowsTakeNoPlaceAndOwnHeightsStackTheRowsAfterThem) {
  ListBox* list = Show("pageList", "list");
  AddRows(list, 4);
  list->padding.values[TVOZADEzarerPadding::Inner] = 5;
  list->items.At(1)->visible = false;
  list->items.At(2)->height = 50;
  Relayout();
  driver.Paint();
  EXPECT_EQ(list->GetVisibleItemCount(), 3);
  EXPECT_EQ(list->GetVisibleItemIndex(1), -1);
  EXPECT_EQ(list->GetVisibleItemIndex(3), 2);
  EXPECT_EQ(list->GetVisibleItemIndex(4), -1);
  EXPECT_EQ(list->GetVisibleItemIndex(-1), -1);
  EXPECT_EQ(Cell(list->items.At(0)), "0 0 240 30");
  EXPECT_EQ(Cell(list->items.At(2)), "0 30 240 80");   // own height: stacked, no inner gap
  EXPECT_EQ(Cell(list->items.At(3)), "0 80 240 110");  // stacked after it
}

TEST_F(ListFixture, GridCellsShareTheWidthAndANarrowGridKeepsOneColumn) {
  ListBox* grid = Show("pageGrid", "grid");
  AddRows(grid, 5);
  Relayout();
  driver.Paint();
  EXPECT_TRUE(grid->IsGridMode());
  EXPECT_EQ(grid->Columns(true), 3);  // floor(240 / (60 + 4))
  EXPECT_EQ(grid->scrollBar.contentHeight, 2 * (30 + 4));
  // Cells of (240 - 2 x 4) / 3 = 77 pixels, 4 apart; the second grid row 34 lower.
  EXPECT_EQ(Cell(grid->items.At(0)), "0 0 77 30");
  EXPECT_EQ(Cell(grid->items.At(1)), "81 0 158 30");
  EXPECT_EQ(Cell(grid->items.At(2)), "162 0 239 30");
  EXPECT_EQ(Cell(grid->items.At(4)), "81 34 158 64");
  EXPECT_EQ(grid->GetPreferredHeight(240), 200);  // the minimum height wins
  grid->minimumHeight = 0;
  EXPECT_EQ(grid->GetPreferredHeight(240), 2 * 34);
  EXPECT_EQ(grid->GetPreferredHeight(100), 5 * 34);  // one column fits
  grid->minimumHeight = 200;

  grid->minimumItemWidth = 500;  // wider than the list: still one column
  Relayout();
  driver.Paint();
  EXPECT_EQ(grid->Columns(true), 1);
  EXPECT_EQ(Cell(grid->items.At(1)), "0 34 240 64");
}

TEST_F(ListFixture, HorizontalColumnsKeepTheirPlaceWhenARowIsHidden) {
  ListBox* strip = Show("pageHorizontal", "strip");
  AddRows(strip, 3);
  strip->items.At(1)->visible = false;
  Relayout();
  driver.Paint();
  EXPECT_FALSE(strip->scrollBar.visible);
  EXPECT_EQ(strip->itemHeight, 40);
  EXPECT_EQ(Cell(strip->items.At(0)), "0 0 50 40");
  EXPECT_EQ(Cell(strip->items.At(2)), "104 0 154 40");  // column 1 left empty
  EXPECT_EQ(strip->GetPreferredHeight(240), 40);
}

// ---- drawing ----

TColorIG PixelAt(PageDriver& driver, int32_t x, int32_t y) {
  return TColorIG(driver.engine.backBuffer.GetBackBuffer().GetPixel(x, y).value & 0xFFFFFFu);
}

TEST_F(ListFixture, RowsAreDrawnInTheStyleOfTheirState) {
  ListBox* list = Show("pageList", "list");
  AddRows(list, 5);
  list->items.At(3)->enabled = false;
  list->selectedIndex = 1;
  Relayout();
  driver.Paint();
  struct Case {
    int32_t row;
    TColorIG colour;
  };
  const Case cases[] = {{0, TColorIG(0, 0, 128)},    // normal
                        {1, TColorIG(0, 128, 0)},    // selected: the focus style without focus
                        {3, TColorIG(128, 128, 0)},  // disabled
                        {4, TColorIG(0, 0, 128)}};
  for (const Case& c : cases) EXPECT_EQ(PixelAt(driver, 5, c.row * 30 + 2).value, c.colour.value) << c.row;
  EXPECT_EQ(PixelAt(driver, 5, 180).value, TColorIG(255, 255, 255).value);  // below the rows: the list's own

  // Pressed (a finger on the selected row): the pressed style.
  list->pressed = 1;
  driver.Paint();
  EXPECT_EQ(PixelAt(driver, 5, 32).value, TColorIG(128, 0, 0).value);
  list->pressed = 0;

  // An empty list paints only its own background.
  list->items.Clear(true);
  list->selectedIndex = -1;
  Relayout();
  driver.Paint();
  EXPECT_FALSE(list->scrollBar.visible);
  EXPECT_EQ(PixelAt(driver, 5, 2).value, TColorIG(255, 255, 255).value);
}

// A 10 x 6 bitmap of one colour.
std::unique_ptr<TDibIG> Bitmap(int32_t w, int32_t h, TColorIG colour) {
  auto bitmap = std::make_unique<TDibIG>();
  EXPECT_TRUE(bitmap->Create(w, h, 32));
  for (int32_t y = 0; y < h; y++)
    for (int32_t x = 0; x < w; x++) bitmap->SetPixel(x, y, colour);
  return bitmap;
}

struct PaintHooks {
  std::vector<std::pair<int32_t, int32_t>> calls;  // (kind, index)
  bool drawDescription = true;
  static bool Hook(void* data, IDC*, const TRectIG&, int32_t kind, int32_t index, bool, bool) {
    auto* self = static_cast<PaintHooks*>(data);
    self->calls.emplace_back(kind, index);
    return self->drawDescription;
  }
};

TEST_F(ListFixture, ARowPlacesItsCheckBoxImageAndTextsAndCallsTheHooks) {
  ListBox* list = Show("pageList", "list");
  auto box = Bitmap(12, 12, TColorIG(10, 20, 30));
  auto image = Bitmap(20, 10, TColorIG(200, 100, 50));
  list->checkBoxBitmap = box.get();
  list->checkBitmap = nullptr;
  list->showCheckBox = true;
  list->paddingItem.values[TVOZADEzarerPadding::Inner] = 3;
  auto* row = new Row(DString("title"), image.get(), 0);
  row->hasDescription = true;
  row->description = "second";
  list->items.Add(row);
  PaintHooks hooks;
  list->callbackData = &hooks;
  list->descriptionPaintCallback = &PaintHooks::Hook;
  list->afterPaintCallback = &PaintHooks::Hook;
  Relayout();

  RecordingDC dc;
  dc.fAncho = 240.0f;
  dc.fAlto = 320.0f;
  ASSERT_TRUE(dc.BeginPaintDBuffer(nullptr, nullptr, -1, 0));
  list->Paint(&dc, 0, 0);
  dc.EndPaintDBuffer();
  // Check box at the left, vertically centred in the 30-pixel row; the image after it and the
  // inner gap, centred too (only the list-wide showDescription keeps it at the top).
  EXPECT_EQ(dc.CallsStartingWith("StretchDIBits_Transparent((0,9,12,21)").size(), 1u);
  EXPECT_EQ(dc.CallsStartingWith("StretchDIBits_Transparent((15,10,35,20)").size(), 1u);
  EXPECT_EQ(row->imageRect, TRectIG(15, 10, 35, 20));
  // Checked, with a mark narrower than its box: the mark over the box, and what follows still
  // starts past the box, not under it.
  auto mark = Bitmap(8, 8, TColorIG(0, 160, 0));
  list->checkBitmap = mark.get();
  row->checked = true;
  dc.ClearCalls();
  ASSERT_TRUE(dc.BeginPaintDBuffer(nullptr, nullptr, -1, 0));
  list->Paint(&dc, 0, 0);
  dc.EndPaintDBuffer();
  EXPECT_EQ(dc.CallsStartingWith("StretchDIBits_Transparent((0,11,8,19)").size(), 1u);
  EXPECT_EQ(row->imageRect, TRectIG(15, 10, 35, 20));
  list->checkBitmap = nullptr;
  row->checked = false;
  // At the row's end (as right to left) the image is centred the same way.
  list->itemImageAlign = 2;
  dc.ClearCalls();
  ASSERT_TRUE(dc.BeginPaintDBuffer(nullptr, nullptr, -1, 0));
  list->Paint(&dc, 0, 0);
  dc.EndPaintDBuffer();
  EXPECT_EQ(row->imageRect.top, 10);
  EXPECT_EQ(row->imageRect.bottom, 20);
  EXPECT_EQ(row->imageRect.Width(), 20);
  list->itemImageAlign = 4;
  list->showDescription = true;
  dc.ClearCalls();
  ASSERT_TRUE(dc.BeginPaintDBuffer(nullptr, nullptr, -1, 0));
  list->Paint(&dc, 0, 0);
  dc.EndPaintDBuffer();
  EXPECT_EQ(row->imageRect, TRectIG(15, 1, 35, 11));
  list->showDescription = false;
  hooks.calls.erase(hooks.calls.begin() + 2, hooks.calls.end());
  // The description hook was asked for row 0, then the after-paint hook for the whole list.
  ASSERT_EQ(hooks.calls.size(), 2u);
  EXPECT_EQ(hooks.calls[0], std::make_pair(1, 0));
  EXPECT_EQ(hooks.calls[1], std::make_pair(0, -1));

  // Without labels the image is centred in the row and clipped to it.
  list->showLabel = false;
  list->showCheckBox = false;
  dc.ClearCalls();
  ASSERT_TRUE(dc.BeginPaintDBuffer(nullptr, nullptr, -1, 0));
  list->Paint(&dc, 0, 0);
  dc.EndPaintDBuffer();
  EXPECT_EQ(dc.CallsStartingWith("StretchDIBits_Transparent((110,10,130,20)").size(), 1u);
}

// A row of several lines makes its font smaller for a word wider than its text box, so that a
// long name is not broken in the middle of a word; never below two thirds of the size. (The
// test engine's letters are half their size wide.)
TEST(ListBoxRowFont, AWordWiderThanTheRowMakesTheFontSmaller) {
  BlockPageDriver driver;
  TVOZADEzarerFontStyle font;
  font.size = 20;
  const struct {
    const char* text;
    int32_t width, size;
  } cases[] = {
      {"Ashanthorpe (Westmark)", 200, 20},  // every word fits
      {"Ashanthorpe (Westmark)", 90, 16},   // eleven letters of 8 px fit 90 px
      {"Ashanthorpe", 40, 13},              // a word that cannot fit: two thirds, then broken
      {"", 90, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
    EXPECT_EQ(ListBox::FontForWords(&driver.engine, font, DString(c.text), c.width).size, c.size);
  }
}

// ---- attributes and the compiled record ----

TEST_F(ListFixture, LengthsFollowTheSkinScaleAndTheListScaleIsHeldTo1_5) {
  ListBox* list = Show("pageScaled", "scaled", 2.0f);
  EXPECT_FLOAT_EQ(list->listScale, 1.5f);
  EXPECT_EQ(list->minimumItemHeight, 30);  // 20 x 1.5
  EXPECT_EQ(list->itemWidth, 60);
  EXPECT_EQ(list->paddingItem.values[TVOZADEzarerPadding::Top], 6);  // x skin scale
  EXPECT_EQ(list->marginItem.values[TVOZADEzarerPadding::Top], 4);
  EXPECT_GE(list->itemHeight, 45);  // 30 x 1.5
  EXPECT_TRUE(list->descriptionFont.bold);
  EXPECT_FALSE(list->scrollBar.showTrackBar);
  EXPECT_EQ(list->scrollBar.resolvedMode, TVOZADEzarerElementVScrollBar::kModeIScroll);
  EXPECT_TRUE(list->showCheckBox);
  EXPECT_EQ(list->showLabelMultilines, 2);
  EXPECT_EQ(list->GetAttribute("href"), DString(""));
}

TEST_F(ListFixture, TheCompiledRecordReadsBackTheSameList) {
  ListBox* list = Show("pageScaled", "scaled");
  list->selectedIndex = 2;
  list->customDraw = true;
  list->showHorizontal = true;
  list->foregroundItemPressed = TColorIG(1, 2, 3);
  list->foregroundItemDisabledDescription = TColorIG(4, 5, 6);
  list->backgroundItemDisabledH.colour = TColorIG(7, 8, 9);
  list->borderItemFocus.Parse("Solid 2 #112233");
  list->onSelectedIndexChangedCommand = "changed";
  list->onSelectedCheckedUncheckedCommand = "checked";
  list->scrollBar.lineStep = 17;
  list->scrollBar.scrollShowFloating = true;
  list->raiseCommandOnMouseDown = false;
  list->minimumItemWidth = 33;
  list->raiseSelectedCheckedUncheckedCommandWhenUncheckedByKey = true;
  list->descriptionFont.size = 19;
  const std::vector<char> bytes = PageDriver::Compile(*page);

  ListBox* copy = Show("pageScaled", "scaled");
  (void)copy;
  page = driver.Show("pageScaled", &bytes);
  auto* read = dynamic_cast<ListBox*>(driver.Find("scaled"));
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read, list);
  EXPECT_TRUE(driver.engine.errorMessages.empty());
  EXPECT_EQ(read->selectedIndex, 2);
  EXPECT_TRUE(read->customDraw && read->showHorizontal && read->showCheckBox);
  EXPECT_EQ(read->showLabelMultilines, 2);
  EXPECT_EQ(read->itemWidth, 40);
  EXPECT_EQ(read->foregroundItemPressed.value, TColorIG(1, 2, 3).value);
  EXPECT_EQ(read->foregroundItemDisabledDescription.value, TColorIG(4, 5, 6).value);
  EXPECT_EQ(read->backgroundItemDisabledH.colour.value, TColorIG(7, 8, 9).value);
  EXPECT_EQ(read->borderItemFocus.width, 2);
  EXPECT_STREQ(read->onSelectedIndexChangedCommand.c_str(), "changed");
  EXPECT_STREQ(read->onSelectedCheckedUncheckedCommand.c_str(), "checked");
  EXPECT_FALSE(read->scrollBar.showTrackBar);
  EXPECT_EQ(read->scrollBar.lineStep, 17);
  EXPECT_TRUE(read->scrollBar.scrollShowFloating);
  EXPECT_EQ(read->scrollBar.scrollmode, TVOZADEzarerElementVScrollBar::kModeIScroll);
  EXPECT_FALSE(read->raiseCommandOnMouseDown);
  EXPECT_EQ(read->paddingItem.values[TVOZADEzarerPadding::Left], 3);
  EXPECT_EQ(read->marginItem.values[TVOZADEzarerPadding::Top], 2);
  EXPECT_EQ(read->minimumItemHeight, 20);
  EXPECT_EQ(read->minimumItemWidth, 33);
  EXPECT_TRUE(read->raiseSelectedCheckedUncheckedCommandWhenUncheckedByKey);
  EXPECT_FLOAT_EQ(read->listScale, 1.0f);
  EXPECT_EQ(read->descriptionFont.size, 19);
  EXPECT_TRUE(read->descriptionFont.bold);
  EXPECT_EQ(read->items.Count(), 0);  // rows are not part of the record
}

}  // namespace
