#pragma once
// Prints the usual table, then a summary line made from the medians of the benchmarks run
// side by side, so that the figures to report are ratios measured in one run.
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Fifteen repetitions a benchmark, reported as aggregates: the medians compared are steady.
inline void SideBySide(benchmark::internal::Benchmark* b) {
  b->Repetitions(15)->ReportAggregatesOnly(true);
}

// The median time of each benchmark by its name, 0 for one that did not run.
class Medians {
 public:
  double operator()(const std::string& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? 0.0 : it->second;
  }
  std::map<std::string, double> values_;
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  using Summary = std::function<void(const Medians& medians)>;
  explicit RatioReporter(Summary summary) : summary_(std::move(summary)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      // A benchmark run once has no aggregates: its one run stands for its median.
      if (r.aggregate_name == "median" || (r.aggregate_name.empty() && r.repetitions <= 1))
        medians_.values_[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    summary_(medians_);
  }

  // The usual main: run what the command line selects, then summarise.
  static int Main(int argc, char** argv, Summary summary) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(summary));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
  }

 private:
  Summary summary_;
  Medians medians_;
};
