/*
 * Translates SDL key symbols and modifier states into virtual-key codes and KEYMOD_ bits, using
 * pure functions with no shared state. Key symbols go through contiguous ranges first, where an
 * offset is enough, and then through a switch for the rest.
 */
#include "sdl/SdlKeys.h"

#include <SDL.h>

#include "Keys.h"
#include "Platform.h"

uint32_t SdlKeycodeToVirtualKey(int32_t keycode) {
  // SDL reports a letter key by its lowercase character, so 'a' (97) becomes 'A' (65), which is
  // also the virtual-key code.
  if (keycode >= 'a' && keycode <= 'z') return static_cast<uint32_t>(keycode - 'a' + 'A');
  if (keycode >= 'A' && keycode <= 'Z') return static_cast<uint32_t>(keycode);
  if (keycode >= '0' && keycode <= '9') return static_cast<uint32_t>(keycode);
  if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return VK_F1 + (keycode - SDLK_F1);
  // SDL's codes for F13 to F24 do not follow on from F12, so they need a range of their own;
  // SDLK_F15 gives VK_F1 + 14.
  if (keycode >= SDLK_F13 && keycode <= SDLK_F24) return VK_F1 + 12 + (keycode - SDLK_F13);
  // SDL places keypad 0 after keypad 9, so this range starts at 1 and the switch handles 0.
  // SDLK_KP_7 gives VK_NUMPAD0 + 7.
  if (keycode >= SDLK_KP_1 && keycode <= SDLK_KP_9) return VK_NUMPAD0 + 1 + (keycode - SDLK_KP_1);
  switch (keycode) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_RETURN2: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_LGUI: return VK_LWIN;
    case SDLK_RGUI: return VK_RWIN;
    case SDLK_APPLICATION: return VK_APPS;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    // Punctuation is matched by the unshifted symbol that the current layout gives the key, not by
    // its position; a symbol not listed here ends up as 0.
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: return 0;
  }
}

// KMOD_SHIFT, KMOD_CTRL and KMOD_ALT each cover a left and a right bit, so a nonzero test accepts
// either side. Lock and GUI states have no counterpart here and are dropped.
uint32_t SdlModifiersToKeyMods(uint32_t sdlMod) {
  uint32_t mods = 0;
  if (sdlMod & KMOD_SHIFT) mods |= KEYMOD_SHIFT;
  if (sdlMod & KMOD_CTRL) mods |= KEYMOD_CTRL;
  if (sdlMod & KMOD_ALT) mods |= KEYMOD_ALT;
  // KMOD_MODE sets AltGr alone, while KMOD_RALT has already set the Alt bit above.
  if (sdlMod & (KMOD_RALT | KMOD_MODE)) mods |= KEYMOD_ALTGR;
  return mods;
}
