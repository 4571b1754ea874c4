// The memory a recorded point costs the whole program: OndrelApp on the offscreen backend at
// 480 x 800, its map showing the demo drive, records for ten minutes of its clock (recording
// started as the track tools start it) while every allocation is counted; the same ten minutes
// without recording are the reference. Prints what stayed allocated per recorded point beyond
// the reference (the map page, the data fields, the journal, the engine log and the saved
// state included), and the peak's rise per point; goal: at most 200 bytes a point.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "AllocCount.h"
#include "AppDriver.h"
#include "engine/GrabadorTrack.h"

namespace {

constexpr double kMinutos = 10;

struct TCorrida {
  bool ok = false;
  int64_t puntos = 0;
  int64_t queda = 0;  // bytes allocated at the end beyond the start of the measure
  int64_t pico = 0;   // the highest rise meanwhile
};

TCorrida Corre(bool grabando) {
  TCorrida c;
  AppDriver driver;
  driver.SetScreen(480, 800);
  int64_t base = 0;
  size_t puntosBase = 0;
  auto puntos = [](AppDriver& d) {
    const TTrack* t = d.App()->Engine().Grabador().Actual();
    return t ? t->Puntos().size() : size_t{0};
  };
  const int32_t code = driver.Run("", [&](AppDriver& d) {
    if (grabando) d.App()->ExecuteCommandNumber(290);
    // A first minute settles what the running map sets up once.
    d.After(60000, [&](AppDriver& d2) {
      d2.App()->Engine().Grabador().EsperaEscrituras();
      base = ondrel_bench::Rebase();
      puntosBase = puntos(d2);
      d2.After(kMinutos * 60000, [&](AppDriver& d3) {
        d3.App()->Engine().Grabador().EsperaEscrituras();
        c.queda = ondrel_bench::Vivos() - base;
        c.pico = ondrel_bench::Pico() - base;
        c.puntos = static_cast<int64_t>(puntos(d3) - puntosBase);
        c.ok = !grabando || d3.App()->Engine().Grabador().Estado() == 1;
      });
    });
  });
  if (code != 0) c.ok = false;
  return c;
}

void BM_RecordingWholeProgram(benchmark::State& state) {
  TCorrida grabando, quieto;
  for (auto _ : state) {
    grabando = Corre(true);
    quieto = Corre(false);
  }
  if (!grabando.ok || !quieto.ok || grabando.puntos <= 0) {
    state.SkipWithError("the program did not record");
    return;
  }
  const double n = static_cast<double>(grabando.puntos);
  const double porPunto = static_cast<double>(grabando.queda - quieto.queda) / n;
  state.counters["points"] = n;
  state.counters["kept_B_per_point"] = porPunto;
  state.counters["peak_B_per_point"] = static_cast<double>(grabando.pico - quieto.pico) / n;
  std::printf(
      "whole program, %.0f minutes at 480 x 800: %lld points; kept %.0f B a point beyond not recording (%lld B "
      "recording, %lld B not), peak rise %.0f B a point; goal: at most 200\n",
      kMinutos, static_cast<long long>(grabando.puntos), porPunto, static_cast<long long>(grabando.queda),
      static_cast<long long>(quieto.queda), static_cast<double>(grabando.pico - quieto.pico) / n);
}
BENCHMARK(BM_RecordingWholeProgram)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
