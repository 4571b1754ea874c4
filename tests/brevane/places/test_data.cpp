// Broken places data: start-up fails with the file, the line and the reason.
#include "PlacesFixture.h"

// Starts the engine on copies of the demo data whose places.json is broken in one way at a time,
// and once with that file removed. Each round of the first test takes a fresh engine through
// Inicializa0, Inicializa1 and Inicializa2 and expects just the last step to fail, so the message
// must come from reading the places. The second test expects a full start without the file and
// asks for what is left.
TEST_F(PlacesTest, BrokenPlacesDataStopsTheStartWithFileLineAndReason) {
  struct Case {
    const char* json;
    const char* reason;
  };
  // Each text breaks one rule, so the reason can be matched by a piece of the message. City 1
  // appears once in its text and still counts as a repeat, because the town already has that id.
  // The last entry is cut-off JSON with an empty reason: find("") matches at 0, so that case
  // checks the file name and the line alone.
  const Case cases[] = {
      {"[]", "the places data is one object"},
      {"{\"cities\": [{\"id\": 20, \"name\": \"A\", \"country\": 1, \"centre\": [0, 0]},\n"
       " {\"id\": 20, \"name\": \"B\", \"country\": 1, \"centre\": [0, 0]}]}",
       "city 20 is listed twice"},
      {"{\"cities\": [{\"id\": 1, \"name\": \"Again\", \"country\": 1, \"centre\": [0, 0]}]}", "city 1 is listed twice"},
      {"{\"cities\": [{\"id\": 20, \"name\": \"A\", \"country\": 9, \"centre\": [0, 0]}]}", "unknown country"},
      {"{\"cities\": [{\"id\": 20, \"name\": \"A\", \"country\": 1, \"centre\": [0, 95]}]}", "\"centre\" must be"},
      {"{\"villages\": {\"count\": 99999, \"country\": 1, \"centre\": [0, 0]}}", "\"count\" is from 0 to 5000"},
      {"{\"villages\": {\"count\": 5, \"country\": 1, \"centre\": [0, 0], \"radiusKm\": -1}}", "\"radiusKm\""},
      {"{\"categoryTree\": [{\"id\": 5, \"parent\": 6}]}", "unknown parent 6"},
      {"{\"categoryTree\": [{\"id\": 5, \"parent\": 6}, {\"id\": 6, \"parent\": 5}]}", "loop"},
      {"{\"categoryTree\": [{\"id\": 5, \"layer\": 3}, {\"id\": 6, \"layer\": 3}]}", "layer 3 is given twice"},
      {"{\"categoryTree\": [{\"id\": 5}, {\"id\": 5}]}", "category 5 is listed twice"},
      {"{\"pois\": [{\"name\": \"X\", \"category\": 1234, \"point\": [0, 0]}]}", "unknown category"},
      {"{\"cameras\": [{\"point\": [0, 0], \"limit\": 0}]}", "a camera's limit"},
      {"{\"databases\": [{\"name\": \"/routingmap\", \"categories\": [], \"pois\": []}]}", "a name of its own"},
      {"{\"destinations\": [{\"point\": [0, 0], \"low\": 9, \"high\": 3}]}", "low house number lies above the high"},
      {"{\"history\": [{\"point\": [0, 0], \"number\": \"7\"}]}", "\"number\""},
      {"{\"cities\": [", ""},
  };
  for (const Case& c : cases) {
    TempFolder folder("places_bad");
    const std::string path = CopiaDatos(folder);
    Escribe(path + "/places.json", c.json);
    engine_.reset(new TVelmoraEngineInterface());
    engine_->SetCarpetaDatos(path.c_str());
    engine_->Inicializa0();
    DString error;
    ASSERT_TRUE(engine_->Inicializa1(error)) << error.c_str();
    EXPECT_FALSE(engine_->Inicializa2(error)) << c.json;
    const std::string text = error.c_str();
    EXPECT_NE(text.find("places.json"), std::string::npos) << text;
    EXPECT_NE(text.find("line "), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
  }
  // The line is the one the fault stands on.
  TempFolder folder("places_line");
  const std::string path = CopiaDatos(folder);
  Escribe(path + "/places.json", "{\n \"cameras\": [\n  {\"point\": [0, 0], \"limit\": 30},\n  {\"point\": [0, 0], \"limit\": 900}\n ]\n}\n");
  engine_.reset(new TVelmoraEngineInterface());
  engine_->SetCarpetaDatos(path.c_str());
  engine_->Inicializa0();
  DString error;
  ASSERT_TRUE(engine_->Inicializa1(error));
  EXPECT_FALSE(engine_->Inicializa2(error));
  EXPECT_NE(std::string(error.c_str()).find("places.json, line 4: a camera's limit"), std::string::npos) << error.c_str();
}

TEST_F(PlacesTest, MissingPlacesDataStartsWithTheTownAlone) {
  const std::string path = CopiaDatos(datos_);
  // The file goes from the copy, before Arranca reads the folder, so the demo data stays whole for
  // the other tests.
  std::filesystem::remove(path + "/places.json");
  engine_->SetCarpetaDatos(path.c_str());
  Arranca();
  TGeoCode q;
  q.tipo = 1;
  q.ciudad = "K";
  TListaGeoCodes found;
  DString allowed;
  EXPECT_EQ(engine_->Geocode_a_Coords(q, found, 0, 10, allowed), 1);
  EXPECT_EQ(engine_->GetMyDestinations(0).Count(), 1);  // home alone
  TGeoCode scratch;
  VectorP<TElementoGPS> elements(0, 10, false);
  EXPECT_TRUE(engine_->GetProximityPOIS(20, nullptr, 0, scratch, DString(), elements, found));
  EXPECT_EQ(elements.At(0)->NumHijos(), 0);
}
