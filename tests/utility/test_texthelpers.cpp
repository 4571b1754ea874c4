/*
 * Checks the trimming, splitting, joining, searching and lower-casing helpers against small
 * tables. Where a helper exists for both std::string and DString, the same row usually goes
 * through both, so the two overloads cannot drift apart unnoticed. Each loop puts its row into a
 * SCOPED_TRACE, which tells a failing row from its neighbours.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextHelpers.h"

namespace {

// Turns DString parts into std::string, so one expected list serves both overloads of the split
// functions and failures print readable text.
std::vector<std::string> Texts(const std::vector<DString>& parts) {
  std::vector<std::string> out;
  for (const DString& p : parts) out.emplace_back(p.c_str());
  return out;
}

using Parts = std::vector<std::string>;

// Blanks are spaces and tabs only: line ends are content.
TEST(TextHelpers, TrimmedRemovesSpacesAndTabsOnly) {
  struct Case {
    std::string text, trimmed;
  };
  const Case cases[] = {
      {"", ""},
      {" \t ", ""},
      {"\t a b \t", "a b"},
      {"a", "a"},
      {"\r\na\r\n", "\r\na\r\n"},
      {" \ra\n ", "\ra\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    EXPECT_EQ(Trimmed(c.text), c.trimmed);
    EXPECT_STREQ(Trimmed(DString(c.text.c_str())).c_str(), c.trimmed.c_str());
  }
}

// Split keeps every part, an empty text included; SplitDroppingEmpty keeps only the others.
TEST(TextHelpers, SplitKeepsEmptyPartsAndSplitDroppingEmptyDoesNot) {
  struct Case {
    std::string text;
    Parts split, dropping;
  };
  // A text with n separators splits into n + 1 parts: "|a|" has two and gives "", "a" and "".
  // Quotes do not protect a separator, and blanks around a part belong to it.
  const Case cases[] = {
      {"", {""}, {}},
      {"|", {"", ""}, {}},
      {"a", {"a"}, {"a"}},
      {"a||b", {"a", "", "b"}, {"a", "b"}},
      {"|a|", {"", "a", ""}, {"a"}},
      {" a | b ", {" a ", " b "}, {" a ", " b "}},
      {"a\"|\"b", {"a\"", "\"b"}, {"a\"", "\"b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    EXPECT_EQ(Split(c.text, '|'), c.split);
    EXPECT_EQ(Texts(Split(DString(c.text.c_str()), '|')), c.split);
    EXPECT_EQ(SplitDroppingEmpty(c.text, '|'), c.dropping);
    EXPECT_EQ(Texts(SplitDroppingEmpty(DString(c.text.c_str()), '|')), c.dropping);
  }
}

TEST(TextHelpers, JoinPutsTheSeparatorBetweenPartsAndAppendPartSkipsEmptyOnes) {
  struct Case {
    Parts parts;
    std::string joined, appended;
  };
  // An empty list and a list holding one empty part both join to "", so joining cannot tell them
  // apart; splitting "" gives back the second.
  const Case cases[] = {
      {{}, "", ""},
      {{""}, "", ""},
      {{"a"}, "a", "a"},
      {{"a", "", "b"}, "a;;b", "a, b"},
      {{"", "a"}, ";a", "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("joined \"" + c.joined + "\"");
    EXPECT_EQ(Join(c.parts, ';'), c.joined);
    DString text;
    // Builds the text in place. The separator goes in only when both the text so far and the new
    // part have content, so "" followed by "a" gives "a" without a leading comma.
    for (const std::string& part : c.parts) AppendPart(text, DString(part.c_str()), ", ");
    EXPECT_STREQ(text.c_str(), c.appended.c_str());
  }
  EXPECT_EQ(Split(Join({"a", "", "b"}, ','), ','), (Parts{"a", "", "b"}));
}

TEST(TextHelpers, ContainsFindsTextsAndCharacters) {
  struct PartCase {
    const char* text;
    const char* part;
    bool contained;
  };
  // A null text behaves like an empty one: it contains the empty part and nothing else.
  const PartCase parts[] = {
      {"darkness_800", "darkness", true}, {"abc", "", true}, {"", "", true},
      {"", "a", false},                   {"abc", "abcd", false}, {nullptr, "a", false},
      {nullptr, "", true},
  };
  for (const PartCase& c : parts) {
    // A std::string must not be built from a null pointer, so the trace substitutes a word for it.
    SCOPED_TRACE(std::string(c.text ? c.text : "(null)") + " / " + c.part);
    EXPECT_EQ(Contains(c.text, c.part), c.contained);
  }
  struct CharCase {
    const char* text;
    char c;
    bool contained;
  };
  // The terminating NUL is not a character of the text.
  const CharCase chars[] = {
      {"one\rtwo", '\r', true}, {"one", '\r', false}, {"one", '\0', false}, {"", '\0', false}, {nullptr, 'a', false},
  };
  for (const CharCase& c : chars) {
    // Printed as a number, because '\0' and '\r' would garble the message.
    SCOPED_TRACE(std::string(c.text ? c.text : "(null)") + " / " + std::to_string(c.c));
    EXPECT_EQ(Contains(c.text, c.c), c.contained);
  }
  EXPECT_TRUE(Contains(DString("pageMain"), 'M'));
}

// Lower lower-cases accented letters too; LowerAscii only A-Z.
TEST(TextHelpers, LowerCasesAccentedLettersAndLowerAsciiOnlyAToZ) {
  struct Case {
    std::string text, lower, lowerAscii;
  };
  // The bytes C3 89 and C3 A9 are the upper and lower case of one accented letter in UTF-8.
  // LowerAscii leaves both bytes alone and changes just the T between them.
  const Case cases[] = {
      {"", "", ""},
      {"PageMain", "pagemain", "pagemain"},
      {"A1-Z_", "a1-z_", "a1-z_"},
      {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9", "\xC3\x89t\xC3\x89"},  // ÉTÉ
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    EXPECT_STREQ(Lower(DString(c.text.c_str())).c_str(), c.lower.c_str());
    EXPECT_STREQ(LowerAscii(DString(c.text.c_str())).c_str(), c.lowerAscii.c_str());
    EXPECT_EQ(LowerAscii(c.text), c.lowerAscii);
  }
  EXPECT_EQ(LowerAscii('Q'), 'q');
  EXPECT_EQ(LowerAscii('\xC9'), '\xC9');
}

// One UTF-16 unit at a time: a unit whose lower case is not one unit, or a surrogate, stays.
TEST(TextHelpers, LowerOfUtf16Units) {
  struct Case {
    char16_t unit, lower;
  };
  // U+0130 lowers to a plain i, which fits one unit. The two surrogate halves are given as numbers
  // and must come back unchanged.
  const Case cases[] = {
      {u'A', u'a'}, {u'a', u'a'}, {u'7', u'7'}, {u'\u00C9', u'\u00E9'}, {u'\u0130', u'i'},
      {0xD83D, 0xD83D}, {0xDE00, 0xDE00}, {0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.unit));
    EXPECT_EQ(Lower(c.unit), c.lower);
  }
  // Both halves of the surrogate pair stay as they are, so the character they form together
  // survives a conversion made unit by unit.
  EXPECT_EQ(Lower(std::u16string(u"ABC\u00C9\xD83D\xDE00")), std::u16string(u"abc\u00E9\xD83D\xDE00"));
}

}  // namespace
