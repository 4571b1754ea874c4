#include "records/Shortcut.h"

#include <cstring>

#include "FicheroUMB.h"
#include "Vectors.h"

namespace {

struct KeyName {
  const char* name;
  int32_t code;
};

const KeyName kKeyNames[] = {
    {"VK_ADD", 0x6B},     {"VK_SUBTRACT", 0x6D}, {"VK_MULTIPLY", 0x6A}, {"VK_DECIMAL", 0x6E},
    {"VK_RETURN", 0x0D},  {"VK_ESCAPE", 0x1B},   {"VK_CANCEL", 0x1B},   {"VK_CLEAR", 0x0C},
    {"VK_ACCEPT", 0x1E},  {"VK_RIGHT", 0x27},    {"VK_LEFT", 0x25},     {"VK_UP", 0x26},
    {"VK_DOWN", 0x28},    {"VK_END", 0x23},      {"VK_HOME", 0x24},     {"VK_PRIOR", 0x21},
    {"VK_NEXT", 0x22},    {"VK_NUMPAD0", 0x60},  {"VK_NUMPAD1", 0x61},  {"VK_NUMPAD2", 0x62},
    {"VK_NUMPAD3", 0x63}, {"VK_NUMPAD4", 0x64},  {"VK_NUMPAD5", 0x65},  {"VK_NUMPAD6", 0x66},
    {"VK_NUMPAD7", 0x67}, {"VK_NUMPAD8", 0x68},  {"VK_NUMPAD9", 0x69},  {"VK_F1", 0x70},
    {"VK_F2", 0x71},      {"VK_F3", 0x72},       {"VK_F4", 0x73},       {"VK_F5", 0x74},
    {"VK_F6", 0x75},      {"VK_F7", 0x76},       {"VK_F8", 0x77},       {"VK_F9", 0x78},
    {"VK_F10", 0x79},     {"VK_F11", 0x7A},
};

}  // namespace

TVOZADEzarerShortcut::TVOZADEzarerShortcut() : ctrl(false), alt(false), shift(false), key(0) {}

int32_t TVOZADEzarerShortcut::KeyCodeFromName(const char* name) {
  if (!name) return -1;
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
