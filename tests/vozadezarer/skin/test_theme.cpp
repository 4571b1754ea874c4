// Themes: choosing a theme, inheritance, image rules with their filters and exclusions,
// colour chains, stock colours and merging the default skin's themes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DibIG.h"
#include "skin/ImageFilter.h"
#include "skin/Theme.h"
#include "skin/VOZADEzarerXml.h"

namespace {

// A parsed XML tree kept with its root.
struct Xml {
  // Parse writes into the text it is given and needs the closing zero, so the literal is copied
  // together with its terminator (the + 1). The copy is gone when the constructor returns, while
  // the tests read root long afterwards. The result of Parse is not kept: a typing error in a test
  // document shows up only as a wrong rule count or name further on.
  explicit Xml(const char* text) {
    std::vector<char> buffer(text, text + std::strlen(text) + 1);
    root.Parse(buffer.data());
  }
  TVOZADEzarerXml root;
};

// A 32-bit bitmap of width x 1 filled with one BGRA word.
TDibIG* ThemeBitmap(uint32_t bgra, int32_t width = 2, int32_t bits = 32) {
  // The caller owns the bitmap and deletes it. The size check uses EXPECT because googletest's
  // ASSERT macros return without a value and so do not compile in a function that returns a
  // pointer.
  TDibIG* bmp = new TDibIG();
  EXPECT_TRUE(bmp->Create(width, 1, bits));
  for (int32_t x = 0; x < width; x++) bmp->SetPixelBGRA(x, 0, bgra);
  return bmp;
}

// Each rule's image name tells which theme it came from. The inheritance chain is green, gray,
// base, and the name gray occurs twice, so one document covers the choice by name, the inheritance
// depth and repeated names.
const char* kThemes = R"x(<themes>
  <theme name="base" title="Base">
    <themerule type="image" image="fromBase" filters="invert" />
  </theme>
  <theme name="gray" title="Gray" inheritRulesFromTheme="base">
    <themerule type="image" image="fromGray" filters="invert" />
  </theme>
  <theme name="green" inheritRulesFromTheme="gray">
    <themerule type="image" image="fromGreen" filters="invert" />
  </theme>
  <theme name="gray" title="Gray again">
    <themerule type="image" image="lastGray" filters="invert" />
  </theme>
</themes>)x";

// The name passed to Load is both input and result: it holds the wanted theme before the call and
// the theme taken after it. The asked name is tried first, then the fallback, then the first theme
// in the document; {"missing", "missing too"} therefore ends at base.
TEST(Theme, ChoosesAskedThenFallbackThenFirstTheme) {
  Xml xml(kThemes);
  struct Case {
    const char* asked;
    const char* fallback;
    const char* taken;
  } cases[] = {
      {"green", "gray", "green"},
      {"missing", "green", "green"},
      {"missing", "missing too", "base"},
      {"Green", "", "base"},  // names are compared exactly
  };
  for (const Case& c : cases) {
    TVOZADEzarerTheme theme;
    DString name(c.asked);
    EXPECT_TRUE(theme.Load(&xml.root, name, c.fallback));
    EXPECT_STREQ(name.c_str(), c.taken) << c.asked;
  }
}

// Having no themes is not an error. With a null root or an empty themes element Load still answers
// true, and since there is no first theme to fall back to, the name is left as it was.
TEST(Theme, NoThemesLeavesNameAndNoRules) {
  TVOZADEzarerTheme theme;
  DString name("gray");
  EXPECT_TRUE(theme.Load(nullptr, name, "green"));
  EXPECT_STREQ(name.c_str(), "gray");
  EXPECT_EQ(theme.imageRules.Count(), 0);
  Xml empty("<themes></themes>");
  EXPECT_TRUE(theme.Load(&empty.root, name, "green"));
  EXPECT_STREQ(name.c_str(), "gray");
}

TEST(Theme, InheritsOneLevelAndTakesTheLastThemeOfAName) {
  Xml xml(kThemes);
  TVOZADEzarerTheme theme;
  DString name("green");
  theme.Load(&xml.root, name, "");
  // green inherits from "gray": every theme named gray gives its rules, the chosen theme's
  // own rules come last; base (gray's own parent) is not followed.
  ASSERT_EQ(theme.imageRules.Count(), 3);
  // Rules keep their image name in lower case, so fromGray in the document is expected here as
  // fromgray. The order matters as well as the count, because rules run in list order.
  EXPECT_STREQ(theme.imageRules.Get(0)->image.c_str(), "fromgray");
  EXPECT_STREQ(theme.imageRules.Get(1)->image.c_str(), "lastgray");
  EXPECT_STREQ(theme.imageRules.Get(2)->image.c_str(), "fromgreen");

  // Of two themes called gray the last one is chosen; it inherits nothing, and an unnamed
  // parent would be an empty name: no theme has one here.
  name = "gray";
  // The same theme object is loaded a second time, so a count of one also shows that the three
  // rules of the earlier load are gone.
  theme.Load(&xml.root, name, "");
  ASSERT_EQ(theme.imageRules.Count(), 1);
  EXPECT_STREQ(theme.imageRules.Get(0)->image.c_str(), "lastgray");
}

// Inherited rules and own rules come from the same element here. Taken twice, opacity(50) would
// act twice on a picture, bringing an alpha of 255 to 127 and then to 63.
TEST(Theme, ThemeNamingItselfAsParentRunsItsRulesOnce) {
  Xml xml(R"x(<themes><theme name="solo" inheritRulesFromTheme="solo">
      <themerule type="image" image="pic" filters="opacity(50)" /></theme></themes>)x");
  TVOZADEzarerTheme theme;
  DString name("solo");
  theme.Load(&xml.root, name, "");
  EXPECT_EQ(theme.imageRules.Count(), 1);
}

// The filter text is cut at semicolons and blanks around names and numbers are ignored. Of the six
// pieces in the first rule, unknown(1,2) and the empty one between the two semicolons give no
// filter, which leaves four in their written order. A rule with empty filters is still stored,
// while the type imagex and the element other give no rule at all.
TEST(Theme, ImageRuleTextBuildsPatternAndFilters) {
  Xml xml(R"x(<themes><theme name="t">
    <themerule type="image" image="Common*Check" break="true"
               filters="opacity(150); flipH ;unknown(1,2);brightnesscontrast( 50 , -300 );;fill(1,2,3)" />
    <themerule type="image" image="PlainName" filters="" />
    <themerule type="imagex" image="ignored" filters="invert" />
    <other type="image" image="ignored" filters="invert" />
  </theme></themes>)x");
  TVOZADEzarerTheme theme;
  DString name("t");
  theme.Load(&xml.root, name, "");
  ASSERT_EQ(theme.imageRules.Count(), 2);
  const TVOZADEzarerTheme::TThemeRuleImage* rule = theme.imageRules.Get(0);
  EXPECT_STREQ(rule->image.c_str(), "commoncheck");
  // The star is taken out of the pattern and only marks it as a containment test, so Common*Check
  // is kept as commoncheck with exact false. It does not stand for text between the two words.
  EXPECT_FALSE(rule->exact);
  EXPECT_TRUE(rule->stop);
  ASSERT_EQ(rule->filters.Count(), 4);
  // The list holds filters through a common base type, so the cast checks which kind was built,
  // and the ASSERT guards the reads after it. Numbers out of range are clamped: 150 becomes 100
  // percent, and a contrast of -300 becomes -100.
  auto* opacity = dynamic_cast<TVOZADEzarerImageFilterOpacity*>(rule->filters.Get(0));
  ASSERT_NE(opacity, nullptr);
  EXPECT_EQ(opacity->percent, 100);
  EXPECT_NE(dynamic_cast<TVOZADEzarerImageFilterFlipH*>(rule->filters.Get(1)), nullptr);
  auto* bc = dynamic_cast<TVOZADEzarerImageFilterBrightnessContrast*>(rule->filters.Get(2));
  ASSERT_NE(bc, nullptr);
  EXPECT_EQ(bc->brightness, 50);
  EXPECT_EQ(bc->contrast, -100);
  auto* fill = dynamic_cast<TVOZADEzarerImageFilterFill*>(rule->filters.Get(3));
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->first, 1);
  EXPECT_EQ(fill->third, 3);
  // With only three arguments given to fill, the alpha level stays at -1.
  EXPECT_EQ(fill->alphaLevel, -1);
  EXPECT_TRUE(theme.imageRules.Get(1)->exact);
  EXPECT_STREQ(theme.imageRules.Get(1)->image.c_str(), "plainname");
  EXPECT_EQ(theme.imageRules.Get(1)->filters.Count(), 0);
}

// Worked values: opacity(50) turns alpha 0xFF (255) into 127, which is 0x7F, and leaves the colour
// alone. Invert then takes each colour byte from 0xFF, so 10 20 30 becomes EF DF CF while alpha
// stays. A name with the Landscape ending is matched without it, so it also meets the exact rule
// commoncheck, which commonCheckBox does not.
TEST(Theme, ImageRulesMatchByPatternAndLandscapeVariant) {
  Xml xml(R"x(<themes><theme name="t">
    <themerule type="image" image="common*" filters="opacity(50)" />
    <themerule type="image" image="commoncheck" filters="invert" />
  </theme></themes>)x");
  TVOZADEzarerTheme theme;
  DString name("t");
  theme.Load(&xml.root, name, "");
  struct Case {
    const char* image;
    uint32_t expected;  // from 0xFF102030
  } cases[] = {
      {"commonCheck", 0x7FEFDFCF},           // both rules
      {"commonCheckLandscape", 0x7FEFDFCF},  // themed like its portrait image
      {"commonCheckBox", 0x7F102030},        // only the containment rule
      {"mycommonthing", 0x7F102030},
      {"other", 0xFF102030},
  };
  for (const Case& c : cases) {
    TDibIG* bmp = ThemeBitmap(0xFF102030);
    // The answer is true even for "other", which no rule matches; false is the answer for excluded
    // images.
    EXPECT_TRUE(theme.ApplyImageRules(c.image, bmp));
    EXPECT_EQ(bmp->GetPixelBGRA(0, 0), c.expected) << c.image;
    delete bmp;
  }
}

// The name xab contains both x and ab, so without the break the second rule would also run and
// bring alpha to 0, giving 0x00FFFFFF instead of 0xFFFFFFFF. The break flag of a rule that does
// not match has no effect, as abc shows.
TEST(Theme, BreakStopsOnlyAfterAMatch) {
  Xml xml(R"x(<themes><theme name="t">
    <themerule type="image" image="x*" break="true" filters="invert" />
    <themerule type="image" image="ab*" filters="opacity(0)" />
  </theme></themes>)x");
  TVOZADEzarerTheme theme;
  DString name("t");
  theme.Load(&xml.root, name, "");
  struct Case {
    const char* image;
    uint32_t expected;  // from 0xFF000000
  } cases[] = {
      {"xab", 0xFFFFFFFF},  // first rule matched and stopped the walk
      {"abc", 0x00000000},  // first rule did not match: the second one runs
      {"zb", 0xFF000000},
  };
  for (const Case& c : cases) {
    TDibIG* bmp = ThemeBitmap(0xFF000000);
    theme.ApplyImageRules(c.image, bmp);
    EXPECT_EQ(bmp->GetPixelBGRA(0, 0), c.expected) << c.image;
    delete bmp;
  }
}

// One entry covers three asked names. The comparison ignores case and the Landscape ending, and
// the entry commonoffpressed also covers the shorter commonoff, with which it begins. All three
// contain common, so the rule would have inverted them; the unchanged pixel shows that exclusion
// is decided before any filter runs.
TEST(Theme, ExcludedImagesAreLeftAloneAndAnswerFalse) {
  Xml xml(R"x(<themes><theme name="t"><themerule type="image" image="common*" filters="invert" /></theme></themes>)x");
  TVOZADEzarerTheme theme;
  DString name("t");
  theme.Load(&xml.root, name, "");
  theme.excludedImages.Add(DString("commonoffpressed"));
  for (const char* excluded : {"commonOffPressed", "commonoff", "CommonOffLandscape"}) {
    TDibIG* bmp = ThemeBitmap(0xFF000000);
    EXPECT_FALSE(theme.ApplyImageRules(excluded, bmp)) << excluded;
    EXPECT_EQ(bmp->GetPixelBGRA(0, 0), 0xFF000000u);
    delete bmp;
  }
  TDibIG* bmp = ThemeBitmap(0xFF000000);
  EXPECT_TRUE(theme.ApplyImageRules("commonOn", bmp));
  EXPECT_EQ(bmp->GetPixelBGRA(0, 0), 0xFFFFFFFFu);
  delete bmp;
}

// The conversion happens in the caller's own bitmap object, so the depth can differ after the
// call. A 24-bit pixel has no alpha, and the converted one must start as opaque: 255 at 50 percent
// gives the expected 0x7F. The last of the three pixels is read to show that the conversion
// reaches the end of the row.
TEST(Theme, BitmapIsBroughtTo32BitsOnlyWhenAFilterRuns) {
  Xml xml(R"x(<themes><theme name="t"><themerule type="image" image="pic" filters="opacity(50)" /></theme></themes>)x");
  TVOZADEzarerTheme theme;
  DString name("t");
  theme.Load(&xml.root, name, "");
  TDibIG* untouched = ThemeBitmap(0xFF102030, 3, 24);
  theme.ApplyImageRules("other", untouched);
  EXPECT_EQ(untouched->GetBits(), 24);
  TDibIG* themed = ThemeBitmap(0xFF102030, 3, 24);
  theme.ApplyImageRules("pic", themed);
  EXPECT_EQ(themed->GetBits(), 32);
  EXPECT_EQ(themed->GetPixelBGRA(2, 0), 0x7F102030u);
  delete untouched;
  delete themed;
}

// Each rule sees the colour left by the rules before it. For pagemainmenu, FF0000 becomes 00FF00,
// then 0000FF, then FFFFFF, where the break keeps the fourth rule from making it black. Reordering
// the rules would change the result.
TEST(Theme, ColourRulesChainAndFilterByPage) {
  Xml xml(R"x(<themes><theme name="t">
    <themerule type="color" color="#FF0000" replaceby="#00FF00" />
    <themerule type="color" page="*pageMain*" color="#00FF00" replaceby="#0000FF" />
    <themerule type="color" page="pagemain" color="#0000FF" replaceby="#FFFFFF" break="true" />
    <themerule type="color" color="#FFFFFF" replaceby="#000000" />
    <themerule type="color" color="#123456" replaceby="#654321" break="true" />
    <themerule type="color" color="#654321" replaceby="#000000" />
  </theme></themes>)x");
  TVOZADEzarerTheme theme;
  DString name("t");
  theme.Load(&xml.root, name, "");
  ASSERT_EQ(theme.colorRules.Count(), 6);
  // The stars are dropped and the page filter is put in lower case, but the page given to
  // ReplaceColor is not. That is why pageMain misses the page rules, while pagemainmenu, which
  // contains the filter, meets them even without stars.
  EXPECT_STREQ(theme.colorRules.Get(1)->page.c_str(), "pagemain");
  struct Case {
    const char* page;
    const char* from;
    const char* to;
  } cases[] = {
      {"pagemainmenu", "#FF0000", "#FFFFFF"},  // chained, then stopped
      {"pageother", "#FF0000", "#00FF00"},     // page rules skipped
      {"pageMain", "#FF0000", "#00FF00"},      // page names are compared case-sensitively
      {"pageother", "#FFFFFF", "#000000"},
      {"pageother", "#123456", "#654321"},     // break after the match
      {"pageother", "#ABCDEF", "#ABCDEF"},
  };
  for (const Case& c : cases) {
    TColorIG colour, expected;
    ASSERT_TRUE(colour.DecodeFromString(c.from));
    ASSERT_TRUE(expected.DecodeFromString(c.to));
    // The colour is changed in place, and the answer is true also when no rule applies, as for
    // ABCDEF.
    EXPECT_TRUE(theme.ReplaceColor(c.page, colour));
    EXPECT_EQ(colour.value, expected.value) << c.page << " " << c.from;
  }
}

// The second warn replaces the value of the first instead of adding an entry, hence two colours
// from three rules. Unlike the type and image names, the lookup name is case-sensitive.
TEST(Theme, StockColoursKeepTheLastDefinition) {
  Xml xml(R"x(<themes><theme name="t">
    <themerule type="stockcolor" name="warn" color="#FF0000" />
    <themerule type="stockcolor" name="ok" color="#00FF00" />
    <themerule type="stockcolor" name="warn" color="#0000FF" />
  </theme></themes>)x");
  TVOZADEzarerTheme theme;
  DString name("t");
  theme.Load(&xml.root, name, "");
  EXPECT_EQ(theme.stockColors.Count(), 2);
  TColorIG colour(0x123456);
  ASSERT_TRUE(theme.GetStockColor("warn", colour));
  EXPECT_EQ(colour.value, TColorIG(0, 0, 255).value);
  // A failed lookup must leave the argument alone: it still holds the blue of the lookup before.
  EXPECT_FALSE(theme.GetStockColor("Warn", colour));
  EXPECT_EQ(colour.value, TColorIG(0, 0, 255).value);
}

TEST(Theme, LoadingAgainReplacesTheRules) {
  Xml xml(kThemes);
  TVOZADEzarerTheme theme;
  DString name("green");
  theme.Load(&xml.root, name, "");
  theme.Load(&xml.root, name, "");
  EXPECT_EQ(theme.imageRules.Count(), 3);
}

TEST(Theme, MergePutsDefaultRulesFirstAndAddsMissingThemes) {
  Xml skin(R"x(<themes inheritsFromDefaultSkin="true">
    <theme name="green" title="Skin green"><themerule type="image" image="skin1" /></theme>
    <theme name="green" title="Last green"><themerule type="image" image="skin2" /></theme>
  </themes>)x");
  Xml def(R"x(<themes>
    <theme name="green"><themerule type="image" image="def1" filters="invert" /><themerule type="image" image="def2" /></theme>
    <theme name="gray" title="Gray" inheritRulesFromTheme="green"><themerule type="color" color="red" replaceby="blue" /></theme>
  </themes>)x");
  // The skin has two themes called green and only the last receives the default rules, because
  // Load also chooses the last theme of a name. The default's gray has no counterpart in the skin
  // and is appended with its attributes and rules.
  TVOZADEzarerTheme::MergeThemes(&skin.root, &def.root);
  ASSERT_EQ(skin.root.children.Count(), 3);
  const TVOZADEzarerXml* first = skin.root.children.Get(0);
  const TVOZADEzarerXml* last = skin.root.children.Get(1);
  EXPECT_EQ(first->children.Count(), 1);
  ASSERT_EQ(last->children.Count(), 3);
  EXPECT_STREQ(last->children.Get(0)->GetAttributeString("image", "").c_str(), "def1");
  EXPECT_STREQ(last->children.Get(0)->GetAttributeString("filters", "").c_str(), "invert");
  EXPECT_STREQ(last->children.Get(1)->GetAttributeString("image", "").c_str(), "def2");
  EXPECT_STREQ(last->children.Get(2)->GetAttributeString("image", "").c_str(), "skin2");
  // Merged nodes must point at their new parent in the skin's tree, not at the default tree they
  // came from.
  EXPECT_EQ(last->children.Get(0)->parent, last);
  const TVOZADEzarerXml* added = skin.root.children.Get(2);
  EXPECT_STREQ(added->tag.c_str(), "theme");
  EXPECT_EQ(added->parent, &skin.root);
  EXPECT_STREQ(added->GetAttributeString("name", "").c_str(), "gray");
  EXPECT_STREQ(added->GetAttributeString("title", "").c_str(), "Gray");
  EXPECT_STREQ(added->GetAttributeString("inheritRulesFromTheme", "").c_str(), "green");
  ASSERT_EQ(added->children.Count(), 1);
  EXPECT_STREQ(added->children.Get(0)->tag.c_str(), "themerule");

  // The merged tree loads: the default rules run before the skin's own.
  TVOZADEzarerTheme theme;
  DString name("green");
  // The three rules are def1, def2 and skin2. The rule skin1 stays in the first green, which is
  // neither chosen nor inherited.
  theme.Load(&skin.root, name, "");
  ASSERT_EQ(theme.imageRules.Count(), 3);
  EXPECT_STREQ(theme.imageRules.Get(0)->image.c_str(), "def1");
}

// Of the filter pieces only opacity and hsl have a usable name, so two filters are built in spite
// of missing or oversized arguments. The colour rule and the rule without a type do not count
// among the image rules.
TEST(Theme, NullBitmapAndBrokenRulesDoNotCrash) {
  Xml xml(R"x(<themes><theme name="t">
    <themerule type="image" image="*" filters="(((;;,,,);opacity(,,,,,,,);hsl(999999999999,x,-5)" />
    <themerule type="color" color="not a colour" replaceby="" />
    <themerule />
  </theme></themes>)x");
  TVOZADEzarerTheme theme;
  DString name("t");
  theme.Load(&xml.root, name, "");
  ASSERT_EQ(theme.imageRules.Count(), 1);
  EXPECT_EQ(theme.imageRules.Get(0)->filters.Count(), 2);
  // A null bitmap still answers true, although a rule with filters is loaded.
  EXPECT_TRUE(theme.ApplyImageRules("anything", nullptr));
  TDibIG* bmp = ThemeBitmap(0xFF808080);
  EXPECT_TRUE(theme.ApplyImageRules("anything", bmp));
  delete bmp;
}

}  // namespace
