// Auto-fit labels through the page driver on the fixed-metrics renderer (a size-s font has
// s/2-pixel characters and s-pixel lines; its fit is the largest size whose block fits):
// the font fitted to the box within the limits, kept while the text stays and refitted after
// a change of text or bounds, the flags by lines and pack, two-line centring, free wrapping,
// "--" and empty texts, the state colours, attributes and default limits scaled by the skin,
// copies and the compiled record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DibIG.h"
#include "controls/ElementAutoFitLabel.h"
#include "RecordingDC.h"
#include "kit/test_label_kit.h"
#include "kit/test_ttf_kit.h"

namespace {

using AutoFit = TVOZADEzarerElementAutoFitLabel;

AutoFit* Find(PageDriver& driver, const char* id) {
  auto* label = dynamic_cast<AutoFit*>(driver.Find(id));
  EXPECT_NE(label, nullptr) << id;
  return label;
}

// Paints one label at origin (0, 0) and returns its text draws.
std::vector<BlockRenderer::Draw> PaintFit(BlockPageDriver& driver, AutoFit* label, RecordingDC* dc = nullptr) {
  RecordingDC local;
  driver.Draws().clear();
  label->Paint(dc ? dc : &local, 0, 0);
  return driver.Draws();
}

// pageLabelFamily at scale 1: every auto-fit label is 240 pixels wide; "speed" is 24 high,
// "limited" 40 (sizes 12 to 20), "twoLines" and "wrapping" 60.
struct FitPage {
  FitPage() {
    driver.SetScreen(240, 320, 1.0f);
    driver.Show("pageLabelFamily");
  }
  BlockPageDriver driver;
};

TEST(AutoFitLabel, FitsTheFontToTheBoxWithinItsLimits) {
  FitPage page;
  const struct {
    const char* id;
    int32_t width;
    int32_t height;
    const char* text;
    int32_t size;
  } cases[] = {
      {"speed", 240, 24, "120", 24},       // the height limits it
      {"speed", 30, 24, "120", 21},        // three 10-pixel characters in 30
      {"speed", 30, 24, "1200", 15},       // four 7-pixel ones
      {"speed", 4, 24, "120", 10},         // fits at 2 only: raised to the minimum 10
      {"limited", 240, 40, "12345678", 20},  // 40 fits: lowered to the maximum 20
      {"limited", 40, 40, "12345678", 12},   // 11 fits: raised to the minimum 12
      {"limited", 80, 40, "12345678", 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.width) + " " + c.text);
    AutoFit* label = Find(page.driver, c.id);
    label->SetBounds(0, 0, c.width, c.height);
    label->label = c.text;
    const auto draws = PaintFit(page.driver, label);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].size, c.size);
    EXPECT_EQ(label->font.size, c.size);
    EXPECT_STREQ(label->fittedText.c_str(), c.text);
    EXPECT_EQ(draws[0].flags, kTextCenter | kTextSingleLine | kTextVCenter);
    EXPECT_EQ(draws[0].lines, 1);
  }
}

// Asked for, a single line still too wide at the minimum size is cut with "...": the word
// ellipsis and no line limit (the layout cuts only a text without one); a line that fits, or
// a label that does not ask, is drawn as before.
TEST(AutoFitLabel, AnAskedEllipsisCutsOnlyALineTooWideAtTheMinimumSize) {
  FitPage page;
  const struct {
    bool ask;
    int32_t width;
    const char* text;
    int32_t flags;
    int32_t lines;
  } cases[] = {
      {true, 4, "120", kTextCenter | kTextSingleLine | kTextVCenter | kTextWordEllipsis, -1},
      {true, 240, "120", kTextCenter | kTextSingleLine | kTextVCenter, 1},
      {true, 30, "1200", kTextCenter | kTextSingleLine | kTextVCenter, 1},  // fitted smaller: fits
      {false, 4, "120", kTextCenter | kTextSingleLine | kTextVCenter, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.ask) + " " + std::to_string(c.width) + " " + c.text);
    AutoFit* label = Find(page.driver, "speed");
    label->wordEllipsis = c.ask;
    label->SetBounds(0, 0, c.width, 24);
    label->label = c.text;
    const auto draws = PaintFit(page.driver, label);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].flags, c.flags);
    EXPECT_EQ(draws[0].lines, c.lines);
  }
}

TEST(AutoFitLabel, RefitsOnlyForANewTextOrNewBounds) {
  FitPage page;
  AutoFit* label = Find(page.driver, "speed");
  BlockRenderer* renderer = page.driver.renderer;
  PaintFit(page.driver, label);
  const int32_t fits = renderer->fits;
  const int32_t size = label->font.size;
  for (int32_t i = 0; i < 3; i++) PaintFit(page.driver, label);  // the same text keeps its size
  EXPECT_EQ(renderer->fits, fits);
  EXPECT_EQ(label->font.size, size);

  label->label = "88";
  PaintFit(page.driver, label);
  EXPECT_EQ(renderer->fits, fits + 1);

  label->SetBounds(0, 0, 20, 24);  // resizing empties the fitted text: the next paint refits
  EXPECT_STREQ(label->fittedText.c_str(), "");
  const auto draws = PaintFit(page.driver, label);
  EXPECT_EQ(renderer->fits, fits + 2);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].size, 21);  // two 10-pixel characters in 20
}

TEST(AutoFitLabel, DashesAndEmptyTextsDrawOnlyBackgroundAndBorder) {
  FitPage page;
  AutoFit* label = Find(page.driver, "speed");
  label->SetAttribute("background", "#FF0000");
  label->SetAttribute("border", "Solid 1 #000000");
  const int32_t fits = page.driver.renderer->fits;
  for (const char* text : {"--", ""}) {
    SCOPED_TRACE(text);
    label->label = text;
    RecordingDC dc;
    EXPECT_TRUE(PaintFit(page.driver, label, &dc).empty());
    EXPECT_GT(dc.Calls().size(), 0u);
  }
  EXPECT_EQ(page.driver.renderer->fits, fits);
}

TEST(AutoFitLabel, FlagsFollowLinesPackAlignAndCaps) {
  AutoFit label;
  const struct {
    const char* text;
    int32_t align;
    int32_t pack;
    int32_t maxLines;
    bool caps;
    int32_t flags;
    int32_t lines;
  } cases[] = {
      {"a", TVOZADEzarerElement::kCenter, TVOZADEzarerElement::kCenter, -1, false,
       kTextCenter | kTextSingleLine | kTextVCenter, 1},
      {"a", TVOZADEzarerElement::kEnd, TVOZADEzarerElement::kEnd, -1, false, kTextRight | kTextSingleLine | kTextBottom,
       1},
      {"a", TVOZADEzarerElement::kStart, TVOZADEzarerElement::kStart, -1, true,
       kTextSingleLine | kTextLastLineFullHeight, 1},
      {"a\r\nb", TVOZADEzarerElement::kEnd, TVOZADEzarerElement::kStart, -1, false, kTextWordBreak | kTextCenter, 2},
      {"a\r\nb", TVOZADEzarerElement::kStart, TVOZADEzarerElement::kStart, 1, false, kTextSingleLine, 1},
      {"a\nb", TVOZADEzarerElement::kStart, TVOZADEzarerElement::kStart, -1, false, kTextSingleLine, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    label.label = c.text;
    label.align = c.align;
    label.pack = c.pack;
    label.maxLines = c.maxLines;
    label.onlyCaps = c.caps;
    int32_t lines = 0;
    EXPECT_EQ(label.GetTextFlags(lines), c.flags);
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(AutoFitLabel, TwoLinesAreCentredVerticallyByTheirHeight) {
  FitPage page;
  AutoFit* label = Find(page.driver, "twoLines");
  label->label = "first\r\nsecond";
  label->SetBounds(0, 100, 240, 60);
  const auto draws = PaintFit(page.driver, label);
  ASSERT_EQ(draws.size(), 1u);
  // "first\r\nsecond" (13 characters) fits 240 x 60 in two lines at most at size 37, on one
  // 37-pixel line: the box moves down by 30 - 18.
  EXPECT_EQ(draws[0].size, 37);
  EXPECT_EQ(draws[0].flags, kTextWordBreak | kTextCenter);
  EXPECT_EQ(draws[0].lines, 2);
  EXPECT_EQ(draws[0].rect.top, 112);
  EXPECT_EQ(draws[0].rect.bottom, 172);
  EXPECT_STREQ(label->label.c_str(), "first\r\nsecond");  // the text is left alone
}

TEST(AutoFitLabel, FreeWrappingTurnsLineBreaksIntoSpaces) {
  FitPage page;
  AutoFit* label = Find(page.driver, "wrapping");
  label->label = "one\r\ntwo";
  const auto draws = PaintFit(page.driver, label);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_STREQ(label->label.c_str(), "one  two");
  EXPECT_EQ(draws[0].text, "one  two");
  EXPECT_EQ(draws[0].flags, kTextCenter | kTextWordBreak | kTextVCenter);
  EXPECT_EQ(draws[0].lines, -1);
  EXPECT_STREQ(label->fittedText.c_str(), "one  two");
}

TEST(AutoFitLabel, TextColourFollowsTheStateButTheBackgroundStaysNormal) {
  FitPage page;
  AutoFit* label = Find(page.driver, "speed");
  for (int32_t i = 0; i < TVOZADEzarerElement::kStateCount; i++)
    label->foregrounds[i] = TColorIG(static_cast<uint32_t>(0x10 + i));
  label->SetAttribute("background", "#0000FF");
  label->SetAttribute("backgroundFocus", "#00FF00");
  const struct {
    const char* name;
    bool pressed, hover, focused, enabled;
    int32_t state;
  } cases[] = {
      {"normal", false, false, false, true, TVOZADEzarerElement::kStateNormal},
      {"pressed", true, true, true, true, TVOZADEzarerElement::kStatePressed},
      {"hover", false, true, true, true, TVOZADEzarerElement::kStateHover},
      {"focus", false, false, true, true, TVOZADEzarerElement::kStateFocus},
      {"disabled", false, false, false, false, TVOZADEzarerElement::kStateDisabled},
  };
  const auto contains = [](const RecordingDC& dc, const char* colour) {
    for (const std::string& call : dc.Calls())
      if (call.find(colour) != std::string::npos) return true;
    return false;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    label->pressed = c.pressed ? 1 : 0;
    label->hover = c.hover;
    label->enabled = c.enabled;
    page.driver.Top()->focusedElement = c.focused ? label : nullptr;
    RecordingDC dc;
    const auto draws = PaintFit(page.driver, label, &dc);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].colour.value, static_cast<uint32_t>(0x10 + c.state));
    EXPECT_TRUE(contains(dc, "0x00FF0000"));   // the normal background (blue)
    EXPECT_FALSE(contains(dc, "0x0000FF00"));  // never the focus one (green)
  }
  page.driver.Top()->focusedElement = nullptr;
}

TEST(AutoFitLabel, OddLimitsAndZeroSizesDoNotBreakIt) {
  FitPage page;
  AutoFit* label = Find(page.driver, "speed");
  const struct {
    int32_t minimum, maximum, width, height;
    int32_t size;
  } cases[] = {
      {30, 20, 240, 24, 20},  // crossed limits: the maximum wins
      {10, 0, 240, 24, 0},
      {10, 999, 0, 0, 10},    // a zero-size box
      {-5, 999, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.minimum) + " " + std::to_string(c.maximum));
    label->minimumFontSize = c.minimum;
    label->maximumFontSize = c.maximum;
    label->SetBounds(0, 0, c.width, c.height);
    PaintFit(page.driver, label);
    EXPECT_EQ(label->font.size, c.size);
  }
}

TEST(AutoFitLabel, AttributesScaleFontSizesWithTheSkin) {
  const struct {
    float scale;
    const char* name;
    const char* value;
    const char* readBack;
  } cases[] = {
      {1.5f, "minimumFontSize", "12", "18"}, {1.5f, "maximumFontSize", "25", "37"},
      {1.0f, "minimumFontSize", "12", "12"}, {1.5f, "maxLines", "3", "3"},
      {1.5f, "autoCalculateMaxLines", "true", "true"}, {1.5f, "autoCalculateMaxLines", "=true;", "true"},
      {1.5f, "autoCalculateMaxLines", "True", "false"}, {1.5f, "maxLines", "x", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value + " at " + std::to_string(c.scale));
    BlockPageDriver driver;
    driver.SetScreen(240, 320, c.scale);
    driver.Show("pageLabelFamily");
    AutoFit* label = Find(driver, "speed");
    label->SetAttribute(c.name, c.value);
    EXPECT_STREQ(label->GetAttribute(c.name).c_str(), c.readBack);
  }
  AutoFit made;
  EXPECT_STREQ(made.tag.c_str(), "autofitlabel");
  EXPECT_EQ(made.align, TVOZADEzarerElement::kCenter);
  EXPECT_EQ(made.pack, TVOZADEzarerElement::kCenter);
  EXPECT_EQ(made.minimumFontSize, 10);
  EXPECT_EQ(made.maximumFontSize, 999);
  EXPECT_EQ(made.maxLines, -1);
  made.SetAttribute("label", "x");  // other names go to the element
  EXPECT_STREQ(made.label.c_str(), "x");
}

TEST(AutoFitLabel, CopiesAndTheCompiledRecordKeepTheSettings) {
  AutoFit source;
  source.minimumFontSize = 11;
  source.maximumFontSize = 33;
  source.maxLines = 2;
  AutoFit copy;
  copy.CopyFrom(&source);
  EXPECT_EQ(copy.minimumFontSize, 11);
  EXPECT_EQ(copy.maximumFontSize, 33);
  EXPECT_EQ(copy.maxLines, 2);

  for (const float scale : {1.0f, 1.5f}) {
    SCOPED_TRACE(scale);
    BlockPageDriver driver;
    driver.SetScreen(240, 320, scale);
    DriverPage* page = driver.Show("pageLabelFamily");
    const char* names[] = {"minimumFontSize", "maximumFontSize", "maxLines", "autoCalculateMaxLines", "label"};
    std::vector<std::string> before;
    for (const char* id : {"limited", "twoLines", "wrapping"})
      for (const char* name : names) before.push_back(Find(driver, id)->GetAttribute(name).c_str());
    const std::string layout = driver.Dump();
    const std::vector<char> bytes = PageDriver::Compile(*page);
    driver.Show("pageLabelFamily", &bytes);
    EXPECT_TRUE(driver.engine.errorMessages.empty());
    if (scale == 1.0f) {
      EXPECT_EQ(driver.Dump(), layout);
    }
    std::vector<std::string> after;
    for (const char* id : {"limited", "twoLines", "wrapping"})
      for (const char* name : names) after.push_back(Find(driver, id)->GetAttribute(name).c_str());
    if (scale != 1.0f) {
      // The font limits are stored divided by the scale and truncated, like any length, so a
      // round trip at 1.5 may lose a unit: the default maximum of "twoLines" and "wrapping"
      // is 999 x 1.5 = 1498, stored as 998 and read back as 1497. "limited"'s 18 and 30 and
      // the default minimum 15 divide exactly.
      EXPECT_EQ(before[1], "30");
      EXPECT_EQ(before[5], "15");
      for (const size_t maximum : {size_t{6}, size_t{11}}) {
        EXPECT_EQ(before[maximum], "1498");
        EXPECT_EQ(after[maximum], "1497");
        after[maximum] = before[maximum];
      }
    }
    EXPECT_EQ(after, before);
  }
}

// The default limits follow the skin scale when the label is built from a description, once;
// the record stores the limits divided by the scale it was saved at, so a page compiled at one
// scale gives the limits of another when read there.
TEST(AutoFitLabel, FontLimitsFollowTheSkinScaleFromDescriptionAndRecord) {
  const struct {
    float showScale, readScale;
    const char* id;
    int32_t minimum, maximum;  // as read back at readScale
  } cases[] = {
      {1.0f, 1.0f, "speed", 10, 999},  {1.5f, 1.5f, "speed", 15, 1497},  {1.0f, 1.5f, "speed", 15, 1498},
      {1.5f, 1.0f, "speed", 10, 998},  {1.0f, 1.5f, "limited", 18, 30}, {1.5f, 1.0f, "limited", 12, 20},
      {2.0f, 1.0f, "speed", 10, 999},  {2.0f, 1.5f, "limited", 18, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.showScale) + " -> " + std::to_string(c.readScale));
    BlockPageDriver driver;
    driver.SetScreen(240, 320, c.showScale);
    DriverPage* page = driver.Show("pageLabelFamily");
    AutoFit* label = Find(driver, c.id);
    ASSERT_NE(label, nullptr);
    const bool limited = std::string(c.id) == "limited";
    // From the description: the defaults (10, 999) or the attributes (12, 20), times the scale.
    EXPECT_EQ(label->minimumFontSize, static_cast<int32_t>((limited ? 12 : 10) * c.showScale));
    EXPECT_EQ(label->maximumFontSize, static_cast<int32_t>((limited ? 20 : 999) * c.showScale));
    const std::vector<char> bytes = PageDriver::Compile(*page);
    driver.SetScreen(240, 320, c.readScale);
    driver.Show("pageLabelFamily", &bytes);
    EXPECT_TRUE(driver.engine.errorMessages.empty());
    label = Find(driver, c.id);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->minimumFontSize, c.minimum);
    EXPECT_EQ(label->maximumFontSize, c.maximum);
  }

  // A second Create of the same object from a description keeps the limits it has.
  BlockPageDriver driver;
  driver.SetScreen(240, 320, 1.5f);
  driver.Show("pageLabelFamily");
  TVOZADEzarerXml node;
  node.tag = "autofitlabel";
  AutoFit label;
  label.Create(&driver.engine, driver.Top(), nullptr, &node, nullptr);
  EXPECT_EQ(label.minimumFontSize, 15);
  EXPECT_EQ(label.maximumFontSize, 1498);
  label.Create(&driver.engine, driver.Top(), nullptr, &node, nullptr);
  EXPECT_EQ(label.minimumFontSize, 15);
  EXPECT_EQ(label.maximumFontSize, 1498);
}

}  // namespace

namespace {

// Real glyphs: the fitted text stays inside the box at every width; sizes the limits make
// absurd (0, or a box of nothing) draw nothing and do not fail.
TEST(AutoFitLabel, TrueTypeTextFitsInsideTheBox) {
  PageDriver driver(std::string(ONDREL_FIXTURES) + "/controls/labelskins");
  const std::string font = ttf_kit::SansRegular();
  ASSERT_TRUE(driver.engine.LoadFontFile(font.c_str())) << font;
  driver.engine.fontManager.UseFirstRendererAsDefault();
  driver.SetScreen(240, 320, 1.0f);
  driver.Show("pageLabelFamily");
  auto* label = dynamic_cast<TVOZADEzarerElementAutoFitLabel*>(driver.Find("speed"));
  ASSERT_NE(label, nullptr);
  label->label = "12345";
  label->foregrounds[TVOZADEzarerElement::kStateNormal] = TColorIG(0x0000FFu);  // red
  const struct {
    int32_t width;
    int32_t maximum;
    bool ink;
  } cases[] = {{200, 999, true}, {60, 999, true}, {200, 0, false}, {0, 999, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.maximum));
    label->maximumFontSize = c.maximum;
    label->minimumFontSize = 1;
    label->SetBounds(20, 10, c.width, 40);
    TDibIG frame;
    ASSERT_TRUE(frame.Create(240, 60, 32));
    IDCdir dc;
    ASSERT_TRUE(dc.BeginPaintDBuffer(&frame));
    dc.SetBrush(TColorIG(0xFFFFFFu));
    dc.SetPen(TColorIG(0xFFFFFFu));
    dc.Rectangle(0, 0, 240, 60);
    label->Paint(&dc, 0, 0);
    dc.EndPaintDBuffer();
    int32_t inside = 0, outside = 0;
    for (int32_t y = 0; y < 60; y++) {
      for (int32_t x = 0; x < 240; x++) {
        const uint32_t p = frame.GetPixel(x, y).value;
        if ((p & 0xFF) > 128 && ((p >> 16) & 0xFF) < 100)
          (x >= 20 && x < 20 + c.width && y >= 10 && y < 50 ? inside : outside)++;
      }
    }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(inside > 0, c.ink);
  }
}

}  // namespace
