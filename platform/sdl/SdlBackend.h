// The SDL2 backend: one real desktop window. This header does not include SDL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TPlatformBackend;

// Starts SDL's video and returns the backend; null, with SDL's reason in error, when there
// is no display. PlatformStartSdl calls it.
std::unique_ptr<TPlatformBackend> CreateSdlBackend(std::string& error);

// Puts a pointer button event for the main window into SDL's own event queue (button 0 left,
// 1 right, 2 middle; client coordinates), so that it arrives through the same path as a real
// click. False when the SDL backend is not active or has no window.
bool SdlPushMouseButton(int32_t x, int32_t y, int32_t button, bool down);
