// Fuzz target: the ".cfont" reader on arbitrary bytes; for a file it accepts, every atlas is
// inflated as the renderer does it and every glyph box is read from it, so that a box the
// reader let through outside its atlas shows as an out-of-bounds read.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/CfontFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TCfontFileInfo info;
  if (!ReadCfontFile(data, size, info)) return 0;
  unsigned sum = 0;
  for (const TCfontHeightInfo& height : info.heights) {
    for (const TCfontRangeInfo& range : height.ranges) {
      std::vector<uint8_t> atlas(static_cast<size_t>(range.rawSize));
      uLongf inflated = static_cast<uLongf>(atlas.size());
      if (uncompress(atlas.data(), &inflated, data + range.atlasOffset, static_cast<uLong>(range.compressedSize)) !=
              Z_OK ||
          inflated != atlas.size())
        continue;
      for (const TCfontGlyph& g : range.glyphs)
        for (int32_t row = 0; row < g.height; row++)
          for (int32_t col = 0; col <= g.width; col++)
            sum += atlas[(static_cast<size_t>(g.atlasY) + row) * kCfontAtlasRowBytes + g.atlasX + col];
    }
  }
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
