// One frame of the map screen: the map page's Refresh (which runs the application beat) and
// the window's paint (the map, the bars, the strip), on the offscreen backend at 800 x 480
// and 1920 x 1080 with the map already drawn once (warm caches), beside a plain copy of a
// frame of the same size. Prints the ratio map frame / frame copy (goal: 16 ms at
// 1920 x 1080).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "AppDriver.h"
#include "../BenchRatio.h"
#include "map/PageMain.h"
#include "map/PageMap.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

void BM_MapFrame(benchmark::State& state) {
  const int32_t width = static_cast<int32_t>(state.range(0)), height = static_cast<int32_t>(state.range(1));
  AppDriver driver(R"({"settings": {"window.width": )" + std::to_string(width) + R"(, "window.height": )" +
                   std::to_string(height) + "}}");
  driver.SetScreen(width + 200, height + 200);
  bool ran = false;
  driver.Run("", [&](AppDriver& d) {
    TPageMap* map = d.App()->MainPage() ? d.App()->MainPage()->mapPage : nullptr;
    if (!map) return;
    for (int i = 0; i < 3; i++) {  // the map and the page's bitmaps are cached after these
      map->Refresh();
      d.UI()->Invalidate(1);
    }
    for (auto _ : state) {
      map->Refresh();
      d.UI()->Invalidate(1);
      benchmark::DoNotOptimize(d.UI()->paintCount);
    }
    ran = d.UI()->configuration.screenWidth == width && d.UI()->configuration.screenHeight == height;
  });
  if (!ran) state.SkipWithError("the map page did not come up in a window of that size");
}

void BM_FrameCopy(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0)) * static_cast<size_t>(state.range(1)) * 4;
  std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_MapFrame)->Args({800, 480})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameCopy)->Args({800, 480})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return ondrel_bench::RunWithRatios(argc, argv, {{"BM_MapFrame/800/480", "BM_FrameCopy/800/480"},
                                                  {"BM_MapFrame/1920/1080", "BM_FrameCopy/1920/1080"}});
}
