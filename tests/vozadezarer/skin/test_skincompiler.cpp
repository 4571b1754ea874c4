// The skin compiler: archive contents, unpacking, the required-version bump, splash
// conversion, failures that keep the previous archive, and pages that lay out the same from
// a compiled skin as from its folder (portrait and landscape, skin scales 1 and 1.5).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iterator>
#include <memory>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "Archive.h"
#include "common/ScopedEnvironment.h"
#include "common/TempFolder.h"
#include "DibIGformat.h"
#include "elements/ElementPage.h"
#include "FicheroUMB.h"
#include "kit/PageDriver.h"
#include "kit/TestEngine.h"

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = std::string(ONDREL_FIXTURES) + "/skincompiler";

std::string SkincompilerProgramFolder() {
  std::error_code ignored;
  return fs::read_symlink("/proc/self/exe", ignored).parent_path().string();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The member names of an archive, sorted.
std::vector<std::string> Members(const std::string& archive) {
  TArchivoCSkin directory;
  DString error;
  EXPECT_TRUE(directory.Abre(TStringNomFitx(archive.c_str()), &error)) << archive << ": " << error.c_str();
  std::vector<std::string> names;
  for (int32_t i = 0; i < directory.Count(); i++) names.emplace_back(directory.Miembro(i).nombre.c_str());
  std::sort(names.begin(), names.end());
  return names;
}

// A member's bytes, read through the file layer as a file of the archive standing as folder.
std::string Member(const std::string& archive, const char* name) {
  TFicheroUMB file;
  if (!file.Abre(TStringNomFitx((archive + "/" + name).c_str()), FICHUMB_READ | FICHUMB_BINARY)) return "<missing>";
  std::string bytes(static_cast<size_t>(file.FileSize64()), '\0');
  if (!bytes.empty()) file.Lee(&bytes[0], static_cast<int64_t>(bytes.size()));
  return bytes;
}

// The application's create-element hook, as the page driver has it: "usercontrol..." tags
// become user controls.
TVOZADEzarerElement* SkincompilerMakeUserControl(void*, const DString& tag) {
  auto* control = new TVOZADEzarerElementUserControl();
  control->tag = tag;
  return control;
}

// A temporary copy of the fixture skins (or of another skins folder), with the font that
// the fixture's default skin embeds and a font file that no skin loads.
class SkinsCopy {
 public:
  explicit SkinsCopy(const std::string& source = kFixtures + "/skins") {
    static int32_t counter = 0;
    root = (fs::temp_directory_path() / ("ondrel_skc_" + std::to_string(::getpid()) + "_" +
                                          std::to_string(counter++)))
               .string();
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(source, root + "/skins", fs::copy_options::recursive);
    fs::copy(kFixtures + "/splashes", root + "/splashes", fs::copy_options::recursive);
    skins = root + "/skins";
  }
  ~SkinsCopy() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  SkinsCopy(const SkinsCopy&) = delete;
  SkinsCopy& operator=(const SkinsCopy&) = delete;

  // The embedded font of the fixture's default skin, and one that nothing loads.
  bool AddFonts() {
    const std::string font = SkincompilerProgramFolder() + "/symbols/skins/default/LiberationSans-Regular.ttf";
    if (!fs::exists(font)) return false;
    fs::copy_file(font, skins + "/default/LiberationSans-Regular.ttf");
    fs::copy_file(font, skins + "/default/unused.ttf");
    return true;
  }
  // An engine set up for the compiler as the application sets up its own: user controls made
  // by the create-element hook, the skins folder, and splashes and the version header inside
  // this copy.
  void Prepare(TVOZADEzarer& engine) const {
    engine.callbackCreateElement = &SkincompilerMakeUserControl;
    engine.skinsPath = skins.c_str();
    engine.splashSourcePath = (root + "/splashes").c_str();
    engine.skinVersionHeaderPath = (root + "/VOZADEzarerConfigurationSkinRequiredVersion.h").c_str();
  }

  std::string root, skins;
};

// Every element of the top page: class, id, bounds, font size, resolved padding and the
// attributes that the compiled record carries. The attributes of the single padding sides
// ("paddingTop" ... "paddingInner") are left out and compared on their own
// (PaddingSideAttributes): they report the raw value divided by the skin scale, and the raw
// value is what a description wrote but, from a record compiled at scale 1, the stored value
// times the scale, truncated like every stored length. At 1.5 a side written as 3 thus reports
// 2.0 from the folder and 2.7 from the archive while both resolve to 4 pixels.
std::string Snapshot(PageDriver& driver) {
  static const char* const kNames[] = {
      "left", "top", "width", "height", "minimumHeight", "minimumWidth", "maximumHeight", "maximumWidth",
      "padding", "margin",
      "marginTop", "marginLeft", "marginRight", "marginBottom", "border", "background", "shortcut",
      "foreground", "visible", "enabled", "isFocusable", "isClickable", "flex", "colspan", "rowspan", "pack",
      "align", "label", "onCommand", "onCommandSound", "onContextMenuCommand", "timerInterval",
      "propagateState", "fontSize", "fontBold", "image", "class", "layout", "value", "checked",
      "selectedIndex", "text", "minimumFontSize", "maximumFontSize", "maxLines", "autoCalculateMaxLines"};
  DriverPage* page = driver.Top();
  if (!page) return "no page";
  VectorP<TVOZADEzarerElement> list(10, 10, false);
  list.Add(page);
  page->CollectDescendants(list, false);
  std::ostringstream out;
  for (int32_t i = 0; i < list.Count(); i++) {
    TVOZADEzarerElement* element = list.Get(i);
    TVOZADEzarerRect rect;
    element->GetAbsoluteRect(rect);
    out << typeid(*element).name() << " " << element->id.c_str() << " " << rect.left << " " << rect.top << " "
        << rect.right - rect.left << " " << rect.bottom - rect.top;
    out << " font " << element->font.size << " padding "
        << element->padding.GetTop() << " " << element->padding.GetLeft() << " " << element->padding.GetRight() << " "
        << element->padding.GetBottom() << " " << element->padding.GetInner() << "\n";
    for (const char* name : kNames) out << "  " << name << "=" << element->GetAttribute(name).c_str() << "\n";
  }
  return out.str();
}

struct View {
  bool landscape;
  float scale;
};
const View kViews[] = {{false, 1.0f}, {true, 1.0f}, {false, 1.5f}, {true, 1.5f}};

// The page laid out from skin (a folder or an archive) of skins.
std::string Layout(const std::string& skins, const char* skin, const std::string& page, const View& view) {
  PageDriver driver(skins);
  DString name(skin), error;
  EXPECT_TRUE(driver.engine.LoadSkin(name, "gray", "", "gray", error)) << error.c_str();
  EXPECT_EQ(std::string(driver.engine.configuration.skinName.c_str()), skin);
  if (view.landscape)
    driver.SetScreen(480, 320, view.scale);
  else
    driver.SetScreen(320, 480, view.scale);
  driver.Show(page.c_str());
  std::string text = Snapshot(driver);
  for (const auto& message : driver.engine.errorMessages) text += "error: " + message.first + "\n";
  return text;
}

// The pages of a compiled skin: its ".cpage" members without the landscape ones and the
// user controls.
std::vector<std::string> Pages(const std::string& archive) {
  std::vector<std::string> pages;
  for (const std::string& name : Members(archive)) {
    if (name.size() < 6 || name.compare(name.size() - 6, 6, ".cpage") != 0) continue;
    if (name.find("Landscape") != std::string::npos || name.find("usercontrol") != std::string::npos) continue;
    pages.push_back(name.substr(0, name.size() - 6));
  }
  return pages;
}

// Each of pages laid out from skin (a folder or an archive) of skins, as Layout does, with the
// skin loaded once: every page is shown alone on the stack and taken off it again.
std::vector<std::string> Layouts(const std::string& skins, const char* skin, const std::vector<std::string>& pages,
                                 const View& view) {
  PageDriver driver(skins);
  DString name(skin), error;
  EXPECT_TRUE(driver.engine.LoadSkin(name, "gray", "", "gray", error)) << error.c_str();
  EXPECT_EQ(std::string(driver.engine.configuration.skinName.c_str()), skin);
  if (view.landscape)
    driver.SetScreen(480, 320, view.scale);
  else
    driver.SetScreen(320, 480, view.scale);
  std::vector<std::string> out;
  for (const std::string& page : pages) {
    const size_t errors = driver.engine.errorMessages.size();
    DriverPage* shown = driver.Show(page.c_str());
    std::string text = Snapshot(driver);
    for (size_t i = errors; i < driver.engine.errorMessages.size(); i++)
      text += "error: " + driver.engine.errorMessages[i].first + "\n";
    out.push_back(text);
    const int32_t index = driver.engine.pages.Find(shown);
    if (index >= 0) driver.engine.pages.Remove(index);  // the driver deletes it
  }
  return out;
}

// Every page of skin, from its folder and from its archive, in every view.
void ExpectSameLayouts(const std::string& skins, const std::string& skin, const std::set<std::string>& skip) {
  std::vector<std::string> pages;
  for (const std::string& page : Pages(skins + "/" + skin + ".cskin"))
    if (!skip.count(page)) pages.push_back(page);
  ASSERT_FALSE(pages.empty());
  for (const View& view : kViews) {
    const std::vector<std::string> folder = Layouts(skins, skin.c_str(), pages, view);
    const std::vector<std::string> archive = Layouts(skins, (skin + ".cskin").c_str(), pages, view);
    for (size_t i = 0; i < pages.size(); i++) {
      SCOPED_TRACE(skin + " " + pages[i] + (view.landscape ? " landscape" : " portrait") + " scale " +
                   std::to_string(view.scale));
      EXPECT_EQ(folder[i], archive[i]);
      EXPECT_EQ(folder[i].find("error:"), std::string::npos) << folder[i];
    }
  }
}

class SkinCompiler : public testing::Test {
 protected:
  void SetUp() override { InstalaManejadorCSkin(); }
};

TEST_F(SkinCompiler, ArchiveHoldsConvertedBitmapsPagesBothWaysLoadedFontsAndRewrittenSettings) {
  SkinsCopy copy;
  ASSERT_TRUE(copy.AddFonts()) << "the build assembles the default skin's font beside the program";
  TestEngine engine;
  copy.Prepare(engine);
  ASSERT_TRUE(engine.CompileSkins(copy.skins.c_str(), false)) << engine.skinCompilerError.c_str();
  EXPECT_FALSE(fs::exists(copy.skins + "/base.cskin"));

  const std::string defaultArchive = copy.skins + "/default.cskin";
  const std::vector<std::string> expected = {
      "LiberationSans-Regular.ttf", "arrow.cbmp", "baseOnly.cbmp", "data.cgp", "icon.svg", "logo.cbmp",
      "pageBase.cpage", "pageBaseLandscape.cpage", "pageImage.cpage", "pageImageLandscape.cpage",
      "pageMain.cpage", "pageMainLandscape.cpage", "pageOriented.cpage", "pageOrientedLandscape.cpage",
      "skin.xml", "usercontrolRow.cpage", "usercontrolRowLandscape.cpage"};
  EXPECT_EQ(Members(defaultArchive), expected);
  const std::vector<std::string> night = {
      "LiberationSans-Regular.ttf", "arrow.cbmp", "baseOnly.cbmp", "data.cgp", "icon.svg", "logo.cbmp",
      "pageBase.cpage", "pageBaseLandscape.cpage", "pageImage.cpage", "pageImageLandscape.cpage",
      "pageMain.cpage", "pageMainLandscape.cpage", "pageNight.cpage", "pageNightLandscape.cpage",
      "pageOriented.cpage", "pageOrientedLandscape.cpage", "skin.xml", "usercontrolRow.cpage",
      "usercontrolRowLandscape.cpage"};
  EXPECT_EQ(Members(copy.skins + "/night.cskin"), night);

  // Unpacked, the members are the converted and copied files.
  ASSERT_TRUE(engine.UnpackSkin("default.cskin")) << engine.skinCompilerError.c_str();
  const std::string unpacked = copy.skins + "/default/decompiled";
  for (const std::string& name : expected) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadFile(unpacked + "/" + name), Member(defaultArchive, name.c_str()));
  }
  for (const char* same : {"LiberationSans-Regular.ttf", "data.cgp", "icon.svg"})
    EXPECT_EQ(ReadFile(unpacked + "/" + same), ReadFile(copy.skins + "/default/" + same)) << same;
  // The skin's own bitmap wins over the base skin's; the converted bitmap keeps its pixels.
  struct Bitmap {
    const char* archive;
    const char* member;
    const char* source;
  };
  const Bitmap bitmaps[] = {{"default", "logo.cbmp", "default/logo.png"},
                            {"default", "arrow.cbmp", "default/arrow.bmp"},
                            {"default", "baseOnly.cbmp", "base/baseOnly.png"},
                            {"night", "logo.cbmp", "night/logo.png"}};
  for (const Bitmap& b : bitmaps) {
    SCOPED_TRACE(b.member);
    TDibIGformat compiled, source;
    ASSERT_TRUE(compiled.Lee(TStringNomFitx((copy.skins + "/" + b.archive + ".cskin/" + b.member).c_str())));
    ASSERT_TRUE(source.Lee(TStringNomFitx((copy.skins + "/" + b.source).c_str())));
    EXPECT_EQ(compiled.GetWidth(), source.GetWidth());
    EXPECT_EQ(std::abs(compiled.GetHeight()), std::abs(source.GetHeight()));
  }

  // "skin.xml": bitmaps by their compiled extension, the default skin by its archive, and
  // the night skin's themes merged with the default skin's.
  const std::string defaultXml = Member(defaultArchive, "skin.xml");
  EXPECT_NE(defaultXml.find("value=\"cbmp\""), std::string::npos) << defaultXml;
  EXPECT_NE(defaultXml.find("value=\"default.cskin\""), std::string::npos) << defaultXml;
  const std::string nightXml = Member(copy.skins + "/night.cskin", "skin.xml");
  EXPECT_NE(nightXml.find("Gray night"), std::string::npos) << nightXml;
  EXPECT_NE(nightXml.find("#2E9E4F"), std::string::npos) << "the default skin's rule merged in: " << nightXml;
  EXPECT_NE(nightXml.find("name=\"green\""), std::string::npos) << nightXml;

  // The compiled skin loads as the skin the folder was, bitmaps by their compiled name.
  DString name("night.cskin"), error;
  ASSERT_TRUE(engine.LoadSkin(name, "gray", "", "gray", error)) << error.c_str();
  EXPECT_TRUE(engine.configuration.compiledSkin);
  EXPECT_STREQ(engine.configuration.defaultSkinName.c_str(), "default.cskin");
  EXPECT_STREQ(engine.configuration.bitmapExtension.c_str(), "cbmp");
  EXPECT_NE(std::string(engine.configuration.themeList.c_str()).find("green=Green"), std::string::npos);
}

TEST_F(SkinCompiler, PagesLayOutFromTheArchiveAsFromTheFolder) {
  SkinsCopy copy;
  ASSERT_TRUE(copy.AddFonts());
  TestEngine engine;
  copy.Prepare(engine);
  ASSERT_TRUE(engine.CompileSkins(copy.skins.c_str(), false)) << engine.skinCompilerError.c_str();
  ExpectSameLayouts(copy.skins, "default", {"pageImage"});
  ExpectSameLayouts(copy.skins, "night", {"pageImage"});
}

// The control tests' own skins: every control kind saved and read back through its record.
TEST_F(SkinCompiler, ControlPagesOfTheOtherFixtureSkinsLayOutAlike) {
  const char* const kSkins[] = {"controls/buttons/skins", "controls/comboskins", "controls/keyboardskins",
                                "controls/labelskins",    "controls/sliderskins", "controls/tabboxskins",
                                "controls/textboxskins",  "lists/skins",          "menus/skins"};
  for (const char* skins : kSkins) {
    SCOPED_TRACE(skins);
    SkinsCopy copy(std::string(ONDREL_FIXTURES) + "/" + skins);
    TestEngine engine;
    copy.Prepare(engine);
    ASSERT_TRUE(engine.CompileSkin(copy.skins.c_str(), "default", "")) << engine.skinCompilerError.c_str();
    ExpectSameLayouts(copy.skins, "default", {});
  }
}

TEST_F(SkinCompiler, ABitmapOnlyInTheBaseSkinIsFoundOnlyFromTheArchive) {
  SkinsCopy copy;
  TestEngine engine;
  copy.Prepare(engine);
  ASSERT_TRUE(engine.CompileSkins(copy.skins.c_str(), false)) << engine.skinCompilerError.c_str();
  for (const char* skin : {"default", "default.cskin"}) {
    PageDriver driver(copy.skins);
    DString name(skin), error;
    ASSERT_TRUE(driver.engine.LoadSkin(name, "gray", "", "gray", error));
    driver.SetScreen(320, 480, 1.0f);
    driver.Show("pageImage");
    TVOZADEzarerElement* image = driver.Find("baseImage");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->imageBitmap != nullptr, std::string(skin) == "default.cskin") << skin;
  }
}

// The compiled skin shown holds its archive: its pages and pictures open from memory, even
// with the file gone; an engine that is gone holds it no longer.
TEST_F(SkinCompiler, TheCompiledSkinShownHoldsItsArchive) {
  SkinsCopy copy;
  TestEngine engine;
  copy.Prepare(engine);
  ASSERT_TRUE(engine.CompileSkins(copy.skins.c_str(), false)) << engine.skinCompilerError.c_str();
  const std::string archive = copy.skins + "/default.cskin";
  {
    PageDriver driver(copy.skins);
    DString name("default.cskin"), error;
    ASSERT_TRUE(driver.engine.LoadSkin(name, "gray", "", "gray", error)) << error.c_str();
    fs::rename(archive, archive + ".away");
    driver.SetScreen(320, 480, 1.0f);
    driver.Show("pageImage");
    TVOZADEzarerElement* image = driver.Find("baseImage");
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image->imageBitmap, nullptr);
    EXPECT_TRUE(driver.engine.errorMessages.empty());
  }
  // Nothing serves the members any more: with the file gone they do not open.
  TFicheroUMB member;
  EXPECT_FALSE(member.Abre((archive + "/skin.xml").c_str(), FICHUMB_READ | FICHUMB_BINARY));
  fs::rename(archive + ".away", archive);
  EXPECT_TRUE(member.Abre((archive + "/skin.xml").c_str(), FICHUMB_READ | FICHUMB_BINARY));
}

// A padding side of unit 0 reports its raw value divided by the skin scale. A description
// keeps the raw value as written; a compiled record stores it unscaled and reads it back
// multiplied by the scale. So at scale 1 both agree, and at 1.5 a side written as 3 reports
// 3 / 1.5 from the folder and trunc(3 x 1.5) / 1.5 from the archive (the resolved padding,
// and with it every bound, is the same).
TEST_F(SkinCompiler, PaddingSideAttributesReportTheRawValueOfTheirSource) {
  SkinsCopy copy;
  TestEngine engine;
  copy.Prepare(engine);
  ASSERT_TRUE(engine.CompileSkin(copy.skins.c_str(), "default", "")) << engine.skinCompilerError.c_str();
  struct Case {
    const char* skin;
    float scale;
    const char* header;  // "paddingTop" of the header box (class framed: padding 3)
    const char* text;    // "paddingInner" of the text box (padding 2)
  };
  const Case cases[] = {{"default", 1.0f, "3.0", "2.0"},
                        {"default.cskin", 1.0f, "3.0", "2.0"},
                        {"default", 1.5f, "2.0", "1.3"},
                        {"default.cskin", 1.5f, "2.7", "2.0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.skin) + " " + std::to_string(c.scale));
    PageDriver driver(copy.skins);
    DString name(c.skin), error;
    ASSERT_TRUE(driver.engine.LoadSkin(name, "gray", "", "gray", error));
    driver.SetScreen(320, 480, c.scale);
    driver.Show("pageMain");
    ASSERT_NE(driver.Find("header"), nullptr);
    ASSERT_NE(driver.Find("text"), nullptr);
    EXPECT_STREQ(driver.Find("header")->GetAttribute("paddingTop").c_str(), c.header);
    EXPECT_STREQ(driver.Find("text")->GetAttribute("paddingInner").c_str(), c.text);
    EXPECT_EQ(driver.Find("header")->padding.GetTop(), c.scale > 1.0f ? 4 : 3);
  }
}

// The compiler works at skin scale 1 without version check or theme rules whatever the
// engine's state, and gives the engine its state back.
TEST_F(SkinCompiler, CompileModeIsTheCompilersOwnAndRestoredAfterwards) {
  SkinsCopy copy;
  TestEngine engine;
  copy.Prepare(engine);
  ASSERT_TRUE(engine.CompileSkin(copy.skins.c_str(), "default", "")) << engine.skinCompilerError.c_str();
  const std::string atOne = ReadFile(copy.skins + "/default.cskin");
  DString name("default"), error;
  ASSERT_TRUE(engine.LoadSkin(name, "gray", "", "gray", error));
  engine.configuration.skinScale = 1.5f;
  engine.configuration.landscape = true;
  ASSERT_TRUE(engine.CompileSkin(copy.skins.c_str(), "default", "")) << engine.skinCompilerError.c_str();
  EXPECT_EQ(ReadFile(copy.skins + "/default.cskin"), atOne);
  EXPECT_FLOAT_EQ(engine.configuration.skinScale, 1.5f);
  EXPECT_TRUE(engine.configuration.landscape);
  EXPECT_FALSE(engine.fixedScale);
  EXPECT_TRUE(engine.configuration.checkSkinVersion);
  EXPECT_STREQ(engine.skinsPath.c_str(), copy.skins.c_str());
  EXPECT_STREQ(engine.configuration.themeName.c_str(), "gray");
}

TEST_F(SkinCompiler, LandscapeFilesMakeOnlyTheirOwnVariant) {
  SkinsCopy copy;
  TestEngine engine;
  copy.Prepare(engine);
  ASSERT_TRUE(engine.CompileSkin(copy.skins.c_str(), "default", "")) << engine.skinCompilerError.c_str();
  struct Case {
    View view;
    const char* present;
    const char* absent;
  };
  const Case cases[] = {{{false, 1.0f}, "portraitBox", "landscapeBox"}, {{true, 1.0f}, "landscapeBox", "portraitBox"}};
  for (const Case& c : cases) {
    const std::string layout = Layout(copy.skins, "default.cskin", "pageOriented", c.view);
    EXPECT_NE(layout.find(c.present), std::string::npos) << layout;
    EXPECT_EQ(layout.find(c.absent), std::string::npos) << layout;
  }
  // The landscape variant of a single file was styled with the landscape rules.
  for (const bool landscape : {false, true}) {
    PageDriver driver(copy.skins);
    DString name("default.cskin"), error;
    ASSERT_TRUE(driver.engine.LoadSkin(name, "gray", "", "gray", error));
    driver.SetScreen(landscape ? 480 : 320, landscape ? 320 : 480, 1.0f);
    driver.Show("pageMain");
    TVOZADEzarerElement* wide = driver.Find("percent");
    ASSERT_NE(wide, nullptr);
    EXPECT_STREQ(wide->GetAttribute("minimumHeight").c_str(), landscape ? "12.0" : "0.0");
  }
}

TEST_F(SkinCompiler, VersionBumpRaisesTheHeaderAndEverySkinAndConvertsSplashes) {
  SkinsCopy copy;
  TestEngine engine;
  copy.Prepare(engine);
  const std::string header = copy.root + "/VOZADEzarerConfigurationSkinRequiredVersion.h";
  WriteFile(header,
            "// The version.\r\n#pragma once\r\n\r\n#define VOZADEZARER_CONFIGURATION_SKINREQUIREDVERSION "
            "\"SKINREQUIREDVERSION000440\"\r\n// after\r\n");
  ASSERT_TRUE(engine.CompileSkins(copy.skins.c_str(), true)) << engine.skinCompilerError.c_str();
  EXPECT_EQ(ReadFile(header),
            "// The version.\r\n#pragma once\r\n\r\n#define VOZADEZARER_CONFIGURATION_SKINREQUIREDVERSION "
            "\"SKINREQUIREDVERSION000441\"\r\n// after\r\n");
  for (const char* skin : {"default", "night"}) {
    SCOPED_TRACE(skin);
    EXPECT_NE(ReadFile(copy.skins + "/" + skin + "/skin.xml").find("version=\"441\""), std::string::npos);
    EXPECT_NE(Member(copy.skins + "/" + skin + ".cskin", "skin.xml").find("version=\"441\""), std::string::npos);
  }
  // The base skin is not compiled and keeps its files.
  EXPECT_FALSE(fs::exists(copy.skins + "/base.cskin"));
  // Splashes: only the bitmaps whose path names a splash page, beside themselves.
  EXPECT_TRUE(fs::exists(copy.root + "/splashes/sub/pageSplashNight.cbmp"));
  EXPECT_FALSE(fs::exists(copy.root + "/splashes/other.cbmp"));
}

// An engine whose host names no splash folder converts the splash sources of the program's
// layout, symbols/internal (here below the working folder), and nothing else.
TEST_F(SkinCompiler, SplashesWithoutANamedFolderComeFromSymbolsInternal) {
  SkinsCopy copy;
  fs::create_directories(copy.root + "/symbols");
  fs::copy(copy.root + "/splashes", copy.root + "/symbols/internal", fs::copy_options::recursive);
  const fs::path before = fs::current_path();
  fs::current_path(copy.root);
  bool converted = false;
  {
    TestEngine engine;
    converted = engine.CompileSplashes();
  }
  fs::current_path(before);
  EXPECT_TRUE(converted);
  EXPECT_TRUE(fs::exists(copy.root + "/symbols/internal/sub/pageSplashNight.cbmp"));
  EXPECT_FALSE(fs::exists(copy.root + "/symbols/internal/other.cbmp"));
  EXPECT_FALSE(fs::exists(copy.root + "/splashes/sub/pageSplashNight.cbmp"));
}

TEST_F(SkinCompiler, VersionBumpWithoutAUsableHeaderChangesNothing) {
  struct Case {
    const char* name;
    const char* header;  // null: no header file
  };
  const Case cases[] = {
      {"missing", nullptr},
      {"no definition", "// VOZADEZARER_CONFIGURATION_SKINREQUIREDVERSION is defined elsewhere\n"},
      {"no line feed", "#define VOZADEZARER_CONFIGURATION_SKINREQUIREDVERSION \"SKINREQUIREDVERSION000440\""},
      {"not a number", "#define VOZADEZARER_CONFIGURATION_SKINREQUIREDVERSION \"SKINREQUIREDVERSIONabc\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SkinsCopy copy;
    TestEngine engine;
    copy.Prepare(engine);
    const std::string header = copy.root + "/VOZADEzarerConfigurationSkinRequiredVersion.h";
    if (c.header) WriteFile(header, c.header);
    const std::string skinXml = ReadFile(copy.skins + "/default/skin.xml");
    EXPECT_FALSE(engine.CompileSkins(copy.skins.c_str(), true));
    EXPECT_FALSE(engine.skinCompilerError.IsEmpty());
    EXPECT_EQ(fs::exists(header), c.header != nullptr);
    if (c.header) {
      EXPECT_EQ(ReadFile(header), c.header);
    }
    EXPECT_EQ(ReadFile(copy.skins + "/default/skin.xml"), skinXml);
    EXPECT_FALSE(fs::exists(copy.skins + "/default.cskin"));
    EXPECT_FALSE(fs::exists(copy.root + "/splashes/sub/pageSplashNight.cbmp"));
  }
}

TEST_F(SkinCompiler, AFailedCompileKeepsThePreviousArchive) {
  struct Case {
    const char* name;
    const char* file;
    const char* content;
  };
  const Case cases[] = {
      {"broken page", "default/pageMain.xml", "no markup at all"},
      {"user control that includes itself", "default/usercontrolRow.xml",
       "<usercontrol><usercontrol id=\"again\" type=\"usercontrolRow\" /></usercontrol>"},
      {"unreadable bitmap", "default/logo.png", "\x89PNG broken"},
      {"unreadable skin settings", "night/skin.xml", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SkinsCopy copy;
    TestEngine engine;
    copy.Prepare(engine);
    ASSERT_TRUE(engine.CompileSkins(copy.skins.c_str(), false)) << engine.skinCompilerError.c_str();
    const std::string before = ReadFile(copy.skins + "/default.cskin");
    const std::string nightBefore = ReadFile(copy.skins + "/night.cskin");
    if (std::string(c.name) == "unreadable skin settings") {
      fs::remove(copy.skins + "/" + c.file);
    } else {
      WriteFile(copy.skins + "/" + c.file, c.content);
    }
    EXPECT_FALSE(engine.CompileSkins(copy.skins.c_str(), false));
    EXPECT_FALSE(engine.skinCompilerError.IsEmpty());
    EXPECT_EQ(ReadFile(copy.skins + "/default.cskin"), before);
    EXPECT_EQ(ReadFile(copy.skins + "/night.cskin"), nightBefore);
    // Nothing of the compile is left beside the skins.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(copy.skins)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {"base", "default", "default.cskin", "night", "night.cskin"};
    EXPECT_EQ(names, expected);
  }
}

// The id of a process that has ended (a child that exits at once, reaped).
pid_t EndedProcessId() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What the temporary folder held while the compile was building its pages (the create-element
// hook runs in the middle of it).
struct DuringCompile {
  std::string folder;
  std::vector<std::string> names;
};

TVOZADEzarerElement* MakeUserControlAndLook(void* user, const DString& tag) {
  auto* during = static_cast<DuringCompile*>(user);
  if (during->names.empty()) during->names = FolderNames(during->folder);
  return SkincompilerMakeUserControl(nullptr, tag);
}

// A compile's private folder carries the process id; a compile first removes the folders
// that compiles of ended processes left (a compile killed part-way), and no other.
TEST_F(SkinCompiler, TemporaryFoldersCarryTheProcessIdAndThoseOfEndedProcessesGo) {
  SkinsCopy copy;
  TempFolder temporary("skintmp");
  ASSERT_FALSE(temporary.path().empty());
  const std::string own = std::to_string(::getpid());
  const std::string stale = "ondrel_skin_" + std::to_string(EndedProcessId()) + "_k1lled";
  const std::vector<std::string> kept = {
      "ondrel_skin_" + own + "_inUse1",                        // this process's own
      "ondrel_skin_" + std::to_string(::getppid()) + "_busy22",  // a running process's
      "ondrel_skin_abc123",                                    // no process id
      "ondrel_skinny_" + std::to_string(EndedProcessId()) + "_other1"};
  for (const std::string& name : kept) fs::create_directories(temporary / name);
  WriteFile(temporary / stale + "/half.cpage", "left by a killed compile");

  TestEngine engine;
  copy.Prepare(engine);
  DuringCompile during{temporary.path(), {}};
  engine.callbackCreateElement = &MakeUserControlAndLook;
  engine.callbackUserData = &during;
  {
    ScopedEnvironment environment("TMPDIR", temporary.path());
    ASSERT_TRUE(engine.CompileSkin(copy.skins.c_str(), "default", "")) << engine.skinCompilerError.c_str();
  }
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderNames(temporary.path()), expected) << "the ended process's folder goes, the compile's own too";

  // While it ran, the compile's own folder stood beside them, named after this process.
  ASSERT_EQ(during.names.size(), kept.size() + 1);
  std::vector<std::string> added;
  std::set_difference(during.names.begin(), during.names.end(), expected.begin(), expected.end(),
                      std::back_inserter(added));
  ASSERT_EQ(added.size(), 1u);
  const std::string prefix = "ondrel_skin_" + own + "_";
  EXPECT_EQ(added[0].rfind(prefix, 0), 0u) << added[0];
  EXPECT_EQ(added[0].size(), prefix.size() + 6) << added[0];
}

// While the limit is in force, files of this process cannot grow beyond bytes: a write past it
// fails (EFBIG) instead of ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit old_ {};
  void (*oldHandler_)(int) = nullptr;
};

// A compiled page that cannot be written (here: larger than the file size allowed) fails
// the compile with a message naming that page's file and the failed write, not a reason left
// behind by an earlier step (the landscape variant of the page before it was looked for
// and not found).
TEST_F(SkinCompiler, AFailedPageWriteNamesWhatFailed) {
  SkinsCopy copy;
  std::string big = "<page id=\"pageBig\">";
  for (int i = 0; i < 3000; i++) big += "<label id=\"label" + std::to_string(i) + "\" label=\"A label\" />";
  WriteFile(copy.skins + "/base/pageBig.xml", big + "</page>");
  TestEngine engine;
  copy.Prepare(engine);
  ASSERT_TRUE(engine.CompileSkin(copy.skins.c_str(), "default", "")) << engine.skinCompilerError.c_str();
  // A limit above everything the compile writes before the big page, below the big page.
  const std::string archive = copy.skins + "/default.cskin";
  const size_t pageSize = Member(archive, "pageBig.cpage").size();
  const size_t rest = fs::file_size(archive) - pageSize - Member(archive, "pageBigLandscape.cpage").size();
  const size_t limit = rest + 64 * 1024;
  ASSERT_GT(pageSize, limit + 8192) << "the big page must exceed the limit beyond a stdio buffer";
  const std::string before = ReadFile(archive);
  {
    FileSizeLimit limited(limit);
    EXPECT_FALSE(engine.CompileSkin(copy.skins.c_str(), "default", ""));
  }
  const std::string message = engine.skinCompilerError.c_str();
  EXPECT_EQ(message.rfind("Can't write ", 0), 0u) << message;
  EXPECT_NE(message.find("/pageBig.cpage: Error writing the file"), std::string::npos) << message;
  EXPECT_EQ(message.find("not found"), std::string::npos) << message;
  EXPECT_EQ(ReadFile(archive), before);
}

TEST_F(SkinCompiler, BrokenArchivesDoNotUnpack) {
  SkinsCopy copy;
  TestEngine engine;
  copy.Prepare(engine);
  ASSERT_TRUE(engine.CompileSkin(copy.skins.c_str(), "default", "")) << engine.skinCompilerError.c_str();
  const std::string good = ReadFile(copy.skins + "/default.cskin");
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string hostile = good;
  // A member's name in the directory (which comes before the data) becomes "../x.cbmp".
  const size_t at = hostile.find("logo.cbmp");
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() / 2)},
      {"not an archive", "this is no archive"},
      {"empty", ""},
      {"member name with a separator", at == std::string::npos ? std::string("x") : hostile.replace(at, 4, "../x")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(copy.skins + "/broken.cskin", c.bytes);
    TManejadorCSkin::VaciaCache();
    EXPECT_FALSE(engine.UnpackSkin("broken.cskin"));
    EXPECT_FALSE(engine.skinCompilerError.IsEmpty());
    EXPECT_FALSE(fs::exists(copy.skins + "/broken/decompiled"));
    EXPECT_FALSE(fs::exists(copy.skins + "/x"));
  }
  EXPECT_TRUE(engine.DecompileSkin((copy.skins + "/default.cskin").c_str())) << engine.skinCompilerError.c_str();
  EXPECT_TRUE(fs::exists(copy.skins + "/default/decompiled/skin.xml"));
}

// ---- the project's own default skin ----

class DefaultSkinCompiled : public SkinCompiler {
 protected:
  void SetUp() override {
    SkinCompiler::SetUp();
    built = SkincompilerProgramFolder() + "/symbols/skins";
    ASSERT_TRUE(fs::exists(built + "/default.cskin")) << "the build compiles the default skin: " << built;
  }
  std::string built;
};

TEST_F(DefaultSkinCompiled, TheBuildsArchiveLoadsWithItsBitmapsAndFont) {
  SkinsCopy copy(built);
  PageDriver driver(copy.skins);
  DString name("default.cskin"), error;
  ASSERT_TRUE(driver.engine.LoadSkin(name, "gray", "", "gray", error)) << error.c_str();
  EXPECT_TRUE(driver.engine.configuration.compiledSkin);
  EXPECT_STREQ(driver.engine.configuration.bitmapExtension.c_str(), "cbmp");
  EXPECT_TRUE(driver.engine.fontManager.IsFileLoaded("LiberationSans-Regular.ttf"));
  EXPECT_NE(driver.engine.resourceManager.GetBitmap("commonCheck"), nullptr);
  const std::vector<std::string> members = Members(copy.skins + "/default.cskin");
  EXPECT_NE(std::find(members.begin(), members.end(), "commonCheck.cbmp"), members.end());
  EXPECT_NE(std::find(members.begin(), members.end(), "skin.xml"), members.end());
}

// A copy of the default skin with the fixture's pages, user control and bitmaps put into it,
// compiled again in its folder.
class DefaultSkinCopyCompiled : public DefaultSkinCompiled {
 protected:
  void SetUp() override {
    DefaultSkinCompiled::SetUp();
    copy = std::make_unique<SkinsCopy>(built);
    fs::remove(copy->skins + "/default.cskin");
    for (const char* file : {"pageMain.xml", "pageOriented.xml", "pageOrientedLandscape.xml", "usercontrolRow.xml",
                             "logo.png", "arrow.bmp"})
      fs::copy_file(kFixtures + "/skins/default/" + file, copy->skins + "/default/" + file,
                    fs::copy_options::overwrite_existing);  // the default skin has its own main page
    fs::copy_file(kFixtures + "/skins/base/pageBase.xml", copy->skins + "/base/pageBase.xml");
    copy->Prepare(engine);
    ASSERT_TRUE(engine.CompileSkin(copy->skins.c_str(), "default", "")) << engine.skinCompilerError.c_str();
    archive = copy->skins + "/default.cskin";
  }
  std::unique_ptr<SkinsCopy> copy;
  TestEngine engine;
  std::string archive;
};

TEST_F(DefaultSkinCopyCompiled, HoldsTheBuildsMembersAndTheAddedOnes) {
  std::vector<std::string> builtMembers = Members(built + "/default.cskin");
  for (const char* added : {"arrow.cbmp", "logo.cbmp", "pageBase.cpage", "pageBaseLandscape.cpage", "pageMain.cpage",
                            "pageMainLandscape.cpage", "pageOriented.cpage", "pageOrientedLandscape.cpage",
                            "usercontrolRow.cpage", "usercontrolRowLandscape.cpage"})
    if (std::find(builtMembers.begin(), builtMembers.end(), added) == builtMembers.end())
      builtMembers.emplace_back(added);
  std::sort(builtMembers.begin(), builtMembers.end());
  EXPECT_EQ(Members(archive), builtMembers);
  EXPECT_EQ(Member(archive, "skin.xml"), Member(built + "/default.cskin", "skin.xml"));
  EXPECT_EQ(Member(archive, "commonCheck.cbmp"), Member(built + "/default.cskin", "commonCheck.cbmp"));
}

TEST_F(DefaultSkinCopyCompiled, UnpacksToItsMembersBytes) {
  ASSERT_TRUE(engine.UnpackSkin("default.cskin")) << engine.skinCompilerError.c_str();
  for (const std::string& member : Members(archive))
    EXPECT_EQ(ReadFile(copy->skins + "/default/decompiled/" + member), Member(archive, member.c_str())) << member;
}

TEST_F(DefaultSkinCopyCompiled, PagesLayOutAlikeFromTheFolderAndTheArchive) {
  ExpectSameLayouts(copy->skins, "default", {});
}

}  // namespace
