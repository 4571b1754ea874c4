// The text box through a page loaded by the page driver, on a text renderer of fixed metrics
// (every byte 5 pixels wide at font size 10): typing and its filters, surrogate pairs,
// cursor moves and word steps, selection, Backspace and Delete on multi-byte text, the
// clipboard, numeric Up/Down, overwrite mode, focus and its commands, masking, scrolling of
// long texts, attributes and the compiled record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/ElementTextBox.h"
#include "RecordingDC.h"
#include "kit/test_label_kit.h"

namespace {

constexpr int32_t kTextboxBack = 8, kTextboxEnd = 35, kTextboxHome = 36, kTextboxLeft = 37, kUp = 38, kTextboxRight = 39, kDelete = 46;
constexpr int32_t kShift = 16, kCtrl = 17;

class TextBoxDriver : public PageDriver {
 public:
  TextBoxDriver() : PageDriver(std::string(ONDREL_FIXTURES) + "/controls/textboxskins") {
    engine.fontManager.Clear();
    renderer = new BlockRenderer("Block");
    renderer->owner = &engine.fontManager;
    engine.fontManager.renderers.Add(renderer);
    TVOZADEzarerFontManager::activeFaceName = "Block";
  }
  ~TextBoxDriver() { TVOZADEzarerFontManager::activeFaceName = ""; }
  BlockRenderer* renderer;  // owned by the engine's font manager
};

class TextBoxPage : public ::testing::Test {
 protected:
  void SetUp() override {
    driver.SetScreen(320, 240, 1.0f);
    page = driver.Show("pageTextBoxes");
    ASSERT_NE(page, nullptr);
    text = Box("text");
    ASSERT_NE(text, nullptr);
    page->received.clear();
  }
  TVOZADEzarerElementTextBox* Box(const char* id) {
    return dynamic_cast<TVOZADEzarerElementTextBox*>(driver.Find(id));
  }
  // Focuses box and types the UTF-16 units of s into the page's focused element, as the
  // keys manager delivers characters.
  void Type(TVOZADEzarerElementTextBox* box, const std::u16string& s) {
    if (page->focusedElement != box) page->SetFocusedElement(box);
    for (char16_t c : s) Char(c);
  }
  void Char(int32_t c) {
    bool handled = false, handled2 = false;
    page->focusedElement->OnChar(c, handled, handled2, 0);
  }
  // A key pressed while Ctrl and / or Shift are held (the states the keys manager keeps).
  void Held(bool ctrl, bool shift, int32_t key) {
    driver.engine.keysManager.ctrlHeld = ctrl;
    driver.engine.keysManager.shiftHeld = shift;
    driver.Key(key);
    driver.engine.keysManager.ctrlHeld = false;
    driver.engine.keysManager.shiftHeld = false;
  }
  void Chord(int32_t modifier, int32_t key) { Held(modifier == kCtrl, modifier == kShift, key); }
  void CtrlShift(int32_t key) { Held(true, true, key); }
  int Count(const char* name) const {
    int n = 0;
    for (const auto& r : page->received) n += r.name == name;
    return n;
  }

  TextBoxDriver driver;
  DriverPage* page = nullptr;
  TVOZADEzarerElementTextBox* text = nullptr;
};

// ---- typing ----

TEST_F(TextBoxPage, TypingInsertsAtTheCursorAndRaisesTheValueChange) {
  Type(text, u"hello");
  EXPECT_EQ(text->value, "hello");
  EXPECT_EQ(text->cursorPos, 5);
  EXPECT_TRUE(text->modified && text->userEdited);
  EXPECT_EQ(Count("changed"), 5);
  driver.Key(kTextboxHome);
  Type(text, u"> ");
  EXPECT_EQ(text->value, "> hello");
  EXPECT_EQ(text->cursorPos, 2);
  // Two-byte and three-byte characters go in as UTF-8.
  driver.Key(kTextboxEnd);
  Type(text, u"\u00e9\u20ac");
  EXPECT_EQ(text->value, "> hello\xc3\xa9\xe2\x82\xac");
  EXPECT_EQ(text->cursorPos, 12);
}

TEST_F(TextBoxPage, ControlCodesBelowThirtyAreRefusedInTextMode) {
  const struct {
    char16_t code;
    bool accepted;
  } cases[] = {{1, false}, {9, false}, {29, false}, {30, true}, {31, true}, {32, true}, {u'A', true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    text->value = "";
    text->cursorPos = 0;
    Type(text, std::u16string(1, c.code));
    EXPECT_EQ(text->value.Strlen(), c.accepted ? 1 : 0);
  }
}

TEST_F(TextBoxPage, NumericModeFiltersCharacters) {
  auto* number = Box("number");
  const struct {
    const char* start;
    int32_t cursor;
    char16_t typed;
    const char* rejected;
    const char* expected;
  } cases[] = {
      {"1,5", 3, u'.', "", "1,5"},   {"1,5", 3, u',', "", "1,5"},  {"15", 2, u'.', "", "15."},
      {"15", 0, u'-', "", "-15"},    {"15", 1, u'-', "", "15"},    {"15", 0, u'-', "-", "15"},
      {"15", 0, u'+', "", "+15"},    {"15", 2, u'+', "", "15"},    {"15", 2, u'a', "", "15"},
      {"15", 2, u'7', "", "157"},
  };
  page->SetFocusedElement(number);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " + " + static_cast<char>(c.typed));
    number->value = c.start;
    number->cursorPos = c.cursor;
    number->SetRejectedCharacters(c.rejected);
    Char(c.typed);
    EXPECT_EQ(number->value, c.expected);
  }
}

// A numeric box that takes every character leaves the whole text to its page to take or
// refuse: nothing typed is dropped to make another number.
TEST_F(TextBoxPage, ANumericBoxThatTakesEveryCharacterDropsNone) {
  auto* number = Box("number");
  number->takesEveryCharacter = true;
  number->value = "";
  number->cursorPos = 0;
  Type(number, u"\u6F22\u5B573.5e9,1-");
  EXPECT_EQ(number->value, "\xE6\xBC\xA2\xE5\xAD\x97" "3.5e9,1-");
  Type(number, u"\xD83D\xDE00");  // a character outside the basic plane, in two units
  EXPECT_EQ(number->value, "\xE6\xBC\xA2\xE5\xAD\x97" "3.5e9,1-\xF0\x9F\x98\x80");
}

// A refused text (its page marks the box) stays readable while the user corrects it: white on
// the error background, the focus colour on the focus background.
TEST_F(TextBoxPage, ARefusedTextStaysReadableWhileFocused) {
  text->value = "31/02";
  text->showError = true;
  for (bool focused : {false, true}) {
    SCOPED_TRACE(focused ? "focused" : "not focused");
    page->SetFocusedElement(focused ? static_cast<TVOZADEzarerElement*>(text) : nullptr);
    driver.renderer->draws.clear();
    RecordingDC dc;
    text->Paint(&dc, 0, 0);
    ASSERT_FALSE(driver.renderer->draws.empty());
    const TColorIG expected = focused ? text->foregrounds[TVOZADEzarerElement::kStateFocus] : TColorIG(0xFFFFFFu);
    EXPECT_EQ(static_cast<uint32_t>(driver.renderer->draws[0].colour), static_cast<uint32_t>(expected));
  }
}

// A number is written left to right in a right-to-left language too: typing, Backspace,
// Delete, the arrows and a tap work in the order it is read, in an insert box and in a
// fixed-width overwrite box, as in a left-to-right one.
TEST_F(TextBoxPage, RightToLeftSkinEditsANumberInTheOrderItIsRead) {
  driver.engine.configuration.rightToLeft = true;
  const struct {
    const char* box;
    const char* start;
    int32_t cursor;
    std::vector<int32_t> keys;  // pressed before typing
    std::u16string typed;
    const char* expected;
    int32_t cursorAfter;
  } cases[] = {
      {"number", "", 0, {}, u"12", "12", 2},
      {"number", "", 0, {}, u"123", "123", 3},
      {"number", "12", 2, {}, u"3", "123", 3},
      {"number", "123", 3, {kTextboxBack}, u"9", "129", 3},
      {"number", "123", 3, {kTextboxLeft, kTextboxBack}, u"", "13", 1},
      {"number", "123", 3, {kTextboxHome, kDelete}, u"", "23", 0},
      {"number", "1", 1, {kTextboxLeft}, u"5", "51", 1},
      {"number", "1,5", 3, {kTextboxLeft, kTextboxLeft, kTextboxRight}, u"0", "1,05", 3},
      {"digits", "46", 0, {}, u"9", "96", 1},
      {"digits", "46", 0, {}, u"95", "95", 1},
      {"digits", "46", 0, {kTextboxRight}, u"0", "40", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " " + c.start + " cursor " + std::to_string(c.cursor));
    auto* box = Box(c.box);
    page->SetFocusedElement(box);
    box->value = c.start;
    box->cursorPos = c.cursor;
    box->selectionStart = -1;
    for (int32_t key : c.keys) driver.Key(key);
    for (char16_t ch : c.typed) Char(ch);
    EXPECT_EQ(box->value, c.expected);
    EXPECT_EQ(box->cursorPos, c.cursorAfter);
  }
  // A tap on the "3" of "123", drawn against the right end (content 1..103, 5 pixels a byte),
  // puts the caret before it.
  auto* number = Box("number");
  number->value = "123";
  number->firstVisibleChar = 0;
  EXPECT_EQ(number->CharIndexAt(103 - 15 + 12), 2);
  driver.engine.configuration.rightToLeft = false;
}

// The block caret of an overwrite box shows the digit it stands on, where that digit is drawn.
TEST_F(TextBoxPage, RightToLeftOverwriteCaretShowsTheDigitUnderIt) {
  driver.engine.configuration.rightToLeft = true;
  auto* digits = Box("digits");
  page->SetFocusedElement(digits);
  digits->value = "46";
  for (int32_t cursor : {0, 1}) {
    SCOPED_TRACE(cursor);
    digits->cursorPos = cursor;
    driver.renderer->draws.clear();
    RecordingDC dc;
    digits->Paint(&dc, 0, 0);
    ASSERT_EQ(driver.renderer->draws.size(), 2u);
    const auto& number = driver.renderer->draws[0];
    const auto& block = driver.renderer->draws[1];
    EXPECT_EQ(number.text, "46");
    EXPECT_EQ(block.text, cursor == 0 ? "4" : "6");
    // Where a draw's text starts: against the rectangle's right edge or its left one.
    const auto drawnLeft = [](const BlockRenderer::Draw& d) {
      return (d.flags & kTextRight) ? d.rect.right - 5 * static_cast<int32_t>(d.text.size()) : d.rect.left;
    };
    // The number ends at the right edge; the block stands on its digit.
    EXPECT_EQ(drawnLeft(number), 103 - 10);
    EXPECT_EQ(drawnLeft(block), 103 - 10 + 5 * cursor);
  }
  driver.engine.configuration.rightToLeft = false;
}

// Right to left, the sign of a number stays in front of its digits whichever way it is
// typed: the value reads as the number shown ("-5", never "5-").
TEST_F(TextBoxPage, RightToLeftSkinKeepsTheSignWithItsNumber) {
  auto* number = Box("number");
  page->SetFocusedElement(number);
  driver.engine.configuration.rightToLeft = true;
  const struct {
    const char* start;
    int32_t cursor;  // from the right end
    std::u16string typed;
    const char* rejected;
    const char* expected;
  } cases[] = {
      {"", 0, u"-5", "", "-5"},     {"", 0, u"5-", "", "-5"},     {"5", 0, u"-", "", "-5"},
      {"12", 2, u"-", "", "-12"},   {"12", 0, u"+", "", "+12"},   {"-5", 0, u"-", "", "-5"},
      {"12", 1, u"-", "", "12"},    {"5", 0, u"-", "-", "5"},     {"", 0, u"-12", "", "-12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " cursor " + std::to_string(c.cursor));
    number->value = c.start;
    number->cursorPos = c.cursor;
    number->selectionStart = -1;
    number->SetRejectedCharacters(c.rejected);
    for (char16_t ch : c.typed) Char(ch);
    EXPECT_EQ(number->value, c.expected);
  }
  number->SetRejectedCharacters("");
  driver.engine.configuration.rightToLeft = false;
}

TEST_F(TextBoxPage, MaximumLengthRefusesTypingUnlessOverwriting) {
  auto* limited = Box("limited");
  Type(limited, u"12345");
  EXPECT_EQ(limited->value, "1234");
  // A character of several bytes must fit whole.
  limited->value = "abc";
  limited->cursorPos = 3;
  Type(limited, u"\u00e9");
  EXPECT_EQ(limited->value, "abc");

  auto* fixed = Box("fixed");
  fixed->value = "1234";
  page->SetFocusedElement(fixed);
  EXPECT_EQ(fixed->cursorPos, 0);  // overwrite keeps the cursor where it was on focus
  Type(fixed, u"98765");
  EXPECT_EQ(fixed->value, "9875");
  EXPECT_EQ(fixed->cursorPos, 3);
  // Right at the last place of a full field goes on to the parent; the cursor stays.
  driver.Key(kTextboxRight);
  EXPECT_EQ(fixed->cursorPos, 3);
}

TEST_F(TextBoxPage, OverwriteReplacesWholeCharacters) {
  auto* fixed = Box("fixed");
  fixed->value = "\xc3\xa9" "bc";  // "ébc"
  page->SetFocusedElement(fixed);
  fixed->cursorPos = 0;
  Type(fixed, u"x");
  EXPECT_EQ(fixed->value, "xbc");  // both bytes of the first letter replaced
  EXPECT_EQ(fixed->cursorPos, 1);
}

// ---- surrogate pairs and bad input ----

TEST_F(TextBoxPage, EmojiTypedAsSurrogatePairAndLoneSurrogatesRefused) {
  Type(text, u"a\U0001F600b");
  EXPECT_EQ(text->value, "a\xf0\x9f\x98\x80" "b");
  EXPECT_EQ(text->cursorPos, 6);
  // A low surrogate alone, and a high surrogate followed by a plain character.
  Type(text, std::u16string(1, char16_t(0xDE00)));
  Type(text, std::u16string{char16_t(0xD83D), u'c'});
  EXPECT_EQ(text->value, "a\xf0\x9f\x98\x80" "bc");
  // Backspace removes all four bytes of the emoji; Left steps over them.
  text->cursorPos = 5;
  driver.Key(kTextboxLeft);
  EXPECT_EQ(text->cursorPos, 1);
  text->cursorPos = 5;
  driver.Key(kTextboxBack);
  EXPECT_EQ(text->value, "abc");
  EXPECT_EQ(text->cursorPos, 1);
  // Numeric boxes refuse it.
  auto* number = Box("number");
  Type(number, u"\U0001F600");
  EXPECT_EQ(number->value, "");
}

TEST_F(TextBoxPage, InvalidUtf8PastedDoesNotBreakTheSteps) {
  driver.engine.clipboard = "a\xc3\x80\x80\xff";
  page->SetFocusedElement(text);
  Chord(kCtrl, 'V');
  EXPECT_EQ(text->value, "a\xc3\x80\x80\xff");
  EXPECT_EQ(text->cursorPos, 5);
  for (int i = 0; i < 6; i++) driver.Key(kTextboxLeft);
  EXPECT_EQ(text->cursorPos, 0);
  for (int i = 0; i < 6; i++) driver.Key(kDelete);
  EXPECT_EQ(text->value, "");
  driver.Paint();
}

// ---- cursor, selection and deletion ----

TEST_F(TextBoxPage, BackspaceAndLeftOnMultiByteText) {
  text->value = "a\xc3\xa9" "b";  // 4 bytes
  page->SetFocusedElement(text);
  EXPECT_EQ(text->cursorPos, 4);
  driver.Key(kTextboxLeft);
  EXPECT_EQ(text->cursorPos, 3);
  driver.Key(kTextboxLeft);
  EXPECT_EQ(text->cursorPos, 1);
  driver.Key(kTextboxRight);
  EXPECT_EQ(text->cursorPos, 3);
  driver.Key(kTextboxEnd);
  driver.Key(kTextboxBack);
  EXPECT_EQ(text->value, "a\xc3\xa9");
  driver.Key(kTextboxBack);
  EXPECT_EQ(text->value, "a");
  // Delete removes the character at the cursor with its continuation bytes.
  text->value = "\xc3\xa9z";
  driver.Key(kTextboxHome);
  driver.Key(kDelete);
  EXPECT_EQ(text->value, "z");
  EXPECT_EQ(text->cursorPos, 0);
  // At the ends nothing is removed and nothing breaks.
  driver.Key(kTextboxBack);
  driver.Key(kTextboxEnd);
  driver.Key(kDelete);
  EXPECT_EQ(text->value, "z");
}

TEST_F(TextBoxPage, WordStepsWithCtrlAndSelectionWithShift) {
  text->value = "hello world";
  page->SetFocusedElement(text);
  Chord(kCtrl, kTextboxLeft);
  EXPECT_EQ(text->cursorPos, 6);
  EXPECT_EQ(text->selectionStart, -1);
  Chord(kCtrl, kTextboxLeft);
  EXPECT_EQ(text->cursorPos, 0);
  Chord(kCtrl, kTextboxRight);
  EXPECT_EQ(text->cursorPos, 6);
  driver.Key(kTextboxEnd);
  CtrlShift(kTextboxLeft);
  EXPECT_EQ(text->GetSelectedText(), "world");
  // Shift alone extends by characters; a plain move drops the selection.
  Chord(kShift, kTextboxLeft);
  EXPECT_EQ(text->GetSelectedText(), " world");
  driver.Key(kTextboxRight);
  EXPECT_EQ(text->selectionStart, -1);
  // Typing replaces a selection.
  text->SelectAll();
  Type(text, u"x");
  EXPECT_EQ(text->value, "x");
}

// ---- clipboard ----

TEST_F(TextBoxPage, ClipboardCopyCutAndPaste) {
  text->value = "one two";
  page->SetFocusedElement(text);
  CtrlShift(kTextboxLeft);
  Chord(kCtrl, 'C');
  EXPECT_EQ(driver.engine.clipboard, "two");
  EXPECT_EQ(text->value, "one two");
  // Cut copies before deleting.
  driver.engine.clipboard = "";
  Chord(kCtrl, 'X');
  EXPECT_EQ(driver.engine.clipboard, "two");
  EXPECT_EQ(text->value, "one ");
  EXPECT_EQ(text->cursorPos, 4);
  // Paste inserts at the cursor without the length filter; an emoji comes in whole.
  driver.engine.clipboard = "\xf0\x9f\x98\x80!";
  driver.Key(kTextboxHome);
  Chord(kCtrl, 'V');
  EXPECT_EQ(text->value, "\xf0\x9f\x98\x80!one ");
  EXPECT_EQ(text->cursorPos, 5);
  auto* limited = Box("limited");
  driver.engine.clipboard = "123456";
  page->SetFocusedElement(limited);
  Chord(kCtrl, 'V');
  EXPECT_EQ(limited->value, "123456");
}

// ---- numbers ----

TEST_F(TextBoxPage, UpDownStepTheNumberPaddedInOverwriteMode) {
  auto* counter = Box("counter");
  counter->value = "09";
  page->SetFocusedElement(counter);
  driver.Key(kUp);
  EXPECT_EQ(counter->value, "010");
  driver.Key(40);
  driver.Key(40);
  EXPECT_EQ(counter->value, "008");
  // Without the option the key is the page's.
  text->value = "5";
  page->SetFocusedElement(text);
  driver.Key(kUp);
  EXPECT_EQ(text->value, "5");
}

// ---- focus and commands ----

TEST_F(TextBoxPage, FocusLossRaisesTheCommandOnceUnlessSwitchedOff) {
  auto* go = driver.Find("goButton");
  Type(text, u"ab");
  EXPECT_EQ(page->textInputElement, text);
  EXPECT_TRUE(text->textInput);
  page->SetFocusedElement(go);
  EXPECT_EQ(Count("textCommand"), 1);
  EXPECT_FALSE(text->textInput);
  EXPECT_EQ(page->textInputElement, text);
  page->SetFocusedElement(text);
  page->SetFocusedElement(go);
  EXPECT_EQ(Count("textCommand"), 1);
  text->noCommandOnFocusLoss = true;
  Type(text, u"c");
  page->SetFocusedElement(go);
  EXPECT_EQ(Count("textCommand"), 1);
  // Enter with a hardware keyboard raises the command and clears the modified mark.
  page->received.clear();
  Type(text, u"d\r");
  EXPECT_EQ(Count("textCommand"), 1);
  EXPECT_FALSE(text->modified);
}

TEST_F(TextBoxPage, PageTextInputElementClearedByCreateAndDestructor) {
  page->SetFocusedElement(text);
  EXPECT_EQ(page->textInputElement, text);
  auto* other = new TVOZADEzarerElementTextBox();
  other->Create(&driver.engine, page, page, nullptr, nullptr);
  EXPECT_EQ(page->textInputElement, nullptr);
  page->textInputElement = other;
  delete other;
  EXPECT_EQ(page->textInputElement, nullptr);
}

TEST_F(TextBoxPage, TapPlacesTheCursorAndDragSelects) {
  text->value = "abcdefgh";
  // Content starts at x 1 (padding); each byte is 5 pixels wide.
  driver.Click(1 + 12, 10);
  EXPECT_EQ(page->focusedElement, text);
  EXPECT_TRUE(text->textInput);
  driver.Click(1 + 12, 10);
  EXPECT_EQ(text->cursorPos, 2);
  bool handled = false;
  text->OnMouseDown(1, 10, 0, 0);
  text->OnMouseMove(27, 10, 0, handled, 0);
  text->OnMouseUp(27, 10, 0, handled);
  EXPECT_EQ(text->GetSelectedText(), "abcde");  // the index before the first prefix reaching x
}

TEST_F(TextBoxPage, DisabledBoxIgnoresTypingAndKeys) {
  auto* off = Box("off");
  off->OnGotFocus();
  bool handled = false, handled2 = false;
  off->OnChar(u'x', handled, handled2, 0);
  off->OnKeyDown(kTextboxBack, handled, handled2);
  EXPECT_EQ(off->value, "fixed");
  EXPECT_FALSE(off->userEdited);
}

// ---- painting ----

TEST_F(TextBoxPage, AsterisksShowTheLastTypedCharacterUntilTheBlink) {
  auto* secret = Box("secret");
  Type(secret, u"abc");
  driver.renderer->draws.clear();
  RecordingDC dc;
  secret->Paint(&dc, 0, 0);
  ASSERT_FALSE(driver.renderer->draws.empty());
  EXPECT_EQ(driver.renderer->draws[0].text, "**c");
  EXPECT_EQ(secret->value, "abc");
  secret->OnTimer();  // the cursor hides: the last character is masked again
  driver.renderer->draws.clear();
  secret->Paint(&dc, 0, 0);
  EXPECT_EQ(driver.renderer->draws[0].text, "***");
}

TEST_F(TextBoxPage, LongTextsScrollToKeepTheCursorVisible) {
  // 100 pixels of room: 20 bytes.
  page->SetFocusedElement(text);
  text->InsertText(std::string(30, 'x').c_str());
  EXPECT_EQ(text->cursorPos, 30);
  EXPECT_EQ(text->firstVisibleChar, 11);  // a tail exactly as wide as the room moves one on
  driver.Key(kTextboxHome);
  EXPECT_EQ(text->firstVisibleChar, 0);
  // A huge text and an empty one.
  text->value = "";
  text->cursorPos = 0;
  text->InsertText(std::string(200000, 'y').c_str());
  EXPECT_EQ(text->firstVisibleChar, 200000 - 19);
  EXPECT_EQ(text->CharIndexAt(50), 200000 - 19 + 9);
  driver.Paint();
  text->value = "";
  text->EnsureCursorVisible();
  EXPECT_EQ(text->cursorPos, 0);
  EXPECT_EQ(text->firstVisibleChar, 0);
}

// ---- attributes and record ----

// Every attribute of the text box, set on a loose box in turn and read back.
TEST_F(TextBoxPage, EveryAttributeReadsBack) {
  TVOZADEzarerElementTextBox loose;
  const struct {
    const char* name;
    const char* value;
    const char* readBack;
  } cases[] = {
      {"showVirtualKeyboardOnlyOnClick", "true", "true"},
      {"showVirtualKeyboard", "true", "true"},
      {"showVirtualKeyboard", nullptr, "false"},
      {"onlyAllowAppend", "true", "true"},
      {"onlyAcceptKeyCharNumbers", "true", "true"},
      {"overwriteSimple", "true", "true"},
      {"overwrite", "on", "false"},
      {"alwaysShowCursor", "true", "true"},
      {"useUpDownKeysToUpdateNumericValue", "true", "true"},
      {"showAsteriscs", "true", "true"},
      {"value", "  42 ", "  42 "},
      {"value", nullptr, ""},
      {"onCommandValueChanged", "changed", "changed"},
      {"onCommandCursorChanged", "moved", "moved"},
      {"maxLength", "12", "12"},
      {"maxLength", "-", "0"},
      {"label", "Name", "Name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + (c.value ? c.value : "(null)"));
    loose.SetAttribute(c.name, c.value);
    EXPECT_STREQ(loose.GetAttribute(c.name).c_str(), c.readBack);
  }
}

TEST_F(TextBoxPage, AttributesAndCompiledRecordRoundTrip) {
  auto* counter = Box("counter");
  EXPECT_EQ(counter->GetAttribute("overwrite"), "true");
  EXPECT_EQ(counter->GetAttribute("maxLength"), "3");
  EXPECT_EQ(counter->GetAttribute("showAsteriscs"), "false");
  counter->SetAttribute("value", "42");
  counter->SetAttribute("onCommandCursorChanged", "moved");
  counter->SetAttribute("alwaysShowCursor", "yes");
  EXPECT_EQ(counter->GetAttribute("alwaysShowCursor"), "false");
  const std::vector<char> bytes = PageDriver::Compile(*page);
  driver.Show("pageTextBoxes", &bytes);
  auto* copy = Box("counter");
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, counter);
  EXPECT_EQ(copy->value, "42");
  EXPECT_EQ(copy->maxLength, 3);
  EXPECT_TRUE(copy->overwrite && copy->useUpDownKeysToUpdateNumericValue);
  EXPECT_EQ(copy->onCommandCursorChanged, "moved");
  EXPECT_EQ(copy->timerInterval, 750u);
  TVOZADEzarerElementTextBox clone;
  clone.CopyFrom(copy);
  EXPECT_TRUE(clone.overwrite);
  EXPECT_EQ(clone.maxLength, 3);
  EXPECT_EQ(clone.value, "");  // the value is not copied
}

}  // namespace
