// Start-up time: the whole program from its entry to the main page's "load" (the moment the
// main page has loaded at the bottom of the stack), on the offscreen backend, with the
// compiled default skin ("default.cskin", what the program uses) and with the skin's folder
// ("default", every page read from its XML). The shutdown after it is not timed. Prints the
// time with its goal (200 ms with the compiled skin) and the ratio compiled / folder (goal:
// the compiled skin at least 2x faster).
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <string>

#include "AppDriver.h"
#include "../BenchRatio.h"

namespace {

// The CPU time of the whole process (every thread), in seconds.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Each iteration's time is the CPU time the process spent from the entry to the main page's
// "load" (on a quiet machine the wall-clock time, which the counter wall_ms shows beside it;
// on a machine busy with other work the wall-clock time mostly measures that work).
void StartUp(benchmark::State& state, const char* skin) {
  const std::string scenario = std::string(R"({"settings": {"ui.skin": ")") + skin + "\"}}";
  double wall = 0;
  for (auto _ : state) {
    AppDriver driver(scenario);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    double seconds = 0;
    const int32_t code = driver.Run("", [&](AppDriver&) {
      seconds = ProcessCpuSeconds() - cpuStart;
      wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    if (code != 0 || !driver.mainPageReached) {
      state.SkipWithError("the program did not reach its main page");
      break;
    }
    state.SetIterationTime(seconds);
  }
  if (state.iterations() > 0) state.counters["wall_ms"] = wall * 1000.0 / static_cast<double>(state.iterations());
}

void BM_StartUpCompiledSkin(benchmark::State& state) { StartUp(state, "default.cskin"); }
void BM_StartUpSkinFolder(benchmark::State& state) { StartUp(state, "default"); }
BENCHMARK(BM_StartUpCompiledSkin)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpSkinFolder)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Manual times: each iteration times the start-up alone (its CPU time), not the driver's
  // set-up and the shutdown around it.
  return ondrel_bench::RunWithGoals(
      argc, argv,
      {{"BM_StartUpCompiledSkin/manual_time", "BM_StartUpSkinFolder/manual_time", 0.5,
        "the compiled skin starts at least 2x faster than the folder", true}},
      {{"BM_StartUpCompiledSkin/manual_time", 200.0, "start-up to the main page with the compiled skin", true}});
}
