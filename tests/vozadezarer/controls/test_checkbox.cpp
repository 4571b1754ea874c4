// The check box and the radio button, through a page loaded by the page driver: release
// zones, the release preview and its suppression in touch-scrolled boxes, keys, radio groups,
// preferred sizes, the vector marks drawn without skin images and the compiled records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/ElementCheckBox.h"
#include "controls/ElementRadioButton.h"
#include "kit/PageDriver.h"
#include "RecordingDC.h"

namespace {

// Drives check boxes and radio buttons on a page loaded from the skin folder, and compares the
// fields they end up with and the event names the page has received. The fixture loads a new page
// for each test, so state and events never carry over. Pointer and key tests go through the
// driver, which sends input to the page. Painting and sizing tests set fields directly and read
// back drawing calls or measured sizes. The attribute, record and clone tests push the same
// settings through text, compiled bytes and copies.
const std::string kCheckboxSkins = std::string(ONDREL_FIXTURES) + "/controls/buttons/skins";

class CheckPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // At scale 1.0 the fixed coordinates in the tests are plain pixels.
    driver.SetScreen(320, 240, 1.0f);
    page = driver.Show("pageChecks");
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use page without
    // checking it.
    ASSERT_NE(page, nullptr);
    // Emptied so that a test can compare Names() with exactly the events it caused.
    page->received.clear();  // "load"
  }
  // Gives null both for an unknown id and for an element of another type.
  TVOZADEzarerElementCheckBox* Check(const char* id) {
    return dynamic_cast<TVOZADEzarerElementCheckBox*>(driver.Find(id));
  }
  TVOZADEzarerElementRadioButton* Radio(const char* id) {
    return dynamic_cast<TVOZADEzarerElementRadioButton*>(driver.Find(id));
  }
  std::vector<std::string> Names() const { return page->Names(); }
  // Press at (downX, downY) and release at (upX, upY), screen coordinates.
  void Tap(int32_t downX, int32_t downY, int32_t upX, int32_t upY) {
    // No move is sent between the two, so the control learns of the new position only from the
    // release.
    driver.PointerDown(downX, downY);
    driver.PointerUp(upX, upY);
  }

  PageDriver driver{kCheckboxSkins};
  // Set by SetUp and never deleted by the fixture.
  DriverPage* page = nullptr;
};

// ---- check box ----

TEST_F(CheckPage, CheckBoxWithALabelTogglesForAReleaseAnywhereInside) {
  TVOZADEzarerElementCheckBox* check = Check("check");
  ASSERT_NE(check, nullptr);
  // The box stands at (10, 10), 150 x 30.
  const struct {
    // Release points. The right and bottom edges still count as inside: 10 + 150 = 160 and 10 + 30
    // = 40 toggle, while 161 and 41 do not.
    int32_t x, y;
    bool toggles;
  } releases[] = {{15, 20, true}, {150, 35, true}, {160, 40, true}, {161, 20, false}, {50, 41, false}};
  // Carried from row to row, as the page isn't reloaded: the three inside releases give true,
  // false, true, and the last two rows must leave it true.
  bool expected = false;
  for (const auto& r : releases) {
    SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
    page->received.clear();
    Tap(20, 20, r.x, r.y);
    if (r.toggles) expected = !expected;
    EXPECT_EQ(check->checked, expected);
    // The pressed state must end even when the release falls outside and nothing toggles.
    EXPECT_EQ(check->pressed, 0);
    EXPECT_EQ(Names(), r.toggles ? std::vector<std::string>{"checkCommand"} : std::vector<std::string>{});
  }
}

TEST_F(CheckPage, EmptyLabelOrStickyCheckToggleOnlyFromTheBoxZone) {
  TVOZADEzarerElementCheckBox* bare = Check("bare");
  TVOZADEzarerElementCheckBox* sticky = Check("sticky");
  // Must come before the zone is worked out, which reads boxSize.
  bare->GetPreferredWidth(-1);  // computes boxSize
  // The zone is measured from the element's left edge at x = 10 and takes in the left padding, the
  // box and the gap after it.
  const int32_t zone = bare->boxSize + bare->padding.GetInner() + bare->padding.GetLeft();
  // Keeps the point just right of the zone well inside the element, so that the miss below is due
  // to the zone and not to the element's edge.
  ASSERT_LT(zone + 20, 150);
  Tap(15, 60, 10 + zone + 1, 60);  // just right of the zone
  EXPECT_FALSE(bare->checked);
  Tap(15, 60, 10 + zone, 60);  // its right edge
  EXPECT_TRUE(bare->checked);
  // A checked sticky box ignores releases over its label, but an unchecked one checks from
  // anywhere inside.
  Tap(15, 100, 140, 100);
  // Sticky starts out checked, so this release over the label has changed nothing.
  EXPECT_TRUE(sticky->checked);
  Tap(15, 100, 15, 100);
  EXPECT_FALSE(sticky->checked);
  Tap(15, 100, 140, 100);
  EXPECT_TRUE(sticky->checked);
  // Ignored releases raise no command: one of the two taps on bare and two of the three on sticky
  // count.
  EXPECT_EQ(Names(), (std::vector<std::string>{"bareCommand", "stickyCommand", "stickyCommand"}));
}

TEST_F(CheckPage, RightToLeftMovesTheBoxZoneToTheEnd) {
  TVOZADEzarerElementCheckBox* bare = Check("bare");
  driver.engine.configuration.rightToLeft = true;
  bare->GetPreferredWidth(-1);
  // Mirrored: the right padding replaces the left one, and the zone is counted back from the
  // element's right edge at x = 160.
  const int32_t zone = bare->boxSize + bare->padding.GetInner() + bare->padding.GetRight();
  Tap(150, 60, 15, 60);
  EXPECT_FALSE(bare->checked);
  // The zone's left edge, which still belongs to it.
  Tap(150, 60, 160 - zone, 60);
  EXPECT_TRUE(bare->checked);
}

TEST_F(CheckPage, DisabledCheckBoxIgnoresPressesAndReleases) {
  TVOZADEzarerElementCheckBox* check = Check("check");
  check->enabled = false;
  Tap(20, 20, 20, 20);
  EXPECT_FALSE(check->checked);
  EXPECT_EQ(check->pressed, 0);
  EXPECT_FALSE(driver.Key(13));
  EXPECT_TRUE(Names().empty());
}

TEST_F(CheckPage, EnterAndSpaceToggleOnKeyUp) {
  TVOZADEzarerElementCheckBox* check = Check("check");
  // Keys go to the focused element, so focus has to be set first.
  page->SetFocusedElement(check, false);
  EXPECT_TRUE(driver.KeyDown(32));
  // Key down only marks the box as pressed; the state changes when the key comes up.
  EXPECT_EQ(check->pressed, 1);
  EXPECT_FALSE(check->checked);
  EXPECT_TRUE(driver.KeyUp(32));
  EXPECT_TRUE(check->checked);
  EXPECT_TRUE(driver.Key(13));
  EXPECT_FALSE(check->checked);
  EXPECT_EQ(Names(), (std::vector<std::string>{"checkCommand", "checkCommand"}));
}

TEST_F(CheckPage, HeldCheckBoxShowsTheOppositeStateExceptInATouchScrolledBox) {
  TVOZADEzarerElementCheckBox* check = Check("check");
  TVOZADEzarerElementCheckBox* scrolled = Check("scrolled");
  ASSERT_NE(scrolled, nullptr);
  const struct {
    TVOZADEzarerElementCheckBox* box;
    bool checked;
    int32_t pressed;
    // For check, the mark is drawn when exactly one of checked and pressed is set. For scrolled,
    // checked alone decides, so a touch that turns into a scroll shows no false preview.
    int32_t crossLines;  // the vector check mark is two lines
  } cases[] = {{check, false, 0, 0},    {check, true, 0, 2},    {check, false, 1, 2},
               {check, true, 1, 0},     {scrolled, false, 1, 0}, {scrolled, true, 1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box->id.c_str() + std::to_string(c.checked) + std::to_string(c.pressed));
    // Written straight to the fields, so each row paints one exact state without raising commands.
    c.box->checked = c.checked;
    c.box->pressed = c.pressed;
    RecordingDC dc;
    c.box->Paint(&dc, 0, 0);
    EXPECT_EQ(dc.Count("Line"), c.crossLines);
  }
}

TEST_F(CheckPage, VectorBoxAndCrossStandInTheBoxRectangle) {
  TVOZADEzarerElementCheckBox* check = Check("check");
  check->checked = true;
  // Red comes back as 0x000000FF in the pen, because a Windows colour value keeps red in its
  // lowest byte.
  check->SetAttribute("foreground", "#FF0000");
  RecordingDC dc;
  check->Paint(&dc, 0, 0);
  const int32_t b = check->boxSize;
  // Content (12, 12, 158, 38); the box starts one skin-scale pixel in and is centred.
  const int32_t top = 12 + (26 / 2 - b / 2);
  const std::string rect = std::to_string(13) + "," + std::to_string(top) + "," + std::to_string(13 + b) + "," +
                           std::to_string(top + b);
  EXPECT_EQ(dc.CallsStartingWith("SetPen"), std::vector<std::string>{"SetPen(0x000000FF,1,0)"});
  EXPECT_EQ(dc.CallsStartingWith("Rectangle_Arrodonit"),
            std::vector<std::string>{"Rectangle_Arrodonit(" + rect + ",2)"});
  // The two diagonals of the same rectangle, first from the top left corner, then from the top
  // right.
  EXPECT_EQ(dc.CallsStartingWith("Line"),
            (std::vector<std::string>{"Line(" + rect + ")", "Line(" + std::to_string(13 + b) + "," +
                                                                std::to_string(top) + ",13," +
                                                                std::to_string(top + b) + ")"}));
}

TEST_F(CheckPage, CheckBoxSizesFollowTheLabelAndTheBox) {
  TVOZADEzarerElementCheckBox* check = Check("check");
  TVOZADEzarerTextSize text;
  driver.engine.MeasureText(text, check->font, check->label, -1, 0x10);
  // With an empty measurement the width check below would pass without the label counting at all.
  ASSERT_GT(text.width, 0);
  const int32_t width = check->GetPreferredWidth(-1);
  EXPECT_EQ(check->boxSize, std::max(check->font.size, check->minimumHeight));
  EXPECT_EQ(width, 4 + check->boxSize + text.width + 4);
  // Height: the label's height for the room beside the box, at least the font size.
  TVOZADEzarerTextSize wrapped;
  // The label gets what is left of the 200 pixels after the same two fours and the box, as in the
  // width above.
  driver.engine.MeasureText(wrapped, check->font, check->label, 200 - 4 - 4 - check->boxSize, 0x10);
  EXPECT_EQ(check->GetPreferredHeight(200), std::max(wrapped.height, check->font.size) + 4);
  // An image sets the box size: height x imageScale.
  TDibIG box;
  // Only the height of 12 matters: 12 x 2.0 = 24, the box size in the sum below. The width of 10
  // plays no part.
  box.Create(10, 12, 32);
  check->imageBitmap = &box;
  check->imageScale = 2.0f;
  // Without this the width worked out before the image was set could be returned again.
  check->ClearSizeCache();
  EXPECT_EQ(check->GetPreferredWidth(-1), 4 + 24 + text.width + 4);
  // The bitmap lives on this test's stack while the element belongs to the page, so the pointer
  // must be dropped before the test returns.
  check->imageBitmap = nullptr;
}

TEST_F(CheckPage, ZeroSizedCheckBoxPaintsAndMeasuresWithoutFault) {
  TVOZADEzarerElementCheckBox* check = Check("check");
  check->SetBounds(0, 0, 0, 0);
  check->label = "";
  check->maxLines = 0;
  check->ClearSizeCache();
  EXPECT_GE(check->GetPreferredHeight(0), 0);
  RecordingDC dc;
  check->Paint(&dc, 0, 0);
  bool handled = false;
  // Nothing is checked afterwards; the test passes if painting and the release get through with an
  // empty rectangle and label.
  check->OnMouseUp(0, 0, 0, handled);
}

// ---- radio buttons ----

TEST_F(CheckPage, SelectingARadioButtonUnchecksItsSiblingsOnly) {
  TVOZADEzarerElementRadioButton* r1 = Radio("r1");
  TVOZADEzarerElementRadioButton* r2 = Radio("r2");
  TVOZADEzarerElementRadioButton* r3 = Radio("r3");
  // Stands in a different box from r1, r2 and r3, so it shows how far the unchecking reaches.
  TVOZADEzarerElementRadioButton* r4 = Radio("r4");
  ASSERT_TRUE(r1 && r2 && r3 && r4);
  // Attributes alone leave two checked siblings.
  EXPECT_TRUE(r1->checked && r3->checked);
  TVOZADEzarerRect rect;
  // Clicks are in screen coordinates, so the absolute rectangle is needed.
  r2->GetAbsoluteRect(rect);
  driver.Click(rect.left + 5, rect.top + 2);
  EXPECT_FALSE(r1->checked);
  EXPECT_TRUE(r2->checked);
  EXPECT_FALSE(r3->checked);
  EXPECT_TRUE(r4->checked);  // another box
  EXPECT_EQ(r2->pressed, 0);
  // Tapping it again raises the command again; Enter on a checked radio button does not.
  driver.Click(rect.left + 5, rect.top + 2);
  page->SetFocusedElement(r2, false);
  driver.Key(13);
  // Two clicks, two commands; Enter on the checked button has added none.
  EXPECT_EQ(Names(), (std::vector<std::string>{"r2", "r2"}));
  page->SetFocusedElement(r1, false);
  // No key up follows: a radio button is selected as soon as the key goes down, unlike the check
  // box.
  EXPECT_TRUE(driver.KeyDown(32));
  EXPECT_TRUE(r1->checked);
  EXPECT_FALSE(r2->checked);
  EXPECT_EQ(Names().back(), "r1");
}

TEST_F(CheckPage, RadioButtonWithoutABoxParentStillRaisesItsCommand) {
  TVOZADEzarerElementRadioButton* r4 = Radio("r4");
  TVOZADEzarerElementRadioButton loose;
  loose.onCommand = "loose";
  // Only the parent is set, not the page, yet the command still arrives at the page.
  loose.parent = r4;  // not a box
  loose.Select();
  // Without a box as parent, Select leaves the button's own flag alone, and r4 must not be taken
  // for a sibling.
  EXPECT_TRUE(loose.checked == false);
  EXPECT_TRUE(r4->checked);
  EXPECT_EQ(Names(), std::vector<std::string>{"loose"});
}

TEST_F(CheckPage, DisabledRadioButtonIsNotSelected) {
  TVOZADEzarerElementRadioButton* r2 = Radio("r2");
  r2->enabled = false;
  bool handled = false;
  // Called directly, so the button itself has to refuse and not the page's routing of input.
  r2->OnMouseUp(2, 2, 0, handled);
  EXPECT_FALSE(r2->checked);
  EXPECT_TRUE(Radio("r1")->checked);
  EXPECT_TRUE(Names().empty());
}

TEST_F(CheckPage, RadioMarkWithoutImagesIsARingAndADot) {
  TVOZADEzarerElementRadioButton* r2 = Radio("r2");
  const struct {
    bool checked;
    int32_t height;
    // The dot's radius is d / 2 - 3: 12 for a height of 30, but 0 for a height of 6, where no dot
    // is drawn although the button is checked.
    int32_t solids;
  } cases[] = {{false, 30, 0}, {true, 30, 1}, {true, 6, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.checked) + " " + std::to_string(c.height));
    r2->checked = c.checked;
    r2->SetBounds(0, 0, 100, c.height);
    RecordingDC dc;
    r2->Paint(&dc, 0, 0);
    // Padding 0 at the sides: d is the content height; the mark's centre stands d/2 in.
    const int32_t d = c.height;
    const std::string centre = std::to_string(d / 2) + "," + std::to_string(d / 2);
    // The open bracket in the prefix keeps CircleSolid calls out of this list.
    EXPECT_EQ(dc.CallsStartingWith("Circle("), std::vector<std::string>{"Circle(" + centre + "," +
                                                                        std::to_string(d / 2) + ")"});
    EXPECT_EQ(dc.Count("CircleSolid"), c.solids);
    if (c.solids) {
      EXPECT_EQ(dc.CallsStartingWith("CircleSolid")[0],
                "CircleSolid(" + centre + "," + std::to_string(d / 2 - 3) + ")");
    }
    // The brush is set exactly once in each row, with or without a dot.
    EXPECT_EQ(dc.CallsStartingWith("SetBrush"), std::vector<std::string>{"SetBrush(0x00000000)"});
  }
}

TEST_F(CheckPage, RadioSizesFollowTheLabelAndTheFont) {
  TVOZADEzarerElementRadioButton* r2 = Radio("r2");
  TVOZADEzarerTextSize text;
  driver.engine.MeasureText(text, r2->font, r2->label, -1, 0);
  EXPECT_EQ(r2->GetPreferredWidth(-1), text.width + r2->font.size);
  TVOZADEzarerTextSize measured;
  driver.engine.MeasureText(measured, r2->font, r2->label, 100 - 4 - 16, 0);
  // Unlike the check box, nothing is added here for padding above and below.
  EXPECT_EQ(r2->GetPreferredHeight(100), std::max(r2->font.size, measured.height));
}

// ---- attributes ----

// Every attribute of the check box and of the radio button, set on a loose element in turn
// and read back (names the other control does not know read back empty), then copied.
TEST_F(CheckPage, EveryCheckAndRadioAttributeReadsBackAndCopies) {
  // The rows run in order on the same two elements, so each starts from what the last one left. A
  // null value clears the "mark" set before it, and "True" after "true" shows that the comparison
  // is case-sensitive. Text that is no number reads back as zero.
  const struct {
    const char* name;
    const char* value;
    const char* check;
    const char* radio;
  } cases[] = {
      {"imageCheck", "mark", "mark", ""},
      {"imageCheck", nullptr, "", ""},
      {"imageFocus", "ring", "ring", ""},
      {"imageHover", "", "", ""},
      {"checked", "true", "true", "true"},
      {"checked", "True", "false", "false"},
      {"checked", "true", "true", "true"},
      {"wordBreak", "false", "false", "false"},
      {"wordBreak", "true", "true", "true"},
      {"wordEllipsis", "true", "true", ""},
      {"onlyUncheckOnImageClick", "true", "true", ""},
      {"imageScale", "2", "2.0", "2.0"},
      {"imageScale", "-", "0.0", "0.0"},
      {"imageScale", "0.5", "0.5", "0.5"},
      {"maxLines", "3", "3", "3"},
      {"maxLines", "x", "0", "0"},
      {"maxLines", "-1", "-1", "-1"},
      {"label", "Pick", "Pick", "Pick"},
  };
  TVOZADEzarerElementCheckBox check;
  TVOZADEzarerElementRadioButton radio;
  for (const auto& c : cases) {
    // A null value is replaced here, since adding a null char pointer to a std::string is
    // undefined.
    SCOPED_TRACE(std::string(c.name) + "=" + (c.value ? c.value : "(null)"));
    check.SetAttribute(c.name, c.value);
    radio.SetAttribute(c.name, c.value);
    EXPECT_STREQ(check.GetAttribute(c.name).c_str(), c.check);
    EXPECT_STREQ(radio.GetAttribute(c.name).c_str(), c.radio);
  }
  TVOZADEzarerElementCheckBox checkCopy;
  checkCopy.CopyFrom(&check);
  TVOZADEzarerElementRadioButton radioCopy;
  // Gives the target a value of its own, so the copy must overwrite 7 with the -1 left by the last
  // maxLines row.
  radioCopy.SetAttribute("maxLines", "7");
  radioCopy.CopyFrom(&radio);
  for (const auto& c : cases) {
    EXPECT_EQ(checkCopy.GetAttribute(c.name), check.GetAttribute(c.name)) << c.name;
    EXPECT_EQ(radioCopy.GetAttribute(c.name), radio.GetAttribute(c.name)) << c.name;
  }
}

// ---- records ----

TEST_F(CheckPage, CompiledPageKeepsEveryCheckAndRadioField) {
  TVOZADEzarerElementCheckBox* sticky = Check("sticky");
  TVOZADEzarerElementRadioButton* r3 = Radio("r3");
  const std::vector<char> bytes = PageDriver::Compile(*page);
  // The first page must stay alive after this, because sticky and r3 are still read for the
  // comparison.
  DriverPage* again = driver.Show("pageChecks", &bytes);
  auto* sticky2 = dynamic_cast<TVOZADEzarerElementCheckBox*>(again->FindById("sticky", false));
  auto* r32 = dynamic_cast<TVOZADEzarerElementRadioButton*>(again->FindById("r3", false));
  ASSERT_TRUE(sticky2 && r32);
  for (const char* name : {"imageCheck", "imageFocus", "imageHover", "checked", "wordBreak", "wordEllipsis",
                           "onlyUncheckOnImageClick", "imageScale", "maxLines", "label"})
    EXPECT_EQ(sticky2->GetAttribute(name), sticky->GetAttribute(name)) << name;
  // Fixed values as well, since comparing the two pages alone would also pass if both had lost a
  // setting.
  EXPECT_EQ(sticky2->GetAttribute("imageCheck"), "markName");
  EXPECT_EQ(sticky2->GetAttribute("imageFocus"), "commonCheckBoxFocus");
  // Leaves out the names that a radio button doesn't know and reads back empty.
  for (const char* name : {"checked", "wordBreak", "imageScale", "maxLines", "label"})
    EXPECT_EQ(r32->GetAttribute(name), r3->GetAttribute(name)) << name;
  EXPECT_EQ(r32->GetAttribute("maxLines"), "3");
  EXPECT_EQ(r32->GetAttribute("wordBreak"), "true");
}

TEST_F(CheckPage, ClonesCopyStateAndSettings) {
  TVOZADEzarerElementCheckBox* sticky = Check("sticky");
  // The caller owns a clone, so the unique_ptr deletes it at the end of the test.
  std::unique_ptr<TVOZADEzarerElement> copy(sticky->Clone());
  auto* check = dynamic_cast<TVOZADEzarerElementCheckBox*>(copy.get());
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->checked && check->onlyUncheckOnImageClick && check->wordEllipsis);
  EXPECT_EQ(check->maxLines, 2);
  EXPECT_EQ(check->imageCheck, "markName");
  TVOZADEzarerElementRadioButton* r3 = Radio("r3");
  std::unique_ptr<TVOZADEzarerElement> copy2(r3->Clone());
  auto* radio = dynamic_cast<TVOZADEzarerElementRadioButton*>(copy2.get());
  ASSERT_NE(radio, nullptr);
  EXPECT_TRUE(radio->checked && radio->wordBreak);
  EXPECT_FLOAT_EQ(radio->imageScale, 2.0f);
  EXPECT_EQ(radio->maxLines, 3);
  // Cut loose from the page and engine before the unique_ptrs delete them, so no destructor can
  // reach either through these pointers.
  for (TVOZADEzarerElement* e : {copy.get(), copy2.get()}) e->page = nullptr, e->engine = nullptr;
}

}  // namespace
