// One paragraph drawn again and again through the TrueType renderer, whose glyph cache is
// warm after the first draw, beside FreeType rendering the same glyphs at the same pixel size
// without a cache (each glyph loaded and rendered, then its coverage blended into the same
// kind of bitmap). Both lay the paragraph out in lines of the same width. The bitmap is
// cleared once before the timed loop on both sides: clearing is not text drawing, and drawing
// the same glyphs over the last frame's costs the same as over a clear bitmap.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <malloc.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "../BenchRatio.h"
#include "DibIG.h"
#include "text/FontRendererTTF.h"
#include "records/FontStyle.h"
#include "IDC.h"

namespace {

const char kParagraph[] =
    "Turn left onto the main road, then keep right at the fork and continue for two kilometres. "
    "The destination is on your left, after the bridge over the river; parking is available "
    "behind the station. Estimated arrival 12:45, distance 23.7 km, traffic light.";
constexpr int32_t kSize = 16;
constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;

std::string FontFile() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) {
    std::string folder(buf, static_cast<size_t>(n));
    folder = folder.substr(0, folder.rfind('/'));
    const std::string beside = folder + "/fonts/LiberationSans-Regular.ttf";
    if (access(beside.c_str(), R_OK) == 0) return beside;
  }
  return "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
}

void BM_RendererWarmCache(benchmark::State& state) {
  TVOZADEzarerFontRendererTTF renderer(FontFile().c_str(), "", "");
  if (!renderer.loaded) {
    state.SkipWithError("font not found");
    return;
  }
  TDibIG bitmap;
  bitmap.Create(kWidth, -kHeight, 32);
  IDC dc;
  dc.BeginPaintDBuffer(&bitmap);
  TVOZADEzarerFontStyle style;
  style.size = kSize;
  const DString text(kParagraph);
  TRectIG rect(0, 0, kWidth, kHeight);
  // Warms the cache; the heap it takes (glyphs, sizes, layouts) is reported as cacheBytes.
  const size_t heapBefore = mallinfo2().uordblks;
  renderer.DrawText(&dc, style, TColorIG(0u), nullptr, text, rect, kTextWordBreak, -1);
  const double cacheBytes = static_cast<double>(mallinfo2().uordblks - heapBefore);
  bitmap.Fill(TColoresIG::F_White, 255);
  for (auto _ : state) {
    TRectIG r(0, 0, kWidth, kHeight);
    benchmark::DoNotOptimize(renderer.DrawText(&dc, style, TColorIG(0u), nullptr, text, r, kTextWordBreak, -1));
  }
  state.counters["cacheBytes"] = cacheBytes;
  dc.EndPaintDBuffer();
}

void BM_FreeTypeNoCache(benchmark::State& state) {
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) != 0) return;
  if (FT_New_Face(library, FontFile().c_str(), 0, &face) != 0) {
    state.SkipWithError("font not found");
    FT_Done_FreeType(library);
    return;
  }
  // The renderer's pixel size for this style size.
  TVOZADEzarerFontRendererTTF renderer(FontFile().c_str(), "", "");
  TVOZADEzarerFontStyle style;
  style.size = kSize;
  const int32_t pixelSize = renderer.GetCachedSize(style)->pixelSize;
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
  const int32_t ascender = static_cast<int32_t>(face->size->metrics.ascender / 64);
  TDibIG bitmap;
  bitmap.Create(kWidth, -kHeight, 32);
  bitmap.Fill(TColoresIG::F_White, 255);
  for (auto _ : state) {
    int32_t x = 0, y = 0;
    for (const char* p = kParagraph; *p; p++) {
      if (FT_Load_Char(face, static_cast<unsigned char>(*p), FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot g = face->glyph;
      const int32_t advance = static_cast<int32_t>(g->advance.x / 64);
      if (x + advance > kWidth) {
        x = 0;
        y += kSize + 1;
      }
      const FT_Bitmap& b = g->bitmap;
      for (uint32_t row = 0; row < b.rows; row++) {
        const int32_t ty = y + ascender - g->bitmap_top + static_cast<int32_t>(row);
        uint8_t* out = bitmap.GetRow(ty);
        if (!out) continue;
        for (uint32_t col = 0; col < b.width; col++) {
          const int32_t tx = x + g->bitmap_left + static_cast<int32_t>(col);
          if (tx < 0 || tx >= kWidth) continue;
          const uint32_t a = b.buffer[row * static_cast<uint32_t>(b.pitch) + col];
          uint8_t* px = out + tx * 4;
          for (int c = 0; c < 3; c++) px[c] = static_cast<uint8_t>(px[c] - px[c] * a / 255);
        }
      }
      x += advance;
    }
    benchmark::DoNotOptimize(bitmap.GetPixels());
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

BENCHMARK(BM_RendererWarmCache)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeTypeNoCache)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return ondrel_bench::RunWithGoals(
      argc, argv, {{"BM_RendererWarmCache", "BM_FreeTypeNoCache", 0.1, "at least 10x faster than FreeType uncached"}});
}
