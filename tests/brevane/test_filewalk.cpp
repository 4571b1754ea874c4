// Folder walks: pattern matching, TIteradorFitx and Find_ExtFiles_Rec, always sorted by name.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "FileWalk.h"
#include "common/TempFolder.h"

namespace {

class FileWalkTest : public ::testing::Test {
 protected:
  TempFolder temp_{"walk"};
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    dir = temp_.path();
    // The order matters: mkdir makes one level at a time, so /sub has to exist before /sub/deeper.
    for (const char* folder : {"/sub", "/sub/deeper", "/Sub2"}) ASSERT_EQ(::mkdir((dir + folder).c_str(), 0755), 0);
    // Eight files, five of them bitmaps, with upper and lower case mixed in names and extensions
    // so that case-sensitive sorting or matching would show.
    for (const char* file : {"/b.txt", "/A.bmp", "/c.BMP", "/tempuiedm12abc", "/sub/d.bmp", "/sub/deeper/E.bmp",
                             "/Sub2/x.txt", "/Sub2/a.bmp"}) {
      std::ofstream f(dir + file);
      f << "data";
    }
  }

  struct Visto {
    std::string name;
    bool folder;
    bool operator==(const Visto& o) const { return name == o.name && folder == o.folder; }
  };

  // Collects a whole walk. The loop runs even when Inicia fails, so a failed start must yield no
  // entries.
  std::vector<Visto> Recorre(const std::string& pattern, bool* ok = nullptr) {
    std::vector<Visto> out;
    TIteradorFitx it;
    const bool started = it.Inicia(pattern.c_str());
    if (ok) *ok = started;
    while (it.Siguiente()) {
      out.push_back({it.Nombre().c_str(), it.EsCarpeta()});
      // The expected path is the pattern up to its last slash or backslash, then "/" and the name:
      // dir\*.bmp gives dir/A.bmp.
      EXPECT_EQ(std::string(it.Path().c_str()), pattern.substr(0, pattern.find_last_of("/\\")) + "/" + it.Nombre().c_str());
    }
    EXPECT_FALSE(it.Siguiente());
    return out;
  }

  std::string dir;
};

TEST(FileWalkPattern, MatchesLikeWindowsNames) {
  struct Caso {
    const char* name;
    const char* pattern;
    bool match;
  };
  // "*.*" also takes a name without a dot, and "?" needs exactly one character. "abcabd" with
  // "*ab?" needs a second try: the first "ab" leaves "abd" over, so the star has to grow until the
  // last "ab" is used.
  const Caso casos[] = {
      {"a.txt", "*", true},          {"noext", "*.*", true},        {"a.TXT", "*.txt", true},
      {"a.txt.bak", "*.txt", false}, {"tempuiedm12", "tempuiedm*", true}, {"TEMPUIEDM", "tempuiedm*", true},
      {"xtempuiedm", "tempuiedm*", false}, {"ab", "a?", true},      {"a", "a?", false},
      {"abcabd", "*ab?", true},      {"skin.cskin", "*.cskin", true}, {"", "*", true},
      {"a", "", false},              {"aaa", "a*a*a", true},        {"aa", "a*a*a", false},
  };
  for (const Caso& c : casos) EXPECT_EQ(Coincide_Patron_Fitx(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST_F(FileWalkTest, ListsTheMatchingEntriesSortedByNameWithTheirFolderFlag) {
  // Sorting ignores case: by byte value "Sub2" would come before "b.txt". The list also shows that
  // "." and ".." are left out.
  EXPECT_EQ(Recorre(dir + "/*"), (std::vector<Visto>{{"A.bmp", false},
                                                     {"b.txt", false},
                                                     {"c.BMP", false},
                                                     {"sub", true},
                                                     {"Sub2", true},
                                                     {"tempuiedm12abc", false}}));
  EXPECT_EQ(Recorre(dir + "\\*.bmp"), (std::vector<Visto>{{"A.bmp", false}, {"c.BMP", false}}));
  EXPECT_EQ(Recorre(dir + "/tempuiedm*"), (std::vector<Visto>{{"tempuiedm12abc", false}}));
  // A pattern without wildcards finds the entry and returns the name as it is on disk, not as it
  // was asked for.
  EXPECT_EQ(Recorre(dir + "/SUB"), (std::vector<Visto>{{"sub", true}}));
}

TEST_F(FileWalkTest, FolderIsFoundWithoutRegardToCase) {
  // Recorre checks the paths too, and they keep the folder as given in the pattern, /SUB2.
  EXPECT_EQ(Recorre(dir + "/SUB2/*"), (std::vector<Visto>{{"a.bmp", false}, {"x.txt", false}}));
}

TEST_F(FileWalkTest, AMissingFolderHasNoEntries) {
  // Starts as true, so the false below can only come from Inicia.
  bool ok = true;
  EXPECT_TRUE(Recorre(dir + "/missing/*", &ok).empty());
  EXPECT_FALSE(ok);
  TIteradorFitx never;
  EXPECT_FALSE(never.Siguiente());
  EXPECT_STREQ(never.Nombre().c_str(), "");
}

TEST_F(FileWalkTest, FindsFilesOfOneExtensionBelowAFolderSortedByPath) {
  for (const char* ext : {"bmp", ".BMP", "*.bmp"}) {
    SCOPED_TRACE(ext);
    VectorS<TStringNomFitx> files;
    ASSERT_TRUE(Find_ExtFiles_Rec(dir.c_str(), ext, files));
    std::vector<std::string> got;
    for (int i = 0; i < files.Count(); i++) got.push_back(files.At(i)->c_str());
    // Whole paths are compared without regard to case: "sub/d.bmp" precedes "sub/deeper" because
    // "." sorts before "e", and "sub/" precedes "Sub2" because "/" sorts before "2".
    EXPECT_EQ(got, (std::vector<std::string>{dir + "/A.bmp", dir + "/c.BMP", dir + "/sub/d.bmp",
                                             dir + "/sub/deeper/E.bmp", dir + "/Sub2/a.bmp"}));
  }
  VectorS<TStringNomFitx> all;
  ASSERT_TRUE(Find_ExtFiles_Rec(dir.c_str(), "", all));
  // An empty extension takes every file; the three folders are walked but not counted.
  EXPECT_EQ(all.Count(), 8);
  VectorS<TStringNomFitx> none;
  EXPECT_FALSE(Find_ExtFiles_Rec((dir + "/missing").c_str(), "bmp", none));
  EXPECT_EQ(none.Count(), 0);
}

TEST_F(FileWalkTest, DoesNotFollowALinkBackUpTheTree) {
  // The link points from inside the tree to its root. Following it would find the same bitmaps
  // again under sub/loop, so the count of five shows that it was passed over.
  ASSERT_EQ(::symlink(dir.c_str(), (dir + "/sub/loop").c_str()), 0);
  VectorS<TStringNomFitx> files;
  ASSERT_TRUE(Find_ExtFiles_Rec(dir.c_str(), "bmp", files));
  EXPECT_EQ(files.Count(), 5);
}

}  // namespace
