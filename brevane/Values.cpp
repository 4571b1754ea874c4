/*
 * Turns colour texts into packed colours and back, edits rectangles in place, fixes font sizes and
 * builds the affine transform of rotated blits. Colour decoding works on local variables and
 * assigns the object last, so a refused text leaves it as it was. The transform is set up once
 * from two rectangles and an angle; mapping points, inverting and finding bounds then read only
 * its six coefficients. Values computed in double are bounded before they become 32-bit integers,
 * since converting an out-of-range double is undefined.
 */
#include "Values.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "TextHelpers.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Returns -1 for a character that is not a hex digit, so callers must test the result before
// combining two digits into a byte.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// a needs no terminator because na gives its length; b must be terminated. Comparing the lengths
// first keeps both reads in range and stops a prefix from matching: "lt" does not equal "ltred".
bool EqualsNoCase(const char* a, size_t na, const char* b) {
  size_t nb = std::strlen(b);
  if (na != nb) return false;
  for (size_t i = 0; i < na; ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// Reads a decimal number 0-255 with optional blanks around it from [p, end).
bool ParseByte(const char* p, const char* end, int32_t& out) {
  while (p < end && IsBlank(*p)) ++p;
  while (end > p && IsBlank(end[-1])) --end;
  // At most three characters remain after trimming, so v cannot pass 999 and never overflows. An
  // empty part, as in "1,,2", is refused here.
  if (p == end || end - p > 3) return false;
  int32_t v = 0;
  for (; p < end; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + (*p - '0');
  }
  if (v > 255) return false;
  out = v;
  return true;
}

struct NamedColour {
  const char* name;
  TColorIG colour;
};

// Names are stored without the "F_" prefix, which FindByName strips before it searches.
const NamedColour kNamedColours[] = {
    {"black", TColoresIG::F_Black},     {"blue", TColoresIG::F_Blue},         {"green", TColoresIG::F_Green},
    {"cyan", TColoresIG::F_Cyan},       {"red", TColoresIG::F_Red},           {"magenta", TColoresIG::F_Magenta},
    {"brown", TColoresIG::F_Brown},     {"ltgray", TColoresIG::F_LtGray},     {"gray", TColoresIG::F_Gray},
    {"dkgray", TColoresIG::F_DkGray},   {"ltblue", TColoresIG::F_LtBlue},     {"ltgreen", TColoresIG::F_LtGreen},
    {"ltcyan", TColoresIG::F_LtCyan},   {"ltred", TColoresIG::F_LtRed},       {"ltmagenta", TColoresIG::F_LtMagenta},
    {"yellow", TColoresIG::F_Yellow},   {"white", TColoresIG::F_White},
};

}  // namespace

// ---- TColorIG ----

void TColorIG::SetAlpha(int32_t alpha) {
  if (alpha < 0) alpha = 0;
  if (alpha > 255) alpha = 255;
  // The high byte holds transparency, so alpha is stored inverted: alpha 128 is written as 127
  // (0x7F).
  value = (value & 0x00FFFFFFu) | (static_cast<uint32_t>(255 - alpha) << 24);
}

// XOR with 0xFF equals 255 minus the byte, so one operation inverts the three colours: 0x10
// becomes 0xEF. The zero high byte of the mask keeps the alpha.
TColorIG TColorIG::Negative() const { return TColorIG(value ^ 0x00FFFFFFu); }

void TColorIG::SwapRB() {
  uint32_t r = value & 0xFFu;
  uint32_t b = (value >> 16) & 0xFFu;
  value = (value & 0xFF00FF00u) | (r << 16) | b;
}

// Picks the syntax from the trimmed text: a leading '#' means hex, a comma anywhere means decimal
// numbers, anything else is looked up as a name. Each failure returns before *this or *alpha is
// written.
bool TColorIG::DecodeFromString(const char* text, int32_t* alpha) {
  if (text == nullptr) return false;
  const char* p = text;
  const char* end = text + std::strlen(text);
  while (p < end && IsBlank(*p)) ++p;
  while (end > p && IsBlank(end[-1])) --end;
  if (p == end) return false;

  int32_t r = 0, g = 0, b = 0, a = 255;
  if (*p == '#') {
    ++p;
    size_t n = static_cast<size_t>(end - p);
    // The length test guarantees that each pair read below lies inside the text. With "80FF0000"
    // the bytes are 128, 255, 0, 0, and the first one is the alpha.
    if (n != 6 && n != 8) return false;
    int32_t bytes[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < n / 2; ++i) {
      int hi = HexDigit(p[2 * i]);
      int lo = HexDigit(p[2 * i + 1]);
      if (hi < 0 || lo < 0) return false;
      bytes[i] = hi * 16 + lo;
    }
    if (n == 6) {
      r = bytes[0];
      g = bytes[1];
      b = bytes[2];
    } else {
      a = bytes[0];
      r = bytes[1];
      g = bytes[2];
      b = bytes[3];
    }
  } else if (std::memchr(p, ',', static_cast<size_t>(end - p)) != nullptr) {
    // The fourth part starts at 255, so a text with three numbers comes out opaque.
    int32_t parts[4] = {0, 0, 0, 255};
    int count = 0;
    const char* start = p;
    // The end of the text counts as a closing comma, so the last number takes the same path as the
    // others. "1,2,3," therefore has an empty fourth part and is refused.
    for (const char* q = p;; ++q) {
      if (q == end || *q == ',') {
        // The count test must come first: with four parts already stored, parts[count] would lie
        // outside the array.
        if (count == 4 || !ParseByte(start, q, parts[count])) return false;
        ++count;
        if (q == end) break;
        start = q + 1;
      }
    }
    if (count != 3 && count != 4) return false;
    r = parts[0];
    g = parts[1];
    b = parts[2];
    a = parts[3];
  } else {
    DString name;
    name.Reserva(static_cast<int>(end - p) + 1, false);
    for (const char* q = p; q < end; ++q) name << *q;
    TColorIG named;
    // The result goes to a separate variable so that an unknown name leaves this colour unchanged.
    if (!TColoresIG::FindByName(name.c_str(), named)) return false;
    r = named.GetR();
    g = named.GetG();
    b = named.GetB();
  }
  *this = TColorIG(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), static_cast<uint8_t>(a));
  if (alpha != nullptr) *alpha = a;
  return true;
}

DString TColorIG::EncodeToString() const {
  DString s;
  // Either form can be read back by DecodeFromString with the same result: red at alpha 128 gives
  // "#80FF0000".
  if (GetAlpha() == 255) {
    s.Dsprintf("#%02X%02X%02X", GetR(), GetG(), GetB());
  } else {
    s.Dsprintf("#%02X%02X%02X%02X", GetAlpha(), GetR(), GetG(), GetB());
  }
  return s;
}

bool TColoresIG::FindByName(const char* name, TColorIG& colour) {
  if (name == nullptr) return false;
  size_t n = std::strlen(name);
  // Strips the prefix only when something follows it: "F_LtRed" is searched as "LtRed", while "f_"
  // alone stays whole and matches nothing.
  if (n > 2 && LowerAscii(name[0]) == 'f' && name[1] == '_') {
    name += 2;
    n -= 2;
  }
  for (const NamedColour& nc : kNamedColours) {
    if (EqualsNoCase(name, n, nc.name)) {
      colour = nc.colour;
      return true;
    }
  }
  return false;
}

// ---- TRectIG ----

void TRectIG::Mueve(int32_t dx, int32_t dy) {
  left += dx;
  right += dx;
  top += dy;
  bottom += dy;
}

void TRectIG::MueveA(int32_t x, int32_t y) { Mueve(x - left, y - top); }

// The size changes by twice dx and dy. Shrinking by more than half inverts the rectangle: width 10
// with dx -6 becomes -2, and nothing reorders it here.
void TRectIG::Inflate(int32_t dx, int32_t dy) {
  left -= dx;
  right += dx;
  top -= dy;
  bottom += dy;
}

// Each edge is truncated by itself, so the new width can differ from the scaled width: edges 1 and
// 4 times 1.5 give 1 and 6, a width of 5, although 3 times 1.5 is 4.5.
void TRectIG::MultiplicatePor(float factor) {
  // Through double so that large coordinates keep their integer precision before truncation.
  auto scale = [factor](int32_t v) {
    double r = static_cast<double>(v) * static_cast<double>(factor);
    if (r > 2147483647.0) r = 2147483647.0;
    if (r < -2147483648.0) r = -2147483648.0;
    return static_cast<int32_t>(r);
  };
  left = scale(left);
  top = scale(top);
  right = scale(right);
  bottom = scale(bottom);
}

void TRectIG::Centra(const TRectIG& other) {
  int32_t w = Width();
  int32_t h = Height();
  // Half of the free space goes before this rectangle: width 5 inside 0 to 10 starts at 2. A
  // rectangle larger than other gets a negative offset and sticks out on both sides.
  int32_t x = other.left + (other.Width() - w) / 2;
  int32_t y = other.top + (other.Height() - h) / 2;
  MueveA(x, y);
}

void TRectIG::Align_Bottom(const TRectIG& other) { Mueve(0, other.bottom - bottom); }
void TRectIG::Align_Left(const TRectIG& other) { Mueve(other.left - left, 0); }
void TRectIG::Align_Right(const TRectIG& other) { Mueve(other.right - right, 0); }
void TRectIG::Align_Top(const TRectIG& other) { Mueve(0, other.top - top); }

void TRectIG::Normaliza() {
  if (left > right) {
    int32_t t = left;
    left = right;
    right = t;
  }
  if (top > bottom) {
    int32_t t = top;
    top = bottom;
    bottom = t;
  }
}

bool TRectIG::Intersecta(const TRectIG& other) {
  int32_t l = left > other.left ? left : other.left;
  int32_t t = top > other.top ? top : other.top;
  int32_t r = right < other.right ? right : other.right;
  int32_t b = bottom < other.bottom ? bottom : other.bottom;
  // Rectangles that only touch count as empty, because right and bottom lie outside: 0 to 10 and
  // 10 to 20 share no pixel.
  if (r <= l || b <= t) {
    Set(0, 0, 0, 0);
    return false;
  }
  Set(l, t, r, b);
  return true;
}

// ---- TFontIG ----

void TFontIG::Create(const char* faceName, int32_t sizePx, int32_t angleTenths, bool isBold, float scaleFactor) {
  face = faceName ? faceName : "";
  size = sizePx;
  angle = angleTenths;
  bold = isBold;
  Prepare(scaleFactor);
}

int32_t TFontIG::Prepare(float scaleFactor) {
  // Written as a negated test so that a NaN scale also falls back to 1.
  if (!(scaleFactor > 0.0f)) scaleFactor = 1.0f;
  scale = scaleFactor;
  double s = static_cast<double>(size) * static_cast<double>(scaleFactor);
  if (s > 100000.0) s = 100000.0;
  preparedSize = static_cast<int32_t>(s);
  if (preparedSize < 1) preparedSize = 1;
  return preparedSize;
}

// Underline, scale and prepared size are not compared, so two fonts prepared at different scales
// can still be the same. A null face name equals an empty one.
bool TFontIG::IsSame(const char* faceName, int32_t sizePx, int32_t angleTenths, bool isBold, bool isItalic) const {
  if (size != sizePx || angle != angleTenths || bold != isBold || italic != isItalic) return false;
  const char* f = faceName ? faceName : "";
  return EqualsNoCase(f, std::strlen(f), face.c_str());
}

// ---- TMatriz3RodAdv ----

TMatriz3RodAdv::TMatriz3RodAdv(const TRectIG& target, const TRectIG& source, double ang) { Set(target, source, ang); }

void TMatriz3RodAdv::Set(const TRectIG& target, const TRectIG& source, double ang) {
  angle = ang;
  double sw = source.Width();
  double sh = source.Height();
  // A source without width or height gets factor 0 instead of a division by zero; the transform is
  // then singular and TransformaInversa reports it.
  double kx = sw != 0 ? target.Width() / sw : 0.0;
  double ky = sh != 0 ? target.Height() / sh : 0.0;
  double scx = source.left + sw / 2.0;
  double scy = source.top + sh / 2.0;
  double tcx = target.left + target.Width() / 2.0;
  double tcy = target.top + target.Height() / 2.0;
  // Screen y grows downwards, so the usual rotation matrix turns a positive angle clockwise
  // on the screen (the compass turns its dial by minus the heading, which brings north to
  // the left at heading 90).
  double cs = std::cos(ang);
  double sn = std::sin(ang);
  // p' = T(tc) * R * S(k) * T(-sc) * p
  a = cs * kx;
  b = -sn * ky;
  d = sn * kx;
  e = cs * ky;
  // The offsets are derived from the finished coefficients so that the source centre lands on the
  // target centre. Source 0 to 10 onto target 100 to 120 at angle 0 gives a = 2 and c = 110 - 2 *
  // 5 = 100.
  c = tcx - (a * scx + b * scy);
  f = tcy - (d * scx + e * scy);
}

void TMatriz3RodAdv::Transforma(double sx, double sy, double& dx, double& dy) const {
  dx = a * sx + b * sy + c;
  dy = d * sx + e * sy + f;
}

bool TMatriz3RodAdv::TransformaInversa(double dx, double dy, double& sx, double& sy) const {
  // For a transform built by Set this is kx * ky, whatever the angle, so it comes near zero only
  // when a scale factor does.
  double det = a * e - b * d;
  if (std::fabs(det) < 1e-12) {
    sx = 0;
    sy = 0;
    return false;
  }
  double x = dx - c;
  double y = dy - f;
  sx = (e * x - b * y) / det;
  sy = (-d * x + a * y) / det;
  return true;
}

// An affine map takes its extremes at the corners, so transforming the four corners is enough at
// any angle.
TRectIG TMatriz3RodAdv::RectDestino(const TRectIG& source) const {
  double xs[4] = {double(source.left), double(source.right), double(source.right), double(source.left)};
  double ys[4] = {double(source.top), double(source.top), double(source.bottom), double(source.bottom)};
  double minx = 0, maxx = 0, miny = 0, maxy = 0;
  for (int i = 0; i < 4; ++i) {
    double x, y;
    Transforma(xs[i], ys[i], x, y);
    if (i == 0 || x < minx) minx = x;
    if (i == 0 || x > maxx) maxx = x;
    if (i == 0 || y < miny) miny = y;
    if (i == 0 || y > maxy) maxy = y;
  }
  auto clampi = [](double v) {
    // Bounding at 1e9 also keeps the width of the result, at most 2e9, within 32 bits.
    if (v > 1e9) v = 1e9;
    if (v < -1e9) v = -1e9;
    return static_cast<int32_t>(v);
  };
  // The tolerance keeps rounding noise of the sines (a quarter turn) from adding a pixel.
  const double eps = 1e-9;
  return TRectIG(clampi(std::floor(minx + eps)), clampi(std::floor(miny + eps)), clampi(std::ceil(maxx - eps)),
                 clampi(std::ceil(maxy - eps)));
}

// Compares exactly. Equal rectangles at angle 0 pass, but a full turn of two pi does not, because
// its computed sine is not quite 0.
bool TMatriz3RodAdv::IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 0 && e == 1 && f == 0; }

double RelativeLuminance(TColorIG colour) {
  // Undoes the sRGB gamma, linear near black and a power curve above it, because the weights below
  // apply to linear light. They add up to 1, so white gives 1.
  auto linear = [](uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.GetR()) + 0.7152 * linear(colour.GetG()) + 0.0722 * linear(colour.GetB());
}

double ContrastRatio(TColorIG a, TColorIG b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  // Putting the lighter colour on top makes the order of the arguments irrelevant. The 0.05 keeps
  // the divisor above zero and sets the limit: 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
