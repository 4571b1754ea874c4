// The keys manager on the window-free engine and its virtual clock: the keys-enabled switch,
// modifiers, delivery to the key target, focused element or page, press kinds and their
// timing (press, pressed, short, long, unpress, two keys), blocking, page filters, fired
// commands (page, host hook, scroll and key commands), the input lock, F11, replacements and
// rotation, the wake-up hook and re-entrant commands.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "input/KeysManager.h"
#include "kit/TestEngine.h"

namespace {

using Strings = std::vector<std::string>;
using When = TVOZADEzarerKeysManager::TWhen;

// A focusable element that logs the keys it receives into a shared log and answers with the
// flags it is given.
class KeyProbe : public TVOZADEzarerElement {
 public:
  KeyProbe() { isFocusable = true; }
  void Paint(IDC*, int32_t, int32_t) override {}
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override {
    Log("down " + std::to_string(key));
    if (onDown) onDown();
    handled = handleDown;
    handled2 = secondOnDown;
    if (!handled && climb) TVOZADEzarerElement::OnKeyDown(key, handled, handled2);
  }
  void OnChar(int32_t character, bool& handled, bool& handled2, int32_t) override {
    Log("char " + std::to_string(character));
    handled = handleChar;
    handled2 = secondOnChar;
  }
  void OnKeyUp(int32_t key, bool& handled, int32_t heldMs) override {
    Log("up " + std::to_string(key) + " " + std::to_string(heldMs));
    handled = handleUp;
  }
  void Log(const std::string& text) {
    if (log) log->push_back(std::string(id.c_str()) + ":" + text);
  }
  Strings* log = nullptr;
  std::function<void()> onDown;  // what taking a key down does besides
  bool handleDown = true, secondOnDown = false, handleChar = true, secondOnChar = false, handleUp = true;
  bool climb = false;  // an unhandled key down goes on to the parent
};

// A page that logs the keys reaching it and then handles them as every page does (focus
// moves, Escape).
class KeyPage : public TestPage {
 public:
  KeyPage(TVOZADEzarer* engine_, const char* name_, Strings* log_) : TestPage(engine_, name_), log(log_) {}
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override {
    log->push_back("page:down " + std::to_string(key));
    TestPage::OnKeyDown(key, handled, handled2);
  }
  void OnChar(int32_t character, bool& handled, bool& handled2, int32_t extra) override {
    log->push_back("page:char " + std::to_string(character));
    TestPage::OnChar(character, handled, handled2, extra);
  }
  void OnKeyUp(int32_t key, bool& handled, int32_t heldMs) override {
    log->push_back("page:up " + std::to_string(key));
    TestPage::OnKeyUp(key, handled, heldMs);
  }
  Strings* log;
};

// One command that reached the page or the host hook.
struct Fired {
  std::string name;
  int32_t interval;
  uint32_t at;  // engine ticks
};

class Keys : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.keysEnabled = true;
    engine.Clock().Advance(1000);  // keep the engine clock away from 0
    engine.callbackUserData = this;
    engine.callbackCommand = &Keys::HostCommand;
    engine.callbackInputLocked = &Keys::InputLockedHook;
    page = ShowPage("pageMap");
  }
  void TearDown() override {
    engine.pages.Clear(false);
    for (KeyPage* p : shown) delete p;
  }

  KeyPage* ShowPage(const char* id) {
    auto* p = new KeyPage(&engine, id, &log);
    engine.ShowPage(p, nullptr, false);
    p->received.clear();
    p->onCommand = [this](TestPage& self, TVOZADEzarerCommand& command) {
      pageCommands.push_back({command.name.c_str(), command.elapsed, engine.GetTicks()});
      (void)self;
    };
    shown.push_back(p);
    return p;
  }
  KeyProbe* AddProbe(const char* id, TVOZADEzarerElementPage* on = nullptr) {
    auto* probe = new KeyProbe();
    (on ? on : page)->AddChild(probe, nullptr, nullptr);
    probe->id = id;
    probe->log = &log;
    return probe;
  }
  TVOZADEzarerKeysManager::TKeyDefinition* Define(int32_t key, int32_t when, const char* command,
                                                  const char* pages = "*", int32_t key2 = 0) {
    auto* d = keys().keyDefinitions.AddNew();
    d->key = key;
    d->key2 = key2;
    d->when = when;
    d->command = command;
    d->onlyInPages = pages;
    return d;
  }
  TVOZADEzarerKeysManager& keys() { return engine.keysManager; }

  bool Down(int32_t key) { return engine.OnKeyDown(key); }
  bool Up(int32_t key) { return engine.OnKeyUp(key); }
  bool Char(int32_t character) { return engine.OnChar(character); }
  // Moves the clock without a tick.
  void Wait(double ms) { engine.Clock().Advance(ms); }
  // Ticks every 100 ms for ms.
  void TickFor(int32_t ms) {
    for (int32_t t = 0; t < ms; t += 100) engine.Tick(100);
  }
  uint32_t Now() { return engine.GetTicks(); }

  // The commands that reached the page (names), and the times at which name did.
  Strings PageCommandNames() const {
    Strings names;
    for (const Fired& f : pageCommands) names.push_back(f.name);
    return names;
  }
  std::vector<uint32_t> FiredAt(const std::string& name) const {
    std::vector<uint32_t> at;
    for (const Fired& f : pageCommands)
      if (f.name == name) at.push_back(f.at);
    return at;
  }

  static void HostCommand(void* user, const DString& name, const DString& argument, int32_t elapsed, bool* handled,
                          void* object) {
    auto* self = static_cast<Keys*>(user);
    self->hostCommands.push_back({std::string(name.c_str()) + "|" + argument.c_str(), elapsed, self->Now()});
    EXPECT_EQ(object, nullptr);
    *handled = self->hostHandles;
  }
  static bool InputLockedHook(void* user) {
    static_cast<Keys*>(user)->inputLockedCalls++;
    return true;
  }

  TestEngine engine;
  KeyPage* page = nullptr;
  std::vector<KeyPage*> shown;
  Strings log;
  std::vector<Fired> pageCommands;
  std::vector<Fired> hostCommands;
  bool hostHandles = true;
  int32_t inputLockedCalls = 0;
};

// ---- the keys-enabled switch and the modifiers -----------------------------------------------

TEST_F(Keys, UntilKeysAreEnabledEveryOperationAnswersFalseAndChangesNothing) {
  engine.keysEnabled = false;
  Define(65, When::kPress, "fire");
  AddProbe("a");
  for (int32_t key : {16, 17, 18, 65, 122}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(Down(key));
    EXPECT_FALSE(Char(key));
    EXPECT_FALSE(Up(key));
  }
  EXPECT_FALSE(keys().EvaluateDefinitions(0));
  EXPECT_FALSE(keys().shiftHeld || keys().ctrlHeld || keys().altHeld);
  EXPECT_EQ(keys().heldKeys.Count(), 0);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(pageCommands.empty());
  EXPECT_EQ(engine.windowMode, 1);
}

TEST_F(Keys, ModifiersKeepTheirStateAndNeverReachThePage) {
  struct Case {
    int32_t key;
    bool TVOZADEzarerKeysManager::*flag;
  };
  const Case cases[] = {{16, &TVOZADEzarerKeysManager::shiftHeld},
                        {17, &TVOZADEzarerKeysManager::ctrlHeld},
                        {18, &TVOZADEzarerKeysManager::altHeld}};
  Define(16, When::kPress, "shiftCommand");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_TRUE(Down(c.key));
    EXPECT_TRUE(keys().*c.flag);
    EXPECT_TRUE(Up(c.key));
    EXPECT_FALSE(keys().*c.flag);
  }
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(pageCommands.empty()) << "modifiers make no held record, so nothing fires";
  EXPECT_EQ(keys().heldKeys.Count(), 0);
}

TEST_F(Keys, TabMovesTheFocusForwardAndWithShiftBackward) {
  page->avoidChangeFocus = true;  // only Tab moves the focus
  KeyProbe* a = AddProbe("a");
  KeyProbe* b = AddProbe("b");
  KeyProbe* c = AddProbe("c");
  for (KeyProbe* p : {a, b, c}) {
    p->handleDown = false;  // keys climb to the page
    p->climb = true;
  }
  page->SetFocusedElement(b, true);

  EXPECT_TRUE(Down(9));
  EXPECT_EQ(page->focusedElement, c);
  Up(9);
  Down(16);
  EXPECT_TRUE(Down(9));
  EXPECT_EQ(page->focusedElement, b);
  Up(9);
  EXPECT_TRUE(Down(9));
  EXPECT_EQ(page->focusedElement, a);
  Up(9);
  Up(16);
  Down(9);
  EXPECT_EQ(page->focusedElement, b);
}

// ---- delivery ----------------------------------------------------------------------------------

TEST_F(Keys, KeysGoToTheFocusedElementOrThePageAndHeldTimesAreReported) {
  KeyProbe* a = AddProbe("a");
  a->handleUp = false;
  EXPECT_FALSE(Down(65)) << "the page does not handle A";
  Wait(120);
  EXPECT_FALSE(Char(97));
  EXPECT_FALSE(Up(65));
  EXPECT_EQ(log, (Strings{"page:down 65", "page:char 97", "page:up 65"}));

  log.clear();
  page->SetFocusedElement(a, true);
  EXPECT_TRUE(Down(65));
  Wait(120);
  EXPECT_FALSE(Char(97)) << "a character of no held key is reported unhandled";
  EXPECT_FALSE(Up(65)) << "the probe does not handle the key up";
  EXPECT_EQ(log, (Strings{"a:down 65", "a:char 97", "a:up 65 120"}));
  EXPECT_EQ(keys().heldKeys.Count(), 0);
}

TEST_F(Keys, EscapeReleasedOnThePageSendsItCancel) {
  Down(27);
  EXPECT_TRUE(Up(27));
  EXPECT_EQ(PageCommandNames(), Strings{"cancel"});
  page->refuse = "cancel";
  Down(27);
  EXPECT_FALSE(Up(27)) << "the page did not know the command: the key is reported unhandled";
}

TEST_F(Keys, AHandledKeyDownMakesTheFocusedElementTheKeyTargetUntilItsKeyUp) {
  KeyProbe* a = AddProbe("a");
  KeyProbe* b = AddProbe("b");
  page->SetFocusedElement(a, true);
  EXPECT_TRUE(Down(13));
  EXPECT_EQ(page->keyTargetElement, a);
  EXPECT_TRUE(keys().FindHeldKey(13)->handledByPage);
  page->SetFocusedElement(b, true);  // the focus moves while the key is down
  EXPECT_TRUE(Char(13)) << "a held key's character: the receiver's answer";
  EXPECT_TRUE(Up(13));
  EXPECT_EQ(page->keyTargetElement, nullptr);
  EXPECT_EQ(log, (Strings{"a:down 13", "a:char 13", "a:up 13 0"}));
}

// One press acts once, where it went down: a page that its key down opens (a question), or
// that it uncovers by closing its own page, hears none of its repeats, its character or its
// key up, and waits for keys of its own; when the key down only moved the focus, the rest of
// the press still goes to the element that took it.
TEST_F(Keys, ThePartsOfAPressReachOnlyTheElementAndPageItWentDownOn) {
  enum class Does { OpenAQuestion, CloseItsPage, OpenAPopup, MoveTheFocus };
  for (Does does : {Does::OpenAQuestion, Does::CloseItsPage, Does::OpenAPopup, Does::MoveTheFocus}) {
    SCOPED_TRACE(static_cast<int>(does));
    engine.pages.Clear(false);
    KeyPage* below = ShowPage("pageBelow");
    KeyProbe* under = AddProbe("under", below);
    below->SetFocusedElement(under, true);
    page = ShowPage("pageList");
    page->openerOwned = true;  // the test deletes it, also once it closed
    KeyProbe* a = AddProbe("a");
    KeyProbe* b = AddProbe("b");
    page->SetFocusedElement(a, true);
    KeyProbe* question = nullptr;
    bool armed = true;
    a->onDown = [&] {
      if (!armed) return;
      armed = false;
      if (does == Does::OpenAQuestion) {
        KeyPage* box = ShowPage("pageQuestion");
        question = AddProbe("question", box);
        box->SetFocusedElement(question, true);
      } else if (does == Does::CloseItsPage) {
        page->ClosePage(false);
      } else if (does == Does::OpenAPopup) {
        KeyProbe* entry = AddProbe("entry");
        page->ShowPopup(entry);
        page->SetFocusedElement(entry, true);
      } else {
        page->SetFocusedElement(b, true);
      }
    };
    log.clear();
    EXPECT_TRUE(Down(13));
    if (does == Does::MoveTheFocus) {
      Char(13);
      Up(13);
      EXPECT_EQ(log, (Strings{"a:down 13", "a:char 13", "a:up 13 0"})) << "the focus moved to b";
      EXPECT_EQ(page->keyTargetElement, nullptr);
      continue;
    }
    TickFor(200);  // a closed page leaves the stack; the press goes on
    Down(13);      // the window's auto-repeat
    Char(13);
    Up(13);
    EXPECT_EQ(log, Strings{"a:down 13"}) << "what the key down opened or uncovered heard the press";
    EXPECT_EQ(keys().heldKeys.Count(), 0);
    EXPECT_EQ(page->keyTargetElement, nullptr);
    // The next press is the new top page's own.
    log.clear();
    Down(13);
    Char(13);
    Up(13);
    const std::string who = does == Does::OpenAQuestion ? "question" : does == Does::OpenAPopup ? "entry" : "under";
    EXPECT_EQ(log, (Strings{who + ":down 13", who + ":char 13", who + ":up 13 0"}));
    (void)question;
  }
}

TEST_F(Keys, RepeatedKeyDownsGoToTheReceiverAndFireNothing) {
  KeyProbe* a = AddProbe("a");
  page->SetFocusedElement(a, true);
  Define(40, When::kPress, "pressCommand");
  EXPECT_TRUE(Down(40)) << "the definition fired";
  EXPECT_FALSE(Down(40)) << "a repeat answers false whatever the receiver says";
  EXPECT_FALSE(Down(40));
  EXPECT_EQ(PageCommandNames(), Strings{"pressCommand"});
  EXPECT_EQ(log, (Strings{"a:down 40", "a:down 40"}));
  EXPECT_EQ(keys().FindHeldKey(40)->receiverUniqueId, a->uniqueId);
  EXPECT_EQ(keys().heldKeys.Count(), 1);
}

TEST_F(Keys, TheSecondFlagKeepsCharactersAndKeyUpFromThePage) {
  struct Case {
    const char* name;
    bool secondOnDown;
    bool secondOnChar;
  };
  for (const Case& c : {Case{"on key down", true, false}, Case{"on the character", false, true}}) {
    SCOPED_TRACE(c.name);
    log.clear();
    KeyProbe* a = AddProbe("a");
    page->SetFocusedElement(a, true);
    a->secondOnDown = c.secondOnDown;
    a->secondOnChar = c.secondOnChar;
    Down(67);
    Char(3);   // Ctrl+C: another code than the key, always delivered
    Char(67);  // the key's own code
    Char(67);
    EXPECT_FALSE(Up(67));
    if (c.secondOnDown)
      EXPECT_EQ(log, (Strings{"a:down 67", "a:char 3"}));
    else
      EXPECT_EQ(log, (Strings{"a:down 67", "a:char 3", "a:char 67"}));
    page->RemoveChild(a);
  }
}

TEST_F(Keys, WithoutAPageNothingIsDeliveredAndDefinitionsForAllPagesGoToTheHost) {
  engine.pages.Clear(false);
  Define(65, When::kPress, "anyPage");
  Define(65, When::kPress, "mapOnly", "pageMap,");
  EXPECT_TRUE(Down(65));
  EXPECT_FALSE(Char(65));
  EXPECT_FALSE(Up(65));
  EXPECT_FALSE(Down(66));
  EXPECT_FALSE(Up(66));
  EXPECT_TRUE(log.empty());
  ASSERT_EQ(hostCommands.size(), 1u);
  EXPECT_EQ(hostCommands[0].name, "anyPage|");
}

TEST_F(Keys, KeyUpsOfKeysNeverPressedAndManyKeysAtOnce) {
  EXPECT_FALSE(Up(65)) << "no record: only the F11 test runs";
  EXPECT_TRUE(log.empty());
  for (int32_t key = 48; key < 48 + 60; key++) Down(key);
  EXPECT_EQ(keys().heldKeys.Count(), 60);
  for (int32_t key = 48 + 59; key >= 48; key -= 2) Up(key);
  for (int32_t key = 48; key < 48 + 60; key += 2) Up(key);
  EXPECT_EQ(keys().heldKeys.Count(), 0);
  TickFor(300);
}

// ---- press kinds and timing --------------------------------------------------------------------

struct TimingCase {
  const char* name;
  int32_t when;
  int32_t holdMs;      // key down, then ticks every 100 ms for holdMs / 100 ticks, then the rest
  bool ticks;          // without ticks the clock just moves
  int32_t firings;     // how often the definition fires in the hold, release included
  bool keyUpReachesPage;
};

class KeysTiming : public Keys, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(KeysTiming, FiresAsThePressKindSays) {
  const TimingCase& c = GetParam();
  Define(65, c.when, "fire");
  Down(65);
  if (c.ticks) {
    int32_t done = 0;
    for (; done + 100 <= c.holdMs; done += 100) engine.Tick(100);
    Wait(c.holdMs - done);
  } else {
    Wait(c.holdMs);
  }
  Up(65);
  EXPECT_EQ(static_cast<int32_t>(FiredAt("fire").size()), c.firings);
  const bool keyUpSeen = !log.empty() && log.back() == "page:up 65";
  EXPECT_EQ(keyUpSeen, c.keyUpReachesPage);
  EXPECT_EQ(keys().heldKeys.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    PressKinds, KeysTiming,
    ::testing::Values(
        // A press fires at the key down only; the key down and up then stay away from the page.
        TimingCase{"pressTap", When::kPress, 100, true, 1, false},
        TimingCase{"pressHold", When::kPress, 2000, true, 1, false},
        // Short presses: at the release, held no longer than 650 ms.
        TimingCase{"shortAt100", When::kShortPressed, 100, false, 1, false},
        TimingCase{"shortAt650", When::kShortPressed, 650, false, 1, false},
        TimingCase{"shortAt651", When::kShortPressed, 651, false, 0, true},
        // Long presses: once, at the first evaluation after 650 ms (a tick, or the release).
        TimingCase{"longAt650", When::kLongPressed, 650, false, 0, true},
        TimingCase{"longAt651", When::kLongPressed, 651, false, 1, false},
        TimingCase{"longHeld2s", When::kLongPressed, 2000, true, 1, false},
        TimingCase{"longTap", When::kLongPressed, 100, true, 0, true},
        // Pressed: a tap fires once at the release; a hold at every evaluation past 150 ms.
        TimingCase{"pressedTap", When::kPressed, 100, true, 1, false},
        TimingCase{"pressedHeld1s", When::kPressed, 1000, true, 10, false},
        // Unpress: at the release.
        TimingCase{"unpress", When::kUnpress, 900, true, 1, false}),
    [](const ::testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

TEST_F(Keys, ShortPressFiresAtTheReleaseWithIntervalZero) {
  Define(65, When::kShortPressed, "short");
  Down(65);
  TickFor(100);
  EXPECT_TRUE(pageCommands.empty());
  EXPECT_FALSE(Up(65)) << "fired: the page does not hear the key up";
  ASSERT_EQ(pageCommands.size(), 1u);
  EXPECT_EQ(pageCommands[0].interval, 0);
}

TEST_F(Keys, LongPressFiresFromTheTickAndItsReleaseReachesNeitherShortNorThePage) {
  Define(65, When::kShortPressed, "short");
  Define(65, When::kLongPressed, "long");
  const uint32_t start = Now();
  Down(65);
  TickFor(700);
  EXPECT_EQ(FiredAt("long"), std::vector<uint32_t>{start + 700});
  Up(65);
  EXPECT_EQ(PageCommandNames(), Strings{"long"});
  EXPECT_EQ(log, Strings{"page:down 65"});
}

TEST_F(Keys, HeldKeysFireOnlyPastTheirThresholds) {
  struct Case {
    int32_t when;
    int32_t threshold;
  };
  for (const Case& c : {Case{When::kPressed, 150}, Case{When::kLongPressed, 650}}) {
    SCOPED_TRACE(c.when);
    keys().keyDefinitions.Clear(true);
    pageCommands.clear();
    Define(65, c.when, "fire");
    Down(65);
    Wait(c.threshold - 100);
    engine.Tick(100);  // held exactly the threshold
    EXPECT_TRUE(pageCommands.empty());
    engine.Tick(10);
    EXPECT_EQ(pageCommands.size(), 1u);
    Up(65);
  }
}

TEST_F(Keys, PressedHoldFiresWithTheIntervalSinceItsPreviousFiring) {
  Define(65, When::kPressed, "repeat");
  const uint32_t start = Now();
  Down(65);
  TickFor(1000);
  Wait(50);
  Up(65);
  std::vector<uint32_t> expectedAt;
  for (uint32_t t = 200; t <= 1000; t += 100) expectedAt.push_back(start + t);
  expectedAt.push_back(start + 1050);
  EXPECT_EQ(FiredAt("repeat"), expectedAt);
  std::vector<int32_t> intervals;
  for (const Fired& f : pageCommands) intervals.push_back(f.interval);
  std::vector<int32_t> expectedIntervals(9, 100);
  expectedIntervals[0] = 0;
  expectedIntervals.push_back(50);
  EXPECT_EQ(intervals, expectedIntervals);
}

TEST_F(Keys, APressedDefinitionBlocksShortAndLongPressesOfTheSamePages) {
  struct Case {
    const char* pages;
    int32_t holdMs;
    Strings expected;
  };
  const Case cases[] = {
      {"*", 100, {"pressed"}},
      {"pageMap,", 100, {"pressed"}},
      {"pageMap,pagePolivalentData,", 100, {"short", "pressed"}},  // short presses are exempt there
      {"pageMap,pagePolivalentData,", 700, Strings(7, "pressed")},  // long ones are not
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pages) + " " + std::to_string(c.holdMs));
    keys().keyDefinitions.Clear(true);
    pageCommands.clear();
    // The short and long definitions come first: a pressed one that fired before them
    // would stop them anyway.
    Define(65, When::kShortPressed, "short", c.pages);
    Define(65, When::kLongPressed, "long", c.pages);
    Define(65, When::kPressed, "pressed", c.pages);
    Down(65);
    TickFor(c.holdMs);
    Up(65);
    EXPECT_EQ(PageCommandNames(), c.expected);
  }
  // Other page lists, or a pressed definition without a command, do not block.
  keys().keyDefinitions.Clear(true);
  pageCommands.clear();
  Define(65, When::kPressed, "", "*");
  Define(65, When::kPressed, "pressed", "pageOther,");
  Define(65, When::kShortPressed, "short", "*");
  Down(65);
  Up(65);
  EXPECT_EQ(PageCommandNames(), Strings{"short"});
}

TEST_F(Keys, OnceAnythingFiredInAHoldShortAndLongPressesNoLongerFireButUnpressDoes) {
  Define(65, When::kPress, "press");
  Define(65, When::kShortPressed, "short");
  Define(65, When::kLongPressed, "long");
  Define(65, When::kUnpress, "unpress");
  Down(65);
  Wait(100);
  Up(65);
  Down(65);
  TickFor(1000);
  Up(65);
  EXPECT_EQ(PageCommandNames(), (Strings{"press", "unpress", "press", "unpress"}));
}

TEST_F(Keys, TwoKeysPressFiresOnceWhileBothAreHeld) {
  Define(17 + 100, When::kTwoKeysPress, "unused");  // no such key held
  Define(65, When::kTwoKeysPress, "both", "*", 66);
  Down(65);
  TickFor(300);
  EXPECT_TRUE(pageCommands.empty());
  EXPECT_TRUE(Down(66));
  TickFor(300);
  Up(66);
  Up(65);
  EXPECT_EQ(PageCommandNames(), Strings{"both"});
  // The definition marks the first key's record: its key up stays away from the page; the
  // second key's down fired the definition, its key up is delivered.
  EXPECT_EQ(log, (Strings{"page:down 65", "page:up 66"}));
}

TEST_F(Keys, BreakStopsTheLaterDefinitionsOfTheSameEvaluation) {
  Define(65, When::kPress, "first")->breakEvaluation = true;
  Define(65, When::kPress, "second");
  Down(65);
  EXPECT_EQ(PageCommandNames(), Strings{"first"});
  Up(65);
  keys().keyDefinitions.At(0)->breakEvaluation = false;
  Down(65);
  EXPECT_EQ(PageCommandNames(), (Strings{"first", "first", "second"}));
}

TEST_F(Keys, PageListsMatchThePageIdFollowedByAComma) {
  struct Case {
    const char* pageId;
    bool fires;
  };
  const Case cases[] = {{"pageMap", true}, {"pageMain", false}, {"Map", true}, {"page", false}};
  Define(65, When::kPress, "mapOnly", "pageMap,");
  Define(65, When::kPress, "everywhere", "*");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pageId);
    pageCommands.clear();
    ShowPage(c.pageId);
    Down(65);
    Up(65);
    EXPECT_EQ(PageCommandNames(), c.fires ? (Strings{"mapOnly", "everywhere"}) : Strings{"everywhere"});
  }
}

TEST_F(Keys, ADefinitionWithoutCommandNeverFiresAndTheKeyReachesThePage) {
  Define(65, When::kPress, "");
  EXPECT_FALSE(Down(65));
  EXPECT_EQ(log, Strings{"page:down 65"});
  EXPECT_EQ(keys().FindHeldKey(65)->lastFireTime, 0u);
}

// ---- fired commands ----------------------------------------------------------------------------

TEST_F(Keys, ACommandThePageDoesNotKnowGoesToTheHostWithItsArgument) {
  Define(65, When::kPress, "known");
  Define(66, When::kPress, "unknown")->commandAux = "aux";
  page->refuse = "unknown";
  Down(65);
  Down(66);
  EXPECT_EQ(PageCommandNames(), (Strings{"known", "unknown"}));
  ASSERT_EQ(hostCommands.size(), 1u);
  EXPECT_EQ(hostCommands[0].name, "unknown|aux");

  // Fired even when nobody handled it: the key's up stays away from the page.
  hostHandles = false;
  Up(66);
  EXPECT_TRUE(log.empty());
}

TEST_F(Keys, ScrollCommandsGoToTheScrollBarAndKeyCommandsToThePage) {
  KeyProbe* bar = AddProbe("bar");
  bar->tag = "vscrollbar";
  bar->isFocusable = false;
  KeyProbe* a = AddProbe("a");
  KeyProbe* b = AddProbe("b");
  page->SetFocusedElement(a, true);
  Define(33, When::kPress, "scrollUp");
  Define(34, When::kPress, "scrollDown");
  Define(35, When::kPress, "keyUp");
  Define(36, When::kPress, "keyDown");
  for (int32_t key : {33, 34, 36}) {
    Down(key);
    Up(key);
  }
  EXPECT_EQ(log, (Strings{"bar:down 38", "bar:down 40", "page:down 40"}));
  EXPECT_EQ(page->focusedElement, b) << "the page moved the focus down";
  log.clear();
  Down(35);
  Up(35);
  EXPECT_EQ(log, Strings{"page:down 38"});
  EXPECT_EQ(page->focusedElement, a);
  EXPECT_TRUE(pageCommands.empty()) << "handled: no OnCommand";
  EXPECT_TRUE(hostCommands.empty());

  // A scroll bar that does not handle the key, or none at all: an ordinary command.
  bar->handleDown = false;
  Down(33);
  Up(33);
  page->RemoveChild(bar);
  Down(34);
  Up(34);
  EXPECT_EQ(PageCommandNames(), (Strings{"scrollUp", "scrollDown"}));
}

// ---- the input lock ------------------------------------------------------------------------------

TEST_F(Keys, WhileInputIsLockedOnlyTheLockCommandsRun) {
  engine.inputLocked = true;
  const char* const allowed[] = {"ZarnEngCommand:551", "ZarnEngCommand:549", "ZarnEngCommand:577",
                                 "ZarnEngCommand:548", "ZarnEngCommand:2439"};
  int32_t key = 65;
  for (const char* command : allowed) {
    SCOPED_TRACE(command);
    Define(key, When::kPress, command);
    EXPECT_TRUE(Down(key));
    EXPECT_TRUE(keys().FindHeldKey(key)->fired);
    Up(key);
    key++;
  }
  EXPECT_EQ(pageCommands.size(), 5u);
  EXPECT_EQ(inputLockedCalls, 0);

  // Any other command calls the hook, stops the evaluation and is not marked fired.
  Define(90, When::kPress, "ZarnEngCommand:5510");
  Define(90, When::kPress, "ZarnEngCommand:551");
  EXPECT_FALSE(Down(90));
  EXPECT_EQ(inputLockedCalls, 1);
  EXPECT_EQ(pageCommands.size(), 5u);
  EXPECT_FALSE(keys().FindHeldKey(90)->fired);
  EXPECT_TRUE(Char(90)) << "characters are swallowed";
  EXPECT_FALSE(Up(90));
  EXPECT_FALSE(Down(91)) << "no definition: not delivered";
  EXPECT_FALSE(Up(91));
  EXPECT_TRUE(log.empty());
}

// ---- F11 ---------------------------------------------------------------------------------------

TEST_F(Keys, F11TogglesFullScreenUnlessLockedOrHandled) {
  // F11 makes any window full screen, and F11 again goes back to the window it left: a
  // maximised window stays maximised (it does not become a small normal window). A start in
  // full screen knows no other window: F11 goes to the maximised one.
  struct Case {
    int32_t mode;
    int32_t first, second;
  };
  for (const Case& c : {Case{1, 3, 1}, Case{2, 3, 2}, Case{5, 3, 5}, Case{0, 3, 2}, Case{3, 2, 3}}) {
    SCOPED_TRACE(c.mode);
    engine.modeBeforeFullScreen = 2;
    engine.windowMode = c.mode;
    Down(122);
    EXPECT_TRUE(Up(122));
    EXPECT_EQ(engine.windowMode, c.first);
    Down(122);
    EXPECT_TRUE(Up(122));
    EXPECT_EQ(engine.windowMode, c.second);
  }
  engine.windowMode = 1;
  EXPECT_TRUE(Up(122)) << "no record needed";
  EXPECT_EQ(engine.windowMode, 3);

  engine.windowMode = 1;
  engine.inputLocked = true;
  EXPECT_FALSE(Up(122));
  EXPECT_EQ(engine.windowMode, 1);
  engine.inputLocked = false;

  KeyProbe* a = AddProbe("a");
  page->SetFocusedElement(a, true);
  Down(122);
  EXPECT_TRUE(Up(122));
  EXPECT_EQ(engine.windowMode, 1) << "the page handled the key up";
}

// ---- replacements and rotation -------------------------------------------------------------------

TEST_F(Keys, MapKeyReplacesOnceThenTurnsTheArrows) {
  struct Case {
    int32_t rotation;
    int32_t left, up, right, down;
  };
  const Case cases[] = {{0, 37, 38, 39, 40},   {90, 38, 39, 40, 37},  {180, 39, 40, 37, 38},
                        {270, 40, 37, 38, 39}, {45, 37, 38, 39, 40}, {-90, 37, 38, 39, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    engine.configuration.screenRotation = c.rotation;
    const int32_t expected[4] = {c.left, c.up, c.right, c.down};
    for (int32_t i = 0; i < 4; i++) {
      int32_t key = 37 + i;
      keys().MapKey(key);
      EXPECT_EQ(key, expected[i]);
    }
    int32_t other = 36;
    keys().MapKey(other);
    EXPECT_EQ(other, 36);
  }

  engine.configuration.screenRotation = 90;
  auto* r = keys().keyReplacements.AddNew();
  r->from = 112;
  r->to = 38;
  r = keys().keyReplacements.AddNew();
  r->from = 38;
  r->to = 13;
  r = keys().keyReplacements.AddNew();
  r->from = 112;
  r->to = 99;
  int32_t key = 112;
  keys().MapKey(key);
  EXPECT_EQ(key, 39) << "the first replacement only, not looked up again, then rotated";
}

TEST_F(Keys, ElementsReceiveMappedKeysButUnmappedCharacters) {
  KeyProbe* a = AddProbe("a");
  page->SetFocusedElement(a, true);
  engine.configuration.screenRotation = 90;
  auto* r = keys().keyReplacements.AddNew();
  r->from = 112;
  r->to = 13;
  r = keys().keyReplacements.AddNew();
  r->from = 39;
  r->to = 65;

  int32_t key = 38;
  Down(key);
  Up(key);
  Down(112);  // F1 acts as Enter
  Up(112);
  // The arrows' codes are also '%', '&', ''' and '('; F1's is 'p'.
  for (int32_t character : {37, 38, 39, 40, 112}) Char(character);
  EXPECT_EQ(log, (Strings{"a:down 39", "a:up 39 0", "a:down 13", "a:up 13 0", "a:char 37", "a:char 38", "a:char 39",
                          "a:char 40", "a:char 112"}));
  // Definitions see the mapped code.
  Define(13, When::kPress, "enter");
  EXPECT_TRUE(Down(112));
  EXPECT_EQ(PageCommandNames(), Strings{"enter"});
  EXPECT_TRUE(keys().IsKeyHeld(13));
  EXPECT_FALSE(keys().IsKeyHeld(112));
}

// ---- the wake-up hook ------------------------------------------------------------------------

TEST_F(Keys, AWakeUpClickIsSwallowed) {
  engine.callbackWakeUpClick = [](void*) { return true; };
  Define(65, When::kPress, "fire");
  EXPECT_TRUE(Down(65));
  EXPECT_TRUE(Char(65));
  EXPECT_FALSE(Up(65));
  EXPECT_EQ(keys().heldKeys.Count(), 0);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(pageCommands.empty());
  EXPECT_TRUE(Down(16)) << "modifiers come first";
  EXPECT_TRUE(keys().shiftHeld);
}

// ---- re-entrant commands ---------------------------------------------------------------------

TEST_F(Keys, ACommandWhoseHandlerReleasesTheKeyLeavesNoStaleRecord) {
  // Stands for a modal page whose loop delivers the key up before the evaluation resumes.
  Define(65, When::kPress, "modal");
  Define(65, When::kPress, "after");
  page->onCommand = [this](TestPage&, TVOZADEzarerCommand& command) {
    pageCommands.push_back({command.name.c_str(), command.elapsed, Now()});
    if (command.name == "modal") {
      int32_t key = 65;
      keys().OnKeyUp(key);
    }
  };
  EXPECT_TRUE(Down(65));
  EXPECT_EQ(keys().heldKeys.Count(), 0);
  EXPECT_EQ(PageCommandNames(), Strings{"modal"}) << "the hold ended: the second definition found no record";

  // A new press of the same key inside the handler is not marked by the old evaluation.
  bool reentered = false;
  page->onCommand = [this, &reentered](TestPage&, TVOZADEzarerCommand& command) {
    pageCommands.push_back({command.name.c_str(), command.elapsed, Now()});
    if (command.name == "modal" && !reentered) {
      reentered = true;
      int32_t key = 65;
      keys().OnKeyUp(key);
      Wait(30);
      engine.inputLocked = true;  // the new press fires nothing of its own
      key = 65;
      keys().OnKeyDown(key);
      engine.inputLocked = false;
    }
  };
  pageCommands.clear();
  log.clear();
  Wait(100);
  EXPECT_TRUE(Down(65));
  ASSERT_EQ(keys().heldKeys.Count(), 1);
  EXPECT_FALSE(keys().FindHeldKey(65)->fired);
  EXPECT_EQ(inputLockedCalls, 1);
  Up(65);
  EXPECT_EQ(log.back(), "page:up 65") << "the newer press was not marked fired";
}

TEST_F(Keys, ACommandThatReloadsTheKeyMapEndsTheEvaluation) {
  char path[] = "/tmp/ondrel_keys_reload_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string map =
      "<keysDefinitions><keyDefinition key=\"65\" when=\"press\" command=\"fromFile\" /></keysDefinitions>";
  ASSERT_EQ(write(fd, map.data(), map.size()), static_cast<ssize_t>(map.size()));
  close(fd);

  Define(65, When::kPress, "reload");
  Define(65, When::kPress, "old");
  page->onCommand = [this, &path](TestPage&, TVOZADEzarerCommand& command) {
    pageCommands.push_back({command.name.c_str(), command.elapsed, Now()});
    if (command.name == "reload") {
      EXPECT_TRUE(keys().Load(path));
    }
  };
  EXPECT_TRUE(Down(65));
  EXPECT_EQ(PageCommandNames(), Strings{"reload"});
  EXPECT_TRUE(keys().FindHeldKey(65)->fired);
  Up(65);
  Down(65);
  EXPECT_EQ(PageCommandNames(), (Strings{"reload", "fromFile"}));
  std::remove(path);
}

}  // namespace
