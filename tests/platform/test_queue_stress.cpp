// The platform queue under threads: posts from several worker threads while the user-interface
// thread shuts the platform down (and starts it again). Built into the platform tests and,
// under ThreadSanitizer, into the race-check build.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Platform.h"

namespace {

TEST(PlatformQueueStress, PostsRacingShutdownLandOrFailAndSaySo) {
  constexpr int kRounds = 30;
  constexpr int kThreads = 4;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    ASSERT_NE(PlatformStartOffscreen(), nullptr);
    std::atomic<bool> go{false};
    std::atomic<int> landed{0};
    std::atomic<int> wrongReason{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        while (!go.load()) std::this_thread::yield();
        // Posts until one fails for want of a backend: the platform has gone.
        for (intptr_t i = 0;; ++i) {
          if (t == 0 && i % 64 == 0) PostQuitMessage(0);
          if (PostMessage(kMainWindow, WM_USER, static_cast<uintptr_t>(t), i)) {
            landed++;
            continue;
          }
          const char* why = PostMessageError();
          if (std::strcmp(why, kPostErrorNoBackend) == 0) break;
          if (std::strcmp(why, kPostErrorQueueFull) != 0) wrongReason++;
        }
      });
    }
    go = true;
    // Shut down while the posts are in full flow.
    while (landed.load() < 200) std::this_thread::yield();
    PlatformShutdown();
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(wrongReason.load(), 0);
    EXPECT_FALSE(PostMessage(kMainWindow, WM_USER, 0, 0));
    EXPECT_STREQ(PostMessageError(), kPostErrorNoBackend);
  }
  // A post that lands says nothing went wrong.
  ASSERT_NE(PlatformStartOffscreen(), nullptr);
  EXPECT_TRUE(PostMessage(kMainWindow, WM_USER, 0, 0));
  EXPECT_STREQ(PostMessageError(), "");
  PlatformShutdown();
}

}  // namespace
