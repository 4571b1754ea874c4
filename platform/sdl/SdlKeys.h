// SDL key symbols and modifier states in the terms of the shared keyboard translation.
// Plain integers here, so that nothing outside the SDL backend needs SDL's headers.
#pragma once

#include <cstdint>

// The virtual-key code of an SDL key symbol (SDL_Keycode): letters 65-90 whatever the case,
// digits 48-57, both Shift, Ctrl and Alt keys as the generic 16, 17 and 18, keypad keys as the
// numeric-pad codes (keypad Enter as 13). 0 for keys without one.
uint32_t SdlKeycodeToVirtualKey(int32_t keycode);
// KEYMOD_ bits of an SDL modifier state (SDL_Keymod). The right Alt key counts as Alt and as
// AltGr, since on many layouts it types characters.
uint32_t SdlModifiersToKeyMods(uint32_t sdlMod);
