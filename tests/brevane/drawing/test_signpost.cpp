// The road-sign painter: heights of one to five lines as the signpost and next-information
// controls count them, the lines painted, shields and their colours, panel, width limit and
// the refusals.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Canvas.h"
#include "engine/drawing/SignPost.h"

namespace {

using drawing_test::Canvas;
using drawing_test::TextCapture;
using drawing_test::Word;

constexpr TColorIG kWhite = TColoresIG::F_White;

class SignPostTest : public Canvas {
 protected:
  void SetUp() override { Start(200, 140); }
  TSignPostPaint sign;
};

TEST_F(SignPostTest, HeightsOfOneToFiveLinesMatchTheControlsLineCount) {
  const char* texts[] = {"Harbour", "Harbour|Market", "[A7] Harbour|Market|Mill Row", "A|B|C|D",
                         "Harbour\nMarket|Mill Row|[E45] North|Lighthouse"};
  for (bool measured : {true, false}) {  // with the UI engine's measure and with the estimate
    std::unique_ptr<TextCapture> capture(measured ? new TextCapture : nullptr);
    for (int32_t n = 1; n <= 5; ++n) {
      ASSERT_TRUE(sign.NewSignPost(dc, texts[n - 1], nullptr, 20, true, kWhite, 999, 2));
      EXPECT_EQ(sign.GetNumLineas(), n);
      EXPECT_EQ(sign.GetHeight(), n * 20 + (n - 1) * 2) << n;
      // The next-information control: needed lines = height / (spacing + size), rounded up.
      EXPECT_EQ(static_cast<int32_t>(std::ceil(sign.GetHeight() / 22.0)), n);
    }
  }
}

TEST_F(SignPostTest, PaintsAsManyLinesAsAskedAndAnswersTheirHeight) {
  TextCapture capture;
  ASSERT_TRUE(sign.NewSignPost(dc, "Harbour|Market|Mill Row|Chapel Lane", nullptr, 16, false, kWhite, 999, 4));
  EXPECT_EQ(sign.Pinta(dc, TPointIG(10, 10), true, false, 16, false, kWhite, 2, 4), 16 + 4 + 16);
  EXPECT_EQ(TextCapture::Texts(), (std::vector<std::string>{"Harbour", "Market"}));
  // Second line one line and one spacing below the first, in the colour and size given.
  ASSERT_EQ(drawing_test::Drawn().size(), 2u);
  EXPECT_EQ(drawing_test::Drawn()[1].rect.top, 10 + 20);
  EXPECT_EQ(drawing_test::Drawn()[1].size, 16);
  EXPECT_EQ(drawing_test::Drawn()[1].colour, kWhite);
  // All four; more lines than the sign has paint what it has.
  drawing_test::Drawn().clear();
  EXPECT_EQ(sign.Pinta(dc, TPointIG(10, 10), true, false, 16, false, kWhite, 5, 4), sign.GetHeight());
  EXPECT_EQ(TextCapture::Texts().size(), 4u);
  // A new size lays the sign out again.
  EXPECT_EQ(sign.Pinta(dc, TPointIG(0, 0), true, false, 10, false, kWhite, 5, 0), 40);
  EXPECT_EQ(sign.GetHeight(), 40);
}

TEST_F(SignPostTest, ShieldsTakeTheirRoadsColours) {
  TextCapture capture;  // 0.5 x size per character: "A7" at size 20 is 20 wide
  ASSERT_TRUE(sign.NewSignPost(dc, "[A7] North|[E45]|[N12] Mill", nullptr, 20, false, kWhite, 999, 2));
  ASSERT_EQ(sign.Pinta(dc, TPointIG(0, 0), false, false, 20, false, kWhite, 3, 2), 64);
  const int32_t m = sign.Margen();
  const auto& lines = sign.Lineas();
  ASSERT_EQ(lines[0].piezas.size(), 2u);
  EXPECT_TRUE(lines[0].piezas[0].escudo);
  EXPECT_EQ(lines[0].piezas[0].ancho, 20 + 2 * m);
  EXPECT_FALSE(lines[0].piezas[1].escudo);
  // Inside each shield (texts are only recorded, not drawn): its road colour.
  EXPECT_EQ(At(m + 6, 10), Word(TSignPostPaint::kColorAutopista));
  EXPECT_EQ(At(m + 6, 22 + 10), Word(TSignPostPaint::kColorEuropea));
  EXPECT_EQ(At(m + 6, 44 + 10), Word(TSignPostPaint::kColorCarretera));
  // The panel round them; the numbers white on blue and green, black on yellow.
  EXPECT_EQ(At(1, 10), Word(TSignPostPaint::kColorPanel));
  const auto& drawn = drawing_test::Drawn();
  ASSERT_EQ(drawn.size(), 5u);
  EXPECT_EQ(drawn[0].text, "A7");
  EXPECT_EQ(drawn[0].colour, kWhite);
  EXPECT_EQ(drawn[2].text, "E45");
  EXPECT_EQ(drawn[3].text, "N12");
  EXPECT_EQ(drawn[3].colour, TColoresIG::F_Black);
  EXPECT_EQ(drawn[4].text, "Mill");
}

TEST_F(SignPostTest, BackgroundFrameAndWidthLimit) {
  TextCapture capture;
  ASSERT_TRUE(sign.NewSignPost(dc, "A very long destination name", nullptr, 20, false, kWhite, 60, 2));
  EXPECT_EQ(sign.GetWidth(), 60);
  sign.Pinta(dc, TPointIG(5, 5), false, true, 20, false, kWhite, 5, 2);
  EXPECT_EQ(At(5, 5), Word(kWhite));                           // the frame's corner
  EXPECT_EQ(At(30, 15), Word(TSignPostPaint::kColorPanel));    // the panel
  EXPECT_EQ(At(66, 15), drawing_test::kBlackBGRA);             // nothing beyond the width
  EXPECT_EQ(At(30, 26), drawing_test::kBlackBGRA);             // nor below the line
  // With the control's own background the panel is left out.
  Start(200, 140);
  sign.Pinta(dc, TPointIG(5, 5), true, false, 20, false, kWhite, 5, 2);
  EXPECT_EQ(CountNot(drawing_test::kBlackBGRA, TRectIG(0, 0, 200, 140)), 0);
}

// A line wider than the sign may be ends in "…" inside it, cut at a character; the shields
// before the cut and the lines that fit stay whole.
TEST_F(SignPostTest, LinesWiderThanTheSignEndInAnEllipsis) {
  TextCapture capture;  // 10 pixels a byte at size 20; margin 5, so 110 for the pieces at 120
  struct Case {
    const char* text;
    int32_t maxWidth;
    std::vector<std::string> drawn;
  } cases[] = {
      {"[B12] Harbour Street|Kestrel Lighthouse", 120, {"B12", "Har\xE2\x80\xA6", "Kestrel\xE2\x80\xA6"}},
      {"[B12] Harbour Street|Kestrel Lighthouse", 999, {"B12", "Harbour Street", "Kestrel Lighthouse"}},
      {"North|Mill", 60, {"North", "Mill"}},
      {"Caf\xC3\xA9 \xC3\xA9t\xC3\xA9", 90, {"Caf\xC3\xA9\xE2\x80\xA6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.maxWidth));
    drawing_test::Drawn().clear();
    ASSERT_TRUE(sign.NewSignPost(dc, c.text, nullptr, 20, false, kWhite, c.maxWidth, 2));
    EXPECT_LE(sign.GetWidth(), c.maxWidth);
    sign.Pinta(dc, TPointIG(0, 0), true, false, 20, false, kWhite, 5, 2);
    EXPECT_EQ(TextCapture::Texts(), c.drawn);
    for (const auto& line : sign.Lineas())
      for (const auto& piece : line.piezas) EXPECT_LE(piece.x + piece.ancho + 2 * sign.Margen(), sign.GetWidth());
  }
}

TEST_F(SignPostTest, IconStandsLeftOfTheLines) {
  TextCapture capture;
  TDibIG icon;
  ASSERT_TRUE(icon.Create(12, -30, 32));
  icon.Fill(TColoresIG::F_LtRed, 255);
  ASSERT_TRUE(sign.NewSignPost(dc, "North", &icon, 10, false, kWhite, 999, 2));
  EXPECT_EQ(sign.GetHeight(), 30);  // the icon is higher than the line
  sign.Pinta(dc, TPointIG(0, 0), true, false, 10, false, kWhite, 1, 2);
  EXPECT_EQ(At(sign.Margen() + 1, 1), Word(TColoresIG::F_LtRed));
  ASSERT_EQ(drawing_test::Drawn().size(), 1u);
  EXPECT_GE(drawing_test::Drawn()[0].rect.left, sign.Margen() + 12);
}

TEST_F(SignPostTest, TextsWithoutContentKeepThePreviousSign) {
  ASSERT_TRUE(sign.NewSignPost(dc, "Harbour|Market", nullptr, 20, false, kWhite, 999, 2));
  for (const char* bad : {"", "|", " \n | ", "[]", "[ ]|"}) {
    EXPECT_FALSE(sign.NewSignPost(dc, bad, nullptr, 20, false, kWhite, 999, 2)) << bad;
    EXPECT_EQ(sign.GetNumLineas(), 2) << bad;
  }
  // An unclosed bracket is text; blank lines take no room; absurd sizes are limited.
  ASSERT_TRUE(sign.NewSignPost(dc, "[A7 North||Mill", nullptr, -5, false, kWhite, -1, -3));
  EXPECT_EQ(sign.GetNumLineas(), 2);
  EXPECT_FALSE(sign.Lineas()[0].piezas[0].escudo);
  EXPECT_EQ(sign.GetHeight(), 2);
  EXPECT_EQ(sign.Pinta(dc, TPointIG(0, 0), true, false, 20, false, kWhite, 0, 2), 0);
  TSignPostPaint empty;
  EXPECT_EQ(empty.Pinta(dc, TPointIG(0, 0), false, false, 20, false, kWhite, 5, 2), 0);
  EXPECT_EQ(CountNot(drawing_test::kBlackBGRA, TRectIG(0, 0, 200, 140)), 0);
}

}  // namespace
