// The place lists in their files: seeds, save and read back, failures, broken files; the
// history; home; the itinerary's legs.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "PlacesFixture.h"
#include "engine/places/ListasLugares.h"
#include "engine/places/Viaje.h"

namespace {

// Takes the saved place lists through their files under AppData() and checks what a later engine
// reads from them. Tests that read back a save change a list through the reference the engine
// hands out, save it, then replace the engine and start again, so the result can come from the
// file alone. List 0 is the destinations and list 1 the itinerary; the history has a call of its
// own. Broken files are written before the start that must cope with them. The last test needs no
// engine and calls the reading and writing functions directly. The helper here returns a file's
// exact bytes, or an empty string when it cannot be opened.
std::string Lee(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

}  // namespace

TEST_F(PlacesTest, ListsStartFromTheSeedsAndReadBackWhatWasSaved) {
  Arranca();
  TListaGeoCodes& d = engine_->GetMyDestinations(0);
  // The seeds, with home (the town's) added.
  ASSERT_EQ(d.Count(), 3);
  // Home, kind 5, stands at index 0, ahead of the two seeds.
  EXPECT_EQ(d.At(0)->tipo, 5);
  EXPECT_STREQ(d.At(1)->nombre.c_str(), "Old Chapel");
  EXPECT_EQ(engine_->GetMyDestinations(1).Count(), 2);
  EXPECT_EQ(engine_->GetListaBalizasHistorics().Count(), 1);

  TGeoCode added;
  added.tipo = 8;
  // The accented letter, the quotes and the line break in the note below must all survive being
  // written as JSON and read again.
  added.nombre = "Caf\xC3\xA9 \"Quote\"";
  added.ciudad = "Kestrelhaven";
  added.calle = "Mill Row";
  added.numero = 7;
  added.punto = TPuntoCoord(-28.005, 46.001);
  added.nota = "line one\nline two";
  d.Anyade(added);
  DString error;
  ASSERT_TRUE(engine_->SaveMyDestinations(0, error)) << error.c_str();
  ASSERT_TRUE(std::filesystem::exists(AppData() + "/destinations.json"));
  // A save writes the .new file first and then gives it the final name, so none may be left after
  // a success.
  EXPECT_FALSE(std::filesystem::exists(AppData() + "/destinations.json.new"));

  // A new engine reads the file, not the seeds.
  engine_.reset(new TVelmoraEngineInterface());
  engine_->SetCarpetaDatos(ONDREL_ENGINE_DATA);
  Arranca();
  // The list is fetched again because d belonged to the engine that was just destroyed. Four
  // places are the three from before and the added one: neither the seeds nor home are added a
  // second time.
  TListaGeoCodes& again = engine_->GetMyDestinations(0);
  ASSERT_EQ(again.Count(), 4);
  EXPECT_TRUE(*again.At(3) == added);
  EXPECT_STREQ(again.At(3)->nota.c_str(), "line one\nline two");
  EXPECT_TRUE(Journal("call GetMyDestinations(0) -> 4 places"));
}

TEST_F(PlacesTest, ASaveThatCannotWriteNamesTheFileAndTheReason) {
  Arranca();
  // The new file's name is taken by a folder: the write fails.
  std::filesystem::create_directories(AppData() + "/itinerary.json.new");
  DString error;
  EXPECT_FALSE(engine_->SaveMyDestinations(1, error));
  const std::string text = error.c_str();
  EXPECT_NE(text.find("itinerary.json"), std::string::npos) << text;
  EXPECT_NE(text.find("cannot be written"), std::string::npos) << text;
  // Opening a directory for writing fails on POSIX systems with "Is a directory", and that reason
  // has to reach the message.
  EXPECT_NE(text.find("directory"), std::string::npos) << text;
  // A failed save leaves nothing under the final name, so the next start does not find half a
  // list.
  EXPECT_FALSE(std::filesystem::exists(AppData() + "/itinerary.json"));
}

TEST_F(PlacesTest, ABrokenFileGivesAnEmptyListAndIsKeptAside) {
  // In order: an empty file, JSON cut off, an array in place of the object, a place without a
  // point, a longitude of 500, and a low house number above the high one. One bad place makes the
  // whole list broken; it is not merely left out.
  const char* broken[] = {"", "{\"places\": [", "[1, 2]", "{\"places\": [{\"kind\": 8}]}",
                          "{\"places\": [{\"point\": [500, 0]}]}",
                          "{\"places\": [{\"point\": [0, 0], \"low\": 9, \"high\": 3}]}"};
  for (const char* text : broken) {
    std::filesystem::create_directories(AppData());
    // The copy set aside in the round before goes first, so the comparison further down can match
    // only this round's text.
    std::filesystem::remove(AppData() + "/destinations.json.broken");
    Escribe(AppData() + "/destinations.json", text);
    engine_.reset(new TVelmoraEngineInterface());
    engine_->SetCarpetaDatos(ONDREL_ENGINE_DATA);
    Arranca();
    TListaGeoCodes& d = engine_->GetMyDestinations(0);
    // Only the home the town gives.
    ASSERT_EQ(d.Count(), 1) << text;
    EXPECT_EQ(d.At(0)->tipo, 5);
    bool logged = false;
    for (const std::string& l : engine_->LineasLog()) logged = logged || l.find("destinations.json") != std::string::npos;
    EXPECT_TRUE(logged) << text;
    DString error;
    ASSERT_TRUE(engine_->SaveMyDestinations(0, error)) << error.c_str();
    // After the save the unreadable text still exists byte for byte under .broken, while the
    // ordinary name holds the new list. Saving over a broken file therefore does not lose what the
    // user had.
    EXPECT_EQ(Lee(AppData() + "/destinations.json.broken"), text);
    EXPECT_NE(Lee(AppData() + "/destinations.json").find("\"places\""), std::string::npos);
  }
  // A huge file is not read.
  Escribe(AppData() + "/history.json",
          "{\"places\": [" + std::string(static_cast<size_t>(lugares::kMaxBytesLista), ' ') + "]}");
  engine_.reset(new TVelmoraEngineInterface());
  engine_->SetCarpetaDatos(ONDREL_ENGINE_DATA);
  Arranca();
  // The text is 14 bytes over kMaxBytesLista. A count of 0 also shows that the seed, which gives
  // one entry when there is no file, does not stand in for a refused one.
  EXPECT_EQ(engine_->GetListaBalizasHistorics().Count(), 0);
}

TEST_F(PlacesTest, HistoryKeepsTheNewestTwentyWithoutRepeats) {
  Arranca();
  for (int i = 0; i < 25; i++) {
    TGeoCode g;
    g.tipo = 1;
    g.nombre = DString("Place ") << i;
    // Each place gets its own name and its own point, so none of the 25 counts as a repeat of
    // another.
    g.punto = TPuntoCoord(-28.0 + i * 0.001, 46.0);
    ASSERT_TRUE(engine_->Moving_Map_Goto_Geocode(g));
  }
  TListaGeoCodes& h = engine_->GetListaBalizasHistorics();
  ASSERT_EQ(h.Count(), 20);
  EXPECT_STREQ(h.At(0)->nombre.c_str(), "Place 24");
  // A copy, because the next call reorders the history. With places 24 down to 5 kept, index 5 is
  // "Place 19"; going there again must move it to the front, not add a second entry or push
  // another one out.
  TGeoCode again = *h.At(5);
  ASSERT_TRUE(engine_->Moving_Map_Goto_Geocode(again));
  EXPECT_EQ(h.Count(), 20);
  EXPECT_TRUE(*h.At(0) == again);
  int same = 0;
  for (int i = 0; i < h.Count(); i++) same += *h.At(i) == again;
  EXPECT_EQ(same, 1);
  TGeoCode newest;
  // Kind 4 asks for the newest history entry. Further down, 6 gives the centre of the view and 0
  // the current position.
  ASSERT_TRUE(engine_->GetGeocode(newest, 4));
  EXPECT_TRUE(newest == again);
  // The last goto is the destination, and the view follows the position on the way there.
  EXPECT_EQ(engine_->Lugares().Navegacion().Destino().punto, again.punto);
  TGeoCode centre, here;
  ASSERT_TRUE(engine_->GetGeocode(centre, 6));
  ASSERT_TRUE(engine_->GetGeocode(here, 0));
  EXPECT_NEAR(centre.punto.x, here.punto.x, 1e-9);
  EXPECT_NEAR(centre.punto.y, here.punto.y, 1e-9);
  TGeoCode bad;
  // A place without a point cannot be a destination, so the call refuses it.
  bad.punto = TPuntoCoord::Ninguno();
  EXPECT_FALSE(engine_->Moving_Map_Goto_Geocode(bad));
}

TEST_F(PlacesTest, HomeIsTheDestinationsHomeAndIsStoredAtOnce) {
  Arranca();
  TGeoCode home;
  ASSERT_TRUE(engine_->GetGeocode(home, 5));
  EXPECT_STREQ(home.nombre.c_str(), "Home");
  TGeoCode other;
  // The kind is left unset here; SetHomePosition has to make it 5 in the stored place.
  other.nombre = "New home";
  other.punto = TPuntoCoord(-28.005, 46.002);
  ASSERT_TRUE(engine_->SetHomePosition(other, true));
  ASSERT_TRUE(engine_->GetGeocode(home, 5));
  EXPECT_STREQ(home.nombre.c_str(), "New home");
  EXPECT_EQ(home.tipo, 5);
  EXPECT_STREQ(engine_->GetHomeGeocode()->nombre.c_str(), "New home");
  EXPECT_EQ(engine_->GetMyDestinations(0).IndiceHome(), 0);
  // The new home replaces the old one. Two entries of kind 5 would leave it open which of them is
  // home.
  int homes = 0;
  for (int i = 0; i < engine_->GetMyDestinations(0).Count(); i++) homes += engine_->GetMyDestinations(0).At(i)->tipo == 5;
  EXPECT_EQ(homes, 1);
  // No save is called in this test, so the file can hold the new name only if SetHomePosition
  // wrote it.
  EXPECT_NE(Lee(AppData() + "/destinations.json").find("New home"), std::string::npos);
}

TEST_F(PlacesTest, ItineraryLegsAndTheirStates) {
  Arranca();
  engine_->PrepareItinerary();
  // The first leg is measured from the current position, so it is fixed at home before the
  // refresh.
  engine_->SetPosicionActual(kCasa, true);
  TListaGeoCodes& it = engine_->GetMyDestinations(1);
  TGeoCode sea;  // inside the map, far from any road
  sea.nombre = "Out at sea";
  sea.punto = TPuntoCoord(-28.0, 46.03);
  TGeoCode away;  // outside the map
  away.nombre = "Far away";
  away.punto = TPuntoCoord(10.0, 50.0);
  it.Anyade(sea);
  it.Anyade(away);
  DString error;
  ASSERT_TRUE(engine_->RefreshItinerary(1, error, false)) << error.c_str();
  ASSERT_EQ(it.Count(), 4);
  // A leg with a route has a state of zero or more. The stop at sea gets -1, as no road leads
  // there, and the one outside the map gets -2.
  EXPECT_EQ(it.At(0)->estadoRuta, 0);
  EXPECT_EQ(it.At(1)->estadoRuta, 1);
  EXPECT_EQ(it.At(2)->estadoRuta, -1);
  EXPECT_EQ(it.At(3)->estadoRuta, -2);
  // Home to Market Street 40 along Harbour and Market Street.
  const TPuntoCoord onHarbour(-27.995, 46.0), corner(-28.0, 46.0), stop(-28.0, 46.0055);
  EXPECT_NEAR(it.At(0)->distancia,
              DistanciaMetros(kCasa, onHarbour) + DistanciaMetros(onHarbour, corner) + DistanciaMetros(corner, stop), 0.5);
  // 22 m to the street and 611 m of Market Street at 30 km/h, 386 m of Harbour Street at 50.
  EXPECT_NEAR(it.At(0)->segundos, 22.2 / (30 / 3.6) + 386.2 / (50 / 3.6) + 611.6 / (30 / 3.6), 1.0);
  DString d, t;
  ASSERT_TRUE(it.FormateaDistancia(0, d));
  ASSERT_TRUE(it.FormateaTiempo(0, t));
  // The parts add up to 22.2 + 386.2 + 611.6 = 1020 m, shown as 1.0 km.
  EXPECT_STREQ(d.c_str(), "1.0 km");
  // About 2.7 + 27.8 + 73.4 = 103.9 seconds, shown as 2 minutes.
  EXPECT_STREQ(t.c_str(), "2 min");
  // -1: the straight distance, no time; -2: neither.
  EXPECT_NEAR(it.At(2)->distancia, DistanciaMetros(TPuntoCoord(-27.98, 46.0062), sea.punto), 1.0);
  // A leg without a value is no error: the call returns true and empties the text. Both t and d
  // still hold the first leg's texts here, so the checks also prove that they are overwritten.
  EXPECT_TRUE(it.FormateaTiempo(2, t));
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_TRUE(it.FormateaDistancia(3, d));
  EXPECT_TRUE(d.IsEmpty());
  // Going starts the itinerary: its route, and its last routed stop in the history.
  ASSERT_TRUE(engine_->Moving_Map_Goto_Itinerary());
  ASSERT_NE(engine_->Lugares().RutaActual(), nullptr);
  TPuntoCoord last;
  ASSERT_TRUE(UltimoPuntoRuta(engine_->Lugares().RutaActual(), last));
  // The route ends at the second stop, the lighthouse; the two stops without a route are left out
  // of it.
  EXPECT_EQ(last, TPuntoCoord(-27.98, 46.0062));
  EXPECT_STREQ(engine_->GetListaBalizasHistorics().At(0)->nombre.c_str(), "Kestrel Lighthouse");
  EXPECT_TRUE(Journal("call RefreshItinerary(1, false) -> true"));
  EXPECT_TRUE(Journal("call Moving_Map_Goto_Itinerary -> true"));
}

TEST_F(PlacesTest, AListWithANumberTooLargeForAnyTypeIsBroken) {
  std::filesystem::create_directories(AppData());
  // The exponent is far beyond the largest double, about 1.8e308, so no numeric type can hold the
  // value.
  Escribe(AppData() + "/itinerary.json", "{\"places\": [{\"point\": [0, 0], \"number\": 5E55555}]}");
  Arranca();
  // The itinerary gets no home, so a broken one is empty, where broken destinations still have one
  // entry. Its two seeds do not come back either.
  EXPECT_EQ(engine_->GetMyDestinations(1).Count(), 0);
  bool logged = false;
  for (const std::string& l : engine_->LineasLog()) logged = logged || l.find("itinerary.json") != std::string::npos;
  EXPECT_TRUE(logged);
}

namespace {

// An ordinary saved destination, as the address search makes them.
TGeoCode Destino(int32_t i) {
  TGeoCode g;
  g.tipo = 8;
  g.nombre.Dsprintf("Destination %d", static_cast<int>(i));
  g.ciudad = "Kestrelhaven";
  g.calle = "Mill Row";
  // House numbers run from 1 to 200 and then start again.
  g.numero = i % 200 + 1;
  g.descripcion = "Saved from the address search";
  // The points form rows of 1000, so each index has its own. For 39999 that is column 999 and row
  // 39: -27.9001, 46.0039.
  g.punto = TPuntoCoord(-28.0 + (i % 1000) * 1e-4, 46.0 + (i / 1000) * 1e-4);
  return g;
}

}  // namespace

TEST_F(PlacesTest, FortyThousandDestinationsSaveAndReadBack) {
  Arranca();
  TListaGeoCodes& d = engine_->GetMyDestinations(0);
  const int32_t before = d.Count();
  d.growStep = 40000;  // one allocation for the whole list
  for (int32_t i = 0; i < 40000; i++) d.Anyade(Destino(i));
  DString error;
  ASSERT_TRUE(engine_->SaveMyDestinations(0, error)) << error.c_str();
  engine_.reset(new TVelmoraEngineInterface());
  engine_->SetCarpetaDatos(ONDREL_ENGINE_DATA);
  Arranca();
  TListaGeoCodes& again = engine_->GetMyDestinations(0);
  ASSERT_EQ(again.Count(), before + 40000);
  // The last place is the one to compare: it matches only if the order was kept and nothing was
  // cut off at the end.
  EXPECT_TRUE(*again.At(again.Count() - 1) == Destino(39999));
}

TEST_F(PlacesTest, AListTheReaderWouldRefuseIsNotSavedAndTheFileKeepsItsPlaces) {
  Arranca();
  DString error;
  // A good save comes first, so that there is a file for each refused save to leave untouched.
  ASSERT_TRUE(engine_->SaveMyDestinations(0, error)) << error.c_str();
  const std::string saved = Lee(AppData() + "/destinations.json");
  const std::string big(1000, 'x');
  struct Case {
    const char* what;
    std::function<void(TListaGeoCodes&)> add;
    const char* reason;
  } cases[] = {
      {"too many places",
       [&](TListaGeoCodes& d) {
         // 1600 places with eleven texts of 1000 bytes make more than 17.6 million bytes. Each
         // text is within its own limit, so it is the total that gets refused.
         for (int32_t i = 0; i < 1600; i++) {
           TGeoCode g = Destino(i);
           for (DString* text : {&g.nota, &g.detalle, &g.descripcion, &g.etiqueta, &g.fuente, &g.region, &g.pais,
                                 &g.ciudadExtra, &g.segundaCiudad, &g.calleCruce, &g.calificadorCiudad})
             *text = big.c_str();
           d.Anyade(g);
         }
       },
       "bytes a list may hold; the file keeps the places saved before"},
      {"a name that is not UTF-8",
       [](TListaGeoCodes& d) {
         // A lone E9 byte opens a three-byte UTF-8 sequence whose other bytes are missing. The
         // message shows it as a question mark, which keeps the message itself readable.
         TGeoCode g = Destino(1);
         g.nombre = "Caf\xE9";  // once written as "Caf" and U+FFFD
         d.Anyade(g);
       },
       "place 4 (\"Caf?\"): \"name\" is not valid UTF-8 text"},
      {"a note longer than a text may be",
       [&](TListaGeoCodes& d) {
         TGeoCode g = Destino(1);
         g.nota = (big + big).c_str();
         d.Anyade(g);
       },
       "place 4 (\"Destination 1\"): \"note\" is too long"},
      {"a house number out of range",
       [](TListaGeoCodes& d) {
         TGeoCode g = Destino(1);
         g.numero = 2000000;
         d.Anyade(g);
       },
       "place 4 (\"Destination 1\"): \"number\" is out of range"},
  };
  for (const Case& c : cases) {
    TListaGeoCodes& d = engine_->GetMyDestinations(0);
    // Each case must begin with the three saved places, since the expected messages call the added
    // one place 4, counting from one. The loop at the end of the round removes what the case
    // added.
    ASSERT_EQ(d.Count(), 3) << c.what;
    c.add(d);
    EXPECT_FALSE(engine_->SaveMyDestinations(0, error)) << c.what;
    const std::string message = error.c_str();
    EXPECT_NE(message.find("destinations.json: not saved: "), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    // The same bytes as before mean that the list was checked before the file was touched.
    EXPECT_EQ(Lee(AppData() + "/destinations.json"), saved) << c.what;
    while (d.Count() > 3) d.RemoveAndDelete(d.Count() - 1);
  }
}

TEST_F(PlacesTest, ATextInAnotherCodePageIsSavedConverted) {
  Arranca();
  TListaGeoCodes& d = engine_->GetMyDestinations(0);
  TGeoCode g = Destino(1);
  g.nombre = "Caf\xE9";
  // The same E9 byte is refused when the text has no code page set. Marked as 1252 it is an
  // accented e, which the save turns into the UTF-8 pair C3 A9.
  g.nombre.SetCodepage(1252);
  d.Anyade(g);
  DString error;
  ASSERT_TRUE(engine_->SaveMyDestinations(0, error)) << error.c_str();
  engine_.reset(new TVelmoraEngineInterface());
  engine_->SetCarpetaDatos(ONDREL_ENGINE_DATA);
  Arranca();
  TListaGeoCodes& again = engine_->GetMyDestinations(0);
  ASSERT_EQ(again.Count(), 4);
  EXPECT_STREQ(again.At(3)->nombre.c_str(), "Caf\xC3\xA9");
}

TEST_F(PlacesTest, AHouseNumberBeyondAnyIntegerMakesTheListBroken) {
  std::filesystem::create_directories(AppData());
  // This is 2^64 - 1, the largest unsigned 64-bit value. Converted to a signed integer it would
  // turn into -1, so the range has to be checked before any conversion.
  Escribe(AppData() + "/itinerary.json", "{\"places\": [{\"point\": [0, 0], \"number\": 18446744073709551615}]}");
  Arranca();
  EXPECT_EQ(engine_->GetMyDestinations(1).Count(), 0) << "the number once read as -1, no house number";
}

// A stop's "reached" mark goes with the list and comes back; lists written before the mark
// read without it. The trip file holds the stops ahead, whether they are the itinerary's and
// where the car was; one written without a position reads, and broken ones are refused with
// the reason.
TEST(TripFilesTest, ReachedMarksAndTheTripInProgressReadBack) {
  TListaGeoCodes list;
  TGeoCode stop;
  stop.tipo = 3;
  stop.nombre = "Old Chapel";
  stop.punto = TPuntoCoord(-28.0065, 46.0042);
  stop.alcanzada = true;
  list.Anyade(stop);
  // One object serves for both stops, so the list has to keep its own copy of the first; otherwise
  // this line would clear the mark already added.
  stop.alcanzada = false;
  stop.nombre = "Tidewatch Inn";
  list.Anyade(stop);
  std::string text;
  DString error;
  ASSERT_TRUE(lugares::TextoLista(list, "itinerary.json", text, error)) << error.c_str();
  TListaGeoCodes back;
  ASSERT_TRUE(lugares::LeeLista(text, "itinerary.json", back, error)) << error.c_str();
  ASSERT_EQ(back.Count(), 2);
  EXPECT_TRUE(back.At(0)->alcanzada);
  EXPECT_FALSE(back.At(1)->alcanzada);
  // The list still holds the two stops read above, the first of them marked. A cleared mark at
  // index 0 shows that reading replaces the old contents and does not add to them.
  ASSERT_TRUE(lugares::LeeLista(R"({"places": [{"kind": 3, "name": "Old", "point": [-28.0, 46.0]}]})", "old", back, error));
  EXPECT_FALSE(back.At(0)->alcanzada);

  TDatosViaje trip;
  trip.itinerario = true;
  trip.hayPosicion = true;
  trip.posicion = TPuntoCoord(-27.9967, 46.0);
  trip.rumbo = 270;
  // Only the second stop is ahead, as the first has been reached.
  trip.paradas = {*list.At(1)};
  TDatosViaje read;
  ASSERT_TRUE(TArchivoViaje::Lee(TArchivoViaje::Texto(trip), "navigation.json", read, error)) << error.c_str();
  EXPECT_TRUE(read.itinerario);
  EXPECT_TRUE(read.hayPosicion);
  EXPECT_EQ(read.posicion, trip.posicion);
  EXPECT_DOUBLE_EQ(read.rumbo, 270);
  ASSERT_EQ(read.paradas.size(), 1u);
  EXPECT_STREQ(read.paradas[0].nombre.c_str(), "Tidewatch Inn");
  // A missing position is allowed, but a value of the wrong type or out of range is refused, and
  // so is a trip without its places.
  const struct {
    const char* text;
    bool reads;
  } cases[] = {
      {R"({"places": [{"point": [-28.0, 46.0]}]})", true},  // no position: the car stays where it is
      {R"({"itinerary": "yes", "places": []})", false},
      {R"({"position": [500, 46.0], "places": []})", false},
      {R"({"heading": "north", "places": []})", false},
      {R"({"itinerary": true})", false},
      {R"({"itinerary": true, "places": [)", false},
      {"", false},
  };
  for (const auto& c : cases) {
    // Cleared each round, so that an error found afterwards belongs to this text and not to an
    // earlier one.
    error = DString();
    EXPECT_EQ(TArchivoViaje::Lee(c.text, "navigation.json", read, error), c.reads) << c.text;
    EXPECT_EQ(error.IsEmpty(), c.reads) << c.text;
    if (c.reads) {
      // The same object held a position from the trip above, so reading a file without one has to
      // reset the flag.
      EXPECT_FALSE(read.hayPosicion);
    }
  }
}
