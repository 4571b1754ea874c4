// Image filters: small operations that change a loaded bitmap in place, pixel by pixel.
//
// Themes build them from the text of their image rules (CreateFromThemeText) and run them on
// bitmaps as the resource manager reads them; the application builds some directly (the red
// colouring). Every filter works on the bitmap's pixels as 32-bit words with straight alpha:
// byte 0 blue, byte 1 green, byte 2 red, byte 3 alpha. The words are reached through the
// engine library's pixel accessor (TGetTDibBits), so a bitmap of another depth is processed
// through a 32-bit copy that is written back; theme rules first bring the bitmap to 32 bits
// with PrepareBitmap so that nothing is lost on the way back.
//
// All arithmetic is integer unless stated and the results are exactly reproducible; the
// formulas are given with each class. In them "/" truncates toward zero and clamp() limits a
// value to 0 ... 255. Parameters outside their intended range never cause overflow: the
// arithmetic is carried out wide enough and the result clamped.
//
// Applying any filter to a null or empty bitmap does nothing.
#pragma once

#include <cstdint>

#include "DString.h"
#include "DibIG.h"

class TVOZADEzarerImageFilter {
 public:
  TVOZADEzarerImageFilter() = default;
  TVOZADEzarerImageFilter(const TVOZADEzarerImageFilter&) = delete;
  TVOZADEzarerImageFilter& operator=(const TVOZADEzarerImageFilter&) = delete;
  virtual ~TVOZADEzarerImageFilter() = default;

  // Runs the filter over every pixel of bitmap (null: nothing).
  virtual void Apply(TDibIG* bitmap) = 0;

  // Brings a bitmap to the form the filters expect: 32 bits per pixel (a bitmap of another
  // depth is converted with TDibIG::ConvertDIB_Bits(32, -1), so it becomes opaque) and
  // straight alpha (premultiplied alpha is undone). name is the image's name, kept for
  // diagnostics. Nothing for a null bitmap.
  static void PrepareBitmap(TDibIG* bitmap, const char* name);

  // Builds the filter that a theme's image rule names, with the rule's parameters (a missing
  // p1 ... p3 is 0 and a missing p4 is -1):
  //   "opacity"             Opacity(p1 clamped to 0 ... 100)
  //   "brightnesscontrast"  BrightnessContrast(p1, p2, each clamped to -100 ... 100)
  //   "grayscale"           Grayscale
  //   "flipH"               FlipH
  //   "invert"              Invert
  //   "hsl"                 HSL(p1, p2, p3)
  //   "fill"                Fill(p1, p2, p3, p4)
  // Names are compared case-sensitively. Any other name (and a null name) gives null. The
  // caller owns the filter.
  static TVOZADEzarerImageFilter* CreateFromThemeText(const char* name, int32_t p1 = 0, int32_t p2 = 0,
                                                      int32_t p3 = 0, int32_t p4 = -1);
};

// A' = clamp(A x percent / 100); R, G, B unchanged. 50 halves alpha (255 -> 127), 100 keeps
// it, 0 makes every pixel transparent.
class TVOZADEzarerImageFilterOpacity : public TVOZADEzarerImageFilter {
 public:
  explicit TVOZADEzarerImageFilterOpacity(int32_t percent = 100) : percent(percent) {}
  void Apply(TDibIG* bitmap) override;

  int32_t percent;
};

// offset = floor(brightness x 0.01 x 127) in double precision; k = (contrast + 100) x 0.01
// as a float, cubed when contrast >= 0. Each of B, G, R: x = channel + offset - 127;
// channel' = clamp(floor(x x k) + 127), the product taken in float. Alpha unchanged.
// (0, 0) changes nothing; (50, 0) adds 63; (-50, 0) subtracts 64; contrast 100 multiplies the
// distance from 127 by 8, contrast -50 halves it.
class TVOZADEzarerImageFilterBrightnessContrast : public TVOZADEzarerImageFilter {
 public:
  TVOZADEzarerImageFilterBrightnessContrast(int32_t brightness = 0, int32_t contrast = 0)
      : brightness(brightness), contrast(contrast) {}
  void Apply(TDibIG* bitmap) override;

  int32_t brightness;
  int32_t contrast;
};

// g = (R + G + B) / 3 into R, G and B; alpha unchanged.
class TVOZADEzarerImageFilterGrayscale : public TVOZADEzarerImageFilter {
 public:
  void Apply(TDibIG* bitmap) override;
};

// Mirrors every row left to right (alpha travels with its pixel); with an odd width the
// middle column stays in place.
class TVOZADEzarerImageFilterFlipH : public TVOZADEzarerImageFilter {
 public:
  void Apply(TDibIG* bitmap) override;
};

// R' = 255 - R, G' = 255 - G, B' = 255 - B; alpha unchanged.
class TVOZADEzarerImageFilterInvert : public TVOZADEzarerImageFilter {
 public:
  void Apply(TDibIG* bitmap) override;
};

// Gives every pixel one hue and saturation and shifts its lightness:
//   H = trunc(hue x 256 / 360.0), S = trunc(saturation x 256 / 100.0),
//   D = trunc(lightness x 256 / 200.0) (double precision, once per call);
//   per pixel L = (max(R, G, B) + min(R, G, B)) / 2, L' = L + D limited to 0 ... 256, and
//   (H, S, L') converted to red, green, blue with HslToRgb. Alpha unchanged.
// A hue of 360 degrees or more (or a negative one) leaves a grey of the pixel's lightness.
class TVOZADEzarerImageFilterHSL : public TVOZADEzarerImageFilter {
 public:
  TVOZADEzarerImageFilterHSL(int32_t hue = 0, int32_t saturation = 0, int32_t lightness = 0)
      : hue(hue), saturation(saturation), lightness(lightness) {}
  void Apply(TDibIG* bitmap) override;

  // The integer HSL-to-colour conversion (H and S on a 0 ... 256 scale, L in 0 ... 256):
  // red = green = blue = L; v = L <= 128 ? (S + 256) x L >> 8 : S + L - (S x L >> 8). When
  // v > 0: m = 2L - v, h6 = 6H, sector = h6 >> 8; for sectors 0 ... 5, t = (v - m) x 256 / v,
  // f = h6 - sector x 256, d = f x t x v >> 16, up = m + d, down = v - d, and (red, green,
  // blue) = sector 0 (v, up, m), 1 (down, v, m), 2 (m, v, up), 3 (m, down, v), 4 (up, m, v),
  // 5 (v, m, down). Each result clamped to 0 ... 255. Shifts are arithmetic (floor).
  static void HslToRgb(int64_t h, int64_t s, int64_t l, int32_t& red, int32_t& green, int32_t& blue);

  int32_t hue;         // degrees
  int32_t saturation;  // percent
  int32_t lightness;   // percent, not clamped
};

// B' = first & 255, G' = second & 255, R' = third & 255 (pixel bytes 0, 1, 2 in that order).
// alphaLevel -1 keeps alpha; otherwise A' = clamp(A x ((alphaLevel x 100) / 255) / 100), so
// 255 keeps alpha and 128 halves it.
class TVOZADEzarerImageFilterFill : public TVOZADEzarerImageFilter {
 public:
  TVOZADEzarerImageFilterFill(int32_t first = 0, int32_t second = 0, int32_t third = 0, int32_t alphaLevel = -1)
      : first(first), second(second), third(third), alphaLevel(alphaLevel) {}
  void Apply(TDibIG* bitmap) override;

  int32_t first;
  int32_t second;
  int32_t third;
  int32_t alphaLevel;
};

// g = (R + G + B) / 3; R' = g, G' = 0, B' = 0; alpha unchanged. Used by the application to
// colour a copy of an image red.
class TVOZADEzarerImageFilterColorizeRed : public TVOZADEzarerImageFilter {
 public:
  void Apply(TDibIG* bitmap) override;
};
