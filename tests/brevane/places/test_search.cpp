// Address and name searches (Geocode_a_Coords) and reverse geocoding (Coords_a_Geocode).
#include <set>

#include "PlacesFixture.h"
#include "engine/places/DatosLugares.h"
#include "engine/places/TextoLugares.h"

namespace {

// Kind 1 makes the query a search by city, with the text taken as a prefix. Queries left at kind 0
// search place names instead.
TGeoCode ConsultaCiudad(const char* text) {
  TGeoCode q;
  q.tipo = 1;
  q.ciudad = text;
  return q;
}

}  // namespace

TEST_F(PlacesTest, OneLetterOverManyCitiesGivesTheFirstNinePlusAPlaceholderAndTheFollowingLetters) {
  ArrancaCon(R"({"villages": {"count": 250, "seed": 3, "country": 1, "centre": [-28.0, 46.0], "prefix": "Q"}})");
  TGeoCode q = ConsultaCiudad("q");
  TListaGeoCodes found;
  DString allowed;
  // The return value counts all matches, while the list is capped by the limit. With 250 matches
  // and a limit of 10, nine cities are listed and the tenth entry is the "..." placeholder.
  EXPECT_EQ(engine_->Geocode_a_Coords(q, found, 0, 10, allowed), 250);
  ASSERT_EQ(found.Count(), 10);
  EXPECT_STREQ(found.At(9)->ciudad.c_str(), "...");
  std::vector<std::string> names = Ciudades(found);
  // The placeholder goes before the order is checked: a full stop sorts before the letters, so
  // "..." at the end would break the ascending order.
  names.pop_back();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  for (int i = 0; i < 9; i++) {
    EXPECT_EQ(found.At(i)->tipo, 1);
    EXPECT_STREQ(found.At(i)->pais.c_str(), "Velmaria");
    EXPECT_GT(found.At(i)->idCiudad, 0);
  }
  // Every second letter of the 250 names, upper-cased, once; nothing else.
  std::set<std::string> expected;
  size_t bytes = 0;
  // Count, seed and prefix must equal those in the scenario above, or the expected letters would
  // come from a different set of villages.
  for (const std::string& n : NombresPueblos(250, 3, "Q")) {
    // Offset 1 is a byte offset; it skips the one-byte "Q" and lands on the character after it.
    // That character may itself be several bytes long, so sizes are summed in bytes and only for
    // characters not seen before.
    const std::string next = lugares::PrimerCaracter(lugares::Clave(n.c_str()), 1);
    if (expected.insert(next).second) bytes += next.size();
  }
  const std::string got = allowed.c_str();
  std::set<std::string> gotSet;
  // The loop advances by the byte length of each character, so an accented letter is not split
  // into two entries.
  for (size_t i = 0; i < got.size();) {
    const std::string ch = lugares::PrimerCaracter(got, i);
    gotSet.insert(ch);
    i += ch.size();
  }
  EXPECT_EQ(gotSet, expected);
  // Comparing the sets cannot reveal a repeated letter, but the total length in bytes can.
  EXPECT_EQ(got.size(), bytes);  // each character once
  EXPECT_TRUE(Journal("call Geocode_a_Coords(city \"q\""));
}

TEST_F(PlacesTest, CitySearchesByPrefix) {
  Arranca();
  struct Case {
    const char* text;
    int32_t total;
    std::vector<std::string> first;
    const char* allowed;  // null: not checked
  };
  // The last column holds the characters that can follow the typed text, in upper case: after
  // "kestrelh" only "A" leads on to a city. It is empty both when the text is already the complete
  // name and when nothing matches.
  const Case cases[] = {
      // Two cities of one name, told apart by their qualifier.
      {"Kestrelhaven", 2, {"Kestrelhaven", "Kestrelhaven"}, ""},
      {"kestrelh", 2, {"Kestrelhaven", "Kestrelhaven"}, "A"},
      // Accents count: "É" finds the accented names only, in either case.
      {"\xC3\xA9ss", 1, {"\xC3\x89ssaro"}, "A"},
      {"Ess", 0, {}, ""},
      // A dead end.
      {"Kestrelhavenx", 0, {}, ""},
      {"Sainte-Val\xC3\xA9", 1, {"Sainte-Val\xC3\xA9rie"}, "R"},
  };
  for (const Case& c : cases) {
    TGeoCode q = ConsultaCiudad(c.text);
    TListaGeoCodes found;
    DString allowed;
    EXPECT_EQ(engine_->Geocode_a_Coords(q, found, 0, 10, allowed), c.total) << c.text;
    EXPECT_EQ(Ciudades(found), c.first) << c.text;
    if (c.allowed) {
      EXPECT_STREQ(allowed.c_str(), c.allowed) << c.text;
    }
  }
  // The two Kestrelhavens carry qualifier, region and country.
  TGeoCode q = ConsultaCiudad("Kestrelhaven");
  TListaGeoCodes found;
  DString allowed;
  engine_->Geocode_a_Coords(q, found, 0, 10, allowed);
  ASSERT_EQ(found.Count(), 2);
  // A set is compared, so this check does not depend on which of the two namesakes comes first.
  std::set<std::string> qualifiers{found.At(0)->calificadorCiudad.c_str(), found.At(1)->calificadorCiudad.c_str()};
  EXPECT_EQ(qualifiers, (std::set<std::string>{"Harbour", "Upland"}));
  EXPECT_STREQ(found.At(0)->region.c_str(), "Westmark");
  // One letter of the demo data matches more than ten cities (the villages).
  TGeoCode one = ConsultaCiudad("B");
  TListaGeoCodes many;
  // Only a lower bound is checked, as the exact number depends on the villages in the demo data.
  // More than ten matches is enough to force the placeholder into the tenth place.
  EXPECT_GT(engine_->Geocode_a_Coords(one, many, 0, 10, allowed), 10);
  EXPECT_STREQ(many.At(9)->ciudad.c_str(), "...");
  // An accented first letter among the villages too.
  TGeoCode acc = ConsultaCiudad("\xC3\x89");
  TListaGeoCodes accented;
  EXPECT_GT(engine_->Geocode_a_Coords(acc, accented, 0, 10, allowed), 1);
  for (const std::string& n : Ciudades(accented))
    if (n != "...") {
      // The accented capital takes two bytes in UTF-8, so two bytes are compared. The placeholder
      // is left out above because it does not begin with them.
      EXPECT_EQ(n.compare(0, 2, "\xC3\x89"), 0) << n;
    }
}

TEST_F(PlacesTest, StreetAndCrossingSearches) {
  Arranca();
  TGeoCode city = ConsultaCiudad("Kestrelhaven");
  TListaGeoCodes cities;
  DString allowed;
  engine_->Geocode_a_Coords(city, cities, 0, 10, allowed);
  ASSERT_GE(cities.Count(), 1);
  // The whole city record is copied, not just its name, because two cities are called
  // Kestrelhaven. The street queries below start from this copy and so stay within the Harbour
  // one; "Ferry" finds nothing there.
  TGeoCode place = *cities.At(0);
  ASSERT_STREQ(place.calificadorCiudad.c_str(), "Harbour");  // the town itself (id 1)

  struct Case {
    const char* street;
    int32_t total;
    std::vector<std::string> streets;
    const char* allowed;
  };
  // An empty street lists all the streets of the town. Market Street and Mill Row share their
  // initial, so five streets offer only four letters, and typing "m" then offers their second
  // letters, A and I.
  const Case streets[] = {
      {"", 5, {"Chapel Lane", "Harbour Street", "Lighthouse Road", "Market Street", "Mill Row"}, "CHLM"},
      {"m", 2, {"Market Street", "Mill Row"}, "AI"},
      {"Mill Row", 1, {"Mill Row"}, ""},
      {"Ferry", 0, {}, ""},  // a street of the other town
  };
  for (const Case& c : streets) {
    TGeoCode q = place;
    q.calle = c.street;
    TListaGeoCodes found;
    EXPECT_EQ(engine_->Geocode_a_Coords(q, found, 0, 10, allowed), c.total) << c.street;
    EXPECT_EQ(Calles(found), c.streets) << c.street;
    EXPECT_STREQ(allowed.c_str(), c.allowed) << c.street;
  }
  // Three shown of five: two streets and the placeholder.
  {
    TGeoCode q = place;
    TListaGeoCodes found;
    // The limit counts the placeholder too: a limit of 3 shows two streets and "...", while the
    // return value is still 5.
    EXPECT_EQ(engine_->Geocode_a_Coords(q, found, 0, 3, allowed), 5);
    EXPECT_EQ(Calles(found), (std::vector<std::string>{"Chapel Lane", "Harbour Street", "..."}));
    EXPECT_EQ(found.At(1)->numeroBajo, 1);
    EXPECT_EQ(found.At(1)->numeroAlto, 99);
  }
  struct Cross {
    const char* text;
    std::vector<std::string> crossing;
  };
  // "*" asks for every street that crosses Harbour Street; other texts are prefixes of the
  // crossing street's name. All results fit within the limit of 10, so the returned total equals
  // the number listed.
  const Cross crosses[] = {
      {"*", {"Bridge Street", "Lighthouse Road", "Market Street", "Mill Row"}},
      {"M", {"Market Street", "Mill Row"}},
      {"Q", {}},
  };
  for (const Cross& c : crosses) {
    TGeoCode q = place;
    q.calle = "Harbour Street";
    q.calleCruce = c.text;
    TListaGeoCodes found;
    EXPECT_EQ(engine_->Geocode_a_Coords(q, found, 0, 10, allowed), static_cast<int32_t>(c.crossing.size())) << c.text;
    EXPECT_EQ(Cruces(found), c.crossing) << c.text;
  }
  // A crossing's point is where the streets meet; recalculating it finds it again.
  TGeoCode q = place;
  q.calle = "Harbour Street";
  q.calleCruce = "Market";
  TListaGeoCodes found;
  ASSERT_EQ(engine_->Geocode_a_Coords(q, found, 0, 10, allowed), 1);
  EXPECT_EQ(found.At(0)->punto, TPuntoCoord(-28.0, 46.0));
  TGeoCode picked = *found.At(0);
  // The point is overwritten first, so the check after the recalculation cannot pass on the
  // position left by the search. The engine has to find the crossing again from its street names.
  picked.punto = TPuntoCoord();
  EXPECT_TRUE(engine_->ReCalcula_Coord_Geocode(picked));
  EXPECT_EQ(picked.punto, TPuntoCoord(-28.0, 46.0));
  // A house number's point lies on its street, between the ends.
  TGeoCode number = place;
  number.calle = "Market Street";
  number.numero = 31;
  ASSERT_TRUE(engine_->ReCalcula_Coord_Geocode(number));
  // The street runs along the meridian at -28, so the longitude must match exactly. The latitude
  // depends on where number 31 falls along the street and is allowed 0.0002 degrees, about 22 m.
  EXPECT_DOUBLE_EQ(number.punto.x, -28.0);
  EXPECT_NEAR(number.punto.y, 46.0015, 0.0002);
}

TEST_F(PlacesTest, NameSearchesCountSameNamesAndKeepToSourceAndLayer) {
  Arranca();
  struct Case {
    const char* name;
    const char* source;
    int32_t layer;
    std::vector<std::string> names;
  };
  // Source and layer each narrow the name search, and a source or layer that does not exist gives
  // no results instead of being ignored. Two places that share a name both count, hence "Harbour
  // Brew" twice.
  const Case cases[] = {
      {"harbour", "", 0, {"Harbour Brew", "Harbour Brew", "Harbourmaster's Table"}},
      {"harbour", "/routingmap", 20, {"Harbour Brew", "Harbour Brew"}},
      // Restaurants (layer 19) group the cafés, as the search around a place has them.
      {"harbour", "", 19, {"Harbour Brew", "Harbour Brew", "Harbourmaster's Table"}},
      {"harbour", "", 77, {}},  // a layer no category has
      {"c", "Ridgeline Trails.vmap", 0, {"Cairn Hut"}},
      {"c", "No such database", 0, {}},
      {"zz", "", 0, {}},
  };
  for (const Case& c : cases) {
    TGeoCode q;  // kind 0: a name
    q.nombre = c.name;
    q.fuente = c.source;
    q.capa = c.layer;
    TListaGeoCodes found;
    DString allowed;
    EXPECT_EQ(engine_->Geocode_a_Coords(q, found, 0, 10, allowed), static_cast<int32_t>(c.names.size())) << c.name;
    EXPECT_EQ(Nombres(found), c.names) << c.name << " " << c.source;
  }
  // An empty name lists every point of interest of the town's database, not the cities.
  TGeoCode all;
  TListaGeoCodes every;
  DString allowed;
  // All 13 places are counted although only five entries fit, the fifth being the placeholder.
  EXPECT_EQ(engine_->Geocode_a_Coords(all, every, 0, 5, allowed), 13);
  EXPECT_STREQ(every.At(4)->nombre.c_str(), "...");
  EXPECT_TRUE(every.At(0)->ciudad.IsEmpty() || every.At(0)->tipo == 3);
  TGeoCode q;
  q.nombre = "Harbour";
  TListaGeoCodes found;
  engine_->Geocode_a_Coords(q, found, 0, 10, allowed);
  ASSERT_EQ(found.Count(), 3);
  // The space is a key like any other: "Harbour" can go on as "Harbour Brew" or as
  // "Harbourmaster's Table", which gives a space and an M.
  EXPECT_STREQ(allowed.c_str(), " M");
  // The count includes the place itself, so each of the two namesakes reports 2 and a place with a
  // unique name reports 1.
  EXPECT_EQ(found.At(0)->mismoNombre, 2);
  EXPECT_EQ(found.At(2)->mismoNombre, 1);
  EXPECT_EQ(found.At(2)->capa, 19);
  EXPECT_EQ(found.At(2)->tipo, 3);
  EXPECT_STREQ(found.At(2)->nota.c_str(), "Book ahead in summer");
  EXPECT_STREQ(found.At(2)->calle.c_str(), "Harbour Street");
  // No position yet: nothing is measured.
  EXPECT_EQ(found.At(0)->distancia, -1);
}

TEST_F(PlacesTest, OptionOneGivesTheFullRecordAndOptionNineThePlacesOfTheNameAround) {
  Arranca();
  TGeoCode q;
  q.nombre = "Harbour Brew";
  q.punto = TPuntoCoord(-27.9926, 46.0005);  // beside the second one
  q.cercanoFijado = true;
  // Distances are measured from the near point, and the flag above marks it as set. Without them
  // nothing would be measured here, as there is no current position yet.
  q.puntoCercano = q.punto;
  TListaGeoCodes near;
  DString text;
  // Option 9 orders the places by distance, which is what tells two places of the same name apart.
  // The one beside the query point must come first, less than 20 m away.
  EXPECT_EQ(engine_->Geocode_a_Coords(q, near, 9, 10, text), 2);
  ASSERT_EQ(near.Count(), 2);
  EXPECT_LT(near.At(0)->distancia, near.At(1)->distancia);
  EXPECT_STREQ(near.At(0)->detalle.c_str(), "Terrace on the quay");
  EXPECT_LT(near.At(0)->distancia, 20);

  TGeoCode full;
  full.nombre = "Quayside Fuel";
  TListaGeoCodes one;
  // With option 1 the record also carries its detail, note, label and description, together with
  // the category and layer it belongs to.
  EXPECT_EQ(engine_->Geocode_a_Coords(full, one, 1, 10, text), 1);
  ASSERT_EQ(one.Count(), 1);
  EXPECT_STREQ(one.At(0)->detalle.c_str(), "Open 24 h");
  EXPECT_STREQ(one.At(0)->nota.c_str(), "Diesel, petrol and gas");
  EXPECT_STREQ(one.At(0)->etiqueta.c_str(), "On the quay");
  EXPECT_STREQ(one.At(0)->descripcion.c_str(), "Open day and night");
  EXPECT_EQ(one.At(0)->categoria, 4613);
  EXPECT_EQ(one.At(0)->capa, 13);
}

TEST_F(PlacesTest, BadQueriesGiveNothing) {
  Arranca();
  TListaGeoCodes found;
  // Starting from a non-empty text shows that a refused query clears the offered letters instead
  // of leaving old ones behind.
  DString allowed = "x";
  // "K" is a valid prefix that finds cities under normal arguments, so the zeros below come from
  // the limit or the option and not from a lack of matches.
  TGeoCode q = ConsultaCiudad("K");
  EXPECT_EQ(engine_->Geocode_a_Coords(q, found, 0, 0, allowed), 0);
  EXPECT_EQ(engine_->Geocode_a_Coords(q, found, 0, -5, allowed), 0);
  EXPECT_EQ(engine_->Geocode_a_Coords(q, found, 7, 10, allowed), 0);
  // The text ends in 0xC3, the first byte of a two-byte UTF-8 character whose second byte is
  // absent. Such a text is refused whole; the valid "K" before it is not searched.
  TGeoCode broken = ConsultaCiudad("K\xC3");
  EXPECT_EQ(engine_->Geocode_a_Coords(broken, found, 0, 10, allowed), 0);
  TGeoCode longText = ConsultaCiudad(std::string(5000, 'K').c_str());
  EXPECT_EQ(engine_->Geocode_a_Coords(longText, found, 0, 10, allowed), 0);
  TGeoCode unknownCountry = ConsultaCiudad("K");
  // An unknown country gives no results; the search does not fall back to the default country.
  unknownCountry.pais = "Atlantis";
  EXPECT_EQ(engine_->Geocode_a_Coords(unknownCountry, found, 0, 10, allowed), 0);
  EXPECT_EQ(found.Count(), 0);
  EXPECT_TRUE(allowed.IsEmpty());
}

TEST_F(PlacesTest, ReverseGeocodingNamesStreetCityOrNothing) {
  Arranca();
  TGeoCode street;
  ASSERT_TRUE(engine_->Coords_a_Geocode(TPuntoCoord(-28.0, 46.003), 0, street));
  EXPECT_STREQ(street.calle.c_str(), "Market Street");
  EXPECT_EQ(street.numero, 38);
  EXPECT_STREQ(street.region.c_str(), "Westmark");
  EXPECT_STREQ(street.fuente.c_str(), "Velmaria roads");
  TGeoCode noNumbers;
  // This street has no house numbers, and the result says so with -1, not 0. The street is still
  // named and the call succeeds.
  ASSERT_TRUE(engine_->Coords_a_Geocode(TPuntoCoord(-28.005, 45.998), 0, noNumbers));
  EXPECT_STREQ(noNumbers.calle.c_str(), "Mill Row");
  EXPECT_EQ(noNumbers.numero, -1);
  // Far from every street, near a village centre: the city only, with its municipality.
  TGeoCode city;
  // When no street is near enough, the call still succeeds with the city alone: the street stays
  // empty and the number -1. The municipality the village belongs to goes into the second city
  // field.
  ASSERT_TRUE(engine_->Coords_a_Geocode(TPuntoCoord(-28.03, 45.9855), 0, city));
  EXPECT_STREQ(city.ciudad.c_str(), "Brightwater");
  EXPECT_STREQ(city.segundaCiudad.c_str(), "Kestrelhaven");
  EXPECT_TRUE(city.calle.IsEmpty());
  EXPECT_EQ(city.numero, -1);
  TGeoCode nothing;
  // False means that not even a city lies near the point. A coordinate that is not a number is
  // refused in the same way.
  EXPECT_FALSE(engine_->Coords_a_Geocode(TPuntoCoord(10.0, 10.0), 0, nothing));
  EXPECT_FALSE(engine_->Coords_a_Geocode(TPuntoCoord(0, std::nan("")), 0, nothing));
  // The journal writes latitude before longitude, the reverse of the order in which the point is
  // constructed.
  EXPECT_TRUE(Journal("call Coords_a_Geocode(45.985500, -28.030000) -> Brightwater, Velmaria"));
}
