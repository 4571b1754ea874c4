// Labels through the page driver on a fixed-metrics renderer (12-pixel font: 6-pixel
// characters, 12-pixel lines): preferred sizes, format flags by align, pack and language,
// painting by state, images, font shrinking, "for" targets, commands, attributes and the
// compiled record; one pixel check with the real TrueType renderer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DibIG.h"
#include "controls/ElementLabel.h"
#include "RecordingDC.h"
#include "kit/test_label_kit.h"
#include "kit/test_ttf_kit.h"

namespace {

// A missing id, or an element of another type, records a failure but still returns null, because
// EXPECT_NE does not end the test. The callers dereference the result directly, so the id has to
// name a label of the loaded page.
TVOZADEzarerElementLabel* Label(PageDriver& driver, const char* id) {
  auto* label = dynamic_cast<TVOZADEzarerElementLabel*>(driver.Find(id));
  EXPECT_NE(label, nullptr) << id;
  return label;
}

// Paints one label into a recording context at origin (0, 0) and returns the text draws.
std::vector<BlockRenderer::Draw> PaintLabel(BlockPageDriver& driver, TVOZADEzarerElementLabel* label,
                                            RecordingDC* dc = nullptr) {
  RecordingDC local;
  // The driver's draw list keeps growing between paints, including those made while the page was
  // shown, so it is emptied first; the returned vector then holds this paint only, and a size of 1
  // means one text draw. Pass dc when the test also looks at backgrounds or images, which go to
  // the context and not to this list.
  driver.Draws().clear();
  label->Paint(dc ? dc : &local, 0, 0);
  return driver.Draws();
}

// ---- preferred sizes ----

TEST(Label, PreferredHeightsFollowTextLinesPaddingAndLimits) {
  BlockPageDriver driver;
  // Scale 1 keeps the page's paddings, borders and limits at the pixel values that the table's
  // sums use.
  driver.SetScreen(240, 320, 1.0f);
  driver.Show("pageLabels");
  const struct {
    const char* id;
    int32_t width;
    int32_t height;
  } cases[] = {
      {"empty", 100, 12},     // one line of "A"
      {"plain", 100, 12},
      {"wrapped", 60, 24},    // 10 characters a line: two lines
      {"wrapped", 30, 48},    // 5 a line: four lines
      {"twoLines", 30, 24},   // four lines cut to two
      {"framed", 100, 18},    // 12 + padding 2 x 2 + border 1 x 2
      {"capped", 100, 5},     // the maximum height wins
      {"tall", 100, 40},      // the minimum height
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " at " + std::to_string(c.width));
    TVOZADEzarerElementLabel* label = Label(driver, c.id);
    // Laying out the page has already measured these labels, so the cache is emptied to make each
    // case measure again at its own width.
    label->ClearSizeCache();
    EXPECT_EQ(label->GetPreferredHeight(c.width), c.height);
  }
  // "Hello" is 5 characters of 6 pixels, 30 in all. The framed label's 18 is 12 pixels of text
  // plus the same 4 of padding and 2 of border that are added to its height.
  EXPECT_EQ(Label(driver, "plain")->GetPreferredWidth(-1), 30);
  EXPECT_EQ(Label(driver, "framed")->GetPreferredWidth(-1), 18);
  // The page's layout used the same sizes.
  EXPECT_EQ(driver.Bounds("framed").substr(driver.Bounds("framed").rfind(' ') + 1), "18");
}

// Follows one label through a stale and a fresh cache. Writing the label field directly does not
// drop stored sizes, so code that changes the text this way must call ClearSizeCache before it
// asks for a size.
TEST(Label, PreferredSizesAreCachedPerWidthUntilCleared) {
  BlockPageDriver driver;
  driver.Show("pageLabels");
  TVOZADEzarerElementLabel* label = Label(driver, "wrapped");
  label->ClearSizeCache();
  EXPECT_EQ(label->GetPreferredHeight(60), 24);
  label->label = "abc";  // the cache answers until it is cleared
  EXPECT_EQ(label->GetPreferredHeight(60), 24);
  // Width 120 has not been asked for since the clear, so the new text is measured there: 3
  // characters are 18 pixels, one line of 12. Width 60 still holds the 24 of the old text until
  // the next clear.
  EXPECT_EQ(label->GetPreferredHeight(120), 12);
  label->ClearSizeCache();
  EXPECT_EQ(label->GetPreferredHeight(60), 12);
}

// The renderer remembers the flags of its latest measurement. The cache is cleared before each
// request, since a cached answer would not reach the renderer and the flags seen would belong to
// an earlier call.
TEST(Label, OnlyCapsAndWrappingReachTheMeasurement) {
  BlockPageDriver driver;
  driver.Show("pageLabels");
  TVOZADEzarerElementLabel* caps = Label(driver, "caps");
  caps->ClearSizeCache();
  caps->GetPreferredHeight(100);
  EXPECT_TRUE(driver.renderer->lastMeasureFlags & kTextLastLineFullHeight);
  TVOZADEzarerElementLabel* wrapped = Label(driver, "wrapped");
  wrapped->ClearSizeCache();
  wrapped->GetPreferredWidth(-1);
  EXPECT_TRUE(driver.renderer->lastMeasureFlags & kTextWordBreak);
}

// A label built on its own belongs to no page and has no renderer to measure with; both sizes then
// answer -1, which callers can tell from a real size of 0.
TEST(Label, WithoutAnEngineThereIsNoPreferredSize) {
  TVOZADEzarerElementLabel label;
  EXPECT_EQ(label.GetPreferredHeight(100), -1);
  EXPECT_EQ(label.GetPreferredWidth(-1), -1);
  RecordingDC dc;
  label.Paint(&dc, 0, 0);  // no engine: no text, no crash
}

// ---- format flags ----

TEST(Label, FormatFlagsFromAlignPackAndWrapping) {
  TVOZADEzarerElementLabel label;
  const struct {
    int32_t align;
    int32_t pack;
    bool wordBreak;
    bool ellipsis;
    int32_t flags;
  } cases[] = {
      {TVOZADEzarerElement::kStart, TVOZADEzarerElement::kStart, false, false, kTextSingleLine},
      {TVOZADEzarerElement::kCenter, TVOZADEzarerElement::kCenter, false, false,
       kTextCenter | kTextSingleLine | kTextVCenter},
      {TVOZADEzarerElement::kEnd, TVOZADEzarerElement::kEnd, false, false, kTextRight | kTextSingleLine | kTextBottom},
      {TVOZADEzarerElement::kStretch, TVOZADEzarerElement::kStretch, false, false, kTextJustify},
      {TVOZADEzarerElement::kEnd, TVOZADEzarerElement::kCenter, true, false, kTextRight | kTextVCenter | kTextWordBreak},
      {TVOZADEzarerElement::kStart, TVOZADEzarerElement::kStart, true, true, kTextWordBreak | kTextWordEllipsis},
  };
  // The whole flag word is compared, so a surplus bit fails as well as a missing one. Start adds
  // no bit on either axis. Text that may not wrap is held to a single line, except for the
  // stretched case, which gets kTextJustify alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    label.align = c.align;
    label.pack = c.pack;
    label.wordBreak = c.wordBreak;
    label.wordEllipsis = c.ellipsis;
    EXPECT_EQ(label.GetTextFlags(true), c.flags);
  }
}

// Automatic alignment goes right when exactly one of right-to-left language and wordReverse is
// set: with both set they cancel out and the text is on the left again. AutoInvert gives the
// opposite side for the same language, and an explicit Center ignores both settings.
TEST(Label, AutoAlignFollowsTheLanguageAndWordReverse) {
  const struct {
    bool rightToLeft;
    int32_t align;
    bool wordReverse;
    int32_t horizontal;
  } cases[] = {
      {false, TVOZADEzarerElement::kAuto, false, 0},
      {true, TVOZADEzarerElement::kAuto, false, kTextRight},
      {true, TVOZADEzarerElement::kAuto, true, 0},
      {false, TVOZADEzarerElement::kAuto, true, kTextRight},
      {false, TVOZADEzarerElement::kAutoInvert, false, kTextRight},
      {true, TVOZADEzarerElement::kAutoInvert, false, 0},
      {true, TVOZADEzarerElement::kCenter, true, kTextCenter},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rightToLeft) + " " + std::to_string(c.align) + " " + std::to_string(c.wordReverse));
    // Each case gets its own driver because the language has to be in the configuration before the
    // page is shown.
    BlockPageDriver driver;
    driver.engine.configuration.rightToLeft = c.rightToLeft;
    driver.Show("pageLabels");
    TVOZADEzarerElementLabel* label = Label(driver, "plain");
    label->align = c.align;
    label->wordReverse = c.wordReverse;
    const auto draws = PaintLabel(driver, label);
    ASSERT_EQ(draws.size(), 1u);
    // Only the horizontal bits matter here, so the vertical and line flags are masked away; 0
    // stands for left alignment.
    EXPECT_EQ(draws[0].flags & (kTextCenter | kTextRight), c.horizontal);
  }
}

TEST(Label, RightToLeftSwapsTheHorizontalPaddingOfAutoLabels) {
  const char* page = R"(<page id="pagePad">
  <label id="auto" label="a" paddingLeft="1" paddingRight="7" />
  <label id="start" label="a" align="Start" paddingLeft="1" paddingRight="7" />
</page>)";
  // The language is right-to-left in both runs. The automatic label's 1 and 7 change places only
  // when fixedScale is off; with it on, the paddings stay as written in the page.
  for (const bool fixedScale : {false, true}) {
    SCOPED_TRACE(fixedScale);
    BlockPageDriver driver;
    driver.WriteFile("default/pagePad.xml", std::string(page));
    driver.engine.configuration.rightToLeft = true;
    driver.engine.fixedScale = fixedScale;
    driver.Show("pagePad");
    TVOZADEzarerElementLabel* automatic = Label(driver, "auto");
    EXPECT_EQ(automatic->padding.GetLeft(), fixedScale ? 1 : 7);
    EXPECT_EQ(automatic->padding.GetRight(), fixedScale ? 7 : 1);
    // An explicit align="Start" opts out of the swap, so the left padding is 1 in both runs.
    EXPECT_EQ(Label(driver, "start")->padding.GetLeft(), 1);
  }
}

// ---- painting ----

TEST(Label, PaintUsesTheStateColourAndKeepsTheText) {
  BlockPageDriver driver;
  driver.Show("pageLabels");
  TVOZADEzarerElementLabel* label = Label(driver, "plain");
  // Five different values, indexed by the state constants, so a paint that picks the wrong state
  // shows up as the wrong colour.
  const TColorIG colours[5] = {TColorIG(0x000001u), TColorIG(0x000002u), TColorIG(0x000003u), TColorIG(0x000004u),
                               TColorIG(0x000005u)};
  for (int32_t i = 0; i < 5; i++) label->foregrounds[i] = colours[i];
  label->font.upperCase = true;

  // The setters get the page as well as the label because focus is kept on the page, while hover,
  // pressed and enabled are fields of the label. Lambdas without captures convert to plain
  // function pointers.
  struct Case {
    const char* name;
    void (*set)(TVOZADEzarerElementLabel*, TVOZADEzarerElementPage*);
    int32_t state;
  };
  const Case cases[] = {
      {"normal", [](TVOZADEzarerElementLabel*, TVOZADEzarerElementPage*) {}, TVOZADEzarerElement::kStateNormal},
      {"hover", [](TVOZADEzarerElementLabel* l, TVOZADEzarerElementPage*) { l->hover = true; },
       TVOZADEzarerElement::kStateHover},
      {"focus", [](TVOZADEzarerElementLabel* l, TVOZADEzarerElementPage* p) { p->focusedElement = l; },
       TVOZADEzarerElement::kStateFocus},
      {"pressed over hover", [](TVOZADEzarerElementLabel* l, TVOZADEzarerElementPage*) {
         // Both conditions hold at once here, and pressed has to win.
         l->hover = true;
         l->pressed = 1;
       },
       TVOZADEzarerElement::kStatePressed},
      {"disabled", [](TVOZADEzarerElementLabel* l, TVOZADEzarerElementPage*) { l->enabled = false; },
       TVOZADEzarerElement::kStateDisabled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one label, so whatever the previous one switched on is undone first; a
    // leftover hover or focus could otherwise decide the colour of the next case.
    label->hover = false;
    label->pressed = 0;
    label->enabled = true;
    driver.Top()->focusedElement = nullptr;
    c.set(label, driver.Top());
    const auto draws = PaintLabel(driver, label);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].colour.value, colours[c.state].value);
    EXPECT_EQ(draws[0].text, "HELLO");
  }
  driver.Top()->focusedElement = nullptr;
  EXPECT_STREQ(label->label.c_str(), "Hello");  // painting upper-cased a copy
}

TEST(Label, EmptyTextDrawsOnlyBackgroundAndBorder) {
  BlockPageDriver driver;
  driver.Show("pageLabels");
  TVOZADEzarerElementLabel* label = Label(driver, "empty");
  // Gives the label something to paint, so that an empty draw list can be told apart from a label
  // that did not paint at all.
  label->SetAttribute("background", "#FF0000");
  RecordingDC dc;
  EXPECT_TRUE(PaintLabel(driver, label, &dc).empty());
  EXPECT_GT(dc.Calls().size(), 0u);
}

TEST(Label, TextIsPlacedInTheContentRectangle) {
  BlockPageDriver driver;
  driver.SetScreen(240, 320, 1.0f);
  driver.Show("pageLabels");
  TVOZADEzarerElementLabel* label = Label(driver, "framed");
  label->SetBounds(0, 0, 100, 30);
  const auto draws = PaintLabel(driver, label);
  ASSERT_EQ(draws.size(), 1u);
  // The text rectangle is the 100 x 30 bounds less 3 pixels on each side, 2 of padding and 1 of
  // border: 100 - 3 = 97 and 30 - 3 = 27.
  EXPECT_EQ(draws[0].rect.left, 3);
  EXPECT_EQ(draws[0].rect.top, 3);
  EXPECT_EQ(draws[0].rect.right, 97);
  EXPECT_EQ(draws[0].rect.bottom, 27);
  EXPECT_EQ(draws[0].lines, -1);
}

TEST(Label, ImageBoxesBesideTheText) {
  BlockPageDriver driver;
  driver.Show("pageLabels");
  TVOZADEzarerElementLabel* label = Label(driver, "plain");
  TDibIG image;
  ASSERT_TRUE(image.Create(8, 6, 32));
  label->imageBitmap = &image;
  label->padding.values[TVOZADEzarerPadding::Inner] = 3;
  label->SetBounds(0, 0, 100, 20);
  // Normally the image gets a square as wide as the label is high, on the side the text is aligned
  // to, drawn 1 pixel in from its edges: 0 to 20 becomes 1 to 19. The text starts after the square
  // and the inner padding, 20 + 3 = 23, or ends at 80 - 3 = 77. Centred, the image takes the whole
  // label and the text keeps its full width.
  const struct {
    int32_t align;
    bool reverse;
    const char* box;
    int32_t textLeft;
    int32_t textRight;
  } cases[] = {
      {TVOZADEzarerElement::kStart, false, "(1,1,19,19)", 23, 100},
      {TVOZADEzarerElement::kEnd, false, "(81,1,99,19)", 0, 77},
      {TVOZADEzarerElement::kCenter, false, "(1,1,99,19)", 0, 100},
      {TVOZADEzarerElement::kEnd, true, "(1,1,5,19)", 9, 100},   // as wide as the image is high
      {TVOZADEzarerElement::kStart, true, "(95,1,99,19)", 0, 91},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    label->align = c.align;
    // Reversing moves the image to the opposite side and narrows its strip to the image's 6
    // pixels. For End the strip is 0 to 6, drawn from 1 to 5, and the text starts at 6 + 3 = 9;
    // for Start it is 94 to 100 and the text ends at 91.
    label->imageReverse = c.reverse;
    RecordingDC dc;
    const auto draws = PaintLabel(driver, label, &dc);
    const auto blits = dc.CallsStartingWith("StretchDIBits_Transparent");
    ASSERT_EQ(blits.size(), 1u);
    // A find result of 0 means the call begins with this text, so the destination and source
    // rectangles are checked while the arguments after them stay free.
    EXPECT_EQ(blits[0].find(std::string("StretchDIBits_Transparent(") + c.box + ",(0,0,8,6)"), 0u) << blits[0];
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].rect.left, c.textLeft);
    EXPECT_EQ(draws[0].rect.right, c.textRight);
  }
  // The bitmap stays attached, so it is the switch alone that keeps the image from being drawn.
  label->showImage = false;
  RecordingDC dc;
  PaintLabel(driver, label, &dc);
  EXPECT_EQ(dc.Count("StretchDIBits_Transparent"), 0);
  // The image was declared after the driver and is destroyed before it, so the page's label must
  // not keep the pointer.
  label->imageBitmap = nullptr;
}

// ---- font shrinking ----

TEST(Label, ShrinksItsFontUntilTheTextFits) {
  BlockPageDriver driver;
  driver.Show("pageLabels");
  TVOZADEzarerElementLabel* label = Label(driver, "plain");
  // Set ahead of SetBounds, because the fitted size is worked out when the bounds change. A
  // fittedFontSize of 0 means the font keeps its own size.
  label->resizeFontToEnsureAllTextFits = true;
  label->SetBounds(0, 0, 100, 20);  // "Hello" at 12 is 30 wide: fits
  EXPECT_EQ(label->fittedFontSize, 0);
  label->SetBounds(0, 0, 20, 20);   // 5 characters in 20 pixels: 4-pixel characters, size 9
  // At size 9 the text is 5 x 4 = 20 pixels, which just fills the width; an exact fit counts as
  // fitting.
  EXPECT_EQ(label->fittedFontSize, 9);
  const auto draws = PaintLabel(driver, label);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].size, 9);
  EXPECT_EQ(draws[0].lines, -1);
  label->SetBounds(0, 0, 0, 0);  // nothing fits: down to size 1, no hang
  EXPECT_EQ(label->fittedFontSize, 1);
}

TEST(Label, PreferredHeightShrinksWrappedTextToTheLineLimit) {
  BlockPageDriver driver;
  driver.Show("pageLabels");
  TVOZADEzarerElementLabel* label = Label(driver, "twoLines");
  label->resizeFontToEnsureAllTextFits = true;
  // Without this the height stored during the page's layout would answer, and the fitting, which
  // happens while measuring, would not run.
  label->ClearSizeCache();
  // At width 60 and size 12, 20 characters take two lines: the limit holds, no shrinking.
  EXPECT_EQ(label->GetPreferredHeight(60), 24);
  EXPECT_EQ(label->fittedFontSize, 0);
  // At width 30 they take four lines (48) against a 24-pixel limit.
  label->ClearSizeCache();
  const int32_t height = label->GetPreferredHeight(30);
  // Only the range is fixed: the height must respect the two-line limit, and the font must really
  // have shrunk from 12 without ending at 0, the mark for no shrinking.
  EXPECT_LE(height, 24);
  EXPECT_GT(label->fittedFontSize, 0);
  EXPECT_LT(label->fittedFontSize, 12);
}

// ---- pointer and keys ----

TEST(Label, ReleasingOnALabelFocusesItsTargetWithoutACommand) {
  BlockPageDriver driver;
  driver.SetScreen(240, 320, 1.0f);
  DriverPage* page = driver.Show("pageLabels");
  TVOZADEzarerRect rect;
  Label(driver, "caption")->GetAbsoluteRect(rect);
  // One pixel in from the corner keeps the point inside the label wherever the layout put it.
  driver.PointerDown(rect.left + 1, rect.top + 1);
  EXPECT_EQ(Label(driver, "caption")->pressed, 1);
  driver.PointerUp(rect.left + 1, rect.top + 1);
  EXPECT_EQ(Label(driver, "caption")->pressed, 0);
  EXPECT_EQ(page->focusedElement, driver.Find("target"));
  // The page records its own load first, so this list shows that the click moved the focus and
  // raised nothing.
  EXPECT_TRUE(page->Names() == std::vector<std::string>{"load"});
}

// Four clicks in a row are judged by one comparison at the end. The cancelled one and the one on
// the disabled label must leave no entry, so only the first two add a name after "load".
TEST(Label, ReleaseRaisesTheCommandOnlyInsideAndWhenEnabled) {
  BlockPageDriver driver;
  driver.SetScreen(240, 320, 1.0f);
  DriverPage* page = driver.Show("pageLabels");
  TVOZADEzarerRect orphan, action;
  Label(driver, "orphan")->GetAbsoluteRect(orphan);
  Label(driver, "action")->GetAbsoluteRect(action);

  driver.Click(orphan.left + 1, orphan.top + 1);  // "for" names no element: the command goes
  driver.Click(action.left + 1, action.top + 1);
  driver.PointerDown(action.left + 1, action.top + 1);
  driver.PointerUp(action.left - 50, action.top + 1);  // released outside: cancelled
  // The label still learns of a release outside its bounds; otherwise it would go on painting as
  // pressed.
  EXPECT_EQ(Label(driver, "action")->pressed, 0);
  Label(driver, "action")->enabled = false;
  driver.Click(action.left + 1, action.top + 1);
  EXPECT_EQ(page->Names(), (std::vector<std::string>{"load", "orphanCommand", "goCommand"}));
}

TEST(Label, EnterRaisesTheCommandOfAFocusedLabel) {
  BlockPageDriver driver;
  DriverPage* page = driver.Show("pageLabels");
  page->SetFocusedElement(driver.Find("action"));
  // Space is sent first and must add nothing, so the single goCommand in the final list comes from
  // Enter. The last Enter reaches a label that still has the focus but is disabled.
  driver.Key(32);
  EXPECT_TRUE(driver.Key(13));
  Label(driver, "action")->enabled = false;
  driver.Key(13);
  EXPECT_EQ(page->Names(), (std::vector<std::string>{"load", "goCommand"}));
}

// ---- attributes, copies and the compiled record ----

TEST(Label, AttributesAreReadBack) {
  TVOZADEzarerElementLabel label;
  const struct {
    const char* name;
    const char* value;
    const char* readBack;
  } cases[] = {
      {"wordBreak", "true", "true"},    {"wordBreak", "True", "false"},  {"wordEllipsis", "true", "true"},
      {"wordReverse", "true", "true"},  {"onlyCaps", "true", "true"},    {"showImage", "yes", "false"},
      {"imageReverse", "true", "true"}, {"for", "target", "target"},     {"maxLines", "3", "3"},
      {"maxLines", "x", "0"},           {"resizeFontToEnsureAllTextFits", "true", "true"},
  };
  // One label takes the values in table order, and some rows rely on that: "True" must switch off
  // the wordBreak that the row before switched on, and "x" must replace the 3 lines with 0. Only
  // the exact lower-case "true" counts as true.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    label.SetAttribute(c.name, c.value);
    EXPECT_STREQ(label.GetAttribute(c.name).c_str(), c.readBack);
  }
  label.SetAttribute("label", "Text");  // other names go to the element
  EXPECT_STREQ(label.label.c_str(), "Text");
  // No row sets these two, so they show the defaults of a new label: centred vertically, with the
  // side chosen by the language.
  EXPECT_EQ(label.pack, TVOZADEzarerElement::kCenter);
  EXPECT_EQ(label.align, TVOZADEzarerElement::kAuto);
}

TEST(Label, CopyTakesEverySettingButTheFittedSize) {
  TVOZADEzarerElementLabel source;
  source.wordBreak = source.wordEllipsis = source.wordReverse = source.onlyCaps = source.imageReverse = true;
  source.showImage = false;
  source.forId = "x";
  source.maxLines = 4;
  source.resizeFontToEnsureAllTextFits = true;
  source.fittedFontSize = 7;
  TVOZADEzarerElementLabel copy;
  copy.CopyFrom(&source);
  EXPECT_TRUE(copy.wordBreak && copy.wordEllipsis && copy.wordReverse && copy.onlyCaps && copy.imageReverse);
  EXPECT_FALSE(copy.showImage);
  EXPECT_STREQ(copy.forId.c_str(), "x");
  EXPECT_EQ(copy.maxLines, 4);
  EXPECT_TRUE(copy.resizeFontToEnsureAllTextFits);
  // The fitted size was worked out for the source's bounds, so the copy starts at 0, not fitted
  // yet.
  EXPECT_EQ(copy.fittedFontSize, 0);
}

TEST(Label, CompiledPageKeepsEveryLabelSetting) {
  const char* names[] = {"wordBreak", "wordEllipsis", "wordReverse", "onlyCaps", "for",
                         "maxLines",  "showImage",    "imageReverse", "resizeFontToEnsureAllTextFits", "label"};
  for (const float scale : {1.0f, 1.5f}) {
    SCOPED_TRACE(scale);
    BlockPageDriver driver;
    driver.SetScreen(240, 320, scale);
    DriverPage* page = driver.Show("pageLabels");
    TVOZADEzarerElementLabel* twoLines = Label(driver, "twoLines");
    // These fields are changed on the loaded label and not in the XML, so they survive only if the
    // record is written from the live elements.
    twoLines->wordEllipsis = twoLines->onlyCaps = twoLines->imageReverse = true;
    twoLines->showImage = false;
    twoLines->resizeFontToEnsureAllTextFits = true;
    const std::string before = driver.Dump();
    std::vector<std::vector<std::string>> values;
    for (const char* id : {"twoLines", "caption", "framed"}) {
      values.emplace_back();
      // The values are copied into std::string because they are compared after the page has been
      // loaded again. The ids here and in the second loop must stay in the same order, since i
      // pairs them by position.
      for (const char* name : names) values.back().push_back(Label(driver, id)->GetAttribute(name).c_str());
    }
    const std::vector<char> bytes = PageDriver::Compile(*page);
    driver.Show("pageLabels", &bytes);
    // A record whose reader and writer disagree could still yield plausible values, so the engine
    // must also report no errors.
    EXPECT_TRUE(driver.engine.errorMessages.empty());
    // (The element record scales the font by the screen scale, so only scale 1 keeps the
    // layout of the XML page exactly.)
    if (scale == 1.0f) {
      EXPECT_EQ(driver.Dump(), before);
    }
    int32_t i = 0;
    for (const char* id : {"twoLines", "caption", "framed"}) {
      SCOPED_TRACE(id);
      std::vector<std::string> now;
      for (const char* name : names) now.push_back(Label(driver, id)->GetAttribute(name).c_str());
      EXPECT_EQ(now, values[i++]);
    }
  }
}

// ---- real glyphs ----

TEST(Label, TrueTypeTextLandsOnTheAlignedSide) {
  PageDriver driver(std::string(ONDREL_FIXTURES) + "/controls/labelskins");
  const std::string font = ttf_kit::SansRegular();
  ASSERT_TRUE(driver.engine.LoadFontFile(font.c_str())) << font;
  // Comes after the font is loaded, since that is what gives the font manager a renderer to use as
  // its default.
  driver.engine.fontManager.UseFirstRendererAsDefault();
  driver.Show("pageLabels");
  TVOZADEzarerElementLabel* label = Label(driver, "plain");
  label->foregrounds[TVOZADEzarerElement::kStateNormal] = TColorIG(0x0000FFu);  // red
  for (const int32_t align : {TVOZADEzarerElement::kStart, TVOZADEzarerElement::kEnd}) {
    SCOPED_TRACE(align);
    label->align = align;
    label->SetBounds(0, 0, 200, 30);
    TDibIG frame;
    ASSERT_TRUE(frame.Create(200, 30, 32));
    IDCdir dc;
    ASSERT_TRUE(dc.BeginPaintDBuffer(&frame));
    // Pen and brush are both white, so the rectangle covers the frame to its edges and the red
    // text has a light ground.
    dc.SetBrush(TColorIG(0xFFFFFFu));
    dc.SetPen(TColorIG(0xFFFFFFu));
    dc.Rectangle(0, 0, 200, 30);
    label->Paint(&dc, 0, 0);
    dc.EndPaintDBuffer();
    int32_t leftHalf = 0, rightHalf = 0;
    for (int32_t y = 0; y < 30; y++) {
      for (int32_t x = 0; x < 200; x++) {
        const uint32_t c = frame.GetPixel(x, y).value;
        const uint32_t red = c & 0xFF, blue = (c >> 16) & 0xFF;
        // The lowest byte is red and the third is blue. White has 255 in both and fails the blue
        // limit, black fails the red one, so only clearly red text pixels are counted; a
        // half-blended edge with blue near 128 is left out. The column decides which counter goes
        // up.
        if (red > 128 && blue < 100) (x < 100 ? leftHalf : rightHalf)++;
      }
    }
    if (align == TVOZADEzarerElement::kStart) {
      EXPECT_GT(leftHalf, 0);
      EXPECT_EQ(rightHalf, 0);
    } else {
      EXPECT_EQ(leftHalf, 0);
      EXPECT_GT(rightHalf, 0);
    }
  }
}

}  // namespace
