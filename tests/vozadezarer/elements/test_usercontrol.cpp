// User controls (their type, loading their own description, expanded nodes, descriptions
// that include themselves, records) and inner-page frames (hosting, closing with a result,
// replacing and emptying).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "elements/ElementIFrame.h"
#include "elements/ElementUserControl.h"
#include "kit/PageDriver.h"
#include "skin/VOZADEzarerXml.h"

namespace {

// The first slash alone splits the tag: without one the whole tag is the type, later slashes stay
// in it ("usercontrol/a/b" gives "a/b"), and a slash with nothing behind it gives an empty type
// rather than the tag.
TEST(UserControl, TypeIsTheTagAfterItsFirstSlash) {
  struct Case {
    const char* tag;
    const char* type;
  } cases[] = {{"usercontrol", "usercontrol"},
               {"usercontrol/usercontrolCard", "usercontrolCard"},
               {"usercontrol/a/b", "a/b"},
               {"usercontrol/", ""}};
  for (const Case& c : cases) {
    TVOZADEzarerElementUserControl control;
    control.tag = c.tag;
    EXPECT_STREQ(control.GetType().c_str(), c.type) << c.tag;
  }
}

TEST(UserControl, LoadsItsOwnDescriptionWhenNotExpanded) {
  PageDriver driver;
  DriverPage* page = driver.Show("pageTable");
  auto* control = new TVOZADEzarerElementUserControl();
  control->tag = "usercontrol/usercontrolCard";
  control->className = "cardClass";
  // Adding the control is what loads its description, found through the type in its tag, so the
  // tag has to be set before this call. The class name set above must survive the load.
  page->AddChild(control, nullptr, nullptr);
  EXPECT_TRUE(control->expanded);
  // Without an id of its own the content's root takes the type as its id.
  EXPECT_STREQ(control->id.c_str(), "usercontrolCard");
  EXPECT_STREQ(control->className.c_str(), "cardClass");
  EXPECT_EQ(control->layout, TVOZADEzarerBoxLayout::Horizontal);
  // Nothing was added to the control by hand, so both children can only have come from the
  // description.
  ASSERT_EQ(control->childElements.Count(), 2);
  EXPECT_STREQ(control->childElements.Get(0)->id.c_str(), "cardIcon");
  EXPECT_TRUE(driver.engine.errorMessages.empty());

  // An id of its own is kept.
  auto* named = new TVOZADEzarerElementUserControl();
  named->tag = "usercontrol/usercontrolCard";
  named->id = "namedCard";
  page->AddChild(named, nullptr, nullptr);
  EXPECT_STREQ(named->id.c_str(), "namedCard");
}

TEST(UserControl, ExpandedNodeLoadsNothingMore) {
  PageDriver driver;
  DriverPage* page = driver.Show("pageTable");
  // The flag in the node says that the content is already inside it. The text is a non-const
  // string because Parse takes a writable buffer, and it is declared before the node so that it
  // outlives it.
  std::string text = "<usercontrol type=\"usercontrolCard\" usercontrolexpanded=\"true\"><box id=\"own\" /></usercontrol>";
  TVOZADEzarerXml node;
  node.Parse(&text[0]);
  auto* control = new TVOZADEzarerElementUserControl();
  control->tag = "usercontrol/usercontrolCard";
  page->AddChild(control, &node, nullptr);
  EXPECT_TRUE(control->expanded);
  // The tag still names usercontrolCard, whose description brings two children. A count of exactly
  // one therefore shows that the node's content was used and the description was not read on top
  // of it.
  ASSERT_EQ(control->childElements.Count(), 1);
  EXPECT_STREQ(control->childElements.Get(0)->id.c_str(), "own");
}

TEST(UserControl, DescriptionsThatIncludeThemselvesAreRefused) {
  struct Case {
    const char* page;
    const char* message;
  } cases[] = {{"pageSelf", "Error loading usercontrolSelf.xml: "},
               {"pageLoop", "Error loading usercontrolLoopB.xml: "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    // Each case needs a driver of its own, because a refusal leaves a message in the engine and
    // sets its exiting flag.
    PageDriver driver;
    driver.Show(c.page);
    ASSERT_EQ(driver.engine.errorMessages.size(), 1u);
    // rfind with position 0 matches at the very start or not at all, so this is a prefix test; the
    // reason that follows the file name is left open.
    EXPECT_EQ(driver.engine.errorMessages[0].first.rfind(c.message, 0), 0u) << driver.engine.errorMessages[0].first;
    EXPECT_EQ(driver.engine.errorMessages[0].second, "Open userControl");
    EXPECT_TRUE(driver.engine.exiting);
  }
  PageDriver driver;
  driver.Show("pageLoop");
  // The refusal takes out just the control that would close the loop: what was read on the way to
  // it (inA, inB) stays in the tree, and the page goes on with the elements after it.
  EXPECT_NE(driver.Find("inA"), nullptr);
  EXPECT_NE(driver.Find("inB"), nullptr);
  EXPECT_NE(driver.Find("afterLoop"), nullptr);
}

// ---- the nesting budget ----

// A description: a user control nesting `boxes` boxes, the innermost holding a user control
// of type `next` (none when empty).
std::string NestedControl(int32_t boxes, const std::string& next) {
  // With the control at level L, the boxes take L + 1 to L + boxes, and both the next control and
  // "deepest" sit at L + boxes + 1. The depth sums in the tests below rest on this.
  std::string text = "<usercontrol>";
  for (int32_t i = 0; i < boxes; i++) text += "<box>";
  if (!next.empty()) text += "<usercontrol type=\"" + next + "\" />";
  text += "<box id=\"deepest\" height=\"1\" />";
  for (int32_t i = 0; i < boxes; i++) text += "</box>";
  return text + "</usercontrol>";
}

// The levels of the top page's tree (the page is level 1).
int32_t TreeLevels(PageDriver& driver) {
  // The page is put into the list by hand, ahead of its descendants, so that it is measured too.
  VectorP<TVOZADEzarerElement> list(10, 10, false);
  list.Add(driver.Top());
  driver.Top()->CollectDescendants(list, false);
  int32_t deepest = 0;
  for (int32_t i = 0; i < list.Count(); i++)
    deepest = std::max(deepest, TVOZADEzarerElementUserControl::LevelOf(list.Get(i)));
  return deepest;
}

// User controls that include one another across files share one depth budget: each file
// stays within the reader's bound, but a chain of them would otherwise nest without end and
// layout would recurse until the stack ends. The control that crosses the budget refuses its
// description with a message; the page stops there, lays out and paints.
TEST(UserControl, ControlsNestedAcrossFilesShareOneDepthBudget) {
  struct Case {
    const char* name;
    int32_t files;
    int32_t boxes;
    const char* failing;  // the type that is refused, or null
  } cases[] = {{"forty files of 390 boxes", 40, 390, "usercontrolChain1"},
               {"three files of 100 boxes", 3, 100, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageDriver driver;
    for (int32_t i = 0; i < c.files; i++) {
      // The last file gets an empty name, which ends the chain instead of pointing at a file that
      // was never written.
      const std::string next = i + 1 < c.files ? "usercontrolChain" + std::to_string(i + 1) : "";
      driver.WriteFile("default/usercontrolChain" + std::to_string(i) + ".xml", NestedControl(c.boxes, next));
    }
    driver.WriteFile("default/pageChain.xml",
                     "<page id=\"pageChain\"><usercontrol type=\"usercontrolChain0\" />"
                     "<box id=\"after\" height=\"10\" /></page>");
    // The descriptions must all be written by now, since showing the page reads the whole chain.
    driver.Show("pageChain");
    driver.Paint();
    EXPECT_LE(TreeLevels(driver), TVOZADEzarerElementUserControl::kMaxNesting);
    EXPECT_NE(driver.Find("after"), nullptr);
    if (c.failing) {
      // The page is level 1, Chain0 level 2 and its boxes 3 to 392, so Chain1 stands at 393 and
      // still fits. Its own 390 boxes would reach 783, past 400, so Chain1 is refused. Chain2 and
      // the rest are then never reached, which is why there is one message and not one for each
      // file.
      ASSERT_EQ(driver.engine.errorMessages.size(), 1u);
      EXPECT_EQ(driver.engine.errorMessages[0].first,
                std::string("Error loading ") + c.failing + ".xml: user controls nest deeper than 400 levels");
      EXPECT_EQ(driver.engine.errorMessages[0].second, "Open userControl");
      EXPECT_TRUE(driver.engine.exiting);
    } else {
      EXPECT_TRUE(driver.engine.errorMessages.empty());
      // One level for the page, 101 for each file (the control and its 100 boxes) and one for the
      // innermost "deepest": 1 + 3 * 101 + 1 = 305, within the budget.
      EXPECT_EQ(TreeLevels(driver), 1 + c.files * (c.boxes + 1) + 1);
    }
  }
}

// A compiled description shows its depth only once read: read too deep, its content goes
// again before the page lays out; the same record higher up is kept.
TEST(UserControl, ACompiledDescriptionReadTooDeepIsRefused) {
  // The record is declared outside the block because it has to outlive the driver that made it;
  // the cases below run on fresh engines that know the type from this record.
  std::vector<char> compiled;
  {
    PageDriver driver;
    driver.WriteFile("default/usercontrolDeep.xml", NestedControl(100, ""));
    driver.WriteFile("default/pageHost.xml", "<page id=\"pageHost\" />");
    driver.Show("pageHost");
    auto* control = new TVOZADEzarerElementUserControl();
    control->tag = "usercontrol/usercontrolDeep";
    driver.Top()->AddChild(control, nullptr, nullptr);
    ASSERT_TRUE(driver.engine.errorMessages.empty());
    compiled = PageDriver::Compile(*control);
  }
  // With 300 outer boxes the control is at level 302, its boxes end at 402 and "deepest" would be
  // at 403, over the 400. With 50 the control is at 52 and "deepest" at 153, so the same record
  // fits.
  for (const int32_t outer : {300, 50}) {
    SCOPED_TRACE(outer);
    PageDriver driver;
    // No XML is written for this type here, so the content can come from the compiled entry alone.
    driver.WriteFile("default/usercontrolDeep.cpage", compiled);
    std::string page = "<page id=\"pageDeep\">";
    for (int32_t i = 0; i < outer; i++) page += "<box>";
    page += "<usercontrol type=\"usercontrolDeep\" />";
    for (int32_t i = 0; i < outer; i++) page += "</box>";
    driver.WriteFile("default/pageDeep.xml", page + "</page>");
    driver.Show("pageDeep");
    driver.Paint();
    EXPECT_LE(TreeLevels(driver), TVOZADEzarerElementUserControl::kMaxNesting);
    // The compiled root record brings its own id.
    auto* control = dynamic_cast<TVOZADEzarerElementUserControl*>(driver.Find("usercontrolDeep"));
    ASSERT_NE(control, nullptr);
    if (outer == 300) {
      // The refused control itself stays in the tree, emptied. The message below names the type
      // with .xml although a .cpage entry was read.
      EXPECT_EQ(control->childElements.Count(), 0);
      ASSERT_EQ(driver.engine.errorMessages.size(), 1u);
      EXPECT_EQ(driver.engine.errorMessages[0].first,
                "Error loading usercontrolDeep.xml: user controls nest deeper than 400 levels");
    } else {
      EXPECT_NE(driver.Find("deepest"), nullptr);
      EXPECT_TRUE(driver.engine.errorMessages.empty());
    }
  }
}

TEST(UserControl, RecordCarriesTheExpandedFlagAndTheContent) {
  std::vector<char> compiled;
  {
    PageDriver driver;
    compiled = PageDriver::Compile(*driver.Show("pageSimple"));
  }
  PageDriver driver;
  driver.Show("pageSimple", &compiled);
  auto* card = dynamic_cast<TVOZADEzarerElementUserControl*>(driver.Find("card"));
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->expanded);
  EXPECT_EQ(card->childElements.Count(), 2);

  // A compiled entry of the type (a user-control record) is preferred to its XML, and
  // LoadFromResource reads one.
  card->childElements.Get(0)->id = "compiledIcon";
  driver.WriteFile("default/usercontrolCard.cpage", PageDriver::Compile(*card));
  auto* control = new TVOZADEzarerElementUserControl();
  control->tag = "usercontrol/usercontrolCard";
  driver.Top()->AddChild(control, nullptr, nullptr);
  EXPECT_TRUE(control->expanded);
  EXPECT_NE(control->FindById("compiledIcon", false), nullptr);
  // Two children, not four: the compiled entry is read instead of the XML, not in addition to it.
  EXPECT_EQ(control->childElements.Count(), 2);

  auto* fromResource = new TVOZADEzarerElementUserControl();
  fromResource->tag = "usercontrol/other";
  // Set before the control is added, the flag keeps AddChild from loading anything, so the control
  // starts empty and the explicit load below is the sole source of its content.
  fromResource->expanded = true;
  driver.Top()->AddChild(fromResource, nullptr, nullptr);
  EXPECT_EQ(fromResource->childElements.Count(), 0);
  // The entry is chosen by the name passed here, not by the control's own type, which is "other".
  fromResource->LoadFromResource(&driver.engine, driver.Top(), driver.Top(), "usercontrolCard");
  EXPECT_NE(fromResource->FindById("compiledIcon", false), nullptr);
  EXPECT_TRUE(fromResource->expanded);
  const int32_t before = fromResource->childElements.Count();
  // An entry that does not exist leaves the present children in place and raises no message,
  // unlike a description that is refused.
  fromResource->LoadFromResource(&driver.engine, driver.Top(), driver.Top(), "noSuchEntry");
  EXPECT_EQ(fromResource->childElements.Count(), before);
  EXPECT_TRUE(driver.engine.errorMessages.empty());
}

TEST(UserControl, CopyFromTakesTheExpandedFlag) {
  TVOZADEzarerElementUserControl source, copy;
  source.expanded = true;
  copy.CopyFrom(&source);
  EXPECT_TRUE(copy.expanded);
}

// ---- inner-page frames ----

class Frames : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp keeps the test body from running, so the tests can use frame without
  // checking it again.
  void SetUp() override {
    outer = driver.Show("pageFrame");
    frame = dynamic_cast<TVOZADEzarerElementIFrame*>(driver.Find("frame"));
    ASSERT_NE(frame, nullptr);
  }
  // An inner page loaded from its description, counted on deletion.
  DriverPage* NewInner() {
    // The caller hands the page to the frame, which then deletes it; a test must not delete it as
    // well. The shared counter shows when that happens, since the pointer cannot be used
    // afterwards.
    auto* inner = new DriverPage(&driver.engine, "pageInner");
    inner->deletions = &deletions;
    return inner;
  }
  PageDriver driver;
  DriverPage* outer = nullptr;
  TVOZADEzarerElementIFrame* frame = nullptr;
  int32_t deletions = 0;
};

TEST_F(Frames, FrameFromXmlKeepsItsName) {
  EXPECT_STREQ(frame->innerPageName.c_str(), "pageInner");
  EXPECT_EQ(frame->GetAttribute("innerPageName"), DString("pageInner"));
  EXPECT_EQ(frame->flex, 1);
  EXPECT_EQ(frame->borders[TVOZADEzarerElement::kStateNormal].width, 0);
  // The frame keeps the name but makes no page from it here, so the tests below start with an
  // empty frame and add their own.
  EXPECT_EQ(frame->innerPage, nullptr);
}

TEST_F(Frames, ClosedInnerPageRaisesItsResultEventAndIsRemovedAtThePaint) {
  DriverPage* inner = NewInner();
  inner->resultEvent.name = "innerDone";
  frame->AddChild(inner, nullptr, nullptr);
  ASSERT_EQ(frame->innerPage, inner);
  EXPECT_NE(inner->FindById("innerBox", false), nullptr);
  // An inner page reports the page around it as its page, not itself.
  EXPECT_EQ(inner->GetPage(), outer);
  driver.Layout();
  driver.Paint();
  EXPECT_EQ(deletions, 0);

  // The outer page holds the focus even for an element inside the inner page. That pointer has to
  // be cleared when the inner page is deleted, or it would dangle; the check after the paint
  // covers this.
  outer->SetFocusedElement(inner->FindById("innerBox", false), true);
  // Closing marks the end of the page, and the next paint carries out the removal, so the result
  // is looked at after Paint.
  inner->ClosePage(true);
  driver.Paint();
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(frame->innerPage, nullptr);
  EXPECT_EQ(frame->childElements.Count(), 0);
  EXPECT_EQ(outer->focusedElement, nullptr);
  // This must be a fatal check: calling back() on an empty vector is undefined.
  ASSERT_FALSE(outer->received.empty());
  EXPECT_EQ(outer->received.back().name, "innerDone");
  EXPECT_TRUE(outer->received.back().result);
}

TEST_F(Frames, UnnamedResultEventOnlyRemovesThePage) {
  DriverPage* inner = NewInner();
  frame->AddChild(inner, nullptr, nullptr);
  // Counted after the page is added, so that whatever loading it sends is not mistaken for a
  // result event.
  const size_t commands = outer->received.size();
  inner->ClosePage(false);
  driver.Paint();
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(outer->received.size(), commands);
}

TEST_F(Frames, SecondPageReplacesTheFirst) {
  DriverPage* first = NewInner();
  frame->AddChild(first, nullptr, nullptr);
  DriverPage* second = NewInner();
  frame->AddChild(second, nullptr, nullptr);
  // Unlike closing, replacing deletes the first page at once, with no paint in between.
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(frame->innerPage, second);
  EXPECT_EQ(frame->childElements.Count(), 1);
}

TEST_F(Frames, EmptyingAFrameWithOtherChildrenEnds) {
  auto* plain = new TVOZADEzarerElementBox();
  // A plain box is accepted as a child but does not become the inner page.
  frame->InsertChild(plain, -1, nullptr, nullptr);
  EXPECT_EQ(frame->innerPage, nullptr);
  DriverPage* inner = NewInner();
  frame->InsertChild(inner, -1, nullptr, nullptr);
  EXPECT_EQ(frame->innerPage, inner);
  // Unloading empties the whole frame: the plain box goes together with the page, while the
  // counter rises by one because it counts pages alone.
  frame->UnloadInnerPage();
  EXPECT_EQ(frame->childElements.Count(), 0);
  EXPECT_EQ(frame->innerPage, nullptr);
  EXPECT_EQ(deletions, 1);
  // Removing something that is not a child changes nothing.
  TVOZADEzarerElementBox stranger;
  // The stranger lives on the stack, so RemoveChild must look for the element among its children
  // before it deletes anything.
  frame->RemoveChild(&stranger);
  frame->RemoveChild(nullptr);
}

TEST_F(Frames, RecordCarriesTheInnerPageName) {
  std::vector<char> compiled = PageDriver::Compile(*outer);
  // A second driver with its own engine reads the record, so nothing can carry over from the first
  // page in memory.
  PageDriver other;
  other.Show("pageFrame", &compiled);
  auto* copy = dynamic_cast<TVOZADEzarerElementIFrame*>(other.Find("frame"));
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->innerPageName.c_str(), "pageInner");
  EXPECT_TRUE(other.engine.errorMessages.empty());
}

}  // namespace
