// The command record and the engine's posted-event queue: merging, order, the three text
// forms, fresh answers per record, dropped records of closed pages, posting from threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kit/TestEngine.h"

namespace {

using Names = std::vector<std::string>;

class Probe : public TVOZADEzarerElement {
 public:
  void Paint(IDC*, int32_t, int32_t) override {}
  void OnCommand(TVOZADEzarerCommand& command) override { names.emplace_back(command.name.c_str()); }
  Names names;
};

struct PostedHookLog {
  Names names;
  Names arguments;
  std::vector<int32_t> elapsed;
  std::vector<void*> objects;
  std::vector<bool> handledOnEntry;
};

void Record(void* user, const DString& name, const DString& argument, int32_t elapsed, bool* handled, void* object) {
  auto* log = static_cast<PostedHookLog*>(user);
  log->names.emplace_back(name.c_str());
  log->arguments.emplace_back(argument.c_str());
  log->elapsed.push_back(elapsed);
  log->objects.push_back(object);
  log->handledOnEntry.push_back(*handled);
  *handled = false;  // answers "unknown" every time: the next record must still start handled
}

class Posted : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.callbackUserData = &log;
    engine.callbackCommand = &Record;
  }
  void TearDown() override {
    for (TestPage* page : owned) {
      if (engine.pages.Find(page) >= 0) engine.pages.Remove(engine.pages.Find(page));
      delete page;
    }
  }
  TestPage* Push(const char* name) {
    auto* page = new TestPage(&engine, name);
    engine.ShowPage(page, nullptr, false);
    owned.push_back(page);
    return page;
  }
  TestEngine engine;
  PostedHookLog log;
  std::vector<TestPage*> owned;
};

TEST(Command, ConstructorsPlaceTheirValues) {
  const TVOZADEzarerCommand plain;
  EXPECT_EQ(plain.sender, nullptr);
  EXPECT_TRUE(plain.handled);
  EXPECT_FALSE(plain.result);
  const TVOZADEzarerCommand point(nullptr, "tap", 12, 34);
  EXPECT_EQ(point.secondValue, 12) << "the third argument is the second value (x)";
  EXPECT_EQ(point.firstValue, 34) << "the fourth argument is the first value (y)";
  int object = 0;
  TVOZADEzarerCommand withObject(nullptr, "item", &object);
  withObject.argument = "a";
  withObject.elapsed = 7;
  const TVOZADEzarerCommand copy(withObject);
  EXPECT_EQ(copy.object, &object);
  EXPECT_STREQ(copy.argument.c_str(), "a");
  EXPECT_EQ(copy.elapsed, 7);
}

TEST_F(Posted, OnlyDataModifiedIsMergedWhileQueued) {
  for (int i = 0; i < 3; i++) {
    engine.PostEvent(TVOZADEzarerCommand(nullptr, "zarnEngine_datosModificados"));
    engine.PostEvent(TVOZADEzarerCommand(nullptr, "refresh"));
  }
  EXPECT_EQ(engine.GetPostedEventCount(), 4);
  EXPECT_EQ(engine.wakeCalls, 4) << "a merged record does not wake the engine";
  engine.DispatchPostedEvents();
  EXPECT_EQ(log.names, (Names{"zarnEngine_datosModificados", "refresh", "refresh", "refresh"}));
  // Once delivered, the next one is queued again.
  engine.PostEvent(TVOZADEzarerCommand(nullptr, "zarnEngine_datosModificados"));
  EXPECT_EQ(engine.GetPostedEventCount(), 1);
}

TEST_F(Posted, AHostRecordReachesTheHookWithItsFieldsAndAFreshHandledFlag) {
  int object = 0;
  TVOZADEzarerCommand ok(nullptr, "ok", &object);
  ok.argument = "arg";
  ok.elapsed = 42;
  ok.handled = false;  // what the poster left there does not travel
  engine.PostEvent(ok);
  engine.PostEvent(TVOZADEzarerCommand(nullptr, "second"));
  engine.DispatchPostedEvents();
  EXPECT_EQ(log.names, (Names{"ok", "second"}));
  EXPECT_EQ(log.arguments[0], "arg");
  EXPECT_EQ(log.elapsed[0], 42);
  EXPECT_EQ(log.objects[0], &object);
  EXPECT_EQ(log.handledOnEntry, (std::vector<bool>{true, true}));
}

TEST_F(Posted, ElementTextsReachTheElementByUniqueId) {
  Push("first");
  TestPage* second = Push("second");
  auto* probe = new Probe();
  second->AddChild(probe, nullptr, nullptr);
  ASSERT_GT(probe->uniqueId, 1000);
  const std::string id = std::to_string(probe->uniqueId);
  const std::string text = "VOZADEzarerElement:" + id + ":clicked";
  engine.PostEvent(TVOZADEzarerCommand(nullptr, text.c_str()));
  // One more character in front: not an element text; with a page sender it goes there.
  engine.PostEvent(TVOZADEzarerCommand(second, ("x" + text).c_str()));
  engine.PostEvent(TVOZADEzarerCommand(nullptr, ("x" + text).c_str()));
  // An element that is not there: dropped.
  engine.PostEvent(TVOZADEzarerCommand(nullptr, "VOZADEzarerElement:99999:clicked"));
  engine.DispatchPostedEvents();
  EXPECT_EQ(probe->names, Names{"clicked"});
  EXPECT_EQ(second->Names().back(), "x" + text);
  EXPECT_EQ(log.names, Names{"x" + text});
}

TEST_F(Posted, DeliveryIsInOrderAndIncludesRecordsPostedMeanwhile) {
  TestPage* page = Push("page");
  page->onCommand = [&](TestPage& self, TVOZADEzarerCommand& command) {
    if (command.name == "a") engine.PostEvent(TVOZADEzarerCommand(&self, "c"));
  };
  engine.PostEvent(TVOZADEzarerCommand(page, "a"));
  engine.PostEvent(TVOZADEzarerCommand(page, "b"));
  engine.DispatchPostedEvents();
  const Names names = page->Names();
  EXPECT_EQ(Names(names.end() - 3, names.end()), (Names{"a", "b", "c"}));
  EXPECT_EQ(engine.GetPostedEventCount(), 0);
}

TEST_F(Posted, RecordsOfAClosedPageAreDroppedBeforeThePageGoes) {
  Push("main");
  auto* page = new TestPage(&engine, "gone");
  engine.ShowPage(page, nullptr, false);
  auto* probe = new Probe();
  page->AddChild(probe, nullptr, nullptr);
  engine.PostEvent(TVOZADEzarerCommand(page, "late"));
  engine.PostEvent(TVOZADEzarerCommand(probe, "later"));
  engine.PostEvent(TVOZADEzarerCommand(nullptr, "kept"));
  page->ClosePage(false);
  engine.Tick(100);  // closes and deletes the page, then dispatches
  EXPECT_EQ(engine.pages.Count(), 1);
  EXPECT_EQ(log.names, Names{"kept"});
}

TEST_F(Posted, RecordsOfADeletedElementAreDropped) {
  TestPage* page = Push("page");
  auto* probe = new Probe();
  probe->Create(&engine, page, page, nullptr, nullptr);
  engine.PostEvent(TVOZADEzarerCommand(probe, "orphan"));
  engine.PostEvent(TVOZADEzarerCommand(nullptr, "kept"));
  delete probe;
  EXPECT_EQ(engine.GetPostedEventCount(), 1);
  engine.DispatchPostedEvents();
  EXPECT_EQ(log.names, Names{"kept"});

  // Removed from its box (which clears its links before deleting it): the same.
  auto* child = new Probe();
  page->AddChild(child, nullptr, nullptr);
  engine.PostEvent(TVOZADEzarerCommand(child, "orphan"));
  page->RemoveChild(child);
  EXPECT_EQ(engine.GetPostedEventCount(), 0);
}

TEST_F(Posted, ASenderOfAnotherEngineEndsThePass) {
  TestPage* page = Push("page");
  {
    TestEngine other;
    auto* foreign = new TestPage(&other, "foreign");
    other.ShowPage(foreign, nullptr, false);
    engine.PostEvent(TVOZADEzarerCommand(nullptr, "before"));
    engine.PostEvent(TVOZADEzarerCommand(foreign, "foreign"));
    engine.PostEvent(TVOZADEzarerCommand(page, "after"));
    engine.DispatchPostedEvents();
    EXPECT_EQ(log.names, Names{"before"});
    EXPECT_EQ(engine.GetPostedEventCount(), 1) << "the rest waits for the next tick";
    other.pages.Clear(false);
    delete foreign;
  }
  engine.DispatchPostedEvents();
  EXPECT_EQ(page->Names().back(), "after");
}

TEST_F(Posted, DownloadEndTextsNeedFiveParts) {
  engine.PostEvent(TVOZADEzarerCommand(
      nullptr, "VOZADEzarerDownloadManager.GetBitmapAsyncEndInUIThread(1042,1,/tmp/x,image/png,0)"));
  engine.PostEvent(TVOZADEzarerCommand(nullptr, "VOZADEzarerDownloadManager.GetBitmapAsyncEndInUIThread(7,1,f)"));
  engine.DispatchPostedEvents();
  EXPECT_EQ(engine.downloadManager.endCalls, 1);
  EXPECT_EQ(engine.downloadManager.lastEndUniqueId, 1042);
  EXPECT_TRUE(engine.downloadManager.lastEndOk);
  EXPECT_STREQ(engine.downloadManager.lastEndFile.c_str(), "/tmp/x");
  EXPECT_STREQ(engine.downloadManager.lastEndMime.c_str(), "image/png");
  EXPECT_FALSE(engine.downloadManager.lastEndFlag);
  EXPECT_TRUE(log.names.empty());
}

TEST_F(Posted, PopTakesTheOldestAndKeepsTheAnswerFields) {
  EXPECT_FALSE(engine.PopPostedEvent(*std::make_unique<TVOZADEzarerCommand>()));
  engine.PostEvent(TVOZADEzarerCommand(nullptr, "one"));
  engine.PostEvent(TVOZADEzarerCommand(nullptr, "two"));
  TVOZADEzarerCommand out;
  out.result = true;
  out.handled = false;
  ASSERT_TRUE(engine.PopPostedEvent(out));
  EXPECT_STREQ(out.name.c_str(), "one");
  EXPECT_TRUE(out.result);
  EXPECT_FALSE(out.handled);
  EXPECT_EQ(engine.GetPostedEventCount(), 1);
}

TEST_F(Posted, ManyThreadsPostWhileTheInterfaceThreadDispatches) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 400;
  std::atomic<int> running{kThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++) {
    threads.emplace_back([&] {
      for (int i = 0; i < kPerThread; i++) {
        engine.PostEvent(TVOZADEzarerCommand(nullptr, "refresh"));
        engine.PostEvent(TVOZADEzarerCommand(nullptr, "zarnEngine_datosModificados"));
      }
      running--;
    });
  }
  while (running > 0) engine.DispatchPostedEvents();
  for (auto& t : threads) t.join();
  engine.DispatchPostedEvents();
  int refresh = 0, modified = 0;
  for (const auto& n : log.names) (n == "refresh" ? refresh : modified)++;
  EXPECT_EQ(refresh, kThreads * kPerThread);
  EXPECT_GE(modified, 1);
  EXPECT_LE(modified, kThreads * kPerThread);
  EXPECT_EQ(engine.GetPostedEventCount(), 0);
}

// A worker may hold a page that the interface thread closes and deletes at any moment: a
// post of its with a sender is refused before anything reads the sender, and nothing is
// queued. Texts without a sender still pass.
TEST_F(Posted, AnotherThreadsPostWithASenderIsRefused) {
  TestPage* page = Push("page");
  bool withSender = true, withoutSender = false;
  std::thread worker([&] {
    withSender = engine.PostEvent(TVOZADEzarerCommand(page, "fromWorker"));
    withoutSender = engine.PostEvent(TVOZADEzarerCommand(nullptr, "text"));
  });
  worker.join();
  EXPECT_FALSE(withSender);
  EXPECT_TRUE(withoutSender);
  EXPECT_EQ(engine.GetPostsRefusedSender(), 1);
  EXPECT_EQ(engine.GetPostsRefusedFull(), 0);
  EXPECT_EQ(engine.GetPostedEventCount(), 1);
  // The interface thread's own posts with a sender pass.
  EXPECT_TRUE(engine.PostEvent(TVOZADEzarerCommand(page, "own")));
  engine.DispatchPostedEvents();
  EXPECT_EQ(page->Names().back(), "own");
  EXPECT_EQ(log.names, Names{"text"});
}

// Dispatch finds the sender again by its unique id and never follows the link it was
// posted with: a sender that went away without its records being dropped (as when a post
// lands after the drop) is not touched. A page's record is dropped with it; another
// element's record goes on without a sender.
TEST_F(Posted, SendersAreFoundAgainAtDispatchAndGoneOnesAreNeverRead) {
  TestPage* kept = Push("kept");
  auto* probe = new Probe();
  kept->AddChild(probe, nullptr, nullptr);
  auto* gone = new TestPage(&engine, "gone");
  engine.ShowPage(gone, nullptr, false);
  auto* goneProbe = new Probe();
  gone->AddChild(goneProbe, nullptr, nullptr);

  engine.PostEvent(TVOZADEzarerCommand(gone, "toGonePage"));
  engine.PostEvent(TVOZADEzarerCommand(goneProbe, "fromGoneElement"));
  engine.PostEvent(TVOZADEzarerCommand(kept, "toKeptPage"));
  engine.PostEvent(TVOZADEzarerCommand(probe, "fromKeptElement"));
  // Taken off the stack and freed without the engine hearing of it: the queue still holds
  // links to freed memory (AddressSanitizer reports any read through them).
  engine.pages.Remove(engine.pages.Find(gone));
  gone->engine = nullptr;
  goneProbe->engine = nullptr;
  delete gone;
  ASSERT_EQ(engine.GetPostedEventCount(), 4);

  engine.DispatchPostedEvents();
  EXPECT_EQ(kept->Names().back(), "toKeptPage");
  EXPECT_EQ(kept->received.back().sender, kept);
  EXPECT_EQ(log.names, (Names{"fromGoneElement", "fromKeptElement"}));
  EXPECT_EQ(engine.GetPostedEventCount(), 0);
}

// The queue holds at most kMaxPostedEvents records: further posts fail at once and are
// counted, a merged record still merges, and room comes back once the queue drains.
TEST_F(Posted, TheQueueHasALimitBeyondWhichPostsFailAndAreCounted) {
  const int32_t limit = TVOZADEzarer::kMaxPostedEvents;
  EXPECT_TRUE(engine.PostEvent(TVOZADEzarerCommand(nullptr, "zarnEngine_datosModificados")));
  for (int32_t i = 1; i < limit; i++) ASSERT_TRUE(engine.PostEvent(TVOZADEzarerCommand(nullptr, "refresh"))) << i;
  EXPECT_EQ(engine.GetPostedEventCount(), limit);
  EXPECT_FALSE(engine.PostEvent(TVOZADEzarerCommand(nullptr, "overflow")));
  bool fromWorker = true;
  std::thread([&] { fromWorker = engine.PostEvent(TVOZADEzarerCommand(nullptr, "overflow")); }).join();
  EXPECT_FALSE(fromWorker);
  EXPECT_TRUE(engine.PostEvent(TVOZADEzarerCommand(nullptr, "zarnEngine_datosModificados")))
      << "merged into the one queued";
  EXPECT_EQ(engine.GetPostsRefusedFull(), 2);
  EXPECT_EQ(engine.GetPostedEventCount(), limit);

  engine.DispatchPostedEvents();
  EXPECT_EQ(static_cast<int32_t>(log.names.size()), limit);
  EXPECT_EQ(std::count(log.names.begin(), log.names.end(), "overflow"), 0);
  EXPECT_TRUE(engine.PostEvent(TVOZADEzarerCommand(nullptr, "again")));
  EXPECT_EQ(engine.GetPostsRefusedFull(), 2);
}

TEST(PostedLifetime, RecordsStillQueuedDieWithTheEngine) {
  TestEngine engine;
  engine.PostEvent(TVOZADEzarerCommand(nullptr, "never delivered"));
  EXPECT_EQ(engine.GetPostedEventCount(), 1);
}

}  // namespace
