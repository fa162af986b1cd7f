#pragma once
// Console output of the benchmarks followed by ratios of their real times, for
// programs that compare one way of doing a job against another.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct TBenchRatio {
  std::string Label;
  std::string Numerator;    // benchmark names
  std::string Denominator;
};

class TRatioConsoleReporter : public benchmark::ConsoleReporter {
 public:
  explicit TRatioConsoleReporter(std::vector<TBenchRatio> ratios) : ratios_(std::move(ratios)) {}

  // Keyed by the benchmark's function name; with repetitions the mean counts.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean") continue;
      if (run.error_occurred) failed_.insert(run.run_name.function_name);
      else realTimes_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const TBenchRatio& ratio : ratios_) {
      double numerator = realTimes_[ratio.Numerator];
      double denominator = realTimes_[ratio.Denominator];
      if (numerator > 0 && denominator > 0) std::printf("%s: %.2f\n", ratio.Label.c_str(), numerator / denominator);
      for (const std::string* name : {&ratio.Numerator, &ratio.Denominator})
        if (failed_.count(*name)) std::printf("%s: no ratio, %s did not run\n", ratio.Label.c_str(), name->c_str());
    }
  }

 private:
  std::vector<TBenchRatio> ratios_;
  std::map<std::string, double> realTimes_;
  std::set<std::string> failed_;
};

// The body of a benchmark program's main.
inline int RunBenchmarksWithRatios(int argc, char** argv, std::vector<TBenchRatio> ratios) {
  benchmark::Initialize(&argc, argv);
  TRatioConsoleReporter reporter(std::move(ratios));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
