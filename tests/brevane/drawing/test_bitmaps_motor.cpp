// The engine's bitmaps as the build renders them: every lane character with a glyph, the
// characters without one, the manoeuvre icons, the point-of-interest symbols and the marker;
// a lane string drawn as the lanes control draws it; the store's refusals.
#include <filesystem>
#include <fstream>
#include <string>

#include "Canvas.h"
#include "common/TempFolder.h"
#include "engine/drawing/BitmapsMotor.h"

namespace {

using drawing_test::Canvas;

class BitmapsMotorTest : public Canvas {
 protected:
  void SetUp() override {
    Canvas::SetUp();
    DString error;
    ASSERT_TRUE(TBitmapsMotor::Global().Carga(TStringNomFitx(ONDREL_ENGINE_BITMAPS), error)) << error.c_str();
    EXPECT_TRUE(error.IsEmpty()) << error.c_str();
  }
  void TearDown() override {
    Canvas::TearDown();
    TBitmapsMotor::Global().Vacia();
  }
};

TEST_F(BitmapsMotorTest, EveryLaneCharacterHasItsGlyphAndOthersNone) {
  const std::u16string wide = u"ABCDEFGHIabcdefghi", narrow = u"12()";
  for (char16_t c : wide) {
    const TDibIG* glyph = GetDibLaneInfoChar(c);
    ASSERT_NE(glyph, nullptr) << static_cast<char>(c);
    EXPECT_EQ(glyph->GetWidth(), 32) << static_cast<char>(c);
    EXPECT_EQ(glyph->GetAbsHeight(), 24) << static_cast<char>(c);
    EXPECT_TRUE(glyph->Tiene_Alphas()) << static_cast<char>(c);
  }
  for (char16_t c : narrow) {
    const TDibIG* glyph = GetDibLaneInfoChar(c);
    ASSERT_NE(glyph, nullptr) << static_cast<char>(c);
    EXPECT_EQ(glyph->GetWidth(), 4) << static_cast<char>(c);
    EXPECT_EQ(glyph->GetAbsHeight(), 24) << static_cast<char>(c);
  }
  for (char16_t c : std::u16string(u"3 9#JZjz\u00e9\0", 10)) EXPECT_EQ(GetDibLaneInfoChar(c), nullptr) << int(c);
  // Upper and lower case are different pictures, though names match without regard to case.
  EXPECT_NE(GetDibLaneInfoChar(u'A'), GetDibLaneInfoChar(u'a'));
}

TEST_F(BitmapsMotorTest, LanesToTakeAreWhiteAndOtherLanesGrey) {
  // "A1a" as the lanes control draws it: a wide cell, a narrow one, a wide one.
  Start(68, 24);
  int32_t x = 0;
  for (char16_t c : std::u16string(u"A1a")) {
    const TDibIG* g = GetDibLaneInfoChar(c);
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(dc.StretchDIBits_Transparent(TRectIG(x, 0, x + g->GetWidth(), g->GetAbsHeight()),
                                             TRectIG(0, 0, g->GetWidth(), g->GetAbsHeight()), g));
    x += g->GetWidth();
  }
  auto count = [&](int32_t left, int32_t right, uint32_t rgb) {
    int n = 0;
    for (int32_t yy = 0; yy < 24; ++yy)
      for (int32_t xx = left; xx < right; ++xx) n += drawing_test::Rgb(At(xx, yy)) == rgb;
    return n;
  };
  EXPECT_GT(count(0, 32, 0xFFFFFF), 40);   // the straight arrow of a lane to take
  EXPECT_EQ(count(0, 32, 0x8C8C8C), 0);
  EXPECT_GT(count(32, 36, 0xFFFFFF), 8);   // the dashed line
  EXPECT_GT(count(36, 68, 0x8C8C8C), 40);  // the same arrow, another lane
  EXPECT_EQ(count(36, 68, 0xFFFFFF), 0);
  // The glyph's own transparency leaves the background round the arrow.
  EXPECT_EQ(At(2, 2), drawing_test::kBlackBGRA);
  // The straight arrow stands in the middle of its cell.
  EXPECT_EQ(drawing_test::Rgb(At(16, 12)), 0xFFFFFFu);
}

TEST_F(BitmapsMotorTest, IconsSymbolsAndMarker) {
  for (int32_t kind = 0; kind <= 6; ++kind) {
    const TDibIG* icon = TBitmapsMotor::Global().GetManiobra(kind);
    ASSERT_NE(icon, nullptr) << kind;
    EXPECT_EQ(icon->GetWidth(), 64);
    EXPECT_EQ(icon->GetAbsHeight(), 64);
  }
  EXPECT_EQ(TBitmapsMotor::Global().GetManiobra(7), nullptr);
  EXPECT_EQ(TBitmapsMotor::Global().GetManiobra(-1), nullptr);
  const TDibIG* fuel = TBitmapsMotor::Global().GetCategoriaPOI(4613);
  const TDibIG* general = TBitmapsMotor::Global().GetCategoriaPOI(0);
  ASSERT_NE(fuel, nullptr);
  ASSERT_NE(general, nullptr);
  EXPECT_NE(fuel, general);
  EXPECT_EQ(TBitmapsMotor::Global().GetCategoriaPOI(9999), general);
  for (int32_t category : {4619, 4620, 4701, 4702}) EXPECT_NE(TBitmapsMotor::Global().GetCategoriaPOI(category), general);
  const TDibIG* marker = TBitmapsMotor::Global().GetMarcador();
  ASSERT_NE(marker, nullptr);
  // The marker points up: its blue body reaches the top half's middle, not the bottom corners.
  EXPECT_EQ(marker->GetPixelBGRA(16, 8) & 0x00FFFFFFu, 0x001A73E8u);
  EXPECT_EQ(TBitmapsMotor::Global().Get("MANIOBRA_0"), TBitmapsMotor::Global().GetManiobra(0));
}

TEST(BitmapsMotorStore, MissingFolderEmptyFolderAndBrokenFiles) {
  TBitmapsMotor store;
  DString error;
  EXPECT_FALSE(store.Carga(TStringNomFitx("/nonexistent/engine/bitmaps"), error));
  EXPECT_NE(std::string(error.c_str()).find("/nonexistent/engine/bitmaps"), std::string::npos);
  EXPECT_EQ(store.Count(), 0);
  EXPECT_EQ(store.GetCarril(u'A'), nullptr);

  TempFolder folder("engine_bitmaps");
  EXPECT_FALSE(store.Carga(TStringNomFitx(folder.path().c_str()), error));
  EXPECT_NE(std::string(error.c_str()).find("no bitmap"), std::string::npos);

  // A broken file is named and left out; the good ones load.
  std::filesystem::copy_file(std::string(ONDREL_ENGINE_BITMAPS) + "/carril_may_a.png", folder / "carril_may_a.png");
  std::ofstream(folder / "carril_may_b.png") << "not a picture";
  EXPECT_TRUE(store.Carga(TStringNomFitx(folder.path().c_str()), error));
  EXPECT_NE(std::string(error.c_str()).find("carril_may_b.png"), std::string::npos);
  EXPECT_EQ(store.Count(), 1);
  EXPECT_NE(store.GetCarril(u'A'), nullptr);
  EXPECT_EQ(store.GetCarril(u'B'), nullptr);
  EXPECT_EQ(store.GetCategoriaPOI(4613), nullptr);  // neither its own nor the general symbol
}

}  // namespace
