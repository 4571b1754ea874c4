// Pages: loading from XML (user controls expanded, stylesheet applied, orientation) and from
// compiled streams (same layout at every scale, broken streams), layout on the screen,
// focus moves by keys (tables included), popups, Escape, closing, reloading and the kept
// pointer targets and focus names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/ElementPage.h"
#include "kit/PageDriver.h"

namespace {

const char* const kLastByteError = "Error opening page, last byte must be '_'.";

int32_t CountErrors(const TestEngine& engine, const std::string& text) {
  int32_t count = 0;
  for (const auto& message : engine.errorMessages)
    if (message.first == text) count++;
  return count;
}

// ---- loading from XML ----

TEST(PageLoading, XmlPageExpandsUserControlsAndAppliesTheStylesheet) {
  PageDriver driver;
  driver.SetScreen(240, 320, 1.0f);
  DriverPage* page = driver.Show("pageSimple");
  EXPECT_TRUE(driver.engine.errorMessages.empty());
  EXPECT_STREQ(page->loadedFileName.c_str(), "pageSimple.xml");
  EXPECT_STREQ(page->lowerName.c_str(), "pagesimple");
  EXPECT_EQ(page->Names(), std::vector<std::string>{"load"});

  // The user control node became the control's element with the description's children.
  auto* card = dynamic_cast<TVOZADEzarerElementUserControl*>(driver.Find("card"));
  ASSERT_NE(card, nullptr);
  EXPECT_STREQ(card->tag.c_str(), "usercontrol/usercontrolCard");
  EXPECT_TRUE(card->expanded);
  EXPECT_EQ(card->GetAttribute("layout"), DString("Horizontal"));
  ASSERT_NE(driver.Find("cardIcon"), nullptr);
  EXPECT_EQ(driver.Find("cardIcon")->parent, card);

  // Stylesheet rules of the base and default skins reached the elements; the node's own
  // attribute beats an ordinary rule.
  // attribute beats an ordinary rule (raw values: the arrangement sets the heights).
  EXPECT_EQ(driver.Find("styledBox")->minimumHeight, 25);
  EXPECT_EQ(driver.Find("styledBox")->rawHeight, 26);
  EXPECT_EQ(driver.Find("tallBox")->rawHeight, 44);
  EXPECT_EQ(driver.Find("wideBox")->rawHeight, 30);
  EXPECT_TRUE(driver.Find("cell0") == nullptr);
}

TEST(PageLoading, PageCoversTheScreenAndChildrenStayInside) {
  PageDriver driver;
  driver.SetScreen(240, 320, 1.0f);
  DriverPage* page = driver.Show("pageSimple");
  EXPECT_EQ(driver.Bounds("pageSimple"), "0 0 240 320");
  EXPECT_TRUE(page->coversScreen);
  const std::string dump = driver.Dump();
  EXPECT_NE(dump.find("pageSimple 0 0 240 320\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\n  header "), std::string::npos) << dump;
  EXPECT_NE(dump.find("\n      cardIcon "), std::string::npos) << dump;
}

TEST(PageLoading, MissingDescriptionShowsTheErrorAndTerminates) {
  PageDriver driver;
  DriverPage* page = driver.Show("pageMissing");
  ASSERT_EQ(driver.engine.errorMessages.size(), 1u);
  EXPECT_EQ(driver.engine.errorMessages[0].first.rfind("Error loading pageMissing.xml: ", 0), 0u)
      << driver.engine.errorMessages[0].first;
  EXPECT_EQ(driver.engine.errorMessages[0].second, "Open page");
  EXPECT_TRUE(driver.engine.exiting);
  EXPECT_STREQ(page->loadedFileName.c_str(), "pageMissing.xml");
  EXPECT_EQ(page->childElements.Count(), 0);
}

TEST(PageLoading, UnknownTagsAreSkippedAndAMissingUserControlReports) {
  PageDriver driver;
  driver.Show("pageUnknown");
  EXPECT_EQ(driver.Find("ghost"), nullptr);
  EXPECT_EQ(driver.Find("ghostChild"), nullptr);
  EXPECT_NE(driver.Find("kept"), nullptr);
  ASSERT_EQ(driver.engine.errorMessages.size(), 1u);
  EXPECT_EQ(driver.engine.errorMessages[0].first.rfind("Error loading usercontrolMissing.xml: ", 0), 0u);
  EXPECT_EQ(driver.engine.errorMessages[0].second, "Open userControl");
  EXPECT_TRUE(driver.engine.exiting);
}

TEST(PageLoading, BrokenXmlBuildsWhatItCan) {
  PageDriver driver;
  driver.Show("pageBroken");
  driver.Layout();
  driver.Paint();
  EXPECT_NE(driver.Find("first"), nullptr);
  EXPECT_FALSE(driver.engine.exiting);
}

TEST(PageLoading, OrientationPicksTheVariantAndPagesCanInsistOnOne) {
  struct Case {
    int32_t width, height;
    bool portraitOnly, landscapeOnly;
    const char* expected;
  } cases[] = {
      {240, 320, false, false, "portraitBox"},  {320, 240, false, false, "landscapeBox"},
      {320, 240, true, false, "portraitBox"},   {240, 320, false, true, "landscapeBox"},
  };
  for (const Case& c : cases) {
    PageDriver driver;
    driver.SetScreen(c.width, c.height, 1.0f);
    auto* page = new DriverPage(&driver.engine, "pageOriented");
    page->portraitOnly = c.portraitOnly;
    page->landscapeOnly = c.landscapeOnly;
    page->Create(&driver.engine, page, nullptr, nullptr, nullptr);
    EXPECT_NE(page->FindById(c.expected, false), nullptr) << c.width << " " << c.expected;
    // The lookup leaves the screen's orientation as it was.
    EXPECT_EQ(driver.engine.configuration.landscape, c.width > c.height);
    delete page;
  }
}

// ---- layout on the screen ----

TEST(PageLayout, LimitsCentreThePageAndMarginsInsetIt) {
  struct Case {
    const char* page;
    int32_t width, height;
    float scale;
    const char* bounds;
    bool covers;
  } cases[] = {
      {"pageNarrow", 480, 272, 1.0f, "80 36 320 200", false},
      {"pageNarrow", 800, 480, 2.0f, "80 40 640 400", false},
      // A limit beyond the screen: the card takes the screen's width or height, never more.
      {"pageNarrow", 240, 320, 1.0f, "0 60 240 200", false},
      {"pageNarrow", 480, 150, 1.0f, "80 0 320 150", false},
      {"pageNarrow", 480, 272, 2.0f, "0 0 480 272", false},
      {"pageMargins", 240, 320, 1.0f, "10 4 224 308", false},
      {"pageMargins", 480, 272, 2.0f, "20 8 448 248", false},
      {"pageSimple", 480, 272, 1.5f, "0 0 480 272", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " " + std::to_string(c.width));
    PageDriver driver;
    driver.SetScreen(c.width, c.height, c.scale);
    DriverPage* page = driver.Show(c.page);
    EXPECT_EQ(driver.Bounds(c.page), c.bounds);
    EXPECT_EQ(page->coversScreen, c.covers);
  }
}

TEST(PageLayout, XmlPageBoundsAtEveryScaleAndInLandscape) {
  struct Case {
    int32_t width, height;
    float scale;
    const char* header;
    const char* headerRight;
    const char* body;
    const char* footer;
  } cases[] = {
      {240, 320, 1.0f, "0 0 240 40", "100 0 140 40", "0 40 240 250", "0 290 240 30"},
      {360, 480, 1.5f, "0 0 360 60", "150 0 210 60", "0 60 360 375", "0 435 360 45"},
      {480, 640, 2.0f, "0 0 480 80", "200 0 280 80", "0 80 480 500", "0 580 480 60"},
      {480, 272, 1.0f, "0 0 480 40", "100 0 380 40", "0 40 480 202", "0 242 480 30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    PageDriver driver;
    driver.SetScreen(c.width, c.height, c.scale);
    driver.Show("pageSimple");
    EXPECT_EQ(driver.Bounds("header"), c.header);
    EXPECT_EQ(driver.Bounds("headerRight"), c.headerRight);
    EXPECT_EQ(driver.Bounds("body"), c.body);
    EXPECT_EQ(driver.Bounds("footer"), c.footer);
  }
}

TEST(PageLayout, RelayoutOnlyMarksAndPaintLaysOut) {
  PageDriver driver;
  DriverPage* page = driver.Show("pageSimple");
  driver.engine.configuration.screenWidth = 200;
  page->Relayout();
  EXPECT_TRUE(page->layoutPending);
  EXPECT_EQ(page->width, 240);
  driver.Paint();
  EXPECT_FALSE(page->layoutPending);
  EXPECT_EQ(page->width, 200);
}

// ---- compiled pages ----

TEST(PageCompiled, SavedAtScaleOneLaysOutAsTheXmlAtEveryScale) {
  std::vector<char> compiled;
  {
    PageDriver driver;
    driver.SetScreen(240, 320, 1.0f);
    compiled = PageDriver::Compile(*driver.Show("pageSimple"));
  }
  ASSERT_FALSE(compiled.empty());
  EXPECT_EQ(compiled.front(), '*');
  EXPECT_EQ(compiled.back(), '_');
  struct Screen {
    int32_t width, height;
    float scale;
  } screens[] = {{240, 320, 1.0f}, {360, 480, 1.5f}, {480, 640, 2.0f}, {320, 240, 1.0f}, {720, 480, 1.5f}};
  for (const Screen& s : screens) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " @" + std::to_string(s.scale));
    std::string fromXml, fromStream;
    {
      PageDriver driver;
      driver.SetScreen(s.width, s.height, s.scale);
      driver.Show("pageSimple");
      fromXml = driver.Dump();
    }
    {
      PageDriver driver;
      driver.SetScreen(s.width, s.height, s.scale);
      driver.Show("pageSimple", &compiled);
      fromStream = driver.Dump();
      EXPECT_TRUE(driver.engine.errorMessages.empty());
    }
    EXPECT_EQ(fromStream, fromXml);
  }
}

TEST(PageCompiled, CompiledEntryOfTheSkinIsPreferredToTheXml) {
  std::vector<char> compiled;
  {
    PageDriver driver;
    compiled = PageDriver::Compile(*driver.Show("pageNarrow"));
  }
  PageDriver driver;
  driver.WriteFile("default/pageSimple.cpage", compiled);
  DriverPage* page = driver.Show("pageSimple");
  EXPECT_STREQ(page->loadedFileName.c_str(), "pageSimple");
  EXPECT_EQ(page->maximumWidth, 320);
  EXPECT_EQ(driver.Find("header"), nullptr);
  EXPECT_TRUE(driver.engine.errorMessages.empty());
}

TEST(PageCompiled, PageFlagsTravelInTheRecord) {
  std::vector<char> compiled;
  {
    PageDriver driver;
    DriverPage* page = driver.Show("pageSimple");
    page->SetAttribute("avoidChangeFocus", "true");
    page->SetAttribute("focusToFirstVisibleElementOnLoad", "true");
    page->SetAttribute("transition", "fadein");
    compiled = PageDriver::Compile(*page);
  }
  PageDriver driver;
  DriverPage* page = driver.Show("pageSimple", &compiled);
  EXPECT_TRUE(page->avoidChangeFocus);
  EXPECT_FALSE(page->avoidPreviousPageBackgroundEffect);
  EXPECT_TRUE(page->focusToFirstVisibleElementOnLoad);
  EXPECT_EQ(page->transition, 2);
}

TEST(PageCompiled, WrongLastByteReportsOnceAndThePageStillOpens) {
  std::vector<char> compiled;
  {
    PageDriver driver;
    compiled = PageDriver::Compile(*driver.Show("pageSimple"));
  }
  compiled.back() = 'x';
  PageDriver driver;
  DriverPage* page = driver.Show("pageSimple", &compiled);
  EXPECT_EQ(CountErrors(driver.engine, kLastByteError), 1);
  EXPECT_EQ(driver.engine.errorMessages[0].second, "Open page");
  EXPECT_NE(driver.Find("footer"), nullptr);
  EXPECT_EQ(driver.engine.GetTopPage(), page);
}

TEST(PageCompiled, TruncatedAndCorruptedStreamsStopAndReport) {
  std::vector<char> compiled;
  {
    PageDriver driver;
    compiled = PageDriver::Compile(*driver.Show("pageSimple"));
  }
  const size_t size = compiled.size();
  std::vector<size_t> cuts = {0, 1, 5, 40, size / 3, size / 2, size - 2, size - 1};
  for (size_t cut : cuts) {
    SCOPED_TRACE(cut);
    std::vector<char> part(compiled.begin(), compiled.begin() + static_cast<std::ptrdiff_t>(cut));
    PageDriver driver;
    driver.Show("pageSimple", &part);
    driver.Paint();
    EXPECT_EQ(CountErrors(driver.engine, kLastByteError), 1);
  }
  // A child whose tag the factory does not make: what came before it stays.
  std::vector<char> unknown = compiled;
  const std::string footer = "footer";
  auto at = std::search(unknown.begin(), unknown.end(), footer.begin(), footer.end());
  ASSERT_NE(at, unknown.end());
  // The footer's tag "box" is the string just before its id: length 3, then "box".
  auto tag = at - 4 - 3;
  ASSERT_EQ(std::string(tag, tag + 3), "box");
  tag[1] = 'q';
  PageDriver driver;
  driver.Show("pageSimple", &unknown);
  EXPECT_EQ(CountErrors(driver.engine, kLastByteError), 1);
  EXPECT_NE(driver.Find("header"), nullptr);
  EXPECT_EQ(driver.Find("footer"), nullptr);
}

TEST(PageCompiled, HostileBytesNeverCrash) {
  std::vector<char> compiled;
  {
    PageDriver driver;
    compiled = PageDriver::Compile(*driver.Show("pageTable"));
  }
  uint32_t seed = 12345;
  for (int32_t round = 0; round < 40; round++) {
    std::vector<char> bytes = compiled;
    for (int32_t flips = 0; flips < 6; flips++) {
      seed = seed * 1103515245u + 12345u;
      bytes[(seed >> 8) % bytes.size()] = static_cast<char>(seed >> 24);
    }
    PageDriver driver;
    driver.Show("pageTable", &bytes);
    driver.Paint();
  }
}

// ---- focus, keys, popups ----

class PageFocus : public ::testing::Test {
 protected:
  void SetUp() override { page = driver.Show("pageTable"); }
  std::string Focus() {
    TVOZADEzarerElement* focus = page->focusedElement;
    return focus ? focus->id.c_str() : "none";
  }
  void FocusOn(const char* id) { page->SetFocusedElement(driver.Find(id), true); }
  PageDriver driver;
  DriverPage* page = nullptr;
};

// An arrow goes to the nearest control that way on the screen: the cell above or below, the
// neighbour in the row, the wide box above or below the table (from it, the middle cell,
// which faces its centre). Where no control lies that way the focus stays: it never jumps
// to the next row or wraps round the page.
TEST_F(PageFocus, ArrowKeysGoToTheNearestControlThatWayAndStayWhereNoneLies) {
  struct Move {
    const char* from;
    int32_t key;
    const char* to;
  } moves[] = {
      {"cell1", 40, "cell4"},  {"cell4", 40, "after"},  {"cell4", 38, "cell1"}, {"cell1", 38, "before"},
      {"cell0", 39, "cell1"},  {"cell5", 37, "cell4"},  {"cell0", 37, "cell0"}, {"cell2", 39, "cell2"},
      {"cell3", 37, "cell3"},  {"after", 39, "after"},  {"before", 37, "before"}, {"before", 40, "cell1"},
      {"after", 38, "cell4"},  {"cell3", 38, "cell0"},
  };
  for (const Move& m : moves) {
    FocusOn(m.from);
    EXPECT_TRUE(driver.KeyDown(m.key));
    EXPECT_EQ(Focus(), m.to) << m.from << " key " << m.key;
  }
}

TEST_F(PageFocus, WithoutFocusNextTakesTheFirstAndPreviousTheLast) {
  for (int32_t key : {39, 40, 9}) {
    page->SetFocusedElement(nullptr, true);
    driver.Key(key);
    EXPECT_EQ(Focus(), "before") << key;
  }
  for (int32_t key : {37, 38}) {
    page->SetFocusedElement(nullptr, true);
    driver.Key(key);
    EXPECT_EQ(Focus(), "after") << key;
  }
}

TEST_F(PageFocus, TabMovesEvenWhenArrowsAreKeptForThePage) {
  page->avoidChangeFocus = true;
  FocusOn("cell1");
  driver.KeyDown(40);
  EXPECT_EQ(Focus(), "cell1");
  page->SetFocusedElement(driver.Find("cell5"));  // not forced: refused
  EXPECT_EQ(Focus(), "cell1");
  driver.Key(9);
  EXPECT_EQ(Focus(), "cell2");
  driver.KeyDown(16);
  driver.Key(9);
  driver.KeyUp(16);
  EXPECT_EQ(Focus(), "cell1");
}

TEST_F(PageFocus, PopupTakesTheFocusAndGivesItBack) {
  FocusOn("cell4");
  TVOZADEzarerElement* popup = driver.Find("table");
  page->ShowPopup(popup);
  EXPECT_EQ(Focus(), "cell0");
  EXPECT_TRUE(popup->IsPopup());
  page->ClosePopup(popup);
  EXPECT_EQ(Focus(), "cell4");
  EXPECT_EQ(page->popups.Count(), 0);
  // A popup shown without a focus clears the focus when it closes.
  page->SetFocusedElement(nullptr, true);
  page->ShowPopup(popup);
  page->CloseAllPopups();
  EXPECT_EQ(Focus(), "none");
}

TEST_F(PageFocus, FocusNameAndPointerTargetsSurviveARebuild) {
  driver.Find("cell2")->name = "second";
  driver.Find("cell3")->name = "third";
  FocusOn("cell2");
  page->pressedElement = driver.Find("cell3");
  page->hoverElement = driver.Find("cell2");
  page->SaveFocusName();
  std::pair<DString, DString> targets;
  page->SavePointerTargets(targets);
  EXPECT_STREQ(targets.first.c_str(), "third");
  EXPECT_STREQ(targets.second.c_str(), "second");

  // The elements are built again (as a reload does): names are set by the page's code.
  page->Reload();
  ASSERT_NE(driver.Find("cell2"), nullptr);
  // The rebuild itself gives the focus back to the element of the same place; the names
  // bring it back where a page's own code takes the focus away.
  EXPECT_EQ(Focus(), "cell2");
  page->focusedElement = nullptr;
  driver.Find("cell2")->name = "second";
  driver.Find("cell3")->name = "third";
  page->RestoreFocusByName();
  page->RestorePointerTargets(targets);
  EXPECT_EQ(Focus(), "cell2");
  EXPECT_EQ(page->pressedElement, driver.Find("cell3"));
  EXPECT_EQ(page->hoverElement, driver.Find("cell2"));
  EXPECT_TRUE(page->savedFocusName.IsEmpty());
  // Without a saved name nothing gets the focus.
  page->RestoreFocusByName();
  EXPECT_EQ(page->focusedElement, nullptr);
}

// ---- commands, Escape, closing, reloading ----

TEST(PageCommands, EscapeSendsCancelAndReportsItsHandledFlag) {
  PageDriver driver;
  DriverPage* page = driver.Show("pageSimple");
  EXPECT_TRUE(driver.KeyUp(27));
  EXPECT_EQ(page->received.back().name, "cancel");
  EXPECT_EQ(page->received.back().sender, page);
  page->refuse = "cancel";
  EXPECT_FALSE(driver.KeyUp(27));
  EXPECT_FALSE(driver.KeyUp(65));
  EXPECT_EQ(page->received.size(), 3u);  // load and two cancels
}

TEST(PageCommands, ClicksRaiseCommandsThatClimbToThePage) {
  PageDriver driver;
  DriverPage* page = driver.Show("pageSimple");
  ASSERT_EQ(driver.Bounds("footer"), "0 290 240 30");
  driver.Click(5, 300);
  ASSERT_EQ(page->received.back().name, "footerCommand");
  EXPECT_EQ(page->received.back().sender, driver.Find("footer"));
  // The page's own onCommand is raised by a release on the page itself.
  page->TVOZADEzarerElement::onCommand = "pageTapped";
  bool handled = false;
  page->OnMouseUp(1, 1, 0, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(page->received.back().name, "pageTapped");
  // The page's own commands go to its OnCommand; the record's result comes back.
  EXPECT_FALSE(driver.Command("custom"));
  page->onCommand = [](TestPage&, TVOZADEzarerCommand& command) { command.result = command.name == "custom"; };
  EXPECT_TRUE(driver.Command("custom"));
  EXPECT_EQ(page->received.back().name, "custom");
}

TEST(PageCommands, ClosePageMarksAndTheTickRemoves) {
  PageDriver driver;
  DriverPage* first = driver.Show("pageSimple");
  DriverPage* second = driver.Show("pageTable");
  second->ClosePage(true);
  EXPECT_TRUE(second->closed);
  EXPECT_TRUE(second->result);
  EXPECT_FALSE(second->visible);
  EXPECT_GE(driver.engine.wakeCalls, 1);
  driver.engine.Tick(100);
  EXPECT_EQ(driver.engine.GetTopPage(), first);
  first->ClosePage(false);
  EXPECT_FALSE(first->result);
  EXPECT_FALSE(first->NeedsReload());  // a closed page is never reloaded
}

TEST(PageCommands, NeedsReloadFollowsThemeLanguageScreenAndScale) {
  struct Case {
    const char* change;
    bool expected;
  } cases[] = {{"none", false},   {"scale1.5", false}, {"scale1.6", true}, {"theme", true},
               {"language", true}, {"width", true},    {"height", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    PageDriver driver;
    driver.SetScreen(240, 320, 1.0f);
    DriverPage* page = driver.Show("pageSimple");
    TVOZADEzarerConfiguration& config = driver.engine.configuration;
    const std::string change = c.change;
    if (change == "scale1.5") config.skinScale = 1.5f;
    if (change == "scale1.6") config.skinScale = 1.6f;
    if (change == "theme") config.themeName = "green";
    if (change == "language") config.language = 7;
    if (change == "width") config.screenWidth = 320;
    if (change == "height") config.screenHeight = 240;
    EXPECT_EQ(page->NeedsReload(), c.expected);
  }
  // The height counts only for the top page.
  PageDriver driver;
  DriverPage* below = driver.Show("pageSimple");
  driver.Show("pageTable");
  driver.engine.configuration.screenHeight = 300;
  EXPECT_FALSE(below->NeedsReload());
  EXPECT_TRUE(driver.Top()->NeedsReload());
}

TEST(PageCommands, ReloadBuildsThePageAgainUnlessKeptAlive) {
  PageDriver driver;
  DriverPage* page = driver.Show("pageSimple");
  // The old header is gone after the reload: its creation number, not its address (the
  // allocator may hand the same address to the new one), tells the two apart.
  const int32_t oldHeader = driver.Find("header")->uniqueId;
  page->MarkForReload();
  EXPECT_TRUE(page->reloadMark);
  driver.engine.configuration.themeName = "green";
  page->Reload();
  EXPECT_EQ(page->creations, 2);
  EXPECT_FALSE(page->reloadMark);
  EXPECT_TRUE(page->layoutPending);
  EXPECT_EQ(page->Names(), (std::vector<std::string>{"load", "load"}));
  ASSERT_NE(driver.Find("header"), nullptr);
  EXPECT_NE(driver.Find("header")->uniqueId, oldHeader);
  EXPECT_FALSE(page->NeedsReload());

  page->keepAlive = true;
  driver.engine.configuration.screenWidth = 300;
  page->Reload();
  EXPECT_EQ(page->creations, 2);
  EXPECT_EQ(page->loadScreenWidth, 300);
}

}  // namespace
