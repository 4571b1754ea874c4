// Data fields: the empty value, catalogue names and units, values from the engine state, the
// catalogue defaults and a scenario, the speed-excess rule, unit conversions, the field offers
// of the data-field editors.
#include <cmath>
#include <vector>

#include "EngineFixture.h"
#include "engine/Propiedades.h"

namespace {

class FieldsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Arranca();
  }
  TValCampo Read(TEnumCampo f, bool* found = nullptr) {
    TValCampo v;
    const bool ok = engine_->Retorna_Val_Campo_Global(f, v, false, false);
    if (found) *found = ok;
    return v;
  }
};

TEST(TValCampoTest, ANewValueIsSafelyEmpty) {
  TValCampo v;
  EXPECT_EQ(v.numero, 0);
  EXPECT_TRUE(v.texto.IsEmpty());
  EXPECT_EQ(v.unidad, TUnidades::kNinguna);
  EXPECT_EQ(v.aviso, 0);
  EXPECT_EQ(v.objeto, nullptr);
  EXPECT_FALSE(v.tieneObjeto);
  EXPECT_EQ(v.bitmap, nullptr);
  v.texto = "x";
  v.aviso = 1;
  v.Reset();
  EXPECT_TRUE(v.texto.IsEmpty());
  EXPECT_EQ(v.aviso, 0);
}

TEST_F(FieldsTest, NamesAbbreviationsMagnitudesAndUnitsComeFromTheCatalogue) {
  DString t;
  const struct {
    TEnumCampo f;
    const char *longName, *shortName, *abbr, *unit;
    int32_t magnitude;
  } cases[] = {
      {21, "Speed", "Speed", "SPD", "km/h", kMagVelocidad},
      {300, "Next manoeuvre distance", "Next", "NXT", "km", kMagDistancia},
      {41, "Altitude", "Altitude", "ALT", "m", kMagAltitud},
      {47, "Heading", "Heading", "HDG", "\xC2\xBA", kMagAngulo},
      {98, "Battery", "Battery", "BAT", "%", kMagPorcentaje},
      {19, "Position", "Position", "POS", "", kMagTexto},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Nombre_Campo(c.f, t, 1));
    EXPECT_STREQ(t.c_str(), c.longName);
    EXPECT_TRUE(Nombre_Campo(c.f, t, 2));
    EXPECT_STREQ(t.c_str(), c.shortName);
    EXPECT_TRUE(Abreviacion_Campo(c.f, t));
    EXPECT_STREQ(t.c_str(), c.abbr);
    Str_Unidad_Campo(c.f, t);
    EXPECT_STREQ(t.c_str(), c.unit) << c.f;
    EXPECT_EQ(Magnitud_Campo(c.f), c.magnitude);
  }
  EXPECT_FALSE(Nombre_Campo(99999, t, 1));
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_EQ(Magnitud_Campo(-5), kMagNinguna);
  // The magnitude and unit names the chart caption uses.
  EXPECT_STREQ(TUnidades::Nombre_Mag(Magnitud_Campo(14)).c_str(), "Altitude");
  EXPECT_STREQ(TUnidades::Nombre_Unidad_Mag(Magnitud_Campo(6)).c_str(), "km");
  EXPECT_STREQ(TUnidades::Nombre_Unidad(TUnidades::Unidad_Por_Defecto(kMagVelocidad), 1).c_str(), "kilometres per hour");
}

TEST_F(FieldsTest, ValuesComeFromTheCatalogueTheEngineStateAndTheScenario) {
  bool found = false;
  TValCampo v = Read(98, &found);  // a desktop on mains
  EXPECT_TRUE(found);
  EXPECT_EQ(v.numero, -100);
  EXPECT_STREQ(v.texto.c_str(), "AC");
  EXPECT_STREQ(Read(19).texto.c_str(), "No position");
  EXPECT_EQ(Read(351).numero, -1);
  EXPECT_EQ(Read(348).numero, 0);
  // Without a route there is no next manoeuvre and no destination: their distances read
  // "--" alike, and the direction is no angle (the go-to arrow draws nothing).
  for (TEnumCampo none : {300, 15}) EXPECT_STREQ(Read(none).texto.c_str(), "--") << none;
  EXPECT_LT(Read(313).numero, -360);
  EXPECT_EQ(Read(86).texto.Strlen(), 5);  // "HH:MM"

  // The engine's own work sets live values; the position answers field 19.
  TValCampo live;
  FormateaValorCampo(kMagVelocidad, 48.6, live);
  engine_->Valores().SetVivo(21, live);
  v = Read(21);
  EXPECT_DOUBLE_EQ(v.numero, 48.6);
  EXPECT_STREQ(v.texto.c_str(), "49");
  EXPECT_EQ(v.unidad, TUnidades::kKmh);
  engine_->SetPosicionActual(TPuntoCoord(-28.0, 46.0), true);
  EXPECT_STREQ(Read(19).texto.c_str(), "46.00000, -28.00000");

  // Any field can be set by a scenario, one the catalogue lacks included.
  DString error;
  ASSERT_TRUE(engine_->AplicaEscenario(R"({"fields": {"21": {"value": 61, "unit": 1, "warning": 1},
      "99": {"value": 50}, "348": {"value": 3}, "5000": {"text": "extra"}, "355": {"object": "track"}}})",
                                       error))
      << error.c_str();
  v = Read(21);
  EXPECT_EQ(v.numero, 61);
  EXPECT_STREQ(v.texto.c_str(), "61");
  EXPECT_EQ(v.aviso, 1);
  EXPECT_EQ(Read(348).numero, 3);
  EXPECT_STREQ(Read(5000, &found).texto.c_str(), "extra");
  EXPECT_TRUE(found);
  v = Read(355);
  EXPECT_TRUE(v.tieneObjeto);
  EXPECT_EQ(v.objeto, engine_->Pueblo().Track());
}

TEST_F(FieldsTest, Field352IsTheSpeedAboveTheAlertLimit) {
  const struct {
    const char* scenario;
    double excess;
  } cases[] = {
      {R"({"fields": {"21": {"value": 61}, "99": {"value": 50}}})", 11},
      {R"({"fields": {"21": {"value": 50}, "99": {"value": 50}}})", 0},
      {R"({"fields": {"21": {"value": 40}, "99": {"value": 50}}})", 0},
      {R"({"fields": {"21": {"value": 90}, "99": {"value": 0}}})", 0},  // no limit known
      {R"({"fields": {"21": {"value": 61}, "99": {"value": 50}}, "settings": {"speed.alertMargin": 5}})", 6},
      // Over means over what the texts show: a speed that reads as the limit is not over it.
      {R"({"fields": {"21": {"value": 60.0000001}, "99": {"value": 60}}, "settings": {"speed.alertMargin": 0}})", 0},
      {R"({"fields": {"21": {"value": 60.4}, "99": {"value": 60}}, "settings": {"speed.alertMargin": 0}})", 0},
      {R"({"fields": {"21": {"value": 60.6}, "99": {"value": 60}}, "settings": {"speed.alertMargin": 0}})", 1},
      {R"({"fields": {"21": {"value": 65.4}, "99": {"value": 60}}, "settings": {"speed.alertMargin": 5}})", 0},
      {R"({"fields": {"21": {"value": 66}, "99": {"value": 60}}, "settings": {"speed.alertMargin": 5}})", 1},
  };
  for (const auto& c : cases) {
    DString error;
    ASSERT_TRUE(engine_->AplicaEscenario(c.scenario, error)) << error.c_str();
    const TValCampo v = Read(352);
    EXPECT_DOUBLE_EQ(v.numero, c.excess) << c.scenario;
    EXPECT_EQ(v.aviso, c.excess > 0 ? 1 : 0) << c.scenario;
  }
}

TEST_F(FieldsTest, UnknownFieldsAnswerFalseWithAnEmptyValueAndReadsAreJournaledOnRequest) {
  TValCampo v;
  v.texto = "left over";
  v.aviso = 1;
  EXPECT_FALSE(engine_->Retorna_Val_Campo_Global(99999, v));
  EXPECT_TRUE(v.texto.IsEmpty());
  EXPECT_EQ(v.aviso, 0);
  EXPECT_FALSE(engine_->Retorna_Val_Campo_Global(-1, v));
  EXPECT_FALSE(engine_->Retorna_Val_Campo_Global(314, v));  // known, but nothing to show yet
  EXPECT_FALSE(Journal("field 21"));
  TEngineJournal::Global().SetDetail(TEngineJournal::kLecturasCampo);
  engine_->Retorna_Val_Campo_Global(98, v, true, false);
  EXPECT_TRUE(Journal("field 98 (true, false) -> true \"AC\""));
}

TEST_F(FieldsTest, UnitsFollowTheUnitSystemSetting) {
  int32_t unit = 0;
  DString text;
  const struct {
    int32_t system;
    double metres;
    const char* text;
    int32_t unit;
  } cases[] = {
      {0, 850, "850 m", TUnidades::kMetros},   {0, 1234, "1.2 km", TUnidades::kKm},
      {1, 100, "328 ft", TUnidades::kPies},    {1, 3218.688, "2.0 mi", TUnidades::kMillas},
      {2, 100, "100 m", TUnidades::kMetros},   {2, 3704, "2.0 nmi", TUnidades::kMillasNauticas},
  };
  for (const auto& c : cases) {
    engine_->Config().sistemaUnidades.SetValor(c.system);
    TUnidades::Convierte_a_Longitud_Oportuna(c.metres, unit, text, true, 1, true);
    EXPECT_STREQ(text.c_str(), c.text);
    EXPECT_EQ(unit, c.unit);
  }
  EXPECT_EQ(TUnidades::Convierte_a_Longitud_Oportuna(std::nan(""), unit, text, true, 1, true), 0);
  EXPECT_TRUE(text.IsEmpty());
  engine_->Config().sistemaUnidades.SetValor(1);
  EXPECT_EQ(TUnidades::Unidad_Por_Defecto(kMagVelocidad), TUnidades::kMph);
  TValCampo v;
  ASSERT_TRUE(engine_->Retorna_Val_Campo_Global(300, v));  // the catalogue's default, in miles now
  EXPECT_EQ(v.unidad, TUnidades::kPies);
  DString unitName;
  Str_Unidad_Campo(21, unitName);
  EXPECT_STREQ(unitName.c_str(), "mph");
}

// Whatever a distance rounds to, the text names the unit of the number it shows: the number
// read back in that unit is the distance (to the rounding), and a value's unit as a page shows
// it (Str_Unidad_Valor_Campo) is the same unit. Around each change of unit and far from it.
TEST_F(FieldsTest, EveryDistanceShowsTheUnitOfItsNumber) {
  const struct {
    int32_t system;
    double metres;
    const char* text;
  } cases[] = {
      {0, 0, "0 m"},           {0, 21, "21 m"},          {0, 708, "708 m"},        {0, 875.4, "875 m"},
      {0, 999.4, "999 m"},     {0, 999.6, "1.0 km"},     {0, 1000, "1.0 km"},      {0, 1049, "1.0 km"},
      {0, 8000, "8.0 km"},     {0, -999.7, "-1.0 km"},   {1, 100, "328 ft"},       {1, 160.5, "527 ft"},
      {1, 160.9, "0.1 mi"},   {1, 161, "0.1 mi"},       {2, 185, "185 m"},        {2, 185.2, "0.1 nmi"},
  };
  const double metresPer[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1000, 0.3048, 1609.344, 1852};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.metres);
    engine_->Config().sistemaUnidades.SetValor(c.system);
    int32_t unit = 0;
    DString text;
    const double number = TUnidades::Convierte_a_Longitud_Oportuna(c.metres, unit, text, true, 1, true);
    EXPECT_STREQ(text.c_str(), c.text);
    ASSERT_GE(unit, TUnidades::kMetros);
    ASSERT_LE(unit, TUnidades::kMillasNauticas);
    const double step = unit == TUnidades::kMetros || unit == TUnidades::kPies ? 1 : 0.1;
    EXPECT_NEAR(number * metresPer[unit], c.metres, step / 2 * metresPer[unit] + 1e-9);
    // The value of a distance field and the unit shown beside it.
    TValCampo v;
    FormateaValorCampo(kMagDistancia, c.metres, v);
    DString shown;
    EXPECT_TRUE(Str_Unidad_Valor_Campo(kCampoLongitud, v, shown));
    EXPECT_STREQ((DString(v.texto) << " " << shown).c_str(), c.text);
  }
  engine_->Config().sistemaUnidades.SetValor(0);
  // Values without a unit of their own (a speed, a time) show the field's.
  TValCampo speed;
  FormateaValorCampo(kMagVelocidad, 40, speed);
  DString shown;
  EXPECT_TRUE(Str_Unidad_Valor_Campo(21, speed, shown));
  EXPECT_STREQ(shown.c_str(), "km/h");
  speed.unidad = TUnidades::kNinguna;
  EXPECT_TRUE(Str_Unidad_Valor_Campo(21, speed, shown));
  EXPECT_STREQ(shown.c_str(), "km/h");
}

}  // namespace

TEST_F(FieldsTest, TheFieldOffersNameCataloguedFieldsAndGroupTheMovingMapsOffer) {
  TCampos offer;
  offer.Add(999);  // emptied first
  Set_Campos_Disponibles_MovingMap(offer, 3);
  ASSERT_GT(offer.Count(), 0);
  EXPECT_NE(*offer.At(0), 999);
  // Every field has a name and a titled group; a group's fields follow one another.
  std::vector<int32_t> groupsSeen;
  for (int32_t i = 0; i < offer.Count(); i++) {
    const TEnumCampo field = *offer.At(i);
    DString name;
    EXPECT_TRUE(Nombre_Campo(field, name, 1)) << field;
    const int32_t group = Grupo_Campo(field);
    EXPECT_FALSE(TDatosCampo::GetDescripcionGrupo(group).IsEmpty()) << field;
    if (groupsSeen.empty() || groupsSeen.back() != group) {
      for (int32_t seen : groupsSeen) EXPECT_NE(seen, group) << "group " << group << " split";
      groupsSeen.push_back(group);
    }
  }
  EXPECT_GE(groupsSeen.size(), 2u);
  EXPECT_EQ(Grupo_Campo(700), 0);  // not offered
  EXPECT_TRUE(TDatosCampo::GetDescripcionGrupo(0).IsEmpty());
  // The single-variable lists: a setting of their own each (401's is the map's data bar, item
  // 0 of the layout, and it offers every field the bar may hold), every field named.
  struct Pair {
    int32_t command;
    int32_t kind;
    TstringConfig* setting;
  };
  TConfig& config = engine_->Config();
  const Pair pairs[] = {{401, -1, nullptr},                     {2634, 0, &config.camposElemento},
                        {2634, 26, &config.camposElemento},    {2634, 17, &config.camposElementoTrack},
                        {2634, 5, &config.camposElementoOtros}};
  for (const Pair& p : pairs) {
    const TCampos* fields = nullptr;
    TstringConfig* setting = nullptr;
    engine_->GetSeleccionCampos(p.command, p.kind, &fields, &setting);
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(setting, p.setting) << p.command << " " << p.kind;
    EXPECT_GT(fields->Count(), 0);
    if (p.command == 401) {
      TCampos offer;
      Set_Campos_Disponibles_MovingMap(offer, 3);
      EXPECT_EQ(fields->Count(), offer.Count());
    }
    for (int32_t i = 0; i < fields->Count(); i++) {
      DString name;
      EXPECT_TRUE(Nombre_Campo(*fields->At(i), name, 1)) << *fields->At(i);
    }
  }
}

TEST_F(FieldsTest, NamesFollowTheLanguageInForceAndFallBackToTheCatalogue) {
  // The first language's names are the catalogue's, every one of them.
  for (int32_t i = 0; i < TCatalogoCampos::Global().Count(); i++) {
    const TDefCampo& d = TCatalogoCampos::Global().At(i);
    DString name, shortName, abbr;
    Nombre_Campo(d.numero, name, 1);
    Nombre_Campo(d.numero, shortName, 2);
    Abreviacion_Campo(d.numero, abbr);
    EXPECT_TRUE(name == d.nombre && shortName == d.nombreCorto && abbr == d.abreviacion) << d.numero;
  }
  const struct {
    int32_t language;
    TEnumCampo f;
    const char *longName, *shortName, *abbr;
  } cases[] = {
      {1, 21, "Velocidad", "Vel.", "VEL"},
      {1, 300, "Distancia a la maniobra", "Pr\xC3\xB3xima", "PR\xC3\x93X"},
      {2, 21, "\xD7\x9E\xD7\x94\xD7\x99\xD7\xA8\xD7\x95\xD7\xAA", "\xD7\x9E\xD7\x94\xD7\x99\xD7\xA8\xD7\x95\xD7\xAA",
       "\xD7\x9E\xD7\x94\xD7\x99\xD7\xA8\xD7\x95\xD7\xAA"},
      {2, 300, "\xD7\x9E\xD7\xA8\xD7\x97\xD7\xA7 \xD7\x9C\xD7\xAA\xD7\x9E\xD7\xA8\xD7\x95\xD7\x9F \xD7\x94\xD7\x91\xD7\x90",
       "\xD7\x94\xD7\x91\xD7\x90", "\xD7\x94\xD7\x91\xD7\x90"},
      {2, 330, "\xD7\x9E\xD7\xA6\xD7\x91 GPS", "GPS", "GPS"},
      {0, 300, "Next manoeuvre distance", "Next", "NXT"},  // and back
  };
  DString t;
  for (const auto& c : cases) {
    ASSERT_TRUE(engine_->CambiaIdioma(c.language));
    EXPECT_TRUE(Nombre_Campo(c.f, t, 1));
    EXPECT_STREQ(t.c_str(), c.longName) << c.language << " " << c.f;
    EXPECT_TRUE(Nombre_Campo(c.f, t, 2));
    EXPECT_STREQ(t.c_str(), c.shortName) << c.language << " " << c.f;
    EXPECT_TRUE(Abreviacion_Campo(c.f, t));
    EXPECT_STREQ(t.c_str(), c.abbr) << c.language << " " << c.f;
  }
  EXPECT_FALSE(Nombre_Campo(99999, t, 1));
  EXPECT_TRUE(t.IsEmpty());

  // Languages that lack names: the first language's name stands in, then the catalogue's (an
  // empty text counts as none).
  TempFolder folder("fields");
  CopiaDatos(folder);
  Escribe(folder.path() + "/languages.json", R"({"languages": ["a.json", "b.json"]})");
  Escribe(folder.path() + "/a.json", R"({"name": "A", "short": "a", "texts": {"F21": "Velocity"}})");
  Escribe(folder.path() + "/b.json", R"({"name": "B", "short": "b", "texts": {"K21": "Vel.", "N21": ""}})");
  engine_.reset(new TVelmoraEngineInterface());
  engine_->SetCarpetaDatos(folder.path().c_str());
  Arranca();
  ASSERT_TRUE(engine_->CambiaIdioma(1));
  const struct {
    TEnumCampo f;
    int32_t form;  // 1 long, 2 short, 0 the abbreviation
    const char* name;
  } fallbacks[] = {{21, 1, "Velocity"}, {21, 2, "Vel."}, {21, 0, "SPD"}, {300, 2, "Next"}, {300, 1, "Next manoeuvre distance"}};
  for (const auto& c : fallbacks) {
    EXPECT_TRUE(c.form ? Nombre_Campo(c.f, t, c.form) : Abreviacion_Campo(c.f, t));
    EXPECT_STREQ(t.c_str(), c.name) << c.f << " form " << c.form;
  }
}
