// The posted-event queue under load: worker threads post texts, element texts and records
// with senders while the user-interface thread opens and closes pages and dispatches. Every
// post is either delivered or refused and counted, no record reaches a page that is gone,
// and nothing is read after it was freed. Runs in the sanitized test build and, as
// tsan_engine_queue, in the ThreadSanitizer build.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "kit/TestEngine.h"

namespace {

class CountingProbe : public TVOZADEzarerElement {
 public:
  explicit CountingProbe(std::atomic<int64_t>& delivered_) : delivered(delivered_) {}
  void Paint(IDC*, int32_t, int32_t) override {}
  void OnCommand(TVOZADEzarerCommand&) override { delivered++; }
  std::atomic<int64_t>& delivered;
};

struct Tally {
  std::atomic<int64_t> refreshDelivered{0};
  std::atomic<int64_t> pageDelivered{0};
  std::atomic<int64_t> elementDelivered{0};
};

void Count(void* user, const DString& name, const DString&, int32_t, bool*, void*) {
  if (name == "refresh") static_cast<Tally*>(user)->refreshDelivered++;
}

TEST(PostedStress, WorkersPostWhilePagesOpenAndClose) {
  constexpr int kWorkers = 4;
  constexpr int kPerWorker = 3000;
  constexpr int kRounds = 200;

  TestEngine engine;
  Tally tally;
  engine.callbackUserData = &tally;
  engine.callbackCommand = &Count;
  auto* base = new TestPage(&engine, "base");
  engine.ShowPage(base, nullptr, false);

  // What the workers see of the interface: the current top page's link (which they may only
  // compare, never read) and the unique id of an element on it.
  std::atomic<TVOZADEzarerElementPage*> currentPage{base};
  std::atomic<int32_t> currentElement{0};
  std::atomic<int> running{kWorkers};
  std::atomic<int64_t> accepted{0}, refused{0};

  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; w++) {
    workers.emplace_back([&, w] {
      for (int i = 0; i < kPerWorker; i++) {
        bool ok = false;
        switch ((i + w) % 4) {
          case 0:
            ok = engine.PostEvent(TVOZADEzarerCommand(nullptr, "refresh"));
            break;
          case 1: {
            const std::string text = "VOZADEzarerElement:" + std::to_string(currentElement.load()) + ":tap";
            ok = engine.PostEvent(TVOZADEzarerCommand(nullptr, text.c_str()));
            break;
          }
          case 2:
            // A page that may be deleted at this very moment: the queue must refuse it.
            ok = engine.PostEvent(TVOZADEzarerCommand(currentPage.load(), "fromWorker"));
            break;
          default:
            ok = engine.PostEvent(TVOZADEzarerCommand(nullptr, "zarnEngine_datosModificados"));
            break;
        }
        (ok ? accepted : refused)++;
      }
      running--;
    });
  }

  int32_t deletions = 0;
  int round = 0;
  while (running > 0 || round < kRounds) {
    auto* page = new TestPage(&engine, "transient", &deletions);
    engine.ShowPage(page, nullptr, false);
    auto* probe = new CountingProbe(tally.elementDelivered);
    page->AddChild(probe, nullptr, nullptr);
    page->onCommand = [&](TestPage&, TVOZADEzarerCommand& command) {
      if (command.name == "own") tally.pageDelivered++;
    };
    currentElement = probe->uniqueId;
    currentPage = page;
    // The page's own records, some delivered while it stands, some left queued as it closes.
    engine.PostEvent(TVOZADEzarerCommand(page, "own"));
    probe->PostCommand("tap", 0, 0, nullptr);
    engine.DispatchPostedEvents();
    engine.PostEvent(TVOZADEzarerCommand(page, "own"));
    page->ClosePage(false);
    currentPage = base;
    engine.Tick(100);  // closes and deletes the page, then dispatches the rest
    round++;
  }
  for (auto& t : workers) t.join();
  engine.DispatchPostedEvents();

  EXPECT_EQ(deletions, round);
  EXPECT_EQ(engine.GetPostedEventCount(), 0);
  EXPECT_EQ(accepted + refused, kWorkers * kPerWorker);
  // Every worker post with a sender was refused, and only those and posts into a full queue.
  EXPECT_EQ(engine.GetPostsRefusedSender(), static_cast<int64_t>(kWorkers) * kPerWorker / 4);
  EXPECT_EQ(refused, engine.GetPostsRefusedSender() + engine.GetPostsRefusedFull());
  // Every "refresh" not refused for a full queue arrived (such texts are never merged).
  EXPECT_GE(tally.refreshDelivered, static_cast<int64_t>(kWorkers) * kPerWorker / 4 - engine.GetPostsRefusedFull());
  EXPECT_GE(tally.pageDelivered, round);
  EXPECT_GE(tally.elementDelivered, round);

  engine.pages.Remove(engine.pages.Find(base));
  delete base;
}

}  // namespace
