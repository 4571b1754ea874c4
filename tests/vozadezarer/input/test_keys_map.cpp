// The key-map file: reading (thresholds, replacements, definitions, the reader's prefix and
// tag rules, broken and unmarked files), writing into the application-data folder, the
// load-save-load round trip, and the default map that the build installs beside the program.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "input/KeysManager.h"
#include "common/TempFolder.h"

namespace {

using Manager = TVOZADEzarerKeysManager;

// Reads raw bytes, so the marks and line ends compared later are exactly those on disk. A path
// that cannot be opened gives an empty string rather than an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates first, so a test can reuse one file name for many texts. The string is written by its
// length, which lets zero bytes through, and the stream closes on return, so the whole text is on
// disk before a Load follows.
void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// True only for an existing regular file: a missing path and a folder both give false. stat
// follows symbolic links, so a link counts as what it points to.
bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Cuts the last path component off the running executable's path, so /a/b/tests gives /a/b. The
// tests can then be started from any working folder.
std::string ProgramFolder() {
  char buf[PATH_MAX];
  // readlink adds no terminating zero, so the string below is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  const std::string path(buf, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/'));
}

// A temporary folder that also serves as XDG_CONFIG_HOME, so that saving lands in
// <folder>/ondrel; the previous value is put back.
class KeyMapFile : public ::testing::Test {
 protected:
  // Declared before keys, so it is constructed first and destroyed after it.
  TempFolder temp_{"keymap"};
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so no test writes to paths built from
    // an empty folder name.
    ASSERT_FALSE(temp_.path().empty());
    folder = temp_.path();
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Kept apart from oldValue because a variable that was set to an empty text must be restored
    // as empty, not removed.
    hadOld = old != nullptr;
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    if (old) oldValue = old;
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    // Nothing in the fixture creates this folder; the saving tests leave that to Save.
    appData = folder + "/ondrel";
  }
  void TearDown() override {
    // The environment belongs to the whole process, so without this step later tests would inherit
    // the path of this test's folder.
    if (hadOld)
      setenv("XDG_CONFIG_HOME", oldValue.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }
  // Writes text as the file name in the temporary folder and loads it.
  bool LoadText(const std::string& text, const char* name = "map.cxml") {
    // The default name is shared by the calls within a test, each replacing the text of the one
    // before. The result is Load's own, which tells that the file was opened and read, not that it
    // held a valid map.
    const std::string path = folder + "/" + name;
    WriteAll(path, text);
    return keys.Load(path.c_str());
  }
  static std::string Map(const std::string& children) { return "<keysDefinitions>" + children + "</keysDefinitions>"; }
  // Expects an index inside the list; the loops in the tests bound it by keyDefinitions.Count().
  Manager::TKeyDefinition& Def(int32_t i) { return *keys.keyDefinitions.At(i); }

  Manager keys{nullptr};
  std::string folder, appData, oldValue;
  bool hadOld = false;
};

// ---- reading -------------------------------------------------------------------------------------

TEST_F(KeyMapFile, AFreshManagerHasTheDefaultThresholdsAndEmptyLists) {
  // Other cases lean on these two defaults: a document without keyAtributes must leave 650 and 150
  // in a new manager.
  EXPECT_EQ(keys.shortLongTicksUmbral, 650);
  EXPECT_EQ(keys.pressedTicksUmbral, 150);
  EXPECT_EQ(keys.keyReplacements.Count(), 0);
  EXPECT_EQ(keys.keyDefinitions.Count(), 0);
}

TEST_F(KeyMapFile, ReadsThresholdsReplacementsAndDefinitionsInFileOrder) {
  ASSERT_TRUE(LoadText(Map(
      "<keyAtributes shortLongTicksUmbral=\"900\" pressedTicksUmbral=\"90\" />"
      "<keyReplace from=\"112\" to=\"13\" comments=\"F1 is Enter\" />"
      "<keyReplace from=\"166\" to=\"27\" />"
      "<keyDefinition key=\"38\" key2=\"40\" when=\"twokeyspress\" onlyInPages=\"pageMap,pageMain\" break=\"true\" "
      "command=\"ZarnEngCommand:101\" comments=\"c\" editable=\"true\" title=\"Zoom\" commandAux=\"aux\" />"
      "<keyDefinition key=\"13\" command=\"ok\" />")));
  EXPECT_EQ(keys.shortLongTicksUmbral, 900);
  EXPECT_EQ(keys.pressedTicksUmbral, 90);
  // Fatal, since the lines below index entries 0 and 1.
  ASSERT_EQ(keys.keyReplacements.Count(), 2);
  EXPECT_EQ(keys.keyReplacements.At(0)->from, 112);
  EXPECT_EQ(keys.keyReplacements.At(0)->to, 13);
  EXPECT_STREQ(keys.keyReplacements.At(0)->comments.c_str(), "F1 is Enter");
  EXPECT_EQ(keys.keyReplacements.At(1)->to, 27);
  ASSERT_EQ(keys.keyDefinitions.Count(), 2);
  const Manager::TKeyDefinition& d = Def(0);
  EXPECT_EQ(d.key, 38);
  EXPECT_EQ(d.key2, 40);
  EXPECT_EQ(d.when, Manager::kTwoKeysPress);
  // The reader ends the list with a comma that the file does not have: "pageMap,pageMain" is held
  // as "pageMap,pageMain,".
  EXPECT_STREQ(d.onlyInPages.c_str(), "pageMap,pageMain,");
  EXPECT_TRUE(d.breakEvaluation);
  EXPECT_STREQ(d.command.c_str(), "ZarnEngCommand:101");
  EXPECT_STREQ(d.comments.c_str(), "c");
  EXPECT_TRUE(d.editable);
  EXPECT_STREQ(d.title.c_str(), "Zoom");
  EXPECT_STREQ(d.commandAux.c_str(), "aux");
  // Missing attributes: numbers 0, texts empty, when unpress, pages "*", flags false.
  const Manager::TKeyDefinition& bare = Def(1);
  EXPECT_EQ(bare.key2, 0);
  EXPECT_EQ(bare.when, Manager::kUnpress);
  EXPECT_STREQ(bare.onlyInPages.c_str(), "*");
  EXPECT_FALSE(bare.breakEvaluation);
  EXPECT_FALSE(bare.editable);
  EXPECT_TRUE(bare.commandAux.IsEmpty());
  EXPECT_TRUE(bare.title.IsEmpty());
}

TEST_F(KeyMapFile, WhenTextsMatchExactlyAndAnythingElseIsUnpress) {
  struct Case {
    const char* text;
    int32_t when;
  };
  // The expected values are plain numbers, which pins the numbering of the constants as well as
  // the texts. A different case, a trailing blank, an empty text and a digit all fall to 4,
  // unpress.
  const Case cases[] = {{"press", 0},       {"pressed", 1},      {"shortpressed", 2}, {"longpressed", 3},
                        {"unpress", 4},     {"twokeyspress", 5}, {"Press", 4},        {"PRESSED", 4},
                        {"", 4},            {"long", 4},         {"press ", 4},       {"3", 4}};
  std::string children;
  // One document carries a definition per row, so definition i belongs to cases[i]; the count
  // checked below guards that pairing.
  for (const Case& c : cases) children += std::string("<keyDefinition key=\"1\" when=\"") + c.text + "\" />";
  ASSERT_TRUE(LoadText(Map(children)));
  ASSERT_EQ(keys.keyDefinitions.Count(), static_cast<int32_t>(std::size(cases)));
  for (int32_t i = 0; i < keys.keyDefinitions.Count(); i++) EXPECT_EQ(Def(i).when, cases[i].when) << cases[i].text;
}

TEST_F(KeyMapFile, AttributeAndThresholdEdgeCases) {
  // A key of -1 means that the document holds no definition; the remaining expectations of such a
  // row are then not looked at.
  struct Case {
    const char* name;
    std::string document;
    int32_t shortLong, pressed, key, key2;
    const char* command;
    const char* pages;
  };
  // The order of attributes matters to the reader: with key2="7" written before key="8", both
  // fields become 7, and commandAux before command behaves alike. Maps therefore need key before
  // key2 and command before commandAux. A number too large for 32 bits stops at the limit, so
  // 99999999999 reads as 2147483647.
  const Case cases[] = {
      {"no keyAtributes keeps the thresholds", Map("<keyDefinition key=\"5\" />"), 650, 150, 5, 0, "", "*"},
      {"a missing threshold reads 0", Map("<keyAtributes shortLongTicksUmbral=\"800\" />"), 800, 0, -1, -1, "", ""},
      {"the last keyAtributes wins",
       Map("<keyAtributes shortLongTicksUmbral=\"1\" pressedTicksUmbral=\"2\" />"
           "<keyAtributes shortLongTicksUmbral=\"3\" pressedTicksUmbral=\"4\" />"),
       3, 4, -1, -1, "", ""},
      {"absurd thresholds are kept as read",
       Map("<keyAtributes shortLongTicksUmbral=\"-5\" pressedTicksUmbral=\"99999999999\" />"), -5, INT32_MAX, -1, -1,
       "", ""},
      {"non-numeric codes read 0", Map("<keyDefinition key=\"F1\" key2=\"x9\" />"), 650, 150, 0, 0, "", "*"},
      {"key2 before key is read for key", Map("<keyDefinition key2=\"7\" key=\"8\" />"), 650, 150, 7, 7, "", "*"},
      {"commandAux before command is read for command",
       Map("<keyDefinition key=\"1\" commandAux=\"aux\" command=\"cmd\" />"), 650, 150, 1, 0, "aux", "*"},
      {"an empty page list is every page", Map("<keyDefinition key=\"1\" onlyInPages=\"\" />"), 650, 150, 1, 0, "", "*"},
      {"each page id ends with a comma", Map("<keyDefinition key=\"1\" onlyInPages=\"pageA,pageB\" />"), 650, 150, 1,
       0,
       "", "pageA,pageB,"},
      {"another root tag reads the same", "<other><keyDefinition key=\"2\" /></other>", 650, 150, 2, 0, "", "*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new manager per row, because thresholds survive a load without keyAtributes and would leak
    // from one row into the next.
    Manager fresh(nullptr);
    const std::string path = folder + "/edge.cxml";
    WriteAll(path, c.document);
    ASSERT_TRUE(fresh.Load(path.c_str()));
    EXPECT_EQ(fresh.shortLongTicksUmbral, c.shortLong);
    EXPECT_EQ(fresh.pressedTicksUmbral, c.pressed);
    if (c.key < 0) {
      EXPECT_EQ(fresh.keyDefinitions.Count(), 0);
      continue;
    }
    ASSERT_EQ(fresh.keyDefinitions.Count(), 1);
    const Manager::TKeyDefinition& d = *fresh.keyDefinitions.At(0);
    EXPECT_EQ(d.key, c.key);
    EXPECT_EQ(d.key2, c.key2);
    EXPECT_STREQ(d.command.c_str(), c.command);
    EXPECT_STREQ(d.onlyInPages.c_str(), c.pages);
  }
}

TEST_F(KeyMapFile, AMissingFileChangesNothingAndBrokenFilesGiveEmptyLists) {
  // 700 and 100 differ from the defaults 650 and 150, so the checks below can tell kept thresholds
  // from reset ones.
  ASSERT_TRUE(LoadText(Map("<keyAtributes shortLongTicksUmbral=\"700\" pressedTicksUmbral=\"100\" />"
                           "<keyReplace from=\"1\" to=\"2\" /><keyDefinition key=\"3\" command=\"c\" />")));
  EXPECT_FALSE(keys.Load((folder + "/missing.cxml").c_str()));
  EXPECT_FALSE(keys.Load(folder.c_str())) << "a folder is no key map";
  // A file far larger than any key map is not read (sparse: nothing is written).
  const std::string huge = folder + "/huge.cxml";
  // The file starts with a valid definition, so if it were read, command "h" would replace "c" and
  // the checks below would show it.
  WriteAll(huge, Map("<keyDefinition key=\"9\" command=\"h\" />"));
  // 100 << 20 is 104857600 bytes, well above the limit of 4194304; truncate extends the file with
  // zeros that take up no data blocks.
  ASSERT_EQ(truncate(huge.c_str(), 100 << 20), 0);
  EXPECT_FALSE(keys.Load(huge.c_str()));
  EXPECT_EQ(std::string(keys.loadError.c_str()), huge + ": larger than 4194304 bytes, not read");
  // A refused load leaves the lists of the last successful one in place, unlike a broken file that
  // opens, which empties them.
  EXPECT_EQ(keys.keyDefinitions.Count(), 1);
  EXPECT_STREQ(keys.keyDefinitions.At(0)->command.c_str(), "c");
  EXPECT_EQ(keys.keyReplacements.Count(), 1);

  // The text with zero bytes is given its length of 5; built from the pointer alone it would end
  // at the first zero and repeat the empty case.
  const std::string broken[] = {"", "\xEF\xBB\xBF", "not xml at all", "<<<>>>\"", std::string("\0\0\0<a", 5),
                                "</keysDefinitions>"};
  for (const std::string& text : broken) {
    SCOPED_TRACE(text);
    // Both lists get an entry before each load, so finding them empty proves that this load
    // cleared them.
    keys.keyReplacements.AddNew();
    keys.keyDefinitions.AddNew();
    EXPECT_TRUE(LoadText(text)) << "the file opened";
    EXPECT_EQ(keys.keyReplacements.Count(), 0);
    EXPECT_EQ(keys.keyDefinitions.Count(), 0);
    // None of the broken texts yields a keyAtributes tag, so the thresholds stay as first loaded.
    EXPECT_EQ(keys.shortLongTicksUmbral, 700);
    EXPECT_EQ(keys.pressedTicksUmbral, 100);
  }
  // A map cut short keeps what was read before the cut.
  EXPECT_TRUE(LoadText(Map("<keyDefinition key=\"3\" command=\"c\" />") + "<keyDefinition key=\"4\""));
  // The second definition never reaches its closing bracket and is dropped, while the complete one
  // before it stays.
  EXPECT_EQ(keys.keyDefinitions.Count(), 1);
}

TEST_F(KeyMapFile, TextWithoutAMarkIsWindows1252AndMarkedTextIsUtf8) {
  // In Windows-1252 the byte E9 is e with an acute accent, which becomes the two UTF-8 bytes C3
  // A9, and 80 is the euro sign, which becomes three.
  ASSERT_TRUE(LoadText(Map("<keyDefinition key=\"1\" title=\"Caf\xE9\" comments=\"\x80\" />")));
  EXPECT_STREQ(Def(0).title.c_str(), "Caf\xC3\xA9");
  EXPECT_STREQ(Def(0).comments.c_str(), "\xE2\x82\xAC");  // the euro sign
  // With the mark the bytes are taken as they are. Without it C3 and A9 would be converted one by
  // one into two wrong characters.
  ASSERT_TRUE(LoadText("\xEF\xBB\xBF" + Map("<keyDefinition key=\"1\" title=\"Caf\xC3\xA9\" />")));
  EXPECT_STREQ(Def(0).title.c_str(), "Caf\xC3\xA9");
}

// ---- writing ---------------------------------------------------------------------------------

TEST_F(KeyMapFile, SaveWritesTheShapeIntoTheApplicationDataFolder) {
  keys.shortLongTicksUmbral = 700;
  keys.pressedTicksUmbral = 120;
  auto* r = keys.keyReplacements.AddNew();
  r->from = 112;
  r->to = 13;
  r->comments = "F1";
  auto* d = keys.keyDefinitions.AddNew();
  d->key = 38;
  d->when = Manager::kPressed;
  // The in-memory form with its closing comma; the saved text below has the list without it.
  d->onlyInPages = "pageMap,pageMain,";
  d->command = "scrollUp";
  d->editable = true;
  d->title = "Up";
  auto* odd = keys.keyDefinitions.AddNew();
  // 9 lies outside the six known values, so the writer leaves the when attribute out altogether.
  odd->when = 9;
  odd->onlyInPages = "*";

  const std::string elsewhere = folder + "/elsewhere";
  // The folder really exists, so the file's absence from it cannot be put down to a missing
  // folder.
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
  ASSERT_TRUE(keys.Save((elsewhere + "/OlKeys.cxml").c_str()));
  EXPECT_FALSE(IsFile(elsewhere + "/OlKeys.cxml")) << "the given folder is not used";
  const std::string text = ReadAll(appData + "/OlKeys.cxml");
  // Compared byte for byte: the mark, attribute order, indentation and line ends are all part of
  // the expected result.
  EXPECT_EQ(text,
            "\xEF\xBB\xBF"
            "<keysDefinitions>\n"
            "    <keyAtributes shortLongTicksUmbral=\"700\" pressedTicksUmbral=\"120\"/>\n"
            "    <keyReplace from=\"112\" to=\"13\" comments=\"F1\"/>\n"
            "    <keyDefinition key=\"38\" key2=\"0\" when=\"pressed\" onlyInPages=\"pageMap,pageMain\" "
            "break=\"false\" command=\"scrollUp\" comments=\"\" editable=\"true\" title=\"Up\" commandAux=\"\"/>\n"
            "    <keyDefinition key=\"0\" key2=\"0\" onlyInPages=\"*\" break=\"false\" command=\"\" comments=\"\" "
            "editable=\"false\" title=\"\" commandAux=\"\"/>\n"
            "</keysDefinitions>\n");

  // A bare file name lands in the same folder; the definition without when reads as unpress.
  ASSERT_TRUE(keys.Save("Bare.cxml"));
  Manager again(nullptr);
  ASSERT_TRUE(again.Load((appData + "/Bare.cxml").c_str()));
  ASSERT_EQ(again.keyDefinitions.Count(), 2);
  // The 9 does not survive saving: with no when attribute in the file, the reader falls back to
  // unpress.
  EXPECT_EQ(again.keyDefinitions.At(1)->when, Manager::kUnpress);
  EXPECT_STREQ(again.keyDefinitions.At(0)->onlyInPages.c_str(), "pageMap,pageMain,");
}

TEST_F(KeyMapFile, LoadSaveLoadGivesTheSameKeyMap) {
  // The definitions cover all six when values, "bogus" supplying unpress, and several leave
  // attributes out, so filled-in defaults must survive the trip too.
  ASSERT_TRUE(LoadText(Map(
      "<keyAtributes shortLongTicksUmbral=\"640\" pressedTicksUmbral=\"140\" />"
      "<keyReplace from=\"112\" to=\"13\" comments=\"F1 is Enter\" />"
      "<keyReplace from=\"0\" to=\"-1\" />"
      "<keyDefinition key=\"65\" key2=\"66\" when=\"twokeyspress\" onlyInPages=\"a,b\" break=\"true\" "
      "command=\"both\" comments=\"x\" editable=\"true\" title=\"T\" commandAux=\"y\" />"
      "<keyDefinition key=\"67\" when=\"press\" onlyInPages=\"*\" command=\"c\" />"
      "<keyDefinition key=\"68\" when=\"shortpressed\" onlyInPages=\"pageMap\" command=\"d\" />"
      "<keyDefinition key=\"69\" when=\"longpressed\" command=\"e\" />"
      "<keyDefinition key=\"70\" when=\"pressed\" command=\"f\" />"
      "<keyDefinition key=\"71\" when=\"bogus\" />")));
  // Only the file name is used, so the folder /nowhere need not exist.
  ASSERT_TRUE(keys.Save("/nowhere/RoundTrip.cxml"));
  Manager second(nullptr);
  ASSERT_TRUE(second.Load((appData + "/RoundTrip.cxml").c_str()));

  EXPECT_EQ(second.shortLongTicksUmbral, keys.shortLongTicksUmbral);
  EXPECT_EQ(second.pressedTicksUmbral, keys.pressedTicksUmbral);
  ASSERT_EQ(second.keyReplacements.Count(), keys.keyReplacements.Count());
  for (int32_t i = 0; i < keys.keyReplacements.Count(); i++) {
    const Manager::TKeyReplace& a = *keys.keyReplacements.At(i);
    const Manager::TKeyReplace& b = *second.keyReplacements.At(i);
    EXPECT_EQ(a.from, b.from);
    EXPECT_EQ(a.to, b.to);
    EXPECT_STREQ(a.comments.c_str(), b.comments.c_str());
  }
  // The literal 6 also catches a definition lost in the first load, which comparing the two
  // managers alone would miss.
  ASSERT_EQ(second.keyDefinitions.Count(), 6);
  for (int32_t i = 0; i < keys.keyDefinitions.Count(); i++) {
    SCOPED_TRACE(i);
    const Manager::TKeyDefinition& a = Def(i);
    const Manager::TKeyDefinition& b = *second.keyDefinitions.At(i);
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.key2, b.key2);
    EXPECT_EQ(a.when, b.when);
    EXPECT_STREQ(a.onlyInPages.c_str(), b.onlyInPages.c_str());
    EXPECT_STREQ(a.command.c_str(), b.command.c_str());
    EXPECT_STREQ(a.commandAux.c_str(), b.commandAux.c_str());
    EXPECT_EQ(a.breakEvaluation, b.breakEvaluation);
    EXPECT_EQ(a.editable, b.editable);
    EXPECT_STREQ(a.comments.c_str(), b.comments.c_str());
    EXPECT_STREQ(a.title.c_str(), b.title.c_str());
  }
}

TEST_F(KeyMapFile, SaveFailsWhenTheFileCannotBeWrittenAndKeepsTheOldMap) {
  keys.keyDefinitions.AddNew()->command = "new";
  // The settings folder cannot be made: a file stands where it should be.
  WriteAll(folder + "/blocker", "x");
  // The settings path now runs through a regular file, so no folder can be made below it. Save
  // picks up the change without a new manager.
  setenv("XDG_CONFIG_HOME", (folder + "/blocker").c_str(), 1);
  EXPECT_FALSE(keys.Save("OlKeys.cxml"));
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);

  // The disk fills up while writing: the temporary goes nowhere, the old map stays whole.
  ASSERT_TRUE(keys.Save("OlKeys.cxml"));
  // Taken after a successful save, so it holds the "new" definition and serves as the reference
  // for the failed save below.
  const std::string saved = ReadAll(appData + "/OlKeys.cxml");
  // The safe save's temporary carries the process id.
  const std::string temporary = appData + "/OlKeys.cxml." + std::to_string(::getpid()) + ".$$$";
  // Writes to /dev/full fail with "no space left". The link must bear exactly the name that Save
  // gives its temporary; with another name the save would succeed and the check below would fail.
  ASSERT_EQ(symlink("/dev/full", temporary.c_str()), 0);
  // Makes the map differ from the saved one, so an overwritten file would be noticed.
  keys.keyDefinitions.AddNew()->command = "lost";
  EXPECT_FALSE(keys.Save("OlKeys.cxml"));
  EXPECT_EQ(ReadAll(appData + "/OlKeys.cxml"), saved);
}

// ---- the default map beside the program --------------------------------------------------------

TEST_F(KeyMapFile, TheDefaultMapIsInstalledBesideTheProgramAndLoads) {
  const std::string path = ProgramFolder() + "/OlKeys_D.cxml";
  ASSERT_TRUE(IsFile(path)) << "the build installs the default key map beside the program: " << path;
  const std::string text = ReadAll(path);
  const bool marked = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
  if (!marked) {
    // ASCII bytes mean the same in Windows-1252 and UTF-8, so such a file reads alike under
    // either. The cast matters where char is signed: E9 would be negative there and pass as below
    // 80.
    for (char c : text) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "unmarked text must be ASCII";
  }

  ASSERT_TRUE(keys.Load(path.c_str()));
  EXPECT_GT(keys.keyDefinitions.Count(), 0);
  // Loading a keyAtributes tag that lacks shortLongTicksUmbral would give 0 there and fail this
  // check.
  EXPECT_GT(keys.shortLongTicksUmbral, keys.pressedTicksUmbral);
  for (int32_t i = 0; i < keys.keyDefinitions.Count(); i++) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(Def(i).command.IsEmpty());
    // A missing or non-numeric key reads as 0, so this finds definitions whose code was left out
    // or mistyped.
    EXPECT_GT(Def(i).key, 0);
    EXPECT_TRUE(Def(i).when >= 0 && Def(i).when <= 5);
  }
  // The file says what it means to: every when text is one of the six (a misspelt one would
  // read as unpress).
  for (size_t at = text.find("when=\""); at != std::string::npos; at = text.find("when=\"", at + 1)) {
    // The searched text when=" is 6 characters long. For when="press" found at 10, the value
    // starts at 16 and the closing quote is at 21, giving a length of 21 - 10 - 6 = 5.
    const std::string when = text.substr(at + 6, text.find('"', at + 6) - at - 6);
    EXPECT_TRUE(when == "press" || when == "pressed" || when == "shortpressed" || when == "longpressed" ||
                when == "unpress" || when == "twokeyspress")
        << when;
  }
}

}  // namespace
