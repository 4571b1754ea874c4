// The engine clock, the tick (its order and 10 ms throttle) and element timers on virtual
// time, and the long-press indicator.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Services.h"
#include "kit/TestEngine.h"

namespace {

using Names = std::vector<std::string>;

// Notes the engine time of each firing before running the hook, so a firing counts even if the
// hook stops the timer or closes the page.
class TimerProbe : public TVOZADEzarerElement {
 public:
  void Paint(IDC*, int32_t, int32_t) override {}
  void OnTimer() override {
    fired.push_back(engine ? engine->GetTicks() : 0);
    if (onTimer) onTimer(*this);
  }
  std::vector<uint32_t> fired;
  std::function<void(TimerProbe&)> onTimer;
};

class Tick : public ::testing::Test {
 protected:
  void SetUp() override {
    page = new TestPage(&engine, "page", &deletions);
    engine.ShowPage(page, nullptr, false);
  }
  void TearDown() override {
    // A test may already have closed the page, so it is deleted only if still in the stack.
    // Clear(false) just empties the list, which leaves this delete as the only one.
    if (engine.pages.Find(page) >= 0) {
      engine.pages.Clear(false);
      delete page;
    }
  }
  // The timer is set up but not started; tests call StartTimer themselves. Without a page argument
  // the probe goes on the fixture's page.
  TimerProbe* AddProbe(uint32_t interval, TestPage* on = nullptr) {
    auto* probe = new TimerProbe();
    (on ? on : page)->AddChild(probe, nullptr, nullptr);
    probe->timerInterval = interval;
    return probe;
  }
  TestEngine engine;
  TestPage* page = nullptr;
  int32_t deletions = 0;
};

TEST(EngineClock, GetTicksCountsFromConstruction) {
  // The clock starts at 5000 while the engine counts from 0, so a value taken straight from the
  // clock would show up here.
  TestEngine engine(5000);
  EXPECT_EQ(engine.GetTicks(), 0u);
  engine.Clock().Advance(250);
  EXPECT_EQ(engine.GetTicks(), 250u);
  engine.Clock().Set(10);  // below the start: 0, not a wrapped count
  // In 32-bit unsigned arithmetic 10 - 5000 would be 4294962306, which would make timers look long
  // overdue.
  EXPECT_EQ(engine.GetTicks(), 0u);
}

TEST_F(Tick, TicksCloserThanTenMillisecondsDoNothing) {
  engine.Tick(20);
  const int32_t before = engine.keysManager.evaluationCount;
  engine.Tick(5);
  EXPECT_EQ(engine.keysManager.evaluationCount, before) << "5 ms after the last tick";
  // 5 + 5 makes exactly 10 ms since the last tick that ran, and that is enough. The ignored tick
  // must not restart the count, or frequent short ticks would never do any work.
  engine.Tick(5);
  EXPECT_EQ(engine.keysManager.evaluationCount, before + 1);
  engine.Tick(5);
  EXPECT_EQ(engine.keysManager.evaluationCount, before + 1);
  engine.Tick(5);
  EXPECT_EQ(engine.keysManager.evaluationCount, before + 2);
}

// Shared by the timer hook, the posted hook and the beat. Key evaluation has no hook here, so
// snapshots of its counter place it among the steps; -1 means that a step never ran.
struct OrderLog {
  Names steps;
  TestEngine* engine = nullptr;
  int32_t keysAtTimer = -1;
  int32_t keysAtPosted = -1;
};

class BeatProbe : public TBasePostExecute {
 public:
  explicit BeatProbe(OrderLog* log_) : log(log_) {}
  void Execute() override { log->steps.push_back("beat"); }
  OrderLog* log;
};

void PostedHook(void* user, const DString& name, const DString&, int32_t, bool*, void*) {
  auto* log = static_cast<OrderLog*>(user);
  log->steps.push_back(name.c_str());
  log->keysAtPosted = log->engine->keysManager.evaluationCount;
}

TEST_F(Tick, StepsRunInOrder) {
  OrderLog log;
  log.engine = &engine;
  engine.callbackUserData = &log;
  engine.callbackCommand = &PostedHook;
  TestPage* top = new TestPage(&engine, "top", &deletions);
  engine.ShowPage(top, nullptr, false);
  // The page stays in the stack until the tick removes it, so the timer hook sees one page if
  // closing came first and two if not.
  top->ClosePage(false);
  TimerProbe* probe = AddProbe(50);
  probe->StartTimer();
  probe->onTimer = [&](TimerProbe&) {
    log.steps.push_back(engine.pages.Count() == 1 ? "timer after close" : "timer before close");
    log.keysAtTimer = engine.keysManager.evaluationCount;
  };
  engine.PostEvent(TVOZADEzarerCommand(nullptr, "posted"));
  TBasePostExecute::Post(new BeatProbe(&log));
  // The tick raises this count once. The timer sees the old value and the posted event the value
  // plus one, so key evaluation lies between them.
  const int32_t keysBefore = engine.keysManager.evaluationCount;
  engine.Tick(100);
  EXPECT_EQ(log.steps, (Names{"timer after close", "posted", "beat"}));
  EXPECT_EQ(log.keysAtTimer, keysBefore) << "keys are evaluated after the timers";
  EXPECT_EQ(log.keysAtPosted, keysBefore + 1) << "and before the posted events";
  EXPECT_EQ(deletions, 1);
}

TEST_F(Tick, TimersFireAfterTheirIntervalHasPassed) {
  // Gives a start time other than 0, so the check of lastTickTime cannot pass on a field that was
  // never set.
  engine.Tick(20);
  const uint32_t t0 = engine.GetTicks();
  TimerProbe* probe = AddProbe(100);
  TimerProbe* idle = AddProbe(0);
  probe->StartTimer();
  idle->StartTimer();
  EXPECT_TRUE(probe->timerRegistered);
  EXPECT_EQ(probe->lastTickTime, t0);
  // Steps of 10 ms just meet the throttle, so each tick runs. At t0 + 100 the strict comparison
  // fails, so the timer fires at 110; 210 fails likewise, so it fires at 220; the next would be
  // 330, past the end.
  for (int i = 0; i < 30; i++) engine.Tick(10);  // t0 + 10 .. t0 + 300
  // Fires at the first tick whose now > t0 + 100, then > that now + 100.
  EXPECT_EQ(probe->fired, (std::vector<uint32_t>{t0 + 110, t0 + 220}));
  EXPECT_TRUE(idle->fired.empty()) << "interval 0 never fires";
}

TEST_F(Tick, StartingTwiceKeepsOneEntryAndStopClearsIt) {
  TimerProbe* probe = AddProbe(100);
  probe->StartTimer();
  // The second start goes through the engine directly and must find the entry already there; a
  // duplicate would leave one behind after the stop.
  engine.StartElementTimer(probe);
  EXPECT_EQ(page->timerElementIds.Count(), 1);
  engine.StopElementTimer(probe);
  EXPECT_EQ(page->timerElementIds.Count(), 0);
  EXPECT_FALSE(probe->timerRegistered);
  EXPECT_EQ(probe->lastTickTime, 0u);
  // Null elements and elements without a page change nothing.
  engine.StartElementTimer(nullptr);
  // This probe was never added to a page, so there is no timer list to enter it in.
  TimerProbe loose;
  engine.StartElementTimer(&loose);
  EXPECT_FALSE(loose.timerRegistered);
}

TEST_F(Tick, ATimerThatStopsItselfDoesNotMakeTheNextOneWait) {
  TimerProbe* once = AddProbe(10);
  TimerProbe* next = AddProbe(10);
  once->StartTimer();
  next->StartTimer();
  // Stopping removes the entry while the list is being walked. The next element moves into the
  // freed place, and a loop that simply stepped on would pass over it.
  once->onTimer = [](TimerProbe& self) { self.StopTimer(); };
  engine.Tick(100);
  EXPECT_EQ(once->fired.size(), 1u);
  EXPECT_EQ(next->fired.size(), 1u) << "the next element's timer runs in the same tick";
  engine.Tick(100);
  EXPECT_EQ(once->fired.size(), 1u);
  EXPECT_EQ(next->fired.size(), 2u);
}

TEST_F(Tick, ATimerThatClosesItsPageStopsThatPagesTimersAndThePageGoesInTheSameTick) {
  auto* popup = new TestPage(&engine, "popup", &deletions);
  engine.ShowPage(popup, nullptr, false);
  TimerProbe* closer = AddProbe(10, popup);
  TimerProbe* after = AddProbe(10, popup);
  TimerProbe* below = AddProbe(10);
  closer->StartTimer();
  after->StartTimer();
  below->StartTimer();
  // This runs inside closer's own OnTimer, so deleting the popup at once would free the element
  // whose code is still running.
  closer->onTimer = [&](TimerProbe&) { popup->ClosePage(true); };
  engine.Tick(100);
  EXPECT_EQ(engine.pages.Count(), 1);
  EXPECT_EQ(deletions, 1) << "closed and deleted in the same tick";
  // The popup is gone by now, so only the probe on the page below can still be read.
  EXPECT_EQ(below->fired.size(), 1u) << "the page below still runs its timers";
}

TEST_F(Tick, LongPressIndicator) {
  struct Case {
    const char* what;
    const char* pressedTag;
    const char* contextCommand;  // on the pressed element's parent (the page)
    int32_t button;
    uint32_t holdMs;
    bool shown;
  };
  const Case cases[] = {
      {"held on an element with a context menu", "label", "menu", 0, 300, true},
      {"held too briefly", "label", "menu", 0, 200, false},
      {"a button never shows it", "button", "menu", 0, 1000, false},
      {"the 'empty' command", "label", "empty", 0, 300, false},
      {"no context command anywhere", "label", "", 0, 300, false},
      {"secondary button", "label", "menu", 1, 300, false},
  };
  // The table brackets the hold time: 300 ms shows the indicator and 200 ms does not. The button
  // is held for 1000 ms, so it is the tag and not the time that rules it out.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TimerProbe* pressedOne = AddProbe(0);
    pressedOne->tag = c.pressedTag;
    page->onContextMenuCommand = c.contextCommand;
    engine.Tick(20);
    engine.OnMouseDown(5, 5, c.button, 0);
    // Set by hand after the press, so that OnMouseDown cannot overwrite it.
    page->pressedElement = pressedOne;
    engine.Clock().Advance(c.holdMs);
    engine.OnTimer();
    EXPECT_EQ(engine.longPressShown, c.shown);
    engine.OnMouseUp(5, 5, c.button, 0);
    EXPECT_FALSE(engine.longPressShown) << "release hides it";
    // Cleared before the probe is removed, so the page is not left pointing at an element it no
    // longer holds.
    page->pressedElement = nullptr;
    page->RemoveChild(pressedOne);
  }
}

TEST_F(Tick, DraggingHidesTheIndicator) {
  TimerProbe* pressedOne = AddProbe(0);
  page->onContextMenuCommand = "menu";
  engine.Tick(20);
  engine.OnMouseDown(5, 5, 0, 0);
  page->pressedElement = pressedOne;
  engine.Tick(300);
  ASSERT_TRUE(engine.longPressShown);
  // The pointer moves 35 units, from x 5 to 40.
  engine.OnMouseMove(40, 5, 0, 0);  // beyond skin scale * 15
  // Read after the move, so the one extra invalidation below belongs to the tick that hides the
  // indicator.
  const int32_t invalidations = engine.invalidateCalls[0];
  engine.Tick(20);
  EXPECT_FALSE(engine.longPressShown);
  EXPECT_EQ(engine.invalidateCalls[0], invalidations + 1);
  page->pressedElement = nullptr;
}

}  // namespace
