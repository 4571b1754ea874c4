// The map viewer's paint (RepintateI) of an 800 x 480 and a 1920 x 1080 view of the town:
// with a warm frame cache (the map layer kept, the track, route, points of interest and
// marker drawn on top), and after a pan of a few pixels (the map layer made again from the
// plug-in's render of that scale), beside a plain memcpy of a frame of the same size (the
// physical limit of any paint), and after a change of scale (the plug-in renders the town
// again; for information). Goals: a warm paint within three frame copies; a panned one
// within 8 ms (half a 60 Hz frame) at either size.
#include <cstdint>
#include <cstring>
#include <vector>

#include "BenchRatio.h"
#include "IDC.h"
#include "TownEngine.h"

namespace {

using Engine = ondrel_bench::TownEngine;

// The engine, with the marker's place on the screen set once.
Engine& Shared() {
  static Engine e("visor");
  static const bool placed = e.ok && (e.engine.Visor()->SetPixelPosMobile(TPointIG(400, 240), TPointIG(400, 330)), true);
  (void)placed;
  return e;
}

enum class Cambio { Ninguno, Pan, Escala };

void Paint(benchmark::State& state, Cambio cambio) {
  Engine& e = Shared();
  if (!e.ok) {
    state.SkipWithError("engine start-up failed");
    return;
  }
  const int32_t w = static_cast<int32_t>(state.range(0)), h = static_cast<int32_t>(state.range(1));
  TDibIG target;
  target.Create(w, -h, 32);
  IDCdir dc;
  TVisor_VelmoraTarvo* v = e.engine.Visor();
  dc.BeginPaintDBuffer(&target);
  v->RepintateI(dc, TRectIG(0, 0, w, h), false);  // the render of this scale, the first layer
  int32_t paso = 1;
  for (auto _ : state) {
    if (cambio == Cambio::Pan) {
      v->MouseDown(100, 100, 1, 0);
      v->MouseMove(100 + 20 * paso, 100, 1, 0);
      v->MouseUp(100 + 20 * paso, 100, 1);
      paso = -paso;
    } else if (cambio == Cambio::Escala) {
      v->SetPasoEscala(paso > 0 ? 3 : 4);
      paso = -paso;
    }
    v->RepintateI(dc, TRectIG(0, 0, w, h), false);
    benchmark::DoNotOptimize(target.GetPixels());
  }
  dc.EndPaintDBuffer();
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w) * h);
}

void BM_Repintate_Warm(benchmark::State& state) { Paint(state, Cambio::Ninguno); }
void BM_Repintate_AfterPan(benchmark::State& state) { Paint(state, Cambio::Pan); }
void BM_Repintate_NewScale(benchmark::State& state) { Paint(state, Cambio::Escala); }

// The reference: one memcpy of a frame's pixels into another frame of the same size.
void BM_FrameMemcpy(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0)) * static_cast<size_t>(state.range(1)) * 4;
  std::vector<uint8_t> from(bytes, 0x80), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

BENCHMARK(BM_Repintate_Warm)->Args({800, 480})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Repintate_AfterPan)->Args({800, 480})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Repintate_NewScale)->Args({800, 480})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameMemcpy)->Args({800, 480})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const char* warm = "a warm paint within three memcpy of the frame";
  return ondrel_bench::RunWithGoals(
      argc, argv,
      {{"BM_Repintate_Warm/800/480", "BM_FrameMemcpy/800/480", 3.0, warm},
       {"BM_Repintate_Warm/1920/1080", "BM_FrameMemcpy/1920/1080", 3.0, warm},
       {"BM_Repintate_AfterPan/800/480", "BM_FrameMemcpy/800/480", 0.0, "for information"},
       {"BM_Repintate_AfterPan/1920/1080", "BM_FrameMemcpy/1920/1080", 0.0, "for information"}},
      {{"BM_Repintate_AfterPan/800/480", 8.0, "a panned paint within half a 60 Hz frame"},
       {"BM_Repintate_AfterPan/1920/1080", 8.0, "a panned paint within half a 60 Hz frame"}});
}
