// Start-up time: the whole program from its entry to the main page's "load" (the moment the
// main page has loaded at the bottom of the stack), on the offscreen backend, with the
// compiled default skin ("default.cskin", what the program uses) and with the skin's folder
// ("default", every page read from its XML). The shutdown after it is not timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "AppDriver.h"
#include "../BenchRatio.h"

namespace {

void StartUp(benchmark::State& state, const char* skin) {
  const std::string scenario = std::string(R"({"settings": {"ui.skin": ")") + skin + "\"}}";
  for (auto _ : state) {
    AppDriver driver(scenario);
    const auto start = std::chrono::steady_clock::now();
    double seconds = 0;
    const int32_t code = driver.Run("", [&](AppDriver&) {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    if (code != 0 || !driver.mainPageReached) {
      state.SkipWithError("the program did not reach its main page");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

void BM_StartUpCompiledSkin(benchmark::State& state) { StartUp(state, "default.cskin"); }
void BM_StartUpSkinFolder(benchmark::State& state) { StartUp(state, "default"); }
BENCHMARK(BM_StartUpCompiledSkin)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpSkinFolder)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const int result = ondrel_bench::RunWithRatios(argc, argv, {{"BM_StartUpCompiledSkin/manual_time",
                                                               "BM_StartUpSkinFolder/manual_time"}});
  std::printf("Goal: start-up to the main page within 200 ms with the compiled skin.\n");
  return result;
}
