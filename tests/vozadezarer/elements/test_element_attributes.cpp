// Element attributes: parsing tables, per-state copies, lengths and their text forms, bad input.
#include <gtest/gtest.h>

#include <string>

#include "elements/ElementPage.h"
#include "kit/ElementTestKit.h"
#include "kit/TestEngine.h"

namespace {

// Runs at scale 2 so that a scaled value and its raw number differ: "10" is held as 20 beside a
// raw 10. At scale 1 a mix-up of the two would go unnoticed.
struct ElementAttributes : ::testing::Test {
  TestEngine engine;
  TestPage* page = nullptr;
  LeafElement* element = nullptr;
  void SetUp() override {
    // Set before the page and the element are created, because element constructors already read
    // the scale.
    engine.configuration.skinScale = 2.0f;
    page = new TestPage(&engine, "p");
    page->Create(&engine, nullptr, nullptr, nullptr, nullptr);
    element = AddTo<LeafElement>(*page);
  }
  void TearDown() override { delete page; }
  // Copies the text into a std::string, so comparisons are by content and the result does not
  // depend on how long the returned text lives.
  std::string Get(const char* name) { return element->GetAttribute(name).c_str(); }
};

TEST_F(ElementAttributes, PaddingSetsAllFiveSidesScaled) {
  element->SetAttribute("padding", "10");
  for (int32_t side = 0; side < 5; side++) {
    EXPECT_EQ(element->padding.values[side], 20);
    EXPECT_EQ(element->padding.rawValues[side], 10);
    EXPECT_EQ(element->padding.units[side], 0);
  }
  // The shared name gives the scaled number, 20, although 10 was set. It can do so while the five
  // sides agree; after paddingTop changes, one number no longer describes them and the answer is
  // "0".
  EXPECT_EQ(Get("padding"), "20");
  element->SetAttribute("paddingTop", "5%h");
  EXPECT_EQ(element->padding.units[TVOZADEzarerPadding::Top], 9);
  EXPECT_EQ(Get("padding"), "0");  // the sides differ now
  EXPECT_EQ(Get("paddingTop"), "5%h");
  // The side's raw number goes through FormatLength, which divides unit-0 values by the scale.
  EXPECT_EQ(Get("paddingLeft"), "5.0");
}

TEST_F(ElementAttributes, MarginPercentFlagsAreSetButNeverCleared) {
  element->SetAttribute("margin", "5%");
  // A percentage is kept as written, without the scale, while the plain "3" below becomes 3 x 2 =
  // 6.
  EXPECT_EQ(element->margin.left, 5);
  EXPECT_TRUE(element->margin.leftPercent && element->margin.topPercent && element->margin.rightPercent &&
              element->margin.bottomPercent);
  EXPECT_EQ(Get("margin"), "5.0%");
  element->SetAttribute("marginTop", "3");
  EXPECT_EQ(element->margin.top, 6);  // scaled, as "3" has no "%"; the flag stays set
  EXPECT_TRUE(element->margin.topPercent);
  // The sides are now 5 and 6, so the number falls back to 0, and the percent sign still comes
  // from the flags.
  EXPECT_EQ(Get("margin"), "0%");

  // A fresh record is needed to get rid of the percent flags, since setting a plain number does
  // not clear them. With them gone, 8 / 2 formats as "4.0".
  element->margin = TVOZADEzarerMargin();
  element->SetAttribute("marginLeft", "4");
  EXPECT_EQ(element->margin.left, 8);
  EXPECT_EQ(Get("marginLeft"), "4.0");
}

TEST_F(ElementAttributes, PlainNamesCopyToEveryStateAndSuffixesSetOne) {
  element->SetAttribute("foreground", "#FF0000");
  for (int32_t state = 0; state < 5; state++) EXPECT_EQ(element->foregrounds[state], TColorIG(255, 0, 0));
  // The order matters: the plain name has filled all five states, and the suffix then replaces
  // one. A plain name set afterwards would overwrite this hover colour again.
  element->SetAttribute("foregroundHover", "#00FF00");
  EXPECT_EQ(element->foregrounds[TVOZADEzarerElement::kStateHover], TColorIG(0, 255, 0));
  EXPECT_EQ(element->foregrounds[TVOZADEzarerElement::kStateNormal], TColorIG(255, 0, 0));
  // Colours read back as the decimal text of their stored value, not in the # form they were set
  // with.
  EXPECT_EQ(Get("foregroundHover"), std::to_string(TColorIG(0, 255, 0).value));

  element->SetAttribute("border", "Solid 1 #000000");
  element->SetAttribute("borderFocus", "Groove 3 #FFFFFF");
  EXPECT_EQ(element->borders[TVOZADEzarerElement::kStatePressed].style, TVOZADEzarerBorder::Solid);
  // Border widths are lengths too: 1 x 2 = 2.
  EXPECT_EQ(element->borders[TVOZADEzarerElement::kStatePressed].width, 2);
  EXPECT_EQ(element->borders[TVOZADEzarerElement::kStateFocus].style, TVOZADEzarerBorder::Groove);
  // A border can be set from text but has no text form of its own, so reading gives an empty
  // string.
  EXPECT_EQ(Get("border"), "");

  element->SetAttribute("background", "#0000FF");
  element->SetAttribute("backgroundDisabled", "None");
  EXPECT_EQ(element->backgrounds[TVOZADEzarerElement::kStateHover].kind, TVOZADEzarerBackground::Colour);
  EXPECT_EQ(element->backgrounds[TVOZADEzarerElement::kStateDisabled].kind, TVOZADEzarerBackground::None);
}

TEST_F(ElementAttributes, FlagsAreTrueOnlyForExactlyTrue) {
  const struct {
    const char* name;
    bool TVOZADEzarerElement::*flag;
  } flags[] = {{"visible", &TVOZADEzarerElement::visible},
               {"enabled", &TVOZADEzarerElement::enabled},
               {"isFocusable", &TVOZADEzarerElement::isFocusable},
               {"isClickable", &TVOZADEzarerElement::isClickable},
               {"allowMouseDownAfterPopupClose", &TVOZADEzarerElement::allowMouseDownAfterPopupClose},
               {"avoidPaddingRescale", &TVOZADEzarerElement::avoidPaddingRescale},
               {"avoidMarginRescale", &TVOZADEzarerElement::avoidMarginRescale},
               {"catchMouseEventsAlways", &TVOZADEzarerElement::catchMouseEventsAlways},
               {"propagateState", &TVOZADEzarerElement::propagateState}};
  for (const auto& entry : flags) {
    SCOPED_TRACE(entry.name);
    element->SetAttribute(entry.name, "true");
    EXPECT_TRUE(element->*entry.flag);
    // The flag is true from the step before, so this shows that a differently cased word is stored
    // as false and not ignored.
    element->SetAttribute(entry.name, "True");
    EXPECT_FALSE(element->*entry.flag);
    element->SetAttribute(entry.name, "1");
    EXPECT_FALSE(element->*entry.flag);
  }
  element->SetAttribute("visible", "true");
  element->SetAttribute("avoidMarginRescale", "true");
  EXPECT_EQ(Get("visible"), "1");  // the string's own bool form
  EXPECT_EQ(Get("avoidMarginRescale"), "true");
}

TEST_F(ElementAttributes, AlignAndPackTakeSixNamesAndIgnoreOthers) {
  const char* names[] = {"Start", "Center", "End", "Stretch", "Auto", "AutoInvert"};
  for (int32_t i = 0; i < 6; i++) {
    element->SetAttribute("align", names[i]);
    // The two run in opposite directions, so that swapping align and pack in the code would show:
    // at i = 0 align takes 0 and pack takes 5. The position in the table is the stored number.
    element->SetAttribute("pack", names[5 - i]);
    EXPECT_EQ(element->align, i);
    EXPECT_EQ(element->pack, 5 - i);
    EXPECT_EQ(Get("align"), names[i]);
  }
  // After the loop align stands at 5. The lower-case name and the empty text are both unknown and
  // leave it there, unlike the flags, where unknown text means false.
  element->SetAttribute("align", "center");
  element->SetAttribute("align", "");
  EXPECT_EQ(element->align, 5);
  // A number outside the table, written directly to the field, must yield empty text and not an
  // access past the six names.
  element->align = 9;
  EXPECT_EQ(Get("align"), "");
}

TEST_F(ElementAttributes, FontNamesReachTheFontRecord) {
  element->SetAttribute("fontSize", "10");
  // Font sizes scale like lengths, 10 x 2 = 20, and are divided back on reading. The orientation
  // further down is an angle and passes through unscaled.
  EXPECT_EQ(element->font.size, 20);
  EXPECT_EQ(Get("fontSize"), "10.0");
  element->SetAttribute("fontBold", "true");
  EXPECT_TRUE(element->font.bold);
  EXPECT_EQ(Get("fontBold"), "true");
  element->SetAttribute("fontBold", "TRUE");
  EXPECT_FALSE(element->font.bold);
  // Kept to show that fontName has no effect: the face stays as it was, and reading returns that
  // face rather than "Courier".
  const DString face = element->font.face;
  element->SetAttribute("fontName", "Courier");
  EXPECT_EQ(element->font.face, face);
  EXPECT_EQ(Get("fontName"), face.c_str());
  element->SetAttribute("fontOrientation", "90");
  EXPECT_EQ(Get("fontOrientation"), "90");
}

TEST_F(ElementAttributes, TextsNumbersAndOtherNames) {
  element->SetAttributeInt("timerInterval", 250);
  EXPECT_EQ(element->timerInterval, 250u);
  EXPECT_EQ(Get("timerInterval"), "250");
  const char* texts[] = {"id", "label", "onCommand", "onCommandSound", "onContextMenuCommand"};
  for (const char* name : texts) {
    element->SetAttribute(name, "some text");
    EXPECT_EQ(Get(name), "some text") << name;
  }
  element->SetAttribute("image", "pic.png");
  element->SetAttribute("class", "wide");
  // These two are read under other names than they are set: image comes back as imageName and
  // class as className.
  EXPECT_EQ(Get("imageName"), "pic.png");
  EXPECT_EQ(Get("className"), "wide");
  element->SetAttribute("flex", "3");
  // Text that is not a number gives 0 instead of keeping the former value.
  element->SetAttribute("colspan", "x");
  EXPECT_EQ(element->flex, 3);
  EXPECT_EQ(element->colspan, 0);
  element->SetAttribute("elementScale", "0.5");
  EXPECT_FLOAT_EQ(element->elementScale, 0.5f);
  element->SetAttribute("shortcut", "alt+VK_F4");
  EXPECT_TRUE(element->shortcut.alt);
  EXPECT_EQ(element->shortcut.key, 0x73);

  element->SetAttribute("noSuchThing", "1");
  EXPECT_EQ(Get("noSuchThing"), "");
  element->SetAttribute(nullptr, "1");
  // The label still holds "some text" from the loop, so a null value counts as empty text and
  // clears it, while a null name is simply ignored.
  element->SetAttribute("label", nullptr);
  EXPECT_EQ(Get("label"), "");
}

TEST_F(ElementAttributes, LengthsKeepTheirUnitsAndFormatTheirCurrentValue) {
  const struct {
    const char* text;
    int32_t value, raw, unit;
    const char* formatted;
  } cases[] = {
      {"12", 24, 12, 0, "12.0"},          {"50%w", 50, 50, 8, "50%w"},   {"12hmpa", 12, 12, 2, "12hmpa"},
      {"3ompa", 3, 3, 3, "3ompa"},         {"1mpa", 1, 1, 1, "1mpa"},     {"40@", 40, 40, 10, "40@"},
      {"-5", -10, -5, 0, "-5.0"},          {"abc", 0, 0, 0, "0.0"},       {"", 0, 0, 0, "0.0"},
      {"99999999999", 2147483647, 2147483647, 0, nullptr},
  };
  // Plain numbers are scaled and divided back for the text: 12 becomes 24 and reads "12.0".
  // Numbers with a unit suffix keep their raw figure. The oversized number stops at the 32-bit
  // maximum in both raw and scaled form instead of wrapping, and its text is not checked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    element->SetAttribute("height", c.text);
    EXPECT_EQ(element->rawHeight, c.raw);
    EXPECT_EQ(element->unitHeight, c.unit);
    // With a unit the height depends on layout, so the value is compared just for plain numbers.
    if (c.unit == 0) {
      EXPECT_EQ(element->height, c.value);
    }
    if (c.formatted) {
      EXPECT_EQ(Get("height"), c.formatted);
    }
  }
  // After layout resolves "%w", the text carries the resolved value.
  engine.configuration.screenWidth = 240;
  element->SetAttribute("width", "50%w");
  element->Relayout();
  EXPECT_EQ(element->width, 120);
  EXPECT_EQ(Get("width"), "120%w");
}

}  // namespace
