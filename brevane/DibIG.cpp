/*
 * Holds a bitmap of 8, 16, 24 or 32 bits per pixel and converts, fills, stretches and reduces it.
 * Most operations go through ReadRowBGRA and WriteRowBGRA, which translate between the stored
 * depth and rows of 32-bit words, so the algorithms need no case for each format. Rows are
 * addressed from the top, while the sign of height_ tells how they are stored: negative means top
 * row first. A 16-bit bitmap keeps its alpha in a second plane. Operations that change depth or
 * size build another bitmap and swap buffers with it. TGetTDibBits lends the pixels as 32-bit
 * words, directly or through a copy.
 */
#include "DibIG.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The weights add up to 1000 and the 500 rounds to nearest, so white stays 255: (255000 + 500) /
// 1000. Alpha is ignored.
inline uint8_t Grey(uint32_t px) {
  uint32_t b = px & 0xFF, g = (px >> 8) & 0xFF, r = (px >> 16) & 0xFF;
  return static_cast<uint8_t>((299 * r + 587 * g + 114 * b + 500) / 1000);
}

// Scales each channel with rounding instead of cutting off low bits: a red of 128 gives (128 * 31
// + 127) / 255 = 16.
inline uint16_t Pack565(uint32_t px) {
  uint32_t b = px & 0xFF, g = (px >> 8) & 0xFF, r = (px >> 16) & 0xFF;
  uint32_t r5 = (r * 31 + 127) / 255, g6 = (g * 63 + 127) / 255, b5 = (b * 31 + 127) / 255;
  return static_cast<uint16_t>((r5 << 11) | (g6 << 5) | b5);
}

// Repeats the top bits in the low ones so that the ends of the range are kept: 31 becomes 248 | 7
// = 255 and 0 stays 0, while 16 becomes 128 | 4 = 132. The alpha byte is left at zero for the
// caller to fill.
inline uint32_t Unpack565(uint16_t w) {
  uint32_t b5 = w & 31, g6 = (w >> 5) & 63, r5 = (w >> 11) & 31;
  uint32_t b = (b5 << 3) | (b5 >> 2), g = (g6 << 2) | (g6 >> 4), r = (r5 << 3) | (r5 >> 2);
  return b | (g << 8) | (r << 16);
}

// Divides each colour by alpha with rounding: a stored 64 under alpha 128 gives (64 * 255 + 64) /
// 128 = 128. Alpha 0 is answered first, as it would divide by zero and has no colour to recover.
inline uint32_t Unpremultiply(uint32_t px) {
  uint32_t a = px >> 24;
  if (a == 255) return px;
  if (a == 0) return 0;
  uint32_t out = a << 24;
  for (int shift = 0; shift <= 16; shift += 8) {
    uint32_t c = (px >> shift) & 0xFF;
    uint32_t v = (c * 255 + a / 2) / a;
    // A colour larger than its alpha would give more than 255 and spill into the next channel.
    if (v > 255) v = 255;
    out |= v << shift;
  }
  return out;
}

bool ValidBits(int32_t bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32; }

}  // namespace

// Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and are stored in
// 16. At 32 bits there is no padding, and code that walks the pixels as one array depends on it. A
// bad width or depth gives 0.
int32_t DibIG_RowSize(int32_t width, int32_t bits) {
  if (width < 1 || !ValidBits(bits)) return 0;
  int64_t bytes = static_cast<int64_t>(width) * (bits / 8);
  if (bits == 32) return static_cast<int32_t>(bytes);
  return static_cast<int32_t>((bytes + 3) & ~int64_t(3));
}

TDibIG::~TDibIG() { Destroy(); }

// Orientation and mark point are left alone. Create begins here too, so they also outlive a new
// size or depth.
void TDibIG::Destroy() {
  std::free(pixels_);
  std::free(alpha_);
  pixels_ = nullptr;
  alpha_ = nullptr;
  width_ = height_ = bits_ = rowSize_ = alphaRowSize_ = 0;
  preMultiplied_ = false;
}

// A negative height asks for rows stored top first. The old contents go before the checks, so a
// failed call leaves the bitmap empty.
bool TDibIG::Create(int32_t width, int32_t height, int32_t bits, DString* error) {
  Destroy();
  if (!ValidBits(bits)) {
    if (error) error->Dsprintf("Unsupported bitmap depth %d", bits);
    return false;
  }
  // Widened before the sign is changed, because the lowest int32_t has no positive counterpart.
  int64_t absH = height < 0 ? -static_cast<int64_t>(height) : height;
  if (width < 1 || absH < 1 || width > DIBIG_MAX_SIDE || absH > DIBIG_MAX_SIDE) {
    if (error) error->Dsprintf("Invalid bitmap size %d x %d", width, height);
    return false;
  }
  int32_t row = DibIG_RowSize(width, bits);
  int64_t bytes = static_cast<int64_t>(row) * absH;
  int32_t alphaRow = bits == 16 ? DibIG_RowSize(width, 8) : 0;
  int64_t alphaBytes = static_cast<int64_t>(alphaRow) * absH;
  // The limit covers the pixels and the alpha plane together, in 64 bits so that the product
  // cannot wrap before the comparison.
  if (bytes + alphaBytes > DIBIG_MAX_BYTES) {
    if (error) error->Dsprintf("Bitmap too large: %d x %d x %d bits", width, height, bits);
    return false;
  }
  uint8_t* px = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(bytes), 1));
  uint8_t* al = nullptr;
  if (px && alphaBytes > 0) {
    al = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(alphaBytes)));
    // A new 16-bit bitmap is black and opaque, whereas a new 32-bit one is all zero and so fully
    // clear.
    if (al) std::memset(al, 255, static_cast<size_t>(alphaBytes));
  }
  // Either allocation may have failed. Both pointers are freed, which is harmless for a null one,
  // and the members are not set.
  if (!px || (alphaBytes > 0 && !al)) {
    std::free(px);
    std::free(al);
    if (error) *error = "Out of memory for the bitmap";
    return false;
  }
  pixels_ = px;
  alpha_ = al;
  width_ = width;
  height_ = height;
  bits_ = bits;
  rowSize_ = row;
  alphaRowSize_ = alphaRow;
  return true;
}

bool TDibIG::CopyFrom(const TDibIG& other, DString* error) {
  // Create would destroy the pixels before they were copied.
  if (&other == this) return true;
  if (!other.IsValid()) {
    Destroy();
    if (error) *error = "Empty bitmap";
    return false;
  }
  // Same width, height sign and depth give the same row size and row order, so the planes can be
  // copied whole.
  if (!Create(other.width_, other.height_, other.bits_, error)) return false;
  std::memcpy(pixels_, other.pixels_, static_cast<size_t>(GetPixelBytesSize()));
  if (alpha_ && other.alpha_) {
    std::memcpy(alpha_, other.alpha_, static_cast<size_t>(alphaRowSize_) * GetAbsHeight());
  }
  preMultiplied_ = other.preMultiplied_;
  orientation_ = other.orientation_;
  hasMark_ = other.hasMark_;
  markX_ = other.markX_;
  markY_ = other.markY_;
  return true;
}

uint8_t* TDibIG::GetRow(int32_t y) {
  return const_cast<uint8_t*>(static_cast<const TDibIG*>(this)->GetRow(y));
}

const uint8_t* TDibIG::GetRow(int32_t y) const {
  int32_t h = GetAbsHeight();
  if (!pixels_ || y < 0 || y >= h) return nullptr;
  // Turns a row counted from the top into its place in memory: with three rows stored bottom
  // first, y = 0 is stored row 2.
  int32_t stored = height_ < 0 ? y : h - 1 - y;
  return pixels_ + static_cast<size_t>(stored) * rowSize_;
}

const uint8_t* TDibIG::GetAlphaRow(int32_t y) const {
  int32_t h = GetAbsHeight();
  if (!alpha_ || y < 0 || y >= h) return nullptr;
  int32_t stored = height_ < 0 ? y : h - 1 - y;
  return alpha_ + static_cast<size_t>(stored) * alphaRowSize_;
}

int32_t TDibIG::GetMemorySize() const {
  int64_t total = static_cast<int64_t>(sizeof(TDibIG)) + (pixels_ ? GetPixelBytesSize() : 0);
  if (alpha_) total += static_cast<int64_t>(alphaRowSize_) * GetAbsHeight();
  return static_cast<int32_t>(total);
}

// True only when pixels were converted; a bitmap already in straight alpha gives false. The buffer
// is walked as one array, which works because 32-bit rows have no padding.
bool TDibIG::Cancel_PreMultiplied() {
  if (!preMultiplied_ || bits_ != 32 || !pixels_) return false;
  uint32_t* p = reinterpret_cast<uint32_t*>(pixels_);
  size_t n = static_cast<size_t>(width_) * GetAbsHeight();
  for (size_t i = 0; i < n; ++i) p[i] = Unpremultiply(p[i]);
  preMultiplied_ = false;
  return true;
}

// For 16 bits the answer comes from the format alone, without a look at the plane. For 32 bits the
// pixels are searched up to the first one that is not opaque.
bool TDibIG::Tiene_Alphas() const {
  if (!pixels_) return false;
  if (bits_ == 16) return true;
  if (bits_ != 32) return false;
  const uint32_t* p = reinterpret_cast<const uint32_t*>(pixels_);
  size_t n = static_cast<size_t>(width_) * GetAbsHeight();
  for (size_t i = 0; i < n; ++i) {
    if ((p[i] >> 24) != 255) return true;
  }
  return false;
}

// Gives words with straight alpha, whatever the depth. Positions outside the bitmap read as 0, so
// a caller may ask for a span that runs past the edges, and out is filled for the whole count.
void TDibIG::ReadRowBGRA(int32_t y, int32_t x, int32_t count, uint32_t* out) const {
  if (count <= 0) return;
  const uint8_t* row = GetRow(y);
  const uint8_t* arow = GetAlphaRow(y);
  for (int32_t i = 0; i < count; ++i) {
    // Added in 64 bits, so an x near the int32_t limit does not overflow before the range test.
    int64_t xx = static_cast<int64_t>(x) + i;
    if (!row || xx < 0 || xx >= width_) {
      out[i] = 0;
      continue;
    }
    size_t c = static_cast<size_t>(xx);
    uint32_t px = 0;
    switch (bits_) {
      case 8: {
        uint32_t g = row[c];
        // The 8-bit value is a grey, repeated in the three channels; the formats without alpha
        // read as opaque.
        px = g | (g << 8) | (g << 16) | 0xFF000000u;
        break;
      }
      case 16: {
        uint16_t w = static_cast<uint16_t>(row[2 * c] | (row[2 * c + 1] << 8));
        px = Unpack565(w) | (static_cast<uint32_t>(arow ? arow[c] : 255) << 24);
        break;
      }
      case 24:
        px = row[3 * c] | (row[3 * c + 1] << 8) | (static_cast<uint32_t>(row[3 * c + 2]) << 16) | 0xFF000000u;
        break;
      case 32: {
        std::memcpy(&px, row + 4 * c, 4);
        if (preMultiplied_) px = Unpremultiply(px);
        break;
      }
      default:
        break;
    }
    out[i] = px;
  }
}

// The opposite of ReadRowBGRA: positions outside the bitmap are skipped. What the format cannot
// hold is lost: 8 bits keep only the grey, 24 bits drop the alpha. 32-bit words are stored exactly
// as passed.
void TDibIG::WriteRowBGRA(int32_t y, int32_t x, int32_t count, const uint32_t* in) {
  uint8_t* row = GetRow(y);
  if (!row || count <= 0) return;
  uint8_t* arow = const_cast<uint8_t*>(GetAlphaRow(y));
  for (int32_t i = 0; i < count; ++i) {
    int64_t xx = static_cast<int64_t>(x) + i;
    if (xx < 0 || xx >= width_) continue;
    size_t c = static_cast<size_t>(xx);
    uint32_t px = in[i];
    switch (bits_) {
      case 8:
        row[c] = Grey(px);
        break;
      case 16: {
        uint16_t w = Pack565(px);
        row[2 * c] = static_cast<uint8_t>(w & 0xFF);
        row[2 * c + 1] = static_cast<uint8_t>(w >> 8);
        if (arow) arow[c] = static_cast<uint8_t>(px >> 24);
        break;
      }
      case 24:
        row[3 * c] = static_cast<uint8_t>(px);
        row[3 * c + 1] = static_cast<uint8_t>(px >> 8);
        row[3 * c + 2] = static_cast<uint8_t>(px >> 16);
        break;
      case 32:
        std::memcpy(row + 4 * c, &px, 4);
        break;
      default:
        break;
    }
  }
}

bool TDibIG::ConvertDIB_Bits(int32_t bits, int32_t colorKey) {
  if (!pixels_ || !ValidBits(bits)) return false;
  // The same depth changes nothing and the colour key is not applied.
  if (bits == bits_) return true;
  // Built apart, so a failed Create leaves this bitmap as it was. After the swaps it holds the old
  // buffers and frees them on return.
  TDibIG out;
  if (!out.Create(width_, height_, bits)) return false;
  std::vector<uint32_t> row(static_cast<size_t>(width_));
  // The key applies only when going to 32 bits from 8 or 24, which have no alpha of their own; a
  // negative colorKey turns it off.
  bool useKey = bits == 32 && bits_ != 32 && bits_ != 16 && colorKey >= 0;
  uint32_t keyBGRA = TColorIG(static_cast<uint32_t>(colorKey) & 0x00FFFFFFu).ToBGRA() & 0x00FFFFFFu;
  int32_t h = GetAbsHeight();
  for (int32_t y = 0; y < h; ++y) {
    ReadRowBGRA(y, 0, width_, row.data());
    if (useKey) {
      for (uint32_t& px : row) {
        // A matching pixel becomes fully clear but keeps its colour bits.
        if ((px & 0x00FFFFFFu) == keyBGRA) px &= 0x00FFFFFFu;
      }
    }
    out.WriteRowBGRA(y, 0, width_, row.data());
  }
  // Everything but the pixels stays with this bitmap.
  std::swap(pixels_, out.pixels_);
  std::swap(alpha_, out.alpha_);
  std::swap(bits_, out.bits_);
  std::swap(rowSize_, out.rowSize_);
  std::swap(alphaRowSize_, out.alphaRowSize_);
  // The rows were read as straight alpha, so the new pixels are in that form.
  preMultiplied_ = false;
  return true;
}

// Without a target the bitmap itself is changed; with one, the target receives a copy first and
// only it is converted. Depths below 32 end as 8 bits, so a 16-bit image loses its alpha plane.
bool TDibIG::ConvertDIB_Grises(TDibIG* target) {
  if (!pixels_) return false;
  if (bits_ != 32) {
    if (target == nullptr) return ConvertDIB_Bits(8);
    if (!target->CopyFrom(*this)) return false;
    return target->ConvertDIB_Bits(8);
  }
  // A 32-bit image stays 32 bits: every pixel takes its grey in all three channels and keeps
  // its alpha, so a grey copy of an image with transparency keeps that transparency. Grey is
  // a weighted sum, so a premultiplied image stays premultiplied.
  TDibIG* out = this;
  if (target != nullptr) {
    if (!target->CopyFrom(*this)) return false;
    out = target;
  }
  std::vector<uint32_t> row(static_cast<size_t>(width_));
  const int32_t h = GetAbsHeight();
  for (int32_t y = 0; y < h; ++y) {
    out->ReadRowBGRA(y, 0, width_, row.data());
    for (uint32_t& px : row) {
      const uint32_t g = Grey(px);
      px = (px & 0xFF000000u) | (g << 16) | (g << 8) | g;
    }
    out->WriteRowBGRA(y, 0, width_, row.data());
  }
  return true;
}

// From 32 bits the alpha goes into the separate plane; from 8 and 24 bits that plane is filled
// with 255.
bool TDibIG::ConvertDIB_16xAlpha(TDibIG* target) {
  if (!pixels_) return false;
  if (target == nullptr) return ConvertDIB_Bits(16);
  if (!target->CopyFrom(*this)) return false;
  return target->ConvertDIB_Bits(16);
}

// Moves the stored rows and changes the sign of height_ together, so GetRow(y) still gives the
// same row of the picture. Doing one without the other would turn the image upside down.
bool TDibIG::SetYDirection(bool bottomUp, int32_t /*flags*/) {
  if (!pixels_) return false;
  if (bottomUp == (height_ > 0)) return true;
  int32_t h = GetAbsHeight();
  std::vector<uint8_t> tmp(static_cast<size_t>(rowSize_));
  // Only half the rows are visited, as each step exchanges two: with 5 rows, 0 with 4 and 1 with
  // 3, and the middle one stays.
  for (int32_t i = 0; i < h / 2; ++i) {
    uint8_t* a = pixels_ + static_cast<size_t>(i) * rowSize_;
    uint8_t* b = pixels_ + static_cast<size_t>(h - 1 - i) * rowSize_;
    std::memcpy(tmp.data(), a, rowSize_);
    std::memcpy(a, b, rowSize_);
    std::memcpy(b, tmp.data(), rowSize_);
    if (alpha_) {
      uint8_t* aa = alpha_ + static_cast<size_t>(i) * alphaRowSize_;
      uint8_t* ab = alpha_ + static_cast<size_t>(h - 1 - i) * alphaRowSize_;
      // The buffer is large enough for this too: a row of the alpha plane is not longer than one
      // of the 16-bit pixels.
      std::memcpy(tmp.data(), aa, alphaRowSize_);
      std::memcpy(aa, ab, alphaRowSize_);
      std::memcpy(ab, tmp.data(), alphaRowSize_);
    }
  }
  height_ = -height_;
  return true;
}

void TDibIG::Fill(TColorIG colour, int32_t alpha) {
  if (!pixels_) return;
  // A negative alpha keeps the one the colour already has.
  if (alpha >= 0) colour.SetAlpha(alpha);
  // One pixel converted to the format, then the rows filled with it: a word fill for 32 bits,
  // the first row copied to the others for the rest (row padding left as it is).
  const uint32_t bgra = colour.ToBGRA();
  const int32_t h = GetAbsHeight();
  if (bits_ == 32) {
    uint32_t word = 0;
    // Written through the common path and read back, so the word used for the fill has exactly the
    // stored form.
    WriteRowBGRA(0, 0, 1, &bgra);
    std::memcpy(&word, GetRow(0), 4);
    std::fill_n(reinterpret_cast<uint32_t*>(pixels_), static_cast<size_t>(width_) * static_cast<size_t>(h), word);
  } else {
    std::vector<uint32_t> row(static_cast<size_t>(width_), bgra);
    WriteRowBGRA(0, 0, width_, row.data());
    const size_t bytes = static_cast<size_t>(width_) * static_cast<size_t>(bits_ / 8);
    const uint8_t* first = GetRow(0);
    for (int32_t y = 1; y < h; ++y) std::memcpy(GetRow(y), first, bytes);
    // The alpha plane (16 bits) has the same row order: every stored row like the first.
    if (alpha_) {
      const uint8_t* firstAlpha = GetAlphaRow(0);
      for (int32_t y = 1; y < h; ++y)
        std::memcpy(alpha_ + static_cast<size_t>(height_ < 0 ? y : h - 1 - y) * alphaRowSize_, firstAlpha,
                    static_cast<size_t>(width_));
    }
  }
  // Each pixel was replaced by one in straight alpha, so the old form no longer applies.
  preMultiplied_ = false;
}

uint32_t TDibIG::GetPixelBGRA(int32_t x, int32_t y) const {
  uint32_t px = 0;
  // Outside the bitmap the result is 0, as ReadRowBGRA gives it.
  ReadRowBGRA(y, x, 1, &px);
  return px;
}

TColorIG TDibIG::GetPixel(int32_t x, int32_t y) const {
  if (!GetRow(y) || x < 0 || x >= width_) return TColorIG(0u);
  return TColorIG::FromBGRA(GetPixelBGRA(x, y));
}

void TDibIG::SetPixel(int32_t x, int32_t y, TColorIG colour, int32_t alpha) {
  if (alpha >= 0) colour.SetAlpha(alpha);
  SetPixelBGRA(x, y, colour.ToBGRA());
}

void TDibIG::SetPixelBGRA(int32_t x, int32_t y, uint32_t bgra) { WriteRowBGRA(y, x, 1, &bgra); }

// Exchanges the pointers and the fields that describe them, so no pixel is copied and there is
// nothing that can fail.
void TDibIG::Swap(TDibIG& other) {
  std::swap(pixels_, other.pixels_);
  std::swap(alpha_, other.alpha_);
  std::swap(width_, other.width_);
  std::swap(height_, other.height_);
  std::swap(bits_, other.bits_);
  std::swap(rowSize_, other.rowSize_);
  std::swap(alphaRowSize_, other.alphaRowSize_);
  std::swap(preMultiplied_, other.preMultiplied_);
  std::swap(orientation_, other.orientation_);
  std::swap(hasMark_, other.hasMark_);
  std::swap(markX_, other.markX_);
  std::swap(markY_, other.markY_);
}

namespace {

// One axis of a nearest-neighbour stretch: for the destination span [d0, d1) and the source
// span [s0, s1) (either may be given inverted, which mirrors), the source coordinate of the
// destination pixel at v.
struct StretchAxis {
  int64_t dlo = 0, dw = 0, slo = 0, sw = 0;
  bool flip = false;
  // Stores each span as a low end and a length. Two inverted spans cancel out, so flip is set only
  // when exactly one is inverted. False means that one of them is empty, and Source would then
  // divide by zero.
  bool Init(int32_t d0, int32_t d1, int32_t s0, int32_t s1) {
    bool fd = d1 < d0, fs = s1 < s0;
    dlo = fd ? d1 : d0;
    dw = fd ? int64_t(d0) - d1 : int64_t(d1) - d0;
    slo = fs ? s1 : s0;
    sw = fs ? int64_t(s0) - s1 : int64_t(s1) - s0;
    flip = fd != fs;
    return dw > 0 && sw > 0;
  }
  // Takes the source pixel under the centre of the destination pixel. Stretching 2 pixels to 4,
  // positions 0 to 3 give 2/8, 6/8, 10/8 and 14/8, that is 0, 0, 1, 1, or 1, 1, 0, 0 when flipped.
  // The product can pass 64 bits with extreme rectangles, hence __int128.
  int64_t Source(int64_t v) const {
    __int128 i = v - dlo;
    int64_t j = static_cast<int64_t>(((2 * i + 1) * sw) / (2 * static_cast<__int128>(dw)));
    if (flip) j = sw - 1 - j;
    return slo + j;
  }
};

}  // namespace

bool TDibIG::StretchDIBits(const TRectIG& dst, const TRectIG& src, const TDibIG& source) {
  if (!pixels_ || !source.pixels_) return false;
  if (&source == this) {
    // Source and destination may overlap: copy from a snapshot.
    TDibIG snapshot;
    if (!snapshot.CopyFrom(*this)) return false;
    // The snapshot is another object, so this goes one level deep only.
    return StretchDIBits(dst, src, snapshot);
  }
  StretchAxis ax, ay;
  if (!ax.Init(dst.left, dst.right, src.left, src.right) || !ay.Init(dst.top, dst.bottom, src.top, src.bottom)) {
    return false;
  }
  // Only the loop limits are clipped; ax and ay keep the full rectangles. With a destination
  // starting at -2, column 0 is still taken as the third of the stretch, so clipping does not
  // shift or rescale the picture.
  int64_t x0 = ax.dlo < 0 ? 0 : ax.dlo;
  int64_t x1 = ax.dlo + ax.dw > width_ ? width_ : ax.dlo + ax.dw;
  int64_t y0 = ay.dlo < 0 ? 0 : ay.dlo;
  int64_t y1 = ay.dlo + ay.dw > GetAbsHeight() ? GetAbsHeight() : ay.dlo + ay.dw;
  if (x0 >= x1 || y0 >= y1) return false;

  int32_t sw = source.width_, sh = source.GetAbsHeight();
  std::vector<uint32_t> srcRow(static_cast<size_t>(sw));
  std::vector<uint32_t> outRow(static_cast<size_t>(x1 - x0));
  std::vector<int32_t> srcX(static_cast<size_t>(x1 - x0));
  // The column map is the same for all rows, so it is worked out once. -1 marks a column whose
  // source lies outside the bitmap.
  for (int64_t x = x0; x < x1; ++x) {
    int64_t sx = ax.Source(x);
    srcX[static_cast<size_t>(x - x0)] = (sx < 0 || sx >= sw) ? -1 : static_cast<int32_t>(sx);
  }
  bool wrote = false;
  int64_t lastSy = -1;
  // The copied pixels are straight alpha; the rest of the bitmap is brought to the same form.
  Cancel_PreMultiplied();
  for (int64_t y = y0; y < y1; ++y) {
    int64_t sy = ay.Source(y);
    if (sy < 0 || sy >= sh) continue;
    // When enlarging, neighbouring rows often share a source row: 2 rows stretched to 4 need two
    // reads. The start value -1 matches no row, since sy is not negative here.
    if (sy != lastSy) {
      source.ReadRowBGRA(static_cast<int32_t>(sy), 0, sw, srcRow.data());
      lastSy = sy;
    }
    // Start from the current destination row so that columns with no source keep their pixels.
    ReadRowBGRA(static_cast<int32_t>(y), static_cast<int32_t>(x0), static_cast<int32_t>(x1 - x0), outRow.data());
    for (size_t i = 0; i < srcX.size(); ++i) {
      if (srcX[i] >= 0) outRow[i] = srcRow[static_cast<size_t>(srcX[i])];
    }
    WriteRowBGRA(static_cast<int32_t>(y), static_cast<int32_t>(x0), static_cast<int32_t>(x1 - x0), outRow.data());
    wrote = true;
  }
  return wrote;
}

// A value outside 1 to 8 becomes 1. Only the number is stored; the pixels are not turned.
void TDibIG::SetOrientation(int32_t orientation) {
  orientation_ = (orientation >= 1 && orientation <= 8) ? orientation : 1;
}

TRectIG TDibIG::RectRot() const {
  // Orientations from 5 up exchange the sides: a bitmap of 640 x 480 gives a rectangle of 480 x
  // 640.
  if (orientation_ >= 5) return TRectIG(0, 0, GetAbsHeight(), width_);
  return TRectIG(0, 0, width_, GetAbsHeight());
}

void TDibIG::SetMarkPoint_Exif(int32_t x, int32_t y) {
  hasMark_ = true;
  markX_ = x;
  markY_ = y;
}

void TDibIG::RemoveMarkPoint_Exif() {
  hasMark_ = false;
  markX_ = markY_ = 0;
}

bool TDibIG::GetMarkPoint_Exif(int32_t& x, int32_t& y) const {
  if (!hasMark_) return false;
  x = markX_;
  y = markY_;
  return true;
}

// False also when the image already fits, with nothing changed, so it does not by itself mean an
// error.
bool TDibIG::ReduceImageSizeMax(int32_t maxSide, int32_t /*flags*/) {
  if (!pixels_ || maxSide < 1) return false;
  int32_t w = width_, h = GetAbsHeight();
  int32_t longer = w > h ? w : h;
  if (longer <= maxSide) return false;
  // The longer side becomes exactly maxSide and the other follows in proportion: 4000 x 3000 with
  // a limit of 1000 gives 1000 x 750.
  int32_t nw = static_cast<int32_t>(static_cast<int64_t>(w) * maxSide / longer);
  int32_t nh = static_cast<int32_t>(static_cast<int64_t>(h) * maxSide / longer);
  // A very narrow image can round down to nothing: 5000 x 2 with a limit of 100 would give a
  // height of 0.
  if (nw < 1) nw = 1;
  if (nh < 1) nh = 1;
  TDibIG out;
  if (!out.Create(nw, height_ < 0 ? -nh : nh, bits_)) return false;

  // Each destination pixel averages the block of source pixels that falls into it, colours
  // weighted by alpha so that clear pixels do not darken the edges.
  struct Acc {
    // Sums need 64 bits: one pixel can add 255 * 255 = 65025 to a colour, and 32 bits would be
    // full after some 66,000 pixels.
    uint64_t a, r, g, b, n;
  };
  std::vector<Acc> acc(static_cast<size_t>(nw));
  std::vector<uint32_t> row(static_cast<size_t>(w));
  std::vector<uint32_t> outRow(static_cast<size_t>(nw));
  std::vector<int32_t> colOf(static_cast<size_t>(w));
  // Assigns each source column to one destination column: from 5 to 2, columns 0 to 2 go to 0 and
  // columns 3 and 4 to 1.
  for (int32_t x = 0; x < w; ++x) colOf[static_cast<size_t>(x)] = static_cast<int32_t>(static_cast<int64_t>(x) * nw / w);
  int32_t sy = 0;
  for (int32_t dy = 0; dy < nh; ++dy) {
    // The end of the block is computed from the whole height, so rounding does not add up: 5 rows
    // to 2 give the blocks 0-1 and 2-4, and the last one ends at h.
    int32_t syEnd = static_cast<int32_t>(static_cast<int64_t>(dy + 1) * h / nh);
    if (syEnd <= sy) syEnd = sy + 1;
    for (Acc& a : acc) a = Acc{0, 0, 0, 0, 0};
    for (; sy < syEnd && sy < h; ++sy) {
      ReadRowBGRA(sy, 0, w, row.data());
      for (int32_t x = 0; x < w; ++x) {
        uint32_t px = row[static_cast<size_t>(x)];
        uint64_t al = px >> 24;
        Acc& a = acc[static_cast<size_t>(colOf[static_cast<size_t>(x)])];
        a.a += al;
        a.b += (px & 0xFF) * al;
        a.g += ((px >> 8) & 0xFF) * al;
        a.r += ((px >> 16) & 0xFF) * al;
        a.n += 1;
      }
    }
    for (int32_t x = 0; x < nw; ++x) {
      const Acc& a = acc[static_cast<size_t>(x)];
      uint32_t px = 0;
      // A block of fully clear pixels stays 0, and the divisions by the alpha sum are avoided.
      if (a.n > 0 && a.a > 0) {
        // Alpha is averaged over the pixels, colours over the alpha sum, each with half the
        // divisor added for rounding. An opaque red and a clear pixel give alpha (255 + 1) / 2 =
        // 128 and a red of 65152 / 255 = 255, so the colour is not dimmed.
        uint32_t al = static_cast<uint32_t>((a.a + a.n / 2) / a.n);
        uint32_t b = static_cast<uint32_t>((a.b + a.a / 2) / a.a);
        uint32_t g = static_cast<uint32_t>((a.g + a.a / 2) / a.a);
        uint32_t r = static_cast<uint32_t>((a.r + a.a / 2) / a.a);
        px = b | (g << 8) | (r << 16) | (al << 24);
      }
      outRow[static_cast<size_t>(x)] = px;
    }
    out.WriteRowBGRA(dy, 0, nw, outRow.data());
  }
  if (hasMark_) {
    // The mark follows the picture: x = 2000 in a width of 4000 becomes 500 when the width is now
    // 1000.
    markX_ = static_cast<int32_t>(static_cast<int64_t>(markX_) * nw / w);
    markY_ = static_cast<int32_t>(static_cast<int64_t>(markY_) * nh / h);
  }
  std::swap(pixels_, out.pixels_);
  std::swap(alpha_, out.alpha_);
  std::swap(width_, out.width_);
  std::swap(height_, out.height_);
  std::swap(rowSize_, out.rowSize_);
  std::swap(alphaRowSize_, out.alphaRowSize_);
  preMultiplied_ = false;
  return true;
}

// ---- TGetTDibBits ----

TGetTDibBits::TGetTDibBits(TDibIG* dib, bool writeBack) : dib_(dib), writeBack_(writeBack) {
  if (!dib_ || !dib_->IsValid()) return;
  width_ = dib_->GetWidth();
  height_ = dib_->GetHeight();
  int32_t h = dib_->GetAbsHeight();
  size_ = width_ * 4 * h;
  if (dib_->GetBits() == 32) {
    // Changes the bitmap itself, as its own buffer is about to be lent. Writes through it take
    // effect at once, whatever writeBack says.
    dib_->Cancel_PreMultiplied();
    bits_ = dib_->GetPixels();
    return;
  }
  bits_ = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size_)));
  if (!bits_) {
    size_ = 0;
    return;
  }
  copia_ = true;
  uint32_t* words = reinterpret_cast<uint32_t*>(bits_);
  for (int32_t r = 0; r < h; ++r) {
    // The copy keeps the stored row order, so it matches the sign of height_ given with it: with 3
    // rows stored bottom first, r = 0 reads y = 2.
    int32_t y = dib_->IsTopDown() ? r : h - 1 - r;
    dib_->ReadRowBGRA(y, 0, width_, words + static_cast<size_t>(r) * width_);
  }
}

TGetTDibBits::~TGetTDibBits() {
  // Only a copy has to be written back. The bitmap must still exist at this point, with the size
  // it had in the constructor.
  if (copia_ && writeBack_ && dib_) {
    int32_t h = dib_->GetAbsHeight();
    const uint32_t* words = reinterpret_cast<const uint32_t*>(bits_);
    for (int32_t r = 0; r < h; ++r) {
      int32_t y = dib_->IsTopDown() ? r : h - 1 - r;
      dib_->WriteRowBGRA(y, 0, width_, words + static_cast<size_t>(r) * width_);
    }
  }
  // For a 32-bit bitmap bits_ is the bitmap's own buffer and must not be freed here.
  if (copia_) std::free(bits_);
}

// The lent words are 32 bits wide for each depth, so there is an alpha byte whenever there is a
// buffer.
bool TGetTDibBits::PideAlphas() { return bits_ != nullptr; }
