// The engine's text services: forwarders to the font manager, the drawing context's text
// callbacks in the top page's font, and the bitmap lookup for images in rich text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "DibIG.h"
#include "text/FontRenderer.h"
#include "IDC.h"
#include "kit/TestEngine.h"

namespace fs = std::filesystem;

namespace {

// A renderer that keeps the last style and text it was given.
class RecordingRenderer : public TVOZADEzarerFontManager::TFontRenderer {
 public:
  // Name and loaded are set by hand, so no font file is needed. The forwarder test asks for "face"
  // and still reaches "Face", so the lookup ignores case.
  explicit RecordingRenderer(const char* name_) {
    name = name_;
    loaded = true;
  }
  // A fixed 20, whatever was asked, lets a test tell a snapped size from the requested one.
  void SnapFontSize(TVOZADEzarerFontStyle& style) override { style.size = 20; }
  void MeasureText(TVOZADEzarerTextSize& size, const TVOZADEzarerFontStyle& style, const DString& text, int32_t,
                   int32_t flags) override {
    last = style;
    lastText = text.c_str();
    lastFlags = flags;
    // Ten units per character and the style's size as height, so the result shows which font
    // arrived: "abcd" at size 14 measures 40 by 14.
    size.width = 10 * text.Strlen();
    size.height = style.size;
  }
  int32_t FitFontSize(const TVOZADEzarerFontStyle&, const DString&, const TRectIG&, int32_t, int32_t) override {
    return 9;
  }
  // This succeeds on each call, so a false seen by a test comes from the layers above. The
  // rectangle is copied and left unchanged.
  bool DrawText(IDC* idc, const TVOZADEzarerFontStyle& style, TColorIG colour, const TColorIG*, const DString& text,
                TRectIG& rect, int32_t flags, int32_t maximumLines) override {
    last = style;
    lastText = text.c_str();
    lastFlags = flags;
    lastRect = rect;
    lastColour = colour;
    lastLines = maximumLines;
    lastIdc = idc;
    draws++;
    return true;
  }
  int32_t GetTextHeight(const TVOZADEzarerFontStyle&, const DString&, int32_t lines, int32_t) override {
    return 7 * lines;
  }
  int32_t GetMemoryUsage() override { return 0; }
  TDibIG* GetGlyphBitmap(uint32_t code, int32_t size, TRectIG& rect, int32_t& advance, int32_t& top) override {
    rect = TRectIG(0, 0, size, size);
    // The character code comes back as the advance, which lets a test check that it was passed
    // through: code 65 gives 65. The bitmap is a member of the renderer, so callers must not
    // delete it.
    advance = static_cast<int32_t>(code);
    top = 2;
    return &glyph;
  }

  // Measuring and drawing both overwrite the style, text and flags, so check them before the next
  // call. The draws counter rises only in DrawText.
  TVOZADEzarerFontStyle last;
  std::string lastText;
  int32_t lastFlags = 0;
  TRectIG lastRect;
  TColorIG lastColour = TColorIG(0u);
  int32_t lastLines = 0;
  IDC* lastIdc = nullptr;
  int32_t draws = 0;
  TDibIG glyph;
};

class TextServices : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = new RecordingRenderer("Face");
    // The renderer goes straight into the list, so its owner is set here by hand.
    renderer->owner = &engine.fontManager;
    engine.fontManager.renderers.Add(renderer);
  }
  void TearDown() override {
    // IDC holds the callbacks statically, outside the fixture, so they are switched off before the
    // pages whose font they use are closed.
    engine.SetTextCallbacks(false);
    while (engine.pages.Count() > 0) engine.ClosePage(engine.GetTopPage(), true);
  }
  // Shows a page whose font is Face at size 14.
  TestPage* ShowPage() {
    // The font is set after the page is shown, so these values stand whatever showing did. Size 14
    // differs from the snapped 20 and from the 22 and 30 that callers pass.
    TestPage* page = new TestPage(&engine, "textpage");
    engine.ShowPage(page);
    page->font.face = "Face";
    page->font.size = 14;
    return page;
  }

  // Members are destroyed in reverse order: dc goes before the engine, whose font manager owns the
  // renderer.
  TestEngine engine;
  RecordingRenderer* renderer = nullptr;  // owned by the font manager
  IDCdir dc;
};

TEST_F(TextServices, ForwardersReachTheRendererOfTheFace) {
  TVOZADEzarerFontStyle style;
  style.face = "face";
  EXPECT_EQ(engine.SnapFontSize(style), 20);
  // The snapped size is written back into the style as well as returned, which is why the measure
  // below has height 20.
  EXPECT_EQ(style.size, 20);
  TVOZADEzarerTextSize size;
  engine.MeasureText(size, style, "abc", -1, 0x10);
  EXPECT_EQ(size.width, 30);
  EXPECT_EQ(size.height, 20);
  EXPECT_EQ(renderer->lastFlags, 0x10);
  EXPECT_EQ(engine.FitFontSize(style, "abc", TRectIG(0, 0, 10, 10), 0, 1), 9);
  TRectIG rect(1, 2, 3, 4);
  EXPECT_TRUE(engine.DrawText(&dc, style, TColorIG(0x0000FFu), nullptr, "xy", rect, 0x20, 2));
  EXPECT_EQ(renderer->lastIdc, &dc);
  EXPECT_EQ(renderer->lastLines, 2);
  EXPECT_EQ(engine.GetTextHeight(style, "abc", 3, 100), 21);

  // Unknown faces degrade; glyphs of an unknown face come from the first renderer.
  style.face = "Other";
  // Size 11 is neither 0 nor the renderer's 20, so getting 11 back shows that an unknown face
  // keeps the requested size.
  style.size = 11;
  // The size still holds 30 by 20 from the earlier call, so the zeros show that it is overwritten
  // for an unknown face.
  engine.MeasureText(size, style, "abc", -1, 0);
  EXPECT_EQ(size.width, 0);
  EXPECT_EQ(size.height, 0);
  EXPECT_EQ(engine.SnapFontSize(style), 11);
  TRectIG glyphRect;
  int32_t advance = 0, top = 0;
  EXPECT_EQ(engine.GetGlyphBitmap("Other", 65, 12, glyphRect, advance, top), &renderer->glyph);
  EXPECT_EQ(advance, 65);

  // The font manager owns the renderers, so the fixture's renderer pointer must not be used after
  // this call. With no first renderer left to fall back on, the glyph lookup gives null even for
  // "Face".
  engine.ReleaseFonts();
  EXPECT_EQ(engine.fontManager.GetRendererCount(), 0);
  EXPECT_TRUE(TVOZADEzarerFontManager::activeFaceName.IsEmpty());
  EXPECT_EQ(engine.GetGlyphBitmap("Face", 65, 12, glyphRect, advance, top), nullptr);
}

TEST_F(TextServices, LoadFontFileRegistersWithTheTemporaryFolder) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("ondrel_textservices_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string file = (folder / "FreeSans.ttf").string();
  // The font is found next to the test binary, so the working directory does not matter. Copying
  // it under another name shows that "freesans" is taken from the file name, not from the font
  // inside.
  fs::copy_file(fs::read_symlink("/proc/self/exe").parent_path() / "fonts/LiberationSans-Regular.ttf", file,
                fs::copy_options::overwrite_existing);
  engine.tempPath = folder.string().c_str();
  EXPECT_TRUE(engine.LoadFontFile(file.c_str()));
  // Place 1, because the fixture's own renderer already holds place 0.
  EXPECT_EQ(engine.fontManager.FindRenderer("freesans"), 1);
  EXPECT_FALSE(engine.LoadFontFile((folder / "missing.ttf").string().c_str()));
  fs::remove_all(folder);
}

TEST_F(TextServices, CallbacksDrawAndMeasureInTheTopPageFont) {
  engine.SetTextCallbacks(true);
  const TRectIG rect(0, 0, 100, 20);

  // An empty stack: nothing is drawn, the measure is (-1, 0).
  EXPECT_FALSE(dc.DrawText("map", rect, 0, TColorIG(0u), nullptr, 0, 0, false));
  // Starting at 5 shows that both outputs are written even when there is no page to take a font
  // from.
  int32_t width = 5, height = 5;
  dc.MeasureText("map", 0, false, width, height);
  EXPECT_EQ(width, -1);
  EXPECT_EQ(height, 0);

  TestPage* page = ShowPage();
  // Bold is the opposite of what the first draw passes, so the result shows whether the page or
  // the caller decides.
  page->font.bold = true;
  page->font.underline = false;

  // Size 0 keeps the page's size; bold comes from the caller; underline from the stored
  // value; orientation from the caller; every line may be used.
  EXPECT_TRUE(dc.DrawText("map", rect, 0x25, TColorIG(0x00FF00u), nullptr, 0, 90, false));
  EXPECT_EQ(renderer->last.size, 14);
  EXPECT_FALSE(renderer->last.bold);
  EXPECT_FALSE(renderer->last.underline);
  EXPECT_EQ(renderer->last.orientation, 90);
  EXPECT_EQ(renderer->lastText, "map");
  EXPECT_EQ(renderer->lastFlags, 0x25);
  EXPECT_EQ(renderer->lastRect, rect);
  EXPECT_EQ(renderer->lastLines, -1);
  EXPECT_EQ(renderer->lastIdc, &dc);

  // Property 1 reaches the renderer as underline. It stays set between draws, so it is put back to
  // 0 below.
  EXPECT_EQ(dc.SetTextProperty(1, 1), 0);
  EXPECT_TRUE(dc.DrawText("map", rect, 0, TColorIG(0u), nullptr, 22, 0, true));
  EXPECT_EQ(renderer->last.size, 22);
  EXPECT_TRUE(renderer->last.bold);
  EXPECT_TRUE(renderer->last.underline);
  dc.SetTextProperty(1, 0);
  // The page's own font is untouched.
  EXPECT_EQ(page->font.size, 14);
  EXPECT_TRUE(page->font.bold);

  // Size 0 falls back to the page's 14, so four characters give 40 by 14; the 30 passed further
  // down replaces it.
  ASSERT_TRUE(dc.MeasureText("abcd", 0, true, width, height));
  EXPECT_EQ(width, 40);
  EXPECT_EQ(height, 14);
  EXPECT_TRUE(renderer->last.bold);
  EXPECT_EQ(renderer->lastFlags, 0);
  dc.MeasureText("abcd", 30, false, width, height);
  EXPECT_EQ(height, 30);

  TRectIG glyphRect;
  int32_t advance = 0, top = 0;
  EXPECT_EQ(dc.GetGlyphBitmap("Face", 66, 12, glyphRect, advance, top), &renderer->glyph);
  EXPECT_EQ(glyphRect, TRectIG(0, 0, 12, 12));
  EXPECT_EQ(advance, 66);
  EXPECT_EQ(top, 2);

  // Switched off: the drawing context has no text renderer.
  engine.SetTextCallbacks(false);
  // Comparing the count shows that the renderer was not reached, which the false result alone
  // would not.
  const int32_t draws = renderer->draws;
  EXPECT_FALSE(dc.DrawText("map", rect, 0, TColorIG(0u), nullptr, 0, 0, false));
  EXPECT_EQ(dc.GetGlyphBitmap("Face", 66, 12, glyphRect, advance, top), nullptr);
  EXPECT_EQ(renderer->draws, draws);
}

// The callbacks are left on when the scope ends, so only the engine's destructor can remove them.
// The fixture is not used because its TearDown would switch them off itself.
TEST(TextServicesLifetime, AnEngineTakesItsTextCallbacksBackWhenDestroyed) {
  {
    TestEngine engine;
    engine.SetTextCallbacks(true);
    EXPECT_EQ(IDC::GetFontFunctionCallbacksUser(), &engine);
  }
  // A user pointer left behind would send the next IDC text call into a destroyed engine.
  EXPECT_EQ(IDC::GetFontFunctionCallbacksUser(), nullptr);
  IDC dc;
  int32_t width = 0, height = 0;
  EXPECT_FALSE(dc.MeasureText("map", 12, false, width, height));
}

TEST_F(TextServices, RichTextImagesComeFromTheTopPageThenTheEngine) {
  TDibIG* engineImage = new TDibIG();
  TDibIG* engineShared = new TDibIG();
  // "both" will exist in the engine and in the page with different bitmaps, so the pointer
  // returned tells which was searched first.
  engine.resourceManager.resources.Add(new TVOZADEzarerResource("both", engineShared, false));
  engine.resourceManager.resources.Add(new TVOZADEzarerResource("engineonly", engineImage, false));
  EXPECT_EQ(engine.fontManager.FindBitmap("engineonly"), engineImage);  // no page yet
  EXPECT_EQ(engine.fontManager.FindBitmap("both"), engineShared);

  TestPage* page = ShowPage();
  TDibIG* pageImage = new TDibIG();
  TDibIG* pageShared = new TDibIG();
  page->resourceManager.resources.Add(new TVOZADEzarerResource("pageonly", pageImage, false));
  page->resourceManager.resources.Add(new TVOZADEzarerResource("both", pageShared, false));
  EXPECT_EQ(engine.fontManager.FindBitmap("pageonly"), pageImage);
  // The same name gave the engine's bitmap before the page was shown; now the page's hides it,
  // while "engineonly" still falls through to the engine.
  EXPECT_EQ(engine.fontManager.FindBitmap("both"), pageShared);
  EXPECT_EQ(engine.fontManager.FindBitmap("engineonly"), engineImage);
  // Called directly, the callback answers null when either the engine or the name is missing.
  EXPECT_EQ(TVOZADEzarer::FindBitmapCallback(nullptr, "both"), nullptr);
  EXPECT_EQ(TVOZADEzarer::FindBitmapCallback(&engine, nullptr), nullptr);
}

}  // namespace
