// Text for the engine's drawing objects: measuring and drawing through the drawing context's
// text callbacks (the UI engine installs them), with an estimate when no measure callback is
// installed, so that sizes stay defined in tools and tests that draw without a UI engine.
#pragma once

#include <cstdint>
#include <vector>

#include "DString.h"
#include "IDC.h"

// Flags of IDC::DrawText that the drawing objects pass (the UI engine's text flags).
namespace texto_motor {
constexpr int32_t kCentro = 0x1;
constexpr int32_t kDerecha = 0x2;
constexpr int32_t kCentroVertical = 0x4;
constexpr int32_t kUnaLinea = 0x20;

// Width and height of text on one line at size (pixels) and weight. Empty text: width 0 and
// the height of one line. Without a measure callback (or when it cannot measure), each
// character counts 0.55 x size wide (0.6 bold) and a line is 1.2 x size high.
void Mide(IDC& dc, const DString& text, int32_t size, bool bold, int32_t& width, int32_t& height);

// Breaks text into lines no wider than maxWidth (at least one word per line; a word wider
// than maxWidth stands alone). Explicit line breaks ("\n") are kept; an empty text gives no
// line.
std::vector<DString> Parte(IDC& dc, const DString& text, int32_t size, bool bold, int32_t maxWidth);
}  // namespace texto_motor
