// The engine's page stack: showing, modal results, return commands, single-instance rules,
// closing rules and exit paths, and the slide and fade transitions on virtual time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/RebuildHold.h"
#include "kit/TestEngine.h"

namespace {

using Names = std::vector<std::string>;

// Drives a TestEngine through page scenarios and checks what is left on the stack, which pages are
// marked closed and how many were destroyed. A page's own ClosePage only marks it, and Tick(100)
// then takes marked pages off, while the engine's ClosePage takes the top page off at once. Pages
// carry the address of a shared counter, so a test can tell who freed them. Tests empty the stack
// with pages.Clear(false) before deleting the pages they still hold. The fixture derived from this
// one switches transitions on and reads the recorded frames.
class PageStack : public ::testing::Test {
 protected:
  TestEngine engine;
  // Goes up on each destroyed page, whether the engine or the test itself deletes it, so checks on
  // it must come before the test's own deletes.
  int32_t deletions = 0;

  // Shows the page modeless, with no host and with the single-instance argument false, so pushing
  // a page never closes or refuses another one. The returned pointer is good only until the engine
  // deletes the page on closing.
  TestPage* Push(const char* name, int32_t kind = TestPage::kPlain, intptr_t key = 0) {
    auto* page = new TestPage(&engine, name, &deletions, kind, key);
    engine.ShowPage(page, nullptr, false);
    return page;
  }
};

TEST_F(PageStack, ShowPageCreatesLoadsAndStacksThePage) {
  TestPage* main = Push("main");
  TestPage* second = Push("second");
  ASSERT_EQ(engine.pages.Count(), 2);
  EXPECT_EQ(engine.pages.At(0), main);
  EXPECT_EQ(engine.GetTopPage(), second);
  EXPECT_EQ(second->engine, &engine);
  EXPECT_TRUE(second->loaded);
  ASSERT_FALSE(second->received.empty());
  EXPECT_EQ(second->received[0].name, "load");
  EXPECT_EQ(second->received[0].sender, nullptr);
  // Relayout marked the layout pending; the repaint that ends ShowPage laid the page out.
  EXPECT_EQ(second->width, engine.configuration.screenWidth);
  EXPECT_EQ(deletions, 0);
  // The stack never owns its pages.
  engine.pages.Clear(false);
  // The stack had to be emptied first: Clear(false) drops the pointers without freeing, so the
  // engine is not left holding deleted pages.
  delete main;
  delete second;
}

TEST_F(PageStack, ShowModalReturnsTheResultByteAndHandsTheReturnCommandToTheOpener) {
  for (const bool result : {true, false}) {
    TestPage* opener = Push("opener");
    auto* dialog = new TestPage(&engine, "dialog", &deletions);
    dialog->resultEvent.name = "pickEnd";
    // ShowModal stays in its loop until the page is closed, so the closing has to come from a loop
    // pass.
    engine.onLoopPass = [&](TestEngine&) { dialog->ClosePage(result); };
    EXPECT_EQ(engine.ShowModal(dialog, false), result);
    EXPECT_EQ(engine.pages.Count(), 1);
    EXPECT_EQ(deletions, 0) << "a modal page belongs to its caller";
    ASSERT_FALSE(opener->received.empty());
    const TestPage::Received& last = opener->received.back();
    EXPECT_EQ(last.name, "pickEnd");
    EXPECT_EQ(last.sender, dialog);
    EXPECT_EQ(last.result, result);
    delete dialog;
    // The function holds references to this round's dialog and result, which end with the round.
    engine.onLoopPass = nullptr;
    engine.pages.Clear(false);
    delete opener;
    // The two deletes above left the counter at 2, which would fail the check for 0 in the second
    // round.
    deletions = 0;
  }
}

// One entry per hook call in each vector, so equal indexes belong to the same call. The flag is
// the answer the hook gives back as handled.
struct PagestackHookLog {
  std::vector<std::string> names;
  std::vector<std::string> arguments;
  std::vector<void*> objects;
  std::vector<int32_t> elapsed;
  bool answerHandled = true;
};

// The cast is unchecked: callbackUserData must point to a PagestackHookLog whenever this hook is
// installed. Texts are copied into std::string, so the log does not depend on the life of the
// arguments.
void RecordCommand(void* user, const DString& name, const DString& argument, int32_t elapsed, bool* handled,
                   void* object) {
  auto* log = static_cast<PagestackHookLog*>(user);
  log->names.emplace_back(name.c_str());
  log->arguments.emplace_back(argument.c_str());
  log->objects.push_back(object);
  log->elapsed.push_back(elapsed);
  *handled = log->answerHandled;
}

TEST_F(PageStack, AnUnhandledReturnCommandGoesToTheHostHook) {
  PagestackHookLog log;
  engine.callbackUserData = &log;
  engine.callbackCommand = &RecordCommand;
  TestPage* opener = Push("opener");
  // Makes the opener leave this one command unhandled, which is what sends it on to the hook.
  opener->refuse = "doneEnd";
  TestPage* child = Push("child");
  child->resultEvent.name = "doneEnd";
  child->ClosePage(true);
  engine.Tick(100);
  EXPECT_EQ(engine.pages.Count(), 1);
  EXPECT_EQ(deletions, 1) << "a modeless page closed from the tick is deleted by the engine";
  // Comparing the whole list also proves that the hook was called just once.
  EXPECT_EQ(log.names, Names{"doneEnd"});
  EXPECT_EQ(log.arguments, Names{""});
  engine.pages.Clear(false);
  delete opener;
}

TEST_F(PageStack, ClosePageRefusesWhatIsNotTheTopPageOrIsBusy) {
  TestPage* bottom = Push("bottom");
  TestPage* top = Push("top");
  EXPECT_FALSE(engine.ClosePage(bottom, false));
  EXPECT_EQ(engine.pages.Count(), 2);
  top->inputBusy = true;
  EXPECT_FALSE(engine.ClosePage(top, false));
  EXPECT_EQ(engine.pages.Count(), 2);
  // A page of the same name lower down is not the top page either.
  TestPage* twin = Push("top");
  EXPECT_FALSE(engine.ClosePage(top, false));
  EXPECT_EQ(engine.pages.Count(), 3);
  // Passing true has the engine delete the page as well, so neither twin nor top may be used after
  // its close. Twin must go first, because top can be closed only once it is the uppermost page
  // again.
  EXPECT_TRUE(engine.ClosePage(twin, true));
  top->inputBusy = false;
  EXPECT_TRUE(engine.ClosePage(top, true));
  EXPECT_EQ(engine.pages.Count(), 1);
  EXPECT_EQ(deletions, 2);
  EXPECT_FALSE(engine.ClosePage(nullptr, false));
  engine.pages.Clear(false);
  delete bottom;
}

TEST_F(PageStack, APageClosedInsideItsOwnHandlerLeavesAtTheNextTick) {
  TestPage* main = Push("main");
  TestPage* page = Push("page");
  page->onCommand = [](TestPage& self, TVOZADEzarerCommand& command) {
    if (command.name == "ok") self.ClosePage(true);
  };
  // Set by hand to keep the page busy across the first tick. A tick that ignored the flag could
  // free a page whose handler is still running.
  page->inputBusy = true;
  TVOZADEzarerCommand ok(nullptr, "ok");
  page->OnCommand(ok);
  EXPECT_TRUE(page->closed);
  EXPECT_EQ(engine.pages.Count(), 2) << "closing only marks the page";
  engine.Tick(100);
  EXPECT_EQ(engine.pages.Count(), 2) << "the page is still busy with input";
  // With the flag down the same tick call succeeds: the stack goes from 2 to 1 and the deletion
  // count from 0 to 1.
  page->inputBusy = false;
  engine.Tick(100);
  EXPECT_EQ(engine.pages.Count(), 1);
  EXPECT_EQ(deletions, 1);
  engine.pages.Clear(false);
  delete main;
}

TEST_F(PageStack, TheTickKeepsOpenerOwnedAndModalPages) {
  TestPage* main = Push("main");
  TestPage* owned = Push("owned");
  // The flag changes only who frees the page: the tick still takes it off the stack, but leaves
  // the delete to the opener, here the test.
  owned->openerOwned = true;
  owned->ClosePage(false);
  engine.Tick(100);
  EXPECT_EQ(engine.pages.Count(), 1);
  EXPECT_EQ(deletions, 0);
  delete owned;
  engine.pages.Clear(false);
  delete main;
}

TEST_F(PageStack, SingleInstanceRules) {
  struct Case {
    const char* what;
    int32_t kind;
    // The rules compare these keys. With kCloseOlder, 7 and 7 close the older page, while 7 and 8
    // leave both open.
    intptr_t oldKey, newKey;
    bool singleInstance;
    int32_t stackAfter;  // pages on the stack after the new one is shown (before the tick)
    bool olderClosed;
    // What ShowPage returns: true only in the row where the new page is refused, false where it is
    // stacked.
    bool showResult;
  };
  // Main and older make 2 pages, so 3 means the new page was stacked and 2 means it was refused.
  // An older page closed by the rule still counts, since it is only marked until the tick: keys 7
  // and 7 give 3 pages with older->closed true.
  const Case cases[] = {
      {"alert popups, single instance", TestPage::kCloseOlder, 0, 0, true, 3, true, false},
      {"alert popups, no single instance", TestPage::kCloseOlder, 0, 0, false, 3, false, false},
      {"show-in-map, same object", TestPage::kCloseOlder, 7, 7, true, 3, true, false},
      {"show-in-map, other object", TestPage::kCloseOlder, 7, 8, true, 3, false, false},
      {"data tree, same root", TestPage::kRefuseNew, 5, 5, true, 2, false, true},
      {"data tree, other root", TestPage::kRefuseNew, 5, 6, true, 3, false, false},
      {"plain pages", TestPage::kPlain, 0, 0, true, 3, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    deletions = 0;
    TestPage* main = Push("main");
    TestPage* older = Push("older", c.kind, c.oldKey);
    auto* newer = new TestPage(&engine, "newer", &deletions, c.kind, c.newKey);
    // A refused page is freed inside this call, so newer is not touched afterwards; the checks
    // read only the engine and older.
    EXPECT_EQ(engine.ShowPage(newer, nullptr, c.singleInstance), c.showResult);
    EXPECT_EQ(engine.pages.Count(), c.stackAfter);
    EXPECT_EQ(older->closed, c.olderClosed);
    if (c.olderClosed) {
      EXPECT_TRUE(older->result);
    }
    const Names olderNames = older->Names();
    const bool refreshed = !olderNames.empty() && olderNames.back() == "zarnEngine_datosModificados";
    EXPECT_EQ(refreshed, c.stackAfter == 2) << "a refused data tree refreshes the open one";
    if (c.stackAfter == 2) {
      EXPECT_EQ(deletions, 1) << "a refused modeless page is deleted";
    }
    // Tidy up: close everything above main through the tick.
    for (int32_t i = engine.pages.Count() - 1; i > 0; i--) engine.pages.At(i)->ClosePage(false);
    // One tick removes the whole run of marked pages from the top down, so even three pages shrink
    // to main alone.
    engine.Tick(100);
    ASSERT_EQ(engine.pages.Count(), 1);
    engine.pages.Clear(false);
    delete main;
  }
}

TEST_F(PageStack, ARefusedModalPageIsLeftToItsCaller) {
  TestPage* main = Push("main");
  Push("tree", TestPage::kRefuseNew, 9);
  // Same kind and same key 9 as the page on the stack, which is what gets it refused when single
  // instance is asked for.
  auto* again = new TestPage(&engine, "tree2", &deletions, TestPage::kRefuseNew, 9);
  EXPECT_FALSE(engine.ShowModal(again, true));
  EXPECT_EQ(engine.pages.Count(), 2);
  EXPECT_EQ(deletions, 0);
  // Unlike a refused modeless page, which the engine deletes, this one is still alive and must be
  // freed here.
  delete again;
  engine.GetTopPage()->ClosePage(false);
  engine.Tick(100);
  engine.pages.Clear(false);
  delete main;
}

TEST_F(PageStack, CloseUntilFirstKeepsTheBottomPageAndTheInitialSteps) {
  TestPage* main = Push("main");
  TestPage* a = Push("a");
  TestPage* steps = Push("steps");
  // The page is recognised by lowerName, so setting that field is enough to make a test page
  // exempt from the closing.
  steps->lowerName = "pageinitialsteps";
  TestPage* b = Push("b");
  // A limit of 0 closes pages whatever their creation time. The call only marks them, so all four
  // are still on the stack.
  engine.ClosePagesUntilFirst(0);
  EXPECT_FALSE(main->closed);
  EXPECT_TRUE(a->closed);
  EXPECT_FALSE(a->result);
  EXPECT_FALSE(steps->closed);
  EXPECT_TRUE(b->closed);
  // Only b is on top of the closed pages' run: the tick removes b, then stops at steps.
  engine.Tick(100);
  // Main, a and steps remain. Page a is marked too, but the open steps page above it shields it
  // from the tick.
  EXPECT_EQ(engine.pages.Count(), 3);
  steps->ClosePage(false);
  engine.Tick(100);
  // Closing steps uncovers a, so this single tick removes both, and with b that makes 3 deletions.
  EXPECT_EQ(engine.pages.Count(), 1);
  EXPECT_EQ(deletions, 3);
  engine.pages.Clear(false);
  delete main;
}

TEST_F(PageStack, CloseUntilFirstHonoursTheCreationLimit) {
  TestPage* main = Push("main");
  TestPage* early = Push("early");
  early->creationTime = 100;
  TestPage* late = Push("late");
  late->creationTime = 200;
  // Creation times are set by hand to keep the clock out of it. The comparison is strict: 100 is
  // below 200 and closes, 200 is not below 200 and stays.
  engine.ClosePagesUntilFirst(200);
  EXPECT_TRUE(early->closed);
  EXPECT_FALSE(late->closed);
  late->ClosePage(false);
  engine.Tick(100);
  engine.pages.Clear(false);
  delete main;
}

TEST_F(PageStack, CloseLastPageAndCloseByName) {
  TestPage* main = Push("main");
  engine.CloseLastPage();
  EXPECT_FALSE(main->closed) << "the only page stays";
  // Only the addresses matter: they serve as two distinct nonzero tags for pages that share a
  // name.
  int objectA = 0, objectB = 0;
  TestPage* a = Push("props");
  a->tagValue = reinterpret_cast<intptr_t>(&objectA);
  TestPage* b = Push("props");
  b->tagValue = reinterpret_cast<intptr_t>(&objectB);
  EXPECT_FALSE(engine.ClosePageByName("none", 0));
  // A nonzero tag has to match along with the name, so a is closed although b, with the same name,
  // lies above it.
  EXPECT_TRUE(engine.ClosePageByName("props", reinterpret_cast<intptr_t>(&objectA)));
  EXPECT_TRUE(a->closed);
  EXPECT_FALSE(b->closed);
  // A tag of 0 matches by name alone. Page a is already marked, and this call marks b.
  EXPECT_TRUE(engine.ClosePageByName("props", 0));
  EXPECT_TRUE(b->closed);
  engine.Tick(100);
  EXPECT_EQ(engine.pages.Count(), 1);
  TestPage* c = Push("c");
  engine.CloseLastPage();
  EXPECT_TRUE(c->closed);
  engine.Tick(100);
  EXPECT_EQ(deletions, 3);
  engine.pages.Clear(false);
  delete main;
}

// Expects callbackUserData to point to an int32_t, not to a PagestackHookLog as the command hook
// does.
void CountExitModal(void* user) { ++*static_cast<int32_t*>(user); }

TEST_F(PageStack, ExitEndsNestedModalLoopsWithoutDeletingPagesTwice) {
  for (const bool withHook : {false, true}) {
    SCOPED_TRACE(withHook ? "exit-modal hook set" : "no exit-modal hook");
    // Exit leaves the engine in its exiting state, so each round needs an engine of its own.
    TestEngine local;
    int32_t gone = 0;
    int32_t exitHookCalls = 0;
    if (withHook) {
      local.callbackUserData = &exitHookCalls;
      local.callbackExitModal = &CountExitModal;
    }
    auto* main = new TestPage(&local, "main", &gone);
    local.ShowPage(main, nullptr, false);
    auto* modal = new TestPage(&local, "modal", &gone);
    auto* owned = new TestPage(&local, "owned", &gone);
    owned->openerOwned = true;
    auto* modeless = new TestPage(&local, "modeless", &gone);
    local.onLoopPass = [&](TestEngine& e) {
      // Two pages are main and modal, so this pass runs inside the modal loop. The two shown next
      // make the stack four deep when Exit is called.
      if (e.pages.Count() == 2) {
        e.onLoopPass = nullptr;
        e.ShowPage(owned, nullptr, false);
        e.ShowPage(modeless, nullptr, false);
        e.Exit();
      }
    };
    local.ShowModal(modal, false);
    EXPECT_TRUE(local.exiting);
    EXPECT_FALSE(local.loopOverran);
    EXPECT_EQ(gone, 1) << "only the modeless page is the engine's to delete";
    // The modal page must be off the stack by now, because the caller deletes it below while the
    // engine still lives.
    EXPECT_EQ(local.pages.Find(modal), -1);
    EXPECT_EQ(exitHookCalls, withHook ? 1 : 0);
    delete modal;
    delete owned;
    local.pages.Clear(false);
    delete main;
    // One deletion by the engine and three by hand: each of the four pages was destroyed once.
    EXPECT_EQ(gone, 4);
  }
}

TEST_F(PageStack, ShowModalWhileExitingRunsOneLoopPass) {
  engine.Exit();
  auto* page = new TestPage(&engine, "late", &deletions);
  // Sets the result without closing the page, so it is the exiting state that ends the loop. The
  // returned true shows that the pass ran before the result was read.
  engine.onLoopPass = [&](TestEngine&) { page->result = true; };
  EXPECT_TRUE(engine.ShowModal(page, false));
  EXPECT_EQ(engine.loopPasses, 1);
  engine.pages.Clear(false);
  delete page;
}

TEST_F(PageStack, ExitIsDoneOnce) {
  engine.Exit();
  engine.Exit();
  EXPECT_TRUE(engine.exiting);
  // A second Exit that repeated the work would bring this count to 2.
  EXPECT_EQ(engine.invalidateCalls[0], 1);
}

TEST_F(PageStack, IsOnRoadModeAsksTheCommandHook) {
  EXPECT_FALSE(engine.IsOnRoadMode());
  PagestackHookLog log;
  engine.callbackUserData = &log;
  engine.callbackCommand = &RecordCommand;
  EXPECT_TRUE(engine.IsOnRoadMode());
  // The hook stays installed and only its answer changes, so the result follows the handled flag
  // and not the mere presence of a hook.
  log.answerHandled = false;
  EXPECT_FALSE(engine.IsOnRoadMode());
  EXPECT_EQ(log.names[0], "ZarnEngCommand:OnRoadMode");
}

TEST_F(PageStack, HostPathMakesThePageAChildWithoutStackingIt) {
  TestPage* main = Push("main");
  auto* inner = new TestPage(&engine, "inner", &deletions);
  // With a host given, false does not mean failure: the page is loaded and laid into the host, but
  // the stack stays at 1.
  EXPECT_FALSE(engine.ShowPage(inner, main, false));
  EXPECT_EQ(engine.pages.Count(), 1);
  EXPECT_EQ(inner->parent, main);
  EXPECT_EQ(inner->flex, 1);
  EXPECT_TRUE(inner->loaded);
  EXPECT_EQ(inner->Names().back(), "load");
  engine.pages.Clear(false);
  delete main;  // the box owns and deletes its child
  EXPECT_EQ(deletions, 2);
}

// A command holds the rebuilds of the pages that were there when it began, and only those of
// its own engine: another engine's command, even one run inside it, neither lets them go nor
// takes them over.
TEST_F(PageStack, ACommandHoldsTheRebuildsOfItsOwnEnginesPagesOnly) {
  TestPage* main = Push("main");
  EXPECT_FALSE(VOZADEzarerHoldRebuild(engine, main)) << "no command runs";
  int32_t framesAsked = 0;
  {
    // Where the scope starts decides what is held: main was on the stack before it, opened comes
    // after it.
    TVOZADEzarerCommandScope command(&engine);
    TestPage* opened = Push("opened");
    EXPECT_FALSE(VOZADEzarerHoldRebuild(engine, opened)) << "the command opened it";
    EXPECT_TRUE(VOZADEzarerHoldRebuild(engine, main));
    // The held rebuild is not lost: the mark stays on the page until the command is over.
    EXPECT_TRUE(main->reloadMark);
    {
      TestEngine other;
      int32_t otherDeletions = 0;
      auto* otherMain = new TestPage(&other, "main", &otherDeletions);
      other.ShowPage(otherMain, nullptr, false);
      {
        TVOZADEzarerCommandScope otherCommand(&other);
        EXPECT_TRUE(VOZADEzarerHoldRebuild(other, otherMain));
        EXPECT_TRUE(VOZADEzarerRebuildsHeld(engine));
      }
      EXPECT_FALSE(VOZADEzarerRebuildsHeld(other)) << "let go when its command ended";
      other.pages.Clear(false);
      delete otherMain;
    }
    EXPECT_TRUE(VOZADEzarerRebuildsHeld(engine));
    // Index 1 is opened, with main at 0. It leaves the stack before its delete, so the end of the
    // command finds no freed page there.
    engine.pages.Remove(1);
    delete opened;
    // Read as the last step inside the scope, so that the one extra call checked below can come
    // only from the end of the command.
    framesAsked = engine.invalidateCalls[0];
  }
  EXPECT_FALSE(VOZADEzarerRebuildsHeld(engine));
  EXPECT_EQ(engine.invalidateCalls[0], framesAsked + 1) << "a frame is asked for to rebuild the marked page";
  engine.pages.Clear(false);
  delete main;
}

// Each engine keeps the floor of its own modal loops: another engine's modal loop run inside
// this one's neither holds this engine's marked pages nor lets them go.
TEST_F(PageStack, AnotherEnginesModalLoopInsideThisOneKeepsItsOwnFloor) {
  TestPage* main = Push("main");
  TestPage* opener = Push("opener");
  auto* modal = new TestPage(&engine, "modal", &deletions);
  auto* closedAbove = new TestPage(&engine, "above", &deletions);
  bool checked = false, outerRan = false;
  // Each loop runs its pass once (a pass that cleared its own function would destroy itself).
  engine.onLoopPass = [&](TestEngine& e) {
    if (outerRan) return;
    outerRan = true;
    TestEngine other;
    int32_t otherDeletions = 0;
    std::vector<TestPage*> otherPages;
    // Four pages below the other engine's modal page put its floor at 4, clearly apart from this
    // engine's 2.
    for (const char* name : {"main", "one", "two", "three"}) {
      otherPages.push_back(new TestPage(&other, name, &otherDeletions));
      other.ShowPage(otherPages.back(), nullptr, false);
    }
    auto* otherModal = new TestPage(&other, "other modal", &otherDeletions);
    bool innerRan = false;
    other.onLoopPass = [&](TestEngine& o) {
      if (innerRan) return;
      innerRan = true;
      // This engine's page above its modal page is marked closed: its own floor (2) lets it go,
      // whatever the other engine's loop (at 4) holds.
      e.ShowPage(closedAbove, nullptr, false);
      // This engine's stack is main, opener, modal and above. The last has index 3, not below the
      // floor of 2, so the tick takes it off.
      closedAbove->ClosePage(true);
      e.Tick(100);
      // The tick has deleted the page, so the pointer is only compared here and never followed.
      EXPECT_EQ(e.pages.Find(closedAbove), -1);
      EXPECT_EQ(e.GetTopPage(), modal);
      // The other engine's pages below its loop's floor stay, marked or not.
      o.ClosePage(otherModal, false);
      // With otherModal gone, the last page has index 3, below the floor of 4, so the tick must
      // pass over it although it is marked.
      otherPages.back()->closed = true;
      o.Tick(100);
      EXPECT_EQ(o.pages.Count(), 4) << "the page that opened the loop stays until the loop ends";
      checked = true;
    };
    other.ShowModal(otherModal, false);
    // Checked after the inner loop has ended but while the outer one still runs: the inner end
    // resets its own engine's floor to 0 and leaves this one alone.
    EXPECT_EQ(e.modalFloor, 2);
    EXPECT_EQ(other.modalFloor, 0);
    delete otherModal;
    other.pages.Clear(false);
    for (TestPage* page : otherPages) delete page;
    // Ends the outer loop. Passing false keeps the modal page alive for the delete after ShowModal
    // returns.
    e.ClosePage(modal, false);
  };
  engine.ShowModal(modal, false);
  EXPECT_TRUE(checked);
  EXPECT_EQ(engine.modalFloor, 0);
  EXPECT_EQ(engine.pages.Count(), 2);
  delete modal;
  engine.pages.Clear(false);
  delete opener;
  delete main;
}

// ---- Transitions ---------------------------------------------------------------------------

class Transitions : public PageStack {
 protected:
  // Runs before any page is pushed, so pages are laid out at this size. The width is not a
  // multiple of 4, so the quarter is rounded down: 801 / 4 gives 200.
  void SetUp() override {
    engine.configuration.screenWidth = 801;
    engine.configuration.screenHeight = 100;
    engine.configuration.pageTransitionsEnabled = true;
  }
  // Frames of the current transition only (those with a transition image on top).
  std::vector<TestEngine::Frame> TransitionFrames() const {
    std::vector<TestEngine::Frame> out;
    for (const auto& f : engine.frames)
      if (f.topAlpha >= 0) out.push_back(f);
    return out;
  }
};

TEST_F(Transitions, SlideInMovesAQuarterWidthAndFadesIn) {
  TestPage* main = Push("main");
  auto* page = new TestPage(&engine, "next", &deletions);
  page->transition = 1;
  // Drops the frames recorded while main was shown, so front() is the first frame of this
  // transition.
  engine.frames.clear();
  engine.ShowPage(page, nullptr, false);
  const auto frames = TransitionFrames();
  ASSERT_GE(frames.size(), 2u);
  // q = 801 / 4 = 200; the first frame aims 16 ms ahead.
  EXPECT_EQ(frames.front().topTarget, TRectIG(200 - 200 * 16 / 175, 0, 801 + 200 - 200 * 16 / 175, 100));
  // In integers 16 * 255 / 175 is 4080 / 175 = 23. Likewise 200 * 16 / 175 is 18, which puts the
  // left edge above at 200 - 18 = 182.
  EXPECT_EQ(frames.front().topAlpha, 16 * 255 / 175);
  // The page below keeps a quarter width to the left of the new one: 182 - 200 = -18 in the first
  // frame, and -200 in the last.
  EXPECT_EQ(frames.front().belowTarget.left, frames.front().topTarget.left - 200);
  EXPECT_EQ(frames.front().belowAlpha, 255 - frames.front().topAlpha);
  EXPECT_EQ(frames.back().topTarget, TRectIG(0, 0, 801, 100));
  EXPECT_EQ(frames.back().belowTarget.left, -200);
  // Equal neighbours are allowed, since integer rounding can give two frames the same position or
  // alpha.
  for (size_t i = 1; i < frames.size(); i++) {
    EXPECT_LE(frames[i].topTarget.left, frames[i - 1].topTarget.left);
    EXPECT_GE(frames[i].topAlpha, frames[i - 1].topAlpha);
  }
  // Both pages must let go of their images when the transition ends, the one below as well as the
  // new one.
  EXPECT_EQ(page->transitionImage, nullptr);
  EXPECT_EQ(main->transitionImage, nullptr);
  engine.pages.Clear(false);
  delete page;
  delete main;
}

TEST_F(Transitions, FadeInRaisesAlphaTo255) {
  TestPage* main = Push("main");
  auto* page = new TestPage(&engine, "next", &deletions);
  page->transition = 2;
  engine.frames.clear();
  engine.ShowPage(page, nullptr, false);
  const auto frames = TransitionFrames();
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(frames.front().topAlpha, 16 * 255 / 175);
  EXPECT_EQ(frames.back().topAlpha, 255);
  EXPECT_EQ(frames.back().topTarget, TRectIG(0, 0, 801, 100));
  EXPECT_EQ(frames.back().belowAlpha, -1) << "the page below has no image in a fade";
  engine.pages.Clear(false);
  delete page;
  delete main;
}

TEST_F(Transitions, ClosingSlideAndFadeRunToTheirEnd) {
  for (const int32_t kind : {1, 2}) {
    SCOPED_TRACE(kind);
    TestPage* main = Push("main");
    auto* page = new TestPage(&engine, "next", &deletions);
    page->transition = kind;
    engine.ShowPage(page, nullptr, false);
    // ShowPage has already run the opening transition; without this its frames would be mixed with
    // those of the closing.
    engine.frames.clear();
    EXPECT_TRUE(engine.ClosePage(page, false));
    const auto frames = TransitionFrames();
    ASSERT_GE(frames.size(), 2u);
    if (kind == 1) {
      // Closing runs the slide backwards, from 0 towards 200: the first frame stands at 3200 / 175
      // = 18.
      EXPECT_EQ(frames.front().topTarget.left, 200 * 16 / 175);
      // The last step reaches or passes a quarter width; the page below follows it.
      EXPECT_GE(frames.back().topTarget.left, 200);
      // Together with the check above, this proves that the slide stops at the first step to reach
      // 200 and draws nothing beyond it.
      EXPECT_LT(frames[frames.size() - 2].topTarget.left, 200);
      EXPECT_EQ(frames.back().belowTarget.left, frames.back().topTarget.left - 200);
      EXPECT_EQ(frames.front().topAlpha, 255 - 16 * 255 / 175);
    } else {
      EXPECT_EQ(frames.back().topAlpha, 0);
      EXPECT_FALSE(page->avoidPreviousPageBackgroundEffect) << "restored after the fade";
    }
    EXPECT_TRUE(page->closed);
    EXPECT_EQ(page->transitionImage, nullptr);
    EXPECT_EQ(main->transitionImage, nullptr);
    // The close has already taken this page off the stack, so it can be freed before the Clear.
    delete page;
    engine.pages.Clear(false);
    delete main;
  }
}

TEST_F(Transitions, NoClockLoopWhenTransitionsAreOff) {
  // Undoes the fixture's setting. The page still asks for a slide below, so the configuration has
  // to win over the page's own field.
  engine.configuration.pageTransitionsEnabled = false;
  TestPage* main = Push("main");
  auto* page = new TestPage(&engine, "next", &deletions);
  page->transition = 1;
  engine.frames.clear();
  engine.ShowPage(page, nullptr, false);
  EXPECT_TRUE(engine.ClosePage(page, true));
  EXPECT_TRUE(TransitionFrames().empty());
  // Showing and closing together may draw two frames at most, which leaves no room for an
  // animation loop.
  EXPECT_LE(engine.frames.size(), 2u);
  engine.pages.Clear(false);
  delete main;
}

}  // namespace
