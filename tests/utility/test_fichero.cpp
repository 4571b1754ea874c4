/*
 * Checks the TFicheroUMB file object against real files: a test seeds a file with raw bytes
 * through WriteAll, or writes one through the object, and then compares the bytes on disk, the
 * values read back, the error texts and the failure flag. Many cases run once per back end, chosen
 * by a mode flag given to Abre, because stdio, descriptor and cached reads must give the same
 * results. Written bytes are compared only after CierraEx or the destructor has closed the file,
 * since the close is also what commits a safe save. The container tests register a handler in a
 * process-wide slot and have to clear it again. Files live in a TempFolder that belongs to the
 * test or to the single case.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "FicheroUMB.h"
#include "FicheroUMBdatos.h"
#include "NomFitx.h"
#include "SysUtils.h"

namespace {

// An absent file and an empty one both give "", as the failed stream delivers no characters. Tests
// that must tell them apart ask Exists as well. Binary mode keeps CR LF and NUL bytes as they are.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Truncates first, so loops can reuse one path without leftovers from a longer earlier case. The
// stream closes on return, so the bytes are in the file before the object under test opens it.
void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The temporary of a safe save of path by this process.
std::string Temporal(const std::string& path) { return path + "." + std::to_string(::getpid()) + ".$$$"; }

// stat follows symbolic links, so a link counts as present only if its target exists, and a folder
// counts as present too.
bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Makes marks, NULs and control bytes visible in a failed comparison: "\xEF\x41" prints as "EF 41
// ".
std::string Hex(const std::string& bytes) {
  std::string out;
  // Two digits, one space and the closing NUL fill the four bytes exactly.
  char b[4];
  // Going through unsigned char matters: a signed char 0xEF would be widened to a negative int and
  // print as FFFFFFEF, which is cut off in b.
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02X ", c);
    out += b;
  }
  return out;
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own folder and
// names such as "doc.txt" can repeat between tests.
class FicheroTest : public ::testing::Test {
 protected:
  TempFolder tmp;
};

// ---- Byte-order marks and whole-text reads -------------------------------------------------

struct BomCase {
  const char* name;
  // Cases with a NUL inside give their length explicitly, because a string built from a bare
  // literal ends at the first NUL.
  std::string bytes;
  // Expected codepageDetectado: 65001 for a UTF-8 mark, 1200 and 1201 for UTF-16 little and big
  // endian, 1 when the text does not begin like a mark, 0 when it begins like one but does not
  // complete it.
  int detected;
  std::string text;  // UTF-8 result of Lee_Todo_Str
};

TEST_F(FicheroTest, ReadsWholeTextsByTheirByteOrderMark) {
  // Literals are split after a mark because a hex escape swallows every hex digit that follows,
  // and "a", "b" and "c" are such digits. In the surrogate case the units D83D DE00 combine to
  // 0x10000 + (0x3D << 10) + 0x200 = U+1F600, the four bytes F0 9F 98 80. Bytes of an unfinished
  // mark are not lost but come back as 1252 text: EF BB gives C3 AF C2 BB. A half UTF-16 unit at
  // the end is dropped.
  const BomCase cases[] = {
      {"utf8 mark", std::string("\xEF\xBB\xBF" "abc \xC3\xA9", 9), 65001, "abc \xC3\xA9"},
      {"no mark ascii", "abc", 1, "abc"},
      {"no mark 1252 e-acute", "\xE9", 1, "\xC3\xA9"},
      {"no mark 1252 euro", "\x80", 1, "\xE2\x82\xAC"},
      {"utf16 le", std::string("\xFF\xFE" "a\0\xE9\0", 6), 1200, "a\xC3\xA9"},
      {"utf16 be", std::string("\xFE\xFF\0a\0\xE9", 6), 1201, "a\xC3\xA9"},
      {"utf16 le surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), 1200, "\xF0\x9F\x98\x80"},
      {"utf16 le odd last byte", std::string("\xFF\xFE" "a\0b", 5), 1200, "a"},
      {"utf16 mark alone", "\xFF\xFE", 1200, ""},
      {"broken utf8 mark", "\xEF\xBB" "x", 0, "\xC3\xAF\xC2\xBB" "x"},
      {"broken utf16 mark", "\xFF" "a", 0, "\xC3\xBF" "a"},
      {"lone EF", "\xEF", 0, "\xC3\xAF"},
      {"empty file", "", 1, ""},
  };
  // 0 selects the stdio back end, FICHUMB_WIN64 the descriptor one, and FICHUMB_CACHE adds the
  // read cache. Detecting the mark reads ahead in the file, so each has to get back to the right
  // first byte of text.
  for (int backEnd : {0, FICHUMB_CACHE, FICHUMB_WIN64}) {
    for (const BomCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " back end " + std::to_string(backEnd));
      const std::string path = tmp / "bom.txt";
      WriteAll(path, c.bytes);
      TFicheroUMB f;
      ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_READ | FICHUMB_TEXT | backEnd));
      EXPECT_EQ(f.codepageDetectado, c.detected);
      DString text;
      f.Lee_Todo_Str(text);
      EXPECT_EQ(std::string(text.c_str()), c.text);
      // The result is labelled UTF-8 whatever encoding the file had, so callers need not look at
      // codepageDetectado to use the text.
      EXPECT_EQ(text.GetCodepage(), 65001);
    }
  }
}

// A text without a mark is read as Windows-1252 through a table: every byte, the five
// undefined ones included, gives what the general converter gives; a NUL ends the text.
TEST_F(FicheroTest, Windows1252TextsMatchTheGeneralConverter) {
  std::string all;
  // Starts at 1 because a NUL would end the text at once and leave the other 255 values untested.
  // The counter is an int, as an 8-bit one could never reach 256.
  for (int b = 1; b < 256; b++) all += static_cast<char>(b);
  for (const std::string& bytes : {all, std::string("plain ascii text"), std::string("ab\0\xE9", 4)}) {
    SCOPED_TRACE(bytes.size());
    const std::string path = tmp / "ansi.txt";
    WriteAll(path, bytes);
    TFicheroUMB f;
    ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_READ | FICHUMB_TEXT));
    DString text;
    f.Lee_Todo_Str(text);
    // Going through c_str() cuts the bytes at the first NUL, just as the read is expected to:
    // "ab\0\xE9" is compared as "ab".
    DString general(std::string(bytes.c_str()).c_str());
    // The raw bytes must be declared 1252 before the conversion, which otherwise would start from
    // the wrong source codepage.
    general.SetCodepage(1252);
    general.ConvertCodepage(65001);
    EXPECT_EQ(std::string(text.c_str()), std::string(general.c_str()));
    EXPECT_EQ(text.GetCodepage(), 65001);
  }
}

TEST_F(FicheroTest, TextWritesStartWithTheUtf8MarkUnlessAskedNotTo) {
  // Each case gives an extra mode flag and the exact bytes expected. The last space in "hello 12 "
  // comes from the number, as text mode puts one after it, while the space before 12 belongs to
  // the string itself.
  struct Case {
    int extra;
    std::string expected;
  } cases[] = {{0, "\xEF\xBB\xBF" "hello 12 "}, {FICHUMB_NO_BOM, "hello 12 "}};
  for (const Case& c : cases) {
    const std::string path = tmp / "w.txt";
    {
      // The inner block ends the object's life, and so closes the file, before the bytes are read
      // back.
      TFicheroUMB f;
      ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_WRITE | FICHUMB_TEXT | c.extra));
      f << "hello " << 12;
    }
    EXPECT_EQ(Hex(ReadAll(path)), Hex(c.expected));
  }
}

TEST_F(FicheroTest, BinaryModeNeverWritesAMark) {
  const std::string path = tmp / "b.bin";
  {
    TFicheroUMB f;
    ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_WRITE | FICHUMB_BINARY));
    // One char is one byte in binary mode, so a mark or a separator would show up as extra length.
    f << 'x';
  }
  EXPECT_EQ(ReadAll(path), "x");
}

// ---- Text-mode tokens ----------------------------------------------------------------------

TEST_F(FicheroTest, TextModeIntsAreReadAsTokens) {
  // Blanks, tabs, line ends and a NUL all separate tokens, a UTF-8 mark is skipped, and a 0x
  // prefix is read as hexadecimal: 0x1F gives 31. The last case has separators only, so its very
  // first read must fail.
  struct Case {
    std::string bytes;
    std::vector<int> values;
  } cases[] = {
      {"  12\r\n34", {12, 34}},
      {"\xEF\xBB\xBF" "0x1F\t-7\n", {31, -7}},
      {std::string("5\0" "6", 3), {5, 6}},
      {"\r\n\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.bytes));
    const std::string path = tmp / "ints.txt";
    WriteAll(path, c.bytes);
    TFicheroUMB f;
    ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_READ | FICHUMB_TEXT));
    for (int expected : c.values) {
      int v = -1;
      f >> v;
      EXPECT_EQ(v, expected);
    }
    // Reaching the end of the file while finishing the last token is not a failure: "34" without a
    // line end still counts as a whole value.
    EXPECT_FALSE(f.Fallo());
    // Starts at a value other than 0, so the check below proves that a failed read stores 0
    // instead of leaving the variable alone.
    int extra = -1;
    f >> extra;  // nothing left
    EXPECT_TRUE(f.Fallo());
    EXPECT_EQ(extra, 0);
  }
}

TEST_F(FicheroTest, TextModeValuesRoundTrip) {
  const std::string path = tmp / "t.txt";
  {
    TFicheroUMB f;
    ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_WRITE | FICHUMB_TEXT));
    // The unsigned char goes out as the number 200, not as a character, and true as 1. Numbers are
    // followed by a space that lets the reader split them; the final string gets none.
    f << -12 << static_cast<short>(300) << 4000000000u << 1.5f << true << static_cast<unsigned char>(200) << "word";
  }
  EXPECT_EQ(ReadAll(path), "\xEF\xBB\xBF-12 300 4000000000 1.5 1 200 word");
  TFicheroUMB f;
  ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_READ | FICHUMB_TEXT));
  int i = 0;
  short s = 0;
  unsigned int u = 0;
  float fl = 0;
  bool b = false;
  unsigned char uc = 0;
  DString w;
  // Tokens carry no type, so the reads have to follow the order of the writes. 4000000000 does not
  // fit a signed 32-bit int and shows that the unsigned path is its own.
  f >> i >> s >> u >> fl >> b >> uc >> w;
  EXPECT_FALSE(f.Fallo());
  EXPECT_EQ(i, -12);
  EXPECT_EQ(s, 300);
  EXPECT_EQ(u, 4000000000u);
  EXPECT_EQ(fl, 1.5f);
  EXPECT_TRUE(b);
  EXPECT_EQ(uc, 200);
  EXPECT_STREQ(w.c_str(), "word");
}

// Runs the action and hands back the text it threw, or nullptr when nothing was thrown. The
// pointer is used after the exception is gone, so it holds only for texts with static storage such
// as string literals. An exception of another type passes through and fails the test.
const char* ThrownText(void (*action)(const std::string&), const std::string& path) {
  try {
    action(path);
  } catch (const char* text) {
    return text;
  }
  return nullptr;
}

TEST_F(FicheroTest, MisuseThrowsTheDocumentedTexts) {
  const std::string path = tmp / "m.bin";
  WriteAll(path, "12 34");
  // Text tokens from a binary file.
  const char* t1 = ThrownText(
      [](const std::string& p) {
        // The object lives inside the action, so the exception also unwinds an open file through
        // its destructor.
        TFicheroUMB f;
        f.Abre(p.c_str(), FICHUMB_READ | FICHUMB_BINARY);
        DString token;
        f.get_dato_texto(token);
      },
      path);
  ASSERT_NE(t1, nullptr);
  EXPECT_STREQ(t1, "Error en get_dato_texto");
  // Conflicting stdio modes.
  for (int mode : {FICHUMB_READ | FICHUMB_WRITE, FICHUMB_READ | FICHUMB_APPEND, FICHUMB_WRITE | FICHUMB_APPEND}) {
    SCOPED_TRACE(mode);
    // ThrownText takes a plain function pointer, and only a lambda without captures converts to
    // one, so the mode travels through a static. A static's initialiser runs just once, hence the
    // separate assignment for each pass.
    static int currentMode;
    currentMode = mode;
    const char* t2 = ThrownText(
        [](const std::string& p) {
          TFicheroUMB f;
          f.Abre(p.c_str(), currentMode);
        },
        path);
    ASSERT_NE(t2, nullptr);
    EXPECT_STREQ(t2, "Error en TFicheroUMB::Abre");
  }
  // The refused modes include writing, so this proves the conflict is found before the file is
  // truncated.
  EXPECT_EQ(ReadAll(path), "12 34");
  // The descriptor back end refuses the same modes without throwing.
  TFicheroUMB f;
  DString error;
  EXPECT_FALSE(f.Abre(path.c_str(), FICHUMB_READ | FICHUMB_WRITE | FICHUMB_WIN64, &error));
  EXPECT_FALSE(f.EstaAbierto());
}

// ---- Typed binary operators ----------------------------------------------------------------

TEST_F(FicheroTest, TypedBinaryValuesHaveFixedLittleEndianForms) {
  const std::string path = tmp / "typed.bin";
  {
    TFicheroUMB f;
    ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_WRITE | FICHUMB_BINARY));
    // Between them the values cover each width and sign case. The empty string is there because it
    // still writes its length.
    f << true << 'A' << static_cast<unsigned char>(0xFE) << static_cast<short>(-2) << 0x01020304
      << 0xA1B2C3D4u << 1.0f << "" << "a b" << DString("xyz") << static_cast<int64_t>(-1) << 0.5;
    EXPECT_FALSE(f.Fallo());
  }
  // Numbers lie low byte first, so 0x01020304 is 04 03 02 01 and the float 1.0, 0x3F800000, is 00
  // 00 80 3F. A string is a four-byte length and then its characters without a terminator: "a b"
  // takes 4 + 3 = 7 bytes and "" takes 4. The sum of the sizes, 51, is passed because the literal
  // is full of NULs.
  const std::string expected = std::string(
      "\x01" "A" "\xFE" "\xFE\xFF" "\x04\x03\x02\x01" "\xD4\xC3\xB2\xA1" "\x00\x00\x80\x3F"
      "\x00\x00\x00\x00" "\x03\x00\x00\x00" "a b" "\x03\x00\x00\x00" "xyz"
      "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF" "\x00\x00\x00\x00\x00\x00\xE0\x3F",
      1 + 1 + 1 + 2 + 4 + 4 + 4 + 4 + 7 + 7 + 8 + 8);
  EXPECT_EQ(Hex(ReadAll(path)), Hex(expected));

  for (int backEnd : {0, FICHUMB_WIN64, FICHUMB_CACHE}) {
    SCOPED_TRACE(backEnd);
    TFicheroUMB f;
    ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_READ | FICHUMB_BINARY | backEnd));
    bool b = false;
    char c = 0;
    unsigned char uc = 0;
    short s = 0;
    int i = 0;
    unsigned int u = 0;
    float fl = 0;
    // One string starts out filled, so reading a zero length has to clear it and not merely add
    // nothing.
    DString empty("x"), ab, xyz;
    int64_t big = 0;
    double d = 0;
    f >> b >> c >> uc >> s >> i >> u >> fl >> empty >> ab >> xyz >> big >> d;
    EXPECT_FALSE(f.Fallo());
    EXPECT_TRUE(b);
    EXPECT_EQ(c, 'A');
    EXPECT_EQ(uc, 0xFE);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(i, 0x01020304);
    EXPECT_EQ(u, 0xA1B2C3D4u);
    EXPECT_EQ(fl, 1.0f);
    EXPECT_STREQ(empty.c_str(), "");
    EXPECT_STREQ(ab.c_str(), "a b");
    EXPECT_STREQ(xyz.c_str(), "xyz");
    EXPECT_EQ(big, -1);
    EXPECT_EQ(d, 0.5);
    // Either sign of the end is accepted. C's feof, for one, turns true only after a read has
    // tried to go past the last byte, while the position already equals the size.
    EXPECT_TRUE(f.Fin_Fichero() || f.PosActual64() == f.FileSize64());
  }
}

TEST_F(FicheroTest, TruncatedAndCorruptBinaryReadsFailCleanly) {
  struct Case {
    const char* name;
    std::string bytes;
    // Picks the type to read and with it the branch of the switch; 's' is handled by the default
    // branch.
    char what;  // 'i' int, 's' string, 'h' short, 'f' float
  } cases[] = {
      {"int from 3 bytes", std::string("\x01\x02\x03", 3), 'i'},
      {"int from nothing", "", 'i'},
      {"short from 1 byte", "\x01", 'h'},
      {"float from 2 bytes", "\x01\x02", 'f'},
      {"string length beyond the file", std::string("\x10\x00\x00\x00" "abc", 7), 's'},
      {"string length huge", std::string("\xFF\xFF\xFF\x7F" "abc", 7), 's'},
      {"string length negative", std::string("\xFE\xFF\xFF\xFF" "abc", 7), 's'},
      {"string length cut", std::string("\x05\x00", 2), 's'},
  };
  // The cached path serves bytes from a buffer, so it needs its own proof that a short value is
  // refused and not completed with stale bytes.
  for (int backEnd : {0, FICHUMB_CACHE}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(backEnd));
      const std::string path = tmp / "cut.bin";
      WriteAll(path, c.bytes);
      TFicheroUMB f;
      ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_READ | FICHUMB_BINARY | backEnd));
      switch (c.what) {
        case 'i': {
          // Starting at 7 tells a stored 0 from an untouched variable. For the three-byte case it
          // also shows that no partial value such as 0x030201 gets out.
          int v = 7;
          f >> v;
          EXPECT_EQ(v, 0);
          break;
        }
        case 'h': {
          short v = 7;
          f >> v;
          EXPECT_EQ(v, 0);
          break;
        }
        case 'f': {
          float v = 7;
          f >> v;
          EXPECT_EQ(v, 0.0f);
          break;
        }
        default: {
          // The lengths tried here are 16 with 3 bytes left, 2147483647, -2, and one cut after two
          // of its four bytes. In each case the old text must go and no part of "abc" may appear.
          DString v("old");
          f >> v;
          EXPECT_STREQ(v.c_str(), "");
          break;
        }
      }
      EXPECT_TRUE(f.Fallo());
    }
  }
}

// The file object over bytes in memory reads the typed values, positions and broken
// lengths as a file does.
TEST_F(FicheroTest, MemoryFileReadsLikeTheFile) {
  const std::string path = tmp / "typed.bin";
  {
    TFicheroUMB out;
    ASSERT_TRUE(out.Abre(path.c_str(), FICHUMB_WRITE | FICHUMB_BINARY));
    // These values take 45 bytes: 20 up to the double, 8 for the int64, 8 for "text", 4 for "", 1
    // for the unsigned char and 4 for the last number.
    out << 'x' << true << static_cast<short>(-2) << -70000 << 3.5f << 2.25 << static_cast<int64_t>(-5) << "text"
        << "" << static_cast<unsigned char>(200) << 7u;
  }
  // Stays alive and unchanged to the end of the test, so the pointer given to the memory object
  // remains valid for all its reads.
  const std::string bytes = ReadAll(path);
  TFicheroUMB file;
  ASSERT_TRUE(file.Abre(path.c_str(), FICHUMB_READ | FICHUMB_BINARY));
  TFicheroUMBdatos memory;
  ASSERT_TRUE(memory.Abre(bytes.data(), static_cast<int64_t>(bytes.size())));
  // The second pass starts from objects that have already run past their end. It shows that a seek
  // is enough to read again, and that the failed Lee at the end of the first pass does not leave
  // Fallo set.
  for (int pass = 0; pass < 2; pass++) {
    SCOPED_TRACE(pass);
    // Both objects are driven through the base class pointer, so the same operators run over a
    // file and over memory. The casts give the list a single element type.
    for (TFicheroUMB* f : {static_cast<TFicheroUMB*>(&file), static_cast<TFicheroUMB*>(&memory)}) {
      ASSERT_TRUE(f->Posicionate64(0));
      char c = 0;
      bool b = false;
      short h = 0;
      int i = 0;
      float fl = 0;
      double d = 0;
      int64_t l = 0;
      DString s1, s2("old");
      unsigned char u = 0;
      unsigned int ui = 0;
      *f >> c >> b >> h >> i >> fl >> d >> l >> s1 >> s2 >> u >> ui;
      EXPECT_EQ(c, 'x');
      EXPECT_TRUE(b);
      EXPECT_EQ(h, -2);
      EXPECT_EQ(i, -70000);
      EXPECT_EQ(fl, 3.5f);
      EXPECT_EQ(d, 2.25);
      EXPECT_EQ(l, -5);
      EXPECT_STREQ(s1.c_str(), "text");
      EXPECT_STREQ(s2.c_str(), "");
      EXPECT_EQ(u, 200);
      EXPECT_EQ(ui, 7u);
      EXPECT_FALSE(f->Fallo());
      EXPECT_EQ(f->PosActual64(), static_cast<int64_t>(bytes.size()));
      // Past the end: the typed read fails and gives 0.
      *f >> i;
      EXPECT_EQ(i, 0);
      EXPECT_TRUE(f->Fallo());
      // Without this the failure just provoked would still be set when the next pass checks Fallo
      // after its good reads.
      f->LimpiaFallo();
      // A read beyond the end moves what is left and fails.
      char two[2] = {0, 0};
      // One byte before the end, a request for two can deliver only one. The position must then
      // stop at the size, not one past it.
      ASSERT_TRUE(f->Posicionate64(static_cast<int64_t>(bytes.size()) - 1));
      EXPECT_FALSE(f->Lee(two, 2));
      EXPECT_EQ(two[0], bytes.back());
      EXPECT_EQ(f->PosActual64(), static_cast<int64_t>(bytes.size()));
    }
  }
  // Broken lengths and cut values fail as they do from a file.
  const std::string cut[] = {std::string("\x10\x00\x00\x00" "abc", 7), std::string("\xFE\xFF\xFF\xFF" "abc", 7),
                             std::string("\x05\x00", 2)};
  for (const std::string& broken : cut) {
    TFicheroUMBdatos m;
    ASSERT_TRUE(m.Abre(broken.data(), static_cast<int64_t>(broken.size())));
    DString v("old");
    m >> v;
    EXPECT_STREQ(v.c_str(), "");
    EXPECT_TRUE(m.Fallo());
  }
  // Closed, it reads nothing.
  memory.CierraEx();
  // A nonzero start shows that reading from a closed object stores 0, the same as reading past the
  // end.
  int after = 5;
  memory >> after;
  EXPECT_EQ(after, 0);
  EXPECT_TRUE(memory.Fallo());
}

TEST_F(FicheroTest, HeaderValueIsReadAtOpen) {
  const std::string path = tmp / "h.bin";
  // The first four bytes, 2A 00 00 00, are the little-endian number 42; "Z" is the only content
  // after them.
  WriteAll(path, std::string("\x2A\x00\x00\x00" "Z", 5));
  TFicheroUMB f;
  ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_READ | FICHUMB_BINARY | FICHUMB_HEADER));
  EXPECT_EQ(f.valorCabecera, 42);
  // The open has consumed the header, so the first character read is the fifth byte of the file.
  EXPECT_EQ(f.Lee_Caracter(), 'Z');
  // At the end Lee_Caracter gives 0, the same value as a NUL byte in the file. Only Fin_Fichero or
  // the position can tell the two apart.
  EXPECT_EQ(f.Lee_Caracter(), 0);
}

// ---- Opening, modes and errors -------------------------------------------------------------

TEST_F(FicheroTest, SecondOpenFailsAndKeepsTheFirstFile) {
  const std::string first = tmp / "first.txt";
  const std::string second = tmp / "second.txt";
  WriteAll(first, "old");
  WriteAll(second, "x");
  TFicheroUMB f;
  ASSERT_TRUE(f.Abre(first.c_str(), FICHUMB_WRITE | FICHUMB_BINARY | FICHUMB_TEMP));
  // The message is added after the caller's text, so "prev" must still stand in front of it. The
  // spelling in the expected text is part of what is compared.
  DString error("prev");
  EXPECT_FALSE(f.Abre(second.c_str(), FICHUMB_READ | FICHUMB_BINARY, &error));
  EXPECT_STREQ(error.c_str(), "prev file already oppened.");
  ASSERT_TRUE(f.EstaAbierto());
  f << "n";
  EXPECT_TRUE(f.CierraEx(true, &error));
  // The safe save still replaced the first file, not the second.
  EXPECT_EQ(ReadAll(first), std::string("\x01\x00\x00\x00" "n", 5));
  EXPECT_EQ(ReadAll(second), "x");
}

TEST_F(FicheroTest, OpenFailuresLeaveTheirTexts) {
  const std::string missing = tmp / "missing.txt";
  const std::string readOnly = tmp / "ro.txt";
  WriteAll(readOnly, "keep");
  ::chmod(readOnly.c_str(), 0444);
  struct Case {
    std::string path;
    int mode;
    // Only the start of the message is compared; what comes after it is left open.
    std::string prefix;
  } cases[] = {
      {missing, FICHUMB_READ | FICHUMB_BINARY, "Error: " + missing + " File not found"},
      {missing, FICHUMB_READ | FICHUMB_BINARY | FICHUMB_WIN64, "Error: " + missing + " File not found"},
      {tmp / "no/such/folder.txt", FICHUMB_WRITE | FICHUMB_BINARY, "Error writing " + (tmp / "no/such/folder.txt") + " file."},
      {readOnly, FICHUMB_WRITE | FICHUMB_TEXT,
       "Error writing " + readOnly + " file. Error, file is ReadOnly. File is ReadOnly"},
      {readOnly, FICHUMB_WRITE | FICHUMB_TEMP, "Error writing " + readOnly + " file. Error, file is ReadOnly. File is ReadOnly"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.mode));
    TFicheroUMB f;
    DString error;
    EXPECT_FALSE(f.Abre(c.path.c_str(), c.mode, &error));
    EXPECT_FALSE(f.EstaAbierto());
    // Cutting the message to the prefix's length turns the comparison into a "starts with" whose
    // failure still prints the differing text.
    EXPECT_EQ(std::string(error.c_str()).substr(0, c.prefix.size()), c.prefix);
  }
  // Neither the direct write nor the safe save may truncate a read-only file on its way to the
  // refusal, and no temporary may stay behind.
  EXPECT_EQ(ReadAll(readOnly), "keep");
  EXPECT_FALSE(Exists(Temporal(readOnly)));
}

TEST_F(FicheroTest, AppendContinuesAfterTheExistingBytes) {
  for (int backEnd : {0, FICHUMB_WIN64}) {
    SCOPED_TRACE(backEnd);
    const std::string path = tmp / "app.bin";
    WriteAll(path, "abc");
    TFicheroUMB f;
    ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_APPEND | FICHUMB_BINARY | backEnd));
    f << 'd' << 'e';
    // The object is still in scope when the file is read back, so it has to be closed by hand to
    // get buffered bytes out.
    f.CierraEx();
    EXPECT_EQ(ReadAll(path), "abcde");
  }
}

// ---- Safe save -----------------------------------------------------------------------------

TEST_F(FicheroTest, SafeSaveReplacesOnCommitAndKeepsBackups) {
  // Each row starts a write of "new" and then commits or discards it. In "commit replaces stale
  // NAME.BAK", doc.txt holds "old" and doc.txt.BAK holds "stale"; afterwards they hold "new" and
  // "old", and "stale" is gone. FICHUMB_BAK_NAME appends .BAK to the whole name, while
  // FICHUMB_BAK_EXT replaces the extension and gives doc.BAK.
  struct Case {
    const char* name;
    bool oldFile;
    int extra;
    // Passed to CierraEx; false throws the new data away and must leave the old file and its
    // backups untouched.
    bool commit;
    std::string staleBackup;  // content of NAME.BAK before (empty: none)
    std::string expectedMain;
    std::string expectedNameBak;  // "" means absent
    std::string expectedExtBak;   // doc.BAK
  } cases[] = {
      {"discard", true, FICHUMB_TEMP, false, "", "old", "", ""},
      {"commit", true, FICHUMB_TEMP, true, "", "new", "", ""},
      {"commit with NAME.BAK", true, FICHUMB_TEMP | FICHUMB_BAK_NAME, true, "", "new", "old", ""},
      {"commit replaces stale NAME.BAK", true, FICHUMB_TEMP | FICHUMB_BAK_NAME, true, "stale", "new", "old", ""},
      {"commit with extension BAK", true, FICHUMB_TEMP | FICHUMB_BAK_EXT, true, "", "new", "", "old"},
      {"commit without old file", false, FICHUMB_TEMP | FICHUMB_BAK_NAME, true, "", "new", "", ""},
      {"discard keeps no backup", true, FICHUMB_TEMP | FICHUMB_BAK_NAME, false, "", "old", "", ""},
      {"direct write with NAME.BAK", true, FICHUMB_BAK_NAME, true, "stale", "new", "old", ""},
      {"direct write with extension BAK", true, FICHUMB_BAK_EXT, true, "", "new", "", "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder per row keeps one row's backup from being mistaken for the next one's.
    TempFolder dir;
    const std::string path = dir / "doc.txt";
    if (c.oldFile) WriteAll(path, "old");
    if (!c.staleBackup.empty()) WriteAll(path + ".BAK", c.staleBackup);
    TFicheroUMB f;
    ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_WRITE | FICHUMB_TEXT | FICHUMB_NO_BOM | c.extra));
    f << "new";
    // While the save is open, the new data goes to the temporary alone. Readers of path still see
    // the old content, or no file at all, which ReadAll reports as "".
    if (c.extra & FICHUMB_TEMP) {
      EXPECT_TRUE(Exists(Temporal(path)));
      EXPECT_EQ(c.oldFile ? "old" : "", ReadAll(path));
    }
    DString error;
    // Discarding is a normal way to finish, so it returns true as well.
    EXPECT_TRUE(f.CierraEx(c.commit, &error)) << error.c_str();
    EXPECT_EQ(ReadAll(path), c.expectedMain);
    EXPECT_FALSE(Exists(Temporal(path)));
    if (!c.expectedNameBak.empty()) {
      EXPECT_EQ(ReadAll(path + ".BAK"), c.expectedNameBak);
    } else if (c.staleBackup.empty()) {
      EXPECT_FALSE(Exists(path + ".BAK"));
    }
    if (c.expectedExtBak.empty()) {
      EXPECT_FALSE(Exists(dir / "doc.BAK"));
    } else {
      EXPECT_EQ(ReadAll(dir / "doc.BAK"), c.expectedExtBak);
    }
  }
}

// A safe save puts the temporary's data on the disk before the rename and the folder after it:
// whatever the back end and wherever the file lies (a folder, the working folder), the file is
// replaced whole by every byte written, and only the file is left.
TEST_F(FicheroTest, SafeSaveOfEitherBackEndReplacesTheFileWithEveryByteWritten) {
  std::string big(300000, 'x');  // more than any buffer of the stdio back end
  // Puts a varying letter at every 997th place, for instance 'j' at 997 since 997 % 26 is 9, so
  // the content is not one uniform run in which a misplaced block would go unseen.
  for (size_t i = 0; i < big.size(); i += 997) big[i] = static_cast<char>('a' + i % 26);
  char cwd[4096];
  // The working folder belongs to the whole process, so it is saved here and restored in each
  // pass, before other tests can depend on it.
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  for (int backEnd : {0, FICHUMB_WIN64}) {
    for (bool relative : {false, true}) {
      SCOPED_TRACE(std::string(backEnd ? "descriptor" : "stdio") + (relative ? ", working folder" : ", folder"));
      TempFolder dir;
      const std::string path = dir / "doc.bin";
      WriteAll(path, "old");
      // Done for both values of relative; only the name given to Abre differs. The bare "doc.bin"
      // has no folder part, and the save still has to find the folder that holds it.
      ASSERT_EQ(::chdir(dir.path().c_str()), 0);
      TFicheroUMB f;
      ASSERT_TRUE(f.Abre(relative ? "doc.bin" : path.c_str(), FICHUMB_WRITE | FICHUMB_BINARY | FICHUMB_TEMP | backEnd));
      ASSERT_TRUE(f.Escribe(big.data(), static_cast<int64_t>(big.size())));
      DString error;
      EXPECT_TRUE(f.CierraEx(true, &error)) << error.c_str();
      ASSERT_EQ(::chdir(cwd), 0);
      EXPECT_EQ(ReadAll(path), big);
      int entries = 0;
      // Counts whatever is left in the folder: 1 means neither a temporary nor a backup lies
      // beside the file.
      for (const auto& entry : std::filesystem::directory_iterator(dir.path())) entries += entry.exists() ? 1 : 0;
      EXPECT_EQ(entries, 1) << "no temporary beside it";
    }
  }
}

TEST_F(FicheroTest, SafeSaveKeepsTheOldFileWhenTheBackupCannotBeWritten) {
  const std::string path = tmp / "doc.txt";
  WriteAll(path, "old");
  ASSERT_EQ(::mkdir((path + ".BAK").c_str(), 0777), 0);  // the backup name is taken by a folder
  TFicheroUMB f;
  ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_WRITE | FICHUMB_BINARY | FICHUMB_TEMP | FICHUMB_BAK_NAME));
  f << 'N';
  // Unlike the text of a second open, this error replaces what the caller held: the check below
  // wants the message at position 0.
  DString error("previous text");
  EXPECT_FALSE(f.CierraEx(true, &error));
  const std::string text = error.c_str();
  // rfind with position 0 can match only at the start, so this is a "begins with" test.
  EXPECT_EQ(text.rfind("Error TFicheroUMB close 2. err=", 0), 0u) << text;
  EXPECT_NE(text.find(" ex=2 file=" + path), std::string::npos) << text;
  EXPECT_EQ(ReadAll(path), "old");
  EXPECT_EQ(ReadAll(Temporal(path)), "N");  // the new data is not lost either
  // A refused commit still closes the object, so a caller cannot simply call CierraEx again; the
  // data remains in the temporary.
  EXPECT_FALSE(f.EstaAbierto());
}

TEST_F(FicheroTest, SafeSaveReportsAMissingTemporary) {
  const std::string path = tmp / "doc.txt";
  WriteAll(path, "old");
  // Both endings need the temporary, one to rename it and the other to remove it, so both must
  // report its loss and leave the old file alone.
  for (bool commit : {true, false}) {
    TFicheroUMB f;
    ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_WRITE | FICHUMB_BINARY | FICHUMB_TEMP));
    // Unlinking removes the name while the object still holds the file open, so the loss shows up
    // only at the close.
    ASSERT_EQ(::unlink(Temporal(path).c_str()), 0);
    DString error("x");
    EXPECT_FALSE(f.CierraEx(commit, &error));
    EXPECT_STREQ(error.c_str(), "Error TFicheroUMB close 1");
    EXPECT_EQ(ReadAll(path), "old");
  }
}

TEST_F(FicheroTest, DestructorCommitsAndTheObjectCanBeReopened) {
  const std::string path = tmp / "doc.txt";
  WriteAll(path, "old");
  {
    TFicheroUMB f;
    ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_WRITE | FICHUMB_BINARY | FICHUMB_TEMP));
    f << 'a';
    // After a commit the object is back in its unopened state, and the same one can start another
    // safe save on the same path.
    ASSERT_TRUE(f.CierraEx(true));
    ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_WRITE | FICHUMB_BINARY | FICHUMB_TEMP));
    // There is no CierraEx here: leaving the block commits. A caller who wants to drop the data
    // has to call CierraEx(false) before the object dies.
    f << 'b';
  }
  EXPECT_EQ(ReadAll(path), "b");
  EXPECT_FALSE(Exists(Temporal(path)));
}

// A safe save whose writes fail (the temporary leads to a full device): however the caller
// treats the failed writes, the commit is refused, the old file stays and no temporary is
// left. Both back ends.
TEST_F(FicheroTest, SafeSaveRefusesTheCommitAfterAFailedWrite) {
  // /dev/full is a Linux device on which writes fail as if the disk were full; elsewhere the test
  // is skipped.
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full to fail the writes";
  // Large enough to push data through to the device during the write itself; a single byte could
  // wait in a stdio buffer until the close.
  const std::string big(200000, 'n');
  for (int backEnd : {0, FICHUMB_WIN64}) {
    SCOPED_TRACE(backEnd ? "descriptor back end" : "stdio back end");
    const std::string path = tmp / "doc.txt";
    WriteAll(path, "old");
    // The link takes the temporary's name before the open, and the open follows it to the device.
    // An open that first removed the link would write an ordinary file and provoke no failure.
    ASSERT_EQ(::symlink("/dev/full", Temporal(path).c_str()), 0);
    TFicheroUMB f;
    ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_WRITE | FICHUMB_BINARY | FICHUMB_TEMP | backEnd));
    f << 'N';                               // typed writes set a flag the caller never asks
    f.Escribe(big.data(), int64_t(big.size()));  // and the failed result is ignored
    DString error;
    EXPECT_FALSE(f.CierraEx(true, &error));
    EXPECT_EQ(std::string(error.c_str()).rfind("Error TFicheroUMB close 2.", 0), 0u) << error.c_str();
    // In contrast to a failed backup, where the temporary keeps complete data, the data here is
    // incomplete, so the temporary is removed as well.
    EXPECT_EQ(ReadAll(path), "old");
    EXPECT_FALSE(Exists(Temporal(path)));
    struct stat st;
    // lstat looks at the link itself, so this holds only if the link is gone and not merely its
    // target.
    EXPECT_NE(::lstat(Temporal(path).c_str(), &st), 0);
  }
}

// The id of a process that has ended.
pid_t DeadProcessId() {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and stdio flushes inherited from the parent, which would
  // otherwise print the test output twice.
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  // waitpid has already collected the child, so no zombie keeps the id in use. The id stays free
  // only until the system hands it out again.
  return child;
}

TEST_F(FicheroTest, ASafeSaveRemovesTheTemporariesThatKilledProcessesLeft) {
  const std::string path = tmp / "doc.txt";
  WriteAll(path, "old");
  const std::string dead = path + "." + std::to_string(DeadProcessId()) + ".$$$";
  // The parent process is a handy id that is running during the test and differs from this
  // process's own.
  const std::string living = path + "." + std::to_string(::getppid()) + ".$$$";
  const std::string other = tmp / ("other.txt." + std::to_string(DeadProcessId()) + ".$$$");
  // Four leftovers that differ in one respect each: a dead owner, a living owner, another file's
  // name, and no process id at all. Only the first may be removed.
  for (const std::string& stale : {dead, living, other, path + ".$$$"}) WriteAll(stale, "stale");
  TFicheroUMB f;
  ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_WRITE | FICHUMB_BINARY | FICHUMB_TEMP));
  // The cleanup belongs to the open, so the dead process's file is gone before anything is written
  // or committed.
  EXPECT_FALSE(Exists(dead));
  EXPECT_TRUE(Exists(Temporal(path)));
  f << 'b';
  ASSERT_TRUE(f.CierraEx(true));
  EXPECT_EQ(ReadAll(path), "b");
  // A running process's, another file's and an unnumbered one are not this save's to judge.
  EXPECT_TRUE(Exists(living));
  EXPECT_TRUE(Exists(other));
  EXPECT_TRUE(Exists(path + ".$$$"));
}

// ---- Read cache ----------------------------------------------------------------------------

std::string Pattern(int n) {
  std::string s(static_cast<size_t>(n), 0);
  // The low byte of i * 7 repeats every 256 places; the xor with i >> 8 makes neighbouring blocks
  // differ. Place 0 holds 0 and place 256 holds 1, so a read that is off by one block is noticed.
  for (int i = 0; i < n; i++) s[static_cast<size_t>(i)] = static_cast<char>((i * 7) ^ (i >> 8));
  return s;
}

TEST_F(FicheroTest, CachedReadsMatchTheFileAcrossWindowBoundaries) {
  const int size = 200000;
  const std::string data = Pattern(size);
  const std::string path = tmp / "big.bin";
  WriteAll(path, data);
  // The cache window is 65536 bytes. The first step ends at 65550, the next runs on to 131086, and
  // the read at 131071 straddles the second boundary at 131072. A step that reads on must not
  // follow a failing one, because pos is not advanced after a failure.
  struct Step {
    int64_t seek;  // -1: read on from where we are
    int count;
    bool ok;
  } steps[] = {
      {65530, 20, true},     // crosses the first window's end
      {-1, 65536, true},     // exactly one window
      {10, 70000, true},     // larger than the window: read past the cache
      {-1, 3, true},         // and on from there
      {131071, 2, true},     // the second boundary
      {size - 5, 10, false}, // runs past the end: 5 bytes then failure
      {0, 1, true},          // back to the start
      {size, 1, false},      // at the end
      {size + 100, 1, false},
      {size - 65536, 65536, true},
  };
  // The same steps run without the cache too, so the two ways of reading are held to one
  // behaviour.
  for (int backEnd : {FICHUMB_CACHE, 0}) {
    SCOPED_TRACE(backEnd);
    TFicheroUMB f;
    ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_READ | FICHUMB_BINARY | backEnd));
    EXPECT_EQ(f.FileSize64(), size);
    int64_t pos = 0;
    for (const Step& s : steps) {
      SCOPED_TRACE(std::to_string(s.seek) + "+" + std::to_string(s.count));
      if (s.seek >= 0) {
        // The result is not checked, as some steps seek to the end or beyond it; what counts is
        // that the read after it fails.
        f.Posicionate64(s.seek);
        pos = s.seek;
      }
      std::vector<char> buf(static_cast<size_t>(s.count), 0);
      EXPECT_EQ(f.Lee(buf.data(), s.count), s.ok);
      if (s.ok) {
        EXPECT_EQ(std::string(buf.data(), buf.size()), data.substr(static_cast<size_t>(pos), static_cast<size_t>(s.count)));
        pos += s.count;
        EXPECT_EQ(f.PosActual64(), pos);
      } else if (pos < size) {
        // A read that runs past the end still delivers what there is: from size - 5 the first five
        // bytes of the buffer must be right although the call returns false.
        const size_t got = static_cast<size_t>(size - pos);
        EXPECT_EQ(std::string(buf.data(), got), data.substr(static_cast<size_t>(pos)));
      }
    }
  }
}

TEST_F(FicheroTest, CachedCharactersAndEndOfFile) {
  const std::string data = Pattern(70000);
  const std::string path = tmp / "chars.bin";
  WriteAll(path, data);
  TFicheroUMB f;
  ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_READ | FICHUMB_BINARY | FICHUMB_CACHE));
  // Six bytes before the end of the first window, so reading one character at a time has to refill
  // the cache on the way.
  ASSERT_TRUE(f.Posicionate(65530));
  std::string got;
  while (!f.Fin_Fichero()) got += f.Lee_Caracter();
  // Fin_Fichero must turn true right after the last byte. If it waited for a failed read, the loop
  // would add one extra 0 character.
  EXPECT_EQ(got, data.substr(65530));
  EXPECT_EQ(f.PosActual(), 70000);
  // Turning the cache off continues at the same position.
  f.Posicionate(100);
  // The cache has read ahead, so the underlying file may stand well past 100. Switching it off has
  // to bring the file back to the caller's position.
  f.SetCache(false);
  EXPECT_EQ(f.Lee_Caracter(), data[100]);
}

// ---- Monitored transfers and progress texts ------------------------------------------------

TEST_F(FicheroTest, MonitoredTransfersCountAndCancel) {
  const std::string path = tmp / "mon.bin";
  const std::string data = Pattern(35);
  TMonitorProc monitor;
  {
    TFicheroUMB f;
    ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_WRITE | FICHUMB_BINARY));
    // The last argument, 10, does not divide 35, so this checks that the remainder is transferred
    // and counted as well.
    EXPECT_TRUE(f.Escribe(data.data(), 35, &monitor, 10));
    EXPECT_EQ(monitor.done, 35);
    EXPECT_EQ(monitor.total, 35);
  }
  EXPECT_EQ(ReadAll(path), data);
  TFicheroUMB f;
  ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_READ | FICHUMB_BINARY));
  std::vector<char> buf(35);
  // A 0 in the same place must neither stall the loop nor transfer nothing.
  EXPECT_TRUE(f.Lee(buf.data(), 35, &monitor, 0));
  EXPECT_EQ(std::string(buf.data(), 35), data);
  // Set before the call starts, so the read has to notice it and report failure even though all
  // the bytes are there.
  monitor.cancel = true;
  f.Posicionate(0);
  EXPECT_FALSE(f.Lee(buf.data(), 35, &monitor, 10));
}

TEST(FicheroProgress, TextsByUnit) {
  struct Case {
    int32_t done, total;
    // When true, the counts are already in kilobytes: 512 shows as "512.00  (KB)" instead of "0.50
    // (KB)", and 2147483647 reaches terabytes.
    bool kb;
    const char* text;
  } cases[] = {
      {1572864, 10485760, false, "1.50  (MB) / 10.00  (MB) "},
      {5, 1, false, "5 Kb "},
      {5, 0, true, "5 Kb "},
      {512, 2048, false, "0.50  (KB) / 2.00  (KB) "},
      {1048576, 1048577, false, "1024.00  (KB) / 1.00  (MB) "},
      {1073741824, 2147483647, false, "1024.00  (MB) / 2.00  (GB) "},
      {512, 2048, true, "512.00  (KB) / 2.00  (MB) "},
      {2048, 3 * 1048576, true, "2.00  (MB) / 3.00  (GB) "},
      {0, 2147483647, true, "0.00  (KB) / 2.00  (TB) "},
  };
  // A value moves to the next unit only above the limit: 1048576 still shows as 1024.00 (KB),
  // while 1048577 shows as 1.00 (MB). With a total of 1 or 0 there is nothing to compare against,
  // so the count stands alone as "5 Kb ".
  for (const Case& c : cases) {
    TMonitorProc monitor;
    monitor.done = c.done;
    monitor.total = c.total;
    DString out;
    Formatea_Progreso_Bytes(&monitor, "%s %s / %s %s ", out, c.kb);
    EXPECT_STREQ(out.c_str(), c.text);
    // The text goes to the caller's string and to the monitor alike.
    EXPECT_STREQ(monitor.text.c_str(), c.text);
  }
  TMonitorProc monitor;
  monitor.done = 1572864;
  monitor.total = 10485760;
  Actualiza_Progreso_Bytes(&monitor);
  EXPECT_STREQ(monitor.text.c_str(), "1.50  (MB) / 10.00  (MB) ");
}

TEST_F(FicheroTest, CopiaDatosReportsProgress) {
  const std::string data = Pattern(10000);
  WriteAll(tmp / "src.bin", data);
  TFicheroUMB in, out;
  ASSERT_TRUE(in.Abre((tmp / "src.bin").c_str(), FICHUMB_READ | FICHUMB_BINARY));
  ASSERT_TRUE(out.Abre((tmp / "dst.bin").c_str(), FICHUMB_WRITE | FICHUMB_BINARY));
  TMonitorProc monitor;
  EXPECT_TRUE(in.Copia_Datos(out, 10000, &monitor, false));
  EXPECT_EQ(monitor.done, 10000);
  // 10000 / 1024 is 9.7656, shown rounded to 9.77. The progress must end with both halves equal.
  EXPECT_STREQ(monitor.text.c_str(), "9.77  (KB) / 9.77  (KB) ");
  // The output is still in scope and may hold buffered bytes, so it is closed before the
  // comparison.
  out.CierraEx();
  EXPECT_EQ(ReadAll(tmp / "dst.bin"), data);
}

// ---- Copy_File -----------------------------------------------------------------------------

TEST_F(FicheroTest, CopyFileResults) {
  // An existing target that may not be overwritten counts as success and is left alone. A
  // cancelled copy fails with no target left behind, and so do a source that is missing or is a
  // folder and a target whose folder does not exist.
  struct Case {
    const char* name;
    bool sourceExists;
    bool targetExists;
    bool overwrite;
    bool cancel;
    bool sourceIsFolder;
    bool targetFolderMissing;
    bool result;
    std::string targetAfter;  // "-" means absent
    std::string errorPrefix;
  } cases[] = {
      {"new target", true, false, false, false, false, false, true, "SOURCE", ""},
      {"existing kept", true, true, false, false, false, false, true, "TARGET", ""},
      {"existing overwritten", true, true, true, false, false, false, true, "SOURCE", ""},
      {"missing source", false, false, false, false, false, false, false, "-", "File not found "},
      {"cancelled", true, false, false, true, false, false, false, "-", ""},
      {"source is a folder", true, false, false, false, true, false, false, "-", "File not found "},
      {"target folder missing", true, false, false, false, false, true, false, "-", "Can't open file to write "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    std::string source = dir / "source.dat";
    std::string target = c.targetFolderMissing ? dir / "none/target.dat" : dir / "target.dat";
    if (c.sourceIsFolder)
      ::mkdir(source.c_str(), 0777);
    else if (c.sourceExists)
      WriteAll(source, "SOURCE");
    if (c.targetExists) WriteAll(target, "TARGET");
    TMonitorProc monitor;
    monitor.cancel = c.cancel;
    monitor.text = "busy";
    DString error;
    EXPECT_EQ(TFitxUtils::Copy_File(source.c_str(), target.c_str(), error, c.overwrite, &monitor), c.result);
    // The title is the bare target name and is set even when the copy then fails or is skipped.
    EXPECT_STREQ(monitor.title.c_str(), "target.dat");
    if (c.targetAfter == "-")
      EXPECT_FALSE(Exists(target));
    else
      EXPECT_EQ(ReadAll(target), c.targetAfter);
    EXPECT_EQ(std::string(error.c_str()).substr(0, c.errorPrefix.size()), c.errorPrefix);
    if (!c.errorPrefix.empty()) {
      // The message must name the file at fault, which is the target only when it could not be
      // opened for writing.
      const std::string& named = c.errorPrefix == "Can't open file to write " ? target : source;
      EXPECT_EQ(std::string(error.c_str()), c.errorPrefix + named);
    }
  }
}

TEST_F(FicheroTest, CopyFileLargeAndOntoItself) {
  const std::string data = Pattern(1200000);
  WriteAll(tmp / "a.bin", data);
  TMonitorProc monitor;
  DString error;
  ASSERT_TRUE(TFitxUtils::Copy_File((tmp / "a.bin").c_str(), (tmp / "b.bin").c_str(), error, false, &monitor));
  EXPECT_EQ(ReadAll(tmp / "b.bin"), data);
  EXPECT_EQ(monitor.done, 1200000);
  // The progress text is cleared once the copy is done, so nothing stale stays on display.
  EXPECT_STREQ(monitor.text.c_str(), "");
  // Opening the target for writing would truncate it, and here it is the source as well, so the
  // copy has to notice that both are one file. It also runs without a monitor.
  EXPECT_TRUE(TFitxUtils::Copy_File((tmp / "a.bin").c_str(), (tmp / "a.bin").c_str(), error, true, nullptr));
  EXPECT_EQ(ReadAll(tmp / "a.bin"), data);
}

// ---- Container handler ---------------------------------------------------------------------

// A back end serving bytes from memory.
class MemoryBackEnd : public TFicheroUMB_Base {
 public:
  // The bytes arrive here and not through Abre, which therefore ignores its arguments and reports
  // success.
  explicit MemoryBackEnd(std::string bytes) : data_(std::move(bytes)) {}
  bool Abre(const TStringNomFitx&, int, DString*, void*) override { return true; }
  bool Cierra() override { return true; }
  bool EstaAbierto() const override { return true; }
  // Copies what is left, moves on by that much and returns false when it was less than asked.
  // Beyond the end n is zero or negative, so nothing is copied and the position stays. Of the 14
  // bytes used below, a read of 20 copies 14 and returns false.
  bool Lee(void* buffer, int64_t count) override {
    const int64_t n = std::min<int64_t>(count, static_cast<int64_t>(data_.size()) - pos_);
    if (n > 0) std::memcpy(buffer, data_.data() + pos_, static_cast<size_t>(n));
    pos_ += n > 0 ? n : 0;
    return n == count;
  }
  // Refuses every write, which makes the member a read-only view.
  bool Escribe(const void*, int64_t) override { return false; }
  // Accepts positions beyond the end; Lee and Fin_Fichero cope with them.
  bool Posicionate64(int64_t pos) override {
    pos_ = pos;
    return true;
  }
  bool Fin_Fichero() override { return pos_ >= static_cast<int64_t>(data_.size()); }
  int64_t PosActual64() override { return pos_; }
  int64_t FileSize64() override { return static_cast<int64_t>(data_.size()); }
  void Flush() override {}
  bool Trunca() override { return false; }

 private:
  std::string data_;
  int64_t pos_ = 0;
};

// A container ".fake": "FAKE" followed by the members' bytes; the table lives in the handler.
// "mem.txt" is served from memory, "refused.txt" is refused, the others are located.
class FakeHandler : public TContainerHandlerUMB {
 public:
  // Maps a member's name, with forward slashes, to its start and length in bytes within the
  // container.
  std::map<std::string, std::pair<int64_t, int64_t>> table;
  std::vector<std::string> closed;
  std::vector<std::string> modesSeen;
  int recogniseCalls = 0;

  // Keys in the table use "/", so both path forms have to be brought to it before a lookup.
  static std::string Norm(const char* member) {
    std::string m(member);
    for (char& c : m)
      if (c == '\\') c = '/';
    return m;
  }
  bool Recognise(const char* containerPath) override {
    recogniseCalls++;
    const std::string p(containerPath);
    // The size must exceed five, so a name that is nothing but ".fake" is not a container.
    return p.size() > 5 && p.compare(p.size() - 5, 5, ".fake") == 0;
  }
  // Has three outcomes: refused set means the open must fail, true with isMember set means file
  // now has its own source of bytes, and a plain false leaves the member to LocateMember.
  bool OpenMember(const char*, const char* memberPath, TFicheroUMB& file, bool& refused, bool& isMember,
                  DString*) override {
    const std::string m = Norm(memberPath);
    if (m == "refused.txt") {
      refused = true;
      return false;
    }
    if (m == "mem.txt") {
      isMember = true;
      // The handler keeps no pointer to the new back end, so the file object is left as its only
      // holder.
      file.SetBackEnd(new MemoryBackEnd("\xEF\xBB\xBF" "from memory"));
      return true;
    }
    return false;
  }
  bool LocateMember(TFicheroUMB& file, const char*, const char* memberPath, int64_t& start, int64_t& length,
                    bool& isMember, DString* error) override {
    // Records the mode in which the container itself was opened, for a test to check afterwards.
    modesSeen.push_back(std::to_string(file.modo));
    char magic[4];
    // Relies on the file standing at byte 0 of the container. A wrong or short signature leaves
    // isMember untouched.
    if (!file.Lee(magic, 4) || std::memcmp(magic, "FAKE", 4) != 0) return false;
    auto it = table.find(Norm(memberPath));
    if (it == table.end()) {
      if (error) *error = "no member";
      return false;
    }
    // Start and length only describe a window; the file object is the one that must keep reads and
    // seeks inside it.
    start = it->second.first;
    length = it->second.second;
    isMember = true;
    return true;
  }
  void CloseMember(const char* path) override { closed.emplace_back(path); }
  bool MemberExists(const char* path) override {
    // Receives the full path, container included, and lets TStringNomFitx split off the part
    // inside the container.
    const TStringNomFitx p(path);
    return table.count(Norm(p.nom_fitx_en_contenedor())) != 0;
  }
  bool ListMembers(const char*, VectorS<DString>& members, DString*) override {
    for (const auto& e : table) members.Add(DString(e.first.c_str()));
    return true;
  }
  bool ExtractMember(const char* containerPath, const char* memberName, const char* targetFile, DString* error,
                     TMonitorProc* monitor) override {
    // Builds "container!/member" and copies it like any file, so the copy opens the member through
    // this same handler again. The error pointer is dereferenced and must not be null.
    DString source(containerPath);
    source << "!/" << memberName;
    return TFitxUtils::Copy_File(source.c_str(), targetFile, *error, true, monitor);
  }
};

// Adds a container on disk and registers the handler for it. The handler is a member of the
// fixture, so it must be unregistered before the fixture is destroyed.
class FicheroContainerTest : public FicheroTest {
 protected:
  void SetUp() override {
    container = tmp / "skin.fake";
    // Members: a.txt "alpha", b/c.txt with a BOM, long.bin 100000 bytes, bad.bin window outside.
    std::string bytes = "FAKE";
    // The start is taken before the content is appended. After the 4 bytes of "FAKE", a.txt lies
    // at 4 with 5 bytes, b/c.txt at 9 with 11, long.bin at 20 and z.txt at 100020.
    auto add = [&](const std::string& name, const std::string& content) {
      handler.table[name] = {static_cast<int64_t>(bytes.size()), static_cast<int64_t>(content.size())};
      bytes += content;
    };
    add("a.txt", "alpha");
    add("b/c.txt", "\xEF\xBB\xBF" "bom text");
    longData = Pattern(100000);
    add("long.bin", longData);
    add("z.txt", "zulu");
    // The window starts inside the file but runs about 1 GB past its end, so the open has to
    // compare it with the container's real size.
    handler.table["bad.bin"] = {10, 1 << 30};
    WriteAll(container, bytes);
    SetContainerHandlerUMB(&handler);
  }
  // The registered pointer would otherwise dangle, and later tests would call into a destroyed
  // handler.
  void TearDown() override { SetContainerHandlerUMB(nullptr); }

  FakeHandler handler;
  std::string container;
  std::string longData;
};

TEST_F(FicheroContainerTest, MembersReadAsFilesInBothPathForms) {
  struct Case {
    std::string path;
    int mode;
    std::string text;
  } cases[] = {
      {container + "!\\a.txt", FICHUMB_READ | FICHUMB_BINARY, "alpha"},
      {container + "/a.txt", FICHUMB_READ | FICHUMB_BINARY, "alpha"},
      {container + "\\a.txt", FICHUMB_READ | FICHUMB_TEXT, "alpha"},
      {container + "!/b/c.txt", FICHUMB_READ | FICHUMB_TEXT, "bom text"},
      {container + "!\\b\\c.txt", FICHUMB_READ | FICHUMB_TEXT | FICHUMB_CACHE, "bom text"},
      {container + "!/z.txt", FICHUMB_READ | FICHUMB_BINARY | FICHUMB_CACHE, "zulu"},
      {container + "!/mem.txt", FICHUMB_READ | FICHUMB_TEXT, "from memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.mode));
    handler.closed.clear();
    TFicheroUMB f;
    DString error;
    ASSERT_TRUE(f.Abre(c.path.c_str(), c.mode, &error)) << error.c_str();
    // The object keeps the path as the caller gave it, backslashes included; only the lookup uses
    // the other form.
    EXPECT_STREQ(f.NomFitx().c_str(), c.path.c_str());
    DString text;
    f.Lee_Todo_Str(text);
    EXPECT_STREQ(text.c_str(), c.text.c_str());
    EXPECT_TRUE(f.Fin_Fichero());
    EXPECT_FALSE(f.Escribe("x", 1));  // members are read-only views
    f.CierraEx();
    // Each opened member is closed towards the handler exactly once, under the path used to open
    // it.
    ASSERT_EQ(handler.closed.size(), 1u);
    EXPECT_EQ(handler.closed[0], c.path);
  }
  // Whatever flags the caller gave, the container itself is opened with this one mode for
  // LocateMember.
  for (const std::string& mode : handler.modesSeen) EXPECT_EQ(mode, std::to_string(0x411));
}

TEST_F(FicheroContainerTest, MemberReadsStopAtTheMemberEnd) {
  for (int backEnd : {0, FICHUMB_CACHE}) {
    SCOPED_TRACE(backEnd);
    TFicheroUMB f;
    ASSERT_TRUE(f.Abre((container + "!/long.bin").c_str(), FICHUMB_READ | FICHUMB_BINARY | backEnd));
    EXPECT_EQ(f.FileSize64(), 100000);
    std::vector<char> buf(100);
    // 50 bytes remain in the member, but z.txt follows it in the container. A read that was not
    // held to the window would return true and bring in "zulu".
    ASSERT_TRUE(f.Posicionate64(99950));
    EXPECT_FALSE(f.Lee(buf.data(), 100));  // only 50 bytes belong to the member
    EXPECT_EQ(std::string(buf.data(), 50), longData.substr(99950));
    EXPECT_TRUE(f.Fin_Fichero());
    ASSERT_TRUE(f.Posicionate(0));
    EXPECT_EQ(f.PosActual(), 0);
    // Larger than one cache window, so the member's offset has to stay right across a refill.
    std::vector<char> all(100000);
    EXPECT_TRUE(f.Lee(all.data(), 100000));
    EXPECT_EQ(std::string(all.data(), all.size()), longData);
  }
}

TEST_F(FicheroContainerTest, RefusedMissingAndBrokenMembersFailTheOpen) {
  for (const char* member : {"!/refused.txt", "!/nothing.txt", "!/bad.bin"}) {
    SCOPED_TRACE(member);
    TFicheroUMB f;
    DString error;
    EXPECT_FALSE(f.Abre((container + member).c_str(), FICHUMB_READ | FICHUMB_BINARY, &error));
    EXPECT_FALSE(f.EstaAbierto());
  }
  // CloseMember is called only for members that did open, so the failed opens must leave the list
  // empty.
  EXPECT_TRUE(handler.closed.empty());
  // Writes never go through the handler.
  const int calls = handler.recogniseCalls;
  TFicheroUMB w;
  EXPECT_FALSE(w.Abre((container + "!/a.txt").c_str(), FICHUMB_WRITE | FICHUMB_BINARY));
  EXPECT_EQ(handler.recogniseCalls, calls);
}

TEST_F(FicheroContainerTest, ExistenceCopyAndSplit) {
  EXPECT_TRUE(TFitxUtils::Verifica_Existencia_Archivo((container + "!\\a.txt").c_str()));
  EXPECT_TRUE(TFitxUtils::Verifica_Existencia_Archivo((container + "/a.txt").c_str()));
  EXPECT_TRUE(TFitxUtils::Verifica_Existencia_Archivo((container + "!/b/c.txt").c_str()));
  EXPECT_FALSE(TFitxUtils::Verifica_Existencia_Archivo((container + "!\\none.txt").c_str()));
  EXPECT_FALSE(TFitxUtils::Verifica_Existencia_Archivo((tmp / "absent.fake!/a.txt").c_str()));
  // This check looks at the disk alone and so does not see members, unlike
  // Verifica_Existencia_Archivo.
  EXPECT_FALSE(TFitxUtils::Existe_Archivo_Disco((container + "!\\a.txt").c_str()));

  DString error;
  ASSERT_TRUE(TFitxUtils::Copy_File((container + "!/a.txt").c_str(), (tmp / "a_out.txt").c_str(), error, false,
                                    nullptr))
      << error.c_str();
  EXPECT_EQ(ReadAll(tmp / "a_out.txt"), "alpha");

  // Unpacking stops with failure on a member it cannot read or whose name it refuses, so both such
  // entries leave the table before the run that should succeed.
  handler.table.erase("bad.bin");
  // Kept as a start and length known to be readable. The names tried below borrow it, so only the
  // name can be the reason for the refusal.
  const auto bomMember = handler.table["b/c.txt"];
  handler.table.erase("b/c.txt");
  const std::string out = tmp / "unpacked";
  ASSERT_TRUE(TFitxUtils::SplitFile(container.c_str(), out.c_str(), false, error, nullptr)) << error.c_str();
  EXPECT_EQ(ReadAll(out + "/a.txt"), "alpha");
  EXPECT_EQ(ReadAll(out + "/long.bin"), longData);

  // Members are plain names: one with a separator or ".." is refused, nothing lands outside.
  for (const char* hostile : {"../escape.txt", "b/c.txt", "b\\c.txt", ".."}) {
    SCOPED_TRACE(hostile);
    auto saved = handler.table;
    handler.table[hostile] = bomMember;
    EXPECT_FALSE(TFitxUtils::SplitFile(container.c_str(), out.c_str(), true, error, nullptr));
    // Puts the table back so that each name is tried alone.
    handler.table = saved;
  }
  EXPECT_FALSE(Exists(tmp / "escape.txt"));
  EXPECT_FALSE(Exists(out + "/b"));
  // Without a handler nothing is unpacked.
  SetContainerHandlerUMB(nullptr);
  EXPECT_FALSE(TFitxUtils::SplitFile(container.c_str(), out.c_str(), true, error, nullptr));
  EXPECT_FALSE(TFitxUtils::Verifica_Existencia_Archivo((container + "!\\a.txt").c_str()));
}

// ---- Whole-file reads -------------------------------------------------------------------------

// A file that is not there, or larger than asked, gives false and no bytes, whatever the
// vector held before; an empty file is read (true, no bytes).
TEST_F(FicheroTest, ReadWholeFileGivesAllBytesOrNone) {
  WriteAll(tmp / "three.bin", std::string("\x00\xFF\x7F", 3));
  WriteAll(tmp / "empty.bin", "");
  struct Case {
    const char* name;
    // The limit is inclusive: three bytes are read with a limit of 3 and refused with 2, instead
    // of being cut short.
    int64_t maxBytes;
    bool read;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"three.bin", INT32_MAX, true, {0x00, 0xFF, 0x7F}},
      {"three.bin", 3, true, {0x00, 0xFF, 0x7F}},
      {"three.bin", 2, false, {}},
      {"empty.bin", INT32_MAX, true, {}},
      {"missing.bin", INT32_MAX, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " max " + std::to_string(c.maxBytes));
    // Leftover bytes show that a failed or empty read clears the vector and does not just append
    // to it.
    std::vector<uint8_t> bytes{9, 9};
    EXPECT_EQ(ReadWholeFile(TStringNomFitx((tmp / c.name).c_str()), bytes, c.maxBytes), c.read);
    EXPECT_EQ(bytes, c.bytes);
  }
}

// A text is read whole into UTF-8; a missing file leaves the text as it was.
TEST_F(FicheroTest, ReadWholeTextReadsOrLeavesTheTextAlone) {
  // The mark must go while the CR LF at the end stays, as reading whole does not alter line ends.
  WriteAll(tmp / "skin.xml", "\xEF\xBB\xBF<skin title=\"\xC3\xA9\"/>\r\n");
  WriteAll(tmp / "ansi.txt", "caf\xE9");
  WriteAll(tmp / "empty.txt", "");
  struct Case {
    const char* name;
    bool read;
    std::string text;
  } cases[] = {
      {"skin.xml", true, "<skin title=\"\xC3\xA9\"/>\r\n"},
      {"ansi.txt", true, "caf\xC3\xA9"},
      {"empty.txt", true, ""},
      {"missing.txt", false, "before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Separates the two ways to find nothing: an empty file replaces "before" with "" and returns
    // true, while a missing one returns false and keeps it.
    DString text("before");
    EXPECT_EQ(ReadWholeText(TStringNomFitx((tmp / c.name).c_str()), text), c.read);
    EXPECT_EQ(std::string(text.c_str()), c.text);
  }
}

}  // namespace
