// The ".cfont" bitmap-font file format and its reader. Plain data, no engine: the renderer
// (FontRendererCFONT.h) builds on it, and the fuzz target reads files with it alone.
//
// A file holds, for several pixel heights, blocks of 256 consecutive UTF-16 codes, each block
// with its glyph boxes and one zlib-compressed 8-bit atlas. Every number is little-endian:
// int32 4 bytes, int16 2 bytes, int8/uint8 and bool 1 byte (bool: 0 false, else true).
//
//   header        5 bytes   "CFONT" as written by our tools; readers do not check it (the
//                           end mark decides whether a file is whole)
//   flag          bool      kept, not used
//   heightCount   int32     number of height blocks (ascending heights expected)
//   height blocks           heightCount times:
//     height      int32     pixel height of the glyph set, also its line advance (1..32767)
//     rangeCount  int32     number of range blocks
//     ranges                rangeCount times:
//       firstCode      int32   the block covers firstCode .. firstCode + 255
//       bold           bool    bold glyphs (used only for bold styles)
//       glyphs         256 x 8 bytes: int16 atlasX, int16 atlasY (top-left in the atlas),
//                              uint8 width, uint8 height, int8 spacingA, int8 spacingB
//       compressedSize int32   bytes of atlas data that follow
//       rawSize        int32   bytes of the atlas once inflated: rows of 256 bytes
//       atlas          compressedSize bytes: a zlib stream
//   end mark      8 bytes   "CFONTEND"
//
// Atlas pixels hold inverse coverage: 0 full ink, 255 background. A glyph is drawn from the
// atlas columns atlasX .. atlasX + width (width + 1 columns) and rows atlasY .. atlasY +
// height - 1. Its advance is width + spacingA + spacingB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kCfontHeaderSize = 5;
constexpr int32_t kCfontGlyphsPerRange = 256;
constexpr int32_t kCfontGlyphEntrySize = 8;
constexpr int32_t kCfontAtlasRowBytes = 256;
constexpr int32_t kCfontMaxHeight = 32767;
// Largest atlas a glyph box can reach: rows up to the largest int16 atlasY plus a full glyph.
constexpr int32_t kCfontMaxRawSize = kCfontAtlasRowBytes * (32767 + 256);
constexpr char kCfontEndMark[9] = "CFONTEND";

struct TCfontGlyph {
  int16_t atlasX = 0;
  int16_t atlasY = 0;
  uint8_t width = 0;
  uint8_t height = 0;
  int8_t spacingA = 0;
  int8_t spacingB = 0;

  int32_t Advance() const { return int32_t(width) + spacingA + spacingB; }
};

struct TCfontRangeInfo {
  int32_t firstCode = 0;
  bool bold = false;
  TCfontGlyph glyphs[kCfontGlyphsPerRange];
  int32_t atlasOffset = 0;     // file offset of the compressed atlas
  int32_t compressedSize = 0;
  int32_t rawSize = 0;
};

struct TCfontHeightInfo {
  int32_t height = 0;
  std::vector<TCfontRangeInfo> ranges;
};

struct TCfontFileInfo {
  bool flag = false;
  std::vector<TCfontHeightInfo> heights;
};

// Reads the structure of a whole file held in data (size bytes); the atlases are only located
// (offset and sizes), not inflated. True when the file is whole and sound. False, with the
// reason in error (when given), when it is truncated, lacks the end mark right after the last
// block, or any count, size or glyph box does not fit: counts beyond what the remaining bytes
// can hold, negative sizes, compressed data beyond the file, a raw size that is not whole
// 256-byte rows or is larger than any glyph can reach, a height outside 1..32767, or a glyph
// (of non-zero height) outside the 256-byte rows or below the raw size.
bool ReadCfontFile(const uint8_t* data, size_t size, TCfontFileInfo& out, std::string* error = nullptr);
