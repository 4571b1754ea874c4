// Box container: children and their order, boxScale, loading from XML, searches, attributes,
// keys and wheel, copying, the compiled box part (round trip, damaged streams), painting,
// hit-testing, and the auto-hide box.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "elements/ElementAutoHideBox.h"
#include "elements/ElementBox.h"
#include "elements/ElementPage.h"
#include "kit/ElementTestKit.h"
#include "elements/ElementVScrollBar.h"
#include "FicheroUMB.h"
#include "NomFitx.h"
#include "RecordingDC.h"
#include "kit/TestEngine.h"
#include "skin/VOZADEzarerXml.h"
#include "common/TempFolder.h"

namespace {

// A leaf that logs its paints ("<label>@x,y") and the skin scale in force at its Create.
class ProbeLeaf : public TVOZADEzarerElement {
 public:
  // The log is borrowed: the leaf writes into the caller's vector, which has to outlive it.
  // Without a log the leaf paints silently, which is enough for tests that look at the scale
  // alone.
  explicit ProbeLeaf(std::vector<std::string>* log_ = nullptr) : log(log_) {}
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override {
    // The scale is sampled before the base Create runs and inside the call itself, because a box
    // with a boxScale swaps the engine's scale just for the time its child is created. Read after
    // AddChild returns, it would already be the skin scale again.
    scaleAtCreate = engine_ ? engine_->configuration.skinScale : 0.0f;
    TVOZADEzarerElement::Create(engine_, page_, parent_, node, stream);
  }
  void Paint(IDC*, int32_t x, int32_t y) override {
    // The logged position is the one handed in by the parent; the leaf's own left and top are not
    // added. Leaves at different tops in one box therefore log the same coordinates, which the
    // painting tests rely on.
    if (log) log->push_back(std::string(label.c_str()) + "@" + std::to_string(x) + "," + std::to_string(y));
  }
  std::vector<std::string>* log;
  float scaleAtCreate = 0.0f;
};

// A box that logs the wheel calls reaching it.
class WheelBox : public TVOZADEzarerElementBox {
 public:
  // The base handler is not called, so a wheel event ends its climb here and the page above does
  // not see it.
  void OnMouseWheel(int32_t x, int32_t y, int32_t delta) override {
    wheels.push_back({x, y, delta});
  }
  // One entry per call, as x, y and delta in that order, in this box's coordinates.
  std::vector<std::vector<int32_t>> wheels;
};

// Gives a test an engine, a created page and a paint log. The engine is declared before the page
// because members are initialised in order and the page's constructor takes the engine's address.
// SetUp creates the page before the test body adds children to it.
struct BoxFixture : ::testing::Test {
  TestEngine engine;
  TestPage* page = new TestPage(&engine, "boxpage");
  std::vector<std::string> paints;
  void SetUp() override { page->Create(&engine, nullptr, nullptr, nullptr, nullptr); }
  // TearDown runs before the fixture's members are destroyed, so the page and the elements it
  // still holds go while the engine and the paint log exist.
  void TearDown() override { delete page; }

  // Adds a logging leaf and then writes its label and bounds straight into the fields. The bounds
  // come after AddChild and bypass SetBounds, so a test places leaves exactly where it wants them
  // without running a layout. They are relative to the box. The box owns the leaf; the returned
  // pointer dies with it.
  ProbeLeaf* Leaf(TVOZADEzarerElementBox& box, const char* label, int32_t l, int32_t t, int32_t w, int32_t h) {
    auto* leaf = new ProbeLeaf(&paints);
    box.AddChild(leaf, nullptr, nullptr);
    leaf->label = label;
    leaf->left = l;
    leaf->top = t;
    leaf->width = w;
    leaf->height = h;
    return leaf;
  }
  // A box made by the factory from an XML text, added to the page.
  TVOZADEzarerElementBox* FromXml(const char* text) {
    // The parser is given a local writable copy of the text. Both the copy and the node live until
    // the end of this function, so AddChild can read the node while it builds the tree.
    std::string copy(text);
    TVOZADEzarerXml node;
    EXPECT_TRUE(node.Parse(&copy[0]));
    // The cast is unchecked: the root tag of the text has to be one for which the factory makes a
    // box. The expectation on Parse does not stop the function, so a bad text is reported and the
    // code still runs on.
    auto* box = static_cast<TVOZADEzarerElementBox*>(engine.CreateElement(node.tag));
    page->AddChild(box, &node, nullptr);
    return box;
  }
  // Joins the direct children's ids in list order, without descending. A child with no id leaves
  // an empty place, so two children with just the second named "b" give ",b".
  static std::string Ids(const TVOZADEzarerElementBox& box) {
    std::string ids;
    for (int32_t i = 0; i < box.childElements.Count(); i++) {
      if (i) ids += ",";
      ids += box.childElements.Get(i)->id.c_str();
    }
    return ids;
  }
};

// ---- children ----

using BoxChildren = BoxFixture;

// With the inverted layout AddChild puts the newcomer at the front: A, then B,A, then C,B,A.
// InsertChild is then tried with an index inside the list, a negative one and one past the end,
// against the four or more children already there.
TEST_F(BoxChildren, VerticalInvertedPutsNewChildrenFirstAndInsertAppendsOutsideTheList) {
  auto* box = AddTo<TVOZADEzarerElementBox>(*page);
  box->layout = TVOZADEzarerBoxLayout::VerticalInverted;
  for (const char* id : {"A", "B", "C"}) AddTo<LeafElement>(*box)->id = id;
  EXPECT_EQ(Ids(*box), "C,B,A");

  // Changing the layout leaves the children already stored where they are; the list is still C,B,A
  // when "x" goes in at index 1.
  box->layout = TVOZADEzarerBoxLayout::Vertical;
  auto add = [&](const char* id, int32_t index) {
    auto* leaf = new LeafElement;
    box->InsertChild(leaf, index, nullptr, nullptr);
    leaf->id = id;
    EXPECT_EQ(leaf->parent, box);
  };
  add("x", 1);
  add("end", -1);
  add("far", 99);  // past the end: appended, no empty slots
  EXPECT_EQ(Ids(*box), "C,x,B,A,end,far");
  EXPECT_EQ(box->childElements.Count(), 6);
}

// The failure line is reached only if AddChild returns normally. Another exception type would not
// match the handler and would fail the test by escaping from it. The count afterwards shows that
// the null left no empty slot behind.
TEST_F(BoxChildren, ANullChildRaisesTheContainerErrorAndAddsNothing) {
  auto* box = AddTo<TVOZADEzarerElementBox>(*page);
  try {
    box->AddChild(nullptr, nullptr, nullptr);
    ADD_FAILURE() << "no container error";
  } catch (const TXErrorVectoresPV& error) {
    EXPECT_EQ(error.code, 16);
  }
  EXPECT_EQ(box->childElements.Count(), 0);
}

// The two kinds of index differ once a child is hidden: with the middle one of three hidden, the
// last is at 2 among the children but at 1 among the visible ones, and the hidden child itself has
// no visible index, hence -1.
TEST_F(BoxChildren, RemoveDeletesOnlyOwnChildrenAndVisibleIndexesSkipHiddenOnes) {
  auto* box = AddTo<TVOZADEzarerElementBox>(*page);
  LeafElement* a = AddTo<LeafElement>(*box);
  LeafElement* hidden = AddTo<LeafElement>(*box);
  LeafElement* c = AddTo<LeafElement>(*box);
  hidden->visible = false;
  EXPECT_EQ(box->GetVisibleChildCount(), 2);
  EXPECT_EQ(box->IndexOfVisibleChild(c), 1);
  EXPECT_EQ(box->IndexOfVisibleChild(hidden), -1);
  EXPECT_EQ(box->IndexOfChild(c), 2);

  // This element lives on the stack, so a RemoveChild that deleted whatever it was given would
  // destroy it wrongly. The live count is taken after its construction, so it is part of the
  // baseline and the later differences come from the box's children alone.
  LeafElement stranger;
  const int32_t live = TVOZADEzarerElement::liveCount;
  box->RemoveChild(&stranger);
  EXPECT_EQ(box->childElements.Count(), 3);
  box->RemoveChild(a);
  EXPECT_EQ(TVOZADEzarerElement::liveCount, live - 1);
  EXPECT_EQ(box->IndexOfChild(c), 1);

  // One child went with RemoveChild and the two left go with Detach, which makes live - 3. The box
  // itself survives, with its engine pointer cleared, and the page still holds it until TearDown.
  box->Detach();  // a detached box lets go of its children
  EXPECT_EQ(box->childElements.Count(), 0);
  EXPECT_EQ(TVOZADEzarerElement::liveCount, live - 3);
  EXPECT_EQ(box->engine, nullptr);
}

TEST_F(BoxChildren, BoxScaleReplacesTheSkinScaleWhileChildrenAreCreated) {
  engine.configuration.skinScale = 1.25f;
  auto* box = AddTo<TVOZADEzarerElementBox>(*page);
  box->boxScale = 0.75f;
  auto* child = new ProbeLeaf;
  box->AddChild(child, nullptr, nullptr);
  EXPECT_FLOAT_EQ(child->scaleAtCreate, 0.75f);
  EXPECT_FLOAT_EQ(engine.configuration.skinScale, 1.25f);

  auto* inserted = new ProbeLeaf;  // InsertChild keeps the skin scale
  box->InsertChild(inserted, 0, nullptr, nullptr);
  EXPECT_FLOAT_EQ(inserted->scaleAtCreate, 1.25f);

  engine.fixedScale = true;  // the skin compiler keeps one scale throughout
  auto* fixed = new ProbeLeaf;
  box->AddChild(fixed, nullptr, nullptr);
  EXPECT_FLOAT_EQ(fixed->scaleAtCreate, 1.25f);
}

// The tree is box, then inner with leaf, and off beside inner. Memory adds 1036 for both boxes and
// 948 for both leaves, the asked box included. Collecting leaves the asked box out: three
// descendants, or two when the disabled one is filtered, with a parent listed before its child.
TEST_F(BoxChildren, MemoryAnimationAndCollectionRecurse) {
  auto* box = AddTo<TVOZADEzarerElementBox>(*page);
  auto* inner = AddTo<TVOZADEzarerElementBox>(*box);
  LeafElement* leaf = AddTo<LeafElement>(*inner);
  LeafElement* off = AddTo<LeafElement>(*box);
  off->enabled = false;
  EXPECT_EQ(box->GetMemoryUsage(), 1036 + 1036 + 948 + 948);
  EXPECT_FALSE(box->IsAnimating());
  // The animating leaf is two levels down, so the outer box can report it only by asking through
  // the inner box.
  leaf->animating = true;
  EXPECT_TRUE(box->IsAnimating());

  VectorP<TVOZADEzarerElement> all(10, 10, false);
  box->CollectDescendants(all, false);
  EXPECT_EQ(all.Count(), 3);
  VectorP<TVOZADEzarerElement> usable(10, 10, false);
  box->CollectDescendants(usable, true);
  ASSERT_EQ(usable.Count(), 2);
  EXPECT_EQ(usable.Get(1), leaf);
}

TEST_F(BoxChildren, AnEmptyBoxPrefersItsPaddingAndBorderWithinItsLimits) {
  auto* box = AddTo<TVOZADEzarerElementBox>(*page);
  // The four sides get different values, 3 to 6, so a measurement that mixed up two sides would
  // show. The border adds 2 pixels on both opposite sides, which is the 4 in the expectations.
  for (int32_t side = 0; side < 4; side++) box->padding.values[side] = 3 + side;
  box->SetAttribute("border", "Solid 2 #000000");
  const int32_t height = box->GetPreferredHeight(100);
  const int32_t width = box->GetPreferredWidth(100);
  EXPECT_EQ(height, box->padding.GetTop() + box->padding.GetBottom() + 4);
  EXPECT_EQ(width, box->padding.GetLeft() + box->padding.GetRight() + 4);
  // The minimum lifts a height that is smaller than 50 and the maximum cuts a width that is larger
  // than 5, so the limits apply after padding and border have been added up.
  box->minimumHeight = 50;
  box->maximumWidth = 5;
  EXPECT_EQ(box->GetPreferredHeight(100), 50);
  EXPECT_EQ(box->GetPreferredWidth(100), 5);
  box->SetAttribute("height", "10%h");  // a unit height answers without measuring
  EXPECT_EQ(box->GetPreferredHeight(100), box->GetHeight());
}

// A leaf that notes the skin scale in force whenever it is measured or placed.
class ScaleProbe : public TVOZADEzarerElement {
 public:
  void Paint(IDC*, int32_t, int32_t) override {}
  // The scale is noted first and the base class then answers as usual, so the probe watches the
  // measurement without altering its result. SetBounds below works the same way. Both need the
  // engine pointer, so the probe has to be in a tree first.
  int32_t GetPreferredHeight(int32_t w) override {
    seen.push_back(engine->configuration.skinScale);
    return TVOZADEzarerElement::GetPreferredHeight(w);
  }
  int32_t GetPreferredWidth(int32_t h) override {
    seen.push_back(engine->configuration.skinScale);
    return TVOZADEzarerElement::GetPreferredWidth(h);
  }
  void SetBounds(int32_t l, int32_t t, int32_t w, int32_t h) override {
    seen.push_back(engine->configuration.skinScale);
    TVOZADEzarerElement::SetBounds(l, t, w, h);
  }
  std::vector<float> seen;
};

// Measuring height, measuring width and arranging are three separate entries into the box, and the
// scale has to be switched and restored in them as it is for AddChild. The check that something
// was seen keeps the loop from passing on an empty list.
TEST_F(BoxChildren, BoxScaleIsInForceWhileTheBoxMeasuresAndArranges) {
  engine.configuration.skinScale = 1.25f;
  auto* box = AddTo<TVOZADEzarerElementBox>(*page);
  box->boxScale = 0.5f;
  auto* probe = AddTo<ScaleProbe>(*box);
  box->GetPreferredHeight(100);
  box->GetPreferredWidth(100);
  box->SetBounds(0, 0, 100, 100);
  ASSERT_FALSE(probe->seen.empty());
  for (float scale : probe->seen) EXPECT_FLOAT_EQ(scale, 0.5f);
  EXPECT_FLOAT_EQ(engine.configuration.skinScale, 1.25f);
  EXPECT_EQ(probe->width, 100);  // a vertical box stretches its child across
}

// ---- XML ----

using BoxXml = BoxFixture;

// The stray text and the unknown tag leave no child and no gap: the element after them is found at
// index 1. The children also get their parent and page set while the tree is being built.
TEST_F(BoxXml, ChildrenComeFromTheFactoryAndUnknownTagsAreSkipped) {
  TVOZADEzarerElementBox* box =
      FromXml("<box id=\"outer\" layout=\"Horizontal\"><box id=\"a\"/>text<nothing id=\"n\"/>"
              "<autohidebox id=\"b\"/></box>");
  EXPECT_EQ(box->layout, TVOZADEzarerBoxLayout::Horizontal);
  EXPECT_EQ(Ids(*box), "a,b");
  EXPECT_EQ(box->childElements.Get(1)->tag, "autohidebox");
  EXPECT_EQ(box->childElements.Get(0)->parent, box);
  EXPECT_EQ(box->childElements.Get(0)->page, page);
}

TEST_F(BoxXml, UserControlNodesAreMadeByTheirType) {
  std::vector<std::string> asked;
  engine.callbackUserData = &asked;
  // The factory passes a user control to the application as "usercontrol/" plus its type
  // attribute; without a type the slash still stands at the end. The lambda captures nothing and
  // reaches the list through the user data pointer. The box it returns becomes the child, with the
  // id still read from the node.
  engine.callbackCreateElement = [](void* data, const DString& tag) -> TVOZADEzarerElement* {
    static_cast<std::vector<std::string>*>(data)->push_back(tag.c_str());
    return new TVOZADEzarerElementBox;
  };
  TVOZADEzarerElementBox* box =
      FromXml("<box><usercontrol type=\"compass\" id=\"c\"/><usercontrol id=\"u\"/></box>");
  EXPECT_EQ(asked, (std::vector<std::string>{"usercontrol/compass", "usercontrol/"}));
  EXPECT_EQ(Ids(*box), "c,u");
}

// A box passes on to its bar the attributes whose names contain "scroll". So scrollmode arrives,
// showTrackBar and forId do not, and the bar keeps its defaults for those two. The track is
// switched off through scrollTrackVisible instead.
TEST_F(BoxXml, AScrollBoxHandsItsScrollAttributesToItsBar) {
  TVOZADEzarerElementBox* box = FromXml(
      "<box layout=\"VerticalScroll\" scrollmode=\"simple\" showTrackBar=\"false\" forId=\"list\"/>");
  ASSERT_NE(box->scrollBar, nullptr);
  EXPECT_EQ(box->scrollBar->scrollmode, TVOZADEzarerElementVScrollBar::kModeSimple);
  EXPECT_TRUE(box->scrollBar->showTrackBar);  // "showTrackBar" lacks "scroll"
  EXPECT_EQ(box->scrollBar->forId, "");  // nor does "forId"
  EXPECT_TRUE(box->scrollBar->autoScroll);
  EXPECT_EQ(box->scrollBar->parent, box);
  // The bar is held apart from the child list, yet searches by unique id and by tag find it.
  EXPECT_EQ(box->FindByUniqueId(box->scrollBar->uniqueId), box->scrollBar);
  EXPECT_EQ(box->FindByTag("vscrollbar"), box->scrollBar);

  TVOZADEzarerElementBox* other = FromXml("<box layout=\"VerticalScroll\" scrollTrackVisible=\"false\"/>");
  ASSERT_NE(other->scrollBar, nullptr);
  EXPECT_FALSE(other->scrollBar->showTrackBar);
  // The layout decides whether a bar exists; a scroll attribute on a plain vertical box does not
  // create one.
  EXPECT_EQ(FromXml("<box layout=\"Vertical\" scrollmode=\"simple\"/>")->scrollBar, nullptr);
}

TEST_F(BoxXml, ABoxBuiltByCodeInScrollLayoutGetsATouchBar) {
  auto* box = new TVOZADEzarerElementBox;
  // The layout has to be set before AddChild, since the bar is made while the box is being
  // created. With no XML node to read, the bar gets touch defaults: no track, smooth scrolling and
  // the IScroll mode, unlike the bar of a box from XML, which shows its track by default.
  box->layout = TVOZADEzarerBoxLayout::VerticalScroll;
  page->AddChild(box, nullptr, nullptr);
  ASSERT_NE(box->scrollBar, nullptr);
  EXPECT_FALSE(box->scrollBar->showTrackBar);
  EXPECT_TRUE(box->scrollBar->autoScroll);
  EXPECT_TRUE(box->scrollBar->smothScroll);
  EXPECT_EQ(box->scrollBar->scrollmode, TVOZADEzarerElementVScrollBar::kModeIScroll);
}

// Zero is the value for having no box scale. Text that is not a number ends up there, and so does
// a valid 0.8 once the skin scale is 2.0, so that box's children would use the skin scale.
TEST_F(BoxXml, BoxScaleIsADecimalDroppedAboveSkinScaleOneAndAHalf) {
  EXPECT_FLOAT_EQ(FromXml("<box boxScale=\"0.8\"/>")->boxScale, 0.8f);
  EXPECT_FLOAT_EQ(FromXml("<box boxScale=\"big\"/>")->boxScale, 0.0f);
  engine.configuration.skinScale = 2.0f;
  EXPECT_FLOAT_EQ(FromXml("<box boxScale=\"0.8\"/>")->boxScale, 0.0f);
}

// ---- searches ----

using BoxSearch = BoxFixture;

// The box itself is tested first, then its children with their whole subtrees. That is why "dup"
// gives the one nested inside "one" rather than the later sibling that is nearer to the root.
TEST_F(BoxSearch, FindByIdWalksDepthFirstAndReportsOnlyWhenAsked) {
  TVOZADEzarerElementBox* box =
      FromXml("<box id=\"root\"><box id=\"one\"><box id=\"dup\" class=\"k\"/></box><box id=\"dup\"/></box>");
  TVOZADEzarerElement* deep = box->childElements.Get(0);
  EXPECT_EQ(box->FindById("root", false), box);
  EXPECT_EQ(box->FindById("dup", false), static_cast<TVOZADEzarerElementBox*>(deep)->childElements.Get(0));
  EXPECT_EQ(box->FindByClass("k"), static_cast<TVOZADEzarerElementBox*>(deep)->childElements.Get(0));
  // A null id returns null without raising an error even with reporting on; the check further down
  // that no message was recorded covers this call too.
  EXPECT_EQ(box->FindById(nullptr, true), nullptr);
  deep->name = "named";
  EXPECT_EQ(box->FindByName("named"), deep);

  EXPECT_EQ(box->FindById("zz", false), nullptr);
  EXPECT_TRUE(engine.errorMessages.empty());
  EXPECT_FALSE(engine.exiting);
  // With reporting on, a missing id is more than a message: it also sets the engine to exit.
  // Callers that can live with a missing element have to pass false.
  EXPECT_EQ(box->FindById("zz", true), nullptr);
  ASSERT_EQ(engine.errorMessages.size(), 1u);
  EXPECT_EQ(engine.errorMessages[0].first, "Element 'zz' not found in xml.");
  EXPECT_TRUE(engine.exiting);
}

// ---- attributes ----

TEST(BoxAttributes, SetAndReadBack) {
  // Values go in as text and come back as text, so the last column shows the parsing: "3x" keeps
  // its leading digits, "x" becomes 0, and "True" counts as false because the match is exact.
  struct Case {
    const char* name;
    const char* value;
    const char* readBack;
  } cases[] = {
      {"layout", "Table", "Table"},
      {"layout", "HorizontalInvertedSpaced", "HorizontalInvertedSpaced"},
      {"layout", "table", "Vertical"},  // names are exact
      {"layoutRows", "7", "7"},
      {"layoutColumns", "3x", "3"},
      {"layoutCardIndex", "x", "0"},
      {"layoutTableSkipCells", "-2", "-2"},
      {"layoutTableOnCellOverflowYResizeCell", "true", "true"},
      {"layoutTableOnCellOverflowYResizeCell", "True", "false"},
      {"drawInInvertOrder", "true", "true"},
      {"boxScale", "1.5", "1.5"},
  };
  for (const Case& c : cases) {
    // A new box for each row, so a refused value shows the default and not what an earlier row
    // left; "table" in lower case reads back as Vertical for that reason.
    TVOZADEzarerElementBox box;
    box.SetAttribute(c.name, c.value);
    EXPECT_EQ(box.GetAttribute(c.name), c.readBack) << c.name << "=" << c.value;
  }
  TVOZADEzarerElementBox box;
  // A number with no layout name belonging to it reads back as an empty text.
  box.layout = 40;
  EXPECT_EQ(box.GetAttribute("layout"), "");
}

TEST(BoxAttributes, FlexChoicesAcceptTheirNamesOnly) {
  struct Case {
    const char* name;
    const char* value;
    int32_t expected;
  } cases[] = {
      {"overflowY", "FlexSecondChild", TVOZADEzarerBoxFlex::FlexSecondChild},
      {"overflowX", "FlexFirstChild", TVOZADEzarerBoxFlex::FlexFirstChild},
      {"underflowY", "FlexLastChild", TVOZADEzarerBoxFlex::FlexLastChild},
      {"underflowX", "FlexSecondChild", TVOZADEzarerBoxFlex::FlexFirstChild},  // not an underflow name: kept
      {"overflowY", "Last", TVOZADEzarerBoxFlex::FlexFirstChild},               // kept
      {"overflowX", "None", TVOZADEzarerBoxFlex::None},
  };
  for (const Case& c : cases) {
    TVOZADEzarerElementBox box;
    // The fields start at FlexFirstChild, which differs from None, so a refused name, which must
    // leave the field alone, can be told from one that resets it. The last row shows that None is
    // itself an accepted name.
    box.overflowY = box.overflowX = box.underflowY = box.underflowX = TVOZADEzarerBoxFlex::FlexFirstChild;
    box.SetAttribute(c.name, c.value);
    const int32_t got = std::string(c.name) == "overflowY"    ? box.overflowY
                        : std::string(c.name) == "overflowX"  ? box.overflowX
                        : std::string(c.name) == "underflowY" ? box.underflowY
                                                              : box.underflowX;
    EXPECT_EQ(got, c.expected) << c.name << "=" << c.value;
  }
  TVOZADEzarerElementBox box;
  box.SetAttribute("overflowY", "FlexLastChild");
  LeafElement plain;
  // The box stores the choice but gives the same answer to a read as an element that is not a box,
  // so the field has to be inspected to see what was set.
  plain.SetAttribute("overflowY", "FlexLastChild");
  EXPECT_EQ(box.GetAttribute("overflowY"), plain.GetAttribute("overflowY"));
  box.SetAttribute("onCommand", "go");  // element attributes still apply
  EXPECT_EQ(box.onCommand, "go");
}

// ---- keys and wheel ----

using BoxInput = BoxFixture;

// Going down marks the box pressed; going up clears the mark and raises onCommand once. Either key
// ends the press, so 13 down followed by 32 up is a complete click. The handled flag is cleared in
// between to show that both handlers set it.
TEST_F(BoxInput, EnterOrSpacePressAndRaiseTheBoxCommandOtherKeysClimb) {
  auto* box = AddTo<TVOZADEzarerElementBox>(*page);
  box->onCommand = "boxGo";
  bool handled = false, handled2 = false;
  box->OnKeyDown(13, handled, handled2);
  EXPECT_TRUE(handled);
  EXPECT_EQ(box->pressed, 1);
  handled = false;
  box->OnKeyUp(32, handled, 0);
  EXPECT_TRUE(handled);
  EXPECT_EQ(box->pressed, 0);
  EXPECT_EQ(page->Names(), (std::vector<std::string>{"boxGo"}));

  // Without a command of its own the box does not take Enter as a press, and it passes the key on
  // towards the page.
  auto* plain = AddTo<TVOZADEzarerElementBox>(*page);
  handled = false;
  plain->OnKeyDown(13, handled, handled2);
  EXPECT_EQ(plain->pressed, 0);
  plain->OnKeyUp(27, handled, 0);  // Escape reaches the page: "cancel"
  EXPECT_EQ(page->Names().back(), "cancel");
}

TEST_F(BoxInput, TheWheelClimbsInParentCoordinatesOrGoesToTheScrollBar) {
  auto* parent = new WheelBox;
  page->AddChild(parent, nullptr, nullptr);
  auto* box = AddTo<TVOZADEzarerElementBox>(*parent);
  box->left = 10;
  box->top = 20;
  // The parent gets the point in its own coordinates: the box's position is added, 1 + 10 and 2 +
  // 20, and the delta is passed on unchanged.
  box->OnMouseWheel(1, 2, -120);
  ASSERT_EQ(parent->wheels.size(), 1u);
  EXPECT_EQ(parent->wheels[0], (std::vector<int32_t>{11, 22, -120}));

  auto* scroller = new TVOZADEzarerElementBox;
  scroller->layout = TVOZADEzarerBoxLayout::VerticalScroll;
  parent->AddChild(scroller, nullptr, nullptr);
  scroller->OnMouseWheel(1, 2, -120);
  EXPECT_EQ(parent->wheels.size(), 1u);  // the bar took it
}

// ---- copying ----

TEST_F(BoxChildren, CopyClonesTheChildrenInOrderButNotTheDrawingOrder) {
  // Copying walks the source's list, C then B then A, and adds the clones under the copied layout.
  // Since that layout puts newcomers first, the result is A,B,C, the reverse of the source's list.
  // The layout therefore has to be copied before the children.
  auto* source = AddTo<TVOZADEzarerElementBox>(*page);
  source->layout = TVOZADEzarerBoxLayout::VerticalInverted;
  source->layoutColumns = 3;
  source->underflowX = TVOZADEzarerBoxFlex::FlexLastChild;
  source->boxScale = 0.5f;
  source->drawInInvertOrder = true;
  for (const char* label : {"A", "B", "C"}) AddTo<TVOZADEzarerElementBox>(*source)->label = label;

  auto* copy = AddTo<TVOZADEzarerElementBox>(*page);
  copy->CopyFrom(source);
  EXPECT_EQ(copy->layoutColumns, 3);
  EXPECT_EQ(copy->underflowX, TVOZADEzarerBoxFlex::FlexLastChild);
  EXPECT_FLOAT_EQ(copy->boxScale, 0.5f);
  EXPECT_FALSE(copy->drawInInvertOrder);
  ASSERT_EQ(copy->childElements.Count(), 3);
  // The source holds C, B, A; each clone goes first in the inverted copy.
  std::string labels;
  for (int32_t i = 0; i < 3; i++) labels += copy->childElements.Get(i)->label.c_str();
  EXPECT_EQ(labels, "ABC");
  EXPECT_EQ(copy->childElements.Get(0)->parent, copy);
}

// ---- painting ----

using BoxPaint = BoxFixture;

TEST_F(BoxPaint, ChildrenPaintInTheLayoutsOrderAtTheBoxOrigin) {
  struct Case {
    int32_t layout;
    bool invert;
    const char* order;
  } cases[] = {
      {TVOZADEzarerBoxLayout::Vertical, false, "abc"},
      {TVOZADEzarerBoxLayout::Vertical, true, "cba"},
      {TVOZADEzarerBoxLayout::StackInverted, false, "cba"},
      {TVOZADEzarerBoxLayout::CardHorizontal, false, "abc"},  // every visible card paints
  };
  // The box at 5,7 is painted from 100,200, so its origin is 105,207 and the leaves receive
  // exactly that, whatever their own top is. StackInverted reverses the order without the invert
  // flag. The box is removed at the end, which frees its leaves before the next row.
  for (const Case& c : cases) {
    auto* box = AddTo<TVOZADEzarerElementBox>(*page);
    box->layout = c.layout;
    box->drawInInvertOrder = c.invert;
    box->left = 5;
    box->top = 7;
    paints.clear();
    Leaf(*box, "a", 0, 0, 10, 10);
    Leaf(*box, "b", 0, 10, 10, 10);
    Leaf(*box, "hidden", 0, 10, 10, 10)->visible = false;
    Leaf(*box, "c", 0, 20, 10, 10);
    RecordingDC dc;
    box->Paint(&dc, 100, 200);
    std::string order;
    for (const std::string& p : paints) {
      order += p.substr(0, p.find('@'));
      EXPECT_EQ(p.substr(p.find('@')), "@105,207");
    }
    EXPECT_EQ(order, c.order) << c.layout;
    page->RemoveChild(box);
  }
}

TEST_F(BoxPaint, NormalStateShrinksTheBackgroundInsideTheBorderAndChildrenOnlySkipsBoth) {
  auto* box = AddTo<TVOZADEzarerElementBox>(*page);
  box->SetBounds(10, 10, 50, 40);
  box->SetAttribute("background", "#FF0000");
  box->SetAttribute("border", "Solid 2 #0000FF");
  RecordingDC dc;
  box->Paint(&dc, 0, 0);
  const TRectIG full(10, 10, 60, 50);
  TRectIG inner = full;
  TVOZADEzarerBorder::InsetRect(inner, box->borders[TVOZADEzarerElement::kStateNormal]);
  // The expected calls come from painting the same background and border directly on a second
  // recorder. Only the rectangle and the order, background before border, are pinned down here,
  // not how either of them draws.
  RecordingDC expected;
  box->backgrounds[TVOZADEzarerElement::kStateNormal].Paint(&expected, inner);
  box->borders[TVOZADEzarerElement::kStateNormal].Paint(&expected, full);
  EXPECT_EQ(dc.Calls(), expected.Calls());

  // The inset belongs to the normal state. When disabled, the background covers the full rectangle
  // and the border goes over its edge, using the disabled state's background and border.
  dc.ClearCalls();  // a disabled box paints its background on the full rectangle
  box->enabled = false;
  box->Paint(&dc, 0, 0);
  expected.ClearCalls();
  box->backgrounds[TVOZADEzarerElement::kStateDisabled].Paint(&expected, full);
  box->borders[TVOZADEzarerElement::kStateDisabled].Paint(&expected, full);
  EXPECT_EQ(dc.Calls(), expected.Calls());
  box->enabled = true;
  dc.ClearCalls();
  box->paintChildrenOnly = true;
  box->Paint(&dc, 0, 0);
  EXPECT_TRUE(dc.Calls().empty()) << dc.Dump();
}

TEST_F(BoxPaint, AScrollBoxClipsShiftsAndCullsItsChildrenThenPaintsItsBar) {
  auto* box = new TVOZADEzarerElementBox;
  box->layout = TVOZADEzarerBoxLayout::VerticalScroll;
  page->AddChild(box, nullptr, nullptr);
  box->left = 0;
  box->top = 10;
  box->width = 100;
  box->height = 100;
  box->padding.values[TVOZADEzarerPadding::Left] = 3;
  Leaf(*box, "0", 0, 0, 80, 40);
  Leaf(*box, "1", 0, 60, 80, 40);
  Leaf(*box, "2", 0, 120, 80, 40);
  Leaf(*box, "3", 0, 200, 80, 40);
  TVOZADEzarerElementVScrollBar* bar = box->scrollBar;
  ASSERT_NE(bar, nullptr);
  bar->visible = true;
  bar->viewHeight = 100;
  bar->contentHeight = 300;
  // The fraction is dropped, so the shift is 50 and the visible part of the content is 50 to 150.
  // Leaf 0 ends at 40 and leaf 3 starts at 200, so both are skipped; 1 and 2 overlap the view.
  // They are painted at 10 - 50 = -40.
  bar->scrollOffset = 50.5f;
  RecordingDC dc;
  box->Paint(&dc, 0, 0);
  EXPECT_EQ(paints, (std::vector<std::string>{"1@0,-40", "2@0,-40"}));
  // The clip is the box's rectangle with the left padding taken off, 3 instead of 0. The push has
  // to be matched by a pop, otherwise whatever is painted next would be cut to this box.
  EXPECT_EQ(dc.CallsStartingWith("PushClipRect"), (std::vector<std::string>{"PushClipRect((3,10,100,110))"}));
  EXPECT_EQ(dc.Count("PopClipRect"), 1);
  EXPECT_EQ(dc.GetClipDepth(), 0);

  TRectIG screen;
  box->GetScreenRect(screen);
  TRectIG plain;
  // The qualified call skips the box's own version and gives the rectangle without scrolling. The
  // difference is the same truncated 50 that painting uses, so children that work out their screen
  // position through the box agree with what is drawn.
  box->TVOZADEzarerElement::GetScreenRect(plain);
  EXPECT_EQ(screen.top, plain.top - 50);

  paints.clear();
  // Painting with a hidden bar changes state: it sets the offset back to 0. Culling stops as well,
  // so all four leaves are painted, including the two beyond the view.
  bar->visible = false;  // a hidden bar shows the top and every child
  box->Paint(&dc, 0, 0);
  EXPECT_FLOAT_EQ(bar->scrollOffset, 0.0f);
  EXPECT_EQ(paints.size(), 4u);
}

// ---- hit-testing ----

using BoxHit = BoxFixture;

TEST_F(BoxHit, OverflowingChildrenStayHittableOutsideExceptInAbsoluteBoxes) {
  for (int32_t layout : {TVOZADEzarerBoxLayout::Vertical, TVOZADEzarerBoxLayout::Absolute}) {
    auto* box = AddTo<TVOZADEzarerElementBox>(*page);
    box->layout = layout;
    box->left = 0;
    box->top = 0;
    box->width = 100;
    box->height = 50;
    LeafElement* child = AddTo<LeafElement>(*box);
    child->left = 0;
    child->top = 30;
    child->width = 100;
    child->height = 40;  // reaches 20 pixels below the box
    child->SetAttribute("background", "#00FF00");
    // The box ends at 50 and its child runs from 30 to 70, so y = 55 lies in the child but outside
    // the box.
    TVOZADEzarerElement* below = box->HitTest(10, 55);
    if (layout == TVOZADEzarerBoxLayout::Vertical)
      EXPECT_EQ(below, child);
    else
      EXPECT_EQ(below, nullptr);
    page->RemoveChild(box);
  }
}

// The two leaves cover the same 50 by 50 area, so the answer shows the search order. The invert
// flag turns it round for a vertical box, while a stack goes from last to first without it. The
// point 80,80 misses both leaves and tests what the box says for itself.
TEST_F(BoxHit, InsideTheBoxTheFirstChildAnswersOrTheBoxWhenItCatches) {
  auto* box = AddTo<TVOZADEzarerElementBox>(*page);
  box->width = 100;
  box->height = 100;
  LeafElement* a = AddTo<LeafElement>(*box);
  a->width = 50;
  a->height = 50;
  LeafElement* b = AddTo<LeafElement>(*box);
  b->width = 50;
  b->height = 50;
  EXPECT_EQ(box->HitTest(10, 10), a);
  box->drawInInvertOrder = true;
  EXPECT_EQ(box->HitTest(10, 10), b);
  box->layout = TVOZADEzarerBoxLayout::Stack;  // last to first, never the box itself
  box->drawInInvertOrder = false;
  EXPECT_EQ(box->HitTest(10, 10), b);
  EXPECT_EQ(box->HitTest(80, 80), nullptr);
  box->layout = TVOZADEzarerBoxLayout::Vertical;
  EXPECT_EQ(box->HitTest(80, 80), nullptr);  // no background
  box->catchMouseEventsAlways = true;
  EXPECT_EQ(box->HitTest(80, 80), box);
}

TEST_F(BoxHit, AScrollBoxShiftsThePointByItsOffsetAndAnswersItselfElsewhere) {
  auto* box = new TVOZADEzarerElementBox;
  box->layout = TVOZADEzarerBoxLayout::VerticalScroll;
  page->AddChild(box, nullptr, nullptr);
  box->width = 100;
  box->height = 100;
  LeafElement* deep = AddTo<LeafElement>(*box);
  deep->top = 150;
  deep->width = 80;
  deep->height = 20;
  box->scrollBar->visible = false;
  // The offset is truncated to 140 as in painting. Unlike painting, hit-testing uses it although
  // the bar is hidden. At y = 50 the content position is 190, past the child, and the scroll box
  // answers itself even without a background. The last point is tested against the box's own
  // height before any shift.
  box->scrollBar->scrollOffset = 140.7f;
  EXPECT_EQ(box->HitTest(10, 15), deep);  // 15 + 140 lies in 150..170
  EXPECT_EQ(box->HitTest(10, 50), box);
  EXPECT_EQ(box->HitTest(10, 150), nullptr);  // outside the box
}

// ---- compiled box part ----

struct BoxStream : BoxFixture {
  // The folder is declared before the path because the path is built from it.
  TempFolder folder{"box_record"};
  std::string path = folder / "record.bin";

  // Writes the element's whole record and closes the file, so the bytes are complete before
  // another helper opens it. A failed open leaves this helper only; the calling test goes on after
  // the failure is recorded.
  void SaveTo(TVOZADEzarerElement& element) {
    TFicheroUMB file;
    ASSERT_TRUE(file.Abre(TStringNomFitx(path.c_str()), FICHUMB_WRITE | FICHUMB_BINARY));
    element.Save(file);
    file.CierraEx();
  }
  // Reads the saved record into a new element of its tag, added to the page; file stays
  // open for the caller's checks.
  TVOZADEzarerElementBox* LoadFrom(TFicheroUMB& file) {
    // The marker and the tag are consumed here because the factory needs the tag before there is
    // an element to read the rest. AddChild then continues from the same position. The caller
    // passes the file in so that it can check the failure flag and the end position afterwards.
    EXPECT_TRUE(file.Abre(TStringNomFitx(path.c_str()), FICHUMB_READ | FICHUMB_BINARY));
    char marker = 0;
    DString tag;
    file >> marker >> tag;
    auto* box = static_cast<TVOZADEzarerElementBox*>(engine.CreateElement(tag));
    page->AddChild(box, nullptr, &file);
    return box;
  }
  std::string Bytes() {
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    // The result of fgetc stays an int, so a byte of value 255 can be told from the end of the
    // file. If the file cannot be opened the result is an empty string.
    int c;
    while (f && (c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<char>(c));
    if (f) std::fclose(f);
    return bytes;
  }
  void Write(const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
};

TEST_F(BoxStream, ABoxTreeReadsBackWithItsFieldsAndAnInvertedBoxAsVertical) {
  TVOZADEzarerElementBox* saved =
      FromXml("<box id=\"root\" layout=\"VerticalInverted\" layoutColumns=\"3\" layoutRows=\"5\" layoutCardIndex=\"2\" "
              "layoutTableSkipCells=\"1\" layoutTableOnCellOverflowYResizeCell=\"true\" drawInInvertOrder=\"true\" "
              "overflowY=\"FlexSecondChild\" overflowX=\"FlexFirstChild\" underflowY=\"FlexLastChild\" "
              "underflowX=\"FlexFirstChild\" boxScale=\"0.8\">"
              "<box id=\"A\"/><box id=\"B\"><box id=\"B1\"/></box><autohidebox id=\"C\"/></box>");
  saved->overlayScrollBar = true;
  // The XML adds A, B and C with the inverted layout, so the stored order is C,B,A. Reading adds
  // children in stored order; with the inverted layout still in force that would turn them round
  // to A,B,C. Coming back as Vertical keeps the order on screen.
  ASSERT_EQ(Ids(*saved), "C,B,A");
  SaveTo(*saved);

  TFicheroUMB file;
  TVOZADEzarerElementBox* box = LoadFrom(file);
  EXPECT_FALSE(file.Fallo());
  // The reader has to stop exactly at the end of the file. A field written but not read, or read
  // but not written, would shift what follows and show up here.
  EXPECT_EQ(static_cast<uint32_t>(file.PosActual()), file.FileSize());
  EXPECT_EQ(box->layout, TVOZADEzarerBoxLayout::Vertical);
  EXPECT_EQ(Ids(*box), "C,B,A");
  EXPECT_EQ(box->layoutColumns, 3);
  EXPECT_EQ(box->layoutRows, 5);
  EXPECT_EQ(box->layoutCardIndex, 2);
  EXPECT_EQ(box->layoutTableSkipCells, 1);
  EXPECT_TRUE(box->layoutTableOnCellOverflowYResizeCell);
  EXPECT_TRUE(box->overlayScrollBar);
  EXPECT_TRUE(box->drawInInvertOrder);
  EXPECT_EQ(box->overflowY, TVOZADEzarerBoxFlex::FlexSecondChild);
  EXPECT_EQ(box->overflowX, TVOZADEzarerBoxFlex::FlexFirstChild);
  EXPECT_EQ(box->underflowY, TVOZADEzarerBoxFlex::FlexLastChild);
  EXPECT_EQ(box->underflowX, TVOZADEzarerBoxFlex::FlexFirstChild);
  EXPECT_FLOAT_EQ(box->boxScale, 0.8f);
  EXPECT_EQ(box->childElements.Get(0)->tag, "autohidebox");
  auto* b = static_cast<TVOZADEzarerElementBox*>(box->childElements.Get(1));
  EXPECT_EQ(Ids(*b), "B1");
  EXPECT_EQ(b->childElements.Get(0)->parent, b);
}

TEST_F(BoxStream, AScrollBoxCarriesItsBarAndAStoredBoxScaleIsDroppedAtScaleTwo) {
  TVOZADEzarerElementBox* saved = FromXml(
      "<box layout=\"VerticalScroll\" scrollmode=\"simple\" scrollTrackVisible=\"false\" scrollTimeout=\"70\" "
      "autoScrollPixelsPerSecond=\"90\" smothScroll=\"false\" iscrollShadowMode=\"white\" "
      "scrollAvoidMarginRescale=\"true\" scrollMarginTop=\"4\" scrollForeground=\"#102030\"><box id=\"x\"/></box>");
  // Set after loading, so the child in the XML was made without it. The file keeps 0.8 and the
  // reader drops it, because the skin scale in force at load time is the one that counts.
  saved->boxScale = 0.8f;
  ASSERT_NE(saved->scrollBar, nullptr);
  // A reference to the live bar, which stays valid because the saved box remains on the page next
  // to the loaded one.
  const TVOZADEzarerElementVScrollBar& before = *saved->scrollBar;
  SaveTo(*saved);

  engine.configuration.skinScale = 2.0f;
  TFicheroUMB file;
  TVOZADEzarerElementBox* box = LoadFrom(file);
  EXPECT_FALSE(file.Fallo());
  EXPECT_EQ(static_cast<uint32_t>(file.PosActual()), file.FileSize());
  ASSERT_NE(box->scrollBar, nullptr);
  const TVOZADEzarerElementVScrollBar& bar = *box->scrollBar;
  EXPECT_EQ(bar.parent, box);
  EXPECT_EQ(bar.showTrackBar, before.showTrackBar);
  EXPECT_FALSE(bar.showTrackBar);
  EXPECT_EQ(bar.timerInterval, before.timerInterval);
  EXPECT_EQ(bar.autoScroll, before.autoScroll);
  EXPECT_FALSE(bar.smothScroll);
  EXPECT_EQ(bar.autoScrollPixelsPerSecond, 90);
  EXPECT_EQ(bar.iscrollShadowMode, 2);
  EXPECT_EQ(bar.scrollmode, TVOZADEzarerElementVScrollBar::kModeSimple);
  EXPECT_TRUE(bar.avoidMarginRescale);
  EXPECT_EQ(bar.foregrounds[TVOZADEzarerElement::kStateNormal].value,
            before.foregrounds[TVOZADEzarerElement::kStateNormal].value);
  EXPECT_FLOAT_EQ(box->boxScale, 0.0f);
  // The stored bar comes back as the box's bar and does not appear among the children.
  EXPECT_EQ(Ids(*box), "x");
}

// The width 100 becomes 50 under the box scale of 0.5. After reading back it has to be 50 again:
// applying the scale a second time would give 25, and losing it 100. The engine's own scale is
// back at 1.0 at the end.
TEST_F(BoxStream, ChildrenMeasuredUnderBoxScaleReadBackAtTheSameSize) {
  TVOZADEzarerElementBox* saved = FromXml("<box boxScale=\"0.5\"><box id=\"c\" width=\"100\"/></box>");
  ASSERT_EQ(saved->childElements.Get(0)->width, 50);
  SaveTo(*saved);
  TFicheroUMB file;
  TVOZADEzarerElementBox* box = LoadFrom(file);
  EXPECT_FALSE(file.Fallo());
  ASSERT_EQ(box->childElements.Count(), 1);
  EXPECT_EQ(box->childElements.Get(0)->width, 50);
  EXPECT_FLOAT_EQ(engine.configuration.skinScale, 1.0f);
}

TEST_F(BoxStream, DamagedStreamsStopReadingAndKeepWhatWasRead) {
  TVOZADEzarerElementBox* saved = FromXml("<box id=\"root\"><box id=\"A\"/><box id=\"B\"/><box id=\"C\"/></box>");
  SaveTo(*saved);
  const std::string whole = Bytes();
  // The first marker after the id "A" is the one that opens the second child's record, so cutting
  // there leaves exactly one complete child.
  const size_t secondChild = whole.find("*", whole.find("A") + 1);
  ASSERT_NE(secondChild, std::string::npos);

  struct Case {
    const char* what;
    std::string bytes;
    const char* ids;
  } cases[] = {
      {"truncated inside the third child", whole.substr(0, whole.size() - 5), "A,B,C"},
      {"truncated after the first child", whole.substr(0, secondChild), "A"},
      {"a bad marker", whole.substr(0, secondChild) + "#" + whole.substr(secondChild + 1), "A"},
  };
  // A child is already in the list when its own record turns out to be cut short, so C is kept
  // although its end is missing. With the cut or the wrong byte at the second child's marker, no
  // element is made for it and reading stops with the failure flag set.
  for (const Case& c : cases) {
    Write(c.bytes);
    TFicheroUMB file;
    TVOZADEzarerElementBox* box = LoadFrom(file);
    EXPECT_TRUE(file.Fallo()) << c.what;
    EXPECT_EQ(Ids(*box), c.ids) << c.what;
    page->RemoveChild(box);
  }

  // A tag the factory does not know: the tag's string follows the marker.
  std::string unknown = whole;
  // The replacement has the same length as the tag, so the rest of the record stays in place and
  // the tag is the one thing wrong. Skipping an unknown child is not possible here as it is in
  // XML: reading stops and C is lost along with B.
  const size_t tagAt = unknown.find("box", secondChild);
  ASSERT_NE(tagAt, std::string::npos);
  unknown.replace(tagAt, 3, "zzz");
  Write(unknown);
  TFicheroUMB file;
  TVOZADEzarerElementBox* box = LoadFrom(file);
  EXPECT_TRUE(file.Fallo());
  EXPECT_EQ(Ids(*box), "A");
}

TEST_F(BoxStream, AbsurdlyDeepNestingStopsInsteadOfExhaustingTheStack) {
  TVOZADEzarerElementBox* saved = FromXml("<box id=\"root\"><box id=\"only\"/></box>");
  saved->childElements.Get(0)->id = "n";
  SaveTo(*saved);
  const std::string whole = Bytes();
  // Splice the root's record into itself: each copy's single child is the next copy.
  const size_t childAt = whole.find('*', 1);
  ASSERT_NE(childAt, std::string::npos);
  // The search starts at 1 to pass the root's own marker. The head is thus the root's record up to
  // its child, including the promise of one child, so 2000 heads in a row and the original child
  // make a chain that is 2000 levels deep below the root.
  const std::string head = whole.substr(0, childAt);
  std::string nested;
  for (int i = 0; i < 2000; i++) nested += head;
  nested += whole.substr(childAt);
  Write(nested);
  TFicheroUMB file;
  TVOZADEzarerElementBox* box = LoadFrom(file);
  EXPECT_TRUE(file.Fallo());
  int32_t depth = 0;
  // Counts the levels actually built below the root by following first children down to a box that
  // has none. The reader must set the failure flag somewhere in the chain, but not before a depth
  // of 100, so reasonable nesting still loads.
  for (TVOZADEzarerElementBox* level = box; level->childElements.Count() > 0; depth++)
    level = static_cast<TVOZADEzarerElementBox*>(level->childElements.Get(0));
  EXPECT_GE(depth, 100);
  EXPECT_LE(depth, 2000);
}

// ---- auto-hide box ----

TEST(AutoHideBox, ShownAndStartedItHidesOnItsFirstTickAndStaysHidden) {
  TestEngine engine;
  auto* shown = new TestPage(&engine, "p");
  engine.ShowPage(shown, nullptr, false);  // element timers run for pages on the stack
  TestPage& page = *shown;
  std::string text = "<box><autohidebox id=\"quick\"/><autohidebox id=\"slow\" timerInterval=\"3000\"/></box>";
  TVOZADEzarerXml node;
  ASSERT_TRUE(node.Parse(&text[0]));
  auto* holder = static_cast<TVOZADEzarerElementBox*>(engine.CreateElement("box"));
  page.AddChild(holder, &node, nullptr);
  auto* quick = dynamic_cast<TVOZADEzarerElementAutoHideBox*>(holder->FindById("quick", false));
  auto* slow = dynamic_cast<TVOZADEzarerElementAutoHideBox*>(holder->FindById("slow", false));
  ASSERT_NE(quick, nullptr);
  ASSERT_NE(slow, nullptr);
  // An auto-hide box starts hidden once created; showing it and starting its timer are two
  // separate steps left to the caller. The interval is in milliseconds, 1000 unless the XML gives
  // another.
  EXPECT_FALSE(quick->visible);
  EXPECT_EQ(quick->timerInterval, 1000u);
  EXPECT_EQ(slow->timerInterval, 3000u);

  auto* unstarted = static_cast<TVOZADEzarerElementBox*>(engine.CreateElement("autohidebox"));
  holder->AddChild(unstarted, nullptr, nullptr);
  unstarted->visible = true;  // shown without its timer: stays
  for (TVOZADEzarerElement* box : {static_cast<TVOZADEzarerElement*>(quick), static_cast<TVOZADEzarerElement*>(slow)}) {
    box->visible = true;
    box->StartTimer();
  }
  const int32_t repaints = engine.elementInvalidations;
  engine.Tick(500);
  EXPECT_TRUE(quick->visible);
  // Cleared just before the tick that hides the box, so the flag found set afterwards must come
  // from the hiding and not from building the page.
  page.layoutPending = false;
  engine.Tick(600);
  EXPECT_FALSE(quick->visible);
  EXPECT_FALSE(quick->timerRegistered);
  EXPECT_GT(engine.elementInvalidations, repaints);
  EXPECT_TRUE(page.layoutPending);  // the room it took goes back to the page
  EXPECT_TRUE(slow->visible);
  // The elapsed time adds up over the ticks: 500 + 600 + 2000 = 3100, which passes the slow box's
  // 3000. The quick one had already gone at 1100.
  engine.Tick(2000);
  EXPECT_FALSE(slow->visible);
  quick->visible = true;  // shown again without a new start: no second tick hides it
  engine.Tick(1500);
  EXPECT_TRUE(quick->visible);
  EXPECT_TRUE(unstarted->visible);
  // The page is taken off the engine's stack first and then deleted here, so the stack does not
  // keep a pointer to a deleted page.
  engine.pages.Clear(false);
  delete shown;
}

}  // namespace

// A box short of room lets the parts of its tree give way turn by turn (a header that grows
// lower and at last goes, bars that shrink by what is missing down to a floor), and every
// layout starts from them whole; a box below that runs its own turns keeps its parts.
TEST_F(BoxFixture, PartsGiveWayInTurnsWhileRoomIsMissingAndComeBackAtTheNextLayout) {
  auto* box = FromXml(
      "<box><box id=\"head\" minimumHeight=\"40\" maximumHeight=\"40\"/>"
      "<box id=\"bars\" minimumHeight=\"50\" maximumHeight=\"50\"/>"
      "<box id=\"own\" minimumHeight=\"10\"><box id=\"kept\" minimumHeight=\"10\" maximumHeight=\"10\"/></box>"
      "<box id=\"list\" flex=\"1\"/></box>");
  TVOZADEzarerElement* head = box->FindById("head", false);
  TVOZADEzarerElement* bars = box->FindById("bars", false);
  TVOZADEzarerElement* kept = box->FindById("kept", false);
  auto* own = static_cast<TVOZADEzarerElementBox*>(box->FindById("own", false));
  TVOZADEzarerElement* list = box->FindById("list", false);
  // An entry holds its turn, then the height to take or the mark for hiding. The header has two
  // entries, so it shrinks in turn 0 and disappears in turn 2. With the third value set, the bars
  // in turn 1 shrink by just what is missing, and 20 is their floor.
  head->giveWay = {{0, 30}, {2, TVOZADEzarerGiveWay::kHidden}};
  bars->giveWay = {{1, 20, true}};
  kept->giveWay = {{0, TVOZADEzarerGiveWay::kHidden}};
  // Having its own function makes this box responsible for the parts below it. It reports nothing
  // missing, so "kept" stays even when the outer box runs its turn 0.
  own->roomMissing = [] { return 0; };
  // The result is the number of pixels still missing, zero or less meaning enough. It reads the
  // list's current height, so the answer changes as parts give way and the list grows towards 60.
  box->roomMissing = [list] { return 60 - list->height; };
  const struct {
    int32_t height;
    bool headShown;
    int32_t head, bars, list, given;
  } cases[] = {
      {200, true, 40, 50, 100, 0},  // room enough: nothing gives way
      {130, true, 30, 50 - 20, 60, 2},  // the header's 10 pixels leave 20 the bars give
      {90, false, 30, 20, 60, 2},   // the bars stop at their floor, then the header goes
      {200, true, 40, 50, 100, 0},  // grown again: everything back
  };
  // At 130 the list has 30 and lacks 30: the header gives 10, the bars 20. At 90 the header's 10
  // and the bars' 30 still leave the list at 30, so the header goes and frees its last 30. The
  // count is 2 there too: it counts parts, not steps taken.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    // The same box goes through the rows in order, so the last one shows that a layout with enough
    // room undoes the hiding and shrinking of the row before.
    box->SetBounds(0, 0, 100, c.height);
    EXPECT_EQ(head->visible, c.headShown);
    if (c.headShown) {
      EXPECT_EQ(head->height, c.head);
    }
    EXPECT_EQ(bars->height, c.bars);
    EXPECT_EQ(list->height, c.list);
    EXPECT_TRUE(kept->visible) << "the inner box keeps its parts";
    EXPECT_EQ(box->GivenWayCount(), c.given);
  }
}
