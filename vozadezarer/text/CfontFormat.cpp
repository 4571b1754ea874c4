/*
 * Walks a font file once from front to back and fills a description of its heights, ranges and
 * glyph boxes, leaving the compressed atlases in place. A cursor supplies the numbers, and its
 * position moves through the nested blocks in file order. Counts are checked before memory is
 * sized from them, and glyph boxes once their range's raw size is known. The first failed check
 * ends the walk with a reason.
 */
#include "text/CfontFormat.h"

#include <cstring>
#include <utility>

namespace {

// A bounds-checked little-endian cursor over the file bytes.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t Position() const { return pos_; }
  size_t Remaining() const { return size_ - pos_; }

  bool Skip(size_t n) {
    // Comparing with what is left, rather than adding n to pos_, cannot wrap, and keeps pos_ <=
    // size_. A refused call leaves the cursor unmoved.
    if (n > Remaining()) return false;
    pos_ += n;
    return true;
  }
  bool Bytes(void* out, size_t n) {
    if (n > Remaining()) return false;
    std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return true;
  }
  bool U8(uint8_t& v) { return Bytes(&v, 1); }
  bool Bool(bool& v) {
    uint8_t b = 0;
    if (!U8(b)) return false;
    v = b != 0;
    return true;
  }
  bool I16(int16_t& v) {
    uint8_t b[2];
    if (!Bytes(b, 2)) return false;
    // Bytes FE FF give 0xFFFE, which becomes -2.
    v = static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
    return true;
  }
  bool I32(int32_t& v) {
    uint8_t b[4];
    if (!Bytes(b, 4)) return false;
    v = static_cast<int32_t>(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24));
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

bool Fail(std::string* error, const char* reason) {
  if (error) *error = reason;
  return false;
}

// Bytes of a range block before its atlas data, and the smallest blocks the counts allow.
constexpr size_t kRangeFixedBytes = 4 + 1 + kCfontGlyphsPerRange * kCfontGlyphEntrySize + 4 + 4;
constexpr size_t kHeightFixedBytes = 4 + 4;

bool ReadGlyph(Reader& in, TCfontGlyph& g) {
  int16_t x = 0, y = 0;
  uint8_t w = 0, h = 0, a = 0, b = 0;
  if (!in.I16(x) || !in.I16(y) || !in.U8(w) || !in.U8(h) || !in.U8(a) || !in.U8(b)) return false;
  g.atlasX = x;
  g.atlasY = y;
  g.width = w;
  g.height = h;
  // The spacings are signed: a stored 255 means -1.
  g.spacingA = static_cast<int8_t>(a);
  g.spacingB = static_cast<int8_t>(b);
  return true;
}

// A glyph that draws reads width + 1 columns and height rows from the atlas.
bool GlyphFits(const TCfontGlyph& g, int32_t rawSize) {
  if (g.height == 0) return true;  // nothing is read
  if (g.atlasX < 0 || g.atlasY < 0) return false;
  // The extra column counts: atlasX 200 with width 55 ends exactly at 256 and fits, width 56 does
  // not.
  if (int32_t(g.atlasX) + g.width + 1 > kCfontAtlasRowBytes) return false;
  // With rawSize 2560 (10 rows), atlasY 3 and height 7 just fit.
  return (int64_t(g.atlasY) + g.height) * kCfontAtlasRowBytes <= rawSize;
}

}  // namespace

bool ReadCfontFile(const uint8_t* data, size_t size, TCfontFileInfo& out, std::string* error) {
  // After a failure, out keeps the flag and the height blocks completed before it.
  out = TCfontFileInfo();
  if (!data && size) return Fail(error, "no data");
  Reader in(data, size);
  if (!in.Skip(kCfontHeaderSize)) return Fail(error, "truncated header");
  if (!in.Bool(out.flag)) return Fail(error, "truncated header");
  int32_t heightCount = 0;
  if (!in.I32(heightCount)) return Fail(error, "truncated height count");
  // Dividing avoids an overflowing product and bounds the reserve below: with 100 bytes left, at
  // most 12 heights pass.
  if (heightCount < 0 || size_t(heightCount) > in.Remaining() / kHeightFixedBytes)
    return Fail(error, "height count beyond the file");
  out.heights.reserve(static_cast<size_t>(heightCount));
  for (int32_t h = 0; h < heightCount; h++) {
    TCfontHeightInfo height;
    int32_t rangeCount = 0;
    if (!in.I32(height.height) || !in.I32(rangeCount)) return Fail(error, "truncated height block");
    if (height.height < 1 || height.height > kCfontMaxHeight) return Fail(error, "height out of range");
    // A range takes at least 2061 bytes in the file, so a small file cannot force a huge resize.
    if (rangeCount < 0 || size_t(rangeCount) > in.Remaining() / kRangeFixedBytes)
      return Fail(error, "range count beyond the file");
    height.ranges.resize(static_cast<size_t>(rangeCount));
    for (TCfontRangeInfo& range : height.ranges) {
      if (!in.I32(range.firstCode) || !in.Bool(range.bold)) return Fail(error, "truncated range block");
      for (TCfontGlyph& glyph : range.glyphs)
        if (!ReadGlyph(in, glyph)) return Fail(error, "truncated glyph table");
      if (!in.I32(range.compressedSize) || !in.I32(range.rawSize)) return Fail(error, "truncated atlas sizes");
      if (range.compressedSize < 0 || size_t(range.compressedSize) > in.Remaining())
        return Fail(error, "atlas data beyond the file");
      if (range.rawSize < 0 || range.rawSize > kCfontMaxRawSize || range.rawSize % kCfontAtlasRowBytes != 0)
        return Fail(error, "atlas size is not whole 256-byte rows");
      // This has to wait until rawSize, stored after the glyph table, has been read and checked.
      for (const TCfontGlyph& glyph : range.glyphs)
        if (!GlyphFits(glyph, range.rawSize)) return Fail(error, "glyph outside its atlas");
      // atlasOffset is an int32, so a later position would not survive the cast.
      if (in.Position() > size_t(INT32_MAX)) return Fail(error, "file too large");
      range.atlasOffset = static_cast<int32_t>(in.Position());
      // Cannot fail, as compressedSize was checked against the remaining bytes above.
      in.Skip(static_cast<size_t>(range.compressedSize));
    }
    out.heights.push_back(std::move(height));
  }
  char mark[8];
  // Bytes after the mark are not looked at.
  if (!in.Bytes(mark, 8) || std::memcmp(mark, kCfontEndMark, 8) != 0) return Fail(error, "no end mark");
  return true;
}
