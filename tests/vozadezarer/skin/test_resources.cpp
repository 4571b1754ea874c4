// Resource manager: the fallback order of texts and compiled pages, bitmaps with their
// default-skin fallback, landscape variants, themes, strips, the shared cache of "common"
// images, reloads after a skin change, in-memory handles and archives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Archive.h"
#include "DibIGformat.h"
#include "skin/ResourceManager.h"
#include "kit/TestEngine.h"
#include "core/VOZADEzarer.h"
#include "skin/VOZADEzarerXml.h"

namespace fs = std::filesystem;

namespace {

// A private skins folder in the temporary folder.
class ResourcesSkinsFolder {
 public:
  // One folder per process and test name is enough here because the fixture creates a single one
  // for each test. It starts empty: each test writes just the files its lookup should meet.
  ResourcesSkinsFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::temp_directory_path() / ("ondrel_resources_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~ResourcesSkinsFolder() { fs::remove_all(root_); }
  std::string Path() const { return root_.string(); }
  std::string Path(const std::string& rel) const { return (root_ / rel).string(); }
  void Write(const std::string& rel, const std::string& text) const {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel, std::ios::binary) << text;
  }
  // A bitmap of width x 2 whose column x has the colour bgra + x (so frames can be told apart).
  void WriteBitmap(const std::string& rel, uint32_t bgra, int32_t width = 2) const {
    fs::create_directories((root_ / rel).parent_path());
    TDibIGformat bmp;
    ASSERT_TRUE(bmp.Create(width, 2, 32));
    for (int y = 0; y < 2; y++)
      for (int x = 0; x < width; x++) bmp.SetPixelBGRA(x, y, bgra + static_cast<uint32_t>(x));
    // The same helper writes both .png and .cbmp files; the path given by the test carries the
    // extension.
    ASSERT_TRUE(bmp.Guarda(Path(rel).c_str()));
  }
  void Remove(const std::string& rel) const { fs::remove_all(root_ / rel); }

 private:
  fs::path root_;
};

// No skin is loaded in these tests: the configuration is filled by hand and the resource manager
// is asked directly, so a failure points at the lookup and not at the reading of skin.xml.
class Resources : public ::testing::Test {
 protected:
  // Names the two skins that lookups go through. Their folders do not exist until a test writes
  // into them.
  void SetUp() override {
    InstalaManejadorCSkin();
    engine.skinsPath = skins.Path().c_str();
    config.skinName = "own";
    config.defaultSkinName = "default";
  }
  // Loads the theme from a "themes" element text into slot.
  static void Theme(TVOZADEzarerTheme& slot, const char* themes) {
    std::string text(themes);
    TVOZADEzarerXml root;
    // Parse needs a writable buffer, which is why the literal was first copied into a string. That
    // string is declared before the root and so outlives it.
    root.Parse(&text[0]);
    DString name("t");
    // Only the theme named "t" is taken, with no fallback name, so the theme texts in the tests
    // must use that name.
    slot.Load(&root, name, "");
  }

  // Declared before the engine so that the folder is removed only after the engine is gone.
  ResourcesSkinsFolder skins;
  TestEngine engine;  // the engine object is abstract: a window-free one
  TVOZADEzarerConfiguration& config = engine.configuration;
  TVOZADEzarerResourceManager& resources = engine.resourceManager;
};

// Finds the order by elimination: all six files are written, the one found is checked and deleted,
// and the next lookup must give the next in the list. Each file contains its own path, so the text
// read tells which file it was.
TEST_F(Resources, TextFilesFallBackThroughSkinDefaultAndBase) {
  struct Order {
    bool landscape;
    std::vector<std::string> files;  // in the order they must be found
  } orders[] = {
      {true,
       {"own/pageXLandscape.xml", "own/pageX.xml", "default/pageXLandscape.xml", "default/pageX.xml",
        "base/pageXLandscape.xml", "base/pageX.xml"}},
      {false, {"own/pageX.xml", "default/pageX.xml", "base/pageX.xml"}},
  };
  // In the portrait round the three landscape files stay on disk the whole time, so the failed
  // lookup at the end also proves that they are ignored.
  for (const Order& order : orders) {
    config.landscape = order.landscape;
    for (const char* level : {"own", "default", "base"})
      for (const char* file : {"pageX.xml", "pageXLandscape.xml"})
        skins.Write(std::string(level) + "/" + file, std::string(level) + "/" + file);
    for (const std::string& expected : order.files) {
      DString text, name("pageX.xml"), error;
      ASSERT_TRUE(resources.ReadTextFile(text, name, &error)) << expected;
      EXPECT_EQ(std::string(text.c_str()), expected);
      // The name is changed to that of the file really read: "pageX.xml" comes back as
      // "pageXLandscape.xml" when that variant is found.
      EXPECT_EQ(std::string(name.c_str()), fs::path(expected).filename().string());
      skins.Remove(expected);
    }
    // The text starts as "old" to show that a failed read empties it, while the name is left as it
    // was asked.
    DString text("old"), name("pageX.xml"), error;
    EXPECT_FALSE(resources.ReadTextFile(text, name, &error));
    EXPECT_STREQ(text.c_str(), "");
    EXPECT_STREQ(name.c_str(), "pageX.xml");
    EXPECT_FALSE(error.IsEmpty());
    skins.Remove("own");
    skins.Remove("default");
    skins.Remove("base");
  }
}

TEST_F(Resources, TextFilesFolderNamesAbsolutePathsAndCodePages) {
  skins.Write("own/sub/pageY.xml", "own sub");
  skins.Write("base/pageY.xml", "base");
  DString text, name("sub/pageY.xml");
  ASSERT_TRUE(resources.ReadTextFile(text, name, nullptr));
  EXPECT_STREQ(text.c_str(), "own sub");
  skins.Remove("own/sub");
  // Set again because ReadTextFile may have changed the name during the previous call.
  name = "sub/pageY.xml";
  ASSERT_TRUE(resources.ReadTextFile(text, name, nullptr));  // the folder is dropped below the skin
  EXPECT_STREQ(text.c_str(), "base");

  // The single byte E9 is an accented e in Windows-1252 and becomes the two UTF-8 bytes C3 A9.
  skins.Write("elsewhere/file.txt", "caf\xe9");  // no byte-order mark: Windows-1252
  name = skins.Path("elsewhere/file.txt").c_str();
  ASSERT_TRUE(resources.ReadTextFile(text, name, nullptr));
  EXPECT_STREQ(text.c_str(), "caf\xc3\xa9");
  EXPECT_STREQ(name.c_str(), "file.txt");
  // With a byte-order mark the text is already UTF-8: the mark is dropped and the bytes C3 A9 pass
  // through without a second conversion.
  skins.Write("own/bom.xml", "\xef\xbb\xbf<a>\xc3\xa9</a>");
  name = "bom.xml";
  ASSERT_TRUE(resources.ReadTextFile(text, name, nullptr));
  EXPECT_STREQ(text.c_str(), "<a>\xc3\xa9</a>");
}

// Uses the same elimination as the text files, but the chain ends at the default skin:
// base/pX.cpage stays on disk to the end and must not be found.
TEST_F(Resources, CompiledPagesComeFromSkinThenDefaultOnly) {
  config.landscape = true;
  const std::vector<std::string> order = {"own/pX" "Landscape.cpage", "own/pX.cpage", "default/pXLandscape.cpage",
                                          "default/pX.cpage"};
  for (const std::string& file : order) skins.Write(file, file);
  skins.Write("base/pX.cpage", "base");
  for (const std::string& expected : order) {
    DString page("pX"), error;
    // The caller owns the returned file, so the smart pointer closes it on each path, including
    // when an assertion leaves the test early. The page is asked for without an extension and
    // comes back as a full file name.
    std::unique_ptr<TFicheroUMB> file(resources.OpenCompiledPage(page, &error));
    ASSERT_NE(file, nullptr) << expected;
    EXPECT_EQ(std::string(page.c_str()), fs::path(expected).filename().string());
    std::string content(expected.size(), ' ');
    ASSERT_TRUE(file->Lee(&content[0], static_cast<int64_t>(content.size())));
    EXPECT_EQ(content, expected);
    file.reset();
    skins.Remove(expected);
  }
  DString page("pX"), error;
  EXPECT_EQ(resources.OpenCompiledPage(page, &error), nullptr);
  EXPECT_STREQ(page.c_str(), "pX");
}

TEST_F(Resources, BitmapsFromSkinOrDefaultAreCachedAndMissingOnesRemembered) {
  skins.WriteBitmap("own/pic.png", 0xFF000010);
  skins.WriteBitmap("default/fromDefault.png", 0xFF000020);
  TDibIG* pic = resources.GetBitmap("pic");
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->GetPixelBGRA(0, 0), 0xFF000010u);
  EXPECT_EQ(resources.GetBitmap("pic"), pic);
  TDibIG* fromDefault = resources.GetBitmap("fromDefault");
  ASSERT_NE(fromDefault, nullptr);
  EXPECT_EQ(fromDefault->GetPixelBGRA(0, 0), 0xFF000020u);
  // The picture that came from the default skin is cached beside the skin's own one, and the
  // repeated request for "pic" added no entry.
  EXPECT_EQ(resources.resources.Count(), 2);

  EXPECT_EQ(resources.GetBitmap("nowhere"), nullptr);
  ASSERT_EQ(resources.missingNames.Count(), 1);
  // The file appears only after the failed request, so the second null result must come from the
  // remembered name and not from the disk.
  skins.WriteBitmap("own/nowhere.png", 0xFF000030);
  EXPECT_EQ(resources.GetBitmap("nowhere"), nullptr);  // remembered: the disk is not asked

  EXPECT_EQ(resources.GetBitmap("pic.xyz"), nullptr);  // an unknown extension is not remembered
  EXPECT_EQ(resources.missingNames.Count(), 1);
  EXPECT_EQ(resources.GetBitmap(""), nullptr);
  EXPECT_EQ(resources.GetBitmap(nullptr), nullptr);
}

// The skin's extension is cbmp, and "own" has neither picture. In the default skin both are found,
// one as .cbmp and the other as .png.
TEST_F(Resources, DefaultSkinFallbackTriesTheSkinExtensionThenPng) {
  config.bitmapExtension = "cbmp";
  skins.WriteBitmap("default/onlyPng.png", 0xFF000040);
  skins.WriteBitmap("default/onlyCbmp.cbmp", 0xFF000050);
  ASSERT_NE(resources.GetBitmap("onlyPng"), nullptr);
  ASSERT_NE(resources.GetBitmap("onlyCbmp"), nullptr);
  EXPECT_EQ(resources.GetBitmap("onlyCbmp")->GetPixelBGRA(0, 0), 0xFF000050u);
  // With the skin being the default skin there is nothing to fall back to.
  config.skinName = "default";
  // The picture exists only in "own", which is no longer the current skin, so it must not turn up.
  skins.WriteBitmap("own/x.cbmp", 0xFF000060);
  EXPECT_EQ(resources.GetBitmap("x"), nullptr);
}

// Bitmaps rank differently from text files: a landscape picture of the default skin wins over the
// portrait one of the skin itself, so "b" gives 5 and not 4. Only "c", with no landscape variant
// in either skin, uses its portrait file.
TEST_F(Resources, LandscapeVariantsFromSkinThenDefault) {
  skins.WriteBitmap("own/a.png", 0xFF000001);
  skins.WriteBitmap("own/aLandscape.png", 0xFF000002);
  skins.WriteBitmap("default/aLandscape.png", 0xFF000003);
  skins.WriteBitmap("own/b.png", 0xFF000004);
  skins.WriteBitmap("default/bLandscape.png", 0xFF000005);
  skins.WriteBitmap("own/c.png", 0xFF000006);
  config.landscape = true;
  struct Case {
    const char* name;
    uint32_t pixel;
  } cases[] = {{"a", 0xFF000002}, {"b", 0xFF000005}, {"c", 0xFF000006}};
  for (const Case& c : cases) {
    TDibIG* bmp = resources.GetBitmap(c.name);
    ASSERT_NE(bmp, nullptr) << c.name;
    EXPECT_EQ(bmp->GetPixelBGRA(0, 0), c.pixel) << c.name;
  }
}

TEST_F(Resources, ThemesApplyUnderTheNameOfTheFileRead) {
  skins.WriteBitmap("own/pic.png", 0xFF000000);
  skins.WriteBitmap("own/picLandscape.png", 0xFF000000);
  skins.WriteBitmap("own/other.png", 0xFF000000);
  // The rule names "pic" exactly, while in landscape the file read is picLandscape.png. Opacity 50
  // halves the alpha: 255 * 50 / 100 is 127, or 7F.
  Theme(config.theme, R"x(<themes><theme name="t"><themerule type="image" image="pic" filters="opacity(50)" /></theme></themes>)x");
  config.landscape = true;
  EXPECT_EQ(resources.GetBitmap("pic")->GetPixelBGRA(0, 0), 0x7F000000u);  // picLandscape, themed as pic
  EXPECT_EQ(resources.GetBitmap("other")->GetPixelBGRA(0, 0), 0xFF000000u);
}

// Both themes have a rule for every image, so the result shows which one was applied. "pic" is
// excluded from the first theme and gets half opacity from the second; "other" is only inverted,
// black to white with its alpha unchanged, so the two are not applied on top of each other.
TEST_F(Resources, SecondThemeOnlyForImagesTheFirstExcludes) {
  skins.WriteBitmap("own/pic.png", 0xFF000000);
  skins.WriteBitmap("own/other.png", 0xFF000000);
  Theme(config.theme, R"x(<themes><theme name="t"><themerule type="image" image="*" filters="invert" /></theme></themes>)x");
  Theme(config.secondTheme,
        R"x(<themes><theme name="t"><themerule type="image" image="*" filters="opacity(50)" /></theme></themes>)x");
  config.theme.excludedImages.Add(DString("pic"));
  EXPECT_EQ(resources.GetBitmap("pic")->GetPixelBGRA(0, 0), 0x7F000000u);
  EXPECT_EQ(resources.GetBitmap("other")->GetPixelBGRA(0, 0), 0xFFFFFFFFu);
}

// The invert rule would turn this black picture white; with fixedScale set the pixels stay as they
// are in the file.
TEST_F(Resources, FixedScaleModeSkipsThemes) {
  skins.WriteBitmap("own/pic.png", 0xFF000000);
  Theme(config.theme, R"x(<themes><theme name="t"><themerule type="image" image="*" filters="invert" /></theme></themes>)x");
  engine.fixedScale = true;
  EXPECT_EQ(resources.GetBitmap("pic")->GetPixelBGRA(0, 0), 0xFF000000u);
}

TEST_F(Resources, DarknessSkinsReadSvgElseCompiledBitmaps) {
  config.skinName = "nightdarkness";
  skins.WriteBitmap("nightdarkness/pic.cbmp", 0xFF000070);
  TDibIG* pic = resources.GetBitmap("pic");
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->GetPixelBGRA(0, 0), 0xFF000070u);
}

TEST_F(Resources, StripFramesAreCutAndCached) {
  skins.WriteBitmap("own/strip.png", 0xFF000000, 8);  // four frames of 2 x 2
  // The first number is the frame index, counted from 0, and the other two are the frame size.
  // Frame 2 of width 2 starts at column 4, so its pixels are the base colour plus 4 and plus 5.
  TDibIG* frame = resources.GetBitmap("strip[2,2,2]");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetWidth(), 2);
  EXPECT_EQ(frame->GetAbsHeight(), 2);
  EXPECT_EQ(frame->GetPixelBGRA(0, 1), 0xFF000004u);
  EXPECT_EQ(frame->GetPixelBGRA(1, 0), 0xFF000005u);
  EXPECT_EQ(resources.GetBitmap("strip[2,2,2]"), frame);
  // The cache key holds only the strip name and the index. A frame already cached is returned as
  // it is, so the size 9 x 9 asked here has no effect.
  EXPECT_EQ(resources.GetImageListFrame("strip", 2, 9, 9, true), frame);  // cached under strip_2
  bool keyed = false;
  for (int32_t i = 0; i < resources.resources.Count(); i++)
    keyed = keyed || resources.resources.Get(i)->name == "strip_2";
  EXPECT_TRUE(keyed);
  // The strip has frames 0 to 3, so index 4 is the first one outside. The others are a negative
  // index, too few or too many numbers, an empty or unclosed bracket, an empty field, a zero size,
  // a strip that does not exist and a size larger than the picture.
  for (const char* bad : {"strip[4,2,2]", "strip[-1,2,2]", "strip[1,2]", "strip[1,2,3,4]", "strip[]", "strip[",
                          "strip[1,,2]", "strip[1,0,2]", "nostrip[0,2,2]", "strip[0,2,999999]"})
    EXPECT_EQ(resources.GetBitmap(bad), nullptr) << bad;
  EXPECT_EQ(resources.GetBitmap("strip[2,2,2]", true), nullptr);  // literal: a file of that name
}

// A name that begins with "common" is stored in the engine's manager even when a page's manager is
// asked, so the page keeps no entry and both get the same pointer. Other pictures belong to the
// manager that was asked, and each has its own object.
TEST_F(Resources, PageManagersShareCommonImages) {
  skins.WriteBitmap("own/commonCheck.png", 0xFF000000);
  skins.WriteBitmap("own/pic.png", 0xFF000000);
  TVOZADEzarerResourceManager page(&engine);
  TDibIG* shared = page.GetBitmap("commonCheck");
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared, resources.GetBitmap("commonCheck"));
  EXPECT_EQ(page.resources.Count(), 0);
  TDibIG* own = page.GetBitmap("pic");
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, resources.GetBitmap("pic"));
  EXPECT_EQ(page.resources.Count(), 1);
}

// A page image read by one page is kept decoded by the engine: the next page of the same
// skin settings takes a copy of its own without reading the file; a skin load, another
// orientation and a reload read the file again.
TEST_F(Resources, PagesTakeCopiesOfImagesOtherPagesDecoded) {
  skins.WriteBitmap("own/pic.png", 0xFF000010);
  TDibIG* first = nullptr;
  {
    // The inner block ends the page's life, and "first" must not be used after it. What the later
    // pages get can therefore only come from the engine's copy.
    TVOZADEzarerResourceManager page(&engine);
    first = page.GetBitmap("pic");
    ASSERT_NE(first, nullptr);
    first->SetPixelBGRA(1, 1, 0xFF0000FF);  // a page's changes stay with that page
  }
  skins.Remove("own/pic.png");  // from now on only the engine's copy holds the picture
  TVOZADEzarerResourceManager second(&engine), third(&engine);
  TDibIG* copy = second.GetBitmap("pic");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetPixelBGRA(0, 0), 0xFF000010u);
  // Column 1 was written as 10 + 1 = 11 in hexadecimal. Seeing 11 and not FF shows that the kept
  // copy was made apart from the bitmap the first page changed.
  EXPECT_EQ(copy->GetPixelBGRA(1, 1), 0xFF000011u);
  EXPECT_EQ(resources.resources.Count(), 0);  // not an engine-wide image
  TDibIG* other = third.GetBitmap("pic");
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, copy);
  config.landscape = true;  // other settings: the file is asked for
  TVOZADEzarerResourceManager landscape(&engine);
  EXPECT_EQ(landscape.GetBitmap("pic"), nullptr);
  config.landscape = false;
  skins.WriteBitmap("own/pic.png", 0xFF000030);
  // The third argument forces the read, although this manager already holds the picture. The next
  // page then sees 30 as well, so a reload also renews the engine's copy.
  EXPECT_EQ(third.GetBitmap("pic", false, true)->GetPixelBGRA(0, 0), 0xFF000030u);  // a reload reads the file
  TVOZADEzarerResourceManager afterReload(&engine);
  EXPECT_EQ(afterReload.GetBitmap("pic")->GetPixelBGRA(0, 0), 0xFF000030u);
  skins.WriteBitmap("own/pic.png", 0xFF000040);
  // Called on the engine's own manager, it also drops the copies kept for pages; without that the
  // next page would still show 30.
  resources.ReloadBitmaps();  // what a skin load does
  TVOZADEzarerResourceManager afterSkin(&engine);
  EXPECT_EQ(afterSkin.GetBitmap("pic")->GetPixelBGRA(0, 0), 0xFF000040u);
}

// The three bitmaps are requested before the skin changes, and their addresses are used again
// after the reload. Pages keep such pointers, so a reload must refill the objects in place and not
// replace them.
TEST_F(Resources, ReloadKeepsAddressesAndTakesTheNewSkin) {
  skins.WriteBitmap("own/pic.png", 0xFF000001);
  skins.WriteBitmap("own/gone.png", 0xFF000002);
  skins.WriteBitmap("own/strip.png", 0xFF000010, 4);
  skins.WriteBitmap("new/pic.png", 0xFF000003);
  skins.WriteBitmap("new/strip.png", 0xFF000020, 4);
  TDibIG* pic = resources.GetBitmap("pic");
  TDibIG* gone = resources.GetBitmap("gone");
  TDibIG* frame = resources.GetBitmap("strip[1,2,2]");
  ASSERT_TRUE(pic && gone && frame);
  config.skinName = "new";
  // The default skin changes too, so "own" is out of reach and "gone" really cannot be read again.
  config.defaultSkinName = "new";
  resources.ReloadBitmaps();
  EXPECT_EQ(resources.GetBitmap("pic"), pic);
  EXPECT_EQ(pic->GetPixelBGRA(0, 0), 0xFF000003u);
  EXPECT_EQ(resources.GetBitmap("gone"), gone);  // no longer readable: keeps its pixels
  EXPECT_EQ(gone->GetPixelBGRA(0, 0), 0xFF000002u);
  // Frame 1 begins at column 2, so it holds 10 + 2 = 12 in hexadecimal. Had it been cut again from
  // the new strip, it would hold 22.
  EXPECT_EQ(frame->GetPixelBGRA(0, 0), 0xFF000012u);  // frames keep their pixels
  EXPECT_EQ(resources.GetBitmap("strip")->GetPixelBGRA(0, 0), 0xFF000020u);
  // A cached frame has the key "strip_1", which is not a file name. The reload must not look for
  // it on disk and then record it as missing.
  for (int32_t i = 0; i < resources.missingNames.Count(); i++)
    EXPECT_STRNE(resources.missingNames.Get(i)->c_str(), "strip_1");
}

// Handles are shared by all managers of the engine: registering the same bitmap through either one
// gives the same text, and both find it. The lookup returns the caller's own object, which is not
// added to the cache, so the caller keeps ownership.
TEST_F(Resources, MemoryBitmapsByHandle) {
  TDibIG bitmap;
  ASSERT_TRUE(bitmap.Create(1, 1, 32));
  TVOZADEzarerResourceManager page(&engine);
  const DString handle = page.RegisterMemoryBitmap(&bitmap);
  ASSERT_EQ(handle.strncmp("0x", 2), 0);
  EXPECT_STREQ(resources.RegisterMemoryBitmap(&bitmap).c_str(), handle.c_str());
  EXPECT_EQ(resources.GetBitmap(handle.c_str()), &bitmap);
  EXPECT_EQ(page.GetBitmap(handle.c_str()), &bitmap);
  EXPECT_EQ(resources.resources.Count(), 0);
  // Neither text belongs to a registered bitmap. They must give null and never be turned into a
  // pointer.
  EXPECT_EQ(resources.GetBitmap("0x7fffffff"), nullptr);
  EXPECT_EQ(resources.GetBitmap("0x000000000000000001"), nullptr);
  // One call is enough although the bitmap was registered twice, and it may go through another
  // manager than the first registration did. It must come before the bitmap is destroyed, since
  // the handle leads straight to it.
  resources.UnregisterMemoryBitmap(&bitmap);
  EXPECT_EQ(resources.GetBitmap(handle.c_str()), nullptr);
}

TEST_F(Resources, MemorySizeAndClear) {
  skins.WriteBitmap("own/pic.png", 0xFF000000);
  EXPECT_EQ(resources.GetMemorySize(), 0);
  TDibIG* pic = resources.GetBitmap("pic");
  ASSERT_NE(pic, nullptr);
  // The extra 3 is the length of the name "pic": the total counts the stored names as well as the
  // pixels.
  EXPECT_GE(resources.GetMemorySize(), pic->GetMemorySize() + 3);
  // Empties the cache, so "pic" must not be used from here on. The next request reads the file
  // again.
  resources.Clear();
  EXPECT_EQ(resources.resources.Count(), 0);
  EXPECT_EQ(resources.GetMemorySize(), 0);
  EXPECT_NE(resources.GetBitmap("pic"), nullptr);
}

// The names asked differ in case from those stored, first inside an archive, then for a skin
// folder and a file on disk. This matters on file systems that tell capitals apart.
TEST_F(Resources, ArchivesAndOtherCapitals) {
  skins.WriteBitmap("src/pic.png", 0xFF000080);
  skins.Write("src/pageZ.xml", "from archive");
  {
    TArchivoMultipleWrite writer;
    ASSERT_TRUE(writer.Create(skins.Path("packed.cskin").c_str()));
    ASSERT_TRUE(writer.AddFile(skins.Path("src/pic.png").c_str()));
    ASSERT_TRUE(writer.AddFile(skins.Path("src/pageZ.xml").c_str()));
    ASSERT_TRUE(writer.CloseCreate());
  }
  // The block above has closed the archive and ended the writer before the first read. Files are
  // found by their bare names, without the "src" folder they were added from.
  config.skinName = "packed.cskin";
  TDibIG* pic = resources.GetBitmap("PIC");
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->GetPixelBGRA(0, 0), 0xFF000080u);
  DString text, name("pagez.xml");
  ASSERT_TRUE(resources.ReadTextFile(text, name, nullptr));
  EXPECT_STREQ(text.c_str(), "from archive");

  config.skinName = "OWN";
  skins.WriteBitmap("own/Mixed.png", 0xFF000090);
  ASSERT_NE(resources.GetBitmap("mixed"), nullptr);
}

}  // namespace
