// Walking a page by keys in whole-program tests: a key pressed through the window until a
// control has the focus, as a user presses Tab or an arrow until the control they want is
// marked.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "AppDriver.h"
#include "elements/ElementPage.h"
#include "offscreen/OffscreenBackend.h"
#include "window/VOZADEzarerWinCE.h"

namespace keywalk {

// The element that has the focus on the top page (of the outermost page that frames it);
// null when none has.
inline TVOZADEzarerElement* Focused(AppDriver& d) {
  TVOZADEzarerElementPage* top = d.UI()->GetTopPage();
  return top ? top->GetOutermostPage()->focusedElement : nullptr;
}

// Presses key (at most presses times, 100 ms apart) until target has the focus, then runs
// then; a target never reached fails the test.
inline void PressUntilFocused(AppDriver& d, uint32_t key, TVOZADEzarerElement* target, AppDriver::Step then,
                              int32_t presses = 40) {
  if (Focused(d) == target) {
    then(d);
    return;
  }
  if (presses <= 0) {
    ADD_FAILURE() << "key " << key << " never reached " << (target ? target->id.c_str() : "<none>");
    return;
  }
  d.Offscreen()->InjectKeyPress(key, key == 9 ? "\t" : nullptr);
  d.After(100, [key, target, then, presses](AppDriver& d2) { PressUntilFocused(d2, key, target, then, presses - 1); });
}

// A key as a user presses it: its code, the text it types (null: none) and how long it is held
// (0: down and up at once; a real key is held some tens of milliseconds, while what its down
// did, such as closing a page, has happened).
struct Key {
  uint32_t code;
  const char* text = nullptr;
  double heldMs = 0;
};

// Presses the keys one after the other, settle ms of virtual time apart, then runs then (after
// settle more). Return, Space, Tab and the characters type what the keyboard types.
inline void Press(AppDriver& d, std::vector<Key> keys, AppDriver::Step then, double settle = 200) {
  if (keys.empty()) {
    d.After(settle, then);
    return;
  }
  const Key key = keys.front();
  keys.erase(keys.begin());
  const char* text = key.text;
  if (!text && key.code == 13) text = "\r";
  if (!text && key.code == 32) text = " ";
  if (!text && key.code == 9) text = "\t";
  const auto next = [keys, then, settle](AppDriver& dd) { Press(dd, keys, then, settle); };
  if (key.heldMs <= 0) {
    d.Offscreen()->InjectKeyPress(key.code, text);
    d.After(settle, next);
    return;
  }
  d.Offscreen()->InjectKeyDown(key.code);
  if (text) d.Offscreen()->InjectText(text);
  const uint32_t code = key.code;
  d.After(key.heldMs, [code, next, settle](AppDriver& dd) {
    dd.Offscreen()->InjectKeyUp(code);
    dd.After(settle, next);
  });
}

// Types text (letters and digits) through the keys, one key press per character.
inline std::vector<Key> Typed(const char* text) {
  static const std::string kChars = "abcdefghijklmnopqrstuvwxyz0123456789";
  // One text per character, living as long as the program (the keys keep their pointers).
  static const std::vector<std::string> kTexts = [] {
    std::vector<std::string> texts;
    for (char c : kChars) texts.emplace_back(1, c);
    return texts;
  }();
  std::vector<Key> keys;
  for (const char* c = text; *c; c++) {
    const size_t at = kChars.find(*c);
    if (at == std::string::npos) continue;
    keys.push_back({static_cast<uint32_t>(at < 26 ? 'A' + at : '0' + (at - 26)), kTexts[at].c_str()});
  }
  return keys;
}

}  // namespace keywalk
