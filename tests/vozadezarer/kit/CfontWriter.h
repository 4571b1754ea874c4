// CfontWriter: builds ".cfont" files for test fixtures (nothing in the program writes them).
// The layout of the file is described in vozadezarer/controls/CfontFormat.h.
//
//   CfontWriter font;
//   font.AddGlyph(12, 'A', {"#..#", "####"}, 0, 1);   // height 12, code 'A', 2 rows, advance 5
//   font.Write(path);
//
// A glyph is given as rows of text, one character per pixel: '#' full ink, '+' half ink, any
// other character background. Its width is the longest row; the atlas keeps one background
// column after it (drawing reads width + 1 columns). Glyphs go into the range block of 256
// codes that holds them (per height and bold flag), ranges and heights in the order first used.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

class CfontWriter {
 public:
  // How a range's atlas is spoiled, for tests of broken files.
  enum class AtlasDamage { None, Garbage, WrongRawSize };

  struct Glyph {
    std::vector<std::string> rows;
    int8_t spacingA = 0;
    int8_t spacingB = 0;
    // When set, the entry's atlas box is written as given instead of where the glyph lies.
    bool forceBox = false;
    int16_t atlasX = 0;
    int16_t atlasY = 0;
  };

  struct Range {
    int32_t firstCode = 0;
    bool bold = false;
    std::map<uint32_t, Glyph> glyphs;
    AtlasDamage damage = AtlasDamage::None;
  };

  struct Height {
    int32_t height = 0;
    std::vector<Range> ranges;
  };

  std::vector<Height> heights;
  std::string header = "CFONT";
  bool flag = false;
  std::string endMark = "CFONTEND";

  // The range of (height, block of code, bold), created when missing.
  Range& RangeFor(int32_t height, uint32_t code, bool bold = false) {
    Height* h = nullptr;
    for (Height& each : heights)
      if (each.height == height) h = &each;
    if (!h) {
      heights.push_back(Height{height, {}});
      h = &heights.back();
    }
    const int32_t first = static_cast<int32_t>(code / 256 * 256);
    for (Range& r : h->ranges)
      if (r.firstCode == first && r.bold == bold) return r;
    h->ranges.push_back(Range{first, bold, {}, AtlasDamage::None});
    return h->ranges.back();
  }

  Glyph& AddGlyph(int32_t height, uint32_t code, const std::vector<std::string>& rows, int8_t spacingA = 0,
                  int8_t spacingB = 0, bool bold = false) {
    Glyph& g = RangeFor(height, code, bold).glyphs[code];
    g.rows = rows;
    g.spacingA = spacingA;
    g.spacingB = spacingB;
    return g;
  }

  static int32_t GlyphWidth(const Glyph& g) {
    size_t w = 0;
    for (const std::string& row : g.rows) w = std::max(w, row.size());
    return static_cast<int32_t>(w);
  }

  // The whole file.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out(header.begin(), header.end());
    out.resize(5, 0);
    out.push_back(flag ? 1 : 0);
    I32(out, static_cast<int32_t>(heights.size()));
    for (const Height& h : heights) {
      I32(out, h.height);
      I32(out, static_cast<int32_t>(h.ranges.size()));
      for (const Range& r : h.ranges) WriteRange(out, r);
    }
    out.insert(out.end(), endMark.begin(), endMark.end());
    return out;
  }

  bool Write(const std::string& path) const {
    const std::vector<uint8_t> bytes = Bytes();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
  }

 private:
  static void I32(std::vector<uint8_t>& out, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; i++) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  static void I16(std::vector<uint8_t>& out, int16_t v) {
    const uint16_t u = static_cast<uint16_t>(v);
    out.push_back(static_cast<uint8_t>(u));
    out.push_back(static_cast<uint8_t>(u >> 8));
  }

  static void WriteRange(std::vector<uint8_t>& out, const Range& r) {
    // Shelf packing: glyphs left to right, a new shelf when a row of 256 is full.
    struct Box {
      int32_t x = 0, y = 0;
    };
    std::map<uint32_t, Box> boxes;
    int32_t x = 0, y = 0, shelf = 0;
    for (const auto& [code, g] : r.glyphs) {
      const int32_t w = GlyphWidth(g) + 1;
      const int32_t h = static_cast<int32_t>(g.rows.size());
      if (x + w > 256) {
        x = 0;
        y += shelf;
        shelf = 0;
      }
      boxes[code] = Box{x, y};
      x += w;
      shelf = std::max(shelf, h);
    }
    const int32_t rows = y + shelf;
    std::vector<uint8_t> atlas(static_cast<size_t>(rows) * 256, 255);
    for (const auto& [code, g] : r.glyphs) {
      const Box b = boxes[code];
      for (size_t row = 0; row < g.rows.size(); row++)
        for (size_t col = 0; col < g.rows[row].size(); col++) {
          const char c = g.rows[row][col];
          atlas[(static_cast<size_t>(b.y) + row) * 256 + static_cast<size_t>(b.x) + col] =
              c == '#' ? 0 : c == '+' ? 128 : 255;
        }
    }

    I32(out, r.firstCode);
    out.push_back(r.bold ? 1 : 0);
    for (int32_t i = 0; i < 256; i++) {
      const auto it = r.glyphs.find(static_cast<uint32_t>(r.firstCode + i));
      if (it == r.glyphs.end()) {
        for (int k = 0; k < 8; k++) out.push_back(0);
        continue;
      }
      const Glyph& g = it->second;
      const Box b = boxes[it->first];
      I16(out, g.forceBox ? g.atlasX : static_cast<int16_t>(b.x));
      I16(out, g.forceBox ? g.atlasY : static_cast<int16_t>(b.y));
      out.push_back(static_cast<uint8_t>(GlyphWidth(g)));
      out.push_back(static_cast<uint8_t>(g.rows.size()));
      out.push_back(static_cast<uint8_t>(g.spacingA));
      out.push_back(static_cast<uint8_t>(g.spacingB));
    }
    std::vector<uint8_t> packed(compressBound(static_cast<uLong>(atlas.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress2(packed.data(), &packedSize, atlas.data(), static_cast<uLong>(atlas.size()), 9);
    packed.resize(packedSize);
    if (r.damage == AtlasDamage::Garbage)
      for (size_t i = 2; i < packed.size(); i++) packed[i] = static_cast<uint8_t>(packed[i] ^ 0x5A);
    int32_t rawSize = static_cast<int32_t>(atlas.size());
    if (r.damage == AtlasDamage::WrongRawSize) rawSize += 256;
    I32(out, static_cast<int32_t>(packed.size()));
    I32(out, rawSize);
    out.insert(out.end(), packed.begin(), packed.end());
  }
};
