// Keyboard translation shared by the backends: a key press becomes the Windows key messages
// and typed characters. Pure functions over plain values, so they can be checked by table.
//
// The rules: a key-down is WM_KEYDOWN, or WM_SYSKEYDOWN when Alt is held (without Ctrl), for
// the Alt key itself and for F10; key-ups likewise. The control characters 8 (Backspace),
// 9 (Tab), 13 (Enter), 27 (Escape) and Ctrl+letter 1-26 are synthesised as WM_CHAR right after
// their key-down (auto-repeat repeats both); typed text becomes one WM_CHAR per UTF-16 unit,
// so a character outside the basic plane arrives as two units. With Alt held no control
// character is synthesised, and with Alt but not AltGr no text is typed: those are system keys.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform.h"

// Modifier state given with each key event.
constexpr uint32_t KEYMOD_SHIFT = 0x1;
constexpr uint32_t KEYMOD_CTRL = 0x2;
constexpr uint32_t KEYMOD_ALT = 0x4;    // either Alt key
constexpr uint32_t KEYMOD_ALTGR = 0x8;  // the right Alt key, which types characters on many layouts

// Appends the messages of one key-down (repeat: an auto-repeat of a held key) to out: the key
// message, then the synthesised control character, if any. A vk of 0 produces nothing.
// Window, time and the order of the list are the caller's to keep.
void TranslateKeyDown(uint32_t vk, uint32_t mods, bool repeat, std::vector<TMsg>& out);
void TranslateKeyUp(uint32_t vk, uint32_t mods, std::vector<TMsg>& out);
// Appends one WM_CHAR per UTF-16 unit of the UTF-8 text. Control characters in the text are
// skipped (the key-down synthesises those), as is everything typed with Alt but not AltGr.
// Malformed UTF-8 bytes are skipped.
void TranslateText(const char* utf8, uint32_t mods, std::vector<TMsg>& out);
// The modifier bit a virtual key sets while held (VK_SHIFT, VK_CONTROL, VK_MENU), else 0.
uint32_t ModifierOfVirtualKey(uint32_t vk);
