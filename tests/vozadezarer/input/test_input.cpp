// Input routing on the window-free engine: the press goes to the element under the pointer
// (in its own coordinates) and the release to the element that took the press; drag
// threshold, popups, double tap, long press with its indicator, wheel sign, gestures, the
// input lock and size changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "kit/TestEngine.h"

namespace {

using Events = std::vector<std::string>;

// An element that records the pointer events it receives.
class InputProbe : public TVOZADEzarerElement {
 public:
  InputProbe(Events* log_, const char* name_) : log(log_), label(name_) {}
  void Paint(IDC*, int32_t, int32_t) override {}
  void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t) override {
    Add("down", x, y, button);
    if (onDown) onDown();
  }
  void OnMouseUp(int32_t x, int32_t y, int32_t button, bool&) override { Add("up", x, y, button); }
  void OnMouseMove(int32_t x, int32_t y, int32_t button, bool&, uint32_t) override { Add("move", x, y, button); }
  void OnContextMenu(int32_t x, int32_t y, bool&) override { Add("context", x, y, 0); }
  void OnMouseWheel(int32_t x, int32_t y, int32_t delta) override { Add("wheel", x, y, delta); }
  void OnGesture(int32_t x, int32_t y, double factor) override { Add("gesture", x, y, static_cast<int32_t>(factor)); }
  void OnMouseEnter(int32_t x, int32_t y, int32_t) override { Add("enter", x, y, 0); }
  void OnMouseLeave(int32_t x, int32_t y, int32_t) override { Add("leave", x, y, 0); }
  void Add(const char* what, int32_t x, int32_t y, int32_t v) {
    log->push_back(label + " " + what + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(v));
  }
  Events* log;
  std::string label;
  std::function<void()> onDown;  // what taking a press does besides
};

// A page that records the wheel and gestures it receives itself.
class InputInputPage : public TestPage {
 public:
  InputInputPage(TVOZADEzarer* engine_, Events* log_) : TestPage(engine_, "input"), log(log_) {}
  void OnMouseWheel(int32_t x, int32_t y, int32_t delta) override {
    log->push_back("page wheel " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(delta));
  }
  void OnGesture(int32_t x, int32_t y, double factor) override {
    log->push_back("page gesture " + std::to_string(x) + " " + std::to_string(y) + " " +
                   std::to_string(static_cast<int32_t>(factor)));
  }
  Events* log;
};

class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.configuration.screenWidth = 200;
    engine.configuration.screenHeight = 200;
    page = new InputInputPage(&engine, &log);
    engine.ShowPage(page, nullptr, false);
    page->SetBounds(0, 0, 200, 200);
    page->layoutPending = false;
    a = AddProbe("a", 10, 10, 50, 50);
    b = AddProbe("b", 100, 100, 50, 50);
    log.clear();
  }
  void TearDown() override {
    engine.pages.Clear(false);
    delete page;
  }
  InputProbe* AddProbe(const char* label, int32_t x, int32_t y, int32_t w, int32_t h) {
    auto* probe = new InputProbe(&log, label);
    page->AddChild(probe, nullptr, nullptr);
    probe->SetBounds(x, y, w, h);
    return probe;
  }
  static bool Has(const Events& events, const std::string& e) {
    for (const auto& x : events)
      if (x == e) return true;
    return false;
  }
  TestEngine engine;
  InputInputPage* page = nullptr;
  InputProbe* a = nullptr;
  InputProbe* b = nullptr;
  Events log;
};

TEST_F(Input, PressAndReleaseReachThePressedElementInItsCoordinates) {
  engine.OnMouseDown(15, 20, 0, 0);
  EXPECT_EQ(page->pressedElement, a);
  engine.OnMouseMove(120, 130, 0, 0);  // moves go to the pressed element, wherever they are
  engine.OnMouseUp(120, 130, 0, 0);
  EXPECT_EQ(log, (Events{"a down 5 10 0", "a move 110 120 0", "a up 110 120 0"}));
  EXPECT_EQ(page->pressedElement, nullptr);
  EXPECT_FALSE(engine.pressed);
  EXPECT_FALSE(page->inputBusy);
}

TEST_F(Input, DragStartsPastFifteenPixelsTimesTheSkinScale) {
  struct Case {
    float scale;
    int32_t dx, dy;
    bool drag;
  } cases[] = {{2.0f, 30, 0, false}, {2.0f, 31, 0, true}, {2.0f, 0, -31, true}, {1.0f, 15, 15, false}, {1.0f, 16, 0, true}};
  for (const Case& c : cases) {
    engine.configuration.skinScale = c.scale;
    engine.OnMouseDown(100, 100, 0, 0);
    engine.OnMouseMove(100 + c.dx, 100 + c.dy, 0, 0);
    EXPECT_EQ(engine.dragging, c.drag) << c.scale << " " << c.dx << " " << c.dy;
    engine.OnMouseUp(100 + c.dx, 100 + c.dy, 0, 0);
    engine.Clock().Advance(1000);
  }
}

TEST_F(Input, HoverFollowsThePointerWhileNothingIsPressed) {
  engine.OnMouseMove(20, 20, -1, 0);
  engine.OnMouseMove(110, 110, -1, 0);
  EXPECT_EQ(page->hoverElement, b);
  EXPECT_TRUE(Has(log, "a enter 10 10 0"));
  EXPECT_TRUE(Has(log, "a leave 10 10 0"));  // told in the new element's coordinates
  EXPECT_TRUE(Has(log, "b enter 10 10 0"));
}

TEST_F(Input, PressOutsidePopupsClosesThemAndReachesOnlyElementsThatAllowIt) {
  struct Case {
    bool allow;
    bool delivered;
  } cases[] = {{true, true}, {false, false}};
  for (const Case& c : cases) {
    InputProbe popup(&log, "popup");
    popup.SetBounds(100, 10, 50, 50);
    page->popups.Add(&popup);
    engine.OnMouseDown(110, 20, 0, 0);  // inside: the popup stays
    engine.OnMouseUp(110, 20, 0, 0);
    EXPECT_EQ(page->popups.Count(), 1);
    EXPECT_TRUE(Has(log, "popup down 10 10 0"));

    a->allowMouseDownAfterPopupClose = c.allow;
    log.clear();
    engine.Clock().Advance(1000);
    engine.OnMouseDown(20, 20, 0, 0);  // outside: the popups close
    EXPECT_EQ(page->popups.Count(), 0);
    EXPECT_TRUE(engine.popupsClosed);
    EXPECT_EQ(Has(log, "a down 10 10 0"), c.delivered) << c.allow;
    engine.OnMouseUp(20, 20, 0, 0);
    page->popups.Clear(false);
    log.clear();
    engine.Clock().Advance(1000);
  }
}

TEST_F(Input, DoubleTapNeedsTheIntervalAndNearbyPresses) {
  engine.configuration.doubleTapInterval = 300;
  engine.configuration.skinScale = 1.0f;
  struct Case {
    int32_t distance;
    uint32_t gap;
    bool gesture;
  } cases[] = {{10, 120, true}, {60, 120, false}, {10, 400, false}, {49, 299, true}};
  for (const Case& c : cases) {
    log.clear();
    engine.Clock().Advance(1000);
    engine.OnMouseDown(150, 20, 0, 0);
    engine.OnMouseUp(150, 20, 0, 0);
    engine.Clock().Advance(c.gap);
    engine.OnMouseDown(150, 20 + c.distance, 0, 0);
    engine.OnMouseUp(150, 20 + c.distance, 0, 0);
    const std::string expected = "page gesture 150 " + std::to_string(20 + c.distance) + " " + std::to_string(c.gap);
    EXPECT_EQ(Has(log, expected), c.gesture) << c.distance << " " << c.gap;
  }
  // A negative interval turns double taps off.
  engine.configuration.doubleTapInterval = -1;
  log.clear();
  engine.OnMouseDown(150, 20, 0, 0);
  engine.OnMouseDown(150, 20, 0, 0);
  EXPECT_TRUE(log.empty());
}

TEST_F(Input, WheelReachesTheFocusedElementWithTheOppositeSign) {
  engine.OnMouseWheel(30, 40, 120);
  EXPECT_EQ(log, (Events{"page wheel 30 40 -120"}));
  page->focusedElement = b;
  engine.OnMouseWheel(130, 140, -240);
  EXPECT_EQ(log.back(), "b wheel 30 40 240");
  engine.OnMouseWheel(130, 140, INT32_MIN);  // no overflow
  EXPECT_EQ(log.back(), "b wheel 30 40 2147483647");
  page->focusedElement = nullptr;
}

TEST_F(Input, InputLockSendsTheReleaseToTheHookOnly) {
  static int32_t hookCalls = 0;
  hookCalls = 0;
  engine.callbackInputLocked = [](void*) -> bool {
    hookCalls++;
    return true;
  };
  engine.inputLocked = true;
  engine.OnMouseDown(20, 20, 0, 0);
  engine.OnMouseMove(25, 25, 0, 0);
  EXPECT_TRUE(engine.OnMouseUp(20, 20, 0, 0));
  engine.OnMouseWheel(20, 20, 120);
  engine.OnGesture(20, 20, 1);
  EXPECT_EQ(hookCalls, 1);
  EXPECT_TRUE(log.empty());
  engine.inputLocked = false;
  engine.callbackInputLocked = nullptr;
}

TEST_F(Input, LongPressOnAnElementWithAContextCommandDeliversOnContextMenu) {
  struct Case {
    int32_t holdMs;
    bool context;
  } cases[] = {{500, true}, {300, false}};
  a->onContextMenuCommand = "menu";
  for (const Case& c : cases) {
    log.clear();
    engine.Clock().Advance(1000);
    engine.OnMouseDown(20, 30, 0, 0);
    engine.OnMouseMove(22, 31, 0, 0);
    for (int32_t t = 0; t < c.holdMs; t += 100) engine.Tick(100);
    EXPECT_FALSE(engine.longPressShown && c.holdMs < 250);
    engine.OnMouseUp(22, 31, 0, 0);
    EXPECT_EQ(Has(log, "a context 12 21 0"), c.context) << c.holdMs;
    EXPECT_TRUE(Has(log, "a up 12 21 0")) << c.holdMs;
    EXPECT_FALSE(engine.longPressShown);
    EXPECT_FALSE(engine.longPressPending);
  }
}

TEST_F(Input, RightButtonReleaseOpensTheContextMenuUnlessDragged) {
  engine.OnMouseDown(20, 20, 1, 0);
  engine.OnMouseUp(20, 20, 1, 0);
  EXPECT_EQ(log, (Events{"a down 10 10 1", "a up 10 10 1", "a context 10 10 0"}));
  log.clear();
  engine.OnMouseDown(20, 20, 1, 0);
  engine.OnMouseMove(50, 20, 1, 0);
  engine.OnMouseUp(50, 20, 1, 0);
  EXPECT_FALSE(Has(log, "a context 40 10 0"));
}

TEST_F(Input, SizeChangesSetTheScaleAndTellTheCoveringPages) {
  engine.configuration.scaleByScreenSize = true;
  struct Case {
    int32_t w, h;
    float scale;
    bool landscape;
  } cases[] = {{200, 320, 1.0f, false}, {480, 800, 2.0f, false}, {800, 1280, 2.5f, false}, {800, 480, 2.0f, true}};
  for (const Case& c : cases) {
    page->received.clear();
    engine.OnSize(5, 6, c.w, c.h);
    EXPECT_FLOAT_EQ(engine.configuration.skinScale, c.scale) << c.w << "x" << c.h;
    EXPECT_EQ(engine.configuration.landscape, c.landscape);
    EXPECT_EQ(engine.configuration.windowX, 5);
    EXPECT_EQ(page->width, c.w);
    // The page was built for another screen: it is rebuilt ("load") before it hears of it.
    const std::vector<std::string> names = page->Names();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "pageSizeChanged");
    EXPECT_EQ(std::count(names.begin(), names.end(), "pageSizeChanged"), 1);
  }
  // The fixed-scale flag keeps the scale; fixed sizes replace the window's; 0 x 0 is ignored.
  engine.fixedScale = true;
  engine.fixedScreenWidth = 640;
  engine.OnSize(0, 0, 300, 300);
  EXPECT_FLOAT_EQ(engine.configuration.skinScale, 2.0f);
  EXPECT_EQ(engine.configuration.screenWidth, 640);
  engine.OnSize(0, 0, 0, 0);
  EXPECT_EQ(engine.configuration.screenHeight, 300);
  // A keyboard taller than the screen leaves an empty screen, not a negative one.
  engine.fixedScreenWidth = 0;
  engine.OnSoftKeyboard(true, 100000);
  EXPECT_EQ(engine.configuration.screenHeight, 0);
  engine.OnSoftKeyboard(false, 100000);
  EXPECT_FALSE(engine.keyboardShown);
}

TEST_F(Input, EventsOnAnEmptyStackDoNothing) {
  engine.pages.Clear(false);
  engine.OnMouseDown(20, 20, 0, 0);
  engine.OnMouseMove(30, 20, 0, 0);
  engine.OnMouseUp(30, 20, 0, 0);
  engine.OnMouseWheel(20, 20, 120);
  engine.OnGesture(20, 20, 1);
  engine.OnSize(0, 0, 320, 240);
  EXPECT_TRUE(log.empty());
  engine.pages.Add(page);
}

}  // namespace

// ---- a drag over a scrolling box, on a page read from a fixture skin ------------------------

#include "elements/ElementBox.h"
#include "elements/ElementVScrollBar.h"
#include "kit/PageDriver.h"

namespace {

TEST(InputScroll, DragThatScrolledDoesNotClickWhereItStarted) {
  PageDriver driver;
  driver.SetScreen(240, 320, 1.0f);
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<page id=\"pageScrollDrag\">\n"
      " <box id=\"list\" layout=\"VerticalScroll\" scrollmode=\"iscroll\" flex=\"1\">\n";
  for (int32_t i = 0; i < 12; i++)
    xml += "  <box id=\"row" + std::to_string(i) +
           "\" minimumHeight=\"60\" background=\"#808080\" onCommand=\"rowClicked\" />\n";
  xml += " </box>\n</page>\n";
  driver.WriteFile("default/pageScrollDrag.xml", xml);
  DriverPage* page = driver.Show("pageScrollDrag");
  ASSERT_NE(page, nullptr);
  driver.Paint();
  auto* list = dynamic_cast<TVOZADEzarerElementBox*>(driver.Find("list"));
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->scrollBar, nullptr);
  ASSERT_EQ(list->scrollBar->resolvedMode, TVOZADEzarerElementVScrollBar::kModeIScroll);
  auto clicks = [&] {
    int32_t n = 0;
    for (const auto& r : page->received)
      if (r.name == "rowClicked") n++;
    return n;
  };

  driver.Click(100, 100);  // a tap clicks the row
  EXPECT_EQ(clicks(), 1);

  driver.engine.Clock().Advance(1000);
  driver.PointerDown(100, 250);
  for (int32_t y = 245; y >= 100; y -= 5) {
    driver.engine.Clock().Advance(10);
    driver.engine.OnMouseMove(100, y, 0, 0);
  }
  EXPECT_TRUE(driver.engine.dragging);
  EXPECT_TRUE(list->scrollBar->dragging);
  driver.PointerUp(100, 100);
  EXPECT_GT(list->scrollBar->scrollOffset, 0.0f);
  EXPECT_EQ(clicks(), 1);  // no click from the drag
}

}  // namespace

// ---- Elements removed while in use -------------------------------------------------------------

namespace {

// Removes itself from its parent when released, then still reads its own fields, as a row
// whose command rebuilds the list it sits in goes on after the command.
class SelfRemover : public InputProbe {
 public:
  SelfRemover(Events* log_, const char* name_, bool* detached_) : InputProbe(log_, name_), detached(detached_) {}
  void OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) override {
    auto* box = dynamic_cast<TVOZADEzarerElementBox*>(parent);
    if (box) box->RemoveChild(this);
    *detached = engine == nullptr && page == nullptr && parent == nullptr && !visible;
    InputProbe::OnMouseUp(x, y, button, handled);  // reads label and log: alive until the event ends
  }
  bool* detached;
};

}  // namespace

TEST_F(Input, AnElementOfAFramedPageLeavesEveryEnclosingPageWhenRemoved) {
  // The outer page routes the pointer into a page shown in a frame: its hover and pressed
  // pointers name the inner page's element.
  auto* host = new TVOZADEzarerElementBox();
  page->AddChild(host, nullptr, nullptr);
  auto* inner = new TestPage(&engine, "inner");
  engine.ShowPage(inner, host, false);
  host->SetBounds(0, 160, 200, 40);
  inner->SetBounds(0, 0, 200, 40);
  auto* c = new InputProbe(&log, "c");
  inner->AddChild(c, nullptr, nullptr);
  c->SetBounds(10, 10, 50, 20);
  page->layoutPending = inner->layoutPending = false;

  engine.OnMouseMove(20, 175, -1, 0);
  ASSERT_EQ(page->hoverElement, c);
  engine.OnMouseDown(20, 175, 0, 0);
  ASSERT_EQ(page->pressedElement, c);
  const int32_t live = TVOZADEzarerElement::liveCount;
  inner->RemoveChild(c);
  EXPECT_EQ(TVOZADEzarerElement::liveCount, live - 1);  // outside any event: gone at once
  EXPECT_EQ(page->hoverElement, nullptr);
  EXPECT_EQ(page->pressedElement, nullptr);
  log.clear();
  engine.OnMouseMove(30, 175, 0, 0);
  engine.OnMouseUp(30, 175, 0, 0);
  engine.OnMouseMove(20, 20, -1, 0);
  for (const std::string& event : log) EXPECT_NE(event.rfind("c ", 0), 0u) << event;  // nothing reaches it
}

TEST_F(Input, AnElementRemovedByItsOwnHandlerLivesUntilTheEventEnds) {
  page->RemoveChild(a);
  bool detached = false;
  auto* remover = new SelfRemover(&log, "r", &detached);
  page->AddChild(remover, nullptr, nullptr);
  remover->SetBounds(10, 10, 50, 50);
  const int32_t live = TVOZADEzarerElement::liveCount;
  engine.OnMouseDown(15, 20, 0, 0);
  ASSERT_EQ(page->pressedElement, remover);
  engine.OnMouseUp(15, 20, 0, 0);
  EXPECT_TRUE(detached);
  EXPECT_EQ(log, (Events{"r down 5 10 0", "r up 5 10 0"}));  // the handler went on after removing itself
  EXPECT_EQ(TVOZADEzarerElement::liveCount, live - 1);      // and the element went when the event ended
  EXPECT_EQ(engine.GetDisposedElementCount(), 0);
  EXPECT_EQ(page->childElements.Find(remover), -1);
  EXPECT_EQ(page->pressedElement, nullptr);
}

// A tap acts once, on what was under it at the press, however busy the program is between
// the press and the release (which may even come in one batch): a page that something else
// shows meanwhile (a notice, a modal page) leaves the release to the element pressed; a page
// that the press itself opens hears nothing of the press, and the element pressed lets go
// without a click; a press whose page went meanwhile clicks nothing at all.
TEST(InputPress, AReleaseGoesToThePressedElementOfThePageThePressWentDownOn) {
  enum class Between { ANoticeOpens, ThePressOpensAPage, ThePressRunsAModalPage, ThePageCloses };
  for (Between between :
       {Between::ANoticeOpens, Between::ThePressOpensAPage, Between::ThePressRunsAModalPage, Between::ThePageCloses}) {
    SCOPED_TRACE(static_cast<int>(between));
    TestEngine engine;
    engine.configuration.screenWidth = 200;
    engine.configuration.screenHeight = 200;
    Events log;
    // Two pages whose elements lie where the tap is: the page tapped, and one that covers it.
    auto make = [&engine, &log](const char* label) {
      auto* page = new InputInputPage(&engine, &log);
      page->openerOwned = true;
      auto* probe = new InputProbe(&log, label);
      page->AddChild(probe, nullptr, nullptr);
      return std::make_pair(page, probe);
    };
    auto place = [](InputInputPage* page, InputProbe* probe) {
      page->SetBounds(0, 0, 200, 200);
      page->layoutPending = false;
      probe->SetBounds(10, 10, 50, 50);
    };
    auto [page, a] = make("a");
    auto [cover, c] = make("c");
    engine.ShowPage(page, nullptr, false);
    place(page, a);
    auto show = [&] {
      engine.ShowPage(cover, nullptr, false);
      place(cover, c);
    };
    bool armed = true;
    if (between == Between::ThePressOpensAPage) a->onDown = [&] {
      if (armed) show();
      armed = false;
    };
    if (between == Between::ThePressRunsAModalPage) {
      a->onDown = [&] {
        if (!armed) return;
        armed = false;
        // The modal page's loop sees the release before the press's handler returns.
        engine.onLoopPass = [&](TestEngine& e) {
          if (e.GetTopPage() != cover) return;
          place(cover, c);
          e.OnMouseUp(15, 20, 0, 0);
          cover->ClosePage(false);
        };
        engine.ShowModal(cover);
        engine.onLoopPass = nullptr;
      };
    }
    engine.OnMouseDown(15, 20, 0, 0);
    if (between == Between::ANoticeOpens) show();
    if (between == Between::ThePageCloses) {
      page->ClosePage(false);
      engine.Tick(100);
      show();
    }
    if (between != Between::ThePressRunsAModalPage) engine.OnMouseUp(15, 20, 0, 0);
    switch (between) {
      case Between::ANoticeOpens:
        EXPECT_EQ(log, (Events{"a down 5 10 0", "a up 5 10 0"})) << "the tap was lost under the notice";
        break;
      case Between::ThePressOpensAPage:
      case Between::ThePressRunsAModalPage:
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[1].rfind("a up 5 -", 0), 0u) << "a is let go of outside itself: " << log[1];
        break;
      case Between::ThePageCloses:
        EXPECT_EQ(log, (Events{"a down 5 10 0"})) << "nothing else heard the tap";
        break;
    }
    EXPECT_EQ(page->pressedElement, nullptr);
    EXPECT_EQ(cover->pressedElement, nullptr);
    EXPECT_FALSE(engine.pressed);
    // The next tap is the top page's own.
    log.clear();
    engine.Clock().Advance(1000);
    engine.OnMouseDown(15, 20, 0, 0);
    engine.OnMouseUp(15, 20, 0, 0);
    const std::string top = engine.GetTopPage() == cover ? "c" : "a";
    EXPECT_EQ(log, (Events{top + " down 5 10 0", top + " up 5 10 0"}));
    engine.pages.Clear(false);
    delete cover;
    delete page;
  }
}
