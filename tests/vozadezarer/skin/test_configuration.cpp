// The skin-settings record: defaults after construction, the required skin version, the
// common image names, the published pointer and the stylesheet's view of the orientation.
#include <gtest/gtest.h>

#include <cstring>

#include "skin/Configuration.h"
#include "kit/TestEngine.h"
#include "core/VOZADEzarer.h"
#include "skin/VOZADEzarerConfigurationSkinRequiredVersion.h"

namespace {

// Each table pairs a field with its expected value and its name, and the name labels the failure,
// since every row shares one EXPECT line.
TEST(Configuration, DefaultsAfterConstruction) {
  TVOZADEzarerConfiguration c;
  // The values are copied when the table is built, so the rows show the record as construction
  // left it.
  struct Int {
    int32_t value;
    int32_t expected;
    const char* what;
  } ints[] = {
      {c.screenWidth, 240, "screenWidth"},        {c.screenHeight, 320, "screenHeight"},
      {c.windowX, 0, "windowX"},                  {c.windowY, 0, "windowY"},
      {c.language, 0, "language"},                {c.screenRotation, 0, "screenRotation"},
      {c.keyboardType, 1, "keyboardType"},        {c.doubleTapInterval, 0, "doubleTapInterval"},
      {c.skinVersion, 0, "skinVersion"},          {c.requiredSkinVersion, 440, "requiredSkinVersion"},
      {c.fontSizeIncrement, 0, "fontSizeIncrement"}, {c.fontSizeIncrementRTL, 0, "fontSizeIncrementRTL"},
      {c.designScreenWidth, 240, "designScreenWidth"}, {c.designScreenHeight, 240, "designScreenHeight"},
  };
  for (const Int& i : ints) EXPECT_EQ(i.value, i.expected) << i.what;
  struct Flag {
    bool value;
    bool expected;
    const char* what;
  } flags[] = {
      {c.scaleByDpi, false, "scaleByDpi"},   {c.scaleByScreenSize, false, "scaleByScreenSize"},
      {c.landscape, false, "landscape"},     {c.rightToLeft, false, "rightToLeft"},
      {c.pageTransitionsEnabled, false, "pageTransitionsEnabled"},
      {c.compiledSkin, false, "compiledSkin"}, {c.checkSkinVersion, true, "checkSkinVersion"},
  };
  for (const Flag& f : flags) EXPECT_EQ(f.value, f.expected) << f.what;
  struct Text {
    // A reference into the record, not a copy, so c has to outlive the table.
    const DString& value;
    const char* expected;
    const char* what;
  } texts[] = {
      {c.defaultFaceName, "", "defaultFaceName"},
      {c.skinName, "default", "skinName"},
      {c.themeName, "", "themeName"},
      {c.secondThemeName, "", "secondThemeName"},
      {c.themeList, "", "themeList"},
      {c.defaultSkinName, "default", "defaultSkinName"},
      {c.author, "", "author"},
      {c.title, "", "title"},
      {c.description, "", "description"},
      {c.embeddedFontNames, "", "embeddedFontNames"},
      {c.fontName, "arial", "fontName"},
      {c.bitmapExtension, "png", "bitmapExtension"},
      {c.soundButton, "", "soundButton"},
      {c.soundClick, "", "soundClick"},
      {c.soundMessageBox, "", "soundMessageBox"},
      {c.carMapPosition, "50;80", "carMapPosition"},
      {c.carMapPosition3D, "50;80", "carMapPosition3D"},
      {c.carMapPositionFullScreen, "", "carMapPositionFullScreen"},
      {c.carMapPosition3DFullScreen, "", "carMapPosition3DFullScreen"},
      {c.soundExtension, "wav", "soundExtension"},
  };
  for (const Text& t : texts) EXPECT_STREQ(t.value.c_str(), t.expected) << t.what;
  EXPECT_FLOAT_EQ(c.skinScale, 1.0f);
  EXPECT_FLOAT_EQ(c.screenDpi, 96.0f);
  EXPECT_FLOAT_EQ(c.designDpi, 96.0f);
  EXPECT_EQ(c.continuousRenderSetting, nullptr);
  // Colours are compared through their packed value.
  EXPECT_EQ(c.transparentColour.value, TColoresIG::F_Magenta.value);
  // A new record holds no theme rules and no stylesheet rules, so nothing is styled until a skin
  // adds some.
  EXPECT_EQ(c.theme.imageRules.Count(), 0);
  EXPECT_EQ(c.styleSheet.rules.Count(), 0);
}

TEST(Configuration, RequiredVersionComesFromTheHeaderText) {
  const char* text = VOZADEZARER_CONFIGURATION_SKINREQUIREDVERSION;
  // The prefix has 19 characters and six more must follow. This is an ASSERT because the lines
  // below read from offset 19, which would lie past the end of a shorter text.
  ASSERT_EQ(std::strlen(text), std::strlen("SKINREQUIREDVERSION") + 6);
  EXPECT_EQ(std::strncmp(text, "SKINREQUIREDVERSION", 19), 0);
  // The number is taken from the header text itself, so the function and the header cannot drift
  // apart unnoticed. The next line pins the value, and a raised requirement has to be changed
  // there and in the defaults test.
  EXPECT_EQ(TVOZADEzarerConfiguration::CompiledRequiredSkinVersion(), std::atoi(text + 19));
  EXPECT_EQ(TVOZADEzarerConfiguration::CompiledRequiredSkinVersion(), 440);
}

TEST(Configuration, CommonImageNamesInTheirFixedOrder) {
  // The position in this list is the index that callers pass, so inserting or reordering a name
  // shifts the meaning of every index after it.
  static const char* const kNames[] = {
      "commonCheck", "commonCheckBox", "commonMoreItems", "commonMoreItemsExpanded", "commonMoreItemsInverse",
      "commonRadioButton", "commonRadioButtonChecked", "commonRadioButtonFocus", "commonComboBoxDown",
      "commonComboBoxDownPressed", "commonScrollBackground", "commonScrollInner", "commonScrollUp",
      "commonScrollUpPressed", "commonScrollUpLarge", "commonScrollUpLargePressed", "commonScrollDown",
      "commonScrollDownPressed", "commonScrollDownLarge", "commonScrollDownLargePressed", "commonScrollTrackHeader",
      "commonScrollTrack", "commonScrollTrackFooter", "commonScrollTrackBack", "commonScrollTrackSimple",
      "commonScrollTransparentVerticalBorder", "commonContextMenuAnimation",
  };
  // Checked at compile time, which also keeps the loop below from running past the array when the
  // count grows.
  static_assert(sizeof(kNames) / sizeof(kNames[0]) == TVOZADEzarerConfiguration::kCommonImageCount, "27 names");
  TVOZADEzarerConfiguration c;
  for (int32_t i = 0; i < TVOZADEzarerConfiguration::kCommonImageCount; i++) {
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(c.GetCommonImageName(i), nullptr);
    EXPECT_STREQ(c.GetCommonImageName(i)->c_str(), kNames[i]);
  }
  // Both sides of the range give null: -1 lies just before the first entry, and 27 equals the
  // count, one past the last.
  EXPECT_EQ(c.GetCommonImageName(-1), nullptr);
  EXPECT_EQ(c.GetCommonImageName(27), nullptr);
  // The same string can be reached as a named field and by index, here index 24. Each field starts
  // out holding its own name.
  EXPECT_STREQ(c.commonScrollTrackSimple.c_str(), "commonScrollTrackSimple");
}

TEST(Configuration, EnginePublishesItsRecord) {
  // Holds only if no earlier test in the process left a record published, which is why tests that
  // set the pointer must put it back.
  EXPECT_EQ(TVOZADEzarerConfiguration::current, nullptr);
  {
    TestEngine engine;  // the engine object is abstract: a window-free one
    // The published record is the engine's own member, not a copy, so changes to
    // engine.configuration are seen through the global pointer.
    EXPECT_EQ(TVOZADEzarerConfiguration::current, &engine.configuration);
    // Both managers point back to the engine that owns them.
    EXPECT_EQ(engine.resourceManager.engine, &engine);
    EXPECT_EQ(engine.fontManager.engine, &engine);
    EXPECT_FALSE(engine.fixedScale);
  }
  // The engine withdraws the pointer when it is destroyed; otherwise it would dangle once the
  // scope ends.
  EXPECT_EQ(TVOZADEzarerConfiguration::current, nullptr);
}

TEST(Configuration, FontScreenScaleFollowsTheSkinScale) {
  TVOZADEzarerConfiguration c;
  c.skinScale = 1.75f;
  EXPECT_FLOAT_EQ(c.GetFontScreenScale(), 1.75f);
}

TEST(Configuration, StylesheetLandscapeRulesFollowTheRecord) {
  TVOZADEzarerConfiguration c;
  // Parsed once, before the orientation is known. The condition stays in the rule and is decided
  // at each Apply.
  c.styleSheet.Parse("label:Landscape { wide: yes; }");
  for (bool landscape : {false, true}) {
    c.landscape = landscape;
    // Text and node are new in each round, so an attribute added in one round cannot be mistaken
    // for the result of the next.
    char text[] = "<label />";
    TVOZADEzarerXml node;
    node.Parse(text);
    c.styleSheet.Apply(&node);
    // The attribute appears exactly when the record says landscape, although the stylesheet was
    // not parsed again after the change.
    EXPECT_EQ(node.HasAttribute("wide"), landscape);
  }
}

}  // namespace
