// The font manager: registration (bitmap-font fallback to TrueType, display names, aliases,
// file lookup), the default face, and the forwarders' routing by face and their answers for a
// face no renderer has.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kit/CfontWriter.h"
#include "DibIG.h"
#include "text/FontManager.h"
#include "records/FontStyle.h"

namespace fs = std::filesystem;

namespace {

// A renderer that answers with recognisable values and counts its calls.
class FakeRenderer : public TVOZADEzarerFontManager::TFontRenderer {
 public:
  // The name and the loaded flag are set by hand because no file is opened. The manager finds a
  // renderer by its name or alias, so a name is enough to route calls here.
  FakeRenderer(const char* name_, int32_t mark_) : mark(mark_) {
    name = name_;
    loaded = true;
  }
  void SnapFontSize(TVOZADEzarerFontStyle& style) override { style.size = mark; }
  void MeasureText(TVOZADEzarerTextSize& size, const TVOZADEzarerFontStyle& style, const DString& text, int32_t,
                   int32_t) override {
    // Mark and text length are added so that one number shows both which renderer answered and
    // that the text arrived: mark 200 with "abc" gives 203. The height passes the style's size
    // through.
    size.width = mark + text.Strlen();
    size.height = style.size;
  }
  int32_t FitFontSize(const TVOZADEzarerFontStyle&, const DString&, const TRectIG& rect, int32_t,
                      int32_t) override {
    return mark + rect.Height();
  }
  bool DrawText(IDC*, const TVOZADEzarerFontStyle&, TColorIG, const TColorIG*, const DString&, TRectIG& rect,
                int32_t, int32_t) override {
    // The rectangle is the caller's own, so writing the mark into it shows that the manager hands
    // it on by reference.
    rect.right = mark;
    draws++;
    return true;
  }
  int32_t GetTextHeight(const TVOZADEzarerFontStyle&, const DString&, int32_t lines, int32_t) override {
    return mark * lines;
  }
  int32_t GetMemoryUsage() override { return mark; }
  TDibIG* GetGlyphBitmap(uint32_t code, int32_t, TRectIG&, int32_t& advance, int32_t&) override {
    // The code comes back as the advance, which shows that it arrived unchanged. The rectangle and
    // the last output are left as the caller had them.
    advance = static_cast<int32_t>(code);
    return &glyph;
  }

  int32_t mark;
  int32_t draws = 0;
  TDibIG glyph;
};

// A temporary folder for font files.
class FontFolder {
 public:
  FontFolder() {
    // The process id keeps test programs running at the same time apart, and the counter does the
    // same for several folders within one process. A folder left behind by an earlier process with
    // the same id is removed before the new one is made.
    root_ = fs::temp_directory_path() / ("ondrel_fonts_" + std::to_string(::getpid()) + "_" + std::to_string(n_++));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~FontFolder() { fs::remove_all(root_); }
  std::string Path(const std::string& rel) const { return (root_ / rel).string(); }
  // A real TrueType font: a copy of the one assembled beside the test program.
  std::string WriteFont(const std::string& rel) const {
    // The path is taken from the running program, not from the working directory, so the tests can
    // be started from anywhere. Overwriting lets a test write the same name twice.
    fs::copy_file(fs::read_symlink("/proc/self/exe").parent_path() / "fonts/LiberationSans-Regular.ttf", root_ / rel,
                  fs::copy_options::overwrite_existing);
    return Path(rel);
  }
  std::string WriteJunk(const std::string& rel) const {
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the path is returned.
    std::ofstream(root_ / rel, std::ios::binary) << "not a font at all";
    return Path(rel);
  }

 private:
  fs::path root_;
  static inline int n_ = 0;
};

// The default face is a static member shared by every manager, so it is emptied before and after
// each test. Without that, the first font of one test would not become the default because an
// earlier test had already set one.
class FontManager : public ::testing::Test {
 protected:
  void SetUp() override { TVOZADEzarerFontManager::activeFaceName = ""; }
  void TearDown() override { TVOZADEzarerFontManager::activeFaceName = ""; }
  // Puts a renderer straight into the list, without AddFont, so the default face stays as it was.
  // Alias and owner are filled in here because AddFont would otherwise do it. The list takes over
  // the object, and the returned pointer is good for as long as the manager keeps it.
  FakeRenderer* AddFake(const char* name, int32_t mark, const char* alias = "") {
    FakeRenderer* r = new FakeRenderer(name, mark);
    r->alias = alias;
    r->owner = &manager;
    manager.renderers.Add(r);
    return r;
  }
  TVOZADEzarerFontManager manager{nullptr};
  FontFolder folder;
};

// Both files hold the same font, so only the file name decides between them: "OwnSans" is found by
// its stem, while "LiberationSans-Regular" is registered under a display name with a space and no
// longer answers to its stem. FindRenderer returns the index in order of registration, or -1, also
// for a null name.
TEST_F(FontManager, RegistersTrueTypeFilesUnderTheirStemOrDisplayName) {
  const std::string plain = folder.WriteFont("OwnSans.ttf");
  const std::string liberation = folder.WriteFont("LiberationSans-Regular.ttf");
  ASSERT_TRUE(manager.AddFont(plain.c_str(), "", ""));
  ASSERT_TRUE(manager.AddFont(liberation.c_str(), "", "Body"));
  ASSERT_EQ(manager.GetRendererCount(), 2);
  EXPECT_EQ(manager.FindRenderer("OwnSans"), 0);
  EXPECT_EQ(manager.FindRenderer("Liberation Sans"), 1);
  EXPECT_EQ(manager.FindRenderer("liberation sans"), 1);  // case ignored
  EXPECT_EQ(manager.FindRenderer("body"), 1);             // the alias
  EXPECT_EQ(manager.FindRenderer("LiberationSans-Regular"), -1);
  EXPECT_EQ(manager.FindRenderer(nullptr), -1);
  // Files are compared by bare name without regard to case, even where the face is registered
  // under a display name.
  EXPECT_TRUE(manager.IsFileLoaded("ownsans.TTF"));
  EXPECT_TRUE(manager.IsFileLoaded("LiberationSans-Regular.ttf"));
  EXPECT_FALSE(manager.IsFileLoaded("Other.ttf"));
  const TVOZADEzarerFontManager::TFontRenderer* r = manager.renderers.Get(1);
  EXPECT_EQ(r->owner, &manager);
  EXPECT_STREQ(r->alias.c_str(), "Body");
  EXPECT_STREQ(r->path.c_str(), liberation.c_str());
}

TEST_F(FontManager, AMissingBitmapFontFallsBackToItsTrueTypeTwin) {
  folder.WriteFont("Twin.ttf");
  // The .cfont file is not written at all; only Twin.ttf lies in the folder, so success here means
  // that the extension was exchanged.
  ASSERT_TRUE(manager.AddFont(folder.Path("Twin.cfont").c_str(), "", ""));
  ASSERT_EQ(manager.GetRendererCount(), 1);
  EXPECT_GE(manager.FindRenderer("Twin"), 0);
  EXPECT_TRUE(manager.IsFileLoaded("Twin.ttf"));
}

// A bitmap font of one height (12) with blocks 6 wide for the capitals.
CfontWriter SmallBitmapFont() {
  CfontWriter font;
  for (uint32_t c = 'A'; c <= 'Z'; c++) font.AddGlyph(12, c, std::vector<std::string>(12, "#####"), 0, 1);
  return font;
}

TEST_F(FontManager, BitmapFontsRegisterAndMeasureThroughTheirRenderer) {
  SmallBitmapFont().Write(folder.Path("Pixel.cfont"));
  ASSERT_TRUE(manager.AddFont(folder.Path("Pixel.cfont").c_str(), "", "Small"));
  ASSERT_EQ(manager.GetRendererCount(), 1);
  EXPECT_STREQ(TVOZADEzarerFontManager::activeFaceName.c_str(), "Pixel");
  EXPECT_TRUE(manager.IsFileLoaded("pixel.cfont"));
  TVOZADEzarerFontStyle style;
  // The face is given by its alias in another case, and 20 is a height the font does not have.
  // Measuring therefore uses the 12 pixel glyphs: three capitals of 6 give a width of 18, and the
  // height is 12, not 20.
  style.face = "small";
  style.size = 20;
  TVOZADEzarerTextSize size;
  manager.MeasureText(size, style, "ABC", -1, 0);
  EXPECT_EQ(size.width, 18);
  EXPECT_EQ(size.height, 12);
  manager.SnapFontSize(style);
  EXPECT_EQ(style.size, 12);
  // The first 48 is the manager's own share, as the test with the fake renderers also shows, and
  // the rest is the renderer's. The sum is taken after measuring, since the unpacked atlas is part
  // of it.
  EXPECT_EQ(manager.GetMemoryUsage(), 48 + 96 + 36 + 2072 + 12 * 256);  // the atlas was inflated

  // A broken bitmap font goes on as its TrueType twin; without a twin nothing registers.
  CfontWriter broken = SmallBitmapFont();
  // Only the closing mark is changed, so the file is found and read but refused. The same AddFont
  // call fails without a twin and succeeds once Broken.ttf exists, so a failed attempt does not
  // block a later one. The file recorded as loaded is then the twin.
  broken.endMark = "CFONT";
  broken.Write(folder.Path("Broken.cfont"));
  EXPECT_FALSE(manager.AddFont(folder.Path("Broken.cfont").c_str(), "", ""));
  folder.WriteFont("Broken.ttf");
  ASSERT_TRUE(manager.AddFont(folder.Path("Broken.cfont").c_str(), "", ""));
  EXPECT_TRUE(manager.IsFileLoaded("Broken.ttf"));
  EXPECT_FALSE(manager.IsFileLoaded("Broken.cfont"));
}

TEST_F(FontManager, FilesNoRendererOpensAreNotRegistered) {
  const std::string junk = folder.WriteJunk("Broken.TTF");
  // The cases cover a file that exists but is no font, a missing TrueType file, a missing bitmap
  // font without a twin, an extension that is neither of the two, and an empty name. None may
  // leave a renderer or a default face behind.
  const struct {
    std::string file;
  } cases[] = {{junk}, {folder.Path("Missing.ttf")}, {folder.Path("Missing.cfont")}, {folder.Path("font.fon")},
               {""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_FALSE(manager.AddFont(c.file.c_str(), "", ""));
  }
  EXPECT_FALSE(manager.AddFont(nullptr, "", ""));
  EXPECT_EQ(manager.GetRendererCount(), 0);
  EXPECT_TRUE(TVOZADEzarerFontManager::activeFaceName.IsEmpty());
}

TEST_F(FontManager, OnlyLowerCaseTtfFilesAreRetriedWithTheSystemRenderer) {
  // The system renderer copies a file it opens into the folder before installing it, so the
  // copy shows that it was tried; FreeType rejects junk, so nothing registers either way.
  fs::create_directories(folder.Path("temp"));
  folder.WriteJunk("Lower.ttf");
  folder.WriteJunk("Upper.TTF");
  // The second argument is the folder for the copy. It has to exist beforehand, because the system
  // renderer does not load when it cannot write there.
  EXPECT_FALSE(manager.AddFont(folder.Path("Lower.ttf").c_str(), folder.Path("temp").c_str(), ""));
  EXPECT_FALSE(manager.AddFont(folder.Path("Upper.TTF").c_str(), folder.Path("temp").c_str(), ""));
  EXPECT_TRUE(fs::exists(folder.Path("temp/Lower.ttf")));
  EXPECT_FALSE(fs::exists(folder.Path("temp/Upper.TTF")));
  EXPECT_EQ(manager.GetRendererCount(), 0);

  // A real font goes to the TrueType renderer, which measures it.
  ASSERT_TRUE(manager.AddFont(folder.WriteFont("Real.ttf").c_str(), folder.Path("temp").c_str(), ""));
  // No copy in the folder means the system renderer was not tried, as the first renderer had
  // already opened the file.
  EXPECT_FALSE(fs::exists(folder.Path("temp/Real.ttf")));
  TVOZADEzarerFontStyle style;
  style.face = "Real";
  style.size = 20;
  TVOZADEzarerTextSize size;
  manager.MeasureText(size, style, "Hello", -1, 0);
  EXPECT_GT(size.width, 30);
  EXPECT_GE(size.height, 20);
}

TEST_F(FontManager, TheFirstFontBecomesTheDefaultFaceAndClearUnsetsIt) {
  ASSERT_TRUE(manager.AddFont(folder.WriteFont("LiberationSans-Regular.ttf").c_str(), "", ""));
  EXPECT_STREQ(TVOZADEzarerFontManager::activeFaceName.c_str(), "Liberation Sans");
  // A second font joins the list but leaves the default alone, since one is already set.
  ASSERT_TRUE(manager.AddFont(folder.WriteFont("Second.ttf").c_str(), "", ""));
  EXPECT_STREQ(TVOZADEzarerFontManager::activeFaceName.c_str(), "Liberation Sans");

  manager.Clear();
  EXPECT_EQ(manager.GetRendererCount(), 0);
  EXPECT_TRUE(TVOZADEzarerFontManager::activeFaceName.IsEmpty());
  // Constructing a style while the default face is empty sets that default to "arial" as a side
  // effect. The check for an empty default must therefore come before this line.
  TVOZADEzarerFontStyle style;
  EXPECT_STREQ(style.face.c_str(), "arial");
  EXPECT_STREQ(TVOZADEzarerFontManager::activeFaceName.c_str(), "arial");
  // The size starts at 7 by 7 so that the zeros below show that the manager wrote them, although
  // no renderer is left to measure.
  TVOZADEzarerTextSize size{7, 7};
  manager.MeasureText(size, style, "text", -1, 0);
  EXPECT_EQ(size.width, 0);
  EXPECT_EQ(size.height, 0);
}

TEST_F(FontManager, SetDefaultFaceRegistersAMissingFaceOrFails) {
  AddFake("Known", 1);
  EXPECT_TRUE(manager.SetDefaultFace("known"));
  // The default keeps the spelling that was passed in, "known", while UseFirstRendererAsDefault
  // further down stores the renderer's own spelling, "Known".
  EXPECT_STREQ(TVOZADEzarerFontManager::activeFaceName.c_str(), "known");
  // An unregistered face is first looked for as a font file. When that fails, the old default and
  // the list stay as they were.
  EXPECT_FALSE(manager.SetDefaultFace("Nowhere"));  // no Nowhere.ttf anywhere
  EXPECT_FALSE(manager.SetDefaultFace(""));
  EXPECT_STREQ(TVOZADEzarerFontManager::activeFaceName.c_str(), "known");
  EXPECT_EQ(manager.GetRendererCount(), 1);

  // Passing the default face itself is safe.
  EXPECT_TRUE(manager.SetDefaultFace(TVOZADEzarerFontManager::activeFaceName.c_str()));

  manager.UseFirstRendererAsDefault();
  EXPECT_STREQ(TVOZADEzarerFontManager::activeFaceName.c_str(), "Known");
}

TEST_F(FontManager, ForwardersRouteByFaceAndDegradeForUnknownFaces) {
  FakeRenderer* first = AddFake("First", 100);
  FakeRenderer* second = AddFake("Second", 200, "Alias");
  AddFake("second", 300);  // registered later under the same face: never found

  TVOZADEzarerFontStyle style;
  style.size = 12;
  const TRectIG rect(0, 0, 50, 20);
  // One pass goes by name and one by alias, each in a different case from the registered one. Both
  // must reach the renderer with mark 200: 200 + 3 letters, 200 + height 20, 200 as the right
  // edge, and 200 * 2 lines.
  for (const char* face : {"second", "ALIAS"}) {
    SCOPED_TRACE(face);
    style.face = face;
    TVOZADEzarerTextSize size;
    manager.MeasureText(size, style, "abc", -1, 0);
    EXPECT_EQ(size.width, 203);
    EXPECT_EQ(size.height, 12);
    EXPECT_EQ(manager.FitFontSize(style, "abc", rect, 0, 1), 220);
    // DrawText writes into its rectangle, so each pass works on a copy and the original stays
    // usable for the comparison further down.
    TRectIG r = rect;
    EXPECT_TRUE(manager.DrawText(nullptr, style, TColorIG(0u), nullptr, "abc", r, 0, -1));
    EXPECT_EQ(r.right, 200);
    EXPECT_EQ(manager.GetTextHeight(style, "abc", 2, 50), 400);
  }
  EXPECT_EQ(second->draws, 2);
  // A copy is snapped so that the style keeps its size of 12, which the checks for the unknown
  // face rely on.
  TVOZADEzarerFontStyle snapped = style;
  manager.SnapFontSize(snapped);
  EXPECT_EQ(snapped.size, 200);

  // A face that nobody answers to.
  style.face = "Unknown";
  TVOZADEzarerTextSize size{5, 5};
  manager.MeasureText(size, style, "abc", -1, 0);
  EXPECT_EQ(size.width, 0);
  EXPECT_EQ(size.height, 0);
  // Without a renderer the fit answers with the style's own size, so a caller still gets a usable
  // number, while measuring and text height answer zero.
  EXPECT_EQ(manager.FitFontSize(style, "abc", rect, 0, 1), 12);
  TRectIG r = rect;
  EXPECT_FALSE(manager.DrawText(nullptr, style, TColorIG(0u), nullptr, "abc", r, 0, -1));
  EXPECT_EQ(r, rect);
  EXPECT_EQ(manager.GetTextHeight(style, "abc", 2, 50), 0);
  manager.SnapFontSize(style);
  EXPECT_EQ(style.size, 12);
  EXPECT_EQ(first->draws, 0);

  // The renderer hidden behind the duplicate name is still in the list and counts too: 48 + 600 =
  // 648.
  EXPECT_EQ(manager.GetMemoryUsage(), 48 + 100 + 200 + 300);
}

TEST_F(FontManager, GlyphsOfAnUnknownFaceComeFromTheFirstRenderer) {
  TRectIG rect;
  int32_t advance = 0;
  int32_t top = 0;
  // Glyph look-up differs from the other forwarders: an unknown or null face goes to the first
  // renderer instead of giving an empty answer, and the result is null when the list is empty.
  EXPECT_EQ(manager.GetGlyphBitmap("First", 65, 12, rect, advance, top), nullptr);  // no renderers
  FakeRenderer* first = AddFake("First", 1);
  FakeRenderer* second = AddFake("Second", 2);
  EXPECT_EQ(manager.GetGlyphBitmap("second", 66, 12, rect, advance, top), &second->glyph);
  EXPECT_EQ(advance, 66);
  EXPECT_EQ(manager.GetGlyphBitmap("Nobody", 67, 12, rect, advance, top), &first->glyph);
  EXPECT_EQ(manager.GetGlyphBitmap(nullptr, 68, 12, rect, advance, top), &first->glyph);
}

TEST_F(FontManager, FindBitmapNeedsBothCallbackAndUserData) {
  // The image is static so that the lambda can return its address without a capture, which lets it
  // convert to a plain function pointer.
  static TDibIG image;
  auto lookup = [](void* user, const char* name) -> TDibIG* {
    return std::string(name) == "inline" && user ? &image : nullptr;
  };
  EXPECT_EQ(manager.FindBitmap("inline"), nullptr);
  manager.SetBitmapCallback(lookup, nullptr);
  EXPECT_EQ(manager.FindBitmap("inline"), nullptr);
  int user = 0;
  manager.SetBitmapCallback(lookup, &user);
  EXPECT_EQ(manager.FindBitmap("inline"), &image);
  EXPECT_EQ(manager.FindBitmap("other"), nullptr);
}

}  // namespace
