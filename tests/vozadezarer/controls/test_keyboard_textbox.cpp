// The on-screen keyboard typing into a text box through its page, the way input pages apply
// the keys: "key" and a code becomes a character of the text box, "space" the character 32,
// "back", "left" and "right" a press and release of Backspace, Left and Right; the page then
// sends "refreshkeys" to the keyboard, which passes it back up, and the page enables the keys
// for the new text. Keys are tapped on the screen through the engine's pointer routing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "controls/ElementKeyboardBox.h"
#include "controls/ElementTextBox.h"
#include "kit/PageDriver.h"

namespace {

const std::string kKeyboardTextboxSkins = std::string(ONDREL_FIXTURES) + "/controls/kbtextskins";

constexpr int32_t kBack = 8, kLeft = 37, kRight = 39;

// An input page: a text box fed by an on-screen keyboard. `allowedFor` gives the characters
// the page accepts after a text ("*" for all).
class InputPage : public DriverPage {
 public:
  explicit InputPage(TVOZADEzarer* engine_) : DriverPage(engine_, "pageInput") {}

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override {
    DriverPage::Create(engine_, page_, parent_, node, stream);
    input = dynamic_cast<TVOZADEzarerElementTextBox*>(FindById("input", false));
    keyboard = dynamic_cast<TVOZADEzarerElementKeyboardBox*>(FindById("kbd", false));
  }

  void OnCommand(TVOZADEzarerCommand& command) override {
    DriverPage::OnCommand(command);  // recorded
    if (!input || !keyboard) return;
    const DString& name = command.name;
    if (name == "refreshkeys") {
      keyboard->SetAllowedCharacters(DString(allowedFor(input->value).c_str()));
      return;
    }
    bool handled = false, handled2 = false;
    if (name.strncmp("key", 3) == 0 && IsCode(name.c_str() + 3)) {
      input->OnChar(std::atoi(name.c_str() + 3), handled, handled2, 0);
    } else if (name == "space") {
      input->OnChar(32, handled, handled2, 0);
    } else if (name == "back") {
      Press(kBack);
    } else if (name == "left") {
      Press(kLeft);
    } else if (name == "right") {
      Press(kRight);
    } else {
      return;
    }
    RefreshKeys();
  }

  // Sends "refreshkeys" to the keyboard (it comes back to OnCommand through the keyboard).
  void RefreshKeys() {
    TVOZADEzarerCommand refresh(this, "refreshkeys");
    keyboard->OnCommand(refresh);
  }

  TVOZADEzarerElementTextBox* input = nullptr;
  TVOZADEzarerElementKeyboardBox* keyboard = nullptr;
  std::function<std::string(const DString&)> allowedFor = [](const DString&) { return std::string("*"); };

 private:
  static bool IsCode(const char* digits) {
    if (!*digits) return false;
    for (; *digits; digits++)
      if (*digits < '0' || *digits > '9') return false;
    return true;
  }
  void Press(int32_t key) {
    bool handled = false, handled2 = false;
    input->OnKeyDown(key, handled, handled2);
    handled = false;
    input->OnKeyUp(key, handled, 0);
  }
};

// The UTF-16 code of a UTF-8 character of one to three bytes.
int32_t Code(const std::string& utf8) {
  const auto b = [&](size_t i) { return static_cast<int32_t>(static_cast<unsigned char>(utf8[i])); };
  if (utf8.size() == 1) return b(0);
  if (utf8.size() == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
  return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
}

class KeyboardTextBox : public ::testing::Test {
 protected:
  void SetUp() override {
    driver.SetScreen(240, 320, 1.0f);
    page = new InputPage(&driver.engine);
    page->openerOwned = true;
    driver.engine.ShowPage(page);
    page->Layout();
    ASSERT_NE(page->input, nullptr);
    ASSERT_NE(page->keyboard, nullptr);
    ASSERT_NE(page->keyboard->keysBox, nullptr);
    input = page->input;
    kbd = page->keyboard;
    page->SetFocusedElement(input);
    page->received.clear();
  }
  void TearDown() override {
    // The stack never owns opener-owned pages; take it off before the driver goes.
    const int32_t index = driver.engine.pages.Find(page);
    if (index >= 0) driver.engine.pages.Remove(index);
    delete page;
  }

  // The character keys in order (the typewriter rows row by row), gaps excluded.
  std::vector<TVOZADEzarerElement*> Keys() const {
    std::vector<TVOZADEzarerElement*> keys;
    const auto add = [&](TVOZADEzarerElement* e) {
      if (e->tag == "button") keys.push_back(e);
    };
    for (int32_t i = 0; i < kbd->keysBox->childElements.Count(); i++) {
      TVOZADEzarerElement* child = kbd->keysBox->childElements.Get(i);
      if (auto* row = dynamic_cast<TVOZADEzarerElementBox*>(child)) {
        for (int32_t j = 0; j < row->childElements.Count(); j++) add(row->childElements.Get(j));
      } else {
        add(child);
      }
    }
    return keys;
  }
  TVOZADEzarerElement* Key(intptr_t code) const {
    for (TVOZADEzarerElement* key : Keys())
      if (key->tagValue == code) return key;
    return nullptr;
  }
  // The labels of the enabled character keys, in order.
  std::string EnabledKeys() const {
    std::string labels;
    for (TVOZADEzarerElement* key : Keys())
      if (key->enabled) labels += key->label.c_str();
    return labels;
  }
  // A tap in the middle of element, then time for the key's timer to settle.
  void Tap(TVOZADEzarerElement* element) {
    TVOZADEzarerRect rect;
    element->GetAbsoluteRect(rect);
    const int32_t x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
    driver.Click(x, y);
    driver.engine.Tick(100);
  }
  // Taps the keys of a script: tokens separated by spaces, each a character key (UTF-8) or
  // one of [view] [capital] [.] [space] [back] [left] [right].
  void Play(const std::string& script) {
    std::istringstream tokens(script);
    std::string token;
    while (tokens >> token) {
      SCOPED_TRACE(token);
      TVOZADEzarerElement* key = nullptr;
      if (token == "[view]") key = kbd->viewKey;
      else if (token == "[capital]") key = kbd->capitalKey;
      else if (token == "[.]") key = kbd->dotKey;
      else if (token == "[space]") key = kbd->spaceKey;
      else if (token == "[back]") key = kbd->backKey;
      else if (token == "[left]") key = kbd->leftKey;
      else if (token == "[right]") key = kbd->rightKey;
      else key = Key(Code(token));
      ASSERT_NE(key, nullptr);
      ASSERT_TRUE(key->visible);
      Tap(key);
    }
  }

  PageDriver driver{kKeyboardTextboxSkins};
  InputPage* page = nullptr;
  TVOZADEzarerElementTextBox* input = nullptr;
  TVOZADEzarerElementKeyboardBox* kbd = nullptr;
};

TEST_F(KeyboardTextBox, TappedKeysEditTheText) {
  const struct {
    const char* views;  // nullptr: the engine's default layouts
    const char* script;
    const char* value;
    int32_t cursor;
  } cases[] = {
      {nullptr, "h e l l o", "hello", 5},
      {nullptr, "[capital] H [capital] i", "Hi", 2},
      {nullptr, "[view] 7 4 [.] 1 - +", "74.1-+", 6},  // the digit grid and the "." key
      {nullptr, "a [space] b [space]", "a b ", 4},
      {nullptr, "[back]", "", 0},
      {nullptr, "a b c [left] [left] x [right]", "axbc", 3},
      {nullptr, "a [left] [left] [right] [right]", "a", 1},  // the cursor stops at both ends
      {nullptr, "a b c [left] [back]", "ac", 1},
      // The symbols view: the inverted question mark is U+00BF, two bytes in UTF-8.
      {nullptr, "[view] [view] \xC2\xBF ? [left] [left] !", "!\xC2\xBF?", 1},
      {nullptr, "[view] [view] \xC2\xBF ? [back] [back] [back]", "", 0},
      // A two-byte letter: cursor steps and Backspace take both of its bytes.
      {"@AB\xC3\xA9", "a \xC3\xA9 b [back]", "a\xC3\xA9", 3},
      {"@AB\xC3\xA9", "a \xC3\xA9 b [back] [back]", "a", 1},
      {"@AB\xC3\xA9", "\xC3\xA9 a [left] [left]", "\xC3\xA9" "a", 0},
      {"@AB\xC3\xA9", "\xC3\xA9 a [left] [left] [right] [back] b", "ba", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    input->value = "";
    input->cursorPos = 0;
    input->selectionStart = -1;
    kbd->SetViews(c.views ? DString(c.views) : driver.engine.keyboardLayouts);
    if (kbd->capitalKey->pressed) Tap(kbd->capitalKey);
    kbd->ShowLettersView();
    kbd->Relayout();
    Play(c.script);
    EXPECT_STREQ(input->value.c_str(), c.value);
    EXPECT_EQ(input->cursorPos, c.cursor);
  }
}

TEST_F(KeyboardTextBox, EveryKeyCommandIsFollowedByRefreshKeysBackFromTheKeyboard) {
  Play("q [space] [capital] A [left] [right] [back] [view] 7");
  EXPECT_EQ(page->Names(), (std::vector<std::string>{"key113", "refreshkeys", "space", "refreshkeys", "key65",
                                                      "refreshkeys", "left", "refreshkeys", "right", "refreshkeys",
                                                      "back", "refreshkeys", "key55", "refreshkeys"}));
  EXPECT_STREQ(input->value.c_str(), "q 7");
}

TEST_F(KeyboardTextBox, AllowedCharactersFollowTheTextAfterEveryKey) {
  // Names the page can complete: after each key only the letters that continue one of them.
  const std::vector<std::string> names = {"ROMA", "ROME", "RIGA"};
  page->allowedFor = [&](const DString& text) {
    std::string typed = text.c_str();
    for (char& ch : typed)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    std::string next;
    for (const std::string& name : names)
      if (name.size() > typed.size() && name.compare(0, typed.size(), typed) == 0) next += name[typed.size()];
    return next;
  };
  page->RefreshKeys();
  EXPECT_EQ(EnabledKeys(), "r");
  const struct {
    const char* script;
    const char* value;
    const char* enabled;  // letter keys in keyboard order
  } steps[] = {
      {"r", "r", "io"}, {"o", "ro", "m"}, {"m", "rom", "ea"}, {"[back]", "ro", "m"},
      {"m e", "rome", ""},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.script);
    Play(s.script);
    EXPECT_STREQ(input->value.c_str(), s.value);
    EXPECT_EQ(EnabledKeys(), s.enabled);
    EXPECT_FALSE(kbd->spaceKey->enabled);
  }
  // A disabled key types nothing and raises nothing.
  page->received.clear();
  Tap(Key('a'));
  EXPECT_STREQ(input->value.c_str(), "rome");
  EXPECT_TRUE(page->received.empty());
}

TEST_F(KeyboardTextBox, DigitsOnlyInputDisablesTheLetterKeys) {
  input->onlyAcceptKeyCharNumbers = true;
  page->allowedFor = [](const DString&) { return std::string("0123456789"); };
  Play("[view] 5 0");
  EXPECT_STREQ(input->value.c_str(), "50");
  EXPECT_EQ(EnabledKeys(), "7894561230");  // '-' and '+' are off
  EXPECT_FALSE(Key('-')->enabled);
  // Back to letters: the view switch applies the same allowed text to the new keys.
  Play("[view] [view]");
  EXPECT_EQ(kbd->currentView, 0);
  EXPECT_EQ(EnabledKeys(), "");
  EXPECT_FALSE(kbd->spaceKey->enabled);
  page->received.clear();
  Tap(Key('q'));
  Tap(kbd->spaceKey);
  EXPECT_TRUE(page->received.empty());
  EXPECT_STREQ(input->value.c_str(), "50");
  // The back key stays usable.
  Play("[back]");
  EXPECT_STREQ(input->value.c_str(), "5");
  EXPECT_EQ(input->cursorPos, 1);
}

TEST_F(KeyboardTextBox, HeldBackKeyDeletesOneWholeCharacterPerRepeat) {
  input->InsertText("ab\xC3\xA9\xC3\xA9");
  ASSERT_EQ(input->cursorPos, 6);
  TVOZADEzarerRect rect;
  kbd->backKey->GetAbsoluteRect(rect);
  const int32_t x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
  driver.PointerDown(x, y);
  for (int32_t step = 0; step < 55; step++) driver.engine.Tick(10);  // at 20 and 530 ms
  driver.PointerUp(x, y);
  driver.engine.Tick(100);
  EXPECT_STREQ(input->value.c_str(), "ab");
  EXPECT_EQ(input->cursorPos, 2);
}

}  // namespace
