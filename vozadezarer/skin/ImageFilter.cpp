/*
 * Changes bitmaps in place by running a small formula over their 32-bit pixel words. A theme
 * rule's name and parameters select a filter object, whose Apply works out its constants once and
 * then passes a per-pixel function to a shared loop; mirroring has its own loop because it needs
 * to know where rows begin. Channel results that can leave the byte range are clamped before
 * packing, since excess bits would spill into the neighbouring channel.
 */
#include "skin/ImageFilter.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {

inline uint32_t ClampByte(int64_t v) { return v < 0 ? 0u : (v > 255 ? 255u : static_cast<uint32_t>(v)); }

// A floating value truncated toward zero into the int32 range; values beyond it saturate
// (a plain conversion would be undefined for them).
inline int64_t TruncSat(double v) {
  // Only NaN differs from itself; it becomes 0 because it would pass both range tests below and
  // reach the conversion.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483648LL;
  return static_cast<int64_t>(v);
}

inline int32_t ClampInt(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

inline uint32_t B(uint32_t px) { return px & 0xFF; }
inline uint32_t G(uint32_t px) { return (px >> 8) & 0xFF; }
inline uint32_t R(uint32_t px) { return (px >> 16) & 0xFF; }
inline uint32_t A(uint32_t px) { return px >> 24; }
inline uint32_t Pack(uint32_t b, uint32_t g, uint32_t r, uint32_t a) { return b | (g << 8) | (r << 16) | (a << 24); }

// Runs op over every pixel word of bitmap, in memory order, through the pixel accessor.
template <class Op>
void ForEachPixel(TDibIG* bitmap, bool askAlpha, Op op) {
  if (bitmap == nullptr) return;
  TGetTDibBits bits(bitmap);
  if (askAlpha) bits.PideAlphas();
  uint32_t* px = bits.GetPixels32();
  if (px == nullptr) return;
  // GetSize counts bytes and a pixel word takes four, so this covers the whole buffer without
  // regard to rows.
  const int32_t count = bits.GetSize() / 4;
  for (int32_t i = 0; i < count; ++i) px[i] = op(px[i]);
}

}  // namespace

void TVOZADEzarerImageFilter::PrepareBitmap(TDibIG* bitmap, const char* /*name*/) {
  if (bitmap == nullptr || !bitmap->IsValid()) return;
  // Depth comes first, so that premultiplication is undone on 32-bit pixels.
  if (bitmap->GetBits() != 32) bitmap->ConvertDIB_Bits(32, -1);
  bitmap->Cancel_PreMultiplied();
}

TVOZADEzarerImageFilter* TVOZADEzarerImageFilter::CreateFromThemeText(const char* name, int32_t p1, int32_t p2,
                                                                      int32_t p3, int32_t p4) {
  if (name == nullptr) return nullptr;
  // Opacity, brightness and contrast are limited here because their constructors store values as
  // given; code that builds those filters directly gets no such limit.
  if (std::strcmp(name, "opacity") == 0) return new TVOZADEzarerImageFilterOpacity(ClampInt(p1, 0, 100));
  if (std::strcmp(name, "brightnesscontrast") == 0)
    return new TVOZADEzarerImageFilterBrightnessContrast(ClampInt(p1, -100, 100), ClampInt(p2, -100, 100));
  if (std::strcmp(name, "grayscale") == 0) return new TVOZADEzarerImageFilterGrayscale();
  if (std::strcmp(name, "flipH") == 0) return new TVOZADEzarerImageFilterFlipH();
  if (std::strcmp(name, "invert") == 0) return new TVOZADEzarerImageFilterInvert();
  if (std::strcmp(name, "hsl") == 0) return new TVOZADEzarerImageFilterHSL(p1, p2, p3);
  if (std::strcmp(name, "fill") == 0) return new TVOZADEzarerImageFilterFill(p1, p2, p3, p4);
  return nullptr;
}

void TVOZADEzarerImageFilterOpacity::Apply(TDibIG* bitmap) {
  const int64_t p = percent;
  ForEachPixel(bitmap, true, [p](uint32_t px) {
    // Multiplying before dividing keeps the precision: 255 x 50 / 100 is 127, while dividing first
    // would give 100.
    return (px & 0x00FFFFFFu) | (ClampByte(static_cast<int64_t>(A(px)) * p / 100) << 24);
  });
}

void TVOZADEzarerImageFilterBrightnessContrast::Apply(TDibIG* bitmap) {
  // floor rounds downward for both signs, so brightness 50 gives 63 (from 63.5) and -50 gives -64.
  const int64_t offset = TruncSat(std::floor(brightness * 0.01 * 127));
  float k = static_cast<float>((static_cast<int64_t>(contrast) + 100) * 0.01);
  // The test means contrast >= 0. Cubing makes positive contrast steeper, and at contrast 0 the
  // factor is 1 either way, so the two ranges meet without a jump. Contrast 50 gives 1.5 cubed,
  // 3.375: channel 100 is 27 below the middle, -27 x 3.375 floors to -92, and the result is 35.
  if (static_cast<int64_t>(contrast) + 100 > 99) k = k * k * k;
  auto channel = [offset, k](uint32_t c) {
    const int64_t x = static_cast<int64_t>(c) + offset - 127;
    const float product = static_cast<float>(x) * k;
    return ClampByte(TruncSat(std::floor(static_cast<double>(product))) + 127);
  };
  ForEachPixel(bitmap, true, [&channel](uint32_t px) {
    return Pack(channel(B(px)), channel(G(px)), channel(R(px)), A(px));
  });
}

void TVOZADEzarerImageFilterGrayscale::Apply(TDibIG* bitmap) {
  ForEachPixel(bitmap, true, [](uint32_t px) {
    const uint32_t g = (R(px) + G(px) + B(px)) / 3;
    return Pack(g, g, g, A(px));
  });
}

void TVOZADEzarerImageFilterFlipH::Apply(TDibIG* bitmap) {
  if (bitmap == nullptr) return;
  TGetTDibBits bits(bitmap);
  bits.PideAlphas();
  uint32_t* px = bits.GetPixels32();
  if (px == nullptr) return;
  // The accessor's words are width x |height| without padding whatever the bitmap's depth, so
  // the row stride in words is the width.
  const int32_t width = bits.GetWidth();
  const int32_t rows = bitmap->GetAbsHeight();
  // Gives up unless the buffer holds all the rows, so the swaps stay inside it; the product is
  // taken in 64 bits so that it cannot overflow.
  if (width <= 0 || static_cast<int64_t>(width) * rows * 4 > bits.GetSize()) return;
  for (int32_t y = 0; y < rows; ++y) {
    uint32_t* row = px + static_cast<int64_t>(y) * width;
    // Stopping at half the width matters, because going on would swap every pair back. With width
    // 5, columns 0 and 4 and then 1 and 3 change places.
    for (int32_t i = 0; i < width / 2; ++i) std::swap(row[i], row[width - 1 - i]);
  }
}

void TVOZADEzarerImageFilterInvert::Apply(TDibIG* bitmap) {
  // Flipping all eight bits of a byte equals 255 minus its value, so one XOR inverts three
  // channels; the zero top byte of the mask spares alpha.
  ForEachPixel(bitmap, true, [](uint32_t px) { return px ^ 0x00FFFFFFu; });
}

// v is the largest channel and m the smallest; the sector of the colour circle decides which
// channels get them, and the third lies between. For h 85, s 256, l 128: v = 256, m = 0, h6 = 510,
// so sector 1 with f = 254, t = 256 and d = 254, giving red 2, green 255 (clamped from 256) and
// blue 0.
void TVOZADEzarerImageFilterHSL::HslToRgb(int64_t h, int64_t s, int64_t l, int32_t& red, int32_t& green,
                                          int32_t& blue) {
  int64_t r = l, g = l, b = l;
  const int64_t v = (l <= 128) ? ((s + 256) * l) >> 8 : s + l - ((s * l) >> 8);
  // Guards the division by v below; black, with l = 0, keeps the grey set at the start.
  if (v > 0) {
    const int64_t m = 2 * l - v;
    const int64_t h6 = 6 * h;
    const int64_t sector = h6 >> 8;
    if (sector >= 0 && sector <= 5) {
      const int64_t t = ((v - m) * 256) / v;
      const int64_t f = h6 - sector * 256;
      const int64_t d = (f * t * v) >> 16;
      const int64_t up = m + d;
      const int64_t down = v - d;
      switch (sector) {
        case 0: r = v; g = up; b = m; break;
        case 1: r = down; g = v; b = m; break;
        case 2: r = m; g = v; b = up; break;
        case 3: r = m; g = down; b = v; break;
        case 4: r = up; g = m; b = v; break;
        default: r = v; g = m; b = down; break;
      }
    }
  }
  red = static_cast<int32_t>(ClampByte(r));
  green = static_cast<int32_t>(ClampByte(g));
  blue = static_cast<int32_t>(ClampByte(b));
}

void TVOZADEzarerImageFilterHSL::Apply(TDibIG* bitmap) {
  const int64_t H = TruncSat((hue * 256.0) / 360.0);
  const int64_t S = TruncSat((saturation * 256.0) / 100.0);
  const int64_t D = TruncSat((lightness * 256.0) / 200.0);
  ForEachPixel(bitmap, true, [H, S, D](uint32_t px) {
    const uint32_t r = R(px), g = G(px), b = B(px);
    const uint32_t mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const uint32_t mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    // Only the lightness of the pixel survives. Red 200, green 100, blue 50 gives (200 + 50) / 2 =
    // 125, and a lightness setting of 50 adds 64, making 189.
    int64_t L = static_cast<int64_t>((mx + mn) / 2) + D;
    if (L < 0) L = 0;
    if (L > 256) L = 256;
    int32_t nr = 0, ng = 0, nb = 0;
    HslToRgb(H, S, L, nr, ng, nb);
    return Pack(static_cast<uint32_t>(nb), static_cast<uint32_t>(ng), static_cast<uint32_t>(nr), A(px));
  });
}

void TVOZADEzarerImageFilterFill::Apply(TDibIG* bitmap) {
  // The mask wraps instead of clamping, so 256 becomes 0 and -1 becomes 255. Alpha is packed as 0
  // so that each pixel's own can be ORed in.
  const uint32_t colour = Pack(static_cast<uint32_t>(first) & 255u, static_cast<uint32_t>(second) & 255u,
                               static_cast<uint32_t>(third) & 255u, 0);
  const bool keepAlpha = alphaLevel == -1;
  // Turns the level into a whole percentage: 128 gives 50, so an alpha of 200 becomes 100.
  // Negative levels other than -1 end at alpha 0.
  const int64_t level = (static_cast<int64_t>(alphaLevel) * 100) / 255;
  ForEachPixel(bitmap, true, [colour, keepAlpha, level](uint32_t px) {
    const uint32_t a = keepAlpha ? A(px) : ClampByte(static_cast<int64_t>(A(px)) * level / 100);
    return colour | (a << 24);
  });
}

void TVOZADEzarerImageFilterColorizeRed::Apply(TDibIG* bitmap) {
  // Unlike the other filters here, this one runs without the PideAlphas call, yet it still carries
  // the top byte over. Red 200, green 100, blue 60 becomes red 120 alone.
  ForEachPixel(bitmap, false, [](uint32_t px) {
    const uint32_t g = (R(px) + G(px) + B(px)) / 3;
    return Pack(0, 0, g, A(px));
  });
}
