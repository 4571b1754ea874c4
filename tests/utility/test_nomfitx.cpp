/*
 * Checks path strings that mix '/' and '\', and the file utilities built on them, against tables
 * of inputs and expected results. Most tests build a path from a row, apply one operation and
 * compare the text, with SCOPED_TRACE naming the row because a failed EXPECT lets the loop go on.
 * Tests that touch the disk work in a TempFolder, and those that depend on the user's folders
 * first redirect HOME through ScopedEnv. Path_Sistema connects the two halves: it turns a path as
 * written into the spelling found on disk before files are opened or tested.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "FicheroUMB.h"
#include "NomFitx.h"

namespace {

// The stream is flushed and closed by its destructor on return, so the bytes are on disk before
// the next statement looks for them. An existing file is emptied first. A failed open or write is
// not reported here; it shows up in the checks that follow.
void NomfitxWriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Sets an environment variable for the scope and restores it.
class ScopedEnv {
 public:
  // The old value is copied into a string before the variable changes, because the pointer from
  // getenv may stop being valid after setenv or unsetenv. A null value removes the variable for
  // the scope, which differs from setting it to an empty string.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  // Restores the two cases separately: a variable that did not exist is removed again instead of
  // being left empty. Nested scopes on one name unwind correctly because locals are destroyed in
  // reverse order.
  ~ScopedEnv() {
    if (had_)
      ::setenv(name_.c_str(), old_.c_str(), 1);
    else
      ::unsetenv(name_.c_str());
  }

 private:
  std::string name_, old_;
  // Tells an unset variable from one set to empty; old_ has a meaning only when this is true.
  bool had_ = false;
};

// Copies the text, so the result outlives a temporary such as the one from p.npath(), and
// EXPECT_EQ compares contents instead of pointers.
std::string S(const DString& d) { return d.c_str(); }

// ---- Taking paths apart --------------------------------------------------------------------

TEST(NomFitxParts, FolderNameAndExtension) {
  // The last separator of either kind splits folder from name, and the last dot inside the name
  // starts the extension. So "a/b\c.tar.gz" gives folder "a/b", stem "c.tar" and extension "gz",
  // while the dot in "my.dir\file" belongs to the folder and yields no extension. The folder loses
  // its closing separator except for the root, where "/" is all there is.
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    const char* stem;
    const char* ext;
  } cases[] = {
      {"c:\\maps/a.txt", "c:\\maps", "a.txt", "a", "txt"},
      {"c:\\maps\\a.txt", "c:\\maps", "a.txt", "a", "txt"},
      {"name", "", "name", "name", ""},
      {"", "", "", "", ""},
      {"a.txt", "", "a.txt", "a", "txt"},
      {"/a.txt", "/", "a.txt", "a", "txt"},
      {"dir/sub/", "dir/sub", "", "", ""},
      {"my.dir\\file", "my.dir", "file", "file", ""},
      {"a/b\\c.tar.gz", "a/b", "c.tar.gz", "c.tar", "gz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const TStringNomFitx p(c.path);
    EXPECT_EQ(S(p.npath()), c.folder);
    EXPECT_STREQ(p.nom_fitx_ext(), c.name);
    EXPECT_EQ(S(p.nom_fitx_sinext()), c.stem);
    EXPECT_STREQ(p.extension(), c.ext);
  }
}

TEST(NomFitxParts, ContainerHalves) {
  // A '!' followed by a separator divides a container from its member, and the member keeps its
  // inner separators as written. Without that pair the member is just the text after the last
  // separator, while a '!' still ends the container: "x.cskin!member" gives "x.cskin" and the
  // whole "x.cskin!member". The two halves therefore cannot always be glued back into the path.
  struct Case {
    const char* path;
    const char* container;
    const char* member;
  } cases[] = {
      {"c:\\skins\\default.cskin!\\skin.xml", "c:\\skins\\default.cskin", "skin.xml"},
      {"skins/default.cskin!/pages/main.cpage", "skins/default.cskin", "pages/main.cpage"},
      {"skins/default.cskin!\\pages\\main.cpage", "skins/default.cskin", "pages\\main.cpage"},
      {"skins\\default.cskin\\skin.xml", "skins\\default.cskin", "skin.xml"},
      {"x.cskin!member", "x.cskin", "x.cskin!member"},
      {"dir/x.cskin!", "dir/x.cskin", "x.cskin!"},
      {"a/b.txt", "a", "b.txt"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const TStringNomFitx p(c.path);
    EXPECT_EQ(S(p.npath_contenedor()), c.container);
    EXPECT_STREQ(p.nom_fitx_en_contenedor(), c.member);
  }
}

TEST(NomFitxParts, DepthAbsoluteAndExtensionTests) {
  // Depth counts real components: "a//b/" is 2 because empty ones are skipped, "./a" is 1 because
  // the dot does not count, and a drive counts as one, so "c:\a" is 2. A path is absolute when it
  // starts with a separator or with a letter and a colon; "1:x" fails since a digit is no drive.
  struct Case {
    const char* path;
    int depth;
    bool absolute;
  } cases[] = {
      {"/a/b/c.txt", 3, true}, {"c:\\a", 2, true}, {"C:", 1, true}, {"\\", 0, true},
      {"a//b/", 2, false},     {"", 0, false},     {"./a", 1, false}, {"1:x", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const TStringNomFitx p(c.path);
    EXPECT_EQ(p.GetDepthLevel(), c.depth);
    EXPECT_EQ(p.Path_Absoluto(), c.absolute);
  }
  // The match ignores case and an optional leading dot but needs the whole extension, so "pn" does
  // not match "PNG". The "x" of the folder "dir.x" is not considered. An empty argument asks
  // whether there is no extension.
  const TStringNomFitx p("dir.x/Image.PNG");
  EXPECT_TRUE(p.es_extension("png"));
  EXPECT_TRUE(p.es_extension(".Png"));
  EXPECT_FALSE(p.es_extension("pn"));
  EXPECT_FALSE(p.es_extension("x"));
  EXPECT_FALSE(TStringNomFitx("noext").es_extension("png"));
  EXPECT_TRUE(TStringNomFitx("noext").es_extension(""));
}

// ---- Changing paths ------------------------------------------------------------------------

TEST(NomFitxChange, CambiaExt) {
  // Only the part after the last dot of the name changes, so "f.tar.gz" becomes "f.tar.zip". The
  // new extension may carry its dot or not, and null or empty removes the old one together with
  // its dot. A dot in the folder is left alone even when the name has none.
  struct Case {
    const char* path;
    const char* ext;
    const char* result;
  } cases[] = {
      {"c:\\my.dir\\file", "txt", "c:\\my.dir\\file.txt"},
      {"a.txt", ".bak", "a.bak"},
      {"a.txt", "", "a"},
      {"a.txt", nullptr, "a"},
      {"dir.d/f.tar.gz", "zip", "dir.d/f.tar.zip"},
      {"my.dir/file", "", "my.dir/file"},
      {"", "txt", ".txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    TStringNomFitx p(c.path);
    p.Cambia_Ext(c.ext);
    EXPECT_EQ(S(p), c.result);
  }
  // The second call changes nothing because the first already gave the name an extension; an
  // existing one wins over the argument.
  TStringNomFitx a("x/name");
  a.Anyade_Ext_sinohay("cfg");
  EXPECT_EQ(S(a), "x/name.cfg");
  a.Anyade_Ext_sinohay("ini");
  EXPECT_EQ(S(a), "x/name.cfg");
}

TEST(NomFitxChange, SetPathYFitx) {
  // The previous value is discarded completely. A '/' is added only if the folder is not empty and
  // does not already end in a separator, and a null folder acts as an empty one. An empty file
  // name leaves "dir/", which still reads as a folder with no name.
  struct Case {
    const char* folder;
    const char* file;
    const char* result;
  } cases[] = {
      {"c:\\dir\\", "a.txt", "c:\\dir\\a.txt"},
      {"dir/", "a.txt", "dir/a.txt"},
      {"dir", "a.txt", "dir/a.txt"},
      {"", "a.txt", "a.txt"},
      {"/", "a.txt", "/a.txt"},
      {"dir", "", "dir/"},
      {nullptr, "a", "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    TStringNomFitx p("old/value.bin");
    p.Set_Path_y_Fitx(c.folder, c.file);
    EXPECT_EQ(S(p), c.result);
  }
  // Arguments that point into the path itself.
  TStringNomFitx p("x/y/f.txt");
  // The second argument points into p's own buffer. The setter has to build the result before it
  // overwrites that buffer, otherwise "f.txt" would be gone by the time it is appended. The next
  // case does the same with the whole text as the folder.
  p.Set_Path_y_Fitx("z", p.nom_fitx_ext());
  EXPECT_EQ(S(p), "z/f.txt");
  TStringNomFitx q("x/y/f.txt");
  q.Set_Path_y_Fitx(q.c_str(), "g");
  EXPECT_EQ(S(q), "x/y/f.txt/g");
}

TEST(NomFitxChange, ReplacingParts) {
  // Replacing the folder keeps its separators as given and joins with '/'; replacing the name
  // keeps the path's own separators, as in "c:\dir\b". Replacing the stem leaves the extension, or
  // its absence, as it was. The final slash is not added to an empty path, since that would turn
  // it into the root.
  struct Case {
    const char* path;
    char op;  // 'p' Set_Path, 'n' Set_nom_fitx_ext, 's' Set_nom_fitx_sinext, 'f' Set_Final_Slash
    const char* arg;
    const char* result;
  } cases[] = {
      {"old/dir/a.txt", 'p', "new\\folder", "new\\folder/a.txt"},
      {"a.txt", 'p', "/root", "/root/a.txt"},
      {"old/dir/a.txt", 'p', "", "a.txt"},
      {"old/dir/a.txt", 'n', "b.cfg", "old/dir/b.cfg"},
      {"c:\\dir\\a.txt", 'n', "b", "c:\\dir\\b"},
      {"a.txt", 'n', "b.txt", "b.txt"},
      {"dir/", 'n', "b.txt", "dir/b.txt"},
      {"/a.txt", 'n', "b.txt", "/b.txt"},
      {"old/dir/a.txt", 's', "b", "old/dir/b.txt"},
      {"old/dir/a", 's', "b", "old/dir/b"},
      {"dir", 'f', nullptr, "dir/"},
      {"dir\\", 'f', nullptr, "dir\\"},
      {"", 'f', nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.op);
    TStringNomFitx p(c.path);
    switch (c.op) {
      case 'p': p.Set_Path(c.arg); break;
      case 'n': p.Set_nom_fitx_ext(c.arg); break;
      case 's': p.Set_nom_fitx_sinext(c.arg); break;
      default: p.Set_Final_Slash(); break;
    }
    EXPECT_EQ(S(p), c.result);
  }
  TStringNomFitx a("one/two/a.txt");
  // Only the folder of the other path is taken: "three\b.bin" supplies "three", which is joined to
  // the existing name "a.txt" with '/'.
  a.Set_Path_del_Fitx(TStringNomFitx("three\\b.bin"));
  EXPECT_EQ(S(a), "three/a.txt");
}

TEST(NomFitxChange, Cd) {
  // withFile tells whether the last component is a file name to carry along or part of the folder.
  // For "/a/b/f.txt" with "./c/../d/", the folder /a/b skips ".", enters c, leaves it, enters d,
  // and f.txt is put back. Going up stops at the root or drive, but a relative path keeps the
  // surplus: "a/f.txt" with "../.." gives "../f.txt". An absolute argument replaces the folder.
  struct Case {
    const char* path;
    const char* relative;
    bool withFile;
    const char* result;
  } cases[] = {
      {"/a/b/f.txt", "..", true, "/a/f.txt"},
      {"/a/b/f.txt", "c\\d", true, "/a/b/c/d/f.txt"},
      {"/a/b/f.txt", "./c/../d/", true, "/a/b/d/f.txt"},
      {"/a/f.txt", "../..", true, "/f.txt"},
      {"a/f.txt", "../..", true, "../f.txt"},
      {"f.txt", "sub", true, "sub/f.txt"},
      {"f.txt", "..", true, "../f.txt"},
      {"/a/f.txt", "/etc", true, "/etc/f.txt"},
      {"c:\\x\\y\\f", "..", true, "c:/x/f"},
      {"c:\\x\\f", "..\\..", true, "c:/f"},
      {"/a/b", "..", false, "/a"},
      {"/a/b/", "c", false, "/a/b/c"},
      {"", "skins", false, "skins"},
      {"/a/b/f.txt", "", true, "/a/b/f.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " cd " + c.relative);
    TStringNomFitx p(c.path);
    // cd returns the object itself, so calls can be chained.
    EXPECT_EQ(&p.cd(c.relative, c.withFile), &p);
    EXPECT_EQ(S(p), c.result);
  }
}

TEST(NomFitxChange, RestaPathAndChildren) {
  // The folder must match whole components, so "/home/user" is no parent of "/home/user2/a", and a
  // final separator on it makes no difference. Case and separator style are ignored, as
  // "C:\Maps\a" against "c:/maps/" shows. The depth counts the components left over: "docs/a.txt"
  // is 2, and a path equal to the folder is 0. An empty folder is parent of nothing.
  struct Case {
    const char* path;
    const char* folder;
    bool ok;
    const char* rest;
    int depth;
  } cases[] = {
      {"/home/u/docs/a.txt", "/home/u", true, "docs/a.txt", 2},
      {"/home/u/docs/a.txt", "/home/u/", true, "docs/a.txt", 2},
      {"/home/user2/a", "/home/user", false, "/home/user2/a", 0},
      {"C:\\Maps\\a", "c:/maps/", true, "a", 1},
      {"/a", "/a", true, "", 0},
      {"/x/y", "/", true, "x/y", 2},
      {"/x", "/x/y", false, "/x", 0},
      {"rel/a", "", false, "rel/a", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " - " + c.folder);
    TStringNomFitx p(c.path);
    int depth = -1;
    // This must run before Resta_Path, which shortens p when it succeeds. After a failure the
    // depth is not checked, while the path has to be unchanged.
    EXPECT_EQ(p.Es_Archivo_Hijo(TStringNomFitx(c.folder), depth), c.ok);
    if (c.ok) {
      EXPECT_EQ(depth, c.depth);
    }
    EXPECT_EQ(p.Resta_Path(c.folder), c.ok);
    EXPECT_EQ(S(p), c.rest);
  }
}

// ---- Comparison and order ------------------------------------------------------------------

TEST(NomFitxOrder, EqualityAndSortedLists) {
  // Equality treats both separators as the same character but respects case, unlike the parent
  // test of Es_Archivo_Hijo.
  EXPECT_TRUE(TStringNomFitx("dir\\x.txt") == TStringNomFitx("dir/x.txt"));
  EXPECT_FALSE(TStringNomFitx("dir/X.txt") == TStringNomFitx("dir/x.txt"));
  EXPECT_TRUE(TStringNomFitx("a") != TStringNomFitx("ab"));

  // Letters are compared without case first, so "a" comes before "B"; case decides only between
  // otherwise equal names, with the capital first. Paths that differ only in the separator are not
  // less in either direction, which agrees with equality.
  struct Case {
    const char* a;
    const char* b;
    bool less;
  } cases[] = {
      {"A", "a", true},  {"a", "A", false}, {"a", "B", true},   {"B", "a", false},
      {"a", "a", false}, {"a", "ab", true}, {"a/b", "a\\b", false}, {"a\\b", "a/b", false},
      {"Zeta", "alpha", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " < " + c.b);
    EXPECT_EQ(TStringNomFitx(c.a) < TStringNomFitx(c.b), c.less);
  }

  // Add places each element in order, so the list is sorted without a separate call and duplicates
  // stay. The probe is found at 4 because "A.txt", two "a.txt" and "B.txt" sort before it.
  VectorPO<TStringNomFitx> list;
  for (const char* name : {"b.txt", "A.txt", "a.txt", "B.txt", "c.txt", "a.txt"}) list.Add(new TStringNomFitx(name));
  std::vector<std::string> order;
  for (int i = 0; i < list.Count(); i++) order.emplace_back(list.At(i)->c_str());
  EXPECT_EQ(order, (std::vector<std::string>{"A.txt", "a.txt", "a.txt", "B.txt", "b.txt", "c.txt"}));
  const TStringNomFitx probe("b.txt");
  EXPECT_EQ(list.FindPos(&probe), 4);  // before the equal element
}

// ---- Folders of the system -----------------------------------------------------------------

TEST(NomFitxFolders, DrivesDocumentsAppDataAndProgram) {
  TempFolder tmp;
  // Declared after tmp, so HOME is restored before the folder object is destroyed.
  ScopedEnv home("HOME", tmp.path().c_str());
  VectorS<DString> drives;
  EXPECT_TRUE(TStringNomFitx::GetDrives(drives));
  ASSERT_EQ(drives.Count(), 1);
  EXPECT_STREQ(drives.At(0)->c_str(), "/");

  // A home without a documents folder: the home stands in for it.
  DString docs, display;
  EXPECT_TRUE(TStringNomFitx::GetMyDocsPath(docs, display));
  EXPECT_EQ(S(docs), tmp.path());
  EXPECT_EQ(std::string(display.c_str()), std::filesystem::path(tmp.path()).filename().string());
  // Created between two identical queries, which shows that the documents folder is looked up on
  // each call and not remembered.
  ASSERT_EQ(::mkdir((tmp / "Documents").c_str(), 0777), 0);
  EXPECT_TRUE(TStringNomFitx::GetMyDocsPath(docs, display));
  EXPECT_EQ(S(docs), tmp / "Documents");
  EXPECT_STREQ(display.c_str(), "Documents");

  {
    // The test never creates "cfg", so Set_Path_AppData has to create that level as well as
    // "ondrel" below it.
    ScopedEnv xdg("XDG_CONFIG_HOME", (tmp / "cfg").c_str());
    TStringNomFitx p("OlKeys.cxml");
    EXPECT_TRUE(p.Set_Path_AppData());
    EXPECT_EQ(S(p), tmp / "cfg/ondrel/OlKeys.cxml");
    EXPECT_TRUE(IsFolder(tmp / "cfg/ondrel"));
  }
  {
    // Unsetting the variable makes the default under HOME apply even where the environment running
    // the tests defines its own. With no file name the result ends in a slash, ready for
    // Set_nom_fitx_ext.
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    TStringNomFitx p;
    EXPECT_TRUE(p.Set_Path_AppData());
    EXPECT_EQ(S(p), tmp / ".config/ondrel/");
    p.Set_nom_fitx_ext("settings.cfg");
    EXPECT_EQ(S(p), tmp / ".config/ondrel/settings.cfg");
  }

  // An empty path receives the program's full path, name included; a path that already has a name
  // keeps it and takes only the folder. The name check ties this test to a binary called
  // utility_tests.
  TStringNomFitx exe;
  ASSERT_TRUE(exe.Set_Path_Exe());
  EXPECT_TRUE(exe.Path_Absoluto());
  EXPECT_EQ(std::string(exe.nom_fitx_ext()), "utility_tests");
  TStringNomFitx beside("skin.xml");
  ASSERT_TRUE(beside.Set_Path_Exe());
  EXPECT_EQ(S(beside.npath()), S(exe.npath()));
  EXPECT_STREQ(beside.nom_fitx_ext(), "skin.xml");
  TStringNomFitx up(exe);
  up.cd("..", true);
  EXPECT_EQ(S(up.npath()), S(TStringNomFitx(exe.npath()).npath()));
}

TEST(NomFitxFolders, UserRelativeForms) {
  TempFolder tmp;
  ScopedEnv home("HOME", tmp.path().c_str());
  // Without this folder the home itself would count as the documents folder, and "Documents2/a"
  // would then be shortened too.
  ASSERT_EQ(::mkdir((tmp / "Documents").c_str(), 0777), 0);
  // A marker is recognised only at the start and only as a whole component, so "a/%USER%" and
  // "%USERX/x" stay as they are. Reducing follows the same boundary rule: "Documents2" is not
  // inside "Documents". Expanding also turns the separator after the marker into '/'.
  struct Case {
    std::string path;
    char op;  // 'u' ReducePathUser, 'd' ReducePathMyDocs, 'e' ExpandePathUser
    bool changed;
    std::string result;
  } cases[] = {
      {tmp / "Documents/maps/a.trk", 'd', true, "%MYDOCS%/maps/a.trk"},
      {tmp / "Documents", 'd', true, "%MYDOCS%"},
      {tmp / "Documents2/a", 'd', false, tmp / "Documents2/a"},
      {tmp / "x/y", 'u', true, "%USER%/x/y"},
      {"/elsewhere/y", 'u', false, "/elsewhere/y"},
      {"%MYDOCS%/maps/a.trk", 'e', true, tmp / "Documents/maps/a.trk"},
      {"%MYDOCS%\\a", 'e', true, tmp / "Documents/a"},
      {"%USER%/x", 'e', true, tmp / "x"},
      {"%USER%", 'e', true, tmp.path()},
      {"%USERX/x", 'e', false, "%USERX/x"},
      {"a/%USER%", 'e', false, "a/%USER%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + c.op);
    TStringNomFitx p(c.path.c_str());
    bool changed = false;
    switch (c.op) {
      case 'u': changed = p.ReducePathUser(true); break;
      case 'd': changed = p.ReducePathMyDocs(true); break;
      default: changed = p.ExpandePathUser(true); break;
    }
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(S(p), c.result);
  }
}

// ---- The boundary to the system ------------------------------------------------------------

TEST(NomFitxSystem, PathsResolveWithoutRegardToCase) {
  TempFolder tmp;
  ASSERT_EQ(::mkdir((tmp / "Skins").c_str(), 0777), 0);
  ASSERT_EQ(::mkdir((tmp / "Skins/Default").c_str(), 0777), 0);
  NomfitxWriteAll(tmp / "Skins/Default/Skin.XML", "<skin/>");
  // Each component is matched against the disk in turn and takes the stored spelling; from the
  // first one not found, the text stays as written. So "SKINS/new.txt" becomes "Skins/new.txt",
  // which lets a new file land in the existing folder. ".." and a closing slash are preserved.
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {tmp / "Skins/Default/Skin.XML", tmp / "Skins/Default/Skin.XML"},
      {tmp.path() + "\\skins\\DEFAULT\\skin.xml", tmp / "Skins/Default/Skin.XML"},
      {tmp / "SKINS/new.txt", tmp / "Skins/new.txt"},
      {tmp / "skins/default/", tmp / "Skins/Default/"},
      {tmp / "nope/skins/x", tmp / "nope/skins/x"},
      {tmp / "skins/../SKINS/default", tmp / "Skins/../Skins/Default"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(S(Path_Sistema(DString(c.in.c_str()))), c.out);
  }
  // The file layer and the utilities go through it.
  TFicheroUMB f;
  ASSERT_TRUE(f.Abre((tmp.path() + "\\SKINS\\default\\SKIN.xml").c_str(), FICHUMB_READ | FICHUMB_TEXT));
  DString text;
  f.Lee_Todo_Str(text);
  EXPECT_STREQ(text.c_str(), "<skin/>");
  EXPECT_TRUE(TFitxUtils::Existe_Archivo_Disco((tmp / "skins/default/skin.xml").c_str()));
  EXPECT_TRUE(TFitxUtils::Verifica_Existencia_Carpeta((tmp / "SKINS").c_str(), false));
  // Passes although x.txt does not exist, because the member version checks the folder part of the
  // path.
  EXPECT_TRUE(TStringNomFitx((tmp / "SKINS/x.txt").c_str()).Verifica_Existencia_Carpeta(true));
}

TEST(NomFitxSystem, PathsInAnotherCodePageAreConverted) {
  TempFolder tmp;
  NomfitxWriteAll(tmp / "caf\xC3\xA9.txt", "x");
  // The name on disk is UTF-8, where the accented letter takes two bytes, while here it is the
  // single byte E9. The code page set next is what allows the conversion; the byte alone would not
  // match the file.
  DString p((tmp / "caf\xE9.txt").c_str());
  p.SetCodepage(1252);
  EXPECT_EQ(S(Path_Sistema(p)), tmp / "caf\xC3\xA9.txt");
  EXPECT_TRUE(TFitxUtils::Existe_Archivo_Disco(TStringNomFitx(p)));
}

// ---- TFitxUtils ----------------------------------------------------------------------------

TEST(FitxUtils, ExistenceAndAttributes) {
  TempFolder tmp;
  NomfitxWriteAll(tmp / "a.txt", "a");
  NomfitxWriteAll(tmp / "ro.txt", "r");
  ::chmod((tmp / "ro.txt").c_str(), 0444);
  ::mkdir((tmp / "sub").c_str(), 0777);
  // A folder is not a file on disk, and a missing path is not read-only. The lookup without
  // extension needs the full stem: "a" and "A" find "a.txt", but "su" does not find "sub".
  struct Case {
    std::string path;
    bool onDisk, readOnly, folder, sinExtension;
  } cases[] = {
      {tmp / "a.txt", true, false, false, false},
      {tmp / "ro.txt", true, true, false, false},
      {tmp / "sub", false, false, true, false},
      {tmp / "none", false, false, false, false},
      {tmp / "a", false, false, false, true},
      {tmp / "A", false, false, false, true},
      {tmp / "su", false, false, false, false},
      {"", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const TStringNomFitx p(c.path.c_str());
    EXPECT_EQ(TFitxUtils::Existe_Archivo_Disco(p), c.onDisk);
    EXPECT_EQ(TFitxUtils::Verifica_Existencia_Archivo(p), c.onDisk);
    EXPECT_EQ(TFitxUtils::Es_Solo_Lectura(p), c.readOnly);
    EXPECT_EQ(TFitxUtils::Verifica_Existencia_Carpeta(p, false), c.folder);
    EXPECT_EQ(TFitxUtils::Verifica_Existencia_Archivo_Sin_Extension(p), c.sinExtension);
  }
  int64_t free = -1;
  EXPECT_TRUE(TFitxUtils::Disk_Free(tmp.path().c_str(), free));
  EXPECT_GT(free, 0);
  // Reset so that the earlier answer cannot satisfy the check. The file does not exist yet, so the
  // space has to be that of the place where it would be created.
  free = -1;
  EXPECT_TRUE(TFitxUtils::Disk_Free((tmp / "not-yet.txt").c_str(), free));
  EXPECT_GT(free, 0);
}

TEST(FitxUtils, DiskFreeAnswersFromAReplacementSourceWhileOneIsInstalled) {
  // Static because the lambda captures nothing and can reach only static variables by name. The
  // answer takes the other route, through the user pointer.
  static std::string asked;
  static int64_t answer = 4095;
  TFitxUtils::SetDiskFreeSource(
      [](void* user, const char* path, int64_t& bytes) {
        asked = path;
        bytes = *static_cast<int64_t*>(user);
        return bytes >= 0;
      },
      &answer);
  int64_t free = -1;
  EXPECT_TRUE(TFitxUtils::Disk_Free("/any/where", free));
  EXPECT_EQ(free, 4095);
  EXPECT_EQ(asked, "/any/where");
  // The source stays installed until it is replaced, so leaving this out would feed 4095 to later
  // tests and leave them off the real disk.
  TFitxUtils::SetDiskFreeSource(nullptr, nullptr);
  free = -1;
  EXPECT_TRUE(TFitxUtils::Disk_Free("/", free));
  EXPECT_NE(free, 4095);
}

TEST(FitxUtils, DeleteAndMove) {
  TempFolder tmp;
  NomfitxWriteAll(tmp / "a.txt", "a");
  NomfitxWriteAll(tmp / "b.txt", "b");
  EXPECT_FALSE(TFitxUtils::Move_File((tmp / "a.txt").c_str(), (tmp / "b.txt").c_str()));  // target taken
  // Succeeding here also proves that the refused move above left its source in place.
  EXPECT_TRUE(TFitxUtils::Move_File((tmp / "a.txt").c_str(), (tmp / "c.txt").c_str()));
  EXPECT_FALSE(TFitxUtils::Existe_Archivo_Disco((tmp / "a.txt").c_str()));
  EXPECT_TRUE(TFitxUtils::Existe_Archivo_Disco((tmp / "c.txt").c_str()));
  EXPECT_FALSE(TFitxUtils::Move_File((tmp / "a.txt").c_str(), (tmp / "d.txt").c_str()));  // source gone
  // Deletes c.txt through the lookup that ignores case, so the next call finds nothing and returns
  // false.
  EXPECT_TRUE(TFitxUtils::Delete_File((tmp / "C.TXT").c_str()));
  EXPECT_FALSE(TFitxUtils::Delete_File((tmp / "c.txt").c_str()));
}

TEST(FitxUtils, ErrorTexts) {
  TempFolder tmp;
  NomfitxWriteAll(tmp / "ro.txt", "r");
  ::chmod((tmp / "ro.txt").c_str(), 0444);
  const std::string ro = tmp / "ro.txt";
  // The message replaces the old text, and an empty extra adds no stray space. The read-only note
  // appears only when writing to an existing protected file; x.bin does not exist and gets none.
  struct Case {
    bool forWriting;
    std::string path;
    const char* extra;
    std::string text;
  } cases[] = {
      {true, "x.bin", nullptr, "Error writing x.bin file."},
      {false, "x.bin", nullptr, "Error: x.bin File not found"},
      {false, "x.bin", "", "Error: x.bin File not found"},
      {false, "x.bin", "why", "Error: x.bin File not found why"},
      {true, ro, "E", "Error writing " + ro + " file. E File is ReadOnly"},
  };
  for (const Case& c : cases) {
    DString error("old");
    Error_Abre_Fichero(&error, c.forWriting, c.path.c_str(), c.extra);
    EXPECT_EQ(S(error), c.text);
  }
  Error_Abre_Fichero(nullptr, true, "x", nullptr);  // no error string: nothing happens
}

TEST(FitxUtils, ExtensionFromFilter) {
  // The filter alternates descriptions and patterns, and the index counts pairs from 1. Index 1 of
  // the first row picks "*.trk" and gives "trk"; of several patterns the first counts. A wildcard
  // extension, a pattern without a dot or an index out of range clears the result instead of
  // leaving "old".
  struct Case {
    const char* filter;
    int index;
    const char* ext;
  } cases[] = {
      {"Tracks (*.trk)|*.trk|All (*.*)|*.*", 1, "trk"},
      {"Tracks (*.trk)|*.trk|All (*.*)|*.*", 2, ""},
      {"Tracks (*.trk)|*.trk|All (*.*)|*.*", 3, ""},
      {"Tracks (*.trk)|*.trk|All (*.*)|*.*", 0, ""},
      {"Images|*.jpg;*.jpeg|", 1, "jpg"},
      {"Plain|readme", 1, ""},
      {"", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + " #" + std::to_string(c.index));
    DString ext("old");
    TFitxUtils::GetExtensionFromFilter(DString(c.filter), c.index, ext);
    EXPECT_EQ(S(ext), c.ext);
  }
}

}  // namespace

namespace {

// Gives the number of a process that has surely ended. _exit keeps the child from running the test
// program's exit handlers or flushing its copied buffers, and waitpid reaps it, since an unreaped
// child would still count as an existing process.
pid_t EndedProcessId() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// lstat does not follow links, so a link whose target is gone still counts as present.
bool PathExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

TEST(FitxUtils, StaleTemporariesOfEndedProcessesAreRemoved) {
  TempFolder dir("stale");
  const std::string dead = std::to_string(EndedProcessId());
  const std::string me = std::to_string(::getpid());
  const std::string parent = std::to_string(::getppid());
  // Folders with content (as a compiler's scratch folder) and plain files.
  ASSERT_EQ(::mkdir((dir / ("scratch_" + dead + "_ab12")).c_str(), 0755), 0);
  std::ofstream(dir / ("scratch_" + dead + "_ab12/inside.txt")) << "x";
  // Each name misses one condition: two belong to running processes, one lacks the "_" after the
  // number, one has no number right after the prefix, and one has another prefix.
  for (const std::string& name : {"scratch_" + me + "_x", "scratch_" + parent + "_y", "scratch_" + dead,
                                  "scratch__" + dead, "keep_" + dead + "_z"})
    std::ofstream(dir / name) << "x";
  // The last argument lets more text follow the suffix, here "ab12". Exactly one entry qualifies,
  // and it goes together with the file inside it.
  EXPECT_EQ(TFitxUtils::Borra_Temporales_Huerfanos(dir.path().c_str(), "scratch_", "_", true), 1);
  EXPECT_FALSE(PathExists(dir / ("scratch_" + dead + "_ab12")));
  for (const std::string& name : {"scratch_" + me + "_x", "scratch_" + parent + "_y", "scratch_" + dead,
                                  "scratch__" + dead, "keep_" + dead + "_z"})
    EXPECT_TRUE(PathExists(dir / name)) << name;

  // An exact suffix: "a.bin.5.part" is another file's temporary only if nothing follows.
  for (const std::string& name : {"a.bin." + dead + ".part", "a.bin." + dead + ".partial", "a.bin.7." + dead + ".part"})
    std::ofstream(dir / name) << "x";
  // By default the suffix must end the name, which spares ".partial". In "a.bin.7.<pid>.part" the
  // number after the prefix is 7 and ".part" does not follow it, so the entry is left to
  // "a.bin.7".
  EXPECT_EQ(TFitxUtils::Borra_Temporales_Huerfanos(dir.path().c_str(), "a.bin.", ".part"), 1);
  EXPECT_FALSE(PathExists(dir / ("a.bin." + dead + ".part")));
  EXPECT_TRUE(PathExists(dir / ("a.bin." + dead + ".partial")));
  EXPECT_TRUE(PathExists(dir / ("a.bin.7." + dead + ".part")));

  // The name is built as path, dot, process number and suffix, the same shape the cleanup
  // recognises with "doc.txt." as prefix. The text is copied into a string before the returned
  // temporary goes away.
  const std::string own = TFitxUtils::Nombre_Temporal_Proceso("x/doc.txt", ".$$$").c_str();
  EXPECT_EQ(own, "x/doc.txt." + me + ".$$$");
}

// A '/' goes between folder and name unless the folder is empty or already ends with either
// separator; nothing else is touched.
TEST(NomFitxJoinPath, AddsOneSeparatorWhereNoneIs) {
  struct Case {
    std::string folder, name, joined;
  } cases[] = {
      {"", "a.txt", "a.txt"},
      {"/data", "a.txt", "/data/a.txt"},
      {"/data/", "a.txt", "/data/a.txt"},
      {"skins\\", "a.txt", "skins\\a.txt"},
      {"/", "a.txt", "/a.txt"},
      {"/data", "", "/data/"},
      {"/data", "sub/a.txt", "/data/sub/a.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + " + " + c.name);
    EXPECT_EQ(JoinPath(c.folder, c.name), c.joined);
    // The DString overload runs through the same table, so the two versions cannot drift apart
    // unnoticed.
    EXPECT_EQ(S(JoinPath(DString(c.folder.c_str()), DString(c.name.c_str()))), c.joined);
  }
}
