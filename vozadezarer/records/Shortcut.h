// TVOZADEzarerShortcut: an element's "shortcut" attribute, a key combination written as text:
// "CTRL", "SHIFT", "ALT" and a key joined with "+" (case ignored). The key is a key name of
// the table below, a decimal key code, or a character (its upper-case code).
//
// Key names and their Windows virtual-key codes:
//   VK_ADD 0x6B, VK_SUBTRACT 0x6D, VK_MULTIPLY 0x6A, VK_DECIMAL 0x6E, VK_RETURN 0x0D,
//   VK_ESCAPE 0x1B, VK_CANCEL 0x1B (the Escape code), VK_CLEAR 0x0C, VK_ACCEPT 0x1E,
//   VK_LEFT 0x25, VK_UP 0x26, VK_RIGHT 0x27, VK_DOWN 0x28, VK_PRIOR 0x21, VK_NEXT 0x22,
//   VK_END 0x23, VK_HOME 0x24, VK_NUMPAD0 ... VK_NUMPAD9 0x60 ... 0x69, VK_F1 ... VK_F11
//   0x70 ... 0x7A.
//
// The record is stored, compiled and copied with its element; nothing reacts to the parsed
// combination, and its paint hook draws nothing.
#pragma once

#include <cstdint>

#include "DString.h"
#include "Values.h"

class IDC;
class TFicheroUMB;
class TVOZADEzarer;
class TVOZADEzarerFontStyle;

class TVOZADEzarerShortcut {
 public:
  // Flags false, key 0, empty text, a default font.
  TVOZADEzarerShortcut();
  TVOZADEzarerShortcut(const TVOZADEzarerShortcut& other) = default;
  TVOZADEzarerShortcut& operator=(const TVOZADEzarerShortcut& other) = default;
  ~TVOZADEzarerShortcut() = default;

  // The code of a key name (upper case, e.g. "VK_F4"); -1 for a text that is not a key name.
  static int32_t KeyCodeFromName(const char* name);

  // Stores text unchanged and, unless it is empty, splits it at "+" into upper-cased tokens:
  // "CTRL", "SHIFT" and "ALT" set their flag, a key name sets key to its code, any other
  // non-empty token sets key to its decimal value when that is not 0, else to the code of its
  // first character. Flags are only ever set here, never cleared; a later key replaces an
  // earlier one.
  void Parse(const char* text);

  // The hook through which a button draws its shortcut hint; it draws nothing.
  void Paint(TVOZADEzarer* engine, IDC* idc, const TVOZADEzarerFontStyle& fontStyle, const TRectIG& rect) const;

  // Compiled form: the text as one string; Read parses it again.
  void Write(TFicheroUMB& file) const;
  void Read(TFicheroUMB& file);

  bool ctrl;
  bool alt;
  bool shift;
  int32_t key;   // Windows virtual-key code or character code
  DString text;  // the attribute text unchanged
  TFontIG font;  // for drawing the hint
};
