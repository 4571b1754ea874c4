// Pixel arithmetic shared by the drawing context's source files (not part of the library's
// interface). Pixels are 32-bit BGRA words, bytes B, G, R, A in memory.
#pragma once

#include <cstdint>

namespace idc_raster {

// x / 255 rounded, exact for 0 <= x <= 255 * 255 + 255 * 255.
inline uint32_t Div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

inline uint32_t PackBGRA(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
  return b | (g << 8) | (r << 16) | (a << 24);
}

// Draws the colour of bgra (its own alpha ignored) at alpha a (0-255) over pixel p: the
// colour is mixed as over an opaque screen, the alpha accumulates a + alpha x (1 - a).
inline void BlendPixel(uint8_t* p, uint32_t bgra, uint32_t a) {
  if (a == 0) return;
  if (a >= 255) {
    p[0] = static_cast<uint8_t>(bgra);
    p[1] = static_cast<uint8_t>(bgra >> 8);
    p[2] = static_cast<uint8_t>(bgra >> 16);
    p[3] = 255;
    return;
  }
  const uint32_t na = 255 - a;
  p[0] = static_cast<uint8_t>(Div255(p[0] * na + (bgra & 0xFF) * a));
  p[1] = static_cast<uint8_t>(Div255(p[1] * na + ((bgra >> 8) & 0xFF) * a));
  p[2] = static_cast<uint8_t>(Div255(p[2] * na + ((bgra >> 16) & 0xFF) * a));
  p[3] = static_cast<uint8_t>(a + Div255(p[3] * na));
}

// BlendPixel of one colour over a run of count pixel words, two channels per multiply (red
// with blue, green with alpha; alpha blends towards 255). Same results as BlendPixel.
inline void BlendSpan(uint32_t* p, int32_t count, uint32_t bgra, uint32_t a) {
  const uint32_t na = 255 - a;
  const uint32_t srcRB = (bgra & 0x00FF00FFu) * a;
  const uint32_t srcGA = (((bgra >> 8) & 0xFFu) | 0x00FF0000u) * a;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t d = p[i];
    // Each 16-bit lane holds at most 255 x 255 + 128, so the lanes never carry into each other.
    uint32_t rb = (d & 0x00FF00FFu) * na + srcRB + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ga = ((d >> 8) & 0x00FF00FFu) * na + srcGA + 0x00800080u;
    ga = (ga + ((ga >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    p[i] = rb | ga;
  }
}

// Draws a premultiplied colour (b, g, r scaled by alpha) at the factor k (0-255) over p.
inline void BlendPremultiplied(uint8_t* p, uint32_t b, uint32_t g, uint32_t r, uint32_t alpha, uint32_t k) {
  const uint32_t a = Div255(alpha * k);
  if (a == 0) return;
  const uint32_t na = 255 - a;
  p[0] = static_cast<uint8_t>(Div255(p[0] * na + b * k));
  p[1] = static_cast<uint8_t>(Div255(p[1] * na + g * k));
  p[2] = static_cast<uint8_t>(Div255(p[2] * na + r * k));
  p[3] = static_cast<uint8_t>(a + Div255(p[3] * na));
}

// The grey of a BGRA word as the bitmaps compute it.
inline uint32_t GreyOf(uint32_t bgra) {
  const uint32_t b = bgra & 0xFF, g = (bgra >> 8) & 0xFF, r = (bgra >> 16) & 0xFF;
  return (299 * r + 587 * g + 114 * b + 500) / 1000;
}

}  // namespace idc_raster
