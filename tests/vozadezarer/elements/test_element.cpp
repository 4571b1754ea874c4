// Element base: life and identity, tree navigation, state walks, copying, detaching, the
// compiled record, and the page, box, scroll-bar and list-box parts it relies on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "elements/ElementListBox.h"
#include "elements/ElementPage.h"
#include "kit/ElementTestKit.h"
#include "elements/ElementVScrollBar.h"
#include "FicheroUMB.h"
#include "NomFitx.h"
#include "kit/TestEngine.h"
#include "skin/VOZADEzarerXml.h"
#include "common/TempFolder.h"

namespace {

// A page on a test engine with a few children in a vertical box.
struct PageFixture : ::testing::Test {
  TestEngine engine;
  // The page is built with the engine's address, so engine has to stay declared above it. The
  // fixture owns the page by raw pointer, and TearDown deletes it while the engine member is still
  // alive.
  TestPage* page = new TestPage(&engine, "testpage");
  void SetUp() override { page->Create(&engine, nullptr, nullptr, nullptr, nullptr); }
  void TearDown() override { delete page; }
};

using ElementTree = PageFixture;

// Ids are handed out per Create call, not per object. AddTo uses one number for each element, so b
// follows a directly, and calling Create again on b, already a child of the page, moves it one
// further. Code that keeps a uniqueId across a second Create would hold a stale number.
TEST_F(ElementTree, UniqueIdsComeFromTheEngineCounterAndEveryCreateTakesANewOne) {
  LeafElement* a = AddTo<LeafElement>(*page);
  LeafElement* b = AddTo<LeafElement>(*page);
  EXPECT_GT(a->uniqueId, 1000);
  EXPECT_EQ(b->uniqueId, a->uniqueId + 1);
  const int32_t before = b->uniqueId;
  b->Create(&engine, page, page, nullptr, nullptr);
  EXPECT_EQ(b->uniqueId, before + 1);
}

// Going through CreateElement and then AddChild uses two numbers per element, where AddTo uses
// one. If the first box ends with id n, the second ends with n + 2.
TEST_F(ElementTree, FactoryElementsComeTwoApartAndCloneCopiesTheTemplate) {
  TVOZADEzarerElement* made = engine.CreateElement("box");
  ASSERT_NE(made, nullptr);
  page->AddChild(made, nullptr, nullptr);
  TVOZADEzarerElement* second = engine.CreateElement("box");
  ASSERT_NE(second, nullptr);
  page->AddChild(second, nullptr, nullptr);
  EXPECT_EQ(second->uniqueId, made->uniqueId + 2);

  made->SetAttribute("onCommand", "go");
  made->tagValue = 77;
  // The clone is never added to the page, so the test owns it and has to delete it. Attributes
  // such as onCommand travel with it, while tagValue 77 stays behind and the clone reads 0.
  TVOZADEzarerElement* clone = made->Clone();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->tag, "box");
  EXPECT_EQ(clone->onCommand, "go");
  EXPECT_EQ(clone->tagValue, 0);
  delete clone;
}

TEST_F(ElementTree, SiblingsExistOnlyInsideABox) {
  LeafElement* first = AddTo<LeafElement>(*page);
  LeafElement* middle = AddTo<LeafElement>(*page);
  LeafElement* last = AddTo<LeafElement>(*page);
  EXPECT_EQ(first->GetPreviousSibling(), nullptr);
  EXPECT_EQ(first->GetNextSibling(), middle);
  EXPECT_EQ(middle->GetPreviousSibling(), first);
  EXPECT_EQ(last->GetNextSibling(), nullptr);

  // Both elements live on the stack and parent is set by hand, without AddChild. The orphan
  // therefore has a parent that is not a box, and both sibling lookups must answer null rather
  // than treat the leaf as a container.
  LeafElement orphan;
  LeafElement notABox;
  orphan.parent = &notABox;
  EXPECT_EQ(orphan.GetNextSibling(), nullptr);
  EXPECT_EQ(orphan.GetPreviousSibling(), nullptr);
}

TEST_F(ElementTree, AncestorsEndWithTheRootAndScreenRectsAddTheParents) {
  TVOZADEzarerElementBox* box = AddTo<TVOZADEzarerElementBox>(*page);
  LeafElement* leaf = AddTo<LeafElement>(*box);
  page->SetBounds(0, 0, 240, 320);
  box->SetBounds(10, 20, 100, 100);
  leaf->SetBounds(3, 4, 30, 40);

  // The walk starts with the element itself, so a leaf in a box on a page gives three entries:
  // leaf at 0, box at 1 and page at 2.
  VectorP<TVOZADEzarerElement> ancestors(10, 10, false);
  leaf->CollectAncestors(ancestors);
  ASSERT_EQ(ancestors.Count(), 3);
  EXPECT_EQ(ancestors.Get(0), leaf);
  EXPECT_EQ(ancestors.Get(2), page);

  TRectIG rect;
  leaf->GetScreenRect(rect);
  // The parents' left and top are added up and the size stays the leaf's own: 0 + 10 + 3 = 13 and
  // 0 + 20 + 4 = 24, then 13 + 30 = 43 and 24 + 40 = 64.
  EXPECT_EQ(rect, TRectIG(13, 24, 43, 64));

  // A scrolling box moves its children up by its offset.
  box->layout = TVOZADEzarerBoxLayout::VerticalScroll;
  box->scrollBar = new TVOZADEzarerElementVScrollBar;
  // The fraction is what tells the two functions apart. GetAbsoluteRect truncates after
  // subtracting and gives 18, GetScreenRect truncates the offset first and gives 19, so a whole
  // number here would hide the one pixel between them.
  box->scrollBar->scrollOffset = 5.5f;
  TVOZADEzarerRect absolute;
  leaf->GetAbsoluteRect(absolute);
  EXPECT_EQ(absolute.top, 14 + 4);  // the box's 20 - 5.5 truncates to 14
  leaf->GetScreenRect(rect);
  EXPECT_EQ(rect.top, 15 + 4);  // the box's offset truncates first: 20 - 5

  // A popup's rectangle is its own, wherever its parent stands.
  page->ShowPopup(leaf);
  leaf->GetScreenRect(rect);
  // Neither the page, the box nor the scroll offset is added any more: 3 + 30 = 33 and 4 + 40 =
  // 44.
  EXPECT_EQ(rect, TRectIG(3, 4, 33, 44));
}

TEST_F(ElementTree, ACardBoxShowsOnlyItsCurrentCard) {
  TVOZADEzarerElementBox* cards = AddTo<TVOZADEzarerElementBox>(*page);
  cards->layout = TVOZADEzarerBoxLayout::CardHorizontal;
  LeafElement* card0 = AddTo<LeafElement>(*cards);
  LeafElement* card1 = AddTo<LeafElement>(*cards);
  // The index counts the box's children from 0, so 1 selects card1. Both cards still have their
  // own visible flag untouched here; the index alone hides card0.
  cards->layoutCardIndex = 1;
  EXPECT_FALSE(card0->IsShown());
  EXPECT_TRUE(card1->IsShown());
  cards->visible = false;  // the card box's own visibility is not consulted
  EXPECT_TRUE(card1->IsShown());
  card1->visible = false;
  EXPECT_FALSE(card1->IsShown());

  LeafElement* plain = AddTo<LeafElement>(*page);
  EXPECT_TRUE(plain->IsShown());
  // For a child of an ordinary box the parent's visibility does count, in contrast to the card box
  // above, where hiding the parent changed nothing for the current card.
  page->visible = false;
  EXPECT_FALSE(plain->IsShown());
}

TEST_F(ElementTree, StateWalkFollowsPropagateStateParents) {
  TVOZADEzarerElementBox* box = AddTo<TVOZADEzarerElementBox>(*page);
  LeafElement* child = AddTo<LeafElement>(*box);
  child->hover = true;
  box->hover = false;
  EXPECT_TRUE(child->IsHovered());  // the parent does not propagate: the child's own flag
  // The flag is read from the parent, not from the element being asked. Once it is set, the
  // child's own hover no longer decides the answer, in either direction: true on the child reads
  // as false, and further down false reads as true.
  box->propagateState = true;
  EXPECT_FALSE(child->IsHovered());  // now the box's flag counts
  box->hover = true;
  child->hover = false;
  EXPECT_TRUE(child->IsHovered());
  box->enabled = false;
  EXPECT_FALSE(child->IsEnabled());
  // The box still has hover set from above, so this also fixes the precedence: disabled wins over
  // hover when the paint state is chosen.
  EXPECT_EQ(child->GetPaintState(), TVOZADEzarerElement::kStateDisabled);

  // A child of a propagating box counts as focused while the box has the focus.
  box->enabled = true;
  box->isFocusable = true;
  page->SetFocusedElement(box, true);
  EXPECT_TRUE(child->IsFocused());
  child->propagateState = true;  // the child's own flag does not matter for its parent walk
  EXPECT_TRUE(box->IsFocused());
}

TEST_F(ElementTree, EnsureIdOnlyFillsAnEmptyId) {
  LeafElement* element = AddTo<LeafElement>(*page);
  // The id is overwritten by hand so that the generated text is predictable. FindByUniqueId below
  // finds the element under 1005, so the lookup goes by the field's present value and not by the
  // number Create gave out.
  element->uniqueId = 1005;
  element->EnsureId();
  EXPECT_EQ(element->id, "uniqueId1005");
  element->id = "named";
  element->EnsureId();
  EXPECT_EQ(element->id, "named");
  EXPECT_EQ(page->FindById("named", false), element);
  EXPECT_EQ(page->FindByUniqueId(1005), element);
}

TEST_F(ElementTree, DetachClearsThePagePointersAndEmptiesThePopupList) {
  LeafElement* focused = AddTo<LeafElement>(*page);
  LeafElement* popup = AddTo<LeafElement>(*page);
  LeafElement* other = AddTo<LeafElement>(*page);
  focused->isFocusable = true;
  page->SetFocusedElement(focused, true);
  page->pressedElement = focused;
  page->hoverElement = other;
  // Detach clears those page pointers that name the detached element. The hover pointer names
  // another element and has to survive, otherwise removing one child would disturb the state of
  // its siblings.
  focused->Detach();
  EXPECT_EQ(page->focusedElement, nullptr);
  EXPECT_EQ(page->pressedElement, nullptr);
  EXPECT_EQ(page->hoverElement, other);
  EXPECT_EQ(focused->page, nullptr);
  EXPECT_EQ(focused->engine, nullptr);

  page->ShowPopup(other);
  page->ShowPopup(popup);
  ASSERT_EQ(page->popups.Count(), 2);
  // Two popups are open and one is detached, yet the count falls to 0: the whole list is emptied,
  // so other stops being a popup as well.
  popup->Detach();
  EXPECT_EQ(page->popups.Count(), 0);
}

TEST_F(ElementTree, DeletingAnElementWithARunningTimerTakesItOffThePageList) {
  LeafElement* element = AddTo<LeafElement>(*page);
  element->timerInterval = 50;
  element->StartTimer();
  // The second start must not add the id again. With a duplicate entry, the single removal below
  // could leave an id on the page list that no longer belongs to an element.
  element->StartTimer();
  ASSERT_EQ(page->timerElementIds.Count(), 1);
  page->RemoveChild(element);
  EXPECT_EQ(page->timerElementIds.Count(), 0);

  LeafElement* deleted = AddTo<LeafElement>(*page);
  deleted->StartTimer();
  ASSERT_EQ(page->timerElementIds.Count(), 1);
  const int32_t index = page->IndexOfChild(deleted);
  // Taking the child out of the list first makes the test its owner. The page then cannot reach it
  // again in TearDown after the delete below, and the timer entry is left for the destructor to
  // remove.
  page->childElements.Remove(index);
  delete deleted;  // the destructor stops the timer
  EXPECT_EQ(page->timerElementIds.Count(), 0);
}

TEST_F(ElementTree, CopyFromTakesSettingsButNotIdentityOrState) {
  LeafElement* source = AddTo<LeafElement>(*page);
  source->name = "source";
  source->SetAttribute("width", "50%w");
  source->SetAttribute("padding", "7");
  source->SetAttribute("foregroundFocus", "#FF0000");
  source->SetAttribute("class", "big");
  source->SetAttribute("fontBold", "true");
  source->tagValue = 99;
  source->pressed = 1;

  LeafElement* copy = AddTo<LeafElement>(*page);
  // Remembered before the copy, since CopyFrom must leave the target's identity alone. An id taken
  // over from the source would make two elements on one page answer to the same number.
  const int32_t copyId = copy->uniqueId;
  copy->CopyFrom(source);
  EXPECT_EQ(copy->unitWidth, 8);
  EXPECT_EQ(copy->rawWidth, 50);
  EXPECT_EQ(copy->padding.values[TVOZADEzarerPadding::Inner], 7);
  // The padding record points back at the element it belongs to. Its values are copied but the
  // back pointer must not be, or the copy's padding would refer to the source and dangle once that
  // is deleted.
  EXPECT_EQ(copy->padding.owner, copy);
  EXPECT_EQ(copy->foregrounds[TVOZADEzarerElement::kStateFocus], source->foregrounds[3]);
  EXPECT_EQ(copy->className, "big");
  EXPECT_TRUE(copy->font.bold);
  // The source had tagValue 99, pressed 1 and a name, so these checks fail if CopyFrom ever
  // becomes a plain memberwise copy.
  EXPECT_EQ(copy->tagValue, 0);
  EXPECT_EQ(copy->pressed, 0);
  EXPECT_TRUE(copy->name.IsEmpty());
  EXPECT_EQ(copy->uniqueId, copyId);
}

TEST_F(ElementTree, CreateAppliesXmlAttributesInDocumentOrderAndBuildsBoxChildren) {
  // The order of the attributes matters: padding sets all sides to 3 and paddingTop then raises
  // the top to 9. Applied the other way round, the top would end at 3. The # between the inner
  // tags is plain text and produces no child either.
  char text[] = "<box id=\"outer\" padding=\"3\" paddingTop=\"9\" image=\"missing.png\">"
                "<box id=\"inner\" visible=\"false\"/>#<nosuchtag/></box>";
  TVOZADEzarerXml node;
  ASSERT_TRUE(node.Parse(text));
  auto* box = new TVOZADEzarerElementBox;
  // Passing the node makes AddChild run the whole build: attributes are applied to the box, then
  // its child tags become elements with their parent and page already set.
  page->AddChild(box, &node, nullptr);
  EXPECT_EQ(box->id, "outer");
  EXPECT_EQ(box->padding.values[TVOZADEzarerPadding::Top], 9);
  EXPECT_EQ(box->padding.values[TVOZADEzarerPadding::Left], 3);
  EXPECT_EQ(box->imageBitmap, nullptr);  // no such bitmap: no crash, no bitmap
  ASSERT_EQ(box->childElements.Count(), 1);  // the unknown tag yields nothing
  TVOZADEzarerElement* inner = box->FindById("inner", false);
  ASSERT_NE(inner, nullptr);
  EXPECT_FALSE(inner->visible);
  EXPECT_EQ(inner->parent, box);
  EXPECT_EQ(inner->page, page);
}

TEST_F(ElementTree, FindByIdReportsAMissingElementAndTerminates) {
  // The second argument asks for a missing id to be reported. The result is still null, but one
  // message is recorded and the engine is told to exit, so a caller that merely probes for an id
  // has to pass false.
  EXPECT_EQ(page->FindById("ghost", true), nullptr);
  ASSERT_EQ(engine.errorMessages.size(), 1u);
  EXPECT_EQ(engine.errorMessages[0].first, "Element 'ghost' not found in xml.");
  EXPECT_TRUE(engine.exiting);
}

TEST(ElementLife, ConstructorReadsThePublishedScaleAndCountsLiveElements) {
  {
    LeafElement alone;  // no engine may exist: scale 1
    // The value is checked just when no configuration is published, because a published one would
    // supply its own scale instead of 1.
    if (!TVOZADEzarerConfiguration::current) {
      EXPECT_EQ(alone.maximumWidth, 5000);
    }
  }
  TestEngine engine;
  EXPECT_EQ(TVOZADEzarerElement::liveCount, 0);
  // The scale has to be set before the element is built, since the constructor reads it once for
  // its limits: 5000 x 2 = 10000. The raw maximum holds the scaled number too.
  engine.configuration.skinScale = 2.0f;
  {
    LeafElement element;
    EXPECT_EQ(TVOZADEzarerElement::liveCount, 1);
    EXPECT_EQ(element.maximumWidth, 10000);
    EXPECT_EQ(element.rawMaximumHeight, 10000);
    EXPECT_EQ(element.foregrounds[TVOZADEzarerElement::kStateDisabled], TColoresIG::F_Gray);
    EXPECT_EQ(element.foregrounds[TVOZADEzarerElement::kStateHover], TColoresIG::F_Black);
    EXPECT_EQ(element.sizeCache.capacity, 2);
  }
  EXPECT_EQ(TVOZADEzarerElement::liveCount, 0);
}

TEST(ElementLife, CreateRescalesPaddingAndMarginWhenAsked) {
  TestEngine engine;
  engine.configuration.skinScale = 2.0f;
  TestPage page(&engine, "p");
  page.Create(&engine, nullptr, nullptr, nullptr, nullptr);
  // The lengths are first scaled on parsing, 10 x 2 = 20, and Create divides them back to 10
  // because of the two avoid flags. The flags stand last in the tag, so the correction cannot
  // depend on them being read before the lengths.
  char text[] = "<box padding=\"10\" margin=\"10\" marginTop=\"4%\" avoidPaddingRescale=\"true\" "
                "avoidMarginRescale=\"true\"/>";
  TVOZADEzarerXml node;
  ASSERT_TRUE(node.Parse(text));
  auto* box = new TVOZADEzarerElementBox;
  page.AddChild(box, &node, nullptr);
  EXPECT_EQ(box->padding.values[TVOZADEzarerPadding::Left], 10);
  EXPECT_EQ(box->padding.values[TVOZADEzarerPadding::Inner], 20);  // only the first four
  EXPECT_EQ(box->margin.left, 10);
  EXPECT_EQ(box->margin.top, 4);  // a percent side is not rescaled
}

// ---- compiled record ----

struct TempFile {
  TempFolder folder{"element_record"};
  // Built from folder, so folder must stay declared first; members are initialised in declaration
  // order.
  std::string path = folder / "element_record.bin";
};

TEST(ElementRecord, SavedAtOneScaleReadsBackAtAnother) {
  TempFile temp;
  {
    // The inner block ends the writing engine before the reading one is built. Elements take their
    // scale from the published configuration, so the two scales must not exist side by side.
    TestEngine engine;
    engine.configuration.skinScale = 2.0f;
    TestPage page(&engine, "p");
    page.Create(&engine, nullptr, nullptr, nullptr, nullptr);
    LeafElement* element = AddTo<LeafElement>(page);
    element->tag = "leaf";
    element->SetAttribute("id", "saved");
    element->width = 100;  // pixels: stored as 50 at scale 2
    element->SetAttribute("height", "50%w");
    element->SetAttribute("image", "icons/arrow.bmp");
    element->SetAttribute("label", "Hello");
    element->SetAttribute("onCommand", "go");
    element->SetAttribute("align", "End");
    // The value exceeds one byte on purpose: 300 - 256 = 44 is what comes back after loading.
    element->SetAttribute("colspan", "300");
    element->SetAttribute("timerInterval", "250");
    element->SetAttribute("shortcut", "ctrl+s");
    element->SetAttribute("class", "c1");
    element->SetAttribute("elementScale", "1.25");
    element->SetAttribute("propagateState", "true");
    element->SetAttribute("isFocusable", "true");
    element->reservedFlag = true;
    TFicheroUMB file;
    ASSERT_TRUE(file.Abre(TStringNomFitx(temp.path.c_str()), FICHUMB_WRITE | FICHUMB_BINARY));
    element->Save(file);
    // The record has to be completely written and the file released before it is opened again for
    // reading.
    file.CierraEx();
  }
  TestEngine engine;
  engine.configuration.skinScale = 1.5f;
  TestPage page(&engine, "p");
  page.Create(&engine, nullptr, nullptr, nullptr, nullptr);
  TFicheroUMB file;
  ASSERT_TRUE(file.Abre(TStringNomFitx(temp.path.c_str()), FICHUMB_READ | FICHUMB_BINARY));
  char marker = 0;
  DString tag;
  // The marker and the tag head the record and are consumed here, because the caller needs the tag
  // to know which class to build. AddChild goes on from the field after them; reading less or more
  // here would shift every later field.
  file >> marker >> tag;
  EXPECT_EQ(marker, '*');
  EXPECT_EQ(tag, "leaf");
  auto* element = new LeafElement;
  page.AddChild(element, nullptr, &file);
  EXPECT_FALSE(file.Fallo());
  // Ending exactly at the file size shows that loading consumes as many bytes as Save wrote. A
  // field added to one side and not the other fails here even if the values checked below still
  // look right.
  EXPECT_EQ(static_cast<uint32_t>(file.PosActual()), file.FileSize());  // every field read
  EXPECT_EQ(element->id, "saved");
  EXPECT_EQ(element->width, 75);  // 100 pixels at scale 2 store 50
  EXPECT_EQ(element->unitHeight, 8);
  EXPECT_EQ(element->rawHeight, 50);
  // The extension differs from the one saved: an image named .bmp comes back as .cbmp.
  EXPECT_EQ(element->image, "icons/arrow.cbmp");
  EXPECT_EQ(element->label, "Hello");
  EXPECT_EQ(element->onCommand, "go");
  EXPECT_EQ(element->align, TVOZADEzarerElement::kEnd);
  EXPECT_EQ(element->colspan, 300 % 256);
  EXPECT_EQ(element->timerInterval, 250u);
  EXPECT_TRUE(element->shortcut.ctrl);
  EXPECT_EQ(element->shortcut.key, 'S');
  EXPECT_EQ(element->className, "c1");
  EXPECT_FLOAT_EQ(element->elementScale, 1.25f);
  EXPECT_TRUE(element->propagateState);
  EXPECT_TRUE(element->isFocusable);
  EXPECT_TRUE(element->reservedFlag);
  EXPECT_EQ(element->maximumWidth, 7500);  // the limit travels unscaled: 5000 x 1.5
}

// ---- page, scroll bar and list box parts ----

using PageParts = PageFixture;

TEST_F(PageParts, FocusMovesWrapAndSkipWhatCannotTakeTheFocus) {
  LeafElement* a = AddTo<LeafElement>(*page);
  LeafElement* hidden = AddTo<LeafElement>(*page);
  LeafElement* b = AddTo<LeafElement>(*page);
  a->isFocusable = b->isFocusable = hidden->isFocusable = true;
  hidden->visible = false;
  // With nothing focused the search starts at the first candidate. From b it wraps round to a, and
  // going backwards from a it wraps to b; hidden is focusable but invisible and is passed over
  // each time.
  page->FocusNext();
  EXPECT_EQ(page->focusedElement, a);
  page->FocusNext();
  EXPECT_EQ(page->focusedElement, b);
  page->FocusNext();
  EXPECT_EQ(page->focusedElement, a);
  page->FocusPrevious();
  EXPECT_EQ(page->focusedElement, b);

  // Tab moves the focus even when the page refuses focus changes; arrows then do not.
  page->avoidChangeFocus = true;
  bool handled = false, handled2 = false;
  // Key 9 is Tab. Focus stands on b, so the step wraps to a.
  page->OnKeyDown(9, handled, handled2);
  EXPECT_EQ(page->focusedElement, a);
  EXPECT_TRUE(handled);
  handled = false;
  // Key 39 is the right arrow. The refused move leaves handled false, so the key remains free for
  // others to use.
  page->OnKeyDown(39, handled, handled2);
  EXPECT_EQ(page->focusedElement, a);
  EXPECT_FALSE(handled);
  page->SetFocusedElement(b);
  EXPECT_EQ(page->focusedElement, a);
}

TEST_F(PageParts, APopupTakesTheFocusAndGivesItBack) {
  LeafElement* before = AddTo<LeafElement>(*page);
  LeafElement* popup = AddTo<LeafElement>(*page);
  before->isFocusable = popup->isFocusable = true;
  page->SetFocusedElement(before, true);
  page->ShowPopup(popup);
  EXPECT_EQ(page->focusedElement, popup);
  EXPECT_TRUE(popup->IsPopup());
  // Closing takes the element off the popup list without deleting it, which is why popup can still
  // be asked afterwards.
  page->ClosePopup(popup);
  EXPECT_EQ(page->focusedElement, before);
  EXPECT_FALSE(popup->IsPopup());
}

TEST_F(PageParts, EscapeSendsCancelAndReportsItsHandledFlag) {
  // Starts as true so that the check below proves the flag is overwritten with the command's
  // outcome, not merely left alone.
  bool handled = true;
  page->refuse = "cancel";
  page->OnKeyUp(27, handled, 0);
  EXPECT_FALSE(handled);
  ASSERT_EQ(page->Names(), std::vector<std::string>{"cancel"});
  EXPECT_EQ(page->received[0].sender, page);
}

TEST_F(PageParts, LayoutCentresANarrowPageAndClosePageOnlyMarks) {
  engine.configuration.screenWidth = 480;
  engine.configuration.screenHeight = 640;
  page->maximumWidth = 320;
  // Relayout just marks the page; the positions change when Layout runs. The page is then limited
  // to 320 of the 480 pixels and the rest is split evenly: (480 - 320) / 2 = 80.
  page->Relayout();
  EXPECT_TRUE(page->layoutPending);
  page->Layout();
  EXPECT_EQ(page->left, 80);
  EXPECT_EQ(page->width, 320);
  EXPECT_EQ(page->height, 640);
  EXPECT_FALSE(page->coversScreen);
  EXPECT_FALSE(page->layoutPending);

  const int32_t wakes = engine.wakeCalls;
  // Closing records the result, hides the page and wakes the engine, but the object stays
  // allocated, so TearDown can still delete it.
  page->ClosePage(true);
  EXPECT_TRUE(page->closed);
  EXPECT_TRUE(page->result);
  EXPECT_FALSE(page->visible);
  EXPECT_GT(engine.wakeCalls, wakes);
}

TEST_F(PageParts, HeldScrollArrowsAreRecognisedOnBoxesAndListBoxes) {
  TVOZADEzarerElementBox* box = AddTo<TVOZADEzarerElementBox>(*page);
  auto* list = AddTo<TVOZADEzarerElementListBox>(*page);
  LeafElement* leaf = AddTo<LeafElement>(*page);
  EXPECT_FALSE(VOZADEzarerScrollArrowHeld(box));  // no scroll bar
  // A box holds its scroll bar by pointer, null until one is attached, whereas the list box has it
  // as a member. The check must cope with both, as well as with elements that have neither and
  // with null.
  box->scrollBar = new TVOZADEzarerElementVScrollBar;
  box->scrollBar->upPressed = true;
  EXPECT_TRUE(VOZADEzarerScrollArrowHeld(box));
  box->scrollBar->visible = false;
  EXPECT_FALSE(VOZADEzarerScrollArrowHeld(box));
  list->scrollBar.downPressed = true;
  EXPECT_TRUE(VOZADEzarerScrollArrowHeld(list));
  EXPECT_FALSE(VOZADEzarerScrollArrowHeld(leaf));
  EXPECT_FALSE(VOZADEzarerScrollArrowHeld(nullptr));
  EXPECT_EQ(page->FindByTag("listbox"), list);
}

}  // namespace
