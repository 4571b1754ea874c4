// The system text renderer: installing the copy of a font file, measuring (empty texts, the
// unlimited width, word breaks), drawing into a bitmap where the flags place the text, and
// its fixed answers. Fonts come from the "fonts" folder assembled beside the test program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "skin/Configuration.h"
#include "DibIG.h"
#include "text/FontRendererGDI.h"
#include "records/FontStyle.h"
#include "IDC.h"

namespace fs = std::filesystem;

namespace {

std::string ProgramFonts() { return (fs::read_symlink("/proc/self/exe").parent_path() / "fonts").string(); }

// Reads in binary mode so that the comparison of the copy with its source is byte for byte. A file
// that cannot be opened gives an empty string.
std::string GdiReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test gets its own configuration, installed as the current one for the whole program while
// the test runs, and a folder with the font in "own" and an empty "temp" for the installed copy.
class Gdi : public ::testing::Test {
 protected:
  Gdi() : saved_(TVOZADEzarerConfiguration::current) {
    TVOZADEzarerConfiguration::current = &config;
    root = fs::temp_directory_path() / ("ondrel_gdi_" + std::to_string(::getpid()) + "_" + std::to_string(n_++));
    fs::remove_all(root);
    fs::create_directories(root / "own");
    fs::create_directories(root / "temp");
    fs::copy_file(ProgramFonts() + "/LiberationSans-Regular.ttf", root / "own/Sans.ttf");
  }
  ~Gdi() override {
    fs::remove_all(root);
    // The earlier pointer is put back here because the configuration member is destroyed right
    // after this body, and the global pointer would otherwise be left dangling.
    TVOZADEzarerConfiguration::current = saved_;
  }
  std::string Own(const char* name) const { return (root / "own" / name).string(); }
  std::string Temp() const { return (root / "temp").string(); }

  static TVOZADEzarerFontStyle Style(int32_t size) {
    TVOZADEzarerFontStyle style;
    style.size = size;
    // The size is set first, so that the stock font can be made for it.
    style.CreateStockFont(nullptr);
    return style;
  }
  // Draws into a fresh white 60 x 40 bitmap.
  bool Draw(TVOZADEzarerFontRendererGDI& font, const TVOZADEzarerFontStyle& style, const DString& text, TRectIG rect,
            int32_t flags) {
    target.Destroy();
    // The bitmap is reused between calls and so destroyed first. By the usual bitmap convention a
    // negative height stores the rows from the top down.
    EXPECT_TRUE(target.Create(60, -40, 32));
    target.Fill(TColoresIG::F_White, 255);
    IDC idc;
    EXPECT_TRUE(idc.BeginPaintDBuffer(&target));
    // The result is kept until painting has ended, so that the context is closed whether or not
    // anything was drawn.
    const bool drawn = font.DrawText(&idc, style, TColorIG(0, 0, 0), nullptr, text, rect, flags, -1);
    idc.EndPaintDBuffer();
    return drawn;
  }
  // The box of the pixels that are not white (empty when none).
  TRectIG Ink() const {
    // The box starts inside out, so the first dark pixel sets all four sides. Right and bottom are
    // exclusive: a single pixel at (5, 4) gives 5, 4, 6, 5. If right is still -1 at the end there
    // was no ink.
    TRectIG box(1000, 1000, -1, -1);
    for (int32_t y = 0; y < 40; y++)
      for (int32_t x = 0; x < 60; x++)
        if (target.GetPixel(x, y).GetRGB() != 0xFFFFFF) {
          box.left = std::min(box.left, x);
          box.top = std::min(box.top, y);
          box.right = std::max(box.right, x + 1);
          box.bottom = std::max(box.bottom, y + 1);
        }
    return box.right < 0 ? TRectIG() : box;
  }

  TVOZADEzarerConfiguration config;
  fs::path root;
  TDibIG target;

 private:
  TVOZADEzarerConfiguration* saved_;
  static inline int n_ = 0;
};

TEST_F(Gdi, InstallsACopyOfTheFileInTheFolder) {
  TVOZADEzarerFontRendererGDI font(Own("Sans.ttf").c_str(), Temp().c_str());
  ASSERT_TRUE(font.loaded);
  EXPECT_STREQ(font.name.c_str(), "Sans");
  // The path stays that of the source file, while installedPath names the copy. The files list
  // holds the bare name.
  EXPECT_STREQ(font.path.c_str(), Own("Sans.ttf").c_str());
  EXPECT_STREQ(font.installedPath.c_str(), (Temp() + "/Sans.ttf").c_str());
  EXPECT_EQ(GdiReadAll(Temp() + "/Sans.ttf"), GdiReadAll(Own("Sans.ttf")));
  ASSERT_EQ(font.files.Count(), 1);
  EXPECT_STREQ(font.files.Get(0)->c_str(), "Sans.ttf");

  // The twin in "../base".
  fs::create_directories(root / "base");
  fs::copy_file(root / "own/Sans.ttf", root / "base/Other.ttf");
  // The file is asked for in "own", where it does not exist, and is found in the neighbouring
  // "base" folder. The path then tells where it was found, not where it was asked for.
  TVOZADEzarerFontRendererGDI fromBase(Own("Other.ttf").c_str(), Temp().c_str());
  EXPECT_TRUE(fromBase.loaded);
  EXPECT_STREQ(fromBase.path.c_str(), (root / "base/Other.ttf").string().c_str());
}

TEST_F(Gdi, FilesThatCannotBeReadCopiedOrInstalledDoNotLoad) {
  std::ofstream(Own("Junk.ttf")) << "not a font";
  // The files list tells the failures apart: junk was opened and so is listed, although it did not
  // install, while a missing file leaves the list empty. A good font whose copy has no folder to
  // go to does not load either.
  TVOZADEzarerFontRendererGDI junk(Own("Junk.ttf").c_str(), Temp().c_str());
  EXPECT_FALSE(junk.loaded);
  EXPECT_EQ(junk.files.Count(), 1);  // it was opened
  TVOZADEzarerFontRendererGDI missing(Own("Missing.ttf").c_str(), Temp().c_str());
  EXPECT_FALSE(missing.loaded);
  EXPECT_EQ(missing.files.Count(), 0);
  TVOZADEzarerFontRendererGDI noFolder(Own("Sans.ttf").c_str(), (root / "none/deeper").string().c_str());
  EXPECT_FALSE(noFolder.loaded);
  EXPECT_FALSE(TVOZADEzarerFontRendererGDI(nullptr, nullptr).loaded);
}

TEST_F(Gdi, Measures) {
  TVOZADEzarerFontRendererGDI font(Own("Sans.ttf").c_str(), Temp().c_str());
  TVOZADEzarerTextSize size;
  // An empty text has no width but still takes one line of the style's size.
  font.MeasureText(size, Style(14), "", 100, 0);
  EXPECT_EQ(size.width, 0);
  EXPECT_EQ(size.height, 14);

  TVOZADEzarerTextSize one;
  // With no limit the text stays on one line even with word breaks on, and its size serves as the
  // yardstick for the checks that follow.
  font.MeasureText(one, Style(14), "Hello there world", 0, kTextWordBreak);  // 0: no limit
  EXPECT_GT(one.width, 60);
  EXPECT_GE(one.height, 14);
  EXPECT_LT(one.height, 28);
  TVOZADEzarerTextSize wrapped;
  // Ten pixels less than the full line forces exactly one break, so the height doubles.
  font.MeasureText(wrapped, Style(14), "Hello there world", one.width - 10, kTextWordBreak);
  EXPECT_LE(wrapped.width, one.width - 10);
  EXPECT_EQ(wrapped.height, 2 * one.height);
  TVOZADEzarerTextSize lines;
  font.MeasureText(lines, Style(14), "Hello\nworld", -1, 0);
  EXPECT_EQ(lines.height, 2 * one.height);
  font.MeasureText(lines, Style(14), "Hello\nworld", -1, kTextSingleLine);
  EXPECT_EQ(lines.height, one.height);
  // A larger stock font measures larger.
  TVOZADEzarerTextSize larger;
  font.MeasureText(larger, Style(28), "Hello there world", 0, 0);
  // The bound is one and a half times and not twice the width, since glyph widths are rounded to
  // pixels and do not scale exactly with the size.
  EXPECT_GT(larger.width, one.width * 3 / 2);
}

TEST_F(Gdi, DrawsWhereTheFlagsPlaceTheTextAndClipsIt) {
  TVOZADEzarerFontRendererGDI font(Own("Sans.ttf").c_str(), Temp().c_str());
  const TRectIG rect(5, 4, 55, 36);
  ASSERT_TRUE(Draw(font, Style(14), "Ti", rect, 0));
  const TRectIG left = Ink();
  EXPECT_GE(left.left, 5);
  // The letter's own left bearing may put the ink a little to the right of the edge, so up to two
  // pixels are allowed.
  EXPECT_LE(left.left, 7);
  EXPECT_GE(left.top, 4);
  EXPECT_LE(left.bottom, 4 + 16);

  ASSERT_TRUE(Draw(font, Style(14), "Ti", rect, kTextRight | kTextBottom | kTextSingleLine));
  const TRectIG rightBottom = Ink();
  EXPECT_LE(rightBottom.right, 55);
  EXPECT_GE(rightBottom.right, 52);
  EXPECT_GT(rightBottom.top, left.top + 10);
  EXPECT_LE(rightBottom.bottom, 36);

  ASSERT_TRUE(Draw(font, Style(14), "Ti", rect, kTextCenter | kTextVCenter | kTextSingleLine));
  const TRectIG centred = Ink();
  // The sum of two opposite edges is twice the centre, which avoids a division: 5 + 55 = 60 means
  // a centre at 30. A tolerance of 4 in the sum is 2 pixels in the position. The vertical one is
  // wider because "Ti" has no descenders, so its ink sits above the middle of the line.
  EXPECT_NEAR(centred.left + centred.right, 5 + 55, 4);
  EXPECT_NEAR(centred.top + centred.bottom, 4 + 36, 6);

  // Nothing outside the rectangle: a text far too long is cut at its right edge.
  ASSERT_TRUE(Draw(font, Style(14), "Wide wide wide wide wide", TRectIG(5, 4, 30, 36), 0));
  EXPECT_LE(Ink().right, 30);
  // The ink must also come close to the edge, which shows that the text was cut there and not left
  // out.
  EXPECT_GT(Ink().right, 25);

  // Below the invisible size nothing is drawn.
  config.fontSizeIncrement = 5;
  EXPECT_FALSE(Draw(font, Style(7), "Ti", rect, 0));
  EXPECT_EQ(Ink(), TRectIG());
}

TEST_F(Gdi, CalculatedRectanglesMatchTheMeasureAndTheRestIsFixed) {
  TVOZADEzarerFontRendererGDI font(Own("Sans.ttf").c_str(), Temp().c_str());
  TVOZADEzarerTextSize size;
  font.MeasureText(size, Style(14), "Hello there", 50, kTextWordBreak);
  TRectIG rect(3, 4, 53, 100);
  // No drawing context is needed, since this flag makes the call compute the rectangle and draw
  // nothing. The width 53 - 3 = 50 is the same limit as in the measurement above. Left and top
  // stay, and right and bottom follow from the measured size.
  ASSERT_TRUE(font.DrawText(nullptr, Style(14), TColorIG(0u), nullptr, "Hello there", rect,
                            kTextWordBreak | kTextCalcRect, -1));
  EXPECT_EQ(rect, TRectIG(3, 4, 3 + size.width, 4 + size.height));

  // The height is simply size times lines, 14 * 3 = 42, although the text fills one line. The fit
  // likewise returns the style's size even for a rectangle of one pixel.
  EXPECT_EQ(font.GetTextHeight(Style(14), "x", 3, 10), 42);
  EXPECT_EQ(font.FitFontSize(Style(17), "x", TRectIG(0, 0, 1, 1), 0, 1), 17);
  EXPECT_EQ(font.GetMemoryUsage(), 64);
  TVOZADEzarerFontStyle style = Style(13);
  font.SnapFontSize(style);
  EXPECT_EQ(style.size, 13);
  TRectIG glyph;
  int32_t advance = 0, top = 0;
  EXPECT_EQ(font.GetGlyphBitmap('A', 12, glyph, advance, top), nullptr);
}

}  // namespace
