// Start-up: from starting the program to its first title frame (`--start title`, headless),
// against starting a program that does nothing, and to the end of that one-frame run.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "RatioReporter.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
  double to_marker_ms = 0;  // 0 when the marker never came
  double to_exit_ms = 0;
};

// Starts the program with stderr on a pipe and times the first line holding `marker` (when one
// is given) and the end of the process.
Run Start(const std::vector<std::string>& args, const char* marker) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 01, 0);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Run r;
  const auto t0 = Clock::now();
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (failed) {
    close(fds[0]);
    return {};
  }
  std::string seen;
  char buf[4096];
  ssize_t n = 0;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) {
    seen.append(buf, static_cast<size_t>(n));
    if (marker && r.to_marker_ms == 0 && seen.find(marker) != std::string::npos)
      r.to_marker_ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (seen.size() > 8192) seen.erase(0, seen.size() - 256);  // a marker may span two reads
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.to_exit_ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  return r;
}

void BM_StartToTitleFrame(benchmark::State& state) {
  // The log file of -v goes to a folder of its own, not the user's.
  setenv("XDG_STATE_HOME", "/tmp/meridian-startup-bench", 1);
  double exit_total = 0;
  for (auto _ : state) {
    const Run r = Start({MERIDIAN_PROGRAM, "--headless", "--start", "title", "--frames", "1", "-v"},
                        "start-up: first frame drawn");
    if (r.to_marker_ms == 0) {
      state.SkipWithError("the first frame was never reported");
      break;
    }
    state.SetIterationTime(r.to_marker_ms / 1000);
    exit_total += r.to_exit_ms;
  }
  state.counters["to_exit_ms"] = benchmark::Counter(exit_total, benchmark::Counter::kAvgIterations);
}
void BM_StartDoingNothing(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(Start({"/bin/true"}, nullptr).to_exit_ms / 1000);
}

BENCHMARK(BM_StartToTitleFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Apply(SideBySide);
BENCHMARK(BM_StartDoingNothing)->Unit(benchmark::kMillisecond)->UseManualTime()->Apply(SideBySide);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(argc, argv, [](const Medians& m) {
    std::printf(
        "start-up to the first title frame: %.1f ms (goal 150 ms; starting a program "
        "that does nothing: %.1f ms)\n",
        m("BM_StartToTitleFrame"), m("BM_StartDoingNothing"));
  });
}
