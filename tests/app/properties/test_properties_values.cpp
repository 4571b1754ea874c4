// The property editor's rules: what it writes for a typed text, by the field's kind; its
// titles; its buttons by mode and skin.
#include <gtest/gtest.h>

#include "engine/Propiedades.h"
#include "pages/properties/PropertiesLayout.h"
#include "pages/TypedValues.h"
#include "pages/properties/PropertiesValues.h"

#include <string>

// A typed text is read whole or refused with the reason's key (the language key, as no UI
// engine translates it here) and the values it names.
TEST(PropertiesValues, TypedTextsReadByKind) {
  // One row gives a field kind and a typed text, and says whether the reader takes it.
  struct Case {
    int32_t kind;
    const char* text;
    bool ok;
    // Compared for accepted rows alone. A time counts seconds from midnight, so 12:30 is 12*3600 +
    // 30*60 = 45000. A date counts seconds since 1970 at midnight UTC, day before month, so
    // 01-02-2024 is 1 February, 1706745600.
    double number;
    const char* reason;  // the refusal as its text reads without translation
  };
  // One reason covers every text that isn't a plain decimal number, exponents, "nan" and an empty
  // text included.
  const char* const number = "{H3025}";
  // Given when the shape is wrong: year first, a two-digit year, mixed separators; year 0000 gets
  // it too. A well-shaped date with a bad month or day gets a reason of its own.
  const char* const date = "{H3020}";
  const char* const time = "{H3023}";
  // Where several parts are wrong, the row fixes which is reported: 25:61 gives the hours' reason
  // and not the minutes', 99/99/9999 the month's and not the day's.
  const Case cases[] = {
      {kPropHora, "12:30", true, 45000, ""},
      {kPropHora, " 7:05:09 ", true, 25509, ""},
      {kPropHora, "25:61", false, 0, "{H3024}"},
      {kPropHora, "12:61", false, 0, "{H2363}"},
      {kPropHora, "12:30:60", false, 0, "{H2364}"},
      {kPropHora, "1230", false, 0, time},
      {kPropHora, "12:3a", false, 0, time},
      {kPropHora, "123:30", false, 0, time},
      {kPropHora, "", false, 0, time},
      {kPropFecha, "01-02-2024", true, 1706745600, ""},
      {kPropFecha, "01/02/2024", true, 1706745600, ""},
      {kPropFecha, "1.2.2024", true, 1706745600, ""},
      {kPropFecha, "29/02/2024", true, 1709164800, ""},
      {kPropFecha, "31-02-2024", false, 0, "{H3022}"},
      {kPropFecha, "29/02/2026", false, 0, "{H3022}"},
      {kPropFecha, "99/99/9999", false, 0, "{H3021}"},
      {kPropFecha, "00/01/2026", false, 0, "{H3022}"},
      {kPropFecha, "2026-13-45", false, 0, date},
      {kPropFecha, "01/02/26", false, 0, date},
      {kPropFecha, "01/02-2026", false, 0, date},
      {kPropFecha, "01/02/0000", false, 0, date},
      {kPropNumero, "3,5", true, 3.5, ""},
      {kPropNumero, " -12.25 ", true, -12.25, ""},
      {kPropNumero, "+7", true, 7, ""},
      {kPropNumero, ".5", true, 0.5, ""},
      {kPropNumero, "\xE6\xBC\xA2\xE5\xAD\x97" "3.5e9", false, 0, number},
      {kPropNumero, "3.5e9", false, 0, number},
      {kPropNumero, "1e400", false, 0, number},
      {kPropNumero, "nan", false, 0, number},
      {kPropNumero, "inf", false, 0, number},
      {kPropNumero, "3,5,1", false, 0, number},
      {kPropNumero, "12 m", false, 0, number},
      {kPropNumero, "- 5", false, 0, number},
      {kPropNumero, "-", false, 0, number},
      {kPropNumero, "", false, 0, number},
      {kPropBarra, "40", true, 40, ""},
      {kPropTexto, "3,5", true, 0, ""},
      {kPropArchivo, "", true, 0, ""},
  };
  for (const Case& c : cases) {
    TValCampo out;
    // No accepted row expects -1, so it shows both a taken text whose number was not written and a
    // refused one that overwrote it. Free text must set it too, to 0.
    out.numero = -1;
    TTypedRefusal why;
    EXPECT_EQ(ReadPropertyText(c.kind, c.text, out, &why), c.ok) << c.kind << " " << c.text;
    // An accepted text must leave the key null or empty.
    EXPECT_STREQ(why.key ? why.key : "", c.reason) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(out.numero, c.number) << c.text;
      // The text is kept exactly as typed: " 7:05:09 " keeps its spaces though the number is read
      // without them.
      EXPECT_STREQ(out.texto.c_str(), c.text);
    } else {
      EXPECT_EQ(out.numero, -1) << c.text << ": a refused text leaves the value";
    }
  }
  // The reason names what it refuses.
  TValCampo out;
  TTypedRefusal why;
  ReadPropertyText(kPropFecha, "31/02/2026", out, &why);
  EXPECT_STREQ(why.Text(nullptr).c_str(), "{H3022}") << "untranslated without a UI engine";
  // Month, year and last day of that month, in the order the sentence uses them.
  EXPECT_EQ(why.values[0] + " " + why.values[1] + " " + why.values[2], "2 2026 28");
}

TEST(PropertiesLayout, TitlesFromElementAndParent) {
  TElementoGPS root(TElementoGPS::kTipoCarpeta, "Velmora Ondrel");
  TElementoGPS* folder = new TElementoGPS(TElementoGPS::kTipoCarpeta, "Walks");
  root.AnyadeHijo(folder);
  TElementoGPS* leaf = new TElementoGPS(TElementoGPS::kTipoBaliza, "Pier");
  folder->AnyadeHijo(leaf);
  // A parent with an empty name, to check that no bare " > " is put before its child.
  TElementoGPS* unnamed = new TElementoGPS(TElementoGPS::kTipoCarpeta, "");
  root.AnyadeHijo(unnamed);
  TElementoGPS* orphanChild = new TElementoGPS(TElementoGPS::kTipoBaliza, "Buoy");
  unnamed->AnyadeHijo(orphanChild);
  // Mode 0 puts the parent's name in front; mode 7 below leaves it out for the same element.
  EXPECT_STREQ(PropertiesTitle(*leaf, "Pier", 0).c_str(), "Walks > Pier");
  EXPECT_STREQ(PropertiesTitle(*leaf, "Pier", 7).c_str(), "Pier");
  // The parent here is the top element, and its name is not put in front although it has one.
  EXPECT_STREQ(PropertiesTitle(*folder, "Walks", 0).c_str(), "Walks");
  EXPECT_STREQ(PropertiesTitle(*orphanChild, "Buoy", 0).c_str(), "Buoy");
  EXPECT_STREQ(PropertiesTitle(root, "Velmora Ondrel", 0).c_str(), "Velmora Ondrel");
  // A bar cuts the title only when text follows it: "ab|cd" shows "ab", while "ab|" stays whole.
  // With nothing before the bar, "|x" shows an empty title.
  const struct {
    const char* title;
    const char* shown;
  } shown[] = {{"ab|cd", "ab"}, {"ab|", "ab|"}, {"|", "|"}, {"|x", ""}, {"abc", "abc"}, {">", ">"}, {"", ""}};
  for (const auto& c : shown) EXPECT_STREQ(PropertiesTitleShown(c.title).c_str(), c.shown) << c.title;
}

TEST(PropertiesLayout, ButtonsByModeAndSkin) {
  // ok visible/enabled, cancel visible/enabled, zoom, box
  struct Case {
    int32_t mode;
    const char* skin;
    // False stands for a page reached as a neighbour. In mode 1 that takes OK away: plain hides
    // it, farlund shows it disabled.
    bool atOpening;
    bool okV, okE, cancelV, cancelE, zoomV, boxV;
  };
  const Case cases[] = {
      {0, "plain", true, false, true, true, true, false, true},
      {0, "farlund", true, false, true, true, false, false, true},
      {0, "tovark", true, false, true, false, true, false, false},
      {1, "plain", true, true, true, true, true, false, true},
      {1, "plain", false, false, false, true, true, false, true},
      {1, "farlund", false, true, false, true, true, false, true},
      {1, "tovark", true, true, true, true, true, false, true},
      {2, "plain", true, false, true, true, true, false, true},
      {2, "tovark", true, false, true, false, true, false, false},
      {4, "plain", true, false, true, true, true, true, true},
      {4, "tovark", true, false, true, false, true, true, false},
      {5, "plain", true, true, true, true, true, false, true},
      {5, "tovark", true, false, true, false, true, false, false},
      {6, "tovark", true, true, true, true, true, false, true},
      {7, "plain", true, false, true, true, true, false, true},
      {8, "farlund", true, true, true, true, true, false, true},
  };
  for (const Case& c : cases) {
    const TPropertiesButtons b = PropertiesButtonsForMode(c.mode, c.skin, c.atOpening, TPropertiesButtons());
    const std::string at = std::to_string(c.mode) + " " + c.skin + (c.atOpening ? "" : " (neighbour)");
    EXPECT_EQ(b.okVisible, c.okV) << at;
    // The enabled state of a hidden OK is left open, so okE has no effect in rows where okV is
    // false.
    if (b.okVisible) {
      EXPECT_EQ(b.okEnabled, c.okE) << at;
    }
    EXPECT_EQ(b.cancelVisible, c.cancelV) << at;
    EXPECT_EQ(b.cancelEnabled, c.cancelE) << at;
    EXPECT_EQ(b.zoomVisible, c.zoomV) << at;
    // The box is separate from the buttons: mode 4 with tovark hides it and still shows zoom.
    EXPECT_EQ(b.buttonsVisible, c.boxV) << at;
  }
  EXPECT_TRUE(PropertiesButtonsForMode(7, "", true, {}).cancelTakesOkKey);
  // Modes without a rule keep what the description gave.
  TPropertiesButtons given;
  given.okVisible = true;
  given.zoomVisible = true;
  // One mode between the ruled ones, one above and one below. The skin is tovark, which hides OK
  // in modes 0, 2, 4 and 5, so a skin rule applied here by mistake would show.
  for (int32_t mode : {3, 9, -1}) {
    const TPropertiesButtons b = PropertiesButtonsForMode(mode, "tovark", true, given);
    EXPECT_TRUE(b.okVisible && b.zoomVisible) << mode;
  }
}
