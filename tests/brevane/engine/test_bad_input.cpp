// Bad input: missing and broken data files (the start-up fails with file, line and reason),
// absurd scenarios, a garbled configuration file, a broken stored command list, null elements.
#include "EngineFixture.h"
#include "engine/JsonReader.h"

namespace {

// Feeds the engine damaged input and checks that each failure comes back as an exact message or as
// a default still in place. Start-up cases go through StartWith, which runs the start-up steps on
// an altered copy of the demo data, and Tail, which makes the resulting message comparable.
// Scenarios are handed as text to AplicaEscenario and the JSON reader is driven on its own, while
// settings and command lists are written under AppData() before they are read. The engine comes
// from the fixture, so a table of start-up cases has to run the fixture's SetUp again for each
// row.
class BadInputTest : public EngineTest {
 protected:
  // Starts on a copy of the demo data in which file has the given text (or is missing);
  // returns the error of the start-up step that failed (empty when none did).
  std::string StartWith(const char* file, const char* text) {
    // The folder is a local of this call, so both start-up steps have to run before it goes out of
    // scope; the caller gets nothing but the error text.
    TempFolder data("data");
    CopiaDatos(data);
    const std::string path = data / file;
    // A null text and an empty text are different cases: null removes the file, while "" is a
    // valid pointer and writes a file of no bytes, as the first commands.json row does.
    if (text)
      Escribe(path, text);
    else
      std::filesystem::remove(path);
    // The folder has to be set before the first start-up step, so that the steps after it look in
    // the altered copy.
    engine_->SetCarpetaDatos(data.path().c_str());
    engine_->Inicializa0();
    DString error;
    // Stops at the first step that fails, so Inicializa2 never runs after a failed Inicializa1.
    // The text is copied into the returned string before error is destroyed.
    if (!engine_->Inicializa1(error)) return error.c_str();
    if (!engine_->Inicializa2(error)) return error.c_str();
    return "";
  }
  static std::string Tail(const std::string& s) {  // the message without the temporary folder
    const size_t slash = s.rfind('/');
    return slash == std::string::npos ? s : s.substr(slash + 1);
  }
};

TEST_F(BadInputTest, MissingOrBrokenDataFilesStopTheStartUpWithFileLineAndReason) {
  const struct {
    const char* file;
    const char* text;
    const char* message;
  } cases[] = {
      {"fields.json", nullptr, "fields.json: cannot be read"},
      {"fields.json", "{\"fields\": [\n {\"n\": 21, \"name\": \"Speed\"},\n {\"n\": 21 \"name\": 1}\n]}",
       "fields.json, line 3: syntax error while parsing object - unexpected string literal; expected '}'"},
      {"fields.json", "{\"fields\": [\n {\"n\": 21,\n  \"name\": 7}\n]}", "fields.json, line 2: \"name\" must be a text"},
      {"fields.json", "{\"fields\": [{\"n\": 21, \"name\": \"a\"},\n {\"n\": 21, \"name\": \"b\"}]}",
       "fields.json, line 2: field 21 is listed twice"},
      {"fields.json", "{\"fields\": [{\"n\": 70000, \"name\": \"a\"}]}", "fields.json, line 1: field number 70000 is out of range"},
      {"commands.json", "", "commands.json, line 1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
      {"commands.json", "{\"commands\": [{\"n\": 1, \"name\": \"x\"}],\n \"lists\": {\"a\": {\"entries\": [{\"n\": \"one\"}]}}}",
       "commands.json, line 2: \"n\" must be a whole number"},
      {"languages.json", "{\"languages\": []}", "languages.json, line 1: no language is listed"},
      {"lang_es.json", "{\"name\": \"x\", \"short\": \"x\",\n \"texts\": {\"bad\": \"y\"}}",
       "lang_es.json, line 2: \"bad\" is not a text key (a capital letter and a number)"},
      {"town.json", nullptr, "town.json: cannot be read"},
      {"town.json",
       "{\"countries\": [{\"id\": 1, \"name\": \"A\"}], \"cities\": [],\n \"streets\": [\n  {\"id\": 1, \"name\": \"S\", \"city\": 9, "
       "\"points\": [[0,0],[1,1]]}]}",
       "town.json, line 3: street 1: unknown city"},
      {"town.json",
       "{\"countries\": [{\"id\": 1, \"name\": \"A\"}], \"cities\": [{\"id\": 1, \"name\": \"C\", \"country\": 1, \"centre\": [0, "
       "95]}]}",
       "town.json, line 1: \"centre\" must be [longitude, latitude]"},
      {"town.json",
       "{\"countries\": [], \"cities\": [], \"streets\": [], \"categories\": [], \"pois\": [],\n"
       "\"waypoints\": [{\"name\": \"W\", \"point\": [0, 0], \"attachments\": [\n"
       "{\"file\": \"../../etc/passwd\", \"type\": 1}]}]}",
       "town.json, line 3: an attachment is a file name inside the data folder"},
      {"town.json",
       "{\"countries\": [], \"cities\": [], \"streets\": [], \"categories\": [], \"pois\": [],\n"
       "\"waypoints\": [{\"name\": \"W\", \"point\": [0, 0], \"attachments\": [\n"
       "{\"file\": \"a.png\", \"type\": 7}]}]}",
       "town.json, line 3: an attachment's type is 1, 2, 3 or 100"},
      {"track.json", "{\"name\": \"t\", \"points\": [\n{\"p\": [0,0], \"alt\": 1, \"t\": 10},\n{\"p\": [0,0], \"alt\": 1, \"t\": 5}]}",
       "track.json, line 3: track times must not go back"},
      {"route.json", "{\"name\": \"r\", \"points\": [[0,0]],\n \"manoeuvres\": [\n  {\"at\": 4, \"kind\": 0, \"text\": \"x\"}]}",
       "route.json, line 3: a manoeuvre lies beyond the route's points"},
  };
  for (const auto& c : cases) {
    // Each row needs an engine that has not been started yet. The framework has already called
    // SetUp once before the body and calls TearDown once after it, so the fixture must bear a
    // second SetUp on top of the first, and a TearDown following another.
    SetUp();
    // EXPECT rather than ASSERT, so that a wrong message in one row does not skip the rows after
    // it.
    EXPECT_EQ(Tail(StartWith(c.file, c.text)), c.message) << c.file;
    TearDown();
  }
}

TEST_F(BadInputTest, AScenarioWithAbsurdValuesIsRefusedWhole) {
  // The value 1e300 fits a double, so the first row has to be caught by a check of the value and
  // not by the number parser. The last two rows break the outer form instead: a root that is an
  // array, and a text that ends inside an object.
  const char* cases[] = {
      R"({"fields": {"21": {"value": 1e300}}})",
      R"({"fields": {"-3": {"value": 1}}})",
      R"({"fields": {"21": {"warning": 7}}})",
      R"({"compat": {"datos": -5}})",
      R"({"compat": {"mask": -1}})",
      R"({"diskFree": {"*": -1}})",
      R"({"commands": {"abc": {"answer": 1}}})",
      R"({"settings": {"a": [1, 2]}})",
      R"({"colours": {}})",
      R"({"attachments": [{"type": -1, "replace": true}]})",
      R"({"attachments": [{"file": "x"}]})",
      R"({"attachments": {"file": "x", "type": 1}})",
      R"([1, 2])",
      R"({"fields": )",
  };
  for (const char* c : cases) {
    // A new error for each row, otherwise a message left by an earlier row would satisfy the check
    // that a reason is given.
    DString error;
    EXPECT_FALSE(engine_->AplicaEscenario(c, error)) << c;
    EXPECT_FALSE(error.IsEmpty()) << c;
  }
  // Asked once all rows have been refused, the compat row with datos -5 among them: the size must
  // not have moved.
  EXPECT_EQ(engine_->GetSizeofDatos(), 3136);
  DString error;
  // Zero lies just below the smallest size allowed. A scenario given as text has no file name, so
  // its messages begin with "scenario"; one loaded from a file begins with the path instead, as
  // the next check shows.
  EXPECT_FALSE(engine_->AplicaEscenario(R"({"compat": {"config": 0}})", error));
  EXPECT_STREQ(error.c_str(), "scenario, line 1: \"config\" must be a size from 1 to 100000000");
  EXPECT_FALSE(engine_->CargaEscenario(TStringNomFitx("/no/such/scenario.json"), error));
  EXPECT_STREQ(error.c_str(), "/no/such/scenario.json: the scenario cannot be read");
}

TEST_F(BadInputTest, ANumberTooLargeForADoubleIsAnErrorWithItsLine) {
  // The parser reports such a number apart from its syntax errors; it once escaped the reader.
  EXPECT_EQ(Tail(StartWith("fields.json", "{\"fields\": [\n {\"n\": 1, \"name\": \"Odometer\",\n  \"default\": {\"value\": 1e400}}]}")),
            "fields.json, line 3: number overflow parsing '1e400'");
  DString error;
  // The largest double is about 1.8e308, so the exponent alone makes this number unreadable. The
  // line is that of the number, after the \n, and the message repeats it as written, with its sign
  // and capital E.
  EXPECT_FALSE(engine_->AplicaEscenario("{\"fields\": {\"21\":\n {\"value\": -7E99999}}}", error));
  EXPECT_STREQ(error.c_str(), "scenario, line 2: number overflow parsing '-7E99999'");
}

TEST_F(BadInputTest, TheJsonReaderRefusesWholeNumbersOutOfRangeAndDeepNesting) {
  // The rows sit at the edges of the integer types: the largest unsigned 64-bit value, one above
  // the largest signed 64-bit value, then one outside and exactly on each 32-bit limit. The lowest
  // value is written as a subtraction because 2147483648 does not fit an int before the minus is
  // applied.
  const struct {
    const char* text;
    bool read;
    int32_t value;
  } numbers[] = {
      {"{\"n\": 18446744073709551615}", false, 0},  // once read as -1
      {"{\"n\": 9223372036854775808}", false, 0},
      {"{\"n\": 2147483648}", false, 0},
      {"{\"n\": -2147483649}", false, 0},
      {"{\"n\": 2147483647}", true, 2147483647},
      {"{\"n\": -2147483648}", true, -2147483647 - 1},
  };
  for (const auto& c : numbers) {
    TJsonReader r;
    // Parsing succeeds even for the rows to be refused, since their numbers are valid JSON. The
    // range is checked only when Int converts the member.
    ASSERT_TRUE(r.Parse(c.text, "n.json")) << c.text;
    int32_t value = 0;
    EXPECT_EQ(r.Int(r.Root(), "n", value), c.read) << c.text;
    // A refused read must leave 0 here; 2147483648 cut to 32 bits would show as -2147483648. For
    // 9223372036854775808 the low 32 bits are all zero, so in that row only the false answer tells
    // a refusal from a cut value.
    EXPECT_EQ(value, c.value) << c.text;
    if (!c.read) {
      EXPECT_STREQ(r.Error().c_str(), "n.json, line 1: \"n\" must be a whole number from -2147483648 to 2147483647");
    }
  }
  // As deep as a data file may go, and one more.
  const auto nested = [](int32_t depth) { return "\n" + std::string(depth, '[') + std::string(depth, ']'); };
  TJsonReader r;
  EXPECT_TRUE(r.Parse(nested(kJsonAnidamientoMaximo), "deep.json")) << r.Error().c_str();
  EXPECT_FALSE(r.Parse(nested(kJsonAnidamientoMaximo + 1), "deep.json"));
  EXPECT_STREQ(r.Error().c_str(), "deep.json, line 2: nested too deeply");
  // These brackets are never closed, so the text is a syntax error as well; the message expected
  // is the one about depth.
  EXPECT_FALSE(r.Parse(std::string(1000000, '['), "deep.json"));  // refused before parsing
  EXPECT_STREQ(r.Error().c_str(), "deep.json, line 1: nested too deeply");
}

// The reader builds the document the library's own reader builds: members in document order,
// and a key given twice keeps its first place and takes its last value, in small objects and
// in large ones alike (a language file holds about a thousand texts).
TEST_F(BadInputTest, TheJsonReaderKeepsDocumentOrderAndTheLastValueOfAKeyGivenTwice) {
  std::string large = "{";
  // Gives k0 to k39, each followed by a comma, so that the repeated keys can be appended.
  // Afterwards k3 occurs twice and k30 three times, the last time as an array in place of an
  // object.
  for (int i = 0; i < 40; i++) large += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
  large += "\"k3\": \"late\", \"k30\": {\"x\": 1},\n \"k30\": [true]}";
  const struct {
    std::string text;
    const char* first;   // the first member's key after reading
    const char* member;  // a key (given twice but in the first case)
    const char* value;   // its value after reading
  } cases[] = {
      {"{\"b\": 1, \"a\": 2}", "b", "a", "2"},
      {"{\"a\": 1, \"b\": 2, \"a\": 3}", "a", "a", "3"},
      {"{\"a\": {\"x\": 1}, \"b\": null, \"a\": [2, {\"y\": \"z\"}]}", "a", "a", "[2,{\"y\":\"z\"}]"},
      {large, "k0", "k3", "\"late\""},
      {large, "k0", "k30", "[true]"},
  };
  for (const auto& c : cases) {
    TJsonReader r;
    ASSERT_TRUE(r.Parse(c.text, "d.json")) << r.Error().c_str();
    // The library's own parse of the same text is the reference. Comparing the dumps compares the
    // order of the members too, at every depth.
    EXPECT_EQ(r.Root().dump(), TJson::parse(c.text).dump()) << c.text;
    EXPECT_EQ(r.Root().begin().key(), c.first) << c.text;
    // A dump has no spaces between its parts and keeps the quotes of a text, hence
    // "[2,{\"y\":\"z\"}]" for a source with spaces and "\"late\"" with its quotes.
    EXPECT_EQ(r.Root()[c.member].dump(), c.value) << c.text;
  }
  // The members of a large object in document order, and the lines of the objects read.
  TJsonReader r;
  ASSERT_TRUE(r.Parse(large, "d.json"));
  // The three repeated mentions add no members: 43 are written and 40 remain.
  ASSERT_EQ(r.Root().size(), 40u);
  // Position 30 is where k30 was first seen; the two later mentions change its value and not its
  // place.
  EXPECT_EQ(std::next(r.Root().begin(), 30).key(), "k30");
  const std::string text = "[{\"a\": 1},\n{\"b\": 2}]";
  ASSERT_TRUE(r.Parse(text, "d.json"));
  EXPECT_EQ(r.Line(r.Root()[1]), 2);
}

TEST_F(BadInputTest, StartUpFailuresOfAScenarioAreReported) {
  DString error;
  // Applied before the first start-up step. The failure belongs to one step only, so Inicializa1
  // must still succeed, and the scenario's text comes back unchanged as the error and in the
  // journal.
  ASSERT_TRUE(engine_->AplicaEscenario(R"({"startup": {"inicializa2": "The map data is damaged"}})", error));
  engine_->Inicializa0();
  ASSERT_TRUE(engine_->Inicializa1(error)) << error.c_str();
  EXPECT_FALSE(engine_->Inicializa2(error));
  EXPECT_STREQ(error.c_str(), "The map data is damaged");
  EXPECT_TRUE(Journal("call Inicializa2 -> false: The map data is damaged"));
}

TEST_F(BadInputTest, AGarbledConfigurationFileKeepsTheDefaults) {
  // The folder is made here because the file must be in place before Inicializa0 reads it.
  std::filesystem::create_directories(AppData());
  // One kind of damage per line: a byte order mark and a word for a number, control bytes without
  // an equals sign, an empty key, a number with a letter behind it, zero bytes, and an empty
  // value. The zeros are added as a std::string because a literal converted from a pointer would
  // end at the first of them.
  Escribe(AppData() + "/brevane.cfg",
          std::string("\xEF\xBB\xBFwindow.width=wide\n\x01\x02garbage without equals\n=5\nlanguage=1x\nmap.dataBars=505\n") +
              std::string(3, '\0') + "\nwindow.height=\n");
  engine_->Inicializa0();
  EXPECT_EQ(engine_->Config().ventanaAncho.GetValor(), 800);
  EXPECT_EQ(engine_->Config().ventanaAlto.GetValor(), 600);
  // For "language=1x" the default 0 is kept: the leading 1 is not taken from a value that is not a
  // number as a whole.
  EXPECT_EQ(engine_->Config().idioma.GetValor(), 0);
  // The one usable line, after four bad ones: a bad line does not end the reading.
  EXPECT_STREQ(engine_->Config().barrasDatos.GetValor().c_str(), "505");
}

// A settings file grown past the limit (here a real one followed by 100 MB of zeros, as a
// file system may leave it after a power cut): its beginning is read and used, and the file is
// kept aside whole before the settings are written again.
TEST_F(BadInputTest, AHugeConfigurationFileGivesItsBeginningAndIsKeptAsideWhole) {
  namespace fs = std::filesystem;
  fs::create_directories(AppData());
  const std::string file = AppData() + "/brevane.cfg";
  Escribe(file, "window.width=1024\n");
  // 100u << 20 is 104857600 bytes, well over the limit of 8388608 that the log line names.
  fs::resize_file(file, 100u << 20);  // sparse: nothing is written
  engine_->Inicializa0();
  EXPECT_EQ(engine_->Config().ventanaAncho.GetValor(), 1024);
  bool logged = false;
  // The text must stand at the start of a log line, hence the comparison with 0 instead of a plain
  // search.
  for (const std::string& l : engine_->LineasLog())
    logged = logged || l.find("The settings file " + file + " is damaged (larger than 8388608 bytes") == 0;
  EXPECT_TRUE(logged);
  // The copy must exist before SaveGPSParams is called, so start-up itself sets the file aside.
  // ASSERT, because file_size throws when the file is missing.
  ASSERT_TRUE(fs::exists(file + ".damaged"));
  EXPECT_EQ(fs::file_size(file + ".damaged"), 100u << 20) << "kept whole";
  engine_->SaveGPSParams();
  // A small file shows that the zeros were not written back; the width found below shows that the
  // setting at the start of the damaged file was carried over.
  EXPECT_LT(fs::file_size(file), 4096u);
  std::ifstream f(file);
  // The extra parentheses around the first iterator keep the compiler from reading this line as
  // the declaration of a function.
  const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("window.width=1024"), std::string::npos);
}

TEST_F(BadInputTest, ABrokenStoredCommandListFallsBackToTheDemoList) {
  Arranca();
  // In turn: elements left open, a command without its number, an unknown entity, closing tags in
  // the wrong order, text that is not XML, and an empty file.
  const struct {
    const char* text;
  } cases[] = {{"<commandList><command n=\"1\">"},
               {"<commandList><command/></commandList>"},
               {"<commandList><command n=\"1\" param=\"&bogus;\"/></commandList>"},
               {"<commandList><command n=\"1\"></commandList></command>"},
               {"not xml at all"},
               {""}};
  for (const auto& c : cases) {
    Escribe(AppData() + "/toolbarOnRoad.xml", c.text);
    // A new list for each row, so its entries cannot be left over from the row before. The name
    // matches the file just written, which is how Lee finds it.
    TVectorComandas l("toolbarOnRoad");
    // Lee answers true although the file is broken, because the demo list takes its place; the 7
    // entries starting with 101 are that list. The reason goes to the journal.
    ASSERT_TRUE(l.Lee()) << c.text;
    EXPECT_EQ(l.Count(), 7) << c.text;
    EXPECT_EQ(l.At(0)->comanda, 101);
  }
  EXPECT_TRUE(Journal("toolbarOnRoad.xml, line 1: "));
  DString error;
  TVectorComandas l("x");
  Escribe(AppData() + "/x.xml", "<commandList>\n<command n=\"5\"/>\n<other/>\n</commandList>");
  EXPECT_FALSE(l.LeeXML(TStringNomFitx((AppData() + "/x.xml").c_str()), error));
  EXPECT_EQ(Tail(error.c_str()), "x.xml, line 3: unexpected <other>");
}

TEST_F(BadInputTest, NullElementsAreAccepted) {
  Arranca();
  TVectorComandas tools;
  // Null stands for "no element" in these calls, as it does for the context menus below. Nothing
  // is checked on the lists; the calls just have to return.
  engine_->GetTools(tools, nullptr, kToolsNinguno);
  engine_->GetContextMenuMapa(tools, 0x800, nullptr);
  engine_->Get_Context_Menu_List(0, nullptr, tools);
  TArgsCallback args;  // a list request without an element leaves nothing pending
  engine_->Dispara(ECallback::Listas, args);
  EXPECT_FALSE(engine_->Pendiente(TVelmoraEngineInterface::EPeticion::Lists));
  // No list request is pending, so the answer is refused, and the null pointer for the keep-open
  // flag has to be accepted on that path as well.
  EXPECT_FALSE(engine_->EndLists(nullptr, 0, nullptr, nullptr));
  EXPECT_FALSE(engine_->EndProperties(nullptr, 0));
  EXPECT_TRUE(Journal("end EndProperties(null, 0): unsolicited, ignored"));
  TCommandVelmoraadv c(151, nullptr, nullptr);
  EXPECT_EQ(engine_->EjecutaComanda(c), 1);
}

}  // namespace
