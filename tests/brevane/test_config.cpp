// The configuration store and its typed, lazily read variables.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Config.h"
#include "NomFitx.h"
#include "common/TempFolder.h"

namespace {

class ConfigTest : public ::testing::Test {
 protected:
  TempFolder temp_{"config"};
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    dir = temp_.path();
    file = dir + "/settings.cfg";
  }
  void Escribe(const std::string& text) {
    std::ofstream f(file, std::ios::binary);
    f << text;
  }
  std::string Lee() {
    std::ifstream f(file, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  std::string dir;
  std::string file;
  TConfigStore store;
};

TEST_F(ConfigTest, VariablesReadTheirTypedValueLazilyAndFallBackToTheDefault) {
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
  EXPECT_STREQ(skin.GetValor().c_str(), "de fault \n two");
  EXPECT_FALSE(badInt.ReadVal2());
  EXPECT_EQ(badInt.GetValor(), 7);
  EXPECT_FALSE(badBool.ReadVal2());
  EXPECT_TRUE(badBool.GetValor());
  EXPECT_FALSE(missing.ReadVal2());
  EXPECT_EQ(missing.GetValor(), -4);
  EXPECT_EQ(store.Count(), 6);

  // A reload is seen by variables that were already read.
  Escribe("language=5\n");
  ASSERT_TRUE(store.Load(file.c_str()));
  EXPECT_EQ(language.GetValor(), 5);
  EXPECT_FALSE(clip.GetValor());
}

TEST_F(ConfigTest, SavedValuesReadBackExactly) {
  TvarConfigFloat third("third", 0.0, &store);
  TvarConfigInt big("big", 0, &store);
  TvarConfigTexto text("text", DString(""), &store);
  TvarConfigBool flag("flag", false, &store);
  third.SetValor(1.0 / 3.0);
  big.SetValor(-2147483647 - 1);
  text.SetValor(DString("line1\nline2\\end=\xC3\xA9"));
  flag.SetValor(true);
  DString error;
  ASSERT_TRUE(store.Save(file.c_str(), &error)) << error.c_str();
  const std::string saved = Lee();
  EXPECT_EQ(saved.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(saved.find("big=-2147483648\n"), std::string::npos);
  EXPECT_NE(saved.find("flag=true\n"), std::string::npos);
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
  const std::string saved = old ? old : "";
  ASSERT_EQ(::setenv("XDG_CONFIG_HOME", dir.c_str(), 1), 0);
  const std::string expected = dir + "/ondrel/brevane.cfg";
  EXPECT_EQ(std::string(TConfigStore::DefaultFile().c_str()), expected);
  store.SetText("a", "b");
  ASSERT_TRUE(store.LoadDefault());  // no file yet: an empty store
  EXPECT_EQ(store.Count(), 0);
  store.SetText("a", "b");
  ASSERT_TRUE(store.SaveDefault());
  TConfigStore other;
  ASSERT_TRUE(other.LoadDefault());
  DString value;
  ASSERT_TRUE(other.GetText("a", value));
  EXPECT_STREQ(value.c_str(), "b");
  if (old)
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
