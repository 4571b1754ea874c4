// The map viewer on the town's SVG map at 1920 x 1080 (and 800 x 480 for information): one
// zoom step, from the zoom command to the new frame drawn at the new scale (the scale not
// kept yet, the old one at hand: the render of the part in view on the render thread, a
// stretched frame meanwhile when it takes longer than a frame, its arrival through the beat,
// the frame made again), and a pan frame (a drag of 20 pixels, then the paint: the map layer
// made again from the kept render). The zoom step is timed twice at 1920 x 1080: with the
// memory of dropped renders at hand (once a few scales are kept), and with none but what the
// render thread made ready after the render of the scale shown (the first zooms of a
// session). Wall-clock time, medians of the repetitions when
// repeated. Goals: a zoom step within 50 ms and a pan frame within 8 ms at 1920 x 1080.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <utility>

#include "IDC.h"
#include "Services.h"
#include "TownEngine.h"

namespace {

using Engine = ondrel_bench::TownEngine;

Engine& Shared() {
  static Engine e("zoom");
  return e;
}

struct Target {
  Target(int32_t w, int32_t h) : rect(0, 0, w, h) {
    dib.Create(w, -h, 32);
    dc.BeginPaintDBuffer(&dib);
  }
  ~Target() { dc.EndPaintDBuffer(); }
  TDibIG dib;
  IDCdir dc;
  TRectIG rect;
};

// Paints until the frame shows the view's own render: a stretched frame waits for the
// render's arrival, which the beat delivers (as the program's tick does).
void PintaHastaNuevo(TVisor_VelmoraTarvo* v, Target& t) {
  v->RepintateI(t.dc, t.rect, false);
  while (v->MarcoEnEspera()) {
    while (TBasePostExecute::PendingCount() == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
    TBasePostExecute::BeatTimer();
    v->RepintateI(t.dc, t.rect, false);
  }
}

void BM_ZoomStep(benchmark::State& state) {
  Engine& e = Shared();
  if (!e.ok) {
    state.SkipWithError("engine start-up failed");
    return;
  }
  TVisor_VelmoraTarvo* v = e.engine.Visor();
  Target t(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
  v->SetPasoEscala(3);
  bool in = true;
  int64_t estiradas = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Only the scale shown is kept: the next one is drawn anew (with the memory of the dropped
    // renders at hand, or, when the third argument is 1, without it).
    v->Fuente().VaciaRendersSvg(state.range(2) != 0);
    v->AvisoTesela();
    PintaHastaNuevo(v, t);
    v->Fuente().EsperaRenders();
    state.ResumeTiming();
    TCommandVelmoraadv zoom(in ? 101 : 102);
    v->EjecutaComanda(zoom);
    v->RepintateI(t.dc, t.rect, false);
    if (v->MarcoEnEspera()) estiradas++;
    PintaHastaNuevo(v, t);
    benchmark::DoNotOptimize(t.dib.GetPixels());
    in = !in;
  }
  state.counters["stretched_first"] = static_cast<double>(estiradas) / static_cast<double>(state.iterations());
}

void BM_PanFrame(benchmark::State& state) {
  Engine& e = Shared();
  if (!e.ok) {
    state.SkipWithError("engine start-up failed");
    return;
  }
  TVisor_VelmoraTarvo* v = e.engine.Visor();
  Target t(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
  v->SetPasoEscala(3);
  PintaHastaNuevo(v, t);
  int32_t paso = 1;
  for (auto _ : state) {
    v->MouseDown(400, 300, 1, 0);
    v->MouseMove(400 + 20 * paso, 300, 1, 0);
    v->MouseUp(400 + 20 * paso, 300, 1);
    paso = -paso;
    PintaHastaNuevo(v, t);
    benchmark::DoNotOptimize(t.dib.GetPixels());
  }
}

// Wall-clock time, and beside it the CPU time of the whole process (the render thread's work
// included): on a quiet machine the two agree but for the waits; on a loaded one the wall
// clock mostly measures the other work.
BENCHMARK(BM_ZoomStep)
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Args({800, 480, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_PanFrame)
    ->Args({1920, 1080})
    ->Args({800, 480})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      if (r.run_type == Run::RT_Iteration && median_.count(r.run_name.str()) == 0)
        single_[r.run_name.str()] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
      else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        median_[r.run_name.str()] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Wall-clock and process CPU milliseconds (the benchmarks report in milliseconds); 0 when
  // not run.
  std::pair<double, double> Ms(const std::string& name) const {
    auto m = median_.find(name);
    if (m != median_.end()) return m->second;
    auto s = single_.find(name);
    return s != single_.end() ? s->second : std::pair<double, double>(0.0, 0.0);
  }

 private:
  std::map<std::string, std::pair<double, double>> median_, single_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nGoals (wall-clock time, medians when repeated; the process CPU time beside it):\n");
  struct Goal {
    const char* name;
    double maxMs;
    const char* text;
  };
  for (const Goal& g : {Goal{"BM_ZoomStep/1920/1080/0/process_time/real_time", 50.0, "a zoom step within 50 ms"},
                        Goal{"BM_ZoomStep/1920/1080/1/process_time/real_time", 50.0,
                             "a zoom step within 50 ms (first zooms)"},
                        Goal{"BM_PanFrame/1920/1080/process_time/real_time", 8.0, "a pan frame within 8 ms"}}) {
    const auto ms = reporter.Ms(g.name);
    if (ms.first <= 0) continue;
    std::printf("  %-48s = %.2f ms (CPU %.2f ms); goal: %s: %s\n", g.name, ms.first, ms.second, g.text,
                ms.first <= g.maxMs ? "met" : "NOT met");
  }
  benchmark::Shutdown();
  return 0;
}
