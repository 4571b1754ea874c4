// The message queue, timers and the loop on the offscreen backend's virtual clock.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "PlatformFixture.h"

namespace {

using QueueTest = OffscreenTest;

// Each post carries its thread number in wParam and its position in lParam, so order can be
// checked per thread while the threads interleave freely.
TEST_F(QueueTest, PostsFromManyThreadsArriveCompleteAndInOrderPerThread) {
  constexpr int kThreads = 8;
  constexpr int kEach = 1000;
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++) {
    threads.emplace_back([t, &failed] {
      for (int i = 0; i < kEach; i++) {
        if (!PostMessage(kMainWindow, WM_USER, static_cast<uintptr_t>(t), i)) failed++;
      }
    });
  }
  // Joining first guarantees that every post has been made before the queue is drained.
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(failed.load(), 0);

  // Starting at -1 makes 0 the first position expected from each thread.
  std::vector<intptr_t> last(kThreads, -1);
  int count = 0;
  for (const TMsg& m : Drain()) {
    ASSERT_EQ(m.message, WM_USER);
    // Has to stop the test on failure, since wParam indexes the vector next.
    ASSERT_LT(m.wParam, static_cast<uintptr_t>(kThreads));
    EXPECT_EQ(m.lParam, last[m.wParam] + 1) << "thread " << m.wParam;
    last[m.wParam] = m.lParam;
    count++;
  }
  // The order check can't notice messages missing from a thread's end, as they leave no gap; the
  // total does.
  EXPECT_EQ(count, kThreads * kEach);
}

// 40000 posts of the same timer id collapse into the one that is still waiting.
TEST_F(QueueTest, WakeBurstFromManyThreadsLeavesOneTimerMessage) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; t++) {
    threads.emplace_back([] {
      for (int i = 0; i < 5000; i++) PostMessage(kMainWindow, WM_TIMER, 6, 0);
    });
  }
  for (std::thread& th : threads) th.join();
  const std::vector<TMsg> msgs = Drain();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].message, WM_TIMER);
  EXPECT_EQ(msgs[0].wParam, 6u);
  // Once taken, the next wake is queued again.
  EXPECT_TRUE(PostMessage(kMainWindow, WM_TIMER, 6, 0));
  EXPECT_EQ(DrainIds(), std::vector<uint32_t>{WM_TIMER});
}

TEST_F(QueueTest, Coalescing) {
  struct Post {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
  };
  struct Case {
    const char* name;
    std::vector<Post> posts;
    std::vector<std::pair<uint32_t, intptr_t>> expected;  // (message, lParam)
  };
  // lParam marks which post survived. A waiting timer with the same id, or a waiting paint,
  // absorbs later ones and keeps its own data, even with other messages in between. A mouse move
  // instead takes the newest data, and only when the previous move is last in the queue, so moves
  // before and after a click stay apart.
  const Case cases[] = {
      {"same timer twice", {{WM_TIMER, 6, 1}, {WM_TIMER, 6, 2}}, {{WM_TIMER, 1}}},
      {"two timer ids", {{WM_TIMER, 6, 1}, {WM_TIMER, 7, 2}}, {{WM_TIMER, 1}, {WM_TIMER, 2}}},
      {"paint twice", {{WM_PAINT, 0, 1}, {WM_USER, 0, 2}, {WM_PAINT, 0, 3}},
       {{WM_PAINT, 1}, {WM_USER, 2}}},
      {"moves in a row keep the newest", {{WM_MOUSEMOVE, 0, 1}, {WM_MOUSEMOVE, 0, 2}},
       {{WM_MOUSEMOVE, 2}}},
      {"moves around a click stay",
       {{WM_MOUSEMOVE, 0, 1}, {WM_LBUTTONDOWN, 0, 2}, {WM_MOUSEMOVE, 0, 3}},
       {{WM_MOUSEMOVE, 1}, {WM_LBUTTONDOWN, 2}, {WM_MOUSEMOVE, 3}}},
      {"other messages never", {{WM_USER, 0, 1}, {WM_USER, 0, 1}}, {{WM_USER, 1}, {WM_USER, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A post that is merged away still reports success.
    for (const Post& p : c.posts) EXPECT_TRUE(PostMessage(kMainWindow, p.message, p.wParam, p.lParam));
    std::vector<std::pair<uint32_t, intptr_t>> got;
    for (const TMsg& m : Drain()) got.emplace_back(m.message, m.lParam);
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(QueueTest, FullQueueRefusesPostsUntilDrained) {
  for (size_t i = 0; i < TPlatformBackend::kMaxQueued; i++) {
    ASSERT_TRUE(PostMessage(kMainWindow, WM_USER, 0, static_cast<intptr_t>(i)));
  }
  EXPECT_FALSE(PostMessage(kMainWindow, WM_USER, 0, -1));
  EXPECT_STREQ(PostMessageError(), kPostErrorQueueFull);
  // A full queue refuses timers too, although none is waiting to merge with.
  EXPECT_FALSE(PostMessage(kMainWindow, WM_TIMER, 6, 0));
  TMsg msg;
  // Taking the oldest message frees exactly one slot, which the timer below fills; that is why the
  // rest is again kMaxQueued long.
  ASSERT_TRUE(PeekMessage(msg, true));
  EXPECT_EQ(msg.lParam, 0);
  // A refused timer did not leave a mark that would swallow the next one.
  EXPECT_TRUE(PostMessage(kMainWindow, WM_TIMER, 6, 0));
  const std::vector<TMsg> rest = Drain();
  ASSERT_EQ(rest.size(), TPlatformBackend::kMaxQueued);
  EXPECT_EQ(rest.back().message, WM_TIMER);
}

TEST_F(QueueTest, PeekWithoutRemoveLeavesTheMessage) {
  PostMessage(kMainWindow, WM_USER, 1, 2);
  TMsg msg;
  ASSERT_TRUE(PeekMessage(msg, false));
  ASSERT_TRUE(PeekMessage(msg, false));
  EXPECT_EQ(msg.message, WM_USER);
  ASSERT_TRUE(PeekMessage(msg, true));
  EXPECT_FALSE(PeekMessage(msg, true));
}

TEST_F(QueueTest, QuitArrivesAfterTheMessagesQueuedBeforeIt) {
  PostMessage(kMainWindow, WM_USER, 0, 1);
  // The quit is held back until the queue is empty, so even the message posted after it arrives
  // first.
  PostQuitMessage(3);
  PostMessage(kMainWindow, WM_USER, 0, 2);
  TMsg msg;
  ASSERT_TRUE(GetMessage(msg));
  EXPECT_EQ(msg.lParam, 1);
  ASSERT_TRUE(GetMessage(msg));
  EXPECT_EQ(msg.lParam, 2);
  EXPECT_FALSE(GetMessage(msg));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
  // A requested quit is not counted as the loop running out of work.
  EXPECT_EQ(off->IdleStops(), 0);
}

TEST_F(QueueTest, RegisteredMessagesAreUniquePerName) {
  const uint32_t a = RegisterWindowMessage("platform-test-a");
  const uint32_t b = RegisterWindowMessage("platform-test-b");
  EXPECT_GE(a, kFirstRegisteredMessage);
  EXPECT_GE(b, kFirstRegisteredMessage);
  EXPECT_NE(a, b);
  EXPECT_EQ(RegisterWindowMessage("platform-test-a"), a);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
  EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
}

TEST_F(QueueTest, DispatchReachesTheWindowProcedureOnly) {
  TMsg msg;
  msg.window = kMainWindow;
  msg.message = WM_USER + 5;
  msg.wParam = 9;
  // 7 is what the fixture's window procedure returns, so the value proves that the call went
  // through it.
  EXPECT_EQ(DispatchMessage(msg), 7);
  ASSERT_EQ(dispatched.size(), 1u);
  EXPECT_EQ(dispatched[0].message, WM_USER + 5u);
  EXPECT_EQ(dispatched[0].wParam, 9u);
  msg.window = kNoWindow;  // a thread message
  EXPECT_EQ(DispatchMessage(msg), 0);
  // Reaches the procedure at once, without passing through the queue.
  EXPECT_EQ(SendMessage(kMainWindow, WM_CLOSE, 0, 0), 7);
  EXPECT_EQ(dispatched.size(), 2u);
}

TEST_F(QueueTest, ValidateDropsAWaitingPaint) {
  InvalidateWindow(kMainWindow);
  InvalidateWindow(kMainWindow);
  PostMessage(kMainWindow, WM_USER, 0, 0);
  // Removes the paint from in front of the other message, which stays.
  ValidateWindow(kMainWindow);
  EXPECT_EQ(DrainIds(), std::vector<uint32_t>{WM_USER});
  InvalidateWindow(kMainWindow);  // no stale mark is left behind
  EXPECT_EQ(DrainIds(), std::vector<uint32_t>{WM_PAINT});
}

// ---- Timers and the virtual clock ----------------------------------------------------------

TEST_F(QueueTest, TimerTicksOnVirtualTimeAndLoopEndsWhenIdle) {
  ASSERT_TRUE(SetTimer(kMainWindow, 6, 100));
  TMsg msg;
  // With nothing queued, GetMessage moves the virtual clock to the next due time instead of
  // waiting.
  for (uint32_t tick : {100u, 200u, 300u}) {
    ASSERT_TRUE(GetMessage(msg));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, 6u);
    EXPECT_EQ(msg.time, tick);
  }
  EXPECT_TRUE(KillTimer(kMainWindow, 6));
  EXPECT_FALSE(KillTimer(kMainWindow, 6));
  // With no timer left and nothing scripted, the loop is ended by a quit and counted as an idle
  // stop; the clock stays at the last tick, 300.
  EXPECT_FALSE(GetMessage(msg));  // nothing can happen any more
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(off->IdleStops(), 1);
  EXPECT_EQ(GetTickCountAdv(), 300u);
}

TEST_F(QueueTest, ScriptedInputInterleavesWithTimerTicks) {
  SetTimer(kMainWindow, 6, 100);
  // Falls between two ticks: press and release both carry time 250, and the tick at 300 isn't
  // shifted by them.
  off->At(250, [this] { off->InjectClick(10, 20); });
  std::vector<std::pair<uint32_t, uint32_t>> got;  // (message, time)
  TMsg msg;
  while (got.size() < 5 && GetMessage(msg)) got.emplace_back(msg.message, msg.time);
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {
      {WM_TIMER, 100}, {WM_TIMER, 200}, {WM_LBUTTONDOWN, 250}, {WM_LBUTTONUP, 250},
      {WM_TIMER, 300}};
  EXPECT_EQ(got, expected);
}

TEST_F(QueueTest, ClockJumpsFireOnceAndKeepThePeriod) {
  SetTimer(kMainWindow, 6, 100);
  // Ten due times pass but one message results. The schedule keeps its multiples of 100, so the
  // next tick is due at 1100: nothing comes at 1099, and one more millisecond brings it.
  off->AdvanceTime(1000);  // ten periods missed
  EXPECT_EQ(DrainIds(), std::vector<uint32_t>{WM_TIMER});
  off->AdvanceTime(99);
  EXPECT_TRUE(DrainIds().empty());
  off->AdvanceTime(1);
  EXPECT_EQ(DrainIds(), std::vector<uint32_t>{WM_TIMER});
  // Back to an earlier time: the next tick comes one period later, not after the lost time.
  off->Clock().Set(50);
  TMsg msg;
  ASSERT_TRUE(GetMessage(msg));
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.time, 150u);
}

TEST_F(QueueTest, SettingATimerAgainRestartsItAndTinyPeriodsAreTenMs) {
  SetTimer(kMainWindow, 1, 100);
  off->AdvanceTime(60);
  // Setting the same id restarts the period from now: 60 + 100 = 160, not the earlier due time of
  // 100.
  SetTimer(kMainWindow, 1, 100);
  TMsg msg;
  ASSERT_TRUE(GetMessage(msg));
  EXPECT_EQ(msg.time, 160u);
  // A period of 0 is raised to 10, giving 160 + 10 = 170.
  SetTimer(kMainWindow, 1, 0);
  ASSERT_TRUE(GetMessage(msg));
  EXPECT_EQ(msg.time, 170u);
}

TEST_F(QueueTest, TimeLimitEndsALoopThatWouldRunForever) {
  off->SetTimeLimit(1000);
  SetTimer(kMainWindow, 6, 100);
  int ticks = 0;
  TMsg msg;
  while (GetMessage(msg)) ticks++;
  // Ticks at 100 to 1000 are counted, so the one due exactly at the limit is still delivered.
  EXPECT_EQ(ticks, 10);
  EXPECT_TRUE(off->TimeLimitReached());
}

TEST_F(QueueTest, PostFromAnotherThreadWakesTheLoop) {
  std::thread worker([] { PostMessage(kMainWindow, WM_USER, 1, 0); });
  // After the join the message is already waiting, so GetMessage returns it rather than ending as
  // idle.
  worker.join();
  TMsg msg;
  ASSERT_TRUE(GetMessage(msg));
  EXPECT_EQ(msg.message, WM_USER);
}

TEST(PlatformWithoutBackend, CallsAreHarmless) {
  // Runs without the fixture and drops any backend first. Each call must then return its failure
  // value.
  PlatformShutdown();
  TMsg msg;
  EXPECT_FALSE(PostMessage(kMainWindow, WM_USER, 0, 0));
  EXPECT_STREQ(PostMessageError(), kPostErrorNoBackend);
  EXPECT_FALSE(GetMessage(msg));
  // The message is filled in as a quit even here, so code that looks at it sees the end of the
  // loop.
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_FALSE(PeekMessage(msg, true));
  EXPECT_FALSE(SetTimer(kMainWindow, 6, 100));
  EXPECT_EQ(CreateMainWindow("c", "t", nullptr, nullptr), kNoWindow);
  TWinRect r;
  EXPECT_FALSE(GetClientRect(r));
  // A valid one-pixel frame, so the refusal can't be blamed on its arguments.
  const uint8_t pixel[4] = {};
  EXPECT_FALSE(PresentFrame(pixel, 1, 1, 4));
  DString text;
  EXPECT_FALSE(PlatformClipboardGetText(nullptr, text));
}

}  // namespace
