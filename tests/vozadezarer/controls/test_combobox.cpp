// The combo box through a page loaded by the page driver: selection by index and keys, the
// popup list opened by a press and placed under the combo or pulled up at the bottom of the
// screen, choosing a row, Escape, the window mode, the command before the list opens, drops,
// painting (recorded calls), preferred sizes, attributes and the compiled record.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "skin/Configuration.h"
#include "DibIG.h"
#include "controls/ElementComboBox.h"
#include "elements/ElementListBox.h"
#include "text/FontManager.h"
#include "NomFitx.h"
#include "kit/PageDriver.h"
#include "kit/RecordedBlits.h"
#include "RecordingDC.h"

namespace {

const std::string kComboboxSkins = std::string(ONDREL_FIXTURES) + "/controls/comboskins";
constexpr int32_t kEnter = 13;
constexpr int32_t kEscape = 27;
constexpr int32_t kEnd = 35;
constexpr int32_t kHome = 36;

std::string Rect(TVOZADEzarerElement& element) {
  return std::to_string(element.left) + " " + std::to_string(element.top) + " " + std::to_string(element.width) + " " +
         std::to_string(element.height);
}

class ComboPage : public ::testing::Test {
 protected:
  void SetUp() override {
    driver.SetScreen(320, 240, 1.0f);
    page = driver.Show("pageCombos");
    ASSERT_NE(page, nullptr);
    page->received.clear();  // the page's "load"
    pick = Combo("pick");
    ASSERT_NE(pick, nullptr);
  }
  TVOZADEzarerElementComboBox* Combo(const char* id) {
    return dynamic_cast<TVOZADEzarerElementComboBox*>(driver.Find(id));
  }
  static void Fill(TVOZADEzarerElementComboBox& combo, int32_t count) {
    static const char* const names[] = {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten"};
    for (int32_t i = 0; i < count; i++)
      combo.listBox->items.Add(new TVOZADEzarerElementListBox::ListBoxItem(names[i % 10], nullptr, i));
  }
  bool Open(TVOZADEzarerElementComboBox& combo) { return combo.listBox->IsPopup(); }
  std::vector<std::string> Names() const { return page->Names(); }

  PageDriver driver{kComboboxSkins};
  DriverPage* page = nullptr;
  TVOZADEzarerElementComboBox* pick = nullptr;
};

// ---- selection ----

TEST_F(ComboPage, SetSelectedIndexTakesTheRowTextAndIgnoresIndexesBeyondTheRows) {
  Fill(*pick, 3);
  const struct {
    int32_t index;
    int32_t selected;
    const char* value;
  } steps[] = {{1, 1, "Two"}, {3, 1, "Two"}, {-1, -1, ""}, {2, 2, "Three"}, {99, 2, "Three"}, {0, 0, "One"}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.index);
    pick->SetSelectedIndex(s.index);
    EXPECT_EQ(pick->GetSelectedIndex(), s.selected);
    EXPECT_EQ(pick->value, s.value);
  }
  // The attribute selects without touching the value.
  pick->SetAttribute("selectedindex", "2");
  EXPECT_EQ(pick->GetSelectedIndex(), 2);
  EXPECT_EQ(pick->GetAttribute("selectedindex"), "2");
  EXPECT_EQ(pick->value, "One");
  EXPECT_TRUE(Names().empty());  // no command from any of these
}

TEST_F(ComboPage, HomeAndEndSelectTheFirstAndLastRows) {
  // Empty: Home changes nothing, End selects -1 and empties the value.
  pick->value = "typed";
  pick->listBox->selectedIndex = 0;
  bool handled = false, handled2 = false;
  pick->OnKeyDown(kHome, handled, handled2);
  EXPECT_TRUE(handled && handled2);
  EXPECT_EQ(pick->value, "typed");
  EXPECT_EQ(pick->GetSelectedIndex(), 0);
  pick->OnKeyDown(kEnd, handled, handled2);
  EXPECT_EQ(pick->GetSelectedIndex(), -1);
  EXPECT_EQ(pick->value, "");
  Fill(*pick, 4);
  pick->OnKeyDown(kEnd, handled, handled2);
  EXPECT_EQ(pick->value, "Four");
  pick->OnKeyDown(kHome, handled, handled2);
  EXPECT_EQ(pick->value, "One");
  // A disabled combo leaves its keys to the element.
  pick->enabled = false;
  handled = handled2 = false;
  pick->OnKeyDown(kEnd, handled, handled2);
  EXPECT_EQ(pick->value, "One");
}

// ---- the popup list ----

TEST_F(ComboPage, PressOpensTheListUnderTheComboAndChoosingARowRaisesTheCommand) {
  Fill(*pick, 3);
  driver.PointerDown(50, 20);
  EXPECT_EQ(pick->pressed, 1);
  ASSERT_TRUE(Open(*pick));
  EXPECT_EQ(page->focusedElement, pick->listBox);
  TVOZADEzarerElementListBox& list = *pick->listBox;
  EXPECT_EQ(list.left, 10);
  EXPECT_EQ(list.top, 35);  // one pixel under the combo's bottom (34)
  EXPECT_EQ(list.width, 120);
  EXPECT_EQ(list.height, list.GetPreferredHeight(120));
  EXPECT_EQ(list.id, "pick__listbox");
  driver.PointerUp(50, 20);
  EXPECT_EQ(pick->pressed, 0);
  EXPECT_TRUE(Open(*pick));
  EXPECT_TRUE(Names().empty());

  // The list reports the chosen row to the combo.
  list.selectedIndex = 1;
  EXPECT_FALSE(list.RaiseCommand(list.onCommand.c_str(), 0, 0, false));
  EXPECT_FALSE(Open(*pick));
  EXPECT_EQ(page->focusedElement, pick);
  EXPECT_EQ(Names(), std::vector<std::string>{"picked"});
  EXPECT_EQ(pick->GetSelectedIndex(), 1);
  EXPECT_EQ(pick->value, "");  // the page sets the value from the selection
  // Other commands from the list stop at the combo.
  list.RaiseCommand("somethingElse", 0, 0, false);
  EXPECT_EQ(Names().size(), 1u);
  EXPECT_EQ(pick->FindByUniqueId(list.uniqueId), &list);
  EXPECT_EQ(pick->FindByUniqueId(pick->uniqueId), pick);
}

TEST_F(ComboPage, ChoosingARowWithThePointerThroughTheEngine) {
  Fill(*pick, 3);
  driver.PointerDown(50, 20);
  driver.PointerUp(50, 20);
  ASSERT_TRUE(Open(*pick));
  TVOZADEzarerElementListBox& list = *pick->listBox;
  const int32_t rowY = list.top + list.padding.GetTop() + list.borders[0].width + list.itemHeight + list.itemHeight / 2;
  driver.Click(40, rowY);
  EXPECT_FALSE(Open(*pick));
  EXPECT_EQ(pick->GetSelectedIndex(), 1);
  EXPECT_EQ(Names(), std::vector<std::string>{"picked"});
}

TEST_F(ComboPage, EnterOpensAndEscapeClosesTheList) {
  Fill(*pick, 2);
  page->SetFocusedElement(pick);
  EXPECT_TRUE(driver.KeyDown(kEnter));
  EXPECT_EQ(pick->pressed, 1);
  EXPECT_FALSE(Open(*pick));  // the list opens on the key's release
  EXPECT_TRUE(driver.KeyUp(kEnter));
  EXPECT_EQ(pick->pressed, 0);
  ASSERT_TRUE(Open(*pick));
  // Escape reaches the combo while its list is open.
  bool handled = false, handled2 = false;
  pick->OnKeyDown(kEscape, handled, handled2);
  EXPECT_TRUE(handled);
  handled = false;
  pick->OnKeyUp(kEscape, handled, 0);
  EXPECT_TRUE(handled);
  EXPECT_FALSE(Open(*pick));
  EXPECT_EQ(page->focusedElement, pick);
  // Escape with the list closed is not the combo's.
  handled = false;
  pick->OnKeyDown(kEscape, handled, handled2);
  EXPECT_EQ(pick->pressed, 0);
  EXPECT_TRUE(Names().empty());
}

TEST_F(ComboPage, ListThatDoesNotFitBelowLosesWholeRows) {
  TVOZADEzarerElementComboBox* middle = Combo("middle");
  Fill(*middle, 10);
  middle->ShowList();
  ASSERT_TRUE(Open(*middle));
  TVOZADEzarerElementListBox& list = *middle->listBox;
  const int32_t preferred = list.GetPreferredHeight(120);
  const int32_t row = list.itemHeight + list.padding.GetInner();
  ASSERT_GT(124 + preferred, 240) << "the fixture expects a list taller than the room below";
  // Rows come off until the list fits under the combo (bottom 124 on a 240 screen), its
  // last pixel row on the screen.
  EXPECT_EQ(list.top, 125);
  EXPECT_LE(125 + list.height, 240);
  EXPECT_GT(125 + list.height + row, 240);
  EXPECT_EQ((preferred - list.height) % row, 0);
}

TEST_F(ComboPage, ListAtTheBottomIsPulledUpToMinCountAndFourRows) {
  const struct {
    int32_t rows, shown;
  } cases[] = {{10, 4}, {2, 2}, {1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    TVOZADEzarerElementComboBox* low = Combo("low");
    low->listBox->items.Clear(true);
    Fill(*low, c.rows);
    low->ShowList();
    ASSERT_TRUE(Open(*low));
    TVOZADEzarerElementListBox& list = *low->listBox;
    const int32_t row = list.itemHeight + list.padding.GetInner();
    const int32_t h = c.shown * row + 2 * list.borders[0].width + list.padding.GetTop() + list.padding.GetBottom();
    // It ends at the screen's bottom edge, not a pixel beyond.
    EXPECT_EQ(Rect(list), "10 " + std::to_string(240 - h) + " 120 " + std::to_string(h));
    low->CloseList();
    EXPECT_FALSE(Open(*low));
  }
}

TEST_F(ComboPage, CommandBeforeTheListDecidesWhetherItOpens) {
  TVOZADEzarerElementComboBox* guarded = Combo("guarded");
  Fill(*guarded, 2);
  // Nobody answers: the list stays closed.
  guarded->ShowList();
  EXPECT_FALSE(Open(*guarded));
  EXPECT_EQ(Names(), std::vector<std::string>{"fillList"});
  // The page answers and fills the list.
  page->onCommand = [guarded](TestPage&, TVOZADEzarerCommand& command) {
    if (command.name == "fillList") {
      Fill(*guarded, 1);
      command.result = true;
    }
  };
  guarded->ShowList();
  EXPECT_TRUE(Open(*guarded));
  EXPECT_EQ(guarded->listBox->items.Count(), 3);
  // Already open: nothing is raised again.
  guarded->ShowList();
  EXPECT_EQ(Names().size(), 2u);
}

TEST_F(ComboPage, WindowModeAsksTheHostOnARelease) {
  TVOZADEzarerElementComboBox* window = Combo("window");
  static std::vector<TVOZADEzarerElementComboBox*> asked;
  asked.clear();
  driver.engine.callbackShowComboInput = [](void*, TVOZADEzarerElementComboBox* combo) {
    asked.push_back(combo);
    return true;
  };
  driver.PointerDown(200, 20);
  EXPECT_EQ(window->pressed, 1);
  EXPECT_TRUE(asked.empty());
  driver.PointerUp(300, 200);  // outside: only the look changes
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(window->pressed, 0);
  driver.PointerDown(200, 20);
  driver.PointerUp(200, 20);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], window);
  EXPECT_TRUE(page->textInput);
  EXPECT_FALSE(Open(*window));
  window->CloseList();  // nothing in the window mode
  driver.engine.callbackShowComboInput = nullptr;
}

TEST_F(ComboPage, DropsSetTheValueAndRaiseDragDrop) {
  VectorS<TStringNomFitx> one;
  TStringNomFitx name("track.gpx");
  one.Add(&name);
  EXPECT_TRUE(pick->OnDragDrop(0, 0, &one, DString(), false));  // a query changes nothing
  EXPECT_EQ(pick->value, "");
  EXPECT_TRUE(Names().empty());
  EXPECT_TRUE(pick->OnDragDrop(0, 0, &one, DString(), true));
  EXPECT_EQ(pick->value, "track.gpx");
  EXPECT_TRUE(pick->OnDragDrop(0, 0, &one, DString("dropped text"), true));
  EXPECT_EQ(pick->value, "dropped text");
  VectorS<TStringNomFitx> two;
  two.Add(&name);
  two.Add(&name);
  EXPECT_TRUE(pick->OnDragDrop(0, 0, &two, DString(), true));
  EXPECT_EQ(pick->value, "dropped text");
  EXPECT_EQ(Names(), (std::vector<std::string>{"dragDrop", "dragDrop", "dragDrop"}));
}

// ---- painting ----

TEST_F(ComboPage, ArrowAndItemImageFollowTheStateAndTheDirection) {
  TDibIG arrow, arrowDown, icon;
  arrow.Create(8, 6, 32);
  arrowDown.Create(7, 6, 32);
  icon.Create(10, 10, 32);
  Fill(*pick, 2);
  pick->listBox->items.At(1)->image = &icon;
  pick->SetSelectedIndex(1);
  pick->hideImageInSelectedItem = false;
  pick->arrowBitmap = &arrow;
  pick->arrowPressedBitmap = &arrowDown;
  const auto paint = [&] {
    RecordingDC dc;
    pick->Paint(&dc, 0, 0);
    return RecordedBlits(dc);
  };
  // Combo (10, 10, 130, 34), padding 2, border 1: content (13, 13, 127, 31), 18 high; the
  // 10 x 10 image 4 pixels in; the arrow centred vertically, 4 pixels from the right padding.
  EXPECT_EQ(paint(), (std::vector<std::string>{"17,17,27,27 <- 0,0,10,10", "116,19,124,25 <- 0,0,8,6"}));
  pick->pressed = 1;
  EXPECT_EQ(paint(), (std::vector<std::string>{"17,17,27,27 <- 0,0,10,10", "117,19,124,25 <- 0,0,7,6"}));
  pick->pressed = 0;
  // Right to left: the image at the right end, the arrow at the left padding.
  driver.engine.configuration.rightToLeft = true;
  EXPECT_EQ(paint(), (std::vector<std::string>{"113,17,123,27 <- 0,0,10,10", "12,19,20,25 <- 0,0,8,6"}));
  driver.engine.configuration.rightToLeft = false;
  // At twice the skin's scale the arrow is twice its picture's size, where the value's room
  // ends: 16 x 12, 8 pixels from the right padding.
  driver.engine.configuration.skinScale = 2.0f;
  EXPECT_EQ(paint().back(), "104,16,120,28 <- 0,0,8,6");
  driver.engine.configuration.skinScale = 1.0f;
  // Hidden item image: the combo's own image (none); disabled: no arrow.
  pick->hideImageInSelectedItem = true;
  pick->enabled = false;
  EXPECT_TRUE(paint().empty());
  pick->listBox->items.At(1)->image = nullptr;
}

TEST_F(ComboPage, PaintingTheDisabledComboUsesTheDisabledStyle) {
  pick->backgrounds[TVOZADEzarerElement::kStateDisabled].kind = TVOZADEzarerBackground::Colour;
  pick->backgrounds[TVOZADEzarerElement::kStateDisabled].colour = TColorIG(0x123456u);
  pick->enabled = false;
  TDibIG frame;
  frame.Create(320, 240, 32);
  RecordingDC dc;
  ASSERT_TRUE(dc.BeginPaintDBuffer(&frame));
  pick->Paint(&dc, 0, 0);
  dc.EndPaintDBuffer(TRectIG(0, 0, 320, 240));
  // The disabled state has no border of its own: its background covers the whole combo.
  EXPECT_EQ(frame.GetPixel(10, 10).value & 0xFFFFFFu, 0x123456u);
  EXPECT_EQ(frame.GetPixel(129, 33).value & 0xFFFFFFu, 0x123456u);
  EXPECT_NE(frame.GetPixel(130, 34).value & 0xFFFFFFu, 0x123456u);
}

// ---- sizes ----

TEST_F(ComboPage, PreferredSizesMeasureOneLineOrTheWrappedValue) {
  TVOZADEzarerTextSize line;
  driver.engine.MeasureText(line, pick->font, DString("A"), 1024, 0);
  ASSERT_GT(line.height, 0);
  EXPECT_EQ(pick->GetPreferredHeight(120), line.height + 4 + 2);
  pick->value = "A rather long value that needs several lines in a narrow combo";
  TVOZADEzarerTextSize wide;
  driver.engine.MeasureText(wide, pick->font, pick->value, -1, 0);
  EXPECT_EQ(pick->GetPreferredWidth(24), wide.width + 4 + 2);
  pick->maximumWidth = 90;
  pick->ClearSizeCache();
  EXPECT_EQ(pick->GetPreferredWidth(24), 90);
  EXPECT_EQ(pick->GetPreferredHeight(120), line.height + 6);  // one line without multiSelect
  pick->multiSelect = true;
  pick->ClearSizeCache();
  EXPECT_GT(pick->GetPreferredHeight(120), line.height + 6);
  pick->maximumHeight = 30;
  pick->ClearSizeCache();
  EXPECT_EQ(pick->GetPreferredHeight(120), 30);
}

// ---- attributes, copies and records ----

TEST_F(ComboPage, AttributesReadAndWriteTheComboAndItsList) {
  TVOZADEzarerElementComboBox* styled = Combo("styled");
  ASSERT_NE(styled, nullptr);
  const struct {
    const char* name;
    const char* get;
  } fromPage[] = {{"value", "Hello"},        {"selectedindex", "1"},     {"showImage", "false"},
                  {"hideImageInSelectedItem", "false"}, {"minimumItemWidth", "40"}, {"fontListBoxSize", "9"},
                  {"mode", "Window"},        {"beforeShowListCommand", "before"}};
  for (const auto& f : fromPage) EXPECT_EQ(styled->GetAttribute(f.name), f.get) << f.name;
  EXPECT_EQ(styled->listBox->minimumItemWidth, 40);
  EXPECT_EQ(styled->listBox->font.size, 9);
  styled->SetAttribute("mode", "Sideways");
  EXPECT_EQ(styled->mode, TVOZADEzarerElementComboBox::kModeWindow);
  styled->SetAttribute("mode", "Default");
  EXPECT_EQ(styled->GetAttribute("mode"), "Default");
  styled->SetAttribute("showImage", "TRUE");
  EXPECT_EQ(styled->GetAttribute("showImage"), "false");
}

TEST_F(ComboPage, CompiledPageAndCopiesKeepTheComboFields) {
  const std::vector<char> bytes = PageDriver::Compile(*page);
  DriverPage* again = driver.Show("pageCombos", &bytes);
  ASSERT_NE(again, nullptr);
  auto* original = dynamic_cast<TVOZADEzarerElementComboBox*>(page->FindById("styled", false));
  auto* copy = dynamic_cast<TVOZADEzarerElementComboBox*>(again->FindById("styled", false));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, original);
  for (const char* name : {"value", "selectedindex", "showImage", "hideImageInSelectedItem", "minimumItemWidth",
                           "fontListBoxSize", "mode", "beforeShowListCommand", "width", "height"})
    EXPECT_EQ(copy->GetAttribute(name), original->GetAttribute(name)) << name;
  EXPECT_EQ(copy->listBox->id, "styled__listbox");
  EXPECT_EQ(copy->listBox->borders[0].width, 1);

  TVOZADEzarerElementComboBox clone;
  original->multiSelect = true;
  clone.CopyFrom(original);
  EXPECT_EQ(clone.mode, original->mode);
  EXPECT_TRUE(clone.multiSelect);
  EXPECT_FALSE(clone.hideImageInSelectedItem);
  EXPECT_EQ(clone.value, "");  // value and the command before the list are not copied
  EXPECT_EQ(clone.beforeShowListCommand, "");
  EXPECT_EQ(clone.listBox->minimumItemWidth, 40);
}

TEST_F(ComboPage, CombosWithoutAPageOrEngineStaySafe) {
  TVOZADEzarerElementComboBox loose;
  loose.Create(nullptr, nullptr, nullptr, nullptr, nullptr);
  Fill(loose, 2);
  loose.ShowList();
  loose.CloseList();
  bool handled = false, handled2 = false;
  loose.OnMouseDown(1, 1, 0, 0);
  loose.OnMouseUp(1, 1, 0, handled);
  loose.OnKeyDown(kEnd, handled, handled2);
  EXPECT_EQ(loose.value, "Two");
  RecordingDC dc;
  loose.SetBounds(0, 0, 0, 0);
  loose.Paint(&dc, 0, 0);
  EXPECT_EQ(loose.GetPreferredWidth(-1), 6);
  loose.Detach();
}

}  // namespace
