// The map viewer's paint (RepintateI) of an 800 x 480 and a 1920 x 1080 view of the town:
// with a warm frame cache (the map layer kept, the track, route, points of interest and
// marker drawn on top), and after a pan of a few pixels (the map layer made again from the
// plug-in's render of that scale), beside a plain copy of a frame of the same size (the
// physical limit of any paint), and after a change of scale (the plug-in renders the town
// again; for information). Goal: a warm paint within a few frame copies; a panned one
// well below a 60 Hz frame time at 800 x 480.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchRatio.h"
#include "Config.h"
#include "IDC.h"
#include "engine/Facade.h"
#include "engine/viewer/Visor.h"

namespace {

struct Engine {
  Engine() {
    home = (std::filesystem::temp_directory_path() / "ondrel_bench_visor").string();
    std::filesystem::create_directories(home);
    ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    engine.SetCarpetaDatos(ONDREL_ENGINE_DATA);
    engine.Inicializa0();
    DString error;
    ok = engine.Inicializa1(error) && engine.Inicializa2(error) && engine.Visor() &&
         engine.Visor()->AbreMapaPueblo(error);
    if (!ok) {
      std::fprintf(stderr, "engine start-up failed: %s\n", error.c_str());
      return;
    }
    TVisor_VelmoraTarvo* v = engine.Visor();
    v->IniciaSimulacion();
    v->RetenerSimulacion(true);
    v->SetCentro(TPuntoCoord(-28.0, 46.0));
    v->SetPixelPosMobile(TPointIG(400, 240), TPointIG(400, 330));
  }
  ~Engine() {
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
  std::string home;
  TVelmoraEngineInterface engine;
  bool ok = false;
};

Engine& Shared() {
  static Engine e;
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

void BM_FrameCopy(benchmark::State& state) {
  const int32_t w = static_cast<int32_t>(state.range(0)), h = static_cast<int32_t>(state.range(1));
  TDibIG src, target;
  src.Create(w, -h, 32);
  target.Create(w, -h, 32);
  src.Fill(TColorIG(0x00808080u), 255);
  IDCdir dc;
  dc.BeginPaintDBuffer(&target);
  for (auto _ : state) {
    dc.StretchDIBits(TRectIG(0, 0, w, h), TRectIG(0, 0, w, h), &src);
    benchmark::DoNotOptimize(target.GetPixels());
  }
  dc.EndPaintDBuffer();
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w) * h);
}

BENCHMARK(BM_Repintate_Warm)->Args({800, 480})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Repintate_AfterPan)->Args({800, 480})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Repintate_NewScale)->Args({800, 480})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameCopy)->Args({800, 480})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return ondrel_bench::RunWithRatios(argc, argv,
                                     {{"BM_Repintate_Warm/800/480", "BM_FrameCopy/800/480"},
                                      {"BM_Repintate_Warm/1920/1080", "BM_FrameCopy/1920/1080"},
                                      {"BM_Repintate_AfterPan/800/480", "BM_FrameCopy/800/480"},
                                      {"BM_Repintate_AfterPan/1920/1080", "BM_FrameCopy/1920/1080"}});
}
