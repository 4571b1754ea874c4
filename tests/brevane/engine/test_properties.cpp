// The elements' property fields: kinds, values, writes and their errors, nested records,
// settings groups written through to the store, secrets kept out of it, neighbours, and the
// time and date readers the editors use.
#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <fstream>
#include <sstream>

#include "EngineFixture.h"
#include "engine/ArchivoDatos.h"
#include "engine/CoordenadasTexto.h"
#include "engine/ElementosDatos.h"
#include "engine/Propiedades.h"
#include "engine/drawing/Temps.h"
#include "engine/places/ElementosLugares.h"
#include "engine/viewer/Visor.h"

namespace {

// Binary mode keeps the bytes as they are on disk, so contents can be compared exactly. A file
// that cannot be opened gives an empty string, in which a search finds nothing.
std::string LeeArchivo(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Builds the value an editor would hand to a write, with a number, a text or both. Which of the
// two counts depends on the field: a coordinate is read from the text, an altitude from the
// number.
TValCampo Numero(double n, const char* texto = "") {
  TValCampo v;
  v.numero = n;
  v.texto = texto;
  return v;
}

}  // namespace

TEST(TempsLectura, TimesAndDatesReadInUtcOrAreRefused) {
  struct Caso {
    const char* texto;
    bool hora;  // true: Lee_Hora, false: Lee_Fecha_dd_mm_aaaa
    bool ok;
    double segundos;
  };
  // A time gives seconds of the day: 12:30 is 12 * 3600 + 30 * 60 = 45000. Dates are day first, so
  // 01-02-2024 is 1 February, and any of the three separators will do as long as both are the
  // same. A day the month does not have, such as 31-02 or 29-02 in 2023, is refused and not
  // carried into the next month.
  const Caso casos[] = {
      {"12:30", true, true, 45000},
      {" 0:00 ", true, true, 0},
      {"23:59:59", true, true, 86399},
      {"25:61", true, false, 0},
      {"12:60", true, false, 0},
      {"12", true, false, 0},
      {"12:30x", true, false, 0},
      {"", true, false, 0},
      {"01-02-2024", false, true, 1706745600},
      {"01/02/2024", false, true, 1706745600},
      {"01.02.2024", false, true, 1706745600},
      {"29-02-2024", false, true, 1709164800},
      {"31-02-2024", false, false, 0},
      {"29-02-2023", false, false, 0},
      {"01-13-2024", false, false, 0},
      {"01-02/2024", false, false, 0},
      {"00-01-2024", false, false, 0},
  };
  for (const Caso& c : casos) {
    // A fresh object for each case starts at 0 seconds, so an accepted time gives just its seconds
    // of the day, an accepted date gives midnight UTC, and a refused text must leave 0.
    TTemps t;  // 1 January 1970
    const bool ok = c.hora ? t.Lee_Hora(c.texto) : t.Lee_Fecha_dd_mm_aaaa(c.texto);
    EXPECT_EQ(ok, c.ok) << c.texto;
    EXPECT_DOUBLE_EQ(t.Segs1970(), c.ok ? c.segundos : 0) << c.texto << " (a refused text changes nothing)";
  }
}

// Runs both initialisation stages on top of the base fixture, enough for tests that build their
// own elements. Tests that use the viewer's settings groups call Arranca as well.
class PropertiesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine_->Inicializa0();
    DString error;
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs on a
    // half-started engine.
    ASSERT_TRUE(engine_->Inicializa1(error)) << error.c_str();
  }
};

TEST(CoordenadasTexto, ReadsEveryFormOfTheCoordinateBoxAndRefusesTheRest) {
  struct Caso {
    const char* texto;
    bool latitud;
    bool ok;
    double grados;
  };
  // Minutes and seconds are sixtieths, so 41º 23.460' is 41 + 23.46 / 60 = 41.391, and W or S
  // makes the value negative. The gr unit has 100 to a right angle, so 50gr is 45 degrees. The
  // limits depend on the axis: 0000123 is a longitude but no latitude. Refused are the other
  // axis's letter, a sign together with a letter, a fraction of a degree followed by minutes, and
  // a letter without a unit.
  const Caso casos[] = {
      {"41.3909333\xC2\xBA N", true, true, 41.3909333},
      {"002.1500000\xC2\xBA W", false, true, -2.15},
      {"41\xC2\xBA 23.460' N", true, true, 41.391},
      {"33\xC2\xBA 52.000' S", true, true, -(33 + 52.0 / 60)},
      {"41\xC2\xBA 23' 27.0'' N", true, true, 41 + 23.0 / 60 + 27.0 / 3600},
      {"41\xC2\xBA 23' 27.0\" N", true, true, 41 + 23.0 / 60 + 27.0 / 3600},
      {"50.0000000gr N", true, true, 45},
      {"0000123", false, true, 123},
      {"-33.5", true, true, -33.5},
      {"180\xC2\xBA 00.000' W", false, true, -180},
      {"90\xC2\xBA 00.000' N", true, true, 90},
      {"90\xC2\xBA 00.001' N", true, false, 0},
      {"181\xC2\xBA 00.000' E", false, false, 0},
      {"0000123", true, false, 0},
      {"41\xC2\xBA 75.000' N", true, false, 0},
      {"41\xC2\xBA 23' 61.0'' N", true, false, 0},
      {"-41\xC2\xBA 23.000' N", true, false, 0},
      {"41\xC2\xBA 23.000' E", true, false, 0},
      {"41\xC2\xBA 23.000' N", false, false, 0},
      {"41.5\xC2\xBA 23.000' N", true, false, 0},
      {"41.5 N", true, false, 0},
      {"41.5, 2.25", true, false, 0},
      {"4x1", true, false, 0},
      {"", true, false, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    // 999 is no valid coordinate, so finding it afterwards proves that a refused text left the
    // output alone.
    double grados = 999;
    DString error;
    EXPECT_EQ(LeeCoordenada(c.texto, c.latitud, grados, error), c.ok) << error.c_str();
    EXPECT_NEAR(grados, c.ok ? c.grados : 999, 1e-9);
    EXPECT_EQ(error.IsEmpty(), c.ok);
  }
  // The message says what is wrong and shows the text as typed.
  double grados = 0;
  DString error;
  EXPECT_FALSE(LeeCoordenada("41\xC2\xBA 75.000' N", true, grados, error));
  EXPECT_STREQ(error.c_str(), "Not a valid latitude (minutes out of range): 41\xC2\xBA 75.000' N");
  // What is written reads back, rounding carried into the degrees.
  for (const double g : {0.0, 41.391, -33.8666667, 179.99999999, -0.0001}) {
    // Each value is tried on both axes. For -0.0001 the whole degrees are 0, so only the letter S
    // or W can carry the sign through the round trip.
    for (const bool latitud : {true, false}) {
      // 179.99999999 is valid only as a longitude.
      if (latitud && std::fabs(g) > 90) continue;
      SCOPED_TRACE(EscribeCoordenada(g, latitud).c_str());
      double leido = 999;
      DString error;
      ASSERT_TRUE(LeeCoordenada(EscribeCoordenada(g, latitud).c_str(), latitud, leido, error)) << error.c_str();
      // The text has three decimals of a minute. One unit of the last decimal is 0.001 / 60 =
      // 1/60000 of a degree, and rounding loses at most half of that.
      EXPECT_NEAR(leido, g, 1.0 / 60000);
    }
  }
  // The fraction is 0.99999999 * 60 = 59.9999994 minutes, which rounds to 60.000. It has to carry
  // into the degrees, because 179º 60.000' would be refused when read back.
  EXPECT_STREQ(EscribeCoordenada(179.99999999, false).c_str(), "180\xC2\xBA 00.000' E");
  EXPECT_STREQ(EscribeCoordenada(-33.8666667, true).c_str(), "33\xC2\xBA 52.000' S");
}

TEST_F(PropertiesTest, WaypointOffersEveryKindOfRow) {
  TBaliza b("Harbour", TPuntoCoord(), 12);
  TCampos campos;
  b.GetCamposPropiedades(campos);
  struct Esperado {
    TEnumCampo campo;
    int32_t tipo;
    int32_t editable;
  };
  // The order is part of the check: it is the order in which the element lists its rows. The last
  // column is 1 for a field the user can edit and 0 for one that is only shown.
  const Esperado esperados[] = {
      {kCampoNombre, kPropTexto, 1},          {kPropCampoHora, kPropHora, 1},
      {kPropCampoFecha, kPropFecha, 1},       {kCampoAltitud, kPropNumero, 1},
      {kPropCampoIcono, kPropBitmap, 1},      {kPropCampoVisible, kPropCheck, 1},
      {kPropCampoLatitud, kPropCoordenadas, 1}, {kPropCampoLongitud, kPropCoordenadas2, 1},
      {kPropCampoFoto, kPropArchivo, 1},
      {kPropCampoComanda, kPropComanda, 1},   {kPropCampoDetalles, kPropRegistro, 1},
      {kPropCampoDireccion, kPropHijo, 1},    {kPropCampoCreadoCon, kPropEtiqueta, 0},
      {kPropCampoCreadoConValor, kPropEtiquetaValor, 0}, {kPropCampoComentario, kPropTexto, 1},
      {kCampoSeparador, kPropTexto, 0},
  };
  // This has to be fatal: the loop below uses the same index for both lists and would run past the
  // end of the table if the element listed more rows.
  ASSERT_EQ(campos.Count(), static_cast<int32_t>(sizeof esperados / sizeof esperados[0]));
  for (int32_t i = 0; i < campos.Count(); i++) {
    const Esperado& e = esperados[i];
    EXPECT_EQ(*campos.At(i), e.campo) << i;
    EXPECT_TRUE(b.AplicaCampo(e.campo)) << e.campo;
    EXPECT_EQ(b.TipoCampo(e.campo), e.tipo) << e.campo;
    EXPECT_EQ(b.EditableCampo(e.campo), e.editable) << e.campo;
    TValCampo v;
    // Commands, nested records, child elements and the separator are left out of the check that a
    // row yields a valid value.
    if (e.tipo != kPropComanda && e.tipo != kPropRegistro && e.tipo != kPropHijo && e.campo != kCampoSeparador) {
      EXPECT_TRUE(b.ValorCampo(e.campo, v, true) && v.valido) << e.campo;
    }
  }
  // The nested record holds notes and a read-only rating, which are not top-level rows.
  TDatosCampo datos;
  ASSERT_TRUE(b.GetDatosCampo(kPropCampoDetalles, datos));
  ASSERT_NE(datos.campos, nullptr);
  ASSERT_EQ(datos.campos->Count(), 2);
  EXPECT_EQ(*datos.campos->At(0), kPropCampoNotas);
  EXPECT_EQ(b.EditableCampo(kPropCampoValoracion), 0);
  // The same structure is used again on purpose: asking for a plain field must clear the nested
  // list left in it by the record before.
  ASSERT_TRUE(b.GetDatosCampo(kCampoNombre, datos));
  EXPECT_EQ(datos.campos, nullptr);
  EXPECT_NE(b.HijoCampo(kPropCampoDireccion), nullptr);
  EXPECT_EQ(b.HijoCampo(kCampoNombre), nullptr);
  DString parametro;
  EXPECT_EQ(b.ComandaCampo(kPropCampoComanda, parametro), GetCommandCampoReg(kPropCampoComanda));
  // Without this the comparison above could pass with -1 on both sides, that is, with no command
  // registered for the field.
  EXPECT_NE(GetCommandCampoReg(kPropCampoComanda), -1);
  EXPECT_TRUE(b.EliminableCampo(kPropCampoComentario));
  EXPECT_FALSE(b.EliminableCampo(kCampoNombre));
  VectorP<TValCampo> opciones;
  EXPECT_TRUE(b.OpcionesCampo(kPropCampoIcono, &opciones));
  EXPECT_EQ(opciones.Count(), 4);
  // The list still holds the four icon options here. A field without options must empty it, or an
  // editor that reuses its list would offer the options of another field.
  EXPECT_FALSE(b.OpcionesCampo(kCampoNombre, &opciones));
  EXPECT_EQ(opciones.Count(), 0);
  // Catalogue names and magnitudes the editors use.
  DString n;
  EXPECT_TRUE(Nombre_Campo(kPropCampoHora, n, 0));
  EXPECT_STREQ(n.c_str(), "Time");
  EXPECT_EQ(Magnitud_Campo(kPropCampoIcono), kMagBitmap);
  EXPECT_EQ(Magnitud_Campo(kPropCampoTransparencia), kMagTransparencia);
  EXPECT_EQ(Magnitud_Campo(kPropCampoIdioma), kMagIdioma);
  EXPECT_NE(IDicon_Campo(kCampoAltitud), 0);
}

TEST_F(PropertiesTest, WritesKeepValuesAndRefuseBadInput) {
  TBaliza b("Harbour", TPuntoCoord(), 12);
  DString error;
  // An empty name is refused with the engine's text; a name is trimmed and kept.
  EXPECT_FALSE(engine_->Modifica_Campo_Global3(&b, kCampoNombre, TValCampo(), error));
  // Modifica_Campo_Global3 finds the element's field, applies the field's own rules and, when it
  // refuses, fills in the message for the user.
  EXPECT_STREQ(error.c_str(), "The name cannot be empty.");
  EXPECT_STREQ(b.GetNombre().c_str(), "Harbour");
  TValCampo nombre;
  nombre.texto = "  Old pier ";
  EXPECT_TRUE(engine_->Modifica_Campo_Global3(&b, kCampoNombre, nombre, error)) << error.c_str();
  EXPECT_STREQ(b.GetNombre().c_str(), "Old pier");
  // The journal line carries the trimmed new name, so it is built after the write. Only the
  // beginning of the line is given here.
  EXPECT_TRUE(Journal("call Modifica_Campo_Global3(Old pier, 700"));
  // No time or date until one is written (not the first instant of 1970); then they keep
  // their seconds and show them in UTC.
  TValCampo v;
  ASSERT_TRUE(b.ValorCampo(kPropCampoFecha, v, true));
  EXPECT_STREQ(v.texto.c_str(), "");
  ASSERT_TRUE(b.ValorCampo(kPropCampoHora, v, true));
  EXPECT_STREQ(v.texto.c_str(), "");
  // Times travel as seconds, and 45000 reads back as 12:30. The date written next, 1706745600, is
  // midnight UTC on 1 February 2024.
  ASSERT_TRUE(engine_->Modifica_Campo_Global3(&b, kPropCampoHora, Numero(45000), error));
  ASSERT_TRUE(b.ValorCampo(kPropCampoHora, v, true));
  EXPECT_STREQ(v.texto.c_str(), "12:30");
  ASSERT_TRUE(engine_->Modifica_Campo_Global3(&b, kPropCampoFecha, Numero(1706745600), error));
  ASSERT_TRUE(b.ValorCampo(kPropCampoFecha, v, true));
  EXPECT_STREQ(v.texto.c_str(), "01-02-2024");
  // Non-finite numbers, read-only fields, unknown fields and foreign options are refused.
  EXPECT_FALSE(engine_->Modifica_Campo_Global3(&b, kPropCampoHora, Numero(std::nan("")), error));
  EXPECT_FALSE(engine_->Modifica_Campo_Global3(&b, kCampoAltitud, Numero(HUGE_VAL), error));
  // A good value straight after the refusals shows that they left the field usable.
  ASSERT_TRUE(engine_->Modifica_Campo_Global3(&b, kCampoAltitud, Numero(3.5), error));
  EXPECT_DOUBLE_EQ(b.GetAltitud(), 3.5);
  ASSERT_TRUE(b.ValorCampo(kCampoAltitud, v, true));
  EXPECT_NE(v.unidad, TUnidades::kNinguna) << "the altitude shows its unit";
  EXPECT_FALSE(engine_->Modifica_Campo_Global3(&b, kPropCampoValoracion, Numero(5), error));
  EXPECT_FALSE(error.IsEmpty());
  EXPECT_FALSE(engine_->Modifica_Campo_Global3(&b, 12345, Numero(1), error));
  // The icon field has four options, so 9 is none of them. A field with options accepts only the
  // numbers of its own list.
  EXPECT_FALSE(engine_->Modifica_Campo_Global3(&b, kPropCampoIcono, Numero(9), error));
  // A null element is refused like bad input.
  EXPECT_FALSE(engine_->Modifica_Campo_Global3(nullptr, kCampoNombre, nombre, error));
  ASSERT_TRUE(engine_->Modifica_Campo_Global3(&b, kPropCampoIcono, Numero(2), error));
  ASSERT_TRUE(b.ValorCampo(kPropCampoIcono, v, true));
  // The option is written by number and reads back as the option's name.
  EXPECT_STREQ(v.texto.c_str(), "Star");
  // The position is two coordinates, each read from its own text (the number is ignored:
  // the editor fills it with the text's leading figures); anything else is refused and the
  // point stays.
  TValCampo pos = Numero(41, "41\xC2\xBA 30.000' N");
  ASSERT_TRUE(engine_->Modifica_Campo_Global3(&b, kPropCampoLatitud, pos, error)) << error.c_str();
  // In a point, y is the latitude and x the longitude. The result is 41.5, not the 41 passed as
  // the number, so the text was used.
  EXPECT_DOUBLE_EQ(b.GetPunto().y, 41.5);
  pos = Numero(2, "2\xC2\xBA 15.000' E");
  ASSERT_TRUE(engine_->Modifica_Campo_Global3(&b, kPropCampoLongitud, pos, error)) << error.c_str();
  EXPECT_DOUBLE_EQ(b.GetPunto().x, 2.25);
  // It reads back in the coordinate format in force: decimal degrees by default, degrees
  // and minutes when chosen.
  ASSERT_TRUE(b.ValorCampo(kPropCampoLongitud, v, true));
  EXPECT_STREQ(v.texto.c_str(), "2.25000\xC2\xBA E");
  // The setting affects only how a coordinate is shown. The stored point stays the same, and the
  // default is put back before the next checks.
  engine_->Config().formatoCoordenadas.SetValor(32);
  ASSERT_TRUE(b.ValorCampo(kPropCampoLongitud, v, true));
  EXPECT_STREQ(v.texto.c_str(), "2\xC2\xBA 15.000' E");
  engine_->Config().formatoCoordenadas.SetValor(0);
  // These are a word, a pair of coordinates, a longitude given for the latitude, a latitude beyond
  // the pole, and an empty text. Unlike the comment field, a coordinate cannot be emptied.
  for (const char* bad : {"north", "41.5, 2.25", "2\xC2\xBA 15.000' E", "91\xC2\xBA 00.000' N", ""}) {
    // Cleared each time, so that a message left by the case before cannot pass for this one's.
    error = "";
    EXPECT_FALSE(engine_->Modifica_Campo_Global3(&b, kPropCampoLatitud, Numero(0, bad), error)) << bad;
    EXPECT_FALSE(error.IsEmpty()) << bad;
  }
  EXPECT_DOUBLE_EQ(b.GetPunto().y, 41.5);
  EXPECT_DOUBLE_EQ(b.GetPunto().x, 2.25);
  // A removable field is emptied by writing an empty value.
  ASSERT_TRUE(engine_->Modifica_Campo_Global3(&b, kPropCampoComentario, TValCampo(), error));
  ASSERT_TRUE(b.ValorCampo(kPropCampoComentario, v, true));
  EXPECT_TRUE(v.texto.IsEmpty());
  // An element of a kind without fields has none, and says so on a write.
  TElementoGPS carpeta(TElementoGPS::kTipoCarpeta, "Folder");
  TCampos campos;
  carpeta.GetCamposPropiedades(campos);
  EXPECT_EQ(campos.Count(), 0);
  // A type of -1 is the answer for a field the element does not have.
  EXPECT_EQ(carpeta.TipoCampo(kCampoNombre), -1);
  EXPECT_FALSE(carpeta.SetValorCampo(kCampoNombre, nombre, error));
}

TEST_F(PropertiesTest, TrackAndAlarmFields) {
  TTrack t("Coast walk");
  EXPECT_EQ(t.TipoCampo(kPropCampoAncho), kPropBarra);
  EXPECT_EQ(t.TipoCampo(kPropCampoTransparencia), kPropTransparencia);
  TValCampo v;
  ASSERT_TRUE(t.ValorCampo(kPropCampoTransparencia, v, false));
  EXPECT_EQ(v.numero, 55);
  DString error;
  EXPECT_TRUE(t.SetValorCampo(kPropCampoTransparencia, Numero(200), error));
  ASSERT_TRUE(t.ValorCampo(kPropCampoTransparencia, v, false));
  EXPECT_EQ(v.numero, 200);
  // 200 was accepted and 256 is refused, one more than a byte can hold.
  EXPECT_FALSE(t.SetValorCampo(kPropCampoTransparencia, Numero(256), error));
  // Passing null asks only whether the field has options, without collecting them.
  EXPECT_TRUE(t.OpcionesCampo(kPropCampoColor, nullptr));
  EXPECT_EQ(t.EditableCampo(kCampoLongitud), 0);
  // A track shows the time it took beside its length (read only), pauses left out; a route
  // has no times.
  std::vector<TPuntoTrack> points(4);
  // The first stretch takes 1600 - 1000 = 600 seconds and the second 5300 - 5000 = 300, so the
  // duration is 900. Taking the last time minus the first would give 4300 and count the pause.
  const double times[] = {1000, 1600, 5000, 5300};
  for (size_t i = 0; i < points.size(); i++) {
    points[i].punto = TPuntoCoord(1 + 0.001 * static_cast<double>(i), 1);
    points[i].tiempo = times[i];
  }
  // The third point opens a new stretch, so the 3400 seconds between 1600 and 5000 count as a
  // pause.
  points[2].tramo = true;
  t.SetPuntos(points);
  EXPECT_EQ(t.EditableCampo(kCampoDuracion), 0);
  ASSERT_TRUE(t.ValorCampo(kCampoDuracion, v, true));
  EXPECT_EQ(v.numero, 900);
  EXPECT_FALSE(v.texto.IsEmpty());
  TRuta r("Harbour loop");
  EXPECT_EQ(r.TipoCampo(kCampoDuracion), -1);

  TAlarmaCampo a(kCampoAltitud, 800, true);
  EXPECT_EQ(a.TipoCampo(kPropCampoAlarmaActiva), kPropCheck);
  ASSERT_TRUE(a.ValorCampo(kPropCampoAlarmaLimite, v, true));
  EXPECT_EQ(v.numero, 800);
  VectorP<TValCampo> opciones;
  ASSERT_TRUE(a.OpcionesCampo(kPropCampoAlarmaCampo, &opciones));
  // The alarm offers the fields it can watch as options, named as in the field catalogue.
  EXPECT_STREQ(opciones.At(0)->texto.c_str(), "Altitude");
}

// A line's colour reads as the name of its option when it is one of the four offered, else as
// itself, "#RRGGBB" as data files write it (a route's own purple, a colour read from a file):
// never as an option it is not. Reading it changes nothing that is saved; choosing an option
// still sets that colour.
TEST_F(PropertiesTest, ALinesColourReadsAsItsOwnColour) {
  // The number holds blue, green and red from high byte to low, the reverse of the text:
  // 0x002070E0 has red E0, green 70 and blue 20, so it reads #E07020. 0x00D08021 is one step of
  // red away from the offered blue and still reads as itself, so only an exact match gets a name.
  const struct {
    uint32_t colour;
    const char* text;
  } cases[] = {
      {0x00D08020u, "Blue"},    {0x002020D0u, "Red"},     {0x0020A040u, "Green"},   {0x00202020u, "Black"},
      {0x002070E0u, "#E07020"}, {0x00B02090u, "#9020B0"}, {0x00D08021u, "#2180D0"}, {0x00FFFFFFu, "#FFFFFF"},
  };
  TTrack t("Coast walk");
  TValCampo v;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    t.SetColor(TColorIG(c.colour));
    ASSERT_TRUE(t.ValorCampo(kPropCampoColor, v, true));
    EXPECT_STREQ(v.texto.c_str(), c.text);
    // Reading must not move the colour to one of the options.
    EXPECT_EQ(t.GetColor(), TColorIG(c.colour));
  }
  // After an option was chosen too, a colour outside them reads as itself.
  DString error;
  // Options count from 0, so 1 is the second one, red.
  ASSERT_TRUE(t.SetValorCampo(kPropCampoColor, Numero(1), error)) << error.c_str();
  EXPECT_EQ(t.GetColor(), TColorIG(0x002020D0u));
  t.SetColor(TColorIG(0x002070E0u));
  ASSERT_TRUE(t.ValorCampo(kPropCampoColor, v, true));
  EXPECT_STREQ(v.texto.c_str(), "#E07020");
  // The data file writes the same form that the field shows, so the colour survives saving.
  EXPECT_NE(ArchivoDatos::JsonElemento(t).find("#E07020"), std::string::npos);
  // A route's own colour.
  TRuta r("Harbour loop");
  ASSERT_TRUE(r.ValorCampo(kPropCampoColor, v, true));
  EXPECT_STREQ(v.texto.c_str(), "#9020B0");
}

// Every value a data element's page writes is the element's own: a change marks the element
// and its data file modified (writing the value it has marks nothing), the file holds it, and a
// fresh element read from that file shows it.
TEST_F(PropertiesTest, EveryChangeIsTheElementsOwnMarksItAndItsFileAndIsSaved) {
  TManagerFiles file(TStringNomFitx((AppData() + "/walks.json").c_str()));
  // The elements are made with new and handed to the file, but the test goes on using these
  // pointers. Adopta therefore has to keep the objects themselves for a change in them to mark the
  // file.
  auto* waypoint = new TBaliza("Harbour", TPuntoCoord(-28, 46), 12);
  // The waypoint has to start out shown, or writing 0 to its Visible field below would change
  // nothing and leave no mark.
  waypoint->Activa();
  auto* track = new TTrack("Coast walk");
  track->SetPuntos({TPuntoTrack{TPuntoCoord(-28, 46), 0, 0}, TPuntoTrack{TPuntoCoord(-28.1, 46.1), 0, 0}});
  auto* folder = new TElementoGPS(TElementoGPS::kTipoCarpeta, "Days");
  // The track sits one level down, so its change has to reach the file through the folder without
  // marking the folder itself.
  folder->AnyadeHijo(track);
  VectorP<TElementoGPS> items(0, 10, true);
  items.Add(waypoint);
  items.Add(folder);
  file.Adopta(items, DString("Walks"));
  struct Caso {
    TElementoGPS* e;
    TEnumCampo campo;
    TValCampo valor;
  };
  // Each value differs from what the element has at that moment, for example altitude 30 against
  // 12 and transparency 200 against 55, because the first write of each has to be a real change.
  // The writes add up on the same two elements, which are compared with their saved copies
  // afterwards.
  const Caso casos[] = {
      {waypoint, kCampoNombre, Numero(0, "Old pier")},
      {waypoint, kCampoAltitud, Numero(30)},
      {waypoint, kPropCampoIcono, Numero(2)},
      {waypoint, kPropCampoVisible, Numero(0)},
      {waypoint, kPropCampoHora, Numero(45000)},
      {waypoint, kPropCampoFecha, Numero(1706745600)},
      {waypoint, kPropCampoLatitud, Numero(41, "41\xC2\xBA 30.000' N")},
      {waypoint, kPropCampoFoto, Numero(0, "quay.jpg")},
      {waypoint, kPropCampoNotas, Numero(0, "Slippery steps")},
      {waypoint, kPropCampoComentario, Numero(0, "Quiet")},
      {track, kCampoNombre, Numero(0, "Cliff walk")},
      {track, kPropCampoColor, Numero(1)},
      {track, kPropCampoAncho, Numero(7)},
      {track, kPropCampoTransparencia, Numero(200)},
  };
  DString error;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.campo);
    // The first pass writes a new value and must set the marks. The second writes the same value
    // again and must not.
    for (const bool cambia : {true, false}) {
      // Both marks are cleared before each write, so what is found afterwards comes from that
      // write alone.
      c.e->SetModificado(false);
      file.SetModificado(false);
      ASSERT_TRUE(engine_->Modifica_Campo_Global3(c.e, c.campo, c.valor, error)) << error.c_str();
      EXPECT_EQ(c.e->GetModificado(), cambia) << (cambia ? "a change marks the element" : "the same value again");
      EXPECT_EQ(file.GetModificado(), cambia) << "and its data file";
      EXPECT_FALSE(folder->GetModificado()) << "the folder between them is not what changed";
    }
  }
  EXPECT_FALSE(waypoint->GetActivo()) << "Visible is whether the waypoint is shown";
  // Read back from the file's text: every value as written.
  DString titulo;
  VectorP<TElementoGPS> again(0, 10, true);
  ASSERT_TRUE(ArchivoDatos::LeeTexto(ArchivoDatos::Texto(file.GetTitulo(), file), "walks.json", titulo, again, error))
      << error.c_str();
  ASSERT_EQ(again.Count(), 2);
  // Reading keeps the order of saving: the waypoint first, then the folder with the track as its
  // first child.
  TElementoGPS* copias[] = {again.At(0), again.At(1)->Hijo(0)};
  for (const Caso& c : casos) {
    TElementoGPS* copia = copias[c.e == waypoint ? 0 : 1];
    // The copy is compared with the live element and not with the table, because a field may show
    // a value in another form than it was written: the latitude goes in as degrees and minutes and
    // reads back in the format in force.
    TValCampo antes, despues;
    ASSERT_TRUE(c.e->ValorCampo(c.campo, antes, true));
    ASSERT_TRUE(copia->ValorCampo(c.campo, despues, true)) << c.campo;
    EXPECT_STREQ(despues.texto.c_str(), antes.texto.c_str()) << c.campo;
    EXPECT_EQ(despues.numero, antes.numero) << c.campo;
  }

  // An alarm's fields are its own members, marked the same way.
  TAlarmaCampo a(kCampoAltitud, 800, true);
  // The alarm is changed directly through SetValorCampo and belongs to no file, so only its own
  // mark is checked, once after the three writes.
  ASSERT_TRUE(a.SetValorCampo(kPropCampoAlarmaLimite, Numero(950), error));
  ASSERT_TRUE(a.SetValorCampo(kPropCampoAlarmaActiva, Numero(0), error));
  ASSERT_TRUE(a.SetValorCampo(kPropCampoAlarmaCampo, Numero(9), error));
  EXPECT_EQ(a.Limite(), 950);
  EXPECT_FALSE(a.Activa());
  EXPECT_EQ(a.Campo(), 9);
  EXPECT_TRUE(a.GetModificado());
}

TEST_F(PropertiesTest, SettingsGroupsWriteThroughToTheStore) {
  Arranca();
  DString error;
  TElementoGPS* audio = engine_->Visor()->GetConfigManager(0, "audio", error);
  ASSERT_NE(audio, nullptr) << error.c_str();
  EXPECT_EQ(audio->TipoCampo(kPropCampoVolumen), kPropBarra);
  // The edit check: a locked element cannot be edited.
  EXPECT_TRUE(engine_->Visor()->PermiteEditar(audio));
  // One call locks an element and the same call with null releases it. The lock has to go before
  // the writes that follow.
  engine_->Visor()->BloqueaElemento(audio);
  EXPECT_FALSE(engine_->Visor()->PermiteEditar(audio));
  engine_->Visor()->BloqueaElemento(nullptr);
  // The counter may already have moved, so the checks compare against this starting value.
  const int32_t antes = CambiosConfigPropiedades();
  ASSERT_TRUE(engine_->Modifica_Campo_Global3(audio, kPropCampoVolumen, Numero(55), error)) << error.c_str();
  DString guardado;
  // The value is in the store as soon as the field is written, before the group is closed, and it
  // is kept there as text.
  ASSERT_TRUE(TConfigStore::Global().GetText("sound.volume", guardado));
  EXPECT_STREQ(guardado.c_str(), "55");
  EXPECT_EQ(CambiosConfigPropiedades(), antes + 1);
  // A refused write changes nothing and is not counted.
  EXPECT_FALSE(engine_->Modifica_Campo_Global3(audio, kPropCampoVolumen, Numero(101), error));
  EXPECT_FALSE(error.IsEmpty());
  EXPECT_EQ(CambiosConfigPropiedades(), antes + 1);
  // The setting still holds the last accepted value after 101 was refused.
  EXPECT_EQ(engine_->Config().volumen.GetValor(), 55);

  TElementoGPS* general = engine_->Visor()->GetConfigManager(0, "general", error);
  ASSERT_NE(general, nullptr) << error.c_str();
  EXPECT_TRUE(general->AutoPintableCampo(kPropCampoIdioma));
  EXPECT_EQ(Magnitud_Campo(kPropCampoIdioma), kMagIdioma);
  EXPECT_EQ(general->TipoCampo(kPropCampoTemaUI), kPropTemaUI);
  EXPECT_EQ(general->TipoCampo(kPropCampoCarpeta), kPropCarpeta);
  TstringConfigRtng* registro = nullptr;
  ASSERT_TRUE(general->SeleccionCampoDatos(kPropCampoLayout, &registro, nullptr));
  // The field hands out the engine's own layout record, not a copy, so an editor that changes it
  // changes the layout in force.
  EXPECT_EQ(registro, &engine_->LayoutCampos());
  TValCampo tema;
  // Both the choice's number and its text are passed; the setting stores the text.
  tema.numero = 1;
  tema.texto = "gray";
  ASSERT_TRUE(engine_->Modifica_Campo_Global3(general, kPropCampoTemaUI, tema, error));
  EXPECT_STREQ(engine_->Config().temaUI.GetValor().c_str(), "gray");
  ASSERT_TRUE(engine_->Modifica_Campo_Global3(general, kPropCampoCerrarPaginas, Numero(1), error));
  EXPECT_EQ(engine_->Config().cerrarPaginasPregunta.GetValor(), 1);

  // A language change asks, once the group is accepted, for every page to close.
  EXPECT_EQ(engine_->Visor()->cerrarPaginas, 0);
  ASSERT_TRUE(engine_->Modifica_Campo_Global3(general, kPropCampoIdioma, Numero(1), error)) << error.c_str();
  EXPECT_EQ(engine_->Config().idioma.GetValor(), 1);
  // The language was already in force when it was written. The second argument says whether the
  // group was accepted (1) or cancelled (0), and only acceptance asks for the pages to close.
  engine_->EndProperties(general, 0);
  EXPECT_EQ(engine_->Visor()->cerrarPaginas, 0) << "a cancelled group closes nothing";
  // A new change is made after the cancelled one, so the acceptance that follows has something to
  // act on.
  ASSERT_TRUE(engine_->Modifica_Campo_Global3(general, kPropCampoIdioma, Numero(0), error));
  engine_->EndProperties(general, 1);
  EXPECT_EQ(engine_->Visor()->cerrarPaginas, 1);
  EXPECT_FALSE(engine_->Modifica_Campo_Global3(general, kPropCampoIdioma, Numero(99), error));
}

TEST_F(PropertiesTest, MapPanelsAreNumbersOfTheDataBarListAndTheLayoutReadsInWords) {
  Arranca();
  DString error;
  TElementoGPS* map = engine_->Visor()->GetConfigManager(561, "map", error);
  ASSERT_NE(map, nullptr) << error.c_str();
  EXPECT_STREQ(map->GetNombre().c_str(), "Map settings");
  TConfig& c = engine_->Config();
  // The list is deliberately untidy, with a space, a word and an empty entry. Reading has to skip
  // these, and the next write leaves them out.
  c.barrasDatos.SetValor(DString("504, 500,junk,,506"));
  TValCampo v;
  // Panel fields are numbered in step with the list: the first one stands for 500, so an offset of
  // 4 is panel 504.
  const TEnumCampo scale = kPropCampoPanelPrimero + 4;  // 504
  const TEnumCampo zoom = kPropCampoPanelPrimero + 5;   // 505
  ASSERT_TRUE(map->ValorCampo(scale, v, true));
  EXPECT_EQ(v.numero, 1);
  ASSERT_TRUE(map->ValorCampo(zoom, v, true));
  EXPECT_EQ(v.numero, 0);
  ASSERT_TRUE(engine_->Modifica_Campo_Global3(map, zoom, Numero(1), error)) << error.c_str();
  ASSERT_TRUE(engine_->Modifica_Campo_Global3(map, scale, Numero(0), error)) << error.c_str();
  // Adding 505 puts it at the end and removing 504 takes out just that entry. What is left of 504,
  // 500, 506 is 500, 506, and then 505.
  EXPECT_STREQ(c.barrasDatos.GetValor().c_str(), "500,506,505") << "the others kept in order, the new one last";
  // A choice outside the list and a tolerance out of range are refused.
  EXPECT_FALSE(engine_->Modifica_Campo_Global3(map, kPropCampoAccionToque, Numero(3), error));
  EXPECT_FALSE(engine_->Modifica_Campo_Global3(map, kPropCampoToleranciaToque, Numero(51), error));
  // The message belongs to the last call: 51 is one above the upper limit.
  EXPECT_STREQ(error.c_str(), "The value must be between 1 and 50.");

  TElementoGPS* general = engine_->Visor()->GetConfigManager(501, "general", error);
  ASSERT_NE(general, nullptr) << error.c_str();
  // Parts are separated by semicolons: the first is the data bar, the others are pages. The page
  // name is what stands before the underscore, and a page without a name is called by its number,
  // as Page 1. A single dash and an empty text both mean that there is no layout.
  const struct {
    const char* layout;
    const char* words;
  } layouts[] = {
      {"Bar:21,47,300;Trip_6:2,3,7,9;Altitude_9:41,10", "Data bar and 2 pages: Trip, Altitude"},
      {"Bar:21;Trip_6:2", "Data bar and 1 page: Trip"},
      {"Bar:21", "Data bar only"},
      {"21,47;5", "Data bar and 1 page: Page 1"},
      {"-", "None"},
      {"", "None"},
  };
  for (const auto& l : layouts) {
    engine_->LayoutCampos().SetValorTexto(l.layout);
    ASSERT_TRUE(general->ValorCampo(kPropCampoLayout, v, true));
    EXPECT_STREQ(v.texto.c_str(), l.words) << l.layout;
  }
  // The language, a self-drawn field, answers as the element's own field too.
  ASSERT_TRUE(general->Retorna_Val_Campo(kPropCampoIdioma, v));
  // The field gives the name of the language in force, not its index.
  EXPECT_STREQ(v.texto.c_str(), "English");
}

TEST_F(PropertiesTest, SecretsStayInAnOwnerOnlyFile) {
  Arranca();
  DString error;
  TElementoGPS* general = engine_->Visor()->GetConfigManager(0, "general", error);
  ASSERT_NE(general, nullptr);
  TValCampo clave;
  clave.texto = "k3y-Zebra-91";
  ASSERT_TRUE(engine_->Modifica_Campo_Global3(general, kPropCampoClaveTeselas, clave, error)) << error.c_str();
  const std::string archivo = AppData() + "/secrets.cfg";
  // The word struct is needed because the function called below has the same name as the type.
  struct stat st {};
  ASSERT_EQ(::stat(archivo.c_str(), &st), 0);
  // The mask drops the bits that give the file type and leaves the permissions: read and write for
  // the owner, nothing for the others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_NE(LeeArchivo(archivo).find("k3y-Zebra-91"), std::string::npos);
  // The settings are saved first so that the search looks through a file written after the key was
  // set.
  ASSERT_TRUE(TConfigStore::Global().SaveDefault(&error)) << error.c_str();
  EXPECT_EQ(LeeArchivo(AppData() + "/brevane.cfg").find("k3y-Zebra-91"), std::string::npos);
  // The write is journalled like any other, but with a placeholder where the value would be.
  EXPECT_FALSE(Journal("k3y-Zebra-91"));
  EXPECT_TRUE(Journal("<hidden>"));
  // Read back after the cache is dropped; a line break is refused.
  TSecretos::Global().Olvida();
  TValCampo v;
  ASSERT_TRUE(general->ValorCampo(kPropCampoClaveTeselas, v, true));
  EXPECT_STREQ(v.texto.c_str(), "k3y-Zebra-91");
  // The file holds one key=value entry to a line, so a value with a line break would add a second
  // entry of its own, here b=c.
  clave.texto = "a\nb=c";
  EXPECT_FALSE(engine_->Modifica_Campo_Global3(general, kPropCampoClaveTeselas, clave, error));
  EXPECT_EQ(LeeArchivo(archivo).find("b=c"), std::string::npos);
}

TEST_F(PropertiesTest, ASecretsFileThatOthersCouldReadOrSwapIsRefusedAndKept) {
  namespace fs = std::filesystem;
  // The test writes the file itself before the engine has stored a secret, so the folder has to
  // exist first.
  fs::create_directories(AppData());
  const std::string archivo = AppData() + "/secrets.cfg";
  const std::string otro = AppData() + "/elsewhere.cfg";
  const std::string texto = "tiles.key=k3y-Zebra-91\n";
  // Each case creates the file in one unacceptable state and gives the reason expected in the log,
  // the journal and the error of a write.
  const struct {
    const char* what;
    std::function<void()> make;
    const char* reason;
  } cases[] = {
      {"readable by others", [&] { Escribe(archivo, texto); fs::permissions(archivo, fs::perms(0644)); },
       "others may read or write it (mode 0644, 0600 is needed)"},
      {"writable by the group", [&] { Escribe(archivo, texto); fs::permissions(archivo, fs::perms(0620)); },
       "others may read or write it (mode 0620, 0600 is needed)"},
      {"a symbolic link",
       [&] {
         // The target has the right contents and permissions, so the only reason left for refusing
         // it is the link.
         Escribe(otro, texto);
         fs::permissions(otro, fs::perms(0600));
         fs::create_symlink(otro, archivo);
       },
       "it is a symbolic link"},
      {"a folder", [&] { fs::create_directory(archivo); }, "it is not a regular file"},
      {"a sparse 100 MB file",
       [&] {
         Escribe(archivo, texto);
         fs::permissions(archivo, fs::perms(0600));
         // The size becomes 100 * 2^20 = 104857600 bytes, a hundred times the limit. The
         // permissions are correct, so only the size is at fault.
         fs::resize_file(archivo, 100u << 20);
       },
       "it is larger than 1048576 bytes"},
  };
  for (const auto& c : cases) {
    // The case before may have left a file, a link or a folder. For a link this removes the link
    // itself and not its target, which is compared at the end.
    fs::remove_all(archivo);
    c.make();
    // Without dropping the cache, Get could answer from memory and never look at the file. The
    // journal is cleared too, so that the line found comes from this case.
    TSecretos::Global().Olvida();
    TEngineJournal::Global().Clear();
    EXPECT_STREQ(TSecretos::Global().Get("tiles.key").c_str(), "") << c.what;
    const std::string line = "Secrets file " + archivo + " not used: " + c.reason;
    EXPECT_TRUE(Journal(line.c_str())) << c.what;
    EXPECT_NE(LeeArchivo(AppData() + "/engine.log").find(line), std::string::npos) << c.what;
    DString error;
    // A write is refused for the same reason as a read, so it does not replace a file it would not
    // read.
    EXPECT_FALSE(TSecretos::Global().Set("tiles.key", "new", error)) << c.what;
    EXPECT_NE(std::string(error.c_str()).find(c.reason), std::string::npos) << error.c_str();
    // The link must still be a link after the failed write, and in the other cases none may have
    // appeared.
    EXPECT_EQ(fs::is_symlink(archivo), std::string(c.what) == "a symbolic link") << c.what;
  }
  // Nothing was written through the link either: the file it pointed to has its first contents.
  EXPECT_EQ(LeeArchivo(otro), texto);
  // The same file, owner-only, is read.
  fs::remove_all(archivo);
  Escribe(archivo, texto);
  fs::permissions(archivo, fs::perms(0600));
  // The refusal of the last case may be cached, so it is dropped before the good file is read.
  TSecretos::Global().Olvida();
  EXPECT_STREQ(TSecretos::Global().Get("tiles.key").c_str(), "k3y-Zebra-91");
}

TEST_F(PropertiesTest, NeighboursFollowTheParentsOrder) {
  TElementoGPS carpeta(TElementoGPS::kTipoCarpeta, "Folder");
  TBaliza* a = new TBaliza("A", TPuntoCoord());
  TBaliza* b = new TBaliza("B", TPuntoCoord());
  TBaliza* c = new TBaliza("C", TPuntoCoord());
  // The order of adding is the order of the children, and so the order in which neighbours are
  // found.
  carpeta.AnyadeHijo(a);
  carpeta.AnyadeHijo(b);
  carpeta.AnyadeHijo(c);
  // For each child: its place as text, whether it has a neighbour on each side, and the neighbours
  // themselves, null at the ends.
  struct Caso {
    TElementoGPS* e;
    const char* posicion;
    bool anterior, siguiente;
    TElementoGPS *antes, *despues;
  };
  const Caso casos[] = {{a, "1/3", false, true, nullptr, b}, {b, "2/3", true, true, a, c}, {c, "3/3", true, false, b, nullptr}};
  for (const Caso& k : casos) {
    DString pos;
    bool anterior = false, siguiente = false;
    EXPECT_TRUE(engine_->ElementoGPS_Siguientes_Info(k.e, pos, anterior, siguiente));
    EXPECT_STREQ(pos.c_str(), k.posicion);
    EXPECT_EQ(anterior, k.anterior) << k.posicion;
    EXPECT_EQ(siguiente, k.siguiente) << k.posicion;
    // The step is -1 for the one before and 1 for the one after. The ends do not wrap round, so A
    // has nothing before it and C nothing after it.
    EXPECT_EQ(engine_->ElementoGPS_Siguiente_Elem(k.e, -1), k.antes) << k.posicion;
    EXPECT_EQ(engine_->ElementoGPS_Siguiente_Elem(k.e, 1), k.despues) << k.posicion;
  }
  // Alone, at the top, or null: no neighbours.
  TBaliza sola("Alone", TPuntoCoord());
  TElementoGPS unico(TElementoGPS::kTipoCarpeta, "One");
  TBaliza* hijo = new TBaliza("Only", TPuntoCoord());
  unico.AnyadeHijo(hijo);
  // The casts give the three pointers one common type, which the braced list needs. The cases are
  // an element without a parent, an only child and no element at all.
  for (TElementoGPS* e : {static_cast<TElementoGPS*>(&sola), static_cast<TElementoGPS*>(hijo),
                          static_cast<TElementoGPS*>(nullptr)}) {
    DString pos;
    // The flags start as true, so the call has to clear them even when it returns false.
    bool anterior = true, siguiente = true;
    EXPECT_FALSE(engine_->ElementoGPS_Siguientes_Info(e, pos, anterior, siguiente));
    EXPECT_FALSE(anterior || siguiente);
    EXPECT_EQ(engine_->ElementoGPS_Siguiente_Elem(e, 1), nullptr);
  }
  // The file request of a file field.
  TOpenFileNameZarn r;
  // A file field fills in a request with a filter for the file chooser. A field of another kind,
  // such as the name, is refused.
  EXPECT_TRUE(engine_->GetOpenDataCampo(a, kPropCampoFoto, r));
  EXPECT_FALSE(r.filtro.IsEmpty());
  EXPECT_FALSE(engine_->GetOpenDataCampo(a, kCampoNombre, r));
}
