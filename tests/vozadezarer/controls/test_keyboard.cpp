// The on-screen keyboard through pages loaded by the page driver: views from the engine's
// layouts text by keyboard type, the keys of each view (case, codes, gaps, typewriter rows,
// grid sizes, UTF-8 layouts decoded to UTF-16), the view and capital keys, allowed characters
// and the focus they move, commands passed to the page, repeating keys on the virtual clock,
// attributes, bottom-key sizes and the compiled record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/ElementKeyboardBox.h"
#include "controls/ElementLabel.h"
#include "kit/PageDriver.h"

namespace {

const std::string kKeyboardSkins = std::string(ONDREL_FIXTURES) + "/controls/keyboardskins";

// The default layouts' symbols view, as UTF-8 (the inverted question mark is two bytes).
const char kSymbols[] = "!0123456789-.,;=?\xC2\xBF!\"()\\/%$#@_+";

class KeyboardPage : public ::testing::Test {
 protected:
  void SetUp() override {
    driver.SetScreen(240, 320, 1.0f);
    page = driver.Show("pageKeyboard");
    ASSERT_NE(page, nullptr);
    kbd = dynamic_cast<TVOZADEzarerElementKeyboardBox*>(driver.Find("kbd"));
    ASSERT_NE(kbd, nullptr);
    ASSERT_NE(kbd->keysBox, nullptr);
    page->received.clear();
  }

  // The character keys in order (the keys of the typewriter rows row by row); gaps as "".
  std::vector<TVOZADEzarerElement*> Keys() const {
    std::vector<TVOZADEzarerElement*> keys;
    for (int32_t i = 0; i < kbd->keysBox->childElements.Count(); i++) {
      TVOZADEzarerElement* child = kbd->keysBox->childElements.Get(i);
      if (auto* row = dynamic_cast<TVOZADEzarerElementBox*>(child)) {
        for (int32_t j = 0; j < row->childElements.Count(); j++) keys.push_back(row->childElements.Get(j));
      } else {
        keys.push_back(child);
      }
    }
    return keys;
  }
  // The labels of the keys, joined; a gap is " ".
  std::string Labels() const {
    std::string text;
    for (TVOZADEzarerElement* key : Keys()) text += key->tag == "label" ? std::string(" ") : key->label.c_str();
    return text;
  }
  TVOZADEzarerElement* Key(intptr_t code) const {
    for (TVOZADEzarerElement* key : Keys())
      if (key->tag == "button" && key->tagValue == code) return key;
    return nullptr;
  }
  // The centre of element on the screen.
  void Centre(TVOZADEzarerElement* element, int32_t& x, int32_t& y) {
    TVOZADEzarerRect rect;
    element->GetAbsoluteRect(rect);
    x = (rect.left + rect.right) / 2;
    y = (rect.top + rect.bottom) / 2;
  }
  void ClickOn(TVOZADEzarerElement* element) {
    int32_t x = 0, y = 0;
    Centre(element, x, y);
    driver.Click(x, y);
  }
  std::vector<std::string> Views() const {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < kbd->views.Count(); i++) texts.push_back(kbd->views.At(i)->c_str());
    return texts;
  }

  PageDriver driver{kKeyboardSkins};
  DriverPage* page = nullptr;
  TVOZADEzarerElementKeyboardBox* kbd = nullptr;
};

// ---- views ----

TEST_F(KeyboardPage, DefaultLayoutsKeepOneLetterLayoutByKeyboardType) {
  // Type 1 (the default) is what Create used.
  EXPECT_EQ(Views(), (std::vector<std::string>{"@QWERTYUIOP ASDFGHJKL ZXCVBNM", "#7894561230-+", kSymbols}));
  const struct {
    int32_t type;
    const char* letters;
  } cases[] = {{0, "@ABCDEFGHIJKLMNOPQRSTUVWXYZ"}, {1, "@QWERTYUIOP ASDFGHJKL ZXCVBNM"},
               {2, "@AZERTYUIOP QSDFGHJKLM WXCVBN"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    driver.engine.configuration.keyboardType = c.type;
    kbd->SetViews(driver.engine.keyboardLayouts);
    EXPECT_EQ(Views(), (std::vector<std::string>{c.letters, "#7894561230-+", kSymbols}));
  }
  // Another type keeps every letter layout.
  driver.engine.configuration.keyboardType = 7;
  kbd->SetViews(driver.engine.keyboardLayouts);
  EXPECT_EQ(kbd->views.Count(), 5);
}

TEST_F(KeyboardPage, SetViewsReordersThePlainDigitsAndClampsTheCurrentView) {
  kbd->currentView = 4;
  kbd->SetViews("#0123456789|@ABC");
  EXPECT_EQ(Views(), (std::vector<std::string>{"#7894561230-+", "@ABC"}));
  EXPECT_EQ(kbd->currentView, 1);
  kbd->SetViews("");  // one empty view: no kind, no keys
  EXPECT_EQ(kbd->views.Count(), 1);
  kbd->ShowView(0);
  EXPECT_TRUE(Keys().empty());
  EXPECT_FALSE(kbd->viewKey->visible);  // a single view needs no switch
}

TEST_F(KeyboardPage, QwertyViewIsBuiltAsThreeCentredRowsInLowerCase) {
  EXPECT_EQ(kbd->currentView, 0);
  EXPECT_EQ(Labels(), "qwertyuiopasdfghjklzxcvbnm");  // the gaps only broke the rows
  ASSERT_EQ(kbd->keysBox->childElements.Count(), 3);
  EXPECT_EQ(kbd->keysBox->layoutColumns, 1);
  EXPECT_EQ(kbd->keysBox->layoutRows, 3);
  const int32_t sizes[] = {10, 9, 7};
  for (int32_t r = 0; r < 3; r++) {
    auto* row = dynamic_cast<TVOZADEzarerElementBox*>(kbd->keysBox->childElements.Get(r));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->childElements.Count(), sizes[r]);
    EXPECT_EQ(row->layout, TVOZADEzarerBoxLayout::Table);
    EXPECT_EQ(row->layoutColumns, 10);  // the longest row
    EXPECT_EQ(row->layoutRows, 1);
    EXPECT_EQ(row->align, TVOZADEzarerElement::kCenter);
  }
  TVOZADEzarerElement* a = Key('a');
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->label.c_str(), "a");
  EXPECT_STREQ(a->onCommand.c_str(), "key97");
  EXPECT_EQ(Key('A'), nullptr);
  // The bottom row for letters; the view key names the next view (digits).
  EXPECT_STREQ(kbd->viewKey->label.c_str(), "123 ");
  EXPECT_FALSE(kbd->dotKey->visible);
  EXPECT_TRUE(kbd->spaceKey->visible);
  EXPECT_TRUE(kbd->capitalKey->visible);
  EXPECT_EQ(kbd->capitalKey->pressed, 0);
}

TEST_F(KeyboardPage, ViewKeyCyclesThroughDigitsAndSymbolsAndBack) {
  const struct {
    int32_t view;
    int32_t columns, rows;
    const char* viewLabel;
    bool capital, space, dot;
  } steps[] = {
      {1, 3, 4, "!#@", false, false, true},
      {2, 8, 4, "qwe", false, true, false},  // portrait symbols: 8 columns
      {0, 1, 3, "123 ", true, true, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.view);
    ClickOn(kbd->viewKey);
    EXPECT_EQ(kbd->currentView, s.view);
    EXPECT_EQ(kbd->keysBox->layoutColumns, s.columns);
    EXPECT_EQ(kbd->keysBox->layoutRows, s.rows);
    EXPECT_STREQ(kbd->viewKey->label.c_str(), s.viewLabel);
    EXPECT_EQ(kbd->capitalKey->visible, s.capital);
    EXPECT_EQ(kbd->spaceKey->visible, s.space);
    EXPECT_EQ(kbd->dotKey->visible, s.dot);
  }
  EXPECT_TRUE(page->received.empty());  // the view key's command is the keyboard's own
}

// A right-to-left language mirrors the page around the keyboard, never the keyboard: every
// row of every view and the bottom row keep their left-to-right order.
TEST_F(KeyboardPage, KeysKeepTheirPlacesInARightToLeftLanguage) {
  driver.engine.configuration.rightToLeft = true;
  const auto leftOf = [](TVOZADEzarerElement* a, TVOZADEzarerElement* b) {
    TVOZADEzarerRect ra, rb;
    a->GetAbsoluteRect(ra);
    b->GetAbsoluteRect(rb);
    return ra.right <= rb.left;
  };
  enum View { kLetterView, kDigitView, kSymbolView };
  const struct {
    View view;
    std::vector<char16_t> row;  // keys that stand in this order from the left
  } views[] = {
      {kLetterView, {u'q', u'w', u'e', u'p'}},
      {kLetterView, {u'a', u's', u'l'}},
      {kDigitView, {u'7', u'8', u'9'}},
      {kSymbolView, {u'(', u')'}},
  };
  for (const auto& v : views) {
    if (v.view == kLetterView)
      kbd->ShowLettersView();
    else if (v.view == kDigitView)
      kbd->ShowDigitsView();
    else
      kbd->ShowSymbolsView();
    kbd->Relayout();
    for (size_t i = 0; i + 1 < v.row.size(); i++) {
      TVOZADEzarerElement *a = Key(v.row[i]), *b = Key(v.row[i + 1]);
      ASSERT_NE(a, nullptr) << char(v.row[i]);
      ASSERT_NE(b, nullptr) << char(v.row[i + 1]);
      EXPECT_TRUE(leftOf(a, b)) << char(v.row[i]) << " left of " << char(v.row[i + 1]);
    }
    EXPECT_TRUE(leftOf(kbd->viewKey, kbd->leftKey));
    EXPECT_TRUE(leftOf(kbd->leftKey, kbd->rightKey));
    EXPECT_TRUE(leftOf(kbd->rightKey, kbd->backKey));
  }
}

TEST_F(KeyboardPage, DigitAndSymbolKeysComeFromUtf8DecodedToUtf16) {
  kbd->ShowDigitsView();
  EXPECT_EQ(Labels(), "7894561230-+");
  kbd->ShowSymbolsView();
  EXPECT_EQ(Labels(), "0123456789-.,;=?\xC2\xBF!\"()\\/%$#@_+");
  TVOZADEzarerElement* question = Key(0xBF);
  ASSERT_NE(question, nullptr);
  EXPECT_STREQ(question->onCommand.c_str(), "key191");
  kbd->ShowLettersView();
  EXPECT_EQ(kbd->currentView, 0);
}

TEST_F(KeyboardPage, LetterGridsGrowUntilEveryKeyHasACell) {
  const struct {
    const char* views;
    bool landscape;
    int32_t columns, rows;
  } cases[] = {
      {"@ABCDEFGHIJKLMNOPQRSTUVWXYZ", false, 7, 4},   // 26 keys fit 28 cells
      {"@ABCDEFGHIJKLMNOPQRSTUVWXYZ", true, 10, 3},   // 30 cells
      {"@ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", false, 8, 5},  // 29 > 28: one more column and row
      {"#0123456789ABCD", false, 4, 5},                // 13 keys in a 3 x 4 digit grid
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.views);
    driver.engine.configuration.landscape = c.landscape;
    driver.engine.configuration.keyboardType = 5;  // keep every letter layout
    kbd->SetViews(c.views);
    kbd->ShowView(0);
    EXPECT_EQ(kbd->keysBox->layoutColumns, c.columns);
    EXPECT_EQ(kbd->keysBox->layoutRows, c.rows);
  }
}

TEST_F(KeyboardPage, CapitalKeyTogglesTheCaseOfTheKeys) {
  ClickOn(kbd->capitalKey);
  EXPECT_EQ(kbd->capitalKey->pressed, 1);
  EXPECT_EQ(Labels(), "QWERTYUIOPASDFGHJKLZXCVBNM");
  ASSERT_NE(Key('A'), nullptr);
  EXPECT_STREQ(Key('A')->onCommand.c_str(), "key65");
  ClickOn(kbd->capitalKey);
  EXPECT_EQ(kbd->capitalKey->pressed, 0);
  EXPECT_EQ(Labels(), "qwertyuiopasdfghjklzxcvbnm");
  EXPECT_TRUE(page->received.empty());
}

TEST_F(KeyboardPage, ShowViewPastTheEndShowsTheFirstViewAndANegativeIndexNothing) {
  kbd->ShowDigitsView();
  kbd->ShowView(kbd->views.Count());
  EXPECT_EQ(kbd->currentView, 0);
  EXPECT_EQ(Labels(), "qwertyuiopasdfghjklzxcvbnm");
  kbd->ShowDigitsView();
  kbd->ShowView(-1);
  EXPECT_EQ(kbd->currentView, 1);
  EXPECT_EQ(Labels(), "7894561230-+");
}

TEST_F(KeyboardPage, CharactersOutsideTheBasicPlaneGetNoKey) {
  // A grinning face (U+1F600) between A and B: two UTF-16 units with no single code to send.
  driver.engine.configuration.keyboardType = 5;
  kbd->SetViews("@A\xF0\x9F\x98\x80" "B");
  kbd->ShowView(0);
  EXPECT_EQ(Labels(), "ab");
}

// ---- allowed characters ----

TEST_F(KeyboardPage, DigitsOnlyDisableEveryLetterKeyAndTheSpaceKey) {
  kbd->SetAllowedCharacters("0123456789");
  for (TVOZADEzarerElement* key : Keys()) {
    SCOPED_TRACE(key->label.c_str());
    EXPECT_FALSE(key->enabled);
  }
  EXPECT_FALSE(kbd->spaceKey->enabled);
  // The rows of the typewriter view stay enabled containers.
  for (int32_t r = 0; r < 3; r++) EXPECT_TRUE(kbd->keysBox->childElements.Get(r)->enabled);
  ClickOn(kbd->viewKey);  // digits: the same allowed text applies to the new keys
  for (TVOZADEzarerElement* key : Keys()) {
    SCOPED_TRACE(key->label.c_str());
    const bool digit = key->label[0] >= '0' && key->label[0] <= '9';
    EXPECT_EQ(key->enabled, digit);
  }
}

TEST_F(KeyboardPage, KeysAreEnabledByTheirUtf16CodeOrItsUpperCase) {
  // Lower-case l with stroke (U+0142) and o acute (U+00F3), shown lower-case.
  driver.engine.configuration.keyboardType = 5;
  kbd->SetViews("@\xC5\x81\xC3\x93");
  kbd->ShowView(0);
  ASSERT_EQ(Keys().size(), 2u);
  TVOZADEzarerElement* l = Key(0x142);
  ASSERT_NE(l, nullptr);
  EXPECT_STREQ(l->label.c_str(), "\xC5\x82");
  EXPECT_STREQ(l->onCommand.c_str(), "key322");
  const struct {
    const char* allowed;
    bool lEnabled, oEnabled;
  } cases[] = {
      {"*", true, true},
      {"\xC5\x82", true, false},            // the key's own code
      {"\xC5\x81", true, false},            // its upper case
      {"B", false, false},                  // 0x42 is only the low byte of 0x142
      {"\xC3\x93\xC5\x81", true, true},
      {"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.allowed);
    kbd->SetAllowedCharacters(c.allowed);
    EXPECT_EQ(Key(0x142)->enabled, c.lEnabled);
    EXPECT_EQ(Key(0xF3)->enabled, c.oEnabled);
    // Building the keys applies the same test.
    kbd->Refresh();
    EXPECT_EQ(Key(0x142)->enabled, c.lEnabled);
    EXPECT_EQ(Key(0xF3)->enabled, c.oEnabled);
  }
}

TEST_F(KeyboardPage, SpaceKeyFollowsSpaceUnderscoreOrStar) {
  const struct {
    const char* allowed;
    bool enabled;
  } cases[] = {{"AB", false}, {"A B", true}, {"_", true}, {"*", true}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.allowed);
    kbd->SetAllowedCharacters(c.allowed);
    EXPECT_EQ(kbd->spaceKey->enabled, c.enabled);
  }
}

TEST_F(KeyboardPage, FocusedKeyThatBecomesDisabledPassesTheFocusOn) {
  kbd->ShowDigitsView();  // 7 8 9 4 5 6 1 2 3 0 - +
  const struct {
    intptr_t focused;
    const char* allowed;
    intptr_t expected;  // 0: the page's FocusPrevious ran (no key keeps the focus)
  } cases[] = {
      {'+', "0123456789", '0'},  // the nearest enabled key before it
      {'7', "0123456789", '7'},  // still enabled: unchanged
      {'7', "+", '+'},           // nothing before it: the nearest after it
      {'5', "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.focused) + " " + c.allowed);
    kbd->SetAllowedCharacters("*");
    page->SetFocusedElement(Key(c.focused));
    ASSERT_EQ(page->focusedElement, Key(c.focused));
    kbd->SetAllowedCharacters(c.allowed);
    TVOZADEzarerElement* focus = page->focusedElement;
    if (c.expected) {
      EXPECT_EQ(focus, Key(c.expected));
    } else {
      EXPECT_TRUE(focus == nullptr || kbd->keysBox->IndexOfChild(focus) < 0);
    }
  }
}

// ---- commands ----

TEST_F(KeyboardPage, KeyCommandsReachThePageAndTheKeyboardsOwnDoNot) {
  ClickOn(Key('q'));
  ClickOn(kbd->spaceKey);
  ClickOn(kbd->backKey);
  ClickOn(kbd->leftKey);
  ClickOn(kbd->rightKey);
  ClickOn(kbd->capitalKey);
  kbd->ShowDigitsView();
  kbd->Relayout();  // the "." key was hidden until now
  ClickOn(kbd->dotKey);
  ClickOn(Key('7'));
  TVOZADEzarerCommand refresh(kbd->keysBox, "refreshkeys");
  kbd->OnCommand(refresh);
  TVOZADEzarerCommand empty(kbd->keysBox, "");
  kbd->OnCommand(empty);
  EXPECT_EQ(page->Names(),
            (std::vector<std::string>{"key113", "space", "back", "left", "right", "key46", "key55", "refreshkeys"}));
}

TEST_F(KeyboardPage, HeldKeyRepeatsAfter10And500MsThenEvery50Ms) {
  TVOZADEzarerElement* q = Key('q');
  int32_t x = 0, y = 0;
  Centre(q, x, y);
  std::vector<uint32_t> times;
  page->onCommand = [&](TestPage&, TVOZADEzarerCommand& command) {
    if (command.name == "key113") times.push_back(driver.engine.GetTicks());
  };
  for (int32_t press = 0; press < 2; press++) {
    SCOPED_TRACE(press);
    times.clear();
    const uint32_t start = driver.engine.GetTicks();
    driver.PointerDown(x, y);
    for (int32_t step = 0; step < 90; step++) driver.engine.Tick(10);  // 900 ms held
    driver.PointerUp(x, y);
    ASSERT_GE(times.size(), 5u);
    // The tick runs every 10 ms and fires once the interval has fully passed.
    EXPECT_EQ(times[0] - start, 20u);
    EXPECT_EQ(times[1] - times[0], 510u);
    for (size_t i = 2; i < times.size(); i++) EXPECT_EQ(times[i] - times[i - 1], 60u);
    EXPECT_EQ(q->timerInterval, 10u);  // "unkey" put it back for the next press
    driver.engine.Tick(100);
  }
}

TEST_F(KeyboardPage, QuickTapRaisesExactlyOneCommand) {
  TVOZADEzarerElement* q = Key('q');
  int32_t x = 0, y = 0;
  Centre(q, x, y);
  driver.PointerDown(x, y);
  driver.engine.Tick(5);
  driver.PointerUp(x, y);
  driver.engine.Tick(100);
  EXPECT_EQ(page->Names(), std::vector<std::string>{"key113"});
  EXPECT_EQ(q->timerInterval, 10u);
}

// ---- attributes, sizes, record ----

TEST(KeyboardOptions, ViewAndBackKeyAttributes) {
  PageDriver driver{kKeyboardSkins};
  driver.SetScreen(240, 320, 1.0f);
  ASSERT_NE(driver.Show("pageKeyboardOptions"), nullptr);
  auto* digits = dynamic_cast<TVOZADEzarerElementKeyboardBox*>(driver.Find("digits"));
  auto* symbols = dynamic_cast<TVOZADEzarerElementKeyboardBox*>(driver.Find("symbols"));
  ASSERT_NE(digits, nullptr);
  ASSERT_NE(symbols, nullptr);
  EXPECT_EQ(digits->currentView, 1);
  EXPECT_EQ(symbols->currentView, 2);
  EXPECT_TRUE(digits->backKey->visible);
  EXPECT_FALSE(symbols->backKey->visible);  // only "true" shows it
  EXPECT_STREQ(digits->GetAttribute("view").c_str(), "#");
  EXPECT_STREQ(digits->GetAttribute("showBackKey").c_str(), "true");
  EXPECT_STREQ(symbols->GetAttribute("showBackKey").c_str(), "false");
  EXPECT_STREQ(digits->GetAttribute("showCapitalLettersAsDefault").c_str(), "true");
  EXPECT_EQ(digits->capitalKey->pressed, 1);
  // The keyboard itself is not focusable once built; its keys are.
  EXPECT_FALSE(digits->isFocusable);
  EXPECT_TRUE(digits->viewKey->isFocusable);
  symbols->SetAttribute("view", "");  // an empty value keeps the kind
  EXPECT_STREQ(symbols->GetAttribute("view").c_str(), "!");
  symbols->SetAttribute("layout", "Horizontal");  // other names go to the box
  EXPECT_EQ(symbols->layout, TVOZADEzarerBoxLayout::Horizontal);
}

TEST_F(KeyboardPage, BottomKeysAreSizedToTheKeyGrid) {
  // Digits: 3 columns. The keys box spans the keyboard's 240 pixels; inner padding 1.
  kbd->ShowDigitsView();
  kbd->Relayout();
  const int32_t k = (kbd->keysBox->width - 3) / 3;
  EXPECT_EQ(kbd->viewKey->minimumWidth, k / 2);
  EXPECT_EQ(kbd->leftKey->minimumWidth, k / 2);
  EXPECT_EQ(kbd->rightKey->minimumWidth, (k + 1) / 2);
  EXPECT_EQ(kbd->backKey->minimumWidth, k + 1);
  EXPECT_EQ(kbd->capitalKey->minimumWidth, k);
  EXPECT_EQ(kbd->bottomRow->minimumHeight, (200 - 5) / 5 + 1);
  // Typewriter rows: one column, keys from the keyboard's width.
  kbd->ShowLettersView();
  kbd->Relayout();
  EXPECT_EQ(kbd->viewKey->minimumWidth, 240 / 10 + 1);
  EXPECT_EQ(kbd->rightKey->minimumWidth, 240 / 10 + 2);
  EXPECT_EQ(kbd->backKey->minimumWidth, (240 / 10 + 2) * 2 + 1);
  EXPECT_EQ(kbd->bottomRow->minimumHeight, (200 - 4) / 4 + 1);
  // A keyboard squeezed to nothing keeps non-negative sizes.
  kbd->SetBounds(0, 0, 0, 0);
  EXPECT_GE(kbd->viewKey->minimumWidth, 0);
  EXPECT_GE(kbd->bottomRow->minimumHeight, 0);
}

TEST_F(KeyboardPage, KeyLabelsShrinkToFitNarrowKeysAndGrowBackOnWideOnes) {
  // A large key font: on the 240-pixel keyboard the letters would not fit across their keys.
  kbd->keyTemplate.font.size = 40;
  kbd->ShowLettersView();
  const auto fits = [&](TVOZADEzarerElement* key) {
    TVOZADEzarerTextSize size;
    driver.engine.MeasureText(size, key->font, key->label, -1, 0);
    const int32_t b = key->borders[TVOZADEzarerElement::kStateNormal].width;
    return size.width <= key->width - 2 * b - key->padding.GetLeft() - key->padding.GetRight();
  };
  TVOZADEzarerTextSize wide;
  TVOZADEzarerFontStyle natural = Key('w')->font;
  natural.size = 40;
  driver.engine.MeasureText(wide, natural, "w", -1, 0);
  kbd->SetBounds(0, 100, 240, 200);
  ASSERT_GT(wide.width, Key('w')->width) << "the fixture expects keys narrower than a 40-pixel letter";
  for (TVOZADEzarerElement* key : Keys()) {
    SCOPED_TRACE(key->label.c_str());
    EXPECT_TRUE(fits(key));
    EXPECT_LE(key->font.size, 40);
  }
  EXPECT_LT(Key('w')->font.size, 40);
  EXPECT_TRUE(fits(kbd->viewKey));
  // On a keyboard wide enough the keys take their natural size again.
  kbd->SetBounds(0, 100, 2000, 400);
  EXPECT_EQ(Key('w')->font.size, 40);
  EXPECT_TRUE(fits(Key('w')));
}

TEST_F(KeyboardPage, CompiledPageKeepsTheOptionsButNotTheKeys) {
  kbd->showBackKey = false;
  kbd->view = '#';
  const std::vector<char> bytes = PageDriver::Compile(*page);
  EXPECT_EQ(kbd->childElements.Count(), 2);  // the keys are still there after the save
  DriverPage* again = driver.Show("pageKeyboard", &bytes);
  ASSERT_NE(again, nullptr);
  auto* copy = dynamic_cast<TVOZADEzarerElementKeyboardBox*>(again->FindById("kbd", false));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, kbd);
  EXPECT_FALSE(copy->showBackKey);
  EXPECT_EQ(copy->view, '#');
  EXPECT_FALSE(copy->showCapitalLettersAsDefault);
  EXPECT_EQ(copy->currentView, 1);
  // Exactly the children that Create builds: the keys box and the bottom row.
  ASSERT_EQ(copy->childElements.Count(), 2);
  EXPECT_EQ(copy->keysBox->childElements.Count(), 12);
  EXPECT_EQ(copy->bottomRow->childElements.Count(), 7);
  EXPECT_FALSE(copy->backKey->visible);
  EXPECT_EQ(copy->width, 240);
}

TEST(KeyboardFixedScale, BuildsNoKeys) {
  PageDriver driver{kKeyboardSkins};
  driver.SetScreen(240, 320, 1.0f);
  driver.engine.fixedScale = true;
  ASSERT_NE(driver.Show("pageKeyboard"), nullptr);
  auto* kbd = dynamic_cast<TVOZADEzarerElementKeyboardBox*>(driver.Find("kbd"));
  ASSERT_NE(kbd, nullptr);
  EXPECT_EQ(kbd->keysBox, nullptr);
  EXPECT_EQ(kbd->childElements.Count(), 0);
  kbd->ShowView(0);
  kbd->SetAllowedCharacters("1");
  kbd->Refresh();
  TVOZADEzarerCommand command(kbd, "changeview");
  kbd->OnCommand(command);
  EXPECT_STREQ(kbd->allowedCharacters.c_str(), "1");
}

}  // namespace
