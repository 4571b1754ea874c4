// Anchors through the page driver on the fixed-metrics renderer: the link colour and focus,
// the underline only while hovered (and the font put back), the label behaviour they keep,
// href through attributes, copies and the compiled record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/ElementAnchor.h"
#include "RecordingDC.h"
#include "kit/test_label_kit.h"

namespace {

// Checks the anchor element both as a loose object and inside pageLabelFamily, which the driver
// loads for the tests that need a page. They reach an element by id through this helper, which
// records a failure naming the id when the element is missing or of another type, but still
// returns null because EXPECT does not stop a test. Painting is judged by the draws the driver's
// renderer records, and commands by the names the page receives. The last test compiles the live
// page, shows it again from the bytes and looks its elements up anew, so that it checks the
// rebuilt objects.
TVOZADEzarerElementAnchor* Anchor(PageDriver& driver, const char* id) {
  auto* anchor = dynamic_cast<TVOZADEzarerElementAnchor*>(driver.Find(id));
  EXPECT_NE(anchor, nullptr) << id;
  return anchor;
}

TEST(Anchor, IsAFocusableLabelInTheLinkColour) {
  TVOZADEzarerElementAnchor anchor;
  EXPECT_STREQ(anchor.tag.c_str(), "anchor");
  EXPECT_TRUE(anchor.isFocusable);
  EXPECT_EQ(anchor.foregrounds[TVOZADEzarerElement::kStateNormal].value, 0xFF0000u);  // blue
  EXPECT_EQ(anchor.foregrounds[TVOZADEzarerElement::kStateHover].value, 0xFF0000u);
  EXPECT_NE(anchor.foregrounds[TVOZADEzarerElement::kStateDisabled].value, 0xFF0000u);
  EXPECT_EQ(anchor.pack, TVOZADEzarerElement::kCenter);  // the label's defaults stay
  EXPECT_EQ(anchor.align, TVOZADEzarerElement::kAuto);
}

TEST(Anchor, UnderlinesItsTextOnlyWhileHovered) {
  BlockPageDriver driver;
  driver.Show("pageLabelFamily");
  const struct {
    const char* id;
    bool hover;
    bool underlined;
  } cases[] = {
      {"link", false, false},
      {"link", true, true},
      {"underlined", false, true},  // underlined by its own font: stays so
      {"underlined", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + (c.hover ? " hovered" : ""));
    TVOZADEzarerElementAnchor* anchor = Anchor(driver, c.id);
    // Read before painting, so the check after Paint compares with what the page gave the font. If
    // Paint left its temporary underline set, the hovered "link" row would find true here instead
    // of false.
    const bool own = anchor->font.underline;
    anchor->hover = c.hover;
    // Draws pile up from one paint to the next, so they are emptied to make the single expected
    // draw belong to this Paint.
    driver.Draws().clear();
    RecordingDC dc;
    anchor->Paint(&dc, 0, 0);
    ASSERT_EQ(driver.Draws().size(), 1u);
    EXPECT_EQ(driver.Draws()[0].underline, c.underlined);
    EXPECT_EQ(driver.Draws()[0].colour.value, 0xFF0000u);
    EXPECT_EQ(anchor->font.underline, own);  // the font is put back after painting
    anchor->hover = false;
  }
}

TEST(Anchor, KeepsTheLabelsClickAndEnter) {
  BlockPageDriver driver;
  driver.SetScreen(240, 320, 1.0f);
  DriverPage* page = driver.Show("pageLabelFamily");
  TVOZADEzarerRect rect;
  Anchor(driver, "link")->GetAbsoluteRect(rect);
  driver.Click(rect.left + 1, rect.top + 1);
  // Key 13 (Enter) goes to the focused element, so the focus must be set first. The click and the
  // key then add one "linkCommand" each after the page's own "load".
  page->SetFocusedElement(Anchor(driver, "link"));
  driver.Key(13);
  EXPECT_EQ(page->Names(), (std::vector<std::string>{"load", "linkCommand", "linkCommand"}));
}

TEST(Anchor, HrefSurvivesAttributesCopiesAndTheCompiledRecord) {
  TVOZADEzarerElementAnchor anchor;
  anchor.SetAttribute("href", "page.html#top");
  anchor.SetAttribute("wordBreak", "true");  // label names still reach the label
  EXPECT_STREQ(anchor.GetAttribute("href").c_str(), "page.html#top");
  EXPECT_STREQ(anchor.GetAttribute("wordBreak").c_str(), "true");
  // A null value empties href; it does not leave the earlier address in place.
  anchor.SetAttribute("href", nullptr);
  EXPECT_STREQ(anchor.GetAttribute("href").c_str(), "");

  BlockPageDriver driver;
  DriverPage* page = driver.Show("pageLabelFamily");
  std::unique_ptr<TVOZADEzarerElement> clone(Anchor(driver, "link")->Clone());
  auto* copy = dynamic_cast<TVOZADEzarerElementAnchor*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->href.c_str(), "http://example.org/home");

  // Changed on the live element before both the dump and the compile, so the final wordReverse
  // check passes only if the record carries the element's current value.
  Anchor(driver, "underlined")->wordReverse = true;
  const std::string before = driver.Dump();
  const std::vector<char> bytes = PageDriver::Compile(*page);
  driver.Show("pageLabelFamily", &bytes);
  EXPECT_TRUE(driver.engine.errorMessages.empty());
  EXPECT_EQ(driver.Dump(), before);
  EXPECT_STREQ(Anchor(driver, "link")->GetAttribute("href").c_str(), "http://example.org/home");
  EXPECT_STREQ(Anchor(driver, "link")->onCommand.c_str(), "linkCommand");
  EXPECT_STREQ(Anchor(driver, "underlined")->GetAttribute("href").c_str(), "help.html");
  EXPECT_TRUE(Anchor(driver, "underlined")->wordReverse);
  EXPECT_TRUE(Anchor(driver, "underlined")->font.underline);
}

}  // namespace
