// Languages: texts by group and number in English and Spanish, key replacement, the
// right-to-left language and the fallback to the first, short names, keyboards and the engine log.
#include "EngineFixture.h"
#include "engine/ArchivoDatos.h"
#include "engine/Languages.h"
#include "engine/Town.h"
#include "engine/Units.h"
#include "engine/places/Lugares.h"

namespace {

// Inicializa0 leaves English, index 0, in force. Each getter reads one letter group of the
// language file: Get_Idioma_GPS the E keys, Get_Idioma_Menu the H keys and Get_Idioma_Movingmap
// the R keys. The key test below reads the same texts as {E1}, {H163} and {R109}.
TEST_F(EngineTest, BothLanguagesGiveTheTextsThePagesAskFor) {
  engine_->Inicializa0();
  // Languages are addressed by index, so three of them means 0 to 2 are valid and the 9 used
  // further down lies outside.
  ASSERT_EQ(engine_->NumIdiomas(), 3);
  EXPECT_STREQ(engine_->Get_Idioma_GPS(1).c_str(), "Ondrel");
  EXPECT_STREQ(engine_->Get_Idioma_GPS(2).c_str(), "Do you want to quit Ondrel?");
  EXPECT_STREQ(engine_->Get_Idioma_Menu(357).c_str(), "There is little free space left on the disk.");
  EXPECT_STREQ(engine_->Get_Idioma_Movingmap(202).c_str(), "There is no home place yet. Set one now?");
  EXPECT_STREQ(engine_->NomCurtIdioma2().c_str(), "en");
  EXPECT_FALSE(engine_->GetIdioma_IsRightToLeft());

  EXPECT_TRUE(engine_->CambiaIdioma(1));
  EXPECT_EQ(engine_->Config().idioma.GetValor(), 1);
  EXPECT_STREQ(engine_->Get_Idioma_Movingmap(109).c_str(), "Casa");
  EXPECT_STREQ(engine_->Get_Idioma_Menu(163).c_str(), "Men\xC3\xBA principal");
  EXPECT_STREQ(engine_->NomCurtIdioma2().c_str(), "es");
  EXPECT_EQ(engine_->GetCountryKeyboard(),
            u"@ABCDEFGHIJKLMN\u00d1OPQRSTUVWXYZ|@QWERTYUIOP ASDFGHJKL\u00d1 ZXCVBNM|@AZERTYUIOP QSDFGHJKLM WXCVBN|"
            u"#7894561230-+|!0123456789-.,;=?\u00bf!\"()\\/%$#@_+");

  // A refused index must leave the stored setting as it was, and the call is still journalled
  // together with its result.
  EXPECT_FALSE(engine_->CambiaIdioma(9));
  EXPECT_EQ(engine_->Config().idioma.GetValor(), 1);
  EXPECT_TRUE(Journal("call CambiaIdioma(9) -> false"));
}

// A text key given twice in a language file: the later text is the one shown.
TEST_F(EngineTest, ATextKeyGivenTwiceInALanguageFileShowsTheLaterText) {
  TempFolder data("langs");
  Escribe(data / "languages.json", "{\"languages\": [\"one.json\"]}");
  std::string texts;
  // E1 is repeated at once, while H7 comes back only after H8 to H40, so both a neighbouring and a
  // distant duplicate are covered.
  for (int i = 1; i <= 40; i++) texts += "\"H" + std::to_string(i) + "\": \"menu " + std::to_string(i) + "\", ";
  Escribe(data / "one.json", "{\"name\": \"One\", \"short\": \"on\", \"texts\": {\"E1\": \"first\", \"E1\": \"second\", " + texts +
                                 "\"H7\": \"menu seven\"}}");
  TIdiomas idiomas;
  DString error;
  ASSERT_TRUE(idiomas.Carga(TStringNomFitx(data.path().c_str()), error)) << error.c_str();
  // H8 and H40 are there to show that replacing the text of H7 does not disturb the keys that were
  // read after it.
  const struct {
    char group;
    int32_t number;
    const char* text;
  } cases[] = {{'E', 1, "second"}, {'H', 7, "menu seven"}, {'H', 8, "menu 8"}, {'H', 40, "menu 40"}};
  for (const auto& c : cases) {
    DString out;
    EXPECT_TRUE(idiomas.Texto(0, c.group, c.number, out)) << c.group << c.number;
    EXPECT_STREQ(out.c_str(), c.text) << c.group << c.number;
  }
  // The file has 43 entries: E1 twice, H1 to H40, and H7 again. A repeat replaces the stored text
  // instead of adding an entry, which leaves 1 + 40 = 41.
  EXPECT_EQ(idiomas.Get(0)->textos.size(), 41u);
}

TEST_F(EngineTest, AChangeOfLanguageTellsTheProgramOnce) {
  engine_->Inicializa0();
  int told = 0;
  // The lambda captures nothing, so it can be passed as a plain function; the counter reaches it
  // through the user pointer. The counter therefore has to outlive every language change made
  // here.
  engine_->SetCallbackLanguageChanged([](void* user) { ++*static_cast<int*>(user); }, &told);
  EXPECT_TRUE(engine_->CambiaIdioma(1));
  EXPECT_EQ(told, 1);
  // True means that the language asked for is in force, not that something changed, so a caller
  // cannot use the result to tell whether the callback ran.
  EXPECT_TRUE(engine_->CambiaIdioma(1));  // the language in force already
  EXPECT_FALSE(engine_->CambiaIdioma(9));
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(engine_->CambiaIdioma(0));
  EXPECT_EQ(told, 2);
}

TEST_F(EngineTest, SustituyeIdIdiomaReplacesEveryKnownKeyAndKeepsUnknownOnes) {
  engine_->Inicializa0();
  // A key is one capital letter followed by digits, in braces. Anything else passes through
  // untouched: a small letter, no digits, a letter after the digits, an overlong number, or a
  // brace that is never closed. Keys that touch, as in {E1}{E1}, are each replaced.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"{R109}", "Home"},
      {"{E1}: {H163} / {R109}", "Ondrel: Main menu / Home"},
      {"{E1}{E1}", "OndrelOndrel"},
      {"{Z999} and {E1}", "{Z999} and Ondrel"},  // unknown key stays
      {"{e1} {E} {E1x} {E12345678901234} {", "{e1} {E} {E1x} {E12345678901234} {"},
      {"no keys", "no keys"},
      {"", ""},
  };
  for (const auto& c : cases) {
    // The replacement is done in place, so each case needs its own string.
    DString t(c.in);
    engine_->Sustituye_Id_Idioma(t);
    EXPECT_STREQ(t.c_str(), c.out) << c.in;
  }
}

TEST_F(EngineTest, TheRightToLeftLanguageIsHebrewAndAMissingTextComesFromTheFirstLanguage) {
  engine_->Inicializa0();
  ASSERT_TRUE(engine_->CambiaIdioma(2));
  EXPECT_TRUE(engine_->GetIdioma_IsRightToLeft());
  // The argument is a language index, not the language in force: index 0 gives no extra font even
  // while language 2 is selected.
  EXPECT_STREQ(engine_->ExtraFontsName(2).c_str(), "arialuni");
  EXPECT_STREQ(engine_->ExtraFontsName(0).c_str(), "");
  EXPECT_STREQ(engine_->Get_Idioma_Movingmap(109).c_str(), "\xD7\x91\xD7\x99\xD7\xAA");
  EXPECT_STREQ(engine_->Get_Idioma_Movingmap(153).c_str(),
               "\xD7\x9E\xD7\x99\xD7\xA8\xD7\x9B\xD7\x95\xD7\x96 \xD7\x90\xD7\x95\xD7\x98\xD7\x95\xD7\x9E\xD7\x98\xD7\x99");
  // When the first language has no such number either, the getter returns an empty text.
  EXPECT_STREQ(engine_->Get_Idioma_GPS(99999).c_str(), "");

  // A language file that lacks a text: the first language's text stands in.
  TempFolder folder("languages");
  // The order in languages.json sets the indices: a.json becomes 0, the language that others fall
  // back to, and b.json becomes 1.
  Escribe(folder.path() + "/languages.json", "{\"languages\": [\"a.json\", \"b.json\"]}");
  Escribe(folder.path() + "/a.json", "{\"name\": \"A\", \"short\": \"a\", \"texts\": {\"Q3\": \"3D fix\", \"R109\": \"Home\"}}");
  Escribe(folder.path() + "/b.json", "{\"name\": \"B\", \"short\": \"b\", \"texts\": {\"R109\": \"Casa\"}}");
  TIdiomas idiomas;
  DString error;
  ASSERT_TRUE(idiomas.Carga(TStringNomFitx(folder.path().c_str()), error)) << error.c_str();
  DString text;
  // R109 exists in both files, so this shows that a language's own text wins over the first
  // language's.
  EXPECT_TRUE(idiomas.Texto(1, 'R', 109, text));
  EXPECT_STREQ(text.c_str(), "Casa");
  EXPECT_TRUE(idiomas.Texto(1, 'Q', 3, text));
  EXPECT_STREQ(text.c_str(), "3D fix");
  // Q4 is in neither file. The false result is how a caller tells a missing text from one that was
  // found by falling back.
  EXPECT_FALSE(idiomas.Texto(1, 'Q', 4, text));
}

TEST_F(EngineTest, TheDemosFoldersMagnitudesAndDataFileMessagesTakeTheLanguageInForce) {
  Arranca();
  const TPueblo& town = engine_->Pueblo();
  // This pointer is read again after the language changes, so the folder has to be renamed in
  // place and not rebuilt.
  TElementoGPS* tracks = town.Track()->GetPadre();
  EXPECT_STREQ(town.Raiz()->GetNombre().c_str(), "Demo town");
  EXPECT_STREQ(tracks->GetNombre().c_str(), "Tracks");
  EXPECT_STREQ(TUnidades::Nombre_Mag(kMagAltitud).c_str(), "Altitude");
  // A folder the user renamed keeps its name through a change of language.
  town.Ruta()->GetPadre()->SetNombre("My routes");
  ASSERT_TRUE(engine_->CambiaIdioma(1));
  EXPECT_STREQ(town.Raiz()->GetNombre().c_str(), "Pueblo de demostraci\xC3\xB3n");
  EXPECT_STREQ(town.Balizas()->GetNombre().c_str(), "Puntos de paso");
  EXPECT_STREQ(tracks->GetNombre().c_str(), "Recorridos");
  EXPECT_STREQ(town.Ruta()->GetPadre()->GetNombre().c_str(), "My routes");
  bool maps = false, online = false;
  // The two folders are looked up by name among the root's children, so the test does not depend
  // on their position.
  for (int32_t i = 0; i < town.Raiz()->NumHijos(); i++) {
    maps = maps || town.Raiz()->Hijo(i)->GetNombre() == "Mapas";
    online = online || town.Raiz()->Hijo(i)->GetNombre() == "Mapas en l\xC3\xADnea de Ondrel";
  }
  EXPECT_TRUE(maps) << "the map folder in Spanish";
  EXPECT_TRUE(online) << "the online map provider in Spanish";
  EXPECT_STREQ(TUnidades::Nombre_Mag(kMagAltitud).c_str(), "Altitud");
  EXPECT_STREQ(TUnidades::Nombre_Mag(kMagDistancia).c_str(), "Distancia");
  // The data files' messages, placeholders filled.
  DString error;
  // The index counts from 0 and the message from 1, so asking for 7 reports number 8.
  EXPECT_FALSE(ArchivoDatos::AbreReciente(*engine_, 7, error));
  EXPECT_STREQ(error.c_str(), "No hay ning\xC3\xBAn archivo reciente n\xC3\xBAmero 8.");
  DString title;
  VectorP<TElementoGPS> read(0, 4, true);
  EXPECT_FALSE(ArchivoDatos::Lee(TStringNomFitx("/nowhere/gone.json"), title, read, error));
  EXPECT_STREQ(error.c_str(), "/nowhere/gone.json: no se puede leer");
  ASSERT_TRUE(engine_->CambiaIdioma(0));
  EXPECT_FALSE(ArchivoDatos::AbreReciente(*engine_, 7, error));
  EXPECT_STREQ(error.c_str(), "There is no recent file number 8.");
  EXPECT_STREQ(town.Balizas()->GetNombre().c_str(), "Waypoints");
  EXPECT_STREQ(TUnidades::Nombre_Mag(kMagVelocidadVertical).c_str(), "Vertical speed");
  // A magnitude outside the catalogue has an empty name, not a failure.
  EXPECT_STREQ(TUnidades::Nombre_Mag(-1).c_str(), "");
}

// The points-of-interest categories are the program's own catalogue: named in the language in
// force (the town's category folders, the catalogue's tree, a point's category), again after each
// change of language; a map database's categories and the places' own names stay as written.
TEST_F(EngineTest, TheCatalogueCategoriesTakeTheLanguageInForce) {
  Arranca();
  const TPueblo& town = engine_->Pueblo();
  const auto folders = [&town]() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < town.POIs()->NumHijos(); i++) out.push_back(town.POIs()->Hijo(i)->GetNombre().c_str());
    return out;
  };
  // The catalogue's tree, depth first: "name/child,child" strings of its top groups.
  const auto tree = [this](const char* source) {
    // The result is a flat list: the root's name first, then the names of its descendants. A
    // source without a tree gives an empty list.
    std::vector<std::string> out;
    TElementoGPS* root = engine_->Lugares().RaizCategorias(source);
    if (!root) return out;
    out.push_back(root->GetNombre().c_str());
    // Children are pushed last to first so that the first is popped first. With children A and B,
    // where A holds A1, the stack is B, A; A is popped and A1 pushed, so the order comes out A,
    // A1, B.
    std::vector<TElementoGPS*> stack;
    for (int32_t i = root->NumHijos() - 1; i >= 0; i--) stack.push_back(root->Hijo(i));
    while (!stack.empty()) {
      TElementoGPS* e = stack.back();
      stack.pop_back();
      out.push_back(e->GetNombre().c_str());
      for (int32_t i = e->NumHijos() - 1; i >= 0; i--) stack.push_back(e->Hijo(i));
    }
    return out;
  };
  // The same place is followed through all the languages: its category must change while its name
  // does not.
  TElementoGPS* fuel = town.POIs()->Hijo(0)->Hijo(0);
  ASSERT_NE(fuel, nullptr);
  const std::string fuelName = fuel->GetNombre().c_str();
  const auto category = [fuel]() {
    TValCampo v;
    fuel->Retorna_Val_Campo(kCampoCategoria, v);
    return std::string(v.texto.c_str());
  };
  // The languages run 1, 2, 0, so each step is a real change from the one before. An empty list
  // means that only the place's category is compared. The literal is split before "as" because a
  // hex escape takes every hex digit after it, and the a would be read as part of \xAD.
  const struct {
    int32_t language;
    std::vector<std::string> folders, tree;
    const char* fuel;
  } cases[] = {
      {1,
       {"Combustible", "Restaurantes", "Cafeter\xC3\xAD" "as", "Alojamiento", "Lugares de inter\xC3\xA9s"},
       {"Puntos de inter\xC3\xA9s", "Servicios", "Combustible", "Comer fuera", "Restaurantes", "Cafeter\xC3\xAD" "as",
        "Turismo", "Alojamiento", "Lugares de inter\xC3\xA9s"},
       "Combustible"},
      {2, {}, {}, "\xD7\x93\xD7\x9C\xD7\xA7"},
      {0,
       {"Fuel", "Restaurants", "Caf\xC3\xA9s", "Lodging", "Sights"},
       {"Points of interest", "Services", "Fuel", "Eating out", "Restaurants", "Caf\xC3\xA9s", "Tourism", "Lodging",
        "Sights"},
       "Fuel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    ASSERT_TRUE(engine_->CambiaIdioma(c.language));
    if (!c.folders.empty()) {
      EXPECT_EQ(folders(), c.folders);
    }
    if (!c.tree.empty()) {
      EXPECT_EQ(tree(""), c.tree);
    }
    EXPECT_EQ(category(), c.fuel);
    EXPECT_EQ(fuel->GetNombre().c_str(), fuelName) << "a place's own name stays";
    // A map database names its own categories.
    const std::vector<std::string> huts = tree("Ridgeline Trails.vmap");
    // One entry is the root and the other the database's single category, the same in each
    // language.
    ASSERT_EQ(huts.size(), 2u);
    EXPECT_EQ(huts[1], "Huts");
  }
}

TEST_F(EngineTest, LogLinesGoToTheLogFileAndStayInMemory) {
  engine_->Log("first line\n", true);
  engine_->RegistraGPS2("ShowMessageBox text seconds 0 flags 0\n", true);
  const auto lines = engine_->LineasLog();
  // In memory a line is kept without its line break; in the file the break stays. The file is read
  // while the engine is still alive, so both lines must have reached it by then.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "ShowMessageBox text seconds 0 flags 0");
  std::ifstream f(AppData() + "/engine.log");
  std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "first line\nShowMessageBox text seconds 0 flags 0\n");
}

}  // namespace
