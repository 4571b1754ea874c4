// Skin loading: name resolution (folders, archives, the default skin), the version check and
// its single fallback, settings, themes, the three stylesheets, fonts, and the project's own
// default skin assembled beside the test program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Archive.h"
#include "DibIGformat.h"
#include "kit/TestEngine.h"
#include "core/VOZADEzarer.h"
#include "skin/VOZADEzarerXml.h"

namespace fs = std::filesystem;

namespace {

// A private copy of tests/fixtures/skins in the temporary folder, with helpers to add files.
class SkinsFolder {
 public:
  // The folder name joins the process id, the running test's name and a counter, so test programs
  // running side by side and several folders within one test stay apart. Anything left under the
  // same name is deleted before the fixtures are copied in.
  SkinsFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::temp_directory_path() /
            ("ondrel_loadskin_" + std::to_string(::getpid()) + "_" + info->name() + "_" + std::to_string(counter_++));
    fs::remove_all(root_);
    fs::create_directories(root_);
    fs::copy(fs::path(ONDREL_FIXTURES) / "skins", root_, fs::copy_options::recursive);
  }
  ~SkinsFolder() { fs::remove_all(root_); }
  std::string Path() const { return root_.string(); }
  std::string Path(const std::string& rel) const { return (root_ / rel).string(); }

  // Creates the parent folders first, so a new skin needs no setup, and replaces a file that
  // already exists, which is how tests change a skin between two loads. Binary mode keeps the
  // bytes exactly as given, line ends and zero bytes included.
  void Write(const std::string& rel, const std::string& text) const {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel, std::ios::binary) << text;
  }
  // A real TrueType font: a copy of the one assembled beside the test program.
  void WriteFont(const std::string& rel) const {
    // The link /proc/self/exe leads to the running program, so the font is found whatever the
    // working directory is. This ties the helper to Linux.
    std::ifstream font(fs::read_symlink("/proc/self/exe").parent_path() / "fonts/LiberationSans-Regular.ttf",
                       std::ios::binary);
    Write(rel, std::string(std::istreambuf_iterator<char>(font), {}));
  }
  // The ASSERT macros need a function returning void, and they leave only this helper: the calling
  // test carries on with the failure recorded.
  void WritePng(const std::string& rel, uint32_t bgra) const {
    fs::create_directories((root_ / rel).parent_path());
    TDibIGformat bmp;
    ASSERT_TRUE(bmp.Create(2, 2, 32));
    for (int y = 0; y < 2; y++)
      for (int x = 0; x < 2; x++) bmp.SetPixelBGRA(x, y, bgra);
    ASSERT_TRUE(bmp.Guarda(Path(rel).c_str()));
  }
  void Remove(const std::string& rel) const { fs::remove_all(root_ / rel); }
  // Packs every file of the folder `folder` into the archive `archive` (both relative).
  void Archive(const std::string& folder, const std::string& archive) const {
    // Create, then one AddFile per entry, then CloseCreate: the archive is complete only after the
    // last call. The directory walk does not go into subfolders, so the source folder must be
    // flat, and the entries arrive in no fixed order.
    TArchivoMultipleWrite writer;
    DString error;
    ASSERT_TRUE(writer.Create(Path(archive).c_str(), &error)) << error.c_str();
    for (const auto& entry : fs::directory_iterator(root_ / folder))
      ASSERT_TRUE(writer.AddFile(entry.path().string().c_str(), nullptr, &error)) << error.c_str();
    ASSERT_TRUE(writer.CloseCreate(&error)) << error.c_str();
  }

 private:
  fs::path root_;
  // Shared by every SkinsFolder of the process, so two objects made by the same test get different
  // folder names.
  static inline int counter_ = 0;
};

// Each test gets a fresh skins folder and a fresh engine. Tests edit the folder or the
// configuration, call Load, then compare the resolved name, the error text and the configuration
// record.
class LoadSkin : public ::testing::Test {
 protected:
  // Points the engine at the private copy before a test can load anything, so changes made by a
  // test never reach the shared fixtures.
  void SetUp() override {
    InstalaManejadorCSkin();
    engine.skinsPath = skins.Path().c_str();
  }
  // Both skinName and error are written by the engine: skinName goes in as the asked name and
  // comes back as the name really loaded. They are reset here so that a result of the previous
  // call cannot pass for a new one. The three theme arguments are the first theme, the second
  // theme and the fallback theme.
  bool Load(const char* name, const char* theme = "", const char* second = "", const char* fallback = "") {
    skinName = name;
    error = "";
    return engine.LoadSkin(skinName, theme, second, fallback, error);
  }
  // Builds the smallest skin file with a version, the settings going in as children of the root.
  // SkinXml(440) is a skin that passes the version check and sets nothing.
  std::string SkinXml(int version, const std::string& body = "") const {
    return "<skin version=\"" + std::to_string(version) + "\">" + body + "</skin>";
  }

  // Declared before the engine, so it is destroyed after it: the files stay on disk for as long as
  // the engine lives.
  SkinsFolder skins;
  TestEngine engine;  // the engine object is abstract: a window-free one
  // A reference into the engine, so it must come after it in the class. Values a test sets here
  // are what the next Load sees, and the results of that load are read from the same place.
  TVOZADEzarerConfiguration& config = engine.configuration;
  DString skinName;
  DString error;
};

// The rows run one after another on the same engine, so each load must also undo the state of the
// one before: compiledSkin becomes true for "packed" and has to be false again for "own.cskin".
TEST_F(LoadSkin, ResolvesTheSkinName) {
  struct Case {
    const char* asked;
    const char* loaded;
    bool compiled;
  } cases[] = {
      {"own", "own", false},
      {"packed", "packed.cskin", true},      // only packed.cskin exists
      {"own.cskin", "own", false},           // only the folder exists
      {"OWN", "OWN", false},                 // found without regard to case
      {"missing", "default", false},
      {"", "default", false},
  };
  // Packs the own skin under a name that has no folder, so "packed" can only be satisfied by the
  // archive.
  skins.Archive("own", "packed.cskin");
  for (const Case& c : cases) {
    ASSERT_TRUE(Load(c.asked)) << c.asked << ": " << error.c_str();
    EXPECT_STREQ(skinName.c_str(), c.loaded) << c.asked;
    EXPECT_STREQ(config.skinName.c_str(), c.loaded) << c.asked;
    EXPECT_EQ(config.compiledSkin, c.compiled) << c.asked;
  }
}

// Takes away the candidates one by one: first the default folder, so default.cskin is used, then
// the archive too, so nothing can be opened.
TEST_F(LoadSkin, FallsBackToTheDefaultArchiveAndThenFails) {
  skins.Archive("default", "default.cskin");
  skins.Remove("default");
  ASSERT_TRUE(Load("missing")) << error.c_str();
  EXPECT_STREQ(skinName.c_str(), "default.cskin");
  EXPECT_TRUE(config.compiledSkin);
  EXPECT_STREQ(config.title.c_str(), "Default test skin");

  skins.Remove("default.cskin");
  // A copy, because config.skinName is the live record: comparing the record with itself later
  // would prove nothing. A failed load must leave the record at the skin loaded last, here
  // default.cskin.
  const DString before = config.skinName;
  EXPECT_FALSE(Load("missing"));
  // The message names the last candidate tried, default.cskin, and not the asked name "missing".
  const std::string expected =
      "Invalid Skin, unable to open '" + skins.Path() + "/default.cskin/skin.xml' program will close.";
  EXPECT_EQ(std::string(error.c_str()), expected);
  EXPECT_STREQ(config.skinName.c_str(), before.c_str());
}

// The engine needs version 440, so 439 is refused and the default skin is loaded in its place,
// with the call still returning true.
TEST_F(LoadSkin, VersionMismatchLoadsTheDefaultSkinOnce) {
  // The font name marks the refused skin: finding "Liberation Sans" afterwards shows that no
  // setting of the refused file stayed in the record.
  skins.Write("old/skin.xml", SkinXml(439, "<fontName value=\"Old\" />"));
  // The record holds "green" while the call asks for "other", so the result tells which of the two
  // the fallback uses.
  config.secondThemeName = "green";
  ASSERT_TRUE(Load("old", "night", "other")) << error.c_str();
  EXPECT_STREQ(skinName.c_str(), "default");
  EXPECT_EQ(config.skinVersion, 440);
  EXPECT_STREQ(config.fontName.c_str(), "Liberation Sans");
  EXPECT_STREQ(config.secondThemeName.c_str(), "green");  // the record's, not the asked one
  EXPECT_STREQ(config.themeName.c_str(), "gray");          // asked empty: the first theme
}

// The advice depends on the direction of the mismatch: a skin below 440 asks for newer skins, one
// above it for newer software. In the last row the asked skin is "old", yet the text speaks of the
// default skin, because the failure of the fallback is the one reported.
TEST_F(LoadSkin, VersionTextsWhenTheDefaultSkinFails) {
  struct Case {
    int version;
    const char* ask;
    const char* text;
  } cases[] = {
      {439, "default",
       "Invalid Skin version 'default v.439', needed '440'.\nYou must update your skins.\nProgram will close."},
      {441, "default",
       "Invalid Skin version 'default v.441', needed '440'.\nYou must upgrade your software.\nProgram will close."},
      {439, "old",
       "Invalid Skin version 'default v.439', needed '440'.\nYou must update your skins.\nProgram will close."},
  };
  // Version 1 differs from the 439 and 441 given to the default skin, so the number in the message
  // shows which file it is about.
  skins.Write("old/skin.xml", SkinXml(1));
  for (const Case& c : cases) {
    skins.Write("default/skin.xml", SkinXml(c.version));
    EXPECT_FALSE(Load(c.ask)) << c.ask;
    EXPECT_STREQ(error.c_str(), c.text) << c.ask;
    EXPECT_STREQ(config.skinName.c_str(), "default");  // untouched fresh record
    EXPECT_EQ(config.skinVersion, 0);
  }
}

TEST_F(LoadSkin, DefaultOnlyAsArchiveOfTheWrongVersionEndsWithoutALoop) {
  // "default" resolves to "default.cskin", a name other than defaultSkinName: the version
  // fallback asks for "default" again, which must end there.
  skins.Write("default/skin.xml", SkinXml(439));
  // The archive must be packed while the folder still exists; only then is the folder removed,
  // leaving the archive as the only form of the default skin.
  skins.Archive("default", "default.cskin");
  skins.Remove("default");
  EXPECT_FALSE(Load("default"));
  EXPECT_STREQ(error.c_str(),
               "Invalid Skin version 'default.cskin v.439', needed '440'.\nYou must update your skins.\n"
               "Program will close.");
}

// The version fallback asks for the configured default skin, "gone", which does not exist, and
// name resolution turns that into "default". With "default" at 439 as well, the load has to stop
// with an error; once it is at 440, the same request succeeds.
TEST_F(LoadSkin, UnknownDefaultSkinNameEndsWithoutALoop) {
  skins.Write("old/skin.xml", SkinXml(439));
  skins.Write("default/skin.xml", SkinXml(439));
  config.defaultSkinName = "gone";
  EXPECT_FALSE(Load("old"));
  EXPECT_NE(std::string(error.c_str()).find("'default v.439'"), std::string::npos) << error.c_str();
  skins.Write("default/skin.xml", SkinXml(440));
  ASSERT_TRUE(Load("old")) << error.c_str();
  EXPECT_STREQ(skinName.c_str(), "default");
}

// Two separate switches turn the check off: checkSkinVersion set to false, or a required version
// of 0. The version is still read and stored, as the 439 in the record shows.
TEST_F(LoadSkin, VersionIsNotCheckedWhenSwitchedOff) {
  skins.Write("old/skin.xml", SkinXml(439));
  config.checkSkinVersion = false;
  ASSERT_TRUE(Load("old"));
  EXPECT_EQ(config.skinVersion, 439);
  config.checkSkinVersion = true;
  config.requiredSkinVersion = 0;
  ASSERT_TRUE(Load("old"));
  EXPECT_STREQ(skinName.c_str(), "old");
}

TEST_F(LoadSkin, ReadsEverySetting) {
  ASSERT_TRUE(Load("own"));
  EXPECT_EQ(config.skinVersion, 440);
  EXPECT_STREQ(config.author.c_str(), "A. Author");
  EXPECT_STREQ(config.title.c_str(), "Own skin");
  EXPECT_STREQ(config.description.c_str(), "A skin with every setting");
  // The members are references, so each row compares the record as it stands when the loop runs,
  // and a new text setting needs only one more row.
  struct Text {
    const DString& member;
    const char* value;
  } texts[] = {
      {config.defaultSkinName, "default"},
      {config.fontName, "Own Sans"},
      {config.bitmapExtension, "png"},
      {config.soundButton, "button"},
      {config.soundClick, "click"},
      {config.soundMessageBox, "bell"},
      {config.carMapPosition, "50;70"},
      {config.carMapPosition3D, "40;75"},
      {config.carMapPositionFullScreen, "45;60"},
      {config.carMapPosition3DFullScreen, "55;65"},
      {config.embeddedFontNames, "OwnSans.ttf, OwnMono.ttf"},
  };
  for (const Text& t : texts) EXPECT_STREQ(t.member.c_str(), t.value);
  EXPECT_EQ(config.fontSizeIncrement, 2);
  // A negative increment is valid and keeps its sign.
  EXPECT_EQ(config.fontSizeIncrementRTL, -1);
  EXPECT_TRUE(config.pageTransitionsEnabled);
}

// Tells apart a child without a value and a child that is absent. Loading "own" first fills the
// record with other values, so a setting that falls back to its default can be told from one that
// was never touched.
TEST_F(LoadSkin, MissingAndEmptySettingsTakeTheirDefaults) {
  ASSERT_TRUE(Load("own"));
  // Set to false so that the empty element has something to change: it must bring the value back
  // to true.
  config.pageTransitionsEnabled = false;
  // Children without a value.
  skins.Write("bare/skin.xml", SkinXml(440,
                                       "<fontName /><embeddedFontNames /><screenPageTransitionsEnabled />"
                                       "<fontSizeIncrement /><bitmapExtension /><soundClick /><carMapPosition />"
                                       "<defaultSkinName />"));
  ASSERT_TRUE(Load("bare"));
  EXPECT_STREQ(config.fontName.c_str(), "");
  EXPECT_STREQ(config.embeddedFontNames.c_str(), "");
  EXPECT_TRUE(config.pageTransitionsEnabled);
  EXPECT_EQ(config.fontSizeIncrement, 0);
  // This child is absent from the file, and "own" had left -1 here, so an absent increment returns
  // to 0 and does not keep the old value.
  EXPECT_EQ(config.fontSizeIncrementRTL, 0);
  EXPECT_STREQ(config.bitmapExtension.c_str(), "png");
  EXPECT_STREQ(config.soundClick.c_str(), "click");
  EXPECT_STREQ(config.soundButton.c_str(), "button");
  EXPECT_STREQ(config.carMapPosition.c_str(), "50;50");
  EXPECT_STREQ(config.carMapPosition3DFullScreen.c_str(), "50;50");
  EXPECT_STREQ(config.defaultSkinName.c_str(), "default");
  EXPECT_STREQ(config.title.c_str(), "");
  // No theme is listed, although the default skin this one names has themes, and the rules left by
  // "own" are gone as well.
  EXPECT_STREQ(config.themeList.c_str(), "");
  EXPECT_EQ(config.theme.imageRules.Count(), 0);

  // No children at all: the texts keep their current values.
  ASSERT_TRUE(Load("own"));
  skins.Write("none/skin.xml", SkinXml(440));
  config.pageTransitionsEnabled = false;
  ASSERT_TRUE(Load("none"));
  EXPECT_STREQ(config.fontName.c_str(), "Own Sans");
  EXPECT_STREQ(config.embeddedFontNames.c_str(), "OwnSans.ttf, OwnMono.ttf");
  EXPECT_FALSE(config.pageTransitionsEnabled);
  // Unlike the font texts and the page transitions above, an absent map position is not kept:
  // "own" had set 50;70, and the record is back at 50;50.
  EXPECT_STREQ(config.carMapPosition.c_str(), "50;50");
}

// A skin names the screen its pages were laid out for; a scale that follows the screen size
// follows it at once, and a skin that names none falls back to 240 x 240.
TEST_F(LoadSkin, TheDesignScreenSizeSetsAScaleThatFollowsTheScreen) {
  skins.Write("wide/skin.xml",
              SkinXml(440, "<designScreenWidth value=\"800\" /><designScreenHeight value=\"480\" />"));
  skins.Write("plain/skin.xml", SkinXml(440));
  config.screenWidth = 1920;
  config.screenHeight = 1080;
  ASSERT_TRUE(Load("wide"));
  EXPECT_EQ(config.designScreenWidth, 800);
  EXPECT_EQ(config.designScreenHeight, 480);
  EXPECT_FLOAT_EQ(config.skinScale, 1.0f) << "a fixed scale stays";
  config.scaleByScreenSize = true;
  ASSERT_TRUE(Load("wide"));
  // The smaller of the two ratios wins, so that the page fits: 1920 / 800 is 2.4 and 1080 / 480 is
  // 2.25.
  EXPECT_FLOAT_EQ(config.skinScale, 2.25f);
  ASSERT_TRUE(Load("plain"));
  EXPECT_EQ(config.designScreenWidth, 240);
  EXPECT_EQ(config.designScreenHeight, 240);
  // The smaller ratio would be 1080 / 240 = 4.5, but the scale stops at 2.5.
  EXPECT_FLOAT_EQ(config.skinScale, 2.5f);
  engine.fixedScale = true;  // the skin compiler's mode
  ASSERT_TRUE(Load("wide"));
  // With fixedScale set, the load leaves the scale alone: 2.5 stays where "wide" gave 2.25 before.
  EXPECT_FLOAT_EQ(config.skinScale, 2.5f);
}

TEST_F(LoadSkin, BrokenSkinFilesNeverCrash) {
  // The explicit length keeps the zero byte inside the text; taken as a plain C string it would
  // end after the 22 characters before that byte.
  const std::string junk("\x01<\xff\xfe<<skin version=\"44\0\x02 <themes><theme", 40);
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {
      {"junk", junk},
      {"empty", ""},
      {"unclosed", "<skin version=\"440\"><fontName value=\"Unclosed\" /><themes><theme name=\"a\">"},
      {"noquotes", "<skin version=440 author=x><fontName value=y /></skin>"},
  };
  for (const Case& c : cases) {
    skins.Write(std::string(c.name) + "/skin.xml", c.content);
    // Each file is loaded twice, first with the check on, where a file without a usable version
    // gives way to the default skin, and then with it off, where the damaged file itself must
    // load. The switch has to be set again in each round because the previous one left it off.
    config.checkSkinVersion = true;
    ASSERT_TRUE(Load(c.name)) << c.name;  // wrong or missing version: the default skin
    config.checkSkinVersion = false;
    ASSERT_TRUE(Load(c.name)) << c.name;
    EXPECT_STREQ(skinName.c_str(), c.name);
  }
  // A tree cut short still gives what was read.
  config.checkSkinVersion = true;
  ASSERT_TRUE(Load("unclosed"));
  EXPECT_STREQ(skinName.c_str(), "unclosed");
  EXPECT_STREQ(config.fontName.c_str(), "Unclosed");
  // The list has the form name=title; and a theme without a title shows its name in both places.
  EXPECT_STREQ(config.themeList.c_str(), "a=a;");

  // A "skin.xml" that cannot be read as a file.
  fs::create_directories(skins.Path("dir/skin.xml"));
  // The path exists but is a folder, so finding it is not enough: the failed read must lead to the
  // default skin.
  ASSERT_TRUE(Load("dir"));
  EXPECT_STREQ(skinName.c_str(), "default");
}

// Theme names are matched without regard to case, and the record takes the skin's own spelling:
// "GREEN" is stored as "green".
TEST_F(LoadSkin, ThemesAreChosenMergedAndListed) {
  ASSERT_TRUE(Load("own", "GREEN", "Night", "gray"));
  EXPECT_STREQ(config.themeName.c_str(), "green");
  EXPECT_STREQ(config.secondThemeName.c_str(), "night");
  // The default skin's themes merged in: gray added at the end, green's default rule first.
  EXPECT_STREQ(config.themeList.c_str(), "green=Green leaves;night=night;gray=Gray;");
  // The green theme exists in both skins and its rules are joined: the invert filter comes from
  // the default skin and the flip from "own", so the skin's own rule follows the general one.
  ASSERT_EQ(config.theme.imageRules.Count(), 2);
  EXPECT_NE(dynamic_cast<TVOZADEzarerImageFilterInvert*>(config.theme.imageRules.Get(0)->filters.Get(0)), nullptr);
  EXPECT_NE(dynamic_cast<TVOZADEzarerImageFilterFlipH*>(config.theme.imageRules.Get(1)->filters.Get(0)), nullptr);
  EXPECT_EQ(config.theme.colorRules.Count(), 1);
  TColorIG text;
  ASSERT_TRUE(config.secondTheme.GetStockColor("text", text));
  EXPECT_EQ(text.value, TColorIG(0xF0, 0xF0, 0xF0).value);

  // A theme the skin lacks: the fallback, which may come from the default skin.
  ASSERT_TRUE(Load("own", "blue", "", "gray"));
  EXPECT_STREQ(config.themeName.c_str(), "gray");
  EXPECT_STREQ(config.secondThemeName.c_str(), "gray");
  ASSERT_EQ(config.theme.imageRules.Count(), 1);
  EXPECT_STREQ(config.theme.imageRules.Get(0)->image.c_str(), "dimmed");
}

// This is the same skin as in the merge test, now packed: "gray" is missing from the list and
// green has one image rule where the folder form had two.
TEST_F(LoadSkin, CompiledSkinsAreNotMergedWithTheDefaultThemes) {
  skins.Archive("own", "packed.cskin");
  ASSERT_TRUE(Load("packed", "green"));
  EXPECT_STREQ(config.themeList.c_str(), "green=Green leaves;night=night;");
  EXPECT_EQ(config.theme.imageRules.Count(), 1);
}

// Applying the sheets to a bare label leaves a trace of every matching rule, and the order of the
// attributes is the order of the sheets. When the default skin is "base", its sheet is applied
// once; when the loaded skin is the default skin, its sheet is applied twice.
TEST_F(LoadSkin, StylesheetsOfBaseDefaultAndSkinInThatOrder) {
  struct Case {
    const char* skin;
    const char* defaultSkin;
    std::vector<std::string> attributes;
  } cases[] = {
      {"own", "default", {"origin=base", "baseOnly=yes", "origin=default", "origin=own"}},
      {"solo", "base", {"origin=base", "baseOnly=yes", "origin=solo"}},
      {"default", "default", {"origin=base", "baseOnly=yes", "origin=default", "origin=default"}},
  };
  skins.Write("solo/skin.xml", SkinXml(440, "<defaultSkinName value=\"base\" />"));
  skins.Write("solo/styles.css", "label { origin: solo; }");
  for (const Case& c : cases) {
    ASSERT_TRUE(Load(c.skin)) << c.skin;
    EXPECT_STREQ(config.defaultSkinName.c_str(), c.defaultSkin);
    // Parse takes a writable buffer, so the text is a local array and not a literal.
    char text[] = "<label />";
    TVOZADEzarerXml node;
    node.Parse(text);
    config.styleSheet.Apply(&node);
    std::vector<std::string> got;
    // Reads the attributes by position, not by name, because "origin" appears several times and a
    // lookup by name would hide the repeats.
    for (int32_t i = 0; i < node.GetAttributeCount(); i++)
      got.push_back(std::string(node.GetAttribute(i)->name.c_str()) + "=" + node.GetAttribute(i)->value.c_str());
    EXPECT_EQ(got, c.attributes) << c.skin;
  }
}

// Both files are copies of one font, yet two renderers are expected: fonts are counted by file and
// not by content.
TEST_F(LoadSkin, RegistersTheSkinFontsOrTheLastResortFont) {
  skins.WriteFont("own/OwnSans.ttf");
  skins.WriteFont("own/OwnMono.ttf");
  ASSERT_TRUE(Load("own"));
  EXPECT_EQ(engine.fontManager.GetRendererCount(), 2);
  EXPECT_TRUE(engine.fontManager.IsFileLoaded("ownsans.ttf"));
  EXPECT_TRUE(engine.fontManager.IsFileLoaded("OwnMono.ttf"));
  // The renderer is found under the file name without its extension, whatever family name the font
  // data carries.
  EXPECT_GE(engine.fontManager.FindRenderer("OwnMono"), 0);
  ASSERT_TRUE(Load("own"));  // the fonts of the previous load are released first
  EXPECT_EQ(engine.fontManager.GetRendererCount(), 2);

  // Neither font: the last-resort font from the extra fonts folder.
  skins.Remove("own/OwnSans.ttf");
  skins.Remove("own/OwnMono.ttf");
  skins.WriteFont("fonts/arialuni.ttf");
  engine.extraFontsPath = skins.Path("fonts").c_str();
  ASSERT_TRUE(Load("own"));
  ASSERT_EQ(engine.fontManager.GetRendererCount(), 1);
  EXPECT_GE(engine.fontManager.FindRenderer("arialuni"), 0);

  // A file that is not a font registers nothing.
  skins.Write("own/OwnSans.ttf", "not a font");
  // Removes the last-resort font too. The load still succeeds with no renderer at all, so missing
  // fonts are not a reason to refuse a skin.
  skins.Remove("fonts");
  ASSERT_TRUE(Load("own"));
  EXPECT_EQ(engine.fontManager.GetRendererCount(), 0);
}

// The skin lists two embedded fonts but only one is packed, so one renderer is expected: a listed
// font that is absent is passed over.
TEST_F(LoadSkin, ArchiveSkinsServeStylesAndFonts) {
  skins.WriteFont("own/OwnSans.ttf");
  skins.Archive("own", "packed.cskin");
  ASSERT_TRUE(Load("packed"));
  EXPECT_STREQ(config.fontName.c_str(), "Own Sans");
  ASSERT_EQ(engine.fontManager.GetRendererCount(), 1);
  // The renderer's path contains the archive name, which shows the font was read from there.
  // strstr gives a position here, with -1 for not found.
  EXPECT_NE(engine.fontManager.renderers.Get(0)->path.strstr("packed.cskin"), -1);
  char text[] = "<label />";
  TVOZADEzarerXml node;
  node.Parse(text);
  config.styleSheet.Apply(&node);
  ASSERT_EQ(node.GetAttributeCount(), 4);
  EXPECT_STREQ(node.GetAttribute(3)->value.c_str(), "own");
}

// A bitmap pointer taken before a skin change stays valid: the load refills the same object with
// the new skin's pixels, so code that holds the pointer shows the new picture without asking
// again.
TEST_F(LoadSkin, CachedBitmapsFollowTheNewSkin) {
  skins.WritePng("own/pic.png", 0xFFFF0000);
  skins.Write("other/skin.xml", SkinXml(440));
  skins.WritePng("other/pic.png", 0xFF0000FF);
  ASSERT_TRUE(Load("own"));
  TDibIG* pic = engine.resourceManager.GetBitmap("pic");
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->GetPixelBGRA(0, 0), 0xFFFF0000u);
  ASSERT_TRUE(Load("other"));
  EXPECT_EQ(engine.resourceManager.GetBitmap("pic"), pic);
  EXPECT_EQ(pic->GetPixelBGRA(0, 0), 0xFF0000FFu);
}

// The arguments point into the very record the load rewrites, and skinName is even passed by
// reference. The names must survive until they have been used, or the second load would see
// changed or released texts.
TEST_F(LoadSkin, NamesPassedFromTheRecordItselfAreSafe) {
  ASSERT_TRUE(Load("own", "green", "night"));
  ASSERT_TRUE(engine.LoadSkin(config.skinName, config.themeName.c_str(), config.secondThemeName.c_str(), "",
                              error));
  EXPECT_STREQ(config.skinName.c_str(), "own");
  EXPECT_STREQ(config.themeName.c_str(), "green");
  EXPECT_STREQ(config.secondThemeName.c_str(), "night");
}

// The project's own default skin, assembled beside the test program.
TEST(LoadSkinSymbols, DefaultSkinLoadsWithAllCommonImages) {
  TStringNomFitx bin;
  ASSERT_TRUE(bin.Set_Path_Exe());
  const DString folder = bin.npath();
  TestEngine engine;  // the engine object is abstract: a window-free one
  // Uses the assembled skins and fonts beside the program and not the fixtures, so these folders
  // must have been built before this test runs.
  engine.skinsPath = folder + "/symbols/skins";
  engine.extraFontsPath = folder + "/fonts";
  ASSERT_TRUE(fs::is_directory(engine.skinsPath.c_str())) << engine.skinsPath.c_str();
  DString name("default");
  DString error;
  ASSERT_TRUE(engine.LoadSkin(name, "gray", "gray", "", error)) << error.c_str();
  const TVOZADEzarerConfiguration& config = engine.configuration;
  EXPECT_STREQ(name.c_str(), "default");
  EXPECT_EQ(config.skinVersion, 440);
  // The equals sign is part of the search so that "gray=" cannot be satisfied by "graydark=".
  for (const char* theme : {"gray=", "green=", "graydark=", "greendark="})
    EXPECT_NE(config.themeList.strstr(theme), -1) << theme << " in " << config.themeList.c_str();
  EXPECT_GE(engine.fontManager.GetRendererCount(), 1);
  EXPECT_FALSE(config.styleSheet.rules.Count() == 0);
  // Goes through the whole table of common image names, so a name added there without a picture in
  // the default skin fails here under its own name.
  for (int32_t i = 0; i < TVOZADEzarerConfiguration::kCommonImageCount; i++) {
    const DString* image = config.GetCommonImageName(i);
    EXPECT_NE(engine.resourceManager.GetBitmap(image->c_str()), nullptr) << image->c_str();
  }
}

}  // namespace
