// Element events and commands: clicks, presses, popups, command climbing, sounds, elapsed
// times, posted commands, context menus, hover and focus marks.
#include <gtest/gtest.h>

#include <string>

#include "elements/ElementPage.h"
#include "kit/ElementTestKit.h"
#include "kit/TestEngine.h"

namespace {

// page > box (recording, at 100,200) > leaf (at 10,20, 50 x 30, onCommand "go").
struct ElementEvents : ::testing::Test {
  TestEngine engine;
  TestPage* page = nullptr;
  RecordingBox* box = nullptr;
  LeafElement* leaf = nullptr;
  void SetUp() override {
    page = new TestPage(&engine, "p");
    page->Create(&engine, nullptr, nullptr, nullptr, nullptr);
    box = AddTo<RecordingBox>(*page);
    box->SetBounds(100, 200, 200, 200);
    leaf = AddTo<LeafElement>(*box);
    // Bounds are relative to the parent, so on screen the leaf starts at 100 + 10 = 110 and 200 +
    // 20 = 220. The expected coordinates in the tests below come from these numbers.
    leaf->SetBounds(10, 20, 50, 30);
    leaf->onCommand = "go";
  }
  void TearDown() override { delete page; }
  bool Release(int32_t x, int32_t y, int32_t button = 0) {
    bool handled = false;
    leaf->OnMouseUp(x, y, button, handled);
    return handled;
  }
};

TEST_F(ElementEvents, AClickRaisesOneCommandWithTheReleasePointInTheParent) {
  // Press and release use different points so that the test can tell which one is reported. The
  // release at 7, 8 is moved into the box's coordinates: 7 + 10 = 17 and 8 + 20 = 28.
  leaf->OnMouseDown(5, 6, 0, 0);
  EXPECT_EQ(leaf->pressed, 1);
  Release(7, 8);
  EXPECT_EQ(leaf->pressed, 0);
  ASSERT_EQ(box->seen.size(), 1u);
  EXPECT_EQ(box->seen[0].name, "go");
  EXPECT_EQ(box->seen[0].sender, leaf);
  EXPECT_EQ(box->seen[0].secondValue, 17);  // x
  EXPECT_EQ(box->seen[0].firstValue, 28);   // y
}

TEST_F(ElementEvents, ReleasesThatRaiseNothing) {
  const struct {
    const char* why;
    int32_t x, y, button;
    bool disabled, popup;
  } cases[] = {
      {"outside", 50, 5, 0, false, false},
      {"above", 5, -1, 0, false, false},
      {"disabled", 5, 5, 0, true, false},
      {"popup open", 5, 5, 0, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    box->seen.clear();
    leaf->enabled = !c.disabled;
    LeafElement* popup = c.popup ? AddTo<LeafElement>(*page) : nullptr;
    if (popup) page->ShowPopup(popup);
    leaf->OnMouseDown(5, 5, c.button, 0);
    EXPECT_EQ(leaf->pressed, 1);  // a disabled element still shows the press
    Release(c.x, c.y, c.button);
    EXPECT_TRUE(box->seen.empty());
    EXPECT_EQ(leaf->pressed, c.popup ? 1 : 0);  // with a popup the release goes to the parent
    // In the popup case the press is still set, as the leaf did not handle the release itself.
    // Clearing it keeps that state out of the next case.
    leaf->CancelClick();
    // Removing the child must also take it off the popup list, or the next case would still run
    // with a popup open.
    if (popup) page->RemoveChild(popup);
    EXPECT_EQ(page->popups.Count(), 0);
  }
}

TEST_F(ElementEvents, PointerDownWithoutACommandPressesTheNearestAncestorWithOne) {
  leaf->onCommand = "";
  box->onCommand = "boxed";
  leaf->OnMouseDown(5, 6, 0, 0);
  EXPECT_EQ(leaf->pressed, 0);
  EXPECT_EQ(box->pressed, 1);
  bool handled = false;
  leaf->OnMouseUp(5, 6, 0, handled);  // arrives at the box as (15, 26), inside it
  ASSERT_EQ(box->seen.size(), 0u);    // the box raises to its parent, the page
  ASSERT_EQ(page->Names(), std::vector<std::string>{"boxed"});
}

TEST_F(ElementEvents, APropagatingParentIsPressedWithItsChild) {
  // Propagation hands the press to the parent, but an element shows it when it has a command. Once
  // the box gets one below, the same press marks it, and the leaf reads as pressed through the
  // box.
  box->propagateState = true;
  leaf->OnMouseDown(5, 6, 0, 0);
  EXPECT_EQ(box->pressed, 0);  // the box has no command of its own: it passes the press on
  box->onCommand = "boxed";
  leaf->OnMouseDown(5, 6, 0, 0);
  EXPECT_EQ(box->pressed, 1);
  EXPECT_TRUE(leaf->IsPressed());
}

TEST_F(ElementEvents, CommandsClimbUntilHandledAndReturnTheResult) {
  // The box still records each command but leaves it unhandled, so it climbs on to the page.
  box->consume = false;
  // On the test page onCommand is a callback, while on the leaf and the box it holds a command
  // name. The result set here travels back down as the return value of RaiseCommand.
  page->onCommand = [](TestPage&, TVOZADEzarerCommand& command) { command.result = command.name == "yes"; };
  EXPECT_TRUE(leaf->RaiseCommand("yes", 1, 2, false));
  EXPECT_FALSE(leaf->RaiseCommand("no", 1, 2, false));
  EXPECT_EQ(box->seen.size(), 2u);
  EXPECT_EQ(page->Names(), (std::vector<std::string>{"yes", "no"}));
  EXPECT_EQ(page->received[0].sender, leaf);

  // An empty name does not climb; a parentless element reports true.
  leaf->RaiseCommand("", 0, 0, false);
  EXPECT_EQ(page->received.size(), 2u);
  LeafElement orphan;
  EXPECT_TRUE(orphan.RaiseCommand("x", 0, 0, false));
  // Click presses and raises onCommand without sound.
  leaf->onCommandSound = "click.wav";
  EXPECT_FALSE(leaf->Click());  // the page answers only "yes"
  // Click performs no release, so the pressed mark stays set after it.
  EXPECT_EQ(leaf->pressed, 1);
  EXPECT_EQ(page->received.back().name, "go");
  EXPECT_TRUE(engine.sounds.empty());
}

TEST_F(ElementEvents, TheCommandSoundPlaysWithBothFlagBits) {
  leaf->onCommandSound = "soundClick";
  leaf->RaiseCommand("go", 0, 0, true);
  ASSERT_EQ(engine.sounds.size(), 1u);
  EXPECT_EQ(engine.sounds[0].first, "soundClick");
  EXPECT_EQ(engine.sounds[0].second, 3);
  leaf->onCommandSound = "";
  // Sound is requested again, but with no sound name nothing is added and the count stays at 1.
  leaf->RaiseCommand("go", 0, 0, true);
  EXPECT_EQ(engine.sounds.size(), 1u);
}

TEST_F(ElementEvents, ElapsedCountsOnlyWhileTheTimerRuns) {
  leaf->RaiseCommand("a", 0, 0, false);
  EXPECT_EQ(box->seen.back().elapsed, 0);
  leaf->timerInterval = 1000;
  leaf->StartTimer();
  engine.Clock().Advance(40);
  leaf->RaiseCommand("b", 0, 0, false);
  EXPECT_EQ(box->seen.back().elapsed, 40);
  // Each command starts the measurement afresh, so this one reports 25, the time since the last
  // command, and not 65 since the timer was started.
  engine.Clock().Advance(25);
  leaf->RaiseCommand("c", 0, 0, false);
  EXPECT_EQ(box->seen.back().elapsed, 25);
}

TEST_F(ElementEvents, PostCommandReachesTheElementOnALaterTick) {
  leaf->PostCommand("refresh", 3, 4, &engine);
  TVOZADEzarerCommand queued;
  ASSERT_TRUE(engine.PopPostedEvent(queued));
  // The queued name carries the element's id in front of the bare command, so the engine can find
  // the target by number when the event is delivered.
  DString expected("VOZADEzarerElement:");
  expected << static_cast<int>(leaf->uniqueId) << ":refresh";
  EXPECT_EQ(queued.name, expected.c_str());
  EXPECT_EQ(queued.sender, leaf);
  EXPECT_EQ(queued.secondValue, 3);
  EXPECT_EQ(queued.firstValue, 4);
  EXPECT_EQ(queued.object, &engine);

  // Delivered through the engine: the element's OnCommand gets the bare name and, being a
  // leaf, passes it to the box.
  engine.pages.Add(page);
  leaf->PostCommand("refresh", 0, 0, nullptr);
  engine.Tick(100);
  engine.pages.Remove(0);
  ASSERT_EQ(box->seen.size(), 1u);
  EXPECT_EQ(box->seen[0].name, "refresh");

  LeafElement unbound;
  unbound.PostCommand("x", 0, 0, nullptr);  // no engine: nothing, no crash
  EXPECT_FALSE(engine.PopPostedEvent(queued));
}

TEST_F(ElementEvents, ContextMenuRaisesItsCommandAtScreenCoordinates) {
  leaf->onContextMenuCommand = "menu";
  bool handled = false;
  leaf->OnContextMenu(2, 3, handled);
  EXPECT_TRUE(handled);
  ASSERT_EQ(box->seen.size(), 1u);
  EXPECT_EQ(box->seen[0].name, "menu");
  // Unlike a click, which reports the point in the parent, the menu adds up every level to the
  // screen: 112 and 223.
  EXPECT_EQ(box->seen[0].secondValue, 100 + 10 + 2);
  EXPECT_EQ(box->seen[0].firstValue, 200 + 20 + 3);
}

TEST_F(ElementEvents, HoverNeedsAFocusableEnabledElementAndLeaveAlwaysClearsIt) {
  leaf->OnMouseEnter(1, 1, 0);
  EXPECT_FALSE(leaf->hover);
  leaf->isFocusable = true;
  leaf->OnMouseEnter(1, 1, 0);
  EXPECT_TRUE(leaf->hover);
  // The leaf stops being focusable while hovered. Leaving must clear the mark without asking for
  // that, or it would stay lit.
  leaf->isFocusable = false;
  leaf->OnMouseLeave(1, 1, 0);
  EXPECT_FALSE(leaf->hover);
}

TEST_F(ElementEvents, FocusMarksFollowTheLinkedElementAndPressFocuses) {
  LeafElement* mark = AddTo<LeafElement>(*page);
  leaf->linkedElement = mark;
  leaf->isFocusable = true;
  leaf->OnMouseDown(1, 1, 0, 0);
  // The leaf holds the focus while the linked element merely paints it, so clearing the page's
  // focus has to reset the mark on that other element as well.
  EXPECT_EQ(page->focusedElement, leaf);
  EXPECT_TRUE(mark->focusMark);
  EXPECT_EQ(mark->GetPaintState(), TVOZADEzarerElement::kStateFocus);
  page->SetFocusedElement(nullptr, true);
  EXPECT_FALSE(mark->focusMark);
}

TEST_F(ElementEvents, HitTestUsesTheParentsCoordinatesAndTheClickableFlag) {
  EXPECT_EQ(leaf->HitTest(10, 20), leaf);
  // Right and bottom edges are exclusive: x runs from 10 to 59 and y from 20 to 49, so 59, 49 is
  // the last point inside and 60 is already out.
  EXPECT_EQ(leaf->HitTest(59, 49), leaf);
  EXPECT_EQ(leaf->HitTest(60, 20), nullptr);
  EXPECT_EQ(leaf->HitTest(10, 19), nullptr);
  leaf->isClickable = false;
  EXPECT_EQ(leaf->HitTest(10, 20), nullptr);
}

}  // namespace
