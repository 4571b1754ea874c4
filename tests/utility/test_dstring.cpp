/*
 * Checks DString, a string class that keeps its text behind an 8-byte block header, with
 * GoogleTest. The small helpers at the top look at that header from outside by stepping back from
 * c_str(), and turn word lists and thrown C strings into values the checks can compare. Many tests
 * are tables: a loop builds a fresh string for a row, runs one operation, compares the bytes and
 * streams the row's input or name so that a failure can be traced to it. The expected capacities,
 * positions and return codes are exact, so a change in growth policy, clamping or code page
 * handling shows up here even when the visible text stays right. Tests share no state and can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DString.h"

namespace {

// The block header in front of the text: capacity int32, code page uint16, precision int16.
struct Header {
  // The fields must stay in this order and add up to 8 bytes without padding, because ReadHeader
  // copies them straight from the memory before the text.
  int32_t capacity;
  uint16_t codePage;
  int16_t precision;
};

// A memsize() of 0 means no block. Ask this before ReadHeader: a string without a block points at
// the shared empty text, which has no header of its own in front of it.
bool HasBlock(const DString& s) { return s.memsize() != 0; }

// The string must hold a block. The result is a snapshot, so it has to be read again after any
// change to the string.
Header ReadHeader(const DString& s) {
  Header h{};
  // memcpy reads the bytes without treating the character memory as a Header object, which keeps
  // clear of alignment and aliasing rules.
  std::memcpy(&h, s.c_str() - sizeof(Header), sizeof(Header));
  return h;
}

// Counts the bytes for text plus terminator, without the header: "abc" stored exactly gives 4.
int Capacity(const DString& s) { return HasBlock(s) ? ReadHeader(s).capacity : 0; }

// Copies into std::string so that whole lists compare by content with == and print readably on
// failure.
std::vector<std::string> Words(const VectorS<DString>& v) {
  std::vector<std::string> out;
  for (int i = 0; i < v.Count(); i++) out.emplace_back(v.At(i)->c_str());
  return out;
}

// The C string a negative position throws, or null when nothing was thrown.
const char* Thrown(const std::function<void()>& action) {
  try {
    action();
  } catch (const char* text) {
    // Only C strings are caught. Any other exception type passes through and fails the calling
    // test. The returned pointer stays usable only if the thrown text outlives the throw, as a
    // literal does.
    return text;
  }
  // EXPECT_STREQ treats null as different from any text, so a missing throw fails the comparison
  // instead of crashing it.
  return nullptr;
}

}  // namespace

// ---- Buffer, growth and precision ------------------------------------------------------------

TEST(DStringBuffer, EmptyStringsHoldNoBlock) {
  DString a;
  DString b("");
  DString c(static_cast<const char*>(nullptr));
  DString d(a);
  DString e;
  // Assigning or appending nothing to a string without a block must not allocate one. A string
  // that already has a block behaves differently and keeps it, see
  // AssigningEmptyKeepsBlockAndCodePage.
  e = "";
  e << "";
  e << static_cast<const char*>(nullptr);
  e = a;
  for (const DString* s : {&a, &b, &c, &d, &e}) {
    EXPECT_FALSE(HasBlock(*s));
    EXPECT_TRUE(s->IsEmpty());
    EXPECT_EQ(s->Strlen(), 0);
    EXPECT_STREQ(s->c_str(), "");
    // Compares addresses, not text: all five must point at the one shared empty string.
    EXPECT_EQ(s->c_str(), CDString::Get_str_null());
    // With no header to read, the code page falls back to the default, 65001 (UTF-8).
    EXPECT_EQ(s->GetCodepage(), 65001);
  }
}

TEST(DStringBuffer, GrowthSizes) {
  struct Case {
    const char* name;
    std::function<void(DString&)> build;
    int capacity;
    const char* text;
  };
  // Sized to hit the edge of the first block. "abc" allocates 3 + 15 = 18; 13 more bytes make a
  // length of 16, and n = 16 + 2 = 18 still fits. One more byte gives n = 19 and a new block of
  // 19*3/2 + 11 = 28 + 11 = 39, in integer division.
  const std::string x13(13, 'x');
  const std::vector<Case> cases = {
      {"first append: length + 15", [](DString& s) { s << "abc"; }, 18, "abc"},
      {"assignment: exact", [](DString& s) { s = "abc"; }, 4, "abc"},
      {"append after exact: n*3/2+11 on n = 4+2", [](DString& s) { s = "abc"; s << 'd'; }, 20, "abcd"},
      {"append within the spare room", [&](DString& s) { s << "abc" << x13.c_str(); }, 18, nullptr},
      {"append past it: n = 19 -> 39",
       [&](DString& s) { s << "abc" << x13.c_str() << 'y'; }, 39, nullptr},
      {"assignment into a larger block keeps it", [](DString& s) { s << "abcdef"; s = "ab"; }, 21, "ab"},
      {"assignment beyond the block: exact", [](DString& s) { s << "ab"; s = "0123456789012345678901"; }, 23,
       "0123456789012345678901"},
      {"writable [] grows to pos + 1", [](DString& s) { s[9] = 0; }, 10, ""},
      {"Reserva ignores a negative size", [](DString& s) { s.Reserva(-5, true); }, 0, ""},
      {"Reserva grown from nothing: n + 15", [](DString& s) { s.Reserva(10, true); }, 25, ""},
      {"Reserva exact from nothing", [](DString& s) { s.Reserva(10, false); }, 10, ""},
  };
  for (const auto& c : cases) {
    DString s;
    c.build(s);
    // A capacity of 0 in the table skips this check, so such a row tests the text alone.
    if (c.capacity) {
      EXPECT_EQ(Capacity(s), c.capacity) << c.name;
    }
    // Rows whose text contains x13 leave the expected text null and test the capacity only.
    if (c.text) {
      EXPECT_STREQ(s.c_str(), c.text) << c.name;
    }
    // memsize() covers the whole block: the 8 header bytes plus the capacity.
    if (HasBlock(s)) {
      EXPECT_EQ(s.memsize(), 8 + Capacity(s)) << c.name;
    }
  }
  // Construction reserves spare room like a first append, 3 + 15 = 18, while assignment takes just
  // 3 + 1 = 4.
  DString constructed("abc");
  EXPECT_EQ(Capacity(constructed), 18);
  DString exact;
  exact = "abc";
  DString copy(exact);  // the copy constructor grows too
  EXPECT_EQ(Capacity(exact), 4);
  EXPECT_EQ(Capacity(copy), 18);
}

TEST(DStringBuffer, HeaderLayout) {
  DString s;
  s << "text";
  Header h = ReadHeader(s);
  // Four bytes of text plus 15.
  EXPECT_EQ(h.capacity, 19);
  EXPECT_EQ(h.codePage, 65001);
  // 1 is what a new block gets when no precision was set; DoublePrecision shows its effect, 2.5
  // printed as "2.5".
  EXPECT_EQ(h.precision, 1);

  s.SetCodepage(1252);
  s.SetPrecision_Floats(-1);
  // Read again, since h is a copy taken before the two setters ran. -1 must survive as a signed
  // value.
  h = ReadHeader(s);
  EXPECT_EQ(h.codePage, 1252);
  EXPECT_EQ(h.precision, -1);
  EXPECT_EQ(s.GetCodepage(), 1252);

  s.SetCodepage(2);  // 2 and negative values name the default
  EXPECT_EQ(s.GetCodepage(), 65001);
  s.SetCodepage(-7);
  EXPECT_EQ(s.GetCodepage(), 65001);
  s.SetCodepage(0);  // 0 reads back as the default
  EXPECT_EQ(s.GetCodepage(), 65001);
}

TEST(DStringBuffer, RegrowthKeepsPrecisionAndCodePage) {
  DString s;
  // Assignment allocates exactly 3 bytes, so the long append below is sure to need a new block,
  // and the header fields have to be carried over to it.
  s = "ab";
  s.SetCodepage(1252);
  s.SetPrecision_Floats(3);
  s << "a longer text that cannot fit into the first block";
  EXPECT_EQ(ReadHeader(s).precision, 3);
  EXPECT_EQ(s.GetCodepage(), 1252);
}

TEST(DStringBuffer, AssigningEmptyKeepsBlockAndCodePage) {
  DString s;
  s = "abc";
  s.SetCodepage(1252);
  // Remembered so that the check below shows the block was neither freed nor replaced when the
  // text became empty.
  const int capacity = Capacity(s);
  s = "";
  EXPECT_TRUE(HasBlock(s));
  EXPECT_EQ(Capacity(s), capacity);
  EXPECT_EQ(s.GetCodepage(), 1252);
  EXPECT_TRUE(s.IsEmpty());
  // Null counts as empty text here too and leaves the code page alone.
  s = static_cast<const char*>(nullptr);
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(s.GetCodepage(), 1252);
}

TEST(DStringBuffer, StringAssignmentTakesCodePageButNotPrecision) {
  DString a;
  a = "x";
  a.SetCodepage(1252);
  a.SetPrecision_Floats(4);

  DString b;
  b = a;
  EXPECT_STREQ(b.c_str(), "x");
  EXPECT_EQ(b.GetCodepage(), 1252);
  // The source had precision 4, but b keeps the default 1: the code page describes the bytes being
  // copied, while the precision belongs to the target string.
  EXPECT_EQ(ReadHeader(b).precision, 1);

  DString copied(a);
  EXPECT_EQ(copied.GetCodepage(), 1252);
  EXPECT_EQ(ReadHeader(copied).precision, 1);

  // An empty source still hands over its code page; a target without a block gets one.
  DString empty;
  // The code page is stored in the header, so setting it on an empty string has to give that
  // string a block.
  empty.SetCodepage(1254);
  DString target;
  target = empty;
  EXPECT_EQ(target.GetCodepage(), 1254);

  DString withBlock;
  withBlock = "keep";
  withBlock.SetCodepage(1252);
  // The source has no block and so reads as 65001, which replaces 1252. Assigning the literal ""
  // instead would have kept 1252.
  withBlock = DString();
  EXPECT_TRUE(withBlock.IsEmpty());
  EXPECT_EQ(withBlock.GetCodepage(), 65001);

  // Source and target are the same block here, so the assignment must not clear or free the text
  // before copying it.
  b = b;  // self-assignment keeps the text
  EXPECT_STREQ(b.c_str(), "x");
}

TEST(DStringBuffer, AppendingToEmptyTakesTheOthersCodePage) {
  DString src;
  src = "abc";
  src.SetCodepage(1252);
  DString dst;
  dst << src;
  EXPECT_EQ(dst.GetCodepage(), 1252);
  // A string that already has text keeps its own code page; only an empty one takes over that of
  // the appended string.
  DString full("x");
  full << src;
  EXPECT_EQ(full.GetCodepage(), 65001);
  EXPECT_STREQ(full.c_str(), "xabc");
}

TEST(DStringBuffer, DoublePrecision) {
  struct Case {
    int precision;  // INT_MIN: not set
    double value;
    const char* text;
  };
  // 2.5 and -0.25 are exact in binary, so they are true ties and round to the even digit: "2" and
  // "-0.2". Precision -1 gives the usual six decimals of printf, and large values are written out
  // without an exponent.
  const std::vector<Case> cases = {
      {INT_MIN, 2.5, "2.5"}, {3, 2.5, "2.500"}, {-1, 2.5, "2.500000"},
      {0, 2.5, "2"},         {1, -0.25, "-0.2"}, {2, 1e10, "10000000000.00"},
  };
  for (const auto& c : cases) {
    DString s;
    // The unset row makes no call at all, so it tests the default of a string that has no block
    // yet.
    if (c.precision != INT_MIN) s.SetPrecision_Floats(c.precision);
    s << c.value;
    EXPECT_STREQ(s.c_str(), c.text) << c.precision;
  }
  DString f;
  f << 0.5f;
  EXPECT_STREQ(f.c_str(), "0.5");
}

TEST(DStringBuffer, OtherAppendForms) {
  DString s;
  // Booleans print as 1 and 0, hence "10". 4000000000 does not fit a signed 32-bit int and the
  // last two values need 64 bits, so a wrong overload would change the digits.
  s << 12 << ' ' << -3 << ' ' << true << false << ' ' << static_cast<short>(-7) << ' ' << 4000000000u << ' '
    << static_cast<int64_t>(-9000000000LL) << ' ' << static_cast<uint64_t>(18000000000ULL);
  s << '\0';  // NUL appends nothing
  EXPECT_STREQ(s.c_str(), "12 -3 10 -7 4000000000 -9000000000 18000000000");
  DString n;
  n = -42;
  EXPECT_STREQ(n.c_str(), "-42");
  EXPECT_EQ(n.atoi(), -42);
  // Appends digits to the text and does no arithmetic: "-42" becomes "-425".
  n.Anyade_Int(5);
  EXPECT_STREQ(n.c_str(), "-425");

  DString self("ab");
  // The source lies in the block being extended. If growth moves the block, the source must still
  // be read correctly.
  self << self;  // appending its own text
  EXPECT_STREQ(self.c_str(), "abab");
  // Same hazard through a raw pointer into the middle: "abab" plus its own tail "bab" gives
  // "ababbab".
  self << self.c_str() + 1;
  EXPECT_STREQ(self.c_str(), "ababbab");

  DString base("ab");
  // operator+ builds a new string and leaves base alone, which is why the += calls below still
  // start from "ab".
  EXPECT_STREQ((base + "cd").c_str(), "abcd");
  EXPECT_STREQ((base + 'c').c_str(), "abc");
  EXPECT_STREQ((base + DString("xy")).c_str(), "abxy");
  base += 'z';
  base += "!";
  EXPECT_STREQ(base.c_str(), "abz!");
}

// ---- Formatting --------------------------------------------------------------------------------

TEST(DStringFormat, DsprintfIsBoundedTo9999) {
  const std::string big(12000, 'x');
  DString s;
  // The result is the stored length after cutting, unlike snprintf, which would report 12000.
  EXPECT_EQ(s.Dsprintf("%s", big.c_str()), 9999);
  EXPECT_EQ(s.Strlen(), 9999);
  EXPECT_EQ(s[9998], 'x');

  EXPECT_EQ(s.Dsprintf("%d-%s", 42, "ok"), 5);
  EXPECT_STREQ(s.c_str(), "42-ok");

  // The argument points into the text being replaced, so formatting must finish before the old
  // text is overwritten.
  EXPECT_EQ(s.Dsprintf("[%s]", s.c_str()), 7);  // its own text as an argument
  EXPECT_STREQ(s.c_str(), "[42-ok]");

  s.SetCodepage(1252);
  s.Dsprintf("%s", "y");
  EXPECT_EQ(s.GetCodepage(), 1252);
  EXPECT_EQ(s.Dsprintf("%s", ""), 0);
  EXPECT_TRUE(s.IsEmpty());
}

TEST(DStringFormat, Rellena) {
  DString s("old");
  // Replaces the old text instead of adding to it; a count of 0 leaves the string empty.
  s.Rellena('-', 4);
  EXPECT_STREQ(s.c_str(), "----");
  s.Rellena('a', 0);
  EXPECT_TRUE(s.IsEmpty());
}

// ---- Positions and search --------------------------------------------------------------------

TEST(DStringPositions, ReadOnlyIndexAndSearches) {
  // const selects the reading operator[], which returns NUL for a position outside the text. The
  // writable one grows the block or throws.
  const DString s("hello world");
  const DString none;
  EXPECT_EQ(s[0], 'h');
  EXPECT_EQ(s[10], 'd');
  EXPECT_EQ(s[11], '\0');
  EXPECT_EQ(s[-1], '\0');
  EXPECT_EQ(none[0], '\0');

  EXPECT_EQ(s.strchr(0, 'o'), 4);
  EXPECT_EQ(s.strchr(5, 'o'), 7);
  EXPECT_EQ(s.strchr(8, 'o'), -1);
  EXPECT_EQ(none.strchr(0, 'o'), -1);
  // Searches from the end, so it finds the last 'o' at 7, not the one at 4.
  EXPECT_EQ(s.strchr_inv('o'), 7);
  EXPECT_EQ(s.strchr_inv('z'), -1);
  EXPECT_EQ(s.strstr("world"), 6);
  EXPECT_EQ(s.strstr("worlds"), -1);
  // A string without text finds nothing, not even an empty pattern.
  EXPECT_EQ(none.strstr(""), -1);
  // The result counts from the start of the text, not from the start position passed in.
  EXPECT_EQ(s.strstrpos("o", 5), 7);
  EXPECT_EQ(s.strstrpos("o", 8), -1);
  EXPECT_EQ(s.strstrpos("h", 50), -1);
  EXPECT_EQ(s.search("lo w"), 3);
  EXPECT_EQ(s.search("xyz"), -1);
}

TEST(DString, StrstrposWithoutRegardToCaseOrAccents) {
  struct Case {
    const char* text;
    const char* pattern;
    int start;
    bool anyCase, anyAccent;
    int expected;
  };
  // Positions are byte offsets in the original text, although folding can shorten it. In the row
  // with three accented words, each accented letter takes two bytes, so the last word starts at
  // 2+1+2+1+2+1 = 9, while the folded text would put it at 6. An empty pattern matches at the
  // start position, and a start past the end finds nothing.
  const Case cases[] = {
      {"Le Parvis", "PAR", 0, true, true, 3},
      {"Le Parvis", "PAR", 0, false, false, -1},  // the plain search keeps case
      {"Parc des \xC3\x89rables", "ERA", 0, true, true, 9},
      {"Parc des \xC3\x89rables", "ERA", 0, true, false, -1},  // the accent still counts
      {"Parc des \xC3\x89rables", "\xC3\xA9ra", 0, true, false, 9},
      {"Parc des \xC3\x89rables", "era", 0, false, true, -1},  // the case still counts
      {"Parc des \xC3\x89rables", "Era", 0, false, true, 9},
      {"\xC3\xA9t\xC3\xA9 \xC3\xA0 Caf\xC3\xA9", "CAFE", 0, true, true, 9},  // the text's own position
      {"caf\xC3\xA9 cafe", "CAFE", 1, true, true, 6},
      {"abc", "", 2, true, true, 2},
      {"abc", "ABCD", 0, true, true, -1},
      {"abc", "A", 5, true, true, -1},
  };
  for (const Case& c : cases) {
    const DString text(c.text);
    EXPECT_EQ(text.strstrpos(c.pattern, c.start, false, c.anyCase, c.anyAccent), c.expected)
        << c.text << " / " << c.pattern;
  }
}

TEST(DStringPositions, WritableIndexAndLastCharacter) {
  DString s;
  EXPECT_EQ(s[0], '\0');  // the terminator of an empty text
  s = "abc";
  s[1] = 'X';
  EXPECT_STREQ(s.c_str(), "aXc");
  s[5] = 'z';  // past the terminator: the block grows, the text is unchanged
  // Position 5 needs at least 6 bytes. The terminator at 3 still ends the text, so the 'z' behind
  // it stays invisible.
  EXPECT_GE(Capacity(s), 6);
  EXPECT_STREQ(s.c_str(), "aXc");
  EXPECT_STREQ(Thrown([&] { s[-1] = 'q'; }), "Error DString n<0");

  EXPECT_EQ(s.Ultimo_Caracter(), 'c');
  // Returns a reference, so the last character can be written through it.
  s.Ultimo_Caracter() = 'C';
  EXPECT_STREQ(s.c_str(), "aXC");
  DString empty;
  // With no last character, the call must give the terminator and not step back to position -1.
  EXPECT_EQ(empty.Ultimo_Caracter(), '\0');
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(DStringPositions, Strcmp) {
  struct Case {
    const char* a;
    const char* b;
    int result;
  };
  // The result is exactly -1, 0 or 1, and null equals empty text. Byte 0xE9 is 233 and sorts after
  // 'z' (122); compared as a signed char it would be negative and sort before it.
  const std::vector<Case> cases = {
      {nullptr, "", 0},    {"", nullptr, 0},       {nullptr, nullptr, 0}, {"a", "", 1},
      {"", "a", -1},       {"abc", "abd", -1},     {"abd", "abc", 1},     {"abc", "abc", 0},
      {"ab", "abc", -1},   {"\xE9", "z", 1},  // unsigned bytes
  };
  for (const auto& c : cases) {
    const DString s(c.a);
    // Streaming a null char pointer is not allowed, so the message uses the word "null" instead.
    EXPECT_EQ(s.Strcmp(c.b), c.result) << (c.a ? c.a : "null") << " vs " << (c.b ? c.b : "null");
    EXPECT_EQ(s == c.b, c.result == 0);
  }
  EXPECT_TRUE(DString("x") == DString("x"));
  EXPECT_TRUE(DString("x") != DString("y"));
}

TEST(DStringPositions, Strncmp) {
  struct Case {
    const char* text;
    const char* other;
    int n;
    bool equal;
  };
  const std::vector<Case> cases = {
      {"abc", "abd", 2, true}, {"abc", "abd", 3, false}, {"abc", "abc", -1, true},
      {"abc", "ab", -1, false},  // -1 compares the whole texts
      {"ab", "abc", -1, false},  {"abc", "xyz", 0, true}, {"", "", -1, true},
  };
  // Only zero or non-zero is compared, because the size of a strncmp result is not fixed. The
  // check after the loop covers the sign.
  for (const auto& c : cases)
    EXPECT_EQ(DString(c.text).strncmp(c.other, c.n) == 0, c.equal) << c.text << " " << c.other << " " << c.n;
  EXPECT_LT(DString("abc").strncmp("abd", -1), 0);
}

TEST(DStringPositions, SubString) {
  struct Case {
    int start, end;
    const char* result;
  };
  const DString s("abcdef");
  // The end is exclusive. A negative start counts as 0, an end past the text counts as its length,
  // and a start at or after the end gives empty text, so {4, 2} returns "" and does not swap the
  // two.
  const std::vector<Case> cases = {
      {1, 3, "bc"}, {2, 999, "cdef"}, {0, 6, "abcdef"}, {4, 2, ""}, {6, 9, ""}, {-3, 2, "ab"}, {2, 2 + 3, "cde"},
  };
  for (const auto& c : cases) EXPECT_STREQ(s.SubString(c.start, c.end).c_str(), c.result) << c.start << "," << c.end;
  EXPECT_STREQ(s.SubString(3).c_str(), "def");
  EXPECT_STREQ(s.SubString(10).c_str(), "");
}

TEST(DStringPositions, BMStringSearch) {
  struct Case {
    const char* text;
    const char* pattern;
    int pos;
  };
  // "aaab" and "abcabcabd" contain partial matches before the real one. A skip that is one step
  // too long would jump over the match at 1 or 6.
  const std::vector<Case> cases = {
      {"haystack with a needle inside", "needle", 16},
      {"aaab", "aab", 1},
      {"abc", "abcd", -1},
      {"", "a", -1},
      {"NORTH STREET", "STREET", 6},
      {"north street", "STREET", -1},  // case-sensitive: callers upper-case both sides
      {"abcabcabd", "abd", 6},
      {"xyz", "", 0},
  };
  for (const auto& c : cases) {
    BMString bm;
    bm.Init(c.pattern);
    EXPECT_EQ(DString(c.text).search(bm), c.pos) << c.text << " / " << c.pattern;
    // The plain search must give the same answer as the prepared pattern.
    EXPECT_EQ(DString(c.text).search(c.pattern), c.text[0] || !c.pattern[0] ? c.pos : -1);
  }
  // One prepared pattern serves many searches.
  BMString bm("ST");
  EXPECT_EQ(DString("EAST").search(bm), 2);
  EXPECT_EQ(DString("STOP").search(bm), 0);
}

// ---- Numbers -----------------------------------------------------------------------------------

TEST(DStringNumbers, Atoi) {
  struct Case {
    const char* text;
    int value;
  };
  // Only a lower-case "0x" starts a hexadecimal number; "0X1F" stops after its 0. Hexadecimal
  // keeps the 32-bit pattern, so 0xffffffff is -1, while decimal overflow is held at INT_MAX or
  // INT_MIN.
  const std::vector<Case> cases = {
      {"0x1F", 31},   {"0X1F", 0},           {"", 0},         {nullptr, 0},   {"42", 42},
      {" -7", -7},    {"12abc", 12},         {"abc", 0},      {"0x", 0},      {"0xffffffff", -1},
      {"0x7fffffff", INT_MAX}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(DString(c.text).atoi(), c.value) << (c.text ? c.text : "null");
}

TEST(DStringNumbers, Atof) {
  struct Case {
    const char* text;
    bool comma;
    double value;
  };
  // With the flag set, comma and point both work as the decimal mark and a second mark ends the
  // number: "1,5.7" is 1.5. Without it a comma ends the number, so "3,25" is 3. Text after the
  // number is ignored, and text without a number gives 0.
  const std::vector<Case> cases = {
      {"3,25", true, 3.25},   {"1,5.7", true, 1.5},  {"1.5,7", true, 1.5}, {"3,25", false, 3.0},
      {"1e3", false, 1000.0}, {"2.5E-1", false, 0.25}, {"-0.5", false, -0.5}, {"  2.25", false, 2.25},
      {"", false, 0.0},       {nullptr, true, 0.0},  {"7.", false, 7.0},   {"0.125", false, 0.125},
      {"-3,5", true, -3.5},   {"12", false, 12.0},   {"abc", false, 0.0},  {"-12.75xyz", false, -12.75},
      {"0.1234567890123456789012", false, 0.12345678901234568},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(DString(c.text).atof(c.comma), c.value) << (c.text ? c.text : "null") << " " << c.comma;
}

TEST(DStringNumbers, DpowiAndNumberRoundTrip) {
  EXPECT_DOUBLE_EQ(Dpowi(10.0, 0), 1.0);
  EXPECT_DOUBLE_EQ(Dpowi(10.0, 5), 100000.0);
  EXPECT_DOUBLE_EQ(Dpowi(2.0, -3), 0.125);
  // INT_MIN has no positive counterpart in int, so the exponent cannot simply be negated. The true
  // result is far too small for a double and becomes 0.
  EXPECT_DOUBLE_EQ(Dpowi(2.0, INT_MIN), 0.0);

  DString s;
  // -12.375 needs exactly three decimals, so nothing is lost on the way to text and back.
  s.SetPrecision_Floats(3);
  s << -12.375;
  EXPECT_DOUBLE_EQ(s.atof(), -12.375);
}

TEST(DStringNumbers, HexAndIntegerLists) {
  EXPECT_TRUE(DString("1aF0").ishex());
  EXPECT_FALSE(DString("1g").ishex());
  EXPECT_FALSE(DString("").ishex());
  // The argument limits the number of digits. Eight digits fill all 32 bits, so a leading F makes
  // the result negative.
  EXPECT_EQ(DString("FF00FF00").ahextoi(8), static_cast<int32_t>(0xFF00FF00u));
  // The ninth digit is left unread.
  EXPECT_EQ(DString("123456789").ahextoi(8), 0x12345678);
  EXPECT_EQ(DString("1z").ahextoi(8), 1);

  int values[4] = {};
  // Each character of the first argument separates by itself, and the empty field between the two
  // commas is skipped, which leaves four numbers.
  EXPECT_EQ(DString("1,2;-3,,4").LeeArrayInts(",;", values, 4), 4);
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[2], -3);
  EXPECT_EQ(values[3], 4);
  int two[2] = {};
  // Stops when the array is full. The result counts the stored values, not the numbers in the
  // text.
  EXPECT_EQ(DString("5 6 7").LeeArrayInts(" ", two, 2), 2);
  EXPECT_EQ(two[1], 6);
  EXPECT_EQ(DString("").LeeArrayInts(",", two, 2), 0);
}

// ---- Splitting and trimming ------------------------------------------------------------------

TEST(DStringSplit, SeparaEnPalabras) {
  struct Case {
    const char* text;
    const char* separators;
    int maxWords;
    bool keepEmpty;
    std::vector<std::string> words;
  };
  // Without keepEmpty, empty words between separators vanish, yet a leading separator stays with
  // the first word: ",a". With a word limit the last word takes the rest unsplit, "b,,c".
  // Separators inside double quotes do not split, and the quotes remain. A trailing separator adds
  // no empty word even with keepEmpty, and an empty separator list leaves the text whole.
  const std::vector<Case> cases = {
      {"a,,b", ",", -1, false, {"a", "b"}},
      {"a,,b", ",", -1, true, {"a", "", "b"}},
      {",a,b", ",", -1, false, {",a", "b"}},
      {",a,b", ",", -1, true, {"", "a", "b"}},
      {"x \"a,b\" y", ", ", -1, false, {"x", "\"a,b\"", "y"}},
      {"a,b,c", ",", 2, false, {"a", "b,c"}},
      {"a,b,,c", ",", 2, false, {"a", "b,,c"}},
      {"a,b", ",", 1, false, {"a,b"}},
      {"a,b,", ",", 2, false, {"a", "b"}},
      {"a,b,c,", ",", -1, true, {"a", "b", "c"}},
      {"", ",", -1, true, {}},
      {"abc", ",", -1, false, {"abc"}},
      {"a b;c", " ;", -1, false, {"a", "b", "c"}},
      {"k=\"v w\"", " ", -1, false, {"k=\"v w\""}},
      {"a,b", "", -1, false, {"a,b"}},
  };
  for (const auto& c : cases) {
    VectorS<DString> words(10, 10);
    words.Add(DString("stale"));  // the vector is cleared first
    // The result is true even for empty text, which yields no words.
    EXPECT_TRUE(DString(c.text).Separa_En_Palabras(c.separators, words, c.maxWords, c.keepEmpty));
    EXPECT_EQ(Words(words), c.words) << "\"" << c.text << "\" at \"" << c.separators << "\" max " << c.maxWords
                                     << (c.keepEmpty ? " keep" : "");
  }
}

TEST(DStringSplit, WordsCarryTheCodePage) {
  VectorS<DString> words;
  DString text("a b");
  // A code page passed in wins over the string's own; the words are tagged with 1252 while the
  // text keeps its default.
  text.Separa_En_Palabras(" ", words, -1, false, 1252);
  // ASSERT stops the test here, since the lines below would otherwise use words that do not exist.
  ASSERT_EQ(words.Count(), 2);
  EXPECT_EQ(words.At(0)->GetCodepage(), 1252);
  EXPECT_EQ(words.At(1)->GetCodepage(), 1252);

  text.SetCodepage(1254);
  text.Separa_En_Palabras(" ", words);  // the string's own code page
  EXPECT_EQ(words.At(1)->GetCodepage(), 1254);

  text.Separa_En_Palabras(" ", words, -1, false, 2);  // 2: the default
  EXPECT_EQ(words.At(0)->GetCodepage(), 65001);
}

TEST(DStringSplit, SinEspaciosTrimsTheWords) {
  VectorS<DString> words;
  // The source is a temporary that is gone after this statement, so the words must hold their own
  // text.
  DString(" a , b\t,c ").Separa_En_Palabras_SinEspacios(",", words, -1, 65001);
  EXPECT_EQ(Words(words), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(DStringSplit, SeparaIgual) {
  struct Case {
    const char* text;
    bool ok;
    const char* key;
    const char* value;
  };
  // The first '=' splits, so "k=v=w" gives "k" and "v=w". A text that starts with '=' has no key
  // and is refused.
  const std::vector<Case> cases = {
      {"a=b", true, "a", "b"},          {"ab=", true, "ab", ""},        {"k=v=w", true, "k", "v=w"},
      {"ab", false, "old", "old"},      {"=ab", false, "old", "old"},   {"a=", false, "old", "old"},
      {"abc", false, "old", "old"},     {"", false, "old", "old"},
  };
  for (const auto& c : cases) {
    // The preset "old" shows that a refused text leaves both outputs untouched.
    DString key("old"), value("old");
    EXPECT_EQ(DString(c.text).Separa_Igual(key, value), c.ok) << c.text;
    EXPECT_STREQ(key.c_str(), c.key) << c.text;
    EXPECT_STREQ(value.c_str(), c.value) << c.text;
  }
  DString before, after;
  // The same split with a separator chosen by the caller.
  EXPECT_TRUE(DString("a:b").Separa_En_Dos(before, after, ':'));
  EXPECT_STREQ(after.c_str(), "b");
}

TEST(DStringSplit, GetParam) {
  struct Case {
    const char* text;
    const char* key;
    const char* end;
    bool found;
    const char* result;
  };
  // The end mark must match as a whole: with "#@#" the text "v#@rest" holds no end mark, so the
  // value runs to the end. If a key occurs twice, the first one counts.
  const std::vector<Case> cases = {
      {"/service=wms /layer=roads", "/service=", " ", true, "wms"},
      {"/service=wms /layer=roads", "/layer=", " ", true, "roads"},  // no terminator: the rest
      {"k=v!@rest", "k=", "!@", true, "v"},
      {"k=v#@#rest", "k=", "#@#", true, "v"},
      {"k=v@rest", "k=", "@", true, "v"},
      {"k=v#@rest", "k=", "#@#", true, "v#@rest"},
      {"x=1", "y=", " ", false, ""},
      {"k=", "k=", " ", true, ""},
      {"a k=1 k=2", "k=", " ", true, "1"},
      {"", "k=", " ", false, ""},
  };
  for (const auto& c : cases) {
    const DString text(c.text);
    EXPECT_STREQ(text.GetParam(c.key, c.end).c_str(), c.result) << c.text << " " << c.key;
    // The preset shows that the output is emptied when the key is missing. The returned flag is
    // what tells a missing key from one with an empty value, as in "k=".
    DString out("stale");
    EXPECT_EQ(text.GetParam(out, c.key, c.end), c.found) << c.text << " " << c.key;
    EXPECT_STREQ(out.c_str(), c.result);
  }
}

TEST(DStringTrim, SpacesAndTabs) {
  struct Case {
    const char* text;
    const char* spaces;
    const char* blanks;
  };
  // The plain trim removes spaces only and halts at the first tab, so " \t x\t " keeps its tabs.
  // The other trim removes any mix of the two. Blanks inside the text stay in both.
  const std::vector<Case> cases = {
      {"  a b  ", "a b", "a b"}, {"   ", "", ""},         {"\ta \t", "\ta \t", "a"},
      {" \t x\t ", "\t x\t", "x"}, {"", "", ""},          {"abc", "abc", "abc"},
  };
  for (const auto& c : cases) {
    DString a(c.text), b(c.text);
    a.Saca_Espacios_AntesDespues();
    b.Saca_EspaciosTabs_AntesDespues();
    EXPECT_STREQ(a.c_str(), c.spaces) << "[" << c.text << "]";
    EXPECT_STREQ(b.c_str(), c.blanks) << "[" << c.text << "]";
  }
}

// ---- Editing ---------------------------------------------------------------------------------------

TEST(DStringEdit, InsertaAndElimina) {
  struct Case {
    const char* name;
    std::function<void(DString&)> edit;
    const char* result;
  };
  // The own-text row inserts "ef" from the same string at 1, giving "a" + "ef" + "bcdef"; shifting
  // or moving the block must not spoil the source. Inserting at the length is still valid, one
  // further is ignored, and removals are cut off at the end of the text.
  const std::vector<Case> cases = {
      {"insert at the length appends", [](DString& s) { s.Inserta("XY", 6); }, "abcdefXY"},
      {"insert one past it does nothing", [](DString& s) { s.Inserta("XY", 7); }, "abcdef"},
      {"insert at 0", [](DString& s) { s.Inserta("XY", 0); }, "XYabcdef"},
      {"insert inside", [](DString& s) { s.Inserta("-", 3); }, "abc-def"},
      {"insert empty text", [](DString& s) { s.Inserta("", 2); }, "abcdef"},
      {"insert own text", [](DString& s) { s.Inserta(s.c_str() + 4, 1); }, "aefbcdef"},
      {"remove past the end cuts", [](DString& s) { s.Elimina(2, 100); }, "ab"},
      {"remove inside", [](DString& s) { s.Elimina(1, 2); }, "adef"},
      {"remove up to the end", [](DString& s) { s.Elimina(3, 3); }, "abc"},
      {"remove at the length", [](DString& s) { s.Elimina(6, 1); }, "abcdef"},
      {"remove nothing", [](DString& s) { s.Elimina(1, 0); }, "abcdef"},
      {"remove the last byte", [](DString& s) { s.Elimina_Ultimo(); }, "abcde"},
      {"skip the first two", [](DString& s) { s.SkipFirsts(2); }, "cdef"},
      {"skip more than all", [](DString& s) { s.SkipFirsts(10); }, ""},
  };
  for (const auto& c : cases) {
    DString s;
    // Assignment leaves a block of exactly 7 bytes with no spare room, so every insertion of real
    // text has to grow it.
    s = "abcdef";
    c.edit(s);
    EXPECT_STREQ(s.c_str(), c.result) << c.name;
  }
  DString empty;
  empty.Inserta("x", 0);
  EXPECT_STREQ(empty.c_str(), "x");
  DString none;
  // On a string without a block, removing must do nothing and not touch the shared empty text.
  none.Elimina_Ultimo();
  none.SkipFirsts(3);
  EXPECT_TRUE(none.IsEmpty());
}

TEST(DStringEdit, NegativePositionsThrow) {
  DString s("abc");
  EXPECT_STREQ(Thrown([&] { s.Inserta("x", -1); }), "Error DString n<0");
  EXPECT_STREQ(Thrown([&] { s.Elimina(-1, 1); }), "Error DString n<0");
  // s is not const, so this is the writable operator[], which throws; the const one would return
  // NUL.
  EXPECT_STREQ(Thrown([&] { s[-2]; }), "Error DString n<0");
  // The throws must come before any change to the text.
  EXPECT_STREQ(s.c_str(), "abc");
}

TEST(DStringEdit, Sustituye) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    int count;
    const char* result;
  };
  // Matching runs from left to right without overlap: "aaa" with "aa" to "b" replaces the first
  // two bytes and leaves "ba". Replaced text is not scanned again, otherwise "x" to "xx" would not
  // end. A null replacement deletes, and an empty pattern matches nothing.
  const std::vector<Case> cases = {
      {"a.b.c", ".", "--", 2, "a--b--c"}, {"a.b.c", ".", "", 2, "abc"},   {"a.b.c", ".", nullptr, 2, "abc"},
      {"aaa", "aa", "b", 1, "ba"},        {"abc", "x", "y", 0, "abc"},   {"abc", "", "y", 0, "abc"},
      {"xx", "x", "xx", 2, "xxxx"},
  };
  for (const auto& c : cases) {
    DString s(c.text);
    EXPECT_EQ(s.Sustituye(c.from, c.to), c.count) << c.text;
    EXPECT_STREQ(s.c_str(), c.result) << c.text;
  }
  DString path("a\\b\\c");
  EXPECT_EQ(path.Sustituye('\\', '/'), 2);
  EXPECT_STREQ(path.c_str(), "a/b/c");
}

TEST(DStringEdit, EliminaUmpersand) {
  struct Case {
    const char* text;
    const char* result;
  };
  // A single '&' is dropped, but a pair leaves one behind, so "A&&B" becomes "A&B".
  const std::vector<Case> cases = {{"&File", "File"}, {"Save &As", "Save As"}, {"A&&B", "A&B"}, {"end&", "end"}, {"", ""}};
  for (const auto& c : cases) {
    DString s(c.text);
    EXPECT_STREQ(s.Elimina_Umpersand(), c.result) << c.text;
  }
}

// ---- Case, accents and code pages ----------------------------------------------------------------

TEST(DStringCase, LowerCaseUtf8) {
  struct Case {
    const char* text;
    bool accents;
    const char* result;
  };
  // With accents off, only the ASCII letters change: the first letter of the last capital word
  // keeps its form. Lower-casing can also change the byte length, so positions taken before the
  // call may no longer fit.
  const std::vector<Case> cases = {
      {"ABC xyz 123", true, "abc xyz 123"},
      {"ÀÉÎÕÜ Ÿ Ñ", true, "àéîõü ÿ ñ"},
      {"ĀĆĐĘĞİŁŃŒŠŽ", true, "āćđęğiłńœšž"},  // İ shrinks to i
      {"ÉCOLE", false, "École"},
      {"µ ǅ ß", true, "µ ǅ ß"},  // no simple lower case in these tables
  };
  for (const auto& c : cases) {
    DString s(c.text);
    s.A_Minusculas(c.accents);
    EXPECT_STREQ(s.c_str(), c.result) << c.text;
  }
}

TEST(DStringCase, LowerCaseIsTheInverseOfUpperCase) {
  // Every letter that upper-casing produces in these ranges comes back to its lower case.
  const char* lower = "abcxyz àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþ āăąćĉċčďđēĕėęěĝğġģĥħĩīĭįĳĵķĺļľŀłńņňŋōŏőœŕŗřśŝşšţťŧũūŭůűųŵŷźżž ÿ";
  DString s(lower);
  s.A_Mayusculas(true);
  // Proves that upper-casing changed something; otherwise two calls that do nothing would pass the
  // round trip.
  EXPECT_STRNE(s.c_str(), lower);
  s.A_Minusculas(true);
  EXPECT_STREQ(s.c_str(), lower);
}

TEST(DStringCase, ByteCodePages) {
  struct Case {
    int codePage;
    const char* text;
    bool accents;
    const char* result;
  };
  // The distance between upper and lower case is not constant: 0xC9 goes to 0xE9, but 0x8A goes to
  // 0x9A and 0x9F to 0xFF. In the 1256 row only the ASCII letters change.
  const std::vector<Case> cases = {
      {1252, "AB\xC9\xDE\x8A\x9F", true, "ab\xE9\xFE\x9A\xFF"},
      {1252, "AB\xC9", false, "ab\xC9"},
      {1254, "I\xD0\xDD\xC7", true, "i\xF0\xFD\xC7"},
      {1256, "AB\xC9", true, "ab\xC9"},
  };
  for (const auto& c : cases) {
    DString s(c.text);
    // Must come before the case change, because the code page decides how bytes above 0x7F are
    // read.
    s.SetCodepage(c.codePage);
    s.A_Minusculas(c.accents);
    EXPECT_STREQ(s.c_str(), c.result) << c.codePage << " " << c.text;
  }
}

TEST(DStringCase, UpperCaseAndFirstLetter) {
  DString s("élan ÿ");
  s.A_Mayusculas(true);
  EXPECT_STREQ(s.c_str(), "ÉLAN Ÿ");

  struct Case {
    const char* text;
    int codePage;
    const char* result;
  };
  const std::vector<Case> cases = {
      {"élan vital", 65001, "Élan vital"}, {"abc", 65001, "Abc"},      {"ıx", 65001, "Ix"},
      {"1st", 65001, "1st"},               {"", 65001, ""},           {"\xE9t\xE9", 1252, "\xC9t\xE9"},
  };
  for (const auto& c : cases) {
    DString t(c.text);
    if (c.codePage != 65001) t.SetCodepage(c.codePage);
    t.Primera_Letra_Mayusculas();
    EXPECT_STREQ(t.c_str(), c.result) << c.text;
  }
}

TEST(DStringCase, SimplificaAcentos) {
  struct Case {
    const char* text;
    int codePage;
    bool changed;
    const char* result;
  };
  // One letter can turn into two, so the text may grow: in the 1252 row the single byte 0x9C
  // becomes "oe". The multiplication sign is no letter and stays. The literal "\xD1" "and" is
  // split because 'a' would otherwise be read as another hex digit.
  const std::vector<Case> cases = {
      {"Ñandú café", 65001, true, "Nandu cafe"},
      {"Ærø Straße Œuvre", 65001, true, "AEro Strasse OEuvre"},
      {"Łódź Šibenik Ÿ", 65001, true, "Lodz Sibenik Y"},
      {"plain × text", 65001, false, "plain × text"},
      {"\xD1" "and\xFA \x8A\x9C", 1252, true, "Nandu Soe"},
      {"\xD7", 1252, false, "\xD7"},
      {"", 65001, false, ""},
  };
  for (const auto& c : cases) {
    DString s(c.text);
    if (c.codePage != 65001) s.SetCodepage(c.codePage);
    EXPECT_EQ(s.SimplificaAcentosEnyesEtc(true), c.changed) << c.text;
    EXPECT_STREQ(s.c_str(), c.result) << c.text;
  }
}

TEST(DStringCodePage, ConvertCodepage) {
  struct Case {
    int target;
    const char* bytes;
    int recorded;
  };
  // "é€" in UTF-8, converted to each target.
  const std::vector<Case> cases = {
      {1252, "\xE9\x80", 1252},
      {0, "\xE9\x80", 1252},  // 0 and 1: the system ANSI code page, recorded as 1252
      {1, "\xE9\x80", 1252},
      {65001, "\xC3\xA9\xE2\x82\xAC", 65001},
      {-1, "\xC3\xA9\xE2\x82\xAC", 65001},
      {2, "\xC3\xA9\xE2\x82\xAC", 65001},
  };
  for (const auto& c : cases) {
    // New strings are tagged 65001, so the source is read as UTF-8. The euro sign takes three
    // bytes there and the single byte 0x80 in 1252.
    DString s("\xC3\xA9\xE2\x82\xAC");
    s.ConvertCodepage(c.target);
    EXPECT_STREQ(s.c_str(), c.bytes) << c.target;
    EXPECT_EQ(s.GetCodepage(), c.recorded) << c.target;
  }

  DString back("\xE9t\xE9");
  // SetCodepage only changes the tag and leaves the bytes alone; ConvertCodepage rewrites the
  // bytes and then the tag.
  back.SetCodepage(1252);
  back.ConvertCodepage(65001);
  EXPECT_STREQ(back.c_str(), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(back.GetCodepage(), 65001);

  DString ansi("\xE9");
  ansi.SetCodepage(1);  // tagged with 1: read as Windows-1252
  ansi.ConvertCodepage(65001);
  EXPECT_STREQ(ansi.c_str(), "\xC3\xA9");

  DString empty;
  // With no bytes to convert, the target code page must still be recorded.
  empty.ConvertCodepage(1252);
  EXPECT_EQ(empty.GetCodepage(), 1252);
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(DStringCodePage, FromUtf16) {
  // The last character lies outside the 16-bit range and takes two units here, which must join
  // into one four-byte UTF-8 sequence.
  const char16_t text[] = u"h\u00e9llo \U0001F600";
  DString s;
  s = text;
  EXPECT_STREQ(s.c_str(), "h\xC3\xA9llo \xF0\x9F\x98\x80");

  // The count is in UTF-16 units, not bytes: two units give three bytes of UTF-8.
  s.Lee_Unicode(text, 2);
  EXPECT_STREQ(s.c_str(), "h\xC3\xA9");
  s.Lee_Unicode(u"ab", 10);  // a count past the terminator stops there
  EXPECT_STREQ(s.c_str(), "ab");
  // Null empties the string and is not read, even with a count of -1.
  s.Lee_Unicode(nullptr, -1);
  EXPECT_TRUE(s.IsEmpty());

  DString ansi;
  // The target's code page is set first because it chooses the encoding written: one byte 0xE9
  // here against two in UTF-8.
  ansi.SetCodepage(1252);
  ansi.Lee_Unicode(text, 5);
  EXPECT_STREQ(ansi.c_str(), "h\xE9llo");
  EXPECT_EQ(ansi.GetCodepage(), 1252);

  DString grow("a");
  grow += u'\u00e9';
  grow += u'\u20ac';
  // A zero unit appends nothing, just like a NUL char.
  grow += static_cast<char16_t>(0);
  EXPECT_STREQ(grow.c_str(), "a\xC3\xA9\xE2\x82\xAC");
  ansi += u'\u20ac';
  EXPECT_STREQ(ansi.c_str(), "h\xE9llo\x80");
}

// ---- Overrun check ---------------------------------------------------------------------------------

TEST(DStringOverrun, DestructorDoesNotStopWithoutADebugger) {
  // A caller that filled the whole block through the raw pointer leaves no terminator inside
  // it; destroying the string must still just free the block.
  auto* s = new DString("abc");
  // A negative size changes nothing and simply hands back the writable text pointer.
  char* raw = s->Reserva(-1, false);
  // Fills exactly the capacity, so the terminator is overwritten but nothing past the block is
  // touched.
  std::memset(raw, 'x', static_cast<size_t>(Capacity(*s)));
  delete s;
  // Reaching this line is the test: delete neither threw nor stopped the program.
  SUCCEED();
}

// A string over a borrowed block reads like any other, never frees the block, and moves to a
// block of its own when a change needs more room (the sanitizer checks the frees).
TEST(DStringBorrowed, BorrowedBlocksAreUsedInPlaceAndLeftWithTheirOwner) {
  // Room for the header plus 8 text bytes, aligned for the header's integer fields. It is declared
  // before the strings, so it outlives them when the test ends.
  alignas(8) char memory[DString::kBlockHeaderBytes + 8];
  {
    // Starts with a block of its own, so the switch to borrowed memory has to give that one up.
    DString s("old");
    EXPECT_FALSE(s.OwnsNoBlock());
    char* t = s.UseBorrowedBlock(memory, 8);
    EXPECT_EQ(t, memory + DString::kBlockHeaderBytes);
    EXPECT_TRUE(s.OwnsNoBlock());
    // Writes through the returned pointer; "abc" and its terminator take 4 of the 8 bytes.
    std::strcpy(t, "abc");
    EXPECT_STREQ(s.c_str(), "abc");
    // The borrowed memory was uninitialised, so this shows that a fresh header was written into
    // it.
    EXPECT_EQ(s.GetCodepage(), 65001);
    s = "wxyz";  // fits: written in place
    EXPECT_STREQ(memory + DString::kBlockHeaderBytes, "wxyz");
    // A copy gets its own block instead of sharing the borrowed one, so later changes to s do not
    // reach it.
    DString copy(s);
    EXPECT_FALSE(copy.OwnsNoBlock());
    s << " and a much longer tail";  // moves to a block of its own
    EXPECT_FALSE(s.OwnsNoBlock());
    EXPECT_STREQ(s.c_str(), "wxyz and a much longer tail");
    // Moving away leaves the old text in the borrowed memory as it was.
    EXPECT_STREQ(memory + DString::kBlockHeaderBytes, "wxyz");
    EXPECT_STREQ(copy.c_str(), "wxyz");
  }
  DString other;
  // True also for a string with no block at all, so this alone does not prove that a block is
  // borrowed.
  EXPECT_TRUE(other.OwnsNoBlock());
  other.UseBorrowedBlock(memory, 8);
  // The memory still held "wxyz" from above, so borrowing must reset the text to empty.
  EXPECT_STREQ(other.c_str(), "");
}
