/*
 * Turns a key combination written as text into modifier flags and one key code, using a fixed
 * table for the named keys. Only the text goes into the compiled form, so Read hands the loaded
 * string to Parse, which works out the flags and the key again.
 */
#include "records/Shortcut.h"

#include <cstring>

#include "FicheroUMB.h"
#include "Vectors.h"
#include "KeyCodes.h"

namespace {

struct KeyName {
  const char* name;
  int32_t code;
};

const KeyName kKeyNames[] = {
    {"VK_ADD", VK_ADD}, {"VK_SUBTRACT", VK_SUBTRACT}, {"VK_MULTIPLY", VK_MULTIPLY},
    {"VK_DECIMAL", VK_DECIMAL}, {"VK_RETURN", VK_RETURN}, {"VK_ESCAPE", VK_ESCAPE},
    {"VK_CANCEL", VK_ESCAPE}, {"VK_CLEAR", VK_CLEAR}, {"VK_ACCEPT", VK_ACCEPT},
    {"VK_RIGHT", VK_RIGHT}, {"VK_LEFT", VK_LEFT}, {"VK_UP", VK_UP},
    {"VK_DOWN", VK_DOWN}, {"VK_END", VK_END}, {"VK_HOME", VK_HOME},
    {"VK_PRIOR", VK_PRIOR}, {"VK_NEXT", VK_NEXT}, {"VK_NUMPAD0", VK_NUMPAD0},
    {"VK_NUMPAD1", VK_NUMPAD1}, {"VK_NUMPAD2", VK_NUMPAD2}, {"VK_NUMPAD3", VK_NUMPAD3},
    {"VK_NUMPAD4", VK_NUMPAD4}, {"VK_NUMPAD5", VK_NUMPAD5}, {"VK_NUMPAD6", VK_NUMPAD6},
    {"VK_NUMPAD7", VK_NUMPAD7}, {"VK_NUMPAD8", VK_NUMPAD8}, {"VK_NUMPAD9", VK_NUMPAD9},
    {"VK_F1", VK_F1}, {"VK_F2", VK_F2}, {"VK_F3", VK_F3},
    {"VK_F4", VK_F4}, {"VK_F5", VK_F5}, {"VK_F6", VK_F6},
    {"VK_F7", VK_F7}, {"VK_F8", VK_F8}, {"VK_F9", VK_F9},
    {"VK_F10", VK_F10}, {"VK_F11", VK_F11},
};

}  // namespace

TVOZADEzarerShortcut::TVOZADEzarerShortcut() : ctrl(false), alt(false), shift(false), key(0) {}

int32_t TVOZADEzarerShortcut::KeyCodeFromName(const char* name) {
  if (!name) return -1;
  // Linear search with an exact, case-sensitive comparison, so the name must already be in upper
  // case; Parse ensures this by converting each token first.
  for (const KeyName& k : kKeyNames)
    if (std::strcmp(name, k.name) == 0) return k.code;
  return -1;
}

void TVOZADEzarerShortcut::Parse(const char* value) {
  text = value;
  if (text.IsEmpty()) return;
  VectorS<DString> tokens(4, 4);
  text.Separa_En_Palabras("+", tokens);
  for (int i = 0; i < tokens.Count(); i++) {
    DString token(*tokens.slots[i]);
    token.A_Mayusculas(true);
    // Empty tokens are dropped here because the fallback below reads token[0].
    if (token.IsEmpty()) continue;
    if (token == "CTRL") {
      ctrl = true;
    } else if (token == "SHIFT") {
      shift = true;
    } else if (token == "ALT") {
      alt = true;
    } else {
      const int32_t named = KeyCodeFromName(token.c_str());
      if (named >= 0) {
        key = named;
      } else {
        // atoi gives 0 for text that does not begin with a number, and 0 selects the character
        // code: "112" gives 112 (the same as VK_F1), "a" gives 65 after upper-casing, and "0"
        // gives 48. The unsigned char cast keeps character codes above 127 from turning negative.
        const int32_t number = token.atoi();
        key = number != 0 ? number : static_cast<unsigned char>(token[0]);
      }
    }
  }
}

void TVOZADEzarerShortcut::Paint(TVOZADEzarer*, IDC*, const TVOZADEzarerFontStyle&, const TRectIG&) const {}

void TVOZADEzarerShortcut::Write(TFicheroUMB& file) const { file << text; }

void TVOZADEzarerShortcut::Read(TFicheroUMB& file) {
  DString value;
  file >> value;
  Parse(value.c_str());
}
