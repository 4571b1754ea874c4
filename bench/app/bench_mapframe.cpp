// One frame of the map screen while the position drives along the demo route: the position
// steps on by what a car at 50 km/h covers in a tenth of a second, then the map page's Refresh
// (which runs the application beat) and the window's paint (the map composed around the new
// position, the bars, the strip), on the offscreen backend at 800 x 480 and 1920 x 1080 with
// the map already drawn once (warm caches), beside a plain copy of a frame of the same size.
// Prints the ratio map frame / frame copy and each frame's time against its goal (one 60 Hz
// frame, 16 ms, at 1920 x 1080).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "AppDriver.h"
#include "../BenchRatio.h"
#include "engine/viewer/Visor.h"
#include "map/MapViewerLink.h"
#include "pages/map/PageMain.h"
#include "pages/map/PageMap.h"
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
    TVisor_VelmoraTarvo* viewer = d.App()->MapViewer() ? d.App()->MapViewer()->Visor() : nullptr;
    if (!map || !viewer || viewer->Simulacion().Longitud() <= 0) return;
    // The position moves as the drive would move it between two frames of the idle map.
    const double length = viewer->Simulacion().Longitud();
    double along = 0;
    auto step = [&]() {
      along = std::fmod(along + 50.0 / 3.6 / 10.0, length);
      TPuntoCoord point;
      double heading = 0;
      if (viewer->Simulacion().PuntoEn(along, point, heading)) viewer->MuevePosicion(point, heading);
    };
    for (int i = 0; i < 3; i++) {  // the map and the page's bitmaps are cached after these
      step();
      map->Refresh();
      d.UI()->Invalidate(1);
    }
    const TPuntoCoord first = viewer->EstadoSimulacion().punto;
    for (auto _ : state) {
      step();
      map->Refresh();
      d.UI()->Invalidate(1);
      benchmark::DoNotOptimize(d.UI()->paintCount);
    }
    const TPuntoCoord last = viewer->EstadoSimulacion().punto;
    ran = d.UI()->configuration.screenWidth == width && d.UI()->configuration.screenHeight == height &&
          (state.iterations() == 0 || first.x != last.x || first.y != last.y);
  });
  if (!ran) state.SkipWithError("the map page did not come up in a window of that size, or the position did not move");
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
  return ondrel_bench::RunWithGoals(
      argc, argv,
      {{"BM_MapFrame/800/480", "BM_FrameCopy/800/480", 0.0, "for information"},
       {"BM_MapFrame/1920/1080", "BM_FrameCopy/1920/1080", 0.0, "for information"}},
      {{"BM_MapFrame/1920/1080", 16.0, "one 60 Hz frame at 1920 x 1080 with the position moving"}});
}
