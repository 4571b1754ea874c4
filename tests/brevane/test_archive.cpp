// The .cskin archive: writer, reader, the container handler behind the file object, and the
// split into a folder.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Archive.h"
#include "FicheroUMB.h"
#include "NomFitx.h"
#include "SysUtils.h"
#include "common/FolderNames.h"
#include "common/TempFolder.h"

namespace {

// Tests a skin archive from both ends: files written to a temporary folder go through the writer,
// and the result is checked as raw bytes, through the reader and through the file object. Archives
// laid out by hand give a second source for the format, so the writer is compared with it and the
// reader gets directories the writer would refuse. The container handler and its cache of
// directories are shared by the whole process, so the fixture installs the handler and empties the
// cache before each test. Code that rewrites an archive under a name already read either empties
// that cache or tests that the change is noticed.
std::string LeeDisco(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void EscribeDisco(const std::string& path, const std::string& data) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(data.data(), static_cast<std::streamsize>(data.size()));
}

bool Existe(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Byte i is (i * 31 + 7) mod 256, so the data starts 7, 38, 69. As 31 is odd, the pattern repeats
// only after 256 bytes, and a read that starts a few bytes off gives different data.
std::string Binario(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + 7) & 0xFF);
  return s;
}

// Archive bytes made by hand, entry by entry, in the documented layout.
struct EntradaCruda {
  std::string nombre;
  // Since -1 is taken as "fill it in", an entry cannot carry a literal -1 here or in size; the
  // cases with negative values use -2, -5 or INT64_MIN instead.
  int64_t offset;  // -1: the next data position
  int64_t size;    // -1: the data's size
  std::string datos;
};

// Appends the low bytes of v, lowest first: PonLE(out, 1, 4) adds 01 00 00 00. A negative 64-bit
// value cast to uint64_t keeps its bits, so -2 is written as FE followed by seven FF.
void PonLE(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; i++) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Builds a header of 12 bytes, then the directory, then the data. It checks nothing, so entries
// may contradict the data they come with. A negative count means the real number of entries; any
// other value is written as given, whatever the directory holds.
std::string ArchivoCrudo(const std::vector<EntradaCruda>& entradas, uint32_t version = 1,
                         int64_t count = -1) {
  std::string out = "CSKN";
  PonLE(out, version, 4);
  PonLE(out, static_cast<uint32_t>(count < 0 ? static_cast<int64_t>(entradas.size()) : count), 4);
  size_t directorio = out.size();
  // Offsets count from the start of the file, so the directory's full length is needed before the
  // first entry is written. An entry takes 4 bytes of name length, the name, and 8 + 8 bytes of
  // offset and size: a single "a.txt" puts the data at 12 + 25 = 37.
  for (const auto& e : entradas) directorio += 4 + e.nombre.size() + 16;
  int64_t pos = static_cast<int64_t>(directorio);
  std::string data;
  for (const auto& e : entradas) {
    PonLE(out, static_cast<uint32_t>(e.nombre.size()), 4);
    out += e.nombre;
    PonLE(out, static_cast<uint64_t>(e.offset == -1 ? pos : e.offset), 8);
    PonLE(out, static_cast<uint64_t>(e.size == -1 ? static_cast<int64_t>(e.datos.size()) : e.size), 8);
    // Advances by the bytes really stored, not by the size the entry claims, so a false size in
    // one entry leaves the automatic offsets of the next ones right.
    pos += static_cast<int64_t>(e.datos.size());
    data += e.datos;
  }
  return out + data;
}

class ArchiveTest : public ::testing::Test {
 protected:
  TempFolder temp_{"cskin"};
  // The handler must be installed before a path through an archive can be opened, and the cache is
  // emptied so that no directory read by an earlier test answers for this one. skin.xml starts
  // with the UTF-8 byte-order mark, and empty.txt covers a member without data.
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    dir = temp_.path();
    InstalaManejadorCSkin();
    TManejadorCSkin::VaciaCache();
    EscribeDisco(dir + "/skin.xml", "\xEF\xBB\xBF<skin name=\"x\"/>");
    EscribeDisco(dir + "/logo.cbmp", Binario(70000));
    EscribeDisco(dir + "/empty.txt", "");
  }
  // Undoes the installation made in SetUp, so the handler does not stay registered for tests that
  // run after this fixture in the same process.
  void TearDown() override {
    DesinstalaManejadorCSkin();
  }

  // Writes dir/x.cskin with skin.xml, Logo.cbmp and empty.txt.
  void CreaArchivo(const std::string& name = "x.cskin") {
    // A null member name makes the writer use the file's own name. The logo is given one
    // explicitly, with a capital that the file on disk lacks, so tests can tell the stored
    // spelling from the source's. A failed assertion here ends only this helper, not the test that
    // called it.
    TArchivoMultipleWrite w;
    DString error;
    ASSERT_TRUE(w.Create((dir + "/" + name).c_str(), &error)) << error.c_str();
    ASSERT_TRUE(w.AddFile((dir + "/skin.xml").c_str(), nullptr, &error)) << error.c_str();
    ASSERT_TRUE(w.AddFile((dir + "/logo.cbmp").c_str(), "Logo.cbmp", &error)) << error.c_str();
    ASSERT_TRUE(w.AddFile((dir + "/empty.txt").c_str(), nullptr, &error)) << error.c_str();
    ASSERT_TRUE(w.CloseCreate(&error)) << error.c_str();
  }

  // Reads a whole file through the file object (mode 17).
  bool LeeFichero(const std::string& path, std::string& out, DString* error = nullptr) {
    TFicheroUMB f;
    // A failed open returns before out is touched, so the caller's string keeps what an earlier
    // read left in it.
    if (!f.Abre(path.c_str(), FICHUMB_READ | FICHUMB_BINARY, error)) return false;
    const int64_t n = f.FileSize64();
    out.assign(static_cast<size_t>(n), '\0');
    // An empty member is a success without a read, as there is no byte to ask for.
    const bool ok = n == 0 || f.Lee(&out[0], n);
    f.CierraEx(false, nullptr);
    return ok;
  }

  std::string dir;
};

TEST_F(ArchiveTest, WritesTheDirectoryThenTheDataAndReadsItBack) {
  CreaArchivo();
  const std::string bytes = LeeDisco(dir + "/x.cskin");
  // Guards the fixed positions read below: the header alone is 4 bytes of magic, 4 of version and
  // 4 of count.
  ASSERT_GE(bytes.size(), 12u);
  EXPECT_EQ(bytes.substr(0, 4), "CSKN");
  EXPECT_EQ(bytes[4], 1);  // version, little-endian
  EXPECT_EQ(bytes[8], 3);  // member count
  // Only the archive is added to the folder: the writer's temporary is gone.
  EXPECT_EQ(FolderNames(dir), (std::set<std::string>{"skin.xml", "logo.cbmp", "empty.txt", "x.cskin"}));

  TArchivoCSkin a;
  DString error;
  ASSERT_TRUE(a.Abre((dir + "/x.cskin").c_str(), &error)) << error.c_str();
  ASSERT_EQ(a.Count(), 3);
  EXPECT_STREQ(a.Miembro(0).nombre.c_str(), "skin.xml");
  EXPECT_STREQ(a.Miembro(1).nombre.c_str(), "Logo.cbmp");
  EXPECT_STREQ(a.Miembro(2).nombre.c_str(), "empty.txt");
  EXPECT_EQ(a.Miembro(1).size, 70000);
  EXPECT_EQ(a.Miembro(2).size, 0);
  // The offset is absolute. The three entries take 28, 29 and 29 bytes after the 12 of the header,
  // so data starts at 98; skin.xml fills 19 bytes and Logo.cbmp begins at 117.
  EXPECT_EQ(bytes.substr(static_cast<size_t>(a.Miembro(1).offset), 70000), Binario(70000));
  // The layout byte for byte: compiled skins written now must read in later versions.
  EXPECT_EQ(bytes, ArchivoCrudo({{"skin.xml", -1, -1, LeeDisco(dir + "/skin.xml")},
                                 {"Logo.cbmp", -1, -1, Binario(70000)},
                                 {"empty.txt", -1, -1, ""}}));
  ASSERT_NE(a.Busca("LOGO.CBMP"), nullptr);
  // Busca ignores case and drops everything up to the last separator of either kind. Both calls
  // give the same pointer, so the member itself is returned and not a copy of it.
  EXPECT_EQ(a.Busca("some\\folder/logo.cbmp"), a.Busca("Logo.cbmp"));
  // The whole name has to match, extension included; a beginning of a name finds nothing.
  EXPECT_EQ(a.Busca("logo"), nullptr);
}

TEST_F(ArchiveTest, MembersOpenThroughTheFileObjectAsIfTheArchiveWereAFolder) {
  CreaArchivo();
  struct Caso {
    std::string path;
    std::string expected;
  };
  // The cases mix both slashes, the "!" separator and different capitals for archive and member.
  // The archive on disk is x.cskin, so X.CSKIN opens only if its name too is matched without
  // regard to case.
  const std::string logo = Binario(70000);
  const std::vector<Caso> casos = {
      {dir + "\\x.cskin\\Logo.cbmp", logo},
      {dir + "/x.cskin/logo.cbmp", logo},
      {dir + "/x.cskin!\\logo.cbmp", logo},
      {dir + "/X.CSKIN!\\sub\\LOGO.CBMP", logo},  // member looked up by file name only
      {dir + "/x.cskin\\skin.xml", "\xEF\xBB\xBF<skin name=\"x\"/>"},
      {dir + "/x.cskin/empty.txt", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.path);
    std::string got;
    DString error;
    ASSERT_TRUE(LeeFichero(c.path, got, &error)) << error.c_str();
    EXPECT_EQ(got, c.expected);
    // The existence check must agree with the open: a caller that asks first and opens afterwards
    // gets the same answer for the same spelling.
    EXPECT_TRUE(TFitxUtils::Verifica_Existencia_Archivo(c.path.c_str()));
  }

  // Reads stay inside the member: seeking, the end and a read past it.
  TFicheroUMB f;
  ASSERT_TRUE(f.Abre((dir + "/x.cskin/logo.cbmp").c_str(), FICHUMB_READ | FICHUMB_BINARY | FICHUMB_CACHE));
  EXPECT_EQ(f.FileSize64(), 70000);
  // Two bytes remain from 69998 to the member's end at 70000, so asking for four fails as a whole
  // instead of giving a short read.
  ASSERT_TRUE(f.Posicionate64(69998));
  char tail[4] = {};
  EXPECT_FALSE(f.Lee(tail, 4));
  // Positions again because the failed read makes no promise about where it left the file
  // position.
  ASSERT_TRUE(f.Posicionate64(69998));
  ASSERT_TRUE(f.Lee(tail, 2));
  EXPECT_EQ(std::string(tail, 2), logo.substr(69998));
  EXPECT_TRUE(f.Fin_Fichero() || f.PosActual64() == 70000);
  f.CierraEx(false, nullptr);

  // Text mode: the byte-order mark is detected inside the member.
  TFicheroUMB t;
  ASSERT_TRUE(t.Abre((dir + "/x.cskin/skin.xml").c_str(), FICHUMB_READ | FICHUMB_TEXT));
  DString text;
  t.Lee_Todo_Str(text);
  EXPECT_STREQ(text.c_str(), "<skin name=\"x\"/>");
  // 65001 is the Windows code page number of UTF-8, whose mark EF BB BF opens skin.xml. The mark
  // is consumed, so the text above starts at the "<".
  EXPECT_EQ(t.codepageDetectado, 65001);
}

TEST_F(ArchiveTest, MissingMembersAndPlainFoldersAreNotMembers) {
  CreaArchivo();
  std::string got;
  DString error;
  EXPECT_FALSE(LeeFichero(dir + "/x.cskin/missing.xml", got, &error));
  EXPECT_FALSE(error.IsEmpty());
  EXPECT_FALSE(TFitxUtils::Verifica_Existencia_Archivo((dir + "/x.cskin/missing.xml").c_str()));
  // An archive path that stops after the separator names no member, so it does not exist as a
  // file, although the archive does.
  EXPECT_FALSE(TFitxUtils::Verifica_Existencia_Archivo((dir + "/x.cskin!\\").c_str()));
  // A folder named like an archive is a folder.
  ASSERT_EQ(::mkdir((dir + "/f.cskin").c_str(), 0755), 0);
  // With a real folder on disk the path must reach the ordinary file system, even though the name
  // ends in .cskin.
  EscribeDisco(dir + "/f.cskin/a.txt", "plain");
  ASSERT_TRUE(LeeFichero(dir + "/f.cskin/a.txt", got));
  EXPECT_EQ(got, "plain");
  // Writing a member path is not redirected into the archive.
  TFicheroUMB w;
  // Archive members are read only through this route: a new member needs a whole archive made by
  // the writer.
  EXPECT_FALSE(w.Abre((dir + "/x.cskin/new.txt").c_str(), FICHUMB_WRITE | FICHUMB_BINARY));
}

TEST_F(ArchiveTest, TheResourcePackIsAnArchiveUnderItsOwnName) {
  CreaArchivo("res.res");
  std::string got;
  // The name res.res is enough to have the file treated as an archive, with no .cskin extension;
  // capitals do not matter, as the RES.RES path shows.
  ASSERT_TRUE(LeeFichero(dir + "/res.res/empty.txt", got));
  EXPECT_EQ(got, "");
  ASSERT_TRUE(LeeFichero(dir + "/RES.RES/logo.cbmp", got));
  EXPECT_EQ(got.size(), 70000u);
  EXPECT_FALSE(LeeFichero(dir + "/res.res/missing.txt", got));
  // Members are found by file name whatever folders the path names below the pack.
  ASSERT_TRUE(LeeFichero(dir + "/res.res/symbols/internal/logo.cbmp", got));
  EXPECT_EQ(got.size(), 70000u);
  ASSERT_TRUE(LeeFichero(dir + "/Res.Res\\symbols\\empty.txt", got));
  EXPECT_FALSE(LeeFichero(dir + "/res.res/symbols/missing.txt", got));
  // A .cskin archive keeps its plain member names.
  CreaArchivo("y.cskin");
  // Without the "!" separator a folder below a .cskin archive is refused, while the pack accepts
  // any folders in front of the member's name. The two rules must stay apart.
  EXPECT_FALSE(LeeFichero(dir + "/y.cskin/symbols/logo.cbmp", got));
  // A broken or hostile pack is refused, never read as a folder.
  EscribeDisco(dir + "/res.res", "CSKN\x01\x00\xff\xff");
  // The pack was read a moment ago and has just been overwritten in place; emptying the cache
  // makes sure the refusal comes from the new bytes.
  TManejadorCSkin::VaciaCache();
  DString error;
  EXPECT_FALSE(LeeFichero(dir + "/res.res/empty.txt", got, &error));
  EscribeDisco(dir + "/res.res", "");
  TManejadorCSkin::VaciaCache();
  EXPECT_FALSE(LeeFichero(dir + "/res.res/empty.txt", got, &error));
  // Other names stay plain files.
  EscribeDisco(dir + "/res.bin", "plain");
  // Only the archive names are redirected, so this path runs through a plain file as if it were a
  // folder, and the open fails.
  EXPECT_FALSE(LeeFichero(dir + "/res.bin/empty.txt", got));
}

TEST_F(ArchiveTest, TheArchiveIsReadAgainWhenItChanges) {
  CreaArchivo();
  std::string got;
  // Gets the old directory into the cache before the archive is replaced. The cache is not emptied
  // in this test, so the answers after CloseCreate show that the handler itself notices the
  // change.
  ASSERT_TRUE(TFitxUtils::Verifica_Existencia_Archivo((dir + "/x.cskin/empty.txt").c_str()));
  TArchivoMultipleWrite w;
  ASSERT_TRUE(w.Create((dir + "/x.cskin").c_str()));
  EscribeDisco(dir + "/other.txt", "other content, longer than before");
  ASSERT_TRUE(w.AddFile((dir + "/other.txt").c_str()));
  ASSERT_TRUE(w.CloseCreate());
  EXPECT_FALSE(TFitxUtils::Verifica_Existencia_Archivo((dir + "/x.cskin/empty.txt").c_str()));
  ASSERT_TRUE(LeeFichero(dir + "/x.cskin/other.txt", got));
  EXPECT_EQ(got, "other content, longer than before");
}

TEST_F(ArchiveTest, WriterRefusesBadNamesAndKeepsTheLastOfTwoEqualNames) {
  TArchivoMultipleWrite w;
  ASSERT_TRUE(w.Create((dir + "/y.cskin").c_str()));
  // A member name must be a plain file name: no separator of either kind, no dot names, and no
  // "!", which divides archive from member in a path.
  for (const char* bad : {"a/b.txt", "a\\b.txt", "..", ".", "../up.txt", "a!b.txt"}) {
    SCOPED_TRACE(bad);
    DString error;
    EXPECT_FALSE(w.AddFile((dir + "/skin.xml").c_str(), bad, &error));
    EXPECT_FALSE(error.IsEmpty());
  }
  // A name of 256 characters is over the limit on length.
  EXPECT_FALSE(w.AddFile((dir + "/skin.xml").c_str(), std::string(256, 'n').c_str()));
  DString error;
  EXPECT_FALSE(w.AddFile((dir + "/nothing.txt").c_str(), nullptr, &error));
  EXPECT_FALSE(error.IsEmpty());
  // A refused file leaves no entry behind and does not spoil the writer, which goes on to take
  // good files below.
  EXPECT_EQ(w.Count(), 0);

  ASSERT_TRUE(w.AddFile((dir + "/skin.xml").c_str(), "a.txt"));
  ASSERT_TRUE(w.AddFile((dir + "/logo.cbmp").c_str(), "b.bin"));
  // Names are compared without regard to case, so this replaces a.txt. The newcomer takes over the
  // earlier one's place in the order as well as its spelling, hence A.TXT at index 0.
  ASSERT_TRUE(w.AddFile((dir + "/empty.txt").c_str(), "A.TXT"));
  ASSERT_TRUE(w.CloseCreate());
  // The first close ended the writing, so there is nothing left to finish and a second close
  // reports failure.
  EXPECT_FALSE(w.CloseCreate());

  TArchivoCSkin a;
  ASSERT_TRUE(a.Abre((dir + "/y.cskin").c_str(), nullptr));
  ASSERT_EQ(a.Count(), 2);
  EXPECT_STREQ(a.Miembro(0).nombre.c_str(), "A.TXT");
  EXPECT_EQ(a.Miembro(0).size, 0);
  EXPECT_EQ(a.Miembro(1).size, 70000);
  // The replaced member's bytes were not kept.
  EXPECT_EQ(LeeDisco(dir + "/y.cskin").size(), 12u + (4 + 5 + 16) * 2 + 70000);
}

TEST_F(ArchiveTest, AnUnfinishedArchiveLeavesNothingAndKeepsTheOldOne) {
  CreaArchivo();
  const std::string before = LeeDisco(dir + "/x.cskin");
  {
    // Going out of scope without CloseCreate abandons the archive. The target is replaced only by
    // a successful close, so the old x.cskin must come through unchanged.
    TArchivoMultipleWrite w;
    ASSERT_TRUE(w.Create((dir + "/x.cskin").c_str()));
    ASSERT_TRUE(w.AddFile((dir + "/logo.cbmp").c_str()));
    {
      // The same for a target that did not exist before: neither new.cskin nor a temporary may
      // remain. Both writers are open at once and must not disturb each other.
      TArchivoMultipleWrite second;
      ASSERT_TRUE(second.Create((dir + "/new.cskin").c_str()));
      ASSERT_TRUE(second.AddFile((dir + "/skin.xml").c_str()));
    }
  }
  EXPECT_EQ(LeeDisco(dir + "/x.cskin"), before);
  EXPECT_EQ(FolderNames(dir), (std::set<std::string>{"skin.xml", "logo.cbmp", "empty.txt", "x.cskin"}));

  TArchivoMultipleWrite w;
  // A failed Create leaves the writer closed, so adding and closing fail as well instead of
  // working on nothing.
  EXPECT_FALSE(w.Create((dir + "/no/such/folder/z.cskin").c_str()));
  EXPECT_FALSE(w.AddFile((dir + "/skin.xml").c_str()));
  EXPECT_FALSE(w.CloseCreate());
}

TEST_F(ArchiveTest, BrokenArchivesAreRefusedWithAReason) {
  // Two entries of 25 bytes after the header put the data at 62; with 5 + 40 bytes of data the
  // whole archive has 107.
  const std::string good =
      ArchivoCrudo({{"a.txt", -1, -1, "hello"}, {"b.bin", -1, -1, std::string(40, 'b')}});
  struct Caso {
    const char* what;
    std::string bytes;
  };
  std::vector<Caso> casos = {
      {"bad magic", "CSKX" + good.substr(4)},
      {"other version", ArchivoCrudo({{"a.txt", -1, -1, "hello"}}, 2)},
      {"count larger than the file", ArchivoCrudo({{"a.txt", -1, -1, "hello"}}, 1, 0x7FFFFFFF)},
      {"empty name", ArchivoCrudo({{"", -1, -1, "hello"}})},
      {"name with a slash", ArchivoCrudo({{"../evil.txt", -1, -1, "x"}})},
      {"name with a backslash", ArchivoCrudo({{"sub\\evil.txt", -1, -1, "x"}})},
      {"dot dot", ArchivoCrudo({{"..", -1, -1, "x"}})},
      {"name with a NUL", ArchivoCrudo({{std::string("a\0b", 3), -1, -1, "x"}})},
      {"duplicate names", ArchivoCrudo({{"a.txt", -1, -1, "1"}, {"A.TXT", -1, -1, "2"}})},
      {"data beyond the end", ArchivoCrudo({{"a.txt", -1, 1000, "hello"}})},
      {"offset beyond the end", ArchivoCrudo({{"a.txt", 1 << 20, 5, "hello"}})},
      {"negative size", ArchivoCrudo({{"a.txt", -1, INT64_MIN, "hello"}})},
      {"size -2", ArchivoCrudo({{"a.txt", -1, -2, "hello"}})},
      {"negative offset", ArchivoCrudo({{"a.txt", -5, 5, "hello"}})},
      {"huge size", ArchivoCrudo({{"a.txt", -1, INT64_MAX, "hello"}})},
      {"data inside the directory", ArchivoCrudo({{"a.txt", 4, 5, "hello"}})},
      {"name with the container separator", ArchivoCrudo({{"a!b.txt", -1, -1, "x"}})},
  };
  // Members sharing bytes: the same blob twice, and one reaching into the next.
  const int64_t datos = 12 + 2 * (4 + 5 + 16);
  // a.txt brings ten bytes and b.txt none, so the file ends at 72 and both ranges, 62 to 72, lie
  // inside it. Only the sharing is left as a reason to refuse.
  casos.push_back({"same data twice", ArchivoCrudo({{"a.txt", datos, 10, std::string(10, 'x')}, {"b.txt", datos, 10, ""}})});
  // Here a.txt covers bytes 62 to 67 and b.txt 67 to 71, so a single byte in common must be enough
  // for a refusal.
  casos.push_back({"overlapping data", ArchivoCrudo({{"a.txt", datos, 6, std::string(10, 'x')}, {"b.txt", datos + 5, 5, ""}})});
  // Every truncation of a good archive.
  for (size_t n = 0; n < good.size(); n += (n < 80 ? 1 : 7)) casos.push_back({"truncated", good.substr(0, n)});
  // A huge name length.
  std::string longName = good;
  // Bytes 12 to 15 hold the length of the first name. Setting the two lowest to FF turns 5 into
  // 65535, far more than the 107 bytes there are.
  longName[12] = '\xFF';
  longName[13] = '\xFF';
  casos.push_back({"name length beyond the file", longName});

  for (const Caso& c : casos) {
    // Many cases share the label "truncated"; the byte count tells which cut failed. The cuts are
    // taken at each length from 0 to 79, then at 80, 87, 94 and 101.
    SCOPED_TRACE(std::string(c.what) + " (" + std::to_string(c.bytes.size()) + " bytes)");
    EscribeDisco(dir + "/bad.cskin", c.bytes);
    // Every case is written under the same name, so a directory remembered from the previous one
    // must not answer for it.
    TManejadorCSkin::VaciaCache();
    TArchivoCSkin a;
    DString error;
    EXPECT_FALSE(a.Abre((dir + "/bad.cskin").c_str(), &error));
    EXPECT_FALSE(error.IsEmpty());
    // A refused archive exposes no members, not even the entries that were read before the fault
    // was met.
    EXPECT_EQ(a.Count(), 0);
    std::string got;
    EXPECT_FALSE(LeeFichero(dir + "/bad.cskin/a.txt", got));
    EXPECT_FALSE(TFitxUtils::Verifica_Existencia_Archivo((dir + "/bad.cskin/a.txt").c_str()));
  }

  // The good one opens.
  EscribeDisco(dir + "/bad.cskin", good);
  TManejadorCSkin::VaciaCache();
  std::string got;
  ASSERT_TRUE(LeeFichero(dir + "/bad.cskin/b.bin", got));
  EXPECT_EQ(got, std::string(40, 'b'));
}

// Directory entries of n zero-size members named m0, m1, ...; the name of member dup (when
// not negative) repeats member 0's in capitals.
std::vector<EntradaCruda> Muchos(size_t n, int64_t dup = -1) {
  // A new entry has offset and size 0, not -1, so each one is filled in whole. With no data, all
  // the members end up at the same offset, right after the directory; empty members at one
  // position do not count as sharing bytes.
  std::vector<EntradaCruda> entradas(n);
  for (size_t i = 0; i < n; ++i) entradas[i] = {"m" + std::to_string(i), -1, -1, ""};
  // "M0" differs from "m0" only in case, which still makes a duplicate. The index must be below n,
  // and above 0 to repeat anything.
  if (dup >= 0) entradas[static_cast<size_t>(dup)].nombre = "M0";
  return entradas;
}

TEST_F(ArchiveTest, MemberCountIsBoundedAndLargeDirectoriesReadInLinearTime) {
  // Beyond the limit: refused for the count alone, the directory itself well-formed.
  EscribeDisco(dir + "/many.cskin", ArchivoCrudo(Muchos(TArchivoCSkin::MaxMiembros + 1)));
  TArchivoCSkin a;
  DString error;
  EXPECT_FALSE(a.Abre((dir + "/many.cskin").c_str(), &error));
  // Checks the reason as well as the refusal, since a directory this long could also fail on
  // something else. strstr gives -1 when the text is not found.
  EXPECT_NE(error.strstr("too many members"), -1) << error.c_str();
  // 80,000 members (far more than any skin) read, and a duplicate name at the very end is
  // still found: each name is checked against a hash, not against every earlier one.
  EscribeDisco(dir + "/big.cskin", ArchivoCrudo(Muchos(80000)));
  // The reader that refused the previous archive is used again: a failed open must not keep it
  // from opening another file.
  ASSERT_TRUE(a.Abre((dir + "/big.cskin").c_str(), &error)) << error.c_str();
  EXPECT_EQ(a.Count(), 80000);
  ASSERT_NE(a.Busca("M79999"), nullptr);
  EXPECT_EQ(a.Busca("m79999"), &a.Miembro(79999));
  EscribeDisco(dir + "/dup.cskin", ArchivoCrudo(Muchos(80000, 79999)));
  EXPECT_FALSE(a.Abre((dir + "/dup.cskin").c_str(), &error));
  EXPECT_NE(error.strstr("duplicate member name"), -1) << error.c_str();
}

TEST_F(ArchiveTest, TheDirectoryIsReadOncePerArchiveNotPerMemberOpened) {
  CreaArchivo();
  // The counter belongs to the whole process and earlier tests add to it, so only the difference
  // counts. SetUp emptied the cache, which makes the first open below a real read.
  const int64_t before = TManejadorCSkin::LecturasDirectorio();
  std::string got;
  for (int round = 0; round < 3; ++round) {
    for (const char* member : {"/x.cskin/skin.xml", "/x.cskin/logo.cbmp", "/x.cskin!\\empty.txt"}) {
      SCOPED_TRACE(member);
      ASSERT_TRUE(LeeFichero(dir + member, got));
    }
    EXPECT_TRUE(TFitxUtils::Verifica_Existencia_Archivo((dir + "/x.cskin/skin.xml").c_str()));
  }
  // Three rounds of three opens and one existence check are twelve lookups through differently
  // spelled paths, all answered from one reading of the directory.
  EXPECT_EQ(TManejadorCSkin::LecturasDirectorio() - before, 1);
  // empty.txt is the last member read in each round, so the string has been overwritten with no
  // content.
  EXPECT_EQ(got, "");
}

// A held archive answers from memory: with its file gone its members still open and exist,
// a missing member is refused; the next hold takes in the file as it is then; the last
// release hands the members back to the file.
TEST_F(ArchiveTest, AHeldArchiveServesItsMembersFromMemoryUntilReleased) {
  CreaArchivo();
  const std::string archive = dir + "/x.cskin";
  DString error;
  // The owner is identified by a pointer; the fixture's own address serves, and the release below
  // passes the same one.
  ASSERT_TRUE(RetieneArchivoCSkin(this, archive.c_str(), &error)) << error.c_str();
  // With the file moved away no archive is left under this name, so whatever opens below can only
  // come from memory.
  ASSERT_EQ(std::rename(archive.c_str(), (dir + "/away.cskin").c_str()), 0);
  std::string got;
  ASSERT_TRUE(LeeFichero(archive + "/skin.xml", got));
  EXPECT_EQ(got, "\xEF\xBB\xBF<skin name=\"x\"/>");
  // A held archive is found under the other spellings of its path too, with backslashes, "!" and
  // other capitals.
  ASSERT_TRUE(LeeFichero(dir + "\\x.cskin!\\LOGO.cbmp", got));
  EXPECT_EQ(got, Binario(70000));
  EXPECT_FALSE(TFitxUtils::Verifica_Existencia_Archivo((archive + "/missing.txt").c_str()));
  EXPECT_FALSE(LeeFichero(archive + "/missing.txt", got));

  // Another archive in its place is seen at the next hold, not before.
  TArchivoMultipleWrite w;
  ASSERT_TRUE(w.Create(archive.c_str()));
  EscribeDisco(dir + "/skin.xml", "new");
  ASSERT_TRUE(w.AddFile((dir + "/skin.xml").c_str()));
  ASSERT_TRUE(w.CloseCreate());
  ASSERT_TRUE(LeeFichero(archive + "/skin.xml", got));
  EXPECT_EQ(got, "\xEF\xBB\xBF<skin name=\"x\"/>");
  // The same owner holds the same archive again: the fresh contents replace the held ones instead
  // of standing beside them.
  ASSERT_TRUE(RetieneArchivoCSkin(this, archive.c_str(), &error)) << error.c_str();
  ASSERT_TRUE(LeeFichero(archive + "/skin.xml", got));
  EXPECT_EQ(got, "new");
  EXPECT_TRUE(TFitxUtils::Verifica_Existencia_Archivo((archive + "/skin.xml").c_str()));
  EXPECT_FALSE(TFitxUtils::Verifica_Existencia_Archivo((archive + "/empty.txt").c_str()));

  // Released, the members come from the file again.
  LiberaArchivoCSkin(this);
  ASSERT_EQ(std::remove(archive.c_str()), 0);
  EXPECT_FALSE(LeeFichero(archive + "/skin.xml", got));
  // A broken archive is not held, and holds nothing for its owner.
  EscribeDisco(archive, "CSKN broken");
  EXPECT_FALSE(RetieneArchivoCSkin(this, archive.c_str(), &error));
  EXPECT_NE(error.strstr("cskin"), -1) << error.c_str();
}

TEST_F(ArchiveTest, SplitUnpacksEveryMemberIntoTheTargetFolder) {
  CreaArchivo();
  const std::string target = dir + "/out";
  ASSERT_EQ(::mkdir(target.c_str(), 0755), 0);
  DString error;
  ASSERT_TRUE(TFitxUtils::SplitFile((dir + "/x.cskin").c_str(), target.c_str(), true, error, nullptr))
      << error.c_str();
  // The unpacked files take the spelling stored in the archive, so the logo appears as Logo.cbmp
  // and not as the logo.cbmp it was made from.
  EXPECT_EQ(FolderNames(target), (std::set<std::string>{"skin.xml", "Logo.cbmp", "empty.txt"}));
  EXPECT_EQ(LeeDisco(target + "/Logo.cbmp"), Binario(70000));
  EXPECT_EQ(LeeDisco(target + "/empty.txt"), "");
}

TEST_F(ArchiveTest, SplitRefusesAHostileMemberNameAndWritesNothingOutside) {
  const std::string target = dir + "/out";
  ASSERT_EQ(::mkdir(target.c_str(), 0755), 0);
  for (const char* hostile : {"../evil.txt", "..\\evil.txt", "sub/evil.txt", ".."}) {
    SCOPED_TRACE(hostile);
    // The well-formed member comes first on purpose: if unpacking started before the whole
    // directory had been checked, fine.txt would be left in the target.
    EscribeDisco(dir + "/hostile.cskin", ArchivoCrudo({{"fine.txt", -1, -1, "ok"}, {hostile, -1, -1, "evil"}}));
    TManejadorCSkin::VaciaCache();
    DString error;
    EXPECT_FALSE(TFitxUtils::SplitFile((dir + "/hostile.cskin").c_str(), target.c_str(), true, error, nullptr));
    EXPECT_FALSE(error.IsEmpty());
    // From the target folder dir/out, "../evil.txt" would land exactly here.
    EXPECT_FALSE(Existe(dir + "/evil.txt"));
    EXPECT_TRUE(FolderNames(target).empty());
  }
  // The handler itself never writes a member under a name that is not a plain file name.
  CreaArchivo();
  TManejadorCSkin h;
  DString error;
  // The archive does hold skin.xml, and Busca would find it by dropping the "../". ExtractMember
  // must refuse the name as given rather than clean it up.
  EXPECT_FALSE(h.ExtractMember((dir + "/x.cskin").c_str(), "../skin.xml", (target + "/x").c_str(), &error, nullptr));
  EXPECT_FALSE(Existe(target + "/x"));
}

TEST_F(ArchiveTest, ExtractStopsOnCancelAndLeavesNoPartialFile) {
  CreaArchivo();
  TManejadorCSkin h;
  TMonitorProc monitor;
  // Cancelled before the call begins, so the extraction has to ask the monitor itself, report
  // failure and leave no output file.
  monitor.cancel = true;
  DString error;
  EXPECT_FALSE(h.ExtractMember((dir + "/x.cskin").c_str(), "logo.cbmp", (dir + "/part.bin").c_str(), &error, &monitor));
  EXPECT_FALSE(Existe(dir + "/part.bin"));
  monitor.cancel = false;
  // The same handler and monitor work again once the cancel is taken back, so the cancelled run
  // left nothing behind that blocks the next one.
  ASSERT_TRUE(h.ExtractMember((dir + "/x.cskin").c_str(), "LOGO.cbmp", (dir + "/whole.bin").c_str(), &error, &monitor));
  EXPECT_EQ(LeeDisco(dir + "/whole.bin"), Binario(70000));
  VectorS<DString> members;
  ASSERT_TRUE(h.ListMembers((dir + "/x.cskin").c_str(), members, nullptr));
  EXPECT_EQ(members.Count(), 3);
}

}  // namespace
