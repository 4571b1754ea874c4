// Plain values of the engine library: colours, named colours, points, rectangles, font
// descriptions, the affine transform of a rotated blit and the options record of the
// advanced stretch. None of them owns anything but its own fields (TFontIG owns its face text).
#pragma once

#include <cstdint>

#include "DString.h"

// ---------------------------------------------------------------------------------------------
// TColorIG: a 32-bit colour 0xTTBBGGRR. Red is the low byte, then green, then blue; the high
// byte holds the transparency (255 minus alpha), so that every plain literal such as 0x0000FF
// (red) is opaque and a 4-byte colour stored in a compiled page keeps its alpha.
//
// Colour text syntax (DecodeFromString; what skin authors write). Blanks around the text and
// around the numbers are ignored, hex digits and names are case-insensitive:
//   "#RRGGBB"      hexadecimal red, green, blue; opaque          "#FF0000" red
//   "#AARRGGBB"    the same with the alpha first (00 clear, FF opaque)   "#80FF0000"
//   "R,G,B"        three decimal numbers 0-255; opaque           "255,0,0"
//   "R,G,B,A"      the same with a decimal alpha 0-255           "255,0,0,128"
//   a name         one of the named colours of TColoresIG, without the "F_" prefix:
//                  black, blue, green, cyan, red, magenta, brown, ltgray, gray, dkgray,
//                  ltblue, ltgreen, ltcyan, ltred, ltmagenta, yellow, white; opaque
// Anything else (other digit counts, numbers outside 0-255, trailing characters) is refused.
// ---------------------------------------------------------------------------------------------
class TColorIG {
 public:
  constexpr TColorIG() : value(0) {}
  constexpr TColorIG(uint32_t v) : value(v) {}  // NOLINT: colours are passed as numbers everywhere
  constexpr TColorIG(uint8_t r, uint8_t g, uint8_t b, uint8_t alpha = 255)
      : value(static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16) |
              (static_cast<uint32_t>(255 - alpha) << 24)) {}

  constexpr operator uint32_t() const { return value; }  // NOLINT

  constexpr uint8_t GetR() const { return static_cast<uint8_t>(value & 0xFF); }
  constexpr uint8_t GetG() const { return static_cast<uint8_t>((value >> 8) & 0xFF); }
  constexpr uint8_t GetB() const { return static_cast<uint8_t>((value >> 16) & 0xFF); }
  // Alpha 0 (clear) to 255 (opaque): 255 minus the high byte.
  constexpr uint8_t GetAlpha() const { return static_cast<uint8_t>(255 - (value >> 24)); }
  // The colour without its transparency byte (0x00BBGGRR).
  constexpr uint32_t GetRGB() const { return value & 0x00FFFFFF; }
  // The colour as a 32-bit BGRA pixel word (byte 0 blue ... byte 3 alpha, straight alpha).
  constexpr uint32_t ToBGRA() const {
    return static_cast<uint32_t>(GetB()) | (static_cast<uint32_t>(GetG()) << 8) |
           (static_cast<uint32_t>(GetR()) << 16) | (static_cast<uint32_t>(GetAlpha()) << 24);
  }
  static constexpr TColorIG FromBGRA(uint32_t px) {
    return TColorIG(static_cast<uint8_t>(px >> 16), static_cast<uint8_t>(px >> 8), static_cast<uint8_t>(px),
                    static_cast<uint8_t>(px >> 24));
  }

  // Keeps red, green and blue; alpha is clamped to 0-255.
  void SetAlpha(int32_t alpha);
  // The colour with each of red, green and blue replaced by 255 minus itself; alpha kept.
  TColorIG Negative() const;
  // Exchanges the red and the blue byte in place; alpha kept.
  void SwapRB();

  // Decodes a colour text (syntax above). On success the colour (with its alpha) is stored,
  // *alpha (when given) receives the alpha, 255 when the text has none, and the result is
  // true. On failure nothing changes and the result is false.
  bool DecodeFromString(const char* text, int32_t* alpha = nullptr);
  // "#RRGGBB" for an opaque colour, "#AARRGGBB" otherwise (upper-case hex digits).
  DString EncodeToString() const;

  uint32_t value;
};

// The relative luminance of a colour's red, green and blue (0 black to 1 white; alpha ignored),
// and the contrast ratio of two colours from it: 1 (none) to 21 (black on white). Text reads
// well from 4.5 on.
double RelativeLuminance(TColorIG colour);
double ContrastRatio(TColorIG a, TColorIG b);

// The named colours (classic sixteen-colour set with a full-intensity magenta, the colour
// skins use as their transparent key, plus a dark gray). All opaque.
struct TColoresIG {
  static constexpr TColorIG F_Black{0, 0, 0};
  static constexpr TColorIG F_Blue{0, 0, 128};
  static constexpr TColorIG F_Green{0, 128, 0};
  static constexpr TColorIG F_Cyan{0, 128, 128};
  static constexpr TColorIG F_Red{128, 0, 0};
  static constexpr TColorIG F_Magenta{255, 0, 255};
  static constexpr TColorIG F_Brown{128, 128, 0};
  static constexpr TColorIG F_LtGray{192, 192, 192};
  static constexpr TColorIG F_Gray{128, 128, 128};
  static constexpr TColorIG F_DkGray{64, 64, 64};
  static constexpr TColorIG F_LtBlue{0, 0, 255};
  static constexpr TColorIG F_LtGreen{0, 255, 0};
  static constexpr TColorIG F_LtCyan{0, 255, 255};
  static constexpr TColorIG F_LtRed{255, 0, 0};
  static constexpr TColorIG F_LtMagenta{255, 0, 255};
  static constexpr TColorIG F_Yellow{255, 255, 0};
  static constexpr TColorIG F_White{255, 255, 255};

  // The named colour for a name such as "ltred" (case-insensitive, an optional "F_" prefix
  // accepted); false when the name is unknown.
  static bool FindByName(const char* name, TColorIG& colour);
};

// ---------------------------------------------------------------------------------------------
// TPointIG and TRectIG: integer geometry. A rectangle holds left, top, right and bottom; the
// right and bottom edges lie outside it (width = right - left), as every drawing call treats
// them. Nothing here reorders an inverted rectangle: it simply has a negative width or height.
// ---------------------------------------------------------------------------------------------
struct TPointIG {
  int32_t x = 0;
  int32_t y = 0;
  constexpr TPointIG() = default;
  constexpr TPointIG(int32_t x_, int32_t y_) : x(x_), y(y_) {}
  constexpr bool operator==(const TPointIG& o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(const TPointIG& o) const { return !(*this == o); }
};

struct TRectIG {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  constexpr TRectIG() = default;
  constexpr TRectIG(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}

  constexpr int32_t Width() const { return right - left; }
  constexpr int32_t Height() const { return bottom - top; }
  // True when the width or the height is 0 or less.
  constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
  // left <= x < right and top <= y < bottom.
  constexpr bool PtInRect(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
  constexpr bool operator==(const TRectIG& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  constexpr bool operator!=(const TRectIG& o) const { return !(*this == o); }

  void Set(int32_t l, int32_t t, int32_t r, int32_t b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  // Moves by (dx, dy).
  void Mueve(int32_t dx, int32_t dy);
  // Moves so that the top-left corner is (x, y), keeping the size.
  void MueveA(int32_t x, int32_t y);
  // Grows by dx on the left and right and by dy on the top and bottom (negative shrinks).
  void Inflate(int32_t dx, int32_t dy);
  // Multiplies the four coordinates by factor, truncating toward zero.
  void MultiplicatePor(float factor);
  // Moves so that this rectangle's centre is the centre of other (integer halves truncated).
  void Centra(const TRectIG& other);
  // Moves so that the bottom edge lies on other's bottom edge (horizontal position kept).
  void Align_Bottom(const TRectIG& other);
  // Moves so that the left edge lies on other's left edge (vertical position kept).
  void Align_Left(const TRectIG& other);
  void Align_Right(const TRectIG& other);
  void Align_Top(const TRectIG& other);
  // Makes left <= right and top <= bottom by exchanging coordinates where needed.
  void Normaliza();
  // This rectangle cut to other; an empty result is (0, 0, 0, 0) and gives false.
  bool Intersecta(const TRectIG& other);
};

// ---------------------------------------------------------------------------------------------
// TFontIG: a font description of the drawing context: face, pixel size, escapement angle,
// weight and style. Prepare fixes the pixel size for a scale; the drawing context may keep a
// handle of its own for the prepared font (not owned here).
// ---------------------------------------------------------------------------------------------
class TFontIG {
 public:
  TFontIG() = default;
  TFontIG(const TFontIG& other) = default;
  TFontIG& operator=(const TFontIG& other) = default;
  ~TFontIG() = default;

  // Sets the description: face name, size in pixels, angle in tenths of a degree (0 upright),
  // bold, and the scale (size x scale, truncated, is the prepared size; 1 at least).
  void Create(const char* face, int32_t size, int32_t angle = 0, bool bold = false, float scale = 1.0f);
  // Fixes the prepared pixel size for a scale (size x scale, truncated, 1 at least) and returns
  // it. A scale of 0 or less counts as 1.
  int32_t Prepare(float scale);

  // Same face (ASCII case ignored), size, angle, bold and italic.
  bool IsSame(const char* face, int32_t size, int32_t angle, bool bold, bool italic = false) const;

  DString face;
  int32_t size = 12;          // design size in pixels
  int32_t angle = 0;          // escapement, tenths of a degree
  bool bold = false;
  bool italic = false;
  bool underline = false;
  float scale = 1.0f;         // scale of the last Prepare
  int32_t preparedSize = 12;  // size x scale of the last Prepare
  void* handle = nullptr;     // the drawing layer's handle for this font; not owned
};

// ---------------------------------------------------------------------------------------------
// TMatriz3RodAdv: the affine transform of a rotated blit, mapping source-bitmap coordinates
// to destination coordinates: dx = a*sx + b*sy + c, dy = d*sx + e*sy + f (pixel centres at
// +0.5). Built from a target and a source rectangle and an angle, it scales the source
// rectangle onto the target rectangle and turns it by the angle (radians, clockwise
// on the screen for a positive angle) about the target's centre.
// ---------------------------------------------------------------------------------------------
class TMatriz3RodAdv {
 public:
  // Identity.
  TMatriz3RodAdv() = default;
  TMatriz3RodAdv(const TRectIG& target, const TRectIG& source, double angle);

  void Set(const TRectIG& target, const TRectIG& source, double angle);
  // Source point to destination point.
  void Transforma(double sx, double sy, double& dx, double& dy) const;
  // Destination point to source point; false (outputs 0) when the transform is singular.
  bool TransformaInversa(double dx, double dy, double& sx, double& sy) const;
  // The smallest integer rectangle holding the transformed source rectangle.
  TRectIG RectDestino(const TRectIG& source) const;
  bool IsIdentity() const;

  double a = 1, b = 0, c = 0;
  double d = 0, e = 1, f = 0;
  double angle = 0;  // the angle it was built with (radians)
};

// ---------------------------------------------------------------------------------------------
// TAdvStetchDIBitsData: options of IDC::StretchDIBits_Adv. Callers fill it as a literal:
// { mode, colour key, mask colour, opacity, transform }.
//   mode 1   colour key: source pixels equal to colorKey (red, green, blue) are not drawn
//   mode 2   constant alpha: every pixel blended at opacity (and at its own alpha, 32 bits)
//   mode 3   colour key plus alpha: mode 1 and mode 2 together
//   mode 33  drawn through the transform (rotation; by its own alpha and the opacity)
//   mode 64  grey coverage mask: the source is read as grey (coverage = 255 - grey, so white
//            is empty) and drawn in maskColor at opacity
//   mode 128 smooth (bilinear) stretch, blended by its own alpha and the opacity
// ---------------------------------------------------------------------------------------------
struct TAdvStetchDIBitsData {
  int32_t mode = 0;
  TColorIG colorKey = TColorIG(0xFF00FFu);
  TColorIG maskColor = TColorIG(0u);
  int32_t opacity = 255;
  const TMatriz3RodAdv* matriz = nullptr;  // not owned; mode 33 needs it
};

constexpr int32_t ADV_STRETCH_COLORKEY = 1;
constexpr int32_t ADV_STRETCH_ALPHA = 2;
constexpr int32_t ADV_STRETCH_COLORKEY_ALPHA = 3;
constexpr int32_t ADV_STRETCH_ROTATE = 33;
constexpr int32_t ADV_STRETCH_MASK = 64;
constexpr int32_t ADV_STRETCH_SMOOTH = 128;
