// TDibIG: the engine library's device-independent bitmap, and TGetTDibBits, scoped access to
// its pixels as 32-bit BGRA words.
//
// Pixel formats (bits per pixel):
//   8   grey, one byte per pixel (0 black, 255 white). Glyph masks use it: as a coverage mask
//       (IDC::StretchDIBits_Adv mode 64) a pixel covers 255 - grey.
//   16  "16 x alpha": RGB565 words (blue in the low 5 bits) plus an alpha plane of one byte per
//       pixel with the same row order and its own row size (width rounded up to 4).
//   24  B, G, R bytes; opaque.
//   32  B, G, R, A bytes; straight alpha unless the premultiplied flag is set.
// Rows of the 8, 16 and 24-bit formats are padded to a multiple of 4 bytes; 32-bit rows are
// exactly width x 4 bytes, so the pixel array of a 32-bit bitmap is width x |height| words.
//
// Height: a positive height stores the rows bottom-up (the first row in memory is the bottom
// row of the image), a negative height stores them top-down. Every coordinate taken by the
// operations below is an image coordinate: y = 0 is the top row whatever the storage order.
//
// Limits: width and |height| at most 32768 and the pixel array at most 512 MiB; Create refuses
// anything larger (absurd sizes from broken files fail instead of exhausting memory).
#pragma once

#include <cstdint>

#include "DString.h"
#include "Values.h"

constexpr int32_t DIBIG_MAX_SIDE = 32768;
constexpr int64_t DIBIG_MAX_BYTES = int64_t(512) * 1024 * 1024;

class TDibIG {
 public:
  TDibIG() = default;
  TDibIG(const TDibIG&) = delete;
  TDibIG& operator=(const TDibIG&) = delete;
  virtual ~TDibIG();

  // Makes a bitmap of width x |height| pixels with bits 8, 16, 24 or 32, every byte 0 (black,
  // and clear for 32 bits; the alpha plane of 16 bits opaque). Any previous content is freed.
  // False, with the bitmap left empty and a reason in error, for a width or height of 0 or
  // less in absolute value, beyond the limits, or an unsupported depth.
  bool Create(int32_t width, int32_t height, int32_t bits, DString* error = nullptr);
  // Makes this bitmap an exact copy of other (pixels, depth, row order, flags, mark point).
  bool CopyFrom(const TDibIG& other, DString* error = nullptr);
  // Frees the pixels; the bitmap becomes empty (width and height 0).
  void Destroy();

  bool IsValid() const { return pixels_ != nullptr; }
  int32_t GetWidth() const { return width_; }
  // Signed: negative for top-down storage.
  int32_t GetHeight() const { return height_; }
  int32_t GetAbsHeight() const { return height_ < 0 ? -height_ : height_; }
  int32_t GetBits() const { return bits_; }
  bool IsTopDown() const { return height_ < 0; }
  // Bytes per stored row (padded as described above).
  int32_t GetRowSize() const { return rowSize_; }
  // Size of the pixel array in bytes (row size x |height|); the alpha plane is not counted.
  int32_t GetPixelBytesSize() const { return rowSize_ * GetAbsHeight(); }
  // The pixel array as stored (null when empty).
  uint8_t* GetPixels() { return pixels_; }
  const uint8_t* GetPixels() const { return pixels_; }
  // The stored bytes of image row y (0 = top); null when y is outside the bitmap.
  uint8_t* GetRow(int32_t y);
  const uint8_t* GetRow(int32_t y) const;
  // The alpha plane of a 16-bit bitmap (null otherwise), its row size and row y.
  uint8_t* GetAlphaPlane() { return alpha_; }
  int32_t GetAlphaRowSize() const { return alphaRowSize_; }
  const uint8_t* GetAlphaRow(int32_t y) const;
  // Heap bytes held: the object, the pixel array and the alpha plane.
  int32_t GetMemorySize() const;

  // The premultiplied flag: set by whoever fills a 32-bit bitmap with premultiplied alpha.
  bool IsPreMultiplied() const { return preMultiplied_; }
  void SetPreMultiplied(bool on) { preMultiplied_ = on; }
  // Undoes premultiplied alpha (each colour byte x 255 / alpha, rounded, 255 at most; pixels
  // of alpha 0 become 0) and clears the flag. Does nothing, returning false, when the flag is
  // not set or the bitmap is not 32 bits.
  bool Cancel_PreMultiplied();
  // True for a 16-bit bitmap and for a 32-bit bitmap with at least one alpha below 255.
  bool Tiene_Alphas() const;

  // Converts to bits (8, 16, 24 or 32), keeping size and row order. To 32 bits alpha is 255,
  // except pixels equal to colorKey (0x00BBGGRR; -1 = no key) which get alpha 0. To 24 bits
  // (and to 8) alpha is dropped (a premultiplied bitmap is first un-premultiplied). To 16 bits
  // alpha goes to the alpha plane. To 8 bits each pixel becomes its grey (see ConvertDIB_Grises).
  // Converting to the current depth changes nothing. False for an empty bitmap or another depth.
  bool ConvertDIB_Bits(int32_t bits, int32_t colorKey = -1);
  // Converts to grey: grey = (299 R + 587 G + 114 B + 500) / 1000. A 32-bit bitmap stays 32
  // bits with the grey in R, G and B and its alpha kept; any other depth becomes 8-bit grey.
  // With target, the grey copy goes there and this bitmap stays as it is.
  bool ConvertDIB_Grises(TDibIG* target = nullptr);
  // Converts to 16 bits with alpha (see ConvertDIB_Bits); with target, into target instead.
  bool ConvertDIB_16xAlpha(TDibIG* target = nullptr);
  // Reorders the rows so that they are stored bottom-up (true, positive height) or top-down
  // (false, negative height); the image itself does not change. flags is reserved (0).
  bool SetYDirection(bool bottomUp, int32_t flags = 0);

  // Every pixel set to colour, with its alpha (the colour's own alpha, or alpha when 0-255 is
  // given) where the format keeps one.
  void Fill(TColorIG colour, int32_t alpha = -1);
  // Pixel (x, y) as a TColorIG with its alpha (grey as r = g = b; 24 bits opaque); 0 outside.
  TColorIG GetPixel(int32_t x, int32_t y) const;
  // Pixel (x, y) as a straight-alpha BGRA word; 0 outside.
  uint32_t GetPixelBGRA(int32_t x, int32_t y) const;
  // Sets pixel (x, y) (alpha as in Fill); nothing outside the bitmap.
  void SetPixel(int32_t x, int32_t y, TColorIG colour, int32_t alpha = -1);
  void SetPixelBGRA(int32_t x, int32_t y, uint32_t bgra);
  // Reads count pixels of image row y from column x as straight-alpha BGRA words (whatever the
  // format; a premultiplied 32-bit bitmap is un-premultiplied on the fly). Pixels outside the
  // bitmap read as 0. out must hold count words.
  void ReadRowBGRA(int32_t y, int32_t x, int32_t count, uint32_t* out) const;
  // Writes count straight-alpha BGRA words into image row y from column x, converted to the
  // format (see ConvertDIB_Bits for what each depth keeps). Pixels outside are skipped.
  void WriteRowBGRA(int32_t y, int32_t x, int32_t count, const uint32_t* in);

  // Exchanges pixels and every property with other (holders of either pointer see the other
  // image afterwards).
  void Swap(TDibIG& other);

  // Copies the source rectangle of source onto the destination rectangle of this bitmap,
  // scaling with nearest-neighbour sampling and converting the pixel format (a plain copy: no
  // blending). Both rectangles are in image coordinates with exclusive right and bottom edges;
  // a rectangle with a negative width or height mirrors. Parts outside either bitmap are cut
  // away; nothing is read or written outside. False when nothing is copied.
  bool StretchDIBits(const TRectIG& dst, const TRectIG& src, const TDibIG& source);

  // Orientation of the picture as stored (1 upright ... 8, as EXIF numbers it); 5-8 are turned
  // by a quarter. RectRot is (0, 0, w, |h|) turned by it: (0, 0, |h|, w) for 5-8.
  int32_t GetOrientation() const { return orientation_; }
  void SetOrientation(int32_t orientation);
  TRectIG RectRot() const;

  // A marked point of the picture in bitmap pixels (kept with the bitmap, exchanged by Swap,
  // copied by CopyFrom). Remove clears it; Get answers false when none is set.
  void SetMarkPoint_Exif(int32_t x, int32_t y);
  void RemoveMarkPoint_Exif();
  bool GetMarkPoint_Exif(int32_t& x, int32_t& y) const;

  // Shrinks the picture in place (area averaging, alpha-weighted) so that its longer side is
  // at most maxSide, keeping the proportions (each side 1 at least), the depth and the row
  // order; a marked point is scaled with it. flags is reserved (0). False when nothing had to
  // change or maxSide is below 1.
  bool ReduceImageSizeMax(int32_t maxSide, int32_t flags = 0);

 protected:
  uint8_t* pixels_ = nullptr;  // owned
  uint8_t* alpha_ = nullptr;   // owned; 16-bit bitmaps only
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t bits_ = 0;
  int32_t rowSize_ = 0;
  int32_t alphaRowSize_ = 0;
  bool preMultiplied_ = false;
  int32_t orientation_ = 1;
  bool hasMark_ = false;
  int32_t markX_ = 0;
  int32_t markY_ = 0;
};

// Row size in bytes for a width and depth: 32 bits width x 4, others padded to 4 bytes.
// 0 for a width below 1 or an unknown depth.
int32_t DibIG_RowSize(int32_t width, int32_t bits);

// Scoped access to the pixels of a bitmap as 32-bit BGRA words with straight alpha. For a
// 32-bit bitmap the pointer is the bitmap's own pixel array (premultiplied alpha is undone
// first). For the other depths a 32-bit copy is made, rows in the bitmap's storage order and
// row size width x 4; with writeBack it is converted back into the bitmap when the accessor is
// destroyed (the alpha going to the alpha plane of a 16-bit bitmap, dropped otherwise).
class TGetTDibBits {
 public:
  explicit TGetTDibBits(TDibIG* dib, bool writeBack = true);
  TGetTDibBits(const TGetTDibBits&) = delete;
  TGetTDibBits& operator=(const TGetTDibBits&) = delete;
  ~TGetTDibBits();

  // Asks for the alpha channel: the words then carry the bitmap's alpha (255 for formats
  // without one). True when the bitmap is valid. Kept for callers that ask before reading.
  bool PideAlphas();
  // The BGRA words (null for a null or empty bitmap); owned by the accessor or the bitmap.
  uint8_t* GetBits() { return bits_; }
  uint32_t* GetPixels32() { return reinterpret_cast<uint32_t*>(bits_); }
  // Size of the word array in bytes (width x |height| x 4); 0 when empty.
  int32_t GetSize() const { return size_; }
  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }

 private:
  TDibIG* dib_;
  bool writeBack_;
  bool copia_ = false;
  uint8_t* bits_ = nullptr;
  int32_t size_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
};
