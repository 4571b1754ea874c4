// The configuration store and its typed, lazily read variables.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Config.h"
#include "Danados.h"
#include "NomFitx.h"
#include "common/TempFolder.h"

namespace {

// Takes settings along the whole path: raw text on disk, a store that loads it, and typed
// variables that ask the store by name and fall back to a default. Going back, changed values are
// saved and then read by a second store, so that nothing is answered from memory. The later tests
// cover interrupted writes and damaged files, where the order is load, keep the damaged file
// aside, and only then write. Tests of the default file point XDG_CONFIG_HOME at the temporary
// folder and put it back at the end.
class ConfigTest : public ::testing::Test {
 protected:
  TempFolder temp_{"config"};
  // Only the name of the settings file is set; no file exists until a test writes one.
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    dir = temp_.path();
    file = dir + "/settings.cfg";
  }
  // Replaces the whole file. Binary mode keeps carriage returns, byte-order marks and zero bytes
  // exactly as the test gives them.
  void Escribe(const std::string& text) {
    std::ofstream f(file, std::ios::binary);
    f << text;
  }
  // A missing file gives an empty string, the same as an empty one.
  std::string Lee() {
    std::ifstream f(file, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  std::string dir;
  std::string file;
  // The test framework builds a new fixture for each test, so each starts with an empty store that
  // is tied to no file.
  TConfigStore store;
};

TEST_F(ConfigTest, VariablesReadTheirTypedValueLazilyAndFallBackToTheDefault) {
  // Mixes line ends, blanks around the "=", and lines that hold no setting. The last two, one
  // without "=" and one without a name, are passed over without making Load fail.
  Escribe(
      "\xEF\xBB\xBF# comment\n"
      "clipboardButtons = true\r\n"
      "language=3\n"
      "speedLock=12.5\n"
      "skin=de fault \\n two\n"
      "badInt=12x\n"
      "badBool=yes\n"
      "no equals sign here\n"
      "=orphan\n");
  DString error;
  ASSERT_TRUE(store.Load(file.c_str(), &error)) << error.c_str();

  // Each default differs from what the file gives, so a right value cannot come from the default
  // by chance.
  TvarConfigBool clip("clipboardButtons", false, &store);
  TvarConfigInt language("language", 1, &store);
  TvarConfigFloat speed("speedLock", 0.0, &store);
  TvarConfigTexto skin("skin", DString("default"), &store);
  TvarConfigInt badInt("badInt", 7, &store);
  TvarConfigBool badBool("badBool", true, &store);
  TvarConfigInt missing("missing", -4, &store);

  EXPECT_TRUE(clip.ReadVal2());
  EXPECT_TRUE(clip.GetValor());
  EXPECT_EQ(language.GetValor(), 3);
  EXPECT_DOUBLE_EQ(speed.GetValor(), 12.5);
  // The backslash and n in the file become a line feed, while the blanks inside the value stay.
  EXPECT_STREQ(skin.GetValor().c_str(), "de fault \n two");
  // "12x" is rejected as a whole and not read as 12. ReadVal2 says whether a usable value was
  // found, and GetValor then gives the default, 7.
  EXPECT_FALSE(badInt.ReadVal2());
  EXPECT_EQ(badInt.GetValor(), 7);
  EXPECT_FALSE(badBool.ReadVal2());
  EXPECT_TRUE(badBool.GetValor());
  EXPECT_FALSE(missing.ReadVal2());
  EXPECT_EQ(missing.GetValor(), -4);
  // badInt and badBool count too: the store keeps plain text, and whether it fits a type is
  // decided only by the variable that reads it.
  EXPECT_EQ(store.Count(), 6);

  // A reload is seen by variables that were already read.
  Escribe("language=5\n");
  ASSERT_TRUE(store.Load(file.c_str()));
  EXPECT_EQ(language.GetValor(), 5);
  // Load replaces the contents instead of merging them. The name is gone from the new file, so a
  // variable that had read true returns to its default.
  EXPECT_FALSE(clip.GetValor());
}

TEST_F(ConfigTest, SavedValuesReadBackExactly) {
  TvarConfigFloat third("third", 0.0, &store);
  TvarConfigInt big("big", 0, &store);
  TvarConfigTexto text("text", DString(""), &store);
  TvarConfigBool flag("flag", false, &store);
  // 1/3 has no finite decimal form, so the exact comparison below holds only if enough digits are
  // written, 17 significant ones for a double in general.
  third.SetValor(1.0 / 3.0);
  // Written as a subtraction because 2147483648 does not fit an int, so negating it would not be
  // an int expression.
  big.SetValor(-2147483647 - 1);
  // A line feed, a backslash and an "=" all mean something in the file format; the value must come
  // back with each of them intact.
  text.SetValor(DString("line1\nline2\\end=\xC3\xA9"));
  flag.SetValor(true);
  DString error;
  ASSERT_TRUE(store.Save(file.c_str(), &error)) << error.c_str();
  const std::string saved = Lee();
  EXPECT_EQ(saved.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(saved.find("big=-2147483648\n"), std::string::npos);
  EXPECT_NE(saved.find("flag=true\n"), std::string::npos);
  // The save goes through a temporary named for this process, and none may remain once it has
  // succeeded.
  EXPECT_FALSE(::access(TFitxUtils::Nombre_Temporal_Proceso(file.c_str(), ".$$$").c_str(), F_OK) == 0);

  TConfigStore other;
  ASSERT_TRUE(other.Load(file.c_str()));
  TvarConfigFloat third2("third", 0.0, &other);
  TvarConfigInt big2("big", 0, &other);
  TvarConfigTexto text2("text", DString(""), &other);
  TvarConfigBool flag2("flag", false, &other);
  EXPECT_EQ(third2.GetValor(), 1.0 / 3.0);
  EXPECT_EQ(big2.GetValor(), -2147483647 - 1);
  EXPECT_STREQ(text2.GetValor().c_str(), "line1\nline2\\end=\xC3\xA9");
  EXPECT_TRUE(flag2.GetValor());
}

TEST_F(ConfigTest, AFileThatCannotBeReadLeavesTheStoreAsItWas) {
  // Set in memory only, so a failing Load that cleared the store first would lose it.
  store.SetText("kept", "1");
  DString error;
  EXPECT_FALSE(store.Load((dir + "/missing.cfg").c_str(), &error));
  EXPECT_FALSE(error.IsEmpty());
  DString value;
  EXPECT_TRUE(store.GetText("kept", value));
  EXPECT_FALSE(store.Save((dir + "/no/folder/x.cfg").c_str(), &error));
}

TEST_F(ConfigTest, TheDefaultFileLivesInTheApplicationDataFolder) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied before setenv, which may invalidate the pointer getenv returned. The pointer itself is
  // used afterwards only to tell whether the variable was set.
  const std::string saved = old ? old : "";
  ASSERT_EQ(::setenv("XDG_CONFIG_HOME", dir.c_str(), 1), 0);
  const std::string expected = dir + "/ondrel/brevane.cfg";
  EXPECT_EQ(std::string(TConfigStore::DefaultFile().c_str()), expected);
  store.SetText("a", "b");
  ASSERT_TRUE(store.LoadDefault());  // no file yet: an empty store
  EXPECT_EQ(store.Count(), 0);
  store.SetText("a", "b");
  // The test never creates the "ondrel" folder, so saving to the default place must work where
  // that folder did not exist.
  ASSERT_TRUE(store.SaveDefault());
  TConfigStore other;
  ASSERT_TRUE(other.LoadDefault());
  DString value;
  ASSERT_TRUE(other.GetText("a", value));
  EXPECT_STREQ(value.c_str(), "b");
  // The environment is shared by the whole process. A variable that was not set is removed again,
  // since setting it to an empty string would not be the same state.
  if (old)
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

// The store knows what it holds that its file does not: a value set as it was is no change, a
// write takes the mark away, and a setting changed after it brings the mark back.
TEST_F(ConfigTest, SaveIfChangedWritesOnlyWhatChangedSinceTheFileWasWritten) {
  Escribe("a=1\n");
  ASSERT_TRUE(store.Load(file.c_str()));
  EXPECT_FALSE(store.Changed()) << "just read";
  store.SetText("a", "1");
  EXPECT_FALSE(store.Changed()) << "the same value is no change";
  // Changes the file behind the store's back. The added comment is not known to the store, so any
  // write would erase it and show up in the comparison below.
  Escribe("a=1\n# the file as the store last read it\n");
  // Having nothing to write is a success, not a failure.
  ASSERT_TRUE(store.SaveIfChanged(file.c_str()));
  EXPECT_EQ(Lee(), "a=1\n# the file as the store last read it\n") << "nothing to write";
  store.SetText("b", "2");
  EXPECT_TRUE(store.Changed());
  ASSERT_TRUE(store.SaveIfChanged(file.c_str()));
  EXPECT_FALSE(store.Changed());
  EXPECT_NE(Lee().find("b=2\n"), std::string::npos);
  store.Remove("a");
  EXPECT_TRUE(store.Changed());
  // A write that fails keeps the mark: the change is written at the next try.
  EXPECT_FALSE(store.SaveIfChanged((dir + "/no/folder/x.cfg").c_str()));
  EXPECT_TRUE(store.Changed());
  ASSERT_TRUE(store.SaveIfChanged(file.c_str()));
  // A removed setting must vanish from the file, not just from memory.
  EXPECT_EQ(Lee().find("a=1"), std::string::npos);
}

// A process killed at random moments while it writes the settings file again and again: the
// file is always the one of a whole write (every setting of one round, and the last line of
// that round). What a kill in the middle of a write leaves, a temporary half-written beside
// the file, never replaces it, and the next write takes it away.
TEST_F(ConfigTest, AKillAtAnyMomentOfAWriteLeavesTheOldOrTheNewFileWhole) {
  namespace fs = std::filesystem;
  // Forty values of this length make a file of about 320 KB, so a kill has a chance of landing
  // inside a write.
  const std::string pad(8000, 'x');
  const auto fill = [&](TConfigStore& s, int round) {
    // Each value begins with its round number, so a file mixed from two rounds is caught when the
    // values are compared with zz.last.
    for (int k = 0; k < 40; k++) s.SetText(("k" + std::to_string(1000 + k)).c_str(), (std::to_string(round) + pad).c_str());
    s.SetText("zz.last", std::to_string(round).c_str());
  };
  // Accepts whichever round the file holds, but demands all 41 settings and the same round in
  // each. A failed assertion leaves only the lambda, not the test.
  const auto whole = [&](const std::string& why) {
    TConfigStore read;
    DString error;
    ASSERT_TRUE(read.Load(file.c_str(), &error)) << why << ": " << error.c_str();
    ASSERT_EQ(read.Count(), 41) << why;
    DString last, value;
    ASSERT_TRUE(read.GetText("zz.last", last)) << why;
    for (int k = 0; k < 40; k++) {
      ASSERT_TRUE(read.GetText(("k" + std::to_string(1000 + k)).c_str(), value)) << why;
      ASSERT_EQ(std::string(value.c_str()), std::string(last.c_str()) + pad) << why << ", setting " << k;
    }
  };
  fill(store, 0);
  // Round 0 is on disk before the first child starts, so a child killed before finishing any write
  // still leaves a whole file to check.
  ASSERT_TRUE(store.Save(file.c_str()));
  // A fixed seed repeats the same delays on each run, though where a kill lands still depends on
  // scheduling.
  std::mt19937 random(7);
  for (int kill = 0; kill < 20; kill++) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      TConfigStore writer;
      // The child never leaves this loop and ends only by the signal, so it cannot run on into the
      // rest of the test.
      for (int round = 1;; round++) {
        fill(writer, round);
        writer.SaveIfChanged(file.c_str());
      }
    }
    // Waits from 5 ms to just under 80 ms before the kill.
    std::this_thread::sleep_for(std::chrono::microseconds(5000 + random() % 75000));
    ::kill(child, SIGKILL);
    // The child is waited for before the file is read, so no write is still going on during the
    // check.
    int status = 0;
    ::waitpid(child, &status, 0);
    whole("kill " + std::to_string(kill));
  }
  // A write killed halfway: its temporary (named for a process that is gone) holds half of a
  // newer file.
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  // _exit skips the exit handlers and buffered output the child inherited from the test program.
  // Once waited for, its process number stands for a writer that has ended.
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  // Must match the name the store gives its own temporaries, file name, process number and ".$$$",
  // or the clean-up below would not recognise it.
  const std::string half = file + "." + std::to_string(gone) + ".$$$";
  {
    TConfigStore newer;
    fill(newer, 99);
    ASSERT_TRUE(newer.Save((dir + "/newer.cfg").c_str()));
    std::ifstream in(dir + "/newer.cfg", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::ofstream(half, std::ios::binary) << text.str().substr(0, text.str().size() / 2);
  }
  whole("half-written temporary");
  // The store still holds round 0, so this is no change; the new setting on the next line is what
  // makes SaveIfChanged write.
  store.SetText("zz.last", "0");
  store.SetText("after", "1");
  ASSERT_TRUE(store.SaveIfChanged(file.c_str()));
  EXPECT_FALSE(fs::exists(half)) << "the temporary of a killed write is taken away";
  // Covers more than the temporary made by hand: whatever the twenty killed writers left must be
  // gone too.
  for (const auto& entry : fs::directory_iterator(dir)) EXPECT_NE(entry.path().extension(), ".$$$") << entry.path();
  TConfigStore read;
  ASSERT_TRUE(read.Load(file.c_str()));
  DString value;
  EXPECT_TRUE(read.GetText("after", value));
}


// A settings file that does not read whole: what reads of it is used, Load says what is wrong,
// and nothing writes over the file until it has been kept aside whole. Files of earlier
// versions and files written by hand read as they always did.
TEST_F(ConfigTest, ADamagedFileGivesWhatReadsAndIsKeptBeforeAnythingWritesItsName) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string head = bom + TConfigStore::kPrimeraLinea + "\n";
  // A file that opens with the store's own first line is complete only if "# end" closes it;
  // without that it is taken as cut, even when its last line is whole.
  const std::string whole = head + "a.one=1\nb.two=22\nc.three=3\n# end\n";
  std::string random(4096, '\0');
  std::mt19937 gen(11);
  for (char& c : random) c = static_cast<char>(gen() & 0xFF);
  std::string padded = head + "a.one=1\nb.two=22\n";
  // Goes past the size limit with zero bytes, so the settings lie in the part that is read and the
  // excess is all padding.
  padded.resize(static_cast<size_t>(TConfigStore::kMaxBytes) + 4096, '\0');
  struct Case {
    const char* what;
    std::string bytes;
    bool damaged;
    // A null reason or read means that the case does not fix it: for random bytes only the damage
    // itself is certain.
    const char* reason;     // TLecturaConfig::Describe()
    const char* read;       // the settings read, "name=value;..."
  };
  // Files without the store's first line need no end mark, and a hand-written one may even lack
  // the last line end. Where a line is cut, it is dropped although it may look valid: "b.two=2",
  // left of "b.two=22", would otherwise give the wrong value 2. A value of the wrong type, as in
  // 8x0, is not damage.
  const Case cases[] = {
      {"whole", whole, false, "whole", "a.one=1;b.two=22;c.three=3;"},
      {"an earlier version's", bom + "# Ondrel engine settings\na.one=1\nb.two=22\n", false, "whole",
       "a.one=1;b.two=22;"},
      {"by hand, no line end", "a.one=1\nb.two=22", false, "whole", "a.one=1;b.two=22;"},
      {"by hand, a value that does not read as a number", "a.one=1\nwindow.width=8x0\n", false, "whole",
       "a.one=1;window.width=8x0;"},
      {"by hand, a comment and blanks", "# mine\n\n  \na.one=1\n", false, "whole", "a.one=1;"},
      {"cut in a line", whole.substr(0, whole.find("b.two=22") + 6), true, "cut short", "a.one=1;"},
      {"cut in a value", whole.substr(0, whole.find("b.two=22") + 7), true, "cut short", "a.one=1;"},
      {"cut at a line end", whole.substr(0, whole.find("c.three")), true, "cut short", "a.one=1;b.two=22;"},
      {"cut in its first line", bom + "# Ondrel eng", true, "cut short", ""},
      {"an earlier version's cut", bom + "# Ondrel engine settings\na.one=1\nb.two=2", true, "cut short",
       "a.one=1;"},
      {"empty", "", true, "empty", ""},
      {"a mark alone", bom, true, "empty", ""},
      {"random bytes", random, true, nullptr, nullptr},
      {"a garbage line", head + "a.one=1\n\x01\x02\x7Fjunk=9\nb.two=22\n# end\n", true,
       "1 line does not read (the first: line 3)", "a.one=1;b.two=22;"},
      {"a line with no setting", "a.one=1\nno setting here\n=5\nb.two=22\n", true,
       "2 lines do not read (the first: line 2)", "a.one=1;b.two=22;"},
      {"bytes that are not UTF-8", head + "a.one=\xC3(\nb.two=22\n# end\n", true,
       "1 line does not read (the first: line 2)", "b.two=22;"},
      {"a name that is no name", "\xE9t\xE9=1\nb.two=22\n", true, "1 line does not read (the first: line 1)",
       "b.two=22;"},
      {"too large, its tail nothing but zeros", padded, true,
       "cut short, larger than 8388608 bytes (only its beginning is read)", "a.one=1;b.two=22;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Escribe(c.bytes);
    TConfigStore read;
    TLecturaConfig l;
    DString error;
    // Load succeeds for a damaged file too; the damage is told only through the TLecturaConfig, so
    // a caller that leaves it out does not learn of it here.
    ASSERT_TRUE(read.Load(file.c_str(), &error, &l)) << error.c_str();
    EXPECT_EQ(l.danado, c.damaged) << l.Describe().c_str();
    if (c.reason) {
      EXPECT_STREQ(l.Describe().c_str(), c.reason);
    }
    if (c.read) {
      std::string got;
      // A fixed list of names makes the text independent of the order in which the store keeps its
      // settings.
      for (const char* name : {"a.one", "b.two", "c.three", "window.width"}) {
        DString value;
        if (read.GetText(name, value)) got += std::string(name) + "=" + value.c_str() + ";";
      }
      EXPECT_EQ(got, c.read);
      EXPECT_EQ(l.leidos, read.Count());
    }
    if (!c.damaged) continue;
    // A save, even with a setting changed, leaves the damaged file as it is.
    read.SetText("z.new", "1");
    // Both saves report success although they write nothing, so the return value does not prove
    // that the change is on disk; Changed, still true below, does tell.
    EXPECT_TRUE(read.SaveIfChanged(file.c_str()));
    EXPECT_TRUE(read.Save(file.c_str()));
    EXPECT_EQ(Lee(), c.bytes) << "written over before it was kept aside";
    EXPECT_TRUE(read.Changed());
    // Kept aside whole; then the store writes its file again, whole and with what read.
    TStringNomFitx aside;
    ASSERT_TRUE(read.ApartaDanado(aside, &error)) << error.c_str();
    EXPECT_EQ(std::string(aside.c_str()), file + ".damaged");
    {
      std::ifstream in(file + ".damaged", std::ios::binary);
      std::stringstream kept;
      kept << in.rdbuf();
      EXPECT_EQ(kept.str(), c.bytes);
    }
    // With the damaged file out of the way the pending change can be written, and the new file
    // reads as whole with the same number of settings.
    ASSERT_TRUE(read.SaveIfChanged(file.c_str()));
    TConfigStore again;
    TLecturaConfig l2;
    ASSERT_TRUE(again.Load(file.c_str(), nullptr, &l2));
    EXPECT_FALSE(l2.danado) << l2.Describe().c_str();
    EXPECT_EQ(again.Count(), read.Count());
    // Frees the name for the next case, which expects exactly ".damaged" and not a numbered one.
    std::filesystem::remove(file + ".damaged");
  }
}

// The program's own settings file: a damaged one goes aside at once, beside it, and an earlier
// damaged file there is kept too.
TEST_F(ConfigTest, TheDefaultFileIsKeptAsideAtOnceWhenItIsDamaged) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  ASSERT_EQ(::setenv("XDG_CONFIG_HOME", dir.c_str(), 1), 0);
  const std::string path = std::string(TConfigStore::DefaultFile().c_str());
  std::filesystem::create_directories(dir + "/ondrel");
  // The first round's copy stays in place, so the second has to pick ".damaged-2" instead of
  // overwriting it.
  for (const char* kept : {".damaged", ".damaged-2"}) {
    SCOPED_TRACE(kept);
    // Cut in the middle of a name: language=2 is a whole line and must survive, while "window.wi"
    // is dropped.
    std::ofstream(path, std::ios::binary) << std::string("\xEF\xBB\xBF") + TConfigStore::kPrimeraLinea + "\nlanguage=2\nwindow.wi";
    TLecturaConfig l;
    ASSERT_TRUE(store.LoadDefault(nullptr, &l));
    EXPECT_TRUE(l.cortado);
    EXPECT_EQ(std::string(l.apartado.c_str()), path + kept);
    // Unlike Load, LoadDefault moves the damaged file aside by itself, so until the next save
    // there is no settings file at all.
    EXPECT_FALSE(std::filesystem::exists(path));
    // The store counts as changed though nothing was set, because what it read is no longer in any
    // file of that name; without the mark SaveIfChanged would write nothing.
    EXPECT_TRUE(store.Changed()) << "what read is written back";
    ASSERT_TRUE(store.SaveIfChanged(TConfigStore::DefaultFile()));
    TConfigStore other;
    TLecturaConfig l2;
    ASSERT_TRUE(other.LoadDefault(nullptr, &l2));
    EXPECT_FALSE(l2.danado);
    DString value;
    ASSERT_TRUE(other.GetText("language", value));
    EXPECT_STREQ(value.c_str(), "2");
  }
  EXPECT_TRUE(std::filesystem::exists(path + ".damaged"));
  if (old)
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
