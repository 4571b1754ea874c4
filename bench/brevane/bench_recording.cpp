// The memory a recorded point costs: the engine records an hour of its drive on its own clock
// (a beat every 200 ms, the copy of the recording written once a minute) and every allocation
// is counted. Reported per recorded point: what stays allocated at the end of the hour beside
// what stayed before it, and the highest the allocations rose meanwhile beside where they
// began; the same hour without recording is the reference (what the engine costs anyway).
// Goal: at most 200 bytes a point for both, so a day's recording fits in a device's memory.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "AllocCount.h"
#include "SysUtils.h"
#include "TownEngine.h"
#include "engine/GrabadorTrack.h"

namespace {

struct THora {
  int64_t puntos = 0;
  double quedaPorPunto = 0;  // bytes still allocated at the end, per point
  double picoPorPunto = 0;   // the highest rise, per point
  int64_t queda = 0, pico = 0;
};

// An hour of the drive, recording or not; per point over the recorded points (or those of the
// same hour recorded, for the reference).
THora Hora(bool grabando, int64_t puntosReferencia) {
  THora h;
  TVirtualClock clock(1000);
  ondrel_bench::TownEngine e("recording");
  if (!e.ok) return h;
  TVisor_VelmoraTarvo* v = e.engine.Visor();
  v->RetenerSimulacion(false);
  // A first minute settles what any drive sets up once.
  for (int i = 0; i < 300; i++) {
    clock.Advance(200);
    v->Pulso();
  }
  if (grabando) {
    TCommandVelmoraadv start(290, nullptr, nullptr);
    v->EjecutaComanda(start);
  }
  e.engine.Grabador().EsperaEscrituras();
  const int64_t antes = ondrel_bench::Rebase();
  for (int i = 0; i < 18000; i++) {
    clock.Advance(200);
    v->Pulso();
  }
  e.engine.Grabador().EsperaEscrituras();
  const int64_t pico = ondrel_bench::Pico();
  h.queda = ondrel_bench::Vivos() - antes;
  h.pico = pico - antes;
  const TTrack* t = e.engine.Grabador().Actual();
  h.puntos = grabando ? (t ? static_cast<int64_t>(t->Puntos().size()) : 0) : puntosReferencia;
  if (h.puntos > 0) {
    h.quedaPorPunto = static_cast<double>(h.queda) / static_cast<double>(h.puntos);
    h.picoPorPunto = static_cast<double>(h.pico) / static_cast<double>(h.puntos);
  }
  return h;
}

void BM_RecordedHour(benchmark::State& state) {
  THora grabada, referencia;
  for (auto _ : state) {
    grabada = Hora(true, 0);
    referencia = Hora(false, grabada.puntos);
  }
  if (grabada.puntos == 0) {
    state.SkipWithError("nothing was recorded");
    return;
  }
  state.counters["points"] = static_cast<double>(grabada.puntos);
  state.counters["kept_B_per_point"] = grabada.quedaPorPunto;
  state.counters["peak_B_per_point"] = grabada.picoPorPunto;
  state.counters["kept_B_per_point_not_recording"] = referencia.quedaPorPunto;
  state.counters["peak_B_per_point_not_recording"] = referencia.picoPorPunto;
  std::printf(
      "recorded hour: %lld points; kept %.0f B a point (%.0f without recording), peak %.0f B a point (%.0f "
      "without recording); goal: at most 200\n",
      static_cast<long long>(grabada.puntos), grabada.quedaPorPunto, referencia.quedaPorPunto, grabada.picoPorPunto,
      referencia.picoPorPunto);
}
BENCHMARK(BM_RecordedHour)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
