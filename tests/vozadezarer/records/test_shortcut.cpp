// Shortcut record: the key names, modifiers and key tokens, and the compiled form.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "FicheroUMB.h"
#include "records/Shortcut.h"
#include "common/TempFolder.h"

namespace {

// Tokens are split at "+" and matched without regard to case. A single character stands for its
// own upper-case code, so "s" gives 0x53 and "0" gives 0x30, while the longer "65" is read as the
// number 65. Text with modifiers alone leaves the key at 0.
TEST(Shortcut, ParsesModifiersAndKeys) {
  struct Case {
    const char* text;
    bool ctrl, alt, shift;
    int32_t key;
  } cases[] = {
      {"ctrl+shift+s", true, false, true, 0x53},
      {"ALT+VK_F4", false, true, false, 0x73},
      {"VK_CANCEL", false, false, false, 27},
      {"vk_escape", false, false, false, 0x1B},
      {"VK_RETURN", false, false, false, 0x0D},
      {"VK_NUMPAD0", false, false, false, 0x60},
      {"VK_NUMPAD9", false, false, false, 0x69},
      {"VK_F1", false, false, false, 0x70},
      {"VK_F11", false, false, false, 0x7A},
      {"VK_ACCEPT", false, false, false, 0x1E},
      {"VK_CLEAR", false, false, false, 0x0C},
      {"VK_PRIOR", false, false, false, 0x21},
      {"VK_NEXT", false, false, false, 0x22},
      {"Ctrl+VK_Left", true, false, false, 0x25},
      {"65", false, false, false, 65},
      {"0", false, false, false, 0x30},
      {"VK_F12", false, false, false, 'V'},  // not a key name: its first character
      {"CTRL++A", true, false, false, 0x41},  // empty tokens are skipped
      {"shift+ctrl+alt", true, true, true, 0},
  };
  for (const Case& c : cases) {
    // A new record for each row, because Parse never clears the flags left by an earlier call.
    TVOZADEzarerShortcut s;
    s.Parse(c.text);
    EXPECT_EQ(s.ctrl, c.ctrl) << c.text;
    EXPECT_EQ(s.alt, c.alt) << c.text;
    EXPECT_EQ(s.shift, c.shift) << c.text;
    EXPECT_EQ(s.key, c.key) << c.text;
    // The text is kept as given, in its own case and with its empty tokens.
    EXPECT_STREQ(s.text.c_str(), c.text);
  }
}

TEST(Shortcut, FlagsAccumulateAndLaterKeysReplace) {
  TVOZADEzarerShortcut s;
  s.Parse("CTRL+A");
  // "B" names no modifier, yet ctrl stays set from the first call. Key and text are replaced.
  s.Parse("B");
  EXPECT_TRUE(s.ctrl);
  EXPECT_EQ(s.key, 0x42);
  EXPECT_STREQ(s.text.c_str(), "B");
  // Empty input replaces the text but leaves key and flags alone, so an empty text does not mean
  // an empty shortcut.
  s.Parse("");
  EXPECT_TRUE(s.ctrl);
  EXPECT_EQ(s.key, 0x42);
  EXPECT_TRUE(s.text.IsEmpty());
  s.Parse(nullptr);
  EXPECT_EQ(s.key, 0x42);
}

// The lookup is exact, and -1 means not found, which keeps it apart from the key 0 of a shortcut
// without a key. Parse accepts "vk_escape" all the same, so it has to change the case before it
// looks here.
TEST(Shortcut, KeyNameTable) {
  EXPECT_EQ(TVOZADEzarerShortcut::KeyCodeFromName("VK_ADD"), 0x6B);
  EXPECT_EQ(TVOZADEzarerShortcut::KeyCodeFromName("VK_SUBTRACT"), 0x6D);
  EXPECT_EQ(TVOZADEzarerShortcut::KeyCodeFromName("VK_MULTIPLY"), 0x6A);
  EXPECT_EQ(TVOZADEzarerShortcut::KeyCodeFromName("VK_DECIMAL"), 0x6E);
  EXPECT_EQ(TVOZADEzarerShortcut::KeyCodeFromName("VK_RIGHT"), 0x27);
  EXPECT_EQ(TVOZADEzarerShortcut::KeyCodeFromName("VK_UP"), 0x26);
  EXPECT_EQ(TVOZADEzarerShortcut::KeyCodeFromName("VK_DOWN"), 0x28);
  EXPECT_EQ(TVOZADEzarerShortcut::KeyCodeFromName("VK_END"), 0x23);
  EXPECT_EQ(TVOZADEzarerShortcut::KeyCodeFromName("VK_HOME"), 0x24);
  EXPECT_EQ(TVOZADEzarerShortcut::KeyCodeFromName("vk_add"), -1);  // the table is upper case
  EXPECT_EQ(TVOZADEzarerShortcut::KeyCodeFromName(nullptr), -1);
}

TEST(Shortcut, CompiledFormIsTheTextParsedAgain) {
  const TempFolder folder("shortcut_record");
  const std::string path = folder / "record.bin";
  TVOZADEzarerShortcut out;
  out.Parse("alt+shift+VK_DOWN");
  {
    TFicheroUMB f;
    ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_WRITE | FICHUMB_BINARY));
    out.Write(f);
    // Only the text is stored, as a 4-byte prefix and 17 characters. Flags and key take no bytes.
    EXPECT_EQ(f.PosActual(), 4 + 17);
  }
  TVOZADEzarerShortcut in;
  {
    TFicheroUMB f;
    ASSERT_TRUE(f.Abre(path.c_str(), FICHUMB_READ | FICHUMB_BINARY));
    // Read parses the stored text again, so a change to the parsing rules also changes what
    // existing records mean.
    in.Read(f);
  }
  // The scopes above have ended both file objects by now, and the folder still exists.
  std::remove(path.c_str());
  EXPECT_STREQ(in.text.c_str(), "alt+shift+VK_DOWN");
  EXPECT_TRUE(in.alt);
  EXPECT_TRUE(in.shift);
  EXPECT_FALSE(in.ctrl);
  EXPECT_EQ(in.key, 0x28);
}

}  // namespace
