/*
 * Pins the results of UTF-8 decoding and encoding, upper-casing, Arabic letter shaping and code
 * page conversion, mostly as tables of input and expected output run through one parameterized
 * test each. Output buffers are usually filled with a nonzero guard value first, so a write past
 * the capacity or a missing NUL shows up. Calls go either straight to the free functions or
 * through the global ListaCodePagesZarn, whose registered tables answer before the system
 * converter. That list is shared by the whole program, so a test that registers a table must
 * remove it again or later tests would get different results.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "CodePages.h"
#include "DString.h"

namespace {

using Units = std::vector<uint16_t>;
using Bytes = std::vector<unsigned char>;

// Both guards are nonzero, so an element still holding one can be told from a NUL that the code
// under test wrote.
constexpr uint16_t kGuard16 = 0xAAAA;
constexpr unsigned char kGuard8 = 0xAA;

Units ToUnits(const char16_t* p, int n) { return Units(p, p + n); }

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Decodes with an ample buffer; returns the units up to the NUL.
Units DecodeAll(const std::string& bytes) {
  // A byte gives at most one unit, since the longest form turns four bytes into two, so this size
  // always leaves room for the text and its NUL.
  std::vector<char16_t> out(bytes.size() * 2 + 8, kGuard16);
  const int r = Utf8ToWide(bytes.data(), static_cast<int>(bytes.size()), out.data(), static_cast<int>(out.size()));
  EXPECT_GE(r, 0);
  return ToUnits(out.data(), r);
}

// Converts through the registry and measures the result by its NUL instead of the returned count,
// because that count includes the NUL for some pages and not for others. A unit of zero inside the
// text would therefore cut the result short.
Units Convert(int codePage, const std::string& bytes) {
  std::vector<char16_t> out(bytes.size() + 8, kGuard16);
  // The returned count is dropped on purpose: three bytes through a registered table answer 4,
  // while three plain letters through 65001 answer 3.
  ListaCodePagesZarn.MultiByteToWide(codePage, bytes.data(), static_cast<int>(bytes.size()), out.data(),
                                     static_cast<int>(out.size()));
  int n = 0;
  while (out[n]) n++;
  return ToUnits(out.data(), n);
}

// The reverse of Convert. Four bytes per unit is ample for the pages used here, as UTF-8 needs at
// most three for one unit and UTF-16 two.
std::string ConvertBack(int codePage, const std::u16string& text) {
  std::vector<char> out(text.size() * 4 + 8, static_cast<char>(kGuard8));
  const int r = ListaCodePagesZarn.WideToMultiByte(codePage, text.data(), static_cast<int>(text.size()),
                                                   out.data(), static_cast<int>(out.size()));
  // UTF-16 output holds zero bytes: its length is the count; other texts end at their NUL.
  if (codePage == 1200 || codePage == 1201) return std::string(out.data(), r);
  // The bounded search stays inside the buffer even when the conversion wrote no NUL.
  return std::string(out.data(), ::strnlen(out.data(), out.size()));
}

// ---- UTF-8 decoding ------------------------------------------------------------------------

struct DecodeCase {
  // Becomes part of the test's name, so it must be unique in its table and hold only letters,
  // digits and underscores, as GoogleTest requires.
  const char* name;
  std::string bytes;
  // Expected units without the terminating NUL, which the test checks separately.
  Units units;
};

// GoogleTest finds this overload through the argument's type and prints the name in failure
// messages in place of the struct's raw contents.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class Utf8Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, GivesUnitsAndTheSameCountWithoutOutput) {
  const DecodeCase& c = GetParam();
  std::vector<char16_t> out(c.bytes.size() * 2 + 8, kGuard16);
  const int n = static_cast<int>(c.bytes.size());
  const int r = Utf8ToWide(c.bytes.data(), n, out.data(), static_cast<int>(out.size()));
  // Fatal on a mismatch, because r is used below as a length and as an index into the buffer.
  ASSERT_EQ(r, static_cast<int>(c.units.size()));
  EXPECT_EQ(ToUnits(out.data(), r), c.units);
  EXPECT_EQ(out[r], 0) << "NUL after the text";
  // The length query answers what the conversion then needs.
  EXPECT_EQ(Utf8ToWide(c.bytes.data(), n, nullptr, 0), r);
}

// An error takes the longest prefix that could still have become a valid character and gives one
// U+FFFD; decoding resumes at the byte that broke it. So E2 82 28 gives U+FFFD and 0x28, while in
// F4 90 80 80 the 90 cannot follow F4, and all four bytes are errors of their own. Literals are
// split, as in "\x80" "b", because a hex escape would otherwise swallow the letter as another
// digit. The embedded NUL needs an explicit length, since building a string from a plain literal
// stops at the first zero.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Decode,
    ::testing::Values(
        DecodeCase{"Ascii", "Az", {0x41, 0x7A}},
        DecodeCase{"TwoBytes", "\xC3\xA9", {0xE9}},
        DecodeCase{"ThreeBytes", "\xE2\x82\xAC", {0x20AC}},
        DecodeCase{"FourBytesToPair", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
        DecodeCase{"HighestCodePoint", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
        DecodeCase{"TruncatedTwoByte", "\xC3", {0xFFFD}},
        DecodeCase{"BrokenThreeByteResumesAtBreak", "\xE2\x28\xA1", {0xFFFD, 0x28, 0xFFFD}},
        DecodeCase{"SecondContinuationBad", "\xE2\x82\x28", {0xFFFD, 0x28}},
        DecodeCase{"TruncatedThreeByteIsOneError", "\xE2\x82", {0xFFFD}},
        DecodeCase{"ThirdContinuationBad", "\xF0\x9F\x98\x41", {0xFFFD, 0x41}},
        DecodeCase{"StrayContinuation", "a\x80" "b", {0x61, 0xFFFD, 0x62}},
        DecodeCase{"InvalidLeads", "\xF8\xFF", {0xFFFD, 0xFFFD}},
        DecodeCase{"FiveByteFormIsErrorsPerByte", "\xF8\x88\x80\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        DecodeCase{"AboveU10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        DecodeCase{"OverlongFourByte", "\xF0\x80\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        DecodeCase{"ErrorBetweenLetters", "a\xC3" "b", {0x61, 0xFFFD, 0x62}},
        // Overlong forms: the lead and each continuation byte are errors of their own.
        DecodeCase{"OverlongSlashTwoByte", "a\xC0\xAF" "b", {0x61, 0xFFFD, 0xFFFD, 0x62}},
        DecodeCase{"OverlongNulTwoByte", "\xC0\x80", {0xFFFD, 0xFFFD}},
        DecodeCase{"OverlongTwoByteC1", "\xC1\xBF", {0xFFFD, 0xFFFD}},
        DecodeCase{"OverlongSlashThreeByte", "\xE0\x80\xAF", {0xFFFD, 0xFFFD, 0xFFFD}},
        DecodeCase{"OverlongThreeByteHighest", "\xE0\x9F\xBF", {0xFFFD, 0xFFFD, 0xFFFD}},
        DecodeCase{"ShortestThreeByte", "\xE0\xA0\x80", {0x0800}},
        DecodeCase{"OverlongSlashFourByte", "\xF0\x80\x80\xAF", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        DecodeCase{"OverlongFourByteCutShort", "\xF0\x8F\xBF", {0xFFFD, 0xFFFD, 0xFFFD}},
        DecodeCase{"ShortestFourByte", "\xF0\x90\x80\x80", {0xD800, 0xDC00}},
        DecodeCase{"EmbeddedNulCounted", std::string("a\0b", 3), {0x61, 0x00, 0x62}}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

struct DecodeCharCase {
  std::string bytes;
  uint32_t codePoint;
  // Bytes consumed, which is how far a reader moves on. After an error it covers just the bad
  // prefix, so the next byte is decoded afresh.
  int used;
};

void PrintTo(const DecodeCharCase& c, std::ostream* os) { *os << c.bytes.size() << " bytes -> U+" << std::hex << c.codePoint; }

class Utf8DecodeCharTable : public ::testing::TestWithParam<DecodeCharCase> {};

TEST_P(Utf8DecodeCharTable, ReturnsCodePointAndBytesUsed) {
  const DecodeCharCase& c = GetParam();
  // A start value that no row expects, so a decoder that leaves the code point unwritten fails.
  uint32_t cp = 12345;
  EXPECT_EQ(Utf8DecodeChar(c.bytes.data(), static_cast<int>(c.bytes.size()), &cp), c.used);
  EXPECT_EQ(cp, c.codePoint);
}

// Empty input is the one row that uses 0 bytes, so a loop that advances by this count has to test
// for the end itself. F0 9F 98 28 uses 3, because three bytes were a good start, while C0 AF uses
// 1, because C0 can never begin a character.
INSTANTIATE_TEST_SUITE_P(Utf8DecodeChar, Utf8DecodeCharTable,
                         ::testing::Values(DecodeCharCase{"", 0, 0}, DecodeCharCase{"A", 0x41, 1},
                                           DecodeCharCase{"\xC3\xA9", 0xE9, 2}, DecodeCharCase{"\xC3", 0xFFFD, 1},
                                           DecodeCharCase{"\xC3\x41", 0xFFFD, 1},
                                           DecodeCharCase{"\xE2\x28\xA1", 0xFFFD, 1},
                                           DecodeCharCase{"\xE2\x82\x28", 0xFFFD, 2},
                                           DecodeCharCase{"\xF0\x9F\x98\x28", 0xFFFD, 3},
                                           DecodeCharCase{"\xF0\x9F\x98\x80", 0x1F600, 4},
                                           DecodeCharCase{"\xBF", 0xFFFD, 1}, DecodeCharCase{"\xFE", 0xFFFD, 1},
                                           DecodeCharCase{"\xC0\xAF", 0xFFFD, 1},
                                           DecodeCharCase{"\xE0\x80\xAF", 0xFFFD, 1},
                                           DecodeCharCase{"\xF0\x80\x80\xAF", 0xFFFD, 1},
                                           DecodeCharCase{"\xC2\x80", 0x80, 2}));

// Every reader of UTF-8 goes through the one decoder: an overlong spelling of '/' or NUL
// stays an error whichever way the text is read, and length queries agree with the output.
TEST(Utf8Overlong, NoCallerSpellsTheCharacter) {
  // None of these texts contains a zero byte, which lets them pass whole through c_str() into
  // DString below.
  const std::string texts[] = {"a\xC0\xAF" "b", "a\xE0\x80\xAF" "b", "a\xF0\x80\x80\xAF" "b",
                               std::string("a\xC0\x80" "b")};
  for (const std::string& text : texts) {
    SCOPED_TRACE(::testing::PrintToString(ToBytes(text)));
    const int n = static_cast<int>(text.size());
    const int asked = ListaCodePagesZarn.MultiByteToWide(65001, text.data(), n, nullptr, 0);
    // For 65001 the queried length leaves out the NUL, so the buffer needs one unit more.
    std::vector<char16_t> out(static_cast<size_t>(asked) + 1, kGuard16);
    const int r = ListaCodePagesZarn.MultiByteToWide(65001, text.data(), n, out.data(), asked + 1);
    EXPECT_EQ(r, asked);
    const Units units = ToUnits(out.data(), r);
    // Fatal, because front() and back() below need units to be there. For a C0 AF b, four bytes
    // must give four units.
    ASSERT_EQ(units.size(), text.size());  // one error per byte between the letters
    EXPECT_EQ(units.front(), 'a');
    EXPECT_EQ(units.back(), 'b');
    // Written as i + 1 < size instead of i < size - 1, since the unsigned size would wrap around
    // if it were 0.
    for (size_t i = 1; i + 1 < units.size(); i++) EXPECT_EQ(units[i], 0xFFFD) << i;

    // Through DString: conversion to Windows-1252 (by way of UTF-16) neither gives '/' nor
    // ends at a NUL, and upper-casing leaves the bytes of an error alone.
    DString converted(text.c_str());
    converted.ConvertCodepage(1252);
    // A result of -1 means not found: an overlong slash must not turn into a real one on the way
    // to the new page.
    EXPECT_EQ(converted.strchr(0, '/'), -1) << converted.c_str();
    EXPECT_EQ(converted[0], 'a');
    // If the overlong NUL had become a real one, the text would end before b and this last
    // character would differ.
    EXPECT_EQ(converted[converted.Strlen() - 1], 'b');
    DString upper(text.c_str());
    Utf8ToUpper(upper);
    // Only the two letters change. The middle, everything but the first and last byte, must come
    // back byte for byte and not as U+FFFD.
    EXPECT_EQ(ToBytes(upper.c_str()), ToBytes("A" + text.substr(1, text.size() - 2) + "B"));
  }
}

struct CapacityCase {
  const char* name;
  std::string bytes;
  // Size in units given to the decoder; the test allocates four more, so that a write beyond it
  // lands on guards.
  int capacity;
  // Units the whole text needs without its NUL, even when fewer were written. A caller sees a cut
  // by comparing it with the capacity.
  int result;
  Units written;  // what the buffer holds within its capacity (a NUL included when written)
};

void PrintTo(const CapacityCase& c, std::ostream* os) { *os << c.name; }

class Utf8DecodeCapacity : public ::testing::TestWithParam<CapacityCase> {};

TEST_P(Utf8DecodeCapacity, CountsEverythingAndWritesOnlyWhatFits) {
  const CapacityCase& c = GetParam();
  std::vector<char16_t> out(c.capacity + 4, kGuard16);
  EXPECT_EQ(Utf8ToWide(c.bytes.data(), static_cast<int>(c.bytes.size()), out.data(), c.capacity), c.result);
  EXPECT_EQ(ToUnits(out.data(), static_cast<int>(c.written.size())), c.written);
  // Starts right after the expected units, so it covers unused room within the capacity as well as
  // the four extra units.
  for (size_t i = c.written.size(); i < out.size(); i++) EXPECT_EQ(out[i], kGuard16) << "unit " << i;
}

// A surrogate pair is written whole or not at all. With capacity 2, the letter a takes one unit,
// the pair does not fit in the other, and the NUL goes there, while the result still counts 3.
// After such a gap nothing more is written: in the row with b last, b alone would fit in the
// single unit, but that unit gets the NUL. A text that fills the capacity exactly gets no NUL.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8DecodeCapacity,
    ::testing::Values(CapacityCase{"ExactFitNoNul", "ab", 2, 2, {0x61, 0x62}},
                      CapacityCase{"RoomForNul", "ab", 3, 2, {0x61, 0x62, 0}},
                      CapacityCase{"CutText", "abc", 2, 3, {0x61, 0x62}},
                      CapacityCase{"PairNeedsBothUnits", "a\xF0\x9F\x98\x80", 2, 3, {0x61, 0}},
                      CapacityCase{"NothingAfterAPairThatDidNotFit", "\xF0\x9F\x98\x80" "b", 1, 3, {0}},
                      CapacityCase{"PairFits", "\xF0\x9F\x98\x80", 2, 2, {0xD83D, 0xDE00}}),
    [](const ::testing::TestParamInfo<CapacityCase>& info) { return std::string(info.param.name); });

// ---- UTF-8 encoding ------------------------------------------------------------------------

struct EncodeCase {
  const char* name;
  std::u16string units;
  // Expected bytes without the NUL.
  std::string bytes;
};

void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

class Utf8Encode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Utf8Encode, GivesBytes) {
  const EncodeCase& c = GetParam();
  // No unit takes more than three bytes, so the text and its NUL fit even in the longest row.
  std::vector<char> out(c.units.size() * 4 + 4, static_cast<char>(kGuard8));
  const int n = static_cast<int>(c.units.size());
  const int r = WideToUtf8(c.units.data(), n, out.data(), static_cast<int>(out.size()));
  // Fatal, since r then serves as a length and an index.
  ASSERT_EQ(r, static_cast<int>(c.bytes.size()));
  EXPECT_EQ(ToBytes(std::string(out.data(), r)), ToBytes(c.bytes));
  EXPECT_EQ(out[r], 0);
  EXPECT_EQ(WideToUtf8(c.units.data(), n, nullptr, 0), r);
}

// The two halves of a broken pair are treated differently. A high surrogate with no low one after
// it becomes a single '?', and the unit that follows is encoded on its own. A lone low surrogate
// goes through the plain three-byte form, so DE00 gives ED B8 80.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Encode,
    ::testing::Values(EncodeCase{"Ascii", u"A\x7F", "A\x7F"}, EncodeCase{"TwoBytes", u"\x80\x7FF", "\xC2\x80\xDF\xBF"},
                      EncodeCase{"ThreeBytes", u"\x800\x20AC\xFFFF", "\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBF"},
                      EncodeCase{"SurrogatePair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
                      EncodeCase{"HighSurrogateWithoutLow", u"\xD83D" "A", "?A"},
                      EncodeCase{"HighSurrogateAtEnd", u"x\xD83D", "x?"},
                      EncodeCase{"LoneLowSurrogateThreeBytes", u"\xDE00", "\xED\xB8\x80"}),
    [](const ::testing::TestParamInfo<EncodeCase>& info) { return std::string(info.param.name); });

// The parameterized tests run under the name Table/Utf8Encode, so plain tests may share the suite
// name without using its fixture.
TEST(Utf8Encode, WritesOnlyWholeCharactersThatFit) {
  const std::u16string text = u"\xE9\x20AC";  // 2 + 3 bytes
  char out[8];
  std::memset(out, kGuard8, sizeof(out));
  // The first character fills 2 of the 4 bytes and the second needs 3, so it is left out whole and
  // the NUL lands at index 2. The result is still the full length, 2 + 3 = 5.
  EXPECT_EQ(WideToUtf8(text.data(), 2, out, 4), 5);
  EXPECT_EQ(ToBytes(std::string(out, 3)), ToBytes(std::string("\xC3\xA9\0", 3)));
  EXPECT_EQ(static_cast<unsigned char>(out[3]), kGuard8);

  // Filled again, because the call above left its own bytes and NUL in the buffer.
  std::memset(out, kGuard8, sizeof(out));
  EXPECT_EQ(WideToUtf8(text.data(), 2, out, 2), 5);  // no room for the NUL
  EXPECT_EQ(static_cast<unsigned char>(out[2]), kGuard8);
}

TEST(Utf8Encode, PairRoundTrips) {
  char bytes[5];
  ASSERT_EQ(CodepointToUtf8(0x1F600, bytes), 4);
  EXPECT_EQ(ToBytes(std::string(bytes, 4)), ToBytes("\xF0\x9F\x98\x80"));
  EXPECT_EQ(DecodeAll(std::string(bytes, 4)), (Units{0xD83D, 0xDE00}));
  const char16_t pair[] = {0xD83D, 0xDE00};
  char back[8];
  // Here the buffer has room beyond the four bytes, so a NUL is written and the string comparison
  // below can rely on it.
  ASSERT_EQ(WideToUtf8(pair, 2, back, sizeof(back)), 4);
  EXPECT_STREQ(back, "\xF0\x9F\x98\x80");
}

TEST(Utf8Encode, CodepointLengths) {
  // Four bytes are enough because no NUL is added; the returned length alone says where the
  // character ends.
  char out[4];
  EXPECT_EQ(CodepointToUtf8(0x7F, out), 1);
  EXPECT_EQ(CodepointToUtf8(0x80, out), 2);
  EXPECT_EQ(CodepointToUtf8(0xFFFF, out), 3);
  EXPECT_EQ(CodepointToUtf8(0x10000, out), 4);
  // The replacement character takes three bytes, so the length is smaller than for the largest
  // valid code points.
  EXPECT_EQ(CodepointToUtf8(0x110000, out), 3);  // out of range: U+FFFD
  EXPECT_EQ(ToBytes(std::string(out, 3)), ToBytes("\xEF\xBF\xBD"));
}

// ---- Upper-casing --------------------------------------------------------------------------

struct ByteUpperCase {
  unsigned char in;
  // Whether bytes above ASCII are mapped too. Without it 0xE9 stays 0xE9, while a to z still
  // change.
  bool accents;
  unsigned char out;
};

// The casts to int are needed: an unsigned char would be written as a raw character, whatever
// std::hex says.
void PrintTo(const ByteUpperCase& c, std::ostream* os) {
  *os << std::hex << "0x" << int(c.in) << (c.accents ? " accents" : "") << " -> 0x" << int(c.out);
}

class CodePageUpperLatin1 : public ::testing::TestWithParam<ByteUpperCase> {};
TEST_P(CodePageUpperLatin1, MapsByte) {
  EXPECT_EQ(ToUpperLatin1(GetParam().in, GetParam().accents), GetParam().out) << std::hex << int(GetParam().in);
}
// Most accented letters lie 0x20 above their capitals, as 0xE9 - 0x20 = 0xC9. The rows pin the
// exceptions: 0xF7 is the division sign and must not become the multiplication sign at 0xD7, 0xFF
// goes to 0x9F, and 0x9A, 0x9C and 0x9E go down by 0x10. 0xDF and 0xB5 have no capital in this
// page and stay.
INSTANTIATE_TEST_SUITE_P(
    Table, CodePageUpperLatin1,
    ::testing::Values(ByteUpperCase{'a', false, 'A'}, ByteUpperCase{'z', true, 'Z'}, ByteUpperCase{'A', true, 'A'},
                      ByteUpperCase{'1', true, '1'}, ByteUpperCase{0xE9, true, 0xC9}, ByteUpperCase{0xE9, false, 0xE9},
                      ByteUpperCase{0xE0, true, 0xC0}, ByteUpperCase{0xF6, true, 0xD6}, ByteUpperCase{0xF7, true, 0xF7},
                      ByteUpperCase{0xF8, true, 0xD8}, ByteUpperCase{0xFE, true, 0xDE}, ByteUpperCase{0xFF, true, 0x9F},
                      ByteUpperCase{0x9A, true, 0x8A}, ByteUpperCase{0x9C, true, 0x8C}, ByteUpperCase{0x9E, true, 0x8E},
                      ByteUpperCase{0xDF, true, 0xDF}, ByteUpperCase{0xC9, true, 0xC9}, ByteUpperCase{0xB5, true, 0xB5}));

class CodePageUpperTurkish : public ::testing::TestWithParam<ByteUpperCase> {};
TEST_P(CodePageUpperTurkish, MapsByte) {
  EXPECT_EQ(ToUpperTurkish(GetParam().in, GetParam().accents), GetParam().out) << std::hex << int(GetParam().in);
}
// 0xFD, the dotless i, becomes the ASCII I, so two different bytes lead to the same capital.
// Unlike in the Latin-1 mapping, 0xE7 and 0xE9 stay even with accents on.
INSTANTIATE_TEST_SUITE_P(Table, CodePageUpperTurkish,
                         ::testing::Values(ByteUpperCase{'i', true, 'I'}, ByteUpperCase{'q', false, 'Q'},
                                           ByteUpperCase{0xF0, true, 0xD0}, ByteUpperCase{0xFD, true, 0x49}, ByteUpperCase{0xFD, false, 0xFD},
                                           ByteUpperCase{0xFE, true, 0xDE}, ByteUpperCase{0xF0, false, 0xF0},
                                           ByteUpperCase{0xE7, true, 0xE7}, ByteUpperCase{0xE9, true, 0xE9}));

struct UnicodeUpperCase {
  uint32_t in;
  uint32_t out;
};

void PrintTo(const UnicodeUpperCase& c, std::ostream* os) { *os << std::hex << "U+" << c.in << " -> U+" << c.out; }

class CodePageUpperUnicode : public ::testing::TestWithParam<UnicodeUpperCase> {};
TEST_P(CodePageUpperUnicode, MapsCodePoint) {
  EXPECT_EQ(ToUpperUnicode(GetParam().in), GetParam().out) << std::hex << "U+" << GetParam().in;
}
// No single offset works here. In some runs the odd code point is the small letter (0x101 to
// 0x100), in others the even one (0x13A to 0x139), and the change of parity happens around 0x138
// and 0x149, which stay. Other rows leave their block, such as 0xFF to 0x178 or 0x180 to 0x243.
// Rows such as 0x1C6, 0x24F and 0x430 fix that these come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, CodePageUpperUnicode,
    ::testing::Values(
        UnicodeUpperCase{'a', 'A'}, UnicodeUpperCase{'Z', 'Z'}, UnicodeUpperCase{0xE9, 0xC9},
        UnicodeUpperCase{0xF7, 0xF7}, UnicodeUpperCase{0xFF, 0x178}, UnicodeUpperCase{0xB5, 0xB5},
        UnicodeUpperCase{0xDF, 0xDF}, UnicodeUpperCase{0x101, 0x100}, UnicodeUpperCase{0x100, 0x100},
        UnicodeUpperCase{0x12F, 0x12E}, UnicodeUpperCase{0x130, 0x130}, UnicodeUpperCase{0x131, 'I'},
        UnicodeUpperCase{0x137, 0x136}, UnicodeUpperCase{0x138, 0x138}, UnicodeUpperCase{0x13A, 0x139},
        UnicodeUpperCase{0x148, 0x147}, UnicodeUpperCase{0x149, 0x149}, UnicodeUpperCase{0x14B, 0x14A},
        UnicodeUpperCase{0x177, 0x176}, UnicodeUpperCase{0x178, 0x178}, UnicodeUpperCase{0x17A, 0x179},
        UnicodeUpperCase{0x17E, 0x17D}, UnicodeUpperCase{0x17F, 'S'}, UnicodeUpperCase{0x180, 0x243},
        UnicodeUpperCase{0x195, 0x1F6}, UnicodeUpperCase{0x19A, 0x23D}, UnicodeUpperCase{0x19E, 0x220},
        UnicodeUpperCase{0x1B0, 0x1AF}, UnicodeUpperCase{0x1BD, 0x1BC}, UnicodeUpperCase{0x181, 0x181},
        UnicodeUpperCase{0x1C6, 0x1C6}, UnicodeUpperCase{0x24F, 0x24F}, UnicodeUpperCase{0x260, 0x193},
        UnicodeUpperCase{0x268, 0x197}, UnicodeUpperCase{0x275, 0x19F}, UnicodeUpperCase{0x288, 0x1AE},
        UnicodeUpperCase{0x28B, 0x1B2}, UnicodeUpperCase{0x430, 0x430}, UnicodeUpperCase{0x1F600, 0x1F600}));

struct TextUpperCase {
  const char* name;
  std::string in;
  std::string out;
};

void PrintTo(const TextUpperCase& c, std::ostream* os) { *os << c.name; }

class Utf8Upper : public ::testing::TestWithParam<TextUpperCase> {};
TEST_P(Utf8Upper, UpperCasesInPlace) {
  DString s(GetParam().in.c_str());
  Utf8ToUpper(s);
  EXPECT_EQ(ToBytes(s.c_str()), ToBytes(GetParam().out));
  // Guards against leftovers: when a capital is shorter than its small letter, the text must also
  // lose the spare bytes at its end.
  EXPECT_EQ(s.Strlen(), static_cast<int>(GetParam().out.size()));
}
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Upper,
    ::testing::Values(TextUpperCase{"Empty", "", ""}, TextUpperCase{"Ascii", "abc-XYZ 1", "ABC-XYZ 1"},
                      TextUpperCase{"YDiaeresisSameLength", "\xC3\xBF", "\xC5\xB8"},
                      TextUpperCase{"DotlessIShrinks", "\xC4\xB1x", "IX"},
                      TextUpperCase{"SeveralShrinks", "a\xC4\xB1" "b\xC5\xBF" "c", "AIBSC"},
                      TextUpperCase{"AccentsAndSharpS", "stra\xC3\x9F" "e \xC3\xA9t\xC3\xA9", "STRA\xC3\x9F" "E \xC3\x89T\xC3\x89"},
                      TextUpperCase{"ExtendedB", "\xC6\x80\xC9\xA0", "\xC9\x83\xC6\x93"},
                      TextUpperCase{"UnmappedStays", "\xC7\x86\xD0\xB0", "\xC7\x86\xD0\xB0"},
                      TextUpperCase{"MalformedBytesKept", "a\xC3", "A\xC3"},
                      TextUpperCase{"StrayContinuationKept", "\x80z\xE2\x28", "\x80Z\xE2\x28"}),
    [](const ::testing::TestParamInfo<TextUpperCase>& info) { return std::string(info.param.name); });

struct PageUpperCase {
  const char* name;
  int codePage;
  bool accents;
  std::string in;
  std::string out;
};

void PrintTo(const PageUpperCase& c, std::ostream* os) { *os << c.name; }

class CodePageUpper : public ::testing::TestWithParam<PageUpperCase> {};
TEST_P(CodePageUpper, ByCodePage) {
  const PageUpperCase& c = GetParam();
  DString s(c.in.c_str());
  ListaCodePagesZarn.ToUpper(s, c.codePage, c.accents);
  EXPECT_EQ(ToBytes(s.c_str()), ToBytes(c.out));
}
// Page 0 behaves like 1252, and -1 like UTF-8. The accents flag matters only for some pages: 1255
// and 1256 change ASCII alone although it is set, and 65001 maps the accented letter although it
// is not.
INSTANTIATE_TEST_SUITE_P(
    Table, CodePageUpper,
    ::testing::Values(PageUpperCase{"Latin1Accents", 1252, true, "\xE9t\xE9\xFE", "\xC9T\xC9\xDE"},
                      PageUpperCase{"Latin1NoAccents", 1252, false, "\xE9t\xE9", "\xE9T\xE9"},
                      PageUpperCase{"AnsiCodePageZero", 0, true, "\xE9", "\xC9"},
                      PageUpperCase{"Turkish", 1254, true, "\xF0\xFD\xE9i", "\xD0I\xE9I"},
                      PageUpperCase{"HebrewAsciiOnly", 1255, true, "a\xE9", "A\xE9"},
                      PageUpperCase{"ArabicAsciiOnly", 1256, true, "b\xE9", "B\xE9"},
                      PageUpperCase{"Utf8", 65001, false, "\xC4\xB1\xC3\xA9", "I\xC3\x89"},
                      PageUpperCase{"DefaultSpelling", -1, false, "\xC3\xA9", "\xC3\x89"}),
    [](const ::testing::TestParamInfo<PageUpperCase>& info) { return std::string(info.param.name); });

// ---- Arabic --------------------------------------------------------------------------------

struct ShapeCase {
  const char* name;
  Units in;
  Units out;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

// Builds the UTF-8 input for a row written as units. Returning through a char pointer ends the
// text at its first NUL, so rows cannot contain a zero unit; the extra byte keeps room for that
// NUL.
std::string Utf8Of(const Units& units) {
  std::u16string text(units.begin(), units.end());
  std::vector<char> out(text.size() * 4 + 1);
  WideToUtf8(text.data(), static_cast<int>(text.size()), out.data(), static_cast<int>(out.size()));
  return out.data();
}

class ArabicShaping : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ArabicShaping, Utf8ToWideShapesLetters) {
  // Goes through the registry with page 65001, so it shows that shaping is part of the page
  // conversion; ArabicForms calls ArabicShape directly.
  EXPECT_EQ(Convert(65001, Utf8Of(GetParam().in)), GetParam().out);
}

// A letter's form depends on whether its neighbours join. Lam before alef takes its initial form
// FEDF and alef its final form FE8E, as two units and not one ligature. Dal, alef and reh join
// only to the letter before them, so in a row of the three each stays isolated. Letters that
// arrive already shaped are shaped again by their new context: isolated FEDD and FE8D come out as
// FEDF and FE8E.
INSTANTIATE_TEST_SUITE_P(
    Table, ArabicShaping,
    ::testing::Values(
        ShapeCase{"LamAlef", {0x0644, 0x0627}, {0xFEDF, 0xFE8E}},
        ShapeCase{"LoneAlefBetweenSpaces", {0x20, 0x0627, 0x20}, {0x20, 0xFE8D, 0x20}},
        ShapeCase{"BehYehTeh", {0x0628, 0x064A, 0x062A}, {0xFE91, 0xFEF4, 0xFE96}},
        ShapeCase{"RightJoinersBreakTheWord", {0x062F, 0x0627, 0x0631}, {0xFEA9, 0xFE8D, 0xFEAD}},
        ShapeCase{"TehMarbutaMedialUsesIsolated", {0x0628, 0x0629, 0x0628}, {0xFE91, 0xFE93, 0xFE8F}},
        ShapeCase{"AlefMaksuraInitial", {0x0649, 0x0628}, {0xFBE8, 0xFE8F}},
        ShapeCase{"HamzaNeverJoins", {0x0628, 0x0621, 0x0628}, {0xFE8F, 0xFE80, 0xFE8F}},
        ShapeCase{"PresentationFormsAreReshaped", {0xFEDD, 0xFE8D}, {0xFEDF, 0xFE8E}},
        ShapeCase{"LatinUntouched", {0x41, 0xE9}, {0x41, 0xE9}}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// Forms from the Unicode charts for a few letters: isolated, final, initial, medial.
struct FormsCase {
  uint16_t letter;
  // The forms expected at each position, not necessarily four different ones: a letter without its
  // own form there repeats another, as alef does with its isolated form at the start.
  uint16_t isolated, final_, initial, medial;
};

void PrintTo(const FormsCase& c, std::ostream* os) { *os << std::hex << "U+" << c.letter; }

class ArabicForms : public ::testing::TestWithParam<FormsCase> {};

TEST_P(ArabicForms, EachPositionGivesItsFormAndMapsBack) {
  const FormsCase& c = GetParam();
  const uint16_t beh = 0x0628;  // joins on both sides
  // Takes the units by value and copies them into a string, because ArabicShape changes its buffer
  // in place.
  auto shape = [](Units u) {
    std::u16string t(u.begin(), u.end());
    ArabicShape(&t[0], static_cast<int>(t.size()));
    return Units(t.begin(), t.end());
  };
  // Beh as a neighbour creates each position: nothing around the letter, beh before, beh after,
  // and beh on both sides. The index picks the tested letter out of the result.
  EXPECT_EQ(shape({c.letter})[0], c.isolated);
  EXPECT_EQ(shape({beh, c.letter})[1], c.final_);
  EXPECT_EQ(shape({c.letter, beh})[0], c.initial);
  EXPECT_EQ(shape({beh, c.letter, beh})[1], c.medial);
  std::u16string forms = {c.isolated, c.final_, c.initial, c.medial};
  ArabicPresentationToBase(&forms[0], 4);
  // The parentheses matter: this is four copies of the letter, while braces would make a list of
  // the two values 4 and the letter.
  EXPECT_EQ(Units(forms.begin(), forms.end()), Units(4, c.letter));
}

// Hamza keeps one form everywhere, and 0x0629 uses its isolated form in the middle of a word. The
// initial and medial forms of 0x0649 are FBE8 and FBE9, far from the other forms, so mapping back
// cannot rely on the range from FE80 to FEF4 alone.
INSTANTIATE_TEST_SUITE_P(Table, ArabicForms,
                         ::testing::Values(FormsCase{0x0621, 0xFE80, 0xFE80, 0xFE80, 0xFE80},
                                           FormsCase{0x0622, 0xFE81, 0xFE82, 0xFE81, 0xFE82},
                                           FormsCase{0x0626, 0xFE89, 0xFE8A, 0xFE8B, 0xFE8C},
                                           FormsCase{0x0627, 0xFE8D, 0xFE8E, 0xFE8D, 0xFE8E},
                                           FormsCase{0x0628, 0xFE8F, 0xFE90, 0xFE91, 0xFE92},
                                           FormsCase{0x0629, 0xFE93, 0xFE94, 0xFE93, 0xFE93},
                                           FormsCase{0x062F, 0xFEA9, 0xFEAA, 0xFEA9, 0xFEAA},
                                           FormsCase{0x0639, 0xFEC9, 0xFECA, 0xFECB, 0xFECC},
                                           FormsCase{0x063A, 0xFECD, 0xFECE, 0xFECF, 0xFED0},
                                           FormsCase{0x0641, 0xFED1, 0xFED2, 0xFED3, 0xFED4},
                                           FormsCase{0x0644, 0xFEDD, 0xFEDE, 0xFEDF, 0xFEE0},
                                           FormsCase{0x0648, 0xFEED, 0xFEEE, 0xFEED, 0xFEEE},
                                           FormsCase{0x0649, 0xFEEF, 0xFEF0, 0xFBE8, 0xFBE9},
                                           FormsCase{0x064A, 0xFEF1, 0xFEF2, 0xFEF3, 0xFEF4}));

TEST(ArabicForms, EveryPresentationFormMapsToALetterOfTheTable) {
  for (char16_t u = 0xFE80; u <= 0xFEF4; u++) {
    char16_t c = u;
    ArabicPresentationToBase(&c, 1);
    // The letters are not contiguous: 0x063B to 0x0640 lie between the two ranges and no form may
    // map there.
    const bool letter = (c >= 0x0621 && c <= 0x063A) || (c >= 0x0641 && c <= 0x064A);
    EXPECT_TRUE(letter) << std::hex << "U+" << int(u) << " -> U+" << int(c);
  }
  // Edges of the range: FE7F and FEF5 lie just outside it and must stay, as must a Latin letter
  // and a letter already in its base form.
  std::u16string others = u"A\xFEF5\xFE7F\x0644";
  ArabicPresentationToBase(&others[0], 4);
  EXPECT_EQ(others, u"A\xFEF5\xFE7F\x0644");
}

TEST(ArabicForms, JoiningClassesHaveTheirSizes) {
  int dual = 0, right = 0;
  for (char16_t c = 0x0600; c < 0x0700; c++) {
    // Adds the boolean result as 0 or 1, so the totals below change as soon as a letter in this
    // block joins or leaves a class.
    dual += IsArabicDualJoining(c);
    right += IsArabicRightJoining(c);
    // No letter may be in both classes, since one joins on both sides and the other only to the
    // letter before.
    EXPECT_FALSE(IsArabicDualJoining(c) && IsArabicRightJoining(c));
  }
  EXPECT_EQ(dual, 22);
  EXPECT_EQ(right, 12);
}

// ---- Fallbacks and the system converter ----------------------------------------------------

TEST(CodePageFallback, ByteToWideZeroExtendsAndRespectsTheBuffer) {
  char16_t out[4] = {kGuard16, kGuard16, kGuard16, kGuard16};
  // The count includes the NUL, unlike that of Utf8ToWide: 2 bytes answer 3 even though a buffer
  // of 2 has no room for it. 0xE9 must become 0x00E9; extending a signed char would give 0xFFE9.
  EXPECT_EQ(TListaCodePagesZarn::ByteToWideFallback("\xE9" "a", 2, out, 2), 3);
  EXPECT_EQ(ToUnits(out, 3), (Units{0xE9, 0x61, kGuard16}));  // no room for the NUL
  // Too small for the text itself, which is reported as 0 and not as the length needed; that takes
  // a query with a null buffer.
  EXPECT_EQ(TListaCodePagesZarn::ByteToWideFallback("\xE9" "a", 2, out, 1), 0);
  EXPECT_EQ(TListaCodePagesZarn::ByteToWideFallback("\xE9" "a", 2, nullptr, 0), 3);
  // A length of -1 means up to the NUL, so three letters answer 4.
  EXPECT_EQ(TListaCodePagesZarn::ByteToWideFallback("xyz", -1, out, 4), 4);
  EXPECT_EQ(ToUnits(out, 4), (Units{'x', 'y', 'z', 0}));
}

TEST(CodePageFallback, WideToByteTakesTheLowByte) {
  char out[6];
  std::memset(out, kGuard8, sizeof(out));
  EXPECT_EQ(TListaCodePagesZarn::WideToByteFallback(u"A\x0100\x0141", 3, out, 4), 4);
  // U+0141 keeps its low byte 0x41 and so becomes A. The low byte of U+0100 is 0, which would end
  // the text early, so it comes out as '?'.
  EXPECT_EQ(ToBytes(std::string(out, 4)), ToBytes(std::string("A?A\0", 4)));
  EXPECT_EQ(TListaCodePagesZarn::WideToByteFallback(u"AB", 2, out, 1), 0);
  EXPECT_EQ(TListaCodePagesZarn::WideToByteFallback(u"AB", 2, nullptr, 0), 3);
}

struct SystemCase {
  const char* name;
  int codePage;
  std::string bytes;
  Units units;
};

void PrintTo(const SystemCase& c, std::ostream* os) { *os << c.name; }

class CodePageSystem : public ::testing::TestWithParam<SystemCase> {};

TEST_P(CodePageSystem, ConvertsBothWays) {
  const SystemCase& c = GetParam();
  EXPECT_EQ(Convert(c.codePage, c.bytes), c.units);
  // The way back must give the very same bytes, so a row fits here only if its conversion loses
  // nothing.
  EXPECT_EQ(ToBytes(ConvertBack(c.codePage, std::u16string(c.units.begin(), c.units.end()))), ToBytes(c.bytes));
}

// Pages 0 and 1 answer like 1252, where 0x80 is U+20AC. The unassigned bytes 0x81 and 0x9D map to
// the code points of the same value, so they survive both ways. UTF-16 passes a lone surrogate
// through unchanged. Page numbers the system does not know, negative or huge, fall back to one
// unit per byte. The rows for 0 and 1252 hold only while no table is registered for 1252.
INSTANTIATE_TEST_SUITE_P(
    Table, CodePageSystem,
    ::testing::Values(SystemCase{"AnsiZero", 0, "\x80\xE9", {0x20AC, 0xE9}},
                      SystemCase{"AnsiOne", 1, "\x80\xE9", {0x20AC, 0xE9}},
                      SystemCase{"Windows1252HolesRoundTrip", 1252, "\x81\x9D", {0x81, 0x9D}},
                      SystemCase{"Cyrillic1251", 1251, "\xC0\xFF", {0x0410, 0x044F}},
                      SystemCase{"Iso8859_5", 28595, "\xB0", {0x0410}},
                      SystemCase{"Iso8859_15", 28605, "\xA4", {0x20AC}},
                      SystemCase{"ShiftJis932", 932, "\x82\xA0", {0x3042}},
                      SystemCase{"Utf16LE", 1200, std::string("A\0\x3D\xD8", 4), {0x41, 0xD83D}},
                      SystemCase{"Utf16BE", 1201, std::string("\0A\xD8\x3D", 4), {0x41, 0xD83D}},
                      SystemCase{"UnknownFallsToBytes", 12345, "\xE9z", {0xE9, 'z'}},
                      SystemCase{"NegativeFallsToBytes", -7, "\xE9", {0xE9}},
                      SystemCase{"HugeFallsToBytes", 2000000000, "\xE9", {0xE9}}),
    [](const ::testing::TestParamInfo<SystemCase>& info) { return std::string(info.param.name); });

TEST(CodePageSystem, UnmappableAndBrokenInputAreReplaced) {
  EXPECT_EQ(ConvertBack(1252, u"a\x0100" "b"), "a?b");
  EXPECT_EQ(ConvertBack(1252, u"\xD83D\xDE00"), "?");  // a pair counts as one character
  EXPECT_EQ(Convert(932, "\x82"), (Units{0xFFFD}));    // a lead byte cut off by the end
  // Three bytes make one whole unit and a spare byte, which becomes U+FFFD.
  EXPECT_EQ(Convert(1200, std::string("A\0B", 3)), (Units{'A', 0xFFFD}));
}

TEST(CodePageSystem, EmptyTextWritesAnEmptyString) {
  char16_t wide[2] = {kGuard16, kGuard16};
  // Length 0 wins over the x in the text: only the NUL is written, and it is the 1 that is
  // counted.
  EXPECT_EQ(ListaCodePagesZarn.MultiByteToWide(1252, "x", 0, wide, 2), 1);
  EXPECT_EQ(wide[0], 0);
  char bytes[2] = {'x', 'x'};
  EXPECT_EQ(ListaCodePagesZarn.WideToMultiByte(65001, u"x", 0, bytes, 2), 1);
  EXPECT_EQ(bytes[0], 0);
}

TEST(CodePageSystem, NeverWritesPastTheBuffer) {
  // Each case: code page and text; the conversion gets a buffer one unit too short for the
  // text and its NUL, then one exactly as long as the text.
  const int pages[] = {0, 1252, 932, 1200, 65001, 12345};
  for (int page : pages) {
    const std::string text = "ab\xE9";
    for (int size : {2, 3}) {
      std::vector<char16_t> out(size + 2, kGuard16);
      // The result is ignored because pages may answer a short buffer differently; what counts is
      // that the two guards after it survive.
      ListaCodePagesZarn.MultiByteToWide(page, text.data(), 3, out.data(), size);
      EXPECT_EQ(out[size], kGuard16) << "page " << page << " size " << size;
      EXPECT_EQ(out[size + 1], kGuard16);
    }
    // Four units that need more than four bytes in some pages: UTF-8 takes 1 + 1 + 2 + 3 = 7 and
    // UTF-16 takes 8, so both sizes cut these texts.
    const std::u16string wide = u"ab\x00E9\x4E00";
    for (int size : {3, 4}) {
      std::vector<char> out(size + 2, static_cast<char>(kGuard8));
      ListaCodePagesZarn.WideToMultiByte(page, wide.data(), 4, out.data(), size);
      EXPECT_EQ(static_cast<unsigned char>(out[size]), kGuard8) << "page " << page << " size " << size;
      EXPECT_EQ(static_cast<unsigned char>(out[size + 1]), kGuard8);
    }
  }
}

// ---- Registry and table conversions --------------------------------------------------------

// Registers test tables for the length of one test and removes them afterwards.
class CodePageRegistry : public ::testing::Test {
 protected:
  static constexpr int kPlainPage = 60001;
  static constexpr int kArabicPage = 60005;

  void TearDown() override {
    // Runs from the last index down, so that removing an entry does not shift those still to be
    // visited.
    for (int i = ListaCodePagesZarn.Count() - 1; i >= 0; i--) {
      const int cp = ListaCodePagesZarn.Get(i)->codePage;
      // 1252 is included because one test registers a table for it; left behind, it would answer
      // for pages 0 and 1252 in place of the system converter and break the rows that expect
      // Windows-1252.
      if (cp == kPlainPage || cp == kArabicPage || cp == 1252) ListaCodePagesZarn.RemoveAndDelete(i);
    }
  }

  // Bytes 0xC0..0xDF are the Cyrillic capitals U+0410..U+042F, 0xE0..0xFF the small letters;
  // the upper-case map turns small into capital.
  static std::unique_ptr<TCodePageZarn> PlainTable(int codePage) {
    auto t = std::make_unique<TCodePageZarn>();
    t->codePage = codePage;
    t->mode = 1;
    // Tables hold only the upper half of the page, indexed by byte minus 0x80; ASCII bytes pass
    // without a table. Byte 0xC1 sits at index 0x41 and gives 0x0410 + 1 = 0x0411.
    for (int b = 0xC0; b <= 0xFF; b++) t->tables[0][b - 0x80] = static_cast<uint16_t>(0x0410 + (b - 0xC0));
    // Maps 0xE0 to 0xC0 and leaves everything below 0xE0 alone, ASCII small letters too, which
    // shows later that the map is used by itself.
    for (int b = 0; b < 256; b++) t->upperMap[b] = static_cast<uint8_t>(b >= 0xE0 ? b - 0x20 : b);
    return t;
  }

  // Byte 0xC1 beh, 0xC2 alef, 0xC3 lam, with their contextual forms in tables 1 to 4.
  static std::unique_ptr<TCodePageZarn> ArabicTable() {
    auto t = std::make_unique<TCodePageZarn>();
    t->codePage = kArabicPage;
    t->mode = 5;
    // Each row holds the base letter, then its isolated, initial, medial and final forms, which is
    // the order of tables 0 to 4. FormsCase lists the final form earlier. Alef does not join
    // forward, so its initial form repeats the isolated one and its medial form the final one.
    const uint16_t rows[3][5] = {{0x0628, 0xFE8F, 0xFE91, 0xFE92, 0xFE90},
                                 {0x0627, 0xFE8D, 0xFE8D, 0xFE8E, 0xFE8E},
                                 {0x0644, 0xFEDD, 0xFEDF, 0xFEE0, 0xFEDE}};
    // The row chooses the byte, 0xC1 + r at index 0x41 + r, and the column chooses the table.
    for (int r = 0; r < 3; r++)
      for (int k = 0; k < 5; k++) t->tables[k][0x41 + r] = rows[r][k];
    return t;
  }
};

TEST_F(CodePageRegistry, LookupSeesATableRegisteredAfterAMiss) {
  // The miss itself is cached as -1, so Add has to make that entry invalid; otherwise the lookup
  // after it would keep answering -1.
  EXPECT_EQ(ListaCodePagesZarn.FindCodepage(kPlainPage), -1);
  EXPECT_EQ(ListaCodePagesZarn.CachedCodePage(), kPlainPage);
  EXPECT_EQ(ListaCodePagesZarn.CachedIndex(), -1);
  const int index = ListaCodePagesZarn.Add(*PlainTable(kPlainPage));
  EXPECT_EQ(ListaCodePagesZarn.FindCodepage(kPlainPage), index);
  EXPECT_EQ(ListaCodePagesZarn.FindCodepage(kPlainPage), index);  // from the cache
  EXPECT_EQ(ListaCodePagesZarn.CachedIndex(), index);
}

TEST_F(CodePageRegistry, CodePageZeroIsLookedUpAs1252) {
  // Looked up before the table exists, so a miss for 1252 is in the cache when Add runs, and the
  // cache key shows that 0 was translated first.
  ListaCodePagesZarn.FindCodepage(0);
  EXPECT_EQ(ListaCodePagesZarn.CachedCodePage(), 1252);
  const int index = ListaCodePagesZarn.Add(*PlainTable(1252));
  EXPECT_EQ(ListaCodePagesZarn.FindCodepage(0), index);
  // A registered table answers before the system converter, for 0 and 1252 alike.
  EXPECT_EQ(Convert(0, "\xC0"), (Units{0x0410}));
  EXPECT_EQ(Convert(1252, "\xC0"), (Units{0x0410}));
}

TEST_F(CodePageRegistry, Mode1ConvertsThroughTable0) {
  ListaCodePagesZarn.Add(*PlainTable(kPlainPage));
  char16_t out[8];
  // Three bytes answer 4, because table conversions count the NUL.
  EXPECT_EQ(ListaCodePagesZarn.MultiByteToWide(kPlainPage, "a\xC1\xE0", 3, out, 8), 4);
  EXPECT_EQ(ToUnits(out, 4), (Units{'a', 0x0411, 0x0430, 0}));
  // U+4E00 is in no table of this page and comes out as '?'.
  EXPECT_EQ(ConvertBack(kPlainPage, u"a\x0411\x0430\x4E00"), "a\xC1\xE0?");
  DString s("b\xE0\xC0");
  // The page's own map applies even though accents are off: 0xE0 becomes 0xC0, while b stays small
  // because the map leaves it alone.
  ListaCodePagesZarn.ToUpper(s, kPlainPage, false);
  EXPECT_EQ(ToBytes(s.c_str()), ToBytes("b\xC0\xC0"));  // the table's map alone, ASCII included
}

TEST_F(CodePageRegistry, WideToByteLastMatchWins) {
  auto t = PlainTable(kPlainPage);
  // Index 0x10 is byte 0x90, so two bytes now give the same character and the later one has to
  // win.
  t->tables[0][0x10] = 0x0410;  // byte 0x90 also gives U+0410 (0xC0 comes later)
  char out[4];
  EXPECT_EQ(t->WideToByte(u"\x0410", 1, out, 4), 2);
  EXPECT_EQ(static_cast<unsigned char>(out[0]), 0xC0);
  // The search has to reach index 0x7F, the end of the table, or 0xC0 would still be the answer.
  t->tables[0][0x7F] = 0x0410;  // byte 0xFF, the last entry
  t->WideToByte(u"\x0410", 1, out, 4);
  EXPECT_EQ(static_cast<unsigned char>(out[0]), 0xFF);
}

TEST_F(CodePageRegistry, TableConversionsRespectTheBuffer) {
  auto t = PlainTable(kPlainPage);
  char16_t wide[4] = {kGuard16, kGuard16, kGuard16, kGuard16};
  EXPECT_EQ(t->ByteToWide("\xC0\xC1", 2, wide, 1), 0);
  // The count is 3 with the NUL, although only the two units fit and the guard after them stays.
  EXPECT_EQ(t->ByteToWide("\xC0\xC1", 2, wide, 2), 3);
  EXPECT_EQ(ToUnits(wide, 3), (Units{0x0410, 0x0411, kGuard16}));
  EXPECT_EQ(t->ByteToWide("\xC0\xC1", -1, nullptr, 0), 3);
  char bytes[4];
  std::memset(bytes, kGuard8, sizeof(bytes));
  EXPECT_EQ(t->WideToByte(u"\x0410\x0411", 2, bytes, 1), 0);
  // Here the two directions differ: without room for the NUL, WideToByte answers 2 where
  // ByteToWide answers 3. Only its length query below includes the NUL.
  EXPECT_EQ(t->WideToByte(u"\x0410\x0411", 2, bytes, 2), 2);
  EXPECT_EQ(static_cast<unsigned char>(bytes[2]), kGuard8);
  EXPECT_EQ(t->WideToByte(u"\x0410\x0411", -1, nullptr, 0), 3);
}

TEST_F(CodePageRegistry, Mode5TakesContextualForms) {
  // With this table present the page's own forms are used, chosen by the neighbours of each byte:
  // C3 followed by C2 takes lam from table 2, the initial forms, and alef from table 4, the final
  // ones.
  ListaCodePagesZarn.Add(*ArabicTable());
  EXPECT_EQ(Convert(kArabicPage, "\xC3\xC2"), (Units{0xFEDF, 0xFE8E}));                // lam alef
  EXPECT_EQ(Convert(kArabicPage, "\xC1\xC1\xC1"), (Units{0xFE91, 0xFE92, 0xFE90}));    // beh x3
  EXPECT_EQ(Convert(kArabicPage, " \xC2 "), (Units{' ', 0xFE8D, ' '}));                // lone alef
  EXPECT_EQ(Convert(kArabicPage, "\xC2\xC1"), (Units{0xFE8D, 0xFE8F}));                // alef does not join forward
  // Mode 5 searches all five tables when converting back.
  EXPECT_EQ(ConvertBack(kArabicPage, u"\xFE92\x0644\xFE8E"), "\xC1\xC3\xC2");
}

TEST_F(CodePageRegistry, BadModeStaysInsideTheTables) {
  auto t = PlainTable(kPlainPage);
  // The mode decides how many tables are searched when converting back, so a value above five must
  // not lead past the last one.
  t->mode = 1000;
  char out[2];
  EXPECT_EQ(t->WideToByte(u"\x0411", 1, out, 2), 2);
  EXPECT_EQ(static_cast<unsigned char>(out[0]), 0xC1);
  // A negative mode must still search table 0: 0x0411 is found there as byte 0xC1, just as with
  // the oversized mode.
  t->mode = -3;
  EXPECT_EQ(t->WideToByte(u"\x0411", 1, out, 2), 2);
  EXPECT_EQ(static_cast<unsigned char>(out[0]), 0xC1);
}

}  // namespace
