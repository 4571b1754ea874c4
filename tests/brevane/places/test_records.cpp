// The place record and list, coordinate texts, the recent-cities list, and the point at a
// course and distance.
#include <cmath>
#include <fstream>

#include "PlacesFixture.h"
#include "engine/CoordenadasTexto.h"
#include "engine/Settings.h"
#include "engine/Units.h"
#include "engine/drawing/DatosVelmora.h"

namespace {

// Builds a record with one fixed point, so two records made here differ only in what the caller
// passes or changes afterwards. A number of -1 stands for no house number, the value Reset() also
// leaves.
TGeoCode Lugar(int32_t kind, const char* name, const char* city = "", const char* street = "", int32_t number = -1) {
  TGeoCode g;
  g.tipo = kind;
  g.nombre = name;
  g.ciudad = city;
  g.calle = street;
  g.numero = number;
  g.punto = TPuntoCoord(-28.0, 46.0);
  return g;
}

std::vector<std::string> NombresLista(const TListaGeoCodes& l) {
  std::vector<std::string> out;
  for (int i = 0; i < l.Count(); i++) out.push_back(l.At(i)->nombre.c_str());
  return out;
}

}  // namespace

TEST(GeoCodeTest, EqualityCopyResetAndTexts) {
  TGeoCode a = Lugar(8, "Old Chapel", "Kestrelhaven", "Chapel Lane", 12);
  a.detalle = "detail";
  TGeoCode b = a;
  EXPECT_TRUE(a == b);
  b.detalle = "other detail";  // not part of the comparison
  EXPECT_TRUE(a == b);
  struct Change {
    const char* what;
    void (*apply)(TGeoCode&);
  };
  // Each entry alters one compared field. The point moves by only 0.000001 degrees of latitude,
  // about 11 cm, so the comparison must not round positions even that finely.
  const Change changes[] = {
      {"kind", [](TGeoCode& g) { g.tipo = 5; }},
      {"name", [](TGeoCode& g) { g.nombre = "New Chapel"; }},
      {"city", [](TGeoCode& g) { g.ciudad = "Orrin Ferry"; }},
      {"street", [](TGeoCode& g) { g.calle = "Mill Row"; }},
      {"number", [](TGeoCode& g) { g.numero = 14; }},
      {"point", [](TGeoCode& g) { g.punto.y += 1e-6; }},
  };
  // Every change is applied to a fresh copy of the record, so an inequality can come only from the
  // field named in the failure message.
  for (const Change& c : changes) {
    TGeoCode d = a;
    c.apply(d);
    EXPECT_FALSE(a == d) << c.what;
  }
  // The name wins here although the record also has a street and a number. The address is used
  // only when the name is empty, as the next record shows.
  EXPECT_STREQ(a.A_StrCurt().c_str(), "Old Chapel");
  TGeoCode street = Lugar(1, "", "Kestrelhaven", "Chapel Lane", 12);
  EXPECT_STREQ(street.A_StrCurt().c_str(), "Chapel Lane 12");
  TGeoCode bare = Lugar(2, "");
  // A place without a name or an address is its point, in the coordinate format in force
  // (decimal degrees without settings).
  EXPECT_STREQ(bare.A_StrCurt().c_str(), "46.00000, -28.00000");
  a.Reset();
  EXPECT_EQ(a.tipo, 0);
  EXPECT_TRUE(a.nombre.IsEmpty());
  EXPECT_EQ(a.distancia, -1);
  EXPECT_EQ(a.numero, -1);
  // Symbols by kind; a point of interest by its category.
  TGeoCode home = Lugar(5, "Home");
  EXPECT_STREQ(home.CalculaSimbolo().c_str(), "lugar_casa");
  TGeoCode poi = Lugar(3, "Fuel");
  poi.categoria = 4613;
  EXPECT_STREQ(poi.CalculaSimbolo().c_str(), "poi_4613");
  EXPECT_STREQ(poi.GetNombreBitmap().c_str(), "poi_4613");
  // Every symbol a place can name is one of the engine's bitmaps.
  for (int32_t kind : {1, 2, 3, 4, 5, 7, 8, 10}) {
    // The symbol is turned into a file name under the engine's data directory, so a kind whose
    // symbol has no .svg there fails with the path. Only opening the file is tested, not its
    // content.
    TGeoCode g = Lugar(kind, "");
    const std::string file = std::string(ONDREL_ENGINE_DATA) + "/bitmaps/" + g.CalculaSimbolo().c_str() + ".svg";
    EXPECT_TRUE(std::ifstream(file).good()) << file;
  }
}

TEST(GeoCodeTest, CoordinateTexts) {
  struct Case {
    TPuntoCoord p;
    int32_t format;
    const char* text;
  };
  // Points are built as longitude, latitude, but the texts put latitude first. 46.002 gives 0.002
  // x 60 = 0.120 minutes. 179.99999999 gives 59.9999994 minutes, which would round to 60.000 and
  // so must become 180 degrees and 00.000. The literals are split after \xBA because a hex escape
  // would otherwise swallow the digits that follow it.
  const Case cases[] = {
      {TPuntoCoord(-28.0, 46.002), kFormatoGradosMinutos, "46\xC2\xBA" "00.120'N 028\xC2\xBA" "00.000'W"},
      {TPuntoCoord(2.5, -33.25), kFormatoGradosMinutos, "33\xC2\xBA" "15.000'S 002\xC2\xBA" "30.000'E"},
      // minutes carry into the degree
      {TPuntoCoord(179.99999999, 0), kFormatoGradosMinutos, "00\xC2\xBA" "00.000'N 180\xC2\xBA" "00.000'E"},
      {TPuntoCoord::Ninguno(), kFormatoGradosMinutos, ""},
      {TPuntoCoord(200, 0), kFormatoGradosMinutos, ""},
      {TPuntoCoord(std::nan(""), 0), kFormatoGradosMinutos, ""},
      // Decimal degrees, as a position reads in a list row.
      {TPuntoCoord(-28.0, 46.002), kFormatoGrados, "46.00200, -28.00000"},
      {TPuntoCoord(2.5, -33.25), kFormatoGrados, "-33.25000, 2.50000"},
      {TPuntoCoord::Ninguno(), kFormatoGrados, ""},
      {TPuntoCoord(200, 0), kFormatoGrados, ""},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(c.p.Coord_a_String(c.format).c_str(), c.text) << c.p.x << "," << c.p.y << " format " << c.format;
  // Without a configuration the default format is decimal degrees.
  EXPECT_STREQ(TPuntoCoord(-28.0, 46.002).Coord_a_String().c_str(), "46.00200, -28.00000");
  // The "none" latitude is enough by itself, even with a longitude of 0. A default-constructed
  // point does not count as none, so the two must not be interchanged.
  EXPECT_TRUE(TPuntoCoord(0, 2147483647).EsNinguno());
  EXPECT_FALSE(TPuntoCoord().EsNinguno());
}

TEST(GeoCodeTest, ListOperations) {
  TListaGeoCodes l;
  l.Anyade(Lugar(8, "\xC3\xA9" "cluse"));  // écluse
  l.Anyade(Lugar(8, "Zephyr"));
  l.Anyade(Lugar(8, "apple"));
  l.Anyade(Lugar(8, "Eagle"));
  l.Anyade(Lugar(5, "Home"));
  // Plain byte order would put "apple" after "Zephyr" and the accented name last of all. The kind
  // 5 entry was added last and still has to come first.
  l.Sort_By(0);
  // Home first, then without regard to case or accents.
  EXPECT_EQ(NombresLista(l), (std::vector<std::string>{"Home", "apple", "Eagle", "\xC3\xA9" "cluse", "Zephyr"}));
  // The entry arrives as kind 1 and is stored as kind 5 at index 0. It takes the place of the
  // existing home, so the count stays at 5.
  l.Anyade_Home(Lugar(1, "New home"));
  EXPECT_EQ(l.Count(), 5);
  EXPECT_EQ(l.At(0)->tipo, 5);
  EXPECT_STREQ(l.At(0)->nombre.c_str(), "New home");
  EXPECT_EQ(l.IndiceHome(), 0);
  // Swapping puts "Eagle" at index 1 and "apple" at index 2. The removal that follows therefore
  // drops "Eagle" and leaves four entries.
  EXPECT_TRUE(l.Swap(1, 2));
  EXPECT_STREQ(l.At(1)->nombre.c_str(), "Eagle");
  l.RemoveAndDelete(1);
  EXPECT_EQ(l.Count(), 4);
  // Distance and time texts.
  struct Texts {
    double metres, seconds;
    const char* distance;
    const char* time;
  };
  // One decimal is shown at 12.4 km and none at 123 km. 3900 s is 65 minutes, told as one hour and
  // a two-digit 05. The unmeasured value -1 yields an empty text, yet the call still returns true.
  const Texts texts[] = {
      {850, 30, "850 m", "30 s"},      {12400, 420, "12.4 km", "7 min"},
      {123456, 3900, "123 km", "1 h 05 min"}, {-1, -1, "", ""},
  };
  for (const Texts& t : texts) {
    l.At(0)->distancia = t.metres;
    l.At(0)->segundos = t.seconds;
    DString d, s;
    EXPECT_TRUE(l.FormateaDistancia(0, d));
    EXPECT_TRUE(l.FormateaTiempo(0, s));
    EXPECT_STREQ(d.c_str(), t.distance);
    EXPECT_STREQ(s.c_str(), t.time);
  }
  DString out;
  // False is kept for an index outside the list, either past the end or negative, unlike a missing
  // measurement, which is a success with an empty text.
  EXPECT_FALSE(l.FormateaDistancia(9, out));
  EXPECT_FALSE(l.FormateaTiempo(-1, out));
}

// The lists' distances (itinerary, recent places) are told in the unit system in force.
TEST(GeoCodeTest, ListDistancesFollowTheUnitSystem) {
  TvarConfigInt system("test.units", 0);
  // The unit system is read through a pointer to this local variable, so the setting is shared by
  // all code that formats distances until it is taken back at the end of the test.
  TUnidades::SetSistema(&system);
  // The expected texts follow from 0.3048 m to the foot, 1609.344 m to the mile and 1852 m to the
  // nautical mile: 100 m is 328.08 ft, 323000 m is 200.7 mi, shown as 201, and 12400 m is 6.695
  // nmi, shown as 6.7.
  const struct {
    int32_t system;
    double metres;
    const char* text;
  } cases[] = {
      {0, 850, "850 m"},  {0, 12400, "12.4 km"},  {0, 123456, "123 km"},
      {1, 100, "328 ft"}, {1, 12400, "7.7 mi"},   {1, 323000, "201 mi"},
      {2, 100, "100 m"},  {2, 12400, "6.7 nmi"},  {2, 323000, "174 nmi"},
  };
  TListaGeoCodes l;
  l.Anyade(Lugar(8, "Quay"));
  for (const auto& c : cases) {
    system.SetValor(c.system);
    l.At(0)->distancia = c.metres;
    DString text;
    EXPECT_TRUE(l.FormateaDistancia(0, text));
    EXPECT_STREQ(text.c_str(), c.text) << c.system << " " << c.metres;
  }
  // The pointer must be cleared before the local variable dies, or later tests would read freed
  // stack memory. The checks in the loop are EXPECT, not ASSERT, so a failure there cannot skip
  // this line.
  TUnidades::SetSistema(nullptr);
}

TEST_F(PlacesTest, RecentEntriesNewestFirstWithoutRepeats) {
  TConfigRecent recent("test.recentCities");
  // Twelve entries go into a list that keeps ten, so "City 0" and "City 1" fall out and "City 2"
  // is the oldest left.
  for (int i = 0; i < 12; i++) recent.Nuevo_Archivo(DString("City ") << i);
  EXPECT_EQ(recent.Count(), 10);
  EXPECT_STREQ(recent.Get(0).c_str(), "City 11");
  EXPECT_STREQ(recent.Get(9).c_str(), "City 2");
  // An entry already present moves to the front instead of being added again: the count stays at
  // ten and the former first entry becomes the second.
  recent.Nuevo_Archivo("City 5");
  EXPECT_EQ(recent.Count(), 10);
  EXPECT_STREQ(recent.Get(0).c_str(), "City 5");
  EXPECT_STREQ(recent.Get(1).c_str(), "City 11");
  // An empty text and one with a line break are both ignored, so "City 5" is still first.
  recent.Nuevo_Archivo("");
  recent.Nuevo_Archivo("Two\nlines");
  EXPECT_STREQ(recent.Get(0).c_str(), "City 5");
}

TEST_F(PlacesTest, PointByCourseAndDistance) {
  Arranca();
  constexpr double kPi = 3.14159265358979323846;
  // About 111195 m. The tolerance of 1e-9 degrees holds only if the engine computes on a sphere of
  // this same radius. Courses are in radians, clockwise from north.
  const double degree = 6371000.0 * kPi / 180.0;  // metres of one degree on the sphere
  TPuntoCoord to;
  // North by one degree of arc.
  ASSERT_TRUE(engine_->GetPointByCourseAndDistance(TPuntoCoord(-28.0, 46.0), to, 0.0, degree));
  EXPECT_NEAR(to.y, 47.0, 1e-9);
  EXPECT_NEAR(to.x, -28.0, 1e-9);
  // East along the equator.
  ASSERT_TRUE(engine_->GetPointByCourseAndDistance(TPuntoCoord(10.0, 0.0), to, kPi / 2, degree));
  EXPECT_NEAR(to.y, 0.0, 1e-9);
  EXPECT_NEAR(to.x, 11.0, 1e-9);
  // There (course 60 degrees, 12 km) and back (the course at arrival, turned round).
  const TPuntoCoord from(-28.0, 46.0);
  ASSERT_TRUE(engine_->GetPointByCourseAndDistance(from, to, 60 * kPi / 180, 12000));
  const double lat1 = to.y * kPi / 180, lat2 = from.y * kPi / 180, dl = (from.x - to.x) * kPi / 180;
  // This is the great-circle course from the arrival point to the start. It is not simply 60 + 180
  // degrees, because the course changes along the arc as the meridians converge. The start lies to
  // the west, so atan2 gives a negative angle, which the engine must accept as a course.
  const double back = std::atan2(std::sin(dl) * std::cos(lat2), std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dl));
  TPuntoCoord again;
  ASSERT_TRUE(engine_->GetPointByCourseAndDistance(to, again, back, 12000));
  EXPECT_NEAR(again.x, from.x, 1e-9);
  EXPECT_NEAR(again.y, from.y, 1e-9);
  EXPECT_NEAR(DistanciaMetros(from, to), 12000, 1e-3);
  // Bad input.
  EXPECT_FALSE(engine_->GetPointByCourseAndDistance(TPuntoCoord(std::nan(""), 0), to, 0, 10));
  // A negative distance is refused, not read as a step in the opposite direction.
  EXPECT_FALSE(engine_->GetPointByCourseAndDistance(from, to, 0, -1));
  EXPECT_TRUE(Journal("call GetPointByCourseAndDistance(46.000000, -28.000000, 0.000000 rad, "));
}

TEST_F(PlacesTest, NewWaypointElementAndRouteTest) {
  Arranca();
  // The caller owns the element returned, hence the unique_ptr. Kind 2 gives a waypoint, and an
  // unknown kind such as 99 gives null.
  std::unique_ptr<TElementoGPS> e(TDatos_Velmora::CreaElementoGPS(2));
  auto* w = dynamic_cast<TBaliza*>(e.get());
  ASSERT_NE(w, nullptr);
  w->SetPunto(TPuntoCoord(-28.0, 46.0));
  w->SetNombre("Pier");
  EXPECT_STREQ(w->GetSubString(0).c_str(), "Pier");
  w->SetDescripcion("End of the pier");
  // The description takes precedence over the name in this text; the name serves only while there
  // is no description.
  EXPECT_STREQ(w->GetSubString(0).c_str(), "End of the pier");
  EXPECT_EQ(w->GetPunto(), TPuntoCoord(-28.0, 46.0));
  EXPECT_EQ(TDatos_Velmora::CreaElementoGPS(99), nullptr);
  TRuta* route = RutaDeElemento(engine_->Pueblo().Ruta());
  ASSERT_NE(route, nullptr);
  TPuntoCoord last;
  ASSERT_TRUE(UltimoPuntoRuta(route, last));
  EXPECT_EQ(last, route->Puntos().back().punto);
  EXPECT_EQ(RutaDeElemento(engine_->Pueblo().Track()), nullptr);
  EXPECT_EQ(RutaDeElemento(nullptr), nullptr);
}

TEST(GeoCodeTest, HomeFromAnEntryOfTheListItself) {
  TListaGeoCodes l;
  l.Anyade(Lugar(5, "Old home"));
  l.Anyade(Lugar(8, "Harbour"));
  // The argument refers to the very record being replaced, so its content has to be copied before
  // that record is deleted.
  l.Anyade_Home(*l.At(0));  // the entry it replaces
  ASSERT_EQ(l.Count(), 2);
  EXPECT_STREQ(l.At(0)->nombre.c_str(), "Old home");
  // A kind 8 entry becomes the home as kind 5. Only the former home is replaced, so the count
  // remains 2.
  l.Anyade_Home(*l.At(1));
  EXPECT_EQ(l.Count(), 2);
  EXPECT_STREQ(l.At(0)->nombre.c_str(), "Harbour");
  EXPECT_EQ(l.At(0)->tipo, 5);
}
