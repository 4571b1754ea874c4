// Shared main for the benchmarks: runs every registered benchmark with the console
// reporter, then prints the time ratio of each pair declared with ratio pairs
// {ours, reference}, so a reader sees at once how our code compares. With repeated runs
// (--benchmark_repetitions) the ratios are those of the medians, which a machine busy with
// other work disturbs far less than a single run.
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
      if (Counts(r)) secondsPerIteration_[r.run_name.str()] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }
  // Seconds per iteration (whatever unit a benchmark displays).
  const std::map<std::string, double>& Times() const { return secondsPerIteration_; }

 protected:
  // A run that gives a benchmark its time: a single run, or the median of repeated runs (the
  // aggregates come after the repetitions, so the median is the value kept).
  static bool Counts(const Run& r) {
    if (r.error_occurred) return false;
    return r.run_type == Run::RT_Iteration || (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median");
  }

 private:
  std::map<std::string, double> secondsPerIteration_;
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
  // Compare wall-clock (or manual) times instead of CPU times: for a benchmark that times a
  // part of each iteration itself, or whose work runs on other threads too.
  bool wall = false;
};

// The CPU time of each run as well, for RunWithGoals: on a machine shared with other work the
// wall-clock time of a single-threaded benchmark mostly measures the other work.
class CpuRatioReporter : public RatioReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (Counts(r)) cpu_[r.run_name.str()] = r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
    RatioReporter::ReportRuns(runs);
  }
  const std::map<std::string, double>& CpuTimes() const { return cpu_; }

 private:
  std::map<std::string, double> cpu_;
};

// A goal on one benchmark's own time: its CPU time per iteration must stay at or below maxMs.
struct TimeGoal {
  std::string name;
  double maxMs;
  std::string goal;  // the goal in words
  bool wall = false;  // as in RatioGoal
};

// Runs the benchmarks and prints, for each pair, the ratio of their CPU times (wall-clock times
// for a pair marked wall), the speed-up and the goal with whether this run meets it (the
// wall-clock ratio beside it); then each time goal with the benchmark's time.
inline int RunWithGoals(int argc, char** argv, const std::vector<RatioGoal>& pairs,
                        const std::vector<TimeGoal>& times = {}) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CpuRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatios (time of ours / time of reference, CPU unless marked; below 1 means ours is faster):\n");
  for (const RatioGoal& p : pairs) {
    const std::map<std::string, double>& measure = p.wall ? reporter.Times() : reporter.CpuTimes();
    auto a = measure.find(p.ours);
    auto b = measure.find(p.reference);
    auto wa = reporter.Times().find(p.ours);
    auto wb = reporter.Times().find(p.reference);
    if (a == measure.end() || b == measure.end() || b->second <= 0 || a->second <= 0) continue;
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
  if (!times.empty()) std::printf("\nTimes per iteration:\n");
  for (const TimeGoal& t : times) {
    const std::map<std::string, double>& measure = t.wall ? reporter.Times() : reporter.CpuTimes();
    auto a = measure.find(t.name);
    if (a == measure.end()) continue;
    const double ms = a->second * 1e3;
    std::printf("  %-40s = %.3f ms (%s); goal: %s (<= %.1f ms): %s\n", t.name.c_str(), ms,
                t.wall ? "real or manual time" : "CPU", t.goal.c_str(), t.maxMs, ms <= t.maxMs ? "met" : "NOT met");
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace ondrel_bench
