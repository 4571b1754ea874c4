#include "Keys.h"

namespace {

// Key-message lParam as Windows builds it: repeat count 1, bit 29 when Alt is held, bit 30
// when the key was already down (auto-repeat, release), bit 31 on release.
intptr_t KeyLParam(bool altHeld, bool wasDown, bool release) {
  uint32_t value = 1;
  if (altHeld) value |= 1u << 29;
  if (wasDown) value |= 1u << 30;
  if (release) value |= 1u << 31;
  return static_cast<intptr_t>(value);
}

bool AltWithoutAltGr(uint32_t mods) {
  return (mods & KEYMOD_ALT) != 0 && (mods & KEYMOD_ALTGR) == 0;
}

// System keys: Alt itself, F10, and everything pressed while Alt is held, unless Ctrl is held
// too (Ctrl+Alt is how AltGr reaches programs, and those keys stay ordinary).
bool IsSystemKey(uint32_t vk, uint32_t mods) {
  if (mods & KEYMOD_CTRL) return false;
  return vk == VK_MENU || vk == VK_F10 || (mods & KEYMOD_ALT) != 0;
}

TMsg KeyMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  TMsg msg;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  return msg;
}

// The control character a key-down types, 0 for none.
uint32_t ControlCharacter(uint32_t vk, uint32_t mods) {
  if (mods & KEYMOD_ALT) return 0;  // Alt combinations are system keys, even on AltGr
  if ((mods & KEYMOD_CTRL) && vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
  switch (vk) {
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
    default: return 0;
  }
}

}  // namespace

void TranslateKeyDown(uint32_t vk, uint32_t mods, bool repeat, std::vector<TMsg>& out) {
  if (vk == 0 || vk > 0xFF) return;
  const bool system = IsSystemKey(vk, mods);
  const intptr_t lParam = KeyLParam((mods & KEYMOD_ALT) != 0, repeat, false);
  out.push_back(KeyMessage(system ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, lParam));
  const uint32_t ch = ControlCharacter(vk, mods);
  if (ch != 0) out.push_back(KeyMessage(WM_CHAR, ch, lParam));
}

void TranslateKeyUp(uint32_t vk, uint32_t mods, std::vector<TMsg>& out) {
  if (vk == 0 || vk > 0xFF) return;
  const bool system = IsSystemKey(vk, mods);
  out.push_back(KeyMessage(system ? WM_SYSKEYUP : WM_KEYUP, vk,
                           KeyLParam((mods & KEYMOD_ALT) != 0, true, true)));
}

void TranslateText(const char* utf8, uint32_t mods, std::vector<TMsg>& out) {
  if (utf8 == nullptr || AltWithoutAltGr(mods)) return;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p) {
    uint32_t cp = 0;
    int extra = 0;
    if (*p < 0x80) {
      cp = *p;
    } else if ((*p & 0xE0) == 0xC0) {
      cp = *p & 0x1F;
      extra = 1;
    } else if ((*p & 0xF0) == 0xE0) {
      cp = *p & 0x0F;
      extra = 2;
    } else if ((*p & 0xF8) == 0xF0) {
      cp = *p & 0x07;
      extra = 3;
    } else {
      p++;  // a stray continuation or invalid lead byte
      continue;
    }
    p++;
    bool valid = true;
    for (int i = 0; i < extra; i++, p++) {
      if ((*p & 0xC0) != 0x80) {  // includes the terminating NUL: stop before it
        valid = false;
        break;
      }
      cp = (cp << 6) | (*p & 0x3F);
    }
    // Reject overlong forms, surrogate code points and values beyond the Unicode range.
    static const uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (!valid || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) continue;
    if (cp < 0x20 || cp == 0x7F) continue;
    if (cp < 0x10000) {
      out.push_back(KeyMessage(WM_CHAR, cp, 1));
    } else {
      cp -= 0x10000;
      out.push_back(KeyMessage(WM_CHAR, 0xD800 + (cp >> 10), 1));
      out.push_back(KeyMessage(WM_CHAR, 0xDC00 + (cp & 0x3FF), 1));
    }
  }
}

uint32_t ModifierOfVirtualKey(uint32_t vk) {
  switch (vk) {
    case VK_SHIFT: return KEYMOD_SHIFT;
    case VK_CONTROL: return KEYMOD_CTRL;
    case VK_MENU: return KEYMOD_ALT;
    default: return 0;
  }
}
