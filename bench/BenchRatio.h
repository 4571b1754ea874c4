// Shared main for the benchmarks: runs every registered benchmark with the console
// reporter, then prints the time ratio of each pair declared with ratio pairs
// {ours, reference}, so a reader sees at once how our code compares.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ondrel_bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred)
        nsPerIteration_[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  const std::map<std::string, double>& Times() const { return nsPerIteration_; }

 private:
  std::map<std::string, double> nsPerIteration_;
};

// Runs the benchmarks and prints "ours / reference = ratio" for each pair.
inline int RunWithRatios(int argc, char** argv, const std::vector<std::pair<std::string, std::string>>& pairs) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatios (time of ours / time of reference; below 1 means ours is faster):\n");
  for (const auto& p : pairs) {
    auto a = reporter.Times().find(p.first);
    auto b = reporter.Times().find(p.second);
    if (a == reporter.Times().end() || b == reporter.Times().end() || b->second <= 0) continue;
    std::printf("  %-40s / %-40s = %.3f\n", p.first.c_str(), p.second.c_str(), a->second / b->second);
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace ondrel_bench
