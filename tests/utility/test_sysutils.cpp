/*
 * Exercises the tick clock, the re-entrant critical section, the thread queries and the UTF-16
 * string class DUString. Clock tests replace the process-wide time source through a scoped virtual
 * clock or a callback and expect the earlier source back afterwards. Lock tests share one fixture
 * whose second thread must stay blocked while the test thread holds the section. String tests
 * mostly run tables of rows, comparing results as vectors of 16-bit units, so terminators, shaped
 * letters and clipped positions show up as plain numbers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "SysUtils.h"

namespace {

using Units = std::vector<uint16_t>;

// Copies the units before the terminator. A string whose text is null still gives an empty vector,
// because c_str() then points at a zero unit and strlen() is 0.
Units UnitsOf(const DUString& s) { return Units(s.c_str(), s.c_str() + s.strlen()); }
Units UnitsOf(const std::u16string& s) { return Units(s.begin(), s.end()); }

// ---- Clock ---------------------------------------------------------------------------------

TEST(ClockTest, FirstCallReturnsZero) {
  // Run in a fresh process so that this is the very first call.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The body runs in a child process, and its exit code is the only result that comes back: 0 when
  // the first reading is exactly 0 and the second is not negative. The threadsafe style starts the
  // test binary anew for it, so clock calls made by earlier tests do not count.
  EXPECT_EXIT(
      {
        const double first = GetTickCountAdvD();
        std::exit(first == 0.0 && GetTickCountAdvD() >= 0.0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Equal neighbours are accepted, since two calls may fall within one clock step. The assertion
// ends the loop at the first backward step instead of reporting up to a thousand failures.
TEST(ClockTest, RealClockNeverGoesBack) {
  double previous = GetTickCountAdvD();
  for (int i = 0; i < 1000; i++) {
    const double now = GetTickCountAdvD();
    ASSERT_GE(now, previous);
    previous = now;
  }
}

// One virtual time and both of its readings. The double comes back untouched; the unsigned one
// drops the fraction and wraps modulo 2^32, so 4294967301 reads as 5 and -1 as 0xFFFFFFFF. A value
// as large as 1e300 reads as 0.
struct VirtualTimeCase {
  const char* name;
  double set;
  double asDouble;
  uint32_t asUnsigned;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing row would be printed as raw bytes.
void PrintTo(const VirtualTimeCase& c, std::ostream* os) { *os << c.name; }

class ClockVirtual : public ::testing::TestWithParam<VirtualTimeCase> {};

TEST_P(ClockVirtual, ReadsTheVirtualValue) {
  TVirtualClock clock;
  clock.Set(GetParam().set);
  EXPECT_EQ(GetTickCountAdvD(), GetParam().asDouble);
  EXPECT_EQ(GetTickCountAdv(), GetParam().asUnsigned);
}

// The row names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Table, ClockVirtual,
                         ::testing::Values(VirtualTimeCase{"Zero", 0, 0, 0},
                                           VirtualTimeCase{"Truncates", 1250.9, 1250.9, 1250},
                                           VirtualTimeCase{"WrapsAfter2To32", 4294967296.0 + 5, 4294967301.0, 5},
                                           VirtualTimeCase{"NegativeWraps", -1, -1, 0xFFFFFFFFu},
                                           VirtualTimeCase{"AbsurdReadsZero", 1e300, 1e300, 0}),
                         [](const ::testing::TestParamInfo<VirtualTimeCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(ClockTest, VirtualClockMovesOnlyWhenToldAndRestoresThePreviousSource) {
  {
    TVirtualClock outer(1000);
    EXPECT_EQ(GetTickCountAdv(), 1000u);
    EXPECT_EQ(GetTickCountAdv(), 1000u);
    outer.Advance(250);
    EXPECT_EQ(GetTickCountAdv(), 1250u);
    {
      // The inner clock hides the outer one only for this block. When it is destroyed the outer
      // clock answers again with 1250, the value it had reached, not its starting 1000.
      TVirtualClock inner(5);
      EXPECT_EQ(GetTickCountAdv(), 5u);
    }
    EXPECT_EQ(GetTickCountAdv(), 1250u);
    // Another thread reads the same clock.
    uint32_t seen = 0;
    // The join comes before the read of seen, which makes the plain variable fit for passing the
    // result between threads.
    std::thread reader([&] { seen = GetTickCountAdv(); });
    reader.join();
    EXPECT_EQ(seen, 1250u);
  }
  // Back on the real clock: counting from this process's first call, far below the
  // virtual values used above.
  EXPECT_LT(GetTickCountAdvD(), 1e6);
}

// Reads through the user pointer on every call, so a change to the caller's variable shows in the
// next reading without installing the source again.
double FixedSource(void* user) { return *static_cast<double*>(user); }

TEST(ClockTest, SetTickCountSourceInstallsAndRemovesASource) {
  // Must outlive its installation as a source, because the clock keeps the address. The source is
  // therefore removed before this local goes out of scope.
  double value = 42.5;
  SetTickCountSource(&FixedSource, &value);
  EXPECT_EQ(GetTickCountAdvD(), 42.5);
  value = 43;
  EXPECT_EQ(GetTickCountAdv(), 43u);
  SetTickCountSource(nullptr, nullptr);
  EXPECT_LT(GetTickCountAdvD(), 1e6);
}

// ---- Critical section and threads ----------------------------------------------------------

// Gives another thread the chance to run. Only absence of progress is asserted after it, so
// a slow machine can at worst miss a fault, never report a false one.
void LetOthersRun() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

// Holds a section and one contender thread. The test thread owns the section before it calls
// StartContender, then watches acquired_ to learn whether the contender got in.
class CriticalSection : public ::testing::Test {
 protected:
  // Starts a thread that enters the section and then records that it got in.
  void StartContender() {
    // started_ is set before the attempt to enter. Set after it, the wait below would never end
    // while the test thread owns the section.
    contender_ = std::thread([this] {
      started_ = true;
      TCriticalSectionUMBEntra guard(section_);
      acquired_ = true;
    });
    while (!started_) std::this_thread::yield();
    LetOthersRun();
  }

  // Destroying a std::thread that is still joinable terminates the program, so a contender not yet
  // joined by the test is joined here, before the members go.
  void TearDown() override {
    if (contender_.joinable()) contender_.join();
  }

  TCriticalSectionUMB section_;
  std::thread contender_;
  std::atomic<bool> started_{false};
  std::atomic<bool> acquired_{false};
};

TEST_F(CriticalSection, SecondThreadWaitsUntilTheOwnerLeavesEveryLevel) {
  {
    // The hold goes two levels deep, then back to one, then to none. The contender may get in only
    // at the last step, so leaving the inner guard must not release the section.
    TCriticalSectionUMBEntra outer(section_);
    {
      TCriticalSectionUMBEntra inner(section_);  // the owner re-enters without blocking
      StartContender();
      EXPECT_FALSE(acquired_);
    }
    LetOthersRun();
    EXPECT_FALSE(acquired_) << "still held at the outer level";
  }
  contender_.join();
  EXPECT_TRUE(acquired_);
}

TEST_F(CriticalSection, GuardMadeWithoutEnteringDoesNotLeave) {
  // Entered by hand exactly once. The guard built with false did not enter, so its destructor must
  // not use up this one hold; the matching Leave below then frees the section.
  section_.Enter();
  { TCriticalSectionUMBEntra notEntered(section_, false); }
  StartContender();
  EXPECT_FALSE(acquired_) << "the owner's hold must survive the guard";
  section_.Leave();
  contender_.join();
  EXPECT_TRUE(acquired_);
}

// Two writers assign texts of different lengths while a reader checks that it sees only complete
// ones. The differing lengths would make a mixture of old and new text visible.
TEST(CriticalSectionText, AssignmentsUnderTheLibraryLockStayWhole) {
  DStringMPcs text;
  text = "start";
  std::atomic<bool> stop{false};
  std::vector<std::thread> writers;
  for (int w = 0; w < 2; w++) {
    // w is captured by value because the loop changes it while the threads run; text is shared by
    // reference.
    writers.emplace_back([&, w] {
      const DString value(w ? "second writer's text" : "first");
      for (int i = 0; i < 2000; i++) text = value;
    });
  }
  std::thread reader([&] {
    while (!stop) {
      // The lock covers the whole copy out of c_str(), since an assignment by a writer could
      // otherwise change the buffer in the middle of it.
      TCriticalSectionUMBEntra guard(DStringMPcs::LibraryLock());
      const std::string seen = text.c_str();
      ASSERT_TRUE(seen == "start" || seen == "first" || seen == "second writer's text") << seen;
    }
  });
  // Both writers finish before the reader is told to stop. From then on "start" is no longer a
  // possible value, which is why the last check leaves it out.
  for (auto& t : writers) t.join();
  stop = true;
  reader.join();
  DStringMPcs copy(text);
  EXPECT_TRUE(copy == "first" || copy == "second writer's text");
}

TEST(CriticalSectionThreads, MainThreadIsTheRecordedOne) {
  TThreadUMB::SetMainThreadNow();
  EXPECT_TRUE(TThreadUMB::InMainThreadNow());
  EXPECT_TRUE(TThreadUMB::VerifyInMainThreadNow());
  // Starts as the wrong answer, so a worker that never stored its result would fail the test.
  bool inWorker = true;
  std::thread worker([&] { inWorker = TThreadUMB::InMainThreadNow(); });
  worker.join();
  EXPECT_FALSE(inWorker);
}

TEST(CriticalSectionThreads, DebuggerAnswerIsStable) {
  // The tests do not run under a tracer; the answer is computed once.
  const bool first = IsDebuggerPresentAdv();
  bool other = !first;
  std::thread t([&] { other = IsDebuggerPresentAdv(); });
  t.join();
  EXPECT_EQ(other, first);
}

// ---- Wide string ---------------------------------------------------------------------------

struct FromBytesCase {
  // One conversion. length counts bytes, also for UTF-16 input, and -1 reads up to the terminator;
  // codePage 0 means UTF-8. Expected units are listed without the terminator.
  const char* name;
  std::string bytes;
  int length;
  int codePage;
  Units units;
};

void PrintTo(const FromBytesCase& c, std::ostream* os) { *os << c.name; }

class DUStringFromBytes : public ::testing::TestWithParam<FromBytesCase> {};

TEST_P(DUStringFromBytes, Converts) {
  const FromBytesCase& c = GetParam();
  // Worked rows: the UTF-8 bytes C3 A9 give 0xE9, and E2 82 AC give 0x20AC. With code page 1200, 4
  // bytes make two units, while 3 bytes make one and the odd byte is dropped. Arabic lam and alef
  // come out as their joined presentation forms, and an unknown code page widens each byte to a
  // unit.
  DUString s(c.bytes.data(), c.length, c.codePage);
  EXPECT_EQ(UnitsOf(s), c.units);
  if (c.units.empty()) {
    EXPECT_EQ(s.text, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DUStringFromBytes,
    ::testing::Values(FromBytesCase{"Utf8Default", "\xC3\xA9", -1, 0, {0xE9}},
                      FromBytesCase{"Utf8Explicit", "a\xE2\x82\xAC", -1, 65001, {'a', 0x20AC}},
                      FromBytesCase{"LengthCuts", "abcdef", 3, 0, {'a', 'b', 'c'}},
                      FromBytesCase{"Ansi1252", "\x80", -1, 1252, {0x20AC}},
                      FromBytesCase{"ArabicShaped", "\xD9\x84\xD8\xA7", -1, 0, {0xFEDF, 0xFE8E}},
                      FromBytesCase{"Utf16Bytes", std::string("H\0\xE9\0\0\0", 6), -1, 1200, {'H', 0xE9}},
                      FromBytesCase{"Utf16ByteLength", std::string("A\0B\0C\0", 6), 4, 1200, {'A', 'B'}},
                      FromBytesCase{"Utf16OddLength", std::string("A\0B\0", 4), 3, 1200, {'A'}},
                      FromBytesCase{"Empty", "", -1, 0, {}},
                      FromBytesCase{"UnknownCodePage", "\xE9", -1, 4242, {0xE9}}),
    [](const ::testing::TestParamInfo<FromBytesCase>& info) { return std::string(info.param.name); });

TEST(DUStringTest, BuffersAndCopies) {
  DUString converted("abc");
  // Conversion from bytes reserves 20 spare units, Asigna only 10, so the same three letters give
  // capacities of 23 and 13.
  EXPECT_EQ(converted.capacity, 3 + 20);
  DUString copied;
  copied.Asigna(u"xyz");
  EXPECT_EQ(copied.capacity, 3 + 10);
  DUString second(copied);
  second[0] = u'Q';
  EXPECT_EQ(UnitsOf(copied), UnitsOf(u"xyz"));
  EXPECT_EQ(UnitsOf(second), UnitsOf(u"Qyz"));
  // The source lies inside the buffer being written, so the text must survive its own replacement:
  // "Qyz" read from its second unit becomes "yz".
  second.Asigna(second.text + 1);  // from its own buffer
  EXPECT_EQ(UnitsOf(second), UnitsOf(u"yz"));
  // Assigning null drops the text, yet c_str() still gives a readable empty string. The cast
  // selects the wide overload.
  copied.Asigna(static_cast<const char16_t*>(nullptr));
  EXPECT_EQ(copied.text, nullptr);
  EXPECT_EQ(copied.strlen(), 0);
  EXPECT_EQ(copied.c_str()[0], 0);
  DUString null(static_cast<const char*>(nullptr));
  EXPECT_EQ(null.text, nullptr);
  copied = "\xC3\xA9";
  EXPECT_EQ(UnitsOf(copied), (Units{0xE9}));
  EXPECT_EQ(Dwcslen(u"abcd"), 4);
  EXPECT_EQ(Dwcslen(nullptr), 0);
}

TEST(DUStringTest, WritableUnitGrowsTheBuffer) {
  DUString s;
  // Writing unit 3 of an empty string needs room for units 0 to 3 and a terminator, hence at least
  // 5. The length stays 0 because unit 0 is still zero.
  s[3] = u'x';
  EXPECT_GE(s.capacity, 5);
  EXPECT_EQ(s.strlen(), 0);  // the units before it are zero
  EXPECT_EQ(s.text[3], u'x');
  EXPECT_EQ(s.text[4], 0);
  DUString small(2);
  EXPECT_EQ(small.capacity, 2);
  EXPECT_EQ(small.strlen(), 0);
  const char* thrown = nullptr;
  // A negative index throws a plain character pointer, not a std::exception, so the handler has to
  // name that type.
  try {
    s[-1] = u'y';
  } catch (const char* text) {
    thrown = text;
  }
  ASSERT_NE(thrown, nullptr);
  EXPECT_STREQ(thrown, "Error DString n<0");
}

// A search from start, where a negative start counts as 0 and one at or past the end finds
// nothing. In "abcabc", 'c' from 3 is found at 5 and from 6 gives -1.
struct FindCase {
  char16_t c;
  int start;
  int expected;
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << "start " << c.start; }

class DUStringFind : public ::testing::TestWithParam<FindCase> {};

TEST_P(DUStringFind, FindsFromStart) {
  DUString s;
  s.Asigna(u"abcabc");
  // The two methods search alike but take their arguments in opposite order.
  EXPECT_EQ(s.strchr(GetParam().start, GetParam().c), GetParam().expected);
  EXPECT_EQ(s.IndexOf(GetParam().c, GetParam().start), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, DUStringFind,
                         ::testing::Values(FindCase{u'c', 0, 2}, FindCase{u'c', 3, 5}, FindCase{u'c', 6, -1},
                                           FindCase{u'z', 0, -1}, FindCase{u'a', -5, 0}, FindCase{u'a', 100, -1}));

// Shared by two suites that read a and b differently. For insertion a is the position and b the
// character; for reversal they are the start and the exclusive end of the range.
struct EditCase {
  const char* name;
  std::u16string text;
  int a;
  int b;
  std::u16string expected;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class DUStringInsert : public ::testing::TestWithParam<EditCase> {};
TEST_P(DUStringInsert, InsertsAtClippedPosition) {
  DUString s;
  s.Asigna(GetParam().text.c_str());
  s.insertAt(GetParam().a, static_cast<char16_t>(GetParam().b));
  EXPECT_EQ(UnitsOf(s), UnitsOf(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Table, DUStringInsert,
                         ::testing::Values(EditCase{"Front", u"abc", 0, 'X', u"Xabc"},
                                           EditCase{"Middle", u"abc", 2, 'X', u"abXc"},
                                           EditCase{"End", u"abc", 3, 'X', u"abcX"},
                                           EditCase{"PastEnd", u"abc", 99, 'X', u"abcX"},
                                           EditCase{"Negative", u"abc", -1, 'X', u"Xabc"},
                                           EditCase{"Empty", u"", 0, 'X', u"X"}),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

class DUStringReverse : public ::testing::TestWithParam<EditCase> {};
TEST_P(DUStringReverse, ReversesRange) {
  DUString s;
  s.Asigna(GetParam().text.c_str());
  // -100 in a is a marker that selects the overload without arguments; it is not a position.
  // Otherwise the range is clipped: 1 to 4 turns "abcdef" into "adcbef", and -2 to 2 reverses just
  // the first two letters.
  if (GetParam().a == -100)
    s.ReverseFrase();
  else
    s.ReverseFrase(GetParam().a, GetParam().b);
  EXPECT_EQ(UnitsOf(s), UnitsOf(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Table, DUStringReverse,
                         ::testing::Values(EditCase{"Whole", u"abc", -100, 0, u"cba"},
                                           EditCase{"WholeEmpty", u"", -100, 0, u""},
                                           EditCase{"Middle", u"abcdef", 1, 4, u"adcbef"},
                                           EditCase{"ClippedEnd", u"abcdef", 4, 99, u"abcdfe"},
                                           EditCase{"ClippedStart", u"abcdef", -2, 2, u"bacdef"},
                                           EditCase{"EmptyRange", u"abcdef", 3, 3, u"abcdef"},
                                           EditCase{"BackwardsRange", u"abcdef", 4, 1, u"abcdef"}),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

struct HebrewCase {
  const char* name;
  std::u16string text;
  std::u16string expected;
};

void PrintTo(const HebrewCase& c, std::ostream* os) { *os << c.name; }

class DUStringHebrew : public ::testing::TestWithParam<HebrewCase> {};
TEST_P(DUStringHebrew, ReversesHebrewRuns) {
  DUString s;
  s.Asigna(GetParam().text.c_str());
  // A run is Hebrew letters plus the spaces between them, and is reversed as one piece. In
  // InsideLatin, alef, bet, two spaces, gimel becomes gimel, two spaces, bet, alef, while the
  // spaces next to the Latin text stay put. Digits and punctuation end a run.
  s.HebrewizeTextWhenLeftToRight();
  EXPECT_EQ(UnitsOf(s), UnitsOf(GetParam().expected));
}
// Letters: alef U+05D0, bet U+05D1, gimel U+05D2, dalet U+05D3.
INSTANTIATE_TEST_SUITE_P(
    Table, DUStringHebrew,
    ::testing::Values(HebrewCase{"NoHebrew", u"abc def", u"abc def"},
                      HebrewCase{"OneWord", u"\x05D0\x05D1\x05D2", u"\x05D2\x05D1\x05D0"},
                      HebrewCase{"WordsWithTheirSpaces", u"\x05D0\x05D1 \x05D2\x05D3", u"\x05D3\x05D2 \x05D1\x05D0"},
                      HebrewCase{"InsideLatin", u"ab \x05D0\x05D1  \x05D2 cd", u"ab \x05D2  \x05D1\x05D0 cd"},
                      HebrewCase{"TrailingSpacesStay", u"\x05D0\x05D1  x", u"\x05D1\x05D0  x"},
                      HebrewCase{"DigitsEndTheRun", u"\x05D0\x05D1 12", u"\x05D1\x05D0 12"},
                      HebrewCase{"PunctuationSplitsRuns", u"\x05D0\x05D1.\x05D2\x05D3", u"\x05D1\x05D0.\x05D3\x05D2"}),
    [](const ::testing::TestParamInfo<HebrewCase>& info) { return std::string(info.param.name); });

}  // namespace
