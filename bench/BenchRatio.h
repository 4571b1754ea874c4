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

// A pair with its goal: the time ratio ours / reference must stay at or below maxRatio
// (a goal of "10x faster" is 0.1; "at most 2x the reference" is 2.0). A maxRatio of 0 shows
// the ratio for information, with the text given as goal.
struct RatioGoal {
  std::string ours;
  std::string reference;
  double maxRatio;
  std::string goal;  // the goal in words, printed beside the ratio
};

// The CPU time of each run as well, for RunWithGoals: on a machine shared with other work the
// wall-clock time of a single-threaded benchmark mostly measures the other work.
class CpuRatioReporter : public RatioReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) cpu_[r.benchmark_name()] = r.GetAdjustedCPUTime();
    RatioReporter::ReportRuns(runs);
  }
  const std::map<std::string, double>& CpuTimes() const { return cpu_; }

 private:
  std::map<std::string, double> cpu_;
};

// Runs the benchmarks and prints, for each pair, the ratio of their CPU times, the speed-up and
// the goal with whether this run meets it (the wall-clock ratio beside it).
inline int RunWithGoals(int argc, char** argv, const std::vector<RatioGoal>& pairs) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CpuRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatios (CPU time of ours / CPU time of reference; below 1 means ours is faster):\n");
  for (const RatioGoal& p : pairs) {
    auto a = reporter.CpuTimes().find(p.ours);
    auto b = reporter.CpuTimes().find(p.reference);
    auto wa = reporter.Times().find(p.ours);
    auto wb = reporter.Times().find(p.reference);
    if (a == reporter.CpuTimes().end() || b == reporter.CpuTimes().end() || b->second <= 0 || a->second <= 0)
      continue;
    const double ratio = a->second / b->second;
    const double wall = wb->second > 0 ? wa->second / wb->second : 0.0;
    if (p.maxRatio <= 0) {  // shown for information, without a goal
      std::printf("  %-28s / %-28s = %.3f (%.2fx faster; wall clock %.3f); %s\n", p.ours.c_str(),
                  p.reference.c_str(), ratio, 1.0 / ratio, wall, p.goal.c_str());
      continue;
    }
    std::printf("  %-28s / %-28s = %.3f (%.2fx faster; wall clock %.3f); goal: %s (ratio <= %.3f): %s\n",
                p.ours.c_str(), p.reference.c_str(), ratio, 1.0 / ratio, wall, p.goal.c_str(), p.maxRatio,
                ratio <= p.maxRatio ? "met" : "NOT met");
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace ondrel_bench
