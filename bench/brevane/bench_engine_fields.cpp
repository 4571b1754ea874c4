// A data page's cost per paint: every field of the engine's catalogue read once through
// Retorna_Val_Campo_Global, beside the same values looked up in a std::unordered_map (the
// plainest table a reader could keep) and copied out. Goal: within a few times the map.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchRatio.h"
#include "Config.h"
#include "engine/Facade.h"

namespace {

struct Engine {
  Engine() {
    // The application data in a temporary folder; the demo data of the source tree.
    home = (std::filesystem::temp_directory_path() / "ondrel_bench_engine").string();
    std::filesystem::create_directories(home);
    ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    engine.SetCarpetaDatos(ONDREL_ENGINE_DATA);
    engine.Inicializa0();
    DString error;
    ok = engine.Inicializa1(error) && engine.Inicializa2(error);
    if (!ok) std::fprintf(stderr, "engine start-up failed: %s\n", error.c_str());
    const TCatalogoCampos& catalogue = TCatalogoCampos::Global();
    for (int32_t i = 0; i < catalogue.Count(); i++) {
      const TEnumCampo f = catalogue.At(i).numero;
      fields.push_back(f);
      TValCampo v;
      if (engine.Retorna_Val_Campo_Global(f, v)) reference[f] = v;
    }
  }
  ~Engine() {
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
  std::string home;
  TVelmoraEngineInterface engine;
  bool ok = false;
  std::vector<TEnumCampo> fields;
  std::unordered_map<TEnumCampo, TValCampo> reference;
};

Engine& Shared() {
  static Engine e;
  return e;
}

void BM_CatalogueFields_Engine(benchmark::State& state) {
  Engine& e = Shared();
  if (!e.ok) {
    state.SkipWithError("engine start-up failed");
    return;
  }
  TValCampo v;
  for (auto _ : state) {
    int32_t found = 0;
    for (TEnumCampo f : e.fields) found += e.engine.Retorna_Val_Campo_Global(f, v) ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(e.fields.size()));
}
BENCHMARK(BM_CatalogueFields_Engine);

void BM_CatalogueFields_UnorderedMap(benchmark::State& state) {
  Engine& e = Shared();
  TValCampo v;
  for (auto _ : state) {
    int32_t found = 0;
    for (TEnumCampo f : e.fields) {
      auto it = e.reference.find(f);
      if (it == e.reference.end()) {
        v.Reset();
        continue;
      }
      v = it->second;
      found++;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(e.fields.size()));
}
BENCHMARK(BM_CatalogueFields_UnorderedMap);

}  // namespace

int main(int argc, char** argv) {
  return ondrel_bench::RunWithRatios(argc, argv, {{"BM_CatalogueFields_Engine", "BM_CatalogueFields_UnorderedMap"}});
}
