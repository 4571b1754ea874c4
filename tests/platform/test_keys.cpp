// Keyboard translation: virtual-key codes, system keys, synthesised and typed characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Keys.h"
#include "PlatformFixture.h"
#include "sdl/SdlKeys.h"

namespace {

using Seq = std::vector<std::pair<uint32_t, uintptr_t>>;  // (message, wParam)

// Keeps the id and wParam in arrival order and drops lParam, so expected sequences stay short; the
// flags in lParam have their own test.
Seq Of(const std::vector<TMsg>& msgs) {
  Seq s;
  for (const TMsg& m : msgs) s.emplace_back(m.message, m.wParam);
  return s;
}

// SDL key symbols of keys without a character: the USB scan code with bit 30 set.
constexpr int32_t Scan(int32_t usbCode) { return usbCode | (1 << 30); }

TEST(SdlKeyTable, KeysBecomeVirtualKeyCodes) {
  struct Case {
    const char* name;
    int32_t keycode;
    uint32_t vk;
  };
  // Letters of either case share one code, and left and right modifiers give the same generic
  // code. Function keys come in two runs: 58 to 69 become 112 to 123, and 104 to 115 become 124 to
  // 135. On the keypad 0 follows 9 in the scan codes but precedes 1 in the virtual keys, so it
  // can't share the offset of the other digits.
  const Case cases[] = {
      {"a", 'a', 65},          {"z", 'z', 90},        {"A", 'A', 65},
      {"0", '0', 48},          {"9", '9', 57},        {"space", ' ', 32},
      {"backspace", 8, 8},     {"tab", 9, 9},         {"return", 13, 13},
      {"escape", 27, 27},      {"delete", 127, 46},   {"comma", ',', 0xBC},
      {"F1", Scan(58), 112},   {"F10", Scan(67), 121}, {"F11", Scan(68), 122},
      {"F12", Scan(69), 123},  {"F13", Scan(104), 124}, {"F24", Scan(115), 135},
      {"left shift", Scan(225), 16}, {"right shift", Scan(229), 16},
      {"left ctrl", Scan(224), 17},  {"right ctrl", Scan(228), 17},
      {"left alt", Scan(226), 18},   {"right alt", Scan(230), 18},
      {"left", Scan(80), 37},  {"up", Scan(82), 38},  {"right", Scan(79), 39},
      {"down", Scan(81), 40},  {"home", Scan(74), 36}, {"end", Scan(77), 35},
      {"page up", Scan(75), 33}, {"page down", Scan(78), 34}, {"insert", Scan(73), 45},
      {"keypad enter", Scan(88), 13}, {"keypad 1", Scan(89), 97}, {"keypad 0", Scan(98), 96},
      {"keypad 9", Scan(97), 105},
      {"e acute (no code)", 0xE9, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SdlKeycodeToVirtualKey(c.keycode), c.vk) << c.name;
  }
}

TEST(SdlKeyTable, Modifiers) {
  // SDL modifier bits: shift 0x1/0x2, ctrl 0x40/0x80, alt 0x100/0x200, mode 0x4000.
  EXPECT_EQ(SdlModifiersToKeyMods(0x0001), KEYMOD_SHIFT);
  EXPECT_EQ(SdlModifiersToKeyMods(0x0080), KEYMOD_CTRL);
  EXPECT_EQ(SdlModifiersToKeyMods(0x0100), KEYMOD_ALT);
  // Right Alt sets both bits: it still counts as Alt, and the extra bit lets typed text tell AltGr
  // from a plain Alt.
  EXPECT_EQ(SdlModifiersToKeyMods(0x0200), KEYMOD_ALT | KEYMOD_ALTGR);
  EXPECT_EQ(SdlModifiersToKeyMods(0), 0u);
}

// A printable key gives no WM_CHAR here, because its character arrives separately as typed text;
// adding one would double each letter. Backspace, tab, enter, escape and Ctrl with a letter do get
// one from the key itself. The Ctrl character is the letter's code minus 64: 'A' gives 65 - 64 = 1
// and 'Z' gives 90 - 64 = 26.
TEST(KeyTranslation, KeyDownsAndUps) {
  struct Case {
    const char* name;
    uint32_t vk;
    uint32_t mods;
    bool repeat;
    Seq down;
    Seq up;
  };
  // Alt turns a key into its system form, but Ctrl with Alt stays ordinary, as AltGr may be
  // reported that way. F10 and Alt itself are system keys even with no modifier bits. Code 0
  // produces nothing in either direction.
  const Case cases[] = {
      {"letter", 'A', 0, false, {{WM_KEYDOWN, 65}}, {{WM_KEYUP, 65}}},
      {"shifted letter", 'A', KEYMOD_SHIFT, false, {{WM_KEYDOWN, 65}}, {{WM_KEYUP, 65}}},
      {"backspace", VK_BACK, 0, false, {{WM_KEYDOWN, 8}, {WM_CHAR, 8}}, {{WM_KEYUP, 8}}},
      {"tab", VK_TAB, 0, false, {{WM_KEYDOWN, 9}, {WM_CHAR, 9}}, {{WM_KEYUP, 9}}},
      {"enter", VK_RETURN, 0, false, {{WM_KEYDOWN, 13}, {WM_CHAR, 13}}, {{WM_KEYUP, 13}}},
      {"escape", VK_ESCAPE, 0, false, {{WM_KEYDOWN, 27}, {WM_CHAR, 27}}, {{WM_KEYUP, 27}}},
      {"ctrl+a", 'A', KEYMOD_CTRL, false, {{WM_KEYDOWN, 65}, {WM_CHAR, 1}}, {{WM_KEYUP, 65}}},
      {"ctrl+z", 'Z', KEYMOD_CTRL, false, {{WM_KEYDOWN, 90}, {WM_CHAR, 26}}, {{WM_KEYUP, 90}}},
      {"ctrl+digit", '1', KEYMOD_CTRL, false, {{WM_KEYDOWN, 49}}, {{WM_KEYUP, 49}}},
      {"alt+f", 'F', KEYMOD_ALT, false, {{WM_SYSKEYDOWN, 70}}, {{WM_SYSKEYUP, 70}}},
      {"alt+enter", VK_RETURN, KEYMOD_ALT, false, {{WM_SYSKEYDOWN, 13}}, {{WM_SYSKEYUP, 13}}},
      {"alt itself", VK_MENU, 0, false, {{WM_SYSKEYDOWN, 18}}, {{WM_SYSKEYUP, 18}}},
      {"F10", VK_F10, 0, false, {{WM_SYSKEYDOWN, 121}}, {{WM_SYSKEYUP, 121}}},
      {"F11", VK_F11, 0, false, {{WM_KEYDOWN, 122}}, {{WM_KEYUP, 122}}},
      {"ctrl+alt (AltGr)", 'Q', KEYMOD_CTRL | KEYMOD_ALT, false, {{WM_KEYDOWN, 81}},
       {{WM_KEYUP, 81}}},
      {"right alt+enter", VK_RETURN, KEYMOD_ALT | KEYMOD_ALTGR, false,
       {{WM_SYSKEYDOWN, 13}}, {{WM_SYSKEYUP, 13}}},
      {"auto-repeat", VK_BACK, 0, true, {{WM_KEYDOWN, 8}, {WM_CHAR, 8}}, {{WM_KEYUP, 8}}},
      {"no code", 0, 0, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TMsg> down, up;
    // The repeat flag goes only to the key-down; a release has no repeated form.
    TranslateKeyDown(c.vk, c.mods, c.repeat, down);
    TranslateKeyUp(c.vk, c.mods, up);
    EXPECT_EQ(Of(down), c.down);
    EXPECT_EQ(Of(up), c.up);
  }
}

TEST(KeyTranslation, KeyMessageFlags) {
  std::vector<TMsg> msgs;
  // All four calls append to the same list. None of these keys brings a synthesised character, so
  // each call adds exactly one message and the indexes below match the calls.
  TranslateKeyDown('A', 0, false, msgs);
  TranslateKeyDown('A', 0, true, msgs);
  TranslateKeyUp('A', 0, msgs);
  TranslateKeyDown('F', KEYMOD_ALT, false, msgs);
  ASSERT_EQ(msgs.size(), 4u);
  // Cutting to 32 bits keeps the comparison independent of the width and sign of lParam: a release
  // reads as 0xC0000001 even where intptr_t has 64 bits.
  const auto flags = [](const TMsg& m) { return static_cast<uint32_t>(m.lParam); };
  EXPECT_EQ(flags(msgs[0]), 1u);                         // count 1
  EXPECT_EQ(flags(msgs[1]), 1u | (1u << 30));            // was down
  EXPECT_EQ(flags(msgs[2]), 1u | (1u << 30) | (1u << 31));  // released
  EXPECT_EQ(flags(msgs[3]), 1u | (1u << 29));            // Alt held
}

// Each UTF-16 unit becomes one WM_CHAR, so a character outside the basic plane needs two. For
// U+1F600, 0xF600 remains after taking off 0x10000; its upper bits give 0xD800 + 0x3D = 0xD83D and
// its low ten bits 0xDC00 + 0x200 = 0xDE00.
TEST(KeyTranslation, TypedText) {
  struct Case {
    const char* name;
    const char* utf8;
    uint32_t mods;
    std::vector<uint32_t> units;
  };
  // Some literals are split in two because a hex escape takes in every hex digit that follows:
  // "\x80a" would be one escape, not a byte and a letter. Malformed bytes are dropped without
  // losing the valid text after them. Text typed with Alt gives nothing, while AltGr lets its
  // character through.
  const Case cases[] = {
      {"ascii", "a", 0, {'a'}},
      {"uppercase", "A", KEYMOD_SHIFT, {'A'}},
      {"latin-1", "\xC3\xA9", 0, {0xE9}},
      {"euro", "\xE2\x82\xAC", 0, {0x20AC}},
      {"outside the basic plane", "\xF0\x9F\x98\x80", 0, {0xD83D, 0xDE00}},
      {"several", "ab", 0, {'a', 'b'}},
      {"control characters skipped", "\x01\r\x7F" "x", 0, {'x'}},
      {"typed with alt", "f", KEYMOD_ALT, {}},
      {"typed with AltGr", "@", KEYMOD_ALT | KEYMOD_ALTGR, {'@'}},
      {"stray continuation", "\x80" "a", 0, {'a'}},
      {"truncated sequence", "\xE2\x82", 0, {}},
      {"overlong", "\xC0\xAF" "b", 0, {'b'}},
      {"surrogate code point", "\xED\xA0\x80" "c", 0, {'c'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TMsg> msgs;
    TranslateText(c.utf8, c.mods, msgs);
    std::vector<uint32_t> units;
    for (const TMsg& m : msgs) {
      EXPECT_EQ(m.message, WM_CHAR);
      units.push_back(static_cast<uint32_t>(m.wParam));
    }
    EXPECT_EQ(units, c.units);
  }
  std::vector<TMsg> none;
  TranslateText(nullptr, 0, none);
  EXPECT_TRUE(none.empty());
}

// ---- Whole sequences through the offscreen backend -----------------------------------------

using KeySequenceTest = OffscreenTest;

// Drain() is protected in the fixture, so this free function empties the queue through PeekMessage
// itself.
Seq Waiting(OffscreenTest& t) {
  (void)t;
  Seq s;
  TMsg m;
  while (PeekMessage(m, true)) s.emplace_back(m.message, m.wParam);
  return s;
}

TEST_F(KeySequenceTest, CharacterComesBetweenKeyDownAndKeyUp) {
  off->InjectKeyPress('A', "a");
  EXPECT_EQ(Waiting(*this), (Seq{{WM_KEYDOWN, 65}, {WM_CHAR, 'a'}, {WM_KEYUP, 65}}));
  // No text is passed, so the character 13 comes from the key translation.
  off->InjectKeyPress(VK_RETURN);
  EXPECT_EQ(Waiting(*this), (Seq{{WM_KEYDOWN, 13}, {WM_CHAR, 13}, {WM_KEYUP, 13}}));
}

TEST_F(KeySequenceTest, HeldModifiersArriveAsGenericCodes) {
  off->InjectKeyDown(VK_CONTROL);
  // The backend remembers the held Ctrl, so this press yields character 67 - 64 = 3 without any
  // text.
  off->InjectKeyPress('C');
  off->InjectKeyUp(VK_CONTROL);
  EXPECT_EQ(Waiting(*this), (Seq{{WM_KEYDOWN, 17}, {WM_KEYDOWN, 67}, {WM_CHAR, 3},
                                 {WM_KEYUP, 67}, {WM_KEYUP, 17}}));
  off->InjectKeyDown(VK_MENU);
  // The text "f" is swallowed because Alt is down; only the system key messages remain.
  off->InjectKeyPress('F', "f");
  off->InjectKeyUp(VK_MENU);
  EXPECT_EQ(Waiting(*this), (Seq{{WM_SYSKEYDOWN, 18}, {WM_SYSKEYDOWN, 70}, {WM_SYSKEYUP, 70},
                                 {WM_SYSKEYUP, 18}}));
  off->InjectKeyPress(VK_SHIFT);
  off->InjectKeyPress('B', "b");  // Shift was released: an ordinary letter again
  EXPECT_EQ(Waiting(*this), (Seq{{WM_KEYDOWN, 16}, {WM_KEYUP, 16}, {WM_KEYDOWN, 66},
                                 {WM_CHAR, 'b'}, {WM_KEYUP, 66}}));
}

TEST_F(KeySequenceTest, AutoRepeatRepeatsKeyDownAndCharacter) {
  off->InjectKeyDown(VK_BACK);
  // A repeat sends the key-down and its character again, and the single release ends the whole
  // run.
  off->InjectKeyDown(VK_BACK, true);
  off->InjectKeyUp(VK_BACK);
  EXPECT_EQ(Waiting(*this), (Seq{{WM_KEYDOWN, 8}, {WM_CHAR, 8}, {WM_KEYDOWN, 8}, {WM_CHAR, 8},
                                 {WM_KEYUP, 8}}));
}

}  // namespace
