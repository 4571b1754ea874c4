// What the property editor writes for a typed text, by the field's kind.
#include <gtest/gtest.h>

#include "engine/Propiedades.h"
#include "pages/dialogs/PropertiesValues.h"

// Feeds typed texts to ReadPropertyText for several field kinds and checks whether each is
// accepted, and the number and text it leaves.
TEST(PropertiesValues, TypedTextsReadByKind) {
  struct Case {
    int32_t kind;
    const char* text;
    bool ok;
    double number;
  };
  // Times become seconds since midnight: 12:30 is 12*3600 + 30*60 = 45000. Dates read day first
  // and give midnight UTC in Unix seconds, so 01-02-2024 is 1 February.
  const Case cases[] = {
      {kPropHora, "12:30", true, 45000},
      {kPropHora, "25:61", false, 0},
      {kPropFecha, "01-02-2024", true, 1706745600},
      {kPropFecha, "01/02/2024", true, 1706745600},
      {kPropFecha, "31-02-2024", false, 0},
      {kPropNumero, "3,5", true, 3.5},
      {kPropNumero, " -12.25 ", true, -12.25},
      {kPropNumero, "+7", true, 7},
      {kPropNumero, "1e400", false, 0},
      {kPropNumero, "nan", false, 0},
      {kPropNumero, "inf", false, 0},
      {kPropNumero, "3,5,1", false, 0},
      {kPropNumero, "12 m", false, 0},
      {kPropNumero, "", false, 0},
      {kPropBarra, "40", true, 40},
      {kPropTexto, "3,5", true, 0},
      {kPropArchivo, "", true, 0},
  };
  for (const Case& c : cases) {
    TValCampo out;
    // No accepted case expects -1, so a number left unwritten shows up; plain texts must reset it
    // to 0.
    out.numero = -1;
    EXPECT_EQ(ReadPropertyText(c.kind, c.text, out), c.ok) << c.kind << " " << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(out.numero, c.number) << c.text;
      // The text stays as typed, even the spaces around -12.25.
      EXPECT_STREQ(out.texto.c_str(), c.text);
    } else {
      EXPECT_EQ(out.numero, -1) << c.text << ": a refused text leaves the value";
    }
  }
}
