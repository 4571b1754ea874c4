// Font style record: the default face, attribute properties, equality, the compiled form and
// the stock font.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "skin/Configuration.h"
#include "FicheroUMB.h"
#include "text/FontManager.h"
#include "records/FontStyle.h"
#include "IDC.h"
#include "common/TempFolder.h"

namespace {

// Publishes a configuration (skin scale) and keeps the process-wide default face as it was.
class FontStyleTest : public ::testing::Test {
 protected:
  // The former pointer and face are copied in the initialiser list, before the body publishes
  // config, so the destructor has the real earlier state to put back.
  FontStyleTest() : saved(TVOZADEzarerConfiguration::current), savedFace(TVOZADEzarerFontManager::activeFaceName) {
    TVOZADEzarerConfiguration::current = &config;
  }
  // Runs before any member is destroyed, so the global pointer has left config by the time config
  // dies, and the file is deleted while its folder still exists. The result of remove is ignored
  // because tests that write no record have no file to delete.
  ~FontStyleTest() override {
    TVOZADEzarerConfiguration::current = saved;
    TVOZADEzarerFontManager::activeFaceName = savedFace;
    std::remove(path.c_str());
  }

  TVOZADEzarerConfiguration config;
  TVOZADEzarerConfiguration* saved;
  DString savedFace;
  TempFolder folder{"fontstyle_record"};
  // Built from folder, so it must stay declared after it: members are initialised in declaration
  // order.
  std::string path = folder / "record.bin";
};

TEST_F(FontStyleTest, ConstructionTakesTheDefaultFaceOrArial) {
  // An empty active face makes the constructor fall back to "arial" and also store that name in
  // the manager. Every later style would then start with it, which is why the second half sets
  // another face first.
  TVOZADEzarerFontManager::activeFaceName = "";
  TVOZADEzarerFontStyle first;
  EXPECT_STREQ(first.face.c_str(), "arial");
  EXPECT_STREQ(TVOZADEzarerFontManager::activeFaceName.c_str(), "arial");
  EXPECT_EQ(first.size, 12);
  EXPECT_FALSE(first.bold || first.italic || first.underline || first.upperCase || first.lowercase ||
               first.simplifyCharacters || first.bordered || first.shadowed || first.richText);
  EXPECT_EQ(first.paddingEllipsis, 0);
  EXPECT_EQ(first.orientation, 0);
  ASSERT_NE(first.stockFont, nullptr);
  // Pointer and index must name the same entry of the stock font table.
  EXPECT_EQ(first.stockFont, IDC::GetStockFont(first.stockFontIndex));

  TVOZADEzarerFontManager::activeFaceName = "Liberation Sans";
  TVOZADEzarerFontStyle second;
  EXPECT_STREQ(second.face.c_str(), "Liberation Sans");
}

// Flags are set only by the exact lower-case text "true"; every other spelling in the table clears
// them. The numeric properties are checked separately, at a skin scale of 1.5.
TEST_F(FontStyleTest, SetPropertyTable) {
  config.skinScale = 1.5f;
  struct Case {
    const char* property;
    const char* value;
    bool TVOZADEzarerFontStyle::*flag;  // null: check the numbers
    bool expected;
  } flags[] = {
      {"Bold", "true", &TVOZADEzarerFontStyle::bold, true},
      {"Bold", "TRUE", &TVOZADEzarerFontStyle::bold, false},
      {"Bold", "True", &TVOZADEzarerFontStyle::bold, false},
      {"Bold", "1", &TVOZADEzarerFontStyle::bold, false},
      {"Italic", "true", &TVOZADEzarerFontStyle::italic, true},
      {"Underline", "true", &TVOZADEzarerFontStyle::underline, true},
      {"UpperCase", "true", &TVOZADEzarerFontStyle::upperCase, true},
      {"Lowercase", "true", &TVOZADEzarerFontStyle::lowercase, true},
      {"SimplifyCharacters", "true", &TVOZADEzarerFontStyle::simplifyCharacters, true},
      {"Bordered", "true", &TVOZADEzarerFontStyle::bordered, true},
      {"Shadowed", "true", &TVOZADEzarerFontStyle::shadowed, true},
      {"RichText", "true", &TVOZADEzarerFontStyle::richText, true},
      {"bold", "true", &TVOZADEzarerFontStyle::bold, false},  // names are exact
  };
  // The pointer to member lets one loop write and read a different flag for each row.
  for (const Case& c : flags) {
    TVOZADEzarerFontStyle style;
    if (!c.expected) style.*c.flag = true;  // a clearing value must clear a set flag
    style.SetProperty(c.property, c.value);
    // The row for "bold" expects false, so its flag was set to true above, and the unknown name
    // must leave it there. That is why this row does not compare with its expected column.
    if (std::string(c.property) == "bold")
      EXPECT_TRUE(style.bold) << "an unknown name leaves the flag";
    else
      EXPECT_EQ(style.*c.flag, c.expected) << c.property << "=" << c.value;
  }

  TVOZADEzarerFontStyle style;
  style.SetProperty("Size", "10");
  // 10 times 1.5 gives 15. Text without leading digits counts as 0, and a number too large for 32
  // bits saturates instead of wrapping.
  EXPECT_EQ(style.size, 15);
  style.SetProperty("Size", "px");
  EXPECT_EQ(style.size, 0);
  style.SetProperty("Size", "99999999999");
  EXPECT_EQ(style.size, INT32_MAX);
  style.SetProperty("PaddingEllipsis", "4");
  // 4 times 1.5 gives 6. The limit here is that of 16 bits: 100000 would become 150000, so it
  // stops at 32767.
  EXPECT_EQ(style.paddingEllipsis, 6);
  style.SetProperty("PaddingEllipsis", "100000");
  EXPECT_EQ(style.paddingEllipsis, INT16_MAX);
  style.SetProperty("Orientation", "-90");
  EXPECT_EQ(style.orientation, -90);  // not scaled
  const DString face = style.face;
  style.SetProperty("Name", "Courier New");
  // A "Name" attribute leaves the face as it was.
  EXPECT_STREQ(style.face.c_str(), face.c_str());
  // A null name or a null value is ignored, without touching any field.
  style.SetProperty(nullptr, "true");
  style.SetProperty("Bold", nullptr);
  EXPECT_FALSE(style.bold);
}

TEST_F(FontStyleTest, IsEqualComparesEveryFieldButTheStockFont) {
  TVOZADEzarerFontStyle a, b;
  EXPECT_TRUE(a.IsEqual(b));
  // The stock font follows from the other fields, so two styles stay equal when only one of them
  // has it.
  b.stockFont = nullptr;
  EXPECT_TRUE(a.IsEqual(b));
  b.face = "ARIAL";
  a.face = "arial";
  EXPECT_FALSE(a.IsEqual(b));  // byte for byte
  b.face = "arial";
  // Each difference is undone before the next is made, so every check below rests on a single
  // differing field.
  b.shadowed = true;
  EXPECT_FALSE(a.IsEqual(b));
  b.shadowed = false;
  b.orientation = 90;
  EXPECT_FALSE(a.IsEqual(b));
  b.orientation = 0;
  b.paddingEllipsis = 1;
  EXPECT_FALSE(a.IsEqual(b));
}

TEST_F(FontStyleTest, CompiledFormRoundTripsWithTheDefaultFace) {
  TVOZADEzarerFontManager::activeFaceName = "Liberation Sans";
  TVOZADEzarerFontStyle out;
  // This face must not survive the round trip. It has 15 characters, as the default face has, so
  // the byte count alone cannot tell which one was written; the face check after Load does.
  out.face = "Some Other Face";
  out.size = 300;
  out.bold = out.underline = out.lowercase = out.bordered = out.richText = true;
  out.orientation = -90;
  out.paddingEllipsis = 7;
  {
    TFicheroUMB f;
    ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_WRITE | FICHUMB_BINARY));
    out.Save(f);
    // The parts add up to 33 bytes: a 4-byte prefix and 15 characters for the face, then the
    // fixed-size fields.
    EXPECT_EQ(f.PosActual(), (4 + 15) + 1 + 6 + 2 + 3 + 2);
  }
  // With scaling, the padding of 7 would come back as 14.
  config.skinScale = 2.0f;  // Load does not scale
  TVOZADEzarerFontStyle in;
  {
    TFicheroUMB f;
    ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_READ | FICHUMB_BINARY));
    in.Load(f);
    EXPECT_FALSE(f.Fallo());
  }
  EXPECT_STREQ(in.face.c_str(), "Liberation Sans");
  EXPECT_EQ(in.size, 44);  // 300 modulo 256
  EXPECT_TRUE(in.bold);
  EXPECT_FALSE(in.italic);
  EXPECT_TRUE(in.underline);
  EXPECT_FALSE(in.upperCase);
  EXPECT_TRUE(in.lowercase);
  EXPECT_FALSE(in.simplifyCharacters);
  EXPECT_TRUE(in.bordered);
  EXPECT_FALSE(in.shadowed);
  EXPECT_TRUE(in.richText);
  EXPECT_EQ(in.orientation, -90);
  EXPECT_EQ(in.paddingEllipsis, 7);
  ASSERT_NE(in.stockFont, nullptr);
  // The style was built at size 12 without bold, so a match at 44 and bold shows that Load renews
  // the stock font after reading the fields.
  EXPECT_TRUE(in.stockFont->IsSame("Liberation Sans", 44, 0, true));
}

TEST_F(FontStyleTest, StockFontFollowsFaceSizeAndBold) {
  TVOZADEzarerFontStyle style;
  style.face = "FreeSans";
  style.size = 20;
  style.bold = true;
  IDC idc;
  // The assignments above change only the fields; this call looks up the font that matches them.
  style.CreateStockFont(&idc);
  ASSERT_NE(style.stockFont, nullptr);
  EXPECT_TRUE(style.stockFont->IsSame("FreeSans", 20, 0, true));
  const int32_t index = style.stockFontIndex;
  style.CreateStockFont(nullptr);  // the same description gives the same record
  EXPECT_EQ(style.stockFontIndex, index);
}

}  // namespace
